/*
 * Keeps the concept table of a budget document: it splits key texts that may carry a type and
 * class prefix, caches the type, class and block of the last concept read, and creates, finds,
 * renames, retypes and deletes concepts inside transactions. Creating and retyping keep the
 * per-type and per-class tables in step with the con row, adding or removing their rows whenever
 * tip or cla changes. traslada copies a concept from another document in stages: the record, its
 * extension rows, its price in this document's currency, and its line and relation tables, each
 * stage gated by the Ctraslada modes. New codes come from a pattern or from the last code of a
 * type, stepped until busca_normalizado finds no clash. The free functions at the end tell whether
 * a concept is a parametric derivative, either through its codpar field or through a family code
 * ending in '$'.
 */
#include "app/budget/Ccontab.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/monedas.h"
#include "app/budget/tabtip.h"
#include "app/budget/traslada.h"
#include "app/budget/valores.h"
#include "app/db/Cconsulta.h"
#include "app/db/Ctabent.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "app/db/dialsql.h"
#include "framework/core/Cadena.h"
#include "framework/core/Cdato.h"
#include "framework/core/busca.h"
#include "framework/core/entorno.h"
#include "framework/core/fectex.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "platform/ado/Valor.h"

namespace
{

// Separator between the type, class and code parts of a key text, and between code and summary in
// the "_codres" value.
constexpr char PUNTO_CON = static_cast<char>(0xB7);
// Upper bound on the increments tried when looking for a free code, so a search where every code
// is taken ends instead of looping.
constexpr int MAX_PASOS_CON = 100000;

// Drops every byte with a value of 32 or less, wherever it is, and replaces each apostrophe by the
// byte 0xB4, so a normalised code never holds a quote. For example, "A B'1" becomes "AB", then
// 0xB4, then "1". A null pointer gives an empty string.
std::string sin_blancos_con(const char* t)
{
    std::string r;
    for (; t && *t; ++t)
        if (static_cast<unsigned char>(*t) > 32)
            r += *t == '\'' ? static_cast<char>(0xB4) : *t;
    return r;
}

// Trims blanks, tabs and line ends from both ends, then collapses each inner run of spaces to one;
// inner tabs are kept. For example, "  a   b " gives "a b". Null or all-blank input gives an empty
// string.
std::string recorta_con(const char* t)
{
    std::string s = t ? t : "";
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return {};
    // The length is the last non-blank index minus the first, plus one.
    s = s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
    std::string r; // inner runs of blanks become one
    for (char c : s)
        if (!(c == ' ' && !r.empty() && r.back() == ' '))
            r += c;
    return r;
}

// True when the code holds any of the characters that the pattern searches below treat as
// wildcards.
bool es_patron_con(const std::string& c)
{
    return c.find_first_of("#?*[]%_") != std::string::npos;
}

// Takes longitud() bytes of a text datum rather than reading to a terminator; any other type, or a
// null text, yields an empty string.
std::string texto_con(const Cdato& d)
{
    return d.tipo() == DATO_TEXTO && d.texto()
               ? std::string(d.texto(), static_cast<size_t>(d.longitud()))
               : std::string();
}

// When incrementa_numero gives null, the code comes back unchanged, so the callers' search loops
// then stop only at MAX_PASOS_CON.
std::string incrementa_con(const std::string& c)
{
    const char* r = incrementa_numero(c.c_str(), false);
    return r ? r : c;
}

} // namespace

// Key texts

int lee_tipo_clase(const char* clave, int32_t& tipo, int32_t& clase, std::string& codigo,
                   const Ctabtip* registro)
{
    // Splits a key text into type, class and code. A lone "." is the root (type 1, class 0); a
    // text without a separator is a bare code with type and class 0. "3·2·ABC" gives 3, 2, "ABC",
    // and "3·ABC" gives 3, 0, "ABC", because an empty middle part reads as 0. Outputs are written
    // only on success.
    const std::string s = sin_blancos_con(clave);
    if (s == ".") {
        tipo = 1, clase = 0, codigo = ".";
        return 0;
    }
    int32_t t = 0, k = 0;
    std::string c = s;
    const size_t p1 = s.find(PUNTO_CON);
    if (p1 != std::string::npos) {
        const std::string a = s.substr(0, p1);
        const size_t p2 = s.find(PUNTO_CON, p1 + 1);
        const std::string b = p2 == std::string::npos ? "" : s.substr(p1 + 1, p2 - p1 - 1);
        // The code starts after the second separator when there is one, otherwise after the first;
        // any later separators stay in the code.
        c = s.substr((p2 == std::string::npos ? p1 : p2) + 1);
        // A prefix that does not start with a digit is read as names through the registry. The
        // middle name, or the only name, is tried for type and class, then the first name for type
        // alone. If neither resolves, type and class stay 0.
        if (std::isdigit(static_cast<unsigned char>(a[0])) || a.empty()) {
            t = std::atoi(a.c_str());
            k = std::atoi(b.c_str());
        } else if (registro) { // "rec·mat·X" or "mat·X"
            int32_t rt = 0, rk = 0;
            if (registro->tipo_clase_de_texto(b.empty() ? a.c_str() : b.c_str(), rt, rk) >= 0) {
                t = rt, k = rk;
            } else if (registro->tipo_clase_de_texto(a.c_str(), rt, rk) >= 0) {
                t = rt, k = 0;
            }
        }
    }
    // For example, "3·" leaves the code empty and fails here, with no output changed.
    if (c.empty())
        return error_mensaje("%s", LEN("Código nulo"));
    tipo = t, clase = k, codigo = c;
    return 0;
}

// Writes a key text for numeric type and class: type 1 class 0 gives the code alone, class 0 gives
// "t·code", and any other class gives "t·k·code". For example, (5, 0, "X") gives "5·X" and (5, 2,
// "X") gives "5·2·X".
std::string texto_tipo_clase(int32_t tipo, int32_t clase, const std::string& codigo)
{
    if (codigo == ".")
        return ".";
    if (tipo == 1 && clase == 0)
        return codigo;
    char buf[64];
    if (clase == 0)
        std::snprintf(buf, sizeof buf, "%d%c", tipo, PUNTO_CON);
    else
        std::snprintf(buf, sizeof buf, "%d%c%d%c", tipo, PUNTO_CON, clase, PUNTO_CON);
    return buf + codigo;
}

