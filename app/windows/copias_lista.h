// The list of the backups window ("Copias de seguridad existentes"): page 906 of its page
// container 900, the caption 610 and grid 600, one row per backup path. Window framework
// (Qt Widgets).
#pragma once

class Cventana;
class Clistex;

/// Brings grid 600 up to the backup list (its current row kept) while page 906 is shown;
/// nothing on another page. 0.
int refresca_copias(Cventana& ventana, const Clistex& copias);
