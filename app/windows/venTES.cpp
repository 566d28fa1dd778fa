/*
 * Implements the thesaurus window, its indexing dialog and a wrapper over the program's text
 * widgets. venTES lays out a query editor (200), a line that echoes the words a query used (300)
 * and the command buttons. It loads the dictionary when built and saves it on destruction if terms
 * were added. A query becomes an SQL filter with bound values that is handed to the owner's
 * selection. Correction takes two steps: apunta installs an application-wide Capunta filter, the
 * next mouse press reaches apuntada, and that wraps the pointed control in a Ctexto_editable for
 * corrige_texto or corrige_todo. Indexing reads venINDIZA's answers back through friendship, then
 * runs indiza_terminos with its output sent to a temporary log.
 */
#include "app/windows/venTES.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QObject>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/terminos.h"
#include "app/budget/tesauro.h"
#include "app/db/Cruta.h"
#include "app/db/Ctabla.h"
#include "app/windows/venDOC.h"
#include "framework/core/Cadena.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"
#include "framework/sys/regini.h"
#include "framework/ui/Cedita.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/editor.h"
#include "framework/ui/marco.h"
#include "framework/ui/persona_ui.h"
#include "framework/ui/sisven.h"
#include "platform/ado/Valor.h"

namespace
{

constexpr const char* ICONO_TES = "\xA1\xA1"
                                  "08021616BAR1";
constexpr const char* ICONO_ENCIMA = "\xA1\xA1"
                                     "10041616BAR3";
constexpr const char* ICONO_NO_ENCIMA = "\xA1\xA1"
                                        "10051616BAR3";
constexpr const char* AYUDA_TES = "cubrel/tes.htm";
constexpr int LARGO_ENTRADA = 256;

// Converts the program's text to a QString through UTF-8; de_qt does the reverse for text read
// from widgets.
QString qt(const std::string& t)
{
    return QString::fromStdString(a_utf8(t));
}
std::string de_qt(const QString& q)
{
    return de_utf8(q.toStdString());
}

// Trims spaces, tabs, CR and LF at both ends; an empty or all-blank string gives "". Example: "  a
// b \n" keeps positions 2..4 and gives "a b".
std::string recorta(std::string t)
{
    const char* blancos = " \t\r\n";
    const size_t a = t.find_first_not_of(blancos);
    if (a == std::string::npos)
        return {};
    return t.substr(a, t.find_last_not_of(blancos) - a + 1);
}

// The next mouse press on one of the program's windows, after a pointing command.
class Capunta : public QObject
{
public:
    explicit Capunta(venTES& v) : m_v(v) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Only mouse presses made while a pointing command is pending are taken; every other event
        // goes on to its target.
        if (e->type() != QEvent::MouseButtonPress || !m_v.apuntando())
            return QObject::eventFilter(o, e);
        QWidget* w = qobject_cast<QWidget*>(o);
        if (!w)
            return QObject::eventFilter(o, e);
        const QPoint p = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
        // The widget under the global press position is preferred to the object that got the
        // event, falling back to the latter when the lookup finds nothing.
        QWidget* bajo = QApplication::widgetAt(p);
        (void)m_v.apuntada(bajo ? bajo : w);
        // Returning true swallows the press, so the clicked window does not act on it.
        return true;
    }

private:
    venTES& m_v;
};

