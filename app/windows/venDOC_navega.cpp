// The document window's moves through the concept tree: the path resolved into the grid's
// list, descending, going up, siblings, opening a row by its kind, the navigation bar of path
// buttons, the tree list with its dotted lines and the quick search.
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cstring>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Creferencias.h"
#include "app/db/consultas.h"
#include "app/navigation/carpetas.h"
#include "app/navigation/historia.h"
#include "app/navigation/navegacion.h"
#include "app/db/confianza.h"
#include "app/shell/guiones/servicios.h"
#include "framework/script/Cscript.h"
#include "app/windows/docpeq.h"
#include "app/windows/venDOC.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/hdc.h"
#include "framework/sys/regini.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/listado.h"
#include "framework/ui/menu.h"
#include "framework/ui/sisven.h"
#include "platform/ado/Valor.h"

namespace
{

// This prefix on a path element marks the element as a uses view. `entra_usos` adds it, and the
// navigation bar adds it to the label in PADRES mode.
constexpr char COMILLAS_ANG = '\xAB';
constexpr int SANGRIA = 20; // tree indentation per depth

// One row of the tree list. `ide` is the concept, `nivel` is the depth with the root at 0, and
// `abierta` says whether the children are inserted right below the row.
struct Cfila_arbol {
    std::int32_t cero = 0, ide = 0, nivel = 0, abierta = 0;
};

// The element without a leading '«' and without its numeric type and class prefix.
std::string texto_boton(const std::string& e)
{
    // After dropping the prefix, up to two runs of digits followed by '\xB7' are stripped. For
    // example, "«12·4·CAP" becomes "CAP", while "12CAP" stays as it is because no separator
    // follows the digits.
    std::string t = !e.empty() && e[0] == COMILLAS_ANG ? e.substr(1) : e;
    for (int k = 0; k < 2; ++k) {
        size_t i = 0;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            ++i;
        if (i > 0 && i < t.size() && t[i] == '\xB7')
            t = t.substr(i + 1);
        else
            break;
    }
    return t;
}

std::vector<std::string> parte_camino(const std::string& camino)
{
    // Splits on backslashes and keeps empty parts. "\A\B" gives {"", "A", "B"}, and an empty path
    // gives {""}, so the result is never empty.
    std::vector<std::string> p;
    size_t a = 0;
    for (;;) {
        const size_t b = camino.find('\\', a);
        p.push_back(camino.substr(a, b == std::string::npos ? std::string::npos : b - a));
        if (b == std::string::npos)
            return p;
        a = b + 1;
    }
}

} // namespace

void venDOC::carga_filas()
{
    Creferencias& r = *m_referencias;
    Cnavegador n(*m_documento, r);
    // The navigator reads the selection members. The id list is passed only in list mode;
    // otherwise the SQL text, which may be empty, drives the selection.
    n.orden = m_orden_camino.empty() ? nullptr : m_orden_camino.c_str();
    n.seleccion.sql = m_sql_seleccion.c_str();
    if (m_seleccion_lista)
        n.seleccion.ides = &m_ides_seleccion;
    std::string camino = m_camino;
    // `carga_camino` may rewrite the path. A trimmed path is reported and yet stored, while other
    // errors leave `m_camino` as it was.
    const int e = n.carga_camino(camino);
    if (e == CAMINO_SIN_CONCEPTO)
        (void)dialogo_error("%s (%s)", LEN("No existe"), camino.c_str());
    else if (e != 0 && e != CAMINO_RECORTADO)
        (void)muestra_error(e);
    else {
        if (e == CAMINO_RECORTADO)
            (void)muestra_error(e);
        pon_camino(camino);
    }
    // `m_lineas` is rebuilt from the loaded entries even after an error. It is the list that the
    // script's panlinea searches.
    m_lineas.libera();
    for (int i = 0; i < r.entradas.numero(); ++i) {
        const std::int32_t l = r.ide(i);
        (void)m_lineas.agrega(&l);
    }
}

int venDOC::entra_concepto(const std::string& elemento)
{
    std::string c = m_camino;
    // The new path is built on a copy, so a failure leaves the window where it was.
    if (const int e = entra_camino(c, elemento))
        return muestra_error(e);
    // Entering an element that resolves to the same path triggers no reload.
    if (c == m_camino)
        return 0;
    pon_camino(c);
    actualiza(3);
    return 0;
}

