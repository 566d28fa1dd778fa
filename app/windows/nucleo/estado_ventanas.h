// Window-state files (".mac"): which document windows and panels are open and where, one
// CR LF line each: "PAN <n> <position>" for a document window, "VEN <n> <code> <position>"
// for a panel (or a window of the main frame), the position "left top width height" or
// empty for a minimised window. The windows hand their state over as data; files are
// written beside their target and renamed into place. No Qt.
#pragma once
#include <string>
#include <vector>

/// A window's place: its rectangle, or minimised (no position).
struct Cposicion_estado {
    bool minimizada = false;
    int x = 0, y = 0, ancho = 0, alto = 0;
};

/// An open panel: its code ("TEX", "BUS", "PRO7", ...) and place.
struct Cpanel_estado {
    std::string codigo;
    Cposicion_estado posicion;
};

/// A document window (0 or 1) with its open panels, in the order they are written.
struct Cventana_estado {
    int numero = 0;
    Cposicion_estado posicion;
    std::vector<Cpanel_estado> paneles;
};

/// Panel codes of the document window and of the budget window, in writing order (the
/// type panels "PRO<n>" follow the document window's codes).
extern const char* const CODIGOS_DOCUMENTO[21];
extern const char* const CODIGOS_PRESUPUESTO[12];
/// Codes of the main frame's own windows (window number 0), in writing order.
extern const char* const CODIGOS_MARCO[5];

/// "%d %d %d %d", or "" for a minimised window.
std::string texto_posicion(const Cposicion_estado& p);
/// The four numbers of a position text; missing ones are 0.
Cposicion_estado posicion_de_texto(const std::string& texto);
/// Whether reading a "VEN" line of that code restores anything (PLI, WEB, MODS and ACT are
/// only written).
bool codigo_restaurable(const std::string& codigo);

/// Appends the lines of a document window: its "PAN" line, then one "VEN" line per panel.
void lineas_ventana(const Cventana_estado& v, std::vector<std::string>& lineas);

/// The folder name of a screen size: "<W>x<H>", cut to 7 characters and "X" past 8.
std::string carpeta_pantalla(int ancho, int alto);

/// Writes the lines with CR LF ends into a new file beside `archivo`, then renames it over
/// `archivo` (its folder made when missing): the old file stays until the new one is whole.
/// 0 or the error.
[[nodiscard]] int graba_estado(const char* archivo, const std::vector<std::string>& lineas);

/// One restoring step of a read file.
struct Corden_estado {
    bool ventana = false; // a "PAN" line: position the document window
    int indice = 0;       // document window 0 or 1
    std::string codigo;   // the panel's code ("VEN")
    std::string posicion; // position text
};

/// What a file asks for, in its order, and the document window to close afterwards (-1:
/// none; set when the file's "PAN" lines named exactly one of the two windows).
struct Clectura_estado {
    std::vector<Corden_estado> ordenes;
    int cierra = -1;
};

/// Reads a window-state file: kind words in any case; "PAN" lines without a position and
/// lines of other kinds or without a code skipped. 0 or the error of opening the file.
[[nodiscard]] int lee_estado(const char* archivo, Clectura_estado& lectura);
