/*
 * Converts values between the base currency, the display currency and any row of the currency
 * table, rounding to the target's decimals, and turns amounts into text or words. resuelve_mon
 * first turns the zeros of a call into currency numbers, fila_moneda finds both rows, and
 * cambia_mon scales by the ratio of their exchange values. When a row is missing, each function
 * returns its input unchanged or a fallback text. The display currency lives in the document's
 * settings, where pon_moneda_visible sets it and moneda_mostrada reads it.
 */
#include "app/budget/monedas.h"

#include <cmath>
#include <string>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/tabmon.h"
#include "framework/core/Cadena.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/letras.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/redondeo.h"
#include "framework/sys/csv.h"

namespace
{

// Amounts from here on are written by letras_real alone (it fills them with asterisks).
constexpr double MAX_LETRAS_MON = 1e15;

// The pair of currencies a conversion means: 0 as target is the shown currency; 0 as
// source is the shown one when a target is given, else the base.
void resuelve_mon(int32_t& origen, int32_t& destino, const Cpresupuesto& doc)
{
    // The requested target is kept before destino is overwritten: (0,0) means base to shown, (0,3)
    // means shown to 3, and (5,0) means 5 to shown.
    const int32_t pedido = destino;
    if (destino == 0)
        destino = moneda_mostrada(doc);
    if (origen == 0)
        origen = pedido != 0 ? moneda_mostrada(doc) : moneda_base(doc);
}

int32_t decimales_fila_mon(Ccsvfila& fila, int clase)
{
    // Prices take the price-decimals column; amounts and unit values both take the amount column.
    return decimales_moneda(fila, clase == MONEDA_PRECIO ? MON_DEC_PRECIO : MON_DEC_IMPORTE);
}

// Decimals of a value of kind `clase` in currency `n`: the settings for the base currency,
// columns 4 and 5 of the row for the others.
int32_t decimales_mon(const Cpresupuesto& doc, int32_t n, Ccsvfila& fila, int clase)
{
    // The base currency's decimals come from the settings, one per kind, with unit values using
    // decu.
    if (n == moneda_base(doc)) {
        const Cajustes& a = doc.ajustes();
        return clase == MONEDA_PRECIO ? a.decp : clase == MONEDA_IMPORTE ? a.deci : a.decu;
    }
    return decimales_fila_mon(fila, clase);
}

double cambia_mon(Ccsvfila& f, Ccsvfila& t, bool distintas, double valor)
{
    const double cf = cambio_moneda(f);
    // The same currency, or a source exchange value below CAMBIO_MINIMO, leaves the value as it
    // is; otherwise 10 with source value 1 and target value 2 gives 20.
    if (!distintas || std::fabs(cf) < CAMBIO_MINIMO)
        return valor;
    return valor * cambio_moneda(t) / cf;
}

std::string nombre_mon(Ccsvfila& fila)
{
    Cadena c;
    c.asigna(fila.texto(MON_NOMBRE));
    c.mayusculas();
    return c.texto() ? c.texto() : "";
}

std::string palabras_mon(const char* t)
{
    return t ? t : "";
}

// Integer part and the fraction in units of 10^-cifras, rounded half away from zero.
void parte_entera_mon(double x, int cifras, int64_t& entera, int64_t& fraccion)
{
    // The sign is dropped. With 3.999 and 2 digits, the fraction rounds to 100, which carries into
    // the integer part and gives 4 and 0.
    double a = std::fabs(x);
    entera = static_cast<int64_t>(std::trunc(a));
    fraccion = static_cast<int64_t>(
        std::llround((a - static_cast<double>(entera)) * std::pow(10.0, cifras)));
    if (fraccion >= static_cast<int64_t>(std::llround(std::pow(10.0, cifras)))) {
        ++entera; // 0.9999999 of a cent is the next unit
        fraccion = 0;
    }
}

} // namespace

int32_t moneda_base(const Cpresupuesto& doc)
{
    const int32_t b = doc.ajustes().monb;
    // An unset base currency counts as currency 1.
    return b != 0 ? b : 1;
}

int32_t moneda_mostrada(const Cpresupuesto& doc)
{
    const Cajustes& a = doc.ajustes();
    return a.moneda_activa && a.moneda_visible != 0 ? a.moneda_visible : moneda_base(doc);
}

void pon_moneda_visible(Cpresupuesto& doc, int32_t n)
{
    Cajustes& a = doc.ajustes();
    Ccsvfila* f = fila_moneda(tabla_monedas(), n);
    // An unknown number falls back to showing the base currency, with the display decimals
    // cleared.
    if (!f) {
        a.moneda_activa = false;
        a.moneda_visible = 0;
        a.moneda_dec_precio = a.moneda_dec_importe = 0;
        return;
    }
    a.moneda_activa = true;
    a.moneda_visible = n;
    a.moneda_dec_precio = decimales_moneda(*f, MON_DEC_PRECIO);
    a.moneda_dec_importe = decimales_moneda(*f, MON_DEC_IMPORTE);
}

void elige_moneda_visible(Cpresupuesto& doc, int32_t n)
{
    const Cajustes& a = doc.ajustes();
    // Choosing the currency already shown passes 0, turning the display back to the base currency.
    pon_moneda_visible(doc, a.moneda_activa && a.moneda_visible == n ? 0 : n);
}

