/*
 * Loads the parametric families of a project reached through Cfuente_par and prices their
 * calculated decompositions. carga_libreria must run first. It reads the shared and project
 * library scripts and opens the catalogue named by par_dll, plus a private copy when that file
 * begins with one of the program's own libraries. It then reads the global family and applies the
 * stored global choices. lee picks an engine from the program's prefix and defines the family,
 * while lee_derivado and Cparfam::familia_de resolve a derived code to its family by longest
 * prefix. componente and precio_descompuesto call each other to price nested decompositions,
 * sharing one Cparfam cache per run.
 */
#include "app/parametric/gespar.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <unistd.h>

#include "app/parametric/Cparint.h"
#include "app/parametric/Cparjs.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/redondeo.h"
#include "framework/core/rtf.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"

namespace
{

// A yield below this magnitude counts as zero, and a factor this close to 1 counts as no factor.
constexpr double CERO_PRECIO = 0.00001;
// Nesting of derived components; deeper means a family that derives itself.
constexpr int MAX_NIVEL_PAR = 32;

// Lowers the leading characters of s and compares them with prefijo. The prefix must already be
// lower case, as "js" and "dll" are, or it never matches.
bool empieza_sin_caso(const std::string& s, const char* prefijo)
{
    const size_t n = std::strlen(prefijo);
    if (s.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefijo[i])
            return false;
    return true;
}

// Splits on every '|' and keeps empty fields: "A||3" gives "A", "" and "3". An empty line gives
// one empty field, so callers can always read the first field.
std::vector<std::string> campos_par(const std::string& l)
{
    std::vector<std::string> r;
    size_t i = 0;
    while (true) {
        const size_t f = l.find('|', i);
        r.push_back(l.substr(i, f == std::string::npos ? std::string::npos : f - i));
        if (f == std::string::npos)
            break;
        i = f + 1;
    }
    return r;
}

} // namespace

// Looks the file up on the macros path and reads it with messages silenced. A missing path or an
// unreadable file gives false and leaves texto untouched.
bool Cfuente_par::lee_macro(const char* nombre, std::string& texto)
{
    const char* ruta = camino_macros(nombre, nullptr);
    if (!ruta)
        return false;
    const std::string r = ruta;
    Clis l{1};
    Csilencio s;
    if (arclee(r.c_str(), l) != 0)
        return false;
    texto.assign(l.texto() ? l.texto() : "");
    return true;
}

// --- Cparfam ---

Cparfam::Cparfam(gespar& gestor)
    : m_gestor(gestor), m_familia(std::make_unique<Cparametrico>(&gestor, 0))
{
}

Cparfam::~Cparfam() = default;

void Cparfam::guarda_precio(const std::string& codigo, double precio, int32_t ide)
{
    // The whole cache is dropped rather than one entry. Once 4096 codes are held, the next store
    // of any code empties the cache first, leaving only that code.
    if (m_cache.size() >= MAX_CACHE)
        m_cache.clear();
    m_cache[codigo] = {precio, ide};
    ++adiciones;
}

bool Cparfam::busca_precio(const std::string& codigo, double& precio, int32_t& ide)
{
    ++busquedas;
    const auto it = m_cache.find(codigo);
    if (it == m_cache.end())
        return false;
    precio = it->second.precio;
    ide = it->second.ide;
    return true;
}

int32_t Cparfam::familia_de(const std::string& codigo)
{
    ++busquedas_familia;
    Cparametrico& f = *m_familia;
    // Fast path: the embedded family is already calculated for this exact derived code.
    if (f.ide() && f.estado() != PAR_SIN_CALCULAR && f.codigo_derivado() == codigo)
        return f.ide();
    // Same family, other choices: the code begins with the loaded family's code (already cut at
    // '$' by lee). The family is recalculated for the new code without being reloaded, so a family
    // "EHA" that is loaded serves "EHA12" directly.
    if (f.ide() && !f.codigo().empty() && codigo.compare(0, f.codigo().size(), f.codigo()) == 0) {
        if (f.calcula_codigo(codigo) != 0 || f.estado() == PAR_SIN_CALCULAR) {
            // The recorded error is copied before a new message is built from it with the code
            // appended.
            const std::string e = ultimo_error;
            (void)error_mensaje("%s (%s)", e.c_str(), codigo.c_str());
            return 0;
        }
        return f.ide();
    }
    // Otherwise the family is found by longest prefix and loaded into the same embedded object,
    // replacing the previous family. familias_calculadas counts only these loads.
    const int32_t ide = m_gestor.familia_de_codigo(codigo, nullptr);
    if (ide <= 0) {
        (void)error_mensaje("%s (%s)", LEN("Código no encontrado"), codigo.c_str());
        return 0;
    }
    if (m_gestor.lee(f, ide) != 0 || !f.motor()) {
        const std::string e = ultimo_error;
        (void)error_mensaje("%s (%s)", e.c_str(), codigo.c_str());
        return 0;
    }
    ++familias_calculadas;
    if (f.calcula_codigo(codigo) != 0 || f.estado() == PAR_SIN_CALCULAR) {
        const std::string e = ultimo_error;
        (void)error_mensaje("%s (%s)", e.c_str(), codigo.c_str());
        return 0;
    }
    return f.ide();
}

