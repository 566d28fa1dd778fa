/*
 * Lists the records of a two-reference relation table that point at an owner record, with a
 * variant for priced lines that also shows values in a currency. Clisrel works out at construction
 * which reference belongs to the owner and which is the other side. It then fills its rows either
 * through the base listing or through an SQL query on the owner's key, joining the concept table
 * when the other side holds concepts so it can filter by type, class and an optional extra field.
 * An edit on the new-row line creates a relation inside a transaction, while an edit on an
 * existing row changes a reference or a routed field, and observers hear of each change. Clislin
 * converts the price columns with the document's currency factor and refreshes the total counter
 * after edits, deletions, listings and drops.
 */
#include "app/windows/listas/Clisrel.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/budget/Ccontab.h"
#include "app/budget/Cpresupuesto.h"
#include "app/budget/monedas.h"
#include "app/budget/tabmon.h"
#include "app/budget/tabtip.h"
#include "app/db/Ctabla.h"
#include "app/db/Ctransaccion.h"
#include "app/budget/lineas_documento.h"
#include "app/navigation/portapapeles.h"
#include "app/windows/listas/Clistas.h"
#include "app/windows/listas/decimales_documento.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/sys/csv.h"

namespace
{
// True only when both texts exist and compara_texto in mode 1 finds them equal, so a null on
// either side never matches.
bool mismo(const char* a, const char* b)
{
    return a && b && compara_texto(a, b, 1) == 0;
}

// A number as a cell shows it: with the decimals, empty for 0.
std::string importe_texto(double x, int decimales)
{
    // An exact zero gives an empty string so blank cells stay blank; any other value, however
    // small, goes through real_texto_miles with the given decimals.
    if (x == 0)
        return "";
    return real_texto_miles(x, decimales);
}

// The currency row of a code, null when none.
Ccsvfila* fila_codigo(const char* codigo)
{
    Ccsv& t = tabla_monedas();
    // busca gives a row number, and only a positive one counts as found, so 0 or a negative result
    // returns null.
    const int n = t.busca(codigo);
    return n > 0 ? fila_moneda(t, n) : nullptr;
}

// Symbol of a currency row, or its code when the symbol is empty.
const char* simbolo_fila(Ccsvfila& f)
{
    const char* s = f.texto(MON_SIMBOLO);
    return s && *s ? s : f.texto(MON_CODIGO);
}
} // namespace

// Only owners whose concept type is 9 or 8 can have a currency: type 9 reads table "doc" and type
// 8 reads table "cnt". Any other type, a missing table or a non-positive owner returns null with
// factor 0.
const char* moneda_documento(Cpresupuesto& documento, int32_t propietario, double& factor)
{
    // The factor is reset first, so callers see 0 whenever monfac cannot be read, even when a code
    // is returned.
    factor = 0;
    if (propietario <= 0)
        return nullptr;
    const int32_t t = documento.conceptos().tip(propietario);
    const char* nombre = t == 9 ? "doc" : t == 8 ? "cnt" : nullptr;
    Ctabla* tabla = nombre ? documento.busca_tabla(nombre) : nullptr;
    if (!tabla)
        return nullptr;
    Cdato f;
    if (tabla->valor_campo("monfac", propietario, f) == 0)
        factor = f.real();
    // The code is read apart from the factor, so a document can give a code together with factor
    // 0.
    Cdato& c = tabla->lee_campo(propietario, "moncod");
    return c.texto();
}

const char* simbolo_moneda(Cpresupuesto& documento)
{
    Ccsv& t = tabla_monedas();
    // A non-positive base index or a missing row gives the first fallback; an existing row with an
    // empty symbol gives the second.
    const int32_t n = moneda_base(documento);
    Ccsvfila* f = n > 0 ? fila_moneda(t, n) : nullptr;
    if (!f)
        return "e";
    const char* s = f->texto(MON_SIMBOLO);
    return s && *s ? s : "\x80";
}

// Clisrel

