/*
 * Shared helpers and three list models over the document's records. Cliscon lists concepts,
 * Clisrut lists the concepts that another table links to the owner through a named field, and
 * Clistab lists the rows of a table keyed to the owner. Each model fills its rows by SQL on the
 * owner or falls back to the base listing, and lays out its grid from a specification. Copying
 * puts the selected ids and the source table on the clipboard, and a second id list when the rows
 * are concepts. Row changes reopen linked panes through sincroniza_enlaces.
 */
#include "app/windows/listas/Clistas.h"

#include <cstring>

#include "app/budget/Ccontab.h"
#include "app/budget/Cpresupuesto.h"
#include "app/budget/tabtip.h"
#include "app/db/Ctabla.h"
#include "app/db/Ctransaccion.h"
#include "app/navigation/portapapeles.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"

namespace
{
// The layout that disposicion_lineas_banco passes as its specification.
constexpr const char* LINEAS_BANCO =
    "fec,2 fecval,·2 ban,·4 conide,4 claide,4 com,4 docide,4 docide.ent,·4 imp,2 "
    "_sal,·-2";

// Null, empty, or only spaces, tabs and line breaks count as empty.
bool vacio(const char* t)
{
    if (!t)
        return true;
    while (*t == ' ' || *t == '\t' || *t == '\r' || *t == '\n')
        ++t;
    return *t == 0;
}

// Icon and sort key of a concept row (column 1).
void celda_icono_concepto(Clisreg& m, Csolicitud_celda& s, int32_t id)
{
    Ccontab& con = m.documento.conceptos();
    // Painting gets the small icon, or ICONO_FILA when the concept has none; other requests get
    // the sort key.
    if (s.pintando) {
        s.icono = con.icono(id, ICONO_PEQUENO, false);
        if (!s.icono || !*s.icono)
            s.icono = ICONO_FILA;
        return;
    }
    s.ancho_icono = 20;
    const int32_t t = con.tip(id);
    // The sort key is type times 1000 plus class, so rows group by type and then class; type 3
    // with class 12 gives 3012. Untyped concepts get no value.
    if (t)
        s.valor.pon_entero(t * 1000 + con.cla(id));
}

// The code and summary of a concept as the code column shows them ("code · summary").
void codigo_resumen(Ctabla& con, int32_t id, Cdato& valor)
{
    const char* c = con.texto_clave1(id);
    std::string t = c ? c : "";
    const char* r = con.lee_resumen(id);
    // The summary is joined to the code with a separator only when both are present.
    if (r && *r)
        t += t.empty() ? std::string(r) : std::string(" \xB7 ") + r;
    valor.pon_texto(t.c_str());
}

// The icon (1) and code-and-summary (2) columns of a concept row, and rows without an id;
// false leaves the cell to the record's columns.
bool celda_concepto(Clisreg& m, Csolicitud_celda& s)
{
    // The cell is cleared first, and rows without an id count as handled and stay empty.
    s.valor.limpia();
    const int32_t id = m.id_fila(s.fila);
    if (id <= 0)
        return true;
    const int32_t col = s.columna - m.id_rejilla;
    if (col == 1) {
        celda_icono_concepto(m, s, id);
        return true;
    }
    if (col == 2) {
        codigo_resumen(*m.tabla, id, s.valor);
        return true;
    }
    return false;
}
} // namespace

void sincroniza_enlaces(Clisreg& m, int32_t id)
{
    // Each column route with a destination reopens its record for the row, with both flags at 0.
    for (Cruta& r : m.columnas)
        if (r.destino)
            (void)m.ventana.abre_registro(r, id, 0, 0);
}