// --- gespar ---

gespar::gespar(Cfuente_par& fuente)
    : m_fuente(fuente), m_global(std::make_unique<Cparametrico>(this, 0))
{
}

gespar::~gespar()
{
    // The global family is released before the library is unloaded, because the header requires
    // m_bdc to outlive the families.
    m_global.reset();
    descarga_libreria();
}

namespace
{

// A private copy of the library file at `ruta` when its code is byte for byte one of the
// program's own parametric libraries followed by a catalogue; empty otherwise.
std::string copia_libreria_propia(const std::string& ruta)
{
    Clis archivo{1};
    {
        Csilencio s;
        if (arclee(ruta.c_str(), archivo) != 0)
            return {};
    }
    // A null buffer is read as zero bytes.
    const std::string_view bytes(archivo.datos() ? archivo.datos() : "",
                                 static_cast<size_t>(archivo.numero()));
    bool propia = false;
    for (const char* nombre : {"libbase.so", "libparbase.so"}) {
        const char* c = camino_macros(nombre, nullptr);
        Clis plantilla{1};
        Csilencio s;
        // A candidate counts only if its path exists, it can be read, and it begins with the ELF
        // magic. Any other candidate is skipped.
        if (!c || arclee(c, plantilla) != 0 || plantilla.numero() < 4 ||
            std::memcmp(plantilla.datos(),
                        "\x7f"
                        "ELF",
                        4) != 0)
            continue;
        const std::string_view p(plantilla.datos(), static_cast<size_t>(plantilla.numero()));
        // The file must be strictly longer than the template and begin with all of its bytes, the
        // rest being the catalogue. An exact copy with nothing appended is not accepted.
        if (bytes.size() > p.size() && bytes.compare(0, p.size(), p) == 0) {
            propia = true;
            break;
        }
    }
    if (!propia)
        return {};
    // mkstemp replaces the XXXXXX and creates a new file. When it fails, there is no copy.
    const char* carpeta = dirtemporal("", nullptr);
    std::string plantilla_nombre = std::string(carpeta ? carpeta : "/tmp") + "/parXXXXXX";
    const int fd = ::mkstemp(plantilla_nombre.data());
    if (fd < 0)
        return {};
    size_t hecho = 0;
    // write may write fewer bytes than asked, so it loops until all of them are out. A zero or
    // failed write stops the loop, and the incomplete copy is then removed.
    while (hecho < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + hecho, bytes.size() - hecho);
        if (n <= 0)
            break;
        hecho += static_cast<size_t>(n);
    }
    ::close(fd);
    if (hecho != bytes.size()) {
        ::unlink(plantilla_nombre.c_str());
        return {};
    }
    return plantilla_nombre;
}

} // namespace

void gespar::descarga_libreria()
{
    // The copy is closed before its file is removed. Clearing m_copia makes a second call leave
    // the file system alone.
    m_bdc.cierra();
    if (!m_copia.empty())
        ::unlink(m_copia.c_str());
    m_copia.clear();
}

