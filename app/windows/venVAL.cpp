/*
 * Shows and edits the values stored for the document window's current concept, the table of value
 * types ("valtip") and the options or bounds of the selected type. crea builds a window with a
 * header, a two-page tab holding the values list (300) and the types list (500) with its options
 * list (600), and a button bar. notifica refreshes the header and lists when the concept changes.
 * Lists ask for cells through celda. Edits, drags and orders come through mensaje to the cambio_
 * and comando methods, which write to "val" and "valtip". The row-to-ide vectors m_tipos and
 * m_todos must be reloaded whenever the type order or the concept's type and class change.
 */
#include "app/windows/venVAL.h"

#include <algorithm>
#include <cstring>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/tabtip.h"
#include "app/budget/valores.h"
#include "app/db/Creferencias.h"
#include "app/db/Ctabla.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "app/windows/docpeq.h"
#include "app/windows/seltip.h"
#include "app/windows/venDOC.h"
#include "framework/core/Cadena.h"
#include "framework/core/Cdato.h"
#include "framework/core/campos.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/ui/arrastre.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/interfaces.h"
#include "framework/ui/marco.h"
#include "framework/ui/persona_ui.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"
#include "platform/ado/Valor.h"

namespace
{

// The concepts selected in the document window (the current row's when none).
std::vector<std::int32_t> conceptos_ventana(venDOC& v)
{
    std::vector<std::int32_t> c;
    // The selection holds int32 reference positions. concepto() turns each into a concept ide, and
    // zero or negative results are dropped, so the vector can be shorter than the selection.
    for (int i = 0; i < v.seleccion().numero(); ++i)
        if (const std::int32_t k =
                v.referencias().concepto(*v.seleccion().elemento<std::int32_t>(i));
            k > 0)
            c.push_back(k);
    return c;
}

// Whether the parallel window moves with the owner: the concepts next to both current
// positions, in the direction of the move, have the same code.
bool sigue_paralelo(venDOC& v, venDOC& p, bool siguiente)
{
    Creferencias& a = v.referencias();
    Creferencias& b = p.referencias();
    // paso picks the neighbour in the direction of the move: with actual 4 and siguiente true,
    // positions 5 of both windows are compared.
    const std::int32_t paso = siguiente ? 1 : -1;
    const std::int32_t ka = a.concepto(a.actual + paso), kb = b.concepto(b.actual + paso);
    // If either window has no concept beyond its current position, the parallel window stays put.
    if (ka <= 0 || kb <= 0)
        return false;
    // The first code is copied into a string before the second lee_campo call, so the comparison
    // does not depend on the first returned pointer. A null code from the parallel document never
    // matches.
    const char* ca = v.documento().conceptos().lee_campo(ka, "cod").texto_temporal();
    const std::string codigo = ca ? ca : "";
    const char* cb = p.documento().conceptos().lee_campo(kb, "cod").texto_temporal();
    return cb && codigo == cb;
}

// PAGINAS_VAL is the tab container and 903/905 its pages. A cell's column key is the list id plus
// the column number, so 306 is column 6 of the values list.
constexpr std::int32_t PAGINAS_VAL = 900, PAGINA_VALORES = 903, PAGINA_TIPOS = 905;
constexpr std::int32_t LISTA_VALORES = 300, LISTA_TIPOS = 500, LISTA_OPCIONES = 600;

// Indexed by data type 0 to 12, in the same order as nombre_tipo. icono_tipo_valor guards the
// index.
const char* const ICONOS_TIPO[] = {"¡¡01001616LETRAS", "¡¡11001616LETRAS", "¡¡04001616LETRAS",
                                   "¡¡05001616LETRAS", "¡¡07001616LETRAS", "¡¡27001616LETRAS",
                                   "¡¡28001616LETRAS", "¡¡29001616LETRAS", "¡¡30001616LETRAS",
                                   "¡¡31001616LETRAS", "¡¡32001616LETRAS", "¡¡17001616LETRAS",
                                   "¡¡19001616LETRAS"};

// Localized name of data type 0 to 12. Any other number gives an empty string.
const char* nombre_tipo(int tipo)
{
    switch (tipo) {
    case 0:
        return LEN("Sí/No");
    case 1:
        return LEN("Lista de opciones");
    case 2:
        return LEN("Nº Entero");
    case 3:
        return LEN("Fecha");
    case 4:
        return LEN("Hora");
    case 5:
        return LEN("Real con 1 decimal");
    case 6:
        return LEN("Real con 2 decimal");
    case 7:
        return LEN("Real con 3 decimal");
    case 8:
        return LEN("Real con 4 decimal");
    case 9:
        return LEN("Real con 5 decimal");
    case 10:
        return LEN("Real con 6 decimal");
    case 11:
        return LEN("Real coma flotante");
    case 12:
        return LEN("Texto");
    default:
        return "";
    }
}

// Copies the field into a std::string. A null table, a non-positive ide or a null text all give an
// empty string.
std::string texto_val(Ctabla* t, std::int32_t ide, const char* campo)
{
    if (!t || ide <= 0)
        return {};
    const char* s = t->lee_campo(ide, campo).texto_temporal();
    return s ? s : "";
}

// The '?' markers in sql take the values of p in order. Ides are read as int32 elements of a Clis
// of element size 4. When consulta_enteros returns nonzero, the result is an empty vector.
std::vector<std::int32_t> ides_val(Cpresupuesto& doc, const char* sql,
                                   std::span<const ado::Valor> p = {})
{
    std::vector<std::int32_t> v;
    Clis l(4);
    if (consulta_enteros(sql, doc, l, p) == 0)
        for (int i = 0; i < l.numero(); ++i)
            v.push_back(*l.elemento<std::int32_t>(i));
    return v;
}

// The options of a list type; the three bounds of the others.
void opciones_de(const std::string& rango, int tipo, Clistex& salida)
{
    // Starts from an empty output, so yes/no and text types, which have no options or bounds, end
    // with none.
    salida.libera();
    if (tipo == VALOR_SI_NO || tipo == VALOR_TEXTO)
        return;
    std::vector<std::string> partes;
    size_t i = 0;
    for (;;) {
        const size_t j = rango.find('|', i);
        // substr with npos takes the rest of the text. "a||c" splits into "a", "", "c".
        partes.push_back(rango.substr(i, j == std::string::npos ? j : j - i));
        if (j == std::string::npos)
            break;
        i = j + 1;
    }
    // Without this an empty range would give one empty part, and a list type would show one blank
    // option.
    if (rango.empty())
        partes.clear();
    // Other types always get exactly three bounds: "1|5" becomes "1", "5", "". Extra parts are
    // dropped.
    if (tipo != VALOR_LISTA)
        partes.resize(3);
    for (const std::string& p : partes)
        (void)salida.agrega(p.c_str());
}

// The data-type dialog "Tipo de valor": 13 rows, a double click accepts.
class diatipval : public Cventana
{
public:
    // The dialog writes the chosen row, which equals the data type, into the caller's variable.
    // dialogo_tipo_valor then reads that variable after the modal loop.
    diatipval(std::int32_t& resultado) : m_resultado(resultado) {}
    std::intptr_t mensaje(Cmensaje& m) override
    {
        // Cells are answered only for rows 0 to 12. Column 501 is the icon, 502 the row number
        // itself, and any other column the type's name.
        if (m.id == 500 && m.mensaje == WM_COMMAND) {
            const int codigo = palabra_alta(m.wparam);
            if (codigo == VCAM_CELDA) {
                Ccelda& c = *reinterpret_cast<Ccelda*>(m.lparam);
                if (c.fila < 0 || c.fila > 12)
                    return 1;
                if (c.clave == 501) {
                    (void)c.valor.pon_texto(formatea("\1%s", ICONOS_TIPO[c.fila]));
                    c.alineacion = 1;
                } else if (c.clave == 502) {
                    (void)c.valor.pon_entero(c.fila);
                } else {
                    (void)c.valor.pon_texto(nombre_tipo(c.fila));
                }
                return 0;
            }
            // Activating a row accepts the current row, as button order 1000 does.
            if (codigo == VCAM_CAMBIO &&
                reinterpret_cast<Ccambio_celda*>(m.lparam)->columna == VCAM_ACTIVA) {
                m_resultado = lista_actual(500);
                envia_mensaje(m_hwnd, WM_CLOSE, 0, 0);
                return 0;
            }
            return 1;
        }
        if (m.mensaje != WM_ORDEN)
            return 1;
        switch (m.id) {
        case 1000:
            m_resultado = lista_actual(500);
            envia_mensaje(m_hwnd, WM_CLOSE, 0, 0);
            return 0;
        // Cancel reports -1, which dialogo_tipo_valor passes on as "no choice".
        case 1001:
            m_resultado = -1;
            envia_mensaje(m_hwnd, WM_CLOSE, 0, 0);
            return 0;
        case 1002:
            muestra_ayuda("cubrel/val.htm");
            return 0;
        default:
            return 1;
        }
    }

private:
    // A reference to a local of dialogo_tipo_valor. That local stays alive because the function
    // waits in bucle_modal before returning.
    std::int32_t& m_resultado;
};

// The data type chosen, -1 when cancelled. Without a person the script's answer is the type.
std::int32_t dialogo_tipo_valor(Hventana dueno, std::int32_t actual)
{
    // Layout text for crea_ventana: list 500 with 13 rows and a button bar whose orders 1000 to
    // 1002 are handled in diatipval::mensaje.
    std::string l = "1  500:VCAM*,,:::48x,:::13Z\n";
    l += formatea("500 '·',-1 '%s',·-1 '%s',-4\n", LEN("Ide"), LEN("Descripción"));
    l += "1,Tl0,,,:m  1000:PAC PCA PA\n";
    // Stays MODAL_PENDIENTE until the dialog writes a result.
    std::int32_t resultado = MODAL_PENDIENTE;
    auto* d = new diatipval(resultado); // deleted with its window
    // If the window cannot be created, the dialog is deleted here and the call counts as
    // cancelled.
    if (d->crea_ventana(dueno, "P", "tabval_diatip", l.c_str(), 4) != 0) {
        delete d;
        return -1;
    }
    pon_texto_ventana_sis(d->m_hwnd, LEN("Tipo de valor"));
    (void)d->lista_pon_numero(500, 13, std::clamp(actual, 0, 12), 0);
    d->muestra();
    // When answers do not come from a person, the dialog is shown, the recorded answer is taken,
    // and the window is closed without a modal loop. An answer outside 0 to 12 becomes -1.
    if (modo_respuestas() != Cmodo_respuestas::persona) {
        Cpregunta p;
        p.ventana = "tabval_diatip";
        p.titulo = LEN("Tipo de valor");
        std::int32_t valor = RESPUESTA_CERRADA;
        (void)persona().responde(p, valor);
        envia_mensaje(d->m_hwnd, WM_CLOSE, 0, 0);
        return valor >= 0 && valor <= 12 ? valor : -1;
    }
    // The handle is copied before the loop because d is deleted with its window and must not be
    // read after it closes.
    const Hventana h = d->m_hwnd;
    (void)bucle_modal(resultado, h, true);
    // Any value outside 0 to 12, such as cancel or a still-pending result, gives -1.
    return resultado >= 0 && resultado <= 12 ? resultado : -1;
}

// The columns both lists show of a value type: 1 the icon of its kind of data, 3 to 5 its
// code, summary and range. 0 when the column is one of them, else 1.
int celda_tipo_valor(Ccelda& c, int columna, Ctabla* t, std::int32_t tv)
{
    // Both lists share columns 1 and 3 to 5. A return of 1 leaves column 2 and columns 6 and 7 to
    // the caller. With no table, column 1 asks for icon -1, which is an empty name.
    switch (columna) {
    case 1:
        (void)c.valor.pon_texto(formatea("\1%s", icono_tipo_valor(t ? tipo_de_datos(*t, tv) : -1)));
        c.alineacion = 1;
        return 0;
    case 3:
        (void)c.valor.pon_texto(texto_val(t, tv, "cod").c_str());
        return 0;
    case 4:
        (void)c.valor.pon_texto(texto_val(t, tv, "res").c_str());
        return 0;
    case 5:
        (void)c.valor.pon_texto(texto_val(t, tv, "ran").c_str());
        return 0;
    default:
        return 1;
    }
}

} // namespace

