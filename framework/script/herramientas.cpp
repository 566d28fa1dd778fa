/*
 * Hosts three windowed script tools built on Cventana layouts. The debug panel is a single window
 * kept in g_pandeb: the first depura call creates it, and its destructor clears the pointer. It
 * holds its numbered lines in one text buffer, drops the oldest lines past MAXIMO_LINEAS, and
 * redraws the whole text for each new line. The calculator runs modally, turns the editor's
 * selection or whole text into engine syntax with comas_decimales, evaluates it in a new
 * Cscript_ventanas, rounds the number to six decimals, and saves the expression when its window is
 * destroyed. The debugger panel evaluates commands in the caller's host and keeps a command
 * history. Both modal tools save resultado_modal before they run and restore it afterwards.
 */
#include "framework/script/herramientas.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/core/Cadena.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/utf8.h"
#include "framework/script/guion_ventanas.h"
#include "framework/sys/programa.h"
#include "framework/ui/Cedita.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/editor.h"
#include "framework/ui/marco.h"
#include "framework/ui/sisven.h"
#include "framework/ui/ven.h"

namespace
{

// ---------------------------------------------------------------------------------------
// The debug panel.

constexpr int MAXIMO_LINEAS = 1000;

class Cpandeb : public Cventana
{
public:
    ~Cpandeb() override;
    std::intptr_t mensaje(Cmensaje& m) override;
    void agrega_linea(const char* texto, bool sin_numero);
    void refresca();

    // The text shown in control 100, with each line ending in "\r\n".
    std::string m_texto;
    // Counts every line added, including separators and dropped lines. The next numbered line uses
    // this value as its number.
    int32_t m_escritas = 0;
    // Counts the lines cut from the front, so m_escritas minus m_descartadas is the number of
    // lines still held.
    int32_t m_descartadas = 0;
    // When set, agrega_linea ignores every new line, and the counters stop too.
    bool m_desactivado = false;
};

Cpandeb* g_pandeb = nullptr;

Cpandeb::~Cpandeb()
{
    // The pointer is cleared only for this panel, so after a close the next depura builds a new
    // panel instead of using a dead one.
    if (g_pandeb == this)
        g_pandeb = nullptr;
}

std::intptr_t Cpandeb::mensaje(Cmensaje& m)
{
    // Returns 0 for the orders handled here and 1 for every other message.
    if (m.mensaje != WM_ORDEN)
        return 1;
    switch (m.id) {
    case 1000:
        // Reads the check mark of control 1000 each time the order arrives, so the panel's switch
        // follows the control.
        m_desactivado = lee_marca_id(1000) != 0;
        return 0;
    case 1001:
        // The separator is 80 dashes with no number, but it still raises m_escritas, so the next
        // numbered line skips one number.
        agrega_linea(std::string(80, '-').c_str(), true);
        return 0;
    case 1002:
        m_texto.clear();
        // Clearing also resets both counters, so numbering starts again at 0.
        m_escritas = m_descartadas = 0;
        pon_texto_id(100, "");
        return 0;
    case 1003:
        // Closing goes through WM_CLOSE, so the window is destroyed and the destructor clears
        // g_pandeb.
        envia_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    default:
        return 1;
    }
}

void Cpandeb::agrega_linea(const char* texto, bool sin_numero)
{
    if (m_desactivado)
        return;
    // Trimming runs before the new line is added. After 1001 lines the count held is 1001, which
    // is more than 1000, so one line is cut and the count falls to 1000; the new line then brings
    // it back to 1001. The panel therefore holds at most MAXIMO_LINEAS + 1 lines.
    int32_t guardadas = m_escritas - m_descartadas;
    if (guardadas > MAXIMO_LINEAS) {
        size_t corte = 0;
        while (guardadas > MAXIMO_LINEAS) {
            const size_t fin = m_texto.find("\r\n", corte);
            // If no line end is left, the loop stops and only the complete lines found so far are
            // cut.
            if (fin == std::string::npos)
                break;
            corte = fin + 2;
            --guardadas;
            ++m_descartadas;
        }
        m_texto.erase(0, corte);
    }
    // The number is taken before the increment, so the first line reads "0: ".
    if (!sin_numero)
        m_texto += std::to_string(m_escritas) + ": ";
    ++m_escritas;
    m_texto += texto ? texto : "";
    m_texto += "\r\n";
    refresca();
}

void Cpandeb::refresca()
{
    Ccontrol* c = busca_id(100);
    if (!c)
        return;
    // Updates are switched off while the whole text is replaced, and then switched back on.
    QWidget* w = widget_ventana(c->m_hwnd);
    if (w)
        w->setUpdatesEnabled(false);
    pon_texto_id(100, m_texto.c_str());
    // Only a plain text editor is moved to its end, so the newest line stays in view.
    if (auto* pe = dynamic_cast<QPlainTextEdit*>(w)) {
        pe->moveCursor(QTextCursor::End);
        pe->verticalScrollBar()->setValue(pe->verticalScrollBar()->maximum());
    }
    if (w)
        w->setUpdatesEnabled(true);
}

Cpandeb* crea_pandeb()
{
    // Only one panel exists; later calls reuse it.
    if (g_pandeb)
        return g_pandeb;
    auto* p = new Cpandeb;
    std::string lineas = "1  100:EMhtl4a0,,:::64x,:::8y\n";
    lineas += formatea("1,Tl0,,:::1,:m  1000:BC,'%s' B,'%s' B,'%s' B,'%s'\n", LEN("Desactivado"),
                       LEN("Separador"), LEN("Limpia"), LEN("Cierra"));
    // If the window cannot be built, the panel is deleted and null is returned, and depura then
    // drops the line.
    if (p->crea_ventana(nullptr, "O", "pandeb", lineas.c_str(), 4) != 0) {
        delete p;
        return nullptr;
    }
    pon_texto_ventana_sis(p->m_hwnd, "DEBUG");
    p->muestra();
    g_pandeb = p;
    return p;
}

// ---------------------------------------------------------------------------------------
// The calculator.

std::string archivo_calculadora()
{
    // The file sits in the "sql" subfolder of the private folder; the destructor creates that
    // folder when it is missing.
    return std::string(carpeta_privada()) + "/sql/calultimo.dat";
}

class Ccalculadora : public Cventana
{
public:
    explicit Ccalculadora(double* resultado) : m_resultado(resultado) {}
    ~Ccalculadora() override;
    std::intptr_t mensaje(Cmensaje& m) override;
    void evalua();

