/*
 * Splits a task into several consecutive tasks. A distribution function first shares TOTAL_REPARTO
 * among the parts, rounded and closed by cierra_reparto so the parts add up to the total.
 * divide_tarea then scales each share to the task's duration in days and to its weight "pes". It
 * shortens the original task to the first part, creates one new task per further part, and gives
 * the original whatever weight remains, all inside one transaction.
 */
#include "app/works/divide_tarea.h"

#include <climits>
#include <cmath>
#include <string>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Cconsulta.h"
#include "app/db/Ctransaccion.h"
#include "framework/core/Cdato.h"
#include "framework/core/campos.h"
#include "framework/core/fecha.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/redondeo.h"

namespace
{

int parametros_incorrectos()
{
    return error_mensaje("%s", LEN("Parámetros incorrectos"));
}

bool parametros_validos(int n, int decimales, double total)
{
    // The total is checked after rounding, so a total of 0.004 with 2 decimals is refused.
    return n >= 1 && redondea(total, decimales) > 0;
}

/// The last part takes what the parts leave of the total.
void cierra_reparto(std::vector<double>& v, double total)
{
    // Any rounding error lands on the last part: three parts of 10 with 0 decimals start as 3, 3,
    // 3 and end as 3, 3, 4. Callers have checked n ≥ 1, so v is never empty here.
    double s = 0;
    for (double x : v)
        s += x;
    v.back() += total - s;
}

// Gives 0.5 at x = 0 (t = 1, and the density 0.3989 times the cubic's sum 1.2533) and rises toward
// 1 as x grows; reparto_gauss calls it only with x ≥ 0.
double phi_normal(double x)
{
    const double t = 1 / (1 + 0.33267 * x);
    const double z = std::exp(-x * x / 2) / std::sqrt(6.283185307179586);
    return 1 - z * (0.4361836 * t - 0.120167 * t * t + 0.937298 * t * t * t);
}

// Rounds to whole days and clamps to ±INT32_MAX before the cast.
int32_t dias_redondeados(double x)
{
    const double r = redondea(x, 0);
    return r > INT32_MAX ? INT32_MAX : r < -INT32_MAX ? -INT32_MAX : static_cast<int32_t>(r);
}

} // namespace

int reparto_uniforme(std::vector<double>& v, int n, int decimales, double total)
{
    if (!parametros_validos(n, decimales, total))
        return parametros_incorrectos();
    // Every part starts as total / n rounded: 1e7 / 3 with 0 decimals is 3333333, and the last
    // part becomes 3333334.
    v.assign(static_cast<size_t>(n), redondea(total / n, decimales));
    cierra_reparto(v, total);
    return 0;
}

int reparto_gauss(std::vector<double>& v, int n, int decimales, double total)
{
    if (!parametros_validos(n, decimales, total))
        return parametros_incorrectos();
    v.assign(static_cast<size_t>(n), 0.0);
    const int h = n / 2;
    // The half-width 3.9 is spread over n/2 steps: for n = 6, d = 1.3 and the steps end at 1.3,
    // 2.6 and 3.9.
    const double d = 3.9 / (n * 0.5);
    // Even n: part h+k and its mirror h-1-k get half the total times c. For k ≥ 1, c is the
    // curve's increase over step k; for k = 0, c is phi(d) itself, so the two middle parts get
    // phi(d)·total/2 each.
    if (n % 2 == 0) {
        double anterior = 0;
        for (int k = 0; k < h; ++k) {
            const double f = phi_normal((k + 1) * d);
            const double c = k == 0 ? f : f - anterior;
            anterior = f;
            v[static_cast<size_t>(h + k)] = v[static_cast<size_t>(h - 1 - k)] =
                redondea(c * total * 0.5, decimales);
        }
    } else {
        double anterior = 0;
        // Odd n: part h is centred on 0 and the steps are offset by half a step; part h+k and its
        // mirror h-k get half the total times the increase between (k-0.5)d and (k+0.5)d.
        for (int k = 0; k <= h; ++k) {
            const double f = phi_normal((k + 0.5) * d);
            const double c = k == 0 ? 2 * f : f - anterior;
            anterior = f;
            v[static_cast<size_t>(h + k)] = v[static_cast<size_t>(h - k)] =
                redondea(c * total * 0.5, decimales);
        }
        // Part h is set to phi(d/2)·total, the same value the loop gave it at k = 0.
        v[static_cast<size_t>(h)] = redondea(phi_normal(d / 2) * total, decimales);
    }
    cierra_reparto(v, total);
    return 0;
}

