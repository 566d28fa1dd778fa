// Shapefiles written here with shapelib (an independent writer) and read back into drawings.
#include "framework/drawing/vekshp.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <shapefil.h>

#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona_terminal.h"
#include "framework/drawing/dibujo.h"
#include "framework/sys/dbf.h"

namespace
{

// Collects every line passed to captura. Each test that uses it clears it first.
std::string salida_capturada;
int captura(const char* linea)
{
    salida_capturada += linea;
    return 0;
}

// Temporary folder for one test. It is named from the run's random seed and the test name, so runs
// and tests don't share files, and it is removed with all its contents on destruction.
struct Carpeta {
    std::filesystem::path p;
    Carpeta()
    {
        p = std::filesystem::temp_directory_path() /
            ("shp_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(p);
    }
    ~Carpeta() { std::filesystem::remove_all(p); }
    // Joins a file name onto the folder and returns it as a string for the C APIs.
    std::string operator/(const char* n) const { return (p / n).string(); }
};

// Polygon ring of 5 points, MultiPoint of 3, PolylineZ, MultiPatch, with a table.
void escribe_mixto(const std::string& base)
{
    // Writes a one-record polygon file: a ring of five points whose last point repeats the first.
    SHPHandle shp = SHPCreate(base.c_str(), SHPT_POLYGON);
    ASSERT_NE(shp, nullptr);
    double px[] = {1000, 1000, 1010, 1010, 1000}, py[] = {2000, 2010, 2010, 2000, 2000};
    SHPObject* o = SHPCreateSimpleObject(SHPT_POLYGON, 5, px, py, nullptr);
    SHPWriteObject(shp, -1, o);
    SHPDestroyObject(o);
    SHPClose(shp);

    // The table has four rows while the .shp has one record here. Rows 1 to 3 match the records
    // agrega_registros appends later.
    DBFHandle dbf = DBFCreate((base + ".dbf").c_str());
    ASSERT_NE(dbf, nullptr);
    ASSERT_EQ(DBFAddField(dbf, "NAME", FTString, 10, 0), 0);
    ASSERT_EQ(DBFAddField(dbf, "AREA", FTDouble, 8, 2), 1);
    // FECHA is added with the native type 'D', and its value is written directly as eight digits.
    ASSERT_EQ(DBFAddNativeFieldType(dbf, "FECHA", 'D', 8, 0), 2);
    ASSERT_EQ(DBFAddField(dbf, "CLASE", FTString, 2, 0), 3);
    const char* nombres[] = {"Río", "Pozo", "Via", "Techo"};
    for (int r = 0; r < 4; ++r) {
        DBFWriteStringAttribute(dbf, r, 0, nombres[r]);
        // Row 0 gets 12.5 and the other rows their row number. The import test expects AREA=12.5
        // and AREA=1.
        DBFWriteDoubleAttribute(dbf, r, 1, r == 0 ? 12.5 : r);
        {
            char f[] = "20040101";
            DBFWriteAttributeDirectly(dbf, r, 2, f);
        }
        DBFWriteStringAttribute(dbf, r, 3, "X");
    }
    DBFClose(dbf);
}

// The main file's records other than the polygon are appended by hand, since one shapelib
// file holds one type: the header type stays Polygon as many real files mix nothing, but the
// reader takes each record's own type.
void agrega_registros(const std::string& base)
{
    // Write each extra shape in a file of its own type and splice its record bytes in.
    auto registro = [&](int tipo, int n, const double* x, const double* y, const double* z,
                        int partes, const int* inicios, const int* tipos_parte) {
        // A scratch shapefile beside base, removed again once its bytes are read.
        std::string t = base + "_t";
        SHPHandle h = SHPCreate(t.c_str(), tipo);
        SHPObject* o = SHPCreateObject(tipo, -1, partes, inicios, tipos_parte, n, x, y, z, nullptr);
        SHPWriteObject(h, -1, o);
        SHPDestroyObject(o);
        SHPClose(h);
        std::ifstream f(t + ".shp", std::ios::binary);
        std::string b((std::istreambuf_iterator<char>(f)), {});
        std::filesystem::remove(t + ".shp");
        std::filesystem::remove(t + ".shx");
        // Skips the 100-byte file header, leaving the record header and content of the single
        // record.
        return b.substr(100);
    };
    double mx[] = {1, 2, 3}, my[] = {4, 5, 6};
    double lx[] = {0, 5, 9}, ly[] = {0, 5, 0}, lz[] = {7, 8, 9};
    int cero = 0, tri = SHPP_TRISTRIP;
    // The three records, in order: MultiPoint, PolylineZ with one part, and MultiPatch with one
    // triangle-strip part.
    std::string extra = registro(SHPT_MULTIPOINT, 3, mx, my, nullptr, 0, nullptr, nullptr) +
                        registro(SHPT_ARCZ, 3, lx, ly, lz, 1, &cero, nullptr) +
                        registro(SHPT_MULTIPATCH, 3, lx, ly, lz, 1, &cero, &tri);
    std::fstream f(base + ".shp", std::ios::binary | std::ios::in | std::ios::out);
    std::string b((std::istreambuf_iterator<char>(f)), {});
    // Renumber the spliced records 2, 3, 4 and fix the file length.
    for (size_t pos = 0, k = 2; pos < extra.size(); ++k) {
        // Bytes 4 to 7 of a record header hold the content length, big-endian and in 16-bit words,
        // so the next record starts 8 + 2*lon bytes further on.
        uint32_t lon = (uint8_t(extra[pos + 4]) << 24) | (uint8_t(extra[pos + 5]) << 16) |
                       (uint8_t(extra[pos + 6]) << 8) | uint8_t(extra[pos + 7]);
        // Only the low byte of the big-endian record number is rewritten, since each scratch file
        // numbered its record 1.
        extra[pos + 3] = static_cast<char>(k);
        pos += 8 + lon * 2;
    }
    b += extra;
    // The header's file length at byte 24 is also big-endian and counted in 16-bit words.
    uint32_t palabras = static_cast<uint32_t>(b.size() / 2);
    for (int i = 0; i < 4; ++i)
        b[24 + i] = static_cast<char>(palabras >> (24 - 8 * i));
    // The grown content is written back over the file from its start.
    f.seekp(0);
    f.write(b.data(), static_cast<std::streamsize>(b.size()));
}

// A headless person that keeps the reports shown to it.
class Clector_informes : public Cpersona_terminal
{
public:
    // Every text presented, in order.
    std::vector<std::string> informes;
    int presenta_texto(const Clis& l) override
    {
        // Copies numero() bytes of the list's data, or nothing when it has no data.
        informes.emplace_back(l.datos() ? l.datos() : "", size_t(l.numero()));
        return 0;
    }
};

void escribe_textos(const std::string& base, const std::vector<const char*>& valores)
{
    // One point record per value, at x = index and y = 0, each with its value in the six-character
    // field NOM.
    SHPHandle shp = SHPCreate(base.c_str(), SHPT_POINT);
    ASSERT_NE(shp, nullptr);
    DBFHandle dbf = DBFCreate((base + ".dbf").c_str());
    ASSERT_NE(dbf, nullptr);
    ASSERT_EQ(DBFAddField(dbf, "NOM", FTString, 6, 0), 0);
    for (size_t i = 0; i < valores.size(); ++i) {
        double x = double(i), y = 0;
        SHPObject* o = SHPCreateSimpleObject(SHPT_POINT, 1, &x, &y, nullptr);
        SHPWriteObject(shp, -1, o);
        SHPDestroyObject(o);
        DBFWriteStringAttribute(dbf, int(i), 0, valores[i]);
    }
    SHPClose(shp);
    DBFClose(dbf);
}

} // namespace

TEST(Cshp, ImportsMixedRecordsWithTheirAttributes)
{
    Carpeta c;
    const std::string base = c / "parcelas";
    escribe_mixto(base);
    agrega_registros(base);

    salida_capturada.clear();
    // Output lines go to captura during the import, and the previous function is put back
    // afterwards.
    Fsalida antes = salida_funcion;
    salida_funcion = captura;
    Cdibujo d;
    ASSERT_EQ(d.importa((base + ".shp").c_str(), nullptr, nullptr), 0) << ultimo_error;
    salida_funcion = antes;
    // The MultiPatch record (type 31) is not imported; it is reported once on the output instead.
    EXPECT_EQ(salida_capturada, "SHP ERROR parcelas: Shape 31\r\n");

    ASSERT_EQ(d.capl.size(), 1u);
    const Ccap& capa = d.capl[0];
    EXPECT_EQ(capa.cod, "parcelas");
    EXPECT_NE(capa.estilo.texto.find("255:0:0"), std::string::npos); // first layer red
    EXPECT_EQ(d.refx, 1);
    // The origin comes from the header minimum: x 1000 m gives refx 1 and y 2000 m gives refy 2.
    EXPECT_EQ(d.refy, 2); // the header's minimum y 2000 m -> 2 km
    ASSERT_EQ(capa.geol.size(), 3u);

    // Polygon: one ring of 5 points -> a closed datum of 4.
    const Cgeo& pol = capa.geol[0];
    EXPECT_EQ(pol.tip, 'L');
    ASSERT_EQ(pol.datl, std::vector<int32_t>{-4});
    EXPECT_EQ(pol.punl[0], (Cpunto{0, 0}));
    // Coordinates become millimetres from the origin: (1010,2010) minus (1000,2000) is 10 m each
    // way, so 10000.
    EXPECT_EQ(pol.punl[2], (Cpunto{10000, 10000}));
    EXPECT_EQ(pol.texl[0], "NAME=\"R\xEDo\";AREA=12.5;FECHA=20040101;CLASE=\"X\";");

    // MultiPoint: three one-point data of the block PUNTO, the first with the text.
    const Cgeo& mul = capa.geol[1];
    EXPECT_EQ(mul.tip, 'B');
    ASSERT_GT(mul.bloi, 0);
    EXPECT_EQ(d.blol[size_t(mul.bloi) - 1].cod, "PUNTO");
    EXPECT_EQ(d.blol[size_t(mul.bloi) - 1].pro, "C5");
    EXPECT_EQ(mul.datl, (std::vector<int32_t>{1, 1, 1}));
    // The third point (3,6) minus the origin (1000,2000) is (-997,-1994) m, so (-997000,-1994000).
    EXPECT_EQ(mul.punl[2], (Cpunto{-997000, -1994000}));
    EXPECT_EQ(mul.texl[0], "NAME=\"Pozo\";AREA=1;FECHA=20040101;CLASE=\"X\";");
    EXPECT_TRUE(mul.texl.size() < 2 || mul.texl[1].empty());

    // PolylineZ: x and y only, an open datum.
    const Cgeo& lin = capa.geol[2];
    EXPECT_EQ(lin.tip, 'L');
    EXPECT_EQ(lin.datl, std::vector<int32_t>{3});
    // (5,5) minus the origin is (-995,-1995) m.
    EXPECT_EQ(lin.punl[1], (Cpunto{-995000, -1995000}));
}

TEST(Cshp, SecondFileKeepsOriginAndTakesYellow)
{
    Carpeta c;
    escribe_mixto(c / "a");
    escribe_mixto(c / "b");
    Cdibujo d;
    // A second file imported with importa_shp keeps the origin set by the first, and the second
    // layer's style carries a different colour.
    ASSERT_EQ(importa_shp(d, (c / "a.shp").c_str()), 0);
    const int32_t rx = d.refx, ry = d.refy;
    ASSERT_EQ(importa_shp(d, (c / "b.shp").c_str()), 0);
    EXPECT_EQ(d.refx, rx);
    EXPECT_EQ(d.refy, ry);
    ASSERT_EQ(d.capl.size(), 2u);
    EXPECT_NE(d.capl[1].estilo.texto.find("255:255:0"), std::string::npos);
}

TEST(Cshp, DumpSummaryAndFieldAnalysis)
{
    Carpeta c;
    escribe_mixto(c / "z");
    Cshp s;
    ASSERT_EQ(s.lee((c / "z.shp").c_str(), true), 0);
    // 9994 and 1000 are the shapefile file code and version written in every header.
    EXPECT_EQ(s.codigo, 9994);
    EXPECT_EQ(s.version, 1000);
    std::vector<std::string> l;
    s.vuelca(l);
    EXPECT_EQ(l[0], "cod:\t9994");
    EXPECT_EQ(l[3], "tip:\t5");
    // Record 0 has number 1 and 64 words of content: 44 bytes of type, box and counts, 4 for the
    // part start and 16 for each of the five points, 128 bytes in all.
    EXPECT_EQ(l[12].substr(0, 23), "r0:1(64)\tt:5\tan:1\tpn:5\t");

    std::vector<std::string> r;
    resumen_shp(r, s, "z", 2);
    EXPECT_EQ(r[0].substr(0, 32), "T|z||\t\t\t|Polygon nr:1 nd:1 np:5 ");

    Cdbf t;
    ASSERT_EQ(t.lee((c / "z.dbf").c_str()), 0);
    std::vector<std::string> a;
    analiza_dbf(a, t);
    ASSERT_EQ(a.size(), 4u);
    // Distinct values are listed sorted after '='. A field with only one value uses '=='.
    EXPECT_EQ(a[0], "C|NAME||\t\t|00 C 10.0 = 'Pozo', 'R\xEDo', 'Techo', 'Via'");
    EXPECT_EQ(a.back(), "C|CLASE||-\t\t|03 C 2.0 == 'X'"); // single-valued fields come last
}

TEST(Cshp, DamagedFilesKeepWholeRecordsAndNeverReadPastTheEnd)
{
    Carpeta c;
    escribe_mixto(c / "m");
    agrega_registros(c / "m");
    std::ifstream f(c / "m.shp", std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(f)), {});
    auto lee = [](std::string x) {
        Cshp s;
        // lee_bytes parses an in-memory copy, and the number of records it kept is returned.
        EXPECT_EQ(s.lee_bytes(reinterpret_cast<const uint8_t*>(x.data()), x.size(), nullptr), 0);
        return s.registros.size();
    };
    EXPECT_EQ(lee(b), 4u);
    // Cutting 10 bytes leaves the fourth record incomplete, and it is dropped whole rather than
    // read in part.
    EXPECT_EQ(lee(b.substr(0, b.size() - 10)), 3u); // truncated: the last record goes
    std::string mal = b;
    mal[100 + 8 + 36] = '\x7f'; // part count of the polygon far beyond its content
    // A bad first record leaves no records at all, so the valid ones after it are not kept either.
    EXPECT_EQ(lee(mal), 0u);
    std::string negativo = b;
    negativo[100 + 8 + 44 + 3] = '\x80'; // negative part start
    EXPECT_EQ(lee(negativo), 0u);
    Cshp s;
    // 50 bytes do not even hold the 100-byte file header.
    EXPECT_NE(s.lee_bytes(reinterpret_cast<const uint8_t*>(b.data()), 50, nullptr), 0);
    EXPECT_NE(s.lee((c / "no_hay.shp").c_str(), false), 0);
}

