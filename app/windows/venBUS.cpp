/*
 * Runs the general concept search panel of a document window. lineas builds the layout from the
 * saved settings (simple or advanced form, options, programmed searches), and crea restores the
 * last criteria from the "panbus" section. Every change to a criterion calls compone_sql, which
 * keeps the composed query in m_consulta. busca or busca_programada runs a query and passes the
 * ids to pon_seleccion_lista, which loads the document window's selection list. Changing form
 * saves the flag, closes the panel and asks the window (command 9210) to open it again.
 */
#include "app/windows/venBUS.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/tabtip.h"
#include "app/db/Ctabla.h"
#include "app/windows/venDOC.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/sys/regini.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/listado.h"
#include "framework/ui/sisven.h"

namespace
{

// The field buttons of the two conditions (400, 410) and the two orderings (600, 610). limpia
// blanks them, and mensaje opens the field menu for them.
constexpr std::int32_t BOTONES_CAMPO[] = {400, 410, 600, 610};
// Programmed-search buttons take ids 300 to 398: with 99 searches, the last one is 300 + 98 = 398.
constexpr int MAX_PROGRAMADAS = 99;
constexpr std::int32_t ID_SIN_BUSQUEDA = 5000; // buttons of the searches past the 99th

// A text inside quotes of a layout line: the layout's own quote becomes an acute accent.
std::string en_disposicion(const std::string& t)
{
    // The text keeps its length; only the quote characters change.
    std::string r = t;
    for (char& c : r)
        if (c == '\'')
            c = '\xB4';
    return r;
}

QString qtb(const std::string& t)
{
    // Qt texts are UTF-8, while the rest of the program works in the encoding that a_utf8 and
    // de_utf8 convert from and to.
    return QString::fromStdString(a_utf8(t));
}

std::string de_qtb(const QString& t)
{
    return de_utf8(t.toStdString());
}

const char* icono_encima(bool si)
{
    // One of two icon strings, used for the on-top state and its opposite.
    return si ? "¡¡10041616BAR3" : "¡¡10051616BAR3";
}

} // namespace

venBUS::venBUS(venDOC& ventana) : m_ventana(ventana)
{
    // Each flag and the programmed searches are read once, so a change in form needs a new panel.
    m_avanzada = inilee_entero("panbus", "avanzada", 0) != 0;
    m_opciones = inilee_entero("panbus", "opciones", 0) != 0;
    m_mantener = inilee_entero("panbus", "mantener", 0) != 0;
    m_programadas = busquedas_programadas(modo_visor());
}

venBUS::~venBUS()
{
    // The criteria are saved only if the controls were built; the format is
    // type|class|code|summary|date|price, for example "3|2|A1|||".
    if (m_creada) {
        const auto t = [this](std::int32_t id) {
            const char* s = texto_id(id);
            return std::string(s ? s : "");
        };
        (void)inigraba("panbus", "estado",
                       formatea("%d|%d|%s|%s|%s|%s", m_tipo, m_clase, t(202).c_str(),
                                t(203).c_str(), t(204).c_str(), t(205).c_str()));
    }
    // The document window's slot is cleared only if it still points to this panel.
    Cventana*& p = m_ventana.panel(Cpanel_doc::busqueda);
    if (p == this)
        p = nullptr;
}

