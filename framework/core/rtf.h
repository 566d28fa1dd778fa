// RTF and HTML text conversion: the system's own RTF reader and writer (rich texts rely on
// them: Qt reads no RTF), plain text from RTF, HTML escaping, and code turned into RTF with
// syntax colours. Texts are 1252 bytes. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Cadena;
class Clis;

// ---------------------------------------------------------------------------------------
// Rich-text model read from and written to RTF.

/// Character formatting of a run.
struct Crtf_formato {
    bool negrita = false;
    bool cursiva = false;
    bool subrayado = false;
    bool tachado = false;
    int8_t vertical = 0;        // 1 superscript, -1 subscript
    int32_t fuente = 0;         // font number (\fN) of the font table
    int32_t medios_puntos = 24; // size in half points (\fsN)
    int32_t color = 0;          // colour-table index (\cfN); 0 the automatic colour
    int32_t fondo = 0;          // colour-table index of the highlight; 0 none
    bool operator==(const Crtf_formato&) const = default;
};

/// A run of text with one formatting. Tabs are '\t'; a line break inside a paragraph is '\v'.
struct Crtf_tramo {
    std::string texto;
    Crtf_formato formato;
    bool operator==(const Crtf_tramo&) const = default;
};

/// Paragraph alignment.
enum class Alineacion : int8_t { IZQUIERDA, CENTRO, DERECHA, JUSTIFICADA };

struct Crtf_parrafo {
    std::vector<Crtf_tramo> tramos;
    Alineacion alineacion = Alineacion::IZQUIERDA;
    int32_t sangria_izquierda = 0; // twips
    int32_t sangria_derecha = 0;
    int32_t sangria_primera = 0; // first line, relative to the left indent
    int32_t espacio_antes = 0;
    int32_t espacio_despues = 0;
    bool operator==(const Crtf_parrafo&) const = default;
};

struct Crtf_fuente {
    int32_t numero = 0;  // \fN
    uint8_t familia = 0; // 0x00 nil, 0x10 roman, 0x20 swiss, 0x30 modern, 0x40 script,
                         // 0x50 decorative, 0x60 tech, 0x70 bidi
    int32_t juego = 0;   // \fcharsetN
    std::string nombre;
    bool operator==(const Crtf_fuente&) const = default;
};

struct Crtf_color {
    bool automatico = true; // the empty entry of a colour table
    uint8_t rojo = 0;
    uint8_t verde = 0;
    uint8_t azul = 0;
    bool operator==(const Crtf_color&) const = default;
};

struct Crtf_documento {
    std::vector<Crtf_fuente> fuentes;
    std::vector<Crtf_color> colores;
    std::vector<Crtf_parrafo> parrafos;
    int32_t fuente_defecto = 0; // \deffN
    bool operator==(const Crtf_documento&) const = default;
};

/// Reads an RTF text of n bytes (n < 0: up to its zero byte) into `doc`. Groups, control
/// words, \'hh and \uN escapes, font and colour tables are understood; other destinations
/// (pictures, style sheets, document information ...) are skipped. A text that does not start
/// with "{\rtf" is refused with "El texto no está en formato RTF" (-1, `doc` unchanged).
[[nodiscard]] int lee_rtf(const char* rtf, int n, Crtf_documento& doc);
/// The RTF text of a document (ANSI code page 1252).
std::string escribe_rtf(const Crtf_documento& doc);
/// The plain text of a document: paragraphs joined by CR LF, line breaks as CR LF.
std::string texto_de_documento(const Crtf_documento& doc);
/// A document of one default font holding a plain text (CR LF, LF or CR end paragraphs).
Crtf_documento documento_de_texto(const char* texto);

// ---------------------------------------------------------------------------------------
// Plain text and HTML.

/// Font-table entry "{\f%d\<family>\fcharset0 <name>;}" as a temporary text. `paso_y_familia`
/// is a LOGFONT's lfPitchAndFamily; a family of 0 or above 0x50 is written "fnil".
const char* rtf_fuente(uint8_t paso_y_familia, const char* nombre, int indice);
/// The text of a one-byte list, reduced to plain text in place first when it starts with
/// "{\rtf"; null for an empty list.
const char* texto_rtf(Clis& lista);
/// Reduces the RTF text of a one-byte list to plain text in place (paragraphs as CR LF, tabs
/// kept, trailing blanks cut) and returns it.
const char* rtf_a_texto(Clis& lista);
/// `resultado` receives the text with the HTML replacements ("&nbsp" for an empty text).
void texto_html(const char* texto, Cadena& resultado);
Cadena cadena_html(const char* texto);
/// Converts a one-byte list in place: `texto_rtf`, then the HTML replacements.
void lis_html(Clis& lista);
/// Temporary text with the HTML replacements; "-" for a null or empty text.
const char* texto_html_temporal(const char* texto);

// ---------------------------------------------------------------------------------------
// Code in colours.

/// Nonzero when the word is an SQL keyword, a JScript keyword, or a function of the
/// program's scripts (exact comparison).
int es_palabra_sql(const char* palabra);
int es_palabra_jscript(const char* palabra);
int es_palabra_funcion(const char* palabra);
/// Nonzero when the word holds a digit and otherwise only digits, ".", ",", "+", "-", and
/// "e" or "E" after a digit.
int es_numero(const char* palabra);

/// Languages of `codigo_rtf`.
constexpr int CODIGO_SCRIPT = 0; // JScript keywords and program functions
constexpr int CODIGO_SQL = 1;    // SQL keywords

/// Replaces the text of a one-byte list by its RTF with numbers and strings in red,
/// comments in green and keywords in blue. Nothing is done when the code editor colours
/// code itself (`pon_hay_scilexer`) or when the text is empty. Returns 0.
int codigo_rtf(Clis& lista, int lenguaje);

/// The font of code (font 4 of the visual settings; Courier New, 10 points by default).
void pon_fuente_codigo(uint8_t paso_y_familia, const char* nombre, int decimas_de_punto);
/// Set by the script editor when it colours code itself.
void pon_hay_scilexer(bool hay);