// The framework edit control that holds a widget: its own widget or an ancestor's.
Ccontrol* control_edicion(QWidget* w)
{
    // Walks from the widget up through its parents and returns the first framework control that is
    // a Ceditor or a Cedita; a null widget or no match gives null.
    for (; w; w = w->parentWidget()) {
        if (Hventana h = ventana_widget(w))
            if (Ccontrol* c = control_de(h)) {
                if (dynamic_cast<Ceditor*>(c) || dynamic_cast<Cedita*>(c))
                    return c;
            }
    }
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Ctexto_editable

Ctexto_editable::Ctexto_editable(Ccontrol* control)
{
    // A Ceditor is used only through its rich widget; without one both members stay null and
    // valido is false.
    if (auto* r = dynamic_cast<Ceditor*>(control)) {
        if (r->rico()) {
            m_control = control;
            m_widget = r->rico();
        }
        return;
    }
    if (auto* e = dynamic_cast<Cedita*>(control)) {
        QWidget* w = widget_ventana(e->m_hwnd);
        if (!w)
            return;
        // A Cedita's own widget is used when it is a text widget, else its first plain-text child,
        // else its first line-edit child; m_control is set only when a widget was found.
        if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QLineEdit*>(w) ||
            qobject_cast<QTextEdit*>(w))
            m_widget = w;
        else if (auto* p = w->findChild<QPlainTextEdit*>())
            m_widget = p;
        else if (auto* l = w->findChild<QLineEdit*>())
            m_widget = l;
        if (m_widget)
            m_control = control;
    }
}

std::string Ctexto_editable::texto() const
{
    // The three widget kinds are tried in turn; a null widget matches none and gives "".
    if (auto* t = qobject_cast<QTextEdit*>(m_widget))
        return de_qt(t->toPlainText());
    if (auto* p = qobject_cast<QPlainTextEdit*>(m_widget))
        return de_qt(p->toPlainText());
    if (auto* l = qobject_cast<QLineEdit*>(m_widget))
        return de_qt(l->text());
    return {};
}

bool Ctexto_editable::selecciona(int posicion, int n)
{
    // The length is taken from the QString, in the same units that QTextCursor and QLineEdit
    // positions use. Example: a 5-unit text with posicion 3 and n 3 fails because 6 > 5.
    const int largo = static_cast<int>(qt(texto()).size());
    if (posicion < 0 || n < 0 || posicion + n > largo)
        return false;
    // QTextEdit and QPlainTextEdit share the cursor API: the anchor is set at posicion and the
    // position moved n further, which selects the range.
    auto cursor = [&](auto* e) {
        QTextCursor c = e->textCursor();
        c.setPosition(posicion);
        c.setPosition(posicion + n, QTextCursor::KeepAnchor);
        e->setTextCursor(c);
    };
    if (auto* t = qobject_cast<QTextEdit*>(m_widget))
        cursor(t);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(m_widget))
        cursor(p);
    else if (auto* l = qobject_cast<QLineEdit*>(m_widget))
        l->setSelection(posicion, n);
    else
        return false;
    return true;
}

void Ctexto_editable::reemplaza(const std::string& texto)
{
    // insertText and QLineEdit::insert both replace the current selection, so selecciona must come
    // first.
    if (auto* t = qobject_cast<QTextEdit*>(m_widget))
        t->textCursor().insertText(qt(texto));
    else if (auto* p = qobject_cast<QPlainTextEdit*>(m_widget))
        p->textCursor().insertText(qt(texto));
    else if (auto* l = qobject_cast<QLineEdit*>(m_widget))
        l->insert(qt(texto));
}

void Ctexto_editable::quita_seleccion()
{
    auto quita = [](auto* e) {
        QTextCursor c = e->textCursor();
        c.clearSelection();
        e->setTextCursor(c);
    };
    if (auto* t = qobject_cast<QTextEdit*>(m_widget))
        quita(t);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(m_widget))
        quita(p);
    else if (auto* l = qobject_cast<QLineEdit*>(m_widget))
        l->deselect();
}

// The rich document is marked modified before the editor's confirma so that the editor sees a
// change to report.
void Ctexto_editable::confirma()
{
    if (auto* r = dynamic_cast<Ceditor*>(m_control)) {
        if (r->rico())
            r->rico()->document()->setModified(true);
        (void)r->confirma(true);
    } else if (auto* e = dynamic_cast<Cedita*>(m_control)) {
        (void)e->confirma(true);
    }
}

// ---------------------------------------------------------------------------------------
// The indexing dialog

