/*
 * Stores replacement bytes for an entry of the graphics table, and rotates an entry.
 * regraba_grafico checks the name, writes a linked graphic's file, and then updates the code and
 * the stored data while keeping the entry's own link mode. rota_grafico reads the full graphic,
 * rotates it with the image object's filter, encodes it again in the format of its name, and hands
 * the result to regraba_grafico.
 */
#include "app/budget/pinta/retoque.h"

#include <string>

#include "app/budget/graficos.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/drawing/pinta/ima.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/carpetas.h"

namespace
{

std::string nombre_archivo(const std::string& ruta)
{
    // Both '/' and '\' count as separators: "a/b\c.jpg" gives "c.jpg".
    const size_t b = ruta.find_last_of("/\\");
    return b == std::string::npos ? ruta : ruta.substr(b + 1);
}

} // namespace

int regraba_grafico(Ctabgra& tabla, std::int32_t ide, const char* nombre, const Clis& bytes)
{
    const std::string ruta = nombre ? nombre : "";
    const std::string codigo = nombre_archivo(ruta);
    // A name typed by the person is one file name; only a located file comes as a path.
    const bool absoluta = !ruta.empty() && (ruta[0] == '/' || ruta[0] == '\\');
    // A relative name may not contain folders. For example, "../fuera.jpg" is not absolute and
    // differs from its file name "fuera.jpg", so it is refused.
    if (!nombre_relativo_seguro(codigo.c_str()) || codigo == ".." || (!absoluta && ruta != codigo))
        return error_mensaje("%s (%s)", LEN("Nombre de archivo no permitido"), codigo.c_str());
    const int modo = tabla.vinculo(ide);
    if (modo != VINCULO_INCRUSTADO) {
        // A linked graphic's new bytes go to its file, beside the old one.
        std::string destino = ruta;
        // A bare file name is placed in the table's folder. An empty result from une_ruta_segura
        // means the joined path was refused.
        if (destino == codigo)
            destino = une_ruta_segura(tabla.carpeta(), codigo.c_str());
        if (destino.empty())
            return -1;
        // The file is written before the row changes, so a write failure leaves the record as it
        // was.
        if (arcgraba(destino.c_str(), bytes) != 0)
            return -1;
        if (const int e = tabla.modifica_campo_texto(ide, codigo.c_str(), nullptr, "cod"))
            return e;
        return tabla.graba_datos(ide, destino.c_str(), bytes, modo);
    }
    // An embedded graphic only changes its code and its stored bytes; no file is written.
    if (const int e = tabla.modifica_campo_texto(ide, codigo.c_str(), nullptr, "cod"))
        return e;
    return tabla.graba_datos(ide, codigo.c_str(), bytes, VINCULO_INCRUSTADO);
}

int rota_grafico(Ctabgra& tabla, std::int32_t ide, int grados)
{
    std::string nombre;
    Clis datos(1);
    if (const int e = nombre_grafico(tabla, ide, nombre, datos, GRAFICO_COMPLETO))
        return e;
    Cima ima;
    if (ima.lee_memoria(nombre.c_str(), datos) != 0)
        return -1;
    if (const int e = ima.filtro(formatea("rota %d", grados)))
        return e;
    Clis nuevos(1);
    // "q100" is passed to the image object as the encoding option for the new bytes.
    if (const int e = ima.codifica(nombre.c_str(), nuevos, "q100"))
        return e;
    return regraba_grafico(tabla, ide, nombre.c_str(), nuevos);
}
