/*
 * Runs report scripts on a script host that adds a printer object and report objects to the base
 * Cscript. ejecuta_informe gets the code from a string, a given file or a path found by name,
 * turning RTF into plain text. It then runs a prelude of globals before the report text. When the
 * text uses (pagtotal), a first pass runs the report only to count its pages. The script creates
 * the printer through impresor or Cimp, configured from the globals destino, pagpri, pagact and
 * pagult. It lives in m_impresor until libera_impresor records its page count, and the free
 * functions wrap a temporary host.
 */
#include "framework/script/informes/Cscrimp.h"

#include <algorithm>
#include <cstring>

#include "framework/core/Cdato.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/rtf.h"
#include "framework/script/graficos/basvek.h"
#include "framework/script/informes/impdis.h"
#include "framework/script/informes/impobj.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"

namespace
{

// Strips directories and the last extension, so "dir/ventas.xjs" gives "ventas". A name such as
// ".rc" stays whole because a dot at position 0 is not removed.
std::string nombre_de(const char* n)
{
    std::string s = n ? n : "";
    size_t b = s.find_last_of("/\\");
    if (b != std::string::npos)
        s.erase(0, b + 1);
    size_t p = s.rfind('.');
    if (p != std::string::npos && p > 0)
        s.erase(p);
    return s;
}

bool es_texto_v(const Variant& v)
{
    return v.tipo() == VT_BSTR;
}

// Reals and booleans pass as well, since entero_v converts them through cambia_tipo.
bool es_entero_v(const Variant& v)
{
    switch (v.tipo()) {
    case VT_I1: case VT_I2: case VT_I4: case VT_I8: case VT_UI1: case VT_UI2: case VT_UI4:
    case VT_UI8: case VT_INT: case VT_UINT: case VT_R8: case VT_R4: case VT_BOOL:
        return true;
    default:
        return false;
    }
}

int32_t entero_v(const Variant& v)
{
    Variant d;
    // Any value that cannot become VT_I4 yields 0.
    return cambia_tipo(d, v, VT_I4) == S_OK ? d.i4() : 0;
}

// The integer value of a script global, when the script defines it.
bool global_entero(Cscript& h, const char* nombre, int32_t& v)
{
    // Both an undefined global and a failed evaluation return false and leave v untouched.
    if (h.existe(nombre) != 1)
        return false;
    Variant r;
    if (h.evalua(nombre, &r, "IMP") != 0)
        return false;
    v = entero_v(r);
    return true;
}

} // namespace

Cscrimp::Cscrimp()
{
    registra_miembros_informe();
}

Cscrimp::~Cscrimp()
{
    libera_impresor();
}

int32_t Cscrimp::busca_nombre(std::string_view nombre, int32_t& id)
{
    std::string n(nombre);
    // Either name resolves to ID_IMPRESOR; every other name goes to the base lookup.
    if (compara_texto(n.c_str(), "impresor", 1) == 0 || compara_texto(n.c_str(), "Cimp", 1) == 0) {
        id = ID_IMPRESOR;
        return S_OK;
    }
    return Cscript::busca_nombre(nombre, id);
}

int32_t Cscrimp::invoca_funcion_script(int32_t id, uint16_t modo, const Parametros& p,
                                       Variant* r)
{
    if (id == ID_IMPRESOR)
        return crea_impresor(p, r);
    if (id == 10600 || id == ID_CIMA || id == ID_CVEK) {
        // With no result slot, the call succeeds without creating an object.
        if (!r)
            return S_OK;
        Despacho* o = crea_objeto_informe(*this, id);
        if (!o)
            return interrumpe(SCRIPT_FALLO);
        r->pon_despacho(o);
        return S_OK;
    }
    return Cscript::invoca_funcion_script(id, modo, p, r);
}

