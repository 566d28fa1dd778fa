// Copy, paste, move, repeat and send to the parallel file of the list models.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/budget/Ccontab.h"
#include "app/budget/Cpresupuesto.h"
#include "app/db/Ctabla.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "app/navigation/portapapeles.h"
#include "app/windows/listas/Clisrel.h"
#include "app/windows/listas/Clistas.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"

namespace
{
bool mismo_nombre(const char* a, const char* b)
{
    // Null names never match; otherwise compara_texto mode 1 decides.
    return a && b && compara_texto(a, b, 1) == 0;
}

// The project to read the clipboard's ids from: this one, the parallel window's, or the
// file opened for the paste (kept in `abierto`). Null with the error recorded.
Cpresupuesto* origen_pegado(Clisreg& m, std::unique_ptr<Cpresupuesto>& abierto)
{
    // The parallel window's project is offered only when that window exists. documento_origen
    // chooses among it, this project and the clipboard's file.
    Cventana_lista* par = m.ventana.paralela();
    return documento_origen(m.documento, par ? &par->documento() : nullptr, portapapeles().archivo,
                            abierto);
}

// The paste question for a project opened for it: true to go on.
bool confirma_pegado(const std::string& ruta)
{
    char texto[1200];
    // snprintf cuts a long path to fit the 1200-byte buffer. Only an answer of 0 from mensaje
    // confirms.
    std::snprintf(texto, sizeof texto, "%s\n(%s)",
                  LEN("Quiere pegar el contenido del portapapeles"), ruta.c_str());
    return persona().mensaje(Ctipo_mensaje::pregunta, LEN("Pegar"), texto, LEN("Si"), LEN("No")) ==
           0;
}

// A concept of the source project in this one: itself within one project, else through
// the clipboard's copy map (copied once, reused by later pastes). 0 when it cannot be.
int32_t concepto_pegado(Clisreg& m, Cpresupuesto& origen, int32_t id)
{
    // Within one project the id is used as it is, with no copy.
    if (&origen == &m.documento)
        return id;
    return copia_concepto(portapapeles(), m.documento, origen, id, nullptr);
}

bool es_movimiento(Clisreg& m)
{
    // A paste is a move only when the recorded source and destination are the same control and
    // that control is this model's grid. A paste by command clears the destination, so it is never
    // a move.
    const Cportapapeles& p = portapapeles();
    return p.control_origen && p.control_destino == p.control_origen &&
           p.control_origen == m.rejilla();
}

// Puts a new record at `pos` of the rows (with its order value when `ordena`).
int inserta_fila(Clisreg& m, int32_t ide, int32_t pos, bool ordena)
{
    const int32_t cero = 0;
    // A pos beyond the rows is clamped to the end. Before the end, a 0 placeholder is opened at
    // pos, then either inserta_posicion handles it with the order value or the id is written into
    // it. At the end without ordering, the id is appended. An answer of 0 means placed, and
    // callers advance the position only then.
    if (pos > m.filas.numero())
        pos = m.filas.numero();
    if (pos < m.filas.numero())
        m.filas.inserta(pos, 1, &cero);
    if (ordena)
        return inserta_posicion(m.filas, *m.tabla, ide, pos);
    if (pos == m.filas.numero())
        m.filas.agrega(&ide);
    else
        *m.filas.elemento<int32_t>(pos) = ide;
    return 0;
}

int32_t tipo_en(Cdocumento& bd, int32_t concepto)
{
    // Answers 0 when the project has no "con" table.
    Ctabla* con = bd.busca_tabla("con");
    return con ? con->lee_campo(concepto, "tip").entero() : 0;
}

// Where a paste reads from: the source project (opened for it when it is another file)
// and the clipboard's table in it.
struct Cfuente_pegado
{
    // Owns the project opened from another file for the paste; origen may point into it or at a
    // project held elsewhere.
    std::unique_ptr<Cpresupuesto> abierto;
    Cpresupuesto* origen = nullptr;
    Ctabla* fuente = nullptr;
};

// Finds the paste's source, asking before it uses a project opened for it. Empty when
// ready, else what the paste answers (1 no source, shown; 0 declined).
std::optional<int> busca_fuente_pegado(Clisreg& m, Cfuente_pegado& f)
{
    const Cportapapeles& p = portapapeles();
    f.origen = origen_pegado(m, f.abierto);
    if (!f.origen) {
        m.panel.muestra_error();
        return 1;
    }
    if (f.abierto && !confirma_pegado(p.archivo))
        return 0;
    f.fuente = f.origen->busca_tabla(p.tabla.c_str());
    if (!f.fuente)
        return 1;
    return std::nullopt;
}
} // namespace

