// The exported parametric interface. Every export starts the library first; handles are
// family objects; indexes wrap modulo the list they address.
#include <cstring>
#include <string>

#include "base/Ccatpar.h"
#include "base/Cparbdc.h"
#include "base/bdc.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"

// extern "C" keeps the plain names that the harness passes to dlsym. Default visibility keeps
// these functions exported even when the build hides other symbols.
#define EXPORTA extern "C" __attribute__((visibility("default")))

namespace
{
// One buffer for the whole library, shared by every handle. It holds the last section cut out by
// BdcPliego, and the text returned from it changes on the next such call.
std::string seccion;

Cparbdc* familia(BDC_HANDLE h)
{
    return static_cast<Cparbdc*>(h);
}

// Clears the out pointer first, so a caller sees null whenever the answer is 0. It reads the
// library-wide last error, not anything kept per handle, so it reports whichever call last
// recorded an error.
int error_a(const char** texto)
{
    *texto = nullptr;
    // An empty text in the first byte means no error is recorded.
    if (!ultimo_error[0])
        return 0;
    *texto = ultimo_error;
    return 1;
}

const char* texto_de(const std::string* t)
{
    // elemento gives null only for an empty list, so a family without parameters or codes answers
    // with a null text.
    return t ? t->c_str() : nullptr;
}

// Turns the caller's options, counted from 0, into the selection counted from 1, with no clamping.
// The caller's array must hold at least as many entries as the family has parameters. An option of
// -1 becomes selection 0, which the harness expects to calculate nothing and still succeed.
void pon_seleccion(Cparbdc& f, const int32_t* opciones)
{
    for (size_t i = 0; i < f.seleccion.size(); ++i)
        f.seleccion[i] = opciones[i] + 1;
}

// Kind 1 is the list of valid combinations and kind 2 the list of invalid ones. A family keeps
// only one kind, so asking for the other kind answers 0 and leaves *lista unwritten.
int combinaciones(BDC_HANDLE h, const uint8_t** lista, int32_t tipo)
{
    inicia_base();
    ultimo_error[0] = 0;
    Cparbdc* f = familia(h);
    // The empty-parameter test also keeps the division below from dividing by zero.
    if (!f || f->parametros.empty() || f->tipo_combinaciones != tipo)
        return 0;
    *lista = f->combinaciones.data();
    // Each combination takes one byte per parameter. For example, 4 bytes for 2 parameters give 2
    // combinations.
    return static_cast<int>(f->combinaciones.size() / f->parametros.size());
}
} // namespace

EXPORTA int BdcCodificacion(void)
{
    inicia_base();
    return 0;
}

EXPORTA int BdcTipoPliego(void)
{
    inicia_base();
    return 1;
}

EXPORTA const char* BdcFecha(void)
{
    inicia_base();
    return "00002003";
}

EXPORTA int BdcGloParNumero(void)
{
    inicia_base();
    // Null when the catalogue holds no global family, as in a copy without a catalogue; every Glo
    // export then answers 0 or null.
    const Cparbdc* g = catalogo_base().global();
    return g ? static_cast<int>(g->parametros.size()) : 0;
}

EXPORTA const char* BdcGloParRotulo(int p)
{
    inicia_base();
    const Cparbdc* g = catalogo_base().global();
    // The index wraps, so p = -1 gives the label of the last parameter.
    return g ? texto_de(elemento(g->parametros, p)) : nullptr;
}

EXPORTA int BdcGloOpcNumero(int p)
{
    inicia_base();
    const Cparbdc* g = catalogo_base().global();
    const int32_t* n = g ? elemento(g->numero_opciones, p) : nullptr;
    return n ? *n : 0;
}

EXPORTA const char* BdcGloOpcRotulo(int p, int o)
{
    inicia_base();
    const Cparbdc* g = catalogo_base().global();
    return g ? g->rotulo_opcion(p, o) : nullptr;
}

EXPORTA int BdcGloCalcula(const int32_t* opciones)
{
    inicia_base();
    ultimo_error[0] = 0;
    Cparbdc* g = catalogo_base().global();
    if (!g)
        return 0;
    // Unlike pon_seleccion, any option below 0 becomes the first option. For example, -5 gives -4,
    // which is clamped to selection 1.
    for (size_t i = 0; i < g->seleccion.size(); ++i)
        g->seleccion[i] = opciones[i] + 1 < 1 ? 1 : opciones[i] + 1;
    // Only the calculation runs; no results are collected for the global family.
    return g->calcula();
}

EXPORTA int BdcGloError(const char** texto)
{
    inicia_base();
    return error_a(texto);
}

EXPORTA BDC_HANDLE BdcLee(const char* codigo)
{
    inicia_base();
    ultimo_error[0] = 0;
    // Null when the code is not in the catalogue. Otherwise the caller owns the new object and
    // releases it with BdcCierra.
    Cparbdc* f = catalogo_base().lee_familia(codigo);
#ifdef CUBREL_PARBASE
    // A family that fails to define itself gives no handle; its error stays recorded.
    if (f && f->parametros.empty() && ultimo_error[0]) {
        delete f;
        return nullptr;
    }
#endif
    return f;
}

