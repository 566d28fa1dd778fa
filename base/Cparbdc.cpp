/*
 * A parametric family object. crea sets the code and runs define, which starts a script host,
 * loads the library script and the family script, and calls BdcDefine to read one line per
 * parameter. A selection holds one 1-based option per parameter, with 0 meaning unchosen;
 * decodifica sets it from a derived code and codigo_derivado builds one back. calcula runs ejecuta
 * once every parameter is chosen: ejecuta passes the global family's choices to BdcGlobal, calls
 * BdcCalcula or BdcValida, and gathers the text and price results. recoge_resultados then turns
 * the price text into a price or into decomposition lines.
 */
#include "base/Cparbdc.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/parametric/guion_parametrico.h"
#include "base/Ccatpar.h"
#include "framework/core/Cdato.h"
#include "framework/core/campos.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/script/Cscript.h"
#include "platform/automation/hresult.h"

namespace
{
// Splits at line feeds (a carriage return before one is dropped; a final one adds no line).
std::vector<std::string> lineas(const std::string& t)
{
    std::vector<std::string> r;
    size_t i = 0;
    while (i < t.size()) {
        size_t f = t.find('\n', i);
        if (f == std::string::npos)
            f = t.size();
        std::string l = t.substr(i, f - i);
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        r.push_back(std::move(l));
        i = f + 1;
    }
    return r;
}

// strtod yields 0 when the text holds no number.
double numero(const std::string& t)
{
    return std::strtod(t.c_str(), nullptr);
}
} // namespace

Cparbdc* Cparbdc::crea(const char* codigo, const char* guion)
{
    // The caller owns the object. The result of define is ignored, so a failed definition still
    // returns an object, with no parameters read.
    auto* p = new (std::nothrow) Cparbdc;
    if (!p)
        return nullptr;
    std::strncpy(p->codigo, codigo ? codigo : "", sizeof p->codigo - 1);
    (void)p->define(guion);
    return p;
}

Cparbdc::Cparbdc() : m_host(std::make_unique<Cscript_parametrico>()) {}

Cparbdc::~Cparbdc()
{
    limpia();
    m_host->cierra();
}

// Clears only the calculation results. limpia also clears the definition and the selection.
void Cparbdc::limpia_resultados()
{
    calculado = 0;
    precio = 0;
    resumen.clear();
    texto.clear();
    pliego.clear();
    texto_precio.clear();
    unidad.clear();
    codigos.clear();
    rendimientos.clear();
    factores.clear();
}

void Cparbdc::limpia()
{
    limpia_resultados();
    parametros.clear();
    opciones.clear();
    numero_opciones.clear();
    seleccion.clear();
    combinaciones.clear();
    codigo[0] = 0;
    tipo_combinaciones = 0;
}

int Cparbdc::evalua(const std::string& llamada)
{
    // The family code is the source name, so that the host's messages name the family.
    return m_host->evalua_texto(llamada.c_str(), codigo);
}

std::string Cparbdc::texto_resultado() const
{
    const char* t = m_host->resultado.texto();
    return t ? t : "";
}

// Any non-empty result text after a call is treated as an error message: it is recorded and 1 is
// returned.
int Cparbdc::error_de_resultado()
{
    const std::string t = texto_resultado();
    if (t.empty())
        return 0;
    (void)error_pon(t.c_str());
    return 1;
}

