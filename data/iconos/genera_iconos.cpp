// Draws the program's icon strips and pointers: simple pictures on a magenta background
// (magenta is transparent), on the strip names and cell grids the icon references use.
// Run at build time: genera_iconos <folder>; writes <folder>/iconos/*.png and
// <folder>/cursores/*.png. Drawn without antialiasing so that magenta stays exact.
// genera_iconos --graficos <folder> writes instead the BMP files of the graphics data folder:
// the window background textures and the strips the program reads from that folder.

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{

// Every strip and pointer image is filled with this colour first. Drawing with antialiasing off
// keeps every untouched pixel exactly 255, 0, 255.
const QColor MAGENTA(255, 0, 255);
const QColor NEGRO(0, 0, 0);
const QColor GRIS(128, 128, 128);
const QColor GRIS_CLARO(200, 200, 200);
const QColor BLANCO(255, 255, 255);
const QColor AZUL(30, 80, 200);
const QColor AZUL_CLARO(120, 170, 240);
const QColor ROJO(210, 30, 30);
const QColor VERDE(30, 150, 40);
const QColor AMARILLO(250, 210, 40);
const QColor NARANJA(240, 140, 20);
const QColor MARRON(150, 90, 40);
const QColor VIOLETA(140, 60, 180);
const QColor TURQUESA(20, 160, 170);

// Each value names one picture that dibuja draws in a 16-unit space. dibuja10 handles only some of
// them, and any other value leaves its cell on a 10-pixel strip blank magenta.
enum Dibujo {
    VACIO,
    DOC,       // a sheet of paper; parameter: colour of its lines
    DOC_NUEVO, // sheet with a yellow star
    CARPETA,
    CARPETA_ABIERTA,
    DISCO,
    IMPRESORA,
    PRELIMINAR, // sheet with a magnifier
    LUPA,
    ENGRANAJE,
    PDF,
    RTF,
    EXPORTA, // sheet and arrow out
    IMPORTA, // arrow into sheet
    TRASLADA,
    INSERTA,
    MUEVE,
    COPIA,
    BORRA, // red cross
    PAPELERA,
    SINCRONIZA,
    DESINCRONIZA,
    ENLACE,
    FLECHA_IZQ,
    FLECHA_DER,
    FLECHA_ARR,
    FLECHA_ABA,
    PRIMERA,
    ULTIMA,
    MAS,
    MENOS,
    ACEPTA,
    CANCELA,
    AYUDA,
    DESHACE,
    REHACE,
    TIJERAS,
    PEGAR,
    LIBRO,
    ARBOL,
    PADRES,
    RELOJ,
    INFO,
    AVISO,
    SALIR,
    ESTRELLA,
    CANDADO,
    CANDADO_ABIERTO,
    LLAVE,
    SOBRE,
    GLOBO,
    CALCULADORA,
    OJO,
    LAPIZ,
    BARRAS,
    TABLA,
    MONEDA,
    VENTANA,
    CUBO,
    IMAGEN,
    NOTA,
    PELICULA,
    ALTAVOZ,
    MICROFONO,
    MICROFONO_NO,
    CASILLA_SI,
    CASILLA_NO,
    RADIO_SI,
    RADIO_NO,
    EXPANDE,
    CONTRAE,
    ORDENA_ASC,
    ORDENA_DESC,
    CHINCHETA,
    CHINCHETA_NO,
    ENCHUFE,
    DESENCHUFE,
    BANDERA,
    LED,
    BOCADILLO,
    LETRA, // parameter text drawn as the picture
    AJUSTA_TODO,
    AJUSTA_H,
    AJUSTA_V,
    AJUSTA_100,
    LIMITES,
    RAYO,
    PERSONA,
    CALENDARIO,
    DIBUJO,
    HOJA_CALCULO,
    BASE_DATOS,
    PROGRAMA,
    PINCEL,
    COLOR_TEXTO,
    COLOR_FONDO,
    NEGRITA,
    CURSIVA,
    SUBRAYADO,
    ALINEA_IZQ,
    ALINEA_CEN,
    ALINEA_DER,
    VINETAS,
    SANGRIA,
    FUENTE,
    OBJETO,
    TRES_PUNTOS,
    FLECHITA_ABA,
};

// A Celda places one picture at a column and row of its strip. An invalid colour means the
// picture's own colour. texto serves LETRA and BOCADILLO; valor is LETRA's font pixel size (0
// means 11) and the clock hand's position for RELOJ.
struct Celda {
    int columna;
    int fila;
    Dibujo dibujo;
    QColor color;
    const char* texto = nullptr;
    int valor = 0;
};

// The strip's name becomes its file name. lado is the cell size in pixels (10, 16 or 32), and the
// image is lado * columnas wide by lado * filas high. Cells not listed stay plain magenta.
struct Tira {
    const char* nombre;
    int lado;
    int columnas;
    int filas;
    std::vector<Celda> celdas;
};

// The cell's colour, or the picture's own when the cell gives none.
QColor o_propio(const QColor& c, const QColor& propio)
{
    // A default-constructed QColor is invalid, so a {} colour in the cell tables falls back to the
    // picture's own colour.
    return c.isValid() ? c : propio;
}

// A painter over one cell in a 16-unit design space.
class Lapiz
{
public:
    Lapiz(QPainter& p, int lado) : m_p(p), m_lado(lado) {}
    // p() exposes the painter for arcs, fonts and transformed polygons, which the wrapper's own
    // methods do not cover.
    QPainter& p() { return m_p; }
    // Square caps and miter joins make lines end and meet on whole pixels instead of rounded ends,
    // which matters at 16 pixels with antialiasing off.
    void pluma(const QColor& c, int ancho = 1)
    {
        QPen q(c);
        q.setWidth(ancho);
        q.setCapStyle(Qt::SquareCap);
        q.setJoinStyle(Qt::MiterJoin);
        m_p.setPen(q);
    }
    void sin_pluma() { m_p.setPen(Qt::NoPen); }
    // The brush set here fills every later rect, polygon and ellipse until it is changed or
    // cleared with sin_relleno.
    void relleno(const QColor& c) { m_p.setBrush(c); }
    // Arcs and outlined ellipses call this first, since otherwise the previous picture's brush
    // would fill them.
    void sin_relleno() { m_p.setBrush(Qt::NoBrush); }
    void rect(int x, int y, int w, int h) { m_p.drawRect(x, y, w, h); }
    void linea(int x1, int y1, int x2, int y2) { m_p.drawLine(x1, y1, x2, y2); }
    // drawPolygon closes the shape from the last point back to the first, fills it with the
    // current brush and outlines it with the current pen.
    void poligono(std::initializer_list<QPoint> pts) { m_p.drawPolygon(QPolygon(pts)); }
    void elipse(int x, int y, int w, int h) { m_p.drawEllipse(x, y, w, h); }
    // The font is always DejaVu Sans at px pixels with antialiasing off, and the text is centred
    // in r. The pen is left set to c, so a case that draws lines after text sets its pen again, as
    // SUBRAYADO does.
    void texto(const QRect& r, const QString& t, int px, bool negrita, const QColor& c)
    {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(px);
        f.setBold(negrita);
        f.setStyleStrategy(QFont::NoAntialias);
        f.setHintingPreference(QFont::PreferFullHinting);
        m_p.setFont(f);
        m_p.setPen(c);
        m_p.drawText(r, Qt::AlignCenter, t);
    }

private:
    QPainter& m_p;
    int m_lado;
};

// A sheet with its top-right corner folded: the outline cuts 3 units off that corner, and the two
// lines draw the fold. With the default box (3, 1, 10, 14), the corner runs from (10, 1) to (13,
// 4).
void hoja(Lapiz& l, const QColor& rayas, int x = 3, int y = 1, int w = 10, int h = 14)
{
    l.pluma(NEGRO);
    l.relleno(BLANCO);
    l.poligono({{x, y}, {x + w - 3, y}, {x + w, y + 3}, {x + w, y + h}, {x, y + h}});
    l.linea(x + w - 3, y, x + w - 3, y + 3);
    l.linea(x + w - 3, y + 3, x + w, y + 3);
    // Rules start 5 units below the top and repeat every 2 units while below y + h - 1. The
    // default box gives four rules, at y 6, 8, 10 and 12, from x 5 to 11. Passing QColor() leaves
    // the sheet blank, as PDF and RTF do.
    if (rayas.isValid()) {
        l.pluma(rayas);
        for (int k = y + 5; k < y + h - 1; k += 2)
            l.linea(x + 2, k, x + w - 2, k);
    }
}

// t is the arrow's half-length, measured from its centre (cx, cy) to the tip and to the tail.
void flecha(Lapiz& l, int dir, const QColor& c, int cx = 8, int cy = 8, int t = 6)
{
    // dir 0 left, 1 right, 2 up, 3 down: the left arrow turned or mirrored.
    l.pluma(NEGRO);
    l.relleno(c);
    // The arrow is defined pointing left: the tip is at (-a, 0), the head is a units tall each
    // way, and the shaft is b = t / 2 units thick each way. With t = 6, the head spans y -6 to 6
    // and the shaft y -3 to 3, from x 0 to 6.
    const int a = t, b = t / 2;
    const QPoint izquierda[] = {{-a, 0}, {0, -a}, {0, -b}, {a, -b}, {a, b}, {0, b}, {0, a}};
    QPolygon pts;
    for (const QPoint& d : izquierda) {
        switch (dir) {
        case 0:
            pts << QPoint(cx + d.x(), cy + d.y());
            break;
        case 1:
            // Right mirrors the left arrow across the vertical axis, so the tip moves from cx - a
            // to cx + a.
            pts << QPoint(cx - d.x(), cy + d.y());
            break;
        case 2:
            // Up swaps the coordinates, so the tip (-a, 0) lands at (cx, cy - a), above the
            // centre.
            pts << QPoint(cx + d.y(), cy + d.x());
            break;
        default:
            // Down swaps and negates, so the tip lands at (cx, cy + a), below the centre.
            pts << QPoint(cx + d.y(), cy - d.x());
            break;
        }
    }
    // The polygon is drawn through the raw painter because pts is built as a QPolygon, not an
    // initializer list.
    l.p().drawPolygon(pts);
}

void carpeta(Lapiz& l, const QColor& c, bool abierta)
{
    l.pluma(NEGRO);
    l.relleno(o_propio(c, AMARILLO));
    // The closed folder is one outline with a tab from x 1 to 7 along the top, filled with the
    // cell's colour or yellow.
    l.poligono({{1, 3}, {6, 3}, {7, 5}, {14, 5}, {14, 13}, {1, 13}});
    if (abierta) {
        // The open folder adds a lighter, slanted front flap over the lower part of the body.
        l.relleno(QColor(255, 235, 140));
        l.poligono({{3, 7}, {15, 7}, {13, 13}, {1, 13}});
    }
}

// The handle is drawn first, 2 units thick, and the lens is painted over its start. With x = y = 1
// and r = 5, the handle runs from (8, 8) to (13, 13) and the lens is the circle (1, 1, 10, 10).
void lupa(Lapiz& l, int x, int y, int r)
{
    l.pluma(NEGRO, 2);
    l.linea(x + r + r / 2, y + r + r / 2, x + 2 * r + 2, y + 2 * r + 2);
    l.pluma(NEGRO);
    l.relleno(AZUL_CLARO);
    l.elipse(x, y, 2 * r, 2 * r);
}

// Two 2-unit diagonals of the square from (a, a) to (b, b); the defaults span 3 to 12. Callers
// pass other bounds to place a smaller cross over another picture.
void cruz(Lapiz& l, const QColor& c, int a = 3, int b = 12)
{
    l.pluma(c, 2);
    l.linea(a, a, b, b);
    l.linea(b, a, a, b);
}

void marca_verificacion(Lapiz& l, const QColor& c)
{
    l.pluma(c, 2);
    l.linea(2, 8, 6, 12);
    l.linea(6, 12, 13, 3);
}

// A filled circle of 13 units with a bold white character centred in it, as used by the help and
// information pictures.
void circulo_letra(Lapiz& l, const QColor& fondo, const QString& t)
{
    l.pluma(NEGRO);
    l.relleno(fondo);
    l.elipse(1, 1, 13, 13);
    l.texto(QRect(1, 1, 14, 14), t, 11, true, BLANCO);
}

// frame is read only by RELOJ; dibuja_tira always passes the cell's valor here.
void dibuja(Lapiz& l, const Celda& c, int frame)
{
    // The cell's colour may be invalid. Most cases pass it through o_propio with their own
    // default, and cases that never read col draw the same whatever colour the cell gives.
    QColor col = c.color;
    switch (c.dibujo) {
    case VACIO:
        break;
    case DOC:
        hoja(l, o_propio(col, GRIS));
        break;
    case DOC_NUEVO:
        hoja(l, GRIS);
        l.pluma(NARANJA);
        l.relleno(AMARILLO);
        // A ten-point star in the top-right corner, drawn over the sheet's folded corner to mark a
        // new document.
        l.poligono({{12, 0},
                    {13, 3},
                    {16, 3},
                    {13, 5},
                    {14, 8},
                    {12, 6},
                    {10, 8},
                    {11, 5},
                    {8, 3},
                    {11, 3}});
        break;
    case CARPETA:
        carpeta(l, col, false);
        break;
    case CARPETA_ABIERTA:
        carpeta(l, col, true);
        break;
    case DISCO:
        l.pluma(NEGRO);
        l.relleno(o_propio(col, AZUL));
        l.rect(1, 1, 13, 13);
        l.relleno(BLANCO);
        // The white shutter and the grey label are drawn over the disk body in that order, so each
        // covers part of the one before.
        l.rect(4, 1, 7, 5);
        l.relleno(GRIS_CLARO);
        l.rect(3, 9, 9, 5);
        break;
    case IMPRESORA:
        l.pluma(NEGRO);
        l.relleno(BLANCO);
        l.rect(4, 1, 8, 5);
        l.relleno(GRIS_CLARO);
        l.rect(1, 6, 14, 6);
        l.relleno(BLANCO);
        l.rect(4, 10, 8, 5);
        l.pluma(VERDE);
        l.linea(12, 8, 13, 8);
        break;
    case PRELIMINAR:
        // The sheet moves to x = 1 so the lens at (6, 6) with radius 3 fits: the lens reaches 12
        // and the handle reaches 14.
        hoja(l, GRIS, 1, 1, 10, 14);
        lupa(l, 6, 6, 3);
        break;
    case LUPA:
        lupa(l, 1, 1, 5);
        break;
    case ENGRANAJE: {
        l.pluma(NEGRO);
        l.relleno(o_propio(col, GRIS));
        // Eight teeth, 45 degrees apart on a circle of radius 6, each a 2 by 2 square centred on
        // its point. For k = 0 the angle is 0, so the square starts at x = 8 + 6 - 1 = 13, y = 7.
        for (int k = 0; k < 8; ++k) {
            double a = k * 3.14159265 / 4;
            int x = 8 + static_cast<int>(std::lround(6 * std::cos(a))) - 1;
            int y = 8 + static_cast<int>(std::lround(6 * std::sin(a))) - 1;
            l.rect(x, y, 2, 2);
        }
        // The body disc is drawn after the teeth so it covers their inner edges; the white disc on
        // top makes the hole.
        l.elipse(3, 3, 10, 10);
        l.relleno(BLANCO);
        l.elipse(6, 6, 4, 4);
        break;
    }
    case PDF:
        // A blank sheet with a penless red band and a white bold "P" over it.
        hoja(l, QColor());
        l.sin_pluma();
        l.relleno(ROJO);
        l.rect(4, 8, 9, 5);
        l.texto(QRect(3, 7, 11, 7), QStringLiteral("P"), 7, true, BLANCO);
        break;
    case RTF:
        hoja(l, QColor());
        l.texto(QRect(3, 3, 11, 12), QStringLiteral("W"), 9, true, AZUL);
        break;
    case EXPORTA:
        hoja(l, GRIS, 1, 1, 9, 14);
        // The sheet moves left to x = 1 and is made narrower so the right-pointing arrow, centred
        // at (11, 10) with t = 4, fits beside it. IMPORTA mirrors the layout with the sheet on the
        // right.
        flecha(l, 1, VERDE, 11, 10, 4);
        break;
    case IMPORTA:
        hoja(l, GRIS, 6, 1, 9, 14);
        flecha(l, 1, AZUL, 5, 10, 4);
        break;
    case TRASLADA:
        // Two small sheets overlapping diagonally, with two short red marks between them.
        hoja(l, GRIS, 0, 0, 8, 10);
        hoja(l, GRIS, 8, 6, 8, 10);
        l.pluma(ROJO);
        l.linea(5, 12, 8, 12);
        l.linea(11, 3, 11, 5);
        break;
    case INSERTA:
        hoja(l, GRIS, 1, 1, 10, 14);
        l.pluma(VERDE, 2);
        l.linea(12, 6, 12, 13);
        l.linea(9, 10, 15, 10);
        break;
    case MUEVE:
        l.pluma(NEGRO);
        l.relleno(o_propio(col, AZUL));
        // A four-way arrow as a single 24-point outline, symmetric about (8, 8), with its tips at
        // the cell's edges.
        l.poligono({{8, 0},  {11, 3}, {9, 3},  {9, 7},   {13, 7}, {13, 5}, {16, 8}, {13, 11},
                    {13, 9}, {9, 9},  {9, 13}, {11, 13}, {8, 16}, {5, 13}, {7, 13}, {7, 9},
                    {3, 9},  {3, 11}, {0, 8},  {3, 5},   {3, 7},  {7, 7},  {7, 3},  {5, 3}});
        break;
    case COPIA:
        hoja(l, GRIS, 1, 1, 8, 10);
        hoja(l, GRIS, 6, 5, 8, 10);
        break;
    case BORRA:
        cruz(l, ROJO);
        break;
    case PAPELERA:
        l.pluma(NEGRO);
        l.relleno(GRIS_CLARO);
        l.rect(3, 4, 10, 11);
        l.rect(2, 2, 12, 2);
        l.linea(6, 6, 6, 13);
        l.linea(9, 6, 9, 13);
        break;
    case SINCRONIZA:
    case DESINCRONIZA: {
        // Both pictures share the drawing: DESINCRONIZA greys the arcs and heads and adds a small
        // red cross in the middle.
        l.pluma(c.dibujo == SINCRONIZA ? VERDE : GRIS, 2);
        l.sin_relleno();
        // Qt takes arc angles in sixteenths of a degree, so 30 * 16 starts at 30 degrees and 150 *
        // 16 spans 150 degrees. The two arcs are opposite, leaving gaps where the heads sit.
        l.p().drawArc(QRect(2, 2, 11, 11), 30 * 16, 150 * 16);
        l.p().drawArc(QRect(2, 2, 11, 11), 210 * 16, 150 * 16);
        l.pluma(NEGRO);
        l.relleno(c.dibujo == SINCRONIZA ? VERDE : GRIS);
        l.poligono({{12, 2}, {15, 6}, {10, 6}});
        l.poligono({{3, 13}, {0, 9}, {5, 9}});
        if (c.dibujo == DESINCRONIZA)
            cruz(l, ROJO, 5, 10);
        break;
    }
    case ENLACE:
        l.pluma(o_propio(col, GRIS), 2);
        l.sin_relleno();
        l.elipse(1, 5, 7, 5);
        l.elipse(7, 5, 7, 5);
        break;
    case FLECHA_IZQ:
        // The four plain arrows use flecha's default centre (8, 8) and t = 6, coloured from the
        // cell or green.
        flecha(l, 0, o_propio(col, VERDE));
        break;
    case FLECHA_DER:
        flecha(l, 1, o_propio(col, VERDE));
        break;
    case FLECHA_ARR:
        flecha(l, 2, o_propio(col, VERDE));
        break;
    case FLECHA_ABA:
        flecha(l, 3, o_propio(col, VERDE));
        break;
    case PRIMERA:
        // The left arrow shifts right to x = 9 with t = 5, making room for a bar at the left edge;
        // ULTIMA mirrors this with the bar on the right.
        flecha(l, 0, VERDE, 9, 8, 5);
        l.pluma(NEGRO);
        l.relleno(VERDE);
        l.rect(2, 3, 2, 10);
        break;
    case ULTIMA:
        flecha(l, 1, VERDE, 7, 8, 5);
        l.pluma(NEGRO);
        l.relleno(VERDE);
        l.rect(12, 3, 2, 10);
        break;
    case MAS:
        l.pluma(NEGRO);
        l.relleno(o_propio(col, VERDE));
        // A twelve-point plus whose bars are 4 units thick and run from 2 to 14 both ways.
        l.poligono({{6, 2},
                    {10, 2},
                    {10, 6},
                    {14, 6},
                    {14, 10},
                    {10, 10},
                    {10, 14},
                    {6, 14},
                    {6, 10},
                    {2, 10},
                    {2, 6},
                    {6, 6}});
        break;
    case MENOS:
        l.pluma(NEGRO);
        l.relleno(o_propio(col, ROJO));
        l.rect(2, 6, 12, 4);
        break;
    case ACEPTA:
        marca_verificacion(l, o_propio(col, VERDE));
        break;
    case CANCELA:
        cruz(l, o_propio(col, ROJO));
        break;
    case AYUDA:
        circulo_letra(l, o_propio(col, AZUL), QStringLiteral("?"));
        break;
    case DESHACE:
    case REHACE: {
        // d chooses the side of the arrow head under the half-circle arc: left for undo, right for
        // redo.
        bool d = c.dibujo == DESHACE;
        l.pluma(AZUL, 2);
        l.sin_relleno();
        // The arc is the upper half of its box, from 0 to 180 degrees.
        l.p().drawArc(QRect(3, 4, 10, 9), 0, 180 * 16);
        l.pluma(NEGRO);
        l.relleno(AZUL);
        if (d)
            l.poligono({{1, 8}, {7, 8}, {4, 12}});
        else
            l.poligono({{9, 8}, {15, 8}, {12, 12}});
        break;
    }
    case TIJERAS:
        l.pluma(NEGRO);
        l.linea(4, 1, 11, 10);
        l.linea(11, 1, 4, 10);
        l.relleno(ROJO);
        l.elipse(1, 10, 4, 4);
        l.elipse(10, 10, 4, 4);
        break;
    case PEGAR:
        l.pluma(NEGRO);
        l.relleno(MARRON);
        l.rect(2, 2, 10, 13);
        l.relleno(GRIS_CLARO);
        l.rect(5, 1, 4, 2);
        hoja(l, GRIS, 7, 6, 8, 10);
        break;
    case LIBRO:
        l.pluma(NEGRO);
        l.relleno(o_propio(col, AZUL));
        l.rect(3, 1, 10, 14);
        l.relleno(BLANCO);
        l.rect(11, 2, 2, 12);
        l.pluma(BLANCO);
        l.linea(5, 4, 9, 4);
        break;
    case ARBOL:
        l.pluma(NEGRO);
        l.linea(3, 4, 3, 13);
        l.linea(3, 8, 9, 8);
        l.linea(3, 13, 9, 13);
        l.relleno(o_propio(col, AMARILLO));
        l.rect(1, 1, 5, 4);
        l.rect(9, 6, 5, 4);
        l.rect(9, 11, 5, 4);
        break;
    case PADRES:
        l.pluma(NEGRO);
        l.linea(8, 5, 8, 10);
        l.linea(3, 5, 13, 5);
        l.linea(3, 3, 3, 5);
        l.linea(13, 3, 13, 5);
        l.relleno(AMARILLO);
        l.rect(1, 0, 4, 3);
        l.rect(11, 0, 4, 3);
        l.relleno(VERDE);
        l.rect(6, 10, 5, 5);
        break;
    case RELOJ: {
        l.pluma(NEGRO);
        l.relleno(BLANCO);
        l.elipse(1, 1, 13, 13);
        // The red hand's angle is frame * 2π / 20 - π / 2, so 20 frames make one turn starting at
        // 12 o'clock; a negative valor pins it at 12. Frame 5 gives angle 0, a hand from (8, 8) to
        // (13, 8).
        double a = (c.valor >= 0 ? frame : 0) * 2 * 3.14159265 / 20 - 3.14159265 / 2;
        l.pluma(ROJO);
        l.linea(8, 8, 8 + static_cast<int>(std::lround(5 * std::cos(a))),
                8 + static_cast<int>(std::lround(5 * std::sin(a))));
        l.pluma(NEGRO);
        // The black hand is fixed, pointing up, so at frame 0 the red hand lies over it.
        l.linea(8, 8, 8, 4);
        break;
    }
    case INFO:
        circulo_letra(l, o_propio(col, AZUL), QStringLiteral("i"));
        break;
    case AVISO:
        l.pluma(NEGRO);
        l.relleno(AMARILLO);
        l.poligono({{8, 1}, {15, 14}, {1, 14}});
        l.pluma(NEGRO, 2);
        l.linea(8, 5, 8, 9);
        // A zero-length line drawn with the 2-unit pen leaves a single dot, the point of the
        // warning mark.
        l.linea(8, 12, 8, 12);
        break;
    case SALIR:
        l.pluma(NEGRO);
        l.relleno(MARRON);
        l.rect(2, 1, 8, 14);
        flecha(l, 1, ROJO, 11, 8, 4);
        break;
    case ESTRELLA:
        l.pluma(NARANJA);
        l.relleno(o_propio(col, AMARILLO));
        l.poligono({{8, 0},
                    {10, 5},
                    {15, 6},
                    {11, 9},
                    {12, 15},
                    {8, 12},
                    {4, 15},
                    {5, 9},
                    {1, 6},
                    {6, 5}});
        break;
    case CANDADO:
    case CANDADO_ABIERTO:
        l.pluma(NEGRO, 2);
        l.sin_relleno();
        // The closed shackle is centred over the body; the open one is moved right and up so it
        // stands off one side.
        if (c.dibujo == CANDADO)
            l.p().drawArc(QRect(4, 1, 8, 10), 0, 180 * 16);
        else
            l.p().drawArc(QRect(8, 0, 7, 10), 0, 180 * 16);
        l.pluma(NEGRO);
        l.relleno(AMARILLO);
        l.rect(2, 7, 11, 8);
        break;
    case LLAVE:
        l.pluma(NEGRO);
        l.relleno(AMARILLO);
        l.elipse(1, 1, 7, 7);
        l.pluma(NEGRO, 2);
        l.linea(7, 7, 14, 14);
        l.linea(11, 11, 13, 9);
        break;
    case SOBRE:
        l.pluma(NEGRO);
        l.relleno(BLANCO);
        l.rect(1, 3, 14, 10);
        l.linea(1, 3, 8, 9);
        l.linea(8, 9, 15, 3);
        break;
    case GLOBO:
        l.pluma(NEGRO);
        l.relleno(AZUL_CLARO);
        l.elipse(1, 1, 13, 13);
        l.sin_relleno();
        l.elipse(5, 1, 5, 13);
        l.linea(1, 8, 14, 8);
        break;
    case CALCULADORA:
        l.pluma(NEGRO);
        l.relleno(GRIS_CLARO);
        l.rect(2, 0, 11, 15);
        l.relleno(VERDE);
        l.rect(4, 2, 7, 3);
        l.relleno(BLANCO);
        // Six keys: y takes 7 and 10 and x takes 4, 7 and 10, giving two rows of three small
        // squares below the green display.
        for (int y = 7; y <= 12; y += 3)
            for (int x = 4; x <= 10; x += 3)
                l.rect(x, y, 1, 1);
        break;
    case OJO:
        l.pluma(NEGRO);
        l.relleno(BLANCO);
        l.elipse(1, 4, 14, 8);
        l.relleno(o_propio(col, AZUL));
        l.elipse(5, 5, 6, 6);
        break;
    case LAPIZ:
        l.pluma(NEGRO);
        l.relleno(AMARILLO);
        l.poligono({{11, 1}, {14, 4}, {5, 13}, {2, 10}});
        l.relleno(MARRON);
        l.poligono({{2, 10}, {5, 13}, {1, 14}});
        break;
    case BARRAS:
        l.pluma(NEGRO);
        l.linea(1, 14, 14, 14);
        l.relleno(ROJO);
        l.rect(2, 7, 3, 7);
        l.relleno(VERDE);
        l.rect(6, 3, 3, 11);
        l.relleno(AZUL);
        l.rect(10, 9, 3, 5);
        break;
    case TABLA:
    case HOJA_CALCULO:
        l.pluma(NEGRO);
        l.relleno(BLANCO);
        l.rect(1, 2, 13, 12);
        // TABLA and HOJA_CALCULO share one grid; the spreadsheet only turns the rules green.
        l.pluma(c.dibujo == HOJA_CALCULO ? VERDE : GRIS);
        // Row rules fall at y 5, 8 and 11, and column rules at x 5, 9 and 13.
        for (int y = 5; y < 14; y += 3)
            l.linea(2, y, 13, y);
        for (int x = 5; x < 14; x += 4)
            l.linea(x, 3, x, 13);
        break;
    case MONEDA:
        l.pluma(MARRON);
        l.relleno(AMARILLO);
        l.elipse(1, 1, 13, 13);
        l.texto(QRect(1, 1, 14, 14), QString(QChar(0x20AC)), 10, true, MARRON);
        break;
    case VENTANA:
        l.pluma(NEGRO);
        l.relleno(BLANCO);
        l.rect(1, 2, 13, 12);
        l.relleno(o_propio(col, AZUL));
        l.rect(1, 2, 13, 3);
        break;
    case CUBO:
        l.pluma(NEGRO);
        l.relleno(o_propio(col, NARANJA));
        l.poligono({{2, 5}, {8, 2}, {14, 5}, {8, 8}});
        // darker() divides brightness by factor / 100, so the left face is the top colour at about
        // 77 % and the right face at about 59 %, giving the cube its shading.
        l.relleno(o_propio(col, NARANJA).darker(130));
        l.poligono({{2, 5}, {8, 8}, {8, 15}, {2, 12}});
        l.relleno(o_propio(col, NARANJA).darker(170));
        l.poligono({{8, 8}, {14, 5}, {14, 12}, {8, 15}});
        break;
    case IMAGEN:
        l.pluma(NEGRO);
        l.relleno(AZUL_CLARO);
        l.rect(1, 2, 13, 11);
        l.relleno(VERDE);
        l.poligono({{2, 13}, {6, 7}, {9, 11}, {11, 9}, {14, 13}});
        l.relleno(AMARILLO);
        l.elipse(10, 3, 3, 3);
        break;
    case NOTA:
        l.pluma(NEGRO);
        l.relleno(o_propio(col, AZUL));
        l.elipse(2, 10, 4, 4);
        l.elipse(9, 9, 4, 4);
        l.pluma(NEGRO, 2);
        l.linea(6, 11, 6, 2);
        l.linea(13, 10, 13, 1);
        l.linea(6, 2, 13, 1);
        break;
    case PELICULA:
        l.pluma(NEGRO);
        l.relleno(NEGRO);
        l.rect(1, 2, 13, 12);
        l.relleno(BLANCO);
        // Sprocket holes at y 3, 6, 9 and 12 on both edges of the black frame.
        for (int y = 3; y < 14; y += 3) {
            l.rect(2, y, 1, 1);
            l.rect(12, y, 1, 1);
        }
        l.relleno(AZUL_CLARO);
        l.rect(5, 4, 5, 7);
        break;
    case ALTAVOZ:
        l.pluma(NEGRO);
        l.relleno(GRIS);
        l.poligono({{1, 6}, {4, 6}, {8, 2}, {8, 14}, {4, 10}, {1, 10}});
        l.sin_relleno();
        // The sound wave is an arc from -60 degrees spanning 120, on the right side of its box in
        // front of the speaker.
        l.p().drawArc(QRect(6, 4, 7, 8), -60 * 16, 120 * 16);
        break;
    case MICROFONO:
    case MICROFONO_NO:
        l.pluma(NEGRO);
        l.relleno(GRIS);
        l.elipse(5, 1, 6, 9);
        l.linea(8, 10, 8, 14);
        l.linea(5, 14, 11, 14);
        // The crossed-out microphone lays a red cross from (2, 2) to (13, 13) over the whole
        // picture.
        if (c.dibujo == MICROFONO_NO)
            cruz(l, ROJO, 2, 13);
        break;
    case CASILLA_SI:
    case CASILLA_NO:
        l.pluma(o_propio(col, GRIS));
        l.relleno(BLANCO);
        l.rect(2, 2, 11, 11);
        if (c.dibujo == CASILLA_SI) {
            l.pluma(NEGRO, 2);
            l.linea(4, 7, 7, 10);
            l.linea(7, 10, 11, 4);
        }
        break;
    case RADIO_SI:
    case RADIO_NO:
        l.pluma(o_propio(col, GRIS));
        l.relleno(BLANCO);
        l.elipse(2, 2, 11, 11);
        if (c.dibujo == RADIO_SI) {
            l.sin_pluma();
            l.relleno(NEGRO);
            l.elipse(5, 5, 6, 6);
        }
        break;
    case EXPANDE:
    case CONTRAE:
        l.pluma(GRIS);
        l.relleno(BLANCO);
        l.rect(3, 3, 8, 8);
        l.pluma(NEGRO);
        l.linea(5, 7, 9, 7);
        if (c.dibujo == EXPANDE)
            l.linea(7, 5, 7, 9);
        break;
    case ORDENA_ASC:
    case ORDENA_DESC:
        l.pluma(NEGRO);
        for (int k = 0; k < 4; ++k) {
            int w = c.dibujo == ORDENA_ASC ? 2 + 2 * k : 8 - 2 * k;
            l.linea(1, 3 + 3 * k, 1 + w, 3 + 3 * k);
        }
        flecha(l, c.dibujo == ORDENA_ASC ? 3 : 2, AZUL, 12, 8, 4);
        break;
    case CHINCHETA:
    case CHINCHETA_NO:
        l.pluma(NEGRO);
        l.relleno(c.dibujo == CHINCHETA ? ROJO : GRIS);
        // CHINCHETA stands the pin upright, head at the top; CHINCHETA_NO lays it on its side with
        // the point to the right, in grey.
        if (c.dibujo == CHINCHETA) {
            l.rect(5, 1, 6, 6);
            l.rect(3, 7, 10, 2);
            l.linea(8, 9, 8, 15);
        } else {
            l.rect(1, 5, 6, 6);
            l.rect(7, 3, 2, 10);
            l.linea(9, 8, 15, 8);
        }
        break;
    case ENCHUFE:
    case DESENCHUFE:
        l.pluma(NEGRO);
        l.relleno(c.dibujo == ENCHUFE ? VERDE : GRIS);
        l.rect(3, 4, 8, 8);
        l.linea(11, 6, 14, 6);
        l.linea(11, 10, 14, 10);
        l.linea(3, 8, 0, 8);
        // The unplugged picture's cross, from 6 to 15, covers the plug's right half.
        if (c.dibujo == DESENCHUFE)
            cruz(l, ROJO, 6, 15);
        break;
    case BANDERA:
        l.pluma(NEGRO);
        l.linea(3, 1, 3, 15);
        l.relleno(o_propio(col, ROJO));
        l.poligono({{4, 2}, {14, 2}, {11, 5}, {14, 8}, {4, 8}});
        break;
    case LED:
        l.pluma(NEGRO);
        l.relleno(o_propio(col, VERDE));
        l.elipse(3, 3, 9, 9);
        l.sin_pluma();
        l.relleno(BLANCO);
        l.rect(5, 5, 2, 2);
        break;
    case BOCADILLO:
        l.pluma(NEGRO);
        l.relleno(o_propio(col, BLANCO));
        l.elipse(1, 1, 14, 10);
        l.poligono({{4, 9}, {7, 10}, {2, 15}});
        // A bubble's text is drawn only when the cell gives one, centred in the oval above the
        // tail.
        if (c.texto)
            l.texto(QRect(1, 1, 14, 10), QString::fromUtf8(c.texto), 8, true, NEGRO);
        break;
    case LETRA:
        // A missing text shows "?", and valor 0 means an 11-pixel font.
        l.texto(QRect(0, 0, 16, 16), QString::fromUtf8(c.texto ? c.texto : "?"),
                c.valor ? c.valor : 11, true, o_propio(col, NEGRO));
        break;
    case AJUSTA_TODO:
    case AJUSTA_H:
    case AJUSTA_V:
    case AJUSTA_100:
        l.pluma(GRIS);
        l.relleno(BLANCO);
        l.rect(1, 1, 13, 13);
        l.pluma(AZUL, 2);
        // AJUSTA_TODO gets both axes, AJUSTA_H the horizontal only and AJUSTA_V the vertical only;
        // AJUSTA_100 gets a "1" instead.
        if (c.dibujo == AJUSTA_TODO || c.dibujo == AJUSTA_H)
            l.linea(3, 8, 12, 8);
        if (c.dibujo == AJUSTA_TODO || c.dibujo == AJUSTA_V)
            l.linea(8, 3, 8, 12);
        if (c.dibujo == AJUSTA_100)
            l.texto(QRect(1, 1, 14, 14), QStringLiteral("1"), 10, true, AZUL);
        break;
    case LIMITES:
        l.pluma(ROJO);
        l.sin_relleno();
        l.rect(1, 1, 13, 13);
        l.pluma(NEGRO);
        l.relleno(AZUL_CLARO);
        l.elipse(4, 4, 7, 7);
        break;
    case RAYO:
        l.pluma(NEGRO);
        l.relleno(o_propio(col, AMARILLO));
        l.poligono({{9, 0}, {3, 9}, {7, 9}, {5, 15}, {13, 5}, {9, 5}});
        break;
    case PERSONA:
        l.pluma(NEGRO);
        l.relleno(NARANJA);
        l.elipse(5, 1, 6, 6);
        l.relleno(o_propio(col, AZUL));
        l.poligono({{2, 15}, {3, 9}, {13, 9}, {14, 15}});
        break;
    case CALENDARIO:
        l.pluma(NEGRO);
        l.relleno(BLANCO);
        l.rect(1, 2, 13, 12);
        l.relleno(ROJO);
        l.rect(1, 2, 13, 3);
        l.pluma(GRIS);
        for (int y = 7; y < 14; y += 2)
            for (int x = 3; x < 14; x += 3)
                l.linea(x, y, x, y);
        break;
    case DIBUJO:
        l.pluma(NEGRO);
        l.relleno(AZUL_CLARO);
        l.rect(1, 6, 7, 7);
        l.relleno(ROJO);
        l.elipse(7, 1, 7, 7);
        l.relleno(AMARILLO);
        l.poligono({{9, 14}, {12, 8}, {15, 14}});
        break;
    case BASE_DATOS:
        l.pluma(NEGRO);
        l.relleno(o_propio(col, AMARILLO));
        l.rect(2, 3, 11, 10);
        // The body and both end ellipses are drawn outlined. The penless fill then hides the
        // body's inner outline and the upper half of the bottom ellipse, the side lines are
        // redrawn, and the top ellipse is outlined again so it stays in front.
        l.elipse(2, 1, 11, 4);
        l.elipse(2, 11, 11, 4);
        l.sin_pluma();
        l.rect(3, 3, 10, 10);
        l.pluma(NEGRO);
        l.linea(2, 3, 2, 13);
        l.linea(13, 3, 13, 13);
        l.sin_relleno();
        l.elipse(2, 1, 11, 4);
        break;
    case PROGRAMA:
        l.pluma(NEGRO);
        l.relleno(NEGRO);
        l.rect(1, 2, 13, 12);
        l.texto(QRect(1, 2, 14, 12), QStringLiteral(">_"), 8, true, VERDE);
        break;
    case PINCEL:
        l.pluma(NEGRO);
        l.relleno(MARRON);
        l.poligono({{13, 0}, {15, 2}, {8, 9}, {6, 7}});
        l.relleno(o_propio(col, ROJO));
        l.poligono({{6, 7}, {8, 9}, {5, 13}, {1, 14}, {2, 10}});
        break;
    case COLOR_TEXTO:
        l.texto(QRect(0, 0, 16, 12), QStringLiteral("A"), 11, true, NEGRO);
        l.sin_pluma();
        l.relleno(o_propio(col, ROJO));
        l.rect(1, 12, 14, 3);
        break;
    case COLOR_FONDO:
        l.pluma(NEGRO);
        l.relleno(o_propio(col, AMARILLO));
        l.rect(1, 1, 13, 13);
        l.texto(QRect(1, 1, 14, 14), QStringLiteral("A"), 10, true, NEGRO);
        break;
    case NEGRITA:
        l.texto(QRect(0, 0, 16, 16), QStringLiteral("N"), 12, true, NEGRO);
        break;
    case CURSIVA: {
        // The italic letter sets its font directly, because Lapiz::texto always uses the sans font
        // and has no italic option.
        QFont f(QStringLiteral("DejaVu Serif"));
        f.setPixelSize(12);
        f.setItalic(true);
        f.setStyleStrategy(QFont::NoAntialias);
        l.p().setFont(f);
        l.p().setPen(NEGRO);
        l.p().drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("C"));
        break;
    }
    case SUBRAYADO:
        l.texto(QRect(0, 0, 16, 13), QStringLiteral("S"), 11, false, NEGRO);
        l.pluma(NEGRO);
        l.linea(4, 14, 11, 14);
        break;
    case ALINEA_IZQ:
    case ALINEA_CEN:
    case ALINEA_DER:
        l.pluma(NEGRO);
        for (int k = 0; k < 5; ++k) {
            // Five lines alternate 12 and 8 units wide. Left-aligned lines start at 2, centred
            // ones at 8 - w / 2 (2 or 4), and right-aligned ones at 14 - w, so all right-aligned
            // lines end at 13.
            int w = k % 2 ? 8 : 12;
            int x = c.dibujo == ALINEA_IZQ ? 2 : (c.dibujo == ALINEA_CEN ? 8 - w / 2 : 14 - w);
            l.linea(x, 3 + 2 * k, x + w - 1, 3 + 2 * k);
        }
        break;
    case VINETAS:
        l.pluma(NEGRO);
        for (int k = 0; k < 3; ++k) {
            l.relleno(NEGRO);
            l.rect(2, 3 + 4 * k, 1, 1);
            l.linea(6, 3 + 4 * k, 13, 3 + 4 * k);
        }
        break;
    case SANGRIA:
        l.pluma(NEGRO);
        for (int k = 0; k < 5; ++k)
            l.linea(k == 0 || k == 4 ? 2 : 7, 3 + 2 * k, 13, 3 + 2 * k);
        l.relleno(AZUL);
        l.poligono({{2, 5}, {5, 7}, {2, 9}});
        break;
    case FUENTE:
        l.texto(QRect(0, 0, 10, 16), QStringLiteral("A"), 12, true, AZUL);
        l.texto(QRect(7, 4, 9, 12), QStringLiteral("a"), 9, false, NEGRO);
        break;
    case OBJETO:
        l.pluma(NEGRO);
        l.relleno(BLANCO);
        l.rect(1, 1, 13, 13);
        l.relleno(AZUL_CLARO);
        l.rect(4, 4, 7, 7);
        break;
    case TRES_PUNTOS:
        l.pluma(NEGRO);
        l.relleno(NEGRO);
        for (int k = 0; k < 3; ++k)
            l.rect(3 + 4 * k, 10, 1, 1);
        break;
    case FLECHITA_ABA:
        l.pluma(NEGRO);
        l.relleno(NEGRO);
        l.poligono({{2, 3}, {8, 3}, {5, 6}});
        break;
    }
}

