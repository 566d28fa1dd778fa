// The table object: one per table of an open database, with its definition, its field
// dictionary and index definitions, and the seek record sets it keeps open on its indexes.
// Every read and write of single records goes through its virtual operations, so that the
// table classes (Ctabcod.h, Ctabrel.h) and the document's own tables can add keys,
// computed fields and creation rules. Texts are 1252. No Qt.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/db/Cdeftabla.h"

class Cbasedatos;
class Cconsulta;
class Cdato;
class Clis;
class Clistex;
class Ctabla;
class Ctraslada;
class Cvalores_alta;

// Field kinds (the base kind is what the DDL layer sees).
inline constexpr uint16_t TC_LOGICO = 1;
inline constexpr uint16_t TC_CORTO = 2; // type, class, level, flags
inline constexpr uint16_t TC_ENTERO16 = 3;
inline constexpr uint16_t TC_ENTERO = 4; // also a reference: the ide of another record
inline constexpr uint16_t TC_REAL = 7;
inline constexpr uint16_t TC_FECHA_HORA = 8;
inline constexpr uint16_t TC_TEXTO = 9;
inline constexpr uint16_t TC_TEXTO_N = 10; // declared length in the parameter
inline constexpr uint16_t TC_BINARIO = 11;
inline constexpr uint16_t TC_MEMO = 12;
inline constexpr uint16_t TC_BYTE = 18;
inline constexpr uint16_t TC_REAL4 = 21;
inline constexpr uint16_t TC_FECHA = 1000; // yyyymmdd
inline constexpr uint16_t TC_SIN_SIGNO = 1001;
inline constexpr uint16_t TC_PRECIO = 1003;
inline constexpr uint16_t TC_IMPORTE = 1004;
inline constexpr uint16_t TC_CANTIDAD = 1005;
inline constexpr uint16_t TC_MARCA = 1006;
inline constexpr uint16_t TC_OPCION = 1007; // choice of the domain text

// Attribute bits of a field descriptor above the DDL half-word.
inline constexpr uint32_t CAMPO_REQUERIDO = 0x20000; // the row cannot exist without its target
inline constexpr uint32_t CAMPO_CODIGO = 0x10000;    // the code of a code-keyed table

// Attribute words of an index definition.
inline constexpr int32_t INDICE_CLAVE = 1;       // unique key
inline constexpr int32_t INDICE_IDE = 3;         // the primary key, never an ordinary index
inline constexpr int32_t INDICE_REFERENCIA = 12; // "indpos" and reference fields

// Table types.
inline constexpr int32_t TABLA_BASE = 0;
inline constexpr int32_t TABLA_ORDENADA = 1;
inline constexpr int32_t TABLA_CODIGO = 2;
inline constexpr int32_t TABLA_TIPO_CODIGO = 3;
inline constexpr int32_t TABLA_TIPO_CLASE = 4;
inline constexpr int32_t TABLA_EXTENSION = 5;
inline constexpr int32_t TABLA_LINEAS = 6;
inline constexpr int32_t TABLA_RELACION = 7;

// Lookup modes.
inline constexpr int BUSCA = 0;          // find only
inline constexpr int BUSCA_CREA = 1;     // > 0: create when missing
inline constexpr int BUSCA_ELIMINA = -1; // < 0: delete the record found
inline constexpr int CREA_SIEMPRE = 2;   // busca_clave3, busca_relacion3: create without looking

// Delete modes of Ctabla::elimina.
inline constexpr int ELIMINA_SIN_REFERENCIAS = 0; // refused while referenced
inline constexpr int ELIMINA_BD = 1;              // through the database, references rewritten
inline constexpr int ELIMINA_PREGUNTA = 2;        // asks when referenced, then as general
inline constexpr int ELIMINA_FILA = -1;           // the row only, references left
/// Answer of Ctabla::elimina when the user declined.
inline constexpr int ELIMINA_RECHAZADO = 1;

/// Answer of the lookups when the seek itself failed.
inline constexpr int32_t BUSQUEDA_FALLIDA = -1;
/// Answer of Ctabla::graba_campo_ide when the ide is not found.
inline constexpr int IDE_NO_ENCONTRADO = -1;