std::vector<std::string> venBUS::lineas()
{
    std::vector<std::string> l;
    // The line order sets the control ids: the keep-open check is 1001 and the on-top button is
    // 150.
    l.push_back(
        formatea("1,THb1 Sl1c1,'%s' S 1001:BCe1b0,'%s',::2m,:0 150:Be1b2f0,:%s:'%s',22:m,18",
                 LEN("Búsqueda de conceptos"), LEN("Mantener abierta"), "¡¡10041616BAR3",
                 LEN("Mantener ventana encima")));
    if (m_avanzada) {
        l.push_back(formatea("1  TVb2mr,'%s'", LEN("Comando de búsqueda:")));
        // Box 100 shows the composed query or the composing error.
        l.push_back(",  100:EM,,,6z");
    }
    l.push_back("1  TVb2m");
    l.push_back(formatea(",Tl0  Sj1,'%s',-35  Sj1,'%s',-35  Sj1,'%s',-25  Sj1,'%s',-25  "
                         "Sj1,'%s',-25  Sj1,'%s',-25",
                         LEN("Tipo"), LEN("Clase"), LEN("Código"), LEN("Resumen"), LEN("Fecha"),
                         LEN("Precio")));
    // The type combo is 200 and the next controls follow it. mensaje and criterios read 201 as the
    // class, and 202 to 205 as code, summary, date and price, in the order of the labels above.
    l.push_back(",T  200:Cvo,,-35  Cvo,,-35  E,,-25  E,,-25  E,,-25  E,,-25");
    if (m_avanzada) {
        l.push_back(formatea("1  TVb2mr,'%s'", LEN("Condiciones de búsqueda")));
        for (int b : {400, 410})
            l.push_back(formatea(",T  %d:B,::'Campo de búsqueda',-60  Cl0,,-15:m  E,,-25:m", b));
        l.push_back(formatea("1  TVb2mr,'%s'", LEN("Ordenaciones del resultado")));
        for (int b : {600, 610})
            l.push_back(formatea(",T  %d:B,::'Campo de ordenación',-60  Cl0,,-40:m", b));
        if (m_opciones) {
            l.push_back(formatea("1  TVb2mr,'%s'", LEN("Opciones")));
            l.push_back(
                formatea(",  710:BCb0j0,'%s'", LEN("Seleccionar solo conceptos del año actual")));
        }
    }
    if (!m_programadas.empty()) {
        l.push_back(formatea("1  TVb2mr,'%s'", LEN("Búsquedas programadas")));
        const int n = static_cast<int>(m_programadas.size());
        // Searches are set in rows of four, and the last row is filled with blank buttons: for
        // example 6 searches give two rows, the second with two searches and two blanks.
        for (int i = 0; i < n; i += 4) {
            std::string fila = ",Tl0";
            for (int k = i; k < i + 4; ++k) {
                const std::string r =
                    k < n ? en_disposicion(m_programadas[static_cast<size_t>(k)].rotulo) : "";
                // From the 100th on a button answers nothing: 399 and up belong to other
                // controls.
                if (k < n && k < MAX_PROGRAMADAS)
                    fila += formatea(" %d:B,'%s'", 300 + k, r.c_str());
                else if (k < n)
                    fila += formatea(" %d:B,'%s'", ID_SIN_BUSQUEDA + k, r.c_str());
                else
                    fila += " B";
            }
            l.push_back(fila);
        }
    }
    // The toggle button names the other form.
    const std::string conmuta =
        m_avanzada ? std::string(LEN("Reducida")) + " <<" : std::string(LEN("Avanzada")) + " >>";
    // Besides Busca (1000) and the editing button (1002), mensaje handles 1003 as the form toggle
    // and 1006 and 1007 as close and help.
    l.push_back(formatea("1,Tl0,,:::80x,:m  1000:B,'%s':'%s' 1002:B,'%s':'%s' B,'%s':'%s' "
                         "1006:PC PA",
                         LEN("Busca"), "¡¡05001616BAR1", LEN("Editar búsquedas programadas"),
                         "¡¡05001616TEXTO", conmuta.c_str(), "¡¡06001616BAR1"));
    return l;
}

