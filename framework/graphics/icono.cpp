/*
 * Turns icon references into bitmaps and draws them on a Cdibdc, treating magenta (0xFF00FF) as
 * transparent. A reference may start with '*' and '#' badge marks, then take one of four forms: a
 * fixed ten-character strip cell (two prefix bytes, then column, row, width and height as two
 * digits each, then a name), a '|' name, a file path or embedded data, or a plain resource name.
 * mapa_de_icono resolves a reference to a bitmap and the cell to copy. Each such call is paired
 * with libera_mapa_de_icono, which decides from the prefix whether the bitmap is freed. Loaded
 * images are cached by name for the life of the process.
 */
#include "framework/graphics/icono.h"

#include <QFile>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QPixmap>
#include <cctype>
#include <cstring>
#include <string>

#include "framework/core/Cadena.h"
#include "framework/core/lis.h"
#include "framework/core/utf8.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/sys/caminos.h"
#include "framework/sys/escritorio.h"
#include "framework/sys/programa.h"
#include "framework/sys/regini.h"

namespace
{

// The "iconos_alta" setting: -1 means not read yet, and imagen_preferida reads it on first use.
// reinicia_iconos_alta sets it back to -1 so the next load reads the setting again.
int g_iconos_alta = -1;

// A strip reference: prefix kind, cell and what follows the digits.
struct Creferencia {
    char tipo = 0; // 'S' strip (¡¡), 'P' program (!!), 'H' handle kept (>>), 'B' handle freed
    // Cell index and cell size in pixels, each taken from two decimal digits, so each lies in
    // 0..99.
    int columna = 0, fila = 0, ancho = 0, alto = 0;
    // Everything after the tenth character: a strip name for 'S' and 'P', handle text for 'H' and
    // 'B'.
    std::string resto;
};

// Strips the badge marks: '*' then '#'.
const char* quita_insignias(const char* ref, bool& sobre, bool& esquina)
{
    // The order is fixed: '*' before '#'. "*#ABC" sets both flags and returns "ABC", while "#*ABC"
    // only strips the '#'.
    sobre = esquina = false;
    if (ref && *ref == '*') {
        sobre = true;
        ++ref;
    }
    if (ref && *ref == '#') {
        esquina = true;
        ++ref;
    }
    return ref;
}

// Parses the fixed layout. For example, "!!02011616NAME" gives tipo 'P', columna 2, fila 1, ancho
// 16, alto 16 and resto "NAME". On failure r may already hold its tipo.
bool lee_referencia(const char* ref, Creferencia& r)
{
    // Fewer than ten characters cannot hold the two prefix bytes and the four two-digit fields.
    if (!ref || std::strlen(ref) < 10)
        return false;
    // Read as unsigned so the 0xA1 prefix bytes compare as values above 127.
    const auto* u = reinterpret_cast<const unsigned char*>(ref);
    if (u[0] == 0xA1 && u[1] == 0xA1)
        r.tipo = 'S';
    else if (u[0] == '!' && u[1] == '!')
        r.tipo = 'P';
    else if (u[0] == '>' && u[1] == '>')
        r.tipo = 'H';
    else if (u[0] == '@' && u[1] == '@')
        r.tipo = 'B';
    else
        return false;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        char a = ref[2 + 2 * i], b = ref[3 + 2 * i];
        if (!std::isdigit(static_cast<unsigned char>(a)) ||
            !std::isdigit(static_cast<unsigned char>(b)))
            return false;
        v[i] = (a - '0') * 10 + (b - '0');
    }
    r.columna = v[0];
    r.fila = v[1];
    r.ancho = v[2];
    r.alto = v[3];
    r.resto = ref + 10;
    return true;
}

QImage imagen_cache(const QString& nombre)
{
    // Null images are stored too, so a missing name is searched for only once.
    static QHash<QString, QImage> cache;
    auto it = cache.find(nombre);
    if (it != cache.end())
        return it.value();
    QImage img;
    // The Qt resource :/iconos/<name>.png is tried first, then a .bmp from the graphics folder.
    QString ruta = QStringLiteral(":/iconos/") + nombre + QStringLiteral(".png");
    if (QFile::exists(ruta))
        img = QImage(ruta).convertToFormat(QImage::Format_RGB32);
    if (img.isNull()) {
        // Strips kept as files of the graphics folder (the concept type icons, for one).
        const std::string n = de_utf8(nombre.toStdString());
        if (const char* c = camino_graficos(n.c_str(), ".bmp")) {
            const QString archivo = QString::fromUtf8(a_utf8(c));
            if (QFile::exists(archivo))
                img = QImage(archivo).convertToFormat(QImage::Format_RGB32);
        }
    }
    // The key is the name exactly as given, so an upper-case retry gets its own entry.
    cache.insert(nombre, img);
    return img;
}

