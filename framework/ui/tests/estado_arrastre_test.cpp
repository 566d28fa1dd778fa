#include "framework/ui/estado_arrastre.h"

#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "apoyo.h"
#include "framework/core/mem.h"
#include "framework/sys/regini.h"
#include "framework/ui/ven.h"
#include "framework/ui/venS.h"

namespace
{

// A window with two static texts, 70 and 71, to copy from and drop onto.
std::unique_ptr<Cventana> ventana_arrastre()
{
    inigraba("vent", "arrastre", "");
    auto v = std::make_unique<Cventana>();
    if (v->crea_ventana(nullptr, "O", "arrastre", "1  70:S,'origen' 71:S,'destino'", 4) != 0)
        return nullptr;
    v->muestra();
    espera_mostrada(v->m_hwnd);
    return v;
}

// What a list's copy does: libera, then the source and what was taken.
void copia_arrastre(estado_arrastre& r, Ccontrol* origen, std::int32_t clave, const char* texto)
{
    r.libera();
    r.origen = origen;
    r.objeto = origen;
    r.aceptado = 1;
    r.posicion_origen = 0;
    asigna_texto(&r.base, "obra.qub");
    asigna_texto(&r.tabla, "conceptos");
    asigna_texto(&r.texto, texto);
    r.claves.agrega(&clave);
    r.seleccion.agrega(&clave);
    r.textos.agrega(texto);
}

void espera_vacio_arrastre(const estado_arrastre& r)
{
    EXPECT_EQ(r.origen, nullptr);
    EXPECT_EQ(r.destino, nullptr);
    EXPECT_EQ(r.base, nullptr);
    EXPECT_EQ(r.tabla, nullptr);
    EXPECT_EQ(r.texto, nullptr);
    EXPECT_EQ(r.aceptado, 0);
    EXPECT_EQ(r.destino_dato, 0);
    EXPECT_EQ(r.posicion, -1);
    EXPECT_EQ(r.posicion_origen, -1);
    for (const Clis* l : {&r.seleccion, &r.claves, &r.claves2}) {
        EXPECT_EQ(l->numero(), 0);
        EXPECT_EQ(l->capacidad(), 0);
    }
    EXPECT_EQ(r.textos.numero(), 0);
    EXPECT_FALSE(r.hay_contenido());
}

} // namespace

TEST(estado_arrastre, StartsEmptyAndLiberaOnEmptyKeepsItEmpty)
{
    estado_arrastre r;
    espera_vacio_arrastre(r);
    EXPECT_EQ(r.punto.x, 0);
    EXPECT_EQ(r.punto.y, 0);
    r.libera();
    espera_vacio_arrastre(r);
    EXPECT_EQ(r.seleccion.tam(), 4);
}

TEST(estado_arrastre, LiberaFreesTheContentButKeepsPointAndObject)
{
    estado_arrastre r;
    int objeto = 0;
    copia_arrastre(r, nullptr, 42, "texto");
    r.objeto = &objeto;
    r.claves2.agrega(&objeto);
    r.punto.x = 12;
    r.punto.y = -3;
    r.destino_dato = 7;
    r.posicion = 2;
    ASSERT_TRUE(r.hay_contenido());
    r.libera();
    espera_vacio_arrastre(r);
    EXPECT_EQ(r.objeto, &objeto);
    EXPECT_EQ(r.punto.x, 12);
    EXPECT_EQ(r.punto.y, -3);
}

TEST(estado_arrastre, EitherKeysOrATextMakeSomethingToPaste)
{
    estado_arrastre r;
    const std::int32_t clave = 5;
    r.claves2.agrega(&clave); // the second list alone offers nothing
    r.textos.agrega("solo en la lista");
    EXPECT_FALSE(r.hay_contenido());
    r.claves.agrega(&clave);
    EXPECT_TRUE(r.hay_contenido());
    r.libera();
    asigna_texto(&r.texto, "x");
    EXPECT_TRUE(r.hay_contenido());
    r.libera();
}