int venBUS::crea()
{
    std::string texto;
    for (const std::string& s : lineas())
        texto += s + "\n";
    const std::string nombre = formatea("panbus-%d", m_ventana.numero());
    if (crea_ventana(nullptr, "O", nombre.c_str(), texto.c_str(), 4) != 0)
        return 1;
    // From here on the destructor saves the criteria.
    m_creada = true;
    pon_texto_ventana_sis(m_hwnd, m_ventana.titulo_panel(LEN("Búsqueda general")).c_str());
    pon_icono("¡¡05001616BAR1", "¡¡05001616BAR1");
    // The search button's text and icon follow the keep-open setting.
    boton_busca();
    (void)habilita_hijo(100, 0);
    (void)pon_marca_id(1001, m_mantener ? 1 : 0);
    // The saved criteria: type, class choice and the four texts.
    const std::string estado = inilee("panbus", "estado", "");
    std::vector<std::string> partes;
    size_t i = 0;
    // Splits at most six parts, and the sixth takes the rest of the text even if it holds '|'. An
    // empty or shorter string gives fewer parts and is ignored: "" yields one empty part.
    while (i <= estado.size() && partes.size() < 6) {
        size_t j = estado.find('|', i);
        if (j == std::string::npos || partes.size() == 5)
            j = estado.size();
        partes.push_back(estado.substr(i, j - i));
        i = j + 1;
    }
    if (partes.size() == 6) {
        m_tipo = std::atoi(partes[0].c_str());
        m_clase = std::atoi(partes[1].c_str());
        // A saved type that the document no longer has resets both the type and the class choice.
        if (m_tipo < 0 || m_ventana.documento().tipos().indice_tipo(m_tipo) < 0)
            m_tipo = 0, m_clase = 0;
        for (int k = 0; k < 4; ++k)
            (void)pon_texto_id(202 + k, partes[static_cast<size_t>(2 + k)].c_str());
    }
    // The combos are filled only after m_tipo and m_clase are restored, so they open on the saved
    // choice.
    llena_tipos();
    llena_clases();
    if (m_avanzada) {
        Clistex ops;
        for (const char* o : OPERADORES_BUSQUEDA)
            (void)ops.agrega(o);
        Clistex ordenes;
        (void)ordenes.agrega(LEN("Ascendente"));
        (void)ordenes.agrega(LEN("Descendente"));
        // Both conditions share the operator list and both orderings the ascending/descending
        // list. In the ordering list, row 1 means descending.
        for (std::int32_t id : {401, 411})
            (void)lista_pon_textos(id, ops, 0);
        for (std::int32_t id : {601, 611})
            (void)lista_pon_textos(id, ordenes, 0);
    }
    // The query is composed before showing, so the advanced form opens with its command text.
    compone_sql();
    muestra();
    ajusta_tamano_natural(*this);
    if (Hventana h = hwnd_hijo(202))
        pon_foco(h);
    // Staying on top is on unless the settings turn it off.
    const bool encima = inilee_entero("panbus", "venarriba", 1) != 0;
    pon_encima(encima);
    (void)mensaje_hijo_texto(150, icono_encima(false));
    if (encima)
        (void)mensaje_hijo_texto(150, icono_encima(true));
    return 0;
}

void venBUS::boton_busca()
{
    (void)pon_texto_id(1000, m_mantener ? LEN("Busca") : LEN("Acepta"));
    (void)mensaje_hijo_texto(1000, m_mantener ? "¡¡05001616BAR1" : "¡¡12001616BAR2");
}

void venBUS::pon_encima(bool si)
{
    (void)inigraba_entero("panbus", "venarriba", si ? 1 : 0);
    (void)mensaje_hijo_texto(150, icono_encima(si));
    // Kept above the others only where the window system honours it (X11).
    if (QWidget* w = m_hwnd ? widget_ventana(m_hwnd) : nullptr) {
        const bool visible = w->isVisible();
        // Changing a window flag hides a visible Qt widget, so a visible panel is shown again.
        w->setWindowFlag(Qt::WindowStaysOnTopHint, si);
        if (visible)
            w->show();
    }
}

void venBUS::llena_tipos()
{
    Ctabtip& tipos = m_ventana.documento().tipos();
    Clis filas{static_cast<int>(sizeof(Cfila))};
    // Row 0 is empty and stands for no type. The rows after it follow tipos() in order, so mensaje
    // maps row r to tipos()[r - 1].
    Cfila vacia;
    (void)filas.agrega(&vacia);
    int actual = 0;
    for (const Ctipo_reg& t : tipos.tipos()) {
        Cfila f;
        const char* c = tipos.codigo(t.tipo, 0, false);
        f.pon(0, c ? c : "");
        f.pon(1, tipos.resumen(t.tipo, 0, false));
        f.pon(2, tipos.icono(t.tipo, 0, 0));
        f.valor = t.tipo;
        (void)filas.agrega(&f);
        // The row of the current type is made current; any other type leaves row 0.
        if (t.tipo == m_tipo)
            actual = filas.numero() - 1;
    }
    if (Clista* l = clista_de(busca_id(200)))
        (void)l->llena_filas(filas, actual);
}

