/*
 * Runs the dialog that picks a type and class from the project's type table, and can also create a
 * series of concepts with that pair. filas_tipos turns the table into type rows with their class
 * rows, and the dialog's Cesquema shows the unfolded ones. celda and the drawing helpers answer
 * the grid's cell requests. acepta stores the choice in file-level variables because the dialog is
 * deleted with its window, and selecciona_tipo reads them after the modal loop or a scripted
 * answer.
 */
#include "app/windows/seltip.h"

#include <QPainter>
#include <cstring>
#include <memory>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/tabtip.h"
#include "app/db/Creferencias.h"
#include "app/db/Ctabla.h"
#include "app/db/consultas.h"
#include "app/parametric/derivados.h"
#include "app/parametric/fuente_proyecto.h"
#include "app/parametric/gespar.h"
#include "app/windows/venDOC.h"
#include "app/works/nuevos.h"
#include "framework/core/Cadena.h"
#include "framework/core/busca.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/hdc.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/marco.h"
#include "framework/ui/persona_ui.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"
#include "platform/ado/Valor.h"

// Holds the dialog's answer: MODAL_PENDIENTE while undecided, 0 after an accepted choice, 1 after
// the second button. selecciona_tipo resets it before showing the dialog and after reading it.
std::int32_t respuesta_seltip = MODAL_PENDIENTE;

namespace
{

// Control id of the grid. Its columns are keyed 501 to 504, which celda reads as 1 to 4.
constexpr std::int32_t LISTA_ST = 500;
// The entry chosen by the last accepted dialog (the dialog is gone when its loop ends).
std::int32_t indice_elegido_seltip = -1;

} // namespace

// Wraps the painter in a Chdc sized to its device, or to just past the 16-pixel icon when there is
// no device, and draws the icon with its top left at x, y. A null or empty reference draws
// nothing.
void pinta_icono(QPainter& p, const char* ref, int x, int y)
{
    if (!ref || !*ref)
        return;
    Cmetricas m;
    m.ancho = p.device() ? p.device()->width() : x + 16;
    m.alto = p.device() ? p.device()->height() : y + 16;
    std::unique_ptr<Chdc> hdc = Chdc::de_pintor(&p, m);
    if (!hdc)
        return;
    Cdibdc dc(hdc.get());
    (void)dc.icono(ref, x, y, 16, 16, 0, 0, nullptr, 0);
    dc.libera();
}

// Centres a 16-pixel icon: a cell running from 0 to 40 puts it at 20 - 8 = 12.
void dibuja_icono(const Ctabtip& tipos, QPainter& p, int izq, int sup, int der, int inf,
                  std::int32_t tipo, std::int32_t clase)
{
    pinta_icono(p, tipos.icono(tipo, clase, 0), (izq + der) / 2 - 8, (sup + inf) / 2 - 8);
}

void dibuja_icono(const Ctabtip& tipos, Ccelda& celda, std::int32_t tipo, std::int32_t clase)
{
    if (celda.dc && celda.dc->hdc)
        if (QPainter* p = celda.dc->hdc->pintor())
            dibuja_icono(tipos, *p, celda.izq, celda.sup, celda.der, celda.inf, tipo, clase);
}

// Adds one row per class-table entry, in table order, and stores that position in indice. A class
// 0 entry is its type's level-1 row, with -1 when the type has no classes, 1 when it is the type
// to open, and 0 otherwise. Class rows are level 2 and never unfold.
void filas_tipos(const Ctabtip& tipos, Clis& filas, std::int32_t desplegado)
{
    for (size_t i = 0; i < tipos.clases().size(); ++i) {
        const Cclase_reg& c = tipos.clases()[i];
        Cfila_tipo f{};
        f.indice = static_cast<std::int32_t>(i);
        if (c.clase == 0) {
            f.nivel = 1;
            f.desplegado = tipos.num_clases(c.tipo) > 0 ? (c.tipo == desplegado ? 1 : 0) : -1;
        } else {
            f.nivel = 2;
            f.desplegado = -1;
        }
        (void)filas.agrega(&f);
    }
}

