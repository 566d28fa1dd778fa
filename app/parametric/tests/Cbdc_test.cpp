// The client of parametric libraries on a copy of libbase.so with a catalogue written by
// the builder's writer (compressed blocks), and the interface's error codes.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/parametric/Cbdc.h"
#include "app/parametric/catalogo.h"
#include "framework/core/mem.h"

TEST(Cbdc, ErrorCodesBecomeMessages)
{
    struct Caso {
        int codigo;
        const char* mensaje;
    };
    const Caso casos[] = {
        {0x8800, "Combinación no soportada"},
        {0x1000, "Código de error no recogido en el formato (0x1000)"},
        {0x6, "Se pasó a BdcCalcula o BdcGloCalcula un parámetro inexistente"},
        {0x201, "texto propio"},
    };
    for (const Caso& c : casos) {
        EXPECT_NE(Cbdc::mensaje_error(c.codigo, "texto propio"), 0);
        EXPECT_STREQ(ultimo_error, c.mensaje);
    }
    EXPECT_EQ(Cbdc::mensaje_error(0, "x"), 0);
}

TEST(Cbdc, LoadsALibraryWrittenByTheBuilder)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("cubrel_bdc_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ifstream base(BASE_SO, std::ios::binary);
    std::stringstream s;
    s << base.rdbuf();
    std::string bytes = s.str();
    ASSERT_FALSE(bytes.empty());
    const std::vector<Cfamilia_cat> familias = {
        {".", "function BdcDefine(){return 'Zona|N|S';}\nfunction BdcCalcula(s){}", 0, {}},
        {"MURO01",
         "function BdcDefine(){return 'Espesor|10|20';}\nfunction BdcCalcula(s){e=s[0];}\n"
         "function BdcPrecio(){return e ? 'MO1|2|1\\nMT1|3|0' : 12.5;}",
         1, {0, 1}}};
    ASSERT_EQ(escribe_catalogo(bytes, "var e;", familias), 0) << ultimo_error;
    const std::string ruta = (dir / "lib.dll").string();
    std::ofstream(ruta, std::ios::binary) << bytes;

    Cbdc bdc;
    ASSERT_EQ(bdc.abre(ruta), 0) << ultimo_error;
    EXPECT_EQ(bdc.GloParNumero(), 1);
    BDC_HANDLE h = bdc.Lee("MURO01$");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(bdc.abiertos(), 1u);
    const uint8_t* l = nullptr;
    EXPECT_EQ(bdc.Validos(h, &l), 2);
    int32_t op[1] = {1};
    ASSERT_EQ(bdc.Calcula(h, op), 0) << ultimo_error;
    EXPECT_STREQ(bdc.Codigo(h), "MURO01b");
    EXPECT_EQ(bdc.DesNumero(h), 2);
    double f = 0;
    EXPECT_EQ(bdc.Factor(h, 1, f), 0);
    EXPECT_EQ(f, 1.0);
    op[0] = 0;
    double p = 0;
    ASSERT_EQ(bdc.Calcula(h, op), 0);
    EXPECT_EQ(bdc.Precio(h, p), 0);
    EXPECT_EQ(p, 12.5);
    // The same path again keeps the library and its handles; closing frees them all.
    ASSERT_EQ(bdc.abre(ruta), 0);
    EXPECT_EQ(bdc.abiertos(), 1u);
    bdc.cierra();
    EXPECT_EQ(bdc.abiertos(), 0u);
    EXPECT_FALSE(bdc.abierta());

    // A catalogue alone (no code in front) is not loaded.
    std::string solo;
    ASSERT_EQ(escribe_catalogo(solo, "", familias), 0);
    std::ofstream(dir / "datos.dll", std::ios::binary) << solo;
    EXPECT_NE(bdc.abre((dir / "datos.dll").string()), 0);
    std::filesystem::remove_all(dir);
}
