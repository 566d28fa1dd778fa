// The auxiliary code tables of a document window: the pick list "panauxsel" (venAUXSEL) of
// the table search and the editing panel "Tablas auxiliares" (venAUX), one table at a time
// in an editable grid, with reordering and the copy to the parallel window. Window
// framework (Qt Widgets).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/navigation/auxiliares.h"
#include "framework/core/lis.h"
#include "framework/ui/ven.h"

class Cpresupuesto;
class Ctabla;
class venDOC;

class venAUXSEL : public Cventana
{
public:
    /// `ides`, `elegido` and `resultado` are the caller's and outlive the dialog.
    venAUXSEL(Ctabla& tabla, const Clis& ides, std::int32_t& elegido, std::int32_t& resultado)
        : m_tabla(tabla), m_ides(ides), m_elegido(elegido), m_resultado(resultado)
    {
    }
    std::intptr_t mensaje(Cmensaje& m) override;

private:
    std::int32_t id_fila(std::int32_t fila) const;
    Ctabla& m_tabla;
    const Clis& m_ides;
    std::int32_t& m_elegido;
    std::int32_t& m_resultado;
};

/// Shows the pick list over `ides` standing on `elegido`: the chosen id, 0 when cancelled.
/// Without a person the script's answer (window "panauxsel") is the row.
std::int32_t elige_auxiliar(Hventana dueno, Ctabla& tabla, const Clis& ides, std::int32_t elegido,
                            const char* titulo);

/// The table search's person in a window: the pick list and the creation question.
class Cdialogo_tabla_ventana : public Cdialogo_tabla
{
public:
    explicit Cdialogo_tabla_ventana(Hventana dueno) : m_dueno(dueno) {}
    std::int32_t elige(Ctabla& tabla, const Clis& ides, const char* titulo) override;
    bool pregunta_alta(const char* titulo, const char* texto, std::string& descripcion) override;

private:
    Hventana m_dueno;
};

class venAUX : public Cventana
{
public:
    /// Registers itself as the window's auxiliary panel; `crea` builds it.
    explicit venAUX(venDOC& ventana);
    /// Saves the shown table's position and clears the owner's pointer.
    ~venAUX() override;

    /// Builds and shows the panel on the table named `tabla` (null: the saved position). 0,
    /// or 1 after recording the error (no auxiliary table; the caller deletes the panel).
    [[nodiscard]] int crea(const char* tabla);
    std::intptr_t mensaje(Cmensaje& m) override;
    /// 0 nothing; 1 shows the table named by `tabla` (or reloads the shown one).
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t tabla) override;

    venDOC& ventana_documento() const { return m_ventana; }
    Ctabla* tabla() const { return m_tabla; }
    int posicion() const { return m_posicion; }
    const Clis& ides() const { return m_ides; }
    Clis& seleccion() { return m_seleccion; }
    /// "Mueve" and "Traslada" (0, or the error recorded; the panel shows it).
    [[nodiscard]] int mueve_filas();
    [[nodiscard]] int traslada_filas();

private:
    void carga();
    bool ordenada();
    Cpresupuesto& m_documento;
    venDOC& m_ventana;
    std::vector<Ctabla*> m_tablas;
    int m_posicion = 0;
    Ctabla* m_tabla = nullptr;
    Clis m_ides{4};
    Clis m_seleccion{4};
    std::int32_t m_orden = 0;
};

/// Shows the window's auxiliary panel (creating it), on the table named `tabla` (may be
/// null). The panel, or null after recording the error.
venAUX* abre_auxiliares(venDOC& ventana, const char* tabla);
