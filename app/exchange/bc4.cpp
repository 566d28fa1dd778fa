/*
 * Writes a budget as a bc4 XML document and reads one back into a new project. The export puts the
 * settings of AJUSTES_BC4 in cab, and every concept reachable from the chosen decomposition lines
 * once in cons. It then nests the lines themselves in raiz, with quantities and BC3-form
 * measurements, while escritos and camino keep each concept once and stop at loops. The import
 * creates a .qub project beside the file, reads cab into the header, reads cons into concepts
 * found or created by code, and reads the first raiz into quantities and measurements, then
 * recalculates. bc4_tipo_clase and bc4_texto_tipo map concept type and class to and from the tip
 * attribute.
 */
#include "app/exchange/bc4.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "app/works/gesmed.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/core/redondeo.h"
#include "framework/core/utf8.h"
#include "framework/sys/xml.h"
#include "platform/ado/Valor.h"

namespace
{

// The settings of `cab`: element name, setting, decimal count (else a coefficient), read.
struct Cajuste_bc4 {
    const char* elemento;
    const char* clave;
    bool decimales;
    bool leido;
};
// DRC and DS both write decm, but only DS has leido set, so on import decm comes from DS alone.
// Coefficients are written from the header (CI from the settings) and are all read back into the
// header.
constexpr Cajuste_bc4 AJUSTES_BC4[] = {
    {"CI", "coeci", false, true},   {"GG", "coegg", false, true},   {"BI", "coebi", false, true},
    {"BAJA", "coead", false, true}, {"IVA", "coeiva", false, true}, {"DRC", "decm", true, false},
    {"DC", "deci", true, true},     {"DFS", "decdfs", true, true},  {"DRS", "decr", true, true},
    {"DUO", "decu", true, true},    {"DI", "decp", true, true},     {"DES", "decdes", true, true},
    {"DN", "decdn", true, true},    {"DD", "decd", true, true},     {"DS", "decm", true, true},
    {"DSP", "decs", true, true},    {"DEC", "decdec", true, true},
};

// Any key not listed here, decdec included, gives decdec.
int32_t decimales_bc4(const Cajustes& a, const char* clave)
{
    const std::string c = clave;
    if (c == "deci")
        return a.deci;
    if (c == "decdfs")
        return a.decdfs;
    if (c == "decr")
        return a.decr;
    if (c == "decu")
        return a.decu;
    if (c == "decp")
        return a.decp;
    if (c == "decdes")
        return a.decdes;
    if (c == "decdn")
        return a.decdn;
    if (c == "decd")
        return a.decd;
    if (c == "decm")
        return a.decm;
    if (c == "decs")
        return a.decs;
    return a.decdec;
}

struct Cexporta_bc4 {
    Cxml& xml;
    Cpresupuesto& doc;
    std::set<int32_t> escritos; // concepts already in `cons`
    std::set<int32_t> camino;   // concepts of the branch being written (a loop ends it)
};

// A failed query gives an empty list, which ends the branch just as a concept without children
// would.
std::vector<int32_t> hijos_bc4(Cpresupuesto& doc, const char* sql, int32_t padre)
{
    Clis l(sizeof(int32_t));
    const ado::Valor p[] = {ado::Valor(static_cast<int>(padre))};
    std::vector<int32_t> v;
    if (consulta_enteros(sql, doc, l, p) == 0)
        for (int i = 0; i < l.numero(); ++i)
            v.push_back(*static_cast<const int32_t*>(l.elemento(i)));
    return v;
}

void bc4_escribe_cab(Cexporta_bc4& e, Cnodo_xml raiz)
{
    Cnodo_xml cab;
    if (!e.xml.agrega_hijo(&cab, raiz, "cab", ""))
        return;
    const Cajustes& a = e.doc.ajustes();
    for (const Cajuste_bc4& c : AJUSTES_BC4) {
        // Decimal counts are written as integers, and CI is left empty when zero. Other
        // coefficients are written as 0 when the header has no value.
        std::string t;
        if (c.decimales)
            t = std::to_string(decimales_bc4(a, c.clave));
        else if (std::string(c.clave) == "coeci")
            t = a.coeci == 0 ? std::string() : real_texto_corto(a.coeci);
        else {
            Cdato v;
            const double x = valor(e.doc.cabecera(), c.clave, v) == 0 ? v.real() : 0;
            t = real_texto_corto(x);
        }
        (void)e.xml.agrega_hijo(nullptr, cab, c.elemento, t.c_str());
    }
}

void bc4_escribe_concepto(Cexporta_bc4& e, Cnodo_xml cons, int32_t ide)
{
    Ccontab& con = e.doc.conceptos();
    Cnodo_xml n;
    if (!e.xml.agrega_hijo(&n, cons, "con", ""))
        return;
    const int32_t tipo = con.tip(ide), clase = con.cla(ide);
    (void)e.xml.pon_atributo_texto(n, "cod", con.texto_clave1(ide));
    (void)e.xml.pon_atributo_texto(n, "tip", bc4_texto_tipo(tipo, clase));
    const char* res = con.res(ide);
    (void)e.xml.pon_atributo_texto(n, "res", res ? res : "");
    (void)e.xml.agrega_hijo(nullptr, n, "precio", real_texto_corto(con.pre(ide)));
}

// Writes ide and then its descendants depth-first, returning how many concepts were newly written.
// escritos stops a concept being written twice, but a shared branch is still walked each time it
// is reached. camino only stops descent into a concept already on the current branch.
int bc4_escribe_conceptos(Cexporta_bc4& e, Cnodo_xml cons, int32_t ide)
{
    int n = 0;
    if (e.escritos.insert(ide).second) {
        bc4_escribe_concepto(e, cons, ide);
        ++n;
    }
    if (!e.camino.insert(ide).second)
        return n;
    for (int32_t h : hijos_bc4(e.doc, "select des from rcc where com=? order by pos", ide))
        n += bc4_escribe_conceptos(e, cons, h);
    e.camino.erase(ide);
    return n;
}

void bc4_escribe_linea(Cexporta_bc4& e, Cnodo_xml padre, int32_t relacion, Cnodo_xml& nodo)
{
    Ctabla* rcc = e.doc.tabla("rcc");
    const int32_t hijo = rcc ? rcc->lee_campo_ide_dato(relacion, "des").entero() : 0;
    // nodo stays unset when the element can't be added, and that ends the branch in
    // bc4_escribe_arbol.
    if (!e.xml.agrega_hijo(&nodo, padre, "con", ""))
        return;
    (void)e.xml.pon_atributo_texto(nodo, "cod", e.doc.conceptos().texto_clave1(hijo));
    // A zero quantity is written as empty text, any other with decr decimals. The measurement is
    // exported only when it has lines.
    const double can = rcc ? rcc->lee_campo_ide_dato(relacion, "can").real() : 0;
    (void)e.xml.pon_atributo_texto(nodo, "can",
                                   can == 0 ? "" : real_texto(can, e.doc.ajustes().decr));
    gesmed m(&e.doc, 0);
    if (m.lee(relacion, 1) == 0 && !m.lineas.empty()) {
        std::string texto;
        (void)m.exporta_bc3(texto, false);
        (void)e.xml.pon_atributo_texto(nodo, "med", texto.c_str());
    }
}

void bc4_escribe_arbol(Cexporta_bc4& e, Cnodo_xml padre, int32_t relacion)
{
    Cnodo_xml nodo;
    bc4_escribe_linea(e, padre, relacion, nodo);
    if (!nodo)
        return;
    Ctabla* rcc = e.doc.tabla("rcc");
    const int32_t hijo = rcc ? rcc->lee_campo_ide_dato(relacion, "des").entero() : 0;
    // camino starts as {1} in exporta_bc4, so a line leading back to the root, or to any concept
    // of the current branch, is written but not descended into.
    if (!e.camino.insert(hijo).second)
        return;
    for (int32_t r : hijos_bc4(e.doc, "select ide from rcc where com=? order by pos", hijo))
        bc4_escribe_arbol(e, nodo, r);
    e.camino.erase(hijo);
}

std::string tiempo_bc4(std::chrono::steady_clock::duration d)
{
    const long ms =
        static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
    // Example: 3,725,042 ms gives 1h 2m 5s 42ms; under an hour, the hours are left out.
    const long h = ms / 3600000, m = ms / 60000 % 60, s = ms / 1000 % 60, r = ms % 1000;
    if (h > 0)
        return formatea("%ldh %ldm %lds %ldms", h, m, s, r);
    return formatea("%ldm %lds %ldms", m, s, r);
}

struct Clectura_bc4 {
    Cpresupuesto& doc;
    bool parada = false; // a measurement that could not be stored ends the tree
};

void bc4_lee_cab(Clectura_bc4& l, Cnodo_xml cab)
{
    for (Cnodo_xml n = cab.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element)
            continue;
        const std::string nombre = nombre_nodo(n);
        for (const Cajuste_bc4& c : AJUSTES_BC4) {
            // Entries without leido are ignored, and a text that isn't a number stores 0.
            if (!c.leido || nombre != c.elemento)
                continue;
            std::string t;
            (void)texto_nodo(n, t);
            if (c.decimales)
                (void)l.doc.cabecera().pon_valor_entero(c.clave,
                                                        static_cast<int32_t>(std::atol(t.c_str())));
            else
                (void)l.doc.cabecera().pon_valor_doble(c.clave, std::atof(t.c_str()));
        }
    }
}

