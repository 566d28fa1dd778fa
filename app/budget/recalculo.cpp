/*
 * Keeps decomposed prices up to date in two ways. Edits queue concepts per phase through
 * marca_cambio, marca_padres and marca_relacion. recalcula drains those queues one concept at a
 * time through recalcula_uno, which rereads one decomposition, applies it through Cmedlin and
 * queues the parents when something changed, so a change climbs the tree one level per entry.
 * recalcula_fase instead reads every decomposition line of a phase into memory, groups the lines
 * by parent and computes the groups in passes, each group only once all its child groups are done,
 * feeding computed child prices into their parents. An overflowed queue sends recalcula down the
 * full road, and recalcula_todo runs the full road over every phase.
 */
#include "app/budget/recalculo.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/Ctabconpre.h"
#include "app/budget/medlin.h"
#include "app/db/Cconsulta.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "platform/ado/Valor.h"

namespace
{

// Full phase recalculation gives up ordering after this many passes.
constexpr int VUELTAS_RC = 30;
// Rule line that frames the circular-reference report.
constexpr const char* RAYA_RC = "-------------------------------------------------------------";

// Scope texts and codes of a phase share one pool; 0 is the empty text.
class Cpool_rc
{
public:
    // Slot 0 holds the empty string, so index 0 stands for an empty text without a map entry.
    Cpool_rc() { m_textos.emplace_back(); }
    int32_t pon(const std::string& v)
    {
        if (v.empty())
            return 0;
        // One probe both looks up and reserves; a new text gets the next index, so the first
        // nonempty text gets 1 and every repeat of it returns 1 again.
        auto [it, nuevo] = m_indice.try_emplace(v, 0);
        if (nuevo) {
            it->second = static_cast<int32_t>(m_textos.size());
            m_textos.emplace_back(v);
        }
        return it->second;
    }
    // Indices must come from pon of this same pool.
    const std::string& operator[](int32_t i) const { return m_textos[static_cast<size_t>(i)]; }

private:
    std::vector<std::string> m_textos;
    std::unordered_map<std::string, int32_t> m_indice;
};

// One row of the decomposition query.
struct Cfila_rc {
    // Fields follow the query columns: the line's own columns, then the parent's (suffix c) and
    // the child's (suffix d); text columns hold pool indices, not strings.
    int32_t rcc = 0, fasrcc = 0;
    double can = 0, fac = 0, pre = 0;
    int32_t amb = 0;
    int32_t com = 0, fascom = 0, tipc = 0, clac = 0;
    double prec = 0;
    int32_t ambc = 0, codc = 0;
    int32_t des = 0, fasdes = 0, tipd = 0, clad = 0;
    double pred = 0;
    int32_t ambd = 0, codd = 0;
    int32_t grupo = 0; // 1-based group whose parent is this row's child; 0 none
};

// A decomposed concept: its rows and, once computed, its price and scope text.
struct Cgrupo_rc {
    // primera and ultima are the inclusive range of this parent's rows in filas; vuelta is the
    // pass that computed it, 0 while pending, and a nonzero value is what lets parents read precio
    // and amb.
    int32_t com = 0;
    size_t primera = 0, ultima = 0;
    int vuelta = 0;
    double precio = 0;
    std::string amb;
};

// Phase 0 gets no prefix; phase 3 gives the translated word followed by "3º: ".
std::string prefijo_rc(int32_t fase)
{
    if (fase == 0)
        return {};
    char b[64];
    std::snprintf(b, sizeof b, "%s %dº: ", LEN("Fase"), fase);
    return b;
}

// Column reads of the current row straight from the column values: a million reads skip
// the typed-value conversions. Each answers the error of the read.
struct Ccolumnas_rc {
    Cconsulta& q;
    Cpool_rc& pool;
    ado::Valor v;