TEST(Cshp, TypeNamesAndPositions)
{
    EXPECT_EQ(nombre_tipo_shp(15), "PolygonZ");
    EXPECT_EQ(nombre_tipo_shp(2), "type 2");
    // Known types map to positions and unknown type 2 maps to 14. tipo_shp_posicion maps positions
    // back: 4 to 3 and 14 to 32.
    EXPECT_EQ(posicion_tipo_shp(31), 13);
    EXPECT_EQ(posicion_tipo_shp(2), 14);
    EXPECT_EQ(tipo_shp_posicion(4), 3);
    EXPECT_EQ(tipo_shp_posicion(14), 32);
    const uint8_t be[] = {0xff, 0xff, 0xff, 0xfe};
    // Four bytes read big-endian as a signed number: 0xfffffffe is -2.
    EXPECT_EQ(numero_be(be), -2);
}

TEST(Cshp, LoaderAppliesTheImportOptions)
{
    Carpeta c;
    escribe_mixto(c / "rios");
    Copciones_importa op;
    // Naming the file's layer in quita leaves every layer free, but the drawing still records the
    // file it loaded.
    op.quita = {"RIOS"};
    Cdibujo d;
    ASSERT_EQ(d.importa((c / "rios.shp").c_str(), nullptr, &op), 0);
    EXPECT_TRUE(std::all_of(d.capl.begin(), d.capl.end(), [](const Ccap& k) { return k.libre(); }));
    EXPECT_EQ(d.arc, c / "rios.shp");
}

