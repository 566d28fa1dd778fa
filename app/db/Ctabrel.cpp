/*
 * Sets up three table kinds on top of an ordered Ctabla, each tagged with its own m_tipo:
 * extension tables, line tables keyed by an owner, and relation tables keyed by two ides. Line and
 * relation tables add their required integer key fields and their indexes from the definition, and
 * name an index in m_extras. crea_linea and crea_relacion report an error and return 0 for a zero
 * key, and otherwise create the row through crea_registro_bd.
 */
#include "app/db/Ctabrel.h"

#include <string>

#include "app/db/Cbasedatos.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"

Ctabext::Ctabext(Cbasedatos& bd, const Cdeftab& def) : Ctabla(bd, def, Ordenada{})
{
    m_tipo = TABLA_EXTENSION;
}

Ctablin::Ctablin(Cbasedatos& bd, const Cdeftab& def) : Ctabla(bd, def, Ordenada{})
{
    m_tipo = TABLA_LINEAS;
    if (!m_def.clave1)
        return;
    // Without clave1 the line table gets no extra fields or indexes; otherwise the owner key is a
    // required integer field referencing tabla1, with its own index named in m_extras.
    agrega_campo(nullptr, m_def.clave1, TC_ENTERO, 0, CAMPO_REQUERIDO, m_def.tabla1);
    agrega_indice("indide1", m_def.clave1, 0);
    m_extras = {"indide1", nullptr, nullptr};
}

int32_t Ctablin::crea_linea(int32_t dueno)
{
    if (dueno == 0) {
        error_mensaje("%s", LEN("Campo índice 0"));
        return 0;
    }
    return crea_registro_bd(*this, Cdato::Cdato_entero(dueno));
}

Ctabrel::Ctabrel(Cbasedatos& bd, const Cdeftab& def, bool unica)
    : Ctabla(bd, def, Ordenada{}), m_unica(unica)
{
    m_tipo = TABLA_RELACION;
    if (!m_def.clave1 || !m_def.clave2)
        return;
    agrega_campo(nullptr, m_def.clave1, TC_ENTERO, 0, CAMPO_REQUERIDO, m_def.tabla1);
    agrega_campo(nullptr, m_def.clave2, TC_ENTERO, 0, CAMPO_REQUERIDO, m_def.tabla2);
    // The two-key index lists its fields joined by "|" and carries INDICE_CLAVE only when unica is
    // set; each key also gets a single-field index.
    agrega_indice("indide1ide2", std::string(m_def.clave1) + "|" + m_def.clave2,
                  unica ? INDICE_CLAVE : 0);
    agrega_indice("indide1", m_def.clave1, 0);
    agrega_indice("indide2", m_def.clave2, 0);
    m_extras = {"indide1ide2", nullptr, nullptr};
}

int32_t Ctabrel::crea_relacion(int32_t primero, int32_t segundo)
{
    // 0 is both the result for a zero key, reported here, and the value a failed creation would
    // give.
    if (primero == 0 || segundo == 0) {
        error_mensaje("%s", LEN("Campo índice 0"));
        return 0;
    }
    return crea_registro_bd(*this, Cdato::Cdato_entero(primero), segundo);
}
