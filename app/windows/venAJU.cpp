/*
 * Holds two tool windows tied to a budget window. venMOD fits a table of groups of concepts either
 * for the whole budget or for the current relation, and venAJU fits the price of the current
 * decomposition through price and yield masks. Each window puts itself into its own panel slot of
 * the venPRE in its constructor and clears that slot in its destructor only while the slot still
 * points to it, so abre_ajuste_presupuesto and abre_ajuste_precio can reuse an open window. In
 * venMOD, refresca builds the Cajuste_presupuesto, grid 500 asks for each cell through celda and
 * sends edits through cambio, and ajusta applies the result. In venAJU, refresca reads the concept
 * of the current relation, and ajusta computes the changes, asks for confirmation and writes them.
 */
#include "app/windows/venAJU.h"

#include <cmath>
#include <string>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "app/windows/nucleo/copia_auto.h"
#include "app/windows/venPRE.h"
#include "framework/core/Cadena.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/sys/caminos.h"
#include "framework/sys/regini.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/diacom.h"
#include "framework/ui/mensajes.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"
#include "platform/ado/Valor.h"

namespace
{

// Id of the adjustment grid. Its column ids are this value plus the column number, so celda and
// cambio subtract it to get columns 1 to 12.
constexpr std::int32_t REJILLA_AJ = 500;

std::string texto_hijo_aj(Cventana& v, std::int32_t id)
{
    const char* t = v.texto_id(id);
    return t ? t : "";
}

// Reads the "des" column of the rcc row whose ide is the relation. Any relation that is zero or
// negative gives 0 without a query.
std::int32_t concepto_aj(venPRE& doc, std::int32_t relacion)
{
    const ado::Valor p[] = {ado::Valor(static_cast<int>(relacion))};
    return relacion > 0 ? entero_sql(doc.proyecto(), "select des from rcc where ide=?", p) : 0;
}

} // namespace

// The budget and selection adjustment.

venMOD::venMOD(venPRE& doc, bool seleccion)
    : m_doc(doc), m_seleccion(seleccion), m_tabla(doc.proyecto())
{
    // The selection and budget variants use different slots, so both can be open for the same
    // budget window at once.
    doc.panel_pre(seleccion ? Cpanel_pre::MODS : Cpanel_pre::MOD) = this;
    m_tabla.naturalezas = inilee_entero("panmod", "filnat", 0) != 0;
}

venMOD::~venMOD()
{
    (void)inigraba_entero("panmod", "filnat", m_tabla.naturalezas ? 1 : 0);
    // The slot is cleared only while it still holds this window, so a newer window in the slot is
    // left alone.
    Cventana*& p = m_doc.panel_pre(m_seleccion ? Cpanel_pre::MODS : Cpanel_pre::MOD);
    if (p == this)
        p = nullptr;
}

int venMOD::crea()
{
    const char* titulo = m_seleccion ? LEN("Ajusta importe de la selección")
                                     : LEN("Ajusta presupuesto por tipos, clases y naturalezas");
    std::string l = formatea("1  Sl1,'%s'\n", titulo);
    if (m_seleccion)
        l += formatea("1  S,'%s'\n", LEN("NOTA: Solo se tendrán en cuenta elementos que no estén "
                                         "en otros capítulos/partidas"));
    // Grid 500, whose column titles follow on the next layout line.
    l += "1    500:VCAMc101,,,:n::12z\n";
    // Only the modified amount and the factors are typed.
    l += formatea("500  '%s',-3 '%s',-12 '%s',-3 '%s',-12 '%s',-3 '%s',-12 '%s',-5 '%s',-6 "
                  "'%s',-12 '%s',12 '%s',10 '%s',10\n",
                  LEN("T"), LEN("Tipo"), LEN("C"), LEN("Clase"), LEN("N"), LEN("Naturaleza"),
                  LEN("Nº"), LEN("%"), LEN("Presupuesto"), LEN("Modificado"), LEN("Fac.Pre."),
                  LEN("Fac.Ren"));
    l += formatea("1,TH  300:BC,'%s' 310:Sl2b1,,:16x\n",
                  LEN("Realizar copia de seguridad antes de ajustar"));
    l += formatea("1,Tl0,,:::1,:m  1000:B,'%s':'%s' 1001:BC,'%s':'%s' 1002:PC 1003:PA\n",
                  LEN("Ajusta"),
                  "\xA1\xA1"
                  "01051616BAR3",
                  LEN("Filtrar por naturalezas"),
                  "\xA1\xA1"
                  "00031616ACAD");
    // The name includes the budget window's number plus one, which keeps the panels of different
    // budget windows apart.
    const std::string nombre =
        formatea("%s-%d", m_seleccion ? "panmods" : "panmod", m_doc.numero() + 1);
    if (crea_ventana(nullptr, "O", nombre.c_str(), l.c_str(), 4) != 0)
        return 1;
    pon_texto_ventana_sis(
        m_hwnd,
        m_doc.titulo_panel(m_seleccion ? LEN("Ajusta selección") : LEN("Ajusta presupuesto"))
            .c_str());
    pon_icono("\xA1\xA1"
              "03021616BAR1",
              "\xA1\xA1"
              "03021616BAR1");
    (void)pon_marca_id(300, inilee_entero("panmod", "copseg", 1));
    (void)pon_marca_id(1001, m_tabla.naturalezas ? 1 : 0);
    // The window is shown before the first refresca, because refresca fills the controls only once
    // `m_hwnd` exists.
    muestra();
    (void)refresca();
    return 0;
}

