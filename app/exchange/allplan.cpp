/*
 * Imports AllPlan quantity take-offs from tab-separated text. importa_xca opens the file, turns
 * calculation off and runs importa_lineas_xca, which keeps each line starting with two tabs and
 * splits it with campos_xca. allplan_linea then finds or creates the chapter, item and
 * decomposition line for the line's code. medicion_xca turns the numeric and text fields into one
 * measurement line, which is appended to that decomposition line's list and stored. The budget is
 * recalculated once at the end when automatic calculation had been on.
 */
#include "app/exchange/allplan.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/rotulos.h"
#include "app/db/consultas.h"
#include "app/exchange/intern/conversor.h"
#include "app/works/gesmed.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "platform/ado/Valor.h"

namespace
{

// Lines are read into a buffer of 1,024 bytes; fields hold at most 255 characters.
constexpr size_t LARGO_LINEA_XCA = 1023;
constexpr size_t LARGO_CAMPO_XCA = 255;

// As used below, f[1] is the unit, f[2] the code, f[3] the summary, f[5] the quantity, f[6] an
// expression and f[7] a second value; the other fields only go into the line's text.
struct Clinea_xca {
    std::string f[16]; // fields 1 to 15 (f[0] unused)
};

Clinea_xca campos_xca(const std::string& linea)
{
    Clinea_xca r;
    // Parsing starts after the two leading tabs, and each field runs to the next tab, cut to 255
    // characters; a trailing tab yields one more empty field. Example: tab, tab, m2, tab, EST\P01
    // gives f[1] m2 and f[2] EST\P01.
    size_t i = 2;
    for (int n = 1; n <= 15 && i <= linea.size(); ++n) {
        size_t b = linea.find('\t', i);
        if (b == std::string::npos)
            b = linea.size();
        r.f[n] = linea.substr(i, std::min(b - i, LARGO_CAMPO_XCA));
        i = b + 1;
    }
    for (int n : {1, 2})
        r.f[n] = conversor::sin_blancos(r.f[n]);
    // Fields 5 and 7 are left untrimmed because they are only ever parsed as numbers.
    for (int n = 3; n <= 15; ++n)
        if (n != 5 && n != 7)
            r.f[n] = conversor::recorta(r.f[n]);
    return r;
}

// Returns the existing line from padre to hijo with the lowest pos, or else a new one; 0 when
// neither can be had.
int32_t relacion_xca(Cpresupuesto& doc, int32_t padre, int32_t hijo)
{
    const ado::Valor p[] = {ado::Valor(static_cast<int>(padre)),
                            ado::Valor(static_cast<int>(hijo))};
    const int32_t r = entero_sql(doc, "select ide from rcc where com=? and des=? order by pos", p);
    if (r)
        return r;
    Ctabla* rcc = doc.tabla("rcc");
    return rcc ? rcc->crea_relacion(padre, hijo) : 0;
}

int graba_campo_xca(Ctabla& t, int32_t ide, const char* campo, const Cdato& valor)
{
    Cdato v;
    (void)v.copia(valor);
    return t.modifica_campo(ide, campo, v, nullptr);
}

// Only the first occurrence is replaced.
std::string reemplaza_primero(std::string t, const char* de, const char* a)
{
    const size_t p = t.find(de);
    if (p != std::string::npos)
        t.replace(p, std::strlen(de), a);
    return t;
}

// One pair of enclosing quotes or brackets removed.
std::string sin_delimitadores_xca(const std::string& t)
{
    // The text is trimmed first, and the closing character must not occur earlier, so (2*3)
    // becomes 2*3 while (2)*(3) stays whole.
    const std::string r = conversor::recorta(t);
    static const char* const PARES[] = {"\"\"", "''", "()", "[]", "{}"};
    if (r.size() >= 2)
        for (const char* p : PARES)
            if (r.front() == p[0] && r.back() == p[1] &&
                r.find_first_of(std::string(1, p[1]), 1) == r.size() - 1)
                return r.substr(1, r.size() - 2);
    return r;
}

// True for text made only of digits, dots and stars, such as 2*3.5*4.
bool solo_producto(const std::string& t)
{
    return !t.empty() && t.find_first_not_of("0123456789.*") == std::string::npos;
}

// The measurement line of a data line (steps 4 to 6 of the import).
gesmed::Clinmed medicion_xca(const Clinea_xca& c)
{
    gesmed::Clinmed m;
    double cantidad = texto_a_real(c.f[5].c_str());
    double segundo = texto_a_real(c.f[7].c_str());
    std::string expresion = c.f[6];
    // Any of these characters marks a formula. An expression that is not a formula and reads as
    // the quantity by either parser adds nothing, so it is dropped.
    const bool formula = expresion.find_first_of("-+()*PI^/") != std::string::npos;
    if (!formula && (std::fabs(texto_a_real(expresion.c_str()) - cantidad) < 0.00001 ||
                     std::fabs(std::strtod(expresion.c_str(), nullptr) - cantidad) < 0.00001))
        expresion.clear();
    else {
        std::string resto = expresion;
        // A leading minus negates the quantity and is stripped, along with one pair of delimiters.
        // Example: quantity 12 with -(2*3*2) gives -12 and 2*3*2.
        if (!resto.empty() && resto[0] == '-') {
            cantidad = -cantidad;
            resto = resto.substr(1);
            resto = sin_delimitadores_xca(resto);
            expresion = resto;
        }
        // A plain product becomes up to three factors in valor[1] to valor[3], and any fourth
        // factor is ignored. Neither the expression nor the second value is kept, so 2*3*2 gives
        // 2, 3 and 2.
        if (solo_producto(resto)) {
            size_t i = 0;
            for (int k = 1; k <= 3 && i <= resto.size(); ++k) {
                size_t e = resto.find('*', i);
                if (e == std::string::npos)
                    e = resto.size();
                m.valor[k] = std::strtod(resto.substr(i, e - i).c_str(), nullptr);
                i = e + 1;
            }
            segundo = 0;
            expresion.clear();
        }
    }
    m.valor[0] = cantidad;
    // With both numbers non-zero the line's value is their ratio: quantity 4 and second value 10
    // give 2.5.
    if (std::fabs(cantidad) >= 0.00001 && std::fabs(segundo) >= 0.00001)
        m.valor[0] = segundo / cantidad;
    std::string comentario = c.f[3];
    // The summary is followed by the remaining non-empty fields and any kept expression, each one
    // after a middle dot.
    const std::string* partes[] = {&c.f[4],  &c.f[8],  &c.f[9],  &expresion, &c.f[10],
                                   &c.f[11], &c.f[12], &c.f[13], &c.f[14],   &c.f[15]};
    for (const std::string* p : partes)
        if (!p->empty())
            comentario += " · " + *p;
    m.texto = comentario;
    return m;
}

int importa_lineas_xca(Cpresupuesto& doc, conversor::Clineas& lineas)
{
    gesmed lista(&doc);
    std::string l;
    for (int r; (r = lineas.siguiente(l)) != conversor::LINEA_FIN;) {
        if (r != conversor::LINEA_LEIDA)
            continue;
        // Lines are cut to the buffer size before parsing. Lines not starting with two tabs are
        // not data lines.
        if (l.size() > LARGO_LINEA_XCA)
            l.resize(LARGO_LINEA_XCA);
        if (l.size() < 2 || l[0] != '\t' || l[1] != '\t')
            continue;
        const Clinea_xca c = campos_xca(l);
        // Lines without an item code, or with a negative quantity, are skipped.
        if (c.f[2].empty() || texto_a_real(c.f[5].c_str()) < 0)
            continue;
        // The progress text doubles as the stop check: a non-zero answer means the user stopped
        // the import.
        if (persona().texto(formatea("XCA: %s", c.f[2].c_str())) != 0) {
            (void)error_pon(LEN("Proceso interrumpido"));
            return 1;
        }
        const int32_t relacion = allplan_linea(c.f[1].c_str(), doc, c.f[2].c_str(), c.f[3].c_str());
        if (relacion == 0)
            return 1;
        // The list is cleared before reading, so the previous item's lines don't carry over; the
        // new line goes after the existing ones.
        lista.limpia();
        if (const int e = lista.lee(relacion))
            return e;
        lista.mascara = MED_TODAS;
        gesmed::Clinmed m = medicion_xca(c);
        (void)lista.inserta(m, static_cast<int>(lista.lineas.size()), true);
        (void)lista.calcula();
        if (const int e = lista.graba(relacion))
            return e;
    }
    return 0;
}

} // namespace

