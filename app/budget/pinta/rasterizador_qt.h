// The picture service of the graphics table drawn with the image object: raster pictures
// scaled into their box, drawings and metafiles drawn at four times the box and scaled down,
// and the SVG medium resolution of DXF drawings. Qt Gui.
#pragma once
#include "app/budget/imagenes.h"

class Crasterizador_qt : public Crasterizador
{
public:
    int a_jpeg(const Clis& bytes, const char* nombre, int32_t ancho, int32_t alto,
               bool fondo_blanco, int calidad, std::string& jpeg) override;
    int dxf_a_svg(const Clis& dxf, bool fondo_blanco, std::string& svg) override;
};

/// Installs one service for the program's life unless one is installed (needs a
/// QGuiApplication before the first picture). The service installed.
Crasterizador* instala_rasterizador_qt();