// Badges and small marks of the 10-pixel strip.
void dibuja10(QPainter& p, const Celda& c)
{
    // dibuja10 draws in the 10-pixel cell's own pixels, with no scaling. A cell without a colour
    // gets black for the pictures that read col.
    Lapiz l(p, 10);
    QColor col = o_propio(c.color, NEGRO);
    switch (c.dibujo) {
    case ESTRELLA:
        l.pluma(NARANJA);
        l.relleno(AMARILLO);
        l.poligono(
            {{5, 0}, {6, 3}, {9, 3}, {7, 5}, {8, 9}, {5, 7}, {2, 9}, {3, 5}, {0, 3}, {4, 3}});
        break;
    case ENLACE:
        l.pluma(NEGRO);
        l.relleno(BLANCO);
        l.rect(0, 0, 9, 9);
        l.pluma(AZUL);
        l.linea(2, 7, 7, 2);
        l.linea(4, 2, 7, 2);
        l.linea(7, 2, 7, 5);
        break;
    case ACEPTA:
        l.pluma(VERDE, 2);
        l.linea(1, 5, 3, 8);
        l.linea(3, 8, 8, 1);
        break;
    case CANCELA:
        l.pluma(ROJO, 2);
        l.linea(1, 1, 8, 8);
        l.linea(8, 1, 1, 8);
        break;
    case FLECHITA_ABA:
        l.pluma(col);
        l.relleno(col);
        l.poligono({{1, 3}, {8, 3}, {4, 7}});
        break;
    case FLECHA_DER:
        l.pluma(col);
        l.relleno(col);
        l.poligono({{3, 1}, {7, 5}, {3, 9}});
        break;
    case FLECHA_IZQ:
        l.pluma(col);
        l.relleno(col);
        l.poligono({{7, 1}, {3, 5}, {7, 9}});
        break;
    case LUPA:
        l.pluma(NEGRO, 2);
        l.linea(6, 6, 9, 9);
        l.pluma(NEGRO);
        l.relleno(AZUL_CLARO);
        l.elipse(0, 0, 6, 6);
        break;
    case INFO:
        l.pluma(NEGRO);
        l.relleno(AZUL);
        l.elipse(0, 0, 9, 9);
        l.pluma(BLANCO);
        l.linea(4, 2, 5, 2);
        l.linea(4, 4, 4, 7);
        l.linea(5, 4, 5, 7);
        break;
    case GLOBO:
        l.pluma(NEGRO);
        l.relleno(AZUL_CLARO);
        l.elipse(0, 0, 9, 9);
        l.sin_relleno();
        l.elipse(3, 0, 3, 9);
        l.linea(0, 5, 9, 5);
        break;
    case SOBRE:
        l.pluma(NEGRO);
        l.relleno(BLANCO);
        l.rect(0, 2, 9, 6);
        l.linea(0, 2, 4, 5);
        l.linea(4, 5, 9, 2);
        break;
    case HOJA_CALCULO:
        l.pluma(VERDE);
        l.relleno(BLANCO);
        l.rect(0, 0, 9, 9);
        l.linea(0, 3, 9, 3);
        l.linea(0, 6, 9, 6);
        l.linea(4, 0, 4, 9);
        break;
    case EXPORTA:
        l.pluma(NEGRO);
        l.relleno(BLANCO);
        l.rect(0, 0, 6, 9);
        l.pluma(VERDE);
        l.relleno(VERDE);
        l.poligono({{5, 2}, {9, 5}, {5, 8}});
        break;
    case PROGRAMA:
        l.pluma(NEGRO);
        l.relleno(GRIS_CLARO);
        l.rect(0, 0, 9, 9);
        l.relleno(NEGRO);
        l.rect(2, 2, 1, 1);
        l.rect(6, 2, 1, 1);
        l.rect(2, 6, 1, 1);
        l.rect(6, 6, 1, 1);
        break;
    case LED:
        l.pluma(NEGRO);
        l.relleno(col);
        l.elipse(1, 1, 7, 7);
        break;
    case MAS:
        l.pluma(col, 2);
        l.linea(5, 1, 5, 8);
        l.linea(1, 5, 8, 5);
        break;
    case MENOS:
        l.pluma(col, 2);
        l.linea(1, 5, 8, 5);
        break;
    // Any other picture leaves its cell magenta on the 10-pixel strip.
    default:
        break;
    }
}