void venDOC::entra_fila(bool paralela)
{
    const std::int32_t fila = lista_actual(500);
    const std::int32_t c = m_referencias->concepto(fila);
    if (c <= 0)
        return;
    const std::string e = elemento_camino(*m_documento, c);
    if (paralela && m_paralela) {
        // The parallel window descends only when its current row has the same path element. It is
        // called with false so it does not call back into this window.
        const std::int32_t cp = m_paralela->m_referencias->concepto(m_paralela->lista_actual(500));
        if (cp > 0 && elemento_camino(*m_paralela->m_documento, cp) == e)
            m_paralela->entra_fila(false);
    }
    // The row is made current before the path changes, so the reload starts from it.
    m_referencias->actual = fila;
    (void)entra_concepto(e);
}

void venDOC::entra_usos()
{
    const std::int32_t c = m_referencias->concepto(-1);
    // The element is prefixed with the marker, which opens the uses view of the concept instead of
    // its children.
    if (c > 0)
        (void)entra_concepto(std::string(1, COMILLAS_ANG) + elemento_camino(*m_documento, c));
}

int venDOC::sube(bool paralela)
{
    // The open concept is read before the path changes and is the one compared with the parallel
    // window's open concept.
    const std::int32_t abierto = m_referencias->dueno;
    pon_camino(camino_padre(m_camino));
    if (paralela && m_paralela && abierto > 0) {
        const std::int32_t otro = m_paralela->m_referencias->dueno;
        const char* a = m_documento->conceptos().texto_clave1(abierto);
        const std::string ca = a ? a : "";
        const char* b = otro > 0 ? m_paralela->m_documento->conceptos().texto_clave1(otro) : nullptr;
        // The parallel window goes up only when both open concepts have the same code; the call
        // passes false so it does not come back.
        if (b && ca == b)
            (void)m_paralela->sube(false);
    }
    actualiza(3);
    return 0;
}

int venDOC::hermano(bool siguiente, bool paralela)
{
    std::string c = m_camino;
    const char* orden = m_orden_camino.empty() ? nullptr : m_orden_camino.c_str();
    const int e = camino_hermano(*m_documento, *m_referencias, c, siguiente, orden);
    // A result of 1 means there is no sibling in that direction, which is a silent no-op.
    if (e == 1)
        return 0;
    if (e != 0)
        return muestra_error(e);
    if (paralela && m_paralela) {
        std::string cp = m_paralela->m_camino;
        // The parallel window looks for its sibling with this window's order string.
        if (camino_hermano(*m_paralela->m_documento, *m_paralela->m_referencias, cp, siguiente,
                           orden) == 0) {
            const auto ultimo = [](const std::string& s) {
                const size_t b = s.rfind('\\');
                return b == std::string::npos ? s : s.substr(b + 1);
            };
            // Only the last path elements are compared. For example, "\A\B"→"\A\C" here and
            // "\X\B"→"\X\C" there agree on "C", so the parallel window follows.
            if (ultimo(cp) == ultimo(c)) {
                m_paralela->pon_camino(cp);
                m_paralela->actualiza(3);
            }
        }
    }
    pon_camino(c);
    actualiza(3);
    return 0;
}

int venDOC::hermano_siguiente(bool paralela)
{
    return hermano(true, paralela);
}

int venDOC::hermano_anterior(bool paralela)
{
    return hermano(false, paralela);
}

int venDOC::siguiente()
{
    // In the thumbnail view, the next cell is selected instead of the next sibling level.
    if (m_vista) {
        mueve_mosaico(1);
        return 0;
    }
    (void)hermano_siguiente(true);
    (void)lista_pon_actual(500, 0);
    actualiza(0);
    return 0;
}

int venDOC::anterior()
{
    if (m_vista) {
        mueve_mosaico(-1);
        return 0;
    }
    (void)hermano_anterior(true);
    (void)lista_pon_actual(500, std::max(0, lista_numero(500) - 1));
    actualiza(0);
    return 0;
}