const char* icono_tipo_valor(int tipo)
{
    return tipo >= 0 && tipo <= 12 ? ICONOS_TIPO[tipo] : "";
}

const char* nombre_tipo_valor(int tipo)
{
    return nombre_tipo(tipo);
}

// Keeps references to the document window and its document, so both must outlive the panel.
venVAL::venVAL(venDOC& ventana) : m_ventana(ventana), m_doc(ventana.documento()) {}

venVAL::~venVAL()
{
    // The slot is cleared only if it still points to this panel. abre_panel_valores relies on that
    // slot to find the open panel.
    Cventana*& p = m_ventana.panel(Cpanel_doc::valores);
    if (p == this)
        p = nullptr;
}

Ctabval* venVAL::valores()
{
    // Null when the document has no "val" table or it is not a Ctabval, so every caller checks the
    // pointer.
    return dynamic_cast<Ctabval*>(m_doc.tabla("val"));
}

Ctabla* venVAL::tipos_tabla()
{
    return m_doc.tabla("valtip");
}

int venVAL::crea(const char* posicion)
{
    // The header holds icon 100 and text 101. Tab 900 holds page 903 with the values list and page
    // 905 with the types and options lists. The column titles follow the column numbers used by
    // the celda_ methods.
    std::string l = "1,10:T  100:SB,,16,16  101:Sl2,,:2m\n";
    l += "1 15:SHm0,,\n";
    l += "1  900:TNmt1,,,:n\n";
    l += formatea("900  903:TVc13,'%s'\n", LEN("Valores"));
    l += formatea("903,T  S,'%s' 390:Sb3e,,:m:d\n",
                  LEN("Valores definidos para el concepto actual"));
    l += "903  300:VCAMc390,,,:n::6z\n";
    l += formatea("300  '%s',-1 '%s',·-1 '%s',·-2  '%s',-3 '%s',·-3 '%s',3 '%s',·3\n", LEN("Tip"),
                  LEN("Ide"), LEN("C.Valor"), LEN("Tipo de valor"), LEN("Rango de valor"),
                  LEN("Valor"), LEN("Comentario"));
    l += formatea("900  905:TVc13,'%s'\n", LEN("Tipos de Valores"));
    l += formatea("905,T  S,'%s' 590:Sb3e,,:m:d\n",
                  LEN("Tipos de valores definidos por tipo y clase de conceptos"));
    l += "905  500:VCAMc590,,,:n::6z\n";
    l += formatea("500  '%s',-1 '%s',·-1 '%s',2 '%s',6 '%s',·4 '%s',-1\n", LEN("Tip"), LEN("Ide"),
                  LEN("Código"), LEN("Descripción"), LEN("Rango de valor"), LEN("TyC"));
    l += "905  D\n";
    l += formatea("905,T  S,'%s' 690:Sb3e,,:m:d\n", LEN("Rango del valor seleccionado"));
    l += "905  600:VCAMc690,,,:n::6z\n";
    l += formatea("600  '%s',-1 '%s',4 '%s',-1\n", LEN("Rango"),
                  LEN("Valor o descripción del rango"), LEN("Usos"));
    // In visor mode the bar gets order 1006 and no Repite button. Otherwise it carries Repite and
    // order 1005.
    if (modo_visor())
        l += formatea("1,Tl0,,,:m  1000:%s 1006:PC PA\n", orden_botones_pagina());
    else
        l += formatea("1,Tl0,,,:m  1000:%s B,'%s':'%s' 1005:PTRA PC PA\n", orden_botones_pagina(),
                      LEN("Repite"), "¡¡02031616BAR3");
    // The window name includes the document window's number plus one, so each document window's
    // panel has its own name. A creation failure returns 1, and abre_panel_valores then deletes
    // the panel.
    if (crea_ventana(nullptr, "O", formatea("panval-%d", m_ventana.numero() + 1), l.c_str(), 4) !=
        0)
        return 1;
    pon_texto_ventana_sis(m_hwnd, m_ventana.titulo_panel(LEN("Ventana de valores")).c_str());
    pon_icono("¡¡10071616BAR3", "¡¡10071616BAR3");
    // An empty position string is passed as null.
    muestra(posicion && *posicion ? posicion : nullptr);
    (void)notifica(1, 0);
    return 0;
}

