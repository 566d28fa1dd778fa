/*
 * Finds, creates and lists labels (rows of rot, keyed by type and code, with a summary text) and
 * the links built on them. A label is looked up by summary or by code, and a new one gets the code
 * after that of the last label created of its type. Ctabrot gathers every field in the schema that
 * refers to rot or rcr into a sorted list of classifications, which the search, naming and
 * consistency functions below walk. Other functions read and rewrite, from a semicolon-separated
 * text, a concept's labels through rcr and its parents or children through rcc.
 */
#include "app/budget/rotulos.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Cbasedatos.h"
#include "app/db/Ctabent.h"
#include "app/db/consultas.h"
#include "app/db/esquema.h"
#include "framework/core/Cdato.h"
#include "framework/core/busca.h"
#include "framework/core/campos.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "platform/ado/Valor.h"
#include "app/budget/intern/comun.h"

using namespace presupuesto_intern;

namespace
{

// Summaries of new labels are cut to this many bytes.
constexpr size_t LARGO_RESUMEN_ROTULO = 255;

// Trimmed, with runs of blanks collapsed, cut to the working copy.
std::string resumen_limpio(const char* t)
{
    std::string r;
    // Tabs count as blanks, so "a \t b" becomes "a b".
    for (const char c : recortado(t ? t : "")) {
        if ((c == ' ' || c == '\t') && !r.empty() && r.back() == ' ')
            continue;
        r += (c == '\t') ? ' ' : c;
    }
    if (r.size() > LARGO_RESUMEN_ROTULO)
        r.resize(LARGO_RESUMEN_ROTULO);
    return r;
}

// Drops every byte at or below the space code, control characters included; bytes above 127 stay,
// as the unsigned comparison counts them as greater.
std::string sin_blancos(const char* t)
{
    std::string r;
    for (const char* p = t ? t : ""; *p; ++p)
        if (static_cast<unsigned char>(*p) > ' ')
            r += *p;
    return r;
}


// The lowest ide wins when several labels of the type share a summary.
int32_t busca_por_resumen(Ctabla& rot, const char* resumen, int32_t tipo)
{
    const ado::Valor p[] = {ado::Valor(tipo), ado::Valor::texto(resumen)};
    Csilencio silencio;
    return entero_sql(rot.base(), "select ide from rot where tip=? and res=? order by ide", p);
}

// Finds or creates the label by type and code, then sets its summary when one is given, so an
// existing label found here has its summary overwritten; 0 when either step fails.
int32_t crea_con_codigo(Ctabla& rot, int32_t tipo, const std::string& codigo,
                        const std::string& resumen)
{
    const int32_t ide = rot.busca_clave2(tipo, codigo.c_str(), BUSCA_CREA);
    if (ide <= 0)
        return 0;
    if (!resumen.empty() && rot.pon_resumen(ide, resumen.c_str()) != 0)
        return 0;
    return ide;
}

// A missing summary joins as empty: ides for "A", none and "B" give "A; ; B".
std::string une_resumenes(Ctabla& tabla, const Clis& ides)
{
    std::string r;
    for (int i = 0; i < ides.numero(); ++i) {
        const char* t = tabla.lee_resumen(*ides.elemento<int32_t>(i));
        if (!r.empty())
            r += "; ";
        r += t ? t : "";
    }
    return r;
}

} // namespace

bool Cclasificacion::por_relacion() const
{
    // A classification through rcr, the concept-label relation, instead of a direct field.
    return campo && campo->tabla_ref && compara_texto(campo->tabla_ref, "rcr", 1) == 0;
}

int32_t orden_clasificacion(const Ctabla& tabla)
{
    // Concept tables sort by their concept type times 1000, so type 3 gives 3000; other tables
    // take 1000000 plus their document type.
    if (const auto* e = dynamic_cast<const Ctabent*>(&tabla); e && e->tipo_concepto() > 0)
        return 1000 * e->tipo_concepto();
    return 1000000 + tabla.tipo_documento;
}

bool compara_clasificaciones(const Cclasificacion& a, const Cclasificacion& b)
{
    // Ties on order break by label type.
    if (a.orden != b.orden)
        return a.orden < b.orden;
    return a.tipo() < b.tipo();
}

int Ctabrot::inicia()
{
    // The list is built from the tables present at this call.
    clasificaciones();
    return 0;
}

