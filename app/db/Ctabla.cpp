/*
 * Implements the table object's single-record reads and writes, its field and index dictionary,
 * its DDL and the base answers of the keyed operations. Reads go valor_campo, then
 * valor_descriptor, then lee_valor, then the "indide" record set, which consulta opens on first
 * use and libera_consultas drops. Writes go modifica_campo, then prepara_valor, then conversion to
 * the field's kind, then the database's graba_campo. The undo history is taken only by the
 * outermost write, tracked by the process-wide escrituras_anidadas counter. Descriptor and index
 * texts are copied into the table's own deque, so the pointers in m_campos and m_indices stay
 * valid while the table lives.
 */
#include "app/db/Ctabla.h"

#include <cstring>

#include "app/db/Cbasedatos.h"
#include "app/db/Cconsulta.h"
#include "app/db/consultas.h"
#include "app/db/dialsql.h"
#include "framework/core/Cdato.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "platform/ado/Recordset.h"

uint8_t comodines_activos = 0;
int32_t escrituras_anidadas = 0;

namespace
{

// Slot numbers into m_seek: consulta(0) opens the set on "indpos" and consulta(1) the set on
// "indide", in the order of NOMBRES_SEEK.
constexpr int SEEK_POS = 0;
constexpr int SEEK_IDE = 1;
// With this range modifica_campo accepts both 200 and -5 for a byte field but refuses 256 and
// -129.
constexpr int32_t BYTE_MINIMO = -128; // a small integer is read signed or unsigned
constexpr int32_t BYTE_MAXIMO = 255;

const char* const NOMBRES_SEEK[] = {"indpos", "indide"};

// A null on either side never matches; callers pass mode 1, the case-ignoring comparison the
// dictionary lookups use.
bool mismo_nombre(const char* a, const char* b, int modo)
{
    return a && b && compara_texto(a, b, modo) == 0;
}

// A field read into `d` (`leido` the read's result) as a list: 1 when the read or the
// list fails; a field that is not text gives an empty list.
int dato_a_lis(int leido, Cdato& d, Clis& lista)
{
    // A failed read still empties the list, so the caller never keeps stale entries.
    if (leido != 0) {
        lista.libera();
        return 1;
    }
    if (d.tipo() != DATO_TEXTO) {
        lista.libera();
        return 0;
    }
    // The text is moved into the list; a failed move answers 1, like a failed read.
    return d.traspasa_a_lis(lista) != 0 ? 1 : 0;
}

} // namespace

// Kinds

uint8_t tipo_variante(int clase)
{
    // Turns a field kind into the Cdato type a written value is converted to. The derived kinds
    // (price, amount, quantity, flag, option) share their base's value type, and an unknown kind
    // gives DATO_VACIO, which modifica_campo takes as no conversion.
    switch (clase) {
    case TC_LOGICO:
        return DATO_LOGICO;
    case TC_CORTO:
    case TC_BYTE:
    case TC_MARCA:
    case TC_OPCION:
        return DATO_BYTE;
    case TC_ENTERO16:
        return DATO_CORTO;
    case TC_ENTERO:
        return DATO_ENTERO;
    case TC_REAL:
    case TC_PRECIO:
    case TC_IMPORTE:
    case TC_CANTIDAD:
        return DATO_REAL;
    case TC_FECHA_HORA:
        return DATO_FECHA_HORA;
    case TC_TEXTO:
    case TC_TEXTO_N:
    case TC_BINARIO:
    case TC_MEMO:
        return DATO_TEXTO;
    case TC_REAL4:
        return DATO_REAL4;
    case TC_FECHA:
        return DATO_FECHA;
    case TC_SIN_SIGNO:
        return DATO_HORA; // VT_UINT shares the number 23
    default:
        return DATO_VACIO;
    }
}

// Folds derived kinds onto the stored kind: a TC_FECHA yyyymmdd is kept as TC_ENTERO, a TC_IMPORTE
// as TC_REAL, a TC_OPCION as TC_CORTO. Every other kind is its own base.
int tipo_base(int clase)
{
    switch (clase) {
    case TC_FECHA:
    case TC_SIN_SIGNO:
        return TC_ENTERO;
    case TC_PRECIO:
    case TC_IMPORTE:
    case TC_CANTIDAD:
        return TC_REAL;
    case TC_MARCA:
    case TC_OPCION:
        return TC_CORTO;
    default:
        return clase;
    }
}

