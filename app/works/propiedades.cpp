#include "app/works/propiedades.h"

#include "app/budget/Cpresupuesto.h"
#include "framework/core/Cdato.h"
#include "framework/core/colacion.h"

namespace
{

constexpr const char* CLAVES_CACHE[] = {"monb",   "deci",      "decu",  "decp",   "decc", "decm",
                                        "decr",   "decdfs",    "decdn", "decd",   "decs", "decdec",
                                        "decdes", "calculado", "coeci", "bloqueo"};

bool es_clave(const char* a, const char* b)
{
    return compara_texto(a, b, 1) == 0;
}

} // namespace

bool propiedad_en_cache(const char* clave)
{
    if (!clave)
        return false;
    for (const char* c : CLAVES_CACHE)
        if (es_clave(c, clave))
            return true;
    return false;
}

int lee_propiedad(Cpresupuesto& doc, const char* clave, Cdato& v)
{
    if (clave && es_clave(clave, "bloqueo")) {
        v = Cdato::Cdato_entero(doc.bloqueo);
        return 0;
    }
    if (clave && es_clave(clave, "coeci")) {
        v = Cdato::Cdato_doble(doc.ajustes().coeci, -1);
        return 0;
    }
    if (propiedad_en_cache(clave)) {
        // The header table's copy follows every write through the table.
        const Cajustes& a = doc.ajustes();
        struct Copia {
            const char* clave;
            int32_t valor;
        };
        const Copia copias[] = {
            {"monb", a.monb},     {"deci", a.deci},          {"decu", a.decu}, {"decp", a.decp},
            {"decc", a.decc},     {"decm", a.decm},          {"decr", a.decr}, {"decdfs", a.decdfs},
            {"decdn", a.decdn},   {"decd", a.decd},          {"decs", a.decs}, {"decdec", a.decdec},
            {"decdes", a.decdes}, {"calculado", a.calculado}};
        for (const Copia& c : copias)
            if (es_clave(c.clave, clave)) {
                v = Cdato::Cdato_entero(c.valor);
                return 0;
            }
    }
    return valor(doc.cabecera(), clave, v);
}

int graba_propiedad(Cpresupuesto& doc, const char* clave, const Cdato& v)
{
    Cdato copia = Cdato::Cdato_copia(v);
    if (const int e = doc.cabecera().pon_valor(clave, copia))
        return e;
    if (es_clave(clave, "bloqueo"))
        doc.bloqueo = v.entero();
    return 0;
}
