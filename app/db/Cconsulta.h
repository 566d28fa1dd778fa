// Record-set query: a cursor over the rows of a statement, over a table opened on one of
// its indexes for seeks, or over a schema rowset, on a connection (Cbd): moving, reading
// and writing columns by kind, seeks by key with their messages, new records and updates.
// Failures are recorded (errbd.h) and answered with -1. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "framework/core/Cdato.h"
#include "framework/core/listex.h"
#include "platform/ado/adotipos.h"

namespace ado
{
class Connection;
class Recordset;
class Valor;
} // namespace ado
class Cbd;
class Cdeftabla;
class Clis;
class Cvalores;

// Column kinds of a record set, from the column's ADO type.
inline constexpr int CLASE_NINGUNA = 0;
inline constexpr int CLASE_CORTO = 2; // small integer: a byte here
inline constexpr int CLASE_ENTERO = 4;
inline constexpr int CLASE_REAL = 7;
inline constexpr int CLASE_FECHA = 8;
inline constexpr int CLASE_TEXTO = 10;
inline constexpr int CLASE_BINARIO = 11;
inline constexpr int CLASE_MEMO = 12;

/// Answer of the finds when no record has the key (the message "No encontrado registro
/// con ..." recorded); a failure of the seek itself is -1.
inline constexpr int BD_NO_ENCONTRADO = 1;

/// Wait modes of Cconsulta::abre.
inline constexpr int ESPERA_NO = 0;
inline constexpr int ESPERA_TECLA = 1;    // Escape (and Ctrl+Break) stop a long query
inline constexpr int ESPERA_PROGRESO = 2; // the progress window shows the time and stops it

class Cconsulta
{
public:
    /// A query on `bd` (borrowed, must outlive it) with an access mode kept for callers.
    explicit Cconsulta(Cbd& bd, int32_t modo = 0);
    /// The table form: table `tabla` opened on its index "tabla_indice" (see
    /// prepara_indice); access mode 2.
    Cconsulta(Cbd& bd, const char* tabla, const char* indice);
    /// The same on the connection and name of a table definition.
    Cconsulta(const Cdeftabla& tabla, const char* indice);
    virtual ~Cconsulta();
    Cconsulta(const Cconsulta&) = delete;
    Cconsulta& operator=(const Cconsulta&) = delete;

    // Opening and closing.

    /// Opens a statement as a forward-only, read-only cursor. 0 or -1.
    [[nodiscard]] int ejecuta(const char* texto, std::span<const ado::Valor> parametros = {});
    /// ejecuta of a formatted text cut at 1023 characters; a null format does nothing.
    /// Values from outside go as parameters of ejecuta instead.
    [[nodiscard]] int ejecutaf(const char* formato, ...) __attribute__((format(printf, 2, 3)));
    /// Opens a source: a file ending ".xml" (refused: saved record sets are not
    /// available), a table name (no blank), or a statement with `?` parameters. With a
    /// wait mode, a data statement can be stopped by the user (persona.h): "Operación
    /// cancelada" and a fresh, closed record set; the wait uses the connection's stop hook
    /// (ado::Connection::PonInterruptor) and removes it after. With `reescribe` MID, LEN and
    /// MEMO_A_TEXTO are rewritten for the dialect. 0 (also for an empty source) or -1.
    [[nodiscard]] virtual int abre(const char* fuente, ado::CursorType cursor,
                                   ado::LockType bloqueo, int espera, bool reescribe,
                                   std::span<const ado::Valor> parametros = {});
    /// Closes the record set, empties the text list. 0.
    virtual int cierra();
    /// A new, closed record set in place of the current one.
    void reinicia();
    /// Opens a table directly (keyset, optimistic) on the index set by pon_indice.
    [[nodiscard]] int abre_tabla(const char* tabla);
    /// The index that abre_tabla orders by ("con_cod").
    [[nodiscard]] int pon_indice(const char* indice);
    /// Once per object, while the database is in use: opens the table on its index.
    [[nodiscard]] int prepara_indice();
    /// A schema rowset (tables, columns, indexes) with '|'-separated restrictions in ADO's
    /// order; an empty item does not restrict.
    [[nodiscard]] int lee_esquema(const char* restricciones, ado::Schema esquema);

