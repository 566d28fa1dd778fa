/*
 * Tests the memory and error helpers of mem.h. memoria_temporal is a rotating scratch area:
 * requests wrap to its start when they do not fit, mode 0 aligns to 8, mode 1 zeroes, and
 * oversized requests get a separate block freed after 100 further requests. The heap wrappers and
 * error recorders store their text in ultimo_error within fixed limits and print through the
 * output channel unless a Csilencio is alive. The channel hands each line to the first destination
 * set: the file slot, then the list or window slot, then the callback, then the installed person.
 * Canal clears the slots so output lands in g_salida.
 */
#include "framework/core/mem.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/lis.h"
#include "framework/core/persona_terminal.h"

// Heap refusals are part of the contract: let the sanitizer's allocator answer null.
extern "C" const char* __asan_default_options()
{
    // Without this option the sanitizer aborts on a refused allocation, and the refusal tests
    // could never see null.
    return "allocator_may_return_null=1";
}

namespace
{

std::string g_salida;

// Callback installed as salida_funcion; it accumulates every line it receives in g_salida.
int captura(const char* linea)
{
    g_salida += linea;
    return 0;
}

} // namespace

// The output channel and the last error, cleared around each test.
struct Canal : ::testing::Test {
    // Clears the other slots so that captura is the first destination set.
    void SetUp() override
    {
        g_salida.clear();
        salida_archivo = nullptr;
        salida_lista = nullptr;
        salida_ventana = nullptr;
        salida_funcion = captura;
        ultimo_error[0] = 0;
    }
    void TearDown() override { salida_funcion = nullptr; }
};

TEST(MemoriaTemporal, FullRequestStartsTheAreaAndWraps)
{
    // Mode -1 neither aligns nor zeroes; a full-size request cannot follow another, so both start
    // at the area's beginning.
    char* a = static_cast<char*>(memoria_temporal(TAM_MEMORIA_TEMPORAL, -1));
    char* b = static_cast<char*>(memoria_temporal(TAM_MEMORIA_TEMPORAL, -1));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b); // the second does not fit after the first: back to the start
    char* c = static_cast<char*>(memoria_temporal(10, -1));
    // The area is full, so even 10 bytes wrap to the start.
    EXPECT_EQ(c, a);
}

TEST(MemoriaTemporal, AlignmentByMode)
{
    memoria_temporal(TAM_MEMORIA_TEMPORAL, -1); // next request restarts at 0
    char* t1 = texto_temporal("abc");
    char* t2 = texto_temporal("de");
    // Copies are packed back to back: "abc" plus its terminator takes 4 bytes.
    EXPECT_EQ(t2, t1 + 4); // right after the first one's terminator
    // The 3-byte offset would misalign the next block, but mode 0 rounds to 8, so 5 bytes occupy 8
    // and m2 follows at m1 + 8.
    memoria_temporal(3, -1);
    auto* m1 = static_cast<char*>(memoria_temporal(5, 0));
    auto* m2 = static_cast<char*>(memoria_temporal(1, 0));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(m1) % 8, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(m2) % 8, 0u);
    EXPECT_EQ(m2, m1 + 8);
}

TEST(MemoriaTemporal, ZeroingModeClears)
{
    memoria_temporal(TAM_MEMORIA_TEMPORAL, -1);
    auto* sucio = static_cast<char*>(memoria_temporal(64, 0));
    std::memset(sucio, 'x', 64);
    memoria_temporal(TAM_MEMORIA_TEMPORAL, -1);
    // After wrapping, the same bytes are handed out again, and mode 1 must clear the 'x' fill.
    auto* limpio = static_cast<char*>(memoria_temporal(64, 1));
    ASSERT_EQ(limpio, sucio);
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(limpio[i], 0) << i;
}

TEST(MemoriaTemporal, LargeBlockLivesForAHundredRequests)
{
    void* grande = memoria_temporal(TAM_MEMORIA_TEMPORAL + 1, -1);
    ASSERT_NE(grande, nullptr);
    // An oversized request gets its own block, whose age counts requests since it was made.
    EXPECT_EQ(memoria_temporal_edad(), 1);
    for (int i = 0; i < 100; ++i)
        memoria_temporal(1, -1);
    EXPECT_EQ(memoria_temporal_edad(), 101); // still kept after 100 small requests
    memoria_temporal(1, -1);
    EXPECT_EQ(memoria_temporal_edad(), 0); // freed by the 101st
}

// A large request in zeroing mode used to hand back the stale bytes of the last large one.
TEST(MemoriaTemporal, LargeRequestHonoursZeroing)
{
    const int n = TAM_MEMORIA_TEMPORAL * 2;
    auto* a = static_cast<char*>(memoria_temporal(n, -1));
    ASSERT_NE(a, nullptr);
    std::memset(a, 'x', n);
    // The second oversized request may reuse the first block, so zeroing must clear the 'x' fill.
    auto* b = static_cast<char*>(memoria_temporal(n, 1));
    ASSERT_NE(b, nullptr);
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(b[i], 0) << i;
}

