/*
 * Checks the metafile classes Cemf and Cwmf: recording drawing calls, saving and reading back,
 * replaying at another resolution, reading hand-built enhanced and old-style metafile bytes,
 * refusing damaged or oversized ones, and the clipboard. Cbytes_prueba assembles little-endian
 * bytes and hands them over as a Clis, the buffer that lee_emf and lee_wmf take. emf_prueba and
 * wmf_prueba build small valid files, which the damage tests then corrupt at known offsets.
 * Replays land on white canvases from lienzo_blanco and are judged by single pixels and by the
 * bounding box of the ink.
 */
#include "framework/graphics/emf.h"

#include <QTemporaryDir>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/tests/prueba.h"

namespace
{

// Little-endian record builder.
class Cbytes_prueba
{
public:
    // The low byte goes first, and u32 writes its low half first, so the order is little-endian on
    // any host.
    void u16(uint32_t v)
    {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v)
    {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    // Pads with zeros up to an absolute size and does nothing if the buffer is already that long.
    void relleno(size_t hasta)
    {
        while (b.size() < hasta)
            b.push_back(0);
    }
    Clis lista() const
    {
        Clis l(1);
        l.escribe(b.data(), static_cast<int>(b.size()), -2);
        return l;
    }
    std::vector<uint8_t> b;
};

// The size field is the 8 bytes of type and size plus 4 per field; three fields give 20 bytes.
void registro_emf(Cbytes_prueba& e, uint32_t tipo, std::initializer_list<int32_t> campos)
{
    e.u32(tipo);
    e.u32(static_cast<uint32_t>(8 + 4 * campos.size()));
    for (int32_t c : campos)
        e.i32(c);
}

// An enhanced metafile of 100 x 50 pixels: a red rectangle with a black outline, "Hi" and a
// line across.
Cbytes_prueba emf_prueba()
{
    Cbytes_prueba e;
    // Header record of type 1 and size 108: the bounds are 0..99 by 0..49, and the frame is in
    // hundredths of a millimetre, about 100 by 50 pixels at 96 per inch.
    e.u32(1);
    e.u32(108);
    for (int32_t v : {0, 0, 99, 49, 0, 0, 2645, 1322})
        e.i32(v);
    e.u32(0x464D4520);
    e.u32(0x10000);
    // The total byte count sits at offset 48 and is written once every record is in place.
    e.u32(0); // bytes, patched below
    e.u32(0);
    e.u16(4); // handles
    e.u16(0);
    e.u32(0);
    e.u32(0);
    e.u32(0);
    // Reference device of 1024 by 768 pixels and 271 by 203 millimetres.
    e.i32(1024);
    e.i32(768);
    e.i32(271);
    e.i32(203);
    e.relleno(108);
    // Brush 1 solid red and pen 2 solid black, each selected, then a rectangle from (10, 10) to
    // (60, 40).
    registro_emf(e, 39, {1, BS_SOLID, static_cast<int32_t>(RGB(255, 0, 0)), 0});
    registro_emf(e, 37, {1});
    registro_emf(e, 38, {2, PS_SOLID, 1, 0, 0});
    registro_emf(e, 37, {2});
    registro_emf(e, 43, {10, 10, 60, 40});
    // EXTCREATEFONTINDIRECTW: handle 3, LOGFONTW of Arial -13.
    size_t inicio = e.b.size();
    e.u32(82);
    e.u32(104);
    e.u32(3);
    // LOGFONTW height -13, width, escapement, orientation and weight 400; the two zero words after
    // them cover the eight one-byte fields before the face name.
    for (int32_t v : {-13, 0, 0, 0, 400})
        e.i32(v);
    e.u32(0);
    e.u32(0);
    for (char c : std::string("Arial"))
        e.u16(static_cast<uint8_t>(c));
    e.relleno(inicio + 104);
    registro_emf(e, 37, {3});
    registro_emf(e, 18, {TRANSPARENT});
    // EXTTEXTOUTW "Hi" at (65, 10).
    inicio = e.b.size();
    e.u32(84);
    e.u32(80);
    // Bounds, graphics mode 1, two zero scales, then the text at (65, 10): two characters at
    // offset 76, which is the 8-byte record head plus 17 fields of 4 bytes; the two UTF-16
    // characters bring the record to 80 bytes.
    for (int32_t v : {0, 0, 0, 0, 1, 0, 0, 65, 10, 2, 76, 0, 0, 0, 0, 0, 0})
        e.i32(v);
    e.u16('H');
    e.u16('i');
    e.relleno(inicio + 80);
    // POLYLINE16 from (0, 45) to (99, 45).
    e.u32(87);
    // 36 bytes: an 8-byte head, 16 of bounds, 4 for the count of 2 and 8 for two 16-bit points.
    e.u32(36);
    for (int32_t v : {0, 0, 0, 0, 2})
        e.i32(v);
    e.u16(0);
    e.u16(45);
    e.u16(99);
    e.u16(45);
    // End record with no palette entries, the palette offset 16 and its own size 20 repeated in
    // the last field.
    registro_emf(e, 14, {0, 16, 20});
    uint32_t n = static_cast<uint32_t>(e.b.size());
    std::memcpy(&e.b[48], &n, 4);
    return e;
}

// A placeable WMF of box (0, 0)-(200, 100): a blue rectangle from (50, 20) to (150, 80).
Cbytes_prueba wmf_prueba(bool colocable)
{
    // Placeable header: key, handle 0, box 0,0 to 200,100 at 96 units per inch, then the reserved
    // word and a zero checksum.
    Cbytes_prueba w;
    if (colocable) {
        w.u32(0x9AC6CDD7);
        w.u16(0);
        for (uint32_t v : {0u, 0u, 200u, 100u})
            w.u16(v);
        w.u16(96);
        w.u32(0);
        w.u16(0);
    }
    // Standard header: memory type, a 9-word header, version 0x300, a zero size, one object, a
    // largest record of 7 words and no parameters.
    w.u16(1);
    w.u16(9);
    w.u16(0x300);
    w.u32(0);
    w.u16(1);
    w.u32(7);
    w.u16(0);
    // Record sizes count 16-bit words: 3 for the size and the function, plus one per parameter.
    auto registro = [&](uint16_t f, std::initializer_list<uint16_t> p) {
        w.u32(static_cast<uint32_t>(3 + p.size()));
        w.u16(f);
        for (uint16_t v : p)
            w.u16(v);
    };
    // Create a solid blue brush, select it, draw a rectangle whose parameters run bottom, right,
    // top, left, then end.
    registro(0x02FC, {BS_SOLID, static_cast<uint16_t>(RGB(0, 0, 255) & 0xFFFF),
                      static_cast<uint16_t>(RGB(0, 0, 255) >> 16), 0});
    registro(0x012D, {0});
    registro(0x041B, {80, 150, 20, 50});
    registro(0x0000, {});
    return w;
}

// The same drawing goes to any context, so drawing it directly can be compared pixel for pixel
// with replays of its recording.
void dibuja_escena(HDC h)
{
    LOGFONT lf;
    lf.lfHeight = -13;
    std::strcpy(lf.lfFaceName, "Arial");
    h->SelectFont(lf);
    h->SelectBrush(Cbrocha_dc{{BS_HATCHED, RGB(0, 120, 0), HS_DIAGCROSS}, {}});
    h->Rectangle(10, 10, 110, 60);
    h->SetBkMode(TRANSPARENT);
    h->TextOut(20, 70, "Presupuesto de ejecución", -1);
    h->SelectPen(LOGPEN{PS_DASH, 0, RGB(200, 0, 0)});
    h->MoveToEx(0, 95);
    h->LineTo(199, 95);
    QImage img(3, 3, QImage::Format_RGB32);
    img.fill(qRgb(0, 0, 255));
    // A 3 by 3 blue image stretched to 30 by 30 pixels.
    h->DrawImage(150, 10, 30, 30, img, 0, 0, 3, 3, SRCCOPY);
}

} // namespace

TEST(Cemf, PageSavedReloadedAndReplayedGivesIdenticalPixels)
{
    QTemporaryDir dir;
    std::string ruta = dir.filePath(QStringLiteral("pag1.emf")).toStdString();
    Cemf emf;
    Crec pagina(0, 0, 199, 99);
    Cmetricas m;
    m.ancho = 200;
    m.alto = 100;
    // The reference context has the same 200 by 100 metrics as the page.
    auto referencia = Chdc::informacion(m);
    HDC g = emf.graba_inicio(ruta.c_str(), referencia.get(), &pagina);
    ASSERT_NE(g, nullptr);
    dibuja_escena(g);
    ASSERT_EQ(emf.cierra(), 0);
    EXPECT_EQ(emf.marco().der, 199);

    Cdibdc directo, memoria, archivo;
    lienzo_blanco(directo, 200, 100);
    lienzo_blanco(memoria, 200, 100);
    lienzo_blanco(archivo, 200, 100);
    dibuja_escena(directo.hdc);
    emf.dibuja(memoria.hdc, Crec(0, 0, 200, 100));
    Cemf leido;
    ASSERT_EQ(leido.lee(ruta.c_str()), 0);
    leido.dibuja(archivo.hdc, Crec(0, 0, 200, 100));
    // A replay from memory, one from the saved file and the direct drawing must all give the same
    // pixels.
    EXPECT_EQ(imagen_de(memoria), imagen_de(archivo));
    EXPECT_EQ(imagen_de(directo), imagen_de(memoria));
    EXPECT_FALSE(caja_tinta(imagen_de(archivo)).isEmpty());
}

TEST(Cemf, ReplayAtAnotherResolutionKeepsTheLayout)
{
    Cemf emf;
    Crec pagina(0, 0, 199, 99);
    HDC g = emf.graba_inicio(nullptr, nullptr, &pagina);
    dibuja_escena(g);
    emf.cierra();
    Cdibdc uno, tres;
    lienzo_blanco(uno, 200, 100);
    lienzo_blanco(tres, 600, 300, 288);
    emf.dibuja(uno.hdc, Crec(0, 0, 200, 100));
    emf.dibuja(tres.hdc, Crec(0, 0, 600, 300));
    // The hatched box: its outline at three times the place.
    EXPECT_FALSE(blanco(tres, 30, 100));
    EXPECT_FALSE(blanco(tres, 327, 100));
    EXPECT_TRUE(blanco(tres, 27, 100));
    // The text ends where three times its width ends: glyph positions scale, they are not
    // laid out again at the new size.
    auto tinta_texto = [](const Cdibdc& dc, int y0, int y1) {
        QImage img = imagen_de(dc).copy(0, y0, imagen_de(dc).width(), y1 - y0);
        return caja_tinta(img);
    };
    // The text band of rows 65 to 90 at one scale is rows 195 to 270 at three times.
    QRect t1 = tinta_texto(uno, 65, 90), t3 = tinta_texto(tres, 195, 270);
    EXPECT_NEAR(t3.left(), 3 * t1.left(), 3);
    EXPECT_NEAR(t3.right(), 3 * t1.right(), 4);
}

TEST(Cemf, EdgeCases)
{
    Cemf emf;
    Clis vacia(1);
    // An empty buffer returns 0 but leaves no picture.
    EXPECT_EQ(emf.lee_emf(vacia), 0);
    EXPECT_FALSE(emf.metarchivo());
    EXPECT_EQ(emf.lee(nullptr), 0);
    HDC g = emf.graba_inicio(nullptr, nullptr);
    g->Rectangle(0, 0, 10, 10);
    // A recording can be released before cierra; afterwards no picture and no recording context
    // are left.
    EXPECT_EQ(emf.libera(), 0); // releasing a recording forgets it
    EXPECT_FALSE(emf.metarchivo());
    EXPECT_EQ(emf.grabando(), nullptr);
    Cdibbmp b;
    EXPECT_EQ(b.libera(), 0);
    EXPECT_EQ(b.tipo, 0);
    // ".wmf" names get the page bytes all the same, and read back.
    QTemporaryDir dir;
    std::string ruta = dir.filePath(QStringLiteral("x.wmf")).toStdString();
    g = emf.graba_inicio(nullptr, nullptr);
    g->Ellipse(0, 0, 20, 20);
    emf.cierra();
    ASSERT_EQ(emf.graba(ruta.c_str()), 0);
    Cemf otra;
    ASSERT_EQ(otra.lee(ruta.c_str()), 0);
    EXPECT_EQ(otra.marco().der, emf.marco().der);
    // A recording context of a drawing context keeps its picture until released.
    Cdibdc dc;
    // With two null arguments the context switches to recording, as its tipo shows.
    ASSERT_EQ(dc.metarchivo(nullptr, nullptr), 0);
    EXPECT_EQ(dc.tipo, DC_METARCHIVO);
    dc.rectangulo(5, 5, 14, 24, false);
    dc.cierra();
    // The picture's frame follows what was drawn: the rectangle's left edge 5 and bottom 24.
    EXPECT_EQ(dc.emf.marco().izq, 5);
    EXPECT_EQ(dc.emf.marco().inf, 24);
    dc.libera();
    EXPECT_FALSE(dc.emf.metarchivo());
}

TEST(Cemf, ReadsEnhancedMetafiles)
{
    Cbytes_prueba e = emf_prueba();
    Clis l = e.lista();
    Cemf emf;
    ASSERT_EQ(emf.lee_emf(l), 0);
    EXPECT_EQ(emf.marco().der, 99);
    EXPECT_EQ(emf.marco().inf, 49);
    Cdibdc dc;
    lienzo_blanco(dc, 100, 50);
    emf.dibuja(dc.hdc, Crec(0, 0, 100, 50));
    // Inside the rectangle is red; (10, 20) is on its black outline and (50, 45) on the black
    // line.
    EXPECT_EQ(pixel(dc, 30, 25), RGB(255, 0, 0));
    EXPECT_EQ(pixel(dc, 10, 20), 0u);
    EXPECT_EQ(pixel(dc, 50, 45), 0u);
    // The text was placed at (65, 10), so ink is looked for in a window around it.
    QRect texto = caja_tinta(imagen_de(dc).copy(62, 5, 30, 20));
    EXPECT_FALSE(texto.isEmpty());
    Clis original(1);
    emf.bytes(original);
    EXPECT_EQ(original.compara(l), 0); // a read picture keeps its own bytes
}

TEST(Cemf, DamagedMetafilesAreRefusedWithoutReadingPastThem)
{
    Cbytes_prueba e = emf_prueba();
    struct Caso {
        const char* id;
        std::vector<uint8_t> bytes;
    };
    // Four ways to damage the file: cut at 150 bytes in the middle of a record, a first record
    // whose size gains a 0x10 third byte, a size of 25 that is not a multiple of four, and a
    // polyline count grown past its record.
    std::vector<uint8_t> cortado(e.b.begin(), e.b.begin() + 150);
    std::vector<uint8_t> enorme = e.b;
    enorme[108 + 6] = 0x10; // the first record claims more than there is
    std::vector<uint8_t> impar = e.b;
    impar[108 + 4] = 25;
    std::vector<uint8_t> poli = e.b;
    // The polyline's point count: far more points than its record holds.
    size_t p = poli.size() - 20 - 36 + 24;
    poli[p + 2] = 0xFF;
    // Three bytes are shorter than any header.
    std::vector<uint8_t> texto = {1, 2, 3};
    const Caso CASOS[] = {
        {"cortado", cortado}, {"enorme", enorme}, {"impar", impar},
        {"puntos", poli},     {"basura", texto},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.id);
        Clis l(1);
        l.escribe(c.bytes.data(), static_cast<int>(c.bytes.size()), -2);
        Clis copia(1);
        copia.copia_de(l);
        Cemf emf;
        EXPECT_EQ(emf.lee_emf(l), -1);
        EXPECT_FALSE(emf.metarchivo());
        // Refusing must leave the caller's buffer exactly as it was.
        EXPECT_EQ(l.compara(copia), 0);
    }
}

