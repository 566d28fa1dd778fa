/*
 * Keeps a sheet of lines applied to a base amount: percentages, amounts, subtotals, partials, line
 * copies and the amount certified before. Each line has a kind, a value and a 1-based reference to
 * another line. The text form is MAGICO_HOJA on the first line, then "text|kind|reference|value"
 * per line; lee_texto_hoja and texto_hoja convert between it and the lines. Chof loads the text
 * from the phase field "hof", or "_hof" when that is empty, and recomputes results after each load
 * or edit. Edits keep references pointing at the same lines.
 */
#include "app/works/hoja.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/works/fases.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/redondeo.h"

namespace
{

// Blanks and control characters at both ends go.
std::string recorta_hof(std::string_view s)
{
    // Every byte up to 32 counts as blank.
    size_t i = 0, f = s.size();
    while (i < f && static_cast<unsigned char>(s[i]) <= 32)
        ++i;
    while (f > i && static_cast<unsigned char>(s[f - 1]) <= 32)
        --f;
    return std::string(s.substr(i, f - i));
}

int32_t entero_hof(std::string_view s)
{
    const std::string t = recorta_hof(s);
    long v = 0;
    // Trailing characters after the digits are ignored; an unparsable or out-of-range value gives
    // 0.
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec != std::errc() || v < INT32_MIN || v > INT32_MAX)
        return 0;
    return static_cast<int32_t>(v);
}

// The number as the sheet text writes it: always with a point, whatever the locale.
double real_hof(std::string_view s)
{
    const std::string t = recorta_hof(s);
    double v = 0;
    const char* p = t.data();
    // from_chars does not accept a leading '+'.
    if (!t.empty() && *p == '+')
        ++p;
    const auto r = std::from_chars(p, t.data() + t.size(), v);
    return r.ec == std::errc() && std::isfinite(v) ? v : 0;
}

std::string real_texto_hof(double x)
{
    char b[40];
    // Fifteen significant digits, always with '.', so real_hof reads the value back.
    const auto r = std::to_chars(b, b + sizeof b, x, std::chars_format::general, 15);
    return std::string(b, r.ptr);
}

// The number after the first occurrence of `letra` (0 when none).
int32_t numero_tras(const std::string& t, char letra)
{
    const size_t p = t.find(letra);
    // Example: "S3" gives 3 and "S" gives 0.
    return p == std::string::npos ? 0 : static_cast<int32_t>(std::atol(t.c_str() + p + 1));
}

} // namespace

int lee_texto_hoja(const std::string& texto, std::vector<Clinhof>& lineas)
{
    // Lines are parsed into a temporary list, so a version error leaves `lineas` unchanged.
    std::vector<Clinhof> leidas;
    size_t i = 0;
    bool primera = true;
    while (i < texto.size()) {
        size_t f = texto.find('\n', i);
        if (f == std::string::npos)
            f = texto.size();
        const std::string linea = recorta_hof(std::string_view(texto).substr(i, f - i));
        i = f + 1;
        if (primera) {
            // A text that is only blanks is a sheet without lines. A blank first line followed by
            // more text fails the version check.
            if (linea.empty() && i >= texto.size())
                break; // only blanks: a sheet without lines
            if (linea != MAGICO_HOJA)
                return error_mensaje("%s (%s)", LEN("Versi\xF3n incorrecta"), linea.c_str());
            primera = false;
            continue;
        }
        // Empty lines in the middle become lines with empty fields.
        if (linea.empty() && i >= texto.size())
            break; // the end of the last line
        Clinhof l;
        std::string_view resto = linea;
        std::string_view campos[4];
        for (int k = 0; k < 4 && !resto.empty(); ++k) {
            // The fourth field takes the rest of the line, including any further '|'.
            const size_t b = k < 3 ? resto.find('|') : std::string_view::npos;
            campos[k] = resto.substr(0, b);
            resto = b == std::string_view::npos ? std::string_view() : resto.substr(b + 1);
        }
        l.texto = std::string(campos[0]);
        l.tipo = entero_hof(campos[1]);
        if (l.tipo == 'R') // an old separator
            l.tipo = HOF_SEPARADOR;
        l.referencia = entero_hof(campos[2]);
        l.valor = real_hof(campos[3]);
        leidas.push_back(std::move(l));
    }
    lineas.swap(leidas);
    return 0;
}

std::string texto_hoja(const std::vector<Clinhof>& lineas)
{
    if (lineas.empty())
        return {};
    // An empty sheet writes no header, which reads back as no lines.
    std::string s = std::string(MAGICO_HOJA) + "\r\n";
    for (const Clinhof& l : lineas)
        s += l.texto + "|" + std::to_string(l.tipo) + "|" + std::to_string(l.referencia) + "|" +
             real_texto_hof(l.valor) + "\r\n";
    return s;
}

