/*
 * Builds the utilities dialog, a tabbed window. Its General page starts companion programs; its
 * Files page converts, splits, joins and renames files. Each button gathers the user's choices
 * through Qt dialogs, hands them to a file function, and reports a failure through the message
 * recorded in ultimo_error. The dialog deletes itself when closed, and a guarded pointer tracks
 * the one open instance, so abre_utilidades reuses it and utilidades_abierto answers null once it
 * is gone. Texts are converted to UTF-8 on the way into Qt and back from UTF-8 on the way out.
 */
#include "app/shell/escritorio/venUTI.h"

#include <filesystem>
#include <string>
#include <vector>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/shell/utilidades.h"
#include "framework/core/lis.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/sys/copias.h"
#include "framework/sys/programa.h"
#include "framework/sys/regini.h"

namespace
{

// A null text becomes an empty one, so callers may pass a pointer that can be null.
QString qt_uti(const char* t) { return QString::fromStdString(a_utf8(t ? t : "")); }
std::string de_qt_uti(const QString& t) { return de_utf8(t.toStdString()); }

// QPointer clears itself when the dialog is deleted on close, so a closed window is never reused.
QPointer<venUTI> utilidades_abiertas;

// Shows the error recorded by the failing call and returns -1, so callers can return its result
// directly.
int muestra_error_uti()
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
    return -1;
}

void informa_uti(const char* titulo, const char* texto)
{
    (void)persona().mensaje(Ctipo_mensaje::informa, titulo, texto);
}

} // namespace

venUTI::venUTI(QWidget* padre) : QDialog(padre)
{
    setObjectName("manuti");
    // The title uses the program name kept in the settings and falls back to the running program's
    // name when that setting is empty.
    std::string programa = inilee("actual", "programa", "");
    if (programa.empty())
        programa = nombre_programa();
    setWindowTitle(qt_uti(programa.c_str()) + " - " + qt_uti(LEN("Utilidades")));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* capa = new QVBoxLayout(this);
    auto* paginas = new QTabWidget(this);

    auto* general = new QWidget;
    auto* g = new QVBoxLayout(general);
    // Each entry holds the group label, the name passed to companero and the prefix of the button
    // text.
    for (const auto& [grupo, nombre, texto] :
         {std::tuple{LEN("Diccionarios y Tesauros"), "mirto", "MIRTO  "},
          std::tuple{LEN("Sistema de Traducción"), "vornik", "VORNIK  "}}) {
        auto* caja = new QGroupBox(qt_uti(grupo), general);
        auto* c = new QVBoxLayout(caja);
        auto* b = new QPushButton(QString(texto) + qt_uti(grupo) + "...", caja);
        // The name points to a string literal, which has static storage, so the lambda can keep
        // the pointer after the loop ends.
        const char* n = nombre;
        // companero is static, so the lambda needs no this; any error has already been shown by
        // companero.
        connect(b, &QPushButton::clicked, b, [n] { (void)companero(n); });
        c->addWidget(b);
        g->addWidget(caja);
    }
    g->addStretch();
    paginas->addTab(general, qt_uti(LEN("General")));

    auto* archivos = new QWidget;
    auto* a = new QVBoxLayout(archivos);
    auto* conv = new QGroupBox(qt_uti(LEN("Conversión de archivos")), archivos);
    auto* cv = new QHBoxLayout(conv);
    auto* dos_win = new QPushButton("DOS > WIN", conv);
    auto* win_dos = new QPushButton("WIN > DOS", conv);
    connect(dos_win, &QPushButton::clicked, this, [this] { convierte(true); });
    connect(win_dos, &QPushButton::clicked, this, [this] { convierte(false); });
    cv->addWidget(dos_win);
    cv->addWidget(win_dos);
    a->addWidget(conv);
    auto* div = new QGroupBox(qt_uti(LEN("División de un archivo en varios")), archivos);
    auto* dv = new QGridLayout(div);
    // The split buttons are numbered 0 FIEBDC, 1 text, 2 binary. Each lambda captures i before the
    // increment, so the number matches the modo that divide indexes its tables with.
    int i = 0;
    for (const char* t : {"FIEBDC", LEN("de texto"), LEN("binario")}) {
        auto* b = new QPushButton(qt_uti(t), div);
        connect(b, &QPushButton::clicked, this, [this, i] { divide(i); });
        dv->addWidget(b, 0, i++);
    }
    auto* unir = new QPushButton(qt_uti(LEN("Une varios archivos en uno")), div);
    connect(unir, &QPushButton::clicked, this, [this] { une(); });
    // The join button spans all three columns below the split buttons.
    dv->addWidget(unir, 1, 0, 1, 3);
    a->addWidget(div);
    auto* ren = new QGroupBox(qt_uti(LEN("Renombra archivos")), archivos);
    auto* r = new QGridLayout(ren);
    m_origen = new QLineEdit(ren);
    m_destino = new QLineEdit(ren);
    auto* b_origen = new QPushButton(qt_uti(LEN("Origen")), ren);
    auto* b_destino = new QPushButton(qt_uti(LEN("Destino")), ren);
    connect(b_origen, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, qt_uti(LEN("Renombra archivos: Origen")));
        if (!f.isEmpty())
            m_origen->setText(f);
    });
    connect(b_destino, &QPushButton::clicked, this, [this] {
        // The save dialog starts from the origin text, so the destination opens beside the origin
        // file.
        const QString f = QFileDialog::getSaveFileName(
            this, qt_uti(LEN("Renombra archivos: Destino")), m_origen->text());
        if (!f.isEmpty())
            m_destino->setText(f);
    });
    r->addWidget(m_origen, 0, 0);
    r->addWidget(b_origen, 0, 1);
    r->addWidget(m_destino, 1, 0);
    r->addWidget(b_destino, 1, 1);
    auto* prueba = new QPushButton(qt_uti(LEN("Prueba")), ren);
    auto* ejecuta = new QPushButton(qt_uti(LEN("Ejecuta")), ren);
    connect(prueba, &QPushButton::clicked, this, [this] { (void)renombra(true); });
    connect(ejecuta, &QPushButton::clicked, this, [this] { (void)renombra(false); });
    r->addWidget(prueba, 2, 0);
    r->addWidget(ejecuta, 2, 1);
    a->addWidget(ren);
    a->addStretch();
    paginas->addTab(archivos, qt_uti(LEN("Archivos")));
    capa->addWidget(paginas);
    auto* cerrar = new QPushButton(qt_uti(LEN("Cerrar")), this);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::close);
    capa->addWidget(cerrar, 0, Qt::AlignRight);
}