class venINDIZA : public Cventana
{
public:
    explicit venINDIZA(venTES& t) : m_t(t) {}
    int crea()
    {
        // The layout holds mask editor 400, four boxes 200..203 for the extraction options, six
        // boxes 300..305 for the indexing sources, and the accept, cancel and help buttons.
        std::string l = formatea("1  Sl2,'%s'\n1  SH\n", LEN("INDIZACIÓN AUTOMÁTICA"));
        l += formatea("1,TH  Sl0,'%s' 400:E,,-1:m:::30x\n",
                      LEN("Máscara de conceptos (defecto todos)"));
        const char* extraccion[] = {LEN("Eliminar términos no encontrados"),
                                    LEN("Eliminar términos sin clasificar"),
                                    LEN("Eliminar términos vacios"), LEN("Sustituir sinónimos")};
        for (int i = 0; i < 4; ++i)
            l += formatea("1  %d:BC,'%s'\n", 200 + i, extraccion[i]);
        l += "1  SH\n";
        const char* fuentes[] = {LEN("Resúmenes"),          LEN("Descripciones"),
                                 LEN("Tipos y clases"),     LEN("Clasificaciones"),
                                 LEN("Textos (extendida)"), LEN("Propiedades (extendida)")};
        for (int i = 0; i < 6; ++i)
            l += formatea("1  %d:BC,'%s: %s'\n", 300 + i, LEN("Indiza términos"), fuentes[i]);
        l += "1,Tl0  1000:PAC  PCA  PA\n";
        // Built as a child of the thesaurus window.
        if (crea_ventana(m_t.m_hwnd, "Pb1", "pantesind", l.c_str(), 4) != 0)
            return 1;
        pon_texto_ventana_sis(m_hwnd, LEN("Indizar Tesauro"));
        pon_icono(ICONO_TES, ICONO_TES);
        (void)pon_texto_id(400, m_t.m_mascara.c_str());
        // Bit i of m_que checks box 200+i and bit i of m_qui checks box 300+i. Example: the
        // defaults 15 and 2 check all four extraction boxes and only box 301.
        for (int i = 0; i < 4; ++i)
            (void)pon_marca_id(200 + i, (m_t.m_que >> i) & 1);
        for (int i = 0; i < 6; ++i)
            (void)pon_marca_id(300 + i, (m_t.m_qui >> i) & 1);
        return 0;
    }
    // The mask and both bit sets back into the thesaurus window.
    void toma()
    {
        const char* m = texto_id(400);
        m_t.m_mascara = recorta(m ? m : "");
        // Both sets are rebuilt from zero, so an unchecked box clears its bit. Example: boxes 200
        // and 202 checked give que = 1 | 4 = 5.
        std::int32_t que = 0, qui = 0;
        for (int i = 0; i < 4; ++i)
            if (lee_marca_id(200 + i))
                que |= 1 << i;
        for (int i = 0; i < 6; ++i)
            if (lee_marca_id(300 + i))
                qui |= 1 << i;
        m_t.m_que = que;
        m_t.m_qui = qui;
    }
    std::intptr_t mensaje(Cmensaje& m) override
    {
        if (m.mensaje != WM_ORDEN)
            return 1;
        // Both 1000 and 1001 store the dialog's values before ending the modal wait, so they are
        // kept even on cancel; indiza_tesauro indexes only when resultado_modal is 0.
        switch (m.id) {
        case 1000:
            toma();
            resultado_modal = 0;
            return 0;
        case 1001:
            toma();
            resultado_modal = 1;
            return 0;
        case 1002:
            muestra_ayuda("cubrel/tes.htm#ind");
            return 0;
        default:
            return 1;
        }
    }

private:
    venTES& m_t;
};

// ---------------------------------------------------------------------------------------
// venTES

venTES::venTES(venDOC& ventana) : m_ventana(&ventana), m_documento(&ventana.documento()) {}

