/*
 * Provides the scopes window of a budget window. It has two pages: 906 lists the price of the
 * current concept in each scope, and 905 lists the scope definitions. Both grids ask for cells
 * through celda and send edits and row changes through cambio, and mensaje dispatches grid, drag
 * and button messages. Prices are read or written with the scope switched for the moment by
 * Cambito_temporal. Every change refreshes the budget window and then this window through
 * actualiza. ambito_traslada_fase copies the prices of the current scope into the current scope of
 * the parallel document.
 */
#include "app/windows/venAMB.h"

#include <cstring>
#include <string>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/ambitos.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "app/windows/docpeq.h"
#include "app/windows/paneles_datos.h"
#include "app/windows/venPRE.h"
#include "framework/core/Cadena.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/ui/arrastre.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/mensajes.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"
#include "platform/ado/Valor.h"

namespace
{
// Ids of the page container, its two pages and the two grids. Grid column ids are the grid id plus
// the column number.
constexpr std::int32_t PAGINAS = 900;
constexpr std::int32_t PAGINA_DEFINICION = 905;
constexpr std::int32_t PAGINA_CONCEPTO = 906;
constexpr std::int32_t LISTA_DEFINICION = 500;
constexpr std::int32_t LISTA_PRECIOS = 600;
constexpr const char* ICONO_AMBITO = "\xA1\xA1"
                                     "01011616TIPOS";

// Trims spaces, tabs and line ends at both ends, and an all-blank text gives "". For example, "
// ab \n" becomes "ab".
std::string recorta(const char* t)
{
    std::string r = t ? t : "";
    const size_t a = r.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return "";
    return r.substr(a, r.find_last_not_of(" \t\r\n") - a + 1);
}

// Scope `n` taken as current while a value is read or written.
class Cambito_temporal
{
public:
    // The previous scope is saved before the switch, and the destructor puts it back on every way
    // out of the enclosing block.
    Cambito_temporal(Cpresupuesto& d, std::int32_t n) : m_d(d), m_antes(d.ambito_actual())
    {
        d.pon_ambito_actual(n);
    }
    ~Cambito_temporal() { m_d.pon_ambito_actual(m_antes); }

private:
    Cpresupuesto& m_d;
    std::int32_t m_antes;
};

// The concepts (or phase rows) whose price text holds scope n: the count or the list.
std::string consulta_usos(Cpresupuesto& d, std::int32_t n, bool cuenta)
{
    // In a phase, the fascon rows of that phase are searched; otherwise the con table is searched.
    // For scope 3 the pattern is '*a3v*', which a text holding "a13v" does not match.
    const std::int32_t fase = d.fase_actual();
    if (fase)
        return formatea("select %s from fascon where fas=%d and amb like '*a%dv*'",
                        cuenta ? "count(*)" : "con", fase, n);
    return formatea("select %s from con where amb like '*a%dv*'", cuenta ? "count(*)" : "ide", n);
}
} // namespace

// The constructor leaves the panel slot alone. abre_ventana_ambitos fills it only after crea
// succeeds.
venAMB::venAMB(venPRE& ventana) : m_ventana(ventana) {}

venAMB::~venAMB()
{
    if (m_ventana.panel_pre(Cpanel_pre::AMB) == this)
        m_ventana.panel_pre(Cpanel_pre::AMB) = nullptr;
}

int venAMB::crea()
{
    std::string l = "1  900:TNmt1,,,:n\n";
    l += formatea("900  906:TV,'%s'\n", LEN("Ámbitos del concepto actual"));
    l += "906,T,,::d  610:SB,,16,16 Sl2,,:m Sl0b3e,,:m\n";
    l += "906  600:VCAMf1c612,,:::64x,:n::6z\n";
    l += formatea("600  '%s',-4 '%s',2\n", LEN("Ámbito"), LEN("Precio"));
    l += formatea("900  905:TV,'%s'\n", LEN("Definición de ámbitos"));
    l += formatea("905,T,,::d  510:Sl2,'%s' Sl0b3e,,:m\n", LEN("Ámbitos"));
    l += "905  500:VCAMf1c511,,,:n::6z\n";
    l += formatea("500  '%s',-1 '%s',\xB7-1 '%s',6 '%s',\xB7-2\n", LEN("Tipo"), LEN("Número"),
                  LEN("Descripción"), LEN("Referencias"));
    l += formatea("905,T,,,:m  570:B,'%s' B,'%s' B,'%s'\n", LEN("Crea ámbito"),
                  LEN("Elimina ámbito"), LEN("Borra ámbito en fase"));
    // In viewer mode the row keeps the page buttons, close and help.
    l += formatea("1,Tl0,,,:m  1000:%s%s 1006:PC PA\n", orden_botones_pagina(),
                  modo_visor() ? "" : " 1004:PPRI PTRA");
    if (crea_ventana(nullptr, "O", formatea("panamb-%d", m_ventana.numero()), l.c_str(), 4) != 0)
        return 1;
    pon_texto_ventana_sis(m_hwnd, m_ventana.titulo_panel(LEN("Ventana de ámbitos")).c_str());
    pon_icono(ICONO_AMBITO, ICONO_AMBITO);
    actualiza();
    return 0;
}

