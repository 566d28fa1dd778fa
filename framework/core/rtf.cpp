#include "framework/core/rtf.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "framework/core/Cadena.h"
#include "framework/core/campos.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"

namespace
{

// ---------------------------------------------------------------------------------------
// Reader

enum class Destino : int8_t { TEXTO, SALTA, FUENTES, COLORES };

// What a group carries: RTF formatting is scoped by groups.
struct Estado_rtf {
    // Inherited when a group opens, so once a destination is skipped, every group nested inside it
    // is skipped too.
    Destino destino = Destino::TEXTO;
    Crtf_formato formato;
    Crtf_parrafo parrafo; // properties only; the runs live in Lector_rtf::m_actual
    int uc = 1;           // fallback characters after \uN
};

// Destinations whose content is not text of the document.
constexpr std::string_view DESTINOS_SALTADOS[] = {
    "aftncn",      "aftnsep",
    "aftnsepc",    "annotation",
    "atnauthor",   "atndate",
    "atnid",       "author",
    "bkmkend",     "bkmkstart",
    "blipuid",     "buptim",
    "category",    "colorschememapping",
    "comment",     "company",
    "creatim",     "datafield",
    "datastore",   "docvar",
    "doccomm",     "factoidname",
    "falt",        "fchars",
    "filetbl",     "fldinst",
    "footer",      "footerf",
    "footerl",     "footerr",
    "footnote",    "formfield",
    "ftncn",       "ftnsep",
    "ftnsepc",     "generator",
    "header",      "headerf",
    "headerl",     "headerr",
    "hlinkbase",   "info",
    "keywords",    "latentstyles",
    "lchars",      "levelnumbers",
    "leveltext",   "listoverridetable",
    "listpicture", "listtable",
    "listtext",    "manager",
    "mmathPr",     "nonshppict",
    "object",      "objdata",
    "operator",    "panose",
    "pgdsctbl",    "pict",
    "pnseclvl",    "pntext",
    "pntxta",      "pntxtb",
    "printim",     "private",
    "propname",    "revtbl",
    "revtim",      "rsidtbl",
    "rxe",         "shp",
    "shpinst",     "stylesheet",
    "subject",     "tc",
    "template",    "themedata",
    "title",       "txe",
    "userprops",   "wgrffmtfilter",
    "xe",          "xmlnstbl",
};

// A linear scan with exact, case-sensitive comparison.
bool es_destino_saltado(std::string_view w)
{
    for (std::string_view d : DESTINOS_SALTADOS)
        if (d == w)
            return true;
    return false;
}

// Tests ASCII letters only, independent of the locale.
bool es_letra_rtf(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

class Lector_rtf
{
public:
    // The first state sits below the document's own group; cierra_grupo never pops it, so estado()
    // always has a state to return.
    Lector_rtf(const char* p, const char* fin) : m_p(p), m_fin(fin) { m_pila.emplace_back(); }

    Crtf_documento lee()
    {
        while (m_p < m_fin) {
            const char c = *m_p;
            if (c == '{') {
                ++m_p;
                m_pila.push_back(m_pila.back());
                m_saltar = 0;
                continue;
            }
            if (c == '}') {
                ++m_p;
                cierra_grupo();
                m_saltar = 0;
                continue;
            }
            if (c == '\\') {
                control();
                continue;
            }
            ++m_p;
            // Raw line breaks in RTF are not text; only \par and its equivalents end a paragraph.
            if (c == '\r' || c == '\n')
                continue;
            simbolo(c);
        }
        // Closes groups left open by truncated input so the font table and the final paragraph
        // settings are still recorded.
        while (m_pila.size() > 1)
            cierra_grupo();
        // A last paragraph without \par keeps the settings in effect when the document's
        // group closed, not those outside it.
        if (!m_actual.tramos.empty()) {
            estado().parrafo = m_parrafo_final;
            termina_parrafo();
        }
        return std::move(m_doc);
    }

private:
    Estado_rtf& estado() { return m_pila.back(); }

    void cierra_grupo()
    {
        if (m_pila.size() <= 1)
            return;             // an unbalanced "}" is dropped
        if (m_pila.size() == 2) // the document's group
            m_parrafo_final = estado().parrafo;
        const Destino d = estado().destino;
        m_pila.pop_back();
        // Closing the font table stores a last entry that had no terminating ';'. Closing an entry
        // group nested inside the table does not, because its parent is still the font table.
        if (d == Destino::FUENTES && estado().destino != Destino::FUENTES)
            termina_fuente();
    }

    // A control word is up to 32 letters, then an optional number, then one optional delimiting
    // space. For "\fs24 " the word is "fs", the value 24, and hay is true. Only the first 10
    // digits enter the value; any further digits are consumed but ignored.
    void control()
    {
        const char* q = m_p + 1;
        if (q >= m_fin) {
            m_p = q;
            return;
        }
        if (es_letra_rtf(*q)) {
            const char* ini = q;
            while (q < m_fin && es_letra_rtf(*q) && q - ini < 32)
                ++q;
            const std::string_view palabra(ini, static_cast<size_t>(q - ini));
            bool hay = false;
            bool negativo = false;
            long long valor = 0;
            // A '-' counts as a sign only when a digit follows it.
            if (q < m_fin && *q == '-' && q + 1 < m_fin && q[1] >= '0' && q[1] <= '9') {
                negativo = true;
                ++q;
            }
            const char* digitos = q;
            while (q < m_fin && *q >= '0' && *q <= '9') {
                if (q - digitos < 10)
                    valor = valor * 10 + (*q - '0');
                ++q;
            }
            hay = q > digitos;
            if (q < m_fin && *q == ' ')
                ++q;
            m_p = q;
            // \* applies only to the control word right after it, so the flag is read and then
            // cleared.
            const bool asterisco = m_asterisco;
            m_asterisco = false;
            palabra_control(palabra, hay, static_cast<int32_t>(negativo ? -valor : valor),
                            asterisco);
            return;
        }
        // A control symbol is the single non-letter character after the backslash.
        m_p = q + 1;
        switch (*q) {
        // Two hex digits make one byte. If either one is invalid, nothing is emitted, and the
        // characters after the quote are read as ordinary text.
        case '\'': {
            int v = -1;
            if (m_p + 2 <= m_fin) {
                const int a = valor_hex(m_p[0]);
                const int b = valor_hex(m_p[1]);
                if (a >= 0 && b >= 0) {
                    v = a << 4 | b;
                    m_p += 2;
                }
            }
            if (v >= 0)
                simbolo(static_cast<char>(v));
            return;
        }
        case '\\':
        case '{':
        case '}':
            simbolo(*q);
            return;
        case '*':
            m_asterisco = true;
            return;
        case '~':
            // A non-breaking space becomes byte 0xA0, and a non-breaking hyphen becomes a plain
            // '-'.
            simbolo('\xA0');
            return;
        case '_':
            simbolo('-');
            return;
        // A backslash before a line break is treated as \par.
        case '\r':
        case '\n':
            palabra_control("par", false, 0, false);
            return;
        default: // \- optional hyphen, \| and \: of formulas and indexes
            if (m_saltar > 0)
                --m_saltar;
            return;
        }
    }

    // A character of text, unless it is one of the fallback characters after \uN.
    void simbolo(char c)
    {
        if (m_saltar > 0)
            --m_saltar;
        else
            caracter(c);
    }

    void palabra_control(std::string_view w, bool hay, int32_t v, bool asterisco)
    {
        Estado_rtf& e = estado();
        if (e.destino == Destino::SALTA) {
            // \binN jumps over N raw bytes, clamped to the end of the input.
            if (w == "bin" && hay && v > 0)
                m_p += std::min<long long>(v, m_fin - m_p);
            return;
        }
        if (w == "fonttbl") {
            e.destino = Destino::FUENTES;
            return;
        }
        if (w == "colortbl") {
            e.destino = Destino::COLORES;
            return;
        }
        // An unknown destination marked with \* is skipped whole.
        if (asterisco || es_destino_saltado(w)) {
            e.destino = Destino::SALTA;
            return;
        }
        if (w == "bin") {
            if (hay && v > 0)
                m_p += std::min<long long>(v, m_fin - m_p);
            return;
        }
        if (e.destino == Destino::FUENTES) {
            palabra_fuente(w, hay, v);
            return;
        }
        if (e.destino == Destino::COLORES) {
            palabra_color(w, v);
            return;
        }
        if (m_saltar > 0) {
            --m_saltar;
            return;
        }
        palabra_texto(w, hay, v);
    }

    void palabra_fuente(std::string_view w, bool hay, int32_t v)
    {
        // \fN starts a new entry, first storing any entry still pending.
        if (w == "f" && hay) {
            termina_fuente();
            m_fuente = Crtf_fuente{};
            m_fuente.numero = v;
            m_fuente_pendiente = true;
            return;
        }
        // The family is kept in the high nibble, the same values palabra_familia turns back into
        // words.
        static constexpr std::pair<std::string_view, uint8_t> FAMILIAS[] = {
            {"fnil", 0x00},    {"froman", 0x10}, {"fswiss", 0x20}, {"fmodern", 0x30},
            {"fscript", 0x40}, {"fdecor", 0x50}, {"ftech", 0x60},  {"fbidi", 0x70},
        };
        for (const auto& [nombre, familia] : FAMILIAS)
            if (w == nombre)
                m_fuente.familia = familia;
        if (w == "fcharset")
            m_fuente.juego = v;
    }

    // Trailing spaces of the name are trimmed. An entry with a number already in the table
    // replaces the earlier one, so the last definition wins.
    void termina_fuente()
    {
        if (!m_fuente_pendiente)
            return;
        m_fuente_pendiente = false;
        while (!m_fuente.nombre.empty() && m_fuente.nombre.back() == ' ')
            m_fuente.nombre.pop_back();
        for (Crtf_fuente& f : m_doc.fuentes)
            if (f.numero == m_fuente.numero) {
                f = m_fuente;
                return;
            }
        m_doc.fuentes.push_back(m_fuente);
    }

    void palabra_color(std::string_view w, int32_t v)
    {
        // Components are clamped to 0..255, so \red300 gives 255. Setting any component clears
        // automatico; the usual empty first entry stays automatic.
        const uint8_t b = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
        if (w == "red")
            m_color.rojo = b;
        else if (w == "green")
            m_color.verde = b;
        else if (w == "blue")
            m_color.azul = b;
        else
            return;
        m_color.automatico = false;
    }

    void palabra_texto(std::string_view w, bool hay, int32_t v)
    {
        Estado_rtf& e = estado();
        Crtf_formato& f = e.formato;
        // "\b" and "\b1" switch an attribute on, "\b0" switches it off.
        const bool activa = !hay || v != 0;
        // Section, page and table-row ends are flattened into paragraph ends, and cells into tabs.
        // A line break becomes '\v', which the writer turns back into \line and the plain-text
        // conversion turns into CRLF.
        if (w == "par" || w == "sect" || w == "page" || w == "row")
            termina_parrafo();
        else if (w == "line")
            caracter('\v');
        else if (w == "tab" || w == "cell" || w == "nestcell")
            caracter('\t');
        else if (w == "u" && hay)
            unicode(v);
        else if (w == "uc" && hay)
            e.uc = v < 0 ? 0 : v;
        else if (w == "emdash")
            caracter('\x97');
        else if (w == "endash")
            caracter('\x96');
        else if (w == "lquote")
            caracter('\x91');
        else if (w == "rquote")
            caracter('\x92');
        else if (w == "ldblquote")
            caracter('\x93');
        else if (w == "rdblquote")
            caracter('\x94');
        else if (w == "bullet")
            caracter('\x95');
        else if (w == "emspace" || w == "enspace" || w == "qmspace")
            caracter(' ');
        else if (w == "deff" && hay) {
            // \deff sets both the document default and the current font, so text before any \f
            // uses it.
            m_doc.fuente_defecto = v;
            f.fuente = v;
        } else if (w == "plain") {
            // \plain resets character formatting but keeps the document's default font.
            f = Crtf_formato{};
            f.fuente = m_doc.fuente_defecto;
        } else if (w == "b")
            f.negrita = activa;
        else if (w == "i")
            f.cursiva = activa;
        else if (w == "strike" || w == "striked")
            f.tachado = activa;
        else if (w == "ulnone")
            f.subrayado = false;
        else if (w.substr(0, 2) == "ul" && w != "ulc")
            f.subrayado = activa;
        else if (w == "super")
            f.vertical = 1;
        else if (w == "sub")
            f.vertical = -1;
        else if (w == "nosupersub")
            f.vertical = 0;
        else if (w == "f" && hay)
            f.fuente = v;
        else if (w == "fs" && hay)
            f.medios_puntos = v > 0 ? v : 24;
        else if (w == "cf" && hay)
            f.color = v < 0 ? 0 : v;
        else if ((w == "highlight" || w == "cb") && hay)
            f.fondo = v < 0 ? 0 : v;
        else if (w == "pard")
            e.parrafo = Crtf_parrafo{};
        else if (w == "ql")
            e.parrafo.alineacion = Alineacion::IZQUIERDA;
        else if (w == "qc")
            e.parrafo.alineacion = Alineacion::CENTRO;
        else if (w == "qr")
            e.parrafo.alineacion = Alineacion::DERECHA;
        else if (w == "qj")
            e.parrafo.alineacion = Alineacion::JUSTIFICADA;
        else if ((w == "li" || w == "lin") && hay)
            e.parrafo.sangria_izquierda = v;
        else if ((w == "ri" || w == "rin") && hay)
            e.parrafo.sangria_derecha = v;
        else if (w == "fi" && hay)
            e.parrafo.sangria_primera = v;
        else if (w == "sb" && hay)
            e.parrafo.espacio_antes = v;
        else if (w == "sa" && hay)
            e.parrafo.espacio_despues = v;
    }

    void unicode(int32_t v)
    {
        const char32_t u = static_cast<char32_t>(v < 0 ? v + 65536 : v);
        const unsigned char b = byte_1252(u);
        caracter(b != 0 || u == 0 ? static_cast<char>(b) : '?');
        m_saltar = estado().uc;
    }

    void caracter(char c)
    {
        Estado_rtf& e = estado();
        switch (e.destino) {
        case Destino::TEXTO:
            // NUL bytes never enter the text.
            if (c == 0)
                return;
            // A new run starts only when the formatting changes, so consecutive characters with
            // equal formatting share one run.
            if (m_actual.tramos.empty() || !(m_actual.tramos.back().formato == e.formato))
                m_actual.tramos.push_back(Crtf_tramo{std::string(), e.formato});
            m_actual.tramos.back().texto += c;
            return;
        case Destino::FUENTES:
            // ';' ends the entry. Spaces before the name are ignored, and only text after a \fN is
            // collected.
            if (c == ';')
                termina_fuente();
            else if (m_fuente_pendiente && (c != ' ' || !m_fuente.nombre.empty()))
                m_fuente.nombre += c;
            return;
        case Destino::COLORES:
            // Every ';' appends a colour, including the leading empty one, so the table's
            // positions match the \cfN numbers.
            if (c == ';') {
                m_doc.colores.push_back(m_color);
                m_color = Crtf_color{};
            }
            return;
        case Destino::SALTA:
            return;
        }
    }

    // The paragraph takes the current group's properties and the runs gathered so far. A \par with
    // no text still yields an empty paragraph.
    void termina_parrafo()
    {
        Crtf_parrafo p = estado().parrafo;
        p.tramos = std::move(m_actual.tramos);
        m_doc.parrafos.push_back(std::move(p));
        m_actual = Crtf_parrafo{};
    }

    const char* m_p;
    const char* m_fin;
    std::vector<Estado_rtf> m_pila;
    Crtf_documento m_doc;
    Crtf_parrafo m_actual;
    Crtf_parrafo m_parrafo_final; // settings when the document's group closed
    Crtf_fuente m_fuente;
    Crtf_color m_color;
    bool m_fuente_pendiente = false;
    bool m_asterisco = false;
    int m_saltar = 0;
};

// ---------------------------------------------------------------------------------------
// Writer

void agrega_escapado_rtf(std::string& s, std::string_view texto)
{
    // Bytes of 0x80 and above are written as \'hh. Control characters other than tab and '\v',
    // including CR and LF, are dropped, so a run never puts a raw line break into the output.
    for (const char c : texto) {
        const unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
        case '\\':
        case '{':
        case '}':
            s += '\\';
            s += c;
            break;
        case '\t':
            s += "\\tab ";
            break;
        case '\v':
            s += "\\line ";
            break;
        default:
            if (u >= 0x80) {
                char b[8];
                std::snprintf(b, sizeof b, "\\'%02x", u);
                s += b;
            } else if (u >= 0x20) {
                s += c;
            }
            break;
        }
    }
}

// No delimiter is added; the caller follows with a space or with another control word, whose
// backslash ends the number.
void agrega_numero(std::string& s, const char* palabra, int32_t v)
{
    s += '\\';
    s += palabra;
    s += std::to_string(v);
}

const char* palabra_familia(uint8_t familia)
{
    // Only the high nibble selects the word; the low bits are ignored.
    switch (familia & 0xF0) {
    case 0x10:
        return "froman";
    case 0x20:
        return "fswiss";
    case 0x30:
        return "fmodern";
    case 0x40:
        return "fscript";
    case 0x50:
        return "fdecor";
    case 0x60:
        return "ftech";
    case 0x70:
        return "fbidi";
    default:
        return "fnil";
    }
}

// ---------------------------------------------------------------------------------------
// HTML

void agrega_html(std::string& s, const char* texto)
{
    // '$' and CR are dropped, and LF becomes <br>. Spanish accented letters and inverted marks, as
    // 1252 bytes, become entities; any other byte is copied as it is.
    for (const char* p = texto; *p; ++p) {
        switch (static_cast<unsigned char>(*p)) {
        case '\n':
            s += "<br>";
            break;
        case '\r':
        case '$':
            break;
        case '"':
            s += "&quot;";
            break;
        case '&':
            s += "&amp;";
            break;
        case '<':
            s += "&lt;";
            break;
        case '>':
            s += "&gt;";
            break;
        case 0xA1:
            s += "&#161;";
            break;
        case 0xBF:
            s += "&#191;";
            break;
        case 0xC1:
            s += "&Aacute;";
            break;
        case 0xC9:
            s += "&Eacute;";
            break;
        case 0xCD:
            s += "&Iacute;";
            break;
        case 0xD1:
            s += "&Ntilde;";
            break;
        case 0xD3:
            s += "&Oacute;";
            break;
        case 0xDA:
            s += "&Uacute;";
            break;
        case 0xDC:
            s += "&Uuml;";
            break;
        case 0xE1:
            s += "&aacute;";
            break;
        case 0xE9:
            s += "&eacute;";
            break;
        case 0xED:
            s += "&iacute;";
            break;
        case 0xF1:
            s += "&ntilde;";
            break;
        case 0xF3:
            s += "&oacute;";
            break;
        case 0xFA:
            s += "&uacute;";
            break;
        case 0xFC:
            s += "&uuml;";
            break;
        default:
            s += *p;
            break;
        }
    }
}

std::string html_de(const char* texto)
{
    // A null or empty text yields the literal "&nbsp".
    if (!texto || !*texto)
        return "&nbsp";
    std::string s;
    agrega_html(s, texto);
    return s;
}

// ---------------------------------------------------------------------------------------
// Code in colours

constexpr const char* PALABRAS_SQL[] = {
    "select", "from", "where", "order",  "group", "by",   "distinct", "distinctrow",
    "top",    "in",   "not",   "any",    "all",   "as",   "desc",     "and",
    "or",     "like", "count", "exists", "max",   "min",  "avg",      "sum",
    "inner",  "join", "right", "left",   "on",    "null",
};

constexpr const char* PALABRAS_JSCRIPT[] = {
    "Array",    "break",   "case",    "catch",  "class",    "continue", "const",      "Date",
    "debugger", "default", "delete",  "do",     "else",     "enum",     "export",     "extends",
    "eval",     "false",   "finally", "for",    "function", "if",       "in",         "import",
    "Math",     "NaN",     "new",     "null",   "Number",   "parseInt", "parseFloat", "prototype",
    "return",   "String",  "super",   "switch", "this",     "throw",    "try",        "true",
    "typeof",   "var",     "void",    "while",  "with",
};

constexpr const char* PALABRAS_FUNCION[] = {
    "velto",      "error",       "erro",         "salir",      "fecha",        "fecdia",
    "fecmes",     "fecano",      "fecsemdia",    "fecmesdia",  "fecdianombre", "fecmesnombre",
    "fecdias",    "write",       "writeline",    "incluir",    "hoy",          "letra",
    "formato",    "inter",       "publico",      "director",   "trabajo",      "temporal",
    "arccamino",  "arcnombre",   "arcextension", "red",        "rtf2tex",      "lc",
    "winejecuta", "windatos",    "notepad",      "diaedita",   "diapregunta",  "diainforma",
    "diaavisa",   "diaerror",    "DEBUG",        "app",        "impresor",     "destino",
    "base",       "screjecuta",  "panrotcrea",   "panauxcrea", "pannuecrea",   "panvenlee",
    "manvenlee",  "panbusqueda", "pandibuja",    "panlinea",   "panabre",
};

// An exact, case-sensitive match; comparing the first characters skips most strcmp calls. Null or
// empty input gives 0.
template <size_t N> int esta_en(const char* const (&lista)[N], const char* palabra)
{
    if (!palabra || !*palabra)
        return 0;
    for (const char* p : lista)
        if (p[0] == palabra[0] && std::strcmp(p, palabra) == 0)
            return 1;
    return 0;
}

// Control bytes and the listed punctuation end a word. Letters, digits, '_', '#', '$' and bytes of
// 0x80 and above belong to words.
bool termina_palabra(unsigned char c)
{
    return c < 32 || std::strchr(" \"%~'\\|&?()[]{}.,:;+-*/=!<>", c) != nullptr;
}

struct Cfuente_codigo {
    uint8_t paso_y_familia = 0x31; // fixed pitch, modern
    std::string nombre = "Courier New";
    // Tenths of a point, so 100 is 10 points.
    int decimas = 100;
};

Cfuente_codigo g_fuente_codigo;
// While set, codigo_rtf leaves every list untouched.
bool g_hay_scilexer = false;

} // namespace

