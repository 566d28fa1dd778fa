/*
 * Parses the dialog-layout language and builds windows from it. analiza_control splits one control
 * specification into id, letters, caption and a four-part geometry per axis; each geometry field
 * goes through evalua_medida, which reads plain integers directly and otherwise evaluates a
 * formula in one shared Cmedida context whose names resolve through valor_unidad to layout units.
 * Letters starting with 'P' are then rewritten into button letters and a caption with icon.
 * crea_control picks a creator by the longest registered prefix, falling back to the application
 * callback, and Cventana::crea_ventana uses it for the root container of a new pop-up window.
 */
#include "framework/ui/disposicion.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "framework/core/Cadena.h"
#include "framework/core/campos.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/script/Cexpresion.h"
#include "framework/sys/regini.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/intern/textos.h"
#include "framework/ui/marco.h"
#include "framework/ui/sisven.h"
#include "framework/ui/ven.h"
#include "framework/ui/venT.h"

Fcrea_control retrollamada_creacion = nullptr;

namespace
{

struct Cpredefinido {
    const char* codigo;
    const char* titulo;
    const char* icono;
};

// The standard buttons of layouts: code after the 'P', caption, icon reference.
constexpr Cpredefinido PREDEFINIDOS[] = {
    {"C", TEXTO_LEN("Cierra"), "¡¡13001616BAR2"},
    {"A", TEXTO_LEN("Ayuda"), "¡¡14001616BAR2"},
    {"S", TEXTO_LEN("Si"), "¡¡12001616BAR2"},
    {"N", TEXTO_LEN("No"), "¡¡23001616BAR2"},
    {"AC", TEXTO_LEN("Acepta"), "¡¡12001616BAR2"},
    {"CA", TEXTO_LEN("Cancela"), "¡¡13001616BAR2"},
    {"ABR", TEXTO_LEN("Abre"), "¡¡00001616BAR1"},
    {"NUE", TEXTO_LEN("Nuevo"), "¡¡01001616BAR1"},
    {"SIG", TEXTO_LEN("Siguiente"), "¡¡01001616BAR2"},
    {"ANT", TEXTO_LEN("Anterior"), "¡¡00001616BAR2"},
    {"SUP", TEXTO_LEN("Superior"), "¡¡02001616BAR2"},
    {"INF", TEXTO_LEN("Inferior"), "¡¡03001616BAR2"},
    {"DES", TEXTO_LEN("Deshace"), "¡¡15001616BAR2"},
    {"TRA", TEXTO_LEN("Traslada"), "¡¡09011616BAR1"},
    {"IMP", TEXTO_LEN("Importa"), "¡¡07011616BAR1"},
    {"EXP", TEXTO_LEN("Exporta"), "¡¡06011616BAR1"},
    {"LEE", TEXTO_LEN("Lee"), "¡¡07011616BAR1"},
    {"GRA", TEXTO_LEN("Graba"), "¡¡06011616BAR1"},
    {"COP", TEXTO_LEN("Copia"), "¡¡03001616BAR1"},
    {"INS", TEXTO_LEN("Inserta"), "¡¡02001616BAR1"},
    {"MUE", TEXTO_LEN("Mueve"), "¡¡02001616BAR1"},
    {"BOR", TEXTO_LEN("Borra"), "¡¡04001616BAR1"},
    {"ELI", TEXTO_LEN("Elimina"), "¡¡04001616BAR1"},
    {"PRI", TEXTO_LEN("Imprime"), "¡¡01011616BAR1"},
    {"SNC", TEXTO_LEN("Sincroniza"), "¡¡00031616BAR1"},
    {"DSN", TEXTO_LEN("Desincroniza"), "¡¡00031616BAR1"},
    {"ASO", TEXTO_LEN("Asocia"), "¡¡08001616LIBROS"},
    {"BUS", TEXTO_LEN("Busca"), "¡¡05001616BAR1"},
    {"BANC", TEXTO_LEN("Copiar"), "¡¡19001616BAR2"},
    {"BANX", TEXTO_LEN("Cortar"), "¡¡18001616BAR2"},
    {"BANV", TEXTO_LEN("Pegar"), "¡¡20001616BAR2"},
    {"ASO2", TEXTO_LEN("Desasocia"), "¡¡08011616LIBROS"},
};

// Creation functions keyed by their letter word, held in a function-local static so it is built on
// first use by whichever module registers first.
std::map<std::string, Fcrea_control>& creadores()
{
    static std::map<std::string, Fcrea_control> m;
    return m;
}

// The context that evaluates geometry numbers: names are layout units.
class Cmedida : public Cexpresion
{
public:
    int variable_externa(const char* nombre) override
    {
        // Each name in a formula is pushed as its unit value; a nonzero push result is reported to
        // the evaluator as -1.
        return apila_doble(valor_unidad(nombre, m_margen)) == 0 ? 0 : -1;
    }
    // Set by each caller just before evaluating, because every evaluation shares the one instance
    // from contexto_medida.
    int m_margen = 4;
};

Cmedida& contexto_medida()
{
    static Cmedida c;
    return c;
}

bool es_entero_simple(const char* t)
{
    // True only for an optional sign followed by at least one digit and nothing else: "-12" yes;
    // "+", "12m" and "" no.
    const char* p = t;
    if (*p == '-' || *p == '+')
        ++p;
    if (!*p)
        return false;
    for (; *p; ++p)
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return false;
    return true;
}

// The next geometry field, up to a plain separator.
std::string campo_simple(const char*& p, char separador)
{
    // Returns the text up to the separator and moves p past it; with no separator left it returns
    // the rest and sets p to null, which tells callers the text is used up; a null p gives an
    // empty string.
    std::string r;
    if (!p)
        return r;
    const char* fin = std::strchr(p, separador);
    if (fin) {
        r.assign(p, fin);
        p = fin + 1;
    } else {
        r = p;
        p = nullptr;
    }
    return r;
}

// "a:b:c:d" into four values; the fourth is a content size, stored negative.
void lee_eje(const std::string& texto, std::int32_t& tam, std::int32_t& antes,
             std::int32_t& despues, std::int32_t& contenido, int margen)
{
    const char* p = texto.c_str();
    std::string campos[4];
    // Fields missing from the text stay empty and evaluate to SIN_MEDIDA: "100:m" gives tam 100
    // and antes one margin, while despues and contenido stay unset.
    for (int i = 0; i < 4 && p; ++i)
        campos[i] = campo_simple(p, ':');
    tam = evalua_medida(campos[0].c_str(), margen);
    antes = evalua_medida(campos[1].c_str(), margen);
    despues = evalua_medida(campos[2].c_str(), margen);
    contenido = evalua_medida(campos[3].c_str(), margen);
    // A positive content size is negated, so 50 becomes -50; SIN_MEDIDA and values at or below
    // zero are kept.
    if (contenido != SIN_MEDIDA && contenido > 0)
        contenido = -contenido;
}

} // namespace

