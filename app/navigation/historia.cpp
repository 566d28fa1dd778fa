/*
 * Builds the quick search of a document window and keeps its history. completa adds wildcards as
 * the settings say, and condicion joins type, class and the code and summary comparisons. It
 * writes either the shown form, with texts between double quotes, or the bound form, with '?' and
 * a list of values. The three public builders share these two steps, and only condicion_busqueda
 * changes its argument. History entries are "tipo~clase~codigo~resumen" texts of at most 255
 * characters. They are kept most recent first, read from and written to the bushis keys of section
 * "pan".
 */
#include "app/navigation/historia.h"

#include <cstdlib>
#include <cstring>

#include "framework/core/colacion.h"
#include "framework/core/entorno.h"
#include "framework/core/listxt.h"

namespace
{

// The same wildcard set that the concept selection uses.
constexpr const char* COMODINES = "#?*[]%_";
constexpr size_t LARGO_HISTORIA = 255;

bool con_comodin(const std::string& s)
{
    return s.find_first_of(COMODINES) != std::string::npos;
}

// Completes the texts with wildcards as the settings say.
void completa(Cbusqueda_rapida& b, const Cajustes_busqueda& a)
{
    if (!a.comodin)
        return;
    // In code-and-summary mode, a code gets a trailing '*' so it matches as a prefix ("E0" becomes
    // "E0*"), and a summary is wrapped in '*'. In single-text mode, the one text is wrapped:
    // "*E0*". Empty texts and texts that already have a wildcard are left as they are.
    if (a.codigo_y_resumen) {
        if (!b.codigo.empty() && !con_comodin(b.codigo))
            b.codigo += "*";
        if (!b.resumen.empty() && !con_comodin(b.resumen))
            b.resumen = "*" + b.resumen + "*";
    } else if (!b.codigo.empty() && !con_comodin(b.codigo)) {
        b.codigo = "*" + b.codigo + "*";
    }
}

// One comparison: the shown form with the text between double quotes, or the bound form.
std::string compara(const char* campo, const std::string& texto, bool enlazada,
                    std::vector<std::string>* valores)
{
    // LIKE only when the text holds a wildcard, else '='. In the bound form, only LIKE values are
    // converted to SQL wildcards.
    const bool like = con_comodin(texto);
    std::string r = std::string(campo) + (like ? " LIKE " : " = ");
    if (enlazada) {
        valores->push_back(like ? comodines_sql(texto.c_str()) : texto);
        return r + "?";
    }
    return r + "\"" + texto + "\"";
}

// A negative type gives no type condition, and the class is added only when positive. In
// single-text mode the one text is compared with both code and summary joined by OR, which pushes
// two values in that order.
std::string condicion(const Cbusqueda_rapida& b, const Cajustes_busqueda& a, bool enlazada,
                      std::vector<std::string>* valores)
{
    std::string c;
    if (b.tipo >= 0) {
        c = " tip=" + std::to_string(b.tipo);
        if (b.clase > 0)
            c += " and cla=" + std::to_string(b.clase);
    }
    if (a.codigo_y_resumen) {
        if (!b.codigo.empty()) {
            if (!c.empty())
                c += " and ";
            c += compara("con.cod", b.codigo, enlazada, valores);
        }
        if (!b.resumen.empty()) {
            if (!c.empty())
                c += " and ";
            c += compara("con.res", b.resumen, enlazada, valores);
        }
    } else if (!b.codigo.empty()) {
        if (!c.empty())
            c += " and ";
        c += " (" + compara("con.cod", b.codigo, enlazada, valores) + " OR " +
             compara("con.res", b.codigo, enlazada, valores) + ") ";
    }
    // Only the shown form is cut to 255 characters, before " where " is put in front. An empty
    // condition returns empty, with no "where".
    if (!enlazada && c.size() > LARGO_HISTORIA)
        c.resize(LARGO_HISTORIA);
    return c.empty() ? c : " where " + c;
}

} // namespace

