/*
 * Implements the script's database object for one project and the row object its queries return.
 * docBAS resolves names in a fixed order: budget-only names (when the project is a Cpresupuesto),
 * base names, the plain `ambito`, then table names, which get their table index as id. invoca
 * routes by id range: table ids first, then 2000–2999 to invoca_presupuesto, then the decimal and
 * format ranges, then a switch. Field reads and writes done through this object temporarily set
 * the project's current phase and scope (and, for reads, the shown currency) to the object's own,
 * then restore them. Objects handed out (docTAB, docREC, docCAN, scrdefmon, docparXD, graphics)
 * are built on this object or its project. docREC keeps a reference on its docBAS for its whole
 * life.
 */
#include "app/shell/guiones/docbas.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/ambitos.h"
#include "app/budget/graficos.h"
#include "app/budget/medlin.h"
#include "app/budget/monedas.h"
#include "app/budget/recalculo.h"
#include "app/budget/rotulos.h"
#include "app/budget/tabmon.h"
#include "app/budget/traslada.h"
#include "app/db/Cconsulta.h"
#include "app/db/Cdocumento.h"
#include "app/exchange/exporta.h"
#include "app/exchange/importa.h"
#include "app/exchange/inx.h"
#include "app/parametric/convierte.h"
#include "app/parametric/libreria.h"
#include "app/shell/guiones/dialogo.h"
#include "app/shell/guiones/doccan.h"
#include "app/shell/guiones/docpar.h"
#ifdef CUBREL_INFORMES
#include "app/shell/guiones/grafico.h"
#include "framework/script/graficos/basvek.h"
#endif
#include "app/shell/guiones/scrdef.h"
#include "app/shell/guiones/scrdefmon.h"
#include "app/shell/guiones/ventana_guion.h"
#include "app/works/fases.h"
#include "app/works/gesmed.h"
#include "app/works/revision.h"
#include "framework/core/Cdato.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/redondeo.h"
#include "framework/core/utf8.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/csv.h"
#include "platform/ado/adotipos.h"

