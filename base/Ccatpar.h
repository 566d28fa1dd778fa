// The catalogue of a parametric library, read from the end of the library's own file: the
// library script, the index of families and the global family ".". One per loaded library.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "app/parametric/catalogo.h"

class Cparbdc;

class Ccatpar
{
public:
    Ccatpar();
    ~Ccatpar();
    /// Reads the catalogue of the file. 0, or nonzero after recording.
    int abre(const std::string& ruta);
    /// The same over the bytes of a library file in memory.
    int abre_datos(std::string datos);
    /// A new family object for the code (cut at "$"), or null.
    Cparbdc* lee_familia(const char* codigo);
    int cierra();
    /// Exact search of a code in the index: its position, or -1. With `antes`, the position
    /// where the code would go is stored there.
    long busca(const std::string& codigo, long* antes = nullptr) const;

    Cparbdc* global() const { return m_global.get(); }
    const std::string& libreria() const { return m_cat.libreria(); }
    const Ccatalogo_par& datos() const { return m_cat; }
    bool abierto() const { return m_abierto; }

private:
    Ccatalogo_par m_cat;
    std::unique_ptr<Cparbdc> m_global;
    bool m_abierto = false;
};

/// The catalogue of this library.
Ccatpar& catalogo_base();
/// The one-time start every export runs first.
void inicia_base();
