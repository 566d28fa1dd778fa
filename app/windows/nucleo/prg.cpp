/*
 * Reads report list files and builds the favourites list of reports from them. The first line must
 * equal one of the two format markers; each later line is split on '|' into a type, a file name,
 * an optional title and an optional icon. lee_favoritos_archivo turns the entries into pairs of
 * name and title, and lee_favoritos does the same for favoritos.prg, whose path comes from
 * camino_informes.
 */
#include "app/windows/nucleo/prg.h"

#include <cstdlib>
#include <string_view>

#include "framework/core/campos.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"

namespace
{

// Lines of a report list are read up to 255 characters; the rest of a longer line is lost.
constexpr size_t LARGO_LINEA_PRG = 255;

// Splits on '\n' and strips one trailing '\r' from each line; a final newline adds no empty line,
// but blank lines in the middle are kept. Each line is cut to 255 bytes after its '\r' is removed.
std::vector<std::string> lineas_prg(const Clis& bytes)
{
    std::vector<std::string> lineas;
    std::string_view resto(bytes.datos(), static_cast<size_t>(bytes.numero()));
    while (!resto.empty()) {
        const size_t fin = resto.find('\n');
        std::string_view l = resto.substr(0, fin);
        resto = fin == std::string_view::npos ? std::string_view() : resto.substr(fin + 1);
        if (!l.empty() && l.back() == '\r')
            l.remove_suffix(1);
        lineas.emplace_back(l.substr(0, LARGO_LINEA_PRG));
    }
    return lineas;
}

// Every field is trimmed; n bars give n+1 fields, so "1| a.qrp |" yields "1", "a.qrp" and an empty
// third field.
std::vector<std::string> campos_prg(const std::string& linea)
{
    std::vector<std::string> campos;
    size_t desde = 0;
    for (;;) {
        const size_t barra = linea.find('|', desde);
        campos.push_back(recortado(std::string_view(linea).substr(
            desde, barra == std::string::npos ? std::string::npos : barra - desde)));
        if (barra == std::string::npos)
            break;
        desde = barra + 1;
    }
    return campos;
}

} // namespace

// Trailing '-', '~' and spaces stay out of the translation and are appended again: "Resumen --"
// translates "Resumen" and keeps " --".
std::string traduce_titulo_prg(const std::string& titulo)
{
    size_t corte = titulo.size();
    while (corte > 0 &&
           (titulo[corte - 1] == '-' || titulo[corte - 1] == '~' || titulo[corte - 1] == ' '))
        --corte;
    const std::string cuerpo = titulo.substr(0, corte);
    // A title made only of those marks skips traduce and stays as it is; a null from traduce
    // counts as an empty text.
    const char* t = cuerpo.empty() ? "" : traduce(cuerpo.c_str());
    return std::string(t ? t : "") + titulo.substr(corte);
}

int lee_prg(const char* archivo, std::vector<Centrada_prg>& entradas)
{
    Archivo a;
    if (const int e = a.abre_lectura(archivo, true))
        return e;
    Clis bytes(1);
    if (const int e = a.lee_resto(bytes))
        return e;
    const std::vector<std::string> lineas = lineas_prg(bytes);
    const std::string formato = lineas.empty() ? std::string() : lineas[0];
    // Old-format files keep only entries with a non-negative type and record every type as 0.
    const bool antiguo = formato == PRG_FORMATO_ANTIGUO;
    if (!antiguo && formato != PRG_FORMATO_ACTUAL)
        return error_pon(LEN("Formato incorrecto"));
    std::vector<Centrada_prg> leidas;
    for (size_t i = 1; i < lineas.size(); ++i) {
        const std::string linea = recortado(lineas[i]);
        if (linea.empty())
            continue;
        const std::vector<std::string> campos = campos_prg(linea);
        // Lines with fewer than two fields, such as a bare number, are skipped without an error.
        if (campos.size() < 2)
            continue;
        // atol gives 0 for a type that is not a number, so such a line is kept with type 0.
        const auto tipo = static_cast<int32_t>(std::atol(campos[0].c_str()));
        if (antiguo && tipo < 0)
            continue;
        Centrada_prg e;
        e.tipo = antiguo ? 0 : tipo;
        e.nombre = campos[1];
        if (campos.size() > 2) {
            // A third field marks the entry as titled even when it is empty.
            e.con_titulo = true;
            e.titulo = traduce_titulo_prg(campos[2]);
        }
        if (campos.size() > 3)
            e.icono = static_cast<int32_t>(std::atol(campos[3].c_str()));
        leidas.push_back(std::move(e));
    }
    // entradas is replaced only on success; after a format or read error it keeps its previous
    // contents.
    entradas = std::move(leidas);
    return 0;
}

const char* lee_favoritos_archivo(const char* archivo, Clistex& lista)
{
    lista.libera();
    std::vector<Centrada_prg> entradas;
    // On failure the list stays empty and the message is the one left in ultimo_error.
    if (lee_prg(archivo, entradas) != 0)
        return ultimo_error;
    for (const Centrada_prg& e : entradas) {
        lista.agrega(e.nombre.c_str());
        // Always a pair: an entry without a title shows its file, so the entries after it
        // keep their places in the menu and in the commands 1030 + n.
        lista.agrega(e.con_titulo ? e.titulo.c_str() : e.nombre.c_str());
    }
    return nullptr;
}

const char* lee_favoritos(Clistex& lista)
{
    const std::string archivo = camino_informes("favoritos.prg", nullptr);
    return lee_favoritos_archivo(archivo.c_str(), lista);
}
