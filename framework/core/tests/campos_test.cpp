/*
 * Tests the text-field helpers: reading letter-tagged options and colours, splitting fields with
 * or without a copy buffer, matching quotes and brackets forwards and backwards, trimming and
 * normalising blanks, and key=value lookups. Most tests drive one function through a table of
 * cases, with SCOPED_TRACE naming the failing case. Several tests also check the message left in
 * the shared ultimo_error buffer, so they clear it before each call.
 */
#include "framework/core/campos.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/core/mem.h"

namespace
{

// Every field of a text read with siguiente_campo; "<null>" marks a null answer.
std::vector<std::string> campos_de(const char* texto, char sep, int tam)
{
    // The text is copied because siguiente_campo without a buffer may write into what it reads,
    // and a string literal must not be written.
    std::string copia = texto;
    char* lectura = copia.data();
    std::vector<std::string> r;
    char buf[64];
    // The cap of ten reads stops a reader that never advances. The loop ends after a null answer,
    // or once lectura is set to null after the last field.
    for (int i = 0; i < 10; ++i) {
        // A tam of 0 passes no buffer, so fields come back in place. Any other tam uses the
        // 64-byte buf, so tam must not exceed 64.
        const char* c = siguiente_campo(&lectura, sep, tam ? buf : nullptr, tam);
        r.push_back(c ? c : "<null>");
        if (!c || !lectura)
            break;
    }
    return r;
}

} // namespace

TEST(LeeOpcion, Cases)
{
    struct Caso {
        const char* id;
        const char* texto;
        char letra;
        int ausente, solo, minimo, maximo, campo;
        int r;
    };
    // ausente is returned when the letter or the requested colon field (campo, counted from 0) is
    // missing, and also for empty or null text. solo is returned when the letter has no number
    // after it. The first occurrence of the letter is taken even inside a word, as 1.6 and 3.1
    // show. When minimo and maximo are both 0 no clamp applies. Case 2.5 shows maximo is applied
    // last: 5 is raised to 8, then capped to 6.
    const Caso casos[] = {
        {"1.1", "B w120:40 h2", 'w', -1, -2, 0, 0, 0, 120},
        {"1.2", "B w120:40 h2", 'w', -1, -2, 0, 0, 1, 40},
        {"1.3", "B w120:40 h2", 'w', -1, -2, 0, 0, 2, -1},
        {"1.4", "B w120:40 h2", 'h', -1, -2, 0, 0, 0, 2},
        {"1.5", "B w120:40 h2", 'x', -1, -2, 0, 0, 0, -1},
        {"1.6", "Bs", 's', -1, -2, 0, 0, 0, -2},
        {"2.1", "w-5", 'w', 1, 2, 1, 10, 0, 1},
        {"2.2", "w50", 'w', 1, 2, 1, 10, 0, 10},
        {"2.3", "w", 'w', 1, 2, 0, 0, 0, 2},
        {"2.4", "wx", 'w', 1, 2, 0, 0, 1, 1},
        {"2.5", "w5", 'w', 1, 2, 8, 6, 0, 6}, // max wins when min > max
        {"2.6", "w-", 'w', 1, 2, 0, 0, 0, 0},
        {"3.1", "Show w3", 'w', 1, 2, 0, 0, 0, 2}, // the caption's 'w' is the first one
        {"3.2", "", 'w', 7, 2, 0, 0, 0, 7},
        {"3.3", nullptr, 'w', 7, 2, 0, 0, 0, 7},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(lee_opcion(c.texto, c.letra, c.ausente, c.solo, c.minimo, c.maximo, c.campo),
                  c.r);
    }
}

TEST(LeeOpcion, Colour)
{
    struct Caso {
        const char* id;
        const char* texto;
        int campo;
        int r;
    };
    // Colours pack as red | green << 8 | blue << 16. One component fills all three, two leave blue
    // equal to green, and a lone number above 255 is returned as it stands. An unreadable value,
    // or text without the letter, gives the default -7.
    const Caso casos[] = {
        {"1", "c:255:0:0", 0, 255},
        {"2", "c:100", 0, 100 | 100 << 8 | 100 << 16},
        {"3", "c:16777215", 0, 16777215},
        {"4", "c255:0:0", 0, 0},
        {"5", "c:1:2", 0, 1 | 2 << 8 | 2 << 16}, // blue equals green
        {"6", "c1:2:0:9:0", 1, 9 << 8},
        {"7", "cx", 0, -7},
        {"8", "b:1", 0, -7},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(lee_opcion_color(c.texto, 'c', -7, c.campo), c.r);
    }
}

