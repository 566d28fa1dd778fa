/*
 * Turns registry keys into a UTF-8 text file and back. The file starts with a signature line. Each
 * key follows as a bracketed, backslash-separated path, and its values come as `name=data` lines,
 * with '@' for the unnamed value. Work happens in 1252 text, converted from or to UTF-8 at the
 * edges. Data whose bytes fit the type's expected shape is written readably (quoted text, text
 * lists, dword, qword); anything else goes out as hex bytes with its type number, so that reading
 * the file gives back the same type and bytes.
 */
#include "platform/registro/intern/formato.h"

#include "framework/core/utf8.h"

#include <cstdio>

namespace registro_intern
{

namespace
{

// Must be the first line that is neither blank nor a ';' comment.
constexpr std::string_view FIRMA_REG = "Registro de Cubrel 1";

// Types written in their own readable form; any other goes out as hex(n).
constexpr uint32_t TIPO_SZ = 1;
constexpr uint32_t TIPO_EXPAND_SZ = 2;
constexpr uint32_t TIPO_BINARY = 3;
constexpr uint32_t TIPO_DWORD = 4;
constexpr uint32_t TIPO_MULTI_SZ = 7;
constexpr uint32_t TIPO_QWORD = 11;

// Bytes that travel as \xHH: controls, and the five codes 1252 leaves undefined, whose C1
// characters an editor could drop.
bool byte_escapado(unsigned char c)
{
    return c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

void agrega_hex2(std::string& s, unsigned char c)
{
    // Two lowercase digits, e.g. 0x7f gives "7f".
    static constexpr char DIGITOS[] = "0123456789abcdef";
    s += DIGITOS[c >> 4];
    s += DIGITOS[c & 15];
}

// Writes text between quotes. Quote and backslash are escaped, newline, CR and tab use \n, \r and
// \t, and other escaped bytes become \xHH (0x01 gives "\x01"). Every other byte, including the
// 1252 letters above 0x7F, goes out as is.
void agrega_cita(std::string& s, std::string_view texto)
{
    s += '"';
    for (char ch : texto) {
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            s += '\\';
            s += ch;
        } else if (ch == '\n') {
            s += "\\n";
        } else if (ch == '\r') {
            s += "\\r";
        } else if (ch == '\t') {
            s += "\\t";
        } else if (byte_escapado(c)) {
            s += "\\x";
            agrega_hex2(s, c);
        } else {
            s += ch;
        }
    }
    s += '"';
}

// A key part is quoted when it is empty or has a space at either end, or when it holds a quote, a
// bracket or an escaped byte; everything else is written bare.
bool parte_necesita_cita(std::string_view p)
{
    if (p.empty() || p.front() == ' ' || p.back() == ' ')
        return true;
    for (char ch : p)
        if (ch == '"' || ch == '[' || ch == ']' || byte_escapado(static_cast<unsigned char>(ch)))
            return true;
    return false;
}

// Comma-separated byte pairs, e.g. bytes 01 FF give "01,ff"; empty data gives nothing.
void agrega_hex_lista(std::string& s, std::string_view datos)
{
    for (size_t i = 0; i < datos.size(); ++i) {
        if (i)
            s += ',';
        agrega_hex2(s, static_cast<unsigned char>(datos[i]));
    }
}

// A text value in its quoted form: its bytes end with one terminator.
bool es_texto_canonico(std::string_view d)
{
    return !d.empty() && d.back() == '\0';
}

// A list of texts: "\0" alone (empty list), or nonempty texts each ended by a zero, then a zero.
bool es_multi_canonico(std::string_view d, std::vector<std::string_view>& textos)
{
    textos.clear();
    if (d == std::string_view("\0", 1))
        return true;
    if (d.size() < 3 || d[d.size() - 1] != '\0' || d[d.size() - 2] != '\0')
        return false;
    size_t ini = 0;
    const size_t fin = d.size() - 1;
    while (ini < fin) {
        const size_t cero = d.find('\0', ini);
        if (cero == ini)
            return false;
        textos.push_back(d.substr(ini, cero - ini));
        ini = cero + 1;
    }
    return true;
}

// Little-endian: bytes 01 00 00 00 give 1.
uint64_t le_entero(std::string_view d)
{
    uint64_t v = 0;
    for (size_t i = d.size(); i-- > 0;)
        v = (v << 8) | static_cast<unsigned char>(d[i]);
    return v;
}

void agrega_datos(std::string& s, const ValorArc& v)
{
    std::vector<std::string_view> textos;
    const std::string_view d = v.datos;
    // Each readable form is chosen only when the bytes are canonical for the type. A DWORD that is
    // not 4 bytes or a text without its final zero falls through to hex(n) so that it is kept
    // exactly.
    if (v.tipo == TIPO_SZ && es_texto_canonico(d)) {
        agrega_cita(s, d.substr(0, d.size() - 1));
    } else if (v.tipo == TIPO_EXPAND_SZ && es_texto_canonico(d)) {
        s += "expand:";
        agrega_cita(s, d.substr(0, d.size() - 1));
    } else if (v.tipo == TIPO_MULTI_SZ && es_multi_canonico(d, textos)) {
        s += "multi:";
        for (size_t i = 0; i < textos.size(); ++i) {
            if (i)
                s += ',';
            agrega_cita(s, textos[i]);
        }
    } else if (v.tipo == TIPO_DWORD && d.size() == 4) {
        char b[16];
        // Eight digits always, e.g. 1 gives "dword:00000001"; the buffer holds the 14 characters
        // plus the terminator.
        std::snprintf(b, sizeof b, "dword:%08llx", static_cast<unsigned long long>(le_entero(d)));
        s += b;
    } else if (v.tipo == TIPO_QWORD && d.size() == 8) {
        char b[32];
        std::snprintf(b, sizeof b, "qword:%016llx", static_cast<unsigned long long>(le_entero(d)));
        s += b;
    } else {
        if (v.tipo == TIPO_BINARY) {
            s += "hex:";
        } else {
            char b[24];
            std::snprintf(b, sizeof b, "hex(%x):", static_cast<unsigned>(v.tipo));
            s += b;
        }
        agrega_hex_lista(s, d);
    }
}

// Reading: a cursor over one line of 1252 text.
struct Lector {
    std::string_view t;
    size_t i = 0;

