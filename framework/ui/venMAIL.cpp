/*
 * Shows one received mail message. venMAILBODY reads a message file with lee_mensaje, keeps the
 * parsed Cmensaje_leido and shows its HTML or plain text in a QTextBrowser that follows no links.
 * venMAIL lays out header fields (subject, from, to, cc, date, attachments button) above a
 * MAILBODY child from a layout text, then fills those fields from the body's current message. A
 * WM_NOTIFICA carrying a path reaches venMAIL, which hands it to the body first and only then
 * refills the header. The attachments button opens a modal venADJUNTOS grid that saves chosen
 * attachments into a folder and writes its outcome into a local of abre_adjuntos.
 */
#include "framework/ui/venMAIL.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <cstring>
#include <string>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/hdc.h"
#include "framework/ui/diacom.h"
#include "framework/ui/disposicion.h"
#include "framework/ui/intern/nuevo_control.h"
#include "framework/ui/marco.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"

namespace
{

QString qtexto_mail(const std::string& t)
{
    // Text goes through a_utf8 before QString::fromStdString, which expects UTF-8.
    return QString::fromStdString(a_utf8(t));
}

template <class T>
std::intptr_t wndproc_mail(Hventana h, std::uint32_t m, std::uintptr_t w, std::intptr_t l)
{
    // A window whose attached control is not a T, or whose control's m_hwnd is another window,
    // gets only default handling.
    auto* c = dynamic_cast<T*>(control_de(h));
    if (!c || c->m_hwnd != h)
        return procedimiento_defecto(h, m, w, l);
    Cmensaje k(h, m, w, l, c->m_id);
    return c->procesa_ventana(k);
}

// These ids match the layout text built in abre_adjuntos: grid 100, buttons 1000 and 1001.
constexpr std::int32_t ID_LISTA_ADJUNTOS = 100;
constexpr std::int32_t ID_GUARDA = 1000;
constexpr std::int32_t ID_CIERRA = 1001;

// The attachments popup: a grid of type icon, name and size, with "Guarda" and "Cierra".
class venADJUNTOS : public Cventana
{
public:
    // Both references must outlive the popup; abre_adjuntos keeps them alive by waiting in
    // bucle_modal before it returns.
    venADJUNTOS(venMAIL& correo, std::int32_t& resultado) : m_correo(correo), m_resultado(resultado)
    {
    }

    const std::vector<Cadjunto_correo>& adjuntos() const
    {
        static const std::vector<Cadjunto_correo> ninguno;
        // The list is read from the body's current message on every call, so grid rows index the
        // live attachment list; with no message an empty static list is used.
        const Cmensaje_leido* m = m_correo.m_cuerpo ? m_correo.m_cuerpo->mensaje() : nullptr;
        return m ? m->adjuntos : ninguno;
    }

    std::intptr_t mensaje(Cmensaje& m) override
    {
        // Grid notifications go to rejilla; of the commands, only WM_ORDEN from the two buttons is
        // handled and everything else returns 1.
        if (m.mensaje == WM_COMMAND && m.id == ID_LISTA_ADJUNTOS)
            return rejilla(m);
        if (m.mensaje != WM_ORDEN)
            return 1;
        if (m.id == ID_GUARDA) {
            const int r = guarda_seleccion();
            // Guarda stores 0 only when guarda_seleccion returns 0, otherwise 1, and closes the
            // popup either way.
            m_resultado = r == 0 ? 0 : 1;
            cierra();
            return 0;
        }
        if (m.id == ID_CIERRA) {
            m_resultado = 1;
            cierra();
            return 0;
        }
        return 1;
    }

    void cierra() { destruye_hwnd(m_hwnd); }

    std::intptr_t rejilla(Cmensaje& m)
    {
        // The high word of wparam carries the grid's notification code (cell request or change).
        const int codigo = palabra_alta(m.wparam);
        if (codigo == VCAM_CELDA)
            return celda(*reinterpret_cast<Ccelda*>(m.lparam));
        if (codigo != VCAM_CAMBIO)
            return 1;
        const auto& c = *reinterpret_cast<Ccambio_celda*>(m.lparam);
        // Only a change reported on the VCAM_ACTIVA column acts; other cell changes return 1.
        if (c.columna != VCAM_ACTIVA)
            return 1;
        // A double click saves that attachment where the person chooses; a received file is
        // never opened or run from here.
        if (guarda({c.fila}) == 0)
            m_resultado = 1;
        // The popup closes after a double click whatever the save returned.
        cierra();
        return -1;
    }

