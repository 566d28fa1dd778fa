/*
 * Gives scripts read-only views of a table's definition, a field and an index. Each view maps a
 * member name to a fixed id and answers that member from the borrowed descriptor. Each member
 * takes no arguments and returns a text or an integer. A null text becomes "".
 */
#include "app/shell/guiones/scrdef.h"

#include "app/db/Ctabla.h"
#include "framework/core/lengua.h"

namespace
{

// The ids are the case numbers that scrdeftab::invoca switches on, so their order must match it.
constexpr Cbas::Miembro MIEMBROS_DEFTAB[] = {
    {"res", 0},  {"pad", 1},  {"cod", 2},  {"cod1", 3},    {"cod2", 4},    {"cod3", 5},
    {"tab1", 6}, {"tab2", 7}, {"tab3", 8}, {"pos", 9},     {"pospad", 10}, {"deftip", 11},
    {"bastip", 12}, {"doctip", 13}, {"unico", 14},
};
constexpr Cbas::Miembro MIEMBROS_DEFCAM[] = {
    {"val", 0}, {"res", 1}, {"pad", 2}, {"cod", 3}, {"tip", 4}, {"tam", 5}, {"atr", 6}, {"sel", 7},
};
constexpr Cbas::Miembro MIEMBROS_DEFIND[] = {{"cod", 0}, {"cam", 1}, {"tip", 2}};

// Key kinds of the tables as scripts number them (table types 0 and 1 are numbered).
int32_t tipo_clave_def(const Ctabla& t)
{
    // For example, a table of type 0 or of type TABLA_ORDENADA reports 1, and any later type
    // reports its own number.
    return t.tipo() <= TABLA_ORDENADA ? 1 : t.tipo();
}

void texto_def(Variant* r, const char* t)
{
    if (r)
        r->pon_texto(t ? t : "");
}

} // namespace

void registra_miembros_scrdef()
{
    Cbas::registra_miembros(MIEMBROS_DEFTAB);
    Cbas::registra_miembros(MIEMBROS_DEFCAM);
    Cbas::registra_miembros(MIEMBROS_DEFIND);
}

int32_t scrdeftab::id_de_nombre(std::string_view nombre, int32_t& id)
{
    return busca_miembro(MIEMBROS_DEFTAB, nombre, id);
}

std::span<const Cbas::Miembro> scrdeftab::miembros() const
{
    return MIEMBROS_DEFTAB;
}

int32_t scrdeftab::invoca(int32_t id, uint16_t, const Parametros& p, Variant* r, Excepcion*)
{
    // Every definition member is a property, so any argument is rejected.
    if (p.numero() != 0)
        return DISP_E_BADPARAMCOUNT;
    const Cdeftab& d = m_tabla.definicion();
    switch (id) {
    case 0:
        // The label goes through traduce_marcado. A missing label gives an empty text.
        texto_def(r, traduce_marcado(d.etiqueta ? d.etiqueta : ""));
        return S_OK;
    case 1:
        texto_def(r, d.tabla_base);
        return S_OK;
    case 2:
        texto_def(r, m_tabla.nombre_tabla());
        return S_OK;
    case 3:
        texto_def(r, d.clave1);
        return S_OK;
    case 4:
        texto_def(r, d.clave2);
        return S_OK;
    case 5:
        texto_def(r, d.campo_clase);
        return S_OK;
    case 6:
        texto_def(r, d.tabla1);
        return S_OK;
    case 7:
        texto_def(r, d.tabla2);
        return S_OK;
    case 8:
        // "tab3" always answers an empty text.
        texto_def(r, nullptr);
        return S_OK;
    case 9:
        texto_def(r, d.campo_orden);
        return S_OK;
    case 10:
        texto_def(r, d.campo_grupo);
        return S_OK;
    case 11:
        if (r)
            r->pon_i4(tipo_clave_def(m_tabla));
        return S_OK;
    case 12:
        if (r)
            r->pon_i4(m_tabla.tipo_documento);
        return S_OK;
    case 13:
    case 14:
        // The member exists, but r is left as the caller passed it.
        return S_OK; // no value for these tables
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

int32_t scrdefcam::id_de_nombre(std::string_view nombre, int32_t& id)
{
    return busca_miembro(MIEMBROS_DEFCAM, nombre, id);
}

std::span<const Cbas::Miembro> scrdefcam::miembros() const
{
    return MIEMBROS_DEFCAM;
}

int32_t scrdefcam::invoca(int32_t id, uint16_t, const Parametros& p, Variant* r, Excepcion*)
{
    // Id 0 ("val") is listed but is rejected like a call with arguments.
    if (p.numero() != 0 || id == 0)
        return DISP_E_BADPARAMCOUNT;
    const Ccampo& c = m_campo;
    switch (id) {
    case 1:
        texto_def(r, traduce_marcado(c.etiqueta ? c.etiqueta : ""));
        return S_OK;
    case 2:
        texto_def(r, c.tabla_ref);
        return S_OK;
    case 3:
        texto_def(r, c.nombre);
        return S_OK;
    case 4:
        if (r)
            r->pon_i4(c.clase);
        return S_OK;
    case 5:
        if (r)
            r->pon_i4(c.parametro);
        return S_OK;
    case 6:
        if (r)
            r->pon_i4(static_cast<int32_t>(c.atributos));
        // The attributes are handed out as a signed 4-byte integer.
        return S_OK;
    case 7:
        // A field with no domain answers "", without calling traduce_marcado.
        texto_def(r, c.dominio ? traduce_marcado(c.dominio) : "");
        return S_OK;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

int32_t scrdefind::id_de_nombre(std::string_view nombre, int32_t& id)
{
    return busca_miembro(MIEMBROS_DEFIND, nombre, id);
}

std::span<const Cbas::Miembro> scrdefind::miembros() const
{
    return MIEMBROS_DEFIND;
}

int32_t scrdefind::invoca(int32_t id, uint16_t, const Parametros& p, Variant* r, Excepcion*)
{
    if (p.numero() != 0)
        return DISP_E_BADPARAMCOUNT;
    switch (id) {
    case 0:
        texto_def(r, m_indice.nombre);
        return S_OK;
    case 1:
        texto_def(r, m_indice.campos);
        return S_OK;
    case 2:
        if (r)
            r->pon_i4(m_indice.atributos);
        return S_OK;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}
