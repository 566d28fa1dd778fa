/*
 * Tests Clistex, a text list that keeps its texts in one shared byte pool addressed by offsets,
 * and Ccopias, a list holding one owned copy per entry. Clistex's sort compares first bytes as
 * signed chars and falls back to the collation only when they match, and searches, set operations
 * and pattern search all rely on that order. Both lists split and join texts; Clistex also writes
 * and reads a byte image and a CRLF text file. File tests run in a private temporary folder that
 * ClistexArchivo creates and removes, and the sort tests put the process-wide sort direction back
 * to ascending.
 */
#include "framework/core/listex.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/Cadena.h"
#include "framework/core/colacion.h"
#include "framework/core/lisord.h"
#include "framework/core/mem.h"

namespace
{

std::vector<std::string> textos(const Clistex& l)
{
    std::vector<std::string> v;
    for (int i = 0; i < l.numero(); ++i)
        v.emplace_back(l.texto(i));
    return v;
}

std::vector<std::string> textos(const Ccopias& l)
{
    std::vector<std::string> v;
    // Ccopias entries can be null, so they are shown as "(null)" to keep them visible in
    // comparisons.
    for (int i = 0; i < l.numero(); ++i)
        v.emplace_back(l.texto(i) ? l.texto(i) : "(null)");
    return v;
}

std::vector<int32_t> posiciones(const Clis& l)
{
    std::vector<int32_t> v;
    for (int i = 0; i < l.numero(); ++i)
        v.push_back(*l.elemento<int32_t>(i));
    return v;
}

Clistex lista(std::initializer_list<const char*> t)
{
    Clistex l;
    for (const char* s : t)
        EXPECT_EQ(l.agrega(s), 0);
    return l;
}

using V = std::vector<std::string>;

} // namespace

