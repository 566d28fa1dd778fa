/*
 * Helpers for the document window and its dialogs. texto_celda_erp fills grid cells from stored
 * lines whose fields are separated by '|'. elige_un_concepto picks one concept, and
 * edita_parametro_informe changes a report parameter chosen from a list. imprime_informes and
 * elige_informe let the user pick a report to print.
 */
#include "app/windows/ayudas_ventana.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/budget/tabtip.h"
#include "app/shell/informes/parinf.h"
#include "app/shell/informes/venINFSEL.h"
#include "app/windows/venCONSEL.h"
#include "app/windows/venDOC.h"
#include "framework/core/Cadena.h"
#include "framework/core/campos.h"
#include "framework/core/fectex.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/sys/caminos.h"
#include "framework/sys/carpetas.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/venVCAM.h"

int texto_celda_erp(const Clistex& lineas, const Ctabtip& tipos, std::int32_t rejilla, Ccelda& c)
{
    // A row outside the list leaves the cell untouched and counts as success.
    if (c.fila < 0 || c.fila >= lineas.numero())
        return 0;
    const char* t = lineas.texto(c.fila);
    // The fields are cut from a copy: the stored line never changes.
    const std::string linea = t ? t : "";
    std::vector<std::string> campos;
    size_t inicio = 0;
    for (;;) {
        const size_t f = linea.find('|', inicio);
        // An empty line gives one empty field, so n is never zero.
        campos.push_back(linea.substr(inicio, f == std::string::npos ? f : f - inicio));
        if (f == std::string::npos)
            break;
        inicio = f + 1;
    }
    const size_t n = campos.size(); // separators + 1
    // Columns count from the grid's base key. For "COD|3|1|45000|NOTE|OK" (n=6), column 2 gives
    // "COD", 3 gives the date for "45000", 4 gives "NOTE" and 5 gives "OK".
    switch (c.clave - rejilla) {
    case 1:
        // The icon of the second and third fields.
        c.ancho = 24;
        if (c.dc && n >= 3) {
            // The icon depends on the second and third fields read as integers; it is drawn only
            // when the cell has a drawing context.
            const char* icono = tipos.icono(texto_a_entero(campos[1].c_str()),
                                            texto_a_entero(campos[2].c_str()), 0);
            if (icono)
                (void)c.dc->icono_rect(Crec(c.izq, c.sup, c.der, c.inf), icono, 1, 1, nullptr, 0);
        }
        return 0;
    case 2:
        if (n < 2)
            return 0;
        return c.valor.pon_texto(campos[0].c_str());
    case 3:
        // At least four fields are needed, so n-3 is never the first field.
        if (n < 4)
            return 0;
        return c.valor.pon_texto(fecha_texto(texto_a_entero(campos[n - 3].c_str())));
    case 4:
        if (n < 3)
            return 0;
        return c.valor.pon_texto(campos[n - 2].c_str());
    case 5:
        if (n < 2)
            return 0;
        return c.valor.pon_texto(campos[n - 1].c_str());
    default:
        return 0;
    }
}

std::int32_t elige_un_concepto(venDOC& ventana, const char* texto, int modo, std::int32_t inicial,
                               int crea, std::int32_t* salida)
{
    Clis ides(4);
    // A nonzero starting concept is put in the list before the chooser runs.
    if (inicial != 0)
        (void)ides.agrega(&inicial);
    const int r = elige_concepto_codigo(ventana, texto ? texto : "", modo, ides, crea,
                                        ventana.m_hwnd, false, salida);
    // A failed or empty choice gives 0; otherwise the result is the last ide in the list.
    if (r != 0 || ides.numero() == 0)
        return 0;
    return *ides.elemento<std::int32_t>(ides.numero() - 1);
}

int acepta_seleccion(Cventana& dialogo)
{
    (void)dialogo.envia_usuario(1000);
    return -1;
}

int edita_parametro_informe(Cventana& d, Cparametros_informe& parametros,
                            std::int32_t& fila_informe, std::int32_t lista, const Ccambio_celda& a)
{
    // List 400 only records the chosen report row.
    if (lista == 400) {
        if (a.columna == VCAM_FILA)
            fila_informe = a.fila;
        return -1;
    }
    // Only a click in the active column of list 500, on a parameter that exists, edits anything.
    if (lista != 500 || a.columna != VCAM_ACTIVA || a.fila < 0 ||
        static_cast<size_t>(a.fila) >= parametros.lista().size())
        return -1;
    const Cparametro_informe& p = parametros.lista()[static_cast<size_t>(a.fila)];
    std::string nuevo;
    if (p.tipo == PARAMETRO_SINO) {
        // A yes/no parameter toggles: a value that reads as 0 becomes "1", and any other value
        // becomes "0".
        nuevo = texto_a_entero(p.valor.c_str()) == 0 ? "1" : "0";
    } else {
        char entrada[256] = {};
        // A text is shown without its delimiters and stored back in double quotes; a number is
        // shown with thousands separators and stored in plain form.
        if (p.tipo == PARAMETRO_TEXTO) {
            std::snprintf(entrada, sizeof entrada, "%s", p.valor.c_str());
            (void)quita_delimitadores(entrada);
        } else {
            std::snprintf(entrada, sizeof entrada, "%s",
                          real_texto_miles(texto_a_real(p.valor.c_str()), -1));
        }
        // A nonzero answer, as when the question is cancelled, leaves the parameter unchanged.
        if (pregunta_texto(d.m_hwnd, LEN("Cambiar parámetro"), p.descripcion.c_str(), entrada) != 0)
            return -1;
        nuevo = p.tipo == PARAMETRO_TEXTO ? formatea("\"%s\"", entrada)
                                          : std::string(real_texto(texto_a_real(entrada), -1));
    }
    // A failed change shows its error; list 500 is repainted either way.
    if (parametros.cambia(static_cast<size_t>(a.fila), nuevo) != 0)
        (void)d.dialogo_error_cad(Cadena(ultimo_error));
    (void)d.repinta_hijo(500, 1);
    return -1;
}

int venDOC::imprime_informes(Cventana* origen, const char* mascara, const char* programa)
{
    const char* ruta = camino_informes(mascara, "xjs");
    if (!ruta)
        return 0;
    Clistex lista;
    // A folder that cannot be read, or that holds no reports, returns 0 without showing anything.
    if (dirlee(std::string(ruta).c_str(), lista, 2, 0) != 0 || lista.numero() == 0)
        return 0;
    return elige_informe(origen, lista, programa);
}

int venDOC::elige_informe(Cventana* origen, const Clistex& lista, const char* programa)
{
    std::vector<std::string> candidatos;
    for (int i = 0; i < lista.numero(); ++i)
        candidatos.emplace_back(lista.texto(i));
    // The choice belongs to the origin window when one is given, otherwise to this window; a null
    // program is passed as an empty one.
    return elige_e_imprime(impresion_informes(), origen ? origen->m_hwnd : m_hwnd, candidatos,
                           programa ? programa : "");
}
