// The document window's message handler and command dispatcher.
#include <QMenuBar>
#include <QWidget>
#include <cstring>
#include <filesystem>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/traslada.h"
#include "app/db/Cconsulta.h"
#include "app/db/Creferencias.h"
#include "app/db/consultas.h"
#include "app/shell/escritorio/venOPC.h"
#include "app/shell/escritorio/venPRI.h"
#include "app/shell/escritorio/venUTI.h"
#include "app/shell/guiones/servicios.h"
#include "app/windows/atajo_xml.h"
#include "app/windows/venBUS.h"
#include "app/windows/copia_automatica.h"
#include "app/windows/dialogos_bc3.h"
#include "app/windows/docpeq.h"
#include "app/windows/nucleo/apertura.h"
#include "app/windows/nucleo/copia_auto.h"
#include "app/windows/nucleo/mantenimiento.h"
#include "app/windows/venCAR.h"
#include "app/windows/venCOP.h"
#include "app/windows/venDOC.h"
#include "app/windows/venPAR.h"
#include "app/windows/venNUE.h"
#include "app/windows/venPLA.h"
#include "app/windows/venTELM.h"
#include "app/windows/venTIPCLA.h"
#include "app/works/clave.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/sys/caminos.h"
#include "framework/sys/copias.h"
#include "framework/sys/escritorio.h"
#include "framework/sys/regini.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/barra.h"
#include "framework/ui/diacom.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"
#include "platform/ado/Valor.h"

namespace
{

// Commands that do nothing in viewer mode.
bool orden_edicion(std::int32_t id)
{
    // comando drops these ids before any dispatch while modo_visor() is true. An editing command
    // missing from this list stays reachable in viewer mode.
    switch (id) {
    case 1005:
    case 9120:
    case 9121:
    case 9122:
    case 9123:
    case 9124:
    case 9150:
    case 9151:
    case 9250:
    case 9810:
    case 9811:
    case 9814:
    case 9815:
    case 9816:
    case 9817:
    case 9818:
    case 9819:
    case 9830:
    case 9832:
    case 9833:
        return true;
    default:
        return false;
    }
}

// Wipes a typed password from memory.
void borra_clave(char* t, size_t n)
{
    // The writes go through a volatile pointer so that the compiler keeps them even though the
    // buffer is not read again.
    volatile char* p = t;
    for (size_t i = 0; i < n; ++i)
        p[i] = 0;
}

// Commands whose work belongs to other parts of the program, by block of ids.
struct Cpendiente {
    // An inclusive id range and the label passed to pendiente.
    std::int32_t desde, hasta;
    const char* que;
};
// comando consults this table last, after every other handler has declined the id.
constexpr Cpendiente PENDIENTES[] = {
    {1100, 1119, "Orígenes de datos"},
    {9201, 9201, "Ventana Parámetros generales"},
    {9300, 9300, "Modos traslada"},
    {9843, 9843, "Modificar etiqueta"},
    {9912, 9912, "Consejos de utilización"},
    {9999, 9999, "Acerca de"},
};

const char* que_pendiente(std::int32_t id)
{
    // The first matching range wins. An id outside every range gives nullptr.
    for (const Cpendiente& p : PENDIENTES)
        if (id >= p.desde && id <= p.hasta)
            return p.que;
    return nullptr;
}

} // namespace

std::intptr_t venDOC::mensaje(Cmensaje& m)
{
    // Resizes are handled here while the window has content. Width and height are the low 16 bits
    // of x_de and y_de of lparam. Minimized resizes, and any resize before there is content, fall
    // through to comando.
    if (m.mensaje == WM_SIZE && m.wparam != SIZE_MINIMIZED && m_contenido) {
        m_ancho = x_de(m.lparam) & 0xFFFF;
        m_alto = y_de(m.lparam) & 0xFFFF;
        coloca_barra_menu();
        barra_camino();
        m.resultado = 0;
        return 0;
    }
    // Events from child 800 go to the mosaic only while a view exists.
    if (m_vista && m.id == 800 && m.hwnd == hwnd_hijo(800))
        return mosaico_evento(m);
    return comando(m);
}