    // State.

    bool abierta() const;
    /// 1 when open, 0 when not.
    int terminada() const { return abierta() ? 1 : 0; }
    /// At the end (also without a record set).
    bool fin() const;
    bool inicio() const;
    /// Records in the set; -1 for a forward-only cursor.
    int64_t numero() const;
    /// Records of the table opened on its index: -1 when the index cannot be prepared
    /// (never to be taken for a count), else the count after moving to the last record.
    int32_t cuenta_registros();

    // Moving. 0, or -1 after recording the error; 0 without a record set.

    [[nodiscard]] int primero();
    [[nodiscard]] int ultimo();
    [[nodiscard]] int siguiente();
    [[nodiscard]] int anterior();

    // Columns.

    int columnas() const;
    /// Name of column n (0-based) (temporary text); null after recording the error.
    const char* nombre_columna(int n);
    /// Column kind (CLASE_*); 0 after recording the error for a missing column.
    int clase_columna(const char* nombre);
    int clase_columna_n(int n);
    bool columna_larga(const char* nombre);
    /// Bytes of the value in the current record.
    int64_t tamano_columna(const char* nombre);
    /// The table the rows come from (temporary text); null when unknown.
    const char* tabla_base();

    // Reading.

    /// The column's value into `valor`; 0 leaving it unchanged without an open record set.
    [[nodiscard]] int valor_columna(const char* nombre, ado::Valor& valor);
    [[nodiscard]] int valor_columna_n(int n, ado::Valor& valor);
    /// The column into a Cdato (texts, binaries and memos as text-typed bytes); empty and
    /// 0 while the database is not in use.
    [[nodiscard]] int lee_campo(const char* nombre, Cdato& dato);
    [[nodiscard]] int lee_columna(int n, Cdato& dato);
    /// The current record's "ide" in the next scratch value (empty when unreadable).
    Cdato& ide();

    // Writing.

    /// Writes a value into a column of the current or new record, converted by the
    /// column's kind. A small integer outside -128..255 is refused, not cut. Refused while
    /// the database is not in use ("No hay base de datos abierta").
    [[nodiscard]] int graba_campo(const Cdato& dato, const char* nombre);
    [[nodiscard]] int graba_y_actualiza(const Cdato& dato, const char* nombre);
    /// Writes the pending record; a failure drops the pending changes.
    [[nodiscard]] int actualiza();
    /// Prepares the index and starts a new record.
    [[nodiscard]] int graba();
    [[nodiscard]] int agrega();
    /// Writes one column of the current record by an UPDATE of its table (the value bound
    /// as a parameter), then reopens the record. Nothing for a record whose ide is 0.
    [[nodiscard]] virtual int graba_sql(const char* nombre, const Cdato& dato);
    /// Sets a column's value; a failure records "Al grabar campo: table.column (0041.0)"
    /// with the size detail of a text too long for its column.
    [[nodiscard]] int pon_valor(const char* nombre, const ado::Valor& valor);
    [[nodiscard]] int pon_dato(const char* nombre, const Cdato& dato);
    /// A byte list as text (`memo`, but not on Oracle) or as bytes; an empty list is NULL.
    [[nodiscard]] int pon_lis(const char* nombre, const Clis& lista, bool memo);
    /// A long value appended whole; an empty or null value writes NULL.
    [[nodiscard]] int valor_largo(const char* nombre, const ado::Valor& valor);
    /// Deletes the current record.
    [[nodiscard]] int elimina();

    // Seeks on a table opened on an index (prepara_indice).

