#include "app/db/Cruta.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <strings.h>

#include "app/db/Cbasedatos.h"
#include "app/db/Ctabla.h"
#include "app/db/consultas.h"
#include "app/db/dialsql.h"
#include "app/db/esquema.h"
#include "framework/core/Cdato.h"
#include "framework/core/campos.h"
#include "framework/core/entorno.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"

namespace
{

// Separates code from summary in the texts shown for references: texto_valor joins them with one
// PUNTO_MEDIO (two for line documents), and elige and filtro split typed text at its first
// occurrence.
constexpr char PUNTO_MEDIO = '\xB7';

int version5()
{
    // atoi gives 0 for a missing or non-numeric setting; texto_valor hides the code only when this
    // is exactly 1 and the route lacks option 'c'.
    return std::atoi(lee_ajuste("estado", "version5"));
}

const char* etiqueta_campo(const Ccampo& c)
{
    // Falls back from the label to the name, then to an empty text, and passes the result through
    // traduce.
    return traduce(c.etiqueta ? c.etiqueta : (c.nombre ? c.nombre : ""));
}

/// Reads an option letter of the option text: absent `ausente`, bare `solo`, else its number
/// within the limits.
int32_t opcion(const std::string& o, char letra, int32_t ausente, int32_t solo, int32_t minimo,
               int32_t maximo)
{
    // The first occurrence of the letter counts. With analiza's 'a' limits (-1, -1, -1, 2): "a1"
    // gives 1, "a7" is clamped to 2, "a" alone or "ax" gives -1, and no 'a' at all also gives -1.
    const size_t p = o.find(letra);
    if (p == std::string::npos)
        return ausente;
    const char* n = o.c_str() + p + 1;
    // A minus sign counts only when a digit follows it, so "a-" is read as the bare letter.
    if (!(std::isdigit(static_cast<unsigned char>(*n)) || (*n == '-' && std::isdigit(n[1]))))
        return solo;
    int32_t v = std::atoi(n);
    return v < minimo ? minimo : (v > maximo ? maximo : v);
}

/// The concept table and the base table of a table.
Ctabla* base_de(Ctabla& t)
{
    const char* b = t.definicion().tabla_base;
    // Null when the definition names no base table or the base database has no table by that name.
    return b && *b ? t.base().busca_tabla(b) : nullptr;
}

Ctabla* referenciada(Cbasedatos& bd, const Ccampo& c)
{
    // Only reference fields lead on to another table; null ends the walk, so a later name in the
    // route fails.
    return c.es_referencia() ? bd.busca_tabla(c.tabla_ref) : nullptr;
}

Ccampo* busca_en(Ctabla& t, const std::string& nombre)
{
    Ccampo* c = t.busca_campo(nombre.c_str());
    // Stamps the owning table on the field when it has none, because texto, valor, graba and
    // filtro reach each step's table through pasos[i]->tabla.
    if (c && !c->tabla)
        c->tabla = &t;
    return c;
}

/// The SQL name guard of the search panels.
std::string nombre_sql(const char* n)
{
    const std::string s = n ? n : "";
    // Only these three names get brackets; every other name, and an empty text for null, is
    // returned unchanged.
    if (s == "mod" || s == "imp" || s == "sum")
        return "[" + s + "]";
    return s;
}

/// A domain's items ("|Partida;uno|Auxiliar;una"): the shown text of each, item 0 first.
std::vector<std::string> items_dominio(const Ccampo& c)
{
    // For "|Partida;uno|Auxiliar;una" the items are "", "Partida" and "Auxiliar": the empty text
    // before the first '|' is item 0, and everything from ';' on in an item is dropped, so an
    // option's stored number indexes this vector directly.
    std::vector<std::string> r;
    const char* d = c.dominio ? traduce(c.dominio) : "";
    std::string s = d ? d : "";
    size_t i = 0;
    while (true) {
        const size_t j = s.find('|', i);
        std::string item = s.substr(i, j == std::string::npos ? std::string::npos : j - i);
        if (const size_t k = item.find(';'); k != std::string::npos)
            item.resize(k);
        r.push_back(item);
        if (j == std::string::npos)
            break;
        i = j + 1;
    }
    return r;
}

bool referencia_calculada(const Ccampo& c)
{
    // A calculated field whose low 16 attribute bits equal 2; es_referencia and elige treat such a
    // field as not pickable by code.
    return c.calculado() && (c.atributos & 0xFFFF) == 2;
}

bool hay_comodin(const std::string& s)
{
    // With comodines_activos off no text counts as a pattern, and filtro adds its own '*' around
    // the typed text.
    return comodines_activos && s.find_first_of("#?*[]%_") != std::string::npos;
}

std::string texto_de(const Cdato& d)
{
    const char* t = d.texto_formato(true, true, false);
    // A null formatted text becomes an empty string.
    return t ? t : "";
}

} // namespace

// ---------------------------------------------------------------------------------------
// Parsing.

int Cruta::analiza_fijo(Ctabla& inicio, const std::string& codigo, const char* texto)
{
    // The code is looked up through the start table's clave2 field: in a typed code table by the
    // field's parametro and the code, otherwise by the code alone.
    Ccampo* c2 = inicio.clave2() ? busca_en(inicio, inicio.clave2()) : nullptr;
    Ctabla* t = c2 ? referenciada(inicio.base(), *c2) : nullptr;
    int32_t ide = 0;
    if (t) {
        if (t->tipo() == TABLA_TIPO_CODIGO)
            ide = t->busca_clave2(c2->parametro, codigo.c_str(), BUSCA);
        else
            ide = t->busca_codigo(codigo.c_str(), BUSCA);
    }
    // No clave2 field, no referenced table or an id of 0 or less all record "Campo no encontrado"
    // with the code and return 1, leaving fijo unchanged.
    if (ide <= 0) {
        error_mensaje("%s (%s)", LEN("Campo no encontrado"), codigo.c_str());
        (void)texto;
        return 1;
    }
    // From here on the route starts at the record with this id, and texto() writes it back in the
    // "!id" form rather than as the code.
    fijo = ide;
    return 0;
}