double valor_unidad(const char* nombre, int margen)
{
    // A null name counts as one unit.
    if (!nombre)
        return 1;
    const char* p = nombre;
    char* fin = nullptr;
    // A leading number multiplies the unit; without one the factor is 1, so "m" equals "1m".
    double numero = std::strtod(p, &fin);
    if (fin == p)
        numero = 1;
    p = fin;
    // A bare number such as "2.5" is returned as it is.
    if (!*p)
        return numero;
    const char unidad = *p++;
    int letra = 1;
    // For x, y, z and Z a digit 0-4 right after the letter picks the framework font, otherwise
    // font 1: "2y1" is two line heights of font 1.
    if ((unidad == 'x' || unidad == 'y' || unidad == 'z' || unidad == 'Z') && *p >= '0' &&
        *p <= '4')
        letra = *p - '0';
    // A margin of zero or below falls back to 4.
    if (margen <= 0)
        margen = 4;
    const Cletra_marco& l = letra_marco(letra);
    switch (unidad) {
    case 'm':
        return numero * margen;
    case 'n':
        // 'n' is half the margin by integer division: with margin 5, "2n" gives 2 * 2 = 4.
        return numero * (margen / 2);
    case 'x':
        return numero * l.ancho_medio;
    case 'y':
        return numero * l.interlinea;
    case 'z':
        return numero * l.alto;
    case 'Z':
        // 'Z' is the font height, but at least 32 for font 2 and 16 for the others.
        return numero * std::max(l.alto, letra == 2 ? 32 : 16);
    case 'b':
        return numero * 23;
    case 'd':
        // 'd' is a vertical scroll bar's width plus 2; 'h' and 'v' are the bar sizes themselves.
        return numero * (ancho_barra_vertical() + 2);
    case 'h':
        return numero * ancho_barra_vertical();
    case 'v':
        return numero * alto_barra_horizontal();
    case 'i':
        return numero * 2;
    default:
        // An unknown unit letter leaves only the number, so "3q" is 3.
        return numero;
    }
}

