// The template dialog "diaplantilla" that a new database starts from: the names of the
// templates of the data folder, the one chosen last selected; accepting remembers the
// choice. Window framework (Qt Widgets).
#pragma once
#include <cstdint>

#include "app/windows/nucleo/plantillas.h"
#include "framework/core/listex.h"
#include "framework/ui/ven.h"

class venPLA : public Cventana
{
public:
    /// A dialog for `dueno` (may be null) that writes the chosen name into `salida` (256
    /// bytes) and its result into `resultado` (0 accepted, 1 cancelled); both outlive it.
    /// The window deletes the object when it closes.
    venPLA(Cventana* dueno, char* salida, std::int32_t& resultado);
    ~venPLA() override;

    /// Makes the window showing the new file name `archivo`, with the templates listed and
    /// the remembered one selected. 0, or 1 after recording the error (the caller deletes).
    int crea(const char* archivo);
    std::intptr_t mensaje(Cmensaje& m) override;
    /// The dialog's commands: 1000 accept, 1001 cancel, 1002 help; 0 when handled.
    int comando(std::int32_t id);
    /// Takes template `fila` (-1 none: an empty name) as the choice and remembers it.
    void acepta(std::int32_t fila);
    /// The template names listed.
    const Clistex& plantillas() const { return m_plantillas; }
    /// The row of a scripted answer: the index of a name given with or without its folder
    /// "Plantillas/" and extension (ignoring case), else `valor`; -1 when none fits.
    std::int32_t fila_respuesta(std::int32_t valor, const char* texto) const;

private:
    Cventana* m_dueno;
    char* m_salida;
    std::int32_t& m_resultado;
    Clistex m_plantillas;
};

/// The template dialog: 0 accepted (the template's name into `plantilla`, 256 bytes), 1
/// cancelled or when the window could not be made. Without a person the answer point
/// answers window "diaplantilla" with a row or a name ("base", "base.qub" or
/// "Plantillas/base.qub"); a negative value cancels.
std::int32_t elige_plantilla(Cventana* dueno, const char* archivo, char* plantilla);

/// Command 9001: asks for the new file in the save dialog "Nuevo Archivo" (starting in the
/// open project's folder, else the private data folder), then creates it from a chosen
/// template in `doc` through `ventana` (an empty `elige` gets this dialog, owned by
/// `dueno`). A cancelled dialog changes nothing (0). 0, or the creation's error.
[[nodiscard]] int orden_nuevo_archivo(Cventana* dueno, Cdocumento& doc, Cnuevo_archivo ventana);