    // Each reader returns the read's status, so callers can OR several reads into one check; the
    // value is taken from v whatever the status, and only the combined status decides.
    int entero(int i, int32_t& x)
    {
        const int e = q.valor_columna_n(i, v);
        x = static_cast<int32_t>(v.entero());
        return e;
    }
    int real(int i, double& x)
    {
        const int e = q.valor_columna_n(i, v);
        x = v.real();
        return e;
    }
    int texto(int i, int32_t& x)
    {
        const int e = q.valor_columna_n(i, v);
        // Text columns become pool indices, so repeated scope texts and codes are stored once.
        x = pool.pon(v.bytes());
        return e;
    }
};

// Reads the decomposition rows of a phase (or of one concept); `avance` is asked after
// every row with the count and answers nonzero to stop.
template <class Avance>
int lee_filas_rc(Cpresupuesto& doc, int32_t fase, int32_t ide, std::vector<Cfila_rc>& filas,
                 Cpool_rc& pool, Avance avance)
{
    Cconsulta q(doc);
    const ado::Valor p[] = {ado::Valor(static_cast<int>(ide))};
    // With ide 0 the query has no placeholder and runs without parameters; otherwise the one ? is
    // bound to ide.
    const int e0 = ide ? q.ejecuta(consulta_descomposicion(fase, ide).c_str(), p)
                       : q.ejecuta(consulta_descomposicion(fase, ide).c_str());
    if (e0)
        return e0;
    Ccolumnas_rc c{q, pool, {}};
    for (; !q.fin(); (void)q.siguiente()) {
        Cfila_rc f;
        // Statuses are ORed, so any failed read makes e nonzero; the individual code is lost and
        // -1 is returned.
        int e = c.entero(0, f.rcc) | c.entero(1, f.fasrcc) | c.real(2, f.can) |
                c.real(3, f.fac) | c.real(4, f.pre) | c.texto(5, f.amb) | c.entero(6, f.com);
        // Rows come ordered by parent, so a row with the same parent as the previous one copies
        // the parent columns instead of reading them again.
        if (!filas.empty() && filas.back().com == f.com) {
            const Cfila_rc& a = filas.back();
            f.fascom = a.fascom, f.tipc = a.tipc, f.clac = a.clac, f.prec = a.prec;
            f.ambc = a.ambc, f.codc = a.codc;
        } else {
            // Column 19 is the parent's code, which consulta_descomposicion puts last.
            e |= c.entero(7, f.fascom) | c.entero(8, f.tipc) | c.entero(9, f.clac) |
                 c.real(10, f.prec) | c.texto(11, f.ambc) | c.texto(19, f.codc);
        }
        e |= c.entero(12, f.des) | c.entero(13, f.fasdes) | c.entero(14, f.tipd) |
             c.entero(15, f.clad) | c.real(16, f.pred) | c.texto(17, f.ambd) | c.texto(18, f.codd);
        if (e)
            return -1;
        filas.push_back(f);
        // The callback sees the running count; a nonzero answer cancels and records the message.
        if (avance(filas.size()) != 0)
            return error_mensaje("%s", LEN("Operación cancelada"));
    }
    return 0;
}

// The rows of the whole of phase 0, as the decomposition query gives them, from one read of
// the concepts and one of the lines: a join would read every concept once for each of its
// lines. A line whose parent or child is missing is left out, as the join leaves it out.
template <class Avance>
int lee_filas_proyecto_rc(Cpresupuesto& doc, std::vector<Cfila_rc>& filas, Cpool_rc& pool,
                          Avance avance)
{
    // Only the concept columns the rows need, kept by ide in the map below.
    struct Cconcepto_rc {
        int32_t tip = 0, cla = 0;
        double pre = 0;
        int32_t amb = 0, cod = 0;
    };
    std::unordered_map<int32_t, Cconcepto_rc> conceptos;
    Cconsulta q(doc);
    Ccolumnas_rc col{q, pool, {}};
    if (const int e = q.ejecuta("select ide, tip, cla, pre, amb, cod from con"))
        return e;
    for (; !q.fin(); (void)q.siguiente()) {
        int32_t ide = 0;
        Cconcepto_rc c;
        if (col.entero(0, ide) | col.entero(1, c.tip) | col.entero(2, c.cla) |
            col.real(3, c.pre) | col.texto(4, c.amb) | col.texto(5, c.cod))
            return -1;
        conceptos.emplace(ide, c);
    }
    Cconsulta l(doc);
    // Ordered by parent, so the parent lookup is redone only when com changes and the rows come in
    // the same order as the decomposition query.
    if (const int e =
            l.ejecuta("select ide, can, fac, pre, amb, com, des from rcc order by com,pos"))
        return e;
    Ccolumnas_rc lin{l, pool, {}};
    const Cconcepto_rc* padre = nullptr;
    int32_t com_leido = 0;
    for (; !l.fin(); (void)l.siguiente()) {
        // fasrcc, fascom and fasdes stay 0, matching the literal zero columns of the phase 0
        // query.
        Cfila_rc f;
        if (lin.entero(0, f.rcc) | lin.real(1, f.can) | lin.real(2, f.fac) | lin.real(3, f.pre) |
            lin.texto(4, f.amb) | lin.entero(5, f.com) | lin.entero(6, f.des))
            return -1;
        // A null padre forces a lookup, so an absent parent is looked up again for each of its
        // lines; pointers into conceptos stay valid because the map is not modified after the
        // first loop.
        if (!padre || com_leido != f.com) {
            const auto it = conceptos.find(f.com);
            padre = it == conceptos.end() ? nullptr : &it->second;
            com_leido = f.com;
        }
        const auto hijo = conceptos.find(f.des);
        if (!padre || hijo == conceptos.end())
            continue;
        f.tipc = padre->tip, f.clac = padre->cla, f.prec = padre->pre;
        f.ambc = padre->amb, f.codc = padre->cod;
        const Cconcepto_rc& d = hijo->second;
        f.tipd = d.tip, f.clad = d.cla, f.pred = d.pre, f.ambd = d.amb, f.codd = d.cod;
        filas.push_back(f);
        if (avance(filas.size()) != 0)
            return error_mensaje("%s", LEN("Operación cancelada"));
    }
    return 0;
}

// The calculation context of a group of rows; children that have a group take its
// computed price and scope text.
void carga_rc(Cmedlin& m, int32_t fase, const std::vector<Cfila_rc>& filas, size_t primera,
              size_t ultima, const Cpool_rc& pool, const std::vector<Cgrupo_rc>* grupos)
{
    // Clearing first matters because one Cmedlin is reused for every group.
    m.limpia();
    // The parent columns are equal on every row of a group, so the first row supplies them.
    const Cfila_rc& p = filas[primera];
    m.padre = p.com;
    m.tip = p.tipc;
    m.cla = p.clac;
    m.fascon = p.fascom;
    m.fase = fase;
    m.cod = pool[p.codc];
    m.pre_guardado = p.prec;
    m.amb_guardado = pool[p.ambc];
    m.lineas.reserve(ultima - primera + 1);
    for (size_t i = primera; i <= ultima; ++i) {
        const Cfila_rc& f = filas[i];
        Clinmed l;
        l.rcc = f.rcc;
        l.fasrcc = f.fasrcc;
        l.fac = f.fac;
        l.can0 = f.can;
        l.pre_rel = f.pre;
        l.amb_rel = pool[f.amb];
        l.des = f.des;
        l.tip = f.tipd;
        l.cla = f.clad;
        l.fascon = f.fasdes;
        l.cod = pool[f.codd];
        // In the full road a child that has its own group takes the price and scope text just
        // computed for it in this run; with grupos null, as recalcula_uno passes, the stored child
        // values are used.
        if (grupos && f.grupo) {
            const Cgrupo_rc& g = (*grupos)[static_cast<size_t>(f.grupo - 1)];
            l.pre_des = g.precio;
            l.amb_des = g.amb;
        } else {
            l.pre_des = f.pred;
            l.amb_des = pool[f.ambd];
        }
        m.lineas.push_back(std::move(l));
    }
}

int32_t fase_real_rc(Cpresupuesto& doc, int32_t fase)
{
    // -1 stands for the current phase; any other value, -2 included, passes through unchanged.
    return fase == -1 ? doc.fase_actual() : fase;
}

} // namespace

