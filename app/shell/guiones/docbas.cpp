#include "app/shell/guiones/docbas.h"

#include <algorithm>
#include <string>
#include <utility>

#include "app/db/Cconsulta.h"
#include "app/db/Cdocumento.h"
#include "framework/core/Cdato.h"
#include "framework/core/colacion.h"
#include "framework/core/mem.h"
#include "platform/ado/adotipos.h"

namespace
{

constexpr Cbas::Miembro MIEMBROS_BAS[] = {
    {"esbase", ID_BAS_ESBASE},
    {"archivo", ID_BAS_ARCHIVO},
    {"busca", ID_BAS_BUSCA},
    {"busca1", ID_BAS_BUSCA1},
};

// docREC's fixed members; any other name is a column of the rows.
constexpr int32_t ID_REC_FINAL = 1;
constexpr int32_t ID_REC_SIGUIENTE = 2;
constexpr int32_t ID_REC_FILNUM = 3;
constexpr int32_t ID_REC_CAMNUM = 4;
constexpr int32_t ID_REC_CAMCOD = 5;
constexpr int32_t ID_REC_CAMPO = 7;
constexpr int32_t ID_REC_CAMPOF = 8;
constexpr Cbas::Miembro MIEMBROS_REC[] = {
    {"final", ID_REC_FINAL},   {"siguiente", ID_REC_SIGUIENTE}, {"filnum", ID_REC_FILNUM},
    {"camnum", ID_REC_CAMNUM}, {"camcod", ID_REC_CAMCOD},       {"campo", ID_REC_CAMPO},
    {"campof", ID_REC_CAMPOF},
};
// Column names get ids from here, one per name, so that a member the script engine keeps
// for one name never reads another column.
constexpr int32_t ID_REC_COLUMNA = 100000;

bool es_texto_bas(const Variant& v)
{
    return v.tipo() == VT_BSTR;
}

void pon_dato_bas(const Cdato& d, Variant* r)
{
    if (r && d.a_variante(*r) != 0)
        r->pon_texto("ERROR");
}

} // namespace

docBAS::docBAS(Cscript* dueno, Cdocumento& proyecto, std::string archivo)
    : Cbas("docBAS", dueno), m_proyecto(proyecto), m_archivo(std::move(archivo))
{
}

int32_t docBAS::id_de_nombre(std::string_view nombre, int32_t& id)
{
    return busca_miembro(MIEMBROS_BAS, nombre, id);
}

std::span<const Cbas::Miembro> docBAS::miembros() const
{
    return MIEMBROS_BAS;
}

std::span<const Cbas::Miembro> miembros_docBAS()
{
    return MIEMBROS_BAS;
}

int32_t docBAS::falla()
{
    if (Cscript* h = dueno())
        return h->interrumpe(SCRIPT_FALLO);
    return E_FAIL;
}