// Keys 1 to 25 are read in order. Missing or empty keys are skipped, so the entries that remain
// close up.
void Chistoria_busqueda::lee()
{
    m_entradas.clear();
    for (int n = 1; n <= MAX_HISTORIA_BUSQUEDA; ++n) {
        const std::string clave = "bushis" + std::to_string(n);
        const char* v = lee_ajuste("pan", clave.c_str());
        if (v && *v)
            m_entradas.emplace_back(v);
    }
}

// Writes only as many keys as there are entries and stops at the first failed write. Keys beyond
// the list's size are not written.
int Chistoria_busqueda::graba() const
{
    for (size_t i = 0; i < m_entradas.size() && i < MAX_HISTORIA_BUSQUEDA; ++i) {
        const std::string clave = "bushis" + std::to_string(i + 1);
        if (const int e = pon_ajuste("pan", clave.c_str(), m_entradas[i].c_str()))
            return e;
    }
    return 0;
}

void Chistoria_busqueda::agrega(const Cbusqueda_rapida& b)
{
    // An entry always holds '~', so e[0] exists. An entry is compared only after its first
    // character matches, and the first equal one is removed before the new one goes to the head.
    const std::string e = texto_entrada(b);
    for (auto i = m_entradas.begin(); i != m_entradas.end(); ++i)
        if (!i->empty() && (*i)[0] == e[0] && compara_texto(i->c_str(), e.c_str(), 0) == 0) {
            m_entradas.erase(i);
            break;
        }
    m_entradas.insert(m_entradas.begin(), e);
    if (m_entradas.size() > MAX_HISTORIA_BUSQUEDA)
        m_entradas.resize(MAX_HISTORIA_BUSQUEDA);
}

// Example: type 1, class 0, code "E0", empty summary gives "1~0~E0~".
std::string Chistoria_busqueda::texto_entrada(const Cbusqueda_rapida& b)
{
    std::string e =
        std::to_string(b.tipo) + "~" + std::to_string(b.clase) + "~" + b.codigo + "~" + b.resumen;
    if (e.size() > LARGO_HISTORIA)
        e.resize(LARGO_HISTORIA);
    return e;
}

Cbusqueda_rapida Chistoria_busqueda::lee_entrada(const std::string& entrada)
{
    Cbusqueda_rapida b;
    b.tipo = 0;
    std::string campos[4];
    size_t i = 0;
    // Only the first three '~' split fields, so any later '~' stays in the summary. Missing fields
    // stay empty, and atoi reads empty or non-numeric text as 0.
    for (char c : entrada.substr(0, LARGO_HISTORIA)) {
        if (c == '~' && i < 3)
            ++i;
        else
            campos[i] += c;
    }
    b.tipo = std::atoi(campos[0].c_str());
    b.clase = std::atoi(campos[1].c_str());
    b.codigo = campos[2];
    b.resumen = campos[3];
    return b;
}

std::string condicion_busqueda(Cbusqueda_rapida& b, const Cajustes_busqueda& a)
{
    // Completes `b` itself, so the caller sees the texts with the added wildcards.
    completa(b, a);
    return condicion(b, a, false, nullptr);
}

std::string consulta_busqueda(const Cbusqueda_rapida& b, const Cajustes_busqueda& a,
                              std::vector<std::string>& valores)
{
    // Works on a copy. `valores` is cleared and filled in the order of the '?' marks.
    Cbusqueda_rapida c = b;
    completa(c, a);
    valores.clear();
    return "select ide from con " + condicion(c, a, true, &valores) + " order by cod,ide";
}

std::string texto_busqueda(const Cbusqueda_rapida& b, const Cajustes_busqueda& a)
{
    Cbusqueda_rapida c = b;
    const std::string cond = condicion_busqueda(c, a);
    // The whole shown condition goes through comodines_sql, quoted literals included.
    return std::string("select ide from con ") + comodines_sql(cond.c_str()) + " order by cod,ide";
}