Clisrel::Clisrel(Ctabla& r, Cventana_lista& v, Cpanel_lista& p, int32_t inverso_, int32_t tipo_,
                 int32_t clase_)
    : Clisreg(v, p, &r), inverso(inverso_), relacion(&r)
{
    // inverso 0 means the owner is key 1, so the other side is key 2 and table 2; any other value
    // swaps the sides, which makes 1 and 2 alike here.
    const Cdeftab& d = r.definicion();
    const bool directo = inverso == 0;
    if (const char* c = directo ? d.clave2 : d.clave1)
        campo_otro = r.busca_campo(c);
    if (const char* t = directo ? d.tabla2 : d.tabla1)
        tabla_otra = documento.busca_tabla(t);
    if (const char* c = directo ? d.clave1 : d.clave2)
        campo_propio = r.busca_campo(c);
    if (const char* t = directo ? d.tabla1 : d.tabla2)
        tabla_propia = documento.busca_tabla(t);
    Ctabla* con = &documento.conceptos();
    // A type taken from the other table overrides tipo_, which is used only when that table is
    // missing or has no type.
    const int32_t tipo_tabla = tabla_otra ? tipo_de_tabla(*tabla_otra) : 0;
    tipo = tipo_tabla ? tipo_tabla : tipo_;
    clase = clase_;
    // Marks lists whose other side is concepts, either because it has a type or because it is the
    // concept table itself.
    lista_conceptos = tipo || tabla_otra == con;
    // The same test on the owner's side sets propio_concepto, which edita uses to choose concept
    // picking for key 1.
    tipo_propio = tabla_propia ? tipo_de_tabla(*tabla_propia) : 0;
    propio_concepto = tipo_propio || tabla_propia == con;
}

const char* Clisrel::campo_primero() const
{
    // An empty string rather than null, because disposicion_columnas compares a std::string with
    // this pointer.
    return relacion->clave1() ? relacion->clave1() : "";
}

const char* Clisrel::campo_segundo() const
{
    return relacion->clave2() ? relacion->clave2() : "";
}

int Clisrel::solo_lectura()
{
    Crejilla_lista* r = rejilla();
    // Editable (0) only while editing, for direct lists (inverso 0) of a table with an order
    // field, and when there is no grid or its header value is 0; every other case is read-only
    // (1).
    return en_edicion() && inverso == 0 && relacion->campo_orden() &&
                   (!r || r->cabecera_valor() == 0)
               ? 0
               : 1;
}

int Clisrel::lista(int32_t nuevo, const char* consulta)
{
    int estado;
    // Uses the base listing when a query is given, when there is no owner field, or when
    // consulta_propia refuses the owner. Otherwise it builds its own SQL, with the owner id as the
    // first parameter.
    if (consulta || !campo_propio || !consulta_propia(nuevo))
        estado = Clisreg::lista(nuevo, consulta);
    else {
        // When the owner's side is the concept table, its type is refreshed from the new owner
        // before listing.
        if (tabla_propia == &documento.conceptos())
            tipo_propio = documento.conceptos().tip(nuevo);
        const std::string R = relacion->nombre_tabla();
        const char* P = campo_propio->nombre;
        // Rows follow the stored pos only for direct lists of tables that have an order field.
        const bool ordenada = inverso == 0 && relacion->campo_orden();
        std::string sql;
        std::vector<ado::Valor> p{ado::Valor(static_cast<int>(nuevo))};
        // The join with con is skipped for the doclin table, which is then listed like a plain
        // relation.
        if (lista_conceptos && campo_otro && !mismo(R.c_str(), "doclin")) {
            // Parameters are appended in the order of their placeholders: owner, then type, class
            // and filter value, each one only when it is non-zero or set.
            sql = "select " + R + ".ide from " + R + ",con where " + R + "." + P + "=? and " + R +
                  "." + campo_otro->nombre + "=con.ide ";
            if (tipo) {
                sql += "and con.tip=? ";
                p.emplace_back(static_cast<int>(tipo));
            }
            if (clase) {
                sql += "and con.cla=? ";
                p.emplace_back(static_cast<int>(clase));
            }
            if (campo_filtro) {
                sql += "and " + R + "." + campo_filtro->nombre + "=? ";
                p.emplace_back(static_cast<int>(valor_filtro));
            }
            // An explicit orden wins, then pos for ordered lists, else the concept code. Example:
            // R "rel" with no orden and no ordering ends with "order by con.cod".
            sql += "order by " + (!orden.empty() ? orden : ordenada ? R + ".pos" : "con.cod");
        } else {
            sql = "select ide from " + R + " where " + P + "=?";
            if (ordenada)
                sql += " order by pos";
        }
        estado = lista_sql(nuevo, sql, p);
    }
    // After a successful fill the observer hears the current row: a non-positive id is reported as
    // 0, and the row index is -1 only when id_fila gives a negative id.
    if (estado == 0 && observador) {
        Crejilla_lista* r = rejilla();
        const int32_t f = r ? r->actual() : -1;
        const int32_t id = id_fila(f);
        observador->fila_actual(*this, id > 0 ? id : 0, id >= 0 ? f : -1);
    }
    return estado;
}