void venDOC::muestra_menu(Cmenu_doc menu, std::int32_t control)
{
    Cmenu& m = menu_doc(menu);
    const Crect_sis r = rect_ventana(hwnd_hijo(control));
    int x = r.x, y = r.y + r.ancho;
    (void)m.muestra(m_hwnd, nullptr, x, y);
}

// Each selected position is mapped to a line id through m_lineas, then to rcc.des by SQL.
// Positions out of range and results of 0 or less are skipped, so the vector can be shorter than
// the selection and can hold the same concept twice.
std::vector<std::int32_t> venDOC::conceptos_seleccion()
{
    std::vector<std::int32_t> c;
    for (int i = 0; i < m_seleccion.numero(); ++i) {
        const std::int32_t pos = *m_seleccion.elemento<std::int32_t>(i);
        if (pos < 0 || pos >= m_lineas.numero())
            continue;
        const std::int32_t linea = *m_lineas.elemento<std::int32_t>(pos);
        const ado::Valor p[] = {ado::Valor(linea)};
        const std::int32_t k = entero_sql(*m_documento, "select des from rcc where ide=?", p);
        if (k > 0)
            c.push_back(k);
    }
    return c;
}

void venDOC::temporizador_copia()
{
    // The backup acts on the frame's first window.
    venDOC* primera = ventana_documento(m_principal, 0);
    if (!primera)
        primera = ventana_documento(m_principal, 1);
    if (!primera)
        primera = this;
    (void)::temporizador_copia(primera->m_hwnd, primera->m_documento, m_temporizador);
}

int venDOC::orden_310(std::intptr_t estado)
{
    Cpresupuesto& doc = *m_documento;
    // estado is the requested edit state, where any nonzero value asks for edit mode.
    const int pedido = estado ? 1 : 0;
    if (pedido && tiene_clave_edicion(doc)) {
        (void)pon_marca_id(310, 0);
        char clave[256] = {};
        const int r = pregunta_clave(
            m_hwnd, LEN("Introduzca clave para editar"),
            LEN("Se ha detectado que para activar edición\ndebe introducir una contraseña."),
            clave);
        const char* guardada = doc.lee_cabecera("claveedi");
        const bool vale = r == 0 && clave_coincide(clave, guardada ? guardada : "");
        // The typed password is wiped before either early return can happen.
        borra_clave(clave, sizeof clave);
        if (r != 0)
            return 1;
        if (!vale) {
            (void)dialogo_error(
                "%s", LEN("La contraseña no es correcta.\nNo se puede activar el modo edición"));
            return 1;
        }
        (void)pon_marca_id(310, 1);
    }
    // The exclusive mode is kept as it is. An error is shown when the call fails or when the
    // resulting edit mode differs from the one requested.
    const int e = doc.cambia_modo(pedido, doc.modo_exclusivo);
    if (e != 0 || doc.modo_edicion != pedido)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    actualiza(4);
    return 1;
}

