// The family object of a parametric library: the family's script runs on an engine of its
// own and defines the parameters and options; the object keeps the choice, the results of
// the last calculation, and turns a choice into a derived code and back. Texts are 1252.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/parametric/letras.h"

class Cscript;

class Cparbdc
{
public:
    /// A new object for the code, defined by the script (a failed definition still gives
    /// the object, without parameters; the error stays recorded).
    static Cparbdc* crea(const char* codigo, const char* guion);
    Cparbdc();
    virtual ~Cparbdc();
    Cparbdc(const Cparbdc&) = delete;
    Cparbdc& operator=(const Cparbdc&) = delete;

    virtual int calcula_codigo(const char* derivado);
    virtual int define(const char* guion);
    /// Mode 0 calculates, mode 1 checks. 0; 1 when the script answered an error text;
    /// another nonzero status for a failure of the script host.
    virtual int ejecuta(int modo);
    virtual int decodifica(const char* derivado);

    int calcula();
    int recoge_resultados();
    /// The derived code of the selection (temporary text), or null.
    const char* codigo_derivado() const;
    const char* rotulo_opcion(int p, int o) const;
    void limpia();
    void limpia_resultados();

    char codigo[256] = {};
    std::vector<std::string> parametros, opciones;
    std::vector<int32_t> numero_opciones, seleccion;
    std::vector<uint8_t> combinaciones;
    int32_t tipo_combinaciones = 0;
    int32_t calculado = 0;
    std::string resumen, texto, pliego, texto_precio, unidad;
    std::vector<std::string> codigos;
    std::vector<double> rendimientos, factores;
    double precio = 0;

private:
    /// Evaluates a call; 0 with the value in the host's result, else the host's status.
    int evalua(const std::string& llamada);
    /// The result as an error text: 1 after recording it, else 0.
    int error_de_resultado();
    /// The result when it is a string, else empty.
    std::string texto_resultado() const;
    std::string lista_seleccion(const std::vector<int32_t>& s) const;

    std::unique_ptr<Cscript> m_host;
};

/// The element i of a list, the index wrapping modulo its size (negative from the end);
/// null on an empty list.
template <class T> const T* elemento(const std::vector<T>& v, long i)
{
    if (v.empty())
        return nullptr;
    const long n = static_cast<long>(v.size());
    return &v[static_cast<size_t>(((i % n) + n) % n)];
}
