// Connection texts from outside: the argument of the automation service's "Abre" (trimmed to
// 2,047 characters as the service does) read as a connection text. Broken properties: a
// password that survives hiding or removal, an SQLite target without a file, an ODBC target
// without its string.
#include <cstdint>
#include <string>

#include "fuzz/apoyo.h"
#include "platform/ado/textocon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    std::string texto(reinterpret_cast<const char*>(datos), tam < 2047 ? tam : 2047);
    ado::DestinoConexion destino;
    std::string motivo;
    if (ado::analiza_conexion(texto, ado::Controladores(), destino, motivo) == 0) {
        if (destino.motor == ado::Motor::sqlite && destino.archivo.empty())
            fuzz::fallo("an SQLite target without a file");
        if (destino.motor == ado::Motor::odbc && destino.odbc.empty())
            fuzz::fallo("an ODBC target without its string");
    } else if (motivo.empty()) {
        fuzz::fallo("a text refused without a reason");
    }
    for (const char* clave : {"Password", "Pwd"}) {
        const std::string oculta = ado::clave_conexion(ado::oculta_clave(texto), clave);
        if (!oculta.empty() && oculta != "****")
            fuzz::fallo("a password left visible");
        if (!ado::clave_conexion(ado::quita_clave(texto), clave).empty())
            fuzz::fallo("a password left in place");
    }
    return 0;
}
