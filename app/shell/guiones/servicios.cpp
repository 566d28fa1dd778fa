/*
 * Runs scripts, reports and sqljs texts on a project. Each run uses a new application host, which
 * is released afterwards. What the host leaves behind (the return value and stop reason) is copied
 * into the caller's result. A failure's error text is saved and recorded again after the host is
 * released. This file also checks that a stored query is a single read-only SELECT.
 */
#include "app/shell/guiones/servicios.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/shell/guiones/Cscriptapl.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/rtf.h"
#include "framework/sys/Archivo.h"

namespace
{

// Copies what the host leaves for the caller.
void recoge_apl(const Cscriptapl& h, Cguion_resultado* r)
{
    // The result is optional, so callers may pass null.
    if (!r)
        return;
    r->retval = h.retval();
    r->hay_retval = h.hay_retval();
    r->estado = h.estado();
}

// The text of a script file given by its path (reports name theirs in the reports folder,
// which the host looks in when no path is given). 1 when `archivo` is no readable path.
int lee_guion_apl(const char* archivo, std::string& codigo)
{
    // A name with no slash or backslash answers 1, and the caller leaves the text null so that the
    // host finds the file itself.
    if (!archivo || !*archivo || !std::strpbrk(archivo, "/\\"))
        return 1;
    Clis l(1);
    if (arclee(archivo, l) != 0)
        return -1;
    const std::string t(l.texto() ? l.texto() : "");
    // A file that starts as RTF is turned into its plain text before it runs.
    if (t.rfind("{\\rtf", 0) == 0) {
        const char* plano = texto_rtf(l);
        codigo = plano ? plano : "";
    } else
        codigo = t;
    return 0;
}

} // namespace

int ejecuta_guion_proyecto(Cdocumento& proyecto, const Cguion_opciones& o,
                           Cguion_resultado* resultado)
{
    auto host = std::make_unique<Cscriptapl>(proyecto, std::string(), o.globales);
    if (o.salida)
        host->salida = o.salida;
    std::string leido;
    const char* codigo = o.codigo;
    if (!codigo) {
        const int l = lee_guion_apl(o.archivo, leido);
        // Read failures stop the run here. A 1 lets the run go on with codigo still null.
        if (l < 0)
            return l;
        if (l == 0)
            codigo = leido.c_str();
    }
    Cdato valor;
    const int r = host->ejecuta_archivo(o.archivo, codigo, o.preludio, o.cierre, &valor);
    recoge_apl(*host, resultado);
    // The closing value is moved out only on success. The stop reason and RetVal are copied either
    // way.
    if (resultado && r == 0)
        resultado->valor.traspasa(valor);
    // The error is copied before the host is released. It is recorded again after the release,
    // inside the Csilencio scope, so that whatever the release records does not replace it.
    const std::string error = r != 0 ? std::string(ultimo_error) : std::string();
    {
        Csilencio silencio;
        host.reset();
    }
    if (r != 0)
        error_pon(error.c_str());
    return r;
}

int ejecuta_guion_intercambio(Cpresupuesto& proyecto, const char* nombre, const std::string& codigo,
                              const std::string& prefijo)
{
    Cguion_opciones o;
    o.archivo = nombre;
    o.codigo = codigo.c_str();
    o.preludio = prefijo.c_str();
    Cguion_resultado r;
    if (const int st = ejecuta_guion_proyecto(proyecto, o, &r))
        return st;
    if (r.estado == SCRIPT_PARADO || r.estado == SCRIPT_FALLO)
        return ultimo_error[0] ? -1 : error_pon(LEN("Proceso interrumpido"));
    return 0;
}

int ejecuta_informe_proyecto(Cdocumento& proyecto, const Cguion_opciones& o,
                             Cguion_resultado* resultado)
{
#ifdef CUBREL_INFORMES
    auto host = std::make_unique<Cscriptapl>(proyecto, std::string(), o.globales);
    if (o.salida) {
        host->salida = o.salida;
        // The output setting is both the host's output and the file path written by the file
        // devices.
        host->archivo_salida = o.salida;
    }
    int32_t paginas = 0;
    const int r = host->ejecuta_informe(o.archivo, o.codigo, o.preludio, &paginas,
                                        o.codigo ? nullptr : o.archivo);
    recoge_apl(*host, resultado);
    if (resultado)
        resultado->paginas = paginas;
    const std::string error = r != 0 ? std::string(ultimo_error) : std::string();
    {
        Csilencio silencio;
        host.reset();
    }
    if (r != 0)
        error_pon(error.c_str());
    return r;
#else
    (void)proyecto;
    (void)o;
    // Without the reports layer, no host is created and the result reports a failed stop.
    if (resultado)
        resultado->estado = SCRIPT_FALLO;
    return error_pon(LEN("Los informes no están disponibles en esta versión"));
#endif
}

int evalua_sqljs(Cdocumento& proyecto, const char* texto, Cdato& valor)
{
    Cguion_opciones o;
    // The label is "sqljs " with a trailing space. The text is run first, then "sqljs()" is
    // evaluated as the closing value.
    o.archivo = "sqljs ";
    o.codigo = texto ? texto : "";
    o.cierre = "sqljs()";
    Cguion_resultado r;
    const int st = ejecuta_guion_proyecto(proyecto, o, &r);
    if (st == 0)
        valor.traspasa(r.valor);
    return st;
}

int valida_consulta_lectura(const char* sql)
{
    // Words outside literals, quoted names and comments, in lower case; ';' kept as a word.
    std::vector<std::string> palabras;
    const std::string t = sql ? sql : "";
    for (size_t i = 0; i < t.size();) {
        const char c = t[i];
        if (c == '\'' || c == '"' || c == '[' || c == '`') {
            // Only '[' closes with a different character. An unclosed quote runs to the end of the
            // text.
            const char cierre = c == '[' ? ']' : c;
            size_t j = i + 1;
            while (j < t.size() && t[j] != cierre)
                ++j;
            i = j + 1;
            // A quoted part counts as one word, "?", so "into" inside quotes or brackets is not
            // seen.
            palabras.emplace_back("?");
        } else if (c == '-' && i + 1 < t.size() && t[i + 1] == '-') {
            while (i < t.size() && t[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '*') {
            const size_t f = t.find("*/", i + 2);
            i = f == std::string::npos ? t.size() : f + 2;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            size_t j = i;
            std::string w;
            while (j < t.size() && (std::isalnum(static_cast<unsigned char>(t[j])) || t[j] == '_'))
                w += static_cast<char>(std::tolower(static_cast<unsigned char>(t[j++])));
            palabras.push_back(std::move(w));
            i = j;
        } else {
            if (c == ';')
                palabras.emplace_back(";");
            ++i;
        }
    }
    // Trailing semicolons are dropped. Example: "SELECT a FROM t; -- x" gives select, a, from, t
    // and is accepted.
    while (!palabras.empty() && palabras.back() == ";")
        palabras.pop_back();
    bool valida = !palabras.empty() && palabras.front() == "select";
    for (const std::string& w : palabras)
        valida = valida && w != ";" && w != "into";
    if (!valida)
        return error_pon(LEN("La consulta debe ser una única selección de solo lectura"));
    return 0;
}
