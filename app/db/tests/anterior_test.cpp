/*
 * Tests the conversion of earlier-version project files. OrigenPrueba serves tables held in memory
 * through the Corigen_anterior interface, and Cpersona_conversion answers the conversion question
 * with the global g_boton. The Anterior fixture builds a fresh temporary directory holding a file
 * that starts with the Jet signature. Each test runs es_archivo_anterior, convierte_desde or
 * Cproyecto::abre on that file, then checks the files left on disk, the captured log and the
 * converted data. m_instala is declared after m_persona, so it is built after it and destroyed
 * before it.
 */
#include "app/db/anterior.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/db/Cdocumento.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona_terminal.h"
#include "motores_bd.h"

// An earlier-version file held in memory: table -> columns and rows of texts or integers.
class OrigenPrueba : public Corigen_anterior
{
public:
    // The cells of each row line up by position with columnas, and lee_tabla hands both to the row
    // callback together.
    struct Tabla {
        std::vector<std::string> columnas;
        std::vector<std::vector<std::string>> filas; // "#n" is an integer
    };
    // A source that has a "cab" table reports version 7. The fixture always fills "cab", so the
    // old file is kept as "obra (v7).qub".
    int version() override { return m_tablas.count("cab") ? 7 : 6; }
    int lee_tabla(const char* tabla, const Ffila& fila) override
    {
        // An unknown table yields no rows and returns 0, so a source without that table reads as
        // an empty table.
        const auto t = m_tablas.find(tabla);
        if (t == m_tablas.end())
            return 0;
        for (const auto& f : t->second.filas) {
            std::vector<Cdato> valores(f.size());
            for (size_t i = 0; i < f.size(); ++i) {
                // rfind with position 0 is a prefix test. "#7" becomes the integer 7, and any
                // other cell, "." included, stays text.
                if (f[i].rfind("#", 0) == 0)
                    (void)valores[i].pon_entero(std::stoi(f[i].substr(1)));
                else
                    (void)valores[i].pon_texto(f[i].c_str());
            }
            // A nonzero answer from the callback stops the reading and is passed up unchanged.
            if (const int e = fila(t->second.columnas, valores))
                return e;
        }
        return 0;
    }
    std::map<std::string, Tabla> m_tablas;
};

// The button the person chooses in the conversion question: 0 yes, 1 no,
// RESPUESTA_CERRADA when nobody answers.
static int g_boton = 0;
class Cpersona_conversion : public Cpersona_terminal
{
public:
    int mensaje(Ctipo_mensaje tipo, const char*, const char*, const char*, const char*) override
    {
        // Only questions get the chosen button; every other message type is answered with 0.
        return tipo == Ctipo_mensaje::pregunta ? g_boton : 0;
    }
};

class Anterior : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test name keep concurrent runs and separate tests out of each
        // other's directory. remove_all then clears anything a previous run left behind.
        m_dir = std::filesystem::temp_directory_path() /
                ("cubrel_ant_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        m_ruta = (m_dir / "obra.qub").string();
        // Four zero bytes, the signature text and 100 zero bytes are enough for
        // es_archivo_anterior to accept the file, but it is not a usable database.
        std::ofstream(m_ruta, std::ios::binary)
            << std::string(4, '\0') << "Standard Jet DB" << std::string(100, '\0');
        m_origen.m_tablas["cab"] = {
            {"ide", "cod", "res"},
            {{"#1", "docver", "DOC20030304"}, {"#2", "qubver", "DOC20091201"}}};
        // The code in row ide=7 has 24 characters, which is longer than the field allows.
        m_origen.m_tablas["con"] = {{"ide", "tip", "cla", "cod", "res"},
                                    {{"#1", "#1", "#0", ".", "Obra"},
                                     {"#7", "#2", "#1", "CODIGO_DE_VEINTICINCO_XX", "Partida"}}};
        m_origen.m_tablas["usucon"] = {{"ide"}, {{"#1"}}};
        // g_boton is a global that lives across tests, so each test starts again from "yes".
        g_boton = 0;
    }
    void TearDown() override
    {
        std::filesystem::remove_all(m_dir);
    }

    std::filesystem::path m_dir;
    std::string m_ruta;
    OrigenPrueba m_origen;
    Cpersona_conversion m_persona;
    Cinstala_persona m_instala{m_persona};
};

TEST_F(Anterior, JetSignatureIsRecognised)
{
    EXPECT_TRUE(es_archivo_anterior(m_ruta.c_str()));
    const std::string otro = (m_dir / "otro.qub").string();
    // A file that starts with the SQLite header is not an earlier-version file.
    std::ofstream(otro) << "SQLite format 3";
    EXPECT_FALSE(es_archivo_anterior(otro.c_str()));
    // A file that does not exist answers false rather than an error.
    EXPECT_FALSE(es_archivo_anterior((m_dir / "no_existe.qub").string().c_str()));
}

TEST_F(Anterior, ConvertsKeepsTheOldFileAndUpgradesOnOpen)
{
    CapturaSalida log;
    ASSERT_EQ(convierte_desde(m_origen, m_ruta.c_str()), 0) << ultimo_error;
    EXPECT_TRUE(std::filesystem::exists(m_dir / "obra (v7).qub"));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "obra.V8.qub"));
    EXPECT_FALSE(es_archivo_anterior(m_ruta.c_str()));
    // The 24-character code is cut to its first 20 characters. The warning names the table, the
    // row number (2) and its ide.
    EXPECT_NE(log.texto().find(" AVISO con.2 (ide=7). Campo truncado (cod). "
                               "[ CODIGO_DE_VEINTICINCO_XX -> CODIGO_DE_VEINTICINC ]\n"),
              std::string::npos)
        << log.texto();
    Cproyecto p;
    ASSERT_EQ(p.abre(m_ruta.c_str(), 1, 0), 0) << ultimo_error;
    EXPECT_FALSE(p.actualizando());
    // Opening the converted file raises qubver from the source's "DOC20091201" to "DOC20101105",
    // and no upgrade is left pending.
    EXPECT_EQ(std::string(p.lee_cabecera("qubver")), "DOC20101105");
    EXPECT_STREQ(consulta_valor(p, "select res from con where ide=7").texto(), "Partida");
    EXPECT_EQ(entero_sql(p, "select count(*) from con"), 2);
}

TEST_F(Anterior, DeclinedOrUnansweredQuestionLeavesTheFileUntouched)
{
    const auto antes = std::filesystem::file_size(m_ruta);
    g_boton = 1;
    // Answering no (button 1) cancels the conversion before anything is written.
    EXPECT_NE(convierte_desde(m_origen, m_ruta.c_str()), 0);
    EXPECT_STREQ(ultimo_error, "Proceso cancelado");
    g_boton = RESPUESTA_CERRADA; // nobody to answer: no
    EXPECT_NE(convierte_desde(m_origen, m_ruta.c_str()), 0);
    EXPECT_STREQ(ultimo_error, "Proceso cancelado");
    // Neither answer touches the file: it keeps its signature and its size, and the directory
    // still holds only the original.
    EXPECT_TRUE(es_archivo_anterior(m_ruta.c_str()));
    EXPECT_EQ(std::filesystem::file_size(m_ruta), antes);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(Anterior, ABrokenJetFileIsAnErrorNotACrash)
{
    Cproyecto p;
    // The signature alone is not a database, so opening it fails with an error. The file is left
    // as it was and is still recognised.
    EXPECT_NE(p.abre(m_ruta.c_str(), 1, 0), 0);
    EXPECT_TRUE(es_archivo_anterior(m_ruta.c_str()));
}
