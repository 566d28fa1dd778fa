/*
 * Tests Calmacen, a storage file of nested storages and streams addressed by paths, and Cflujo, a
 * stream inside it. The tests create a file, write byte streams and key-protected streams, close
 * it, reopen it read-only and read everything back. They also list, rename and delete entries,
 * check name length, read lines and ";" fields with and without code page conversion, and check
 * that failures return -1 with text in ultimo_error.
 */
#include "framework/sys/almacen.h"

#include <gtest/gtest.h>

#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/sys/tests/carpeta_prueba.h"

TEST(Almacen, PathsCreateStoragesAndReadBack)
{
    CarpetaPrueba t;
    const std::string f = t / "d.stg";
    {
        Calmacen raiz;
        ASSERT_EQ(raiz.crea(f.c_str(), STGM_CREA), 0);
        EXPECT_EQ(es_almacen(f.c_str()), 1);
        // Writing a nested path creates the storages "a" and "b" on the way.
        ASSERT_EQ(raiz.graba_bytes("a\\b\\datos", "hola", 4), 0);
        // The second argument of existe selects a storage (true) or a stream (false), so the same
        // path answers 1 for one and 0 for the other.
        EXPECT_EQ(raiz.existe("a\\b\\datos", false), 1);
        EXPECT_EQ(raiz.existe("a\\b\\datos", true), 0);
        EXPECT_EQ(raiz.existe("a\\b", true), 1);
        EXPECT_EQ(raiz.existe("x\\y", true), 0);
        Clis texto = Clis::Clis_texto("contenido protegido");
        // The 16-byte key protects the stream's contents, and reading it back needs the same key.
        ASSERT_EQ(raiz.graba_flujo("TEX\\c1", texto, true, "CAB1234567890123", 16), 0);
        ASSERT_EQ(raiz.cierra(), 0);
    }
    Calmacen raiz;
    ASSERT_EQ(raiz.abre(f.c_str(), STGM_LECTURA), 0);
    char b[4];
    // Forward slashes work as path separators as well as backslashes.
    ASSERT_EQ(raiz.lee_bytes("a/b/datos", b, 4), 0);
    EXPECT_EQ(std::string(b, 4), "hola");
    EXPECT_EQ(raiz.longitud_flujo("a\\b\\datos"), 4);
    Clis leida(1);
    ASSERT_EQ(raiz.lee_flujo("TEX\\c1", leida, true, "CAB1234567890123", 16), 0);
    EXPECT_STREQ(leida.texto(), "contenido protegido");
    // A different key fails with -1 instead of returning the stored text.
    EXPECT_EQ(raiz.lee_flujo("TEX\\c1", leida, true, "OTRA567890123456", 16), -1);
    EXPECT_NE(std::string(ultimo_error).find("En versión"), std::string::npos);
    EXPECT_EQ(raiz.lee_bytes("a\\b\\nada", b, 4), -1);
    EXPECT_NE(std::string(ultimo_error).find("Fichero no encontrado"), std::string::npos);
}

TEST(Almacen, ListRenameDeleteAndNames)
{
    CarpetaPrueba t;
    Calmacen raiz;
    ASSERT_EQ(raiz.crea((t / "l.stg").c_str(), STGM_CREA), 0);
    for (const char* n : {"uno.txt", "dos.bin", "tres.txt"})
        ASSERT_EQ(raiz.graba_bytes(n, "x", 1), 0);
    ASSERT_EQ(raiz.graba_bytes("sub\\s.txt", "x", 1), 0);
    std::vector<std::string> l;
    // With false only streams are listed, so the "sub" storage is not included although "*" would
    // match it.
    ASSERT_EQ(raiz.lista("*.txt", l, false), 0);
    EXPECT_EQ(l, (std::vector<std::string>{"uno.txt", "tres.txt"}));
    ASSERT_EQ(raiz.lista("*", l, true), 0);
    EXPECT_EQ(l, (std::vector<std::string>{"sub"}));
    ASSERT_EQ(raiz.renombra("dos.bin", "cuatro.bin"), 0);
    EXPECT_EQ(raiz.existe("cuatro.bin", false), 1);
    ASSERT_EQ(raiz.elimina("sub"), 0);
    EXPECT_EQ(raiz.existe("sub", true), 0);
    // Names are limited to 31 characters: 32 is refused with "Nombre no válido" and 31 is
    // accepted.
    EXPECT_EQ(raiz.graba_bytes(std::string(32, 'n').c_str(), "x", 1), -1);
    EXPECT_NE(std::string(ultimo_error).find("Nombre no válido"), std::string::npos);
    EXPECT_EQ(raiz.graba_bytes(std::string(31, 'n').c_str(), "x", 1), 0);
}

