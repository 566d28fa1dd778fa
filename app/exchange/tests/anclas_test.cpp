// Real FIEBDC-3 files written by other programs, read from the shared anchors folder.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "app/exchange/fieBC3base.h"
#include "app/exchange/tests/anclas.h"
#include "app/exchange/tests/prueba_bc3.h"
#include "framework/core/mem.h"

namespace
{

// One expected result for each file of the anchors folder: its name there, whether the reader must
// find UTF-8 content, and how many records of each kind it must count. A kind missing from the map
// must count zero, because the test builds its own map only from nonzero counters.
struct Ancla {
    const char* archivo;
    bool utf8;                         // the bytes are UTF-8, whatever the header says
    std::map<std::string, int> leidos; // records read of each kind
};

// The comparison is exact, so one record gained or lost in any kind fails that file. So does a
// reader change that splits records differently.
const Ancla ANCLAS[] = {
    {"DISID__testfull.bc3",
     false,
     {{"V", 1}, {"K", 1}, {"C", 306}, {"T", 286}, {"D", 155}, {"M", 358}}},
    {"fparra00__018-12.bc3",
     false,
     {{"V", 1}, {"K", 1}, {"C", 208}, {"T", 198}, {"D", 10}, {"M", 198}}},
    {"fparra00__DIN-374-Presupuesto.bc3",
     false,
     {{"V", 1},
      {"K", 1},
      {"C", 1125},
      {"E", 36},
      {"L", 1},
      {"T", 409},
      {"D", 479},
      {"O", 16},
      {"A", 87},
      {"M", 616}}},
    {"fparra00__pres.bc3",
     false,
     {{"V", 1},
      {"K", 1},
      {"C", 461},
      {"L", 1},
      {"X", 1},
      {"T", 159},
      {"G", 7},
      {"D", 190},
      {"A", 97},
      {"M", 177}}},
    {"juancar75__con-errores.bc3", false, {{"V", 1}, {"C", 8}, {"T", 1}, {"D", 4}, {"M", 2}}},
    {"juancar75__utf8.bc3", true, {{"V", 1}, {"C", 2}, {"D", 1}}},
    {"pycost__measurement_outside_chapter.bc3",
     true,
     {{"V", 1}, {"C", 81}, {"T", 64}, {"D", 27}, {"A", 38}, {"M", 13}}},
    {"pycost__murcia5.bc3", false, {{"V", 1}, {"C", 552}, {"T", 378}, {"D", 293}, {"M", 454}}},
    {"pycost__puebla-oc.BC3",
     false,
     {{"V", 1}, {"K", 1}, {"C", 340}, {"T", 207}, {"D", 138}, {"M", 249}}},
    {"pycost__test_file_05.bc3",
     true,
     {{"V", 1}, {"K", 1}, {"C", 341}, {"T", 299}, {"D", 133}, {"A", 9}, {"M", 59}}},
    {"pycost__test_file_06.bc3",
     true,
     {{"V", 1}, {"K", 1}, {"C", 15}, {"L", 1}, {"X", 7}, {"T", 11}, {"D", 5}, {"M", 1}}},
    {"pycost__test_file_11.bc3", false, {{"V", 1}, {"K", 1}, {"C", 34}, {"T", 10}, {"D", 9}}},
    {"pycost__test_parametric_01.bc3", true, {{"V", 1}, {"C", 16}, {"T", 2}, {"P", 1}, {"D", 1}}},
    {"pycost__test_parametric_05.bc3", true, {{"V", 1}, {"C", 11}, {"P", 1}, {"D", 1}}},
};

} // namespace

