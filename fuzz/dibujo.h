// A check shared by the drawing targets.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/drawing/dibujo.h"
#include "fuzz/apoyo.h"

namespace fuzz {

// Fails on a geometry whose counts do not add up to its points.
inline void mira_cuentas(const Cdibujo& d)
{
    auto mira = [](const std::vector<Cgeo>& gl) {
        for (const Cgeo& g : gl) {
            int64_t s = 0;
            for (int32_t c : g.datl)
                s += std::llabs(c);
            if (s != g.numero_puntos())
                fallo("a geometry's counts do not match its points");
        }
    };
    for (const Ccap& c : d.capl)
        mira(c.geol);
    for (const Cblo& b : d.blol)
        mira(b.geol);
}

} // namespace fuzz
