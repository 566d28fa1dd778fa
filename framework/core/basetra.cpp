/*
 * Collects the translatable texts of source folders into a language base file. LEN(" and LC("
 * arguments are taken from .cpp, .h and .xjs files, and the third bar-separated field from .prg
 * lines. Each text goes through anota_texto, which keeps Clistas_base's sorted seen list, its
 * parallel counts, the base list in first-seen order under file headings, and a log;
 * cierra_archivo must follow each file. Texts found in several files are written first, the others
 * under their file headings, and a test language file follows.
 */
#include "framework/core/basetra.h"

#include <algorithm>
#include <cstring>

#include "framework/core/intern/es.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"

namespace
{

constexpr char PUNTO_MEDIO_BASE = '\xB7';

// Whether the bytes are well-formed UTF-8 (our sources are; older files are 1252).
bool es_utf8(const std::string& s)
{
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = 0;
        // The lead byte fixes how many continuation bytes follow: 0xC2–0xDF one, 0xE0–0xEF two,
        // 0xF0–0xF4 three; any other byte from 0x80 up fails.
        if (c >= 0xC2 && c <= 0xDF)
            n = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            n = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            n = 3;
        else if (c >= 0x80)
            return false;
        // A sequence running past the end fails, and each continuation byte must have the form
        // 10xxxxxx.
        if (i + n >= s.size() && n > 0)
            return false;
        for (size_t k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2)
                return false;
        i += n + 1;
    }
    return true;
}

int lee_fuente(const char* camino, std::string& texto)
{
    std::string datos;
    if (es::lee(camino, datos) != 0)
        return -1;
    texto = es_utf8(datos) ? de_utf8(datos) : std::move(datos);
    return 0;
}

// Where the text of an argument ends: the first "," outside double quotes.
std::string junta_comillas(std::string_view argumento)
{
    std::string s;
    bool dentro = false;
    // Only characters inside double quotes are kept, so adjacent literals join: "ab" "cd" gives
    // abcd. Escapes r, n and t become CR, LF and tab, any other escaped character is kept as is,
    // and PUNTO_MEDIO_BASE inside quotes ends the text.
    for (size_t i = 0; i < argumento.size(); ++i) {
        const char c = argumento[i];
        if (!dentro) {
            if (c == ',')
                break;
            if (c == '"')
                dentro = true;
            continue;
        }
        if (c == '"') {
            dentro = false;
            continue;
        }
        if (c == PUNTO_MEDIO_BASE)
            break;
        if (c == '\\' && i + 1 < argumento.size()) {
            const char e = argumento[++i];
            s += e == 'r' ? '\r' : e == 'n' ? '\n' : e == 't' ? '\t' : e;
            continue;
        }
        s += c;
    }
    return s;
}

// Inserts a text in the seen list and the base list (steps of one occurrence).
void anota_texto(std::string texto, Clistas_base& l, bool& primero_del_archivo,
                 const std::string& cabecera)
{
    // normaliza_texto works in place on a C string and only shortens it, so a terminator is added
    // first and the length is taken back from strlen afterwards.
    texto.push_back('\0');
    if (!normaliza_texto(texto.data()))
        return;
    texto.resize(std::strlen(texto.c_str()));
    // A text of only spaces normalizes to an empty string and is dropped.
    if (texto.empty())
        return;
    // vistos stays sorted by compara_clave and cuentas holds each entry's count at the same
    // position, so both are inserted at pos.
    const auto it = std::lower_bound(l.vistos.begin(), l.vistos.end(), texto,
                                     [](const std::string& a, const std::string& b) {
                                         return compara_clave(a.c_str(), b.c_str()) < 0;
                                     });
    const size_t pos = static_cast<size_t>(it - l.vistos.begin());
    const bool esta = it != l.vistos.end() && compara_clave(it->c_str(), texto.c_str()) == 0;
    l.registro += formatea("*%d* ", esta ? 1 : 0);
    l.registro += texto + "\r\n";
    if (esta) {
        // -1 marks a text first seen in the current file, and repeats there leave it unchanged.
        // cierra_archivo turns it into 1 and a later file raises it to 2, so 2 or more means at
        // least two files.
        if (l.cuentas[pos] > 0)
            ++l.cuentas[pos];
        return;
    }
    // A file's heading enters the base list just before its first new text, so a file with no new
    // texts gets none.
    if (primero_del_archivo) {
        l.base.push_back(cabecera);
        primero_del_archivo = false;
    }
    l.base.push_back(texto);
    l.vistos.insert(it, texto);
    l.cuentas.insert(l.cuentas.begin() + static_cast<std::ptrdiff_t>(pos), -1);
}

