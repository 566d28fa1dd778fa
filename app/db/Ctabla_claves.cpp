// Ctabla: record creation, ides, lookups by key and the index record sets on demand.
#include <string>
#include <utility>

#include "app/db/Cbasedatos.h"
#include "app/db/Cconsulta.h"
#include "app/db/Ctabla.h"
#include "framework/core/Cdato.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "platform/ado/Recordset.h"

namespace
{
// Creates records with the next ide after the last one, finds records by code, relation or
// single-field index, and opens index record sets when first asked for. Creation and ide lookups
// share the record set on the ide index (SEEK_IDE_C). m_alta caches the last created ide, its
// group and its order position, and each cached value counts only while the base's write
// generation is unchanged, so back-to-back creations skip seeking the last ide. Every lookup ends
// in aplica_modo, where a negative mode deletes a found record and a positive mode creates one on
// a miss. Cvalores_alta objects stack on the table: each constructor pushes itself onto
// m_valores_alta, each destructor pops, and crea_registro writes the top frame's fields once when
// its keys match.
constexpr int SEEK_IDE_C = 1;
constexpr int SEEK_TERCERO = 2; // the first extra record set of a class
} // namespace

// Record creation

int32_t Ctabla::crea_registro(const Cdato& clave1, int32_t clave2, int32_t clave3)
{
    int32_t posicion = 0;
    bool posicion_fiable = false;
    // Only relation and line tables with an order field get a position; for all others posicion
    // stays 0.
    const bool ordena = (m_tipo == TABLA_RELACION || m_tipo == TABLA_LINEAS) && m_def.campo_orden;
    if (ordena) {
        const int32_t grupo = clave1.entero();
        if (alta_vigente(m_alta.generacion_posicion) && m_alta.grupo == grupo) {
            // Example: if the last creation put group 7 at position 30 and the generation is
            // unchanged, the new record gets 30 + PASO_POSICION without reading the table.
            posicion = m_alta.posicion + PASO_POSICION;
            posicion_fiable = true;
        } else {
            posicion = lee_posicion_final(grupo, posicion_fiable);
        }
        // A negative position means reading the group's end failed, so nothing is created.
        if (posicion < 0)
            return 0;
        // The record goes into the group of its first key: only then is the next end known.
        if (m_def.campo_grupo &&
            (!m_def.clave1 || compara_texto(m_def.campo_grupo, m_def.clave1, 1) != 0))
            posicion_fiable = false;
    }
    // May return the cached ide rather than seeking; -1 aborts before any record is added.
    const int32_t ultimo = ultimo_ide();
    if (ultimo < 0)
        return 0;
    const int32_t ide = ultimo + 1;
    Cconsulta& q = consulta(SEEK_IDE_C);
    if (q.prepara_indice() != 0 || q.agrega() != 0)
        return 0;
    // A null field name counts as a successful write, so fields a table lacks are skipped.
    const auto graba = [&q](const char* campo, const Cdato& v) {
        return campo ? q.graba_campo(v, campo) : 0;
    };
    // Each later write runs only while e is 0, so the first failure skips the rest and reaches the
    // cancel below.
    int e = graba("ide", Cdato::Cdato_entero(ide));
    switch (m_tipo) {
    case TABLA_CODIGO:
        e = e ? e : graba(m_def.clave1, clave1);
        break;
    case TABLA_TIPO_CODIGO:
        e = e ? e : graba(m_def.clave2, Cdato::Cdato_entero(clave2));
        e = e ? e : graba(m_def.clave1, clave1);
        break;
    case TABLA_TIPO_CLASE:
        e = e ? e : graba(m_def.campo_clase, Cdato::Cdato_entero(clave3));
        e = e ? e : graba(m_def.clave2, Cdato::Cdato_entero(clave2));
        e = e ? e : graba(m_def.clave1, clave1);
        break;
    case TABLA_RELACION:
        e = e ? e : graba(m_def.clave2, Cdato::Cdato_entero(clave2));
        e = e ? e : graba(m_def.clave1, Cdato::Cdato_entero(clave1.entero()));
        if (m_def.campo_orden)
            e = e ? e : graba(m_def.campo_orden, Cdato::Cdato_entero(posicion));
        break;
    case TABLA_LINEAS:
        e = e ? e : graba(m_def.clave1, Cdato::Cdato_entero(clave1.entero()));
        if (m_def.campo_orden)
            e = e ? e : graba(m_def.campo_orden, Cdato::Cdato_entero(posicion));
        break;
    default:
        break;
    }
    Cvalores_alta* extra = m_valores_alta;
    // Extra values apply only if not yet taken, clave2 matches, and either the code text equals
    // clave1's text or the integer key equals clave1.
    const bool con_extra =
        extra && !extra->m_tomado && extra->m_clave2 == clave2 &&
        (extra->m_por_codigo ? clave1.texto() && extra->m_codigo == clave1.texto()
                             : extra->m_clave1 == clave1.entero());
    for (size_t i = 0; con_extra && i < extra->m_campos.size() && e == 0; ++i)
        e = graba(extra->m_campos[i], extra->m_valores[i]);
    // Cancels the pending addition so the record set is not left holding a half-filled new record.
    if (e != 0) {
        if (q.registros())
            q.registros()->CancelUpdate();
        return 0;
    }
    if (q.actualiza() != 0)
        return 0;
    // Marked taken only after the update succeeds, so a failed creation leaves the values for
    // another attempt.
    if (con_extra)
        extra->m_tomado = true;
    const uint64_t g = m_base.generacion_escritura();
    m_alta.generacion = g;
    m_alta.ide = ide;
    // A position that is not reliable is cached with generation 0, which forces the next creation
    // to read the group's end.
    m_alta.generacion_posicion = ordena && posicion_fiable ? g : 0;
    m_alta.grupo = clave1.entero();
    m_alta.posicion = posicion;
    return ide;
}

