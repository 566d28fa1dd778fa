// The script host of the database events: a handler of the events file runs on the
// application's script host bound to the project that raised the event, its values passed
// as arguments. No Qt of its own.
#pragma once
#include "app/db/eventos_bd.h"

class Canfitrion_eventos_guion : public Canfitrion_eventos
{
public:
    int ejecuta_funcion(Cdocumento& documento, const char* archivo, const char* funcion,
                        std::span<const Cdato> argumentos, Cdato& resultado) override;
};

/// Installs the application's events host (once for the process).
void instala_eventos_guion();
