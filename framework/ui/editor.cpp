/*
 * Implements the 'R' editor control: a static child window whose Qt widget holds either a
 * rich-text QTextEdit (mode 0) or a QsciScintilla code editor with SQL or script highlighting
 * (modes above 0). An event filter routes key presses, focus loss and context menus of the inner
 * widget to Ceditor, which decides which keys go to the parent as WM_KEYDOWN, which run commands
 * through orden and which the widget types itself. The parent hears of the first edit after each
 * commit, and confirma sends the whole text as WM_ORDEN. A set of live editors lets
 * confirma_editor_foco commit the one holding focus.
 */
#include "framework/ui/editor.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTextEdit>
#include <QVBoxLayout>
#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>
#include <cstring>
#include <set>

#include "framework/core/Cadena.h"
#include "framework/core/campos.h"
#include "framework/core/encripta.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/utf8.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/disposicion.h"
#include "framework/ui/intern/nuevo_control.h"
#include "framework/ui/richedit.h"
#include "framework/ui/sisven.h"

namespace
{

// Framework texts go to Qt as UTF-8 and come back through de_utf8; a null text becomes empty.
QString a_qstring(const char* texto)
{
    return QString::fromStdString(a_utf8(texto ? texto : ""));
}

std::string de_qstring(const QString& s)
{
    return de_utf8(s.toStdString());
}

// Keyword lists of the code editor.
const char* const SQL =
    "action add all any are allocate alter and as asc at avg absolute abs alias\tbegin between "
    "by binary blob boolean cascade case cast chr char char_length character_length constraint "
    "constraints count create connection concat charindex column date day dec delete desc "
    "distinct double drop distinctrow default exec execute\texists else end false float for "
    "foreign found from get group having identity in index initially inner insert int integer "
    "into is isnull instr join key lower left like lpad ltrim length len match max min module mod "
    "month mid nchar not null nullif numeric\tnvl on option or order position precision preserve "
    "primary procedure public patindex real references relative right rollback rows row rowid "
    "rownum round rpad rtrim replace\tselect set size smallint some coalesce substring substr "
    "static sign sum table then to trim true time top to_char to_date to_number union unique "
    "update upper value values varchar varchar2 when where whenever with ";
// Script keywords for the lexer's first set in every code mode other than SQL.
const char* const GUION =
    "array abstract boolean break byte byvalue case cast catch char class const comment continue "
    "date debugger default delete do double else enum export extends eval false final finally "
    "float for function future generic goto if implements import in inner instanceof int "
    "interface label labeled long math NaN native new null number operator outer package private "
    "protected prototype public rest return short static string super switch synchronized this "
    "throw throws transient true try typeof var void volatile while with";
// Second keyword set for code modes other than SQL and EDITOR_PARAMETRICO.
const char* const PROGRAMA =
    "campo col cabpie_modo cabpie_tamcab cabpie_tampie cubo director diaedita diapregunta "
    "diainforma diaavisa diaerror DEBUG dibgrf error erro excel_desactivado fecha fechavalida "
    "fechahora fecdia fecmes fecano fecsemdia fecmesdias fecdianombre fecmesnombre fecdias "
    "fecagrega formato filcamino global grafico hora horaactual horas hoy hor inter incluir "
    "informes impdiartf impresor letra lc linea notepad prin prinl publico pagina pag pagreal red "
    "rtf2tex salir subtabla trabajo temporal tabla ver write writeline winejecuta windatos "
    "windatosimp win2dos xx x1 x2 yy y1 y2 y";
// Second keyword set in EDITOR_PARAMETRICO mode, used instead of PROGRAMA.
const char* const PARAMETRICAS =
    "BdcUnidad Calcula HOJAGASTOS PARTETRAB HOJAGASTOSOK PARTETRABOK HOJAGASTOSERROR "
    "PARTETRABERROR SIZEERROR config_central";

// Members offered after "bas" is typed; entries are separated by ';', the autocompletion separator
// set in configura_codigo.
const char* const MIEMBROS_BAS =
    "archivo;actual;actuales;bajonivel;busca;buscaactual;busca1;buscaN;cantidades;coeci;"
    "concreasino;conresbusca;conrescrea;dec;defecto;edición;ejecuta;exclusivo;exporta;for;"
    "gralee;gragraba;importa;moneda;pregunta;rcg_principal;rotcreasino;rotresbusca;rotrescrea;"
    "tabla;tipcod;tipico;tipnum;tipres;tiptab";
// Members offered after "imp" is typed.
const char* const MIEMBROS_IMP = "col;pag;x1;x2;y1;y2;xx;yy;campo();global();hor();linea();"
                                 "pagina();tabla();ver()";

// Reads a colour with red in the low byte, green in the next and blue in the third: 0x8000 is
// green 128, 0xFF0000 is blue 255.
QColor color_ref(std::uint32_t c)
{
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

// Background of read-only editors in the same byte order: all three components 0xEA.
constexpr std::uint32_t FONDO_SOLO_LECTURA = 0xEAEAEA;

// Lexers with the system's own keyword sets.
class Clexico_sql : public QsciLexerSQL
{
public:
    using QsciLexerSQL::QsciLexerSQL;
    // Only keyword set 1 is filled; every other set is empty.
    const char* keywords(int set) const override { return set == 1 ? SQL : nullptr; }
};

class Clexico_guion : public QsciLexerCPP
{
public:
    Clexico_guion(QObject* padre, int modo) : QsciLexerCPP(padre), m_modo(modo) {}
    const char* keywords(int set) const override
    {
        if (set == 1)
            return GUION;
        if (set == 2)
            return m_modo == EDITOR_PARAMETRICO ? PARAMETRICAS : PROGRAMA;
        return nullptr;
    }

private:
    int m_modo;
};

// Each editor adds itself on construction and removes itself on destruction, so
// confirma_editor_foco walks only live editors.
std::set<Ceditor*>& editores()
{
    static std::set<Ceditor*> s;
    return s;
}

// Maps Qt key codes to the virtual key codes that tecla tests: F1-F12 in order, digits and letters
// to their ASCII capitals, and any other key to 0.
int vk_de(int tecla)
{
    if (tecla >= Qt::Key_F1 && tecla <= Qt::Key_F12)
        return VK_F1 + (tecla - Qt::Key_F1);
    switch (tecla) {
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Space:
        return VK_SPACE;
    default:
        break;
    }
    if (tecla >= Qt::Key_0 && tecla <= Qt::Key_9)
        return '0' + (tecla - Qt::Key_0);
    if (tecla >= Qt::Key_A && tecla <= Qt::Key_Z)
        return 'A' + (tecla - Qt::Key_A);
    return 0;
}

} // namespace

// Key, focus and menu events of the inner editor, before its own handling.
class Cfiltro_editor : public QObject
{
public:
    explicit Cfiltro_editor(Ceditor& e) : m_e(e) {}
    bool eventFilter(QObject* o, QEvent* ev) override
    {
        switch (ev->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(ev);
            const auto m = k->modifiers();
            // The keypad's decimal key types the program's decimal separator.
            if ((k->key() == Qt::Key_Period || k->key() == Qt::Key_Comma) &&
                (m & Qt::KeypadModifier) && m_e.m_editable_bandera) {
                // Only while editable; the key is swallowed and the program's separator inserted,
                // whether a period or a comma was pressed.
                const char s[2] = {separador_decimal, 0};
                if (m_e.m_sci)
                    m_e.m_sci->insert(a_qstring(s)), m_e.avanza_cursor(1);
                else if (m_e.m_rico)
                    m_e.m_rico->insertPlainText(a_qstring(s));
                return true;
            }
            // Every other key press goes to tecla; a true answer swallows the key so the inner
            // widget never sees it.
            return m_e.tecla(vk_de(k->key()), m & Qt::ControlModifier, m & Qt::ShiftModifier,
                             m & Qt::AltModifier, de_qstring(k->text()));
        }
        case QEvent::FocusOut:
            // Losing focus commits a changed text without forcing; the event still reaches the
            // widget.
            m_e.confirma(false);
            break;
        case QEvent::ContextMenu: {
            auto* c = static_cast<QContextMenuEvent*>(ev);
            // The framework's own menu replaces the widget's, shown at the pointer's screen
            // position.
            m_e.menu_contextual(c->globalPos().x(), c->globalPos().y());
            return true;
        }
        default:
            break;
        }
        return QObject::eventFilter(o, ev);
    }

private:
    Ceditor& m_e;
};