// A private folder removed at the end of each file test.
class ClistexArchivo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's with a unique name and creates the folder, returning null on
        // failure.
        char plantilla[] = "/tmp/listex_XXXXXX";
        ASSERT_NE(mkdtemp(plantilla), nullptr);
        m_dir = plantilla;
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string ruta(const char* nombre) const { return (m_dir / nombre).string(); }
    static std::string lee(const std::string& ruta)
    {
        // Binary mode keeps the CRLF line ends byte for byte for the comparisons.
        std::ifstream f(ruta, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    std::filesystem::path m_dir;
};

TEST(Clistex, GoldenOrderOfA1252WordList)
{
    const std::vector<const char*> palabras = {"arco", "Árbol", "ñandú", "nube",
                                               "oso",  "Zeta",  "[x]",   "@a"};
    Clistex l;
    for (const char* p : palabras)
        ASSERT_EQ(l.agrega(p), 0);
    ASSERT_EQ(l.ordena(), 0);
    // First bytes compare signed: the accented first letters come before every ASCII one.
    EXPECT_EQ(textos(l), (V{"Árbol", "ñandú", "@a", "Zeta", "[x]", "arco", "nube", "oso"}));
    EXPECT_FALSE(orden_descendente());

    // The collation alone puts letters in the Spanish order.
    std::vector<std::string> c(palabras.begin(), palabras.end());
    std::sort(c.begin(), c.end(), [](const std::string& a, const std::string& b) {
        return compara_texto(a.c_str(), b.c_str(), 0) < 0;
    });
    // The collation puts "arco" before "Árbol" and "nube" before "ñandú", unlike the list's own
    // sort above.
    EXPECT_EQ(c, (V{"@a", "arco", "Árbol", "nube", "ñandú", "oso", "Zeta", "[x]"}));

    // The descending sort gives the exact reverse and sets the process-wide flag, which is cleared
    // again at the end because this test has no fixture.
    ASSERT_EQ(l.ordena(true), 0);
    EXPECT_EQ(textos(l), (V{"oso", "nube", "arco", "[x]", "Zeta", "@a", "ñandú", "Árbol"}));
    EXPECT_TRUE(orden_descendente());
    pon_orden_descendente(false);
}

TEST(Clistex, OrderAgreesWithTheCollationCompare)
{
    // The sort's fast comparison must give the same order as compara_lista on every pair.
    const char* t[] = {"",  "a", "A", "ab", "aB", "á", "Á",    "ñ",   "n",     "o",  "Ñu", "Nu",
                       "z", "Z", "[", "@",  "ß",  "ÿ", "\x80", "a b", "a\x01", "Ýa", "Ya"};
    for (const char* a : t)
        for (const char* b : t) {
            SCOPED_TRACE(std::string(a) + " / " + b);
            const auto x = static_cast<signed char>(*a);
            const auto y = static_cast<signed char>(*b);
            // Texts whose first bytes differ order by those bytes read as signed chars; otherwise
            // by compara_texto in mode 0.
            const int esperado = x != y ? (x < y ? -1 : 1) : compara_texto(a, b, 0);
            EXPECT_EQ(compara_lista(a, b), esperado);
            // With 1 as third argument only the first bytes are compared, so equal first bytes
            // give 0.
            EXPECT_EQ(compara_lista(a, b, 1), x != y ? esperado : 0);
            Clistex l = lista({a, b});
            ASSERT_EQ(l.ordena(), 0);
            EXPECT_LE(compara_lista(l.texto(0), l.texto(1)), 0);
        }
}

TEST(Clistex, ReadingWrapsAndEmptyListGivesNull)
{
    Clistex vacia;
    // An empty list gives null for any index.
    EXPECT_EQ(vacia.texto(0), nullptr);
    EXPECT_EQ(vacia.texto(-1), nullptr);
    Clistex l = lista({"uno", "dos", "tres"});
    // Indices wrap by the count: with three texts -1 and -4 give the last, 3 gives the first.
    EXPECT_STREQ(l.texto(-1), "tres");
    EXPECT_STREQ(l.texto(3), "uno");
    EXPECT_STREQ(l.texto(-4), "tres");
    EXPECT_EQ(l.agrega(nullptr), 0);
    // A null text is stored as an empty one.
    EXPECT_STREQ(l.texto(3), "");
}

TEST(Clistex, ReplacingKeepsPoolUntilCompacted)
{
    Clistex l = lista({"viejo"});
    ASSERT_EQ(l.pon(0, "nuevo"), 0);
    // The replaced text stays in the pool: "viejo\0" plus "nuevo\0" make 12 bytes.
    EXPECT_EQ(l.pool().numero(), 12);
    EXPECT_STREQ(l.texto(0), "nuevo");
    // compacta drops bytes no entry points to, leaving the 6 bytes of "nuevo".
    ASSERT_EQ(l.compacta(), 0);
    EXPECT_EQ(std::string(l.pool().datos(), 6), std::string("nuevo\0", 6));
    EXPECT_EQ(l.pool().numero(), 6);

    EXPECT_EQ(l.pon(1, "x"), -1);
    // The message carries the index and the count.
    EXPECT_STREQ(ultimo_error, "Dato fuera de límites (1<1)");
    // A text taken from the list itself survives the pool's growth.
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(l.agrega(l.texto(0)), 0);
    EXPECT_STREQ(l.texto(-1), "nuevo");
    ASSERT_EQ(l.pon(0, l.texto(5)), 0);
}

TEST(Clistex, SearchesComparePrefixes)
{
    Clistex l = lista({"abc=1", "ab=5", "b=2", "Ñ=3"});
    ASSERT_EQ(l.ordena(), 0);
    // "Ñ=3" comes first because its first byte is negative as a signed char.
    EXPECT_EQ(textos(l), (V{"Ñ=3", "ab=5", "abc=1", "b=2"}));
    int pos = -1;
    // The third argument compares only the first three bytes, so "ab=" matches "ab=5" at index 1
    // and returns 2.
    EXPECT_EQ(l.busca("ab=", &pos, 3), 2);
    EXPECT_EQ(pos, 1);
    // Without a length "ab" matches nothing and pos is where it would go, before "ab=5".
    EXPECT_EQ(l.busca("ab", &pos), 0);
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(l.busca("zz", &pos), 0);
    // "zz" sorts after every entry, so pos is the count, 4.
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(l.busca("Ñ=3", &pos), 1);
    EXPECT_EQ(pos, 0);
}

TEST(Clistex, SortedSetOperations)
{
    Clistex l;
    int pos = -1;
    // 0 means inserted; "manzana" goes to index 0 ahead of "pera", and adding "pera" again returns
    // 1 with pos at its index.
    EXPECT_EQ(l.agrega_unico("pera", &pos), 0);
    EXPECT_EQ(l.agrega_unico("manzana", &pos), 0);
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(l.agrega_unico("pera", &pos), 1);
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(l.alterna("kiwi", 0, &pos), 0);
    EXPECT_EQ(pos, 0);
    // Mode 2 inserts the missing "kiwi"; this list reports pos -1 after the change.
    EXPECT_EQ(l.alterna("kiwi", 2, &pos), 1);
    EXPECT_EQ(pos, -1);
    EXPECT_EQ(textos(l), (V{"kiwi", "manzana", "pera"}));
    // Mode 2 on a present text deletes it and returns 2.
    EXPECT_EQ(l.alterna("manzana", 2, &pos), 2);
    EXPECT_EQ(pos, -1);
    // Mode 1 on a present text keeps it, returning 2 with its index.
    EXPECT_EQ(l.alterna("pera", 1, &pos), 2);
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(l.elimina_clave("uva", &pos), 1);
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(l.elimina_clave("kiwi", &pos), 0);
    EXPECT_EQ(textos(l), (V{"pera"}));
    // Position 5 is past the end: the call returns 0 and adds nothing.
    EXPECT_EQ(l.inserta(5, "fuera"), 0);
    EXPECT_EQ(l.inserta(1, "uva"), 0);
    EXPECT_EQ(textos(l), (V{"pera", "uva"}));
}

TEST(Clistex, PatternSearchUsesThePrefixRangeOnlyForSinglePatterns)
{
    Clistex l = lista({"melón", "manzana", "mango", "pera", "perejil", "uva", "Mango"});
    ASSERT_EQ(l.ordena(), 0);
    Clis salida(4);
    // The list is sorted as Mango, mango, manzana, melón, pera, perejil, uva; a single prefix
    // pattern only tests the range of texts that begin with "man".
    ASSERT_EQ(l.busca_patron("man*", salida), 0);
    std::vector<std::string> halladas;
    for (int32_t i : posiciones(salida))
        halladas.emplace_back(l.texto(i));
    // Matching is case-sensitive, so "Mango" is left out.
    EXPECT_EQ(halladas, (V{"mango", "manzana"}));

    // An expression is not one prefix: every text is tested.
    Clis s2(4);
    // Either half may match: mango, manzana, pera, perejil.
    ASSERT_EQ(l.busca_patron("man* o pe*", s2), 0);
    EXPECT_EQ(s2.numero(), 4);
    Clis s3(4);
    ASSERT_EQ(l.busca_patron("!m*", s3), 0);
    EXPECT_EQ(s3.numero(), 4); // Mango, pera, perejil, uva
    Clis mal(8);
    // An output array of eight-byte elements is refused.
    EXPECT_EQ(l.busca_patron("*", mal), -1);
}

TEST(Clistex, SharedEmptyText)
{
    Clistex l(true);
    // With a shared empty text the first empty entry is created at index 0 and later empty or null
    // texts reuse it without adding an entry.
    EXPECT_EQ(l.agrega_indice(""), 0);
    EXPECT_EQ(l.numero(), 1);
    EXPECT_EQ(l.agrega_indice(nullptr), 0);
    EXPECT_EQ(l.numero(), 1);
    EXPECT_EQ(l.agrega_indice("a"), 1); // a real entry at 1, unlike a failure
    EXPECT_EQ(l.agrega_indice_formato("n%d", 7), 2);
    EXPECT_STREQ(l.texto(2), "n7");
    EXPECT_NE(LISTEX_FALLO, 1);

    Clistex sin;
    EXPECT_EQ(sin.agrega_indice(""), 0);
    // Without sharing each empty text is a new entry.
    EXPECT_EQ(sin.agrega_indice(""), 1);

    Clistex n = lista({"uno"});
    // numero(n) resizes the list, adding empty entries or dropping entries from the end.
    ASSERT_EQ(n.numero(3), 0);
    EXPECT_EQ(textos(n), (V{"uno", "", ""})); // new entries are empty, not "uno"
    ASSERT_EQ(n.numero(1), 0);
    EXPECT_EQ(textos(n), (V{"uno"}));
    Clistex v;
    ASSERT_EQ(v.numero(2), 0);
    EXPECT_EQ(textos(v), (V{"", ""}));
    EXPECT_EQ(v.agrega_indice(""), 0);
}

TEST(Clistex, SplittingAndJoining)
{
    struct Caso {
        const char* id;
        const char* texto;
        char separador;
        V esperado;
    };
    // Cases 1 and 5 show the pieces trimmed; case 2 keeps an inner empty piece, case 3 drops a
    // trailing one, case 6 yields one empty piece, and separator 0 splits on CRLF line ends.
    const Caso casos[] = {
        {"1", " uno ,dos", ',', {"uno", "dos"}},
        {"2", "a,,b", ',', {"a", "", "b"}},
        {"3", "a,", ',', {"a"}},
        {"4", "", ',', {}},
        {"5", "x\r\n\r\n  y  \r\n", 0, {"x", "", "y"}},
        {"6", ",", ',', {""}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.id);
        Clistex l;
        ASSERT_EQ(l.separa(c.texto, c.separador), 0);
        EXPECT_EQ(textos(l), c.esperado);
    }
    Clistex l = lista({"a"});
    // With true the pieces are appended after the existing "a".
    ASSERT_EQ(l.separa("b;c", ';', true), 0);
    EXPECT_EQ(textos(l), (V{"a", "b", "c"}));
    // The source text lives in the list's own pool, which the split replaces, and it still yields
    // "b".
    ASSERT_EQ(l.separa(l.texto(1), ';'), 0); // from its own pool
    EXPECT_EQ(textos(l), (V{"b"}));

    Clis dest = Clis::Clis_texto(">");
    Clistex u = lista({"a", "", "c"});
    // une appends to dest's existing ">" and with separator 0 puts CRLF between entries.
    ASSERT_EQ(u.une(dest, 0), 0);
    EXPECT_STREQ(dest.texto(), ">a\r\n\r\nc");
    Clis d2(1);
    ASSERT_EQ(u.une(d2, '|'), 0);
    EXPECT_STREQ(d2.texto(), "a||c");

    Clis bloque = Clis::Clis_texto(" a;b ;;");
    Clistex s;
    // The block is split in place and taken over, so bloque is left empty; pieces keep their
    // spaces and both trailing empty pieces stay.
    ASSERT_EQ(s.separa_en_sitio(bloque, ';'), 0);
    EXPECT_EQ(textos(s), (V{" a", "b ", "", ""}));
    EXPECT_EQ(bloque.numero(), 0);
}

TEST(Clistex, AppendAndCopyLists)
{
    Clistex a = lista({"uno", "dos"});
    Clistex b = lista({"tres"});
    ASSERT_EQ(a.agrega_lista(b), 0);
    // Appending the list to itself doubles it.
    ASSERT_EQ(a.agrega_lista(a), 0);
    EXPECT_EQ(textos(a), (V{"uno", "dos", "tres", "uno", "dos", "tres"}));
    Clistex c(true);
    ASSERT_EQ(c.copia(b), 0);
    // Copying into a list made with sharing on turns the sharing off.
    EXPECT_FALSE(c.vacio_compartido());
    EXPECT_EQ(textos(c), (V{"tres"}));
}

TEST(Clistex, ByteImageRoundTripAndBrokenOffsets)
{
    Clis buffer(1);
    buffer.escribe("xx", 2, -2);
    const Clistex a = lista({"uno", "dos"});
    // Written after the existing "xx": the offset table's length and the offsets 0 and 4, then the
    // pool's length and its 8 bytes, 24 bytes in all.
    ASSERT_EQ(a.graba_imagen(buffer), 0);
    EXPECT_EQ(std::string(buffer.datos() + 2, 24),
              std::string("\x08\0\0\0\0\0\0\0\x04\0\0\0\x08\0\0\0uno\0dos\0", 24));
    int32_t pos = 2;
    Clistex b = lista({"viejo"});
    // The read replaces "viejo" and moves the cursor from 2 to 26.
    ASSERT_EQ(b.lee_imagen(buffer, pos), 0);
    EXPECT_EQ(pos, 26);
    EXPECT_EQ(textos(b), (V{"uno", "dos"}));

    // An offset past the pool would make texto() read outside it.
    buffer.datos()[2 + 8] = 8;
    pos = 2;
    // The cursor stays at 2, but the list is left empty, pool included.
    EXPECT_EQ(b.lee_imagen(buffer, pos), -1);
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(b.numero(), 0);
    EXPECT_EQ(b.pool().numero(), 0);
    // A pool image cut short.
    buffer.datos()[2 + 8] = 4;
    // Cutting the last byte leaves the pool image short.
    buffer.numero(buffer.numero() - 1);
    EXPECT_EQ(b.lee_imagen(buffer, pos), -1);
    EXPECT_NE(std::string(ultimo_error).find("Fuera de límites"), std::string::npos);
}

TEST_F(ClistexArchivo, TextFileRoundTrip)
{
    const std::string ruta = this->ruta("prog.ini");
    {
        std::ofstream f(ruta, std::ios::binary);
        f << "  clave=uno\\/dos  \r\n\r\ndir=C:\xF6"
             "datos\r\nfin";
    }
    Clistex l;
    ASSERT_EQ(l.lee_archivo(ruta.c_str()), 0);
    // The file's escape sequences come back as a line break and a backslash, the spaces around the
    // first line are trimmed, and the last line needs no line end.
    EXPECT_EQ(textos(l), (V{"clave=uno\r\ndos", "", "dir=C:\\datos", "fin"}));

    ASSERT_EQ(l.agrega("roto=a\rb\nc"), 0);
    ASSERT_EQ(l.graba_archivo(ruta.c_str()), 0);
    // Writing escapes them again, turns the CR and LF inside "roto" into spaces and ends every
    // line with CRLF.
    EXPECT_EQ(lee(ruta), "clave=uno\\/dos\r\n\r\ndir=C:\\datos\r\nfin\r\nroto=a b c\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir),
                            std::filesystem::directory_iterator()),
              1); // no temporary left behind
    Clistex otra;
    ASSERT_EQ(otra.lee_archivo(ruta.c_str()), 0);
    // Reading the written file gives the same five entries, with the escaped line break restored.
    EXPECT_EQ(otra.numero(), 5);
    EXPECT_STREQ(otra.texto(0), "clave=uno\r\ndos");
}

