/*
 * Tests bounded copy and append, and character and text searches with case, accent, quote, bracket
 * and count options. It also covers in-place replacement under size limits, apostrophe and quote
 * handling, helpers that build derived texts, and input checks that report through ultimo_error.
 * Searches return a pointer into the text or null, which posicion turns into an offset.
 */
#include "framework/core/busca.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/lis.h"
#include "framework/core/mem.h"

namespace
{

// Position of a search result, -1 for null.
long posicion(const char* texto, const char* r)
{
    // -1 stands for a null result, so failures show offsets.
    return r ? r - texto : -1;
}

} // namespace

TEST(CopiaTexto, Bounds)
{
    char d[8];
    std::memset(d, 'z', sizeof d);
    // With true, the size includes the terminator, so size 4 keeps three characters. With false,
    // up to four are copied and a terminator is added only when the source is shorter.
    copia_texto(d, "abcdef", 4, true);
    EXPECT_STREQ(d, "abc");
    std::memset(d, 'z', sizeof d);
    copia_texto(d, "abcdef", 4, false);
    EXPECT_EQ(std::string(d, 5), "abcdz"); // four characters, no terminator
    copia_texto(d, "ab", 4, false);
    EXPECT_STREQ(d, "ab");
    copia_texto(d, nullptr, -1, false);
    EXPECT_STREQ(d, "");
    std::memset(d, 'z', sizeof d);
    copia_texto(d, "ab", 1, true); // no room: nothing written
    EXPECT_EQ(d[0], 'z');

    char e[8] = "abc";
    // concatena_texto returns the appended part. 3 existing characters plus 4 fit in 8 with the
    // terminator, so "defgh" is cut to "defg"; a full buffer appends nothing.
    EXPECT_STREQ(concatena_texto(e, "defgh", 8, true), "defg");
    EXPECT_STREQ(e, "abcdefg");
    EXPECT_STREQ(concatena_texto(e, "x", 8, true), "");
}

TEST(Busca, CharactersWithModesAndSkipping)
{
    struct Caso {
        const char* id;
        const char* texto;
        char c;
        int modo, cuenta, salto;
        long r;
    };
    // Skip 1 passes over quoted parts, and skip 2 also over bracketed ones, so the first comma
    // outside "(a,b)" is at 5. Mode 1 ignores case, and mode 3 also ignores accents. The count
    // limits how many characters are searched.
    const Caso casos[] = {
        {"1.1", "a\"b,c\",d", ',', 0, -1, 1, 6},
        {"1.2", "a\"b,c\",d", ',', 0, -1, 0, 3},
        {"1.3", "a\\,b,c", ',', 0, -1, 1, 4}, // the escaped comma does not count
        {"1.4", "(a,b),c", ',', 0, -1, 2, 5},
        {"1.5", "(a,b),c", ',', 0, -1, 1, 2},
        {"1.6", "a\"b,c", ',', 0, -1, 1, -1}, // unclosed quote ends the search
        {"2.1", "ÁRBOL", 'a', 3, -1, 0, 0},
        {"2.2", "ÁRBOL", 'a', 0, -1, 0, -1},
        {"2.3", "ÁRBOL", 'r', 1, -1, 0, 1},
        {"3.1", "abcabc", 'c', 0, 0, 0, -1}, // count 0: nothing
        {"3.2", "abcabc", 'c', 0, 2, 0, -1},
        {"3.3", "abcabc", 'c', 0, 0, 1, 2}, // skipping: count 0 is the whole text
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(posicion(c.texto, busca_caracter(c.texto, c.c, c.modo, c.cuenta, c.salto)), c.r);
    }
    const char* t = "abcabc";
    EXPECT_EQ(posicion(t, busca_caracter_atras(t, 'b')), 4);
    // A count of 4 searches only "abca", backwards, finding the b at 1.
    EXPECT_EQ(posicion(t, busca_caracter_atras(t, 'b', 0, 4)), 1);
    EXPECT_EQ(posicion(t, busca_caracter_atras(t, 'B', 2)), 4);
    EXPECT_EQ(posicion(t, busca_alguno(t, "xc")), 2);
    EXPECT_EQ(posicion(t, busca_alguno_atras(t, "ab")), 4);
    EXPECT_EQ(posicion(t, busca_ninguno(t, "ab")), 2);
    EXPECT_EQ(posicion(t, busca_alguno(t, "C", 1)), 2);
    EXPECT_EQ(busca_alguno(t, ""), nullptr);
    const char bytes[] = {'a', 0, 'b'};
    EXPECT_EQ(busca_memoria(bytes, 'b', 3), bytes + 2);
}

