/*
 * Keeps the data origins in four parallel lists indexed by position: path, name, third and fourth
 * text. pon appends to all four at once and libera clears all four, so the lists keep the same
 * length. lee takes a "name|path|third|fourth" setting and hands it to pon. pon resolves the path
 * against the data folder, checks the file exists and stores the path relative to that folder.
 * graba writes one position back in the same field order, and cierra writes every position before
 * emptying the lists.
 */
#include "framework/core/origenes.h"

#include <cstring>

#include "framework/core/colacion.h"
#include "framework/core/entorno.h"
#include "framework/core/intern/es.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"

namespace
{

// Applied both to the setting read by lee and to the one written by graba, so a saved line reads
// back with the same length.
constexpr size_t MAXIMO_AJUSTE = 255;

std::vector<std::string> separa_campos(const char* linea)
{
    // Fields split at '|' and padded to at least four, so "a|b" gives {"a", "b", "", ""}; fields
    // after the fourth are kept but never read.
    std::vector<std::string> campos(1);
    for (const char* p = linea ? linea : ""; *p; ++p) {
        if (*p == '|')
            campos.emplace_back();
        else
            campos.back() += *p;
    }
    while (campos.size() < 4)
        campos.emplace_back();
    return campos;
}

bool mismo_camino(const std::string& a, const std::string& b)
{
    // Differing first characters decide without calling compara_texto; otherwise compara_texto
    // with option 0 decides.
    if (!a.empty() && !b.empty() && a[0] != b[0])
        return false;
    return compara_texto(a.c_str(), b.c_str(), 0) == 0;
}

bool es_absoluto(const std::string& c)
{
    // A leading slash or backslash, or a colon as second character as in "C:\x", counts as
    // absolute.
    return (!c.empty() && (c[0] == '/' || c[0] == '\\')) || (c.size() > 1 && c[1] == ':');
}

const char* de_lista(const std::vector<std::string>& l, int posicion)
{
    if (posicion < 0 || posicion >= static_cast<int>(l.size()))
        return "";
    return l[static_cast<size_t>(posicion)].c_str();
}

} // namespace

std::string camino_relativo_datos(const char* camino)
{
    std::string c = camino ? camino : "";
    const std::string& datos = entorno_nucleo.carpeta_datos;
    if (datos.empty() || c.size() <= datos.size())
        return c;
    // The character after the folder must be a separator, so with folder "/d" the path "/d/x/f"
    // gives "x/f", while "/dx/f" is returned unchanged.
    const char sep = c[datos.size()];
    if ((sep == '/' || sep == '\\') && c.compare(0, datos.size(), datos) == 0)
        return c.substr(datos.size() + 1);
    return c;
}

int Ctextos::lee(int posicion)
{
    const char* valor = lee_ajuste("origenData", formatea("data%d", posicion));
    if (!valor || !*valor)
        return -1;
    const std::string linea = std::string(valor).substr(0, MAXIMO_AJUSTE);
    // Errors from pon are silenced while this object lives, and the result is 0 whether or not pon
    // accepted the line.
    Csilencio silencio; // origins whose file has gone are left out quietly
    (void)pon(linea.c_str(), posicion);
    return 0;
}

int Ctextos::pon(const char* linea, int posicion)
{
    const std::vector<std::string> campos = separa_campos(linea);
    const std::string& camino = campos[1];
    std::string real = camino;
    // A relative path that does not exist as given is looked for inside the data folder.
    if (!camino.empty() && !es_absoluto(camino) && !es::existe(camino.c_str()) &&
        !entorno_nucleo.carpeta_datos.empty())
        real = es::une(entorno_nucleo.carpeta_datos, camino);
    if (camino.empty() || !es::existe(real.c_str()))
        return error_mensaje("%s (%s)", LEN("Archivo no encontrado"), camino.c_str());
    const std::string relativo = camino_relativo_datos(real.c_str());
    // The name defaults to the file name of the path as given, and the fourth text defaults to
    // ".".
    const std::string nombre = campos[0].empty() ? es::nombre(camino.c_str()) : campos[0];
    const std::string cuarto = campos[3].empty() ? std::string(".") : campos[3];
    // An out-of-range position appends. An existing position keeps its path and only takes the
    // texts, so a line naming another file is refused.
    if (posicion < 0 || posicion >= numero()) {
        m_caminos.push_back(relativo);
        m_nombres.push_back(nombre);
        m_terceros.push_back(campos[2]);
        m_cuartos.push_back(cuarto);
        return 0;
    }
    const size_t p = static_cast<size_t>(posicion);
    if (!mismo_camino(relativo, m_caminos[p]))
        return error_mensaje("%s (%s)", LEN("El origen de datos es otro archivo"), camino.c_str());
    m_nombres[p] = nombre;
    m_terceros[p] = campos[2];
    m_cuartos[p] = cuarto;
    return 0;
}

int Ctextos::graba(int posicion)
{
    // Fields are written in the order separa_campos reads them, name first, so lee and pon read
    // the line back into the same lists.
    std::string valor = formatea("%s|%s|%s|%s", texto2(posicion), camino(posicion),
                                 texto3(posicion), texto4(posicion));
    if (valor.size() > MAXIMO_AJUSTE)
        valor.resize(MAXIMO_AJUSTE);
    // A setting that did not reach the file is reported, not taken for saved.
    if (const int r = pon_ajuste("origenData", formatea("data%d", posicion), valor.c_str()); r != 0)
        return r;
    return graba_ajustes();
}

int Ctextos::busca(const char* camino) const
{
    const std::string relativo = camino_relativo_datos(camino);
    for (size_t i = 0; i < m_caminos.size(); ++i)
        if (mismo_camino(m_caminos[i], relativo))
            return static_cast<int>(i);
    return -1;
}

const char* Ctextos::camino(int posicion) const
{
    return de_lista(m_caminos, posicion);
}

const char* Ctextos::texto2(int posicion) const
{
    return de_lista(m_nombres, posicion);
}

const char* Ctextos::texto3(int posicion) const
{
    return de_lista(m_terceros, posicion);
}

const char* Ctextos::texto4(int posicion) const
{
    return de_lista(m_cuartos, posicion);
}

int Ctextos::libera()
{
    m_caminos.clear();
    m_nombres.clear();
    m_terceros.clear();
    m_cuartos.clear();
    return 0;
}

void Ctextos::cierra()
{
    for (int i = 0; i < numero(); ++i)
        (void)graba(i); // the last error tells of a failure; the rest are still written
    libera();
}
