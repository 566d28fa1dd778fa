// The project centre "Central de Proyectos" of a budget window: a catalogue of projects and
// other files in an outline of folders, with the snapshot of each project (title, amount,
// date, works type, state). Window framework (Qt Widgets).
#pragma once
#include <cstdint>
#include <memory>

#include "framework/ui/ven.h"

class venPRE;
struct Ccentral;
struct Ccelda;
struct Ccambio_celda;

class venCEN : public Cventana
{
public:
    explicit venCEN(venPRE& ventana);
    /// Remembers the catalogue of this window and writes it when modified.
    ~venCEN() override;

    [[nodiscard]] int crea();
    std::intptr_t mensaje(Cmensaje& m) override;
    /// Writes the current catalogue when modified and reads another. 0 or the error.
    int abre_catalogo(const char* archivo);
    /// Turns the edit flag on or off (writing a modified catalogue first).
    void edicion(bool si);
    Ccentral& central() { return *m_central; }

private:
    int celda(Ccelda& c);
    int cambio(Ccambio_celda& c);
    void refresca();
    int abre_entrada(std::int32_t fila);

    venPRE& m_ventana;
    std::unique_ptr<Ccentral> m_central;
    bool m_edicion = false;
};

/// Opens the project centre of a budget window (with a catalogue file when given), or
/// brings the open one forward. Null after recording the error.
venCEN* abre_central(venPRE& ventana, const char* archivo);