TEST(Busca, Texts)
{
    const char* t = "f(precio) + precio";
    EXPECT_EQ(posicion(t, busca_texto(t, "precio")), 2);
    EXPECT_EQ(posicion(t, busca_texto(t, "PRECIO", 1)), 2);
    // Skip 2 passes over the occurrence inside the parentheses and finds the one at 12.
    EXPECT_EQ(posicion(t, busca_texto(t, "precio", 0, -1, 2)), 12);
    const char* u = "g(precio)";
    EXPECT_EQ(busca_texto(u, "precio", 0, -1, 2), nullptr); // only inside parentheses
    EXPECT_EQ(posicion(t, busca_texto_atras(t, "precio")), 12);
    EXPECT_EQ(posicion(t, busca_texto_atras(t, "precio", 0, 12)), 2);
    // A count of 7 covers only "f(preci", too short for a full match.
    EXPECT_EQ(posicion(t, busca_texto(t, "precio", 0, 7)), -1);
    EXPECT_EQ(busca_texto(t, ""), nullptr);
    // Mode 3 matches the accented text against an unaccented upper-case pattern.
    EXPECT_EQ(posicion("Camión", busca_texto("Camión", "CAMION", 3)), 0);

    // termina_en returns 0 on a match (mode 1 ignores case) and -1 when the text is shorter than
    // the suffix.
    EXPECT_EQ(termina_en("informe.xjs", ".XJS", 1), 0);
    EXPECT_NE(termina_en("informe.xjs", ".XJS", 0), 0);
    EXPECT_EQ(termina_en("js", ".xjs", 1), -1);
    EXPECT_STREQ(ultimos_caracteres("abcdef", 2), "ef");
    EXPECT_STREQ(ultimos_caracteres("ab", 5), "ab");
    EXPECT_EQ(ultimos_caracteres("ab", 0), nullptr);
    EXPECT_EQ(cuenta_caracter("banana", 'a'), 3);

    int corta = -1, larga = -1;
    // Lines are split on line feeds, and carriage returns are not counted. "ab", "cde" and the
    // empty line after the last feed make three lines, shortest 0 and longest 3.
    EXPECT_EQ(mide_lineas("ab\r\ncde\n", &corta, &larga), 3);
    EXPECT_EQ(corta, 0);
    EXPECT_EQ(larga, 3);
    EXPECT_EQ(mide_lineas("", &corta, &larga), 1);
    EXPECT_EQ(mide_lineas("uno", &corta, &larga), 1);
    EXPECT_EQ(larga, 3);
}