// Maps a visible grid row through the schema to a row of filas and then to its class entry;
// returns -1 when the schema gives no row in range.
std::int32_t indice_fila_tipo(const Cesquema& esquema, const Clis& filas, std::int32_t fila)
{
    const std::int32_t f = esquema.fila_de(fila);
    if (f < 0 || f >= filas.numero())
        return -1;
    return filas.elemento<Cfila_tipo>(f)->indice;
}

int celda_resumen_tipo(Ccelda& c, Cesquema& esquema, const Ctabtip& tipos, std::int32_t tipo,
                       std::int32_t clase)
{
    const char* resumen = tipos.resumen(tipo, clase, false);
    const std::string texto = resumen ? resumen : "";
    // When painting, the tree lines, the icon and the summary are drawn here. The text sits 22
    // pixels right of where the lines end and is white on a selected row. The value is left empty
    // so the grid draws nothing more; otherwise the value carries the summary.
    if (c.dc && c.dc->hdc) {
        const int x = esquema.dibuja_lineas(c, c.fila);
        if (QPainter* pintor = c.dc->hdc->pintor()) {
            pinta_icono(*pintor, tipos.icono(tipo, clase, 0), x, (c.sup + c.inf) / 2 - 8);
            pintor->save();
            pintor->setPen(c.seleccionada ? Qt::white : Qt::black);
            pintor->drawText(QRect(x + 22, c.sup, std::max(0, c.der - x - 22), c.inf - c.sup),
                             Qt::AlignVCenter | Qt::AlignLeft, QString::fromLatin1(texto.c_str()));
            pintor->restore();
        }
        (void)c.valor.pon_texto("");
        return 0;
    }
    (void)c.valor.pon_texto(texto.c_str());
    return 0;
}

int serie_tipo_clase(Cpresupuesto& doc, const Cserie_tipo& serie, std::int32_t tipo,
                     std::int32_t clase, std::int32_t n, std::vector<std::int32_t>& creados)
{
    // With wildcards active, a code holding any of these characters is refused before anything
    // changes.
    if (comodines_activos && std::strpbrk(serie.codigo.c_str(), "#?*[]%_"))
        return error_pon(LEN("Código con caracteres de búsqueda"));
    // Without a concept at the dialog's level there is nothing to give the pair to.
    if (serie.concepto <= 0)
        return 0;
    if (const int e = doc.conceptos().cambia_tipo_clase(serie.concepto, tipo, clase))
        return e;
    // A single concept only needs its own pair set. n = 3 makes two more concepts, each code being
    // incrementa_numero of the code before it.
    if (n <= 1)
        return 0;
    // The parent's lines, so that the new ones go after them.
    Creferencias refs(doc);
    refs.dueno = serie.padre;
    if (serie.padre > 0) {
        const ado::Valor p[] = {ado::Valor(static_cast<int>(serie.padre))};
        if (const int e = consulta_enteros("select ide from rcc where com=? order by pos", doc,
                                           refs.entradas, p))
            return e;
    }
    Cfuente_proyecto fuente(doc);
    std::string codigo = incrementa_numero(serie.codigo.c_str(), false);
    for (std::int32_t i = 1; i < n; ++i) {
        // A code that a parametric family claims by its prefix is made by that family and, under a
        // parent, added as the parent's last line. Any other code goes through crea_nuevos one
        // concept at a time, hung from the parent when there is one.
        if (familia_por_prefijo(fuente, codigo, nullptr) > 0) {
            // A derived code of a family: the family makes it.
            std::int32_t ide = 0;
            if (const int e = crea_derivado_parametrico(doc, codigo, "", ide))
                return e;
            if (serie.padre > 0) {
                const std::int32_t lugar = refs.entradas.numero();
                if (const int e = refs.entradas.inserta(lugar, 1, nullptr))
                    return e;
                if (const int e = refs.pon(ide, lugar))
                    return e;
            }
            if (const int e = doc.conceptos().cambia_tipo_clase(ide, tipo, clase))
                return e;
            creados.push_back(ide);
        } else {
            Celige e(&doc, tipo, clase);
            e.automatico = 1;
            e.copia = 0;
            e.cuelga = serie.padre > 0 ? 1 : 0;
            e.referencias = serie.padre > 0 ? &refs : nullptr;
            e.codigo = codigo;
            e.numero = 1;
            const int r = crea_nuevos(e);
            // The concepts crea_nuevos made are kept even when it fails. The first error ends the
            // series without undoing the concepts already created.
            creados.insert(creados.end(), e.creados.begin(), e.creados.end());
            if (r != 0)
                return r;
        }
        codigo = incrementa_numero(codigo.c_str(), false);
    }
    return 0;
}

