// Totals of document lines: percentage lines on the amounts before them, discounts, rounding,
// and the write of a percentage line's price only when it changed and the document is in
// edit mode.
#include "app/budget/lineas_documento.h"

#include <vector>

#include <gtest/gtest.h>

#include "app/budget/Cpresupuesto.h"
#include "app/exchange/tests/proyecto_prueba.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"

namespace
{

Clinea_documento linea(double cantidad, double precio, double descuento = 0,
                       bool porcentaje = false)
{
    Clinea_documento l;
    l.tipo = porcentaje ? 7 : 3;
    l.clase = porcentaje ? 4 : 0;
    l.cantidad = cantidad;
    l.precio = precio;
    l.descuento = descuento;
    return l;
}

class LineasDocumento : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_obra.creada()) << ultimo_error;
        doc().ajustes().decp = 2;
        doc().ajustes().deci = 2;
    }
    Cpresupuesto& doc() { return m_obra.doc(); }
    prueba_bc3::Ccarpeta m_carpeta;
    prueba_proyecto::Cobra_prueba m_obra{m_carpeta};
};

} // namespace

TEST_F(LineasDocumento, PercentageLinesTakeTheAmountsBeforeThem)
{
    struct Caso {
        std::vector<Clinea_documento> lineas;
        double total;
        std::vector<double> importes;
    };
    const Caso casos[] = {
        {{}, 0, {}},
        // 120 and 80, then 5 % of them.
        {{linea(1, 120), linea(2, 40), linea(0.05, 0, 0, true)}, 210, {120, 80, 10}},
        // A percentage line first has nothing before it.
        {{linea(0.1, 55, 0, true), linea(1, 10)}, 10, {0, 10}},
        // A second percentage line counts the first one's amount.
        {{linea(1, 100), linea(0.1, 0, 0, true), linea(0.5, 0, 0, true)}, 165, {100, 10, 55}},
        // A full discount leaves nothing; a half one rounds the net price.
        {{linea(3, 99.99, 100), linea(1, 0.25, 50)}, 0.13, {0, 0.13}},
    };
    for (const Caso& c : casos) {
        std::vector<Clinea_documento> l = c.lineas;
        EXPECT_DOUBLE_EQ(suma_lineas_documento(l, doc()), c.total);
        ASSERT_EQ(l.size(), c.importes.size());
        for (size_t i = 0; i < l.size(); ++i)
            EXPECT_DOUBLE_EQ(l[i].importe, c.importes[i]) << "línea " << i;
    }
    std::vector<Clinea_documento> l = {linea(1, 120), linea(2, 40), linea(0.05, 0, 0, true)};
    (void)suma_lineas_documento(l, doc());
    EXPECT_DOUBLE_EQ(l[2].precio, 200);
    EXPECT_DOUBLE_EQ(l[2].neto, 200);
}

TEST_F(LineasDocumento, PercentagePriceIsWrittenOnlyWhenChangedInEditMode)
{
    Ccontab& con = doc().conceptos();
    const int32_t documento = con.crea(9, 0, "DOC1");
    const int32_t recurso = con.crea(3, 0, "R1");
    const int32_t porcentaje = con.crea(7, 4, "%GG");
    ASSERT_GT(documento * recurso * porcentaje, 0) << ultimo_error;
    Ctabla& doclin = *doc().tabla("doclin");
    const int32_t a = doclin.crea_relacion(documento, recurso);
    const int32_t p = doclin.crea_relacion(documento, porcentaje);
    ASSERT_GT(a, 0) << ultimo_error;
    ASSERT_GT(p, 0) << ultimo_error;
    auto graba = [&](int32_t l, const char* campo, double x) {
        ASSERT_EQ(doclin.graba_campo_ide(l, campo, Cdato::Cdato_doble(x, -1)), 0) << ultimo_error;
    };
    graba(a, "can", 2);
    graba(a, "pre", 100);
    graba(p, "can", 0.05);
    // The stored price (the line table shows it rounded).
    auto guardado = [&](int32_t l) {
        Cdato d;
        EXPECT_EQ(doclin.lee_valor("pre", l, d), 0);
        return d.real();
    };
    auto calcula = [&] {
        std::vector<Clinea_documento> l;
        EXPECT_EQ(lee_lineas_documento(doc(), documento, l), 0) << ultimo_error;
        return suma_lineas_documento(l, doc());
    };

    // Within 0.00001 of the base: not written, the record still takes the base.
    graba(p, "pre", 199.999995);
    EXPECT_DOUBLE_EQ(calcula(), 210);
    EXPECT_DOUBLE_EQ(guardado(p), 199.999995);

    // Not in edit mode: same totals, nothing written.
    graba(p, "pre", 150);
    const int32_t edicion = doc().modo_edicion;
    doc().modo_edicion = 0;
    EXPECT_DOUBLE_EQ(calcula(), 210);
    doc().modo_edicion = edicion;
    EXPECT_DOUBLE_EQ(guardado(p), 150);

    ASSERT_TRUE(doc().modo_edicion);
    EXPECT_DOUBLE_EQ(calcula(), 210);
    EXPECT_DOUBLE_EQ(guardado(p), 200);
}