std::intptr_t venVAL::notifica(std::uintptr_t codigo, std::intptr_t)
{
    // Code 500 is ignored, and nothing is done before the window exists.
    if (codigo == 500 || !m_hwnd)
        return 0;
    const bool archivo = m_doc.abierto != 0;
    const std::int32_t actual = archivo ? m_ventana.concepto_actual() : 0;
    // Only nonzero codes re-enable the move and parallel buttons, by whether the file is open.
    if (codigo != 0) {
        for (std::int32_t id : {1000, 1001, 1005})
            (void)habilita_hijo(id, archivo ? 1 : 0);
    }
    // Code 0 means the current concept may have moved, and it acts only when the concept differs
    // from the shown one.
    if (codigo == 0 && actual == m_concepto)
        return 0;
    // With code 0 and no current concept, m_concepto is kept, so the panel goes on showing the
    // last concept.
    if (actual != 0 || codigo != 0)
        m_concepto = actual;
    Ccontab& con = m_doc.conceptos();
    // The header: the concept's icon, then its code and summary.
    (void)pon_texto_id(100, m_concepto > 0
                                ? m_doc.tipos().icono(con.tip(m_concepto), con.cla(m_concepto), 0)
                                : "");
    const char* resumen = m_concepto > 0 ? con.res(m_concepto) : nullptr;
    (void)pon_texto_id(101, m_concepto > 0
                                ? formatea("%s  %s", texto_val(&con, m_concepto, "cod").c_str(),
                                           resumen ? resumen : "")
                                : "");
    // Edit mode is tested again on every notification.
    m_editable = m_concepto > 0 && m_doc.modo_edicion != 0 && !m_doc.concepto_bloqueado(m_concepto);
    // Nonzero codes force the type lists to be reloaded.
    refresca_listas(codigo != 0);
    (void)habilita_hijo(1002, m_editable && conceptos_ventana(m_ventana).size() > 1 ? 1 : 0);
    (void)habilita_hijo(1005, m_concepto > 0 ? 1 : 0);
    return 0;
}

