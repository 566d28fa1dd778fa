/*
 * Builds three menus from a type table. The first lists the types with ids 9600 plus their index.
 * The second lists types and classes with ids 9650 plus their index, and gives a submenu to each
 * type that has classes. The third is a filter menu: "All" at 1500, entries at 1501 plus their
 * index, and submenus numbered from 1601. Each id follows its position in the table, so a handler
 * can recover the entry by subtracting the base.
 */
#include "app/windows/menus_tipos.h"

#include <string>

#include "app/budget/tabtip.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/ui/menu.h"

void menu_tipos(const Ctabtip& t, Cmenu& menu)
{
    (void)menu.elimina(9600, 1);
    // The n-th type gets id 9600 + n; the third type gets 9602.
    for (size_t n = 0; n < t.tipos().size(); ++n) {
        const std::int32_t tipo = t.tipos()[n].tipo;
        (void)menu.inserta(9600 + static_cast<int>(n),
                           formatea("%s %s", LEN("Tipo"), t.resumen(tipo, 0, false)),
                           t.icono(tipo, 0, 0), 3);
    }
}

void menu_clases(const Ctabtip& t, Cmenu& menu)
{
    menu.vacia();
    Cmenu* grupo = nullptr;
    for (size_t n = 0; n < t.clases().size(); ++n) {
        const Cclase_reg& c = t.clases()[n];
        const std::int32_t id = 9650 + static_cast<int>(n);
        // Class 0 marks a type row. A type with classes opens a submenu whose first item, "Sin
        // clase", carries the type's own id. A type without classes is a plain item and closes any
        // open group.
        if (c.clase == 0) {
            const std::string texto = formatea("%s %s...", LEN("Tipo"), c.resumen.c_str());
            if (t.num_clases(c.tipo) > 0) {
                grupo = menu.submenu(0, texto.c_str(), t.icono(c.tipo, 0, 2), 3);
                if (grupo)
                    (void)grupo->inserta(id, formatea("%s...", LEN("Sin clase")),
                                         t.icono(c.tipo, 0, 2), 3);
            } else {
                grupo = nullptr;
                (void)menu.inserta(id, texto.c_str(), t.icono(c.tipo, 0, 2), 3);
            }
        } else if (grupo) {
            (void)grupo->inserta(id, formatea("%s %s...", LEN("Clase"), c.resumen.c_str()),
                                 t.icono(c.tipo, c.clase, 2), 3);
        }
    }
}

void menu_tipos_clases(const Ctabtip& t, Cmenu& menu)
{
    (void)menu.elimina(1500, 1);
    (void)menu.inserta(1500, formatea("(%s)", LEN("Todos")), nullptr, 3);
    // Own icons only: no inheritance from the type here.
    const auto icono = [](const Cclase_reg& c) {
        // An icon of 0 is shown as icon 1.
        return texto_icono_tipo(c.icono ? c.icono : 1, 0);
    };
    std::int32_t sub = 1601;
    Cmenu* grupo = nullptr;
    std::int32_t tipo_grupo = -1;
    for (size_t n = 0; n < t.clases().size(); ++n) {
        const Cclase_reg& c = t.clases()[n];
        // Rows without a code are skipped, but n still advances, so ids keep matching table
        // positions.
        if (c.codigo.empty())
            continue;
        const std::int32_t id = 1501 + static_cast<int>(n);
        if (c.clase == 0) {
            if (t.num_clases(c.tipo) > 0) {
                // Each type with classes gets the next submenu id: 1601, then 1602, and so on.
                grupo = menu.submenu(sub++, c.resumen.c_str(), icono(c), 3);
                tipo_grupo = c.tipo;
                if (grupo) {
                    (void)grupo->inserta(id, c.resumen.c_str(), icono(c), 3);
                    (void)grupo->separador(0, 3);
                }
            } else {
                grupo = nullptr;
                (void)menu.inserta(id, c.resumen.c_str(), icono(c), 3);
            }
        } else if (grupo && c.tipo == tipo_grupo) {
            (void)grupo->inserta(id, c.resumen.c_str(), icono(c), 3);
        }
    }
}
