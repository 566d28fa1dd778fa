/*
 * Builds the budget project on top of the generic project document. A factory maps each stored
 * table name to the budget's own table class, and the constructor and abre bind the header,
 * concept and scope tables to typed pointers and reload the type registry and the phase state.
 * formato_valor converts prices and amounts into the display currency before the generic
 * formatting runs. cambia_moneda_base rewrites every stored price and amount and the header's
 * currency settings in one transaction, restoring the settings copy and the concept cache when it
 * fails. cierra recalculates before the plain close.
 */
#include "app/budget/Cpresupuesto.h"

#include <cmath>
#include <cstring>
#include <string>

#include "app/budget/Ccontab.h"
#include "app/budget/Ctabdoc.h"
#include "app/budget/Ctabrccpre.h"
#include "app/budget/ambitos.h"
#include "app/budget/conpar.h"
#include "app/budget/graficos.h"
#include "app/budget/monedas.h"
#include "app/budget/tabmon.h"
#include "app/budget/tareas.h"
#include "app/budget/valores.h"
#include "app/db/Ctransaccion.h"
#include "app/budget/Ctabconpre.h"
#include "app/budget/recalculo.h"
#include "app/budget/rotulos.h"
#include "app/budget/textos.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/redondeo.h"
#include "framework/sys/csv.h"

// Names are compared exactly and case-sensitively, and any name not listed yields nullptr. The
// last three classes also receive the schema's concept type.
std::unique_ptr<Ctabla> fabrica_presupuesto(Cbasedatos& bd, const Ctabla_esq& esquema,
                                            const Cdeftab& def)
{
    if (std::strcmp(esquema.nombre(), "cab") == 0)
        return std::make_unique<Ctabcab>(bd, def);
    if (std::strcmp(esquema.nombre(), "con") == 0)
        return std::make_unique<Ctabconpre>(bd, def);
    if (std::strcmp(esquema.nombre(), "amb") == 0)
        return std::make_unique<Ctabamb>(bd, def);
    if (std::strcmp(esquema.nombre(), "valtip") == 0)
        return std::make_unique<Ctabvaltip>(bd, def);
    if (std::strcmp(esquema.nombre(), "val") == 0)
        return std::make_unique<Ctabval>(bd, def);
    if (std::strcmp(esquema.nombre(), "rcc") == 0)
        return std::make_unique<Ctabrccpre>(bd, def);
    if (std::strcmp(esquema.nombre(), "tex") == 0)
        return std::make_unique<Ctabtex>(bd, def);
    if (std::strcmp(esquema.nombre(), "rot") == 0)
        return std::make_unique<Ctabrot>(bd, def);
    if (std::strcmp(esquema.nombre(), "gra") == 0)
        return std::make_unique<Ctabgra>(bd, def);
    if (std::strcmp(esquema.nombre(), "rcg") == 0)
        return std::make_unique<Ctabrcg>(bd, def);
    if (std::strcmp(esquema.nombre(), "conpar") == 0)
        return std::make_unique<Ctabpar>(bd, def);
    if (std::strcmp(esquema.nombre(), "tar") == 0)
        return std::make_unique<Ctabtar>(bd, def);
    if (std::strcmp(esquema.nombre(), "doclin") == 0)
        return std::make_unique<Ctabdoclin>(bd, def);
    if (std::strcmp(esquema.nombre(), "doc") == 0)
        return std::make_unique<Ctabdoc>(bd, def, esquema.tipo_concepto);
    if (std::strcmp(esquema.nombre(), "cnt") == 0)
        return std::make_unique<Ctabcnt>(bd, def, esquema.tipo_concepto);
    if (std::strcmp(esquema.nombre(), "cec") == 0)
        return std::make_unique<Ctabcec>(bd, def, esquema.tipo_concepto);
    return nullptr;
}

// The static_casts rely on the factory having built Ctabcab, Ctabconpre (a Ccontab) and Ctabamb
// for "cab", "con" and "amb" while the Cproyecto base was constructed.
Cpresupuesto::Cpresupuesto()
    : Cproyecto(fabrica_presupuesto), m_cab(static_cast<Ctabcab*>(tabla("cab"))),
      m_con(static_cast<Ccontab*>(tabla("con"))), m_amb(static_cast<Ctabamb*>(tabla("amb"))),
      m_tipos(this), m_numeracion(std::make_unique<Cnumeracion>(*this))
{
    m_tipos.carga();
}

int Cpresupuesto::abre(const char* ruta, int edicion, int exclusivo)
{
    // On failure it returns before the registry and cached state are touched, so they keep their
    // previous values.
    if (const int e = Cproyecto::abre(ruta, edicion, exclusivo))
        return e;
    m_tipos.carga();
    carga_fases();
    // Totals, trends, numbering and holidays belong to the database open before, so they are
    // emptied here.
    m_totales.vacia();
    m_tendencias.clear();
    m_numeracion->vacia();
    m_festivos = {};
    return 0;
}

void Cpresupuesto::carga_fases()
{
    // A negative count (a failed query) is treated as no phases.
    m_num_fases = entero_sql(*this, "select count(*) from fas");
    if (m_num_fases < 0)
        m_num_fases = 0;
    m_fase = entero_cabecera("fasact");
    // A stored active phase outside 0..phases falls back to 0; for example, fasact 5 with 3 phases
    // gives 0.
    if (m_fase < 0 || m_fase > m_num_fases)
        m_fase = 0;
    m_fase_bloqueada = entero_cabecera("fasblo");
    // The project lock goes to the header table's own field, while "bloqueo" goes to the
    // document's field.
    m_cab->bloqueo = entero_cabecera("fasbloP");
    bloqueo = entero_cabecera("bloqueo");
}

