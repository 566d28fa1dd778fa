/*
 * Normalises and looks up codes for the three code-keyed table classes, whose constructors add the
 * code, type and class fields and their indexes. normaliza_codigo cleans a typed code, takes a
 * leading "type·" or "type·class·" prefix where the class has those keys and, when
 * comodines_activos is 1, hands a wildcard code to expande_patron. That method queries the highest
 * matching code and steps it until busca_normalizado finds no record. crea_codigo and
 * graba_descriptor run the normalisation before storing a code, and claves() tells the shared code
 * how many of the type and class fields to use.
 */
#include "app/db/Ctabcod.h"

#include <cstdlib>
#include <cstring>

#include "app/db/Cbasedatos.h"
#include "app/db/Cconsulta.h"
#include "app/db/consultas.h"
#include "app/db/dialsql.h"
#include "app/db/intern/nombres.h"
#include "framework/core/Cdato.h"
#include "framework/core/busca.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "platform/ado/Valor.h"

namespace
{

constexpr char ACENTO = '\xB4';      // takes the place of an apostrophe in codes
constexpr char PUNTO_MEDIO = '\xB7'; // separates a type (and a class) from a code
// Any one of these characters makes a code a pattern, so both the '*', '?', '#' forms and the '%',
// '_' forms are detected.
constexpr const char* COMODINES = "#?*[]%_";
constexpr int SEEK_COD = 2;
constexpr int SEEK_TIPCOD = 3;
constexpr int SEEK_TIPCLACOD = 4;
constexpr int32_t MAX_INCREMENTOS = 1000000; // a pattern's free code is found well before

const char* o_defecto(const char* texto, const char* defecto)
{
    return texto ? texto : defecto;
}

// Blanks and control characters out, apostrophes made acute accents. 0 or "Código nulo".
int limpia_codigo(std::string& c)
{
    std::string r;
    r.reserve(c.size());
    // The cast to unsigned char keeps the accented 1252 letters above 127, which as plain char
    // would be negative and dropped; " a'b\t" becomes a, the acute accent, b.
    for (char ch : c)
        if (static_cast<unsigned char>(ch) > 32)
            r += ch == '\'' ? ACENTO : ch;
    // On "Código nulo" the caller's string is left as it was, because the result is only moved
    // into c after this check.
    if (r.empty())
        return error_mensaje("%s", LEN("Código nulo"));
    c = std::move(r);
    return 0;
}

bool es_patron(const std::string& c)
{
    return c.find_first_of(COMODINES) != std::string::npos;
}

// Maps an existence check to a lookup result: negative gives BUSQUEDA_FALLIDA, nonzero the ide of
// the row the query stands on, zero gives 0 for no record.
int32_t hallado_de(int existe, Cconsulta& q)
{
    return existe < 0 ? BUSQUEDA_FALLIDA : existe ? q.ide().entero() : 0;
}

} // namespace

// Walks the pattern once: "AB##*?" gives "AB00A" and "A[12]B" gives "AXB"; an unclosed '[' adds
// its 'X' and ends the code there, while '%', '_' and a lone ']' are copied unchanged.
std::string patron_a_codigo(const std::string& patron)
{
    std::string r;
    for (size_t i = 0; i < patron.size(); ++i) {
        const char c = patron[i];
        if (c == '*')
            continue;
        if (c == '?')
            r += 'A';
        else if (c == '#')
            r += '0';
        else if (c == '[') {
            const size_t cierre = patron.find(']', i + 1);
            r += 'X';
            if (cierre == std::string::npos)
                break;
            i = cierre;
        } else
            r += c;
    }
    return r;
}

// Construction

Ctabcod::Ctabcod(Cbasedatos& bd, const Cdeftab& def) : Ctabcod(bd, def, Sin_clave{})
{
    // Delegates to the keyless constructor and then adds the code field itself; the subclasses use
    // the keyless one, so each adds its own code field only once, next to its own indexes.
    m_tipo = TABLA_CODIGO;
    const char* cod = o_defecto(m_def.clave1, "cod");
    agrega_campo("Código", cod, TC_TEXTO_N, 16, CAMPO_REQUERIDO | CAMPO_CODIGO, nullptr);
    agrega_indice("indcod", cod, INDICE_CLAVE);
    m_extras = {"indcod", nullptr, nullptr};
}

Ctabcod::Ctabcod(Cbasedatos& bd, const Cdeftab& def, Sin_clave) : Ctabla(bd, def, Ordenada{}) {}

