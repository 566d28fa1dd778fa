/*
 * Tests file copies, code-page conversion, folder copies, numbered and zipped backups, and the
 * split and join of FIEBDC, text and binary files. Most calls return 0 or -1 and leave their
 * reason in ultimo_error, which error_tiene searches by substring. Backups read their folder, copy
 * limit and zip choice from the ini_programa settings, which outlive each test, so a test that
 * turns zipping on turns it off again.
 */
#include "framework/sys/copias.h"

#include <gtest/gtest.h>

#include "framework/core/mem.h"
#include "framework/sys/Cini.h"
#include "framework/sys/arczip.h"
#include "framework/sys/carpetas.h"
#include "framework/sys/tests/carpeta_prueba.h"

namespace
{
// True when the last error message contains t anywhere, so checks need not match the whole text.
bool error_tiene(const char* t)
{
    return std::string(ultimo_error).find(t) != std::string::npos;
}

// A FIEBDC text with ~V and ~K records, then 60 pairs of ~C and ~T records with CRLF ends, closed
// by a \x1A byte; large enough to need several 1000-byte parts.
std::string bc3_prueba()
{
    std::string b = "~V|SOFT|FIEBDC-3/2020|Prueba|\r\n~K|\\2\\2\\3\\2\\2\\2\\2\\EUR\\|\r\n";
    for (int i = 0; i < 60; ++i)
        b += "~C|C" + std::to_string(i) + "|m2|Partida n\xBA " + std::to_string(i) +
             "|12.50|010124|0|\r\n~T|C" + std::to_string(i) + "|Texto largo con a\xF1o|\r\n";
    b += "\x1A";
    return b;
}
} // namespace

TEST(Copias, PlainCopyReplacesAndKeepsTimes)
{
    CarpetaPrueba t;
    t.escribe("a.txt", "nuevo");
    t.escribe("b.txt", "viejo");
    // The target is made read-only; copia_ruta must still replace it and leave it writable, as
    // checked below.
    std::filesystem::permissions(t / "b.txt", std::filesystem::perms::owner_read);
    ASSERT_EQ(arcpon_fecha((t / "a.txt").c_str(), 1600000000), 0);
    ASSERT_EQ(copia_ruta((t / "a.txt").c_str(), (t / "b.txt").c_str()), 0);
    EXPECT_EQ(t.lee("b.txt"), "nuevo");
    EXPECT_EQ(arcfecha_modificacion((t / "b.txt").c_str()), 1600000000);
    EXPECT_NE(std::filesystem::status(t / "b.txt").permissions() &
                  std::filesystem::perms::owner_write,
              std::filesystem::perms::none);
    EXPECT_EQ(copia_ruta((t / "falta.txt").c_str(), (t / "c.txt").c_str()), -1);
    EXPECT_TRUE(error_tiene("Copiando"));
    // A failed copy creates no target.
    EXPECT_FALSE(std::filesystem::exists(t / "c.txt"));
}

TEST(Copias, CodePageCopiesInPlaceNewAndAppended)
{
    CarpetaPrueba t;
    t.escribe("dos.txt", "caf\x82");
    // A mode and an existing new target: refused.
    t.escribe("ya.txt", "x");
    EXPECT_EQ(arccopia((t / "dos.txt").c_str(), (t / "ya.txt").c_str(), 850, 0), -1);
    EXPECT_TRUE(error_tiene("Existe el archivo"));
    ASSERT_EQ(arccopia((t / "dos.txt").c_str(), (t / "win.txt").c_str(), 850, 0), 0);
    EXPECT_EQ(t.lee("win.txt"), "caf\xE9");
    // Source and target on the same path convert in place; with 0, 1 the byte goes back to the
    // value it had in dos.txt.
    ASSERT_EQ(arccopia((t / "win.txt").c_str(), (t / "win.txt").c_str(), 0, 1), 0); // in place
    EXPECT_EQ(t.lee("win.txt"), "caf\x82");
    // A null target converts the source itself.
    ASSERT_EQ(arccopia((t / "dos.txt").c_str(), nullptr, 850, 0), 0);
    EXPECT_EQ(t.lee("dos.txt"), "caf\xE9");
    // The last argument appends to the existing target instead of refusing it.
    ASSERT_EQ(arccopia((t / "dos.txt").c_str(), (t / "ya.txt").c_str(), 0, 0, true), 0);
    EXPECT_EQ(t.lee("ya.txt"), "xcaf\xE9");
}

