// Stored mail messages: ".eml" files (RFC 5322 with MIME parts, through GMime) and ".msg"
// files (Outlook compound files, through libgsf), read into their header, bodies and
// attachments for the mail viewer; the window-less reader `Ccorreo`. Texts are 1252 unless
// said otherwise. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

/// Largest message file read (bytes): a bigger one is refused as too large.
inline constexpr int64_t MENSAJE_MAXIMO = 64 << 20;

struct Cadjunto_correo {
    std::string nombre; // the name the message gives it (1252), as it stands
    std::string datos;  // decoded bytes
    int32_t tam() const { return static_cast<int32_t>(datos.size()); }
};

struct Cmensaje_leido {
    std::string asunto;
    std::string remitente;          // display text of the sender
    std::vector<std::string> para;  // display texts of the "To" recipients
    std::vector<std::string> copia; // and of the "CC" ones
    std::string fecha;              // "dd/mm/aaaa hh:mm" (local time); empty when unknown
    std::string texto;              // plain body
    std::string html;               // HTML body, UTF-8; empty when there is none
    std::vector<Cadjunto_correo> adjuntos;
};

/// Reads a message file by its kind (`es_correo_msg` for ".msg", otherwise RFC 5322). 0, or
/// nonzero after recording the error; `m` is written only on success.
[[nodiscard]] int lee_mensaje(const char* ruta, Cmensaje_leido& m);
/// The same from the bytes of a file.
[[nodiscard]] int lee_mensaje_eml(const std::string& bytes, Cmensaje_leido& m);
[[nodiscard]] int lee_mensaje_msg(const std::string& bytes, Cmensaje_leido& m);

/// The recipients joined with "; ".
std::string une_destinatarios(const std::vector<std::string>& lista);
/// "%s Kb" with size / 1024 above 2047 bytes, "%s bytes" otherwise.
std::string texto_tamano(int32_t tam);
/// The attachment's name reduced to one plain file name: folders, drive letters, control
/// characters and leading dots go; "adjunto" when nothing is left.
std::string nombre_adjunto_seguro(const std::string& nombre);
/// Saves the attachment as `carpeta`/its safe name, never over an existing file (a number is
/// added before the extension). 0 with the path written in `ruta`, or nonzero after
/// recording the error.
[[nodiscard]] int guarda_adjunto(const Cadjunto_correo& a, const std::string& carpeta,
                                 std::string* ruta = nullptr);

/// Nonzero when the path names a message file: its text from the last "." (the whole path
/// without one), lowered, occurs inside "*.msg;*.eml".
int es_correo(const char* ruta);

/// The window-less reader: subject, sender, recipients and date of a message file.
class Ccorreo
{
public:
    explicit Ccorreo(const char* archivo);
    /// 0, or nonzero after recording the error.
    [[nodiscard]] int lee();

    std::string archivo;
    std::string asunto;
    std::string remitente;
    std::string para;
    std::string cc;
    int32_t fecha = 0; // yyyymmdd; 0 when unknown
};
