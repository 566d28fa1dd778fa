// The menus of concept types and classes of the document windows: the types (9600 + type
// index), the new concepts by type and class (9650 + class index) and the search filter
// (1500 all, 1501 + class index, submenus from 1601). Window framework (Qt Widgets).
#pragma once

class Cmenu;
class Ctabtip;

/// Replaces the commands 9600.. of `menu` by one per type ("Tipo <summary>").
void menu_tipos(const Ctabtip& tipos, Cmenu& menu);
/// Fills `menu` (emptied first) with the new-concept commands: a type without classes is
/// one command, a type with classes a submenu of "Sin clase" and its classes.
void menu_clases(const Ctabtip& tipos, Cmenu& menu);
/// Replaces the commands 1500.. of `menu` by the filter: "(Todos)", then the entries with a
/// code; a type with classes is a submenu of the type itself, a separator and its classes.
void menu_tipos_clases(const Ctabtip& tipos, Cmenu& menu);
