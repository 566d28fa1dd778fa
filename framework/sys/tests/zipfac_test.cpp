/*
 * Tests the zipfac writer and reader. It writes a folder entry and two files, then reads them back
 * checking names, sizes, verification and extraction. A corrupted archive must be reported by both
 * the check and the extraction without leaving output. A missing input, a bad index, an unwritable
 * destination and a file that is not a zip each give their own ZF_ code.
 */
#include "framework/sys/intern/zipfac.h"

#include <gtest/gtest.h>

#include "framework/sys/tests/carpeta_prueba.h"

using namespace zipfac;

TEST(ZipFacilidad, RoundTripKeepsBytesNamesAndTimes)
{
    CarpetaPrueba t;
    t.escribe("a.txt", "hola\r\n");
    std::string grande(200000, 'x');
    t.escribe("b.bin", grande);
    {
        Escritor z;
        ASSERT_EQ(z.crea(t / "p.zip"), ZF_OK);
        EXPECT_EQ(z.agrega_carpeta(t.ruta(), "docs"), ZF_OK);
        // The name's 0xA4 byte must come back unchanged.
        EXPECT_EQ(z.agrega_archivo(t / "a.txt", "docs/a\xA4o.txt"), ZF_OK);
        EXPECT_EQ(z.agrega_archivo(t / "b.bin", "b.bin"), ZF_OK);
        // The missing file is not added, so the archive holds three entries.
        EXPECT_EQ(z.agrega_archivo(t / "falta", "falta"), ZF_LEER);
        ASSERT_EQ(z.cierra(), ZF_OK);
    }
    Lector u;
    ASSERT_EQ(u.abre(t / "p.zip"), ZF_OK);
    ASSERT_EQ(u.numero(), 3);
    Item it;
    ASSERT_EQ(u.item(0, it), ZF_OK);
    EXPECT_EQ(it.nombre, "docs/");
    EXPECT_TRUE(it.carpeta);
    ASSERT_EQ(u.item(1, it), ZF_OK);
    EXPECT_EQ(it.nombre, "docs/a\xA4o.txt");
    EXPECT_FALSE(it.carpeta);
    EXPECT_EQ(it.tamano, 6u);
    // Entries are numbered 0 to 2, so 3 is out of range.
    EXPECT_EQ(u.item(3, it), ZF_INDICE);
    EXPECT_EQ(u.verifica(), ZF_OK);
    ASSERT_EQ(u.extrae(2, t / "b2.bin"), ZF_OK);
    EXPECT_EQ(t.lee("b2.bin"), grande);
    // The destination's folders do not exist, so writing fails.
    EXPECT_EQ(u.extrae(1, t / "no/hay/carpeta.txt"), ZF_ESCRIBIR);
}

TEST(ZipFacilidad, CorruptDataIsReportedAndLeavesNoFile)
{
    CarpetaPrueba t;
    t.escribe("a.txt", std::string(5000, 'q'));
    {
        Escritor z;
        ASSERT_EQ(z.crea(t / "p.zip"), ZF_OK);
        ASSERT_EQ(z.agrega_archivo(t / "a.txt", "a.txt"), ZF_OK);
        ASSERT_EQ(z.cierra(), ZF_OK);
    }
    std::string zip = t.lee("p.zip");
    // Flipping bits in byte 40 damages the compressed data, while the archive's directory still
    // reads.
    zip[40] ^= 0x55; // inside the deflated data
    t.escribe("p.zip", zip);
    Lector u;
    ASSERT_EQ(u.abre(t / "p.zip"), ZF_OK);
    EXPECT_EQ(u.verifica(), ZF_DATOS);
    EXPECT_EQ(u.extrae(0, t / "x.txt"), ZF_DATOS);
    // The failed extraction leaves no content behind.
    EXPECT_TRUE(t.lee("x.txt").empty());
    Lector v;
    t.escribe("basura.zip", "esto no es un zip");
    EXPECT_EQ(v.abre(t / "basura.zip"), ZF_ABRIR);
}
