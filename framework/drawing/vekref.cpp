// Element texts turned back into free texts (the texts of lines, polygons and other data
// become text data placed at their interior points).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/core/lengua.h"
#include "framework/core/persona.h"
#include "framework/drawing/dibujo.h"

namespace
{

int32_t acota_ref(double v)
{
    return static_cast<int32_t>(std::clamp(std::round(v), -2147483647.0, 2147483647.0));
}

} // namespace

int Cdibujo::descompone_capa(int capi)
{
    if (capi < 1 || capi > static_cast<int>(capl.size()))
        return condicion_rota("capi<1 || capi>capl.num()", "vekref", __LINE__);
    Ccap& c = capl[size_t(capi) - 1];
    if (int e = aviso_texto("%s", c.cod.c_str()))
        return e;
    double h = c.estilo.fonalt();
    if (h == 0) {
        h = std::round((double(rec.y1) - rec.y0) / 1000);
        c.estilo.pon_fonalt(h);
    }
    if (c.geol.empty())
        return 0;
    Cgeo t;
    t.tip = 'T';
    for (Cgeo& g : c.geol) {
        // Derived geometries repeat their source's data; their texts would come out twice.
        if (g.tip == 'T' || g.geoi != 0 || g.texl.empty())
            continue;
        for (int da = 0; da < g.numero_datos(); ++da) {
            Centidad e;
            if (e.lee(g, da) != 0 || !e.texto())
                continue;
            const Cpunto p0 = e.interior();
            const double n = static_cast<double>(std::strlen(e.texto()));
            const Cpunto p1{acota_ref(double(p0.x) + std::round(n * h * 0.65)),
                            acota_ref(double(p0.y) + h)};
            (void)t.agrega_puntos({p0, p1}, false, e.texto(), false);
        }
        g.texl.clear();
    }
    (void)t.extension();
    c.geol.push_back(std::move(t));
    return 0;
}

int Cdibujo::descompone_referencias()
{
    if (aviso_titulo("%s", LEN("Descomponiendo referencias")))
        return 1;
    for (int i = 1; i <= static_cast<int>(capl.size()); ++i)
        if (int e = descompone_capa(i))
            return e;
    ++modificado;
    return 0;
}
