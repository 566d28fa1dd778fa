/*
 * Wraps a pricing-database library loaded at run time, whose Bdc* functions are looked up by name
 * the first time they are used and kept in `m_f`. Each wrapper fetches its function through
 * `funcion`, calls it, and on failure passes the library's error code through Error or GloError to
 * mensaje_error, which sets the program's error message. Handles opened by Lee and Decodifica are
 * kept in `m_abiertos` so that `cierra` can close them before unloading. Cpardll uses this wrapper
 * for a parametric family: `define` reads parameters, options and allowed combinations;
 * `decodifica` turns a code into choices; and `calcula` fills the result with texts, specification
 * and either a price or decomposition lines.
 */
#include "app/parametric/Cbdc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include <dlfcn.h>

#include "app/parametric/gespar.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"

namespace
{
// Only a shared object of this platform is loaded: a library built for Windows is code of
// another system (its catalogue is read as data elsewhere).
bool es_elf(const std::string& ruta)
{
    // A file shorter than four bytes fails the read and counts as not loadable.
    std::ifstream f(ruta, std::ios::binary);
    char m[4] = {};
    return f.read(m, 4) && std::memcmp(m,
                                       "\x7f"
                                       "ELF",
                                       4) == 0;
}

std::string texto_o_vacio(const char* t)
{
    return t ? t : "";
}
} // namespace

int Cbdc::abre(const std::string& ruta)
{
    // Opening the path already loaded does nothing, so the open handles and functions found are
    // kept.
    if (m_modulo && ruta == m_ruta)
        return 0;
    cierra();
    // An empty path leaves the library closed, which is not an error.
    if (ruta.empty())
        return 0;
    if (!es_elf(ruta))
        return error_mensaje("%s (%s): %s", LEN("Al abrir librería"), ruta.c_str(),
                             LEN("no es una librería de este sistema"));
    // Local binding: the library's names never resolve other libraries' references.
    void* m = dlopen(ruta.c_str(), RTLD_LOCAL | RTLD_NOW);
    if (!m) {
        const char* e = dlerror();
        return error_mensaje("%s (%s): %s", LEN("Al abrir librería"), ruta.c_str(), e ? e : "");
    }
    m_modulo = m;
    m_ruta = ruta;
    // Both values stay 0 when the library does not export them; `cierra` resets them to 0.
    if (funcion("BdcCodificacion"))
        m_codificacion = m_f.BdcCodificacion();
    if (funcion("BdcTipoPliego"))
        m_tipo_pliego = m_f.BdcTipoPliego();
    return 0;
}

void Cbdc::cierra()
{
    if (!m_modulo)
        return;
    // Handles still open are closed while the library's code is loaded, because dlclose removes
    // the functions they need.
    if (funcion("BdcCierra"))
        for (BDC_HANDLE h : m_abiertos)
            (void)m_f.BdcCierra(h);
    m_abiertos.clear();
    dlclose(m_modulo);
    m_modulo = nullptr;
    m_ruta.clear();
    m_codificacion = m_tipo_pliego = 0;
    // The cached function pointers would point into the unloaded library, so they are dropped.
    m_f = Cranuras{};
}

