/*
 * Implements the list model base. `disposicion` writes the layout text and records the grid id.
 * `lista` and `lista_sql` run an id query, and `pon_lista` stores the ids in `filas` and refreshes
 * the grid. `celda` fills cells from the row ids and the routes in `columnas`. `evento` and
 * `mensaje` route the grid's events and messages to virtual steps that subclasses override.
 * `filas` holds 4-byte ids, with 0 for a new row that has no record. Control ids are offsets from
 * `id_rejilla`: +1 is the icon column, +2 onward the route entries, and +20 to +25 the title
 * statics and the list button. `rejilla()` answers null while `id_rejilla` is still 0.
 */
#include "app/windows/listas/Clisreg.h"

#include <cstring>

#include "app/budget/Ccontab.h"
#include "app/budget/Cpresupuesto.h"
#include "app/budget/tabtip.h"
#include "app/db/Ctabla.h"
#include "app/db/consultas.h"
#include "app/navigation/portapapeles.h"
#include "framework/core/campos.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"

namespace
{
// Type and class as one sort key: classes stay inside their type.
int32_t clave_tipo_clase(int32_t tipo, int32_t clase)
{
    // Type 3 with class 7 gives 3007. While classes stay below 1000, every key of type 2 sorts
    // before it.
    return tipo * 1000 + clase;
}
} // namespace

Clisreg::Clisreg(Cventana_lista& ventana, Cpanel_lista& panel, Ctabla* tabla)
    : documento(ventana.documento()), ventana(ventana), panel(panel), tabla(tabla)
{
}

Clisreg::~Clisreg() = default;

bool Clisreg::en_edicion() const
{
    return documento.en_uso() && documento.modo_edicion != 0;
}

bool Clisreg::consulta_propia(int32_t nuevo) const
{
    return documento.en_uso() && nuevo != 0;
}

Crejilla_lista* Clisreg::rejilla()
{
    return id_rejilla ? panel.rejilla(id_rejilla) : nullptr;
}

int32_t Clisreg::id_fila(int32_t fila) const
{
    // A row inserted by EVENTO_INSERTA holds 0 until a record is written for it.
    if (fila < 0 || fila >= filas.numero())
        return -1;
    return *filas.elemento<int32_t>(fila);
}

Cruta* Clisreg::entrada(int n)
{
    return n >= 0 && n < static_cast<int>(columnas.size()) ? &columnas[n] : nullptr;
}

int Clisreg::solo_lectura()
{
    // Edits and drops are accepted only when the list is editable and the project is in edit mode.
    return editable && en_edicion() ? 0 : 1;
}

int Clisreg::copia(int)
{
    // The base model refuses every copy; only lists that override it copy rows.
    return 1;
}

int Clisreg::repite()
{
    return repite_seleccion();
}

void Clisreg::seleccionados(Clis& salida)
{
    salida.libera();
    salida.inicia(4);
    Crejilla_lista* r = rejilla();
    const Clis* sel = r ? r->seleccion() : nullptr;
    if (!sel)
        return;
    // The selection holds row indexes, not ids. Each index is mapped through `filas`, and new rows
    // (0) and indexes outside the list (-1) are left out.
    for (int i = 0; i < sel->numero(); ++i) {
        const int32_t id = id_fila(*sel->elemento<int32_t>(i));
        if (id > 0)
            salida.agrega(&id);
    }
}

void Clisreg::vacia()
{
    // Clearing the owner makes the next `pon_lista` count as an owner change, so the grid position
    // resets.
    propietario = 0;
    filas.libera();
    if (Crejilla_lista* r = rejilla()) {
        r->pon_numero(0, -1, 0);
        r->pon_modo(0);
        r->pon_valores(0, 0);
    }
}

int Clisreg::activa_concepto(int32_t id, int muestra, int crea)
{
    // A concept panel changes its own current concept. Any other panel leaves the change to the
    // document window.
    if (panel.clase_panel() == PANEL_CONCEPTO)
        return panel.cambia_concepto(id, muestra, crea);
    return ventana.muestra_relacion(id, muestra, crea);
}

int Clisreg::muestra_error(int estado)
{
    // The status comes back unchanged, so callers can wrap a call and return its result directly.
    if (estado)
        panel.muestra_error();
    return estado;
}