// A short constructor for the one-off colours in the tables below.
QColor C(int r, int g, int b)
{
    return QColor(r, g, b);
}

// tiras lists every strip main writes, each a name, a cell size, a grid and its cells. A cell's
// column and row must lie inside the declared grid, or its picture lands outside the image and is
// lost.
std::vector<Tira> tiras()
{
    std::vector<Tira> t;
    // BAR1 is a 16-pixel strip of 10 columns and 4 rows; grid places with no entry stay magenta.
    t.push_back({"BAR1",
                 16,
                 10,
                 4,
                 {
                     {0, 0, CARPETA_ABIERTA, {}},   // abre
                     {1, 0, DOC_NUEVO, {}},         // nuevo
                     {2, 0, INSERTA, {}},           // inserta, mueve
                     {3, 0, COPIA, {}},             // copia, guardar como
                     {4, 0, BORRA, {}},             // borra, elimina
                     {5, 0, LUPA, {}},              // busca
                     {6, 0, SINCRONIZA, {}},        // comprobando actualización
                     {7, 0, LIBRO, C(150, 60, 40)}, // búsqueda por términos
                     {8, 0, ARBOL, {}},             // navegación en árbol
                     {0, 1, PRELIMINAR, {}},        // preliminar, volcado
                     {1, 1, IMPRESORA, {}},         // imprime, dibujado
                     {2, 1, ENGRANAJE, {}},         // configura
                     {3, 1, RTF, {}},
                     {4, 1, PDF, {}},
                     {6, 1, EXPORTA, {}}, // exporta, graba
                     {7, 1, IMPORTA, {}}, // importa, lee
                     {8, 1, TABLA, {}},
                     {9, 1, TRASLADA, {}},
                     {1, 2, RELOJ, {}, nullptr, -1}, // historial de valores
                     {2, 2, MONEDA, {}},             // ajusta precio
                     {3, 2, BARRAS, {}},             // ajusta importe
                     {5, 2, ENGRANAJE, AZUL},        // parámetros generales
                     {6, 2, INFO, {}},               // informa
                     {8, 2, LIBRO, VERDE},           // tesauro
                     {0, 3, ENLACE, VERDE},          // sincroniza
                     {1, 3, PADRES, {}},             // padres
                     {2, 3, REHACE, {}},             // repite
                     {3, 3, TABLA, AZUL},            // selector de campos
                     {4, 3, MUEVE, {}},              // mover conceptos
                     {5, 3, TRES_PUNTOS, {}},
                     {6, 3, SALIR, {}},        // fin programa
                     {8, 3, LETRA, GRIS, "k"}, // excluir coeficientes
                 }});
    // BAR2 is a single row of 27 cells at 16 pixels.
    t.push_back({"BAR2",
                 16,
                 27,
                 1,
                 {
                     {0, 0, FLECHA_IZQ, {}},   // anterior
                     {1, 0, FLECHA_DER, {}},   // siguiente
                     {2, 0, FLECHA_ARR, {}},   // superior
                     {3, 0, FLECHA_ABA, {}},   // inferior
                     {4, 0, MAS, {}},          // agregar
                     {5, 0, LETRA, GRIS, "|"}, // separador
                     {8, 0, FLECHA_ARR, AZUL}, // desplazar arriba
                     {9, 0, FLECHA_ABA, AZUL}, // desplazar abajo
                     {11, 0, MENOS, {}},       // quitar
                     {12, 0, ACEPTA, {}},      // acepta, sí
                     {13, 0, CANCELA, {}},     // cierra, cancela
                     {14, 0, AYUDA, {}},       // ayuda
                     {15, 0, DESHACE, {}},
                     {16, 0, REHACE, {}},
                     {18, 0, TIJERAS, {}},           // cortar
                     {19, 0, COPIA, {}},             // copiar
                     {20, 0, PEGAR, {}},             // pegar
                     {21, 0, COLOR_FONDO, BLANCO},   // fondo blanco
                     {23, 0, CANCELA, C(150, 0, 0)}, // no
                     {24, 0, PRIMERA, {}},
                     {25, 0, ULTIMA, {}},
                     {26, 0, COLOR_FONDO, GRIS_CLARO}, // blanco y negro
                 }});
    // BAR3 is built as a named variable and then copied into the list; it has 14 columns and 8
    // rows.
    Tira bar3{
        "BAR3",
        16,
        14,
        8,
        {
            {0, 0, ESTRELLA, {}},       {2, 0, PERSONA, {}},         {3, 0, RADIO_SI, AZUL},
            {4, 0, LETRA, AZUL, "1"},   {5, 0, LETRA, AZUL, "2"},    {6, 0, CASILLA_SI, AZUL},
            {7, 0, CASILLA_NO, ROJO},   {8, 0, CASILLA_SI, VERDE},   {10, 0, EXPANDE, {}},
            {11, 0, ORDENA_ASC, {}},    {2, 1, DESENCHUFE, {}},      {3, 1, RADIO_NO, AZUL},
            {4, 1, LETRA, AZUL, "0"},   {6, 1, CASILLA_NO, AZUL},    {8, 1, ARBOL, VERDE},
            {10, 1, CONTRAE, {}},       {11, 1, ORDENA_DESC, {}},    {4, 2, LIBRO, MARRON},
            {5, 2, TABLA, {}},          {6, 2, FLECHA_ABA, NARANJA}, {7, 2, ENLACE, AZUL},
            {8, 2, ESTRELLA, NARANJA},  {10, 2, CALCULADORA, {}},    {11, 2, ENGRANAJE, ROJO},
            {13, 2, VENTANA, GRIS},     {1, 3, ENGRANAJE, VERDE},    {2, 3, ENGRANAJE, NARANJA},
            {3, 3, TABLA, VERDE},       {5, 3, LETRA, AZUL, "<>"},   {7, 3, DISCO, VERDE},
            {10, 3, BANDERA, AZUL},     {11, 3, MONEDA, {}},         {6, 4, CASILLA_NO, GRIS},
            {7, 4, CALENDARIO, {}},     {8, 4, LETRA, NEGRO, "F"},   {9, 4, OJO, {}},
            {10, 4, CHINCHETA, {}},     {11, 4, DISCO, ROJO},        {12, 4, RADIO_SI, NEGRO},
            {13, 4, CASILLA_SI, NEGRO}, {0, 5, INFO, VERDE},         {1, 5, RAYO, {}},
            {2, 5, MICROFONO, {}},      {3, 5, MICROFONO_NO, {}},    {5, 5, BANDERA, VIOLETA},
            {6, 5, LETRA, AZUL, "T"},   {7, 5, GLOBO, {}},           {9, 5, PERSONA, VERDE},
            {10, 5, CHINCHETA_NO, {}},  {11, 5, DISCO, VERDE},       {12, 5, RADIO_NO, NEGRO},
            {13, 5, CASILLA_NO, NEGRO}, {0, 6, BANDERA, ROJO},       {1, 6, BANDERA, NARANJA},
            {2, 6, BANDERA, AMARILLO},  {3, 6, BANDERA, VERDE},      {4, 6, BANDERA, AZUL},
            {5, 6, BANDERA, VIOLETA},   {6, 6, ESTRELLA, ROJO},      {1, 7, BASE_DATOS, {}},
            {5, 7, SOBRE, {}},          {7, 7, CUBO, VERDE},         {8, 7, DOC, AZUL},
            {9, 7, IMAGEN, {}},         {10, 7, LETRA, VERDE, "V"},  {11, 7, LIBRO, ROJO},
            {12, 7, DOC, VIOLETA},
        }};
    t.push_back(bar3);
    // BAR10 is the only 10-pixel strip, so every one of its cells is drawn by dibuja10 and needs a
    // picture handled there.
    t.push_back({"BAR10",
                 10,
                 6,
                 10,
                 {
                     {0, 0, ESTRELLA, {}},     // overlay badge
                     {1, 0, INFO, {}},         // propiedades
                     {2, 0, LUPA, {}},         // propiedades de archivo
                     {4, 0, LUPA, ROJO},       // filtrado
                     {5, 0, EXPORTA, {}},      // exportación de la lista
                     {0, 1, HOJA_CALCULO, {}}, // Excel
                     {2, 1, LED, AZUL},        // clasificación
                     {4, 1, ENLACE, ROJO},     // link mode 2
                     {0, 3, FLECHA_DER, NEGRO},
                     {2, 3, FLECHA_IZQ, NEGRO},
                     {3, 3, FLECHA_DER, NEGRO},
                     {1, 4, ENLACE, {}},          // linked file
                     {0, 7, FLECHITA_ABA, NEGRO}, // menu arrow
                     {0, 8, GLOBO, {}},           // web
                     {1, 8, SOBRE, {}},           // mail
                     {3, 8, ACEPTA, {}},          // corner badge
                     {0, 9, FLECHITA_ABA, AZUL},
                     {1, 9, FLECHITA_ABA, ROJO}, // pressed drop-down
                 }});
    t.push_back({"BARRTF",
                 16,
                 8,
                 2,
                 {
                     {0, 0, NEGRITA, {}},
                     {1, 0, CURSIVA, {}},
                     {2, 0, SUBRAYADO, {}},
                     {3, 0, LETRA, NEGRO, "x\xc2\xb2", 9},
                     {4, 0, LETRA, NEGRO, "x\xe2\x82\x82", 9},
                     {5, 0, FUENTE, {}},
                     {0, 1, ALINEA_IZQ, {}},
                     {1, 1, ALINEA_CEN, {}},
                     {2, 1, ALINEA_DER, {}},
                     {3, 1, VINETAS, {}},
                     {4, 1, SANGRIA, {}},
                     {5, 1, COLOR_TEXTO, ROJO},
                     {6, 1, COLOR_FONDO, AMARILLO},
                     {7, 1, OBJETO, {}},
                 }});
    t.push_back({"BOCAS",
                 16,
                 8,
                 2,
                 {
                     {1, 0, BOCADILLO, AMARILLO, "i"}, // icono
                     {2, 0, COLOR_TEXTO, AZUL},        // color de texto
                     {4, 0, BOCADILLO, BLANCO, "?"},
                     {5, 0, BOCADILLO, VERDE, "!"},
                     {1, 1, BOCADILLO, AZUL_CLARO, "T"}, // tipo o clase
                     {2, 1, BOCADILLO, NARANJA, "C"},
                     {5, 1, BOCADILLO, GRIS_CLARO, "..."},
                     {7, 1, COLOR_FONDO, AMARILLO}, // color de fondo
                 }});
    t.push_back({"DIBU",
                 16,
                 4,
                 2,
                 {
                     {1, 0, LIMITES, {}},
                     {0, 1, AJUSTA_TODO, {}},
                     {1, 1, AJUSTA_H, {}},
                     {2, 1, AJUSTA_V, {}},
                     {3, 1, AJUSTA_100, {}},
                 }});
    t.push_back({"ICONOS",
                 16,
                 3,
                 3,
                 {
                     {0, 0, CUBO, NARANJA}, // the program
                     {0, 2, ENGRANAJE, AZUL},
                     {1, 2, LUPA, {}},
                     {2, 2, ARBOL, AZUL},
                 }});
    // At 32 pixels, dibuja_tira scales the 16-unit drawings by 2, so these cells use the same
    // pictures at double size.
    t.push_back({"ICONOS32",
                 32,
                 9,
                 5,
                 {
                     {4, 0, CARPETA, C(200, 60, 60)},  // directorio privado
                     {5, 0, CARPETA, C(60, 120, 200)}, // directorio público
                     {6, 0, SINCRONIZA, {}},           // actualizaciones
                     {7, 0, ENGRANAJE, {}},            // opciones
                     {2, 1, OJO, {}},                  // visualización
                     {3, 1, IMAGEN, {}},               // diapositivas
                     {8, 1, TABLA, {}},                // contenido
                     {1, 2, LETRA, AZUL, "BC3", 9},    // FIEBDC-3
                     {2, 2, CALENDARIO, {}},           // fechas
                     {3, 2, ESTRELLA, {}},             // iconos
                     {7, 2, FUENTE, {}},               // formato
                     {3, 3, ENLACE, {}},               // referencias
                     {4, 3, IMPORTA, {}},              // importación
                     {5, 3, SOBRE, {}},                // correo
                     {6, 3, DOC, {}},                  // tipo de archivo
                     {0, 4, HOJA_CALCULO, {}},         // Excel
                     {1, 4, AYUDA, GRIS},              // no format chosen
                     {0, 2, CUBO, NARANJA},
                     {1, 0, DISCO, {}},
                 }});
    t.push_back({"LEDS",
                 16,
                 2,
                 3,
                 {
                     {0, 0, LED, GRIS},
                     {1, 0, LED, VERDE},
                     {0, 1, LED, AMARILLO},
                     {1, 1, LED, ROJO},
                     {0, 2, LED, GRIS_CLARO},
                     {1, 2, LED, VERDE},
                 }});
    // LETRAS is one row of 33 letter cells, with inks cycling through seven colours.
    std::vector<Celda> letras;
    static const char* const TEXTOS[33] = {
        "A", "S", "B", "C", "D", "F", "G", "H", "I", "J", "K",  "L",  "M",  "N",  "O",  "P", "Q",
        "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "#", ".1", ".2", ".3", ".4", ".5", ".6"};
    static const QColor TINTAS[] = {AZUL, ROJO, VERDE, NARANJA, VIOLETA, TURQUESA, MARRON};
    // Cell i takes ink i % 7 and text TEXTOS[i], at 11 pixels, or 9 from i = 27, where the six
    // two-character labels start. For example, i = 8 gives "I" in ROJO.
    for (int i = 0; i < 33; ++i)
        letras.push_back({i, 0, LETRA, TINTAS[i % 7], TEXTOS[i], i >= 27 ? 9 : 11});
    // Cell 1 is overwritten after the loop to show "S/N" at 7 pixels in place of its single
    // letter.
    letras[1].texto = "S/N";
    letras[1].valor = 7;
    t.push_back({"LETRAS", 16, 33, 1, letras});
    t.push_back({"LIBROS",
                 16,
                 10,
                 6,
                 {
                     {0, 0, LIBRO, GRIS}, // múltiple
                     {2, 0, CARPETA, {}}, // carpeta
                     {3, 0, LIBRO, AZUL},
                     {6, 0, FLECHA_IZQ, AZUL},
                     {8, 0, ENCHUFE, {}},         // conectar, sincronizar
                     {9, 0, CANDADO, {}},         // bloqueado
                     {2, 1, CARPETA_ABIERTA, {}}, // expandida
                     {6, 1, FLECHA_DER, AZUL},    // desplaza a la derecha
                     {8, 1, DESENCHUFE, {}},
                     {9, 1, CANDADO_ABIERTO, {}}, // desbloqueado
                     {0, 2, LIBRO, VERDE},
                     {1, 2, DOC, ROJO},     // informe
                     {9, 2, CANDADO, ROJO}, // fase bloqueada
                     {0, 3, PINCEL, {}},
                     {2, 3, PINCEL, AZUL},
                     {9, 3, DISCO, NARANJA}, // recupera archivo
                     {7, 4, PINCEL, GRIS},   // quitar formato de color
                     {9, 4, CANDADO_ABIERTO, VERDE},
                     {0, 5, CALENDARIO, {}}, // planifica tareas
                     {1, 5, PELICULA, {}},   // vídeos
                     {2, 5, LIBRO, NARANJA},
                 }});
    t.push_back({"MULTIMED",
                 32,
                 4,
                 6,
                 {
                     {0, 0, IMAGEN, {}},    // raster picture
                     {1, 0, DIBUJO, {}},    // vector picture
                     {0, 1, ALTAVOZ, {}},   // sound
                     {1, 1, NOTA, {}},      // MIDI
                     {2, 1, PELICULA, {}},  // video
                     {3, 1, DOC, {}},       // any other file
                     {0, 2, CUBO, NARANJA}, // the product
                     {0, 3, CUBO, GRIS},    // other programs
                     {0, 5, CUBO, AZUL},
                 }});
    t.push_back({"TEXTO",
                 16,
                 8,
                 1,
                 {
                     {0, 0, LETRA, NEGRO, "\xe2\x86\x93"}, // repeat dimensions
                     {1, 0, SINCRONIZA, {}},               // actualiza
                     {5, 0, LETRA, AZUL, "T"},
                     {6, 0, CALCULADORA, {}},      // recalcular
                     {7, 0, LETRA, VIOLETA, "Tc"}, // tipos y clases
                 }});
    t.push_back({"TIPOS",
                 16,
                 2,
                 2,
                 {
                     {0, 1, CALENDARIO, {}}, // fases
                     {1, 1, LETRA, VERDE, "\xc3\x81"},
                 }});
    t.push_back({"ACAD",
                 16,
                 7,
                 6,
                 {
                     {0, 0, IMAGEN, {}},         // alta definición
                     {2, 0, LETRA, NEGRO, "Aa"}, // expandir texto
                     {6, 1, TRES_PUNTOS, {}},
                     {0, 2, ORDENA_ASC, {}},     // ordenación
                     {2, 2, ENGRANAJE, VIOLETA}, // paramétrica global
                     {5, 2, PROGRAMA, {}},       // código del informe
                     {6, 2, IMAGEN, GRIS},       // gráfico
                     {0, 3, ARBOL, NARANJA},     // organización automática
                     {5, 3, LAPIZ, {}},          // abre programa de edición
                     {6, 3, DESINCRONIZA, {}},
                     {1, 4, LIMITES, {}},      // calcula límites DXF
                     {3, 4, ENGRANAJE, VERDE}, // paramétrico
                     {0, 5, TABLA, NARANJA},   // hoja resumen
                     {5, 5, DOC, GRIS},        // descripción larga
                     {6, 5, LETRA, VERDE, "1.2", 7},
                 }});
    t.push_back({"ARCHIVOS",
                 16,
                 13,
                 5,
                 {
                     {0, 0, RTF, {}},          // Word
                     {1, 0, HOJA_CALCULO, {}}, // Excel
                     {2, 0, DOC, VERDE},
                     {7, 0, IMPORTA, NARANJA}, // mediciones AllPlan
                     {8, 0, DISCO, NARANJA},   // guardar para versión anterior
                     {9, 0, ENLACE, NARANJA},  // conexión ERP
                     {3, 1, DOC, AZUL},
                     {5, 1, GLOBO, {}},       // traducción
                     {6, 1, LIBRO, TURQUESA}, // diccionarios
                     {9, 1, AVISO, {}},       // ver avisos
                     {10, 1, LETRA, AZUL, "TXT", 6},
                     {11, 1, LETRA, NARANJA, "HTM", 6},
                     {12, 1, PDF, {}},
                     {5, 2, HOJA_CALCULO, AZUL}, // importa de Excel
                     {9, 2, BASE_DATOS, {}},
                     {11, 2, LETRA, GRIS, "CSV", 6},
                     {12, 2, SOBRE, {}},   // enviar por correo
                     {4, 3, SOBRE, AZUL},  // copia .qub
                     {5, 3, SOBRE, VERDE}, // copia comprimida
                     {7, 3, CALCULADORA, {}},
                     {0, 4, DOC, {}},
                     {1, 4, DOC, ROJO},
                     {2, 4, LETRA, AZUL, "BC3", 6}, // FIEBDC-3
                     {3, 4, LETRA, ROJO, "BCZ", 6}, // FIEBDC-3 comprimido
                     {5, 4, DOC, NARANJA},
                     {6, 4, EXPORTA, VIOLETA}, // BRUX
                     {8, 4, DOC, TURQUESA},
                     {12, 4, DISCO, VIOLETA}, // archivo comprimido
                 }});
    // Twenty clock frames whose valor equals their column, so frame i shows the hand at position i
    // of 20.
    std::vector<Celda> relojes;
    for (int i = 0; i < 20; ++i)
        relojes.push_back({i, 0, RELOJ, {}, nullptr, i});
    t.push_back({"RELOJES16", 16, 20, 1, relojes});
    // The same cells at 32 pixels: the clock is drawn in 16 units and scaled by 2.
    t.push_back({"RELOJES32", 32, 20, 1, relojes});
    return t;
}

QImage dibuja_tira(const Tira& t)
{
    // Format_RGB32 has no alpha channel, so the magenta fill is the only thing that marks a pixel
    // as background.
    QImage img(t.lado * t.columnas, t.lado * t.filas, QImage::Format_RGB32);
    img.fill(MAGENTA);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    for (const Celda& c : t.celdas) {
        // Saving and restoring around each cell keeps the translation, clip, scale, pen, brush and
        // font set for one picture from reaching the next.
        p.save();
        p.translate(c.columna * t.lado, c.fila * t.lado);
        // The clip keeps any stroke that goes past the cell's edge from spilling into its
        // neighbours.
        p.setClipRect(0, 0, t.lado, t.lado);
        // A 10-pixel strip is drawn by dibuja10 in pixel coordinates. A 16-pixel strip is drawn
        // 1:1, and a 32-pixel strip is scaled by 2 so the 16-unit design fills the cell.
        if (t.lado == 10) {
            dibuja10(p, c);
        } else {
            if (t.lado == 32)
                p.scale(2, 2);
            Lapiz l(p, t.lado);
            dibuja(l, c, c.valor);
        }
        p.restore();
    }
    return img;
}

// Pointers of 32 x 32: a picture on magenta and, in the loader, the hot spot.
QImage dibuja_puntero(const std::string& nombre)
{
    QImage img(32, 32, QImage::Format_RGB32);
    img.fill(MAGENTA);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    Lapiz l(p, 32);
    // The ordinary pointer arrow, with its tip at the image's top-left corner.
    auto flecha_puntero = [&]() {
        l.pluma(NEGRO);
        l.relleno(BLANCO);
        l.poligono({{0, 0}, {0, 16}, {4, 12}, {7, 18}, {9, 17}, {6, 11}, {11, 11}});
    };
    // A two-headed arrow across one or two bars.
    auto doble_flecha = [&](bool horizontal, bool dos_barras) {
        l.pluma(NEGRO);
        l.relleno(BLANCO);
        // A horizontal two-headed arrow along y = 15, with its tips at x 3 and 28.
        QPolygon f({{3, 15},
                    {9, 9},
                    {9, 13},
                    {22, 13},
                    {22, 9},
                    {28, 15},
                    {22, 21},
                    {22, 17},
                    {9, 17},
                    {9, 21}});
        QTransform t;
        // The matrix (0, 1, 1, 0) swaps x and y, mirroring across the diagonal, so the horizontal
        // arrow and its bars become vertical.
        if (!horizontal)
            t = QTransform(0, 1, 1, 0, 0, 0);
        p.drawPolygon(t.map(f));
        l.relleno(NEGRO);
        if (dos_barras) {
            // Splitters get two bars, at x 13 and 17; the single-bar form puts one bar at x 15.
            p.drawRect(t.mapRect(QRect(13, 5, 1, 21)));
            p.drawRect(t.mapRect(QRect(17, 5, 1, 21)));
        } else {
            p.drawRect(t.mapRect(QRect(15, 5, 1, 21)));
        }
    };
    // A name not matched below returns a plain magenta image.
    if (nombre == "CABECERA_CUR") {
        doble_flecha(true, false);
    } else if (nombre == "SPLITH") {
        doble_flecha(true, true);
    } else if (nombre == "SPLITV") {
        doble_flecha(false, true);
    } else if (nombre == "NODROP" || nombre == "NADA_CUR") {
        l.pluma(ROJO, 3);
        l.sin_relleno();
        l.elipse(6, 6, 19, 19);
        l.linea(9, 22, 22, 9);
    } else if (nombre == "DRAG_CUR" || nombre == "MUEVE_CUR" || nombre == "COPIA_CUR" ||
               nombre == "ZONA_CUR") {
        flecha_puntero();
        l.pluma(NEGRO);
        // The zone pointer's box is yellow and the others' white; the copy pointer adds a plus
        // inside the box.
        l.relleno(nombre == "ZONA_CUR" ? AMARILLO : BLANCO);
        l.rect(12, 18, 12, 9);
        if (nombre == "COPIA_CUR") {
            l.pluma(NEGRO, 2);
            l.linea(18, 20, 18, 25);
            l.linea(15, 22, 21, 22);
        }
    } else if (nombre == "CRUZ") {
        l.pluma(NEGRO);
        l.linea(15, 2, 15, 29);
        l.linea(2, 15, 29, 15);
        // White lines beside the black vertical line keep the cross visible on dark backgrounds,
        // leaving a gap from 12 to 18 around the centre.
        l.pluma(BLANCO);
        l.linea(16, 2, 16, 12);
        l.linea(16, 18, 16, 29);
    } else if (nombre == "ARRASTRA") {
        l.pluma(NEGRO);
        l.relleno(NARANJA);
        // The dragging hand is one 17-point outline, with the fingers drawn as up-and-down runs
        // along the top.
        l.poligono({{9, 28},
                    {5, 18},
                    {8, 16},
                    {10, 19},
                    {10, 6},
                    {13, 6},
                    {13, 15},
                    {13, 4},
                    {16, 4},
                    {16, 15},
                    {16, 5},
                    {19, 5},
                    {19, 15},
                    {19, 8},
                    {22, 8},
                    {22, 22},
                    {19, 28}});
    }
    return img;
}

// Graphics data folder.

// A BMP file with a 40-byte header, bottom-up: 24 bits per pixel, or 1 bit (black 0, white
// 1) for `monocromo`, rows padded to 4 bytes.
bool graba_bmp(const QImage& img, const QString& ruta, bool monocromo = false)
{
    const int w = img.width(), h = img.height();
    const int bits = monocromo ? 1 : 24;
    // Each row is rounded up to a multiple of 4 bytes. A 30-pixel row at 24 bits is (720 + 31) /
    // 32 * 4 = 92 bytes, 90 of data and 2 of padding. A 256-pixel row at 1 bit is (256 + 31) / 32
    // * 4 = 32 bytes.
    const int fila = ((bits * w + 31) / 32) * 4;
    const int colores = monocromo ? 2 : 0;
    // Pixel data starts after the 14-byte file header, the 40-byte info header and, for 1 bit, a
    // palette of two 4-byte entries: 54 + 8 = 62.
    const int inicio = 54 + colores * 4;
    // The buffer starts zeroed, so padding bytes, reserved fields, compression (0, none) and the
    // black palette entry need no writes.
    QByteArray b(inicio + fila * h, '\0');
    // Both helpers store their value little-endian, low byte first, as BMP requires.
    auto pon16 = [&](int o, int v) {
        b[o] = static_cast<char>(v & 0xFF);
        b[o + 1] = static_cast<char>((v >> 8) & 0xFF);
    };
    auto pon32 = [&](int o, int64_t v) {
        for (int i = 0; i < 4; ++i)
            b[o + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    // The fields follow the standard BMP layout: file size at 2, data offset at 10, info header
    // size at 14, width at 18, height at 22, planes at 26, bits per pixel at 28, image size at 34,
    // and colour counts at 46 and 50. A positive height marks the rows as bottom-up.
    pon32(2, b.size());
    pon32(10, inicio);
    pon32(14, 40);
    pon32(18, w);
    pon32(22, h);
    pon16(26, 1);
    pon16(28, bits);
    pon32(34, fila * h);
    pon32(46, colores);
    pon32(50, colores);
    if (monocromo)
        pon32(58, 0x00FFFFFF); // entry 1 white; entry 0 stays black
    for (int y = 0; y < h; ++y) {
        // Rows are stored bottom-up, so image row y goes to file row h - 1 - y; row 0 ends up
        // last.
        const int o = inicio + (h - 1 - y) * fila;
        for (int x = 0; x < w; ++x) {
            const QRgb c = img.pixel(x, y);
            if (monocromo) {
                // A pixel at grey 128 or above sets its bit, that is, palette entry 1, white. The
                // leftmost pixel takes the high bit: x = 9 sets mask 0x40 in byte 1 of the row.
                if (qGray(c) >= 128)
                    b[o + x / 8] = static_cast<char>(b[o + x / 8] | (0x80 >> (x % 8)));
            } else {
                // 24-bit pixels are stored blue, green, red, the reverse of QRgb's order.
                b[o + 3 * x] = static_cast<char>(qBlue(c));
                b[o + 3 * x + 1] = static_cast<char>(qGreen(c));
                b[o + 3 * x + 2] = static_cast<char>(qRed(c));
            }
        }
    }
    QFile f(ruta);
    // The write succeeds only if the file opens and every byte of the buffer is written.
    return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
}

// Value noise that repeats every `periodo` pixels, so the texture tiles without seams.
class Cruido
{
public:
    Cruido(int periodo, uint32_t semilla) : m_periodo(periodo), m_semilla(semilla) {}
    // en returns a value in [0, 1] by interpolating between hashed values at the corners of a grid
    // of celda-pixel squares, smoothed by suave. Lattice indices wrap modulo n = periodo / celda,
    // so the pattern repeats every periodo pixels when celda divides periodo. With periodo 128,
    // celda 32 and x = 40: n = 4, x0 = 1 and fx = suave(0.25) = 0.15625.
    double en(double x, double y, int celda) const
    {
        const int n = m_periodo / celda;
        const int x0 = static_cast<int>(std::floor(x / celda)),
                  y0 = static_cast<int>(std::floor(y / celda));
        const double fx = suave(x / celda - x0), fy = suave(y / celda - y0);
        // Adding n before the second remainder wraps negative indices into 0 to n - 1 as well.
        auto v = [&](int i, int j) { return azar(((i % n) + n) % n, ((j % n) + n) % n, celda); };
        const double a = v(x0, y0) + (v(x0 + 1, y0) - v(x0, y0)) * fx;
        const double b = v(x0, y0 + 1) + (v(x0 + 1, y0 + 1) - v(x0, y0 + 1)) * fx;
        return a + (b - a) * fy;
    }

private:
    // 3t² - 2t³ runs from 0 at t = 0 to 1 at t = 1 with zero slope at both ends, so cell borders
    // do not show as creases.
    static double suave(double t) { return t * t * (3 - 2 * t); }
    double azar(int i, int j, int celda) const
    {
        // The seed, the lattice point and the cell size are mixed into one hash. Including celda
        // gives each octave its own values even at the same indices.
        uint32_t h = m_semilla ^ (static_cast<uint32_t>(i) * 73856093u) ^
                     (static_cast<uint32_t>(j) * 19349663u) ^
                     (static_cast<uint32_t>(celda) * 83492791u);
        h ^= h >> 13;
        h *= 0x5BD1E995u;
        h ^= h >> 15;
        // Keeping the low 16 bits and dividing by 65535 maps the hash to [0, 1].
        return (h & 0xFFFF) / 65535.0;
    }
    int m_periodo;
    uint32_t m_semilla;
};

// Soft orange: a warm, low-contrast cloud.
QImage textura_naranja()
{
    const int lado = 128;
    QImage img(lado, lado, QImage::Format_RGB32);
    Cruido r(lado, 1234);
    for (int y = 0; y < lado; ++y)
        for (int x = 0; x < lado; ++x) {
            // Three octaves, weighted 0.5, 0.3 and 0.2, keep v in [0, 1]. Their cell sizes 32, 16
            // and 4 all divide 128, so the texture tiles.
            const double v = 0.5 * r.en(x, y, 32) + 0.3 * r.en(x, y, 16) + 0.2 * r.en(x, y, 4);
            // d ranges over about ±18, and red moves only a third as much as green and blue. At v
            // = 1, d = 18 gives red 256, clamped to 255, with green 223 and blue 168.
            const int d = static_cast<int>((v - 0.5) * 36);
            img.setPixel(x, y,
                         qRgb(std::clamp(250 + d / 3, 0, 255), std::clamp(205 + d, 0, 255),
                              std::clamp(150 + d, 0, 255)));
        }
    return img;
}

// Grey granite: fine grains of light and dark stone over a mid grey.
QImage textura_granito()
{
    const int lado = 128;
    QImage img(lado, lado, QImage::Format_RGB32);
    Cruido r(lado, 987);
    for (int y = 0; y < lado; ++y)
        for (int x = 0; x < lado; ++x) {
            const double base = 0.6 * r.en(x, y, 16) + 0.4 * r.en(x, y, 2);
            // base in [0, 1] moves the grey 20 either way around 196, from 176 to 216.
            int g = 196 + static_cast<int>((base - 0.5) * 40);
            // With celda 1 at whole pixels, fx and fy are 0, so en returns each pixel's own hashed
            // value. Values above 0.93 darken that pixel by 70 and values below 0.05 lighten it by
            // 30.
            const double grano = r.en(x, y, 1);
            if (grano > 0.93)
                g -= 70;
            else if (grano < 0.05)
                g += 30;
            g = std::clamp(g, 0, 255);
            // Blue sits 4 above red and green for a slightly cool grey.
            img.setPixel(x, y, qRgb(g, g, std::clamp(g + 4, 0, 255)));
        }
    return img;
}

// The strips read from the graphics folder whose icons the user picks by number: concept
// types and characteristics. Every cell holds a picture, the first one included.
Tira tira_tipos(int lado)
{
    // Thirty pictures, one per cell in a single row, in the order the user's icon numbers select
    // them.
    const Dibujo dibujos[] = {DOC,         CARPETA, LIBRO, CUBO,       PERSONA,      ENGRANAJE,
                              MONEDA,      RELOJ,   TABLA, DIBUJO,     CALENDARIO,   BANDERA,
                              ESTRELLA,    CANDADO, LLAVE, IMAGEN,     NOTA,         RAYO,
                              PAPELERA,    INFO,    AVISO, BASE_DATOS, HOJA_CALCULO, PELICULA,
                              CALCULADORA, GLOBO,   SOBRE, OJO,        LAPIZ,        BARRAS};
    // The ten colours repeat, so cells i and i + 10 share a colour.
    const QColor colores[] = {AZUL, NARANJA,  ROJO, MARRON,   VERDE,
                              GRIS, AMARILLO, AZUL, TURQUESA, VIOLETA};
    // The name depends on the size: the 32-pixel strip is icotip32 and is drawn at double scale by
    // dibuja_tira.
    Tira t{lado == 32 ? "icotip32" : "icotip16", lado, 30, 1, {}};
    for (int i = 0; i < 30; ++i)
        t.celdas.push_back({i, 0, dibujos[i], colores[i % 10]});
    return t;
}

Tira tira_caracteristicas()
{
    // Sixteen letter cells on one 16-pixel row, with inks cycling through eight colours.
    static const char* const LETRAS[] = {"A", "B", "C", "D", "E", "F", "G", "H",
                                         "I", "J", "K", "L", "M", "N", "O", "P"};
    const QColor colores[] = {AZUL, ROJO, VERDE, NARANJA, VIOLETA, TURQUESA, MARRON, GRIS};
    Tira t{"icocar16", 16, 16, 1, {}};
    for (int i = 0; i < 16; ++i)
        t.celdas.push_back({i, 0, LETRA, colores[i % 8], LETRAS[i]});
    return t;
}

// The fill patterns of drawing styles: one bit per pixel, 16 x 16 cells, black lines on white.
QImage tira_tramas()
{
    const int n = 16;
    // Sixteen 16 by 16 cells sit side by side in a 256 by 16 white image, and cell k covers x 16k
    // to 16k + 15. Each pixel is set black only where its pattern says so.
    QImage img(16 * n, 16, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int k = 0; k < n; ++k)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                bool negro = false;
                switch (k) {
                // Cells 0 to 7 stand for the fill kinds without pattern in the style
                // editor's palette: none, solid and the six hatches in their order.
                case 0:
                    // Both diagonals, limited to x 4 to 11, form a small cross in the middle of
                    // the cell.
                    negro = (x == y || x == 15 - y) && x > 3 && x < 12;
                    break; // none: a small cross
                case 1:
                    negro = true;
                    break; // solid
                case 2:
                    negro = y % 4 == 0;
                    break; // horizontal
                case 3:
                    negro = x % 4 == 0;
                    break; // vertical
                case 4:
                    // Adding 16 keeps x - y non-negative before the remainder, so the diagonal
                    // repeats evenly across the cell.
                    negro = (x - y + 16) % 4 == 0;
                    break; // forward diagonal
                case 5:
                    negro = (x + y) % 4 == 0;
                    break; // backward diagonal
                case 6:
                    negro = x % 4 == 0 || y % 4 == 0;
                    break; // cross
                case 7:
                    negro = (x + y) % 4 == 0 || (x - y + 16) % 4 == 0;
                    break; // diagonal cross
                case 8:    // bricks
                    // Bed joints run every 8 rows, and the head joints sit at x 0 in the top half
                    // and at x 8 in the bottom half, offset like a running bond.
                    negro = y % 8 == 0 || (y < 8 ? x % 16 == 0 : x % 16 == 8);
                    break;
                case 9:
                    negro = y % 8 == 0;
                    break; // wide horizontal
                case 10:
                    negro = x % 8 == 0;
                    break; // wide vertical
                case 11:
                    negro = (x + y) % 8 == 0;
                    break; // wide diagonal
                case 12:
                    // Every other pixel in both directions, a quarter of the cell in black.
                    negro = x % 2 == 0 && y % 2 == 0;
                    break; // dense dots
                case 13:
                    // A checkerboard of 4 by 4 squares.
                    negro = (x / 4 + y / 4) % 2 == 0;
                    break; // squares
                case 14:
                    negro = (y % 8 == 0) || ((x + y) % 8 == 0 && y % 8 < 4);
                    break;
                default:
                    // The default branch draws cell 15.
                    negro = (x * 7 + y * 3) % 11 == 0;
                    break; // sand
                }
                if (negro)
                    img.setPixel(16 * k + x, y, qRgb(0, 0, 0));
            }
    return img;
}

// The textures, the three strips and the patterns are written in that order; the first failed
// write prints its path and returns 1.
int graba_graficos(const QString& carpeta)
{
    QDir raiz(carpeta);
    // mkpath(".") creates the target folder itself, with any missing parents.
    raiz.mkpath(QStringLiteral("."));
    const std::pair<const char*, QImage> texturas[] = {
        {"fondo_naranjasuave.bmp", textura_naranja()},
        {"fondo_granito02.bmp", textura_granito()},
    };
    for (const auto& t : texturas) {
        const QString ruta = raiz.filePath(QLatin1String(t.first));
        if (!graba_bmp(t.second, ruta)) {
            std::fprintf(stderr, "no se pudo escribir %s\n", qPrintable(ruta));
            return 1;
        }
    }
    // The strips are drawn like the icon strips and written as 24-bit BMP, so their magenta
    // background is kept as an ordinary colour.
    for (const Tira& t : {tira_tipos(16), tira_tipos(32), tira_caracteristicas()}) {
        const QString ruta = raiz.filePath(QStringLiteral("%1.bmp").arg(QLatin1String(t.nombre)));
        if (!graba_bmp(dibuja_tira(t), ruta)) {
            std::fprintf(stderr, "no se pudo escribir %s\n", qPrintable(ruta));
            return 1;
        }
    }
    const QString tramas = raiz.filePath(QStringLiteral("icotra16.bmp"));
    // The patterns go out as 1-bit BMP: black pixels become 0 and white ones 1.
    if (!graba_bmp(tira_tramas(), tramas, true)) {
        std::fprintf(stderr, "no se pudo escribir %s\n", qPrintable(tramas));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Usage errors exit with 2 and failed writes with 1, so a build step can tell them apart.
    if (argc < 2 || (std::string(argv[1]) == "--graficos" && argc < 3)) {
        std::fprintf(stderr, "uso: genera_iconos <carpeta> | --graficos <carpeta>\n");
        return 2;
    }
    // The offscreen platform lets the tool run without a display. It is set before the application
    // object is built, which is when Qt picks its platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The text pictures need a QGuiApplication for their fonts, so it is created before any
    // drawing.
    QGuiApplication app(argc, argv);
    if (std::string(argv[1]) == "--graficos")
        return graba_graficos(QString::fromLocal8Bit(argv[2]));
    QDir raiz(QString::fromLocal8Bit(argv[1]));
    // mkpath creates both subfolders, and the root if missing, before any file is written.
    raiz.mkpath(QStringLiteral("iconos"));
    raiz.mkpath(QStringLiteral("cursores"));
    for (const Tira& t : tiras()) {
        QString ruta = raiz.filePath(QStringLiteral("iconos/%1.png").arg(QLatin1String(t.nombre)));
        // save() picks PNG from the file's extension and returns false if the file cannot be
        // written.
        if (!dibuja_tira(t).save(ruta)) {
            std::fprintf(stderr, "no se pudo escribir %s\n", qPrintable(ruta));
            return 1;
        }
    }
    // Each name here must match a branch of dibuja_puntero, or its file is written as a plain
    // magenta square.
    for (const char* n : {"CABECERA_CUR", "DRAG_CUR", "NODROP", "SPLITH", "SPLITV", "ZONA_CUR",
                          "NADA_CUR", "MUEVE_CUR", "COPIA_CUR", "CRUZ", "ARRASTRA"}) {
        QString ruta = raiz.filePath(QStringLiteral("cursores/%1.png").arg(QLatin1String(n)));
        if (!dibuja_puntero(n).save(ruta)) {
            std::fprintf(stderr, "no se pudo escribir %s\n", qPrintable(ruta));
            return 1;
        }
    }
    return 0;
}