/// Step between order values at the end of a group.
inline constexpr int32_t PASO_POSICION = 512;

/// A table definition (static data of the dictionaries); absent texts are null.
struct Cdeftab {
    const char* etiqueta = nullptr;    // "Concepto"
    const char* tabla_base = nullptr;  // table whose records this one extends (shared ide)
    const char* nombre = nullptr;      // SQL name
    const char* clave1 = nullptr;      // code field, or the first reference of relations
    const char* clave2 = nullptr;      // type field, or the second reference
    const char* tabla1 = nullptr;      // table referenced by the first key
    const char* tabla2 = nullptr;      // table referenced by the second key
    const char* campo_orden = nullptr; // "pos" where present
    const char* campo_grupo = nullptr; // groups the ordered records
    const char* campo_clase = nullptr; // class field of tables keyed by type and class
};

/// A field descriptor; static arrays of them end with a null name.
struct Ccampo {
    const char* etiqueta = nullptr;  // user text; null is filled with the referenced table's
    const char* tabla_ref = nullptr; // the table whose ide the field holds; null: plain
    const char* nombre = nullptr;    // column; a leading '_' marks a computed field
    uint16_t clase = 0;              // TC_*
    int32_t parametro = 0;           // TC_TEXTO_N: length; label references: label type
    uint32_t atributos = 0;          // low half-word for the DDL; CAMPO_REQUERIDO, CAMPO_CODIGO
    const char* dominio = nullptr;   // TC_OPCION: "|Partida;uno|Auxiliar;una"
    Ctabla* tabla = nullptr;         // the owning table, set when attached or first used

    bool calculado() const { return nombre && nombre[0] == '_'; }
    bool es_referencia() const { return tabla_ref && *tabla_ref; }
};

/// An index definition; arrays of them end with a null name.
struct Cindice {
    const char* nombre = nullptr;
    const char* campos = nullptr; // field names joined by '|'
    int32_t atributos = 0;        // INDICE_*; 1 and 13 are created UNIQUE
};

/// The options of a record transfer, kept by the caller (who may keep more after them).
struct Copciones_traslado {
    int32_t sobrescribe = 0;       // copy over an existing destination record
    int32_t crea = 0;              // create the destination record when missing
    int32_t reservado = 0;         // not used here
    int32_t sigue_referencias = 0; // between files: copy referenced records too (else 0)
    int32_t conserva_ide = 0;      // base tables: reuse a destination record with the same ide
    int32_t nueva_relacion = 0;    // relation tables: always create a new relation record
    int32_t existia = 0;           // out: the destination record already existed
    int32_t mmed = 1;              // decomposition lines: measurement lines 1 copied, 2 totals
                                   // only (lines of chapters lose them), 0 none (nor quantity)
    /// The budget's transfer modes steering the copy of a concept (borrowed; null: all on).
    const Ctraslada* modos = nullptr;
};

/// Value type (Cdato type code) a value written into a field of that kind becomes; 0 for
/// kinds without one.
uint8_t tipo_variante(int clase);
/// The kind the DDL layer sees.
int tipo_base(int clase);

/// Process-wide: while 1, code normalisation expands wildcard codes (Ctabla::busca_codigo
/// clears it while normalising its argument and leaves it at 1).
extern uint8_t comodines_activos;
/// Process-wide: field writes in progress (a write made while handling another is nested).
extern int32_t escrituras_anidadas;

class Ctabla : public Cdeftabla
{
public:
    /// Base construction: copies the definition, sets type 0 and joins the database's
    /// list of tables (and the connection's, so that closing releases its record sets).
    Ctabla(Cbasedatos& bd, const Cdeftab& def);
    /// Leaves the database's list.
    ~Ctabla() override;

    // Virtual operations, in their order.

