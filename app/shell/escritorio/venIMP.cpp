/*
 * Asks whether data dropped on a document should be included in the current level or opened in a
 * new file, and can remember that answer in `modo_importacion_fijo` until the program ends.
 * `pide_modo_importacion` returns the remembered answer without showing anything, or else runs the
 * dialog modally and returns its result. The two choice buttons go through `elige`, which stores
 * the answer when the box is ticked, while Cancel and closing the window leave the result at 0.
 */
#include "app/shell/escritorio/venIMP.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/core/lengua.h"
#include "framework/core/utf8.h"

// Zero means ask each time; only `elige` with the box ticked sets it.
int32_t modo_importacion_fijo = 0;

namespace
{

QString qt_imp(const char* t) { return QString::fromStdString(a_utf8(t)); }

} // namespace

venIMP::venIMP(QWidget* padre) : QDialog(padre)
{
    setObjectName("manimp");
    setWindowTitle(qt_imp(LEN("Opciones de Importación")));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* capa = new QVBoxLayout(this);
    auto* banda = new QLabel(qt_imp(LEN("Modo de Importación")), this);
    banda->setMinimumHeight(42);
    banda->setStyleSheet("background: rgb(128,128,128); color: rgb(255,255,255);"
                         "font-size: 13pt; font-weight: bold; padding-left: 8px;");
    capa->addWidget(banda);
    capa->addWidget(new QLabel(qt_imp(LEN("Debe elegir si incluir los datos arrastrados\nen el nivel "
                                      "del archivo actual o abrirlo en uno nuevo")),
                               this));
    auto* incluir = new QPushButton(qt_imp(LEN("Incluir en nivel actual")), this);
    auto* nuevo = new QPushButton(qt_imp(LEN("Abrir en archivo nuevo")), this);
    incluir->setObjectName("incluir");
    nuevo->setObjectName("nuevo");
    capa->addWidget(incluir);
    capa->addWidget(nuevo);
    m_siempre = new QCheckBox(qt_imp(LEN("Usar siempre la opción seleccionada")), this);
    capa->addWidget(m_siempre);
    auto* fila = new QHBoxLayout;
    fila->addStretch();
    auto* cancela = new QPushButton(qt_imp(LEN("Cancelar")), this);
    cancela->setObjectName("cancela");
    fila->addWidget(cancela);
    capa->addLayout(fila);
    connect(incluir, &QPushButton::clicked, this, [this] { elige(1); });
    connect(nuevo, &QPushButton::clicked, this, [this] { elige(2); });
    connect(cancela, &QPushButton::clicked, this, [this] {
        // Closing the window by its frame also gives 0, as the result starts at 0.
        m_resultado = 0;
        reject();
    });
}

void venIMP::elige(int32_t respuesta)
{
    // Cancel never reaches this point, so 0 is never remembered.
    if (m_siempre->isChecked())
        modo_importacion_fijo = respuesta;
    m_resultado = respuesta;
    accept();
}

int32_t pide_modo_importacion()
{
    // With an answer remembered, the dialog is never built, so the box can no longer be unticked
    // during the session.
    if (modo_importacion_fijo != 0)
        return modo_importacion_fijo;
    venIMP v;
    v.exec();
    return v.resultado();
}
