/*
 * Writes every table of a database to a text file of '~'-started records and reads such files
 * back, naming rows not by ide but by keys built from their codes, so they can be matched or
 * created in another database. clave_prof builds a row's key by its table's kind, following the
 * base, owner or related tables; resuelve_prof parses such a key and finds or creates the row.
 * Export writes each row as table, key and name–value pairs, references as the referenced row's
 * key; import resolves each record's key, then sets each pair through campo_inx.
 */
#include "app/exchange/inx.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/budget/traslada.h"
#include "app/db/Cbasedatos.h"
#include "app/db/Ctabla.h"
#include "app/db/consultas.h"
#include "app/exchange/intern/conversor.h"
#include "framework/core/Cdato.h"
#include "framework/core/colacion.h"
#include "framework/core/fecha.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/sys/Archivo.h"
#include "platform/ado/Valor.h"

namespace
{

constexpr char PUNTO_INX = static_cast<char>(0xB7); // the middle dot of the keys
constexpr char SUSTITUTO_INX = static_cast<char>(0xB6);
constexpr size_t LARGO_MAXIMO_INX = 100;
constexpr int PROFUNDIDAD_INX = 8; // keys of keys: far more than the tables chain

// Key kinds by the table's type.
int clase_clave(const Ctabla& t)
{
    // Tables of any other type get kind 1, whose key is the ide itself.
    switch (t.tipo()) {
    case TABLA_CODIGO:
        return 2;
    case TABLA_TIPO_CODIGO:
        return 3;
    case TABLA_TIPO_CLASE:
        return 4;
    case TABLA_EXTENSION:
        return 5;
    case TABLA_LINEAS:
        return 6;
    case TABLA_RELACION:
        return 7;
    default:
        return 1;
    }
}

Ctabla* tabla_inx(Cbasedatos& bd, const char* nombre)
{
    // A null or empty name gives null without a lookup, so callers report the missing table.
    return nombre && *nombre ? bd.busca_tabla(nombre) : nullptr;
}

int falta_tabla(const char* condicion, int linea)
{
    return error_mensaje("%s\n%s : %d", condicion, "fieINX", linea);
}

int32_t entero_inx(Ctabla& t, int32_t ide, const char* campo)
{
    Cdato v;
    // A missing field name or a failed read gives 0 here and the empty text below, so the key part
    // is empty rather than an error.
    if (!campo || t.lee_valor(campo, ide, v) != 0)
        return 0;
    return v.entero();
}

std::string texto_inx(Ctabla& t, int32_t ide, const char* campo)
{
    Cdato v;
    if (!campo || t.lee_valor(campo, ide, v) != 0)
        return std::string();
    const char* s = v.texto_temporal();
    return s ? s : "";
}

int clave_prof(Ctabla& t, int32_t ide, std::string& clave, int prof)
{
    // Each step into another table adds one level; past 8 the chain stops with an error instead of
    // recursing without end through tables that point at each other.
    if (prof > PROFUNDIDAD_INX)
        return error_pon(LEN("Referencias encadenadas sin fin"));
    Cbasedatos& bd = t.base();
    const Cdeftab& d = t.definicion();
    switch (clase_clave(t)) {
    case 2:
        clave = texto_inx(t, ide, t.clave1());
        return 0;
    // Type 3 with code "A1" gives "3·A1"; kind 4 with class 2 gives "3·2·A1".
    case 3:
        clave = formatea("%d·%s", entero_inx(t, ide, t.clave2()),
                         texto_inx(t, ide, t.clave1()).c_str());
        return 0;
    case 4:
        clave =
            formatea("%d·%d·%s", entero_inx(t, ide, t.clave2()),
                     entero_inx(t, ide, t.campo_clase()), texto_inx(t, ide, t.clave1()).c_str());
        return 0;
    case 5: {
        Ctabla* r = tabla_inx(bd, d.tabla_base);
        if (!r)
            return falta_tabla("tabla relacionada", __LINE__);
        // An extension row shares its ide with its base row, so the key is the base row's key at
        // the same ide.
        return clave_prof(*r, ide, clave, prof + 1);
    }
    case 6: {
        // The key of the owner: the import creates the row under it.
        Ctabla* p = tabla_inx(bd, d.tabla1);
        if (!p)
            return falta_tabla("tabla padre", __LINE__);
        // The owner's ide is read from clave1 of the line row.
        return clave_prof(*p, entero_inx(t, ide, t.clave1()), clave, prof + 1);
    }
    case 7: {
        Ctabla* a = tabla_inx(bd, d.tabla1);
        Ctabla* b = tabla_inx(bd, d.tabla2);
        if (!a || !b)
            return falta_tabla("tabla de relación", __LINE__);
        const int32_t i1 = entero_inx(t, ide, t.clave1()), i2 = entero_inx(t, ide, t.clave2());
        std::string k1, k2;
        if (i1 == 0 || clave_prof(*a, i1, k1, prof + 1) != 0)
            return error_mensaje("Registro NN sin registro 1 (%d)", i1);
        if (i2 == 0 || clave_prof(*b, i2, k2, prof + 1) != 0)
            return error_mensaje("Registro NN sin registro 2 (%d)", i2);
        // The two keys are joined by two middle dots, as "A1" and "3·B2" give "A1··3·B2";
        // resuelve_prof splits at the first such pair.
        clave = k1 + PUNTO_INX + PUNTO_INX + k2;
        return 0;
    }
    default:
        clave = std::to_string(ide);
        return 0;
    }
}

// "type·code" or "type·class·code": the leading numbers (none: type 1, class 0).
void parte_clave(const std::string& clave, int partes, int32_t& tipo, int32_t& clase,
                 std::string& codigo)
{
    // Without a dot the whole key is the code, with type 1 (or 0 when no parts are asked) and
    // class 0.
    tipo = partes >= 1 ? 1 : 0;
    clase = 0;
    codigo = clave;
    const size_t a = clave.find(PUNTO_INX);
    if (a == std::string::npos)
        return;
    // With one part, "3·2·A1" gives type 3 and code "2·A1"; with two, type 3, class 2 and code
    // "A1". A type that is not a number reads as 0.
    tipo = static_cast<int32_t>(std::atol(clave.substr(0, a).c_str()));
    codigo = clave.substr(a + 1);
    if (partes < 2)
        return;
    const size_t b = codigo.find(PUNTO_INX);
    if (b == std::string::npos)
        return;
    clase = static_cast<int32_t>(std::atol(codigo.substr(0, b).c_str()));
    codigo = codigo.substr(b + 1);
}

// The row whose field (named by the qualifier, checked against the dictionary) holds the
// key text; created with the qualifier's code when missing and the mode allows it.
int32_t por_calificador(Ctabla& t, const std::string& clave, int modo, const std::string& cal,
                        int32_t tipo, int32_t clase, bool con_tipo)
{
    // The qualifier is "field.code": the field to search and the code for a new row.
    const size_t p = cal.find('.');
    const std::string campo = cal.substr(0, p);
    Ccampo* c = t.busca_campo(campo.c_str());
    if (!c || c->calculado())
        return error_mensaje("%s (%s)", LEN("No encontrado campo"), campo.c_str()), 0;
    // The key is bound as a parameter; only the table and field names go into the SQL text.
    std::string sql = formatea("select ide from %s where %s=?", t.nombre_tabla(), c->nombre);
    std::vector<ado::Valor> v = {ado::Valor::texto(clave)};
    // The type condition is added only for typed keys in tables that have a clave2.
    if (con_tipo && t.clave2()) {
        sql += formatea(" and %s=?", t.clave2());
        v.push_back(ado::Valor(static_cast<int>(tipo)));
    }
    const int32_t hallado = entero_sql(t.base(), sql.c_str(), v);
    // A found row, or any miss when the mode forbids creating, returns at once; a miss gives 0.
    if (hallado || modo <= 0)
        return hallado;
    // Without a dot in the qualifier a fixed code is used for the new row.
    const std::string codigo = p == std::string::npos ? "########" : cal.substr(p + 1);
    const int32_t nuevo = t.tipo() == TABLA_TIPO_CLASE
                              ? t.busca_clave3(tipo, codigo.c_str(), clase, 1)
                          : t.tipo() == TABLA_TIPO_CODIGO ? t.busca_clave2(tipo, codigo.c_str(), 1)
                                                          : t.busca_codigo(codigo.c_str(), 1);
    if (nuevo <= 0)
        return 0;
    // The new row gets the key text in the qualifier's field, so the next lookup by that field
    // finds it; a failed write gives 0.
    Cdato d = Cdato::Cdato_texto(clave.c_str());
    if (t.modifica_campo(nuevo, c->nombre, d, nullptr) != 0)
        return 0;
    return nuevo;
}

int32_t resuelve_prof(Ctabla& t, const std::string& clave, int modo, const std::string& cal,
                      const Ctraslada* modos, int prof)
{
    if (prof > PROFUNDIDAD_INX)
        return error_pon(LEN("Referencias encadenadas sin fin")), 0;
    Cbasedatos& bd = t.base();
    const Cdeftab& d = t.definicion();
    // Any mode above 0 may create the row.
    const int crear = modo > 0 ? BUSCA_CREA : BUSCA;
    int32_t r = 0;
    switch (clase_clave(t)) {
    case 2:
        r = cal.empty() ? t.busca_codigo(clave.c_str(), crear)
                        : por_calificador(t, clave, crear, cal, 0, 0, false);
        break;
    case 3:
    case 4: {
        // Kind 3 needs a dot; a kind 4 key without one is read as type 1, class 0.
        if (clase_clave(t) == 3 && clave.find(PUNTO_INX) == std::string::npos) {
            (void)error_mensaje("Registro TC sin · (%s)", clave.c_str());
            return 0;
        }
        int32_t tipo = 0, clase = 0;
        std::string codigo;
        parte_clave(clave, clase_clave(t) == 3 ? 1 : 2, tipo, clase, codigo);
        if (!cal.empty())
            r = por_calificador(t, codigo, crear, cal, tipo, clase, true);
        else if (clase_clave(t) == 3)
            r = t.busca_clave2(tipo, codigo.c_str(), crear);
        else
            r = t.busca_clave3(tipo, codigo.c_str(), clase, crear);
        break;
    }
    case 5: {
        Ctabla* rel = tabla_inx(bd, d.tabla_base);
        if (!rel) {
            (void)falta_tabla("tabla relacionada", __LINE__);
            return 0;
        }
        const int32_t ide = resuelve_prof(*rel, clave, modo, cal, modos, prof + 1);
        // The base row is resolved first; the extension row is then checked or created at the same
        // ide.
        r = ide > 0 ? t.valida_ide(ide, crear) : 0;
        break;
    }
    case 6: {
        Ctabla* padre = tabla_inx(bd, d.tabla1);
        if (!padre) {
            (void)falta_tabla("tabla padre", __LINE__);
            return 0;
        }
        // The owner is resolved with mode 0, so it is never created here; with a mode above 0 each
        // call makes a new line row under it, so a key met twice gives two rows.
        const int32_t dueno = resuelve_prof(*padre, clave, 0, "", modos, prof + 1);
        if (dueno <= 0) {
            (void)error_mensaje("Registro 1N sin registro 1 (%s)", clave.c_str());
            return 0;
        }
        r = modo > 0 ? t.crea_ide(dueno) : 0;
        break;
    }
    case 7: {
        const std::string sep = std::string(2, PUNTO_INX);
        const size_t p = clave.find(sep);
        if (p == std::string::npos) {
            (void)error_mensaje("Registro NN sin separador (%s)", clave.c_str());
            return 0;
        }
        Ctabla* a = tabla_inx(bd, d.tabla1);
        Ctabla* b = tabla_inx(bd, d.tabla2);
        if (!a || !b) {
            (void)falta_tabla("tabla de relación", __LINE__);
            return 0;
        }
        const int32_t i1 = resuelve_prof(*a, clave.substr(0, p), crear, "", modos, prof + 1);
        if (i1 <= 0) {
            (void)error_mensaje("Registro NN sin registro 1 (%s)", clave.c_str());
            return 0;
        }
        std::string segunda = clave.substr(p + 2);
        // For the "rot" table a key without a dot takes its type from the parametro of the clave2
        // field (0 when that field is missing): parametro 4 and "B2" give "4·B2".
        if (std::string(d.tabla2) == "rot" && segunda.find(PUNTO_INX) == std::string::npos) {
            const Ccampo* c = t.busca_campo(t.clave2());
            segunda = formatea("%d·%s", c ? c->parametro : 0, segunda.c_str());
        }
        const int32_t i2 = resuelve_prof(*b, segunda, crear, "", modos, prof + 1);
        if (i2 <= 0) {
            (void)error_mensaje("Registro NN sin registro 2 (%s)", clave.c_str());
            return 0;
        }
        // A new relation row is made each time in mode 2, or when the modes allow duplicates and
        // the table has no unique key; otherwise the existing pair is looked up and created only
        // when allowed.
        const bool duplica = (modos && modos->mdup && t.clave_unica == 0) || modo == 2;
        r = duplica ? t.crea_relacion(i1, i2) : t.busca_relacion(i1, i2, crear);
        break;
    }
    default: {
        const int32_t ide = static_cast<int32_t>(std::atol(clave.c_str()));
        // A key that is not a number reads as ide 0, which in mode 1 creates a new row; otherwise
        // the ide is checked, or created when allowed.
        r = ide == 0 && modo == 1 ? t.crea_ide(0) : t.valida_ide(ide, crear);
        break;
    }
    }
    // Negative statuses become 0, so callers only test for zero or less.
    return r > 0 ? r : 0;
}

// The text of a stored value: numbers with their decimals, dates as yyyymmdd.
std::string texto_valor_inx(const Cdato& v)
{
    switch (v.tipo()) {
    case DATO_TEXTO: {
        const char* t = v.texto_temporal();
        return t ? t : "";
    }
    case DATO_REAL:
    case DATO_REAL4:
    case DATO_FECHA_HORA:
        // Date-times go out as their real number through the same real_texto as the reals; the
        // other kinds as integers.
        return real_texto(v.real(), -1);
    case DATO_VACIO:
        return std::string();
    default:
        return std::to_string(v.entero());
    }
}

// Texts of the file: '~' and '|' in a value stand for nothing here (written as 0xB6).
std::string valor_inx(std::string t)
{
    // The file's separators in a value become 0xB6 so a value cannot start a field or a record;
    // the import does not turn them back.
    for (char& c : t)
        if (c == '~' || c == '|')
            c = SUSTITUTO_INX;
    return t;
}

// The records of a file: each from a '~' to the next, its final line end removed; the line
// number where it starts.
struct Cregistro_inx {
    std::vector<std::string> campos;
    int linea = 0;
};

std::vector<Cregistro_inx> registros_inx(const std::string& t)
{
    std::vector<Cregistro_inx> r;
    int linea = 1;
    size_t i = t.find('~');
    // Lines before the first '~' are counted so the line numbers match the file; text before it is
    // ignored.
    for (size_t k = 0; k < i && i != std::string::npos; ++k)
        linea += t[k] == '\n';
    while (i != std::string::npos) {
        const size_t fin = t.find('~', i + 1);
        std::string cuerpo = t.substr(i + 1, fin == std::string::npos ? t.npos : fin - i - 1);
        Cregistro_inx reg;
        reg.linea = linea;
        // The newlines are counted before the body is trimmed, so the next record's line number
        // stays right.
        for (char c : cuerpo)
            linea += c == '\n';
        // Only the trailing line-end bytes and 0x1A are removed; line ends inside a field stay.
        while (!cuerpo.empty() &&
               (cuerpo.back() == '\n' || cuerpo.back() == '\r' || cuerpo.back() == 0x1A))
            cuerpo.pop_back();
        size_t a = 0;
        for (;;) {
            const size_t b = cuerpo.find('|', a);
            // Fields are not trimmed here; the import trims only the table and the key.
            reg.campos.push_back(cuerpo.substr(a, b == std::string::npos ? cuerpo.npos : b - a));
            if (b == std::string::npos)
                break;
            a = b + 1;
        }
        r.push_back(std::move(reg));
        i = fin;
    }
    return r;
}

// "timems2fec(n)": milliseconds since 1 January 1970 made a date yyyymmdd (from 12:00 the
// next day). Other texts stay.
std::string fecha_inx(const std::string& v)
{
    // Texts shorter than the prefix or with another start return unchanged.
    if (v.size() < 11 || compara_texto(v.substr(0, 11).c_str(), "timems2fec(", 1) != 0)
        return v;
    // The cut keeps the '(', which is then removed with its ')': "timems2fec(0)" gives "(0)" and
    // then "0".
    std::string resto = conversor::recorta(v.substr(10));
    if (resto.size() >= 2 && resto.front() == '(' && resto.back() == ')')
        resto = conversor::recorta(resto.substr(1, resto.size() - 2));
    const double m = std::strtod(resto.c_str(), nullptr);
    // The milliseconds become days, as 86,400,000 gives 1, and are shifted by 25569 before the
    // conversion.
    return std::to_string(dia_de_fecha_hora(m / 86400000.0 + 25569, true));
}

void anota(Clistex& m, const char* formato, ...) __attribute__((format(printf, 2, 3)));
void anota(Clistex& m, const char* formato, ...)
{
    va_list a;
    va_start(a, formato);
    char b[1024];
    // Longer messages are cut at 1,023 characters.
    std::vsnprintf(b, sizeof b, formato, a);
    va_end(a);
    (void)m.agrega(b);
}

// One pair of field name and value of a row.
void campo_inx(Cbasedatos& bd, Ctabla& t, int32_t ide, std::string nombre, std::string valor,
               int linea, Clistex& m, bool& fin)
{
    if (nombre.size() > LARGO_MAXIMO_INX) {
        anota(m, "%d: %s (%.100s)", linea, LEN("Código demasiado largo, ignorado"), nombre.c_str());
        return;
    }
    std::string cal;
    // "field.qualifier" splits into the field name and the qualifier used to resolve references.
    if (const size_t p = nombre.find('.'); p != std::string::npos) {
        cal = nombre.substr(p + 1);
        nombre = nombre.substr(0, p);
    }
    // A leading '+' appends the value to the field's text instead of replacing it.
    const bool agrega = !nombre.empty() && nombre[0] == '+';
    if (agrega)
        nombre = nombre.substr(1);
    Ctabla* destino = &t;
    // Names starting with '_' never match; a name not found in the table is looked up in its base
    // table, and then the write goes there at the same ide.
    Ccampo* c = nombre.empty() || nombre[0] == '_' ? nullptr : t.busca_campo(nombre.c_str());
    if (!c && t.definicion().tabla_base)
        if (Ctabla* rel = tabla_inx(bd, t.definicion().tabla_base))
            if ((c = rel->busca_campo(nombre.c_str())))
                destino = rel;
    if (!c || c->calculado()) {
        anota(m, "%d: %s (%s)", linea, LEN("No encontrado campo"), nombre.c_str());
        return;
    }
    Cdato d;
    if (c->es_referencia()) {
        // An empty reference leaves the field as it was.
        if (valor.empty())
            return;
        Ctabla* ref = tabla_inx(bd, c->tabla_ref);
        if (!ref) {
            (void)falta_tabla("tabla referenciada", __LINE__);
            // A missing referenced table ends the whole file through fin, not just this pair.
            fin = true;
            return;
        }
        if (std::string(c->tabla_ref) == "rot" && c->parametro > 0 &&
            valor.find(PUNTO_INX) == std::string::npos)
            valor = formatea("%d·%s", c->parametro, valor.c_str());
        // References are resolved in mode 1, so a missing referenced row is created.
        const int32_t r = resuelve_prof(*ref, valor, 1, cal, nullptr, 0);
        if (r <= 0) {
            anota(m, "%d: %s (%s|%s)", linea, ultimo_error, nombre.c_str(), valor.c_str());
            return;
        }
        d = Cdato::Cdato_entero(r);
    } else {
        valor = fecha_inx(valor);
        if (agrega) {
            if (valor.empty())
                return;
            Cdato previo;
            std::string actual;
            if (destino->lee_valor(c->nombre, ide, previo) == 0 && previo.texto_temporal())
                actual = previo.texto_temporal();
            // With "a" stored, "+field|b" stores "a" CR LF "b".
            valor = actual.empty() ? valor : actual + "\r\n" + valor;
        }
        d = Cdato::Cdato_texto(valor.c_str());
    }
    if (destino->modifica_campo(ide, c->nombre, d, nullptr) != 0)
        anota(m, "%d: %s (%s|%s)", linea, ultimo_error, nombre.c_str(), valor.c_str());
}

} // namespace