namespace
{
// Bytes one field takes, counted on its base kind. A TC_PRECIO folds to TC_REAL and counts 8, a
// TC_FECHA folds to TC_ENTERO and counts 4, and a TC_TEXTO_N counts the declared length held in
// parametro. Kinds outside the listed cases count 0.
int32_t bytes_de_clase(const Ccampo& c)
{
    switch (tipo_base(c.clase)) {
    case 1:
    case 2:
        return 1;
    case 3:
        return 2;
    case 4:
    case 6:
        return 4;
    case 5:
    case 7:
    case 8:
        return 8;
    case 10:
        return c.parametro;
    case 15:
        return 16;
    default:
        return 0;
    }
}
} // namespace

// Construction

Ctabla::Ctabla(Cbasedatos& bd, const Cdeftab& def)
    : Cdeftabla(&bd, def.nombre), m_base(bd), m_valor(std::make_unique<Cdato>())
{
    // Each text of the definition is copied into m_copias, so the table never depends on the
    // caller's Cdeftab. The name is taken from the Cdeftabla base's own string.
    const auto copia = [this](const char* t) { return t ? copia_texto(t) : nullptr; };
    m_def.etiqueta = copia(def.etiqueta);
    m_def.tabla_base = copia(def.tabla_base);
    m_def.nombre = copia(nombre.c_str());
    m_def.clave1 = copia(def.clave1);
    m_def.clave2 = copia(def.clave2);
    m_def.tabla1 = copia(def.tabla1);
    m_def.tabla2 = copia(def.tabla2);
    m_def.campo_orden = copia(def.campo_orden);
    m_def.campo_grupo = copia(def.campo_grupo);
    m_def.campo_clase = copia(def.campo_clase);
    // Both lists are joined last, once m_def is complete; the destructor leaves the database's
    // list again.
    m_base.agrega_tabla(*this);
    m_base.registra_tabla(this);
}

Ctabla::Ctabla(Cbasedatos& bd, const Cdeftab& def, Ordenada) : Ctabla(bd, def)
{
    m_tipo = TABLA_ORDENADA;
    agrega_campo("Identificador", "ide", TC_ENTERO, 0, CAMPO_REQUERIDO, nullptr);
    agrega_indice("indide", "ide", INDICE_IDE);
    if (m_def.campo_orden) {
        agrega_campo("Posición", m_def.campo_orden, TC_ENTERO, 0, 0, nullptr);
        // Builds the group-then-order index: with campo_grupo "grp" and campo_orden "pos" its
        // fields are "grp|pos", and without a group they are just "pos".
        const std::string campos = m_def.campo_grupo
                                       ? std::string(m_def.campo_grupo) + "|" + m_def.campo_orden
                                       : std::string(m_def.campo_orden);
        agrega_indice("indpos", campos, INDICE_REFERENCIA);
    }
}

Ctabla::~Ctabla()
{
    // The record sets are released before the table leaves the database's list.
    for (auto& s : m_seek)
        s.reset();
    m_consultas.clear();
    m_base.quita_tabla(*this);
}

const char* Ctabla::copia_texto(const std::string& texto)
{
    // push_back on a deque leaves earlier elements in place, so every pointer handed out stays
    // valid until the table is destroyed.
    m_copias.push_back(texto);
    return m_copias.back().c_str();
}

Ccampo& Ctabla::agrega_campo(const char* etiqueta, const char* nombre_campo, uint16_t clase,
                             int32_t parametro, uint32_t atributos, const char* tabla_ref)
{
    Ccampo c;
    c.etiqueta = etiqueta ? copia_texto(etiqueta) : nullptr;
    c.tabla_ref = tabla_ref ? copia_texto(tabla_ref) : nullptr;
    c.nombre = copia_texto(nombre_campo);
    c.clase = clase;
    c.parametro = parametro;
    c.atributos = atributos;
    c.tabla = this;
    m_campos.push_back(c);
    // The reference points into m_campos, and a later push_back that reallocates invalidates it,
    // so callers must finish with it before adding another field.
    return m_campos.back();
}

