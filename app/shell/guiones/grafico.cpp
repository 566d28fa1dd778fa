/*
 * Exposes to scripts an image object tied to one project, which can load a concept's or graphic
 * record's picture and store the image back as a graphic record. Script calls arrive through
 * invoca, which checks the arguments and sends each member to lee_grafico or graba_grafico. Other
 * members go to the base image object. m_nombre links the two paths: a successful load records the
 * graphic's file name, and a later store encodes in that file's format.
 */
#include "app/shell/guiones/grafico.h"

#include <cstring>
#include <vector>

#include "app/budget/graficos.h"
#include "app/db/Cdocumento.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"

namespace
{

constexpr int32_t ID_GRA_CONLEE = 101;
constexpr int32_t ID_GRA_GRALEE = 102;
constexpr int32_t ID_GRA_EXPORTA = 103;
constexpr int32_t ID_GRA_IMPORTA = 104;

// "con" and "gra" are short aliases for the same ids as "conlee" and "gralee".
constexpr Cbas::Miembro MIEMBROS_GRA[] = {
    {"conlee", ID_GRA_CONLEE}, {"con", ID_GRA_CONLEE},      {"gralee", ID_GRA_GRALEE},
    {"gra", ID_GRA_GRALEE},    {"exporta", ID_GRA_EXPORTA}, {"importa", ID_GRA_IMPORTA},
};

// The image members and these, once.
const std::vector<Cbas::Miembro>& tabla_gra(std::span<const Cbas::Miembro> imagen)
{
    // The static is built on the first call only, so it keeps the image members passed then, and
    // every later call returns that same list. The object's own members come first.
    static const std::vector<Cbas::Miembro> t = [&] {
        std::vector<Cbas::Miembro> v(std::begin(MIEMBROS_GRA), std::end(MIEMBROS_GRA));
        v.insert(v.end(), imagen.begin(), imagen.end());
        return v;
    }();
    return t;
}

std::string extension_gra(const std::string& nombre)
{
    const size_t punto = nombre.rfind('.');
    // A name with no dot is treated as "png". Examples: "Foto.JPEG" gives "jpg", and "plano" gives
    // "png".
    std::string e = punto == std::string::npos ? "png" : nombre.substr(punto + 1);
    for (char& c : e)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return e == "jpeg" ? "jpg" : e;
}

} // namespace

Cgrafico_script::Cgrafico_script(Cscript* dueno, Cdocumento& proyecto)
    : Cbasima(dueno), m_proyecto(proyecto)
{
    Cbas::registra_miembros(MIEMBROS_GRA);
}

std::span<const Cbas::Miembro> Cgrafico_script::miembros() const
{
    return tabla_gra(Cbasima::miembros());
}

int32_t Cgrafico_script::id_de_nombre(std::string_view nombre, int32_t& id)
{
    if (busca_miembro(MIEMBROS_GRA, nombre, id) == S_OK)
        return S_OK;
    return Cbasima::id_de_nombre(nombre, id);
}

int Cgrafico_script::lee_grafico(int32_t ide, int tipo)
{
    Ctabgra* t = tabla_graficos(m_proyecto);
    if (!t)
        return error_pon(LEN("No hay tabla de gráficos"));
    std::string nombre;
    Clis datos(1);
    if (int st = nombre_grafico(*t, ide, nombre, datos, tipo); st != 0)
        return st;
    // Empty data and data the image cannot decode give the same "No hay imagen" error. The
    // extension, with its dot added, tells lee_memoria which format to decode.
    if (datos.numero() == 0 || imagen.lee_memoria(("." + extension_gra(nombre)).c_str(), datos) != 0)
        return error_mensaje("%s (%s)", LEN("No hay imagen"), nombre.c_str());
    // Set only after a successful decode, so a failed load keeps the previous name and format.
    m_nombre = nombre;
    return 0;
}

int Cgrafico_script::graba_grafico(int32_t ide)
{
    Clis l(1);
    const std::string ext = extension_gra(m_nombre);
    // An empty image, or one that cannot be encoded in the name's format, fails before any table
    // is touched.
    if (imagen.tipo == IMA_VACIA || imagen.codifica(("." + ext).c_str(), l, nullptr) != 0)
        return error_mensaje("%s (%s)", LEN("No se puede codificar la imagen"), m_nombre.c_str());
    // With ide 0 the encoding is only tried; nothing is stored.
    if (ide == 0)
        return 0;
    Ctabgra* t = tabla_graficos(m_proyecto);
    if (!t)
        return error_pon(LEN("No hay tabla de gráficos"));
    return t->graba_datos(ide, "", l, -1);
}

int32_t Cgrafico_script::invoca(int32_t id, uint16_t modo, const Parametros& p, Variant* r,
                                Excepcion* e)
{
    // Only calls whose first argument is a 4-byte integer are handled here. Any other call,
    // including one with that member id, goes to the base image object.
    if (id < ID_GRA_CONLEE || id > ID_GRA_IMPORTA || p.numero() == 0 || p.arg(0).tipo() != VT_I4)
        return Cbasima::invoca(id, modo, p, r, e);
    if (dueno_terminado())
        return E_FAIL;
    const size_t n = p.numero();
    // Every later argument must also be an integer. A wrong type is reported as a bad count.
    for (size_t i = 1; i < n; ++i)
        if (p.arg(i).tipo() != VT_I4)
            return DISP_E_BADPARAMCOUNT;
    int st = 0;
    switch (id) {
    case ID_GRA_CONLEE: {
        if (n > 3)
            return DISP_E_BADPARAMCOUNT;
        const int32_t concepto = p.arg(0).i4();
        const int32_t indice = n >= 2 ? p.arg(1).i4() : -1;
        const int tipo = n >= 3 ? p.arg(2).i4() : GRAFICO_VISTA;
        Ctabla* rcg = m_proyecto.tabla("rcg");
        if (concepto == 0) {
            // Concept 0 answers 1 without loading anything.
            st = 1;
        } else if (!rcg) {
            st = error_pon(LEN("No hay tabla de gráficos"));
        } else if (indice > 0) {
            Clis graficos(sizeof(int32_t));
            st = rcg->destinos_de(concepto, graficos, nullptr);
            if (st == 0)
                st = indice > graficos.numero()
                         ? -1
                         : lee_grafico(*graficos.elemento<int32_t>(indice - 1), tipo);
        } else {
            // With no index, or an index of 0 or less, the concept's first graphic is loaded.
            st = lee_grafico(primer_grafico(*rcg, concepto, false), tipo);
        }
        break;
    }
    case ID_GRA_GRALEE:
    case ID_GRA_EXPORTA:
        if (n > 2)
            return DISP_E_BADPARAMCOUNT;
        st = lee_grafico(p.arg(0).i4(), n == 2 ? p.arg(1).i4() : GRAFICO_VISTA);
        break;
    default:
        if (n != 1)
            return DISP_E_BADPARAMCOUNT;
        st = graba_grafico(p.arg(0).i4());
        break;
    }
    // A failing load or store still returns S_OK. The script reads the status from the result
    // instead.
    if (r)
        r->pon_i4(st);
    return S_OK;
}