void venAMB::actualiza()
{
    Cpresupuesto& doc = m_ventana.documento();
    const bool abierto = doc.abierto != 0;
    const bool edita = abierto && doc.modo_edicion;
    // The grids have one row for each scope plus row 0, and no rows while no document is open. For
    // example, 2 scopes give 3 rows.
    const std::int32_t filas = abierto ? doc.num_ambitos() + 1 : 0;
    // Page 905.
    (void)vcam_pon_modo(LISTA_DEFINICION, edita ? 1 : 0);
    (void)habilita_hijo(570, edita ? 1 : 0);
    (void)habilita_hijo(571, edita ? 1 : 0);
    // The current row is kept while it is still in range. Otherwise it falls back to 0, or to -1
    // when there are no rows, as when a row beyond the end remains after a scope was deleted.
    std::int32_t a = lista_actual(LISTA_DEFINICION);
    (void)lista_pon_numero(LISTA_DEFINICION, filas, a >= 0 && a < filas ? a : (filas ? 0 : -1), 1);
    (void)repinta_hijo(LISTA_DEFINICION, 0);
    // Page 906.
    const std::int32_t concepto = abierto ? m_ventana.concepto_actual() : 0;
    cabecera_concepto_panel(*this, m_ventana, 610, concepto);
    (void)vcam_pon_modo(LISTA_PRECIOS, edita ? 1 : 0);
    // On the prices page, the current row follows the document's current scope rather than the
    // last row clicked.
    a = abierto ? doc.ambito_actual() : -1;
    (void)lista_pon_numero(LISTA_PRECIOS, filas, a >= 0 && a < filas ? a : (filas ? 0 : -1), 1);
    (void)repinta_hijo(LISTA_PRECIOS, 0);
    (void)habilita_hijo(1004, abierto ? 1 : 0);
    (void)habilita_hijo(1005, abierto ? 1 : 0);
}

std::intptr_t venAMB::notifica(std::uintptr_t, std::intptr_t)
{
    if (m_hwnd)
        actualiza();
    return 0;
}

void venAMB::muestra_error(int estado)
{
    // Nothing is shown without error text. Callers clear `ultimo_error` first so that an older
    // message is not shown again.
    if (estado != 0 && *ultimo_error)
        (void)dialogo_error_cad(Cadena(ultimo_error));
}

int venAMB::celda(void* p)
{
    Ccelda& c = *static_cast<Ccelda*>(p);
    Cpresupuesto& doc = m_ventana.documento();
    const std::int32_t n = c.fila;
    // The row number is the scope number, with scope 0 in the first row.
    if (!doc.abierto || n < 0 || n > doc.num_ambitos())
        return 1;
    if (n == doc.ambito_actual() && c.dc)
        c.color_texto = 0x000080; // the current scope
    Ctabamb& amb = doc.ambitos();
    if (c.clave == LISTA_PRECIOS + 1) {
        (void)c.valor.pon_texto(n == 0 ? amb.nombre_ambito(0).c_str()
                                       : formatea("%d %s", n, amb.nombre_ambito(n).c_str()));
        return 0;
    }
    if (c.clave == LISTA_PRECIOS + 2) {
        const std::int32_t concepto = m_ventana.concepto_actual();
        if (!concepto)
            return 0;
        // The price is read with scope n current, so each row shows that scope's price. A zero
        // price stays blank.
        Cambito_temporal t(doc, n);
        Cdato v;
        if (doc.conceptos().valor_campo("pre", concepto, v) == 0 && v.real() != 0)
            (void)c.valor.pon_texto(real_texto_miles(v.real(), v.decimales()));
        c.alineacion = 2;
        return 0;
    }
    switch (c.clave - LISTA_DEFINICION) {
    case 1:
        (void)c.valor.pon_texto(formatea("\1%s", ICONO_AMBITO));
        c.alineacion = 1;
        return 0;
    case 2:
        (void)c.valor.pon_entero(n);
        return 0;
    case 3:
        (void)c.valor.pon_texto(amb.nombre_ambito(n).c_str());
        return 0;
    case 4:
        // Scope 0 gets no reference count.
        if (n > 0)
            (void)c.valor.pon_entero(entero_sql(doc, consulta_usos(doc, n, true).c_str()));
        return 0;
    default:
        return 1;
    }
}