std::int32_t evalua_medida(const char* texto, int margen)
{
    if (!texto)
        return SIN_MEDIDA;
    std::string t = texto;
    // White space on both sides is trimmed; null or a text empty after trimming means unset
    // (SIN_MEDIDA).
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back())))
        t.pop_back();
    std::size_t i = 0;
    while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i])))
        ++i;
    t.erase(0, i);
    if (t.empty())
        return SIN_MEDIDA;
    // Plain integers skip the evaluator: "  -7 " gives -7.
    if (es_entero_simple(t.c_str()))
        return static_cast<std::int32_t>(std::strtol(t.c_str(), nullptr, 10));
    // Anything else is a formula evaluated with this call's margin; a failed evaluation yields 0.
    Cmedida& c = contexto_medida();
    c.m_margen = margen;
    std::int32_t v = 0;
    if (c.evalua_entero(t.c_str(), v) != 0)
        return 0;
    return v;
}

int expande_boton_predefinido(Cadena& letras, Cadena& titulo)
{
    const char* l = letras.texto();
    // Only letters beginning with 'P' are candidates; anything else is left unchanged and gives 0.
    if (l[0] != 'P')
        return 0;
    // At most the first 15 characters are examined.
    std::string s(l, std::min<std::size_t>(std::strlen(l), 15));
    std::size_t i = 1;
    // The '@' may also stand between the P and the code.
    bool arroba = false;
    if (s.size() > 1 && s[1] == '@') {
        arroba = true;
        s.erase(1, 1);
    }
    // The code is the run of capitals and digits after the P, matched whole against the table:
    // "PAC" finds "AC", while "PACX" finds no entry and is left alone.
    while (i < s.size() && (std::isupper(static_cast<unsigned char>(s[i])) ||
                            std::isdigit(static_cast<unsigned char>(s[i]))))
        ++i;
    const std::string codigo = s.substr(1, i - 1);
    const Cpredefinido* p = nullptr;
    for (const Cpredefinido& c : PREDEFINIDOS)
        if (codigo == c.codigo) {
            p = &c;
            break;
        }
    if (!p)
        return 0;
    // The help button always gets "..." after its caption; for the others a '.' after the code
    // asks for it.
    bool puntos = std::strcmp(p->codigo, "A") == 0;
    if (i < s.size() && s[i] == '@') {
        arroba = true;
        ++i;
    }
    if (i < s.size() && s[i] == '.') {
        puntos = true;
        ++i;
    }
    const std::string resto = s.substr(i);
    const std::string nuevas = std::string("B") + (arroba ? "C" : "") + resto;
    const char* cap = formatea("'%s%s'", traduce(p->titulo), puntos ? "..." : "");
    const std::string caption = formatea("%s:'%s'", cap, p->icono);
    letras.asigna(nuevas.c_str());
    titulo.asigna(caption.c_str());
    return 1;
}

