// The measurement of one relation in one phase: its lines, the stored text of the relation's
// field `med`, the calculation of partials and total with the formula language, the
// references between measurements that keep both ends in step, and the FIEBDC-3 `~M` line
// group. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Clis;
class Cpresupuesto;

/// Columns of a measurement line (bits of the mask).
inline constexpr uint8_t MED_UNIDADES = 1;
inline constexpr uint8_t MED_LARGO = 2;
inline constexpr uint8_t MED_ANCHO = 4;
inline constexpr uint8_t MED_ALTO = 8;
inline constexpr uint8_t MED_TODAS = 15;

/// Deepest reference level that is expanded or updated.
inline constexpr int MED_PROFUNDIDAD = 10;
/// Most lines a stored text may announce (a larger count is a damaged text).
inline constexpr int32_t MED_LINEAS_MAXIMO = 1 << 20;
/// Largest magnitude of a value read from an exchange file: beyond it a product of four
/// values no longer holds cents, and a few of them overflow.
inline constexpr double MED_VALOR_MAXIMO = 1e15;

/// Statuses of the reference operations.
inline constexpr int MED_SIN_RELACION = -1; // a reference line names no relation
inline constexpr int MED_CIRCULAR = -2;     // a reference chain loops while quantities change

class gesmed
{
public:
    /// One measurement line.
    struct Clinmed {
        /// 0 normal; 'P' partial sum; 'S' subtotal; 'T' total; 'E' expression; 'C'
        /// alternative header; 'G' analytic group; 'R' reference; 'r' back-reference.
        char tipo = 0;
        char color = 0;                 // 0 none; 1..7 the window colours B..H (7: certified)
        std::string texto;              // comment, formula, group names or reference text
        double valor[4] = {0, 0, 0, 0}; // units, length, width, height
        double parcial = 0;             // computed, never stored
        int32_t fase = 0;               // phase written with the line (0 none)

        void limpia() { *this = Clinmed(); }
        /// Kind 0, no text and the four numbers 0.
        bool vacia() const;
    };

    /// An empty list of `doc` (borrowed); `fase` -1 follows the project's current phase.
    explicit gesmed(Cpresupuesto* doc, int32_t fase = -1);

    /// Empties the lines; mask 15, factor and total 0. Relation and phase stay.
    void limpia();

    /// Loads the measurement of `relacion` (0: empty list); a nonzero `proyecto` binds the
    /// list to phase 0 for good. The total stays 0 until calcula. 0 or the read's error.
    [[nodiscard]] int lee(int32_t relacion, int proyecto = 0);
    /// Parses a stored text (already expanded). Fails only for a damaged line count.
    [[nodiscard]] int analiza(std::string_view texto);
    /// The stored text of the lines, compressed, in `salida` (a byte list); sets the stored
    /// count. 0 or the compression's error.
    [[nodiscard]] int formatea(Clis& salida);
    /// The same, uncompressed.
    std::string texto_guardado();
    /// Writes `med` (and, unless `sin_totales`, `fac` and `can` where they changed) of the
    /// relation (`relacion` nonzero replaces the remembered one), after bringing the
    /// references up to date unless `sin_referencias`. All in one transaction: on any
    /// failure nothing is written. 0, 1 without a relation, or the error.
    [[nodiscard]] int graba(int32_t relacion = 0, bool sin_referencias = false,
                            bool sin_totales = false);
    /// Computes partials and total from line `inicio` (all lines with 0 and `siguientes`).
    /// The sum of the formula statuses (0 when all evaluated).
    int calcula(int inicio = 0, bool siguientes = true);

    // Lines.

    /// Inserts a copy of `linea` at `posicion` (the count, or beyond, appends); with `mueve`
    /// the caller's line gives its text to the list. 0.
    int inserta(Clinmed& linea, int posicion, bool mueve);
    /// Removes a line; an index outside the list does nothing. 0.
    int elimina(int indice);
    /// Inserts every line into `destino` from `posicion` on. 0.
    int copia_en(gesmed& destino, int posicion, bool mueve);
    /// Copies stored count, mask, factor, total and lines of `origen`; the relation, phase
    /// and project stay. 0.
    int copia(const gesmed& origen);
    /// Selections: line indices; those outside the list are ignored. The last index is the
    /// target of a move or a duplication. 0, or nonzero with "No hay suficientes elementos
    /// seleccionados" when fewer than two indices remain for a move or a duplication.
    int elimina_seleccion(const std::vector<int32_t>& seleccion);
    int mueve_seleccion(const std::vector<int32_t>& seleccion);
    int duplica_seleccion(const std::vector<int32_t>& seleccion);
    /// Changes the columns in use so that values typed in a dropped column move into a
    /// newly used one (formula letters follow).
    void cambia_formato(uint8_t nueva);

