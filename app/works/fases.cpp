/*
 * Keeps the phases of a budget. Phase 0 lives in header settings, and phases 1..n live as rows of
 * table fas. Each of those phases holds its own copy of every concept in fascon and of every line
 * of rcc in fasrcc. Creating a phase appends phase n+1, filled from the budget for phase 1 or from
 * phase n otherwise. Removing a phase deletes its rows and renumbers the later ones. Recreating
 * copies the values again, and checking renumbers ids to 1..n and repairs missing or extra rows.
 * Reads and writes of a phase field go to the header for phase 0 and to table fas for the rest,
 * while changing the current phase drops the document's cached results.
 */
#include "app/works/fases.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Cedicion.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/colacion.h"
#include "framework/core/fecha.h"
#include "framework/core/fectex.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"
#include "platform/ado/Valor.h"

namespace
{

using ado::Valor;

// Settings of phase 0 by field name.
struct Campo_fase0 {
    // The field name used by callers; it is matched by compara_texto with flag 1.
    const char* campo;
    const char* clave;
};
// The only four fields phase 0 has, each mapped to the header key that stores it.
constexpr Campo_fase0 CAMPOS_FASE0[] = {
    {"res", "fasres"}, {"fec", "fasfec"}, {"cac", "fascac"}, {"hof", "fashof"}};

// Scans the table and gives nullptr for any other name. The reader turns that into an empty value
// and the writer turns it into an error.
const char* clave_fase0(const char* campo)
{
    for (const Campo_fase0& c : CAMPOS_FASE0)
        if (compara_texto(c.campo, campo, 1) == 0)
            return c.clave;
    return nullptr;
}

Valor entero_valor(int32_t n)
{
    return Valor(static_cast<int>(n));
}

// The date of the con row with ide 1, as read by entero_sql.
int32_t fecha_raiz(Cpresupuesto& doc)
{
    return entero_sql(doc, "select fec from con where ide=1");
}

// The header date fasfec when it is nonzero, else the date of concept 1. Phase 0 therefore has a
// date before crea_fase ever writes fasfec.
int32_t fecha_fase0(Cpresupuesto& doc)
{
    const int32_t f = doc.entero_cabecera("fasfec");
    return f ? f : fecha_raiz(doc);
}

// Statements that rebuild rows of a phase; '?' are bound in the order of each text.
// A measured line runs from a folder to what is not a folder; those start empty in
// phase 1, as do folder prices.
constexpr const char* ES_CARPETA_CON = "c.ide in (select ide from car)";
// A measured line has a folder as parent (com) and a non-folder as child (des).
constexpr const char* ES_MEDICION_RCC =
    "(r.com in (select ide from car) and r.des not in (select ide from car))";

// One fascon row per concept. The ides continue from the bound base in the order of c.ide: base 40
// and three concepts give 41, 42 and 43. Concepts with tip<=1 and folders start with price 0 and a
// null amb. Binds the base, then the phase.
std::string inserta_fascon_base()
{
    const std::string vacio = std::string("(c.tip<=1 or ") + ES_CARPETA_CON + ")";
    return "insert into fascon (ide,fas,con,pre,amb) select ?+row_number() over (order by "
           "c.ide),?,c.ide,case when " +
           vacio + " then 0 else c.pre end,case when " + vacio +
           " then null else c.amb end from con c";
}

// The same for lines. Measured lines start with zero pre, can and fac and a null amb and med; the
// other lines copy the budget's columns.
std::string inserta_fasrcc_base()
{
    const std::string m = ES_MEDICION_RCC;
    return "insert into fasrcc (ide,fas,rcc,pre,amb,can,fac,med) select ?+row_number() over "
           "(order by r.ide),?,r.ide,case when " +
           m + " then 0 else r.pre end,case when " + m + " then null else r.amb end,case when " +
           m + " then 0 else r.can end,case when " + m + " then 0 else r.fac end,case when " + m +
           " then null else r.med end from rcc r";
}

// The left join still gives a row to a concept that has none in the earlier phase, with price 0
// and null amb. Binds the base, the new phase and the phase before it.
constexpr const char* INSERTA_FASCON_ANTERIOR =
    "insert into fascon (ide,fas,con,pre,amb) select ?+row_number() over (order by c.ide),?,"
    "c.ide,coalesce(f.pre,0),f.amb from con c left join fascon f on f.con=c.ide and f.fas=?";
// The same for lines, with zero can and fac when the earlier phase lacks the line.
constexpr const char* INSERTA_FASRCC_ANTERIOR =
    "insert into fasrcc (ide,fas,rcc,pre,amb,can,fac,med) select ?+row_number() over (order by "
    "r.ide),?,r.ide,coalesce(f.pre,0),f.amb,coalesce(f.can,0),coalesce(f.fac,0),f.med from rcc r "
    "left join fasrcc f on f.rcc=r.ide and f.fas=?";

// Rows of phase `k` for every concept and line: from the budget for phase 1, else from k-1.
int llena_fase(Cpresupuesto& doc, int32_t k)
{
    // ultimo_ide is read just before each insert so the new ides follow the table's last one. A
    // negative value is taken as failure. Runs inside crea_fase's transaction.
    const int32_t base_con = doc.ultimo_ide("fascon");
    if (base_con < 0)
        return -1;
    if (k == 1) {
        const Valor p[] = {entero_valor(base_con), entero_valor(k)};
        if (const int e = ejecuta_sql(inserta_fascon_base().c_str(), doc, p))
            return e;
    } else {
        const Valor p[] = {entero_valor(base_con), entero_valor(k), entero_valor(k - 1)};
        if (const int e = ejecuta_sql(INSERTA_FASCON_ANTERIOR, doc, p))
            return e;
    }
    // The count of rows added goes to aviso_texto. A nonzero answer means the user stopped, and it
    // becomes an error so crea_fase returns before confirming.
    if (aviso_texto("fascon: %d", doc.ultimo_ide("fascon") - base_con))
        return error_pon(LEN("Proceso interrumpido"));
    const int32_t base_rcc = doc.ultimo_ide("fasrcc");
    if (base_rcc < 0)
        return -1;
    if (k == 1) {
        const Valor p[] = {entero_valor(base_rcc), entero_valor(k)};
        if (const int e = ejecuta_sql(inserta_fasrcc_base().c_str(), doc, p))
            return e;
    } else {
        const Valor p[] = {entero_valor(base_rcc), entero_valor(k), entero_valor(k - 1)};
        if (const int e = ejecuta_sql(INSERTA_FASRCC_ANTERIOR, doc, p))
            return e;
    }
    // Same progress check for the lines, with the count taken from fasrcc.
    if (aviso_texto("fasrcc: %d", doc.ultimo_ide("fasrcc") - base_rcc))
        return error_pon(LEN("Proceso interrumpido"));
    return 0;
}

// The filter of a partial recreation on the lines' parent (alias r).
const char* filtro_recrea(int modo)
{
    // RECREA_DESCOMPOSICION touches only lines whose parent is not a folder, and RECREA_MEDICION
    // only lines under a folder. Any other mode adds no filter.
    switch (modo) {
    case RECREA_DESCOMPOSICION:
        return " and r.com not in (select ide from car)";
    case RECREA_MEDICION:
        return " and r.com in (select ide from car)";
    default:
        return "";
    }
}

// Copies again the values of phase k from the budget (k 1) or from phase k-1.
int copia_valores_fase(Cpresupuesto& doc, int32_t k, int modo)
{
    // For phase 1, concepts with tip>1 take the budget's pre and amb whatever the mode. Rows of
    // concepts with tip<=1 are left as they are.
    const Valor pk[] = {entero_valor(k)};
    if (k == 1) {
        const std::string con =
            "update fascon set pre=(select c.pre from con c where c.ide=fascon.con),"
            "amb=(select c.amb from con c where c.ide=fascon.con) where fas=? and con in "
            "(select ide from con where tip>1)";
        if (const int e = ejecuta_sql(con.c_str(), doc, pk))
            return e;
        // One subquery per column: pre, amb, can, fac and med are each read back from the budget
        // line.
        std::string rcc = "update fasrcc set ";
        const char* columnas[] = {"pre", "amb", "can", "fac", "med"};
        for (size_t i = 0; i < 5; ++i)
            rcc += formatea("%s%s=(select r.%s from rcc r where r.ide=fasrcc.rcc)", i ? "," : "",
                            columnas[i], columnas[i]);
        rcc += formatea(" where fas=? and rcc in (select r.ide from rcc r where 1=1%s)",
                        filtro_recrea(modo));
        if (const int e = ejecuta_sql(rcc.c_str(), doc, pk))
            return e;
        // Folder concepts go back to price 0 and a null amb, as when phase 1 is first filled.
        if (const int e = ejecuta_sql(
                "update fascon set pre=0,amb=null where fas=? and con in (select ide from car)",
                doc, pk))
            return e;
        // The DESCOMPOSICION filter never copied the measured lines, so zeroing them here would
        // wipe values that recreation did not touch.
        if (modo == RECREA_DESCOMPOSICION) // the measured lines were not asked for
            return 0;
        return ejecuta_sql("update fasrcc set pre=0,amb=null,can=0,fac=0,med=null where fas=? "
                           "and rcc in (select ide from rcc where com in (select ide from car) "
                           "and des not in (select ide from car))",
                           doc, pk);
    }
    // Bound in the order of the ? marks: the phase read for pre, the phase read for amb, the
    // target phase, then the phase tested by exists. Rows with no counterpart in k-1 keep their
    // values.
    const Valor p2[] = {entero_valor(k - 1), entero_valor(k - 1), entero_valor(k),
                        entero_valor(k - 1)};
    if (const int e = ejecuta_sql(
            "update fascon set pre=(select f.pre from fascon f where f.con=fascon.con and "
            "f.fas=?),amb=(select f.amb from fascon f where f.con=fascon.con and f.fas=?) "
            "where fas=? and exists (select 1 from fascon f where f.con=fascon.con and f.fas=?)",
            doc, p2))
        return e;
    std::string rcc = "update fasrcc set ";
    const char* columnas[] = {"pre", "amb", "can", "fac", "med"};
    for (size_t i = 0; i < 5; ++i)
        rcc += formatea("%s%s=(select f.%s from fasrcc f where f.rcc=fasrcc.rcc and f.fas=%d)",
                        i ? "," : "", columnas[i], columnas[i], k - 1);
    rcc += formatea(" where fas=? and exists (select 1 from fasrcc f where f.rcc=fasrcc.rcc and "
                    "f.fas=%d) and rcc in (select r.ide from rcc r where 1=1%s)",
                    k - 1, filtro_recrea(modo));
    return ejecuta_sql(rcc.c_str(), doc, pk);
}

// An answer of 0 from the message counts as yes.
bool pregunta_si(const char* titulo, const std::string& texto)
{
    return persona().mensaje(Ctipo_mensaje::pregunta, titulo, texto.c_str()) == 0;
}

} // namespace