int32_t Clisreg::posicion_pega(int por_comando)
{
    Cportapapeles& p = portapapeles();
    // A paste by command ignores any recorded position and destination. Otherwise the clipboard's
    // position wins, then the grid's current row, then the end of the rows.
    if (por_comando) {
        p.posicion = -1;
        p.control_destino = nullptr;
    }
    int32_t pos = p.posicion;
    if (pos < 0)
        if (Crejilla_lista* r = rejilla())
            pos = r->actual();
    if (pos < 0)
        pos = filas.numero();
    return pos;
}

int Clisreg::mueve_filas(int32_t pos)
{
    // Moving needs an order field. Without one, or with no selection, nothing happens and 0 is
    // answered.
    if (!tabla || !tabla->campo_orden())
        return 0;
    Crejilla_lista* r = rejilla();
    const Clis* sel = r ? r->seleccion() : nullptr;
    if (!sel || sel->numero() == 0)
        return 0;
    // s holds the selected rows followed by the target position as its last element.
    Clis s(4);
    s.agrega_de(*sel);
    // nueva is the target less the selected rows above it: rows 1 and 3 moved to 5 give 3, and
    // that row is selected after the move.
    int32_t nueva = pos;
    for (int i = 0; i < sel->numero(); ++i)
        if (*sel->elemento<int32_t>(i) < pos)
            --nueva;
    s.agrega(&pos);
    // The reorder runs in one transaction. Any failing step is shown and answered without
    // repainting.
    Ctransaccion t(documento);
    int estado = t.inicia();
    if (estado == 0)
        estado = mueve_seleccion(filas, s, *tabla);
    if (estado == 0)
        estado = t.confirma();
    if (estado)
        return muestra_error(estado);
    r->repinta(0);
    r->selecciona(nueva);
    return 0;
}

int Clisreg::pega(int por_comando)
{
    // The base paste only reorders rows within its own grid; any other paste answers 1.
    if (!editable)
        return 0;
    const int32_t pos = posicion_pega(por_comando);
    if (es_movimiento(*this))
        return mueve_filas(pos);
    return 1;
}

int Clisreg::repite_seleccion()
{
    // Needs a model that lists the owner's own concept, and an owner. The type comes from
    // tipo_propio or the owner's "tip", and a type of 0 ends with nothing done.
    if (!propio_concepto || !propietario)
        return 0;
    Clis ids(4);
    seleccionados(ids);
    if (ids.numero() == 0)
        return error_pon(LEN("No hay líneas selecionadas"));
    const int32_t tp = tipo_propio ? tipo_propio : documento.conceptos().tip(propietario);
    if (!tp)
        return 0;
    // The targets are the window's selected concepts. The question and the progress appear only
    // when there is more than one.
    const Clis* sel = ventana.seleccion();
    const int n = sel ? sel->numero() : 0;
    std::unique_ptr<Cproceso_persona> proceso;
    if (n > 1) {
        char texto[600];
        std::snprintf(texto, sizeof texto, "%s\n(%d)",
                      LEN("Quiere repetir la selección de la lista actual\nen todos los "
                          "conceptos seleccionados\ndel mismo tipo"),
                      n);
        if (persona().mensaje(Ctipo_mensaje::pregunta, LEN("Repetir lista"), texto, LEN("Si"),
                              LEN("No")) != 0)
            return 0;
        proceso = std::make_unique<Cproceso_persona>(LEN("Repitiendo lista"));
    }
    Ctransaccion t(documento);
    if (t.inicia() != 0)
        return -1;
    for (int i = 0; i < n; ++i) {
        // Every 100 concepts the progress text is updated, and a nonzero answer stops the loop,
        // which still confirms the work done. The owner, invalid ids and concepts of another type
        // are skipped.
        if (i % 100 == 0 && aviso_texto("%d", i + 1) != 0)
            break;
        const int32_t c = ventana.concepto_posicion(*sel->elemento<int32_t>(i));
        if (c <= 0 || c == propietario || documento.conceptos().tip(c) != tp)
            continue;
        // A failed repeat answers 1 at once, without confirming the transaction.
        if (repite_en(c, ids) == 0)
            return 1;
    }
    return t.confirma();
}

