/*
 * Computes a project's price-revision coefficient from a formula row and two index rows read from
 * CSV tables, lists the formulas, and gathers the indices for each phase. The header keys revfor,
 * revini, revfin and revcan give the formula code, the start and end dates and the choice of index
 * table. Dates are yyyymmdd integers, and their year and month pick the index row.
 * coeficiente_revision checks its preconditions, sums each coefficient times its index ratio,
 * passes the sum through coeficiente_final, and returns a text report and a '|'-separated data
 * block.
 */
#include "app/works/revision.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "app/works/fases.h"
#include "framework/core/fecha.h"
#include "framework/core/fectex.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/sys/caminos.h"
#include "framework/sys/csv.h"
#include "platform/ado/Valor.h"

namespace
{

// Below this magnitude a coefficient, an index or a ratio counts as none.
constexpr double CASI_CERO_REV = 0.00001;

// A table that already has a name counts as loaded and is not read again. indices_fases relies on
// this when it calls carga_indices once per phase.
int carga_csv_rev(Ccsv& tabla, const char* nombre)
{
    if (tabla.nombre() && *tabla.nombre())
        return 0;
    const char* ruta = camino_macros(nombre, "csv");
    if (!ruta)
        return error_mensaje("%s (%s)", LEN("No encontrado archivo"), nombre);
    return tabla.lee(ruta);
}

// The number of rows after the first primera rows; the loops below index from 0 up to this count
// minus one.
int datos_csv(Ccsv& t)
{
    return t.numero() - t.primera();
}

const char* campo_rev(Ccsv& t, int fila, int i)
{
    Ccsvfila* f = t.fila(fila);
    // A missing row reads as an empty field, which numero_csv and atol both turn into 0.
    return f ? f->texto(i) : "";
}

double numero_rev(Ccsv& t, int fila, int i)
{
    return numero_csv(campo_rev(t, fila, i));
}

int32_t entero_rev(Ccsv& t, int fila, int i)
{
    return static_cast<int32_t>(std::atol(campo_rev(t, fila, i)));
}

// Last data row of that year and month; -1 when none.
int busca_mes(Ccsv& indices, int32_t anio, int32_t mes)
{
    // The scan keeps the last match, so a month listed twice uses its later row.
    int r = -1;
    for (int i = 0; i < datos_csv(indices); ++i)
        if (entero_rev(indices, i, 0) == anio && entero_rev(indices, i, 1) == mes)
            r = i;
    return r;
}

std::string une_rev(Ccsv& t, int fila, int desde, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) {
        if (i)
            s += '|';
        s += real_texto(numero_rev(t, fila, desde + i), -1);
    }
    return s;
}

// Resolves revfor to its row in the formulas table, with the same errors coeficiente_revision
// gives. On success, fila is a valid data row of formulas.
int formula_proyecto(Cpresupuesto& doc, Ccsv& formulas, std::string& codigo, int& fila)
{
    const char* t = doc.lee_cabecera("revfor");
    codigo = t ? t : "";
    if (codigo.empty())
        return error_pon(LEN("Es necesario especificar una fórmula (código de la fórmula)"));
    if (const int e = carga_formulas(formulas))
        return e;
    fila = busca_formula(formulas, codigo.c_str());
    if (fila < 0)
        return error_mensaje("%s (%s)", LEN("No se ha encontrado el código de fórmula"),
                             codigo.c_str());
    return 0;
}

int sin_fecha_rev(const char* mensaje, int32_t anio, int32_t mes)
{
    return error_mensaje("%s (%s=%d %s=%d)", mensaje, LEN("Año"), anio, LEN("Mes"), mes);
}

} // namespace

// A comma is read as the decimal point only when there is no dot: "12,5" gives 12.5, but in
// "1.234,5" strtod stops at the comma and gives 1.234.
double numero_csv(const char* texto)
{
    if (!texto)
        return 0;
    std::string s = texto;
    if (s.find('.') == std::string::npos)
        for (char& c : s)
            if (c == ',')
                c = '.';
    return std::strtod(s.c_str(), nullptr);
}

int carga_indices(Ccsv& tabla, int region)
{
    return carga_csv_rev(tabla, region ? "csv/rev_indices_can" : "csv/rev_indices_pen");
}

int carga_formulas(Ccsv& tabla)
{
    return carga_csv_rev(tabla, "csv/rev_formulas");
}

// Exact match on the first column, and the first match wins. A null code matches an empty field.
int busca_formula(Ccsv& formulas, const char* codigo)
{
    for (int i = 0; i < datos_csv(formulas); ++i)
        if (std::strcmp(campo_rev(formulas, i, 0), codigo ? codigo : "") == 0)
            return i;
    return -1;
}