TEST(SiguienteCampo, Fields)
{
    // Doubled separators yield an empty field, with or without a buffer.
    EXPECT_EQ(campos_de("a;;b", ';', 0), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(campos_de("a;;b", ';', 64), (std::vector<std::string>{"a", "", "b"}));
    // With tam 4 a long field comes out in three-character pieces, one byte being kept for the
    // terminator: "abcdef" becomes "abc" then "def".
    EXPECT_EQ(campos_de("abcdef;g", ';', 4), (std::vector<std::string>{"abc", "def", "g"}));
    // With '\n' as separator a '\r' before it is dropped, so CRLF lines read cleanly.
    EXPECT_EQ(campos_de("x\r\ny", '\n', 0), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(campos_de("x\r\ny\r", '\n', 64), (std::vector<std::string>{"x", "y"}));
    // Separator 0 splits on runs of blanks, skips the leading ones and answers null once nothing
    // is left.
    EXPECT_EQ(campos_de("  uno \t dos\n", 0, 0),
              (std::vector<std::string>{"uno", "dos", "<null>"}));
    EXPECT_EQ(campos_de("abc;d", ';', 1), (std::vector<std::string>{"", ""})); // no hang

    // With a buffer the text is left as it was.
    char texto[] = "a;b";
    char* lectura = texto;
    char buf[8];
    siguiente_campo(&lectura, ';', buf, sizeof buf);
    EXPECT_STREQ(texto, "a;b");
    char* nulo = nullptr;
    // A null reader gives a null field rather than a crash.
    EXPECT_EQ(siguiente_campo(&nulo, ';'), nullptr);

    char t2[] = "  a  ;  b ";
    lectura = t2;
    EXPECT_STREQ(siguiente_campo_recortado(&lectura, ';'), "a");
    EXPECT_STREQ(siguiente_campo_recortado(&lectura, ';'), "b");
}

TEST(SiguienteElemento, QuotesAndBracketsHoldSeparators)
{
    // Quotes, any bracket kind and a backslash before the separator all keep commas inside one
    // element. The recortado form also trims the trailing blank of the last element, and the loop
    // ends on the null after it.
    char t[] = "a,'b,c',(d,e),x\\,y, [f,\"g)\"] ";
    char* lectura = t;
    std::vector<std::string> r;
    while (const char* e = siguiente_elemento_recortado(&lectura, ','))
        r.push_back(e);
    EXPECT_EQ(r, (std::vector<std::string>{"a", "'b,c'", "(d,e)", "x\\,y", "[f,\"g)\"]"}));

    // An unclosed parenthesis makes the rest of the text one element, sets the reader to null and
    // leaves the error message.
    char malo[] = "a,(b,c";
    lectura = malo;
    EXPECT_STREQ(siguiente_elemento(&lectura, ','), "a");
    EXPECT_STREQ(siguiente_elemento(&lectura, ','), "(b,c");
    EXPECT_EQ(lectura, nullptr);
    EXPECT_STREQ(ultimo_error, "Paréntesis incorrectos");
}

TEST(Strcie, MatchesAndErrors)
{
    struct Caso {
        const char* id;
        const char* texto;
        bool anidado;
        int posicion; // -1: null
        const char* error;
    };
    // strcie starts at the opener in text[0] and returns a pointer to its closer. With anidado
    // false, quotes are not tracked, but backslash escapes still skip a closer (case 2). With
    // anidado true, an inner opener left unclosed fails with the message for its own kind (case
    // 10). Text that does not start with an opener fails with the "En caracter inicial" message.
    const Caso casos[] = {
        {"1", "(a(b)c)", false, 6, nullptr},
        {"2", "(a\\)b)", false, 5, nullptr},
        {"3", "(a\")\"b)", true, 6, nullptr}, // the quoted parenthesis does not count
        {"4", "(a\")\"b)", false, 3, nullptr},
        {"5", "'a(b'", true, 4, nullptr},
        {"6", "{[}]}", true, 4, nullptr},
        {"7", "(abc", false, -1, "Paréntesis incorrectos"},
        {"8", "\"abc", true, -1, "Comillas incorrectas"},
        {"9", "'abc", true, -1, "Apóstrofo sin cerrar"},
        {"10", "[a(b]", true, -1, "Paréntesis incorrectos"},
        {"11", "{a", false, -1, "Llaves incorrectas"},
        {"12", "[a", false, -1, "Corchetes incorrectos"},
        {"13", "abc", false, -1, "strcie: En caracter inicial"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        // Clearing the buffer keeps a message from an earlier case from satisfying this one.
        ultimo_error[0] = 0;
        const char* r = strcie(c.texto, c.anidado);
        if (c.posicion < 0) {
            EXPECT_EQ(r, nullptr);
            EXPECT_STREQ(ultimo_error, c.error);
        } else {
            EXPECT_EQ(r, c.texto + c.posicion);
        }
    }
    // The matching must cope with 5000 levels of nesting; the last closer is at index 9999.
    const std::string hondo = std::string(5000, '(') + std::string(5000, ')');
    EXPECT_EQ(strcie(hondo.c_str(), true), hondo.c_str() + 9999);

    const char* t = "x(a[b(c)]d)";
    // strcie_atras walks back from a closer to its opener: the ')' at t+10 matches t+1, and the
    // ']' at t+8 matches the '[' at t+3. When the limit passed as second argument lies after the
    // opener, the result is null.
    EXPECT_EQ(strcie_atras(t + 10, t, true), t + 1);
    EXPECT_EQ(strcie_atras(t + 8, t, true), t + 3);
    const char* e = "(a\\)b)";
    EXPECT_EQ(strcie_atras(e + 5, e, false), e);
    EXPECT_EQ(strcie_atras(t + 10, t + 2, true), nullptr);
}

TEST(Recorte, InPlaceAndTemporary)
{
    // Trailing blanks are dropped and one outer pair is removed only when it encloses the whole
    // text. In "(a)(b)" the first ')' closes at index 2, so that text stays as it is.
    char a[] = "\"abc\"  ";
    EXPECT_STREQ(quita_delimitadores(a), "abc");
    char b[] = "(a)(b)";
    EXPECT_STREQ(quita_delimitadores(b), "(a)(b)");
    char c[] = "  [x y] ";
    EXPECT_STREQ(quita_delimitadores(c), "x y");

    char d[] = " \t a b \r\n";
    // Each call works on d as the previous one left it: right trim removes the tab, CR and LF,
    // left trim moves the text down, and quita_blancos then drops the inner blank too.
    EXPECT_STREQ(recorta_derecha(d), " \t a b");
    EXPECT_STREQ(salta_blancos(d), "a b");
    EXPECT_STREQ(recorta_izquierda(d), "a b");
    EXPECT_STREQ(quita_blancos(d), "ab");
    EXPECT_EQ(recorta_derecha(nullptr), nullptr);
    char e[] = "ñ\xA0"; // bytes from 128 up are never blanks
    EXPECT_STREQ(recorta_derecha(e), "ñ\xA0");

    // These calls take literals and return a separate result. true collapses runs of blanks to one
    // space; false turns each blank into a space and only trims the ends.
    EXPECT_STREQ(normaliza_blancos("a\t\tb  c \n", true), "a b c");
    EXPECT_STREQ(normaliza_blancos("a\t\tb  c \n", false), "a  b  c");
    const char* f = "sin saltos";
    // Text with nothing to change comes back as the same pointer. Otherwise CR and LF each become
    // a space and a tab becomes one space.
    EXPECT_EQ(una_linea(f), f);
    EXPECT_STREQ(una_linea("a\r\nb\tc"), "a  b c");
}

TEST(ValorClave, Reads)
{
    // Keys match without regard to case. An empty value gives "", and a missing key or an empty
    // separator set gives the default.
    const char* t = "Nombre=Juan;EDAD=42;vacio=;";
    EXPECT_STREQ(valor_texto_clave(t, "nombre", ";", "?"), "Juan");
    EXPECT_STREQ(valor_texto_clave(t, "vacio", ";", "?"), "");
    EXPECT_STREQ(valor_texto_clave(t, "otro", ";", "?"), "?");
    EXPECT_STREQ(valor_texto_clave(t, "nombre", "", "?"), "?");
    EXPECT_EQ(valor_entero_clave(t, "edad", -1), 42);
    EXPECT_EQ(valor_entero_clave(t, "peso", -1), -1);
    // Values are cut to 255 characters.
    const std::string largo = "k=" + std::string(300, 'v');
    EXPECT_EQ(std::string(valor_texto_clave(largo.c_str(), "k", ";", "")).size(), 255u);

    // elige_texto takes the index into a null-ended list and gives null when the index is past the
    // end or negative. elige_entero gives 0 when the index is out of range.
    EXPECT_EQ(elige_texto(2, "a", "b", nullptr), nullptr);
    EXPECT_STREQ(elige_texto(1, "a", "b", nullptr), "b");
    EXPECT_EQ(elige_texto(-1, "a", nullptr), nullptr);
    EXPECT_EQ(elige_entero(2, {5, 6, 7}), 7);
    EXPECT_EQ(elige_entero(16, {5, 6, 7}), 0);
}
