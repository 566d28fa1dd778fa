// The statement-interpreter engine of parametric families (the FIEBDC-3 statement language
// in this system's dialect), evaluated with the formula language, and the translation of a
// parsed family into a script program. Texts are 1252. No Qt, no project.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/parametric/Cparametrico.h"

class Clistex;
class Cexpresion;

/// Statement kinds.
inline constexpr int SENT_CONSTANTE = -1;
inline constexpr int SENT_SENTENCIA = 0;
inline constexpr int SENT_DESCOMPUESTO = 1;
inline constexpr int SENT_PRECIO = 2;
inline constexpr int SENT_COMENTARIO = 3;
inline constexpr int SENT_RESUMEN = 4;
inline constexpr int SENT_TEXTO = 5;
inline constexpr int SENT_PLIEGO = 6;
inline constexpr int SENT_CLAVES = 7;
inline constexpr int SENT_COMERCIAL = 8;

/// Statuses of interpreta_parametrico beyond 0.
inline constexpr int PAR_NO_VALIDA = 1;    // the program declared the combination not valid
inline constexpr int PAR_ERROR_TEXTO = 2;  // a reference in a text could not be replaced
inline constexpr int PAR_RESUMEN_NULO = 3; // the summary came out empty
/// The most family parameters of the statement language (letters A-D, F-I).
inline constexpr int PAR_MAX_PARAMETROS_FIEBDC = 8;

class Cparint : public Cmotor_par
{
public:
    /// `familia` is borrowed and outlives the engine; `estricto` is the evaluator's strict mode.
    explicit Cparint(Cparametrico& familia, bool estricto = false);
    ~Cparint() override;

    /// analiza_parametrico_fiebdc: parameters and options into the family, statements here.
    [[nodiscard]] int define(const std::string& programa) override;
    /// interpreta_parametrico: mode 0 calculate, 1 validate.
    [[nodiscard]] int calcula(int modo) override;
    std::string variable(const char* nombre) override;

    const std::vector<std::string>& sentencias() const { return m_sentencias; }
    const std::vector<int>& tipos() const { return m_tipos; }

    /// traduce_parametrico_js: the script program of the parsed family (CR LF lines);
    /// unsafe conversions are logged into `log` when given.
    [[nodiscard]] int traduce_js(std::string& salida, Clistex* log) const;

private:
    int evalua_sentencia(const std::string& s, int modo);
    int sustituye_variables(const std::string& texto, std::string& salida);
    void pon_variables();

    Cparametrico& m_familia;
    bool m_estricto;
    std::unique_ptr<Cexpresion> m_exp;
    std::vector<std::string> m_sentencias;
    std::vector<int> m_tipos;
};

/// Cparametrico::traduce_js: the translation when the family's engine is the statement
/// interpreter; otherwise the output stays empty. 0 or the error.
[[nodiscard]] int traduce_familia_js(const Cparametrico& familia, std::string& salida);
