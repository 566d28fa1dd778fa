/*
 * Runs the script image object. Member names map to ids through MIEMBROS_IMA, and invoca checks
 * the argument count and types for each id, forwards the call to the Cima held in imagen, and
 * returns the status or value through r. Without arguments, lee fills the picture from the
 * clipboard and graba puts it there, through pega and copia_portapapeles; with a name, they use a
 * file of the graphics folder. Report cells size the picture with alto_para_ancho and paint it
 * with dibuja.
 */
#include "framework/script/graficos/basima.h"

#include <string>

#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/script/convenciones.h"
#include "framework/script/graficos/portapapeles.h"
#include "framework/sys/caminos.h"

namespace
{

// Ids switched on in invoca. Both esdib and esdibima answer ID_ESDIB, and esdibima is the name
// that IMA_COPIA asks another object for.
enum : int32_t {
    IMA_LEE = 0,
    IMA_GRABA = 1,
    IMA_FILTRA = 2,
    IMA_COPIA = 3,
    IMA_DXFLEE = 4,
    IMA_TIP = 10,
    IMA_ANCHO = 11,
    IMA_ALTO = 12,
    IMA_PLANOS = 13,
    IMA_ROTULO = 14,
    IMA_VECTORIAL = 15,
};

constexpr Cbas::Miembro MIEMBROS_IMA[] = {
    {"esdib", ID_ESDIB},          {"esdibima", ID_ESDIB}, {"lee", IMA_LEE},
    {"graba", IMA_GRABA},         {"filtra", IMA_FILTRA}, {"copia", IMA_COPIA},
    {"dxflee", IMA_DXFLEE},       {"tip", IMA_TIP},       {"ancho", IMA_ANCHO},
    {"alto", IMA_ALTO},           {"planos", IMA_PLANOS}, {"rotulo", IMA_ROTULO},
    {"vectorial", IMA_VECTORIAL},
};

// Copies the string's bytes into a byte list of the same size. An empty string, or a list whose
// numero call does not return 0, comes back with no bytes.
Clis bytes_de(const std::string& s)
{
    Clis l(1);
    if (!s.empty() && l.numero(static_cast<int>(s.size())) == 0)
        std::copy(s.begin(), s.end(), static_cast<char*>(l.elemento(0)));
    return l;
}

} // namespace

Cbasima::~Cbasima()
{
    imagen.libera();
}

std::span<const Cbas::Miembro> Cbasima::miembros() const
{
    return MIEMBROS_IMA;
}

int32_t Cbasima::id_de_nombre(std::string_view nombre, int32_t& id)
{
    return busca_miembro(MIEMBROS_IMA, nombre, id);
}

int Cbasima::lee(const char* archivo)
{
    const char* c = camino_graficos(archivo, nullptr);
    if (!c)
        return error_pon(LEN("No hay imagen"));
    return imagen.lee(std::string(c).c_str());
}

int Cbasima::pega()
{
    std::string png;
    // A clipboard failure returns its status before the current picture is touched. After that
    // point the old picture is freed, even if decoding the PNG then fails.
    if (int st = toma_png_portapapeles(png))
        return st;
    imagen.libera();
    return imagen.lee_memoria("png", bytes_de(png));
}

int Cbasima::copia_portapapeles()
{
    if (imagen.tipo == IMA_VACIA)
        return error_pon(LEN("No hay imagen"));
    if (imagen.tipo != IMA_RASTER)
        return error_pon(LEN("Las imágenes vectoriales no pasan por el portapapeles"));
    Clis png(1);
    // Encodes into a byte list and passes its numero() bytes on as a sized string, because PNG
    // data holds zero bytes that a C text would cut short.
    if (int st = imagen.codifica("png", png, nullptr))
        return st;
    return pon_png_portapapeles(std::string(png.texto(), static_cast<size_t>(png.numero())));
}

