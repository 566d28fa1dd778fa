/*
 * The main frame of the desktop shell: it owns up to two document windows made through the global
 * factory, the splash, the update dialog and one pending script call. The splash shows first;
 * abre_panel creates or reuses a document window, shows it and hides the splash. ocioso gives each
 * document window its idle work and then runs the pending call from reenvia against the first
 * document window's script host. The window arrangement is written as "PAN" and "VEN 0" lines, and
 * lee_estado_ventanas reads it back after closing the open dialogs.
 */
#include "app/shell/escritorio/venPRI.h"
#include "app/windows/nucleo/estado_ventanas.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <unistd.h>

#include "app/shell/escritorio/venACT.h"
#include "app/shell/escritorio/venOPC.h"
#include "app/shell/escritorio/venUTI.h"
#include "app/shell/registro.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/script/Cscript.h"
#include "framework/sys/programa.h"
#include "platform/automation/Variant.h"

// Null means no document window can be made: abre_panel reports an error, the splash timer is not
// armed, and a splash click hides nothing.
Cfabrica_documento fabrica_ventana_documento = nullptr;
// Set by the constructor and cleared by the destructor, so the deferred close in cierra_principal
// finds null once the frame is gone.
venPRI* principal = nullptr;
std::string ruta_actualizador;

namespace
{

// The splash: hidden by its timer, a click or a key unless Shift is held; closing it ends
// the run.
class Cpresentacion : public QLabel
{
public:
    explicit Cpresentacion(venPRI& frame) : m_frame(frame)
    {
        setText(QString::fromStdString(a_utf8(LEN("Cubrel"))));
        setAlignment(Qt::AlignCenter);
        setMinimumSize(420, 240);
        setStyleSheet("font-size: 28pt; background: white;");
    }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        esconde();
        QLabel::mousePressEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        esconde();
        QLabel::keyPressEvent(e);
    }
    // Closing the splash ends the run: cierra quits the event loop.
    void closeEvent(QCloseEvent* e) override
    {
        m_frame.cierra();
        QLabel::closeEvent(e);
    }

private:
    // With no document window but a factory, the splash hides and panel 0 opens with no file. With
    // a document window, it only hides. With neither, it stays, because hiding it would leave no
    // window.
    void esconde()
    {
        if (QApplication::keyboardModifiers() & Qt::ShiftModifier)
            return;
        // Without a document window the splash is the program's only window.
        if (!m_frame.primera_ventana_documento() && fabrica_ventana_documento) {
            hide();
            (void)m_frame.abre_panel(0, {});
        } else if (m_frame.primera_ventana_documento())
            hide();
    }
    venPRI& m_frame;
};

std::string texto_utf8(const std::string& t) { return a_utf8(t); }

// "left top width height" of a window.
std::string estado_ventana(const QWidget& w)
{
    const QRect g = w.geometry();
    return std::to_string(g.x()) + " " + std::to_string(g.y()) + " " +
           std::to_string(g.width()) + " " + std::to_string(g.height());
}

// Text that is not four integers, or has a width or height of zero or less, leaves the geometry as
// it is; "10 20 0 300" is ignored.
void pon_estado_ventana(QWidget& w, const std::string& estado)
{
    std::istringstream s(estado);
    int x = 0, y = 0, an = 0, al = 0;
    if (s >> x >> y >> an >> al && an > 0 && al > 0)
        w.setGeometry(x, y, an, al);
}

} // namespace

// The close runs from the event loop on a zero timer, not inside the caller, and checks principal
// again in case the frame was destroyed meanwhile.
void cierra_principal()
{
    if (principal)
        QTimer::singleShot(0, [] {
            if (principal)
                principal->cierra();
        });
}

venPRI::venPRI()
{
    principal = this;
    m_recientes.carga();
    m_recientes.m_primera_orden = 9050;
}

// The update dialog goes first, then the document windows, then the recent list is saved.
// principal is cleared last, so a pending deferred close does nothing.
venPRI::~venPRI()
{
    delete m_act;
    m_act = nullptr;
    m_docs[0].reset();
    m_docs[1].reset();
    m_recientes.graba();
    principal = nullptr;
}

QWidget* venPRI::ventana() const { return m_presentacion.get(); }

// The timer is armed only for a positive time when a factory exists. It uses the splash as its
// context, so it is dropped with the splash. Shift held at the timeout keeps the splash.
void venPRI::muestra_presentacion(int milisegundos)
{
    if (!m_presentacion)
        m_presentacion = std::make_unique<Cpresentacion>(*this);
    m_presentacion->show();
    if (milisegundos > 0 && fabrica_ventana_documento)
        QTimer::singleShot(milisegundos, m_presentacion.get(), [this] {
            if (!(QApplication::keyboardModifiers() & Qt::ShiftModifier))
                m_presentacion->hide();
        });
}

void venPRI::cierra()
{
    m_cerrado = true;
    QCoreApplication::quit();
}

