/*
 * Keeps the active translation table and answers lookups from it. traduce, traduce_cadena and
 * traduce_marcado split a text at its first "·", look up the part before it in lengua_activa and
 * append the rest. The table is loaded on the first lookup from the "lenguaje" setting;
 * inicia_lengua and cambia_lengua empty it so the next lookup loads it again. Clengua reads and
 * writes the "~key~translation" text form, converting the old binary form on reading, and its
 * entries point into the file text it keeps or into its own copies. An index of entry numbers
 * serves the editing tools: actualiza merges an old table into the base one, and importa fills
 * translations by normalized key.
 */
#include "framework/core/lengua.h"

#include <algorithm>
#include <cstring>

#include "framework/core/Cadena.h"
#include "framework/core/colacion.h"
#include "framework/core/entorno.h"
#include "framework/core/intern/es.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"

namespace
{

// Separates the translatable part of a text from a tail kept as written.
constexpr char PUNTO_MEDIO = '\xB7';
// Exact length of the version header: lee compares the first 14 bytes with the old version and
// requires a header of exactly this length.
constexpr size_t LARGO_VERSION = 14;

bool g_iniciada = false;
// While set, a nested lookup returns its text untranslated instead of loading or searching again.
bool g_traduciendo = false;        // re-entrance of traduce
bool g_traduciendo_cadena = false; // re-entrance of traduce_cadena

bool es_blanco_lengua(char c)
{
    return c >= 1 && c <= 32;
}

// Trims blanks and control characters in place; returns the first kept character.
char* recorta_lengua(char* s)
{
    // Moves the start past leading blanks and writes a terminator after the last kept character; a
    // text of blanks only gives "".
    while (es_blanco_lengua(*s))
        ++s;
    char* fin = s + std::strlen(s);
    while (fin > s && es_blanco_lengua(fin[-1]))
        --fin;
    *fin = '\0';
    return s;
}

std::string recortada(std::string s)
{
    const size_t ini = std::find_if_not(s.begin(), s.end(), es_blanco_lengua) - s.begin();
    size_t fin = s.size();
    while (fin > ini && es_blanco_lengua(s[fin - 1]))
        --fin;
    return s.substr(ini, fin - ini);
}

bool es_mayuscula(unsigned char c)
{
    return tablas_comparacion[2][c] == c && tablas_comparacion[1][c] != c;
}

uint32_t lee_u32(const std::string& d, size_t p)
{
    // Little-endian 32-bit read; every caller has checked that p+4 lies within d.
    const unsigned char* b = reinterpret_cast<const unsigned char*>(d.data()) + p;
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
}

// The old binary form: 32 header bytes, then a text list image (count, offsets, pool size,
// pool). Every offset and length is checked against the file.
int convierte_antigua(const std::string& datos, const char* camino, std::string& salida)
{
    auto roto = [camino] {
        return error_mensaje("%s (%s)", LEN("Fin de archivo incorrecto"), camino ? camino : "");
    };
    if (datos.size() < 36)
        return roto();
    // Sizes are computed in 64 bits so a huge count cannot wrap: n = 4294967295 puts the pool
    // start far past any file, and the check below rejects it.
    const uint64_t n = lee_u32(datos, 32);
    const uint64_t tras_desplazamientos = 36 + n * 4;
    if (tras_desplazamientos + 4 > datos.size())
        return roto();
    const uint64_t m = lee_u32(datos, tras_desplazamientos);
    const uint64_t inicio = tras_desplazamientos + 4;
    if (inicio + m > datos.size())
        return roto();
    const std::string_view reserva(datos.data() + inicio, m);
    std::string s = LENGUA_VERSION;
    s += "\r\n";
    for (uint64_t i = 0; i < n; ++i) {
        const uint32_t d = lee_u32(datos, 36 + i * 4);
        // Each offset must fall inside the pool. The key runs to its terminator, and the
        // translation starts two bytes after that terminator.
        if (d >= m)
            return roto();
        const size_t cero = reserva.find('\0', d);
        if (cero == std::string_view::npos || cero + 2 > m)
            return roto();
        std::string clave(reserva.substr(d, cero - d));
        const size_t t = cero + 2;
        const size_t fin = reserva.find('\0', t);
        if (fin == std::string_view::npos)
            return roto();
        std::string traduccion(reserva.substr(t, fin - t));
        // '~' is the text form's separator, so any '~' inside a key or translation becomes '-'.
        // Both texts are then trimmed and written as "~key\r\n~translation\r\n\r\n".
        std::replace(clave.begin(), clave.end(), '~', '-');
        std::replace(traduccion.begin(), traduccion.end(), '~', '-');
        s += "~" + recortada(clave) + "\r\n~" + recortada(traduccion) + "\r\n\r\n";
    }
    salida = std::move(s);
    return 0;
}

// Loads the active language when the table is empty.
void carga_lengua_activa()
{
    Clengua& activa = lengua_activa();
    // A non-empty name means the table is loaded or marked "undefined", so the file is read once
    // after each emptying.
    if (*activa.nombre())
        return;
    const std::string eleccion = lee_ajuste("estado", "lenguaje");
    if (!eleccion.empty()) {
        // Only the bare name of the setting is used, looked for as <name>.len in the core's util
        // folder. Spanish, in either spelling and any case, loads no table, so texts come back as
        // written.
        const std::string nombre = es::nombre(eleccion.c_str());
        if (compara_texto(nombre.c_str(), "español", 1) != 0 &&
            compara_texto(nombre.c_str(), "espanol", 1) != 0) {
            const std::string camino = es::une(entorno_nucleo.carpeta_util, nombre + ".len");
            (void)activa.lee(camino.c_str()); // a failure stays as the last error
        }
    }
    // Naming the table even when nothing was read stops every later lookup from retrying the file.
    if (!*activa.nombre())
        activa.pon_nombre("undefined");
}

// Splits at the first "·": the text to translate (a temporary copy) and the tail.
const char* parte_traducible(const char* texto, const char*& cola)
{
    // Only the first "·" splits: for "Total·: 5" the key is "Total" and the tail is ": 5".
    const char* punto = std::strchr(texto, PUNTO_MEDIO);
    cola = nullptr;
    if (!punto)
        return texto;
    cola = punto + 1;
    const size_t n = static_cast<size_t>(punto - texto);
    // The key is copied to the scratch area so it is terminated; if that fails, the whole text,
    // "·" included, is looked up.
    char* copia = static_cast<char*>(memoria_temporal(static_cast<int>(n + 1), -1));
    if (!copia)
        return texto;
    std::memcpy(copia, texto, n);
    copia[n] = '\0';
    return copia;
}

// The translation of a text without "·", through the active table.
const char* busca_traduccion(const char* texto)
{
    if (!g_iniciada || g_traduciendo)
        return texto;
    g_traduciendo = true;
    carga_lengua_activa();
    // Clengua::traduce returns the caller's own pointer when no entry matches.
    const char* t = lengua_activa().traduce(texto);
    g_traduciendo = false;
    return t;
}

} // namespace