// ---------------------------------------------------------------------------------------

int lee_rtf(const char* rtf, int n, Crtf_documento& doc)
{
    // A null text counts as empty. A negative n means the text is NUL-terminated.
    if (!rtf)
        rtf = "";
    const size_t largo = n < 0 ? std::strlen(rtf) : static_cast<size_t>(n);
    // Anything not starting with "{\rtf" is rejected with the message, and doc is left as it was.
    if (largo < 5 || std::strncmp(rtf, "{\\rtf", 5) != 0)
        return error_mensaje("%s", LEN("El texto no está en formato RTF"));
    // On success doc is replaced entirely.
    doc = Lector_rtf(rtf, rtf + largo).lee();
    return 0;
}

std::string escribe_rtf(const Crtf_documento& doc)
{
    // The output declares code page 1252, matching how the reader stores text, and language 3082.
    std::string s = "{\\rtf1\\ansi\\ansicpg1252";
    agrega_numero(s, "deff", doc.fuente_defecto);
    s += "\\deflang3082";
    if (!doc.fuentes.empty()) {
        s += "{\\fonttbl";
        for (const Crtf_fuente& f : doc.fuentes) {
            s += "{";
            agrega_numero(s, "f", f.numero);
            s += '\\';
            s += palabra_familia(f.familia);
            agrega_numero(s, "fcharset", f.juego);
            s += ' ';
            agrega_escapado_rtf(s, f.nombre);
            s += ";}";
        }
        s += "}";
    }
    if (!doc.colores.empty()) {
        // Automatic entries are written as a bare ';' so the colour numbers keep their positions.
        s += "{\\colortbl ";
        for (const Crtf_color& c : doc.colores) {
            if (!c.automatico) {
                agrega_numero(s, "red", c.rojo);
                agrega_numero(s, "green", c.verde);
                agrega_numero(s, "blue", c.azul);
            }
            s += ';';
        }
        s += "}";
    }
    s += "\\viewkind4\\uc1\r\n";
    Crtf_formato defecto;
    defecto.fuente = doc.fuente_defecto;
    for (const Crtf_parrafo& p : doc.parrafos) {
        s += "\\pard";
        static constexpr const char* ALINEA[] = {"", "\\qc", "\\qr", "\\qj"};
        // The alignment value, masked to 0..3, picks the word; 0 writes nothing and relies on the
        // left alignment that \pard restores.
        s += ALINEA[static_cast<int>(p.alineacion) & 3];
        if (p.sangria_izquierda)
            agrega_numero(s, "li", p.sangria_izquierda);
        if (p.sangria_derecha)
            agrega_numero(s, "ri", p.sangria_derecha);
        if (p.sangria_primera)
            agrega_numero(s, "fi", p.sangria_primera);
        if (p.espacio_antes)
            agrega_numero(s, "sb", p.espacio_antes);
        if (p.espacio_despues)
            agrega_numero(s, "sa", p.espacio_despues);
        // Each paragraph starts from the default format, written explicitly. A run equal to that
        // format needs no control words. Any other run resets with \plain and writes every
        // attribute it has set, because RTF has no single word that undoes one attribute alone.
        Crtf_formato actual = defecto;
        s += "\\plain";
        agrega_numero(s, "f", actual.fuente);
        agrega_numero(s, "fs", actual.medios_puntos);
        s += ' ';
        for (const Crtf_tramo& t : p.tramos) {
            const Crtf_formato& f = t.formato;
            if (!(f == actual)) {
                s += "\\plain";
                agrega_numero(s, "f", f.fuente);
                agrega_numero(s, "fs", f.medios_puntos);
                if (f.negrita)
                    s += "\\b";
                if (f.cursiva)
                    s += "\\i";
                if (f.subrayado)
                    s += "\\ul";
                if (f.tachado)
                    s += "\\strike";
                if (f.vertical > 0)
                    s += "\\super";
                else if (f.vertical < 0)
                    s += "\\sub";
                if (f.color)
                    agrega_numero(s, "cf", f.color);
                if (f.fondo)
                    agrega_numero(s, "highlight", f.fondo);
                s += ' ';
                actual = f;
            }
            agrega_escapado_rtf(s, t.texto);
        }
        s += "\\par\r\n";
    }
    s += "}";
    return s;
}

