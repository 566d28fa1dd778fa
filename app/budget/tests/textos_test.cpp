/*
 * Tests the concept-text functions of textos.h against a project on each database engine. The
 * fixture finds the texts table, creates section S1 and two concepts, A and B. pon writes one
 * field through pon_texto_concepto, lee reads one through lee_texto_concepto, and crudo reads the
 * stored "rtf" column without conversion. The tests cover keeping the plain "tex" and editor "rtf"
 * columns consistent, deleting rows on empty values, expanding references between concepts' texts,
 * finding referrers, moving texts between sections, appending lines, and keeping the current
 * section across a reopen.
 */
#include "app/budget/textos.h"

#include <string>

#include <gtest/gtest.h>

#include "app/budget/pliegos.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/sys/comprime.h"
#include "proyecto_prueba.h"

namespace
{

} // namespace

class Textos : public ProyectoPrueba
{
protected:
    // Returns early when the base fixture skipped or failed fatally, since m_doc cannot be used
    // then.
    void SetUp() override
    {
        ProyectoPrueba::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        tex = tabla_textos(m_doc);
        ASSERT_NE(tex, nullptr);
        // BUSCA_CREA finds S1 or creates it, and every helper works in this one section.
        seccion = busca_seccion(m_doc, "S1", BUSCA_CREA);
        ASSERT_GT(seccion, 0) << ultimo_error;
        a = m_doc.conceptos().crea(2, 0, "A");
        b = m_doc.conceptos().crea(2, 0, "B");
        ASSERT_GT(a, 0) << ultimo_error;
        ASSERT_GT(b, 0) << ultimo_error;
    }

    // Passes the explicit size so embedded bytes and the empty string are written exactly. An
    // ASSERT failure here ends only this helper, not the calling test.
    void pon(int32_t con, const char* campo, const std::string& t)
    {
        ASSERT_EQ(pon_texto_concepto(*tex, con, seccion, campo, t.data(),
                                     static_cast<int32_t>(t.size())),
                  0)
            << ultimo_error;
    }

    // Reads into a one-byte-element list, so numero() is the byte count, and a missing value (null
    // data) comes back as "".
    std::string lee(int32_t con, const char* campo)
    {
        Clis l(1);
        EXPECT_EQ(lee_texto_concepto(*tex, con, seccion, campo, l), 0) << ultimo_error;
        return std::string(l.datos() ? l.datos() : "", static_cast<size_t>(l.numero()));
    }

    // Fetches the raw "rtf" value of the row for (con, seccion) so a test can see how it is
    // stored, not what the reader returns.
    std::string crudo(int32_t con)
    {
        Cdato d;
        EXPECT_EQ(tex->lee_valor("rtf", tex->busca_relacion(con, seccion, BUSCA), d), 0);
        return d.texto() ? std::string(d.texto(), static_cast<size_t>(d.longitud())) : "";
    }

    Ctabtex* tex = nullptr;
    int32_t seccion = 0, a = 0, b = 0;
};

TEST_P(Textos, BothColumnsStayInStep)
{
    pon(a, "tex", "uno\r\ndos");
    const std::string c = crudo(a);
    // Writing "tex" fills "rtf" too: the raw value is compressed, and reading "rtf" returns the
    // plain text unchanged.
    EXPECT_TRUE(es_comprimido(c.data(), static_cast<int64_t>(c.size())));
    EXPECT_EQ(lee(a, "rtf"), "uno\r\ndos");

    // Writing "rtf" derives "tex" with the control words removed, and plain text written as "rtf"
    // is copied to "tex" as it is.
    pon(a, "rtf", "{\\rtf1\\ansi Hola mundo\\par}");
    EXPECT_NE(lee(a, "tex").find("Hola mundo"), std::string::npos);
    EXPECT_EQ(lee(a, "tex").find("rtf1"), std::string::npos);

    pon(a, "rtf", "texto llano");
    EXPECT_EQ(lee(a, "tex"), "texto llano");

    // Hex escapes of the stored editor text read as the characters they encode.
    pon(a, "rtf", "{\\rtf1 a\\'f1o}");
    EXPECT_EQ(lee(a, "rtf"), "{\\rtf1 a\xF1o}");
}

TEST_P(Textos, EmptyValueDeletesTheRowAndMissingRowsReadEmpty)
{
    pon(a, "tex", "algo");
    // A nonempty value creates the row, writing "" deletes it, and reading a missing row gives ""
    // with status 0.
    EXPECT_GT(tex->busca_relacion(a, seccion, BUSCA), 0);
    pon(a, "tex", "");
    EXPECT_EQ(tex->busca_relacion(a, seccion, BUSCA), 0);
    EXPECT_EQ(lee(a, "tex"), "");
    // Concept 0 is accepted as a no-op returning 0 and creates no row, so the table stays empty.
    EXPECT_EQ(pon_texto_concepto(*tex, 0, seccion, "tex", "x"), 0);
    EXPECT_EQ(tex->cuenta(nullptr), 0);
}

