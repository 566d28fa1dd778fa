/*
 * Tests Cini, a key=value settings store kept in CRLF text files. Each test builds files in a
 * temporary CarpetaPrueba folder, opens them with abre, and queries them with lee or its typed
 * forms. It then changes entries with pon and its typed forms and checks the change counter from
 * modificado and the bytes graba writes. Entries are kept in key order, which linea and saved
 * files show. Some tests call pon_programa to point the program's public and private folders at
 * temporary folders, so that abre() without a name finds the per-user file through usuarios.ini.
 */
#include "framework/sys/Cini.h"

#include <gtest/gtest.h>

#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/sys/programa.h"
#include "framework/sys/tests/carpeta_prueba.h"

namespace
{
// Turns a null result into "<null>" so lee results can be compared as std::string, and a null
// return shows in the failure message instead of being used to build a string.
std::string s(const char* t)
{
    return t ? t : "<null>";
}
} // namespace

TEST(Cini, LookupsAndDefaults)
{
    CarpetaPrueba t;
    // The file is unsorted ("zeta" first), with spaces around one line and an empty value, so the
    // lookups below check trimming, key order and that only the first "=" splits key from value.
    t.escribe("p.ini", "zeta=1\r\n  ventana_x=10  \r\nclave=\r\nalfa=a=b\r\n");
    Cini ini;
    ASSERT_EQ(ini.abre((t / "p.ini").c_str()), 0);
    EXPECT_EQ(s(ini.lee("ventana_x", "d")), "10");
    EXPECT_EQ(s(ini.lee("ventana", "d")), "d");
    // Neither a prefix nor an extension of a stored key matches: "ventana" and "ventana_x_max"
    // both fall back to the default although "ventana_x" exists.
    EXPECT_EQ(s(ini.lee("ventana_x_max", "d")), "d");
    EXPECT_EQ(s(ini.lee("clave", "d")), "d"); // empty value
    EXPECT_EQ(s(ini.lee("alfa", "d")), "a=b");
    EXPECT_EQ(s(ini.lee("zeta", "d")), "1"); // found after sorting
    EXPECT_EQ(ini.lee_entero("ventana_x", 7), 10);
    EXPECT_EQ(ini.lee_entero("nada", 7), 7);
    EXPECT_DOUBLE_EQ(ini.lee_real("nada", 2.5), 2.5);
    // Lookups do not count as changes, so the counter is still 0 after abre and reads.
    EXPECT_EQ(ini.modificado(), 0);
}

TEST(Cini, SetKeepsOrderAndCounts)
{
    Cini ini;
    ini.pon("b", "2");
    ini.pon("a", "1");
    ini.pon("c", "3");
    // Setting an existing key replaces its value instead of adding a line, so three keys remain,
    // yet each of the four pon calls counts as a change.
    ini.pon("b", "22");
    ASSERT_EQ(ini.numero(), 3);
    EXPECT_STREQ(ini.linea(0), "a=1");
    EXPECT_STREQ(ini.linea(1), "b=22");
    EXPECT_EQ(ini.modificado(), 4);
    // pon_real writes 0.1 in its short form "0.1".
    ini.pon_real("r", 0.1);
    EXPECT_STREQ(ini.lee("r", ""), "0.1");
    ini.pon_entero("e", -5);
    EXPECT_EQ(ini.lee_entero("e", 0), -5);
}