// Paragraphs are joined by CRLF with none after the last one, and each '\v' line break also
// becomes CRLF. Formatting is discarded.
std::string texto_de_documento(const Crtf_documento& doc)
{
    std::string s;
    bool primero = true;
    for (const Crtf_parrafo& p : doc.parrafos) {
        if (!primero)
            s += "\r\n";
        primero = false;
        for (const Crtf_tramo& t : p.tramos)
            for (const char c : t.texto) {
                if (c == '\v')
                    s += "\r\n";
                else
                    s += c;
            }
    }
    return s;
}

// CR, LF or CRLF each end a paragraph, so "a\r\nb" gives two paragraphs and "a\n" gives "a" plus
// an empty one. All text uses default formatting and the single Arial entry (font 0, swiss
// family).
Crtf_documento documento_de_texto(const char* texto)
{
    Crtf_documento doc;
    doc.fuentes.push_back(Crtf_fuente{0, 0x20, 0, "Arial"});
    if (!texto || !*texto)
        return doc;
    Crtf_parrafo p;
    // Moves the paragraph into the document, then leaves a fresh one to fill.
    auto termina = [&] {
        doc.parrafos.push_back(std::move(p));
        p = Crtf_parrafo{};
    };
    for (const char* c = texto; *c; ++c) {
        if (*c == '\r' || *c == '\n') {
            if (*c == '\r' && c[1] == '\n')
                ++c;
            termina();
            continue;
        }
        if (p.tramos.empty())
            p.tramos.emplace_back();
        p.tramos.back().texto += *c;
    }
    termina();
    return doc;
}

