/*
 * Runs a document window's classification panel: a tabbed window with one grid for the labels of
 * the chosen classification and another for every classification with its label count. The panel
 * reads the document's label table through tabla() and clasificacion() on each use. actualiza()
 * rebuilds the cached row lists (m_rotulos, m_usos, m_por_tipo) from SQL queries and then
 * repaints. The grids pull cells through celda() and push edits through cambio() and
 * edita_celda(), while button orders reach mensaje() and dispatch to search, merge, associate,
 * print, transfer and delete actions. The abre_clasificacion functions create the panel once per
 * document window, register it in that window's classification slot, and reuse it afterwards.
 */
#include "app/windows/venROT.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/rotulos.h"
#include "app/budget/tabtip.h"
#include "app/budget/textos.h"
#include "app/db/Cconsulta.h"
#include "app/db/Ctabent.h"
#include "app/db/consultas.h"
#include "app/shell/informes/venINFSEL.h"
#include "app/windows/venDOC.h"
#include "framework/core/Cadena.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/regini.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/interfaces.h"
#include "framework/ui/mensajes.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"
#include "platform/ado/Valor.h"

namespace
{
// Child ids for the tab container, its two pages and the two grids. celda() sends cell keys above
// ROT_CLASES to the classifications grid, so grid columns run from ROT_REJILLA+1 to +5 and from
// ROT_CLASES+1 to +5.
constexpr std::int32_t ROT_PAGINAS = 900;
constexpr std::int32_t ROT_ACTUAL = 901;
constexpr std::int32_t ROT_TODAS = 902;
constexpr std::int32_t ROT_REJILLA = 500;
constexpr std::int32_t ROT_CLASES = 600;
// Icon of the panel window, passed to pon_icono for both of its icon arguments.
constexpr const char* ICONO_ROT = "\xA1\xA1"
                                  "01021616BAR1";

// Trims spaces, tabs, CR and LF from both ends. A null pointer or an all-whitespace text gives an
// empty string; for example, "  AB \n" gives "AB".
std::string recorta_rot(const char* t)
{
    std::string r = t ? t : "";
    const size_t a = r.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return "";
    return r.substr(a, r.find_last_not_of(" \t\r\n") - a + 1);
}

// "number·code": the icon number and the code; false for a plain code.
bool numero_codigo(const std::string& t, std::int32_t& numero, std::string& codigo)
{
    // Requires a nonempty run of digits before the first separator. For 12, then the separator,
    // then " AB", numero becomes 12 and codigo "AB". A leading separator or a non-digit such as
    // "1a" returns false and leaves both outputs unchanged, which edita_celda relies on.
    const size_t p = t.find('\xB7');
    if (p == std::string::npos || p == 0)
        return false;
    for (size_t i = 0; i < p; ++i)
        if (t[i] < '0' || t[i] > '9')
            return false;
    numero = std::atoi(t.substr(0, p).c_str());
    codigo = recorta_rot(t.substr(p + 1).c_str());
    return true;
}

// Pairs of integers of a query (two columns) into a map.
void lee_pares(Cbd& bd, const char* sql, std::map<std::int32_t, std::int32_t>& pares)
{
    // A failing query leaves the map as it was. Rows whose columns cannot be read are skipped, a
    // repeated key keeps the last value, and a failed step ends the read early.
    Cconsulta q(bd);
    if (q.ejecuta(sql) != 0)
        return;
    for (; !q.fin();) {
        Cdato a, b;
        if (q.lee_columna(0, a) == 0 && q.lee_columna(1, b) == 0)
            pares[a.entero()] = b.entero();
        if (q.siguiente() != 0)
            break;
    }
}

const char* icono_rotulo(Ctabla& rot, std::int32_t ide)
{
    // Icons are off when the "ico2" setting of section "estado" is 0 (the default is 1). A
    // nonpositive ide or a stored icon number of 0 also gives no icon.
    if (inilee_entero("estado", "ico2", 1) == 0 || ide <= 0)
        return nullptr;
    const std::int32_t n = rot.lee_campo_ide_dato(ide, "ico").entero();
    return n ? texto_icono_tipo(n, 0) : nullptr;
}
} // namespace

venROT::venROT(venDOC& ventana, int clasificacion)
    : m_ventana(ventana), m_clasificacion(clasificacion)
{
}

venROT::~venROT()
{
    // Clears the document window's slot only while it still points at this panel, so a slot
    // holding another panel is left alone.
    if (m_ventana.panel(Cpanel_doc::clasificacion) == this)
        m_ventana.panel(Cpanel_doc::clasificacion) = nullptr;
}

Ctabrot* venROT::tabla() const
{
    Cpresupuesto& doc = m_ventana.documento();
    // Null while the document is closed; every action checks for this before touching labels.
    return doc.abierto ? tabla_rotulos(doc) : nullptr;
}