void venBUS::llena_clases()
{
    Ctabtip& tipos = m_ventana.documento().tipos();
    Clis filas{static_cast<int>(sizeof(Cfila))};
    Cfila vacia;
    (void)filas.agrega(&vacia);
    // Only classes of the current type that have a summary are listed, after an empty row 0; with
    // no type only the empty row is shown.
    if (m_tipo != 0) {
        for (const Cclase_reg& c : tipos.clases()) {
            if (c.tipo != m_tipo || c.resumen.empty())
                continue;
            Cfila f;
            f.pon(0, c.codigo.c_str());
            // Class 0 is listed as "Sin clase" and has no icon.
            f.pon(1, c.clase == 0 ? LEN("Sin clase") : c.resumen.c_str());
            if (c.clase != 0)
                f.pon(2, tipos.icono(c.tipo, c.clase, 0));
            f.valor = c.clase;
            (void)filas.agrega(&f);
        }
    }
    // m_clase is a row of this combo, not a class number; a row past the end falls back to 0.
    const std::int32_t actual = m_clase >= 0 && m_clase < filas.numero() ? m_clase : 0;
    if (Clista* l = clista_de(busca_id(201)))
        (void)l->llena_filas(filas, actual);
}

void venBUS::limpia()
{
    for (std::int32_t id = 202; id <= 205; ++id)
        (void)pon_texto_id(id, "");
    // Type and class are left alone. The advanced controls are blanked only when they exist.
    if (!m_avanzada)
        return;
    for (std::int32_t b : BOTONES_CAMPO)
        (void)pon_texto_id(b, "");
    for (std::int32_t id : {401, 411, 601, 611})
        (void)lista_pon_actual(id, 0);
    for (std::int32_t id : {402, 412})
        (void)pon_texto_id(id, "");
}

void venBUS::programa(std::int32_t clase, std::int32_t tipo, const char* codigo,
                      const char* resumen)
{
    limpia();
    m_tipo = tipo < 0 ? 0 : tipo;
    // The class number becomes a combo row one higher: class 2 gives row 3, and 0 or a negative
    // class gives row 0.
    m_clase = clase <= 0 ? 0 : clase + 1;
    llena_tipos();
    llena_clases();
    (void)pon_texto_id(202, codigo ? codigo : "");
    (void)pon_texto_id(203, resumen ? resumen : "");
    compone_sql();
}

Ccriterios_busqueda venBUS::criterios()
{
    const auto t = [this](std::int32_t id) {
        const char* s = texto_id(id);
        return std::string(s ? s : "");
    };
    Ccriterios_busqueda c;
    c.tipo = m_tipo;
    c.eleccion_clase = m_clase;
    c.codigo = t(202);
    c.resumen = t(203);
    c.fecha = t(204);
    c.precio = t(205);
    c.avanzada = m_avanzada;
    // Wildcards are on unless the settings turn them off.
    c.comodines = inilee_entero("panbus", "comodin", 1) != 0;
    if (m_avanzada) {
        // Condition i reads controls 400 + 10i to 402 + 10i, and ordering i reads 600 + 10i and
        // 601 + 10i.
        for (int i = 0; i < 2; ++i) {
            c.condiciones[i].campo = t(400 + 10 * i);
            c.condiciones[i].operador = lista_actual(401 + 10 * i);
            c.condiciones[i].valor = t(402 + 10 * i);
            c.ordenes[i].campo = t(600 + 10 * i);
            c.ordenes[i].descendente = lista_actual(601 + 10 * i) == 1;
        }
    }
    return c;
}