const char* traduce(const char* texto, const char* sufijo)
{
    if (!texto || !*texto)
        return texto;
    // Before the start-up and while a translation runs texts come back untranslated; the
    // suffix still follows, so no part of a message is lost.
    const char* cola = nullptr;
    const char* clave = parte_traducible(texto, cola);
    if (cola) {
        // The tail goes after the caller's suffix: traduce("Total·: 5", " (a)") looks up "Total"
        // and appends " (a): 5".
        sufijo = sufijo && *sufijo ? formatea("%s%s", sufijo, cola) : cola;
    }
    const char* t = busca_traduccion(clave);
    if (!sufijo || !*sufijo)
        return t;
    return formatea("%s%s", t, sufijo);
}

Cadena traduce_cadena(const char* texto, const char* sufijo)
{
    Cadena resultado;
    if (!texto || !*texto)
        return resultado;
    const char* cola = nullptr;
    const char* clave = parte_traducible(texto, cola);
    const char* t = clave;
    // traduce_cadena has its own re-entrance flag, so a nested call keeps the key untranslated.
    // Unlike traduce, it puts the tail after the suffix with a space before it.
    if (g_iniciada && !g_traduciendo_cadena) {
        g_traduciendo_cadena = true;
        t = busca_traduccion(clave);
        g_traduciendo_cadena = false;
    }
    resultado.asigna(t, -1, false);
    if (sufijo)
        resultado.agrega(sufijo, -1);
    if (cola) {
        resultado.agrega(" ", 1);
        resultado.agrega(cola, -1);
    }
    return resultado;
}