// The index is masked to 0 or 1, so 3 means panel 1. archivo is used only when the window is
// created. A nonempty estado is applied on every call.
int venPRI::abre_panel(int indice, const std::string& archivo, const std::string& estado)
{
    indice &= 1;
    if (!m_docs[indice]) {
        if (!fabrica_ventana_documento)
            return error_mensaje("%s", LEN("La ventana de presupuesto no está disponible"));
        m_docs[indice] = fabrica_ventana_documento(indice, archivo);
        if (!m_docs[indice])
            return -1;
    }
    if (!estado.empty())
        m_docs[indice]->pon_estado(estado);
    if (QWidget* v = m_docs[indice]->ventana())
        v->show();
    if (m_presentacion)
        m_presentacion->hide();
    // A call that waited for a document window runs now.
    if (m_listo && !m_pendiente.empty())
        QTimer::singleShot(0, [this] { ocioso(); });
    return 0;
}

void venPRI::cierra_panel(int indice) { m_docs[indice & 1].reset(); }

void venPRI::pon_documento(int indice, std::unique_ptr<Cventana_documento> ventana)
{
    m_docs[indice & 1] = std::move(ventana);
}

// Panel 0 when it exists, else panel 1, which may be null.
Cventana_documento* venPRI::primera_ventana_documento() const
{
    return m_docs[0] ? m_docs[0].get() : m_docs[1].get();
}

int venPRI::ejecuta_auto_arq()
{
    Cventana_documento* d = primera_ventana_documento();
    return d ? d->ejecuta_informe("bdcimpAutoArq") : 0;
}

// The base is compared case-insensitively with the current file, as UTF-8. A different base opens
// in the same window. If that open fails, its code is returned and codigo is not located.
int venPRI::selecciona(const std::string& base, const std::string& codigo)
{
    Cventana_documento* d = primera_ventana_documento();
    if (!d)
        return 0;
    if (!base.empty() && QString::fromStdString(a_utf8(base))
                                 .compare(QString::fromStdString(a_utf8(d->archivo())),
                                          Qt::CaseInsensitive) != 0) {
        if (int e = d->abre(base))
            return e;
    }
    if (!codigo.empty())
        d->situa_concepto(codigo);
    return 0;
}

// The lines end in CRLF: the header, the file, then, when there is a current item, its code, unit,
// summary, price and this process id. The price uses %.15g, so 12.5 gives "12.5". The clipboard
// gets a UTF-8 copy; the returned text is not converted.
std::string venPRI::informa_actual()
{
    Cventana_documento* d = primera_ventana_documento();
    if (!d)
        return {};
    std::string t = "WM_CUBREL_GETACTUAL\r\n" + d->archivo() + "\r\n";
    Cconcepto_actual c;
    if (d->concepto_actual(c)) {
        char precio[64];
        std::snprintf(precio, sizeof precio, "%.15g", c.precio);
        t += c.codigo + "\r\n" + c.unidad + "\r\n" + c.resumen + "\r\n" + precio + "\r\n" +
             std::to_string(static_cast<long>(getpid())) + "\r\n";
    }
    if (QClipboard* b = QGuiApplication::clipboard())
        b->setText(QString::fromStdString(texto_utf8(t)));
    return t;
}

// The document window is raised and activated first. The other visible top-level windows, but not
// the splash, are then raised above it.
void venPRI::al_frente()
{
    Cventana_documento* d = primera_ventana_documento();
    if (!d)
        return;
    QWidget* p = d->ventana();
    if (p) {
        p->raise();
        p->activateWindow();
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != p && w != m_presentacion.get())
            w->raise();
}

void venPRI::al_fondo()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != m_presentacion.get())
            w->lower();
}

// States below 1 reach the dialog only when it is already open.
void venPRI::estado_actualizacion(int32_t estado)
{
    if (estado >= 1 || m_act)
        abre_actualizacion(estado);
}

// Only the latest text is kept: a second call before the idle pass replaces the first. After the
// first idle pass it runs at once.
void venPRI::reenvia(const std::string& texto)
{
    m_pendiente = texto;
    if (m_listo)
        ocioso();
}

// m_listo is set by the first pass. Without a document window the text stays pending until
// abre_panel schedules another pass. The text is taken out before the script runs, so a call that
// arrives during the run waits for the next pass.
void venPRI::ocioso()
{
    for (const auto& d : m_docs)
        if (d)
            d->ocioso();
    m_listo = true;
    Cventana_documento* d = primera_ventana_documento();
    if (m_pendiente.empty() || !d)
        return;
    const std::string texto = std::move(m_pendiente);
    m_pendiente.clear();
    m_ultimo_resultado.clear();
    Cllamada_guion llamada;
    if (!analiza_llamada(texto, llamada))
        return;
    // The script is looked up in the reports folder and the public Macros folder. An empty result
    // drops the call.
    const std::string macros = std::string(carpeta_publica()) + "/Macros";
    const std::string archivo = archivo_llamada(llamada.archivo, carpeta_informes(), macros);
    if (archivo.empty())
        return;
    std::ifstream f(archivo, std::ios::binary);
    std::stringstream codigo;
    codigo << f.rdbuf();
    std::unique_ptr<Cscript> host = d->host_guion(archivo);
    if (!host || host->arranca_motor_script() != 0)
        return;
    // The arguments reach the function as script texts, never as code.
    std::vector<Variant> args;
    for (const std::string& a : llamada.argumentos)
        args.push_back(Variant::de_texto(a));
    // The file is run first so that the function exists, then the function is called. Any failure
    // leaves the result empty, and only a text result is kept. Once the engine has started, the
    // host is closed on every path.
    if (host->ejecuta(codigo.str().c_str(), archivo.c_str()) == 0) {
        Variant r;
        if (host->llama(llamada.funcion.c_str(), args, &r) == 0) {
            const Cdato v = Cdato::Cdato_variant(r);
            if (v.texto())
                m_ultimo_resultado = v.texto();
        }
    }
    host->cierra();
}