int Clisrel::lista_por_campo(int32_t nuevo, int32_t valor, const char* campo, const char* consulta)
{
    // The filter value is cleared before validation, so a failed call leaves valor_filtro at 0
    // while campo_filtro keeps whatever an earlier call set.
    valor_filtro = 0;
    Ccampo* c = relacion->busca_campo(campo);
    if (!c)
        return error_mensaje("%s (%s)", LEN("Campo no encotrado"), campo ? campo : "");
    if (!c->es_referencia())
        return error_mensaje("%s (%s)", LEN("El campo definido no es índice"), campo);
    // The filter stays on the object, so later plain lista calls and crea_fila keep applying it.
    campo_filtro = c;
    valor_filtro = valor;
    return lista(nuevo, consulta);
}

int Clisrel::disposicion_columnas(Clis& salida, int32_t padre, int32_t g, const char* titulo_,
                                  const char* especificacion, int32_t opciones)
{
    // Emits one layout line: the header, the icon column, then a column for each specification
    // item, or for each dictionary field when there is no specification.
    disposicion(salida, padre, g, titulo_, opciones);
    columna_icono(salida);
    const char* c1 = campo_primero();
    const char* c2 = campo_segundo();
    const char* resumen_tipo = tipo ? documento.tipos().resumen(tipo, clase, false) : nullptr;
    if (especificacion) {
        bool todas_fijas = true, alguna = false;
        for (const Citem& it : items_especificacion(especificacion)) {
            const bool es1 = it.ruta == c1, es2 = it.ruta == c2;
            // Skips the owner's own reference column: key 1 for direct lists and key 2 for inverso
            // 1. inverso 2 keeps both.
            if ((inverso == 0 && es1) || (inverso == 1 && es2))
                continue;
            Cruta ruta;
            // Items whose route does not resolve to a final field on the relation are dropped
            // without notice.
            if (ruta.analiza_en(*relacion, it.ruta.c_str(), 0) != 0 || !ruta.ultimo)
                continue;
            std::string rotulo = it.rotulo;
            // Reference columns without their own caption take the type's summary when a type is
            // set, except with inverso 2.
            if (!it.con_rotulo)
                rotulo = (es1 || es2) && tipo && inverso != 2 && resumen_tipo
                             ? resumen_tipo
                             : rotulo_columna(ruta);
            pieza_columna(salida, ruta, rotulo, it.ancho, true);
            alguna = true;
            // A width containing '-' marks a fixed column, and when every emitted column has one,
            // the whole list becomes non-editable. Example: widths "-2" and "4" leave it editable,
            // because "4" has no '-'.
            if (it.ancho.find('-') == std::string::npos)
                todas_fijas = false;
            columnas.push_back(ruta);
        }
        if (alguna && todas_fijas)
            editable = 0;
    } else {
        for (const Ccampo& f : relacion->diccionario()) {
            // ide and pos are never shown as columns.
            if (!f.nombre || mismo(f.nombre, "ide") || mismo(f.nombre, "pos"))
                continue;
            const bool es1 = mismo(f.nombre, c1), es2 = mismo(f.nombre, c2);
            if ((inverso == 0 && es1) || (inverso == 1 && es2))
                continue;
            Cruta ruta;
            if (ruta.analiza_en(*relacion, f.nombre, 0) != 0 || !ruta.ultimo)
                continue;
            const std::string rotulo = (es1 || es2) && tipo && resumen_tipo
                                           ? std::string(resumen_tipo)
                                           : rotulo_columna(ruta);
            // Option fields get width 4 and their translated domain. Other fields get " *" after
            // the caption when they are references, a '-' before the width when calculated, and
            // width 4 for references and memos or 2 otherwise. Example: a calculated numeric field
            // with caption X gives " 'X',-2".
            if (f.clase == TC_OPCION)
                salida.agrega_formato(" '%s',4:'%s'", rotulo.c_str(),
                                      f.dominio ? traduce(f.dominio) : "");
            else
                salida.agrega_formato(" '%s%s',%s%d", rotulo.c_str(), f.es_referencia() ? " *" : "",
                                      f.calculado() ? "-" : "",
                                      f.es_referencia() || f.clase == TC_MEMO ? 4 : 2);
            columnas.push_back(ruta);
        }
    }
    salida.agrega_texto("\r\n");
    return 0;
}

