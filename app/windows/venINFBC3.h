// The window "Información BC3" of a document window, shown after a FIEBDC-3 import: the
// importer's information messages and incidents, the project's decimals and a census of its
// tables. Window framework (Qt Widgets).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/exchange/importa.h"
#include "app/shell/censo.h"
#include "framework/ui/ven.h"

class venDOC;
struct Ccelda;

class venINFBC3 : public Cventana
{
public:
    venINFBC3(venDOC& ventana, const std::vector<Cincidencia>& mensajes);
    ~venINFBC3() override;

    [[nodiscard]] int crea();
    std::intptr_t mensaje(Cmensaje& m) override;
    /// With code 1: counts the tables again and refills the four lists.
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor) override;

    const std::vector<Cincidencia>& informacion() const { return m_informacion; }
    const std::vector<Cincidencia>& incidencias() const { return m_incidencias; }
    const std::vector<Cfila_censo>& censo() const { return m_censo; }

private:
    int celda(Ccelda& c, std::int32_t rejilla);

    venDOC& m_ventana;
    std::vector<Cincidencia> m_informacion;
    std::vector<Cincidencia> m_incidencias;
    std::vector<Cfila_censo> m_censo;
    std::vector<std::pair<std::string, std::int32_t>> m_decimales;
    std::int64_t m_total_numero = 0;
    double m_total_bytes = 0;
};

/// Creates the window of a document window with the importer's message rows. Null after
/// recording the error.
venINFBC3* abre_informacion_bc3(venDOC& ventana, const std::vector<Cincidencia>& mensajes);
