/*
 * The factory and member registration for the script objects, plus the translation table and zip
 * objects. crea_objeto_script maps a constructor id to a new object, and registra_miembros_objetos
 * hands every object's member table to Cbas once. Cvornik and baszip each map member ids to calls
 * on the one Clengua or Carczip they hold, and report misuse through DISP_E codes.
 */
#include "framework/script/objetos.h"

#include <new>
#include <string>
#include <vector>

#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/sys/caminos.h"
#include "framework/sys/carpetas.h"

Despacho* crea_objeto_script(Cscript& host, int32_t id, const Parametros& p)
{
    // new (std::nothrow) gives null when allocation fails, so the caller sees null as for an
    // unknown id, but with no error_pon.
    switch (id) {
    case 10500:
        return new (std::nothrow) basMAPI(&host);
    case 10550:
        return new (std::nothrow) basFTP(&host);
    case 10560:
        return new (std::nothrow) baszip(&host);
    case 10700: {
        // Only the time object reads the constructor's arguments; the other objects ignore them.
        auto* h = new (std::nothrow) basHOR(&host);
        if (h)
            h->de_argumentos(p);
        return h;
    }
    case 10800:
        return new (std::nothrow) Cvornik(&host);
    default:
        error_pon(LEN("Objeto no disponible en este programa"));
        return nullptr;
    }
}

void registra_miembros_objetos()
{
    // A function-local static runs its initializer once, even when the function is called again or
    // from several threads. The objects here have no owner and exist only to reach their tables.
    // Mail goes through basMAPI_miembros, so no Cmapi is built.
    static const bool hecho = [] {
        basHOR hor(nullptr);
        Cvornik vornik(nullptr);
        baszip zip(nullptr);
        basFTP ftp(nullptr);
        for (Cbas* b : std::initializer_list<Cbas*>{&hor, &vornik, &zip, &ftp})
            Cbas::registra_miembros(b->miembros());
        Cbas::registra_miembros(basMAPI_miembros());
        return true;
    }();
    (void) hecho;
}

namespace
{
bool es_texto(const Parametros& p, size_t i)
{
    // Both helpers return false for a position that is missing.
    return i < p.numero() && p.arg(i).tipo() == VT_BSTR;
}
bool es_entero(const Parametros& p, size_t i)
{
    return i < p.numero() && p.arg(i).tipo() == VT_I4;
}
} // namespace

// ---------------------------------------------------------------------------------------
// Translation table

namespace
{
constexpr Cbas::Miembro MIEMBROS_VORNIK[] = {
    {"lee", 0}, {"graba", 1}, {"num", 2}, {"tip", 3}, {"esp", 4}, {"tra", 5},
};
} // namespace

int32_t Cvornik::id_de_nombre(std::string_view nombre, int32_t& id)
{
    return busca_miembro(MIEMBROS_VORNIK, nombre, id);
}

std::span<const Cbas::Miembro> Cvornik::miembros() const
{
    return MIEMBROS_VORNIK;
}

int Cvornik::lee(const char* p)
{
    std::string carpeta;
    // A path that names a file makes that file's folder the base folder, or "." when it has none.
    // Any other path is taken as the folder itself.
    if (p && *p && arctipo(p) == ARCTIPO_ARCHIVO) {
        const char* c = arccamino(p, true);
        carpeta = c ? c : ".";
    } else
        carpeta = p ? p : "";
    // The base table is always "español.len" in that folder, and it must load even when a second
    // file is given.
    const char* base_c = camino_absoluto(carpeta.c_str(), "español.len", nullptr);
    std::string base = base_c ? base_c : "";
    tabla.vacia();
    if (tabla.lee(base.c_str()) != 0)
        return -1;
    // When the path exists (arctipo above 0), that file is read as well, and the table is emptied
    // and then updated from it through actualiza.
    if (p && *p && arctipo(p) > 0) {
        Clengua otra;
        if (otra.lee(p) != 0)
            return -1;
        tabla.vacia();
        if (tabla.actualiza(otra) != 0)
            return -1;
    }
    return 0;
}

