/*
 * Brings the components of a parametric family from the source into the destination, one
 * combination at a time. combina_parametrico loads the source's library, finds the family concept
 * by code and walks the combination indices from 0 to n − 1. Each combination is calculated and
 * valued silently, and one that fails is skipped. Each line of its decomposition is split at '|',
 * and the first field is the component code. That code is recorded in the shared
 * codigos_procesados list, so it is handled once until the list is emptied. A component found in
 * the source is copied, a code that names a family goes through deriva, and anything else is built
 * by crea_de_linea.
 */
#include "app/navigation/combina.h"

#include <cstdlib>
#include <vector>

#include "app/budget/Ccontab.h"
#include "app/budget/Cpresupuesto.h"
#include "app/budget/traslada.h"
#include "app/db/consultas.h"
#include "app/parametric/Cparametrico.h"
#include "app/parametric/derivados.h"
#include "app/parametric/fuente_proyecto.h"
#include "app/parametric/gespar.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "platform/ado/Valor.h"

namespace
{

// Splits at every '|' and keeps empty fields: "a||b" gives three fields, and a line without '|'
// gives one, so c[0] always exists.
std::vector<std::string> campos_linea(const std::string& l)
{
    std::vector<std::string> c;
    size_t i = 0;
    for (;;) {
        const size_t f = l.find('|', i);
        c.push_back(l.substr(i, f == std::string::npos ? std::string::npos : f - i));
        if (f == std::string::npos)
            break;
        i = f + 1;
    }
    return c;
}

std::string recorta(const std::string& t)
{
    // Trims spaces, tabs, CR and LF; an all-blank text gives an empty string.
    const size_t a = t.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return {};
    const size_t b = t.find_last_not_of(" \t\r\n");
    return t.substr(a, b - a + 1);
}

int32_t concepto_codigo(Cpresupuesto& doc, const std::string& codigo)
{
    // The code is bound as a value. The callers take 0 or less to mean the code is absent.
    const ado::Valor p[] = {ado::Valor::texto(codigo)};
    return entero_sql(doc, "select ide from con where cod=?", p);
}

// A component that names a family of the source: the family is brought into the
// destination when missing there, then the derivative is calculated there.
void deriva(Cpresupuesto& destino, Cpresupuesto& origen, int32_t familia,
            const std::string& codigo, Copciones_traslado& op)
{
    // The family's presence is checked in the destination. When familia_por_prefijo gives 0 or
    // less, the family concept is copied from the source with the same options. Errors of the copy
    // and of the derivative, and the derivative's ide, are discarded.
    Cfuente_proyecto fd(destino);
    if (familia_por_prefijo(fd, codigo, nullptr) <= 0)
        (void)destino.conceptos().copia_registro(origen.conceptos(), familia, op);
    int32_t ide = 0;
    (void)crea_derivado_parametrico(destino, codigo, "", ide);
}

// A component known nowhere: made from the line (type 7) with its price, unit and summary.
void crea_de_linea(Cpresupuesto& destino, const std::string& codigo,
                   const std::vector<std::string>& c)
{
    // Line fields by position: 4 is the unit code, 5 the summary and 6 the price. Example:
    // "X01|a|b|c|m2|Bloque|12.5" gives price 12.5, the `rot` unit keyed "m2" and the summary
    // "Bloque". A non-numeric price becomes 0. An unknown unit, or a failed creation (k ≤ 0), is
    // passed over silently.
    const int32_t k = destino.conceptos().crea(7, 0, codigo.c_str());
    if (k <= 0)
        return;
    if (c.size() > 6)
        (void)destino.graba_campo("con", k, "pre",
                                  Cdato::Cdato_doble(std::atof(c[6].c_str()), -1));
    if (c.size() > 4 && !c[4].empty())
        if (Ctabla* rot = destino.tabla("rot")) {
            const int32_t u = rot->busca_clave2(1, c[4].c_str(), 1);
            if (u > 0)
                (void)destino.graba_campo("con", k, "uni", Cdato::Cdato_entero(u));
        }
    if (c.size() > 5)
        (void)destino.conceptos().pon_resumen(k, c[5].c_str());
}

} // namespace

Clistex& codigos_procesados()
{
    // A function-level static, shared by every call in the process; entries stay until someone
    // empties the list.
    static Clistex lista;
    return lista;
}

int combina_parametrico(Cpresupuesto& destino, const char* codigo, Cpresupuesto& origen,
                        const Ctraslada* modos)
{
    Cfuente_proyecto fuente(origen);
    gespar g(fuente);
    if (const int e = g.carga_libreria())
        return e;
    const std::string cod = codigo ? codigo : "";
    const int32_t ide = concepto_codigo(origen, cod);
    if (ide <= 0)
        return error_mensaje("%s (%s)", LEN("Código no encontrado"), cod.c_str());
    Cparametrico f(&g, 0);
    if (const int e = g.lee(f, ide))
        return e;
    if (!f.motor())
        return error_mensaje("%s (%s)", LEN("No es un concepto paramétrico"), cod.c_str());
    const Ctraslada defecto;
    // A null `modos` takes the options of a default-constructed Ctraslada.
    Copciones_traslado op = opciones_traslado(modos ? *modos : defecto);
    Clistex& hechos = codigos_procesados();
    Cproceso_persona proceso(LEN("Combinación"));
    const int64_t n = f.combinaciones();
    for (int64_t k = 0; k < n; ++k) {
        f.pon_combinacion(k);
        {
            // The silence covers only the calculation and valuation; a refused combination adds
            // nothing to `hechos`.
            Csilencio s; // combinations the family refuses are passed over
            if (f.calcula(0) != 0 || f.estado() == PAR_SIN_CALCULAR || f.valora(g) != 0)
                continue;
        }
        const std::vector<std::string> lineas = f.lineas();
        const int m = static_cast<int>(lineas.size());
        for (int j = 0; j < m; ++j) {
            // Progress counts combinations, not lines. A true result stops the whole walk, and the
            // components already brought stay in the destination.
            if (aviso_avance(static_cast<double>(k), static_cast<double>(n), "%s : %lld / %lld ( %d / %d )",
                             LEN("Combinación"), static_cast<long long>(k + 1),
                             static_cast<long long>(n), j + 1, m))
                return error_mensaje("%s", LEN("Interrumpido"));
            const std::vector<std::string> c = campos_linea(lineas[static_cast<size_t>(j)]);
            const std::string comp = recorta(c[0]);
            // Empty codes and codes for which busca returns nonzero are skipped. A code is
            // therefore handled for its first occurrence only, across combinations and across
            // calls.
            if (comp.empty() || hechos.busca(comp.c_str()) != 0)
                continue;
            (void)hechos.agrega_unico(comp.c_str());
            // Branch order matters: a code present in the source is always copied from there, even
            // when its prefix also names a family. Only unknown codes are looked up as families or
            // created.
            if (const int32_t en_origen = concepto_codigo(origen, comp)) {
                if (concepto_codigo(destino, comp) == 0)
                    (void)destino.conceptos().copia_registro(origen.conceptos(), en_origen, op);
            } else if (const int32_t familia = g.familia_de_codigo(comp, nullptr); familia > 0) {
                deriva(destino, origen, familia, comp, op);
            } else if (concepto_codigo(destino, comp) == 0) {
                crea_de_linea(destino, comp, c);
            }
        }
    }
    return 0;
}