int venAMB::renombra(std::int32_t n, const char* texto)
{
    Cpresupuesto& doc = m_ventana.documento();
    if (n < 0 || n > doc.num_ambitos())
        return error_mensaje("%s", LEN("No hay ámbito seleccionado"));
    // The name is trimmed before it is written to "res".
    const std::string t = recorta(texto);
    Cdato v = Cdato::Cdato_texto(t.c_str());
    if (const int e = doc.ambitos().modifica_campo(n, "res", v, nullptr))
        return e;
    // The budget window is refreshed only when the renamed scope is the current one.
    if (n == doc.ambito_actual())
        m_ventana.actualiza(4);
    return 0;
}

int venAMB::graba_precio(std::int32_t n, const char* texto)
{
    Cpresupuesto& doc = m_ventana.documento();
    const std::int32_t concepto = m_ventana.concepto_actual();
    // A call without a current concept, or with a scope out of range, writes nothing and is not an
    // error.
    if (!concepto || n < 0 || n > doc.num_ambitos())
        return 0;
    int e = 0;
    {
        // The inner block ends before actualiza, so the previous scope is back before the budget
        // window refreshes.
        Cambito_temporal t(doc, n);
        e = doc.conceptos().modifica_campo_texto(concepto, texto ? texto : "", nullptr, "_pref");
    }
    m_ventana.actualiza(2);
    return e;
}

void venAMB::selecciona_definicion(std::int32_t n)
{
    Cpresupuesto& doc = m_ventana.documento();
    if (n < 0 || n > doc.num_ambitos())
        return;
    muestra_error(doc.ambitos().pon_actual(n));
    // Scope 0 only becomes current and selects no concepts.
    if (n == 0) {
        m_ventana.actualiza(4);
        return;
    }
    const std::string sql =
        formatea("select ide from con where ide in (%s)", consulta_usos(doc, n, false).c_str());
    // Selects the concepts that use scope n, with the scope's name as the title of the selection.
    m_ventana.pon_seleccion_sql(sql.c_str(), doc.ambitos().nombre_ambito(n).c_str());
    m_ventana.actualiza(4);
}

void venAMB::crea_ambito()
{
    // Clearing the error first means muestra_error shows only what this operation reports.
    ultimo_error[0] = 0;
    muestra_error(ambito_nuevo(m_ventana.documento()));
    m_ventana.actualiza(4);
    actualiza();
}

void venAMB::elimina_ambito(std::int32_t n)
{
    ultimo_error[0] = 0;
    muestra_error(ambito_elimina(m_ventana.documento(), n));
    m_ventana.actualiza(4);
    actualiza();
}

void venAMB::borra_en_fase(std::int32_t n)
{
    ultimo_error[0] = 0;
    Cpresupuesto& doc = m_ventana.documento();
    // Clears the scope in the document's current phase, which is why the budget window is
    // refreshed with code 2.
    muestra_error(ambito_borra_en_fase(doc, n, doc.fase_actual()));
    m_ventana.actualiza(2);
    actualiza();
}

void venAMB::intercambia_filas(std::int32_t a, std::int32_t b)
{
    Cpresupuesto& doc = m_ventana.documento();
    // Scope 0 is neither dragged nor a target; only in edit mode.
    if (!doc.modo_edicion || a <= 0 || b <= 0 || a == b)
        return;
    ultimo_error[0] = 0;
    muestra_error(ambito_cambia_posicion(doc, a, b));
    m_ventana.actualiza(4);
    actualiza();
}

