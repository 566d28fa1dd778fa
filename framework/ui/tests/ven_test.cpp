/*
 * Tests how Cventana reaches a child control's list and grid interfaces, using the windowless
 * Clista_prueba, which the creation callback builds for the layout letter Q. When a control is
 * missing or lacks an interface, each helper must answer its empty value: -1, 0 or null. A
 * separate test checks that destroying a control with a handle that has no window fails, clears
 * the handle and prints the error once.
 */
#include "framework/ui/ven.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/ui/disposicion.h"
#include "framework/ui/interfaces.h"

namespace
{

// A list without a window that offers "L" and "VCAM", made by the creation callback for the
// letter Q.
class Clista_prueba : public Ccontrol, public Cinterfaz_lista, public Cinterfaz_vcam
{
public:
    Clista_prueba() : Ccontrol('Q', 0) {}
    void mide() override {}
    // Returns the matching base pointer for "L" or "VCAM" and null for any other key, which is
    // what makes the window's helpers fall back to their empty values.
    void* interfaz(const char* clave) override
    {
        if (std::strcmp(clave, "L") == 0)
            return static_cast<Cinterfaz_lista*>(this);
        if (std::strcmp(clave, "VCAM") == 0)
            return static_cast<Cinterfaz_vcam*>(this);
        return nullptr;
    }
    std::int32_t actual() override { return m_actual; }
    // Stores the row and returns 1 through the comma operator.
    int pon_actual(std::int32_t f) override { return m_actual = f, 1; }
    std::int32_t numero() override { return 12; }
    const Clis* seleccion() override { return &m_seleccion; }
    int ordena(std::int32_t clave, Clis*) override { return m_clave = clave, 1; }

    std::int32_t m_actual = -1;
    std::int32_t m_clave = 0;
    Clis m_seleccion{4};
};

Ccontrol* crea_lista_prueba(Ccontenedor*, std::int32_t id, const char* letras, const char*)
{
    // Returning null for other letters leaves those controls to the standard creation.
    if (letras[0] != 'Q')
        return nullptr;
    auto* l = new Clista_prueba;
    l->m_id = id;
    return l;
}

struct Cventana_listas : Cventana {
    Cventana_listas()
    {
        // The callback is set only while this window is created and is cleared afterwards, so
        // other windows are built normally.
        retrollamada_creacion = crea_lista_prueba;
        crea_ventana(nullptr, "O", "listas", "1  500:Q 7:S,'x'", 4);
        retrollamada_creacion = nullptr;
    }
};

std::string g_salida_ven;

// Installed as salida_funcion, it appends every printed line to g_salida_ven.
int captura_salida_ven(const char* linea)
{
    g_salida_ven += linea;
    return 0;
}

} // namespace

TEST(Ccontrol, AFailingDestroyIsPrintedOnce)
{
    EXPECT_EQ(destruye_hwnd(nullptr), 1);
    const Fsalida antes = salida_funcion;
    salida_funcion = captura_salida_ven;
    g_salida_ven.clear();
    {
        Clista_prueba c;
        // This handle has no window, so destruction fails with -1 but still clears m_hwnd.
        c.m_hwnd = reinterpret_cast<Hventana>(std::uintptr_t{0x7ffff123}); // no window
        EXPECT_EQ(c.destruye_ventana(), -1);
        EXPECT_EQ(c.m_hwnd, nullptr);
    }
    // The output hook is restored before the checks, so a failing expectation does not leave the
    // capture in place.
    salida_funcion = antes;
    EXPECT_NE(g_salida_ven.find("DestroyWindow"), std::string::npos);
    // find and rfind meet only when "ERROR" occurs at most once.
    EXPECT_EQ(g_salida_ven.find("ERROR"), g_salida_ven.rfind("ERROR")) << g_salida_ven;
}

TEST(Ccontrol, ChildAccessWithoutTheChildOrItsInterfaceAnswersTheMissingValues)
{
    Cventana_listas v;
    Clis l(1);
    Crect_sis r;
    for (std::int32_t id : {99, 7}) { // no such control; a static without "L", "R" or "VCAM"
        SCOPED_TRACE(id);
        EXPECT_EQ(v.lista_actual(id), -1);
        EXPECT_EQ(v.lista_primera_seleccion(id), -1);
        EXPECT_EQ(v.lista_numero(id), 0);
        EXPECT_EQ(v.lista_pon_actual(id, 3), 0);
        EXPECT_EQ(v.lista_texto(id, 0), nullptr);
        EXPECT_EQ(v.lista_fuente(id), nullptr);
        EXPECT_EQ(v.lista_rect(id, 0, 0, r), 0);
        EXPECT_EQ(v.editor_texto(id, nullptr, 0), 0);
        EXPECT_EQ(v.vcam_llama(id, -3, &l), 0);
    }
    EXPECT_EQ(v.texto_id(99), nullptr);
    EXPECT_EQ(v.pon_texto_id(99, "x"), 0);
}

TEST(Ccontrol, ChildAccessReachesTheListAndGridInterfaces)
{
    Cventana_listas v;
    auto* l = dynamic_cast<Clista_prueba*>(v.busca_id(500));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(v.lista_numero(500), 12);
    // The first selection is the current row when there is one, otherwise the smallest selected
    // row, and -1 when there is neither.
    EXPECT_EQ(v.lista_primera_seleccion(500), -1); // no current row, nothing selected
    for (std::int32_t f : {7, 3, 9})
        l->m_seleccion.agrega(&f);
    EXPECT_EQ(v.lista_primera_seleccion(500), 3); // the smallest selected row
    EXPECT_EQ(v.lista_pon_actual(500, 5), 1);
    EXPECT_EQ(v.lista_actual(500), 5);
    EXPECT_EQ(v.lista_primera_seleccion(500), 5); // the current row first
    // Here the call reaches ordena, which records -4 as the key and returns 1.
    EXPECT_EQ(v.vcam_llama(500, -4, nullptr), 1);
    EXPECT_EQ(l->m_clave, -4);
    EXPECT_EQ(v.editor_pon_texto(500, "x"), 0); // a list is no editor
}