QImage imagen_nombre(const char* nombre)
{
    if (!nombre || !*nombre)
        return QImage();
    QString q = QString::fromUtf8(a_utf8(nombre));
    QImage img = imagen_cache(q);
    // A second lookup under the upper-case name, for resources stored in capitals.
    if (img.isNull())
        img = imagen_cache(q.toUpper());
    return img;
}

// A strip or whole bitmap with the high-colour preference.
QImage imagen_preferida(const char* nombre)
{
    // Setting 1 (the default) first tries the name with "_A" appended, e.g. "BAR10" becomes
    // "BAR10_A", and falls back to the plain name.
    if (g_iconos_alta < 0)
        g_iconos_alta = inilee_entero("estado", "iconos_alta", 1);
    if (g_iconos_alta == 1) {
        std::string alta = std::string(nombre) + "_A";
        QImage a = imagen_nombre(alta.c_str());
        if (!a.isNull())
            return a;
    }
    return imagen_nombre(nombre);
}

QImage imagen_archivo(const char* ref, const Clis* datos)
{
    QImage img;
    // Bytes supplied in datos win over the path; their length is the element count times the
    // element size.
    if (datos && datos->numero() > 0) {
        img.loadFromData(reinterpret_cast<const uchar*>(datos->datos()),
                         datos->numero() * datos->tam());
    } else {
        // The path is resolved against the public folder.
        const char* camino = camino_absoluto(carpeta_publica(), ref, nullptr);
        if (camino)
            img.load(QString::fromUtf8(a_utf8(camino)));
    }
    return img.isNull() ? img : img.convertToFormat(QImage::Format_RGB32);
}

} // namespace

HBITMAP carga_mapa(const char* nombre)
{
    // A null name or an image that fails to load gives 0; otherwise the caller gets a new bitmap
    // from crea_mapa.
    QImage img = nombre ? imagen_preferida(nombre) : QImage();
    return img.isNull() ? 0 : crea_mapa(img);
}

void reinicia_iconos_alta()
{
    g_iconos_alta = -1;
}

QImage imagen_recurso(const char* nombre)
{
    return imagen_nombre(nombre);
}

// ancho and alto are in-out parameters. For a non-cell reference, a positive value passed in is
// kept as the requested size, and otherwise the whole image size is returned.
HBITMAP mapa_de_icono(const char* ref, int* sx, int* sy, int* ancho, int* alto, const Clis* datos)
{
    if (!ref || !*ref)
        return 0;
    int x = 0, y = 0, w = 0, h = 0;
    HBITMAP m = 0;
    Creferencia r;
    bool celda = lee_referencia(ref, r);
    // 'S' and 'P' cells load the strip named after the digits.
    if (celda && (r.tipo == 'S' || r.tipo == 'P')) {
        m = carga_mapa(r.resto.c_str());
    } else if (celda) {
        // Only handles the program issued; any other number is refused.
        m = mapa_de_texto(r.resto.c_str());
    } else if (ref[0] == '|') {
        m = carga_mapa(ref + 1);
    } else if (std::strchr(ref, '\\') || std::strchr(ref, '/') || datos) {
        QImage img = imagen_archivo(ref, datos);
        if (!img.isNull())
            m = crea_mapa(img);
    } else {
        m = carga_mapa(ref);
    }
    if (!m)
        return 0;
    // The bitmap's image gives the full size when no cell is named.
    QImage* img = imagen_mapa(m);
    if (celda) {
        // The cell origin is its index times the cell size: column 3 with width 16 gives x 48.
        x = r.columna * r.ancho;
        y = r.fila * r.alto;
        w = r.ancho;
        h = r.alto;
    } else {
        w = ancho && *ancho > 0 ? *ancho : img->width();
        h = alto && *alto > 0 ? *alto : img->height();
    }
    if (sx)
        *sx = x;
    if (sy)
        *sy = y;
    if (ancho)
        *ancho = w;
    if (alto)
        *alto = h;
    return m;
}