    /// Closes the seek record sets and frees the open queries. 0.
    virtual int cierra();
    /// Once after the database has attached all field owners. 0.
    virtual int inicia() { return 0; }
    /// After each successful open of the database. 0.
    virtual int reabre() { return 0; }
    /// Adds a record with that ide (0: a record without keys through the database); the ide
    /// or 0. Line tables take the owner reference instead.
    virtual int32_t crea_ide(int32_t ide);
    /// For a caller whose writes since this table created `ide` went to other tables only:
    /// the next creation takes the next ide without reading the table again.
    void sigue_alta(int32_t ide);
    /// Copies the fields of a source record over a destination record (see traslado).
    /// 0, 1 when a referenced table is missing, or an error (-1 outside edit mode).
    [[nodiscard]] virtual int traslada(int32_t ide_destino, Ctabla& origen, int32_t ide_origen,
                                       Copciones_traslado& opciones, const Clistex* salta);
    /// Finds or creates the destination record of a source record and copies it; its ide
    /// or 0.
    virtual int32_t copia_registro(Ctabla& origen, int32_t ide_origen,
                                   Copciones_traslado& opciones);
    /// Deletes by mode (ELIMINA_*): 0 deleted, ELIMINA_RECHAZADO, or an error.
    [[nodiscard]] virtual int elimina(int32_t ide, int modo);
    /// The stored value of a dictionary field through the database's value format; a
    /// computed field (its name begins with '_') is the class's: valor_calculado.
    [[nodiscard]] virtual int valor_descriptor(int32_t clave, Ccampo& campo, Cdato& valor);
    /// The value of a name that is not in the dictionary: empty and 0 here.
    [[nodiscard]] virtual int valor_calculado(int32_t clave, const char* nombre, Cdato& valor);
    /// A value about to be written by modifica_campo, before it is converted to the field's
    /// kind: a class may read a typed text its own way. 0, or the error (nothing written).
    [[nodiscard]] virtual int prepara_valor(int32_t /*clave*/, Ccampo& /*campo*/, Cdato& /*valor*/)
    {
        return 0;
    }
    /// Writes a converted value into a field of a record (the raw writer here).
    [[nodiscard]] virtual int graba_descriptor(int32_t ide, Ccampo& campo, Cdato& valor);
    /// A write of a name outside the dictionary: "No encontrado campo".
    [[nodiscard]] virtual int error_campo(int32_t clave, const char* nombre, const Cdato& valor);
    /// Creates a record with its keys by table type (key 1 a code text, or a reference);
    /// the new ide or 0. Called through Cbasedatos::crea_registro.
    virtual int32_t crea_registro(const Cdato& clave1, int32_t clave2, int32_t clave3);
    /// Removes a record and rewrites the references to it. Called through the database.
    [[nodiscard]] virtual int elimina_registro(int32_t ide);

    // Operations of the keyed classes; the base answers the error "Operación no válida
    // para la tabla (%s)" (0 for the creators).

    /// Normalises a code: blanks out, apostrophes made acute accents, a prefix "12·M2" (or
    /// "12·3·M2") read as the type (and class), and while comodines_activos is 1 a wildcard
    /// code made the next free code. Only the type-and-class class also needs `expande`;
    /// the label table never expands. Written only on success. 0 or "Código nulo".
    [[nodiscard]] virtual int normaliza_codigo(std::string& codigo, int32_t& tipo, int32_t& clase,
                                               bool expande);
    virtual int32_t crea_codigo(const char* codigo, int32_t tipo, int32_t clase);
    virtual int32_t copia_codigo(Ctabla& origen, int32_t ide_origen, Copciones_traslado& opciones,
                                 const char* codigo, int32_t tipo, int32_t clase);
    virtual int32_t duplica(int32_t ide, Copciones_traslado& opciones);
    virtual int32_t crea_relacion(int32_t primero, int32_t segundo);
    /// Relation tables with a third key (the document's); the base answers 0.
    virtual int32_t crea_relacion3(int32_t primero, int32_t segundo, const Cdato& tercero);
    virtual int32_t traslada_relacion(Ctabla& origen, int32_t ide_origen,
                                      Copciones_traslado& opciones, int32_t primero,
                                      int32_t segundo);
    virtual int32_t copia_ide(Ctabla& origen, int32_t ide_origen, Copciones_traslado& opciones,
                              int32_t ide_destino);
    virtual int32_t traslada_linea(Ctabla& origen, int32_t ide_origen, Copciones_traslado& opciones,
                                   int32_t dueno);