TEST(Cini, NumberListsAndDataBlocks)
{
    Cini ini;
    const unsigned char dos[] = {0x01, 0xFF};
    ini.pon_datos("d", dos, 2);
    // Each byte is written as a signed decimal followed by a space: 0x01 gives "1 " and 0xFF gives
    // "-1 ".
    EXPECT_STREQ(ini.lee("d", ""), "1 -1 ");
    unsigned char b[3] = {9, 9, 9};
    // Asking for 3 bytes from a 2-byte block fails with -1, sets ultimo_error and leaves the
    // buffer untouched, so b[0] stays 9.
    EXPECT_EQ(ini.lee_datos("d", b, 3), -1);
    EXPECT_NE(std::string(ultimo_error).find("Fuera de límites"), std::string::npos);
    EXPECT_EQ(b[0], 9);
    EXPECT_EQ(ini.lee_datos("d", b, 2), 0);
    EXPECT_EQ(b[1], 0xFF);

    Clis v(4);
    const int32_t n[] = {5, -70000, 3};
    v.escribe(n, 3, -2);
    ini.pon_enteros("l", v);
    EXPECT_STREQ(ini.lee("l", ""), "5 -70000 3 ");
    Clis r(4), cortos(2);
    EXPECT_EQ(ini.lee_enteros("l", r), 0);
    ASSERT_EQ(r.numero(), 3);
    EXPECT_EQ(*r.elemento<int32_t>(1), -70000);
    EXPECT_EQ(ini.lee_cortos("l", cortos), 0);
    // lee_cortos narrows each value to int16_t, so -70000 comes back as the same 16-bit value that
    // static_cast gives.
    EXPECT_EQ(*cortos.elemento<int16_t>(1), static_cast<int16_t>(-70000));
    // A list typed with commas reads the same.
    ini.pon("c", "9000,9001,0, 9120");
    Clis comas(4);
    EXPECT_EQ(ini.lee_enteros("c", comas), 0);
    ASSERT_EQ(comas.numero(), 4);
    EXPECT_EQ(*comas.elemento<int32_t>(1), 9001);
    EXPECT_EQ(*comas.elemento<int32_t>(3), 9120);
    Clis intacta(4);
    intacta.escribe(n, 1, -2);
    // A missing key returns 0 and leaves the list as it was, here one element, without clearing
    // it.
    EXPECT_EQ(ini.lee_enteros("falta", intacta), 0);
    EXPECT_EQ(intacta.numero(), 1);
}

TEST(Cini, FileFormRoundTripIsByteExact)
{
    CarpetaPrueba t;
    // "\/" is a line break inside a value; 0xF6 reads as a backslash.
    t.escribe("a.ini", "b=uno\\/dos\r\na=C:\xF6"
                       "datos\r\n");
    Cini ini;
    ini.abre((t / "a.ini").c_str());
    // On reading, "\/" becomes CRLF inside the value, and graba turns it back into "\/".
    EXPECT_STREQ(ini.lee("b", ""), "uno\r\ndos");
    EXPECT_STREQ(ini.lee("a", ""), "C:\\datos");
    EXPECT_EQ(ini.graba((t / "b.ini").c_str()), 0); // a name always writes
    // The saved file is in key order ("a" before "b"), and the value read from the 0xF6 byte is
    // written as a plain backslash.
    EXPECT_EQ(t.lee("b.ini"), "a=C:\\datos\r\nb=uno\\/dos\r\n");
    EXPECT_EQ(ini.graba(), 0); // unmodified: nothing to write
    // A bare "\n" inside a value is written as a space ("x y"), not as "\/".
    ini.pon("c", "x\ny");
    // Without a name, graba writes the modified store to the file given to abre and resets the
    // counter to 0.
    EXPECT_EQ(ini.graba(), 0);
    EXPECT_EQ(ini.modificado(), 0);
    EXPECT_EQ(t.lee("a.ini"), "a=C:\\datos\r\nb=uno\\/dos\r\nc=x y\r\n");
}

TEST(Cini, SavingUnderANameClearsTheChangeCounter)
{
    // A store saved under a name stayed modified, so its destructor wrote it again
    // to its own file.
    CarpetaPrueba t;
    t.escribe("a.ini", "a=1\r\n");
    {
        Cini ini;
        ini.abre((t / "a.ini").c_str());
        ini.pon("a", "2");
        ASSERT_EQ(ini.graba((t / "b.ini").c_str()), 0);
        EXPECT_EQ(ini.modificado(), 0);
        // With the counter at 0, graba_si_modificado writes nothing, so a.ini still holds "a=1"
        // after the store is destroyed at the closing brace.
        EXPECT_EQ(ini.graba_si_modificado(), 0);
    }
    EXPECT_EQ(t.lee("b.ini"), "a=2\r\n");
    EXPECT_EQ(t.lee("a.ini"), "a=1\r\n");
}

TEST(Cini, SaveFailureIsReportedAndKeepsChanges)
{
    CarpetaPrueba t;
    Cini ini;
    // The folder does not exist, so nothing is read and abre's result is ignored, but graba still
    // targets this name.
    ini.abre((t / "no/existe/p.ini").c_str());
    ini.pon("a", "1");
    EXPECT_NE(ini.graba(), 0);
    // After the failed write the change is still counted, so modificado stays 1.
    EXPECT_EQ(ini.modificado(), 1);
}