// Layout

int Clisreg::disposicion(Clis& salida, int32_t padre, int32_t rejilla_id, const char* titulo_,
                         int32_t opciones)
{
    id_padre = padre;
    id_rejilla = rejilla_id;
    propietario = 0;
    // The title statics are written only for a non-null, non-empty title; otherwise the grid line
    // alone is written.
    const bool con_titulo = titulo_ && *titulo_;
    if (con_titulo) {
        salida.agrega_formato("%d,T,,,1 ", padre);
        salida.agrega_formato("%d:S%s,'%s' ", rejilla_id + 20, (opciones & 1) ? "l2" : "l1",
                              titulo_);
        if (opciones & 2)
            salida.agrega_formato("%d:Sl0e,,:m:m ", rejilla_id + 22);
        salida.agrega_formato("%d:S%se,,:m", rejilla_id + 21, (opciones & 2) ? "l2" : "l0");
        // The list button (+25) appears only on concept lists. Other lists close the title line
        // with CRLF instead.
        if (lista_conceptos)
            salida.agrega_linea("  %d:Bf0b2a1,:'%s':'%s',d,-1:::1", rejilla_id + 25, ICONO_LISTA,
                                LEN("Lista a Ventana Principal"));
        else
            salida.agrega_texto("\r\n");
    }
    std::string contador;
    // The counter reference names the last title static: with rejilla_id 100 it is "c122" when
    // opciones has bit 2, else "c121".
    if (con_titulo)
        contador = "c" + std::to_string(rejilla_id + ((opciones & 2) ? 22 : 21));
    salida.agrega_linea("%d  %d:VCAM%s%s,,,:%s::8Z", padre, rejilla_id, contador.c_str(),
                        (opciones & 4) ? "h" : "", con_titulo ? "m" : "0");
    titulo = con_titulo ? titulo_ : "";
    return 0;
}

void Clisreg::columna_icono(Clis& salida)
{
    salida.agrega_formato("%d '%s',-1", id_rejilla, "\xB7");
}

std::vector<Clisreg::Citem> Clisreg::items_especificacion(const char* especificacion)
{
    std::vector<Citem> items;
    const std::string texto = especificacion ? especificacion : "";
    size_t i = 0;
    while (i < texto.size()) {
        while (i < texto.size() && texto[i] == ' ')
            ++i;
        if (i >= texto.size())
            break;
        // One item: blanks inside quotes belong to the caption.
        size_t j = i;
        char comilla = 0;
        // Items are separated by blanks outside quotes, and a quote opens only when no other quote
        // is open.
        while (j < texto.size() && (comilla || texto[j] != ' ')) {
            if (comilla && texto[j] == comilla)
                comilla = 0;
            else if (!comilla && (texto[j] == '\'' || texto[j] == '"'))
                comilla = texto[j];
            ++j;
        }
        std::string item = texto.substr(i, j - i);
        i = j;
        Citem it;
        comilla = 0;
        for (size_t k = 0; k < item.size(); ++k) {
            if (comilla && item[k] == comilla)
                comilla = 0;
            else if (!comilla && (item[k] == '\'' || item[k] == '"'))
                comilla = item[k];
            else if (!comilla && item[k] == ':') {
                // The caption is copied into a NUL-terminated buffer for the C-string call.
                std::vector<char> b(item.begin(), item.begin() + static_cast<long>(k));
                b.push_back(0);
                it.rotulo = quita_delimitadores(b.data());
                it.con_rotulo = true;
                item.erase(0, k + 1);
                break;
            }
        }
        // The width is everything after the first comma of what is left. For example, "'Unit
        // price':precio,-8" gives the caption Unit price, the route precio and the width -8.
        if (const size_t c = item.find(','); c != std::string::npos) {
            it.ancho = item.substr(c + 1);
            item.erase(c);
        }
        it.ruta = item;
        items.push_back(std::move(it));
    }
    return items;
}

