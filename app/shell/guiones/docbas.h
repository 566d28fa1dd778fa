// The database objects that scripts receive for a project: `docBAS`, the project, and
// `docREC`, the rows of a query on it. Read-only members only so far. No Qt.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "framework/script/Cscript.h"

class Cconsulta;
class Cdocumento;

class docBAS : public Cbas
{
public:
    /// An object on `proyecto` (borrowed; must outlive it) whose file is `archivo` (1252).
    docBAS(Cscript* dueno, Cdocumento& proyecto, std::string archivo);

    int32_t id_de_nombre(std::string_view nombre, int32_t& id) override;
    std::span<const Miembro> miembros() const override;
    int32_t invoca(int32_t id, uint16_t modo, const Parametros& p, Variant* r,
                   Excepcion* e) override;

    Cdocumento& proyecto() const { return m_proyecto; }

private:
    // A failing query stops the script with an error (reason 2).
    int32_t falla();

    Cdocumento& m_proyecto;
    std::string m_archivo;
};

class docREC : public Cbas
{
public:
    /// Rows of a query of `base` (held with one reference while this lives).
    docREC(Cscript* dueno, docBAS& base);
    ~docREC() override;

    /// Opens the rows of `sql` (1252), read-only. 0 or -1 after recording the error.
    [[nodiscard]] int abre(const char* sql);

    int32_t id_de_nombre(std::string_view nombre, int32_t& id) override;
    std::span<const Miembro> miembros() const override;
    int32_t invoca(int32_t id, uint16_t modo, const Parametros& p, Variant* r,
                   Excepcion* e) override;

private:
    // The column of an integer index or a text name; -1 when there is none.
    int columna(const Variant& v);
    // Value of column n of the current row; false when it cannot be read.
    bool lee(int n, Cdato& dato);

    docBAS& m_base;
    std::unique_ptr<Cconsulta> m_consulta;
    std::vector<std::string> m_nombres; // column names looked up, by id
};

/// The member table of docBAS (for the hosts to register).
std::span<const Cbas::Miembro> miembros_docBAS();

/// Member ids of docBAS.
inline constexpr int32_t ID_BAS_ESBASE = 1999;
inline constexpr int32_t ID_BAS_ARCHIVO = 1001;
inline constexpr int32_t ID_BAS_BUSCA = 1004;
inline constexpr int32_t ID_BAS_BUSCA1 = 10041;
