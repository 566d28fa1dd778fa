// Ctabla: order values of ordered records (steps of 512, a quarter of the gap before a
// record, a shift of the group when there is no gap) and moving selections.
#include <algorithm>
#include <string>
#include <vector>

#include "app/db/Cbasedatos.h"
#include "app/db/Cconsulta.h"
#include "app/db/Ctabla.h"
#include "app/db/consultas.h"
#include "app/db/intern/nombres.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "platform/ado/Valor.h"

namespace
{
// Query 0 seeks by position (group, order) and query 1 by ide. Query 0 is a shared cursor:
// busca_orden leaves it on a record and previo_en_grupo steps back from there.
constexpr int SEEK_POS_P = 0;
constexpr int SEEK_IDE_P = 1;
constexpr int32_t PASO_HUECO = 128; // a quarter of a step: the room left after a shift

// posicion_antes discards this result and returns 0; the other callers return it as their error
// code.
int indice_invalido()
{
    return error_mensaje("%s", LEN("Indice inválido"));
}
} // namespace

// Seeks the first record with this group and order, or with this order alone when the table has no
// group field; hay tells whether one was found, and query 0 stays on it.
int Ctabla::busca_orden(int32_t grupo, int32_t orden, bool& hay)
{
    Cconsulta& q = consulta(SEEK_POS_P);
    if (q.prepara_indice() != 0)
        return -1;
    const ado::Valor con_grupo[] = {ado::Valor(grupo), ado::Valor(orden)};
    const ado::Valor solo[] = {ado::Valor(orden)};
    std::span<const ado::Valor> clave = m_def.campo_grupo ? std::span<const ado::Valor>(con_grupo)
                                                          : std::span<const ado::Valor>(solo);
    if (q.busca_clave(clave, ado::SeekOption::SeekFirstEQ) != 0)
        return -1;
    hay = !q.fin();
    return 0;
}

// Adds cantidad to the order of every record of the group whose order is at least desde, in one
// update. The parameters are bound as cantidad, grupo when there is one, then desde; with desde
// 1024 and cantidad 512 the orders 1024 and 2000 become 1536 and 2512.
int Ctabla::desplaza_posiciones(int32_t grupo, int32_t desde, int32_t cantidad)
{
    const std::string t = nombre, pos = m_def.campo_orden ? m_def.campo_orden : "";
    const std::string g = m_def.campo_grupo ? m_def.campo_grupo : "";
    if (!es_nombre_sql(t) || !es_nombre_sql(pos) || (!g.empty() && !es_nombre_sql(g)))
        return error_mensaje("%s (%s)", LEN("Nombre no válido en la tabla"), t.c_str());
    std::vector<ado::Valor> p{ado::Valor(cantidad)};
    std::string sql = "update " + t + " set " + pos + "=" + pos + "+? where ";
    if (!g.empty()) {
        sql += g + "=? and ";
        p.emplace_back(grupo);
    }
    sql += pos + ">=?";
    p.emplace_back(desde);
    return ejecuta_sql(sql.c_str(), m_base, p);
}

// Must follow busca_orden. previo is 0 when there is no earlier record in the same group. A
// previous order of -3 makes the group shift by 4 from -3 upward, so previo becomes 1 and the
// caller's orden also rises by 4 and keeps pointing at its record.
int Ctabla::previo_en_grupo(int32_t grupo, int32_t& orden, int32_t& previo)
{
    Cconsulta& q = consulta(SEEK_POS_P);
    previo = 0;
    if (q.anterior() != 0)
        return -1;
    if (q.inicio() || q.fin())
        return 0;
    Cdato d;
    if (m_def.campo_grupo) {
        if (q.lee_campo(m_def.campo_grupo, d) != 0)
            return -1;
        if (d.entero() != grupo)
            return 0;
    }
    if (q.lee_campo(m_def.campo_orden, d) != 0)
        return -1;
    int32_t p = d.entero();
    if (p <= 0) {
        const int32_t desplazamiento = 1 - p;
        if (const int e = desplaza_posiciones(grupo, p, desplazamiento))
            return e;
        p += desplazamiento;
        orden += desplazamiento;
    }
    previo = p;
    return 0;
}

