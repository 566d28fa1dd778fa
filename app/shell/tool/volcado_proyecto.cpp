/*
 * Writes a project as text that depends neither on ides nor on row order, so two projects holding
 * the same budget give the same text. vuelca_proyecto first has Cvolcado::claves map each concept,
 * label and term ide to a key. It then writes each table of TABLAS_VOLP as a "[name]" section,
 * whose sorted lines show references as those keys. While it writes rcc, tabla fills the
 * relaciones map; mediciones reads that map, so it has to run after the tables. The whole text is
 * converted to UTF-8 at the end.
 */
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Cconsulta.h"
#include "app/db/esquema.h"
#include "app/works/gesmed.h"
#include "framework/core/Cdato.h"
#include "framework/core/utf8.h"
#include "ordenes.h"

namespace
{

// Tables of the dump, in this order: concepts, labels, decomposition lines, texts, label
// links, thesaurus terms and their links.
constexpr const char* TABLAS_VOLP[] = {"con", "rot", "rcc", "tex", "rcr", "ter", "rct"};

// One line per row in the dump: no tabs, CR or LF inside a value.
std::string escapa_volp(const std::string& s)
{
    // The backslash is escaped first, so a text that already holds a backslash followed by "t"
    // stays apart from an escaped tab: "a\t" is written as "a\\t".
    std::string r;
    r.reserve(s.size());
    for (const char c : s) {
        switch (c) {
        case '\\':
            r += "\\\\";
            break;
        case '\t':
            r += "\\t";
            break;
        case '\r':
            r += "\\r";
            break;
        case '\n':
            r += "\\n";
            break;
        default:
            r += c;
        }
    }
    return r;
}

// Binary bytes give their length and FNV-1a hash; no bytes at all give "bin:0:811c9dc5", the
// hash's starting value.
std::string dato_volp(const Cdato& d, bool binario)
{
    switch (d.tipo()) {
    case DATO_VACIO:
        return {};
    case DATO_TEXTO: {
        const std::string t =
            d.texto() ? std::string(d.texto(), static_cast<size_t>(d.longitud())) : std::string();
        if (!binario)
            return escapa_volp(t);
        // Bytes: their length and an FNV-1a sum, enough to compare two projects.
        uint32_t h = 2166136261u;
        for (const unsigned char c : t)
            h = (h ^ c) * 16777619u;
        char buf[48];
        std::snprintf(buf, sizeof buf, "bin:%zu:%08x", t.size(), h);
        return buf;
    }
    default:
        return real_volcado(d.real());
    }
}

// Holds the key maps that claves fills and that tabla and mediciones read; relaciones is filled
// only when tabla runs for rcc.
struct Cvolcado {
    Cpresupuesto& doc;
    std::map<int32_t, std::string> conceptos;  // ide -> type, class and code
    std::map<int32_t, std::string> rotulos;    // ide -> label type and code
    std::map<int32_t, std::string> relaciones; // rcc ide -> parent, child and place
    std::map<int32_t, std::string> terminos;   // ter ide -> term

    // What a reference field holds, as a key of the row it names.
    std::string referencia(const std::string& tabla, int32_t ide) const
    {
        // Ide 0 is written as "0". A table without a map gives the bare ide, and an ide missing
        // from its map gives "?".
        if (ide == 0)
            return "0";
        const std::map<int32_t, std::string>* m = nullptr;
        if (tabla == "rot")
            m = &rotulos;
        else if (tabla == "rcc")
            m = &relaciones;
        else if (tabla == "con")
            m = &conceptos;
        else if (tabla == "ter")
            m = &terminos;
        else if (const Ctabla_esq* e = busca_tabla_esquema(tabla.c_str());
                 e && e->def.tabla_base && std::string(e->def.tabla_base) == "con")
            m = &conceptos; // extensions of concepts share the concept's ide
        if (!m)
            return std::to_string(ide);
        const auto it = m->find(ide);
        return it == m->end() ? "?" : it->second;
    }

