/*
 * Runs the script's include function. The named file is found in the public folder with extension
 * "xjs", or else through camino_informes, and is read as text, with RTF turned into plain text.
 * Saved parameter values from a file of the same base name with extension "pjs" in the temporary
 * folder are then merged into its var lines, and the text is evaluated in the calling host with
 * the include name as its source. A counter shared by the whole program limits nesting: once more
 * than 16 includes are in progress, a further include stops the script with a circular-reference
 * error.
 */
#include "framework/script/incluir.h"

#include <atomic>
#include <cstring>
#include <vector>

#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/rtf.h"
#include "framework/script/Cscript.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"
#include "framework/sys/carpetas.h"
#include "framework/sys/programa.h"

namespace
{
// One depth for the whole program, as the includes of every host nest in one call chain.
int profundidad_inclusion = 0;

bool blanco(char c)
{
    // Every byte up to and including the space counts as blank, control characters among them.
    return static_cast<unsigned char>(c) <= ' ';
}

std::string recorta_linea(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && blanco(s[a]))
        ++a;
    while (b > a && blanco(s[b - 1]))
        --b;
    return s.substr(a, b - a);
}

bool igual_sin_caso(const std::string& a, const std::string& b)
{
    // Names are compared through compara_texto in mode 1.
    return compara_texto(a.c_str(), b.c_str(), 1) == 0;
}

int lee_texto(const char* ruta, std::string& texto)
{
    Clis l(1);
    if (int r = arclee(ruta, l))
        return r;
    // A text starting with "{\rtf" is taken as RTF and converted to plain text; anything else is
    // kept as read.
    texto = std::strncmp(l.texto(), "{\\rtf", 5) == 0 ? texto_rtf(l) : l.texto();
    return 0;
}
} // namespace

int mezcla_parametros(std::string& guion, const std::string& parametros)
{
    // Collect name and value pairs; a later value wins.
    std::vector<std::pair<std::string, std::string>> valores;
    size_t pos = 0;
    // The condition uses <= so that a last line with no newline is still read. Setting pos past
    // the size then ends the loop.
    while (pos <= parametros.size()) {
        size_t fin = parametros.find('\n', pos);
        std::string linea = recorta_linea(parametros.substr(pos, fin == std::string::npos ? std::string::npos : fin - pos));
        pos = fin == std::string::npos ? parametros.size() + 1 : fin + 1;
        // Only lines beginning exactly with "var " and holding "////" are taken.
        if (linea.compare(0, 4, "var ") != 0)
            continue;
        size_t sep = linea.find("////", 4);
        if (sep == std::string::npos)
            continue;
        // "var total = 5 //// Total" gives the name "total" and the value "5". "var x //// X"
        // gives "x" with an empty value.
        std::string decl = linea.substr(4, sep - 4);
        size_t igual = decl.find('=');
        std::string nombre = recorta_linea(decl.substr(0, igual));
        std::string valor = igual == std::string::npos ? "" : recorta_linea(decl.substr(igual + 1));
        bool hallado = false;
        for (auto& v : valores)
            if (igual_sin_caso(v.first, nombre)) {
                v.second = valor;
                hallado = true;
            }
        if (!hallado)
            valores.emplace_back(nombre, valor);
    }
    // Apply each to the last matching declaration after a line end.
    for (const auto& [nombre, valor] : valores) {
        size_t objetivo = std::string::npos, objetivo_fin = 0;
        size_t p = 0;
        // Scanning starts at each '\n', so a declaration on the first line is never a target.
        // Every later match overwrites the target, which leaves the last declaration.
        while ((p = guion.find('\n', p)) != std::string::npos) {
            size_t ini = ++p;
            size_t fin = guion.find('\n', ini);
            if (fin == std::string::npos)
                fin = guion.size();
            // Here "var" is matched in mode 1 with no blank required after it, unlike the
            // parameter lines.
            if (fin - ini >= 3 && compara_texto(guion.substr(ini, 3).c_str(), "var", 1) == 0 &&
                guion.substr(ini, fin - ini).find("////") != std::string::npos) {
                std::string linea = guion.substr(ini, fin - ini);
                size_t sep = linea.find("////");
                size_t igual = linea.find('=');
                // The name ends at '=' when '=' comes before "////", and at "////" otherwise.
                size_t hasta = igual != std::string::npos && igual < sep ? igual : sep;
                std::string n = recorta_linea(linea.substr(3, hasta > 3 ? hasta - 3 : 0));
                if (igual_sin_caso(n, nombre)) {
                    objetivo = ini;
                    objetivo_fin = fin;
                }
            }
        }
        if (objetivo == std::string::npos)
            continue;
        std::string linea = guion.substr(objetivo, objetivo_fin - objetivo);
        size_t sep = linea.find("////");
        size_t igual = linea.find('=');
        // With no '=', "=" and the value go right after the name: "var x //// X" with the value 3
        // becomes "var x=3 //// X".
        if (igual == std::string::npos) {
            // "=" and the value after the name.
            size_t n = 3;
            while (n < linea.size() && blanco(linea[n]))
                ++n;
            while (n < linea.size() && !blanco(linea[n]) && linea.compare(n, 4, "////") != 0)
                ++n;
            guion.insert(objetivo + n, "=" + valor);
            continue;
        }
        if (igual > sep)
            return error_mensaje("%s", LEN("No se encontró ////"));
        // Blanks before "////" are kept, but the text after '=' is replaced from its first
        // character. "var total = 5 //// T" with the value 7 becomes "var total =7 //// T".
        size_t fin_valor = sep;
        while (fin_valor > igual + 1 && (linea[fin_valor - 1] == ' ' || linea[fin_valor - 1] == '\t'))
            --fin_valor;
        // Each replacement changes the script's length, so every name searches the script again
        // from the start.
        guion.replace(objetivo + igual + 1, fin_valor - igual - 1, valor);
    }
    return 0;
}

