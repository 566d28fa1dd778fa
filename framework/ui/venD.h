// venD, the splitter bar between two panes of a layout container (layout letter D). Its
// division is kept in ten-thousandths of the container's extent, saved per splitter under
// "venD_" + its qualified name, and turned into new stretch weights of the panes on both
// sides, after which the container lays its children out again.
#pragma once
#include <cstdint>

#include "framework/ui/ven.h"

class venD : public Ccontrol
{
public:
    venD();
    ~venD() override;
    int crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo);
    void mide() override;
    std::intptr_t lee_marca() override { return m_posicion; }
    std::intptr_t pon_marca(std::intptr_t valor) override;
    std::intptr_t procesa_ventana(Cmensaje& m);

    /// Turns the division into stretch weights of the panes and lays the container out.
    void redistribuye();
    /// The division for a mouse coordinate in the container (clamped to 0..10000).
    std::int32_t posicion_de(int coordenada) const;

    std::int32_t m_grosor = 6;
    std::int32_t m_defecto = 50;
    std::int32_t m_posicion = 5000;
    std::int32_t m_tamanos = 0; // WM_SIZE messages seen

private:
    void pinta();
    int extension() const;
    int coordenada_en_contenedor(int x, int y) const;
    bool m_arrastrando = false;
    int m_linea = -1;
};

Ccontrol* nuevo_venD(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo);
int registra_venD();