int Cruta::analiza(Cbasedatos& bd, const char* texto, int32_t id)
{
    *this = Cruta{};
    control = id;
    // An empty text returns 1 without recording a message.
    if (!texto || !*texto)
        return 1;
    std::string s = texto;
    std::string opciones;
    // Everything after the first '#' is options, even if it contains points.
    if (const size_t p = s.find('#'); p != std::string::npos) {
        opciones = s.substr(p + 1);
        s.resize(p);
    }
    muestra_codigo = opcion(opciones, 'c', 0, 1, 0, 1);
    // Absent or bare 'a' gives -1, which celda reads as keeping the cell's own alignment.
    alineacion = opcion(opciones, 'a', -1, -1, -1, 2);
    const size_t punto = s.find('.');
    std::string parte = s.substr(0, punto);
    std::string resto = punto == std::string::npos ? std::string() : s.substr(punto + 1);
    // Text of the table part from the first '\xA1' byte on is dropped before the fixed-id markers
    // are looked for.
    if (const size_t p = parte.find('\xA1'); p != std::string::npos)
        parte.resize(p);
    std::string codigo;
    bool por_codigo = false;
    // '!' wins over '|': "art!12" fixes id 12 directly, while "art|A1" has analiza_fijo find the
    // id for code A1; a non-numeric id gives 0, which leaves no fixed id.
    if (const size_t p = parte.find('!'); p != std::string::npos) {
        fijo = std::atoi(parte.c_str() + p + 1);
        parte.resize(p);
    } else if (const size_t q = parte.find('|'); q != std::string::npos) {
        codigo = parte.substr(q + 1);
        por_codigo = true;
        parte.resize(q);
    }
    Ctabla* actual = bd.busca_tabla(parte.c_str());
    inicio = actual;
    // An unknown table returns 1 without recording a message.
    if (!actual) {
        *this = Cruta{};
        control = id;
        return 1;
    }
    if (por_codigo && analiza_fijo(*actual, codigo, texto) != 0) {
        *this = Cruta{};
        control = id;
        return 1;
    }
    // Used once inicio and fijo may be set, so a failure discards them together with any steps.
    auto falla = [&] {
        const int32_t f = fijo;
        (void)f;
        *this = Cruta{};
        control = id;
        return 1;
    };
    // A table name without any field is not a route.
    if (punto == std::string::npos)
        return falla();
    size_t i = 0;
    // The `<=` test together with setting i past the end makes the name after the last point run
    // exactly once; for resto "a" the name "a" is handled, i becomes 2 and the loop ends.
    while (i <= resto.size()) {
        const size_t j = resto.find('.', i);
        std::string nombre = resto.substr(i, j == std::string::npos ? std::string::npos : j - i);
        i = j == std::string::npos ? resto.size() + 1 : j + 1;
        // An empty name comes from "..": in "art..ext.campo" the walk switches to table "ext"
        // without a step, and a trailing "." or ".." fails.
        if (nombre.empty()) {
            // Two points: the next name is a table keyed by the same ide.
            if (i > resto.size())
                return falla();
            const size_t k = resto.find('.', i);
            std::string t = resto.substr(i, k == std::string::npos ? std::string::npos : k - i);
            i = k == std::string::npos ? resto.size() + 1 : k + 1;
            actual = bd.busca_tabla(t.c_str());
            if (!actual)
                return falla();
            continue;
        }
        // pasos holds at most four steps; a fifth field name fails.
        if (numero >= 4)
            return falla();
        // actual is null after a step whose field is not a reference or after a value-type name,
        // so any further name records "Ruta incorrecta".
        if (!actual) {
            error_mensaje("%s (%s)", LEN("Ruta incorrecta"), texto);
            return falla();
        }
        Ccampo* c = busca_en(*actual, nombre);
        if (!c) {
            // A name missing from the current table is looked for in its base table, and the walk
            // then continues from the base.
            if (Ctabla* b = base_de(*actual)) {
                c = busca_en(*b, nombre);
                if (c)
                    actual = b;
            }
        }
        if (!c) {
            // Only the first name may be a code of table "valtip": the route becomes a value-type
            // route with tipo_valor set, one step counted but no field in pasos, and ultimo left
            // null.
            if (numero == 0) {
                Ctabla* vt = bd.busca_tabla("valtip");
                const int32_t v = vt ? vt->busca_codigo(nombre.c_str(), BUSCA) : 0;
                if (v > 0) {
                    tipo_valor = v;
                    ++numero;
                    actual = nullptr;
                    continue;
                }
            }
            error_mensaje("%s (%s)", LEN("Campo no encontrado"), nombre.c_str());
            return falla();
        }
        // destino always follows the last field: the table it references, or null when it is not a
        // reference.
        pasos[numero++] = c;
        ultimo = c;
        actual = referenciada(bd, *c);
        destino = actual;
    }
    // A route that only switched tables with ".." has no step and fails.
    if (numero == 0)
        return falla();
    return 0;
}

int Cruta::analiza_en(Ctabla& tabla, const char* texto, int32_t id)
{
    // The first name is tried as a field of `tabla`, then of "con" for extension classes and
    // entities; failing both, the whole text is an absolute route whose first part names a table.
    if (!texto || !*texto) {
        *this = Cruta{};
        control = id;
        return 1;
    }
    std::string s = texto, opciones;
    if (const size_t p = s.find('#'); p != std::string::npos) {
        opciones = s.substr(p + 1);
        s.resize(p);
    }
    const size_t punto = s.find('.');
    const std::string primero = s.substr(0, punto);
    Ctabla* t = &tabla;
    Ccampo* c = busca_en(tabla, primero);
    if (!c && (tabla.tipo_documento == DOC_EXTENSION_CLASE || tabla.tipo_documento == DOC_ENTIDAD)) {
        if (Ctabla* con = tabla.base().busca_tabla("con")) {
            c = busca_en(*con, primero);
            t = con;
        }
    }
    if (!c)
        return analiza(tabla.base(), texto, id);
    // A longer relative route is parsed as absolute with the owning table's name prefixed; if that
    // fails, the text is tried once more as an absolute route on its own.
    if (punto != std::string::npos) {
        const std::string con_tabla = std::string(t->nombre_tabla()) + "." + texto;
        if (analiza(tabla.base(), con_tabla.c_str(), id) == 0)
            return 0;
        return analiza(tabla.base(), texto, id);
    }
    *this = Cruta{};
    control = id;
    inicio = t;
    pasos[0] = c;
    ultimo = c;
    numero = 1;
    destino = referenciada(tabla.base(), *c);
    muestra_codigo = opcion(opciones, 'c', 0, 1, 0, 1);
    alineacion = opcion(opciones, 'a', -1, -1, -1, 2);
    return 0;
}

