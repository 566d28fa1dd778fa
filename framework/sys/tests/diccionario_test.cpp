/*
 * Tests the term dictionary loaded from the tesauro.bc3 test data: its import log, busca_normal
 * proposals, chains from synonyms to main terms, adding, removing and renaming terms, text
 * normalising and correction, and saving in the .dic, .tes and .bc3 forms. The fixture points the
 * program's private folder at the test folder so diccionario.log is written there, and puts the
 * previous folder back afterwards. Free functions for rules, word splitting and texts stored
 * inside the .tes file are tested on their own.
 */
#include "framework/sys/diccionario.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/programa.h"
#include "framework/sys/tests/carpeta_prueba.h"

namespace
{

// Path of the fixture dictionary under the folder named by CUBREL_DATOS_PRUEBA.
std::string tesauro()
{
    const char* d = std::getenv("CUBREL_DATOS_PRUEBA");
    return std::string(d ? d : "") + "/tesauro.bc3";
}

// Joins a word list with commas, so a whole result compares as one string.
std::string une(const Clistex& l)
{
    std::string s;
    for (int i = 0; i < l.numero(); ++i)
        s += std::string(i ? "," : "") + l.texto(i);
    return s;
}

} // namespace

// The fixture dictionary, its import log kept in the test's folder.
class Tesauro : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_privada = carpeta_privada();
        pon_programa(nullptr, t.ruta().c_str(), nullptr);
        ASSERT_EQ(dic.lee(tesauro().c_str()), 0) << ultimo_error;
    }
    void TearDown() override { pon_programa(nullptr, m_privada.c_str(), nullptr); }

    // The index busca gives for the term only when the match needed no case or accent change, else
    // 0.
    int indice(const char* termino) const
    {
        Cforma f;
        const int k = dic.busca(termino, &f);
        return k && !f.caso && !f.acento ? k : 0;
    }

    CarpetaPrueba t;
    Cdiccionario dic;
    std::string m_privada;
};

TEST_F(Tesauro, ImportLogsBadRecordsAndKeepsTheRest)
{
    // The bad records are skipped, leaving 13 terms and 2 rules.
    EXPECT_EQ(dic.numero(), 13);
    EXPECT_EQ(dic.numero_reglas(), 2);
    EXPECT_EQ(dic.tipo(indice("techo")), 0); // unknown type dropped
    const std::string log = t.lee("diccionario.log");
    EXPECT_NE(log.find("Registro desconocido (X|raro|"), std::string::npos) << log;
    EXPECT_NE(log.find("Faltan separadores"), std::string::npos);
    EXPECT_NE(log.find("Tipo desconocido (techo)"), std::string::npos);
}

struct CasoNormal {
    const char* id;
    const char* palabra;
    const char* termino;   // the term found (null: none)
    const char* propuesta; // null: no change
    char cambio;
};

constexpr CasoNormal CASOS_NORMAL[] = {
    {"1.1", "viga", "viga", nullptr, 0},
    {"1.2", "hormigon", "hormigón", "hormigón", 0},
    {"1.3", "Hormigon", "hormigón", "Hormigón", 0},
    {"1.4", "HORMIGON", "hormigón", "HORMIGÓN", 0},
    // A plural in capitals through the rule "*es" -> "*", proposed back with the accent.
    {"2.1", "MARMOLES", "mármol", "MÁRMOLES", 0},
    {"2.2", "vigas", "viga", nullptr, 0},
    // Spelling variants: the letter of the word that was changed.
    {"3.1", "BIGA", "viga", "VIGA", 'B'},
    {"3.2", "aorro", "ahorro", "ahorro", 'h'},
    {"3.3", "hierrro", nullptr, nullptr, 0},
    // A spelling variant proposes its main term.
    {"4.1", "fierro", "fierro", "hierro", 0},
    {"5.1", "  ", nullptr, nullptr, 0},
};

TEST_F(Tesauro, BuscaNormalProposesTheDictionarySpelling)
{
    for (const CasoNormal& c : CASOS_NORMAL) {
        SCOPED_TRACE(c.id);
        // Preset to non-null, so an expected nullptr proves busca_normal wrote it.
        const char* propuesta = "x";
        Cforma f;
        const int k = dic.busca_normal(c.palabra, &propuesta, &f);
        if (!c.termino) {
            EXPECT_EQ(k, 0);
            continue;
        }
        ASSERT_NE(k, 0);
        EXPECT_STREQ(dic.texto(k), c.termino);
        if (c.propuesta)
            EXPECT_STREQ(propuesta, c.propuesta);
        else
            EXPECT_EQ(propuesta, nullptr);
        EXPECT_EQ(f.cambio, c.cambio);
    }
}