int venDOC::activa_fila(std::int32_t posicion)
{
    Cpresupuesto& doc = *m_documento;
    const std::int32_t c = m_referencias->concepto(posicion);
    if (c <= 0)
        return 0;
    Ccontab& con = doc.conceptos();
    const std::int32_t t = con.tip(c), k = con.cla(c);
    // Only folders with a nonzero class get special handling; a class-0 folder is entered like any
    // other concept.
    if (t == TIPO_CARPETA && k != 0) {
        Ccarpeta f;
        if (lee_carpeta(doc, c, f) != 0)
            return muestra_error(1);
        // A folder flagged `par` acts on the parallel window: a search sets its selection, and a
        // program runs there with this document as the trusted origin.
        if (f.par) {
            if (!m_paralela)
                return dialogo_error("%s", LEN("No hay archivo paralelo")), 0;
            if (k == CARPETA_BUSQUEDA)
                m_paralela->pon_seleccion_sql(f.tex.c_str(), f.cab.c_str());
            else if (k == CARPETA_PROGRAMA &&
                     m_paralela->ejecuta_programa(f.tex.c_str(), nullptr, doc) != 0)
                (void)muestra_error(1);
            return 0;
        }
        if (k == CARPETA_PROGRAMA) {
            const char* codigo = con.texto_clave1(c);
            // The folder's code is copied and used as the program's name.
            if (ejecuta_programa(f.tex.c_str(), codigo ? std::string(codigo).c_str() : "", doc) != 0)
                (void)muestra_error(1);
            return 0;
        }
    }
    const ado::Valor p[] = {ado::Valor(c)};
    // A non-folder concept with rows in conpar is parametric and activating it does nothing.
    const bool parametrico = t != TIPO_CARPETA && entero_sql(doc, "select count(*) from conpar where ide=?", p) > 0;
    if (parametrico)
        return 0;
    // Types other than 1 and 2 with no components in rcc cannot be entered, so the panel for their
    // type opens instead.
    if (t != 1 && t != 2 && entero_sql(doc, "select count(*) from rcc where com=?", p) == 0) {
        (void)muestra_panel_tipo(t, true, true);
        return 0;
    }
    (void)lista_pon_actual(500, posicion);
    entra_fila(true);
    return 0;
}

int venDOC::ejecuta_programa(const char* texto, const char* nombre, const Cdocumento& origen)
{
    // The program is stored in a project: it runs with the program's objects only once the
    // person trusts that project's file.
    if (!confia_proyecto(origen))
        return -1;
    Cguion_opciones o;
    // A program without a name runs under the name "COM".
    o.archivo = nombre && *nombre ? nombre : "COM";
    o.codigo = texto ? texto : "";
    Cguion_resultado r;
    // The global error text is cleared first, so a message left by the program can tell a stop
    // from error() apart from a normal stop.
    ultimo_error[0] = 0;
    const int e = ejecuta_guion_proyecto(*m_documento, o, &r);
    // error() stops the program with a message that is shown as a failure.
    if (e == 0 && r.estado == SCRIPT_PARADO && ultimo_error[0])
        return -1;
    return e;
}

int venDOC::selecciona_fila(std::int32_t fila)
{
    (void)lista_pon_actual(500, fila);
    m_referencias->actual = fila;
    actualiza(0);
    return 0;
}

void venDOC::pon_seleccion_sql(const char* sql, const char* cabecera)
{
    // The SQL and list forms exclude each other: each setter turns the other mode off before
    // opening the selection.
    m_sql_seleccion = sql ? sql : "";
    m_seleccion_lista = false;
    m_cabecera_seleccion = cabecera ? cabecera : "";
    abre_seleccion();
}

void venDOC::pon_seleccion_lista(const Clis& ides, const char* cabecera)
{
    m_ides_seleccion.libera();
    (void)m_ides_seleccion.agrega_de(ides);
    m_seleccion_lista = true;
    m_sql_seleccion.clear();
    m_cabecera_seleccion = cabecera ? cabecera : "";
    abre_seleccion();
}

void venDOC::abre_seleccion()
{
    std::string c = m_camino;
    // A path already ending in "\.." is reused, so repeated searches do not stack more ".."
    // elements. If entering ".." fails, the path becomes "\.." alone.
    if (c.size() < 3 || c.compare(c.size() - 3, 3, "\\..") != 0) {
        if (entra_camino(c, "..") != 0)
            c = "\\..";
    }
    pon_camino(c);
    // Refresh 3 reloads the rows, so `carga_filas` applies the selection members that were just
    // set.
    actualiza(3);
}

