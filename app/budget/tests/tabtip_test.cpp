/*
 * Tests Ctabtip, a registry of concept types and classes that carga() builds from a project
 * document's tables, and the free helpers around it. Each test first creates AjustesMemoria, so
 * settings reads and writes go to an in-memory map rather than the environment's own store. Icon
 * numbers come from the "tabtipcla/ico" setting, and graba_iconos and iconos_defecto write that
 * setting back. The tests check type and class ordering, label and code lookups, index lookups
 * from numbers or text, icon inheritance, panel registration and per-class concept counts against
 * each database engine. Because carga() rebuilds everything, tests call it before querying and
 * again to show that settings changes or panels are reset.
 */
#include "app/budget/tabtip.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "app/db/Cdocumento.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/entorno.h"
#include "framework/core/mem.h"
#include "proyecto_prueba.h"

namespace
{

// A settings store in memory, installed for one test.
std::map<std::string, std::string> g_ajustes;

// Looks up the key "section/key" in g_ajustes. A missing key reads as an empty string, never null,
// and the returned pointer stays valid only until that entry is overwritten or the map is cleared.
const char* lee_prueba(const char* s, const char* k)
{
    auto it = g_ajustes.find(std::string(s) + "/" + k);
    return it == g_ajustes.end() ? "" : it->second.c_str();
}

// Stores under the same "section/key" form that lee_prueba reads, overwriting any earlier value,
// and always reports success with 0.
int pon_prueba(const char* s, const char* k, const char* v)
{
    g_ajustes[std::string(s) + "/" + k] = v;
    return 0;
}

// Scoped guard that swaps the two settings hooks of entorno_nucleo for the in-memory ones and puts
// the saved environment back on destruction. Each test declares it first so the hooks stay in
// place for the registry built after it.
class AjustesMemoria
{
public:
    AjustesMemoria()
    {
        // g_ajustes is a namespace-level global, so clearing it first keeps values written by an
        // earlier test from leaking into this one.
        g_ajustes.clear();
        // The whole environment is copied, not just the two hooks, so the destructor's assignment
        // also restores every other field.
        m_previo = entorno_nucleo;
        entorno_nucleo.lee_ajuste = lee_prueba;
        entorno_nucleo.pon_ajuste = pon_prueba;
    }
    ~AjustesMemoria() { entorno_nucleo = m_previo; }

private:
    Centorno_nucleo m_previo;
};

// Turns a possibly null C string into "<null>" so EXPECT_EQ can compare it with a std::string and
// print a readable failure.
std::string t(const char* s)
{
    return s ? s : "<null>";
}

} // namespace