// Returns at once when n is already current. Otherwise it drops cached concepts, totals and trends
// so nothing computed for the old phase remains. An n outside 0..num_fases becomes 0: asking for 5
// with 3 phases selects phase 0. The choice is stored in header fasact only in edit mode.
int pon_fase_actual(Cpresupuesto& doc, int32_t n)
{
    if (n == doc.fase_actual())
        return 0;
    doc.conceptos().olvida();
    doc.totales().vacia();
    doc.tendencias().clear();
    if (n < 0 || n > doc.num_fases())
        n = 0;
    doc.pon_fase_actual(n);
    if (doc.modo_edicion)
        return doc.cabecera().pon_valor_entero("fasact", n);
    return 0;
}

// Gives 0 for a phase that does not exist; phase 0 uses the fallback of fecha_fase0.
int32_t fecha_fase(Cpresupuesto& doc, int32_t k)
{
    if (k == 0)
        return fecha_fase0(doc);
    if (k < 0 || k > doc.num_fases())
        return 0;
    const Valor p[] = {entero_valor(k)};
    return entero_sql(doc, "select fec from fas where ide=?", p);
}

// The phase's res text. When the read fails or the text is empty, phase 0 is named "PROYECTO"
// through LEN and other phases get an empty string.
std::string descripcion_fase(Cpresupuesto& doc, int32_t k)
{
    Cdato v;
    if (lee_campo_fase(doc, k, "res", v) == 0 && v.tipo() == DATO_TEXTO && v.texto() && *v.texto())
        return v.texto();
    return k == 0 ? LEN("PROYECTO") : "";
}