const char* traduce_marcado(const char* etiqueta)
{
    if (!etiqueta)
        return nullptr;
    // Layouts pass small numbers in place of texts.
    if (reinterpret_cast<uintptr_t>(etiqueta) < 100001)
        return traduce_marcado(static_cast<int32_t>(reinterpret_cast<uintptr_t>(etiqueta)));
    // A leading "·" marks a text that is not translated; it comes back without the mark.
    if (*etiqueta == PUNTO_MEDIO)
        return etiqueta + 1;
    const char* cola = nullptr;
    const char* clave = parte_traducible(etiqueta, cola);
    // Unlike traduce, the tail is joined with a space: "Total·5" gives the translation of "Total"
    // followed by " 5".
    if (!cola)
        return traduce(etiqueta);
    return formatea("%s %s", traduce(clave), cola);
}

const char* traduce_marcado(int32_t numero)
{
    // A numeric label is shown as its number in angle brackets: 12 gives "<12>".
    return formatea("<%d>", numero);
}

void inicia_lengua()
{
    // Emptying before raising the flag makes the first lookup load the table from the current
    // setting.
    lengua_activa().vacia();
    g_iniciada = true;
}

void termina_lengua()
{
    // The flag is lowered first, so no lookup reloads the table after it has been emptied.
    g_iniciada = false;
    lengua_activa().vacia();
}

void cambia_lengua()
{
    lengua_activa().vacia();
}

Clengua& lengua_activa()
{
    // Function-local static, built on first use.
    static Clengua activa;
    return activa;
}

// ---------------------------------------------------------------------------------------

void Clengua::vacia()
{
    m_nombre.clear();
    m_contenido.clear();
    // The entries of a read table point into this text, so they are cleared in the same call that
    // releases it.
    m_contenido.shrink_to_fit();
    m_copias.clear();
    m_entradas.clear();
    m_indice.clear();
}

void Clengua::pon_nombre(const char* nombre)
{
    m_nombre = nombre ? nombre : "";
}

const char* Clengua::copia(const char* texto)
{
    m_copias.emplace_back(texto ? texto : "");
    return m_copias.back().c_str();
}