int venUTI::renombra(bool prueba)
{
    std::vector<std::string> lista;
    const std::string o = de_qt_uti(m_origen->text()), d = de_qt_uti(m_destino->text());
    // The prueba flag is passed through to the rename function, and only in that case is the list
    // it filled shown, one entry per line.
    if (renombra_archivos(o.c_str(), d.c_str(), prueba, lista) != 0)
        return muestra_error_uti();
    if (prueba) {
        std::string t;
        for (const std::string& l : lista)
            t += l + "\n";
        Clis lineas(1);
        (void)lineas.inserta(0, static_cast<int>(t.size()), t.data());
        (void)persona().presenta_texto(lineas);
    }
    return 0;
}

int venUTI::companero(const char* nombre)
{
    // Builds the bus name from the companion name with its first letter upper-cased; for example,
    // "mirto" gives "org.cubrel.Mirto". The name must not be empty.
    const QString servicio = QString("org.cubrel.") + QChar(nombre[0]).toUpper() + (nombre + 1);
    QDBusConnection bus = QDBusConnection::sessionBus();
    // A registered bus name means the companion is already running, so nothing is started.
    if (bus.isConnected() && bus.interface()->isServiceRegistered(servicio).value())
        return 0;
    const QString cerrojo =
        QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + "/" + nombre + ".lock";
    // A lock file in the runtime folder also counts as running, which covers a companion without a
    // bus name.
    if (QFileInfo::exists(cerrojo))
        return 0;
    const QString ruta = qt_uti((std::string(carpeta_publica()) + "/Util/" + nombre).c_str());
    // The program must be a file in the Util folder of the public folder. It is started detached
    // with the private folder as a "dir=" argument, so it outlives this dialog.
    if (!QFileInfo(ruta).isFile() ||
        !QProcess::startDetached(ruta, {"dir=" + qt_uti(carpeta_privada())})) {
        (void)error_mensaje("%s (%s)", LEN("No se puede ejecutar el programa"),
                            de_qt_uti(ruta).c_str());
        return muestra_error_uti();
    }
    return 0;
}