// While m_alta holds a current position for this group, the end is one step after it and no query
// runs; otherwise it is read from the index and fiable is discarded.
int32_t Ctabla::posicion_final(int32_t grupo)
{
    if (alta_vigente(m_alta.generacion_posicion) && m_alta.grupo == grupo)
        return m_alta.posicion + PASO_POSICION;
    bool fiable = false;
    return lee_posicion_final(grupo, fiable);
}

// Returns one step after the highest order of the group, or one step when the group is empty, and
// -1 or the indice_invalido code on failure. fiable says whether the seek could not have landed on
// a record of a later group.
int32_t Ctabla::lee_posicion_final(int32_t grupo, bool& fiable)
{
    fiable = false;
    Cconsulta& q = consulta(SEEK_POS_P);
    Cdato d;
    if (!m_def.campo_grupo) {
        if (q.prepara_indice() != 0 || q.ultimo() != 0)
            return -1;
        fiable = true;
        if (q.fin())
            return PASO_POSICION;
        if (q.lee_campo(m_def.campo_orden, d) != 0)
            return -1;
        return d.entero() + PASO_POSICION;
    }
    if (grupo <= 0)
        return indice_invalido();
    if (q.prepara_indice() != 0)
        return -1;
    // A seek before (grupo + 1, 0) lands on the last record ordered below that key: normally the
    // last record of this group, or of an earlier group when this one is empty.
    const ado::Valor clave[] = {ado::Valor(grupo + 1), ado::Valor(0)};
    if (q.busca_clave(clave, ado::SeekOption::SeekBefore) != 0)
        return -1;
    if (q.fin()) {
        fiable = true;
        return PASO_POSICION;
    }
    if (q.lee_campo(m_def.campo_grupo, d) != 0)
        return -1;
    // A record of the next group with a negative order value comes before (grupo + 1, 0):
    // the seek ends on it again whatever the group gets.
    fiable = d.entero() <= grupo;
    // Landing in another group means this group has no records, so its first position is one step.
    if (d.entero() != grupo)
        return PASO_POSICION;
    if (q.lee_campo(m_def.campo_orden, d) != 0)
        return -1;
    return d.entero() + PASO_POSICION;
}

// Reads a record's order and, when the table has a group field, its group through query 1; ide 0
// or less is rejected.
int Ctabla::lee_posicion(int32_t ide, int32_t& orden, int32_t& grupo)
{
    if (ide <= 0)
        return error_mensaje("%s", LEN("Indice nulo"));
    Cconsulta& q = consulta(SEEK_IDE_P);
    if (const int e = q.busca_ide(ide))
        return e;
    Cdato o, g;
    if (const int e = q.lee_campo(m_def.campo_orden, o))
        return e;
    if (m_def.campo_grupo)
        if (const int e = q.lee_campo(m_def.campo_grupo, g))
            return e;
    orden = o.entero();
    grupo = g.entero();
    return 0;
}

// A missing position is reported and returned as BD_NO_ENCONTRADO.
int Ctabla::busca_posicion(int32_t orden, int32_t grupo)
{
    bool hay = false;
    if (const int e = busca_orden(grupo, orden, hay))
        return e;
    if (!hay) {
        error_mensaje("%s (%d,%d)", LEN("No encontrado registro con"), grupo, orden);
        return BD_NO_ENCONTRADO;
    }
    return 0;
}

// Returns an order value just before the record at (orden, grupo), with 0 meaning failure. With
// previo 512 and orden 1024 the gap is 511 and the result 512 + 127 = 639; a gap of 1 gives previo
// + 1. With no gap the group shifts by PASO_POSICION from orden, so the value orden + 128 lies
// inside the freed room.
int32_t Ctabla::posicion_antes(int32_t orden, int32_t grupo)
{
    if (m_def.campo_grupo && grupo <= 0) {
        indice_invalido();
        return 0;
    }
    bool hay = false;
    if (busca_orden(grupo, orden, hay) != 0)
        return 0;
    // Order 0 with no record means the end of the group; std::max turns the -1 failure of
    // posicion_final into the 0 failure value.
    if (!hay && orden == 0)
        return std::max(posicion_final(grupo), 0);
    // An order of 0 or less is first lifted to 1 with the rest of the group, so the gap arithmetic
    // below works on positive values.
    if (orden <= 0) {
        if (desplaza_posiciones(grupo, orden, 1 - orden) != 0)
            return 0;
        if (busca_orden(grupo, 1, hay) != 0)
            return 0;
        orden = 1;
    }
    int32_t previo = 0;
    if (previo_en_grupo(grupo, orden, previo) != 0)
        return 0;
    const int32_t hueco = orden - previo - 1;
    if (hueco > 0)
        return previo + std::max(1, hueco / 4);
    if (desplaza_posiciones(grupo, orden, PASO_POSICION) != 0)
        return 0;
    return orden + PASO_HUECO;
}

