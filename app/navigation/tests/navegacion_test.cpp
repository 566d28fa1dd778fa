/*
 * Tests path navigation. Cnavegador loads a path, a typed search text or a folder into a
 * Creferencias. Its modo tells what entradas hold (children in order, parents, concepts or rcc
 * lines), and dueno is the owning concept. The file also checks date macros, path editing, moves
 * between siblings, and search folders with prompts and the trust they need. It also covers folder
 * lists by type, the root repair in comprueba_carpetas, and header line parsing.
 */
#include "app/navigation/navegacion.h"

#include <gtest/gtest.h>

#include "app/db/Creferencias.h"
#include "app/db/consultas.h"
#include "app/navigation/carpetas.h"
#include "app/db/confianza.h"
#include "app/navigation/historia.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "navegacion_prueba.h"
#include "platform/ado/Valor.h"

namespace
{

// Maps every entry through r.concepto, so lists compare as concept ides whatever modo stored them
// as.
std::vector<int32_t> conceptos(const Creferencias& r)
{
    std::vector<int32_t> v;
    for (int i = 0; i < r.entradas.numero(); ++i)
        v.push_back(r.concepto(i));
    return v;
}

} // namespace

TEST(Navegacion, DateMacrosUseCalendarArithmetic)
{
    struct Caso {
        const char* nombre;
        int32_t fecha, valor;
    };
    // Month and year steps clamp to the last valid day: 20250331 minus a month is 20250228, and
    // 20240229 minus a year is 20230228. hoymes1 and hoymes2 give the first and last day of the
    // month, and hoyano1 and hoyano2 the first and last day of the year. Names are matched without
    // regard to case.
    const Caso casos[] = {
        {"hoy", 20250315, 20250315},      {"HOY", 20250315, 20250315},
        {"hoymes-1", 20250315, 20250215}, {"hoymes-1", 20250331, 20250228},
        {"hoymes-1", 20250115, 20241215}, {"hoymes-1", 20240331, 20240229},
        {"hoyano-1", 20250315, 20240315}, {"hoyano-1", 20240229, 20230228},
        {"hoymes1", 20250315, 20250301},  {"hoymes2", 20250215, 20250228},
        {"hoyano1", 20250315, 20250101},  {"hoyano2", 20250315, 20251231},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.nombre) + " " + std::to_string(c.fecha));
        int32_t v = 0;
        ASSERT_EQ(macro_fecha(c.nombre, c.fecha, v), 0);
        EXPECT_EQ(v, c.valor);
    }
    int32_t v = 7;
    // An unknown macro fails and leaves v at its old value, 7.
    EXPECT_NE(macro_fecha("ayer", 20250315, v), 0);
    EXPECT_STREQ(ultimo_error, "Parámetro desconocido [[ayer]]");
    EXPECT_EQ(v, 7);
}

TEST(Navegacion, PathEdits)
{
    // entra_camino appends with a backslash unless the element is already last. camino_padre drops
    // the last element, so a one-element path gives "".
    std::string c = "\\C01";
    ASSERT_EQ(entra_camino(c, "2\xB7"
                              "E011"),
              0);
    EXPECT_EQ(c, "\\C01\\2\xB7"
                 "E011");
    ASSERT_EQ(entra_camino(c, "2\xB7"
                              "E011"),
              0); // already the last element
    EXPECT_EQ(c, "\\C01\\2\xB7"
                 "E011");
    EXPECT_EQ(camino_padre(c), "\\C01");
    EXPECT_EQ(camino_padre("C01"), "");
    std::string largo(250, 'A');
    // 250 characters plus a new element is too long, so the path keeps its 250 characters.
    EXPECT_NE(entra_camino(largo, "BBBBBB"), 0);
    EXPECT_STREQ(ultimo_error, "Camino demasiado largo");
    EXPECT_EQ(largo.size(), 250u);
}

using NavegaObra = Obra;

