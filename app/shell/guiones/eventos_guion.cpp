/*
 * Runs one script event handler on a document. It reads the events file, runs it in a new
 * Cscriptapl over the document, and calls the named function with the values given. A missing
 * file, a failed start or run, or no such function answers EVENTO_SIN_MANEJADOR. A failed call, or
 * a script left stopped or in error, gives -1. Otherwise the result is converted and 0 is
 * returned. instala_eventos_guion registers one static host.
 */
#include "app/shell/guiones/eventos_guion.h"

#include <string>
#include <vector>

#include "app/shell/guiones/Cscriptapl.h"
#include "framework/core/Cdato.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/sys/Archivo.h"
#include "platform/automation/Variant.h"

int Canfitrion_eventos_guion::ejecuta_funcion(Cdocumento& documento, const char* archivo,
                                              const char* funcion,
                                              std::span<const Cdato> argumentos, Cdato& resultado)
{
    const std::string ruta = archivo_eventos();
    Clis texto(1);
    {
        // A file that cannot be read or run refuses nothing.
        Csilencio silencio;
        if (ruta.empty() || arclee(ruta.c_str(), texto) != 0)
            return EVENTO_SIN_MANEJADOR;
    }
    const std::string codigo(texto.texto(), static_cast<size_t>(texto.numero()));
    Cscriptapl host(documento, ruta);
    {
        Csilencio silencio;
        if (host.arranca_motor_script() != 0 || host.ejecuta(codigo.c_str(), archivo) != 0 ||
            host.existe(funcion) != 1)
            return EVENTO_SIN_MANEJADOR;
    }
    // The values reach the handler as arguments only.
    std::vector<Variant> valores(argumentos.size());
    for (size_t i = 0; i < argumentos.size(); ++i)
        (void)argumentos[i].a_variante(valores[i]);
    Variant r;
    // The error text is cleared before the call, so any text left afterwards comes from this
    // handler.
    ultimo_error[0] = 0;
    const int32_t e = host.llama(funcion, valores, &r);
    if (e != S_OK || host.estado() == SCRIPT_PARADO || host.estado() == SCRIPT_ERROR)
        return -1;
    (void)resultado.de_variante(r);
    return 0;
}

void instala_eventos_guion()
{
    // Static, so the registered pointer stays valid for the rest of the program.
    static Canfitrion_eventos_guion anfitrion;
    pon_anfitrion_eventos(&anfitrion);
}
