/*
 * Manages the price scopes of a budget: numbered rows of table amb, a current scope and a scopes'
 * summary kept in the header table cab, and per-line price texts in the amb column of con, rcc,
 * fascon and fasrcc holding one "a<n>v<value>" token per scope. Ctabamb loads the count and
 * current scope in inicia and keeps both in memory. The free functions change price texts by
 * parsing them into ordered entries, editing those entries and composing them back, which drops
 * entries without a price. Creating, deleting and clearing a scope require edit mode and take
 * exclusive edition first. Deletion, phase clearing, reordering and checking write scope rows and
 * price tokens inside transactions so that both keep the same numbering.
 */
#include "app/budget/ambitos.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/Ctabcab.h"
#include "app/db/Cconsulta.h"
#include "app/db/Cedicion.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/campos.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "platform/ado/Valor.h"

namespace
{

// The four price tables, always in this order.
constexpr const char* TABLAS_AMB[] = {"con", "rcc", "fascon", "fasrcc"};

// One parsed token of a price text: the scope number and its price text.
struct Entrada_amb {
    int32_t numero;
    std::string valor; // empty: no price
};

// Reads the tokens "a<n>v<value>" in increasing order of n.
std::vector<Entrada_amb> analiza_amb(const std::string& t)
{
    std::vector<Entrada_amb> r;
    // mayor is the last kept number, so entries come out strictly increasing; a token whose number
    // is not greater than it, including one with no digits (n 0), is skipped together with its
    // text.
    int32_t mayor = 0;
    size_t inicio = std::string::npos; // start of the value being read
    // For example "a1v10a2v20" gives {1,"10"} and {2,"20"}.
    size_t p = t.find('a');
    while (p != std::string::npos) {
        // Any 'a' ends the value being read, so a value runs from just after its 'v' up to the
        // next 'a'.
        if (inicio != std::string::npos) {
            r.back().valor = t.substr(inicio, p - inicio);
            inicio = std::string::npos;
        }
        size_t q = p + 1;
        int64_t n = 0;
        while (q < t.size() && t[q] >= '0' && t[q] <= '9') {
            if (n < 1000000000)
                n = n * 10 + (t[q] - '0');
            ++q;
        }
        size_t sigue = p + 1;
        if (n > mayor) {
            mayor = static_cast<int32_t>(n);
            const size_t v = t.find('v', q);
            r.push_back({mayor, {}});
            // A token with no 'v' after it keeps an entry without a price and ends the parse.
            if (v == std::string::npos)
                break;
            inicio = v + 1;
            sigue = v + 1;
        }
        p = t.find('a', sigue);
    }
    // The last value runs to the end of the text.
    if (inicio != std::string::npos)
        r.back().valor = t.substr(inicio);
    return r;
}

// Entries with an empty value are left out: {1,"10"},{2,""},{3,"30"} gives "a1v10a3v30", and a
// list with no prices gives an empty text.
std::string compone_amb(const std::vector<Entrada_amb>& e)
{
    std::string r;
    for (const Entrada_amb& x : e)
        if (!x.valor.empty())
            r += "a" + std::to_string(x.numero) + "v" + x.valor;
    return r;
}

// The entry of scope n, inserted without price at its place when missing.
Entrada_amb& entrada_amb(std::vector<Entrada_amb>& e, int32_t n)
{
    // The entries are ascending, so the first one numbered n or more is where n is or belongs.
    size_t i = 0;
    while (i < e.size() && e[i].numero < n)
        ++i;
    if (i == e.size() || e[i].numero != n)
        e.insert(e.begin() + static_cast<std::ptrdiff_t>(i), Entrada_amb{n, {}});
    return e[i];
}

// The characters of a text value, or an empty string for null or any other type.
std::string texto_dato_amb(const Cdato& d)
{
    return d.tipo() == DATO_TEXTO && d.texto()
               ? std::string(d.texto(), static_cast<size_t>(d.longitud()))
               : std::string();
}

// Rewrites the price text of every row the query selects; an emptied text becomes null.
template <class Cambio>
int reescribe_amb(Cbasedatos& bd, const char* tabla, const std::string& sql, Cambio cambio)
{
    // Every row is read and the query closed at the end of this block before any update is run.
    std::vector<std::pair<int32_t, std::string>> filas;
    {
        Cconsulta q(bd);
        if (const int e = q.ejecuta(sql.c_str()))
            return e;
        for (; !q.fin();) {
            Cdato a, b;
            if (const int e = q.lee_columna(0, a))
                return e;
            if (const int e = q.lee_columna(1, b))
                return e;
            filas.emplace_back(a.entero(), texto_dato_amb(b));
            if (const int e = q.siguiente())
                return e;
        }
    }
    const std::string actualiza = std::string("update ") + tabla + " set amb=? where ide=?";
    for (auto& [ide, texto] : filas) {
        std::string nuevo = texto;
        cambio(nuevo);
        // Texts the change leaves equal are not written back.
        if (nuevo == texto)
            continue;
        // An emptied text is stored as null, which keeps the row out of later "amb is not null"
        // selections.
        const ado::Valor p[] = {nuevo.empty() ? ado::Valor() : ado::Valor::texto(nuevo),
                                ado::Valor(static_cast<int>(ide))};
        if (const int e = ejecuta_sql(actualiza.c_str(), bd, p))
            return e;
    }
    return 0;
}

int sin_ambito()
{
    return error_mensaje("%s", LEN("No hay ámbito seleccionado"));
}

bool pregunta_amb(const char* titulo, const char* texto)
{
    // True only when the answer is 0.
    return persona().mensaje(Ctipo_mensaje::pregunta, titulo, texto) == 0;
}

// The name of a new scope: the proposal, or what the person typed; false when refused.
bool pide_nombre_amb(std::string& nombre)
{
    Cpregunta p;
    p.ventana = "dia";
    p.titulo = LEN("Nuevo Ámbito");
    p.texto = LEN("¿Quiere crear un nuevo Ámbito?");
    std::int32_t v = RESPUESTA_CERRADA;
    std::string t;
    // A true return means the person could answer with a text; a non-zero choice is a refusal, and
    // a blank text keeps the proposed name.
    if (persona().responde(p, v, &t)) {
        if (v != 0)
            return false;
        t = recortado(t);
        if (!t.empty())
            nombre = t;
        return true;
    }
    // A person without an input line confirms the proposed name.
    return pregunta_amb(p.titulo, formatea("%s\n(%s)", p.texto, nombre.c_str()));
}

std::string nombre_fase_amb(Cpresupuesto& doc, int32_t fase)
{
    // Phase 0 is the project; other phases are named by their summary in fas, or by their number
    // when that table or summary is missing.
    if (fase == 0)
        return LEN("PROYECTO");
    Ctabla* f = doc.tabla("fas");
    const char* r = f ? f->lee_resumen(fase) : nullptr;
    return r ? r : std::to_string(fase);
}

} // namespace

