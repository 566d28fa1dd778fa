/*
 * Builds a test panel of concepts and gives tests helpers to drive windows. construye writes a
 * layout text: notebook 910 gets the concept header, a Datos page with the given fields and, when
 * a list callback exists, a Líneas page whose column layout the callback appends. agrega_modelo
 * keeps each list model and, optionally, its query, which refresca reruns for the shown concept.
 * Free helpers compare a screenshot with a reference image, send orders to windows and run a
 * script on the project.
 */
#include "app/windows/tests/panel_prueba.h"

#include <cstdlib>

#include "app/shell/guiones/servicios.h"
#include "app/windows/venDOC.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/ui/tests/apoyo.h"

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
    // The page id is kept when the caller set one beforehand, so a fixed page number like 902
    // survives.
    if (m_listas) {
        if (!pagina_listas)
            pagina_listas = nuevo_id();
        disposicion += formatea("%d  %d:TV,'%s'\n", 910, pagina_listas, LEN("&Líneas"));
        Clis salida{1};
        m_listas(*this, salida, pagina_listas);
        // The callback writes its columns into salida; they are appended by byte count, and a
        // newline is added so later layout lines start fresh.
        disposicion.append(salida.datos(), static_cast<size_t>(salida.numero()));
        if (!disposicion.empty() && disposicion.back() != '\n')
            disposicion += '\n';
    }
    return crea(disposicion);
}

Clisreg& panPRU::agrega_modelo(std::unique_ptr<Clisreg> modelo, const char* consulta)
{
    // The reference is taken before the move; modelos owns the model from here on.
    Clisreg& m = *modelo;
    modelos.push_back(std::move(modelo));
    agrega_lista(&m);
    if (consulta)
        m_consultas.emplace_back(&m, consulta);
    return m;
}

void panPRU::muestra_listas()
{
    (void)contenedor_pon(910, pagina_listas);
    actualiza_paginas();
    refresca();
}

void panPRU::refresca()
{
    venCON::refresca();
    // Queries rerun only in mode 0 and only for lists on a shown page.
    if (modo() != 0)
        return;
    for (auto& [m, sql] : m_consultas)
        if (pagina_mostrada(m->id_padre))
            (void)m->lista(concepto(), sql.c_str());
}

std::string compara_panel(Cventana& p, const char* nombre, double tolerancia)
{
    // The variable is restored after capture; if it was unset, it comes back empty.
    const char* antes = std::getenv("CUBREL_DATOS_PRUEBA");
    const std::string guardado = antes ? antes : "";
    setenv("CUBREL_DATOS_PRUEBA", DATOS_VENTANAS, 1);
    procesa_pendientes();
    const std::string r = compara_con_referencia(captura(p.m_hwnd), nombre, tolerancia);
    setenv("CUBREL_DATOS_PRUEBA", guardado.c_str(), 1);
    return r;
}

std::intptr_t orden(Cventana& v, std::int32_t id, std::intptr_t parametro)
{
    Cmensaje m(v.m_hwnd, WM_ORDEN, static_cast<std::uintptr_t>(id), parametro, id);
    return v.mensaje(m);
}

std::intptr_t orden_documento(venDOC& v, std::int32_t id)
{
    Cmensaje m(v.m_hwnd, WM_USER, 0, 0, id);
    return v.mensaje(m);
}

std::string guion_documento(venDOC& v, const char* codigo)
{
    Cguion_opciones o;
    o.archivo = "prueba.xjs";
    o.codigo = codigo;
    Cguion_resultado r;
    if (ejecuta_guion_proyecto(v.documento(), o, &r) != 0 || r.estado != 0)
        return std::string("fallo: ") + ultimo_error;
    return r.retval;
}
