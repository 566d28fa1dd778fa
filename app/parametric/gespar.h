// The parametric manager of a project (gespar): the global family, the library scripts,
// the loading of families, the resolution of a code to its family, and the pricing of
// calculated decompositions with its cache (Cparfam). The project is reached through the
// narrow source interface Cfuente_par, so that a family can be priced over an open budget
// or over records read from an exchange file. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/parametric/Cbdc.h"
#include "app/parametric/Cparametrico.h"
#include "app/parametric/catalogo.h"

/// What pricing needs of one concept.
struct Cconcepto_par {
    int32_t ide = 0;
    std::string codigo, unidad, resumen;
    double precio = 0;
    int32_t tipo = 0, clase = 0;
};

/// The project as the parametric engine sees it. Statuses 0 or nonzero after recording.
class Cfuente_par
{
public:
    virtual ~Cfuente_par() = default;
    virtual bool abierta() const { return true; }
    /// ide of the concept with that code; 0 when none.
    virtual int32_t ide_codigo(const std::string& codigo) = 0;
    /// The concept's fields; nonzero when it does not exist.
    [[nodiscard]] virtual int concepto(int32_t ide, Cconcepto_par& c) = 0;
    /// The family program (`conpar.pro`); 1 when the concept has no row.
    [[nodiscard]] virtual int programa(int32_t ide, std::string& pro) = 0;
    /// The stored combination list (`valt`, `vall`); kind 0 without one.
    virtual int lista(int32_t ide, int32_t& tipo, std::vector<int8_t>& lista)
    {
        (void)ide;
        tipo = 0;
        lista.clear();
        return 0;
    }
    /// The codes of the project's labels of kind `tipo`, in the order of their ide; none
    /// without a project. 0 or the error.
    [[nodiscard]] virtual int codigos_rotulo(int32_t tipo, std::vector<std::string>& codigos)
    {
        (void)tipo;
        codigos.clear();
        return 0;
    }
    /// (ide, code) of the concepts with a program whose code begins with `inicial`.
    virtual std::vector<std::pair<int32_t, std::string>> familias(char inicial) = 0;
    /// A project setting's text (par_lib, par_dll, par_glo); empty when unset.
    virtual std::string ajuste(const char* nombre)
    {
        (void)nombre;
        return {};
    }
    /// Decimals: effective prices (`decp`), yields (`decr`), factors (`decdfs`).
    virtual int32_t decp() const { return 2; }
    virtual int32_t decr() const { return 3; }
    virtual int32_t decdfs() const { return 3; }
    /// The project file's name without folder and extension.
    virtual std::string archivo() const { return {}; }
    /// The project's folder (where its parametric library lies); empty when none.
    virtual std::string carpeta() const { return {}; }
    /// A price of the base currency in the display currency (unchanged when none is shown).
    virtual double precio_visible(double precio) const { return precio; }
    /// The shared library script ("par_lib.js") and the project library script file
    /// ("libpar.xjs") of the data folder; false when the file is missing.
    virtual bool lee_macro(const char* nombre, std::string& texto);
};

class gespar;

/// The family and price cache of one pricing run.
class Cparfam
{
public:
    explicit Cparfam(gespar& gestor);
    ~Cparfam();

    /// The cache holds at most this many codes; one more empties it first.
    static constexpr size_t MAX_CACHE = 4096;
    void guarda_precio(const std::string& codigo, double precio, int32_t ide);
    /// True with the cached price and ide.
    bool busca_precio(const std::string& codigo, double& precio, int32_t& ide);
    /// Makes the embedded family the family of the code, calculated for it: its ide, or 0
    /// after recording the error.
    int32_t familia_de(const std::string& codigo);
    Cparametrico& familia() { return *m_familia; }
    size_t en_cache() const { return m_cache.size(); }

    // Counters.
    int32_t busquedas = 0, adiciones = 0, busquedas_familia = 0, familias_calculadas = 0;

