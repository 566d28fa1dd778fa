// Values of concepts: the value types (`valtip`) with their data type and range, and the
// values themselves (`val`, one row per concept and value type) kept as an integer `val1`
// and a text `val2`, read and written as typed data through `_val` and `_com`; the range
// check, the re-encoding when a value type changes its data type, and the editing of the
// options of a list. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>

#include "app/db/Ctabcod.h"
#include "app/db/Ctabent.h"

class Cbasedatos;
class Cdato;

// Data types of a value type (`tip` of `valtip`).
inline constexpr int VALOR_SI_NO = 0;
inline constexpr int VALOR_LISTA = 1;
inline constexpr int VALOR_ENTERO = 2;
inline constexpr int VALOR_FECHA = 3;
inline constexpr int VALOR_HORA = 4;
inline constexpr int VALOR_REAL1 = 5; // 5..10: a real with 1..6 decimals
inline constexpr int VALOR_REAL6 = 10;
inline constexpr int VALOR_FLOTANTE = 11;
inline constexpr int VALOR_TEXTO = 12;

/// The value types: writing `tip` re-encodes the stored values (cambia_tipo_valor).
class Ctabvaltip : public Ctabcod
{
public:
    Ctabvaltip(Cbasedatos& bd, const Cdeftab& def) : Ctabcod(bd, def) {}
    int graba_descriptor(int32_t ide, Ccampo& campo, Cdato& valor) override;
};

/// The values: `_val` the value as typed data, `_com` its comment.
class Ctabval : public Ctabrelcon
{
public:
    Ctabval(Cbasedatos& bd, const Cdeftab& def) : Ctabrelcon(bd, def) {}
    /// `_val` decoded by the data type of the row's value type, `_com` the comment.
    int valor_descriptor(int32_t clave, Ccampo& campo, Cdato& valor) override;
    /// `_val` encoded into `val1` and `val2` (the comment kept), `_com` the comment; a row
    /// left without value and comment (a list keeps its choice) is deleted. 0 or the error.
    int graba_descriptor(int32_t ide, Ccampo& campo, Cdato& valor) override;

    /// Data type and range of the value type of row `ide` (-1 and "" when none).
    int tipo_fila(int32_t ide, std::string& rango);
};

/// The value of a concept for a value type; the empty value of the data type when the
/// concept has none. Both keys 0: nothing. 0 (reading never fails).
int lee_valor(Ctabval& tabla, int32_t concepto, int32_t tipo_valor, Cdato& valor);
/// Writes the value of a concept for a value type, creating its row. 0, 1 when the row
/// cannot be created, or the error of the write.
[[nodiscard]] int pon_valor(Ctabval& tabla, int32_t concepto, int32_t tipo_valor, Cdato& valor);
/// The data type (`tip`) of a value type; -1 when it does not exist.
int tipo_de_datos(Ctabla& tipos, int32_t tipo_valor);

/// The typed value of a stored pair (`rango` holds the options of a list).
void decodifica_valor(int tipo, int32_t val1, const std::string& val2, const char* rango,
                      Cdato& valor);
/// The stored pair of a typed value; `comentario` is kept in `val2`. Never fails:
/// unreadable numbers become 0, an unmatched option the first one.
void codifica_valor(int tipo, const Cdato& valor, const char* rango, const std::string& comentario,
                    int32_t& val1, std::string& val2);
/// The comment held in a stored `val2`.
std::string comentario_valor(int tipo, const std::string& val2);
/// 1 when the value lies outside the range "minimum|mean|maximum", else 0. An empty
/// range, an empty bound and the types yes/no, list and text never fail.
int valor_fuera_de_rango(const char* rango, int tipo, const Cdato& valor);
/// A decoded value as a text and as a number.
std::string texto_valor(int tipo, int32_t val1, const Cdato& valor);
double numero_valor(int tipo, int32_t val1, const Cdato& valor);
/// Re-encodes a stored pair for another data type, the comment kept. `rango` is the
/// value type's range. Several matching options take the first.
void convierte_valor(int32_t& val1, std::string& val2, int nuevo, int viejo, const char* rango);
/// Index of the first option matching a text: the text itself, then followed by "*", then
/// with "*" around it (a text with "*?[]" is a pattern, tried once); -1 for none.
int32_t busca_opcion(const char* rango, const char* texto);

/// Changes the data type of a value type, re-encoding its values, in one transaction
/// (asks first when values exist; a refusal is 0 with nothing changed). 0 or the error,
/// with nothing changed.
[[nodiscard]] int cambia_tipo_valor(Cbasedatos& bd, int32_t tipo_valor, int32_t nuevo);

// Options of a list value type (positions from 0); stored choices follow their texts.

/// Inserts an empty option at `posicion` (0..count). 0 or the error.
[[nodiscard]] int opcion_inserta(Cbasedatos& bd, int32_t tipo_valor, int32_t posicion);
/// Deletes option `posicion` and, after confirmation, the values that chose it. 0 (also
/// when refused) or the error.
[[nodiscard]] int opcion_elimina(Cbasedatos& bd, int32_t tipo_valor, int32_t posicion);
/// Replaces the text of option `posicion` (trimmed, without quotes or bars). 0 or the error.
[[nodiscard]] int opcion_cambia(Cbasedatos& bd, int32_t tipo_valor, int32_t posicion,
                                const char* texto);