// Packs a text colour and a background colour as "text.background", with an empty part counting as
// "0". Both "0" give an empty string, so the default needs no stored format. For example, ("3",
// "") gives "3.0".
std::string texto_colores(const std::string& texto, const std::string& fondo)
{
    const std::string a = texto.empty() ? "0" : texto, b = fondo.empty() ? "0" : fondo;
    if (a == "0" && b == "0")
        return {};
    return a + "." + b;
}

// Inverse of texto_colores: splits at the first '.', and a missing or empty part becomes "0". So
// "" gives "0" and "0", and "3" gives "3" and "0".
void lee_colores(const std::string& formato, std::string& texto, std::string& fondo)
{
    const size_t p = formato.find('.');
    texto = formato.substr(0, p);
    fondo = p == std::string::npos ? "" : formato.substr(p + 1);
    if (texto.empty())
        texto = "0";
    if (fondo.empty())
        fondo = "0";
}

// Normalises the code, then strips its trailing digits: "AB12" gives "AB" and "12" gives "".
// nuevo_codigo uses the result as the stem of a pattern.
std::string codigo_sin_numero(const char* codigo)
{
    std::string c = sin_blancos_con(codigo);
    while (!c.empty() && std::isdigit(static_cast<unsigned char>(c.back())))
        c.pop_back();
    return c;
}

// Ccontab

Ctabtip* Ccontab::registro()
{
    // Only a base that is a Cpresupuesto has a type registry; for any other base this is null, and
    // callers then skip the per-type and per-class tables.
    auto* p = dynamic_cast<Cpresupuesto*>(&base());
    return p ? &p->tipos() : nullptr;
}

int Ccontab::inicia()
{
    olvida();
    return Ctabtipcla::inicia();
}

int Ccontab::reabre()
{
    olvida();
    return Ctabtipcla::reabre();
}

// Transfer from another document

namespace
{

// Rows of `tabla` in `bd` whose field `campo` is `ide`, in their order. 0 or the error.
int filas_de_con(Cbasedatos& bd, const Ctabla& tabla, const char* campo, int32_t ide, Clis& filas)
{
    // Orders by the table's own order field, or by ide when it has none, with ide as the
    // tie-break, so rows are copied in a stable order.
    const char* orden = tabla.campo_orden() ? tabla.campo_orden() : "ide";
    return consulta_enterosf(filas, bd, "select ide from %s where %s=%d order by %s,ide",
                             tabla.nombre_tabla(), campo, ide, orden);
}

// Whether a relation table of `tabla` is copied under these modes for a concept of type
// `tipo`.
bool copia_relacion_con(const char* tabla, const Ctraslada& m, int32_t tipo)
{
    // rcc is copied when mdes is 1, or when mdes is 2 and the concept is of type 1; doclin
    // whenever mdes is nonzero; rel, tex, val, rcg and rct by their own modes. mapgeo and fascon
    // are never copied, and any other relation table always is.
    const auto es = [tabla](const char* n) { return std::strcmp(tabla, n) == 0; };
    if (es("rcc"))
        return m.mdes == 1 || (m.mdes == 2 && tipo == 1);
    if (es("rel"))
        return m.mrel != 0;
    if (es("doclin"))
        return m.mdes != 0;
    if (es("tex"))
        return m.mtex != 0;
    if (es("val"))
        return m.mval != 0;
    if (es("rcg"))
        return m.mgra != 0;
    if (es("rct"))
        return m.mter != 0;
    return !es("mapgeo") && !es("fascon");
}

// The base currency of a document that may not be a budget (its header row monb).
int32_t moneda_base_con(Cbasedatos& bd)
{
    // A budget uses moneda_base; another Cdocumento reads its header field monb. A missing or
    // non-positive value, like any other kind of base, counts as currency 1.
    if (auto* p = dynamic_cast<Cpresupuesto*>(&bd))
        return moneda_base(*p);
    if (auto* d = dynamic_cast<Cdocumento*>(&bd)) {
        const int32_t m = d->entero_cabecera("monb");
        return m > 0 ? m : 1;
    }
    return 1;
}

// The measurement mode, for the options that carry it to the decomposition lines.
template <class T> void pon_mmed_con(T& opciones, int32_t mmed)
{
    // The requires check is settled at compile time, so option types without an mmed member
    // compile and are left unchanged.
    if constexpr (requires { opciones.mmed; })
        opciones.mmed = mmed;
}

} // namespace

// Maps the modes onto options: mexi to sobrescribe, mcre to crea, meli to reservado and mdup to
// nueva_relacion. o.modos keeps a pointer to modos, so the modes must outlive the options
// returned.
Copciones_traslado opciones_traslado(const Ctraslada& modos)
{
    Copciones_traslado o;
    o.sobrescribe = modos.mexi;
    o.crea = modos.mcre;
    o.reservado = modos.meli;
    o.sigue_referencias = 1; // labels, children and other referenced records come along
    o.nueva_relacion = modos.mdup;
    pon_mmed_con(o, modos.mmed);
    o.modos = &modos;
    return o;
}