int Clisrel::activa(Cevento_celda& e, int32_t id)
{
    // entrada(columna - 1) maps the clicked grid column to its route, and a route with a
    // destination opens that record. Otherwise, typed lists activate the concept on the other
    // side.
    if (Cruta* r = entrada(e.columna - 1); r && r->destino && id > 0)
        return ventana.abre_registro(*r, id, 1, 1);
    if (tipo && id > 0 && campo_otro) {
        const int32_t c = relacion->lee_campo(id, campo_otro->nombre).entero();
        if (c > 0)
            (void)activa_concepto(c, 1, 1);
    }
    return 0;
}

void Clisrel::cambia_fila(Cevento_celda& e, int32_t id)
{
    // Linked panes are refreshed while the panel is flagged as changing, and the observer is told
    // only after the flag drops.
    panel.pon_cambiando(true);
    if (id > 0)
        sincroniza_enlaces(*this, id);
    panel.pon_cambiando(false);
    if (observador)
        observador->fila_actual(*this, id, e.fila);
}

void Clisrel::fuera_de_lista(Cevento_celda& e)
{
    if (observador)
        observador->fila_actual(*this, 0, e.fila);
}

int Clisrel::borra(Cevento_celda& e, int32_t id)
{
    // The observer hears of a deletion only when elimina returned 0.
    if (const int estado = relacion->elimina(id, ELIMINA_BD))
        return muestra_error(estado);
    if (observador)
        observador->fila_eliminada(*this, id, e.fila);
    return 0;
}

int32_t Clisrel::elige(Cruta& ruta, const char* texto, bool conceptos, int modo)
{
    // Concept picking honours the list's type, class and condition. Otherwise the route resolves
    // the text, and any non-positive result becomes 0, which crea_fila treats as nothing chosen.
    if (conceptos)
        return ventana.elige_concepto(tipo, clase, texto, modo, 0,
                                      condicion.empty() ? nullptr : condicion.c_str());
    const int32_t r = ruta.elige(texto);
    return r > 0 ? r : 0;
}

int Clisrel::crea_fila(int32_t fila, int32_t primero, int32_t segundo)
{
    // A missing side is not an error: nothing is created and the result is 0.
    if (primero <= 0 || segundo <= 0)
        return 0;
    Ctransaccion t(documento);
    if (t.inicia() != 0)
        return muestra_error(-1);
    // With a filter, busca_relacion with BUSCA_CREA finds the pair or creates it; without a
    // filter, crea_relacion is called.
    const int32_t nuevo = campo_filtro ? relacion->busca_relacion(primero, segundo, BUSCA_CREA)
                                       : relacion->crea_relacion(primero, segundo);
    if (nuevo <= 0)
        return muestra_error(-1);
    (void)filas.escribe(&nuevo, 1, fila);
    if (observador)
        observador->fila_creada(*this, nuevo, fila);
    int estado = 0;
    // Only direct ordered lists whose first side is the owner clear the slot and let
    // inserta_posicion put the new id in at that row against the order field.
    if (primero == propietario && inverso == 0 && relacion->campo_orden()) {
        const int32_t cero = 0;
        (void)filas.escribe(&cero, 1, fila);
        estado = inserta_posicion(filas, *relacion, nuevo, fila);
    }
    // The filter value is written into the new relation, so it matches the filter the list was
    // filled with.
    if (estado == 0 && campo_filtro) {
        Cdato v = Cdato::Cdato_entero(valor_filtro);
        estado = relacion->modifica_campo(nuevo, campo_filtro->nombre, v, nullptr);
    }
    if (estado == 0)
        estado = t.confirma();
    // On any failure the row slot is reset to 0, so the grid holds no id whose creation was not
    // confirmed.
    if (estado) {
        const int32_t cero = 0;
        (void)filas.escribe(&cero, 1, fila);
        return muestra_error(estado);
    }
    return 0;
}

