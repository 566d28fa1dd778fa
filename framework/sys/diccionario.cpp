/*
 * Keeps a dictionary of terms and rewrite rules, used to find words, propose spellings and reduce
 * texts to their normal terms. Terms (Ctermino) and rules (Cregla) hold offsets into one pool of
 * zero-ended texts, where offset 0 is the empty text and means "none". busca's binary search needs
 * the terms in collation order, which alta keeps and ordena restores. The extension chooses the
 * file form: a binary image (.dic), a TER stream in a compound store (.dat, .tes), or a text of
 * "~R|" and "~J|" records (.bc3). A lookup runs through busca, then busca_con_reglas (rules), then
 * busca_sugerencia (letter changes), then busca_normal, which also rebuilds the normal spelling.
 */
#include "framework/sys/diccionario.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/patron.h"
#include "framework/core/persona.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/almacen.h"
#include "framework/sys/programa.h"

namespace
{
// A term's type is one of these letters or 0 for no type.
constexpr const char* TIPOS = "DSAEV";
// Types that must name a main term in `principal`.
constexpr const char* TIPOS_CON_PRINCIPAL = "SAE";
// Besides letters, these bytes may sit inside a word; a run holding any of them counts as having
// signs.
constexpr const char* SIGNOS_PALABRA = "0123456789$%@#-/";
// Cap on the hops sinonimo_principal follows, so a cycle of main terms still ends.
constexpr int MAXIMO_ENLACES = 10;

unsigned char b(char c)
{
    return static_cast<unsigned char>(c);
}

bool mayuscula_dic(char c)
{
    // A byte counts as a capital when table 2 leaves it unchanged and table 1 changes it; bytes
    // without a case pair, such as digits, are not capitals.
    return tablas_comparacion[2][b(c)] == b(c) && tablas_comparacion[1][b(c)] != b(c);
}

bool letra_dic(char c)
{
    const unsigned char u = b(c);
    // Letters are bytes whose table 1 and table 2 entries differ, plus three bytes named by value
    // that the tables leave alike.
    return tablas_comparacion[1][u] != tablas_comparacion[2][u] || u == 0xDF || u == 0xAA ||
           u == 0xBA;
}

char minuscula_dic(char c)
{
    return static_cast<char>(tablas_comparacion[1][b(c)]);
}

char capital_dic(char c)
{
    return static_cast<char>(tablas_comparacion[2][b(c)]);
}

bool vocal_base(char c)
{
    // strchr finds the terminating zero when searching for 0, so the c != 0 test keeps the zero
    // byte from counting as a vowel.
    return std::strchr("AEIOU", tablas_comparacion[3][b(c)]) != nullptr && c != 0;
}

std::string recorta_dic(const char* t)
{
    // Bytes up to 32 (space and control bytes) are trimmed at both ends; null gives an empty
    // string.
    std::string s = t ? t : "";
    size_t i = 0, f = s.size();
    while (i < f && b(s[i]) <= 32)
        ++i;
    while (f > i && b(s[f - 1]) <= 32)
        --f;
    return s.substr(i, f - i);
}

std::string mayusculas_dic(std::string s)
{
    for (char& c : s)
        c = capital_dic(c);
    return s;
}

// Score of a candidate: the case letter's place in "PT E", the accent letter's in "  ME".
int puntos(const Cforma& f)
{
    // Lower is better. Case 'P' scores 0, 'T' 1, 'E' 3; accent 'M' scores 2, 'E' 3; a letter not
    // in the string scores 0. Example: caso 'T' with acento 'E' scores 4.
    int p = 0;
    if (f.caso) {
        const char* q = std::strchr("PT E", f.caso);
        p += q ? static_cast<int>(q - "PT E") : 0;
    }
    if (f.acento) {
        const char* q = std::strchr("  ME", f.acento);
        p += q ? static_cast<int>(q - "  ME") : 0;
    }
    return p;
}

bool exacta(const Cforma& f)
{
    return f.caso == 0 && f.acento == 0;
}

// Little-endian int32 count, then the elements: Archivo::graba_lista's layout.
void agrega_lista_bytes(Clis& bytes, const Clis& lista)
{
    const std::int32_t n = lista.numero();
    bytes.agrega_elementos(&n, 4);
    // Only the count is written for an empty list.
    if (n > 0)
        bytes.agrega_elementos(lista.datos(), n * lista.tam());
}

int lee_lista_bytes(const Clis& bytes, std::int32_t& pos, Clis& lista)
{
    std::int32_t n = 0;
    // Each check fails with -1 before any bytes are read past the end; `pos` may already have
    // moved on failure.
    if (pos + 4 > bytes.numero())
        return -1;
    std::memcpy(&n, bytes.datos() + pos, 4);
    pos += 4;
    // Dividing the remaining bytes rather than multiplying n keeps the test from overflowing.
    // Example: 10 bytes left with 4-byte elements allow at most 2.
    if (n < 0 || n > (bytes.numero() - pos) / lista.tam())
        return -1;
    if (lista.escribe(bytes.datos() + pos, n, -2) != 0)
        return -1;
    pos += n * lista.tam();
    return 0;
}

enum class Cforma_archivo { ninguna, binaria, compuesta, texto };

Cforma_archivo forma_archivo(const char* nombre)
{
    // Only the text after the last dot counts; no dot, or any other extension, gives ninguna,
    // which lee and graba report as an unknown extension.
    const char* punto = nombre ? std::strrchr(nombre, '.') : nullptr;
    if (!punto)
        return Cforma_archivo::ninguna;
    if (compara_texto(punto, ".dic", 1) == 0)
        return Cforma_archivo::binaria;
    if (compara_texto(punto, ".dat", 1) == 0 || compara_texto(punto, ".tes", 1) == 0)
        return Cforma_archivo::compuesta;
    if (compara_texto(punto, ".bc3", 1) == 0)
        return Cforma_archivo::texto;
    return Cforma_archivo::ninguna;
}

constexpr const char* FLUJO_TERMINOS = "TER";
} // namespace