const Cclasificacion* venROT::clasificacion() const
{
    Ctabrot* rot = tabla();
    // m_clasificacion is an index into the label table's classification list. A value of -1 or one
    // past the end gives null, which the panel treats as having no current classification.
    if (!rot || m_clasificacion < 0 ||
        m_clasificacion >= static_cast<int>(rot->lista_clasificaciones().size()))
        return nullptr;
    return &rot->lista_clasificaciones()[static_cast<size_t>(m_clasificacion)];
}

int venROT::crea()
{
    const bool visor = modo_visor();
    // The layout is assembled as one description string. The pieces with ids 1001–1003 and 1005
    // are appended only outside viewer mode, so a viewer gets no icon, merge, associate or
    // transfer controls.
    std::string l = "1  900:TNmt1,,,:n\n";
    l += formatea("900  901:TV,'%s'\n", LEN("Actual"));
    l += formatea("901,T,,::d  200:Sl2,'%s',:m 201:Sl0b3e,,:m\n", LEN("Clasificación por:"));
    l += "901  500:VCAMf1,,,:n::12z\n";
    l += formatea("500  '%s',-1 '%s',-1 '%s',2 '%s',6 '%s',-1\n", LEN("Tipo"), LEN("Ide"),
                  LEN("Código"), LEN("Descripción"), LEN("Usos"));
    l += formatea("900  902:TV,'%s'\n", LEN("Todas"));
    l += "902  600:VCAMf1,,,:n::12z\n";
    l += formatea("600  '%s',-1 '%s',-1 '%s',3 '%s',4 '%s',-1\n", LEN("Tipo"), LEN("Ide"),
                  LEN("Tabla"), LEN("Campo"), LEN("Número"));
    l += formatea("1,Tl0,,:::1,:m  1000:B,'%s':'%s'", LEN("Busca"),
                  "\xA1\xA1"
                  "05001616BAR1");
    if (!visor)
        l += formatea(" 1001:B,'%s...':'%s' 1002:B,'%s...':'%s' 1003:B,'%s':'%s'", LEN("Icono"),
                      "\xA1\xA1"
                      "01001616BOCAS",
                      LEN("Fusiona"),
                      "\xA1\xA1"
                      "00001616TEXTO",
                      LEN("Asocia"),
                      "\xA1\xA1"
                      "08001616LIBROS");
    l += " N,,m  1004:PPRI";
    if (!visor)
        l += " 1005:PTRA";
    l += " 1006:PC PA";
    l += formatea(" 1008:BCb2f0,:'%s':'%s' 1009:Bb2f0,:'%s':'%s' 1010:Bb2f0,:'%s':'%s'\n",
                  "\xA1\xA1"
                  "06051616BAR3",
                  LEN("Presenta únicamente rótulos utilizados"),
                  "\xA1\xA1"
                  "08001616BAR1",
                  LEN("Busca conceptos sin clasificar"),
                  "\xA1\xA1"
                  "03031616BAR1",
                  LEN("Eliminar"));
    // A failed creation returns 1 before anything else is set, and abre_clasificacion then deletes
    // the panel. The window name carries the document window's number.
    if (crea_ventana(nullptr, "O", formatea("panrot-%d", m_ventana.numero()), l.c_str(), 4) != 0)
        return 1;
    pon_texto_ventana_sis(m_hwnd,
                          m_ventana.titulo_panel(LEN("Ventana de clasificaciones")).c_str());
    // Opens on the page of the current classification when there is one, otherwise on the list of
    // all classifications, and then fills both grids.
    pon_icono(ICONO_ROT, ICONO_ROT);
    (void)contenedor_pon(ROT_PAGINAS, clasificacion() ? ROT_ACTUAL : ROT_TODAS);
    actualiza();
    return 0;
}