int clave_inx(Ctabla& tabla, int32_t ide, std::string& clave)
{
    std::string k;
    // The key is set only on success, so on error the caller's text is unchanged.
    if (const int e = clave_prof(tabla, ide, k, 0))
        return e;
    clave = k;
    return 0;
}

int32_t resuelve_inx(Ctabla& tabla, const std::string& clave, int modo, const char* calificador,
                     const Ctraslada* modos)
{
    return resuelve_prof(tabla, clave, modo, calificador ? calificador : "", modos, 0);
}

int exporta_inx(Cbasedatos& bd, const char* ruta)
{
    conversor::Csalida s;
    if (const int e = s.crea(ruta))
        return e;
    // The first record names the format and VERSION_INX; the import checks only the "inx".
    if (const int e = s.escribe(formatea("~inx|%s\r\n", VERSION_INX)))
        return e;
    Cproceso_persona proceso(LEN("Exportando INX"));
    const std::vector<Ctabla*> tablas = bd.tablas();
    const int n = static_cast<int>(tablas.size());
    for (int i = 0; i < n; ++i) {
        Ctabla& t = *tablas[static_cast<size_t>(i)];
        if (persona().texto(formatea("%d / %d   %s   %s", i + 1, n, t.nombre_tabla(),
                                     t.etiqueta() ? LEN(t.etiqueta()) : "")) != 0)
            return error_pon(LEN("Proceso interrumpido"));
        if (std::strcmp(t.nombre_tabla(), "baseli") == 0)
            continue;
        Clis filas(sizeof(int32_t));
        std::string sql = formatea("select ide from %s", t.nombre_tabla());
        // With an order field, rows go out in that order; the order field itself is not written.
        if (t.campo_orden())
            sql += formatea(" order by %s", t.campo_orden());
        if (const int e = consulta_enteros(sql.c_str(), bd, filas))
            return e;
        for (int f = 0; f < filas.numero(); ++f) {
            const int32_t ide = *static_cast<const int32_t*>(filas.elemento(f));
            std::string clave;
            // A row whose key cannot be made goes with an empty key: the import skips it.
            if (clave_inx(t, ide, clave) != 0)
                clave.clear();
            std::string r = "~" + std::string(t.nombre_tabla()) + "|" + valor_inx(clave);
            for (Ccampo& c : t.diccionario()) {
                if (!c.nombre || c.calculado() || std::strcmp(c.nombre, "ide") == 0)
                    continue;
                // Key fields, the order field and a kind-4 class field are skipped because the
                // record's key carries them.
                if ((t.clave1() && std::strcmp(c.nombre, t.clave1()) == 0) ||
                    (t.clave2() && std::strcmp(c.nombre, t.clave2()) == 0) ||
                    (t.campo_orden() && std::strcmp(c.nombre, t.campo_orden()) == 0) ||
                    (clase_clave(t) == 4 && t.campo_clase() &&
                     std::strcmp(c.nombre, t.campo_clase()) == 0))
                    continue;
                // Binary columns (compressed measurements, images) would not survive the
                // substitution of separators: they are not written.
                if (tipo_base(c.clase) == TC_BINARIO)
                    continue;
                Cdato v;
                if (t.lee_valor(c.nombre, ide, v) != 0 || v.tipo() == DATO_VACIO)
                    continue;
                std::string texto;
                if (c.es_referencia()) {
                    const int32_t destino = v.entero();
                    Ctabla* ref = tabla_inx(bd, c.tabla_ref);
                    // A reference to no row, to a missing table or to a row without a key is left
                    // out.
                    if (destino == 0 || !ref || clave_inx(*ref, destino, texto) != 0)
                        continue;
                } else
                    texto = texto_valor_inx(v);
                if (texto.empty())
                    continue;
                r += "|" + std::string(c.nombre) + "|" + valor_inx(texto);
            }
            if (const int e = s.escribe(r + "\r\n"))
                return e;
        }
    }
    // Closing reports a failure to write the last bytes.
    return s.cierra();
}

