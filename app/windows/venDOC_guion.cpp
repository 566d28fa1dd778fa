// The script members that drive the document window: the "pan" members of the application
// host, the parallel window's project, and the phase and scope operations that ask and
// refresh through the window.
#include <QTimer>
#include <string>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/ambitos.h"
#include "app/db/consultas.h"
#include "app/shell/escritorio/venPRI.h"
#include "app/shell/guiones/seleccion.h"
#include "app/windows/nucleo/estado_ventanas.h"
#include "app/windows/fichas_obra.h"
#include "app/windows/venDOC.h"
#include "app/windows/venROT.h"
#include "app/windows/venAUX.h"
#include "app/works/fases.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/script/Cscript.h"
#include "framework/sys/caminos.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/sisven.h"
#include "platform/ado/Valor.h"

namespace
{

// Only a 32-bit integer variant counts, so a string holding digits or a variant of any other
// numeric kind is rejected by every caller.
bool es_entero(const Variant& v)
{
    return v.tipo() == VT_I4;
}

// An optional integer argument: `defecto` when absent; false when of another kind.
bool entero_opcional(const Parametros& p, size_t i, int32_t defecto, int32_t& valor)
{
    // The default is stored first, so an absent argument still leaves a usable value. For example,
    // a call with one argument asked for index 2 returns true with `valor` equal to `defecto`.
    valor = defecto;
    if (p.numero() <= i)
        return true;
    if (!es_entero(p.arg(i)))
        return false;
    valor = p.arg(i).i4();
    return true;
}

// A window operation's integer answer; 1111 stands for bad parameters.
int32_t resultado(int32_t valor, Variant* r)
{
    // A window operation that answers 1111 becomes a bad-parameter error for the script, and `r`
    // is left untouched. Any other value, such as -1 for a failure, goes to the script with S_OK.
    if (valor == 1111)
        return DISP_E_BADPARAMCOUNT;
    if (r)
        r->pon_i4(valor);
    return S_OK;
}

} // namespace

Cdocumento* venDOC::proyecto_paralelo()
{
    // Yields the parallel window's document only while that window exists and its document is
    // open; otherwise it yields null.
    return m_paralela && m_paralela->m_documento->abierto ? m_paralela->m_documento : nullptr;
}