TEST(estado_arrastre, TwoPastesAfterOneCopySeeTheSameContent)
{
    auto v = ventana_arrastre();
    ASSERT_NE(v, nullptr);
    estado_arrastre& r = registro_arrastre();
    EXPECT_EQ(&r, &registro_arrastre());
    copia_arrastre(r, v->busca_id(70), 42, "Hormigón");
    for (int pegado = 0; pegado < 2; ++pegado) {
        SCOPED_TRACE(pegado);
        ASSERT_TRUE(r.hay_contenido());
        r.posicion = pegado;
        r.destino = v->busca_id(71);
        EXPECT_EQ(r.origen, v->busca_id(70));
        ASSERT_EQ(r.claves.numero(), 1);
        EXPECT_EQ(*r.claves.elemento<std::int32_t>(0), 42);
        EXPECT_STREQ(r.texto, "Hormigón");
        EXPECT_STREQ(r.textos.texto(0), "Hormigón");
        EXPECT_STREQ(r.base, "obra.qub");
    }
    r.libera();
}

TEST(Cenlace, MismoControlNeedsBothControlsAndOneWindow)
{
    auto v = ventana_arrastre();
    ASSERT_NE(v, nullptr);
    Ccontrol* a = v->busca_id(70);
    Ccontrol* b = v->busca_id(71);
    ASSERT_TRUE(a && b && a->m_hwnd && b->m_hwnd);
    // A second object over the same window, as a wrapper of a control would be.
    Chueco envoltura;
    envoltura.m_hwnd = a->m_hwnd;
    Chueco sin_ventana_1, sin_ventana_2;
    struct Caso {
        const char* id;
        Ccontrol* origen;
        Ccontrol* destino;
        bool mismo;
    };
    const Caso casos[] = {
        {"1.1", nullptr, nullptr, false},
        {"1.2", a, nullptr, false},
        {"1.3", nullptr, a, false},
        {"2.1", a, a, true},
        {"2.2", a, &envoltura, true}, // same window handle
        {"2.3", a, b, false},
        {"2.4", &sin_ventana_1, &sin_ventana_2, false}, // no window is no common window
        {"2.5", &sin_ventana_1, &sin_ventana_1, true},
    };
    estado_arrastre r;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        r.origen = c.origen;
        r.destino = c.destino;
        EXPECT_EQ(Cenlace::mismo_control(r), c.mismo);
    }
    r.origen = r.destino = nullptr;
    envoltura.m_hwnd = nullptr; // the window is a's to destroy
}

// A control that goes away used to stay in the record; a later paste or drop went through
// the dangling pointer.
TEST(estado_arrastre, ADestroyedControlIsClearedAsSourceAndTarget)
{
    auto v = ventana_arrastre();
    ASSERT_NE(v, nullptr);
    Ccontrol* origen = v->busca_id(70);
    Ccontrol* destino = v->busca_id(71);
    estado_arrastre& r = registro_arrastre();
    estado_arrastre otro; // every live record is told, not only the program's
    copia_arrastre(r, origen, 42, "copiado");
    copia_arrastre(otro, origen, 43, "otro");
    r.destino = destino;
    r.destino_dato = 9;
    r.posicion = 1;
    ASSERT_TRUE(Cenlace::mismo_control(r) == false);

    delete origen; // detaches itself from the window
    EXPECT_EQ(r.origen, nullptr);
    EXPECT_EQ(r.objeto, nullptr);
    EXPECT_EQ(r.aceptado, 0);
    EXPECT_EQ(r.posicion_origen, -1);
    EXPECT_EQ(otro.origen, nullptr);
    // The target and the copied content stay: a paste still works, without the source.
    EXPECT_EQ(r.destino, destino);
    EXPECT_EQ(r.destino_dato, 9);
    ASSERT_TRUE(r.hay_contenido());
    EXPECT_EQ(*r.claves.elemento<std::int32_t>(0), 42);
    EXPECT_STREQ(r.texto, "copiado");
    EXPECT_FALSE(Cenlace::mismo_control(r));

    r.origen = destino; // a drag from the target onto itself, then the target goes
    ASSERT_TRUE(Cenlace::mismo_control(r));
    v.reset();
    EXPECT_EQ(r.origen, nullptr);
    EXPECT_EQ(r.destino, nullptr);
    EXPECT_EQ(r.destino_dato, 0);
    EXPECT_EQ(r.posicion, 1);
    EXPECT_STREQ(r.tabla, "conceptos");
    r.libera();
}

TEST(estado_arrastre, AControlOutlivingARecordIsDestroyedSafely)
{
    auto c = std::make_unique<Chueco>();
    {
        estado_arrastre r;
        r.origen = c.get();
    }
    estado_arrastre despues;
    despues.destino = c.get();
    c.reset(); // the gone record is no longer told; the live one is
    EXPECT_EQ(despues.destino, nullptr);
}
