/*
 * Tests the vek drawing file, read by lee_vek and importa and written by graba_vek, graba and
 * codifica. The fixtures must survive a compressed round trip with equal counts and statistics.
 * Current and older formats, record edge cases, escaping of texts and names, saving rules,
 * statistics, import options, summary and script modes, cutting and 32-bit coordinate limits are
 * covered. cuenta and informe reduce a drawing to comparable values.
 */
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/drawing/dibujo.h"
#include "framework/drawing/tests/datos_prueba.h"
#include "framework/sys/comprime.h"

namespace
{

std::string temporal(const char* nombre)
{
    return ::testing::TempDir() + nombre;
}

// The defaulted operator== compares all six counters, so one EXPECT_EQ checks them together.
struct Cuentas {
    int capas = 0, geos = 0, datos = 0, puntos = 0, bloques = 0, textos = 0;
    friend bool operator==(const Cuentas&, const Cuentas&) = default;
};

Cuentas cuenta(const Cdibujo& d)
{
    Cuentas c;
    c.bloques = static_cast<int>(d.blol.size());
    for (const Ccap& k : d.capl) {
        ++c.capas;
        for (const Cgeo& g : k.geol) {
            ++c.geos;
            c.datos += g.numero_datos();
            c.puntos += g.numero_puntos();
            // Only non-empty texts are counted.
            for (const std::string& t : g.texl)
                c.textos += !t.empty();
        }
    }
    return c;
}

std::vector<std::string> informe(const Cdibujo& d)
{
    std::vector<std::string> l;
    // EXPECT_EQ records a failure but still returns the report.
    EXPECT_EQ(d.informe_estadistica(l, false), 0);
    return l;
}

} // namespace

// Every fixture loads, saves compressed, loads again and keeps its counts and statistics.
TEST(Vekarc, FixturesSurviveACompressedRoundTrip)
{
    for (const char* f : {"actual.vek", "reales.vek", "forma1.vek", "forma2.vek", "fusion_a.vek",
                          "fusion_b.vek", "ciclo.vek", "giro.vek"}) {
        SCOPED_TRACE(f);
        Cdibujo a;
        ASSERT_EQ(a.importa(dato_prueba(f).c_str(), nullptr, nullptr), 0) << ultimo_error;
        std::string salida = temporal("vuelta.vek");
        ASSERT_EQ(a.graba(salida.c_str()), 0) << ultimo_error;
        // graba writes the .vek compressed, and a freshly loaded drawing must not be marked as
        // modified.
        EXPECT_EQ(es_archivo_comprimido(salida.c_str()), 1);
        Cdibujo b;
        ASSERT_EQ(b.importa(salida.c_str(), nullptr, nullptr), 0) << ultimo_error;
        EXPECT_EQ(cuenta(a), cuenta(b));
        EXPECT_EQ(informe(a), informe(b));
        EXPECT_EQ(a.refx, b.refx);
        EXPECT_EQ(a.refy, b.refy);
        EXPECT_EQ(a.anal.size(), b.anal.size());
        EXPECT_EQ(b.modificado, 0);
    }
}