// Copies concept ide_origen of origen, possibly in another document, onto ide_destino here. A zero
// on either side, or a concept copied onto itself in the same file, does nothing. Returns 0 or the
// first error. A stop at a progress notice confirms the stages already done.
int Ccontab::traslada(int32_t ide_destino, Ctabla& origen, int32_t ide_origen,
                      Copciones_traslado& opciones, const Clistex* salta)
{
    if (ide_destino == 0 || ide_origen == 0)
        return 0;
    // A concept copied over itself would delete its own rows below.
    if (base().mismo_archivo(origen.base()) && ide_destino == ide_origen)
        return 0;
    // With no modes in the options, a default-built Ctraslada decides every stage.
    const Ctraslada defecto;
    const Ctraslada& m = opciones.modos ? *opciones.modos : defecto;
    // Only when the destination existed before, and meli is set, are its relation rows cleared
    // ahead of the copy in stage 7.
    const bool existia = opciones.existia != 0;
    Cbasedatos& bo = origen.base();

    // 1. The fields left out.
    Clistex fuera;
    // The excluded fields are the caller's list plus each field whose mode is zero; with mpre at
    // 0, for example, this document keeps its own pre.
    for (int i = 0; salta && i < salta->numero(); ++i)
        fuera.agrega(salta->texto(i));
    const std::pair<int32_t, const char*> modos_campo[] = {
        {m.mres, "res"}, {m.mdsc, "tex"}, {m.mpre, "pre"}, {m.mfec, "fec"}, {m.mamb, "amb"}};
    for (const auto& [modo, campo] : modos_campo)
        if (!modo)
            fuera.agrega(campo);
    Cdato codpar;
    if (const int e = origen.lee_valor("codpar", ide_origen, codpar))
        return e;
    // The family code is copied only when a concept with that code exists here; entero_sql giving
    // 0 means no such row.
    if (const std::string familia = texto_con(codpar); !familia.empty()) {
        const ado::Valor p[] = {ado::Valor::texto(familia)};
        if (entero_sql(base(), "select ide from con where cod=?", p) == 0)
            fuera.agrega("codpar"); // the family is not in this document
    }

    // One transaction spans the stages; an error in any of them returns before confirma is
    // reached.
    Ctransaccion tr(base());
    if (tr.inicia() != 0)
        return -1;
    // 2. The record.
    if (const int e = Ctabtipcla::traslada(ide_destino, origen, ide_origen, opciones, &fuera))
        return e;
    // The base copy may have written new tip and cla values, so the cache is dropped before they
    // are read.
    olvida();
    const int32_t tipo = tip(ide_destino), clase = cla(ide_destino);
    Ctabtip* r = registro();
    Ctabla* tabla_tipo = r ? r->objeto_tipo(tipo) : nullptr;
    // 3. The rest only for a type with a table.
    if (!tabla_tipo)
        return tr.confirma();
    // A table belongs to the concept when its first key table is con or the type's own table.
    const auto es_dueno = [tabla_tipo](const char* t) {
        return t && (std::strcmp(t, "con") == 0 || std::strcmp(t, tabla_tipo->nombre_tabla()) == 0);
    };

    // 4. The extension rows of the concept.
    if (m.mpro) {
        // An extension table applies when it is the class table or the type table, or is a Ctabent
        // for concept type 0 (any type) or for this type; conpar is skipped unless mpar is set.
        Ctabla* de_clase = r->tabla_clase(tipo, clase);
        for (Ctabla* t : base().tablas()) {
            if (t->tipo() != TABLA_EXTENSION)
                continue;
            const auto* ent = dynamic_cast<const Ctabent*>(t);
            const bool aplica =
                t == de_clase || t == tabla_tipo ||
                (ent && (ent->tipo_concepto() == 0 || ent->tipo_concepto() == tipo));
            if (!aplica || (!m.mpar && std::strcmp(t->nombre_tabla(), "conpar") == 0))
                continue;
            Ctabla* o = bo.busca_tabla(t->nombre_tabla());
            if (!o)
                continue;
            const ado::Valor po[] = {ado::Valor(static_cast<int>(ide_origen))};
            const ado::Valor pd[] = {ado::Valor(static_cast<int>(ide_destino))};
            const std::string sql =
                std::string("select count(*) from ") + t->nombre_tabla() + " where ide=?";
            // Only tables where the origin has a row are copied. A missing destination row is
            // created first, and crea_ide returning 0 ends the copy with -1.
            if (entero_sql(bo, sql.c_str(), po) <= 0)
                continue;
            if (entero_sql(base(), sql.c_str(), pd) <= 0 && t->crea_ide(ide_destino) == 0)
                return -1;
            if (const int e = t->traslada(ide_destino, *o, ide_origen, opciones, nullptr))
                return e;
        }
    }

    // 5. The price in this document's base currency.
    if (m.mpre) {
        // The price is converted only when this document is a budget and the two base currencies
        // differ. The origin price is then converted from the origin's currency to this one and
        // overwrites the copied value.
        auto* doc = dynamic_cast<Cpresupuesto*>(&base());
        const int32_t mo = moneda_base_con(bo);
        if (doc && mo != moneda_base(*doc)) {
            Cdato precio;
            if (const int e = origen.lee_valor("pre", ide_origen, precio))
                return e;
            const double x =
                convierte_moneda(mo, moneda_base(*doc), *doc, MONEDA_PRECIO, precio.real());
            if (const int e = graba_campo_ide(ide_destino, "pre", Cdato::Cdato_doble(x, -1)))
                return e;
        }
    }

    // The code is read once, for the progress notices of stages 6 and 7.
    const std::string codigo = texto_con(lee_campo_ide_dato(ide_destino, "cod"));
    // 6. The line tables of the concept or of its type's table.
    if (m.mpro) {
        for (Ctabla* t : base().tablas()) {
            // Each owned line table is replaced whole: the destination rows are deleted, then the
            // origin rows are copied in order. traslada_linea returning 0 ends the copy with -1.
            if (t->tipo() != TABLA_LINEAS || !es_dueno(t->definicion().tabla1))
                continue;
            Ctabla* o = bo.busca_tabla(t->nombre_tabla());
            if (!o)
                continue;
            // A nonzero aviso_texto stops the copy but keeps what is done by confirming the
            // transaction.
            if (aviso_texto("%s: %s", codigo.c_str(), t->nombre_tabla()))
                return tr.confirma();
            Clis filas(4);
            if (const int e = filas_de_con(bo, *o, o->clave1(), ide_origen, filas))
                return e;
            if (const int e = ejecuta_sqlf(base(), "delete from %s where %s=%d", t->nombre_tabla(),
                                           t->clave1(), ide_destino))
                return e;
            for (int i = 0; i < filas.numero(); ++i)
                if (t->traslada_linea(*o, *filas.elemento<int32_t>(i), opciones, ide_destino) == 0)
                    return -1;
        }
    }

    // 7. The relation tables from the concept or from its type's table.
    for (Ctabla* t : base().tablas()) {
        if (t->tipo() != TABLA_RELACION || !es_dueno(t->definicion().tabla1) ||
            !copia_relacion_con(t->nombre_tabla(), m, tipo))
            continue;
        Ctabla* o = bo.busca_tabla(t->nombre_tabla());
        if (!o)
            continue;
        if (aviso_texto("%s: %s", codigo.c_str(), t->nombre_tabla()))
            return tr.confirma();
        Clis filas(4);
        if (const int e = filas_de_con(bo, *o, o->clave1(), ide_origen, filas))
            return e;
        // The fasrcc rows are deleted before the rcc rows, because they are found through the rcc
        // rows of this concept that the next statement removes.
        const bool rcc = std::strcmp(t->nombre_tabla(), "rcc") == 0;
        if (m.meli && existia) {
            if (rcc)
                if (const int e = ejecuta_sqlf(
                        base(),
                        "delete from fasrcc where rcc in (select ide from rcc where com=%d)",
                        ide_destino))
                    return e;
            if (const int e = ejecuta_sqlf(base(), "delete from %s where %s=%d", t->nombre_tabla(),
                                           t->clave1(), ide_destino))
                return e;
        }
        // rcg with mgra 2 takes only the first origin row; every other table takes them all.
        const int n = std::strcmp(t->nombre_tabla(), "rcg") == 0 && m.mgra == 2
                          ? std::min(filas.numero(), 1)
                          : filas.numero();
        for (int i = 0; i < n; ++i) {
            Csilencio s; // a row that cannot be copied is left out
            (void)t->traslada_relacion(*o, *filas.elemento<int32_t>(i), opciones, ide_destino, 0);
        }
    }
    olvida();
    return tr.confirma();
}