// Ctabamb

Ctabamb::Ctabamb(Cbasedatos& bd, const Cdeftab& def) : Ctabla(bd, def, Ordenada{})
{
    valores_tabla = 1;
}

Ctabcod* Ctabamb::cabecera()
{
    // The header table that holds ambact and ambres, or null when it is absent or not a Ctabcod.
    return dynamic_cast<Ctabcod*>(base().busca_tabla("cab"));
}

int Ctabamb::inicia()
{
    m_actual = 0;
    m_numero = 0;
    Csilencio silencio; // a closed or half-built database has no scopes
    if (Ctabcod* cab = cabecera()) {
        Cdato v;
        if (valor(*cab, "ambact", v) == 0)
            m_actual = v.entero();
    }
    // Scopes are numbered from 1 to m_numero, so the row count is also the highest number; a
    // negative result leaves zero scopes.
    m_numero = entero_sql(base(), "select count(*) from amb");
    if (m_numero < 0)
        m_numero = 0;
    // A current scope outside 0..m_numero falls back to 0, no scope.
    if (m_actual < 0 || m_actual > m_numero)
        m_actual = 0;
    return 0;
}

int Ctabamb::valor_descriptor(int32_t clave, Ccampo& campo, Cdato& valor)
{
    // The summary of ide 0 is the scopes' summary, kept in the header as ambres rather than in an
    // amb row.
    if (clave == 0 && campo.nombre && std::strcmp(campo.nombre, "res") == 0) {
        valor.libera();
        Ctabcod* cab = cabecera();
        const char* r = cab ? res(*cab, "ambres") : nullptr;
        (void)valor.pon_texto(r ? r : "");
        return 0;
    }
    return Ctabla::valor_descriptor(clave, campo, valor);
}