int Chof::lee(const std::string& texto)
{
    // A failed read leaves the sheet empty rather than half loaded.
    if (const int e = lee_texto_hoja(texto, m_lineas)) {
        m_lineas.clear();
        return e;
    }
    calcula();
    return 0;
}

int Chof::carga()
{
    // The phase is remembered here, and guarda writes back to it even if the current phase changes
    // meanwhile.
    m_fase = m_doc.fase_actual();
    m_defecto = false;
    Cdato v;
    if (const int e = lee_campo_fase(m_doc, m_fase, "hof", v))
        return e;
    // A value that is not text counts as empty.
    std::string t = v.tipo() == DATO_TEXTO && v.texto() ? std::string(v.texto(), v.longitud()) : "";
    if (t.empty()) {
        // Marks the sheet as taken from "_hof"; guarda clears the mark.
        m_defecto = true;
        if (const int e = lee_campo_fase(m_doc, m_fase, "_hof", v))
            return e;
        t = v.tipo() == DATO_TEXTO && v.texto() ? std::string(v.texto(), v.longitud()) : "";
    }
    m_cargado = t;
    return lee(t);
}

int Chof::guarda()
{
    Cdato v;
    (void)v.pon_texto(texto().c_str());
    if (const int e = graba_campo_fase(m_doc, m_fase, "hof", v))
        return e;
    m_defecto = false;
    return 0;
}

double Chof::base_fase(int32_t fase)
{
    Ccontab& con = m_doc.conceptos();
    const int32_t antes = m_doc.fase_actual();
    if (fase == antes)
        return con.pre(1);
    // olvida runs on both sides of each switch, and the current phase is restored before
    // returning.
    con.olvida();
    m_doc.pon_fase_actual(fase);
    const double b = con.pre(1);
    con.olvida();
    m_doc.pon_fase_actual(antes);
    return b;
}

double Chof::certificado_anterior(size_t i)
{
    const int deci = m_doc.ajustes().deci_efectivo();
    // Replays the lines before `i` against the previous phase's base and returns the negated base
    // after the last subtotal. Amounts after that subtotal do not enter it. Example: previous base
    // 1000, 10%, S gives −1100.
    double b = base_fase(m_doc.fase_actual() - 1), a = 0;
    for (size_t k = 0; k < i; ++k) {
        const Clinhof& l = m_lineas[k];
        if (l.tipo == HOF_PORCENTAJE) {
            // A referenced line contributes its current result, not a previous-phase one.
            const double sobre = l.referencia ? m_lineas[l.referencia - 1].resultado : b;
            a += redondea(l.valor / 100 * sobre, deci);
        } else if (l.tipo == HOF_IMPORTE) {
            a += redondea(l.valor, deci);
        } else if (l.tipo == HOF_SUBTOTAL) {
            b = a + b;
            a = 0;
        }
    }
    return -b;
}

void Chof::calcula()
{
    const int deci = m_doc.ajustes().deci_efectivo();
    // `b` is the running base, starting at pre(1); `a` is the sum since the last subtotal.
    double b = m_doc.conceptos().pre(1), a = 0;
    const int32_t n = static_cast<int32_t>(m_lineas.size());
    for (size_t i = 0; i < m_lineas.size(); ++i) {
        Clinhof& l = m_lineas[i];
        // References out of range are reset to 0 in the stored line for the kinds that use them.
        if ((l.tipo == HOF_PORCENTAJE || l.tipo == HOF_LINEA || l.tipo == HOF_SUBTOTAL) &&
            (l.referencia < 1 || l.referencia > n))
            l.referencia = 0;
        // A line further down still holds its result from the previous pass, since results are
        // rewritten in order.
        const double ref = l.referencia ? m_lineas[l.referencia - 1].resultado : 0;
        l.resultado = 0;
        switch (l.tipo) {
        case HOF_PORCENTAJE:
            // Example: base 2000 and 6% gives 120.
            l.resultado = redondea(l.valor / 100 * (l.referencia ? ref : b), deci);
            a += l.resultado;
            break;
        case HOF_IMPORTE:
            l.resultado = redondea(l.valor, deci);
            a += l.resultado;
            break;
        case HOF_SUBTOTAL:
            // Example: base 2000, 6% (120) and 13% (260) give a subtotal of 2380, which becomes
            // the new base.
            b = (l.referencia ? ref : a) + b;
            l.resultado = b;
            a = 0;
            break;
        case HOF_PARCIAL:
            // Shows the sum since the last subtotal without closing it.
            l.resultado = a;
            break;
        case HOF_LINEA:
            l.resultado = l.referencia ? ref : b;
            break;
        case HOF_CERTIFICADO:
            // From phase 2 on, the negative of the previous phase's amount, which then counts like
            // an amount.
            l.resultado = m_doc.fase_actual() > 1 ? certificado_anterior(i) : 0;
            a += l.resultado;
            break;
        default:
            break;
        }
    }
}

