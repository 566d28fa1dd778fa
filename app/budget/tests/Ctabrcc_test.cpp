/*
 * Exercises the relation-line table in three scenarios: a plain project document, copies of lines
 * between two budget documents under each measurement mode, and copies into a budget that has
 * phases. The plain project document is built with a factory that swaps in Ctabrcc for the rcc
 * schema. Each test makes its project files inside a Carpeta and adds concepts through concepto,
 * which also writes the price with SQL. It links concepts with crea_relacion and checks stored
 * columns through campo and med_vacio. Every test sets comodines_activos before building documents
 * and closes its documents at the end.
 */
#include "app/budget/Ctabrcc.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/Ctabrccpre.h"
#include "app/budget/fases_relacion.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "platform/ado/Valor.h"

namespace
{

// Table factory handed to Cproyecto: only a schema named rcc gets a Ctabrcc, and every other
// schema gets nullptr.
std::unique_ptr<Ctabla> fabrica_lineas(Cbasedatos& bd, const Ctabla_esq& esquema,
                                       const Cdeftab& def)
{
    if (std::string(esquema.nombre()) == "rcc")
        return std::make_unique<Ctabrcc>(bd, def);
    return nullptr;
}

// Two project files in a folder of their own (the copies run between two documents).
class Carpeta
{
public:
    Carpeta()
    {
        // The folder name joins the process id and the running test's name, so different tests and
        // concurrent runs never share files. Because current_test_info is read here, a Carpeta can
        // only be built while a test is running.
        m_dir = std::filesystem::temp_directory_path() /
                ("cubrel_rcc_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything left by an earlier run with the same name before recreating the folder.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    // Declared before the documents in each test, the folder is removed after they have been
    // destroyed.
    ~Carpeta() { std::filesystem::remove_all(m_dir); }
    std::string ruta(const char* nombre) const { return (m_dir / nombre).string(); }

private:
    std::filesystem::path m_dir;
};

// Creates the concept from its code, type and class, then sets its price with SQL. Failures only
// raise EXPECT, so the caller still receives the identifier, possibly 0.
int32_t concepto(Cdocumento& doc, int32_t tipo, int32_t clase, const char* codigo, double precio)
{
    const int32_t c = doc.tabla("con")->crea_codigo(codigo, tipo, clase);
    EXPECT_GT(c, 0) << ultimo_error;
    const ado::Valor p[] = {ado::Valor(precio), ado::Valor(static_cast<int>(c))};
    EXPECT_EQ(ejecuta_sql("update con set pre=? where ide=?", doc, p), 0);
    return c;
}

double campo(Cdocumento& doc, const char* tabla, int32_t ide, const char* nombre)
{
    // Reads any stored column of any table as a real number.
    return doc.tabla(tabla)->lee_campo_ide_dato(ide, nombre).real();
}

bool med_vacio(Cdocumento& doc, int32_t ide)
{
    // The med column counts as empty either with no value or as a text of length zero.
    const Cdato& d = doc.tabla("rcc")->lee_campo_ide_dato(ide, "med");
    return d.tipo() == DATO_VACIO || (d.tipo() == DATO_TEXTO && d.longitud() == 0);
}

} // namespace

TEST(Ctabrcc, PlainDocumentLines)
{
    comodines_activos = 1;
    Carpeta dir;
    Cproyecto doc(fabrica_lineas);
    ASSERT_EQ(doc.crea(dir.ruta("base.qub").c_str()), 0) << ultimo_error;
    Ctabla& rcc = *doc.tabla("rcc");
    ASSERT_NE(dynamic_cast<Ctabrcc*>(&rcc), nullptr);
    const int32_t u = concepto(doc, 2, 0, "U1", 0);
    const int32_t mo = concepto(doc, 7, 1, "MO1", 10);
    const int32_t l = rcc.crea_relacion(u, mo);
    ASSERT_GT(l, 0) << ultimo_error;
    // With a leading '=', 150 is taken as an amount: divided by the child's price 10 it stores
    // quantity 15.
    ASSERT_EQ(rcc.modifica_campo_texto(l, "=150", nullptr, "_can"), 0) << ultimo_error;
    EXPECT_DOUBLE_EQ(campo(doc, "rcc", l, "can"), 15);
    // The product splits into factor 2 and quantity 4, written through the _canf column.
    ASSERT_EQ(rcc.modifica_campo_texto(l, "2*(3+1)", nullptr, "_canf"), 0);
    EXPECT_DOUBLE_EQ(campo(doc, "rcc", l, "fac"), 2);
    EXPECT_DOUBLE_EQ(campo(doc, "rcc", l, "can"), 4);
    // A plain database document shows every line quantity with decc decimals (none here).
    Cdato v;
    // Attribute 1 set to 1 asks valor_campo for the displayed form, so _canf comes back as text
    // with factor and quantity joined by a separator byte.
    v.pon_atributo1(1);
    ASSERT_EQ(rcc.valor_campo("_canf", l, v), 0);
    EXPECT_STREQ(v.texto_temporal(), "2\xD7"
                                     "4");
    EXPECT_EQ(v.atributo2(), ETIQUETA_LINEA_CANTIDAD);
    ASSERT_EQ(rcc.valor_campo("_imp", l, v), 0);
    // The amount 80 is factor 2 times quantity 4 times price 10.
    EXPECT_DOUBLE_EQ(v.real(), 80);
    EXPECT_EQ(v.atributo2(), ETIQUETA_LINEA_IMPORTE);
    EXPECT_EQ(texto_relacion(rcc, l, false, 0), "U1 - MO1");
    (void)doc.cierra();
}

TEST(Ctabrcc, CopiesBetweenBudgets)
{
    comodines_activos = 1;
    Carpeta dir;
    Cpresupuesto origen;
    ASSERT_EQ(origen.crea(dir.ruta("origen.qub").c_str()), 0) << ultimo_error;
    const int32_t c1 = concepto(origen, 1, 0, "C1", 0);
    const int32_t u1 = concepto(origen, 2, 0, "U1", 0);
    const int32_t mo = concepto(origen, 7, 1, "MO1", 10);
    Ctabla& ro = *origen.tabla("rcc");
    const int32_t lc = ro.crea_relacion(c1, u1);
    const int32_t lu = ro.crea_relacion(u1, mo);
    ASSERT_TRUE(lc > 0 && lu > 0) << ultimo_error;
    for (int32_t l : {lc, lu}) {
        ASSERT_EQ(ro.graba_campo_ide(l, "can", Cdato::Cdato_doble(4, -1)), 0);
        ASSERT_EQ(ro.graba_campo_ide(l, "med", Cdato::Cdato_texto("lineas")), 0);
    }

    Cpresupuesto destino;
    ASSERT_EQ(destino.crea(dir.ruta("destino.qub").c_str()), 0) << ultimo_error;
    // The cast relies on a budget document creating its rcc table as a Ctabrccpre.
    auto& rd = *static_cast<Ctabrccpre*>(destino.tabla("rcc"));

    // Measurement modes under a chapter: 0 drops quantity and lines, 2 only the lines.
    const struct {
        int32_t mmed;
        double can;
        bool med;
    } modos[] = {{0, 0, false}, {2, 4, false}, {1, 4, true}};
    for (const auto& m : modos) {
        SCOPED_TRACE(m.mmed);
        Copciones_traslado op;
        op.crea = 1;
        op.sobrescribe = 1;
        op.mmed = m.mmed;
        const int32_t r = rd.copia_registro(ro, lc, op);
        ASSERT_GT(r, 0) << ultimo_error;
        EXPECT_DOUBLE_EQ(campo(destino, "rcc", r, "can"), m.can);
        EXPECT_EQ(!med_vacio(destino, r), m.med);
    }
    // A line copied onto itself keeps its quantity whatever the mode.
    Copciones_traslado mismo;
    mismo.sobrescribe = 1;
    mismo.mmed = 0;
    ASSERT_EQ(ro.copia_registro(ro, lc, mismo), lc) << ultimo_error;
    EXPECT_DOUBLE_EQ(campo(origen, "rcc", lc, "can"), 4);
    EXPECT_FALSE(med_vacio(origen, lc));
    // Lines of a unit keep their measurement lines in any mode.
    Copciones_traslado op;
    op.crea = 1;
    op.mmed = 0;
    // Only crea is set and mode 0 is used, yet a line under a unit keeps quantity 4 and its lines.
    const int32_t r = rd.copia_registro(ro, lu, op);
    ASSERT_GT(r, 0) << ultimo_error;
    EXPECT_DOUBLE_EQ(campo(destino, "rcc", r, "can"), 4);
    EXPECT_FALSE(med_vacio(destino, r));
    (void)destino.cierra();
    (void)origen.cierra();
}

TEST(Ctabrcc, CopiesIntoPhases)
{
    comodines_activos = 1;
    Carpeta dir;
    Cpresupuesto origen;
    ASSERT_EQ(origen.crea(dir.ruta("origen.qub").c_str()), 0) << ultimo_error;
    const int32_t u1 = concepto(origen, 2, 0, "U1", 0);
    const int32_t mo = concepto(origen, 7, 1, "MO1", 10);
    Ctabla& ro = *origen.tabla("rcc");
    const int32_t lu = ro.crea_relacion(u1, mo);
    ASSERT_EQ(ro.graba_campo_ide(lu, "can", Cdato::Cdato_doble(3, -1)), 0);
    ASSERT_EQ(ro.graba_campo_ide(lu, "fac", Cdato::Cdato_doble(2, -1)), 0);

    Cpresupuesto destino;
    ASSERT_EQ(destino.crea(dir.ruta("destino.qub").c_str()), 0) << ultimo_error;
    // Phases must exist before the copy so that the new line gets a row in each phase.
    destino.pon_num_fases(2);
    auto& rd = *static_cast<Ctabrccpre*>(destino.tabla("rcc"));
    // A new line takes the source's values in the budget and in every phase.
    Copciones_traslado op;
    op.crea = 1;
    const int32_t r = rd.copia_registro(ro, lu, op);
    ASSERT_GT(r, 0) << ultimo_error;
    for (int32_t f = 1; f <= 2; ++f) {
        SCOPED_TRACE(f);
        const int32_t fila = fila_fase(destino, r, f, false);
        ASSERT_GT(fila, 0);
        EXPECT_DOUBLE_EQ(campo(destino, "fasrcc", fila, "can"), 3);
        EXPECT_DOUBLE_EQ(campo(destino, "fasrcc", fila, "fac"), 2);
    }
    // Rewriting an existing line reaches the current phase only.
    ASSERT_EQ(ro.graba_campo_ide(lu, "can", Cdato::Cdato_doble(5, -1)), 0);
    // With phase 1 current, the overwrite moves the budget and phase 1 to 5, leaves phase 2 at 3,
    // and adds no phase row, so fasrcc still has two rows.
    destino.pon_fase_actual(1);
    op.sobrescribe = 1;
    ASSERT_EQ(rd.copia_registro(ro, lu, op), r) << ultimo_error;
    // The copy must leave the current phase untouched.
    EXPECT_EQ(destino.fase_actual(), 1);
    EXPECT_DOUBLE_EQ(campo(destino, "rcc", r, "can"), 5);
    EXPECT_DOUBLE_EQ(campo(destino, "fasrcc", fila_fase(destino, r, 1, false), "can"), 5);
    EXPECT_DOUBLE_EQ(campo(destino, "fasrcc", fila_fase(destino, r, 2, false), "can"), 3);
    EXPECT_EQ(entero_sql(destino, "select count(*) from fasrcc"), 2);
    (void)destino.cierra();
    (void)origen.cierra();
}
