/*
 * Reads folder records, parses the column header texts, lists and sorts the folders tied to a
 * concept's type, and checks the root concept. lee_carpeta takes the class from the concepts cache
 * and the other fields from `car` with the ide bound. lee_cabeceras collects header lines from the
 * project header and then the common Macros file, and campos_cabecera filters those lines by name.
 * carpetas_de_tipo finds folders whose `car.tip` is the concept's type × 1000000, plus the class,
 * and passes the list to ordena_conceptos, which reorders it in place. comprueba_carpetas rewrites
 * each wrong root field through corrige_raiz.
 */
#include "app/navigation/carpetas.h"

#include <algorithm>
#include <cstring>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/campos.h"
#include "framework/core/colacion.h"
#include "framework/core/entorno.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"
#include "platform/ado/Valor.h"

namespace
{

// Copies the text by its stored length rather than up to a terminator; a null text or a zero or
// negative length gives an empty string.
std::string texto_car(const Cdato& d)
{
    const char* t = d.texto();
    return t ? std::string(t, static_cast<size_t>(d.longitud() > 0 ? d.longitud() : 0)) : "";
}

// The middle dot of the particular header lines.
constexpr char PUNTO_CAR = '\xB7';

// Writes one field of the root and reports it on the output channel.
void corrige_raiz(Cpresupuesto& doc, const char* campo, const Cdato& valor)
{
    // A missing `con` table and a failed write give the same report, with the last recorded error;
    // "." is the root's code.
    Ctabla* con = doc.tabla("con");
    if (con && con->graba_campo_ide(1, campo, valor) == 0)
        imprime_salida("%s.\n", LEN("Corregido"));
    else
        imprime_salida("ERROR: %s (%s)\n", ultimo_error, ".");
}

} // namespace

int lee_carpeta(Cpresupuesto& doc, int32_t ide, Ccarpeta& carpeta)
{
    Ctabla* con = doc.tabla("con");
    if (!con)
        return error_mensaje("%s (%s)", LEN("Tabla no encontrada"), "con");
    // Everything is filled into a local copy, so `carpeta` is left untouched when any query fails.
    Ccarpeta c;
    c.clase = doc.conceptos().cla(ide);
    const ado::Valor p[] = {ado::Valor(ide)};
    {
        Clistex textos;
        if (const int e = consulta_textos("select tex from car where ide=?", doc, textos, p))
            return e;
        if (textos.numero() > 0)
            c.tex = textos.texto(0);
        if (const int e = consulta_textos("select cab from car where ide=?", doc, textos, p))
            return e;
        if (textos.numero() > 0)
            c.cab = textos.texto(0);
    }
    c.par = entero_sql(doc, "select par from car where ide=?", p);
    c.tip = entero_sql(doc, "select tip from car where ide=?", p);
    carpeta = std::move(c);
    return 0;
}

// Example: "Presupuesto > cod: Código // nota" gives nombre "Presupuesto" and definicion "cod:
// Código". A line with neither '>' nor the dot gets an empty name, so campos_cabecera hands it to
// every header.
void analiza_cabeceras(const char* texto, std::vector<Ccabecera>& lineas)
{
    if (!texto)
        return;
    const char* p = texto;
    while (*p) {
        const char* fin = std::strchr(p, '\n');
        std::string linea(p, fin ? static_cast<size_t>(fin - p) : std::strlen(p));
        // On a last line without '\n', p moves onto the terminating zero, which ends the loop.
        p = fin ? fin + 1 : p + linea.size();
        // A "//" anywhere cuts off the rest of the line, even when it falls inside a definition.
        if (const size_t c = linea.find("//"); c != std::string::npos)
            linea.resize(c);
        linea = recortado(linea);
        if (linea.empty())
            continue;
        // '>' is searched first, so a line holding both characters splits at '>' even when the dot
        // comes earlier.
        size_t s = linea.find('>');
        if (s == std::string::npos)
            s = linea.find(PUNTO_CAR);
        Ccabecera l;
        if (s == std::string::npos) {
            l.definicion = linea;
        } else {
            l.nombre = recortado(linea.substr(0, s));
            l.definicion = recortado(linea.substr(s + 1));
        }
        lineas.push_back(std::move(l));
    }
}

int lee_cabeceras(Cpresupuesto& doc, std::vector<Ccabecera>& lineas)
{
    lineas.clear();
    if (const char* t = doc.lee_cabecera("carcab"))
        analiza_cabeceras(std::string(t).c_str(), lineas);
    // Without a Macros path only the project's lines are returned, and the result is still 0.
    const char* c = camino_macros("tabcar_cabcam", "dat");
    if (!c)
        return 0;
    const std::string archivo = c;
    Clis texto{1};
    // When the file cannot be read, the setting becomes its text and is written back, so later
    // calls read the file. The Csilencio kept alive across the write keeps a failed write from
    // being reported.
    if (arclee(archivo.c_str(), texto) != 0) {
        const char* d = lee_ajuste("tabcar", "cab");
        (void)texto.pon_texto(d ? d : "");
        Csilencio s;
        (void)arcgraba(archivo.c_str(), texto);
    }
    // The common lines are appended after the project's, so campos_cabecera returns the project's
    // definitions first.
    analiza_cabeceras(texto.texto(), lineas);
    return 0;
}