void bc4_lee_cons(Clectura_bc4& l, Cnodo_xml cons)
{
    Ccontab& con = l.doc.conceptos();
    for (Cnodo_xml n = cons.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element)
            continue;
        std::string cod, tip, res;
        (void)atributo(n, "cod", cod);
        (void)atributo(n, "tip", tip);
        (void)atributo(n, "res", res);
        double precio = 0;
        // The price is read only from an element that has some attribute. A zero price leaves the
        // concept's price as it was.
        if (n.first_attribute()) {
            std::string t;
            if (texto_hijo(n, "precio", t))
                precio = std::atof(t.c_str());
        }
        int32_t tipo = 0, clase = 0;
        bc4_tipo_clase(tip.c_str(), tipo, clase);
        // Concepts are found by code, or created with the summary and with the type and class
        // decoded from tip.
        const int32_t ide = con.busca_crea(cod.c_str(), tipo, clase, res.c_str(), 1);
        if (ide > 0 && precio != 0) {
            Cdato v = Cdato::Cdato_doble(precio, -1);
            (void)con.modifica_campo(ide, "pre", v, nullptr);
        }
    }
}

void bc4_lee_raiz(Clectura_bc4& l, Cnodo_xml nodo, int32_t padre, int profundidad)
{
    Ctabla* rcc = l.doc.tabla("rcc");
    if (!rcc)
        return;
    for (Cnodo_xml n = nodo.first_child(); n && !l.parada; n = n.next_sibling()) {
        if (n.type() != pugi::node_element)
            continue;
        std::string cod, can, med;
        (void)atributo(n, "cod", cod);
        (void)atributo(n, "can", can);
        (void)atributo(n, "med", med);
        // Without a parent, or without a concept of that code, no relation is looked for and the
        // error is recorded. The nested elements are still visited, with hijo 0 as their parent.
        const int32_t hijo = l.doc.conceptos().busca(cod.c_str());
        int32_t relacion = 0;
        if (padre > 0 && hijo > 0)
            relacion = rcc->busca_relacion(padre, hijo, 1);
        else
            (void)error_pon(LEN("Campo índice 0"));
        if (relacion > 0) {
            // The quantity is always written, and an empty attribute gives 0.
            Cdato v = Cdato::Cdato_doble(std::atof(can.c_str()), -1);
            (void)rcc->modifica_campo(relacion, "can", v, nullptr);
            if (!med.empty()) {
                gesmed m(&l.doc, 0);
                if (m.importa_bc3(med, false) == 0) {
                    m.pon_relacion(relacion);
                    // When decdn is non-negative, valor[0] of each imported line is rounded to it
                    // before calculating. Trailing empty lines are then dropped, and a list left
                    // empty is not stored.
                    const int32_t d = l.doc.ajustes().decdn;
                    if (d >= 0)
                        for (gesmed::Clinmed& x : m.lineas)
                            x.valor[0] = redondea(x.valor[0], d);
                    (void)m.calcula();
                    while (!m.lineas.empty() && m.lineas.back().vacia())
                        m.lineas.pop_back();
                    if (!m.lineas.empty() && m.graba(relacion) != 0) {
                        // A failed store sets parada, which also ends the loops of every enclosing
                        // level.
                        l.parada = true;
                        return;
                    }
                }
            }
        }
        // A tree deeper than any budget is a damaged document: its deeper levels are left.
        if (n.first_child() && profundidad < 200)
            bc4_lee_raiz(l, n, hijo, profundidad + 1);
    }
}