int gespar::carga_libreria()
{
    // Everything from a previous load is reset first, so the call can be repeated. A source that
    // is not open then gives 0 with no global family and no libraries.
    m_global->limpia();
    descarga_libreria();
    m_catalogo.cierra();
    m_nombre_dll.clear();
    m_lib_proyecto.clear();
    m_lib_comun.clear();
    if (!m_fuente.abierta())
        return 0;
    (void)m_fuente.lee_macro("par_lib.js", m_lib_comun);
    m_lib_proyecto = m_fuente.ajuste("par_lib");
    // The project script comes from the par_lib setting, or else from libpar.xjs. Only when both
    // are missing is it an error.
    if (m_lib_proyecto.empty() && !m_fuente.lee_macro("libpar.xjs", m_lib_proyecto))
        return error_mensaje("%s (%s)", LEN("No se encuentra el archivo"), "libpar.xjs");
    // A parametric library is read as data: its catalogue, whose scripts run in the
    // restricted engine. Nothing in it is loaded as code.
    m_nombre_dll = m_fuente.ajuste("par_dll");
    if (!m_nombre_dll.empty()) {
        const std::string ruta = ruta_libreria(m_fuente.carpeta(), m_nombre_dll);
        // ruta_libreria has already recorded its own message, so only -1 is returned here.
        if (ruta.empty())
            return -1;
        if (const int e = m_catalogo.abre(ruta))
            return e;
        // The program's own library answers its families itself, as the engine does with
        // any library; other code is never loaded.
        m_copia = copia_libreria_propia(ruta);
        // When the copy cannot be opened, it is removed and the catalogue alone serves the
        // library's families.
        if (!m_copia.empty() && m_bdc.abre(m_copia) != 0)
            descarga_libreria();
    }
    {
        Csilencio s;
        std::string pro;
        // A project without a global program, with one that fails to load, or with one that has no
        // parameters simply has no global family, and 0 is returned.
        if (m_fuente.programa(1, pro) != 0 || lee(*m_global, 1) != 0 ||
            m_global->parametros() == 0) {
            m_global->limpia();
            return 0;
        }
    }
    std::vector<int32_t> elecciones;
    // par_glo holds one choice per parameter, separated by ';', with empty pieces skipped: "2;;3"
    // gives 2 and 3. If the count differs from the parameter count, every choice becomes 1. Any
    // choice outside 1..PAR_MAX_OPCIONES, or above the options of its parameter, also falls back
    // to 1.
    const std::string glo = m_fuente.ajuste("par_glo");
    for (size_t i = 0; i < glo.size();) {
        size_t f = glo.find(';', i);
        if (f == std::string::npos)
            f = glo.size();
        if (f > i)
            elecciones.push_back(std::atoi(glo.substr(i, f - i).c_str()));
        i = f + 1;
    }
    if (elecciones.size() != static_cast<size_t>(m_global->parametros()))
        elecciones.assign(static_cast<size_t>(m_global->parametros()), 1);
    for (int32_t& e : elecciones)
        if (e < 1 || e > PAR_MAX_OPCIONES)
            e = 1;
    for (int p = 0; p < m_global->parametros(); ++p)
        if (elecciones[static_cast<size_t>(p)] > m_global->opciones(p))
            elecciones[static_cast<size_t>(p)] = 1;
    return m_global->pon_opciones(elecciones);
}

