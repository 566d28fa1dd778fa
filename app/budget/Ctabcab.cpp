/*
 * Keeps the header table's rows and the in-memory settings copy in step. inicia reads each listed
 * setting through `_val` into a fresh copy. graba_descriptor stores a `_val` as a type code in
 * `tip` plus a text in `res`, then toma pushes the value into the copy or into one of the locks;
 * valor_calculado turns that text back into its type. Free functions read and write rows by exact
 * code, including the semicolon-separated choices of the global parameters.
 */
#include "app/budget/Ctabcab.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "app/db/Cdocumento.h"
#include "framework/core/Cdato.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"

namespace
{

// The settings the copy holds, in the order of the settings dialog.
struct Ajuste_cab {
    const char* codigo;
    // A pointer to the Cajustes integer that the setting fills.
    int32_t Cajustes::*entero;
};
// This one table drives both the loading in inicia and the updates in toma, so a setting added
// here is both loaded and kept current.
constexpr Ajuste_cab AJUSTES_CAB[] = {
    {"monb", &Cajustes::monb},     {"deci", &Cajustes::deci},
    {"decp", &Cajustes::decp},     {"decu", &Cajustes::decu},
    {"decc", &Cajustes::decc},     {"decm", &Cajustes::decm},
    {"decr", &Cajustes::decr},     {"decdfs", &Cajustes::decdfs},
    {"decdec", &Cajustes::decdec}, {"decdes", &Cajustes::decdes},
    {"decdn", &Cajustes::decdn},   {"decd", &Cajustes::decd},
    {"decs", &Cajustes::decs},     {"calculado", &Cajustes::calculado},
};

// Compares ignoring letter case by setting bit 0x20 on both sides, and matches only if both texts
// end together: "MONB" matches "monb", but "monb" does not match "monbx".
bool mismo_codigo_cab(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if ((*a | 0x20) != (*b | 0x20))
            return false;
    return *a == *b;
}

// The stored text of a value: numbers in C notation, so that reading them back is exact.
std::string texto_cab(const Cdato& v)
{
    char buf[64];
    switch (v.tipo()) {
    case DATO_REAL:
    case DATO_FECHA_HORA:
        // Up to 15 significant digits; for example, 2.5 is stored as "2.5". Date-times are written
        // as their real value.
        std::snprintf(buf, sizeof buf, "%.15g", v.real());
        return buf;
    case DATO_TEXTO:
        return std::string(v.texto() ? v.texto() : "", static_cast<size_t>(v.longitud()));
    case DATO_VACIO:
        return {};
    // Every other kind is written through entero().
    default: // the integer kinds, dates and times included
        std::snprintf(buf, sizeof buf, "%d", v.entero());
        return buf;
    }
}

} // namespace

int32_t Cajustes::dec_cantidad(int32_t tp, int32_t tc) const
{
    // A non-budget document, or a child of type 1 or 9, uses decc. Otherwise a parent of type 1 or
    // 9 uses decm and any other parent decr; for example, tp 2 with tc 3 gives decr.
    if (!presupuesto || tc == 1 || tc == 9)
        return decc;
    return tp == 1 || tp == 9 ? decm : decr;
}

int32_t Cajustes::dec_precio(int32_t t) const
{
    // Outside a budget the raw deci/decp are used, unaffected by the display currency.
    if (!presupuesto)
        return t == 1 ? deci : decp;
    switch (t) {
    case 1:
    case 5:
    case 6:
    case 8:
    case 9:
        return deci_efectivo();
    case 2: {
        // Takes the largest of decdec and the effective decu and decp; decdec 2, decu 3, decp 1
        // gives 3.
        int32_t d = decdec;
        if (decu_efectivo() > d)
            d = decu_efectivo();
        if (decp_efectivo() > d)
            d = decp_efectivo();
        return d;
    }
    // Type 7 is unaffected by the display currency.
    case 7:
        return decdes;
    default:
        return decp_efectivo();
    }
}

int Ctabcab::inicia()
{
    Cajustes a;
    // The fresh copy keeps only the budget flag, which is how the display currency gets cleared.
    // Read errors are ignored, so a missing row reads as 0.
    a.presupuesto = m_ajustes.presupuesto;
    for (const Ajuste_cab& x : AJUSTES_CAB) {
        Cdato v;
        (void)valor(*this, x.codigo, v);
        a.*x.entero = v.entero();
    }
    Cdato v;
    (void)valor(*this, "coeci", v);
    a.coeci = v.real();
    // Base currency 0 becomes 1, the same rule toma applies.
    if (a.monb == 0)
        a.monb = 1;
    m_ajustes = a; // the display currency is cleared
    return 0;
}

int Ctabcab::valor_calculado(int32_t clave, const char* nombre, Cdato& v)
{
    // Any name other than `_val` (in any letter case) goes to the base class.
    if (!nombre || !mismo_codigo_cab(nombre, "_val"))
        return Ctabcod::valor_calculado(clave, nombre, v);
    Cdato tip, texto;
    if (const int e = valor_campo("tip", clave, tip))
        return e;
    if (const int e = valor_campo("res", clave, texto))
        return e;
    const std::string t = texto.tipo() == DATO_TEXTO && texto.texto()
                              ? std::string(texto.texto(), static_cast<size_t>(texto.longitud()))
                              : std::string();
    const int32_t tipo = tip.entero();
    // Type code 0 or the text type returns the stored text unchanged.
    if (tipo == 0 || tipo == DATO_TEXTO) {
        (void)v.pon_texto(t.c_str());
        return 0;
    }
    Cdato r;
    // Other type codes parse the text; for example, the real type with "2.5" gives 2.5.
    if (r.de_texto(static_cast<uint8_t>(tipo), t.c_str()) != 0) {
        (void)v.pon_texto(t.c_str()); // an unreadable date stays text
        return 0;
    }
    v = std::move(r);
    return 0;
}

