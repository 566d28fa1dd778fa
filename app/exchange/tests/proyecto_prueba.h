// A new SQLite project in a test folder, for the tests of the formats that write into
// projects, with the measurement lines of a decomposition line by codes. No Qt.
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/tests/monedas_prueba.h"
#include "app/db/consultas.h"
#include "app/exchange/tests/prueba_bc3.h"
#include "app/works/gesmed.h"
#include "platform/ado/Valor.h"

namespace prueba_proyecto
{

class Cobra_prueba
{
public:
    explicit Cobra_prueba(const prueba_bc3::Ccarpeta& carpeta, const char* nombre = "obra.qub")
        : m_ruta(carpeta.ruta() + "/" + nombre)
    {
        m_creada = usa_datos_programa() && m_doc.crea(m_ruta.c_str()) == 0;
    }
    ~Cobra_prueba() { (void)m_doc.cierra(); }
    bool creada() const { return m_creada; }
    Cpresupuesto& doc() { return m_doc; }
    const std::string& ruta() const { return m_ruta; }

    /// The line from the concept with code `padre` to the one with code `hijo` (0: none).
    int32_t linea(const char* padre, const char* hijo)
    {
        const ado::Valor p[] = {ado::Valor::texto(padre), ado::Valor::texto(hijo)};
        return entero_sql(m_doc,
                          "select r.ide from rcc r, con a, con b where r.com=a.ide and "
                          "r.des=b.ide and a.cod=? and b.cod=?",
                          p);
    }
    /// The measurement lines of that line.
    std::vector<gesmed::Clinmed> mediciones(const char* padre, const char* hijo)
    {
        gesmed m(&m_doc);
        if (m.lee(linea(padre, hijo)) != 0)
            return {};
        return m.lineas;
    }

private:
    std::string m_ruta;
    Cpresupuesto m_doc;
    bool m_creada = false;
};

} // namespace prueba_proyecto
