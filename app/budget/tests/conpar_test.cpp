/*
 * Tests parametric concepts and the thesaurus. graba_programa_parametrico stores a family's
 * program, trims it, clears the stored choice data, and deletes the row when the program is blank.
 * The par_glo setting turns into global choices once the project is reopened. Thesaurus terms are
 * found or created, linked to concepts and read back through the SQL built by consulta_terminos.
 */
#include "app/budget/conpar.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/budget/Ctabcab.h"
#include "app/budget/tesauro.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "proyecto_prueba.h"

namespace
{

} // namespace

class Parametricos : public ProyectoPrueba
{
};

// A failed read adds a nonfatal failure and still returns, giving "" when the field holds no text.
std::string texto_campo(Ctabla& t, int32_t ide, const char* campo)
{
    Cdato d;
    EXPECT_EQ(t.valor_campo(campo, ide, d), 0) << ultimo_error;
    return d.texto() ? std::string(d.texto(), static_cast<size_t>(d.longitud())) : "";
}

TEST_P(Parametricos, ProgramWritesForgetCombinations)
{
    Ctabpar* par = tabla_parametricos(m_doc);
    ASSERT_NE(par, nullptr);
    const int32_t f = m_doc.conceptos().crea(2, 0, "FAM$");
    ASSERT_GT(f, 0) << ultimo_error;
    // The stored program loses the spaces around it and the trailing CRLF, while the spacing
    // inside stays as written.
    ASSERT_EQ(graba_programa_parametrico(*par, f, "  \\C\\ A \\ B \\\r\n"), 0) << ultimo_error;
    EXPECT_EQ(texto_campo(*par, f, "pro"), "\\C\\ A \\ B \\");

    Cdato vall;
    // The four bytes of vall read back through _vall as a comma list, the last one as -1.
    vall.pon_memoria("\x01\x03\x02\xFF", 4);
    ASSERT_EQ(par->modifica_campo(f, "vall", vall, nullptr), 0) << ultimo_error;
    Cdato uno = Cdato::Cdato_entero(VALIDOS_VALIDOS);
    ASSERT_EQ(par->modifica_campo(f, "valt", uno, nullptr), 0);
    EXPECT_EQ(texto_campo(*par, f, "_vall"), "1,3,2,-1");

    // Storing a different program resets valt to 0 and empties vall.
    ASSERT_EQ(graba_programa_parametrico(*par, f, "DLL"), 0);
    EXPECT_EQ(par->lee_campo_ide_dato(f, "valt").entero(), 0);
    EXPECT_EQ(texto_campo(*par, f, "_vall"), "");

    // A program of blanks only leaves no row for f that valida_ide can find.
    ASSERT_EQ(graba_programa_parametrico(*par, f, " \t \r\n"), 0);
    EXPECT_EQ(par->valida_ide(f, BUSCA), 0);
}

TEST_P(Parametricos, GlobalChoicesComeFromTheSetting)
{
    Ctabpar* par = tabla_parametricos(m_doc);
    ASSERT_NE(par, nullptr);
    EXPECT_TRUE(par->elecciones_globales().empty());
    ASSERT_EQ(m_doc.cabecera().pon_valor_texto("par_glo", ""), 0);
    // reabre reloads the project, and only then does the table show the changed setting.
    reabre();
    EXPECT_TRUE(tabla_parametricos(m_doc)->elecciones_globales().empty());
    ASSERT_EQ(m_doc.cabecera().pon_valor_texto("par_glo", "3;;2"), 0);
    reabre();
    // Semicolons separate the choices, and the empty field in the middle becomes 0.
    EXPECT_EQ(tabla_parametricos(m_doc)->elecciones_globales(), (std::vector<int32_t>{3, 0, 2}));
}

TEST_P(Parametricos, ThesaurusKeysOfAConcept)
{
    const int32_t c = m_doc.conceptos().crea(2, 0, "P1");
    // BUSCA_CREA creates the term when it is missing, and BUSCA then only finds it.
    const int32_t t = busca_termino(m_doc, "hormigon", BUSCA_CREA);
    ASSERT_GT(t, 0) << ultimo_error;
    EXPECT_EQ(busca_termino(m_doc, "hormigon", BUSCA), t);
    const int32_t k = pon_termino_concepto(m_doc, c, t, CLAVE_AUTOMATICA);
    ASSERT_GT(k, 0) << ultimo_error;
    // Linking the same term again returns the existing link, which keeps its first kind,
    // CLAVE_AUTOMATICA.
    EXPECT_EQ(pon_termino_concepto(m_doc, c, t, CLAVE_EXTENDIDA), k);
    EXPECT_EQ(m_doc.tabla("rct")->lee_campo_ide_dato(k, "tip").entero(), CLAVE_AUTOMATICA);

    int32_t que = 0, qui = 0;
    lee_opciones_tesauro(m_doc, que, qui);
    // A new project starts with 15 and 2. graba_opciones_tesauro stores new values that
    // lee_opciones_tesauro reads back.
    EXPECT_EQ(que, 15);
    EXPECT_EQ(qui, 2);
    ASSERT_EQ(graba_opciones_tesauro(m_doc, 9, 17), 0);
    lee_opciones_tesauro(m_doc, que, qui);
    EXPECT_EQ(que, 9);
    EXPECT_EQ(qui, 17);

    std::string sql;
    std::vector<std::string> p;
    ASSERT_TRUE(consulta_terminos({"hormigon"}, false, false, sql, p));
    Clis ides(4);
    std::vector<ado::Valor> v;
    for (const std::string& s : p)
        v.push_back(ado::Valor::texto(s));
    // Every parameter is bound as text, and the query finds only the one concept linked to the
    // term.
    ASSERT_EQ(consulta_enteros(sql.c_str(), m_doc, ides, v), 0) << ultimo_error << "\n" << sql;
    ASSERT_EQ(ides.numero(), 1);
    EXPECT_EQ(*ides.elemento<int32_t>(0), c);
}

TEST(Tesauro, NaturalLanguageQueries)
{
    std::string sql;
    std::vector<std::string> p;
    ASSERT_TRUE(consulta_terminos({"hormig\xF3n", "o", "mortero", "armado"}, false, false, sql, p));
    // The "o" between two terms joins them with or inside one subquery. Each further term adds an
    // and clause. Each subquery skips links whose tip is 101.
    EXPECT_EQ(sql, "select ide from con\n"
                   "where ide in (select con from rct where ter in (select ide from ter where "
                   "cod=? or cod=?) and tip<>101)\n"
                   "and ide in (select con from rct where ter in (select ide from ter where "
                   "cod=?) and tip<>101)\n"
                   "order by cod");
    EXPECT_EQ(p, (std::vector<std::string>{"hormig\xF3n", "mortero", "armado"}));

    // With both flags true, "o" counts as a term of its own and the tip filter disappears.
    ASSERT_TRUE(consulta_terminos({"hormig\xF3n", "o"}, true, true, sql, p));
    EXPECT_EQ(p, (std::vector<std::string>{"hormig\xF3n", "o"}));
    EXPECT_EQ(sql.find("tip<>101"), std::string::npos);

    ASSERT_TRUE(consulta_terminos({"horm*"}, false, true, sql, p));
    // A trailing * becomes % and switches the comparison to like.
    EXPECT_NE(sql.find("cod like ?"), std::string::npos);
    EXPECT_EQ(p[0], "horm%");

    // An empty term list builds no query and sets an error.
    EXPECT_FALSE(consulta_terminos({}, false, false, sql, p));
    EXPECT_STREQ(ultimo_error, "No encontrados términos");
}

MOTORES_BD(Parametricos);