int Ctabamb::graba_descriptor(int32_t ide, Ccampo& campo, Cdato& valor)
{
    if (ide == 0 && campo.nombre && std::strcmp(campo.nombre, "res") == 0) {
        Ctabcod* cab = cabecera();
        if (!cab)
            return error_mensaje("%s (%s)", LEN("No encontrada tabla"), "cab");
        const std::string t = texto_dato_amb(valor);
        return cab->pon_valor_texto("ambres", t.c_str());
    }
    return Ctabla::graba_descriptor(ide, campo, valor);
}

int32_t Ctabamb::anade(const char* nombre)
{
    // The new scope takes the next number; the count grows only after the row and its name are
    // written, and 0 reports failure.
    const int32_t n = m_numero + 1;
    if (crea_ide(n) != n)
        return 0;
    if (pon_resumen(n, nombre ? nombre : "") != 0)
        return 0;
    m_numero = n;
    return n;
}

int Ctabamb::pon_actual(int32_t ambito)
{
    // An out-of-range scope becomes 0, no scope.
    if (ambito < 0 || ambito > m_numero)
        ambito = 0;
    if (ambito == m_actual)
        return 0;
    m_actual = ambito;
    // Outside edit mode the choice stays in memory only; in edit mode it is also stored in the
    // header as ambact.
    if (!base().modo_edicion)
        return 0;
    Ctabcod* cab = cabecera();
    if (!cab)
        return error_mensaje("%s (%s)", LEN("No encontrada tabla"), "cab");
    return cab->pon_valor_entero("ambact", ambito);
}

std::string Ctabamb::nombre_ambito(int32_t ambito)
{
    Cdato d;
    // An unreadable name gives an empty string.
    if (valor_campo("res", ambito, d) != 0)
        return {};
    return texto_dato_amb(d);
}

// Price texts

void ambito_elimina_texto(std::string& texto, int32_t n)
{
    // Scope n's price goes and higher numbers move down one: "a1v5a2v6a3v7" with n 2 gives
    // "a1v5a2v7".
    std::vector<Entrada_amb> e = analiza_amb(texto);
    for (Entrada_amb& x : e) {
        if (x.numero == n)
            x.valor.clear();
        else if (x.numero > n)
            --x.numero;
    }
    texto = compone_amb(e);
}

void ambito_quita_texto(std::string& texto, int32_t n)
{
    std::vector<Entrada_amb> e = analiza_amb(texto);
    for (Entrada_amb& x : e)
        if (x.numero == n)
            x.valor.clear();
    texto = compone_amb(e);
}

void ambito_intercambia_texto(std::string& texto, int32_t a, int32_t b)
{
    // With "a1v5", a 1 and b 3 this gives "a3v5".
    std::vector<Entrada_amb> e = analiza_amb(texto);
    // Both entries are inserted first, so the swap below inserts nothing and neither reference is
    // invalidated by the other call.
    entrada_amb(e, a);
    entrada_amb(e, b);
    std::swap(entrada_amb(e, a).valor, entrada_amb(e, b).valor);
    texto = compone_amb(e);
}

// Price tables

int ambito_elimina_tabla(Cbasedatos& bd, const char* tabla, int32_t n)
{
    // Every row with a price text is rewritten.
    return reescribe_amb(bd, tabla, formatea("select ide,amb from %s where amb is not null", tabla),
                         [n](std::string& t) { ambito_elimina_texto(t, n); });
}

int ambito_quita_tabla(Cbasedatos& bd, const char* tabla, int32_t n, int32_t fase)
{
    // A phase limits the rows to those of that fas; phase 0 takes every row of the table.
    const std::string filtro = fase ? formatea("fas=%d and ", fase) : "";
    return reescribe_amb(
        bd, tabla,
        formatea("select ide,amb from %s where %samb is not null", tabla, filtro.c_str()),
        [n](std::string& t) { ambito_quita_texto(t, n); });
}

int ambito_intercambia_tabla(Cbasedatos& bd, const char* tabla, int32_t a, int32_t b)
{
    // Numbers only in the patterns: nothing from outside reaches the statement.
    return reescribe_amb(bd, tabla,
                         formatea("select ide,amb from %s where amb like '*a%dv*' or amb like "
                                  "'*a%dv*'",
                                  tabla, a, b),
                         [a, b](std::string& t) { ambito_intercambia_texto(t, a, b); });
}