    // The caller's slot for the answer. It may be null, and it is written only by order 1001.
    double* m_resultado;
    // Set only after an evaluation gives a number, and cleared at the start of each evaluation.
    bool m_valido = false;
    double m_valor = 0;
};

Ccalculadora::~Ccalculadora()
{
    // The expression is kept for the next time, replacing the file.
    const std::string t = texto_id(200) ? texto_id(200) : "";
    // A failure to create the folder is held in the error code and is not raised. The stream then
    // truncates the file and replaces its content with the editor text.
    std::error_code e;
    std::filesystem::create_directories(std::filesystem::path(archivo_calculadora()).parent_path(), e);
    std::ofstream(archivo_calculadora(), std::ios::binary | std::ios::trunc) << t;
}

std::intptr_t Ccalculadora::mensaje(Cmensaje& m)
{
    if (m.mensaje != WM_ORDEN)
        return 1;
    switch (m.id) {
    case 1000:
        evalua();
        return 0;
    case 1001:
        // The result is handed over only when the last evaluation was valid. resultado_modal
        // becomes 0, while 1002 sets it to 1, and that is the value the modal run ends with.
        if (m_valido && m_resultado)
            *m_resultado = m_valor;
        resultado_modal = 0;
        return 0;
    case 1002:
        resultado_modal = 1;
        return 0;
    case 1003:
        muestra_ayuda("polsen/sintema.htm");
        return 0;
    default:
        return 1;
    }
}

void Ccalculadora::evalua()
{
    auto* ed = dynamic_cast<Ceditor*>(busca_id(200));
    // A selection of more than two characters is evaluated. Anything shorter, such as the two
    // characters "12", gives way to the whole editor text.
    std::string texto = ed ? ed->seleccion() : std::string();
    if (texto.size() <= 2)
        texto = ed ? ed->texto_plano() : std::string();
    // The old result is cleared and the "use" button 1001 is disabled before evaluating, so a
    // failed evaluation leaves nothing that can be handed over.
    m_valor = 0;
    pon_texto_id(250, "");
    habilita_hijo(1001, 0);
    m_valido = false;
    texto = comas_decimales(texto);
    // Each evaluation starts its own host and engine. If the engine does not start, r is nonzero
    // and the error path runs.
    Cscript_ventanas host;
    Variant v;
    int r = host.arranca_motor_script();
    if (r == 0)
        r = host.evalua(texto.c_str(), &v, "directo.xjs");
    Variant n;
    // Anything the engine returns must convert to a double; a text that does not convert ends up
    // as an error.
    if (r == 0 && cambia_tipo(n, v, VT_R8) == S_OK) {
        double x = n.r8();
        // Rounds to six decimals, half away from zero, by mirroring negative values. For example,
        // 1.0000004 becomes floor(1000000.4 + 0.5) / 1e6 = 1.0, and -x is rounded the same way and
        // negated.
        x = x < 0 ? -std::floor(-x * 1e6 + 0.5) / 1e6 : std::floor(x * 1e6 + 0.5) / 1e6;
        m_valor = x;
        m_valido = true;
        pon_texto_id(250, real_texto_miles(x, -1));
        habilita_hijo(1001, 1);
        return;
    }
    // The message is set only when the engine succeeded and the value was not a number. An engine
    // failure already left its own message in ultimo_error, which the dialog then shows.
    if (r == 0)
        error_mensaje("%s", LEN("El resultado no es un número"));
    dialogo_error_cad(Cadena(ultimo_error));
}

const char* calculadora_de_campo(Hventana dueno)
{
    (void)dueno;
    // The text is held in a static string, so the returned pointer stays valid only until the next
    // call.
    static std::string texto;
    double x = 0;
    // Any answer other than 0, including a cancel or a window that fails to open, gives null.
    if (calculadora_avanzada(&x) != 0)
        return nullptr;
    texto = real_texto(x, -1);
    return texto.c_str();
}

// ---------------------------------------------------------------------------------------
// The debugger panel.

class Cpanscrdbg : public Cventana
{
public:
    explicit Cpanscrdbg(Cscript& host) : m_host(host) {}
    std::intptr_t mensaje(Cmensaje& m) override;

