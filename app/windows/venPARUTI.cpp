/*
 * Runs the single parametric utilities window and the command handler it shares with the global
 * parametric window. A file-level pointer holds the one window open. crea reuses that window for
 * the same family, replaces it for another family, and the destructor clears the pointer. Owners
 * of a family call cierra_utilidades_parametricas before the family goes. mensaje handles the
 * commands only this window offers and passes the rest to orden_utilidades_par. That handler
 * checks, converts, compares, reports on the DLL and searches the document, then shows a report or
 * fills the "par2" selection.
 */
#include "app/windows/venPARUTI.h"

#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "app/parametric/Cparametrico.h"
#include "app/parametric/convierte.h"
#include "app/parametric/derivados.h"
#include "app/parametric/gespar.h"
#include "app/parametric/libreria.h"
#include "app/windows/venDOC.h"
#include "framework/core/Cadena.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/programa.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/mensajes.h"
#include "framework/ui/sisven.h"
#include "platform/ado/Valor.h"

namespace
{

// The utilities window open now, or null. It is set only after a successful build.
venPARUTI* g_utilidades = nullptr;

// Random derivatives made by one click.
constexpr int DERIVADOS_ALEATORIOS = 10;

// Shows the last recorded error through dueno's dialog when estado is non-zero, and returns estado
// unchanged.
int muestra_fallo(Ccontrol& dueno, int estado)
{
    if (estado != 0)
        (void)dueno.dialogo_error_cad(Cadena(ultimo_error));
    return estado;
}

void presenta(const Clistex& l)
{
    presenta_lineas(l);
}

// The project's selection titled "par2" from concept ides; false when there is none.
bool seleccion_par2(venDOC& v, const std::vector<std::int32_t>& ides)
{
    // An empty search returns false, so callers can say nothing was found instead of clearing the
    // selection.
    if (ides.empty())
        return false;
    Clis l(4);
    for (std::int32_t i : ides) {
        const std::int32_t k = -i; // concepts, not lines, in the window's selection
        (void)l.agrega(&k);
    }
    v.pon_seleccion_lista(l, "par2");
    return true;
}

// The project's folder is everything before the last '/' of its file, or "." when there is none;
// "/obras/a.qub" gives "/obras". The result is empty when the header names no DLL.
std::string ruta_dll(Cpresupuesto& doc)
{
    const char* n = doc.lee_cabecera("par_dll");
    std::string carpeta = doc.archivo;
    const size_t b = carpeta.find_last_of('/');
    carpeta = b == std::string::npos ? std::string(".") : carpeta.substr(0, b);
    return n && *n ? ruta_libreria(carpeta, n) : std::string();
}

} // namespace

// The text's bytes are inserted into a list of one-byte elements for the report viewer.
void presenta_texto_par(const std::string& texto)
{
    if (texto.empty())
        return;
    Clis l(1);
    (void)l.inserta(0, static_cast<int>(texto.size()), texto.data());
    (void)persona().presenta_texto(l);
}

// Each line is followed by "\n" before the whole text is shown as a single report.
void presenta_lineas(const Clistex& lineas)
{
    if (lineas.numero() == 0)
        return;
    std::string t;
    for (int i = 0; i < lineas.numero(); ++i)
        t += std::string(lineas.texto(i)) + "\n";
    Clis l(1);
    (void)l.inserta(0, static_cast<int>(t.size()), t.data());
    (void)persona().presenta_texto(l);
}

venPARUTI* venPARUTI::actual()
{
    return g_utilidades;
}

// Families are matched by address, not by content. A null family closes any window that is open.
void cierra_utilidades_parametricas(const Cparametrico* familia)
{
    if (g_utilidades && (!familia || &g_utilidades->familia() == familia))
        delete g_utilidades;
}

venPARUTI::venPARUTI(Cparametrico& familia, venDOC& ventana)
    : m_familia(familia), m_ventana(ventana)
{
}

venPARUTI::~venPARUTI()
{
    if (g_utilidades == this)
        g_utilidades = nullptr;
}