void libera_mapa_de_icono(const char* ref, HBITMAP m)
{
    if (!ref || !m)
        return;
    // Read as unsigned so the 0xBB byte compares by value.
    unsigned char c = static_cast<unsigned char>(ref[0]);
    // '>>' handles belong to their issuer and are never freed here.
    if (c == '>' || c == 0xBB)
        return;
    // '@@' handles are freed only when the bitmap is marked ephemeral. Bitmaps that carga_mapa or
    // crea_mapa made for this call are always freed.
    if (ref[0] == '@' && ref[1] == '@' && !mapa_efimero(m))
        return;
    borra_mapa(m);
}

// A cell reference yields its size without loading anything. Other references are loaded, measured
// and freed, giving 0 x 0 when nothing loads. The return value is 0 in every case.
int mide_icono(const char* ref, int* ancho, int* alto, const Clis* datos)
{
    bool sobre, esquina;
    ref = quita_insignias(ref, sobre, esquina);
    Creferencia r;
    int w = 0, h = 0;
    if (lee_referencia(ref, r)) {
        w = r.ancho;
        h = r.alto;
    } else {
        HBITMAP m = mapa_de_icono(ref, nullptr, nullptr, &w, &h, datos);
        if (!m)
            w = h = 0;
        libera_mapa_de_icono(ref, m);
    }
    if (ancho)
        *ancho = w;
    if (alto)
        *alto = h;
    return 0;
}

// Maps a cursor name, compared case-insensitively, to a PNG in the cursor resources and its hot
// spot.
QCursor cursor_recurso(const char* nombre)
{
    struct Cpuntero {
        const char* nombre;
        const char* archivo;
        int x, y;
    };
    static const Cpuntero PUNTEROS[] = {
        {"CABECERA.CUR", "CABECERA_CUR", 15, 15},
        {"DRAG_CUR.CUR", "DRAG_CUR", 0, 0},
        {"NODROP", "NODROP", 15, 15},
        {"SPLITH", "SPLITH", 15, 15},
        {"SPLITV", "SPLITV", 15, 15},
        {"ZONA.CUR", "ZONA_CUR", 0, 0},
        {"NADA.CUR", "NADA_CUR", 15, 15},
        {"MUEVE.CUR", "MUEVE_CUR", 0, 0},
        {"COPIA.CUR", "COPIA_CUR", 0, 0},
        {"cruz", "CRUZ", 15, 15},
        {"arrastra", "ARRASTRA", 15, 15},
    };
    for (const Cpuntero& p : PUNTEROS) {
        // A null name matches no entry and falls through to the arrow.
        if (!nombre || strcasecmp(nombre, p.nombre) != 0)
            continue;
        QImage img(QStringLiteral(":/cursores/") + QString::fromLatin1(p.archivo) +
                   QStringLiteral(".png"));
        // A missing resource ends the search with the arrow cursor.
        if (img.isNull())
            break;
        img = img.convertToFormat(QImage::Format_ARGB32);
        // Magenta pixels become 0, which is fully transparent in ARGB32.
        for (int y = 0; y < img.height(); ++y) {
            auto* f = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if ((f[x] & 0xFFFFFF) == 0xFF00FF)
                    f[x] = 0;
        }
        return QCursor(QPixmap::fromImage(img), p.x, p.y);
    }
    return QCursor(Qt::ArrowCursor);
}

// Drawing on Cdibdc.

namespace
{

// Badge strip cells: "00001010BAR10" reads as column 0, row 0, a 10x10 cell of strip "BAR10". The
// corner badge is column 3, row 8, and the link badge is column 1, row 4.
constexpr const char* INSIGNIA_SOBRE = "\xA1\xA1"
                                       "00001010BAR10";
constexpr const char* INSIGNIA_ESQUINA = "\xA1\xA1"
                                         "03081010BAR10";
constexpr const char* INSIGNIA_ENLACE = "\xA1\xA1"
                                        "01041010BAR10";

int gris(QRgb p)
{
    // Weighted luminance with integer weights 30/59/11, each term truncated. White gives 150 + 28
    // + 76 = 254.
    return qGreen(p) * 59 / 100 + qBlue(p) * 11 / 100 + qRed(p) * 30 / 100;
}

} // namespace