void Chof::pon_descripcion(int i, const char* texto)
{
    if (i < 0 || i >= static_cast<int>(m_lineas.size()))
        return;
    m_lineas[i].texto = recorta_hof(texto ? texto : "");
}

void Chof::pon_formula(int i, const char* texto)
{
    if (i < 0 || i >= static_cast<int>(m_lineas.size()))
        return;
    // The text is uppercased and tested in this order: 'S', 'P', a lone "-", 'C', 'L', '%', then a
    // number. Containment decides, so "S" anywhere wins.
    std::string t = recorta_hof(texto ? texto : "");
    for (char& c : t)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    Clinhof& l = m_lineas[i];
    l.tipo = 0;
    l.valor = 0;
    if (t.find('S') != std::string::npos) {
        l.tipo = HOF_SUBTOTAL;
        l.referencia = numero_tras(t, 'S');
    } else if (t.find('P') != std::string::npos) {
        l.tipo = HOF_PARCIAL;
    } else if (t == "-") {
        l.tipo = HOF_SEPARADOR;
    } else if (t.find('C') != std::string::npos) {
        l.tipo = HOF_CERTIFICADO;
    } else if (t.find('L') != std::string::npos) {
        l.tipo = HOF_LINEA;
        l.referencia = numero_tras(t, 'L');
    } else if (t.find('%') != std::string::npos) {
        l.tipo = HOF_PORCENTAJE;
        // The value is read by texto_a_real from the whole text; the number after '%' is the
        // reference.
        l.valor = texto_a_real(t.c_str());
        l.referencia = numero_tras(t, '%');
    } else {
        l.valor = texto_a_real(t.c_str());
        // A number this small leaves the line of kind 0.
        if (std::fabs(l.valor) >= 0.00001)
            l.tipo = HOF_IMPORTE;
    }
    calcula();
}

void Chof::inserta(int p)
{
    // `p` equal to the count appends.
    if (p < 0 || p > static_cast<int>(m_lineas.size()))
        return;
    // References at or after the new position shift up, so they still name the same lines.
    for (Clinhof& l : m_lineas)
        if (l.referencia >= p + 1)
            ++l.referencia;
    // An empty line contributes nothing, so results are not recomputed here.
    m_lineas.insert(m_lineas.begin() + p, Clinhof{});
}

void Chof::elimina(int p)
{
    if (p < 0 || p >= static_cast<int>(m_lineas.size()))
        return;
    m_lineas.erase(m_lineas.begin() + p);
    for (Clinhof& l : m_lineas) {
        // References to the removed line are cleared, and those after it shift down.
        if (l.referencia == p + 1)
            l.referencia = 0;
        else if (l.referencia > p + 1)
            --l.referencia;
    }
    calcula();
}

std::string Chof::formula(int i) const
{
    if (i < 0 || i >= static_cast<int>(m_lineas.size()))
        return {};
    const Clinhof& l = m_lineas[i];
    const std::string ref = l.referencia ? std::to_string(l.referencia) : "";
    switch (l.tipo) {
    case 0:
        return {};
    case HOF_PORCENTAJE:
        return std::string(real_texto_miles(l.valor, -1)) + "%" + ref;
    case HOF_IMPORTE:
        return real_texto_miles(l.valor, m_doc.ajustes().deci_efectivo());
    case HOF_LINEA:
        return "L" + ref;
    case HOF_SUBTOTAL:
        return "S" + ref;
    default:
        // Any other kind is shown as its kind value taken as one character.
        return std::string(1, static_cast<char>(l.tipo));
    }
}

std::string Chof::importe(int i) const
{
    if (i < 0 || i >= static_cast<int>(m_lineas.size()))
        return {};
    const Clinhof& l = m_lineas[i];
    if (l.tipo == HOF_SEPARADOR)
        return "------------";
    // Line copies and zero results are left blank.
    if (l.tipo == HOF_LINEA || l.resultado == 0)
        return {};
    return real_texto_miles(l.resultado, m_doc.ajustes().deci_efectivo());
}
