// The image object of scripts (`Cbasima`, made by "Cima"): one picture of the image class,
// filled from a file of the graphics folder, the clipboard (PNG), DXF text or another image
// object, saved, filtered and measured; a graphic object that report cells draw. The
// application's graphics object derives from it. Qt Gui through the image class.
#pragma once
#include <span>

#include "framework/drawing/pinta/ima.h"
#include "framework/script/Cscript.h"
#include "framework/script/graficos/dibujable.h"

class Cbasima : public Cbas, public Cdibujable
{
public:
    explicit Cbasima(Cscript* dueno) : Cbas(ETIQUETA_DIBUJABLE, dueno) {}
    ~Cbasima() override;

    int32_t id_de_nombre(std::string_view nombre, int32_t& id) override;
    std::span<const Miembro> miembros() const override;
    /// E_FAIL for every member once the owner stopped with salir(n).
    int32_t invoca(int32_t id, uint16_t modo, const Parametros& p, Variant* r,
                   Excepcion* e) override;
    /// 0 when empty; else height / width x `ancho`.
    int alto_para_ancho(Cdibdc& dc, int ancho) override;
    /// Draws the whole picture scaled into the rectangle; nothing when empty. 0.
    int dibuja(Cdibdc& dc, const Crec& r) override;

    /// Loads a file named in the graphics folder (a path stays as it is). 0, or nonzero.
    int lee(const char* archivo);
    /// Loads the clipboard's picture. 0, or nonzero after recording why.
    int pega();
    /// Puts a raster picture on the clipboard as PNG; other kinds are refused. 0 or nonzero.
    int copia_portapapeles();

    Cima imagen;
};
