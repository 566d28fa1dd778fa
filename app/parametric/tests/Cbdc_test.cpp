// The client of parametric libraries on a copy of libbase.so with a catalogue written by
// the builder's writer (compressed blocks), and the interface's error codes.
#include "app/parametric/Cbdc.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/parametric/catalogo.h"
#include "app/parametric/gespar.h"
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
         1,
         {0, 1}}};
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

namespace
{

// A project that only has label codes of kind 10.
class Cfuente_rotulos : public Cfuente_par
{
public:
    int32_t ide_codigo(const std::string&) override { return 0; }
    int concepto(int32_t, Cconcepto_par&) override { return 1; }
    int programa(int32_t, std::string&) override { return 1; }
    std::vector<std::pair<int32_t, std::string>> familias(char) override { return {}; }
    int codigos_rotulo(int32_t tipo, std::vector<std::string>& c) override
    {
        c.clear();
        if (tipo == 10)
            c = {"P1", "P2", "P3"};
        return 0;
    }
};

} // namespace

// The engine over a library that decodes codes itself and writes its specification by
// sections: the combination list, decoding, choices of either sign, the sections named by
// the project's labels, and the decomposition with its factors.
TEST(Cpardll, MotorSobreLibreriaQueCodifica)
{
    Cbdc bdc;
    ASSERT_EQ(bdc.abre(BDC_CODIFICA), 0) << ultimo_error;
    ASSERT_EQ(bdc.codificacion(), 1);
    Cfuente_rotulos fuente;
    gespar gestor(fuente);
    {
        Cparametrico cargada(&gestor, 1);
        cargada.pon_codigo("VIG$X"); // unknown as a whole: retried as "VIG"
        cargada.pon_motor(std::make_unique<Cpardll>(cargada, bdc), MOTOR_DLL);
        ASSERT_EQ(cargada.define("DLL"), 0) << ultimo_error;
        ASSERT_EQ(cargada.parametros(), 2);
        EXPECT_EQ(cargada.etiqueta(1), "Canto");
        EXPECT_EQ(cargada.tipo_lista(), LISTA_VALIDAS);
        EXPECT_EQ(cargada.lista_combinaciones(), "Tipo:1\n0;0;\n1;1;\n");
    }
    // Without loading, the list is not read.
    Cparametrico f(&gestor, 0);
    f.pon_codigo("VIG");
    f.pon_motor(std::make_unique<Cpardll>(f, bdc), MOTOR_DLL);
    ASSERT_EQ(f.define("DLL"), 0) << ultimo_error;
    EXPECT_EQ(f.tipo_lista(), LISTA_NINGUNA);
    f.prepara_opciones();

    ASSERT_EQ(f.motor()->decodifica("VIGab"), 0);
    EXPECT_EQ(f.elecciones(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(f.motor()->decodifica("OTRO"), 1);
    EXPECT_EQ(bdc.abiertos(), 1u); // the family; the decoded handle is closed again

    ASSERT_EQ(f.pon_opciones({2, -3}), 0) << ultimo_error;
    const Cresultado_par& r = f.resultado();
    EXPECT_EQ(r.codigo, "VIGbc"); // -3 reaches the library as option 2, as 3 would
    EXPECT_EQ(r.pliego, "P1\\Diseño\r\n\\P3\\Montaje\r\nMedido en obra\r\n\\");
    EXPECT_EQ(r.precio, "MO1|2|0\r\nMT1|0.5|0.99998\r\n");
}

// The same engine over the program's own library: no coding (decoding is left to the family),
// the specification text whole, a price alone in its shortest form.
TEST(Cpardll, MotorSobreLaLibreriaBase)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("cubrel_pardll_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ifstream base(BASE_SO, std::ios::binary);
    std::stringstream s;
    s << base.rdbuf();
    std::string bytes = s.str();
    const std::vector<Cfamilia_cat> familias = {
        {"MURO01",
         "function BdcDefine(){return 'Espesor|10|20';}\nfunction BdcCalcula(s){e=s[0];}\n"
         "function BdcPrecio(){return e ? 'MO1|2|1\\nMT1|3|0' : 12.5;}",
         1,
         {0, 1}},
        {"NO",
         "function BdcDefine(){return 'A|x|y';}\nfunction BdcCalcula(s){return 'Prohibida';}",
         0,
         {}}};
    ASSERT_EQ(escribe_catalogo(bytes, "var e;", familias), 0) << ultimo_error;
    const std::string ruta = (dir / "lib.dll").string();
    std::ofstream(ruta, std::ios::binary) << bytes;
    {
        Cbdc bdc;
        ASSERT_EQ(bdc.abre(ruta), 0) << ultimo_error;
        Cparametrico f(nullptr, 1);
        f.pon_codigo("MURO01");
        f.pon_motor(std::make_unique<Cpardll>(f, bdc), MOTOR_DLL);
        ASSERT_EQ(f.define("DLL"), 0) << ultimo_error;
        EXPECT_EQ(f.tipo_lista(), LISTA_VALIDAS);
        f.prepara_opciones();
        EXPECT_EQ(f.motor()->decodifica("MURO01b"), PAR_SIN_DECODIFICAR);
        EXPECT_EQ(f.elecciones(), (std::vector<int32_t>{0}));
        ASSERT_EQ(f.pon_opciones({1}), 0) << ultimo_error;
        EXPECT_EQ(f.resultado().precio, "12.5");
        // A refusal of the family's script reaches the caller with its text.
        Cparametrico g(nullptr, 0);
        g.pon_codigo("NO");
        g.pon_motor(std::make_unique<Cpardll>(g, bdc), MOTOR_DLL);
        ASSERT_EQ(g.define("DLL"), 0) << ultimo_error;
        g.prepara_opciones();
        EXPECT_EQ(g.pon_opciones({2}), 1);
        EXPECT_STREQ(ultimo_error, "Prohibida");
    }
    std::filesystem::remove_all(dir);
}
