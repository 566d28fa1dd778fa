// Helpers of the FIEBDC-3 reader tests: a private folder for written files, the output channel
// caught in a list, and a reader that records every record it is handed. No Qt.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "app/exchange/fieBC3base.h"
#include "framework/core/lis.h"

namespace prueba_bc3
{

/// A fresh folder for this test (removed with the object).
class Ccarpeta
{
public:
    Ccarpeta();
    ~Ccarpeta();
    Ccarpeta(const Ccarpeta&) = delete;
    Ccarpeta& operator=(const Ccarpeta&) = delete;
    const std::string& ruta() const { return m_ruta; }
    /// Writes the bytes to a file of the folder; its path.
    std::string archivo(const char* nombre, std::string_view bytes) const;

private:
    std::string m_ruta;
};

/// Catches the lines of the output channel while it lives.
class Csalida
{
public:
    Csalida();
    ~Csalida();
    Csalida(const Csalida&) = delete;
    Csalida& operator=(const Csalida&) = delete;
    std::string texto() const;
    /// The lines (ends "\r\n" or "\n" removed).
    std::vector<std::string> lineas() const;

private:
    Clis m_lista{1};
    Clis* m_antes;
};

/// What the reader handed over.
struct Cvisto {
    std::string registro;
    int fila;
    int linea;
    int archivo;
    std::vector<std::string> campos; // every "|" field, converted
};

/// Records every record; answers `respuesta` (or `respuesta_en` for the record of that index).
class Clector : public fieBC3base
{
public:
    int lee(char* texto) override;
    std::vector<Cvisto> vistos;
    int respuesta = BC3_APLICADO;
    int indice_especial = -1;
    int respuesta_especial = BC3_APLICADO;
};

/// Reads the files with a Clector; the status.
int lee(Clector& lector, const std::vector<std::string>& rutas);

} // namespace prueba_bc3
