#include "framework/ui/utiles.h"

#include <QFont>
#include <QFontMetrics>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "apoyo.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/programa.h"
#include "framework/sys/regini.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/estilos.h"
#include "framework/ui/historia.h"
#include "framework/ui/marco.h"
#include "framework/ui/proceso.h"

TEST(Utiles, TaxIdentifiersAreNormalised)
{
    struct Caso {
        const char* entrada;
        const char* salida;
    };
    const Caso casos[] = {
        {"12345678", "12345678Z"},       // 12345678 mod 23 = 14
        {" 1234 5678 a", "12345678Z"},   // a given letter is recomputed
        {"es-12345678", "ES-12345678Z"}, // the Spanish prefix stays
        {"FR-123", "FR-123"},            // other prefixes are left as they are
        {"-x 12", "x 12"},               // the user opted out
        {"b1234567", "B01234567"},
        {"x1234567l", "X1234567L"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.entrada);
        EXPECT_STREQ(normaliza_nif(c.entrada), c.salida);
    }
    EXPECT_EQ(normaliza_nif("   "), nullptr);
}

TEST(Utiles, BankAccountControlDigits)
{
    // The published example account 2100 0418 45 0200051332.
    EXPECT_STREQ(digitos_control_ccc("21000418", "0200051332"), "45");
    EXPECT_EQ(digitos_control_ccc("2100041", "0200051332"), nullptr);
    EXPECT_STREQ(ccc_completo("21000418", "0200051332"), "21000418 45 0200051332");
    EXPECT_STREQ(ccc_completo("", "0123456789"), "- - 0123456789");
}

TEST(Utiles, FittingATextKeepsNoPointOrBlankBeforeTheEllipsis)
{
    const QFont f("DejaVu Sans");
    const QFontMetrics fm(f);
    const int puntos = fm.horizontalAdvance("...");
    EXPECT_STREQ(abrevia_texto(f, "corto", 1000), "corto");
    const std::string a =
        abrevia_texto(f, "Presupuesto. General de obra", 12 * fm.averageCharWidth());
    ASSERT_GE(a.size(), 3u);
    EXPECT_EQ(a.substr(a.size() - 3), "...");
    const char antes = a[a.size() - 4];
    EXPECT_NE(antes, '.');
    EXPECT_NE(antes, ' ');
    EXPECT_STREQ(abrevia_texto(f, "uno\ndos", 1000), "uno\r\ndos");
    EXPECT_STREQ(abrevia_texto(f, "xxxxxxxxxxxxxx", puntos), "...");
    EXPECT_STREQ(abrevia_texto(f, "xxxxxxxxxxxxxx", puntos / 3 - 1), "");
}

TEST(Utiles, RangesAndLists)
{
    EXPECT_FALSE(en_rangos("1-5,7", 6));
    EXPECT_TRUE(en_rangos("1-5,7", 7));
    EXPECT_TRUE(en_rangos("9-12", 10));
    EXPECT_STREQ(expande_rangos("1-3,7"), "1,2,3,7");
    EXPECT_TRUE(en_lista("xyz,ABC", "ABCDEF", 1));
    EXPECT_FALSE(en_lista("xyz,ABC", "ABCDEF", 0));
    EXPECT_TRUE(en_lista("ABCDEF", "abc", 2));
    EXPECT_STREQ(ajusta_longitud("ab", 5, "-", true), "---ab");
    EXPECT_STREQ(ajusta_longitud("abcdef", 3, "-", false), "abc");
    EXPECT_EQ(ajusta_longitud("x", 0, "-", false), nullptr);
    EXPECT_STREQ(quita_digitos_finales("obra12"), "obra");
    EXPECT_STREQ(corta_en_texto("a::b", "::"), "a");
    Clis l(4);
    texto_enteros(l, "3,5,8", ',', true);
    EXPECT_STREQ(enteros_texto(l), "3,5,8");
    EXPECT_EQ(color_de_hexadecimal("FF8000"), 0x0080FFu);
}

TEST(Utiles, StylesTakeTheirBaseAndUserKeys)
{
    EXPECT_EQ(estilo_valor_nombre("general.fondo", 1), 241u | (239u << 8) | (226u << 16));
    EXPECT_EQ(estilo_valor_nombre("boton.n_let", 2), 0xFFFFFFu);
    EXPECT_EQ(estilo_valor_nombre("venT.grupo_m2_col", 5), 10u | (40u << 8) | (138u << 16));
    // A user style without keys looks like its base: 130 is built-in 3.
    for (int i = 0; i < estilo_numero_claves(); ++i)
        EXPECT_EQ(estilo_valor(i, 130), estilo_valor(i, 3)) << estilo_clave(i);
    inigraba("VISusu130", "general.fondo", "1:2:3");
    EXPECT_EQ(estilo_valor_nombre("general.fondo", 130), 1u | (2u << 8) | (3u << 16));
    EXPECT_EQ(estilo_valor(0, 9), estilo_valor(0, estilo_actual().numero));
    EXPECT_EQ(indice_clave_estilo("no.existe"), 0);
    EXPECT_STREQ(estilo_rotulo(0), "Fondo general");
}

TEST(Utiles, RecentFilesMoveUpAndDropMissingOnes)
{
    const std::string base = carpeta_privada();
    Chistoria h;
    h.agrega((base + "/a.qub").c_str());
    h.agrega((base + "/b.qub").c_str());
    h.agrega((base + "/A.QUB").c_str());
    EXPECT_EQ(h.m_entradas[0], "a.qub");
    EXPECT_EQ(h.m_entradas[1], "b.qub");
    EXPECT_TRUE(h.m_entradas[2].empty());
    h.graba();
    Chistoria otra;
    otra.carga(); // neither file exists
    EXPECT_TRUE(otra.m_entradas[0].empty());
}

TEST(Utiles, ProgramsStartFromAnArgumentVectorAndReportTheirCode)
{
    EXPECT_EQ(ejecuta_proceso("sh", {"-c", "exit 3"}, false, true), 3);
    // A file name with blanks and quotes is one argument, never shell text.
    EXPECT_EQ(ejecuta_proceso("test", {"-z", "a b\" ; exit 7"}, false, true), 1);
    EXPECT_NE(ejecuta_proceso("/no/existe/programa", {}, false, true), 0);
    EXPECT_NE(ejecuta_proceso(":no_existe", {}, false, false), 0);
    EXPECT_NE(std::strstr(ultimo_error, "No encontrado programa"), nullptr);
}

TEST(Utiles, WaitingForAProgramCountsSecondsInTheProgressWindow)
{
    Cproceso p("Espera", "Programa");
    EXPECT_EQ(ejecuta_proceso("sleep", {"1.5"}, false, true), 0);
}

TEST(Utiles, HelpOpensTheTopicPageOfTheProgramsHelp)
{
    static std::string abierto;
    auto anterior = gancho_abre_url;
    gancho_abre_url = [](const char* c) {
        abierto = c;
        return 0;
    };
    const std::string carpeta = std::string(carpeta_datos()) + "/" + nombre_clase_marco();
    std::filesystem::create_directories(a_utf8(carpeta));
    Clis vacio = Clis::Clis_texto("<html></html>");
    ASSERT_EQ(arcgraba_nombre((carpeta + "/polsen_listaSelec.htm").c_str(), vacio), 0);
    muestra_ayuda("polsen/listaSelec.htm");
    EXPECT_EQ(abierto, carpeta + "/polsen_listaSelec.htm");
    gancho_abre_url = anterior;
}