TEST_F(Tesauro, ChainsOfMainTerms)
{
    EXPECT_EQ(dic.sinonimo_principal(indice("pared")), indice("muro"));
    EXPECT_EQ(dic.termino_indice(indice("tabique")), indice("muro"));
    EXPECT_EQ(dic.termino_indice(indice("de")), 0);
    std::string m;
    dic.sinonimo_principal(indice("uno"), &m);
    // A loop of synonyms starting at uno is reported in the message string.
    EXPECT_NE(m.find("Sinónimo recursivo"), std::string::npos) << m;
}

TEST_F(Tesauro, EditingChecksAndLeavesTheDictionaryOnError)
{
    const int n = dic.numero();
    // Failed additions return 0 and leave the reason in ultimo_error; a failed removal returns -1.
    EXPECT_EQ(dic.alta("viga", "D", ""), 0);
    EXPECT_STREQ(ultimo_error, "Término ya existe (viga)");
    EXPECT_EQ(dic.alta("tejado", "X", ""), 0);
    EXPECT_EQ(dic.alta("tejado", "S", "cubierta"), 0);
    EXPECT_STREQ(ultimo_error, "Sinónimo no existe (tejado S cubierta)");
    EXPECT_EQ(dic.baja(indice("muro")), -1);
    EXPECT_STREQ(ultimo_error, "Término con sinónimos (muro)");
    // None of the refused edits changed the term count.
    EXPECT_EQ(dic.numero(), n);

    const int v = dic.alta("Viga", "d", "");
    ASSERT_NE(v, 0);
    // The type letter is stored in upper case.
    EXPECT_EQ(dic.tipo(v), 'D');
    const int p = dic.alta("tabicón", "s", "Tabique");
    ASSERT_NE(p, 0);
    // The synonym's target "Tabique" is found despite its case, and the chain leads on to muro.
    EXPECT_EQ(dic.termino_indice(p), indice("muro"));

    // Renaming the main term carries its synonyms along.
    const int m = dic.modifica(indice("muro"), "paramento", "D", "");
    ASSERT_NE(m, 0);
    EXPECT_STREQ(dic.texto(m), "paramento");
    EXPECT_EQ(dic.termino_indice(indice("pared")), m);
    // The old name no longer finds an exact entry.
    EXPECT_EQ(indice("muro"), 0);
}

TEST_F(Tesauro, NormalizaAndCorrigeTexto)
{
    Clistex l;
    dic.normaliza("Pared de HORMIGON y ladrillo", 0, l, false);
    // With flags 0 every word but y is kept; with 1 | 4 below, only muro, for Pared, and hormigón
    // remain.
    EXPECT_EQ(une(l), "pared,de,hormigón,LADRILLO");
    l.libera();
    dic.normaliza("Pared de HORMIGON y ladrillo", 1 | 4, l, false);
    EXPECT_EQ(une(l), "muro,hormigón");
    l.libera();
    dic.normaliza("viga u muro hor*", 0, l, true);
    // With the last argument true, u becomes o and the hor* pattern is kept as written.
    EXPECT_EQ(une(l), "viga,o,muro,hor*");

    Clis salida(1);
    // corrige_texto writes its report to salida_lista, which is cleared again before the checks.
    salida_lista = &salida;
    Clis indices(4);
    dic.corrige_texto(false, "> ", "Bigas de hormigon 25x25 y tabiques raros", &indices);
    salida_lista = nullptr;
    EXPECT_STREQ(salida.texto(), "> Bigas -> Vigas\r\n> hormigon -> hormigón\r\n> raros\r\n");
    ASSERT_EQ(indices.numero(), 3);
    // The stored indices are one less than those busca returns.
    EXPECT_EQ(*indices.elemento<int32_t>(0), indice("hormigón") - 1);
}

