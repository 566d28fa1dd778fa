/*
 * Runs a family's program in a Cscript_parametrico host. define starts the host, runs the common
 * library, then the catalogue's or the project's library, then the program, declares bdc_codigo,
 * bdc_resumen and bdc_archivo, and turns the text of BdcDefine() into the family's parameters.
 * calcula relies on that started host: it passes the global family's choices to BdcGlobal, the
 * family's choices to BdcCalcula or BdcValida, and in mode 0 fills the result fields from the
 * result functions. Cparcat changes only where the script and the library come from.
 */
#include "app/parametric/Cparjs.h"

#include <cstring>
#include <vector>

#include "app/parametric/catalogo.h"
#include "app/parametric/gespar.h"
#include "app/parametric/guion_parametrico.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/script/Cscript.h"
#include "platform/automation/hresult.h"

// Other control characters pass unchanged; for example a"b becomes "a\"b" with its enclosing
// quotes.
std::string literal_script(const std::string& texto)
{
    std::string r = "\"";
    for (char c : texto) {
        switch (c) {
        case '\\':
            r += "\\\\";
            break;
        case '"':
            r += "\\\"";
            break;
        case '\r':
            r += "\\r";
            break;
        case '\n':
            r += "\\n";
            break;
        default:
            r += c;
        }
    }
    return r + "\"";
}

Cparjs::Cparjs(Cparametrico& familia, gespar& gestor)
    : m_familia(familia), m_gestor(gestor), m_host(std::make_unique<Cscript_parametrico>())
{
}

Cparjs::~Cparjs() = default;

int Cparjs::evalua(const std::string& expresion, std::string& valor)
{
    if (m_host->evalua_texto(expresion.c_str(), m_familia.codigo().c_str()) != 0)
        return -1;
    const Cdato& d = m_host->resultado;
    if (d.tipo() == DATO_VACIO) {
        valor.clear();
        return 0;
    }
    // A text value is taken as it is; any other kind goes through texto_formato, and a null text
    // becomes empty.
    const char* t = d.texto() ? d.texto() : d.texto_formato(false, true, false);
    valor = t ? t : "";
    return 0;
}

int Cparjs::define(const std::string& programa)
{
    if (m_host->arranca_motor_script(false, true) != 0)
        return -1;
    // A script that loops never hangs the program.
    m_host->pon_limite(m_gestor.limite_guion());
    const char* nombre = m_familia.codigo().c_str();
    for (const std::string* t :
         {&m_gestor.libreria_comun(), m_libreria ? m_libreria : &m_gestor.libreria_proyecto(),
          &programa}) {
        if (t->empty())
            continue;
        if (m_host->ejecuta(t->c_str(), nombre) != 0 || m_host->estado() == SCRIPT_FALLO)
            return -1;
    }
    Cconcepto_par c;
    // The summary is looked up only for a family with an identifier; the lookup's status is
    // ignored, so bdc_resumen takes whatever c holds.
    if (m_familia.ide())
        (void)m_gestor.fuente().concepto(m_familia.ide(), c);
    const std::string variables =
        "var bdc_codigo=" + literal_script(m_familia.codigo()) +
        "\r\nvar bdc_resumen=" + literal_script(c.resumen) +
        "\r\nvar bdc_archivo=" + literal_script(m_gestor.fuente().archivo()) + "\r\n";
    if (m_host->ejecuta(variables.c_str(), nombre) != 0)
        return -1;
    std::string def;
    if (evalua("BdcDefine()", def) != 0)
        return -1;
    size_t i = 0;
    while (i < def.size()) {
        size_t f = def.find('\n', i);
        if (f == std::string::npos)
            f = def.size();
        // Each line of the BdcDefine text, the last one with or without a line feed, is split at
        // "|" into trimmed fields: " A | x |y\r" gives "A", "x" and "y".
        std::string l = def.substr(i, f - i);
        i = f + 1;
        std::vector<std::string> campos;
        size_t k = 0;
        while (true) {
            const size_t g = l.find('|', k);
            std::string x = l.substr(k, g == std::string::npos ? std::string::npos : g - k);
            while (!x.empty() && std::strchr(" \t\r", x.back()))
                x.pop_back();
            size_t a = 0;
            while (a < x.size() && (x[a] == ' ' || x[a] == '\t'))
                ++a;
            campos.push_back(x.substr(a));
            if (g == std::string::npos)
                break;
            k = g + 1;
        }
        // Only a line of nothing but blanks is skipped; the first field is the label passed to
        // agrega_parametro with the rest, and the first nonzero answer is returned.
        if (campos.size() == 1 && campos[0].empty())
            continue;
        const std::string etiqueta = campos[0];
        campos.erase(campos.begin());
        if (const int e = m_familia.agrega_parametro(etiqueta, campos))
            return e;
    }
    return 0;
}