TEST(Copias, FolderCopies)
{
    CarpetaPrueba t;
    t.escribe("o/a.txt", "a");
    t.escribe("o/sub/b.txt", "b");
    ASSERT_EQ(copia_directorio((t / "o").c_str(), (t / "d").c_str()), 0);
    // Copying a folder puts it, under its own name, inside the target folder.
    EXPECT_EQ(t.lee("d/o/a.txt"), "a");
    EXPECT_EQ(t.lee("d/o/sub/b.txt"), "b");
    // A wildcard copies only the matching files, straight into the target, without subfolders.
    ASSERT_EQ(copia_directorio((t / "o/*.txt").c_str(), (t / "e").c_str()), 0);
    EXPECT_EQ(t.lee("e/a.txt"), "a");
    EXPECT_FALSE(std::filesystem::exists(t / "e/sub"));
    EXPECT_EQ(copia_directorio((t / "o").c_str(), (t / "o/a.txt").c_str()), -1);
    EXPECT_TRUE(error_tiene("No es directorio"));
}

TEST(Copias, NumberedBackupsRotate)
{
    CarpetaPrueba t;
    t.escribe("obra.qub", "v1");
    ini_programa().pon("copSegur_directorio", (t / "copias").c_str());
    ini_programa().pon("copSegur_numMaxCopias", "2");
    ini_programa().pon("copSegur_copComprimida", "0");
    std::filesystem::create_directories(t / "copias");
    const std::string db = t / "obra.qub";
    std::string salida;
    // Each pass gives the file a new modification time before backing it up; the call after the
    // loop, with no new time, is refused as identical.
    for (int i = 1; i <= 4; ++i) {
        ASSERT_EQ(arcpon_fecha(db.c_str(), 1600000000 + i * 100), 0);
        ASSERT_EQ(copia_seguridad(db.c_str(), salida), 0) << ultimo_error;
    }
    // After four calls salida names backup 0004.
    EXPECT_EQ(salida, t / "copias/obra_bak_0004.qub");
    // Two earlier backups are kept beside the new one.
    const auto quedan = copias_intern::numeradas((t / "copias/obra_bak_0000.qub").c_str(), true);
    EXPECT_EQ(quedan, (std::vector<std::string>{t / "copias/obra_bak_0002.qub",
                                                t / "copias/obra_bak_0003.qub",
                                                t / "copias/obra_bak_0004.qub"}));
    // Unchanged file: refused with the system's text.
    EXPECT_EQ(copia_seguridad(db.c_str(), salida), -1);
    EXPECT_STREQ(ultimo_error, "Archivo idéntico al de la última copia de seguridad.");
    t.escribe("obra.txt", "");
    // The .txt name is refused, while the .qub name above is accepted.
    EXPECT_EQ(copia_seguridad((t / "obra.txt").c_str(), salida), -1);
    EXPECT_TRUE(error_tiene("Error en el nombre del archivo"));
}

TEST(Copias, CompressedBackupIsCheckedAndKeepsName)
{
    CarpetaPrueba t;
    t.escribe("obra.qub", std::string(5000, 'q'));
    ini_programa().pon("copSegur_directorio", t.ruta().c_str());
    ini_programa().pon("copSegur_numMaxCopias", "20");
    ini_programa().pon("copSegur_copComprimida", "1");
    std::string salida;
    ASSERT_EQ(copia_seguridad((t / "obra.qub").c_str(), salida), 0) << ultimo_error;
    // salida reports the .qub name even though, with zipping on, the file on disk is a .quz
    // archive holding an entry of that name.
    EXPECT_EQ(salida, t / "obra_bak_0001.qub");
    EXPECT_FALSE(std::filesystem::exists(t / "obra_bak_0001.qub"));
    Carczip z;
    ASSERT_EQ(z.abre((t / "obra_bak_0001.quz").c_str()), 0) << ultimo_error;
    ASSERT_EQ(z.extrae_nombre("obra_bak_0001.qub", (t / "x.qub").c_str()), 0);
    EXPECT_EQ(t.lee("x.qub"), t.lee("obra.qub"));
    // Reset so later tests sharing ini_programa make plain copies.
    ini_programa().pon("copSegur_copComprimida", "0");
}

TEST(Copias, SplitAndJoinFiebdcIsByteIdentical)
{
    CarpetaPrueba t;
    const std::string original = bc3_prueba();
    t.escribe("obra.bc3", original);
    ASSERT_EQ(divide_fiebdc((t / "obra.bc3").c_str(), 1000), 0) << ultimo_error;
    // Parts are named obra1.bc3, obra2.bc3 and so on; the loop stops at the first missing number.
    for (int i = 1; std::filesystem::exists(t / ("obra" + std::to_string(i) + ".bc3")); ++i) {
        const std::string p = t.lee("obra" + std::to_string(i) + ".bc3");
        EXPECT_LE(p.size(), 1000u);
        if (i > 1) {
            EXPECT_EQ(p[0], '~'); // every part starts at a record
        }
    }
    // The original is moved aside so une_archivos can write obra.bc3 from the parts and the result
    // can be compared.
    std::filesystem::rename(t / "obra.bc3", t / "original.bc3");
    ASSERT_EQ(une_archivos((t / "obra.bc3").c_str()), 0) << ultimo_error;
    EXPECT_EQ(t.lee("obra.bc3"), original);
    // The joined name must be free.
    EXPECT_EQ(une_archivos((t / "obra.bc3").c_str()), -1);
}