int32_t venDOC::miembro_ventana(Cscript&, int32_t id, const Parametros& p, Variant* r)
{
    const size_t n = p.numero();
    Cpresupuesto& doc = *m_documento;
    switch (id) {
    case ID_PANDIBUJA: {
        int32_t codigo = 0;
        // The single optional integer is the code passed to every panel; with no argument the
        // panels get 0.
        if (n > 1 || !entero_opcional(p, 0, 0, codigo))
            return DISP_E_BADPARAMCOUNT;
        // Every existing panel is notified before list 500 is repainted, so the grid shows what
        // the panels changed.
        for (int i = 0; i < NUM_PANELES_DOC; ++i)
            if (Cventana* v = m_paneles[i])
                (void)v->notifica(static_cast<std::uintptr_t>(codigo), 0);
        (void)repinta_hijo(500, 0);
        return S_OK;
    }
    case ID_PANLINEA: {
        if (n != 1 || !es_entero(p.arg(0)))
            return DISP_E_BADPARAMCOUNT;
        const int32_t linea = p.arg(0).i4();
        // Only the first position whose line ide matches is selected. A line that is not listed
        // leaves the selection alone and still returns S_OK.
        for (int32_t pos = 0; pos < m_lineas.numero(); ++pos)
            if (*m_lineas.elemento<std::int32_t>(pos) == linea) {
                m_seleccion.libera();
                (void)m_seleccion.agrega(&pos);
                (void)lista_pon_actual(500, pos);
                break;
            }
        return S_OK;
    }
    case ID_MANVENLEE: {
        if (n != 1 || p.arg(0).tipo() != VT_BSTR)
            return DISP_E_BADPARAMCOUNT;
        const std::string nombre = p.arg(0).texto();
        // The window-state file is looked up by name with the "mac" kind. A missing file, or no
        // main frame, gives the script -1 instead of an error.
        const char* ruta = camino_ventanas(nombre.c_str(), "mac");
        if (!m_principal || !ruta)
            return resultado(-1, r);
        const std::string archivo = ruta;
        Clectura_estado lectura;
        if (lee_estado(archivo.c_str(), lectura) != 0)
            return resultado(-1, r);
        // A file that closes this window would take the running script's project with it:
        // it is read once the script has returned.
        if (lectura.cierra == m_numero) {
            venPRI* marco = m_principal;
            // The lambda captures the frame pointer and a copy of the path, never `this`, because
            // this window may be closed by the time it runs. It checks that the global frame is
            // still the same one before reading the file.
            QTimer::singleShot(0, [marco, archivo] {
                if (::principal != marco) // the frame went first
                    return;
                if (marco->lee_estado_ventanas(archivo.c_str()) != 0)
                    (void)::dialogo_error_cad(nullptr, Cadena(ultimo_error));
            });
            // The deferred read reports 0 at once; any failure later appears only as an error
            // dialog.
            return resultado(0, r);
        }
        return resultado(m_principal->lee_estado_ventanas(archivo.c_str()), r);
    }
    case ID_PANCIERRA: {
        int32_t otra = 0;
        if (n > 1 || !entero_opcional(p, 0, 0, otra))
            return DISP_E_BADPARAMCOUNT;
        // A nonzero argument closes the parallel window's file. Asking for it when there is no
        // parallel window is reported as bad parameters.
        venDOC* v = otra ? m_paralela : this;
        if (!v)
            return DISP_E_BADPARAMCOUNT;
        (void)v->cierra_archivo();
        v->actualiza(5);
        return resultado(0, r);
    }
    case ID_PANBUSQUEDA: {
        // Accepted forms are (query or list), (query or list, title string), and (list, title,
        // third argument); a third argument with a query is rejected below.
        if (n < 1 || n > 3 || (n >= 2 && p.arg(1).tipo() != VT_BSTR))
            return DISP_E_BADPARAMCOUNT;
        const std::string titulo = n >= 2 ? p.arg(1).texto() : std::string();
        if (p.arg(0).tipo() == VT_BSTR) {
            if (n > 2)
                return DISP_E_BADPARAMCOUNT;
            const std::string sql = p.arg(0).texto();
            // The project selection keeps either the query or the ides, never both, so the other
            // part is cleared each time.
            m_seleccion_proyecto.titulo = titulo;
            m_seleccion_proyecto.consulta = sql;
            m_seleccion_proyecto.ides.clear();
            pon_seleccion_sql(sql.c_str(), titulo.c_str());
            return S_OK;
        } else {
            // A list of concept ides.
            Clis lista(4);
            if (script_a_enteros(p.arg(0), lista) != 0)
                return DISP_E_BADPARAMCOUNT;
            m_seleccion_proyecto.titulo = titulo;
            m_seleccion_proyecto.consulta.clear();
            m_seleccion_proyecto.ides.clear();
            for (int i = 0; i < lista.numero(); ++i)
                m_seleccion_proyecto.ides.push_back(*lista.elemento<std::int32_t>(i));
            // Concepts, not lines, in the window's selection.
            for (int i = 0; i < lista.numero(); ++i)
                *lista.elemento<std::int32_t>(i) = -*lista.elemento<std::int32_t>(i);
            // For example, ides {12, 40} are stored as {12, 40} in the project selection but reach
            // the window as {-12, -40}.
            pon_seleccion_lista(lista, titulo.c_str());
        }
        return S_OK;
    }
    case ID_PANPROFOCO:
    case ID_PANPROFORZADO:
    case ID_PANPROVIRTUAL: {
        // Focus and creation both default to 1. An ide of 0 returns S_OK without setting `r`.
        int32_t foco = 1, crea = 1;
        if (n < 1 || n > 3 || !es_entero(p.arg(0)) || !entero_opcional(p, 1, 1, foco) ||
            !entero_opcional(p, 2, 1, crea))
            return DISP_E_BADPARAMCOUNT;
        const int32_t ide = p.arg(0).i4();
        if (ide == 0)
            return S_OK;
        const ado::Valor v[] = {ado::Valor(ide)};
        // The concept's type chooses which panel opens; the result tells whether such a panel is
        // shown.
        const int32_t tipo = entero_sql(doc, "select tip from con where ide=?", v);
        const int hay = muestra_panel_tipo(tipo, foco != 0, crea != 0);
        // Only the forced and virtual variants notify the panel: 2222 for forced, 3333 for
        // virtual, with the concept ide as the second value.
        if (hay && id != ID_PANPROFOCO)
            if (auto* w = reinterpret_cast<Cventana*>(doc.tipos().ventana(tipo)))
                (void)w->notifica(id == ID_PANPROFORZADO ? 2222 : 3333, ide);
        return resultado(hay, r);
    }
    case ID_PANROTCREA: {
        // A field "table.field", or a label type.
        if (n != 1)
            return DISP_E_BADPARAMCOUNT;
        // An integer argument becomes its decimal text, so 7 arrives as "7".
        const std::string campo =
            p.arg(0).tipo() == VT_BSTR ? p.arg(0).texto() : std::to_string(p.arg(0).i4());
        (void)abre_clasificacion_campo(*this, campo.c_str());
        return S_OK;
    }
    case ID_PANAUXCREA: {
        if (n > 1 || (n == 1 && p.arg(0).tipo() != VT_BSTR))
            return DISP_E_BADPARAMCOUNT;
        const std::string tabla = n == 1 ? p.arg(0).texto() : std::string();
        // Without a table name, null is passed. A failure shows error 1 but still returns S_OK to
        // the script.
        if (!abre_auxiliares(*this, tabla.empty() ? nullptr : tabla.c_str()))
            (void)muestra_error(1);
        return S_OK;
    }
    case ID_PANNUECREA: {
        // type, class, mode, date, code, summary
        int32_t tipo = 1, clase = 0, modo = 10, fecha = 0;
        if (n > 6 || !entero_opcional(p, 0, 1, tipo) || !entero_opcional(p, 1, 0, clase) ||
            !entero_opcional(p, 2, 10, modo) || !entero_opcional(p, 3, 0, fecha) ||
            (n > 4 && p.arg(4).tipo() != VT_BSTR) || (n > 5 && p.arg(5).tipo() != VT_BSTR))
            return DISP_E_BADPARAMCOUNT;
        const std::string codigo = n > 4 ? p.arg(4).texto() : std::string();
        const std::string resumen = n > 5 ? p.arg(5).texto() : std::string();
        // The answer goes through `resultado`, so 1111 from the concept request becomes a
        // bad-parameter error.
        return resultado(pide_nuevo_concepto_texto(*this, tipo, clase, modo, fecha,
                                                   codigo.c_str(), resumen.c_str()),
                         r);
    }
    case ID_PANVENLEE:
    case ID_PANABRE:
    default: {
        // Panels this version does not have yet: said, never silently.
        const char* QUE[] = {"panrotcrea", "panauxcrea", "pannuecrea", "panvenlee"};
        // Ids in the range from ID_PANROTCREA to ID_PANVENLEE pick their name from QUE by their
        // offset from ID_PANROTCREA; every other id reports "panabre".
        const char* que =
            id >= ID_PANROTCREA && id <= ID_PANVENLEE ? QUE[id - ID_PANROTCREA] : "panabre";
        (void)pendiente(0, que);
        return S_OK;
    }
    }
}