std::string Cruta::texto() const
{
    // Rebuilds an absolute route text from the first step's table, the fixed id and the step
    // names; options and ".." table switches are not written, and value-type routes, whose
    // pasos[0] is null, give an empty text.
    if (numero == 0 || !pasos[0] || !pasos[0]->tabla)
        return {};
    std::string r = pasos[0]->tabla->nombre_tabla();
    if (fijo)
        r += "!" + std::to_string(fijo);
    for (int i = 0; i < numero; ++i)
        if (pasos[i])
            r += std::string(".") + pasos[i]->nombre;
    return r;
}

std::string Cruta::etiqueta() const
{
    std::string r;
    for (int i = 0; i < numero; ++i)
        if (pasos[i])
            r += (r.empty() ? "" : ". ") + std::string(etiqueta_campo(*pasos[i]));
    return r;
}

std::string Cruta::etiqueta_final() const
{
    // For a value-type route the summary of its "valtip" record stands for the label; otherwise
    // the last field's label, or an empty text.
    if (tipo_valor && !ultimo) {
        Ctabla* vt = inicio ? inicio->base().busca_tabla("valtip") : nullptr;
        const char* r = vt ? vt->lee_resumen(tipo_valor) : nullptr;
        return r ? r : "";
    }
    return ultimo ? etiqueta_campo(*ultimo) : std::string();
}

bool Cruta::es_referencia() const
{
    // Only a route ending at a non-calculated reference whose target is not table "rcr" is shown
    // and typed as code and summary.
    return destino && ultimo && !referencia_calculada(*ultimo) &&
           std::strcmp(destino->nombre_tabla(), "rcr") != 0;
}

// ---------------------------------------------------------------------------------------
// Reading and writing.

int32_t Cruta::clave_inicial(int32_t clave, int modo) const
{
    // With a fixed id and a relation table as the first step's table, the given key is replaced by
    // the relation row linking it to fijo, found with BUSCA or also created with BUSCA_CREA as
    // graba asks; otherwise the key passes through.
    Ctabla* t = pasos[0] ? pasos[0]->tabla : nullptr;
    if (t && t->tipo() == TABLA_RELACION && fijo)
        return t->busca_relacion(clave, fijo, modo);
    return clave;
}

int Cruta::valor(int32_t clave, Cdato& salida) const
{
    // Freed first so that every early return of 0 leaves an empty value.
    salida.libera();
    if (tipo_valor && !ultimo) {
        // The concept table presents concept values by the code of their type.
        Ctabla* con = inicio ? inicio->base().busca_tabla("con") : nullptr;
        Ctabla* vt = inicio ? inicio->base().busca_tabla("valtip") : nullptr;
        // The key-1 text of the "valtip" record names the column read from "con"; a missing table,
        // an empty code or a zero key gives an empty value and 0.
        const char* codigo = vt ? vt->texto_clave1(tipo_valor) : nullptr;
        if (!con || !codigo || !*codigo || clave == 0)
            return 0;
        const std::string c = codigo;
        return con->valor_campo(c.c_str(), clave, salida);
    }
    if (clave == 0 || numero == 0 || !ultimo)
        return 0;
    int32_t k = clave_inicial(clave, BUSCA);
    if (k < 0)
        return -1;
    if (k == 0)
        return 0;
    // Every step but the last reads its reference field on the current record to get the next key;
    // for art.fam.des at key 7, fam of art 7 gives, say, 3, and des is then read on record 3. A
    // zero reference ends with an empty value and 0.
    for (int i = 0; i + 1 < numero; ++i) {
        k = pasos[i]->tabla->lee_campo(k, pasos[i]->nombre).entero();
        if (k == 0)
            return 0;
    }
    return ultimo->tabla->valor_campo(ultimo->nombre, k, salida);
}