void Clisreg::pieza_columna(Clis& salida, const Cruta& ruta, const std::string& rotulo,
                            std::string ancho, bool enumerados)
{
    const Ccampo& f = *ruta.ultimo;
    // A choice field written with `enumerados` defaults to width 4 and carries its translated
    // domain. Any other field defaults to width 1, and " *" is added when the route has a destino.
    if (enumerados && f.clase == TC_OPCION)
        salida.agrega_formato(" '%s',%s:'%s'", rotulo.c_str(), ancho.empty() ? "4" : ancho.c_str(),
                              f.dominio ? traduce(f.dominio) : "");
    else
        salida.agrega_formato(" '%s%s',%s", rotulo.c_str(), ruta.destino ? " *" : "",
                              ancho.empty() ? "1" : ancho.c_str());
}

bool Clisreg::columnas_especificacion(Clis& salida, Ctabla& base, const char* especificacion,
                                      bool enumerados)
{
    bool todas_fijas = true;
    bool alguna = false;
    for (const Citem& it : items_especificacion(especificacion)) {
        Cruta ruta;
        // Items whose route does not resolve to a final field are skipped before any piece is
        // written. This keeps the positions in `columnas` in step with the pieces.
        if (ruta.analiza_en(base, it.ruta.c_str(), 0) != 0 || !ruta.ultimo)
            continue;
        alguna = true;
        pieza_columna(salida, ruta, it.con_rotulo ? it.rotulo : rotulo_columna(ruta), it.ancho,
                      enumerados);
        // An empty width has no "-" either, so a single such item makes the answer false.
        if (it.ancho.find('-') == std::string::npos)
            todas_fijas = false;
        columnas.push_back(ruta);
    }
    // With no accepted column the answer is false even though no width lacked a "-".
    return alguna && todas_fijas;
}

std::string Clisreg::rotulo_columna(const Cruta& ruta)
{
    return ruta.ultimo && ruta.ultimo->etiqueta ? traduce_marcado(ruta.ultimo->etiqueta) : "";
}

// Filling

int Clisreg::lista(int32_t nuevo, const char* consulta)
{
    Clis ids(4);
    int estado = 0;
    // The query runs only for a document with a file and a non-empty query. Otherwise an empty id
    // list is installed for the owner.
    if (!documento.archivo.empty() && consulta && *consulta) {
        estado = consulta_enteros(consulta, documento, ids);
        // A failed query still installs an empty list, and the caller gets the query's status
        // rather than `pon_lista`'s 0.
        if (estado)
            ids.libera();
    }
    const int r = pon_lista(nuevo, ids);
    return estado ? estado : r;
}

int Clisreg::lista_sql(int32_t nuevo, const std::string& sql,
                       const std::vector<ado::Valor>& parametros)
{
    Clis ids(4);
    int estado = 0;
    if (!documento.archivo.empty()) {
        estado = consulta_enteros(sql.c_str(), documento, ids, parametros);
        if (estado)
            ids.libera();
    }
    const int r = pon_lista(nuevo, ids);
    return estado ? estado : r;
}

int Clisreg::pon_lista(int32_t nuevo, const Clis& ids)
{
    const int32_t previo = propietario;
    const int n_previo = filas.numero();
    propietario = nuevo;
    filas.libera();
    filas.inicia(4);
    filas.agrega_de(ids);
    Crejilla_lista* r = rejilla();
    // Without a grid the owner and the ids are still stored.
    if (!r)
        return 0;
    // For the same owner and row count the grid only repaints. For the same owner with a new count
    // it keeps the current row. For a new owner it resets with no current row.
    if (previo == propietario && n_previo == filas.numero())
        r->repinta(0);
    else if (previo == propietario)
        r->pon_numero(filas.numero(), r->actual(), 1);
    else
        r->pon_numero(filas.numero(), -1, 0);
    // Edit mode needs an editing project, a nonzero owner and an editable list.
    r->pon_modo(en_edicion() && propietario && editable ? 1 : 0);
    r->pon_valores(1, 0);
    return 0;
}

// Cells

int Clisreg::celda(Csolicitud_celda& s)
{
    // Route entries begin at column id_rejilla + 2, so entry 0 is column +2.
    return celda_base(s, 2);
}