void venROT::actualiza()
{
    Cpresupuesto& doc = m_ventana.documento();
    Ctabrot* rot = tabla();
    const Cclasificacion* c = clasificacion();
    // Editing needs both an open label table and the document in edit mode; only then does the
    // labels grid get its blank row and edit mode.
    const bool edita = rot && doc.modo_edicion;
    // The "Actual" page has nothing to show without a classification, so the container falls back
    // to "Todas".
    if (contenedor_valor(ROT_PAGINAS) == ROT_ACTUAL && !c)
        (void)contenedor_pon(ROT_PAGINAS, ROT_TODAS);
    // The cached lists are rebuilt from scratch on every refresh, so grid rows always map to what
    // the database holds now.
    m_rotulos.clear();
    m_usos.clear();
    if (c && rot) {
        (void)pon_texto_id(200, formatea("%s %s", LEN("Clasificación por:"),
                                         texto_clasificacion(*c, false).c_str()));
        (void)pon_texto_id(201, formatea("%d", c->tipo()));
        const char* f = c->campo->nombre;
        const char* t = c->tabla->nombre_tabla();
        // Lists the labels of the current type in code order. With m_usados set (order 1008), only
        // labels referenced are kept: through rcr for a relation classification, or through the
        // classified field otherwise.
        std::string sql = formatea("select ide from rot where tip=%d", c->tipo());
        // Names from the schema's own dictionary, never typed text.
        if (m_usados)
            sql +=
                c->por_relacion()
                    ? formatea(" and ide in (select distinct rot from rcr where tip=%d)", c->tipo())
                    : formatea(" and ide in (select distinct [%s] from [%s])", f, t);
        sql += " order by cod";
        // A failed query leaves the label list empty rather than stopping the refresh.
        Clis ides(4);
        if (consulta_enteros(sql.c_str(), doc, ides) == 0)
            for (int i = 0; i < ides.numero(); ++i)
                m_rotulos.push_back(*ides.elemento<std::int32_t>(i));
        // Counts uses per label ide, over the rcr rows of the type or over field f of table t. A
        // label absent from m_usos shows an empty Usos cell.
        const std::string usos =
            c->por_relacion()
                ? formatea("select rot,count(*) from rcr where tip=%d group by rot order by rot",
                           c->tipo())
                : formatea("select [%s],count(*) from [%s] group by [%s] order by [%s]", f, t, f,
                           f);
        lee_pares(doc, usos.c_str(), m_usos);
    } else {
        (void)pon_texto_id(200, "");
        (void)pon_texto_id(201, "");
    }
    // A trailing ide of 0 is the placeholder row where a new label is typed. rotulo_fila returns 0
    // for it, as it does for any row out of range.
    if (edita && c)
        m_rotulos.push_back(0);
    (void)vcam_pon_modo(ROT_REJILLA, edita ? 1 : 0);
    // Keeps the current row in range. With 3 rows and m_actual 5, it becomes 2. With no rows it
    // becomes -1, and the grid gets -1. With m_actual -1 and 3 rows, row 0 is made current.
    const auto n = static_cast<std::int32_t>(m_rotulos.size());
    if (m_actual >= n)
        m_actual = n - 1;
    (void)lista_pon_numero(ROT_REJILLA, n, m_actual >= 0 ? m_actual : (n ? 0 : -1), 1);
    (void)repinta_hijo(ROT_REJILLA, 0);
    // Page 902: every classification and its number of labels.
    m_por_tipo.clear();
    // Label counts per classification type feed the Número column of the second grid; the map
    // stays empty while the table is closed.
    if (rot)
        lee_pares(doc, "select tip,count(tip) from rot group by tip order by tip", m_por_tipo);
    // The second grid has one row per classification and marks the current one, or row 0 when none
    // is chosen.
    const auto clases = static_cast<std::int32_t>(rot ? rot->lista_clasificaciones().size() : 0);
    (void)lista_pon_numero(ROT_CLASES, clases, m_clasificacion >= 0 ? m_clasificacion : 0, 1);
    (void)repinta_hijo(ROT_CLASES, 0);
    // Search, icon, merge, unclassified search and print need a current classification. Associate,
    // transfer and delete also need edit mode.
    const bool actual = c != nullptr;
    for (std::int32_t id : {1000, 1001, 1002, 1009})
        (void)habilita_hijo(id, actual ? 1 : 0);
    for (std::int32_t id : {1003, 1005, 1010})
        (void)habilita_hijo(id, actual && edita ? 1 : 0);
    (void)habilita_hijo(1004, actual ? 1 : 0);
}

std::intptr_t venROT::notifica(std::uintptr_t codigo, std::intptr_t valor)
{
    // Ignored until the window exists.
    if (!m_hwnd)
        return 0;
    // Code 1 selects classification index valor, where -1 or an out-of-range index means none. It
    // resets the current row and switches the page to match.
    if (codigo == 1) {
        m_clasificacion = static_cast<int>(valor);
        m_actual = -1;
        (void)contenedor_pon(ROT_PAGINAS, clasificacion() ? ROT_ACTUAL : ROT_TODAS);
    } else if (codigo == 1111 && valor) {
        // Code 1111 carries a pointer to the chosen icon number. That number minus one is written
        // as the ico field of each selected label; each failed write shows its own error and the
        // loop goes on.
        const std::int32_t elegido = *reinterpret_cast<const std::int32_t*>(valor);
        Ctabrot* rot = tabla();
        if (rot && elegido > 0)
            for (std::int32_t f : filas_seleccionadas())
                if (const std::int32_t r = rotulo_fila(f))
                    muestra_error(rot->graba_campo_ide(r, "ico", Cdato::Cdato_entero(elegido - 1)));
    }
    // Every notification ends in a full refresh, unknown codes included.
    actualiza();
    return 0;
}

void venROT::muestra_error(int estado)
{
    // Shows nothing on success or when no message was recorded. This is why callers clear
    // ultimo_error before each action.
    if (estado != 0 && *ultimo_error)
        (void)dialogo_error_cad(Cadena(ultimo_error));
}

std::int32_t venROT::rotulo_fila(std::int32_t fila) const
{
    // Gives 0 for rows outside the list and for the placeholder row, so 0 means "no label"
    // throughout the panel.
    return fila >= 0 && fila < static_cast<std::int32_t>(m_rotulos.size())
               ? m_rotulos[static_cast<size_t>(fila)]
               : 0;
}