// Declared ahead so that BdcDecodifica can calculate and close the handle it opens.
EXPORTA int BdcCalcula(BDC_HANDLE h, const int32_t* opciones);
EXPORTA int BdcCierra(BDC_HANDLE h);

// Takes the shortest prefix of at least 6 characters that is a catalogue code, and reads every
// remaining character as one parameter's option letter. For example, "ABC123bc" matches "ABC123"
// at length 6, and 'b' and 'c' give options 1 and 2. The result is returned only if the
// calculation then succeeds.
EXPORTA BDC_HANDLE BdcDecodifica(const char* derivado, int32_t* opciones)
{
    inicia_base();
    Ccatpar& cat = catalogo_base();
    if (!cat.abierto() || !derivado)
        return nullptr;
    const std::string d = derivado;
#ifdef CUBREL_PARBASE
    if (d.size() <= 6)
        return nullptr;
#endif
    // Starting at 6 means that a code shorter than 6 characters is never matched.
    size_t l = 6;
    for (; l < d.size(); ++l)
        if (cat.busca(d.substr(0, l)) >= 0)
            break;
    // No matching prefix, or no letters left after it, gives null. For example, "ABC12b" has 6
    // characters, so the loop never runs.
    if (l >= d.size())
        return nullptr;
    BDC_HANDLE h = BdcLee(d.substr(0, l).c_str());
    Cparbdc* f = familia(h);
    if (!f)
        return nullptr;
    // The letter count must equal the parameter count. "ABC123bcd" carries 3 letters for 2
    // parameters, so its handle is closed.
    if (f->parametros.size() == d.size() - l) {
        bool validas = true;
        for (size_t i = l; i < d.size(); ++i) {
            // A character outside the letter table gives option 0, which becomes -1 here.
            opciones[i - l] = opcion_de_letra(d[i]) - 1;
#ifdef CUBREL_PARBASE
            // Letters follow the coding table; one beyond its parameter's options is refused.
            if (opciones[i - l] < 0 || opciones[i - l] >= f->numero_opciones[i - l])
                validas = false;
#endif
        }
        if (validas && BdcCalcula(h, opciones) == 0)
            return h;
    }
    (void)BdcCierra(h);
    return nullptr;
}

EXPORTA const char* BdcFamilia(const char* codigo)
{
    inicia_base();
    const Ccatpar& cat = catalogo_base();
    if (!cat.abierto() || !codigo)
        return nullptr;
    const std::string c = codigo_catalogo(codigo);
    long antes = 0;
    // On a miss, antes is the place where the code would go. The only candidate is the entry
    // before that place, and it must be a prefix of the code. For example, "ABC123bc" misses, and
    // the entry before its place is "ABC123", so the answer is "ABC123$".
    long k = cat.busca(c, &antes);
    if (k < 0) {
        // Only the entry just before the place of the code is tried.
        if (antes == 0)
            return nullptr;
        const std::string& e = cat.datos().indice()[static_cast<size_t>(antes - 1)].first;
        if (c.compare(0, e.size(), e) != 0)
            return nullptr;
        k = antes - 1;
    }
    return formatea("%s$", cat.datos().indice()[static_cast<size_t>(k)].first.c_str());
}

EXPORTA int BdcError(BDC_HANDLE, const char** texto)
{
    inicia_base();
    return error_a(texto);
}

EXPORTA int BdcParNumero(BDC_HANDLE h)
{
    inicia_base();
    return familia(h) ? static_cast<int>(familia(h)->parametros.size()) : 0;
}

EXPORTA const char* BdcParRotulo(BDC_HANDLE h, int p)
{
    inicia_base();
    return familia(h) ? texto_de(elemento(familia(h)->parametros, p)) : nullptr;
}

EXPORTA int BdcOpcNumero(BDC_HANDLE h, int p)
{
    inicia_base();
    const int32_t* n = familia(h) ? elemento(familia(h)->numero_opciones, p) : nullptr;
    return n ? *n : 0;
}

EXPORTA const char* BdcOpcRotulo(BDC_HANDLE h, int p, int o)
{
    inicia_base();
    return familia(h) ? familia(h)->rotulo_opcion(p, o) : nullptr;
}

EXPORTA int BdcValidos(BDC_HANDLE h, const uint8_t** lista)
{
    return combinaciones(h, lista, 1);
}

EXPORTA int BdcInvalidos(BDC_HANDLE h, const uint8_t** lista)
{
    return combinaciones(h, lista, 2);
}

// Runs the script in check mode (1): 0 for a valid choice, 1 with the script's error text. Results
// are not collected.
EXPORTA int BdcValida(BDC_HANDLE h, const int32_t* opciones)
{
    inicia_base();
    ultimo_error[0] = 0;
    Cparbdc* f = familia(h);
    if (!f)
        return 0;
    pon_seleccion(*f, opciones);
    return f->ejecuta(1);
}