int32_t Cscrimp::crea_impresor(const Parametros& p, Variant* r)
{
    // A script that has exited through code gets no printer.
    if (estado() == SCRIPT_SALIR_CODIGO)
        return E_FAIL;
    // One printer per run: later calls hand back the same object and ignore their arguments.
    if (m_impresor) {
        if (r)
            r->pon_despacho(m_impresor);
        return S_OK;
    }
    size_t n = p.numero();
    // Accepted shapes are (), (name), (name, columns, gap) and (name, columns, gap, by-column
    // flag). Any other shape goes to the base handler.
    bool forma = n == 0 || (n == 1 && es_texto_v(p.arg(0))) ||
                 ((n == 3 || n == 4) && es_texto_v(p.arg(0)) && es_entero_v(p.arg(1)) &&
                  es_entero_v(p.arg(2)) && (n == 3 || es_entero_v(p.arg(3))));
    if (!forma)
        return Cscript::invoca_funcion_script(ID_IMPRESOR, DISPATCH_METHOD, p, r);
    int32_t destino = 0;
    {
        Variant d;
        if (existe("destino") == 1 && evalua("destino", &d, "IMP") == 0)
            destino = entero_v(d);
    }
    // destino comes from the script global, defaults to 0, and must lie in 0..5.
    if (destino < 0 || destino > 5) {
        error_mensaje("%s", LEN("Impresor: Destino desconocido"));
        return interrumpe(SCRIPT_FALLO);
    }
    Cimp* d = crea_dispositivo(*this, destino);
    if (!d)
        return interrumpe(SCRIPT_FALLO);
    // This reference belongs to m_impresor and is dropped in libera_impresor.
    d->agrega_ref(); // the host's
    if (n >= 1)
        d->nombre = p.arg(0).texto().substr(0, 255);
    int32_t cols = n >= 3 ? entero_v(p.arg(1)) : 1;
    d->columnas = std::max(1, cols);
    // The gap is kept only with two or more columns; otherwise it is forced to 0.
    d->hueco = d->columnas < 2 ? 0 : (n >= 3 ? entero_v(p.arg(2)) : 0);
    d->por_columna = n == 4 && entero_v(p.arg(3)) != 0;
    d->desplaza = 0;
    d->archivo_salida = archivo_salida;
    int32_t v = 0;
    if (global_entero(*this, "pagpri", v))
        d->pagpri = v;
    // A nonzero pagact shifts numbering so printing starts there. For example, pagpri 3 and pagact
    // 10 give desplaza 7, and pagpri 0 counts as 1.
    if (global_entero(*this, "pagact", v) && v != 0)
        d->desplaza = v - std::max(d->pagpri, 1);
    if (global_entero(*this, "pagult", v))
        d->pagult = v;
    if (d->abre() != 0) {
        // The error text is copied before release and then posted on the host. The run stops as
        // SCRIPT_PARADO rather than SCRIPT_FALLO.
        std::string error = ultimo_error;
        d->libera();
        error_pon(error.c_str());
        return interrumpe(SCRIPT_PARADO);
    }
    m_impresor = d;
    if (r)
        r->pon_despacho(d);
    return S_OK;
}

void Cscrimp::libera_impresor()
{
    if (m_impresor) {
        // The page count is read before the device is released.
        paginas_hechas = m_impresor->paginas;
        Cimp* d = m_impresor;
        m_impresor = nullptr;
        d->libera();
    }
}

void Cscrimp::fin_ejecucion()
{
    // The printer is closed only after a normal run or an exit. A close failure marks a
    // still-running script as failed.
    if (m_impresor && (estado() == SCRIPT_CORRIENDO || estado() == SCRIPT_SALIR)) {
        if (m_impresor->cierra() != 0 && estado() == SCRIPT_CORRIENDO)
            interrumpe(SCRIPT_FALLO);
    }
    Cscript::fin_ejecucion();
}

