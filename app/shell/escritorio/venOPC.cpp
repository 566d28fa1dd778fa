#include "app/shell/escritorio/venOPC.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/shell/registro.h"
#include "framework/core/fecha.h"
#include "framework/core/fectex.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/sys/programa.h"
#include "framework/sys/regini.h"
#include "framework/ui/aspecto.h"

namespace fs = std::filesystem;

namespace
{

QString qt_opc(const char* t) { return QString::fromStdString(a_utf8(t ? t : "")); }
QString qt_opc(const std::string& t) { return QString::fromStdString(a_utf8(t)); }
std::string de_qt_opc(const QString& t) { return de_utf8(t.trimmed().toStdString()); }

QPointer<venOPC> opciones_abiertas;

// An integer option as a check box, written when ticked or unticked.
QCheckBox* casilla(QWidget* padre, const char* texto, const char* seccion, const char* clave,
                   int defecto)
{
    auto* c = new QCheckBox(qt_opc(texto), padre);
    c->setChecked(inilee_entero(seccion, clave, defecto) != 0);
    QObject::connect(c, &QCheckBox::toggled, c, [seccion, clave](bool si) {
        (void)inigraba_entero(seccion, clave, si ? 1 : 0);
    });
    return c;
}

// A text option as an edit, written trimmed when editing ends.
QLineEdit* edicion(QWidget* padre, const char* seccion, const char* clave, const char* defecto)
{
    auto* e = new QLineEdit(qt_opc(inilee(seccion, clave, defecto)), padre);
    QObject::connect(e, &QLineEdit::editingFinished, e, [e, seccion, clave] {
        const std::string t = de_qt_opc(e->text());
        (void)inigraba(seccion, clave, t.c_str());
        e->setText(qt_opc(t));
    });
    return e;
}

// Radio buttons of an integer option, the value being the button's index.
QGroupBox* radios(QWidget* padre, const char* titulo, std::initializer_list<const char*> textos,
                  const char* seccion, const char* clave, int defecto)
{
    auto* g = new QGroupBox(qt_opc(titulo), padre);
    auto* capa = new QVBoxLayout(g);
    auto* grupo = new QButtonGroup(g);
    int i = 0;
    const int valor = inilee_entero(seccion, clave, defecto);
    for (const char* t : textos) {
        auto* r = new QRadioButton(qt_opc(t), g);
        r->setChecked(i == valor);
        grupo->addButton(r, i++);
        capa->addWidget(r);
    }
    QObject::connect(grupo, &QButtonGroup::idClicked, g,
                     [seccion, clave](int id) { (void)inigraba_entero(seccion, clave, id); });
    return g;
}

// Names in capitals of the files of a folder with that prefix and extension.
QStringList nombres(const std::string& carpeta, const std::string& prefijo, const char* ext)
{
    QStringList r;
    std::error_code e;
    for (const auto& f : fs::directory_iterator(carpeta, e)) {
        const std::string n = f.path().filename().string();
        if (f.path().extension() == ext && n.rfind(prefijo, 0) == 0)
            r << QString::fromStdString(f.path().stem().string()).toUpper();
    }
    r.sort();
    return r;
}

// "Verdana 8 N": face, point size and the letters of the style of a font description.
QString descripcion_corta(const std::string& d)
{
    std::vector<std::string> campos;
    size_t i = 0;
    for (;;) {
        const size_t j = d.find(',', i);
        campos.push_back(d.substr(i, j == std::string::npos ? std::string::npos : j - i));
        if (j == std::string::npos)
            break;
        i = j + 1;
    }
    if (campos.size() < 16)
        return {};
    std::string t = campos[13] + " " + std::to_string(std::atoi(campos[15].c_str()) / 10);
    if (std::atoi(campos[4].c_str()) >= 700)
        t += " N";
    if (std::atoi(campos[5].c_str()))
        t += " C";
    if (std::atoi(campos[6].c_str()))
        t += " S";
    if (std::atoi(campos[7].c_str()))
        t += " T";
    return qt_opc(t);
}

} // namespace