venTES::~venTES()
{
    // The filter is removed from the application before it is deleted, so no event reaches a freed
    // object.
    if (m_filtro) {
        qApp->removeEventFilter(m_filtro);
        delete m_filtro;
    }
    // The dictionary is saved only when alta_termino added terms and it has a name; a failed save
    // is reported as a message.
    if (m_anadidos > 0 && *m_diccionario.nombre()) {
        Cproceso_persona proceso(LEN("Tesauro"));
        (void)persona().texto(LEN("Grabando diccionarios"));
        const std::string nombre = m_diccionario.nombre();
        if (m_diccionario.graba(nombre.c_str()) != 0)
            (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
    }
    // The owner's slot is cleared only while it still points here, so a newer thesaurus window
    // stays registered.
    Cventana*& p = m_ventana->panel(Cpanel_doc::lenguaje_natural);
    if (p == this)
        p = nullptr;
}

int venTES::error(int estado)
{
    if (estado != 0)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    return estado;
}

int venTES::crea(const char* posicion)
{
    // In viewer mode the maintenance row 1008..1011 is left out of the layout.
    const bool visor = modo_visor();
    // The always-on-top state comes from the "venarriba" setting, 1 when absent; command 150
    // toggles the same key.
    const bool encima = inilee_entero("pantes", "venarriba", 1) != 0;
    std::string l;
    l += formatea("1,TH,,,:0:m  Sl2,'%s',-1 150:Bb2f0,:'%s':'%s'\n",
                  LEN("Consultas en Lenguaje Natural"), encima ? ICONO_ENCIMA : ICONO_NO_ENCIMA,
                  LEN("Mantener ventana encima"));
    l += "1  200:EM*,,-1,-1:::40x:::4y\n";
    l += "1  300:Sl0,,-1\n";
    if (!visor)
        l += formatea("1,Tl0,,:::1,:m  1008:B,'%s...':'%s' 1009:B,'%s...':'%s' "
                      "1010:B,'%s':'%s' 1011:B,'%s':'%s'\n",
                      LEN("Indiza"),
                      "\xA1\xA1"
                      "08001616LETRAS",
                      LEN("Desindiza"),
                      "\xA1\xA1"
                      "03001616LETRAS",
                      LEN("Corrige?"),
                      "\xA1\xA1"
                      "02001616LETRAS",
                      LEN("Corrige todo?"),
                      "\xA1\xA1"
                      "12001616LETRAS");
    l += formatea("1,Tl0,,:::1,:m  1000:B,'%s':'%s':'%s' 1001:B,'%s':'%s':'%s' 1002:PC PA\n",
                  LEN("Consulta"),
                  "\xA1\xA1"
                  "12001616BAR2",
                  LEN("Ejecuta la consulta con claves 'a'"), LEN("Extendida"),
                  "\xA1\xA1"
                  "12001616BAR2",
                  LEN("Ejecuta la consulta con todas las claves"));
    if (crea_ventana(nullptr, "O", formatea("pantes-%d", m_ventana->numero()), l.c_str(), 4) != 0)
        return 1;
    pon_texto_ventana_sis(m_hwnd, m_ventana->titulo_panel(LEN("Ventana de tesauro")).c_str());
    pon_icono(ICONO_TES, ICONO_TES);
    if (QWidget* w = widget_ventana(m_hwnd))
        w->setWindowFlag(Qt::WindowStaysOnTopHint, encima);
    // Options come from the document only when it is open; otherwise the defaults 15 and 2 stay.
    if (m_documento->abierto)
        lee_opciones_tesauro(*m_documento, m_que, m_qui);
    const std::string dic = archivo_diccionario();
    // A dictionary that fails to load is reported, but the window is still built.
    if (m_diccionario.lee(dic.c_str()) != 0)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    // An empty position string is treated like none.
    muestra(posicion && *posicion ? posicion : nullptr);
    actualiza();
    return 0;
}

std::intptr_t venTES::notifica(std::uintptr_t, std::intptr_t)
{
    actualiza();
    return 0;
}

void venTES::actualiza()
{
    // The maintenance commands need an open file in edit mode; the two query buttons need only an
    // open file.
    const bool edicion = m_documento->abierto && m_documento->modo_edicion;
    for (std::int32_t id = 1008; id <= 1011; ++id)
        (void)habilita_hijo(id, edicion);
    (void)habilita_hijo(1000, m_documento->abierto != 0);
    (void)habilita_hijo(1001, m_documento->abierto != 0);
}

void venTES::refresca_terminos()
{
    // Code 1111 goes to the term search and term panels, when present, so they reload after the
    // keys have changed.
    for (Cpanel_doc p : {Cpanel_doc::busqueda_terminos, Cpanel_doc::terminos})
        if (Cventana* v = m_ventana->panel(p))
            (void)v->notifica(1111, 0);
}

int venTES::alta_termino(const char* propuesta)
{
    // The proposal is truncated to the 256-byte entry buffer.
    char entrada[LARGO_ENTRADA] = {};
    std::snprintf(entrada, sizeof entrada, "%s", propuesta ? propuesta : "");
    const std::string texto = formatea("%s [DSAE] [%s]", LEN("¿Término?"), LEN("Sinónimo"));
    // The question repeats until a term is added (1) or the person cancels or leaves the term
    // empty (0).
    for (;;) {
        if (pregunta_texto(m_hwnd, LEN("Alta término"), texto.c_str(), entrada, nullptr, nullptr,
                           nullptr, nullptr, AYUDA_TES) != 0)
            return 0;
        Clistex partes;
        separa_palabras(entrada, partes, 1);
        // The entry is split on spaces into term, type and synonym; further words are ignored.
        // Example: "casa S hogar" gives term "casa", type "S", synonym "hogar".
        std::string linea = entrada, termino, tipo, sinonimo;
        {
            size_t i = 0;
            auto siguiente = [&]() {
                while (i < linea.size() && linea[i] == ' ')
                    ++i;
                const size_t a = i;
                while (i < linea.size() && linea[i] != ' ')
                    ++i;
                return linea.substr(a, i - a);
            };
            termino = siguiente();
            tipo = siguiente();
            sinonimo = siguiente();
        }
        if (termino.empty())
            return 0;
        // A synonym that the dictionary lacks (busca gives 0) is proposed as a new term through a
        // recursive call.
        if (!sinonimo.empty() && m_diccionario.busca(sinonimo.c_str()) == 0) {
            // The synonym is entered first; cancelling it asks for the term again.
            if (alta_termino(sinonimo.c_str()) == 0)
                continue;
        }
        // A zero from alta is a failure: the error is shown and the question repeats with the same
        // entry.
        if (m_diccionario.alta(termino.c_str(), tipo.c_str(),
                               sinonimo.empty() ? nullptr : sinonimo.c_str()) == 0) {
            (void)dialogo_error_cad(Cadena(ultimo_error));
            continue;
        }
        // The count decides whether the destructor saves the dictionary.
        ++m_anadidos;
        return 1;
    }
}

int venTES::corrige_texto(Ctexto_editable& edicion)
{
    // Words are read from a snapshot of the text while replacements change the widget.
    // desplazamiento adds up the length changes, so snapshot positions map to the live text.
    // Example: in "cassa grande", "cassa" becomes "casa" (-1), so "grande", at 6 in the snapshot,
    // is selected at 5.
    const std::string texto = edicion.texto();
    const char* inicio = texto.c_str();
    const char* cursor = inicio;
    std::string palabra;
    int desplazamiento = 0, cuenta = 0;
    bool cambiado = false;
    int r = 0;
    while (siguiente_palabra(cursor, palabra)) {
        // Longer words would not fit the 256-byte entry buffer.
        if (palabra.size() > 255)
            continue;
        // Every tenth word is shown as progress.
        if (++cuenta % 10 == 0)
            (void)persona().texto(palabra.c_str());
        // Escape returns 1, which also ends corrige_todo.
        if (persona().tecla_pulsada(TECLA_ESCAPE)) {
            r = 1;
            break;
        }
        const char* normal = nullptr;
        const int indice = m_diccionario.busca_normal(palabra.c_str(), &normal);
        // A word found without a normal form is correct. A found word with one gets that form
        // proposed, and an unknown word (index 0 or less) is offered as typed.
        if (indice > 0 && !normal)
            continue;
        // The cursor stands just past the word, so subtracting its size gives its start.
        const int posicion =
            static_cast<int>(cursor - inicio) - static_cast<int>(palabra.size()) + desplazamiento;
        // A failed selection stops with 0 after showing the error.
        if (!edicion.selecciona(posicion, static_cast<int>(palabra.size()))) {
            (void)dialogo_error("%s", LEN("No se ha señalado una ventana correcta"));
            r = 0;
            break;
        }
        char entrada[LARGO_ENTRADA] = {};
        std::string pregunta_tx;
        if (indice > 0 && normal) {
            std::snprintf(entrada, sizeof entrada, "%s", normal);
            pregunta_tx = formatea("%s ( %s )", LEN("Propuesta de corrección"), palabra.c_str());
        } else {
            std::snprintf(entrada, sizeof entrada, "%s", palabra.c_str());
            pregunta_tx = LEN("Término no encontrado");
        }
        const int b =
            pregunta_texto(m_hwnd, LEN("Corregir Tesauro"), pregunta_tx.c_str(), entrada, "#PAC",
                           LEN("Alta"), LEN("Continúa"), "#PCA", "cubrel/tescor.htm");
        // Result 2 skips the word. Result 1 first adds the entered text as a term and skips the
        // word if that is cancelled. 0, or 1 after an addition, replaces the word, and any other
        // result stops with 1.
        if (b == 2)
            continue;
        if (b == 1 && alta_termino(entrada) == 0)
            continue;
        if (b != 0 && b != 1) {
            r = 1;
            break;
        }
        edicion.reemplaza(entrada);
        desplazamiento += static_cast<int>(std::strlen(entrada)) - static_cast<int>(palabra.size());
        cambiado = true;
    }
    // The selection is always cleared; the change is reported to the control only when a word was
    // replaced.
    edicion.quita_seleccion();
    if (cambiado)
        edicion.confirma();
    return r;
}

int venTES::corrige_todo(Ctexto_editable& edicion)
{
    // Needs edit mode; once started it always returns 0.
    if (!m_documento->modo_edicion)
        return error(error_mensaje("%s", LEN("La base de datos no está en edición")));
    Cproceso_persona proceso(LEN("Corregir Tesauro"));
    (void)persona().titulo(LEN("Corrigiendo todos los conceptos del archivo"));
    // Each entry of the owner's list 500 is selected and the window refreshed, so the pointed
    // control shows that concept's text before it is corrected.
    const int n = m_ventana->lista_numero(500);
    for (int i = 0; i < n; ++i) {
        (void)persona().avance(i, n, formatea("%d / %d", i + 1, n));
        if (persona().tecla_pulsada(TECLA_ESCAPE))
            break;
        m_ventana->pon_seleccion({i});
        m_ventana->actualiza(1);
        // Concepts whose text is empty are skipped.
        if (edicion.texto().empty())
            continue;
        if (corrige_texto(edicion) != 0)
            break;
    }
    return 0;
}

int venTES::consulta_terminos(bool extendida)
{
    const char* t = texto_id(200);
    // An empty or all-blank query returns 1 and leaves the selection as it was.
    const std::string consulta = recorta(t ? t : "");
    if (consulta.empty())
        return 1;
    std::vector<std::string> palabras;
    const bool hay =
        consulta_lenguaje_natural(m_diccionario, consulta.c_str(), m_que, extendida,
                                  comodines_activos == 1, palabras, m_sql, m_parametros);
    // The words the query used are shown in 300, even when it finds nothing.
    std::string vistas;
    for (const std::string& p : palabras)
        vistas += p + " ";
    (void)pon_texto_id(300, vistas.c_str());
    if (!hay)
        return -1;
    // The filter binds each kept word as a text value; the trimmed query is its description and
    // the label of the selection.
    Cfiltro_ruta f;
    f.sql = m_sql;
    for (const std::string& p : m_parametros)
        f.parametros.push_back(ado::Valor::texto(p));
    f.descripcion.push_back(consulta);
    m_ventana->pon_seleccion_sql(f, consulta.c_str());
    return 0;
}

int venTES::indiza_tesauro()
{
    if (!m_documento->modo_edicion)
        return error(error_mensaje("%s", LEN("La base de datos no está en edición")));
    std::int32_t resultado = 1;
    {
        auto* d = new venINDIZA(*this);
        if (d->crea() != 0) {
            delete d;
            return error(1);
        }
        d->muestra();
        // Outside person mode the answer comes from persona().responde for window "pantesind". A 0
        // answer with text sets the mask, the values are read either way, and the dialog is
        // closed.
        if (modo_respuestas() != Cmodo_respuestas::persona) {
            Cpregunta p;
            p.ventana = "pantesind";
            p.titulo = LEN("Indizar Tesauro");
            std::int32_t valor = RESPUESTA_CERRADA;
            std::string texto;
            if (persona().responde(p, valor, &texto)) {
                if (valor == 0 && !texto.empty())
                    (void)d->pon_texto_id(400, texto.c_str());
                d->toma();
                resultado = valor == 0 ? 0 : 1;
            }
            envia_mensaje(d->m_hwnd, WM_CLOSE, 0, 0);
        } else {
            // The enclosing resultado_modal is saved and restored around the nested loop, so an
            // outer modal wait keeps its own value.
            const std::int32_t antes = resultado_modal;
            resultado_modal = MODAL_PENDIENTE;
            bucle_modal(resultado_modal, d->m_hwnd, true);
            resultado = resultado_modal;
            resultado_modal = antes;
            // WM_CLOSE is sent only when the dialog's widget still exists.
            if (d->m_hwnd && ventana_widget(widget_ventana(d->m_hwnd)))
                envia_mensaje(d->m_hwnd, WM_CLOSE, 0, 0);
        }
    }
    // A cancelled or unanswered dialog ends with 0 and no indexing.
    if (resultado != 0)
        return 0;
    const char* log = dirtemporal("indiza", "log");
    Archivo salida;
    if (!log || salida.abre_nuevo(log) != 0)
        return error(1);
    // The indexing output goes to a new temporary log by swapping salida_archivo; the previous
    // destination is restored before any error is handled.
    Cdestino_salida* antes = salida_archivo;
    salida_archivo = &salida;
    const auto inicio = std::chrono::steady_clock::now();
    int e = 0;
    {
        Cproceso_persona proceso(LEN("Indizar Tesauro"));
        (void)persona().titulo(LEN("Realizando la indización automática"));
        e = indiza_terminos(*m_documento, m_diccionario, m_mascara.c_str(), m_que, m_qui);
    }
    salida_archivo = antes;
    (void)salida.cierra();
    if (e != 0)
        return error(e);
    // Elapsed whole seconds, shown as minutes and seconds: 135 gives "2m15s".
    const long segundos = static_cast<long>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - inicio)
            .count());
    Clistex lineas;
    // The notice appears only when the log has lines, and it shows their count.
    if (lineas.lee_archivo(log) == 0 && lineas.numero() > 0)
        (void)::avisa(m_hwnd, LEN("Indizar Tesauro"),
                      formatea("%s (%lum%lus)\n\n%s: %s (%d)", LEN("INDIZACION AUTOMATICA"),
                               static_cast<unsigned long>(segundos / 60),
                               static_cast<unsigned long>(segundos % 60), LEN("Avisos en"), log,
                               lineas.numero()),
                      nullptr, nullptr, nullptr, nullptr, "cubrel/tesind.htm");
    refresca_terminos();
    return 0;
}