namespace
{

// docBAS members.
constexpr int32_t ID_BAS_ESBASE = 1999;
// Ids of the base members. Table ids are the indices 0..count-1 of the project's tables, and
// invoca tests them before any of these ids.
constexpr int32_t ID_BAS_DBDAO = 1000;
constexpr int32_t ID_BAS_ARCHIVO = 1001;
constexpr int32_t ID_BAS_TABNUM = 1002;
constexpr int32_t ID_BAS_TABLA = 1003;
constexpr int32_t ID_BAS_BUSCA = 1004;
constexpr int32_t ID_BAS_BUSCA1 = 10041;
constexpr int32_t ID_BAS_BUSCAN = 10042;
constexpr int32_t ID_BAS_EJECUTA = 1005;
constexpr int32_t ID_BAS_DEFECTO = 1009;
constexpr int32_t ID_BAS_PREGUNTA = 10051;
constexpr int32_t ID_BAS_ACTUAL = 1006;
constexpr int32_t ID_BAS_ACTUALES = 1007;
constexpr int32_t ID_BAS_TIPTAB = 1008;
constexpr int32_t ID_BAS_TIPCOD = 10081;
constexpr int32_t ID_BAS_TIPRES = 10082;
constexpr int32_t ID_BAS_TIPICO = 10083;
constexpr int32_t ID_BAS_TIPNUM = 10084;
constexpr int32_t ID_BAS_GRALEE = 1400;
constexpr int32_t ID_BAS_GRAGRABA = 1401;
constexpr int32_t ID_BAS_PARCONVERTIR = 1510;
constexpr int32_t ID_BAS_PARCOMPILAR = 1511;
constexpr int32_t ID_BAS_RCG_PRINCIPAL = 1410;
// Results of the project's operations that stand for bad parameters.
constexpr int32_t RESULTADO_PARAMETROS = 1111;
// The formatting member ID_BAS_FOR + k uses the decimals of ID_BAS_DEC + k, and ID_BAS_FOR2 + k
// uses ID_BAS_DEC2 + k.
constexpr int32_t ID_BAS_DEC = 1101;  // 1101-1108
constexpr int32_t ID_BAS_FOR = 1111;  // 1111-1118
constexpr int32_t ID_BAS_DEC2 = 1130; // 1130-1133
constexpr int32_t ID_BAS_FOR2 = 1140; // 1140-1141
constexpr int32_t ID_BAS_EDICION = 1120;
constexpr int32_t ID_BAS_EXCLUSIVO = 1121;
constexpr int32_t ID_BAS_BAJONIVEL = 1124;
constexpr int32_t ID_BAS_CHEQUEA = 1122;
constexpr int32_t ID_BAS_COMPACTA = 1123;
constexpr int32_t ID_BAS_MONEDA = 1311;
constexpr int32_t ID_BAS_GESPAR = 1312;
constexpr int32_t ID_BAS_IMPORTA = 1200;
constexpr int32_t ID_BAS_ROTRESCREA = 1501;
constexpr int32_t ID_BAS_ROTRESBUSCA = 1502;
constexpr int32_t ID_BAS_CONRESCREA = 1503;
constexpr int32_t ID_BAS_CONRESBUSCA = 1504;
constexpr int32_t ID_BAS_ROTCREASINO = 1505;
constexpr int32_t ID_BAS_CONCREASINO = 1506;
constexpr int32_t ID_BAS_EXPORTA = 1201;
constexpr int32_t ID_BAS_DIBIMA = 1402;
constexpr int32_t ID_BAS_DIBMAP = 1403; // 1403 and 1405: names kept, no operation
constexpr int32_t ID_BAS_AMBITO = 1512;
// Budget members.
constexpr int32_t ID_PRE_COECI = 2001;
constexpr int32_t ID_PRE_CALCULADO = 2003;
constexpr int32_t ID_PRE_RECALCULA = 2004;
constexpr int32_t ID_PRE_DESCOMPUESTOS = 2030;
constexpr int32_t ID_PRE_FASELIMINATODAS = 2013;
constexpr int32_t ID_PRE_FASCREA = 2017;
constexpr int32_t ID_PRE_FASRECREA = 2018;
constexpr int32_t ID_PRE_FASELIMINA = 2019;
constexpr int32_t ID_PRE_AMBBORRA = 2028;
constexpr int32_t ID_PRE_AMBELIMINA = 2029;
constexpr int32_t ID_PRE_AMBCREA = 2027;
constexpr int32_t ID_PRE_NUMERA = 2051;
constexpr int32_t ID_PRE_CANCALCULA = 2032;
constexpr int32_t ID_PRE_REVPRECIOS = 2052;
constexpr int32_t ID_PRE_REVPRECIOSL = 2053;
constexpr int32_t ID_PRE_CALCULATODO = 2054;
constexpr int32_t ID_PRE_FASE = 2010;
constexpr int32_t ID_PRE_FASACT = 2011;
constexpr int32_t ID_PRE_FASNUM = 2012;
constexpr int32_t ID_PRE_AMBITO = 2020;
constexpr int32_t ID_PRE_AMBACT = 2021;
constexpr int32_t ID_PRE_AMBNUM = 2022;
constexpr int32_t ID_PRE_CANTIDADES = 2031;
constexpr int32_t ID_PRE_TENDENCIAS = 2033;
constexpr int32_t ID_PRE_MEDICIONES = 2050;

// Several names map to the same id ("gespar"/"Cpar", "dibima"/"Cima", "dibmap"/"Cmap"), so either
// spelling reaches the same case in invoca.
constexpr Cbas::Miembro MIEMBROS_BAS[] = {
    {"esbase", ID_BAS_ESBASE},
    {"dbdao", ID_BAS_DBDAO},
    {"archivo", ID_BAS_ARCHIVO},
    {"tabnum", ID_BAS_TABNUM},
    {"tabla", ID_BAS_TABLA},
    {"busca", ID_BAS_BUSCA},
    {"busca1", ID_BAS_BUSCA1},
    {"buscaN", ID_BAS_BUSCAN},
    {"ejecuta", ID_BAS_EJECUTA},
    {"defecto", ID_BAS_DEFECTO},
    {"pregunta", ID_BAS_PREGUNTA},
    {"actual", ID_BAS_ACTUAL},
    {"actuales", ID_BAS_ACTUALES},
    {"tiptab", ID_BAS_TIPTAB},
    {"tipcod", ID_BAS_TIPCOD},
    {"tipres", ID_BAS_TIPRES},
    {"tipico", ID_BAS_TIPICO},
    {"tipnum", ID_BAS_TIPNUM},
    {"gragraba", ID_BAS_GRAGRABA},
    {"rcg_principal", ID_BAS_RCG_PRINCIPAL},
    {"gralee", ID_BAS_GRALEE},
    {"parconvertir", ID_BAS_PARCONVERTIR},
    {"parcompilar", ID_BAS_PARCOMPILAR},
    {"deci", ID_BAS_DEC + 0},
    {"decu", ID_BAS_DEC + 1},
    {"decp", ID_BAS_DEC + 2},
    {"decc", ID_BAS_DEC + 3},
    {"decm", ID_BAS_DEC + 4},
    {"decr", ID_BAS_DEC + 5},
    {"decd", ID_BAS_DEC + 6},
    {"decs", ID_BAS_DEC + 7},
    {"decdfs", ID_BAS_DEC2 + 0},
    {"decdn", ID_BAS_DEC2 + 1},
    {"decdec", ID_BAS_DEC2 + 2},
    {"decdes", ID_BAS_DEC2 + 3},
    {"fori", ID_BAS_FOR + 0},
    {"foru", ID_BAS_FOR + 1},
    {"forp", ID_BAS_FOR + 2},
    {"forc", ID_BAS_FOR + 3},
    {"form", ID_BAS_FOR + 4},
    {"forr", ID_BAS_FOR + 5},
    {"ford", ID_BAS_FOR + 6},
    {"fors", ID_BAS_FOR + 7},
    {"fordfs", ID_BAS_FOR2 + 0},
    {"fordn", ID_BAS_FOR2 + 1},
    {"edicion", ID_BAS_EDICION},
    {"exclusivo", ID_BAS_EXCLUSIVO},
    {"bajonivel", ID_BAS_BAJONIVEL},
    {"moneda", ID_BAS_MONEDA},
    {"chequea", ID_BAS_CHEQUEA},
    {"compacta", ID_BAS_COMPACTA},
    {"gespar", ID_BAS_GESPAR},
    {"Cpar", ID_BAS_GESPAR},
    {"importa", ID_BAS_IMPORTA},
    {"exporta", ID_BAS_EXPORTA},
    {"rotrescrea", ID_BAS_ROTRESCREA},
    {"rotresbusca", ID_BAS_ROTRESBUSCA},
    {"conrescrea", ID_BAS_CONRESCREA},
    {"conresbusca", ID_BAS_CONRESBUSCA},
    {"rotcreasino", ID_BAS_ROTCREASINO},
    {"concreasino", ID_BAS_CONCREASINO},
    {"dibima", ID_BAS_DIBIMA},
    {"Cima", ID_BAS_DIBIMA},
    {"dibmap", ID_BAS_DIBMAP},
    {"Cmap", ID_BAS_DIBMAP},
    {"Cvek", ID_BAS_DIBMAP + 1},
    {"Cwebmap", ID_BAS_DIBMAP + 2},
};
// The budget's own names come first; its `ambito` replaces the plain one.
constexpr Cbas::Miembro MIEMBROS_PRE[] = {
    {"coeci", ID_PRE_COECI},
    {"calculado", ID_PRE_CALCULADO},
    {"recalcula", ID_PRE_RECALCULA},
    {"descompuestos", ID_PRE_DESCOMPUESTOS},
    {"calculatodo", ID_PRE_CALCULATODO},
    {"faseliminatodas", ID_PRE_FASELIMINATODAS},
    {"fascrea", ID_PRE_FASCREA},
    {"fasrecrea", ID_PRE_FASRECREA},
    {"faselimina", ID_PRE_FASELIMINA},
    {"ambborra", ID_PRE_AMBBORRA},
    {"ambelimina", ID_PRE_AMBELIMINA},
    {"ambcrea", ID_PRE_AMBCREA},
    {"numera", ID_PRE_NUMERA},
    {"cancalcula", ID_PRE_CANCALCULA},
    {"revprecios", ID_PRE_REVPRECIOS},
    {"revpreciosL", ID_PRE_REVPRECIOSL},
    {"fase", ID_PRE_FASE},
    {"fasact", ID_PRE_FASACT},
    {"fasnum", ID_PRE_FASNUM},
    {"ambito", ID_PRE_AMBITO},
    {"ambact", ID_PRE_AMBACT},
    {"ambnum", ID_PRE_AMBNUM},
    {"cantidades", ID_PRE_CANTIDADES},
    {"tendencias", ID_PRE_TENDENCIAS},
    {"mediciones", ID_PRE_MEDICIONES},
};
// Consulted only when the project is not a budget, where `ambito` accepts one integer and does
// nothing.
constexpr Cbas::Miembro MIEMBRO_AMBITO[] = {{"ambito", ID_BAS_AMBITO}};

// docREC's fixed members; any other name is a column of the rows.
constexpr int32_t ID_REC_DBDAO = 0;
// docREC's fixed member ids. They sit far below ID_REC_COLUMNA, so they never meet a column id.
constexpr int32_t ID_REC_FINAL = 1;
constexpr int32_t ID_REC_SIGUIENTE = 2;
constexpr int32_t ID_REC_FILNUM = 3;
constexpr int32_t ID_REC_CAMNUM = 4;
constexpr int32_t ID_REC_CAMCOD = 5;
constexpr int32_t ID_REC_CAMTIP = 6;
constexpr int32_t ID_REC_CAMPO = 7;
constexpr int32_t ID_REC_CAMPOF = 8;
constexpr int32_t ID_REC_BAS = 1001;
// Searched before any column name, so a column called "campo" or "final" is reached through
// campo("...") rather than as a member.
constexpr Cbas::Miembro MIEMBROS_REC[] = {
    {"dbdao", ID_REC_DBDAO},         {"bas", ID_REC_BAS},       {"final", ID_REC_FINAL},
    {"siguiente", ID_REC_SIGUIENTE}, {"filnum", ID_REC_FILNUM}, {"camnum", ID_REC_CAMNUM},
    {"camcod", ID_REC_CAMCOD},       {"camtip", ID_REC_CAMTIP}, {"campo", ID_REC_CAMPO},
    {"campof", ID_REC_CAMPOF},
};
// Column names get ids from here, one per name, so that a member the script engine keeps
// for one name never reads another column.
constexpr int32_t ID_REC_COLUMNA = 100000;

bool es_texto_bas(const Variant& v)
{
    return v.tipo() == VT_BSTR;
}

// A value Cdato cannot convert gives the text "ERROR" instead of failing the call.
void pon_dato_bas(const Cdato& d, Variant* r)
{
    if (r && d.a_variante(*r) != 0)
        r->pon_texto("ERROR");
}

// A number with thousands separators and `dec` decimals; 0 gives an empty text.
std::string numero_formato_bas(double x, int32_t dec)
{
    // Values within 0.00001 of zero give an empty text, so zero cells show blank. Decimals are
    // clamped to 0..15; for example, 3.14159 with 20 decimals is formatted with 15.
    if (std::fabs(x) < 0.00001)
        return {};
    Cdato d = Cdato::Cdato_doble(x, std::clamp(dec, 0, 15));
    const char* t = d.texto_formato(true, false, false);
    return t ? t : "";
}

// A value of a query column as buscaN gives it: reals and dates as numbers, texts as they
// are, anything else as an integer.
Variant valor_columna_bas(const Cdato& d)
{
    // Dates go to scripts as real numbers, an empty value as integer 0, and every other kind as
    // its integer.
    switch (d.tipo()) {
    case DATO_REAL:
    case DATO_REAL4:
    case DATO_FECHA_HORA:
        return Variant::de_r8(d.real());
    case DATO_TEXTO:
        return Variant::de_texto(d.texto() ? d.texto() : "");
    case DATO_VACIO:
        return Variant::de_i4(0);
    default:
        return Variant::de_i4(d.entero());
    }
}

// Hands a new object to the caller; with nowhere to put it, the object goes.
int32_t entrega(Variant* r, Despacho* o)
{
    // The reference taken here keeps the object alive while it is stored in the result and is
    // given back afterwards.
    o->agrega_ref();
    if (r)
        r->pon_despacho(o);
    o->libera();
    return S_OK;
}

} // namespace

bool es_entero_arg(const Variant& v)
{
    // Only VT_I4 counts, so where an integer is required a real argument is rejected with
    // DISP_E_BADPARAMCOUNT.
    return v.tipo() == VT_I4;
}

bool es_numero_arg(const Variant& v)
{
    return v.tipo() == VT_I4 || v.tipo() == VT_R8;
}

// Registers the name tables of every script object of the application, in one call.
void registra_miembros_aplicacion()
{
    Cbas::registra_miembros(MIEMBROS_BAS);
    Cbas::registra_miembros(MIEMBROS_PRE);
    Cbas::registra_miembros(MIEMBROS_REC);
    registra_miembros_tab();
    registra_miembros_scrdefmon();
    registra_miembros_doccan();
    registra_miembros_dialogo();
    registra_miembros_docpar();
    registra_miembros_scrdef();
}

docBAS* crea_docbas(Cscript* dueno, Cdocumento& proyecto, std::string archivo,
                    std::unique_ptr<Cdocumento> propio)
{
    // `proyecto` is the project every call uses. `propio`, when given, is owned by the new object
    // and closed when it is destroyed.
    return new docBAS(dueno, proyecto, std::move(archivo), std::move(propio));
}

// ---------------------------------------------------------------------------------------
// docBAS

docBAS::docBAS(Cscript* dueno, Cdocumento& proyecto, std::string archivo,
               std::unique_ptr<Cdocumento> propio)
    : Cbas("docBAS", dueno), m_proyecto(proyecto),
      m_presupuesto(dynamic_cast<Cpresupuesto*>(&proyecto)), m_propio(std::move(propio)),
      m_archivo(std::move(archivo))
{
    // The shown currency at construction becomes the currency lee_campo reads in for this object's
    // whole life.
    if (m_presupuesto)
        m_moneda = moneda_mostrada(*m_presupuesto);
}