void Ctabla::agrega_indice(const char* nombre_indice, const std::string& campos, int32_t atributos)
{
    Cindice i;
    i.nombre = copia_texto(nombre_indice);
    i.campos = copia_texto(campos);
    i.atributos = atributos;
    // A definition with the same name (case ignored) is overwritten in place rather than
    // duplicated, so pon_indices can redefine an index.
    if (Cindice* previo = const_cast<Cindice*>(busca_indice_nombre(nombre_indice)))
        *previo = i;
    else
        m_indices.push_back(i);
}

// Virtual operations

int Ctabla::cierra()
{
    return libera_consultas();
}

// Every record set goes: the connection may be closing under them.
int Ctabla::libera_consultas()
{
    // Drops the cached seek sets and open queries, then clears the last-creation memo (generation
    // 0 means nothing kept), since it belongs to record sets that are gone.
    for (auto& s : m_seek)
        s.reset();
    m_consultas.clear();
    m_alta = {};
    return 0;
}

Cconsulta& Ctabla::consulta(int n)
{
    // Slots 0 and 1 use the fixed indexes, and slots 2 and above take m_extras[n-2]. The set is
    // created on first use and kept until libera_consultas. A null extra name opens it with an
    // empty index name.
    std::unique_ptr<Cconsulta>& q = m_seek[static_cast<size_t>(n)];
    if (!q) {
        const char* indice = n < 2 ? NOMBRES_SEEK[n] : m_extras[static_cast<size_t>(n - 2)];
        q = std::make_unique<Cconsulta>(m_base, nombre.c_str(), indice ? indice : "");
    }
    return *q;
}

int Ctabla::valor_descriptor(int32_t clave, Ccampo& campo, Cdato& valor)
{
    if (campo.calculado()) // a computed field has no column: the class computes it
        return valor_calculado(clave, campo.nombre, valor);
    // A failed read skips the format step and passes the read's error back.
    if (const int e = lee_valor(campo.nombre, clave, valor))
        return e;
    return m_base.formato_valor(campo, valor);
}

// The base has no computed values: the value is emptied and the read succeeds, so an unknown name
// reads as empty rather than as an error.
int Ctabla::valor_calculado(int32_t, const char*, Cdato& valor)
{
    valor.libera();
    return 0;
}

int Ctabla::graba_descriptor(int32_t ide, Ccampo& campo, Cdato& valor)
{
    // The base writer ignores the descriptor beyond its name and writes that column by ide.
    return graba_campo_ide(ide, campo.nombre, valor);
}

int Ctabla::error_campo(int32_t, const char* nombre_campo, const Cdato&)
{
    return error_mensaje("%s (%s.%s)", LEN("No encontrado campo"), nombre.c_str(),
                         nombre_campo ? nombre_campo : "");
}

namespace
{
// The shared refusal of the keyed operations the base lacks. The creators discard its answer and
// return 0, which callers read as no record.
int no_valida(const Ctabla& t)
{
    return error_mensaje("%s (%s)", LEN("Operación no válida para la tabla"), t.nombre_tabla());
}
} // namespace

int Ctabla::normaliza_codigo(std::string&, int32_t&, int32_t&, bool)
{
    return no_valida(*this);
}

int32_t Ctabla::crea_codigo(const char*, int32_t, int32_t)
{
    no_valida(*this);
    return 0;
}

int32_t Ctabla::copia_codigo(Ctabla&, int32_t, Copciones_traslado&, const char*, int32_t, int32_t)
{
    no_valida(*this);
    return 0;
}

int32_t Ctabla::duplica(int32_t, Copciones_traslado&)
{
    no_valida(*this);
    return 0;
}

int32_t Ctabla::crea_relacion(int32_t, int32_t)
{
    no_valida(*this);
    return 0;
}