void bc4_lee_documento(Clectura_bc4& l, Cnodo_xml raiz)
{
    // Elements are handled in document order, so the concepts used by raiz must come in a cons
    // before it. Only the first raiz is read, starting under concept 1.
    bool arbol = false;
    for (Cnodo_xml n = raiz.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element)
            continue;
        const std::string nombre = nombre_nodo(n);
        if (nombre == "cab")
            bc4_lee_cab(l, n);
        else if (nombre == "cons")
            bc4_lee_cons(l, n);
        else if (nombre == "raiz" && !arbol) {
            arbol = true;
            bc4_lee_raiz(l, n, 1, 0);
        }
    }
}

} // namespace

// A tip that reads as a non-zero number uses the numeric table, where an unlisted number gives 0
// and 0. Any other text is judged by its first one or two characters. Example: 21 gives type 5
// class 4, EA gives type 2 class 2, and 0 falls through to the characters and gives type 1.
void bc4_tipo_clase(const char* tip, int32_t& tipo, int32_t& clase)
{
    tipo = clase = 0;
    const std::string t = tip ? tip : "";
    const long n = std::atol(t.c_str());
    if (n != 0) {
        switch (n) {
        case 1:
            tipo = 7, clase = 1;
            break;
        case 2:
            tipo = 7, clase = 2;
            break;
        case 3:
            tipo = 7, clase = 3;
            break;
        case 5:
        case 6:
            tipo = 2;
            break;
        case 21:
            tipo = 5, clase = 4;
            break;
        case 22:
            tipo = 7, clase = 3;
            break;
        case 23:
            tipo = 7, clase = 5;
            break;
        case 24:
            tipo = 7, clase = 4;
            break;
        case 40:
            tipo = 1;
            break;
        case 41:
            tipo = 1, clase = 1;
            break;
        case 42:
            tipo = 3;
            break;
        default:
            break;
        }
        return;
    }
    if (t.empty())
        return;
    const char a = t[0], b = t.size() > 1 ? t[1] : 0;
    switch (a) {
    case '%':
        tipo = 7, clase = 4;
        break;
    case '1':
    case 'H':
        tipo = 7, clase = 1;
        break;
    case '2':
    case 'Q':
        tipo = 7, clase = 2;
        break;
    case '3':
    case 'M':
        tipo = 7, clase = 3;
        break;
    // The writer gives chapters "0" and "CN": they come back as chapters.
    case '0':
        tipo = 1;
        break;
    case 'C':
        if (b == 'N')
            tipo = 1, clase = 3;
        break;
    case 'E':
        tipo = 2;
        clase = b == 'A' ? 2 : (b == 'C' || b == 'F') ? 1 : 0;
        break;
    case 'O':
    case 'P':
        tipo = 2;
        break;
    default:
        break;
    }
}

