// The client of parametric libraries: a shared object that exports the FIEBDC-3 parametric
// interface is loaded by path, its functions are found by name, and every family handle it
// handed out is closed before the library is freed. A library built for Windows is not
// loaded (its catalogue is read as data by the manager). `Cpardll` is the engine of a
// family answered by a loaded library. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/parametric/Cparametrico.h"
#include "base/bdc.h"

class Cbdc
{
public:
    Cbdc() = default;
    ~Cbdc() { cierra(); }
    Cbdc(const Cbdc&) = delete;
    Cbdc& operator=(const Cbdc&) = delete;

    /// Loads the library (nothing when the same path is loaded). 0, or nonzero after
    /// recording "Al abrir librería".
    [[nodiscard]] int abre(const std::string& ruta);
    /// Closes every open handle, then frees the library.
    void cierra();
    bool abierta() const { return m_modulo != nullptr; }
    const std::string& ruta() const { return m_ruta; }
    int32_t codificacion() const { return m_codificacion; }
    int32_t tipo_pliego() const { return m_tipo_pliego; }
    size_t abiertos() const { return m_abiertos.size(); }

    /// An interface error code as the recorded message; 0 for 0.
    static int mensaje_error(int codigo, const char* texto);

    // Wrappers: the answers of the interface, failures recorded (see each "missing" answer).
    int GloParNumero();
    int GloOpcNumero(int p);
    const char* GloParRotulo(int p);
    const char* GloOpcRotulo(int p, int o);
    int GloCalcula(const int32_t* opciones);
    int GloError();
    BDC_HANDLE Lee(const char* codigo);
    BDC_HANDLE Decodifica(const char* codigo, int32_t* opciones);
    int ParNumero(BDC_HANDLE h);
    int OpcNumero(BDC_HANDLE h, int p);
    const char* ParRotulo(BDC_HANDLE h, int p);
    const char* OpcRotulo(BDC_HANDLE h, int p, int o);
    int Calcula(BDC_HANDLE h, const int32_t* opciones);
    int Valida(BDC_HANDLE h, const int32_t* opciones);
    int Validos(BDC_HANDLE h, const uint8_t** lista);
    int Invalidos(BDC_HANDLE h, const uint8_t** lista);
    int Error(BDC_HANDLE h);
    int Cierra(BDC_HANDLE h);
    int DesNumero(BDC_HANDLE h);
    const char* DesCodigo(BDC_HANDLE h, int i);
    int Rendimiento(BDC_HANDLE h, int i, double& r);
    int Factor(BDC_HANDLE h, int i, double& f);
    int Precio(BDC_HANDLE h, double& p);
    const char* Codigo(BDC_HANDLE h);
    const char* Unidad(BDC_HANDLE h);
    const char* Resumen(BDC_HANDLE h);
    const char* Texto(BDC_HANDLE h);
    const char* Tipo(BDC_HANDLE h);
    const char* Pliego(BDC_HANDLE h, int formato, int parte, const char* seccion);
    const char* Familia(const char* codigo);

private:
#define BDC_RANURA(r, n, a) n##_f n = nullptr;
    struct Cranuras {
        BDC_EXPORTACIONES(BDC_RANURA)
    };
#undef BDC_RANURA
    void* funcion(const char* nombre);

    std::string m_ruta;
    std::vector<BDC_HANDLE> m_abiertos;
    void* m_modulo = nullptr;
    int32_t m_codificacion = 0, m_tipo_pliego = 0;
    Cranuras m_f;
};

/// The engine of a family answered by a loaded library.
class Cpardll : public Cmotor_par
{
public:
    /// `familia` and `bdc` are borrowed and outlive the engine.
    Cpardll(Cparametrico& familia, Cbdc& bdc) : m_familia(familia), m_bdc(bdc) {}
    ~Cpardll() override;
    /// The family of the code through BdcLee (the global parameters for the global family).
    [[nodiscard]] int define(const std::string& programa) override;
    [[nodiscard]] int calcula(int modo) override;
    int decodifica(const std::string& codigo) override;

private:
    /// The specification text of a coding library: for each section of the library that has
    /// a text, the project's label code of kind 10 in its place, "\\", the texts and "\\".
    int pliego_por_secciones(std::string& pliego);

    Cparametrico& m_familia;
    Cbdc& m_bdc;
    BDC_HANDLE m_h = nullptr;
};