int venAMB::cambio(void* p)
{
    const Ccambio_celda& c = *static_cast<Ccambio_celda*>(p);
    Cpresupuesto& doc = m_ventana.documento();
    if (!doc.abierto)
        return 1;
    if (c.columna == VCAM_FILA) {
        // Only a move to a scope other than the current one does anything.
        if (c.fila >= 0 && c.fila <= doc.num_ambitos() && c.fila != doc.ambito_actual()) {
            // When this registered window shows the definitions page, a row change also selects
            // the scope's concepts; otherwise it only changes the current scope.
            if (m_ventana.panel_pre(Cpanel_pre::AMB) == this &&
                contenedor_valor(PAGINAS) == PAGINA_DEFINICION)
                selecciona_definicion(c.fila);
            else {
                muestra_error(doc.ambitos().pon_actual(c.fila));
                m_ventana.actualiza(4);
            }
        }
        return 0;
    }
    if (c.columna == VCAM_ELIMINA) {
        // Scope 0 is never deleted from the grid, and deletion needs edit mode.
        if (c.fila >= 1 && doc.modo_edicion)
            elimina_ambito(c.fila);
        return 1; // the grid keeps its rows: the refresh recounts them
    }
    // New scopes come only from the "Crea ámbito" button, not from grid inserts.
    if (c.columna == VCAM_INSERTA)
        return 1;
    // The description column (503) renames the scope, and the price column (602) writes the price.
    if (c.columna == LISTA_DEFINICION + 3) {
        muestra_error(renombra(c.fila, c.texto));
        actualiza();
        return 0;
    }
    if (c.columna == LISTA_PRECIOS + 2) {
        muestra_error(graba_precio(c.fila, c.texto));
        actualiza();
        return 0;
    }
    return 1;
}

std::intptr_t venAMB::mensaje(Cmensaje& m)
{
    if ((m.id == LISTA_DEFINICION || m.id == LISTA_PRECIOS) && m.mensaje == WM_COMMAND) {
        const int codigo = palabra_alta(m.wparam);
        if (codigo == VCAM_CELDA && m.lparam)
            return celda(reinterpret_cast<void*>(m.lparam));
        if (codigo == VCAM_CAMBIO && m.lparam)
            return cambio(reinterpret_cast<void*>(m.lparam));
        // Code 513 records the current row as the drag source. It refuses row 0 and any drag
        // outside edit mode, and otherwise adds "amb" to the drag data.
        if (m.id == LISTA_DEFINICION && codigo == 513) {
            m_origen_arrastre = lista_actual(LISTA_DEFINICION);
            if (!m_ventana.documento().modo_edicion || m_origen_arrastre <= 0)
                return 1;
            Carrastre& a = estado_arrastre_controles();
            (void)a.datos.agrega_texto("amb");
            return 0;
        }
        if (m.id == LISTA_DEFINICION && codigo == 512)
            return m_ventana.documento().modo_edicion ? 0 : 1;
        // Code 514 swaps the recorded source row with the drag target, and intercambia_filas
        // checks both rows again.
        if (m.id == LISTA_DEFINICION && codigo == 514) {
            intercambia_filas(m_origen_arrastre, estado_arrastre_controles().elemento_destino);
            return 0;
        }
        return 1;
    }
    // A page change refreshes both grids. It returns 1 so the message is not taken as handled.
    if (m.id == PAGINAS) {
        actualiza();
        return 1;
    }
    if (m.mensaje != WM_ORDEN)
        return 1;
    switch (m.id) {
    case 570:
        crea_ambito();
        return 0;
    case 571:
        // The three definition buttons act on the current row of the definition grid.
        elimina_ambito(lista_actual(LISTA_DEFINICION));
        return 0;
    case 572:
        borra_en_fase(lista_actual(LISTA_DEFINICION));
        return 0;
    case 1000:
    case 1001:
        (void)(es_siguiente(m.id) ? m_ventana.siguiente() : m_ventana.anterior());
        return 0;
    case 1004:
        muestra_error(m_ventana.imprime_informes(this, "amb_*", ""));
        return 0;
    case 1005:
        ultimo_error[0] = 0;
        muestra_error(ambito_traslada_fase(m_ventana));
        actualiza();
        return 0;
    case 1006:
        (void)publica_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1007:
        muestra_ayuda("cubrel/amb.htm");
        return 0;
    default:
        return 1;
    }
}

