/*
 * Reads and writes a decomposition line's values phase by phase. Phase 0 is the line's own `rcc`
 * row; phases 1..N are `fasrcc` rows found by line and phase through busca_relacion.
 * copia_fase_linea moves the five values of CAMPOS_FASE_LINEA from the current phase of one
 * document to the current phase of another. copia_fases_relacion repeats that copy over every
 * phase under a Cfase_temporal, which puts the original phase back on any return. rcc_con_fases
 * and alterna_terminada read the budget's current phase to decide what they test or toggle.
 */
#include "app/budget/fases_relacion.h"

#include <cmath>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "platform/ado/Valor.h"

namespace
{

// The values of a line that follow the phase.
constexpr const char* CAMPOS_FASE_LINEA[] = {"pre", "amb", "can", "fac", "med"};

// A document that is not a budget reads as phase 0, so copies from it use its `rcc` row.
int32_t fase_de(Cdocumento& doc)
{
    auto* p = dynamic_cast<Cpresupuesto*>(&doc);
    return p ? p->fase_actual() : 0;
}

// Copies the phase values of a line from the source's current phase into the
// destination's current phase.
int copia_fase_linea(Cpresupuesto& doc, int32_t linea, Cdocumento& origen, int32_t linea_origen)
{
    // Source and destination each pick `fasrcc` when in a phase and `rcc` in phase 0, so copies
    // work between a phased and an unphased document.
    const int32_t fo = fase_de(origen);
    Ctabla* to = origen.tabla(fo ? "fasrcc" : "rcc");
    const int32_t fd = doc.fase_actual();
    Ctabla* td = doc.tabla(fd ? "fasrcc" : "rcc");
    if (!to || !td)
        return error_mensaje("%s (%s)", LEN("No encontrada tabla"), "fasrcc");
    int32_t io = linea_origen;
    if (fo) {
        // In the source the line is the relation's first key and the phase its second. A negative
        // result is a failed lookup. A 0 is a missing row, recorded here but returned as 1 so the
        // caller can tell it from a failure.
        io = to->busca_relacion(linea_origen, fo, BUSCA);
        if (io < 0)
            return -1;
        if (io == 0) {
            error_mensaje("%s (%d: %d)", LEN("Faltan relaciones en la fase"), fo, linea_origen);
            return 1;
        }
    }
    // The destination row is created when missing; a 0 from fila_fase means that creation failed.
    const int32_t id = fd ? fila_fase(doc, linea, fd, true) : linea;
    if (id == 0)
        return -1;
    // Fields are read and written one at a time, so a failure part way leaves the earlier fields
    // already written.
    for (const char* c : CAMPOS_FASE_LINEA) {
        Cdato v;
        if (const int e = to->lee_valor(c, io, v))
            return e;
        if (const int e = td->graba_campo_ide(id, c, v))
            return e;
    }
    return 0;
}

} // namespace

int32_t fila_fase(Cpresupuesto& doc, int32_t linea, int32_t fase, bool crea)
{
    if (linea == 0 || fase <= 0)
        return 0;
    Ctabla* t = doc.tabla("fasrcc");
    if (!t) {
        error_mensaje("%s (%s)", LEN("No encontrada tabla"), "fasrcc");
        return 0;
    }
    const int32_t r = t->busca_relacion(linea, fase, crea ? BUSCA_CREA : BUSCA);
    // Both a negative lookup status and a missing row come back as 0.
    return r > 0 ? r : 0;
}

int32_t fila_fase_relacion(Cpresupuesto& doc, int32_t linea)
{
    return fila_fase(doc, linea, doc.fase_actual(), true);
}

int copia_fases_relacion(Cpresupuesto& doc, int32_t linea, Cdocumento& origen, int32_t linea_origen,
                         bool todas_las_fases)
{
    if (!todas_las_fases)
        return copia_fase_linea(doc, linea, origen, linea_origen);
    Cfase_temporal guarda(doc, doc.fase_actual());
    // The loop runs from 0 to num_fases inclusive: with 3 phases it writes the budget row and
    // phases 1, 2 and 3, four copies in all.
    for (int32_t f = 0; f <= doc.num_fases(); ++f) {
        doc.pon_fase_actual(f);
        if (const int e = copia_fase_linea(doc, linea, origen, linea_origen))
            return e;
    }
    return 0;
}

int32_t rcc_con_fases(Cpresupuesto& doc, int32_t linea)
{
    if (linea == 0 || doc.num_fases() == 0)
        return 0;
    const int32_t f = doc.fase_actual();
    if (f > 0) {
        // A quantity under 0.00001 in magnitude counts as none: 0.000004 falls through to the
        // query over the other phases.
        if (const int32_t fila = fila_fase(doc, linea, f, false)) {
            const double can = doc.tabla("fasrcc")->lee_campo_ide_dato(fila, "can").real();
            if (std::fabs(can) >= 0.00001)
                return 1;
        }
        const ado::Valor p[] = {ado::Valor(static_cast<int>(linea)),
                                ado::Valor(static_cast<int>(f))};
        // Any positive ide from the query means another phase holds a quantity for this line.
        return entero_sql(doc, "select top 1 ide from fasrcc where rcc=? and can<>0 and fas<>?", p);
    }
    const ado::Valor p[] = {ado::Valor(static_cast<int>(linea))};
    return entero_sql(doc, "select top 1 ide from fasrcc where rcc=? and can<>0", p);
}

int alterna_terminada(Cpresupuesto& doc, int32_t linea)
{
    const int32_t f = doc.fase_actual();
    Ctabla* rcc = doc.tabla("rcc");
    if (f == 0 || linea == 0 || !rcc)
        return 0;
    const int32_t ter = rcc->lee_campo_ide_dato(linea, "ter").entero();
    // Toggle example in phase 2: a line with ter 2 gets 0, and one with ter 0 or 3 gets 2.
    Cdato v = Cdato::Cdato_entero(ter == f ? 0 : f);
    return rcc->modifica_campo(linea, "ter", v, nullptr);
}

Cfase_temporal::Cfase_temporal(Cpresupuesto& doc, int32_t fase)
    : m_doc(doc), m_antes(doc.fase_actual())
{
    // With a negative phase nothing changes now, and the destructor restores m_antes, which is
    // still the current phase.
    if (fase >= 0)
        m_doc.pon_fase_actual(fase);
}

Cfase_temporal::~Cfase_temporal()
{
    m_doc.pon_fase_actual(m_antes);
}
