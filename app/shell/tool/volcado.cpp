/*
 * Writes the concept table of a budget as tab-separated text, with a header and one line per
 * concept sorted by its key text, so that two budgets can be compared line by line.
 * vuelca_conceptos first computes the budget totals, then reads every concept ide and asks the
 * concept table for the key and for each field in CAMPOS_VOL. It adds one column per phase, taken
 * from the phase prices in fascon. texto_vol turns each value into text, and real_volcado formats
 * reals with their whole integer part.
 */
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/totales.h"
#include "app/db/Cconsulta.h"
#include "framework/core/Cdato.h"
#include "framework/core/utf8.h"
#include "ordenes.h"

namespace
{

// Columns read through the concept table by field name, after the key text.
constexpr const char* CAMPOS_VOL[] = {"tip",  "cla",     "pre",     "amb", "_can",
                                      "_acu", "_impcan", "_impacu", "_num"};

// A value as a stable text: reals with at most six decimals and no trailing zeros.
std::string texto_vol(const Cdato& d)
{
    // An empty value gives an empty column. A text is copied with its stored length and then
    // converted to UTF-8. Any other type is read as a real.
    switch (d.tipo()) {
    case DATO_VACIO:
        return {};
    case DATO_TEXTO:
        return d.texto() ? a_utf8(std::string(d.texto(), static_cast<size_t>(d.longitud())))
                         : std::string();
    default:
        break;
    }
    return real_volcado(d.real());
}

} // namespace

// Rounds to six decimals and then trims: 1.5 becomes "1.500000" and then "1.5", and 2.0 goes from
// "2.000000" to "2." and then to "2".
std::string real_volcado(double x)
{
    // Sized by a first pass: a double written with six decimals may take over 300 bytes.
    const int n = std::snprintf(nullptr, 0, "%.6f", x);
    std::string s(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0)
        std::snprintf(s.data(), s.size() + 1, "%.6f", x);
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    if (s == "-0")
        s = "0";
    return s;
}

int vuelca_conceptos(Cpresupuesto& doc, std::string& texto)
{
    // The total quantities of the budget feed _can, _acu and the amounts.
    if (const int e = calcula_totales_presupuesto(doc, false))
        return e;
    std::vector<int32_t> ides;
    {
        Cconsulta q(doc);
        if (const int e = q.ejecuta("select ide from con"))
            return e;
        for (; !q.fin();) {
            Cdato d;
            if (const int e = q.lee_columna(0, d))
                return e;
            ides.push_back(d.entero());
            if (const int e = q.siguiente())
                return e;
        }
    }
    const int32_t fases = doc.num_fases();
    // Filled only when the budget has phases; missing pairs leave their column empty.
    std::map<std::pair<int32_t, int32_t>, double> precios_fase; // (con, fas) -> pre
    if (fases > 0) {
        Cconsulta q(doc);
        if (const int e = q.ejecuta("select con, fas, pre from fascon"))
            return e;
        for (; !q.fin();) {
            Cdato d[3];
            for (int i = 0; i < 3; ++i)
                if (const int e = q.lee_columna(i, d[i]))
                    return e;
            precios_fase[{d[0].entero(), d[1].entero()}] = d[2].real();
            if (const int e = q.siguiente())
                return e;
        }
    }
    Ccontab& con = doc.conceptos();
    std::vector<std::pair<std::string, std::string>> filas; // key text (1252), line
    for (const int32_t ide : ides) {
        Cdato clave;
        if (const int e = con.valor_campo("_tipcod", ide, clave))
            return e;
        std::string linea = texto_vol(clave);
        for (const char* campo : CAMPOS_VOL) {
            Cdato d;
            if (con.valor_campo(campo, ide, d) != 0)
                d.libera(); // a column this table does not compute stays empty
            linea += '\t';
            linea += texto_vol(d);
        }
        // Phases run from 1 to fases; a concept with no price in a phase still gets its tab, so
        // every line has the same number of columns.
        for (int32_t f = 1; f <= fases; ++f) {
            linea += '\t';
            auto it = precios_fase.find({ide, f});
            if (it != precios_fase.end()) {
                Cdato d;
                (void)d.pon_real(it->second);
                linea += texto_vol(d);
            }
        }
        // Lines sort by the raw key text, before UTF-8 conversion; a key that is not text sorts as
        // empty, and stable_sort keeps equal keys in ide order.
        std::string orden;
        if (clave.tipo() == DATO_TEXTO && clave.texto())
            orden.assign(clave.texto(), static_cast<size_t>(clave.longitud()));
        filas.emplace_back(std::move(orden), std::move(linea));
    }
    std::stable_sort(filas.begin(), filas.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // The header is "clave", then the field names, then fase1 to faseN.
    std::string r = "clave";
    for (const char* campo : CAMPOS_VOL)
        r += std::string("\t") + campo;
    for (int32_t f = 1; f <= fases; ++f)
        r += "\tfase" + std::to_string(f);
    r += '\n';
    for (const auto& f : filas)
        r += f.second + '\n';
    texto = std::move(r);
    return 0;
}
