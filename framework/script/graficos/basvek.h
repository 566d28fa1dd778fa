// The drawing objects of scripts: the drawing (`basVEK`, made by "Cvek"), which owns one
// vector drawing and draws itself into report cells; its layers and blocks (`vekcap`), their
// geometries (`vekgeo`) and entities read out of them (`vekent`). Layer, geometry and entity
// objects hold a reference to the object that made them and address their record by number
// every time, so records may move while entities are added. Qt Gui through the renderer.
#pragma once
#include <memory>
#include <span>

#include "framework/drawing/dibujo.h"
#include "framework/script/Cscript.h"
#include "framework/script/graficos/dibujable.h"

/// Script ids of the constructors this library serves.
inline constexpr int32_t ID_CIMA = 10601;
inline constexpr int32_t ID_CVEK = 10900;
/// A new image (10601) or drawing (10900) object with count 0; null for other ids.
Despacho* crea_objeto_grafico(Cscript* host, int32_t id);
/// Registers the member tables of these objects with the script compiler.
void registra_miembros_graficos();

class basVEK : public Cbas, public Cdibujable
{
public:
    /// A new, empty drawing owned for the object's whole life.
    explicit basVEK(Cscript* dueno);
    ~basVEK() override;

    int32_t id_de_nombre(std::string_view nombre, int32_t& id) override;
    std::span<const Miembro> miembros() const override;
    int32_t invoca(int32_t id, uint16_t modo, const Parametros& p, Variant* r,
                   Excepcion* e) override;
    /// 0 for a drawing without width; else its extents' height / width x `ancho`.
    int alto_para_ancho(Cdibdc& dc, int ancho) override;
    /// Draws the drawing's extents into the rectangle. 0.
    int dibuja(Cdibdc& dc, const Crec& r) override;

    Cdibujo& dibujo() const { return *m_dibujo; }
    /// The colour series: one layer per colour (found or made as "S1", "S2" ...), filled
    /// with the colour and outlined with the next; the layer numbers in series order.
    std::vector<int32_t> serie(const std::vector<COLORREF>& colores);

private:
    int32_t nueva_capa(int capa, int bloque, Variant* r);
    std::unique_ptr<Cdibujo> m_dibujo;
};

/// The grey levels of a series of n colours, from 223 down to 128 / n + 95.
std::vector<COLORREF> serie_grises(int n);
/// The colours of the colour table whose series name starts with `prefijo` (any case),
/// ordered by the number after the prefix and then by their place in the table.
std::vector<COLORREF> serie_nombrada(const char* prefijo);
/// A colour from script arguments: red, green, blue; one integer 0xRRGGBB; one colour name
/// of the colour table; anything else 0.
COLORREF color_de_argumentos(const Parametros& p);

class vekcap : public Cbas
{
public:
    /// The layer `capa` (1-based) or, with `capa` 0, the block `bloque` of the drawing.
    vekcap(basVEK& vek, int32_t capa, int32_t bloque);

    int32_t id_de_nombre(std::string_view nombre, int32_t& id) override;
    std::span<const Miembro> miembros() const override;
    int32_t invoca(int32_t id, uint16_t modo, const Parametros& p, Variant* r,
                   Excepcion* e) override;

    basVEK& vek() const { return *m_vek.get(); }
    Cdibujo& dibujo() const { return m_vek->dibujo(); }
    int32_t capa() const { return m_capa; }
    int32_t bloque() const { return m_bloque; }
    /// The geometry list of the layer or block; null when the number is out of range.
    std::vector<Cgeo>* geometrias() const;
    /// The first geometry of kind `tip` and block number `bloi`, appended when there is
    /// none and `crea`. Its 0-based index in the list, or -1.
    int busca_geometria(char tip, int32_t bloi, bool crea);

private:
    int32_t estilo(int32_t id, const Parametros& p, Variant* r);
    int32_t agrega(int32_t id, const Parametros& p, Variant* r);
    Ref<basVEK> m_vek;
    int32_t m_capa, m_bloque;
};

class vekgeo : public Cbas
{
public:
    /// Geometry `indice` (0-based) of the layer or block object.
    vekgeo(vekcap& cap, int indice);

    int32_t id_de_nombre(std::string_view nombre, int32_t& id) override;
    std::span<const Miembro> miembros() const override;
    int32_t invoca(int32_t id, uint16_t modo, const Parametros& p, Variant* r,
                   Excepcion* e) override;

    vekcap& cap() const { return *m_cap.get(); }
    /// The geometry record, looked up now; null when it is gone.
    Cgeo* geometria() const;
    int indice() const { return m_indice; }

private:
    Ref<vekcap> m_cap;
    int m_indice;
};

class vekent : public Cbas
{
public:
    /// Holds a copy of an entity read out of the geometry (its layer, geometry and entity
    /// numbers set, so "cambia" finds it in the drawing).
    vekent(vekgeo& geo, const Centidad& entidad);

    int32_t id_de_nombre(std::string_view nombre, int32_t& id) override;
    std::span<const Miembro> miembros() const override;
    int32_t invoca(int32_t id, uint16_t modo, const Parametros& p, Variant* r,
                   Excepcion* e) override;

    const Centidad& entidad() const { return m_entidad; }
    Cdibujo& dibujo() const { return m_geo->cap().dibujo(); }

private:
    Ref<vekgeo> m_geo;
    Centidad m_entidad;
};