int32_t Ctabla::crea_ide(int32_t ide)
{
    // An ide of 0 goes through crea_registro_bd with an empty datum instead of writing a chosen
    // ide.
    if (ide == 0)
        return crea_registro_bd(*this, Cdato());
    Cconsulta& q = consulta(SEEK_IDE_C);
    if (q.prepara_indice() != 0 || q.agrega() != 0)
        return 0;
    if (q.graba_campo(Cdato::Cdato_entero(ide), "ide") != 0) {
        if (q.registros())
            q.registros()->CancelUpdate();
        return 0;
    }
    // Returns the requested ide on success and 0 on any failure.
    return q.actualiza() == 0 ? ide : 0;
}

void Ctabla::sigue_alta(int32_t ide)
{
    const uint64_t g = m_base.generacion_escritura();
    // Moves the cached generation forward only for the ide just created, so the cache survives
    // later writes to that record.
    if (ide > 0 && m_alta.ide == ide && m_alta.generacion != 0 && g != 0)
        m_alta.generacion = g;
}

bool Ctabla::alta_vigente(uint64_t generacion) const
{
    // Generation 0 never counts as current, which is how an empty cache is marked.
    return generacion != 0 && generacion == m_base.generacion_escritura();
}

int32_t Ctabla::ultimo_ide()
{
    if (alta_vigente(m_alta.generacion))
        return m_alta.ide;
    Cconsulta& q = consulta(SEEK_IDE_C);
    if (q.prepara_indice() != 0 || q.ultimo() != 0)
        return -1;
    // An empty table gives a last ide of 0, so the first record gets ide 1.
    if (q.fin())
        return 0;
    return q.ide().entero();
}

int Ctabla::agrega_ide()
{
    const int32_t ultimo = ultimo_ide();
    if (ultimo < 0)
        return -1;
    Cconsulta& q = consulta(SEEK_IDE_C);
    if (const int e = q.agrega())
        return e;
    if (q.graba_campo(Cdato::Cdato_entero(ultimo + 1), "ide") != 0) {
        if (q.registros())
            q.registros()->CancelUpdate();
        return -1;
    }
    return 0;
}

int32_t Ctabla::ide_actual()
{
    return consulta(SEEK_IDE_C).ide().entero();
}