    std::intptr_t celda(Ccelda& c)
    {
        const auto& lista = adjuntos();
        if (c.fila < 0 || c.fila >= static_cast<std::int32_t>(lista.size()))
            return 1;
        const Cadjunto_correo& a = lista[static_cast<size_t>(c.fila)];
        // clave % 100 selects the column: 1 type icon, 2 name, 3 size; any other column returns 1.
        switch (c.clave % 100) {
        case 1:
            // Painting is skipped during the measuring pass and when there is no painter to draw
            // with.
            if (c.dc && c.dc->hdc && !c.midiendo)
                if (QPainter* p = c.dc->hdc->pintor()) {
                    // The MIME type is matched by file extension only; the icon falls back from
                    // the theme name to the generic name and then to the plain file icon.
                    const QMimeType t = QMimeDatabase().mimeTypeForFile(
                        qtexto_mail(a.nombre), QMimeDatabase::MatchExtension);
                    QIcon i = QIcon::fromTheme(t.iconName(), QIcon::fromTheme(t.genericIconName()));
                    if (i.isNull())
                        i = QFileIconProvider().icon(QFileIconProvider::File);
                    // Centres a 16x16 icon: for izq 0, der 40, sup 0, inf 20, x = 20 - 8 = 12 and
                    // y = 10 - 8 = 2.
                    const int x = (c.izq + c.der) / 2 - 8, y = (c.sup + c.inf) / 2 - 8;
                    i.paint(p, QRect(x, y, 16, 16));
                }
            return 0;
        case 2:
            c.valor.pon_texto(("\xA1"
                               "10BAR1\x01" +
                               a.nombre)
                                  .c_str());
            return 0;
        case 3:
            // The size column shows a.tam() formatted by texto_tamano.
            c.valor.pon_texto(texto_tamano(a.tam()).c_str());
            return 0;
        default:
            return 1;
        }
    }

    int guarda_seleccion()
    {
        // Row numbers come from the grid's selection list; with no selection an error is set and
        // dialogo_error's result is returned.
        std::vector<std::int32_t> filas;
        if (const Clis* s = lista_seleccion())
            for (int i = 0; i < s->numero(); ++i)
                filas.push_back(*s->elemento<std::int32_t>(i));
        if (filas.empty()) {
            error_pon(LEN("No hay ningún fichero seleccionado"));
            return dialogo_error("%s", ultimo_error);
        }
        return guarda(filas);
    }

    const Clis* lista_seleccion()
    {
        auto* g = dynamic_cast<venVCAM*>(busca_id(ID_LISTA_ADJUNTOS));
        return g ? g->seleccion() : nullptr;
    }

    // 0 saved (or cancelled by the person), nonzero after showing the error.
    int guarda(const std::vector<std::int32_t>& filas)
    {
        // A nonzero return from selecciona_directorio or an empty folder counts as a cancel, and 0
        // is returned without saving anything.
        char carpeta[4096] = {};
        if (selecciona_directorio(m_hwnd, LEN("Guarda ficheros"), carpeta) != 0 || !*carpeta)
            return 0;
        const auto& lista = adjuntos();
        for (std::int32_t f : filas) {
            // Rows outside the list are skipped; the first attachment that fails to save shows the
            // error and stops the loop, so later rows are not saved.
            if (f < 0 || f >= static_cast<std::int32_t>(lista.size()))
                continue;
            if (guarda_adjunto(lista[static_cast<size_t>(f)], carpeta) != 0)
                return dialogo_error("%s", ultimo_error);
        }
        return 0;
    }

private:
    venMAIL& m_correo;
    std::int32_t& m_resultado;
};

} // namespace

// ---------------------------------------------------------------------------------------
// venMAILBODY

venMAILBODY::venMAILBODY() : Ccontrol('M', 'B') {}

