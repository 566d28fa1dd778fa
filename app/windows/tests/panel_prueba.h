// The test panel that type panels copy: a concept panel whose layout is the concept page, a
// page of the type's fields and a page of lists, each list model writing its own layout
// lines and registered with the base. Records the reads of the base for the tests.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/windows/listas/Clisreg.h"
#include "app/windows/venCON.h"

class panPRU : public venCON
{
public:
    /// Makes the models of the page of lists (container `pagina`), writes their layout into
    /// `salida` and keeps them with `agrega_modelo`.
    using Clistas = std::function<void(panPRU& panel, Clis& salida, std::int32_t pagina)>;

    panPRU(venDOC& ventana, std::int32_t tipo, const char* campos, Clistas listas = nullptr);
    /// Builds the window: 0, or 1 (the caller deletes the panel).
    [[nodiscard]] int construye();
    void lee(std::int32_t concepto) override { leidos.push_back(concepto); }
    /// The base's refresh, then the lists that take their own query.
    void refresca() override;

    /// Keeps and registers a model; `consulta` (may be null) is the query of the lists that
    /// list by the caller's query (the concept lists).
    Clisreg& agrega_modelo(std::unique_ptr<Clisreg> modelo, const char* consulta = nullptr);
    /// Shows the page of lists.
    void muestra_listas();

    std::string disposicion; // the layout handed to venCON::crea
    std::vector<std::int32_t> leidos;
    std::int32_t pagina_listas = 0; // set before construye to give the page a fixed id
    std::vector<std::unique_ptr<Clisreg>> modelos;

private:
    std::string m_campos;
    Clistas m_listas;
    std::vector<std::pair<Clisreg*, std::string>> m_consultas;
};

/// A grab of the panel compared with the reference image `nombre` of the window tests' data
/// ("" when they match, else what differs), allowing a share `tolerancia` of differing pixels.
std::string compara_panel(Cventana& p, const char* nombre, double tolerancia = 0.03);
/// Sends the command `id` (parameter `parametro`) to a window as its menus do; its answer.
std::intptr_t orden(Cventana& v, std::int32_t id, std::intptr_t parametro = 0);
/// Sends the command `id` to a document window as its own controls do; its answer.
std::intptr_t orden_documento(venDOC& v, std::int32_t id);
/// A script run on the project of a document window; its RetVal, or "fallo: <error>".
std::string guion_documento(venDOC& v, const char* codigo);
