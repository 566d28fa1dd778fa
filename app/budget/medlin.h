// The price of one decomposed concept from its decomposition lines, in the budget or in a
// phase, for the base price and every price scope (rounding at every step with the
// project's decimals), written back where it changed; also the expanded decompositions
// (percentages folded in, or down to the basic components) and the decomposition as an
// array text for scripts. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Cpresupuesto;
struct Cajustes;

/// Below this a price, quantity or amount counts as zero, and two of them as equal.
inline constexpr double CERO_PRESUPUESTO = 0.00001;

/// The price of scope `ambito` in a scope text ("a1v12.5a3vr14"), else `base`; *tecleado
/// (when not null) tells whether the entry carries "r". Entries whose scope numbers do not
/// increase are ignored.
double precio_ambito(const char* texto, int32_t ambito, double base, bool* tecleado = nullptr);
/// A real with all its decimals, as scope texts and logs write it.
std::string texto_real(double x);

/// One decomposition line.
struct Clinmed {
    int32_t rcc = 0;    // relation
    int32_t fasrcc = 0; // its phase row; 0 in the budget
    double fac = 0;     // factor as stored; 0: none
    double can0 = 0;    // quantity as stored
    double pre_rel = 0; // the row's own price (percentage lines)
    std::string amb_rel;
    int32_t des = 0, tip = 0, cla = 0, fascon = 0; // the component
    double pre_des = 0;
    std::string amb_des;
    std::string cod;
    // Computed.
    double can = 0;       // rounded quantity times the factor
    double base = 0;      // percentage lines: the amount they apply to
    std::string amb_calc; // percentage lines: computed scope entries
    double precio = 0;    // line price in the scope computed
    double importe = 0;

    bool porcentaje() const { return tip == 7 && cla == 4; }
    /// Whether this percentage line applies to a line with code `otro`.
    bool aplica_a(const std::string& otro) const;
};

/// Expansion modes of Cmedlin::calcula.
inline constexpr int EXPANDE_NADA = 0;
inline constexpr int EXPANDE_PORCENTAJES = 1; // percentages folded, lines sorted
inline constexpr int EXPANDE_BASICOS = 2;     // down to the basic components

/// Log modes of Cmedlin::aplica.
inline constexpr int LOG_NADA = 0;
inline constexpr int LOG_CAMBIOS = 1; // "ERROR code: old >>> new" per write
inline constexpr int LOG_TRAZA = 2;   // every line

class Cmedlin
{
public:
    explicit Cmedlin(Cpresupuesto& doc) : m_doc(doc) {}
    Cmedlin(const Cmedlin&) = delete;
    Cmedlin& operator=(const Cmedlin&) = delete;

    void limpia();
    /// Reads concept `ide` and its lines in phase `fase` (0: the budget), scope columns
    /// included. Progress every 100 rows; Escape stops it. 0 or the error.
    [[nodiscard]] int lee(int32_t ide, int32_t fase);
    /// Reads the decomposition in the current phase and computes it for the active scope,
    /// expanded as asked. No writes. 0 or the error.
    [[nodiscard]] int carga(int32_t ide, int modo_expansion);
    /// Computes for one scope (0 the base), or with -1 the base and every scope with their
    /// scope texts.
    void calcula(int32_t ambito, int modo_expansion = EXPANDE_NADA);
    /// Computes every scope and writes what differs; `cambiado` is set when the parent's
    /// price or scope text was written. Log lines go to `log` (when not null). 0 or the
    /// status of the first failing write.
    [[nodiscard]] int aplica(int modo_log, bool& cambiado, std::string* log = nullptr);

    // The context, as read or computed.
    int32_t padre = 0, tip = 0, cla = 0, fascon = 0, fase = 0;
    std::string cod;
    double pre_guardado = 0;
    std::string amb_guardado;
    double pre_base = 0;
    std::string amb_calc;
    double precio = 0; // result of the last scope computed
    std::vector<Clinmed> lineas;

private:
    void calcula_uno(int32_t ambito, const Cajustes& a);
    void expande(int modo, const Cajustes& a);
    [[nodiscard]] int escribe(const char* tabla, const char* campo, int32_t ide, double x,
                              const std::string* texto);

    Cpresupuesto& m_doc;
};

/// The decomposition of concept `ide` for scripts: "['code',rcc,ide,type,quantity,price,
/// amount]" items joined by ",". 0 or the error.
[[nodiscard]] int texto_descomposicion(Cpresupuesto& doc, int32_t ide, std::string& texto,
                                       int modo_expansion);