int Clengua::lee(const char* camino)
{
    // Empties first, so a failed read leaves an empty, unnamed table and the next lookup tries
    // again.
    vacia();
    std::string datos;
    if (es::lee(camino, datos) != 0)
        return -1;
    // A file that starts with the old version text is converted to the text form before parsing.
    if (datos.compare(0, LARGO_VERSION, LENGUA_VERSION_ANTIGUA) == 0) {
        std::string nuevo;
        if (convierte_antigua(datos, camino, nuevo) != 0)
            return -1;
        datos = std::move(nuevo);
    }
    m_contenido = std::move(datos);
    char* base = m_contenido.data();
    const size_t primera = m_contenido.find('~');
    // The header is everything before the first '~' less the two bytes of its line break. Without
    // any '~' the whole file is the header, and a file that is only the version gives a table with
    // no entries.
    const size_t largo_cabecera =
        primera == std::string::npos ? m_contenido.size() : (primera >= 2 ? primera - 2 : 0);
    const std::string cabecera = m_contenido.substr(0, largo_cabecera);
    // Both the text (compara_texto mode 0) and the exact length must match.
    if (compara_texto(cabecera.c_str(), LENGUA_VERSION, 0) != 0 ||
        cabecera.size() != LARGO_VERSION) {
        vacia();
        return error_pon(LEN("Versión incorrecta"));
    }
    for (size_t p = primera + 1;;) {
        const size_t fin_clave = m_contenido.find('~', p);
        if (fin_clave == std::string::npos)
            break; // a key with no translation after it is no entry
        // Parsing is in place: the '~' after a key and the one after its translation become
        // terminators, so keys and translations point into m_contenido and stay valid until it
        // changes.
        base[fin_clave] = '\0';
        const size_t t = fin_clave + 1;
        const size_t siguiente = m_contenido.find('~', t);
        if (siguiente != std::string::npos)
            base[siguiente] = '\0';
        // Apostrophes in translations become the byte '\xB4' before trimming; keys keep theirs.
        char* traduccion = cambia_apostrofes(base + t);
        Ctraduccion e;
        // Trimming also drops the "\r\n" between fields, so "~Hola\r\n~Hello\r\n" gives the key
        // "Hola" and the translation "Hello".
        e.clave = recorta_lengua(base + p);
        e.traduccion = recorta_lengua(traduccion);
        m_entradas.push_back(e);
        if (siguiente == std::string::npos)
            break;
        p = siguiente + 1;
    }
    m_nombre = camino;
    return 0;
}

int Clengua::graba(const char* camino)
{
    std::string s = LENGUA_VERSION;
    s += "\r\n";
    for (Ctraduccion& e : m_entradas) {
        // The texts belong to this table, so the separator is replaced where they lie.
        if (e.clave)
            quita_separador(const_cast<char*>(e.clave));
        if (e.traduccion)
            quita_separador(const_cast<char*>(e.traduccion));
        // Entries are written in stored order without the blank line the converter adds between
        // them; lee accepts both, since trimming removes it.
        s += '~';
        s += e.clave ? e.clave : "";
        s += "\r\n~";
        s += e.traduccion ? e.traduccion : "";
        s += "\r\n";
    }
    if (es::graba(camino, s) != 0)
        return -1;
    m_nombre = camino;
    return 0;
}

int Clengua::graba_traducidas(const char* camino)
{
    Clengua nueva;
    for (const Ctraduccion& e : m_entradas)
        if (e.traduccion && *e.traduccion)
            nueva.agrega(0, e.clave, e.traduccion);
    nueva.ordena();
    m_nombre = camino ? camino : "";
    return nueva.graba(camino);
}

int Clengua::busca(const char* texto, int* posicion) const
{
    // Binary search with compara_clave over m_entradas, which must be sorted by key (ordena). A
    // hit returns the index plus one, so 0 means not found; on a miss posicion gets the insertion
    // point.
    int bajo = 0;
    int alto = numero();
    while (bajo < alto) {
        const int medio = bajo + (alto - bajo) / 2;
        const int c = compara_clave(m_entradas[static_cast<size_t>(medio)].clave, texto);
        if (c == 0) {
            if (posicion)
                *posicion = medio;
            return medio + 1;
        }
        if (c < 0)
            bajo = medio + 1;
        else
            alto = medio;
    }
    if (posicion)
        *posicion = bajo;
    return 0;
}

const char* Clengua::traduce(const char* texto) const
{
    if (m_entradas.empty())
        return texto;
    int n = 0;
    if (busca(texto, &n) == 0)
        return texto;
    // A matched entry with a null translation gives ""; an empty translation is returned empty,
    // not as the key.
    const char* t = m_entradas[static_cast<size_t>(n)].traduccion;
    return t ? t : "";
}

void Clengua::indice_por_clave()
{
    // m_indice holds entry numbers sorted by key without moving the entries, for busca_clave; the
    // stable sort keeps equal keys in entry order.
    std::stable_sort(m_indice.begin(), m_indice.end(), [this](int32_t a, int32_t b) {
        return compara_clave(m_entradas[static_cast<size_t>(a)].clave,
                             m_entradas[static_cast<size_t>(b)].clave) < 0;
    });
}

