// The controls of a framework window as a route list sees them: texts, check states, the
// selected item of choice lists, the value of edit fields and the error dialog.
#pragma once
#include "app/db/Cruta.h"

class Cventana;

class Ccontroles_ventana : public Ccontroles_ruta
{
public:
    explicit Ccontroles_ventana(Cventana& ventana) : m_v(ventana) {}
    std::string texto(int32_t id) override;
    int32_t marca(int32_t id) override;
    void pon_texto(int32_t id, const char* texto) override;
    void pon_marca(int32_t id, int32_t valor) override;
    void pon_seleccion(int32_t id, int32_t posicion) override;
    bool pon_valor(int32_t id, const Cdato& valor) override;
    bool valor(int32_t id, Cdato& valor) override;
    void muestra_error() override;
    void habilita(int32_t id, bool si) override;

private:
    Cventana& m_v;
};