void venVAL::refresca_listas(bool fuerza)
{
    // While the types page is visible, nothing is reloaded unless forced. Command 900 forces the
    // reload.
    const bool valores_visibles = contenedor_valor(PAGINAS_VAL) != PAGINA_TIPOS;
    if (!valores_visibles && !fuerza)
        return;
    Ccontab& con = m_doc.conceptos();
    const std::int32_t tipo = m_concepto > 0 ? con.tip(m_concepto) : 0;
    const std::int32_t clase = m_concepto > 0 ? con.cla(m_concepto) : 0;
    // m_tipos depends only on the concept's type and class, so the query runs again only when they
    // change or when forced. mueve_tipos sets m_tipo to -1 to force it.
    if (tipo != m_tipo || clase != m_clase || fuerza) {
        m_tipo = tipo;
        m_clase = clase;
        const ado::Valor p[] = {ado::Valor(static_cast<int>(tipo)),
                                ado::Valor(static_cast<int>(clase))};
        // A zero contip or concla means the value type applies to every type or class. A concept
        // of type 2 and class 5 sees types with (0,0), (2,0), (0,5) and (2,5).
        m_tipos = ides_val(m_doc,
                           "select ide from valtip where (contip=0 or contip=?) and (concla=0 or "
                           "concla=?) order by pos",
                           p);
    }
    (void)vcam_pon_modo(LISTA_VALORES, m_editable ? 1 : 0);
    (void)lista_pon_numero(LISTA_VALORES, static_cast<std::int32_t>(m_tipos.size()), 0, 1);
    repinta_hijo(LISTA_VALORES, 1);
    // m_todos holds every value type in pos order, and a row number of the types list indexes it.
    m_todos = ides_val(m_doc, "select ide from valtip order by pos");
    (void)vcam_pon_modo(LISTA_TIPOS, m_doc.modo_edicion ? 1 : 0);
    (void)lista_pon_numero(LISTA_TIPOS, static_cast<std::int32_t>(m_todos.size()), 0, 1);
    repinta_hijo(LISTA_TIPOS, 1);
    // With no type selected, the options list is emptied and made read-only.
    if (m_tipo_valor == 0) {
        m_opciones.libera();
        (void)vcam_pon_modo(LISTA_OPCIONES, 0);
        (void)lista_pon_numero(LISTA_OPCIONES, 0, 0, 0);
    }
}

void venVAL::selecciona_tipo_valor(std::int32_t tipo_valor)
{
    // The data type is -1 without a types table. opciones_de then gives the list-free split of the
    // range, which is three bounds.
    m_tipo_valor = tipo_valor;
    Ctabla* t = tipos_tabla();
    m_tipo_datos = t ? tipo_de_datos(*t, tipo_valor) : -1;
    opciones_de(texto_val(t, tipo_valor, "ran"), m_tipo_datos, m_opciones);
    // The state is set even without a window. Only the display update needs one.
    if (!m_hwnd)
        return;
    (void)vcam_pon_modo(
        LISTA_OPCIONES,
        m_doc.modo_edicion && m_tipo_datos != VALOR_SI_NO && m_tipo_datos != VALOR_TEXTO ? 1 : 0);
    (void)lista_pon_numero(LISTA_OPCIONES, m_opciones.numero(), 0, 1);
    repinta_hijo(LISTA_OPCIONES, 1);
}

int venVAL::celda(void* p)
{
    const Ccelda& c = *static_cast<Ccelda*>(p);
    // A key falls in a list's range strictly above its id, so 306 goes to the values list, while
    // key 300 itself is not handled.
    if (c.clave > LISTA_VALORES && c.clave < LISTA_VALORES + 100)
        return celda_valores(p);
    if (c.clave > LISTA_TIPOS && c.clave < LISTA_TIPOS + 100)
        return celda_tipos(p);
    if (c.clave > LISTA_OPCIONES && c.clave < LISTA_OPCIONES + 100)
        return celda_opciones(p);
    return 1;
}

int venVAL::celda_valores(void* p)
{
    Ccelda& c = *static_cast<Ccelda*>(p);
    // Row numbers index m_tipos. A row outside it returns 1, unhandled.
    if (c.fila < 0 || c.fila >= static_cast<std::int32_t>(m_tipos.size()))
        return 1;
    const std::int32_t tv = m_tipos[static_cast<size_t>(c.fila)];
    Ctabla* t = tipos_tabla();
    const int columna = c.clave - LISTA_VALORES;
    if (celda_tipo_valor(c, columna, t, tv) == 0)
        return 0;
    Ctabval* v = valores();
    const ado::Valor par[] = {ado::Valor(static_cast<int>(m_concepto)),
                              ado::Valor(static_cast<int>(tv))};
    switch (columna) {
    case 2: {
        // Column 2 shows the ide of the "val" row for this concept and type, and stays blank when
        // none exists.
        const std::int32_t ide =
            m_concepto > 0 ? entero_sql(m_doc, "select ide from val where con=? and tip=?", par)
                           : 0;
        if (ide > 0)
            (void)c.valor.pon_entero(ide);
        return 0;
    }
    case 6: {
        if (!v || m_concepto <= 0)
            return 0;
        const int datos = t ? tipo_de_datos(*t, tv) : -1;
        Cdato d;
        (void)lee_valor(*v, m_concepto, tv, d);
        // Yes/no values show one of two icons chosen by the logical value instead of text.
        if (datos == VALOR_SI_NO) {
            (void)c.valor.pon_texto(d.logico() ? "\1¡¡08001616BAR3" : "\1¡¡07001616BAR3");
            c.alineacion = 1;
            return 0;
        }
        const char* s = d.texto_formato(true, true, true);
        const std::string texto = s ? s : "";
        (void)c.valor.pon_texto(texto.c_str());
        // A value outside the type's range is drawn in a different text colour.
        if (valor_fuera_de_rango(texto_val(t, tv, "ran").c_str(), datos, d))
            c.color_texto = 0x0000FF;
        return 0;
    }
    case 7: {
        const std::int32_t ide =
            m_concepto > 0 ? entero_sql(m_doc, "select ide from val where con=? and tip=?", par)
                           : 0;
        // The comment is read from the "_com" field of the same "val" row that column 2 shows.
        if (v && ide > 0)
            (void)c.valor.pon_texto(texto_val(v, ide, "_com").c_str());
        return 0;
    }
    default:
        return 1;
    }
}