int copia_comun(Clisreg& m, int todas, const char* tabla)
{
    // Gathers every positive id in the list when todas is set, or else the selection, and returns
    // the count. With none, the clipboard is left untouched.
    Clis ids(4);
    if (todas) {
        for (int i = 0; i < m.filas.numero(); ++i)
            if (const int32_t id = *m.filas.elemento<int32_t>(i); id > 0)
                ids.agrega(&id);
    } else
        m.seleccionados(ids);
    if (ids.numero() == 0)
        return 0;
    Cportapapeles& p = portapapeles();
    p.control_origen = m.rejilla();
    p.ides.libera();
    p.ides.agrega_de(ids);
    // A null table name is stored as empty.
    p.tabla = tabla ? tabla : "";
    p.archivo = m.documento.archivo;
    return ids.numero();
}

// Cliscon

Cliscon::Cliscon(Cventana_lista& v, Cpanel_lista& p, int32_t tipo_, int32_t clase_)
    : Clisreg(v, p, &v.documento().conceptos())
{
    tipo = tipo_;
    clase = clase_;
    // Concept rows always count as concepts.
    lista_conceptos = 1;
}

int Cliscon::copia(int todas)
{
    if (copia_comun(*this, todas, tabla->nombre_tabla()) == 0)
        return 0;
    Cportapapeles& p = portapapeles();
    p.ides2.libera();
    // Here the concept ids serve as the second list as well.
    p.ides2.agrega_de(p.ides);
    return 0;
}

int Cliscon::celda(Csolicitud_celda& s)
{
    // Columns past the icon and code columns go to celda_base with an offset of 3.
    return celda_concepto(*this, s) ? 0 : celda_base(s, 3);
}

int Cliscon::disposicion_columnas(Clis& salida, int32_t padre, int32_t g, const char* titulo_,
                                  const char* especificacion, int32_t opciones)
{
    disposicion(salida, padre, g, titulo_, opciones);
    columna_icono(salida);
    const char* r = tipo ? documento.tipos().resumen(tipo, 0, false) : nullptr;
    // Column 2 is captioned with the type's summary, or with a generic caption when there is none.
    salida.agrega_formato(" '%s *',-6", r && *r ? r : LEN("Código y Resumen"));
    columnas_especificacion(salida, *tabla, especificacion, false);
    salida.agrega_texto("\r\n");
    return 0;
}

bool Cliscon::pregunta_borrado(Cevento_celda& e, int32_t id)
{
    char texto[600];
    std::snprintf(texto, sizeof texto, "%s\n(%s)", LEN("Quiere eliminar el concepto"),
                  documento.conceptos().descripcion(id, 0));
    return confirma_borrado(e, LEN("Eliminar concepto"), texto);
}

int Cliscon::borra(Cevento_celda&, int32_t id)
{
    // The row goes from the list whether or not the concept could be deleted.
    if (tabla->elimina(id, ELIMINA_BD) != 0)
        panel.muestra_error();
    return 0;
}

int Cliscon::activa(Cevento_celda& e, int32_t id)
{
    // Grid column minus 2 indexes the routes; a route with a destination opens its record, and
    // otherwise the row's concept is activated.
    if (Cruta* r = entrada(e.columna - 2); r && r->destino && id > 0)
        return ventana.abre_registro(*r, id, 1, 1);
    if (id > 0)
        (void)activa_concepto(id, 1, 1);
    return 0;
}

void Cliscon::cambia_fila(Cevento_celda&, int32_t id)
{
    if (id <= 0)
        return;
    panel.pon_cambiando(true);
    // The concept is activated only when its type differs from the type of a concept panel (0 for
    // other panels), so moving between rows of that type keeps the pane.
    const int32_t tp = panel.clase_panel() == PANEL_CONCEPTO ? panel.tipo_concepto() : 0;
    if (documento.conceptos().tip(id) != tp)
        (void)activa_concepto(id, 0, 0);
    sincroniza_enlaces(*this, id);
    panel.pon_cambiando(false);
}

int Cliscon::edita(Cevento_celda& e, int32_t id)
{
    // Routes start after the icon and code columns, so the offset is 3.
    Cruta* r = entrada(e.accion - id_rejilla - 3);
    if (!r || id <= 0)
        return 0;
    return graba_entrada(*r, id, e.texto);
}