int importa_archivo_inx(Cbasedatos& bd, const char* ruta, const Ctraslada* modos, Clistex& mensajes)
{
    Clis bytes(1);
    if (const int e = arclee(ruta, bytes))
        return e;
    const std::vector<Cregistro_inx> regs =
        registros_inx(std::string(bytes.datos(), static_cast<size_t>(bytes.numero())));
    // Only the first field of the first record is checked against "inx".
    if (regs.empty() || compara_texto(conversor::recorta(regs[0].campos[0]).c_str(), "inx", 1) != 0)
        return error_mensaje("Versión incorrecta (%s)",
                             regs.empty() ? "" : regs[0].campos[0].c_str());
    // Without modes, missing rows are created.
    const int32_t mcre = modos ? modos->mcre : 1;
    for (size_t i = 1; i < regs.size(); ++i) {
        const Cregistro_inx& r = regs[i];
        const std::string tabla = conversor::recorta(r.campos[0]);
        const std::string clave = r.campos.size() > 1 ? conversor::recorta(r.campos[1]) : "";
        if (clave.empty()) {
            anota(mensajes, "%d: %s (%s)", r.linea, LEN("Sin identificador, ignorado"),
                  tabla.c_str());
            continue;
        }
        if (clave.size() > LARGO_MAXIMO_INX) {
            anota(mensajes, "%d: %s (%.100s)", r.linea, LEN("Código demasiado largo, ignorado"),
                  clave.c_str());
            continue;
        }
        if (persona().texto(formatea("%d: %s | %s", r.linea, tabla.c_str(), clave.c_str())) != 0)
            return error_pon(LEN("Proceso interrumpido"));
        Ctabla* t = bd.busca_tabla(tabla.c_str());
        if (!t) {
            anota(mensajes, "%d: %s (%s)", r.linea, LEN("No encontrada tabla"), tabla.c_str());
            continue;
        }
        // The error text is cleared so a failed resolution reports only its own message.
        ultimo_error[0] = 0;
        const int32_t ide = resuelve_prof(*t, clave, mcre ? 1 : 0, "", modos, 0);
        if (ide <= 0) {
            if (mcre)
                anota(mensajes, "%d: No encontrado (%s|%s)", r.linea, tabla.c_str(), clave.c_str());
            else
                anota(mensajes, "%d: %s (%s|%s)", r.linea, ultimo_error, tabla.c_str(),
                      clave.c_str());
            continue;
        }
        bool fin = false;
        // Pairs start at field 2; a last name without a value gets the empty text.
        for (size_t k = 2; k + 1 < r.campos.size() + 1 && !fin; k += 2)
            campo_inx(bd, *t, ide, r.campos[k], k + 1 < r.campos.size() ? r.campos[k + 1] : "",
                      r.linea, mensajes, fin);
        // A stop from campo_inx ends the file with -1; its later records are not read.
        if (fin)
            return -1;
    }
    return 0;
}

