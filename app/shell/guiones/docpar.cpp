/*
 * Exposes one parametric family of the project to scripts. `lee` loads a definition by number, the
 * next members query its parameters and options, `calcula` fixes one combination or code, and the
 * last members read the derived concept. Two flags set the order of calls: only `lee` answers
 * until a family with an engine has been read, and the derived members also need a successful
 * `calcula` after that. The source, manager and family are built in that order, each over the one
 * before it, and the object holds one reference on the docBAS while it lives.
 */
#include "app/shell/guiones/docpar.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/parametric/Cparametrico.h"
#include "app/parametric/fuente_proyecto.h"
#include "app/parametric/gespar.h"
#include "app/shell/guiones/docbas.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/redondeo.h"

namespace
{

constexpr int32_t ID_PAR_LEE = 0;
constexpr int32_t ID_PAR_PARNUM = 1;
constexpr int32_t ID_PAR_PARROT = 2;
constexpr int32_t ID_PAR_OPCNUM = 3;
constexpr int32_t ID_PAR_OPCROT = 4;
constexpr int32_t ID_PAR_OPCMAX = 5;
constexpr int32_t ID_PAR_OPCTOT = 6;
constexpr int32_t ID_PAR_OPCVAL = 7;
constexpr int32_t ID_PAR_OPCINV = 8;
constexpr int32_t ID_PAR_CALCULA = 10;
// Ids 11 to 15 must stay consecutive and in this order, because invoca indexes its table of result
// texts with id - ID_PAR_CODIGO.
constexpr int32_t ID_PAR_CODIGO = 11;
constexpr int32_t ID_PAR_UNIDAD = 12;
constexpr int32_t ID_PAR_RESUMEN = 13;
constexpr int32_t ID_PAR_TEXTO = 14;
constexpr int32_t ID_PAR_PLIEGO = 15;
constexpr int32_t ID_PAR_DESCOM = 16;
constexpr int32_t ID_PAR_PRECIO = 17;

constexpr Cbas::Miembro MIEMBROS_PAR[] = {
    {"lee", ID_PAR_LEE},         {"parnum", ID_PAR_PARNUM},   {"parrot", ID_PAR_PARROT},
    {"opcnum", ID_PAR_OPCNUM},   {"opcrot", ID_PAR_OPCROT},   {"opcmax", ID_PAR_OPCMAX},
    {"opctot", ID_PAR_OPCTOT},   {"opcval", ID_PAR_OPCVAL},   {"opcinv", ID_PAR_OPCINV},
    {"calcula", ID_PAR_CALCULA}, {"codigo", ID_PAR_CODIGO},   {"unidad", ID_PAR_UNIDAD},
    {"resumen", ID_PAR_RESUMEN}, {"texto", ID_PAR_TEXTO},     {"pliego", ID_PAR_PLIEGO},
    {"descom", ID_PAR_DESCOM},   {"precio", ID_PAR_PRECIO},
};

// True only when argument i exists and is a 32-bit integer variant; other numeric types are
// refused, not converted.
bool entero_par(const Parametros& p, size_t i)
{
    return p.numero() > i && p.arg(i).tipo() == VT_I4;
}

} // namespace

void registra_miembros_docpar()
{
    Cbas::registra_miembros(MIEMBROS_PAR);
}

docparXD::docparXD(Cscript* dueno, docBAS& base, Cpresupuesto& proyecto)
    : Cbas("docparXD", dueno), m_base(base), m_proyecto(proyecto),
      m_fuente(std::make_unique<Cfuente_proyecto>(proyecto)),
      m_gestor(std::make_unique<gespar>(*m_fuente)),
      m_familia(std::make_unique<Cparametrico>(m_gestor.get(), 0))
{
    // The reference taken here is released in the destructor, so the base stays alive while this
    // object works on its budget.
    m_base.agrega_ref();
    Csilencio silencio; // a project without library still reads families of its own
    (void)m_gestor->carga_libreria();
}

docparXD::~docparXD()
{
    // Members are reset newest first: the family was built on the manager's pointer and the
    // manager on the source, so each goes before what it uses. The base is released last.
    m_familia.reset();
    m_gestor.reset();
    m_fuente.reset();
    m_base.libera();
}