EXPORTA int BdcCalcula(BDC_HANDLE h, const int32_t* opciones)
{
    inicia_base();
    ultimo_error[0] = 0;
    Cparbdc* f = familia(h);
    if (!f)
        return 0;
    pon_seleccion(*f, opciones);
    // Results are collected only after a successful calculation, and any nonzero status from
    // either step is reported as 1.
    return f->calcula() != 0 || f->recoge_resultados() != 0 ? 1 : 0;
}

EXPORTA const char* BdcCodigo(BDC_HANDLE h)
{
    inicia_base();
    return familia(h) ? familia(h)->codigo_derivado() : nullptr;
}

#ifdef CUBREL_PARBASE
// No unit text: the same body as BdcClaves.
EXPORTA intptr_t BdcUnidad(BDC_HANDLE) __attribute__((alias("BdcClaves")));
#else
EXPORTA const char* BdcUnidad(BDC_HANDLE h)
{
    inicia_base();
    return familia(h) ? familia(h)->unidad.c_str() : nullptr;
}
#endif

EXPORTA const char* BdcResumen(BDC_HANDLE h)
{
    inicia_base();
    return familia(h) ? familia(h)->resumen.c_str() : nullptr;
}

EXPORTA const char* BdcTexto(BDC_HANDLE h)
{
    inicia_base();
    return familia(h) ? familia(h)->texto.c_str() : nullptr;
}

EXPORTA const char* BdcTipo(BDC_HANDLE)
{
    inicia_base();
    return "";
}

// Only format 0 is served, and only type 1 has content. With a name, the text runs from "\name\"
// to the next backslash. For example, with "\SEC\texto\OTRA\final", "SEC" gives "texto", and
// "OTRA", which has no backslash after it, gives a pointer into the stored text at "final".
EXPORTA const char* BdcPliego(BDC_HANDLE h, int formato, int tipo, const char* nombre, intptr_t)
{
    inicia_base();
    ultimo_error[0] = 0;
    if (formato != 0) {
        (void)error_mensaje("%s", LEN("Formato no soportado"));
        return nullptr;
    }
    if (tipo != 1)
        return "";
    Cparbdc* f = familia(h);
    if (!f)
        return nullptr;
    if (!nombre || !*nombre)
        return f->pliego.c_str();
    const std::string marca = std::string("\\") + nombre + "\\";
    const size_t i = f->pliego.find(marca);
    if (i == std::string::npos)
        return nullptr;
    const size_t a = i + marca.size(), b = f->pliego.find('\\', a);
    if (b == std::string::npos)
        return f->pliego.c_str() + a;
    // The section must end before the next backslash without changing the stored text, so it is
    // copied into the shared buffer.
    seccion = f->pliego.substr(a, b - a);
    return seccion.c_str();
}

EXPORTA int BdcPrecio(BDC_HANDLE h, double* precio)
{
    inicia_base();
    // Status 1 only for a null handle. Any family answers 0 with its stored price.
    if (!familia(h))
        return 1;
    *precio = familia(h)->precio;
    return 0;
}

EXPORTA int BdcDesNumero(BDC_HANDLE h)
{
    inicia_base();
    return familia(h) ? static_cast<int>(familia(h)->codigos.size()) : 0;
}

EXPORTA const char* BdcDesCodigo(BDC_HANDLE h, int i)
{
    inicia_base();
    return familia(h) ? texto_de(elemento(familia(h)->codigos, i)) : nullptr;
}

EXPORTA int BdcRendimiento(BDC_HANDLE h, int i, double* r)
{
    inicia_base();
    // The index wraps. An empty list gives 0 with status 0; only a null handle gives status 1.
    const double* v = familia(h) ? elemento(familia(h)->rendimientos, i) : nullptr;
    if (!familia(h))
        return 1;
    *r = v ? *v : 0;
    return 0;
}

EXPORTA int BdcFactor(BDC_HANDLE h, int i, double* r)
{
    inicia_base();
    const double* v = familia(h) ? elemento(familia(h)->factores, i) : nullptr;
    if (!familia(h))
        return 1;
    *r = v ? *v : 0;
    return 0;
}

EXPORTA int BdcCierra(BDC_HANDLE h)
{
    inicia_base();
    // Deleting null does nothing, so BdcCierra(NULL) answers 0.
    delete familia(h);
    return 0;
}

// Not served: a null text or the number 0.
EXPORTA intptr_t BdcClaves(BDC_HANDLE)
{
    inicia_base();
    return 0;
}
// Shares the body of BdcClaves.
EXPORTA intptr_t BdcComentario(BDC_HANDLE) __attribute__((alias("BdcClaves")));

EXPORTA intptr_t BdcCodParrafo(intptr_t, intptr_t, intptr_t, intptr_t)
{
    inicia_base();
    return 0;
}

EXPORTA intptr_t BdcTexParrafo(intptr_t, intptr_t)
{
    inicia_base();
    return 0;
}
// Shares the body of BdcTexParrafo.
EXPORTA intptr_t BdcComercNumero(intptr_t, intptr_t) __attribute__((alias("BdcTexParrafo")));

EXPORTA intptr_t BdcComercCodigo(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t)
{
    inicia_base();
    return 0;
}