int32_t Cvornik::invoca(int32_t id, uint16_t, const Parametros& p, Variant* r, Excepcion*)
{
    size_t n = p.numero();
    // Entries are range-checked: an index outside the table reaches nothing.
    auto entrada = [&](int32_t i) -> const Ctraduccion* {
        return i >= 0 && i < tabla.numero() ? &tabla.entrada(i) : nullptr;
    };
    switch (id) {
    case 0:
        if (n != 1 || !es_texto(p, 0))
            return DISP_E_BADPARAMCOUNT;
        // A failed load shows as DISP_E_BADPARAMCOUNT, not as a value.
        return lee(p.arg(0).texto().c_str()) == 0 ? S_OK : DISP_E_BADPARAMCOUNT;
    case 1:
        if (n != 1 || !es_texto(p, 0))
            return DISP_E_BADPARAMCOUNT;
        if (r)
            r->pon_i4(tabla.graba(p.arg(0).texto().c_str()));
        else
            (void) tabla.graba(p.arg(0).texto().c_str());
        return S_OK;
    case 2:
        if (n != 0)
            return DISP_E_BADPARAMCOUNT;
        if (r)
            r->pon_i4(tabla.numero());
        return S_OK;
    case 3:
        if (n == 1 && es_entero(p, 0)) {
            const Ctraduccion* e = entrada(p.arg(0).i4());
            if (r)
                r->pon_i4(e ? static_cast<signed char>(e->tipo) : 0);
            return S_OK;
        }
        if (n == 2 && es_entero(p, 0) && es_entero(p, 1)) {
            if (!entrada(p.arg(0).i4()))
                return DISP_E_BADINDEX;
            tabla.pon_tipo(p.arg(0).i4(), static_cast<char>(p.arg(1).i4() & 0xFF));
            return S_OK;
        }
        return DISP_E_BADPARAMCOUNT;
    case 4:
        if (n != 1 || !es_entero(p, 0))
            return DISP_E_BADPARAMCOUNT;
        if (r) {
            const Ctraduccion* e = entrada(p.arg(0).i4());
            // A missing entry or key gives an empty text. The text is converted from code page
            // 1252 to UTF-16.
            r->pon_bstr(utf16_de_1252(e && e->clave ? e->clave : ""));
        }
        return S_OK;
    case 5:
        if (n == 1 && es_entero(p, 0)) {
            if (r) {
                const Ctraduccion* e = entrada(p.arg(0).i4());
                r->pon_bstr(utf16_de_1252(e && e->traduccion ? e->traduccion : ""));
            }
            return S_OK;
        }
        if (n == 2 && es_entero(p, 0) && es_texto(p, 1)) {
            if (!entrada(p.arg(0).i4()))
                return DISP_E_BADINDEX;
            tabla.pon_traduccion(p.arg(0).i4(), p.arg(1).texto().c_str());
            return S_OK;
        }
        return DISP_E_BADPARAMCOUNT;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

// ---------------------------------------------------------------------------------------
// Zip archive

namespace
{
constexpr Cbas::Miembro MIEMBROS_ZIP[] = {
    {"abierto", 0}, {"libera", 1}, {"crea", 2},     {"abre", 3},
    {"busca", 4},   {"importa", 5}, {"exporta", 6}, {"director", 7},
};
} // namespace

int32_t baszip::id_de_nombre(std::string_view nombre, int32_t& id)
{
    return busca_miembro(MIEMBROS_ZIP, nombre, id);
}

std::span<const Cbas::Miembro> baszip::miembros() const
{
    return MIEMBROS_ZIP;
}

int32_t baszip::invoca(int32_t id, uint16_t, const Parametros& p, Variant* r, Excepcion*)
{
    size_t n = p.numero();
    auto devuelve = [&](int32_t v) {
        if (r)
            r->pon_i4(v);
        return S_OK;
    };
    // m_abierto is true only after crea or abre returned 0. Members 4 to 7 need it; without it,
    // this records an error and gives back error_pon's value as the script value.
    auto sin_zip = [&]() { return devuelve(error_pon(LEN("No hay zip abierto"))); };
    switch (id) {
    case 0:
        return devuelve(m_abierto ? 1 : 0);
    case 1:
        m_abierto = false;
        m_zip.cierra();
        return devuelve(0);
    case 2:
    case 3: {
        if (n != 1 || !es_texto(p, 0))
            return DISP_E_BADPARAMCOUNT;
        // The previous archive is closed and the flag cleared first, so a failed crea or abre
        // leaves no archive open.
        m_zip.cierra();
        m_abierto = false;
        std::string a = p.arg(0).texto();
        int e = id == 2 ? m_zip.crea(a.c_str()) : m_zip.abre(a.c_str());
        m_abierto = e == 0;
        return devuelve(e);
    }
    case 4:
        if (n != 1 || !es_texto(p, 0))
            return DISP_E_BADPARAMCOUNT;
        if (!m_abierto)
            return sin_zip();
        return devuelve(m_zip.busca(p.arg(0).texto().c_str()));
    case 5:
        if (n != 2 || !es_texto(p, 0) || !es_texto(p, 1))
            return DISP_E_BADPARAMCOUNT;
        if (!m_abierto)
            return sin_zip();
        // Any nonzero code from agrega becomes -1.
        return devuelve(m_zip.agrega(p.arg(0).texto().c_str(), p.arg(1).texto().c_str()) == 0 ? 0 : -1);
    case 6: {
        if (n != 2 || !es_texto(p, 1) || !(es_texto(p, 0) || es_entero(p, 0)))
            return DISP_E_BADPARAMCOUNT;
        if (!m_abierto)
            return sin_zip();
        std::string destino = p.arg(1).texto();
        int e;
        if (es_entero(p, 0)) {
            int32_t i = p.arg(0).i4();
            // An index outside 0 to numero() - 1 records an error instead of reaching extrae.
            if (i < 0 || i >= m_zip.numero())
                e = error_pon(LEN("Índice de elemento inexistente"));
            else
                e = m_zip.extrae(i, destino.c_str());
        } else
            e = m_zip.extrae_nombre(p.arg(0).texto().c_str(), destino.c_str());
        return devuelve(e == 0 ? 0 : -1);
    }
    case 7: {
        if (n != 0)
            return DISP_E_BADPARAMCOUNT;
        if (!m_abierto)
            return sin_zip();
        std::vector<std::string> nombres;
        // The array holds one element per name, in the order lista gives them.
        m_zip.lista(nombres);
        Arreglo a(VT_VARIANT, nombres.size());
        for (size_t i = 0; i < nombres.size(); ++i)
            (void) a.pon(static_cast<int32_t>(i), Variant::de_texto(nombres[i]));
        if (r)
            r->pon_arreglo(std::move(a));
        return S_OK;
    }
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}