std::vector<std::int32_t> venROT::filas_seleccionadas()
{
    std::vector<std::int32_t> r;
    // Takes the grid's multiple selection when it has rows, else the current row alone. The result
    // is empty when there is neither.
    auto* l = static_cast<Cinterfaz_lista*>(interfaz_id(ROT_REJILLA, "L"));
    if (const Clis* s = l ? l->seleccion() : nullptr; s && s->numero() > 0)
        for (int i = 0; i < s->numero(); ++i)
            r.push_back(*s->elemento<std::int32_t>(i));
    if (r.empty() && lista_actual(ROT_REJILLA) >= 0)
        r.push_back(lista_actual(ROT_REJILLA));
    return r;
}

int venROT::celda(void* p)
{
    // Returns 0 when the cell was filled or deliberately left blank, and 1 to reject it. The
    // column is the cell key minus the grid's id.
    Ccelda& c = *static_cast<Ccelda*>(p);
    Ctabrot* rot = tabla();
    if (!rot)
        return 1;
    if (c.clave > ROT_CLASES) {
        const auto& lista = rot->lista_clasificaciones();
        if (c.fila < 0 || c.fila >= static_cast<std::int32_t>(lista.size()))
            return 1;
        const Cclasificacion& k = lista[static_cast<size_t>(c.fila)];
        // The row of the current classification gets its own text color.
        if (c.fila == m_clasificacion && c.dc)
            c.color_texto = 0x000080;
        switch (c.clave - ROT_CLASES) {
        // Column 1 shows a generic icon, replaced by the concept-type icon when the classified
        // table is an entity table with a positive concept type.
        case 1: {
            const char* icono = "\xA1\xA1"
                                "01001616BAR1";
            if (const auto* e = dynamic_cast<const Ctabent*>(k.tabla); e && e->tipo_concepto() > 0)
                icono = m_ventana.documento().tipos().icono(e->tipo_concepto(), 0, 0);
            (void)c.valor.pon_texto(formatea("\1%s", icono));
            c.alineacion = 1;
            return 0;
        }
        case 2:
            (void)c.valor.pon_entero(k.tipo());
            return 0;
        case 3:
            (void)c.valor.pon_texto(
                traduce(k.tabla && k.tabla->etiqueta() ? k.tabla->etiqueta() : ""));
            return 0;
        case 4:
            (void)c.valor.pon_texto(traduce(k.campo->etiqueta ? k.campo->etiqueta : ""));
            return 0;
        // Column 5 is the number of labels of this type, taken from m_por_tipo, or 0 when the type
        // has none.
        case 5: {
            const auto i = m_por_tipo.find(k.tipo());
            (void)c.valor.pon_entero(i == m_por_tipo.end() ? 0 : i->second);
            return 0;
        }
        default:
            return 1;
        }
    }
    // The placeholder row and rows past the end give an empty cell with 0; only negative rows are
    // rejected with 1.
    const std::int32_t r = rotulo_fila(c.fila);
    if (c.fila < 0 || c.fila >= static_cast<std::int32_t>(m_rotulos.size()) || r == 0)
        return c.fila >= 0 ? 0 : 1;
    switch (c.clave - ROT_REJILLA) {
    case 1:
        // The icon cell stays empty when icons are turned off or the label has none.
        if (const char* icono = icono_rotulo(*rot, r)) {
            (void)c.valor.pon_texto(formatea("\1%s", icono));
            c.alineacion = 1;
        }
        return 0;
    case 2:
        (void)c.valor.pon_entero(r);
        return 0;
    case 3:
        (void)c.valor.pon_texto(rot->texto_clave1(r));
        return 0;
    case 4: {
        const char* res = rot->lee_resumen(r);
        (void)c.valor.pon_texto(res ? res : "");
        return 0;
    }
    // An unused label leaves the cell empty rather than showing 0.
    case 5: {
        const auto i = m_usos.find(r);
        if (i != m_usos.end())
            (void)c.valor.pon_entero(i->second);
        return 0;
    }
    default:
        return 1;
    }
}