// The field "_hof" is the phase's hof text. When that is empty, it is the contents of the macro
// file defecto0, defecto1 or defecto2, chosen by the current phase rather than k (2 for phase 2
// and above). The file's length comes from the list's numero, and a file that cannot be read gives
// an empty text.
int lee_campo_fase(Cpresupuesto& doc, int32_t k, const char* campo, Cdato& valor)
{
    if (!campo)
        return error_mensaje("%s", LEN("No encontrado campo"));
    if (compara_texto(campo, "_hof", 1) == 0) {
        Cdato hof;
        if (const int e = lee_campo_fase(doc, k, "hof", hof))
            return e;
        if (hof.tipo() == DATO_TEXTO && hof.texto() && *hof.texto()) {
            valor = std::move(hof);
            return 0;
        }
        const int32_t actual = doc.fase_actual();
        const char* nombre = formatea("defecto%d", actual < 2 ? actual : 2);
        Clis l(1);
        const char* ruta = camino_macros(nombre, "res");
        if (ruta && arclee(ruta, l) == 0)
            (void)valor.pon_texto(
                std::string(l.texto() ? l.texto() : "", static_cast<size_t>(l.numero())).c_str());
        else
            (void)valor.pon_texto("");
        return 0;
    }
    // For phase 0, a field that is not in CAMPOS_FASE0 yields an empty value and no error. fec is
    // computed with its fallback, and the rest are read from the header.
    if (k == 0) {
        const char* clave = clave_fase0(campo);
        if (!clave) {
            valor.libera();
            return 0;
        }
        if (compara_texto(campo, "fec", 1) == 0) {
            valor = Cdato::Cdato_entero(fecha_fase0(doc));
            return 0;
        }
        return ::valor(doc.cabecera(), clave, valor);
    }
    // Other phases read row k of table fas; k is not range-checked here.
    Ctabla* fas = doc.tabla("fas");
    if (!fas)
        return error_mensaje("%s (fas)", LEN("No encontrada tabla"));
    return fas->valor_campo(campo, k, valor);
}