int32_t Ctabla::crea_relacion3(int32_t, int32_t, const Cdato&)
{
    no_valida(*this);
    return 0;
}

int32_t Ctabla::traslada_relacion(Ctabla&, int32_t, Copciones_traslado&, int32_t, int32_t)
{
    no_valida(*this);
    return 0;
}

int32_t Ctabla::copia_ide(Ctabla&, int32_t, Copciones_traslado&, int32_t)
{
    no_valida(*this);
    return 0;
}

int32_t Ctabla::traslada_linea(Ctabla&, int32_t, Copciones_traslado&, int32_t)
{
    no_valida(*this);
    return 0;
}

int32_t Ctabla::busca_normalizado(const std::string&, int32_t, int32_t)
{
    no_valida(*this);
    // BUSQUEDA_FALLIDA rather than 0, so an unsupported lookup is never taken for missing and
    // never leads to a creation.
    return BUSQUEDA_FALLIDA;
}

// Dictionary

int Ctabla::pon_campos(const Ccampo* campos)
{
    if (!campos)
        return 0;
    // Entries are read up to the first null name. Only the descriptors are copied; their texts
    // stay the caller's.
    for (const Ccampo* c = campos; c->nombre; ++c) {
        // A field already in the dictionary is replaced whole, with this table as its owner, and
        // it gets no new index.
        if (Ccampo* previo = busca_campo(c->nombre)) {
            *previo = *c;
            previo->tabla = this;
            continue;
        }
        try {
            m_campos.push_back(*c);
        } catch (...) {
            return error_mensaje("%s", LEN("Memoria insuficiente"));
        }
        m_campos.back().tabla = this;
        // Only new stored references get an index named after the field: field "con" gets
        // "indcon". Computed references have no column to index.
        if (c->es_referencia() && !c->calculado())
            agrega_indice(formatea("ind%s", c->nombre), c->nombre, INDICE_REFERENCIA);
    }
    return 0;
}

int Ctabla::pon_indices(const Cindice* indices)
{
    if (!indices)
        return 0;
    for (const Cindice* i = indices; i->nombre; ++i)
        agrega_indice(i->nombre, i->campos ? i->campos : "", i->atributos);
    return 0;
}

Ccampo* Ctabla::busca_campo(const char* nombre_campo)
{
    if (!nombre_campo)
        return nullptr;
    for (Ccampo& c : m_campos)
        if (mismo_nombre(c.nombre, nombre_campo, 1))
            return &c;
    return nullptr;
}

const Cindice* Ctabla::busca_indice_nombre(const char* nombre_indice) const
{
    if (!nombre_indice)
        return nullptr;
    for (const Cindice& i : m_indices)
        if (mismo_nombre(i.nombre, nombre_indice, 1))
            return &i;
    return nullptr;
}

int32_t Ctabla::tamano_registro() const
{
    int32_t n = 0;
    // Computed fields are counted too, by their kind.
    for (const Ccampo& c : m_campos)
        n += bytes_de_clase(c);
    return n;
}

Ccampo* busca_campo_tabla(const char* campo, Cbasedatos& bd, const char* tabla)
{
    if (!tabla) {
        error_mensaje("%s", LEN("Tabla nula"));
        return nullptr;
    }
    char t[256];
    // The name is copied into a 256-byte buffer (longer names are cut) so the dot can be cut in
    // place. With campo empty and tabla "con.res", table "con" and field "res" are looked up.
    std::snprintf(t, sizeof t, "%s", tabla);
    if (!campo || !*campo) {
        char* punto = std::strchr(t, '.');
        if (!punto) {
            error_mensaje("%s", LEN("Campo nulo"));
            return nullptr;
        }
        *punto = 0;
        campo = punto + 1;
    }
    Ctabla* ta = bd.busca_tabla(t);
    if (!ta) {
        error_mensaje("%s (%s)", LEN("No encontrada tabla"), t);
        return nullptr;
    }
    Ccampo* c = ta->busca_campo(campo);
    if (!c)
        error_mensaje("%s (%s.%s)", LEN("No encontrado campo"), t, campo);
    return c;
}

// Reading