int venVAL::celda_tipos(void* p)
{
    Ccelda& c = *static_cast<Ccelda*>(p);
    if (c.fila < 0 || c.fila >= static_cast<std::int32_t>(m_todos.size()))
        return 1;
    const std::int32_t tv = m_todos[static_cast<size_t>(c.fila)];
    Ctabla* t = tipos_tabla();
    const int columna = c.clave - LISTA_TIPOS;
    if (celda_tipo_valor(c, columna, t, tv) == 0)
        return 0;
    switch (columna) {
    case 2:
        (void)c.valor.pon_entero(tv);
        return 0;
    case 6: {
        // The concept-type icon appears only when contip is nonzero. A type open to all concept
        // types leaves the cell blank.
        const std::int32_t ct = t ? t->lee_campo(tv, "contip").entero() : 0;
        const std::int32_t cc = t ? t->lee_campo(tv, "concla").entero() : 0;
        if (ct != 0) {
            (void)c.valor.pon_texto(formatea("\1%s", m_doc.tipos().icono(ct, cc, 0)));
            c.alineacion = 1;
        }
        return 0;
    }
    default:
        return 1;
    }
}

int venVAL::celda_opciones(void* p)
{
    Ccelda& c = *static_cast<Ccelda*>(p);
    if (c.fila < 0 || c.fila >= m_opciones.numero())
        return 1;
    const bool lista = m_tipo_datos == VALOR_LISTA;
    switch (c.clave - LISTA_OPCIONES) {
    case 1:
        // For lists the row index is shown, the number stored in val1 when that option is chosen,
        // as column 3's count query uses. Other types label rows 0 to 2 as minimum, middle and
        // maximum.
        if (lista)
            (void)c.valor.pon_entero(c.fila);
        else
            (void)c.valor.pon_texto(c.fila == 0   ? LEN("Mínimo")
                                    : c.fila == 1 ? LEN("Medio")
                                                  : LEN("Máximo"));
        return 0;
    case 2:
        (void)c.valor.pon_texto(m_opciones.texto(c.fila));
        return 0;
    case 3: {
        // For lists, column 3 counts the values that chose this option. For other types, row 0
        // alone shows how many values of this type exist.
        if (lista) {
            const ado::Valor par[] = {ado::Valor(static_cast<int>(m_tipo_valor)),
                                      ado::Valor(static_cast<int>(c.fila))};
            (void)c.valor.pon_entero(
                entero_sql(m_doc, "select count(*) from val where tip=? and val1=?", par));
        } else if (c.fila == 0) {
            const ado::Valor par[] = {ado::Valor(static_cast<int>(m_tipo_valor))};
            (void)c.valor.pon_entero(
                entero_sql(m_doc, "select count(*) from val where tip=?", par));
        }
        return 0;
    }
    default:
        return 1;
    }
}

int venVAL::escribe_valor(std::int32_t tipo_valor, const char* texto)
{
    Ctabval* v = valores();
    if (!v || m_concepto <= 0)
        return error_pon(LEN("No hay concepto seleccionado"));
    // Text that trims to empty deletes the concept's value for this type. If none exists, nothing
    // happens and 0 is returned.
    const std::string t = recortado(texto ? texto : "");
    if (t.empty()) {
        const ado::Valor par[] = {ado::Valor(static_cast<int>(m_concepto)),
                                  ado::Valor(static_cast<int>(tipo_valor))};
        const std::int32_t ide =
            entero_sql(m_doc, "select ide from val where con=? and tip=?", par);
        return ide > 0 ? v->elimina(ide, ELIMINA_SIN_REFERENCIAS) : 0;
    }
    // Finds or creates the "val" row for the concept and type. A negative result returns -1, and
    // zero reports that the value cannot be created.
    const std::int32_t ide = v->busca_relacion(m_concepto, tipo_valor, BUSCA_CREA);
    if (ide <= 0)
        return ide < 0 ? -1 : error_pon(LEN("No se puede crear el valor"));
    return v->modifica_campo_texto(ide, t.c_str(), nullptr, "_val");
}

int venVAL::escribe_comentario(std::int32_t tipo_valor, const char* texto)
{
    Ctabval* v = valores();
    if (!v || m_concepto <= 0)
        return error_pon(LEN("No hay concepto seleccionado"));
    // Unlike escribe_valor, an empty comment still finds or creates the value row and writes an
    // empty comment.
    const std::int32_t ide = v->busca_relacion(m_concepto, tipo_valor, BUSCA_CREA);
    if (ide <= 0)
        return ide < 0 ? -1 : error_pon(LEN("No se puede crear el valor"));
    return v->modifica_campo_texto(ide, recortado(texto ? texto : "").c_str(), nullptr, "_com");
}

// Writes the data type into "tip" of each row in order and stops at the first failure, keeping the
// rows already changed.
int venVAL::cambia_tipo(const std::vector<std::int32_t>& ides, std::int32_t tipo)
{
    Ctabla* t = tipos_tabla();
    if (!t)
        return -1;
    for (std::int32_t ide : ides) {
        Cdato d;
        (void)d.pon_entero(tipo);
        if (const int e = t->modifica_campo(ide, "tip", d, nullptr))
            return e;
    }
    return 0;
}

std::vector<std::int32_t> venVAL::seleccion_tipos()
{
    std::vector<std::int32_t> v;
    const Clis* s = nullptr;
    if (auto* l = static_cast<Cinterfaz_lista*>(interfaz_id(LISTA_TIPOS, "L")))
        s = l->seleccion();
    // Selected row numbers are turned into ides, and rows outside m_todos are dropped.
    if (s)
        for (int i = 0; i < s->numero(); ++i) {
            const std::int32_t f = *s->elemento<std::int32_t>(i);
            if (f >= 0 && f < static_cast<std::int32_t>(m_todos.size()))
                v.push_back(m_todos[static_cast<size_t>(f)]);
        }
    const std::int32_t f = lista_actual(LISTA_TIPOS);
    // With no usable selection, the current row is used. The result is empty only when neither
    // exists.
    if (v.empty() && f >= 0 && f < static_cast<std::int32_t>(m_todos.size()))
        v.push_back(m_todos[static_cast<size_t>(f)]);
    return v;
}