// Clisrut

Clisrut::Clisrut(Cventana_lista& v, Cpanel_lista& p, const char* ruta, int32_t clase_)
    : Clisreg(v, p, &v.documento().conceptos())
{
    clase = clase_;
    // The route is "table.field": without a dot, or when the field or the table is not found,
    // campo_otro stays null and the list uses the base behaviour.
    const std::string r = ruta ? ruta : "";
    const size_t punto = r.find('.');
    if (punto == std::string::npos)
        return;
    const std::string t = r.substr(0, punto);
    campo_otro = busca_campo_tabla(r.substr(punto + 1).c_str(), documento, t.c_str());
    if (!campo_otro)
        return;
    tabla_otra = documento.busca_tabla(t.c_str());
    if (!tabla_otra) {
        campo_otro = nullptr;
        return;
    }
    tipo = tipo_de_tabla(*tabla_otra);
    lista_conceptos = tipo || tabla_otra == tabla;
    // When the linking field is a reference, its referenced table is the owner's side, and a typed
    // one takes its class from the field's parametro.
    if (campo_otro->es_referencia())
        tabla_propia = documento.busca_tabla(campo_otro->tabla_ref);
    if (tabla_propia) {
        tipo_propio = tipo_de_tabla(*tabla_propia);
        if (tipo_propio)
            clase_propia = campo_otro->parametro;
        propio_concepto = tipo_propio || tabla_propia == tabla;
    }
}

int Clisrut::lista(int32_t nuevo, const char* consulta)
{
    if (consulta || !campo_otro || !consulta_propia(nuevo))
        return Clisreg::lista(nuevo, consulta);
    // Lists the concepts whose id appears in the linking table with the field equal to the owner;
    // the class parameter comes before the owner, matching the placeholders, and the default order
    // is cod.
    std::string sql = "select ide from con where ";
    std::vector<ado::Valor> p;
    if (clase) {
        sql += "cla=? and ";
        p.emplace_back(static_cast<int>(clase));
    }
    sql += std::string("ide in (select ide from ") + tabla_otra->nombre_tabla() + " where " +
           campo_otro->nombre + "=?) order by " + (orden.empty() ? "cod" : orden);
    p.emplace_back(static_cast<int>(nuevo));
    return lista_sql(nuevo, sql, p);
}

int Clisrut::copia(int todas)
{
    if (!campo_otro)
        return 0;
    // The clipboard names the linking table, not the concept table.
    if (copia_comun(*this, todas, tabla_otra->nombre_tabla()) == 0)
        return 0;
    Cportapapeles& p = portapapeles();
    p.ides2.libera();
    if (lista_conceptos)
        p.ides2.agrega_de(p.ides);
    return 0;
}

int Clisrut::celda(Csolicitud_celda& s)
{
    return celda_concepto(*this, s) ? 0 : celda_base(s, 3);
}

int Clisrut::disposicion_columnas(Clis& salida, int32_t padre, int32_t g, const char* titulo_,
                                  const char* especificacion, int32_t editable_codigo)
{
    // The header is always emitted, and without a route nothing more is.
    disposicion(salida, padre, g, titulo_, 0);
    if (!campo_otro)
        return 0;
    columna_icono(salida);
    const char* r = tipo && clase ? documento.tipos().resumen(tipo, clase, false) : nullptr;
    if (!r || !*r)
        r = traduce_marcado(tabla_otra->etiqueta() ? tabla_otra->etiqueta() : "");
    // editable_codigo chooses width 6 or -6 for the code column.
    salida.agrega_formato(" '%s *',%s6", r, editable_codigo ? "" : "-");
    columnas_especificacion(salida, *tabla_otra, especificacion, false);
    salida.agrega_texto("\r\n");
    return 0;
}

