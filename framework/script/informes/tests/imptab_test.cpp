#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/mem.h"
#include "framework/script/informes/Cscrimp.h"
#include "framework/script/incorporadas.h"
#include "framework/script/informes/imp.h"

namespace
{

// A device that keeps the rows it is given (1 unit per millimetre, nothing drawn).
class Cimp_prueba : public Cimp
{
public:
    Cimp_prueba() : Cimp(nullptr)
    {
        abierto = true;
        tipo = IMP_TXT;
        marco = Crec(0, 0, 100, 1000);
        ancho_columna = 100;
        abre();
    }
    int imprime_fila(int, int, Cimpfila& fila, impTAB&) override
    {
        std::vector<int32_t> anchos;
        for (auto& c : fila.celdas)
            anchos.push_back(c->f.v[FANCHO]);
        filas.push_back(anchos);
        return 0;
    }
    int inicia_pagina() override { return 0; }
    std::vector<std::vector<int32_t>> filas;
};

} // namespace

TEST(impTAB, WidthSplitOfProportionalAndFixedColumns)
{
    struct Caso {
        const char* id;
        const char* columnas;
        int32_t ancho;
        std::vector<int32_t> esperado;
    };
    const Caso casos[] = {
        {"1", "-1 -1 -1", 100, {33, 34, 33}},
        {"2", "20 -1 -1", 100, {20, 40, 40}},
        {"3", "-1 -2", 100, {33, 67}},
        {"4", "-1", 57, {57}},
        {"5", "10 . -3 -1", 11, {10, 0, 1, 0}}, // "." is an unset width: weight 1
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        Cimp_prueba d;
        d.cuerpo.ancho = c.ancho;
        ASSERT_EQ(d.cuerpo.tabla(c.columnas, nullptr), 0);
        std::vector<int32_t> anchos;
        for (auto& f : d.cuerpo.columnas)
            anchos.push_back(f.v[FANCHO]);
        EXPECT_EQ(anchos, c.esperado);
    }
}

TEST(impTAB, RowsKeepTheCellsTheColumnsCoverAndSpansAddWidths)
{
    Cimp_prueba d;
    d.cuerpo.ancho = 90;
    ASSERT_EQ(d.cuerpo.tabla("-1 -1 -1", nullptr), 0);
    Cdato v;
    v.pon_texto("x");
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(d.cuerpo.campo(&v, nullptr, nullptr), 0);
    ASSERT_EQ(d.cuerpo.linea(nullptr, 0), 0);
    ASSERT_EQ(d.cuerpo.campo(&v, nullptr, "c2"), 0);
    ASSERT_EQ(d.cuerpo.campo(&v, nullptr, nullptr), 0);
    ASSERT_EQ(d.cuerpo.linea(nullptr, 0), 0);
    // A span past the last column wraps to the first columns and keeps the cell.
    ASSERT_EQ(d.cuerpo.campo(&v, nullptr, nullptr), 0);
    ASSERT_EQ(d.cuerpo.campo(&v, nullptr, "c3"), 0);
    ASSERT_EQ(d.cuerpo.linea(nullptr, 0), 0);
    ASSERT_EQ(d.filas.size(), 3u);
    EXPECT_EQ(d.filas[0], (std::vector<int32_t>{30, 30, 30}));
    EXPECT_EQ(d.filas[1], (std::vector<int32_t>{60, 30}));
    EXPECT_EQ(d.filas[2], (std::vector<int32_t>{30, 90}));
}

TEST(impTAB, StretchedRowTakesTheRestOfANestedTable)
{
    Cimp_prueba d;
    d.cuerpo.ancho = 100;
    ASSERT_EQ(d.cuerpo.tabla("-1 -1", nullptr), 0);
    Cdato v;
    v.pon_texto("1\n2\n3\n4\n5\n6");
    ASSERT_EQ(d.cuerpo.campo(&v, nullptr, nullptr), 0);
    impTAB* s = d.cuerpo.subtabla("-1", nullptr, nullptr);
    ASSERT_NE(s, nullptr);
    s->agrega_ref();
    Cdato a;
    a.pon_texto("a");
    ASSERT_EQ(s->campo(&a, nullptr, nullptr), 0);
    ASSERT_EQ(s->linea(nullptr, 0), 0);
    ASSERT_EQ(s->campo(&a, nullptr, nullptr), 0);
    ASSERT_EQ(s->linea("ar", 0), 0);
    ASSERT_EQ(s->campo(&a, nullptr, nullptr), 0);
    ASSERT_EQ(s->linea(nullptr, 0), 0);
    ASSERT_EQ(d.cuerpo.linea(nullptr, 1), 0); // kept, not printed
    ASSERT_EQ(d.cuerpo.mide(), 0);
    EXPECT_EQ(d.cuerpo.alto, 6); // six text lines on the text device
    ASSERT_EQ(s->filas.size(), 3u);
    EXPECT_EQ(s->filas[0]->alto, 1);
    EXPECT_EQ(s->filas[1]->alto, 4); // 6 - 1 - 1
    EXPECT_EQ(s->filas[2]->alto, 1);
    s->libera();
}