int venVAL::cambio_valores(void* p)
{
    const Ccambio_celda& c = *static_cast<Ccambio_celda*>(p);
    if (c.fila < 0 || c.fila >= static_cast<std::int32_t>(m_tipos.size()))
        return 1;
    const std::int32_t tv = m_tipos[static_cast<size_t>(c.fila)];
    int e = 0;
    // Activating a yes/no value flips it by writing "No" or "Sí". A list value gets the text "*".
    // Other data types return 1 and leave the activation unhandled.
    if (c.columna == VCAM_ACTIVA) {
        if (!m_editable)
            return 0;
        Ctabla* t = tipos_tabla();
        const int datos = t ? tipo_de_datos(*t, tv) : -1;
        if (datos == VALOR_SI_NO) {
            Cdato d;
            (void)lee_valor(*valores(), m_concepto, tv, d);
            Cdato negado = Cdato::Cdato_texto(d.logico() ? "No" : "Sí");
            e = pon_valor(*valores(), m_concepto, tv, negado);
        } else if (datos == VALOR_LISTA) {
            e = escribe_valor(tv, "*");
        } else {
            return 1;
        }
    } else if (c.columna == LISTA_VALORES + 6) {
        e = escribe_valor(tv, c.texto);
    } else if (c.columna == LISTA_VALORES + 7) {
        e = escribe_comentario(tv, c.texto);
    } else {
        return 1;
    }
    // On a failure the last error is shown. The list is repainted either way, and -1 reports the
    // failure.
    if (e != 0)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    repinta_hijo(LISTA_VALORES, 1);
    return e != 0 ? -1 : 0;
}

int venVAL::cambio_tipos(void* p)
{
    const Ccambio_celda& c = *static_cast<Ccambio_celda*>(p);
    Ctabla* t = tipos_tabla();
    if (!t)
        return 1;
    const std::int32_t n = static_cast<std::int32_t>(m_todos.size());
    // tv is 0 for a row outside m_todos or for a new row that has no record yet.
    const std::int32_t tv = c.fila >= 0 && c.fila < n ? m_todos[static_cast<size_t>(c.fila)] : 0;
    int e = 0;
    switch (c.columna) {
    case VCAM_FILA:
        // Moving to a row selects its type, which refills the options list.
        selecciona_tipo_valor(tv);
        return 0;
    case VCAM_INSERTA:
        if (!m_doc.modo_edicion)
            return -1;
        // Inserting adds only a placeholder 0. The record is created when a code is typed. With 4
        // rows, row 9 is clamped to 4, so it is appended.
        m_todos.insert(m_todos.begin() + std::clamp(c.fila, 0, n), 0);
        return 0;
    case VCAM_ELIMINA:
        if (!m_doc.modo_edicion)
            return -1;
        // A real type is deleted only if nothing refers to it. A placeholder is just removed from
        // the vector.
        if (tv > 0 && (e = t->elimina(tv, ELIMINA_SIN_REFERENCIAS)) != 0) {
            (void)dialogo_error_cad(Cadena(ultimo_error));
            return -1;
        }
        if (c.fila >= 0 && c.fila < n)
            m_todos.erase(m_todos.begin() + c.fila);
        return 0;
    case VCAM_ACTIVA: {
        auto* g = dynamic_cast<venVCAM*>(hijo(LISTA_TIPOS));
        const std::int32_t col = g ? g->m_columna_actual : 0;
        // In edit mode, activating column 1 opens the data-type dialog and column 6 the concept
        // type and class choice. Otherwise the document window selects the concepts that hold a
        // value of this type.
        if (col == 1 && m_doc.modo_edicion)
            return comando(580);
        if (col == 6 && m_doc.modo_edicion)
            return comando(581);
        if (tv > 0)
            m_ventana.pon_seleccion_sql(
                formatea("select con.ide from con,val where val.tip=%d and val.con=con.ide order "
                         "by con.tip,con.cla,con.cod",
                         tv),
                texto_val(t, tv, "cod").c_str());
        return 0;
    }
    default:
        break;
    }
    if (c.columna == LISTA_TIPOS + 3 && tv == 0 && c.fila >= 0 && c.fila < n) {
        // A new row gets its value type when a code is typed.
        std::string codigo;
        // Codes lose every space: " A B " becomes "AB".
        for (const char* s = c.texto; s && *s; ++s)
            if (*s != ' ')
                codigo += *s;
        const std::int32_t ide = crea_registro_bd(*t, Cdato::Cdato_texto(codigo.c_str()));
        if (ide <= 0) {
            (void)dialogo_error_cad(Cadena(ultimo_error));
            return -1;
        }
        // The row list given to inserta_posicion has 0 at the new row and the known ides
        // elsewhere. The placeholder is replaced by the new ide only if that succeeds.
        Clis filas(4);
        for (std::int32_t i = 0; i < n; ++i) {
            const std::int32_t x = i == c.fila ? 0 : m_todos[static_cast<size_t>(i)];
            (void)filas.agrega(&x);
        }
        if ((e = inserta_posicion(filas, *t, ide, c.fila)) == 0)
            m_todos[static_cast<size_t>(c.fila)] = ide;
    } else if (tv > 0 && c.columna == LISTA_TIPOS + 3) {
        std::string codigo;
        for (const char* s = c.texto; s && *s; ++s)
            if (*s != ' ')
                codigo += *s;
        e = t->modifica_campo_texto(tv, codigo.c_str(), nullptr, "cod");
    } else if (tv > 0 && (c.columna == LISTA_TIPOS + 4 || c.columna == LISTA_TIPOS + 5)) {
        e = t->modifica_campo_texto(tv, recortado(c.texto ? c.texto : "").c_str(), nullptr,
                                    c.columna == LISTA_TIPOS + 4 ? "res" : "ran");
        // Changing the range of the selected type reloads its options at once.
        if (e == 0 && c.columna == LISTA_TIPOS + 5 && tv == m_tipo_valor)
            selecciona_tipo_valor(tv);
    } else {
        return 1;
    }
    if (e != 0) {
        (void)dialogo_error_cad(Cadena(ultimo_error));
        return -1;
    }
    repinta_hijo(LISTA_TIPOS, 1);
    return 0;
}

