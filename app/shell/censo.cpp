/*
 * Counts the records of each document table of a project with SQL queries, then turns that census,
 * the importer's incidences and the project's decimal settings into one plain-text report.
 * cuenta_registros fills the rows that texto_informacion_bc3 reads, so the count has to run first
 * for the census page to have rows. The report is one string built by appending: each page opens
 * with a bracketed title, and each line is a row of padded cells with its trailing blanks removed.
 */
#include "app/shell/censo.h"

#include <algorithm>
#include <cstdio>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Cconsulta.h"
#include "app/db/esquema.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"

namespace
{

// Returned instead of 0 when the progress reports a stop; the loop ends at that table.
constexpr int INTERRUMPIDO_CEN = -2;

// A cell padded with blanks to `ancho` bytes (1252: one byte a character); `derecha` aligns
// it right. A longer text is kept whole, followed by one blank.
std::string celda_cen(const std::string& texto, std::size_t ancho, bool derecha = false)
{
    if (texto.size() >= ancho)
        return texto + ' ';
    const std::string relleno(ancho - texto.size(), ' ');
    // Each cell is at least ancho+1 bytes: celda_cen("ab", 5) gives "ab" plus four blanks, and
    // with derecha it gives three blanks, "ab" and one blank.
    return derecha ? relleno + texto + ' ' : texto + relleno + ' ';
}

std::string numero_cen(long long n)
{
    return std::to_string(n);
}

void recorta_cen(std::string& s)
{
    // Only removes the blank that celda_cen leaves after the last cell, so no line ends in spaces.
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
}

void pagina_cen(std::string& r, const char* titulo)
{
    // A blank line separates pages, and the first page starts at the top of the text.
    if (!r.empty())
        r += '\n';
    r += "[";
    r += titulo;
    r += "]\n";
}

} // namespace

int cuenta_registros(Cpresupuesto& doc, std::vector<Cfila_censo>& filas)
{
    std::vector<Ctabla*> tablas;
    // Null tables and tables of kind 0 are left out before counting, so the progress total n
    // covers only the tables that are queried.
    for (Ctabla* t : doc.tablas())
        if (t && t->tipo_documento != 0)
            tablas.push_back(t);
    std::vector<Cfila_censo> r;
    int estado = 0;
    {
        Cproceso_persona proceso(LEN("Contando registros de la base de datos"));
        const int n = static_cast<int>(tablas.size());
        for (int i = 0; i < n; ++i) {
            Ctabla& t = *tablas[static_cast<size_t>(i)];
            const char* etiqueta = t.etiqueta() ? traduce(t.etiqueta()) : "";
            // A nonzero answer means the person stopped; the rows counted so far are still sorted
            // and handed back.
            if (aviso_avance(i, n, "%s %d/%d %s", LEN("Calculando"), i + 1, n, etiqueta)) {
                (void)error_pon(LEN("Proceso interrumpido"));
                estado = INTERRUMPIDO_CEN;
                break;
            }
            // The name comes from the schema, never from outside.
            Cconsulta q(doc);
            Cdato d;
            // If the query fails, gives no row or has an unreadable column, the last error goes to
            // stderr and the table is skipped.
            if (q.ejecutaf("select count(*) from %s", t.nombre_tabla()) != 0 || q.fin() ||
                q.lee_columna(0, d) != 0) {
                std::fprintf(stderr, "paninfobc3busca: %s\n", ultimo_error);
                continue;
            }
            // The count is read as a real and truncated, and tables with no records give no row.
            const long long cuenta = static_cast<long long>(d.real());
            if (cuenta <= 0)
                continue;
            Cfila_censo f;
            f.papel = t.tipo_documento;
            if (const Ctabla_esq* e = busca_tabla_esquema(t.nombre_tabla()))
                f.tipo = e->tipo_concepto;
            f.etiqueta = etiqueta;
            f.base = t.definicion().tabla_base ? t.definicion().tabla_base : "";
            f.tabla = t.nombre_tabla();
            f.numero = cuenta;
            f.tamano = t.tamano_registro();
            r.push_back(std::move(f));
        }
    }
    // The sort is stable, so rows with equal keys keep their query order; higher kinds come first,
    // for example 9 before 4 before 1.
    std::stable_sort(r.begin(), r.end(), [](const Cfila_censo& a, const Cfila_censo& b) {
        if (a.papel != b.papel)
            return a.papel > b.papel;
        if (a.papel == DOC_ENTIDAD)
            return a.tipo < b.tipo;
        return compara_texto(a.etiqueta.c_str(), b.etiqueta.c_str(), 0) < 0;
    });
    // filas is replaced only here, after the sort, even when the count was interrupted.
    filas = std::move(r);
    return estado;
}

