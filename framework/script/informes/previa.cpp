#include "framework/script/informes/previa.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/graphics/dibimp.h"
#include "framework/sys/regini.h"
#include "framework/core/utf8.h"
#include "framework/graphics/hdc.h"

namespace
{

constexpr int MAXIMO_HOJAS = 1000;
constexpr int RESULTADO_CERRADA = -1;

QString q(const char* t)
{
    return QString::fromUtf8(a_utf8(t ? t : "").c_str());
}

// The canvas: paints the page its window holds.
class Clienzo : public QWidget
{
public:
    explicit Clienzo(Cpreliminar* p) : QWidget(p), m_previa(p) {}
    std::function<void(QPainter&, const QRect&)> pinta;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 128, 128));
        if (pinta)
            pinta(p, rect());
    }

private:
    Cpreliminar* m_previa;
};

} // namespace

Cpreliminar::Cpreliminar(const Crec& pagina, const Crec& imprimible,
                         const std::string& configuracion)
    : m_pagina(pagina), m_imprimible(imprimible), m_configuracion(configuracion)
{
    m_modo = std::clamp<int>(inilee_entero("imprime", "modo", 0), 0, 3);
    setObjectName("pagpre");
    auto* lienzo = new Clienzo(this);
    m_lienzo = lienzo;
    lienzo->setMinimumSize(320, 400);
    lienzo->pinta = [this](QPainter& p, const QRect& r) {
        if (m_actual < 1 || m_actual > static_cast<int>(m_hojas.size()))
            return;
        HENHMETAFILE hoja = m_hojas[static_cast<size_t>(m_actual - 1)];
        double pw = std::max(1, m_pagina.der - m_pagina.izq);
        double ph = std::max(1, m_pagina.inf - m_pagina.sup);
        double ex = (r.width() - 8) / pw, ey = (r.height() - 8) / ph;
        double e = m_modo == 1 ? ex : m_modo == 2 ? ey : m_modo == 3 ? 96 / 600.0 : std::min(ex, ey);
        int w = static_cast<int>(pw * e), h = static_cast<int>(ph * e);
        QRect caja((r.width() - w) / 2, (r.height() - h) / 2, w, h);
        p.fillRect(caja, Qt::white);
        if (hoja) {
            Cmetricas m;
            m.ancho = r.width();
            m.alto = r.height();
            auto hdc = Chdc::de_pintor(&p, m);
            if (hdc)
                hdc->reproduce(hoja->operaciones, hoja->marco,
                               Crec(caja.left(), caja.top(), caja.right() + 1, caja.bottom() + 1));
        }
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        p.drawRect(caja);
        if (m_limites) {
            p.setPen(QPen(QColor(255, 0, 0), 1, Qt::DotLine));
            p.drawRect(QRectF(caja.left() + m_imprimible.izq * e, caja.top() + m_imprimible.sup * e,
                              (m_imprimible.der - m_imprimible.izq) * e,
                              (m_imprimible.inf - m_imprimible.sup) * e));
        }
    };
    auto* barra = new QHBoxLayout;
    auto boton = [&](const char* texto, auto accion) {
        auto* b = new QPushButton(q(texto), this);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, accion);
        barra->addWidget(b);
        return b;
    };
    boton(LEN("Ir a la primera página"), [this] { primera(); });
    m_boton_ant = boton(LEN("Anterior"), [this] { anterior(); });
    m_boton_sig = boton(LEN("Siguiente"), [this] { siguiente(); });
    boton(LEN("Ir a la última página"), [this] { ultima(); });
    boton(LEN("Ajusta a la ventana"), [this] { pon_modo(0); });
    boton(LEN("Ajusta al 100%"), [this] { pon_modo(3); });
    boton(LEN("Límites"), [this] {
        m_limites = !m_limites;
        m_lienzo->update();
    });
    boton(LEN("Imprime"), [this] { imprime_hoja(); });
    boton(LEN("Cerrar"), [this] { cierra_previa(); });
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(lienzo, 1);
    todo->addLayout(barra);
    setFocusPolicy(Qt::StrongFocus);
    resize(640, 800);
}

Cpreliminar::~Cpreliminar() = default;

void Cpreliminar::refresca()
{
    setWindowTitle(q(formatea("%s (%s %d)", LEN("Imprime - Preliminar"), LEN("Página"),
                              m_actual - m_primera + 1)));
    m_boton_sig->setEnabled(m_actual < m_ultima);
    m_boton_ant->setEnabled(m_primera < m_actual &&
                            m_actual - 1 > static_cast<int>(m_hojas.size()) - MAXIMO_HOJAS);
    m_lienzo->update();
}

void Cpreliminar::sal(int resultado)
{
    m_resultado = resultado;
    if (m_bucle)
        m_bucle->exit(resultado);
}

int Cpreliminar::espera()
{
    refresca();
    if (!isVisible())
        show();
    activateWindow();
    setFocus();
    QEventLoop bucle;
    m_bucle = &bucle;
    m_resultado = 0;
    int r = bucle.exec();
    m_bucle = nullptr;
    return r;
}