TEST(Cshp, FieldAnalysisSortsTextsAsTextLists)
{
    // First characters as signed bytes (so a leading accented letter comes first), then the
    // collation (n-tilde between n and o, before z).
    Carpeta c;
    escribe_textos(c / "t", {"Az", "A\xF1",
                             "\xD1"
                             "a",
                             "Az"});
    Cdbf t;
    ASSERT_EQ(t.lee((c / "t.dbf").c_str()), 0);
    std::vector<std::string> a;
    analiza_dbf(a, t);
    ASSERT_EQ(a.size(), 1u);
    // 'Az' appears twice in the table but only once in the list.
    EXPECT_EQ(a[0], "C|NOM||\t\t\t|00 C 6.0 = '\xD1"
                    "a', 'A\xF1', 'Az'");
}

TEST(Cshp, ReportsOnAFileAndAFolderGoToTheTextViewer)
{
    Carpeta c;
    escribe_mixto(c / "z");
    escribe_textos(c / "p", {"uno", "dos"});
    Clector_informes lector;
    // While instala is alive, shown reports reach lector.
    Cinstala_persona instala(lector);

    ASSERT_EQ(analiza_shp((c / "z.shp").c_str()), 0);
    ASSERT_EQ(lector.informes.size(), 1u);
    const std::string& r = lector.informes[0];
    EXPECT_EQ(r.substr(0, 32), "T|z||\t\t\t|Polygon nr:1 nd:1 np:5 ");
    // The report holds the summary line first, then one line per field, each ending in CR LF.
    EXPECT_NE(r.find("\r\nC|NAME||\t\t|00 C 10.0 = "), std::string::npos);
    EXPECT_EQ(r.substr(r.size() - 30), "C|CLASE||-\t\t|03 C 2.0 == 'X'\r\n");

    // Without its table a file is not analysed, and nothing is shown.
    std::filesystem::remove(c / "p.dbf");
    EXPECT_NE(analiza_shp((c / "p.shp").c_str()), 0);
    // The folder holds p.shp without its table, so the folder scan fails and shows nothing.
    EXPECT_NE(analiza_directorio_shp(c.p.string().c_str(), false), 0);
    EXPECT_EQ(lector.informes.size(), 1u);

    // As a table: the column heads and one row a file (sorted), an empty line between.
    ASSERT_EQ(analiza_directorio_shp(c.p.string().c_str(), true), 0);
    ASSERT_EQ(lector.informes.size(), 2u);
    const std::string& d = lector.informes[1];
    EXPECT_EQ(d.substr(0, 14), "Archivo\tTipo\tR");
    // Rows are sorted by file name, so p comes before z, each giving the type and then its counts.
    EXPECT_NE(d.find("\r\np\tPoint\t2\t2\t2\t"), std::string::npos);
    EXPECT_NE(d.find("\r\n\r\nz\tPolygon\t1\t1\t5\t"), std::string::npos);

    // The person stopping: no report, and still 0.
    lector.pide_parada();
    {
        Cproceso_persona p("x");
        // After pide_parada the analysis shows no report, yet it still returns 0.
        EXPECT_EQ(analiza_shp((c / "z.shp").c_str()), 0);
    }
    EXPECT_EQ(lector.informes.size(), 2u);
}
