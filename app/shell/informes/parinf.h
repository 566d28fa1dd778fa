// Report parameters: the user values a report program declares in its own text, tagged
// "name = value ////[P][N|C|B]description[[default]]", read from the report and the programs
// it includes, and written back into the declaring program. Texts 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

/// Kinds of parameter.
inline constexpr int32_t PARAMETRO_NUMERO = 0;
inline constexpr int32_t PARAMETRO_TEXTO = 1;
inline constexpr int32_t PARAMETRO_SINO = 3;
/// Nesting limit of the inclusions.
inline constexpr int NIVELES_INCLUSION = 100;

struct Cparametro_informe {
    std::string nombre, descripcion;
    std::string valor;    // as written in the program
    std::string defecto;  // as written between "[[" and "]]"
    std::string programa; // code of the declaring program
    int32_t tipo = PARAMETRO_NUMERO;
};

/// One line read as a declaration: true with its parts (`solo_informe` for the "P" letter).
bool lee_declaracion(const std::string& linea, Cparametro_informe& p, bool& solo_informe);

class Cparametros_informe
{
public:
    /// Reads the parameters of report `codigo` of the reports folder `carpeta` and of its
    /// inclusions. 0, or -1 with the error recorded ("Inclusiones recursivas" beyond 100
    /// levels, or the file's); the list holds what was read before a failure.
    [[nodiscard]] int carga(const char* carpeta, const char* codigo);
    /// Writes a new value (or the default when `defecto`) of parameter `i` into its program.
    /// 0, or -1 with "No se encontró el parámetro en el informe" or the file's error.
    [[nodiscard]] int cambia(size_t i, const std::string& valor, bool defecto = false);
    const std::vector<Cparametro_informe>& lista() const { return m_lista; }
    /// The value as shown: numbers in their shortest form, texts without quotes, yes/no as
    /// "Si" or "No".
    static std::string muestra(const Cparametro_informe& p);
    /// What an edit of `entrada` writes: a number in its shortest form, a text quoted.
    static std::string escribe(const Cparametro_informe& p, const std::string& entrada);

private:
    int lee_programa(const std::string& codigo, bool principal, int nivel);
    std::string m_carpeta;
    std::vector<Cparametro_informe> m_lista;
};