// Phase 0 can be written and phases up to num_fases are accepted. The value is copied before it is
// written.
int graba_campo_fase(Cpresupuesto& doc, int32_t k, const char* campo, const Cdato& valor)
{
    if (k < 0 || k > doc.num_fases())
        return error_pon(LEN("No hay fase seleccionada"));
    Cdato v = Cdato::Cdato_copia(valor);
    if (k == 0) {
        const char* clave = campo ? clave_fase0(campo) : nullptr;
        if (!clave)
            return error_mensaje("%s (fas.%s)", LEN("No encontrado campo"), campo ? campo : "");
        // The date is taken as unsigned 32 bits. Anything above INT32_MAX is written as a double:
        // an entero of -1 becomes 4294967295.
        if (compara_texto(campo, "fec", 1) == 0) {
            const uint32_t u = static_cast<uint32_t>(v.entero());
            if (u > INT32_MAX)
                return doc.cabecera().pon_valor_doble(clave, static_cast<double>(u));
            return doc.cabecera().pon_valor_entero(clave, static_cast<int32_t>(u));
        }
        return doc.cabecera().pon_valor(clave, v);
    }
    Ctabla* fas = doc.tabla("fas");
    if (!fas)
        return error_mensaje("%s (fas)", LEN("No encontrada tabla"));
    return fas->modifica_campo(k, campo, v, nullptr);
}

// The base is the date of the last phase, else of concept 1, else the working date with its last
// two decimal digits replaced by 01. The new date is suma_fecha(base,0,1). The name reads "Fase
// <n+1>ª." followed by the month and year of suma_fecha(fecha,0,-1).
void siguiente_fase(Cpresupuesto& doc, int32_t& fecha, std::string& nombre)
{
    const int32_t n = doc.num_fases();
    int32_t base = fecha_fase(doc, n);
    if (base == 0)
        base = fecha_raiz(doc);
    if (base == 0)
        base = fecha_trabajo() / 100 * 100 + 1;
    fecha = suma_fecha(base, 0, 1);
    const std::string mes = fecha_texto(suma_fecha(fecha, 0, -1), "mmmm aaaa");
    nombre = formatea("%s %dª. %s", LEN("Fase"), n + 1, mes.c_str());
}