Ceditor::Ceditor() : Ccontrol('R', 'M')
{
    editores().insert(this);
}

Ceditor::~Ceditor()
{
    // Detaches the window data from this object so the handle no longer points at the destroyed
    // editor.
    editores().erase(this);
    if (m_hwnd)
        pon_datos_ventana(m_hwnd, nullptr);
    delete m_filtro;
}

int Ceditor::crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo)
{
    (void)titulo; // the editor starts empty
    m_padre = padre;
    m_id = id;
    const char* l = letras ? letras : "";
    // An optional leading 'S' (single line) or 'M' (multi-line) sets the type; the rest are option
    // letters.
    if (*l == 'S' || *l == 'M')
        m_tipo = *l++;
    m_borde = static_cast<char>(lee_opcion(l, 'b', 3, 3) > 0 ? 1 : 0);
    m_fuente = lee_opcion(l, 'l', 1, 2, 0, 5);
    m_letra_fuente = m_fuente;
    m_justifica = lee_opcion(l, 'j', 0, 1, 0, 2);
    m_horizontal = lee_opcion(l, 'h', 0, 1, 0, 1);
    m_tabulador = lee_opcion(l, 't', 0, 1, 0, 1);
    m_editable = lee_opcion(l, 'a', 2, 1, 0, 2);
    // 'c' gives the id of a sibling control that shows the caret's line; 'S' picks the mode (0
    // rich text, 1-4 code); 'L' turns on word wrap in the code editor.
    m_id_lineas = lee_opcion(l, 'c', 0, 0, 0, 99999);
    m_modo = lee_opcion(l, 'S', 0, 0, 0, 4);
    m_ajusta = lee_opcion(l, 'L', 0, 0, 0, 1);
    // The outer window is a plain static child; its Qt widget becomes a margin-free box holding
    // the real editor.
    m_hwnd = crea_ventana_ex(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                             padre ? padre->m_hwnd : nullptr, id, this);
    if (!m_hwnd)
        return 1;
    pon_datos_ventana(m_hwnd, this);
    m_caja = widget_ventana(m_hwnd);
    if (!m_caja)
        return 1;
    auto* caja = new QVBoxLayout(m_caja);
    caja->setContentsMargins(0, 0, 0, 0);
    m_filtro = new Cfiltro_editor(*this);
    QWidget* interior = nullptr;
    // The mode chooses the inner widget once, here; pon_codigo later only re-styles an existing
    // code editor.
    if (m_modo > 0) {
        m_sci = new QsciScintilla(m_caja);
        configura_codigo();
        interior = m_sci;
    } else {
        m_rico = new QTextEdit(m_caja);
        m_rico->setAcceptRichText(true);
        m_rico->setLineWrapMode(m_horizontal ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
        // Tab moves focus unless the 't' option is set.
        m_rico->setTabChangesFocus(m_tabulador == 0);
        m_rico->setFont(letra_marco(m_fuente).fuente);
        interior = m_rico;
    }
    interior->setContextMenuPolicy(Qt::DefaultContextMenu);
    // The filter goes on the inner widget and, for the code editor, on its viewport as well.
    interior->installEventFilter(m_filtro);
    if (m_sci)
        m_sci->viewport()->installEventFilter(m_filtro);
    caja->addWidget(interior);
    // Focus given to the box passes on to the inner editor.
    m_caja->setFocusProxy(interior);
    // The first change after a commit tells the owner (a command notification, code 1).
    auto cambiado = [this] {
        // Reports only the first change since the last commit: m_cambio is -1 while pon_texto
        // loads a text and 1 after a report, and either value blocks it.
        if (m_cambio != 0 || !m_padre || !m_hwnd)
            return;
        m_cambio = 1;
        // The high word is notification code 1 and the low word the control id: id 7 gives
        // 0x10007.
        Cmensaje m(m_hwnd, WM_COMMAND, (1u << 16) | static_cast<std::uint16_t>(m_id), 0, m_id);
        m_padre->mensaje(m);
    };
    if (m_sci)
        QObject::connect(m_sci, &QsciScintilla::textChanged, m_sci, cambiado);
    if (m_rico) {
        QObject::connect(m_rico, &QTextEdit::textChanged, m_rico, cambiado);
        // The caret's line number in the line-number control.
        QObject::connect(m_rico, &QTextEdit::cursorPositionChanged, m_rico, [this] {
            // The line shown is the 1-based block number of the caret, sent only when a
            // line-number control id was given.
            if (m_id_lineas && m_padre)
                m_padre->pon_texto_id(m_id_lineas,
                                      entero_texto_miles(m_rico->textCursor().blockNumber() + 1));
        });
    }
    // The 'a' option 0 starts the editor read-only; 2, the default, lets habilita toggle
    // editability later.
    if (m_editable == 0)
        pon_editable(0);
    return 0;
}

void Ceditor::configura_codigo()
{
    QsciScintilla& s = *m_sci;
    // Virtual space is switched off and wrapping follows the 'L' option.
    s.SendScintilla(QsciScintillaBase::SCI_SETVIRTUALSPACEOPTIONS, 0UL);
    s.setWrapMode(m_ajusta ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    QFont letra("Courier", 10);
    letra.setStyleHint(QFont::Monospace);
    QsciLexer* lx = nullptr;
    // A new lexer parented to the editor is made on each call, SQL for EDITOR_SQL and the script
    // lexer for every other mode.
    if (m_modo == EDITOR_SQL)
        lx = new Clexico_sql(&s);
    else
        lx = new Clexico_guion(&s, m_modo);
    lx->setDefaultFont(letra);
    lx->setDefaultPaper(Qt::white);
    lx->setDefaultColor(Qt::black);
    // Every style from 0 to 127 first gets black on white in the same monospace font, before
    // selected styles get their colours.
    for (int i = 0; i <= 127; ++i) {
        lx->setFont(letra, i);
        lx->setPaper(Qt::white, i);
        lx->setColor(Qt::black, i);
    }
    const bool sql = m_modo == EDITOR_SQL;
    // Style numbers are the lexer's own; with the byte order of color_ref these groups become
    // green 128, red 224 and purple, and styles 11 and 5 differ between SQL and script.
    for (int i : {1, 2, 3, 13, 15, 17, 18})
        lx->setColor(color_ref(0x8000), i);
    for (int i : {4, 6, 7})
        lx->setColor(color_ref(0xE0), i);
    lx->setColor(color_ref(sql ? 0xA000 : 0), 11);
    lx->setColor(Qt::black, 10);
    lx->setColor(color_ref(sql ? 0x800000 : 0xFF0000), 5);
    for (int i : {8, 9, 16, 19, 20, 21, 22, 23})
        lx->setColor(color_ref(0x800080), i);
    s.setLexer(lx);
    // Margin 0 shows line numbers 32 pixels wide; margin 1 is a 4-pixel gap.
    s.setMarginType(0, QsciScintilla::NumberMargin);
    s.setMarginWidth(0, 32);
    s.setMarginWidth(1, 4);
    QFont numeros("Verdana", 7);
    s.setMarginsFont(numeros);
    s.setMarginsForegroundColor(color_ref(0x808080));
    s.setMarginsBackgroundColor(color_ref(0xE0E0E0));
    s.setTabIndents(true);
    s.setAutoCompletionCaseSensitivity(false);
    // Autocompletion lists use ';' between entries, ignore case, close when the caret moves before
    // the word's start, take a single match at once, hide when nothing matches, and keep the rest
    // of the word after the caret.
    s.SendScintilla(QsciScintillaBase::SCI_AUTOCSETSEPARATOR, static_cast<unsigned long>(';'));
    s.SendScintilla(QsciScintillaBase::SCI_AUTOCSETIGNORECASE, 1UL);
    s.SendScintilla(QsciScintillaBase::SCI_AUTOCSETCANCELATSTART, 1UL);
    s.SendScintilla(QsciScintillaBase::SCI_AUTOCSETCHOOSESINGLE, 1UL);
    s.SendScintilla(QsciScintillaBase::SCI_AUTOCSETAUTOHIDE, 1UL);
    s.SendScintilla(QsciScintillaBase::SCI_AUTOCSETDROPRESTOFWORD, 0UL);
}

void* Ceditor::interfaz(const char* clave)
{
    // Only the key "R" gives the editor interface; any other or null key gives null.
    return clave && std::strcmp(clave, "R") == 0 ? static_cast<Cinterfaz_editor*>(this) : nullptr;
}

void Ceditor::habilita(int si)
{
    if (m_editable == 2)
        (void)pon_editable(si);
}

void Ceditor::mide()
{
    const Cletra_marco& l = letra_marco(m_fuente);
    // Unset sizes default to two average character widths and, for height, one line for a
    // single-line editor or two lines otherwise; negative values are content sizes, as lee_eje
    // stores them.
    std::int32_t w = m_ancho_contenido == SIN_MEDIDA ? -2 * l.ancho_medio : m_ancho_contenido;
    std::int32_t h = m_alto_contenido == SIN_MEDIDA ? (m_tipo == 'S' ? l.interlinea : -2 * l.interlinea)
                                                    : m_alto_contenido;
    const int barra_v = m_tipo == 'M' ? ancho_barra_vertical() : 0;
    const int barra_h = m_horizontal ? alto_barra_horizontal() : 0;
    // Scroll bars and a border allowance are added in the value's own sign: with an average width
    // of 7 and a 17-pixel bar in a multi-line editor, w = -14 becomes -(14 + 21) = -35.
    w += w < 0 ? -(barra_v + 4) : barra_v + 4;
    h += h < 0 ? -(barra_h + 1) : barra_h + 1;
    m_ancho_contenido = w;
    m_alto_contenido = h;
    m_foco = 2;
}

std::string Ceditor::texto_plano() const
{
    // The code editor's text is converted back from UTF-8; rich text goes through texto_documento;
    // with neither widget the text is empty.
    if (m_sci)
        return de_qstring(m_sci->text());
    if (m_rico)
        return texto_documento(*m_rico->document());
    return {};
}

std::string Ceditor::seleccion() const
{
    if (m_sci)
        return de_qstring(m_sci->selectedText());
    if (m_rico)
        return de_qstring(m_rico->textCursor().selectedText());
    return {};
}

const char* Ceditor::texto()
{
    // The pointer is into m_texto and stays valid until the next call that rewrites it.
    m_texto = texto_plano();
    return m_texto.c_str();
}

int Ceditor::texto(char* salida, int n)
{
    const std::string t = texto_plano();
    // With no buffer or a size of 0 or less, returns the full length without copying; otherwise
    // copies at most n-1 bytes and a terminator: n = 4 and "abcdef" write "abc" and return 3.
    if (!salida || n <= 0)
        return static_cast<int>(t.size());
    const int k = std::min<int>(n - 1, static_cast<int>(t.size()));
    std::memcpy(salida, t.data(), static_cast<size_t>(k));
    salida[k] = 0;
    return k;
}

int Ceditor::pon_texto(const char* texto)
{
    const char* t = texto ? texto : "";
    m_texto = t;
    m_cambio = -1; // a text set by the program is no change of the person's
    if (m_sci) {
        // Read-only state is lifted for the load and restored, the undo history emptied and the
        // modified flag cleared, so the loaded text counts as unchanged.
        const bool lectura = m_sci->isReadOnly();
        m_sci->setReadOnly(false);
        m_sci->setText(a_qstring(t));
        m_sci->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        m_sci->setModified(false);
        m_sci->setReadOnly(lectura);
    } else if (m_rico) {
        Clis l(1);
        (void)l.escribe(t, static_cast<int>(std::strlen(t)), -1);
        // Texts starting with "{\rtf" in any case load as RTF, others as plain text.
        const bool rtf = strncasecmp(t, "{\\rtf", 5) == 0;
        (void)rtf_carga(m_rico, l, rtf ? 1 : 0, 0);
        m_rico->document()->setModified(false);
    }
    // The change report is re-armed only after the load finishes.
    m_cambio = 0;
    return 0;
}

int Ceditor::solo_lectura(int si)
{
    return pon_editable(si ? 0 : 1);
}

int Ceditor::pon_codigo(int modo)
{
    // Returns the previous mode; styling is rebuilt only when a code editor exists and the new
    // mode is above 0.
    const int antes = m_modo;
    m_modo = modo;
    if (m_sci && modo > 0)
        configura_codigo();
    return antes;
}

int Ceditor::pon_editable(int si)
{
    // m_editable_bandera is the flag the key filter and context menu test.
    m_editable_bandera = si ? 1 : 0;
    if (m_sci) {
        m_sci->setReadOnly(!si);
        const QColor fondo = color_ref(si ? 0xFFFFFF : FONDO_SOLO_LECTURA);
        // Every style's paper and the default paper change, so the whole code area shows the new
        // background.
        if (QsciLexer* lx = m_sci->lexer()) {
            for (int i = 0; i <= 127; ++i)
                lx->setPaper(fondo, i);
            lx->setDefaultPaper(fondo);
        }
        m_sci->setPaper(fondo);
    } else if (m_rico) {
        m_rico->setReadOnly(!si);
        QPalette p = m_rico->palette();
        p.setColor(QPalette::Base, si ? Qt::white : color_ref(FONDO_SOLO_LECTURA));
        m_rico->setPalette(p);
        m_rico->document()->setModified(false);
    }
    return 0;
}

bool Ceditor::modificado() const
{
    if (m_sci)
        return m_sci->isModified();
    return m_rico && m_rico->document()->isModified();
}

std::intptr_t Ceditor::confirma(bool forzado)
{
    // Without a window, or when nothing changed and the call is not forced, returns 1 without
    // telling the parent.
    if (!m_hwnd || (!modificado() && !forzado))
        return 1;
    // Flags are cleared before sending, so an edit made after this commit is reported again.
    if (m_sci)
        m_sci->setModified(false);
    else if (m_rico)
        m_rico->document()->setModified(false);
    m_cambio = 0;
    const std::string t = texto_plano();
    if (!m_padre)
        return 1;
    // The parent gets WM_ORDEN with the control id and a pointer to the text, valid only during
    // this call; its answer is returned, or 1 without a parent.
    Cmensaje m(m_hwnd, WM_ORDEN, static_cast<std::uintptr_t>(m_id),
               reinterpret_cast<std::intptr_t>(t.c_str()), m_id);
    return m_padre->mensaje(m);
}

std::intptr_t Ceditor::ofrece(int vk)
{
    // 1 without a parent; otherwise the parent's answer, where 0 means it took the key and tecla
    // swallows it.
    if (!m_padre)
        return 1;
    Cmensaje m(m_hwnd, WM_KEYDOWN, static_cast<std::uintptr_t>(vk), 0, m_id);
    return m_padre->mensaje(m);
}

void Ceditor::avanza_cursor(int n)
{
    int l = 0, c = 0;
    // Moves the code editor's caret n columns along its line; the shown callers use it only when a
    // code editor exists.
    m_sci->getCursorPosition(&l, &c);
    m_sci->setCursorPosition(l, c + n);
}

bool Ceditor::lista_miembros()
{
    if (!m_sci)
        return false;
    int linea = 0, columna = 0;
    m_sci->getCursorPosition(&linea, &columna);
    const std::string l = de_qstring(m_sci->text(linea));
    // The three characters before the caret must be "bas" or "imp" as a whole word: "x=bas"
    // qualifies, "mybas" does not because a letter, digit or underscore precedes.
    if (columna < 3 || columna > static_cast<int>(l.size()))
        return false;
    const std::string tres = l.substr(static_cast<size_t>(columna - 3), 3);
    if (columna >= 4) {
        const unsigned char antes = static_cast<unsigned char>(l[static_cast<size_t>(columna - 4)]);
        if (std::isalnum(antes) || antes == '_')
            return false;
    }
    const char* lista = tres == "bas" ? MIEMBROS_BAS : (tres == "imp" ? MIEMBROS_IMP : nullptr);
    if (!lista)
        return false;
    m_ultima_lista = lista;
    const std::string u = a_utf8(lista);
    // The list opens with 0 characters counted as already typed.
    m_sci->SendScintilla(QsciScintillaBase::SCI_AUTOCSHOW, 0UL, u.c_str());
    return true;
}

bool Ceditor::tecla(int vk, bool ctrl, bool mayus, bool alt, const std::string& caracter)
{
    (void)alt;
    // The code editor's member lists.
    if (m_sci && (caracter == "." || (ctrl && vk == VK_SPACE))) {
        const bool mostrada = lista_miembros();
        if (caracter == ".") {
            m_sci->insert(".");
            avanza_cursor(1);
            (void)mostrada; // the list stays open after the point
            return true;
        }
        return true;
    }
    const bool una_linea = m_tipo == 'S';
    bool ofrecer = false;
    // Tab is offered without the 't' option or with Ctrl held; F1-F12, Ctrl with End, Home, Insert
    // or Delete, and Escape are always offered; a single-line editor also offers Enter, Page Up,
    // Page Down, Up and Down.
    if (vk == VK_TAB && ((una_linea && !m_tabulador) || ctrl || (!m_tabulador)))
        ofrecer = true;
    if (vk >= VK_F1 && vk <= VK_F1 + 11)
        ofrecer = true;
    if (ctrl && (vk == VK_END || vk == VK_HOME || vk == VK_INSERT || vk == VK_DELETE))
        ofrecer = true;
    if (una_linea && (vk == VK_RETURN || vk == VK_PRIOR || vk == VK_NEXT || vk == VK_UP || vk == VK_DOWN))
        ofrecer = true;
    if (vk == VK_ESCAPE)
        ofrecer = true;
    if (ofrecer) {
        // A pending change is committed first, so the parent sees the current text before acting
        // on the key.
        confirma(false);
        if (ofrece(vk) == 0)
            return true;
        // A declined Tab is swallowed only without the 't' option; other declined keys reach the
        // widget.
        return vk == VK_TAB && !m_tabulador; // Tab moves on instead of being typed
    }
    // Ctrl shortcuts run orden commands, with digits and letters arriving as the ASCII codes vk_de
    // gives; Shift chooses between the two commands of Ctrl+1 and Ctrl+2.
    if (ctrl) {
        int orden_id = 0;
        switch (vk) {
        case '1':
            orden_id = mayus ? 8014 : 8015;
            break;
        case '2':
            orden_id = mayus ? 8016 : 8017;
            break;
        case '7':
            orden_id = 8011;
            break;
        case '8':
            orden_id = 8010;
            break;
        case '9':
            orden_id = 8012;
            break;
        case 'B':
            orden_id = 8220;
            break;
        case 'F':
            orden_id = 8007;
            break;
        case 'G':
            orden_id = 8102;
            break;
        case 'K':
            orden_id = 8003;
            break;
        case 'L':
            orden_id = 8101;
            break;
        case 'N':
            orden_id = 8002;
            break;
        case 'P':
            orden_id = 8103;
            break;
        case 'R':
            orden_id = 8221;
            break;
        case 'S':
            orden_id = 8004;
            break;
        case 'T':
            orden_id = 8013;
            break;
        default:
            break;
        }
        if (orden_id) {
            orden(orden_id);
            return true;
        }
    }
    // Tab characters reaching here are swallowed unless the editor is multi-line with the 't'
    // option and Ctrl is not held.
    if (caracter == "\t" && !(m_tipo == 'M' && m_tabulador && !ctrl))
        return true;
    // A single-line editor swallows line breaks.
    if (una_linea && (caracter == "\r" || caracter == "\n"))
        return true;
    return false;
}

void Ceditor::orden(int id)
{
    QTextEdit* r = m_rico;
    switch (id) {
    case 8002:
        (void)rtf_efectos(r, 1);
        break;
    case 8003:
        (void)rtf_efectos(r, 2);
        break;
    case 8004:
        (void)rtf_efectos(r, 4);
        break;
    case 8005:
        (void)rtf_indice(r, 0, 50);
        break;
    case 8006:
        (void)rtf_indice(r, 1, 50);
        break;
    case 8007:
        (void)rtf_dialogo_letra(r);
        break;
    case 8010:
    case 8011:
    case 8012:
        (void)rtf_alinea(r, id - 8010);
        break;
    case 8013:
        (void)rtf_vinetas(r, 360);
        break;
    case 8014:
    case 8015:
        (void)rtf_sangria_relativa(r, id == 8015, 360);
        break;
    case 8016:
    case 8017:
        (void)rtf_sangria(r, id == 8017, 360);
        break;
    case 8101:
        // File commands act only with a rich editor and show ultimo_error in the error dialog when
        // the helper returns nonzero.
        if (r && rtf_lee_archivo(r, 0) != 0)
            dialogo_error_cad(Cadena(ultimo_error));
        break;
    case 8102:
    case 8240:
        // 8240 saves the selection (second argument true), 8102 the whole text.
        if (r && rtf_graba_como(r, id == 8240) != 0)
            dialogo_error_cad(Cadena(ultimo_error));
        break;
    case 8231:
        if (r && rtf_lee_archivo(r, 1) != 0)
            dialogo_error_cad(Cadena(ultimo_error));
        break;
    case 8200:
        // Undo and clipboard commands go to whichever inner widget exists.
        if (m_sci)
            m_sci->undo();
        else if (r)
            r->undo();
        break;
    case 8210:
        if (m_sci)
            m_sci->cut();
        else if (r)
            r->cut();
        break;
    case 8211:
        if (m_sci)
            m_sci->copy();
        else if (r)
            r->copy();
        break;
    case 8212:
        if (m_sci)
            m_sci->paste();
        else if (r)
            r->paste();
        break;
    case 8214:
        if (m_sci)
            m_sci->removeSelectedText();
        else if (r)
            r->textCursor().removeSelectedText();
        break;
    case 8215:
        if (m_sci)
            m_sci->selectAll();
        else if (r)
            r->selectAll();
        break;
    case 8220:
    case 8221:
        // The rich editor uses its search dialog with m_busca kept between searches, and 8221 for
        // replace; the code editor only looks for its current selection, ignoring case and
        // wrapping round.
        if (r)
            rtf_busca_dialogo(r, &m_busca, id == 8221, 1);
        else if (m_sci)
            m_sci->findFirst(m_sci->selectedText(), false, false, false, true);
        break;
    case 8250:
        // 8250 writes the selection with its terminator into a list, replaces it with the output
        // of cifra_seccion, and cuts that output at its first zero byte.
        if (m_sci && m_sci->hasSelectedText()) {
            const std::string sel = seleccion();
            Clis plano(1), seccion(1);
            (void)plano.escribe(sel.c_str(), static_cast<int>(sel.size()) + 1, -1);
            if (cifra_seccion(plano, seccion) == 0) {
                std::string t(seccion.texto(), static_cast<size_t>(seccion.numero()));
                if (const size_t z = t.find('\0'); z != std::string::npos)
                    t.resize(z);
                m_sci->replaceSelectedText(a_qstring(t.c_str()));
            }
        }
        break;
    case 8251:
        if (m_sci) {
            int l = 0, c = 0;
            m_sci->getCursorPosition(&l, &c);
            const std::string t = texto_plano();
            Clis plano(1);
            // 8251 passes the whole text to descifra_secciones, shows a failure in the error
            // dialog, and on a non-empty result replaces the text and puts the caret back at its
            // old line and column.
            if (descifra_secciones(t.c_str(), plano) != 0) {
                dialogo_error_cad(Cadena(ultimo_error));
                break;
            }
            if (plano.numero() > 0) {
                std::string p(plano.texto(), static_cast<size_t>(plano.numero()));
                if (const size_t z = p.find('\0'); z != std::string::npos)
                    p.resize(z);
                m_sci->setText(a_qstring(p.c_str()));
                m_sci->setCursorPosition(l, c);
            }
        }
        break;
    default:
        break;
    }
}

void Ceditor::menu_contextual(int x, int y)
{
    QMenu menu;
    const bool edita = m_editable_bandera != 0;
    // The code editor counts as always having a selection, so Cut and Copy stay enabled there.
    const bool hay_sel = m_sci ? true : (m_rico && m_rico->textCursor().hasSelection());
    const bool deshace = m_sci ? m_sci->isUndoAvailable() : (m_rico && m_rico->document()->isUndoAvailable());
    // Each entry carries its command id as data; the chosen entry's id goes to orden, and closing
    // the menu without a choice does nothing.
    auto agrega = [&](QMenu& m, int id, const char* texto, const char* pista, bool activa) {
        QAction* a = m.addAction(a_qstring((std::string(LEN(texto)) + pista).c_str()));
        a->setData(id);
        a->setEnabled(activa);
    };
    agrega(menu, 8200, "Deshacer", "\tCtrl+Z", edita && deshace);
    menu.addSeparator();
    agrega(menu, 8210, "Cortar", "\tCtrl+X", edita && hay_sel);
    agrega(menu, 8211, "Copiar", "\tCtrl+C", hay_sel);
    agrega(menu, 8212, "Pegar", "\tCtrl+V", edita);
    agrega(menu, 8215, "Seleccionar todo", "\tCtrl+A", true);
    menu.addSeparator();
    // The block commands need an editable code editor; the Format entries, Inserta archivo and Lee
    // archivo need an editable rich editor, while the save entries need only a rich editor.
    agrega(menu, 8250, "Encripta bloque", "", m_sci != nullptr && edita);
    agrega(menu, 8251, "Desencirpta código", "", m_sci != nullptr && edita);
    menu.addSeparator();
    agrega(menu, 8220, "Buscar", "...\tCtrl+B", true);
    agrega(menu, 8221, "Reemplazar", "...\tCtrl+R", edita);
    menu.addSeparator();
    QMenu* formato = menu.addMenu(a_qstring(LEN("Formato")));
    const bool rico = m_rico != nullptr && edita;
    agrega(*formato, 8002, "Negrita", "\tCtrl+N", rico);
    agrega(*formato, 8003, "Cursiva", "\tCtrl+K", rico);
    agrega(*formato, 8004, "Subrayado", "\tCtrl+S", rico);
    agrega(*formato, 8007, "Fuente", "...\tCtrl+F", rico);
    formato->addSeparator();
    agrega(*formato, 8010, "Izquierda", "\tCtrl+8", rico);
    agrega(*formato, 8011, "Centro", "\tCtrl+7", rico);
    agrega(*formato, 8012, "Derecha", "\tCtrl+9", rico);
    agrega(*formato, 8013, "Viñetas", "\tCtrl+T", rico);
    formato->addSeparator();
    agrega(*formato, 8014, "Indenta", " 1ª +\tCtrl+1", rico);
    agrega(*formato, 8015, "Indenta", " 1ª -\tCtrl+Cmb+1", rico);
    agrega(*formato, 8016, "Indenta", " +\tCtrl+2", rico);
    agrega(*formato, 8017, "Indenta", " -\tCtrl+Cmb+2", rico);
    QMenu* archivos = menu.addMenu(a_qstring(LEN("Leer y Grabar")));
    agrega(*archivos, 8230, "Inserta objeto", "...", false);
    agrega(*archivos, 8231, "Inserta archivo", "...", rico);
    agrega(*archivos, 8101, "Lee archivo", "...\tCtrl+L", rico);
    agrega(*archivos, 8240, "Graba selección", "...", m_rico && hay_sel);
    agrega(*archivos, 8102, "Graba", "...\tCtrl+G", m_rico != nullptr);
    if (QAction* a = menu.exec(QPoint(x, y)))
        orden(a->data().toInt());
}

Ccontrol* nuevo_Ceditor(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo)
{
    // Builds the editor through nuevo_control for the factory.
    return nuevo_control<Ceditor>(padre, id, letras, titulo);
}

int registra_Ceditor()
{
    // Registers the word "R", so crea_control hands this function the letters after the R unless a
    // longer registered word matches.
    registra_creador("R", nuevo_Ceditor);
    return 0;
}

int confirma_editor_foco()
{
    // Commits the editor whose inner widget is, or contains, the focus widget and returns
    // confirma's answer; 0 when no editor holds focus.
    QWidget* f = QApplication::focusWidget();
    for (Ceditor* e : editores()) {
        QWidget* w = e->codigo() ? static_cast<QWidget*>(e->codigo()) : e->rico();
        if (w && f && (f == w || w->isAncestorOf(f)))
            return static_cast<int>(e->confirma(false));
    }
    return 0;
}

// Keyword lists exposed to other modules.
const char* palabras_sql() { return SQL; }
const char* palabras_guion() { return GUION; }
const char* palabras_programa() { return PROGRAMA; }
const char* palabras_parametricas() { return PARAMETRICAS; }