void cierra_archivo(Clistas_base& l)
{
    for (int32_t& c : l.cuentas)
        if (c == -1)
            c = 1;
}

bool es_cabecera(const std::string& s)
{
    return s.size() >= 2 && s[0] == '\x01' && s[1] == 'c';
}

std::string linea_base(std::string texto)
{
    // Every base line starts with '~', so a '~' inside a text becomes '-'.
    std::replace(texto.begin(), texto.end(), '~', '-');
    return "~" + texto + "\r\n";
}

int graba_registro(const std::string& camino, const Clistas_base& l)
{
    return es::graba(camino.c_str(), l.registro);
}

} // namespace

std::string cabecera_base(const char* nombre_archivo)
{
    // The literal is split because "\x01c" would read the c as part of the hex escape.
    return std::string("\x01"
                       "c") +
           es::nombre(nombre_archivo);
}

// Reads one folder per line, trimming spaces, tabs and CR and skipping blank lines. With no
// folders it returns 0 and leaves camino unchanged.
int monta_base(std::string& camino, Fprogreso_base progreso)
{
    std::string datos;
    if (es::lee(camino.c_str(), datos) != 0)
        return -1;
    std::vector<std::string> carpetas;
    size_t p = 0;
    while (p < datos.size()) {
        size_t fin = datos.find('\n', p);
        if (fin == std::string::npos)
            fin = datos.size();
        std::string linea = datos.substr(p, fin - p);
        const size_t a = linea.find_first_not_of(" \t\r");
        const size_t b = linea.find_last_not_of(" \t\r");
        linea = a == std::string::npos ? std::string() : linea.substr(a, b - a + 1);
        if (!linea.empty())
            carpetas.push_back(linea);
        p = fin + 1;
    }
    if (carpetas.empty())
        return 0;
    return monta_base_carpetas(carpetas, camino, progreso);
}

int monta_base_carpetas(const std::vector<std::string>& carpetas, std::string& camino,
                        Fprogreso_base progreso)
{
    if (carpetas.empty())
        return 0;
    // The first folder receives the base and the log; only the others are scanned. The result is 1
    // when the progress callback asks to stop, or -1 or an extractor's code on failure. On success
    // camino becomes the base path.
    const std::string base = es::une(carpetas[0], "español.len");
    const std::string registro = es::une(carpetas[0], "español.log");
    Clistas_base l;
    if (progreso && progreso(LEN("Montando base")))
        return 1;
    static constexpr const char* EXTENSIONES[] = {".cpp", ".h", ".xjs", ".prg"};
    for (size_t c = 1; c < carpetas.size(); ++c) {
        for (const char* ext : EXTENSIONES) {
            std::vector<std::string> archivos;
            if (es::lista(carpetas[c].c_str(), ext, archivos) != 0) {
                (void)graba_registro(registro, l);
                return -1;
            }
            for (size_t i = 0; i < archivos.size(); ++i) {
                const char* detalle =
                    formatea("%d / %d : %s\n", static_cast<int>(i),
                             static_cast<int>(archivos.size()), archivos[i].c_str());
                if (progreso && progreso(detalle)) {
                    (void)graba_registro(registro, l);
                    return 1;
                }
                const int r = std::strcmp(ext, ".prg") == 0
                                  ? extrae_textos_prg(archivos[i].c_str(), l)
                                  : extrae_textos(archivos[i].c_str(), l);
                if (r != 0) {
                    (void)graba_registro(registro, l);
                    return r;
                }
            }
        }
    }
    // Texts of more than one file go to a common list at the top.
    std::vector<std::string> comunes;
    std::vector<std::string> propios;
    for (const std::string& t : l.base) {
        if (!es_cabecera(t)) {
            const auto it = std::lower_bound(l.vistos.begin(), l.vistos.end(), t,
                                             [](const std::string& a, const std::string& b) {
                                                 return compara_clave(a.c_str(), b.c_str()) < 0;
                                             });
            // Texts counted in two or more files leave their file's section for the common list.
            if (l.cuentas[static_cast<size_t>(it - l.vistos.begin())] >= 2) {
                comunes.push_back(t);
                continue;
            }
        }
        // Of two adjacent headings, the first heads no text any more.
        if (es_cabecera(t) && !propios.empty() && es_cabecera(propios.back()))
            propios.pop_back();
        propios.push_back(t);
    }
    std::stable_sort(comunes.begin(), comunes.end(),
                     [](const std::string& a, const std::string& b) {
                         return compara_clave(a.c_str(), b.c_str()) < 0;
                     });
    // The log is written before the base, so a failure here leaves the base unwritten.
    if (graba_registro(registro, l) != 0)
        return -1;
    std::string s = LENGUA_VERSION;
    s += "\r\n";
    for (const std::string& t : comunes)
        s += linea_base(t) + "~\r\n";
    // A heading line drops the two marker bytes, keeping the file name, and is followed by ~C;
    // other texts are followed by a lone ~.
    for (const std::string& t : propios) {
        if (es_cabecera(t))
            s += linea_base(t.substr(2)) + "~C\r\n";
        else
            s += linea_base(t) + "~\r\n";
    }
    if (es::graba(base.c_str(), s) != 0)
        return -1;
    camino = base;
    return crea_lengua_prueba(base.c_str());
}

