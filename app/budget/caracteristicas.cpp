/*
 * Loads, saves and evaluates the user's list of characteristics. lee_gescar cuts the file text
 * into trimmed lines and each line into bar-separated fields. It reads the current format after
 * the magic line, else the earlier one, whose second field picks a class entry of the type table;
 * texto_gescar writes the current format back. carga_caracteristicas and graba_caracteristicas
 * guard file access with the `cargada` flag and the `cambios` counter of the shared list.
 * caracteristicas_fila tests each entry's predicate against the database for one row, and
 * texto_caracteristica maps a pixel distance onto those hits.
 */
#include "app/budget/caracteristicas.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/budget/tabtip.h"
#include "app/db/Cbasedatos.h"
#include "app/db/consultas.h"
#include "framework/core/campos.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"
#include "framework/sys/programa.h"
#include "platform/ado/Valor.h"

namespace
{

// Splits at every "|" and trims each piece: k bars give k+1 fields, so "1|2|" ends with an empty
// field and a line without bars gives one field.
std::vector<std::string> separa_barras(const std::string& linea)
{
    std::vector<std::string> campos;
    size_t i = 0;
    for (;;) {
        const size_t j = linea.find('|', i);
        // When no bar is left, j is npos and is passed as the length, so substr takes the rest of
        // the line.
        campos.push_back(recortado(linea.substr(i, j == std::string::npos ? j : j - i)));
        if (j == std::string::npos)
            return campos;
        i = j + 1;
    }
}

// A missing field, one not starting with a number, or one outside the int32 range reads 0, the
// same as "every type"; strtol stops at the first non-digit, so "12ab" reads 12.
std::int32_t numero_campo(const std::vector<std::string>& campos, size_t i)
{
    if (i >= campos.size())
        return 0;
    // strtol sets ERANGE but never clears it, so errno is reset first.
    errno = 0;
    char* fin = nullptr;
    const long n = std::strtol(campos[i].c_str(), &fin, 10);
    if (fin == campos[i].c_str() || errno == ERANGE || n < INT32_MIN || n > INT32_MAX)
        return 0;
    return static_cast<std::int32_t>(n);
}

std::string texto_campo(const std::vector<std::string>& campos, size_t i)
{
    return i < campos.size() ? campos[i] : std::string();
}

} // namespace

Ccaracteristicas& caracteristicas()
{
    static Ccaracteristicas lista;
    return lista;
}

std::vector<Ccaracteristica> lee_gescar(const std::string& texto, const Ctabtip* tipos)
{
    std::vector<std::string> lineas;
    // LF ends a line and a trailing CR is dropped, so CR LF and LF files read alike; a final "\n"
    // adds no empty line because the loop stops when i reaches the size.
    for (size_t i = 0; i < texto.size();) {
        size_t j = texto.find('\n', i);
        if (j == std::string::npos)
            j = texto.size();
        std::string l = texto.substr(i, j - i);
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        lineas.push_back(recortado(l));
        i = j + 1;
    }
    std::vector<Ccaracteristica> salida;
    if (lineas.empty())
        return salida;
    // Without the magic line every line, the first included, is read in the earlier format.
    const bool actual = lineas[0] == MAGIA_GESCAR;
    for (size_t n = actual ? 1 : 0; n < lineas.size(); ++n) {
        if (lineas[n].empty())
            continue;
        const std::vector<std::string> f = separa_barras(lineas[n]);
        Ccaracteristica c;
        c.icono = numero_campo(f, 0);
        if (actual) {
            c.tipo = numero_campo(f, 1);
            c.clase = numero_campo(f, 2);
            c.descripcion = texto_campo(f, 3);
            c.predicado = texto_campo(f, 4);
        } else {
            // With tipos holding two class entries, n=2 takes the second entry's type and class;
            // n=0, n=3 or a null tipos leave both at 0.
            const std::int32_t k = numero_campo(f, 1);
            if (tipos && k >= 1 && k <= static_cast<std::int32_t>(tipos->clases().size())) {
                const Cclase_reg& r = tipos->clases()[static_cast<size_t>(k - 1)];
                c.tipo = r.tipo;
                c.clase = r.clase;
            }
            c.descripcion = texto_campo(f, 2);
            c.predicado = texto_campo(f, 3);
        }
        salida.push_back(std::move(c));
    }
    return salida;
}