TEST(Copias, SplitChecks)
{
    CarpetaPrueba t;
    t.escribe("obra2.bc3", bc3_prueba());
    // obra2.bc3 is refused by its name, while obra0.bc3 below is accepted.
    EXPECT_EQ(divide_fiebdc((t / "obra2.bc3").c_str(), 1000), -1);
    EXPECT_TRUE(error_tiene("Nombre de archivo incorrecto"));
    t.escribe("cero/obra0.bc3", bc3_prueba());
    // A part size larger than the whole file is refused.
    EXPECT_EQ(divide_fiebdc((t / "cero/obra0.bc3").c_str(), 1000000), -1);
    EXPECT_TRUE(error_tiene("Archivo de tamaño incorrecto o insuficiente"));
    EXPECT_EQ(divide_fiebdc((t / "cero/obra0.bc3").c_str(), 1000), 0);
    EXPECT_TRUE(std::filesystem::exists(t / "cero/obra1.bc3"));
    // An existing part is never overwritten.
    EXPECT_EQ(divide_fiebdc((t / "cero/obra0.bc3").c_str(), 1000), -1);
    EXPECT_TRUE(error_tiene("Existe el archivo"));
}

TEST(Copias, JoinTellsMissingFromGap)
{
    CarpetaPrueba t;
    EXPECT_EQ(une_archivos((t / "obra.bc3").c_str()), -1);
    EXPECT_TRUE(error_tiene("Archivo no encontrado"));
    t.escribe("obra1.bc3", "uno");
    t.escribe("obra3.bc3", "tres");
    EXPECT_EQ(une_archivos((t / "obra.bc3").c_str()), -1);
    // The first gap is named and nothing is written.
    EXPECT_TRUE(error_tiene("Falta la parte 2"));
    EXPECT_FALSE(std::filesystem::exists(t / "obra.bc3"));
    t.escribe("obra2.bc3", "dos");
    ASSERT_EQ(une_archivos((t / "obra.bc3").c_str()), 0);
    // Parts are joined in number order.
    EXPECT_EQ(t.lee("obra.bc3"), "unodostres");
}

TEST(Copias, TextAndBinarySplits)
{
    CarpetaPrueba t;
    std::string texto;
    for (int i = 0; i < 30; ++i)
        texto += "linea numero " + std::to_string(i) + "\r\n";
    // A 150-character line longer than the 100-byte limit still joins back byte for byte.
    texto += std::string(150, 'L') + "\r\n";
    t.escribe("t.txt", texto);
    ASSERT_EQ(divide_texto((t / "t.txt").c_str(), 100), 0);
    std::filesystem::rename(t / "t.txt", t / "orig.txt");
    ASSERT_EQ(une_archivos((t / "t.txt").c_str()), 0);
    EXPECT_EQ(t.lee("t.txt"), texto);

    std::string bin(2500, '\0');
    for (size_t i = 0; i < bin.size(); ++i)
        bin[i] = static_cast<char>(i * 7);
    t.escribe("b.dat", bin);
    ASSERT_EQ(divide_binario((t / "b.dat").c_str(), 1000), 0);
    // 2500 bytes in 1000-byte parts: two full parts and a last one of 500.
    EXPECT_EQ(t.lee("b1.dat").size(), 1000u);
    EXPECT_EQ(t.lee("b3.dat").size(), 500u);
    EXPECT_FALSE(std::filesystem::exists(t / "b4.dat"));
}

TEST(Copias, Filters)
{
    CarpetaPrueba t;
    t.escribe("p.prn", "a\x1B(s10H"
                       "b\x01\tc\r\n");
    int32_t n = 0;
    ASSERT_EQ(quita_escapes_pcl((t / "p.prn").c_str(), n), 0);
    EXPECT_EQ(t.lee("p.prn"), "ab\tc\r\n");
    // n counts removed bytes: the six of the escape sequence plus \x01 make 7; tab and CRLF are
    // kept.
    EXPECT_EQ(n, 7);
    t.escribe("l.txt", "uno\r\nUNO\r\ndos\nuno\n");
    ASSERT_EQ(quita_lineas_duplicadas((t / "l.txt").c_str(), n), 0);
    // Only UNO, right after uno, is dropped; the uno that follows dos stays, so n is 1.
    EXPECT_EQ(t.lee("l.txt"), "uno\r\ndos\nuno\n");
    EXPECT_EQ(n, 1);
    EXPECT_EQ(quita_caracteres_especiales((t / "falta").c_str(), n), -1);
}
