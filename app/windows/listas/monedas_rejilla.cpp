/*
 * Serves the cells of the currency grids from the currency table and the open document, and writes
 * grid 500's edits back into that table. Grid row r (0-based) is currency r+1 of the table, found
 * with fila_moneda. The active currency lives in the document's settings; moneda_conmuta changes
 * it and leaves a refresh level in the window state for the owner to read. Grid 600 converts the
 * window's current price into each row's currency.
 */
#include "app/windows/listas/monedas_rejilla.h"

#include <cmath>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/monedas.h"
#include "app/budget/tabmon.h"
#include "framework/core/campos.h"
#include "framework/core/lengua.h"
#include "framework/core/numtex.h"
#include "framework/sys/csv.h"

namespace
{
// Bold for the active currency, colour 0 for a row without code.
void marca_fila(Csolicitud_celda& s, Ccsvfila& f, const Cventana_monedas& v, int32_t n)
{
    // Marks are set only while painting, and only when there is a document whose active currency
    // can be compared.
    if (!s.pintando || !v.documento)
        return;
    const Cajustes& a = v.documento->ajustes();
    // The active currency's row is bold; otherwise a row with an empty code field gets color_marco
    // 0, and other rows keep their marks.
    if (a.moneda_activa && a.moneda_visible == n)
        s.negrita = true;
    else if (!*f.texto(MON_CODIGO))
        s.color_marco = 0;
}

// Drops every space and tab, inner ones too, so " A B" gives "AB"; a null pointer gives an empty
// string.
std::string sin_blancos(const char* t)
{
    std::string r;
    for (; t && *t; ++t)
        if (*t != ' ' && *t != '\t')
            r += *t;
    return r;
}

// Trims spaces and tabs at the two ends only, so "  ab c " gives "ab c"; an all-blank or null text
// gives "".
std::string recortado(const char* t)
{
    std::string r = t ? t : "";
    const size_t a = r.find_first_not_of(" \t");
    if (a == std::string::npos)
        return "";
    return r.substr(a, r.find_last_not_of(" \t") - a + 1);
}

// A number typed with the user's separators: thousands separators out.
std::string sin_miles(const char* t)
{
    std::string r;
    for (; t && *t; ++t)
        if (*t != separador_miles || separador_miles == separador_decimal)
            r += *t;
    return r;
}
} // namespace

void moneda_conmuta(int32_t fila, Cventana_monedas& v)
{
    if (v.en_edicion || !v.documento)
        return;
    Cpresupuesto& d = *v.documento;
    // Currencies are 1-based in the table, so row 2 is currency 3. A negative row, a row past the
    // table, or the row of the currency already active clears the choice (0); any other row
    // activates its currency.
    const int32_t n = fila + 1;
    const Cajustes& a = d.ajustes();
    if (fila < 0 || n > num_monedas(tabla_monedas()) || (a.moneda_activa && a.moneda_visible == n))
        pon_moneda_visible(d, 0);
    else
        pon_moneda_visible(d, n);
    // Set after a clearing too, so the owner refreshes either way.
    v.refresco = REFRESCO_MONEDA;
}

int moneda_activa_fila(const Cevento_celda& e, Cventana_monedas& v)
{
    // Only activation of a whole row switches the currency; every other event is ignored and still
    // answers 0.
    if (e.accion == EVENTO_ACTIVA && e.columna == -1)
        moneda_conmuta(e.fila, v);
    return 0;
}

int celda_moneda(Csolicitud_celda& s, Cventana_monedas& v)
{
    s.valor.limpia();
    const int32_t n = s.fila + 1;
    Ccsvfila* f = s.fila >= 0 ? fila_moneda(tabla_monedas(), n) : nullptr;
    if (!f)
        return 0;
    marca_fila(s, *f, v, n);
    // Columns 502 to 504 show text fields 0 to 2, 505 the rate with thousands separators, and 506
    // to 508 integer fields 4 to 6; 503, for example, shows field 1.
    switch (s.columna) {
    case 501:
        s.valor.pon_entero(n);
        break;
    case 502:
    case 503:
    case 504:
        s.valor.pon_texto(f->texto(s.columna - 502));
        break;
    case 505:
        s.valor.pon_texto(real_texto_miles(cambio_moneda(*f), -1, true));
        break;
    case 506:
    case 507:
    case 508:
        s.valor.pon_entero(f->entero(s.columna - 502));
        break;
    default:
        break;
    }
    return 0;
}