// Switches the cache to ide. The same ide keeps the cached values; a new one marks type, class and
// block unknown (-1), to be loaded when first asked for.
void Ccontab::toma(int32_t ide)
{
    if (ide == m_ide)
        return;
    m_ide = ide;
    m_tip = m_cla = m_blo = -1;
}

// Reads tip and cla together on the first need, so a following cla costs no query. A non-positive
// ide, a failed query or a missing row gives 0 and leaves the cache at -1, so the next call asks
// again.
int32_t Ccontab::tip(int32_t ide)
{
    if (ide <= 0)
        return 0;
    toma(ide);
    if (m_tip < 0) {
        const ado::Valor p[] = {ado::Valor(static_cast<int>(ide))};
        Cconsulta q(base());
        Cdato a, b;
        if (q.ejecuta("select tip,cla from con where ide=?", p) != 0 || q.fin() ||
            q.lee_columna(0, a) != 0 || q.lee_columna(1, b) != 0)
            return 0;
        m_tip = a.entero();
        m_cla = b.entero();
    }
    return m_tip;
}

int32_t Ccontab::cla(int32_t ide)
{
    if (ide <= 0)
        return 0;
    (void)tip(ide);
    // A class that could not be read is reported as 0.
    return m_cla < 0 ? 0 : m_cla;
}

int32_t Ccontab::blo(int32_t ide)
{
    if (ide <= 0)
        return 0;
    toma(ide);
    if (m_blo < 0) {
        const ado::Valor p[] = {ado::Valor(static_cast<int>(ide))};
        // A negative result is stored as 0, so a concept that cannot be read counts as not blocked
        // and is not queried again while it stays cached.
        m_blo = entero_sql(base(), "select blo from con where ide=?", p);
        if (m_blo < 0)
            m_blo = 0;
    }
    return m_blo;
}

const char* Ccontab::res(int32_t ide)
{
    // A non-positive ide gives null without querying; res, tex and pre below read one field the
    // same way.
    if (ide <= 0)
        return nullptr;
    return lee_campo_ide_dato(ide, "res").texto_temporal();
}

const char* Ccontab::tex(int32_t ide)
{
    if (ide <= 0)
        return nullptr;
    return lee_campo_ide_dato(ide, "tex").texto_temporal();
}

double Ccontab::pre(int32_t ide)
{
    if (ide <= 0)
        return 0;
    return lee_campo_ide_dato(ide, "pre").real();
}

// Works in two passes. The first parses the prefix without expanding it, to look at the code. A
// code holding '%' or '&' is forced to type 7 class 4 and kept unexpanded; otherwise, when expande
// is set, the original text is parsed again with expansion. The result is then checked for
// emptiness, for a length over LARGO_CODIGO and for forbidden characters. Outputs change only on
// success.
int Ccontab::normaliza_codigo(std::string& codigo, int32_t& tipo, int32_t& clase, bool expande)
{
    int32_t t = tipo, k = clase;
    std::string c = sin_blancos_con(codigo.c_str());
    if (c == ".") {
        codigo = ".", tipo = 1, clase = 0;
        return 0;
    }
    // Parse the prefix without expanding, to see the code itself.
    if (const int e = Ctabtipcla::normaliza_codigo(c, t, k, false))
        return e;
    if (c.find_first_of("%&") != std::string::npos) {
        t = 7, k = 4; // a percentage concept; its code is never a pattern
    } else if (expande) {
        // Starts again from the original text and the caller's type and class, because the first
        // pass has already changed c, t and k.
        c = sin_blancos_con(codigo.c_str());
        t = tipo, k = clase;
        if (const int e = Ctabtipcla::normaliza_codigo(c, t, k, true))
            return e;
    }
    if (c.empty())
        return error_mensaje("%s", LEN("Código nulo"));
    if (c.size() > LARGO_CODIGO)
        return error_mensaje("%s (%s)", LEN("Código de tamaño excesivo"), c.c_str());
    if (c.find_first_of(CARACTERES_PROHIBIDOS) != std::string::npos)
        return error_mensaje("%s (%s)", LEN("Código con caracteres no permitidos"), c.c_str());
    codigo = std::move(c), tipo = t, clase = k;
    return 0;
}

// Inside one transaction, normalises the code with expansion, creates the con row, then adds rows
// to the type table and the class table when they exist. Any failure returns 0. On success the
// cache holds the new concept.
int32_t Ccontab::crea(int32_t tipo, int32_t clase, const char* codigo)
{
    Ctransaccion tr(base());
    if (tr.inicia() != 0)
        return 0;
    std::string c = codigo ? codigo : "";
    if (normaliza_codigo(c, tipo, clase, true) != 0)
        return 0;
    const int32_t ide = crea_registro_bd(*this, Cdato::Cdato_texto(c.c_str()), tipo, clase);
    if (ide <= 0)
        return 0;
    if (Ctabtip* r = registro()) {
        if (Ctabla* t = r->objeto_tipo(tipo); t && t->crea_ide(ide) == 0)
            return 0;
        if (Ctabla* t = r->tabla_clase(tipo, clase); t && t->crea_ide(ide) == 0)
            return 0;
        sigue_alta(ide); // only the type tables were written since
    }
    if (tr.confirma() != 0)
        return 0;
    // The new record holds the type and class just written: the next reads of them (an
    // import reads them at once) need not ask the database.
    toma(ide);
    m_tip = tipo;
    m_cla = clase;
    return ide;
}