int venDOC::busqueda_rapida()
{
    Cbusqueda_rapida b;
    b.tipo = m_bus_tipo;
    b.clase = m_bus_clase;
    const char* cod = texto_id(202);
    const char* res = texto_id(203);
    b.codigo = cod ? cod : "";
    b.resumen = res ? res : "";
    // The code and summary texts are each cut to 255 bytes before they are used or stored.
    if (b.codigo.size() > 255)
        b.codigo.resize(255);
    if (b.resumen.size() > 255)
        b.resumen.resize(255);
    Cajustes_busqueda a;
    a.codigo_y_resumen = inilee_entero("estado", "buscodyres", 1) != 0;
    a.comodin = inilee_entero("panbus", "comodin", 1) != 0;
    (void)condicion_busqueda(b, a); // completes b's texts with wildcards as the settings say
    // The search is added to the stored history before it runs, so even a search that fails or
    // finds nothing is remembered.
    Chistoria_busqueda h;
    h.lee();
    h.agrega(b);
    (void)h.graba();
    const char* codigo = m_documento->tipos().codigo(b.tipo, b.clase, false);
    // The header is the type code followed by "2". With no type code it stays empty.
    const std::string cabecera = codigo && *codigo ? formatea("%s2", codigo) : std::string();
    // The texts go into the query as bound values: a quick search never changes the statement.
    std::vector<std::string> valores;
    const std::string sql = consulta_busqueda(b, a, valores);
    std::vector<ado::Valor> p;
    for (const std::string& v : valores)
        p.push_back(ado::Valor::texto(v));
    Clis ides{4};
    if (consulta_enteros(sql.c_str(), *m_documento, ides, p) != 0)
        return muestra_error(1);
    // Ides are negated as in the script's list form, so they name concepts instead of lines.
    for (int i = 0; i < ides.numero(); ++i)
        *ides.elemento<std::int32_t>(i) = -*ides.elemento<std::int32_t>(i);
    // An empty result still replaces the selection, so the grid becomes empty before the message
    // appears.
    pon_seleccion_lista(ides, cabecera.c_str());
    if (ides.numero() == 0)
        (void)informa(m_hwnd, LEN("Búsqueda rápida"),
                      LEN("Ningún concepto cumple las condiciones de la búsqueda"));
    return 0;
}

void venDOC::muestra_tipo_busqueda()
{
    const std::string texto = m_bus_tipo < 0
                                  ? formatea("(%s)", LEN("Todos"))
                                  : m_documento->tipos().icono(m_bus_tipo, m_bus_clase, 0);
    (void)mensaje_hijo_texto(201, texto.c_str());
}