TEST_P(NavegaObra, CodesChildrenParentsAndMissing)
{
    Creferencias r(m_doc);
    Cnavegador n(m_doc, r);
    // A plain code loads its children in order. An empty path loads root 1, and actual points at
    // the row of C01, the concept just left.
    std::string c = "C01";
    ASSERT_EQ(n.carga_camino(c), 0) << ultimo_error;
    EXPECT_EQ(r.modo, Creferencias::HIJOS_ORDEN);
    EXPECT_EQ(r.dueno, c01);
    EXPECT_EQ(conceptos(r), (std::vector<int32_t>{e011, e015}));
    c = "";
    ASSERT_EQ(n.carga_camino(c), 0);
    EXPECT_EQ(r.dueno, 1);
    EXPECT_EQ(r.concepto(r.actual), c01) << "the row the list came from";
    // A component that starts with the byte 0xAB loads the parents of E015 instead of its
    // children.
    c = "\\C01\\\xAB"
        "2\xB7"
        "E015\\";
    ASSERT_EQ(n.carga_camino(c), 0);
    EXPECT_EQ(r.modo, Creferencias::PADRES);
    EXPECT_EQ(conceptos(r), (std::vector<int32_t>{c01}));
    // An unknown code returns CAMINO_SIN_CONCEPTO and keeps the previous list.
    c = "\\C01\\NADA";
    EXPECT_EQ(n.carga_camino(c), CAMINO_SIN_CONCEPTO);
    EXPECT_EQ(r.modo, Creferencias::PADRES) << "list untouched";
}

TEST_P(NavegaObra, TwoDotsListTheSelection)
{
    Creferencias r(m_doc);
    Cnavegador n(m_doc, r);
    // The selection ides are negative, as concepts are stored, and they list as e020 and e011
    // under owner c02.
    Clis sel{4};
    for (int32_t v : {-e020, -e011})
        (void)sel.agrega(&v);
    n.seleccion.ides = &sel;
    n.seleccion.dueno = c02;
    std::string c = "\\C01\\..";
    ASSERT_EQ(n.carga_camino(c), 0) << ultimo_error;
    EXPECT_EQ(r.modo, Creferencias::CONCEPTOS);
    EXPECT_EQ(r.dueno, c02);
    EXPECT_EQ(conceptos(r), (std::vector<int32_t>{e020, e011}));
    n.seleccion = {};
    // A selection given as SQL on rcc lists the root's four lines: C01, C02, CARP and SF.
    n.seleccion.sql = "select ide from rcc where com=1";
    ASSERT_EQ(n.carga_camino(c), 0) << ultimo_error;
    EXPECT_EQ(r.modo, Creferencias::HIJOS);
    EXPECT_EQ(r.entradas.numero(), 4);
}

TEST_P(NavegaObra, SiblingsStopAtTheLastChild)
{
    Creferencias r(m_doc);
    Cnavegador n(m_doc, r);
    std::string c = "\\C01";
    ASSERT_EQ(n.carga_camino(c), 0);
    ASSERT_EQ(camino_hermano(m_doc, r, c, true, nullptr), 0);
    EXPECT_EQ(c, "\\C02");
    ASSERT_EQ(n.carga_camino(c), 0);
    ASSERT_EQ(camino_hermano(m_doc, r, c, false, nullptr), 0);
    EXPECT_EQ(c, "\\C01");
    // The byte 0xBF joins a search folder to its stored answer. Trust is granted so that SF can
    // run, and it is withdrawn at the end.
    c = "\\SF\xBF"
        "E0";
    pon_confianza(m_doc.archivo.c_str(), true);
    ASSERT_EQ(n.carga_camino(c), 0);
    std::string antes = c;
    // SF is the last child of the root, so the move returns 1 and the path stays as it was.
    EXPECT_EQ(camino_hermano(m_doc, r, c, true, nullptr), 1) << "the last child of the root";
    EXPECT_EQ(c, antes);
    pon_confianza(m_doc.archivo.c_str(), false);
}