int extrae_textos(const char* camino, Clistas_base& l)
{
    // Comments are removed first, so LEN and LC calls in commented-out code are not collected.
    l.registro += formatea("******** %s\r\n", camino);
    std::string texto;
    if (lee_fuente(camino, texto) != 0)
        return -1;
    quita_comentarios(texto);
    const std::string cabecera = cabecera_base(camino);
    bool primero = true;
    for (const char* patron : {"LEN(\"", "LC(\""}) {
        const size_t largo = std::strlen(patron);
        for (size_t p = texto.find(patron); p != std::string::npos;
             p = texto.find(patron, p + largo)) {
            // From the "(" on, so that the opening quote counts as one.
            const char* abre = texto.c_str() + p + largo - 2;
            // The closing parenthesis is sought outside quotes: for LEN("a, (b)") it is the last
            // one, and junta_comillas gives a, (b).
            const char* cierra = busca_fuera_de_comillas(abre, ")");
            if (!cierra)
                continue;
            anota_texto(junta_comillas(std::string_view(abre + 1, cierra - abre - 1)), l, primero,
                        cabecera);
        }
    }
    cierra_archivo(l);
    return 0;
}

int extrae_textos_prg(const char* camino, Clistas_base& l)
{
    l.registro += formatea("******** %s\r\n", camino);
    std::vector<std::string> textos;
    if (lee_textos_prg(camino, textos) != 0)
        return -1;
    const std::string cabecera = cabecera_base(camino);
    bool primero = true;
    for (const std::string& t : textos)
        anota_texto(t, l, primero, cabecera);
    cierra_archivo(l);
    return 0;
}

int lee_textos_prg(const char* camino, std::vector<std::string>& textos)
{
    std::string datos;
    if (lee_fuente(camino, datos) != 0)
        return -1;
    auto recorta = [](std::string s) {
        const size_t a = s.find_first_not_of(" \t\r\n");
        if (a == std::string::npos)
            return std::string();
        return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
    };
    bool primera = true;
    for (size_t p = 0; p < datos.size();) {
        size_t fin = datos.find('\n', p);
        if (fin == std::string::npos)
            fin = datos.size();
        // The first line is skipped, each line is cut to 255 bytes before trimming, and blank
        // lines are skipped.
        std::string linea = recorta(datos.substr(p, std::min<size_t>(fin - p, 255)));
        p = fin + 1;
        if (primera) {
            primera = false;
            continue;
        }
        if (linea.empty())
            continue;
        size_t a = linea.find('|');
        size_t b = a == std::string::npos ? a : linea.find('|', a + 1);
        if (b == std::string::npos)
            break;
        const size_t c = linea.find('|', b + 1);
        // The third |-separated field is taken: a|b|Texto~|x gives Texto once trailing
        // PUNTO_MEDIO_BASE, '~' and spaces are cut.
        std::string campo = recorta(linea.substr(b + 1, c == std::string::npos ? c : c - b - 1));
        while (!campo.empty() &&
               (campo.back() == PUNTO_MEDIO_BASE || campo.back() == '~' || campo.back() == ' '))
            campo.pop_back();
        // An empty field, like a line with fewer than two bars, ends the reading; the texts
        // gathered so far stay and 0 is returned.
        if (campo.empty())
            break;
        textos.push_back(campo);
    }
    return 0;
}