TEST(Cemf, BoundsBeyondThe32BitRangeAreRefused)
{
    // Bounds near the 32-bit limits overflowed the width r - l + 1.
    struct Caso {
        const char* id;
        int32_t l, t, r, b;
    };
    constexpr Caso CASOS[] = {
        {"todo", INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
        {"ancho", -2, 0, INT32_MAX - 1, 49},
        {"derecha", 0, 0, INT32_MAX, 49},
        {"abajo", 0, 0, 99, INT32_MAX},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.id);
        Cbytes_prueba e = emf_prueba();
        for (int i = 0; i < 4; ++i) {
            const int32_t v[] = {c.l, c.t, c.r, c.b};
            // The four bounds start at offset 8, just after the record type and size.
            std::memcpy(&e.b[8 + 4 * i], &v[i], 4);
        }
        Clis l = e.lista();
        Cemf emf;
        EXPECT_EQ(emf.lee_emf(l), -1);
        EXPECT_STREQ(ultimo_error, "Metarchivo incorrecto (EMF)");
        EXPECT_FALSE(emf.metarchivo());
    }
}

TEST(Cemf, ReadsOldStyleMetafiles)
{
    Cbytes_prueba w = wmf_prueba(true);
    Clis l = w.lista();
    Clis copia(1);
    copia.copia_de(l);
    Cemf emf;
    ASSERT_EQ(emf.lee_wmf(l), 0);
    EXPECT_EQ(l.compara(copia), 0);  // the caller's bytes are not touched
    EXPECT_EQ(emf.marco().der, 199); // the placeable header's box
    Cdibdc dc;
    lienzo_blanco(dc, 100, 50);
    emf.dibuja(dc.hdc, Crec(0, 0, 100, 50));
    EXPECT_EQ(pixel(dc, 50, 25), RGB(0, 0, 255));
    // The 200 by 100 box goes onto a 100 by 50 canvas, so the rectangle from 50 to 150 lands from
    // 25 to 75; x 20 stays white.
    EXPECT_TRUE(blanco(dc, 20, 25));
    QRect t = caja_tinta(imagen_de(dc));
    EXPECT_NEAR(t.left(), 25, 1);
    EXPECT_NEAR(t.right(), 74, 1);

    Cbytes_prueba plano = wmf_prueba(false);
    Cemf sin;
    ASSERT_EQ(sin.lee_wmf(plano.lista()), 0);
    // With no placeable header the frame is the bounds of what the records draw.
    EXPECT_EQ(sin.marco().izq, 50); // the bounds of what it draws
    EXPECT_EQ(sin.marco().sup, 20);

    Cbytes_prueba malo = wmf_prueba(true);
    // The placeable header takes 22 bytes and the standard header 18, so byte 40 is the low byte
    // of the first record's size.
    malo.b[22 + 18] = 0xFF; // first record: 255 words
    Cemf rota;
    EXPECT_EQ(rota.lee_wmf(malo.lista()), -1);
}