int venTES::desindiza_tesauro()
{
    if (!m_documento->modo_edicion)
        return error(error_mensaje("%s", LEN("La base de datos no está en edición")));
    char entrada[LARGO_ENTRADA] = {};
    // Answer 0 removes only the automatic ('a') keys and 1 removes all; any other answer cancels
    // with 0.
    const int b = pregunta_texto(
        m_hwnd, LEN("Desindizar Tesauro"),
        LEN("La desindización elimina las claves automáticas (de tipo 'a') o todas,\no "
            "todas, incluidas en la máscara introducida (por defecto '*').\nEn un archivo sin "
            "indizar no se pueden realizar consultas en lenguaje natural."),
        entrada, LEN("Automáticas"), LEN("Todas"), "#PCA", nullptr, "cubrel/tesdes.htm");
    if (b != 0 && b != 1)
        return 0;
    int e = 0;
    {
        Cproceso_persona proceso(LEN("Desindizar Tesauro"));
        (void)persona().titulo(LEN("Realizando la desindización"));
        std::string mascara = recorta(entrada);
        // A blank mask or "*" is passed as an empty mask.
        if (mascara == "*")
            mascara.clear();
        e = desindiza_terminos(*m_documento, mascara.c_str(), b == 1);
    }
    (void)error(e);
    // The term panels are refreshed even after an error, and the error code is returned.
    refresca_terminos();
    return e;
}