int Clisrut::borra(Cevento_celda&, int32_t id)
{
    // The concept stays; only its link to the owner goes (the row goes in any case).
    Cdato cero = Cdato::Cdato_entero(0);
    if (campo_otro)
        (void)tabla_otra->modifica_campo(id, campo_otro->nombre, cero, nullptr);
    return 0;
}

int Clisrut::activa(Cevento_celda& e, int32_t id)
{
    if (Cruta* r = entrada(e.columna - 2); r && r->destino && id > 0)
        return ventana.abre_registro(*r, id, 1, 1);
    if (tipo && id > 0)
        (void)activa_concepto(id, 1, 1);
    return 0;
}

void Clisrut::cambia_fila(Cevento_celda&, int32_t id)
{
    // Activates only in typed lists whose type differs from the owner's.
    if (id > 0 && tipo && tipo != tipo_propio)
        (void)activa_concepto(id, 0, 0);
}

int Clisrut::edita(Cevento_celda& e, int32_t id)
{
    if (!campo_otro)
        return 0;
    const int32_t col = e.accion - id_rejilla;
    // Column 2 relinks: the picked concept's field is set to the owner and the row shows the
    // concept. Other routes start at column 3.
    if (col == 2) {
        const int32_t elegido = ventana.elige_concepto(tipo, clase, e.texto, 2, 0, nullptr);
        if (elegido <= 0)
            return 0;
        Cdato d = Cdato::Cdato_entero(propietario);
        if (const int estado = tabla_otra->modifica_campo(elegido, campo_otro->nombre, d, nullptr))
            return muestra_error(estado);
        (void)filas.escribe(&elegido, 1, e.fila);
        return 0;
    }
    Cruta* r = entrada(col - 3);
    if (!r || id <= 0)
        return 0;
    return graba_entrada(*r, id, e.texto);
}

// Clistab

Clistab::Clistab(Ctabla& t, Cventana_lista& v, Cpanel_lista& p) : Clisreg(v, p, &t)
{
    tabla_lineas = &t;
    if (t.clave1())
        campo_propio = t.busca_campo(t.clave1());
    if (t.definicion().tabla1)
        tabla_propia = documento.busca_tabla(t.definicion().tabla1);
    if (tabla_propia) {
        tipo_propio = tipo_de_tabla(*tabla_propia);
        propio_concepto = tipo_propio || tabla_propia == &documento.conceptos();
    }
}

int Clistab::solo_lectura()
{
    Crejilla_lista* r = rejilla();
    // Same rule as the relation list, without the direction test.
    return en_edicion() && tabla->campo_orden() && (!r || r->cabecera_valor() == 0) ? 0 : 1;
}

int Clistab::lista(int32_t nuevo, const char* consulta)
{
    int estado;
    if (consulta || !campo_propio || !consulta_propia(nuevo))
        estado = Clisreg::lista(nuevo, consulta);
    else {
        // The order falls back to the table's order field and then to ide.
        const char* o = !orden.empty()         ? orden.c_str()
                        : tabla->campo_orden() ? tabla->campo_orden()
                                               : "ide";
        const std::string sql = std::string("select ide from ") + tabla->nombre_tabla() +
                                " where " + campo_propio->nombre + "=? order by " + o;
        estado = lista_sql(nuevo, sql, {ado::Valor(static_cast<int>(nuevo))});
    }
    if (estado == 0 && observador) {
        Crejilla_lista* r = rejilla();
        const int32_t f = r ? r->actual() : -1;
        const int32_t id = id_fila(f);
        observador->fila_actual(*this, id > 0 ? id : 0, id >= 0 ? f : -1);
    }
    return estado;
}

int Clistab::copia(int todas)
{
    // Returns 1 when nothing was copied; the ids also fill the second list only when the owner's
    // side is concepts.
    if (copia_comun(*this, todas, tabla->nombre_tabla()) == 0)
        return 1;
    Cportapapeles& p = portapapeles();
    p.ides2.libera();
    if (propio_concepto)
        p.ides2.agrega_de(p.ides);
    return 0;
}