venAMB* abre_ventana_ambitos(venPRE& v, const char* posicion)
{
    if (auto* a = dynamic_cast<venAMB*>(v.panel_pre(Cpanel_pre::AMB))) {
        muestra_ventana_sis(a->m_hwnd, true);
        pon_foco(a->m_hwnd);
        return a;
    }
    auto* a = new venAMB(v);
    if (a->crea() != 0) {
        delete a;
        return nullptr;
    }
    // The panel slot is filled only after crea succeeds, so a failed window is never registered.
    v.panel_pre(Cpanel_pre::AMB) = a;
    a->muestra(posicion);
    return a;
}

int ambito_traslada_fase(venDOC& v)
{
    venDOC* p = v.paralela();
    if (!p || !p->documento().abierto)
        return error_pon(LEN("No está abierto el archivo paralelo"));
    Cpresupuesto& otro = p->documento();
    if (!otro.modo_edicion)
        return error_pon(LEN("El archivo paralelo no está en edición"));
    Cpresupuesto& doc = v.documento();
    const std::int32_t s = doc.ambito_actual(), d = otro.ambito_actual();
    auto nombre = [](Cpresupuesto& x, std::int32_t n) {
        return n == 0 ? std::string(LEN("PROYECTO")) : x.ambitos().nombre_ambito(n);
    };
    // The same file, compared without regard to case, lets concept ids be used as they are.
    // Another file matches each concept by code, type and class.
    const bool mismo = strcasecmp(doc.archivo.c_str(), otro.archivo.c_str()) == 0;
    const std::string texto =
        mismo ? formatea("%s\n(%s > %s)", LEN("Quiere trasladar el ámbito de fase"),
                         nombre(doc, s).c_str(), nombre(otro, d).c_str())
              : formatea("%s\n(%s: %s > %s: %s)", LEN("Quiere trasladar el ámbito de fase"),
                         doc.archivo.c_str(), nombre(doc, s).c_str(), otro.archivo.c_str(),
                         nombre(otro, d).c_str());
    if (persona().mensaje(Ctipo_mensaje::pregunta, LEN("Trasladar ámbito de fase"),
                          texto.c_str()) != 0)
        return 0;
    Ctransaccion t(doc);
    // The transaction is started on the source document, and a failure to start returns -1.
    if (t.inicia() != 0)
        return -1;
    // When the target scope is not 0, its prices in the parallel document's current phase are
    // cleared first.
    if (d != 0)
        if (const int e = ambito_borra_fase(otro, d, otro.fase_actual()))
            return e;
    const std::int32_t fase = doc.fase_actual();
    // Only concepts that use scope s and never appear in "com" of rcc are taken.
    const std::string sql =
        fase ? formatea("select con from fascon where fas=%d and amb like '*a%dv*' and con not "
                        "in (select com from rcc)",
                        fase, s)
             : formatea("select ide from con where amb like '*a%dv*' and ide not in (select com "
                        "from rcc)",
                        s);
    Clis conceptos(4);
    if (const int e = consulta_enteros(sql.c_str(), doc, conceptos))
        return e;
    std::int32_t n = 0;
    for (int i = 0; i < conceptos.numero(); ++i) {
        const std::int32_t c = *conceptos.elemento<std::int32_t>(i);
        std::int32_t destino = c;
        if (!mismo) {
            Ccontab& con = doc.conceptos();
            const std::int32_t tipo = con.tip(c), clase = con.cla(c);
            const std::string codigo =
                con.lee_campo(c, "cod").texto() ? con.lee_campo(c, "cod").texto() : "";
            // busca_crea finds the concept in the other document or creates it. Any result of 0 or
            // less skips that concept without counting it.
            destino = otro.conceptos().busca_crea(codigo.c_str(), tipo, clase, nullptr, 0);
            if (destino <= 0)
                continue;
        }
        Cdato precio = Cdato::Cdato_doble(doc.conceptos().pre(c), -1);
        if (const int e = otro.conceptos().modifica_campo(destino, "pre", precio, nullptr))
            return e;
        otro.conceptos().marca_cambio(destino);
        // `n` counts only the prices actually written, and that count is reported at the end.
        ++n;
    }
    if (const int e = t.confirma())
        return e;
    p->actualiza(2);
    // No message is shown when no price was moved.
    if (n)
        (void)persona().mensaje(Ctipo_mensaje::informa, LEN("Precios trasladados"),
                                formatea("%s (%d)", LEN("Trasladados precios de ámbitos"), n));
    return 0;
}