int Clisreg::cierra_pegado(Ctransaccion& t, int32_t pos, int32_t conserva)
{
    // A failed confirm is shown and answered. Otherwise the grid gets the new row count, the
    // position reached and `conserva`.
    if (const int e = t.confirma())
        return muestra_error(e);
    if (Crejilla_lista* r = rejilla())
        r->pon_numero(filas.numero(), pos, conserva);
    return 0;
}

int Clisreg::a_paralelo()
{
    // Needs a model tied to a concept type, since the remote panel is looked up by that type. The
    // checks that follow require the parallel window to be open, its project in use and in edit
    // mode, its panel for the type open with a current concept, a local panel, and the same tab on
    // both sides.
    if (!tipo_propio)
        return 0;
    Cventana_lista* par = ventana.paralela();
    if (!par)
        return error_pon(LEN("No está abierto el archivo paralelo"));
    Cpresupuesto& otro = par->documento();
    if (!otro.en_uso() || !otro.modo_edicion)
        return error_pon(LEN("El archivo paralelo no está en edición"));
    Cpanel_lista* remoto = par->panel_tipo(tipo_propio);
    if (!remoto)
        return error_pon(LEN("No está abierta la ventana paralela"));
    if (!remoto->concepto_actual())
        return error_pon(LEN("No hay concepto seleccionado en la ventana paralela"));
    Cpanel_lista* local = ventana.panel_tipo(tipo_propio);
    if (!local)
        return error_pon(LEN("No está abierta la ventana de propiedades"));
    if (remoto->pagina() != local->pagina())
        return error_pon(LEN("Distinta pestaña en archivo paralelo"));
    // The destination is the remote panel's model for this grid id; if there is none, 0 is
    // answered with no message.
    Clisreg* destino = remoto->modelo(id_rejilla);
    if (!destino)
        return 0;
    // copia(0) copies the selection. The destination then pastes by command, so at its current row
    // or at its end, and the remote panel is notified only after both steps succeed.
    if (const int e = copia(0))
        return e;
    if (const int e = destino->pega(1))
        return e;
    remoto->notifica(1, 0);
    return 0;
}

// Clistab

int Clistab::pega(int por_comando)
{
    if (!editable)
        return 0;
    int32_t pos = posicion_pega(por_comando);
    if (es_movimiento(*this))
        return mueve_filas(pos);
    Cportapapeles& p = portapapeles();
    // Only lines of this same table, by name, can be pasted here.
    if (!mismo_nombre(p.tabla.c_str(), tabla->nombre_tabla()))
        return 1;
    Cfuente_pegado f;
    if (const std::optional<int> r = busca_fuente_pegado(*this, f))
        return *r;
    Cpresupuesto* origen = f.origen;
    Ctabla* fuente = f.fuente;
    // Each line is created anew under the owner, and references are followed only when the lines
    // come from another project.
    Copciones_traslado o;
    o.crea = 1;
    o.sigue_referencias = origen != &documento;
    Ctransaccion t(documento);
    if (t.inicia() != 0)
        return muestra_error(-1);
    for (int i = 0; i < p.ides.numero(); ++i) {
        const int32_t nuevo =
            tabla->traslada_linea(*fuente, *p.ides.elemento<int32_t>(i), o, propietario);
        // Lines that fail to transfer are skipped. pos advances only for lines that were placed,
        // so the rest keep the clipboard's order.
        if (nuevo <= 0)
            continue;
        if (inserta_fila(*this, nuevo, pos, tabla->campo_orden() != nullptr) == 0)
            ++pos;
    }
    return cierra_pegado(t, pos, 0);
}

