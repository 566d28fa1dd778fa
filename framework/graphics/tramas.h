// The pattern set: the cells of 16 x 16 pixels of the one-bit strip "icotra16.bmp" of the
// graphics folder, made into pattern brushes on first use (fill kinds 8 and above of a
// drawing style). Where the strip cannot be read the framework's own textures stand in.
#pragma once
#include <QImage>
#include <vector>

#include "framework/graphics/mapa.h"

class Cdibdc;

class Ctramas
{
public:
    Ctramas() = default;
    Ctramas(const Ctramas&) = delete;
    Ctramas& operator=(const Ctramas&) = delete;

    /// Selects the pattern brush of cell `numero` (0-based, row-major) into the context. 0,
    /// or 1 when the number is outside the strip (the previous brush stays).
    int brocha(int numero, Cdibdc& dc);
    /// The cells of the strip: columns x rows.
    int numero();
    int columnas();
    /// The strip as read (black 0 bits on white), for drawing its cells as icons.
    const QImage& tira();
    /// The monochrome bitmap of a cell, 0 outside the strip.
    HBITMAP mapa(int numero);

private:
    void carga();
    bool m_cargada = false;
    QImage m_tira;
    int m_columnas = 0, m_filas = 0;
    std::vector<HBITMAP> m_mapas;
};

/// The program's pattern set, made on first use.
Ctramas& tramas();
/// The framework's own 8 x 8 one-bit textures (1 where the background shows), index wrapped.
QImage textura_marco(int i);