int venDOC::elimina_fase(int32_t fase)
{
    // The refresh with code 4 happens whatever status the deletion returns.
    const int st = ::elimina_fase(*m_documento, fase, true);
    actualiza(4);
    return st;
}

int venDOC::recrea_fase(int32_t fase)
{
    Cpresupuesto& doc = *m_documento;
    // Phases are numbered from 1 to `num_fases()`, so 0 or any larger number means there is no
    // selection.
    if (fase < 1 || fase > doc.num_fases())
        return error_pon(LEN("No hay fase seleccionada"));
    if (!doc.modo_edicion)
        return error_pon(LEN("Para recrear una fase necesita estar en Modo Edición"));
    const std::string texto =
        formatea("%s\n(%s)",
                 LEN("Esta función copia los datos de la fase anterior\nde forma similar a "
                     "cuando se crea una nueva fase.\nPuede copiar solo descomposiciónes o solo "
                     "mediciones.\n¿Esta seguro que quiere recrear la fase seleccionada?"),
                 descripcion_fase(doc, fase).c_str());
    // The button the person chooses among the three is passed unchanged as the recreation mode.
    const int modo = ::pregunta(m_hwnd, LEN("Recrear Fase"), texto.c_str(), LEN("Todo"),
                                LEN("Descomposición"), LEN("Medición"), nullptr, "#PCA");
    const int st = recrea_fase_modo(doc, fase, modo);
    actualiza(4);
    return st;
}

int venDOC::elimina_ambito(int32_t ambito)
{
    // As with phases, the window is refreshed with code 4 even when the deletion fails.
    const int st = ambito_elimina(*m_documento, ambito);
    actualiza(4);
    return st;
}