docBAS::~docBAS()
{
    // Only an owned project is closed, with messages silenced for that scope and the result
    // ignored. A borrowed project stays open.
    if (m_propio) {
        Csilencio silencio;
        (void)m_propio->cierra();
    }
}

// Budget names are searched first, so on a budget "ambito" resolves to ID_PRE_AMBITO (2020). On
// any other project it resolves to the plain ID_BAS_AMBITO (1512). A name matching no member is
// tried against table names through compara_texto, and the first match's index is its id.
int32_t docBAS::id_de_nombre(std::string_view nombre, int32_t& id)
{
    if (m_presupuesto && busca_miembro(MIEMBROS_PRE, nombre, id) == S_OK)
        return S_OK;
    if (busca_miembro(MIEMBROS_BAS, nombre, id) == S_OK)
        return S_OK;
    if (!m_presupuesto && busca_miembro(MIEMBRO_AMBITO, nombre, id) == S_OK)
        return S_OK;
    const std::string n(nombre);
    const auto& tablas = m_proyecto.tablas();
    for (size_t i = 0; i < tablas.size(); ++i)
        if (compara_texto(tablas[i]->nombre_tabla(), n.c_str(), 1) == 0) {
            id = static_cast<int32_t>(i);
            return S_OK;
        }
    return DISP_E_MEMBERNOTFOUND;
}

// Table members are read as values, so a table can be used as `base.<table>` without a call.
bool docBAS::miembro_es_valor(int32_t id) const
{
    return id >= 0 && id < static_cast<int32_t>(m_proyecto.tablas().size());
}

// Failure with the error already recorded by the failing call: interrupts the script as failed, or
// returns E_FAIL when there is no host.
int32_t docBAS::falla()
{
    if (Cscript* h = dueno())
        return h->interrumpe(SCRIPT_FALLO);
    return E_FAIL;
}

// Records the message and interrupts the script as stopped, not failed.
int32_t docBAS::para(const char* mensaje)
{
    error_pon(mensaje);
    if (Cscript* h = dueno())
        return h->interrumpe(SCRIPT_PARADO);
    return E_FAIL;
}

// On a non-budget project the field is read directly.
int docBAS::lee_campo(Ctabla& t, const char* campo, int32_t ide, Cdato& valor)
{
    if (!m_presupuesto)
        return t.valor_campo(campo, ide, valor);
    Cpresupuesto& p = *m_presupuesto;
    const int32_t fase = p.fase_actual(), ambito = p.ambito_actual();
    const int32_t moneda = moneda_mostrada(p);
    // The currency is switched only when the project's shown currency differs from this object's,
    // and it is switched back after the read, in reverse order to the phase and scope.
    if (moneda != m_moneda)
        pon_moneda_visible(p, m_moneda);
    // The read sees the object's own phase and scope, set through the `fase` and `ambito` members.
    // The project's are restored afterwards, so a script read does not move what the document
    // shows.
    p.pon_fase_actual(m_fase);
    p.pon_ambito_actual(m_ambito);
    const int r = t.valor_campo(campo, ide, valor);
    p.pon_fase_actual(fase);
    p.pon_ambito_actual(ambito);
    if (moneda != m_moneda)
        pon_moneda_visible(p, moneda);
    return r;
}

int docBAS::graba_campo(Ctabla& t, const char* campo, int32_t ide, Cdato& valor)
{
    // In low-level mode the field is written by its ide, with no phase or scope switch and without
    // going through modifica_campo.
    if (m_bajo_nivel)
        return t.graba_campo_ide(ide, campo, valor);
    if (!m_presupuesto)
        return t.modifica_campo(ide, campo, valor, nullptr);
    Cpresupuesto& p = *m_presupuesto;
    const int32_t fase = p.fase_actual(), ambito = p.ambito_actual();
    // Budget writes, like reads, happen in the object's phase and scope, but no currency switch is
    // made for them.
    p.pon_fase_actual(m_fase);
    p.pon_ambito_actual(m_ambito);
    const int r = t.modifica_campo(ide, campo, valor, nullptr);
    p.pon_fase_actual(fase);
    p.pon_ambito_actual(ambito);
    return r;
}

int32_t docBAS::tabla_n(int32_t n, Variant* r)
{
    const auto& tablas = m_proyecto.tablas();
    // An index out of range returns success with no result, so the script gets an empty value
    // instead of an error.
    if (n < 0 || n >= static_cast<int32_t>(tablas.size()))
        return S_OK;
    return entrega(r, new docTAB(dueno(), *this, *tablas[static_cast<size_t>(n)]));
}

int32_t docBAS::tabla(const Parametros& p, Variant* r)
{
    if (p.numero() != 1)
        return DISP_E_BADPARAMCOUNT;
    const Variant& a = p.arg(0);
    // An integer selects by index. A text selects by name through compara_texto; an unknown name
    // also returns success with no result.
    if (es_entero_arg(a))
        return tabla_n(a.i4(), r);
    if (!es_texto_bas(a))
        return DISP_E_BADPARAMCOUNT;
    const std::string nombre = a.texto();
    const auto& tablas = m_proyecto.tablas();
    for (size_t i = 0; i < tablas.size(); ++i)
        if (compara_texto(tablas[i]->nombre_tabla(), nombre.c_str(), 1) == 0)
            return tabla_n(static_cast<int32_t>(i), r);
    return S_OK;
}

int32_t docBAS::busca_n(const Parametros& p, Variant* r)
{
    if (p.numero() != 1 || !es_texto_bas(p.arg(0)))
        return DISP_E_BADPARAMCOUNT;
    // All rows are read in one pass. A failure reading any column or moving to the next row
    // interrupts the script.
    Cconsulta q(m_proyecto, 1);
    const std::string sql = p.arg(0).texto();
    if (q.ejecuta(sql.c_str()) != 0)
        return falla();
    // Rows are built as values: texts reach the script whatever quotes they hold.
    std::vector<Variant> filas;
    const int columnas = q.columnas();
    while (!q.fin()) {
        // A single-column query gives a flat array of values. With more columns each row is an
        // array of its own: "SELECT a, b" over 3 rows gives 3 arrays of 2 values each.
        if (columnas == 1) {
            Cdato d;
            if (q.lee_columna(0, d) != 0)
                return falla();
            filas.push_back(valor_columna_bas(d));
        } else {
            Arreglo fila(VT_VARIANT, static_cast<size_t>(std::max(columnas, 0)));
            for (int c = 0; c < columnas; ++c) {
                Cdato d;
                if (q.lee_columna(c, d) != 0)
                    return falla();
                (void)fila.pon(c, valor_columna_bas(d));
            }
            Variant v;
            v.pon_arreglo(std::move(fila));
            filas.push_back(std::move(v));
        }
        if (q.siguiente() != 0)
            return falla();
    }
    Arreglo a(VT_VARIANT, filas.size());
    for (size_t i = 0; i < filas.size(); ++i)
        (void)a.pon(static_cast<int32_t>(i), filas[i]);
    if (r)
        r->pon_arreglo(std::move(a));
    return S_OK;
}

// Budget only. With no argument the result is the shown currency. An integer must lie within
// 1..num_monedas. A text is looked up by currency code, taking the first match through
// compara_texto.
int32_t docBAS::moneda(const Parametros& p, Variant* r)
{
    if (!m_presupuesto || p.numero() > 1)
        return DISP_E_BADPARAMCOUNT;
    Ccsv& tabla = tabla_monedas();
    int32_t n = 0;
    if (p.numero() == 0) {
        n = moneda_mostrada(*m_presupuesto);
    } else if (es_entero_arg(p.arg(0))) {
        n = p.arg(0).i4();
        if (n < 1 || n > num_monedas(tabla)) {
            error_pon(LEN("Índice de moneda fuera de límites"));
            return falla();
        }
    } else if (es_texto_bas(p.arg(0))) {
        const std::string codigo = p.arg(0).texto();
        for (int32_t i = 1; i <= num_monedas(tabla) && n == 0; ++i) {
            Ccsvfila* f = fila_moneda(tabla, i);
            const char* c = f ? f->texto(MON_CODIGO) : nullptr;
            if (c && compara_texto(c, codigo.c_str(), 1) == 0)
                n = i;
        }
        // An unknown code is recorded together with the code and interrupts the script.
        if (n == 0) {
            error_mensaje("%s (%s)", LEN("Índice de moneda fuera de límites"), codigo.c_str());
            return falla();
        }
    } else {
        return DISP_E_BADPARAMCOUNT;
    }
    return entrega(r, new scrdefmon(dueno(), *m_presupuesto, n));
}