std::string texto_gescar(std::vector<Ccaracteristica>& lista)
{
    std::string t = std::string(MAGIA_GESCAR) + "\r\n";
    for (Ccaracteristica& c : lista) {
        for (std::string* s : {&c.descripcion, &c.predicado})
            for (char& x : *s)
                if (x == '|' || x == '\r' || x == '\n')
                    x = x == '|' ? '/' : ' ';
        t += formatea("%d|%d|%d|", c.icono, c.tipo, c.clase);
        t += c.descripcion + "|" + c.predicado + "\r\n";
    }
    return t;
}

std::string camino_gescar()
{
    return camino_macros("gescar", "mac");
}

int carga_caracteristicas(Ccaracteristicas& c, const Ctabtip* tipos)
{
    // The flag is set before the read, so a failed read is not retried in this run.
    if (c.cargada)
        return 0;
    c.cargada = true;
    Clis bytes(1);
    if (arclee(camino_gescar().c_str(), bytes) != 0)
        return -1;
    // An empty file may give null data; an empty string is read in its place.
    c.lista = lee_gescar(
        std::string(bytes.datos() ? bytes.datos() : "", static_cast<size_t>(bytes.numero())),
        tipos);
    return 0;
}

int graba_caracteristicas(Ccaracteristicas& c)
{
    // The counter is reset before writing, so a failed write is not retried until the list changes
    // again.
    if (c.cambios == 0)
        return 0;
    c.cambios = 0;
    // Always into the user's own macros folder, never over the shared one.
    const std::filesystem::path carpeta = std::filesystem::path(carpeta_privada()) / "Macros";
    std::error_code ec;
    // A failure to create the folder is ignored here; it shows up as the failure of arcgraba.
    std::filesystem::create_directories(carpeta, ec);
    const std::string texto = texto_gescar(c.lista);
    Clis bytes(1);
    if (!texto.empty() && bytes.agrega_elementos(texto.data(), static_cast<int>(texto.size())) != 0)
        return -1;
    return arcgraba((carpeta / "gescar.mac").string().c_str(), bytes);
}

std::vector<int> caracteristicas_fila(Ccaracteristicas& c, Cbasedatos& bd, std::int32_t concepto,
                                      std::int32_t relacion)
{
    std::vector<int> salida;
    // Loads without a type table, so an earlier-format file first read here gives type 0 to every
    // entry.
    Csilencio silencio;
    (void)carga_caracteristicas(c, nullptr);
    bool leido = false;
    std::int32_t tipo = 0, clase = 0;
    for (size_t i = 0; i < c.lista.size(); ++i) {
        const Ccaracteristica& k = c.lista[i];
        // The concept's type and class are queried at most once per call, and only once an entry
        // restricts type or class.
        if ((k.tipo != 0 || k.clase != 0) && !leido) {
            const ado::Valor p[] = {ado::Valor(static_cast<int>(concepto))};
            tipo = entero_sql(bd, "select tip from con where ide=?", p);
            clase = entero_sql(bd, "select cla from con where ide=?", p);
            leido = true;
        }
        if (k.tipo != 0 && k.tipo != tipo)
            continue;
        if (k.clase != 0 && k.clase != clase)
            continue;
        if (k.predicado.empty())
            continue;
        const bool linea = k.predicado[0] == '@';
        if (linea && relacion <= 0)
            continue;
        const std::int32_t ide = linea ? relacion : concepto;
        if (ide <= 0)
            continue;
        // Only a result of 1 counts; any other result skips the entry.
        if (consulta_condicion(bd, ide, k.predicado.c_str() + (linea ? 1 : 0)) == 1)
            salida.push_back(static_cast<int>(i));
    }
    return salida;
}

const char* texto_caracteristica(Ccaracteristicas& c, Cbasedatos& bd, std::int32_t concepto,
                                 std::int32_t relacion, int distancia, bool descripcion)
{
    int suma = 0;
    // Icon k (from 0) covers distances 16k to 16k+15: distance 15 gives suma 16 > 15, the first
    // hit; distance 16 needs suma 32, the second.
    for (int i : caracteristicas_fila(c, bd, concepto, relacion)) {
        suma += ANCHO_CARACTERISTICA;
        if (suma > distancia) {
            const Ccaracteristica& k = c.lista[static_cast<size_t>(i)];
            if (descripcion)
                return texto_temporal(k.descripcion.c_str());
            // caracteristicas_fila skips empty predicates, so the first character exists.
            return texto_temporal(k.predicado.c_str() + (k.predicado[0] == '@' ? 1 : 0));
        }
    }
    return nullptr;
}