double convierte_moneda(int32_t origen, int32_t destino, Cpresupuesto& doc, int clase, double valor)
{
    resuelve_mon(origen, destino, doc);
    Ccsv& tabla = tabla_monedas();
    Ccsvfila* f = fila_moneda(tabla, origen);
    Ccsvfila* t = fila_moneda(tabla, destino);
    // Without both rows, the value is returned unrounded.
    if (!f || !t)
        return valor;
    return redondea(cambia_mon(*f, *t, origen != destino, valor),
                    decimales_mon(doc, destino, *t, clase));
}

void dato_moneda_visible(Cpresupuesto& doc, Cdato& valor, int clase)
{
    const Cajustes& a = doc.ajustes();
    const int32_t base = moneda_base(doc);
    // There is nothing to do while the base currency is shown; only numeric types are converted,
    // and empty values and texts are left as they are.
    if (!a.moneda_activa || a.moneda_visible == base)
        return;
    switch (valor.tipo()) {
    case DATO_CORTO:
    case DATO_ENTERO:
    case DATO_REAL4:
    case DATO_REAL:
        break;
    default:
        return; // empty values and texts stay as they are
    }
    Ccsv& tabla = tabla_monedas();
    Ccsvfila* f = fila_moneda(tabla, base);
    Ccsvfila* t = fila_moneda(tabla, a.moneda_visible);
    if (!f || !t || std::fabs(cambio_moneda(*f)) < CAMBIO_MINIMO)
        return;
    // Decimals come from the display currency's row, and the status of pon_real is discarded.
    const int32_t d = decimales_fila_mon(*t, clase);
    (void)valor.pon_real(cambia_mon(*f, *t, true, valor.real()), d);
}

const char* texto_moneda(int32_t moneda, Cpresupuesto& doc, int clase, double valor)
{
    // With moneda 0 the source is the base currency and the target the shown one; with any other
    // moneda the source is the shown currency.
    int32_t origen = moneda == 0 ? moneda_base(doc) : 0;
    int32_t destino = moneda;
    resuelve_mon(origen, destino, doc);
    Ccsv& tabla = tabla_monedas();
    Ccsvfila* f = fila_moneda(tabla, origen);
    Ccsvfila* t = fila_moneda(tabla, destino);
    if (!f || !t)
        return texto_temporal("");
    const int32_t d = decimales_mon(doc, destino, *t, clase);
    return real_texto_miles(redondea(cambia_mon(*f, *t, origen != destino, valor), d), d);
}

const char* importe_letras(int32_t origen, int32_t destino, Cpresupuesto& doc, int clase,
                           double valor)
{
    resuelve_mon(origen, destino, doc);
    Ccsv& tabla = tabla_monedas();
    Ccsvfila* f = fila_moneda(tabla, origen);
    Ccsvfila* t = fila_moneda(tabla, destino);
    // With a missing row, the result is the words of the raw value with six decimals and no
    // currency name.
    if (!f || !t)
        return letras_real(valor, 6, true);
    const int32_t d = decimales_mon(doc, destino, *t, clase);
    const double x = redondea(cambia_mon(*f, *t, origen != destino, valor), d);
    const bool masculino = t->entero(MON_MASCULINO) == 1;
    std::string nombre = nombre_mon(*t);
    std::string r;
    // Values at or beyond MAX_LETRAS_MON, and NaN, go straight to letras_real.
    if (!(std::fabs(x) < MAX_LETRAS_MON)) {
        r = palabras_mon(letras_real(x, d, masculino)) + " " + nombre;
    } else if (d == 6) {
        int64_t entera = 0, millonesimas = 0;
        parte_entera_mon(x, 6, entera, millonesimas);
        if (destino == 1 && entera == 1)
            nombre = LEN("EURO");
        const std::string e =
            entera == 0 ? LEN("CERO")
                        : palabras_mon(letras_real(static_cast<double>(entera), 0, masculino));
        const std::string m = palabras_mon(letras_entero(millonesimas, false));
        r = e + " " + nombre + " " + LEN("CON") + " " + m + " " +
            (millonesimas == 1 ? LEN("MILLONESIMA") : LEN("MILLONESIMAS"));
    } else if (d == 2 && (destino == 1 || destino == 2)) {
        int64_t entera = 0, centimos = 0;
        parte_entera_mon(x, 2, entera, centimos);
        if (destino == 1 && entera == 1)
            nombre = LEN("EURO");
        const std::string e = palabras_mon(letras_real(static_cast<double>(entera), 0, masculino));
        const std::string c = palabras_mon(letras_entero(centimos, true));
        const std::string unidad = centimos == 1 ? LEN("CÉNTIMO") : LEN("CÉNTIMOS");
        if (centimos != 0 && entera == 0)
            r = c + " " + unidad;
        else if (centimos != 0)
            r = e + " " + nombre + " " + LEN("CON") + " " + c + " " + unidad;
        else if (entera != 0)
            r = e + " " + nombre;
    } else {
        r = palabras_mon(letras_real(x, d, masculino)) + " " + nombre;
    }
    return texto_temporal(r.c_str());
}