// Reading gives 2 when the project is in edit mode and this object asked for it, 1 when it is in
// edit mode otherwise, and 0 when it is not.
int32_t docBAS::edicion(uint16_t modo, const Parametros& p, Variant* r)
{
    const int actual = m_proyecto.edicion();
    if (!(modo & DISPATCH_PROPERTYPUT)) {
        if (p.numero() != 0)
            return DISP_E_BADPARAMCOUNT;
        if (r)
            r->pon_i4(m_edicion && actual ? 2 : (actual ? 1 : 0));
        return S_OK;
    }
    if (p.numero() != 1 || !es_entero_arg(p.arg(0)))
        return DISP_E_BADPARAMCOUNT;
    // Any non-zero value asks for edit mode. The mode changes only if it differs, keeping the
    // current exclusive setting. Afterwards the project's mode is checked against the wish, and a
    // mismatch fails.
    const int32_t quiere = p.arg(0).i4() != 0 ? 1 : 0;
    m_edicion = quiere;
    if ((actual ? 1 : 0) != quiere) {
        const int exclusivo = m_proyecto.modo_exclusivo;
        if (m_proyecto.cambia_modo(quiere, exclusivo) != 0)
            return falla();
    }
    if ((m_proyecto.edicion() ? 1 : 0) != quiere)
        return falla();
    return S_OK;
}