int venVAL::cambio_opciones(void* p)
{
    const Ccambio_celda& c = *static_cast<Ccambio_celda*>(p);
    // Options need a selected value type.
    if (m_tipo_valor <= 0)
        return 1;
    int e = 0;
    switch (c.columna) {
    case VCAM_INSERTA:
        // Only list types accept new or deleted options, and other types refuse with -1.
        if (m_tipo_datos != VALOR_LISTA)
            return -1;
        e = opcion_inserta(m_doc, m_tipo_valor, c.fila);
        break;
    case VCAM_ELIMINA:
        if (m_tipo_datos != VALOR_LISTA)
            return -1;
        e = opcion_elimina(m_doc, m_tipo_valor, c.fila);
        break;
    case VCAM_ACTIVA:
        // Activating an option selects in the document window the concepts whose value picked it
        // (val1 equal to the row).
        if (m_tipo_datos == VALOR_LISTA && c.fila >= 0)
            m_ventana.pon_seleccion_sql(
                formatea("select con from val where tip=%d and val1=%d", m_tipo_valor, c.fila),
                m_opciones.texto(c.fila));
        return 0;
    default:
        // Key 602, the option text, is the only editable column.
        if (c.columna != LISTA_OPCIONES + 2)
            return 1;
        e = opcion_cambia(m_doc, m_tipo_valor, c.fila, c.texto);
        break;
    }
    if (e != 0) {
        (void)dialogo_error_cad(Cadena(ultimo_error));
        return -1;
    }
    // The options are reloaded from the stored range, and the types list is repainted because its
    // range column shows that text.
    selecciona_tipo_valor(m_tipo_valor);
    repinta_hijo(LISTA_TIPOS, 1);
    return 0;
}

int venVAL::repite()
{
    const std::vector<std::int32_t> sel = conceptos_ventana(m_ventana);
    const std::int32_t f = lista_actual(LISTA_VALORES);
    // Needs at least two selected concepts and a valid current row of the values list.
    if (sel.size() < 2 || f < 0 || f >= static_cast<std::int32_t>(m_tipos.size()))
        return 0;
    const std::int32_t tv = m_tipos[static_cast<size_t>(f)];
    Ctabval* v = valores();
    if (!v)
        return -1;
    Cdato d;
    (void)lee_valor(*v, m_concepto, tv, d);
    const std::string nombre = texto_val(tipos_tabla(), tv, "res");
    // Any nonzero answer to the question cancels without changes.
    if (persona().mensaje(Ctipo_mensaje::pregunta, LEN("Repite campo"),
                          formatea("%s\n(%s)",
                                   LEN("¿Quiere repetir el campo actual\nen todos los conceptos "
                                       "seleccionados?"),
                                   nombre.c_str())) != 0)
        return 0;
    // The current concept and non-positive ides are skipped. Each target gets its own copy of the
    // value, and the first failure stops the loop, keeping earlier writes.
    for (std::int32_t k : sel) {
        if (k == m_concepto || k <= 0)
            continue;
        Cdato copia;
        (void)copia.copia(d);
        if (const int e = pon_valor(*v, k, tv, copia))
            return e;
    }
    return 0;
}

// The checks run in this order, and the first failing one sets the error. 0 means the parallel
// file is open, in edit mode, has its values panel and a current concept.
int venVAL::comprueba_paralelo()
{
    venDOC* p = m_ventana.paralela();
    if (!p || !p->documento().abierto)
        return error_pon(LEN("No está abierto el archivo paralelo"));
    if (!p->documento().modo_edicion)
        return error_pon(LEN("El archivo paralelo no está en edición"));
    if (!p->panel(Cpanel_doc::valores))
        return error_pon(LEN("No está abierta la ventana paralela"));
    if (p->concepto_actual() <= 0)
        return error_pon(LEN("No hay concepto seleccionado en la ventana paralela"));
    return 0;
}

