/*
 * Tests the dispatch object model: reference counts shared by Variant and Ref, name lookup and
 * invoke with arguments held in reverse order, conversion of an object through its value property,
 * and enumerators reached from an unknown pointer. Prueba answers to "valor" and "une" and sets a
 * flag in its destructor, so each test can see when the last reference goes. Lista walks a vector
 * with a cursor that reinicia and salta move.
 */
#include "platform/automation/Despacho.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

// An object with a value property and a method that joins its arguments, which records its
// own deletion.
class Prueba : public Despacho
{
public:
    // The value property starts as 42 unless another value is given.
    explicit Prueba(bool* borrado, Variant valor = Variant::de_i4(42))
        : m_borrado(borrado), m_valor(std::move(valor))
    {
    }

    // Maps the two known names to ids. Any other name gives DISP_E_UNKNOWNNAME and leaves id
    // unchanged.
    int32_t id_de_nombre(std::string_view nombre, int32_t& id) override
    {
        if (nombre == "valor") {
            id = DISPID_VALUE;
            return S_OK;
        }
        if (nombre == "une") {
            id = 1;
            return S_OK;
        }
        return DISP_E_UNKNOWNNAME;
    }

    int32_t invoca(int32_t id, uint16_t modo, const Parametros& p, Variant* resultado,
                   Excepcion* excepcion) override
    {
        // modo may carry several flags, so a put is checked before any get, and a put needs
        // exactly one argument.
        if (id == DISPID_VALUE && (modo & DISPATCH_PROPERTYPUT)) {
            if (p.numero() != 1)
                return DISP_E_BADPARAMCOUNT;
            m_valor = p.arg(0);
            return S_OK;
        }
        if (id == DISPID_VALUE) {
            if (resultado)
                *resultado = m_valor;
            // An empty value is reported as a missing member, and the conversion test relies on
            // this when it clears the value.
            return m_valor.vacio() ? DISP_E_MEMBERNOTFOUND : S_OK;
        }
        if (id == 1) {
            std::string s;
            // arg(i) counts from the script's first argument: with DISPPARAMS holding c, b, a, the
            // joined text is "abc".
            for (size_t i = 0; i < p.numero(); ++i)
                s += p.arg(i).texto();
            if (resultado)
                resultado->pon_texto(s);
            return S_OK;
        }
        if (excepcion)
            excepcion->descripcion = "Miembro desconocido";
        return DISP_E_MEMBERNOTFOUND;
    }

protected:
    // The destructor is protected, so the object can only be freed through its count and not by a
    // delete from outside.
    ~Prueba() override { *m_borrado = true; }

private:
    bool* m_borrado;
    Variant m_valor;
};

class Lista : public Enumerador
{
public:
    explicit Lista(std::vector<int32_t> v) : m_v(std::move(v)) {}
    // Hands out the element under the cursor and advances the cursor, or returns S_FALSE once the
    // cursor is past the end.
    int32_t siguiente(Variant& valor) override
    {
        if (m_i >= m_v.size())
            return S_FALSE;
        valor.pon_i4(m_v[m_i++]);
        return S_OK;
    }
    int32_t salta(uint32_t n) override
    {
        // The cursor may go past the end. salta then returns S_FALSE, and the >= check keeps
        // siguiente returning S_FALSE.
        m_i += n;
        return m_i <= m_v.size() ? S_OK : S_FALSE;
    }
    int32_t reinicia() override
    {
        m_i = 0;
        return S_OK;
    }

private:
    std::vector<int32_t> m_v;
    size_t m_i = 0;
};

} // namespace

TEST(Despacho, ReferencesFollowTheValuesThatHoldTheObject)
{
    bool borrado = false;
    auto* p = new Prueba(&borrado); // count 0 until handed out
    {
        Variant a;
        a.pon_despacho(p);
        {
            // Copying a adds a reference and c adds another, while moving b into d takes over b's
            // reference without adding one.
            Variant b = a;
            Variant c;
            c.pon_desconocido(p);
            Variant d = std::move(b);
            // Setting a to the object it already holds leaves its share at one, so the count stays
            // at a, c and d.
            a.pon_despacho(p);              // the same object again
            EXPECT_EQ(p->agrega_ref(), 4u); // a, c, d and this one
            // Giving back the extra reference leaves the three variants as the only owners.
            EXPECT_EQ(p->libera(), 3u);
        }
        EXPECT_FALSE(borrado);
        EXPECT_EQ(a.despacho(), p);
        // A value set with pon_despacho reads null through desconocido().
        EXPECT_EQ(a.desconocido(), nullptr);
    }
    // When a leaves scope the count reaches zero and the destructor runs.
    EXPECT_TRUE(borrado);

    borrado = false;
    {
        // Ref and Variant share one count, so clearing v leaves the object alive while r and s
        // still hold it.
        Ref<Prueba> r(new Prueba(&borrado));
        Ref<Prueba> s = r;
        Variant v;
        v.pon_despacho(r.get());
        v.limpia();
        EXPECT_FALSE(borrado);
    }
    EXPECT_TRUE(borrado);
}