Cdiccionario::Cdiccionario()
{
    vacia();
}

void Cdiccionario::vacia()
{
    m_terminos.libera();
    m_reglas.libera();
    m_pool.libera();
    // Keeping one zero byte at offset 0 lets `principal == 0` read as the empty text and as "no
    // main term".
    m_pool.escribe("", 1, -2); // offset 0: the empty text
    m_nombre.clear();
}

const char* Cdiccionario::pool(std::int32_t d) const
{
    // Out-of-range offsets read as the empty text instead of outside the pool.
    if (d < 0 || d >= m_pool.numero())
        return "";
    return m_pool.datos() + d;
}

std::int32_t Cdiccionario::agrega_pool(const char* texto)
{
    // The pool only grows; duplicate texts are not shared, and every offset handed out stays valid
    // until vacia or a new image replaces the pool.
    const std::int32_t d = m_pool.numero();
    if (m_pool.escribe(texto, static_cast<int>(std::strlen(texto)) + 1, -1) != 0)
        return -1;
    return d;
}

const char* Cdiccionario::texto(int i) const
{
    // Public term indexes count from 1; 0 or past the end gives null.
    return i >= 1 && i <= numero() ? pool(termino(i - 1).texto) : nullptr;
}

char Cdiccionario::tipo(int i) const
{
    return i >= 1 && i <= numero() ? termino(i - 1).tipo : 0;
}

const char* Cdiccionario::principal(int i) const
{
    return i >= 1 && i <= numero() ? pool(termino(i - 1).principal) : nullptr;
}

// ---------------------------------------------------------------------------------------
// Files

void Cdiccionario::a_imagen(Clis& bytes) const
{
    // Terms, rules and pool in this order, which de_imagen reads back in the same order.
    bytes.inicia(1);
    agrega_lista_bytes(bytes, m_terminos);
    agrega_lista_bytes(bytes, m_reglas);
    agrega_lista_bytes(bytes, m_pool);
}

// Every offset is checked against the pool, which must end in a zero byte, so that a damaged
// file is refused instead of read out of bounds.
int Cdiccionario::de_imagen(const Clis& bytes)
{
    // The lists are read into locals and moved into the members only after every check passes, so
    // a refused image never replaces what the object holds.
    Clis terminos(sizeof(Ctermino)), reglas(sizeof(Cregla)), p(1);
    std::int32_t pos = 0;
    bool bien = lee_lista_bytes(bytes, pos, terminos) == 0 &&
                lee_lista_bytes(bytes, pos, reglas) == 0 && lee_lista_bytes(bytes, pos, p) == 0 &&
                p.numero() > 0 && p.datos()[0] == 0 && p.datos()[p.numero() - 1] == 0;
    auto valido = [&](std::int32_t d) { return d >= 0 && d < p.numero(); };
    for (int i = 0; bien && i < terminos.numero(); ++i) {
        Ctermino* t = terminos.elemento<Ctermino>(i);
        bien = valido(t->texto) && valido(t->principal) &&
               (t->tipo == 0 || std::strchr(TIPOS, t->tipo));
        // The reserved bytes of each loaded term are zeroed.
        std::memset(t->reservado, 0, sizeof t->reservado);
    }
    for (int i = 0; bien && i < reglas.numero(); ++i) {
        const Cregla* r = reglas.elemento<Cregla>(i);
        bien = valido(r->origen) && valido(r->destino);
    }
    if (!bien)
        return error_mensaje("%s (%s)", LEN("Diccionario corrupto"), m_nombre.c_str());
    m_terminos = std::move(terminos);
    m_reglas = std::move(reglas);
    m_pool = std::move(p);
    return 0;
}

int Cdiccionario::lee(const char* nombre)
{
    // Starting empty means any failure below leaves an empty dictionary, not the previous one.
    vacia();
    const std::string n = nombre ? nombre : "";
    switch (forma_archivo(n.c_str())) {
    case Cforma_archivo::binaria: {
        Clis bytes(1);
        if (arclee(n.c_str(), bytes) != 0)
            return -1;
        // The name is set before de_imagen so its "Diccionario corrupto" message names the file.
        m_nombre = n;
        if (de_imagen(bytes) != 0) {
            vacia();
            return -1;
        }
        return 0;
    }
    case Cforma_archivo::compuesta: {
        Calmacen raiz;
        Clis bytes(1);
        if (raiz.abre(n.c_str(), STGM_LECTURA) != 0 ||
            raiz.lee_flujo(FLUJO_TERMINOS, bytes, false) != 0)
            return -1;
        m_nombre = n;
        if (de_imagen(bytes) != 0) {
            vacia();
            return -1;
        }
        return 0;
    }
    case Cforma_archivo::texto: {
        // The text form records the name only when the load succeeds.
        const int r = importa(n.c_str());
        if (r == 0)
            m_nombre = n;
        return r;
    }
    case Cforma_archivo::ninguna:
        break;
    }
    return error_mensaje("%s (%s)", LEN("Diccionario de extensión desconocida"), n.c_str());
}