    // A reference to the caller's host. abre_depurador runs the panel modally and returns only
    // after it closes, so the host outlives the panel.
    Cscript& m_host;
    // Every command entered, oldest first.
    Clistex m_historia;
    // 0 means the entry line is not browsing the history; n shows the n-th most recent command.
    int32_t m_posicion = 0;
};

std::intptr_t Cpanscrdbg::mensaje(Cmensaje& m)
{
    // Every message from WM_USER upward is read as an order.
    if (m.mensaje < WM_USER)
        return 1;
    switch (m.id) {
    case 1000: {
        edicion_marca(200);
        const char* t = texto_id(200);
        const std::string orden = t ? t : "";
        if (orden.empty())
            return 0;
        // Each non-empty command is added to the history, and browsing starts again from the
        // newest.
        m_historia.agrega(orden.c_str());
        m_posicion = 0;
        // The command runs in the caller's engine, so it can read and change that script's
        // variables. The formatted result goes to control 100.
        if (m_host.evalua_texto(orden.c_str(), "depurador") == 0) {
            const char* v = m_host.resultado.texto_formato(true, false, false);
            pon_texto_id(100, v ? v : "");
        } else {
            dialogo_error_cad(Cadena(ultimo_error));
        }
        return 0;
    }
    case 1001:
        // With the history a, b, c: the first press shows c (position 1) and the next shows b
        // (position 2), and the count stops at the size of the history.
        if (m_posicion < m_historia.numero()) {
            ++m_posicion;
            pon_texto_id(200, m_historia.texto(m_historia.numero() - m_posicion));
        }
        return 0;
    case 1002:
        // Going back from position 2 shows texto(3 - 1) = c, and then from position 1 it shows
        // texto(0) = a.
        if (m_posicion > 0) {
            --m_posicion;
            // Position 0 shows the first command (the history list wraps around).
            const int i = m_posicion == 0 ? 0 : m_historia.numero() - m_posicion;
            pon_texto_id(200, m_historia.texto(i));
        }
        return 0;
    case 1006:
        resultado_modal = 1;
        return 0;
    case 1007:
        muestra_ayuda("LEAME");
        return 0;
    default:
        return 1;
    }
}

bool digito(char c)
{
    // The character is cast to unsigned char first, because passing a negative char to isdigit is
    // undefined.
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool palabra(char c)
{
    // Letters, digits, '_' and '$' are the characters of a script name.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
}

} // namespace

// ---------------------------------------------------------------------------------------

void depura(const char* formato, ...)
{
    if (!formato)
        return;
    // With no panel available the line is dropped.
    Cpandeb* p = crea_pandeb();
    if (!p)
        return;
    char b[2048];
    va_list a;
    va_start(a, formato);
    std::vsnprintf(b, sizeof b, formato, a);
    va_end(a);
    // The text is formatted into a 2048-byte buffer and then cut by a terminator at index 255.
    b[255] = 0;
    p->agrega_linea(b, false);
}

bool estado_depura(Cestado_depura& e)
{
    // Returns the state as a copy; the panel's own members stay unchanged.
    if (!g_pandeb)
        return false;
    e.escritas = g_pandeb->m_escritas;
    e.descartadas = g_pandeb->m_descartadas;
    e.texto = g_pandeb->m_texto;
    return true;
}

Hventana ventana_depura()
{
    return g_pandeb ? g_pandeb->m_hwnd : nullptr;
}

std::string comas_decimales(const std::string& t)
{
    // With any other decimal separator the text comes back unchanged.
    if (separador_decimal != ',')
        return t;
    // The parentheses open now: true for a call's argument list, whose commas separate.
    std::vector<bool> llamadas;
    std::string r = t;
    char comilla = 0;
    for (size_t i = 0; i < r.size(); ++i) {
        const char c = r[i];
        // Characters inside quotes are skipped, and a backslash also skips the character after it,
        // so "1,5" inside a string literal stays as it is.
        if (comilla) {
            if (c == '\\')
                ++i;
            else if (c == comilla)
                comilla = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            comilla = c;
        } else if (c == '(') {
            size_t j = i;
            while (j > 0 && r[j - 1] == ' ')
                --j;
            // An opening parenthesis counts as a call when a name character comes right before it,
            // spaces apart. So "max (1,5)" keeps its comma, while "(1,5)*2" becomes "(1.5)*2".
            llamadas.push_back(j > 0 && palabra(r[j - 1]));
        } else if (c == ')') {
            // An unmatched ")" is ignored.
            if (!llamadas.empty())
                llamadas.pop_back();
        } else if (c == ',' && i > 0 && i + 1 < r.size() && digito(r[i - 1]) && digito(r[i + 1]) &&
                   (llamadas.empty() || !llamadas.back())) {
            // The digits before the comma must be a number, not the end of a name.
            size_t j = i;
            // Walks back over the digits and points of the number. In "1.2,5" the walk reaches the
            // start, so the comma becomes a point. In "a1,5" the walk stops at 'a', a name
            // character, so the comma stays.
            while (j > 0 && (digito(r[j - 1]) || r[j - 1] == '.'))
                --j;
            if (j == 0 || !palabra(r[j - 1]))
                r[i] = '.';
        }
    }
    return r;
}

int32_t calculadora_avanzada(double* resultado)
{
    // resultado_modal is shared by modal windows. It is saved here and restored after the modal
    // run, so an enclosing modal window keeps its own value.
    const int32_t guardado = resultado_modal;
    // The window that had focus gets it back afterwards, but only if it still exists.
    const Hventana foco = foco_actual();
    auto* c = new Ccalculadora(resultado);
    std::string l;
    l += formatea("1,TH 100:SB,%s Sl2j0,'%s',:m S\n", "\xA1\xA1" "07031616ARCHIVOS",
                  LEN("Calculadora avanzada"));
    // The instructions in one layout line: its line breaks as blanks.
    std::string ayuda = LEN("A continuación introduzca la expresión a calcular utilizando "
                            "números, signos, variables, etc.\nPuede pulsar el botón de "
                            "\"Evaluar\" en cualquier momento y se calculará la expresión "
                            "seleccionada.\n");
    // Line breaks become blanks and apostrophes are replaced, so the text fits in one
    // single-quoted layout label.
    for (char& ch : ayuda)
        if (ch == '\n' || ch == '\'')
            ch = ch == '\n' ? ' ' : '\xB4';
    l += formatea("1,TH,,,:m\tSl0j0,'%s'\n", ayuda.c_str());
    l += "1,TH,,,:2   200:Rthl3s1S1,,:::-20x,:::30z\n";
    l += formatea("1,TH,,,:m\t1000:Be1,'%s':'%s' 900:S\n", LEN("Evaluar expresión (selección)"),
                  "\xA1\xA1" "07001616BAR3");
    l += formatea("1,TH,,,:2\tSl0j0,'%s'\n", LEN("Resultado actual"));
    l += "1,TH,,,:2\t250:El4a0\n";
    l += formatea("1,THl0,,,:m  1001:Bl0,'%s':'%s',-2 PC PA\n", LEN("Utilizar resultado y salir"),
                  "\xA1\xA1" "12001616BAR2");
    // If the window cannot be built, the calculator is deleted and -1 is returned.
    if (c->crea_ventana(nullptr, "Pm4s1b4", "diacalculadora2", l.c_str(), 4) != 0) {
        delete c;
        return -1;
    }
    pon_texto_ventana_sis(c->m_hwnd, LEN("Calculadora"));
    {
        // Loads the last saved expression. A missing file leaves the editor empty.
        std::ifstream f(archivo_calculadora(), std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        c->editor_pon_texto(200, s.str().c_str());
    }
    // Nothing can be handed over until an evaluation gives a number.
    c->habilita_hijo(1001, 0);
    c->muestra();
    // The window is kept above the others and shown again so the flag takes effect.
    if (QWidget* w = widget_ventana(c->m_hwnd))
        w->setWindowFlag(Qt::WindowStaysOnTopHint, true), w->show();
    const int32_t r = ejecuta_modal(c->m_hwnd, true);
    resultado_modal = guardado;
    if (foco && es_ventana(foco))
        pon_foco(foco);
    return r;
}

void instala_calculadora()
{
    // Edit fields then reach the calculator through calculadora_de_campo, which returns the number
    // as text.
    gancho_calculadora = calculadora_de_campo;
}

void abre_depurador(Hventana padre, Cscript& host)
{
    // resultado_modal is saved and restored here as well, so a panel opened from inside another
    // modal window does not change the caller's value.
    const int32_t guardado = resultado_modal;
    auto* p = new Cpanscrdbg(host);
    std::string l = "1  100:EM,,,:m::8z\n";
    l += formatea("1  110:S,'%s',,,:n\n", LEN("Comando o variable"));
    l += "1  200:E,,,:n\n";
    l += "1,Tl0,,,:m   1000:PAC PANT PSIG 1006:PC PA\n";
    if (p->crea_ventana(padre, "P", "panscrdbg", l.c_str(), 4) != 0) {
        delete p;
        return;
    }
    pon_texto_ventana_sis(p->m_hwnd, LEN("Depurador JavaScript"));
    // Control 100 shows the results and is disabled, so it cannot be edited.
    p->habilita_hijo(100, 0);
    p->muestra();
    (void)ejecuta_modal(p->m_hwnd, true);
    resultado_modal = guardado;
}