void Ctabrot::clasificaciones()
{
    m_clasificaciones.clear();
    for (Ctabla* t : base().tablas()) {
        for (Ccampo& c : t->diccionario()) {
            // Only named fields with a nonzero parameter that refer to a table qualify, and of
            // those only references to rot or rcr.
            if (!c.nombre || c.parametro == 0 || !c.tabla_ref)
                continue;
            if (compara_texto(c.tabla_ref, "rot", 1) != 0 &&
                compara_texto(c.tabla_ref, "rcr", 1) != 0)
                continue;
            // A field with no owning table is bound to the one it was found in, a change made in
            // the dictionary itself.
            if (!c.tabla)
                c.tabla = t;
            m_clasificaciones.push_back({&c, t, orden_clasificacion(*t)});
        }
    }
    // The stable sort keeps schema order among classifications equal in order and type.
    std::stable_sort(m_clasificaciones.begin(), m_clasificaciones.end(), compara_clasificaciones);
}

Ctabrot* tabla_rotulos(Cbasedatos& doc)
{
    // Null when rot is missing or is not a Ctabrot.
    return dynamic_cast<Ctabrot*>(doc.busca_tabla("rot"));
}

int32_t busca_rotulo(Ctabla& rot, const char* resumen, int32_t tipo, int modo)
{
    if (!resumen || !*resumen)
        return 0;
    const int32_t ide = busca_por_resumen(rot, resumen, tipo);
    if (ide > 0) {
        // A negative mode deletes a found label with ELIMINA_SIN_REFERENCIAS and returns that
        // status; CREA_SIEMPRE returns a found label negated, so the caller can tell it was not
        // new; only a positive mode creates a missing one.
        if (modo < 0)
            return rot.elimina(ide, ELIMINA_SIN_REFERENCIAS);
        return modo == CREA_SIEMPRE ? -ide : ide;
    }
    return modo > 0 ? nuevo_rotulo(rot, tipo, resumen) : 0;
}

int32_t busca_rotulo_codigo(Ctabla& rot, const char* codigo, int32_t tipo, const char* resumen,
                            int modo)
{
    // Codes lose every blank; summaries are only trimmed.
    const std::string cod = sin_blancos(codigo);
    const std::string res = recortado(resumen ? resumen : "");
    if (cod.empty())
        return busca_rotulo(rot, res.c_str(), tipo, modo);
    if (!res.empty()) {
        int32_t ide = 0;
        // With wildcards on and a wildcard in the code, the summary decides the lookup instead of
        // the code.
        if (comodines_activos == 1 && tiene_comodin(cod))
            ide = busca_por_resumen(rot, res.c_str(), tipo);
        else
            ide = rot.busca_clave2(tipo, cod.c_str(), BUSCA);
        // A negative lookup status comes back as 0.
        if (ide < 0)
            return 0;
        if (ide > 0)
            return modo == CREA_SIEMPRE ? -ide : ide;
        // Code and summary given but no match: the label is created with both, whatever the mode.
        return crea_con_codigo(rot, tipo, cod, res);
    }
    // Code alone with CREA_SIEMPRE: an existing label comes back negated, a missing one is
    // created.
    if (modo == CREA_SIEMPRE) {
        const int32_t ide = rot.busca_clave2(tipo, cod.c_str(), BUSCA);
        if (ide > 0)
            return -ide;
        if (ide < 0)
            return 0;
        return rot.busca_clave2(tipo, cod.c_str(), BUSCA_CREA);
    }
    // Other modes go to busca_clave2 as they are.
    return rot.busca_clave2(tipo, cod.c_str(), modo);
}

int32_t nuevo_rotulo(Ctabla& rot, int32_t tipo, const char* resumen)
{
    // Type 0 never gets a label.
    if (tipo == 0)
        return 0;
    const std::string res = resumen_limpio(resumen);
    std::string codigo;
    {
        const ado::Valor p[] = {ado::Valor(tipo)};
        Clistex l;
        Csilencio silencio;
        // Counting starts from the code of the last label created of the type (highest ide), not
        // from the highest code.
        if (consulta_textos("select cod from rot where tip=? order by ide desc", rot.base(), l,
                            p) == 0 &&
            l.numero() > 0 && l.texto(0))
            codigo = l.texto(0);
    }
    // With no label of the type, counting starts from "000".
    if (codigo.empty())
        codigo = "000";
    // Steps the code until a free one turns up, giving up with 0 after 100000 tries or on a lookup
    // error.
    for (int vuelta = 0; vuelta < 100000; ++vuelta) {
        codigo = incrementa_numero(codigo.c_str(), false);
        const int32_t hay = rot.busca_clave2(tipo, codigo.c_str(), BUSCA);
        if (hay < 0)
            return 0;
        if (hay == 0)
            return crea_con_codigo(rot, tipo, codigo, res);
    }
    return 0;
}