void* Cbdc::funcion(const char* nombre)
{
    if (!m_modulo)
        return nullptr;
// The macro expands once for each export listed in BDC_EXPORTACIONES. A matching name is looked up
// with dlsym only while its slot is null, so a missing symbol is looked for again on each request.
// A name not in the list gives null.
#define BDC_BUSCA(r, n, a)                                                                         \
    if (std::strcmp(nombre, #n) == 0) {                                                            \
        if (!m_f.n)                                                                                \
            m_f.n = reinterpret_cast<n##_f>(dlsym(m_modulo, #n));                                  \
        return reinterpret_cast<void*>(m_f.n);                                                     \
    }
    BDC_EXPORTACIONES(BDC_BUSCA)
#undef BDC_BUSCA
    return nullptr;
}

int Cbdc::mensaje_error(int c, const char* texto)
{
    // Code 0 means no error and sets no message.
    if (c == 0)
        return 0;
    struct Cbit {
        int bit;
        const char* texto;
    };
    // The bits are tried in table order and only the first one set is reported. 0x8000 is tested
    // before 0x800, so a code with both reports "Combinación no soportada".
    const Cbit bits[] = {
        {0x2, LEN("Se pasó a BdcCalcula o BdcGloCalcula un parámetro inexistente")},
        {0x4, LEN("Se pasó a BdcCalcula o BdcGloCalcula una opción inexistente")},
        {0x8, LEN("Se definieron más de 62 opciones")},
        {0x10, LEN("Se intentó calcular un precio sin leer")},
        {0x20, LEN("Se intentó acceder a datos de un derivado no calculado")},
        {0x40, LEN("Se intentó acceder a un ele. de la descomposición inexistente")},
        {0x80, LEN("No existe código definido")},
        {0x100, LEN("Memoria insuficiente")},
        {0x200, LEN("Se pasó un HANDLE nulo")},
        {0x400, LEN("El formato de texto solicitado no está soportado por la BDC")},
        {0x8000, LEN("Combinación no soportada")},
        {0x800, LEN("No existe ningún Banco de Precios")},
    };
    // Bit 1 means the library wrote its own text, which is used as given. For example, code 0x3
    // reports that text, while 0x6 reports the message for 0x2.
    if (c & 1) {
        const std::string t = texto_o_vacio(texto);
        return error_pon(t.c_str());
    }
    for (const Cbit& b : bits)
        if (c & b.bit)
            return error_mensaje("%s", b.texto);
    return error_mensaje("%s (%#x)", LEN("Código de error no recogido en el formato"),
                         static_cast<unsigned>(c));
}

// Gives null both when no library is loaded and when the export is missing, so each wrapper has
// one check for both cases.
#define LLAMA(n) (funcion(#n) ? m_f.n : nullptr)

int Cbdc::GloError()
{
    auto f = LLAMA(BdcGloError);
    // -1 marks that there is no error function to ask.
    if (!f)
        return -1;
    const char* t = nullptr;
    const int c = f(&t);
    return mensaje_error(c, t);
}

int Cbdc::Error(BDC_HANDLE h)
{
    auto f = LLAMA(BdcError);
    if (!f)
        return -1;
    // The text is read after the call has written it.
    const char* t = nullptr;
    const int c = f(h, &t);
    return mensaje_error(c, t);
}

int Cbdc::GloParNumero()
{
    auto f = LLAMA(BdcGloParNumero);
    const int n = f ? f() : 0;
    // A negative count reports the library's error and counts as 0, so loops over the result run
    // zero times. A missing export also gives 0, but reports nothing.
    return n < 0 ? (GloError(), 0) : n;
}

int Cbdc::GloOpcNumero(int p)
{
    auto f = LLAMA(BdcGloOpcNumero);
    const int n = f ? f(p) : 0;
    return n < 0 ? (GloError(), 0) : n;
}

const char* Cbdc::GloParRotulo(int p)
{
    auto f = LLAMA(BdcGloParRotulo);
    const char* t = f ? f(p) : nullptr;
    // A null label from the library is reported, while a missing export returns null with no
    // message.
    if (f && !t)
        (void)GloError();
    return t;
}

const char* Cbdc::GloOpcRotulo(int p, int o)
{
    auto f = LLAMA(BdcGloOpcRotulo);
    const char* t = f ? f(p, o) : nullptr;
    if (f && !t)
        (void)GloError();
    return t;
}

int Cbdc::GloCalcula(const int32_t* op)
{
    auto f = LLAMA(BdcGloCalcula);
    // Both a missing export and a failed call return 1; only the failure reports the library's
    // error.
    if (!f)
        return 1;
    if (f(op) != 0) {
        (void)GloError();
        return 1;
    }
    return 0;
}

BDC_HANDLE Cbdc::Lee(const char* codigo)
{
    auto f = LLAMA(BdcLee);
    if (!f)
        return nullptr;
    BDC_HANDLE h = f(codigo);
    if (!h)
        (void)GloError();
    else
        m_abiertos.push_back(h);
    return h;
}

BDC_HANDLE Cbdc::Decodifica(const char* codigo, int32_t* op)
{
    auto f = LLAMA(BdcDecodifica);
    if (!f)
        return nullptr;
    BDC_HANDLE h = f(codigo, op);
    if (!h)
        (void)GloError();
    else
        m_abiertos.push_back(h);
    return h;
}

int Cbdc::ParNumero(BDC_HANDLE h)
{
    auto f = LLAMA(BdcParNumero);
    const int n = f ? f(h) : 0;
    return n < 0 ? (Error(h), 0) : n;
}

int Cbdc::OpcNumero(BDC_HANDLE h, int p)
{
    auto f = LLAMA(BdcOpcNumero);
    const int n = f ? f(h, p) : 0;
    return n < 0 ? (Error(h), 0) : n;
}

const char* Cbdc::ParRotulo(BDC_HANDLE h, int p)
{
    auto f = LLAMA(BdcParRotulo);
    const char* t = f ? f(h, p) : nullptr;
    if (f && !t)
        (void)Error(h);
    return t;
}

const char* Cbdc::OpcRotulo(BDC_HANDLE h, int p, int o)
{
    auto f = LLAMA(BdcOpcRotulo);
    const char* t = f ? f(h, p, o) : nullptr;
    if (f && !t)
        (void)Error(h);
    return t;
}

int Cbdc::Calcula(BDC_HANDLE h, const int32_t* op)
{
    auto f = LLAMA(BdcCalcula);
    if (!f)
        return 1;
    if (f(h, op) != 0) {
        (void)Error(h);
        return 1;
    }
    return 0;
}

int Cbdc::Valida(BDC_HANDLE h, const int32_t* op)
{
    auto f = LLAMA(BdcValida);
    if (!f)
        return 1;
    if (f(h, op) != 0) {
        (void)Error(h);
        return 1;
    }
    return 0;
}

int Cbdc::Validos(BDC_HANDLE h, const uint8_t** l)
{
    auto f = LLAMA(BdcValidos);
    // A missing export and any negative count both come back as -1.
    const int n = f ? f(h, l) : -1;
    return n < 0 ? -1 : n;
}

int Cbdc::Invalidos(BDC_HANDLE h, const uint8_t** l)
{
    auto f = LLAMA(BdcInvalidos);
    // The list of refused combinations is asked for only when the library reports coding 0.
    if (!f || m_codificacion != 0)
        return -1;
    const int n = f(h, l);
    return n < 0 ? -1 : n;
}

int Cbdc::Cierra(BDC_HANDLE h)
{
    auto f = LLAMA(BdcCierra);
    if (!f)
        return 1;
    // The handle is dropped from the record before it is closed. When the export is missing it
    // stays recorded, and 1 is returned.
    m_abiertos.erase(std::remove(m_abiertos.begin(), m_abiertos.end(), h), m_abiertos.end());
    return f(h);
}

int Cbdc::DesNumero(BDC_HANDLE h)
{
    auto f = LLAMA(BdcDesNumero);
    const int n = f ? f(h) : 0;
    return n < 0 ? (Error(h), 0) : n;
}

const char* Cbdc::DesCodigo(BDC_HANDLE h, int i)
{
    auto f = LLAMA(BdcDesCodigo);
    const char* t = f ? f(h, i) : nullptr;
    if (f && !t)
        (void)Error(h);
    return t;
}

namespace
{
// A real of decomposition line i: 1 when the library lacks the export, 0 and the library's
// error when it fails.
int real_linea(Cbdc& bdc, BdcRendimiento_f f, BDC_HANDLE h, int i, double& v)
{
    // When the export is missing the value is 1, so a factor or yield the library does not supply
    // stays neutral.
    v = 1;
    if (!f)
        return 0;
    if (f(h, i, &v) != 0) {
        v = 0;
        (void)bdc.Error(h);
        return 1;
    }
    return 0;
}
} // namespace

int Cbdc::Rendimiento(BDC_HANDLE h, int i, double& r)
{
    return real_linea(*this, LLAMA(BdcRendimiento), h, i, r);
}

int Cbdc::Factor(BDC_HANDLE h, int i, double& v)
{
    return real_linea(*this, LLAMA(BdcFactor), h, i, v);
}

int Cbdc::Precio(BDC_HANDLE h, double& p)
{
    auto f = LLAMA(BdcPrecio);
    // With no export, the price is left as the caller set it and the call succeeds.
    if (!f)
        return 0;
    if (f(h, &p) != 0) {
        (void)Error(h);
        return 1;
    }
    return 0;
}

// Defines one text getter per field. A missing export gives the value named in the macro: "" for
// Unidad and Tipo, null for the others.
#define TEXTO_DE(n, vacio)                                                                         \
    const char* Cbdc::n(BDC_HANDLE h)                                                              \
    {                                                                                              \
        auto f = LLAMA(Bdc##n);                                                                    \
        if (!f)                                                                                    \
            return vacio;                                                                          \
        const char* t = f(h);                                                                      \
        if (!t)                                                                                    \
            (void)Error(h);                                                                        \
        return t;                                                                                  \
    }
TEXTO_DE(Codigo, nullptr)
TEXTO_DE(Unidad, "")
TEXTO_DE(Resumen, nullptr)
TEXTO_DE(Texto, nullptr)
TEXTO_DE(Tipo, "")
#undef TEXTO_DE

const char* Cbdc::Pliego(BDC_HANDLE h, int formato, int parte, const char* seccion)
{
    auto f = LLAMA(BdcPliego);
    if (!f)
        return nullptr;
    // The last argument is always 0 here.
    const char* t = f(h, formato, parte, seccion, 0);
    if (!t)
        (void)Error(h);
    return t;
}

const char* Cbdc::Familia(const char* codigo)
{
    // Without BdcFamilia, the code is decoded into up to 128 options, and the family is the code
    // of the handle that results.
    if (auto f = LLAMA(BdcFamilia))
        return f(codigo);
    int32_t op[128] = {};
    BDC_HANDLE h = Decodifica(codigo, op);
    if (!h)
        return nullptr;
    const char* c = Codigo(h);
    // The copy is taken before Cierra, so the result does not depend on the handle staying open.
    const char* r = c ? texto_temporal(c) : nullptr;
    (void)Cierra(h);
    return r;
}

#undef LLAMA

// --- The library engine ---

Cpardll::~Cpardll()
{
    // The handle is closed only while the library is still loaded.
    if (m_h && m_bdc.abierta())
        (void)m_bdc.Cierra(m_h);
}

int Cpardll::define(const std::string&)
{
    // A global family takes its parameters from the library's global functions and opens no
    // handle.
    if (m_familia.es_global()) {
        for (int p = 0, n = m_bdc.GloParNumero(); p < n; ++p) {
            std::vector<std::string> op;
            for (int o = 0, k = m_bdc.GloOpcNumero(p); o < k; ++o)
                op.push_back(texto_o_vacio(m_bdc.GloOpcRotulo(p, o)));
            if (const int e = m_familia.agrega_parametro(texto_o_vacio(m_bdc.GloParRotulo(p)), op))
                return e;
        }
        return 0;
    }
    // A previous handle is closed first, so repeated definitions do not leave handles open.
    if (m_h) {
        (void)m_bdc.Cierra(m_h);
        m_h = nullptr;
    }
    const std::string& c = m_familia.codigo();
    m_h = m_bdc.Lee(c.c_str());
    // When the full code is not found, the part before '$' is tried. For example, "ABC$2" retries
    // as "ABC". With no handle, the family is left without parameters and the call still succeeds.
    if (!m_h && c.find('$') != std::string::npos)
        m_h = m_bdc.Lee(c.substr(0, c.find('$')).c_str());
    if (!m_h)
        return 0;
    for (int p = 0, n = m_bdc.ParNumero(m_h); p < n; ++p) {
        std::vector<std::string> op;
        for (int o = 0, k = m_bdc.OpcNumero(m_h, p); o < k; ++o)
            op.push_back(texto_o_vacio(m_bdc.OpcRotulo(m_h, p, o)));
        if (const int e = m_familia.agrega_parametro(texto_o_vacio(m_bdc.ParRotulo(m_h, p)), op))
            return e;
    }
    // The library's list of allowed, else of refused, combinations: one byte per parameter.
    const int n = m_familia.parametros();
    // Each combination holds n bytes, one per parameter, so k combinations of 3 parameters copy 6
    // bytes.
    if (n > 0 && m_familia.carga()) {
        const uint8_t* l = nullptr;
        int32_t tipo = LISTA_VALIDAS;
        int k = m_bdc.Validos(m_h, &l);
        // An empty or failed list of allowed combinations falls back to the list of refused ones.
        if (k <= 0) {
            l = nullptr;
            k = m_bdc.Invalidos(m_h, &l);
            tipo = LISTA_INVALIDAS;
        }
        // A count of 0 is accepted with a null list and gives an empty list; a negative count sets
        // no list at all.
        if (k >= 0 && (l || k == 0)) {
            std::vector<int8_t> lista(static_cast<size_t>(k) * static_cast<size_t>(n));
            if (!lista.empty())
                std::memcpy(lista.data(), l, lista.size());
            m_familia.pon_lista(tipo, std::move(lista));
        }
    }
    return 0;
}

int Cpardll::decodifica(const std::string& codigo)
{
    // A library with coding 0 cannot turn codes into options.
    if (m_bdc.codificacion() == 0)
        return PAR_SIN_DECODIFICAR;
    int32_t op[128] = {};
    BDC_HANDLE h = m_bdc.Decodifica(codigo.c_str(), op);
    if (!h)
        return 1;
    (void)m_bdc.Cierra(h);
    std::vector<int32_t> el;
    for (int p = 0; p < m_familia.parametros(); ++p)
        el.push_back(op[p] + 1);
    return m_familia.pon_opciones(el);
}

int Cpardll::calcula(int modo)
{
    // Mode 1 only validates, and a global family has no handle to validate, so it passes.
    if (modo == 1 && m_familia.es_global())
        return 0;
    std::vector<int32_t> op;
    for (int32_t e : m_familia.elecciones())
        op.push_back(std::abs(e) - 1);
    if (op.empty())
        op.push_back(0);
    if (modo == 1)
        return m_bdc.Valida(m_h, op.data());
    if (m_familia.es_global())
        return m_bdc.GloCalcula(op.data());
    if (m_bdc.Calcula(m_h, op.data()) != 0)
        return 1;
    Cresultado_par& r = m_familia.resultado();
    r.tipo = texto_o_vacio(m_bdc.Tipo(m_h));
    r.codigo = texto_o_vacio(m_bdc.Codigo(m_h));
    r.unidad = texto_o_vacio(m_bdc.Unidad(m_h));
    r.resumen = texto_o_vacio(m_bdc.Resumen(m_h));
    r.texto = texto_o_vacio(m_bdc.Texto(m_h));
    // Libraries that decode codes give the specification section by section; the others give it as
    // one text, in format 0, part 1.
    if (m_bdc.codificacion() != 0) {
        if (const int e = pliego_por_secciones(r.pliego))
            return e;
    } else
        r.pliego = texto_o_vacio(m_bdc.Pliego(m_h, 0, 1, nullptr));
    const int n = m_bdc.DesNumero(m_h);
    // With no decomposition the result is a single price. Otherwise `precio` holds one line per
    // element.
    if (n == 0) {
        double p = 0;
        if (m_bdc.Precio(m_h, p) != 0)
            return 1;
        r.precio = real_texto(p, -1);
        return 0;
    }
    r.precio.clear();
    for (int i = 0; i < n; ++i) {
        const std::string codigo = texto_o_vacio(m_bdc.DesCodigo(m_h, i));
        double y = 0, f = 0;
        if (m_bdc.Factor(m_h, i, f) != 0)
            return 1;
        // A factor within 0.00001 of 1 is written as 0. For example, code "X" with yield 2.5 and
        // factor 1 gives "X|2.5|0\r\n".
        if (std::fabs(f - 1) < 0.00001)
            f = 0;
        if (m_bdc.Rendimiento(m_h, i, y) != 0)
            return 1;
        r.precio += formatea("%s|%.15g|%.15g\r\n", codigo.c_str(), y, f);
    }
    return 0;
}

int Cpardll::pliego_por_secciones(std::string& pliego)
{
    pliego.clear();
    // The project's label codes of kind 10 name the sections, in order.
    std::vector<std::string> rotulos;
    // Labels are read only when the family has an owner; otherwise every section goes unlabelled.
    if (gespar* g = m_familia.dueno())
        if (const int e = g->fuente().codigos_rotulo(10, rotulos))
            return e;
    std::vector<std::string> secciones;
    const std::string todas = texto_o_vacio(m_bdc.Pliego(m_h, 0, 0, nullptr));
    // The `<=` lets the last piece after the final backslash be read, even when it is empty.
    for (size_t i = 0; !todas.empty() && i <= todas.size();) {
        size_t f = todas.find('\\', i);
        if (f == std::string::npos)
            f = todas.size();
        std::string s = todas.substr(i, f - i);
        while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
            s.pop_back();
        size_t a = 0;
        while (a < s.size() && static_cast<unsigned char>(s[a]) <= ' ')
            ++a;
        secciones.push_back(s.substr(a));
        i = f + 1;
    }
    auto parte = [&](const std::string& seccion, int p) {
        // Each part is asked for in format 3 and converted from OEM to ANSI before its trailing
        // blanks are removed.
        std::string t = texto_o_vacio(m_bdc.Pliego(m_h, 3, p, seccion.c_str()));
        if (!t.empty())
            oem_ansi(t.data(), static_cast<int>(t.size()), 1);
        while (!t.empty() && static_cast<unsigned char>(t.back()) <= ' ')
            t.pop_back();
        return t;
    };
    for (size_t i = 0; i < secciones.size(); ++i) {
        const std::string a = parte(secciones[i], 0), b = parte(secciones[i], 1);
        // A section whose two parts are both empty adds nothing.
        if (a.empty() && b.empty())
            continue;
        // A label is paired with a section by position, and a section with no label gets an empty
        // one. The output is label, "\", each part that is not empty followed by "\r\n", and then
        // "\".
        pliego += (i < rotulos.size() ? rotulos[i] : std::string()) + "\\";
        if (!a.empty())
            pliego += a + "\r\n";
        if (!b.empty())
            pliego += b + "\r\n";
        pliego += "\\";
    }
    return 0;
}