// tipo_dibujo 1 draws the disabled look, 2 draws grey and 3 draws faded grey; any other value
// keeps the colours. The result is 1 when there is no context or no image, otherwise 0.
int Cdibdc::dibuja_transparente(HBITMAP m, int x, int y, int ancho, int alto, int sx, int sy,
                                int tipo_dibujo)
{
    if (!hdc)
        return 1;
    if (tipo_dibujo == 1)
        return dibuja_apagado(m, x, y, ancho, alto, sx, sy);
    QImage* img = imagen_mapa(m);
    if (!img)
        return 1;
    // A 1-bit bitmap goes through SRCAND: its black pixels darken the destination and its white
    // pixels leave it unchanged.
    if (img->format() == QImage::Format_Mono || img->format() == QImage::Format_MonoLSB) {
        copia_mapa(m, x, y, ancho, alto, sx, sy, 0, 0, SRCAND);
        return 0;
    }
    // The source rectangle is clipped to the image, and the destination moves by the same amount.
    // With sx = -2, zona starts at 0 and the drawing starts at x + 2.
    QRect zona = QRect(sx, sy, ancho, alto).intersected(img->rect());
    if (zona.isEmpty())
        return 0;
    // Modes 2 and 3 rewrite the bitmap's own pixels, so callers that need the original pass a
    // copy, as dibuja_apagado does.
    if (tipo_dibujo == 2 || tipo_dibujo == 3) {
        for (int yy = zona.top(); yy <= zona.bottom(); ++yy)
            for (int xx = zona.left(); xx <= zona.right(); ++xx) {
                QRgb p = img->pixel(xx, yy);
                if ((p & 0xFFFFFF) == 0xFF00FF)
                    continue;
                int g = gris(p);
                if (tipo_dibujo == 2) {
                    img->setPixel(xx, yy, qRgb(g, g, g));
                } else {
                    // Brightens by a tenth; results of 204 or more turn magenta and so vanish. g =
                    // 190 gives 209, which becomes transparent.
                    int g2 = g + g / 10;
                    img->setPixel(xx, yy, g2 < 204 ? qRgb(g2, g2, g2) : qRgb(255, 0, 255));
                }
            }
    }
    // An ARGB32 copy lets magenta become alpha 0 without touching the bitmap.
    QImage parte = img->copy(zona).convertToFormat(QImage::Format_ARGB32);
    for (int yy = 0; yy < parte.height(); ++yy) {
        auto* f = reinterpret_cast<QRgb*>(parte.scanLine(yy));
        for (int xx = 0; xx < parte.width(); ++xx)
            if ((f[xx] & 0xFFFFFF) == 0xFF00FF)
                f[xx] = 0;
    }
    hdc->DrawImage(x + zona.left() - sx, y + zona.top() - sy, zona.width(), zona.height(), parte, 0,
                   0, parte.width(), parte.height(), SRCCOPY);
    return 0;
}

int Cdibdc::dibuja_apagado(HBITMAP m, int x, int y, int ancho, int alto, int sx, int sy)
{
    // Mode 3 rewrites pixels, so it works on a copy, which is freed after drawing.
    HBITMAP copia = copia_mapa_bits(m);
    if (!copia)
        return 1;
    int r = dibuja_transparente(copia, x, y, ancho, alto, sx, sy, 3);
    borra_mapa(copia);
    return r;
}

// Draws the icon after stripping its badges. A size of 0 takes the cell size, and sx, sy offset
// into the cell. Badges are drawn even when the icon fails, and the result is 1 in that case.
int Cdibdc::icono(const char* ref, int x, int y, int ancho, int alto, int sx, int sy,
                  const Clis* datos, int tipo_dibujo)
{
    if (!hdc || !ref)
        return 1;
    if (tipo_dibujo == 1)
        return icono_apagado(ref, x, y, ancho, alto, sx, sy, datos);
    bool sobre, esquina;
    const char* r = quita_insignias(ref, sobre, esquina);
    int cx = 0, cy = 0, cw = 0, ch = 0;
    HBITMAP m = mapa_de_icono(r, &cx, &cy, &cw, &ch, datos);
    if (m) {
        dibuja_transparente(m, x, y, ancho > 0 ? ancho : cw, alto > 0 ? alto : ch, cx + sx, cy + sy,
                            tipo_dibujo);
        libera_mapa_de_icono(r, m);
    }
    if (sobre)
        icono(INSIGNIA_SOBRE, x, y, 0, 0, 0, 0, nullptr, 0);
    if (esquina)
        icono(INSIGNIA_ESQUINA, x + 3, y + 3, 0, 0, 0, 0, nullptr, 0);
    return m ? 0 : 1;
}

