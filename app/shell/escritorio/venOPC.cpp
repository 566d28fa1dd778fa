/*
 * Builds the options dialog, whose five tabs each read their settings through `inilee` and write
 * them back as soon as a control changes. The helpers `casilla`, `edicion` and `radios` tie one
 * control to one section and key, and they run an effect only after the write, so the effect sees
 * the new value. The effects reach the open windows either directly or through the main frame
 * `principal` (refresh, rebuild, repaint). Only one dialog exists at a time: `abre_opciones` keeps
 * it in a guarded pointer that clears itself when the dialog deletes itself on close. The file
 * also installs client workstations, copying the public folder or creating a light client with its
 * settings and a launcher.
 */
#include "app/shell/escritorio/venOPC.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

#include <Qsci/qsciscintilla.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/Ctabcab.h"
#include "app/shell/escritorio/sistema.h"
#include "app/shell/escritorio/venPRI.h"
#include "app/shell/registro.h"
#include "framework/core/fecha.h"
#include "framework/core/fectex.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/rutanat.h"
#include "framework/core/utf8.h"
#include "framework/graphics/colores.h"
#include "framework/graphics/dib.h"
#include "framework/graphics/dibobj.h"
#include "framework/graphics/icono.h"
#include "framework/sys/Cini.h"
#include "framework/sys/caminos.h"
#include "framework/sys/carpetas.h"
#include "framework/sys/copias.h"
#include "framework/sys/escritorio.h"
#include "framework/sys/programa.h"
#include "framework/sys/regini.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/diacom.h"
#include "framework/ui/estilos.h"
#include "framework/ui/gescol.h"

namespace fs = std::filesystem;