int reparto_manual(std::vector<double>& v, int n, const char* texto, int decimales, double total)
{
    if (!parametros_validos(n, decimales, total))
        return parametros_incorrectos();
    std::string copia = texto ? texto : "";
    char* lectura = copia.data();
    v.assign(static_cast<size_t>(n), 0.0);
    double s = 0;
    for (int k = 0; k < n; ++k) {
        // Fields are read while any remain; a text with fewer numbers than parts leaves the rest
        // at 0, and extra numbers are ignored.
        const char* campo = lectura ? siguiente_campo_recortado(&lectura, ' ') : nullptr;
        v[static_cast<size_t>(k)] = campo ? texto_a_real(campo) : 0;
        s += v[static_cast<size_t>(k)];
    }
    // Scales the typed numbers to the total: "1 3" with a total of 1e7 gives 2500000 and 7500000.
    // When they add up to zero, each one is multiplied by the total itself.
    const double f = std::fabs(s) >= 0.00001 ? total / s : total;
    for (double& x : v)
        x = redondea(x * f, decimales);
    cierra_reparto(v, total);
    return 0;
}

int divide_tarea(Cpresupuesto& doc, int32_t tarea, int partes, int dias, Creparto reparto,
                 const char* manual)
{
    if (partes < 2 || partes > 99)
        return error_mensaje("%s", LEN("Número de divisiones incorrecto"));
    if (dias < 0 || dias > 99)
        return error_mensaje("%s", LEN("Número de días entre divisiones incorrecto"));
    std::vector<double> v;
    const int dec = doc.ajustes().decr;
    // The shares are in units of TOTAL_REPARTO, rounded to the yield decimals decr.
    const int e = reparto == Creparto::manual
                      ? reparto_manual(v, partes, manual, dec, TOTAL_REPARTO)
                  : reparto == Creparto::gauss ? reparto_gauss(v, partes, dec, TOTAL_REPARTO)
                                               : reparto_uniforme(v, partes, dec, TOTAL_REPARTO);
    if (e)
        return e;
    Ccontab& con = doc.conceptos();
    Ctabla* tar = doc.tabla("tar");
    if (!tar)
        return error_mensaje("%s (tar)", LEN("No encontrada la tabla"));
    Cdato rcc, pes, ini, fin;
    // Any failed read stops before the transaction starts.
    if (tar->lee_valor("rcc", tarea, rcc) || tar->lee_valor("pes", tarea, pes) ||
        tar->lee_valor("ini", tarea, ini) || tar->lee_valor("fin", tarea, fin))
        return -1;
    std::string res = con.res(tarea) ? con.res(tarea) : "";
    if (res.size() > 255)
        res.resize(255);
    const double p = pes.real();
    // The duration the parts share, from ini to fin as dias_entre counts it.
    const int32_t largo = dias_entre(ini.entero(), fin.entero(), 0);
    Ctransaccion tr(doc);
    if (tr.inicia() != 0)
        return -1;
    // A duration of 10 in two even parts gives k = 5, so the original task ends at ini + 4; a
    // share of under 2 days keeps ini as its end.
    int32_t k = dias_redondeados(v[0] * largo / TOTAL_REPARTO);
    int32_t final = k >= 2 ? suma_fecha(ini.entero(), k - 1) : ini.entero();
    if (const int st = tar->graba_campo_ide(tarea, "fin", Cdato::Cdato_entero(final)))
        return st;
    // Each new part's weight, rounded to 2 decimals, is taken off p; what remains after the loop
    // goes back to the original task, so the weights always add up to p.
    double resto = p;
    for (int j = 2; j <= partes; ++j) {
        // Each further part is a new concept of type 12 with a fresh code, taking the original's
        // rcc and its summary cut to 255 characters.
        const std::string codigo = con.nuevo_codigo("", 12, 0);
        const int32_t t = con.crea(12, 0, codigo.c_str());
        if (t <= 0)
            return -1;
        const double w = redondea(v[static_cast<size_t>(j - 1)] * p / TOTAL_REPARTO, 2);
        resto -= w;
        // Each part starts dias + 1 days after the previous end; with dias 0, the parts follow day
        // after day.
        const int32_t inicio = suma_fecha(final, dias + 1);
        k = dias_redondeados(v[static_cast<size_t>(j - 1)] * largo / TOTAL_REPARTO);
        final = k >= 2 ? suma_fecha(inicio, k - 1) : inicio;
        const char* nombres[] = {"rcc", "pes", "ini", "fin"};
        const Cdato valores[] = {Cdato::Cdato_entero(rcc.entero()), Cdato::Cdato_doble(w, -1),
                                 Cdato::Cdato_entero(inicio), Cdato::Cdato_entero(final)};
        if (const int st = con.graba_campo_ide(t, "res", Cdato::Cdato_texto(res.c_str())))
            return st;
        if (const int st = tar->graba_campos_ide(t, nombres, valores))
            return st;
    }
    if (const int st = tar->graba_campo_ide(tarea, "pes", Cdato::Cdato_doble(resto, -1)))
        return st;
    return tr.confirma();
}
