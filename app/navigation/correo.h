// Sending a project by mail: the attachment of each mode made in a private folder of this
// run (never beside the user's files), and the message handed to the mail layer with the
// recipient of the project's setting "mailDestino". Attachments stay until the program
// ends, since the mail program reads them after the hand-over. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Cpresupuesto;
class Ctraslada;
struct Cconfig_correo;

/// Modes of the attachment.
enum : int {
    CORREO_PROYECTO = 0,     // a copy of the project file
    CORREO_BC3 = 1,          // FIEBDC-3 of the whole project
    CORREO_QUZ = 2,          // packed copy of the project file
    CORREO_BCZ = 3,          // packed FIEBDC-3 of the whole project
    CORREO_PDF = 4,          // a report printed to PDF
    CORREO_SELECCION = 5,    // FIEBDC-3 of the selected rows
    CORREO_SELECCION_BCZ = 6 // packed FIEBDC-3 of the selected rows
};

/// The private folder of this run's attachments (made on first use; removed when the
/// program ends, and folders of earlier runs that ended removed on first use). Empty after
/// recording the error.
std::string carpeta_adjuntos();

struct Cpeticion_correo {
    int modo = CORREO_PROYECTO;
    std::vector<int32_t> lineas, conceptos; // the selection (modes 5 and 6)
    std::string informe;                    // the report's name (mode 4)
    /// Prints the report into the PDF path (mode 4). 0 or the error.
    std::function<int(const std::string& pdf)> imprime;
};

/// Makes the attachment of the mode in the private folder: named after the project
/// ("obra.bc3", "obra.quz", "obra_informe.pdf"...). A failed export or packing stops with
/// its error. 0 with `adjunto`, or the error ("Modo de envío desconocido").
[[nodiscard]] int adjunto_correo(Cpresupuesto& doc, const Cpeticion_correo& p, Ctraslada& modos,
                                 std::string& adjunto);

/// The recipient (setting "mailDestino", else "address"), subject (the project file's name)
/// and body of the project's mail.
void datos_correo(Cpresupuesto& doc, std::string& destino, std::string& asunto, std::string& cuerpo);

/// Hands the message with the attachment to the mail layer. 0, or the error.
[[nodiscard]] int envia_correo_proyecto(Cpresupuesto& doc, const std::string& adjunto,
                                        const Cconfig_correo& config);
