// Where the scripts of "carpetas.prg" go in the five utility menus of the document window,
// and which command id each gets: prefix "qub", three letters naming the menu, a seventh
// character grouping the entries (a new group after a separator, a new block of 100 ids).
// No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/windows/nucleo/prg.h"

/// Submenu ids of the five utility menus in the menu bar and the first command id of each.
struct Cmenu_utilidad {
    int32_t submenu;          // 915, 925, 926, 931, 932
    int32_t primer_id;        // 11000, 12000, 15000, 13000, 14000
    const char* grupo;        // "con", "pro", "ctl", "exp", "imp"
    bool solo_con_utilidades; // only in windows that offer the concept/project/control menus
};
/// The five menus, in the order above.
const std::vector<Cmenu_utilidad>& menus_utilidad();

/// The menu of a script name (index into menus_utilidad()), or -1 when it names none.
/// Prefix and group letters are compared ignoring case.
int clasifica_utilidad(const char* nombre);

/// One placement of the plan.
struct Cutilidad_menu {
    int32_t submenu = 0;    // the submenu it goes into
    bool separador = false; // a separator (id 0, availability 3) goes before it
    int32_t id = 0;         // its command id
    std::string nombre;     // the script name
    std::string titulo;     // the caption
    int32_t icono = 0;      // icon number in the first type icon strip, 0 none
};

/// The plan of the five menus for the entries of "carpetas.prg", in file order: which entry
/// goes where with which id. Entries of the concept, project and control menus are left
/// out unless `con_utilidades`.
std::vector<Cutilidad_menu> planifica_utilidades(const std::vector<Centrada_prg>& entradas,
                                                 bool con_utilidades);
/// Reads "carpetas.prg" of the reports folder into `entradas`. 0 or the error (lee_prg).
[[nodiscard]] int lee_carpetas(std::vector<Centrada_prg>& entradas);
