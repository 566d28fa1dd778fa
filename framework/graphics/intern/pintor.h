// The output side of a device context: every drawing ends as one of four operations in device
// coordinates (a path with pen and fill, a text run, an image, a state change), sent to a
// QPainter or to a page recording. A recording plays back into any output with a transform.
#pragma once
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPageSize>
#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <QTransform>
#include <QVector>
#include <cstdint>
#include <memory>

class QPainter;

/// A pen resolved for Qt. Width 0 is the cosmetic one-pixel pen.
struct Cpluma {
    bool nula = true;
    QColor color;
    qreal ancho = 0;
    int extremo = 0;       // 0 flat, 1 square, 2 round
    int union_ = 2;        // 0 miter, 1 bevel, 2 round
    QVector<qreal> trazos; // dash pattern in pen widths; empty = solid
};

/// A fill resolved for Qt.
struct Crelleno {
    int tipo = 0; // 0 none, 1 solid, 2 image pattern (hatches too), 3 linear gradient
    QColor color;
    QImage patron; // ARGB: transparent where the background shows
    QPointF g1, g2;
    QColor color2;
};

/// A font resolved for Qt (family already substituted).
struct Cfuente_qt {
    QString familia;
    int pixeles = 12; // em size in device pixels
    int peso = 400;
    bool cursiva = false;
    bool subrayada = false;
    bool tachada = false;
    int estiramiento = 100; // percent
    qreal espacio = 0;      // extra pixels after each character
};

/// Drawing mode shared by the operations that follow it.
struct Cmodo_salida {
    int rop2 = 13; // R2_COPYPEN
    bool opaco = false;
    QColor fondo = Qt::white;
    bool recorte = false;
    QPainterPath region; // in the output's device space
    bool suave = false;  // smooth image scaling
    bool operator==(const Cmodo_salida& o) const;
};

class Cpintor
{
public:
    virtual ~Cpintor() = default;
    /// The world transform of the operations that follow (identity unless playing back).
    virtual void transformacion(const QTransform& t) = 0;
    virtual void modo(const Cmodo_salida& m) = 0;
    virtual void camino(const QPainterPath& p, const Cpluma& pluma, const Crelleno& relleno) = 0;
    /// A text run whose baseline starts at `base`, turned by `angulo` degrees (counter-clockwise)
    /// and stretched across by `escala_x`.
    virtual void texto(QPointF base, const QString& t, const Cfuente_qt& f, const QColor& color,
                       qreal angulo, qreal escala_x) = 0;
    /// The part `origen` of the image into `destino` with a ternary raster operation; `brocha`
    /// is the pattern colour of the operations that use one.
    virtual void imagen(const QRectF& destino, const QImage& img, const QRect& origen, uint32_t rop,
                        const QColor& brocha) = 0;
    /// True when the output is a raster image (raster operations are exact there).
    virtual bool es_imagen() const { return false; }
};

/// Discards everything (metrics-only contexts).
class Cpintor_nulo : public Cpintor
{
public:
    void transformacion(const QTransform&) override {}
    void modo(const Cmodo_salida&) override {}
    void camino(const QPainterPath&, const Cpluma&, const Crelleno&) override {}
    void texto(QPointF, const QString&, const Cfuente_qt&, const QColor&, qreal, qreal) override {}
    void imagen(const QRectF&, const QImage&, const QRect&, uint32_t, const QColor&) override {}
};

/// Draws with a QPainter that the caller keeps active.
class Cpintor_qt : public Cpintor
{
public:
    explicit Cpintor_qt(QPainter* p);
    void transformacion(const QTransform& t) override;
    void modo(const Cmodo_salida& m) override;
    void camino(const QPainterPath& p, const Cpluma& pluma, const Crelleno& relleno) override;
    void texto(QPointF base, const QString& t, const Cfuente_qt& f, const QColor& color,
               qreal angulo, qreal escala_x) override;
    void imagen(const QRectF& destino, const QImage& img, const QRect& origen, uint32_t rop,
                const QColor& brocha) override;
    bool es_imagen() const override;

private:
    void aplica_rop();
    QPainter* m_p;
    QTransform m_t;
    Cmodo_salida m_modo;
};

/// The QFont of a resolved description.
QFont fuente_de(const Cfuente_qt& f);

/// Records the operations into a byte stream that can be saved, reloaded and played back.
class Cgrabador : public Cpintor
{
public:
    Cgrabador();
    ~Cgrabador() override;
    void transformacion(const QTransform& t) override;
    void modo(const Cmodo_salida& m) override;
    void camino(const QPainterPath& p, const Cpluma& pluma, const Crelleno& relleno) override;
    void texto(QPointF base, const QString& t, const Cfuente_qt& f, const QColor& color,
               qreal angulo, qreal escala_x) override;
    void imagen(const QRectF& destino, const QImage& img, const QRect& origen, uint32_t rop,
                const QColor& brocha) override;

    /// The operations recorded so far.
    const QByteArray& datos() const;
    /// Device bounds of everything drawn (empty when nothing was).
    QRectF limites() const;

private:
    struct Estado;
    std::unique_ptr<Estado> m_e;
};

/// Plays a recorded stream into an output with the world transform `t` and, when `recorte`
/// is not empty, clipped to it (device space of the output). 0, or -1 when the stream is
/// damaged (what came before the damage has been drawn).
int reproduce_grabacion(const QByteArray& datos, Cpintor& salida, const QTransform& t,
                        const QPainterPath* recorte);