TEST(Formatea, CutsAt16383AndFillsTheArea)
{
    const std::string largo(20000, 'a');
    char* t = formatea("%s", largo.c_str());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(std::strlen(t), 16383u);
    // The next 1-byte request wraps to the cut text's own address, so the area had no room left
    // after it.
    EXPECT_EQ(static_cast<char*>(memoria_temporal(1, -1)), t); // nothing left after it
    EXPECT_STREQ(formatea("%d-%s", 7, "x"), "7-x");
    EXPECT_STREQ(texto_temporal(nullptr), "");
}

TEST_F(Canal, HeapWrappers)
{
    // A non-null dummy shows that amalloc with 0 sets the holder to null.
    char* p = reinterpret_cast<char*>(1);
    amalloc(&p, 0);
    EXPECT_EQ(p, nullptr);
    EXPECT_STREQ(ultimo_error, ""); // n = 0 reports nothing
    amalloc(&p, 16);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(p[i], 0);
    arealloc(&p, 0);
    EXPECT_EQ(p, nullptr);
    amalloc(static_cast<char**>(nullptr), 10); // a null holder is tolerated
    alibera(static_cast<char**>(nullptr));

    // An empty text duplicates to null unless the second argument asks for an empty copy.
    char* d = duplica_texto("", false);
    EXPECT_EQ(d, nullptr);
    d = duplica_texto("", true);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d, "");
    asigna_texto(&d, "hola");
    EXPECT_STREQ(d, "hola");
    asigna_texto(&d, nullptr);
    EXPECT_EQ(d, nullptr);
}

TEST_F(Canal, HeapRefusalIsRecordedAndLogged)
{
    char* p = nullptr;
    amalloc(&p, SIZE_MAX / 2);
    EXPECT_EQ(p, nullptr);
    // The recorded error is the function name, "\r\n" and strerror(ENOMEM); the printed form adds
    // "ERROR: " and "\r\n".
    const std::string esperado = std::string("amalloc\r\n") + std::strerror(ENOMEM);
    EXPECT_EQ(std::string(ultimo_error), esperado);
    EXPECT_EQ(g_salida, "ERROR: " + esperado + "\r\n");

    g_salida.clear();
    amalloc(&p, 8);
    arealloc(&p, SIZE_MAX / 2);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(std::string(ultimo_error).rfind("arealloc\r\n", 0), 0u);
}

TEST_F(Canal, RecordersCutAtTheirLimits)
{
    // 400 characters exceed every limit: the full recorders keep 255, the short ones 240, and all
    // of them return -1.
    const std::string largo(400, 'z');
    struct Caso {
        const char* id;
        int (*graba)(const char*);
        std::size_t longitud;
    };
    const Caso casos[] = {
        {"pon", [](const char* t) { return error_pon(t); }, 255},
        {"pon_corto", [](const char* t) { return error_pon_corto(t); }, 240},
        {"mensaje", [](const char* t) { return error_mensaje("%s", t); }, 255},
        {"corto", [](const char* t) { return error_corto("%s", t); }, 240},
        {"fija_corto", [](const char* t) { return error_fija_corto(t); }, 240},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        ultimo_error[0] = 0;
        EXPECT_EQ(c.graba(largo.c_str()), -1);
        EXPECT_EQ(std::string(ultimo_error), largo.substr(0, c.longitud));
    }
    error_pon("previo");
    // ultimo_error serves as both an argument and the destination, and the result must still be
    // the old text plus "!".
    error_mensaje("%s!", ultimo_error); // recording from the last error itself
    EXPECT_STREQ(ultimo_error, "previo!");
}

TEST_F(Canal, SystemTextJoined)
{
    const std::string sis = std::strerror(ENOENT);
    // An empty context records only the system text, without the joining "\r\n".
    EXPECT_EQ(error_sistema("", ENOENT), -1);
    EXPECT_EQ(std::string(ultimo_error), sis); // exactly the system text
    error_sistema("Abriendo x", ENOENT);
    EXPECT_EQ(std::string(ultimo_error), "Abriendo x\r\n" + sis);

    const std::string largo(300, 'm');
    error_sistema(largo.c_str(), ENOENT);
    const std::string r = ultimo_error;
    EXPECT_LE(r.size(), 255u);
    // The context is cut to 253 minus the system text's length, so with "\r\n" the total is
    // exactly 255.
    EXPECT_EQ(r, largo.substr(0, 253 - sis.size()) + "\r\n" + sis); // the system text survives

    errno = EACCES;
    // The _formato variant takes its error number from errno.
    error_sistema_formato("Grabando %s", "y");
    EXPECT_EQ(std::string(ultimo_error), "Grabando y\r\n" + std::string(std::strerror(EACCES)));
}