int Clisrel::edita(Cevento_celda& e, int32_t id)
{
    // Actions are offset by id_rejilla plus two leading columns to find the route; es1 and es2
    // hold only for direct fields (route length 1) that name a key.
    Cruta* r = entrada(e.accion - id_rejilla - 2);
    if (!r || !r->ultimo)
        return 0;
    const char* F = r->ultimo->nombre;
    const bool es1 = r->numero == 1 && mismo(F, campo_primero());
    const bool es2 = r->numero == 1 && mismo(F, campo_segundo());
    if (id == 0) {
        // On the new-row line (id 0), rows are created only for single-step routes with an owner,
        // and never with inverso 2.
        if (inverso == 2 || r->numero > 1 || !propietario)
            return 0;
        // The code column picks in mode 2 and the summary column in mode 1, and inverso decides
        // which key gets the owner.
        if (e.accion == columna_codigo || e.accion == columna_resumen) {
            const int32_t c =
                ventana.elige_concepto(tipo, clase, e.texto, e.accion == columna_codigo ? 2 : 1, 0,
                                       condicion.empty() ? nullptr : condicion.c_str());
            return inverso ? crea_fila(e.fila, c, propietario) : crea_fila(e.fila, propietario, c);
        }
        // Typing into a key column picks that side's record and puts the owner on the opposite
        // key.
        if (es1)
            return crea_fila(e.fila, elige(*r, e.texto, lista_conceptos, 2), propietario);
        if (es2)
            return crea_fila(e.fila, propietario, elige(*r, e.texto, lista_conceptos, 2));
        return 0;
    }
    int estado = 0;
    // On existing rows, an edit in the code column or a key column replaces the reference. Key 1
    // uses the owner's concept flag and key 2 the other side's, and a pick of 0 or less leaves the
    // row untouched.
    if (e.accion == columna_codigo || es1 || es2) {
        const int32_t c =
            e.accion == columna_codigo
                ? ventana.elige_concepto(tipo, clase, e.texto, 2, 0,
                                         condicion.empty() ? nullptr : condicion.c_str())
                : elige(*r, e.texto, es1 ? propio_concepto != 0 : lista_conceptos != 0, 2);
        if (c <= 0)
            return 0;
        Cdato v = Cdato::Cdato_entero(c);
        estado = relacion->modifica_campo(id, F, v, nullptr);
    } else
        estado = r->pon_texto(id, e.texto ? e.texto : "", nullptr);
    if (estado)
        return muestra_error(estado);
    if (observador)
        observador->campo_cambiado(*this, id, e.fila, F);
    return 0;
}

int Clisrel::copia(int todas)
{
    // Returns 1 when nothing was copied.
    if (copia_comun(*this, todas, relacion->nombre_tabla()) == 0)
        return 1;
    Cportapapeles& p = portapapeles();
    p.ides2.libera();
    // For each copied relation, ides2 receives the concept on its other side, in the same order as
    // ides.
    if (lista_conceptos && campo_otro)
        for (int i = 0; i < p.ides.numero(); ++i) {
            const int32_t c =
                relacion->lee_campo(*p.ides.elemento<int32_t>(i), campo_otro->nombre).entero();
            p.ides2.agrega(&c);
        }
    return 0;
}

// Clislin

namespace
{
// The currency columns: "pre" reached directly, "_net" and "_imp".
bool columna_moneda(const Cruta& r)
{
    // pre counts only as a direct field (route length 1), while _net and _imp count at any depth.
    if (!r.ultimo)
        return false;
    return (r.numero == 1 && mismo(r.ultimo->nombre, "pre")) || mismo(r.ultimo->nombre, "_net") ||
           mismo(r.ultimo->nombre, "_imp");
}
} // namespace