TEST(Reemplaza, InBuffers)
{
    char b[32] = "banana";
    // With true, every match is replaced and null is returned. With false, only the first match is
    // replaced (found here ignoring case) and its position is returned.
    EXPECT_EQ(reemplaza_texto(b, "a", "aa", 31, true), nullptr);
    EXPECT_STREQ(b, "baanaanaa");
    std::strcpy(b, "banana");
    reemplaza_texto(b, "A", "A", 31, true); // the replacement holds the text ignoring case
    EXPECT_STREQ(b, "bAnAnA");
    std::strcpy(b, "a     b  c");
    reemplaza_texto(b, "  ", " ", 31, true); // runs formed by a replacement go too
    EXPECT_STREQ(b, "a b c");
    std::strcpy(b, "uno DOS dos");
    EXPECT_EQ(reemplaza_texto(b, "dos", "2", 31, false), b + 4);
    EXPECT_STREQ(b, "uno 2 dos");
    EXPECT_EQ(reemplaza_texto(b, "tres", "3", 31, true), nullptr);

    char c[16] = "abcdef";
    // "abxyzwef" would need 8 characters, over the 7 allowed, so nothing changes and the error is
    // set.
    EXPECT_EQ(reemplaza_texto(c, "cd", "xyzw", 7, false), nullptr);
    EXPECT_STREQ(ultimo_error, "Sobrepasado tamaño máximo de cadena");
    EXPECT_STREQ(c, "abcdef");
    EXPECT_EQ(reemplaza_texto(c, "b", "bbb", 7, true), nullptr);
    EXPECT_STREQ(c, "abcdef");

    // The arguments are start, count, text and text length, with -1 meaning the whole text:
    // positions 1 and 2 become "XY".
    EXPECT_EQ(reemplaza_en_texto(c, 1, 2, "XYZ", 2, 8), 0);
    EXPECT_STREQ(c, "aXYdef");
    EXPECT_EQ(reemplaza_en_texto(c, 3, 99, "123", -1, 8), 0); // past the end: cut and append
    EXPECT_STREQ(c, "aXY123");
    // A range past the end used to be checked against a length it never reached.
    EXPECT_EQ(reemplaza_en_texto(c, 5, 10, "wxyz", -1, 8), -1);
    EXPECT_STREQ(c, "aXY123");
    // The source overlaps the buffer, so "XY" has to be read before the shift.
    EXPECT_EQ(reemplaza_en_texto(c, 0, 1, c + 1, 2, 8), 0); // text from the buffer itself
    EXPECT_STREQ(c, "XYXY123");

    char d[] = "a'b'c";
    // reemplaza_caracter returns the end of the text, here five past its start.
    EXPECT_STREQ(reemplaza_caracter(d, '\'', '"') - 5, "a\"b\"c");
}

TEST(Reemplaza, Apostrophes)
{
    const char* sin = "sin nada";
    EXPECT_EQ(duplica_apostrofos(sin), sin);
    EXPECT_STREQ(duplica_apostrofos("l'a'"), "l''a''");
    // A cut at 8191 characters used to split the pair at the end.
    const std::string largo = std::string(8190, 'a') + "'b";
    EXPECT_EQ(std::string(duplica_apostrofos(largo.c_str())), std::string(8190, 'a') + "''b");

    EXPECT_STREQ(quita_apostrofos("l'a"), "l´a");
    char e[] = "dijo \"no\" y 'sí'";
    // A text containing double quotes has its apostrophes replaced in the buffer and is wrapped in
    // apostrophes; a text without them is wrapped in double quotes.
    EXPECT_STREQ(entrecomilla(e), "'dijo \"no\" y ´sí´'");
    EXPECT_STREQ(e, "dijo \"no\" y ´sí´");
    char f[] = "l'a";
    EXPECT_STREQ(entrecomilla(f), "\"l'a\"");
    EXPECT_STREQ(duplica_caracter("a%b%", '%'), "a%%b%%");
    EXPECT_EQ(duplica_caracter(nullptr, '%'), nullptr);

    Clis rtf = Clis::Clis_texto("caf\\'e9 \\'E9 x");
    decodifica_rtf_hex(rtf);
    EXPECT_STREQ(rtf.texto(), "café \\'E9 x"); // digits are read as rich text writes them
}