std::string consulta_descomposicion(int32_t fase, int32_t ide)
{
    // The concept goes as a parameter, so that one prepared statement serves every concept.
    const char* filtro = ide ? "con1.ide=? and" : "";
    // Phase 0 fills the phase-row columns with literal 0, so both forms give the same 20 columns
    // in the same order, which the readers rely on by position.
    char sql[1024];
    // The parent's code (last column) names it in the logs.
    if (fase == 0)
        std::snprintf(sql, sizeof sql,
                      "select rcc.ide, 0, rcc.can, rcc.fac, rcc.pre, rcc.amb, "
                      "con1.ide, 0, con1.tip, con1.cla, con1.pre, con1.amb, "
                      "con2.ide, 0, con2.tip, con2.cla, con2.pre, con2.amb, con2.cod, con1.cod "
                      "from rcc, con as con1, con as con2 "
                      "where %s con1.ide=rcc.com and con2.ide=rcc.des "
                      "order by com,pos",
                      filtro);
    else
        std::snprintf(sql, sizeof sql,
                      "select rcc.ide, fasrcc.ide, fasrcc.can, fasrcc.fac, fasrcc.pre, fasrcc.amb, "
                      "con1.ide, fascon1.ide, con1.tip, con1.cla, fascon1.pre, fascon1.amb, "
                      "con2.ide, fascon2.ide, con2.tip, con2.cla, fascon2.pre, fascon2.amb, "
                      "con2.cod, con1.cod "
                      "from rcc, con as con1, con as con2, fasrcc, fascon as fascon1, "
                      "fascon as fascon2 "
                      "where %s con1.ide=rcc.com and con2.ide=rcc.des "
                      "and fasrcc.fas=%d and fasrcc.rcc=rcc.ide "
                      "and fascon1.fas=%d and fascon1.con=rcc.com "
                      "and fascon2.fas=%d and fascon2.con=rcc.des "
                      "order by com,pos",
                      filtro, fase, fase, fase);
    return sql;
}