venOPC::venOPC(QWidget* padre) : QDialog(padre)
{
    setObjectName("mancnf");
    std::string programa = inilee("actual", "programa", "");
    if (programa.empty())
        programa = nombre_programa();
    setWindowTitle(qt_opc(programa) + " - " + qt_opc(LEN("Opciones")));
    setMinimumSize(500, 460);
    resize(820, 640);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* capa = new QVBoxLayout(this);
    m_paginas = new QTabWidget(this);
    m_paginas->addTab(pagina_configuracion(), qt_opc(LEN("Configuración")));
    m_paginas->addTab(pagina_visualizacion(), qt_opc(LEN("Visualización")));
    m_paginas->addTab(pagina_directorios(), qt_opc(LEN("Directorios")));
    m_paginas->addTab(pagina_copias(), qt_opc(LEN("Copias de Seguridad")));
    capa->addWidget(m_paginas);
    auto* cerrar = new QPushButton(qt_opc(LEN("Cerrar")), this);
    capa->addWidget(cerrar, 0, Qt::AlignRight);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::close);
}

QWidget* venOPC::pagina_configuracion()
{
    auto* p = new QWidget;
    auto* capa = new QGridLayout(p);

    auto* formato = new QGroupBox(qt_opc(LEN("Opciones de formato")), p);
    auto* f = new QFormLayout(formato);
    auto* lenguas = new QComboBox(formato);
    const QStringList lista = nombres(std::string(carpeta_publica()) + "/Util", "", ".len");
    lenguas->addItems(lista);
    const QString actual = qt_opc(inilee("estado", "lenguaje", "")).toUpper();
    lenguas->setCurrentIndex(lista.indexOf(actual.isEmpty() ? QString("ESPAÑOL") : actual));
    connect(lenguas, &QComboBox::activated, lenguas, [lenguas](int) {
        (void)inigraba("estado", "lenguaje", de_qt_opc(lenguas->currentText().toLower()).c_str());
    });
    f->addRow(qt_opc(LEN("Lenguaje")), lenguas);
    auto* fecha = new QLineEdit(qt_opc(fecha_texto(fecha_trabajo())), formato);
    f->addRow(qt_opc(LEN("Fecha actual")), fecha);
    f->addRow(qt_opc(LEN("Formato de fechas (d/m/a)")), edicion(formato, "estado", "fechas", ""));
    f->addRow(qt_opc(LEN("Formato de horas (h:m:s)")), edicion(formato, "estado", "horas", ""));
    if (inilee_entero("actual", "visual", 0) == 0)
        f->addRow(qt_opc(LEN("Plantilla (dir.público)")),
                  edicion(formato, "estado", "plantilla", ""));
    capa->addWidget(formato, 0, 0);

    auto* vis = new QGroupBox(qt_opc(LEN("Opciones de visualización")), p);
    auto* v = new QVBoxLayout(vis);
    v->addWidget(casilla(vis, LEN("Ajuste de línea en editor de programación"), "estado",
                         "ajustaLineas", 0));
    v->addWidget(casilla(vis, LEN("Mostrar opciones en las cabeceras de la ventana paramétricos"),
                         "estado", "opcsEnParametricos", 1));
    v->addWidget(casilla(vis, LEN("No incluir códigos en referencias a carpetas"), "estado",
                         "codcar", 0));
    v->addWidget(casilla(vis, LEN("Columna INFO con modo de compatibilidad CUBREL 5"), "estado",
                         "version5", 0));
    v->addWidget(casilla(vis, LEN("Al minimizar la ventana principal minimizar ventanas hijas"),
                         "estado", "minimizahijas", 1));
    v->addWidget(casilla(vis,
                         LEN("Al abrir un archivo existente el modo \"Edición\" está activado "
                             "por defecto."),
                         "estado", "edicion", 0));
    capa->addWidget(vis, 0, 1);

    capa->addWidget(radios(p, LEN("Opciones de introducción de FECHAS"),
                           {LEN("Admite incompleta"), LEN("Completa por detrás"),
                            LEN("Exige completa")},
                           "estado", "fec2", 0),
                    1, 0);
    capa->addWidget(radios(p, LEN("Opciones de visualización de REFERENCIAS"),
                           {LEN("Código y descripción"), LEN("Descripción"), LEN("Doble campo")},
                           "estado", "ref2", 0),
                    1, 1);

    auto* iconos = new QGroupBox(qt_opc(LEN("Opciones de visualización de ICONOS")), p);
    auto* i = new QVBoxLayout(iconos);
    i->addWidget(casilla(iconos, LEN("Mostrar iconos del programa de alta resolución"), "estado",
                         "iconos_alta", 1));
    i->addWidget(radios(iconos, "", {LEN("Genéricos"), LEN("Especiales"), LEN("Gráficos")},
                        "estado", "ico2", 1));
    capa->addWidget(iconos, 2, 0);

    auto* dia = new QGroupBox(qt_opc(LEN("Opciones de visualización de DIAPOSITIVAS")), p);
    auto* d = new QFormLayout(dia);
    d->addRow(casilla(dia, LEN("Diapositivas con resumen como rótulo"), "estado", "diares", 0));
    d->addRow(qt_opc(LEN("Filtro para carpetas")), edicion(dia, "estado", "diafil", ""));
    capa->addWidget(dia, 2, 1);

    auto* migas = new QGroupBox(qt_opc(LEN("Formato Menu Navegación (Migas)")), p);
    auto* mv = new QVBoxLayout(migas);
    mv->addWidget(casilla(migas, LEN("Visualiza código"), "menuNavegacion", "codigo", 1));
    auto* m = new QHBoxLayout;
    mv->addLayout(m);
    auto* resumen = casilla(migas, LEN("Visualiza resumen"), "menuNavegacion", "resumen", 1);
    m->addWidget(resumen);
    m->addWidget(new QLabel(qt_opc(LEN("hasta")), migas));
    auto* largo = new QLineEdit(
        QString::number(inilee_entero("menuNavegacion", "tamResumen", 20)), migas);
    largo->setMaxLength(3);
    largo->setValidator(new QIntValidator(0, 999, largo));
    largo->setEnabled(resumen->isChecked());
    connect(resumen, &QCheckBox::toggled, largo, &QLineEdit::setEnabled);
    connect(largo, &QLineEdit::editingFinished, largo, [largo] {
        (void)inigraba_entero("menuNavegacion", "tamResumen", largo->text().toInt());
    });
    m->addWidget(largo);
    m->addWidget(new QLabel(qt_opc(LEN("caracteres")), migas));
    capa->addWidget(migas, 3, 0);

    auto* correo = new QGroupBox(qt_opc(LEN("Configuración de correo")), p);
    auto* c = new QFormLayout(correo);
    auto* respuesta = new QLineEdit(correo);
    respuesta->setEnabled(false); // a project value: needs a document window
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
    const char* tamanos[] = {LEN("Pequeña"), LEN("Mediana"), LEN("Grande"),
                             LEN("Enorme"),  LEN("Programas"), LEN("Textos")};
    for (int i = 0; i < 6; ++i) {
        const std::string clave = "letra" + std::to_string(i);
        std::string d = inilee("estado", clave.c_str(), "");
        if (d.empty())
            d = letra_defecto(i);
        l->addWidget(new QPushButton(qt_opc(tamanos[i]) + ": " + descripcion_corta(d), letras));
    }
    l->addStretch();
    p->addTab(letras, qt_opc(LEN("Letras")));

    auto* colores = new QWidget;
    auto* c = new QVBoxLayout(colores);
    auto* tema = new QGroupBox(qt_opc(LEN("Tema de colores")), colores);
    auto* t = new QFormLayout(tema);
    auto* temas = new QComboBox(tema);
    for (const char* n : {LEN("Clásico versión 7"), LEN("Azul crema"), LEN("Negro topacio"),
                          LEN("Negro esmeralda"), LEN("Negro rubí"), LEN("Azul"), LEN("Verde"),
                          LEN("Rojo"), LEN("Blanco marfil"), LEN("Personalizado"),
                          LEN("Azul Crema (c)"), LEN("Negro topacio (c)"),
                          LEN("Negro esmeralda (c)"), LEN("Negro rubí (c)"), LEN("Azul (c)"),
                          LEN("Verde (c)"), LEN("Rojo (c)")})
        temas->addItem(qt_opc(n));
    const int n = inilee_entero("VIS", "tema", 8);
    temas->setCurrentIndex(n < 100 ? n : (n - 1) / 10);
    connect(temas, &QComboBox::activated, temas, [](int r) {
        (void)inigraba_entero("VIS", "tema", r <= 8 ? r : 10 * r + 10);
    });
    t->addRow(qt_opc(LEN("Tema de apariencia")), temas);
    auto* rejilla = new QComboBox(tema);
    for (const char* n2 : {LEN("Sin tramado"), LEN("Líneas de rejilla"), LEN("Tramado alterno"),
                           LEN("Tramado alterno fijo"), LEN("Rejilla moderna")})
        rejilla->addItem(qt_opc(n2));
    rejilla->setCurrentIndex(inilee_entero("VIS", "VCAMformatoL", 4));
    connect(rejilla, &QComboBox::activated, rejilla,
            [](int r) { (void)inigraba_entero("VIS", "VCAMformatoL", r); });
    t->addRow(qt_opc(LEN("Ventanas de datos")), rejilla);
    auto* altura = new QComboBox(tema);
    for (const char* n3 : {LEN("Pequeña (16 px)"), LEN("Media (18 px)"), LEN("Grande (20 px)"),
                           LEN("Muy grande (22 px)")})
        altura->addItem(qt_opc(n3));
    const int a = inilee_entero("VIS", "VCAMalturaL", 18);
    altura->setCurrentIndex(a == 16 ? 0 : a == 18 ? 1 : a == 20 ? 2 : 3);
    connect(altura, &QComboBox::activated, altura,
            [](int r) { (void)inigraba_entero("VIS", "VCAMalturaL", 16 + 2 * std::clamp(r, 0, 3)); });
    t->addRow(qt_opc(LEN("Altura de listas")), altura);
    c->addWidget(tema);

    auto* especiales = new QGroupBox(qt_opc(LEN("Colores especiales")), colores);
    auto* e = new QGridLayout(especiales);
    const char* nombres_color[] = {
        LEN("Color de letra de datos en relaciones"), LEN("Color de letra de datos calculados"),
        LEN("Color de letra de datos alternativos"), LEN("Color de letra de datos globales"),
        LEN("Color del fondo de los controles editables"),
        LEN("Color del fondo de los controles no editables"),
        LEN("Color del fondo de las ventanas gráficas"),
        LEN("Color del fondo de datos alternativos")};
    for (int i = 0; i < 8; ++i) {
        auto* b = new QPushButton(qt_opc(nombres_color[i]), especiales);
        b->setToolTip(qt_opc(LEN("Valor de defecto con [Ctrl]")));
        const std::string clave = "color" + std::to_string(i);
        connect(b, &QPushButton::clicked, b, [clave] {
            if (QApplication::keyboardModifiers() & Qt::ControlModifier) {
                (void)inigraba("estado", clave.c_str(), "");
                return;
            }
            const QColor k = QColorDialog::getColor();
            if (!k.isValid())
                return;
            const std::string t2 = std::to_string(k.red()) + ":" + std::to_string(k.green()) +
                                   ":" + std::to_string(k.blue());
            (void)inigraba("estado", clave.c_str(), t2.c_str());
        });
        e->addWidget(b, i % 4, i / 4);
    }
    c->addWidget(especiales);

    for (int k = 0; k < 2; ++k) {
        auto* fondo = new QGroupBox(
            qt_opc(k == 0 ? LEN("Fondo de ventanas") : LEN("Fondo de ventanas para CUBREL 2")),
            colores);
        auto* fl = new QFormLayout(fondo);
        auto* texturas = new QComboBox(fondo);
        texturas->addItem("<ninguno>");
        texturas->addItems(nombres(std::string(carpeta_publica()) + "/Graficos", "fondo_", ".bmp"));
        const char* clave = k == 0 ? "fondo_textura" : "fondo_textura2";
        const std::string actual =
            inilee("estado", clave, k == 0 ? "fondo_naranjasuave" : "fondo_granito02");
        texturas->setCurrentIndex(std::max(0, texturas->findText(qt_opc(actual).toUpper())));
        connect(texturas, &QComboBox::activated, texturas, [texturas, clave](int r) {
            const std::string t2 = r == 0 ? "<ninguno>" : de_qt_opc(texturas->currentText().toLower());
            (void)inigraba("estado", clave, t2.c_str());
        });
        fl->addRow(qt_opc(LEN("Textura de fondo")), texturas);
        c->addWidget(fondo);
    }
    c->addStretch();
    p->addTab(colores, qt_opc(LEN("Colores")));
    return p;
}