// Refuses the root (ide 1) and blocked concepts. For a type known to the registry, the type table
// deletes its row first, then the base deletes the concept. An unknown nonzero type needs
// exclusive mode. Type 0 goes straight to the base deletion.
int Ccontab::elimina(int32_t ide, int modo)
{
    if (ide == 1)
        return error_mensaje("%s", LEN("No se puede eliminar el concepto raíz"));
    if (blo(ide) != 0)
        return error_mensaje("%s", LEN("NO SE PUEDE ELIMINAR UN CONCEPTO BLOQUEADO"));
    const int32_t t = tip(ide), k = cla(ide);
    Ctransaccion tr(base());
    if (tr.inicia() != 0)
        return -1;
    Ctabtip* r = registro();
    if (r && r->indice_tipo(t) >= 0) {
        if (Ctabla* tt = r->objeto_tipo(t))
            if (const int e = tt->elimina(ide, modo))
                return e;
    } else if (t != 0 && base().modo_exclusivo != 1) {
        Cdato cod = Cdato::Cdato_texto(lee_campo_ide_dato(ide, "cod").texto_temporal());
        return error_mensaje(
            "%s (%s)",
            LEN("Para eliminar un concepto de tipo desconocido\nnecesita estar en Modo Exclusivo"),
            texto_tipo_clase(t, k, texto_con(cod)).c_str());
    }
    if (const int e = Ctabtipcla::elimina(ide, modo))
        return e;
    olvida();
    return tr.confirma();
}

// Does nothing when type and class are unchanged. A type change rewrites tip and moves the row
// from the old type table to the new one. The class is rewritten in every case, and the
// class-table row moves from (t0, k0) to (tipo, clase). For example, (3, 2) to (4, 2) swaps the
// type-3 row for a type-4 row and the (3, 2) class row for a (4, 2) one.
int Ccontab::cambia_tipo_clase(int32_t ide, int32_t tipo, int32_t clase)
{
    // Read before any write: the deletes below need the old type and class.
    const int32_t t0 = tip(ide), k0 = cla(ide);
    if (t0 == tipo && k0 == clase)
        return 0;
    Ctransaccion tr(base());
    if (tr.inicia() != 0)
        return -1;
    Ctabtip* r = registro();
    if (t0 != tipo) {
        if (const int e = graba_campo_ide(ide, "tip", Cdato::Cdato_entero(tipo)))
            return e;
        if (r) {
            if (Ctabla* t = r->objeto_tipo(t0))
                if (const int e = t->elimina(ide, ELIMINA_FILA))
                    return e;
            if (Ctabla* t = r->objeto_tipo(tipo); t && t->crea_ide(ide) == 0)
                return -1;
        }
    }
    if (const int e = graba_campo_ide(ide, "cla", Cdato::Cdato_entero(clase)))
        return e;
    if (r) {
        if (Ctabla* t = r->tabla_clase(t0, k0))
            if (const int e = t->elimina(ide, ELIMINA_FILA))
                return e;
        if (Ctabla* t = r->tabla_clase(tipo, clase); t && t->crea_ide(ide) == 0)
            return -1;
    }
    olvida();
    if (const int e = tr.confirma())
        return e;
    return 0;
}

// A real pre within 0.00001 of zero is shown as 0 with no decimals, so 0.000004 shows as 0. Any
// other price takes the budget's price decimals for the concept's type; outside a budget the value
// is left as read.
int Ccontab::valor_descriptor(int32_t clave, Ccampo& campo, Cdato& valor)
{
    if (const int e = Ctabtipcla::valor_descriptor(clave, campo, valor))
        return e;
    if (campo.nombre && std::strcmp(campo.nombre, "pre") == 0 && valor.tipo() == DATO_REAL) {
        const double x = valor.real();
        auto* p = dynamic_cast<Cpresupuesto*>(&base());
        if (x > -0.00001 && x < 0.00001)
            (void)valor.pon_real(0, 0);
        else if (p)
            (void)valor.pon_real(x, p->ajustes().dec_precio(tip(clave)));
    }
    return 0;
}

// Computed names are handled first. _tex falls back to res when tex is empty or not text; _tipcod
// gives the key text; _codres gives "code · summary"; _uni gives the code of the unit row joined
// through con.uni. Other names that start with '_', or empty names, go to the base class. Plain
// names are tried as value-type codes in valtip and read from val.
int Ccontab::valor_calculado(int32_t clave, const char* nombre, Cdato& valor)
{
    if (nombre && std::strcmp(nombre, "_tex") == 0) {
        Cdato t;
        if (const int e = valor_campo("tex", clave, t))
            return e;
        if (t.tipo() == DATO_TEXTO && t.longitud() > 0) {
            valor = std::move(t);
            return 0;
        }
        return valor_campo("res", clave, valor);
    }
    if (nombre && std::strcmp(nombre, "_tipcod") == 0) {
        Cdato c;
        if (const int e = valor_campo("cod", clave, c))
            return e;
        (void)valor.pon_texto(texto_tipo_clase(tip(clave), cla(clave), texto_con(c)).c_str());
        return 0;
    }
    if (nombre && std::strcmp(nombre, "_codres") == 0) {
        // The reading of what the write splits: "code · summary".
        Cdato c, r;
        if (const int e = valor_campo("cod", clave, c))
            return e;
        if (const int e = valor_campo("res", clave, r))
            return e;
        (void)valor.pon_texto(
            (texto_con(c) + " " + PUNTO_CON + " " + texto_con(r)).c_str());
        return 0;
    }
    if (nombre && std::strcmp(nombre, "_uni") == 0) {
        const ado::Valor p[] = {ado::Valor(static_cast<int>(clave))};
        const Cdato& u = consulta_valor(
            base(), "select rot.cod from con,rot where con.ide=? and rot.ide=con.uni", p);
        (void)valor.pon_texto(texto_con(u).c_str());
        return 0;
    }
    if (!nombre || !*nombre || nombre[0] == '_')
        return Ctabtipcla::valor_calculado(clave, nombre, valor);
    auto* val = dynamic_cast<Ctabval*>(base().busca_tabla("val"));
    Ctabla* tipos = base().busca_tabla("valtip");
    if (val && tipos) {
        int32_t tipo = 0;
        {
            Csilencio silencio; // a name that is no code is simply not a value type
            tipo = tipos->busca_codigo(nombre, BUSCA);
        }
        if (tipo > 0)
            return ::lee_valor(*val, clave, tipo, valor);
    }
    // Reached when the name is not a value-type code or the document lacks val or valtip; the name
    // is then read as a field.
    return lee_valor(nombre, clave, valor);
}

