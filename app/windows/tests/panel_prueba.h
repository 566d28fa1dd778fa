// The test panel that type panels copy: a concept panel whose layout is the concept page, a
// page of the type's fields and a page of lists, each list model writing its own layout
// lines and registered with the base. Records the reads of the base for the tests.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/windows/venCON.h"

class panPRU : public venCON
{
public:
    /// Writes the lines of the page of lists (container `pagina`) and registers its models.
    using Clistas = std::function<void(panPRU& panel, std::string& disposicion,
                                       std::int32_t pagina)>;

    panPRU(venDOC& ventana, std::int32_t tipo, const char* campos, Clistas listas = nullptr);
    /// Builds the window: 0, or 1 (the caller deletes the panel).
    [[nodiscard]] int construye();
    void lee(std::int32_t concepto) override { leidos.push_back(concepto); }

    std::string disposicion; // the layout handed to venCON::crea
    std::vector<std::int32_t> leidos;
    std::int32_t pagina_listas = 0;

private:
    std::string m_campos;
    Clistas m_listas;
};