TEST(Almacen, StreamsReadLinesFieldsAndCodePage)
{
    CarpetaPrueba t;
    Calmacen raiz;
    ASSERT_EQ(raiz.crea((t / "s.stg").c_str(), STGM_CREA), 0);
    Cflujo f(&raiz);
    ASSERT_EQ(f.crea("lineas", STGM_CREA), 0);
    ASSERT_EQ(f.graba_texto("abcdef\r\n"), 0);
    char b[4];
    ASSERT_EQ(f.posiciona(0, 0), 0);
    // With a 4-byte buffer each call returns at most 3 characters and the rest of the line comes
    // on the next call. After "abc" and "def" the line end gives "", and only the following call
    // reports 1.
    EXPECT_EQ(f.lee_linea(b, 4), 0);
    EXPECT_STREQ(b, "abc");
    EXPECT_EQ(f.lee_linea(b, 4), 0);
    EXPECT_STREQ(b, "def");
    EXPECT_EQ(f.lee_linea(b, 4), 0);
    EXPECT_STREQ(b, "");
    EXPECT_EQ(f.lee_linea(b, 4), 1);

    Cflujo g(&raiz);
    ASSERT_EQ(g.crea("dos", STGM_CREA), 0);
    // With pagina_codigo 1, graba works on its own copy of the bytes, and the field is read back
    // unchanged.
    g.pagina_codigo = 1;
    char dato[] = "a\xF1o;x";
    ASSERT_EQ(g.graba(dato, 5), 0);
    EXPECT_STREQ(dato, "a\xF1o;x"); // the caller's bytes stay
    Clis campo(1);
    EXPECT_EQ(g.lee_campo(campo, ";", 0), 0);
    EXPECT_STREQ(campo.texto(), "a\xF1o");
    g.pagina_codigo = 0;
    EXPECT_EQ(g.lee_campo(campo, ";", 0), 0);
    // With pagina_codigo 0, the same stored bytes come back converted, 0xF1 reading as 0xA4.
    EXPECT_STREQ(campo.texto(), "a\xA4o");

    Cflujo cerrado(&raiz);
    EXPECT_EQ(cerrado.graba("x", 1), -1);
    EXPECT_NE(std::string(ultimo_error).find("No existe archivo"), std::string::npos);
}

TEST(Almacen, OpenFailures)
{
    CarpetaPrueba t;
    Calmacen raiz;
    EXPECT_EQ(raiz.abre((t / "falta.stg").c_str(), STGM_LECTURA), -1);
    EXPECT_NE(std::string(ultimo_error).find("Fichero no encontrado"), std::string::npos);
    t.escribe("texto.txt", "hola");
    EXPECT_EQ(es_almacen((t / "texto.txt").c_str()), 0);
    EXPECT_EQ(raiz.abre((t / "texto.txt").c_str(), STGM_LECTURA), -1);
    EXPECT_NE(std::string(ultimo_error).find("Cabecera no válida"), std::string::npos);
    // A sub-storage whose parent storage is not open fails to open any name.
    Calmacen sub(&raiz);
    EXPECT_EQ(sub.abre("x", STGM_LECTURA), -1);
}