int Cdibdc::icono_apagado(const char* ref, int x, int y, int ancho, int alto, int sx, int sy,
                          const Clis* datos)
{
    if (!hdc || !ref)
        return 1;
    bool sobre, esquina;
    const char* r = quita_insignias(ref, sobre, esquina);
    int cx = 0, cy = 0, cw = 0, ch = 0;
    HBITMAP m = mapa_de_icono(r, &cx, &cy, &cw, &ch, datos);
    if (m) {
        dibuja_apagado(m, x, y, ancho > 0 ? ancho : cw, alto > 0 ? alto : ch, cx + sx, cy + sy);
        libera_mapa_de_icono(r, m);
    }
    // The overlay badge is drawn disabled too, while the corner badge below stays in colour.
    if (sobre)
        icono_apagado(INSIGNIA_SOBRE, x, y, 0, 0, 0, 0, nullptr);
    if (esquina)
        icono(INSIGNIA_ESQUINA, x + 3, y + 3, 0, 0, 0, 0, nullptr, 0);
    return m ? 0 : 1;
}

namespace
{

void alinea_icono(const Crec& r, int w, int h, int ha, int va, int& x, int& y)
{
    // An alignment of 1 centres and 2 aligns right or bottom; any other value aligns left or top.
    // Centring 16 in [0, 20) gives x = 2.
    x = ha == 1 ? (r.izq + r.der - w) / 2 : (ha == 2 ? r.der - w : r.izq);
    y = va == 1 ? (r.sup + r.inf - h) / 2 : (va == 2 ? r.inf - h : r.sup);
}

} // namespace

int Cdibdc::icono_rect(const Crec& r, const char* ref, int h, int v, const Clis* datos,
                       int tipo_dibujo)
{
    if (!hdc || !ref)
        return 1;
    if (tipo_dibujo == 1)
        return icono_rect_apagado(r, ref, h, v, datos);
    bool sobre, esquina;
    const char* sin = quita_insignias(ref, sobre, esquina);
    int w = 0, al = 0;
    mide_icono(sin, &w, &al, datos);
    // An unmeasurable icon fills the whole rectangle.
    if (w == 0)
        w = r.ancho();
    if (al == 0)
        al = r.alto();
    int x, y;
    alinea_icono(r, w, al, h, v, x, y);
    // The badge-free reference is passed on, so the badges are drawn once, here, at the aligned
    // position.
    int res = icono(sin, x, y, w, al, 0, 0, datos, tipo_dibujo);
    if (sobre)
        icono(INSIGNIA_SOBRE, x, y, 0, 0, 0, 0, nullptr, 0);
    if (esquina)
        icono(INSIGNIA_ESQUINA, x + 3, y + 3, 0, 0, 0, 0, nullptr, 0);
    return res;
}

int Cdibdc::icono_rect_apagado(const Crec& r, const char* ref, int h, int v, const Clis* datos)
{
    if (!hdc || !ref)
        return 1;
    bool sobre, esquina;
    const char* sin = quita_insignias(ref, sobre, esquina);
    int w = 0, al = 0;
    // No fallback applies here: a size of 0 aligns and draws with 0.
    mide_icono(sin, &w, &al, datos);
    int x, y;
    alinea_icono(r, w, al, h, v, x, y);
    int res = icono_apagado(sin, x, y, w, al, 0, 0, datos);
    if (sobre)
        icono(INSIGNIA_SOBRE, x, y, 0, 0, 0, 0, nullptr, 0);
    if (esquina)
        icono(INSIGNIA_ESQUINA, x + 3, y + 3, 0, 0, 0, 0, nullptr, 0);
    return res;
}

int Cdibdc::icono_rop(const char* ref, int x, int y, int ancho, int alto, int sx, int sy,
                      int sancho, int salto, const Clis* datos, uint32_t rop)
{
    if (!hdc)
        return 1;
    int cx = 0, cy = 0, cw = 0, ch = 0;
    // The reference is used as given, without badge stripping; the source size goes to copia_mapa
    // with the raster operation.
    HBITMAP m = mapa_de_icono(ref, &cx, &cy, &cw, &ch, datos);
    if (!m)
        return 1;
    copia_mapa(m, x, y, ancho > 0 ? ancho : cw, alto > 0 ? alto : ch, cx + sx, cy + sy, sancho,
               salto, rop);
    libera_mapa_de_icono(ref, m);
    return 0;
}

