/*
 * Tests the concept panel logic. decide_aviso takes the panel state, the panel's concept type, a
 * change code, an optional argument and a source of project facts. It updates the state and
 * returns whether to show, refresh or do nothing. The file also tests the logo helpers, which keep
 * a concept's graphic relations in rcg ordered by pos, the centring of a logo, and web address
 * validation. A fake Fuente answers with fixed rules, and the CASOS table drives decide_aviso. The
 * Logotipo fixture creates a project holding one concept and three graphics.
 */
#include "app/windows/nucleo/panel_concepto.h"

#include <map>

#include <gtest/gtest.h>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/sys/programa.h"
#include "framework/sys/tests/carpeta_prueba.h"

namespace
{

// Concepts 10.. are of type 9; 20 is of type 2 and references record 11 of type 9; 30 is
// of type 2 and references nothing.
struct Fuente : Cfuente_panel {
    bool abierto() override { return abierto_; }
    std::int32_t concepto_referencia() override { return referencia; }
    // Concept 20 and up is of type 2; any lower id is of type 9, the panel type the table uses.
    std::int32_t tipo_concepto(std::int32_t c) override { return c >= 20 ? 2 : 9; }
    // Only concept 20 has a related record, 11. Every other concept returns 0.
    std::int32_t relacionado(std::int32_t c) override { return c == 20 ? 11 : 0; }
    bool abierto_ = true;
    std::int32_t referencia = 0;
};

// antes and despues hold the panel state before and after the call; aviso is the expected
// decision.
struct Caso {
    const char* id;
    // A nonzero concepto_fijo pins the panel to a concept. In the table, the pinned state {12, 12,
    // 0} ignores code 0, but code 2 still answers muestra without moving the panel.
    Cestado_panel antes;
    std::int32_t referencia;
    // In the table, 2222 with an argument pins that concept, and 3333 shows the argument as a held
    // relation. Repeating either one on the same concept only refreshes.
    std::uintptr_t codigo;
    std::int32_t argumento; // 0: no argument
    Caviso_panel aviso;
    Cestado_panel despues;
};

// {concepto, concepto_fijo, relacion_fija}
const Caso CASOS[] = {
    {"follows the window", {0, 0, 0}, 10, 0, 0, Caviso_panel::muestra, {10, 0, 0}},
    {"pending concept ignores 0", {12, 12, 0}, 10, 0, 0, Caviso_panel::nada, {12, 12, 0}},
    {"pending concept takes a change code",
     {12, 12, 0},
     10,
     2,
     0,
     Caviso_panel::muestra,
     {12, 12, 0}},
    {"2222 fixes the concept", {10, 0, 0}, 10, 2222, 12, Caviso_panel::muestra, {12, 12, 0}},
    {"2222 again only refreshes", {12, 12, 0}, 10, 2222, 12, Caviso_panel::refresca, {12, 12, 0}},
    {"3333 shows a relation", {10, 0, 0}, 10, 3333, 13, Caviso_panel::muestra, {13, 0, 13}},
    {"3333 again only refreshes", {13, 0, 13}, 10, 3333, 13, Caviso_panel::refresca, {13, 0, 13}},
    {"other type: the referenced record", {10, 0, 0}, 20, 0, 0, Caviso_panel::muestra, {11, 0, 11}},
    {"other type without record keeps the previous",
     {10, 0, 0},
     30,
     2,
     0,
     Caviso_panel::muestra,
     {10, 0, 10}},
    {"nothing before, nothing now", {0, 0, 0}, 30, 0, 0, Caviso_panel::nada, {0, 0, 0}},
    {"relation held and code 0", {13, 0, 13}, 10, 0, 0, Caviso_panel::muestra, {10, 0, 0}},
};

} // namespace

