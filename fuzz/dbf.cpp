// dBase tables with their memo file. The input is the table, then "#DBT#" and the memo file
// when there is one; every record and field is read and the text form made.
#include "framework/sys/dbf.h"

#include <cstdint>
#include <string>

#include "framework/core/fecha.h"
#include "framework/core/lis.h"
#include "framework/sys/programa.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pon_modo_biblioteca(true);
    fecha_trabajo(20240315);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    const auto p = fuzz::partes({reinterpret_cast<const char*>(datos), tam}, "#DBT#");
    const std::string tabla = fuzz::archivo("t.dbf", p[0]);
    fuzz::archivo("t.dbt", p.size() > 1 ? p[1] : std::string_view());

    Cdbf dbf;
    if (dbf.lee(tabla.c_str()) != 0)
        return 0;
    size_t suma = 0;
    for (int r = 0; r < dbf.numero_registros && r < 1000; ++r) {
        suma += dbf.borrado(r);
        for (int c = 0; c < static_cast<int>(dbf.campos.size()); ++c)
            suma += dbf.valor(r, c).size();
    }
    suma += dbf.valor(dbf.numero_registros, 0).size() + dbf.valor(-1, -1).size();
    Clis texto(1);
    (void)dbf.a_texto(texto);
    return static_cast<int>(suma & 0);
}
