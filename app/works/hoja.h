// The summary sheet of a phase: the lines that take the budget total to the final price
// (percentages, fixed amounts, subtotals, the previous certification), their calculation,
// the sheet text (".res": stored in the phase and exchanged as a template file) and the
// edits of the sheet's grid. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Cpresupuesto;

/// First line of a sheet text.
inline constexpr const char* MAGICO_HOJA = "RAZEZO20010914";

/// Kinds of line (character codes; 0 is an empty line).
inline constexpr int32_t HOF_PORCENTAJE = '%';
inline constexpr int32_t HOF_SEPARADOR = '-';
inline constexpr int32_t HOF_CERTIFICADO = 'C';
inline constexpr int32_t HOF_IMPORTE = 'I';
inline constexpr int32_t HOF_LINEA = 'L';
inline constexpr int32_t HOF_PARCIAL = 'P';
inline constexpr int32_t HOF_SUBTOTAL = 'S';

/// One line of the sheet.
struct Clinhof {
    std::string texto;      // description
    int32_t tipo = 0;       // HOF_* or 0
    int32_t referencia = 0; // another line, counted from 1; 0 none
    double valor = 0;       // the percentage or the amount typed
    double resultado = 0;   // calculated
};

/// Reads a sheet text into `lineas` (replaced only on success): 0; -1 after recording
/// "Versión incorrecta (<first line>)" when the first line is not MAGICO_HOJA. An empty text
/// is a sheet without lines.
[[nodiscard]] int lee_texto_hoja(const std::string& texto, std::vector<Clinhof>& lineas);
/// The sheet text of the lines (CR LF line ends); "" for no lines.
std::string texto_hoja(const std::vector<Clinhof>& lineas);

class Chof
{
public:
    /// `doc` is borrowed and must outlive the sheet.
    explicit Chof(Cpresupuesto& doc) : m_doc(doc) {}

    std::vector<Clinhof>& lineas() { return m_lineas; }
    const std::vector<Clinhof>& lineas() const { return m_lineas; }
    /// The phase the sheet was loaded from.
    int32_t fase() const { return m_fase; }
    /// True while the sheet is the default one (the phase has none of its own).
    bool defecto() const { return m_defecto; }

    /// The sheet text.
    std::string texto() const { return texto_hoja(m_lineas); }
    /// Replaces the lines with those of a sheet text and calculates. 0, or the reading's
    /// error (the sheet left empty).
    [[nodiscard]] int lee(const std::string& texto);
    /// Loads the sheet of the current phase: its field "hof", or the default sheet "_hof"
    /// when that is empty. 0 or the error.
    [[nodiscard]] int carga();
    /// Stores the sheet text into "hof" of its phase; the default flag is cleared on
    /// success. 0 or the write's error.
    [[nodiscard]] int guarda();
    /// Reads again the text the sheet was loaded from. 0 or the error.
    [[nodiscard]] int deshace() { return lee(m_cargado); }
    /// Calculates every line's result (references out of range are cleared first).
    void calcula();

    // Edits of the grid (positions from 0).

    /// The trimmed text becomes the line's description.
    void pon_descripcion(int i, const char* texto);
    /// Reads a formula ("S3", "P", "-", "C", "L2", "13%1", "1.000,50"...) into the line and
    /// calculates.
    void pon_formula(int i, const char* texto);
    /// Inserts an empty line at p; references to p + 1 and later move down by one. No
    /// calculation.
    void inserta(int p);
    /// Removes the line at p: references to it become 0, later ones move up; calculates.
    void elimina(int p);

    // Cell texts.

    /// The formula column: "13%1", "1.000,00", "L2", "S", "P", "-", "C" or "".
    std::string formula(int i) const;
    /// The amount column: the result with the amount decimals, "------------" for a
    /// separator, "" for zero or an "L" line.
    std::string importe(int i) const;

private:
    double base_fase(int32_t fase);
    double certificado_anterior(size_t i);

    Cpresupuesto& m_doc;
    std::vector<Clinhof> m_lineas;
    int32_t m_fase = 0;
    std::string m_cargado;
    bool m_defecto = false;
};