TEST(DecideAviso, PendingConceptAndRelationRules)
{
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.id);
        // Each case gets a fresh Fuente, so open and referencia start from their defaults.
        Fuente f;
        f.referencia = c.referencia;
        Cestado_panel e = c.antes;
        const std::int32_t arg = c.argumento;
        // A table argument of 0 becomes a null pointer, meaning no argument.
        EXPECT_EQ(decide_aviso(e, 9, c.codigo, arg ? &arg : nullptr, f), c.aviso);
        EXPECT_EQ(e.concepto, c.despues.concepto);
        EXPECT_EQ(e.concepto_fijo, c.despues.concepto_fijo);
        EXPECT_EQ(e.relacion_fija, c.despues.relacion_fija);
    }
}

TEST(DecideAviso, ClosedProjectAndFolderPanel)
{
    Fuente f;
    f.abierto_ = false;
    f.referencia = 10;
    // A closed project shows nothing, unless a concept was shown: then it is kept.
    Cestado_panel e{10, 0, 0};
    EXPECT_EQ(decide_aviso(e, 9, 2, nullptr, f), Caviso_panel::muestra);
    EXPECT_EQ(e.concepto, 10);
    // The folder panel (type 1) lets it go.
    e = {10, 0, 0};
    EXPECT_EQ(decide_aviso(e, 1, 2, nullptr, f), Caviso_panel::muestra);
    EXPECT_EQ(e.concepto, 0);
    // A panel of type 0 shows a concept of any type.
    f.abierto_ = true;
    f.referencia = 30;
    e = {};
    EXPECT_EQ(decide_aviso(e, 0, 0, nullptr, f), Caviso_panel::muestra);
    EXPECT_EQ(e.concepto, 30);
}

class Logotipo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pon_programa(t.ruta().c_str(), t.ruta().c_str(), "cubrel");
        ASSERT_EQ(doc.crea((t / "obra.qub").c_str()), 0) << ultimo_error;
        // The concept whose logos are set and removed. The three graphics created next are kept in
        // order in graficos.
        concepto = doc.crea_registro("con", Cdato::Cdato_texto("MURO"), 0, 0);
        ASSERT_GT(concepto, 0) << ultimo_error;
        for (const char* c : {"uno.png", "dos.png", "tres.png"}) {
            const std::int32_t g = doc.crea_registro("gra", Cdato::Cdato_texto(c), 0, 0);
            ASSERT_GT(g, 0) << ultimo_error;
            graficos.push_back(g);
        }
    }
    void TearDown() override
    {
        (void)doc.cierra();
        pon_programa("", "", nullptr);
    }
    // gra -> pos of the concept's relations.
    std::map<std::int32_t, std::int32_t> posiciones()
    {
        std::map<std::int32_t, std::int32_t> m;
        Clis l{8};
        EXPECT_EQ(consulta_paresf(l, doc, "select gra, pos from rcg where con=%d", concepto), 0);
        for (int i = 0; i < l.numero(); ++i) {
            // Each list element is read as two int32 values, gra first and pos second, in the
            // order of the select.
            const auto* p = l.elemento<std::int32_t>(i);
            m[p[0]] = p[1];
        }
        return m;
    }

    CarpetaPrueba t;
    Cpresupuesto doc;
    std::int32_t concepto = 0;
    std::vector<std::int32_t> graficos;
};

// A new logo takes position 0 and pushes the previous one to 1. Setting a graphic the concept
// already has moves it back to 0 and keeps two relations, not three.
TEST_F(Logotipo, ASecondLogoMovesTheFirstToPositionOne)
{
    ASSERT_EQ(pon_logotipo(doc, concepto, graficos[0]), 0) << ultimo_error;
    EXPECT_EQ(logotipo_concepto(doc, concepto), graficos[0]);
    ASSERT_EQ(pon_logotipo(doc, concepto, graficos[1]), 0) << ultimo_error;
    EXPECT_EQ(logotipo_concepto(doc, concepto), graficos[1]);
    auto p = posiciones();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[graficos[1]], 0);
    EXPECT_EQ(p[graficos[0]], 1);
    // Importing a graphic the concept already has reuses its relation.
    ASSERT_EQ(pon_logotipo(doc, concepto, graficos[0]), 0) << ultimo_error;
    p = posiciones();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[graficos[0]], 0);
    EXPECT_EQ(logotipo_concepto(doc, concepto), graficos[0]);
}

