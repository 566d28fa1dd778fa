/*
 * Builds the reference panel: a concept panel whose form holds the reference's fields plus a
 * quick-view page with a stacked widget of a text browser, an image label and a notice page with
 * an "Abrir con…" button. On each refresh, muestra_archivo reads the current concept's "arc" field
 * from the "ref" table and makes a relative path absolute against the project folder. It then
 * classifies the result with clase_vista and picks the stack page, keeping the path and class in
 * m_mostrado and m_clase for abre_con. A file arrives either typed, through cambio and
 * pon_archivo, or dropped, through Csoltar_ref and suelta_archivo; both write the same field.
 */
#include "app/windows/venREF.h"

#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMimeData>
#include <QObject>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QString>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Ctabla.h"
#include "app/windows/nucleo/panel_concepto.h"
#include "app/windows/venDOC.h"
#include "framework/core/Cdato.h"
#include "framework/core/campos.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/sys/caminos.h"
#include "framework/ui/diacom.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/sisven.h"

namespace
{

constexpr std::int32_t TIPO_REFERENCIA = 3;
// Must match the child 200 that construye places on page 902; crea_vista finds the view's
// container by this id.
constexpr std::int32_t ID_VISTA_REF = 200;
// Longest text file the quick view reads whole.
constexpr qint64 MAXIMO_TEXTO_VISTA = 4 * 1024 * 1024;

QString qtexto_ref(const std::string& t)
{
    // Program text is converted with a_utf8 first, so QString::fromStdString always receives
    // UTF-8.
    return QString::fromStdString(a_utf8(t));
}

// The scheme of an address ("" for a path; a drive letter is not a scheme).
std::string esquema_ref(const std::string& t)
{
    const size_t p = t.find(':');
    if (p == std::string::npos || p < 2)
        return "";
    for (size_t i = 0; i < p; ++i)
        if (!std::isalnum(static_cast<unsigned char>(t[i])) && t[i] != '+' && t[i] != '-' &&
            t[i] != '.')
            return "";
    std::string e = t.substr(0, p);
    for (char& c : e)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

std::string extension_ref(const std::string& ruta)
{
    // A null result from arcextension becomes ""; the lowercasing lets "FOTO.JPG" match the
    // lowercase names in clase_vista.
    const char* e = arcextension(ruta.c_str());
    std::string r = e ? e : "";
    for (char& c : r)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// `ruta` relative to the project folder when it lies inside it.
std::string relativa_proyecto(const std::string& base, const std::string& ruta)
{
    // The trailing "/" is added to the folder before the comparison. A null result from
    // arcrelativo, or an empty base when the project has no file, leaves the path as given.
    if (!base.empty())
        if (const char* r = arcrelativo(ruta.c_str(), (base + "/").c_str()))
            return r;
    return ruta;
}

// Stores `archivo` as the concept's referenced file.
int graba_archivo_ref(Cpresupuesto& doc, std::int32_t concepto, const std::string& archivo)
{
    Ctabla* ref = doc.tabla("ref");
    if (!ref)
        return error_mensaje("%s (%s)", LEN("Tabla no encontrada"), "ref");
    return ref->modifica_campo_texto(concepto, archivo.c_str(), nullptr, "arc");
}

// Takes the files dropped on the panel while it accepts them.
class Csoltar_ref : public QObject
{
public:
    explicit Csoltar_ref(venREF& panel) : m_panel(panel) {}

protected:
    // DragEnter and DragMove events derive from QDropEvent in Qt, so the cast holds. Returning
    // true on these events keeps them away from the watched widget.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) {
            auto* d = static_cast<QDropEvent*>(e);
            // Accepting the drag here is what lets a Drop arrive. Refusing it when not in edit
            // mode, or when the data holds no URLs, shows the no-drop cursor.
            if (m_panel.acepta_arrastre() && d->mimeData()->hasUrls())
                d->acceptProposedAction();
            else
                d->ignore();
            return true;
        }
        if (e->type() == QEvent::Drop) {
            auto* d = static_cast<QDropEvent*>(e);
            const QList<QUrl> urls = d->mimeData()->urls();
            // Only the first URL is used, and it must be a local file; other drops are swallowed
            // without a message.
            if (!m_panel.acepta_arrastre() || urls.isEmpty() || !urls.first().isLocalFile())
                return true;
            d->acceptProposedAction();
            // The UTF-8 local path is converted back to the program's encoding with de_utf8 before
            // it is stored.
            if (m_panel.suelta_archivo(de_utf8(urls.first().toLocalFile().toStdString())) != 0)
                (void)m_panel.dialogo_error("%s", ultimo_error);
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    venREF& m_panel;
};

} // namespace

Cclase_vista clase_vista(const std::string& archivo)
{
    const std::string t = recortado(archivo);
    if (t.empty())
        return Cclase_vista::vacia;
    const std::string e = esquema_ref(t);
    if (e == "http" || e == "https")
        return Cclase_vista::web;
    if (!e.empty() && e != "file")
        return Cclase_vista::rechazada;
    std::string ruta = t;
    if (e == "file")
        ruta = de_utf8(QUrl(qtexto_ref(t)).toLocalFile().toStdString());
    const std::string x = extension_ref(ruta);
    if (x == "htm" || x == "html")
        return Cclase_vista::html;
    static const char* const TEXTOS[] = {"txt", "log", "csv", "bc3", "xml", "ini", "mac",
                                         "xjs", "js",  "sql", "dat", "md",  "prg"};
    for (const char* s : TEXTOS)
        if (x == s)
            return Cclase_vista::texto;
    // The !x.empty() guard stops a file with no extension from matching any image format.
    for (const QByteArray& f : QImageReader::supportedImageFormats())
        if (!x.empty() && f.toLower().toStdString() == x)
            return Cclase_vista::imagen;
    return Cclase_vista::externa;
}

venREF::venREF(venDOC& ventana) : venCON(ventana, TIPO_REFERENCIA, "cubrel/proref.htm") {}

venREF::~venREF() = default;

std::string venREF::carpeta_proyecto() const
{
    // The folder is the parent of the project file's path, so it is empty while the project has no
    // file name.
    const char* a = documento().archivo_jet();
    if (!a || !*a)
        return "";
    return std::filesystem::path(a).parent_path().string();
}

int venREF::construye(const char* opciones)
{
    std::string l = "1  900:TNmt1,,,:n\n";
    l += formatea("900  901:TV,'%s'\n", documento().tipos().resumen(TIPO_REFERENCIA, 0, false));
    l += "901,T,,,:0  CAMPO(cat)\n";
    l += "901,T,,,:m  CAMPO(arc,100)\n";
    l += "901,T,,,:0  CAMPO(par)\n";
    l += "901,T,,,:m  CAMPO(con.cod)\n";
    l += "901,T,,,:0  CAMPO(con.res)\n";
    l += "901,T,,,:0  CAMPO(con.tex)\n";
    l += formatea("900  902:TV,'%s'\n", LEN("Vista rápida"));
    // Page 902 is PAGINA_VISTA and child 200 is ID_VISTA_REF; renumbering either here requires
    // changing the constant too.
    l += "902  200:G\n";
    if (crea(l) != 0)
        return 1;
    // This must follow crea, since the container child exists only after the layout is created. If
    // it is missing, m_pila stays null and muestra_archivo does nothing.
    crea_vista();
    (void)notifica(1, 0);
    muestra_amplia(opciones);
    return 0;
}

void venREF::crea_vista()
{
    QWidget* caja = widget_ventana(hwnd_hijo(ID_VISTA_REF));
    if (!caja)
        return;
    auto* capa = new QVBoxLayout(caja);
    capa->setContentsMargins(0, 0, 0, 0);
    m_pila = new QStackedWidget(caja);
    capa->addWidget(m_pila);
    m_navegador = new QTextBrowser(m_pila);
    // With links off, clicking a link in a shown page does not navigate the browser away from the
    // reference.
    m_navegador->setOpenLinks(false);
    m_imagen = new QLabel(m_pila);
    m_imagen->setAlignment(Qt::AlignCenter);
    auto* externa = new QWidget(m_pila);
    auto* ce = new QVBoxLayout(externa);
    m_aviso = new QLabel(externa);
    m_aviso->setAlignment(Qt::AlignCenter);
    m_aviso->setWordWrap(true);
    m_abre = new QPushButton(qtexto_ref(LEN("Abrir con…")), externa);
    // The button is the connection's context object, so the lambda is dropped with the button.
    QObject::connect(m_abre, &QPushButton::clicked, m_abre, [this] {
        if (abre_con() != 0)
            (void)dialogo_error("%s", ultimo_error);
    });
    ce->addStretch();
    ce->addWidget(m_aviso);
    auto* fila = new QHBoxLayout;
    fila->addStretch();
    fila->addWidget(m_abre);
    fila->addStretch();
    ce->addLayout(fila);
    ce->addStretch();
    // Page order matters: 0 is the browser, 1 the image and 2 the notice page, which
    // muestra_archivo selects by index.
    m_pila->addWidget(m_navegador);
    m_pila->addWidget(m_imagen);
    m_pila->addWidget(externa);
    if (QWidget* w = widget_ventana(m_hwnd)) {
        w->setAcceptDrops(true);
        w->installEventFilter(new Csoltar_ref(*this));
    }
}

void venREF::muestra_archivo()
{
    // The file is read only while the quick-view page is visible and the view was built.
    if (!pagina_mostrada(PAGINA_VISTA) || !m_pila)
        return;
    std::string t;
    if (concepto()) {
        Cdato v;
        if (Ctabla* ref = documento().tabla("ref");
            ref && ref->valor_campo("arc", concepto(), v) == 0)
            if (const char* a = v.texto())
                t = recortado(a);
        // Only plain paths are resolved; addresses with a scheme are kept as typed. If
        // camino_absoluto fails, the stored text is used unchanged.
        if (!t.empty() && esquema_ref(t).empty()) {
            const std::string base = carpeta_proyecto();
            const char* a =
                camino_absoluto(base.empty() ? nullptr : (base + "/").c_str(), t.c_str(), nullptr);
            t = a ? a : t;
        }
    } else if (const char* b = camino_macros("blanco", "htm")) {
        t = b;
    }
    // The absolute path or address is kept so that abre_con opens exactly what is shown.
    m_mostrado = t;
    m_clase = clase_vista(t);
    std::string ruta = t;
    if (esquema_ref(t) == "file")
        ruta = de_utf8(QUrl(qtexto_ref(t)).toLocalFile().toStdString());
    const QString q = qtexto_ref(ruta);
    switch (m_clase) {
    case Cclase_vista::texto:
    case Cclase_vista::html: {
        QFile f(q);
        // Unreadable files and files larger than 4 MiB clear the browser rather than loading.
        if (!f.open(QIODevice::ReadOnly) || f.size() > MAXIMO_TEXTO_VISTA) {
            m_navegador->clear();
        } else {
            const QByteArray b = f.readAll();
            QString s = QString::fromUtf8(b);
            // Bytes that are not valid UTF-8 decode with replacement characters; they are then
            // re-read as program-encoded text through qtexto_ref.
            if (s.contains(QChar::ReplacementCharacter))
                s = qtexto_ref(std::string(b.constData(), static_cast<size_t>(b.size())));
            if (m_clase == Cclase_vista::html) {
                // The search path lets relative images and stylesheets in the page resolve against
                // the page's own folder.
                m_navegador->setSearchPaths({QFileInfo(q).absolutePath()});
                m_navegador->setHtml(s);
            } else {
                m_navegador->setPlainText(s);
            }
        }
        m_pila->setCurrentWidget(m_navegador);
        break;
    }
    case Cclase_vista::imagen: {
        QImage i(q);
        // Large pictures are scaled to fit 2000×2000 with the aspect ratio kept; for example,
        // 4000×3000 becomes 2000×1500.
        if (!i.isNull() && (i.width() > 2000 || i.height() > 2000))
            i = i.scaled(2000, 2000, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        m_imagen->setPixmap(QPixmap::fromImage(i));
        m_pila->setCurrentWidget(m_imagen);
        break;
    }
    case Cclase_vista::vacia:
        m_navegador->clear();
        m_pila->setCurrentWidget(m_navegador);
        break;
    case Cclase_vista::rechazada:
        m_aviso->setText(qtexto_ref(formatea("%s\n%s", LEN("Dirección no permitida"), t.c_str())));
        // The button is disabled, and abre_con refuses this class anyway.
        m_abre->setEnabled(false);
        m_pila->setCurrentIndex(2);
        break;
    case Cclase_vista::externa:
    case Cclase_vista::web:
        m_aviso->setText(qtexto_ref(t));
        // Web and other files are never loaded in-process; only the button hands them to the
        // desktop.
        m_abre->setEnabled(true);
        m_pila->setCurrentIndex(2);
        break;
    }
}

int venREF::abre_con()
{
    // This guard also covers calls made other than through the button.
    if (m_clase == Cclase_vista::vacia || m_clase == Cclase_vista::rechazada)
        return error_mensaje("%s (%s)", LEN("Dirección no permitida"), m_mostrado.c_str());
    std::string url;
    // direccion_web builds the URL from the shown path or address; its error code passes through
    // unchanged.
    if (const int e = direccion_web(m_mostrado.c_str(), url))
        return e;
    // One http(s) or file URL to the desktop, never a command line.
    if (!QDesktopServices::openUrl(QUrl(qtexto_ref(url))))
        return error_mensaje("%s (%s)", LEN("No se pudo abrir"), url.c_str());
    return 0;
}

void venREF::refresca()
{
    // The refresh is skipped while busy or when modo() is not 0. The view is updated before the
    // base refresh.
    if (ocupado() || modo() != 0)
        return;
    muestra_archivo();
    venCON::refresca();
}

bool venREF::acepta_arrastre() const
{
    return documento().abierto && documento().modo_edicion && concepto() != 0;
}

int venREF::suelta_archivo(const std::string& ruta)
{
    if (!acepta_arrastre())
        return error_pon(LEN("No editable"));
    // The drop condition is checked again here because the drag check and the store happen at
    // separate times. A dropped path is made relative to the project folder when it lies inside
    // it.
    if (const int e =
            graba_archivo_ref(documento(), concepto(), relativa_proyecto(carpeta_proyecto(), ruta)))
        return e;
    // carga_pagina(0) reloads the form fields from the table, and refresca then shows the new
    // file.
    carga_pagina(0);
    refresca();
    return 0;
}

int venREF::pon_archivo(const char* texto)
{
    std::string t = recortado(texto ? texto : "");
    const std::string base = carpeta_proyecto();
    // Empty text and addresses are stored as typed, and empty text clears the field. An existing
    // path is also kept as typed; only a path picked in the dialog is made relative.
    if (!t.empty() && esquema_ref(t).empty()) {
        const char* a =
            camino_absoluto(base.empty() ? nullptr : (base + "/").c_str(), t.c_str(), nullptr);
        std::error_code ec;
        if (!a || !std::filesystem::exists(a, ec)) {
            // The dialog opens preselected with the missing path; snprintf cuts paths longer than
            // 1023 bytes.
            char elegido[1024] = {};
            std::snprintf(elegido, sizeof elegido, "%s", a ? a : t.c_str());
            if (dialogo_abrir(m_hwnd, LEN("Seleccione archivo de la referencia"), "#T (*.*)|*.*|",
                              nullptr, elegido, sizeof elegido, nullptr, false) != 0)
                return 1;
            t = relativa_proyecto(base, elegido);
        }
    }
    if (const int e = graba_archivo_ref(documento(), concepto(), t))
        return e;
    carga_pagina(0);
    return 0;
}

int venREF::cambio(Cmensaje& m)
{
    // Only the file field is handled here, and only when modo() is 0; everything else goes to
    // venCON.
    if (m.id != ID_ARCHIVO || modo() != 0)
        return venCON::cambio(m);
    // The text comes from lparam when given, else from the field's current text.
    const char* t = m.lparam ? reinterpret_cast<const char*>(m.lparam) : texto_id(ID_ARCHIVO);
    const std::string copia = t ? t : "";
    const int e = pon_archivo(copia.c_str());
    // After a real error the field is reloaded from the table, so it does not keep text that was
    // not stored.
    if (e < 0 || (e > 1 && *ultimo_error)) {
        (void)dialogo_error("%s", ultimo_error);
        carga_pagina(0);
    }
    // A cancelled dialog (1) counts as handled and is reported as 0.
    return e == 1 ? 0 : e;
}

venREF* crea_vista_rapida(venDOC& ventana, const char* opciones)
{
    auto* v = new venREF(ventana);
    // A panel whose construction failed is deleted here, so the caller receives either a built
    // panel or null.
    if (v->construye(opciones) != 0) {
        delete v;
        return nullptr;
    }
    return v;
}