int Cscrimp::ejecuta_informe(const char* nombre, const char* codigo, const char* preludio,
                             int32_t* paginas, const char* archivo)
{
    std::string informe = nombre_de(nombre);
    std::string texto;
    if (codigo) {
        texto = codigo;
    } else {
        // An explicit archivo takes precedence. Otherwise the report name is looked up with the
        // "xjs" extension.
        std::string ruta = archivo && *archivo ? archivo : "";
        if (ruta.empty()) {
            const char* c = camino_informes(informe.c_str(), "xjs");
            ruta = c ? c : "";
        }
        Clis bytes(1);
        if (arclee(ruta.c_str(), bytes) != 0)
            return -1;
        std::string leido(bytes.texto(), static_cast<size_t>(bytes.numero()));
        // Trailing NUL bytes are dropped so the RTF test and the script text are not padded.
        while (!leido.empty() && leido.back() == 0)
            leido.pop_back();
        if (leido.rfind("{\\rtf", 0) == 0) {
            Clis l = Clis::Clis_texto(leido.c_str());
            const char* t = texto_rtf(l);
            leido = t ? t : "";
        }
        texto = leido;
    }
    std::string pre = preludio ? preludio : "";
    // The counting pass reruns the same code with pagtotal=0, destino=0 and pagpri=999999, then
    // prefixes "var pagtotal=<count>;". Because that prelude now holds "var pagtotal=", the inner
    // call does not count again.
    if (texto.find("(pagtotal)") != std::string::npos &&
        pre.find("var pagtotal=") == std::string::npos) {
        int32_t cuenta = 0;
        std::string contar = pre + "var pagpri=999999; var pagtotal=0; var destino=0;";
        if (int r = ejecuta_informe(nombre, texto.c_str(), contar.c_str(), &cuenta, archivo);
            r != 0)
            return r;
        limpia_error();
        pre += formatea("var pagtotal=%d;", cuenta);
    }
    // The report name is exposed to the script as the informe global.
    pre += std::string("var informe=") + Cdato::Cdato_texto(informe.c_str()).literal_script() +
           ";";
    std::snprintf(nombre_script, sizeof nombre_script, "%s", informe.c_str());
    paginas_hechas = 0;
    int r = arranca_motor_script();
    if (r == 0) {
        r = ejecuta(pre.c_str(), informe.c_str());
        if (r == 0 && estado() == SCRIPT_CORRIENDO)
            r = evalua_texto(texto.c_str(), informe.c_str());
        // fin_ejecucion is skipped after an exit through code.
        if (estado() != SCRIPT_SALIR_CODIGO)
            fin_ejecucion();
        // Any final state other than running, exit or stopped turns a zero result into -1.
        if (r == 0 && estado() != SCRIPT_CORRIENDO && estado() != SCRIPT_SALIR &&
            estado() != SCRIPT_PARADO)
            r = -1;
    }
    // The printer is released whether or not the run succeeded, so paginas always receives the
    // count.
    libera_impresor();
    if (paginas)
        *paginas = paginas_hechas;
    if (r == 0)
        cierra();
    return r;
}

int imprime_texto_informe(const char* codigo, const char* preludio, int32_t* paginas)
{
    Cscrimp host;
    return host.ejecuta_informe("", codigo ? codigo : "", preludio, paginas, nullptr);
}

int ejecuta_archivo_informe(const char* archivo, const char* codigo, const char* preludio,
                            const char* cierre, Cdato* resultado)
{
    Cscrimp host;
    return host.ejecuta_archivo(archivo, codigo, preludio, cierre, resultado);
}

int ejecuta_informe(const char* proyecto, const char* guion, const char* destino,
                    const char* salida)
{
    Cscrimp host;
    return ejecuta_informe(host, proyecto, guion, destino, salida);
}

int ejecuta_informe(Cscrimp& host, const char* proyecto, const char* guion, const char* destino,
                    const char* salida)
{
    struct Destino {
        const char* nombre;
        int valor;
    };
    // Both "html" and "htm" map to 5. An unknown or null name returns the result of error_mensaje
    // without running anything.
    static constexpr Destino DESTINOS[] = {{"impresora", 1}, {"pdf", 2}, {"txt", 3},
                                           {"rtf", 4},       {"html", 5}, {"htm", 5}};
    int d = -1;
    for (const Destino& x : DESTINOS)
        if (destino && compara_texto(destino, x.nombre, 1) == 0)
            d = x.valor;
    if (d < 0)
        return error_mensaje("%s (%s)", LEN("Impresor: Destino desconocido"),
                             destino ? destino : "");
    host.archivo_salida = salida ? salida : "";
    std::string pre = formatea("var destino=%d;", d);
    pre += std::string("var proyecto=") +
           Cdato::Cdato_texto(proyecto ? proyecto : "").literal_script() + ";";
    // guion serves as both the report name and the file path, so the script is read from that
    // path.
    return host.ejecuta_informe(guion, nullptr, pre.c_str(), nullptr, guion);
}