void venBUS::compone_sql()
{
    Cconsulta_busqueda q;
    // On failure the query is emptied, so Busca does nothing, and the advanced form shows the
    // error in place of the command.
    if (::compone_sql(m_ventana.documento(), criterios(), q) != 0) {
        m_consulta = Cconsulta_busqueda();
        if (m_avanzada)
            (void)pon_texto_id(100, ultimo_error);
        return;
    }
    m_consulta = std::move(q);
    if (m_avanzada)
        (void)pon_texto_id(100, m_consulta.texto.c_str());
}

void venBUS::pon_campo(std::int32_t boton, const char* camino)
{
    (void)pon_texto_id(boton, camino ? camino : "");
    compone_sql();
}

int venBUS::busca()
{
    if (m_consulta.texto.empty())
        return 0;
    Clis ides{4};
    // Only the filter part of the composed query is run.
    if (ejecuta_busqueda(m_ventana.documento(), m_consulta.filtro, ides) != 0)
        return dialogo_error("%s", ultimo_error);
    // m_clase - 1 turns the combo row back into a class number. The title is the type's code
    // followed by a literal 2: for example code "PAR" gives "PAR2".
    const char* codigo =
        m_tipo ? m_ventana.documento().tipos().codigo(m_tipo, m_clase > 0 ? m_clase - 1 : 0, false)
               : nullptr;
    const std::string titulo = codigo && *codigo ? formatea("%s2", codigo) : std::string();
    (void)pon_seleccion_lista(titulo.empty() ? nullptr : titulo.c_str(), m_ventana, ides,
                              m_consulta.relaciones);
    return 0;
}

int venBUS::busca_programada(int n)
{
    // Indexes outside the list, or from the 100th search on, run nothing.
    if (n < 0 || n >= static_cast<int>(m_programadas.size()) || n >= MAX_PROGRAMADAS)
        return 0;
    const Cbusqueda_programada& p = m_programadas[static_cast<size_t>(n)];
    Cfiltro_ruta f;
    f.sql = p.consulta;
    Clis ides{4};
    if (ejecuta_busqueda(m_ventana.documento(), f, ides) != 0)
        return dialogo_error("%s", ultimo_error);
    (void)pon_seleccion_lista(p.titulo.c_str(), m_ventana, ides, false);
    return 0;
}

std::unique_ptr<QMenu> venBUS::crea_menu_campos(std::int32_t boton)
{
    // The ordering buttons (600 and 610) ask campos_menu for ordering fields.
    const bool orden = boton >= 600;
    Cpresupuesto& doc = m_ventana.documento();
    const char* codigo = m_tipo ? doc.tipos().codigo(m_tipo, 0, false) : nullptr;
    // The menu starts at the current type's table code, or at "con" when no type is chosen.
    const std::string raiz = codigo && *codigo ? codigo : "con";
    auto menu = std::make_unique<QMenu>(m_hwnd ? widget_ventana(m_hwnd) : nullptr);
    // Each menu is filled when it opens: an empty item, its table's fields, then those of
    // the decomposition lines. Every item keeps the texts of the items that led to it.
    auto prepara = std::make_shared<std::function<void(QMenu*, std::string, QStringList)>>();
    // The stored function holds only a weak pointer to itself, so it does not own itself. The
    // strong copies kept by the connected handlers keep it alive after `prepara` goes out of
    // scope.
    std::weak_ptr<std::function<void(QMenu*, std::string, QStringList)>> debil = prepara;
    *prepara = [&doc, orden, debil](QMenu* m, std::string tabla, QStringList camino) {
        auto sigue = debil.lock();
        QObject::connect(m, &QMenu::aboutToShow, m, [&doc, m, tabla, camino, orden, sigue]() {
            // A menu is filled only the first time it opens; reopening it does not add the items
            // again.
            if (!m->isEmpty())
                return;
            // The first, empty item carries an empty path, so choosing it blanks the field.
            m->addAction(QString())->setData(QStringList());
            const std::vector<Citem_campo> propios = campos_menu(doc, tabla.c_str(), orden);
            // A table with no fields of its own shows only the empty item.
            if (propios.empty())
                return;
            auto agrega = [&](const std::vector<Citem_campo>& items) {
                for (const Citem_campo& i : items) {
                    if (i.texto.empty()) {
                        m->addSeparator();
                        continue;
                    }
                    QStringList c = camino;
                    c << qtb(i.texto);
                    // An item that refers to another table becomes a submenu, prepared in the same
                    // way, that carries the path so far.
                    if (!i.tabla_ref.empty())
                        (*sigue)(m->addMenu(qtb(i.texto)), i.tabla_ref, c);
                    else
                        m->addAction(qtb(i.texto))->setData(c);
                }
            };
            agrega(propios);
            m->addSeparator();
            agrega(campos_menu(doc, "rcc", orden));
        });
    };
    (*prepara)(menu.get(), raiz, QStringList());
    return menu;
}