Ctabtipcod::Ctabtipcod(Cbasedatos& bd, const Cdeftab& def) : Ctabcod(bd, def, Sin_clave{})
{
    m_tipo = TABLA_TIPO_CODIGO;
    const std::string cod = o_defecto(m_def.clave1, "cod"), tip = o_defecto(m_def.clave2, "tip");
    agrega_campo("Código", cod.c_str(), TC_TEXTO_N, 16, CAMPO_REQUERIDO | CAMPO_CODIGO, nullptr);
    agrega_campo("Tipo", tip.c_str(), TC_ENTERO, 0, CAMPO_REQUERIDO, nullptr);
    // The unique key is type then code, so one code may repeat under different types.
    agrega_indice("indtipcod", tip + "|" + cod, INDICE_CLAVE);
    agrega_indice("indtip", tip, 0);
    m_extras = {"indtip", "indtipcod", nullptr};
}

Ctabtipcla::Ctabtipcla(Cbasedatos& bd, const Cdeftab& def) : Ctabcod(bd, def, Sin_clave{})
{
    m_tipo = TABLA_TIPO_CLASE;
    const std::string cod = o_defecto(m_def.clave1, "cod"), tip = o_defecto(m_def.clave2, "tip"),
                      cla = o_defecto(m_def.campo_clase, "cla");
    agrega_campo("Código", cod.c_str(), TC_TEXTO_N, 16, CAMPO_REQUERIDO | CAMPO_CODIGO, nullptr);
    agrega_campo("Tipo", tip.c_str(), TC_CORTO, 0, CAMPO_REQUERIDO, nullptr);
    agrega_campo("Clase", cla.c_str(), TC_CORTO, 0, CAMPO_REQUERIDO, nullptr);
    // Unique on type, class and code together; the two shorter indexes are not unique.
    agrega_indice("indtipclacod", tip + "|" + cla + "|" + cod, INDICE_CLAVE);
    agrega_indice("indtipcla", tip + "|" + cla, 0);
    agrega_indice("indtip", tip, 0);
    m_extras = {"indtip", "indtipcla", "indtipclacod"};
}

// Normalisation

int Ctabcod::normaliza_codigo(std::string& codigo, int32_t& tipo, int32_t& clase, bool)
{
    // Works on a copy, so the caller's code is only replaced once cleaning and any expansion have
    // both succeeded.
    std::string c = codigo;
    if (const int e = limpia_codigo(c))
        return e;
    // Patterns are expanded only while comodines_activos is 1; otherwise a wildcard code is kept
    // as typed, once cleaned.
    if (comodines_activos == 1 && es_patron(c))
        if (const int e = expande_patron(c, tipo, clase))
            return e;
    codigo = std::move(c);
    return 0;
}

int Ctabtipcod::normaliza_codigo(std::string& codigo, int32_t& tipo, int32_t& clase, bool)
{
    std::string c = codigo;
    if (const int e = limpia_codigo(c))
        return e;
    int32_t t = tipo;
    // A "type·code" text overrides the type passed in: "12·ABC" gives type 12 and code "ABC"; a
    // non-numeric type part gives 0 through atoi, and "12·" alone is a null code.
    const size_t punto = c.find(PUNTO_MEDIO);
    if (punto != std::string::npos) {
        t = std::atoi(c.substr(0, punto).c_str());
        c.erase(0, punto + 1);
        if (c.empty())
            return error_mensaje("%s", LEN("Código nulo"));
    }
    // The label table keeps wildcard characters in its codes.
    const bool etiquetas = compara_texto(nombre.c_str(), "rot", 1) == 0;
    if (!etiquetas && comodines_activos == 1 && es_patron(c))
        if (const int e = expande_patron(c, t, clase))
            return e;
    codigo = std::move(c);
    // tipo is written only on success, so a failed call leaves both of the caller's values
    // untouched.
    tipo = t;
    return 0;
}

int Ctabtipcla::normaliza_codigo(std::string& codigo, int32_t& tipo, int32_t& clase, bool expande)
{
    std::string c = codigo;
    if (const int e = limpia_codigo(c))
        return e;
    int32_t t = tipo, k = clase;
    // Up to two separators are read: "7·4·X" gives type 7, class 4 and code "X", while "7·X" gives
    // type 7 with the class reset to 0, not the class passed in.
    const size_t p1 = c.find(PUNTO_MEDIO);
    if (p1 != std::string::npos) {
        t = std::atoi(c.substr(0, p1).c_str());
        const size_t p2 = c.find(PUNTO_MEDIO, p1 + 1);
        if (p2 != std::string::npos) {
            k = std::atoi(c.substr(p1 + 1, p2 - p1 - 1).c_str());
            c.erase(0, p2 + 1);
        } else {
            k = 0;
            c.erase(0, p1 + 1);
        }
        if (c.empty())
            return error_mensaje("%s", LEN("Código nulo"));
    }
    // Type 7 with class 4 keeps wildcard characters in its codes.
    if (expande && comodines_activos == 1 && !(t == 7 && k == 4) && es_patron(c))
        if (const int e = expande_patron(c, t, k))
            return e;
    // Only this class honours expande; the code and type-code tables expand whenever
    // comodines_activos is 1.
    codigo = std::move(c);
    tipo = t;
    clase = k;
    return 0;
}

