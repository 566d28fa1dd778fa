/*
 * Answers the script members of a list of quantity totals. num, ordena and simples act on the
 * whole list. Each of eight fields is read either by concept ide (ids 10-17) or by position (ids
 * 20-27). The list is filled from outside through the public `lista`, and lookups by ide
 * binary-search it, so it must be ascending by ide when they run. The owning docBAS supplies the
 * default key, the budget that gives classes, and the decimals of the formatted quantities.
 */
#include "app/shell/guiones/doccan.h"

#include <algorithm>
#include <cmath>

#include "app/budget/Cpresupuesto.h"
#include "app/shell/guiones/docbas.h"
#include "framework/core/Cdato.h"

namespace
{

constexpr int32_t ID_CAN_NUM = 0;
constexpr int32_t ID_CAN_ORDENA = 1;
constexpr int32_t ID_CAN_SIMPLES = 2;
constexpr int32_t ID_CAN_POR_IDE = 10; // 10-17
constexpr int32_t ID_CAN_POR_POS = 20; // 20-27

constexpr Cbas::Miembro MIEMBROS_CAN[] = {
    {"num", ID_CAN_NUM},     {"ordena", ID_CAN_ORDENA}, {"simples", ID_CAN_SIMPLES},
    {"ide", 10},  {"tip", 11},  {"cla", 12},  {"niv", 13},
    {"can", 14},  {"acu", 15},  {"canf", 16}, {"acuf", 17},
    {"idei", 20}, {"tipi", 21}, {"clai", 22}, {"nivi", 23},
    {"cani", 24}, {"acui", 25}, {"canif", 26}, {"acuif", 27},
};

} // namespace

void registra_miembros_doccan()
{
    Cbas::registra_miembros(MIEMBROS_CAN);
}

docCAN::docCAN(Cscript* dueno, docBAS& base) : Cbas("docCAN", dueno), m_base(base)
{
    m_base.agrega_ref();
}

docCAN::~docCAN()
{
    m_base.libera();
}

int32_t docCAN::id_de_nombre(std::string_view nombre, int32_t& id)
{
    return busca_miembro(MIEMBROS_CAN, nombre, id);
}

std::span<const Cbas::Miembro> docCAN::miembros() const
{
    return MIEMBROS_CAN;
}

int32_t docCAN::invoca(int32_t id, uint16_t, const Parametros& p, Variant* r, Excepcion*)
{
    if (dueno_terminado())
        return E_FAIL;
    const size_t n = p.numero();
    auto entero = [&](int32_t v) {
        if (r)
            r->pon_i4(v);
        return S_OK;
    };
    switch (id) {
    case ID_CAN_NUM:
        return n == 0 ? entero(static_cast<int32_t>(lista.size())) : DISP_E_BADPARAMCOUNT;
    case ID_CAN_ORDENA:
        // An integer argument is accepted but not used. The sort is stable, so entries with equal
        // clave keep their relative order.
        if (n > 1 || (n == 1 && !es_entero_arg(p.arg(0))))
            return DISP_E_BADPARAMCOUNT;
        std::stable_sort(lista.begin(), lista.end(),
                         [](const Ctotal& a, const Ctotal& b) { return a.clave < b.clave; });
        return entero(static_cast<int32_t>(lista.size()));
    case ID_CAN_SIMPLES:
        if (n != 0)
            return DISP_E_BADPARAMCOUNT;
        // Drops every entry whose nivel is not 0 and answers the count left; 5 entries with 2 at
        // level 0 leave 2.
        std::erase_if(lista, [](const Ctotal& t) { return t.nivel != 0; });
        return entero(static_cast<int32_t>(lista.size()));
    default:
        break;
    }
    // Only ids 10-17 and 20-27 name fields; 18, 19 and anything outside answer as unknown members.
    if (id < ID_CAN_POR_IDE || id > ID_CAN_POR_POS + 7 || (id > ID_CAN_POR_IDE + 7 && id < ID_CAN_POR_POS))
        return DISP_E_MEMBERNOTFOUND;
    if (n > 1 || (n == 1 && !es_entero_arg(p.arg(0))))
        return DISP_E_BADPARAMCOUNT;
    // With no argument the key is the base's default record, taken as an ide or as a position
    // depending on the member.
    const int32_t clave = n == 1 ? p.arg(0).i4() : m_base.defecto();
    const Ctotal* t = nullptr;
    if (id >= ID_CAN_POR_POS) {
        if (clave >= 0 && clave < static_cast<int32_t>(lista.size()))
            t = &lista[static_cast<size_t>(clave)];
    } else {
        // The binary search needs lista ascending by ide; a key that is not present leaves t null.
        auto it = std::lower_bound(lista.begin(), lista.end(), clave,
                                   [](const Ctotal& a, int32_t ide) { return a.ide < ide; });
        if (it != lista.end() && it->ide == clave)
            t = &*it;
    }
    // A missing entry answers integer 0, even for the members that otherwise give a real or a
    // text.
    if (!t)
        return entero(0);
    // Both ranges share the offset: id 25 gives (25-10)%10 = 5, acu; id 16 gives 6, can as text.
    const int32_t campo = (id - ID_CAN_POR_IDE) % 10;
    Cpresupuesto* pre = m_base.presupuesto();
    // Without a budget, formatted quantities use 2 decimals.
    const int32_t decr = pre ? pre->ajustes().decr : 2;
    switch (campo) {
    case 0:
        return entero(t->ide);
    case 1:
        return entero(t->tip);
    case 2:
        return entero(pre ? pre->conceptos().lee_campo(t->ide, "cla").entero() : 0);
    case 3:
        return entero(t->nivel);
    case 4:
    case 5:
        if (r)
            r->pon_r8(campo == 4 ? t->can : t->acu);
        return S_OK;
    default: {
        const double x = campo == 6 ? t->can : t->acu;
        if (r) {
            // Magnitudes under 0.00001 show as empty text rather than a formatted zero.
            if (std::fabs(x) < 0.00001)
                r->pon_texto("");
            else
                r->pon_texto(Cdato::Cdato_doble(x, decr).texto_formato(true, false, false));
        }
        return S_OK;
    }
    }
}