std::string venBUS::camino_accion(const QAction* accion)
{
    std::vector<std::string> items;
    // A dismissed menu gives a null action, and an empty item list is passed to camino_menu.
    if (accion)
        for (const QString& s : accion->data().toStringList())
            items.push_back(de_qtb(s));
    return camino_menu(items);
}

void venBUS::menu_campos(std::int32_t boton)
{
    std::unique_ptr<QMenu> menu = crea_menu_campos(boton);
    // The menu runs modally here, so the document reference captured by its handlers outlives it.
    const QAction* a = menu->exec(QCursor::pos());
    // The field is set even when the menu is dismissed.
    pon_campo(boton, camino_accion(a).c_str());
}

std::intptr_t venBUS::mensaje(Cmensaje& m)
{
    if (m.mensaje == WM_KEYDOWN && m.wparam == VK_ESCAPE) {
        (void)publica_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    }
    // Apart from Escape, only WM_ORDEN notifications are handled; every other message goes back
    // unhandled.
    if (m.mensaje != WM_ORDEN)
        return 1;
    const std::int32_t id = m.id;
    switch (id) {
    case 150:
        // The on-top state toggles from the saved setting, not from the window.
        pon_encima(inilee_entero("panbus", "venarriba", 1) == 0);
        return 0;
    case 200: {
        const std::int32_t fila = lista_actual(200);
        Ctabtip& tipos = m_ventana.documento().tipos();
        // Row 0, or any row past the types, means no type.
        m_tipo = fila > 0 && fila <= static_cast<int>(tipos.tipos().size())
                     ? tipos.tipos()[static_cast<size_t>(fila - 1)].tipo
                     : 0;
        m_clase = 0;
        llena_clases();
        // A new type clears the class choice and the texts before the query is composed again.
        limpia();
        compone_sql();
        return 0;
    }
    case 201: {
        const std::int32_t d = lista_actual(201);
        // The row becomes the class choice. For type 9, rows above 6 are moved up by 4: row 7
        // gives 11.
        m_clase = d < 0 ? 0 : (m_tipo == 9 && d > 6 ? d + 4 : d);
        compone_sql();
        return 0;
    }
    case 400:
    case 410:
    case 600:
    case 610:
        menu_campos(id);
        return 0;
    case 1000: {
        // With no composed query the button does nothing and the panel stays open.
        if (m_consulta.texto.empty())
            return 0;
        (void)busca();
        if (!m_mantener)
            (void)publica_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    }
    case 1001:
        m_mantener = lee_marca_id(1001) != 0;
        (void)inigraba_entero("panbus", "mantener", m_mantener ? 1 : 0);
        boton_busca();
        return 0;
    case 1002: {
        const std::string a = archivo_busquedas(modo_visor());
        // An empty file name opens nothing; a failed editor launch is shown.
        if (!a.empty() && abre_notepad(a.c_str()) != 0)
            (void)dialogo_error("%s", ultimo_error);
        return 0;
    }
    case 1003:
        // The other form is a new panel: this one goes, then the window opens it again.
        (void)inigraba_entero("panbus", "avanzada", m_avanzada ? 0 : 1);
        (void)publica_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        (void)publica_mensaje(m_ventana.m_hwnd, WM_COMMAND, 9210, 0);
        return 0;
    case 1006:
        (void)publica_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1007:
        muestra_ayuda("cubrel/bus.htm");
        return 0;
    default:
        break;
    }
    // Buttons 300 to 398 run the programmed search at index id - 300.
    if (id >= 300 && id <= 398) {
        // The blank buttons that fill the last row are no searches.
        if (id - 300 >= static_cast<int>(m_programadas.size()))
            return 0;
        (void)busca_programada(id - 300);
        if (!m_mantener)
            (void)publica_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    }
    // Any other control from 1 to 999, such as the texts and condition lists, recomposes the query
    // and still returns 1.
    if (id >= 1 && id <= 999)
        compone_sql();
    return 1;
}

