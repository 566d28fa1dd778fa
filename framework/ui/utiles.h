// Framework utilities: fitting a text into a width with "...", rubber-band tracking of a
// line, rectangle or shape, Spanish tax identifiers and bank-account control digits,
// percentage texts, lists of numbers and texts, ranges, and small services.
#pragma once
#include <cstdint>
#include <string>

#include "framework/ui/mensajes.h"
#include "framework/ui/sisven.h"

class Ccontrol;
class Clis;
class Clistex;
class QFont;
class QPainter;

/// The text when it fits `ancho` pixels in the font; else the longest beginning that fits
/// with "..." (never ending in a point or blank before it); multi-line texts line by line,
/// joined with CR LF. "...", "..", "." or "" when nothing fits. A temporary text.
const char* abrevia_texto(const QFont& letra, const char* texto, int ancho);
/// Size of a (multi-line) text in a font; 0, 1 when it cannot be measured.
int mide_texto_fuente(const QFont& letra, const char* texto, int& ancho, int& alto);

/// A segment of a rubber band: start and end.
struct Csegmento {
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double longitud() const;
    /// The start or (with `segundo`) the end point.
    void punto(bool segundo, std::int32_t& x, std::int32_t& y) const;
};
/// Draws the band: 1 a line, 2 a rectangle, 3 polylines (points, counts) shifted by end -
/// start, 4 a line from each point to the end.
void dibuja_goma(QPainter& p, const Csegmento& s, int tipo, const Clis* puntos,
                 const Clis* cuentas);
/// Tracks the mouse from the segment's start until the left button is released (0) or
/// Escape (1), showing `cursor` over the window; the end follows the pointer; a length
/// window shows length x scale with 3 decimals. A rectangle comes back with ordered
/// corners. 1 without a window.
int sigue_goma(Hventana ventana, Csegmento& s, Hventana ventana_longitud, double escala, int tipo,
               Ccursor cursor, const Clis* puntos, const Clis* cuentas);

/// A normalised Spanish tax identifier (temporary text); null for an empty one.
const char* normaliza_nif(const char* texto);
/// The two control digits of a Spanish bank account; null unless 8 and 10 digits.
const char* digitos_control_ccc(const char* entidad_oficina, const char* cuenta);
/// "bank-branch digits account", "-" for a missing part.
const char* ccc_completo(const char* entidad_oficina, const char* cuenta);

/// value x 100 with thousands separators and the decimals, followed by "%".
const char* texto_porcentaje(double valor, int decimales);
/// Empty below 0.00001 in absolute value, else texto_porcentaje.
const char* texto_porcentaje_vacio(double valor, int decimales);
/// The number in the text divided by 100.
double porcentaje_texto(const char* texto);
/// An integer with a point between thousands ("-1.234.567"), as the drawing windows show
/// coordinates and scales.
std::string texto_miles(long v);
bool solo_digitos(const char* texto);
bool solo_caracter(const char* texto, char c);
bool empieza_por_digito(const char* texto);
int cuenta_apariciones(const char* texto, char c);
/// The first character not in the set, or null.
const char* primero_fuera_de(const char* texto, const char* conjunto);
/// Copy without trailing digits (at most 255 characters).
const char* quita_digitos_finales(const char* texto);
/// The text up to the first occurrence of the mark (the text itself when there is none).
const char* corta_en_texto(const char* texto, const char* marca);
/// Cut or padded to the length with the filler (at the start when asked); null below 1.
const char* ajusta_longitud(const char* texto, int longitud, const char* relleno,
                            bool al_principio);
/// "date hh:mm:ss" (either part may be missing).
const char* fecha_hora_sencilla(std::int32_t fecha, std::int32_t hora);
/// First (or last) day of a month as yyyymmdd.
std::int32_t fecha_extremo_mes(std::int32_t ano, std::int32_t mes, bool ultimo);
/// The integers of a four-byte list, comma-separated: appended to a one-byte list, or as a
/// temporary text.
void lista_enteros_texto(const Clis& lista, Clis& salida);
const char* enteros_texto(const Clis& lista);
/// As comma-separated lines of at most `por_linea` numbers, appended to a text list.
void enteros_en_lineas(const Clis& lista, Clistex& salida, int por_linea);
/// The integers of a separated text into a four-byte list.
void texto_enteros(Clis& salida, const char* texto, char separador, bool recorta);
/// The texts joined with "," (quoted when asked), a temporary text.
const char* textos_texto(const Clistex& textos, bool entre_comillas);
/// Splits at the separator into a text list (fields up to 255 characters). 0 or the error.
int separa_en_lista(Clistex& salida, const char* texto, char separador, bool recorta);
int separa_campos(const char* texto, Clistex& salida, char separador);
int lee_lista_texto(const char* archivo, Clistex& salida, char separador);
/// Whether n lies in a list like "1-5,7,9-12".
bool en_rangos(const char* rangos, int n);
/// The numbers 0 to 100 of a range list, comma-separated.
const char* expande_rangos(const char* rangos);
/// Whether a comma-separated list holds the text (ignoring case): mode 0 equal, 1 also an
/// item that begins the text, 2 also an item that begins with the text.
bool en_lista(const char* lista, const char* texto, int modo);
/// Makes the first row of the list `id` of the window whose text equals `texto` (exactly)
/// the current one: its index, or -1 when no row has that text or there is no such list.
std::int32_t lista_selecciona_texto(Hventana ventana, std::int32_t id, const char* texto);
/// The selected part of the text of the edit field `id` of the window, appended to a
/// one-byte list. 0, 1 when there is no such field.
int texto_seleccionado(Hventana ventana, std::int32_t id, Clis& salida);
/// Empties the edit fields and code editors and unchecks the check and radio buttons of a
/// container and of the containers inside it (the window's whole content when null).
void limpia_contenedor(Hventana ventana, Ccontrol* contenedor);
/// The same for the container that holds the control `id` of the window.
void limpia_controles(Hventana ventana, std::int32_t id);
/// A colour from six hexadecimal digits RRGGBB; 0 for shorter texts.
std::uint32_t color_de_hexadecimal(const char* texto);
/// Sends a text as key presses to the focused window.
void envia_teclas(const char* texto);
/// Sends keypad '*' and Enter (the shortcut keystrokes of buttons and fields).
void pulsa_atajo();
