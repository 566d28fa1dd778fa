// A parametric family while it is defined, shown and calculated: its parameters and
// options, the choices, the excluded options, the stored combination list, the results
// of the last calculation and the engine that defines and calculates it. Texts are 1252.
// No Qt, no project: the manager (gespar) reaches the project.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/parametric/letras.h"

class Cparametrico;
class gespar;

/// Engine kinds.
inline constexpr int32_t MOTOR_NINGUNO = 0;
inline constexpr int32_t MOTOR_FIEBDC = 1; // statement interpreter (Cparint)
inline constexpr int32_t MOTOR_DLL = 2;    // parametric library (not loaded here)
inline constexpr int32_t MOTOR_JS = 3;     // script engine (Cparjs)

/// Answer of an engine's decode when it does not offer decoding.
inline constexpr int PAR_SIN_DECODIFICAR = 9999;
/// Option letters: 62 ("a"-"z", "A"-"Z", "0"-"9").
inline constexpr int PAR_MAX_OPCIONES = 62;
/// Most parameters of a family: a derived code keeps one letter per parameter, and the
/// derivative records of the checks hold 24 choices; a family with more is refused.
inline constexpr int PAR_MAX_PARAMETROS = 24;
/// Calculated states.
inline constexpr int32_t PAR_SIN_CALCULAR = 0;
inline constexpr int32_t PAR_CALCULADO = 1;
inline constexpr int32_t PAR_VALORADO = 2;
/// Kinds of the stored combination list (`valt`).
inline constexpr int32_t LISTA_NINGUNA = 0;
inline constexpr int32_t LISTA_VALIDAS = 1;
inline constexpr int32_t LISTA_INVALIDAS = 2;
inline constexpr int32_t LISTA_RESTRICCIONES = 3;

/// The lines of a price result ('\n' apart), trimmed of blanks, the empty ones left out.
std::vector<std::string> lineas_precio(const std::string& r);

/// An engine: define from a program, calculate (mode 0) or validate (mode 1), decode a
/// derived code, the value of a named variable. Statuses 0 or nonzero after recording.
class Cmotor_par
{
public:
    virtual ~Cmotor_par() = default;
    [[nodiscard]] virtual int define(const std::string& programa) = 0;
    [[nodiscard]] virtual int calcula(int modo) = 0;
    /// PAR_SIN_DECODIFICAR when the engine leaves decoding to the family.
    virtual int decodifica(const std::string&) { return PAR_SIN_DECODIFICAR; }
    virtual std::string variable(const char*) { return {}; }
};

/// Results of a calculation. `precio` holds a number or decomposition lines
/// "code|yield[|factor]" separated by line feeds.
struct Cresultado_par {
    std::string tipo, codigo, unidad, resumen, texto, pliego, precio;
};

class Cparametrico
{
public:
    /// `dueno` is borrowed (may be null for a family used alone); `carga` nonzero reads the
    /// stored combination list and calculates when loading.
    Cparametrico(gespar* dueno, int32_t carga);
    ~Cparametrico();
    Cparametrico(const Cparametrico&) = delete;
    Cparametrico& operator=(const Cparametrico&) = delete;

    /// Empties the family: results, program, engine, parameters, choices, list, ide, code.
    void limpia();
    /// Empties the results of the last calculation.
    void limpia_resultados();

    // Definition (used by the engines)

    /// Adds a parameter with its option labels. 0; refused with a message beyond
    /// PAR_MAX_PARAMETROS parameters or PAR_MAX_OPCIONES options, or without options.
    [[nodiscard]] int agrega_parametro(const std::string& etiqueta,
                                       const std::vector<std::string>& opciones);
    /// Sets the engine (owned) and its kind.
    void pon_motor(std::unique_ptr<Cmotor_par> motor, int32_t tipo);
    /// Defines the family from a program through its engine (0 without engine).
    [[nodiscard]] int define(const std::string& programa);
    /// One 0 choice per parameter and one 0 exclusion flag per option.
    void prepara_opciones();

    // Parameters and options