// In a table without groups, ide 0 means the end of the table; in a grouped table ide 0 fails in
// lee_posicion and gives 0.
int32_t Ctabla::posicion_antes_ide(int32_t ide)
{
    if (ide == 0 && !m_def.campo_grupo)
        return std::max(posicion_final(0), 0);
    int32_t orden = 0, grupo = 0;
    if (lee_posicion(ide, orden, grupo) != 0)
        return 0;
    return posicion_antes(orden, grupo);
}

// A 0 from posicion_antes_ide, whether for no reference or for a failure, places the record at the
// end of its own group instead.
int Ctabla::pon_posicion(int32_t ide, int32_t referencia)
{
    if (ide == 0)
        return 0;
    int32_t valor = referencia ? posicion_antes_ide(referencia) : 0;
    if (valor == 0) {
        int32_t orden = 0, grupo = 0;
        if (m_def.campo_grupo)
            if (const int e = lee_posicion(ide, orden, grupo))
                return e;
        valor = posicion_final(grupo);
        if (valor < 0)
            return -1;
    }
    return graba_campo_ide(ide, m_def.campo_orden, Cdato::Cdato_entero(valor));
}

// Writes one step after the current last position of the given group; a negative end value returns
// -1 without writing.
int Ctabla::pon_al_final(int32_t ide, int32_t grupo)
{
    if (ide == 0)
        return 0;
    const int32_t valor = posicion_final(grupo);
    if (valor < 0)
        return -1;
    return graba_campo_ide(ide, m_def.campo_orden, Cdato::Cdato_entero(valor));
}

// Gives the listed records consecutive order values just before the record at (orden, grupo), or
// at the end of the group when orden is 0 and no record has it. With previo 512, orden 1024 and 3
// ides, paso is 170 and the values are 597, 767 and 937.
int Ctabla::mueve_a_posicion(int32_t orden, int32_t grupo, const Clis& ides)
{
    if (ides.numero() == 0)
        return 0;
    if (m_def.campo_grupo && grupo <= 0)
        return indice_invalido();
    bool hay = false;
    int e;
    {
        // The seek runs under Csilencio, and a failure is reported here with this function's own
        // text naming the group and order.
        Csilencio silencio;
        e = busca_orden(grupo, orden, hay);
    }
    if (e)
        return error_mensaje("%s (%d,%d)", LEN("Error al buscar la posición"), grupo, orden);
    int32_t valor = 0, paso = PASO_POSICION;
    if (!hay) {
        if (orden != 0)
            return error_mensaje("%s (%d,%d)", LEN("No encontrado registro con"), grupo, orden);
        valor = posicion_final(grupo);
        if (valor < 0)
            return -1;
    } else {
        if (orden <= 0) {
            if (const int r = desplaza_posiciones(grupo, orden, 1 - orden))
                return r;
            if (busca_orden(grupo, 1, hay) != 0)
                return -1;
            orden = 1;
        }
        int32_t previo = 0;
        if (const int r = previo_en_grupo(grupo, orden, previo))
            return r;
        const int32_t n = ides.numero();
        const int32_t hueco = orden - previo - 1;
        if (hueco >= n) {
            paso = hueco / n;
        } else {
            // Without room for n records the group opens (n + 1) quarter steps; for 2 ides, previo
            // 1023 and orden 1024 it shifts by 384, the target moves to 1408 and the values are
            // 1087 and 1215.
            if (const int r = desplaza_posiciones(grupo, orden, (n + 1) * PASO_HUECO))
                return r;
            paso = PASO_HUECO;
        }
        valor = previo + paso / 2;
        // A paso of 1 makes paso / 2 zero, so the first value is bumped to stay above previo.
        if (valor == previo)
            valor = previo + 1;
    }
    int32_t movidos = 0;
    bool fallo = false;
    Cconsulta& q = consulta(SEEK_IDE_P);
    // Zero ides and ides not found do not advance valor, while a failed write does; a failure does
    // not stop the loop, so the other records still move.
    for (int i = 0; i < ides.numero(); ++i) {
        const int32_t ide = *ides.elemento<int32_t>(i);
        if (ide == 0)
            continue;
        if (q.busca_ide(ide) != 0) {
            fallo = true;
            continue;
        }
        if (q.graba_y_actualiza(Cdato::Cdato_entero(valor), m_def.campo_orden) == 0)
            ++movidos;
        else
            fallo = true;
        valor += paso;
    }
    if (fallo) {
        const std::string ultimo = ultimo_error;
        // The total counts every entry of the list, zero ides included.
        return error_mensaje(LEN("Solo se han podido mover %d de %d registros (%s)"), movidos,
                             ides.numero(), ultimo.c_str());
    }
    return 0;
}