// m_nuevos is set when a series is given. The initial entry's type is the one whose row starts
// unfolded; an index outside the table unfolds none.
diaseltip::diaseltip(Cpresupuesto& doc, std::int32_t indice_inicial, const Cserie_tipo* serie,
                     venDOC* ventana)
    : indice(indice_inicial), m_doc(doc), m_ventana(ventana), m_nuevos(serie != nullptr)
{
    if (serie)
        m_serie = *serie;
    const Ctabtip& t = doc.tipos();
    const std::int32_t tipo_inicial =
        indice_inicial >= 0 && indice_inicial < static_cast<std::int32_t>(t.clases().size())
            ? t.clases()[static_cast<size_t>(indice_inicial)].tipo
            : -1;
    filas_tipos(t, m_filas, tipo_inicial);
    m_esquema.reconstruye();
}

std::int32_t diaseltip::indice_fila(std::int32_t fila) const
{
    return indice_fila_tipo(m_esquema, m_filas, fila);
}

// Finds the row of class entry i, unfolds the tree down to it, and makes it current once the
// window exists. An entry with no row changes nothing.
void diaseltip::pon_indice(std::int32_t i)
{
    std::int32_t fila = -1;
    for (std::int32_t f = 0; f < m_filas.numero(); ++f)
        if (m_filas.elemento<Cfila_tipo>(f)->indice == i)
            fila = f;
    if (fila < 0)
        return;
    (void)m_esquema.despliega_hasta(fila);
    m_esquema.reconstruye();
    const std::int32_t visible = m_esquema.visible_de(fila);
    if (m_hwnd) {
        (void)lista_pon_numero(LISTA_ST, m_esquema.numero_visibles(), visible, 0);
        (void)lista_pon_actual(LISTA_ST, visible);
    }
}

// Builds the dialog from a layout text: the grid with four column headers, then, for a series,
// field 100 starting at "1" for the number of new concepts, then the button row. Returns 1 when
// the window cannot be created.
int diaseltip::crea(Hventana dueno)
{
    const std::int32_t filas = m_esquema.numero_visibles();
    std::string l = formatea(
        m_nuevos ? "1    500:VCAMf*,,:::52x,:::%dZ\n" : "1    500:VCAMf*,,:::32x,:::%dZ\n", filas);
    l += formatea("500  '%s',-6 '%s',·-2 '%s',·-1 '%s',·-1\n", LEN("Descripción"), LEN("Tabla"),
                  LEN("Tipo"), LEN("Clase"));
    if (m_nuevos)
        l += formatea("1,TH  100:ESj2,'%s',5x:::  S,'%s',:1x\n", "1",
                      LEN("Nº de conceptos nuevos con código correlativo"));
    l += "1,Tl0,,:::1,:m   1000:PAC PCA PA\n";
    if (crea_ventana(dueno, "P", "pantipclasel", l.c_str(), 4) != 0)
        return 1;
    pon_texto_ventana_sis(m_hwnd, LEN("Selección de tipo y clase"));
    pon_icono("¡¡07001616TEXTO", "¡¡07001616TEXTO");
    (void)lista_pon_numero(LISTA_ST, m_esquema.numero_visibles(), 0, 0);
    if (indice >= 0)
        pon_indice(indice);
    return 0;
}

