// The workbook object of scripts (`libro()`): writes an .xlsx workbook cell by cell or reads
// the cells of one, rows and columns from 0. Members answer 0 or -1 with the error recorded;
// `lee` gives a number, a text, or "" for an empty cell. No Qt.
#pragma once
#include <memory>

#include "framework/script/Cscript.h"

class Clibro_escritura;
class Clibro_lectura;

class docLIB : public Cbas
{
public:
    explicit docLIB(Cscript* dueno);
    ~docLIB() override;

    int32_t id_de_nombre(std::string_view nombre, int32_t& id) override;
    std::span<const Miembro> miembros() const override;
    int32_t invoca(int32_t id, uint16_t modo, const Parametros& p, Variant* r,
                   Excepcion* e) override;

private:
    std::unique_ptr<Clibro_escritura> m_escritura;
    std::unique_ptr<Clibro_lectura> m_lectura;
    int m_hoja = -1; // the sheet read
};

/// Registers the member table (Cbas::registra_miembros).
void registra_miembros_doclib();