int Clisreg::celda_base(Csolicitud_celda& s, int32_t primera)
{
    // The value is cleared first, so every early return leaves an empty cell.
    s.valor.limpia();
    const int32_t id = id_fila(s.fila);
    if (id <= 0)
        return 0;
    const int32_t col = s.columna - id_rejilla;
    if (col == 1) {
        int32_t concepto = 0;
        if (lista_conceptos && campo_otro && tabla)
            concepto = tabla->lee_campo(id, campo_otro->nombre).entero();
        if (s.pintando) {
            s.icono = nullptr;
            if (concepto > 0)
                s.icono = documento.conceptos().icono(concepto, ICONO_PEQUENO, false);
            if (!s.icono || !*s.icono)
                s.icono = ICONO_FILA;
            if (tabla && tabla->tipo() == TABLA_RELACION)
                s.icono_superpuesto = ICONO_RELACION;
            return 0;
        }
        s.ancho_icono = 20;
        int32_t t = tipo, c = clase;
        // When the list lacks a type or a class, a row with a concept fills the type only if it is
        // missing. The class is taken from the concept whenever this branch runs.
        if (concepto > 0 && (!tipo || !clase)) {
            if (!t)
                t = documento.conceptos().tip(concepto);
            c = documento.conceptos().cla(concepto);
        }
        // Without a type the cell has no sort value.
        if (t)
            s.valor.pon_entero(clave_tipo_clase(t, c));
        return 0;
    }
    Cruta* ruta = entrada(col - primera);
    if (!ruta)
        return 0;
    Ccelda_ruta c;
    // A route that cannot produce the cell leaves it empty.
    if (::celda(c, *ruta, id) != 0)
        return 0;
    s.valor.pon_texto(c.texto.c_str());
    if (s.pintando) {
        if (ruta->alineacion != -1)
            s.alineacion = ruta->alineacion;
        // An icon from the route replaces the text of the cell while painting.
        if (c.icono) {
            s.icono = c.icono;
            s.valor.limpia();
        }
    }
    return 0;
}

// Events

bool Clisreg::pregunta_borrado(Cevento_celda& e, int32_t)
{
    return confirma_borrado(e, LEN("Eliminar"), LEN("Quiere eliminar la selección"));
}

bool Clisreg::confirma_borrado(Cevento_celda& e, const char* titulo_, const char* texto)
{
    // Once the gesture is confirmed, later rows of the same deletion are not asked again.
    if (e.confirmado && e.confirmado->entero() != 0)
        return true;
    // Any nonzero answer of the message refuses the deletion.
    if (persona().mensaje(Ctipo_mensaje::pregunta, titulo_, texto, LEN("Si"), LEN("No")) != 0)
        return false;
    if (e.confirmado)
        e.confirmado->pon_entero(1);
    return true;
}

int Clisreg::activa(Cevento_celda&, int32_t id)
{
    // A new row (id 0) does nothing when activated.
    if (id > 0)
        (void)activa_concepto(id, 1, 1);
    return 0;
}

void Clisreg::cambia_fila(Cevento_celda&, int32_t) {}

int Clisreg::edita(Cevento_celda& e, int32_t id)
{
    // `accion` is the edited column id, mapped to an entry with the same +2 offset that `celda`
    // uses.
    Cruta* ruta = entrada(e.accion - id_rejilla - 2);
    if (!ruta || id <= 0)
        return 0;
    return graba_entrada(*ruta, id, e.texto);
}

int Clisreg::graba_entrada(Cruta& ruta, int32_t id, const char* texto)
{
    return muestra_error(ruta.pon_texto(id, texto ? texto : "", nullptr));
}

int Clisreg::evento(Cevento_celda& e)
{
    if (e.accion == EVENTO_INSERTA) {
        const int32_t cero = 0;
        // The position may equal the row count, which appends. The placeholder id 0 marks a row
        // without a record.
        if (e.fila < 0 || e.fila > filas.numero())
            return LISTA_RECHAZADO;
        filas.inserta(e.fila, 1, &cero);
        return 0;
    }
    const int32_t id = id_fila(e.fila);
    // A row outside the list is refused. A current-row change to it is first reported through
    // `fuera_de_lista`.
    if (id < 0) {
        if (e.accion == EVENTO_FILA)
            fuera_de_lista(e);
        return LISTA_RECHAZADO;
    }
    if (e.accion == EVENTO_ELIMINA) {
        if (!editable)
            return LISTA_RECHAZADO;
        // A new row is dropped without the question or `borra`. A nonzero status from `borra` is
        // returned and the row is kept.
        if (id > 0) {
            if (!pregunta_borrado(e, id))
                return LISTA_RECHAZADO;
            if (const int estado = borra(e, id))
                return estado;
        }
        filas.elimina(e.fila, 1);
        return 0;
    }
    if (e.accion == EVENTO_ACTIVA)
        return activa(e, id);
    if (e.accion == EVENTO_FILA) {
        cambia_fila(e, id);
        // The row change is reported and then answered as refused.
        return LISTA_RECHAZADO;
    }
    // Any other negative code is refused; a non-negative action is an edited column id.
    if (e.accion < 0)
        return LISTA_RECHAZADO;
    return edita(e, id);
}