int32_t docBAS::invoca(int32_t id, uint16_t, const Parametros& p, Variant* r, Excepcion*)
{
    if (dueno_terminado())
        return E_FAIL;
    const size_t n = p.numero();
    switch (id) {
    case ID_BAS_ESBASE:
        return n == 0 ? S_OK : DISP_E_BADPARAMCOUNT;
    case ID_BAS_ARCHIVO:
        if (n != 0)
            return DISP_E_BADPARAMCOUNT;
        if (r)
            r->pon_texto(m_archivo);
        return S_OK;
    case ID_BAS_BUSCA: {
        if (n != 1 || !es_texto_bas(p.arg(0)))
            return DISP_E_BADPARAMCOUNT;
        auto* rec = new docREC(dueno(), *this);
        rec->agrega_ref();
        const std::string sql = p.arg(0).texto();
        if (rec->abre(sql.c_str()) != 0) {
            rec->libera();
            return falla();
        }
        if (r)
            r->pon_despacho(rec);
        rec->libera();
        return S_OK;
    }
    case ID_BAS_BUSCA1: {
        if (n != 1 || !es_texto_bas(p.arg(0)))
            return DISP_E_BADPARAMCOUNT;
        Cconsulta q(m_proyecto, 1);
        const std::string sql = p.arg(0).texto();
        if (q.ejecuta(sql.c_str()) != 0)
            return falla();
        Cdato d;
        if (!q.fin() && q.columnas() > 0 && q.lee_columna(0, d) != 0)
            return falla();
        if (r)
            r->pon_i4(d.entero());
        return S_OK;
    }
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

docREC::docREC(Cscript* dueno, docBAS& base)
    : Cbas("docREC", dueno), m_base(base),
      m_consulta(std::make_unique<Cconsulta>(base.proyecto(), 1))
{
    m_base.agrega_ref();
}

docREC::~docREC()
{
    m_consulta->cierra();
    m_consulta.reset();
    m_base.libera();
}

std::span<const Cbas::Miembro> docREC::miembros() const
{
    return {}; // column names are looked up each time
}

int docREC::abre(const char* sql)
{
    // A static cursor, so that filnum can count the rows and come back.
    return m_consulta->abre(sql, ado::CursorType::OpenStatic, ado::LockType::LockReadOnly,
                            ESPERA_NO, false);
}

int32_t docREC::id_de_nombre(std::string_view nombre, int32_t& id)
{
    if (busca_miembro(MIEMBROS_REC, nombre, id) == S_OK)
        return S_OK;
    if (nombre.empty())
        return DISP_E_MEMBERNOTFOUND;
    std::string n(nombre);
    for (size_t i = 0; i < m_nombres.size(); ++i)
        if (m_nombres[i] == n) {
            id = ID_REC_COLUMNA + static_cast<int32_t>(i);
            return S_OK;
        }
    m_nombres.push_back(std::move(n));
    id = ID_REC_COLUMNA + static_cast<int32_t>(m_nombres.size() - 1);
    return S_OK;
}

int docREC::columna(const Variant& v)
{
    const int total = m_consulta->columnas();
    if (v.tipo() == VT_BSTR) {
        const std::string nombre = v.texto();
        for (int i = 0; i < total; ++i) {
            Csilencio silencio;
            const char* c = m_consulta->nombre_columna(i);
            if (c && compara_texto(c, nombre.c_str(), 1) == 0)
                return i;
        }
        return -1;
    }
    if (v.tipo() != VT_I4)
        return -1;
    return v.i4() >= 0 && v.i4() < total ? v.i4() : -1;
}

bool docREC::lee(int n, Cdato& dato)
{
    return n >= 0 && !m_consulta->fin() && m_consulta->lee_columna(n, dato) == 0;
}

int32_t docREC::invoca(int32_t id, uint16_t, const Parametros& p, Variant* r, Excepcion*)
{
    if (dueno_terminado())
        return E_FAIL;
    const size_t n = p.numero();
    switch (id) {
    case ID_REC_FINAL:
        if (n != 0)
            return DISP_E_BADPARAMCOUNT;
        if (r)
            r->pon_i4(!m_consulta->abierta() || m_consulta->fin() ? 1 : 0);
        return S_OK;
    case ID_REC_SIGUIENTE:
        if (n != 0)
            return DISP_E_BADPARAMCOUNT;
        if (m_consulta->abierta() && !m_consulta->fin() && m_consulta->siguiente() != 0) {
            if (Cscript* h = dueno())
                return h->interrumpe(SCRIPT_FALLO);
            return E_FAIL;
        }
        if (r)
            r->pon_i4(0);
        return S_OK;
    case ID_REC_FILNUM: {
        if (n != 0)
            return DISP_E_BADPARAMCOUNT;
        int32_t filas = 0;
        if (m_consulta->abierta() && !(m_consulta->fin() && m_consulta->inicio())) {
            if (m_consulta->ultimo() == 0 && m_consulta->primero() == 0)
                filas = static_cast<int32_t>(std::max<int64_t>(m_consulta->numero(), 0));
        }
        if (r)
            r->pon_i4(filas);
        return S_OK;
    }
    case ID_REC_CAMNUM:
        if (n != 0)
            return DISP_E_BADPARAMCOUNT;
        if (r)
            r->pon_i4(m_consulta->columnas());
        return S_OK;
    case ID_REC_CAMCOD: {
        if (n != 1 || p.arg(0).tipo() != VT_I4)
            return DISP_E_BADPARAMCOUNT;
        const int c = columna(p.arg(0));
        const char* nombre = c >= 0 ? m_consulta->nombre_columna(c) : nullptr;
        if (r)
            r->pon_texto(nombre ? nombre : "");
        return S_OK;
    }
    case ID_REC_CAMPO:
    case ID_REC_CAMPOF: {
        if (n != 1 || (p.arg(0).tipo() != VT_I4 && !es_texto_bas(p.arg(0))))
            return DISP_E_BADPARAMCOUNT;
        Cdato d;
        if (!lee(columna(p.arg(0)), d)) {
            if (r)
                r->pon_texto("ERROR");
            return S_OK;
        }
        if (id == ID_REC_CAMPO)
            pon_dato_bas(d, r);
        else if (r)
            r->pon_texto(d.texto_formato(true, true, false));
        return S_OK;
    }
    default:
        break;
    }
    const int32_t k = id - ID_REC_COLUMNA;
    if (k < 0 || k >= static_cast<int32_t>(m_nombres.size()))
        return DISP_E_MEMBERNOTFOUND;
    if (n != 0)
        return DISP_E_BADPARAMCOUNT;
    const std::string& nombre = m_nombres[static_cast<size_t>(k)];
    Variant v;
    v.pon_texto(nombre);
    int c = columna(v);
    bool formato = false;
    if (c < 0 && nombre.size() > 1 && (nombre.back() == 'f' || nombre.back() == 'F')) {
        v.pon_texto(nombre.substr(0, nombre.size() - 1));
        c = columna(v);
        formato = true;
    }
    if (c < 0)
        return DISP_E_MEMBERNOTFOUND;
    Cdato d;
    if (!lee(c, d)) {
        if (r)
            r->pon_texto("ERROR");
        return S_OK;
    }
    if (!formato)
        pon_dato_bas(d, r);
    else if (r)
        r->pon_texto(d.texto_formato(true, true, false));
    return S_OK;
}