void venUTI::convierte(bool a_windows)
{
    const QString titulo =
        qt_uti(LEN("Conversión")) + (a_windows ? " DOS -> WIN" : " WIN -> DOS");
    const QStringList elegidos = QFileDialog::getOpenFileNames(
        this, titulo, {}, a_windows ? "TXT (*.txt);;* (*)" : "BC3 (*.bc3);;* (*)");
    if (elegidos.isEmpty())
        return;
    const std::string t = de_qt_uti(titulo);
    // The confirmation names only the first chosen file, followed by "...", however many were
    // chosen.
    const std::string pregunta =
        std::string(LEN("¿Esta seguro de querer modificar los siguientes archivos?")) + "\n" +
        de_qt_uti(elegidos.front()) + "...";
    // Any answer other than the first button cancels, so no file is modified.
    if (persona().mensaje(Ctipo_mensaje::pregunta, t.c_str(), pregunta.c_str(), LEN("Sí"),
                          LEN("No")) != 0)
        return;
    std::vector<std::string> archivos;
    for (const QString& f : elegidos)
        archivos.push_back(de_qt_uti(f));
    if (convierte_archivos(archivos, a_windows) != 0) {
        (void)muestra_error_uti();
        return;
    }
    informa_uti(t.c_str(), LEN("Conversión realizada correctamente"));
}

void venUTI::divide(int modo)
{
    static const char* titulos[] = {LEN("Divide FIEBDC"), LEN("Divide archivo de texto"),
                                    LEN("Divide archivo binario")};
    static const char* textos[] = {
        LEN("DIVIDIR ARCHIVO FIEBDC\n(Divide por registros, separador '~')\n¿Tamaño máximo en "
            "bytes?"),
        LEN("DIVIDIR ARCHIVO DE TEXTO\n(Divide archivos con líneas completas)\n¿Tamaño máximo "
            "en bytes?"),
        LEN("DIVIDIR ARCHIVO BINARIO\n¿Tamaño máximo en bytes?")};
    bool ok = false;
    // The titles, prompts and filters are indexed by modo in the same order, and the suggested
    // size is written with thousands dots.
    const QString tam = QInputDialog::getText(this, qt_uti(titulos[modo]), qt_uti(textos[modo]),
                                              QLineEdit::Normal, "1.400.000", &ok);
    if (!ok)
        return;
    std::string tam_texto = de_qt_uti(tam);
    // The dots are removed before conversion, so the default "1.400.000" becomes "1400000".
    std::erase(tam_texto, '.');
    const int32_t maximo = texto_a_entero(tam_texto.c_str());
    static const char* filtros[] = {"BC3 (*.bc3);;* (*)", "TXT (*.txt);;* (*)",
                                    "QUB (*.qub);;* (*)"};
    const QString f = QFileDialog::getOpenFileName(this, qt_uti(titulos[modo]), {}, filtros[modo]);
    if (f.isEmpty())
        return;
    const std::string archivo = de_qt_uti(f);
    // Chooses the split by record, by whole line or by bytes from modo; every mode uses the same
    // maximum size.
    const int r = modo == 0   ? divide_fiebdc(archivo.c_str(), maximo)
                  : modo == 1 ? divide_texto(archivo.c_str(), maximo)
                              : divide_binario(archivo.c_str(), maximo);
    if (r != 0) {
        (void)muestra_error_uti();
        return;
    }
    informa_uti(titulos[modo], LEN("División realizada correctamente"));
}

void venUTI::une()
{
    const QString f = QFileDialog::getOpenFileName(this, qt_uti(LEN("Une archivos")));
    if (f.isEmpty())
        return;
    if (une_archivos(de_qt_uti(f).c_str()) != 0) {
        (void)muestra_error_uti();
        return;
    }
    informa_uti(LEN("Une archivos"), LEN("Unión realizada correctamente"));
}

venUTI* abre_utilidades()
{
    // In viewing mode (a nonzero "visual" setting) the window never opens.
    if (inilee_entero("actual", "visual", 0) != 0)
        return nullptr;
    // A new dialog is made only when no instance is alive; otherwise the open one is brought
    // forward.
    if (!utilidades_abiertas)
        utilidades_abiertas = new venUTI;
    // showNormal restores a minimized window before it is raised and activated.
    utilidades_abiertas->showNormal();
    utilidades_abiertas->raise();
    utilidades_abiertas->activateWindow();
    return utilidades_abiertas;
}

// Null after the dialog has closed, because it deletes itself and the guarded pointer clears.
venUTI* utilidades_abierto() { return utilidades_abiertas; }