int analiza_control(char** cursor, std::int32_t& id, Cadena& letras, Cadena& titulo,
                    Cgeometria& geometria, int margen)
{
    // Every output except the id is reset first, so a specification without an id keeps the
    // caller's id.
    geometria = Cgeometria{};
    letras.libera();
    titulo.libera();
    char* item = siguiente_elemento(cursor, 0);
    // -1 once the cursor has no further specification.
    if (!item)
        return -1;
    // Letters and caption split at commas outside quotes and brackets; the geometry at plain
    // commas.
    char* p = item;
    char* primero = siguiente_elemento(&p, ',');
    char* segundo = p ? siguiente_elemento(&p, ',') : nullptr;
    const char* resto = p;
    // With fewer fields the missing axes read as empty text, so their geometry values all become
    // SIN_MEDIDA.
    std::string ancho_txt = campo_simple(resto, ',');
    std::string alto_txt = resto ? std::string(resto) : std::string();
    if (primero) {
        // "id:letters" when digits come before a colon; ":letters" names no id.
        char* q = primero;
        while (std::isdigit(static_cast<unsigned char>(*q)))
            ++q;
        // Example: "12:E" sets id 12 and letters "E"; "123B" has no colon after its digits, so the
        // letters are "123B" and the id is kept.
        if (*q == ':') {
            if (q != primero)
                id = static_cast<std::int32_t>(std::strtol(primero, nullptr, 10));
            primero = q + 1;
        }
        letras.asigna(primero);
    }
    if (segundo)
        titulo.asigna(segundo);
    contexto_medida().m_margen = margen;
    // The width axis reads "width:left:right:content" and the height axis
    // "height:top:bottom:content".
    lee_eje(ancho_txt, geometria.ancho, geometria.izq, geometria.der, geometria.ancho_contenido,
            margen);
    lee_eje(alto_txt, geometria.alto, geometria.sup, geometria.inf, geometria.alto_contenido,
            margen);
    // Expansion runs last, so a 'P' code reaches the caller as button letters and a caption,
    // replacing any caption written in the specification.
    expande_boton_predefinido(letras, titulo);
    return 0;
}

void registra_creador(const char* letras, Fcrea_control funcion)
{
    // Null or empty letters are ignored; registering the same letters again replaces the earlier
    // function.
    if (!letras || !*letras)
        return;
    creadores()[letras] = funcion;
}

Ccontrol* crea_control(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo)
{
    if (!padre || id == 0 || !letras || !*letras)
        return nullptr;
    // The longest registered word that begins the letters: "MAILBODY" before "MAIL", "AV"
    // before "A", the four-letter "V" words before "V".
    const auto& m = creadores();
    // Prefixes are tried from the first eight letters down to one, skipping entries whose function
    // is null, and the creator gets only the letters after its word: with "AV" and "A" registered,
    // "AVb" goes to the "AV" function with "b".
    for (size_t n = std::min<size_t>(std::strlen(letras), 8); n > 0; --n)
        if (auto it = m.find(std::string(letras, n)); it != m.end() && it->second)
            return it->second(padre, id, letras + n, titulo);
    // Only when no prefix matches does the application callback get all the letters; without a
    // callback the result is null.
    if (retrollamada_creacion)
        return retrollamada_creacion(padre, id, letras, titulo);
    return nullptr;
}

int destruye_hwnd(Hventana h)
{
    return ::destruye_ventana(h);
}

// ---------------------------------------------------------------------------------------
// Window creation from a style text and layout lines.

int Cventana::crea_ventana(Hventana padre, const char* estilo, const Cadena& nombre,
                           const Clis& lineas, int margen)
{
    return crea_ventana(padre, estilo, nombre.texto(), lineas.texto(), margen);
}