int gespar::lee(Cparametrico& f, int32_t ide)
{
    // The family is cleared first, so ide 0 leaves an empty family and returns 0.
    f.limpia();
    if (ide == 0)
        return 0;
    Cconcepto_par c;
    if (m_fuente.concepto(ide, c) != 0)
        return -1;
    f.pon_ide(ide);
    f.pon_codigo(c.codigo);
    std::string pro;
    if (m_fuente.programa(ide, pro) != 0)
        pro.clear();
    // A program stored as RTF is turned into plain text before its prefix is checked.
    if (pro.compare(0, 5, "{\\rtf") == 0) {
        Clis l = Clis::Clis_texto(pro.c_str());
        const char* t = rtf_a_texto(l);
        pro = t ? t : "";
    }
    if (pro.empty()) {
        // Only the global concept 1 may fall back to the library when par_dll is set. Any other
        // concept without a program is an error.
        if (ide == 1 && !m_nombre_dll.empty())
            pro = "DLL";
        else
            return error_mensaje("%s (%s)", LEN("No hay información paramétrica"),
                                 c.codigo.c_str());
    }
    // The prefix picks the engine. "js" in any case is stripped and runs the script engine. "dll"
    // keeps its text and uses the loaded copy when it is open, or the catalogue otherwise.
    // Anything else is run as a FIEBDC program.
    if (empieza_sin_caso(pro, "js")) {
        f.pon_motor(std::make_unique<Cparjs>(f, *this), MOTOR_JS);
        pro = pro.substr(2);
    } else if (empieza_sin_caso(pro, "dll")) {
        // Without an open catalogue, the message is recorded but 0 is returned with an empty
        // family. Callers such as lee_derivado then find no engine.
        if (!m_catalogo.abierto()) {
            (void)error_mensaje("%s (%s)", LEN("No hay librería paramétrica abierta"),
                                m_nombre_dll.c_str());
            f.limpia();
            return 0;
        }
        if (m_bdc.abierta())
            f.pon_motor(std::make_unique<Cpardll>(f, m_bdc), MOTOR_DLL);
        else
            f.pon_motor(std::make_unique<Cparcat>(f, *this), MOTOR_DLL);
    } else {
        f.pon_motor(std::make_unique<Cparint>(f), MOTOR_FIEBDC);
    }
    f.pon_programa(pro);
    if (const int e = f.define(pro)) {
        // A refused program leaves no half-defined family (parameters without choices).
        f.limpia();
        return e;
    }
    const std::string cod = f.codigo();
    // The code is cut at '$', so concept "EHA$" gives the family code "EHA", the prefix that
    // derived codes are matched against.
    f.pon_codigo(cod.substr(0, cod.find('$')));
    f.prepara_opciones();
    // When carga() holds and the family is not the global one, it gets the stored combination list
    // if the program gave none. It then gets a first calculation whose status is ignored.
    if (f.carga() && !f.es_global()) {
        if (!f.hay_lista()) {
            int32_t tipo = 0;
            std::vector<int8_t> lista;
            if (m_fuente.lista(ide, tipo, lista) == 0 && tipo != LISTA_NINGUNA)
                f.pon_lista(tipo, std::move(lista));
        }
        (void)f.calcula(0);
    }
    return 0;
}

int gespar::lee_derivado(Cparametrico& f, const std::string& codigo)
{
    std::vector<int32_t> opciones;
    // Besides the family, this splits the characters after the matched prefix into one option
    // each.
    const int32_t ide = familia_de_codigo(codigo, &opciones);
    if (ide <= 0)
        return 1;
    if (const int e = lee(f, ide))
        return e;
    if (!f.motor())
        return -1;
    if (opciones.size() != static_cast<size_t>(f.parametros())) {
        // The code's letters after the family code, decoded by the family itself.
        if (const int e = f.decodifica(codigo))
            return e;
        opciones = f.elecciones();
    }
    if (const int e = f.pon_opciones(opciones))
        return e;
    // Choices that leave the family uncalculated are reported as an incorrect derived code.
    // Otherwise the code is priced.
    if (f.estado() == PAR_SIN_CALCULAR)
        return error_mensaje("%s (%s)", LEN("Código derivado incorrecto"), codigo.c_str());
    return f.valora(*this);
}

std::string ruta_libreria(const std::string& carpeta, const std::string& nombre)
{
    // The name comes from project data (an imported file may set it): a plain file name
    // in the project's folder, never a path of its own.
    if (nombre.find_first_of("/\\:") != std::string::npos || nombre == "." || nombre == "..") {
        (void)error_mensaje("%s (%s)", LEN("Nombre de librería paramétrica no permitido"),
                            nombre.c_str());
        return {};
    }
    if (carpeta.empty()) {
        // A project without a file of its own (a server database) has no folder for it.
        (void)error_mensaje("%s (%s)", LEN("No hay librería paramétrica abierta"), nombre.c_str());
        return {};
    }
    std::string r = carpeta;
    // Only '/' is added when it is missing: folder "/datos" and name "obra" give
    // "/datos/obra.dll".
    if (r.back() != '/')
        r += '/';
    return r + nombre + ".dll";
}

int32_t familia_por_prefijo(Cfuente_par& fuente, const std::string& codigo,
                            std::vector<int32_t>* opciones)
{
    // An empty code, or any code containing '%', has no family.
    if (codigo.empty() || codigo.find('%') != std::string::npos)
        return 0;
    int32_t mejor = 0;
    size_t largo = 0;
    // Among the families starting with the code's first character, the one whose code before '$'
    // is the longest leading part of the code wins, and the first listed wins a tie. With "EH$"
    // and "EHA$" and the code "EHA12", "EHA" wins with length 3.
    for (const auto& [ide, cod] : fuente.familias(codigo[0])) {
        const std::string base = cod.substr(0, cod.find('$'));
        if (base.size() > largo && base.size() <= codigo.size() &&
            codigo.compare(0, base.size(), base) == 0) {
            mejor = ide;
            largo = base.size();
        }
    }
    // Each character after the matched prefix becomes one option through opcion_de_letra. For
    // "EHA12", these are '1' and '2'.
    if (mejor && opciones) {
        opciones->clear();
        for (size_t i = largo; i < codigo.size(); ++i)
            opciones->push_back(opcion_de_letra(codigo[i]));
    }
    return mejor;
}