int Cruta::texto_valor(int32_t clave, Cdato& salida) const
{
    // Errors from valor pass through unchanged, and the reference, option and plain cases below
    // start from the raw value.
    if (const int e = valor(clave, salida))
        return e;
    if (es_referencia()) {
        const int32_t ide = salida.entero();
        salida.libera();
        if (ide == 0)
            return 0;
        Cbasedatos& bd = destino->base();
        std::string codigo, resumen;
        const int32_t k = destino->tipo_documento;
        // Line documents show the code of their "com" concept and the summary of their "des"
        // concept joined by two PUNTO_MEDIO; code-only mode shows nothing for them.
        if (k == DOC_LINEAS) {
            if (modo == RUTA_CODIGO)
                return 0;
            Ctabla* con = bd.busca_tabla("con");
            const int32_t com = destino->lee_campo(ide, "com").entero();
            const int32_t des = destino->lee_campo(ide, "des").entero();
            std::string c = con && con->texto_clave1(com) ? con->texto_clave1(com) : "";
            std::string d = con && con->lee_resumen(des) ? con->lee_resumen(des) : "";
            std::string t = c + " " + PUNTO_MEDIO + PUNTO_MEDIO + " " + d;
            return salida.pon_texto(t.c_str());
        }
        Ctabla* fuente = destino;
        // Document kinds from DOC_EXTENSION_CLASE to DOC_CONCEPTO take code and summary from "con"
        // instead of the target table, when "con" exists.
        if (k >= DOC_EXTENSION_CLASE && k <= DOC_CONCEPTO)
            if (Ctabla* con = bd.busca_tabla("con"))
                fuente = con;
        // The code appears unless the mode is summary-only, and with version5 equal to 1 only when
        // option 'c' asked for it.
        const bool con_codigo = modo != RUTA_RESUMEN && (version5() != 1 || muestra_codigo);
        if (con_codigo) {
            const char* c = fuente->texto_clave1(ide);
            codigo = c ? c : "";
        }
        if (modo != RUTA_CODIGO) {
            const char* r = fuente->lee_resumen(ide);
            resumen = r ? r : "";
        }
        std::string t;
        // Both parts give "code · summary"; otherwise whichever part is non-empty, or an empty
        // text when both are.
        if (!codigo.empty() && !resumen.empty())
            t = codigo + " " + PUNTO_MEDIO + " " + resumen;
        else
            t = codigo.empty() ? resumen : codigo;
        return salida.pon_texto(t.c_str());
    }
    // Option fields, except with letter 'C', show the domain item of their number: with the domain
    // above, 2 shows "Auxiliar" and 3 shows an empty text, while 0 keeps the number.
    if (ultimo && ultimo->clase == TC_OPCION && letra != 'C') {
        const int32_t n = salida.entero();
        if (n != 0) {
            const auto items = items_dominio(*ultimo);
            const std::string t = n > 0 && n < static_cast<int32_t>(items.size()) ? items[n] : "";
            return salida.pon_texto(t.c_str());
        }
    }
    return 0;
}

int celda(Ccelda_ruta& celda, const Cruta& ruta, int32_t clave)
{
    // Fills a grid cell: the formatted text, the route's alignment only when one was given, and
    // for logical values one of two icons with the text cleared.
    Cdato v;
    if (const int e = ruta.texto_valor(clave, v))
        return e;
    celda.texto = texto_de(v);
    if (ruta.alineacion >= 0)
        celda.alineacion = ruta.alineacion;
    if (v.tipo() == DATO_LOGICO) {
        celda.icono = v.entero() ? "\xA1\xA1" "08001616BAR3" : "\xA1\xA1" "07001616BAR3";
        celda.texto.clear();
    }
    return 0;
}

int Cruta::graba(int32_t clave, Cdato& valor, const Cdato* previo) const
{
    // Value-type routes write the "con" column named by the "valtip" code, mirroring valor; a
    // missing piece records "No hay datos".
    if (tipo_valor && !ultimo) {
        Ctabla* con = inicio ? inicio->base().busca_tabla("con") : nullptr;
        Ctabla* vt = inicio ? inicio->base().busca_tabla("valtip") : nullptr;
        const char* codigo = vt ? vt->texto_clave1(tipo_valor) : nullptr;
        if (!con || !codigo || !*codigo || clave == 0)
            return error_mensaje("%s", LEN("No hay datos"));
        const std::string c = codigo;
        return con->modifica_campo(clave, c.c_str(), valor, previo);
    }
    if (clave == 0 || numero == 0 || !ultimo)
        return error_mensaje("%s", LEN("No hay datos"));
    // BUSCA_CREA lets a write through a fixed relation create the relation row; a negative result
    // returns -1 and a zero result returns 1 without a message.
    int32_t k = clave_inicial(clave, BUSCA_CREA);
    if (k <= 0)
        return k < 0 ? -1 : 1;
    // Intermediate records must already exist: a zero reference records "No hay datos", so the
    // write creates no linked record other than the relation row.
    for (int i = 0; i + 1 < numero; ++i) {
        k = pasos[i]->tabla->lee_campo(k, pasos[i]->nombre).entero();
        if (k == 0)
            return error_mensaje("%s", LEN("No hay datos"));
    }
    return ultimo->tabla->modifica_campo(k, ultimo->nombre, valor, previo);
}

bool Cruta::escribible(int32_t clave) const
{
    // Repeats graba's walk with BUSCA only, so it never creates anything; a zero key is never
    // writable.
    if (clave == 0)
        return false;
    if (tipo_valor && !ultimo)
        return true;
    if (numero == 0 || !ultimo)
        return false;
    int32_t k = clave_inicial(clave, BUSCA);
    if (k < 0)
        return false;
    if (k == 0)
        return true; // the fixed relation the write makes
    for (int i = 0; i + 1 < numero; ++i) {
        k = pasos[i]->tabla->lee_campo(k, pasos[i]->nombre).entero();
        if (k == 0)
            return false;
    }
    return true;
}

int Cruta::graba_texto(int32_t clave, const char* texto, const Cdato* previo) const
{
    Cdato v;
    // A null text is written as an empty text; a failure to build the value returns -1 without
    // writing.
    if (v.pon_texto(texto ? texto : "") != 0)
        return -1;
    return graba(clave, v, previo);
}

int32_t Cruta::elige(const char* texto) const
{
    // Returns 0 for an empty text, which clears the reference, and -1 when this route cannot pick
    // by code.
    if (numero == 0 || !texto || !*texto)
        return 0;
    if (!destino || !ultimo || referencia_calculada(*ultimo))
        return -1;
    // The code part of a code-and-summary text names the record.
    std::string s = texto;
    // For "A1 · Widget" only "A1" is searched.
    if (const size_t p = s.find(PUNTO_MEDIO); p != std::string::npos)
        s.resize(p);
    s = recortado(s);
    if (s.empty())
        return 0;
    Cbasedatos& bd = destino->base();
    const int32_t k = destino->tipo_documento;
    std::vector<ado::Valor> p{ado::Valor::texto(s)};
    // Concepts are found by cod in "con", restricted to the type from tipo_eleccion, or for
    // entities from the last field's parametro; the query's result is returned as it comes.
    if (k >= DOC_EXTENSION_CLASE && k <= DOC_CONCEPTO) {
        std::string sql = "select ide from con where cod=?";
        int32_t tipo = tipo_eleccion;
        if (!tipo && k == DOC_ENTIDAD)
            tipo = ultimo->parametro;
        if (tipo) {
            sql += " and tip=?";
            p.push_back(ado::Valor(static_cast<int>(tipo)));
        }
        return entero_sql(bd, sql.c_str(), p);
    }
    // Code tables search by code, typed code tables by the field's parametro and the code; a
    // negative search result becomes 0.
    if (k == DOC_AUXILIAR || destino->tipo() == TABLA_CODIGO || destino->tipo() == TABLA_TIPO_CODIGO) {
        if (destino->tipo() == TABLA_TIPO_CODIGO) {
            const int32_t r = destino->busca_clave2(ultimo->parametro, s.c_str(), BUSCA);
            return r < 0 ? 0 : r;
        }
        const int32_t r = destino->busca_codigo(s.c_str(), BUSCA);
        return r < 0 ? 0 : r;
    }
    return -1; // lines and other kinds are picked in their windows
}

