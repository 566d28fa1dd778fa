/*
 * Places the user's scripts into the utility submenus and keeps a record of each script name and
 * command id, in placement order. nombre() then maps a chosen command back to its script. The
 * scripts come from lee_carpetas, and placement, separators and ids come from
 * planifica_utilidades.
 */
#include "app/windows/menus_informes.h"

#include <string>

#include "app/budget/tabtip.h"
#include "app/windows/nucleo/utilidades_menu.h"
#include "framework/ui/menu.h"

namespace
{

// Availability of the script items and of their separators: always enabled.
constexpr std::int32_t NIVEL_UTILIDAD = 3;

Cmenu* submenu_mi(Cmenu& barra, std::int32_t id)
{
    // Null when the bar has no item with that id or the item has no submenu.
    Celemento_menu* e = barra.busca(id);
    return e ? e->submenu : nullptr;
}

} // namespace

const char* Cutilidades_ventana::nombre(std::int32_t id) const
{
    // nombres and ides are parallel lists; an index counts only when it exists in both.
    for (size_t i = 0; i < ides.size(); ++i)
        if (ides[i] == id && static_cast<int>(i) < nombres.numero())
            return nombres.texto(static_cast<int>(i));
    return nullptr;
}

void menus_informes(Cmenu& barra, bool con_utilidades, Cutilidades_ventana& utilidades)
{
    // The record is cleared before reading, so after a failed read it stays empty while the menus
    // keep their items.
    utilidades.nombres.libera();
    utilidades.ides.clear();
    std::vector<Centrada_prg> entradas;
    if (lee_carpetas(entradas) != 0)
        return;
    for (const Cmenu_utilidad& m : menus_utilidad()) {
        // Menus marked as needing utilities are left alone when con_utilidades is off.
        if (m.solo_con_utilidades && !con_utilidades)
            continue;
        // The fixed items before the first script id stay.
        if (Cmenu* sub = submenu_mi(barra, m.submenu))
            (void)sub->elimina(m.primer_id, 1);
    }
    for (const Cutilidad_menu& u : planifica_utilidades(entradas, con_utilidades)) {
        Cmenu* sub = submenu_mi(barra, u.submenu);
        // A script whose submenu is missing is neither inserted nor recorded, so nombres and ides
        // stay in step.
        if (!sub)
            continue;
        if (u.separador)
            (void)sub->separador(0, NIVEL_UTILIDAD);
        const char* icono = texto_icono_tipo(u.icono, 0);
        // The icon text is copied into a local string before the insert. A null icon is passed on
        // as null.
        const std::string copia_icono = icono ? icono : "";
        (void)sub->inserta(u.id, u.titulo.c_str(), icono ? copia_icono.c_str() : nullptr,
                           NIVEL_UTILIDAD);
        utilidades.nombres.agrega(u.nombre.c_str());
        utilidades.ides.push_back(u.id);
    }
}
