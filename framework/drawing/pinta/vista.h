// Drawing a vector drawing into any drawing context: the view (render context with its
// device and visible rectangles and display level), the batch renderer that sends each layer
// as one polygon, one polyline and one text batch, and the layer passes. Qt Gui through the
// drawing context.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/drawing/dibujo.h"
#include "framework/drawing/transforma.h"
#include "framework/graphics/Cdibdc.h"

class Cvista
{
public:
    explicit Cvista(Cdibujo* d);
    Cvista(const Cvista&) = delete;
    Cvista& operator=(const Cvista&) = delete;

    Cdibujo* dibujo = nullptr;
    Crec dispositivo;     // device pixels
    Crecv total;          // the drawing's extent
    Crecv visible;        // drawing units mapped onto the device rectangle
    Cdibdc* dc = nullptr; // borrowed
    Ctransforma transforma;
    Cestilo sel, sel2, difusa, eje;
    int32_t nivel = 0;
    int32_t texto_pixeles = 0;
    LOGFONT fuente_capa; // font and height of the last layer style, for fitted texts
    double alto_capa = 0;
    int ancho_visto = -1, alto_visto = -1; // client size at the last necesita_pintar

    int32_t escala() const;
    int32_t unidades(int pixeles) const;
    int32_t pixeles(int unidades) const;
    void mapea_dibujo(Cdibdc* otro = nullptr);
    void mapea_pixeles(Cdibdc* otro = nullptr);
    int32_t calcula_nivel();
    /// 1 unless the display level the view would compute now equals the stored one and the
    /// client size (`ancho` x `alto` pixels) equals the size last seen, which it records.
    int necesita_pintar(int ancho, int alto);
    /// Selects a layer style for the next layer (modes 0 normal, 1-4 overlays, 5 fill
    /// without outline, 6 outline only); `fonalt` is the layer's text height.
    void estilo(const Cestilo& capa, double fonalt, int modo);
    /// The style of the layer coded `cod`, or null.
    const Ccap* capa_especial(const char* cod) const;
    // Marks on the view's context, in drawing units.
    void circulo(Cpunto p, int32_t r);
    void cuadro(Cpunto p, int32_t a);
    void aspa(Cpunto p, int32_t a);
    void rectangulo(const Crecv& r);
};

class Ctrazador
{
public:
    Ctrazador(Cdibujo* d, Cvista* v) : m_dibujo(d), m_vista(v) {}
    Ctrazador(const Ctrazador&) = delete;
    Ctrazador& operator=(const Ctrazador&) = delete;

    Cdibdc* contexto = nullptr; // override; null: the view's
    bool contorno = false;      // outline mode
    bool sin_recorte = false;

    void geometria(const Cgeo& g, const Ctransforma* t, int profundidad = 0);
    void entidad(const Centidad& e, const Ctransforma* t);
    void vuelca();
    void aspa(Cpunto p, int32_t s);
    void triangulo(Cpunto p, int32_t s);
    void cuadrado(Cpunto p, int32_t s);

    std::vector<Cpun> lineas, poligonos;
    std::vector<int> cuentas_lineas, cuentas_poligonos;

private:
    struct Ctexto {
        int x, y;
        std::string t;
    };
    std::vector<Ctexto> m_textos;
    Cdibujo* m_dibujo;
    Cvista* m_vista;
    Cpuntos m_contorno;
    std::vector<int32_t> m_pila; // blocks being inserted, to cut reference cycles

    Cdibdc& ctx() { return contexto ? *contexto : *m_vista->dc; }
    bool corta(const Cpuntos& p) const;
    void agrega(std::vector<Cpun>& pl, std::vector<int>& cl, const Cpunto* p, int n, bool cierra);
    void bloque(const Cgeo& g, const Ctransforma* t, int profundidad);
};

/// Draws the drawing into a view: type 0 all passes, 1 fills only, 2 diffuse and outlines.
/// `capas` is another layer set addressed by the drawing's layer order list (null: its own).
int pinta(Cdibujo& d, Cvista& v, int tipo, const std::vector<Ccap>* capas = nullptr);
void pinta_capas(Cdibujo& d, Cvista& v, int tipo, const std::vector<Ccap>* capas = nullptr);
void pinta_capa(Cdibujo& d, Cvista& v, const Ccap& c);
void pinta_lista(Cdibujo& d, Cvista& v, const std::vector<Cgeo>& l);
void pinta_entidad(Cdibujo& d, Cvista& v, const Centidad& e, Cdibdc* otro, const Ctransforma* t);
void pinta_geometria(Cdibujo& d, Cvista& v, const Cgeo& g, Cdibdc* otro, const Ctransforma* t);
void contornos_seleccion(Cdibujo& d, Cvista& v, std::vector<Cpun>& puntos,
                         std::vector<int>& cuentas);
/// Draws the part of the drawing within `fuente` (drawing units) into `destino` (device).
int dibuja(Cdibujo& d, Cdibdc& dc, const Crecv& fuente, const Crec& destino);
/// Draws the whole extent into `destino`.
int dibuja_rect(Cdibujo& d, Cdibdc& dc, const Crec& destino);
/// The drag mode refined by the keys held: moves become copies with Control; vertex drags
/// 6 with Control, 7 with Shift, else 5; box drags 10, 9 or 8.
int refina_arrastre(int modo, bool control, bool mayusculas);
/// Draws the feedback of a drag of the selection into `dc` (the view's mapping applies):
/// modes 3 and 4 move (4 copies), 5 to 7 vertex drags, 8 to 11 box drags about `ancla`.
void dibuja_arrastre(Cdibujo& d, Cvista& v, Cdibdc& dc, int modo, Cpunto ancla, Cpunto inicio,
                     Cpunto puntero);
/// The selection overlay in the view's mapping: every selected entity highlighted with a
/// square on each outline point (a filled, larger one on its designated vertex), or with a
/// circle round its extent (`cajas`); the work entity in the second selection style.
void pinta_seleccion(Cdibujo& d, Cvista& v, bool cajas);
/// Width of a text with a layer style's font at height `alto` (drawing units), measured at
/// 10,000 times the size on a screen information context; for Cdibujo::analiza_capa.
double mide_texto_estilo(const char* texto, const Cestilo_capa& estilo, double alto);
/// Renders the whole drawing into a picture `ancho` pixels wide (height by its aspect) and
/// saves it as PNG at `archivo` (UTF-8). 0, or -1 after recording the error.
int graba_png(Cdibujo& d, int ancho, const char* archivo);
