/*
 * Keeps the installed script host and the list of event handlers named in the events file, and
 * raises events through that host. carga_eventos reads the file once into a string of "|name|"
 * entries, which hay_evento searches; pon_archivo_eventos empties it so the next question reads
 * the file again. ejecuta_evento marks an event as running for the length of the host call, so
 * hay_evento answers 0 meanwhile, and turns the host's answer into go on or a recorded error.
 */
#include "app/db/eventos_bd.h"

#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"
#include "framework/sys/carpetas.h"

namespace
{

Canfitrion_eventos g_anfitrion_nulo;
// Never null: pon_anfitrion_eventos falls back to g_anfitrion_nulo, so anfitrion_eventos can
// dereference it unchecked.
Canfitrion_eventos* g_anfitrion = &g_anfitrion_nulo;

// Process-wide, as the handler list belongs to the program's one events file.
struct Eventos {
    bool cargado = false;
    bool corriendo = false; // an event runs: no other is raised meanwhile
    std::string lista;      // "|name|" per handler
    std::string archivo;    // empty: the reports folder's
};
Eventos g_eventos;

// Trims spaces only; carga_eventos turns tabs into spaces before lines get here. A blank or
// all-space text gives an empty string.
std::string recorta_eventos(const std::string& t)
{
    const size_t a = t.find_first_not_of(' ');
    if (a == std::string::npos)
        return {};
    return t.substr(a, t.find_last_not_of(' ') - a + 1);
}

} // namespace

int Canfitrion_eventos::ejecuta_funcion(Cdocumento&, const char*, const char*,
                                        std::span<const Cdato>, Cdato&)
{
    return EVENTO_SIN_MANEJADOR;
}

void pon_anfitrion_eventos(Canfitrion_eventos* anfitrion)
{
    g_anfitrion = anfitrion ? anfitrion : &g_anfitrion_nulo;
}

Canfitrion_eventos& anfitrion_eventos()
{
    return *g_anfitrion;
}

void pon_archivo_eventos(const char* ruta)
{
    g_eventos.archivo = ruta ? ruta : "";
    g_eventos.cargado = false;
    g_eventos.lista.clear();
}

std::string archivo_eventos()
{
    if (!g_eventos.archivo.empty())
        return g_eventos.archivo;
    const char* ruta = camino_informes("eventos", "xjs");
    return ruta ? ruta : "";
}

int carga_eventos()
{
    if (g_eventos.cargado)
        return 0;
    // Marked loaded before reading, so a missing or unreadable file is not tried again until
    // pon_archivo_eventos resets the flag.
    g_eventos.cargado = true;
    g_eventos.lista.clear();
    const std::string archivo = archivo_eventos();
    {
        Csilencio silencio; // no events file: no events
        if (arctipo(archivo.c_str()) != ARCTIPO_ARCHIVO)
            return 0;
    }
    Clis datos(1);
    if (const int e = arclee(archivo.c_str(), datos))
        return e;
    std::string t(datos.texto(), static_cast<size_t>(datos.numero()));
    for (char& c : t)
        if (c == '\t')
            c = ' ';
    // Collapses each run of spaces to one, so "function   evento_alta (" still begins with the
    // 16-character marker.
    for (size_t p; (p = t.find("  ")) != std::string::npos;)
        t.erase(p, 1);
    constexpr const char* MARCA = "function evento_";
    size_t desde = 0;
    // Uses <= so a last line without a newline is still read; after a final newline, desde equals
    // the size and the line is empty.
    while (desde <= t.size()) {
        size_t fin = t.find('\n', desde);
        if (fin == std::string::npos)
            fin = t.size();
        std::string linea = t.substr(desde, fin - desde);
        if (!linea.empty() && linea.back() == '\r')
            linea.pop_back();
        linea = recorta_eventos(linea);
        if (linea.size() > 256)
            linea.resize(256);
        if (linea.compare(0, 16, MARCA) == 0) {
            // Without '(' the position is npos and substr takes the rest of the line; "function
            // evento_alta (d)" gives "alta".
            const size_t parentesis = linea.find('(', 16);
            const std::string nombre = recorta_eventos(linea.substr(16, parentesis - 16));
            if (!nombre.empty())
                g_eventos.lista += "|" + nombre + "|";
        }
        desde = fin + 1;
    }
    return 0;
}

int hay_evento(const char* nombre, const char* sub)
{
    if (g_eventos.corriendo || !nombre)
        return 0;
    (void)carga_eventos();
    // With nombre "alta" and sub "x" this looks for "|alta_x|".
    const std::string buscado =
        "|" + std::string(nombre) + (sub ? "_" + std::string(sub) : std::string()) + "|";
    return g_eventos.lista.find(buscado) != std::string::npos ? 1 : 0;
}

int ejecuta_evento(Cdocumento& documento, const std::string& nombre,
                   std::span<const Cdato> argumentos)
{
    Cdato resultado;
    // Cleared so that, after a failed handler, a nonempty error means the host recorded one;
    // otherwise a generic message is raised instead.
    ultimo_error[0] = 0;
    g_eventos.corriendo = true;
    const int e = anfitrion_eventos().ejecuta_funcion(documento, "eventos", ("evento_" + nombre).c_str(),
                                                      argumentos, resultado);
    g_eventos.corriendo = false;
    if (e == EVENTO_SIN_MANEJADOR)
        return 0;
    if (e != 0) // a handler that failed refuses the change
        return ultimo_error[0]
                   ? -1
                   : error_mensaje("%s (evento_%s)", LEN("Error en evento"), nombre.c_str());
    // A returned text refuses the change with that text as message; any other value lets it go on.
    if (resultado.tipo() == DATO_TEXTO)
        return error_mensaje("%s", resultado.texto() ? resultado.texto() : "");
    return 0;
}
