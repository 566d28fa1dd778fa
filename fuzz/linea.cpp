// The program's command line: the items (cut at LF) read as the switches, the import letters,
// the folder keys and the file argument. The letters stay within their bounds and the file
// argument is never a switch.
#include "app/shell/linea.h"

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    const std::string todo = fuzz::texto(datos, tam);
    std::vector<std::string> items;
    for (const std::string_view p : fuzz::partes(todo, "\n"))
        items.emplace_back(p);
    std::vector<const char*> argv;
    for (const std::string& i : items)
        argv.push_back(i.c_str());
    Clinea_ordenes o;
    lee_linea_ordenes(static_cast<int>(argv.size()), argv.data(), o);
    if (o.letra_d < 1 || o.letra_d > 2 || o.letra_m < 1 || o.letra_m > 3)
        fuzz::fallo("an import letter out of its bounds");
    int32_t d = 1, m = 1;
    if (interruptor_servidor(o.documento.c_str()) != 0 ||
        interruptor_importa(o.documento.c_str(), d, m))
        fuzz::fallo("a switch taken as the file argument");
    if ((o.automatizacion || o.registro != Cregistro_servidor::ninguno) &&
        (o.importa || !o.documento.empty()))
        fuzz::fallo("a server start that still reads the line");
    return 0;
}