int32_t incluye(Cscript& host, const Parametros& p, Variant* r)
{
    // Exactly one text argument is required.
    if (p.numero() != 1 || p.arg(0).tipo() != VT_BSTR)
        return DISP_E_BADPARAMCOUNT;
    std::string nombre = p.arg(0).texto();
    // The name is stored in the host, and that stored copy is passed to the evaluation as the
    // source name.
    host.incluidos.push_back(nombre);
    const std::string& fuente = host.incluidos.back();
    if (profundidad_inclusion > 16) {
        error_mensaje("%s (%s)", LEN("Función incluir con referencias circulares"), nombre.c_str());
        return host.interrumpe(SCRIPT_FALLO);
    }
    std::string ruta;
    if (const char* c = camino_absoluto(carpeta_publica(), nombre.c_str(), "xjs"))
        ruta = c;
    // The reports path is used when the public-folder path is empty or is not a regular file.
    if (ruta.empty() || arctipo(ruta.c_str()) != ARCTIPO_ARCHIVO) {
        const char* c = camino_informes(nombre.c_str(), "xjs");
        ruta = c ? c : "";
    }
    std::string texto;
    // A message is set here only when no path was found; when reading fails, the message is left
    // to the reader.
    if (ruta.empty() || lee_texto(ruta.c_str(), texto) != 0) {
        if (ruta.empty())
            error_mensaje("%s (%s)", LEN("Al abrir archivo"), nombre.c_str());
        return host.interrumpe(SCRIPT_FALLO);
    }
    // Saved parameter values for this file.
    const char* base = arcnombre(ruta.c_str(), false);
    // The parameter file is optional: if it is missing or cannot be read, the text is evaluated
    // unchanged, while a merge error is returned right away.
    const char* pjs = base ? dirtemporal(base, "pjs") : nullptr;
    if (pjs && arctipo(pjs) == ARCTIPO_ARCHIVO) {
        std::string parametros;
        if (lee_texto(pjs, parametros) == 0) {
            if (int e = mezcla_parametros(texto, parametros))
                return e;
        }
    }
    // The counter is raised only around the evaluation, so nested includes see the depth and it
    // falls back once they return.
    ++profundidad_inclusion;
    int e = host.evalua(texto.c_str(), r, fuente.c_str());
    --profundidad_inclusion;
    return e;
}
