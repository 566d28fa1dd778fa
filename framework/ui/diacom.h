// The common dialogs (open, save, folder, font, colour, printer) on Qt's dialogs, with the
// program's filter texts, default-extension rules, remembered folder ("actual"/"ultimo") and
// custom colours ("actual"/"diacolor"). Answers: 0 chosen, 1 cancelled, -1 after showing an
// error. Without a person the answer point answers each dialog (window names below).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/graphics/gdi.h"
#include "framework/ui/colocacion.h"
#include "framework/ui/mensajes.h"

class Cadena;
class Cdibdc;
struct Cmodo_impresora;
class Clistex;

/// Scope in which a window stays enabled and every other shown framework window is
/// disabled; scopes nest through the disable counts.
class Cmodal
{
public:
    explicit Cmodal(Hventana ventana = nullptr);
    ~Cmodal();
    Cmodal(const Cmodal&) = delete;
    Cmodal& operator=(const Cmodal&) = delete;
    /// Releases the previous window, then holds this one (null: none).
    void pon(Hventana ventana);

private:
    Cexclusiva m_titular;
    bool m_activo = false;
};

/// Font description of the font and style pickers: the font, its colour and its size in
/// tenths of a point.
struct Cdescripcion_letra {
    LOGFONT lf;
    COLORREF color = 0;
    std::int32_t tamano = 100;
};

/// The help page of the common dialog open now (null when none).
extern const char* pagina_ayuda_dialogo;

// Answer point: window "abrir" (valor 0 and the path, or the paths separated by "|"; 1
// cancels), "grabar" (0 and the name with the first filter, n >= 2 with filter n; 1
// cancels), "directorio" (0 and the folder), "letra" (0 and "face|tenths of a point|weight|
// italic"), "color" (0 and "r:g:b"), "impresora" (0 and the printer name).

int dialogo_abrir(Hventana dueno, const char* titulo, const char* filtro, const char* ayuda,
                  char* archivo, int tam, const char* carpeta, bool varios);
int dialogo_abrir_varios(Hventana dueno, const char* titulo, const char* filtro,
                         const char* ayuda, Clistex& lista, const char* carpeta);
/// Also the code of a folder that cannot be created.
int dialogo_grabar(Hventana dueno, const char* titulo, const char* filtro, const char* ayuda,
                   char* archivo, int tam, const char* carpeta);
int dialogo_abrir_cad(Hventana dueno, const char* titulo, const char* filtro, Cadena& archivo,
                      const char* ayuda);
int dialogo_abrir_varios_cad(Hventana dueno, const char* titulo, const char* filtro,
                             std::vector<Cadena>& lista, const char* ayuda);
/// Empties the name first: after a cancel it holds nothing.
int dialogo_grabar_cad(Hventana dueno, const char* titulo, const char* filtro, Cadena& archivo,
                       const char* ayuda);
/// The folder chosen into `camino` (260 bytes).
int selecciona_directorio(Hventana dueno, const char* titulo, char* camino);
int dialogo_letra(Hventana dueno, Cdibdc* impresora, Cdescripcion_letra& letra,
                  const char* titulo, const char* ayuda, bool fijo);
int dialogo_color(Hventana dueno, COLORREF* color, const char* titulo, const char* ayuda,
                  bool cualquiera);
/// The chosen printer's context into `dc`: 0, -1 after recording the error.
int dialogo_impresora(Hventana dueno, Cdibdc& dc, const char* ayuda);
int dialogo_configura_impresora(Hventana dueno, const char* ayuda);
/// The printer driver's own settings for `modo` (paper, orientation, copies, colour,
/// duplex) of the printer `nombre` (1252): without an owner window they stand as they are
/// (0); with one the print dialog shows them on that printer. 0 accepted (`modo` written),
/// 1 cancelled (`modo` kept), -1 after recording the error. Answer point: window
/// "propiedades_impresora", 0 accepts the settings as they are, another value cancels.
int propiedades_impresora(const char* nombre, Cmodo_impresora& modo, Hventana dueno);
/// 1 when the last common dialog was cancelled, else -1 after showing its error.
int error_dialogo_estandar(Hventana dueno);

/// The 16 custom colours of the colour dialog: those stored under "diacolor" (white when
/// none), then the system colours that are not standard colours nor already present, in the
/// slots still white.
void colores_personalizados(COLORREF colores[16]);
/// The sixteen standard colours, black to white.
extern const COLORREF COLORES_ESTANDAR[16];

/// What the open dialog works out of a filter text: the Qt filters, the patterns and the
/// default extension (empty when none).
struct Cfiltro_dialogo {
    std::vector<std::string> descripciones;
    std::vector<std::string> patrones;
    std::string defecto;
};
Cfiltro_dialogo lee_filtro(const char* filtro, bool varios);
