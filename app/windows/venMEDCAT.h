// The editing windows of the measurement catalogue ("panmedcat") and of the line headers
// ("panmedcab") of a measurement window, and the catalogue's choice dialog. The lists are
// read when a window opens and written when it closes after a change. Window framework
// (Qt Widgets).
#pragma once
#include <cstdint>
#include <vector>

#include "app/works/medcat.h"
#include "framework/ui/ven.h"

class venMED;

class venMEDCAT : public Cventana
{
public:
    /// The catalogue (`cabeceras` false) or headers window of `medicion` (borrowed: it
    /// destroys this window before it goes).
    venMEDCAT(venMED& medicion, bool cabeceras);
    /// Writes the list when changed; clears the measurement window's pointer.
    ~venMEDCAT() override;

    /// Makes and shows the window, its grid editable or not. 0, or 1 after recording.
    int crea(bool editable);
    std::intptr_t mensaje(Cmensaje& m) override;
    /// Grid edits accepted or not (the measurement window's refresh says).
    void pon_editable(bool si);
    /// Transfers the current header to the measurement window. 0 or the error.
    int aplica_cabecera();

    std::vector<Centrada_medcat> catalogo;
    std::vector<Ccabecera_med> cabeceras;
    int32_t cambios = 0;

private:
    int celda(void* c);
    int cambio(void* c);
    int32_t numero() const;

    venMED& m_med;
    bool m_cabeceras;
};

/// The catalogue's choice among several entries: the index chosen, -1 for none. Without a
/// person the script answers window "panmedcatsel" with the row.
int elige_catalogo(Hventana dueno, const std::vector<Centrada_medcat>& entradas);
