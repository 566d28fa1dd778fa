/*
 * Gives scripts a currency object for one row of the currency table, chosen by its number. The row
 * is looked up again on every call. Property members read the row's columns, and a missing row
 * gives empty text or zero. The three amount members convert, format or spell an amount for this
 * currency. They use the project, with the project's displayed currency as the source where the
 * call takes one.
 */
#include "app/shell/guiones/scrdefmon.h"

#include "app/budget/Cpresupuesto.h"
#include "app/budget/monedas.h"
#include "app/budget/tabmon.h"
#include "framework/core/Cdato.h"
#include "framework/sys/csv.h"

namespace
{

constexpr int32_t ID_MON_NUM = 1;
constexpr int32_t ID_MON_SIM = 2;
constexpr int32_t ID_MON_COD = 3;
constexpr int32_t ID_MON_NOM = 4;
constexpr int32_t ID_MON_FAC = 5;
constexpr int32_t ID_MON_MAS = 6;
constexpr int32_t ID_MON_DECP = 7;
constexpr int32_t ID_MON_DECI = 8;
constexpr int32_t ID_MON_PRECIO = 9;
constexpr int32_t ID_MON_FORMA = 10;
constexpr int32_t ID_MON_LETRA = 11;

// The ids in this table are the ones invoca switches on.
constexpr Cbas::Miembro MIEMBROS_MON[] = {
    {"num", ID_MON_NUM},   {"sim", ID_MON_SIM},       {"cod", ID_MON_COD},
    {"nom", ID_MON_NOM},   {"fac", ID_MON_FAC},       {"mas", ID_MON_MAS},
    {"decp", ID_MON_DECP}, {"deci", ID_MON_DECI},     {"precio", ID_MON_PRECIO},
    {"forma", ID_MON_FORMA}, {"letra", ID_MON_LETRA},
};

} // namespace

void registra_miembros_scrdefmon()
{
    Cbas::registra_miembros(MIEMBROS_MON);
}

scrdefmon::scrdefmon(Cscript* dueno, Cpresupuesto& proyecto, int32_t numero)
    : Cbas("scrdefmon", dueno), m_proyecto(proyecto), m_numero(numero)
{
}

int32_t scrdefmon::id_de_nombre(std::string_view nombre, int32_t& id)
{
    return busca_miembro(MIEMBROS_MON, nombre, id);
}

std::span<const Cbas::Miembro> scrdefmon::miembros() const
{
    return MIEMBROS_MON;
}

int32_t scrdefmon::invoca(int32_t id, uint16_t, const Parametros& p, Variant* r, Excepcion*)
{
    // Once the owning script has ended, every member fails.
    if (dueno_terminado())
        return E_FAIL;
    // fila is null when m_numero has no row. Every property then answers "" or 0 instead of
    // failing.
    Ccsvfila* fila = fila_moneda(tabla_monedas(), m_numero);
    Variant v;
    // The property members ignore any arguments they are given.
    switch (id) {
    case ID_MON_NUM:
        v.pon_i4(m_numero);
        break;
    case ID_MON_SIM:
    case ID_MON_COD:
    case ID_MON_NOM: {
        const int col = id == ID_MON_SIM ? MON_SIMBOLO : id == ID_MON_COD ? MON_CODIGO : MON_NOMBRE;
        const char* t = fila ? fila->texto(col) : nullptr;
        v.pon_texto(t ? t : "");
        break;
    }
    case ID_MON_FAC:
        v.pon_r8(fila ? cambio_moneda(*fila) : 0);
        break;
    case ID_MON_MAS:
        v.pon_i4(fila ? fila->entero(MON_MASCULINO) : 0);
        break;
    case ID_MON_DECP:
    case ID_MON_DECI:
        v.pon_i4(fila ? fila->entero(id == ID_MON_DECP ? MON_DEC_PRECIO : MON_DEC_IMPORTE) : 0);
        break;
    case ID_MON_PRECIO:
    case ID_MON_FORMA:
    case ID_MON_LETRA: {
        const size_t n = p.numero();
        // These members take the amount, plus an optional amount kind that defaults to
        // MONEDA_PRECIO. No arguments, or more than two, fails.
        if (n < 1 || n > 2)
            return DISP_E_BADPARAMCOUNT;
        // The amount and the kind are converted whatever their type.
        const double x = Cdato::Cdato_variant(p.arg(0)).real();
        const int clase = n == 2 ? Cdato::Cdato_variant(p.arg(1)).entero() : MONEDA_PRECIO;
        const int32_t origen = moneda_mostrada(m_proyecto);
        if (id == ID_MON_PRECIO)
            v.pon_r8(convierte_moneda(origen, m_numero, m_proyecto, clase, x));
        else if (id == ID_MON_FORMA) {
            // Unlike the other two members, the formatted text is not given the source currency.
            const char* t = texto_moneda(m_numero, m_proyecto, clase, x);
            v.pon_texto(t ? t : "");
        } else {
            const char* t = importe_letras(origen, m_numero, m_proyecto, clase, x);
            v.pon_texto(t ? t : "");
        }
        // Built in v and moved into r only when the caller wants a result.
        if (r)
            *r = std::move(v);
        return S_OK;
    }
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
    if (r)
        *r = std::move(v);
    return S_OK;
}
