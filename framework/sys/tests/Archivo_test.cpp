/*
 * GoogleTest cases for Archivo and the arc* whole-file functions, each run in its own
 * CarpetaPrueba folder, checking return codes and the text left in ultimo_error.
 */
#include "framework/sys/Archivo.h"

#include <csignal>
#include <filesystem>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/sys/tests/carpeta_prueba.h"

namespace
{
std::string texto(const Clis& l)
{
    return std::string(l.texto(), l.numero());
}
bool ultimo_error_tiene(const char* t)
{
    return std::string(ultimo_error).find(t) != std::string::npos;
}
} // namespace

TEST(Archivo, OpenModesAndErrors)
{
    CarpetaPrueba t;
    Archivo a;
    // A missing file gives -1 and records "Al abrir archivo".
    EXPECT_EQ(a.abre_lectura((t / "falta").c_str()), -1);
    EXPECT_TRUE(ultimo_error_tiene("Al abrir archivo"));
    EXPECT_FALSE(a.abierto());
    EXPECT_EQ(a.abre("", "rb", 0), -1);
    ASSERT_EQ(a.crea((t / "x.txt").c_str()), 0);
    EXPECT_EQ(a.graba("hola", 4), 0);
    EXPECT_EQ(a.longitud(), 4);
    EXPECT_EQ(a.cierra(), 0);
    EXPECT_EQ(a.crea((t / "X.TXT").c_str()), -1); // exists, found ignoring case
    EXPECT_TRUE(ultimo_error_tiene("Existe el archivo"));
    ASSERT_EQ(a.abre_agrega((t / "x.txt").c_str()), 0);
    EXPECT_EQ(a.graba("!", 1), 0);
    a.cierra();
    EXPECT_EQ(t.lee("x.txt"), "hola!");
    ASSERT_EQ(a.abre_o_crea((t / "nuevo.txt").c_str()), 0);
    // abre_o_crea opens with COMPARTE_NADA.
    EXPECT_EQ(a.comparte(), COMPARTE_NADA);
    a.cierra();
    // Operations on a closed object
    char b[8];
    // On a closed object lee returns 1 with "!fp", while graba and lee_linea return -1 and
    // longitud returns 0.
    EXPECT_EQ(a.lee(b, 8), 1);
    EXPECT_TRUE(ultimo_error_tiene("!fp"));
    EXPECT_EQ(a.graba("x", 1), -1);
    EXPECT_EQ(a.lee_linea(b, 8), -1);
    EXPECT_EQ(a.longitud(), 0);
}

TEST(Archivo, Lines)
{
    CarpetaPrueba t;
    // "\r\n" is stripped, and a last line without a terminator is still read; after it, lee_linea
    // returns 1.
    t.escribe("l.txt", std::string("ab\r\ncd", 6));
    Archivo a;
    ASSERT_EQ(a.abre_lectura((t / "l.txt").c_str()), 0);
    char b[16];
    EXPECT_EQ(a.lee_linea(b, sizeof b), 0);
    EXPECT_STREQ(b, "ab");
    EXPECT_EQ(a.lee_linea(b, sizeof b), 0);
    EXPECT_STREQ(b, "cd");
    EXPECT_EQ(a.lee_linea(b, sizeof b), 1);

    t.escribe("z.txt", std::string("ab\0cd\n", 6));
    ASSERT_EQ(a.abre_lectura((t / "z.txt").c_str()), 0);
    EXPECT_EQ(a.lee_linea(b, sizeof b), 0);
    EXPECT_STREQ(b, "ab"); // a zero byte ends the line
    EXPECT_EQ(a.lee_linea(b, sizeof b), 0);
    EXPECT_STREQ(b, "cd");

    t.escribe("largo.txt", "abcdef\r\n");
    ASSERT_EQ(a.abre_lectura((t / "largo.txt").c_str()), 0);
    // A buffer of 4 cannot hold the six bytes, so this gives -1 with the size error.
    EXPECT_EQ(a.lee_linea(b, 4), -1);
    EXPECT_TRUE(ultimo_error_tiene("Archivo de tamaño incorrecto o insuficiente"));
    ASSERT_EQ(a.abre_lectura((t / "largo.txt").c_str()), 0);
    EXPECT_EQ(a.lee_linea(b, 7), 0); // six bytes and the terminator fit
    EXPECT_STREQ(b, "abcdef");

    t.escribe("lista.txt", "  uno  \r\n\r\n");
    Clis l(1);
    ASSERT_EQ(a.abre_lectura((t / "lista.txt").c_str()), 0);
    // lee_linea_lista trims the blanks and reads the empty second line as ""; cuenta_lineas then
    // counts 2 lines.
    EXPECT_EQ(a.lee_linea_lista(l), 0);
    EXPECT_EQ(texto(l), "uno");
    EXPECT_EQ(a.lee_linea_lista(l), 0);
    EXPECT_EQ(texto(l), "");
    EXPECT_EQ(a.lee_linea_lista(l), 1);
    EXPECT_EQ(a.cuenta_lineas(), 2);
}