int Cruta::pon_texto(int32_t clave, const char* texto, const Cdato* previo) const
{
    std::string s = texto ? texto : "";
    // Only trailing spaces and control bytes are trimmed; leading ones stay.
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.pop_back();
    if (numero == 0)
        return 0;
    // A reference writes the id that elige picks as an integer; -1 writes nothing and returns 0,
    // any write error becomes 1, and no previous value is passed.
    if (es_referencia()) {
        const int32_t r = elige(s.c_str());
        if (r < 0)
            return 0;
        Cdato v = Cdato::Cdato_entero(r);
        return graba(clave, v, nullptr) ? 1 : 0;
    }
    // The first item from 1 on whose start matches the typed text, without regard to case and over
    // the typed length, is written as its number: "aux" picks "Auxiliar" and writes "2". Item 0 is
    // never picked.
    if (ultimo && ultimo->clase == TC_OPCION && letra != 'C') {
        const auto items = items_dominio(*ultimo);
        int32_t elegido = -1;
        for (size_t i = 1; i < items.size(); ++i) {
            if (!s.empty() && strncasecmp(items[i].c_str(), s.c_str(), s.size()) == 0) {
                elegido = static_cast<int32_t>(i);
                break;
            }
        }
        if (elegido < 0)
            return 0; // no item picked: nothing written
        return graba_texto(clave, std::to_string(elegido).c_str(), previo);
    }
    return graba_texto(clave, s.c_str(), previo);
}

// ---------------------------------------------------------------------------------------
// Route lists and controls.

int Crutas::busca(int32_t id) const
{
    // Linear search by control id; the first match wins, -1 when none.
    for (size_t i = 0; i < rutas.size(); ++i)
        if (rutas[i].control == id)
            return static_cast<int>(i);
    return -1;
}

int Crutas::pon_tipo(int32_t tipo, int32_t id)
{
    // tipo_eleccion restricts the concepts that elige finds; an unknown control records an
    // internal error and returns 1.
    const int i = busca(id);
    if (i < 0) {
        error_mensaje("%s: %s (%s, %d)", LEN("Error interno"), "i<0", "docrut", 372);
        return 1;
    }
    rutas[static_cast<size_t>(i)].tipo_eleccion = tipo;
    return 0;
}

int Crutas::muestra(int indice, int32_t clave)
{
    // An index outside the list, an empty route or no window shows nothing and returns 0.
    if (indice < 0 || indice >= static_cast<int>(rutas.size()))
        return 0;
    const Cruta& r = rutas[static_cast<size_t>(indice)];
    if (r.numero == 0 || !ventana)
        return 0;
    Cdato v;
    if (const int e = r.texto_valor(clave, v))
        return e;
    // The kind of the last field picks the window call: marks and selections get a number, letter
    // 'E' gets the value itself, and everything else the formatted text.
    const uint16_t clase = r.ultimo ? r.ultimo->clase : 0;
    if (clase == TC_MARCA)
        ventana->pon_marca(r.control, v.entero());
    else if (clase == TC_OPCION)
        ventana->pon_seleccion(r.control, v.entero());
    else if (r.letra == 'E')
        (void)ventana->pon_valor(r.control, v);
    else
        ventana->pon_texto(r.control, texto_de(v).c_str());
    return 0;
}

void Crutas::habilita(int indice, int32_t clave, bool si)
{
    if (indice < 0 || indice >= static_cast<int>(rutas.size()) || !ventana)
        return;
    const Cruta& r = rutas[static_cast<size_t>(indice)];
    // Enabled only when the caller allows it and the route can write for this key.
    ventana->habilita(r.control, si && r.escribible(clave));
}

int Crutas::muestra_control(int32_t id, int32_t clave)
{
    const int i = busca(id);
    if (i < 0)
        return 0;
    const Cruta& r = rutas[static_cast<size_t>(i)];
    // Summary routes are shown through the code route before them; a code route also refreshes the
    // route after it, so a reference's code and summary routes sit next to each other, code first.
    if (r.modo == RUTA_RESUMEN)
        return 0;
    if (r.modo == RUTA_CODIGO)
        (void)muestra(i + 1, clave);
    return muestra(i, clave);
}