int32_t Cbasima::invoca(int32_t id, uint16_t, const Parametros& p, Variant* r, Excepcion*)
{
    // Once the owner has ended, every member fails with E_FAIL before any argument is read.
    if (dueno_terminado())
        return E_FAIL;
    Cargumentos a(p);
    const size_t n = a.n();
    // For read-only members, any argument gives DISP_E_BADPARAMCOUNT; with none, v is stored in r.
    auto sin_args = [&](int32_t v) { return n == 0 ? da_entero(r, v) : DISP_E_BADPARAMCOUNT; };
    switch (id) {
    case ID_ESDIB:
        return sin_args(1);
    case IMA_LEE:
        if (n == 0)
            return da_entero(r, pega());
        if (!a.es_texto(0))
            return DISP_E_BADPARAMCOUNT;
        return da_entero(r, lee(a.texto(0).c_str()));
    case IMA_GRABA: {
        if (n == 0)
            return da_entero(r, copia_portapapeles());
        if (!a.es_texto(0))
            return DISP_E_BADPARAMCOUNT;
        const char* c = camino_graficos(a.texto(0).c_str(), nullptr);
        // A name the graphics folder cannot resolve becomes an empty path and the "No hay imagen"
        // error. The options are passed only when the second argument is a text.
        const std::string ruta = c ? c : "";
        const std::string opciones = a.texto(1);
        if (ruta.empty())
            return da_entero(r, error_pon(LEN("No hay imagen")));
        return da_entero(r, imagen.graba(ruta.c_str(), a.es_texto(1) ? opciones.c_str() : nullptr));
    }
    case IMA_FILTRA:
        if (n != 1 || !a.es_texto(0))
            return DISP_E_BADPARAMCOUNT;
        return da_entero(r, imagen.filtro(a.texto(0).c_str()));
    case IMA_COPIA: {
        if (n != 1 || !a.es_objeto(0))
            return DISP_E_BADPARAMCOUNT;
        Despacho* o = a.objeto(0);
        int32_t otro_id = 0;
        // An object that does not answer esdibima is refused with a parameter error. A null object
        // skips this test and is caught by the cast below.
        if (o && o->id_de_nombre("esdibima", otro_id) != S_OK)
            return DISP_E_BADPARAMCOUNT;
        auto* otra = dynamic_cast<Cbasima*>(o);
        if (!otra) // a null object, or one that only claims to be an image
            return dueno() ? dueno()->interrumpe(SCRIPT_FALLO) : E_FAIL;
        // Copying an image onto itself reports 0 without touching the picture.
        if (otra == this)
            return da_entero(r, 0);
        return da_entero(r, imagen.copia(otra->imagen));
    }
    case IMA_DXFLEE: {
        if (n != 1 || !a.es_texto(0))
            return DISP_E_BADPARAMCOUNT;
        // The argument is the DXF content itself, handed over as bytes, not a file name.
        return da_entero(r, imagen.lee_memoria(".dxf", bytes_de(a.texto(0))));
    }
    case IMA_TIP:
        return sin_args(imagen.tipo);
    case IMA_ANCHO:
        return sin_args(imagen.ancho());
    case IMA_ALTO:
        return sin_args(imagen.alto());
    case IMA_PLANOS:
        return sin_args(imagen.profundidad());
    case IMA_ROTULO: {
        if (n != 0)
            return DISP_E_BADPARAMCOUNT;
        const char* t = imagen.info();
        return da_texto(r, t ? t : "");
    }
    case IMA_VECTORIAL:
        return sin_args(imagen.es_vectorial());
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

int Cbasima::alto_para_ancho(Cdibdc&, int ancho)
{
    if (imagen.tipo == IMA_VACIA)
        return 0;
    return alto_proporcional(imagen.alto(), imagen.ancho(), ancho);
}

int Cbasima::dibuja(Cdibdc& dc, const Crec& r)
{
    if (imagen.tipo != IMA_VACIA)
        imagen.dibuja(dc, imagen.tamano_rec(), r);
    return 0;
}