int Cdiccionario::graba(const char* nombre)
{
    const std::string n = nombre ? nombre : "";
    Clis bytes(1);
    switch (forma_archivo(n.c_str())) {
    case Cforma_archivo::binaria:
        a_imagen(bytes);
        if (arcgraba(n.c_str(), bytes) != 0)
            return -1;
        m_nombre = n;
        return 0;
    case Cforma_archivo::compuesta: {
        a_imagen(bytes);
        Calmacen raiz;
        // Opening, writing the stream and closing must all succeed; the name is recorded only
        // then.
        if (raiz.crea_o_abre(n.c_str()) != 0 ||
            raiz.graba_flujo(FLUJO_TERMINOS, bytes, false) != 0 || raiz.cierra() != 0)
            return -1;
        m_nombre = n;
        return 0;
    }
    case Cforma_archivo::texto:
        // The text form goes through exporta, which does not record the name.
        return exporta(n.c_str());
    case Cforma_archivo::ninguna:
        break;
    }
    return error_mensaje("%s (%s)", LEN("Diccionario de extensión desconocida"), n.c_str());
}

int Cdiccionario::exporta(const char* nombre) const
{
    Clis t(1);
    // Rules go first, as "~J|origen|destino|" lines ending in CR LF.
    for (int i = 0; i < m_reglas.numero(); ++i) {
        const Cregla* r = m_reglas.elemento<Cregla>(i);
        t.agrega_texto("~J|");
        t.agrega_texto(pool(r->origen));
        t.agrega_texto("|");
        t.agrega_texto(pool(r->destino));
        t.agrega_texto("|\r\n");
    }
    for (int i = 0; i < numero(); ++i) {
        const Ctermino& e = termino(i);
        // An untyped term writes a space, which carga_texto trims back to no type. The main term
        // is written as its text, which carga_texto resolves again by lookup.
        const char tipo[2] = {e.tipo ? e.tipo : ' ', 0};
        t.agrega_texto("~R|");
        t.agrega_texto(pool(e.texto));
        t.agrega_texto("|");
        t.agrega_texto(tipo);
        t.agrega_texto("|");
        t.agrega_texto(pool(e.principal));
        t.agrega_texto("|\r\n");
    }
    return arcgraba(nombre, t, true);
}

int Cdiccionario::importa(const char* nombre)
{
    Clis datos(1);
    if (arclee(nombre, datos, CLAVE_OPCIONAL) != 0)
        return -1;
    Carchivos registro;
    // The log file is opened in the private folder for the errors the load prints; a failure to
    // open it is ignored.
    registro.guarda();
    {
        Csilencio s;
        const std::string log = std::string(carpeta_privada()) + "/diccionario.log";
        (void)registro.archivo.abre_actual(log.c_str());
    }
    // The object is emptied only after the file was read, so a read failure keeps the old
    // contents.
    vacia();
    return carga_texto(datos.texto());
}

