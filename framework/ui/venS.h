// Three small layout controls: venS (letter S), a static text, line, icon reference, icon,
// cursor or image sized from its content; Chueco (letter N), a spacer without a window; and
// Cbarra (letter O), a scroll bar with its own range, page and position that reports
// position changes to its owner with message 1297.
#pragma once
#include <cstdint>
#include <memory>

#include "framework/core/Cadena.h"
#include "framework/ui/sisven.h"
#include "framework/ui/ven.h"

class Cdib;

class venS : public Ccontrol
{
public:
    venS();
    ~venS() override;

    /// 0, or 1 when the window cannot be made.
    int crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo);
    void habilita(int si) override;
    void mide() override;
    /// The window procedure's handling.
    std::intptr_t procesa_ventana(Cmensaje& m);

    Cadena m_texto;
    std::int32_t m_fuente = 1;
    std::int32_t m_margen_s = 0;
    std::int32_t m_alineacion = 0;
    std::int32_t m_oculta_vacio = 0;
    std::int32_t m_color = 0;
    std::int32_t m_actividad = 1;
    std::int32_t m_pide_dueno = 0;
    int m_icono = 0; // standard icon set with STM_SETICON
    std::unique_ptr<Cdib> m_imagen; // kind G: the picture file, read when measuring

private:
    void pinta();
    std::uint32_t color_letra(std::uint32_t fondo);
};

class Chueco : public Ccontrol
{
public:
    Chueco();
    void mide() override;
};

class Cbarra : public Ccontrol
{
public:
    Cbarra();
    int crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo);
    void habilita(int si) override;
    void mide() override;
    /// Scroll messages handed over by the parent.
    std::intptr_t procesa(Cmensaje& m) override;
    /// Clamps and shows a position; the new position.
    std::int32_t pon_posicion(std::int32_t posicion, bool repinta);

    std::int32_t m_minimo = 0;
    std::int32_t m_maximo = 99;
    std::int32_t m_pagina_b = 10;
    std::int32_t m_posicion = 0;
    static std::intptr_t subclase(Hventana h, std::uint32_t m, std::uintptr_t w, std::intptr_t l);
    Fprocedimiento m_sistema = nullptr;
};

Ccontrol* nuevo_venS(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo);
Ccontrol* nuevo_Chueco(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo);
Ccontrol* nuevo_Cbarra(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo);
int registra_venS();
