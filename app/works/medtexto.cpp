/*
 * Formats and parses numbers the same way whatever the user's locale is, finds the table and row
 * that hold a relation's measurement in the current phase, and builds a label for a relation from
 * two concept codes. The C locale used for parsing is created on the first call and then shared by
 * every later parse for the life of the process. Each function returns its result directly and
 * keeps no other state.
 */
#include "app/works/intern/medtexto.h"

#include <charconv>
#include <climits>
#include <clocale>
#include <cstdlib>

#include <locale.h>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "platform/ado/Valor.h"

namespace medicion
{

namespace
{

// The locale is created once, on the first call, and kept for the whole process, so parsing always
// uses the C locale's '.' as the decimal point, whatever setlocale has chosen.
locale_t locale_c_med()
{
    static const locale_t l = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return l;
}

} // namespace

std::string real_g15(double x)
{
    char buf[64];
    // General format with 15 significant digits, so 0.1 gives "0.1" and 1e20 gives "1e+20".
    // to_chars writes no terminator, so r.ptr marks the end of the text.
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 15);
    return std::string(buf, r.ptr);
}

double lee_real(std::string_view texto)
{
    // Only the first 256 characters are copied, to get a null-terminated buffer for strtod_l. Text
    // that does not parse gives 0.
    const std::string t(texto.substr(0, std::min<size_t>(texto.size(), 256)));
    return strtod_l(t.c_str(), nullptr, locale_c_med());
}

int32_t lee_entero(std::string_view texto)
{
    const std::string t(texto.substr(0, std::min<size_t>(texto.size(), 64)));
    // Parses in base 10, and text that is not a number gives 0. The result is then clamped to the
    // int32_t range, so "3000000000" gives 2147483647.
    const long long v = std::strtoll(t.c_str(), nullptr, 10);
    return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

// Returns 0 and sets tabla and ide on success. In phase 0 the row is the rcc row with id relacion.
// In any other phase it is the fasrcc row for that relation and phase, and if that row is missing
// or the table is null an error is returned.
int fila_medicion(Cpresupuesto& doc, int32_t relacion, Ctabla*& tabla, int32_t& ide)
{
    const int32_t fase = doc.fase_actual();
    if (fase == 0) {
        tabla = doc.tabla("rcc");
        ide = relacion;
    } else {
        tabla = doc.tabla("fasrcc");
        const ado::Valor p[] = {ado::Valor(static_cast<int>(relacion)),
                                ado::Valor(static_cast<int>(fase))};
        ide = entero_sql(doc, "select ide from fasrcc where rcc=? and fas=?", p);
        if (ide <= 0)
            return error_mensaje("%s (%d: %d)", LEN("No encontrada la relación en la fase"), fase,
                                 relacion);
    }
    if (!tabla)
        return error_mensaje("%s", LEN("No encontrada tabla (rcc)"));
    return 0;
}

std::string rotulo_relacion(Cpresupuesto& doc, int32_t relacion)
{
    // Runs the query with relacion as its only parameter. A null text gives an empty string, and
    // the length comes from longitud() instead of a terminator.
    const auto codigo = [&](const char* sql) {
        const ado::Valor p[] = {ado::Valor(static_cast<int>(relacion))};
        const Cdato& d = consulta_valor(doc, sql, p);
        const char* t = d.texto();
        return t ? std::string(t, static_cast<size_t>(d.longitud())) : std::string();
    };
    // With codes "A" and "B" the label is "A - B". A missing code leaves its side empty, as in " -
    // B".
    return codigo("select cod from con where ide=(select com from rcc where ide=?)") + " - " +
           codigo("select cod from con where ide=(select des from rcc where ide=?)");
}

} // namespace medicion
