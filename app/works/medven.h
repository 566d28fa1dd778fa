// What the measurement and certification windows do with their lines, without widgets:
// loading the current relation, saving (with a rescue file when a write fails), the texts
// and colours of the cells, cell edits with the catalogue lookup and the repeat of
// dimensions, the operations on selected lines, copy and paste (an internal record keeps
// the line kinds), drag inside the grid, transfer and certification, references, kinds,
// formats, undo, the global factor and line files. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/works/gesmed.h"
#include "app/works/medcat.h"

class Cpresupuesto;

/// Row backgrounds of the line colours 1..7 (0xRRGGBB); 0 for colour 0.
uint32_t color_linea_med(int color);

/// The window's state letters: after a change, a load, an undo and a save.
enum class Cestado_med : char { cambio = '0', carga = 'C', deshecho = 'D', grabado = 'V' };

class Cmedven
{
public:
    /// A window model of `doc` (borrowed); `certificacion`: the project grid above the
    /// phase grid.
    Cmedven(Cpresupuesto& doc, bool certificacion);

    // Loading and saving.

    /// Saves when needed, then loads relation `relacion` (0: none). Read and calculation
    /// failures are recorded and the rest still loads. 0 or the first failure.
    int refresca(int32_t relacion);
    /// Writes the measurement when modified. 0 after a write; 1 when nothing needed writing;
    /// on a failed write the lines go to a rescue file (its path in `rescate`), the edits
    /// stay marked modified and the error, naming the file, is recorded: -1.
    int guarda();
    /// Whether lines can be edited: the project in edit mode and, certifying, a phase.
    bool editable() const;
    /// The phase new, pasted and certified lines get.
    int32_t fase() const { return 0; }
    void estado(Cestado_med e);

    // Cells. Grid 500 is the measurement, grid 400 the project measurement (certifying).

    /// The text of a cell (column 1 kind .. 7 partial).
    std::string texto_celda(bool proyecto, int fila, int columna) const;
    /// The background of a row (0xRRGGBB, 0 none) and whether its text is grey.
    uint32_t fondo_fila(bool proyecto, int fila) const;
    bool gris_fila(bool proyecto, int fila) const;
    /// The quantity display text.
    std::string texto_total() const;

    // Edits of grid 500.

    /// Text typed in column 2..6 of a row. 0 or the error.
    int edita(int fila, int columna, const std::string& texto);
    /// Inserts a zeroed line at a row; deletes the line of a row. 0 or "No se puede editar".
    int inserta(int fila);
    int elimina(int fila);
    /// A row left after an edit: the repeat of the dimensions of the line above.
    void deja_fila(int fila);
    /// Recomputes from a row (mode 0 the row and the sums, 1 and 2 the following lines).
    int recalcula_desde(int fila, int modo);

    // Commands.

    /// 0 delete, 1 move, 2 duplicate the selected rows. 0 or the error.
    int opera_seleccion(int modo);
    /// The clipboard text of the selected lines (all when none); the internal record keeps
    /// the lines with their kinds.
    std::string copia();
    /// Pastes a clipboard text at `destino` (-1: the end): the program's own record from
    /// this process, or text from another program (tab-separated rows). 0 or the error.
    int pega(const std::string& portapapeles, int destino);
    /// Pastes a short `~M` record at the last selected row (or the end). 0 or the error.
    int pega_texto(const std::string& registro);
    /// Drag inside the grid: the selected lines moved to row `destino`. 0 or the error.
    int arrastra(int destino);
    /// "Traslada": the selected lines into the parallel window's measurement. 0 or error.
    int traslada(Cmedven* paralela);
    /// "Certifica": the selected project lines into the phase measurement. 0 (also when
    /// the person says no) or the error.
    int certifica();
    /// "Referencia": a reference to the parallel window's measurement, filtered by a group
    /// pattern (empty: its total), at the current row. 0 or the error.
    int crea_referencia(Cmedven* paralela, const std::string& patron, int fila);
    /// The kind of the line of a row (past the last: a new line). 0 or the error.
    int pon_tipo(int fila, char tipo);
    /// Applies a mask (values move with their columns). 0.
    int aplica_formato(uint8_t mascara);
    /// Colour 0..7 of the selected lines.
    void pon_color(int color);
    /// Turns column 0..3 on or off without moving values, after the question when lines
    /// would hide values. 0 (also for a "no").
    int alterna_columna(int columna);
    /// Back to the measurement of the last load, after the question. 0 (also for a "no").
    int deshace();
    /// The global factor; recomputes and reloads (which saves). 0 or the error.
    int pon_factor(double factor);
    /// Line files: the selected lines (all when none) as a short record; a name without an
    /// extension reads with ".bc3". 0 or the error.
    int exporta(const std::string& archivo) const;
    int importa(std::string archivo);

    /// Chooses one of several catalogue entries: its index, -1 for none. Unset: the first.
    std::function<int(const std::vector<Centrada_medcat>&)> elige_catalogo;
    /// Tests: the next write fails.
    bool falla_grabacion = false;

    Cpresupuesto& doc;
    bool certificacion;
    int32_t relacion = 0;
    bool modificado = false;
    bool deshacer = false;
    bool repite = true;  // "M.Repite"
    bool expande = true; // "M.Expande"
    bool visual = false; // the program's read-only viewing mode
    int ultima_editada = -1;
    std::vector<int32_t> seleccion;          // selected rows of grid 500, in order
    std::vector<int32_t> seleccion_proyecto; // of grid 400
    gesmed medicion;
    gesmed proyecto; // certifying: the relation's measurement in phase 0
    gesmed copia_deshacer;
    std::string rescate; // the last rescue file

private:
    std::vector<gesmed::Clinmed> seleccionadas(const gesmed& m,
                                               const std::vector<int32_t>& sel) const;
    int inserta_lineas(gesmed& destino, std::vector<gesmed::Clinmed> lineas, uint8_t mascara,
                       int fila);
    int fila_insercion() const;
    int escribe_rescate();
};
