/*
 * Runs a text through calcula and turns the value on top of the stack into a Resultado that can be
 * compared. comprueba_formula checks one table row with gtest, either in a given context or in a
 * new one with the number syntax and strict mode set. Cseparadores sets the global regional
 * separators and puts back '.', ',' and ';' when it is destroyed.
 */
#include "framework/script/tests/apoyo.h"

#include <gtest/gtest.h>

#include "framework/core/mem.h"
#include "framework/core/numtex.h"

Resultado evalua(Cexpresion& x, const char* texto)
{
    // Clearing the message first keeps a success from reporting an error left by an earlier call.
    ultimo_error[0] = 0;
    Resultado r{};
    r.estado = x.calcula(texto);
    r.pila = x.numero_pila();
    r.error = ultimo_error;
    // An empty stack gives null here, leaving tipo 0 and an empty valor from the zero-initialised
    // r.
    const Cvalexp* v = x.dato_pila(-1);
    if (!v)
        return r;
    r.tipo = v->tipo;
    r.decimales = v->decimales;
    switch (v->tipo) {
    case 'i':
        r.valor = formatea("%d", v->valor.entero);
        break;
    case 'd':
        r.valor = real_texto(v->valor.real, -1);
        break;
    case 's':
        r.valor = v->valor.texto ? v->valor.texto : "";
        break;
    default:
        break;
    }
    return r;
}

Resultado evalua(const char* texto, int formato)
{
    Cexpresion x;
    x.formato_numeros = static_cast<uint8_t>(formato);
    return evalua(x, texto);
}

Cseparadores::Cseparadores(char decimal, char miles, char lista)
{
    separador_decimal = decimal;
    separador_miles = miles;
    separador_lista = lista;
}

Cseparadores::~Cseparadores()
{
    separador_decimal = '.';
    separador_miles = ',';
    separador_lista = ';';
}

void comprueba_formula(Cexpresion& x, const CasoFormula& c)
{
    SCOPED_TRACE(std::string(c.id) + ": " + c.texto);
    const Resultado r = evalua(x, c.texto.c_str());
    // For a failure row, only the failure and its exact message are checked. For a success, the
    // decimals are also compared, and they default to -1.
    if (c.tipo == '!') {
        EXPECT_NE(r.estado, 0);
        EXPECT_EQ(r.error, c.valor);
        return;
    }
    ASSERT_EQ(r.estado, 0) << r.error;
    EXPECT_EQ(r.tipo, c.tipo);
    EXPECT_EQ(r.valor, c.valor);
    EXPECT_EQ(r.decimales, c.decimales);
}

void comprueba_formula(const CasoFormula& c, int formato, bool estricto)
{
    Cexpresion x;
    x.formato_numeros = static_cast<uint8_t>(formato);
    x.estricto = estricto;
    comprueba_formula(x, c);
}
