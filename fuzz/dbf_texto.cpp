// The text form of dBase tables ("DBF|...", "C..|...", "R....|..."): built into a table,
// written, read back and turned into text again, which must give the same fields and records.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/core/fecha.h"
#include "framework/core/lis.h"
#include "framework/sys/dbf.h"
#include "framework/sys/programa.h"
#include "fuzz/apoyo.h"

namespace
{

// The fields and records of a text form: the header line holds what the text gave (a date, a
// block size) as it was given, not as the file stores it.
std::string sin_cabecera(const Clis& texto)
{
    const std::string t = texto.texto();
    return t.substr(std::min(t.size(), t.find('\n')));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    pon_modo_biblioteca(true);
    fecha_trabajo(20240315);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    const std::string texto = fuzz::texto(datos, tam);
    Cdbf dbf;
    if (dbf.de_texto(texto.c_str()) != 0)
        return 0;
    Clis primero(1);
    (void)dbf.a_texto(primero);
    const std::string ruta = fuzz::carpeta() + "/x.dbf";
    fuzz::vacia_carpeta();
    if (dbf.graba(ruta.c_str()) != 0)
        return 0;
    // What was written reads back as the same text.
    Clis leido(1);
    if (dbf.campos.empty())
        return 0;
    if (dbf_a_texto(ruta.c_str(), leido) != 0 || sin_cabecera(primero) != sin_cabecera(leido))
        fuzz::fallo("the saved table gives another text form");
    return 0;
}