// Lookups

template <class Crea> int32_t Ctabla::aplica_modo(int32_t hallado, int modo, Crea crea)
{
    // hallado is negative on failure, positive when found, zero on a miss; with modo -1 and 12
    // found, 12 is deleted and returned only if elimina returns 0.
    if (hallado < 0)
        return BUSQUEDA_FALLIDA;
    if (hallado > 0) {
        if (modo < 0)
            return elimina(hallado, ELIMINA_SIN_REFERENCIAS) == 0 ? hallado : 0;
        return hallado;
    }
    return modo > 0 ? crea() : 0;
}

int32_t Ctabla::valida_ide(int32_t ide, int modo)
{
    if (ide == 0)
        return 0;
    const int existe = consulta(SEEK_IDE_C).existe_ide(ide);
    // A negative existe_ide result is a failure and a nonzero one means the ide exists.
    return aplica_modo(existe < 0 ? BUSQUEDA_FALLIDA
                       : existe   ? ide
                                  : 0,
                       modo, [&] { return crea_ide(ide); });
}

int32_t Ctabla::busca_codigo(const char* codigo, int modo)
{
    if (!codigo)
        return 0;
    std::string c = codigo;
    int32_t tipo = 0, clase = 0;
    // Wildcards are off during normalization and set to 1 afterwards, whether or not normalization
    // failed.
    comodines_activos = 0;
    const int e = normaliza_codigo(c, tipo, clase, false);
    comodines_activos = 1;
    if (e)
        return 0;
    // A miss records nothing; a failed seek keeps its own report.
    const int32_t hallado = busca_normalizado(c, tipo, clase);
    return aplica_modo(hallado, modo, [&] { return crea_codigo(c.c_str(), tipo, clase); });
}

int32_t Ctabla::busca_codigo_exacto(const char* codigo, int modo)
{
    if (!codigo)
        return 0;
    // A miss records nothing; a failed seek keeps its own report.
    const int32_t hallado = busca_normalizado(codigo, 0, 0);
    return aplica_modo(hallado, modo, [&] { return crea_codigo(codigo, 0, 0); });
}

int32_t Ctabla::busca_clave2(int32_t tipo, const char* codigo, int modo)
{
    if (!codigo)
        return 0;
    std::string c = codigo;
    int32_t clase = 0;
    if (normaliza_codigo(c, tipo, clase, true) != 0)
        return 0;
    // A miss records nothing; a failed seek keeps its own report.
    const int32_t hallado = busca_normalizado(c, tipo, clase);
    return aplica_modo(hallado, modo, [&] { return crea_codigo(c.c_str(), tipo, clase); });
}

int32_t Ctabla::busca_clave3(int32_t tipo, const char* codigo, int32_t clase, int modo)
{
    if (!codigo)
        return 0;
    // CREA_SIEMPRE creates without seeking first.
    if (modo == CREA_SIEMPRE)
        return crea_codigo(codigo, tipo, clase);
    std::string c = codigo;
    if (normaliza_codigo(c, tipo, clase, false) != 0)
        return 0;
    // A miss records nothing; a failed seek keeps its own report.
    const int32_t hallado = busca_normalizado(c, tipo, clase);
    return aplica_modo(hallado, modo, [&] { return crea_codigo(c.c_str(), tipo, clase); });
}

int32_t Ctabla::busca_relacion(int32_t primero, int32_t segundo, int modo)
{
    int32_t hallado = 0;
    // With both keys 0 there is no seek and the result is a miss, so a positive mode creates.
    if (primero != 0 || segundo != 0) {
        Cconsulta& q = consulta(SEEK_TERCERO);
        const int e = q.existe_par(primero, segundo);
        hallado = e < 0 ? BUSQUEDA_FALLIDA : e ? q.ide().entero() : 0;
    }
    return aplica_modo(hallado, modo, [&] { return crea_relacion(primero, segundo); });
}

