/*
 * Loads, saves and reads the project's holiday list. carga_festivos parses the header text
 * "festivos" into doc.festivos() once and marks it loaded. graba_festivos sorts, filters and
 * writes a list back, and guarda_festivos writes only a list that was loaded. The two day-kind
 * builders fill a table with weekday kinds 1..7, load the list, then overlay DIA_FESTIVO on listed
 * dates; their early break relies on the list being in date order.
 */
#include "app/works/festivos.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/budget/Cpresupuesto.h"
#include "framework/core/fecha.h"
#include "framework/core/mem.h"

int carga_festivos(Cpresupuesto& doc)
{
    Clista_festivos& f = doc.festivos();
    // Once cargada is set, later changes to the header text are not reread here.
    if (f.cargada)
        return 0;
    f.lista.clear();
    const char* p = doc.lee_cabecera("festivos");
    const std::string texto = p ? p : "";
    size_t i = 0;
    while (i < texto.size()) {
        size_t fin = texto.find('\n', i);
        if (fin == std::string::npos)
            fin = texto.size();
        std::string linea = texto.substr(i, fin - i);
        if (!linea.empty() && linea.back() == '\r')
            linea.pop_back();
        const size_t barra = linea.find('|');
        Cfestivo d;
        // atoi of the text before the bar, or of the whole line when there is none; a blank
        // interior line or a non-number gives date 0, kept here and dropped only by
        // graba_festivos.
        d.fecha = std::atoi(linea.substr(0, barra).c_str());
        if (barra != std::string::npos)
            d.comentario = linea.substr(barra + 1);
        f.lista.push_back(std::move(d));
        i = fin + 1;
    }
    f.cargada = true;
    return 0;
}

int graba_festivos(Clista_festivos& lista, Cpresupuesto& doc)
{
    auto& l = lista.lista;
    // A stable sort keeps entries of the same date in their loaded order; entries with date 0 or
    // below are removed after sorting.
    std::stable_sort(l.begin(), l.end(),
                     [](const Cfestivo& a, const Cfestivo& b) { return a.fecha < b.fecha; });
    l.erase(std::remove_if(l.begin(), l.end(), [](const Cfestivo& d) { return d.fecha <= 0; }),
            l.end());
    std::string texto;
    for (const Cfestivo& d : l)
        texto += std::to_string(d.fecha) + "|" + d.comentario + "\n";
    return doc.graba_cabecera("festivos", texto.c_str());
}

int guarda_festivos(Cpresupuesto& doc)
{
    return doc.festivos().cargada ? graba_festivos(doc.festivos(), doc) : 0;
}

void tipos_dia_mes(Cpresupuesto& doc, int32_t fecha, char* tabla)
{
    std::memset(tabla, 0, DIAS_TABLA_MES);
    // Example: fecha 20240315 gives primero 20240301; day i + 1 of the month gets the weekday kind
    // of the first advanced by i, modulo 7, stored as 1..7.
    const int32_t primero = fecha / 100 * 100 + 1;
    const int32_t w = dia_semana(primero);
    const int32_t n = dias_mes_fecha(primero);
    for (int32_t i = 0; i < n && i < DIAS_TABLA_MES; ++i)
        tabla[i] = static_cast<char>((w + i) % 7 + 1);
    (void)carga_festivos(doc);
    const int32_t ultimo = primero + n - 1;
    // Holidays are written as DIA_FESTIVO at index day - 1.
    for (const Cfestivo& d : doc.festivos().lista) {
        if (d.fecha > ultimo)
            break;
        // The break assumes the list is sorted by date.
        if (d.fecha >= primero)
            tabla[d.fecha % 100 - 1] = DIA_FESTIVO;
    }
}

void tipos_dia_anyo(Cpresupuesto& doc, int32_t anyo, char* tabla)
{
    std::memset(tabla, 0, DIAS_TABLA_ANYO);
    int32_t w = dia_semana(anyo * 10000 + 101);
    for (int32_t m = 1; m <= 12; ++m)
        for (int32_t d = 1; d <= dias_mes(m, anyo); ++d) {
            // Days past a month's length stay 0: for example, 30 February at index 1 * 31 + 29 =
            // 60 is never written.
            tabla[(m - 1) * 31 + d - 1] = static_cast<char>(w + 1);
            w = (w + 1) % 7;
        }
    (void)carga_festivos(doc);
    for (const Cfestivo& d : doc.festivos().lista) {
        if (d.fecha > anyo * 10000 + 1231)
            break;
        const int32_t m = d.fecha / 100 % 100, dia = d.fecha % 100;
        // Month and day are range-checked because a listed date may not be a real day of this
        // year.
        if (d.fecha >= anyo * 10000 + 101 && m >= 1 && m <= 12 && dia >= 1 &&
            dia <= dias_mes(m, anyo))
            tabla[(m - 1) * 31 + dia - 1] = DIA_FESTIVO;
    }
}
