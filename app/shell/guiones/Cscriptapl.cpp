#include "app/shell/guiones/Cscriptapl.h"

#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "app/budget/Cpresupuesto.h"
#include "app/shell/guiones/dialogo.h"
#include "app/shell/guiones/docbas.h"
#include "app/shell/guiones/doclib.h"
#include "app/shell/guiones/servicios.h"
#include "app/shell/guiones/ventana_guion.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/sys/caminos.h"
#ifdef CUBREL_DIALOGO_VENTANA
#include <QApplication>

#include "framework/script/herramientas.h"
#endif

namespace
{

#ifdef CUBREL_DIALOGO_VENTANA
// A run with windows (the desktop program), not a command-line one.
bool hay_ventanas_apl()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}
#endif

struct Global_apl {
    const char* nombre;
    int32_t id;
};
constexpr Global_apl GLOBALES_APL[] = {
    {"base", ID_BASE},
    {"Cbas", ID_BASE},
    {"screjecuta", ID_SCREJECUTA},
    {"dialogo", ID_DIALOGO},
    {"RetVal", ID_RETVAL},
    {"libro", ID_LIBRO},
    // The panels of the project's document window.
    {"panrotcrea", 3010},
    {"panauxcrea", 3011},
    {"pannuecrea", 3012},
    {"panvenlee", 3013},
    {"manvenlee", 3014},
    {"panbusqueda", 3015},
    {"panpresenta", 3015},
    {"pandibuja", 3016},
    {"panlinea", 3017},
    {"panabre", 3018},
    {"panprofoco", 3019},
    {"panproforzado", 3020},
    {"panprovirtual", 3021},
    {"pancierra", 30181},
};
// Ids of the members that need the document window.
bool es_panel_apl(int32_t id)
{
    return (id >= 3010 && id <= 3021) || id == 30181;
}

// The value of a script global as an integer; `defecto` when the script has none.
int32_t global_entero_apl(Cscript& h, const char* nombre, int32_t defecto)
{
    if (h.existe(nombre) != 1)
        return defecto;
    const Cdato& d = h.llama_texto(nombre, true);
    return d.tipo() == DATO_VACIO ? defecto : d.entero();
}

// Absolute path of a database file named by a script, with the program's extension when it
// has none; a connection text as it is.
std::string camino_base_apl(const std::string& nombre)
{
    if (nombre.find('=') != std::string::npos)
        return nombre; // a connection text
    std::string n = nombre;
    const size_t barra = n.find_last_of("/\\");
    const size_t punto = n.rfind('.');
    if (punto == std::string::npos || (barra != std::string::npos && punto < barra))
        n += ".qub";
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(a_utf8(n), ec);
    return ec ? n : de_utf8(p.string());
}

} // namespace

Cscriptapl::Cscriptapl(Cdocumento& proyecto, std::string archivo, Cglobales_guion* extra)
    : m_proyecto(proyecto), m_archivo(std::move(archivo)), m_extra(extra)
{
    registra_miembros_aplicacion();
    registra_miembros_doclib();
}

Cscriptapl::~Cscriptapl()
{
    if (m_base)
        m_base->libera();
}

int32_t Cscriptapl::busca_nombre(std::string_view nombre, int32_t& id)
{
    const std::string n(nombre);
    for (const Global_apl& g : GLOBALES_APL)
        if (compara_texto(n.c_str(), g.nombre, 1) == 0) {
            id = g.id;
            return S_OK;
        }
    if (m_extra && m_extra->busca(nombre, id) == S_OK && id >= ID_GLOBAL_EXTRA_MIN &&
        id <= ID_GLOBAL_EXTRA_MAX)
        return S_OK;
    return Cscript_base_apl::busca_nombre(nombre, id);
}

int32_t Cscriptapl::invoca_funcion_script(int32_t id, uint16_t modo, const Parametros& p,
                                          Variant* r)
{
    switch (id) {
    case ID_BASE:
        return base(p, r);
    case ID_SCREJECUTA:
        return screjecuta(p, r);
    case ID_DIALOGO: {
        if (p.numero() != 0)
            return DISP_E_BADPARAMCOUNT;
        auto* d = crea_dialogo_script(this);
        d->agrega_ref();
        if (r)
            r->pon_despacho(d);
        d->libera();
        return S_OK;
    }
    case ID_LIBRO: {
        if (p.numero() != 0)
            return DISP_E_BADPARAMCOUNT;
        auto* l = new docLIB(this);
        l->agrega_ref();
        if (r)
            r->pon_despacho(l);
        l->libera();
        return S_OK;
    }
#ifdef CUBREL_DIALOGO_VENTANA
    case 1200: // DEBUG: the debugger panel on this host, where there are windows
        if (hay_ventanas_apl())
            abre_depurador(nullptr, *this);
        return S_OK;
    case 10010: { // prin: also a line of the debug panel
        const int32_t e = Cscript_base_apl::invoca_funcion_script(id, modo, p, r);
        if (e == S_OK && p.numero() == 1 && hay_ventanas_apl()) {
            const Cdato d = Cdato::Cdato_variant(p.arg(0));
            const char* t = d.texto_formato(false, true, true);
            depura("%s", t ? t : "");
        }
        return e;
    }
#endif
    case ID_RETVAL:
        if (p.numero() > 1)
            return DISP_E_BADPARAMCOUNT;
        if (p.numero() == 0) {
            m_retval.clear();
            m_hay_retval = false;
            return S_OK;
        }
        {
            const Cdato d = Cdato::Cdato_variant(p.arg(0));
            const char* t = d.texto_formato(false, true, true);
            m_retval = t ? t : "";
        }
        m_hay_retval = true;
        return S_OK;
    default:
        break;
    }
    // The panel members drive the project's document window; a project open without one
    // answers bad parameters.
    if (es_panel_apl(id)) {
        Cventana_guion* v = m_proyecto.ventana_guion;
        return v ? v->miembro_ventana(*this, id, p, r) : DISP_E_BADPARAMCOUNT;
    }
    if (id >= ID_GLOBAL_EXTRA_MIN && id <= ID_GLOBAL_EXTRA_MAX && m_extra)
        return m_extra->invoca(*this, id, modo, p, r);
    return Cscript_base_apl::invoca_funcion_script(id, modo, p, r);
}