// Messages

int Clisreg::mensaje(Cmensaje_lista& m)
{
    const bool panel_concepto = panel.clase_panel() == PANEL_CONCEPTO;
    const bool sin_modificador = !m.control && !m.mayusculas;
    if (m.id == id_rejilla) {
        if (m.mensaje == MENSAJE_TECLA) {
            // In a concept panel, unmodified F3 repeats the selection and F6 sends it to the
            // parallel file. Either one shows any nonzero result as an error.
            if (panel_concepto && sin_modificador &&
                (m.wparam == TECLA_F3 || m.wparam == TECLA_F6)) {
                if ((m.wparam == TECLA_F3 ? repite() : a_paralelo()) != 0)
                    panel.muestra_error();
                return 0;
            }
        } else if (m.mensaje == MENSAJE_COMANDO) {
            // The notification code is the high word of `wparam`, and `lparam` carries the request
            // or event it refers to.
            switch (static_cast<int>((m.wparam >> 16) & 0xFFFF)) {
            case AVISO_CELDA:
                return celda(*reinterpret_cast<Csolicitud_celda*>(m.lparam));
            case AVISO_EVENTO:
                return evento(*reinterpret_cast<Cevento_celda*>(m.lparam));
            case AVISO_ARRASTRE_INICIO:
                return copia(0);
            case AVISO_ARRASTRE_SOBRE:
                return solo_lectura();
            case AVISO_SUELTA:
                return pega(0);
            default:
                break;
            }
        } else if (m.mensaje == MENSAJE_REJILLA) {
            // When the grid does not handle the moved command, the message falls through to the
            // checks below, since 1297 is above MENSAJE_USUARIO.
            if (Crejilla_lista* r = rejilla(); r && r->llama(m.lparam, filas) == 0)
                return 0;
        }
    }
    if (m.mensaje < MENSAJE_USUARIO)
        return 1;
    // The list button copies every row to the clipboard and makes the copied ids the window's
    // selection. The title is given only when the list has a type.
    if (m.id == id_rejilla + 25 && filas.numero() > 0) {
        Cportapapeles& p = portapapeles();
        p.reinicia();
        if (copia(1) != 0) {
            panel.muestra_error();
            return 0;
        }
        if (p.ides2.numero() > 0) {
            std::string t = LEN("%s2");
            char b[300];
            std::snprintf(b, sizeof b, t.c_str(),
                          tipo ? documento.tipos().codigo(tipo, 0, false) : "");
            ventana.pon_seleccion_lista(p.ides2, tipo ? b : nullptr);
        }
        return 0;
    }
    if (panel_concepto && sin_modificador) {
        if (m.id == ORDEN_REPITE) {
            Crejilla_lista* r = rejilla();
            const Clis* sel = r ? r->seleccion() : nullptr;
            // The repeat command is left unhandled when nothing is selected. Unlike F3, only
            // negative results are shown as errors.
            if (!sel || sel->numero() == 0)
                return 1;
            if (repite() < 0)
                panel.muestra_error();
            return 0;
        }
        if (m.id == ORDEN_PARALELO) {
            if (a_paralelo() < 0)
                panel.muestra_error();
            return 0;
        }
    }
    return 1;
}

// Date alignment

int alinea_fecha(Clisreg& modelo)
{
    // Only the first matching column is aligned left; later ones keep their alignment.
    for (Cruta& c : modelo.columnas) {
        if (c.ultimo && c.ultimo->nombre && compara_texto(c.ultimo->nombre, "fec", 0) == 0) {
            c.alineacion = 0;
            return 0;
        }
    }
    return error_mensaje("%s (%s)", LEN("No encontrado campo"), "fec");
}