namespace
{

QString qt_opc(const char* t)
{
    // A null text becomes empty instead of reaching the conversion.
    return QString::fromStdString(a_utf8(t ? t : ""));
}
QString qt_opc(const std::string& t)
{
    return QString::fromStdString(a_utf8(t));
}
std::string de_qt_opc(const QString& t)
{
    // Surrounding spaces are dropped before the text leaves UTF-8, so every text written from an
    // edit is trimmed.
    return de_utf8(t.trimmed().toStdString());
}

// A guarded pointer that becomes null when the dialog is deleted on close, which lets
// `abre_opciones` build a new one.
QPointer<venOPC> opciones_abiertas;

// An integer option as a check box, written when ticked or unticked.
QCheckBox* casilla(QWidget* padre, const char* texto, const char* seccion, const char* clave,
                   int defecto, std::function<void()> efecto = {})
{
    auto* c = new QCheckBox(qt_opc(texto), padre);
    // Any nonzero stored value ticks the box; the box always writes back 1 or 0.
    c->setChecked(inilee_entero(seccion, clave, defecto) != 0);
    // The section and key are captured as raw pointers, so they must stay valid as long as the box
    // does; every call here passes literals.
    QObject::connect(c, &QCheckBox::toggled, c, [seccion, clave, efecto](bool si) {
        (void)inigraba_entero(seccion, clave, si ? 1 : 0);
        if (efecto)
            efecto();
    });
    return c;
}

// A text option as an edit, written trimmed when editing ends.
QLineEdit* edicion(QWidget* padre, const char* seccion, const char* clave, const char* defecto)
{
    auto* e = new QLineEdit(qt_opc(inilee(seccion, clave, defecto)), padre);
    // The trimmed text is written and then shown back, so "  a b " is stored and displayed as "a
    // b".
    QObject::connect(e, &QLineEdit::editingFinished, e, [e, seccion, clave] {
        const std::string t = de_qt_opc(e->text());
        (void)inigraba(seccion, clave, t.c_str());
        e->setText(qt_opc(t));
    });
    return e;
}

// Radio buttons of an integer option, the value being the button's index.
QGroupBox* radios(QWidget* padre, const char* titulo, std::initializer_list<const char*> textos,
                  const char* seccion, const char* clave, int defecto,
                  std::function<void(int antes, int ahora)> efecto = {})
{
    auto* g = new QGroupBox(qt_opc(titulo), padre);
    auto* capa = new QVBoxLayout(g);
    auto* grupo = new QButtonGroup(g);
    int i = 0;
    // A stored value outside 0 to n-1 leaves no button checked.
    const int valor = inilee_entero(seccion, clave, defecto);
    for (const char* t : textos) {
        auto* r = new QRadioButton(qt_opc(t), g);
        r->setChecked(i == valor);
        // The button id is its index, and that id is the value written.
        grupo->addButton(r, i++);
        capa->addWidget(r);
    }
    QObject::connect(grupo, &QButtonGroup::idClicked, g, [seccion, clave, defecto, efecto](int id) {
        // The old value is read before the write, so the effect can compare the two; for example
        // `ref2` moving from 1 to 2 rebuilds the windows.
        const int antes = inilee_entero(seccion, clave, defecto);
        (void)inigraba_entero(seccion, clave, id);
        if (efecto)
            efecto(antes, id);
    });
    return g;
}

// The files of a folder with that prefix and extension into a list: their names in capitals
// shown, their stems (as on disk) kept as the rows' data.
void llena_nombres(QComboBox* lista, const std::string& carpeta, const std::string& prefijo,
                   const char* ext)
{
    std::vector<std::string> tallos;
    // An unreadable or missing folder ends the loop through the error code instead of throwing,
    // and simply adds no rows.
    std::error_code e;
    for (const auto& f : fs::directory_iterator(carpeta, e)) {
        const std::string n = f.path().filename().string();
        // The extension must match exactly, and an empty prefix matches every name;
        // "fondo_granito02.bmp" is shown as "FONDO_GRANITO02" and keeps "fondo_granito02" as its
        // data.
        if (f.path().extension() == ext && n.rfind(prefijo, 0) == 0)
            tallos.push_back(f.path().stem().string());
    }
    // Rows are ordered by their stems in byte order, not by the capitalised text shown.
    std::sort(tallos.begin(), tallos.end());
    for (const std::string& t : tallos)
        lista->addItem(QString::fromStdString(t).toUpper(), QString::fromStdString(t));
}

// The row whose stem equals the text (case ignored), or -1.
int fila_de(const QComboBox* lista, const QString& tallo)
{
    // Compares the rows' data, that is the stems, not the capitalised text shown.
    for (int i = 0; i < lista->count(); ++i)
        if (lista->itemData(i).toString().compare(tallo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool ctrl_pulsado()
{
    return QApplication::keyboardModifiers() & Qt::ControlModifier;
}

void muestra_error()
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
}

// What an option change asks of the windows, through the main frame when there is one.
void redibuja_ventanas()
{
    // Only visible top-level windows are scheduled for a repaint; their children repaint with
    // them.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->update();
}

void refresca_documentos()
{
    // With no main frame, option changes reach the windows only by repaint.
    if (principal)
        principal->refresca_documentos();
}

// The open program editors wrap long lines, or stop wrapping them, at once.
void ajusta_lineas_editores()
{
    // Reads the setting after `casilla` has written it, so the editors follow the box's new state.
    const bool si = inilee_entero("estado", "ajustaLineas", 0) != 0;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* e = qobject_cast<QsciScintilla*>(w))
            e->setWrapMode(si ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
}

void reconstruye_ventanas()
{
    if (principal)
        principal->reconstruye_ventanas();
}

// The visual style again from the settings, and every window redrawn.
void recarga_estilo()
{
    // Theme 8 is used when none is stored, the same default as the theme list.
    carga_estilo_visual(inilee_entero("VIS", "tema", 8));
    redibuja_ventanas();
    refresca_documentos();
}

void recarga_fondos()
{
    // The loaded backgrounds are released so the next paint loads them again from the new
    // settings.
    libera_fondos();
    redibuja_ventanas();
}

// The project of the first document window, or null.
Cpresupuesto* proyecto_primero()
{
    Cventana_documento* d = principal ? principal->primera_ventana_documento() : nullptr;
    return d ? d->proyecto() : nullptr;
}

// Letter colour (the first four special colours) or background of a button.
void pinta_boton(QPushButton* b, std::uint32_t c, bool letra)
{
    const QString k = qcolor(c).name();
    b->setStyleSheet(letra ? "color: " + k + ";" : "background: " + k + ";");
}

int32_t hora_ahora()
{
    const std::time_t t = hora_sistema();
    const std::tm h = hora_local(&t);
    // Packs the time as hhmmss, so 14:05:09 gives 140509.
    return h.tm_hour * 10000 + h.tm_min * 100 + h.tm_sec;
}

// Special colour i: its default with Ctrl, else the one chosen in the colour dialog (the
// letter colours as the display shows them).
void color_especial(QPushButton* b, int i, bool defecto)
{
    const std::string clave = "color" + std::to_string(i);
    // The dialog opens on the current colour of that slot.
    std::uint32_t c = color_marco(i);
    if (defecto) {
        // The default's text is what gets stored, and the slot gets the colour that text stands
        // for.
        c = color_de_texto(color_defecto(i));
        (void)inigraba("estado", clave.c_str(), color_defecto(i));
    } else {
        // A nonzero result from the colour dialog leaves the slot, the setting and the button
        // unchanged.
        if (dialogo_color(nullptr, &c, nullptr, "cubrel/opc.htm", i >= 4) != 0)
            return;
        (void)inigraba("estado", clave.c_str(), color_texto(c, ':'));
    }
    pon_color_marco(i, c);
    // The first four colours are letter colours and tint the button's text; the rest paint its
    // background.
    pinta_boton(b, c, i < 4);
    refresca_documentos();
}

// Background colour of the windows ("fondo_color" or "fondo_color2"): the face colour with
// Ctrl, else the one chosen in the colour dialog.
void color_fondo(QPushButton* b, const char* clave, bool defecto)
{
    // The stored name "COLOR_BTNFACE" is the same default the reads use, so Ctrl and an empty
    // setting look the same.
    if (defecto)
        (void)inigraba("estado", clave, "COLOR_BTNFACE");
    else {
        COLORREF c = lee_color(inilee("estado", clave, "COLOR_BTNFACE"), ':');
        if (dialogo_color(nullptr, &c, LEN("Color fondo"), "cubrel/opc.htm", true) != 0)
            return;
        (void)inigraba("estado", clave, color_texto(c, ':'));
    }
    // Both branches repaint the button from what was stored, not from the value chosen.
    pinta_boton(b, lee_color(inilee("estado", clave, "COLOR_BTNFACE"), ':'), false);
    recarga_fondos();
}

// "Verdana 8 N": face, point size and the letters of the style of a font description.
QString descripcion_corta(const std::string& d)
{
    LOGFONT lf;
    COLORREF color = 0;
    int32_t tamano = 0;
    double alto = 0;
    // Only the face and the size are used; the colour and the height are filled and then dropped.
    texto_a_fuente(d.c_str(), lf, color, tamano, alto);
    const char* t = describe_fuente(lf, tamano);
    return qt_opc(t ? t : "");
}

// The font text of setting "letra<n>", its default when empty.
std::string texto_letra(int n)
{
    const std::string clave = "letra" + std::to_string(n);
    std::string d = inilee("estado", clave.c_str(), "");
    return d.empty() ? letra_defecto(n) : d;
}

} // namespace

venOPC::venOPC(QWidget* padre) : QDialog(padre)
{
    setObjectName("mancnf");
    // The name stored under "actual" takes precedence over the program's own name in the title.
    std::string programa = inilee("actual", "programa", "");
    if (programa.empty())
        programa = nombre_programa();
    setWindowTitle(qt_opc(programa) + " - " + qt_opc(LEN("Opciones")));
    setMinimumSize(500, 460);
    resize(820, 640);
    // Deletion on close also clears `opciones_abiertas`.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* capa = new QVBoxLayout(this);
    m_paginas = new QTabWidget(this);
    m_paginas->addTab(pagina_configuracion(), qt_opc(LEN("Configuración")));
    m_paginas->addTab(pagina_visualizacion(), qt_opc(LEN("Visualización")));
    m_paginas->addTab(pagina_directorios(), qt_opc(LEN("Directorios")));
    m_paginas->addTab(pagina_copias(), qt_opc(LEN("Copias de Seguridad")));
    m_paginas->addTab(pagina_sistema(), qt_opc(LEN("Sistema")));
    capa->addWidget(m_paginas);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    auto* cerrar = new QPushButton(qt_opc(LEN("Cerrar")), this);
    cerrar->setObjectName("1000");
    botones->addWidget(cerrar);
    auto* ayuda = new QPushButton(qt_opc(LEN("Ayuda")), this);
    ayuda->setObjectName("1001");
    botones->addWidget(ayuda);
    capa->addLayout(botones);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::close);
    connect(ayuda, &QPushButton::clicked, this, [this] {
        static const char* const paginas[] = {"cubrel/opc.htm", "cubrel/opc.htm#vis",
                                              "cubrel/opc.htm#dir", "cubrel/opc.htm#csg",
                                              "cubrel/opc.htm"};
        // The help page follows the tab, clamped into range so that -1 (no tab) opens the first
        // page.
        muestra_ayuda(paginas[std::clamp(m_paginas->currentIndex(), 0, 4)]);
    });
    // Runs after the pages are built, since the swatches are created while the display tab is
    // being built.
    pon_colores_usuario();
}

QWidget* venOPC::pagina_configuracion()
{
    auto* p = new QWidget;
    auto* capa = new QGridLayout(p);

    auto* formato = new QGroupBox(qt_opc(LEN("Opciones de formato")), p);
    auto* f = new QFormLayout(formato);
    auto* lenguas = new QComboBox(formato);
    lenguas->setObjectName("140");
    // The language files are the ".len" files of the public folder's Util subfolder, listed by
    // stem.
    llena_nombres(lenguas, std::string(carpeta_publica()) + "/Util", "", ".len");
    const QString actual = qt_opc(inilee("estado", "lenguaje", ""));
    // A stored language with no file, or no stored language, falls back to the "español" row; if
    // that is missing too, row -1 leaves the list without a selection.
    int fila = actual.isEmpty() ? -1 : fila_de(lenguas, actual);
    if (fila < 0)
        fila = fila_de(lenguas, QString::fromUtf8(reinterpret_cast<const char*>(u8"español")));
    lenguas->setCurrentIndex(fila);
    connect(lenguas, &QComboBox::activated, lenguas, [lenguas](int r) {
        (void)inigraba("estado", "lenguaje", de_qt_opc(lenguas->itemData(r).toString()).c_str());
        lengua_activa().vacia(); // the next translation loads the new file
        reconstruye_ventanas();
    });
    f->addRow(qt_opc(LEN("Lenguaje")), lenguas);

    auto* fecha = new QLineEdit(qt_opc(fecha_texto(fecha_trabajo())), formato);
    fecha->setObjectName("142");
    connect(fecha, &QLineEdit::editingFinished, fecha, [fecha] {
        // The typed date is read under the current date pattern and entry mode.
        const int32_t d = lee_fecha(de_qt_opc(fecha->text()).c_str(), modo_fecha(), true);
        if (d == FECHA_INCORRECTA) {
            // Nothing is stored and the text is kept, so the user can correct it.
            muestra_error(); // left as typed
            return;
        }
        // The accepted date is passed to `fecha_trabajo`, and the field is rewritten from its
        // result in the current pattern.
        fecha->setText(qt_opc(fecha_texto(fecha_trabajo(d))));
    });
    f->addRow(qt_opc(LEN("Fecha actual")), fecha);

    auto* fechas = new QLineEdit(qt_opc(patron_fecha()), formato);
    fechas->setObjectName("144");
    connect(fechas, &QLineEdit::editingFinished, fechas, [fechas, fecha] {
        const std::string t = de_qt_opc(fechas->text());
        (void)inigraba("estado", "fechas", t.c_str());
        estado_marco().fechas = t;
        // The pattern is set before the date field is rewritten, so that the field shows the
        // working date in the new pattern.
        pon_patron_fecha(t.c_str());
        fechas->setText(qt_opc(t));
        fecha->setText(qt_opc(fecha_texto(fecha_trabajo())));
        refresca_documentos();
    });
    f->addRow(qt_opc(LEN("Formato de fechas (d/m/a)")), fechas);

    auto* horas_fila = new QHBoxLayout;
    auto* horas = new QLineEdit(qt_opc(patron_hora()), formato);
    horas->setObjectName("146");
    auto* ejemplo = new QLabel(qt_opc(hora_texto(hora_ahora())), formato);
    ejemplo->setObjectName("147");
    horas_fila->addWidget(horas);
    horas_fila->addWidget(ejemplo);
    connect(horas, &QLineEdit::editingFinished, horas, [horas, ejemplo] {
        const std::string t = de_qt_opc(horas->text());
        (void)inigraba("estado", "horas", t.c_str());
        estado_marco().horas = t;
        pon_patron_hora(t.c_str());
        horas->setText(qt_opc(t));
        // The example label shows the current time in the new pattern.
        ejemplo->setText(qt_opc(hora_texto(hora_ahora())));
        refresca_documentos();
    });
    f->addRow(qt_opc(LEN("Formato de horas (h:m:s)")), horas_fila);
    // The template row is only offered when "actual" "visual" is 0.
    if (inilee_entero("actual", "visual", 0) == 0)
        f->addRow(qt_opc(LEN("Plantilla (dir.público)")),
                  edicion(formato, "estado", "plantilla", ""));
    capa->addWidget(formato, 0, 0);

    auto* vis = new QGroupBox(qt_opc(LEN("Opciones de visualización")), p);
    auto* v = new QVBoxLayout(vis);
    auto* ajusta = casilla(vis, LEN("Ajuste de línea en editor de programación"), "estado",
                           "ajustaLineas", 0, ajusta_lineas_editores);
    ajusta->setObjectName("169");
    v->addWidget(ajusta);
    v->addWidget(casilla(vis, LEN("Mostrar opciones en las cabeceras de la ventana paramétricos"),
                         "estado", "opcsEnParametricos", 1));
    v->addWidget(casilla(vis, LEN("No incluir códigos en referencias a carpetas"), "estado",
                         "codcar", 0, refresca_documentos));
    v->addWidget(casilla(vis, LEN("Columna INFO con modo de compatibilidad CUBREL 5"), "estado",
                         "version5", 0, reconstruye_ventanas));
    v->addWidget(casilla(vis, LEN("Al minimizar la ventana principal minimizar ventanas hijas"),
                         "estado", "minimizahijas", 1));
    v->addWidget(casilla(vis,
                         LEN("Al abrir un archivo existente el modo \"Edición\" está activado "
                             "por defecto."),
                         "estado", "edicion", 0));
    capa->addWidget(vis, 0, 1);

    capa->addWidget(
        radios(p, LEN("Opciones de introducción de FECHAS"),
               {LEN("Admite incompleta"), LEN("Completa por detrás"), LEN("Exige completa")},
               "estado", "fec2", 0,
               [](int, int ahora) {
                   // The frame's state and the date entry mode follow the new choice immediately.
                   estado_marco().fec2 = ahora;
                   pon_modo_fecha(ahora);
               }),
        1, 0);
    capa->addWidget(radios(p, LEN("Opciones de visualización de REFERENCIAS"),
                           {LEN("Código y descripción"), LEN("Descripción"), LEN("Doble campo")},
                           "estado", "ref2", 0,
                           [](int antes, int ahora) {
                               // Only a move into or out of the double field (2) rebuilds the
                               // windows; a move from 0 to 1 just stores the value.
                               if (antes == 2 || ahora == 2)
                                   reconstruye_ventanas();
                           }),
                    1, 1);

    auto* iconos = new QGroupBox(qt_opc(LEN("Opciones de visualización de ICONOS")), p);
    auto* i = new QVBoxLayout(iconos);
    i->addWidget(casilla(iconos, LEN("Mostrar iconos del programa de alta resolución"), "estado",
                         "iconos_alta", 1, [] {
                             reinicia_iconos_alta();
                             reconstruye_ventanas();
                         }));
    // The empty title makes the icon radios appear as part of the group above them.
    i->addWidget(radios(iconos, "", {LEN("Genéricos"), LEN("Especiales"), LEN("Gráficos")},
                        "estado", "ico2", 1, [](int, int ahora) {
                            estado_marco().ico2 = ahora;
                            refresca_documentos();
                        }));
    capa->addWidget(iconos, 2, 0);

    auto* dia = new QGroupBox(qt_opc(LEN("Opciones de visualización de DIAPOSITIVAS")), p);
    auto* d = new QFormLayout(dia);
    d->addRow(casilla(dia, LEN("Diapositivas con resumen como rótulo"), "estado", "diares", 0));
    d->addRow(qt_opc(LEN("Filtro para carpetas")), edicion(dia, "estado", "diafil", ""));
    capa->addWidget(dia, 2, 1);

    auto* migas = new QGroupBox(qt_opc(LEN("Formato Menu Navegación (Migas)")), p);
    auto* mv = new QVBoxLayout(migas);
    mv->addWidget(casilla(migas, LEN("Visualiza código"), "menuNavegacion", "codigo", 1,
                          refresca_documentos));
    auto* m = new QHBoxLayout;
    mv->addLayout(m);
    auto* resumen = casilla(migas, LEN("Visualiza resumen"), "menuNavegacion", "resumen", 1,
                            refresca_documentos);
    m->addWidget(resumen);
    m->addWidget(new QLabel(qt_opc(LEN("hasta")), migas));
    auto* largo =
        new QLineEdit(QString::number(inilee_entero("menuNavegacion", "tamResumen", 20)), migas);
    largo->setMaxLength(3);
    // The length limit and the validator keep the value between 0 and 999 characters.
    largo->setValidator(new QIntValidator(0, 999, largo));
    // The length can only be edited while the summary is shown.
    largo->setEnabled(resumen->isChecked());
    connect(resumen, &QCheckBox::toggled, largo, &QLineEdit::setEnabled);
    connect(largo, &QLineEdit::editingFinished, largo, [largo] {
        (void)inigraba_entero("menuNavegacion", "tamResumen", largo->text().toInt());
        refresca_documentos();
    });
    m->addWidget(largo);
    m->addWidget(new QLabel(qt_opc(LEN("caracteres")), migas));
    capa->addWidget(migas, 3, 0);

    auto* correo = new QGroupBox(qt_opc(LEN("Configuración de correo")), p);
    auto* c = new QFormLayout(correo);
    auto* respuesta = new QLineEdit(correo);
    respuesta->setObjectName("9055");
    // The reply address belongs to the first document's project, not to the settings file, so it
    // is empty when no document is open.
    if (Cpresupuesto* pr = proyecto_primero()) {
        const char* t = res(pr->cabecera(), "mailDestino");
        respuesta->setText(qt_opc(t ? t : ""));
    }
    connect(respuesta, &QLineEdit::editingFinished, respuesta, [respuesta] {
        Cpresupuesto* pr = proyecto_primero();
        // The project is looked up again at write time, as the first document may have changed
        // since the page was built.
        if (!pr)
            return; // a project value: nothing to keep it in
        if (pr->cabecera().pon_valor_texto("mailDestino", de_qt_opc(respuesta->text()).c_str()) !=
            0)
            muestra_error();
    });
    c->addRow(qt_opc(LEN("Dirección de respuesta")), respuesta);
    capa->addWidget(correo, 3, 1);
    return p;
}

QWidget* venOPC::pagina_visualizacion()
{
    auto* p = new QTabWidget;
    auto* letras = new QWidget;
    auto* l = new QVBoxLayout(letras);
    l->addWidget(new QLabel(qt_opc(LEN("Tipos de letra")), letras));
    static const char* const tamanos[] = {LEN("Pequeña"), LEN("Mediana"),   LEN("Grande"),
                                          LEN("Enorme"),  LEN("Programas"), LEN("Textos")};
    // Six fonts, slots 0 to 5, each button showing its short description.
    for (int i = 0; i < 6; ++i) {
        auto* b =
            new QPushButton(qt_opc(tamanos[i]) + ": " + descripcion_corta(texto_letra(i)), letras);
        b->setObjectName(QString::number(2100 + i));
        connect(b, &QPushButton::clicked, b, [b, i] {
            Cdescripcion_letra letra;
            double alto = 0;
            // The font dialog starts from the stored description, or from the default when none is
            // stored.
            texto_a_fuente(texto_letra(i).c_str(), letra.lf, letra.color, letra.tamano, alto);
            if (dialogo_letra(nullptr, nullptr, letra, tamanos[i], "cubrel/opc.htm", false) != 0)
                return; // cancelled, or the error shown
            const std::string t = fuente_a_texto(letra.lf, letra.color, letra.tamano, alto);
            const std::string clave = "letra" + std::to_string(i);
            (void)inigraba("estado", clave.c_str(), t.c_str());
            pon_letra_marco(i, t.c_str()); // fonts 0 and 1 also make their bold twins
            b->setText(qt_opc(tamanos[i]) + ": " + descripcion_corta(t));
            reconstruye_ventanas();
        });
        l->addWidget(b);
    }
    l->addStretch();
    p->addTab(letras, qt_opc(LEN("Letras")));

    auto* colores = new QWidget;
    auto* c = new QVBoxLayout(colores);
    auto* tema = new QGroupBox(qt_opc(LEN("Tema de colores")), colores);
    auto* t = new QFormLayout(tema);
    auto* temas = new QComboBox(tema);
    temas->setObjectName("505");
    for (const char* n :
         {LEN("Clásico versión 7"), LEN("Azul crema"), LEN("Negro topacio"), LEN("Negro esmeralda"),
          LEN("Negro rubí"), LEN("Azul"), LEN("Verde"), LEN("Rojo"), LEN("Blanco marfil"),
          LEN("Personalizado"), LEN("Azul Crema (c)"), LEN("Negro topacio (c)"),
          LEN("Negro esmeralda (c)"), LEN("Negro rubí (c)"), LEN("Azul (c)"), LEN("Verde (c)"),
          LEN("Rojo (c)")})
        temas->addItem(qt_opc(n));
    const int n = inilee_entero("VIS", "tema", 8);
    // Stored themes below 100 are row indexes; custom themes are stored as 10*r+10, so 100 reads
    // back as row 9 and 110 as row 10.
    temas->setCurrentIndex(n < 100 ? n : (n - 1) / 10);
    connect(temas, &QComboBox::activated, this, [this](int r) {
        (void)inigraba_entero("VIS", "tema", r <= 8 ? r : 10 * r + 10);
        recarga_estilo();
        // The swatches take the colours of the newly loaded theme.
        pon_colores_usuario();
    });
    t->addRow(qt_opc(LEN("Tema de apariencia")), temas);
    auto* rejilla = new QComboBox(tema);
    for (const char* n2 : {LEN("Sin tramado"), LEN("Líneas de rejilla"), LEN("Tramado alterno"),
                           LEN("Tramado alterno fijo"), LEN("Rejilla moderna")})
        rejilla->addItem(qt_opc(n2));
    // The stored value is the row index itself, with 4 as the default.
    rejilla->setCurrentIndex(inilee_entero("VIS", "VCAMformatoL", 4));
    connect(rejilla, &QComboBox::activated, rejilla, [](int r) {
        (void)inigraba_entero("VIS", "VCAMformatoL", r);
        estilo_actual().formato_vcam = r;
        redibuja_ventanas();
    });
    t->addRow(qt_opc(LEN("Ventanas de datos")), rejilla);
    auto* altura = new QComboBox(tema);
    for (const char* n3 : {LEN("Pequeña (16 px)"), LEN("Media (18 px)"), LEN("Grande (20 px)"),
                           LEN("Muy grande (22 px)")})
        altura->addItem(qt_opc(n3));
    const int a = inilee_entero("VIS", "VCAMalturaL", 18);
    // 16, 18 and 20 px map to rows 0 to 2; any other stored value selects the last row.
    altura->setCurrentIndex(a == 16 ? 0 : a == 18 ? 1 : a == 20 ? 2 : 3);
    connect(altura, &QComboBox::activated, altura, [](int r) {
        // The row gives 16 + 2*row pixels, so row 2 gives 20 px.
        const int px = 16 + 2 * std::clamp(r, 0, 3);
        (void)inigraba_entero("VIS", "VCAMalturaL", px);
        estilo_actual().altura_vcam = px;
        redibuja_ventanas();
        reconstruye_ventanas();
    });
    t->addRow(qt_opc(LEN("Altura de listas")), altura);
    c->addWidget(tema);

    auto* especiales = new QGroupBox(qt_opc(LEN("Colores especiales")), colores);
    auto* e = new QGridLayout(especiales);
    const char* nombres_color[] = {LEN("Color de letra de datos en relaciones"),
                                   LEN("Color de letra de datos calculados"),
                                   LEN("Color de letra de datos alternativos"),
                                   LEN("Color de letra de datos globales"),
                                   LEN("Color del fondo de los controles editables"),
                                   LEN("Color del fondo de los controles no editables"),
                                   LEN("Color del fondo de las ventanas gráficas"),
                                   LEN("Color del fondo de datos alternativos")};
    for (int i = 0; i < 8; ++i) {
        auto* b = new QPushButton(qt_opc(nombres_color[i]), especiales);
        b->setObjectName(QString::number(2210 + i));
        b->setToolTip(qt_opc(LEN("Valor de defecto con [Ctrl]")));
        pinta_boton(b, color_marco(i), i < 4);
        connect(b, &QPushButton::clicked, b, [b, i] { color_especial(b, i, ctrl_pulsado()); });
        // Four per column: the letter colours 0 to 3 go in the first column, the backgrounds 4 to
        // 7 in the second.
        e->addWidget(b, i % 4, i / 4);
    }
    c->addWidget(especiales);

    // Two identical groups, for "fondo_color"/"fondo_textura" and for their "2" twins.
    for (int k = 0; k < 2; ++k) {
        auto* fondo = new QGroupBox(
            qt_opc(k == 0 ? LEN("Fondo de ventanas") : LEN("Fondo de ventanas para CUBREL 2")),
            colores);
        auto* fl = new QFormLayout(fondo);
        const char* clave_color = k == 0 ? "fondo_color" : "fondo_color2";
        auto* boton = new QPushButton(qt_opc(LEN("Color del fondo")), fondo);
        boton->setObjectName(QString::number(k == 0 ? 2220 : 2250));
        boton->setToolTip(qt_opc(LEN("Valor de defecto con [Ctrl]")));
        pinta_boton(boton, lee_color(inilee("estado", clave_color, "COLOR_BTNFACE"), ':'), false);
        connect(boton, &QPushButton::clicked, boton,
                [boton, clave_color] { color_fondo(boton, clave_color, ctrl_pulsado()); });
        fl->addRow(boton);
        auto* texturas = new QComboBox(fondo);
        texturas->setObjectName(QString::number(k == 0 ? 2230 : 2260));
        // The first row means no texture; it keeps the text "<ninguno>" as its stored value.
        texturas->addItem("<ninguno>", QString("<ninguno>"));
        llena_nombres(texturas, std::string(carpeta_publica()) + "/Graficos", "fondo_", ".bmp");
        const char* clave = k == 0 ? "fondo_textura" : "fondo_textura2";
        const std::string actual =
            inilee("estado", clave, k == 0 ? "fondo_naranjasuave" : "fondo_granito02");
        // A stored texture whose file is missing selects the first row, as -1 is raised to 0.
        texturas->setCurrentIndex(std::max(0, fila_de(texturas, qt_opc(actual))));
        connect(texturas, &QComboBox::activated, texturas, [texturas, clave](int r) {
            const std::string t2 = de_qt_opc(texturas->itemData(r).toString());
            (void)inigraba("estado", clave, t2.c_str());
            recarga_fondos();
        });
        fl->addRow(qt_opc(LEN("Textura de fondo")), texturas);
        c->addWidget(fondo);
    }
    c->addStretch();
    p->addTab(colores, qt_opc(LEN("Colores")));
    p->addTab(pagina_personalizar(), qt_opc(LEN("Personalizar")));
    return p;
}

QWidget* venOPC::pagina_personalizar()
{
    auto* marco = new QScrollArea;
    marco->setWidgetResizable(true);
    auto* p = new QWidget;
    auto* capa = new QVBoxLayout(p);
    capa->addWidget(new QLabel(qt_opc(LEN("Colores especiales")), p));
    auto* columnas = new QHBoxLayout;
    capa->addLayout(columnas);
    QGridLayout* col[2] = {new QGridLayout, new QGridLayout};
    columnas->addLayout(col[0]);
    columnas->addLayout(col[1]);
    // The first 36 styles go in the left column and the rest in the right, each column restarting
    // at row 0.
    for (int i = 0; i < CLAVES_ESTILO; ++i) {
        QGridLayout* g = col[i < 36 ? 0 : 1];
        const int f = i < 36 ? i : i - 36;
        // Each style takes ten ids: +0 name, +1 minus, +2 plus, +3 swatch; style 5 gets 3150 to
        // 3153.
        const int id = 3100 + 10 * i;
        auto* nombre = new QPushButton(qt_opc(estilo_rotulo(i)), p);
        nombre->setObjectName(QString::number(id));
        nombre->setToolTip(qt_opc(estilo_descripcion(i)));
        auto* menos = new QPushButton("-", p);
        menos->setObjectName(QString::number(id + 1));
        auto* mas = new QPushButton("+", p);
        mas->setObjectName(QString::number(id + 2));
        for (QPushButton* b : {menos, mas})
            b->setFixedWidth(24);
        m_muestras[i] = new QLabel(p);
        m_muestras[i]->setObjectName(QString::number(id + 3));
        m_muestras[i]->setFixedSize(34, 18);
        m_muestras[i]->setFrameShape(QFrame::Box);
        for (QPushButton* b : {nombre, menos, mas}) {
            // The button's id is read back from its name, and `ajusta_color_usuario` decodes the
            // style and the action from it.
            const int bid = b->objectName().toInt();
            connect(b, &QPushButton::clicked, this,
                    [this, bid] { ajusta_color_usuario(bid, ctrl_pulsado()); });
        }
        g->addWidget(nombre, f, 0);
        g->addWidget(menos, f, 1);
        g->addWidget(mas, f, 2);
        g->addWidget(m_muestras[i], f, 3);
    }
    capa->addStretch();
    marco->setWidget(p);
    return marco;
}

void venOPC::pon_colores_usuario()
{
    const Cestilo_visual& e = estilo_actual();
    for (int i = 0; i < CLAVES_ESTILO; ++i)
        if (m_muestras[i])
            m_muestras[i]->setStyleSheet("background: " + qcolor(e.colores[i]).name() + ";");
}

void venOPC::ajusta_color_usuario(int id, bool fino)
{
    const int32_t tema = estilo_actual().numero;
    // Reverses the ids above: 3151 gives 315 - 310 = style 5, and 3151 % 10 = 1 is the minus
    // button.
    const int i = id / 10 - 310;
    // Only custom themes, numbered 100 and up, can be changed; ids out of range are ignored.
    if (tema < 100 || i < 0 || i >= CLAVES_ESTILO)
        return; // the built-in themes are not changed
    std::uint32_t color = estilo_actual().colores[i];
    int h = 0, s = 0, v = 0;
    // The name button opens the colour dialog, and the chosen colour's saturation and value become
    // the references for later steps.
    if (id % 10 == 0) {
        if (dialogo_color(nullptr, &color, estilo_rotulo(i), "cubrel/opc.htm", true) != 0)
            return;
        rgb_hsv_255(GetRValue(color), GetGValue(color), GetBValue(color), h, s, v);
        m_ref_s = s;
        m_ref_v = v;
        m_primer_ajuste = false;
    } else {
        // With no reference yet, the first step takes it from the colour being stepped; from then
        // on the same references serve every style until a colour is chosen in the dialog.
        if (m_primer_ajuste) {
            rgb_hsv_255(GetRValue(color), GetGValue(color), GetBValue(color), h, s, v);
            m_ref_s = s;
            m_ref_v = v;
            m_primer_ajuste = false;
        }
        // Ctrl steps by 4, otherwise by 10; the plus button has id ending in 2.
        color = paso_color_usuario(color, id % 10 == 2, fino ? 4 : 10, m_ref_s, m_ref_v);
    }
    // Each custom theme has its own section, so theme 110 writes to "VISusu110", under the style's
    // key.
    const std::string seccion = "VISusu" + std::to_string(tema);
    (void)inigraba_entero(seccion.c_str(), estilo_clave(i), static_cast<int32_t>(color));
    // The style is reloaded from the settings just written, and the swatches repainted from it.
    recarga_estilo();
    pon_colores_usuario();
}

std::uint32_t paso_color_usuario(std::uint32_t color, bool mas, int paso, int ref_s, int ref_v)
{
    int h = 0, s = 0, v = 0;
    // The hue is kept; only saturation and value move.
    rgb_hsv_255(GetRValue(color), GetGValue(color), GetBValue(color), h, s, v);
    // Plus raises saturation and minus raises value, each up to its reference; once the reference
    // is reached the other one drops.
    int& sube = mas ? s : v; // raised up to its reference
    int& baja = mas ? v : s; // then lowered, staying above 0
    const int ref = mas ? ref_s : ref_v;
    // With step 10, s = 200 and a reference of 205, 210 is not below 205, so s becomes 205 and v
    // falls by 10.
    if (sube + paso < ref)
        sube += paso;
    else {
        sube = ref;
        // A drop that would reach 0 or less is skipped, so the lowered channel never goes below 1
        // through this step.
        if (baja - paso > 0)
            baja -= paso;
    }
    int r = 0, g = 0, b = 0;
    hsv_rgb_255(h, s, v, r, g, b);
    return RGB(r, g, b);
}

QWidget* venOPC::pagina_directorios()
{
    auto* p = new QWidget;
    auto* capa = new QVBoxLayout(p);
    auto* pub = new QGroupBox(qt_opc(LEN("Directorio P Ú B L I C O")), p);
    auto* a = new QGridLayout(pub);
    a->addWidget(new QLabel(qt_opc(LEN("Es el directorio de la instalación servidora")), pub), 0, 0,
                 1, 2);
    auto* linea_pub = new QLabel(qt_opc(carpeta_publica()), pub);
    linea_pub->setObjectName("410");
    a->addWidget(linea_pub, 1, 0);
    // The two installations of a client workstation sit beside the folder they start from.
    auto* completo = new QPushButton(qt_opc(LEN("Instala cliente completo")), pub);
    completo->setObjectName("411");
    connect(completo, &QPushButton::clicked, completo, [] {
        if (instala_cliente_completo() != 0)
            muestra_error();
    });
    a->addWidget(completo, 1, 1);
    a->setColumnStretch(0, 1);
    capa->addWidget(pub);
    auto* pri = new QGroupBox(qt_opc(LEN("Directorio P R I V A D O")), p);
    auto* b = new QGridLayout(pri);
    b->addWidget(
        new QLabel(
            qt_opc(LEN("Es el directorio de la instalación cliente (Defecto: Directorio Público)")),
            pri),
        0, 0, 1, 2);
    const std::string privada = carpeta_privada();
    auto* linea_pri =
        new QLabel(privada == carpeta_publica() ? QString("-") : qt_opc(privada), pri);
    linea_pri->setObjectName("420");
    b->addWidget(linea_pri, 1, 0);
    auto* ligero = new QPushButton(qt_opc(LEN("Instala cliente")), pri);
    ligero->setObjectName("421");
    connect(ligero, &QPushButton::clicked, ligero, [] {
        if (instala_cliente() != 0)
            muestra_error();
    });
    b->addWidget(ligero, 1, 1);
    b->setColumnStretch(0, 1);
    capa->addWidget(pri);
    auto* reg = new QGroupBox(p);
    auto* r = new QHBoxLayout(reg);
    r->addWidget(new QLabel(
        qt_opc(LEN("Asocia las extensiones de la aplicación con el ejecutable actual")), reg));
    auto* auto_registro = new QPushButton(qt_opc(LEN("Autoregistro")), reg);
    auto_registro->setObjectName("400");
    connect(auto_registro, &QPushButton::clicked, auto_registro, [] {
        // A nonzero answer stops before anything is registered.
        if (persona().mensaje(Ctipo_mensaje::pregunta, LEN("Autoregistro"),
                              LEN("¿Quiere que la aplicación se registre\nen el escritorio?"),
                              LEN("Sí"), LEN("No")) != 0)
            return;
        // The registration uses the path of the running executable.
        if (registra_servidor(QCoreApplication::applicationFilePath().toStdString()) != 0)
            muestra_error();
    });
    r->addWidget(auto_registro);
    capa->addWidget(reg);
    capa->addStretch();
    return p;
}

QWidget* venOPC::pagina_sistema()
{
    auto* p = new QWidget;
    p->setObjectName("981");
    auto* capa = new QVBoxLayout(p);
    auto* texto = new QPlainTextEdit(p);
    texto->setObjectName("810");
    texto->setReadOnly(true);
    texto->setLineWrapMode(QPlainTextEdit::NoWrap);
    texto->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    capa->addWidget(texto);
    // Written when the page is first shown: the file list of a large public folder takes a
    // moment that the other pages need not wait for.
    auto llena = [this, p, texto] {
        // Only fills the text when this tab becomes current and the text is still empty, so the
        // report is built at most once per dialog.
        if (m_paginas->currentWidget() != p || !texto->document()->isEmpty())
            return;
        QStringList lineas;
        for (const std::string& l : informe_sistema(carpeta_publica()))
            lineas << qt_opc(l);
        texto->setPlainText(lineas.join('\n'));
    };
    // The text edit is the connection's context, so the connection ends with it.
    connect(m_paginas, &QTabWidget::currentChanged, texto, llena);
    return p;
}

QWidget* venOPC::pagina_copias()
{
    auto* p = new QWidget;
    auto* capa = new QVBoxLayout(p);
    auto* g = new QGroupBox(qt_opc(LEN("Opciones")), p);
    auto* f = new QFormLayout(g);
    // The first document window's backup timer follows the box at once.
    auto* automatica = casilla(
        g, LEN("Realizar copias de seguridad automáticas"), "copSegur", "copAutomatica", 1, [] {
            if (Cventana_documento* d =
                    principal ? principal->primera_ventana_documento() : nullptr)
                d->reinicia_copia_automatica();
        });
    automatica->setObjectName("9075");
    f->addRow(automatica);
    auto* minutos = edicion(g, "copSegur", "minutosIntervalo", "15");
    // The validator keeps the interval between 0 and 99999; it can only be edited while automatic
    // backups are on.
    minutos->setValidator(new QIntValidator(0, 99999, minutos));
    minutos->setEnabled(automatica->isChecked());
    connect(automatica, &QCheckBox::toggled, minutos, &QLineEdit::setEnabled);
    f->addRow(qt_opc(LEN("Minutos de intervalo entre cada copia de seguridad")), minutos);
    f->addRow(casilla(g, LEN("Copias comprimidas"), "copSegur", "copComprimida", 0));
    auto* maximo = edicion(g, "copSegur", "numMaxCopias", "20");
    maximo->setValidator(new QIntValidator(0, 99999, maximo));
    f->addRow(qt_opc(LEN("Número máximo de copias de cada archivo")), maximo);
    // The backups folder: by default the folder of the database of the first document window.
    std::string base;
    if (Cventana_documento* d = principal ? principal->primera_ventana_documento() : nullptr)
        base = d->archivo();
    // The default folder is the one holding the first document's file, or empty when no document
    // is open.
    const char* carpeta_base = base.empty() ? nullptr : arccamino(base.c_str(), true);
    auto* directorio = edicion(g, "copSegur", "directorio", carpeta_base ? carpeta_base : "");
    directorio->setObjectName("9081");
    auto* fila = new QHBoxLayout;
    fila->addWidget(directorio, 1);
    auto* busca = new QPushButton("...", g);
    busca->setObjectName("9082");
    busca->setFixedWidth(32);
    busca->setToolTip(qt_opc(LEN("Directorio de copias de seguridad")));
    connect(busca, &QPushButton::clicked, directorio, [directorio] {
        // Holds the folder chosen in the selection dialog, which fills it.
        char camino[260] = {};
        if (selecciona_directorio(nullptr, LEN("Directorio de copias de Seguridad"), camino) != 0)
            return;
        (void)inigraba("copSegur", "directorio", camino);
        directorio->setText(qt_opc(camino));
    });
    fila->addWidget(busca);
    f->addRow(qt_opc(LEN("Directorio de copias de seguridad")), fila);
    auto* ahora = new QPushButton(qt_opc(LEN("Crear una copia de seguridad ahora")), g);
    ahora->setObjectName("9083");
    connect(ahora, &QPushButton::clicked, ahora, [] {
        Cventana_documento* d = principal ? principal->primera_ventana_documento() : nullptr;
        // Without a document window, the button does nothing.
        if (!d)
            return;
        std::string copia;
        // On success, `copia` holds the path of the new backup, which the message shows.
        if (copia_seguridad(d->archivo().c_str(), copia) != 0) {
            muestra_error();
            return;
        }
        const std::string t = std::string(LEN("Copia de seguridad realizada con exito:\n")) + copia;
        (void)persona().mensaje(Ctipo_mensaje::informa, LEN("Copia de Seguridad"), t.c_str());
    });
    f->addRow(ahora);
    capa->addWidget(g);
    capa->addStretch();
    return p;
}

venOPC* abre_opciones()
{
    // Only one options dialog exists; a second call brings the same one forward.
    if (!opciones_abiertas)
        opciones_abiertas = new venOPC;
    // Restores the dialog if it is minimised before raising and activating it.
    opciones_abiertas->showNormal();
    opciones_abiertas->raise();
    opciones_abiertas->activateWindow();
    return opciones_abiertas;
}

venOPC* opciones_abierto()
{
    // Null when no options dialog is open.
    return opciones_abiertas;
}

std::string entrecomilla(const std::string& texto)
{
    // Returned unchanged when empty, already starting with a quote, or free of spaces and tabs;
    // "/a b" becomes "\"/a b\"".
    if (texto.empty() || texto[0] == '"' || texto.find_first_of(" \t") == std::string::npos)
        return texto;
    return "\"" + texto + "\"";
}

namespace
{

// The client folder asked in the save dialog (1252), proposed as the program name in the
// private folder; empty when cancelled (or the dialog's error was shown).
std::string pide_carpeta_cliente(const char* titulo)
{
    char archivo[1024] = {};
    const char* propuesta = camino_absoluto(carpeta_privada(), nombre_programa(), nullptr);
    // The proposed path is copied, truncated if needed, into the buffer the dialog edits.
    std::snprintf(archivo, sizeof archivo, "%s", propuesta ? propuesta : "");
    // The filter has the program name as both its label and its pattern.
    const std::string filtro = std::string(nombre_programa()) + "|" + nombre_programa() + "|";
    // A nonzero result, whether cancelled or an error, returns an empty folder, which callers take
    // as cancelled.
    if (dialogo_grabar(nullptr, titulo, filtro.c_str(), "cubrel/opc.htm#dir", archivo,
                       sizeof archivo, nullptr) != 0)
        return {};
    return archivo;
}

// Saves the settings and copies the program's settings file of the private folder into the
// client folder. 0 or the error.
int copia_ajustes_cliente(const std::string& carpeta)
{
    // Saved first, so the copied file holds the current settings.
    if (int e = ini_programa().graba())
        return e;
    const std::string ini = std::string(nombre_programa()) + ".ini";
    const char* origen = camino_absoluto(carpeta_privada(), ini.c_str(), nullptr);
    const std::string o = origen ? origen : "";
    const char* destino = camino_absoluto(carpeta.c_str(), ini.c_str(), nullptr);
    // A path that cannot be built is passed as an empty text, and the copy reports the failure.
    return arccopia(o.c_str(), destino ? destino : "");
}

// The launcher "<program>.lnk" (a desktop entry) in the client folder.
int lanzador_cliente(const std::string& carpeta, const std::string& programa,
                     const std::string& argumentos)
{
    const std::string nombre = std::string(nombre_programa()) + ".lnk";
    const char* acceso = camino_absoluto(carpeta.c_str(), nombre.c_str(), nullptr);
    const std::string a = acceso ? acceso : "";
    // The launcher runs `programa` with `argumentos` and is placed in the client folder.
    return crea_acceso(programa.c_str(), a.c_str(), argumentos.c_str(), nullptr);
}

// The running program file (1252).
std::string programa_actual()
{
    return de_utf8(QCoreApplication::applicationFilePath().toStdString());
}

} // namespace

int instala_cliente_completo()
{
    const std::string carpeta = pide_carpeta_cliente(LEN("Instala cliente completo"));
    // Cancelling is not an error: 0 is returned with nothing installed.
    if (carpeta.empty())
        return 0;
    // A copy inside the installation would copy itself without end.
    std::error_code e;
    // Both paths are resolved first, so that "." and ".." parts cannot hide one folder inside the
    // other; resolution errors are left in `e`.
    const fs::path publica = fs::weakly_canonical(a_utf8(carpeta_publica()), e);
    const fs::path destino = fs::weakly_canonical(a_utf8(carpeta), e);
    const auto [fin, resto] =
        std::mismatch(publica.begin(), publica.end(), destino.begin(), destino.end());
    // The whole public path matching the start of the destination, component by component, means
    // the destination is the public folder or inside it; "/opt/x/cli" is refused under "/opt/x",
    // while "/opt/xy" is accepted.
    if (fin == publica.end())
        return error_mensaje("%s (%s)",
                             LEN("El directorio del cliente no puede estar dentro del "
                                 "directorio público"),
                             carpeta.c_str());
    // The whole contents of the public folder are copied into the client folder.
    const std::string todo = std::string(carpeta_publica()) + "/*";
    if (int r = copia_directorio(todo.c_str(), carpeta.c_str()))
        return r == 1 ? error_mensaje("%s", LEN("Proceso interrumpido")) : r;
    if (int r = copia_ajustes_cliente(carpeta))
        return r;
    // The copy runs by itself: its own program file when the installation holds one, else
    // this program with the copy as its public folder. File copies do not keep the mode.
    const char* nombre = arcnombre(programa_actual().c_str(), true);
    const std::string n = nombre ? nombre : "";
    const char* fuente = camino_absoluto(carpeta_publica(), n.c_str(), nullptr);
    const std::string original = ruta_nativa(fuente ? fuente : "");
    const char* copia = camino_absoluto(carpeta.c_str(), n.c_str(), nullptr);
    const std::string propio = copia ? copia : "";
    struct stat st;
    // The launcher targets the copy only when the public folder's program is executable and its
    // copy is a regular file that receives the execute bits; otherwise the launcher falls back to
    // the running program with "pub=".
    if (!n.empty() && ::access(original.c_str(), X_OK) == 0 &&
        ::stat(ruta_nativa(propio).c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::chmod(ruta_nativa(propio).c_str(), st.st_mode | S_IXUSR | S_IXGRP | S_IXOTH) == 0)
        return lanzador_cliente(carpeta, propio, "");
    // The copy becomes the public folder of the running program, quoted when it holds spaces.
    return lanzador_cliente(carpeta, programa_actual(), "pub=" + entrecomilla(carpeta));
}

int instala_cliente()
{
    const std::string carpeta = pide_carpeta_cliente(LEN("Instala cliente"));
    if (carpeta.empty())
        return 0;
    const std::string temporal = carpeta + "/Temporal";
    // The client folder and its Temporal subfolder are created before the settings are copied into
    // it.
    if (int r = dircrea(carpeta.c_str(), true))
        return r;
    if (int r = dircrea(temporal.c_str(), true))
        return r;
    if (int r = copia_ajustes_cliente(carpeta))
        return r;
    // The launcher starts the running program with the client folder as "dir=", so the
    // installation itself stays shared.
    return lanzador_cliente(carpeta, programa_actual(), "dir=" + entrecomilla(carpeta));
}