// Both lists are filled in temporaries, so on an error the caller's vectors stay unchanged.
int lista_formulas(std::vector<std::string>& entradas, std::vector<std::string>& codigos)
{
    Ccsv f;
    if (const int e = carga_formulas(f))
        return e;
    std::vector<std::string> a, b;
    for (int i = 0; i < datos_csv(f); ++i) {
        a.push_back(std::string(campo_rev(f, i, 0)) + " · " + campo_rev(f, i, 1));
        b.push_back(campo_rev(f, i, 0));
    }
    entradas = std::move(a);
    codigos = std::move(b);
    return 0;
}

// Worked cases: Kt 0.96 gives rule -1 and 0.985; 1.05 gives rule 1 and 1.025; 1.00 gives 1.
// Exactly 1.025 also gives 1, because the excess must reach 0.00001 (1.02501 gives 1.00001).
double coeficiente_final(double kt, int* regla)
{
    int r = 0;
    double k = 1;
    // The tiny margin below keeps a Kt of 0.975 summed in binary from counting as below.
    if (kt < 0.975 - 1e-9) {
        r = -1;
        k = kt + 0.025;
    } else if (kt - 1.025 >= CASI_CERO_REV) {
        r = 1;
        k = kt - 0.025;
    }
    if (regla)
        *regla = r;
    return k;
}