// For each file, the reader's nonzero counters are collected under the record table's kind names
// and compared with the expected map. The UTF-8 content flag and the chosen character set must
// both match the expected flag. The number of records kept in vistos must equal the sum of the
// counts; for the first entry that is 1+1+306+286+155+358 = 1107.
TEST(Anclas, EveryFileSplitsIntoRecordsCountedByKind)
{
    const std::string carpeta = carpeta_anclas();
    // The test is skipped rather than failed, so a build without the anchors folder still passes.
    if (carpeta.empty() || !std::filesystem::exists(carpeta))
        GTEST_SKIP() << "no anchors folder of real FIEBDC-3 files beside the checkout";
    for (const Ancla& a : ANCLAS) {
        // The whole table runs inside one test, so the trace names the file in each failure.
        SCOPED_TRACE(a.archivo);
        prueba_bc3::Csalida s;
        prueba_bc3::Clector r;
        ASSERT_EQ(prueba_bc3::lee(r, {carpeta + "/" + a.archivo}), 0) << ultimo_error;
        std::map<std::string, int> leidos;
        // Zero counters are left out so the result compares equal to a map that lists only the
        // kinds present.
        for (int i = 0; i < NUM_REGISTROS_BC3; ++i)
            if (r.contador(i) != 0)
                leidos[TABLA_REGISTROS_BC3[i].nombre] = r.contador(i);
        EXPECT_EQ(leidos, a.leidos);
        EXPECT_EQ(r.contenido_utf8(), a.utf8);
        // The reader must settle on the utf8 character set exactly for the files whose content is
        // UTF-8, whatever their header declares.
        EXPECT_EQ(r.juego() == Cjuego::utf8, a.utf8);
        int total = 0;
        for (const auto& [k, n] : a.leidos)
            total += n;
        // Every counted record must also be kept, with none dropped and none extra.
        EXPECT_EQ(static_cast<int>(r.vistos.size()), total);
    }
}

TEST(Anclas, CharacterSetsReachMemoryAs1252)
{
    const std::string carpeta = carpeta_anclas();
    if (carpeta.empty() || !std::filesystem::exists(carpeta))
        GTEST_SKIP() << "no anchors folder of real FIEBDC-3 files beside the checkout";
    // Every field of every record is joined into one text, each followed by "|", so that one byte
    // search covers the whole file.
    auto campos = [](const prueba_bc3::Clector& r) {
        std::string t;
        for (const auto& v : r.vistos)
            for (const auto& c : v.campos)
                t += c + "|";
        return t;
    };
    {
        // UTF-8 declared and held: n tilde, u diaeresis, guillemets, em dash and euro in 1252.
        prueba_bc3::Csalida s;
        prueba_bc3::Clector r;
        ASSERT_EQ(prueba_bc3::lee(r, {carpeta + "/juancar75__utf8.bc3"}), 0);
        const std::string t = campos(r);
        for (const char* c : {"\xF1", "\xFC", "\xAB", "\xBB", "\x97", "\x80"})
            EXPECT_NE(t.find(c), std::string::npos)
                << static_cast<int>(static_cast<unsigned char>(*c));
        EXPECT_EQ(t.find("\xC3"), std::string::npos);
        // The file's declaration matches its content, so the log must have no UTF-8 warning,
        // unlike the next file.
        EXPECT_EQ(s.texto().find("UTF-8"), std::string::npos) << s.texto();
    }
    {
        // ANSI declared, UTF-8 held: said in the log, read as UTF-8.
        prueba_bc3::Csalida s;
        prueba_bc3::Clector r;
        ASSERT_EQ(prueba_bc3::lee(r, {carpeta + "/pycost__test_file_05.bc3"}), 0);
        // The exact warning text is matched, including the tab and the CRLF ending. The warning
        // must appear once the header's ANSI declaration turns out to disagree with the content.
        EXPECT_NE(s.texto().find("AVISO: pycost__test_file_05·1     ~V·6\tSe declara ANSI pero el "
                                 "contenido es UTF-8: se lee como UTF-8\r\n"),
                  std::string::npos)
            << s.texto().substr(0, 400);
        // Although the file declares ANSI, its fields must come out converted as UTF-8 content.
        EXPECT_EQ(campos(r).find("\xC3"), std::string::npos);
    }
    {
        // No charset in a 1995 file: code page 850, so its accented letters come out as 1252.
        prueba_bc3::Csalida s;
        prueba_bc3::Clector r;
        ASSERT_EQ(prueba_bc3::lee(r, {carpeta + "/pycost__murcia5.bc3"}), 0);
        const std::string t = campos(r);
        EXPECT_NE(t.find("\xF3"), std::string::npos); // o acute
        // Both checks are needed: the converted letter is present, and its unconverted byte is
        // gone.
        EXPECT_EQ(t.find("\xA2"), std::string::npos); // 850 o acute left unconverted
    }
}