TEST(Cini, UserFileThroughUsuariosIni)
{
    CarpetaPrueba pub, pri;
    const std::string usuario = usuario_windows();
    pub.escribe("usuarios.ini", "dir_inis=" + pub.ruta() + "\\users\r\n");
    std::filesystem::create_directories(pub / "users");
    pri.escribe("prog.ini", "lenguaje=espa\xC3\xB1ol\r\n"); // UTF-8 on disk only here
    pon_programa(pub.ruta().c_str(), pri.ruta().c_str(), "prog");

    Cini ini;
    ASSERT_EQ(ini.abre(), 0);
    // The per-user file is named from the program name, "_", the user name from usuario_windows
    // and ".ini".
    const std::string propio = "users/prog_" + usuario + ".ini";
    EXPECT_EQ(ini.archivo(), pub / propio);
    EXPECT_EQ(ini.carpeta(), pub / "users");
    // The per-user file did not exist, so abre created it as a byte copy of the default prog.ini
    // in the private folder.
    EXPECT_EQ(pub.lee(propio), pri.lee("prog.ini")); // seeded from the default file
    ini.pon("x", "1");
    ASSERT_EQ(ini.graba(), 0);
    EXPECT_NE(pub.lee(propio).find("x=1"), std::string::npos);
    // Saving writes only the per-user file; the default file keeps its contents.
    EXPECT_EQ(pri.lee("prog.ini").find("x=1"), std::string::npos);
}

TEST(Cini, MissingSettingsFolderFallsBackToDefaultFile)
{
    CarpetaPrueba pub, pri;
    pub.escribe("usuarios.ini", "dir_inis=" + pub.ruta() + "/no_existe\r\n");
    pri.escribe("prog.ini", "a=1\r\n");
    pon_programa(pub.ruta().c_str(), pri.ruta().c_str(), "prog");
    Cini ini;
    ini.abre();
    // The folder named by dir_inis is missing and there is no local "inis" folder, so abre uses
    // the default file in the private folder.
    EXPECT_EQ(ini.archivo(), pri / "prog.ini");
    EXPECT_STREQ(ini.lee("a", ""), "1");

    // With a local "inis" folder the user file lives there.
    std::filesystem::create_directories(pub / "inis");
    Cini otro;
    otro.abre();
    EXPECT_EQ(otro.archivo(), pub / ("inis/prog_" + std::string(usuario_windows()) + ".ini"));
}

TEST(Cini, NamedIntegersAndKeyLists)
{
    Cini ini;
    // Values hold space-separated "name,number" pairs.
    ini.pon("a", "a,1 b,2");
    ini.pon("b", "a,1 2");
    Clistex nombres;
    Clis valores(4);
    ASSERT_EQ(ini.lee_textos_enteros("a", nombres, valores), 0);
    ASSERT_EQ(nombres.numero(), 2);
    EXPECT_STREQ(nombres.texto(1), "b");
    EXPECT_EQ(*valores.elemento<int32_t>(1), 2);
    // With a bare number among the items, the call still returns 0, the names list comes back
    // empty and both numbers are kept.
    ASSERT_EQ(ini.lee_textos_enteros("b", nombres, valores), 0);
    EXPECT_EQ(nombres.numero(), 0);
    EXPECT_EQ(valores.numero(), 2);
    ASSERT_EQ(ini.lee_textos_enteros("a", nombres, valores), 0);
    ini.pon_textos_enteros("c", nombres, valores);
    // pon_textos_enteros writes each pair followed by a space, the same form that
    // lee_textos_enteros reads.
    EXPECT_STREQ(ini.lee("c", ""), "a,1 b,2 ");

    ini.pon("vent_uno", "1");
    ini.pon("VENT_dos", "2");
    ini.pon("ventana", "3");
    Clistex claves;
    // The prefix is matched without regard to case, so "VENT_dos" counts while "ventana" does not,
    // and keys come back with the prefix removed.
    ASSERT_EQ(ini.lista_claves("vent_", claves), 0);
    ASSERT_EQ(claves.numero(), 2);
    EXPECT_STREQ(claves.texto(0), "dos");
    EXPECT_STREQ(claves.texto(1), "uno");
}

TEST(Cini, LongKeysDoNotReplaceOtherKeys)
{
    // Keys past 254 characters used to be searched cut short, without the "=", so they
    // matched and overwrote any key sharing that start.
    const std::string base(300, 'k');
    const std::string a = base + "a", b = base + "b";
    Cini ini;
    ASSERT_EQ(ini.pon(a.c_str(), "1"), 0);
    ASSERT_EQ(ini.pon(b.c_str(), "2"), 0);
    ASSERT_EQ(ini.numero(), 2);
    EXPECT_STREQ(ini.lee(a.c_str(), "d"), "1");
    EXPECT_STREQ(ini.lee(b.c_str(), "d"), "2");
    // The shared 300-character start is not a key by itself, so the default comes back.
    EXPECT_STREQ(ini.lee(base.c_str(), "d"), "d");
}