int Crutas::toma(const Ccambio_control& cambio, int32_t clave)
{
    const int i = busca(cambio.id);
    if (i < 0)
        return 0;
    const Cruta& r = rutas[static_cast<size_t>(i)];
    // Without a record the control is only redisplayed empty; nothing is written.
    if (clave == 0) {
        (void)muestra(i, 0);
        return 0;
    }
    if (r.numero == 0)
        return 0;
    int e = 0;
    const uint16_t clase = r.ultimo ? r.ultimo->clase : 0;
    // Marks and options write the control's integer and binary fields its bytes; other kinds go
    // through pon_texto with the control's value before the change as previo when the window has
    // one.
    if (clase == TC_MARCA || clase == TC_OPCION) {
        Cdato v = Cdato::Cdato_entero(cambio.entero);
        e = r.graba(clave, v, nullptr);
    } else if (clase == TC_BINARIO) {
        if (!cambio.bytes)
            return 0;
        Cdato v;
        (void)v.presta(static_cast<const char*>(cambio.bytes), cambio.largo);
        e = r.graba(clave, v, nullptr);
    } else {
        Cdato previo;
        const bool hay = ventana && ventana->valor(cambio.id, previo);
        e = r.pon_texto(clave, cambio.texto, hay ? &previo : nullptr);
    }
    // An error is shown by the window, yet the control and its code or summary neighbour are still
    // refreshed and toma returns 0.
    if (e && ventana)
        ventana->muestra_error();
    (void)muestra(i, clave);
    if (r.modo == RUTA_CODIGO)
        (void)muestra(i + 1, clave);
    else if (r.modo == RUTA_RESUMEN)
        (void)muestra(i - 1, clave);
    return 0;
}

// ---------------------------------------------------------------------------------------
// The search.

std::string separa_operador(std::string& texto)
{
    // Two-character operators come first so that "<=" is not taken as "<": "<=100" returns "<="
    // and leaves "100"; with no operator it returns empty and leaves the text as it was.
    static const char* const operadores[] = {"<=", ">=", "<>", "<", ">", "="};
    for (const char* o : operadores) {
        const size_t n = std::strlen(o);
        if (texto.compare(0, n, o) == 0) {
            texto = recortado(texto.substr(n));
            return o;
        }
    }
    return {};
}

namespace
{

/// A condition with its parameters.
struct Ccondicion {
    // The SQL holds one '?' per value in p, in the same order; agrega appends both together so
    // they stay in step.
    std::string sql;
    std::vector<ado::Valor> p;
    void agrega(const Ccondicion& o)
    {
        sql += o.sql;
        p.insert(p.end(), o.p.begin(), o.p.end());
    }
};

/// A number typed as a criterion; false when it is not one.
bool numero_de(const std::string& s, ado::Valor& v)
{
    if (s.empty())
        return false;
    std::string t = s;
    // A decimal comma is accepted: "1,5" gives 1.5; whole values below 9e15 become int64, so "12"
    // binds as an integer. Trailing text makes it not a number.
    for (char& c : t)
        if (c == ',')
            c = '.';
    char* fin = nullptr;
    const double x = std::strtod(t.c_str(), &fin);
    if (!fin || *fin != 0)
        return false;
    if (x == static_cast<double>(static_cast<int64_t>(x)) && std::abs(x) < 9e15)
        v = ado::Valor(static_cast<int64_t>(x));
    else
        v = ado::Valor(x);
    return true;
}

int error_numero(const std::string& s)
{
    return error_mensaje("%s (%s)", LEN("Número incorrecto"), s.c_str());
}

/// "field like ?" with the pattern (Jet's wildcards).
Ccondicion like(const std::string& campo, const std::string& patron)
{
    // The pattern is bound as written; filtro converts it afterwards for dialects without Jet's
    // LIKE.
    return {campo + " like ?", {ado::Valor::texto(patron)}};
}

/// A date typed as a day, a month or a year: first and last day (yyyymmdd); false when it
/// is not a date.
bool fechas_de(const std::string& s, int32_t& desde, int32_t& hasta)
{
    std::vector<int> n;
    std::string actual;
    // The appended "/" flushes the last number. Parts are separated by '/', '-' or '.', spaces are
    // skipped, and an empty part or one longer than four digits is not a date.
    for (char c : s + "/") {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            actual += c;
        } else if (c == '/' || c == '-' || c == '.') {
            if (actual.empty() || actual.size() > 4)
                return false;
            n.push_back(std::atoi(actual.c_str()));
            actual.clear();
        } else if (c != ' ') {
            return false;
        }
    }
    // Two-digit years add 2000, so 24 gives 2024.
    auto ano = [](int a) { return a < 100 ? a + 2000 : a; };
    auto dias = [](int a, int m) {
        static const int d[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const bool b = (a % 4 == 0 && a % 100 != 0) || a % 400 == 0;
        return m == 2 && b ? 29 : d[m - 1];
    };
    // Day comes first: "5/3/24" gives 20240305 for both; "2/2024" gives 20240201 to 20240229;
    // "2024" alone gives 20240101 to 20241231, while one number below 100 is not a date. The month
    // is checked before dias indexes its table.
    if (n.size() == 3) {
        const int a = ano(n[2]);
        if (n[1] < 1 || n[1] > 12 || n[0] < 1 || n[0] > dias(a, n[1]))
            return false;
        desde = hasta = a * 10000 + n[1] * 100 + n[0];
    } else if (n.size() == 2) {
        const int a = ano(n[1]);
        if (n[0] < 1 || n[0] > 12)
            return false;
        desde = a * 10000 + n[0] * 100 + 1;
        hasta = a * 10000 + n[0] * 100 + dias(a, n[0]);
    } else if (n.size() == 1 && n[0] >= 100) {
        desde = n[0] * 10000 + 101;
        hasta = n[0] * 10000 + 1231;
    } else {
        return false;
    }
    return true;
}

bool hora_de(const std::string& s, int32_t& hora)
{
    int h = 0, m = 0, sg = 0;
    char fin = 0;
    // Takes "h:m" or "h:m:s" and returns hhmmss, so "9:30" gives 93000; a fourth conversion means
    // a character after the seconds, which is rejected.
    const int n = std::sscanf(s.c_str(), "%d:%d:%d%c", &h, &m, &sg, &fin);
    if (n < 2 || n > 3 || h < 0 || h > 23 || m < 0 || m > 59 || sg < 0 || sg > 59)
        return false;
    hora = h * 10000 + m * 100 + sg;
    return true;
}

} // namespace