int Ctabla::valor_campo(const char* nombre_campo, int32_t clave, Cdato& valor)
{
    // Emptied first, so every early return leaves an empty value.
    valor.libera();
    // Key 0 reads as empty unless the table keeps table-level values, and an empty name reads as
    // nothing; both count as success.
    if ((clave == 0 && valores_tabla == 0) || !nombre_campo || !*nombre_campo)
        return 0;
    Ccampo* c = busca_campo(nombre_campo);
    // A name outside the dictionary goes to the class's computed values.
    if (!c)
        return valor_calculado(clave, nombre_campo, valor);
    if (!c->tabla)
        c->tabla = this;
    if (const int e = valor_descriptor(clave, *c, valor))
        return e;
    // The number stays the same but changes its tag: a TC_FECHA value becomes unsigned and a
    // TC_SIN_SIGNO value becomes natural.
    if (c->clase == TC_FECHA)
        valor.pon_sin_signo(valor.entero());
    else if (c->clase == TC_SIN_SIGNO)
        valor.pon_natural(valor.entero());
    return 0;
}

Cdato& Ctabla::lee_campo(int32_t clave, const char* nombre_campo)
{
    // Any failure leaves the scratch value empty. The reference is shared with lee_campo_ide_dato,
    // so the next read overwrites a value still in use.
    if (valor_campo(nombre_campo, clave, *m_valor) != 0)
        m_valor->libera();
    return *m_valor;
}

const char* Ctabla::lee_resumen(int32_t clave)
{
    const Cdato& d = lee_campo(clave, "res");
    // An empty or non-text summary gives null, not an empty string.
    return d.tipo() == DATO_TEXTO && d.longitud() > 0 ? d.texto_temporal() : nullptr;
}

const char* Ctabla::texto_clave1(int32_t clave)
{
    const Cdato& d = lee_campo(clave, m_def.clave1);
    const char* t = d.texto_temporal();
    // Never null: a missing code gives an empty temporary text.
    return t ? t : texto_temporal("");
}

int Ctabla::lee_campo_lis(int32_t clave, const char* nombre_campo, Clis& lista)
{
    Cdato d;
    return dato_a_lis(valor_campo(nombre_campo, clave, d), d, lista);
}

int Ctabla::lee_columna_ide(int32_t ide, const char* columna, Cdato& valor)
{
    Cconsulta& q = consulta(SEEK_IDE);
    // A failed seek returns its error without reading; otherwise the column comes from the current
    // row.
    if (const int e = q.busca_ide(ide))
        return e;
    return q.lee_campo(columna, valor);
}

int Ctabla::lee_valor(const char* nombre_campo, int32_t ide, Cdato& valor)
{
    valor.libera();
    // Ide 0 and an empty name read as empty with success, without touching the record set.
    if (ide == 0 || !nombre_campo || !*nombre_campo)
        return 0;
    return lee_columna_ide(ide, nombre_campo, valor);
}

Cdato& Ctabla::lee_campo_ide_dato(int32_t ide, const char* nombre_campo)
{
    if (lee_valor(nombre_campo, ide, *m_valor) != 0)
        m_valor->libera();
    return *m_valor;
}

int Ctabla::lee_campo_ide_lis(int32_t ide, const char* nombre_campo, Clis& lista)
{
    Cdato d;
    return dato_a_lis(lee_valor(nombre_campo, ide, d), d, lista);
}

int32_t Ctabla::entero_clave1(int32_t ide)
{
    // Raw read with no dictionary format; on failure the scratch value is empty before entero() is
    // taken.
    return lee_campo_ide_dato(ide, m_def.clave1).entero();
}

int32_t Ctabla::entero_clave2(int32_t ide)
{
    return lee_campo_ide_dato(ide, m_def.clave2).entero();
}

// Writing

int Ctabla::graba_campo_ide(int32_t ide, const char* nombre_campo, const Cdato& valor)
{
    Cconsulta& q = consulta(SEEK_IDE);
    const int e = q.busca_ide(ide);
    // A missing record maps to IDE_NO_ENCONTRADO, so callers tell it apart from a failed seek.
    if (e == BD_NO_ENCONTRADO)
        return IDE_NO_ENCONTRADO;
    if (e)
        return e;
    return q.graba_y_actualiza(valor, nombre_campo);
}