void Clengua::indice_por_normal()
{
    std::stable_sort(m_indice.begin(), m_indice.end(), [this](int32_t a, int32_t b) {
        return compara_clave(m_entradas[static_cast<size_t>(a)].normal,
                             m_entradas[static_cast<size_t>(b)].normal) < 0;
    });
}

int Clengua::actualiza(Clengua& antigua)
{
    // Reloads this table from "español.len" in the old table's folder. Base translations that
    // start with 'C' become comment entries with no translation.
    const std::string base = es::une(es::carpeta(antigua.nombre()), "español.len");
    if (lee(base.c_str()) != 0)
        return -1;
    for (Ctraduccion& e : m_entradas) {
        if (e.traduccion && e.traduccion[0] == 'C') {
            e.tipo = TRADUCCION_COMENTARIO;
            e.traduccion = "";
        }
        // normal is the key reduced to letters and digits, copied because clave_normalizada
        // returns a temporary text.
        e.normal = copia(clave_normalizada(e.clave));
    }
    auto numera = [this] {
        m_indice.resize(m_entradas.size());
        for (size_t i = 0; i < m_indice.size(); ++i)
            m_indice[i] = static_cast<int32_t>(i);
    };
    numera();
    // When the old table is the Spanish one there is nothing to merge, and the base is only
    // indexed by normal key.
    if (compara_texto(es::nombre(antigua.nombre()).c_str(), "español", 1) == 0) {
        indice_por_normal();
        return 0;
    }
    indice_por_clave();
    // First pass: exact key matches take the old translation, and the old one is nulled to mark it
    // as used.
    for (Ctraduccion& vieja : antigua.m_entradas) {
        const int k = busca_clave(*this, vieja.clave);
        if (k >= 0) {
            m_entradas[static_cast<size_t>(k)].traduccion = copia(vieja.traduccion);
            vieja.traduccion = nullptr;
        }
    }
    indice_por_normal();
    int brutos = 0;
    // Second pass: old entries left over and matched by normalized key fill only empty
    // translations, but are marked used and counted either way.
    for (Ctraduccion& vieja : antigua.m_entradas) {
        if (!vieja.traduccion)
            continue;
        const int k = busca_clave_normalizada(*this, vieja.clave);
        if (k < 0)
            continue;
        Ctraduccion& e = m_entradas[static_cast<size_t>(k)];
        if (!e.traduccion || !*e.traduccion)
            e.traduccion = copia(vieja.traduccion);
        vieja.traduccion = nullptr;
        ++brutos;
    }
    imprime_salida("COMPARA BRUTOS: %d\n", brutos);
    bool cabecera = false;
    // Old entries still unmatched are appended after a comment entry "OBSOLETOS", each with its
    // normal key, and the index is rebuilt to cover them.
    for (const Ctraduccion& vieja : antigua.m_entradas) {
        if (!vieja.traduccion)
            continue;
        if (!cabecera) {
            const int n = agrega(TRADUCCION_COMENTARIO, "OBSOLETOS", "");
            m_entradas[static_cast<size_t>(n)].normal = copia("OBSOLETOS");
            cabecera = true;
        }
        const int n = agrega(TRADUCCION_OBSOLETA, vieja.clave, vieja.traduccion);
        m_entradas[static_cast<size_t>(n)].normal = copia(clave_normalizada(vieja.clave));
    }
    numera();
    indice_por_normal();
    // The merged table takes the old table's name, and the old table is emptied.
    m_nombre = antigua.m_nombre;
    antigua.vacia();
    return 0;
}

int Clengua::importa(const char* camino, bool sobrescribe)
{
    Clengua otra;
    if (otra.lee(camino) != 0)
        return -1;
    for (const Ctraduccion& e : otra.m_entradas) {
        // Matches through m_indice, which must be sorted by normal key, as actualiza leaves it;
        // keys that are not found are skipped.
        const int k = busca_clave_normalizada(*this, e.clave);
        if (k < 0)
            continue;
        Ctraduccion& propia = m_entradas[static_cast<size_t>(k)];
        // Without sobrescribe, an existing non-empty translation is kept.
        if (sobrescribe || !propia.traduccion || !*propia.traduccion)
            propia.traduccion = copia(e.traduccion);
    }
    return 0;
}