int Crutas::filtro(Cfiltro_ruta& salida)
{
    // Returns 0 with an empty statement when nothing was typed, and also when there is no
    // principal table or window.
    salida = Cfiltro_ruta{};
    if (!principal || !ventana)
        return 0;
    Ccondicion principales, conceptos;
    // The first condition of a list is opened with "where", later ones with "and".
    const auto une = [&](Ccondicion& lista, const Ccondicion& c) {
        Ccondicion t{std::string(" ") + (lista.sql.empty() ? "where" : "and") + " " + c.sql, c.p};
        lista.agrega(t);
    };
    for (const Cruta& r : rutas) {
        if (!r.ultimo && !r.tipo_valor)
            continue;
        const Ccampo* u = r.ultimo;
        const std::string campo = u ? nombre_sql(u->nombre) : std::string();
        Ccondicion cond;
        // A reference route's text is split at PUNTO_MEDIO into code and summary; for summary
        // routes a text without separator is a summary.
        if (r.destino && u) {
            std::string t = recortado(ventana->texto(r.control));
            if (t.empty())
                continue;
            std::string codigo, resumen;
            if (const size_t p = t.find(PUNTO_MEDIO); p != std::string::npos) {
                codigo = recortado(t.substr(0, p));
                resumen = recortado(t.substr(p + 1));
            } else {
                codigo = t;
            }
            if (r.modo == RUTA_RESUMEN && resumen.empty())
                std::swap(codigo, resumen);
            // "=0" selects records whose reference is empty, directly on the principal table.
            if (codigo == "=0") {
                une(principales, {campo + "=0", {}});
                continue;
            }
            Ccondicion c_cod, c_res;
            if (!codigo.empty()) {
                salida.descripcion.push_back(r.etiqueta() + ". " + LEN("Código") + ": " + codigo);
                std::string o = codigo;
                const std::string op = separa_operador(o);
                // With an operator the code is compared as typed; otherwise it matches by LIKE
                // with its own wildcards or as a prefix, "A1" becoming "A1*".
                if (!op.empty())
                    c_cod = {"cod" + op + "?", {ado::Valor::texto(o)}};
                else
                    c_cod = like("cod", hay_comodin(codigo) ? codigo : codigo + "*");
            }
            if (!resumen.empty()) {
                salida.descripcion.push_back(r.etiqueta() + ". " + LEN("Resumen") + ": " + resumen);
                std::string o = resumen;
                const std::string op = separa_operador(o);
                if (!op.empty()) {
                    // A number compares the reference itself; any other text the summary
                    // of the referenced records. Both bound.
                    ado::Valor v;
                    if (numero_de(o, v)) {
                        une(principales, {campo + op + "?", {v}});
                        continue;
                    }
                    c_res = {"res" + op + "?", {ado::Valor::texto(o)}};
                } else {
                    // Without an operator the summary matches anywhere: "bolt" becomes "*bolt*".
                    c_res = like("res", hay_comodin(resumen) ? resumen : "*" + resumen + "*");
                }
            }
            // When both are given, both must hold on the same referenced record.
            if (!c_cod.sql.empty() && !c_res.sql.empty()) {
                cond = c_cod;
                cond.sql += " and ";
                cond.agrega(c_res);
            } else {
                cond = c_cod.sql.empty() ? c_res : c_cod;
            }
            // The condition on cod and res is wrapped by the target's kind: code tables by their
            // own ides, typed code tables also by tip equal to the field's parametro, relation
            // concepts through "rcr" and "rot", line documents through "rcc", and other kinds
            // through "con".
            const std::string tabla = nombre_sql(r.destino->nombre_tabla());
            const int32_t k = r.destino->tipo_documento;
            if (r.destino->tipo() == TABLA_CODIGO) {
                cond.sql = campo + " in (select ide from " + tabla + " where " + cond.sql + ")";
            } else if (r.destino->tipo() == TABLA_TIPO_CODIGO) {
                cond.sql = campo + " in (select ide from " + tabla + " where tip=" +
                           std::to_string(u->parametro) + " and " + cond.sql + ")";
            } else if (k == DOC_RELACION_CONCEPTO) {
                cond.sql = "ide in (select con from rcr where rot in (select ide from rot where tip=" +
                           std::to_string(u->parametro) + " and " + cond.sql + "))";
            } else if (k == DOC_LINEAS) {
                // A field whose low 16 attribute bits are 0 selects the composites (com) of
                // matching components; any other value selects the components (des) of matching
                // composites.
                const bool compuestos = (u->atributos & 0xFFFF) == 0;
                cond.sql = std::string("ide in (select ") + (compuestos ? "com" : "des") +
                           " from rcc where " + (compuestos ? "des" : "com") +
                           " in (select ide from con where " + cond.sql + "))";
            } else {
                cond.sql = campo + " in (select ide from con where " + cond.sql + ")";
            }
        } else if (u) {
            const std::string nombre = u->nombre ? u->nombre : "";
            // "_cla" and "_codres" are not columns: they add conditions on the class, code and
            // summary of "con" itself.
            if (nombre == "_cla") {
                const int32_t v = ventana->marca(r.control);
                if (v)
                    conceptos.agrega({" and cla=?", {ado::Valor(static_cast<int>(v))}});
                continue;
            }
            if (nombre == "_codres") {
                std::string t = recortado(ventana->texto(r.control));
                if (t.empty())
                    continue;
                std::string codigo = t, resumen;
                if (const size_t p = t.find(PUNTO_MEDIO); p != std::string::npos) {
                    codigo = recortado(t.substr(0, p));
                    resumen = recortado(t.substr(p + 1));
                }
                if (!codigo.empty())
                    conceptos.agrega({" and cod like ?",
                                      {ado::Valor::texto(hay_comodin(codigo) ? codigo : codigo + "*")}});
                if (!resumen.empty())
                    conceptos.agrega(
                        {" and res like ?",
                         {ado::Valor::texto(hay_comodin(resumen) ? resumen : "*" + resumen + "*")}});
                continue;
            }
            const std::string simple = nombre; // plain comparisons use the plain name
            // An option with nothing selected and an unchecked mark add no condition.
            if (u->clase == TC_OPCION) {
                const int32_t v = ventana->marca(r.control);
                if (v == 0)
                    continue;
                cond = {simple + "=?", {ado::Valor(static_cast<int>(v))}};
            } else if (u->clase == TC_MARCA) {
                if (!ventana->marca(r.control))
                    continue;
                salida.descripcion.push_back(r.etiqueta_final() + ": " + LEN("Si"));
                cond = {simple + "<>0", {}};
            } else {
                std::string t = recortado(ventana->texto(r.control));
                if (t.empty())
                    continue;
                salida.descripcion.push_back(r.etiqueta_final() + ": " + t);
                const std::string op = separa_operador(t);
                // Dates bind as yyyymmdd integers; plain or "=" covers the whole span typed, so
                // "3/2024" gives >=20240301 and <=20240331, while any other operator uses the
                // first day only, so ">2024" compares with 20240101.
                if (u->clase == TC_FECHA) {
                    int32_t d = 0, h = 0;
                    if (!fechas_de(t, d, h))
                        return error_mensaje("%s (%s)", LEN("Fecha incorrecta"), t.c_str());
                    if (op.empty() || op == "=") {
                        if (d == h)
                            cond = {simple + "=?", {ado::Valor(static_cast<int>(d))}};
                        else
                            cond = {simple + ">=? and " + simple + "<=?",
                                    {ado::Valor(static_cast<int>(d)), ado::Valor(static_cast<int>(h))}};
                    } else {
                        cond = {simple + op + "?", {ado::Valor(static_cast<int>(d))}};
                    }
                } else if (u->clase == TC_SIN_SIGNO) {
                    int32_t h = 0;
                    if (!hora_de(t, h))
                        return error_mensaje("%s (%s)", LEN("Hora incorrecta"), t.c_str());
                    cond = {simple + (op.empty() ? "=" : op) + "?", {ado::Valor(static_cast<int>(h))}};
                } else if (u->clase == TC_ENTERO || u->clase == TC_REAL || u->clase == TC_CORTO ||
                           u->clase == TC_PRECIO || u->clase == TC_IMPORTE ||
                           u->clase == TC_CANTIDAD || !op.empty()) {
                    const bool texto = u->clase == TC_TEXTO_N || u->clase == TC_MEMO ||
                                       u->clase == TC_TEXTO;
                    ado::Valor v;
                    if (texto)
                        v = ado::Valor::texto(t);
                    else if (!numero_de(t, v))
                        return error_numero(t);
                    cond = {simple + (op.empty() ? "=" : op) + "?", {v}};
                } else {
                    // Other fields without an operator match the text anywhere, using the
                    // bracket-guarded name.
                    cond = like(campo, hay_comodin(t) ? t : "*" + t + "*");
                }
            }
        } else {
            // Value-type routes, which have no field, add no condition.
            continue;
        }
        // Nesting of a route of more than one step.
        if (r.numero > 1 && u) {
            // For a route a.b.c the condition on c's table is wrapped as "(select ide from C where
            // ...)", then b's step as "(select ide from B where b in ...)", and finally "ide in
            // (select ide from A where a in ...)"; the parameters stay as they were.
            Ccondicion n{"(select ide from " + nombre_sql(u->tabla->nombre_tabla()) + " where " +
                             cond.sql + ")",
                         cond.p};
            for (int i = r.numero - 2; i >= 1; --i) {
                const Ccampo* paso = r.pasos[static_cast<size_t>(i)];
                n.sql = "(select ide from " + nombre_sql(paso->tabla->nombre_tabla()) + " where " +
                        nombre_sql(paso->nombre) + " in " + n.sql + ")";
            }
            const Ccampo* p0 = r.pasos[0];
            n.sql = "ide in (select ide from " + nombre_sql(p0->tabla->nombre_tabla()) + " where " +
                    nombre_sql(p0->nombre) + " in " + n.sql + ")";
            cond = n;
        }
        // Every route with a step selects concepts through its table (a nested route
        // through its first table, whose ides the nesting selects).
        const Ccampo* tabla_de_ruta = r.numero > 1 ? r.pasos[0] : u;
        // A route whose field has a table adds its condition to the concept conditions; only the
        // fallback joins the principal table's conditions.
        if (r.numero >= 1 && tabla_de_ruta && tabla_de_ruta->tabla) {
            Ccondicion c{" and ide in (select ide from " +
                             nombre_sql(tabla_de_ruta->tabla->nombre_tabla()) + " where " +
                             cond.sql + ")",
                         cond.p};
            conceptos.agrega(c);
        } else {
            une(principales, cond);
        }
    }
    if (principales.sql.empty() && conceptos.sql.empty())
        return 0;
    // The principal conditions sit inside the subquery, before the concept conditions, so their
    // parameters come first in the bound list.
    salida.sql = "select ide from con where ide in (select ide from " +
                 nombre_sql(principal->nombre_tabla()) + principales.sql + ")" + conceptos.sql +
                 " order by cod";
    salida.parametros = principales.p;
    salida.parametros.insert(salida.parametros.end(), conceptos.p.begin(), conceptos.p.end());
    // Engines without Jet's LIKE take the patterns converted.
    const Cdialecto d(principal->base().dialecto());
    // Each '?' is paired with the next parameter in order; one preceded by "like " marks that
    // parameter as a pattern, which patron_like converts. A pattern it cannot convert, such as one
    // with '#' or a set, returns -1 with the error recorded.
    if (!d.like_jet()) {
        // Patterns are the texts bound to "like ?"; convert those in order.
        size_t pos = 0, i = 0;
        const std::string& s = salida.sql;
        while (i < salida.parametros.size() && (pos = s.find('?', pos)) != std::string::npos) {
            // The pos >= 5 test keeps the comparison inside the text.
            if (pos >= 5 && s.compare(pos - 5, 5, "like ") == 0) {
                std::string conv;
                const ado::Valor& v = salida.parametros[i];
                if (d.patron_like(v.bytes(), conv) != 0)
                    return -1;
                salida.parametros[i] = ado::Valor::texto(conv);
            }
            ++pos;
            ++i;
        }
    }
    return 0;
}
