/*
 * Tests the currency table. It checks the table shipped with the program data, how a row's
 * exchange value and decimals are read, and loading monedas.csv from a temporary program
 * directory. It also checks that a loaded Ccsv is not read again and that a currency is chosen
 * through the installed person's answers. TabmonArchivo points the program at its temporary
 * directory before each test and deletes it after.
 */
#include "app/budget/tabmon.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/persona_terminal.h"
#include "framework/sys/csv.h"
#include "framework/sys/programa.h"
#include "monedas_prueba.h"

TEST(Tabmon, ShippedTableRowsAndColumns)
{
    // The shipped rows below need the program data to be found.
    ASSERT_TRUE(usa_datos_programa());
    Ccsv& t = tabla_monedas();
    ASSERT_GE(num_monedas(t), 4);
    Ccsvfila* eur = fila_moneda(t, 1);
    Ccsvfila* esp = fila_moneda(t, 2);
    ASSERT_TRUE(eur && esp);
    EXPECT_STREQ(eur->texto(MON_CODIGO), "EUR");
    EXPECT_DOUBLE_EQ(cambio_moneda(*eur), 1.0);
    // Price decimals as tens and amount decimals as units: 2 and 2 give 22.
    EXPECT_EQ(eur->entero(MON_DEC_PRECIO) * 10 + eur->entero(MON_DEC_IMPORTE), 22);
    EXPECT_EQ(eur->entero(MON_MASCULINO), 1);
    EXPECT_STREQ(esp->texto(MON_CODIGO), "ESP");
    EXPECT_DOUBLE_EQ(cambio_moneda(*esp), 166.386);
    EXPECT_EQ(esp->entero(MON_DEC_PRECIO) + esp->entero(MON_DEC_IMPORTE), 0);
    EXPECT_EQ(esp->entero(MON_MASCULINO), 0);
    // Rows count from 1; 0 and one past the count give null.
    EXPECT_EQ(fila_moneda(t, 0), nullptr);
    EXPECT_EQ(fila_moneda(t, num_monedas(t) + 1), nullptr);
}

TEST(Tabmon, ExchangeValueWhateverTheSeparators)
{
    struct Caso {
        const char* texto;
        double valor;
    };
    // Dot and comma are both accepted; when both appear the last one is the decimal point
    // (1.936,27 gives 1936.27), a repeated one groups thousands, and empty gives 0.
    const Caso casos[] = {
        {"166.386", 166.386}, {"166,386", 166.386}, {"1.936,27", 1936.27}, {"1,936.27", 1936.27},
        {"1.000.000", 1e6},   {" 0.333 ", 0.333},   {"160", 160},          {"", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        Ccsvfila f;
        f.texto(MON_CAMBIO, c.texto);
        EXPECT_DOUBLE_EQ(cambio_moneda(f), c.valor);
    }
}

TEST(Tabmon, DecimalsHeldToWhatARoundingUses)
{
    struct Caso {
        const char* texto;
        int32_t decimales;
    };
    // Read values are held between 0 and 9: -5 gives 0 and 400 gives 9, and empty or non-numeric
    // text gives 0.
    const Caso casos[] = {{"2", 2}, {"0", 0}, {"-5", 0}, {"400", 9}, {"", 0}, {"x", 0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        Ccsvfila f;
        f.texto(MON_DEC_PRECIO, c.texto);
        EXPECT_EQ(decimales_moneda(f, MON_DEC_PRECIO), c.decimales);
    }
}

class TabmonArchivo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir =
            std::filesystem::temp_directory_path() / ("cubrel_tabmon_" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir / "Macros/csv");
        // The temporary directory is passed as the program's directory, so loading reads
        // Macros/csv/monedas.csv under it.
        pon_programa("/nonexistent", m_dir.string().c_str(), "cubrel");
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    void escribe(const char* texto)
    {
        // Binary mode writes the CRLF line ends exactly as given.
        std::ofstream(m_dir / "Macros/csv/monedas.csv", std::ios::binary) << texto;
    }
    std::filesystem::path m_dir;
};

TEST_F(TabmonArchivo, LoadingTwiceReadsOnce)
{
    // The first line is headings, followed by one currency row.
    escribe("1;x\r\n$;USD;Dolares;1;2;2;1\r\n");
    Ccsv t;
    ASSERT_EQ(carga_monedas(t), 0) << ultimo_error;
    ASSERT_EQ(num_monedas(t), 1);
    escribe("1;x\r\n$;USD;Dolares;1;2;2;1\r\nE;EUR;Euros;1;2;2;1\r\n");
    ASSERT_EQ(carga_monedas(t), 0);
    EXPECT_EQ(num_monedas(t), 1); // not read again
    Ccsv u;
    // A new Ccsv reads the rewritten file and finds both rows.
    ASSERT_EQ(carga_monedas(u), 0);
    EXPECT_EQ(num_monedas(u), 2);
    std::filesystem::remove(m_dir / "Macros/csv/monedas.csv");
    Ccsv v;
    // With no file, loading fails and the table stays empty.
    EXPECT_NE(carga_monedas(v), 0);
    EXPECT_EQ(num_monedas(v), 0);
}

TEST_F(TabmonArchivo, ChoosingTheCurrencyOfADocument)
{
    escribe("1;x\r\n$;USD;Dolares;1;2;2;1\r\nE;EUR;Euros;1;2;2;1\r\n");
    Ccsv t;
    ASSERT_EQ(carga_monedas(t), 0);
    Clistex e;
    entradas_monedas(t, e);
    ASSERT_EQ(e.numero(), 2);
    EXPECT_STREQ(e.texto(1), "EUR \xB7 Euros");
    Cpersona_terminal p;
    Cinstala_persona instala(p);
    // Answer 1 picks the second row, EUR, so choices count from 0.
    p.agrega_respuesta(1, nullptr, "strsel");
    const char* c = elige_moneda(t);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c, "EUR");
    p.agrega_respuesta(2, nullptr, "strsel"); // outside the rows
    EXPECT_EQ(elige_moneda(t), nullptr);
    p.agrega_respuesta(RESPUESTA_CERRADA, nullptr, "strsel"); // cancelled
    EXPECT_EQ(elige_moneda(t), nullptr);

    escribe("1;x\r\n"); // headings only: nothing is asked
    Ccsv vacia;
    ASSERT_EQ(carga_monedas(vacia), 0);
    EXPECT_EQ(num_monedas(vacia), 0);
    EXPECT_EQ(elige_moneda(vacia), nullptr);
    // The empty table asked nothing, so the queued answer-free state shows no pending answers and
    // no unanswered questions.
    EXPECT_EQ(p.respuestas_pendientes(), 0);
    EXPECT_EQ(p.preguntas_sin_respuesta(), 0);
}