TEST(Archivo, FieldsWithPushback)
{
    CarpetaPrueba t;
    Archivo a;
    Clis l(1);
    t.escribe("a.txt", "a~b~");
    ASSERT_EQ(a.abre_lectura((t / "a.txt").c_str()), 0);
    // 0 when a separator ended the field, 1 when the end of the file did.
    EXPECT_EQ(a.lee_campo(l, "~"), 0);
    EXPECT_EQ(texto(l), "a");
    EXPECT_EQ(a.lee_campo(l, "~"), 0);
    EXPECT_EQ(texto(l), "b");
    EXPECT_EQ(a.lee_campo(l, "~"), 1);
    EXPECT_EQ(texto(l), "");

    t.escribe("b.txt", "a;b\nc");
    ASSERT_EQ(a.abre_lectura((t / "b.txt").c_str()), 0);
    // With ";\n", ';' gives 0 and '\n' gives 1. Since the '\n' is pushed back, the next read sees
    // it again; once lee consumes it, "c" ends at the end of the file with 2.
    EXPECT_EQ(a.lee_campo(l, ";\n"), 0);
    EXPECT_EQ(texto(l), "a");
    EXPECT_EQ(a.lee_campo(l, ";\n"), 1);
    EXPECT_EQ(texto(l), "b");
    EXPECT_EQ(a.lee_campo(l, ";\n"), 1); // the line feed was pushed back
    EXPECT_EQ(texto(l), "");
    char c;
    EXPECT_EQ(a.lee(&c, 1), 1);
    EXPECT_EQ(a.lee_campo(l, ";\n"), 2);
    EXPECT_EQ(texto(l), "c");

    t.escribe("c.txt", "|a|b|");
    ASSERT_EQ(a.abre_lectura((t / "c.txt").c_str()), 0);
    // lee_delimitado returns the texts between the '|' delimiters and 1 when none is left.
    EXPECT_EQ(a.lee_delimitado(l, '|'), 0);
    EXPECT_EQ(texto(l), "a");
    EXPECT_EQ(a.lee_delimitado(l, '|'), 0);
    EXPECT_EQ(texto(l), "b");
    EXPECT_EQ(a.lee_delimitado(l, '|'), 1);

    t.escribe("d.txt", "xx;yy|");
    ASSERT_EQ(a.abre_lectura((t / "d.txt").c_str()), 0);
    // Returns 1, the position of ';' in the set "|;"; the ';' is then the next byte read. At the
    // end of the file it gives -1 with "Fin de archivo incorrecto".
    EXPECT_EQ(a.salta_hasta("|;"), 1);
    EXPECT_EQ(a.lee(&c, 1), 1);
    EXPECT_EQ(c, ';');
    EXPECT_EQ(a.salta_hasta("|"), 0);
    EXPECT_EQ(a.salta_hasta("|"), -1);
    EXPECT_TRUE(ultimo_error_tiene("Fin de archivo incorrecto"));
}

TEST(Archivo, CodePageModes)
{
    CarpetaPrueba t;
    t.escribe("dos.txt", "caf\x82");
    Archivo a;
    Clis l(1);
    ASSERT_EQ(a.abre_lectura((t / "dos.txt").c_str()), 0);
    // 850 makes reading translate the bytes from that code page to 1252.
    a.modo_oem_ansi = 850;
    EXPECT_EQ(a.lee_campo(l, nullptr), 1);
    EXPECT_EQ(texto(l), "caf\xE9");
    a.cierra();
    EXPECT_EQ(a.modo_oem_ansi, 0); // reset by closing

    // Writing translates a copy; the caller's bytes stay.
    ASSERT_EQ(a.abre_nuevo((t / "w.txt").c_str()), 0);
    a.modo_ansi_oem = 1;
    char datos[] = "a\xF1o";
    EXPECT_EQ(a.graba(datos, 3), 0);
    a.cierra();
    EXPECT_STREQ(datos, "a\xF1o");
    EXPECT_EQ(t.lee("w.txt"), "a\xA4o");
}