int venMOD::refresca()
{
    int e = 0;
    if (m_seleccion) {
        // The relation is stored so that ajusta later works on the same relation that was shown.
        m_relacion = m_doc.relacion_actual();
        const std::int32_t a = concepto_aj(m_doc, m_relacion);
        // When the relation has no concept, nothing is rebuilt and the previous rows stay.
        e = a > 0 ? m_tabla.construye(a, m_relacion, true) : 0;
    } else {
        e = m_tabla.construye();
    }
    // Without a window, the error is only returned and not shown.
    if (e != 0 && m_hwnd)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    if (!m_hwnd)
        return e;
    const Cpresupuesto& doc = m_doc.proyecto();
    (void)pon_texto_id(
        310, real_texto_miles(m_doc.proyecto().conceptos().pre(1), doc.ajustes().deci_efectivo()));
    (void)habilita_hijo(1000, doc.modo_edicion && !m_tabla.filas.empty() ? 1 : 0);
    (void)vcam_marca_columna(REJILLA_AJ, REJILLA_AJ + 5, m_tabla.naturalezas ? 1 : 0);
    (void)vcam_marca_columna(REJILLA_AJ, REJILLA_AJ + 6, m_tabla.naturalezas ? 1 : 0);
    (void)vcam_pon_modo(REJILLA_AJ, doc.modo_edicion ? 1 : 0);
    (void)lista_pon_numero(REJILLA_AJ, static_cast<std::int32_t>(m_tabla.filas.size()) + 1, 0, 1);
    repinta_hijo(REJILLA_AJ, 1);
    return e;
}

int venMOD::celda(void* p)
{
    Ccelda& c = *static_cast<Ccelda*>(p);
    // Columns 1 to 12 follow the header order: T, Tipo, C, Clase, N, Naturaleza, Nº, %,
    // Presupuesto, Modificado, Fac.Pre., Fac.Ren.
    const int columna = c.clave - REJILLA_AJ;
    const int n = static_cast<int>(m_tabla.filas.size());
    // Row n itself is valid and is the total row. Rows above it, and negative rows, are refused.
    if (c.fila < 0 || c.fila > n)
        return 1;
    const Cajustes& a = m_doc.proyecto().ajustes();
    const bool total = c.fila == n;
    const double presupuesto = total ? m_tabla.total_presupuesto()
                                     : m_tabla.filas[static_cast<size_t>(c.fila)].presupuesto;
    const double modificado = total ? m_tabla.total_modificado()
                                    : m_tabla.filas[static_cast<size_t>(c.fila)].modificado();
    Ctabtip& tipos = m_doc.proyecto().tipos();
    std::string t;
    // On the total row, only the label, the count sum, the shares and the two amount columns are
    // filled; the factor columns stay empty.
    if (total) {
        if (columna == 2)
            t = LEN("TOTAL");
        else if (columna == 7) {
            std::int32_t numero = 0;
            for (const Cfila_ajuste& f : m_tabla.filas)
                numero += f.numero;
            t = std::to_string(numero);
        }
    } else {
        const Cfila_ajuste& f = m_tabla.filas[static_cast<size_t>(c.fila)];
        switch (columna) {
        case 1:
            t = formatea("\1%s", tipos.icono(f.tipo, 0, 0));
            break;
        case 2:
            t = tipos.resumen(f.tipo, 0, false) ? tipos.resumen(f.tipo, 0, false) : "";
            break;
        case 3:
            // Class cells stay empty when the row has no class.
            if (f.clase)
                t = formatea("\1%s", tipos.icono(f.tipo, f.clase, 0));
            break;
        case 4:
            if (f.clase)
                t = tipos.resumen(f.tipo, f.clase, false) ? tipos.resumen(f.tipo, f.clase, false)
                                                          : "";
            break;
        case 5:
            if (f.naturaleza)
                t = "\1\xA1\xA1"
                    "01001616BAR1";
            break;
        case 6:
            t = f.rotulo;
            break;
        case 7:
            t = std::to_string(f.numero);
            break;
        default:
            break;
        }
    }
    const double todo = m_tabla.total_presupuesto();
    switch (columna) {
    case 8:
        // The share is computed only when the total is far enough from zero. For example, a row
        // with 250 out of a total of 1000 shows 25 with two decimals.
        if (std::fabs(todo) >= CERO_AJUSTE)
            t = real_texto_miles(presupuesto * 100 / todo, 2);
        break;
    case 9:
        t = real_texto_miles(presupuesto, a.deci_efectivo());
        break;
    case 10:
        t = real_texto_miles(modificado, a.deci_efectivo());
        break;
    case 11:
    case 12:
        if (!total) {
            const Cfila_ajuste& f = m_tabla.filas[static_cast<size_t>(c.fila)];
            t = real_texto(columna == 11 ? f.fac_pre : f.fac_ren, 6);
        }
        break;
    default:
        break;
    }
    (void)c.valor.pon_texto(t.c_str());
    // The numeric columns, from Nº onward, get alignment 2.
    if (columna >= 7)
        c.alineacion = 2;
    return 0;
}