TEST_F(Canal, SilenceKeepsThePreviousErrorAndNests)
{
    error_pon("antes");
    {
        // While any Csilencio lives, even a nested one, the recording and printing calls leave
        // "antes" and print nothing; error_fija_corto records anyway.
        Csilencio s1;
        EXPECT_EQ(error_mensaje("x"), -1);
        {
            Csilencio s2;
            error_pon("y");
        }
        error_sistema("z", ENOENT);
        EXPECT_EQ(error_imprime("w"), -1);
        EXPECT_STREQ(ultimo_error, "antes");
        EXPECT_EQ(g_salida, ""); // the printing sisters print nothing
        error_fija_corto("fijo");
        EXPECT_STREQ(ultimo_error, "fijo");
    }
    // Recording resumes once the last Csilencio has gone.
    error_mensaje("x");
    EXPECT_STREQ(ultimo_error, "x");
}

TEST_F(Canal, PrintingSisters)
{
    error_pon("viejo");
    // A null argument prints the error already recorded.
    EXPECT_EQ(error_imprime(nullptr), -1);
    EXPECT_EQ(g_salida, "ERROR: viejo\r\n");
    g_salida.clear();
    error_imprime_corto("%s", std::string(300, 'c').c_str());
    EXPECT_EQ(g_salida, "ERROR: " + std::string(240, 'c') + "\r\n");
    g_salida.clear();
    errno = ENOENT;
    // Reads errno and prints the context, "\r\n", the system text and a final "\r\n".
    error_imprime_sistema("f");
    EXPECT_EQ(g_salida, "ERROR: f\r\n" + std::string(std::strerror(ENOENT)) + "\r\n");
}

TEST_F(Canal, LineEndsBecomeCrLf)
{
    imprime_salida("a\nb\r\nc\rd");
    // A bare "\n" becomes "\r\n", an existing "\r\n" stays, and a lone "\r" is dropped.
    EXPECT_EQ(g_salida, "a\r\nb\r\ncd");
    g_salida.clear();
    imprime_salida(nullptr);
    EXPECT_EQ(g_salida, "");
    imprime_salida("%s", std::string(2000, 'q').c_str());
    // A printed line is limited to 1023 characters.
    EXPECT_EQ(g_salida.size(), 1023u);
}

// A destination that keeps what it receives and answers a fixed status.
struct Cdestino_prueba : Cdestino_salida {
    std::string recibido;
    int estado = 0;
    // Returns estado, so a test can check that the channel passes the destination's status back to
    // its caller.
    int escribe_salida(const char* t) override
    {
        recibido += t;
        return estado;
    }
    int escribe_salida_bytes(const void* d, int n) override
    {
        recibido.append(static_cast<const char*>(d), static_cast<std::size_t>(n));
        return estado;
    }
};

// The person at the end of the channel, when no slot is set.
struct Cpersona_salida : Cpersona_terminal {
    std::string recibido;
    int salida(const char* linea) override
    {
        recibido += linea;
        return 7;
    }
};

TEST_F(Canal, FirstSlotSetTakesTheLine)
{
    Cdestino_prueba archivo, ventana;
    archivo.estado = 5;
    salida_archivo = &archivo;
    salida_ventana = &ventana;
    // The file slot's status 5 comes back, and the window receives nothing.
    EXPECT_EQ(salida_texto("uno\n"), 5);
    EXPECT_EQ(archivo.recibido, "uno\r\n");
    EXPECT_EQ(ventana.recibido, "");
    salida_archivo = nullptr;
    EXPECT_EQ(salida_texto("dos"), 0);
    EXPECT_EQ(ventana.recibido, "dos");
    salida_ventana = nullptr;
    salida_texto("tres");
    EXPECT_EQ(g_salida, "tres");
    salida_funcion = nullptr;
    // With every slot empty and the default person, the line is dropped and 0 is returned.
    EXPECT_EQ(salida_texto("cuatro"), 0); // the headless person drops it
    Cpersona_salida p;
    // instala_persona returns the person it replaces, and restoring it keeps later tests on the
    // default.
    Cpersona* antes = instala_persona(&p);
    EXPECT_EQ(salida_texto("cinco\n"), 7);
    EXPECT_EQ(p.recibido, "cinco\r\n");
    instala_persona(antes);
}

TEST_F(Canal, FileBeforeListBeforeCallback)
{
    Cdestino_prueba archivo;
    Clis lista(1);
    salida_archivo = &archivo;
    salida_lista = &lista;
    imprime_salida("a\n");
    EXPECT_EQ(archivo.recibido, "a\r\n");
    // The list receives nothing while the file slot is set.
    EXPECT_EQ(lista.numero(), 0);
    salida_archivo = nullptr;
    imprime_salida("b\n");
    imprime_salida("c");
    EXPECT_STREQ(lista.texto(), "b\r\nc");
    const Clis crudo = Clis::Clis_texto("x\ny");
    // salida_clis passes the list's bytes on unchanged, to the list slot here and to the callback
    // once that slot is cleared.
    salida_clis(crudo); // no line-end conversion
    EXPECT_STREQ(lista.texto(), "b\r\ncx\ny");
    salida_lista = nullptr;
    salida_clis(crudo);
    EXPECT_EQ(g_salida, "x\ny");
}