// Runs in one transaction. When creating the first phase, the header's fasfec and fasres are also
// filled if empty. A nonzero fecha and a non-null nombre override the defaults from
// siguiente_fase. The phase count is raised only after confirma succeeds.
int crea_fase(Cpresupuesto& doc, const char* nombre, int32_t fecha)
{
    Cproceso_persona proceso(LEN("Creando fase"));
    Ctransaccion t(doc);
    if (t.inicia() != 0)
        return -1;
    const int32_t n = doc.num_fases();
    Ctabcab& cab = doc.cabecera();
    if (n == 0) {
        if (doc.entero_cabecera("fasfec") == 0)
            if (const int e = cab.pon_valor_entero("fasfec", fecha_raiz(doc)))
                return e;
        const char* res = doc.lee_cabecera("fasres");
        if (!res || !*res)
            if (const int e = cab.pon_valor_texto("fasres", LEN("PROYECTO")))
                return e;
    }
    int32_t f = 0;
    std::string nom;
    siguiente_fase(doc, f, nom);
    if (fecha != 0)
        f = fecha;
    if (nombre)
        nom = nombre;
    Ctabla* fas = doc.tabla("fas");
    if (!fas)
        return error_mensaje("%s (fas)", LEN("No encontrada tabla"));
    // The new row must get exactly id n+1, or phase numbers would stop matching row ids.
    if (fas->crea_ide(n + 1) != n + 1)
        return error_mensaje("%s (%d)", LEN("No se puede crear la fase"), n + 1);
    if (const int e = fas->graba_campo_ide(n + 1, "res", Cdato::Cdato_texto(nom.c_str())))
        return e;
    if (const int e = fas->graba_campo_ide(n + 1, "fec", Cdato::Cdato_entero(f)))
        return e;
    if (const int e = llena_fase(doc, n + 1))
        return e;
    if (const int e = t.confirma())
        return e;
    doc.pon_num_fases(n + 1);
    return 0;
}

// Adds default phases until k exist, then makes k current. If k already exists, only the current
// phase changes.
int crea_fases_hasta(Cpresupuesto& doc, int32_t k)
{
    while (doc.num_fases() < k)
        if (const int e = crea_fase(doc, nullptr, 0))
            return e;
    return pon_fase_actual(doc, k);
}

// Needs edit mode and exclusive editing. A "no" answer returns 0 with nothing made, and the new
// phase becomes current.
int pide_crea_fase(Cpresupuesto& doc)
{
    if (!doc.modo_edicion)
        return error_pon(LEN("Para crear una fase necesita estar en Modo Edición"));
    Cedicion edicion(doc);
    if (const int e = edicion.exclusiva())
        return e;
    int32_t fecha = 0;
    std::string nombre;
    siguiente_fase(doc, fecha, nombre);
    if (!pregunta_si(LEN("Crea Fase"),
                     formatea("%s\n\n%s", LEN("¿Quiere crear la siguiente Fase?"), nombre.c_str())))
        return 0;
    if (const int e = crea_fase(doc, nombre.c_str(), fecha))
        return e;
    return pon_fase_actual(doc, doc.num_fases());
}