void venDOC::barra_camino()
{
    if (!m_hwnd || !m_referencias)
        return;
    Cpresupuesto& doc = *m_documento;
    const Creferencias& r = *m_referencias;
    // With the document closed, the owner counts as 0 and the bar shows the list label.
    const std::int32_t abierto = doc.abierto ? r.dueno : 0;
    const int largo = inilee_entero("menuNavegacion", "tamResumen", 20);
    const bool con_codigo = inilee_entero("menuNavegacion", "codigo", 1) != 0;
    const bool con_resumen = inilee_entero("menuNavegacion", "resumen", 1) != 0;
    std::string rotulo, icono, tip;
    Ccontab& con = doc.conceptos();
    if (abierto <= 0) {
        icono = "¡¡05001616BAR1";
        rotulo = r.modo == Creferencias::HIJOS ? LEN("LISTA DE RELACIONES") : LEN("LISTA DE CONCEPTOS");
        tip = rotulo;
    } else if (abierto == 1) {
        icono = "!!00001616ICONOS";
        const char* res = con.res(1);
        rotulo = res ? res : "";
        tip = rotulo;
    } else {
        const char* i = con.icono(abierto, 0, false);
        icono = i ? i : "";
        const char* k = con.texto_clave1(abierto);
        const std::string codigo = k ? k : "";
        const char* d = con.descripcion(abierto, 0);
        tip = d ? d : codigo;
        if (con_codigo && con_resumen) {
            // With both the code and the summary shown, the description is cut to the code length
            // plus `largo`. For example, the code "C01" and a setting of 20 keep the first 23
            // characters.
            rotulo = tip.substr(0, std::min(tip.size(), codigo.size() + static_cast<size_t>(largo)));
        } else if (con_codigo) {
            rotulo = codigo;
        } else {
            const char* res = con.res(abierto);
            rotulo = std::string(res ? res : "").substr(0, static_cast<size_t>(largo));
        }
        if (r.modo == Creferencias::PADRES)
            rotulo = std::string(1, COMILLAS_ANG) + rotulo;
    }
    (void)mensaje_hijo_texto(400, icono.c_str());
    // The last path part is replaced by the label, so the final button shows the open concept as
    // configured.
    std::vector<std::string> textos = doc.abierto ? parte_camino(m_camino) : std::vector<std::string>{};
    if (!textos.empty())
        textos.pop_back();
    textos.push_back(rotulo);
    const Crect_sis r402 = rect_ventana(hwnd_hijo(402));
    const Crect_sis r400 = rect_ventana(hwnd_hijo(400));
    // The buttons share the bar with the icon and the status texts; the room is what the
    // bar leaves them (the relation text 402 grows into it).
    const Crect_sis r40 = rect_ventana(hwnd_hijo(40));
    const Crect_sis r401 = rect_ventana(hwnd_hijo(401));
    int botones = 0;
    for (int k = 0; k < 10; ++k)
        botones += rect_ventana(hwnd_hijo(450 + k)).ancho + rect_ventana(hwnd_hijo(550 + k)).ancho;
    // For example, if 402 is 200 wide, 40 is 500, 401 is 120, the buttons total 100 and 400 is 20,
    // the room is max(200, 380) + 100 − 20 − 4 = 456.
    const int sitio = std::max(r402.ancho, r40.ancho - r401.ancho) + botones - r400.ancho - 4;
    const QFontMetrics fm(letra_marco(1).fuente);
    const auto ancho = [&](const std::string& t) {
        return fm.horizontalAdvance(QString::fromStdString(a_utf8(t))) + 24;
    };
    const int n = static_cast<int>(textos.size());
    int suma = 0, primero = n;
    // Widths are summed from the last part backwards, and `primero` stops at the earliest part
    // that still fits. With room 300 and widths 120, 100, 90 from the end, the sums are 120, 220
    // and 310, so the last two parts are shown.
    for (int i = n - 1; i >= 0; --i) {
        suma += ancho(textos[static_cast<size_t>(i)]);
        if (suma > sitio)
            break;
        primero = i;
    }
    std::string ultimo = textos.back();
    // If not even the last part fits, it is shown alone, elided to the room less 30.
    if (primero >= n) {
        primero = n - 1;
        const QString e = fm.elidedText(QString::fromStdString(a_utf8(ultimo)), Qt::ElideRight,
                                        std::max(0, sitio - 30));
        ultimo = de_utf8(e.toStdString());
    }
    // There are only ten buttons, so at most the ten innermost parts are shown.
    if (n - primero > 10)
        primero = n - 10;
    // The first shown part is stored so that button and arrow ids map back to path indexes in
    // `orden_boton_camino`.
    m_primer_boton = primero;
    for (int k = 0; k < 10; ++k) {
        const int i = primero + k;
        const std::int32_t boton = 450 + k, flecha = 550 + k;
        if (i < n) {
            (void)habilita_hijo(boton, 1);
            (void)habilita_hijo(flecha, 1);
            (void)mensaje_hijo_texto(flecha, "¡¡00091010BAR10");
            const bool final = i == n - 1;
            // The root level (the path's empty first part) shows as ".".
            std::string t = final ? ultimo : texto_boton(textos[static_cast<size_t>(i)]);
            if (t.empty() && i == 0)
                t = ".";
            (void)pon_texto_id(boton, t.c_str());
            std::string ayuda = tip;
            if (!final) {
                const std::string cod = texto_boton(textos[static_cast<size_t>(i)]);
                // The root part, "." or empty, is concept 1; otherwise the code is looked up, and
                // an unknown code keeps the open concept's tip.
                const std::int32_t ide = cod == "." || cod.empty() ? 1 : con.busca(cod.c_str());
                if (ide == 1) {
                    const char* res = con.res(1);
                    ayuda = res ? res : "";
                } else if (ide > 0) {
                    const char* d = con.descripcion(ide, 0);
                    ayuda = d ? d : cod;
                }
            }
            // The help text is kept in a member, so the pointer sent to the button outlives this
            // call.
            m_ayudas_boton[k] = ayuda;
            (void)mensaje_hijo(boton, WM_TEXTO_TIP,
                               reinterpret_cast<std::uintptr_t>(m_ayudas_boton[k].c_str()), 0);
        } else {
            (void)pon_texto_id(boton, "");
            (void)habilita_hijo(boton, 0);
            (void)habilita_hijo(flecha, 0);
            (void)mensaje_hijo_texto(flecha, "");
        }
    }
    // The buttons take the width of their new texts.
    if (Ccontrol* b = busca_id(450); b && b->m_padre)
        (void)b->m_padre->recoloca();
    (void)repinta_hijo(40, 1);
}