std::vector<std::string> campos_cabecera(const std::vector<Ccabecera>& lineas, const char* nombre)
{
    std::vector<std::string> r;
    // A null name is matched as empty, so only lines with an empty name are returned.
    const std::string n = nombre ? nombre : "";
    for (const Ccabecera& l : lineas)
        if (l.nombre.empty() || l.nombre == n)
            r.push_back(l.definicion);
    return r;
}

int carpetas_de_tipo(Cpresupuesto& doc, int32_t ide, Clis& lista)
{
    // The list is freed first, so ide 0 and a class with no `car` rows both leave it empty and
    // return 0.
    lista.libera();
    if (ide == 0)
        return 0;
    Ccontab& con = doc.conceptos();
    const int32_t t = con.tip(ide), k = con.cla(ide);
    // Example: a concept of type 7 and class 3 looks for tip 7000000 or 7000003; with class 0 only
    // 7000000 is looked for.
    const int32_t base = t * 1000000;
    int e = 0;
    if (k == 0) {
        const ado::Valor p[] = {ado::Valor(base)};
        e = consulta_enteros("select ide from con where ide in (select ide from car where tip=?)",
                             doc, lista, p);
    } else {
        const ado::Valor p[] = {ado::Valor(base), ado::Valor(base + k)};
        if (entero_sql(doc, "select count(*) from car where tip=? or tip=?", p) == 0)
            return 0;
        e = consulta_enteros("select ide from con where ide in (select ide from car where tip=? "
                             "or tip=?)",
                             doc, lista, p);
    }
    // The list is sorted only when the query succeeded, and then by code alone.
    if (e == 0)
        ordena_conceptos(doc, lista, false);
    return e;
}

// Rows carry type and class only with `por_tipo`; otherwise both are 0, so code and then ide
// decide the order. The ides are written back into the same positions, and the list keeps its
// length.
void ordena_conceptos(Cpresupuesto& doc, Clis& ides, bool por_tipo)
{
    struct Fila {
        int32_t tip, cla;
        std::string cod;
        int32_t ide;
    };
    Ccontab& con = doc.conceptos();
    std::vector<Fila> filas;
    for (int i = 0; i < ides.numero(); ++i) {
        const int32_t ide = *ides.elemento<int32_t>(i);
        filas.push_back({por_tipo ? con.tip(ide) : 0, por_tipo ? con.cla(ide) : 0,
                         texto_car(con.lee_campo_ide_dato(ide, "cod")), ide});
    }
    // Ties keep the ide order so that every engine gives the same list.
    std::stable_sort(filas.begin(), filas.end(), [](const Fila& a, const Fila& b) {
        if (a.tip != b.tip || a.cla != b.cla)
            return a.tip != b.tip ? a.tip < b.tip : a.cla < b.cla;
        // Equal codes fall back to ide order: codes "A1" with ides 9 and 4 put 4 first.
        const int c = compara_texto(a.cod.c_str(), b.cod.c_str(), 0);
        return c != 0 ? c < 0 : a.ide < b.ide;
    });
    for (size_t i = 0; i < filas.size(); ++i)
        *ides.elemento<int32_t>(static_cast<int>(i)) = filas[i].ide;
}

int comprueba_carpetas(Cpresupuesto& doc)
{
    Ctabla* con = doc.tabla("con");
    // Without a `con` table nothing is checked or reported, and the result is 0.
    if (!con)
        return 0;
    // The three fields are checked independently. Each fault is printed first, and corrige_raiz
    // then appends "Corregido" or the error.
    const int32_t t = con->lee_campo_ide_dato(1, "tip").entero();
    if (t != TIPO_CARPETA) {
        imprime_salida("%s (%d\xB7%s)", LEN("Tipo incorrecto"), 1, ".");
        corrige_raiz(doc, "tip", Cdato::Cdato_entero(TIPO_CARPETA));
    }
    const int32_t k = con->lee_campo_ide_dato(1, "cla").entero();
    if (k != 0) {
        imprime_salida("%s (%d.%d\xB7%s)", LEN("Clase incorrecta"), 1, 0, ".");
        corrige_raiz(doc, "cla", Cdato::Cdato_entero(0));
    }
    const std::string c = texto_car(con->lee_campo_ide_dato(1, "cod"));
    if (c != ".") {
        imprime_salida("%s (%d\xB7%s)", LEN("Código incorrecto"), 1, ".");
        corrige_raiz(doc, "cod", Cdato::Cdato_texto("."));
    }
    // The writes go straight to the `con` table, past conceptos(). olvida is called on it
    // afterwards every time, even when no field was rewritten.
    doc.conceptos().olvida();
    return 0;
}
