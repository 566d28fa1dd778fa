// The template dialog "diaplantilla" that a new database starts from: the names of the
// templates of the data folder, the one chosen last selected; accepting remembers the
// choice. Window framework (Qt Widgets).
#pragma once
#include <cstdint>

#include "framework/core/listex.h"
#include "framework/ui/ven.h"

class venPLA : public Cventana
{
public:
    /// Builds and runs the dialog modally for `dueno` (may be null), showing the new file
    /// name `archivo`; the chosen name goes into `salida` (256 bytes). The result is in
    /// resultado() (0 accepted, 1 cancelled).
    venPLA(Cventana* dueno, const char* archivo, char* salida);
    ~venPLA() override;

    std::intptr_t mensaje(Cmensaje& m) override;
    /// The dialog's commands: 1000 accept, 1001 cancel, 1002 help; 0 when handled.
    int comando(int32_t id);
    int32_t resultado() const { return m_resultado; }
    /// The template names listed.
    const Clistex& plantillas() const { return m_plantillas; }

private:
    /// Makes the window; 0, or 1 when it could not be made.
    int construye(const char* archivo);
    void acepta(int32_t fila);

    char* m_salida;
    Cventana* m_dueno;
    Clistex m_plantillas;
    int32_t m_resultado = 1;
};

/// The template dialog: 0 accepted (the template's name into `plantilla`, 256 bytes), 1
/// cancelled or when the window could not be made. Without a person the answer point
/// answers window "diaplantilla" with a row or a name ("base", "base.qub" or
/// "Plantillas/base.qub"); a negative value cancels.
int32_t elige_plantilla(Cventana* dueno, const char* archivo, char* plantilla);