int Cpreliminar::pagina(HENHMETAFILE hoja, int numero, bool final, const char* informe)
{
    if (m_cerrada)
        return RESULTADO_CERRADA;
    m_informe = informe ? informe : "";
    if (static_cast<int>(m_hojas.size()) < numero)
        m_hojas.resize(static_cast<size_t>(numero));
    m_hojas[static_cast<size_t>(numero - 1)] = hoja;
    // Only the last thousand pages are kept for going back.
    if (numero > MAXIMO_HOJAS)
        m_hojas[static_cast<size_t>(numero - MAXIMO_HOJAS - 1)].reset();
    m_actual = m_grabada = numero;
    if (m_primera == 0)
        m_primera = numero;
    m_final = final;
    m_ultima = final ? numero : numero + 1;
    if (m_al_final && !final)
        return 0; // "go to the last page": the report runs on without stopping
    m_al_final = false;
    int r = espera();
    return final ? 0 : r;
}

int Cpreliminar::termina()
{
    if (m_cerrada || m_grabada == 0)
        return 0;
    m_final = true;
    m_ultima = m_grabada;
    m_al_final = false;
    if (m_actual != m_grabada)
        m_actual = m_grabada;
    espera();
    return 0;
}

void Cpreliminar::siguiente()
{
    if (m_actual >= m_ultima) {
        m_al_final = false;
        return;
    }
    if (m_actual < m_grabada) {
        m_actual = m_al_final ? m_grabada : m_actual + 1;
        if (m_actual == m_grabada && !m_final && m_al_final)
            sal(0);
        refresca();
        return;
    }
    sal(0); // the report produces the next page
}

void Cpreliminar::anterior()
{
    if (m_primera >= m_actual)
        return;
    int destino = m_al_final ? m_primera : m_actual - 1;
    m_al_final = false;
    // Pages dropped from the kept ones cannot be shown again.
    while (destino < m_actual && !m_hojas[static_cast<size_t>(destino - 1)])
        ++destino;
    m_actual = destino;
    refresca();
}

void Cpreliminar::primera()
{
    m_al_final = true;
    anterior();
}

void Cpreliminar::ultima()
{
    m_al_final = true;
    siguiente();
}

void Cpreliminar::cierra_previa()
{
    m_cerrada = true;
    hide();
    sal(RESULTADO_CERRADA);
}

void Cpreliminar::pon_modo(int modo)
{
    m_modo = std::clamp(modo, 0, 3);
    inigraba_entero("imprime", "modo", m_modo);
    m_lienzo->update();
}

int Cpreliminar::imprime_hoja()
{
    if (m_actual < 1 || m_actual > static_cast<int>(m_hojas.size()) ||
        !m_hojas[static_cast<size_t>(m_actual - 1)])
        return 0;
    if (persona().mensaje(Ctipo_mensaje::pregunta, LEN("Imprimir por Impresora"),
                          LEN("¿Quiere imprimir la hoja actual?")) != 0)
        return 0;
    Cemf hoja;
    hoja.copia_de(m_hojas[static_cast<size_t>(m_actual - 1)]);
    Cdibimp impresora(m_configuracion.c_str());
    int r = impresora.imprime_objeto(hoja);
    if (r != 0)
        persona().mensaje(Ctipo_mensaje::error, LEN("Imprime"), ultimo_error);
    return r;
}

int Cpreliminar::copia_hoja()
{
    if (m_actual < 1 || m_actual > static_cast<int>(m_hojas.size()) ||
        !m_hojas[static_cast<size_t>(m_actual - 1)])
        return -1;
    Cemf hoja;
    hoja.copia_de(m_hojas[static_cast<size_t>(m_actual - 1)]);
    return hoja.copia_portapapeles();
}

void Cpreliminar::paintEvent(QPaintEvent* e)
{
    QWidget::paintEvent(e);
}

void Cpreliminar::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_PageDown:
    case Qt::Key_Right:
    case Qt::Key_Space:
        siguiente();
        break;
    case Qt::Key_PageUp:
    case Qt::Key_Left:
        anterior();
        break;
    case Qt::Key_Home:
        primera();
        break;
    case Qt::Key_End:
        ultima();
        break;
    case Qt::Key_Escape:
        cierra_previa();
        break;
    case Qt::Key_L:
        m_limites = !m_limites;
        m_lienzo->update();
        break;
    case Qt::Key_C:
        copia_hoja();
        break;
    case Qt::Key_I:
        imprime_hoja();
        break;
    case Qt::Key_0:
    case Qt::Key_1:
    case Qt::Key_2:
    case Qt::Key_3:
        pon_modo(e->key() - Qt::Key_0);
        break;
    default:
        QWidget::keyPressEvent(e);
    }
}

void Cpreliminar::closeEvent(QCloseEvent* e)
{
    m_cerrada = true;
    sal(RESULTADO_CERRADA);
    e->accept();
}

std::unique_ptr<Cvista_previa> crea_preliminar(Cimp& dispositivo)
{
    Cdibdc* dc = dispositivo.contexto();
    Crec pagina = dc ? dc->pagina : Crec(0, 0, 4958, 7016);
    Crec imprimible = dc ? dc->imprimible : pagina;
    return std::make_unique<Cpreliminar>(pagina, imprimible, dispositivo.nombre);
}