int edita_celda_moneda(const Cevento_celda& e, Cventana_monedas& v)
{
    Ccsv& t = tabla_monedas();
    const int32_t filas = num_monedas(t);
    if (e.columna == -1 && e.accion == EVENTO_ACTIVA)
        moneda_conmuta(e.fila, v);
    // Row filas, one past the last currency, is the grid's new-row line: it takes an insert, but
    // it has no record to edit.
    if (e.fila < 0 || e.fila > filas)
        return -1;
    if (e.accion == EVENTO_ELIMINA || e.accion == EVENTO_INSERTA) {
        if (e.accion == EVENTO_ELIMINA)
            (void)t.elimina_fila(e.fila);
        else
            (void)t.inserta_fila(e.fila);
        return 0;
    }
    if (e.fila == filas || e.accion < 0)
        return 0;
    Ccsvfila* f = fila_moneda(t, e.fila + 1);
    if (!f)
        return -1;
    // For an edit the action carries the column id. Codes (502, 503) lose all blanks and the name
    // (504) is only trimmed. The rate (505) goes to double field 3, and 506 to 508 go to integer
    // fields 4 to 6, all parsed after the thousands separators are removed.
    switch (e.accion) {
    case 502:
    case 503:
        f->texto(e.accion - 502, sin_blancos(e.texto).c_str());
        break;
    case 504:
        f->texto(2, recortado(e.texto).c_str());
        break;
    case 505: {
        const double x = texto_a_real(sin_miles(e.texto).c_str());
        f->doble(3, &x);
        break;
    }
    case 506:
    case 507:
    case 508: {
        const int32_t i = texto_a_entero(sin_miles(e.texto).c_str());
        f->entero(e.accion - 502, &i);
        break;
    }
    default:
        // An unknown action writes nothing, so the table is not marked modified.
        return 0;
    }
    t.marca_modificada();
    return 0;
}

int celda_moneda_actual(Csolicitud_celda& s, Cventana_monedas& v)
{
    s.valor.limpia();
    Ccsv& t = tabla_monedas();
    const int32_t n = s.fila + 1;
    Ccsvfila* f = s.fila >= 0 ? fila_moneda(t, n) : nullptr;
    if (!f || !v.documento)
        return 0;
    marca_fila(s, *f, v, n);
    switch (s.columna) {
    case 601:
        s.valor.pon_entero(n);
        break;
    case 602:
    case 603:
    case 604:
        s.valor.pon_texto(f->texto(s.columna - 602));
        break;
    case 605: {
        const Cajustes& a = v.documento->ajustes();
        // The reference is the active currency when one is set, else the document's base currency.
        Ccsvfila* ref =
            fila_moneda(t, a.moneda_activa ? a.moneda_visible : moneda_base(*v.documento));
        // Example: price 10, this row's rate 2 and reference rate 4 give 10 × 2 / 4 = 5.
        double x = v.precio * cambio_moneda(*f);
        // A reference rate of 0 leaves the price unconverted.
        if (ref && std::fabs(cambio_moneda(*ref)) >= CAMBIO_MINIMO)
            x /= cambio_moneda(*ref);
        else
            x = v.precio;
        // Type 1 takes the row currency's amount decimals; any other type takes its price
        // decimals.
        s.valor.pon_texto(real_texto_miles(
            x, decimales_moneda(*f, v.tipo == 1 ? MON_DEC_IMPORTE : MON_DEC_PRECIO)));
        break;
    }
    default:
        break;
    }
    return 0;
}

int celda_parametro(Csolicitud_celda& s, const std::vector<Cparametro_informe>& ps,
                    const std::string& grupo)
{
    s.valor.limpia();
    if (s.fila < 0 || s.fila >= static_cast<int32_t>(ps.size()))
        return 0;
    const Cparametro_informe& p = ps[s.fila];
    // While painting, the first row of each new group gets a line above it. Rows outside the
    // chosen group get color_marco 0.
    if (s.pintando && s.fila > 0 && ps[s.fila - 1].grupo != p.grupo)
        s.linea_superior = 0x01C0C0C0u;
    if (p.grupo != grupo)
        s.color_marco = 0;
    switch (s.columna) {
    case 501:
        s.valor.pon_texto(p.nombre.c_str());
        break;
    case 502:
        s.valor.pon_texto(p.rotulo.c_str());
        break;
    case 503:
        // Type 0 is reformatted as a number. Type 1 has its delimiters removed through a writable
        // zero-ended copy, so p.valor keeps its text. Type 3 shows the translated yes for a
        // nonzero integer and no for zero. Any other type shows its raw text.
        if (p.tipo == 0)
            s.valor.pon_texto(real_texto_miles(texto_a_real(p.valor.c_str()), -1));
        else if (p.tipo == 1) {
            std::vector<char> b(p.valor.begin(), p.valor.end());
            b.push_back(0);
            s.valor.pon_texto(quita_delimitadores(b.data()));
        } else if (p.tipo == 3)
            s.valor.pon_texto(texto_a_entero(p.valor.c_str()) ? LEN("Si") : LEN("No"));
        else
            s.valor.pon_texto(p.valor.c_str());
        break;
    case 504:
        s.valor.pon_texto(p.grupo.c_str());
        break;
    default:
        break;
    }
    return 0;
}