int32_t docparXD::id_de_nombre(std::string_view nombre, int32_t& id)
{
    return busca_miembro(MIEMBROS_PAR, nombre, id);
}

std::span<const Cbas::Miembro> docparXD::miembros() const
{
    return MIEMBROS_PAR;
}

// The message becomes the script's error, and the base decides the status returned.
int32_t docparXD::falla(const char* mensaje)
{
    error_pon(mensaje);
    return m_base.falla();
}

// The stored list is taken as n bytes per combination, so listed = size / n. For example, with 3
// parameters, a 12-byte list of valid ones and 20 combinations in all, opcval gives 4 and opcinv
// gives 16. With a list of invalid ones the two answers swap. With no parameters, no list or a
// list of another kind, the answer is -1.
int32_t docparXD::combinaciones(int32_t id, Variant* r)
{
    // The stored list names the valid (kind 1) or the invalid (kind 2) combinations.
    const int n = m_familia->parametros();
    int32_t tipo = 0;
    std::vector<int8_t> lista;
    int32_t valor = -1;
    if (n > 0 && m_fuente->lista(m_familia->ide(), tipo, lista) == 0 && !lista.empty() &&
        (tipo == LISTA_VALIDAS || tipo == LISTA_INVALIDAS)) {
        const int64_t listadas = static_cast<int64_t>(lista.size()) / n;
        const int64_t total = m_familia->combinaciones();
        // The equality picks the listed count when the kind of the list matches the member asked
        // for, and the complement when it does not.
        const bool validas = (tipo == LISTA_VALIDAS) == (id == ID_PAR_OPCVAL);
        valor = static_cast<int32_t>(validas ? listadas : total - listadas);
    }
    if (r)
        r->pon_i4(valor);
    return S_OK;
}