int venROT::edita_celda(std::int32_t fila, std::int32_t columna, const char* texto)
{
    Ctabrot* rot = tabla();
    const Cclasificacion* c = clasificacion();
    // Does nothing without a table, a current classification or a valid row. It returns 0 or an
    // error status for muestra_error.
    if (!rot || !c || fila < 0)
        return 0;
    // Deleting a grid row deletes a real label after the table's own confirmation; a rejection
    // returns 0 and keeps the row. A placeholder row is simply dropped.
    if (columna == VCAM_ELIMINA) {
        const std::int32_t r = rotulo_fila(fila);
        if (r) {
            const int e = rot->elimina(r, ELIMINA_PREGUNTA);
            if (e != 0)
                return e == ELIMINA_RECHAZADO ? 0 : e;
        }
        if (fila < static_cast<std::int32_t>(m_rotulos.size()))
            m_rotulos.erase(m_rotulos.begin() + fila);
        actualiza();
        return 0;
    }
    // Inserting adds a placeholder 0 at the row, clamped to the end, and only resizes the grid. It
    // does not call actualiza, which would rebuild the list without the new row.
    if (columna == VCAM_INSERTA) {
        const auto n = static_cast<std::int32_t>(m_rotulos.size());
        m_rotulos.insert(m_rotulos.begin() + std::min(fila, n), 0);
        (void)lista_pon_numero(ROT_REJILLA, n + 1, fila, 1);
        return 0;
    }
    // In the code column the text may also carry an icon number, in the form parsed by
    // numero_codigo. A plain text leaves codigo equal to the trimmed text and writes no icon.
    const std::string t = recorta_rot(texto);
    const std::int32_t r = rotulo_fila(fila);
    std::int32_t numero = 0;
    std::string codigo = t;
    const bool con_icono = numero_codigo(t, numero, codigo);
    if (columna == ROT_REJILLA + 3) {
        std::int32_t ide = r;
        // A placeholder row finds the label with this code in the current type and creates it if
        // absent (BUSCA_CREA). A nonpositive result returns -1 only when an error message was
        // recorded, and 0 otherwise.
        if (ide == 0) {
            ide = busca_rotulo_codigo(*rot, codigo.c_str(), c->tipo(), nullptr, BUSCA_CREA);
            if (ide <= 0)
                return *ultimo_error ? -1 : 0;
        } else {
            Cdato v = Cdato::Cdato_texto(codigo.c_str());
            if (const int e = rot->modifica_campo(ide, "cod", v, nullptr))
                return e;
        }
        if (con_icono)
            if (const int e = rot->graba_campo_ide(ide, "ico", Cdato::Cdato_entero(numero)))
                return e;
        if (fila < static_cast<std::int32_t>(m_rotulos.size()))
            m_rotulos[static_cast<size_t>(fila)] = ide;
    } else if (columna == ROT_REJILLA + 4) {
        // Typing a description into the placeholder row creates a new label of the current type
        // with that text.
        if (r == 0) {
            const std::int32_t ide = nuevo_rotulo(*rot, c->tipo(), t.c_str());
            if (ide <= 0)
                return -1;
        } else {
            Cdato v = Cdato::Cdato_texto(t.c_str());
            if (const int e = rot->modifica_campo(r, "res", v, nullptr))
                return e;
        }
    } else {
        return 0;
    }
    // The edited row stays current across the refresh, which re-reads the labels in code order.
    m_actual = fila;
    actualiza();
    return 0;
}

int venROT::fusiona(const std::vector<std::int32_t>& filas)
{
    Ctabrot* rot = tabla();
    // Requires exactly two selected rows, both holding labels. The error is recorded with
    // error_pon and shown by the caller.
    if (!rot || filas.size() != 2 || rotulo_fila(filas[0]) == 0 || rotulo_fila(filas[1]) == 0)
        return error_pon(LEN("Esta función necesita dos líneas seleccionadas"));
    // The first row's label is merged into the second: references move from a to b, then a is
    // deleted. The question shows both as code and summary, and any nonzero answer cancels.
    const std::int32_t a = rotulo_fila(filas[0]), b = rotulo_fila(filas[1]);
    const std::string ca = codigo_resumen(*rot, a), cb = codigo_resumen(*rot, b);
    const std::string texto =
        formatea("%s (%s)\n%s (%s) %s", LEN("Esta función moverá todas las referencias de"),
                 ca.c_str(), LEN("a"), cb.c_str(), LEN("y lo eliminará"));
    if (persona().mensaje(Ctipo_mensaje::pregunta, LEN("Fusionar"), texto.c_str()) != 0)
        return 0;
    if (const int e = rot->actualiza_referencias(a, b, 0))
        return e;
    if (const int e = rot->elimina(a, ELIMINA_SIN_REFERENCIAS))
        return e;
    // The row list is adjusted by hand so the surviving label stays current. Rows {2,5} remove row
    // 2 and make row 4 current; rows {5,2} make row 2 current.
    m_rotulos.erase(m_rotulos.begin() + filas[0]);
    m_actual = filas[1] - (filas[0] < filas[1] ? 1 : 0);
    const auto n = static_cast<std::int32_t>(m_rotulos.size());
    (void)lista_pon_numero(ROT_REJILLA, n, m_actual, 1);
    (void)lista_pon_actual(ROT_REJILLA, m_actual);
    actualiza();
    return 0;
}