int diaseltip::celda(void* p)
{
    Ccelda& c = *static_cast<Ccelda*>(p);
    const std::int32_t i = indice_fila(c.fila);
    const Ctabtip& t = m_doc.tipos();
    if (i < 0)
        return 1;
    const Cclase_reg& k = t.clases()[static_cast<size_t>(i)];
    // Columns 1 to 4 hold the drawn summary, the type's code, the type number and the class
    // number. A row or column outside these answers 1.
    switch (c.clave - LISTA_ST) {
    case 1:
        return celda_resumen_tipo(c, m_esquema, t, k.tipo, k.clase);
    case 2:
        (void)c.valor.pon_texto(t.codigo(k.tipo, 0, false) ? t.codigo(k.tipo, 0, false) : "");
        return 0;
    case 3:
        (void)c.valor.pon_entero(k.tipo);
        return 0;
    case 4:
        (void)c.valor.pon_entero(k.clase);
        return 0;
    default:
        return 1;
    }
}

int diaseltip::evento(void* p)
{
    const Ccambio_celda& e = *static_cast<Ccambio_celda*>(p);
    // Activating a row accepts, like the first button does. A failed acceptance keeps the dialog
    // open and shows the error.
    if (e.columna == VCAM_ACTIVA) {
        if (acepta() == 0)
            envia_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        else
            (void)dialogo_error_cad(Cadena(ultimo_error));
        return 0;
    }
    return 1;
}

// Records the chosen entry before anything is created. For a series, the count comes from field
// 100, or "1" when there is no window or text. With no entry chosen, the series gets type 0 and
// class 0. A failed creation sets the answer back to MODAL_PENDIENTE, so selecciona_tipo does not
// read it as accepted.
int diaseltip::acepta()
{
    indice = indice_fila(m_hwnd ? lista_actual(LISTA_ST) : -1);
    if (!m_hwnd && indice < 0)
        indice = -1;
    respuesta_seltip = 0;
    indice_elegido_seltip = indice;
    if (!m_nuevos)
        return 0;
    std::int32_t tipo = 0, clase = 0;
    if (indice >= 0) {
        const Cclase_reg& k = m_doc.tipos().clases()[static_cast<size_t>(indice)];
        tipo = k.tipo;
        clase = k.clase;
    }
    const char* t = m_hwnd ? texto_id(100) : "1";
    const std::int32_t n = static_cast<std::int32_t>(texto_a_entero(t ? t : "1"));
    creados.clear();
    if (const int e = serie_tipo_clase(m_doc, m_serie, tipo, clase, n, creados)) {
        respuesta_seltip = MODAL_PENDIENTE;
        return e;
    }
    if (m_ventana)
        m_ventana->actualiza(3);
    return 0;
}

std::intptr_t diaseltip::mensaje(Cmensaje& m)
{
    if (m.id == LISTA_ST && m.mensaje == WM_COMMAND) {
        const int codigo = palabra_alta(m.wparam);
        if (codigo == VCAM_CELDA)
            return celda(reinterpret_cast<void*>(m.lparam));
        if (codigo == VCAM_CAMBIO)
            return evento(reinterpret_cast<void*>(m.lparam));
        return 1;
    }
    if (m.id == LISTA_ST && m.mensaje == WM_LBUTTONDOWN) {
        // A click in the first 20 pixels of a row with children toggles it.
        const std::int32_t fila = static_cast<std::int32_t>(m.extra[0]);
        const std::int32_t f = m_esquema.fila_de(fila);
        if (f >= 0 && x_de(m.lparam) < 20 && m_filas.elemento<Cfila_tipo>(f)->desplegado >= 0) {
            m_esquema.conmuta(fila, 0);
            (void)lista_pon_numero(LISTA_ST, m_esquema.numero_visibles(), fila, 0);
            repinta_hijo(LISTA_ST, 1);
            return 0;
        }
        return 1;
    }
    if (m.id == LISTA_ST && m.mensaje == WM_KEYDOWN && m.wparam == VK_RETURN) {
        const std::int32_t fila = lista_actual(LISTA_ST);
        const std::int32_t f = m_esquema.fila_de(fila);
        // Enter toggles a row only when its flag in m_filas is 0; any other row leaves the key
        // unhandled.
        if (f >= 0 && m_filas.elemento<Cfila_tipo>(f)->desplegado == 0) {
            m_esquema.conmuta(fila, 0);
            (void)lista_pon_numero(LISTA_ST, m_esquema.numero_visibles(), fila, 0);
            repinta_hijo(LISTA_ST, 1);
            return 0;
        }
        return 1;
    }
    if (m.mensaje != WM_ORDEN)
        return 1;
    switch (m.id) {
    case 1000:
        // The first button accepts and closes with result 0, the second answers 1 and closes, and
        // the third opens the help page.
        if (acepta() == 0) {
            resultado_modal = 0;
            envia_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        } else {
            (void)dialogo_error_cad(Cadena(ultimo_error));
        }
        return 0;
    case 1001:
        respuesta_seltip = 1;
        resultado_modal = 1;
        envia_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1002:
        muestra_ayuda("cubrel/diaseltip.htm");
        return 0;
    default:
        return 1;
    }
}