int32_t docparXD::invoca(int32_t id, uint16_t, const Parametros& p, Variant* r, Excepcion*)
{
    if (dueno_terminado())
        return E_FAIL;
    const size_t n = p.numero();
    if (id == ID_PAR_LEE) {
        if (n != 1 || !entero_par(p, 0))
            return DISP_E_BADPARAMCOUNT;
        // Both flags drop before the read, so a failed read leaves every other member refused.
        m_leido = m_calculado = false;
        m_familia->limpia();
        const int st = m_gestor->lee(*m_familia, p.arg(0).i4());
        m_leido = st == 0 && m_familia->motor();
        if (r)
            r->pon_i4(st == 0 && !m_leido ? 1 : st);
        return S_OK;
    }
    if (id < ID_PAR_PARNUM || id > ID_PAR_PRECIO)
        return DISP_E_MEMBERNOTFOUND;
    if (!m_leido)
        return falla(LEN("No hay paramétrico leido"));
    Cparametrico& f = *m_familia;
    // Valid parameter indices run from 0 to parametros() - 1.
    auto parametro = [&](size_t i) {
        return entero_par(p, i) && p.arg(i).i4() >= 0 && p.arg(i).i4() < f.parametros();
    };
    switch (id) {
    case ID_PAR_PARNUM:
        if (r)
            r->pon_i4(f.parametros());
        return S_OK;
    case ID_PAR_PARROT:
        if (n != 1 || !parametro(0))
            return DISP_E_BADPARAMCOUNT;
        if (r)
            r->pon_texto(f.etiqueta(p.arg(0).i4()));
        return S_OK;
    case ID_PAR_OPCNUM:
        if (n != 1 || !parametro(0))
            return DISP_E_BADPARAMCOUNT;
        if (r)
            r->pon_i4(f.opciones(p.arg(0).i4()));
        return S_OK;
    case ID_PAR_OPCROT: {
        if (n != 2 || !parametro(0) || !entero_par(p, 1))
            return DISP_E_BADPARAMCOUNT;
        const int par = p.arg(0).i4(), o = p.arg(1).i4();
        // The option is checked against the count of its own parameter. indice_opcion then turns
        // the pair (parameter, option) into the family-wide index that texto_opcion takes.
        if (o < 0 || o >= f.opciones(par))
            return DISP_E_BADPARAMCOUNT;
        if (r)
            r->pon_texto(f.texto_opcion(f.indice_opcion(par, o)));
        return S_OK;
    }
    case ID_PAR_OPCMAX:
        if (r)
            r->pon_i4(f.max_opciones());
        return S_OK;
    case ID_PAR_OPCTOT:
        if (r)
            r->pon_i4(static_cast<int32_t>(std::min<int64_t>(f.combinaciones(), INT32_MAX)));
        return S_OK;
    case ID_PAR_OPCVAL:
    case ID_PAR_OPCINV:
        return combinaciones(id, r);
    case ID_PAR_CALCULA: {
        // The argument is either a combination number or a code text to calculate from.
        if (n != 1 || (p.arg(0).tipo() != VT_I4 && p.arg(0).tipo() != VT_BSTR))
            return DISP_E_BADPARAMCOUNT;
        m_calculado = false;
        int st;
        if (p.arg(0).tipo() == VT_I4) {
            f.pon_combinacion(p.arg(0).i4());
            st = f.calcula(0);
        } else {
            st = f.calcula_codigo(p.arg(0).texto());
        }
        // A zero status with the state left uncalculated, or with an empty derived code, is turned
        // into 1. The object then stays uncalculated.
        if (st == 0 && f.estado() != PAR_SIN_CALCULAR && !f.resultado().codigo.empty())
            m_calculado = true;
        else if (st == 0)
            st = 1;
        if (r)
            r->pon_i4(st);
        return S_OK;
    }
    default:
        break;
    }
    if (!m_calculado)
        return falla(LEN("No hay derivado calculado"));
    const Cresultado_par& res = f.resultado();
    switch (id) {
    case ID_PAR_CODIGO:
    case ID_PAR_UNIDAD:
    case ID_PAR_RESUMEN:
    case ID_PAR_TEXTO:
    case ID_PAR_PLIEGO: {
        const std::string* textos[] = {&res.codigo, &res.unidad, &res.resumen, &res.texto,
                                       &res.pliego};
        if (r)
            r->pon_texto(*textos[id - ID_PAR_CODIGO]);
        return S_OK;
    }
    case ID_PAR_DESCOM:
    case ID_PAR_PRECIO: {
        // A '|' in the price means the derived price is a breakdown: valora prices its lines and
        // the total comes from the family. Otherwise the price text is itself the number.
        const bool lineas = res.precio.find('|') != std::string::npos;
        double total = 0;
        std::vector<std::string> partes;
        if (lineas) {
            if (f.valora(*m_gestor) != 0)
                return m_base.falla();
            total = f.precio();
            for (const std::string& l : f.lineas()) {
                // code|yield|factor|ide|unit|summary|price; lines of no quantity go.
                const size_t a = l.find('|');
                const size_t b = a == std::string::npos ? a : l.find('|', a + 1);
                const std::string can =
                    a == std::string::npos ? "" : l.substr(a + 1, b == std::string::npos ? b : b - a - 1);
                if (Cdato::Cdato_texto(can.c_str()).real() == 0)
                    continue;
                // Each kept line is cut to 255 characters, and its apostrophes are replaced by
                // byte 0xB4.
                std::string e = l.substr(0, 255);
                std::replace(e.begin(), e.end(), '\'', '\xB4');
                partes.push_back(std::move(e));
            }
        } else {
            total = Cdato::Cdato_texto(res.precio.c_str()).real();
        }
        if (id == ID_PAR_PRECIO) {
            if (r)
                r->pon_r8(redondea(total, m_proyecto.ajustes().decp));
            return S_OK;
        }
        // Lines are joined by two commas: an empty element between consecutive lines.
        const size_t k = partes.empty() ? 0 : 2 * partes.size() - 1;
        Arreglo a(VT_VARIANT, k);
        for (size_t i = 0; i < partes.size(); ++i)
            (void)a.pon(static_cast<int32_t>(2 * i), Variant::de_texto(partes[i]));
        if (r)
            r->pon_arreglo(std::move(a));
        return S_OK;
    }
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}