int32_t Cscriptapl::base(const Parametros& p, Variant* r)
{
    const size_t n = p.numero();
    if (n > 1)
        return DISP_E_BADPARAMCOUNT;
    if (n == 0) {
        // One object per host, so that its default record, phase and flags hold from one
        // use of `base` to the next.
        if (!m_base) {
            m_base = crea_docbas(this, m_proyecto, m_archivo, nullptr);
            m_base->agrega_ref();
        }
        if (r)
            r->pon_despacho(m_base);
        return S_OK;
    }
    const Variant& a = p.arg(0);
    std::string camino;
    if (a.tipo() == VT_I4) {
        if (a.i4() == 1) {
            // The project of the parallel window; nothing when there is none.
            Cventana_guion* v = m_proyecto.ventana_guion;
            Cdocumento* otro = v ? v->proyecto_paralelo() : nullptr;
            if (!otro)
                return S_OK;
            auto* b = crea_docbas(this, *otro, otro->archivo, nullptr);
            b->agrega_ref();
            if (r)
                r->pon_despacho(b);
            b->libera();
            return S_OK;
        }
        if (a.i4() != 0)
            return DISP_E_BADPARAMCOUNT;
        camino = m_archivo;
    } else if (a.tipo() == VT_BSTR) {
        camino = camino_base_apl(a.texto());
    } else {
        return DISP_E_BADPARAMCOUNT;
    }
    auto propio = std::make_unique<Cpresupuesto>();
    {
        Csilencio silencio;
        if (camino.empty() || propio->abre(camino.c_str(), 0, 0) != 0)
            return S_OK; // answers without a value; nothing stays open
    }
    Cdocumento& doc = *propio;
    auto* b = crea_docbas(this, doc, camino, std::move(propio));
    b->agrega_ref();
    if (r)
        r->pon_despacho(b);
    b->libera();
    return S_OK;
}

int32_t Cscriptapl::screjecuta(const Parametros& p, Variant* r)
{
    const size_t n = p.numero();
    if (n < 1 || n > 3)
        return DISP_E_BADPARAMCOUNT;
    for (size_t i = 0; i < n; ++i)
        if (p.arg(i).tipo() != VT_BSTR)
            return DISP_E_BADPARAMCOUNT;
    // The sub-report's variables come from this script's; texts are written as escaped
    // literals, so no value can change the prelude.
    std::string pre = formatea("var destino=%d;", global_entero_apl(*this, "destino", 0));
    if (existe("cni") == 1) {
        const Cdato& cni = llama_texto("cni", true);
        if (cni.tipo() == DATO_TEXTO && cni.longitud() > 0)
            pre += std::string("var cni=") + cni.literal_script() + ";";
    }
    pre += formatea("var pagact=%d;", global_entero_apl(*this, "pagact", 0) + 1);
    pre += formatea("var pagpri=%d;", global_entero_apl(*this, "pagpri", 0));
    pre += formatea("var pagult=%d;", global_entero_apl(*this, "pagult", 0));
    const std::string extra = n >= 2 ? p.arg(1).texto() : std::string();
    pre += extra;
    const std::string archivo = p.arg(0).texto();
    const std::string ajuste = n >= 3 ? p.arg(2).texto() : salida;
    Cguion_opciones o;
    o.archivo = archivo.c_str();
    o.preludio = pre.c_str();
    o.salida = ajuste.c_str();
    o.globales = m_extra;
    Cguion_resultado res;
    const int st = ejecuta_informe_proyecto(m_proyecto, o, &res);
    if (st != 0) {
        if (res.estado == SCRIPT_FALLO && res.paginas > 0) {
            // Failed after printing: what was printed counts.
        } else {
            return interrumpe(SCRIPT_FALLO);
        }
    }
    if (r)
        r->pon_i4(res.paginas + 1);
    return S_OK;
}