int32_t gespar::familia_de_codigo(const std::string& codigo, std::vector<int32_t>* opciones)
{
    return familia_por_prefijo(m_fuente, codigo, opciones);
}

int32_t gespar::busca_familia_parametrica(const std::string& codigo)
{
    const int32_t r = familia_de_codigo(codigo, nullptr);
    if (r > 0)
        return r;
    // Then shorter leading parts, longest first and down to one character, are tried with "$"
    // appended. The first concept of type 2 or 7 is returned: "ABC" tries "AB$" and then "A$".
    for (size_t n = codigo.size(); n-- > 1;) {
        const int32_t ide = m_fuente.ide_codigo(codigo.substr(0, n) + "$");
        Cconcepto_par c;
        if (ide && m_fuente.concepto(ide, c) == 0 && (c.tipo == 2 || c.tipo == 7))
            return ide;
    }
    return r;
}

std::string gespar::unidad_concepto(int32_t ide)
{
    Cconcepto_par c;
    return ide && m_fuente.concepto(ide, c) == 0 ? c.unidad : std::string();
}

bool gespar::componente(Cparfam& cache, const std::string& codigo, int nivel, bool sin_descenso,
                        std::string& respuesta)
{
    const int32_t dp = m_fuente.decp();
    double precio = 0;
    int32_t ide = 0;
    // A cache hit costs no family calculation. A negative cached ide marks a derived price, and
    // abs gives its family concept for the unit and summary at level 0.
    if (cache.busca_precio(codigo, precio, ide)) {
        if (nivel == 0) {
            Cconcepto_par c;
            (void)m_fuente.concepto(std::abs(ide), c);
            respuesta = formatea("%d|%s|%s|%s", ide, c.unidad.c_str(), c.resumen.c_str(),
                                 real_texto(precio, dp));
        } else
            respuesta = formatea("%d|||%s", ide, real_texto(precio, dp));
        return true;
    }
    // An existing concept is priced directly in the display currency. Only levels above 0 store it
    // in the cache.
    if (const int32_t i = m_fuente.ide_codigo(codigo)) {
        Cconcepto_par c;
        if (m_fuente.concepto(i, c) != 0)
            return false;
        // Prices are shown in the display currency, like the derived ones below.
        const double p = m_fuente.precio_visible(c.precio);
        if (nivel == 0)
            respuesta =
                formatea("%d|%s|%s|%s", i, c.unidad.c_str(), c.resumen.c_str(), real_texto(p, dp));
        else {
            respuesta = formatea("%d|||%s", i, real_texto(p, dp));
            cache.guarda_precio(codigo, p, i);
        }
        return true;
    }
    // The depth check comes after the cache and concept lookups, so only derived codes count
    // towards MAX_NIVEL_PAR.
    if (nivel >= MAX_NIVEL_PAR) {
        (void)error_mensaje("%s (%s)", LEN("Descomposición paramétrica circular"), codigo.c_str());
        return false;
    }
    const int32_t fam = cache.familia_de(codigo);
    if (!fam)
        return false;
    // Nested pricing reuses the cache's family: take what this level needs first.
    const Cresultado_par r = cache.familia().resultado();
    // A result without '|' is a single base-currency price. With '|', it is a decomposition: it is
    // taken as 0 when descent is off, or else split into non-empty lines, with trailing spaces and
    // CR trimmed, and priced one level deeper.
    if (r.precio.find('|') == std::string::npos) {
        precio = m_fuente.precio_visible(std::atof(r.precio.c_str()));
    } else if (sin_descenso) {
        precio = 0;
    } else {
        std::vector<std::string> lineas;
        size_t i = 0;
        while (i < r.precio.size()) {
            size_t f = r.precio.find('\n', i);
            if (f == std::string::npos)
                f = r.precio.size();
            std::string l = r.precio.substr(i, f - i);
            while (!l.empty() && (l.back() == '\r' || l.back() == ' '))
                l.pop_back();
            if (!l.empty())
                lineas.push_back(l);
            i = f + 1;
        }
        if (precio_descompuesto(lineas, precio, nivel + 1, cache, false) != 0) {
            const std::string e = ultimo_error;
            (void)error_mensaje("%s (%s)", e.c_str(), codigo.c_str());
            return false;
        }
    }
    // A derived component reports minus its family's ide, which tells it apart from a concept both
    // in the cache and in the output lines.
    if (nivel == 0)
        respuesta = formatea("%d|%s|%s|%s", -fam, r.unidad.c_str(), r.resumen.c_str(),
                             real_texto(precio, dp));
    else {
        respuesta = formatea("%d|||%s", -fam, real_texto(precio, dp));
        cache.guarda_precio(codigo, precio, -fam);
    }
    return true;
}