int venROT::busca(std::int32_t fila, bool sin_clasificar)
{
    Ctabrot* rot = tabla();
    const Cclasificacion* c = clasificacion();
    if (!rot || !c)
        return 0;
    // r stays 0 when searching for unclassified concepts; otherwise the row must hold a label.
    std::int32_t r = 0;
    if (!sin_clasificar) {
        r = rotulo_fila(fila);
        if (r == 0)
            return 0;
    }
    std::string consulta, calificador;
    // If the query cannot be built, the search ends silently with 0.
    if (consulta_clasificacion(*c, *rot, r, consulta, calificador) != 0)
        return 0;
    m_ventana.pon_seleccion_sql(consulta.c_str(), calificador.c_str());
    // For type 10 with a label, also makes that label the current section of the text table. It
    // then notifies the text panel with code 1111, but only when that panel is open.
    if (c->tipo() == 10 && r)
        if (Cventana* t = m_ventana.panel(Cpanel_doc::texto))
            if (Ctabtex* tex = tabla_textos(m_ventana.documento())) {
                if (const int e = tex->pon_seccion_actual(r))
                    return e;
                (void)t->notifica(1111, 0);
            }
    return 0;
}

int venROT::asocia(const std::vector<std::int32_t>& filas)
{
    Ctabrot* rot = tabla();
    const Cclasificacion* c = clasificacion();
    // A field classification uses only the first row's label. A relation classification receives
    // the summaries of all selected labels.
    const std::int32_t r = filas.empty() ? 0 : rotulo_fila(filas[0]);
    if (!rot || !c || r == 0)
        return error_pon(LEN("No hay suficientes elementos seleccionados"));
    Cpresupuesto& doc = m_ventana.documento();
    // Outside edit mode the action ends with no message.
    if (!doc.modo_edicion)
        return 0;
    std::vector<std::int32_t> conceptos;
    // Concepts come from the window's selected lines, each mapped to its rcc.des value, with
    // nonpositive results ignored. When none remain, the window's current concept is used.
    for (std::int32_t l : m_ventana.lineas_seleccion()) {
        const ado::Valor p[] = {ado::Valor(l)};
        if (const std::int32_t k = entero_sql(doc, "select des from rcc where ide=?", p); k > 0)
            conceptos.push_back(k);
    }
    if (conceptos.empty())
        if (const std::int32_t k = m_ventana.concepto_actual())
            conceptos.push_back(k);
    // Summaries are joined with ';' and missing ones count as empty text, so labels with summaries
    // X and Y give "X;Y".
    std::string lista;
    for (std::int32_t f : filas)
        if (const std::int32_t x = rotulo_fila(f)) {
            const char* res = rot->lee_resumen(x);
            lista += (lista.empty() ? "" : ";") + std::string(res ? res : "");
        }
    // A concept is skipped when its type differs from an entity table's positive concept type. An
    // entity table other than "con" with no positive concept type skips every concept.
    const auto* e = dynamic_cast<const Ctabent*>(c->tabla);
    const bool de_conceptos = !e || std::string(c->tabla->nombre_tabla()) == "con";
    for (std::int32_t k : conceptos) {
        if (e && e->tipo_concepto() > 0 && doc.conceptos().tip(k) != e->tipo_concepto())
            continue;
        if (!de_conceptos && !(e && e->tipo_concepto() > 0))
            continue;
        int st = 0;
        if (c->por_relacion())
            st = pon_rotulos_concepto(doc, c->tipo(), k, lista.c_str());
        else
            st = c->tabla->graba_campo_ide(k, c->campo->nombre, Cdato::Cdato_entero(r));
        // The first failing write stops the loop; concepts already written stay written.
        if (st != 0)
            return st;
    }
    m_ventana.actualiza(2);
    return 0;
}

int venROT::imprime(std::int32_t fila)
{
    Ctabrot* rot = tabla();
    const Cclasificacion* c = clasificacion();
    const std::int32_t r = rotulo_fila(fila);
    if (!rot || !c || r == 0)
        return 0;
    std::string consulta, calificador;
    if (consulta_clasificacion(*c, *rot, r, consulta, calificador) != 0)
        return 0;
    Cpresupuesto& doc = m_ventana.documento();
    Clis ides(4);
    // A query error is returned, and a label with no concepts prints nothing.
    if (const int e = consulta_enteros(consulta.c_str(), doc, ides))
        return e;
    if (ides.numero() == 0)
        return 0;
    std::vector<std::int32_t> lista;
    for (int i = 0; i < ides.numero(); ++i)
        lista.push_back(*ides.elemento<std::int32_t>(i));
    const char* res = rot->lee_resumen(r);
    std::string subtitulo = texto_clasificacion(*c, false) + ": " + (res ? res : "");
    // The subtitle goes inside a double-quoted script string. CR and LF therefore become the
    // two-character escapes \r and \n, and double quotes become single quotes.
    std::string escapado;
    for (char ch : subtitulo) {
        if (ch == '\r')
            escapado += "\\r";
        else if (ch == '\n')
            escapado += "\\n";
        else if (ch == '"')
            escapado += '\'';
        else
            escapado += ch;
    }
    return imprime_conceptos(m_ventana.impresion_informes(), doc, m_hwnd, lista,
                             formatea("var subtitulo=\"%s\";", escapado.c_str()));
}