int Ctabcab::graba_descriptor(int32_t ide, Ccampo& campo, Cdato& v)
{
    if (!campo.nombre || !mismo_codigo_cab(campo.nombre, "_val"))
        return Ctabcod::graba_descriptor(ide, campo, v);
    // An empty value is stored with type code 0, so it reads back as text.
    Cdato tip = Cdato::Cdato_entero(v.tipo() == DATO_VACIO ? 0 : v.tipo());
    if (const int e = graba_campo_ide(ide, "tip", tip))
        return e;
    // The value borrows its text: keep the string alive while it is written.
    const std::string guardado = texto_cab(v);
    Cdato texto = Cdato::Cdato_texto(guardado.c_str());
    if (const int e = graba_campo_ide(ide, "res", texto))
        return e;
    // The copy is updated only after both rows are written and only when the row's code reads as
    // text. toma receives the original value, not the stored text.
    Cdato cod;
    if (valor_campo("cod", ide, cod) == 0 && cod.tipo() == DATO_TEXTO && cod.texto())
        toma(cod.texto(), v);
    return 0;
}

void Ctabcab::toma(const char* codigo, const Cdato& v)
{
    if (mismo_codigo_cab(codigo, "coeci")) {
        m_ajustes.coeci = v.real();
        return;
    }
    // The locks follow their rows too: the project's here, the concepts' on the document.
    if (mismo_codigo_cab(codigo, "fasbloP")) {
        bloqueo = v.entero();
        return;
    }
    if (mismo_codigo_cab(codigo, "bloqueo")) {
        // Applies only when the owning base is a Cdocumento.
        if (auto* doc = dynamic_cast<Cdocumento*>(&base()))
            doc->bloqueo = v.entero();
        return;
    }
    // Codes are distinct, so at most one entry matches even without a break.
    for (const Ajuste_cab& x : AJUSTES_CAB)
        if (mismo_codigo_cab(codigo, x.codigo)) {
            m_ajustes.*x.entero = v.entero();
            if (x.entero == &Cajustes::monb && m_ajustes.monb == 0)
                m_ajustes.monb = 1;
        }
}

int valor(Ctabcod& tabla, const char* codigo, Cdato& v)
{
    const int32_t ide = tabla.busca_codigo_exacto(codigo, BUSCA);
    // A missing row is not an error: the value is emptied and 0 returned.
    if (ide <= 0) {
        v.libera();
        return 0;
    }
    return tabla.valor_campo("_val", ide, v);
}

const char* res(Ctabcod& tabla, const char* codigo)
{
    const int32_t ide = tabla.busca_codigo_exacto(codigo, BUSCA);
    if (ide <= 0)
        return nullptr;
    Cdato d;
    // A missing row gives null, while an unreadable or non-text `res` gives an empty text, so
    // callers can tell the two apart.
    if (tabla.valor_campo("res", ide, d) != 0 || d.tipo() != DATO_TEXTO)
        return texto_temporal("");
    return d.texto_temporal();
}

int res_lis(Ctabcod& tabla, const char* codigo, Clis& lista)
{
    const int32_t ide = tabla.busca_codigo_exacto(codigo, BUSCA);
    if (ide <= 0) {
        lista.libera();
        return 0;
    }
    return tabla.lee_campo_lis(ide, "res", lista);
}

void lee_parametros_globales(Ctabcod& tabla, std::vector<int32_t>& lista)
{
    lista.clear();
    const char* t = res(tabla, "par_glo");
    if (!t)
        return;
    const std::string s = t;
    size_t i = 0;
    // Splits on ';' and parses each piece with atol, so an empty piece gives 0. An empty stored
    // text yields a single 0.
    for (;;) {
        const size_t j = s.find(';', i);
        lista.push_back(static_cast<int32_t>(std::atol(s.substr(i, j - i).c_str())));
        if (j == std::string::npos)
            return;
        i = j + 1;
    }
}

int graba_parametros_globales(const std::vector<int32_t>& lista, Ctabcod& tabla)
{
    // An empty list deletes the row rather than storing an empty text.
    if (lista.empty())
        return borra_parametros_globales(tabla);
    std::string t;
    char buf[24];
    for (size_t i = 0; i < lista.size(); ++i) {
        // A separator goes before every element but the first, so {3, 0, 2} becomes "3;0;2".
        std::snprintf(buf, sizeof buf, "%s%d", i ? ";" : "", lista[i]);
        t += buf;
    }
    return tabla.pon_valor_texto("par_glo", t.c_str());
}

int borra_parametros_globales(Ctabcod& tabla)
{
    const int32_t ide = tabla.busca_codigo_exacto("par_glo", BUSCA);
    // Deleting a row that is already missing succeeds.
    if (ide <= 0)
        return 0;
    return tabla.elimina(ide, ELIMINA_SIN_REFERENCIAS);
}