    /// Frees the open queries (also run by the connection before it closes). 0.
    int libera_consultas() override;

    // Definition and dictionary.

    Cbasedatos& base() const { return m_base; }
    int32_t tipo() const { return m_tipo; }
    const Cdeftab& definicion() const { return m_def; }
    const char* etiqueta() const { return m_def.etiqueta; }
    const char* nombre_tabla() const { return nombre.c_str(); }
    const char* clave1() const { return m_def.clave1; }
    const char* clave2() const { return m_def.clave2; }
    const char* campo_orden() const { return m_def.campo_orden; }
    const char* campo_grupo() const { return m_def.campo_grupo; }
    const char* campo_clase() const { return m_def.campo_clase; }
    std::vector<Ccampo>& diccionario() { return m_campos; }
    const std::vector<Ccampo>& diccionario() const { return m_campos; }
    const std::vector<Cindice>& indices_tabla() const { return m_indices; }
    /// Document table kind (set by the document's own classes).
    int32_t tipo_documento = 0;
    /// When 1, key 0 addresses the table itself (table-level computed values).
    int32_t valores_tabla = 0;

    /// Attaches a static dictionary (ended by a null name): an entry replaces a field of
    /// the same name whole; a new reference field also gets the index "ind<field>". The
    /// array's texts must outlive the table. 0, or -1 when an entry cannot be appended.
    int pon_campos(const Ccampo* campos);
    /// Merges index definitions (ended by a null name) by name. 0.
    int pon_indices(const Cindice* indices);
    /// The first field of that name (ignoring case); null when none.
    Ccampo* busca_campo(const char* nombre);
    const Cindice* busca_indice_nombre(const char* nombre) const;
    /// Storage bytes of a record by the kinds of its fields.
    int32_t tamano_registro() const;
    /// A copy kept by the table (for texts built at run time); valid while it lives.
    const char* copia_texto(const std::string& texto);

    // Reading.

    /// The value of a field (dictionary, computed or the class's); emptied first. 0 or the
    /// error. Key 0 answers empty unless valores_tabla is set.
    [[nodiscard]] int valor_campo(const char* nombre, int32_t clave, Cdato& valor);
    /// The table's scratch value holding the field (empty on failure); overwritten by the
    /// next read.
    Cdato& lee_campo(int32_t clave, const char* nombre);
    /// The text of field "res" (null when none) (temporary text).
    const char* lee_resumen(int32_t clave);
    /// The text of the first key field (the code) (temporary text).
    const char* texto_clave1(int32_t clave);
    /// The text of the value moved into the list (emptied when not a text); 0, or 1.
    int lee_campo_lis(int32_t clave, const char* nombre, Clis& lista);
    /// The raw stored column by ide (no dictionary, no conversion); 0 and empty for ide 0.
    [[nodiscard]] int lee_valor(const char* nombre, int32_t ide, Cdato& valor);
    Cdato& lee_campo_ide_dato(int32_t ide, const char* nombre);
    int lee_campo_ide_lis(int32_t ide, const char* nombre, Clis& lista);
    int32_t entero_clave1(int32_t ide);
    int32_t entero_clave2(int32_t ide);

    // Writing.

    /// The raw writer: 0, IDE_NO_ENCONTRADO, or the error of the write.
    [[nodiscard]] int graba_campo_ide(int32_t ide, const char* nombre, const Cdato& valor);
    /// The raw writer of several fields of a record in one statement (`valores` one per
    /// name, in order): 0, IDE_NO_ENCONTRADO, or the error of the write (nothing written).
    [[nodiscard]] int graba_campos_ide(int32_t ide, std::span<const char* const> nombres,
                                       std::span<const Cdato> valores);
    /// The one field write: converts the value in place to the field's type, refuses with
    /// "Objeto actualizado por otro usuario" when `previo` (may be null) is not empty and
    /// differs from the stored value, writes through the database and records the change
    /// in the undo history of the outermost write. 0 or the error.
    [[nodiscard]] int modifica_campo(int32_t clave, const char* nombre, Cdato& valor,
                                     const Cdato* previo);
    [[nodiscard]] int modifica_campo_texto(int32_t clave, const char* texto, const Cdato* previo,
                                           const char* nombre);
    [[nodiscard]] int pon_resumen(int32_t clave, const char* texto);
    /// Writes the text into the first standard field (texto_campo1) with no previous value.
    [[nodiscard]] int pon_texto_campo1(int32_t clave, const char* texto);
    /// Name of the first standard field ("res" unless a class sets another).
    const char* texto_campo1 = "res";
    /// Bytes of the data the field holds in that record; 0 when the record is missing.
    int64_t tamano_campo(int32_t ide, const char* nombre);