int32_t docBAS::invoca(int32_t id, uint16_t modo, const Parametros& p, Variant* r, Excepcion*)
{
    if (dueno_terminado())
        return E_FAIL;
    const size_t n = p.numero();
    // Table ids take no arguments. Any argument makes the call fail instead of being passed on to
    // the table.
    if (id >= 0 && id < static_cast<int32_t>(m_proyecto.tablas().size()))
        return n == 0 ? tabla_n(id, r) : DISP_E_BADPARAMCOUNT;
    // Ids 2000–2999 go to the budget code only on a budget; on other projects they reach the
    // switch and are not found.
    if (m_presupuesto && id >= 2000 && id < 3000)
        return invoca_presupuesto(id, modo, p, r);
    // On a budget the first three settings use their effective values and the rest are read from
    // the settings directly. Elsewhere the header integer named after the member is read; for
    // example, `decp` (1103) reads key "decp", at index 2.
    if ((id >= ID_BAS_DEC && id < ID_BAS_DEC + 8) || (id >= ID_BAS_DEC2 && id < ID_BAS_DEC2 + 4)) {
        if (n != 0)
            return DISP_E_BADPARAMCOUNT;
        static const char* const claves[] = {"deci", "decu", "decp", "decc",
                                             "decm", "decr", "decd", "decs"};
        static const char* const claves2[] = {"decdfs", "decdn", "decdec", "decdes"};
        int32_t v = 0;
        if (m_presupuesto) {
            const Cajustes& a = m_presupuesto->ajustes();
            const int32_t valores[] = {a.deci_efectivo(),
                                       a.decu_efectivo(),
                                       a.decp_efectivo(),
                                       a.decc,
                                       a.decm,
                                       a.decr,
                                       a.decd,
                                       a.decs};
            const int32_t valores2[] = {a.decdfs, a.decdn, a.decdec, a.decdes};
            v = id < ID_BAS_DEC2 ? valores[id - ID_BAS_DEC] : valores2[id - ID_BAS_DEC2];
        } else {
            v = m_proyecto.entero_cabecera(id < ID_BAS_DEC2 ? claves[id - ID_BAS_DEC]
                                                            : claves2[id - ID_BAS_DEC2]);
        }
        if (r)
            r->pon_i4(v);
        return S_OK;
    }
    // An empty argument succeeds with no result. A number is formatted with the decimals of the
    // matching `dec` member, fetched through invoca itself: `forp` (1113) uses `decp` (1103), and
    // `fordfs` (1140) uses `decdfs` (1130). A zero value gives an empty text.
    if ((id >= ID_BAS_FOR && id < ID_BAS_FOR + 8) || (id >= ID_BAS_FOR2 && id < ID_BAS_FOR2 + 2)) {
        if (n != 1)
            return DISP_E_BADPARAMCOUNT;
        if (p.arg(0).tipo() == VT_EMPTY)
            return S_OK;
        if (!es_numero_arg(p.arg(0)))
            return DISP_E_BADPARAMCOUNT;
        const int32_t dec_id =
            id < ID_BAS_FOR2 ? ID_BAS_DEC + (id - ID_BAS_FOR) : ID_BAS_DEC2 + (id - ID_BAS_FOR2);
        Variant dec;
        (void)invoca(dec_id, DISPATCH_PROPERTYGET, Parametros{}, &dec, nullptr);
        const double x = p.arg(0).tipo() == VT_I4 ? p.arg(0).i4() : p.arg(0).r8();
        if (r)
            r->pon_texto(numero_formato_bas(x, dec.i4()));
        return S_OK;
    }
    switch (id) {
    // Succeeds with no arguments, so a script can test that an object is a base.
    case ID_BAS_ESBASE:
        return n == 0 ? S_OK : DISP_E_BADPARAMCOUNT;
    case ID_BAS_DBDAO:
        // Always stops the script; the message differs only by whether the project is in edit
        // mode.
        if (n != 0)
            return DISP_E_BADPARAMCOUNT;
        if (!m_proyecto.edicion())
            return para(LEN("Necesita estar en edición"));
        return para(LEN("No soportado en versión 8"));
    case ID_BAS_ARCHIVO:
        if (n != 0)
            return DISP_E_BADPARAMCOUNT;
        if (r)
            r->pon_texto(m_archivo);
        return S_OK;
    case ID_BAS_TABNUM:
        if (n != 0)
            return DISP_E_BADPARAMCOUNT;
        if (r)
            r->pon_i4(static_cast<int32_t>(m_proyecto.tablas().size()));
        return S_OK;
    case ID_BAS_TABLA:
        return tabla(p, r);
    case ID_BAS_BUSCA: {
        if (n != 1 || !es_texto_bas(p.arg(0)))
            return DISP_E_BADPARAMCOUNT;
        // A row object on a read-only static cursor. If it cannot open, the reference taken here
        // ends it before the script is interrupted.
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
        // Gives the first row's first column as an integer. With no rows or no columns nothing is
        // read, and the result is the integer of an unset Cdato.
        Cdato d;
        if (!q.fin() && q.columnas() > 0 && q.lee_columna(0, d) != 0)
            return falla();
        if (r)
            r->pon_i4(d.entero());
        return S_OK;
    }
    case ID_BAS_BUSCAN:
        return busca_n(p, r);
    case ID_BAS_EJECUTA: {
        if (n != 1 || !es_texto_bas(p.arg(0)))
            return DISP_E_BADPARAMCOUNT;
        // Statements that change data need edit mode, which is checked before the query is built.
        if (!m_proyecto.edicion())
            return para(LEN("Necesita estar en edición"));
        Cconsulta q(m_proyecto, 0);
        const std::string sql = p.arg(0).texto();
        if (q.ejecuta(sql.c_str()) != 0)
            return falla();
        return S_OK;
    }
    case ID_BAS_DEFECTO:
        if (n != 1 || !es_entero_arg(p.arg(0)))
            return DISP_E_BADPARAMCOUNT;
        // Only stored on the object.
        m_defecto = p.arg(0).i4();
        return S_OK;
    case ID_BAS_PREGUNTA: {
        if (n != 2 || !es_entero_arg(p.arg(0)) || !es_texto_bas(p.arg(1)))
            return DISP_E_BADPARAMCOUNT;
        // The condition check's own bad-parameter result is turned into DISP_E_BADPARAMCOUNT; any
        // other result goes to the script.
        const int res = consulta_condicion(m_proyecto, p.arg(0).i4(), p.arg(1).texto().c_str());
        if (res == RESULTADO_PARAMETROS)
            return DISP_E_BADPARAMCOUNT;
        if (r)
            r->pon_i4(res);
        return S_OK;
    }
    case ID_BAS_ACTUAL:
        // The current decomposition list belongs to the document window; a project run
        // without one has no current line.
        if (n == 1 && es_entero_arg(p.arg(0)) && p.arg(0).i4() > 2)
            return DISP_E_BADPARAMCOUNT;
        if (n > 1)
            return DISP_E_BADPARAMCOUNT;
        if (r)
            r->pon_i4(0);
        return S_OK;
    case ID_BAS_ACTUALES:
        // One or two integers. A non-zero second integer stops the script; otherwise the result is
        // an empty array.
        if (n < 1 || n > 2 || !es_entero_arg(p.arg(0)) || (n == 2 && !es_entero_arg(p.arg(1))))
            return DISP_E_BADPARAMCOUNT;
        if (n == 2 && p.arg(1).i4() != 0)
            return para(LEN("La base no tiene selección"));
        if (r)
            r->pon_arreglo(Arreglo(VT_VARIANT, 0));
        return S_OK;
    case ID_BAS_TIPTAB:
    case ID_BAS_TIPCOD:
    case ID_BAS_TIPRES:
    case ID_BAS_TIPICO:
    case ID_BAS_TIPNUM:
        return tipos(id, p, r);
    case ID_BAS_GRAGRABA:
        return graba_grafico(p, r);
    case ID_BAS_GRALEE: {
        if (n < 1 || n > 4 || !es_texto_bas(p.arg(0)) || (n >= 2 && !es_entero_arg(p.arg(1))) ||
            (n >= 3 && !es_texto_bas(p.arg(2))) || (n == 4 && !es_entero_arg(p.arg(3))))
            return DISP_E_BADPARAMCOUNT;
        // Imports the file into the graphics table and gives the new graphic's ide, or 0 when the
        // project has no graphics table. The fourth argument sets the link mode, default
        // VINCULO_CARPETA.
        Ctabgra* t = tabla_graficos(m_proyecto);
        const std::string ruta = p.arg(0).texto();
        int recuerda = 0;
        const int32_t ide = t ? importa_archivo_grafico(&recuerda, ruta.c_str(), *t, nullptr,
                                                        n == 4 ? p.arg(3).i4() : VINCULO_CARPETA)
                              : 0;
        if (r)
            r->pon_i4(ide);
        return S_OK;
    }
    case ID_BAS_PARCONVERTIR:
    case ID_BAS_PARCOMPILAR: {
        // Budget only. `parconvertir` takes a mask and a log file; `parcompilar` takes only a log
        // file. All arguments must be texts.
        const size_t max = id == ID_BAS_PARCONVERTIR ? 2 : 1;
        if (n > max || !m_presupuesto)
            return DISP_E_BADPARAMCOUNT;
        for (size_t i = 0; i < n; ++i)
            if (!es_texto_bas(p.arg(i)))
                return DISP_E_BADPARAMCOUNT;
        Clistex log;
        const std::string mascara = id == ID_BAS_PARCONVERTIR && n >= 1 ? p.arg(0).texto() : "";
        const int st = id == ID_BAS_PARCONVERTIR
                           ? convierte_parametricos_js(*m_presupuesto, mascara.c_str(), log)
                           : genera_dll_parametrica(*m_presupuesto, log);
        const size_t log_arg = id == ID_BAS_PARCONVERTIR ? 1 : 0;
        // When a log file is named, the log lines are written to it joined with CR LF, with
        // messages silenced and any write failure ignored.
        if (n > log_arg && !p.arg(log_arg).texto().empty()) {
            std::string texto;
            for (int i = 0; i < log.numero(); ++i)
                texto += std::string(log.texto(i)) + "\r\n";
            const std::string archivo = p.arg(log_arg).texto();
            Csilencio silencio;
            (void)arcgraba(archivo.c_str(), Clis::Clis_texto(texto.c_str()));
        }
        return st == 0 ? S_OK : para(ultimo_error);
    }
    case ID_BAS_RCG_PRINCIPAL: {
        if (n < 1 || n > 2 || !es_entero_arg(p.arg(0)) || (n == 2 && !es_entero_arg(p.arg(1))))
            return DISP_E_BADPARAMCOUNT;
        // A project without the "rcg" table gives 0.
        Ctabla* rcg = m_proyecto.tabla("rcg");
        if (r)
            r->pon_i4(rcg ? primer_grafico(*rcg, p.arg(0).i4(), n == 2 && p.arg(1).i4() != 0) : 0);
        return S_OK;
    }
    case ID_BAS_EDICION:
        return edicion(modo, p, r);
    case ID_BAS_EXCLUSIVO:
        // On an owned project the exclusive mode is changed directly, keeping the edit state. On a
        // shared project, turning exclusive on requires the project to be exclusive already;
        // otherwise only the wish is recorded. In every case the result depends on the project's
        // mode matching the wish.
        if (modo & DISPATCH_PROPERTYPUT) {
            if (n != 1 || !es_entero_arg(p.arg(0)))
                return DISP_E_BADPARAMCOUNT;
            const int32_t quiere = p.arg(0).i4() != 0 ? 1 : 0;
            if (m_propio) {
                m_exclusivo = quiere;
                if (m_proyecto.cambia_modo(m_proyecto.edicion() ? 1 : 0, quiere) != 0)
                    return falla();
            } else if (quiere && !m_proyecto.modo_exclusivo) {
                return para(LEN("Necesita estar en exclusivo"));
            } else {
                m_exclusivo = quiere;
            }
            return (m_proyecto.modo_exclusivo ? 1 : 0) == m_exclusivo ? S_OK : falla();
        }
        if (n != 0)
            return DISP_E_BADPARAMCOUNT;
        // Reading gives 2 when both the wish and the project are exclusive, 1 when only the
        // project is, and 0 otherwise.
        if (r)
            r->pon_i4(
                m_exclusivo && m_proyecto.modo_exclusivo ? 2 : (m_proyecto.modo_exclusivo ? 1 : 0));
        return S_OK;
    case ID_BAS_CHEQUEA: {
        if (n != 0)
            return DISP_E_BADPARAMCOUNT;
        (void)persona().titulo(formatea("%s: %s", LEN("Chequeando"), m_archivo.c_str()));
        if (r)
            r->pon_i4(m_proyecto.chequea_bajo_nivel(false));
        return S_OK;
    }
    case ID_BAS_COMPACTA: {
        if (n != 1 || !es_texto_bas(p.arg(0)))
            return DISP_E_BADPARAMCOUNT;
        const std::string destino = p.arg(0).texto();
        std::error_code ec;
        // An existing destination stops the script. An error while checking counts as not
        // existing. The compaction's own result goes to the script, not to the interrupt.
        if (std::filesystem::exists(a_utf8(destino), ec))
            return para(LEN("No puede compactar sobre un archivo existente"));
        (void)persona().titulo(
            formatea("%s: %s -> %s", LEN("Compactando"), m_archivo.c_str(), destino.c_str()));
        if (r)
            r->pon_i4(compacta_bd(m_proyecto, destino.c_str()));
        return S_OK;
    }
    case ID_BAS_BAJONIVEL:
        if (modo & DISPATCH_PROPERTYPUT) {
            if (n != 1 || !es_entero_arg(p.arg(0)))
                return DISP_E_BADPARAMCOUNT;
            // The flag only affects graba_campo, which then writes by ide.
            m_bajo_nivel = p.arg(0).i4() != 0 ? 1 : 0;
            return S_OK;
        }
        if (n != 0)
            return DISP_E_BADPARAMCOUNT;
        if (r)
            r->pon_i4(m_bajo_nivel);
        return S_OK;
    case ID_BAS_MONEDA:
        return moneda(p, r);
    case ID_BAS_ROTRESCREA:
    case ID_BAS_ROTRESBUSCA:
    case ID_BAS_CONRESCREA:
    case ID_BAS_CONRESBUSCA:
    case ID_BAS_ROTCREASINO:
    case ID_BAS_CONCREASINO:
        return crea_por_resumen(id, p, r);
    case ID_BAS_IMPORTA:
    case ID_BAS_EXPORTA:
        return intercambio(id == ID_BAS_IMPORTA, p, r);
    case ID_BAS_GESPAR: {
        if (n != 0 || !m_presupuesto)
            return DISP_E_BADPARAMCOUNT;
        return entrega(r, new docparXD(dueno(), *this, *m_presupuesto));
    }
    case ID_BAS_DIBIMA: {
        if (n != 0)
            return DISP_E_BADPARAMCOUNT;
#ifdef CUBREL_INFORMES
        // Image objects exist only in builds with reports.
        return entrega(r, new Cgrafico_script(dueno(), m_proyecto));
#else
        return E_NOTIMPL; // images need the graphics layer
#endif
    }
    case ID_BAS_DIBMAP + 1: // Cvek
        if (n != 0)
            return DISP_E_BADPARAMCOUNT;
#ifdef CUBREL_INFORMES
        return entrega(r, new basVEK(dueno()));
#else
        return E_NOTIMPL; // drawings need the graphics layer
#endif
    case ID_BAS_DIBMAP:
    case ID_BAS_DIBMAP + 2:
        return E_NOTIMPL;
    case ID_BAS_AMBITO:
        // Accepts one integer and does nothing on a non-budget project.
        return n == 1 && es_entero_arg(p.arg(0)) ? S_OK : DISP_E_BADPARAMCOUNT;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

int32_t docBAS::invoca_presupuesto(int32_t id, uint16_t, const Parametros& p, Variant* r)
{
    Cpresupuesto& pre = *m_presupuesto;
    const size_t n = p.numero();
    // Stores an integer result when there is a slot, and succeeds.
    auto entero = [&](int32_t v) {
        if (r)
            r->pon_i4(v);
        return S_OK;
    };
    switch (id) {
    case ID_PRE_COECI:
        if (n != 0)
            return DISP_E_BADPARAMCOUNT;
        if (r)
            r->pon_r8(pre.ajustes().coeci);
        return S_OK;
    case ID_PRE_CALCULADO:
        return n == 0 ? entero(pre.ajustes().calculado) : DISP_E_BADPARAMCOUNT;
    case ID_PRE_FASE:
    case ID_PRE_AMBITO: {
        // These are this object's phase and scope, used by lee_campo, graba_campo, cantidades and
        // mediciones, not the project's own (`fasact`/`ambact`). Setting one returns the new
        // value.
        int32_t& campo = id == ID_PRE_FASE ? m_fase : m_ambito;
        if (n == 0)
            return entero(campo);
        if (n != 1 || !es_entero_arg(p.arg(0)))
            return DISP_E_BADPARAMCOUNT;
        campo = p.arg(0).i4();
        return entero(campo);
    }
    case ID_PRE_FASACT:
        return n == 0 ? entero(pre.fase_actual()) : DISP_E_BADPARAMCOUNT;
    case ID_PRE_FASNUM:
        return n == 0 ? entero(pre.num_fases()) : DISP_E_BADPARAMCOUNT;
    case ID_PRE_AMBACT:
        return n == 0 ? entero(pre.ambito_actual()) : DISP_E_BADPARAMCOUNT;
    case ID_PRE_AMBNUM:
        return n == 0 ? entero(pre.num_ambitos()) : DISP_E_BADPARAMCOUNT;
    case ID_PRE_CANTIDADES:
    case ID_PRE_TENDENCIAS:
        return cantidades(p, r, id == ID_PRE_TENDENCIAS);
    case ID_PRE_MEDICIONES:
        return mediciones(p, r);
    case ID_PRE_RECALCULA: {
        if (n > 1 || (n == 1 && !es_entero_arg(p.arg(0))))
            return DISP_E_BADPARAMCOUNT;
        if (!m_proyecto.edicion())
            return para(LEN("Necesita estar en edición"));
        // Worked off at once: a run without the program's idle loop has no queue.
        const int st = n == 0 ? recalcula_fase(pre, -1, 0)
                              : recalcula_uno(pre, p.arg(0).i4(), pre.fase_actual());
        return st == 0 ? S_OK : falla();
    }
    case ID_PRE_CALCULATODO: {
        if (n > 1 || (n == 1 && !es_entero_arg(p.arg(0))))
            return DISP_E_BADPARAMCOUNT;
        // The mode passed to recalcula_todo defaults to 2, and its result goes to the script.
        return entero(pre.conceptos().recalcula_todo(n == 1 ? p.arg(0).i4() : 2));
    }
    case ID_PRE_DESCOMPUESTOS:
        return descompuestos(p, r);
    case ID_PRE_FASELIMINATODAS:
    case ID_PRE_FASRECREA:
    case ID_PRE_FASELIMINA:
    case ID_PRE_AMBELIMINA: {
        // These ask and refresh through the document window showing this very project.
        Cventana_guion* v = m_proyecto.ventana_guion;
        // Also refused on an owned project, since its window would not be showing it.
        if (!v || m_propio)
            return DISP_E_BADPARAMCOUNT;
        if (id == ID_PRE_FASELIMINATODAS)
            return v->elimina_fase(-1) == 0 ? S_OK : para(ultimo_error);
        if (n != 1 || !es_entero_arg(p.arg(0)))
            return DISP_E_BADPARAMCOUNT;
        const int32_t k = p.arg(0).i4();
        const int st = id == ID_PRE_FASRECREA    ? v->recrea_fase(k)
                       : id == ID_PRE_FASELIMINA ? v->elimina_fase(k)
                                                 : v->elimina_ambito(k);
        return st == 0 ? S_OK : para(ultimo_error);
    }
    case ID_PRE_AMBCREA: {
        if (n != 1 || !es_texto_bas(p.arg(0)))
            return DISP_E_BADPARAMCOUNT;
        if (!m_proyecto.edicion())
            return para(LEN("Necesita estar en edición"));
        const std::string nombre = p.arg(0).texto();
        // Zero from anade means the scope was not added. On success the result is the new count of
        // scopes.
        if (pre.ambitos().anade(nombre.c_str()) == 0)
            return falla();
        return entero(pre.num_ambitos());
    }
    case ID_PRE_NUMERA:
        if (n > 1 || (n == 1 && !es_entero_arg(p.arg(0))))
            return DISP_E_BADPARAMCOUNT;
        // With no argument, -1 is passed to numeracion_graba.
        return entero(numeracion_graba(pre.numeracion(), n == 1 ? p.arg(0).i4() : -1));
    case ID_PRE_FASCREA: {
        if (n > 1 || (n == 1 && !es_texto_bas(p.arg(0))))
            return DISP_E_BADPARAMCOUNT;
        if (!m_proyecto.edicion())
            return para(LEN("Necesita estar en edición"));
        const std::string nombre = n == 1 ? p.arg(0).texto() : std::string();
        // Without an argument no name is passed. On success the result is the new count of phases.
        if (crea_fase(pre, n == 1 ? nombre.c_str() : nullptr, 0) != 0)
            return falla();
        return entero(pre.num_fases());
    }
    case ID_PRE_AMBBORRA: {
        if (n != 2 || !es_entero_arg(p.arg(0)) || !es_entero_arg(p.arg(1)))
            return DISP_E_BADPARAMCOUNT;
        const int32_t ambito = p.arg(0).i4();
        // The scope must lie within 1..num_ambitos.
        if (ambito < 1 || ambito > pre.num_ambitos())
            return para(LEN("No hay ámbito seleccionado"));
        if (ambito_borra_fase(pre, ambito, p.arg(1).i4()) != 0)
            return para(ultimo_error);
        return S_OK;
    }
    case ID_PRE_CANCALCULA: {
        if (n != 1 || !es_entero_arg(p.arg(0)))
            return DISP_E_BADPARAMCOUNT;
        Clista_totales& t = pre.totales();
        std::vector<Ctotal> lista;
        // The project's totals list is replaced by the totals of its current phase. Mode 1 is
        // stored when the argument is non-zero and mode 2 otherwise.
        if (cantidades_totales(pre, lista, 1, pre.fase_actual(), p.arg(0).i4() != 0, false,
                               false) != 0)
            return falla();
        t.filas = std::move(lista);
        t.fase = pre.fase_actual();
        t.modo = p.arg(0).i4() != 0 ? 1 : 2;
        return S_OK;
    }
    case ID_PRE_REVPRECIOS:
    case ID_PRE_REVPRECIOSL: {
        if (n > 1)
            return DISP_E_BADPARAMCOUNT;
        std::string informe, datos;
        double coeficiente = 0;
        const int st = id == ID_PRE_REVPRECIOS
                           ? coeficiente_revision(pre, informe, coeficiente, datos, false)
                           : indices_fases(pre, datos);
        // With one argument, whatever its value, a failure gives an empty text instead of
        // interrupting the script.
        if (st != 0 && n == 0)
            return falla();
        if (r)
            r->pon_texto(st != 0 ? std::string() : id == ID_PRE_REVPRECIOS ? informe : datos);
        return S_OK;
    }
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

int32_t docBAS::cantidades(const Parametros& p, Variant* r, bool tendencias)
{
    const size_t n = p.numero();
    if (n > 4)
        return DISP_E_BADPARAMCOUNT;
    // Up to four integers, with defaults 1, this object's phase, 0 and 0; the last two are flags.
    // The totals are filled into the new docCAN, and a failure releases it before the script is
    // interrupted.
    int32_t v[4] = {1, m_fase, 0, 0};
    for (size_t i = 0; i < n; ++i) {
        if (!es_entero_arg(p.arg(i)))
            return DISP_E_BADPARAMCOUNT;
        v[i] = p.arg(i).i4();
    }
    auto* c = new docCAN(dueno(), *this);
    c->agrega_ref();
    if (cantidades_totales(*m_presupuesto, c->lista, v[0], v[1], v[2] != 0, v[3] != 0,
                           tendencias) != 0) {
        c->libera();
        return falla();
    }
    if (r)
        r->pon_despacho(c);
    c->libera();
    return S_OK;
}

int32_t docBAS::mediciones(const Parametros& p, Variant* r)
{
    const size_t n = p.numero();
    if (n < 1 || n > 3)
        return DISP_E_BADPARAMCOUNT;
    for (size_t i = 0; i < n; ++i)
        if (!es_entero_arg(p.arg(i)))
            return DISP_E_BADPARAMCOUNT;
    // Arguments: the element, then an optional text flag and an optional raw flag. Raw skips
    // expansion. The calculation's result is ignored.
    const bool texto = n >= 2 && p.arg(1).i4() != 0;
    const bool crudo = n >= 3 && p.arg(2).i4() != 0;
    gesmed g(m_presupuesto, m_fase);
    if (g.lee(p.arg(0).i4()) != 0)
        return falla();
    if (!crudo && g.expande() != 0)
        return falla();
    (void)g.calcula();
    const Cajustes& aj = m_presupuesto->ajustes();
    Arreglo lista(VT_VARIANT, g.lineas.size());
    int32_t k = 0;
    for (gesmed::Clinmed& l : g.lineas) {
        // Dimension c is zeroed wherever bit c of the mask is clear: mask 0b0011 keeps only the
        // first two dimensions.
        for (int c = 0; c < 4; ++c)
            if (!(g.mascara & (1u << c)))
                l.valor[c] = 0;
        std::string comentario = l.texto;
        std::replace(comentario.begin(), comentario.end(), '\'', '\xB4');
        // 'P' and 'T' lines are sums: their partial goes to the subtotal cell and the quantity is
        // 0. Every other line is the reverse; for example, a 'P' line with partial 12.5 gives
        // quantity 0 and subtotal 12.5.
        const bool suma = l.tipo == 'P' || l.tipo == 'T';
        const double cantidad = suma ? 0 : l.parcial;
        const double subtotal = suma ? l.parcial : 0;
        const std::string letra = l.tipo ? std::string(1, l.tipo) : std::string();
        // Each row has nine cells: type letter, comment, four dimensions, quantity, subtotal and
        // colour.
        Arreglo fila(VT_VARIANT, 9);
        (void)fila.pon(0, Variant::de_texto(letra));
        (void)fila.pon(1, Variant::de_texto(comentario));
        if (!texto) {
            for (int c = 0; c < 4; ++c)
                (void)fila.pon(2 + c, Variant::de_r8(l.valor[c]));
            (void)fila.pon(6, Variant::de_r8(cantidad));
            (void)fila.pon(7, Variant::de_r8(subtotal));
        } else {
            // In text mode the first dimension uses decdn decimals and the others use decd, with
            // 'C' lines showing those three empty. Quantity and subtotal use decm. Zeros show as
            // empty texts.
            const bool formula = l.tipo == 'C';
            (void)fila.pon(2, Variant::de_texto(numero_formato_bas(l.valor[0], aj.decdn)));
            for (int c = 1; c < 4; ++c)
                (void)fila.pon(
                    2 + c, Variant::de_texto(formula ? std::string()
                                                     : numero_formato_bas(l.valor[c], aj.decd)));
            (void)fila.pon(6, Variant::de_texto(numero_formato_bas(cantidad, aj.decm)));
            (void)fila.pon(7, Variant::de_texto(numero_formato_bas(subtotal, aj.decm)));
        }
        (void)fila.pon(8, Variant::de_i4(l.color));
        Variant v;
        v.pon_arreglo(std::move(fila));
        (void)lista.pon(k++, v);
    }
    if (r)
        r->pon_arreglo(std::move(lista));
    return S_OK;
}

int32_t docBAS::crea_por_resumen(int32_t id, const Parametros& p, Variant* r)
{
    // Argument shapes: 'i' an integer, 't' a text; optional ones after '|'.
    struct Forma {
        int32_t id;
        const char* tipos;
    };
    static constexpr Forma FORMAS[] = {
        {ID_BAS_ROTRESCREA, "it"},     {ID_BAS_ROTRESBUSCA, "it|i"},   {ID_BAS_CONRESCREA, "iit"},
        {ID_BAS_ROTCREASINO, "itt|i"}, {ID_BAS_CONCREASINO, "iitt|i"},
    };
    const size_t n = p.numero();
    // Walks the shape against the arguments. Running out of arguments is accepted only after '|',
    // and extra arguments fail the final count. "it|i" accepts (3, "x") and (3, "x", 1), but not
    // (3) or (3, "x", 1, 2).
    auto encaja = [&](const char* tipos) {
        size_t k = 0;
        bool opcional = false;
        for (const char* c = tipos; *c; ++c) {
            if (*c == '|') {
                opcional = true;
                continue;
            }
            if (k >= n)
                return opcional;
            if ((*c == 'i' && !es_entero_arg(p.arg(k))) || (*c == 't' && !es_texto_bas(p.arg(k))))
                return false;
            ++k;
        }
        return k == n;
    };
    // Only budgets have these members.
    if (!m_presupuesto)
        return DISP_E_BADPARAMCOUNT;
    bool valida = false;
    if (id == ID_BAS_CONRESBUSCA)
        // (type, summary), (type, class, summary) or (type, class, summary, mode)
        valida = encaja("it") || encaja("iit|i");
    else
        for (const Forma& f : FORMAS)
            valida = valida || (f.id == id && encaja(f.tipos));
    if (!valida)
        return DISP_E_BADPARAMCOUNT;
    // A project without the "rot" table gives 0 for the label members.
    Ctabla* rot = m_proyecto.tabla("rot");
    Ccontab& con = m_presupuesto->conceptos();
    auto texto = [&](size_t i) { return p.arg(i).texto(); };
    auto opcion = [&](size_t i, int32_t defecto) { return n > i ? p.arg(i).i4() : defecto; };
    int32_t ide = 0;
    switch (id) {
    case ID_BAS_ROTRESCREA:
        ide = rot ? nuevo_rotulo(*rot, p.arg(0).i4(), texto(1).c_str()) : 0;
        break;
    case ID_BAS_ROTRESBUSCA:
        ide = rot ? busca_rotulo(*rot, texto(1).c_str(), p.arg(0).i4(), opcion(2, 0)) : 0;
        break;
    case ID_BAS_CONRESCREA:
        ide = con.crea_con_resumen(p.arg(0).i4(), p.arg(1).i4(), texto(2).c_str());
        break;
    case ID_BAS_CONRESBUSCA:
        ide = n == 2 ? con.busca_por_resumen(p.arg(0).i4(), 0, texto(1).c_str(), 0)
                     : con.busca_por_resumen(p.arg(0).i4(), p.arg(1).i4(), texto(2).c_str(),
                                             opcion(3, 0));
        break;
    case ID_BAS_ROTCREASINO:
        // The wildcard flag only steers code patterns; the code is looked up as given.
        ide = rot ? busca_rotulo_codigo(*rot, texto(1).c_str(), p.arg(0).i4(), texto(2).c_str(), 1)
                  : 0;
        break;
    default:
        // The remaining case is `concreasino`: it looks up the concept, or creates it, from the
        // code in argument 2 and the summary in argument 3.
        ide = con.busca_crea(texto(2).c_str(), p.arg(0).i4(), p.arg(1).i4(), texto(3).c_str(), 1);
        break;
    }
    if (r)
        r->pon_i4(ide);
    return S_OK;
}

int32_t docBAS::intercambio(bool importa, const Parametros& p, Variant* r)
{
    const size_t n = p.numero();
    if (n < 1 || n > 3 || !es_texto_bas(p.arg(0)) || (n >= 2 && !es_texto_bas(p.arg(1))))
        return DISP_E_BADPARAMCOUNT;
    if (n == 3 && (importa ? !es_entero_arg(p.arg(2)) : !es_texto_bas(p.arg(2))))
        return DISP_E_BADPARAMCOUNT;
    if (importa && !m_proyecto.edicion())
        return para(LEN("Necesita estar en edición"));
    std::error_code ec;
    // The path is made absolute first. A conversion error is reported only after the lowercased
    // extension is taken, and is treated as a bad argument.
    const std::filesystem::path ruta = std::filesystem::absolute(a_utf8(p.arg(0).texto()), ec);
    std::string ext = ruta.extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ec)
        return DISP_E_BADPARAMCOUNT;
    const std::string archivo = de_utf8(ruta.string());
    Ctraslada modos;
    // An empty mode text leaves the transfer modes at their defaults.
    if (n >= 2 && !p.arg(1).texto().empty())
        (void)modos.lee_modo(p.arg(1).texto().c_str());
    if (ext == ".inx") {
        // INX goes through the document window showing this very project; no value.
        Cventana_guion* v = m_proyecto.ventana_guion;
        if (!v || m_propio)
            return DISP_E_BADPARAMCOUNT;
        int st;
        if (importa) {
            Clistex archivos, mensajes;
            archivos.agrega(archivo.c_str());
            st = importa_inx(m_proyecto, archivos, &modos, mensajes);
            v->refresca_ventana(4);
        } else {
            st = exporta_inx(m_proyecto, archivo.c_str());
        }
        return st == 0 ? S_OK : falla();
    }
    // Any extension other than .inx or .bc3 is rejected, and .bc3 also requires a budget.
    if (ext != ".bc3" || !m_presupuesto)
        return DISP_E_BADPARAMCOUNT;
    int st;
    if (importa) {
        Clistex archivos, log;
        archivos.agrega(archivo.c_str());
        st = importa_bc3(*m_presupuesto, archivos, &modos, false, false, &log, nullptr, nullptr,
                         false, 0);
        // A non-zero third argument on import shows the import log to the person.
        if (n == 3 && p.arg(2).i4() != 0) {
            std::string texto;
            for (int i = 0; i < log.numero(); ++i)
                texto += std::string(log.texto(i)) + "\r\n";
            (void)persona().presenta_texto(Clis::Clis_texto(texto.c_str()));
        }
    } else {
        // On export the third argument is a code list; an empty list passes null.
        const std::string codigos = n == 3 ? p.arg(2).texto() : std::string();
        st = exporta_bc3(*m_presupuesto, archivo.c_str(), &modos,
                         codigos.empty() ? nullptr : codigos.c_str());
    }
    // Except for the bad-parameter result, the status goes to the script as an integer and does
    // not interrupt it.
    if (st == RESULTADO_PARAMETROS)
        return DISP_E_BADPARAMCOUNT;
    if (r)
        r->pon_i4(st);
    return S_OK;
}

int32_t docBAS::tipos(int32_t id, const Parametros& p, Variant* r)
{
    const size_t n = p.numero();
    for (size_t i = 0; i < n; ++i)
        if (!es_entero_arg(p.arg(i)))
            return DISP_E_BADPARAMCOUNT;
    // Budget only, and every argument must be an integer. Absent type and class count as 0.
    if (!m_presupuesto)
        return DISP_E_BADPARAMCOUNT;
    const Ctabtip& t = m_presupuesto->tipos();
    const int32_t tipo = n >= 1 ? p.arg(0).i4() : 0;
    const int32_t clase = n >= 2 ? p.arg(1).i4() : 0;
    switch (id) {
    case ID_BAS_TIPTAB: {
        if (n != 1)
            return DISP_E_BADPARAMCOUNT;
        // A type without a table is rejected as a bad argument.
        Ctabla* tabla = t.objeto_tipo(tipo);
        if (!tabla)
            return DISP_E_BADPARAMCOUNT;
        return entrega(r, new docTAB(dueno(), *this, *tabla));
    }
    case ID_BAS_TIPCOD:
    case ID_BAS_TIPRES: {
        if (n < 1 || n > 3)
            return DISP_E_BADPARAMCOUNT;
        const bool junto = n == 3 && p.arg(2).i4() != 0;
        const char* texto =
            id == ID_BAS_TIPCOD ? t.codigo(tipo, clase, junto) : t.resumen(tipo, clase, junto);
        if (r)
            r->pon_texto(texto ? texto : "");
        return S_OK;
    }
    case ID_BAS_TIPICO:
        if (n < 1 || n > 2)
            return DISP_E_BADPARAMCOUNT;
        if (r)
            r->pon_i4(t.icono_numero(tipo, clase));
        return S_OK;
    default:
        // `tipnum` with no type gives the number of types; with a type it gives that type's number
        // of classes.
        if (n > 1)
            return DISP_E_BADPARAMCOUNT;
        if (r)
            r->pon_i4(tipo == 0 ? static_cast<int32_t>(t.tipos().size()) : t.num_clases(tipo));
        return S_OK;
    }
}

int32_t docBAS::graba_grafico(const Parametros& p, Variant* r)
{
    const size_t n = p.numero();
    if (n < 2 || n > 3 || !es_entero_arg(p.arg(0)) || !es_texto_bas(p.arg(1)) ||
        (n == 3 && !es_entero_arg(p.arg(2))))
        return DISP_E_BADPARAMCOUNT;
    // No graphics table, a graphic that cannot be read, empty data or a failed write all succeed
    // with no result. The script tells success only by the returned path.
    Ctabgra* t = tabla_graficos(m_proyecto);
    if (!t)
        return S_OK;
    std::string nombre;
    Clis datos(1);
    Csilencio silencio;
    if (nombre_grafico(*t, p.arg(0).i4(), nombre, datos,
                       n == 3 ? p.arg(2).i4() : GRAFICO_COMPLETO) != 0 ||
        datos.numero() == 0)
        return S_OK;
    // The target is a folder (the graphic's own file name kept) or a file name (the
    // graphic's extension added when it has none).
    namespace fs = std::filesystem;
    const std::string destino = p.arg(1).texto();
    fs::path ruta(a_utf8(destino));
    const fs::path propio = fs::path(a_utf8(nombre)).filename();
    std::error_code ec;
    // An existing folder takes the graphic's own file name, for example folder "out" and graphic
    // "img.png" give "out/img.png". A name without an extension takes the graphic's, so "foto"
    // becomes "foto.png".
    if (fs::is_directory(ruta, ec))
        ruta /= propio;
    else if (!ruta.has_extension())
        ruta.replace_extension(propio.extension());
    const std::string salida = de_utf8(ruta.string());
    if (arcgraba(salida.c_str(), datos) != 0)
        return S_OK;
    if (r)
        r->pon_texto(salida);
    return S_OK;
}

int32_t docBAS::descompuestos(const Parametros& p, Variant* r)
{
    if (p.numero() != 2 || !es_entero_arg(p.arg(0)) || !es_entero_arg(p.arg(1)))
        return DISP_E_BADPARAMCOUNT;
    Cmedlin m(*m_presupuesto);
    // Prices use the project's current scope, not this object's `ambito`.
    const int32_t ambito = m_presupuesto->ambito_actual();
    if (m.lee(p.arg(0).i4(), p.arg(1).i4()) != 0)
        return falla();
    const Cajustes& a = m_presupuesto->ajustes();
    Arreglo lista(VT_VARIANT, m.lineas.size());
    int32_t k = 0;
    for (const Clinmed& l : m.lineas) {
        // Each row has seven cells: code, rcc, type, class, quantity rounded to decr, factor, and
        // scope price rounded to decp.
        Arreglo fila(VT_VARIANT, 7);
        (void)fila.pon(0, Variant::de_texto(l.cod));
        (void)fila.pon(1, Variant::de_i4(l.rcc));
        (void)fila.pon(2, Variant::de_i4(l.tip));
        (void)fila.pon(3, Variant::de_i4(l.cla));
        (void)fila.pon(4, Variant::de_r8(redondea(l.can0, a.decr)));
        (void)fila.pon(5, Variant::de_r8(l.fac));
        (void)fila.pon(6, Variant::de_r8(redondea(
                              precio_ambito(l.amb_des.c_str(), ambito, l.pre_des), a.decp)));
        Variant v;
        v.pon_arreglo(std::move(fila));
        (void)lista.pon(k++, v);
    }
    if (r)
        r->pon_arreglo(std::move(lista));
    return S_OK;
}

// ---------------------------------------------------------------------------------------
// docREC

docREC::docREC(Cscript* dueno, docBAS& base)
    : Cbas("docREC", dueno), m_base(base),
      m_consulta(std::make_unique<Cconsulta>(base.proyecto(), 1))
{
    // The row object holds a reference on its base, so the base and its project stay alive for as
    // long as any row object exists.
    m_base.agrega_ref();
}

docREC::~docREC()
{
    // The query is closed and freed before the base reference is given back.
    m_consulta->cierra();
    m_consulta.reset();
    m_base.libera();
}

int docREC::abre(const char* sql)
{
    // A static cursor, so that filnum can count the rows and come back.
    return m_consulta->abre(sql, ado::CursorType::OpenStatic, ado::LockType::LockReadOnly,
                            ESPERA_NO, false);
}

// Fixed names win. Any other non-empty name is accepted whether or not such a column exists, and
// gets a stable id: the first new name gives 100000, the next 100001, and a repeated name gets its
// earlier id. The column is looked up only when the member is used.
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
    // A text is matched against the column names through compara_texto, with messages silenced. An
    // integer must lie within 0..count-1. Anything else, or no match, gives -1.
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
    // A negative column or a cursor past its end reads nothing.
    return n >= 0 && !m_consulta->fin() && m_consulta->lee_columna(n, dato) == 0;
}

int32_t docREC::invoca(int32_t id, uint16_t, const Parametros& p, Variant* r, Excepcion*)
{
    if (dueno_terminado())
        return E_FAIL;
    const size_t n = p.numero();
    switch (id) {
    case ID_REC_DBDAO:
        // Forwards to the base's `dbdao`, which always stops the script.
        return n == 0 ? m_base.invoca(ID_BAS_DBDAO, DISPATCH_METHOD, p, r, nullptr)
                      : DISP_E_BADPARAMCOUNT;
    case ID_REC_BAS:
        if (r)
            r->pon_despacho(&m_base);
        return S_OK;
    case ID_REC_FINAL:
        if (n != 0)
            return DISP_E_BADPARAMCOUNT;
        // A cursor that is not open counts as at its end.
        if (r)
            r->pon_i4(!m_consulta->abierta() || m_consulta->fin() ? 1 : 0);
        return S_OK;
    case ID_REC_SIGUIENTE:
        if (n != 0)
            return DISP_E_BADPARAMCOUNT;
        // The cursor moves only while open and not at its end. The result is always 0, and only a
        // failed move interrupts the script.
        if (m_consulta->abierta() && !m_consulta->fin() && m_consulta->siguiente() != 0)
            return m_base.falla();
        if (r)
            r->pon_i4(0);
        return S_OK;
    case ID_REC_FILNUM: {
        if (n != 0)
            return DISP_E_BADPARAMCOUNT;
        int32_t filas = 0;
        // Closed or empty cursors give 0. Otherwise ultimo and then primero are called, and the
        // count is used only when both succeed.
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
        // Only an integer index is accepted here, while `camtip`, `campo` and `campof` also take a
        // name.
        if (n != 1 || p.arg(0).tipo() != VT_I4)
            return DISP_E_BADPARAMCOUNT;
        const int c = columna(p.arg(0));
        const char* nombre = c >= 0 ? m_consulta->nombre_columna(c) : nullptr;
        if (r)
            r->pon_texto(nombre ? nombre : "");
        return S_OK;
    }
    case ID_REC_CAMTIP: {
        if (n != 1 || (p.arg(0).tipo() != VT_I4 && !es_texto_bas(p.arg(0))))
            return DISP_E_BADPARAMCOUNT;
        const int c = columna(p.arg(0));
        if (r)
            r->pon_i4(c >= 0 ? m_consulta->clase_columna_n(c) : 0);
        return S_OK;
    }
    case ID_REC_CAMPO:
    case ID_REC_CAMPOF: {
        if (n != 1 || (p.arg(0).tipo() != VT_I4 && !es_texto_bas(p.arg(0))))
            return DISP_E_BADPARAMCOUNT;
        Cdato d;
        // An unknown column or an unreadable value gives the text "ERROR" instead of failing.
        // `campof` gives the formatted text.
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
    // Column members: the name is first looked up as given. If that fails and the name ends in 'f'
    // or 'F', the name without that letter is tried, and a hit gives formatted text. So "preciof"
    // reads column "precio" formatted, unless a column named "preciof" exists.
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
    // A name that matches no column fails only here, when the member is used.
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