TEST_F(Tesauro, FilesRoundTripInEveryForm)
{
    Clis original(1);
    // arclee with CLAVE_OPCIONAL gives the exported dictionary's plain text, used as the reference
    // for every form.
    ASSERT_EQ(dic.exporta((t / "a.bc3").c_str()), 0);
    ASSERT_EQ(arclee((t / "a.bc3").c_str(), original, CLAVE_OPCIONAL), 0);
    EXPECT_NE(t.lee("a.bc3").substr(0, 40), std::string(original.texto()).substr(0, 40))
        << "written scrambled";
    // Each form is saved, loaded into a fresh dictionary and exported, and must give the same
    // text.
    for (const char* nombre : {"d.dic", "d.tes", "d.bc3"}) {
        SCOPED_TRACE(nombre);
        ASSERT_EQ(dic.graba((t / nombre).c_str()), 0) << ultimo_error;
        Cdiccionario otro;
        ASSERT_EQ(otro.lee((t / nombre).c_str()), 0) << ultimo_error;
        ASSERT_EQ(otro.exporta((t / "b.bc3").c_str()), 0);
        Clis copia(1);
        ASSERT_EQ(arclee((t / "b.bc3").c_str(), copia, CLAVE_OPCIONAL), 0);
        EXPECT_STREQ(copia.texto(), original.texto());
    }
    EXPECT_EQ(dic.lee((t / "d.txt").c_str()), -1);
    EXPECT_STREQ(ultimo_error,
                 ("Diccionario de extensión desconocida (" + t / "d.txt" + ")").c_str());
}

TEST_F(Tesauro, DamagedBinaryFileIsRefused)
{
    ASSERT_EQ(dic.graba((t / "d.dic").c_str()), 0);
    std::string bytes = t.lee("d.dic");
    bytes.replace(4 + 16 * 3 + 4, 4, "\x7f\x7f\x7f\x7f"); // a main-term offset past the pool
    t.escribe("roto.dic", bytes);
    Cdiccionario otro;
    EXPECT_EQ(otro.lee((t / "roto.dic").c_str()), -1);
    EXPECT_NE(std::strstr(ultimo_error, "Diccionario corrupto"), nullptr);
    // A failed load leaves the dictionary empty.
    EXPECT_EQ(otro.numero(), 0);
    // A file cut to 30 bytes is refused too.
    t.escribe("corto.dic", bytes.substr(0, 30));
    EXPECT_EQ(otro.lee((t / "corto.dic").c_str()), -1);
}

TEST(Diccionario, AplicaReglaKeepsTheCasePattern)
{
    struct Caso {
        const char* origen;
        const char* destino;
        const char* palabra;
        int estado;
        const char* resultado;
    };
    // The result copies the word's case pattern; a rule whose pattern does not match returns -1
    // and leaves the word as it was.
    const Caso casos[] = {
        {"*es", "*", "MARMOLES", 0, "MARMOL"}, {"*", "*es", "mármol", 0, "mármoles"},
        {"*es", "*", "Paredes", 0, "Pared"},   {"re*", "*", "rehacer", 0, "hacer"},
        {"*es", "*", "viga", -1, "viga"},
    };
    for (const Caso& c : casos) {
        std::string w = c.palabra;
        EXPECT_EQ(aplica_regla(c.origen, c.destino, w), c.estado) << c.palabra;
        EXPECT_EQ(w, c.resultado);
    }
}

TEST(Diccionario, SeparaPalabrasBySortOfRun)
{
    Clistex l;
    // Mode 0 keeps the words made only of letters; mode 2 the ones holding digits.
    separa_palabras("Muro de 25cm, h-20 y 3.5 m2", l, 0);
    EXPECT_EQ(une(l), "Muro,de,y");
    l.libera();
    separa_palabras("Muro de 25cm, h-20", l, 2);
    EXPECT_EQ(une(l), "25cm,h-20");
    const char* cursor = "a Muro 25cm de";
    std::string w, todas;
    // siguiente_palabra moves the cursor along the text; here it skips the one-letter a and 25cm.
    while (siguiente_palabra(cursor, w))
        todas += w + ";";
    EXPECT_EQ(todas, "Muro;de;");
}

TEST_F(Tesauro, TextsLiveBesideTheTermsOfTheCompoundFile)
{
    const std::string tes = t / "d.tes";
    ASSERT_EQ(dic.graba(tes.c_str()), 0);
    Clis texto = Clis::Clis_texto("Notas del tesauro");
    // The text is stored under the name notas inside the .tes compound file.
    ASSERT_EQ(graba_texto_tesauro(tes.c_str(), "notas", texto), 0) << ultimo_error;
    Clis leido(1);
    ASSERT_EQ(lee_texto_tesauro(tes.c_str(), "notas", leido), 0);
    EXPECT_STREQ(leido.texto(), "Notas del tesauro");
    Cdiccionario otro;
    ASSERT_EQ(otro.lee(tes.c_str()), 0); // the terms are still there
    EXPECT_EQ(otro.numero(), dic.numero());
    ASSERT_EQ(graba_texto_tesauro(tes.c_str(), "notas", Clis(1)), 0); // an empty text deletes
    Csilencio s;
    // The deleted entry can no longer be read.
    EXPECT_EQ(lee_texto_tesauro(tes.c_str(), "notas", leido), -1);
}
