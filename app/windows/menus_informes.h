// The utility menus of the document window rebuilt from "carpetas.prg": the five submenus
// (concept, project and control utilities, export and import) of a menu bar get the
// user's scripts from their first command id on. Window framework (Qt Widgets).
#pragma once
#include <cstdint>
#include <vector>

#include "framework/core/listex.h"

class Cmenu;

/// The scripts placed in the menus and their command ids, in placement order.
struct Cutilidades_ventana {
    Clistex nombres;
    std::vector<int32_t> ides;
    /// The script name of a command id, or null when the id is not one of them.
    const char* nombre(int32_t id) const;
};

/// Rebuilds the utility menus of `barra` (the window's menu bar; its submenus 915, 925,
/// 926, 931 and 932) from "carpetas.prg": empties `utilidades`, and when the file reads,
/// removes the old script items of each menu and appends the new ones (with separators
/// between groups). Without `con_utilidades` only the export and import menus are
/// touched. When the file cannot be read the menus keep their items.
void menus_informes(Cmenu& barra, bool con_utilidades, Cutilidades_ventana& utilidades);
