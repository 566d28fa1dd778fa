// The graphic-object protocol of script objects: objects tagged "dibXD" (the drawing, the
// image and the chart) answer the member name "esdib" with 999 and can draw themselves into
// a rectangle of a drawing context and give their height for a width, so report cells can
// hold them. Qt Gui only through the drawing context.
#pragma once
#include <cstdint>

#include "framework/graphics/Cdibdc.h"
#include "platform/automation/Despacho.h"

/// The tag of graphic objects and the id of their sign members ("esdib", "esdibima" ...).
inline constexpr const char* ETIQUETA_DIBUJABLE = "dibXD";
inline constexpr int32_t ID_ESDIB = 999;

/// A graphic a cell can hold: a script object that also draws.
class Cdibujable
{
public:
    virtual ~Cdibujable() = default;
    /// Height (device units) that keeps the object's proportions at a width.
    virtual int alto_para_ancho(Cdibdc& dc, int ancho) = 0;
    /// Draws into the rectangle. 0.
    virtual int dibuja(Cdibdc& dc, const Crec& r) = 0;
};

/// The object as a graphic when it is one (it answers "esdib" and draws), else null.
Cdibujable* como_dibujable(Despacho* d);
/// The height for width `w` of something `alto` high and `ancho` wide: alto / ancho x w, or
/// alto x w when |ancho| is below 0.00001; halves away from zero, clamped to 32 bits.
int32_t alto_proporcional(double alto, double ancho, int w);
