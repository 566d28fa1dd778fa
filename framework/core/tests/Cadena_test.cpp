/*
 * Exercises Cadena's borrowing and owning texts, range editing, trimming, case, searching,
 * comparison, number formatting, concatenation and the ring of temporaries, then Ccadenas
 * splitting and Clis exchange. Failed operations are checked through their return codes and the
 * text left in ultimo_error.
 */
#include "framework/core/Cadena.h"

#include <string>

#include <gtest/gtest.h>

#include "framework/core/colacion.h"
#include "framework/core/mem.h"

namespace
{

// Copies exactly longitud() bytes, because a borrowed text such as the first three bytes of
// "abcdef" has no zero byte at its end.
std::string str(const Cadena& c)
{
    return std::string(c.texto(), static_cast<std::size_t>(c.longitud()));
}

} // namespace

TEST(Cadena, BorrowingAndOwning)
{
    char prestado[] = "abcdef";
    // With true as third argument c points into prestado with length 3 instead of copying it.
    Cadena c(prestado, 3, true);
    EXPECT_EQ(c.longitud(), 3);
    EXPECT_EQ(c.texto(), prestado); // nothing copied
    EXPECT_EQ(c.busca_caracter('b'), 1);
    EXPECT_EQ(c.busca_caracter('e'), -1); // beyond the borrowed length
    Cadena d(c);
    EXPECT_EQ(d.texto(), prestado); // copying a borrower borrows
    // Appending makes the borrower copy its three bytes first and then add "x".
    c.agrega("x");
    EXPECT_EQ(str(c), "abcx");
    EXPECT_NE(c.texto(), prestado);
    EXPECT_STREQ(prestado, "abcdef"); // the lender's text is untouched

    Cadena propia("hola");
    Cadena e(propia);
    EXPECT_NE(e.texto(), propia.texto()); // an owner is copied
    // The second argument true shares the owner's buffer instead of copying it.
    Cadena f(propia, true);
    EXPECT_EQ(f.texto(), propia.texto());

    // A length of -1 runs to the zero byte, here giving 0.
    Cadena vacia("", -1, true);
    EXPECT_EQ(vacia.longitud(), 0);
    EXPECT_STREQ(vacia.texto(), "");
    EXPECT_FALSE(vacia.no_vacia());
    Cadena nula(nullptr);
    EXPECT_STREQ(nula.texto(), "");

    Cadena g;
    // toma moves the text over and leaves propia empty.
    g.toma(propia);
    EXPECT_EQ(str(g), "hola");
    EXPECT_EQ(propia.longitud(), 0);
    EXPECT_EQ(*g.caracter(-1), 'a');
    EXPECT_EQ(*g.caracter(9), 0); // the spare character
    char buf[3];
    // Two characters plus the zero byte fill the three-byte buffer.
    EXPECT_STREQ(g.copia_a(buf, 2), "ho");
}

