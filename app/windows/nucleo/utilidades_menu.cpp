/*
 * Sorts the scripts of the menu file into the utility menus. clasifica_utilidad finds a name's
 * menu in the table that menus_utilidad builds once. planifica_utilidades walks the entries in
 * file order and keeps, for each menu, a group number, an element number and the last seventh
 * character. From these it gives each kept entry its submenu, its command id and, where needed, a
 * separator before it.
 */
#include "app/windows/nucleo/utilidades_menu.h"

#include <cctype>
#include <cstring>

#include "framework/sys/caminos.h"

namespace
{

// Compares the first n characters without regard to case. The cast to unsigned char keeps tolower
// defined for bytes above 127. Callers make sure both strings hold n characters.
bool igual_sin_caso_um(const char* a, const char* b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

const std::vector<Cmenu_utilidad>& menus_utilidad()
{
    static const std::vector<Cmenu_utilidad> menus = {
        {915, 11000, "con", true},  {925, 12000, "pro", true},  {926, 15000, "ctl", true},
        {931, 13000, "exp", false}, {932, 14000, "imp", false},
    };
    return menus;
}

int clasifica_utilidad(const char* nombre)
{
    // Six characters is the shortest name that holds the prefix and the three group letters.
    if (!nombre || std::strlen(nombre) < 6 || !igual_sin_caso_um(nombre, "qub", 3))
        return -1;
    const std::vector<Cmenu_utilidad>& menus = menus_utilidad();
    for (size_t i = 0; i < menus.size(); ++i)
        if (igual_sin_caso_um(nombre + 3, menus[i].grupo, 3))
            return static_cast<int>(i);
    return -1;
}

std::vector<Cutilidad_menu> planifica_utilidades(const std::vector<Centrada_prg>& entradas,
                                                 bool con_utilidades)
{
    struct Contadores {
        int32_t grupo = 0;
        int32_t elemento = 0;
        char ultimo = 0; // seventh character of the last name placed; 0 none yet
    };
    const std::vector<Cmenu_utilidad>& menus = menus_utilidad();
    std::vector<Contadores> cuenta(menus.size());
    std::vector<Cutilidad_menu> plan;
    for (const Centrada_prg& e : entradas) {
        const int m = clasifica_utilidad(e.nombre.c_str());
        // Entries with no menu, or entries of a utility-only menu when those menus are not
        // offered, take no id and leave the counters unchanged.
        if (m < 0 || (menus[m].solo_con_utilidades && !con_utilidades))
            continue;
        Contadores& c = cuenta[static_cast<size_t>(m)];
        // A six-character name has no group character: it reads as the terminating zero.
        const char septimo = e.nombre.size() > 6 ? e.nombre[6] : 0;
        Cutilidad_menu u;
        u.submenu = menus[m].submenu;
        // A change of the seventh character starts a new group, also when it goes back to an
        // earlier one: "1", "2", "1" make three groups.
        if (c.ultimo != 0 && c.ultimo != septimo) {
            ++c.grupo;
            c.elemento = 0;
            u.separador = true;
        }
        c.ultimo = septimo;
        // Each group takes a block of 100 ids. The second export group starts at (13000 / 100 + 1)
        // * 100 = 13100.
        u.id = (menus[m].primer_id / 100 + c.grupo) * 100 + c.elemento;
        ++c.elemento;
        u.nombre = e.nombre;
        u.titulo = e.titulo;
        u.icono = e.icono;
        plan.push_back(std::move(u));
    }
    return plan;
}

int lee_carpetas(std::vector<Centrada_prg>& entradas)
{
    const std::string archivo = camino_informes("carpetas.prg", nullptr);
    return lee_prg(archivo.c_str(), entradas);
}