int venDOC::orden_boton_camino(std::int32_t id)
{
    const std::vector<std::string> partes = parte_camino(m_camino);
    if (id >= 450 && id <= 459) {
        // For example, with the path "\A\B\C" (parts "", A, B, C) and a first shown part of 1,
        // button 451 gives index 2 and the path "\A\B".
        const int hasta = m_primer_boton + (id - 450);
        if (hasta < 0 || hasta >= static_cast<int>(partes.size()))
            return 1;
        std::string c;
        for (int i = 0; i <= hasta; ++i)
            c += (i ? "\\" : "") + partes[static_cast<size_t>(i)];
        pon_camino(c);
        actualiza(3);
        return 1;
    }
    if (id >= 550 && id <= 559) {
        const int nivel = m_primer_boton + (id - 550);
        if (nivel < 0 || nivel >= static_cast<int>(partes.size()))
            return 1;
        std::string c;
        for (int i = 0; i <= nivel; ++i)
            c += (i ? "\\" : "") + partes[static_cast<size_t>(i)];
        m_camino_nivel = c;
        // An arrow loads the children of the level it points at into the level references,
        // separately from the grid's references.
        Cnavegador n(*m_documento, *m_nivel_refs);
        n.orden = m_orden_camino.empty() ? nullptr : m_orden_camino.c_str();
        std::string carga = c;
        if (n.carga_camino(carga) != 0)
            return muestra_error(1), 1;
        m_boton_abierto = id;
        (void)mensaje_hijo_texto(id, "¡¡01091010BAR10");
        Cmenu& menu = m_menu_nivel;
        menu.vacia();
        const std::string sigue =
            nivel + 1 < static_cast<int>(partes.size()) ? partes[static_cast<size_t>(nivel + 1)] : "";
        Ccontab& con = m_documento->conceptos();
        // The menu holds at most 100 children, with ids 2000 to 2099. The child that is the next
        // element of the current path is checked.
        for (int i = 0; i < m_nivel_refs->entradas.numero() && i < 100; ++i) {
            const std::int32_t k = m_nivel_refs->concepto(i);
            if (k <= 0)
                continue;
            const char* d = con.descripcion(k, 0);
            (void)menu.inserta(2000 + i, d ? d : "", con.icono(k, 0, false), 3);
            if (elemento_camino(*m_documento, k) == sigue)
                (void)menu.marca(2000 + i, 1);
        }
        const Crect_sis r = rect_ventana(hwnd_hijo(id));
        (void)menu.muestra(m_hwnd, nullptr, r.x, r.y + r.alto);
        return 1;
    }
    if (id >= 2000 && id <= 2099) {
        const std::int32_t k = m_nivel_refs->concepto(id - 2000);
        if (id - 2000 >= m_nivel_refs->entradas.numero() || k <= 0)
            return 1;
        // The chosen child is appended to the level path saved when the menu opened, not to the
        // current path.
        pon_camino(m_camino_nivel + "\\" + elemento_camino(*m_documento, k));
        actualiza(3);
        return 1;
    }
    // Every id is reported as handled, including ids outside these ranges.
    return 1;
}

// The tree list

int venDOC::arbol_hijos(std::int32_t fila)
{
    if (fila < 0 || fila >= m_arbol.numero())
        return 0;
    const ado::Valor p[] = {ado::Valor(m_arbol.elemento<Cfila_arbol>(fila)->ide)};
    // A row has children when its concept appears as a compound in rcc; an out-of-range row counts
    // as having none.
    return entero_sql(*m_documento, "select count(*) from rcc where com=?", p) > 0 ? 1 : 0;
}