const char* rtf_fuente(uint8_t paso_y_familia, const char* nombre, int indice)
{
    // A LOGFONT family of 0 (don't care) or beyond the decorative one has no RTF word of its
    // own; "fnil" keeps the entry valid.
    const uint8_t familia = paso_y_familia & 0xF0;
    // The index becomes the \fN number; the character set is always 0.
    return formatea("{\\f%d\\%s\\fcharset0 %s;}", indice,
                    familia > 0x50 ? "fnil" : palabra_familia(familia), nombre ? nombre : "");
}

// An empty list gives null. RTF content is converted to plain text in place; any other text is
// returned as it is.
const char* texto_rtf(Clis& lista)
{
    if (lista.numero() == 0)
        return nullptr;
    if (std::strncmp(lista.texto(), "{\\rtf", 5) == 0)
        return rtf_a_texto(lista);
    return lista.texto();
}

const char* rtf_a_texto(Clis& lista)
{
    const char* ini = lista.texto();
    const char* fin = ini + lista.numero();
    // Parses the list's bytes directly; no "{\rtf" check is made here.
    std::string s = texto_de_documento(Lector_rtf(ini, fin).lee());
    // Trailing bytes 1 to 32 are trimmed: spaces, line breaks and control characters.
    while (!s.empty() && static_cast<unsigned char>(s.back()) >= 1 &&
           static_cast<unsigned char>(s.back()) <= 32)
        s.pop_back();
    // When the write fails or the text is empty, the list is emptied, so the caller sees length 0.
    if (lista.escribe(s.data(), static_cast<int>(s.size()), -2) != 0 || s.empty())
        lista.numero(0);
    return lista.texto();
}