void venTES::apunta(std::int32_t orden)
{
    if (!m_documento->modo_edicion) {
        (void)error(error_mensaje("%s", LEN("La base de datos no está en edición")));
        return;
    }
    // m_apunta records the command (1010 one text, 1011 every concept) and marks pointing as
    // pending for Capunta.
    m_apunta = orden;
    // The filter is installed once and stays until the destructor removes it.
    if (!m_filtro) {
        m_filtro = new Capunta(*this);
        qApp->installEventFilter(m_filtro);
    }
    QApplication::setOverrideCursor(QCursor(Qt::WhatsThisCursor));
}

int venTES::apuntada(QWidget* w)
{
    const std::int32_t orden = m_apunta;
    // Clearing the command first lets later presses through the filter; the cursor pushed by
    // apunta is popped here.
    m_apunta = 0;
    QApplication::restoreOverrideCursor();
    Ctexto_editable edicion(control_edicion(w));
    if (!edicion.valido())
        return error(error_mensaje("%s", LEN("No se ha señalado una ventana correcta")));
    // corrige_todo runs even when the pointed text is empty now, since each concept loads its own.
    if (orden == 1011)
        return corrige_todo(edicion);
    if (edicion.texto().empty())
        return 0;
    return corrige_texto(edicion);
}