    // DDL.

    /// Fills a DDL definition: computed fields and the "ide" index left out.
    void define_sql(Cdeftabla& ddl) const;
    /// Creates the table and its indexes in the database. 0 or the first error.
    [[nodiscard]] int crea_tabla();
    /// Checks the table against the database: the schema check of the document does the
    /// repair; here "Chequeando tabla (%s)" is shown and the definition is prepared. 0, 1
    /// when the user stopped it.
    [[nodiscard]] virtual int chequea();

    // Records and keys.

    /// The highest ide, 0 for an empty table. A failed read is -1 after recording it.
    int32_t ultimo_ide();
    /// Adds a row with ultimo_ide + 1 in ide, left pending on the ide record set. 0 or error.
    [[nodiscard]] int agrega_ide();
    /// The ide of the current row of the ide record set.
    int32_t ide_actual();
    /// ide, or 0; by mode (see the lookup modes).
    int32_t valida_ide(int32_t ide, int modo);
    /// Lookups by key: the ide, 0 when missing, BUSQUEDA_FALLIDA after a failed seek (the
    /// error recorded): a failure is never taken for "missing", so it never creates.
    int32_t busca_codigo(const char* codigo, int modo);
    int32_t busca_codigo_exacto(const char* codigo, int modo);
    int32_t busca_clave2(int32_t tipo, const char* codigo, int modo);
    int32_t busca_clave3(int32_t tipo, const char* codigo, int32_t clase, int modo);
    int32_t busca_relacion(int32_t primero, int32_t segundo, int modo);
    int32_t busca_relacion3(int32_t primero, int32_t segundo, const Cdato& tercero, int modo);

    /// A seek record set on the index of that field (kept until the queries are freed);
    /// null after recording the error.
    Cconsulta* busca_indice(const char* campo);
    /// Rows whose field equals the value, from the first, at most `maximo`; -1 on failure.
    int32_t cuenta_iguales(const char* campo, int32_t valor, int32_t maximo);
    /// The ide of a row whose field equals the value, 0 when none (-1 on failure).
    int32_t ide_por_indice(const char* campo, int32_t valor);
    /// 1 when a row has the value in its first key field, 0 when none, -1 on failure.
    int existe_clave1(int32_t valor);

    // Ordered records.

    /// The order value after the last record of the group; -1 after "Indice inválido".
    int32_t posicion_final(int32_t grupo);
    [[nodiscard]] int lee_posicion(int32_t ide, int32_t& orden, int32_t& grupo);
    /// 0 when a record with that order value exists (the order record set on it).
    [[nodiscard]] int busca_posicion(int32_t orden, int32_t grupo);
    /// Order value for a record placed just before the one at `orden`; 0 after an error.
    int32_t posicion_antes(int32_t orden, int32_t grupo);
    int32_t posicion_antes_ide(int32_t ide);
    [[nodiscard]] int pon_posicion(int32_t ide, int32_t referencia);
    [[nodiscard]] int pon_al_final(int32_t ide, int32_t grupo);
    /// Puts the records (a list of 4-byte ides), in order, before the record at `orden`
    /// (0: at the end of the group).
    [[nodiscard]] int mueve_a_posicion(int32_t orden, int32_t grupo, const Clis& ides);
    [[nodiscard]] int mueve_antes(int32_t destino, const Clis& ides);

    // References and deletion.