std::string texto_informacion_bc3(Cpresupuesto& doc, const std::vector<Cincidencia>& incidencias,
                                  const std::vector<Cfila_censo>& censo)
{
    std::string r;
    // Prints either the information entries (clase 1) or all the others, padding labels to the
    // longest chosen one: with labels "A" and "ABC" the width is 3, so each text starts at byte 4.
    const auto mensajes = [&](bool informacion) {
        std::size_t ancho = 0;
        for (const Cincidencia& c : incidencias)
            if ((c.clase == 1) == informacion)
                ancho = std::max(ancho, c.etiqueta.size());
        for (const Cincidencia& c : incidencias)
            if ((c.clase == 1) == informacion) {
                std::string l = celda_cen(c.etiqueta, ancho) + c.texto;
                recorta_cen(l);
                r += l + '\n';
            }
    };

    pagina_cen(r, LEN("Información"));
    mensajes(true);

    pagina_cen(r, LEN("Conceptos"));
    long long cuenta = 0;
    // Products are summed as doubles; 30 records of 100 bytes out of 12000 bytes in all give a
    // share of 25.00.
    double bytes = 0;
    for (const Cfila_censo& f : censo) {
        cuenta += f.numero;
        bytes += static_cast<double>(f.numero) * f.tamano;
    }
    // The heading row is written only when the census has rows.
    if (!censo.empty()) {
        std::string l = celda_cen(LEN("Código"), 8) + celda_cen(LEN("Padre"), 6) +
                        celda_cen(LEN("Tabla"), 32) + celda_cen(LEN("Número"), 10, true) +
                        celda_cen(LEN("Tamaño"), 7, true) + celda_cen(LEN("Total"), 12, true) +
                        celda_cen("%", 7, true);
        recorta_cen(l);
        r += l + '\n';
    }
    for (const Cfila_censo& f : censo) {
        const double total = static_cast<double>(f.numero) * f.tamano;
        char por[32];
        std::snprintf(por, sizeof por, "%.2f",
                      bytes < 0.00001 && bytes > -0.00001 ? 0.0 : total * 100.0 / bytes);
        std::string l = celda_cen(f.tabla, 8) + celda_cen(f.base, 6) + celda_cen(f.etiqueta, 32) +
                        celda_cen(numero_cen(f.numero), 10, true) +
                        celda_cen(numero_cen(f.tamano), 7, true) +
                        celda_cen(numero_cen(static_cast<long long>(total)), 12, true) +
                        celda_cen(por, 7, true);
        recorta_cen(l);
        r += l + '\n';
    }
    // The total row appears only when records were counted; its Tamaño and % cells show "0".
    if (cuenta != 0) {
        std::string l = celda_cen("", 8) + celda_cen("", 6) + celda_cen(LEN("Total"), 32) +
                        celda_cen(numero_cen(cuenta), 10, true) + celda_cen("0", 7, true) +
                        celda_cen(numero_cen(static_cast<long long>(bytes)), 12, true) +
                        celda_cen("0", 7, true);
        recorta_cen(l);
        r += l + '\n';
    }

    pagina_cen(r, LEN("Decimales"));
    const Cajustes& a = doc.ajustes();
    const std::pair<const char*, int32_t> decimales[] = {
        {LEN("Importes capítulos y total presupuesto [DC] - deci"), a.deci},
        {LEN("Factor de mediciones [DFS] - *"), a.decdfs},
        {LEN("Rendimientos de auxiliares y recursos [DRS] - decr"), a.decr},
        {LEN("Precios de partidas [DUO] - decu"), a.decu},
        {LEN("Importes de auxiliares y recursos [DI] - decp"), a.decp},
        {LEN("Precios de recursos [DES] - *"), a.decdes},
        {LEN("Unidades de mediciones desglosadas [DN] - *"), a.decdn},
        {LEN("Dimensiones de mediciones desglosadas [DD] - decd"), a.decd},
        {LEN("Cantidades de capítulos (compatibilidad Cubrel 6 Y 7) - decc"), a.decc},
        {LEN("Mediciones de partidas [DS y DRC] - decm"), a.decm},
        {LEN("Subtotales de mediciones desglosadas [DSP] - dess"), a.decs},
        {LEN("Precios de auxiliares [DEC] - *"), a.decdec},
    };
    // Labels are padded to the longest one so the values line up in one column.
    std::size_t ancho = 0;
    for (const auto& [texto, valor] : decimales)
        ancho = std::max(ancho, std::string(texto).size());
    for (const auto& [texto, valor] : decimales)
        r += celda_cen(texto, ancho) + std::to_string(valor) + '\n';

    // The incidences page comes last and lists every entry whose clase is not 1.
    pagina_cen(r, LEN("Incidencias"));
    mensajes(false);
    return r;
}
