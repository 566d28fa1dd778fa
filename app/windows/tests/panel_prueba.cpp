#include "app/windows/tests/panel_prueba.h"

#include "framework/core/lengua.h"
#include "framework/core/mem.h"

panPRU::panPRU(venDOC& ventana, std::int32_t tipo, const char* campos, Clistas listas)
    : venCON(ventana, tipo, "cubrel/pru.htm"), m_campos(campos ? campos : ""),
      m_listas(std::move(listas))
{
}

int panPRU::construye()
{
    // The field container of the pages and the notebook the pages go into.
    disposicion = "1 900:Tm\n900 910:TNm\n";
    cabecera_concepto(disposicion);
    // The type's own fields on a second page of the same notebook.
    const std::int32_t datos = nuevo_id();
    disposicion += formatea("%d  %d:TV,'%s'\n", 910, datos, LEN("&Datos"));
    disposicion += formatea("%d,T,,,:0  %s\n", datos, m_campos.c_str());
    if (m_listas) {
        pagina_listas = nuevo_id();
        disposicion += formatea("%d  %d:TV,'%s'\n", 910, pagina_listas, LEN("&Líneas"));
        m_listas(*this, disposicion, pagina_listas);
    }
    return crea(disposicion);
}