TEST(Vekarc, CurrentVersionReadsEveryRecord)
{
    Cdibujo d;
    ASSERT_EQ(d.importa(dato_prueba("actual.vek").c_str(), nullptr, nullptr), 0) << ultimo_error;
    ASSERT_EQ(d.capl.size(), 2u);
    EXPECT_EQ(d.capl[0].cod, "MUROS");
    EXPECT_EQ(d.capl[1].emax, 24); // 0 in the file
    EXPECT_DOUBLE_EQ(d.capl[0].estilo.fonalt(), 2500);
    EXPECT_EQ(d.capl[1].estilo.brutip(), 1);
    ASSERT_EQ(d.capl[0].geol.size(), 2u);
    const Cgeo& t = d.capl[0].geol[1];
    // The stored text keeps its ';', its CR LF and its non-ASCII byte.
    EXPECT_STREQ(t.texto(0), "planta a;b\r\nbaja");
    EXPECT_STREQ(t.texto(1), "r\xF3tulo");
    EXPECT_EQ(d.capl[0].geol[0].datl, (std::vector<int32_t>{3, -4}));
    ASSERT_EQ(d.blol.size(), 2u);
    EXPECT_EQ(d.blol[0].geol[1].bloi, 2);
    EXPECT_EQ(d.texto_ajustes, "ajustes");
    EXPECT_EQ(d.mfon, 1);
    EXPECT_EQ(d.margen2, 1);
    // The Q record is a block order entry; OB adds the second.
    ASSERT_EQ(d.orden_bloques.l.size(), 2u);
    ASSERT_EQ(d.orden_capas.l.size(), 3u);
    EXPECT_EQ(d.orden_capas.l[0].nombre, "Plantas");
    EXPECT_EQ(d.rec, (Crecv{0, -1000, 20000, 10000}));
}

TEST(Vekarc, OlderVersionsReadTheirOwnForms)
{
    Cdibujo r;
    ASSERT_EQ(r.importa(dato_prueba("reales.vek").c_str(), nullptr, nullptr), 0) << ultimo_error;
    EXPECT_EQ(r.refx, 3600);
    EXPECT_EQ(r.refy, 4700);
    EXPECT_EQ(r.rejx, 10);
    EXPECT_EQ(r.rejc, 1);

    Cdibujo f1;
    ASSERT_EQ(f1.importa(dato_prueba("forma1.vek").c_str(), nullptr, nullptr), 0) << ultimo_error;
    EXPECT_EQ(f1.refx, 2);
    EXPECT_EQ(f1.rejx, 5);
    const Cgeo& p = f1.capl[0].geol[0];
    EXPECT_EQ(p.tip, 'L');
    EXPECT_EQ(p.datl, (std::vector<int32_t>{-3, -3})); // kind P: every datum closed
    const Cgeo& t = f1.capl[0].geol[1];
    EXPECT_STREQ(t.texto(0), "hola");
    EXPECT_STREQ(t.texto(1), "adios");
    EXPECT_EQ(t.numero_puntos(), 4);
    EXPECT_EQ(f1.capl[0].geol[2].bloi, 1);

    // Kind E of the old format is a line with texts.
    const char* e = "VEK20011205\nC|E|e|0|24|||\nG|E|0;24;0|uno|0;0;10;0;|dos|0;5;10;5\n";
    Cdibujo fe;
    ASSERT_EQ(fe.lee_vek(e, std::strlen(e)), 0);
    EXPECT_EQ(fe.capl[0].geol[0].tip, 'L');
    EXPECT_STREQ(fe.capl[0].geol[0].texto(1), "dos");

    Cdibujo f2;
    ASSERT_EQ(f2.importa(dato_prueba("forma2.vek").c_str(), nullptr, nullptr), 0) << ultimo_error;
    EXPECT_EQ(f2.capl[0].geol[0].datl, (std::vector<int32_t>{-3, 2}));
    EXPECT_STREQ(f2.capl[0].geol[1].texto(0), "texto");
}

TEST(Vekarc, RecordCases)
{
    struct Caso {
        const char* id;
        const char* texto;
        int estado;
    };
    // Case 1.1: a bare M record is enough. Cases 1.2 and 1.3: an older version string or an empty
    // text are refused with -1.
    const Caso casos[] = {
        {"1.1", "VEK20020929\nM|\n", 0},
        {"1.2", "VEK19990101\n", -1},
        {"1.3", "", -1},
        {"1.4", "VEK20020929\nG|L|0;24;0;0|2;|0;0;1;1;|\n", 0}, // G before any C: ignored
        {"1.5", "vek20020929\r\nC|X|x|0|24||\r\n", 0},          // version ignores case
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        Cdibujo d;
        EXPECT_EQ(d.lee_vek(c.texto, std::strlen(c.texto)), c.estado);
    }
    Cdibujo d;
    const char* m = "VEK20020929\nM|\n";
    ASSERT_EQ(d.lee_vek(m, std::strlen(m)), 0);
    // These are the values the drawing holds after reading only the M record.
    EXPECT_EQ(d.mtex, 1);
    EXPECT_EQ(d.mblo, 1);
    EXPECT_EQ(d.margen1, 2);
    EXPECT_EQ(d.margen2, 2);
    EXPECT_EQ(d.rejx, 10);
    EXPECT_EQ(d.rejc, 1);
    EXPECT_EQ(d.iman, 0);
}