int venDOC::arbol_inicia(int cambio)
{
    // Change 2 only repaints; change 1 rebuilds the tree from the root (concept 1) and opens it;
    // other values do nothing.
    if (cambio == 2) {
        (void)repinta_hijo(600, 0);
        return 0;
    }
    if (cambio != 1)
        return 0;
    m_arbol.libera();
    if (!m_documento->abierto) {
        (void)lista_pon_numero(600, 0, -1, 0);
        return 0;
    }
    Cfila_arbol raiz;
    raiz.ide = 1;
    (void)m_arbol.agrega(&raiz);
    return arbol_conmuta(0);
}

int venDOC::arbol_conmuta(std::int32_t fila)
{
    if (fila < 0 || fila >= m_arbol.numero())
        return 0;
    Cfila_arbol f = *m_arbol.elemento<Cfila_arbol>(fila);
    if (f.abierta) {
        f.abierta = 0;
        *m_arbol.elemento<Cfila_arbol>(fila) = f;
        // The rows after a row that are deeper than it form its open subtree. For example, with
        // depths [0, 1, 2, 2, 1], closing row 1 removes rows 2 and 3.
        int fin = fila + 1;
        while (fin < m_arbol.numero() && m_arbol.elemento<Cfila_arbol>(fin)->nivel > f.nivel)
            ++fin;
        if (fin > fila + 1)
            (void)m_arbol.elimina(fila + 1, fin - fila - 1);
    } else {
        std::vector<std::int32_t> hijos;
        if (hijos_concepto(*m_documento, f.ide,
                           m_orden_camino.empty() ? nullptr : m_orden_camino.c_str(), hijos) != 0)
            return -1;
        f.abierta = 1;
        *m_arbol.elemento<Cfila_arbol>(fila) = f;
        // Children are inserted right after their parent, one level deeper and closed, in the
        // order of the path order setting.
        std::vector<Cfila_arbol> nuevas(hijos.size());
        for (size_t i = 0; i < hijos.size(); ++i) {
            nuevas[i].ide = hijos[i];
            nuevas[i].nivel = f.nivel + 1;
        }
        if (!nuevas.empty())
            (void)m_arbol.inserta(fila + 1, static_cast<int>(nuevas.size()), nuevas.data());
    }
    (void)lista_pon_numero(600, m_arbol.numero(), fila, 0);
    return 0;
}

void venDOC::arbol_dibuja(const Cdibuja_fila& d)
{
    if (!d.pintor || d.fila < 0 || d.fila >= m_arbol.numero())
        return;
    QPainter& p = *d.pintor;
    const Cfila_arbol f = *m_arbol.elemento<Cfila_arbol>(d.fila);
    const QRect& r = d.rect;
    const int medio = r.top() + r.height() / 2;
    const int x = r.left() + f.nivel * SANGRIA;
    // Dotted lines: to the parent's vertical line, and on down while a sibling follows.
    p.save();
    p.setPen(QPen(QColor(128, 128, 128), 1, Qt::DotLine));
    if (f.nivel > 0) {
        const int xv = x - SANGRIA + 8;
        p.drawLine(xv, medio, x - 2, medio);
        p.drawLine(xv, r.top(), xv, medio);
        // Scanning down, a row at the same depth before any shallower row means a sibling follows,
        // so the vertical line continues to the bottom of this row.
        bool hermano = false;
        for (int i = d.fila + 1; i < m_arbol.numero(); ++i) {
            const int n = m_arbol.elemento<Cfila_arbol>(i)->nivel;
            if (n < f.nivel)
                break;
            if (n == f.nivel) {
                hermano = true;
                break;
            }
        }
        if (hermano)
            p.drawLine(xv, medio, xv, r.bottom());
    }
    // The vertical lines of the ancestors that still have siblings below.
    for (int nivel = 1; nivel < f.nivel; ++nivel) {
        bool sigue = false;
        for (int i = d.fila + 1; i < m_arbol.numero(); ++i) {
            const int n = m_arbol.elemento<Cfila_arbol>(i)->nivel;
            if (n < nivel)
                break;
            if (n == nivel) {
                sigue = true;
                break;
            }
        }
        if (sigue) {
            // An ancestor at depth `nivel` has its vertical line at the same x where its own
            // children draw theirs.
            const int xv = r.left() + (nivel - 1) * SANGRIA + 8;
            p.drawLine(xv, r.top(), xv, r.bottom());
        }
    }
    p.restore();
    Cmetricas metricas;
    metricas.ancho = r.right() + 1;
    metricas.alto = r.bottom() + 1;
    std::unique_ptr<Chdc> hdc = Chdc::de_pintor(&p, metricas);
    Cdibdc dc(hdc.get());
    const bool hijos = arbol_hijos(d.fila) != 0;
    // The expander is drawn only for rows with children at depth above 0, in the space left of the
    // icon. The root can never be closed by a click.
    if (hijos && f.nivel > 0)
        (void)dc.icono_rect(Crec(x - SANGRIA, r.top(), x - 4, r.bottom() + 1),
                            f.abierta ? "¡¡10011616BAR3" : "¡¡10001616BAR3", 1, 1, nullptr, 0);
    Ccontab& con = m_documento->conceptos();
    // The root row uses a fixed icon and concept 1's summary in place of the concept's own icon
    // and description.
    const char* icono = f.ide == 1 ? "!!00001616ICONOS" : con.icono(f.ide, 0, false);
    if (icono && *icono)
        (void)dc.icono_rect(Crec(x, r.top(), x + 18, r.bottom() + 1), icono, 1, 1, nullptr, 0);
    const char* t = f.ide == 1 ? con.res(1) : con.descripcion(f.ide, 0);
    // Bit 1 of the row state marks a selected row, and its text area is filled with the highlight
    // colour.
    if (d.estado & 1) {
        p.fillRect(QRect(x + 19, r.top(), std::max(0, r.right() - x - 19), r.height()),
                   QColor(0xCC, 0xE4, 0xF7));
    }
    p.setPen(Qt::black);
    p.drawText(QRect(x + 20, r.top(), std::max(0, r.right() - x - 20), r.height()),
               Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(a_utf8(t ? t : "")));
}