int Clislin::celda(Csolicitud_celda& s)
{
    const int32_t id = id_fila(s.fila);
    Cruta* r = entrada(s.columna - id_rejilla - 2);
    double factor = 0;
    // The currency is looked up only for currency columns on rows with a real id.
    const char* codigo = r && id > 0 && columna_moneda(*r)
                             ? moneda_documento(documento, propietario, factor)
                             : nullptr;
    // Without a row for the code, decimals fall back to 2 and the code itself is shown as the
    // symbol.
    Ccsvfila* fila = codigo && *codigo ? fila_codigo(codigo) : nullptr;
    // Net price and amount: the document's totals worked out over all its lines.
    const bool neto = r && r->ultimo && mismo(r->ultimo->nombre, "_net");
    const bool importe = r && r->ultimo && mismo(r->ultimo->nombre, "_imp");
    double calculado = 0;
    // _net and _imp are not read from the row: all of the owner's lines are read and summed, and
    // the matching line's value is taken. A failed read leaves 0.
    if ((neto || importe) && id > 0 && propietario > 0) {
        std::vector<Clinea_documento> lineas;
        if (lee_lineas_documento(documento, propietario, lineas) == 0) {
            (void)suma_lineas_documento(lineas, documento, false);
            for (const Clinea_documento& l : lineas)
                if (l.linea == id)
                    calculado = neto ? l.neto : l.importe;
        }
        // With no currency, the calculated value is right-aligned, using decp for _net and deci
        // for _imp. Painting gets text (blank for 0), and any other request gets a real.
        if (!codigo || !*codigo) {
            s.valor.limpia();
            const int32_t d = neto ? decp(documento) : deci(documento);
            if (s.pintando)
                s.valor.pon_texto(importe_texto(calculado, d).c_str());
            else
                s.valor.pon_real(calculado, d);
            s.alineacion = 2;
            return 0;
        }
    }
    // Non-currency columns and documents without a currency take the base cell.
    if (!codigo || !*codigo)
        return celda_base(s, 2);
    s.valor.limpia();
    const bool pre = mismo(r->ultimo->nombre, "pre");
    Cdato base;
    if (neto || importe)
        base.pon_real(calculado, -1);
    else
        (void)relacion->valor_campo(r->ultimo->nombre, id, base);
    const double v = base.real();
    // pre shows the stored foreign price premon instead of a conversion, and the other columns
    // multiply by the factor. Example: _imp 100 with factor 1.2 shows 120, with 100 in brackets.
    const double convertido = pre ? relacion->lee_campo(id, "premon").real() : v * factor;
    const int dec = fila ? decimales_moneda(*fila, MON_DEC_IMPORTE) : 2;
    // A non-paint request on pre gets only the foreign value as text, without alignment or the
    // bracketed base value.
    if (!s.pintando && pre) {
        s.valor.pon_texto(importe_texto(convertido, dec).c_str());
        return 0;
    }
    s.alineacion = 2;
    // The background is set only when painting and the cell has no background of its own.
    if (s.pintando && !s.fondo_propio)
        s.fondo = 0x01000000u | (224u << 16) | (224u << 8) | 224u;
    const std::string a = importe_texto(convertido, dec);
    const std::string b = importe_texto(v, deci(documento));
    char texto[600];
    // Shape is "converted symbol [base base-symbol]"; the buffer of 600 truncates longer results.
    std::snprintf(texto, sizeof texto, "%s %s [%s %s]", a.c_str(),
                  fila ? simbolo_fila(*fila) : codigo, b.c_str(), simbolo_moneda(documento));
    s.valor.pon_texto(texto);
    return 0;
}

