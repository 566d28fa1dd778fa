/*
 * Paints and edits the concept logo box. pinta_logotipo fills the box and draws an image at the
 * place given by posicion_logotipo. imagen_grafico loads a project graphic, either from bytes held
 * in the project or from a linked file. logotipo_mensaje sends painting to those two functions. A
 * left click imports a file and sets it as the concept's logo, and a right click removes the logo
 * after asking.
 */
#include "app/windows/logotipo.h"

#include <QImage>
#include <QPainter>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/graficos.h"
#include "app/windows/nucleo/panel_concepto.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/drawing/pinta/ima.h"
#include "framework/sys/caminos.h"
#include "framework/ui/diacom.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/sisven.h"

namespace
{

// Button face of the classic desktop palette, the colour the box is filled with.
const QColor CARA_BOTON(212, 208, 200);

} // namespace

void pinta_logotipo(QPainter& p, int ancho, int alto, const QImage* logo)
{
    // Saving and restoring keeps the pen change from leaking to the caller's painter.
    p.save();
    p.setPen(Qt::NoPen);
    p.fillRect(0, 0, ancho, alto, CARA_BOTON);
    // A null or empty image leaves only the filled background.
    if (logo && !logo->isNull()) {
        int x = 0, y = 0;
        posicion_logotipo(logo->width(), logo->height(), x, y);
        p.drawImage(x, y, *logo);
    }
    p.restore();
}

QImage imagen_grafico(Cpresupuesto& doc, std::int32_t grafico)
{
    Ctabgra* gra = tabla_graficos(doc);
    if (!gra || grafico <= 0)
        return {};
    Clis bytes{1};
    // Link 0 means the bytes are stored in the project, and a failed or empty read gives a null
    // image. Otherwise the graphic is located as a file and loaded from its UTF-8 path.
    if (gra->vinculo(grafico) == 0) {
        if (gra->lee_imagen(grafico, bytes) != 0 || bytes.numero() == 0)
            return {};
        return QImage::fromData(reinterpret_cast<const uchar*>(bytes.datos()), bytes.numero());
    }
    std::string ruta;
    if (gra->localiza(grafico, ruta) < 0)
        return {};
    return QImage(QString::fromStdString(a_utf8(ruta)));
}

int logotipo_mensaje(Cmensaje& m, Cpresupuesto& doc, std::int32_t concepto, int edicion,
                     std::int32_t grafico)
{
    switch (m.mensaje) {
    case WM_PAINT: {
        QPainter* p = pintor_ventana(m.hwnd);
        // Without a painter for the window, the message is reported as not painted.
        if (!p)
            return 1;
        const Crect_sis r = rect_cliente(m.hwnd);
        QImage logo;
        // An image is loaded only when the concept has a logo. With grafico -1 it is that logo;
        // otherwise it is the given graphic.
        if (concepto && logotipo_concepto(doc, concepto))
            logo = imagen_grafico(doc, grafico == -1 ? logotipo_concepto(doc, concepto) : grafico);
        pinta_logotipo(*p, r.ancho, r.alto, &logo);
        return 0;
    }
    case WM_LBUTTONUP: {
        if (!concepto || !edicion)
            return 1;
        Ctabgra* gra = tabla_graficos(doc);
        if (!gra)
            return 1;
        // The buffer starts as "*.*" and receives the chosen path. A non-zero answer from the
        // dialog gives 1 and nothing is imported.
        char archivo[1024] = "*.*";
        if (dialogo_abrir(m.hwnd, LEN("Importa logotipo para el concepto"), filtro_imagenes(false),
                          "cubrel/graimp.htm", archivo, sizeof archivo,
                          camino_graficos(nullptr, nullptr), false) != 0)
            return 1;
        const std::int32_t nuevo =
            importa_archivo_grafico(nullptr, archivo, *gra, nullptr, gra->vinculo_defecto());
        // When the import yields no graphic, the result is 0 and the box is not invalidated.
        if (nuevo <= 0)
            return 0;
        if (pon_logotipo(doc, concepto, nuevo) != 0) {
            (void)dialogo_error(m.hwnd, "%s", ultimo_error);
            return 0;
        }
        // Invalidating the box makes a later paint show the new logo.
        invalida_ventana(m.hwnd);
        return 1;
    }
    case WM_RBUTTONUP: {
        // The click is refused when there is no logo to remove. A non-zero answer to the question
        // also leaves the logo in place.
        if (!concepto || !edicion || logotipo_concepto(doc, concepto) == 0)
            return 1;
        if (pregunta(m.hwnd, LEN("Logotipo"), LEN("Quiere elimina el logotipo del concepto")) != 0)
            return 1;
        if (elimina_logotipo(doc, concepto) != 0)
            (void)dialogo_error(m.hwnd, "%s", ultimo_error);
        // The box is repainted even when the removal reported an error.
        invalida_ventana(m.hwnd);
        return 1;
    }
    default:
        return 1;
    }
}
