// The program's internal clipboard of concepts and rows: what a copy took (ids, the table
// they are rows of, the project they come from, where it was made) and the paste of it into
// a project's current list, by moving rows inside one decomposition or by transferring the
// concepts and their relations from the source project. Also the map of records already
// copied between two projects, so that pasting the same rows again reuses them. Controls and
// windows are opaque identities the window layer gives. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "framework/core/lis.h"

class Cpresupuesto;
class Creferencias;
class Ctraslada;

/// The drag format that carries a copy of the internal clipboard between lists.
inline constexpr const char* FORMATO_IDES = "application/x-cubrel-ide-array";

class Cportapapeles
{
public:
    /// Frees the texts, empties the id lists and the parametric rows, clears the controls
    /// and sets the paste position to -1. The copy map stays.
    void reinicia();
    /// Whether a paste has nothing to do: no source path, no table or an empty first list.
    bool vacio() const;

    const void* control_origen = nullptr; // where the copy or the drag began
    const void* ventana_origen = nullptr;
    const void* control_destino = nullptr; // where a drag was dropped
    Clis seleccion{4};                     // int32 positions of the source list
    std::string archivo;                   // source project path
    std::string tabla;                     // "rcc", "con", or a list model's table
    Clis ides{4};                          // first list: rows (relations, lines...)
    Clis ides2{4};                         // second list: the concepts of those rows
    std::vector<std::string> parametrico;  // rows copied from a parametric panel
    int32_t posicion = -1;                 // the row a paste inserts before; -1 none

    /// The copy map: the record of `tabla` already made in `destino` from record `ide` of
    /// `origen` (paths compared ignoring case), or 0.
    int32_t copia_hecha(const std::string& origen, const std::string& destino, const char* tabla,
                        int32_t ide) const;
    void anota_copia(const std::string& origen, const std::string& destino, const char* tabla,
                     int32_t ide, int32_t copia);
    /// Drops the map entries whose destination is `destino` (every entry when empty).
    void olvida_copias(const std::string& destino = {});

private:
    using Cclave_copia = std::tuple<std::string, std::string, std::string, int32_t>;
    std::map<Cclave_copia, int32_t> m_copias;
};

/// The one clipboard of the program.
Cportapapeles& portapapeles();

/// The program's transfer options: the mode "actual" read on first use, then kept for the
/// run (the transfer modes window edits them; "Capítulos por código" and "Derivados" are
/// never stored).
Ctraslada& modos_traslado();

/// The drag payload of FORMATO_IDES: names this process, so only a drop in the same run
/// takes the clipboard.
std::string marca_arrastre();
bool arrastre_propio(const std::string& datos);

/// Copies positions `seleccion` (int32; every position with `todas`) of `lista` of `doc`:
/// resets the clipboard, keeps the control and window, then relations ("rcc", with the
/// concept each links in the second list) or, when the positions hold none, concepts
/// ("con" in both lists). Nothing found leaves the clipboard empty. 0.
int copia_referencias(Cportapapeles& p, Cpresupuesto& doc, const Creferencias& lista,
                      const Clis& seleccion, bool todas, const void* control = nullptr,
                      const void* ventana = nullptr);

/// The project to read a clipboard's ids from: the destination itself or the parallel
/// project when its path is `ruta` (case ignored), else the file opened read-only for the
/// paste (owned by `abierto`). Null after recording the error.
Cpresupuesto* documento_origen(Cpresupuesto& destino, Cpresupuesto* paralelo,
                               const std::string& ruta, std::unique_ptr<Cpresupuesto>& abierto);

/// The destination of a paste: a project and the list its window shows.
struct Cdestino_pegado {
    Cpresupuesto& doc;
    Creferencias& lista;
    Clis& seleccion;                  // int32 positions selected in the list
    const void* control = nullptr;    // the list control pasted into
    int32_t fila_actual = -1;         // the list control's current row; -1 none
    Cpresupuesto* paralelo = nullptr; // the parallel window's project, if any
    const Ctraslada* modos = nullptr; // transfer options (null: the defaults)
    bool primera = true;              // a paste by command (not a drop)
    /// Asks before pasting from a file opened for it; 0 to go on. Null: the person.
    std::function<int(const std::string& ruta)> pregunta;

    // Out.
    int32_t fila_elegida = -1; // the row to select after a move
    int nivel = 0;             // refresh the window asks: 2 after a move, 3 after a transfer
};

/// Pastes the clipboard into `d` (see the header comment): 0 when done or nothing to do;
/// nonzero with the error recorded ("El archivo no está en edición", "No existen elementos
/// seleccionados", "Interrumpido"...). A clipboard holding parametric rows is the
/// parametric panel's: 0 with nothing done.
[[nodiscard]] int pega_portapapeles(Cportapapeles& p, Cdestino_pegado& d);

/// Copies concept `ide` of `origen` into `destino` with the transfer options, through the
/// copy map (a copy made before and still present is reused). The new ide, or 0 with the
/// error recorded.
int32_t copia_concepto(Cportapapeles& p, Cpresupuesto& destino, Cpresupuesto& origen,
                       int32_t ide, const Ctraslada* modos);