TEST(Cadena, RangesAndEditing)
{
    const Cadena t("abcdef");
    Cadena r("previo");
    // End -1 means the end of the text; the reversed range 4 to 2 gives an empty text.
    EXPECT_EQ(str(t.subcadena(r, 2, -1)), "cdef");
    EXPECT_EQ(str(t.subcadena(r, 4, 2)), "");
    EXPECT_EQ(str(t.extrae(1, 3)), "bc");

    Cadena e("abcdef");
    // Removes the half-open range 1 to 3 ("bc"); the range 5 to 9 on four bytes fails with 1 and
    // leaves the text.
    EXPECT_EQ(e.elimina(1, 3), 0);
    EXPECT_EQ(str(e), "adef");
    EXPECT_EQ(e.elimina(5, 9), 1);
    EXPECT_STREQ(ultimo_error, "i<0 || i>j || j>num\nCadena : 156");
    EXPECT_EQ(str(e), "adef");

    Cadena m("abcdef");
    // The two bytes "bc" become the four bytes "XYZW", so the text grows by two.
    m.reemplaza_rango(1, 3, Cadena("XYZW"));
    EXPECT_EQ(str(m), "aXYZWdef");
    m.reemplaza_rango(0, 5, Cadena("q"));
    EXPECT_EQ(str(m), "qdef");
    // The empty range at 1 receives the old "qdef" whole, giving "q" + "qdef" + "def".
    m.reemplaza_rango(1, 1, m); // from itself
    EXPECT_EQ(str(m), "qqdefdef");
    m.reemplaza_rango(3, 99, Cadena("!"));
    EXPECT_EQ(str(m), "qqdefdef"); // invalid: unchanged

    Cadena b("banana");
    // true replaces every "a" (three of them); false replaces only the first "aa".
    b.reemplaza(Cadena("a"), Cadena("aa"), true);
    EXPECT_EQ(str(b), "baanaanaa");
    b.reemplaza(Cadena("aa"), Cadena("o"), false);
    EXPECT_EQ(str(b), "bonaanaa");
    b.reemplaza_caracter('a', 'e');
    EXPECT_EQ(str(b), "boneenee");

    Cadena s;
    // -2 stops one byte before the end, so 1 to -2 of "abcdef" is "bcde"; the reversed 4 to 1
    // leaves s as it was.
    s.asigna_subcadena(t, 1, -2);
    EXPECT_EQ(str(s), "bcde");
    s.asigna_subcadena(t, 4, 1);
    EXPECT_EQ(str(s), "bcde");

    Cadena p("ab");
    // On two bytes pon_longitud(-2) yields length 4 and a buffer; 0 empties the text and returns
    // null.
    EXPECT_NE(p.pon_longitud(-2), nullptr);
    EXPECT_EQ(p.longitud(), 4);
    EXPECT_EQ(p.pon_longitud(0), nullptr);
    EXPECT_EQ(p.longitud(), 0);
}