// destino 0 moves the records to the end; in a grouped table the group comes from the first
// nonzero ide of the list, and a list of only zeros fails in lee_posicion.
int Ctabla::mueve_antes(int32_t destino, const Clis& ides)
{
    if (ides.numero() == 0)
        return 0;
    int32_t orden = 0, grupo = 0;
    if (destino) {
        if (const int e = lee_posicion(destino, orden, grupo))
            return e;
        return mueve_a_posicion(orden, grupo, ides);
    }
    if (m_def.campo_grupo) {
        int32_t primero = 0;
        for (int i = 0; i < ides.numero() && !primero; ++i)
            primero = *ides.elemento<int32_t>(i);
        int32_t o = 0;
        if (const int e = lee_posicion(primero, o, grupo))
            return e;
    }
    return mueve_a_posicion(0, grupo, ides);
}

// Stores ide at lista[indice], replacing the entry there or appending when indice is at or past
// the end, and gives the record an order value before the first nonzero ide after indice in the
// list, or the end of its group when there is none or that lookup returns 0.
int inserta_posicion(Clis& lista, Ctabla& tabla, int32_t ide, int32_t indice)
{
    if (ide == 0)
        return 0;
    if (indice < 0)
        indice = 0;
    int32_t valor = 0;
    for (int i = indice + 1; i < lista.numero() && valor == 0; ++i) {
        const int32_t siguiente = *lista.elemento<int32_t>(i);
        if (siguiente == 0)
            continue;
        valor = tabla.posicion_antes_ide(siguiente);
        break;
    }
    if (valor == 0) {
        int32_t orden = 0, grupo = 0;
        if (tabla.campo_grupo())
            if (const int e = tabla.lee_posicion(ide, orden, grupo))
                return e;
        valor = tabla.posicion_final(grupo);
        if (valor < 0)
            return -1;
    }
    if (indice > lista.numero())
        indice = lista.numero();
    if (indice == lista.numero()) {
        if (lista.agrega(&ide) != 0)
            return -1;
    } else {
        *lista.elemento<int32_t>(indice) = ide;
    }
    return tabla.graba_campo_ide(ide, tabla.campo_orden(), Cdato::Cdato_entero(valor));
}

// All entries of seleccion but the last are indexes of lista to move, and the last is the target
// index. The records go before the first nonzero ide at or after the target, or to the end when
// there is none. Indexes outside the list are skipped; the list itself is then reordered by
// Clis::mueve_seleccion.
int mueve_seleccion(Clis& lista, Clis& seleccion, Ctabla& tabla)
{
    if (seleccion.numero() < 2)
        return error_mensaje("%s", LEN("No hay suficientes elementos seleccionados"));
    const int n = lista.numero();
    Clis ides(4);
    for (int i = 0; i + 1 < seleccion.numero(); ++i) {
        const int32_t k = *seleccion.elemento<int32_t>(i);
        if (k < 0 || k >= n)
            continue;
        const int32_t ide = *lista.elemento<int32_t>(k);
        if (ide != 0 && ides.agrega(&ide) != 0)
            return -1;
    }
    const int32_t objetivo = *seleccion.elemento<int32_t>(seleccion.numero() - 1);
    int32_t destino = 0;
    for (int i = std::max(objetivo, 0); i < n && destino == 0; ++i)
        destino = *lista.elemento<int32_t>(i);
    if (const int e = tabla.mueve_antes(destino, ides))
        return e;
    return lista.mueve_seleccion(seleccion) != 0 ? -1 : 0;
}