// A k of -1 removes every phase. The range check runs before the edit-mode check, so a bad k is
// reported first.
int elimina_fase(Cpresupuesto& doc, int32_t k, bool pregunta)
{
    const int32_t n = doc.num_fases();
    if (k != -1 && (k < 1 || k > n))
        return error_pon(LEN("No hay fase seleccionada"));
    if (!doc.modo_edicion)
        return error_pon(LEN("Para eliminar una fase necesita estar en Modo Edición"));
    Cedicion edicion(doc);
    if (const int e = edicion.exclusiva())
        return e;
    if (pregunta &&
        !pregunta_si(LEN("Eliminar Fase"),
                     formatea("%s\n(%s)",
                              LEN("Esta función elimina la fase seleccionada y\nrenumera las "
                                  "fases posteriores.\n¿Esta seguro que quiere eliminar la fase "
                                  "seleccionada?"),
                              k == -1 ? "" : descripcion_fase(doc, k).c_str())))
        return 0;
    Ctransaccion t(doc);
    if (t.inicia() != 0)
        return -1;
    // Removing the only phase, or all of them, empties the three tables.
    if (n == 1 || k == -1) {
        for (const char* sql : {"delete from fascon", "delete from fasrcc", "delete from fas"})
            if (const int e = ejecuta_sql(sql, doc))
                return e;
    } else {
        const Valor p[] = {entero_valor(k)};
        if (const int e = ejecuta_sql("delete from fascon where fas=?", doc, p))
            return e;
        if (const int e = ejecuta_sql("delete from fasrcc where fas=?", doc, p))
            return e;
        Ctabla* fas = doc.tabla("fas");
        if (!fas)
            return error_mensaje("%s (fas)", LEN("No encontrada tabla"));
        if (const int e = fas->elimina(k, ELIMINA_FILA))
            return e;
        // Through negative numbers, so that no engine meets a duplicate key half-way.
        for (const char* sql :
             {"update fascon set fas=1-fas where fas>?", "update fasrcc set fas=1-fas where fas>?",
              "update fas set ide=1-ide where ide>?"})
            if (const int e = ejecuta_sql(sql, doc, p))
                return e;
        for (const char* sql :
             {"update fascon set fas=-fas where fas<0", "update fasrcc set fas=-fas where fas<0",
              "update fas set ide=-ide where ide<0"})
            if (const int e = ejecuta_sql(sql, doc))
                return e;
    }
    if (const int e = t.confirma())
        return e;
    // A current phase beyond the new count falls back to phase 0.
    doc.pon_num_fases(k == -1 ? 0 : n - 1);
    if (doc.fase_actual() > doc.num_fases())
        return pon_fase_actual(doc, 0);
    return 0;
}

// An unknown modo returns 0 and changes nothing. The transaction sits in its own block so it is
// confirmed and ended before the caches are dropped.
int recrea_fase_modo(Cpresupuesto& doc, int32_t k, int modo)
{
    if (k < 1 || k > doc.num_fases())
        return error_pon(LEN("No hay fase seleccionada"));
    if (!doc.modo_edicion)
        return error_pon(LEN("Para recrear una fase necesita estar en Modo Edición"));
    if (modo != RECREA_TODO && modo != RECREA_DESCOMPOSICION && modo != RECREA_MEDICION)
        return 0;
    Cedicion edicion(doc);
    if (const int e = edicion.exclusiva())
        return e;
    {
        Ctransaccion t(doc);
        if (t.inicia() != 0)
            return -1;
        if (const int e = copia_valores_fase(doc, k, modo))
            return e;
        if (const int e = t.confirma())
            return e;
    }
    doc.conceptos().olvida();
    // Only partial recreations recalculate, and only when automatic calculation is on.
    if (modo != RECREA_TODO && doc.calculo_automatico())
        return doc.conceptos().recalcula_todo();
    return 0;
}

