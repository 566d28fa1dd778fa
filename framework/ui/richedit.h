// Rich-text editing on a QTextEdit: selection and paragraph formatting, loading and saving
// RTF (through the program's own RTF reader and writer) or plain text, find and replace,
// measuring and drawing ranges for printing, and the font-family list of font pickers.
// Texts are 1252; positions are character positions of the document.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/graphics/gdi.h"
#include "framework/ui/mensajes.h"

class Cdibdc;
class Clis;
class QTextCursor;
class QTextDocument;
class QTextEdit;

// Selection formatting: 0, 1 without an editor.

/// Toggles effects after the selection's first character: bold 1, italic 2, underline 4,
/// strike-out 8, protected 16.
int rtf_efectos(QTextEdit* e, int bits);
/// Superscript (raise flag) or subscript, or back to the baseline when already so.
int rtf_indice(QTextEdit* e, int subir, int desplazamiento);
int rtf_letra(QTextEdit* e, const char* cara);
int rtf_tamano(QTextEdit* e, int puntos);
int rtf_color(QTextEdit* e, COLORREF color);
/// 0 left, 1 centre, 2 right.
int rtf_alinea(QTextEdit* e, int alineacion);
/// Toggles bullets with the hanging offset (twips).
int rtf_vinetas(QTextEdit* e, int desplazamiento);
/// Moves the first lines by the amount (twips; left with the flag), the others stay.
int rtf_sangria_relativa(QTextEdit* e, int izquierda, int cantidad);
/// Moves whole paragraphs by the amount (twips; left with the flag).
int rtf_sangria(QTextEdit* e, int izquierda, int cantidad);
/// The font dialog for the selection: 0 applied or cancelled, 1 refused.
int rtf_dialogo_letra(QTextEdit* e);

// Set-up and files.

/// Creates the editor as a child of the window when the holder is empty.
int rtf_crea_ventana(Hventana padre, QTextEdit** titular);
void rtf_destruye_ventana(QTextEdit** titular);
/// Clears the text and resets paragraphs; wraps to the window with the flag.
void rtf_prepara(QTextEdit* e, int ajusta);
/// Loads a buffer: RTF when it starts with "{\rtf" (any case), else plain text; replaces only
/// the selection with the flag; selects the range (first, last) when given. 0, 1 when
/// stopped, -1 after recording the error.
int rtf_carga(QTextEdit* e, const Clis& texto, int es_rtf, int seleccion,
              const std::int32_t* rango = nullptr);
/// The whole text or the selection as RTF or (flag) plain text, into the emptied list. 0.
int rtf_texto_lista(QTextEdit* e, Clis& salida, int texto_plano, int seleccion);
/// The open dialog "Lee", then the file loaded. 0 also when cancelled.
int rtf_lee_archivo(QTextEdit* e, int seleccion);
/// The save dialog "Graba como": no dot adds ".rtf"; ".rtf" writes RTF, any other name plain
/// text. 0 also when cancelled.
int rtf_graba_como(QTextEdit* e, int seleccion);

// Find and replace.

/// FINDREPLACE flags the search uses.
enum : std::uint32_t {
    FR_DOWN = 0x1,
    FR_WHOLEWORD = 0x2,
    FR_MATCHCASE = 0x4,
    FR_FINDNEXT = 0x8,
    FR_REPLACE = 0x10,
    FR_REPLACEALL = 0x20,
    FR_DIALOGTERM = 0x40,
    FR_HIDEUPDOWN = 0x4000,
};
/// What the find dialog hands over with each of its commands.
struct Cbusca_rtf {
    std::uint32_t banderas = 0;
    std::string busca;     // 1252
    std::string reemplaza; // 1252
};
class Cdialogo_busca;
/// Opens the modeless find (or replace) dialog unless the holder has one.
void rtf_busca_dialogo(QTextEdit* e, Cdialogo_busca** titular, int reemplazar, int muestra);
/// Runs one command of the find dialog; the messages go to the person. The number of
/// replacements made.
int rtf_busca_siguiente(QTextEdit* e, Cdialogo_busca** titular, const Cbusca_rtf& b);

// Printing: lengths in device units of the drawing context.

/// Height the range takes at the width, in device units.
int rtf_mide_alto(QTextEdit* e, Cdibdc& dc, int ancho, int primero, int ultimo);
/// Formats the range into the rectangle (drawing it with the flag): the first character that
/// did not fit, -1 when all fitted.
int rtf_dibuja(QTextEdit* e, Cdibdc& dc, const int rect[4], int dibuja, int primero,
               int ultimo);

// The document model and the editor's document.

/// Puts an RTF or plain text (n < 0: up to the zero byte) into the document at the cursor
/// (replacing its selection), or in place of everything without a cursor. 0, -1 after
/// recording the error.
int carga_documento(QTextDocument& d, const char* texto, int n, QTextCursor* en = nullptr);
/// The RTF of the characters [desde, hasta) of a document (hasta < 0: to the end).
std::string rtf_documento(const QTextDocument& d, int desde = 0, int hasta = -1);
/// The plain text of a range: paragraphs joined by CR LF.
std::string texto_documento(const QTextDocument& d, int desde = 0, int hasta = -1);

// Font families.

struct Cfamilia_fuente {
    int tipo = 4; // 1 raster, 2 device, 4 TrueType (scalable)
    std::string nombre;
    std::vector<int> tamanos;
};
class Clista_fuentes
{
public:
    /// Every family, sorted by name, with its sizes. 0.
    int enumera();
    /// 1-based position of the family, 0 when none.
    int busca(const char* nombre) const;
    /// 1-based position of the entry's first size not smaller than the given one (the number
    /// of sizes when none).
    int posicion_tamano(int entrada, int tamano) const;
    std::vector<Cfamilia_fuente> m_familias;
};
/// The family's name, prefixed "(T) ", "(R) " or "(D) " with the flag (temporary text).
const char* fuente_nombre(const Cfamilia_fuente& f, int prefijo);

/// Types numeric-pad "*" then Enter into the focused window.
void simula_asterisco_intro();
