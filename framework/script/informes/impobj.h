// The chart object of scripts (`basGRF`, made by "Cgrf"), a graphic a report cell can hold;
// the image and drawing objects are in framework/script/graficos.
#pragma once
#include "framework/graphics/grafico.h"
#include "framework/script/graficos/basima.h"
#include "framework/script/informes/imp.h"

class basGRF : public Cbas, public Cdibujable
{
public:
    explicit basGRF(Cscript* dueno) : Cbas(ETIQUETA_DIBUJABLE, dueno) {}
    int32_t id_de_nombre(std::string_view nombre, int32_t& id) override;
    std::span<const Miembro> miembros() const override;
    int32_t invoca(int32_t id, uint16_t modo, const Parametros& p, Variant* r,
                   Excepcion* e) override;
    int alto_para_ancho(Cdibdc&, int) override { return 0; }
    int dibuja(Cdibdc& dc, const Crec& r) override;

    Cgrafico grafico;
};

/// The chart background from hexadecimal text ("FF0000" red, "FF" white, "1A" grey 26).
COLORREF color_fondo_grafico(const char* texto);
/// Makes the chart (10600), image (10601) or drawing (10900) object, count 0; null for
/// other ids.
Despacho* crea_objeto_informe(Cscript& host, int32_t id);
/// Registers the member tables of the report objects with the script compiler.
void registra_miembros_informe();