venMAILBODY::~venMAILBODY()
{
    // Clearing the window data means wndproc_mail no longer finds this object once it is gone.
    if (m_hwnd)
        pon_datos_ventana(m_hwnd, nullptr);
}

int venMAILBODY::crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo)
{
    (void)letras;
    (void)titulo;
    m_padre = padre;
    m_id = id;
    // Returns 1 when the window or its widget cannot be had; the browser fills the widget through
    // a layout with a 1-pixel margin.
    m_hwnd = crea_ventana_ex(0, "venMAILBODY", "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                             padre ? padre->m_hwnd : nullptr, id, this);
    if (!m_hwnd)
        return 1;
    pon_datos_ventana(m_hwnd, this);
    QWidget* caja = widget_ventana(m_hwnd);
    if (!caja)
        return 1;
    auto* capa = new QVBoxLayout(caja);
    capa->setContentsMargins(1, 1, 1, 1);
    m_navegador = new QTextBrowser(caja);
    // Links and remote pictures of a received message are never followed.
    m_navegador->setOpenLinks(false);
    m_navegador->setOpenExternalLinks(false);
    capa->addWidget(m_navegador);
    return 0;
}

void venMAILBODY::mide()
{
    // Only unset measures are filled: requested sizes become -1 and the content defaults to 200 by
    // 120.
    if (m_ancho_pedido == SIN_MEDIDA)
        m_ancho_pedido = -1;
    if (m_alto_pedido == SIN_MEDIDA)
        m_alto_pedido = -1;
    if (m_ancho_contenido == SIN_MEDIDA)
        m_ancho_contenido = 200;
    if (m_alto_contenido == SIN_MEDIDA)
        m_alto_contenido = 120;
    m_foco = 2;
}

int venMAILBODY::muestra(const char* ruta)
{
    // The previous message and view are cleared first, so a null or empty path leaves an empty
    // body and returns 0, and a read failure returns lee_mensaje's code with nothing kept.
    m_mensaje.reset();
    if (m_navegador)
        m_navegador->clear();
    if (!ruta || !*ruta)
        return 0;
    auto m = std::make_unique<Cmensaje_leido>();
    if (int e = lee_mensaje(ruta, *m))
        return e; // recorded, not shown
    // HTML is preferred and passed to Qt as it stands; the plain text is converted through
    // qtexto_mail.
    if (m_navegador) {
        if (!m->html.empty())
            m_navegador->setHtml(QString::fromStdString(m->html));
        else
            m_navegador->setPlainText(qtexto_mail(m->texto));
    }
    m_mensaje = std::move(m);
    return 0;
}

std::string venMAILBODY::texto_visible() const
{
    // The browser's plain text is converted back with de_utf8; without a browser the result is
    // empty.
    return m_navegador ? de_utf8(m_navegador->toPlainText().toStdString()) : std::string();
}

std::intptr_t venMAILBODY::procesa_ventana(Cmensaje& m)
{
    switch (m.mensaje) {
    // lparam carries the message path; the result of muestra is ignored and the window is
    // repainted.
    case WM_NOTIFICA:
        (void)muestra(reinterpret_cast<const char*>(m.lparam));
        invalida_ventana(m_hwnd);
        return 0;
    case WM_SETFOCUS:
        if (m_navegador)
            m_navegador->setFocus();
        return 0;
    default:
        break;
    }
    return procedimiento_defecto(m.hwnd, m.mensaje, m.wparam, m.lparam);
}

// ---------------------------------------------------------------------------------------
// venMAIL

venMAIL::venMAIL() : Cmarco('M', 'A') {}

venMAIL::~venMAIL()
{
    if (m_hwnd)
        pon_datos_ventana(m_hwnd, nullptr);
}

int venMAIL::crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo)
{
    (void)letras;
    (void)titulo;
    m_padre = padre;
    m_id = id;
    // WS_CLIPCHILDREN keeps this window from painting over the layout's child controls.
    m_hwnd = crea_ventana_ex(0, "venMAIL", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0,
                             padre ? padre->m_hwnd : nullptr, id, this);
    if (!m_hwnd)
        return 1;
    pon_datos_ventana(m_hwnd, this);
    // All header fields and the body live in this container (id 1), which the layout text fills.
    Ccontrol* contenido = crea_control(this, 1, "TV", nullptr);
    if (!contenido) {
        error_mensaje("%s\n%s : %d", "!vtp", "venMAIL", __LINE__);
        return 1;
    }
    m_contenido = contenido;
    contenido->m_padre = this;
    std::string l;
    l += "1\t\t 3:Sl2,,,::m\n";
    l += "1,TH\t10:TV,,-6:0,:0:0 20:TV,,-4:m:0,:0:0\n";
    l += formatea("10,T\tSl0,'%s',6x 11:ESl1a0f0B1b0,,:m\n", LEN("De:"));
    l += formatea("10,T\tSl0,'%s',6x 12:ESl0a0f0B1b0,,:m\n", LEN("Para:"));
    l += formatea("10,T\tSl0,'%s',6x 13:ESl0a0f0B1b0,,:m\n", LEN("CC:"));
    l += "20\t\t\t21:Sl0j2,,:m:m\n";
    l += "20\t\t\tSl0\n";
    l += formatea("20,T,,:0:0\tS 23:BPb0f0,:'%s':'%s',:m 22:BPb0l0f0j2e1,'%s':'%s',:m:m\n",
                  "\xA1\xA1"
                  "02051616LIBROS",
                  LEN("Datos adjuntos"), LEN("Datos adjuntos"), "!K3ICONOS16");
    l += "1\t\tSH,,,:m:m\n";
    l += "1\t\t 4:MAILBODY,,,:0:0\n";
    // The layout text creates the controls only here, so m_cuerpo can be looked up afterwards;
    // without a body crea returns 1.
    contenido->aplica_config(l.c_str(), 4);
    m_cuerpo = dynamic_cast<venMAILBODY*>(contenido->busca_id(ID_CUERPO));
    if (!m_cuerpo)
        return 1;
    // With no message yet, every field is set empty and the attachment controls are hidden.
    rellena_cabecera();
    return 0;
}