// A count that does not match the points must not make data read past them.
TEST(Vekarc, CountsBeyondThePointsDropTheGeometry)
{
    // The first G claims 500 points but carries two, so it is dropped and reported. The second G,
    // with a matching count, is kept.
    const char* t = "VEK20020929\nC|X|x|0|24||\nG|L|0;24;0;0|500;|0;0;1;1;|\n"
                    "G|L|0;24;0;0|2;|0;0;1;1;|\n";
    Clis lineas(1);
    salida_lista = &lineas; // the check's report reaches the person through the output
    Cdibujo d;
    const int r = d.lee_vek(t, std::strlen(t));
    // salida_lista points at the local lineas, so it is cleared before lineas goes out of scope.
    salida_lista = nullptr;
    ASSERT_EQ(r, 0);
    const std::string salida = lineas.texto();
    ASSERT_EQ(d.capl[0].geol.size(), 1u);
    EXPECT_EQ(d.capl[0].geol[0].datl, (std::vector<int32_t>{2}));
    EXPECT_NE(salida.find("C1-G1: Datos incoherentes. Eliminado"), std::string::npos) << salida;
}

TEST(Vekarc, DatumTextWithBarAndLineEndRoundTrips)
{
    Cdibujo d;
    int c = d.crea_capa("T", "textos", true);
    ASSERT_EQ(c, 1);
    Centidad e;
    // On saving, '|' becomes ';', CR LF becomes "\/", and a lone LF becomes a blank. Reading
    // restores CR LF, so the text returns as "a;b\r\nc d".
    ASSERT_EQ(d.crea_entidad(e, 'L', 0, c, 0, {{0, 0}, {10, 0}}, "a|b\r\nc\nd"), 0);
    ASSERT_EQ(d.agrega_entidad(e), 0);
    std::string texto;
    ASSERT_EQ(d.graba_vek(texto, 0), 0);
    EXPECT_NE(texto.find("|a;b\\/c d|"), std::string::npos) << texto;
    Cdibujo r;
    ASSERT_EQ(r.lee_vek(texto.data(), texto.size()), 0);
    EXPECT_STREQ(r.capl[0].geol[0].texto(0), "a;b\r\nc d");
}

TEST(Vekarc, NamesThatWouldBreakTheFileAreRefused)
{
    Cdibujo d;
    // Names holding '|' or a line break are refused, and each call returns 0.
    EXPECT_EQ(d.crea_capa("A|B", nullptr, true), 0);
    EXPECT_EQ(d.crea_bloque("X\r\nC|Y", nullptr, nullptr, true), 0);
    EXPECT_EQ(d.crea_codigo("E|1"), 0);
    // A name that got in some other way is written with blanks, never as a new record.
    d.capl.push_back(Ccap());
    d.capl.back().cod = "P|Q\nC|R";
    d.capl.back().geol.push_back(Cgeo());
    Cgeo& g = d.capl.back().geol.back();
    g.tip = 'L';
    g.punl = {{0, 0}, {1, 1}};
    g.datl = {2};
    std::string texto;
    ASSERT_EQ(d.graba_vek(texto, 0), 0);
    Cdibujo r;
    ASSERT_EQ(r.lee_vek(texto.data(), texto.size()), 0);
    ASSERT_EQ(r.capl.size(), 1u);
    EXPECT_EQ(r.capl[0].cod, "P Q C R");
}

