/*
 * Computes outline numbers for chapters and items by walking the chapter tree from a root chapter,
 * and keeps them in two maps keyed by relation id and concept id. numeracion_calcula reads the
 * settings, finds the root and runs recorre, which numbers each chapter by its position and every
 * other line with a counter shared across its numbering scope. Lookups compute on first use; when
 * numbering is set to manual, they read the stored num columns instead. numeracion_graba
 * recomputes and stores every number in one transaction. m_estado is 0 when not computed, 1 when
 * computed and 2 when manual.
 */
#include "app/budget/numeracion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/medlin.h"
#include "app/db/Cconsulta.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "platform/ado/Valor.h"

namespace
{

// A line of a chapter as the walk reads it.
struct Clinea_num {
    // rcc and des are the relation and its component, tip is the component's type (1 marks a
    // chapter) and can is the relation's quantity.
    int32_t rcc = 0;
    int32_t des = 0;
    int32_t tip = 0;
    double can = 0;
};

std::string texto_num(const Cdato& d)
{
    if (d.tipo() != DATO_TEXTO || !d.texto())
        return {};
    return std::string(d.texto(), static_cast<size_t>(d.longitud()));
}

// "%s%s%0*d": the prefix given, else the mask's prefix, then the number.
std::string numero_num(const std::string& previo, const Cmascara_num& m, int ancho, int32_t n)
{
    // With the mask "C##.###", root chapter 1 gets "C01" and its fifth item "C01.005": an empty
    // previo takes the mask's prefix, and a non-empty one takes the separator.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*d", ancho, static_cast<int>(n));
    return previo + (previo.empty() ? m.prefijo : m.separador) + buf;
}

int32_t ajuste_entero_num(Ctabcod& cab, const char* codigo)
{
    Cdato d;
    // An unreadable setting reads as 0.
    return valor(cab, codigo, d) == 0 ? d.entero() : 0;
}

std::string ajuste_texto_num(Ctabcod& cab, const char* codigo)
{
    Cdato d;
    if (valor(cab, codigo, d) != 0)
        return {};
    return texto_num(d);
}

// The stored num of a row of con or rcc.
std::string guardado_num(Cpresupuesto& doc, const char* sql, int32_t ide)
{
    const ado::Valor p[] = {ado::Valor(static_cast<int>(ide))};
    return texto_num(consulta_valor(doc, sql, p));
}

} // namespace

// "C##.###" splits into prefix "C", chapter width 2, separator "." and item width 3. "C##-" gives
// separator "-" and item width 1. A mask without '#' is all prefix and leaves the widths as the
// struct sets them.
Cmascara_num divide_mascara(const std::string& mascara)
{
    Cmascara_num m;
    const size_t a = mascara.find('#');
    if (a == std::string::npos) {
        m.prefijo = mascara;
        return m;
    }
    m.prefijo = mascara.substr(0, a);
    size_t b = mascara.find_first_not_of('#', a);
    if (b == std::string::npos)
        b = mascara.size();
    m.ancho_capitulo = static_cast<int>(b - a);
    const size_t c = mascara.find('#', b);
    if (c == std::string::npos) {
        m.separador = mascara.substr(b);
        m.ancho = 1;
        return m;
    }
    m.separador = mascara.substr(b, c - b);
    size_t d = mascara.find_first_not_of('#', c);
    if (d == std::string::npos)
        d = mascara.size();
    m.ancho = static_cast<int>(d - c);
    return m;
}

void Cnumeracion::vacia()
{
    m_relaciones.clear();
    m_conceptos.clear();
    m_camino.clear();
    m_estado = 0;
}

int Cnumeracion::lee_ajustes(std::string& raiz)
{
    Ctabcab& cab = m_doc.cabecera();
    raiz = ajuste_texto_num(cab, "calnumcod");
    m_cero = ajuste_entero_num(cab, "calnumcero") != 0;
    m_mascara_rel = divide_mascara(ajuste_texto_num(cab, "calnummas1"));
    m_limite_rel = ajuste_entero_num(cab, "calnumniv1");
    m_mascara_con = divide_mascara(ajuste_texto_num(cab, "calnummas2"));
    m_limite_con = ajuste_entero_num(cab, "calnumniv2");
    // A forced value of 0 or more, set by numeracion_graba, overrides calnumsincan.
    m_sin_cantidad = m_sin_cantidad_forzado >= 0 ? m_sin_cantidad_forzado != 0
                                                 : ajuste_entero_num(cab, "calnumsincan") != 0;
    return 0;
}