// Only types 1, 2 and 7 have a text, and type 7 only for classes 1 to 4. Anything else gives empty
// text, which bc4_tipo_clase reads back as type 0 class 0. Example: type 2 class 0 gives EU, which
// reads back as type 2 class 0.
const char* bc4_texto_tipo(int32_t tipo, int32_t clase)
{
    switch (tipo) {
    case 1:
        return clase == 3 ? "CN" : "0";
    case 2:
        return clase == 1 ? "EC" : clase == 2 ? "EA" : "EU";
    case 7:
        switch (clase) {
        case 1:
            return "1";
        case 2:
            return "2";
        case 3:
            return "3";
        case 4:
            return "%";
        default:
            return "";
        }
    default:
        return "";
    }
}

int exporta_bc4(const std::vector<int32_t>* relaciones, Cxml& xml, Cpresupuesto& doc,
                const char* ruta)
{
    const auto inicio = std::chrono::steady_clock::now();
    Cexporta_bc4 e{xml, doc, {}, {}};
    // Without a list, the lines directly under concept 1 are exported in pos order; a failing
    // query returns its status.
    std::vector<int32_t> lineas;
    if (relaciones)
        lineas = *relaciones;
    else {
        Clis l(sizeof(int32_t));
        if (const int r = consulta_enteros("select ide from rcc where com=1 order by pos", doc, l))
            return r;
        for (int i = 0; i < l.numero(); ++i)
            lineas.push_back(*static_cast<const int32_t*>(l.elemento(i)));
    }
    // A new document each time.
    xml.vacia();
    if (!xml.crea("bc4"))
        return error_pon(LEN("Error al crear documento XML"));
    Cnodo_xml raiz, cons, arbol;
    (void)xml.raiz(raiz);
    bc4_escribe_cab(e, raiz);
    (void)xml.agrega_hijo(&cons, raiz, "cons", "");
    Ctabla* rcc = doc.tabla("rcc");
    // cons is filled before raiz, which is the order bc4_lee_documento needs when reading.
    for (int32_t r : lineas)
        if (rcc)
            (void)bc4_escribe_conceptos(e, cons, rcc->lee_campo_ide_dato(r, "des").entero());
    (void)xml.agrega_hijo(&arbol, raiz, "raiz", "");
    // camino is empty after the concept walk. Concept 1 is put on it so the root is never
    // descended into again.
    e.camino = {1};
    for (int32_t r : lineas)
        bc4_escribe_arbol(e, arbol, r);
    const std::string destino = ruta ? ruta : "";
    // An empty path builds the document without saving it, and a failed save returns -1. Otherwise
    // the elapsed-time notice is shown.
    if (!destino.empty() && !xml.graba(destino.c_str()))
        return -1;
    (void)persona().mensaje(Ctipo_mensaje::avisa, formatea("XML Generado %s", destino.c_str()),
                            tiempo_bc4(std::chrono::steady_clock::now() - inicio).c_str());
    return 0;
}