// Clisrut

int Clisrut::pega(int por_comando)
{
    if (!editable)
        return 0;
    int32_t pos = posicion_pega(por_comando);
    // Rows here are concepts that point at the owner, so reordering them is not supported and
    // answers 1.
    if (es_movimiento(*this))
        return 1;
    Cportapapeles& p = portapapeles();
    // Needs a clipboard table, copied concepts in ides2 and a route field.
    if (p.tabla.empty() || p.ides2.numero() == 0 || !campo_otro)
        return 1;
    std::unique_ptr<Cpresupuesto> abierto;
    Cpresupuesto* origen = origen_pegado(*this, abierto);
    if (!origen)
        return -1;
    if (abierto && !confirma_pegado(p.archivo))
        return 0;
    // The position is clamped because rows are inserted straight into `filas`.
    pos = std::clamp(pos, 0, filas.numero());
    Ctransaccion t(documento);
    if (t.inicia() != 0)
        return muestra_error(-1);
    for (int i = 0; i < p.ides2.numero(); ++i) {
        const int32_t c = concepto_pegado(*this, *origen, *p.ides2.elemento<int32_t>(i));
        if (c <= 0)
            continue;
        // Each pasted concept is brought into this project and its route field is set to the
        // owner. A failed write skips the concept. conserva is 1 when closing.
        Cdato d = Cdato::Cdato_entero(propietario);
        if (tabla_otra->modifica_campo(c, campo_otro->nombre, d, nullptr) != 0)
            continue;
        filas.inserta(pos++, 1, &c);
    }
    return cierra_pegado(t, pos, 1);
}

// Clisrel