// Queues

void Ctabconpre::marca_cambio(int32_t concepto, int32_t fase)
{
    Cpresupuesto& d = documento();
    // Nothing is queued for concept 0 or while automatic calculation is off.
    if (concepto == 0 || !d.calculo_automatico())
        return;
    // -2 queues the concept in every phase from 0 to num_fases, through one recursive call per
    // phase.
    if (fase == -2) {
        for (int32_t f = 0; f <= d.num_fases(); ++f)
            marca_cambio(concepto, f);
        return;
    }
    // After -1 becomes the current phase, any other negative value queues nothing.
    fase = fase_real_rc(d, fase);
    if (fase < 0)
        return;
    // Queues grow on demand, one per phase index.
    if (m_colas.size() <= static_cast<size_t>(fase))
        m_colas.resize(static_cast<size_t>(fase) + 1);
    std::vector<int32_t>& q = m_colas[static_cast<size_t>(fase)];
    // A queue longer than MAXIMO_COLA is the overflowed state, which recalcula answers with a full
    // recalculation of the phase, so further marks are not recorded.
    if (q.size() > MAXIMO_COLA)
        return;
    if (concepto == -1) {
        // Concept -1 forces that state by padding the queue with -1 entries up to MAXIMO_COLA+1 in
        // all.
        q.resize(MAXIMO_COLA + 1, -1);
        return;
    }
    // A concept already queued moves to the back, so each concept appears at most once in a queue.
    q.erase(std::remove(q.begin(), q.end(), concepto), q.end());
    q.push_back(concepto);
}

void Ctabconpre::marca_padres(int32_t concepto, int32_t fase)
{
    if (concepto <= 0 || !documento().calculo_automatico())
        return;
    // One parent per rcc line naming the concept as child; a parent with two such lines is marked
    // twice, which the removal in marca_cambio absorbs.
    Clis padres(4);
    const ado::Valor p[] = {ado::Valor(static_cast<int>(concepto))};
    // A failed query marks nothing and reports nothing.
    if (consulta_enteros("select com from rcc where des=?", base(), padres, p) != 0)
        return;
    for (int i = 0; i < padres.numero(); ++i)
        marca_cambio(*padres.elemento<int32_t>(i), fase);
}