int32_t Ctabla::busca_relacion3(int32_t primero, int32_t segundo, const Cdato& tercero, int modo)
{
    if (modo == CREA_SIEMPRE)
        return crea_relacion3(primero, segundo, tercero);
    Cconsulta& q = consulta(SEEK_TERCERO);
    int32_t hallado = BUSQUEDA_FALLIDA;
    const ado::Valor clave[] = {ado::Valor(primero), ado::Valor(segundo), valor_de_dato(tercero)};
    // If preparing or seeking fails, hallado stays a failure; landing at the end means a miss.
    if (q.prepara_indice() == 0 && q.busca_clave(clave, ado::SeekOption::SeekFirstEQ) == 0)
        hallado = q.fin() ? 0 : q.ide().entero();
    return aplica_modo(hallado, modo, [&] { return crea_relacion3(primero, segundo, tercero); });
}

// Index record sets on demand

Cconsulta* Ctabla::busca_indice(const char* campo)
{
    if (m_indices.empty()) {
        error_mensaje("%s (%s)", LEN("No existen índices para la tabla"), nombre.c_str());
        return nullptr;
    }
    const Cindice* indice = nullptr;
    for (const Cindice& i : m_indices)
        if (campo && i.campos && compara_texto(i.campos, campo, 0) == 0) {
            indice = &i;
            break;
        }
    if (!indice) {
        error_mensaje("%s (%s)", LEN("No existe índice para el campo"), campo ? campo : "");
        return nullptr;
    }
    // An open record set for the index is reused, so each index gets at most one.
    for (const auto& q : m_consultas)
        if (q->indice() == indice->nombre)
            return q.get();
    try {
        m_consultas.push_back(std::make_unique<Cconsulta>(m_base, nombre.c_str(), indice->nombre));
    } catch (...) {
        error_mensaje("%s", LEN("Memoria insuficiente"));
        return nullptr;
    }
    return m_consultas.back().get();
}

int32_t Ctabla::cuenta_iguales(const char* campo, int32_t valor, int32_t maximo)
{
    Cconsulta* q = busca_indice(campo);
    if (!q)
        return -1;
    return q->cuenta_clave(campo, valor, maximo);
}

int32_t Ctabla::ide_por_indice(const char* campo, int32_t valor)
{
    Cconsulta* q = busca_indice(campo);
    if (!q)
        return -1;
    const ado::Valor clave[] = {ado::Valor(valor)};
    if (q->prepara_indice() != 0 || q->busca_clave(clave, ado::SeekOption::SeekFirstEQ) != 0)
        return -1;
    // Returns 0 when no record matches and -1 when the index is missing or the seek fails.
    return q->fin() ? 0 : q->ide().entero();
}

int Ctabla::existe_clave1(int32_t valor)
{
    // A maximum of 1 stops counting at the first match; the count is folded into -1, 0 or 1.
    const int32_t n = cuenta_iguales(m_def.clave1, valor, 1);
    return n < 0 ? -1 : n > 0 ? 1 : 0;
}

// Values taken by the next creation

Cvalores_alta::Cvalores_alta(Ctabla& tabla, int32_t clave1, int32_t clave2)
    : m_tabla(tabla), m_previo(tabla.m_valores_alta), m_clave1(clave1), m_clave2(clave2)
{
    // The previous frame is kept in m_previo so the destructor can restore it.
    m_tabla.m_valores_alta = this;
}

Cvalores_alta::Cvalores_alta(Ctabla& tabla, std::string codigo, int32_t clave2)
    : m_tabla(tabla), m_previo(tabla.m_valores_alta), m_clave1(0), m_clave2(clave2),
      m_codigo(std::move(codigo)), m_por_codigo(true)
{
    m_tabla.m_valores_alta = this;
}

Cvalores_alta::~Cvalores_alta()
{
    // Restores the previous frame, so nested frames must end in reverse order of creation.
    m_tabla.m_valores_alta = m_previo;
}

void Cvalores_alta::agrega(const char* campo, const Cdato& valor)
{
    // Fields and values are parallel vectors read by index in crea_registro; the copy's result is
    // discarded.
    m_campos.push_back(campo);
    m_valores.emplace_back();
    (void)m_valores.back().copia(valor);
}