void Clengua::elimina(int n)
{
    if (n < 0 || n >= numero())
        return;
    m_entradas.erase(m_entradas.begin() + n);
    // Drops n from the index and shifts higher numbers down by one, so the index keeps pointing at
    // the same entries.
    m_indice.erase(std::remove(m_indice.begin(), m_indice.end(), n), m_indice.end());
    for (int32_t& i : m_indice)
        if (i > n)
            --i;
}

int Clengua::agrega(char tipo, const char* clave, const char* traduccion)
{
    // Appends without sorting or indexing and returns the new entry's number; searches need ordena
    // or a rebuilt index afterwards.
    Ctraduccion e;
    e.tipo = tipo;
    e.clave = copia(clave);
    e.traduccion = copia(traduccion);
    m_entradas.push_back(e);
    return numero() - 1;
}

void Clengua::ordena()
{
    // Sorts the entries themselves by key, as busca and traduce need; m_indice is left as it was.
    std::stable_sort(m_entradas.begin(), m_entradas.end(),
                     [](const Ctraduccion& a, const Ctraduccion& b) {
                         return compara_clave(a.clave, b.clave) < 0;
                     });
}

int Clengua::pon_traduccion(int n, const char* texto)
{
    if (n < 0 || n >= numero())
        return error_mensaje("%s (%d<%d)", LEN("Dato fuera de límites"), n, numero());
    m_entradas[static_cast<size_t>(n)].traduccion = copia(texto);
    return 0;
}

int Clengua::pon_clave(int n, const char* texto)
{
    if (n < 0 || n >= numero())
        return error_mensaje("%s (%d<%d)", LEN("Dato fuera de límites"), n, numero());
    m_entradas[static_cast<size_t>(n)].clave = copia(texto);
    return 0;
}

int Clengua::pon_tipo(int n, char tipo)
{
    if (n < 0 || n >= numero())
        return error_mensaje("%s (%d<%d)", LEN("Dato fuera de límites"), n, numero());
    m_entradas[static_cast<size_t>(n)].tipo = tipo;
    return 0;
}

// ---------------------------------------------------------------------------------------

int compara_clave(const char* a, const char* b)
{
    // Null sorts before any text and equals only null.
    if (!a || !b)
        return a == b ? 0 : (a ? 1 : -1);
    // The first bytes are compared as signed chars, so a key that starts with a byte from 128 up
    // sorts before ASCII keys; compara_texto decides only once the first bytes are equal.
    const signed char x = static_cast<signed char>(*a);
    const signed char y = static_cast<signed char>(*b);
    if (x != y)
        return x < y ? -1 : 1;
    return compara_texto(a, b, 0);
}

int busca_clave(const Clengua& tabla, const char* texto)
{
    // Searches through m_indice, which must be sorted by key (indice_por_clave); returns the entry
    // number or -1.
    const std::vector<int32_t>& ind = tabla.m_indice;
    size_t bajo = 0;
    size_t alto = ind.size();
    while (bajo < alto) {
        const size_t medio = bajo + (alto - bajo) / 2;
        const int32_t n = ind[medio];
        const int c = compara_clave(tabla.m_entradas[static_cast<size_t>(n)].clave, texto);
        if (c == 0)
            return n;
        if (c < 0)
            bajo = medio + 1;
        else
            alto = medio;
    }
    return -1;
}