// Write counterpart of valor_calculado: a plain name that is a value-type code is written to val
// through pon_valor, on a copy because valor is const. Everything else goes to the base class.
int Ccontab::error_campo(int32_t clave, const char* nombre, const Cdato& valor)
{
    auto* val = dynamic_cast<Ctabval*>(base().busca_tabla("val"));
    Ctabla* tipos = base().busca_tabla("valtip");
    if (val && tipos && nombre && *nombre && nombre[0] != '_') {
        int32_t tipo = 0;
        {
            Csilencio silencio;
            tipo = tipos->busca_codigo(nombre, BUSCA);
        }
        if (tipo > 0) {
            Cdato v;
            v.copia(valor);
            return ::pon_valor(*val, clave, tipo, v);
        }
    }
    return Ctabtipcla::error_campo(clave, nombre, valor);
}

// The root refuses changes to tip, cla and cod. tip and cla go through cambia_tipo_clase, keeping
// the other part, after the cache is dropped so the current part is read afresh. _codres splits at
// the first separator into code and summary, both trimmed; "A1 · Wall" sets cod "A1" and res
// "Wall". A text with no separator changes only the code.
int Ccontab::graba_descriptor(int32_t ide, Ccampo& campo, Cdato& valor)
{
    const char* n = campo.nombre ? campo.nombre : "";
    const bool clave =
        std::strcmp(n, "tip") == 0 || std::strcmp(n, "cla") == 0 || std::strcmp(n, "cod") == 0;
    if (ide == 1 && clave)
        return error_mensaje("%s",
                             LEN("No se puede cambiar el código, tipo o clase del concepto raíz"));
    if (std::strcmp(n, "tip") == 0) {
        olvida();
        return cambia_tipo_clase(ide, valor.entero(), cla(ide));
    }
    if (std::strcmp(n, "cla") == 0) {
        olvida();
        return cambia_tipo_clase(ide, tip(ide), valor.entero());
    }
    if (std::strcmp(n, "_codres") == 0) {
        const std::string s = texto_con(valor);
        const size_t p = s.find(PUNTO_CON);
        const std::string c = recorta_con(s.substr(0, p).c_str());
        Cdato cod = Cdato::Cdato_texto(c.c_str()); // borrows c
        if (const int e = modifica_campo(ide, "cod", cod, nullptr))
            return e;
        if (p == std::string::npos)
            return 0;
        const std::string t = recorta_con(s.substr(p + 1).c_str());
        Cdato r = Cdato::Cdato_texto(t.c_str()); // borrows t
        return modifica_campo(ide, "res", r, nullptr);
    }
    const int e = Ctabtipcla::graba_descriptor(ide, campo, valor);
    if (e == 0 && std::strcmp(n, "pre") == 0) {
        auto* p = dynamic_cast<Cpresupuesto*>(&base());
        // A successful price write marks the parents with the current phase, or phase 0 outside a
        // budget.
        marca_padres(ide, p ? p->fase_actual() : 0);
    }
    return e;
}

// Returns the concept's ide, or 0. "." is the root, 1. A key with no separator matches cod exactly
// in any type. A type prefix with class 0 goes to busca_tipo_codigo; a class goes to
// busca_normalizado with type and class.
int32_t Ccontab::busca(const char* clave)
{
    int32_t t = 0, k = 0;
    std::string c;
    if (::lee_tipo_clase(clave, t, k, c, registro()) != 0)
        return 0;
    if (c == ".")
        return 1;
    // Tests the raw key, not the parsed code: a prefix that failed to resolve still counts as
    // typed.
    const bool con_tipo = clave && std::strchr(clave, PUNTO_CON);
    if (!con_tipo) {
        const ado::Valor p[] = {ado::Valor::texto(c)};
        const int32_t r = entero_sql(base(), "select ide from con where cod=?", p);
        return r > 0 ? r : 0;
    }
    if (k == 0)
        return busca_tipo_codigo(t, clave);
    const int32_t r = busca_normalizado(c, t, k);
    return r > 0 ? r : 0;
}

// The class is taken from the key, but the search uses the tipo passed in, not the parsed type.
// With class 0 it matches tip and cod exactly.
int32_t Ccontab::busca_tipo_codigo(int32_t tipo, const char* clave)
{
    int32_t t = tipo, k = 0;
    std::string c;
    if (::lee_tipo_clase(clave, t, k, c, registro()) != 0)
        return 0;
    if (k != 0) {
        const int32_t r = busca_normalizado(c, tipo, k);
        return r > 0 ? r : 0;
    }
    const ado::Valor p[] = {ado::Valor(static_cast<int>(tipo)), ado::Valor::texto(c)};
    const int32_t r = entero_sql(base(), "select ide from con where tip=? and cod=?", p);
    return r > 0 ? r : 0;
}

