/*
 * Tests Ctraslada: the defaults of a new record, the exact text texto_modo writes, a round trip
 * through graba_archivo and lee_archivo, partial and missing files, and how aplica_modo and inicia
 * change the fields.
 */
#include "app/budget/traslada.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

// Every flag in the first list starts at 1 and every one in the second at 0, and the code, mask
// and filter texts start empty.
TEST(Ctraslada, NewRecordDefaults)
{
    const Ctraslada t;
    for (int32_t v :
         {t.mexi, t.mcre, t.meli, t.mdup, t.mrel, t.mpro, t.mfas, t.mres, t.mdsc, t.mtex,
          t.mval, t.mgra, t.mter, t.mpre, t.mfec, t.mamb, t.mpar, t.mdes, t.mmed, t.cargado})
        EXPECT_EQ(v, 1);
    for (int32_t v : {t.mrep, t.mfil, t.mgeo, t.moem, t.mnoe, t.mimp, t.capitulos_por_codigo,
                      t.derivados, int32_t{t.mbcz}, int32_t{t.sin_capitulos_sin_precio}})
        EXPECT_EQ(v, 0);
    EXPECT_TRUE(t.mcod.empty() && t.mmascara.empty() && t.filtro_codigos.empty());
}

TEST(Ctraslada, FileLayoutAndRoundTrip)
{
    Ctraslada t;
    t.mcod = "7\xB7"
             "1\xB7MO*\r\nMAT?";
    t.mdes = 2;
    t.mbcz = 1;
    t.mimp = 2;
    // Lines are "key=value" ended by CR LF, in groups separated by "//" lines; a CR LF inside mcod
    // is written as the four characters backslash, r, backslash, n.
    EXPECT_EQ(t.texto_modo(),
              "mcod=7\xB7"
              "1\xB7MO*\\r\\nMAT?\r\nmmascara=\r\n//\r\n"
              "mexi=1\r\nmcre=1\r\nmeli=1\r\nmdup=1\r\nmoem=0\r\nmnoe=0\r\nmrep=0\r\nmfil=0\r\n"
              "mrel=1\r\n//\r\n"
              "mres=1\r\nmdsc=1\r\nmtex=1\r\nmval=1\r\nmgra=1\r\nmter=1\r\nmpre=1\r\nmfec=1\r\n"
              "mamb=1\r\nmpar=1\r\nmpro=1\r\nmgeo=0\r\nmbcz=1\r\n//\r\n"
              "mdes=2\r\nmmed=1\r\nmfas=1\r\n//\r\nmimp=2\r\n");

    // The directory name carries the process id, so two test processes running at once use
    // different files.
    const auto dir =
        std::filesystem::temp_directory_path() / ("cubrel_tra_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string ruta = (dir / "uno.tra").string();
    ASSERT_EQ(t.graba_archivo(ruta), 0);
    Ctraslada r;
    ASSERT_EQ(r.lee_archivo(ruta), 0);
    EXPECT_EQ(r.texto_modo(), t.texto_modo());
    // lee_archivo turns the escaped backslash r backslash n back into a real CR LF, so the code
    // text compares equal to the one written.
    EXPECT_EQ(r.mcod, t.mcod); // the line break survives

    // Only the keys the file names change; unknown lines are ignored.
    std::ofstream(dir / "parcial.tra") << "mpre=0\nxyz=5\nsin igual\nmmed=2\n";
    Ctraslada p;
    ASSERT_EQ(p.lee_archivo((dir / "parcial.tra").string()), 0);
    EXPECT_EQ(p.mpre, 0);
    EXPECT_EQ(p.mmed, 2);
    EXPECT_EQ(p.mres, 1);
    EXPECT_EQ(p.mexi, 1);

    Ctraslada f;
    f.mpre = 7;
    // A file that cannot be opened gives a non-zero status and leaves every field as it was.
    EXPECT_NE(f.lee_archivo((dir / "no_existe.tra").string()), 0);
    EXPECT_EQ(f.mpre, 7); // unchanged
    std::filesystem::remove_all(dir);
}

TEST(Ctraslada, ReadingTrimsCutsAndNormalises)
{
    Ctraslada t;
    t.mpre = 0;
    t.aplica_modo(""); // an empty text changes nothing
    EXPECT_EQ(t.mpre, 0);
    // Blanks and tabs around a line are ignored, mbcz=5 reads back as 1, and a 300-character
    // mmascara is cut to 255 characters.
    t.aplica_modo("  mbcz=5 \r\n\tmres=0\r\nmmascara=" + std::string(300, 'M') + "\r\n");
    EXPECT_EQ(t.mbcz, 1);
    EXPECT_EQ(t.mres, 0);
    EXPECT_EQ(t.mmascara.size(), 255u);
    t.mcod = "  A*\r\nB?  ";
    // The code is written without its surrounding blanks, and its line break is escaped.
    EXPECT_EQ(t.texto_modo().substr(0, t.texto_modo().find('\r')), "mcod=A*\\r\\nB?");

    t.capitulos_por_codigo = 1;
    t.derivados = 1;
    t.mgeo = 3;
    // inicia puts the mode fields back to their defaults and empties the code and mask, but leaves
    // capitulos_por_codigo, derivados and mgeo as they were.
    t.inicia(); // "Lee originales"
    EXPECT_EQ(t.mres, 1);
    EXPECT_EQ(t.mbcz, 0);
    EXPECT_TRUE(t.mcod.empty() && t.mmascara.empty());
    EXPECT_EQ(t.capitulos_por_codigo, 1);
    EXPECT_EQ(t.derivados, 1);
    EXPECT_EQ(t.mgeo, 3);
}