void Ctabconpre::marca_relacion(int32_t relacion, int32_t fase)
{
    if (relacion <= 0 || !documento().calculo_automatico())
        return;
    const ado::Valor p[] = {ado::Valor(static_cast<int>(relacion))};
    // The line's parent is queued; a missing line gives 0 and queues nothing.
    const int32_t com = entero_sql(base(), "select com from rcc where ide=?", p);
    if (com > 0)
        marca_cambio(com, fase);
}

// The incremental road

int recalcula(Ctabconpre& con, int bandera)
{
    std::vector<std::vector<int32_t>>& colas = con.colas();
    if (colas.empty())
        return 0;
    Cpresupuesto& doc = con.documento();
    // With automatic calculation off the queues are dropped, not kept for later.
    if (!doc.calculo_automatico()) {
        colas.clear();
        return 0;
    }
    int estado = 0;
    for (size_t i = 0; i < colas.size(); ++i) {
        const int32_t fase = static_cast<int32_t>(i);
        // vistos[n] holds the concepts computed at least n+1 times in this phase: a first pop
        // inserts into vistos[0], a fourth fails on 0, 1 and 2 and lands in vistos[3], and a fifth
        // finds no room and is taken as a circular reference.
        std::set<int32_t> vistos[4];
        // Once any concept is computed a fourth time, yielding to input stops for the rest of the
        // phase.
        bool cuarto = false;
        // The phase's work is one transaction: committed when it ends or yields, rolled
        // back with a failure, so that no concept is left half written.
        Ctransaccion tr(doc);
        if (tr.inicia() != 0) {
            persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
            estado = -1;
            break;
        }
        bool fallo = false;
        while (!colas[i].empty()) {
            // Overflowed queue: it is dropped and the whole phase is recomputed inside this same
            // transaction.
            if (colas[i].size() > MAXIMO_COLA) {
                colas[i].clear();
                if (const int e = recalcula_fase(doc, fase, LOG_NADA)) {
                    persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
                    estado = e;
                    fallo = true;
                }
                break;
            }
            // Oldest entry first.
            const int32_t c = colas[i].front();
            colas[i].erase(colas[i].begin());
            int n = 0;
            while (n < 4 && !vistos[n].insert(c).second)
                ++n;
            // The message lists the concepts of vistos[3]; fallo stays false, so what the phase
            // computed so far is committed.
            if (n == 4) {
                std::string t = std::string(LEN("REFERENCIA CIRCULAR")) + ":";
                for (const int32_t x : vistos[3])
                    t += std::string("\n") + con.descripcion(x, 1);
                persona().mensaje(Ctipo_mensaje::error, nullptr, t.c_str());
                estado = error_pon(LEN("REFERENCIA CIRCULAR"));
                break;
            }
            cuarto = cuarto || n == 3;
            if (const int e = recalcula_concepto(con, c, fase)) {
                persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
                estado = e;
                fallo = true;
                break;
            }
            // Only with bandera 0: events are pumped, and pending input or Escape commits the
            // phase so far and returns, leaving the remaining entries queued for the next call.
            if (bandera == 0 && !cuarto) {
                persona().bombea();
                if (persona().entrada_pendiente() || persona().tecla_pulsada(TECLA_ESCAPE)) {
                    if (const int e = tr.confirma()) {
                        persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
                        return e;
                    }
                    return estado;
                }
            }
        }
        if (fallo) {
            (void)tr.deshace();
        } else if (const int e = tr.confirma()) {
            persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
            estado = e;
        }
    }
    // Reached when every phase ran to its end or broke off; every queue is cleared, also those
    // left behind by a circular reference or a failure.
    colas.clear();
    return estado;
}

int recalcula_concepto(Ctabconpre& con, int32_t concepto, int32_t fase)
{
    Cpresupuesto& doc = con.documento();
    // A single phase, or -1, goes straight to recalcula_uno.
    if (fase != -2)
        return recalcula_uno(doc, concepto, fase);
    for (int32_t f = 0; f <= doc.num_fases(); ++f)
        if (const int e = recalcula_uno(doc, concepto, f))
            return e;
    return 0;
}

