/*
 * Turns shift assignments into hours per day. horas_periodo_turnos picks the units by the
 * concept's type and queries the assignments that overlap a date range. It adds each shift's
 * hours, by the kind of each day, into month (31) or year (372) slots placed by indice_dia_turnos.
 * horas_turno reads the eight hour lines of a shift's `hor` text; horas_horario, horario_linea and
 * linea_turno parse and build the timetable parts of those lines. The disponibilidad_* wrappers
 * set the range and layout, and disponibilidad_meses folds a year into twelve monthly sums.
 */
#include "app/works/turnos.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Cconsulta.h"
#include "framework/core/Cdato.h"
#include "framework/core/fecha.h"
#include "framework/core/fectex.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "platform/ado/Valor.h"

// The year is ignored. Example: 20240315 gives dia 15 and mes 3, so slot 76 in the year layout ((3
// - 1) * 31 + 15 - 1) and slot 14 in the month layout.
int indice_dia_turnos(int32_t fecha, int modo)
{
    const int dia = fecha % 100, mes = fecha / 100 % 100;
    return modo == TURNOS_ANIO ? (mes - 1) * 31 + dia - 1 : dia - 1;
}

const char* horas_periodo_turnos(int32_t concepto, Cpresupuesto& doc, const char* tabla,
                                 int32_t primero, int32_t ultimo, double* valores,
                                 const char* tipos_dia, int modo)
{
    // The caller's array must hold this many doubles. They are zeroed before the table check, so
    // an error return still leaves zeros.
    const int slots = modo == TURNOS_ANIO ? 372 : 31;
    std::fill(valores, valores + slots, 0.0);
    // The table name becomes part of the statement: only the two unit tables.
    const std::string t = tabla ? tabla : "";
    if (t != "equ" && t != "per") {
        (void)error_mensaje("%s (%s)", LEN("No encontrada la tabla"), t.c_str());
        return ultimo_error;
    }
    // A non-positive concepto, or any type other than 7, 20 or 25, falls to the last branch and
    // counts every unit of the table.
    const int32_t tipo = concepto > 0 ? doc.conceptos().tip(concepto) : 0;
    std::string condicion;
    std::vector<ado::Valor> p;
    if (tipo == 7) {
        condicion = "contur.con in (select ide from " + t + " where rec=?)";
        p.emplace_back(static_cast<int>(concepto));
    } else if (tipo == 20 || tipo == 25) {
        condicion = "contur.con=?";
        p.emplace_back(static_cast<int>(concepto));
    } else
        condicion = "contur.con in (select ide from " + t + ")";
    // Parameters follow the placeholders in order: the concept when used, then `ini<=ultimo`, then
    // `fin>=primero`. Only assignments overlapping the period come back.
    p.emplace_back(static_cast<int>(ultimo));
    p.emplace_back(static_cast<int>(primero));
    const std::string sql = "select ini,fin,hor from contur,tur where " + condicion +
                            " and ini<=? and fin>=? and contur.tur=tur.ide";
    Cconsulta q(doc);
    if (q.ejecuta(sql.c_str(), p) != 0)
        return ultimo_error;
    for (; !q.fin(); (void)q.siguiente()) {
        Cdato ini, fin, hor;
        if (q.lee_columna(0, ini) != 0 || q.lee_columna(1, fin) != 0 || q.lee_columna(2, hor) != 0)
            return ultimo_error;
        // The assignment is clipped to the period. Example: 20240110..20240220 against February
        // 2024 in month mode gives 20240201..20240220, which is slots 0 to 19.
        const int32_t desde = std::max(ini.entero(), primero);
        const int32_t hasta = std::min(fin.entero(), ultimo);
        double horas[8];
        horas_turno(hor.texto(), horas);
        // The clamp keeps the slot range inside the array.
        const int a = std::max(0, indice_dia_turnos(desde, modo));
        const int b = std::min(slots - 1, indice_dia_turnos(hasta, modo));
        for (int s = a; s <= b; ++s) {
            // With a null tipos_dia every k is 0, so nothing is added.
            const int k = tipos_dia ? static_cast<unsigned char>(tipos_dia[s]) : 0;
            if (k >= 1 && k <= 8)
                valores[s] += horas[k - 1];
        }
    }
    // Null means success; errors return the recorded text.
    return nullptr;
}

namespace
{

// A zero time is written literally; other times go through hora_texto.
std::string hora_turno(int32_t hhmmss)
{
    return hhmmss == 0 ? std::string("0:00") : std::string(hora_texto(hhmmss));
}

} // namespace