// Project operations

int ambito_intercambia(int32_t a, Cpresupuesto& doc, int32_t b)
{
    // Opens no transaction of its own; the callers here run it inside one.
    for (const char* t : TABLAS_AMB)
        if (const int e = ambito_intercambia_tabla(doc, t, a, b))
            return e;
    return 0;
}

int ambito_borra_fase(Cpresupuesto& doc, int32_t n, int32_t fase)
{
    // n must name an existing scope, 1..numero.
    if (n < 1 || n > doc.ambitos().numero())
        return sin_ambito();
    if (fase < 0)
        fase = doc.fase_actual();
    Ctransaccion t(doc);
    if (t.inicia() != 0)
        return -1;
    // The project's prices are in con and rcc, a phase's in fascon and fasrcc, filtered by fas.
    const char* const tablas[2] = {fase ? "fascon" : "con", fase ? "fasrcc" : "rcc"};
    for (const char* tabla : tablas)
        if (const int e = ambito_quita_tabla(doc, tabla, n, fase))
            return e;
    return t.confirma();
}

int ambito_elimina(Cpresupuesto& doc, int32_t n)
{
    Ctabamb& amb = doc.ambitos();
    if (n < 1 || n > amb.numero())
        return sin_ambito();
    if (!doc.modo_edicion)
        return error_mensaje("%s", LEN("Para eliminar un ámbito necesita estar en Modo Edición"));
    Cedicion edicion(doc);
    if (const int e = edicion.exclusiva())
        return e;
    if (n > amb.numero()) // the reopen counted again
        return sin_ambito();
    const std::string nombre = amb.nombre_ambito(n);
    if (!pregunta_amb(LEN("Eliminar Ámbito"),
                      formatea("%s\n(%s)", LEN("¿ESTÁ SEGURO QUE QUIERE ELIMINAR EL ÁMBITO?"),
                               nombre.c_str())))
        return 0;
    {
        Ctransaccion t(doc);
        if (t.inicia() != 0)
            return -1;
        // With a single scope, every price text is set to null and the amb table emptied, instead
        // of parsing each text.
        if (amb.numero() == 1) {
            for (const char* tabla : TABLAS_AMB)
                if (const int e = ejecuta_sqlf(doc, "update %s set amb=null", tabla))
                    return e;
            if (const int e = ejecuta_sql("delete from amb", doc))
                return e;
        } else {
            // Every price text loses n's token and renumbers higher tokens down, matching the
            // renumbering of the amb rows below.
            for (const char* tabla : TABLAS_AMB)
                if (const int e = ambito_elimina_tabla(doc, tabla, n))
                    return e;
            if (const int e = amb.elimina(n, ELIMINA_SIN_REFERENCIAS))
                return e;
            // One row at a time, upwards, so no two rows ever share an ide.
            Clis altos(4);
            const ado::Valor p[] = {ado::Valor(static_cast<int>(n))};
            if (const int e =
                    consulta_enteros("select ide from amb where ide>? order by ide", doc, altos, p))
                return e;
            for (int i = 0; i < altos.numero(); ++i) {
                const int32_t ide = *altos.elemento<int32_t>(i);
                const ado::Valor q[] = {ado::Valor(static_cast<int>(ide - 1)),
                                        ado::Valor(static_cast<int>(ide))};
                if (const int e = ejecuta_sql("update amb set ide=? where ide=?", doc, q))
                    return e;
            }
        }
        if (const int e = t.confirma())
            return e;
    }
    // The in-memory count drops by one after the commit; the current scope resets to none only
    // when it now exceeds the count, for example current 3 of 3 after deleting scope 2.
    amb.pon_numero(amb.numero() - 1);
    if (amb.numero() < amb.actual())
        if (const int e = amb.pon_actual(0))
            return e;
    return edicion.termina();
}

int ambito_nuevo(Cpresupuesto& doc)
{
    if (!doc.modo_edicion)
        return error_mensaje("%s",
                             LEN("Para crear un nuevo ámbito necesita estar en Modo Edición"));
    Cedicion edicion(doc);
    if (const int e = edicion.exclusiva())
        return e;
    Ctabamb& amb = doc.ambitos();
    // The proposal numbers the scope after the existing ones: "Ámbito 3º" when two exist.
    std::string nombre = formatea("%s %dº", LEN("Ámbito"), amb.numero() + 1);
    if (!pide_nombre_amb(nombre))
        return 0;
    const int32_t n = amb.anade(nombre.c_str());
    if (n == 0)
        return -1;
    // The new scope becomes the current one.
    if (const int e = amb.pon_actual(n))
        return e;
    return edicion.termina();
}

