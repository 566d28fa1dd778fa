/*
 * Loads a strip of 16 x 16 pixel pattern cells once and turns its cells into monochrome bitmaps
 * and pattern brushes on demand. Each public accessor calls carga first, so the strip is read on
 * the first call to any of them; mapa builds a cell's bitmap once and keeps its handle in m_mapas,
 * indexed row-major like the cells.
 */
#include "framework/graphics/tramas.h"

#include <QColor>
#include <cstdint>

#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/dib.h"
#include "framework/sys/caminos.h"

namespace
{

constexpr int LADO_TRAMA = 16;

// The framework's fill textures: 8 x 8 one-bit patterns, 1 where the background shows.
const uint8_t TEXTURAS[][8] = {
    {0xFF, 0xFF, 0xFF, 0xEF, 0xFF, 0xFF, 0xFF, 0xFE}, // sparse dots
    {0xEE, 0xFF, 0xBB, 0xFF, 0xEE, 0xFF, 0xBB, 0xFF}, // dots
    {0x00, 0xFE, 0xFE, 0xFE, 0x00, 0xEF, 0xEF, 0xEF}, // bricks
    {0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x00}, // grid
    {0xCF, 0xB7, 0x7B, 0xFC, 0xFF, 0xFF, 0xFF, 0xFF}, // waves
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}, // checker
};

} // namespace

QImage textura_marco(int i)
{
    int n = static_cast<int>(sizeof(TEXTURAS) / sizeof(TEXTURAS[0]));
    // The index wraps in both directions: with 6 textures, -1 gives 5 and 7 gives 1.
    int k = ((i % n) + n) % n;
    QImage img(8, 8, QImage::Format_Mono);
    img.setColorCount(2);
    img.setColor(0, qRgb(0, 0, 0));
    img.setColor(1, qRgb(255, 255, 255));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            img.setPixel(x, y, (TEXTURAS[k][y] & (0x80 >> x)) ? 1 : 0);
    return img;
}

Ctramas& tramas()
{
    static Ctramas t;
    return t;
}

void Ctramas::carga()
{
    if (m_cargada)
        return;
    // The flag is set before reading, so a failed read is not retried.
    m_cargada = true;
    Cdib d;
    const char* camino = camino_graficos("icotra16", "bmp");
    if (camino && d.lee(camino) == 0 && !d.imagen().isNull())
        m_tira = d.imagen().convertToFormat(QImage::Format_RGB32);
    // A missing, unreadable or too small strip is replaced by 16 cells tiled from the built-in
    // textures, which repeat because their index wraps.
    if (m_tira.width() < LADO_TRAMA || m_tira.height() < LADO_TRAMA) {
        // The framework's own textures, tiled to the cell size.
        m_tira = QImage(16 * LADO_TRAMA, LADO_TRAMA, QImage::Format_RGB32);
        for (int k = 0; k < 16; ++k) {
            const QImage t = textura_marco(k);
            for (int y = 0; y < LADO_TRAMA; ++y)
                for (int x = 0; x < LADO_TRAMA; ++x)
                    m_tira.setPixel(k * LADO_TRAMA + x, y, t.pixel(x % 8, y % 8));
        }
    }
    // Partial cells at the right or bottom edge are not counted.
    m_columnas = m_tira.width() / LADO_TRAMA;
    m_filas = m_tira.height() / LADO_TRAMA;
    m_mapas.assign(static_cast<size_t>(m_columnas * m_filas), 0);
}

int Ctramas::numero()
{
    carga();
    return m_columnas * m_filas;
}

int Ctramas::columnas()
{
    carga();
    return m_columnas;
}

const QImage& Ctramas::tira()
{
    carga();
    return m_tira;
}

HBITMAP Ctramas::mapa(int n)
{
    carga();
    if (n < 0 || n >= numero())
        return 0;
    HBITMAP& h = m_mapas[static_cast<size_t>(n)];
    if (!h) {
        // Black pixels are the 0 bits (the text colour), the rest the 1 bits.
        const int x0 = (n % m_columnas) * LADO_TRAMA, y0 = (n / m_columnas) * LADO_TRAMA;
        QImage c(LADO_TRAMA, LADO_TRAMA, QImage::Format_Mono);
        c.setColorCount(2);
        c.setColor(0, qRgb(0, 0, 0));
        c.setColor(1, qRgb(255, 255, 255));
        for (int y = 0; y < LADO_TRAMA; ++y)
            for (int x = 0; x < LADO_TRAMA; ++x)
                c.setPixel(x, y, qGray(m_tira.pixel(x0 + x, y0 + y)) < 128 ? 0 : 1);
        h = crea_mapa(c);
    }
    return h;
}

int Ctramas::brocha(int n, Cdibdc& dc)
{
    const HBITMAP h = mapa(n);
    if (!h)
        return 1;
    return dc.bru.alta_patron(h) == 0 ? 0 : 1;
}