double horas_horario(const char* horario, std::string& reconstruido)
{
    reconstruido.clear();
    const std::string t = horario ? horario : "";
    double horas = 0;
    size_t i = 0;
    // The test uses `<=` so that the piece after the last ';' is visited too. After that piece, i
    // moves past the end and the loop stops.
    while (i <= t.size()) {
        size_t f = t.find(';', i);
        if (f == std::string::npos)
            f = t.size();
        const std::string pieza = t.substr(i, f - i);
        i = f + 1;
        // Blank pieces add nothing to the rebuilt text or to the hours.
        if (pieza.find_first_not_of(" \t") == std::string::npos)
            continue;
        const size_t guion = pieza.find('-');
        // Without a '-', substr(0, npos) takes the whole piece as the start time.
        const int32_t ini = lee_hora(pieza.substr(0, guion).c_str());
        if (!reconstruido.empty())
            reconstruido += ';';
        reconstruido += hora_turno(ini);
        if (guion == std::string::npos)
            continue;
        const int32_t fin = lee_hora(pieza.substr(guion + 1).c_str());
        reconstruido += '-';
        reconstruido += hora_turno(fin);
        // Times are hhmmss integers turned into decimal hours, with seconds dropped. Example:
        // "22:00-6:00" gives a = 22 and b = 6 + 24 = 30, so it adds 8.
        const double a = ini / 10000 + ini / 100 % 100 / 60.0;
        double b = fin / 10000 + fin / 100 % 100 / 60.0;
        if (b <= a)
            b += 24; // past midnight
        horas += b - a;
    }
    return horas;
}

void horas_turno(const char* hor, double horas[8])
{
    const std::string h = hor ? hor : "";
    size_t i = 0;
    for (int k = 0; k < 8; ++k) {
        horas[k] = 0;
        // Once the text runs out, the remaining days stay 0.
        if (i > h.size())
            continue;
        size_t f = h.find('\n', i);
        if (f == std::string::npos)
            f = h.size();
        // Stored with a point whatever the locale.
        const std::string linea = h.substr(i, f - i);
        const char* a = linea.c_str();
        while (*a == ' ' || *a == '\t')
            ++a;
        // The '+' is skipped by hand because from_chars does not accept a leading plus.
        if (*a == '+')
            ++a;
        double x = 0;
        (void)std::from_chars(a, linea.c_str() + linea.size(), x);
        horas[k] = x;
        i = f + 1;
    }
}

std::string horario_linea(const std::string& linea)
{
    const size_t b = linea.find('|');
    return b == std::string::npos ? std::string() : linea.substr(b + 1);
}

// Writes 15 significant digits in general format; 7.5 gives "7.5|" followed by the timetable.
// horas_turno reads the number back up to the '|'.
std::string linea_turno(double horas, const std::string& horario)
{
    char b[64];
    const auto r = std::to_chars(b, b + sizeof b, horas, std::chars_format::general, 15);
    return std::string(b, r.ptr) + "|" + horario;
}

int disponibilidad_mes(Cpresupuesto& doc, const char* tabla, int32_t recurso, int32_t fecha,
                       double* valores, const char* tipos_dia)
{
    // Example: 20240315 gives primero 20240301. ultimo is primero plus the month's day count minus
    // one, so 20240331 for March.
    const int32_t primero = fecha / 100 * 100 + 1;
    return horas_periodo_turnos(recurso, doc, tabla, primero, primero + dias_mes_fecha(primero) - 1,
                                valores, tipos_dia, TURNOS_MES)
               ? -1
               : 0;
}

int disponibilidad_anyo(Cpresupuesto& doc, const char* tabla, int32_t recurso, int32_t anyo,
                        double* valores, const char* tipos_dia)
{
    // Any error text from the query becomes -1.
    return horas_periodo_turnos(recurso, doc, tabla, anyo * 10000 + 101, anyo * 10000 + 1231,
                                valores, tipos_dia, TURNOS_ANIO)
               ? -1
               : 0;
}

int disponibilidad_meses(Cpresupuesto& doc, const char* tabla, int32_t recurso, int32_t anyo,
                         double* valores12, const char* tipos_dia)
{
    // The buffer is sized for the year layout that disponibilidad_anyo fills.
    double v[372];
    if (const int e = disponibilidad_anyo(doc, tabla, recurso, anyo, v, tipos_dia))
        return e;
    // Month m sums slots m * 31 to m * 31 + 30, including the slots of days a short month lacks.
    for (int m = 0; m < 12; ++m) {
        valores12[m] = 0;
        for (int d = 0; d < 31; ++d)
            valores12[m] += v[m * 31 + d];
    }
    return 0;
}