// A window open for another family is deleted first, which clears g_utilidades, so the next test
// builds a new one. A window for the same family is only brought forward.
venPARUTI* venPARUTI::crea(Cparametrico& familia, venDOC& ventana)
{
    if (g_utilidades && &g_utilidades->m_familia != &familia)
        delete g_utilidades;
    if (g_utilidades) {
        muestra_ventana_sis(g_utilidades->m_hwnd, true);
        (void)activa_ventana(g_utilidades->m_hwnd);
        return g_utilidades;
    }
    std::string l;
    l += formatea("1  901:TVc13\n");
    l += formatea("901\t 904:TVb2mr2,'%s',,::m\n", LEN("Paramétrico actual"));
    l += formatea("904  480:B,'%s',,:0\n", LEN("Restricciones del paramétrico actual"));
    l += formatea("904  485:B,'%s',,:0\n", LEN("Crear derivados aleatorios"));
    l += formatea("904  486:B,'%s',,:0\n", LEN("Crear derivados destacados aleatorios"));
    l += formatea("904  425:B,'%s',,:0\n",
                  LEN("Comparar solamente este parametrico con el paralelo..."));
    l += formatea("901\t 905:TVb2mr2,'%s',,::m\n", LEN("Todos los paramétricos"));
    l += formatea("905  410:B,'%s',,:2m\n", LEN("Chequear paramétricos..."));
    l += formatea("905  420:B,'%s',:0\n", LEN("Comparar paramétricos con el paralelo..."));
    l += formatea("905  430:B,'%s',,:m\n",
                  LEN("Convertir paramétricos FIEBDC interpretados a JavaScript..."));
    l += formatea("905  440:B,'%s',,:0\n",
                  LEN("Convertir paramétricos JavaScript a FIEBDC compilados (DLL)..."));
    l += formatea("905  460:B,'%s',,:m\n", LEN("Volcado de DLL paramétrica..."));
    l += formatea("905  470:B,'%s',,:0\n", LEN("Información de DLL paramétrica..."));
    l += formatea("901\t 906:TVb2mr2,'%s',,::m\n", LEN("Búsquedas"));
    l += formatea("906  490:B,'%s' B,'%s'\n", LEN("Todos los paramétricos"),
                  LEN("Paramétricos sin chequear"));
    l += formatea("906  492:B,'%s' B,'%s'\n", LEN("Derivados con familias"),
                  LEN("Derivados sin familias"));
    l += formatea("906  494:B,'%s' \n", LEN("Derivados sin padre o huerfanos"));
    l += formatea("906  495:B,'%s' \n", LEN("Recalcular derivados paramétricos"));
    l += "1,Tl0,,,:m  1000:PC PA\n";
    // The constructor is private, so this is the only way to build the window. A failed build
    // leaves g_utilidades null.
    auto* v = new venPARUTI(familia, ventana);
    if (v->crea_ventana(nullptr, "Pm4b4", "panparamutil", l.c_str(), 4) != 0) {
        delete v;
        return nullptr;
    }
    g_utilidades = v;
    pon_texto_ventana_sis(v->m_hwnd, formatea("%s %s", LEN("Utilidades"), nombre_programa()));
    // The stay-on-top flag is set before the window is shown, and it is raised and activated
    // afterwards so it appears in front.
    if (QWidget* w = widget_ventana(v->m_hwnd))
        w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    (void)v->muestra();
    if (QWidget* w = widget_ventana(v->m_hwnd))
        w->raise();
    (void)activa_ventana(v->m_hwnd);
    return v;
}

std::intptr_t venPARUTI::mensaje(Cmensaje& m)
{
    if (m.mensaje != WM_ORDEN)
        return 1;
    switch (m.id) {
    case 480: {
        presenta_texto_par(m_familia.lista_combinaciones());
        return 0;
    }
    case 485:
    case 486: {
        // Families without a positive ide are skipped. 486 passes true for the flag argument, and
        // both commands make DERIVADOS_ALEATORIOS derivatives seeded from std::rand.
        if (m_familia.ide() <= 0)
            return 0;
        Clistex informe;
        const int e =
            derivados_aleatorios(m_ventana.documento(), {m_familia.ide()}, DERIVADOS_ALEATORIOS,
                                 m.id == 486, static_cast<unsigned>(std::rand()), informe);
        if (muestra_fallo(*this, e) == 0)
            presenta(informe);
        // Only 485 refreshes the document window.
        if (m.id == 485)
            m_ventana.actualiza(3);
        return 0;
    }
    case 1000:
        envia_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1001:
        muestra_ayuda("cubrel/opcper.htm");
        return 0;
    default:
        return orden_utilidades_par(m.id, m_ventana, m_familia, *this) == 0 ? 0 : 1;
    }
}