int recalcula_uno(Cpresupuesto& doc, int32_t concepto, int32_t fase)
{
    // Resolved before the concept check, so -1 means the current phase.
    fase = fase_real_rc(doc, fase);
    if (concepto <= 0)
        return 0;
    std::vector<Cfila_rc> filas;
    Cpool_rc pool;
    // Progress is reported every 100 rows; a nonzero answer cancels.
    if (const int e = lee_filas_rc(doc, fase, concepto, filas, pool, [](size_t n) {
            return n % 100 == 0 ? aviso_avance(static_cast<double>(n), 0, "%zu", n) : 0;
        }))
        return e;
    if (filas.empty()) // nothing decomposed: its own price stands
        return 0;
    Cmedlin m(doc);
    // Every row has the same parent, so the whole vector is one group; with no grupos the children
    // contribute their stored prices.
    carga_rc(m, fase, filas, 0, filas.size() - 1, pool, nullptr);
    Ctransaccion tr(doc);
    if (tr.inicia() != 0)
        return -1;
    bool cambiado = false;
    if (const int e = m.aplica(LOG_NADA, cambiado, nullptr))
        return e;
    if (const int e = tr.confirma())
        return e;
    // Parents are queued only after the commit and only when aplica reports a change, which is how
    // a change propagates upward.
    if (cambiado)
        doc.conceptos().marca_padres(concepto, fase);
    return 0;
}

// The full road

int recalcula_fase(Cpresupuesto& doc, int32_t fase, int modo_log)
{
    fase = fase_real_rc(doc, fase);
    const std::string prefijo = prefijo_rc(fase);
    if (aviso_texto("%s%s", prefijo.c_str(), LEN("Leyendo ...")) != 0)
        return error_mensaje("%s", LEN("Operación cancelada"));
    std::vector<Cfila_rc> filas;
    const ado::Valor pf[] = {ado::Valor(static_cast<int>(fase))};
    // The row count sizes the vector up front: budget lines from rcc, phase lines from fasrcc of
    // that phase.
    const int32_t total = fase ? entero_sql(doc, "select count(*) from fasrcc where fas=?", pf)
                               : entero_sql(doc, "select count(*) from rcc");
    if (total > 0)
        filas.reserve(static_cast<size_t>(total));
    Cpool_rc pool;
    // Progress every 1000 rows read.
    const auto avance = [](size_t n) {
        return n % 1000 == 0 ? aviso_texto("%s %zu", LEN("Leyendo"), n) : 0;
    };
    // Phase 0 takes the two-read path; other phases run the joined query for all concepts.
    if (const int e = fase == 0 ? lee_filas_proyecto_rc(doc, filas, pool, avance)
                                : lee_filas_rc(doc, fase, 0, filas, pool, avance))
        return e;

    if (aviso_texto("%s%s", prefijo.c_str(), LEN("Ordenando ...")) != 0)
        return error_mensaje("%s", LEN("Operación cancelada"));
    std::vector<Cgrupo_rc> grupos;
    // Rows are ordered by parent, so each parent's rows are contiguous and the groups come out in
    // ascending com, which the lower_bound below relies on.
    for (size_t i = 0; i < filas.size(); ++i) {
        if (grupos.empty() || grupos.back().com != filas[i].com) {
            Cgrupo_rc g;
            g.com = filas[i].com;
            g.primera = i;
            grupos.push_back(std::move(g));
        }
        grupos.back().ultima = i;
    }
    // Links each row to its child's group, 1-based, or 0 when the child is not decomposed in this
    // phase; with groups for com 5, 9 and 12, a row whose des is 9 gets grupo 2.
    for (Cfila_rc& f : filas) {
        auto it = std::lower_bound(grupos.begin(), grupos.end(), f.des,
                                   [](const Cgrupo_rc& g, int32_t ide) { return g.com < ide; });
        f.grupo = it != grupos.end() && it->com == f.des
                      ? static_cast<int32_t>(it - grupos.begin()) + 1
                      : 0;
    }

    Ctransaccion tr(doc);
    if (tr.inicia() != 0)
        return -1;
    Cmedlin m(doc);
    std::string log;
    size_t pendientes = grupos.size();
    // Each pass computes every group whose child groups are all done, so a chain of depth d needs
    // at most d passes; at most VUELTAS_RC-1 passes run, and whatever is still pending after them,
    // cycles included, is left as it was.
    for (int vuelta = 1; pendientes > 0 && vuelta < VUELTAS_RC; ++vuelta) {
        if (aviso_texto("%s%s %d", prefijo.c_str(), LEN("Calculando vuelta"), vuelta) != 0) {
            (void)tr.confirma(); // what was computed stays
            return error_mensaje("%s", LEN("Operación cancelada"));
        }
        pendientes = 0;
        // Walking from the back lets a parent with a smaller com use a child with a larger com
        // computed earlier in the same pass.
        for (size_t j = grupos.size(); j-- > 0;) {
            Cgrupo_rc& g = grupos[j];
            if (g.vuelta)
                continue;
            bool listo = true;
            for (size_t i = g.primera; i <= g.ultima && listo; ++i)
                listo = filas[i].grupo == 0 ||
                        grupos[static_cast<size_t>(filas[i].grupo - 1)].vuelta != 0;
            if (!listo) {
                ++pendientes;
                continue;
            }
            carga_rc(m, fase, filas, g.primera, g.ultima, pool, &grupos);
            bool cambiado = false;
            log.clear();
            // Log text is collected only when a log mode is on, and written out group by group.
            if (const int e = m.aplica(modo_log, cambiado, modo_log ? &log : nullptr))
                return e;
            if (!log.empty())
                salida_texto(log.c_str());
            // A nonzero vuelta marks the group done; price and scope text are kept for parents
            // computed later.
            g.vuelta = vuelta;
            g.precio = m.pre_base;
            g.amb = m.amb_calc;
        }
    }
    if (const int e = tr.confirma())
        return e;
    // Groups never computed are listed as circular references; their stored prices are untouched.
    if (pendientes > 0) {
        std::string t =
            std::string(RAYA_RC) + "\n" + LEN("REFERENCIAS CIRCULARES") + "\n" + RAYA_RC + "\n";
        for (size_t j = grupos.size(); j-- > 0;)
            if (!grupos[j].vuelta)
                t += std::string(doc.conceptos().descripcion(grupos[j].com, 1)) + "\n";
        Clis lineas(1);
        (void)lineas.inserta(0, static_cast<int>(t.size()), t.data());
        (void)persona().presenta_texto(lineas);
    }
    return 0;
}

