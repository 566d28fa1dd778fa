/*
 * Changes one decimals setting of the project header. The key is checked against CLAVES_DECIMALES,
 * the person confirms, and aplica_decimales stores the value and redoes what depends on it. The
 * two entry points differ in when they ask, in whether they work in an exclusive Cedicion scope,
 * and in which keys trigger the measurement recalculation. Both leave in `refresco` what the
 * window must redraw.
 */
#include "app/works/decimales.h"

#include "app/budget/Cpresupuesto.h"
#include "app/db/Cedicion.h"
#include "app/works/propiedades.h"
#include "framework/core/Cdato.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"

namespace
{

constexpr const char* CLAVES_DECIMALES[] = {"deci",  "decdfs", "decr", "decu", "decp", "decdes",
                                            "decdn", "decd",   "decc", "decm", "decs", "decdec"};

bool es_decimal(const char* a, const char* b)
{
    return compara_texto(a, b, 1) == 0;
}

bool pregunta_decimales()
{
    // The first answer (0) is taken as yes.
    return persona().mensaje(Ctipo_mensaje::pregunta, LEN("Decimales"),
                             LEN("La modificación de este valor significa el recálculo de "
                                 "otros\n¿Está seguro de que quiere modificarlo?")) == 0;
}

// Stores the value with `calculado` cleared; then the measurements and the calculation.
int aplica_decimales(Cpresupuesto& doc, const char* clave, int32_t valor,
                     const Copciones_decimales& o, bool mediciones, int& refresco)
{
    Cproceso_persona proceso(LEN("Recalculando presupuesto"));
    // "calculado" is cleared before the value is stored, so a failure in a later step leaves the
    // budget marked as not calculated; it goes back to 1 only after recalcula_todo succeeds.
    const bool calculado = doc.calculo_automatico();
    if (calculado)
        if (const int e = graba_propiedad(doc, "calculado", Cdato::Cdato_entero(0)))
            return e;
    if (const int e = graba_propiedad(doc, clave, Cdato::Cdato_entero(valor)))
        return e;
    // A budget that was calculated gets REFRESCO_TODO and one that was not gets REFRESCO_VALORES;
    // this is set once the value is stored, even if a later step fails.
    refresco = calculado ? REFRESCO_TODO : REFRESCO_VALORES;
    // A null recalcula_mediciones skips this step, even for measurement keys.
    if (mediciones && o.recalcula_mediciones)
        if (const int e = o.recalcula_mediciones(doc))
            return e;
    if (!calculado)
        return 0;
    if (const int e = doc.conceptos().recalcula_todo())
        return e;
    return graba_propiedad(doc, "calculado", Cdato::Cdato_entero(1));
}

} // namespace

bool es_clave_decimales(const char* clave)
{
    if (!clave)
        return false;
    for (const char* c : CLAVES_DECIMALES)
        if (es_decimal(c, clave))
            return true;
    return false;
}

int cambia_decimales(Cpresupuesto& doc, const char* clave, int32_t valor,
                     const Copciones_decimales& opciones, int& refresco)
{
    refresco = 0;
    // Unknown or null key: nothing is stored and refresco stays 0.
    if (!es_clave_decimales(clave))
        return error_mensaje("%s (%s)", LEN("No encontrado campo"), clave ? clave : "");
    if (!pregunta_decimales())
        return 0;
    // Only these four keys recompute the stored measurements here; cambia_decimales_ant uses only
    // decd and decs, and only in the project form.
    const bool mediciones = es_decimal(clave, "decdfs") || es_decimal(clave, "decdn") ||
                            es_decimal(clave, "decd") || es_decimal(clave, "decs");
    return aplica_decimales(doc, clave, valor, opciones, mediciones, refresco);
}

int cambia_decimales_ant(Cpresupuesto& doc, const char* clave, int32_t valor,
                         const Copciones_decimales& opciones, int& refresco)
{
    refresco = 0;
    if (!es_clave_decimales(clave))
        return error_mensaje("%s (%s)", LEN("No encontrado campo"), clave ? clave : "");
    Cdato actual;
    if (const int e = lee_propiedad(doc, clave, actual))
        return e;
    // Comparing with the stored value first means an unchanged value neither asks nor
    // recalculates.
    if (actual.entero() == valor)
        return 0;
    if (doc.calculo_automatico() && !pregunta_decimales())
        return 0;
    // The Cedicion object lives until the return, so the exclusive scope covers the whole of
    // aplica_decimales.
    Cedicion edicion(doc);
    if (opciones.proyecto)
        if (const int e = edicion.exclusiva())
            return e;
    const bool mediciones =
        opciones.proyecto && (es_decimal(clave, "decd") || es_decimal(clave, "decs"));
    return aplica_decimales(doc, clave, valor, opciones, mediciones, refresco);
}

int pon_ciscat(Cpresupuesto& doc, int32_t valor)
{
    // -3 is stored as 0 and 15 as 10.
    if (valor < 0)
        valor = 0;
    if (valor > 10)
        valor = 10;
    return graba_propiedad(doc, "ciscat", Cdato::Cdato_entero(valor));
}