    // Concept keys come from the computed field _tipcod; each label key is "type:code", such as
    // "1:m2".
    int claves()
    {
        Ccontab& con = doc.conceptos();
        Cconsulta q(doc);
        if (const int e = q.ejecuta("select ide from con"))
            return e;
        std::vector<int32_t> ides;
        for (; !q.fin();) {
            Cdato d;
            if (const int e = q.lee_columna(0, d))
                return e;
            ides.push_back(d.entero());
            if (const int e = q.siguiente())
                return e;
        }
        for (const int32_t ide : ides) {
            Cdato c;
            if (const int e = con.valor_campo("_tipcod", ide, c))
                return e;
            conceptos[ide] = dato_volp(c, false);
        }
        Cconsulta r(doc);
        if (const int e = r.ejecuta("select ide, tip, cod from rot"))
            return e;
        for (; !r.fin();) {
            Cdato d[3];
            for (int i = 0; i < 3; ++i)
                if (const int e = r.lee_columna(i, d[i]))
                    return e;
            rotulos[d[0].entero()] = dato_volp(d[1], false) + ":" + dato_volp(d[2], false);
            if (const int e = r.siguiente())
                return e;
        }
        Cconsulta t(doc);
        // Term errors are not returned: the term map just keeps what was read before the error.
        if (t.ejecuta("select ide, cod from ter") == 0)
            for (; !t.fin();) {
                Cdato d[2];
                if (t.lee_columna(0, d[0]) != 0 || t.lee_columna(1, d[1]) != 0)
                    break;
                terminos[d[0].entero()] = dato_volp(d[1], false);
                if (t.siguiente() != 0)
                    break;
            }
        return 0;
    }

    // The rows of a table, each a line of its stored fields (references as keys, the order
    // field as the place within its group), sorted.
    int tabla(const char* nombre, std::vector<std::string>& lineas)
    {
        const Cdiccionario_campos* dic = doc.diccionario(nombre);
        const Ctabla_esq* esq = busca_tabla_esquema(nombre);
        // A table with no dictionary or no schema gives an empty section; the caller still writes
        // its header.
        if (!dic || !esq)
            return 0;
        const char* orden = esq->def.campo_orden;
        const char* grupo = esq->def.campo_grupo;
        // The keys first (codes, or the two ends of a relation), then the place, then the
        // rest in the dictionary's order, so that sorted lines group by their owner.
        std::vector<const Ccampo_def*> campos;
        // The key fields come first, then the order field, then every other stored field except
        // ide; the std::find check keeps a field from being listed twice.
        for (const char* k : {esq->def.clave1, esq->def.clave2, orden})
            if (k)
                if (const Ccampo_def* c = dic->busca(k); c && !c->calculado())
                    campos.push_back(c);
        for (const Ccampo_def& c : dic->campos)
            if (!c.calculado() && c.nombre != "ide" &&
                std::find(campos.begin(), campos.end(), &c) == campos.end())
                campos.push_back(&c);
        std::string sql = "select ide";
        for (const Ccampo_def* c : campos)
            sql += ", " + c->nombre;
        sql += std::string(" from ") + nombre;
        // Ordering by group, position and ide puts each group's rows next to each other in stored
        // order, which the place count below relies on.
        if (orden && grupo)
            sql += std::string(" order by ") + grupo + ", " + orden + ", ide";
        Cconsulta q(doc);
        if (const int e = q.ejecuta(sql.c_str()))
            return e;
        std::string grupo_previo;
        int32_t plaza = 0;
        for (; !q.fin();) {
            Cdato ide;
            if (const int e = q.lee_columna(0, ide))
                return e;
            std::string linea;
            std::string clave_grupo;
            for (size_t i = 0; i < campos.size(); ++i) {
                const Ccampo_def& c = *campos[i];
                Cdato d;
                if (const int e = q.lee_columna(static_cast<int>(i) + 1, d))
                    return e;
                std::string v;
                if (orden && c.nombre == orden)
                    v = "#"; // filled in below
                else if (!c.tabla_ref.empty() && d.tipo() != DATO_VACIO)
                    v = referencia(c.tabla_ref, d.entero());
                else if (std::string(nombre) == "rct" && c.nombre == "ter")
                    v = referencia("ter", d.entero()); // a term by its text, not its ide
                else if (std::string(nombre) == "rcc" && c.nombre == "med")
                    v = d.tipo() == DATO_TEXTO && d.longitud() > 0 ? "*" : ""; // lines apart
                else
                    v = dato_volp(d, c.clase == CAMPO_BINARIO);
                if (grupo && c.nombre == grupo)
                    clave_grupo = v;
                if (!linea.empty())
                    linea += '\t';
                linea += c.nombre + "=" + v;
            }
            if (orden) {
                // The place counts up within a group and goes back to 1 when the group key
                // changes: positions 512 and 1024, or 1536 and 3072, both become places 1 and 2.
                plaza = clave_grupo == grupo_previo ? plaza + 1 : 1;
                grupo_previo = clave_grupo;
                const std::string marca = std::string(orden) + "=#";
                if (const size_t p = linea.find(marca); p != std::string::npos)
                    linea.replace(p, marca.size(),
                                  std::string(orden) + "=" + std::to_string(plaza));
            }
            // The key of a relation is built from its com, des and pos fields, joined by spaces,
            // as in "com=C1 des=... pos=2"; pos already holds the place, so the key has no ide in
            // it.
            if (std::string(nombre) == "rcc") {
                // The key of a line: its parent, its child and its place.
                std::string clave;
                for (const char* k : {"com=", "des=", "pos="}) {
                    const size_t p = linea.find(k);
                    const size_t f = p == std::string::npos ? p : linea.find('\t', p);
                    if (p != std::string::npos)
                        clave += (clave.empty() ? "" : " ") +
                                 linea.substr(p, f == std::string::npos ? f : f - p);
                }
                relaciones[ide.entero()] = clave;
            }
            lineas.push_back(std::move(linea));
            if (const int e = q.siguiente())
                return e;
        }
        // Sorting makes the text independent of row order; since the key fields come first, each
        // owner's rows sort together.
        std::sort(lineas.begin(), lineas.end());
        return 0;
    }

