// The records of the Clis members for records that own a text (declared in lis.h, defined in
// lisanid.cpp, with the arrays of arrays and the byte images). No Qt.
#pragma once
#include <cstdint>

#include "framework/core/lis.h"

/// Element of an integer-and-text array: the text is owned by the array (null when empty).
struct Centero_texto {
    std::int32_t valor;
    char* texto;
};

/// Element of a two-integers-and-text array.
struct Centeros_texto {
    std::int32_t primero;
    std::int32_t segundo;
    char* texto;
};
