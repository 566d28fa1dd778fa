/*
 * Writes catalogues with graba_catalogo and reads them back through both Ccatalogo and
 * lee_catalogo. It then damages single bytes, or cuts the file short, and checks that each broken
 * catalogue is refused. lee_catalogo must leave the destination list as it was on failure.
 * Ccatalogo, in contrast, can open a file with one bad offset and fail only when that entry is
 * read.
 */
#include "framework/sys/catalogo.h"

#include <gtest/gtest.h>

#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/sys/tests/carpeta_prueba.h"

namespace
{

Clistex lista_cat(std::initializer_list<const char*> t)
{
    Clistex l;
    for (const char* s : t)
        EXPECT_EQ(l.agrega(s), 0);
    return l;
}

bool error_cat(const char* texto)
{
    return std::string(ultimo_error).find(texto) != std::string::npos;
}

} // namespace

TEST(Catalogo, WriteAndReadEntries)
{
    CarpetaPrueba t;
    const std::string nombre = t / "c.cat";
    ASSERT_EQ(graba_catalogo(lista_cat({"uno", "dos"}), nombre.c_str()), 0);
    const std::string b = t.lee("c.cat");
    // The expected bytes are a 64-byte header that starts with a 13-byte signature and is padded
    // with zeros. Two little-endian 32-bit counts follow: 2 entries and 8 bytes of text. Then
    // comes one 32-bit offset per entry (0 and 4), and last the NUL-ended texts.
    ASSERT_EQ(b.size(), 88u);
    EXPECT_EQ(b.substr(0, 13), std::string("CATDIS161294\0", 13));
    EXPECT_EQ(b.substr(13, 51), std::string(51, '\0'));
    EXPECT_EQ(b.substr(64, 8), std::string("\x02\0\0\0\x08\0\0\0", 8));
    EXPECT_EQ(b.substr(72, 16), std::string("\0\0\0\0\x04\0\0\0uno\0dos\0", 16));

    Ccatalogo c;
    ASSERT_EQ(c.abre(nombre.c_str()), 0);
    EXPECT_EQ(c.numero(), 2);
    EXPECT_STREQ(c.texto(1), "dos");
    EXPECT_STREQ(c.texto(0), "uno");
    Clis x(1);
    // Indexes outside 0 to numero()-1 fail, and after cierra every read fails.
    EXPECT_EQ(c.lee(2, x), -1);
    EXPECT_EQ(c.lee(-1, x), -1);
    c.cierra();
    EXPECT_EQ(c.lee(0, x), -1);

    Clistex l = lista_cat({"viejo"});
    // Reading replaces the list's earlier content instead of appending to it.
    ASSERT_EQ(lee_catalogo(l, nombre.c_str()), 0);
    ASSERT_EQ(l.numero(), 2);
    EXPECT_STREQ(l.texto(1), "dos");

    // An empty list makes a valid empty catalogue.
    ASSERT_EQ(graba_catalogo(Clistex(), nombre.c_str()), 0);
    ASSERT_EQ(lee_catalogo(l, nombre.c_str()), 0);
    EXPECT_EQ(l.numero(), 0);
}

TEST(Catalogo, BrokenFilesAreRefused)
{
    CarpetaPrueba t;
    ASSERT_EQ(graba_catalogo(lista_cat({"uno", "dos"}), (t / "c.cat").c_str()), 0);
    const std::string b = t.lee("c.cat");
    struct Caso {
        const char* id;
        size_t pos;
        std::string cambio;
        const char* error;
    };
    // Each case overwrites bytes of the good file at an offset, or with an empty change cuts the
    // file there. Offset 6 lies in the signature and 64 is the low byte of the entry count. Offset
    // 71 is the high byte of the text size, and 76 is the second entry's offset, raised from 4 to
    // 8, the end of the text.
    const Caso casos[] = {
        {"otra fecha", 6, "010195", "Dato fuera de límites (CATDIS161294 <> CATDIS010195)"},
        {"n enorme", 64, "\x7F", "Archivo de tamaño incorrecto o insuficiente"},
        {"m enorme", 71, "\x01", "Archivo de tamaño incorrecto o insuficiente"},
        {"desplazamiento fuera", 76, "\x08", "Archivo de tamaño incorrecto o insuficiente"},
        {"cortado", 80, "", "Archivo de tamaño incorrecto o insuficiente"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        std::string malo = c.cambio.empty() ? b.substr(0, c.pos) : b;
        if (!c.cambio.empty())
            malo.replace(c.pos, c.cambio.size(), c.cambio);
        t.escribe("m.cat", malo);
        const std::string nombre = t / "m.cat";
        Clistex l = lista_cat({"queda"});
        EXPECT_NE(lee_catalogo(l, nombre.c_str()), 0);
        EXPECT_TRUE(error_cat(c.error)) << ultimo_error;
        // A failed read leaves the list exactly as it was.
        EXPECT_EQ(l.numero(), 1);
        EXPECT_STREQ(l.texto(0), "queda");
        Ccatalogo cat;
        const int abre = cat.abre(nombre.c_str());
        if (std::string(c.id) == "desplazamiento fuera") {
            ASSERT_EQ(abre, 0); // the reader checks each offset when it is read
            Clis x(1);
            EXPECT_EQ(cat.lee(1, x), -1);
            EXPECT_STREQ(cat.texto(0), "uno");
        } else {
            EXPECT_NE(abre, 0);
            EXPECT_EQ(cat.numero(), 0);
        }
    }
    Clistex l;
    EXPECT_NE(lee_catalogo(l, (t / "no.cat").c_str()), 0);
    EXPECT_TRUE(error_cat("Al abrir archivo")) << ultimo_error;
}