TEST_F(ClistexArchivo, FileFailuresAreReported)
{
    Clistex l = lista({"queda"});
    EXPECT_EQ(l.lee_archivo(ruta("no_existe.ini").c_str()), -1);
    // A failed read still empties the list.
    EXPECT_EQ(l.numero(), 0);
    EXPECT_NE(std::string(ultimo_error).find("Al abrir archivo"), std::string::npos);

    Clistex w = lista({"x"});
    EXPECT_EQ(w.graba_archivo(ruta("falta/a.ini").c_str()), -1);
    EXPECT_NE(std::string(ultimo_error).find("Al abrir archivo"), std::string::npos);
    // An empty path is refused as well.
    EXPECT_EQ(w.graba_archivo(""), -1);
}

TEST(Ccopias, PaddingAndRefusedTexts)
{
    Ccopias c;
    ASSERT_NE(c.agrega("a"), nullptr);
    ASSERT_NE(c.agrega(""), nullptr);
    // Setting index 5 of a two-entry list pads indices 2 to 4 with null entries.
    ASSERT_EQ(c.pon(5, "f"), 0);
    EXPECT_EQ(textos(c), (V{"a", "", "(null)", "(null)", "(null)", "f"}));
    // Inserting at 7 of six entries pads index 6 with null, giving eight.
    ASSERT_EQ(c.inserta(7, "h"), 0);
    EXPECT_EQ(c.numero(), 8);
    EXPECT_STREQ(c.texto(-1), "h");

    Ccopias r(true);
    // A list made with true refuses empty and null texts, and agrega returns null for them.
    EXPECT_EQ(r.agrega(""), nullptr);
    EXPECT_EQ(r.agrega(nullptr), nullptr);
    ASSERT_NE(r.agrega("x"), nullptr);
    EXPECT_EQ(r.pon(3, "y"), -1); // cannot pad a list that refuses empty entries
    EXPECT_EQ(r.numero(), 1);
    // Setting an existing entry to an empty text is allowed and stores null.
    ASSERT_EQ(r.pon(0, ""), 0);
    EXPECT_EQ(r.texto(0), nullptr);
    EXPECT_EQ(r.agrega_formato("%s-%d", "n", 3), 0);
    EXPECT_STREQ(r.texto(1), "n-3");
}