int Ctabcod::expande_patron(std::string& codigo, int32_t tipo, int32_t clase)
{
    const std::string t = nombre, cod = o_defecto(m_def.clave1, "cod"),
                      tip = o_defecto(m_def.clave2, "tip"),
                      cla = o_defecto(m_def.campo_clase, "cla");
    // Table and column names are spliced into the statement's text, so each is checked with
    // es_nombre_sql first; only the pattern and the key values can travel as parameters.
    if (!es_nombre_sql(t) || !es_nombre_sql(cod) || !es_nombre_sql(tip) || !es_nombre_sql(cla))
        return error_mensaje("%s (%s)", LEN("Nombre no válido en la tabla"), t.c_str());
    // The pattern goes as a parameter; PostgreSQL cannot take '#' or sets that way, and then
    // gets it as a constant, which a normalised code can always be (it has no apostrophe).
    std::string patron = codigo;
    std::string semejanza = "like ?";
    std::vector<ado::Valor> params;
    const Cdialecto dialecto(m_base.dialecto());
    if (!dialecto.like_jet() && dialecto.patron_like(codigo, patron) != 0) {
        std::string literal;
        for (char ch : codigo)
            literal += ch == '\'' ? std::string("''") : std::string(1, ch);
        semejanza = "like '" + literal + "'";
    } else {
        params.push_back(ado::Valor::texto(patron));
    }
    // top 1 with a descending order on the code yields the highest existing matching code, limited
    // to the same type (one key or more) and class (two keys), with parameters appended in the
    // order of their placeholders.
    std::string sql = "select top 1 " + cod + " from " + t + " where " + cod + " " + semejanza;
    if (claves() >= 1) {
        sql += " and " + tip + "=?";
        params.push_back(ado::Valor(tipo));
    }
    if (claves() >= 2) {
        sql += " and " + cla + "=?";
        params.push_back(ado::Valor(clase));
    }
    sql += " order by " + cod + " desc";
    // The recorded error is cleared first, so that when no text comes back ultimo_error tells a
    // failed query (-1) from a pattern that matches nothing.
    error_pon("");
    const Cdato& ultimo = consulta_valor(m_base, sql.c_str(), params);
    if (ultimo.tipo() != DATO_TEXTO) {
        if (ultimo_error[0])
            return -1;
        // With no match the pattern itself becomes the code: "P###" with nothing matching gives
        // "P000".
        codigo = patron_a_codigo(codigo);
        return 0;
    }
    std::string c(ultimo.texto() ? ultimo.texto() : "", static_cast<size_t>(ultimo.longitud()));
    // Steps the highest match with incrementa_numero and looks up each candidate with the same
    // type and class; the first one not found is the result, a failed lookup ends with -1, and
    // after MAX_INCREMENTOS steps the error names the pattern.
    for (int32_t i = 0; i < MAX_INCREMENTOS; ++i) {
        c = incrementa_numero(c.c_str(), false);
        const int32_t hallado = busca_normalizado(c, tipo, clase);
        if (hallado == BUSQUEDA_FALLIDA)
            return -1;
        if (hallado == 0) {
            codigo = c;
            return 0;
        }
    }
    return error_mensaje("%s (%s)", LEN("No hay código libre para el patrón"), codigo.c_str());
}

// Lookups and creation

int32_t Ctabcod::busca_normalizado(const std::string& codigo, int32_t, int32_t)
{
    // Each class seeks through its own prepared query; type and class are ignored here because the
    // plain code table has neither key.
    Cconsulta& q = consulta(SEEK_COD);
    return hallado_de(q.existe_texto(codigo.c_str()), q);
}

int32_t Ctabtipcod::busca_normalizado(const std::string& codigo, int32_t tipo, int32_t)
{
    Cconsulta& q = consulta(SEEK_TIPCOD);
    return hallado_de(q.existe_entero_texto(tipo, codigo.c_str()), q);
}

int32_t Ctabtipcla::busca_normalizado(const std::string& codigo, int32_t tipo, int32_t clase)
{
    Cconsulta& q = consulta(SEEK_TIPCLACOD);
    return hallado_de(q.existe_enteros_texto(tipo, clase, codigo.c_str()), q);
}