void texto_html(const char* texto, Cadena& resultado)
{
    const std::string s = html_de(texto);
    resultado.asigna(s.c_str(), static_cast<int>(s.size()), false);
}

Cadena cadena_html(const char* texto)
{
    Cadena c;
    texto_html(texto, c);
    return c;
}

void lis_html(Clis& lista)
{
    // RTF content is first reduced to plain text, and the list is then overwritten with its HTML.
    const char* t = texto_rtf(lista);
    const std::string s = html_de(t);
    lista.escribe(s.data(), static_cast<int>(s.size()), -2);
}

const char* texto_html_temporal(const char* texto)
{
    // Empty input gives "-" instead of the "&nbsp" that html_de uses.
    if (!texto || !*texto)
        return "-";
    std::string s;
    agrega_html(s, texto);
    return texto_temporal(s.c_str());
}

int es_palabra_sql(const char* palabra)
{
    return esta_en(PALABRAS_SQL, palabra);
}

int es_palabra_jscript(const char* palabra)
{
    return esta_en(PALABRAS_JSCRIPT, palabra);
}

int es_palabra_funcion(const char* palabra)
{
    return esta_en(PALABRAS_FUNCION, palabra);
}

// Accepts digits, '.', ',', '+' and '-', plus 'e' or 'E' only right after a digit; at least one
// digit is required. "1,5e3" and "1.2.3" give 1; "e5" and "+-" give 0.
int es_numero(const char* palabra)
{
    if (!palabra)
        return 0;
    bool digito = false;
    for (const char* p = palabra; *p; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            digito = true;
        } else if (c == 'e' || c == 'E') {
            if (p == palabra || p[-1] < '0' || p[-1] > '9')
                return 0;
        } else if (c != '.' && c != ',' && c != '+' && c != '-') {
            return 0;
        }
    }
    return digito ? 1 : 0;
}