// Proposes an unused code. With no pattern, the last concept of the type (and class) is the model:
// if its code ends in a digit, the pattern becomes its stem plus "#*"; otherwise the code itself
// is the start. With a pattern, the highest matching code becomes the start. If nothing matches,
// the pattern itself becomes a first code. The result is then stepped until free, at most
// MAX_PASOS_CON times.
std::string Ccontab::nuevo_codigo(const char* patron, int32_t tipo, int32_t clase)
{
    std::string pat = sin_blancos_con(patron);
    std::string modelo;
    bool hay_modelo = false;
    if (pat.empty()) {
        std::vector<ado::Valor> p{ado::Valor(static_cast<int>(tipo))};
        std::string sql = "select max(ide) from con where tip=?";
        if (clase) {
            sql += " and cla=?";
            p.push_back(ado::Valor(static_cast<int>(clase)));
        }
        // The concept with the highest ide is taken as the last created.
        const int32_t ide = entero_sql(base(), sql.c_str(), p);
        if (ide > 0) {
            const std::string c = texto_con(lee_campo_ide_dato(ide, "cod"));
            if (!c.empty() && std::isdigit(static_cast<unsigned char>(c.back()))) {
                pat = codigo_sin_numero(c.c_str()) + "#*";
            } else {
                modelo = c;
                hay_modelo = true;
            }
        }
    }
    if (!hay_modelo && !pat.empty()) {
        std::vector<ado::Valor> p{ado::Valor(static_cast<int>(tipo))};
        std::string sql = "select top 1 cod from con where tip=?";
        if (clase) {
            sql += " and cla=?";
            p.push_back(ado::Valor(static_cast<int>(clase)));
        }
        // As a parameter; where the engine cannot take '#' or sets that way, as a constant,
        // which a normalised code can always be (apostrophes became acute accents).
        const Cdialecto d(base().dialecto());
        std::string patron_sql;
        // Outside Jet, the pattern is first translated by patron_like. If that fails, it is
        // inlined as a literal with doubled apostrophes; otherwise it is bound as a parameter, raw
        // for Jet and translated elsewhere.
        if (!d.like_jet() && d.patron_like(pat, patron_sql) != 0) {
            std::string literal;
            for (char ch : pat)
                literal += ch == '\'' ? std::string("''") : std::string(1, ch);
            sql += " and cod like '" + literal + "' order by cod desc";
        } else {
            sql += " and cod like ? order by cod desc";
            p.push_back(ado::Valor::texto(d.like_jet() ? pat : patron_sql));
        }
        error_pon("");
        const Cdato& m = consulta_valor(base(), sql.c_str(), p);
        // A non-text result means no match, and the code is then built from the pattern.
        if (m.tipo() == DATO_TEXTO) {
            modelo = texto_con(m);
            hay_modelo = true;
        }
    }
    std::string c;
    if (hay_modelo) {
        c = modelo;
    } else if (!pat.empty()) {
        Cadena mayus(pat.c_str());
        pat = mayus.mayusculas().texto();
        for (size_t i = 0; i < pat.size(); ++i) {
            // '#' and any '*' that is not the last character become '0'; a final '*' is handled
            // next. For example, "ab#*" becomes "AB0*", then "AB0001". "X*" gives "X0001".
            if (pat[i] == '#' || (pat[i] == '*' && i + 1 < pat.size()))
                pat[i] = '0';
        }
        if (!pat.empty() && pat.back() == '*') {
            pat.pop_back();
            pat += !pat.empty() && pat.back() == '0' ? "001" : "0001";
        }
        c = pat;
    } else {
        c = "000001";
    }
    for (int i = 0; i < MAX_PASOS_CON && busca_normalizado(c, tipo, clase) > 0; ++i)
        c = incrementa_con(c);
    return c;
}

// Starts from the concept's own code, which its own row already holds, and steps it until
// busca_normalizado finds nothing for that type and class. For example, with "A7" and "A8" taken,
// the result is "A9".
std::string Ccontab::siguiente_codigo_libre(int32_t ide)
{
    std::string c = texto_con(lee_campo_ide_dato(ide, "cod"));
    const int32_t t = tip(ide), k = cla(ide);
    for (int i = 0; i < MAX_PASOS_CON && busca_normalizado(c, t, k) > 0; ++i)
        c = incrementa_con(c);
    return c;
}

// Starts from the code of the type and class with the highest ide, or "0000" when there is none,
// and steps it until free. It then creates the concept and writes the trimmed summary as res,
// returning 0 if either step fails.
int32_t Ccontab::crea_con_resumen(int32_t tipo, int32_t clase, const char* resumen)
{
    const ado::Valor p[] = {ado::Valor(static_cast<int>(tipo)),
                            ado::Valor(static_cast<int>(clase))};
    const Cdato& u = consulta_valor(
        base(), "select top 1 cod from con where tip=? and cla=? order by ide desc", p);
    std::string c = u.tipo() == DATO_TEXTO ? texto_con(u) : "0000";
    for (int i = 0; i < MAX_PASOS_CON && busca_normalizado(c, tipo, clase) > 0; ++i)
        c = incrementa_con(c);
    const int32_t ide = crea(tipo, clase, c.c_str());
    if (ide <= 0)
        return 0;
    const std::string t = recorta_con(resumen);
    Cdato r = Cdato::Cdato_texto(t.c_str()); // borrows t
    if (modifica_campo(ide, "res", r, nullptr) != 0)
        return 0;
    return ide;
}

// modo below 0 deletes a found concept whose delete is done with ELIMINA_SIN_REFERENCIAS,
// returning its ide on success. 2 returns the found ide negated; 0 only finds. Any mode above 0
// creates when nothing is found.
int32_t Ccontab::busca_por_resumen(int32_t tipo, int32_t clase, const char* resumen, int modo)
{
    // The summary goes as a parameter: no quoting can break the statement.
    const ado::Valor p[] = {ado::Valor(static_cast<int>(tipo)), ado::Valor(static_cast<int>(clase)),
                            ado::Valor::texto(resumen ? resumen : "")};
    const int32_t ide =
        entero_sql(base(), "select ide from con where tip=? and cla=? and res=?", p);
    if (ide > 0) {
        if (modo < 0)
            return elimina(ide, ELIMINA_SIN_REFERENCIAS) == 0 ? ide : 0;
        return modo == 2 ? -ide : ide;
    }
    // Mode 2 also creates when nothing is found, returning the new ide as positive, so the sign
    // tells found from created.
    return modo > 0 ? crea_con_resumen(tipo, clase, resumen) : 0;
}

// An empty code searches by summary. With a summary, a plain code is looked up first; a pattern in
// mode 1 yields a fresh code; a pattern in any other mode searches by summary. The concept is then
// created and given the summary. Without a summary, a pattern in mode 1 creates from the pattern;
// otherwise the code is looked up and, when modo > 0, created as given.
int32_t Ccontab::busca_crea(const char* codigo, int32_t tipo, int32_t clase, const char* resumen,
                            int modo)
{
    const std::string c = sin_blancos_con(codigo);
    const std::string r = recorta_con(resumen);
    if (c.empty())
        return busca_por_resumen(tipo, clase, r.c_str(), modo);
    // Percentage codes, marked by '%' or '&' or by type 7 class 4, are never patterns, even though
    // es_patron_con counts '%'.
    const bool patron = comodines_activos == 1 && es_patron_con(c) && !(tipo == 7 && clase == 4) &&
                        c.find_first_of("%&") == std::string::npos;
    const auto busca_tcc = [&]() {
        std::string n = c;
        int32_t t = tipo, k = clase;
        if (normaliza_codigo(n, t, k, false) != 0)
            return int32_t{0};
        const int32_t h = busca_normalizado(n, t, k);
        return h > 0 ? h : 0;
    };
    std::string nuevo = c;
    if (!r.empty()) {
        if (!patron) {
            if (const int32_t h = busca_tcc())
                return modo == 2 ? -h : h;
            if (modo == 0)
                return 0;
        } else if (modo == 1) {
            nuevo = nuevo_codigo(c.c_str(), tipo, clase);
        } else {
            const ado::Valor p[] = {ado::Valor(static_cast<int>(tipo)),
                                    ado::Valor(static_cast<int>(clase)), ado::Valor::texto(r)};
            const int32_t h =
                entero_sql(base(), "select ide from con where tip=? and cla=? and res=?", p);
            if (h > 0)
                return modo == 2 ? -h : h;
            if (modo == 0)
                return 0;
        }
        const int32_t ide = crea(tipo, clase, nuevo.c_str());
        if (ide <= 0)
            return 0;
        Cdato rd = Cdato::Cdato_texto(r.c_str());
        return modifica_campo(ide, "res", rd, nullptr) == 0 ? ide : 0;
    }
    if (patron && modo == 1)
        return crea(tipo, clase, nuevo_codigo(c.c_str(), tipo, clase).c_str());
    if (const int32_t h = busca_tcc())
        return modo == 2 ? -h : h;
    return modo > 0 ? crea(tipo, clase, c.c_str()) : 0;
}