int32_t allplan_linea(const char* unidad, Cpresupuesto& doc, const char* codigo,
                      const char* resumen)
{
    const std::string cod = codigo ? codigo : "";
    const size_t barra = cod.find('\\');
    const std::string capitulo = barra == std::string::npos ? "ALLPLAN" : cod.substr(0, barra);
    std::string partida = barra == std::string::npos ? cod : cod.substr(barra + 1);
    if (partida.empty())
        partida = "ANONIMO";
    Ccontab& con = doc.conceptos();

    int32_t cap = con.busca(capitulo.c_str());
    // A new chapter is created with type 1 and hung under concept 1. An existing chapter is used
    // as found, without checking where it hangs.
    if (!cap) {
        cap = con.busca_crea(capitulo.c_str(), 1, 0, "", 1);
        if (cap <= 0)
            return 0;
        if (!relacion_xca(doc, 1, cap))
            return 0;
    }
    int32_t item = con.busca(partida.c_str());
    if (!item) {
        item = con.busca_crea(partida.c_str(), 2, 0, "", 1);
        if (item <= 0)
            return 0;
        // Only a new item gets the unit and summary. ² and ³ become 2 and 3 before the unit label
        // is looked up, and an unknown label leaves the unit unset.
        if (unidad && *unidad) {
            const std::string u = reemplaza_primero(reemplaza_primero(unidad, "²", "2"), "³", "3");
            Ctabla* rot = doc.tabla("rot");
            const int32_t r = rot ? busca_rotulo_codigo(*rot, u.c_str(), 1, "", 1) : 0;
            if (r > 0 && graba_campo_xca(con, item, "uni", Cdato::Cdato_entero(r)) != 0)
                return 0;
        }
        if (resumen && *resumen &&
            graba_campo_xca(con, item, "res", Cdato::Cdato_texto(resumen)) != 0)
            return 0;
    }
    return relacion_xca(doc, cap, item);
}

int importa_xca(Cpresupuesto& doc, const char* archivo)
{
    conversor::Clineas lineas;
    if (const int e = lineas.abre(archivo))
        return e;
    // Storing lines must not recalculate on each one: the flag goes off in memory only, and
    // the recalculation command at the end switches it on again.
    const bool automatico = doc.calculo_automatico();
    doc.ajustes().calculado = 0;
    Cproceso_persona proceso(LEN("Importa mediciones AllPlan"));
    const int r = importa_lineas_xca(doc, lineas);
    if (automatico) {
        // The import error is saved before recalculating so it can be restored afterwards. A
        // recalculation error is returned only when the import itself succeeded.
        const std::string error = r != 0 ? std::string(ultimo_error) : std::string();
        const int e = doc.conceptos().recalcula_todo(0);
        if (r != 0)
            (void)error_pon(error.c_str());
        else if (e != 0)
            return e;
    }
    return r;
}
