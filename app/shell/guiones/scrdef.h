// The read-only definition objects of scripts: a table, a field and an index of the open
// project. They borrow the project's descriptors and must not outlive it. No Qt.
#pragma once
#include "framework/script/Cscript.h"

class Ctabla;
struct Ccampo;
struct Cindice;

class scrdeftab : public Cbas
{
public:
    scrdeftab(Cscript* dueno, Ctabla& tabla) : Cbas("scrdeftab", dueno), m_tabla(tabla) {}
    int32_t id_de_nombre(std::string_view nombre, int32_t& id) override;
    std::span<const Miembro> miembros() const override;
    int32_t invoca(int32_t id, uint16_t modo, const Parametros& p, Variant* r,
                   Excepcion* e) override;

private:
    Ctabla& m_tabla;
};

class scrdefcam : public Cbas
{
public:
    scrdefcam(Cscript* dueno, const Ccampo& campo) : Cbas("scrdefcam", dueno), m_campo(campo) {}
    int32_t id_de_nombre(std::string_view nombre, int32_t& id) override;
    std::span<const Miembro> miembros() const override;
    int32_t invoca(int32_t id, uint16_t modo, const Parametros& p, Variant* r,
                   Excepcion* e) override;

private:
    const Ccampo& m_campo;
};

class scrdefind : public Cbas
{
public:
    scrdefind(Cscript* dueno, const Cindice& indice) : Cbas("scrdefind", dueno), m_indice(indice) {}
    int32_t id_de_nombre(std::string_view nombre, int32_t& id) override;
    std::span<const Miembro> miembros() const override;
    int32_t invoca(int32_t id, uint16_t modo, const Parametros& p, Variant* r,
                   Excepcion* e) override;

private:
    const Cindice& m_indice;
};

/// Registers the member tables (Cbas::registra_miembros).
void registra_miembros_scrdef();