int venDOC::arbol_evento(Cmensaje& m)
{
    if (m.mensaje == WM_DRAWITEM) {
        if (const auto* d = reinterpret_cast<const Cdibuja_fila*>(m.lparam))
            arbol_dibuja(*d);
        return 1;
    }
    const std::int32_t actual = lista_actual(600);
    if (m.mensaje == WM_LBUTTONDBLCLK) {
        if (arbol_hijos(actual) && arbol_conmuta(actual) != 0)
            (void)muestra_error(1);
        return 1;
    }
    if (m.mensaje == WM_LBUTTONUP) {
        const std::int32_t fila = static_cast<std::int32_t>(m.extra[0]);
        if (fila >= 0 && fila < m_arbol.numero() && arbol_hijos(fila)) {
            const int x = x_de(m.lparam);
            const int n = m_arbol.elemento<Cfila_arbol>(fila)->nivel;
            // The click toggles the row only inside the expander. For example, at depth 2 that is
            // 27 < x < 37.
            if (x > n * SANGRIA - 13 && x < n * SANGRIA - 3 && arbol_conmuta(fila) != 0)
                (void)muestra_error(1);
        }
        return 1;
    }
    if (m.mensaje == WM_COMMAND && palabra_alta(m.wparam) == 1) {
        if (actual < 0 || actual >= m_arbol.numero())
            return 1;
        // The elements of the row and of each ancestor, outermost first, each with "\".
        std::string c;
        // Walking upwards, each row shallower than the last one kept is the next ancestor.
        // Starting at depth + 1 takes the row itself first.
        std::int32_t nivel = m_arbol.elemento<Cfila_arbol>(actual)->nivel + 1;
        for (std::int32_t i = actual; i >= 0 && nivel > 0; --i) {
            const Cfila_arbol* f = m_arbol.elemento<Cfila_arbol>(i);
            if (f->nivel >= nivel)
                continue;
            nivel = f->nivel;
            // Each element is followed by a backslash, so a branch root → A → B gives "root\A\B\",
            // with a trailing separator.
            c = elemento_camino(*m_documento, f->ide) + "\\" + c;
        }
        // A path longer than LARGO_CAMINO is refused with a message, and the window does not move.
        if (c.size() > LARGO_CAMINO)
            return dialogo_error("%s", LEN("Camino demasiado largo")), 1;
        pon_camino(c);
        actualiza(3);
        return 1;
    }
    return 1;
}