int busca_clave_normalizada(const Clengua& tabla, const char* texto)
{
    char copia[256];
    // The text is cut to 255 bytes before it is normalized.
    std::strncpy(copia, texto ? texto : "", sizeof copia - 1);
    copia[sizeof copia - 1] = '\0';
    const std::string normal = clave_normalizada(copia);
    const std::vector<int32_t>& ind = tabla.m_indice;
    size_t bajo = 0;
    size_t alto = ind.size();
    while (bajo < alto) {
        const size_t medio = bajo + (alto - bajo) / 2;
        const int32_t n = ind[medio];
        const int c =
            compara_clave(tabla.m_entradas[static_cast<size_t>(n)].normal, normal.c_str());
        if (c == 0)
            return n;
        if (c < 0)
            bajo = medio + 1;
        else
            alto = medio;
    }
    return -1;
}

const char* clave_normalizada(const char* texto)
{
    std::string s;
    for (const char* p = texto ? texto : ""; *p; ++p) {
        // Each byte is mapped through comparison table 3 first; only results A-Z and 0-9 are kept,
        // so spaces and punctuation vanish.
        const unsigned char c = tablas_comparacion[3][static_cast<unsigned char>(*p)];
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            s += static_cast<char>(c);
    }
    return texto_temporal(s.c_str());
}

char* quita_separador(char* texto)
{
    // Works in place and returns its argument, so it can be used inside an expression.
    if (texto)
        std::replace(texto, texto + std::strlen(texto), '~', '-');
    return texto;
}

char* cambia_apostrofes(char* texto)
{
    if (texto)
        std::replace(texto, texto + std::strlen(texto), '\'', '\xB4');
    return texto;
}

int compara_forma(const char* palabra, const char* texto, char* caso, char* acento)
{
    // Returns 0 when word and text have the same length and every byte pair agrees under
    // comparison table 3, else -1; caso and acento stay 0 when no difference of their kind is met.
    char c_caso = 0;
    char c_acento = 0;
    const unsigned char* w = reinterpret_cast<const unsigned char*>(palabra ? palabra : "");
    const unsigned char* t = reinterpret_cast<const unsigned char*>(texto ? texto : "");
    auto paso_caso = [&](size_t i) {
        // The first case difference gives 'P' at position 0 and 'T' at position 1 when the text's
        // first byte is upper case, and 'E' otherwise; 'P' becomes 'T' when position 1 also
        // differs, and any later difference gives 'E'.
        if (c_caso == 0)
            c_caso = i == 0   ? (es_mayuscula(t[0]) ? 'P' : 'E')
                     : i == 1 ? (es_mayuscula(t[0]) ? 'T' : 'E')
                              : 'E';
        else if (c_caso == 'P')
            c_caso = i == 1 ? 'T' : 'E';
    };
    size_t i = 0;
    int r = 0;
    // A text shorter than the word meets its terminator, whose base letter differs: the walk
    // stops there and never reads past it.
    for (; w[i]; ++i) {
        const unsigned char a = w[i];
        const unsigned char b = t[i];
        if (a == b) {
            // 'T' drops to 'E' when a later byte that matches exactly is not upper case.
            if (c_caso == 'T' && !es_mayuscula(b))
                c_caso = 'E';
        } else if (tablas_comparacion[2][a] == tablas_comparacion[2][b]) {
            paso_caso(i);
        } else if (tablas_comparacion[3][a] != tablas_comparacion[3][b]) {
            r = -1;
            break;
        } else {
            if (es_mayuscula(a) != es_mayuscula(b))
                paso_caso(i);
            // acento is set by the last pair that differs under table 2 but agrees under table 3:
            // 'M' when the text's byte is upper case, else 'E'.
            c_acento = es_mayuscula(b) ? 'M' : 'E';
        }
    }
    // The text must end where the word ends; a longer text fails.
    if (r == 0 && t[i] != 0)
        r = -1;
    if (caso)
        *caso = c_caso;
    if (acento)
        *acento = c_acento;
    return r;
}

int convierte_lengua_antigua(const char* camino, Clis& lista)
{
    std::string datos;
    if (es::lee(camino, datos) != 0)
        return -1;
    std::string salida;
    if (convierte_antigua(datos, camino, salida) != 0)
        return -1;
    // The whole converted text goes to the list in a single call.
    return lista.escribe(salida.data(), static_cast<int>(salida.size()), -2);
}
