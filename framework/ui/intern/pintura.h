// Drawing helpers shared by the framework's controls: icon references, system icons, the
// window background and text colours by luminance.
#pragma once
#include <QRect>
#include <cstdint>

class QIcon;
class QPainter;

/// The standard icons a static shows (STM_SETICON): 1 information, 2 warning, 3 question,
/// 4 error.
enum : int {
    ICONO_NINGUNO = 0,
    ICONO_INFORMACION = 1,
    ICONO_AVISO = 2,
    ICONO_PREGUNTA = 3,
    ICONO_ERROR = 4
};

/// Draws an icon reference in a rectangle (modo 0 normal, 1 greyed, 2 disabled). False when
/// it cannot be drawn.
bool dibuja_icono_ref(QPainter& p, const char* ref, const QRect& r, int modo);
/// Size of an icon reference; false (sizes untouched) when it cannot be measured.
bool mide_icono_ref(const char* ref, int& ancho, int& alto);
/// An icon reference as a Qt icon (for menus); a null icon when it cannot be drawn.
QIcon icono_qt(const char* ref);
/// Draws a standard icon at the top left of a rectangle, at 32 x 32.
void dibuja_icono_sistema(QPainter& p, int icono, const QRect& r);
/// Fills a rectangle with the current visual style's four gradient colours of a key prefix
/// ("boton.n_" reads "boton.n_fondo1gra1" ... "boton.n_fondo2gra2"): the upper half from the
/// first pair, the lower half from the second; one colour when all four are equal.
void degradado_estilo(QPainter& p, const QRect& r, const char* prefijo);
/// White on dark colours, black on light ones (0.30 R + 0.59 G + 0.11 B below 128).
std::uint32_t contraste(std::uint32_t color);
