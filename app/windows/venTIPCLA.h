// The window "Tipos y clases de conceptos" of a document window: every type and class of
// the registry as an outline with its icon, code and number of concepts; search, icons,
// default icons, new concept, print and association of the current class. Window framework
// (Qt Widgets).
#pragma once
#include <cstdint>

#include "framework/core/lis.h"
#include "framework/ui/esquema.h"
#include "framework/ui/iconos.h"
#include "framework/ui/ven.h"

class Cpresupuesto;
class venDOC;

class venTIPCLA : public Cventana
{
public:
    explicit venTIPCLA(venDOC& ventana);
    /// Clears the owner's pointer.
    ~venTIPCLA() override;

    int crea(const char* posicion);
    std::intptr_t mensaje(Cmensaje& m) override;
    /// 1111 the icon chosen; 1297 with 504 recounts; any other code re-tests edit mode.
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor) override;
    int comando(std::int32_t id);
    /// The class entry of a visible row, -1 when none.
    std::int32_t indice_fila(std::int32_t fila) const;
    /// The query of command 1000 for a row (`control`: only the type without class).
    std::string consulta_busqueda(std::int32_t fila, bool control) const;
    std::int32_t numero_visibles() const { return m_esquema.numero_visibles(); }

private:
    int celda(void* c);
    void recuenta();
    void habilita_edicion();

    venDOC& m_ventana;
    Cpresupuesto& m_doc;
    Clis m_filas{12};
    Cesquema m_esquema{&m_filas};
    Ciconos m_iconos;
};

/// Shows, restores, activates and focuses the types window of the document window, or
/// creates it at `posicion`. Null after recording the error.
venTIPCLA* abre_ventana_tipos(venDOC& ventana, const char* posicion);