int venMOD::cambio(void* p)
{
    const Ccambio_celda& c = *static_cast<Ccambio_celda*>(p);
    const int columna = c.columna - REJILLA_AJ;
    // Only the Modificado column and the two factor columns are editable. The total row index n
    // passes the check and reaches the table's edit methods like any other row.
    if (c.fila < 0 || c.fila > static_cast<int>(m_tabla.filas.size()) || columna < 10)
        return 1;
    const double x = texto_a_real(c.texto ? c.texto : "");
    if (columna == 10)
        m_tabla.edita_modificado(c.fila, x);
    else if (columna == 11 || columna == 12)
        m_tabla.edita_factor(
            c.fila, columna == 11 ? Cfactor_ajuste::precio : Cfactor_ajuste::rendimiento, x);
    repinta_hijo(REJILLA_AJ, 1);
    return 0;
}

int venMOD::ajusta()
{
    Cpresupuesto& doc = m_doc.proyecto();
    // The selection variant asks nothing and makes no copy. It applies the current total of the
    // Modificado column to the stored relation.
    if (m_seleccion) {
        std::string traza;
        const std::int32_t a = concepto_aj(m_doc, m_relacion);
        const double x = m_tabla.total_modificado();
        if (const int e = ajusta_seleccion(doc, a, m_relacion, x, traza))
            return e;
        m_doc.actualiza(2);
        (void)refresca();
        (void)m_tabla.ajusta_total(x);
        repinta_hijo(REJILLA_AJ, 1);
        return 0;
    }
    std::string texto = LEN("Quiere modificar precios y cantidades en bloque");
    // The question grows with notes on phases, on scopes when there is more than one, and on the
    // safety copy when its box is ticked.
    if (doc.num_fases() > 0)
        texto += std::string("\n") + LEN("La modificación afectará a todas las FASES");
    if (doc.num_ambitos() > 1)
        texto += std::string("\n") + LEN("La modificación no afectará a los precios de ÁMBITOS");
    const bool copia = lee_marca_id(300) != 0;
    if (copia)
        texto += formatea("\n\n(%s)", LEN("Se solicitará realizar una copia de seguridad"));
    if (persona().mensaje(Ctipo_mensaje::pregunta, LEN("Acepta modificaciones"), texto.c_str()) !=
        0)
        return 0;
    if (copia) {
        char archivo[1024] = {};
        // The suggested name is the document's file path made absolute with the extension "quz".
        std::snprintf(archivo, sizeof archivo, "%s",
                      camino_absoluto(doc.archivo.c_str(), nullptr, "quz"));
        const std::string filtro = formatea("%s (*.quz)|*.quz|", LEN("Copia comprimida"));
        // A cancelled dialog or an empty name stops the process before anything is changed.
        if (dialogo_grabar(m_hwnd, LEN("Copiar Archivo"), filtro.c_str(), "sintema.htm", archivo,
                           sizeof archivo, nullptr) != 0 ||
            !*archivo)
            return error_pon(LEN("Cancelada copia de seguridad previa\nProceso cancelado, no se "
                                 "han hecho cambios"));
        // Both objects live until the end of this block, so they cover only the compressed copy. A
        // failed copy returns before the table is applied.
        Cproceso_persona p(LEN("Realizando copia de seguridad"));
        Cespera_persona espera;
        if (const int e = copia_comprimida(doc.archivo.c_str(), archivo))
            return e;
    }
    // An error from the table returns before the document window is refreshed.
    if (const int e = m_tabla.ajusta())
        return e;
    m_doc.actualiza(2);
    (void)lista_pon_numero(REJILLA_AJ, static_cast<std::int32_t>(m_tabla.filas.size()) + 1, 0, 1);
    repinta_hijo(REJILLA_AJ, 1);
    return 0;
}