TEST(Cadena, Trimming)
{
    struct Caso {
        const char* id;
        const char* texto;
        int modo;
        const char* r;
    };
    // Mode 0 cuts leading blanks, 1 both ends, 2 trailing, 3 every blank; tabs, CR and LF count as
    // blanks.
    const Caso casos[] = {
        {"0", "  a b  ", 0, "a b  "}, {"1", "  a b  ", 1, "a b"}, {"2", "  a b  ", 2, "  a b"},
        {"3", "  a b  ", 3, "ab"},    {"4", "   ", 2, ""},        {"5", "\t\r\n", 1, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        Cadena x(c.texto, -1, true);
        EXPECT_EQ(str(x.recorta(c.modo)), c.r);
    }
}

TEST(Cadena, CaseAndSearch)
{
    char prestado[] = "Árbol ñ";
    Cadena c(prestado, -1, true);
    c.mayusculas(); // converts the borrowed text where it lies
    EXPECT_STREQ(prestado, "ÁRBOL Ñ");
    Cadena d("Árbol");
    EXPECT_EQ(str(d.sin_acentos()), "ARBOL");
    EXPECT_EQ(str(d.minusculas()), "arbol");
    EXPECT_EQ(str(d.convierte(2)), "ARBOL");

    const Cadena t("f(a,b),a;c");
    // In "f(a,b),a;c" the comma at 3 lies inside the parentheses, so with 2 the search reaches the
    // one at 6.
    EXPECT_EQ(t.busca_caracter(',', 0, 2), 6);
    EXPECT_EQ(t.busca_caracter(',', 7), -1);
    EXPECT_EQ(t.busca_caracter('a', 99), -1);
    EXPECT_EQ(t.busca_caracter_atras('a'), 7);
    // Indices for this text: "a" after 3 is at 7, ";" at 8, the first of ";," at 3, and cierre(1)
    // finds the ")" at 5.
    EXPECT_EQ(t.busca_texto(Cadena("a"), 3), 7);
    EXPECT_EQ(t.busca_texto_atras(Cadena(",")), 6);
    EXPECT_EQ(t.busca_alguno(Cadena(";,")), 3);
    EXPECT_EQ(t.busca_alguno_atras(Cadena(";,")), 8);
    EXPECT_EQ(t.cierre(1, true), 5);

    Cadena r;
    // The text is cut where its number starts; with true a minus before the digits goes with the
    // number.
    EXPECT_EQ(str(Cadena("Planta2-b").parte_no_numerica(r, false)), "Planta");
    EXPECT_EQ(str(Cadena("Nivel-2").parte_no_numerica(r, true)), "Nivel");
}

TEST(Cadena, Comparisons)
{
    EXPECT_GT(Cadena("arco").compara(Cadena("Árbol")), 0); // first bytes as signed: 'a' > 'Á'
    EXPECT_LT(Cadena("Árbol").compara(Cadena("arco")), 0);
    EXPECT_LT(Cadena("arco").compara(Cadena("ardilla")), 0);
    EXPECT_LT(Cadena("abc").compara(Cadena("abd")), 0);
    // A third argument of 2 compares only the first two bytes.
    EXPECT_EQ(Cadena("abc").compara(Cadena("abd"), 2), 0);
    EXPECT_TRUE(Cadena("x").igual(Cadena("x")));
    EXPECT_TRUE(Cadena("x").distinta(Cadena("X")));
    EXPECT_EQ(Cadena().compara(Cadena("")), 0);
    EXPECT_EQ(Cadena("casa").prefijo_comun(Cadena("cama"), false), 2);
    // Mode 1 treats "a" and "A" as equal; an empty and a default text compare equal.
    EXPECT_EQ(compara_cadena(Cadena("a"), Cadena("A"), 1), 0);
    EXPECT_EQ(compara_cadena(Cadena(), Cadena(""), 0), 0);
    char prestado[] = "abcd";
    // Only the borrowed length counts, so two bytes of "abcd" equal "ab".
    EXPECT_EQ(compara_cadena(Cadena(prestado, 2, true), Cadena("ab"), 0), 0);
}

TEST(Cadena, Numbers)
{
    EXPECT_EQ(str(Cadena::Cadena_entero(-42)), "-42");
    EXPECT_EQ(str(Cadena::Cadena_real(2.5)), "2.5");
    // 0.1 + 0.2 prints as "0.3", so not every binary digit is written.
    EXPECT_EQ(str(Cadena::Cadena_real(0.1 + 0.2)), "0.3");
    Cadena c("x=");
    c.agrega_entero(7).agrega_caracter(';').agrega_real(1.25);
    EXPECT_EQ(str(c), "x=7;1.25");
    // Two bytes from c's own buffer are appended even though appending may move it.
    c.agrega(c.texto(), 2); // from its own buffer
    EXPECT_EQ(str(c), "x=7;1.25x=");
}

TEST(Cadena, IncrementsTheTrailingNumber)
{
    struct Caso {
        const char* texto;
        bool antes_extension;
        const char* resultado;
    };
    // Trailing digits go up by one, growing when they overflow (99 to 100); no digits appends 1
    // and "" gives "0". With true the number goes before the extension. In "x999999999" only
    // "999999" is taken, giving 1000000 after "x999".
    const Caso casos[] = {
        {"A09", false, "A10"},
        {"A99", false, "A100"},
        {"A", false, "A1"},
        {"", false, "0"},
        {" plano7 ", false, "plano8"},
        {"plano.dwg", true, "plano1.dwg"},
        {"plano9.dwg", true, "plano10.dwg"},
        {"plano9.dwg", false, "plano9.dwg1"},
        {"x999999999", false, "x9991000000"}, // only the last six digits count
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const Cadena nombre(c.texto);
        const Cadena r = nombre.incrementa(c.antes_extension);
        EXPECT_EQ(str(r), c.resultado);
        EXPECT_EQ(str(nombre), c.texto);
        // The result is a lasting string and the source stays unchanged.
        EXPECT_FALSE(r.es_temporal());
    }
}

TEST(Cadena, Concatenation)
{
    const Cadena a("ab"), b("cd");
    EXPECT_EQ(str(a + b), "abcd");
    // An integer operand is written in decimal.
    EXPECT_EQ(str("x" + a), "xab");
    EXPECT_EQ(str('y' + a), "yab");
    EXPECT_EQ(str(3 + a), "3ab");
    EXPECT_EQ(str(a + "z"), "abz");
    EXPECT_EQ(str(a + '!'), "ab!");
    EXPECT_EQ(str(a + 12), "ab12");
    EXPECT_EQ(str(a + b + "e" + 5), "abcde5");
    EXPECT_EQ(str(a + a), "abab");

    Cadena r = a + b;
    EXPECT_FALSE(r.es_temporal());
    EXPECT_EQ(str(a), "ab"); // operands are left as they were

    // Assigning from a ring temporary takes its buffer over.
    Cadena& t = cadena_temporal();
    t.asigna("temporal");
    const char* buffer = t.texto();
    Cadena s;
    // The buffer of t passes to s unchanged and t is left empty.
    s = t;
    EXPECT_EQ(s.texto(), buffer);
    EXPECT_EQ(t.longitud(), 0);
    Cadena& t2 = cadena_temporal();
    t2.asigna("de nuevo");
    Cadena u = t2 + "!"; // a ring temporary as left operand is taken over too
    EXPECT_EQ(str(u), "de nuevo!");
}

TEST(Cadena, RingOf32)
{
    Cadena& primera = cadena_temporal();
    primera.asigna("texto");
    EXPECT_TRUE(primera.es_temporal());
    // With primera counted, this makes 32 requests; the 33rd returns to its slot and empties it.
    for (int i = 0; i < 31; ++i)
        cadena_temporal();
    EXPECT_EQ(str(primera), "texto"); // alive during the next 31 requests
    Cadena& trigesimotercera = cadena_temporal();
    EXPECT_EQ(&trigesimotercera, &primera);
    EXPECT_EQ(primera.longitud(), 0);
}

TEST(Ccadenas, SplitJoinPrefix)
{
    Ccadenas l;
    // A trailing separator gives an empty last element; with true blanks around elements are cut,
    // and une puts the separator after each element, the last included.
    l.separa("a;b;", ';', false);
    ASSERT_EQ(l.numero(), 3);
    EXPECT_EQ(str(l[0]), "a");
    EXPECT_EQ(str(l[1]), "b");
    EXPECT_EQ(str(l[2]), "");
    Cadena u;
    l.separa(" a ; b", ';', true);
    EXPECT_EQ(str(l.une(u, ';')), "a;b;");
    l.separa("sin", ';', false);
    EXPECT_EQ(l.numero(), 1);
    l.separa("", ';', false);
    EXPECT_EQ(l.numero(), 0);
    EXPECT_EQ(l[3].longitud(), 0); // an empty list yields an empty scratch string

    l.separa("capitulo1|capitulo2|capa", '|', false);
    Cadena p;
    // With true the common prefix "cap" is also removed from every element.
    EXPECT_EQ(str(l.prefijo_comun(p, false, true)), "cap");
    EXPECT_EQ(str(l[0]), "itulo1");
    EXPECT_EQ(str(l[2]), "a");
    l.separa("x|y", '|', false);
    EXPECT_EQ(str(l.prefijo_comun(p, false, false)), "");

    char prestado[] = "prestado";
    Cadena borra(prestado, -1, true);
    // agrega returns the new element, which points into prestado like its source.
    Cadena& nuevo = l.agrega(borra);
    EXPECT_EQ(nuevo.texto(), prestado); // a borrower stays a borrower
    // The list is now "x", "y", "prestado"; the copy of l[0] goes last, read through index -1.
    l.agrega(l[0]);                     // an element of the list itself
    EXPECT_EQ(str(l[-1]), "x");
    // pon_numero keeps one element and returns 0.
    EXPECT_EQ(l.pon_numero(1), 0);
    EXPECT_EQ(l.numero(), 1);
}

TEST(Cadena, ListExchange)
{
    Cadena c("hola");
    Clis l(1);
    // The list takes over c's text and becomes one-byte elements "hola"; adding one more gives
    // "hola!", which entrega_cadena moves into d, emptying the list.
    l.toma_cadena(c);
    EXPECT_EQ(c.longitud(), 0);
    EXPECT_STREQ(l.texto(), "hola");
    const char x = '!';
    l.agrega(&x);
    Cadena d("viejo");
    EXPECT_EQ(l.entrega_cadena(d), 0);
    EXPECT_EQ(str(d), "hola!");
    EXPECT_EQ(l.numero(), 0);

    char prestado[] = "pr";
    Cadena e(prestado, -1, true);
    l.toma_cadena(e); // a borrowed text is made owned first
    EXPECT_NE(l.datos(), prestado);
    EXPECT_STREQ(l.texto(), "pr");
    Clis enteros = Clis::Clis_entero();
    // A list of integers has the wrong element size, so entrega_cadena returns -1 with this error.
    EXPECT_EQ(enteros.entrega_cadena(d), -1);
    EXPECT_STREQ(ultimo_error, "Tamaño incorrecto o insuficiente");
    // The temporary ends the one borrowed byte with a zero, giving "p".
    EXPECT_STREQ(texto_temporal_cadena(Cadena(prestado, 1, true)), "p");
}
