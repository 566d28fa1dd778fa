// A one-byte Clis as a growable 1252 text buffer: setting, appending, replacing, cleaning and
// re-flowing text in place, a reversible "#" escape for any bytes, numbers to and from their
// texts, and file wildcards turned into SQL LIKE patterns. Operations on Clis, written as
// functions that take the array first. Text operations on an array whose element size is not 1
// fail with "Tamaño incorrecto o insuficiente". Statuses: 0, or nonzero after recording.
#pragma once

class Cadena;
class Clis;

/// The array holds exactly the text (its length divided by the element size elements; null
/// counts as empty).
int pon_texto(Clis& lista, const char* texto);
/// The array holds exactly the formatted text (at most 4095 characters, longer output cut);
/// a null or empty format leaves it unchanged.
int formato(Clis& lista, const char* formato, ...) __attribute__((format(printf, 2, 3)));
/// Appends the text.
int agrega_texto(Clis& lista, const char* texto);
/// Appends n elements.
int agrega_elementos(Clis& lista, const void* src, int n);
/// Appends the formatted text (at most 4095 characters); a null or empty format appends nothing.
int agrega_formato(Clis& lista, const char* formato, ...) __attribute__((format(printf, 2, 3)));
/// Appends the format, formatted only when it contains "%" (at most 4095 characters), then
/// "\r\n"; a null or empty format appends only "\r\n".
int agrega_linea(Clis& lista, const char* formato, ...) __attribute__((format(printf, 2, 3)));
/// Appends the text as a new line: the buffer's trailing blanks and control characters go and,
/// if anything remains, "\r\n" precedes the text. A null or empty text does nothing.
int agrega_renglon(Clis& lista, const char* texto);
/// Inserts the text's characters at pos.
int inserta_texto(Clis& lista, int pos, const char* texto);
/// Replaces the m characters at pos by the text.
int sustituye_texto(Clis& lista, int pos, int m, const char* texto);
/// Replaces `que` (found with busca_texto in comparison mode `modo`: -1 exact, 0 sort order,
/// 1 to 3 a comparison table) by `con` (null: nothing); with `todos` every occurrence, the
/// search resuming after each replacement. An empty `que` does nothing.
int reemplaza_texto(Clis& lista, const char* que, const char* con, bool todos, int modo);

/// Removes the leading and trailing bytes 1 to 32 in place.
int recorta(Clis& lista);
/// Removes the trailing bytes 1 to 32.
int recorta_final(Clis& lista);
/// Tabs, CRs and 0x1A become blanks; the blanks before each LF and at the end go. So CR LF
/// line ends become LF.
int normaliza_lineas(Clis& lista);
/// normaliza_lineas, then every LF becomes CR LF.
int lineas_crlf(Clis& lista);
/// Replaces every tab by blanks up to the next multiple of `ancho` (columns from the last LF).
/// Nothing for ancho < 1.
int expande_tabuladores(Clis& lista, int ancho);
/// Rewrites lines of fields separated by `separador` as a table: every field but a line's
/// last is trimmed, padded to its column's widest field and followed by the separator; every
/// line ends in CR LF.
int alinea_columnas(Clis& lista, char separador);

/// The array receives the n bytes with every byte below 32, from 128 to 159, and "#" written
/// as "#" and the byte plus 32 (LF is "#*", "#" is "#C"), so any bytes travel in a text line.
int codifica_escapes(Clis& lista, const void* datos, int n);
/// The inverse: when exactly n bytes result they are copied to `dest` (the array is left as it
/// was); otherwise "Tamaño incorrecto o insuficiente".
int decodifica_escapes(const Clis& lista, void* dest, int n);

/// Appends to the one-byte `dest` the int32 elements in decimal, separated by the character.
int enteros_a_texto(const Clis& lista, Clis& dest, char separador);
/// The same for doubles ("%.15g").
int reales_a_texto(const Clis& lista, Clis& dest, char separador);
/// The same texts as a new string.
Cadena enteros_a_cadena(const Clis& lista, char separador);
Cadena reales_a_cadena(const Clis& lista, char separador);
/// Unless `agrega`, empties the int32 array; then appends each trimmed field of the text
/// (separator 0: any blank, tab, CR or LF) read as an integer (atol).
int enteros_de_texto(Clis& lista, const char* texto, char separador, bool agrega = false);
/// The same into doubles (atof).
int reales_de_texto(Clis& lista, const char* texto, char separador, bool agrega = false);
/// Appends the numbers of a string: the one at its start, then one after each separator.
int enteros_de_cadena(Clis& lista, const Cadena& cadena, char separador);
int reales_de_cadena(Clis& lista, const Cadena& cadena, char separador);

/// File wildcards as a LIKE pattern: when the pattern holds "*", "?" or "#", a temporary copy
/// with "*" as "%" and "?" and "#" as "_"; otherwise the pattern itself.
const char* comodines_sql(const char* patron);