TEST(Vekarc, SavingDropsLayersWithoutCodeAndRenumbersBlocks)
{
    Cdibujo d;
    ASSERT_EQ(d.importa(dato_prueba("actual.vek").c_str(), nullptr, nullptr), 0);
    // A block without a code is not saved, and references to the remaining blocks are renumbered.
    // The inserted layer has no code and is not saved either.
    d.blol[0].cod.clear(); // PUERTA goes; HOJA becomes block 1
    d.capl.insert(d.capl.begin(), Ccap());
    std::string texto;
    ASSERT_EQ(d.graba_vek(texto, 0), 0);
    Cdibujo r;
    ASSERT_EQ(r.lee_vek(texto.data(), texto.size()), 0);
    ASSERT_EQ(r.blol.size(), 1u);
    EXPECT_EQ(r.blol[0].cod, "HOJA");
    EXPECT_EQ(r.capl.size(), 2u);
}

TEST(Vekarc, EncodingGivesTheCompressedBytes)
{
    Cdibujo d;
    ASSERT_EQ(d.importa(dato_prueba("actual.vek").c_str(), nullptr, nullptr), 0);
    std::string bytes;
    // codifica gives the same compressed bytes a file would hold. importa then decides by the
    // name's extension: ".vek" loads, ".txt" and ".dwg" fail.
    ASSERT_EQ(d.codifica(bytes), 0);
    ASSERT_GT(bytes.size(), 4u);
    EXPECT_EQ(es_comprimido(bytes.data(), static_cast<int64_t>(bytes.size())), 1);
    Cdibujo r;
    ASSERT_EQ(r.importa("x.vek", &bytes, nullptr), 0) << ultimo_error;
    EXPECT_EQ(cuenta(r), cuenta(d));
    EXPECT_NE(r.importa("x.txt", &bytes, nullptr), 0);
    EXPECT_NE(r.importa("x.dwg", &bytes, nullptr), 0);
}

TEST(Vekarc, StatisticsReport)
{
    Cdibujo d;
    ASSERT_EQ(d.importa(dato_prueba("actual.vek").c_str(), nullptr, nullptr), 0);
    std::vector<std::string> l = informe(d);
    // The rows count geometries, entities and points per kind, with a total row first.
    const std::vector<std::string> esperado = {
        "G          4         7          17        TODO",
        "------------------------------------------",
        "T          1         2           4        Textos",
        "B          1         2           4        Bloques",
        "La         1         1           3        L\xEDneas abiertas",
        "Lc                   1           4        L\xEDneas cerradas",
        "C          1         1           2        Arcos",
        "------------------------------------------",
        "        geos     entes      puntos nulos  ",
    };
    EXPECT_EQ(l, esperado);
    Cestadistica e;
    Cdibujo::acumula(e, d.capl[0].geol[0]);
    Cdibujo::acumula(e, d.capl[0].geol[1]);
    EXPECT_EQ(texto_estadistica(e, 1), "T2 L1 P1");
    EXPECT_EQ(d.resumen_capa(2, 0, false), "B1 C1");
}

TEST(Vekarc, ImportOptions)
{
    // Layers named in quita are not imported, and prefijo changes the codes of the imported
    // layers.
    Copciones_importa op;
    op.quita = {"puertas"};
    op.prefijo = ">_";
    Cdibujo d;
    ASSERT_EQ(d.importa(dato_prueba("fusion_a.vek").c_str(), nullptr, &op), 0);
    ASSERT_EQ(d.importa(dato_prueba("actual.vek").c_str(), nullptr, &op), 0);
    EXPECT_TRUE(d.capl[1].libre());
    EXPECT_EQ(d.capl[0].cod, "_MUROS"); // no "_" in the name: an empty prefix
}