TEST(Archivo, ListsAndCheckedCounts)
{
    CarpetaPrueba t;
    Archivo a;
    Clis l(4);
    const int32_t v[] = {1, -2, 3};
    l.escribe(v, 3, -2);
    ASSERT_EQ(a.abre_nuevo((t / "l.bin").c_str()), 0);
    // A list written with graba_lista reads back with lee_lista with the same count and elements.
    EXPECT_EQ(a.graba_lista(l), 0);
    a.cierra();
    Clis r(4);
    ASSERT_EQ(a.abre_lectura((t / "l.bin").c_str()), 0);
    EXPECT_EQ(a.lee_lista(r), 0);
    ASSERT_EQ(r.numero(), 3);
    EXPECT_EQ(*r.elemento<int32_t>(1), -2);

    // A count larger than the file holds, or negative, is refused before sizing.
    for (int32_t falso : {1000000, -1}) {
        std::string b(reinterpret_cast<const char*>(&falso), 4);
        b += "abcd";
        t.escribe("malo.bin", b);
        ASSERT_EQ(a.abre_lectura((t / "malo.bin").c_str()), 0);
        Clis x(4);
        EXPECT_NE(a.lee_lista(x), 0);
        // A refused count leaves the list empty.
        EXPECT_EQ(x.numero(), 0);
    }
    t.escribe("resto.bin", "0123456789");
    ASSERT_EQ(a.abre_lectura((t / "resto.bin").c_str()), 0);
    ASSERT_EQ(a.posiciona(4, SEEK_SET), 0);
    Clis resto(1);
    // lee_resto reads from the current position, set by posiciona, to the end.
    EXPECT_EQ(a.lee_resto(resto), 0);
    EXPECT_EQ(texto(resto), "456789");
}

TEST(Archivo, PrintLines)
{
    CarpetaPrueba t;
    Archivo a;
    ASSERT_EQ(a.abre_nuevo((t / "p.txt").c_str()), 0);
    // A null format writes just "\r\n"; each line ends in "\r\n", and "%%" becomes "%".
    EXPECT_EQ(a.imprime_linea(nullptr), 0);
    EXPECT_EQ(a.imprime_linea("%d%%", 5), 0);
    EXPECT_EQ(a.imprime_linea("sin formato"), 0);
    EXPECT_EQ(a.vacia(), 0);
    a.cierra();
    EXPECT_EQ(t.lee("p.txt"), "\r\n5%\r\nsin formato\r\n");
}

TEST(Archivo, WholeFilesVersionsAndScrambling)
{
    CarpetaPrueba t;
    t.escribe("a.txt", "hola");
    Clis l(1);
    // arclee puts a zero after the data that numero() does not count.
    EXPECT_EQ(arclee((t / "a.txt").c_str(), l), 0);
    EXPECT_EQ(l.numero(), 4);
    EXPECT_EQ(l.datos()[4], 0); // terminator after the data

    const std::string nombre = t / "sub/clave.dat"; // last folder level made
    Clis d = Clis::Clis_texto("datos secretos");
    // With the scrambling flag and a 16-byte version header, the file is the header, then
    // "CUBRELCLAVE\r\n", then data in which the plain text no longer appears.
    ASSERT_EQ(arcgraba(nombre.c_str(), d, true, "VERSION-1.0.....", 16), 0);
    const std::string crudo = t.lee("sub/clave.dat");
    EXPECT_EQ(crudo.substr(0, 16), "VERSION-1.0.....");
    EXPECT_EQ(crudo.substr(16, 13), "CUBRELCLAVE\r\n");
    EXPECT_EQ(crudo.find("secretos"), std::string::npos);
    Clis r(1);
    EXPECT_EQ(arclee(nombre.c_str(), r, CLAVE_EXIGIDA, "VERSION-1.0.....", 16), 0);
    EXPECT_EQ(texto(r), "datos secretos");
    // A different version header gives -1 with "En versión".
    EXPECT_EQ(arclee(nombre.c_str(), r, CLAVE_OPCIONAL, "VERSION-2.0.....", 16), -1);
    EXPECT_TRUE(ultimo_error_tiene("En versión"));
    // Optional key: a plain file reads as it is; required key: status 1.
    EXPECT_EQ(arclee((t / "a.txt").c_str(), r, CLAVE_OPCIONAL), 0);
    EXPECT_EQ(texto(r), "hola");
    EXPECT_EQ(arclee((t / "a.txt").c_str(), r, CLAVE_EXIGIDA), 1);
    EXPECT_TRUE(ultimo_error_tiene("Clave incorrecta"));

    // A length of -1 appends the whole text.
    EXPECT_EQ(arcagrega_bytes((t / "a.txt").c_str(), " y adios", -1), 0);
    EXPECT_EQ(t.lee("a.txt"), "hola y adios");
    EXPECT_EQ(arclineas((t / "falta").c_str()), -1);
}