int Cnumeracion::recorre(int32_t capitulo, int32_t k, const std::string& rc, const std::string& ri,
                         const std::string& cc, const std::string& ci, int32_t& nr, int32_t& nc)
{
    // Progress shows the chapter's number, or "." for the root; a non-zero answer cancels.
    if (aviso_texto("%s", rc.empty() ? "." : rc.c_str()) != 0)
        return error_mensaje("%s", LEN("Operación cancelada"));
    // m_camino holds the chapters on the current path, so a chapter inside itself is reported as
    // an error instead of recursing without end.
    if (std::find(m_camino.begin(), m_camino.end(), capitulo) != m_camino.end())
        return error_mensaje("%s", LEN("La estructura de conceptos tiene referencias circulares"));
    std::vector<Clinea_num> lineas;
    {
        const ado::Valor p[] = {ado::Valor(static_cast<int>(capitulo))};
        Cconsulta q(m_doc);
        if (const int e = q.ejecuta("select rcc.ide, rcc.des, con.tip, rcc.can from rcc, con "
                                    "where rcc.com=? and con.ide=rcc.des order by rcc.pos",
                                    p))
            return e;
        for (; !q.fin();) {
            Cdato d[4];
            for (int i = 0; i < 4; ++i)
                if (const int e = q.lee_columna(i, d[i]))
                    return e;
            lineas.push_back({d[0].entero(), d[1].entero(), d[2].entero(), d[3].real()});
            if (const int e = q.siguiente())
                return e;
        }
    }
    m_camino.push_back(capitulo);
    int32_t j = 0;
    for (const Clinea_num& l : lineas) {
        ++j;
        // Items are numbered once: a relation or concept met again keeps its first number and does
        // not advance the counters.
        if (l.tip != 1) {
            if (!m_relaciones.contains(l.rcc))
                m_relaciones[l.rcc] = numero_num(ri, m_mascara_rel, m_mascara_rel.ancho, ++nr);
            if (!m_conceptos.contains(l.des))
                m_conceptos[l.des] = numero_num(ci, m_mascara_con, m_mascara_con.ancho, ++nc);
            continue;
        }
        // Zero-quantity chapters are skipped unless m_sin_cantidad is set, but j has already
        // counted them, so their position is not reused.
        if (std::fabs(l.can) < CERO_PRESUPUESTO && !m_sin_cantidad)
            continue;
        // At the top level with calnumcero set, chapters count from 0.
        const int32_t indice = k == 0 && m_cero ? j - 1 : j;
        const std::string nrel =
            numero_num(rc, m_mascara_rel, m_mascara_rel.ancho_capitulo, indice);
        const std::string ncon =
            numero_num(cc, m_mascara_con, m_mascara_con.ancho_capitulo, indice);
        // Chapter numbers overwrite any number given before.
        m_relaciones[l.rcc] = nrel;
        m_conceptos[l.des] = ncon;
        // Below its level limit a sub-chapter starts its own item numbering and counts as
        // one item of this level; at the limit it goes on with this level's numbering.
        const bool propio_rel = m_limite_rel == 0 || k < m_limite_rel;
        const bool propio_con = m_limite_con == 0 || k < m_limite_con;
        int32_t sub_nr = 0, sub_nc = 0;
        const int32_t nr0 = nr, nc0 = nc;
        if (const int e =
                recorre(l.des, k + 1, nrel, propio_rel ? nrel : ri, ncon, propio_con ? ncon : ci,
                        propio_rel ? sub_nr : nr, propio_con ? sub_nc : nc)) {
            m_camino.pop_back();
            return e;
        }
        // Items 001 and 002, then a sub-chapter with its own numbering, make the next item 004,
        // because the sub-chapter takes 003. At the limit, the sub-chapter instead advanced nr
        // itself through the reference.
        if (propio_rel)
            nr = nr0 + 1;
        if (propio_con)
            nc = nc0 + 1;
    }
    m_camino.pop_back();
    return 0;
}