int Ctabla::graba_campos_ide(int32_t ide, std::span<const char* const> nombres,
                             std::span<const Cdato> valores)
{
    // Names and values pair by position, so different counts are refused before anything is
    // sought.
    if (nombres.size() != valores.size())
        return error_mensaje("%s (%s)", LEN("Operación no válida para la tabla"), nombre.c_str());
    Cconsulta& q = consulta(SEEK_IDE);
    const int e = q.busca_ide(ide);
    if (e == BD_NO_ENCONTRADO)
        return IDE_NO_ENCONTRADO;
    if (e)
        return e;
    // All columns go into the one pending row. The first failing column cancels the whole pending
    // update, so no partial record is written, and the answer is -1 rather than the column's
    // error.
    for (size_t i = 0; i < nombres.size(); ++i)
        if (q.graba_campo(valores[i], nombres[i]) != 0) {
            if (q.registros())
                q.registros()->CancelUpdate();
            return -1;
        }
    return q.actualiza();
}

int Ctabla::modifica_campo(int32_t clave, const char* nombre_campo, Cdato& valor,
                           const Cdato* previo)
{
    // Same early success as valor_campo for key 0 and empty names: nothing is written.
    if ((clave == 0 && valores_tabla == 0) || !nombre_campo || !*nombre_campo)
        return 0;
    Ccampo* c = busca_campo(nombre_campo);
    // An unknown name goes to error_campo, unlike reads, which fall back to computed values.
    if (!c)
        return error_campo(clave, nombre_campo, valor);
    if (!c->tabla)
        c->tabla = this;
    // The class's prepara_valor runs before conversion, so it still sees the caller's original
    // value.
    if (const int e = prepara_valor(clave, *c, valor))
        return e;
    // Computed fields keep the value as given. Stored fields are converted in place, so the
    // caller's Cdato changes too.
    if (!c->calculado()) {
        const uint8_t tipo = tipo_variante(c->clase);
        // The range is checked on a copy before conversion, so the test sees the full integer.
        if (tipo == DATO_BYTE && valor.tipo() != DATO_VACIO) {
            // A small integer out of range is refused, never cut to its low byte.
            Cdato n;
            n.copia(valor);
            n.convierte(DATO_ENTERO);
            const int32_t x = n.entero();
            if (x < BYTE_MINIMO || x > BYTE_MAXIMO)
                return error_mensaje("%s: %s.%s = %d", LEN("Valor fuera de rango para el campo"),
                                     nombre.c_str(), c->nombre, x);
        }
        // A failed conversion answers -1 with nothing written.
        if (tipo != DATO_VACIO && valor.convierte(tipo) != 0)
            return -1;
    }
    // The history flag is read once, so the same answer decides both whether the old value is read
    // and whether the change is recorded.
    const bool historial = m_base.historial_activo();
    Cdato anterior;
    // With a non-empty `previo` on a stored field, the current value (read through the dictionary)
    // must equal it. Otherwise the old value is read only when history is on, and anterior stays
    // empty when it is off.
    if (previo && previo->tipo() != DATO_VACIO && !c->calculado()) {
        if (const int e = valor_campo(nombre_campo, clave, anterior))
            return e;
        if (!previo->igual(anterior))
            return error_mensaje("%s", LEN("Objeto actualizado por otro usuario"));
    } else if (historial) {
        if (const int e = valor_campo(nombre_campo, clave, anterior))
            return e;
    }
    // The counter rises around the database write, so any write it triggers sees a count above
    // zero and skips the history. The counter is restored before an error returns.
    ++escrituras_anidadas;
    const int e = m_base.graba_campo(clave, *c, valor);
    --escrituras_anidadas;
    if (e)
        return e;
    if (escrituras_anidadas == 0 && historial)
        m_base.registra_cambio(*c, clave, anterior);
    return 0;
}