Ccontrol* venMAIL::busca_id(std::int32_t id)
{
    // Ids are looked up on this control first, then in the container.
    if (id == m_id)
        return this;
    return m_contenido ? m_contenido->busca_id(id) : nullptr;
}

Ccontrol* venMAIL::busca_hwnd(Hventana h)
{
    if (h == m_hwnd)
        return this;
    return m_contenido ? m_contenido->busca_hwnd(h) : nullptr;
}

void venMAIL::mide()
{
    if (!m_contenido)
        return;
    // The natural size is the container's, measured after its own mide.
    m_contenido->mide();
    m_ancho_contenido = m_contenido->ancho_natural();
    m_alto_contenido = m_contenido->alto_natural();
    m_foco = 2;
}

void venMAIL::rellena_cabecera()
{
    const Cmensaje_leido* m = m_cuerpo ? m_cuerpo->mensaje() : nullptr;
    // Each field gets an empty string when there is no message.
    pon_texto_id(ID_ASUNTO, m ? m->asunto.c_str() : "");
    pon_texto_id(ID_DE, m ? m->remitente.c_str() : "");
    pon_texto_id(ID_PARA, m ? une_destinatarios(m->para).c_str() : "");
    pon_texto_id(ID_CC, m ? une_destinatarios(m->copia).c_str() : "");
    pon_texto_id(ID_FECHA, m ? m->fecha.c_str() : "");
    const bool hay = m && !m->adjuntos.empty();
    // The attachments button and its icon are shown only when the message has at least one
    // attachment.
    muestra_hijo(ID_ADJUNTOS, hay);
    muestra_hijo(ID_ADJUNTOS_ICONO, hay);
}

std::intptr_t venMAIL::mensaje(Cmensaje& m)
{
    // Any message in the WM_USER range from the button or the icon opens the popup; everything
    // else goes to the parent, or returns 1 without one.
    if (m.mensaje >= WM_USER && (m.id == ID_ADJUNTOS || m.id == ID_ADJUNTOS_ICONO)) {
        (void)abre_adjuntos();
        return 0;
    }
    return m_padre ? m_padre->mensaje(m) : 1;
}

