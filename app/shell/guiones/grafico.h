// The graphics object of scripts: the report image object bound to a project, which loads
// the pictures linked to concepts and graphic records into its image and stores the image
// back into a graphic record. Qt Gui through the report library.
#pragma once
#include <string>

#include "framework/script/informes/impobj.h"

class Cdocumento;

class Cgrafico_script : public Cbasima
{
public:
    /// An image on `proyecto` (borrowed; must outlive the object).
    Cgrafico_script(Cscript* dueno, Cdocumento& proyecto);

    int32_t id_de_nombre(std::string_view nombre, int32_t& id) override;
    std::span<const Miembro> miembros() const override;
    int32_t invoca(int32_t id, uint16_t modo, const Parametros& p, Variant* r,
                   Excepcion* e) override;

    /// Loads graphic `ide` (file name and data of kind `tipo`) into the image. 0 or error.
    [[nodiscard]] int lee_grafico(int32_t ide, int tipo);
    /// Stores the image, encoded in the format of its file name, as graphic `ide`.
    [[nodiscard]] int graba_grafico(int32_t ide);

private:
    Cdocumento& m_proyecto;
    std::string m_nombre = "imagen.png"; // the file name of the image (its format)
};
