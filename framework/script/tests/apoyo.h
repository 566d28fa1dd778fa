// Helpers of the formula-language tests: evaluate a text and describe the top value.
#pragma once
#include <string>

#include "framework/script/Cexpresion.h"

/// What an evaluation left: its status, the top value's kind (0 none), decimals and text
/// ("%d", the shortest real with ".", the text), the stack's size and the last error.
struct Resultado {
    int estado;
    char tipo;
    int decimales;
    std::string valor;
    int pila;
    std::string error;
};

/// One row of a table of formulas: the expected top value, or '!' as kind and the whole
/// message of the failure as value.
struct CasoFormula {
    const char* id;
    std::string texto;
    char tipo;
    std::string valor;
    int decimales = -1;
};

/// Evaluates a row in the context and checks it with gtest's EXPECTs.
void comprueba_formula(Cexpresion& x, const CasoFormula& c);
/// The same in a fresh context with the number syntax and strict mode given.
void comprueba_formula(const CasoFormula& c, int formato = EXP_PUNTO_COMA, bool estricto = false);

/// Evaluates `texto` with `calcula` in the context and describes the result.
Resultado evalua(Cexpresion& x, const char* texto);
/// The same in a fresh context with the number syntax given.
Resultado evalua(const char* texto, int formato = EXP_PUNTO_COMA);

/// The regional separators for one test: set on construction, "." "," ";" restored after.
class Cseparadores
{
public:
    Cseparadores(char decimal, char miles, char lista);
    ~Cseparadores();
    Cseparadores(const Cseparadores&) = delete;
    Cseparadores& operator=(const Cseparadores&) = delete;
};