std::intptr_t venMAIL::procesa_ventana(Cmensaje& m)
{
    switch (m.mensaje) {
    case WM_SIZE: {
        // The client size is stored and the container stretched over it, then the body is
        // repainted.
        const Crect_sis c = rect_cliente(m_hwnd);
        m_ancho = c.ancho;
        m_alto = c.alto;
        if (m_contenido && m_contenido->m_hwnd)
            mueve_ventana(m_contenido->m_hwnd, 0, 0, c.ancho, c.alto, true);
        if (m_cuerpo)
            invalida_ventana(m_cuerpo->m_hwnd);
        return 0;
    }
    case WM_SETFOCUS:
        if (m_cuerpo && m_cuerpo->m_hwnd)
            pon_foco(m_cuerpo->m_hwnd);
        return 0;
    case WM_NOTIFICA:
        // The body must load the message before rellena_cabecera reads it.
        if (m_cuerpo)
            (void)m_cuerpo->muestra(reinterpret_cast<const char*>(m.lparam));
        rellena_cabecera();
        return 0;
    default:
        break;
    }
    return procedimiento_defecto(m.hwnd, m.mensaje, m.wparam, m.lparam);
}

std::int32_t venMAIL::abre_adjuntos()
{
    const Cmensaje_leido* mensaje = m_cuerpo ? m_cuerpo->mensaje() : nullptr;
    // Stays -2 when there is no message, no attachment, or the popup cannot be created; otherwise
    // it holds what the popup wrote.
    std::int32_t resultado = -2;
    if (!mensaje || mensaje->adjuntos.empty())
        return resultado;
    auto* v = new venADJUNTOS(*this, resultado);
    std::string l = "1      100:VCAMf1,,:::40x,:::16z\n";
    l += formatea("100\t\t'%s',16 '%s',60, '%s',40\n", LEN("Tipo"), LEN("Nombre"), LEN("Tamaño"));
    l += formatea("1,THl0\t1000:BP,'%s',,:0:0 1001:BP,'%s',,:0:0\n", LEN("Guarda"), LEN("Cierra"));
    if (v->crea_ventana(m_hwnd, "Pt0b2s0m0", "Filtro por punteos", l.c_str(), 4) != 0) {
        delete v;
        return resultado;
    }
    // The grid gets one row per attachment of the message shown at the moment it opens.
    v->lista_pon_numero(ID_LISTA_ADJUNTOS, static_cast<std::int32_t>(mensaje->adjuntos.size()), 0,
                        0);
    // Hangs under the attachments button, right edges together.
    if (Hventana b = hwnd_hijo(ID_ADJUNTOS)) {
        // The button's bottom-right corner, in screen coordinates, becomes the popup's top-right
        // corner: the popup is placed at x minus its own width.
        const Crect_sis rb = rect_cliente(b);
        int x = rb.ancho, y = rb.alto;
        cliente_a_pantalla(b, x, y);
        const Crect_sis rv = rect_ventana(v->m_hwnd);
        situa_ventana(v->m_hwnd, x - rv.ancho, y);
    }
    v->muestra();
    std::int32_t modal = 0;
    (void)bucle_modal(modal, v->m_hwnd, false, nullptr);
    if (es_ventana(v->m_hwnd))
        delete v;
    return resultado;
}

Ccontrol* nuevo_venMAIL(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo)
{
    return nuevo_control<venMAIL>(padre, id, letras, titulo);
}

Ccontrol* nuevo_venMAILBODY(Ccontenedor* padre, std::int32_t id, const char* letras,
                            const char* titulo)
{
    return nuevo_control<venMAILBODY>(padre, id, letras, titulo);
}

int registra_venMAIL()
{
    // The creator names are the type names the layout text uses, as in "4:MAILBODY"; the OR of
    // both class registrations is nonzero if either failed.
    registra_creador("MAIL", nuevo_venMAIL);
    registra_creador("MAILBODY", nuevo_venMAILBODY);
    int r = registra_clase("venMAIL", wndproc_mail<venMAIL>, 0);
    r |= registra_clase("venMAILBODY", wndproc_mail<venMAILBODY>, 0);
    return r;
}