std::intptr_t venTES::mensaje(Cmensaje& m)
{
    return comando(m);
}

int venTES::comando(Cmensaje& m)
{
    if (m.mensaje != WM_ORDEN)
        return 1;
    switch (m.id) {
    case 150: {
        // The stored flag is flipped; the new value drives the setting, the button icon and the
        // window flag.
        const bool encima = inilee_entero("pantes", "venarriba", 1) == 0;
        (void)inigraba_entero("pantes", "venarriba", encima ? 1 : 0);
        (void)pon_texto_id(150, formatea(":%s:%s", encima ? ICONO_ENCIMA : ICONO_NO_ENCIMA,
                                         LEN("Mantener ventana encima")));
        if (QWidget* w = widget_ventana(m_hwnd)) {
            w->setWindowFlag(Qt::WindowStaysOnTopHint, encima);
            // show() is needed because changing a top-level widget's window flags hides it in Qt.
            w->show();
        }
        return 0;
    }
    case 1000:
    case 1001:
        // Only -1 is shown as an error; an empty query is ignored.
        if (consulta_terminos(m.id == 1001) < 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        return 0;
    case 1002:
        (void)publica_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1003:
        muestra_ayuda(AYUDA_TES);
        return 0;
    case 1008:
        (void)indiza_tesauro();
        return 0;
    case 1009:
        (void)desindiza_tesauro();
        return 0;
    case 1010:
    case 1011:
        apunta(m.id);
        return 0;
    default:
        return 1;
    }
}

venTES* abre_panel_tesauro(venDOC& ventana, const char* posicion)
{
    // The window is opened through the "TES" key and then read from the natural-language slot;
    // null when that slot holds no venTES.
    ventana.abre_panel_clave("TES", posicion);
    return dynamic_cast<venTES*>(ventana.panel(Cpanel_doc::lenguaje_natural));
}