int Clistab::disposicion_columnas(Clis& salida, int32_t padre, int32_t g, const char* titulo_,
                                  const char* especificacion, int32_t opciones)
{
    disposicion(salida, padre, g, titulo_, opciones);
    columna_icono(salida);
    columnas_especificacion(salida, *tabla, especificacion, false);
    salida.agrega_texto("\r\n");
    return 0;
}

int disposicion_lineas_banco(Clistab& modelo, Clis& salida)
{
    // Uses fixed parent and grid ids with the bank-line layout.
    return modelo.disposicion_columnas(salida, 902, 2100, nullptr, LINEAS_BANCO, 0);
}

int Clistab::repite_en(int32_t concepto, const Clis& ids)
{
    // Each line is carried to the concept with creation on; the first failure returns 0, and 1
    // means every line was carried.
    Copciones_traslado o;
    o.crea = 1;
    for (int i = 0; i < ids.numero(); ++i)
        if (tabla->traslada_linea(*tabla, *ids.elemento<int32_t>(i), o, concepto) <= 0)
            return 0;
    return 1;
}

int Clistab::borra(Cevento_celda& e, int32_t id)
{
    if (const int estado = tabla->elimina(id, ELIMINA_BD))
        return muestra_error(estado);
    if (observador)
        observador->fila_eliminada(*this, id, e.fila);
    return 0;
}

int Clistab::activa(Cevento_celda& e, int32_t id)
{
    if (Cruta* r = entrada(e.columna - 1); r && r->destino && id > 0)
        return ventana.abre_registro(*r, id, 1, 1);
    if (tipo && id > 0)
        (void)activa_concepto(id, 1, 1);
    return 0;
}

void Clistab::cambia_fila(Cevento_celda& e, int32_t id)
{
    panel.pon_cambiando(true);
    if (id > 0)
        sincroniza_enlaces(*this, id);
    // Unlike the relation list, the observer is told while the panel is still flagged as changing.
    if (observador)
        observador->fila_actual(*this, id, e.fila);
    panel.pon_cambiando(false);
}

void Clistab::fuera_de_lista(Cevento_celda& e)
{
    if (observador)
        observador->fila_actual(*this, 0, e.fila);
}

int Clistab::edita(Cevento_celda& e, int32_t id)
{
    Cruta* r = entrada(e.accion - id_rejilla - 2);
    if (!r)
        return 0;
    if (id > 0) {
        // An existing row writes through the route and reports the field name, or an empty name
        // when the route has no final field.
        if (const int estado = graba_entrada(*r, id, e.texto))
            return estado;
        if (observador)
            observador->campo_cambiado(*this, id, e.fila, r->ultimo ? r->ultimo->nombre : "");
        return 0;
    }
    // On the new-row line, blank text or no owner creates nothing.
    if (vacio(e.texto) || !propietario)
        return 0;
    Ctransaccion t(documento);
    if (t.inicia() != 0)
        return muestra_error(-1);
    const int32_t nuevo = tabla->crea_ide(propietario);
    if (nuevo <= 0)
        return muestra_error(-1);
    int estado = 0;
    // Ordered tables insert the new id at the row by position; others just write it into the slot.
    if (tabla->campo_orden())
        estado = inserta_posicion(filas, *tabla, nuevo, e.fila);
    else
        (void)filas.escribe(&nuevo, 1, e.fila);
    if (estado == 0)
        estado = r->pon_texto(nuevo, e.texto, nullptr);
    if (estado == 0)
        estado = t.confirma();
    // On failure the slot is reset to 0, and the observer hears of the row only after it is
    // confirmed.
    if (estado) {
        const int32_t cero = 0;
        (void)filas.escribe(&cero, 1, e.fila);
        return muestra_error(estado);
    }
    if (observador)
        observador->fila_creada(*this, nuevo, e.fila);
    return 0;
}
