// Choices of a family: exclusions by validation and by the stored lists, automatic
// choices, clicks, decoding of derived codes.
#include "app/parametric/Cparametrico.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/parametric/Cparint.h"
#include "framework/core/mem.h"

namespace
{

// ESPESOR (3 options) and ACABADO (2); with validation, 20 cm cannot be rugoso.
std::unique_ptr<Cparametrico> familia_val(int32_t carga)
{
    auto f = std::make_unique<Cparametrico>(nullptr, carga);
    f->pon_codigo("F");
    f->pon_motor(std::make_unique<Cparint>(*f), MOTOR_FIEBDC);
    EXPECT_EQ(f->define("\\ESPESOR\\10\\15\\20\\\n\\ACABADO\\liso\\rugoso\\\n"
                        "$E=\"no\"\n%E=(%A=c)&(%B=b)\n::1\n\\R\\r\\\n"),
              0)
        << ultimo_error;
    f->prepara_opciones();
    return f;
}

std::string estados(const Cparametrico& f)
{
    std::string s;
    for (int p = 0; p < f.parametros(); ++p) {
        if (p)
            s += '/';
        for (int o = 0; o < f.opciones(p); ++o)
            s += static_cast<char>('0' + f.estado_opcion(p, o));
    }
    return s;
}

} // namespace

TEST(Cparametrico, ValidationExcludesAndChoosesAutomatically)
{
    auto f = familia_val(1);
    ASSERT_EQ(f->calcula(0), 0);
    EXPECT_EQ(estados(*f), "111/11"); // two unset: nothing is validated
    ASSERT_EQ(f->alterna_opcion(0, 2), 0);
    // 20 cm chosen: rugoso is refused, liso becomes the automatic choice and the family is
    // calculated.
    EXPECT_EQ(estados(*f), "112/30");
    EXPECT_EQ(f->elecciones()[1], -1);
    EXPECT_EQ(f->estado(), PAR_CALCULADO);
    EXPECT_EQ(f->resultado().codigo, "Fca");
    ASSERT_EQ(f->alterna_opcion(1, 1), 0); // an excluded option changes nothing
    EXPECT_EQ(f->elecciones()[1], -1);
    ASSERT_EQ(f->alterna_opcion(0, 2), 0); // a click on the chosen option clears it
    EXPECT_EQ(f->elecciones()[0], 0);
    EXPECT_EQ(f->alterna_opcion(5, 0), 1);

    // Without the load flag no option is ever excluded.
    auto g = familia_val(0);
    ASSERT_EQ(g->alterna_opcion(0, 2), 0);
    EXPECT_EQ(estados(*g), "112/11");
}

TEST(Cparametrico, GlobalFamilyKeepsItsChoice)
{
    auto f = familia_val(0);
    f->pon_ide(1);
    ASSERT_EQ(f->calcula(0), 0);
    EXPECT_EQ(f->elecciones(), (std::vector<int32_t>{1, 1})); // unset becomes the first
    ASSERT_EQ(f->alterna_opcion(0, 0), 0);
    EXPECT_EQ(f->elecciones()[0], 1);
}

TEST(Cparametrico, StoredListsExcludeOptions)
{
    struct Caso {
        const char* id;
        int32_t tipo;
        std::vector<int8_t> lista;
        std::vector<int32_t> elecciones;
        const char* estados;
    };
    const Caso casos[] = {
        // valid combinations (option indices from 0)
        {"1.1", LISTA_VALIDAS, {0, 0, 1, 1, 2, 0}, {2, 0}, "121/03"},
        {"1.2", LISTA_VALIDAS, {0, 0, 1, 1, 2, 0}, {0, 1}, "101/21"},
        // invalid combinations: excluded only when every completion is invalid
        {"2.1", LISTA_INVALIDAS, {2, 1}, {0, 0}, "111/11"},
        {"2.2", LISTA_INVALIDAS, {2, 1}, {0, 2}, "110/12"},
        {"2.3", LISTA_INVALIDAS, {0, 0, 0, 1}, {0, 0}, "011/11"},
        // restriction rows: 10 excludes rugoso; 20 allows only liso
        {"3.1", LISTA_RESTRICCIONES, {1, 2}, {1, 0}, "211/30"},
        {"3.2", LISTA_RESTRICCIONES, {3, -1}, {3, 0}, "112/30"},
        {"3.3", LISTA_RESTRICCIONES, {-1, 2}, {2, 0}, "121/30"},
        // a row naming an option the family no longer has touches nothing else
        {"3.4", LISTA_RESTRICCIONES, {1, 3}, {1, 0}, "211/11"},
        {"1.3", LISTA_VALIDAS, {0, 5}, {1, 0}, "200/00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        auto f = familia_val(1);
        f->pon_lista(c.tipo, c.lista);
        ASSERT_EQ(f->pon_opciones(c.elecciones), 0) << ultimo_error;
        EXPECT_EQ(estados(*f), c.estados);
    }
    auto f = familia_val(1);
    f->pon_lista(LISTA_VALIDAS, {0, 0});
    EXPECT_EQ(f->lista_combinaciones(), "Tipo:1\n0;0;\n");
}

TEST(Cparametrico, DecodesDerivedCodes)
{
    struct Caso {
        const char* codigo;
        const char* error; // null: decoded
        std::vector<int32_t> elecciones;
    };
    const Caso casos[] = {
        {"Fcb", nullptr, {3, 2}},
        {"ab", nullptr, {1, 2}},
        {"Fabc", "Código derivado incorrecto", {}},
        {"Fa", "Número de opciones incorrectas", {}}, // as long as the parameters: no prefix
        {"Fza", "Número de opciones incorrectas", {}},
        {"F-a", "Número de opciones incorrectas", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        auto f = familia_val(0);
        const int r = f->decodifica(c.codigo);
        if (!c.error) {
            ASSERT_EQ(r, 0) << ultimo_error;
            EXPECT_EQ(f->elecciones(), c.elecciones);
            continue;
        }
        EXPECT_NE(r, 0);
        EXPECT_NE(std::string(ultimo_error).find(c.error), std::string::npos) << ultimo_error;
        EXPECT_EQ(f->elecciones(), (std::vector<int32_t>{0, 0})); // untouched
    }
    auto f = familia_val(0);
    EXPECT_NE(f->pon_opciones({1}), 0);
    EXPECT_NE(std::string(ultimo_error).find("Número de parámetros incorrecto"), std::string::npos);
    EXPECT_NE(f->pon_opciones({4, 1}), 0);
    EXPECT_NE(std::string(ultimo_error).find("('ESPESOR': 4>3)"), std::string::npos)
        << ultimo_error;
    EXPECT_EQ(f->calcula_codigo("Fcb"), PAR_NO_VALIDA);
    EXPECT_NE(f->estado(), PAR_CALCULADO); // 20 cm rugoso is not valid
    EXPECT_STREQ(ultimo_error, "no");
}