int Cpresupuesto::formato_valor(const Ccampo& campo, Cdato& valor)
{
    // Only price and amount fields are converted, each with its own currency kind. Every field
    // then still passes through the base hook.
    if (campo.clase == TC_PRECIO)
        dato_moneda_visible(*this, valor, MONEDA_PRECIO);
    else if (campo.clase == TC_IMPORTE)
        dato_moneda_visible(*this, valor, MONEDA_IMPORTE);
    return Cproyecto::formato_valor(campo, valor);
}

namespace
{

// Every stored price and amount of the project multiplied by `factor` and rounded. The
// values are read raw, never through the display currency. 0 or the first error.
int convierte_valores_pre(Cpresupuesto& doc, double factor, int32_t decimales)
{
    // Walks every column of every table and keeps the stored price and amount columns. Both kinds
    // are rounded to the decimals passed in.
    for (Ctabla* t : doc.tablas()) {
        for (const Ccampo& c : t->diccionario()) {
            if (!c.nombre || c.calculado() || (c.clase != TC_PRECIO && c.clase != TC_IMPORTE))
                continue;
            (void)aviso_texto("%s.%s", t->nombre_tabla(), c.nombre);
            // Only rows with a nonzero value are collected, because a zero stays zero after the
            // multiplication.
            Clis ides(4);
            if (const int e = consulta_enterosf(ides, doc, "select ide from %s where %s<>0",
                                                t->nombre_tabla(), c.nombre))
                return e;
            for (int i = 0; i < ides.numero(); ++i) {
                const int32_t ide = *ides.elemento<int32_t>(i);
                Cdato v;
                if (const int e = t->lee_valor(c.nombre, ide, v))
                    return e;
                // For example, factor 1.5 with 2 decimals turns a stored 10 into 15.00.
                const Cdato nuevo =
                    Cdato::Cdato_doble(redondea(v.real() * factor, decimales), decimales);
                if (const int e = t->graba_campo_ide(ide, c.nombre, nuevo))
                    return e;
            }
        }
    }
    return 0;
}

} // namespace

int Cpresupuesto::cambia_moneda_base(int32_t n)
{
    const int32_t antigua = moneda_base(*this);
    // Asking for the current base currency changes nothing and succeeds.
    if (n == antigua)
        return 0;
    Ccsv& tabla = tabla_monedas();
    Ccsvfila* fa = fila_moneda(tabla, antigua);
    Ccsvfila* fn = fila_moneda(tabla, n);
    // A currency without a row gets rate 0, so the check below refuses it. That check also keeps
    // the division cn/ca away from zero.
    const double ca = fa ? cambio_moneda(*fa) : 0, cn = fn ? cambio_moneda(*fn) : 0;
    if (std::fabs(ca) < CAMBIO_MINIMO || std::fabs(cn) < CAMBIO_MINIMO)
        return error_mensaje("%s", LEN("Factor nulo"));
    // Decimals come from the new currency's row: deci takes the amount decimals, while decu and
    // decp take the price decimals.
    const int32_t dec_precio = decimales_moneda(*fn, MON_DEC_PRECIO);
    const int32_t dec_importe = decimales_moneda(*fn, MON_DEC_IMPORTE);
    const bool automatico = calculo_automatico();
    // The snapshot must be taken before the header writes, because each write also updates the
    // in-memory copy.
    const Cajustes antes = ajustes();
    Cproceso_persona proceso(LEN("Cambio de moneda base"));
    Ctransaccion tr(*this);
    int e = tr.inicia();
    Ctabcab& cab = cabecera();
    // Automatic calculation is switched off inside the same transaction, before any value is
    // rewritten.
    if (e == 0 && automatico)
        e = cab.pon_valor_entero("calculado", 0);
    if (e == 0)
        e = cab.pon_valor_entero("monb", n);
    if (e == 0)
        e = cab.pon_valor_entero("deci", dec_importe);
    if (e == 0)
        e = cab.pon_valor_entero("decu", dec_precio);
    if (e == 0)
        e = cab.pon_valor_entero("decp", dec_precio);
    // For example, old rate 2 and new rate 6 give factor 3, so a price of 10 becomes 30.
    if (e == 0)
        e = convierte_valores_pre(*this, cn / ca, dec_precio);
    if (e == 0)
        e = tr.confirma();
    if (e != 0) {
        // The message is saved before the rollback and recorded again afterwards, so the caller
        // gets the error of the failed step.
        const std::string error = ultimo_error;
        (void)tr.deshace();
        ajustes() = antes; // the copy follows the rows the rollback restored
        // The concept cache may hold prices from the rows that were rolled back.
        conceptos().olvida();
        (void)error_pon(error.c_str());
        return e;
    }
    // Cached concept prices are stale after the conversion.
    conceptos().olvida();
    // Recalculation runs only when automatic calculation was on before the change.
    if (automatico)
        return conceptos().recalcula_todo(0);
    return 0;
}

int Cpresupuesto::cierra()
{
    // Recalculates only when a document is open and its concept table is a Ctabconpre. The result
    // is ignored, so the close always goes ahead.
    if (abierto)
        if (auto* con = dynamic_cast<Ctabconpre*>(m_con))
            (void)recalcula(*con, 1);
    return Cproyecto::cierra();
}