int venVAL::comando(std::int32_t id)
{
    switch (id) {
    case 580: {
        const std::vector<std::int32_t> sel = seleccion_tipos();
        if (sel.empty() || !m_doc.modo_edicion)
            return 0;
        Ctabla* t = tipos_tabla();
        // The dialog opens on the data type of the first selected row.
        const std::int32_t actual = t ? tipo_de_datos(*t, sel.front()) : 0;
        const std::int32_t elegido = dialogo_tipo_valor(m_hwnd, actual);
        if (elegido < 0)
            return 0;
        if (cambia_tipo(sel, elegido) != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        repinta_hijo(LISTA_TIPOS, 1);
        selecciona_tipo_valor(m_tipo_valor);
        return 0;
    }
    case 581: {
        const std::vector<std::int32_t> sel = seleccion_tipos();
        Ctabla* t = tipos_tabla();
        if (sel.empty() || !t || !m_doc.modo_edicion)
            return 0;
        // The choice starts from the first selected type's concept type and class. A nonzero
        // result from selecciona_tipo means nothing was chosen.
        std::int32_t tipo = t->lee_campo(sel.front(), "contip").entero();
        std::int32_t clase = t->lee_campo(sel.front(), "concla").entero();
        if (selecciona_tipo(tipo, clase, m_hwnd, m_doc, true) != 0)
            return 0;
        for (std::int32_t ide : sel) {
            Cdato a, b;
            (void)a.pon_entero(tipo);
            (void)b.pon_entero(clase);
            // The first failing row shows the error and stops, keeping the rows already changed.
            if (t->modifica_campo(ide, "contip", a, nullptr) != 0 ||
                t->modifica_campo(ide, "concla", b, nullptr) != 0) {
                (void)dialogo_error_cad(Cadena(ultimo_error));
                break;
            }
        }
        repinta_hijo(LISTA_TIPOS, 1);
        return 0;
    }
    case 900:
        refresca_listas(true);
        return 0;
    case 1000:
    case 1001: {
        // The parallel window is moved first because sigue_paralelo compares the neighbours of
        // both current positions, which would change once this window moved. The own window then
        // moves, and notifica(0) follows the new concept.
        if (venDOC* p = m_ventana.paralela())
            if (sigue_paralelo(m_ventana, *p, id == 1001)) {
                Cmensaje o(p->m_hwnd, WM_ORDEN, static_cast<std::uintptr_t>(id), 0, id);
                (void)p->mensaje(o);
            }
        Cmensaje o(m_ventana.m_hwnd, WM_ORDEN, static_cast<std::uintptr_t>(id), 0, id);
        (void)m_ventana.mensaje(o);
        (void)notifica(0, 0);
        return 0;
    }
    case 1002:
        if (repite() != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        repinta_hijo(LISTA_VALORES, 1);
        return 0;
    case 1005:
        if (comprueba_paralelo() != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        return 0;
    case 1006:
        envia_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1007:
        muestra_ayuda("cubrel/val.htm");
        return 0;
    default:
        return 1;
    }
}

std::intptr_t venVAL::mensaje(Cmensaje& m)
{
    if (m.mensaje == WM_COMMAND &&
        (m.id == LISTA_VALORES || m.id == LISTA_TIPOS || m.id == LISTA_OPCIONES)) {
        const int codigo = palabra_alta(m.wparam);
        if (codigo == VCAM_CELDA)
            return celda(reinterpret_cast<void*>(m.lparam));
        // In the types list, codes 512 and 513 return 1 outside edit mode. In edit mode 513 starts
        // a drag and 512 returns 0.
        if (m.id == LISTA_TIPOS && (codigo == 512 || codigo == 513))
            return m_doc.modo_edicion ? (codigo == 513 ? inicia_arrastre() : 0) : 1;
        // Code 514 drops at the row stored as the drag destination.
        if (m.id == LISTA_TIPOS && codigo == 514)
            return suelta(estado_arrastre_controles().elemento_destino);
        if (codigo == VCAM_CAMBIO) {
            void* c = reinterpret_cast<void*>(m.lparam);
            if (m.id == LISTA_VALORES)
                return cambio_valores(c);
            if (m.id == LISTA_TIPOS)
                return cambio_tipos(c);
            return cambio_opciones(c);
        }
        return 1;
    }
    // Orders, from buttons or forwarded, all go through comando.
    if (m.mensaje == WM_ORDEN)
        return comando(m.id);
    return 1;
}

int venVAL::inicia_arrastre()
{
    // The selected row numbers of the types list go into the shared drag state, tagged "valtip".
    // An empty selection returns 1 and starts no drag.
    Carrastre& a = estado_arrastre_controles();
    a.indices.libera();
    if (auto* l = static_cast<Cinterfaz_lista*>(interfaz_id(LISTA_TIPOS, "L")))
        if (const Clis* s = l->seleccion())
            (void)a.indices.agrega_de(*s);
    if (a.indices.numero() == 0)
        return 1;
    a.datos.libera();
    (void)a.datos.agrega_texto("valtip");
    return 0;
}

int venVAL::suelta(std::int32_t destino)
{
    // Only value types on their own page, in edit mode.
    if (!m_doc.modo_edicion || contenedor_valor(PAGINAS_VAL) != PAGINA_TIPOS)
        return 0;
    std::vector<std::int32_t> filas;
    const Carrastre& a = estado_arrastre_controles();
    for (int i = 0; i < a.indices.numero(); ++i)
        filas.push_back(*a.indices.elemento<std::int32_t>(i));
    return mueve_tipos(filas, destino);
}

int venVAL::mueve_tipos(const std::vector<std::int32_t>& filas, std::int32_t destino)
{
    Ctabla* t = tipos_tabla();
    const std::int32_t n = static_cast<std::int32_t>(m_todos.size());
    if (!t || filas.empty())
        return 0;
    // A destination outside 0 to n falls back to the current row, or to the end when there is
    // none.
    if (destino < 0 || destino > n) {
        const std::int32_t actual = m_hwnd ? lista_actual(LISTA_TIPOS) : -1;
        destino = actual >= 0 ? actual : n;
    }
    Clis lista(4), seleccion(4);
    for (std::int32_t ide : m_todos)
        (void)lista.agrega(&ide);
    std::int32_t primera = n, antes = 0;
    // Rows outside m_todos are skipped. antes counts moved rows above the destination: moving rows
    // 1 and 2 to 5 gives antes 2, so the cursor ends on row 3.
    for (std::int32_t f : filas) {
        if (f < 0 || f >= n)
            continue;
        (void)seleccion.agrega(&f);
        primera = std::min(primera, f);
        if (f < destino)
            ++antes;
    }
    if (seleccion.numero() == 0)
        return 0;
    (void)seleccion.agrega(&destino);
    // The move runs inside a transaction that is confirmed only when mueve_seleccion succeeds. On
    // failure the error is shown and its code returned.
    Ctransaccion tr(m_doc);
    int e = tr.inicia();
    if (e == 0)
        e = mueve_seleccion(lista, seleccion, *t);
    if (e == 0)
        e = tr.confirma();
    if (e != 0) {
        (void)dialogo_error_cad(Cadena(ultimo_error));
        return e;
    }
    // Positions changed, so m_todos is read again in pos order.
    m_todos = ides_val(m_doc, "select ide from valtip order by pos");
    if (m_hwnd) {
        (void)lista_pon_numero(LISTA_TIPOS, static_cast<std::int32_t>(m_todos.size()),
                               std::max(0, destino - antes), 1);
        repinta_hijo(LISTA_TIPOS, 1);
    }
    m_tipo = -1; // the first page reloads its order
    return 0;
}

venVAL* abre_panel_valores(venDOC& ventana, const char* posicion)
{
    // Each document window has one values panel. An open one is shown and focused instead of being
    // created again.
    if (auto* v = dynamic_cast<venVAL*>(ventana.panel(Cpanel_doc::valores))) {
        muestra_ventana_sis(v->m_hwnd, true, true);
        pon_foco(v->m_hwnd);
        return v;
    }
    auto* v = new venVAL(ventana); // the window deletes it when it closes
    // The slot is set before crea, and if creation fails the slot is cleared again and the panel
    // deleted, returning null.
    ventana.panel(Cpanel_doc::valores) = v;
    if (v->crea(posicion) != 0) {
        ventana.panel(Cpanel_doc::valores) = nullptr;
        delete v;
        return nullptr;
    }
    return v;
}