venBUS* abre_busqueda(venDOC& ventana)
{
    // The panel is opened through the window's panel key "BUS". The result is null if no search
    // panel is in the slot afterwards.
    ventana.abre_panel_clave("BUS", nullptr);
    return dynamic_cast<venBUS*>(ventana.panel(Cpanel_doc::busqueda));
}

venBUS* busca_con_criterios(std::int32_t clase, venDOC& ventana, std::int32_t tipo,
                            const char* codigo, const char* resumen)
{
    venBUS* b = abre_busqueda(ventana);
    // The criteria are set only if the panel exists; a null result is passed on.
    if (b)
        b->programa(clase, tipo, codigo, resumen);
    return b;
}

std::string pon_seleccion_lista(const char* titulo, venDOC& ventana, const Clis& ides,
                                bool relaciones)
{
    std::string t = titulo ? titulo : "";
    // Without ids the title is returned unchanged and the window's list is left alone.
    if (ides.numero() == 0)
        return t;
    Cpresupuesto& doc = ventana.documento();
    if (t.empty()) {
        std::int32_t k = *ides.elemento<std::int32_t>(0);
        // For relation results, the first id is a row of table rcc, and its "des" field gives the
        // concept whose type and class name the list.
        if (relaciones)
            if (Ctabla* rcc = doc.tabla("rcc"))
                k = rcc->lee_campo(k, "des").entero();
        Ccontab& con = doc.conceptos();
        const char* c = doc.tipos().codigo(con.tip(k), con.cla(k), false);
        if (c && *c)
            t = formatea("%s2", c);
    }
    Clis lista{4};
    (void)lista.agrega_de(ides);
    // Concept ids are passed negated and relation ids as they are: for example concept 15 goes as
    // -15.
    if (!relaciones)
        for (int i = 0; i < lista.numero(); ++i)
            *lista.elemento<std::int32_t>(i) = -*lista.elemento<std::int32_t>(i);
    ventana.pon_seleccion_lista(lista, t.c_str());
    return t;
}

void marca_arbol(Cventana& ventana, std::int32_t id, std::int32_t valor)
{
    (void)ventana.pon_estilo_hijo(id, valor);
    auto* c = dynamic_cast<Ccontenedor*>(ventana.busca_id(id));
    if (!c)
        return;
    // Children without an id are skipped, and neither styled nor searched. Containers marked 'T'
    // are marked in turn.
    for (int i = 0; i < c->numero_hijos(); ++i) {
        Ccontrol* h = c->hijo_en(i);
        if (!h || !h->m_id)
            continue;
        (void)ventana.pon_estilo_hijo(h->m_id, valor);
        if (h->m_letra == 'T' && dynamic_cast<Ccontenedor*>(h))
            marca_arbol(ventana, h->m_id, valor);
    }
}

void ajusta_tamano_natural(Cventana& v)
{
    if (!v.m_hwnd)
        return;
    const Crect_sis c = rect_cliente(v.m_hwnd);
    // The content sizes are taken as absolute values, since their sign can be negative.
    const int a = std::abs(v.m_ancho_contenido), h = std::abs(v.m_alto_contenido);
    if (c.ancho >= a && c.alto >= h)
        return;
    const Crect_sis r = rect_ventana(v.m_hwnd);
    // The window only grows, each side to the larger of client and content: a 300 by 200 client
    // with 400 by 150 content becomes 400 by 200.
    v.mueve(r.x, r.y, std::max(c.ancho, a), std::max(c.alto, h), true, true);
}
