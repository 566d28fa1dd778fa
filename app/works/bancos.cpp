/*
 * Works out the date span and caption a bank panel shows for a mode and a yyyymmdd reference,
 * moves that reference for the panel's navigation buttons, and reads bank lines from table banlin.
 * The primero and fin of a period become the fec bounds that lineas_banco and saldos_banco add to
 * their queries, and 0 means no bound. saldos_banco returns running balances sorted by line id, so
 * saldo_linea can find one by binary search.
 */
#include "app/works/bancos.h"

#include <algorithm>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Cconsulta.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/fecha.h"
#include "framework/core/fectex.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "platform/ado/Valor.h"

// A mode other than the three handled, such as BANCO_TODO, leaves primero and fin at 0 and the
// caption empty, which the queries read as no date bound. Example: anual with 20240315 gives
// primero 20240101 and fin that date moved one year on, while mensual gives 20240301 and fin one
// month on.
Cperiodo_banco periodo_banco(int modo, int32_t r)
{
    Cperiodo_banco p;
    switch (modo) {
    case BANCO_ANUAL:
        p.primero = (r / 10000) * 10000 + 101;
        p.fin = suma_fecha(p.primero, 0, 0, 1);
        p.titulo = std::to_string(r / 10000);
        break;
    case BANCO_MENSUAL:
        p.primero = (r / 100) * 100 + 1;
        p.fin = suma_fecha(p.primero, 0, 1);
        p.titulo = fecha_texto(r, LEN("mmmm' de 'aaaa"));
        break;
    case BANCO_DIARIO:
        p.primero = r;
        p.fin = suma_fecha(r, 1);
        p.titulo = fecha_texto(r, LEN("dddd, d' de 'mmmm' de 'aaaa"));
        break;
    default:
        break;
    }
    return p;
}

int32_t mueve_referencia_banco(int modo, int32_t r, int32_t boton)
{
    if (modo < BANCO_ANUAL || modo > BANCO_DIARIO)
        return r;
    // Example, mensual with 20240315: case 1008 gives 20240115 and case 1011 gives 20241215,
    // keeping the day. Diario with the same date gives 20240301 and the month's last day.
    const int32_t ano = r / 10000, dia = r % 100;
    switch (boton) {
    case 1009:
    case 1010: {
        const int32_t s = boton == 1009 ? -1 : 1;
        return modo == BANCO_ANUAL     ? suma_fecha(r, 0, 0, s)
               : modo == BANCO_MENSUAL ? suma_fecha(r, 0, s)
                                       : suma_fecha(r, s);
    }
    case 1008:
        if (modo == BANCO_DIARIO)
            return (r / 100) * 100 + 1;
        if (modo == BANCO_MENSUAL)
            return std::min(ano * 10000 + 100 + dia, ano * 10000 + 100 + 31);
        return suma_fecha(r, 0, 0, -1);
    case 1011:
        if (modo == BANCO_DIARIO)
            return (r / 100) * 100 + dias_mes_fecha(r);
        if (modo == BANCO_MENSUAL)
            return ano * 10000 + 1200 + dia;
        return suma_fecha(r, 0, 0, 1);
    default:
        return r;
    }
}

int lineas_banco(Cpresupuesto& doc, int32_t banco, bool todos, const Cperiodo_banco& p,
                 std::vector<int32_t>& lineas)
{
    lineas.clear();
    std::string sql = "select ide from banlin";
    std::vector<ado::Valor> v;
    // une holds the word that joins the next condition, so the first filter added starts with
    // where and each later one with and.
    const char* une = " where";
    if (!todos) {
        sql += " where ban=?";
        v.emplace_back(banco);
        une = " and";
    }
    if (p.primero) {
        sql += une + std::string(" fec>=?");
        v.emplace_back(p.primero);
        une = " and";
    }
    if (p.fin) {
        sql += une + std::string(" fec<?");
        v.emplace_back(p.fin);
    }
    sql += " order by fec,ide";
    Clis l(4);
    if (const int e = consulta_enteros(sql.c_str(), doc, l, v))
        return e;
    for (int i = 0; i < l.numero(); ++i)
        lineas.push_back(*l.elemento<int32_t>(i));
    return 0;
}

int saldos_banco(Cpresupuesto& doc, int32_t banco, const Cperiodo_banco& p,
                 std::vector<std::pair<int32_t, double>>& saldos)
{
    saldos.clear();
    // The opening balance is the sum of every amount of this bank dated before the period. With no
    // first day, the running sum starts at 0 and covers all lines.
    double o = 0;
    if (p.primero) {
        const ado::Valor a[] = {ado::Valor(banco), ado::Valor(p.primero)};
        o = consulta_valor(doc, "select sum(imp) from banlin where ban=? and fec<?", a).real();
    }
    std::string sql = "select ide,imp from banlin where ban=?";
    std::vector<ado::Valor> v{ado::Valor(banco)};
    if (p.primero) {
        sql += " and fec>=?";
        v.emplace_back(p.primero);
    }
    if (p.fin) {
        sql += " and fec<?";
        v.emplace_back(p.fin);
    }
    sql += " order by fec,ide";
    Cconsulta q(doc);
    int st = q.ejecuta(sql.c_str(), v);
    for (; st == 0 && !q.fin(); (void)q.siguiente()) {
        Cdato d[2];
        for (int i = 0; i < 2; ++i)
            (void)q.lee_columna(i, d[i]);
        o += d[1].real();
        saldos.emplace_back(d[0].entero(), o);
    }
    // The running sum follows date then id order. The sort afterwards, by line id and then
    // balance, is what the lower_bound in saldo_linea needs.
    std::sort(saldos.begin(), saldos.end());
    return st != 0 ? -1 : 0;
}

bool saldo_linea(const std::vector<std::pair<int32_t, double>>& saldos, int32_t linea,
                 double& saldo)
{
    // -1e300 sorts before any real balance, so lower_bound lands on the first pair with this line
    // id if there is one.
    auto it = std::lower_bound(saldos.begin(), saldos.end(), std::make_pair(linea, -1e300));
    if (it == saldos.end() || it->first != linea)
        return false;
    saldo = it->second;
    return true;
}

int32_t apunte_documento(Cpresupuesto& doc, int32_t documento)
{
    if (documento == 0)
        return 0;
    const ado::Valor p[] = {ado::Valor(documento)};
    return entero_sql(doc, "select min(ide) from banlin where docide=?", p);
}