int Clisrel::pega(int por_comando)
{
    if (!editable)
        return 0;
    int32_t pos = posicion_pega(por_comando);
    if (es_movimiento(*this))
        return mueve_filas(pos);
    Cportapapeles& p = portapapeles();
    Cfuente_pegado f;
    if (const std::optional<int> r = busca_fuente_pegado(*this, f))
        return *r;
    Cpresupuesto* origen = f.origen;
    Ctabla* fuente = f.fuente;
    // Order values are written only when the relation is not inverse and has an order field.
    const bool ordena = inverso == 0 && relacion->campo_orden() != nullptr;
    const Cdeftab& d = relacion->definicion();
    const bool misma = mismo_nombre(fuente->nombre_tabla(), relacion->nombre_tabla());
    const bool de_rcc = inverso == 0 && mismo_nombre(relacion->nombre_tabla(), "doclin") &&
                        mismo_nombre(fuente->nombre_tabla(), "rcc");
    const bool listada = propietario && origen == &documento &&
                         mismo_nombre(fuente->nombre_tabla(), inverso == 0 ? d.tabla2 : d.tabla1);
    // There are four kinds of paste, tried in this order: records of this same relation table;
    // "rcc" decomposition lines pasted as "doclin" lines; records of the table this list shows,
    // from this project; and, for a concept list, the clipboard's copied concepts. When none
    // applies, 1 is answered.
    if (!misma && !de_rcc && !listada && !lista_conceptos)
        return 1;
    Ctransaccion t(documento);
    if (t.inicia() != 0)
        return muestra_error(-1);
    // coloca places a new record and advances pos. relaciona links the owner and the other record
    // in the side order `inverso` asks for, finding or creating the relation when there is a
    // filter field.
    const auto coloca = [&](int32_t nuevo) {
        if (nuevo > 0 && inserta_fila(*this, nuevo, pos, ordena) == 0)
            ++pos;
    };
    const auto relaciona = [&](int32_t otro) -> int32_t {
        const int32_t a = inverso ? otro : propietario, b = inverso ? propietario : otro;
        return campo_filtro ? relacion->busca_relacion(a, b, BUSCA_CREA)
                            : relacion->crea_relacion(a, b);
    };
    if (misma) {
        Copciones_traslado o;
        o.crea = 1;
        o.nueva_relacion = 1;
        // lado is the key of the side shown in the list, which the pasted relation points to.
        const char* lado = inverso ? d.clave1 : d.clave2;
        for (int i = 0; i < p.ides.numero(); ++i) {
            const int32_t id = *p.ides.elemento<int32_t>(i);
            // The listed record goes through the copy map, so that it is copied once.
            int32_t otro = fuente->lee_campo(id, lado).entero();
            if (lista_conceptos)
                otro = concepto_pegado(*this, *origen, otro);
            if (otro <= 0)
                continue;
            coloca(relacion->traslada_relacion(*fuente, id, o, inverso ? otro : propietario,
                                               inverso ? propietario : otro));
        }
    } else if (de_rcc) {
        for (int i = 0; i < p.ides.numero(); ++i) {
            const int32_t id = *p.ides.elemento<int32_t>(i);
            const int32_t hijo = fuente->lee_campo(id, "des").entero();
            const int32_t tp = tipo_en(*origen, hijo);
            // Only concepts of type 7 or 2 are pasted. Each one gets a new line carrying the
            // source's quantity "can", and the line is skipped when that write fails.
            if (tp != 7 && tp != 2)
                continue;
            const int32_t c = concepto_pegado(*this, *origen, hijo);
            const int32_t nuevo = c > 0 ? relacion->crea_relacion(propietario, c) : 0;
            if (nuevo <= 0)
                continue;
            Cdato can = Cdato::Cdato_doble(fuente->lee_campo(id, "can").real(), -1);
            if (relacion->modifica_campo(nuevo, "can", can, nullptr) != 0)
                continue;
            coloca(nuevo);
        }
    } else if (listada) {
        for (int i = 0; i < p.ides.numero(); ++i) {
            const int32_t id = *p.ides.elemento<int32_t>(i);
            // A non-empty condition filters each record with an SQL query on this project; a
            // record the query does not return is skipped.
            if (!condicion.empty()) {
                const std::string sql = std::string("select ide from ") + fuente->nombre_tabla() +
                                        " where ide=? and (" + condicion + ")";
                const ado::Valor v[] = {ado::Valor(static_cast<int>(id))};
                if (entero_sql(documento, sql.c_str(), v) == 0)
                    continue;
            }
            coloca(relaciona(id));
        }
    } else {
        for (int i = 0; i < p.ides2.numero(); ++i) {
            const int32_t id = *p.ides2.elemento<int32_t>(i);
            // A nonzero model type skips concepts of another type. When there is a filter field it
            // gets valor_filtro, and the result of that write is ignored.
            if (tipo && tipo_en(*origen, id) != tipo)
                continue;
            const int32_t c = concepto_pegado(*this, *origen, id);
            const int32_t nuevo = c > 0 ? relaciona(c) : 0;
            if (nuevo <= 0)
                continue;
            if (campo_filtro) {
                Cdato v = Cdato::Cdato_entero(valor_filtro);
                (void)relacion->modifica_campo(nuevo, campo_filtro->nombre, v, nullptr);
            }
            coloca(nuevo);
        }
    }
    return cierra_pegado(t, pos, 0);
}

int Clisrel::repite_en(int32_t concepto, const Clis& ids)
{
    // Without the other side's field nothing can be read, so 1 is answered with nothing done. Each
    // relation is copied with the target concept on the owner's side, and the first failure
    // answers 0, which makes repite_seleccion stop.
    if (!campo_otro)
        return 1;
    Copciones_traslado o;
    o.crea = 1;
    o.nueva_relacion = 1;
    for (int i = 0; i < ids.numero(); ++i) {
        const int32_t id = *ids.elemento<int32_t>(i);
        const int32_t otro = relacion->lee_campo(id, campo_otro->nombre).entero();
        if (relacion->traslada_relacion(*relacion, id, o, inverso ? otro : concepto,
                                        inverso ? concepto : otro) <= 0)
            return 0;
    }
    return 1;
}