// The command

int Ctabconpre::recalcula_todo(int modo)
{
    Cpresupuesto& d = documento();
    Cproceso_persona proceso(LEN("Calculando"));
    // Modes 1 to 3 first drain the queues to the end (bandera 1).
    if (modo >= 1 && modo <= 3)
        (void)recalcula(*this, 1);
    // With automatic calculation off the mode falls back to 0, so the full recalculation runs
    // without log and sets the calculado flag to 1; with it on, mode 0 only sets the flag to 0 and
    // returns.
    if (!d.calculo_automatico()) {
        modo = 0;
    } else if (modo == 0) {
        return d.cabecera().pon_valor_entero("calculado", 0);
    }
    Clis lineas(1);
    // Output is captured into lineas for the duration, and the previous sink is restored on every
    // exit.
    Clis* antes = salida_lista;
    salida_lista = &lineas;
    // Mode 3 logs as trace; modes 1 and 2 pass through as log modes.
    const int log = modo == 3 ? LOG_TRAZA : modo;
    for (int32_t f = 0; f <= d.num_fases(); ++f) {
        // Phases are headed 1-based, so phase 0 prints as FASE 1.
        if (modo == 2)
            imprime_salida("------------------------ FASE %d\n", f + 1);
        if (const int e = recalcula_fase(d, f, log)) {
            salida_lista = antes;
            return e;
        }
    }
    salida_lista = antes;
    // Mode 3 leaves the captured lines unshown.
    if (modo != 3 && lineas.numero() > 0)
        (void)persona().presenta_texto(lineas);
    if (modo == 0)
        return d.cabecera().pon_valor_entero("calculado", 1);
    return 0;
}