TEST_P(NavegaObra, SearchFolderAnswersStayInThePath)
{
    pon_confianza(m_doc.archivo.c_str(), true);
    persona().vacia_respuestas();
    // The answer E01 goes to the "dia" question. It is then written into the path after 0xBF, so
    // loading again asks nothing.
    persona().agrega_respuesta(0, "E01", "dia");
    Creferencias r(m_doc);
    Cnavegador n(m_doc, r);
    std::string c = "\\SF";
    ASSERT_EQ(n.carga_camino(c), 0) << ultimo_error;
    EXPECT_EQ(c, "\\SF\xBF"
                 "E01");
    EXPECT_EQ(r.modo, Creferencias::CONCEPTOS);
    EXPECT_EQ(r.dueno, sf);
    EXPECT_EQ(conceptos(r), (std::vector<int32_t>{e011, e015}));
    EXPECT_LT(*r.entradas.elemento<int32_t>(0), 0) << "concepts are stored negated";
    // Loading the path again asks nothing.
    ASSERT_EQ(n.carga_camino(c), 0);
    EXPECT_EQ(conceptos(r).size(), 2u);
    EXPECT_EQ(persona().preguntas_sin_respuesta(), 0);
    // An apostrophe in an answer stays inside the literal.
    c = "\\SF\xBF"
        "E0' or 1=1 or cod like '";
    // The answer with apostrophes stays a single literal, so it matches no code and returns an
    // empty list with no error.
    ASSERT_EQ(n.carga_camino(c), 0) << ultimo_error;
    EXPECT_TRUE(conceptos(r).empty());
    pon_confianza(m_doc.archivo.c_str(), false);
}

TEST_P(NavegaObra, StoredSearchNeedsTrustAndFallsBackToParent)
{
    pon_confianza(m_doc.archivo.c_str(), false);
    persona().vacia_respuestas();
    persona().agrega_respuesta(1, nullptr, "*"); // "no" to the trust question
    Creferencias r(m_doc);
    Cnavegador n(m_doc, r);
    std::string c = "\\SF\xBF"
                    "E01";
    // Without trust, the stored search is refused. The path is cut to "" and the root is loaded in
    // its place, so the caller gets a usable list.
    EXPECT_EQ(n.carga_camino(c), CAMINO_RECORTADO);
    EXPECT_EQ(c, "");
    EXPECT_EQ(r.dueno, 1) << "the root was loaded instead";
    persona().vacia_respuestas();
}

TEST_P(NavegaObra, PromptOutsideQuotesTakesOnlyNumbers)
{
    pon_confianza(m_doc.archivo.c_str(), true);
    // A prompt outside quotes must be a number. "2" lists E011, E015 and E020, while "2 or 1=1" is
    // refused.
    texto_carpeta(sf, "select ide from con where tip=<<Tipo>> order by cod");
    Creferencias r(m_doc);
    Cnavegador n(m_doc, r);
    ASSERT_EQ(n.carga_concepto(sf, "2"), 0) << ultimo_error;
    EXPECT_EQ(conceptos(r).size(), 3u);
    EXPECT_NE(n.carga_concepto(sf, "2 or 1=1"), 0);
    EXPECT_EQ(conceptos(r).size(), 3u) << "a failed folder search leaves the list";
    // The last <<B has no closing >>, so the folder fails before it runs.
    texto_carpeta(sf, "select ide from con where cod='<<A>>' or cod='<<A>>' or cod='<<B");
    EXPECT_NE(n.carga_concepto(sf, "E011"), 0);
    EXPECT_STREQ(ultimo_error, "Falta cierre de parámetro >>");
    pon_confianza(m_doc.archivo.c_str(), false);
}