    /// Rows of the database that reference the record; the error of a failed count.
    int32_t cuenta_referencias(int32_t ide);
    /// Moves the references to `nuevo`, or clears and deletes them (nuevo 0); mode 1 only
    /// touches second and third keys. 0 or the first error.
    [[nodiscard]] int actualiza_referencias(int32_t ide, int32_t nuevo, int modo);
    /// Deletes the row only. 0 or the error.
    [[nodiscard]] int elimina_fisico(int32_t ide);

    // Query builders.

    /// Rows, with an optional condition (trusted SQL of the program, never user text).
    int32_t cuenta(const char* condicion);
    int32_t cuenta_igual(int32_t valor);
    [[nodiscard]] int hijos_de(int32_t clave, Clis& lista);
    /// Lists of relation rows of a key (ides, or the other key for destinos_de). The order
    /// and condition are SQL of the program itself ("con.tip=2", "rcc.pos desc"), never
    /// text from a user or a file; a column named with its table joins the table the other
    /// key references. 0 or the error; a null key gives an empty list.
    [[nodiscard]] int relaciones_de(int32_t clave, Clis& lista, const char* orden,
                                    const char* condicion);
    [[nodiscard]] int destinos_de(int32_t clave, Clis& lista, const char* orden);
    [[nodiscard]] int relaciones_hacia(int32_t clave, Clis& lista, const char* orden,
                                       const char* condicion);
    /// Copies every row (ide kept) from the same table of another database; the condition
    /// ("where ...") is SQL of the program itself. 0, -2 when the user stopped it, or the
    /// error ("Al grabar campo (table.field.row)").
    [[nodiscard]] int copia_tabla(Cbasedatos& origen, const char* condicion);

    /// The values the next record created with these keys takes in its insert (borrowed,
    /// set by a Cvalores_alta scope); null when none.
    Cvalores_alta* valores_alta() const { return m_valores_alta; }

    /// The ordered table, the full constructor every class runs first: the base, then
    /// type 1 with the field `ide` and "indide", and with an order field "Posición" and
    /// "indpos".
    struct Ordenada {
    };
    Ctabla(Cbasedatos& bd, const Cdeftab& def, Ordenada);

protected:
    /// Lookup of a normalised key of the keyed classes: the ide, 0 when missing,
    /// BUSQUEDA_FALLIDA on a failed seek.
    virtual int32_t busca_normalizado(const std::string& codigo, int32_t tipo, int32_t clase);
    /// The lookup modes applied to what was found (or not); `crea` makes the record.
    template <class Crea> int32_t aplica_modo(int32_t hallado, int modo, Crea crea);

    /// Appends a field descriptor (texts copied into the table); returns it.
    Ccampo& agrega_campo(const char* etiqueta, const char* nombre, uint16_t clase,
                         int32_t parametro, uint32_t atributos, const char* tabla_ref);
    void agrega_indice(const char* nombre, const std::string& campos, int32_t atributos);

    /// The seek record sets: 0 "indpos", 1 "indide", 2.. the class's extra ones.
    Cconsulta& consulta(int n);
    /// Names of the extra seek record sets (indexes), set by the class constructors.
    std::array<const char*, 3> m_extras{};
    /// Reads one stored column of a record into `valor` through the ide set.
    int lee_columna_ide(int32_t ide, const char* columna, Cdato& valor);
    /// Shared by the relation lists.
    int lista_relaciones(int32_t clave, Clis& lista, const char* orden, const char* condicion,
                         bool por_segunda, bool destino);
    /// Whether the field names the first key, the second key or the class field.
    int papel_campo(const char* nombre) const;
    /// Shifts the order values of a group from `desde` up by `cantidad`.
    int desplaza_posiciones(int32_t grupo, int32_t desde, int32_t cantidad);
    /// The order record set seeks (group, order) or (order).
    int busca_orden(int32_t grupo, int32_t orden, bool& hay);
    /// Previous row's order value in the group: 0 when none; shifted to 1 first when not
    /// positive (adds the shift to `orden` too).
    int previo_en_grupo(int32_t grupo, int32_t& orden, int32_t& previo);
    /// posicion_final read from the table; `fiable` says whether a record put at that value
    /// in the group is the one the next read finds (not so when the seek ends on a record
    /// of the next group).
    int32_t lee_posicion_final(int32_t grupo, bool& fiable);
    /// Whether what m_alta keeps from generation `generacion` still holds.
    bool alta_vigente(uint64_t generacion) const;

