// The engine over ODBC (unixODBC and any driver: psqlODBC, FreeTDS, Oracle's).
// Internal to platform/ado.
#pragma once
#include <memory>
#include <string>

#include "platform/ado/intern/motor.h"

namespace ado::intern
{

struct OpcionesOdbc {
    bool solo_lectura = false;
    int espera_conexion_s = 15; // login timeout
};

/// Connects with an ODBC connection string (1252) without prompting. 0 with `motor` set,
/// or a status recorded in `errores`.
[[nodiscard]] int abre_odbc(const std::string& texto, const OpcionesOdbc& opciones,
                            Errores& errores, std::unique_ptr<Motor>& motor);

} // namespace ado::intern