TEST_P(NavegaObra, TypedSearches)
{
    Creferencias r(m_doc);
    Cnavegador n(m_doc, r);
    struct Caso {
        const char* id;
        std::string texto;
        int32_t modo;
        size_t filas;
    };
    // A select on rcc gives HIJOS, and on con gives CONCEPTOS. [[hoy]] expands to a date. A script
    // function sqljs returns ides. In the shown cases a positive number lists a concept, [-1]
    // gives HIJOS with one row, and [] gives an empty list.
    const Caso casos[] = {
        {"rcc", "select ide from rcc where com=" + std::to_string(c01), Creferencias::HIJOS, 2},
        {"con",
         "select ide from con where ide in (select des from rcc where com=" + std::to_string(c01) +
             ")",
         Creferencias::CONCEPTOS, 2},
        {"macro", "select ide from con where tip=2 and [[hoy]]>0", Creferencias::CONCEPTOS, 3},
        {"js", "function sqljs() { return [" + std::to_string(e011) + "]; }",
         Creferencias::CONCEPTOS, 1},
        {"js relaciones", "function sqljs() { return [-1]; }", Creferencias::HIJOS, 1},
        {"js vacio", "function sqljs() { return []; }", Creferencias::CONCEPTOS, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(n.carga_texto(c.texto.c_str()), 0) << ultimo_error;
        EXPECT_EQ(r.modo, c.modo);
        EXPECT_EQ(static_cast<size_t>(r.entradas.numero()), c.filas);
    }
    // JavaScript searches get none of the built-in names.
    ASSERT_EQ(n.carga_texto("function sqljs() { return typeof winejecuta == 'undefined' ? [2] "
                            ": [3]; }"),
              0);
    EXPECT_EQ(r.concepto(0), 2);
    // A search text is one read-only statement.
    const int32_t antes = cuenta("select count(*) from con");
    EXPECT_NE(n.carga_texto("select ide from con; delete from con"), 0);
    EXPECT_EQ(cuenta("select count(*) from con"), antes);
    // An unclosed [[ is reported with its own message.
    EXPECT_NE(n.carga_texto("select ide from con where [[hoy]"), 0);
    EXPECT_STREQ(ultimo_error, "Falta cierre de [[ > ");
    // A component with a blank or a parenthesis is a search text.
    std::string p = "select ide from con where tip=1";
    ASSERT_EQ(n.carga_camino(p), 0);
    EXPECT_EQ(r.modo, Creferencias::CONCEPTOS);
}

TEST_P(NavegaObra, FoldersOfATypeAndRootCheck)
{
    // Codes sort in the program's order (a small letter before the next capital).
    const int32_t b1 = m_doc.conceptos().crea(1, 0, "B1"), a1 = m_doc.conceptos().crea(1, 0, "a1");
    for (int32_t f : {b1, a1, carp})
        ASSERT_EQ(m_doc.graba_campo("car", f, "tip", Cdato::Cdato_entero(2000000)), 0);
    Clis l{4};
    ASSERT_EQ(carpetas_de_tipo(m_doc, e011, l), 0);
    ASSERT_EQ(l.numero(), 3);
    EXPECT_EQ(*l.elemento<int32_t>(0), a1);
    EXPECT_EQ(*l.elemento<int32_t>(1), b1);
    EXPECT_EQ(*l.elemento<int32_t>(2), carp);
    Ccarpeta c;
    // SF's folder reads back as a search folder that still holds its prompt.
    ASSERT_EQ(lee_carpeta(m_doc, sf, c), 0);
    EXPECT_EQ(c.clase, CARPETA_BUSQUEDA);
    EXPECT_NE(c.tex.find("<<Prefijo>>"), std::string::npos);
}

TEST_P(NavegaObra, ApostropheCodesAndQuickSearch)
{
    const int32_t a = m_doc.conceptos().crea(2, 0, "A'1");
    ASSERT_GT(a, 0) << ultimo_error;
    linea(c01, a);
    Creferencias r(m_doc);
    Cnavegador n(m_doc, r);
    // A code with an apostrophe works as a path element. The 0xAB component then lists its parent
    // C01.
    std::string c = "\\C01\\\xAB"
                    "2\xB7"
                    "A'1";
    ASSERT_EQ(n.carga_camino(c), 0) << ultimo_error;
    EXPECT_EQ(r.dueno, a);
    EXPECT_EQ(conceptos(r), (std::vector<int32_t>{c01}));
    // The quick search's texts go as values: lower case and an apostrophe are harmless.
    for (const char* t : {"e01", "A'"}) {
        SCOPED_TRACE(t);
        Cbusqueda_rapida b{2, 0, t, ""};
        std::vector<std::string> v;
        const std::string sql = consulta_busqueda(b, Cajustes_busqueda{}, v);
        ASSERT_EQ(v.size(), 1u);
        const ado::Valor p[] = {ado::Valor::texto(v[0])};
        Clis l{4};
        ASSERT_EQ(consulta_enteros(sql.c_str(), m_doc, l, p), 0) << ultimo_error;
        // "e01" finds E011 and E015 through the bound value. "A'" is expected to return no rows.
        EXPECT_EQ(l.numero(), t[0] == 'e' ? 2 : 0) << "LIKE ignores case";
    }
}

TEST_P(NavegaObra, LeafEntityListsTheConceptsReferringToIt)
{
    Ccontab& con = m_doc.conceptos();
    const int32_t ent = con.crea(5, 0, "ENT1");
    const int32_t doc = con.crea(9, 0, "DOC1");
    const int32_t cnt = con.crea(8, 0, "CON1");
    ASSERT_GT(ent * doc * cnt, 0) << ultimo_error;
    ASSERT_EQ(m_doc.graba_campo("doc", doc, "ent", Cdato::Cdato_entero(ent)), 0) << ultimo_error;
    ASSERT_EQ(m_doc.graba_campo("cnt", cnt, "ent", Cdato::Cdato_entero(ent)), 0) << ultimo_error;
    Creferencias r(m_doc);
    Cnavegador n(m_doc, r);
    std::string c = "5\xB7"
                    "ENT1";
    ASSERT_EQ(n.carga_camino(c), 0) << ultimo_error;
    EXPECT_EQ(r.modo, Creferencias::HIJOS_ORDEN);
    EXPECT_EQ(conceptos(r), (std::vector<int32_t>{cnt, doc})) << "by type, class and code";
}

TEST_P(NavegaObra, RootCheckRepairsInThreeSteps)
{
    // Breaks the root's type, class and code. olvida drops the cached concepts, so
    // comprueba_carpetas reads the stored values.
    ASSERT_EQ(m_doc.tabla("con")->graba_campo_ide(1, "tip", Cdato::Cdato_entero(2)), 0);
    ASSERT_EQ(m_doc.tabla("con")->graba_campo_ide(1, "cla", Cdato::Cdato_entero(5)), 0);
    ASSERT_EQ(m_doc.tabla("con")->graba_campo_ide(1, "cod", Cdato::Cdato_texto("RAIZ")), 0);
    m_doc.conceptos().olvida();
    CapturaSalida s;
    ASSERT_EQ(comprueba_carpetas(m_doc), 0);
    // Each check reports and corrects one field, in the order type, class, code, and afterwards
    // "." finds concept 1 again.
    EXPECT_EQ(s.texto(), "Tipo incorrecto (1\xB7.)Corregido.\n"
                         "Clase incorrecta (1.0\xB7.)Corregido.\n"
                         "C\xF3"
                         "digo incorrecto (1\xB7.)Corregido.\n");
    EXPECT_EQ(m_doc.conceptos().busca("."), 1);
}

MOTORES_BD(NavegaObra);

TEST(Carpetas, HeaderLines)
{
    std::vector<Ccabecera> l;
    // Text from // is dropped, along with \r and blank lines. A line splits at ">" into name and
    // definition, and the name may contain 0xB7. "X\xB7Y" has no ">" and gives the name X. A line
    // with no name gives "".
    analiza_cabeceras("Precios>Importe:@rcc.can // comment\r\n"
                      "  \n"
                      "A\xB7"
                      "B>C\n"
                      "X\xB7Y\n"
                      "Cantidad:-@rcc.can\n",
                      l);
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[0].nombre, "Precios");
    EXPECT_EQ(l[0].definicion, "Importe:@rcc.can");
    EXPECT_EQ(l[1].nombre, "A\xB7"
                           "B");
    EXPECT_EQ(l[1].definicion, "C");
    EXPECT_EQ(l[2].nombre, "X");
    EXPECT_EQ(l[3].nombre, "");
    // campos_cabecera returns the named header's definitions followed by the unnamed ones. An
    // unknown name gets only the unnamed ones.
    EXPECT_EQ(campos_cabecera(l, "Precios"),
              (std::vector<std::string>{"Importe:@rcc.can", "Cantidad:-@rcc.can"}));
    EXPECT_EQ(campos_cabecera(l, "Otra"), (std::vector<std::string>{"Cantidad:-@rcc.can"}));
}