TEST(Construye, TemporaryTexts)
{
    struct Caso {
        const char* id;
        const char* texto;
        bool extension;
        const char* r;
    };
    // The trailing number keeps its width when it fits ("A09" to "A10") and grows when it does not
    // ("A99" to "A100"). With the extension flag, the number before the extension is used.
    // "x9991000000" shows that only the last six digits are taken, and blank or null texts give
    // "0".
    const Caso casos[] = {
        {"1", "plano.dwg", true, "plano1.dwg"},
        {"2", "x999999999", false, "x9991000000"},
        {"3", "A09", false, "A10"},
        {"4", "A99", false, "A100"},
        {"5", "A", false, "A1"},
        {"6", "  ", false, "0"},
        {"7", nullptr, false, "0"},
        {"8", "v1.2", true, "v2.2"},
        {"9", " B7 ", false, "B8"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_STREQ(incrementa_numero(c.texto, c.extension), c.r);
    }
    EXPECT_EQ(std::string(repite_caracter('-', 300)), std::string(255, '-'));
    EXPECT_STREQ(repite_caracter('-', 0), "");
    const char* t = "abcdef";
    EXPECT_STREQ(trunca_texto(t, 3), "abc");
    // When no cut is needed, the same pointer comes back; a length of zero gives null.
    EXPECT_EQ(trunca_texto(t, 6), t);
    EXPECT_EQ(trunca_texto(t, 0), nullptr);
    EXPECT_STREQ(subtexto(t, 1, 2), "bc");
    // A range past the end returns a pointer into the input, and starting at the end gives null.
    EXPECT_EQ(subtexto(t, 2, 9), t + 2);
    EXPECT_EQ(subtexto(t, 6, 1), nullptr);
    EXPECT_STREQ(prefijo_comun_texto("casa", "cama"), "ca");
    EXPECT_EQ(prefijo_comun_texto("casa", "pera"), nullptr);
    EXPECT_STREQ(solo_caracteres_codigo("Ab ñ/1.2-_#?é"), "Abñ1.2-_#");
}

TEST(Comprueba, Inputs)
{
    struct Caso {
        const char* id;
        const char* texto;
        int entero, real;
    };
    // Blanks around a number are allowed. An exponent passes as a real but not as an integer, and
    // an empty text passes both checks.
    const Caso casos[] = {
        {"1", "  -12  ", 0, 0},
        {"2", "1.5e3", -1, 0},
        {"3", "12a", -1, -1},
        {"4", "", 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        std::string a = c.texto, b = c.texto;
        EXPECT_EQ(comprueba_entero(a.data()), c.entero);
        EXPECT_EQ(comprueba_real(b.data()), c.real);
    }
    char m[] = "12a ";
    comprueba_entero(m);
    // The message shows the text with its trailing blank removed.
    EXPECT_STREQ(ultimo_error, "Número entero con caracteres incorrectos (12a)");

    char t[] = "a\x01"
               "b\tc\r\nd\x85 ";
    // Disallowed bytes become ¶ and trailing blanks are dropped. Tab, CR and LF stay unless the
    // third argument is true, in which case each is replaced too.
    EXPECT_EQ(comprueba_texto(t, 0, false), -1);
    EXPECT_STREQ(t, "a¶b\tc\r\nd¶");
    EXPECT_STREQ(ultimo_error, "Texto con caracteres incorrectos (a¶b\tc\r\nd¶)");
    char s[] = "a\r\nb";
    EXPECT_EQ(comprueba_texto(s, 0, true), -1);
    EXPECT_STREQ(s, "a¶¶b");
    char l[] = "abcdef";
    // A limit of 6 keeps five characters, leaving room for the terminator, and reports the excess.
    EXPECT_EQ(comprueba_texto(l, 6, false), -1);
    EXPECT_STREQ(l, "abcde");
    EXPECT_STREQ(ultimo_error, "Texto de longitud excesiva (abcdef)");
    char ok[] = "bien\r\n";
    EXPECT_EQ(comprueba_texto(ok, 10, false), 0);

    // The signature ignores case, accents, digits and spaces, and weights letters by position: 1
    // for the first and 4 for the second in "AB".
    EXPECT_EQ(firma_letras("Camión"), firma_letras("CAMION 1"));
    EXPECT_NE(firma_letras("CAMION"), firma_letras("CAMIONES"));
    EXPECT_EQ(firma_letras("AB"), 65 * 65 * 1 + 66 * 66 * 4);
}