int Cdibdc::icono_mascara(const char* ref, int x, int y, int ancho, int alto, int sx, int sy,
                          const Clis* datos)
{
    if (!hdc)
        return 1;
    int cx = 0, cy = 0, cw = 0, ch = 0;
    HBITMAP m = mapa_de_icono(ref, &cx, &cy, &cw, &ch, datos);
    if (!m)
        return 1;
    int w = ancho > 0 ? ancho : cw, h = alto > 0 ? alto : ch;
    QImage* img = imagen_mapa(m);
    QImage dibujo = img->copy(cx + sx, cy + sy, w, h).convertToFormat(QImage::Format_ARGB32);
    // The mask is taken from the same bitmap, ch rows below the drawing. Any pixel whose mask is
    // not white becomes transparent.
    QImage mascara = img->copy(cx + sx, cy + sy + ch, w, h);
    for (int yy = 0; yy < h; ++yy) {
        auto* f = reinterpret_cast<QRgb*>(dibujo.scanLine(yy));
        for (int xx = 0; xx < w; ++xx)
            if ((mascara.pixel(xx, yy) & 0xFFFFFF) != 0xFFFFFF)
                f[xx] = 0;
    }
    hdc->DrawImage(x, y, w, h, dibujo, 0, 0, w, h, SRCCOPY);
    libera_mapa_de_icono(ref, m);
    return 0;
}

QImage icono_tipo_archivo(const char* archivo, int lado)
{
    if (!archivo || !*archivo || lado < 1)
        return {};
    QMimeDatabase mimes;
    const QString nombre = QString::fromUtf8(a_utf8(archivo));
    // The type comes from the extension alone. The default type means unknown and gives an empty
    // image.
    const QMimeType tipo = mimes.mimeTypeForFile(nombre, QMimeDatabase::MatchExtension);
    if (!tipo.isValid() || tipo.isDefault())
        return {};
    // The theme icon of the type is tried first, then its generic icon.
    QIcon propio = QIcon::fromTheme(tipo.iconName());
    if (propio.isNull())
        propio = QIcon::fromTheme(tipo.genericIconName());
    if (propio.isNull())
        return {};
    return propio.pixmap(lado, lado).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage icono_asociado(const char* archivo, int lado)
{
    const char* icono = archivo ? icono_programa_asociado(Cadena(archivo)) : nullptr;
    if (!icono || lado < 1)
        return {};
    const QString n = QString::fromUtf8(a_utf8(icono));
    // A desktop entry names a theme icon, or an image file by its path.
    QIcon i = n.startsWith('/') ? QIcon(n) : QIcon::fromTheme(n);
    if (i.isNull())
        return {};
    return i.pixmap(lado, lado).toImage().convertToFormat(QImage::Format_ARGB32);
}

int Cdibdc::icono_archivo(const char* archivo, int x, int y)
{
    if (!hdc || !archivo)
        return 1;
    // A theme icon is drawn into a 32x32 logical box, whatever its pixel size.
    const QImage img = icono_tipo_archivo(archivo, 32);
    if (!img.isNull()) {
        hdc->DrawImage(x, y, 32, 32, img, 0, 0, img.width(), img.height(), SRCCOPY);
    } else {
        const char* ext = arcextension(archivo);
        // Lowercased so "foto.JPG" matches "jpg" and takes cell column 0, row 0. Unlisted
        // extensions keep column 3, row 1.
        std::string e;
        for (const char* p = ext ? ext : ""; *p; ++p)
            e += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
        const char* celda = "\xA1\xA1"
                            "03013232MULTIMED";
        static const char* const IMAGENES[] = {"bmp", "dib", "rle", "eps", "img", "jpg",
                                               "pcd", "pcx", "dcx", "png", "tga", "tif"};
        for (const char* i : IMAGENES)
            if (e == i)
                celda = "\xA1\xA1"
                        "00003232MULTIMED";
        // The picture list and this chain share no extensions, so at most one of them changes the
        // cell.
        if (e == "dxf" || e == "wmf" || e == "emf" || e == "wpg")
            celda = "\xA1\xA1"
                    "01003232MULTIMED";
        else if (e == "wav")
            celda = "\xA1\xA1"
                    "00013232MULTIMED";
        else if (e == "mid" || e == "rmi")
            celda = "\xA1\xA1"
                    "01013232MULTIMED";
        else if (e == "avi")
            celda = "\xA1\xA1"
                    "02013232MULTIMED";
        // The link badge below is 11 rows high at y + 21, so it ends at y + 32, the bottom edge of
        // the 32-pixel icon.
        icono(celda, x, y, 0, 0, 0, 0, nullptr, 0);
    }
    // A name with its folder (a linked file) carries a small badge.
    if (std::strchr(archivo, '\\') || std::strchr(archivo, '/'))
        icono(INSIGNIA_ENLACE, x, y + 21, 11, 11, 0, 0, nullptr, 0);
    return 0;
}
