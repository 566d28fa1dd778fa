/*
 * Re-reads every stored measurement text of the budget concepts (table rcc) and of their per-phase
 * copies (table fasrcc). Each one is recalculated through gesmed, and the stored quantity "can" is
 * rewritten where it differs; "med" is cleared when the text has no lines. chequea_mediciones
 * drives the pass and sets the current phase before each item, because gesmed reads and calculates
 * in the current phase. Cfase_chequeo puts the phase back on every return. Problems, and with
 * `informe` also corrections, go to imprime_salida through anota_medicion.
 */
#include "app/works/chequeo_med.h"

#include <cmath>
#include <string>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "app/works/gesmed.h"
#include "app/works/intern/medtexto.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"

namespace
{

// Tolerance under which a stored quantity counts as equal to the recalculated total; a difference
// of 0.000005 is left alone.
constexpr double CERO_CHEQUEO = 0.00001;

// Gives the phase that was current back on every way out.
class Cfase_chequeo
{
public:
    // Captures the phase at construction, so the phase restored is the one current before
    // chequea_mediciones switches to phase 0.
    explicit Cfase_chequeo(Cpresupuesto& doc) : m_doc(doc), m_antes(doc.fase_actual()) {}
    ~Cfase_chequeo() { m_doc.pon_fase_actual(m_antes); }
    Cfase_chequeo(const Cfase_chequeo&) = delete;
    Cfase_chequeo& operator=(const Cfase_chequeo&) = delete;

private:
    Cpresupuesto& m_doc;
    int32_t m_antes;
};

// Puts "Fase n" in the message only above phase 0; in phase 0 the name part is empty and the line
// carries just the relation's label and the text.
void anota_medicion(Cpresupuesto& doc, int32_t fase, int32_t relacion, const std::string& m)
{
    const std::string nombre =
        fase > 0 ? std::string(LEN("Fase")) + " " + std::to_string(fase) : std::string();
    imprime_salida("%s %s :%s : %s\r\n", LEN("Medición"), nombre.c_str(),
                   medicion::rotulo_relacion(doc, relacion).c_str(), m.c_str());
}

// One measurement in the current phase; `tabla` and `fila` hold its stored fields.
void chequea_una(Cpresupuesto& doc, bool informe, int32_t relacion, const char* tabla, int32_t fila)
{
    const int32_t fase = doc.fase_actual();
    gesmed med(&doc, -1);
    if (med.lee(relacion) != 0) {
        anota_medicion(doc, fase, relacion, ultimo_error);
        return;
    }
    // A measurement counts as having lines when any line is not empty; one whose lines are all
    // empty has its "med" field cleared below, reported as "Sin líneas" only with `informe`.
    bool con_lineas = false;
    for (const gesmed::Clinmed& l : med.lineas)
        con_lineas = con_lineas || !l.vacia();
    Ctabla* t = doc.tabla(tabla);
    if (!t) {
        anota_medicion(doc, fase, relacion, tabla);
        return;
    }
    if (!con_lineas) {
        if (t->graba_campo_ide(fila, "med", Cdato()) != 0)
            anota_medicion(doc, fase, relacion, ultimo_error);
        else if (informe)
            anota_medicion(doc, fase, relacion, LEN("Sin líneas"));
        return;
    }
    if (med.calcula(0, true) != 0) {
        anota_medicion(doc, fase, relacion, ultimo_error);
        return;
    }
    // Rewrites "can" only when it is off from med.total by at least CERO_CHEQUEO: stored 12.5
    // against 12.6 is printed as "12.5 > 12.6" with `informe` and then written, whatever `informe`
    // is.
    const double guardada = t->lee_campo(fila, "can").real();
    if (std::fabs(guardada - med.total) < CERO_CHEQUEO)
        return;
    if (informe)
        anota_medicion(doc, fase, relacion,
                       medicion::real_g15(guardada) + " > " + medicion::real_g15(med.total));
    Cdato d;
    d.pon_real(med.total, -1);
    if (t->graba_campo_ide(fila, "can", d) != 0)
        anota_medicion(doc, fase, relacion, ultimo_error);
}

} // namespace

int chequea_mediciones(Cpresupuesto& doc, bool informe)
{
    Cproceso_persona proceso(LEN("Chequeando mediciones"));
    (void)persona().titulo(LEN("Chequeando mediciones"));
    Cfase_chequeo guarda(doc);
    doc.pon_fase_actual(0);

    // Phase 0 measurements: the relation id and the row written are the same rcc id.
    Clis ides(4);
    if (const int e = consulta_enteros("select ide from rcc where med is not null", doc, ides))
        return e;
    const int n = ides.numero();
    for (int i = 0; i < n; ++i) {
        // A true from aviso_avance ends the pass with 0; rows already corrected stay as written.
        if (aviso_avance(i, n, "%d / %d", i + 1, n))
            return 0;
        const int32_t r = *ides.elemento<int32_t>(i);
        chequea_una(doc, informe, r, "rcc", r);
    }

    // The (rcc, fas) pairs and the fasrcc ids come from two queries with the same filter and
    // order, so position i of both lists describes the same row; only the shorter length is
    // walked.
    Clis filas(sizeof(Cpar_ides));
    if (const int e = consulta_pares(
            "select rcc, fas from fasrcc where med is not null order by fas, rcc, ide", doc, filas))
        return e;
    Clis ides_fase(4);
    if (const int e = consulta_enteros(
            "select ide from fasrcc where med is not null order by fas, rcc, ide", doc, ides_fase))
        return e;
    const int m = std::min(filas.numero(), ides_fase.numero());
    for (int i = 0; i < m; ++i) {
        if (aviso_avance(i, m, "%d / %d", i + 1, m))
            return 0;
        const Cpar_ides& p = *filas.elemento<Cpar_ides>(i);
        // Each fasrcc row is checked in its own phase, with the rcc id as the relation and the
        // fasrcc id as the row written.
        doc.pon_fase_actual(p.segundo);
        chequea_una(doc, informe, p.primero, "fasrcc", *ides_fase.elemento<int32_t>(i));
    }
    return 0;
}

int recalcula_mediciones(Cpresupuesto& doc)
{
    // With `informe` false, corrections and cleared texts are not reported; read, calculation and
    // write errors still are.
    return chequea_mediciones(doc, false);
}