int codigo_rtf(Clis& lista, int lenguaje)
{
    // Returns 0 without touching the list when the other highlighter is present or the list is
    // empty.
    if (g_hay_scilexer || lista.numero() == 0)
        return 0;
    // Existing RTF is first flattened to plain text so the whole input is highlighted from
    // scratch.
    texto_rtf(lista);
    const std::string texto(lista.texto(), static_cast<size_t>(lista.numero()));
    if (texto.empty())
        return 0;
    std::string s = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang3082\\deftab720{\\fonttbl";
    s += rtf_fuente(g_fuente_codigo.paso_y_familia, g_fuente_codigo.nombre.c_str(), 0);
    // Colour numbers used below: \cf1 is red for numbers and strings, \cf2 green for comments,
    // \cf3 blue for keywords.
    s += "}{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue0;\\red0\\green0\\blue255;"
         "\\red128\\green0\\blue128;}";
    // The size goes from tenths of a point to half points: 100 gives \fs20, which is 10 points.
    s += formatea("\\viewkind4\\uc1\\pard\\cf0\\f0\\fs%d ", g_fuente_codigo.decimas * 2 / 10);

    enum class Zona { CODIGO, CADENA, LINEA, BLOQUE };
    Zona zona = Zona::CODIGO;
    char comilla = 0;
    std::string palabra;
    // Writes the buffered word. Only words in code get their own colour; words in strings and
    // comments keep the colour their zone already set.
    auto vuelca = [&] {
        if (palabra.empty())
            return;
        int color = 0;
        if (zona == Zona::CODIGO) {
            if (es_numero(palabra.c_str()))
                color = 1;
            else if ((lenguaje == CODIGO_SCRIPT && (es_palabra_jscript(palabra.c_str()) ||
                                                    es_palabra_funcion(palabra.c_str()))) ||
                     (lenguaje == CODIGO_SQL && es_palabra_sql(palabra.c_str())))
                color = 3;
        }
        if (color)
            s += formatea("\\cf%d ", color);
        agrega_escapado_rtf(s, palabra);
        if (color)
            s += "\\cf0 ";
        palabra.clear();
    };
    // A quote counts unless a backslash escapes it (an escaped backslash does not).
    auto cuenta_comilla = [&](size_t i) {
        return i == 0 || texto[i - 1] != '\\' || (i >= 2 && texto[i - 2] == '\\');
    };
    for (size_t i = 0; i < texto.size(); ++i) {
        const char c = texto[i];
        const unsigned char u = static_cast<unsigned char>(c);
        // Word characters are buffered until a delimiter arrives, so keywords are matched as whole
        // words.
        if (!termina_palabra(u)) {
            palabra += c;
            continue;
        }
        vuelca();
        const char sig = i + 1 < texto.size() ? texto[i + 1] : '\0';
        // A line break ends a // comment, but strings and block comments go on across lines.
        if (c == '\n') {
            if (zona == Zona::LINEA) {
                s += "\\cf0 ";
                zona = Zona::CODIGO;
            }
            s += "\n\\par ";
            continue;
        }
        if (zona == Zona::CODIGO) {
            // Comment markers only count in code, so a "//" inside a string stays part of the
            // string.
            if (c == '/' && sig == '/') {
                s += "\\cf2 //";
                zona = Zona::LINEA;
                ++i;
                continue;
            }
            if (c == '/' && sig == '*') {
                s += "\\cf2 /*";
                zona = Zona::BLOQUE;
                ++i;
                continue;
            }
            if ((c == '"' || c == '\'') && cuenta_comilla(i)) {
                s += "\\cf1 ";
                s += c;
                zona = Zona::CADENA;
                comilla = c;
                continue;
            }
        } else if (zona == Zona::CADENA) {
            // Only the quote character that opened the string closes it, so a ' inside "..." is
            // plain text.
            if (c == comilla && cuenta_comilla(i)) {
                s += c;
                s += "\\cf0 ";
                zona = Zona::CODIGO;
                continue;
            }
        } else if (zona == Zona::BLOQUE) {
            if (c == '*' && sig == '/') {
                s += "*/\\cf0 ";
                zona = Zona::CODIGO;
                ++i;
                continue;
            }
        }
        // Delimiters that are RTF specials are escaped. Control characters other than tab and CR
        // are dropped, and CR is copied as it is.
        if (c == '\\' || c == '{' || c == '}') {
            s += '\\';
            s += c;
        } else if (c == '\t') {
            s += "\\tab ";
        } else if (u >= 32 || c == '\r') {
            s += c;
        }
    }
    // Flushes a word that ends the text, then closes the document; the result of writing it into
    // the list is returned.
    vuelca();
    s += "}";
    return lista.escribe(s.data(), static_cast<int>(s.size()), -2);
}

void pon_fuente_codigo(uint8_t paso_y_familia, const char* nombre, int decimas_de_punto)
{
    g_fuente_codigo.paso_y_familia = paso_y_familia;
    // A null or empty name and a non-positive size fall back to the defaults, Courier New at 10
    // points.
    g_fuente_codigo.nombre = nombre && *nombre ? nombre : "Courier New";
    g_fuente_codigo.decimas = decimas_de_punto > 0 ? decimas_de_punto : 100;
}

void pon_hay_scilexer(bool hay)
{
    g_hay_scilexer = hay;
}