int venROT::traslada(const std::vector<std::int32_t>& filas)
{
    Ctabrot* rot = tabla();
    // Requires a current classification and a first selected row that holds a label.
    if (!rot || !clasificacion() || filas.empty() || rotulo_fila(filas[0]) == 0)
        return error_pon(LEN("No hay suficientes elementos seleccionados"));
    // The target is the classification panel of the parallel document window. Its document must be
    // open and editable, and its panel must show a classification.
    venDOC* p = m_ventana.paralela();
    auto* otro = p ? dynamic_cast<venROT*>(p->panel(Cpanel_doc::clasificacion)) : nullptr;
    if (!p || !p->documento().abierto || !p->documento().modo_edicion || !otro ||
        !otro->clasificacion() || !otro->tabla())
        return error_pon(LEN("En paralelo"));
    // Labels are created in the target panel's type. A different type goes ahead only if the
    // question is answered with 0.
    const std::int32_t destino = otro->clasificacion()->tipo();
    if (destino != clasificacion()->tipo() &&
        persona().mensaje(Ctipo_mensaje::pregunta, LEN("Distino tipo"),
                          LEN("El tipo de rótulo origen y destino son distintos\n¿Quiere "
                              "trasladarlo de todas formas?")) != 0)
        return 0;
    // Each label is found or created in the target table by its code, carrying the source summary.
    // The first failure returns -1, and labels already transferred stay.
    for (std::int32_t f : filas)
        if (const std::int32_t r = rotulo_fila(f)) {
            const std::string codigo = rot->texto_clave1(r);
            const char* res = rot->lee_resumen(r);
            if (busca_rotulo_codigo(*otro->tabla(), codigo.c_str(), destino, res ? res : "",
                                    BUSCA_CREA) <= 0)
                return -1;
        }
    // Only the target panel is refreshed, since the source is unchanged.
    otro->actualiza();
    return 0;
}

int venROT::elimina(std::int32_t fila)
{
    Ctabrot* rot = tabla();
    const std::int32_t r = rotulo_fila(fila);
    if (!rot || r == 0)
        return 0;
    const ado::Valor p[] = {ado::Valor(r)};
    // A label that no tex row refers to asks one extra question before the table's own
    // confirmation; any nonzero answer keeps the label.
    if (entero_sql(m_ventana.documento(), "select count(*) from tex where rot=?", p) == 0 &&
        persona().mensaje(Ctipo_mensaje::pregunta, LEN("Información"),
                          LEN("No tiene ninguna referencia asociada\n¿Desea eliminarlo?")) != 0)
        return 0;
    // A rejected deletion is not treated as an error.
    const int e = rot->elimina(r, ELIMINA_PREGUNTA);
    if (e != 0)
        return e == ELIMINA_RECHAZADO ? 0 : e;
    actualiza();
    return 0;
}

int venROT::cambio(void* p)
{
    const Ccambio_celda& c = *static_cast<Ccambio_celda*>(p);
    // A row change only records the current row, and activation needs nothing here.
    if (c.columna == VCAM_FILA) {
        m_actual = c.fila;
        return 0;
    }
    if (c.columna == VCAM_ACTIVA)
        return 0;
    // Outside edit mode every edit is refused with 1.
    if (!m_ventana.documento().modo_edicion)
        return 1;
    // Clears the last message so muestra_error shows only what this edit records.
    ultimo_error[0] = 0;
    muestra_error(edita_celda(c.fila, c.columna, c.texto));
    return 0;
}