TEST_P(Textos, ReferencesExpandOnceAndMarkRepeats)
{
    pon(b, "tex", "bb\r\nb2");
    const int32_t c = m_doc.conceptos().crea(2, 0, "C"); // no text in the section
    ASSERT_GT(c, 0);
    // The first reference to B expands to its text, and the second reference to B is replaced by
    // the circular-reference marker. References to C (which has no text here), to an unknown code
    // or with an overlong code stay as written.
    pon(a, "tex", "x «2·B» y «2·0·B» z «2·0·C» «9·0·NADA» «2·0·ESTE-CODIGO-ES-DEMASIADO-LARGO-PARA-SER-UNA-REF»");
    EXPECT_EQ(lee(a, "_tex"), "x bb\r\nb2 y \xA1\xA1\xA1REFERENCIA CIRCULAR (2·0·B)!!! z «2·0·C» "
                              "«9·0·NADA» «2·0·ESTE-CODIGO-ES-DEMASIADO-LARGO-PARA-SER-UNA-REF»");
    // The "_rtf" variant writes the line break inside expanded text as \par.
    EXPECT_EQ(lee(a, "_rtf").substr(0, 12), "x bb\\par b2 ");

    // A text that refers to its own concept gets the marker at once.
    pon(b, "tex", "vuelve «2·0·B»");
    EXPECT_EQ(lee(b, "_tex"), "vuelve \xA1\xA1\xA1REFERENCIA CIRCULAR (2·0·B)!!!");
}

TEST_P(Textos, ReferencedConceptsAndReferringTexts)
{
    const int32_t b1 = m_doc.conceptos().crea(2, 0, "B1");
    ASSERT_GT(b1, 0);
    Clis refs(4);
    // referencias_texto lists the ids of existing referenced concepts in order of appearance and
    // skips codes that match nothing.
    referencias_texto("«2·B» y «2·0·NO» y «2·0·A»", m_doc, refs);
    ASSERT_EQ(refs.numero(), 2);
    EXPECT_EQ(*refs.elemento<int32_t>(0), b);
    EXPECT_EQ(*refs.elemento<int32_t>(1), a);

    pon(a, "tex", "ver «2·0·B»");
    pon(b, "tex", "ver «2·B»"); // the two-field form is not listed
    pon(b1, "tex", "ver «2·0·B1»");  // a code that begins with B is
    Clis quien(4);
    // Returns the referring concepts of the section in id order, a then b1, with status 0.
    ASSERT_EQ(conceptos_que_refieren(m_doc, seccion, b, quien), 0) << ultimo_error;
    ASSERT_EQ(quien.numero(), 2);
    EXPECT_EQ(*quien.elemento<int32_t>(0), a);
    EXPECT_EQ(*quien.elemento<int32_t>(1), b1);
}

TEST_P(Textos, SectionMovesAndLinesAppend)
{
    const int32_t defecto = busca_seccion(m_doc, SECCION_DEFECTO, BUSCA_CREA);
    ASSERT_GT(defecto, 0);
    ASSERT_EQ(pon_texto_concepto(*tex, b, defecto, "tex", "parrafo"), 0);
    // mueve_texto_seccion returns 1 when it moved the text and 0 on the second call, when nothing
    // is left in the source section.
    EXPECT_EQ(mueve_texto_seccion(m_doc, b, defecto, seccion), 1);
    EXPECT_EQ(lee(b, "tex"), "parrafo");
    EXPECT_EQ(mueve_texto_seccion(m_doc, b, defecto, seccion), 0);

    // Appending to a concept with no text starts without a separator, and later lines are joined
    // with CRLF.
    ASSERT_EQ(agrega_linea_texto(m_doc, a, seccion, "«3·P1»"), 0) << ultimo_error;
    ASSERT_EQ(agrega_linea_texto(m_doc, a, seccion, "«3·P2·AMB»"), 0);
    EXPECT_EQ(lee(a, "tex"), "«3·P1»\r\n«3·P2·AMB»");
}

TEST_P(Textos, CurrentSectionIsKeptInTheSettings)
{
    // No current section is stored at first. After pon_seccion_actual and reabre, a fresh table
    // object reads the value back, so it survives closing the document.
    EXPECT_EQ(tex->seccion_actual(), 0);
    ASSERT_EQ(tex->pon_seccion_actual(seccion), 0) << ultimo_error;
    reabre();
    EXPECT_EQ(tabla_textos(m_doc)->seccion_actual(), seccion);
}

// Instantiates the Textos TEST_P cases for each database engine.
MOTORES_BD(Textos);