// The registry is built from the table objects alone: no database needs to be open.
TEST(Ctabtip, RegistryOfAProjectHasTheTypesAndClassesInOrder)
{
    AjustesMemoria a;
    Cproyecto doc;
    Ctabtip r(&doc);
    r.carga();
    std::string tipos;
    for (const Ctipo_reg& x : r.tipos())
        tipos += std::to_string(x.tipo) + " ";
    // Types come out strictly increasing, and numbers without a table, such as 4, are absent.
    EXPECT_EQ(tipos, "1 2 3 5 6 7 8 9 11 12 20 25 41 ");
    // Classes form one flat vector sorted by (tipo, clase), and each type's run must begin with
    // class 0, which is checked whenever the type changes between neighbours.
    for (size_t i = 1; i < r.clases().size(); ++i) {
        const Cclase_reg &p = r.clases()[i - 1], &q = r.clases()[i];
        EXPECT_TRUE(p.tipo < q.tipo || (p.tipo == q.tipo && p.clase < q.clase)) << i;
        if (q.tipo != p.tipo) {
            EXPECT_EQ(q.clase, 0) << "class 0 opens type " << q.tipo;
        }
    }
    EXPECT_EQ(r.indice_tipo(0), -1); // the parametric table is no type
    // num_clases counts the registered classes of one type: 11 for type 9, 4 for type 1, and 0 for
    // type 3 even though 3 is a registered type.
    EXPECT_EQ(r.num_clases(9), 11);
    EXPECT_EQ(r.num_clases(1), 4);
    EXPECT_EQ(r.num_clases(3), 0);
    EXPECT_EQ(r.objeto_tipo(7), doc.tabla("rec"));
    EXPECT_EQ(r.objeto_tipo(4), nullptr);
    // tipo_de_tabla maps a table object back to its type number: 7 for "rec", as objeto_tipo(7)
    // confirms, and 0 for "con".
    EXPECT_EQ(tipo_de_tabla(*doc.tabla("rec")), 7);
    EXPECT_EQ(tipo_de_tabla(*doc.tabla("con")), 0);

    struct Caso {
        int32_t tipo, clase;
        bool junto;
        const char* resumen;
        const char* codigo;
    };
    // With junto true and a known nonzero class, as in 9.3, the type's text and the class's text
    // are joined. For class 0 or an unknown class only the type's text appears, and an unknown
    // type gives "Desconocido" with a null code.
    constexpr Caso CASOS[] = {
        {9, 3, true, "Documento \xB7 Pedido emitido", "doc \xB7 ped"},
        {9, 3, false, "Pedido emitido", "ped"},
        {1, 0, true, "Capítulo", "car"}, // the project's label and classes
        {1, 3, false, "Capítulo neto", "net"},
        {2, 1, false, "Partida", "uno"},
        {2, 0, false, "Elemento constructivo", "var"},
        {7, 9, true, "Recurso", "rec"}, // an unknown class falls back to the type
        {0, 0, false, "Desconocido", nullptr},
        {4, 1, true, "Desconocido", nullptr},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(std::to_string(c.tipo) + "." + std::to_string(c.clase));
        EXPECT_EQ(t(r.resumen(c.tipo, c.clase, c.junto)), c.resumen);
        EXPECT_EQ(t(r.codigo(c.tipo, c.clase, c.junto)), t(c.codigo));
    }
}