QWidget* venOPC::pagina_directorios()
{
    auto* p = new QWidget;
    auto* capa = new QVBoxLayout(p);
    auto* pub = new QGroupBox(qt_opc(LEN("Directorio P Ú B L I C O")), p);
    auto* a = new QVBoxLayout(pub);
    a->addWidget(new QLabel(qt_opc(LEN("Es el directorio de la instalación servidora")), pub));
    a->addWidget(new QLabel(qt_opc(carpeta_publica()), pub));
    capa->addWidget(pub);
    auto* pri = new QGroupBox(qt_opc(LEN("Directorio P R I V A D O")), p);
    auto* b = new QVBoxLayout(pri);
    b->addWidget(new QLabel(
        qt_opc(LEN("Es el directorio de la instalación cliente (Defecto: Directorio Público)")), pri));
    const std::string privada = carpeta_privada();
    b->addWidget(new QLabel(privada == carpeta_publica() ? QString("-") : qt_opc(privada), pri));
    capa->addWidget(pri);
    auto* reg = new QGroupBox(p);
    auto* r = new QHBoxLayout(reg);
    r->addWidget(new QLabel(
        qt_opc(LEN("Asocia las extensiones de la aplicación con el ejecutable actual")), reg));
    auto* auto_registro = new QPushButton(qt_opc(LEN("Autoregistro")), reg);
    connect(auto_registro, &QPushButton::clicked, auto_registro, [] {
        if (persona().mensaje(Ctipo_mensaje::pregunta, LEN("Autoregistro"),
                              LEN("¿Quiere que la aplicación se registre\nen el escritorio?"),
                              LEN("Sí"), LEN("No")) != 0)
            return;
        if (registra_servidor(QCoreApplication::applicationFilePath().toStdString()) != 0)
            (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
    });
    r->addWidget(auto_registro);
    capa->addWidget(reg);
    capa->addStretch();
    return p;
}

QWidget* venOPC::pagina_copias()
{
    auto* p = new QWidget;
    auto* capa = new QVBoxLayout(p);
    auto* g = new QGroupBox(qt_opc(LEN("Opciones")), p);
    auto* f = new QFormLayout(g);
    auto* automatica =
        casilla(g, LEN("Realizar copias de seguridad automáticas"), "copSegur", "copAutomatica", 1);
    f->addRow(automatica);
    auto* minutos = edicion(g, "copSegur", "minutosIntervalo", "15");
    minutos->setValidator(new QIntValidator(0, 99999, minutos));
    minutos->setEnabled(automatica->isChecked());
    connect(automatica, &QCheckBox::toggled, minutos, &QLineEdit::setEnabled);
    f->addRow(qt_opc(LEN("Minutos de intervalo entre cada copia de seguridad")), minutos);
    f->addRow(casilla(g, LEN("Copias comprimidas"), "copSegur", "copComprimida", 0));
    auto* maximo = edicion(g, "copSegur", "numMaxCopias", "20");
    maximo->setValidator(new QIntValidator(0, 99999, maximo));
    f->addRow(qt_opc(LEN("Número máximo de copias de cada archivo")), maximo);
    f->addRow(qt_opc(LEN("Directorio de copias de seguridad")),
              edicion(g, "copSegur", "directorio", ""));
    capa->addWidget(g);
    capa->addStretch();
    return p;
}

venOPC* abre_opciones()
{
    if (!opciones_abiertas)
        opciones_abiertas = new venOPC;
    opciones_abiertas->showNormal();
    opciones_abiertas->raise();
    opciones_abiertas->activateWindow();
    return opciones_abiertas;
}

venOPC* opciones_abierto() { return opciones_abiertas; }