int Cparjs::calcula(int modo)
{
    Cresultado_par& res = m_familia.resultado();
    // The result is reset, keeping its code or, when it has none, the derived code.
    const std::string codigo = res.codigo.empty() ? m_familia.codigo_derivado() : res.codigo;
    res = {};
    res.codigo = codigo;
    std::string t;
    const Cparametrico* g = m_gestor.global();
    // The global step runs only when the global family has parameters, this family is not the
    // global one and the script has BdcGlobal; choices 1 and -3 give BdcGlobal([0,2],[...]) with
    // the texts of those options.
    if (g && g->parametros() > 0 && !m_familia.es_global() && m_host->existe("BdcGlobal") == 1) {
        std::string e = "BdcGlobal([", l;
        for (int p = 0; p < g->parametros(); ++p) {
            const int32_t o = std::abs(g->elecciones()[static_cast<size_t>(p)]) - 1;
            e += (p ? "," : "") + std::to_string(o);
            l += (p ? "," : "") + literal_script(g->texto_opcion(g->indice_opcion(p, o)));
        }
        e += "],[" + l + "]);";
        if (evalua(e, t) != 0)
            return -1;
        // A non-empty answer is the failure text: it is recorded and 1 returned.
        if (!t.empty()) {
            error_pon(t.c_str());
            return 1;
        }
    }
    // Validation falls back to BdcCalcula when the script has no BdcValida.
    const bool valida = modo == 1 && m_host->existe("BdcValida") == 1;
    std::string e = valida ? "BdcValida([" : "BdcCalcula([";
    for (size_t p = 0; p < m_familia.elecciones().size(); ++p)
        e += (p ? "," : "") + std::to_string(std::abs(m_familia.elecciones()[p]) - 1);
    e += "]);";
    if (evalua(e, t) != 0)
        return -1;
    if (!t.empty()) {
        error_pon(t.c_str());
        return 1;
    }
    // Validation stops here, leaving the family's state unmarked and the result fields empty.
    if (modo != 0)
        return 0;
    m_familia.pon_estado(PAR_CALCULADO);
    struct Csalida {
        const char* funcion;
        std::string Cresultado_par::*campo;
    };
    // Each result function the script defines fills its field through the member pointer; a
    // missing one leaves the field empty.
    static constexpr Csalida SALIDAS[] = {
        {"BdcUnidad", &Cresultado_par::unidad}, {"BdcResumen", &Cresultado_par::resumen},
        {"BdcTexto", &Cresultado_par::texto},   {"BdcPliego", &Cresultado_par::pliego},
        {"BdcPrecio", &Cresultado_par::precio},
    };
    for (const Csalida& s : SALIDAS) {
        if (m_host->existe(s.funcion) != 1)
            continue;
        if (evalua(std::string(s.funcion) + "();", res.*s.campo) != 0)
            return -1;
    }
    return 0;
}

std::string Cparjs::variable(const char* nombre)
{
    // Empty when the name is null or the host does not report it as existing.
    if (!nombre || m_host->existe(nombre) != 1)
        return {};
    const Cdato& d = m_host->llama_texto(nombre, true);
    const char* t = d.texto() ? d.texto() : d.texto_formato(false, true, false);
    return t ? t : "";
}

// --- Cparcat ---

Cparcat::Cparcat(Cparametrico& familia, gespar& gestor)
    : Cparjs(familia, gestor), m_fam(familia), m_ges(gestor)
{
    // Makes Cparjs::define run the catalogue's library in place of the project's.
    m_libreria = &gestor.catalogo().libreria();
}

int Cparcat::define(const std::string&)
{
    Cfamilia_cat f;
    // Negative means a damaged catalogue; positive means the index lacks the code, and the message
    // is recorded here.
    const int e = m_ges.catalogo().familia(m_fam.codigo(), f);
    if (e < 0)
        return e;
    if (e > 0)
        return error_mensaje("%s (%s)", LEN("No existe código definido"), m_fam.codigo().c_str());
    if (const int r = Cparjs::define(f.guion))
        return r;
    // The combination list is moved into the family only when it is loaded, has parameters and the
    // catalogue gives a list kind other than LISTA_NINGUNA.
    if (m_fam.carga() && m_fam.parametros() > 0 && f.tipo != LISTA_NINGUNA)
        m_fam.pon_lista(f.tipo, std::move(f.lista));
    return 0;
}
