#include "app/budget/terminos.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "app/budget/pliegos.h"
#include "app/budget/tesauro.h"
#include "app/budget/textos.h"
#include "app/db/consultas.h"
#include "framework/core/mem.h"
#include "framework/core/persona_terminal.h"
#include "framework/sys/diccionario.h"
#include "proyecto_prueba.h"

namespace
{

// Answers questions in order and can stop a progress at the detail text that holds `para`.
class PersonaTerminos : public Cpersona_terminal
{
public:
    PersonaTerminos() : Cpersona_terminal(Copciones_terminal{nullptr, Cbarra_terminal::nunca}) {}
    int texto(const char* t) override
    {
        return !para.empty() && t && std::string(t).find(para) != std::string::npos;
    }
    int mensaje(Ctipo_mensaje, const char*, const char* t, const char*, const char*) override
    {
        preguntas += std::string(t ? t : "") + "\n";
        const int r = respuestas.empty() ? 1 : respuestas.front() - '0';
        if (!respuestas.empty())
            respuestas.erase(0, 1);
        return r;
    }
    std::string para, preguntas, respuestas; // "0" yes, "1" no
};

// A type mask: the type, the separator and the code pattern.
std::string mascara(const char* tipo, const char* patron)
{
    return std::string(tipo) + SEPARADOR_MASCARA + patron;
}

} // namespace

class Terminos : public ProyectoPrueba
{
protected:
    void SetUp() override
    {
        ProyectoPrueba::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_NE(m_dic.alta("hormig\xF3n", "D", ""), 0) << ultimo_error;
        ASSERT_NE(m_dic.alta("armado", "D", ""), 0) << ultimo_error;
        a = m_doc.conceptos().crea(2, 0, "E01");
        b = m_doc.conceptos().crea(2, 0, "E02");
        c = m_doc.conceptos().crea(1, 0, "C01");
        ASSERT_GT(a * b * c, 0) << ultimo_error;
        ASSERT_EQ(m_doc.conceptos().pon_resumen(a, "Hormig\xF3n armado en muros"), 0);
        ASSERT_EQ(m_doc.conceptos().pon_resumen(b, "Ladrillo macizo"), 0);
        ASSERT_EQ(m_doc.conceptos().pon_resumen(c, "Armado"), 0);
        const int32_t s = busca_seccion(m_doc, "S1", BUSCA_CREA);
        ASSERT_GT(s, 0) << ultimo_error;
        // The extended text of b holds a term; that of a repeats a word of its summary.
        ASSERT_EQ(
            pon_texto_concepto(*tabla_textos(m_doc), b, s, "tex", "Con hormig\xF3n en masa", -1), 0)
            << ultimo_error;
        ASSERT_EQ(pon_texto_concepto(*tabla_textos(m_doc), a, s, "tex", "Acero armado", -1), 0)
            << ultimo_error;
    }

    // "code:tip" of every link of the concept, by term code.
    std::string claves(int32_t con)
    {
        Clistex l;
        EXPECT_EQ(consulta_textosf(l, m_doc,
                                   "select ter.cod from rct, ter where rct.ter=ter.ide and "
                                   "rct.con=%d order by ter.cod",
                                   con),
                  0)
            << ultimo_error;
        Clis t(4);
        EXPECT_EQ(consulta_enterosf(t, m_doc,
                                    "select rct.tip from rct, ter where rct.ter=ter.ide and "
                                    "rct.con=%d order by ter.cod",
                                    con),
                  0);
        std::string s;
        for (int i = 0; i < l.numero() && i < t.numero(); ++i)
            s += std::string(l.texto(i)) + ":" + static_cast<char>(*t.elemento<int32_t>(i)) + " ";
        return s;
    }
    int32_t cuenta(const char* sql) { return entero_sql(m_doc, sql); }

    Cdiccionario m_dic;
    int32_t a = 0, b = 0, c = 0;
};

TEST_P(Terminos, IndexingLinksTheDictionaryTermsOfEachSource)
{
    const int fuentes = INDIZA_RESUMENES | INDIZA_TEXTOS;
    ASSERT_EQ(indiza_terminos(m_doc, m_dic, "", 1, fuentes), 0) << ultimo_error;
    // Summary words are 'a'; a word found only in the texts is 'e'; a later extended source
    // does not lower a link of the summary.
    EXPECT_EQ(claves(a), "armado:a hormig\xF3n:a ");
    EXPECT_EQ(claves(b), "hormig\xF3n:e ");
    EXPECT_EQ(claves(c), "armado:a ");
    EXPECT_EQ(cuenta("select count(*) from ter"), 2);
    int32_t que = 0, qui = 0;
    lee_opciones_tesauro(m_doc, que, qui);
    EXPECT_EQ(que, 1);
    EXPECT_EQ(qui, fuentes);

    // A type mask re-indexes only its concepts.
    ASSERT_EQ(indiza_terminos(m_doc, m_dic, mascara("2", "E02").c_str(), 1, INDIZA_RESUMENES), 0)
        << ultimo_error;
    EXPECT_EQ(claves(b), "");
    EXPECT_EQ(claves(a), "armado:a hormig\xF3n:a ");
    EXPECT_EQ(texto_terminos(m_doc, a), "armado  hormig\xF3n");
}