int Cventana::crea_ventana(Hventana padre, const char* estilo, const char* nombre,
                           const char* lineas, int margen)
{
    // Earlier content is removed and the identity fields reset before the style is read, so the
    // same object can be created again.
    elimina_contenido();
    m_id = 0;
    m_letra = '.';
    m_tipo = 'O';
    const char* e = estilo ? estilo : "";
    // An optional leading 'O' or 'P' sets the window type ('O' by default); the remaining style
    // text holds option letters.
    if (*e == 'O' || *e == 'P')
        m_tipo = *e++;
    // The title option's default depends on the type: 2 for 'O' windows, 1 for 'P'.
    m_opcion_t = lee_opcion(e, 't', m_tipo == 'O' ? 2 : 1, 1, -1, 2);
    m_opcion_b = lee_opcion(e, 'b', 2, 1, 0, 4);
    m_opcion_g = lee_opcion(e, 'g', 0, 1, 0, 1);
    m_opcion_s = lee_opcion(e, 's', 0, 1, 0, 2);
    const std::int32_t m = lee_opcion(e, 'm', 4, 4);
    m_nombre.asigna(nombre ? nombre : "");

    std::uint32_t estilo_w = WS_POPUP | WS_CLIPCHILDREN;
    std::uint32_t estilo_ex = 0;
    // Border option: 1 thin border, 2 resizable frame, 3 tool window, 4 resizable tool window;
    // other values add nothing.
    switch (m_opcion_b) {
    case 1:
        estilo_w |= WS_BORDER;
        break;
    case 2:
        estilo_w |= WS_THICKFRAME;
        break;
    case 3:
        estilo_ex = WS_EX_TOOLWINDOW;
        break;
    case 4:
        estilo_ex = WS_EX_TOOLWINDOW;
        estilo_w |= WS_THICKFRAME;
        break;
    default:
        break;
    }
    // A title option of 0 gives no caption; any nonzero one adds the caption, a positive one the
    // system menu, and 2 also a minimize box, with a maximize box only for a resizable frame
    // (border 2).
    if (m_opcion_t != 0)
        estilo_w |= WS_CAPTION;
    if (m_opcion_t > 0)
        estilo_w |= WS_SYSMENU;
    if (m_opcion_t == 2) {
        estilo_w |= WS_MINIMIZEBOX;
        if (m_opcion_b == 2)
            estilo_w |= WS_MAXIMIZEBOX;
    }
    m_estilo_ventana = estilo_w;
    m_estilo_ex = estilo_ex;
    // The window is made at zero position and size, with this object as creation data; 1 is
    // returned after recording the error when it cannot be made.
    m_hwnd = crea_ventana_ex(estilo_ex, nombre_clase_marco(), m_nombre.texto(), estilo_w, 0, 0, 0,
                             0, padre, 0, this);
    if (!m_hwnd) {
        error_mensaje("%s\n%s : %d", "!win", "ven", 384);
        return 1;
    }
    pon_datos_ventana(m_hwnd, this);
    // The root is a layout container with id 1, made through the factory with letters "TV" and the
    // margin option, "TVm4" by default.
    Ccontrol* raiz = crea_control(this, 1, formatea("TVm%d", m), nullptr);
    if (!raiz) {
        error_mensaje("%s\n%s : %d", "!vtp", "ven", 387);
        return 1;
    }
    m_contenido = raiz;
    raiz->m_padre = this;
    // Layout lines are applied to the root and measured first; then a saved content state read
    // from the settings under the window name, entry "contenido", is applied when present, and the
    // pages are updated last.
    raiz->aplica_config(lineas, margen);
    mide();
    const char* guardado = inilee(m_nombre.texto(), "contenido", "");
    if (guardado && *guardado)
        aplica_contenido(guardado);
    actualiza_paginas();
    return 0;
}