TEST(Ccopias, SplitKeepsEmptyPiecesUnlessRefused)
{
    Ccopias c;
    ASSERT_EQ(c.separa("a;;b;", ';'), 0);
    // Unlike Clistex, the trailing empty piece is kept.
    EXPECT_EQ(textos(c), (V{"a", "", "b", ""}));
    ASSERT_EQ(c.separa("a;b", 0), 0);
    // Separator 0 does not split here.
    EXPECT_EQ(textos(c), (V{"a;b"}));
    Ccopias r(true);
    ASSERT_EQ(r.separa("a;;b;", ';'), 0);
    EXPECT_EQ(textos(r), (V{"a", "b"}));
    ASSERT_EQ(r.separa("c", ';', true), 0);
    EXPECT_EQ(textos(r), (V{"a", "b", "c"}));
    const char prestado[] = "x;y;resto";
    // Only the three borrowed characters "x;y" are split.
    ASSERT_EQ(c.separa(Cadena(prestado, 3, true), ';'), 0); // only the borrowed length
    EXPECT_EQ(textos(c), (V{"x", "y"}));
}

TEST(Ccopias, SortedOperationsAndOwnership)
{
    Ccopias c;
    for (const char* t : {"oso", "Árbol", "arco"})
        ASSERT_NE(c.agrega(t), nullptr);
    ASSERT_EQ(c.ordena(), 0);
    // As in Clistex's sort, the accented first letter comes before the ASCII ones.
    EXPECT_EQ(textos(c), (V{"Árbol", "arco", "oso"}));
    int pos = -1;
    EXPECT_EQ(c.agrega_unico("nube", &pos), 0);
    EXPECT_EQ(pos, 2);
    // "arco" is present and removed, returning 2 with pos -1.
    EXPECT_EQ(c.alterna("arco", -1, &pos), 2);
    EXPECT_EQ(pos, -1);
    EXPECT_EQ(c.elimina_clave("oso", &pos), 0);
    // "nube" is at index 1 after "oso" is removed, so the result is 2.
    EXPECT_EQ(c.busca("nube", &pos), 2);
    Clis s(4);
    ASSERT_EQ(c.busca_patron("*b*", s), 0);
    EXPECT_EQ(posiciones(s), (std::vector<int32_t>{0, 1}));
    Clis dest(1);
    ASSERT_EQ(c.une(dest, ','), 0);
    EXPECT_STREQ(dest.texto(), "Árbol,nube");

    // The list owns its copies: taking another array's pointers moves them (ASan checks that
    // nothing leaks or is freed twice).
    Clis ajenos(sizeof(char*));
    char* t = duplica_texto("prestado");
    ASSERT_EQ(ajenos.agrega(&t), 0);
    // toma takes the pointers over, leaving ajenos empty, and the list then holds only "prestado".
    ASSERT_EQ(c.toma(ajenos), 0);
    EXPECT_EQ(ajenos.numero(), 0);
    EXPECT_EQ(textos(c), (V{"prestado"}));
    Ccopias d;
    ASSERT_EQ(d.copia_de(c.textos()), 0);
    // Appending the list's own entries and inserting c's copy at 1 give three entries.
    ASSERT_EQ(d.agrega_lista(d.textos()), 0);
    ASSERT_EQ(d.inserta_lista(1, c.textos()), 0);
    EXPECT_EQ(textos(d), (V{"prestado", "prestado", "prestado"}));
}