// Builds "[type · class · ][code · ][unit or date · ]summary". Bit 1 adds the type and class; bit
// 2 adds the unit, or for type 9 the date. The code is left out when setting ref2 is 1, or when
// codcar is nonzero for type 1. For example, flags 3 with type 5, class 2, "A1", "m2" and "Wall"
// give "5 · 2 · A1 · m2 · Wall".
const char* Ccontab::descripcion(int32_t ide, int banderas)
{
    char sep[4] = {' ', PUNTO_CON, ' ', 0};
    const int32_t t = tip(ide), k = cla(ide);
    std::string r;
    if (banderas & 1) {
        r += std::to_string(t);
        if (k)
            r += std::string(" ") + PUNTO_CON + " " + std::to_string(k);
        r += sep;
    }
    const bool sin_codigo = std::atoi(lee_ajuste("estado", "ref2")) == 1 ||
                            (std::atoi(lee_ajuste("estado", "codcar")) != 0 && t == 1);
    const std::string cod = texto_con(lee_campo_ide_dato(ide, "cod"));
    if (!sin_codigo && !cod.empty())
        r += cod + sep;
    if (banderas & 2) {
        std::string u;
        if (t == 9) {
            const int32_t f = lee_campo_ide_dato(ide, "fec").entero();
            if (f)
                u = fecha_texto(f);
        } else {
            Cdato d;
            if (valor_calculado(ide, "_uni", d) == 0)
                u = texto_con(d);
        }
        if (!u.empty())
            r += u + sep;
    }
    r += texto_con(lee_campo_ide_dato(ide, "res"));
    return texto_temporal(r.c_str());
}

// With setting ico2 at 1 or 2 and a nonzero ico field, that icon is used. Otherwise the registry
// chooses by type and class, or, without a registry, the type 1 icon. The last parameter is
// ignored.
const char* Ccontab::icono(int32_t ide, int tamano, bool)
{
    // Thumbnails (mode 2) are drawn by the window layer; here they fall back to the icon.
    const int modo = std::atoi(lee_ajuste("estado", "ico2"));
    if (modo == 1 || modo == 2)
        if (const int32_t n = lee_campo_ide_dato(ide, "ico").entero())
            return texto_icono_tipo(n, tamano);
    Ctabtip* r = registro();
    return r ? r->icono(tip(ide), cla(ide), tamano) : texto_icono_tipo(1, tamano);
}

// Uses the same code-hiding settings as descripcion: when the code is hidden it gives the summary
// alone, otherwise descripcion with the unit or date.
const char* texto_concepto(Ccontab& con, int32_t ide)
{
    if (std::atoi(lee_ajuste("estado", "ref2")) == 1 ||
        (std::atoi(lee_ajuste("estado", "codcar")) != 0 && con.tip(ide) == 1))
        return texto_temporal(texto_con(con.lee_campo_ide_dato(ide, "res")).c_str());
    return con.descripcion(ide, 2);
}

// Parametric derivatives

namespace
{

// True when some con row has exactly the code c; the codpar of the first such row goes to *codpar
// when asked.
bool existe_codigo_con(Ccontab& con, const std::string& c, std::string* codpar)
{
    const ado::Valor p[] = {ado::Valor::texto(c)};
    Cconsulta q(con.base());
    if (q.ejecuta("select codpar from con where cod=?", p) != 0 || q.fin())
        return false;
    if (codpar) {
        Cdato d;
        (void)q.lee_columna(0, d);
        *codpar = texto_con(d);
    }
    return true;
}

// Tries each proper prefix, longest first, followed by '$': "AB12" tries "AB1$", "AB$" and "A$". A
// code shorter than 2 tries none.
bool busca_familia_con(Ccontab& con, const std::string& c)
{
    for (size_t n = c.size(); n >= 2; --n)
        if (existe_codigo_con(con, c.substr(0, n - 1) + "$", nullptr))
            return true;
    return false;
}

} // namespace

// A code that exists is a derivative only when its codpar is set, and then the message is shown.
// An unknown code counts as a derivative, with no message, when a family for it exists.
bool es_derivado_codigo(Ccontab& con, const char* codigo)
{
    const std::string c = codigo ? codigo : "";
    std::string codpar;
    if (existe_codigo_con(con, c, &codpar)) {
        if (codpar.empty())
            return false;
        error_mensaje("%s\n(%s)",
                      LEN("El concepto es un derivado paramétrico y no se puede modificar"),
                      codpar.c_str());
        return true;
    }
    return busca_familia_con(con, c);
}

// The same test by ide. A codpar that is set gives the message and true. A code holding '$' is
// itself a family and so never a derivative. Otherwise a matching family decides.
bool es_derivado(Ccontab& con, int32_t ide)
{
    const std::string codpar = texto_con(con.lee_campo_ide_dato(ide, "codpar"));
    if (!codpar.empty()) {
        error_mensaje("%s\n(%s)",
                      LEN("El concepto es un derivado paramétrico y no se puede modificar"),
                      codpar.c_str());
        return true;
    }
    const std::string c = texto_con(con.lee_campo_ide_dato(ide, "cod"));
    if (c.find('$') != std::string::npos)
        return false;
    return busca_familia_con(con, c);
}