int ambito_borra_en_fase(Cpresupuesto& doc, int32_t n, int32_t fase)
{
    Ctabamb& amb = doc.ambitos();
    if (n < 1 || n > amb.numero())
        return sin_ambito();
    if (!doc.modo_edicion)
        return error_mensaje("%s", LEN("Para borrar un ámbito necesita estar en Modo Edición"));
    if (fase < 0)
        fase = doc.fase_actual();
    Cedicion edicion(doc);
    if (const int e = edicion.exclusiva())
        return e;
    const std::string nombre = amb.nombre_ambito(n);
    const std::string nombre_fase = nombre_fase_amb(doc, fase);
    if (!pregunta_amb(LEN("Borrar Ámbito en Fase"),
                      formatea("%s\n(%s - %s)",
                               LEN("¿ESTÁ SEGURO QUE QUIERE BORRAR EL ÁMBITO EN LA FASE?"),
                               nombre.c_str(), nombre_fase.c_str())))
        return 0;
    if (const int e = ambito_borra_fase(doc, n, fase))
        return e;
    return edicion.termina();
}

int ambito_cambia_posicion(Cpresupuesto& doc, int32_t a, int32_t b)
{
    Ctabamb& amb = doc.ambitos();
    if (a < 1 || a > amb.numero() || b < 1 || b > amb.numero())
        return sin_ambito();
    if (a == b)
        return 0;
    // Both names are read before the swap so that each number can take the other's name
    // afterwards.
    const std::string na = amb.nombre_ambito(a), nb = amb.nombre_ambito(b);
    if (!pregunta_amb(LEN("Cambiar ámbitos"),
                      formatea("%s\n%s <> %s", LEN("Quiere cambiar la posición de los ámbitos"),
                               na.c_str(), nb.c_str())))
        return 0;
    Ctransaccion t(doc);
    if (t.inicia() != 0)
        return -1;
    // The prices in the four tables and the two names are swapped inside one transaction.
    if (const int e = ambito_intercambia(a, doc, b))
        return e;
    if (const int e = amb.pon_resumen(a, nb.c_str()))
        return e;
    if (const int e = amb.pon_resumen(b, na.c_str()))
        return e;
    return t.confirma();
}

int comprueba_ambitos(Cpresupuesto& doc)
{
    Cproceso_persona proceso(LEN("Chequeando ámbitos"));
    Ctabamb& amb = doc.ambitos();
    Clis ides(4);
    if (const int e = consulta_enteros("select ide from amb order by ide", doc, ides))
        return e;
    // The count becomes the row count, and the i-th row by ide is renumbered to i+1: ides 1, 3, 4
    // become 1, 2, 3, and their a3 and a4 price tokens move to a2 and a3.
    amb.pon_numero(ides.numero());
    for (int i = 0; i < ides.numero(); ++i) {
        // A non-zero answer from the progress notice cancels the check.
        if (aviso_texto("%s: %d", LEN("Ámbito"), i) != 0)
            return error_mensaje("%s", LEN("Proceso cancelado"));
        const int32_t viejo = *ides.elemento<int32_t>(i);
        const int32_t nuevo = i + 1;
        if (viejo == nuevo)
            continue;
        imprime_salida("%s (%d > %d)\n", LEN("Identificador de ámbito incorrecto"), viejo, nuevo);
        // The row and its prices move together.
        Ctransaccion t(doc);
        if (t.inicia() != 0)
            return -1;
        const ado::Valor p[] = {ado::Valor(static_cast<int>(nuevo)),
                                ado::Valor(static_cast<int>(viejo))};
        if (const int e = ejecuta_sql("update amb set ide=? where ide=?", doc, p))
            return e;
        // Swapping the tokens of nuevo and viejo in the four tables carries the prices along with
        // the renumbered row.
        if (const int e = ambito_intercambia(nuevo, doc, viejo))
            return e;
        if (const int e = t.confirma())
            return e;
    }
    // A current scope beyond the new count is reset to none.
    if (amb.actual() > amb.numero())
        amb.fija_actual(0);
    return 0;
}