TEST_P(Terminos, MasksNeedTypeAndSeparator)
{
    struct Caso {
        const char* id;
        std::string mascara;
        int estado;
    };
    const Caso casos[] = {
        {"1", mascara("2", "E%"), 0},
        {"2", "E%", -1},
        {"3", "2:E%", -1},
        {"4", mascara("x", "E%"), -1},
        {"5", mascara("2'", "E%"), -1},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.id);
        EXPECT_EQ(desindiza_terminos(m_doc, k.mascara.c_str(), false), k.estado);
        EXPECT_EQ(indiza_terminos(m_doc, m_dic, k.mascara.c_str(), 1, 1), k.estado);
        if (k.estado) {
            EXPECT_NE(std::string(ultimo_error).find("Sin tipo"), std::string::npos);
        }
    }
    // A code pattern with a quote is a value, never SQL: no concept matches, no link goes.
    ASSERT_EQ(indiza_terminos(m_doc, m_dic, "", 1, INDIZA_RESUMENES), 0) << ultimo_error;
    const int32_t antes = cuenta("select count(*) from rct");
    ASSERT_GT(antes, 0);
    EXPECT_EQ(desindiza_terminos(m_doc, mascara("2", "' or 1=1 --").c_str(), true), 0)
        << ultimo_error;
    EXPECT_EQ(cuenta("select count(*) from rct"), antes);
}

TEST_P(Terminos, DeindexingKeepsManualLinksUnlessAll)
{
    ASSERT_EQ(indiza_terminos(m_doc, m_dic, "", 1, INDIZA_RESUMENES), 0) << ultimo_error;
    PersonaTerminos p;
    Cinstala_persona instala(p);
    p.respuestas = "0";
    ASSERT_EQ(pon_terminos("ladrillo", m_doc, b), 0) << ultimo_error;
    ASSERT_EQ(desindiza_terminos(m_doc, "", false), 0) << ultimo_error;
    EXPECT_EQ(claves(a), "");
    EXPECT_EQ(claves(b), "ladrillo:m ");
    EXPECT_EQ(cuenta("select count(*) from ter"), 1); // terms left without links went

    ASSERT_EQ(desindiza_terminos(m_doc, "", true), 0) << ultimo_error;
    EXPECT_EQ(cuenta("select count(*) from rct"), 0);
    EXPECT_EQ(cuenta("select count(*) from ter"), 0);
}

TEST_P(Terminos, DeindexingStoppedHalfwayChangesNothing)
{
    ASSERT_EQ(indiza_terminos(m_doc, m_dic, "", 1, INDIZA_RESUMENES), 0) << ultimo_error;
    const int32_t rct = cuenta("select count(*) from rct");
    ASSERT_GT(rct, 0);
    PersonaTerminos p;
    Cinstala_persona instala(p);
    p.para = "Borrando t\xE9rminos autom\xE1ticos"; // after the links were deleted
    EXPECT_EQ(desindiza_terminos(m_doc, "", true), TERMINOS_INTERRUMPIDO);
    EXPECT_EQ(cuenta("select count(*) from rct"), rct);
    EXPECT_EQ(cuenta("select count(*) from ter"), 2);
    // The indexing that starts with it stops before touching anything.
    EXPECT_EQ(indiza_terminos(m_doc, m_dic, "", 1, INDIZA_RESUMENES), TERMINOS_INTERRUMPIDO);
    EXPECT_EQ(cuenta("select count(*) from rct"), rct);
}

TEST_P(Terminos, ManualTermsFromAText)
{
    PersonaTerminos p;
    Cinstala_persona instala(p);
    ASSERT_EQ(indiza_terminos(m_doc, m_dic, "", 1, INDIZA_RESUMENES), 0) << ultimo_error;
    // "A A B": two new terms asked once each, the repeated word links once; automatic
    // links of the concept go.
    p.respuestas = "00";
    ASSERT_EQ(pon_terminos(" A\tA\r\nB ", m_doc, a), 0) << ultimo_error;
    EXPECT_EQ(claves(a), "A:m B:m ");
    EXPECT_EQ(p.preguntas, "No existe el t\xE9rmino \xBFQuiere crearlo?\n(A)\n"
                           "No existe el t\xE9rmino \xBFQuiere crearlo?\n(B)\n");
    // A refused word is skipped; a known one needs no question.
    p.preguntas.clear();
    p.respuestas = "1";
    ASSERT_EQ(pon_terminos("B nuevo", m_doc, a), 0) << ultimo_error;
    EXPECT_EQ(claves(a), "B:m ");
    EXPECT_EQ(p.preguntas, "No existe el t\xE9rmino \xBFQuiere crearlo?\n(nuevo)\n");
    EXPECT_EQ(texto_terminos(m_doc, a), "B");

    ASSERT_EQ(pon_terminos("", m_doc, a), 0);
    EXPECT_EQ(claves(a), "");
    EXPECT_EQ(texto_terminos(m_doc, a), "");
}

MOTORES_BD(Terminos);