// Checks run in a fixed order. First come the Control shortcuts, then raw window messages by
// control id. Messages from WM_USER up take the command id from m.id, or from wparam when m.id is
// 0, through the viewer filter, the dynamic type blocks, navigation, the fixed switch, further id
// ranges and finally the pending table. Unknown ids return 1.
int venDOC::comando(Cmensaje& m)
{
    Cpresupuesto& doc = *m_documento;
    // Keyboard shortcuts with Control held.
    if (m.mensaje == WM_KEYDOWN && tecla_pulsada(VK_CONTROL)) {
        switch (static_cast<int>(m.wparam)) {
        case 'Q': {
            char camino[256] = {};
            // The current path is truncated to 255 characters for the text dialog. It is set and
            // the view refreshed only when the dialog returns 0.
            std::snprintf(camino, sizeof camino, "%s", m_camino.c_str());
            if (pregunta_texto(m_hwnd, LEN("Camino"), LEN("Camino"), camino) == 0) {
                pon_camino(camino);
                actualiza(3);
            }
            return 0;
        }
        case 'S': {
            std::vector<std::int32_t> lineas;
            for (int i = 0; i < m_seleccion.numero(); ++i) {
                const std::int32_t pos = *m_seleccion.elemento<std::int32_t>(i);
                if (pos >= 0 && pos < m_lineas.numero())
                    lineas.push_back(*m_lineas.elemento<std::int32_t>(pos));
            }
            (void)muestra_error(exporta_xml_atajo(m_hwnd, doc, lineas, tecla_pulsada(VK_SHIFT)));
            return 0;
        }
        case 'O':
            actualiza(5);
            return 0;
        case 'A': {
            std::string t;
            // Lists the first two document windows of the frame, indexes 0 and 1, skipping any
            // that is absent.
            for (int i = 0; i < 2; ++i)
                if (venDOC* v = ventana_documento(m_principal, i))
                    t += formatea("i: %d  name: %s  ruta: %s\n", i, v->m_nombre.texto(),
                                  v->m_documento->archivo.c_str());
            (void)informa(m_hwnd, LEN("Ventanas"), t.c_str());
            actualiza(3);
            return 0;
        }
        default:
            break;
        }
    }
    // Message 530 sends a text to the open button once, then forgets it by clearing
    // m_boton_abierto.
    if (m.mensaje == 530 && m_boton_abierto) {
        (void)mensaje_hijo_texto(m_boton_abierto, "¡¡00091010BAR10");
        m_boton_abierto = 0;
    }
    // wparam 0 or 1 makes the other windows named after this window's number plus one follow this
    // window, as long as the minimizahijas setting is nonzero (default 1). Whether wparam is 0 is
    // passed along.
    if (m.mensaje == WM_SIZE && (m.wparam == 0 || m.wparam == 1) &&
        inilee_entero("estado", "minimizahijas", 1) != 0)
        (void)minimiza_ventanas(formatea("Cubrel%d", m_numero + 1), widget_ventana(m_hwnd),
                                m.wparam == 0);
    if (m.mensaje == WM_TIMER)
        temporizador_copia();
    // Tree messages below WM_USER go to arbol_evento. Commands from the tree continue below.
    if (m.id == 600 && m.mensaje < WM_USER)
        return arbol_evento(m);
    if (m.id != 600) {
        if (m.mensaje == WM_RBUTTONUP) {
            // A right click on an export or import button, in blocks 9350 to 9359 and 8350 to 8359
            // or 9360 to 9369 and 8360 to 8369, pops up that button's menu.
            if ((m.id >= 9350 && m.id <= 9359) || (m.id >= 8350 && m.id <= 8359)) {
                muestra_menu(Cmenu_doc::exporta, m.id);
                return 0;
            }
            if ((m.id >= 9360 && m.id <= 9369) || (m.id >= 8360 && m.id <= 8369)) {
                muestra_menu(Cmenu_doc::importa, m.id);
                return 0;
            }
            if (m.id == 200) {
                (void)informa(m_hwnd, LEN("Busqueda copiada"), LEN("No hay búsqueda actualmente"));
                return 0;
            }
        }
        // Controls 9 and 10 carry the toolbar; clicking them opens the menu of toolbar
        // configurations 5900 and up.
        if ((m.mensaje == WM_RBUTTONUP && (m.id == 9 || m.id == 10)) ||
            (m.mensaje == WM_LBUTTONUP && m.id == 9)) {
            (void)menu_configuraciones_barra(m_hwnd, m, 5900, 9381);
            return 0;
        }
        if (m.mensaje == WM_SYSCOMMAND && (m.wparam & 0xFFF0) == SC_CLOSE) {
            // Only a non-parallel window, or window 0, closes the frame. It does so by re-entering
            // comando with a WM_USER message carrying 9031, which reaches the 9031 case below.
            // Other parallel windows ignore the close.
            if (!m_paralela || m_numero == 0) {
                Cmensaje fin(m_hwnd, WM_USER, 0, 0, 9031);
                return comando(fin);
            }
            return 1;
        }
        if (m.id == 500 && m.mensaje == WM_COMMAND) {
            // For grid 500, the high word of wparam selects the notification, and lparam is
            // reinterpreted as the structure that belongs to that code.
            const int codigo = palabra_alta(m.wparam);
            if (codigo == VCAM_CELDA)
                return valor_celda(*reinterpret_cast<Ccelda*>(m.lparam));
            if (codigo == VCAM_CAMBIO)
                return evento_celda(*reinterpret_cast<Ccambio_celda*>(m.lparam));
            if (codigo == 512) // dragged derivatives land to say why they cannot
                return doc.modo_edicion || !derivados_arrastrados().empty() ? 0 : 1;
            if (codigo == 513 || codigo == 514)
                return arrastre_lista(codigo);
            return 1;
        }
    }
    if (m.mensaje == WM_LBUTTONDBLCLK && m.id == 10)
        return pendiente(9381, LEN("Personalizar barra de herramientas"));
    // Any other raw message below WM_USER stops here with 1.
    if (m.mensaje < WM_USER)
        return 1;

    const std::int32_t id = m.id != 0 ? m.id : static_cast<std::int32_t>(m.wparam);
    if (id == 0)
        return 1;
    if (modo_visor() && orden_edicion(id))
        return 1;

    // Dynamic blocks first.
    const Ctabtip& tipos = doc.tipos();
    // Id 9600+n opens the panel of the n-th type. With 5 types, ids 9600 to 9604 match and 9605
    // falls through.
    if (id >= 9600 && id < 9600 + static_cast<int>(tipos.tipos().size())) {
        (void)muestra_panel_tipo(tipos.tipos()[static_cast<size_t>(id - 9600)].tipo, true, true);
        return 1;
    }
    if (id >= 9650 && id < 9650 + static_cast<int>(tipos.clases().size())) {
        // New concepts of that type and class, hung from the level shown.
        const Cclase_reg& k = tipos.clases()[static_cast<size_t>(id - 9650)];
        // refs lives on the stack and e.referencias points to it, so the pointer is valid only
        // during nuevos_conceptos.
        Creferencias refs(doc);
        refs.dueno = 1;
        Celige e(&doc, k.tipo, k.clase);
        e.referencias = &refs;
        e.cuelga = 2;
        (void)nuevos_conceptos(*this, e);
        return 0;
    }
    if ((id >= 450 && id <= 459) || (id >= 550 && id <= 559) || (id >= 2000 && id <= 2099))
        return orden_navegacion(id);
    if (id == 204 || (id >= 1000 && id <= 1003) || id == 1006 || id == 9850 || id == 9150 ||
        id == 9811 || id == 9814 || id == 9815 || id == 9816 || id == 9830 || id == 9390 ||
        id == 9392)
        return orden_navegacion(id);

    if (id == 200) {
        // The quick search's texts, type and class, taken to the search panel.
        const char* t = texto_id(202);
        const std::string cod = t ? t : "";
        t = texto_id(203);
        const std::string res = t ? t : "";
        (void)busca_con_criterios(m_bus_clase, *this, m_bus_tipo, cod.c_str(), res.c_str());
        return 1;
    }
    switch (id) {
    case 9105:
    case 9831:
        abre_panel_clave("PLI", nullptr);
        return 1;
    case 9213:
        abre_panel_clave("TES", nullptr);
        return 1;
    case 1005:
    case 9120:
    case 9121:
        return orden_portapapeles(id);
    case 9250:
        (void)muestra_error(actualiza_paralelo());
        return 1;
    case 1200:
    case 1201:
    case 1202:
    case 1203:
    case 1205:
    case 1206:
        (void)muestra_error(envia_correo(id == 1200 ? 0 : id - 1200, nullptr));
        return 1;
    case 9151:
    case 9817:
    case 9818:
    case 9819:
    case 9833:
        return orden_textos(id);
    case 201:
        muestra_menu(Cmenu_doc::tipos_busqueda, 201);
        return 1;
    case 205: {
        // The history menu is rebuilt each time it opens. After elimina(9700, 1), up to 90 entries
        // are inserted as ids 9700 to 9789, the range handled further down. An empty history gets
        // the disabled placeholder 9799.
        Cmenu& h = menu_doc(Cmenu_doc::historia);
        (void)h.elimina(9700, 1);
        Clistex lista;
        lee_historia(lista);
        for (int i = 0; i < lista.numero() && i < 90; ++i) {
            const Centrada_historia e = analiza_historia(lista.texto(i));
            std::string t = e.codigo.empty() && e.resumen.empty()
                                ? formatea("(%s)", LEN("Todos"))
                                : formatea("%s  ·  %s", e.codigo.c_str(), e.resumen.c_str());
            (void)h.inserta(9700 + i, t.c_str(), tipos.icono(e.tipo, e.clase, 0), 3);
        }
        if (lista.numero() == 0) {
            (void)h.inserta(9799, "(vacio)", nullptr, 3);
            (void)h.habilita(9799, 0);
        }
        muestra_menu(Cmenu_doc::historia, 205);
        return 1;
    }
    case 1017:
        muestra_menu(Cmenu_doc::origenes, 1017);
        return 1;
    case 310:
        // lparam carries the requested edit state.
        return orden_310(m.lparam);
    case 610:
        (void)inigraba_entero("venD", formatea("%s.74", m_nombre.texto()), 0);
        (void)repinta_hijo(70, 1);
        return 0;
    case 1007:
        if (modo_visor()) {
            muestra_ayuda("cubrel/pan.htm");
            return 1;
        }
        (void)abre_ventana_documento(m_principal, m_numero == 0 ? 1 : 0, nullptr, nullptr, nullptr);
        return 1;
    case 9001:
        (void)muestra_error(orden_nuevo_archivo(this, doc, operaciones_nuevo()));
        return 1;
    case 9003:
        (void)cierra_archivo();
        actualiza(5);
        return 1;
    case 9002:
    case 9010:
    case 9011:
    case 9012:
    case 9013:
    case 9122:
    case 9123:
    case 9124:
    case 9360:
    case 9361:
    case 9396:
    case 9849:
    case 9861:
        return orden_archivo(id);
    case 9015:
        if (!abre_copias(*this))
            (void)muestra_error(1);
        return 1;
    case 9014: {
        // An open database is copied through its own backup, never as a file.
        std::string copia;
        if (copia_seguridad_bd(doc, copia) != 0)
            return muestra_error(1);
        (void)informa(m_hwnd, LEN("Copia de Seguridad"),
                      formatea(LEN("Copia de seguridad realizada con exito:\n%s"), copia.c_str()));
        return 1;
    }
    case 9031:
        // With vensal set, the window state is written to the "ultimo" file before the frame
        // closes. Ids 9508 and 9500 read and write the same kind of .mac file.
        if (inilee_entero("estado", "vensal", 0) != 0 && m_principal)
            if (const char* u = camino_ventanas("ultimo", "mac"))
                (void)m_principal->graba_estado_ventanas(u);
        cierra_principal();
        return 0;
    case 9104:
        abre_panel_clave("PAR", nullptr);
        return 1;
    case 9205:
        abre_panel_clave("CFP", nullptr);
        return 1;
    case 9103:
    case 9828:
        abre_panel_clave("GRA", nullptr);
        return 1;
    case 9100:
    case 9825:
        abre_panel_clave("TEX", nullptr);
        return 1;
    case 9203:
        abre_panel_clave("MON", nullptr);
        return 1;
    case 9222:
        abre_panel_clave("ROT", nullptr);
        return 1;
    case 9322:
        (void)muestra_error(doc.cambia_modo(doc.modo_edicion, doc.modo_exclusivo ? 0 : 1));
        actualiza(4);
        return 1;
    case 9323:
        (void)muestra_error(doc.cambia_modo(doc.modo_edicion ? 0 : 1, doc.modo_exclusivo));
        actualiza(4);
        return 1;
    case 9331:
    case 9332:
    case 9333:
    case 9820:
    case 9822:
        // These ids are accepted and do nothing.
        return 1;
    case 9350: {
        Ctraslada modos;
        (void)dialogo_exporta_bc3(m_hwnd, doc, modos);
        return 0;
    }
    case 9351: {
        Ctraslada modos;
        (void)dialogo_exporta_bcz(m_hwnd, doc, modos);
        return 0;
    }
    case 9381:
        (void)personaliza_barra(this, menu_doc(Cmenu_doc::barra), 10, barra_defecto());
        return 1;
    case 1004:
        abre_favoritos(nullptr);
        return 1;
    case 9204:
        abre_informes(nullptr);
        return 1;
    case 9504:
        return lee_estado_menu(id);
    case 9382:
        (void)abre_utilidades();
        return 1;
    case 9383:
        (void)abre_opciones();
        return 1;
    case 9393:
    case 9394: {
        std::vector<std::int32_t> lineas;
        for (int i = 0; i < m_seleccion.numero(); ++i) {
            const std::int32_t pos = *m_seleccion.elemento<std::int32_t>(i);
            if (pos >= 0 && pos < m_lineas.numero())
                lineas.push_back(*m_lineas.elemento<std::int32_t>(pos));
        }
        (void)abre_exportacion_telm(m_hwnd, doc, id == 9394, lineas);
        return 1;
    }
    case 9395:
        if (importa_telm(doc, nullptr, ejecuta_guion_intercambio) != 0)
            (void)muestra_error(1);
        actualiza(4);
        return 1;
    case 9321: {
        Capertura v;
        // The lambdas capture this, so compacta_proyecto can close and reopen the file through
        // this window.
        v.abre = [this](const char* a) { return abre_archivo(a, ""); };
        v.cierra = [this] { return cierra_archivo(); };
        if (compacta_proyecto(doc, true, nullptr, -1, &v) != 0)
            (void)muestra_error(1);
        actualiza(4);
        return 1;
    }
    case 9320: {
        // With Shift and Control held, the project folder's files are repaired and the report is
        // shown instead of a check.
        if (tecla_pulsada(VK_SHIFT) && tecla_pulsada(VK_CONTROL)) {
            const char* carpeta = arccamino(doc.archivo.c_str(), true);
            std::vector<std::string> informe;
            (void)repara_archivos(archivos_proyecto(carpeta ? carpeta : "."), informe);
            Clis texto(1);
            for (const std::string& l : informe)
                (void)texto.agrega_texto(formatea("%s\r\n", l.c_str()));
            (void)persona().presenta_texto(texto);
            return 1;
        }
        Cchequeo r;
        if (chequea_proyecto(doc, r) != 0)
            return muestra_error(1);
        const int b = persona().mensaje(Ctipo_mensaje::informa, LEN("Chequear Archivo"),
                                        r.texto.c_str(), r.abre ? LEN("Abre") : nullptr,
                                        r.abre ? LEN("Aceptar") : nullptr);
        // The log opens only when the check offers it and the first button, index 0, is chosen.
        if (r.abre && b == 0)
            (void)abre_asociado(Cadena(r.log.c_str()), nullptr, nullptr);
        actualiza(3);
        return 1;
    }
    case 9500: {
        char archivo[256] = {};
        const char* carpeta = arccamino(camino_ventanas("ultimo", "mac"), true);
        const std::string inicio = carpeta ? carpeta : "";
        if (dialogo_grabar(m_hwnd, LEN("Guarda estado actual de ventanas"),
                           formatea("%s (*.mac)|*.mac|", LEN("Archivos de ventanas")),
                           "cubrel/menven.htm", archivo, sizeof archivo, inicio.c_str()) != 0)
            return 1;
        if (m_principal && m_principal->graba_estado_ventanas(archivo) != 0)
            return muestra_error(1);
        return 1;
    }
    case 9506:
    case 9507:
    case 9508: {
        // Reading the file may close this window: nothing of it is used afterwards.
        venPRI* p = m_principal;
        const char* nombre = id == 9506 ? "estado1" : id == 9507 ? "estado2" : "ultimo";
        const char* ruta = camino_ventanas(nombre, "mac");
        if (p && ruta) {
            // The path is copied before the read, because the read may close this window.
            const std::string r = ruta;
            if (p->lee_estado_ventanas(r.c_str()) != 0)
                (void)::dialogo_error_cad(nullptr, Cadena(ultimo_error));
        }
        return 0;
    }
    case 9501:
    case 9502: {
        const char* clave = id == 9501 ? "vensal" : "venrec";
        // Flips the setting: a nonzero stored value becomes 0 and zero becomes 1. The menu mark
        // follows the new value.
        const int valor = inilee_entero("estado", clave, 0) ? 0 : 1;
        (void)inigraba_entero("estado", clave, valor);
        (void)menu_doc(Cmenu_doc::barra).marca(id, valor);
        return 1;
    }
    case 9791:
    case 9793: {
        const char* clave = id == 9791 ? "comodin" : "borfiltros";
        (void)inigraba_entero("panbus", clave, inilee_entero("panbus", clave, 1) ? 0 : 1);
        return 1;
    }
    case 9809: {
        const std::vector<std::int32_t> c = conceptos_seleccion();
        if (c.empty())
            return 1;
        std::int32_t suma = 0;
        for (std::int32_t k : c) {
            const ado::Valor p[] = {ado::Valor(k)};
            suma += entero_sql(doc, "select exccoe from con where ide=?", p);
        }
        // If the sum equals the count, every selected concept is cleared to 0; otherwise all are
        // set to 1. For example, three concepts with 1, 0 and 1 sum to 2, which differs from 3, so
        // all three become 1. The first write error is returned, and earlier writes stay in place.
        const std::int32_t valor = suma != static_cast<std::int32_t>(c.size()) ? 1 : 0;
        for (std::int32_t k : c)
            if (const int e = doc.graba_campo("con", k, "exccoe", Cdato::Cdato_entero(valor)))
                return e;
        actualiza(2);
        return 1;
    }
    case 9834:
    case 9860: {
        std::vector<std::int32_t> lineas;
        for (int i = 0; i < m_seleccion.numero(); ++i) {
            const std::int32_t pos = *m_seleccion.elemento<std::int32_t>(i);
            if (pos >= 0 && pos < m_lineas.numero())
                lineas.push_back(*m_lineas.elemento<std::int32_t>(pos));
        }
        Ctraslada modos;
        (void)dialogo_exporta_seleccion(m_hwnd, doc, modos, lineas, conceptos_seleccion(),
                                        id == 9860 ? SELECCION_BANDEJA : SELECCION_ARCHIVO);
        return 1;
    }
    case 9900:
        muestra_ayuda("PROGRAMA");
        return 1;
    case 9901:
        muestra_ayuda("cubrel/pan.htm");
        return 1;
    case 9902:
        muestra_ayuda("cubrel/_inttec.htm");
        return 1;
    case 9903:
        muestra_ayuda("cubrel/ver.htm");
        return 1;
    case 9905:
        muestra_ayuda("PROGRAMA");
        return 1;
    case 9913:
        if (m_principal)
            m_principal->abre_actualizacion(-1);
        return 1;
    case 9910:
    case 9911:
        (void)muestra_error(abre_pagina_producto(id == 9910 ? "noticias" : "soporte"));
        return 1;
    default:
        break;
    }
    if (id >= 9835 && id <= 9842) {
        // Ids 9835 to 9841 write marks 1 to 7, and 9842 clears the mark to 0.
        const std::int32_t marca = id == 9842 ? 0 : id - 9834;
        for (std::int32_t k : conceptos_seleccion())
            if (const int e = doc.graba_campo("con", k, "mrc", Cdato::Cdato_entero(marca)))
                return e;
        actualiza(2);
        return 1;
    }
    // m_favoritos holds two texts per entry, and entry n starts at text 2n. For example, id 1032
    // uses text 4 without its extension.
    if (id >= 1030 && id < 1030 + m_favoritos.numero() / 2) {
        const std::string informe = nombre_sin_extension(m_favoritos.texto(2 * (id - 1030)));
        (void)muestra_error(envia_correo(4, informe.c_str()));
        return 1;
    }
    if (id >= 1500 && id <= 1699) {
        // n 0 searches every type, while n from 1 takes class n-1. An n past the class list keeps
        // the previous search type but still refreshes the display.
        const int n = id - 1500;
        if (n == 0) {
            m_bus_tipo = -1; // every type and class
            m_bus_clase = 0;
        } else if (n - 1 < static_cast<int>(tipos.clases().size())) {
            m_bus_tipo = tipos.clases()[static_cast<size_t>(n - 1)].tipo;
            m_bus_clase = tipos.clases()[static_cast<size_t>(n - 1)].clase;
        }
        muestra_tipo_busqueda();
        // The search boxes are emptied only while borfiltros is nonzero (default 1).
        if (inilee_entero("panbus", "borfiltros", 1) != 0) {
            (void)pon_texto_id(202, "");
            (void)pon_texto_id(203, "");
        }
        if (Hventana h = hwnd_hijo(202))
            pon_foco(h);
        return 0;
    }
    if (id >= 5900 && id <= 5903) {
        cambia_configuracion_barra(id - 5900, this, menu_doc(Cmenu_doc::barra), 10,
                                   barra_defecto());
        return 1;
    }
    if (id >= 9050 && id <= 9099) {
        if (!m_principal)
            return 1;
        // A failed open of a recent file shows ultimo_error in a dialog.
        const char* ruta = m_principal->recientes().camino(id);
        if (ruta && abre_archivo(std::string(ruta).c_str(), "") != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        return 1;
    }
    if (id >= 9509 && id <= 9599)
        return lee_estado_menu(id);
    if (id >= 9700 && id <= 9789) {
        Clistex lista;
        lee_historia(lista);
        // The index is checked against the current history, which may have changed since the menu
        // was built.
        if (id - 9700 >= lista.numero())
            return 1;
        const Centrada_historia e = analiza_historia(lista.texto(id - 9700));
        m_bus_tipo = e.tipo;
        m_bus_clase = e.clase;
        muestra_tipo_busqueda();
        (void)pon_texto_id(202, e.codigo.c_str());
        (void)pon_texto_id(203, e.resumen.c_str());
        return busqueda_rapida() == 0 ? 1 : 1;
    }
    if (id == 9101 || id == 9826) {
        abre_panel_clave("VAL", nullptr);
        return 1;
    }
    if (id == 9220) {
        if (!abre_ventana_tipos(*this, nullptr))
            (void)muestra_error(1);
        return 1;
    }
    if (id == 9224) {
        if (!abre_panel_caracteristicas(*this))
            (void)muestra_error(1);
        return 1;
    }
    if (id >= 9400 && id <= 9499)
        return orden_marcadores(id);
    // The information, search, tree and term panels.
    if (id == 9200 || (id >= 9210 && id <= 9212)) {
        constexpr const char* CLAVES[] = {"BUS", "BUA", "BUC"};
        // Ids 9210 to 9212 select CLAVES[0] to CLAVES[2], and 9200 opens the information panel.
        abre_panel_clave(id == 9200 ? "IFO" : CLAVES[id - 9210], nullptr);
        return 1;
    }
    if (id == 9223) {
        abre_panel_clave("AUX", nullptr);
        return 0;
    }
    // These ids, and any id that m_utilidades names, are handled by orden_ventana.
    if (id == 9102 || id == 9107 || id == 9330 || id == 9503 || id == 9505 || id == 9807 ||
        id == 9810 || id == 9827 || id == 9829 || id == 9832 || (id >= 6000 && id <= 6089) ||
        (id >= 9851 && id <= 9899) || m_utilidades.nombre(id))
        return orden_ventana(id);
    // Ids from the pending table are announced through pendiente with their label.
    if (const char* que = que_pendiente(id))
        return pendiente(id, que);
    return 1;
}