int32_t rotulo_banco(Ctabla& rot, const char* codigo, const char* resumen)
{
    const std::string cod = sin_blancos(codigo);
    if (cod.empty())
        return 0;
    // Label type 40, looked up by the code stripped of blanks; an existing label keeps its
    // summary, a lookup error gives 0, and a missing one is created with the trimmed summary.
    const int32_t ide = rot.busca_clave2(40, cod.c_str(), BUSCA);
    if (ide != 0)
        return ide < 0 ? 0 : ide;
    return crea_con_codigo(rot, 40, cod, recortado(resumen ? resumen : ""));
}

std::string rotulos_concepto(Cbasedatos& doc, int32_t tipo, int32_t concepto)
{
    Ctabla* rot = doc.busca_tabla("rot");
    if (!rot)
        return {};
    Clis ides(4);
    const ado::Valor p[] = {ado::Valor(tipo), ado::Valor(concepto)};
    // Labels of the type linked to the concept, in link order; a failed query gives an empty text.
    if (consulta_enteros("select rot from rcr where tip=? and con=? order by ide", doc, ides, p))
        return {};
    return une_resumenes(*rot, ides);
}

int pon_rotulos_concepto(Cbasedatos& doc, int32_t tipo, int32_t concepto, const char* lista)
{
    Ctabla* rot = doc.busca_tabla("rot");
    Ctabla* rcr = doc.busca_tabla("rcr");
    if (!rot || !rcr)
        return error_mensaje("%s (rcr)", LEN("No encontrada tabla"));
    {
        const ado::Valor p[] = {ado::Valor(tipo), ado::Valor(concepto)};
        // Every link of the type and concept goes before the list is parsed, so a failure halfway
        // leaves only the links made up to it.
        if (const int e = ejecuta_sql("delete from rcr where tip=? and con=?", doc, p))
            return e;
    }
    // Items are split on ';', trimmed, and empty ones skipped: "A; ;B" links labels A and B.
    const std::string s = lista ? lista : "";
    size_t a = 0;
    for (;;) {
        const size_t b = s.find(';', a);
        const std::string item = recortado(s.substr(a, b == std::string::npos ? b : b - a).c_str());
        if (!item.empty()) {
            // Each item is a label summary, found or created.
            const int32_t r = busca_rotulo(*rot, item.c_str(), tipo, BUSCA_CREA);
            if (r <= 0)
                return -1;
            // The link is found or created, then stamped with the type.
            const int32_t rel = rcr->busca_relacion(concepto, r, BUSCA_CREA);
            if (rel <= 0)
                return -1;
            Cdato t = Cdato::Cdato_entero(tipo);
            if (const int e = rcr->modifica_campo(rel, "tip", t, nullptr))
                return e;
        }
        if (b == std::string::npos)
            return 0;
        a = b + 1;
    }
}

std::string conceptos_relacionados(Cbasedatos& doc, int32_t tipo, int32_t concepto, bool padres)
{
    Ctabla* con = doc.busca_tabla("con");
    if (!con)
        return {};
    Clis ides(4);
    const ado::Valor p[] = {ado::Valor(concepto), ado::Valor(tipo)};
    // Parents (lines naming the concept as child) or children, only those of the type, ordered by
    // code.
    const char* sql =
        padres ? "select ide from con where ide in (select com from rcc where des=?) and tip=? "
                 "order by cod"
               : "select ide from con where ide in (select des from rcc where com=?) and tip=? "
                 "order by cod";
    if (consulta_enteros(sql, doc, ides, p))
        return {};
    return une_resumenes(*con, ides);
}