    Cbasedatos& m_base;
    int32_t m_tipo = TABLA_BASE;
    Cdeftab m_def;
    std::vector<Ccampo> m_campos;
    std::vector<Cindice> m_indices;
    std::deque<std::string> m_copias;                    // owned texts the descriptors point to
    std::vector<std::unique_ptr<Cconsulta>> m_consultas; // open queries on other indexes
    std::array<std::unique_ptr<Cconsulta>, 5> m_seek;    // see consulta()
    std::unique_ptr<Cdato> m_valor;                      // the scratch value

    // What the last record this table created left, so that a run of creations inside one
    // transaction reads neither the last ide nor the end of the group again: kept while
    // the connection's write generation (Cbd::generacion_escritura) stays where it was
    // after that insert; any other write, commit or rollback ends it.
    struct Cultima_alta {
        uint64_t generacion = 0; // 0: nothing kept
        int32_t ide = 0;
        uint64_t generacion_posicion = 0; // 0: no order value kept
        int32_t grupo = 0;
        int32_t posicion = 0;
    };
    Cultima_alta m_alta;
    Cvalores_alta* m_valores_alta = nullptr;
    friend class Cvalores_alta;
};

/// Field values (columns of the table, stored as given) that the next record the table
/// creates whose first two keys are these takes in its own insert, in place of writes
/// after it: one statement per record in bulk work. The scope drops what no creation
/// took; tomado() says whether the values went in (the caller writes them otherwise).
class Cvalores_alta
{
public:
    Cvalores_alta(Ctabla& tabla, int32_t clave1, int32_t clave2);
    /// For a table whose first key is a code: the record created with exactly that code.
    Cvalores_alta(Ctabla& tabla, std::string codigo, int32_t clave2);
    ~Cvalores_alta();
    Cvalores_alta(const Cvalores_alta&) = delete;
    Cvalores_alta& operator=(const Cvalores_alta&) = delete;

    /// Adds a column (`campo` must outlive the scope) and its value (copied).
    void agrega(const char* campo, const Cdato& valor);
    bool tomado() const { return m_tomado; }

private:
    friend class Ctabla;
    Ctabla& m_tabla;
    Cvalores_alta* m_previo;
    int32_t m_clave1, m_clave2;
    std::string m_codigo;
    bool m_por_codigo = false;
    std::vector<const char*> m_campos;
    std::vector<Cdato> m_valores; // one per column
    bool m_tomado = false;
};

/// The descriptor "table.field" (or `campo` of `tabla`) of a database, with messages;
/// null when none.
Ccampo* busca_campo_tabla(const char* campo, Cbasedatos& bd, const char* tabla);
/// Creates a record through the database (which may refuse it); the ide or 0.
int32_t crea_registro_bd(Ctabla& tabla, const Cdato& clave1, int32_t clave2 = 0,
                         int32_t clave3 = 0);
/// Deletes a record through the database. 0 or the error.
[[nodiscard]] int elimina_registro_bd(Ctabla& tabla, int32_t ide);
/// Puts a record, in a displayed list of 4-byte ides, at `indice` (a 0 slot there, or the
/// list's count to append) and gives it the matching order value. 0 or the error.
[[nodiscard]] int inserta_posicion(Clis& lista, Ctabla& tabla, int32_t ide, int32_t indice);
/// Moves the selected entries (4-byte indexes; the last one is the target index) of a
/// displayed list in the table and in the list. 0 or the error.
[[nodiscard]] int mueve_seleccion(Clis& lista, Clis& seleccion, Ctabla& tabla);
/// Checks and repairs the references of a table (log to the output channel). 0, 1 when
/// stopped, or the error.
[[nodiscard]] int chequea_relaciones(Ctabla& tabla);
[[nodiscard]] int chequea_relaciones_bd(Cbasedatos& bd);
