// Small readers the works-control records share: a stored amount that counts as zero, and one
// field of a record read as a number (0 when the record or the field is missing). No Qt.
#pragma once
#include <cmath>
#include <cstdint>

#include "app/db/Ctabla.h"
#include "framework/core/Cdato.h"

inline bool cero_obra(double x)
{
    return std::fabs(x) < 0.00001;
}

inline double real_obra(Ctabla& t, const char* campo, int32_t ide)
{
    Cdato d;
    return ide && t.lee_valor(campo, ide, d) == 0 ? d.real() : 0;
}

inline int32_t entero_obra(Ctabla& t, const char* campo, int32_t ide)
{
    Cdato d;
    return ide && t.lee_valor(campo, ide, d) == 0 ? d.entero() : 0;
}