TEST(impTAB, FormatErrorsAndBadArgumentsAreRefused)
{
    Cimp_prueba d;
    d.cuerpo.ancho = 100;
    EXPECT_NE(d.cuerpo.tabla("-1 zz", nullptr), 0);
    EXPECT_STREQ(ultimo_error, "Modificador incorrecto (zz)");
    // hor with a text anywhere but last
    Variant args[2];
    args[1].pon_texto("b1"); // script order: "b1", 5
    args[0].pon_i4(5);
    Parametros p{args};
    EXPECT_EQ(d.cuerpo.invoca(IMP_HOR, DISPATCH_METHOD, p, nullptr, nullptr),
              DISP_E_BADPARAMCOUNT);
    // campo with an object that is not a graphic
    Variant obj[1];
    obj[0].pon_despacho(&d.cabecera);
    Parametros q{obj};
    EXPECT_EQ(d.cuerpo.invoca(IMP_CAMPO, DISPATCH_METHOD, q, nullptr, nullptr),
              DISP_E_BADPARAMCOUNT);
}

TEST(Cscrimp, ImpresorIsMadeOnceAndUnknownDestinationsStop)
{
    Cscrimp host;
    host.archivo_salida = testing::TempDir() + "impresor.txt";
    // The second call ignores its arguments and gives the same device: a cell added
    // through the first closes through the second, over the whole width (one column).
    ASSERT_EQ(host.ejecuta_informe("a", "var a = impresor('x'); a.campo('pq'); "
                                        "var b = impresor('y', 3, 2, 1); b.linea(); b.xx()",
                                   "var destino=3;", nullptr, nullptr),
              0)
        << ultimo_error;
    EXPECT_GT(host.resultado.real(), 150);
    std::ifstream f(host.archivo_salida);
    std::string linea;
    std::getline(f, linea);
    EXPECT_EQ(linea.substr(0, 3), " pq");
    EXPECT_EQ(linea.size(), 121u); // 120 characters and the CR
    // Two arguments are not a shape of impresor: no device.
    EXPECT_NE(host.ejecuta_informe("b", "impresor('x', 2);", "var destino=3;", nullptr, nullptr),
              0);
    EXPECT_EQ(host.impresor(), nullptr);
    EXPECT_NE(host.ejecuta_informe("c", "impresor('x');", "var destino=9;", nullptr, nullptr), 0);
    EXPECT_NE(std::string(ultimo_error).find("Impresor: Destino desconocido"), std::string::npos)
        << ultimo_error;
}

TEST(Cscrimp, PageTotalRunsTwoPassesOnlyWhenAsked)
{
    Cscrimp host;
    host.archivo_salida = testing::TempDir() + "total.pdf";
    // Without "(pagtotal)" one pass: pagtotal is not even defined.
    ASSERT_EQ(host.ejecuta_informe("u", "typeof pagtotal", "var destino=3;", nullptr, nullptr), 0);
    EXPECT_STREQ(host.resultado.texto_temporal(), "undefined");
    int32_t paginas = -1;
    ASSERT_EQ(host.ejecuta_informe("d",
                                   "var i = impresor('x'); i.campo('a'); i.linea(); "
                                   "i.pagina(); i.campo('b'); i.linea(); 'total ' + (pagtotal)",
                                   "var destino=2;", &paginas, nullptr),
              0)
        << ultimo_error;
    EXPECT_STREQ(host.resultado.texto_temporal(), "total 2");
    EXPECT_EQ(paginas, 2);
    // The script closes the device itself: its pages are done and the host lets it go.
    ASSERT_EQ(host.ejecuta_informe("c",
                                   "var i = impresor('x'); i.campo('a'); i.linea(); i.cierra(); "
                                   "'fin'",
                                   "var destino=2;", &paginas, nullptr),
              0)
        << ultimo_error;
    EXPECT_STREQ(host.resultado.texto_temporal(), "fin");
    EXPECT_EQ(paginas, 1);
    // A report that never closes a row opens no page.
    ASSERT_EQ(host.ejecuta_informe("v", "impresor('x'); 'nada'", "var destino=2;", &paginas,
                                   nullptr),
              0);
    EXPECT_EQ(paginas, 0);
}

TEST(Cscrimp, TextAndFileRunsMakeTheirOwnHost)
{
    int32_t paginas = -1;
    std::string salida = testing::TempDir() + "lista.pdf";
    archivo_pdf_pendiente() = salida; // the list grids print this way
    ASSERT_EQ(imprime_texto_informe("var i = impresor('lista'); i.campo('x'); i.linea();",
                                    "var destino=2;", &paginas),
              0)
        << ultimo_error;
    EXPECT_EQ(paginas, 1);
    Cdato r;
    ASSERT_EQ(ejecuta_archivo_informe("guion", "var i = impresor(); i.xx() > 100",
                                      "var destino=3;", "1 + 1", &r),
              0)
        << ultimo_error;
    EXPECT_EQ(r.entero(), 2);
}