    /// A derivative found supported by a check: its choices (one per parameter, any
    /// number of them), code, summary and price.
    struct Cderivado {
        std::vector<int32_t> elecciones;
        std::string codigo, resumen;
        double precio = 0;
    };
    std::vector<Cderivado> derivados;

private:
    gespar& m_gestor;
    struct Centrada {
        double precio;
        int32_t ide;
    };
    std::map<std::string, Centrada> m_cache;
    std::unique_ptr<Cparametrico> m_familia;
};

class gespar
{
public:
    /// `fuente` is borrowed and outlives the manager.
    explicit gespar(Cfuente_par& fuente);
    ~gespar();
    gespar(const gespar&) = delete;
    gespar& operator=(const gespar&) = delete;

    /// Prepares the manager for the project: the library scripts and the global family.
    [[nodiscard]] int carga_libreria();
    Cfuente_par& fuente() { return m_fuente; }
    const Cparametrico* global() const { return m_global.get(); }
    /// The global family to choose its options (the global parametric window).
    Cparametrico& global_editable() { return *m_global; }
    const std::string& libreria_comun() const { return m_lib_comun; }
    const std::string& libreria_proyecto() const { return m_lib_proyecto; }
    const std::string& nombre_libreria() const { return m_nombre_dll; }
    /// The project's parametric catalogue (open when `par_dll` names one).
    const Ccatalogo_par& catalogo() const { return m_catalogo; }
    /// The project's library loaded as code: only a library whose code is byte for byte one
    /// of the program's own (libbase.so, libparbase.so of the data folder) is loaded, from a
    /// private copy; any other is read as data through catalogo().
    const Cbdc& libreria() const { return m_bdc; }

    /// Cparametrico::lee: loads the family of a concept. 0 or the error.
    [[nodiscard]] int lee(Cparametrico& familia, int32_t ide);
    /// Cparametrico::lee_derivado: family, options and price of a derived code; 1 when the
    /// code has no family.
    [[nodiscard]] int lee_derivado(Cparametrico& familia, const std::string& codigo);
    /// The family concept of a code (0 none) and, when asked, the options of the code.
    int32_t familia_de_codigo(const std::string& codigo, std::vector<int32_t>* opciones);
    /// busca_familia_parametrica: the resolution, then shorter leading parts followed by
    /// "$" among the concepts of type 2 or 7.
    int32_t busca_familia_parametrica(const std::string& codigo);

    /// "%d|%s|%s|%s" (level 0) or "%d|||%s" of a component; false after recording.
    bool componente(Cparfam& cache, const std::string& codigo, int nivel, bool sin_descenso,
                    std::string& respuesta);
    /// Prices the lines "code|yield[|factor]" in place into the priced form. 0, or -1 when
    /// a component cannot be resolved.
    [[nodiscard]] int precio_descompuesto(std::vector<std::string>& lineas, double& total,
                                          int nivel, Cparfam& cache, bool sin_descenso);
    /// Unit text of a concept (the family's unit when the engine gives none).
    std::string unidad_concepto(int32_t ide);
    /// Longest run of a family script (milliseconds); a script that loops stops there.
    int32_t limite_guion() const { return m_limite_guion; }
    void pon_limite_guion(int32_t ms) { m_limite_guion = ms; }

private:
    void descarga_libreria();

    Cfuente_par& m_fuente;
    Cbdc m_bdc;          // outlives the families of m_global
    std::string m_copia; // the private copy m_bdc loaded
    std::unique_ptr<Cparametrico> m_global;
    std::string m_nombre_dll, m_lib_proyecto, m_lib_comun;
    Ccatalogo_par m_catalogo;
    int32_t m_limite_guion = 10000;
};

/// The path of the parametric library `nombre` (a plain file name, extension "dll" added)
/// in `carpeta`; empty, after recording, for a name that leaves the folder or without a
/// folder.
std::string ruta_libreria(const std::string& carpeta, const std::string& nombre);

/// The family concept of a code: 0 when none. For an unopened source, 0.
int32_t familia_por_prefijo(Cfuente_par& fuente, const std::string& codigo,
                            std::vector<int32_t>* opciones);