// Shows the dialog on the entry of the current tipo and clase. Returns 0 when tipo and clase
// changed, or were cleared by the second button under sin_tipo. Returns 1 when the choice left
// them as they were, and 2 when an acceptance without an entry is not allowed. Returns -1 when the
// dialog failed, was closed, or the second button was used without sin_tipo.
int selecciona_tipo(std::int32_t& tipo, std::int32_t& clase, Hventana dueno, Cpresupuesto& doc,
                    bool sin_tipo, const Cserie_tipo* serie, venDOC* ventana)
{
    const std::int32_t inicial = doc.tipos().indice_clase(tipo, clase);
    auto* d = new diaseltip(doc, inicial, serie, ventana); // deleted with its window
    respuesta_seltip = MODAL_PENDIENTE;
    indice_elegido_seltip = -1;
    // A dialog whose window was not created is deleted here, since no window exists to delete it.
    if (d->crea(dueno) != 0) {
        delete d;
        return -1;
    }
    d->muestra();
    std::int32_t elegido = -1;
    if (modo_respuestas() != Cmodo_respuestas::persona) {
        // Without a person: the answer is the class entry (negative: the second button),
        // its text the number of new concepts.
        Cpregunta p;
        p.ventana = "pantipclasel";
        p.titulo = LEN("Selección de tipo y clase");
        std::int32_t valor = RESPUESTA_CERRADA;
        std::string texto;
        if (persona().responde(p, valor, &texto)) {
            if (valor >= 0) {
                d->pon_indice(valor);
                if (!texto.empty())
                    (void)d->pon_texto_id(100, texto.c_str());
                if (d->acepta() != 0)
                    (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
            } else {
                respuesta_seltip = 1;
            }
        }
        elegido = d->indice;
        envia_mensaje(d->m_hwnd, WM_CLOSE, 0, 0);
    } else {
        const Hventana h = d->m_hwnd;
        // resultado_modal is saved and restored around the loop so an outer modal loop keeps its
        // own value. The chosen entry comes from indice_elegido_seltip because the dialog is gone
        // once the loop ends.
        const std::int32_t antes = resultado_modal;
        resultado_modal = MODAL_PENDIENTE;
        (void)bucle_modal(resultado_modal, h, true);
        resultado_modal = antes;
        elegido = respuesta_seltip == 0 ? indice_elegido_seltip : -1;
    }
    const std::int32_t r = respuesta_seltip;
    respuesta_seltip = MODAL_PENDIENTE;
    if (r == 1) {
        if (!sin_tipo)
            return -1;
        tipo = 0;
        clase = 0;
        return 0;
    }
    if (r != 0)
        return -1;
    const Ctabtip& t = doc.tipos();
    if (elegido < 0 || elegido >= static_cast<std::int32_t>(t.clases().size())) {
        if (!sin_tipo)
            return 2;
        const bool cambia = tipo != 0 || clase != 0;
        tipo = 0;
        clase = 0;
        return cambia ? 0 : 1;
    }
    const Cclase_reg& k = t.clases()[static_cast<size_t>(elegido)];
    // For example, choosing tipo 3 and clase 2 again when they were already 3 and 2 returns 1.
    const bool cambia = k.tipo != tipo || k.clase != clase;
    tipo = k.tipo;
    clase = k.clase;
    return cambia ? 0 : 1;
}
