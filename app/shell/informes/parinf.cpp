/*
 * Reads and edits the parameters declared in report scripts, lines of the form "name = value
 * ////[P][N|C|B]description [[default]]". carga stores the folder and reads the main program, then
 * the programs it includes depth-first, keeping the first declaration of each name. cambia uses
 * that folder and the program name stored with the parameter to rewrite the value on its one line.
 * muestra and escribe convert between the stored value and what the person sees and types.
 */
#include "app/shell/informes/parinf.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/sys/Archivo.h"

namespace
{

std::string recorta_par(const std::string& t)
{
    const size_t i = t.find_first_not_of(" \t\r\n");
    if (i == std::string::npos)
        return {};
    return t.substr(i, t.find_last_not_of(" \t\r\n") - i + 1);
}

// Upper case without the accents of the kind letters' vowels; the letters are ASCII.
char letra_par(char c)
{
    // A plain ASCII toupper of the byte; other bytes pass unchanged.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// Splits at '\n' and drops one trailing '\r'; a final newline adds no empty line and empty text
// gives none, so index k is the line after k newlines.
std::vector<std::string> lineas_par(const std::string& texto)
{
    std::vector<std::string> r;
    size_t i = 0;
    while (i < texto.size()) {
        size_t j = texto.find('\n', i);
        if (j == std::string::npos)
            j = texto.size();
        std::string l = texto.substr(i, j - i);
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        r.push_back(std::move(l));
        i = j + 1;
    }
    return r;
}

// ".xjs" is added only when the name has no '.' at all; a leading slash keeps the name as given.
// "resumen" in "/inf" gives "/inf/resumen.xjs".
std::string ruta_par(const std::string& carpeta, std::string programa)
{
    if (programa.find('.') == std::string::npos)
        programa += ".xjs";
    if (!programa.empty() && (programa[0] == '/' || programa[0] == '\\'))
        return programa;
    std::string r = carpeta;
    if (!r.empty() && r.back() != '/' && r.back() != '\\')
        r += '/';
    return r + programa;
}

int lee_par(const std::string& ruta, std::string& texto)
{
    Clis bytes(1);
    if (arclee(ruta.c_str(), bytes) != 0)
        return -1;
    texto.assign(bytes.texto(), static_cast<size_t>(bytes.numero()));
    return 0;
}

// Walks the lines outside block comments; `f` gets the index and the line (cut at 255).
template <typename F> void recorre_par(const std::vector<std::string>& lineas, F f)
{
    bool bloque = false;
    for (size_t i = 0; i < lineas.size(); ++i) {
        std::string l = lineas[i].substr(0, 255);
        if (bloque) {
            if (l.find("*/") != std::string::npos)
                bloque = false;
            continue;
        }
        if (l.find("/*") != std::string::npos) {
            bloque = true; // also when it closes on the same line: up to the next "*/"
            continue;
        }
        f(i, l);
    }
}

std::string numero_corto(double x)
{
    char b[64];
    for (int p = 1; p <= 17; ++p) {
        std::snprintf(b, sizeof b, "%.*g", p, x);
        if (std::strtod(b, nullptr) == x)
            break;
    }
    return b;
}

// Quotes are removed only when both ends hold the same quote character.
std::string sin_comillas(const std::string& t)
{
    if (t.size() >= 2 && (t.front() == '"' || t.front() == '\'') && t.back() == t.front())
        return t.substr(1, t.size() - 2);
    return t;
}

} // namespace

// Needs "////", no "//" before it, an '=' before it and "[[...]]" after it. "var total = 5;
// ////NTotal [[0]]" gives name "total", value "5;", a number type, description "Total" and default
// "0".
bool lee_declaracion(const std::string& linea, Cparametro_informe& p, bool& solo_informe)
{
    const size_t marca = linea.find("////");
    if (marca == std::string::npos)
        return false;
    const std::string antes = linea.substr(0, marca);
    if (antes.find("//") != std::string::npos)
        return false;
    const size_t igual = antes.find('=');
    if (igual == std::string::npos)
        return false;
    const size_t abre = linea.find("[[", marca + 4);
    const size_t cierra = abre == std::string::npos ? abre : linea.find("]]", abre + 2);
    if (cierra == std::string::npos)
        return false;
    std::string nombre = recorta_par(antes.substr(0, igual));
    const size_t blanco = nombre.find_first_of(" \t");
    if (blanco != std::string::npos)
        nombre = recorta_par(nombre.substr(blanco + 1));
    if (nombre.empty())
        return false;
    Cparametro_informe r;
    r.nombre = nombre;
    r.valor = recorta_par(antes.substr(igual + 1));
    size_t k = marca + 4;
    solo_informe = false;
    bool con_tipo = false;
    if (k < abre && letra_par(linea[k]) == 'P') {
        solo_informe = true;
        ++k;
    }
    if (k < abre) {
        switch (letra_par(linea[k])) {
        case 'N':
            r.tipo = PARAMETRO_NUMERO, con_tipo = true, ++k;
            break;
        case 'C':
            r.tipo = PARAMETRO_TEXTO, con_tipo = true, ++k;
            break;
        case 'B':
            r.tipo = PARAMETRO_SINO, con_tipo = true, ++k;
            break;
        default:
            break;
        }
    }
    r.descripcion = recorta_par(linea.substr(k, abre - k));
    r.defecto = recorta_par(linea.substr(abre + 2, cierra - abre - 2));
    // Without a type letter the parameter is text when its value or default starts with '"',
    // otherwise a number.
    if (!con_tipo)
        r.tipo =
            (!r.valor.empty() && r.valor[0] == '"') || (!r.defecto.empty() && r.defecto[0] == '"')
                ? PARAMETRO_TEXTO
                : PARAMETRO_NUMERO;
    p = std::move(r);
    return true;
}

int Cparametros_informe::carga(const char* carpeta, const char* codigo)
{
    m_carpeta = carpeta ? carpeta : "";
    m_lista.clear();
    return lee_programa(codigo ? codigo : "", true, 0);
}

// The stored program name drops folder and extension. Include lines are gathered during the scan
// and read afterwards one level deeper; declarations marked 'P' count only in the main program.
int Cparametros_informe::lee_programa(const std::string& codigo, bool principal, int nivel)
{
    if (nivel > NIVELES_INCLUSION)
        return error_mensaje("%s (%s)", LEN("Inclusiones recursivas"), codigo.c_str());
    std::string texto;
    if (lee_par(ruta_par(m_carpeta, codigo), texto) != 0)
        return -1;
    std::string nombre = codigo;
    const size_t b = nombre.find_last_of("/\\");
    if (b != std::string::npos)
        nombre.erase(0, b + 1);
    const size_t punto = nombre.rfind('.');
    if (punto != std::string::npos && punto > 0)
        nombre.erase(punto);
    std::vector<std::string> incluidos;
    recorre_par(lineas_par(texto), [&](size_t, const std::string& l) {
        const std::string t = recorta_par(l);
        if (t.rfind("incluir", 0) == 0) {
            const size_t a = t.find('('), c = t.find(')', a == std::string::npos ? 0 : a);
            if (a != std::string::npos && c != std::string::npos)
                incluidos.push_back(sin_comillas(recorta_par(t.substr(a + 1, c - a - 1))));
            return;
        }
        Cparametro_informe p;
        bool solo = false;
        if (!lee_declaracion(l, p, solo) || (solo && !principal))
            return;
        const bool visto =
            std::any_of(m_lista.begin(), m_lista.end(),
                        [&](const Cparametro_informe& x) { return x.nombre == p.nombre; });
        if (visto)
            return;
        p.programa = nombre;
        m_lista.push_back(std::move(p));
    });
    // The first failing include stops the walk.
    for (const std::string& i : incluidos)
        if (int e = lee_programa(i, false, nivel + 1))
            return e;
    return 0;
}

// The first declaration of the name outside block comments in its program's file is rewritten.
// With value "5;" and new "7", "7;" is written.
int Cparametros_informe::cambia(size_t i, const std::string& valor, bool defecto)
{
    if (i >= m_lista.size())
        return error_mensaje("%s", LEN("No se encontró el parámetro en el informe"));
    Cparametro_informe& p = m_lista[i];
    std::string nuevo = defecto ? p.defecto : valor;
    // The statement's own ';' is not part of the value the person sees and types.
    if (!p.valor.empty() && p.valor.back() == ';' && (nuevo.empty() || nuevo.back() != ';'))
        nuevo += ';';
    const std::string ruta = ruta_par(m_carpeta, p.programa);
    std::string texto;
    if (lee_par(ruta, texto) != 0)
        return -1;
    const std::vector<std::string> lineas = lineas_par(texto);
    size_t cual = lineas.size();
    recorre_par(lineas, [&](size_t k, const std::string& l) {
        Cparametro_informe d;
        bool solo = false;
        if (cual == lineas.size() && lee_declaracion(l, d, solo) && d.nombre == p.nombre)
            cual = k;
    });
    if (cual == lineas.size())
        return error_mensaje("%s (%s - %s)", LEN("No se encontró el parámetro en el informe"),
                             p.programa.c_str(), p.nombre.c_str());
    // The text between "=" (after its blanks) and "////" (before its blanks) is replaced.
    std::string l = lineas[cual];
    const size_t marca = l.find("////");
    const size_t igual = l.find('=');
    size_t desde = igual + 1, hasta = marca;
    while (desde < hasta && (l[desde] == ' ' || l[desde] == '\t'))
        ++desde;
    while (hasta > desde && (l[hasta - 1] == ' ' || l[hasta - 1] == '\t'))
        --hasta;
    l.replace(desde, hasta - desde, nuevo);
    // The other lines keep their bytes: only the one line changes.
    size_t inicio = 0;
    for (size_t k = 0; k < cual; ++k)
        inicio = texto.find('\n', inicio) + 1;
    size_t fin = texto.find('\n', inicio);
    if (fin == std::string::npos)
        fin = texto.size();
    if (fin > inicio && texto[fin - 1] == '\r')
        --fin;
    texto.replace(inicio, fin - inicio, l);
    if (arcgraba_bytes(ruta.c_str(), texto.data(), static_cast<int64_t>(texto.size())) != 0)
        return -1;
    // The stored value changes only after the file was written.
    p.valor = nuevo;
    return 0;
}

std::string Cparametros_informe::muestra(const Cparametro_informe& p)
{
    if (p.tipo == PARAMETRO_SINO)
        return std::atof(p.valor.c_str()) != 0 || p.valor == "true" ? LEN("Si") : LEN("No");
    if (p.tipo == PARAMETRO_TEXTO)
        return sin_comillas(p.valor);
    return p.valor.empty() ? std::string() : numero_corto(std::atof(p.valor.c_str()));
}

std::string Cparametros_informe::escribe(const Cparametro_informe& p, const std::string& entrada)
{
    if (p.tipo == PARAMETRO_SINO)
        return entrada;
    if (p.tipo == PARAMETRO_TEXTO)
        return Cdato::Cdato_texto(entrada.c_str()).literal_script();
    // A number is rewritten in its shortest form; text that is no number becomes "0".
    return numero_corto(std::atof(recorta_par(entrada).c_str()));
}