// There is one line for each open panel and each open options, utilities or update dialog.
int venPRI::graba_estado_ventanas(const char* archivo)
{
    std::vector<std::string> l;
    for (int i = 0; i < 2; ++i)
        if (m_docs[i])
            l.push_back("PAN " + std::to_string(i) + " " + m_docs[i]->estado());
    if (venOPC* o = opciones_abierto())
        l.push_back("VEN 0 OPC " + estado_ventana(*o));
    if (venUTI* u = utilidades_abierto())
        l.push_back("VEN 0 UTI " + estado_ventana(*u));
    if (m_act)
        l.push_back("VEN 0 ACT " + estado_ventana(*m_act));
    // The old arrangement stays until the new file is complete.
    return graba_estado(archivo, l);
}

// Each panel's file and state are taken before it is closed. processEvents lets the closing finish
// before each panel is rebuilt with the same index, file and state.
void venPRI::reconstruye_ventanas()
{
    std::string archivos[2], estados[2];
    bool abierta[2] = {false, false};
    for (int i = 0; i < 2; ++i)
        if (m_docs[i]) {
            abierta[i] = true;
            archivos[i] = m_docs[i]->archivo();
            estados[i] = m_docs[i]->estado();
            cierra_panel(i);
        }
    QCoreApplication::processEvents();
    for (int i = 0; i < 2; ++i)
        if (abierta[i])
            (void)abre_panel(i, archivos[i], estados[i]);
}

void venPRI::refresca_documentos()
{
    for (const auto& d : m_docs)
        if (QWidget* v = d ? d->ventana() : nullptr)
            v->update();
}

// The dialogs are closed before the file is read, so a read failure leaves them closed and returns
// an error. Panels open with no file, so an existing panel keeps its own file. After the orders,
// the panel in lectura.cierra is closed when it is 0 or above.
int venPRI::lee_estado_ventanas(const char* archivo)
{
    delete m_act;
    m_act = nullptr;
    delete opciones_abierto();
    delete utilidades_abierto();
    Clectura_estado lectura;
    if (lee_estado(archivo, lectura) != 0)
        return error_mensaje("%s (%s)", LEN("No encontrado archivo"), archivo);
    for (const Corden_estado& o : lectura.ordenes) {
        if (o.ventana) {
            (void)abre_panel(o.indice, {}, o.posicion);
        } else if (o.codigo == "OPC") {
            // The update dialog is not restored; other kinds belong to document windows.
            pon_estado_ventana(*abre_opciones(), o.posicion);
        } else if (o.codigo == "UTI") {
            if (venUTI* u = abre_utilidades())
                pon_estado_ventana(*u, o.posicion);
        }
    }
    if (lectura.cierra >= 0)
        cierra_panel(lectura.cierra);
    return 0;
}

// State -1 also starts the updater with operation 0. The state is applied after the dialog is
// shown.
void venPRI::abre_actualizacion(int32_t estado)
{
    if (estado == -1) {
        if (!m_act)
            m_act = new venACT(*this); // records today as the day of the last check
        (void)lanza_actualizador(0);
    }
    if (!m_act)
        m_act = new venACT(*this);
    m_act->show();
    m_act->raise();
    m_act->activateWindow();
    m_act->pon_estado(estado);
}

// This only forgets the pointer; nothing is deleted here.
void venPRI::cierra_actualizacion() { m_act = nullptr; }

// A missing updater returns 0 without a message. A failed detached start records the error, shows
// it to the user and returns -1.
int venPRI::lanza_actualizador(int operacion)
{
    const QString programa = QCoreApplication::applicationFilePath();
    const QString ruta = ruta_actualizador.empty()
                             ? QFileInfo(programa).absolutePath() + "/cubrel-actualiza"
                             : QString::fromStdString(ruta_actualizador);
    if (!QFileInfo(ruta).isFile())
        return 0;
    QStringList args;
    for (const std::string& a :
         argumentos_actualizador(operacion, programa.toStdString(), getpid()))
        args << QString::fromStdString(a);
    if (!QProcess::startDetached(ruta, args)) {
        (void)error_mensaje("%s (%s)", LEN("No se puede ejecutar el actualizador"),
                            de_utf8(ruta.toStdString()).c_str());
        (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
        return -1;
    }
    return 0;
}