std::intptr_t venROT::mensaje(Cmensaje& m)
{
    // Grid notifications arrive as WM_COMMAND carrying the grid's id, with the code in the high
    // word of wparam. lparam points at the cell or change record.
    if ((m.id == ROT_REJILLA || m.id == ROT_CLASES) && m.mensaje == WM_COMMAND) {
        const int codigo = palabra_alta(m.wparam);
        if (codigo == VCAM_CELDA && m.lparam)
            return celda(reinterpret_cast<void*>(m.lparam));
        if (codigo == VCAM_CAMBIO && m.lparam) {
            const auto& c = *reinterpret_cast<Ccambio_celda*>(m.lparam);
            // In the classifications grid, activating a row switches the panel to that
            // classification; other changes are ignored.
            if (m.id == ROT_CLASES) {
                if (c.columna == VCAM_ACTIVA && c.fila >= 0)
                    (void)notifica(1, c.fila);
                return 0;
            }
            return cambio(reinterpret_cast<void*>(m.lparam));
        }
        return 1;
    }
    // In edit mode, a double-click on the labels grid becomes order 1001 and goes through the same
    // path as the button.
    if (m.mensaje == WM_LBUTTONDBLCLK && m.id == ROT_REJILLA &&
        m_ventana.documento().modo_edicion) {
        Cmensaje o(m_hwnd, WM_ORDEN, 1001, 0, 1001);
        return mensaje(o);
    }
    // Every message from the tab container refreshes the panel.
    if (m.id == ROT_PAGINAS) {
        actualiza();
        return 1;
    }
    // Messages other than orders return 1 and are left to default handling.
    if (m.mensaje != WM_ORDEN)
        return 1;
    ultimo_error[0] = 0;
    // Single-row actions use the grid's current row; the others use filas_seleccionadas().
    const std::int32_t fila = lista_actual(ROT_REJILLA);
    switch (m.id) {
    // Search uses the last selected row. Holding Ctrl searches for concepts without a label
    // instead.
    case 1000: {
        const std::vector<std::int32_t> f = filas_seleccionadas();
        muestra_error(busca(f.empty() ? -1 : f.back(), tecla_pulsada(VK_CONTROL)));
        return 0;
    }
    case 1009:
        muestra_error(busca(-1, true));
        return 0;
    case 1001: {
        const std::int32_t r = rotulo_fila(fila);
        Ctabrot* rot = tabla();
        if (!r || !rot)
            return 0;
        // The icon strip is loaded on first use. The chooser opens at the stored icon plus one,
        // with an unset icon counted as 1: a stored 5 gives 6, and a stored 0 gives 2.
        if (m_iconos.m_nombre.empty())
            m_iconos.pon("icotip16.bmp", 16);
        const std::int32_t ico = rot->lee_campo_ide_dato(r, "ico").entero();
        (void)selecciona_icono(m_iconos, m_hwnd, (ico > 0 ? ico : 1) + 1);
        return 0;
    }
    case 1002:
        muestra_error(fusiona(filas_seleccionadas()));
        return 0;
    case 1003:
        muestra_error(asocia(filas_seleccionadas()));
        return 0;
    case 1004:
        muestra_error(imprime(fila));
        return 0;
    case 1005:
        muestra_error(traslada(filas_seleccionadas()));
        return 0;
    // The close is posted, so it happens after this handler has returned.
    case 1006:
        (void)publica_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1007:
        muestra_ayuda("cubrel/tabcla.htm");
        return 0;
    case 1008:
        // The used-only filter follows the check state of its button, then the panel refreshes.
        m_usados = lee_marca_id(1008) != 0;
        actualiza();
        return 0;
    case 1010:
        muestra_error(elimina(fila));
        return 0;
    default:
        return 1;
    }
}

venROT* abre_clasificacion(venDOC& v, const char* posicion, int clasificacion, bool conserva_foco)
{
    // Each document window has one panel. An existing one is shown and, for an index of 0 or more,
    // switched to that classification; -1 keeps its current one.
    auto* r = dynamic_cast<venROT*>(v.panel(Cpanel_doc::clasificacion));
    if (!r) {
        r = new venROT(v, clasificacion);
        // If the window cannot be created, the panel is deleted and null is returned, leaving the
        // slot untouched.
        if (r->crea() != 0) {
            delete r;
            return nullptr;
        }
        v.panel(Cpanel_doc::clasificacion) = r;
        r->muestra(posicion);
    } else {
        muestra_ventana_sis(r->m_hwnd, true);
        if (clasificacion >= 0)
            (void)r->notifica(1, clasificacion);
    }
    // Focus moves to the panel unless the caller asks to keep it.
    if (!conserva_foco)
        pon_foco(r->m_hwnd);
    return r;
}

venROT* abre_clasificacion_tipo(venDOC& v, std::int32_t tipo)
{
    Ctabrot* rot = v.documento().abierto ? tabla_rotulos(v.documento()) : nullptr;
    // The index is the found entry's position in the list, computed by pointer difference. An
    // unknown type or a closed document gives -1, which opens the panel with no classification
    // chosen.
    int i = -1;
    if (rot)
        if (const Cclasificacion* c = busca_clasificacion(*rot, tipo))
            i = static_cast<int>(c - rot->lista_clasificaciones().data());
    return abre_clasificacion(v, nullptr, i, false);
}

venROT* abre_clasificacion_campo(venDOC& v, const char* campo)
{
    const std::string t = campo ? campo : "";
    // A text made only of digits is a type number, so "12" opens type 12.
    if (!t.empty() && t.find_first_not_of("0123456789") == std::string::npos)
        return abre_clasificacion_tipo(v, std::atoi(t.c_str()));
    Ctabrot* rot = v.documento().abierto ? tabla_rotulos(v.documento()) : nullptr;
    int i = -1;
    // Otherwise the text is table.field, split at the first dot and matched case-insensitively
    // against each classification's table and field names. No dot, no match or a closed document
    // gives -1.
    const size_t punto = t.find('.');
    if (rot && punto != std::string::npos) {
        const std::string tabla = t.substr(0, punto), nombre = t.substr(punto + 1);
        const auto& lista = rot->lista_clasificaciones();
        for (size_t k = 0; k < lista.size(); ++k)
            if (lista[k].tabla && strcasecmp(lista[k].tabla->nombre_tabla(), tabla.c_str()) == 0 &&
                strcasecmp(lista[k].campo->nombre, nombre.c_str()) == 0) {
                i = static_cast<int>(k);
                break;
            }
    }
    return abre_clasificacion(v, nullptr, i, false);
}