int pon_conceptos_relacionados(Cbasedatos& doc, int32_t tipo, int32_t concepto, const char* lista,
                               bool padres,
                               const std::function<int32_t(int32_t, const char*)>& resuelve)
{
    Ctabla* rcc = doc.busca_tabla("rcc");
    if (!rcc)
        return error_mensaje("%s (rcc)", LEN("No encontrada tabla"));
    // The whole list is resolved before anything is deleted, so a list that resolves to nothing
    // still removes every old link.
    std::vector<int32_t> nuevos;
    const std::string texto = lista ? lista : "";
    size_t inicio = 0;
    // The bound includes the end, so the item after a trailing ';' is visited; being empty, it is
    // skipped, as is an empty list.
    while (inicio <= texto.size()) {
        size_t fin = texto.find(';', inicio);
        if (fin == std::string::npos)
            fin = texto.size();
        std::string item = texto.substr(inicio, fin - inicio);
        const size_t a = item.find_first_not_of(" \t");
        item = a == std::string::npos ? "" : item.substr(a, item.find_last_not_of(" \t") - a + 1);
        // Items the resolver cannot match, or all items when no resolver is given, are dropped
        // without a message.
        if (!item.empty())
            if (const int32_t c = resuelve ? resuelve(tipo, item.c_str()) : 0; c > 0)
                nuevos.push_back(c);
        inicio = fin + 1;
    }
    Clis viejas(4);
    const ado::Valor p[] = {ado::Valor(concepto), ado::Valor(tipo)};
    const char* sql = padres ? "select ide from rcc where des=? and com in (select ide from con "
                               "where tip=?)"
                             : "select ide from rcc where com=? and des in (select ide from con "
                               "where tip=?)";
    // Only links to concepts of the type are replaced; links to other types stay.
    if (const int e = consulta_enteros(sql, doc, viejas, p))
        return e;
    // Through the table: the phase rows of each line go with it and the parent is queued.
    for (int i = 0; i < viejas.numero(); ++i)
        if (const int e = rcc->elimina(*viejas.elemento<int32_t>(i), ELIMINA_FILA))
            return e;
    // Cleared so that a failed creation can tell a recorded error from a bare 0.
    ultimo_error[0] = 0;
    for (int32_t c : nuevos) {
        const int32_t linea =
            padres ? rcc->crea_relacion(c, concepto) : rcc->crea_relacion(concepto, c);
        if (linea <= 0)
            return *ultimo_error ? -1 : error_mensaje("%s", LEN("Al crear relación"));
    }
    return 0;
}

int comprueba_tipos_rotulo(Ctabrot& rot)
{
    Cbasedatos& doc = rot.base();
    (void)aviso_titulo("%s", LEN("Comprobando tipos de rótulo"));
    // For each classification by direct field, labels referenced through that field with another
    // type are counted, reported and retyped to the classification's type.
    for (const Cclasificacion& c : rot.lista_clasificaciones()) {
        // rcr classifications, computed fields and fields without a table are left out.
        if (c.por_relacion() || c.campo->calculado() || !c.tabla)
            continue;
        const char* t = c.tabla->nombre_tabla();
        const char* f = c.campo->nombre;
        const int32_t n =
            consulta_valorf(doc, "select count(*) from rot where ide in (select %s from %s) and tip<>%d",
                            f, t, c.tipo())
                .entero();
        if (n <= 0)
            continue;
        imprime_salida("%s (%s.%s %d).\r\n",
                       LEN("Encontrados rótulos de tipo incorrecto. Corregidos"), t, f, n);
        (void)ejecuta_sqlf(doc, "update rot set tip=%d where ide in (select %s from %s) and tip<>%d",
                           c.tipo(), f, t, c.tipo());
    }
    (void)aviso_titulo("%s", LEN("Comprobando relaciones concepto-rótulo"));
    // Then each rcr link takes its label's type where the two differ.
    const int32_t n =
        consulta_valorf(doc, "select count(*) from rcr,rot where rot.ide=rcr.rot and rot.tip<>rcr.tip")
            .entero();
    if (n > 0) {
        imprime_salida(
            "%s (%d).\r\n",
            LEN("Encontrados relaciones conceptos-rótulo con tipo incorrecto. Corregidos"), n);
        (void)ejecuta_sqlf(doc, "update rcr set tip=(select rot.tip from rot where rot.ide=rcr.rot)"
                                " where exists (select 1 from rot where rot.ide=rcr.rot and "
                                "rot.tip<>rcr.tip)");
    }
    // The updates' statuses are ignored, and the result is 0.
    return 0;
}