// Scripts run in order in one host, so the family script and BdcDefine see the library script's
// definitions. The first failure returns its code.
int Cparbdc::define(const char* guion)
{
    if (const int e = m_host->arranca_motor_script(false, true))
        return e;
#ifdef CUBREL_PARBASE
    // The class library's object is the global "velto", offering the same restricted
    // built-ins as the bare names.
    if (const int e = m_host->ejecuta("var velto = {error: error, erro: erro, limpia_error: "
                                      "limpia_error, red: red, redcs: redcs, formato: formato, "
                                      "letra: letra, lencmp: lencmp};",
                                      codigo))
        return e;
#endif
    const std::string& lib = catalogo_base().libreria();
    if (!lib.empty())
        if (const int e = m_host->ejecuta(lib.c_str(), codigo))
            return e;
    if (guion && *guion)
        if (const int e = m_host->ejecuta(guion, codigo))
            return e;
    if (const int e = evalua("BdcDefine()"))
        return e;
    for (const std::string& l : lineas(texto_resultado())) {
        // Example: "Dim|a|b" gives parameter "Dim", options "a" and "b", and count 2; a line
        // without '|' gives a parameter with 0 options. Options of all parameters go into one flat
        // list, which rotulo_opcion walks using the counts.
        size_t i = l.find('|');
        parametros.push_back(recortado(l.substr(0, i)));
        int32_t n = 0;
        while (i != std::string::npos) {
            const size_t f = l.find('|', i + 1);
            opciones.push_back(recortado(l.substr(i + 1, f == std::string::npos ? f : f - i - 1)));
            ++n;
            i = f;
        }
        numero_opciones.push_back(n);
    }
    // Every parameter starts unchosen.
    seleccion.assign(parametros.size(), 0);
    return 0;
}

// Turns the selection into zero-based indices. Example: {2, -1, 3} gives "1,0,2"; the sign of an
// entry is ignored.
std::string Cparbdc::lista_seleccion(const std::vector<int32_t>& s) const
{
    std::string r;
    for (size_t i = 0; i < s.size(); ++i)
        r += formatea("%s%d", i ? "," : "", std::abs(s[i]) - 1);
    return r;
}

int Cparbdc::ejecuta(int modo)
{
    limpia_resultados();
    const Cparbdc* g = catalogo_base().global();
    // The global family's choices are passed only when it has parameters and the script defines
    // BdcGlobal. The call is BdcGlobal([indices],["labels"]).
    if (g && !g->parametros.empty() && m_host->existe("BdcGlobal") == 1) {
        std::string rotulos;
        for (size_t i = 0; i < g->seleccion.size(); ++i)
            rotulos += formatea("%s\"%s\"", i ? "," : "",
                                g->rotulo_opcion(static_cast<int>(i),
                                                 std::abs(g->seleccion[i]) - 1) ?: "");
        if (const int e = evalua("BdcGlobal([" + lista_seleccion(g->seleccion) + "],[" +
                                 rotulos + "]);"))
            return e;
        if (error_de_resultado())
            return 1;
    }
    // Mode 1 validates and stops after the call. Mode 0 calculates and then collects the results.
    bool valida = modo == 1 && m_host->existe("BdcValida") == 1;
#ifdef CUBREL_PARBASE
    // A script without BdcCalcula calculates with BdcValida.
    if (modo == 0 && m_host->existe("BdcCalcula") != 1 && m_host->existe("BdcValida") == 1)
        valida = true;
#endif
    if (const int e = evalua(std::string(valida ? "BdcValida([" : "BdcCalcula([") +
                             lista_seleccion(seleccion) + "]);"))
        return e;
    if (error_de_resultado())
        return 1;
    if (modo == 1)
        return 0;
    calculado = 1;
    struct Resultado {
        const char* funcion;
        std::string* destino;
    };
    // Each function the script defines fills its field with its text result; fields of absent
    // functions stay empty.
    const Resultado resultados[] = {{"BdcUnidad", &unidad},
                                    {"BdcResumen", &resumen},
                                    {"BdcTexto", &texto},
                                    {"BdcPliego", &pliego}};
    for (const Resultado& r : resultados)
        if (m_host->existe(r.funcion) == 1) {
            if (const int e = evalua(std::string(r.funcion) + "();"))
                return e;
            *r.destino = texto_resultado();
        }
    if (m_host->existe("BdcPrecio") == 1) {
        if (const int e = evalua("BdcPrecio();"))
            return e;
        const Cdato& d = m_host->resultado;
        // A text price is kept as is, another non-empty value is formatted, and an empty value
        // leaves texto_precio empty.
        if (d.tipo() == DATO_TEXTO)
            texto_precio = d.texto();
        else if (d.tipo() != DATO_VACIO) {
#ifdef CUBREL_PARBASE
            texto_precio = formatea("%.15g", d.real());
#else
            const char* t = d.texto_formato(false, true, true);
            texto_precio = t ? t : "";
#endif
        }
    }
    return 0;
}