// Renumbers the fas ids to 1..n, then adds rows for each concept or line missing from a phase and
// deletes rows whose con or rcc no longer exists. Everything happens in one transaction.
int chequea_fases(Cpresupuesto& doc)
{
    Cproceso_persona proceso(LEN("Chequeando fases"));
    Ctransaccion t(doc);
    if (t.inicia() != 0)
        return -1;
    Clis ides(4);
    if (const int e = consulta_enteros("select ide from fas order by ide", doc, ides))
        return e;
    const int32_t n = ides.numero();
    // Ids are read in ascending order, so each target number is already free when used: ids 1, 3
    // and 4 give 3→2 and 4→3, with fascon and fasrcc following.
    for (int32_t i = 1; i <= n; ++i) {
        const int32_t viejo = *ides.elemento<int32_t>(i - 1);
        if (aviso_texto("%s: %d", LEN("Fase"), i))
            return error_pon(LEN("Proceso interrumpido"));
        if (viejo == i)
            continue;
        imprime_salida("%s (%d > %d)\n", LEN("Identificador de fase incorrecto"), viejo, i);
        const Valor p[] = {entero_valor(i), entero_valor(viejo)};
        for (const char* sql :
             {"update fas set ide=? where ide=?", "update fascon set fas=? where fas=?",
              "update fasrcc set fas=? where fas=?"})
            if (const int e = ejecuta_sql(sql, doc, p))
                return e;
    }
    struct Falta {
        const char* tabla;
        const char* campo;
        const char* origen;
        const char* falta;
        const char* sobra;
    };
    const Falta FALTAS[] = {
        {"fascon", "con", "con", LEN("Faltan conceptos en la fase"),
         LEN("Sobran conceptos en la fase")},
        {"fasrcc", "rcc", "rcc", LEN("Faltan relaciones en la fase"),
         LEN("Sobran relaciones en la fase")},
    };
    for (int32_t k = 1; k <= n; ++k) {
        const Valor pk[] = {entero_valor(k)};
        for (const Falta& f : FALTAS) {
            const std::string faltan = formatea("from %s where ide not in (select %s from %s "
                                                "where fas=?)",
                                                f.origen, f.campo, f.tabla);
            const int32_t cuenta = entero_sql(doc, ("select count(*) " + faltan).c_str(), pk);
            if (cuenta > 0) {
                imprime_salida("%s (%d: %d)\n", f.falta, k, cuenta);
                const int32_t base = doc.ultimo_ide(f.tabla);
                // Bound as the base id, the phase written and the phase tested in faltan. Only
                // ide, fas and the reference column are filled.
                const Valor pi[] = {entero_valor(base), entero_valor(k), entero_valor(k)};
                const std::string sql =
                    formatea("insert into %s (ide,fas,%s) select ?+row_number() over (order by "
                             "ide),?,ide ",
                             f.tabla, f.campo) +
                    faltan;
                if (const int e = ejecuta_sql(sql.c_str(), doc, pi))
                    return e;
            }
            const std::string sobran = formatea("from %s where fas=? and %s not in (select ide "
                                                "from %s)",
                                                f.tabla, f.campo, f.origen);
            // The number printed is a count for fascon but the lowest extra row id for fasrcc.
            const bool conceptos = std::strcmp(f.tabla, "fascon") == 0;
            const int32_t dato = entero_sql(
                doc, ((conceptos ? "select count(*) " : "select min(ide) ") + sobran).c_str(), pk);
            if (dato > 0) {
                imprime_salida("%s (%d: %d)\n", f.sobra, k, dato);
                if (const int e = ejecuta_sql(("delete " + sobran).c_str(), doc, pk))
                    return e;
            }
        }
    }
    if (const int e = t.confirma())
        return e;
    // The count follows the renumbered rows, and a current phase beyond it goes back to 0.
    doc.pon_num_fases(n);
    if (doc.fase_actual() > n)
        doc.pon_fase_actual(0);
    return 0;
}

// The lowest line having con as child with a nonzero quantity, or 0; it gives 0 when there are no
// phases or con is not positive. With phase 0 current, any phase's fasrcc is searched. Otherwise
// the budget's own lines are searched first, then the phases other than the current one.
int32_t des_con_fases(Cpresupuesto& doc, int32_t con)
{
    if (doc.num_fases() == 0 || con <= 0)
        return 0;
    const int32_t k = doc.fase_actual();
    const Valor p[] = {entero_valor(con)};
    if (k == 0)
        return entero_sql(doc,
                          "select min(rcc.ide) from fasrcc,rcc where rcc.des=? and "
                          "fasrcc.rcc=rcc.ide and fasrcc.can<>0",
                          p);
    if (const int32_t r = entero_sql(doc, "select min(ide) from rcc where des=? and can<>0", p))
        return r;
    const Valor p2[] = {entero_valor(con), entero_valor(k)};
    return entero_sql(doc,
                      "select min(rcc.ide) from fasrcc,rcc where rcc.des=? and fasrcc.rcc=rcc.ide "
                      "and fasrcc.can<>0 and fasrcc.fas<>?",
                      p2);
}