// Dialogs use dueno's window handle, or null when dueno has no window. Every handled id returns 0
// even when its operation fails, because the failure has already been shown.
int orden_utilidades_par(std::int32_t id, venDOC& v, Cparametrico& familia, Ccontrol& dueno)
{
    Cpresupuesto& doc = v.documento();
    Hventana h = dueno.ventana() ? dueno.ventana()->m_hwnd : nullptr;
    Clistex informe;
    switch (id) {
    case 425:
    case 420: {
        // Both comparisons need the parallel document open. 420 compares every family; 425
        // compares only those matching the current family's code, and does nothing when that code
        // is empty.
        venDOC* p = v.paralela();
        if (!p || !p->documento().abierta())
            return muestra_fallo(dueno,
                                 error_mensaje("%s", LEN("No está abierto el archivo paralelo"))),
                   0;
        const std::string mascara = familia.codigo();
        if (id == 425 && mascara.empty())
            return 0;
        if (muestra_fallo(dueno, compara_parametricos(doc, id == 425 ? mascara.c_str() : nullptr,
                                                      informe, p->documento())) == 0)
            presenta(informe);
        return 0;
    }
    // The document window is refreshed even when the check fails.
    case 410:
        if (muestra_fallo(dueno, chequea_parametricos(doc, nullptr, informe, false)) == 0)
            presenta(informe);
        v.actualiza(3);
        return 0;
    case 430:
        if (muestra_fallo(dueno, convierte_parametricos_js(doc, nullptr, informe)) == 0)
            presenta(informe);
        v.actualiza(3);
        return 0;
    // After a successful DLL build the report is shown, and then the project file is reopened at
    // the document window's path. A build failure stops before the reopen.
    case 440: {
        if (muestra_fallo(dueno, genera_dll_parametrica(doc, informe)) != 0)
            return 0;
        presenta(informe);
        const std::string archivo = doc.archivo;
        const std::string camino = v.camino();
        (void)muestra_fallo(dueno, v.abre_archivo(archivo.c_str(), camino.c_str()));
        return 0;
    }
    // 460 dumps the project's DLL and 470 reports on it. Both fail with a message when the header
    // names no DLL.
    case 460:
    case 470: {
        const std::string ruta = ruta_dll(doc);
        if (ruta.empty())
            return muestra_fallo(
                       dueno,
                       error_mensaje("%s", LEN("El proyecto no tiene librería paramétrica"))),
                   0;
        const int e =
            id == 460 ? volcado_libreria(ruta, {}, informe) : informe_libreria(ruta, {}, informe);
        if (muestra_fallo(dueno, e) == 0)
            presenta(informe);
        return 0;
    }
    // Families are read from conpar and ordered by code. 491 keeps only those whose valt is 0.
    case 490:
    case 491: {
        Clis l(4);
        const std::string sql =
            formatea("select ide from con where ide in (select ide from conpar %s) order by cod",
                     id == 491 ? "where valt=0" : "");
        if (muestra_fallo(dueno, consulta_enteros(sql.c_str(), doc, l)) != 0)
            return 0;
        std::vector<std::int32_t> ides;
        for (int i = 0; i < l.numero(); ++i)
            ides.push_back(*l.elemento<std::int32_t>(i));
        if (!seleccion_par2(v, ides))
            (void)informa(h, LEN("Información"), LEN("No se han encontrado paramétricos"));
        return 0;
    }
    // 492 passes true to list derivatives with families, 493 false for those without.
    case 492:
    case 493: {
        std::vector<std::int32_t> ides;
        if (muestra_fallo(dueno, derivados_de_familias(doc, nullptr, id == 492, ides)) != 0)
            return 0;
        if (!seleccion_par2(v, ides))
            (void)informa(h, LEN("Información"), LEN("No se han encontrado derivados"));
        return 0;
    }
    // A derivative is orphaned when its codpar matches no concept's cod. For example, codpar "ABC"
    // with no concept coded "ABC" is selected. Each candidate costs two queries.
    case 494: {
        Clis l(4);
        if (muestra_fallo(dueno,
                          consulta_enteros("select ide from con where codpar <> ''", doc, l)) != 0)
            return 0;
        std::vector<std::int32_t> huerfanos;
        for (int i = 0; i < l.numero(); ++i) {
            const std::int32_t k = *l.elemento<std::int32_t>(i);
            const ado::Valor p[] = {ado::Valor(k)};
            const Cdato& d = consulta_valor(doc, "select codpar from con where ide=?", p);
            const std::string codpar = d.texto() ? d.texto() : "";
            const ado::Valor q[] = {ado::Valor::texto(codpar.c_str())};
            if (entero_sql(doc, "select ide from con where cod=?", q) <= 0)
                huerfanos.push_back(k);
        }
        if (!seleccion_par2(v, huerfanos))
            (void)avisa(h, LEN("Ninguna ocurrencia"),
                        LEN("No se ha encontrado ningun derivado paramétrico sin padre."),
                        LEN("#PAC"));
        return 0;
    }
    // Recalculates the derivatives whose code starts with the family's code, so "EHV010" becomes
    // the mask "EHV010*". The document is refreshed whether or not this fails.
    case 495: {
        if (familia.codigo().empty())
            return 0;
        const std::string mascara = familia.codigo() + "*";
        if (recalcula_derivados(doc, mascara.c_str(), informe) != 0)
            (void)avisa(h, LEN("Error"), "", LEN("#PAC"));
        else
            presenta(informe);
        v.actualiza(3);
        return 0;
    }
    default:
        return 1;
    }
}
