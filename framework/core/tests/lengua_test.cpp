/*
 * Tests translation of interface texts through language files. A language file is a header line
 * followed by "~"-prefixed key lines, each followed by its translation line. The fixture writes
 * such a file into a private folder, points the "lenguaje" setting and carpeta_util at it, and
 * loads it with inicia_lengua; TearDown undoes this with termina_lengua and an environment reset.
 * Some tests call traduce and its variants against the active language. Others drive Clengua
 * directly to read, sort, search, write, update against a base file and import, and convert an
 * older binary layout.
 */
#include "framework/core/lengua.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "framework/core/Cadena.h"
#include "framework/core/entorno.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"

namespace
{

namespace fs = std::filesystem;

// Language named by the "lenguaje" setting; tests change it and then call cambia_lengua to reload.
std::string g_lenguaje_prueba;

const char* lee_ajuste_lengua(const char* seccion, const char* clave)
{
    // Only estado/lenguaje answers; every other setting reads as empty.
    return std::string(seccion) == "estado" && std::string(clave) == "lenguaje"
               ? g_lenguaje_prueba.c_str()
               : "";
}

void escribe_lengua(const fs::path& p, const std::string& datos)
{
    // Binary mode keeps the "\r\n" line ends exactly as written.
    std::ofstream(p, std::ios::binary) << datos;
}

std::string contenido_lengua(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    // Reads the whole file back, byte for byte, to compare it with the expected text.
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// A private folder with an English language file of three entries.
class Traductor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test name and process id in the folder name keep different tests and concurrent runs
        // from sharing files.
        m_dir = fs::temp_directory_path() /
                ("lengua_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                 "_" + std::to_string(getpid()));
        fs::create_directories(m_dir);
        // In key order, as lookups need: "¿" (a negative byte) first.
        escribe_lengua(m_dir / "ingles.len", "VORNIK20020719\r\n"
                                             "~¿Desea continuar?\r\n~Continue?\r\n"
                                             "~Abre\r\n~Open\r\n"
                                             "~Graba\r\n~Save\r\n");
        g_lenguaje_prueba = "ingles";
        entorno_nucleo.lee_ajuste = lee_ajuste_lengua;
        // inicia_lengua finds "ingles.len" in carpeta_util, so both the hook and the folder must
        // be set before it is called.
        entorno_nucleo.carpeta_util = m_dir.string();
        inicia_lengua();
    }
    void TearDown() override
    {
        // Unloads the language before resetting the environment and deleting the folder that holds
        // its file.
        termina_lengua();
        entorno_nucleo = Centorno_nucleo{};
        fs::remove_all(m_dir);
    }
    std::string camino(const char* nombre) const { return (m_dir / nombre).string(); }

    fs::path m_dir;
};

TEST_F(Traductor, TranslatesWithSuffixAndTail)
{
    // A "·" splits the key from a tail that is appended untranslated. The suffix goes between the
    // translation and the tail, or at the end when there is no tail. An unknown key comes back as
    // it is, plus the suffix; an empty text stays empty and nullptr stays nullptr.
    EXPECT_STREQ(traduce("Abre"), "Open");
    EXPECT_STREQ(traduce("Graba", "..."), "Save...");
    EXPECT_STREQ(traduce("Abre·x.txt", ": "), "Open: x.txt");
    EXPECT_STREQ(traduce("Abre·x.txt"), "Openx.txt");
    EXPECT_STREQ(traduce("Sin traducir", "!"), "Sin traducir!");
    EXPECT_STREQ(traduce("", "..."), "");
    EXPECT_EQ(traduce(nullptr), nullptr);
    EXPECT_STREQ(LEN("¿Desea continuar?"), "Continue?");
    EXPECT_STREQ(LEN("Graba", " datos"), "Save datos");
    EXPECT_STREQ(lengua_activa().nombre(), camino("ingles.len").c_str());

    // The Cadena form puts a space before the tail as well as the suffix, hence two spaces after
    // ":".
    EXPECT_STREQ(traduce_cadena("Abre·x.txt", ": ").texto(), "Open:  x.txt");
    EXPECT_STREQ(LC("Graba").texto(), "Save");
    EXPECT_STREQ(traduce_cadena("").texto(), "");

    // An integer comes back in angle brackets. A leading "·" leaves only the tail; otherwise a
    // space joins the translation and the tail.
    EXPECT_STREQ(traduce_marcado(42), "<42>");
    EXPECT_STREQ(traduce_marcado("·Total"), "Total");
    EXPECT_STREQ(traduce_marcado("Abre·x"), "Open x");
    EXPECT_STREQ(traduce_marcado("Graba"), "Save");
    EXPECT_EQ(traduce_marcado(static_cast<const char*>(nullptr)), nullptr);
}

TEST_F(Traductor, SpanishOrNoSettingLoadsNothing)
{
    // Spanish in any spelling, including a full path, and an empty setting all leave no file
    // loaded; the active language's name then reads "undefined".
    for (const char* eleccion : {"Español", "ESPANOL", "c:\\lenguas\\español.len", ""}) {
        SCOPED_TRACE(eleccion);
        g_lenguaje_prueba = eleccion;
        cambia_lengua();
        EXPECT_STREQ(traduce("Abre"), "Abre");
        EXPECT_STREQ(lengua_activa().nombre(), "undefined");
    }
}

TEST_F(Traductor, MissingFileLeavesSpanishAndRecordsTheError)
{
    // A missing file keeps texts untranslated and leaves an error text that names the file.
    g_lenguaje_prueba = "frances";
    cambia_lengua();
    error_pon("");
    EXPECT_STREQ(traduce("Abre"), "Abre");
    EXPECT_STREQ(lengua_activa().nombre(), "undefined");
    EXPECT_NE(std::string(ultimo_error).find("frances.len"), std::string::npos);
}

TEST_F(Traductor, BeforeStartUpTextsComeBackUntranslated)
{
    // With no language loaded, traduce still applies the suffix and tail rules to the untranslated
    // key.
    termina_lengua();
    EXPECT_STREQ(traduce("Abre"), "Abre");
    EXPECT_STREQ(traduce("Graba", "..."), "Graba...");
    EXPECT_STREQ(traduce("Abre·x", ": "), "Abre: x");
}

TEST_F(Traductor, ReadingTheFileFormat)
{
    struct Caso {
        const char* id;
        const char* datos;
        int estado;
        int entradas;
    };
    // A key needs a translation line after it, or it is dropped. Blank lines between pairs are
    // skipped, but a blank line right after the header, a wrong or unterminated header, or no
    // pairs at all fails with -1 and "Versión incorrecta", leaving the name empty. An empty "~"
    // line still counts as a translation.
    const Caso casos[] = {
        {"key without translation dropped", "VORNIK20020719\r\n~Abrir\r\n~Open\r\n~Cerrar\r\n", 0,
         1},
        {"only the header", "VORNIK20020719\r\n", -1, 0},
        {"wrong version", "VORNIK20020720\r\n~a\r\n~b\r\n", -1, 0},
        {"header without line end", "VORNIK20020719~a~b", -1, 0},
        {"blank lines between", "VORNIK20020719\r\n~ a \r\n\r\n~\tb\r\n\r\n", 0, 1},
        {"blank line after the header", "VORNIK20020719\r\n\r\n~a\r\n~b\r\n", -1, 0},
        {"empty translation", "VORNIK20020719\r\n~a\r\n~\r\n~b\r\n~x\r\n", 0, 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        escribe_lengua(m_dir / "x.len", c.datos);
        Clengua t;
        error_pon("");
        EXPECT_EQ(t.lee(camino("x.len").c_str()), c.estado);
        EXPECT_EQ(t.numero(), c.entradas);
        if (c.estado != 0) {
            EXPECT_STREQ(ultimo_error, "Versión incorrecta");
            EXPECT_STREQ(t.nombre(), "");
        }
    }
    // Spaces around the text are trimmed, and the apostrophe in a translation is stored as the
    // byte 0xB4.
    escribe_lengua(m_dir / "x.len", "VORNIK20020719\r\n~ a \r\n~ l'eau \r\n");
    Clengua t;
    ASSERT_EQ(t.lee(camino("x.len").c_str()), 0);
    EXPECT_STREQ(t.entrada(0).clave, "a");
    EXPECT_STREQ(t.entrada(0).traduccion, "l\xB4"
                                          "eau");
}

TEST_F(Traductor, KeyOrder)
{
    // Upper case sorts before lower case, and nullptr before "". Keys whose first byte is above
    // 127 sort as negative, so "¿" and "Ñ" come before ASCII letters.
    EXPECT_LT(compara_clave("¿Qué?", "Abre"), 0);
    EXPECT_LT(compara_clave("ABC", "abc"), 0);
    EXPECT_NE(compara_clave("ABC", "abc"), 0);
    EXPECT_LT(compara_clave(nullptr, ""), 0);
    EXPECT_GT(compara_clave("Nube", "Ñandú"), 0); // first bytes as signed: Ñ is negative
    EXPECT_GT(compara_clave("Ñandú", "¿x"), 0);

    Clengua t;
    t.agrega(0, "b", "");
    t.agrega(0, "¿a", "");
    t.agrega(0, "ABC", "");
    t.agrega(0, "abc", "");
    // ordena sorts the entries with compara_clave.
    t.ordena();
    EXPECT_STREQ(t.entrada(0).clave, "¿a");
    EXPECT_STREQ(t.entrada(1).clave, "ABC");
    EXPECT_STREQ(t.entrada(2).clave, "abc");
    // busca returns nonzero on a hit, with pos at that entry. On a miss it returns 0, with pos
    // where the key would go: "abd" goes at 3, after "abc", and "AAA" goes at 1, between "¿a" and
    // "ABC".
    int pos = -1;
    EXPECT_EQ(t.busca("abc", &pos), 3);
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(t.busca("abd", &pos), 0);
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(t.busca("AAA", &pos), 0);
    EXPECT_EQ(pos, 1);
}

TEST_F(Traductor, WritingReplacesTheSeparator)
{
    Clengua t;
    // "~" starts every line, so graba writes it as "-" and the stored key changes too. graba also
    // takes the written path as the name.
    const int n = t.agrega(0, "a~b", "x~y");
    ASSERT_EQ(t.graba(camino("s.len").c_str()), 0);
    EXPECT_EQ(contenido_lengua(m_dir / "s.len"), "VORNIK20020719\r\n~a-b\r\n~x-y\r\n");
    EXPECT_STREQ(t.entrada(n).clave, "a-b");
    EXPECT_STREQ(t.nombre(), camino("s.len").c_str());

    t.agrega(0, "c", "");
    t.agrega(0, "B", "bee");
    // graba_traducidas skips entries with an empty translation ("c") and writes the rest in key
    // order, "B" before "a-b".
    ASSERT_EQ(t.graba_traducidas(camino("t.len").c_str()), 0);
    EXPECT_EQ(contenido_lengua(m_dir / "t.len"),
              "VORNIK20020719\r\n~B\r\n~bee\r\n~a-b\r\n~x-y\r\n");

    error_pon("");
    // A folder that does not exist makes graba return -1 with an "Al crear archivo" error.
    EXPECT_EQ(t.graba((m_dir / "no" / "existe.len").string().c_str()), -1);
    EXPECT_NE(std::string(ultimo_error).find("Al crear archivo"), std::string::npos);
}

TEST_F(Traductor, NormalisedKeys)
{
    // Normalised keys keep only letters and digits in upper case: accents are stripped from
    // vowels, while spaces, punctuation and "ñ" are dropped.
    EXPECT_STREQ(clave_normalizada("¿Desea continuar?"), "DESEACONTINUAR");
    EXPECT_STREQ(clave_normalizada("desea  CONTINUAR"), "DESEACONTINUAR");
    EXPECT_STREQ(clave_normalizada("Año 2000"), "AO2000");
    EXPECT_STREQ(clave_normalizada("Ésta"), "ESTA");
}

TEST_F(Traductor, UpdateAgainstTheBase)
{
    // The base file lists every current key. Its "fichero" entry becomes the comment at the start
    // of the updated language.
    escribe_lengua(m_dir / a_utf8("español.len"), "VORNIK20020719\r\n"
                                                  "~fichero\r\n~C\r\n"
                                                  "~Abrir\r\n~\r\n"
                                                  "~¿Desea continuar?\r\n~\r\n"
                                                  "~Cerrar\r\n~\r\n");
    escribe_lengua(m_dir / "viejo.len", "VORNIK20020719\r\n"
                                        "~Abrir\r\n~Open\r\n"
                                        "~desea continuar\r\n~Continue?\r\n"
                                        "~Borrar todo\r\n~Delete all\r\n");
    Clengua vieja;
    ASSERT_EQ(vieja.lee(camino("viejo.len").c_str()), 0);
    Clis salida(1);
    salida_lista = &salida;
    Clengua nueva;
    // actualiza takes the old entries, leaving vieja empty, and its file name. Base keys are
    // matched by normalised form, so "desea continuar" fills "¿Desea continuar?"; unmatched base
    // keys stay empty; leftover old keys follow an OBSOLETOS comment. A summary line goes to
    // salida_lista, which is set only around the call.
    const int r = nueva.actualiza(vieja);
    salida_lista = nullptr;
    ASSERT_EQ(r, 0);
    EXPECT_STREQ(salida.texto(), "COMPARA BRUTOS: 1\r\n");
    EXPECT_EQ(vieja.numero(), 0);
    EXPECT_STREQ(nueva.nombre(), camino("viejo.len").c_str());
    ASSERT_EQ(nueva.numero(), 6);
    EXPECT_EQ(nueva.entrada(0).tipo, TRADUCCION_COMENTARIO);
    EXPECT_STREQ(nueva.entrada(0).traduccion, "");
    EXPECT_STREQ(nueva.entrada(1).traduccion, "Open");
    EXPECT_STREQ(nueva.entrada(2).traduccion, "Continue?");
    EXPECT_STREQ(nueva.entrada(3).traduccion, "");
    EXPECT_EQ(nueva.entrada(4).tipo, TRADUCCION_COMENTARIO);
    EXPECT_STREQ(nueva.entrada(4).clave, "OBSOLETOS");
    EXPECT_EQ(nueva.entrada(5).tipo, TRADUCCION_OBSOLETA);
    EXPECT_STREQ(nueva.entrada(5).clave, "Borrar todo");
    EXPECT_STREQ(nueva.entrada(5).normal, "BORRARTODO");

    // Another file's translations fill the empty entries, by normalised key.
    escribe_lengua(m_dir / "otro.len",
                   "VORNIK20020719\r\n~CERRAR\r\n~Close\r\n~Abrir\r\n~Ouvrir\r\n");
    // With false, only empty translations are filled (Cerrar, matched as CERRAR); with true,
    // existing ones are overwritten as well (Abrir).
    ASSERT_EQ(nueva.importa(camino("otro.len").c_str(), false), 0);
    EXPECT_STREQ(nueva.entrada(3).traduccion, "Close");
    EXPECT_STREQ(nueva.entrada(1).traduccion, "Open");
    ASSERT_EQ(nueva.importa(camino("otro.len").c_str(), true), 0);
    EXPECT_STREQ(nueva.entrada(1).traduccion, "Ouvrir");

    // Removing an entry renumbers the index.
    const size_t antes = nueva.indice().size();
    // elimina keeps indice in step: it has one entry fewer and no index past numero.
    nueva.elimina(0);
    EXPECT_EQ(nueva.indice().size(), antes - 1);
    for (int32_t i : nueva.indice())
        EXPECT_LT(i, nueva.numero());
    EXPECT_EQ(busca_clave_normalizada(nueva, "borrar TODO"), 4);
}

TEST_F(Traductor, UpdateWithoutBaseFails)
{
    escribe_lengua(m_dir / "viejo.len", "VORNIK20020719\r\n~a\r\n~b\r\n");
    Clengua vieja;
    ASSERT_EQ(vieja.lee(camino("viejo.len").c_str()), 0);
    Clengua nueva;
    // Without the base file actualiza fails with -1, and vieja keeps its entry.
    EXPECT_EQ(nueva.actualiza(vieja), -1);
    EXPECT_EQ(vieja.numero(), 1);
}

TEST_F(Traductor, OldBinaryFiles)
{
    // 32-byte header, then a text list image of two texts "key\0?translation\0".
    std::string pool = std::string("Abre\0xOpen\0", 11) + std::string("a~b\0x c~d \0", 11);
    // Encodes a 32-bit value as four little-endian bytes.
    auto u32 = [](uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8),
                           static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    };
    // The header text is zero-padded to 32 bytes. It is followed by the entry count, one offset
    // per text into the pool, the pool size and the pool.
    const std::string cabecera = std::string("VORNIK20001126") + std::string(18, '\0');
    escribe_lengua(m_dir / "viejo.len", cabecera + u32(2) + u32(0) + u32(11) +
                                            u32(static_cast<uint32_t>(pool.size())) + pool);
    Clis l(1);
    // Each pair becomes two "~" lines and a blank line. The byte after each key's terminator is
    // skipped, spaces are trimmed and "~" becomes "-". lee accepts the old layout directly.
    ASSERT_EQ(convierte_lengua_antigua(camino("viejo.len").c_str(), l), 0);
    EXPECT_STREQ(l.texto(), "VORNIK20020719\r\n~Abre\r\n~Open\r\n\r\n~a-b\r\n~c-d\r\n\r\n");
    Clengua t;
    ASSERT_EQ(t.lee(camino("viejo.len").c_str()), 0);
    ASSERT_EQ(t.numero(), 2);
    EXPECT_STREQ(t.traduce("Abre"), "Open");

    // Offsets outside the pool are refused, not followed.
    escribe_lengua(m_dir / "roto.len", cabecera + u32(1) + u32(500) + u32(3) + "ab");
    EXPECT_EQ(convierte_lengua_antigua(camino("roto.len").c_str(), l), -1);
    // A huge count with no data behind it makes lee fail and leaves no entries.
    escribe_lengua(m_dir / "roto.len", cabecera + u32(0x40000000) + u32(0));
    EXPECT_EQ(t.lee(camino("roto.len").c_str()), -1);
    EXPECT_EQ(t.numero(), 0);
}

TEST(CompareForma, CaseAndAccentLetters)
{
    struct Caso {
        const char* palabra;
        const char* texto;
        int estado;
        char caso;
        char acento;
    };
    // compara_forma matches a word regardless of case and accents and reports the text's form in
    // caso and acento. A different length or different letters give -1.
    const Caso casos[] = {
        {"camion", "camion", 0, 0, 0},    {"camion", "Camion", 0, 'P', 0},
        {"camion", "CAMION", 0, 'T', 0},  {"camion", "CAMIÓN", 0, 'T', 'M'},
        {"camion", "camión", 0, 0, 'E'},  {"camion", "CAmion", 0, 'E', 0},
        {"camion", "camiones", -1, 0, 0}, {"camion", "cami", -1, 0, 0},
        {"camion", "camisa", -1, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        // Preset to 'x', so a value left unset fails the checks.
        char caso = 'x';
        char acento = 'x';
        EXPECT_EQ(compara_forma(c.palabra, c.texto, &caso, &acento), c.estado);
        if (c.estado == 0) {
            EXPECT_EQ(caso, c.caso);
            EXPECT_EQ(acento, c.acento);
        }
    }
}

} // namespace