TEST(Ctabtip, ClassFromTextByNumberOrCode)
{
    AjustesMemoria a;
    Cproyecto doc;
    Ctabtip r(&doc);
    r.carga();
    // ped and doc9 are registry indices, not class numbers, and every text case below expects one
    // of them or -1.
    const int ped = r.indice_clase(9, 3), doc9 = r.indice_clase(9, 0);
    ASSERT_GE(ped, 0);
    struct Caso {
        const char* texto;
        int indice;
    };
    // Accepted forms are "tipo.clase", a bare type number (meaning that type's class 0) and a
    // class code matched regardless of case and surrounding spaces. A type code followed by text
    // the registry does not know still resolves to that type's class 0. Empty text, unknown codes
    // and an unregistered type give -1.
    const Caso casos[] = {
        {"9.3", ped},  {"ped", ped}, {" PED ", ped}, {"9", doc9}, {"doc\xB7xyz", doc9},
        {"DOC", doc9}, {"", -1},     {"zz", -1},     {"4.1", -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(r.clase_de_texto(c.texto), c.indice);
    }
    // Both outputs start at 7, so the checks show they are really written: 903 is type 9 class 3,
    // and a failed lookup sets both to 0.
    int32_t tipo = 7, clase = 7;
    EXPECT_EQ(r.tipo_clase_de_texto("ped", tipo, clase), ped);
    EXPECT_EQ(tipo * 100 + clase, 903);
    EXPECT_EQ(r.tipo_clase_de_texto("nada", tipo, clase), -1);
    EXPECT_EQ(tipo * 100 + clase, 0);
    // tipo_de_texto accepts a type code in any case or a type number, and unknown text gives 0
    // rather than -1.
    EXPECT_EQ(r.tipo_de_texto("rec"), 7);
    EXPECT_EQ(r.tipo_de_texto("REC"), 7);
    EXPECT_EQ(r.tipo_de_texto("25"), 25);
    EXPECT_EQ(r.tipo_de_texto("nada"), 0);
}

TEST(Ctabtip, IconsFollowTheSettingAndInherit)
{
    AjustesMemoria a;
    Cproyecto doc;
    Ctabtip r(&doc);
    r.carga(); // the default setting
    // With an empty settings map, carga applies the built-in icon numbers, for example 2 for type
    // 1 and 596 for type 3, while type 7 class 1 gets icon 0.
    EXPECT_EQ(r.icono_numero(1, 0), 2);
    EXPECT_EQ(r.icono_numero(2, 2), 44);
    EXPECT_EQ(r.icono_numero(3, 0), 596);
    EXPECT_EQ(r.icono_numero(7, 1), 0);
    EXPECT_EQ(t(r.icono(7, 1, 0)), t(texto_icono_tipo(1, 0))); // 0 shows icon 1
    EXPECT_EQ(texto_icono_tipo(0, 0), nullptr);
    EXPECT_EQ(t(texto_icono_tipo(31, 0)), "\xA1\xA1"
                                          "01011616icotip16");
    EXPECT_EQ(t(texto_icono_tipo(31, 2)), "*\xA1\xA1"
                                          "01011616icotip16");
    EXPECT_EQ(t(texto_icono_tipo(2, 4)), "\xA1\xA1"
                                         "02003232icotip32");

    // Two numbers set the type's own icon; an icon 0 changes nothing.
    g_ajustes["tabtipcla/ico"] = "7;5|7;2;0|7;3;8|99;1;4|";
    // The setting holds '|'-terminated entries of either "tipo;icono" or "tipo;clase;icono". Entry
    // 7;2;0 leaves class 2 inheriting the type's 5, and 99;1;4 names an unregistered type. Once
    // the setting exists, classes it omits get 0 rather than the built-in defaults.
    r.carga();
    EXPECT_EQ(r.icono_numero(7, 0), 5);
    EXPECT_EQ(r.icono_numero(7, 2), 5); // inherits
    EXPECT_EQ(r.icono_numero(7, 3), 8);
    EXPECT_EQ(r.icono_numero(7, 9), 5); // unknown class: the type's
    EXPECT_EQ(r.icono_numero(1, 0), 0); // the default no longer applies

    // graba_iconos writes every registered class as "tipo;clase;icono|" in registry order.
    // Inherited icons are stored as 0, as with 7;2;0, and the type's own icon sits on class 0, as
    // with 7;0;5.
    ASSERT_EQ(r.graba_iconos(), 0);
    const std::string grabado = g_ajustes["tabtipcla/ico"];
    EXPECT_EQ(grabado.rfind("1;0;0|1;1;0|", 0), 0u) << grabado;
    EXPECT_NE(grabado.find("7;0;5|7;1;0|7;2;0|7;3;8|"), std::string::npos) << grabado;
    // iconos_defecto replaces the stored setting with ICONOS_DEFECTO and immediately restores type
    // 1's default in memory, while icons that the defaults do not set keep their current values.
    ASSERT_EQ(r.iconos_defecto(), 0);
    EXPECT_EQ(g_ajustes["tabtipcla/ico"], ICONOS_DEFECTO);
    EXPECT_EQ(r.icono_numero(1, 0), 2);
    EXPECT_EQ(r.icono_numero(7, 3), 8); // kept until the registry is rebuilt
    r.carga();
    EXPECT_EQ(r.icono_numero(7, 3), 0);
}

TEST(Ctabtip, PanelsRegisterOnlyForKnownTypes)
{
    AjustesMemoria a;
    Cproyecto doc;
    Ctabtip r(&doc);
    r.carga();
    int marca = 0;
    venCON* panel = reinterpret_cast<venCON*>(&marca); // only compared, never used
    // pon_ventana returns 0 for a registered type and 1 for an unknown one, in which case it sets
    // ultimo_error and ventana keeps answering null.
    EXPECT_EQ(r.pon_ventana(7, panel), 0);
    EXPECT_EQ(r.ventana(7), panel);
    EXPECT_EQ(r.pon_ventana(4, panel), 1);
    EXPECT_STREQ(ultimo_error, "i<0\ntabtip : 254");
    EXPECT_EQ(r.ventana(4), nullptr);
    r.carga(); // a rebuild forgets the panels
    EXPECT_EQ(r.ventana(7), nullptr);

    // Even with no document, lookups still answer: the unknown summary, and for type 1 class 0 the
    // same icon text as icon 1.
    Ctabtip vacio;
    vacio.carga(); // no document: an empty registry
    EXPECT_EQ(t(vacio.resumen(1, 0, false)), "Desconocido");
    EXPECT_EQ(t(vacio.icono(1, 0, 0)), t(texto_icono_tipo(1, 0)));

    int32_t tipo = -5, clase = -5;
    // clase_de_indice turns a registry index back into type and class through the document: it
    // returns 0 and writes 903 here, and for an index past the end it returns 1 and sets "No
    // encontrado".
    EXPECT_EQ(clase_de_indice(clase, tipo, doc, r.indice_clase(9, 3)), 0);
    EXPECT_EQ(tipo * 100 + clase, 903);
    tipo = clase = -5;
    EXPECT_EQ(clase_de_indice(clase, tipo, doc, 10000), 1);
    EXPECT_EQ(tipo, -5); // untouched on failure
    EXPECT_STREQ(ultimo_error, "No encontrado");
    // icono_de_documento for type 2 class 1 gives the text of icon 43, and for type 4, which has
    // no table, it gives null.
    EXPECT_EQ(t(icono_de_documento(doc, 2, 1)), t(texto_icono_tipo(43, 0)));
    EXPECT_EQ(icono_de_documento(doc, 4, 0), nullptr);
}

using Tipos = ProyectoPrueba;

TEST_P(Tipos, CountsPerClassAddUpToTheType)
{
    AjustesMemoria a;
    struct Alta {
        const char* cod;
        int32_t tip, cla;
    };
    const Alta altas[] = {{"MO1", 7, 1}, {"MO2", 7, 1}, {"MAT", 7, 3},
                          {"R0", 7, 0},  {"X", 7, 9},   {"P", 4, 0}};
    // Creates six concepts in "con", including one of unregistered class 9 and one of type 4,
    // which has no table. Each creation must return a positive id.
    for (const Alta& x : altas) {
        Cdato cod;
        (void)cod.pon_texto(x.cod);
        ASSERT_GT(m_doc.crea_registro("con", cod, x.tip, x.cla), 0) << x.cod << ultimo_error;
    }
    Ctabtip r(&m_doc);
    r.carga();
    // cuenta_conceptos fills the cuenta field of every class entry and returns null on success,
    // otherwise a message also found in ultimo_error.
    ASSERT_EQ(r.cuenta_conceptos(m_doc), nullptr) << ultimo_error;
    auto cuenta = [&](int32_t tip, int32_t cla) {
        return r.clases()[r.indice_clase(tip, cla)].cuenta;
    };
    EXPECT_EQ(cuenta(7, 1), 2);
    EXPECT_EQ(cuenta(7, 3), 1);
    EXPECT_EQ(cuenta(7, 2), 0);
    // The type counts every concept of it; class 9 is not registered but still a resource.
    EXPECT_EQ(cuenta(7, 0), entero_sql(m_doc, "select count(*) from con where tip=7") - 1);
    EXPECT_EQ(cuenta(1, 0), 1); // the root
}

// MOTORES_BD supplies the parameter instantiation for the Tipos TEST_P cases above, running them
// once per database engine.
MOTORES_BD(Tipos);