const Cclasificacion* busca_clasificacion(Ctabrot& rot, int32_t tipo)
{
    // First classification of the type in sorted order, or null.
    for (const Cclasificacion& c : rot.lista_clasificaciones())
        if (c.tipo() == tipo)
            return &c;
    return nullptr;
}

// The field's label and the table's label, both translated, as "field (table)"; with the number,
// the type, PUNTO and that text.
std::string texto_clasificacion(const Cclasificacion& c, bool con_numero)
{
    if (!c.campo)
        return {};
    char buf[512];
    const char* etiqueta = c.campo->etiqueta ? c.campo->etiqueta : "";
    const char* tabla = c.tabla && c.tabla->etiqueta() ? c.tabla->etiqueta() : "";
    std::snprintf(buf, sizeof buf, "%s (%s)", traduce(etiqueta), traduce(tabla));
    if (!con_numero)
        return buf;
    char num[600];
    char tipo[16];
    std::snprintf(tipo, sizeof tipo, "%d", c.tipo());
    std::snprintf(num, sizeof num, "%s %c %s", tipo, PUNTO, buf);
    return num;
}

std::string texto_clasificacion_tipo(Ctabrot& rot, int32_t tipo, bool con_numero)
{
    const Cclasificacion* c = busca_clasificacion(rot, tipo);
    return c ? texto_clasificacion(*c, con_numero) : std::string();
}

int consulta_clasificacion(const Cclasificacion& c, Ctabrot&, int32_t rotulo,
                           std::string& consulta, std::string& calificador)
{
    // 1 when no query can be built.
    if (!c.campo || !c.tabla)
        return 1;
    Ctabla& t = *c.tabla;
    const char* f = c.campo->nombre;
    char buf[512];
    std::string interior;
    if (c.por_relacion()) {
        if (rotulo != 0)
            std::snprintf(buf, sizeof buf, "select con from rcr where rot=%d", rotulo);
        else // concepts of the owning table without a label of that type
            std::snprintf(buf, sizeof buf,
                          "select ide from %s where ide not in (select con from rcr where tip=%d)",
                          t.nombre_tabla(), c.tipo());
        interior = buf;
    } else if (t.tipo() == TABLA_RELACION) {
        const char* otro = nullptr;
        if (t.clave1() && compara_texto(f, t.clave1(), 1) == 0)
            otro = t.clave2();
        else if (t.clave2() && compara_texto(f, t.clave2(), 1) == 0)
            otro = t.clave1();
        if (!otro)
            return 1;
        std::snprintf(buf, sizeof buf, "select %s from %s where %s=%d", otro, t.nombre_tabla(), f,
                      rotulo);
        interior = buf;
    } else if (t.tipo() == TABLA_LINEAS) {
        std::snprintf(buf, sizeof buf, "select %s from %s where %s=%d",
                      t.clave1() ? t.clave1() : "ide", t.nombre_tabla(), f, rotulo);
        interior = buf;
    } else {
        std::snprintf(buf, sizeof buf, "select ide from %s where %s=%d", t.nombre_tabla(), f,
                      rotulo);
        interior = buf;
    }
    calificador.clear();
    if (const auto* e = dynamic_cast<const Ctabent*>(&t); e && e->tipo_concepto() > 0) {
        // The type's code followed by "2"; the number when the project has no registry.
        const char* cod = nullptr;
        if (auto* pre = dynamic_cast<Cpresupuesto*>(&t.base()))
            cod = pre->tipos().codigo(e->tipo_concepto(), 0, false);
        if (cod)
            calificador = std::string(cod) + "2";
        else {
            std::snprintf(buf, sizeof buf, "%d2", e->tipo_concepto());
            calificador = buf;
        }
    }
    // Every form ends as concept ides ordered by code, so the inner select has to yield concept
    // ides.
    consulta = "select ide from con where ide in (" + interior + ") order by cod";
    return 0;
}

const char* codigo_resumen(Ctabla& rot, int32_t ide)
{
    // The code followed by PUNTO and the summary, or the code alone when the summary is empty;
    // both are returned through texto_temporal.
    const std::string cod = rot.texto_clave1(ide);
    const char* r = rot.lee_resumen(ide);
    const std::string res = r ? r : "";
    char buf[600];
    if (res.empty())
        return texto_temporal(cod.c_str());
    std::snprintf(buf, sizeof buf, "%s %c %s", cod.c_str(), PUNTO, res.c_str());
    return texto_temporal(buf);
}