    // References between measurements.

    /// Keeps only the lines inside groups matching `patron` (null or empty: all).
    void filtra_grupo(const char* patron);
    /// What a reference with that pattern receives: the total without pattern, otherwise
    /// the partials of the lines inside matching groups (sum and group lines left out).
    double suma_grupo(const char* patron) const;
    /// Replaces references by the lines they stand for, down to the tenth level; fills the
    /// columns not in use (mask 15) and drops back-references. 0 or the first failure.
    [[nodiscard]] int expande(int profundidad = 0);
    /// Registers the 'R' line at `indice` in the referenced measurement. 0 or error.
    [[nodiscard]] int refalta(int indice);
    /// Removes the counterpart of the 'R' or 'r' line at `indice`. 0 or error.
    [[nodiscard]] int refbaja(int indice);
    /// Passes this measurement's quantity to the measurement named by the 'r' line at
    /// `indice`, and on up the chain. 0, MED_CIRCULAR or the error.
    [[nodiscard]] int refactualiza(int indice, int profundidad = 0);
    /// Brings the references of this list and of the stored version of `relacion` up to
    /// date before a write. 0, -1 for a circular chain, or the error.
    [[nodiscard]] int mantiene_referencias(int32_t relacion);

    // FIEBDC-3 text.

    /// Appends the lines as a `~M` line group (a short record with `registro`); expands the
    /// list first, so callers that keep it export a copy. 0.
    int exporta_bc3(std::string& salida, bool registro);
    /// Replaces the lines by those of a line group (with `registro` a short or full `~M`
    /// record). 0, or nonzero with "BDC Incorrecto" for a record that is not `~M`.
    [[nodiscard]] int importa_bc3(std::string_view texto, bool registro);

    Cpresupuesto* documento() const { return m_doc; }
    int32_t relacion() const { return m_relacion; }
    void pon_relacion(int32_t r) { m_relacion = r; }
    int32_t fase() const { return m_fase; }
    int32_t numero_guardado() const { return m_numero_guardado; }

    uint8_t mascara = MED_TODAS; // columns in use
    double factor = 0;           // field fac
    double total = 0;            // field can, set by calcula
    std::vector<Clinmed> lineas;

private:
    /// A measurement written on the way of a quantity update (`lista`: the one in memory).
    struct Ceslabon {
        int32_t relacion;
        const gesmed* lista;
    };
    int graba_fase_actual(bool sin_referencias, bool sin_totales);
    int refactualiza_cadena(int indice, int profundidad, std::vector<Ceslabon>& cadena);
    int decimales_dimension() const;
    int decimales_subtotal() const;

    Cpresupuesto* m_doc;
    int32_t m_relacion = 0;
    int32_t m_fase;
    int32_t m_numero_guardado = 0;
};

/// The initial mask of a new measurement from the measured concept's unit.
uint8_t formato_unidad(const char* unidad);
/// In place: '.' made the program's decimal separator, and the reverse.
void punto_a_decimal(std::string& texto);
void decimal_a_punto(std::string& texto);
/// In place: every '~', '|' and '\' made the byte 0xDE.
void limpia_separadores(std::string& texto);

/// The relation a reference text names (0: none) and its group pattern (empty: none).
int32_t lee_referencia(std::string_view texto, std::string* patron);
/// Whether the group line `nombres` (names separated by blanks) matches `patron`.
bool grupo_coincide(std::string_view nombres, const std::string& patron);
/// 1 plus the index of the first line of kind `tipo` naming `relacion` with that pattern;
/// 0 when none.
int busca_referencia(const gesmed& lista, const std::string& patron, char tipo, int32_t relacion);
/// Makes the line a reference of kind 'R' or 'r' (other kinds leave it unchanged).
void pon_referencia(gesmed::Clinmed& linea, double cantidad, char tipo, int32_t relacion,
                    const std::string& patron);
/// Tab-separated text (a spreadsheet's rows) made a short `~M` record, in place.
void texto_a_bc3(std::string& texto);