int coeficiente_revision(Cpresupuesto& doc, std::string& informe, double& resultado,
                         std::string& datos, bool pregunta)
{
    const char* t = doc.lee_cabecera("revfor");
    const std::string codigo = t ? t : "";
    if (codigo.empty())
        return error_pon(LEN("Es necesario especificar una fórmula (código de la fórmula)"));
    const int32_t ini = doc.entero_cabecera("revini"), fin = doc.entero_cabecera("revfin");
    if (ini == 0 || fin == 0)
        return error_pon(
            LEN("Es necesario especificar la fecha inicio y fecha fin para revisión de precios"));
    if (ini >= fin)
        return error_pon(LEN("La fecha inicio debe ser anterior a la fecha fin"));
    const char* no_calcula = LEN("El coeficiente de revisión de precios no se va a calcular");
    if (doc.fase_actual() == 0)
        return error_mensaje("%s\n%s", no_calcula,
                             LEN("No se puede realizar desde la fase: Proyecto"));
    // Any span shorter than 364 days is refused.
    const int32_t dias = dias_entre(ini, fin);
    if (dias < 364)
        return error_mensaje("%s\n%s\n\n(%d %s)", no_calcula,
                             LEN("La diferencia entre las fechas es inferior a un año"), dias,
                             LEN("días"));
    const ado::Valor pf[] = {ado::Valor(static_cast<int>(doc.fase_actual()))};
    // a is the price of concept 1 in the current phase and b its price in the budget. When b is
    // near zero, a itself is used as the share; for example 15000 over 100000 gives 0.15 and is
    // refused as 15 %.
    const double a = consulta_valor(doc, "select pre from fascon where con=1 and fas=?", pf).real();
    const double b = consulta_valor(doc, "select pre from con where ide=1").real();
    const double r = std::fabs(b) < CASI_CERO_REV ? a : a / b;
    // 20 % exactly passes: the share is compared in hundredths of a percent.
    if (r < 0.2 && std::fabs(r - 0.2) > 1e-12) {
        const std::string sa = real_texto(a, 2), sb = real_texto(b, 2);
        return error_mensaje("%s\n%s\n\n(%s / %s  ->  %s %%)", no_calcula,
                             LEN("El importe de la certificación actual es menor que el 20% del "
                                 "presupuesto vigente"),
                             sa.c_str(), sb.c_str(), real_texto(r * 100, 4));
    }
    Ccsv formulas, indices;
    if (const int e = carga_formulas(formulas))
        return e;
    const int region = doc.entero_cabecera("revcan") ? REGION_CANARIAS : REGION_PENINSULA;
    if (const int e = carga_indices(indices, region))
        return e;
    const int ff = busca_formula(formulas, codigo.c_str());
    if (ff < 0)
        return error_mensaje("%s (%s)", LEN("No se ha encontrado el código de fórmula"),
                             codigo.c_str());
    // Year is date/10000 and month is date/100%100, from the yyyymmdd form.
    const int32_t anio1 = ini / 10000, mes1 = ini / 100 % 100;
    int32_t anio2 = fin / 10000, mes2 = fin / 100 % 100;
    const int f1 = busca_mes(indices, anio1, mes1);
    int f2 = busca_mes(indices, anio2, mes2);
    if (f1 < 0)
        return sin_fecha_rev(LEN("No encontrada fecha inicial en índices"), anio1, mes1);
    std::string nota;
    // With no row for the end month, the last data row is used only when its month starts (day 1)
    // before fin. Without pregunta this happens with no question asked, and the report marks it
    // with " ---> year month".
    if (f2 < 0) {
        const int ultima = datos_csv(indices) - 1;
        const int32_t ua = entero_rev(indices, ultima, 0), um = entero_rev(indices, ultima, 1);
        if (ultima < 0 || ua * 10000 + um * 100 + 1 >= fin)
            return sin_fecha_rev(LEN("No encontrada fecha final en índices"), anio2, mes2);
        if (pregunta) {
            const std::string texto =
                formatea("%s\n\n( %s %d )", LEN("¿Desea utilizar el último índice informado?"),
                         nombre_mes(um), ua);
            if (persona().mensaje(Ctipo_mensaje::pregunta, LEN("No encontrada fecha final"),
                                  texto.c_str()) != 0)
                return error_pon(LEN("Cancelado por el usuario. No se han hecho cambios"));
        }
        f2 = ultima;
        anio2 = ua;
        mes2 = um;
        nota = formatea(" ---> %d %02d", ua, um);
    }
    double kt = 0;
    // The formula has NUM_INDICES+1 coefficients starting at column 2, and the last one has a
    // fixed ratio of 1. Index values start at column 3. Coefficients are percentages: 30 with a
    // ratio of 1.1 adds 0.33. Zero coefficients and zero ratios add nothing.
    for (int i = 0; i <= NUM_INDICES; ++i) {
        const double c = numero_rev(formulas, ff, 2 + i);
        if (std::fabs(c) < CASI_CERO_REV)
            continue;
        double razon = 1;
        if (i < NUM_INDICES) {
            const double i0 = numero_rev(indices, f1, 3 + i), i1 = numero_rev(indices, f2, 3 + i);
            razon = std::fabs(i0) < CASI_CERO_REV ? i1 : i1 / i0;
        }
        if (std::fabs(razon) < CASI_CERO_REV)
            continue;
        kt += razon * c / 100;
    }
    int regla = 0;
    const double final = coeficiente_final(kt, &regla);
    const std::string skt = real_texto(kt, -1), sfinal = real_texto(final, -1);
    std::string inf = formatea("Formula=[%s]   AñoMes1=[%d %02d]   AñoMes2=[%d %02d%s]\n\n",
                               codigo.c_str(), anio1, mes1, anio2, mes2, nota.c_str());
    inf += formatea("Coeficiente calculado=%s\n\n", skt.c_str());
    inf += formatea("COEFICIENTE FINAL=%s\n\n", sfinal.c_str());
    inf += regla < 0   ? LEN("(Según Decreto LEY 2/1964 al ser inferior\na 0.975 se incrementa "
                               "en un 0.025)\n\n")
           : regla > 0 ? LEN("(Según Decreto LEY 2/1964 al ser superior\na 1.025 se decrementa "
                             "en un 0.025)\n\n")
                       : LEN("(Según Decreto LEY 2/1964 al estar entre\n0.975 y 1.025 el "
                             "coeficiente es 1)\n\n");
    // The data block's lines are: code, formula name, start year|month, end year|month, the
    // coefficients, the start indices, the end indices, the final coefficient, and Kt.
    std::string d = codigo + "\n" + campo_rev(formulas, ff, 1) + "\n";
    d += formatea("%d|%d\n%d|%d\n", anio1, mes1, anio2, mes2);
    d += une_rev(formulas, ff, 2, NUM_INDICES + 1) + "\n";
    d += une_rev(indices, f1, 3, NUM_INDICES) + "\n";
    d += une_rev(indices, f2, 3, NUM_INDICES) + "\n";
    d += sfinal + "\n" + skt + "\n";
    informe = std::move(inf);
    datos = std::move(d);
    resultado = final;
    return 0;
}

int indices_fases(Cpresupuesto& doc, std::string& datos)
{
    Ccsv formulas;
    std::string codigo;
    int ff = -1;
    if (const int e = formula_proyecto(doc, formulas, codigo, ff))
        return e;
    std::string d = une_rev(formulas, ff, 2, NUM_INDICES + 1) + "\n";
    Ccsv indices;
    const int region = doc.entero_cabecera("revcan") ? REGION_CANARIAS : REGION_PENINSULA;
    // Each phase uses the month of the day before its date. The first line of the output holds the
    // formula's coefficients, followed by one line of indices for each phase.
    for (int32_t k = 1; k <= doc.num_fases(); ++k) {
        const int32_t dia = suma_fecha(fecha_fase(doc, k), -1);
        if (const int e = carga_indices(indices, region))
            return e;
        const int fila = busca_mes(indices, dia / 10000, dia / 100 % 100);
        if (fila < 0)
            return sin_fecha_rev(LEN("No encontrada fecha inicial en índices"), dia / 10000,
                                 dia / 100 % 100);
        d += une_rev(indices, fila, 3, NUM_INDICES) + "\n";
    }
    datos = std::move(d);
    return 0;
}
