/*
 * Builds the online update dialog, shows the updater's state and the button of its next step, and
 * resolves the product's web page for its link. `pon_estado` keeps the last state and sets the
 * button text and message, and `accion` acts on that state through the main frame's
 * `lanza_actualizador`. The check policy list writes its 1-based choice to "manact" "actualiza" as
 * soon as it changes. Because the dialog deletes itself on close, its destructor always runs and
 * tells the frame through `cierra_actualizacion`, so the frame must outlive it.
 */
#include "app/shell/escritorio/venACT.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <cctype>

#include "app/shell/escritorio/venPRI.h"
#include "framework/core/Cadena.h"
#include "framework/core/fecha.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/sys/actualiza.h"
#include "framework/sys/escritorio.h"
#include "framework/sys/regini.h"

namespace
{

QString qt_act(const char* t)
{
    // Every text shown goes through `a_utf8`, so the `LEN` texts reach Qt as UTF-8.
    return QString::fromStdString(a_utf8(t));
}

// Whether a text starts with a scheme, case ignored.
bool empieza_act(const std::string& t, const char* esquema)
{
    // The scheme must be given in lower case: only the text's characters are lowered, so a scheme
    // written with capitals never matches.
    const std::string e = esquema;
    if (t.size() < e.size())
        return false;
    for (size_t i = 0; i < e.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(t[i])) != e[i])
            return false;
    return true;
}

} // namespace

std::string pagina_web_producto()
{
    // The setting wins over the update server; only when both are empty is there no page.
    std::string web = inilee("manact", "web", "");
    if (web.empty())
        web = servidor_actualizaciones();
    if (web.empty())
        return {};
    if (web.find("://") == std::string::npos)
        return "https://" + web;
    return empieza_act(web, "https://") || empieza_act(web, "http://") ? web : std::string();
}

namespace
{

} // namespace

// The frame is held by reference and is called again from the destructor.
venACT::venACT(venPRI& frame) : m_frame(frame)
{
    setObjectName("manact");
    setWindowTitle(qt_act(LEN("Cubrel - Actualización online")));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setFixedSize(370, 320);
    auto* capa = new QVBoxLayout(this);
    auto* cabecera = new QLabel(qt_act(LEN("Actualiza Cubrel")), this);
    cabecera->setStyleSheet("background: rgb(128,128,128); color: white; font-size: 14pt;"
                            "padding: 6px;");
    capa->addWidget(cabecera);
    capa->addWidget(new QLabel(qt_act(LEN("Actualizador de Cubrel")), this));
    m_mensaje = new QLabel(this);
    m_mensaje->setWordWrap(true);
    capa->addWidget(m_mensaje, 1);
    m_boton = new QPushButton(this);
    capa->addWidget(m_boton);
    auto* mas = new QHBoxLayout;
    mas->addWidget(new QLabel(qt_act(LEN("Para más información sobre Cubrel pulse")), this));
    auto* aqui = new QPushButton(qt_act(LEN("aquí")), this);
    aqui->setObjectName("260");
    aqui->setFlat(true);
    aqui->setCursor(Qt::PointingHandCursor);
    aqui->setStyleSheet("color: blue; text-decoration: underline;");
    mas->addWidget(aqui);
    mas->addStretch();
    capa->addLayout(mas);
    auto* fila = new QHBoxLayout;
    fila->addWidget(new QLabel(qt_act(LEN("Comprobar actualizaciones:")), this));
    m_politica = new QComboBox(this);
    for (const char* t :
         {LEN("Al iniciar"), LEN("1 vez al día"), LEN("Cada 15 días"), LEN("Cada mes")})
        m_politica->addItem(qt_act(t));
    const int32_t p = inilee_entero("manact", "actualiza", 1);
    // A stored value of 1 to 4 selects row value - 1, for example 3 selects "Cada 15 días";
    // anything else, 0 included, falls back to the first row.
    m_politica->setCurrentIndex(p >= 1 && p <= 4 ? p - 1 : 0);
    fila->addWidget(m_politica);
    capa->addLayout(fila);
    auto* cerrar = new QPushButton(qt_act(LEN("Cerrar")), this);
    capa->addWidget(cerrar, 0, Qt::AlignRight);
    // The row is stored 1-based to match the read above, so row 3 writes 4.
    connect(m_politica, &QComboBox::currentIndexChanged, this,
            [](int i) { (void)inigraba_entero("manact", "actualiza", i + 1); });
    connect(m_boton, &QPushButton::clicked, this, [this] { accion(); });
    connect(aqui, &QPushButton::clicked, this, [this] {
        const std::string web = pagina_web_producto();
        if (web.empty())
            (void)error_mensaje("%s", LEN("No hay página web del producto"));
        // The opener is only called with a non-empty address; an empty address and a failed open
        // both end in the message of `ultimo_error` and keep the dialog open, and only a
        // successful open closes it.
        if (web.empty() || abre_asociado(Cadena(web.c_str()), nullptr, "open") != 0) {
            (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
            return;
        }
        close();
    });
    connect(cerrar, &QPushButton::clicked, this, &QDialog::close);
    // Closing deletes the dialog, which runs the destructor and frees the frame's reference to it.
    setAttribute(Qt::WA_DeleteOnClose);
    (void)inigraba_entero("manact", "diaComprobado", fecha_trabajo());
}

venACT::~venACT()
{
    // Tells the frame the dialog is gone, so the frame must still exist when the dialog is
    // deleted.
    m_frame.cierra_actualizacion();
}

void venACT::pon_estado(int32_t estado)
{
    // Kept so that `accion` acts on the last state shown.
    m_estado = estado;
    const char* boton;
    const char* texto;
    // -1 is the check in progress, 1 a download offered, 2 a downloaded update to apply; 0 and any
    // other value show that there is nothing new.
    switch (estado) {
    case -1:
        boton = LEN("Comprobando actualización");
        texto = LEN("Comprobando si existen actualizaciones pendientes");
        break;
    case 1:
        boton = LEN("Descargar actualización");
        texto = LEN("Existe una nueva actualización\n¿Desea descargarla?");
        break;
    case 2:
        boton = LEN("Aplicar actualización");
        texto = LEN("Se ha encontrado una actualización pendiente por instalar\n¿Quiere "
                    "aplicar dicha actualización ahora?");
        break;
    default:
        boton = LEN("No existe nueva actualización");
        texto = LEN("En estos momentos no existe\nninguna actualización pendiente por instalar");
        break;
    }
    m_boton->setText(qt_act(boton));
    // Only positive states enable the button, so during the check and when nothing is pending,
    // `accion` cannot be reached through it.
    m_boton->setEnabled(estado > 0);
    m_mensaje->setText(qt_act(texto));
}

void venACT::accion()
{
    // The download is launched and the dialog closes whatever `lanza_actualizador` returns.
    if (m_estado == 1) {
        (void)m_frame.lanza_actualizador(1);
        close();
    } else if (m_estado == 2) {
        const auto r = QMessageBox::question(
            this, qt_act(LEN("Confirmación")),
            qt_act(
                LEN("Se procederá a aplicar la actualización descargada\nAsegurese de que en este "
                    "momento no existen otros usuarios ejecutando la aplicación\n\nNOTA: Tenga en "
                    "cuenta que se cerrará el programa antes de aplicar la actualización\n\n"
                    "¿Desea continuar con la operación?")));
        // The main window closes only after a Yes and a 0 from the updater launch; a No or a
        // failed launch leaves everything open.
        if (r == QMessageBox::Yes && m_frame.lanza_actualizador(2) == 0)
            cierra_principal();
    }
}