int importa_inx(Cbasedatos& bd, const Clistex& archivos, const Ctraslada* modos, Clistex& mensajes)
{
    Cproceso_persona proceso(LEN("Importando INX"));
    std::map<std::string, int32_t> antes;
    // Row counts are taken before any file so the report can show what the import added.
    for (Ctabla* t : bd.tablas())
        antes[t->nombre_tabla()] = t->cuenta(nullptr);
    int estado = 0;
    for (int i = 0; i < archivos.numero(); ++i) {
        anota(mensajes, "Importando: %s", archivos.texto(i));
        if (const int e = importa_archivo_inx(bd, archivos.texto(i), modos, mensajes)) {
            anota(mensajes, "ERROR: %s", ultimo_error);
            // A failing file is noted and the next one is still imported; the status returned is
            // the first error.
            if (estado == 0)
                estado = e;
        }
    }
    for (Ctabla* t : bd.tablas()) {
        const int32_t ahora = t->cuenta(nullptr);
        // Only tables whose row count changed are reported, with the new count less the old.
        if (ahora != antes[t->nombre_tabla()])
            anota(mensajes, LEN("Importados %d registros de la tabla %s %s"),
                  ahora - antes[t->nombre_tabla()], t->nombre_tabla(),
                  t->etiqueta() ? LEN(t->etiqueta()) : "");
    }
    return estado;
}