// Each bad record is logged through the error printer and skipped.
int Cdiccionario::carga_texto(const char* texto)
{
    std::vector<std::string> registros;
    {
        // Each record runs from just after a '~' to the next '~' or the end; text before the first
        // '~' is ignored. Example: "x~R|a|D|~J|b|c|" gives "R|a|D|" and "J|b|c|".
        const char* p = std::strchr(texto, '~');
        while (p) {
            const char* f = std::strchr(p + 1, '~');
            registros.emplace_back(p + 1, f ? f : p + 1 + std::strlen(p + 1));
            p = f;
        }
    }
    long n = 0;
    for (const std::string& reg : registros) {
        // Every 100 records aviso_texto may cancel the load, which then returns 1 with the records
        // read so far in place.
        if (++n % 100 == 0 && aviso_texto("T: %ld", n))
            return 1;
        std::vector<std::string> campos;
        size_t i = 0;
        // Splits on '|', so a record with k bars yields k + 1 fields. Example: "R|casa|D||" gives
        // R, casa, D, "" and "", 4 bars.
        for (;;) {
            const size_t f = reg.find('|', i);
            campos.push_back(reg.substr(i, f == std::string::npos ? std::string::npos : f - i));
            if (f == std::string::npos)
                break;
            i = f + 1;
        }
        const size_t barras = campos.size() - 1;
        const std::string clase = mayusculas_dic(recorta_dic(campos[0].c_str()));
        if (clase == "R") {
            // An R record needs text, type and main term, hence 3 bars.
            if (barras < 3) {
                error_imprime("%s (%s)", LEN("Faltan separadores"), reg.c_str());
                continue;
            }
            const std::string t = recorta_dic(campos[1].c_str());
            std::string tipo = mayusculas_dic(recorta_dic(campos[2].c_str()));
            std::string pr = recorta_dic(campos[3].c_str());
            if (t.empty()) {
                error_imprime("%s (%s)", LEN("Término nulo"), reg.c_str());
                continue;
            }
            // An unknown type is dropped but the term is still loaded.
            if (!tipo.empty() && (tipo.size() != 1 || !std::strchr(TIPOS, tipo[0]))) {
                error_imprime("%s (%s)", LEN("Tipo desconocido"), t.c_str());
                tipo.clear();
            }
            // S, A and E need a main term and lose their type without one; every other type must
            // not have one, and the main term is dropped instead.
            if (!tipo.empty() && std::strchr(TIPOS_CON_PRINCIPAL, tipo[0])) {
                if (pr.empty()) {
                    error_imprime("%s (%s %c)", LEN("Sin sinónimo"), t.c_str(), tipo[0]);
                    tipo.clear();
                }
            } else if (!pr.empty()) {
                error_imprime("%s (%s %s)", LEN("Con sinónimo"), t.c_str(), pr.c_str());
                pr.clear();
            }
            Ctermino e;
            e.texto = agrega_pool(t.c_str());
            // For now `principal` holds the raw text of the main term; the pass below resolves it.
            e.principal = pr.empty() ? 0 : agrega_pool(pr.c_str());
            e.tipo = tipo.empty() ? 0 : tipo[0];
            if (e.texto < 0 || e.principal < 0 || m_terminos.agrega(&e) != 0)
                return -1;
        } else if (clase == "J") {
            // A J record needs origin and destination, hence 2 bars; both must be non-empty.
            if (barras < 2) {
                error_imprime("%s (%s)", LEN("Faltan separadores"), reg.c_str());
                continue;
            }
            const std::string o = recorta_dic(campos[1].c_str());
            const std::string d = recorta_dic(campos[2].c_str());
            if (o.empty()) {
                error_imprime("%s (%s)", LEN("Regla origen nula"), reg.c_str());
                continue;
            }
            if (d.empty()) {
                error_imprime("%s (%s)", LEN("Regla destino nula"), reg.c_str());
                continue;
            }
            Cregla r{agrega_pool(o.c_str()), agrega_pool(d.c_str())};
            if (r.origen < 0 || r.destino < 0 || m_reglas.agrega(&r) != 0)
                return -1;
        } else {
            error_imprime("%s (%s)", LEN("Registro desconocido"), reg.c_str());
        }
    }
    // Main terms by text, now that every term is in.
    for (int i = 0; i < numero(); ++i) {
        // This runs after all records are loaded so that a term may name a main term that appears
        // later in the file; it can be cancelled every 100 terms and then returns 1.
        if ((i + 1) % 100 == 0 && aviso_texto("S: %ld", static_cast<long>(i + 1)))
            return 1;
        Ctermino e = termino(i);
        if (!e.tipo || !std::strchr(TIPOS_CON_PRINCIPAL, e.tipo))
            continue;
        const std::string pr = pool(e.principal);
        const int k = busca_normal(pr.c_str());
        const char* mensaje = nullptr;
        // A main term that resolves to the term itself, or to nothing, costs the term its type and
        // main term.
        if (k == i + 1)
            mensaje = LEN("Término y sinónimo iguales");
        else if (k == 0)
            mensaje = LEN("Sinónimo no encontrado");
        if (mensaje) {
            error_imprime("%s (%s %c %s)", traduce(mensaje), pool(e.texto), e.tipo, pr.c_str());
            e.tipo = 0;
            e.principal = 0;
        } else {
            // Otherwise `principal` becomes the found term's own text offset, which is how baja
            // and modifica recognise the link.
            e.principal = termino(k - 1).texto;
        }
        *m_terminos.elemento<Ctermino>(i) = e;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------
// Lookup

int Cdiccionario::busca(const char* palabra, Cforma* forma, int* pos) const
{
    // Binary search with compara_texto mode 3. Several terms can compare equal in that mode, so
    // after a hit the code walks back to the first of them and scans them all with compara_forma.
    const char* w = palabra ? palabra : "";
    int bajo = 0, alto = numero();
    int hallado = -1;
    while (bajo < alto) {
        const int medio = (bajo + alto) / 2;
        const int c = compara_texto(pool(termino(medio).texto), w, 3);
        if (c == 0) {
            hallado = medio;
            break;
        }
        if (c < 0)
            bajo = medio + 1;
        else
            alto = medio;
    }
    if (hallado < 0) {
        // On a miss `pos` is the insertion point that keeps the order, which alta uses.
        if (pos)
            *pos = bajo;
        return 0;
    }
    int inicio = hallado;
    while (inicio > 0 && compara_texto(pool(termino(inicio - 1).texto), w, 3) == 0)
        --inicio;
    int mejor = -1, mejores_puntos = 0;
    Cforma mejor_forma;
    for (int i = inicio; i < numero() && compara_texto(pool(termino(i).texto), w, 3) == 0; ++i) {
        Cforma f;
        if (compara_forma(pool(termino(i).texto), w, &f.caso, &f.acento) != 0)
            continue;
        if (exacta(f)) {
            mejor = i;
            mejor_forma = f;
            break;
        }
        // A strict `<` keeps the earliest term among equal scores; an exact form ends the scan at
        // once.
        if (mejor < 0 || puntos(f) < mejores_puntos) {
            mejor = i;
            mejor_forma = f;
            mejores_puntos = puntos(f);
        }
    }
    if (pos)
        *pos = mejor < 0 ? hallado : mejor;
    if (mejor < 0)
        return 0;
    if (forma) {
        forma->caso = mejor_forma.caso;
        forma->acento = mejor_forma.acento;
    }
    // The result is the 1-based index, or 0 when nothing matches.
    return mejor + 1;
}

int Cdiccionario::busca_con_reglas(const char* palabra, Cforma* forma, bool sin_palabra) const
{
    int mejor = 0;
    Cforma mf;
    // An exact direct hit wins at once; a direct hit with a case or accent difference still
    // competes with rule results by score. `sin_palabra` skips the direct lookup.
    if (!sin_palabra) {
        Cforma f;
        if (const int k = busca(palabra, &f)) {
            if (exacta(f)) {
                if (forma)
                    *forma = Cforma{0, 0, 0, 0};
                return k;
            }
            mejor = k;
            mf = f;
        }
    }
    for (int i = 0; i < m_reglas.numero(); ++i) {
        const Cregla* r = m_reglas.elemento<Cregla>(i);
        std::string w = palabra ? palabra : "";
        // Each rule rewrites a fresh copy of the word; rules that do not apply are skipped.
        if (aplica_regla(pool(r->origen), pool(r->destino), w) != 0)
            continue;
        Cforma f;
        const int k = busca(w.c_str(), &f);
        if (!k)
            continue;
        // The rule's 1-based number is kept so busca_normal can undo the rewrite.
        f.regla = i + 1;
        if (exacta(f)) {
            mejor = k;
            mf = f;
            break;
        }
        if (!mejor || puntos(f) < puntos(mf)) {
            mejor = k;
            mf = f;
        }
    }
    if (mejor && forma)
        *forma = Cforma{mf.caso, mf.acento, mf.regla, 0};
    return mejor;
}

int Cdiccionario::busca_sugerencia(const char* palabra, Cforma* forma) const
{
    if (const int k = busca_con_reglas(palabra, forma))
        return k;
    const std::string w = palabra ? palabra : "";
    // Each variant goes through the rules too; `cambio` records the letter that was changed,
    // removed or, for insertions, 'h'.
    auto prueba = [&](const std::string& variante, char cambio) {
        Cforma f;
        const int k = busca_con_reglas(variante.c_str(), &f);
        if (k) {
            f.cambio = cambio;
            if (forma)
                *forma = f;
        }
        return k;
    };
    // Letters come in pairs, and k ^ 1 picks the other of a pair: B and V, G and J, C and Z, S and
    // X, in both cases. Only one letter changes per try, and the first variant found ends the
    // search.
    static constexpr const char* PARES = "BVGJCZSXbvgjczsx";
    for (size_t i = 0; i < w.size(); ++i) {
        const char* q = std::strchr(PARES, w[i]);
        if (!q || !w[i])
            continue;
        const size_t k = static_cast<size_t>(q - PARES);
        std::string v = w;
        v[i] = PARES[k ^ 1];
        if (const int r = prueba(v, w[i]))
            return r;
    }
    // Then each h or H is removed in turn.
    for (size_t i = 0; i < w.size(); ++i) {
        if (w[i] != 'H' && w[i] != 'h')
            continue;
        std::string v = w;
        v.erase(i, 1);
        if (const int r = prueba(v, w[i]))
            return r;
    }
    // An inserted h is a capital when the second letter is a capital, so "OLA" is tried as "HOLA".
    const char h = w.size() > 1 && mayuscula_dic(w[1]) ? 'H' : 'h';
    for (size_t i = 0; i < w.size(); ++i) {
        // An h is tried before a vowel that starts the word or follows another vowel: "ola" is
        // tried as "hola".
        if (!vocal_base(w[i]) || (i > 0 && !vocal_base(w[i - 1])))
            continue;
        std::string v = w;
        v.insert(i, 1, h);
        if (const int r = prueba(v, 'h'))
            return r;
    }
    if (forma)
        *forma = Cforma{};
    return 0;
}

int Cdiccionario::busca_normal(const char* palabra, const char** normal, Cforma* forma) const
{
    if (normal)
        *normal = nullptr;
    if (forma)
        *forma = Cforma{};
    // Only a trimmed, non-empty word is looked up.
    const std::string w = recorta_dic(palabra);
    if (w.empty())
        return 0;
    Cforma f;
    const int k = busca_sugerencia(w.c_str(), &f);
    if (forma)
        *forma = f;
    if (!normal || !k)
        return k;
    const Ctermino& e = termino(k - 1);
    // A normal spelling is built only when the word differs from the term: case 'E', an accent, a
    // changed letter, or a term of type E, whose main term gives the text instead.
    if (f.caso != 'E' && !f.acento && !f.cambio && e.tipo != 'E')
        return k;
    std::string t = pool(e.tipo == 'E' ? e.principal : e.texto);
    // The rule is applied backwards, destination to origin, to give the word its original ending
    // or start back.
    if (f.regla) {
        const Cregla* r = m_reglas.elemento<Cregla>(f.regla - 1);
        (void)aplica_regla(pool(r->destino), pool(r->origen), t);
    }
    // Case 'P' capitalises the first letter and 'T' all letters; a changed letter needs no
    // restoring because the term already spells it right.
    if (f.caso == 'P' && !t.empty())
        t[0] = capital_dic(t[0]);
    else if (f.caso == 'T')
        t = mayusculas_dic(t);
    *normal = texto_temporal(t.c_str());
    return k;
}

int Cdiccionario::sinonimo_principal(int indice, std::string* mensaje) const
{
    int actual = indice;
    // Follows main-term links by looking up each main term's text. It stops at a term without one,
    // at a self link, at a main term that cannot be found, or after 10 hops, and returns the last
    // term reached; the last two also fill `mensaje`.
    for (int enlaces = 0; actual >= 1 && actual <= numero(); ++enlaces) {
        const Ctermino& e = termino(actual - 1);
        if (!e.principal)
            return actual;
        if (enlaces >= MAXIMO_ENLACES) {
            if (mensaje)
                *mensaje = formatea("%s (%s/%s)", LEN("Sinónimo recursivo"), pool(e.texto),
                                    pool(e.principal));
            return actual;
        }
        const int k = busca_normal(pool(e.principal));
        if (!k) {
            if (mensaje)
                *mensaje = formatea("%s (%s/%s)", LEN("Sinónimo no encontrado"), pool(e.texto),
                                    pool(e.principal));
            return actual;
        }
        if (k == actual)
            return actual;
        actual = k;
    }
    return actual;
}

int Cdiccionario::termino_indice(int indice, std::string* mensaje) const
{
    const int p = sinonimo_principal(indice, mensaje);
    if (p < 1 || p > numero())
        return 0;
    const Ctermino& e = termino(p - 1);
    // Untyped and V terms give 0 silently; only a D term is a descriptor.
    if (e.tipo == 0 || e.tipo == 'V')
        return 0;
    if (e.tipo == 'D')
        return p;
    // A chain ending on S, A or E means its main term could not be followed.
    if (mensaje)
        *mensaje = formatea("%s (%s %c)", LEN("Sin sinónimo"), pool(e.texto), e.tipo);
    return 0;
}

// ---------------------------------------------------------------------------------------
// Editing

int Cdiccionario::comprueba_tipo(const char* t, std::string& tipo, const char* principal,
                                 std::int32_t& desplazamiento) const
{
    // The type is trimmed and uppercased in place for the caller to store.
    tipo = mayusculas_dic(recorta_dic(tipo.c_str()));
    desplazamiento = 0;
    if (!tipo.empty() && (tipo.size() != 1 || !std::strchr(TIPOS, tipo[0])))
        return error_mensaje("%s (%s %s)", LEN("Tipo desconocido"), t, tipo.c_str());
    // For S, A and E the main term must already exist; its text offset comes back in
    // `desplazamiento`. For other types `principal` is ignored and the offset stays 0.
    if (!tipo.empty() && std::strchr(TIPOS_CON_PRINCIPAL, tipo[0])) {
        const std::string pr = recorta_dic(principal);
        const int k = pr.empty() ? 0 : busca_normal(pr.c_str());
        if (!k)
            return error_mensaje("%s (%s %s %s)", LEN("Sinónimo no existe"), t, tipo.c_str(),
                                 pr.empty() ? "?" : pr.c_str());
        desplazamiento = termino(k - 1).texto;
    }
    return 0;
}

int Cdiccionario::alta(const char* termino_nuevo, const char* tipo, const char* principal)
{
    const std::string t = recorta_dic(termino_nuevo);
    if (t.empty()) {
        error_mensaje("%s (%s)", LEN("Término incorrecto"), t.c_str());
        return 0;
    }
    Cforma f;
    int pos = 0;
    // Only an exact duplicate is refused; a term differing in case or accent is allowed and
    // inserted at `pos`, which keeps the order.
    if (busca(t.c_str(), &f, &pos) && exacta(f)) {
        error_mensaje("%s (%s)", LEN("Término ya existe"), t.c_str());
        return 0;
    }
    std::string y = tipo ? tipo : "";
    std::int32_t d = 0;
    if (comprueba_tipo(t.c_str(), y, principal, d) != 0)
        return 0;
    Ctermino e;
    e.texto = agrega_pool(t.c_str());
    e.principal = d;
    e.tipo = y.empty() ? 0 : y[0];
    if (e.texto < 0 || m_terminos.inserta(pos, 1, &e) != 0)
        return 0;
    // The 1-based index of the new term, or 0 on any failure.
    return pos + 1;
}

int Cdiccionario::modifica(int indice, const char* termino_nuevo, const char* tipo,
                           const char* principal)
{
    if (indice < 1 || indice > numero()) {
        error_pon(LEN("Término nulo"));
        return 0;
    }
    const std::int32_t viejo = termino(indice - 1).texto;
    const std::string t = recorta_dic(termino_nuevo);
    // A changed text adds the new term and then removes the old one, because the new text may
    // belong elsewhere in the order.
    if (compara_texto(t.c_str(), pool(viejo), 0) != 0) {
        const int nuevo = alta(t.c_str(), tipo, principal);
        if (!nuevo)
            return 0;
        // An insertion at or before the old index moves the old term up one. Example: indice 5 and
        // nuevo 3 remove term 6 and return 3; indice 2 and nuevo 6 remove term 2, shifting the new
        // one to 5, which is returned.
        const int antiguo = nuevo <= indice ? indice + 1 : indice;
        const std::int32_t d = termino(nuevo - 1).texto;
        // Terms that named the old text as their main term now name the new one.
        for (int i = 0; i < numero(); ++i) {
            Ctermino* e = m_terminos.elemento<Ctermino>(i);
            if (e->principal == viejo)
                e->principal = d;
        }
        (void)m_terminos.elimina(antiguo - 1, 1);
        return antiguo < nuevo ? nuevo - 1 : nuevo;
    }
    std::string y = tipo ? tipo : "";
    std::int32_t d = 0;
    if (comprueba_tipo(t.c_str(), y, principal, d) != 0)
        return 0;
    Ctermino* e = m_terminos.elemento<Ctermino>(indice - 1);
    e->tipo = y.empty() ? 0 : y[0];
    // A term cannot be its own main term; that link is cleared.
    e->principal = d == e->texto ? 0 : d;
    return indice;
}

int Cdiccionario::baja(int indice)
{
    if (indice < 1 || indice > numero())
        return error_pon(LEN("Término nulo"));
    const std::int32_t d = termino(indice - 1).texto;
    // A term that is still the main term of another cannot be removed.
    for (int i = 0; i < numero(); ++i)
        if (i != indice - 1 && termino(i).principal == d)
            return error_mensaje("%s (%s)", LEN("Término con sinónimos"), pool(d));
    return m_terminos.elimina(indice - 1, 1);
}

int Cdiccionario::ordena()
{
    int cambios = 0;
    std::vector<Cregla> reglas;
    for (int i = 0; i < m_reglas.numero(); ++i) {
        const Cregla r = *m_reglas.elemento<Cregla>(i);
        // Rules identical, byte for byte, to the one before are dropped, then the rest are sorted
        // by origin. The stable sort keeps the file order among equal origins.
        if (!reglas.empty() && std::strcmp(pool(reglas.back().origen), pool(r.origen)) == 0 &&
            std::strcmp(pool(reglas.back().destino), pool(r.destino)) == 0) {
            ++cambios;
            continue;
        }
        reglas.push_back(r);
    }
    std::stable_sort(reglas.begin(), reglas.end(), [&](const Cregla& a, const Cregla& c) {
        return compara_texto(pool(a.origen), pool(c.origen), 3) < 0;
    });
    std::vector<Ctermino> terminos;
    const long n = numero();
    for (int i = 0; i < n; ++i) {
        // Every 100 terms aviso_texto may cancel; that returns -1 before any member changes.
        if ((i + 1) % 100 == 0 &&
            aviso_texto("%ld/%ld (%ld)", static_cast<long>(i + 1), n, static_cast<long>(cambios)))
            return -1;
        const Ctermino& e = termino(i);
        if (!terminos.empty() && std::strcmp(pool(terminos.back().texto), pool(e.texto)) == 0) {
            ++cambios;
            continue;
        }
        terminos.push_back(e);
    }
    std::vector<Ctermino> antes = terminos;
    std::stable_sort(terminos.begin(), terminos.end(), [&](const Ctermino& a, const Ctermino& c) {
        return compara_texto(pool(a.texto), pool(c.texto), 3) < 0;
    });
    // Each term that ends up in a different place counts as a change.
    for (size_t i = 0; i < terminos.size(); ++i)
        cambios += terminos[i].texto != antes[i].texto;
    // Duplicates left apart by the first pass are neighbours now.
    std::vector<Ctermino> unicos;
    for (const Ctermino& e : terminos) {
        if (!unicos.empty() && std::strcmp(pool(unicos.back().texto), pool(e.texto)) == 0) {
            ++cambios;
            continue;
        }
        unicos.push_back(e);
    }
    // The pool is left as it was, so every offset kept in terms and rules still reads its text.
    if (m_reglas.escribe(reglas.data(), static_cast<int>(reglas.size()), -2) != 0 ||
        m_terminos.escribe(unicos.data(), static_cast<int>(unicos.size()), -2) != 0)
        return -1;
    // The count of dropped duplicates and moved terms, 0 when nothing changed.
    return cambios;
}

// ---------------------------------------------------------------------------------------
// Texts

void Cdiccionario::normaliza(const char* texto_x, int indicadores, Clistex& salida,
                             bool consulta) const
{
    Clistex palabras;
    // A query splits only on whitespace so that wildcard words ("*", "?", "[") reach the output
    // unchanged.
    if (consulta) {
        const char* p = texto_x ? texto_x : "";
        while (*p) {
            while (*p && b(*p) <= 32)
                ++p;
            const char* i = p;
            while (*p && b(*p) > 32)
                ++p;
            if (p > i)
                palabras.agrega(std::string(i, p).c_str());
        }
    } else {
        separa_palabras(texto_x, palabras, 0);
    }
    for (int i = 0; i < palabras.numero(); ++i) {
        const std::string w = palabras.texto(i);
        if (consulta && w.find_first_of("*?[") != std::string::npos) {
            salida.agrega(w.c_str());
            continue;
        }
        // One-letter words are dropped; in a query a few of them are kept as "o".
        if (w.size() == 1) {
            if (consulta && std::strchr("o\xF3OuU", w[0]))
                salida.agrega("o");
            continue;
        }
        int k = busca_normal(w.c_str());
        if (k) {
            // Bit 4 replaces a term by its main term and drops V terms; bit 2 drops untyped terms;
            // bit 1 drops words not in the dictionary. Otherwise an unknown word is kept, mapped
            // byte by byte through table 3.
            if (indicadores & 4)
                k = sinonimo_principal(k);
            if ((indicadores & 2) && tipo(k) == 0)
                continue;
            if ((indicadores & 4) && tipo(k) == 'V')
                continue;
            salida.agrega(texto(k));
        } else if (!(indicadores & 1)) {
            std::string base = w;
            for (char& c : base)
                c = static_cast<char>(tablas_comparacion[3][b(c)]);
            salida.agrega(base.c_str());
        }
    }
}

void Cdiccionario::corrige_texto(bool sin_descriptor, const char* prefijo, const char* texto_x,
                                 Clis* indices) const
{
    const char* cursor = texto_x ? texto_x : "";
    std::string w;
    while (siguiente_palabra(cursor, w)) {
        const char* propuesta = nullptr;
        const int k = busca_normal(w.c_str(), &propuesta);
        // With a prefix, unknown words print alone and words with a different normal spelling
        // print as "word -> normal".
        if (!k) {
            if (prefijo)
                imprime_salida("%s%s\n", prefijo, w.c_str());
            continue;
        }
        if (propuesta && prefijo) {
            const std::string p = propuesta;
            imprime_salida("%s%s -> %s\n", prefijo, w.c_str(), p.c_str());
        }
        if (indices) {
            // Indexes are stored from 0: the found term, or its descriptor through termino_indice,
            // which skips words without one.
            const int d = sin_descriptor ? k : termino_indice(k);
            if (d) {
                const std::int32_t v = d - 1;
                indices->agrega(&v);
            }
        }
    }
    // Sorted and made unique only when the list holds 4-byte elements.
    if (indices && indices->tam() == 4)
        indices->ordena_unicos(4, 0);
}

int aplica_regla(const char* origen, const char* destino, std::string& palabra)
{
    const std::string o = origen ? origen : "";
    const std::string d = destino ? destino : "";
    int patron = 0;
    // patron 1 is a first capital and 2 is two first capitals, taken as all capitals; the match
    // itself runs on the lowercased word.
    if (!palabra.empty() && mayuscula_dic(palabra[0]))
        patron = palabra.size() > 1 && mayuscula_dic(palabra[1]) ? 2 : 1;
    std::string w = palabra;
    for (char& c : w)
        c = minuscula_dic(c);
    // Returns -1, leaving the word unchanged, for an empty origin or when coincide_expresion does
    // not accept the word.
    if (o.empty() || coincide_expresion(w.c_str(), o.c_str(), false) != 0)
        return -1;
    // The origin minus its '*' gives how many letters the rule replaces, capped by the word's
    // length.
    const size_t fijo = std::min(o.size() - 1, w.size());
    // With '*' first in both, the end is replaced: origen "*s" and destino "*" turn "casas" into
    // "casa". Otherwise the start is, with destino's last byte dropped: origen "re*" and destino
    // "*" turn "rehacer" into "hacer".
    if (o[0] == '*' && !d.empty() && d[0] == '*')
        w = w.substr(0, w.size() - fijo) + d.substr(1);
    else
        w = (d.empty() ? std::string() : d.substr(0, d.size() - 1)) + w.substr(fijo);
    if (patron == 1 && !w.empty())
        w[0] = capital_dic(w[0]);
    else if (patron == 2)
        w = mayusculas_dic(w);
    palabra = w;
    return 0;
}

void separa_palabras(const char* texto, Clistex& salida, int modo)
{
    const char* p = texto ? texto : "";
    // A byte is part of a word when it is a letter or one of SIGNOS_PALABRA; the zero byte is
    // excluded so the scan stops at the end.
    auto de_palabra = [](char c) { return c && (letra_dic(c) || std::strchr(SIGNOS_PALABRA, c)); };
    while (*p) {
        while (*p && !de_palabra(*p))
            ++p;
        const char* i = p;
        bool letra = false, signo = false;
        for (; de_palabra(*p); ++p) {
            if (letra_dic(*p))
                letra = true;
            else
                signo = true;
        }
        // Runs without any letter are skipped.
        if (p == i || !letra)
            continue;
        // modo 0 keeps only letter-only runs, modo 2 only runs with signs, and any other modo
        // both. Example: "abc 12ab 123" gives "abc" for modo 0 and "12ab" for modo 2; "123" never.
        if (signo ? modo != 0 : modo != 2)
            salida.agrega(std::string(i, p).c_str());
    }
}

bool siguiente_palabra(const char*& cursor, std::string& palabra)
{
    const char* p = cursor ? cursor : "";
    auto de_palabra = [](char c) { return c && (letra_dic(c) || std::strchr(SIGNOS_PALABRA, c)); };
    while (*p) {
        while (*p && !de_palabra(*p))
            ++p;
        const char* i = p;
        bool signo = false;
        for (; de_palabra(*p); ++p)
            signo = signo || !letra_dic(*p);
        // Only runs of 2 or more letters without signs are returned; the cursor moves past the
        // word, or to the end when no word is left.
        if (!signo && p - i >= 2) {
            palabra.assign(i, p);
            cursor = p;
            return true;
        }
    }
    cursor = p;
    return false;
}

int lee_texto_tesauro(const char* archivo, const char* nombre, Clis& lista)
{
    Calmacen raiz;
    if (raiz.abre(archivo, STGM_LECTURA) != 0)
        return -1;
    // The text sits in stream "TEX\" followed by the name inside the compound file.
    return raiz.lee_flujo(formatea("TEX\\%s", nombre ? nombre : ""), lista, false) == 0 ? 0 : -1;
}

int graba_texto_tesauro(const char* archivo, const char* nombre, const Clis& lista)
{
    const std::string flujo = formatea("TEX\\%s", nombre ? nombre : "");
    Calmacen raiz;
    if (raiz.crea_o_abre(archivo) != 0)
        return -1;
    // An empty list removes the stream when it exists instead of writing an empty one.
    if (lista.numero() == 0) {
        if (raiz.existe(flujo.c_str(), false) == 1 && raiz.elimina(flujo.c_str()) != 0)
            return -1;
    } else if (raiz.graba_flujo(flujo.c_str(), lista, false) != 0) {
        return -1;
    }
    // The store is closed only when the write or removal succeeded.
    return raiz.cierra() == 0 ? 0 : -1;
}