TEST(Cwmf, RecordingBecomesAMetafileOtherReadersPlay)
{
    Cwmf wmf;
    HDC g = wmf.graba_inicio(nullptr);
    ASSERT_NE(g, nullptr);
    g->SelectBrush(Cbrocha_dc{{BS_SOLID, RGB(0, 160, 0), 0}, {}});
    g->Rectangle(10, 10, 50, 30);
    LOGFONT lf;
    lf.lfHeight = -13;
    std::strcpy(lf.lfFaceName, "Arial");
    g->SelectFont(lf);
    g->TextOut(10, 35, "WMF", -1);
    ASSERT_EQ(wmf.cierra(), 0);
    Clis b(1);
    ASSERT_EQ(wmf.bytes(b), 0);
    const auto* d = reinterpret_cast<const uint8_t*>(b.datos());
    ASSERT_GT(b.numero(), 40);
    // The bytes start with the placeable key, low byte first.
    EXPECT_EQ(d[0], 0xD7);
    EXPECT_EQ(d[3], 0x9A);
    Cemf leido;
    ASSERT_EQ(leido.lee_wmf(b), 0);
    Crec m = leido.marco();
    EXPECT_EQ(m.izq, 10);
    EXPECT_EQ(m.sup, 10);
    Cdibdc dc;
    lienzo_blanco(dc, m.der + 1, m.inf + 1);
    leido.dibuja(dc.hdc, Crec(m.izq, m.sup, m.der + 1, m.inf + 1));
    EXPECT_EQ(pixel(dc, 30, 20), RGB(0, 160, 0));
    EXPECT_FALSE(caja_tinta(imagen_de(dc).copy(10, 35, 40, 16)).isEmpty());
}

