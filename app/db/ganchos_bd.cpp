/*
 * Forwards each database-layer request to its hook in the global `ganchos_bd` when one is
 * installed; otherwise nothing is pumped, no key is pressed, no wait pointer shows, and warnings
 * and questions are printed to the output channel and answered with 0.
 */
#include "app/db/ganchos_bd.h"

#include "framework/core/lengua.h"
#include "framework/core/mem.h"

Cganchos_bd ganchos_bd;

int tecla_pulsada_bd(int tecla)
{
    return ganchos_bd.tecla_pulsada ? ganchos_bd.tecla_pulsada(tecla) : 0;
}

void atiende_pintura_bd()
{
    if (ganchos_bd.atiende_pintura)
        ganchos_bd.atiende_pintura();
}

void atiende_teclado_bd()
{
    if (ganchos_bd.atiende_teclado)
        ganchos_bd.atiende_teclado();
}

Cespera_bd::Cespera_bd()
{
    if (ganchos_bd.puntero_espera)
        ganchos_bd.puntero_espera(1);
}

Cespera_bd::~Cespera_bd()
{
    if (ganchos_bd.puntero_espera)
        ganchos_bd.puntero_espera(0);
}

int avisa_bd(const char* titulo, const char* texto)
{
    if (ganchos_bd.avisa)
        return ganchos_bd.avisa(titulo, texto);
    imprime_salida("%s: %s\n", LEN("AVISO"), texto ? texto : "");
    return 0;
}

int pregunta_bd(const char* titulo, const char* texto)
{
    if (ganchos_bd.pregunta)
        return ganchos_bd.pregunta(titulo, texto) ? 1 : 0;
    imprime_salida("%s: %s\n", LEN("PREGUNTA"), texto ? texto : "");
    return 0;
}