TEST_F(Logotipo, RemovingDeletesEveryGraphicRelation)
{
    // A concept without graphics reports SIN_LOGOTIPO instead of 0.
    EXPECT_EQ(elimina_logotipo(doc, concepto), SIN_LOGOTIPO);
    for (std::int32_t g : graficos)
        ASSERT_EQ(pon_logotipo(doc, concepto, g), 0) << ultimo_error;
    const std::int32_t otro = doc.crea_registro("con", Cdato::Cdato_texto("PILAR"), 0, 0);
    ASSERT_EQ(pon_logotipo(doc, otro, graficos[0]), 0) << ultimo_error;
    // Three, not four: the relation of otro is outside the query's concept.
    EXPECT_EQ(posiciones().size(), 3u);
    ASSERT_EQ(elimina_logotipo(doc, concepto), 0) << ultimo_error;
    EXPECT_TRUE(posiciones().empty());
    EXPECT_EQ(logotipo_concepto(doc, concepto), 0);
    // Only that concept's relations go; the graphics stay.
    EXPECT_EQ(logotipo_concepto(doc, otro), graficos[0]);
    EXPECT_EQ(entero_sql(doc, "select count(*) from gra"), 3);
}

// The expected values fit a square of side 100, with (100 − size) / 2 truncated toward zero. So 96
// gives 2, 10 gives 45, 101 gives −0.5, which becomes 0, and 120 gives −10.
TEST(PosicionLogotipo, CentredInTheSquareRoundingTowardZero)
{
    int x = 0, y = 0;
    posicion_logotipo(96, 96, x, y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 2);
    posicion_logotipo(31, 10, x, y);
    EXPECT_EQ(x, 34); // 65 / 2 = 32
    EXPECT_EQ(y, 45);
    posicion_logotipo(101, 120, x, y);
    EXPECT_EQ(x, 0); // -5 / 2 = -2
    EXPECT_EQ(y, -10);
}

TEST(DireccionWeb, OnlyHttpAndFileUrls)
{
    struct C {
        const char* texto;
        int estado;
        const char* url;
    };
    const C casos[] = {
        {"http://obra.es/a;b", 0, "http://obra.es/a"},
        {" HTTPS://obra.es ", 0, "HTTPS://obra.es"},
        {"www.obra.es", 0, "http://www.obra.es"},
        {"www.obra.es:8080/x", 0, "http://www.obra.es:8080/x"},
        {"/home/ana/ficha.htm", 0, "file:///home/ana/ficha.htm"},
        {"file:///tmp/a.pdf", 0, "file:///tmp/a.pdf"},
        {"", DIRECCION_NO_PERMITIDA, ""},
        {" ; http://x", DIRECCION_NO_PERMITIDA, ""},
        {"javascript:alert(1)", DIRECCION_NO_PERMITIDA, ""},
        {"mailto:a@b.es", DIRECCION_NO_PERMITIDA, ""},
        {"ftp://obra.es", DIRECCION_NO_PERMITIDA, ""},
        {"C:\\obra\\ficha.htm", DIRECCION_NO_PERMITIDA, ""},
    };
    for (const C& c : casos) {
        SCOPED_TRACE(c.texto);
        std::string url;
        EXPECT_EQ(direccion_web(c.texto, url), c.estado);
        EXPECT_EQ(url, c.url);
    }
    // The address list is split at ';' and the first entry is returned trimmed.
    EXPECT_EQ(primera_direccion(" ana@obra.es ; luis@obra.es"), "ana@obra.es");
}