TEST(Vekarc, SummaryAndScriptLiteralModes)
{
    Cdibujo d;
    ASSERT_EQ(d.importa(dato_prueba("fusion_a.vek").c_str(), nullptr, nullptr), 0);
    std::string uno, dos, literal;
    // Mode 1 writes geometries in short form, and mode 2 writes no G records at all. Mode -1
    // writes a script literal in which the quote in the layer name becomes the byte \xB4.
    ASSERT_EQ(d.graba_vek(uno, 1), 0);
    EXPECT_NE(uno.find("G|L|0;24;0;0|1;2|0;0;10;10|\r\n"), std::string::npos) << uno;
    EXPECT_NE(uno.find("B|S|Simbolo||0;0;100;100|\r\n"), std::string::npos) << uno;
    ASSERT_EQ(d.graba_vek(dos, 2), 0);
    EXPECT_EQ(dos.find("G|"), std::string::npos);
    d.capl[0].res = "Capa 'A'";
    ASSERT_EQ(d.graba_vek(literal, -1), 0);
    EXPECT_NE(literal.find("['A','Capa \xB4"
                           "A\xB4',[\r\n['L',0,24,0,0,[\r\n[0,[[0,0],[10,10]],'']"
                           "\r\n],2,[0,0,10,10]]\r\n],0,24,'']"),
              std::string::npos)
        << literal;
}

TEST(Vekarc, CutKeepsWhatOverlapsAndUnusedBlocksGo)
{
    Cdibujo d;
    ASSERT_EQ(d.importa(dato_prueba("actual.vek").c_str(), nullptr, nullptr), 0);
    // Only data overlapping the cut box remain. Blocks no longer referenced are freed, and anal is
    // emptied.
    ASSERT_EQ(d.recorta({14000, 1000, 18000, 5000}), 0);
    // MUROS keeps the rectangle around the cut, PUERTAS its circle.
    ASSERT_EQ(d.capl[0].geol.size(), 1u);
    EXPECT_EQ(d.capl[0].geol[0].datl, (std::vector<int32_t>{-4}));
    ASSERT_EQ(d.capl[1].geol.size(), 1u);
    EXPECT_EQ(d.capl[1].geol[0].tip, 'C');
    EXPECT_TRUE(d.blol[0].libre());
    EXPECT_TRUE(d.blol[1].libre()); // used only by the block that went
    EXPECT_TRUE(d.anal.empty());
}

// Corners and boxes of data at the ends of the 32-bit range are computed without wrapping
// (the sanitizer run checks it); such data fail the limit check and are dropped.
TEST(Vekarc, ExtremeCoordinatesDoNotWrap)
{
    const char* t =
        "VEK20020929\nC|X|x|0|24||\n"
        "G|T|0;24;0;0|3;|2147483647;-2147483648;2147483647;2147483647;-2147483648;0;|x|\n"
        "G|C|0;24;0;0|3;|-2147483648;0;2147483647;0;0;2147483647;|\n"
        "G|L|0;24;0;0|2;|0;0;1;1;|\n";
    Cdibujo d;
    // The T and C geometries exceed the limits and are dropped, leaving only the L.
    ASSERT_EQ(d.lee_vek(t, std::strlen(t)), 0);
    ASSERT_EQ(d.capl[0].geol.size(), 1u);
    Centidad e;
    ASSERT_EQ(e.crea('B', 0, 1, 0, {{2147483647, 2147483647}, {-2147483647, 5}, {3, -2147483647}},
                     nullptr),
              0);
    Cpuntos c;
    // The contour of the reference with extreme points still has four points.
    EXPECT_EQ(e.contorno(c), 4);
    Cpuntos p{{2147483000, 0}};
    // 2147483000 plus 2000000000 would pass INT_MAX, and the second point's x stops at 2147483647
    // instead of wrapping.
    redimensiona_puntos(p, 2000000000, 2000000000);
    EXPECT_EQ(p[1].x, 2147483647);
}