TEST(Archivo, FailedSaveKeepsOldFile)
{
    CarpetaPrueba t;
    t.escribe("v.txt", "viejo");
    // A file-size limit makes the write of the new contents fail, also for root.
    rlimit antes{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &antes), 0);
    void (*senal)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limite = antes;
    limite.rlim_cur = 2;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limite), 0);
    Clis n = Clis::Clis_texto("nuevo texto");
    const int r = arcgraba((t / "v.txt").c_str(), n);
    ::setrlimit(RLIMIT_FSIZE, &antes);
    std::signal(SIGXFSZ, senal);
    EXPECT_EQ(r, -1);
    // EFBIG is reported as a full disk.
    EXPECT_NE(std::string(ultimo_error).find("disco lleno"), std::string::npos) << ultimo_error;
    EXPECT_EQ(t.lee("v.txt"), "viejo");
    // Only v.txt remains: the temporary file is gone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t.ruta()), {}), 1);
}

TEST(Archivo, WeightedSum)
{
    CarpetaPrueba t;
    std::string b(40, '\x01');
    t.escribe("s.bin", b);
    // weights 1..32 then 1..8
    EXPECT_EQ(arcsuma((t / "s.bin").c_str()), 528 + 36);
    EXPECT_EQ(arcsuma(""), 0);
    EXPECT_EQ(arcsuma((t / "falta").c_str()), -1);
}

TEST(Archivo, CurrentOutputFile)
{
    CarpetaPrueba t;
    {
        Archivo a;
        // abre_actual makes this file the output of imprime_salida, where "\n" is written as
        // "\r\n".
        ASSERT_EQ(a.abre_actual((t / "log.txt").c_str()), 0);
        imprime_salida("uno\n");
        {
            Carchivos c;
            // While c has saved the output, text does not reach log.txt; once c leaves its scope,
            // output goes to the file again.
            c.guarda();
            imprime_salida("perdido\n");
        }
        imprime_salida("dos\n");
        // cierra_actual leaves no current output file.
        a.cierra_actual();
        EXPECT_EQ(salida_archivo, nullptr);
    }
    EXPECT_EQ(t.lee("log.txt"), "uno\r\ndos\r\n");
}

TEST(Archivo, TextListsRoundTripAndBadOffsets)
{
    CarpetaPrueba t;
    Clistex l;
    l.agrega("uno");
    l.agrega("dos");
    Archivo a;
    ASSERT_EQ(a.abre_nuevo((t / "l.bin").c_str()), 0);
    ASSERT_EQ(a.graba_clistex(l), 0);
    a.cierra();
    Clistex r;
    ASSERT_EQ(a.abre_lectura((t / "l.bin").c_str()), 0);
    ASSERT_EQ(a.lee_clistex(r), 0);
    ASSERT_EQ(r.numero(), 2);
    EXPECT_STREQ(r.texto(1), "dos");
    a.cierra();
    std::string b = t.lee("l.bin");
    b[8] = 0x70; // the second offset now points past the pool
    t.escribe("l.bin", b);
    ASSERT_EQ(a.abre_lectura((t / "l.bin").c_str()), 0);
    Clistex m;
    // A bad offset gives 1 and leaves the list empty.
    EXPECT_EQ(a.lee_clistex(m), 1);
    EXPECT_EQ(m.numero(), 0);
}
