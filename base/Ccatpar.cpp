/*
 * Keeps one parametric catalogue per loaded library. inicia_base opens it once from the library's
 * own file, found through dladdr, and catalogo_base hands it out. Ccatpar wraps the catalogue
 * data: after a successful open it marks itself open and reads the global family ".". busca
 * bisects the sorted index, and lee_familia turns a found entry into a new Cparbdc with its script
 * and combinations. cierra drops the global family and closes the data; the destructor calls it.
 */
#include "base/Ccatpar.h"

#include <dlfcn.h>

#include "base/Cparbdc.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"

namespace
{
bool iniciada = false;
Ccatpar catalogo;

// The file this library was loaded from (not a name built from the module's name: every
// copy reads its own file).
std::string archivo_propio()
{
    Dl_info info{};
    // dladdr on a function of this file yields the path of the shared object that contains it. A
    // failure gives an empty path, which abre records as an error.
    if (dladdr(reinterpret_cast<void*>(&archivo_propio), &info) == 0 || !info.dli_fname)
        return {};
    return info.dli_fname;
}
} // namespace

Ccatpar& catalogo_base()
{
    return catalogo;
}

void inicia_base()
{
    if (iniciada)
        return;
    // A failed start is not tried again while the library stays loaded.
    iniciada = true;
    // On a failed open, cierra resets whatever was partly set.
    if (catalogo.abre(archivo_propio()) != 0)
        (void)catalogo.cierra();
}

Ccatpar::Ccatpar() = default;

Ccatpar::~Ccatpar()
{
    (void)cierra();
}

int Ccatpar::abre(const std::string& ruta)
{
    if (ruta.empty())
        return error_mensaje("%s", LEN("No se encuentra el archivo de la librería"));
    if (const int e = m_cat.abre(ruta))
        return e;
    m_abierto = true;
    // This runs after m_abierto is set, because lee_familia returns null while closed. A catalogue
    // without "." leaves global() null.
    m_global.reset(lee_familia("."));
    return 0;
}

int Ccatpar::abre_datos(std::string datos)
{
    if (const int e = m_cat.abre_datos(std::move(datos)))
        return e;
    m_abierto = true;
    m_global.reset(lee_familia("."));
    return 0;
}

long Ccatpar::busca(const std::string& codigo, long* antes) const
{
    // Bisection over the index, in the framework's text order (case counts).
    const auto& ind = m_cat.indice();
    // The range is half-open [a, b). When the code is not found, a ends at the insertion point;
    // for example, index "A", "C", "E" and code "D" end with a = 2.
    long a = 0, b = static_cast<long>(ind.size());
    while (a < b) {
        const long m = (a + b) / 2;
        const int c = compara_texto(ind[static_cast<size_t>(m)].first.c_str(), codigo.c_str(), 0);
        if (c == 0)
            return m;
        if (c < 0)
            a = m + 1;
        else
            b = m;
    }
    if (antes)
        *antes = a;
    return -1;
}

Cparbdc* Ccatpar::lee_familia(const char* codigo)
{
    if (!m_abierto || !codigo)
        return nullptr;
    // The code goes through codigo_catalogo before the search.
    const long k = busca(codigo_catalogo(codigo));
    if (k < 0)
        return nullptr;
    Cfamilia_cat f;
    if (m_cat.familia_n(static_cast<size_t>(k), f) != 0)
        return nullptr;
    // The caller owns the returned object.
    Cparbdc* p = Cparbdc::crea(f.codigo.c_str(), f.guion.c_str());
    if (!p)
        return nullptr;
    p->tipo_combinaciones = f.tipo;
    p->combinaciones.assign(f.lista.begin(), f.lista.end());
    return p;
}

int Ccatpar::cierra()
{
    m_global.reset();
    m_cat.cierra();
    m_abierto = false;
    return 0;
}