    bool fin() const { return i >= t.size(); }
    char mira() const { return fin() ? '\0' : t[i]; }
    bool toma(char c)
    {
        // mira gives '\0' at the end, so the fin() test keeps toma('\0') from succeeding past the
        // line's end.
        if (mira() != c || fin())
            return false;
        ++i;
        return true;
    }
    bool toma(std::string_view p)
    {
        // substr clamps at the line's end, so a prefix longer than what remains simply fails to
        // match.
        if (t.substr(i, p.size()) != p)
            return false;
        i += p.size();
        return true;
    }
    void blancos()
    {
        while (!fin() && (t[i] == ' ' || t[i] == '\t'))
            ++i;
    }
};

int valor_hex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads one quoted text and leaves the cursor after the closing quote. It fails on a missing
// opening or closing quote, an unknown escape, or \x without two hex digits; `out` changes only on
// success.
bool lee_cita(Lector& l, std::string& out)
{
    if (!l.toma('"'))
        return false;
    std::string s;
    while (!l.fin()) {
        const char c = l.t[l.i++];
        if (c == '"') {
            out = std::move(s);
            return true;
        }
        if (c != '\\') {
            s += c;
            continue;
        }
        if (l.fin())
            return false;
        const char e = l.t[l.i++];
        switch (e) {
        case '\\':
        case '"':
            s += e;
            break;
        case 'n':
            s += '\n';
            break;
        case 'r':
            s += '\r';
            break;
        case 't':
            s += '\t';
            break;
        case 'x': {
            if (l.i + 2 > l.t.size())
                return false;
            const int a = valor_hex(l.t[l.i]), b = valor_hex(l.t[l.i + 1]);
            if (a < 0 || b < 0)
                return false;
            s += static_cast<char>(a * 16 + b);
            l.i += 2;
            break;
        }
        default:
            return false;
        }
    }
    return false;
}

// Reads exactly `digitos` hex digits, written most significant first, into digitos/2 bytes stored
// least significant first. "00000102" gives 02 01 00 00, which le_entero turns back into 0x102.
// What follows the digits is checked by the caller.
bool lee_hex_fijo(Lector& l, int digitos, std::string& out)
{
    uint64_t v = 0;
    for (int k = 0; k < digitos; ++k) {
        const int d = l.fin() ? -1 : valor_hex(l.t[l.i]);
        if (d < 0)
            return false;
        v = (v << 4) | static_cast<uint64_t>(d);
        ++l.i;
    }
    out.clear();
    for (int k = 0; k < digitos / 2; ++k)
        out += static_cast<char>((v >> (8 * k)) & 0xFF);
    return true;
}

// A list may be empty. Pairs must be exactly two digits, with blanks allowed around the commas. A
// trailing comma fails, because the pair after it is then missing.
bool lee_hex_lista(Lector& l, std::string& out)
{
    out.clear();
    l.blancos();
    if (l.fin())
        return true;
    for (;;) {
        l.blancos();
        if (l.i + 2 > l.t.size())
            return false;
        const int a = valor_hex(l.t[l.i]), b = valor_hex(l.t[l.i + 1]);
        if (a < 0 || b < 0)
            return false;
        out += static_cast<char>(a * 16 + b);
        l.i += 2;
        l.blancos();
        if (l.fin())
            return true;
        if (!l.toma(','))
            return false;
    }
}

bool lee_datos(Lector& l, ValorArc& v)
{
    std::string s;
    // "hex:" is tested before "hex(", and each prefix is consumed only when it matches, so one
    // failed test leaves the cursor in place for the next.
    if (l.mira() == '"') {
        if (!lee_cita(l, s))
            return false;
        v.tipo = TIPO_SZ;
        v.datos = std::move(s);
        v.datos += '\0';
    } else if (l.toma("expand:")) {
        if (!lee_cita(l, s))
            return false;
        v.tipo = TIPO_EXPAND_SZ;
        v.datos = std::move(s);
        v.datos += '\0';
    } else if (l.toma("multi:")) {
        v.tipo = TIPO_MULTI_SZ;
        v.datos.clear();
        l.blancos();
        // `multi:` with nothing after it leaves only the final zero, the same "\0" that
        // es_multi_canonico takes as the empty list. `multi:"a","b"` gives "a\0b\0\0".
        while (!l.fin()) {
            if (!lee_cita(l, s))
                return false;
            v.datos += s;
            v.datos += '\0';
            l.blancos();
            if (!l.fin() && !l.toma(','))
                return false;
            l.blancos();
        }
        v.datos += '\0';
    } else if (l.toma("dword:")) {
        v.tipo = TIPO_DWORD;
        if (!lee_hex_fijo(l, 8, v.datos))
            return false;
    } else if (l.toma("qword:")) {
        v.tipo = TIPO_QWORD;
        if (!lee_hex_fijo(l, 16, v.datos))
            return false;
    } else if (l.toma("hex:")) {
        v.tipo = TIPO_BINARY;
        if (!lee_hex_lista(l, v.datos))
            return false;
    } else if (l.toma("hex(")) {
        uint64_t tipo = 0;
        int n = 0;
        for (int d; (d = l.fin() ? -1 : valor_hex(l.mira())) >= 0; ++l.i, ++n)
            tipo = tipo * 16 + static_cast<uint64_t>(d);
        // One to eight digits, so the type fits in 32 bits; the ")" and ":" must follow right
        // after.
        if (n == 0 || n > 8 || !l.toma("):"))
            return false;
        v.tipo = static_cast<uint32_t>(tipo);
        if (!lee_hex_lista(l, v.datos))
            return false;
    } else {
        return false;
    }
    l.blancos();
    // Only blanks may follow the data on the line.
    return l.fin();
}

// Splits "[A\B]" into "A" and "B". A quoted part may hold brackets and spaces but not a backslash,
// and it must be followed by the end or by '\'. An empty part, as in "[A\\B]" or "[]", fails.
bool lee_cabecera(std::string_view linea, std::vector<std::string>& partes)
{
    if (linea.size() < 2 || linea.front() != '[' || linea.back() != ']')
        return false;
    Lector l{linea.substr(1, linea.size() - 2)};
    partes.clear();
    for (;;) {
        std::string p;
        if (l.mira() == '"') {
            if (!lee_cita(l, p))
                return false;
        } else {
            while (!l.fin() && l.mira() != '\\')
                p += l.t[l.i++];
        }
        if (p.empty() || p.find('\\') != std::string::npos)
            return false;
        partes.push_back(std::move(p));
        if (l.fin())
            return true;
        if (!l.toma('\\'))
            return false;
    }
}

std::string_view recorta(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // Trailing CR is dropped too, so CRLF files read like LF files.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

} // namespace

// Output has the signature, then for each key a blank line, its bracketed path, and one line per
// value. The text is built in 1252 and converted to UTF-8 once at the end.
std::string escribe_archivo(const std::vector<const ClaveArc*>& claves)
{
    std::string s(FIRMA_REG);
    s += '\n';
    for (const ClaveArc* c : claves) {
        s += "\n[";
        for (size_t i = 0; i < c->partes.size(); ++i) {
            if (i)
                s += '\\';
            if (parte_necesita_cita(c->partes[i]))
                agrega_cita(s, c->partes[i]);
            else
                s += c->partes[i];
        }
        s += "]\n";
        for (const ValorArc& v : c->valores) {
            if (v.nombre.empty())
                s += '@';
            else
                agrega_cita(s, v.nombre);
            s += '=';
            agrega_datos(s, v);
            s += '\n';
        }
    }
    return a_utf8(s);
}

int lee_archivo(std::string_view utf8, std::vector<ClaveArc>& claves, int& linea_mala)
{
    // A UTF-8 byte order mark at the start is skipped.
    if (utf8.substr(0, 3) == "\xEF\xBB\xBF")
        utf8.remove_prefix(3);
    const std::string texto = de_utf8(utf8);
    std::vector<ClaveArc> leidas;
    bool firma = false;
    int n = 0;
    size_t ini = 0;
    while (ini < texto.size()) {
        size_t fin = texto.find('\n', ini);
        if (fin == std::string::npos)
            fin = texto.size();
        const std::string_view linea = recorta(std::string_view(texto).substr(ini, fin - ini));
        ini = fin + 1;
        // Lines count from 1, blank and comment lines included, so linea_mala matches an editor's
        // line number.
        ++n;
        if (linea.empty() || linea.front() == ';')
            continue;
        bool bien;
        if (!firma) {
            // Until the signature has been seen, any other line fails.
            bien = firma = linea == FIRMA_REG;
        } else if (linea.front() == '[') {
            // The key is added before its path is parsed, so a key with no values is kept too.
            leidas.emplace_back();
            bien = lee_cabecera(linea, leidas.back().partes);
        } else if (leidas.empty()) {
            // A value line before any key fails.
            bien = false;
        } else {
            Lector l{linea};
            ValorArc v;
            // '@' stands for the unnamed value; otherwise the name must be quoted, and blanks are
            // allowed around '='.
            bien = l.toma('@') || lee_cita(l, v.nombre);
            l.blancos();
            bien = bien && l.toma('=');
            l.blancos();
            bien = bien && lee_datos(l, v);
            if (bien)
                leidas.back().valores.push_back(std::move(v));
        }
        if (!bien) {
            linea_mala = n;
            // On failure `claves` is left untouched, since it is assigned only after the whole
            // text has been read.
            return 1;
        }
    }
    claves = std::move(leidas);
    return 0;
}

} // namespace registro_intern