int bc4_importa_archivo(Cxml& xml, Cpresupuesto& doc, const char* ruta)
{
    Cnodo_xml raiz;
    // Once the document has been read, the result is the recalculation status.
    if (!xml.abre(ruta) || !xml.raiz(raiz))
        return 1;
    Clectura_bc4 l{doc};
    bc4_lee_documento(l, raiz);
    return doc.conceptos().recalcula_todo(1);
}

int importa_bc4(Cxml& xml, const char* ruta, std::string* proyecto)
{
    namespace fs = std::filesystem;
    // Example: obra.bc4 gives obra.qub in the same folder. The path is built in UTF-8 for
    // std::filesystem and converted back for the project calls.
    const fs::path destino = fs::path(a_utf8(ruta ? ruta : "")).replace_extension(".qub");
    const std::string destino_1252 = de_utf8(destino.string());
    std::error_code ec;
    if (fs::exists(destino, ec)) {
        const std::string texto = formatea(
            "%s\n%s", LEN("Existe el archivo. ¿Quiere sobreescribirlo?"), destino_1252.c_str());
        // A non-zero answer declines, returning 0 without importing and without setting proyecto.
        // Accepting removes the file together with its -wal and -shm companions.
        if (persona().mensaje(Ctipo_mensaje::pregunta, LEN("Existe archivo"), texto.c_str()) != 0)
            return 0;
        for (const char* extra : {"", "-wal", "-shm"})
            fs::remove(destino.string() + extra, ec);
    }
    // The project is created from the template, then closed and opened again before being read
    // into.
    Cpresupuesto doc;
    if (const int e = doc.crea_de_plantilla(destino_1252.c_str(), ""))
        return e;
    (void)doc.cierra();
    if (const int e = doc.abre(destino_1252.c_str(), 1, 0))
        return e;
    const int r = bc4_importa_archivo(xml, doc, ruta);
    // The import error is saved before closing so the close can't replace it, and a close failure
    // only counts when the import succeeded. proyecto receives the UTF-8 path only on success.
    const std::string error = r != 0 ? std::string(ultimo_error) : std::string();
    if (doc.cierra() != 0 && r == 0)
        return -1;
    if (r != 0)
        return error_pon(error.c_str());
    if (proyecto)
        *proyecto = destino.string();
    return 0;
}