std::intptr_t venMOD::mensaje(Cmensaje& m)
{
    // Grid notifications carry a pointer to a Ccelda or a Ccambio_celda in lparam, depending on
    // the high word of wparam.
    if (m.id == REJILLA_AJ && m.mensaje == WM_COMMAND) {
        const int codigo = palabra_alta(m.wparam);
        if (codigo == VCAM_CELDA)
            return celda(reinterpret_cast<void*>(m.lparam));
        if (codigo == VCAM_CAMBIO)
            return cambio(reinterpret_cast<void*>(m.lparam));
        return 1;
    }
    if (m.mensaje != WM_ORDEN)
        return 1;
    switch (m.id) {
    case 300:
        (void)inigraba_entero("panmod", "copseg", lee_marca_id(300) != 0 ? 1 : 0);
        return 0;
    case 1000:
        if (ajusta() != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        return 0;
    case 1001:
        // Changing the nature filter rebuilds the table through refresca.
        m_tabla.naturalezas = lee_marca_id(1001) != 0;
        (void)refresca();
        return 0;
    case 1002:
        envia_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1003:
        muestra_ayuda("cubrel/ajupre.htm");
        return 0;
    default:
        return 1;
    }
}

std::intptr_t venMOD::notifica(std::uintptr_t, std::intptr_t)
{
    (void)refresca();
    return 0;
}

// The decomposition price adjustment.

venAJU::venAJU(venPRE& doc) : m_doc(doc)
{
    // Only one price adjustment slot exists per budget window.
    doc.panel_pre(Cpanel_pre::AJU) = this;
}

venAJU::~venAJU()
{
    Cventana*& p = m_doc.panel_pre(Cpanel_pre::AJU);
    if (p == this)
        p = nullptr;
}

int venAJU::crea()
{
    std::string l = "1  101:Sl1\n";
    for (const char* t :
         {LEN("PARA AJUSTAR EL PRECIO DESCOMPUESTO DEL CONCEPTO ACTUAL:"),
          LEN("Introducir la máscara de precios (sólo simples con padre único) a los que se "
              "afecta."),
          LEN("Introducir la máscara de rendimientos (sólo sin medición desglosada) a los que se "
              "afecta."),
          LEN("Introducir el precio o coste al que se quiera ajustar."),
          LEN("Marcar M.Coste (F3) para ajustar el coste (coste total) en lugar del precio "
              "(coste directo)."),
          LEN("Ejecutar AJUSTA (F4).")})
        l += formatea("1  S,'%s'\n", t);
    l += formatea("1,TH  S,'%s',:20x 200:E\n", LEN("Máscara de precios"));
    l += formatea("1,TH  S,'%s',:20x 201:E\n", LEN("Máscara de rendimientos"));
    l += formatea("1,TH  202:S,'%s',:20x 203:E\n", LEN("PRECIO"));
    // Ids 1000 and 1001 step the budget window's list, 1002 is the M.Coste box, 1003 is Ajusta,
    // 1004 closes and 1005 opens help.
    l += formatea("1,Tl0,,:::1,:m  1000:PANT PSIG 1002:BC,'%s':'%s' 1003:B,'%s':'%s' 1004:PC "
                  "1005:PA\n",
                  LEN("M.Coste"),
                  "\xA1\xA1"
                  "01001616BAR1",
                  LEN("Ajusta"),
                  "\xA1\xA1"
                  "12001616BAR2");
    if (crea_ventana(nullptr, "O", formatea("panaju-%d", m_doc.numero() + 1), l.c_str(), 4) != 0)
        return 1;
    pon_texto_ventana_sis(m_hwnd, m_doc.titulo_panel(LEN("Ajusta precio")).c_str());
    pon_icono("\xA1\xA1"
              "02021616BAR1",
              "\xA1\xA1"
              "02021616BAR1");
    muestra();
    refresca();
    return 0;
}

void venAJU::refresca()
{
    Cpresupuesto& doc = m_doc.proyecto();
    // `m_concepto` is updated even without a window, so ajusta always uses the concept of the
    // current relation.
    m_concepto = concepto_aj(m_doc, m_doc.relacion_actual());
    if (!m_hwnd)
        return;
    Ccontab& con = doc.conceptos();
    (void)pon_texto_id(101, m_concepto ? con.descripcion(m_concepto, 3) : "");
    (void)pon_texto_id(202, m_coste ? LEN("COSTE") : LEN("PRECIO"));
    (void)pon_texto_id(203, m_concepto ? real_texto(valor_ajuste_precio(doc, m_concepto, m_coste),
                                                    doc.ajustes().deci_efectivo())
                                       : "");
    const ado::Valor p[] = {ado::Valor(static_cast<int>(m_concepto))};
    // The concept counts as decomposed when at least one rcc row has it in "com".
    const bool descompuesto =
        m_concepto > 0 && entero_sql(doc, "select count(*) from rcc where com=?", p) > 0;
    (void)habilita_hijo(
        1003,
        doc.modo_edicion && m_concepto > 0 && con.tip(m_concepto) != 1 && descompuesto ? 1 : 0);
}

int venAJU::ajusta()
{
    Cpresupuesto& doc = m_doc.proyecto();
    std::vector<Ccambio_ajuste> cambios;
    // The changes are computed from the price mask (200), the yield mask (201), the target value
    // typed in field 203 and the cost flag. Nothing is written if this step fails.
    if (const int e = calcula_ajuste_precio(
            doc, m_concepto, texto_hijo_aj(*this, 200), texto_hijo_aj(*this, 201),
            texto_a_real(texto_hijo_aj(*this, 203).c_str()), m_coste, cambios))
        return e;
    // Any answer other than 0 returns 0 and discards the computed changes.
    if (persona().mensaje(Ctipo_mensaje::pregunta, LEN("Ajusta precio"),
                          texto_cambios_ajuste(doc, cambios).c_str()) != 0)
        return 0;
    if (const int e = graba_ajuste_precio(doc, cambios))
        return e;
    m_doc.actualiza(2);
    refresca();
    return 0;
}

std::intptr_t venAJU::mensaje(Cmensaje& m)
{
    if (m.mensaje != WM_ORDEN)
        return 1;
    switch (m.id) {
    case 1000:
    case 1001: {
        // Moves the current row of list 500 in the budget window back by one for 1000 or forward
        // by one for 1001, then shows the concept of the new relation.
        const std::int32_t f = m_doc.lista_actual(500);
        (void)m_doc.lista_pon_actual(500, f + (m.id == 1000 ? -1 : 1));
        refresca();
        return 0;
    }
    case 1002:
        // The box switches between price and cost both for the value shown and for the value
        // ajusta aims at.
        m_coste = lee_marca_id(1002) != 0;
        refresca();
        return 0;
    case 1003:
        if (ajusta() != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        return 0;
    case 1004:
        envia_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1005:
        muestra_ayuda("cubrel/ajucon.htm");
        return 0;
    default:
        return 1;
    }
}

std::intptr_t venAJU::notifica(std::uintptr_t, std::intptr_t)
{
    refresca();
    return 0;
}

venMOD* abre_ajuste_presupuesto(venPRE& doc, bool seleccion)
{
    if (auto* v =
            dynamic_cast<venMOD*>(doc.panel_pre(seleccion ? Cpanel_pre::MODS : Cpanel_pre::MOD))) {
        // An open window is brought forward and refreshed instead of a second one being created.
        muestra_ventana_sis(v->m_hwnd, true, true);
        (void)v->refresca();
        return v;
    }
    auto* v = new venMOD(doc, seleccion); // the window deletes it when it closes
    if (v->crea() != 0) {
        // The constructor has already filled the panel slot, and deleting the window runs the
        // destructor that clears it again.
        delete v;
        return nullptr;
    }
    return v;
}

venAJU* abre_ajuste_precio(venPRE& doc)
{
    if (auto* v = dynamic_cast<venAJU*>(doc.panel_pre(Cpanel_pre::AJU))) {
        muestra_ventana_sis(v->m_hwnd, true, true);
        v->refresca();
        return v;
    }
    auto* v = new venAJU(doc);
    if (v->crea() != 0) {
        delete v;
        return nullptr;
    }
    return v;
}