    /// Seeks `clave` with `opcion`. 0 whether found or not (not found: fin()); -1 after
    /// recording the error, so that a failure is never taken for "not found".
    [[nodiscard]] int busca_clave(std::span<const ado::Valor> clave, ado::SeekOption opcion);
    /// Finds: 0 on a record with the key; BD_NO_ENCONTRADO with "No encontrado registro
    /// con ..." recorded; -1 when the index or the seek failed.
    [[nodiscard]] int busca_anterior(int32_t a);
    [[nodiscard]] int busca_desde(int32_t a);
    [[nodiscard]] int busca_desde_texto(const char* texto);
    [[nodiscard]] int busca_entero(int32_t a);
    [[nodiscard]] int busca_par(int32_t a, int32_t b);
    [[nodiscard]] int busca_ide(int32_t a);
    /// Existence: 1 when a record has the key, 0 when none has (nothing recorded), -1
    /// after recording the failure of the index or the seek.
    [[nodiscard]] int existe_terna(int32_t a, int32_t b, int32_t c);
    [[nodiscard]] int existe_enteros_texto(int32_t a, int32_t b, const char* texto);
    [[nodiscard]] int existe_entero_texto(int32_t a, const char* texto);
    [[nodiscard]] int existe_entero(int32_t a);
    [[nodiscard]] int existe_texto(const char* texto);
    [[nodiscard]] int existe_par(int32_t a, int32_t b);
    [[nodiscard]] int existe_ide(int32_t a);
    /// How many records from the first with key `a` have `a` in column `columna`, at most
    /// `limite`; 0 for a = 0 or none; -1 after recording the failure of the seek.
    int cuenta_clave(const char* columna, int32_t a, int32_t limite);

    /// Report of a failed result of the data-access layer (Cbd::informa_error).
    int informa_error(int estado);

    // Kept for callers.

    Clistex& textos() { return m_textos; }
    int32_t posicion() const { return m_posicion; }
    void pon_posicion(int32_t posicion) { m_posicion = posicion; }
    int32_t modo() const { return m_modo; }
    Cdato& dato() { return m_dato; }
    const std::string& tabla() const { return m_tabla; }
    const std::string& indice() const { return m_indice; }
    Cbd& bd() const { return m_bd; }
    /// The record set, null when there is none (borrowed).
    ado::Recordset* registros() const { return m_rs.get(); }

private:
    void asegura();
    int informa(int estado, const char* extra);
    int seek(std::span<const ado::Valor> clave, ado::SeekOption opcion, const char* fatal);
    int busca_con_mensaje(std::span<const ado::Valor> clave, ado::SeekOption opcion,
                          const char* detalle);
    int existe(std::span<const ado::Valor> clave);
    int lee(int columna, const char* nombre, Cdato& dato);

    Cbd& m_bd;
    int32_t m_modo;
    std::shared_ptr<ado::Connection> m_con; // the connection of m_rs, kept alive with it
    std::unique_ptr<ado::Recordset> m_rs;
    Clistex m_textos;
    int32_t m_posicion = -1;
    int32_t m_abierta = 0; // set by ejecuta and prepara_indice
    Cdato m_dato;
    std::string m_tabla;
    std::string m_indice;
};

/// A null value empties the list; a text or bytes become its bytes. 0.
int variante_a_lis(const ado::Valor& valor, Clis& lista);
/// A column value as a Cdato: integers (beyond 32 bits as reals), reals, dates as day
/// numbers, texts and bytes as text; null empties it. 0.
int dato_de_valor(const ado::Valor& valor, Cdato& dato);
/// A Cdato as a value for a column or a parameter: empty is null.
ado::Valor valor_de_dato(const Cdato& dato);
/// The next of a ring of 16 scratch values; valid until 15 further requests.
Cdato& dato_temporal();
/// Cell (row, column) of a result table as the next scratch value borrowing its text;
/// empty outside the table.
Cdato& celda_resultado(const Cvalores& rejilla, int32_t fila, int32_t columna);