int gespar::precio_descompuesto(std::vector<std::string>& lineas, double& total, int nivel,
                                Cparfam& cache, bool sin_descenso)
{
    const int32_t dp = m_fuente.decp(), dr = m_fuente.decr(), df = m_fuente.decdfs();
    std::vector<std::string> salida;
    std::vector<std::pair<std::string, double>> importes;
    double suma = 0;
    for (const std::string& linea : lineas) {
        const std::vector<std::string> c = campos_par(linea);
        const std::string& codigo = c[0];
        // A line with an empty code passes through unchanged and adds nothing to the total.
        if (codigo.empty()) {
            salida.push_back(linea);
            continue;
        }
        const double rend = c.size() > 1 ? std::atof(c[1].c_str()) : 0;
        // Lines whose yield is zero are dropped from the output.
        if (std::fabs(rend) < CERO_PRECIO)
            continue;
        double factor = c.size() > 2 ? std::atof(c[2].c_str()) : 0;
        // A factor of 1 is kept as 0, meaning no factor, and is written out as "0".
        if (std::fabs(factor - 1) < CERO_PRECIO)
            factor = 0;
        std::string resp;
        if (!componente(cache, codigo, nivel, sin_descenso, resp))
            return -1;
        const std::vector<std::string> r = campos_par(resp);
        const int32_t ide = std::atoi(r[0].c_str());
        double precio = r.size() > 3 ? std::atof(r[3].c_str()) : 0;
        Cconcepto_par con;
        (void)m_fuente.concepto(std::abs(ide), con);
        // Percentage concepts (type 7, class 4) take as their price a sum of earlier amounts. With
        // a '%' after the first character, only earlier lines whose code begins with the part
        // before it are summed, so "MO%" sums the earlier "MO…" lines. Otherwise the running total
        // is used.
        if (con.tipo == 7 && con.clase == 4) {
            const size_t p = codigo.find('%', 1);
            if (p != std::string::npos) {
                const std::string prefijo = codigo.substr(0, p);
                precio = 0;
                for (const auto& [cod, imp] : importes)
                    if (cod.compare(0, prefijo.size(), prefijo) == 0)
                        precio += imp;
            } else
                precio = suma;
        }
        // With decp 2, decr 3 and decdfs 3, yield 2, factor 1.5 and price 10.5 give the quantity 3
        // and the amount 3.000 × 10.50 = 31.50.
        const double cantidad = factor != 0 ? rend * redondea(factor, df) : rend;
        const double importe = redondea(redondea(cantidad, dr) * redondea(precio, dp), dp);
        std::string f = factor != 0 ? std::string(real_texto(factor, -1)) : std::string("0");
        std::string rt = real_texto(rend, -1);
        // The output line is code, yield, factor, ide, unit, summary and unit price. The amount is
        // kept only in importes and in the running sum.
        salida.push_back(formatea("%s|%s|%s|%d|%s|%s|%s", codigo.c_str(), rt.c_str(), f.c_str(),
                                  ide, r.size() > 1 ? r[1].c_str() : "",
                                  r.size() > 2 ? r[2].c_str() : "", real_texto(precio, dp)));
        importes.emplace_back(codigo, importe);
        // The running sum is rounded after each line, so the total is the sum of rounded amounts.
        suma = redondea(suma + importe, dp);
    }
    // lineas and total change only on success. A failing component returns -1 above and leaves
    // both untouched.
    lineas = std::move(salida);
    total = suma;
    return 0;
}