int Cparbdc::calcula()
{
    // A recalculation first drops the earlier results.
    if (calculado)
        limpia_resultados();
#ifdef CUBREL_PARBASE
    // The global family calculates unchosen parameters with their first option.
    if (std::strcmp(codigo, ".") == 0)
        for (int32_t& s : seleccion)
            if (s == 0)
                s = 1;
#endif
    // If any parameter is unchosen, it returns 0 without calculating and calculado stays 0.
    for (const int32_t s : seleccion)
        if (s == 0)
            return 0;
    if (const int e = ejecuta(0))
        return e;
    calculado = 1;
    return 0;
}

int Cparbdc::recoge_resultados()
{
    if (!calculado)
        return 0;
    // Without '|' the text is one number. Otherwise each line is "code|yield|factor", and a zero
    // or missing factor becomes 1; for example, "A1|2.5" gives A1, 2.5 and 1. The vectors are
    // appended to and are only emptied by limpia_resultados.
    const std::string t = texto_precio;
    if (t.find('|') == std::string::npos) {
        precio = numero(t);
        return 0;
    }
    for (const std::string& l : lineas(t)) {
        const size_t a = l.find('|');
        codigos.push_back(recortado(l.substr(0, a)));
        double r = 0, f = 0;
        if (a != std::string::npos) {
            const size_t b = l.find('|', a + 1);
            r = numero(l.substr(a + 1, b == std::string::npos ? b : b - a - 1));
            if (b != std::string::npos)
                f = numero(l.substr(b + 1));
        }
        if (std::fabs(f) < 0.00001)
            f = 1;
        rendimientos.push_back(r);
        factores.push_back(f);
    }
    return 0;
}

int Cparbdc::decodifica(const char* derivado)
{
    // Accepts either the option letters alone (one per parameter) or the family code followed by
    // them. The code part is skipped by length, not compared.
    const size_t f = std::strlen(codigo), p = parametros.size(), n = std::strlen(derivado);
    const char* letras = derivado;
    if (n != p) {
        if (n != f + p)
            return error_mensaje("%s (%s[%d]<>%s)", LEN("Código derivado incorrecto"), codigo,
                                 static_cast<int>(p), derivado);
        letras += f;
    }
    std::vector<int32_t> s(p);
    for (size_t i = 0; i < p; ++i) {
        s[i] = opcion_de_letra(letras[i]);
        // Each option must lie in 1..count of its parameter.
        if (s[i] < 1 || s[i] > numero_opciones[i])
            return error_mensaje("%s\n('%s': %d>%d)", LEN("Número de opciones incorrectas"),
                                 parametros[i].c_str(), s[i], numero_opciones[i]);
    }
    // The selection is replaced only when every letter passes.
    seleccion = std::move(s);
    return 0;
}

int Cparbdc::calcula_codigo(const char* derivado)
{
    if (const int e = decodifica(derivado))
        return e;
    return calcula();
}

const char* Cparbdc::codigo_derivado() const
{
    std::string r = codigo;
    // In the build without CUBREL_PARBASE, any unchosen parameter yields null. Options whose
    // letter comes back as 0 add nothing to the code.
    for (const int32_t s : seleccion) {
        if (s == 0)
#ifdef CUBREL_PARBASE
            return texto_temporal(codigo); // the family code alone until every choice is made
#else
            return nullptr;
#endif
        if (const char c = letra_de_opcion(std::abs(s)))
            r += c;
    }
    return texto_temporal(r.c_str());
}

// The flat index is o plus the option counts of the earlier parameters. Example: counts {3, 2}, p
// = 1 and o = 1 give 4. o is zero-based. The result is null when elemento finds nothing.
const char* Cparbdc::rotulo_opcion(int p, int o) const
{
    long pos = o;
    for (int i = 0; i < p && i < static_cast<int>(numero_opciones.size()); ++i)
        pos += numero_opciones[static_cast<size_t>(i)];
    const std::string* r = elemento(opciones, pos);
    return r ? r->c_str() : nullptr;
}