    int parametros() const { return static_cast<int>(m_etiquetas.size()); }
    const std::string& etiqueta(int p) const { return m_etiquetas[static_cast<size_t>(p)]; }
    int opciones(int p) const;
    int max_opciones() const;
    bool opcion_valida(int p, int o) const;
    int indice_opcion(int p, int o) const;
    const std::string& texto_opcion(int indice) const;
    /// Product of the option counts (1 without parameters); saturates at INT64_MAX.
    int64_t combinaciones() const;
    /// Choices from combination n (from 0, the last parameter fastest).
    void pon_combinacion(int64_t n);
    const std::vector<int32_t>& elecciones() const { return m_elecciones; }
    /// The choices as given (one per parameter, |value| within the counts), then calcula.
    [[nodiscard]] int pon_opciones(const std::vector<int32_t>& elecciones);
    int estado_opcion(int p, int o) const;
    bool excluida(int p, int o) const;
    /// A click on option o (from 0) of parameter p; then calcula (mode 0).
    [[nodiscard]] int alterna_opcion(int p, int o);

    // Codes and calculation

    /// The family code and the letters of the choices; empty while a choice is 0.
    std::string codigo_derivado() const;
    /// Choices from a derived code (with or without the family code). 0 or the error.
    [[nodiscard]] int decodifica(const std::string& codigo);
    /// decodifica, then calcula (mode 0).
    [[nodiscard]] int calcula_codigo(const std::string& codigo);
    /// Mode 0 normal (stops quietly while a choice is unset), else calculate anyway.
    /// 0; the engine's status (1 a combination that is not valid, 2 and 3 text failures).
    [[nodiscard]] int calcula(int modo = 0);
    [[nodiscard]] int excluye_opciones();
    std::string variable(const char* nombre);
    /// The priced decomposition and price (state 2); 0 or the error (state back to 0).
    [[nodiscard]] int valora(gespar& gestor);
    /// Dump of the stored combination list ("Tipo:%d", then "%d;" per byte, a line each).
    std::string lista_combinaciones() const;

    // State

    gespar* dueno() const { return m_dueno; }
    int32_t ide() const { return m_ide; }
    void pon_ide(int32_t ide) { m_ide = ide; }
    const std::string& codigo() const { return m_codigo; }
    void pon_codigo(const std::string& c) { m_codigo = c; }
    bool es_global() const { return m_ide == 1; }
    int32_t tipo_motor() const { return m_tipo_motor; }
    Cmotor_par* motor() const { return m_motor.get(); }
    int32_t carga() const { return m_carga; }
    const std::string& programa() const { return m_programa; }
    void pon_programa(const std::string& p) { m_programa = p; }
    int32_t estado() const { return m_estado; }
    void pon_estado(int32_t e) { m_estado = e; }
    void pon_lista(int32_t tipo, std::vector<int8_t> lista);
    int32_t tipo_lista() const { return m_tipo_lista; }
    bool hay_lista() const { return m_lista_cargada; }
    Cresultado_par& resultado() { return m_resultado; }
    const Cresultado_par& resultado() const { return m_resultado; }
    /// Priced lines "code|yield|factor|ide|unit|summary|price" and the price.
    const std::vector<std::string>& lineas() const { return m_lineas; }
    double precio() const { return m_precio; }

private:
    void marca(int p, int o, bool excluida);
    bool elegida_por_usuario(int p) const { return m_elecciones[static_cast<size_t>(p)] > 0; }

    gespar* m_dueno;
    int32_t m_carga;
    int32_t m_ide = 0;
    std::string m_codigo;
    std::string m_programa;
    int32_t m_tipo_motor = MOTOR_NINGUNO;
    std::unique_ptr<Cmotor_par> m_motor;
    std::vector<std::string> m_etiquetas;
    std::vector<std::string> m_textos_opciones;
    std::vector<int32_t> m_num_opciones;
    std::vector<int32_t> m_elecciones;
    std::vector<uint8_t> m_excluidas;
    std::vector<int8_t> m_lista;
    int32_t m_tipo_lista = LISTA_NINGUNA;
    bool m_lista_cargada = false;
    int32_t m_estado = PAR_SIN_CALCULAR;
    Cresultado_par m_resultado;
    std::vector<std::string> m_lineas;
    double m_precio = 0;
};
