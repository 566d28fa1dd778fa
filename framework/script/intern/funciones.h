// The built-in functions of the formula language, as entries of the dispatch table. Each
// takes its arguments off the stack (the last on top) and pushes one result; it returns 0,
// EXP_FALLO_ARGUMENTO when an argument could not be taken or the result pushed, or
// EXP_FALLO after recording a failure of its own.
#pragma once

class Cexpresion;

using Ffuncion = int (*)(Cexpresion& x, int argumentos);

/// A function's status after pushing its result: a failed push is EXP_FALLO_ARGUMENTO (1).
inline int empuja(int estado)
{
    return estado ? 1 : 0;
}

struct Cfuncion {
    const char* nombre; // lower case, 1252
    int minimo;         // argument counts accepted
    int maximo;
    Ffuncion f;
};

/// Texts, conversions, dates and amounts in words (normal set only).
extern const Cfuncion FUNCIONES_TEXTO[];
extern const int NUMERO_FUNCIONES_TEXTO;

/// Shared by both tables: text to real by the context's number syntax.
int fn_atof(Cexpresion& x, int n);
/// Real to text in the shortest form or with n decimals.
int fn_ftoa(Cexpresion& x, int n);