int Clislin::evento(Cevento_celda& e)
{
    static char precio_base[256];
    Cruta* r = e.accion >= 0 ? entrada(e.accion - id_rejilla - 2) : nullptr;
    const int32_t id = id_fila(e.fila);
    // The foreign price and the base price are written together or not at all.
    Ctransaccion t(documento);
    bool en_moneda = false;
    // Only the direct pre field of a real row in a currency document takes this path.
    if (r && id > 0 && r->ultimo && r->numero == 1 && mismo(r->ultimo->nombre, "pre")) {
        double factor = 0;
        const char* codigo = moneda_documento(documento, propietario, factor);
        if (codigo && *codigo) {
            if (t.inicia() != 0)
                return muestra_error(-1);
            en_moneda = true;
            // The typed price is stored as premon, and the event text is then replaced by the base
            // price, so the generic edit stores that value in pre. Example: typing 120 with factor
            // 1.2 stores premon 120 and pre 100; a factor whose magnitude is under 0.00001 keeps
            // 120.
            const double p = texto_a_real(e.texto);
            if (const int estado =
                    relacion->graba_campo_ide(id, "premon", Cdato::Cdato_doble(p, -1)))
                return muestra_error(estado);
            const double b = std::fabs(factor) < 0.00001 ? p : p / factor;
            std::snprintf(precio_base, sizeof precio_base, "%s",
                          aplica_separadores(real_texto(b, -1), true));
            e.texto = precio_base;
        }
    }
    // Decided from the action and the id read on entry, before the base handler removes the row.
    const bool borrado = e.accion == EVENTO_ELIMINA && id > 0;
    int estado = Clisrel::evento(e);
    // Confirmed only when the transaction was started here and the base edit succeeded.
    if (en_moneda && estado == 0)
        estado = muestra_error(t.confirma());
    // The total is refreshed after deletions and after edits of can, pre or dsc.
    if (estado == 0 &&
        (borrado || (r && r->ultimo &&
                     (mismo(r->ultimo->nombre, "can") || mismo(r->ultimo->nombre, "pre") ||
                      mismo(r->ultimo->nombre, "dsc")))))
        muestra_total();
    return estado;
}

int Clislin::lista(int32_t nuevo, const char* consulta)
{
    const int estado = Clisrel::lista(nuevo, consulta);
    muestra_total();
    return estado;
}

int Clislin::mensaje(Cmensaje_lista& m)
{
    const int estado = Clisrel::mensaje(m);
    // A command on this grid carrying AVISO_SUELTA in the high word of wparam refreshes the total.
    if (estado == 0 && m.id == id_rejilla && m.mensaje == MENSAJE_COMANDO &&
        static_cast<int>((m.wparam >> 16) & 0xFFFF) == AVISO_SUELTA)
        muestra_total();
    return estado;
}

int Clislin::disposicion_columnas(Clis& salida, int32_t padre, int32_t g, const char* titulo_,
                                  const char* especificacion, int32_t opciones)
{
    std::string defecto;
    // Without a specification, a built-in one with translated resource captions is used, and
    // defecto keeps it alive until the base call returns.
    if (!especificacion) {
        char b[600];
        std::snprintf(b, sizeof b,
                      "des._uni,·-1 %s:des,6 tex,·6 can,2 pla,·1 pre,2 dsc,·1 "
                      "_net,·-2 _imp,·-2 '%s':des.pre,·2",
                      LEN("Recurso"), LEN("P.Recurso"));
        defecto = b;
        especificacion = defecto.c_str();
    }
    return Clisrel::disposicion_columnas(salida, padre, g, titulo_, especificacion, opciones);
}

void Clislin::muestra_total()
{
    // Without a grid id there is no counter to write to; otherwise the text goes to the control
    // id_rejilla + 21.
    if (!id_rejilla)
        return;
    const double P = propietario > 0 ? documento.conceptos().pre(propietario) : 0;
    double factor = 0;
    const char* codigo = moneda_documento(documento, propietario, factor);
    const std::string base = importe_texto(P, deci(documento));
    // With no currency only the owner's pre in base decimals is shown; otherwise the shape is
    // "(name) converted symbol [base base-symbol]".
    if (!codigo || !*codigo) {
        panel.pon_texto(id_rejilla + 21, base.c_str());
        return;
    }
    Ccsvfila* f = fila_codigo(codigo);
    const int dec = f ? decimales_moneda(*f, MON_DEC_IMPORTE) : 2;
    char texto[700];
    std::snprintf(texto, sizeof texto, "(%s)  %s %s [%s %s]", f ? f->texto(MON_NOMBRE) : codigo,
                  importe_texto(P * factor, dec).c_str(), f ? simbolo_fila(*f) : codigo,
                  base.c_str(), simbolo_moneda(documento));
    panel.pon_texto(id_rejilla + 21, texto);
}