int32_t Ctabcod::crea_codigo(const char* codigo, int32_t tipo, int32_t clase)
{
    // Every failure, a null code or a normalisation error, returns 0, with the error recorded here
    // or by the callee.
    if (!codigo) {
        error_mensaje("%s", LEN("Código nulo"));
        return 0;
    }
    std::string c = codigo;
    // Normalising with expansion may change tipo and clase from a "type·class·code" prefix, and
    // the record is created with those values and the cleaned code.
    if (normaliza_codigo(c, tipo, clase, true) != 0)
        return 0;
    return crea_registro_bd(*this, Cdato::Cdato_texto(c.c_str()), tipo, clase);
}

void Ctabcod::lee_tipo_clase(int32_t ide, int32_t& tipo, int32_t& clase)
{
    // Only the keys the class has are read; the others keep what the caller put in, so callers
    // must set them first.
    if (claves() >= 1)
        tipo = lee_campo_ide_dato(ide, o_defecto(m_def.clave2, "tip")).entero();
    if (claves() >= 2)
        clase = lee_campo_ide_dato(ide, o_defecto(m_def.campo_clase, "cla")).entero();
}

int Ctabcod::valor_calculado(int32_t clave, const char* nombre, Cdato& valor)
{
    // The concept table (type and class) computes its own.
    const bool codres = nombre && claves() <= 1 && std::strcmp(nombre, "_codres") == 0;
    // _codres serves tables with at most one key and _tipcod only the type-code table; the concept
    // table (two keys) and every other name go to the base class.
    const bool tipcod = nombre && claves() == 1 && std::strcmp(nombre, "_tipcod") == 0;
    if (!codres && !tipcod)
        return Ctabla::valor_calculado(clave, nombre, valor);
    valor.libera();
    // A record key of 0 leaves the value empty and succeeds.
    if (clave == 0)
        return 0;
    Cdato cod;
    if (const int e = lee_valor(o_defecto(m_def.clave1, "cod"), clave, cod))
        return e;
    const std::string c = cod.texto() ? cod.texto() : "";
    if (tipcod) {
        // A record without a code gives an empty _tipcod even when it has a type; type 12 with
        // code "A" gives "12·A".
        if (c.empty())
            return 0;
        Cdato tip;
        if (const int e = lee_valor(o_defecto(m_def.clave2, "tip"), clave, tip))
            return e;
        (void)valor.pon_texto(formatea("%d%c%s", tip.entero(), '\xB7', c.c_str()));
        return 0;
    }
    Cdato res;
    if (const int e = lee_valor("res", clave, res))
        return e;
    // _codres joins code and summary with a spaced middle dot, as in "A · Wall", and gives the
    // code alone when the summary is empty.
    const std::string r = res.texto() ? res.texto() : "";
    (void)valor.pon_texto(r.empty() ? c.c_str() : (c + " \xB7 " + r).c_str());
    return 0;
}

int Ctabcod::graba_descriptor(int32_t ide, Ccampo& campo, Cdato& valor)
{
    // Only a write to the first key field is intercepted; any other field, or a definition naming
    // no clave1, goes straight to the base.
    if (!campo.nombre || !m_def.clave1 || compara_texto(campo.nombre, m_def.clave1, 0) != 0)
        return Ctabla::graba_descriptor(ide, campo, valor);
    int32_t tipo = 0, clase = 0;
    // The record's stored type and class bound the normalisation, so a pattern expands to a code
    // that is free within its own type and class; both start at 0 for classes that read fewer
    // keys.
    lee_tipo_clase(ide, tipo, clase);
    std::string c(valor.texto() ? valor.texto() : "", static_cast<size_t>(valor.longitud()));
    if (const int e = normaliza_codigo(c, tipo, clase, true))
        return e;
    Cdato normalizado = Cdato::Cdato_texto(c.c_str());
    return Ctabla::graba_descriptor(ide, campo, normalizado);
}

// Values kept by code

int Ctabcod::pon_valor(const char* codigo, Cdato& valor)
{
    // BUSCA_CREA makes the row when the code is missing; an ide of 0 or less returns -1, and every
    // other result is modifica_campo's.
    const int32_t ide = busca_codigo_exacto(codigo, BUSCA_CREA);
    if (ide <= 0)
        return -1;
    return modifica_campo(ide, "_val", valor, nullptr);
}

int Ctabcod::pon_valor_doble(const char* codigo, double x)
{
    Cdato v = Cdato::Cdato_doble(x, -1);
    return pon_valor(codigo, v);
}

int Ctabcod::pon_valor_entero(const char* codigo, int32_t i)
{
    Cdato v = Cdato::Cdato_entero(i);
    return pon_valor(codigo, v);
}

int Ctabcod::pon_valor_texto(const char* codigo, const char* texto)
{
    Cdato v = Cdato::Cdato_texto(texto);
    return pon_valor(codigo, v);
}