int Ctabla::modifica_campo_texto(int32_t clave, const char* texto, const Cdato* previo,
                                 const char* nombre_campo)
{
    Cdato v = Cdato::Cdato_texto(texto);
    return modifica_campo(clave, nombre_campo, v, previo);
}

int Ctabla::pon_resumen(int32_t clave, const char* texto)
{
    return modifica_campo_texto(clave, texto, nullptr, "res");
}

int Ctabla::pon_texto_campo1(int32_t clave, const char* texto)
{
    return modifica_campo_texto(clave, texto, nullptr, texto_campo1);
}

int64_t Ctabla::tamano_campo(int32_t ide, const char* nombre_campo)
{
    Cconsulta& q = consulta(SEEK_IDE);
    // Under a Csilencio scope, a record that cannot be sought gives 0 bytes.
    Csilencio silencio;
    if (q.busca_ide(ide) != 0)
        return 0;
    return q.tamano_columna(nombre_campo);
}

// DDL

void Ctabla::define_sql(Cdeftabla& ddl) const
{
    // The DDL definition is rebuilt from nothing as TABLA_SIMPLE: names, keys and lists are
    // cleared before the dictionary fills it.
    ddl.nombre = nombre;
    ddl.nombre_alt.clear();
    ddl.clase = TABLA_SIMPLE;
    ddl.clave_a.clear();
    ddl.clave_b.clear();
    ddl.clave_c.clear();
    ddl.clave_d.clear();
    ddl.campos.clear();
    ddl.indices.clear();
    for (const Ccampo& c : m_campos) {
        if (!c.nombre || c.calculado())
            continue;
        Cdefcampo d;
        d.nombre = c.nombre;
        // Each column takes its base kind, a length only for TC_TEXTO_N, and only the low
        // half-word of the attributes, so CAMPO_REQUERIDO and CAMPO_CODIGO stay out of the DDL.
        d.clase = static_cast<int16_t>(tipo_base(c.clase));
        d.tamano = static_cast<int16_t>(c.clase == TC_TEXTO_N ? c.parametro : 0);
        d.banderas = static_cast<int16_t>(c.atributos & 0xFFFF);
        ddl.campos.push_back(std::move(d));
    }
    for (const Cindice& i : m_indices) {
        // An index without fields, or on "ide" alone (the primary key), is skipped.
        if (!i.campos || compara_texto(i.campos, "ide", 1) == 0)
            continue;
        ddl.indices.push_back({i.nombre, i.campos, static_cast<int16_t>(i.atributos)});
    }
}

int Ctabla::crea_tabla()
{
    Cdeftabla ddl(nullptr, nombre.c_str());
    define_sql(ddl);
    Clis texto(1);
    // CREATE TABLE runs first, then each index statement in order. The first failure stops the run
    // and returns its error, so later indexes are not created.
    if (const int e = texto_create_table(texto, ddl, m_base.dialecto()))
        return e;
    if (const int e = ejecuta_sql(texto.texto(), m_base))
        return e;
    Clistex indices;
    if (const int e = textos_indices(indices, ddl, m_base.dialecto()))
        return e;
    for (int i = 0; i < indices.numero(); ++i)
        if (const int e = ejecuta_sql(indices.texto(i), m_base))
            return e;
    return 0;
}

int Ctabla::chequea()
{
    // A non-zero answer of aviso_texto stops the check with 1 before anything is closed.
    if (aviso_texto("%s (%s)", LEN("Chequeando tabla"), nombre.c_str()) != 0)
        return 1;
    Cdeftabla ddl(nullptr, nombre.c_str());
    define_sql(ddl);
    // The record sets are released before the database checks and repairs the table.
    cierra();
    return m_base.chequea_tabla_sql(ddl);
}

// Database operations of one record

int32_t crea_registro_bd(Ctabla& tabla, const Cdato& clave1, int32_t clave2, int32_t clave3)
{
    // Goes through the database, which may refuse the record; the table's own crea_registro is
    // reached from there.
    return tabla.base().crea_registro(tabla, clave1, clave2, clave3);
}

int elimina_registro_bd(Ctabla& tabla, int32_t ide)
{
    return tabla.base().elimina_registro(tabla, ide);
}
