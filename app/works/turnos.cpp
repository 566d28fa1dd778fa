#include "app/works/turnos.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Cconsulta.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "platform/ado/Valor.h"

int indice_dia_turnos(int32_t fecha, int modo)
{
    const int dia = fecha % 100, mes = fecha / 100 % 100;
    return modo == TURNOS_ANIO ? (mes - 1) * 31 + dia - 1 : dia - 1;
}

const char* horas_periodo_turnos(int32_t concepto, Cpresupuesto& doc, const char* tabla,
                                 int32_t primero, int32_t ultimo, double* valores,
                                 const char* tipos_dia, int modo)
{
    const int slots = modo == TURNOS_ANIO ? 372 : 31;
    std::fill(valores, valores + slots, 0.0);
    // The table name becomes part of the statement: only the two unit tables.
    const std::string t = tabla ? tabla : "";
    if (t != "equ" && t != "per") {
        (void)error_mensaje("%s (%s)", LEN("No encontrada la tabla"), t.c_str());
        return ultimo_error;
    }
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
        const int32_t desde = std::max(ini.entero(), primero);
        const int32_t hasta = std::min(fin.entero(), ultimo);
        // Hours by day kind: eight lines "hours|timetable".
        double horas[8] = {};
        const std::string h = hor.texto() ? hor.texto() : "";
        size_t i = 0;
        for (int k = 0; k < 8 && i <= h.size(); ++k) {
            size_t f = h.find('\n', i);
            if (f == std::string::npos)
                f = h.size();
            horas[k] = std::atof(h.substr(i, f - i).c_str());
            i = f + 1;
        }
        const int a = std::max(0, indice_dia_turnos(desde, modo));
        const int b = std::min(slots - 1, indice_dia_turnos(hasta, modo));
        for (int s = a; s <= b; ++s) {
            const int k = tipos_dia ? static_cast<unsigned char>(tipos_dia[s]) : 0;
            if (k >= 1 && k <= 8)
                valores[s] += horas[k - 1];
        }
    }
    return nullptr;
}
