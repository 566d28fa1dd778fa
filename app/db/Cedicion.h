// Edit scope: puts a database in edit and exclusive mode for one operation and restores
// its modes on every way out. No Qt.
#pragma once
#include <cstdint>

class Cbasedatos;

class Cedicion
{
public:
    /// `bd` is borrowed and must outlive the scope. With `requiere_edicion` a read-only
    /// database is not switched into edit mode by the scope.
    explicit Cedicion(Cbasedatos& bd, bool requiere_edicion = false);
    /// Ends the scope (termina).
    ~Cedicion();
    Cedicion(const Cedicion&) = delete;
    Cedicion& operator=(const Cedicion&) = delete;

    /// Enters edit and exclusive mode. 0, or the error with the modes unchanged.
    [[nodiscard]] int inicia();
    /// The same after checking the right "EXC" and that the document is not upgrading.
    [[nodiscard]] int exclusiva();
    /// Restores the saved modes when this scope changed them. 0 or the error.
    int termina();
    bool armada() const { return m_armada != 0; }

private:
    Cbasedatos& m_bd;
    int32_t m_armada = 0;
    int32_t m_requiere_edicion;
    int32_t m_edicion = 0;
    int32_t m_exclusivo = 0;
};

/// Whether the user has a right. Rights are not kept by this system: any non-empty code is
/// granted, so no check that uses it protects anything.
int tiene_permiso(const char* derecho);