int crea_lengua_prueba(const char* camino_base)
{
    Clengua base;
    if (base.lee(camino_base) != 0)
        return -1;
    Clengua prueba;
    for (int i = 0; i < base.numero(); ++i) {
        const Ctraduccion& e = base.entrada(i);
        // Entries whose translation starts with 'C' are skipped, 'C' being the mark written after
        // headings. Each other key maps to itself between dollar signs: Hola gives $Hola$.
        if (e.traduccion && e.traduccion[0] == 'C')
            continue;
        prueba.agrega(0, e.clave, formatea("$%s$", e.clave));
    }
    prueba.ordena();
    const std::string camino = es::une(es::carpeta(camino_base), "prueba.len");
    return prueba.graba(camino.c_str());
}

void quita_comentarios(std::string& texto)
{
    struct Comentario {
        const char* abre;
        const char* cierra;
        bool incluye_cierre;
    };
    for (const Comentario c : {Comentario{"/*", "*/", true}, Comentario{"//", "\n", false}}) {
        for (;;) {
            const char* p = busca_fuera_de_comillas(texto.c_str(), c.abre);
            if (!p)
                break;
            const char* q = std::strstr(p + 2, c.cierra);
            if (!q)
                break; // an unclosed comment stays
            const size_t ini = static_cast<size_t>(p - texto.c_str());
            const size_t fin = static_cast<size_t>(q - texto.c_str()) +
                               (c.incluye_cierre ? std::strlen(c.cierra) : 0);
            texto.erase(ini, fin - ini);
        }
    }
}

int quita_comentarios(Clis& lista)
{
    std::string s(lista.texto(), static_cast<size_t>(lista.numero()));
    quita_comentarios(s);
    return lista.escribe(s.data(), static_cast<int>(s.size()), -2);
}

const char* busca_fuera_de_comillas(const char* texto, const char* patron)
{
    if (!texto || !*texto || !patron || !*patron)
        return nullptr;
    const size_t n = std::strlen(patron);
    bool dentro = false;
    for (const char* p = texto; *p; ++p) {
        // A quote toggles the state except at the first character, after a backslash, or as the
        // character literal '"'.
        if (*p == '"' && p > texto && p[-1] != '\\' && !(p[-1] == '\'' && p[1] == '\'')) {
            dentro = !dentro;
            continue;
        }
        if (!dentro && std::strncmp(p, patron, n) == 0)
            return p;
    }
    return nullptr;
}

char* normaliza_texto(char* texto)
{
    if (!texto || !*texto)
        return nullptr;
    char* d = texto;
    for (const char* s = texto; *s; ++s) {
        // First pass: a literal backslash-n becomes a newline, CR is dropped and a tab becomes a
        // space.
        if (s[0] == '\\' && s[1] == 'n') {
            *d++ = '\n';
            ++s;
        } else if (*s == '\r') {
            continue;
        } else {
            *d++ = *s == '\t' ? ' ' : *s;
        }
    }
    *d = '\0';
    d = texto;
    for (const char* s = texto; *s; ++s) {
        // Second pass drops leading, repeated and trailing spaces and those beside a newline: "  a
        // b \n c" gives "a b\nc".
        if (*s == ' ' &&
            (d == texto || s[1] == ' ' || s[1] == '\n' || s[1] == '\0' || d[-1] == '\n'))
            continue;
        *d++ = *s;
    }
    *d = '\0';
    return texto;
}

const char* salta_identificador(const char* texto)
{
    if (!texto)
        return nullptr;
    // Stops at the first character that is not an ASCII letter, digit or underscore.
    while ((*texto >= 'a' && *texto <= 'z') || (*texto >= 'A' && *texto <= 'Z') ||
           (*texto >= '0' && *texto <= '9') || *texto == '_')
        ++texto;
    return texto;
}