TEST(Cwmf, HatchedFillsKeepTheirColour)
{
    // Regression: a hatch was written as a black fill (its first pixel is transparent).
    Cwmf wmf;
    HDC g = wmf.graba_inicio(nullptr);
    LOGPEN nula;
    // A null pen leaves only the hatched fill to show.
    nula.lopnStyle = PS_NULL;
    g->SelectPen(nula);
    g->SelectBrush(Cbrocha_dc{{BS_HATCHED, RGB(200, 0, 0), HS_CROSS}, {}});
    g->Rectangle(0, 0, 40, 40);
    wmf.cierra();
    Clis b(1);
    wmf.bytes(b);
    Cemf leido;
    ASSERT_EQ(leido.lee_wmf(b), 0);
    Cdibdc dc;
    lienzo_blanco(dc, 40, 40);
    leido.dibuja(dc.hdc, Crec(0, 0, 40, 40));
    // A pixel on a hatch line must carry the hatch colour, not black.
    EXPECT_EQ(pixel(dc, 20, 20), RGB(200, 0, 0));
}

TEST(Cemf, ClipboardRoundTrip)
{
    Cemf emf;
    HDC g = emf.graba_inicio(nullptr, nullptr);
    g->Rectangle(0, 0, 30, 20);
    emf.cierra();
    ASSERT_EQ(emf.copia_portapapeles(), 0);
    Cemf pegado;
    // What went onto the clipboard comes back with the same frame.
    ASSERT_EQ(pegado.pega(), 0);
    EXPECT_EQ(pegado.marco().der, emf.marco().der);
    Cemf nada;
    // An empty picture has nothing to copy and fails with the message checked below.
    EXPECT_EQ(nada.copia_portapapeles(), -1);
    EXPECT_STREQ(ultimo_error, "Archivo no encontrado (EMF)");
}