int numeracion_calcula(Cnumeracion& num, bool forzar)
{
    // A computed or manual state is reused unless the call is forced.
    if (!forzar && num.m_estado != 0)
        return 0;
    Ctabcab& cab = num.m_doc.cabecera();
    // With manual numbering, the maps stay empty and lookups read the stored columns.
    if (!forzar && ajuste_entero_num(cab, "calnumman") != 0) {
        num.vacia();
        num.m_estado = 2;
        return 0;
    }
    Cproceso_persona proceso(LEN("Numerando"));
    num.vacia();
    std::string raiz;
    if (const int e = num.lee_ajustes(raiz))
        return e;
    int32_t inicio = 1;
    if (!raiz.empty()) {
        const ado::Valor p[] = {ado::Valor::texto(raiz)};
        Cconsulta q(num.m_doc);
        if (const int e = q.ejecuta("select ide from con where tip=1 and cla=0 and cod=?", p))
            return e;
        Cdato d;
        // The root setting must name a chapter of class 0; without that setting, the walk starts
        // at concept 1.
        if (q.fin() || q.lee_columna(0, d) != 0 || d.entero() <= 0)
            return error_mensaje("%s (%s)", LEN("Código raíz no encontrado"), raiz.c_str());
        inicio = d.entero();
    }
    int32_t nr = 0, nc = 0;
    // The root gets empty prefixes, level 0 and fresh counters.
    if (const int e = num.recorre(inicio, 0, {}, {}, {}, {}, nr, nc)) {
        // A failed walk leaves the state at 0, so the next lookup tries again.
        num.vacia();
        return e;
    }
    num.m_estado = 1;
    return 0;
}

std::string numero_concepto(Cnumeracion& num, int32_t concepto)
{
    // A failed computation yields an empty number.
    if (num.m_estado == 0 && numeracion_calcula(num, false) != 0)
        return {};
    if (num.m_estado == 2)
        return guardado_num(num.m_doc, "select num from con where ide=?", concepto);
    auto it = num.m_conceptos.find(concepto);
    // Concepts the walk did not reach have no number.
    return it != num.m_conceptos.end() ? it->second : std::string();
}

std::string numero_relacion(Cnumeracion& num, int32_t relacion)
{
    if (num.m_estado == 0 && numeracion_calcula(num, false) != 0)
        return {};
    if (num.m_estado == 2)
        return guardado_num(num.m_doc, "select num from rcc where ide=?", relacion);
    auto it = num.m_relaciones.find(relacion);
    return it != num.m_relaciones.end() ? it->second : std::string();
}

int numeracion_graba(Cnumeracion& num, int con_cantidad_cero)
{
    // A negative argument keeps the calnumsincan setting; the override lasts only for this
    // computation.
    num.m_sin_cantidad_forzado = con_cantidad_cero >= 0 ? con_cantidad_cero : -1;
    // Forced, so manual numbering is ignored and the numbers are recomputed.
    const int e = numeracion_calcula(num, true);
    num.m_sin_cantidad_forzado = -1;
    if (e)
        return e;
    Cpresupuesto& doc = num.m_doc;
    const auto graba = [&]() -> int {
        Ctransaccion t(doc);
        if (const int e2 = t.inicia())
            return e2;
        // All stored numbers are cleared first, so rows the walk did not reach end with null.
        if (const int e2 = ejecuta_sql("update con set num=null", doc))
            return e2;
        if (const int e2 = ejecuta_sql("update rcc set num=null", doc))
            return e2;
        for (const auto& [ide, texto] : num.m_relaciones) {
            const ado::Valor p[] = {ado::Valor::texto(texto), ado::Valor(static_cast<int>(ide))};
            if (const int e2 = ejecuta_sql("update rcc set num=? where ide=?", doc, p))
                return e2;
        }
        for (const auto& [ide, texto] : num.m_conceptos) {
            const ado::Valor p[] = {ado::Valor::texto(texto), ado::Valor(static_cast<int>(ide))};
            if (const int e2 = ejecuta_sql("update con set num=? where ide=?", doc, p))
                return e2;
        }
        return t.confirma();
    };
    const int r = graba();
    // The maps are emptied and the state reset, so later lookups recompute or, in manual mode,
    // read what was just stored.
    num.vacia();
    return r;
}