    // The measurement lines of every decomposition line of the budget.
    int mediciones(std::vector<std::string>& lineas)
    {
        // Runs on every relation collected by tabla("rcc"); the final sort makes the map's ide
        // order irrelevant.
        for (const auto& [ide, clave] : relaciones) {
            gesmed m(&doc, 0);
            if (const int e = m.lee(ide, 1))
                return e;
            for (size_t i = 0; i < m.lineas.size(); ++i) {
                const gesmed::Clinmed& l = m.lineas[i];
                std::string texto = l.texto;
                // A reference line names another relation by its ide; giving that relation's key
                // keeps the dump free of ides.
                if (l.tipo == 'R' || l.tipo == 'r') {
                    // A reference names its relation by ide: give its key instead.
                    std::string patron;
                    const int32_t otra = lee_referencia(l.texto, &patron);
                    texto = "[" + referencia("rcc", otra) + "] " + patron;
                }
                char n[32];
                // Five zero-padded digits keep numeric order under a text sort up to 99999 lines.
                std::snprintf(n, sizeof n, "%05zu", i + 1);
                std::string linea = clave + "\t" + n + "\t" +
                                    (l.tipo ? std::string(1, l.tipo) : std::string("-")) + "\t" +
                                    escapa_volp(texto);
                for (const double v : l.valor)
                    linea += "\t" + real_volcado(v);
                lineas.push_back(std::move(linea));
            }
        }
        std::sort(lineas.begin(), lineas.end());
        return 0;
    }
};

} // namespace

int vuelca_proyecto(Cpresupuesto& doc, std::string& texto)
{
    // claves must run before tabla, because referencia reads the maps it fills.
    Cvolcado v{doc, {}, {}, {}, {}};
    if (const int e = v.claves())
        return e;
    std::string r;
    for (const char* t : TABLAS_VOLP) {
        std::vector<std::string> lineas;
        if (const int e = v.tabla(t, lineas))
            return e;
        // Each table's header is written even when the table gives no rows.
        r += std::string("[") + t + "]\n";
        for (const std::string& l : lineas)
            r += l + '\n';
    }
    std::vector<std::string> lineas;
    if (const int e = v.mediciones(lineas))
        return e;
    r += "[mediciones]\n";
    for (const std::string& l : lineas)
        r += l + '\n';
    // Sorting and keys work on the stored single-byte text; only the finished text is converted.
    texto = a_utf8(r);
    return 0;
}