TEST(Despacho, ArgumentsComeInReverseOrder)
{
    bool borrado = false;
    Ref<Prueba> p(new Prueba(&borrado));
    int32_t id = -9;
    EXPECT_EQ(p->id_de_nombre("nada", id), DISP_E_UNKNOWNNAME);
    ASSERT_EQ(p->id_de_nombre("une", id), S_OK);

    // The script called une("a", "b", "c"): DISPPARAMS holds c, b, a.
    std::vector<Variant> args = {Variant::de_texto("c"), Variant::de_texto("b"),
                                 Variant::de_texto("a")};
    Variant r;
    // Both the method and the get flags are passed, and Prueba handles id 1 the same way either
    // way.
    ASSERT_EQ(p->invoca(id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, Parametros{args}, &r, nullptr),
              S_OK);
    EXPECT_EQ(r.texto(), "abc");

    std::vector<Variant> nuevo = {Variant::de_r8(2.5)};
    ASSERT_EQ(p->invoca(DISPID_VALUE, DISPATCH_PROPERTYPUT, Parametros{nuevo}, nullptr, nullptr),
              S_OK);
    Excepcion ex;
    // An unknown id fills in the exception description when an Excepcion is passed.
    EXPECT_EQ(p->invoca(77, DISPATCH_METHOD, Parametros{}, &r, &ex), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(ex.descripcion, "Miembro desconocido");
}

TEST(Despacho, ObjectsConvertThroughTheirValue)
{
    bool borrado = false;
    Ref<Prueba> p(new Prueba(&borrado, Variant::de_texto("1234.56")));
    Variant v;
    v.pon_despacho(p.get());

    Variant r;
    // The object converts through its value text, so "1234.56" becomes currency 12345600.
    ASSERT_EQ(cambia_tipo(r, v, VT_CY), S_OK);
    EXPECT_EQ(r.moneda(), 12345600);
    ASSERT_EQ(cambia_tipo(r, v, VT_BSTR), S_OK);
    EXPECT_EQ(r.texto(), "1234.56");
    // VARIANT_NOVALUEPROP stops the value lookup, so the object cannot become an integer.
    EXPECT_EQ(cambia_tipo(r, v, VT_I4, VARIANT_NOVALUEPROP), DISP_E_TYPEMISMATCH);

    // An object whose value is itself: refused, not an endless loop.
    std::vector<Variant> si_mismo = {v};
    ASSERT_EQ(p->invoca(DISPID_VALUE, DISPATCH_PROPERTYPUT, Parametros{si_mismo}, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(cambia_tipo(r, v, VT_I4), DISP_E_TYPEMISMATCH);
    std::vector<Variant> vacio = {Variant()};
    ASSERT_EQ(p->invoca(DISPID_VALUE, DISPATCH_PROPERTYPUT, Parametros{vacio}, nullptr, nullptr),
              S_OK);                                          // breaks the cycle
    EXPECT_EQ(cambia_tipo(r, v, VT_I4), DISP_E_TYPEMISMATCH); // no value

    Variant u;
    // Converting to VT_UNKNOWN and then to VT_DISPATCH keeps the same object pointer throughout.
    ASSERT_EQ(cambia_tipo(u, v, VT_UNKNOWN), S_OK);
    EXPECT_EQ(u.desconocido(), p.get());
    Variant d;
    ASSERT_EQ(cambia_tipo(d, u, VT_DISPATCH), S_OK);
    EXPECT_EQ(d.despacho(), p.get());

    Ref<Lista> lista(new Lista({1, 2}));
    Variant l;
    l.pon_desconocido(lista.get());
    EXPECT_EQ(cambia_tipo(d, l, VT_DISPATCH), DISP_E_TYPEMISMATCH); // not a dispatch object
    Variant nada;
    nada.pon_despacho(nullptr);
    // A null dispatch pointer has no value to read, so the conversion is a type mismatch.
    EXPECT_EQ(cambia_tipo(r, nada, VT_I4), DISP_E_TYPEMISMATCH);
}

TEST(Despacho, EnumeratorsAreReachedFromAValue)
{
    Ref<Lista> lista(new Lista({1, 2, 3}));
    Variant v;
    v.pon_desconocido(lista.get());
    auto* e = dynamic_cast<Enumerador*>(v.desconocido()); // what QueryInterface does
    ASSERT_NE(e, nullptr);
    Variant x;
    std::vector<int32_t> vistos;
    while (e->siguiente(x) == S_OK)
        vistos.push_back(x.i4());
    EXPECT_EQ(vistos, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(e->reinicia(), S_OK);
    // After reinicia, salta(2) leaves the cursor on the third element.
    EXPECT_EQ(e->salta(2), S_OK);
    ASSERT_EQ(e->siguiente(x), S_OK);
    EXPECT_EQ(x.i4(), 3);
}
