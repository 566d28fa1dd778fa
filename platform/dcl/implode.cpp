#include "platform/dcl/dcl.h"
#include "platform/dcl/intern/memoria.h"
#include "platform/dcl/intern/tablas.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>

namespace dcl
{

namespace
{

using namespace intern;

constexpr int32_t IMP_HISTORIA = 4096;  // largest dictionary
constexpr int32_t IMP_BLOQUE = 1 << 16; // input coded between two slides of the buffer
// Buffer: history, one block, the look-ahead of the block's last match.
constexpr int32_t IMP_CAPACIDAD = IMP_HISTORIA + IMP_BLOQUE + MAX_LONG;
constexpr int32_t IMP_RELLENO = 8; // bytes past the data that word loads may touch
constexpr int32_t IMP_MASCARA = IMP_HISTORIA - 1;
constexpr int IMP_BITS_HASH3 = 14;
constexpr int IMP_BITS_HASH2 = 12;
constexpr int IMP_CADENA = 64;      // candidates tried per position
constexpr unsigned IMP_PEREZA = 32; // a shorter match looks one byte ahead for a longer one
constexpr unsigned IMP_BUENA = 128; // a match this long ends the search
constexpr std::size_t IMP_SALIDA = 1 << 16;

struct Codigo {
    uint32_t bits; // in stream order, first bit in bit 0
    uint32_t n;
};

// Every symbol's full code: literals and lengths carry their leading flag bit, lengths their
// extra bits too.
struct TablasImp {
    Codigo lit[2][N_LIT];
    Codigo lon[LONG_FIN + 1];
    Codigo dist[N_DIST];

    TablasImp()
    {
        uint16_t pat[N_LIT];
        patrones(BITS_LIT, N_LIT, pat);
        for (uint32_t b = 0; b < N_LIT; ++b) {
            lit[BINARIO][b] = {b << 1, 9};
            lit[TEXTO][b] = {static_cast<uint32_t>(pat[b]) << 1, 1u + BITS_LIT[b]};
        }
        patrones(BITS_LONG, N_LONG, pat);
        for (int l = 2; l <= LONG_FIN; ++l) {
            const int s = simbolo_long(l);
            lon[l] = {1u | static_cast<uint32_t>(pat[s]) << 1 |
                          static_cast<uint32_t>(l - BASE_LONG[s]) << (1 + BITS_LONG[s]),
                      1u + BITS_LONG[s] + EXTRA_LONG[s]};
        }
        patrones(BITS_DIST, N_DIST, pat);
        for (int s = 0; s < N_DIST; ++s)
            dist[s] = {pat[s], BITS_DIST[s]};
    }
};

const TablasImp& tablas_imp()
{
    static const TablasImp t;
    return t;
}

// Bytes that `a` and `b` have in common, at most `max`; both may be read `max` bytes on.
inline unsigned coincide(const uint8_t* a, const uint8_t* b, unsigned max)
{
    unsigned n = 0;
    while (n + 8 <= max) {
        const uint64_t x = carga64(a + n) ^ carga64(b + n);
        if (x != 0)
            return n + (std::countr_zero(x) >> 3);
        n += 8;
    }
    while (n < max && a[n] == b[n])
        ++n;
    return n;
}

struct Coinc {
    unsigned lon = 0; // 0: none
    unsigned dist = 0;
};

class Compresor
{
public:
    Compresor(const Lector& lee, const Escritor& graba, int tipo, int bits_dist)
        : m_lee(lee), m_graba(graba),
          m_buf(std::make_unique_for_overwrite<uint8_t[]>(IMP_CAPACIDAD + IMP_RELLENO)),
          m_cab(1 << IMP_BITS_HASH3, -1), m_cab2(1 << IMP_BITS_HASH2, -1), m_prev(IMP_HISTORIA, -1),
          m_sal(std::make_unique_for_overwrite<uint8_t[]>(IMP_SALIDA + 8)),
          m_lit(tablas_imp().lit[tipo]), m_texto(tipo == TEXTO), m_bits_dist(bits_dist),
          m_dicc(64 << bits_dist)
    {
    }

    int ejecuta();

private:
    bool llena();
    void codifica();
    void desliza();
    void inserta_hasta(int32_t p);
    Coinc busca(int32_t p);
    bool conviene(const Coinc& m, int32_t p) const;
    void pon(uint32_t bits, unsigned n);
    void copia(const Coinc& m);
    void vacia();

    static uint32_t hash3(const uint8_t* p)
    {
        return ((carga32(p) & 0xFFFFFF) * 0x9E3779B1u) >> (32 - IMP_BITS_HASH3);
    }
    static uint32_t hash2(const uint8_t* p)
    {
        return ((carga32(p) & 0xFFFF) * 0x9E3779B1u) >> (32 - IMP_BITS_HASH2);
    }

    const Lector& m_lee;
    const Escritor& m_graba;
    std::unique_ptr<uint8_t[]> m_buf;
    // Positions of the latest 3-byte and 2-byte strings by hash, and for each position the
    // previous one with the same 3-byte hash: chains run from new to old. -1 for none.
    std::vector<int32_t> m_cab;
    std::vector<int32_t> m_cab2;
    std::vector<int32_t> m_prev;
    int32_t m_lleno = 0; // bytes in m_buf
    int32_t m_pos = 0;   // next byte to code
    int32_t m_ins = 0;   // next position to enter in the chains
    bool m_fin_ent = false;
    bool m_cancelado = false;

    std::unique_ptr<uint8_t[]> m_sal;
    std::size_t m_nsal = 0;
    bool m_vaciado = false; // some output has gone to the writer
    uint64_t m_acc = 0;     // bits not yet in m_sal, first bit in bit 0
    unsigned m_nacc = 0;

    const TablasImp& m_t = tablas_imp();
    const Codigo* m_lit;
    bool m_texto;
    unsigned m_bits_dist;
    int32_t m_dicc;
};

bool Compresor::llena()
{
    while (m_lleno < IMP_CAPACIDAD && !m_fin_ent) {
        const std::size_t hueco = static_cast<std::size_t>(IMP_CAPACIDAD - m_lleno);
        const std::ptrdiff_t n = m_lee(m_buf.get() + m_lleno, hueco);
        if (n < 0)
            return false;
        if (n == 0)
            m_fin_ent = true;
        else
            m_lleno += static_cast<int32_t>(std::min(static_cast<std::size_t>(n), hueco));
    }
    std::memset(m_buf.get() + m_lleno, 0, IMP_RELLENO);
    return true;
}

void Compresor::inserta_hasta(int32_t p)
{
    for (; m_ins < p; ++m_ins) {
        const uint8_t* a = m_buf.get() + m_ins;
        int32_t& c = m_cab[hash3(a)];
        m_prev[m_ins & IMP_MASCARA] = c;
        c = m_ins;
        m_cab2[hash2(a)] = m_ins;
    }
}

// The longest match at p within the dictionary, entering p in the chains. Bytes past the
// data may have entered positions near the end; every length is measured on real bytes.
Coinc Compresor::busca(int32_t p)
{
    inserta_hasta(p);
    const uint8_t* a = m_buf.get() + p;
    int32_t& cab = m_cab[hash3(a)];
    int32_t& cab2 = m_cab2[hash2(a)];
    int32_t cand = cab;
    const int32_t cand2 = cab2;
    m_prev[p & IMP_MASCARA] = cand;
    cab = cab2 = p;
    m_ins = p + 1;

    Coinc m;
    const unsigned max = static_cast<unsigned>(std::min<int32_t>(MAX_LONG, m_lleno - p));
    if (max < 2)
        return m;
    // The ring of chain links holds the last 4096 positions, so every link followed from a
    // position inside the dictionary is current.
    const int32_t lim = std::max(p - m_dicc, 0);
    unsigned mejor = 2;
    if (max >= 3) {
        const uint16_t ini = static_cast<uint16_t>(carga32(a));
        for (int n = IMP_CADENA; cand >= lim && n > 0; --n) {
            const uint8_t* b = m_buf.get() + cand;
            if (b[mejor] == a[mejor] && static_cast<uint16_t>(carga32(b)) == ini) {
                const unsigned l = coincide(b, a, max);
                if (l > mejor) {
                    mejor = l;
                    m = {l, static_cast<unsigned>(p - cand)};
                    if (l >= IMP_BUENA || l == max)
                        return m;
                }
            }
            cand = m_prev[cand & IMP_MASCARA];
        }
        if (m.lon != 0)
            return m;
    }
    // A 2-byte copy reaches back 256 bytes at most.
    if (cand2 >= 0 && p - cand2 <= 256) {
        const unsigned l = coincide(m_buf.get() + cand2, a, max);
        if (l >= 2)
            m = {l, static_cast<unsigned>(p - cand2)};
    }
    return m;
}

// Whether a short copy takes fewer bits than its bytes as literals; in binary coding, and
// from 4 bytes on in text coding, it always does.
bool Compresor::conviene(const Coinc& m, int32_t p) const
{
    if (!m_texto || m.lon >= 4)
        return true;
    unsigned lit = 0;
    for (unsigned i = 0; i < m.lon; ++i)
        lit += m_lit[m_buf[p + i]].n;
    const unsigned bajos = m.lon == 2 ? 2 : m_bits_dist;
    return m_t.lon[m.lon].n + m_t.dist[(m.dist - 1) >> bajos].n + bajos < lit;
}

void Compresor::pon(uint32_t bits, unsigned n)
{
    m_acc |= static_cast<uint64_t>(bits) << m_nacc;
    m_nacc += n;
    if (m_nacc >= 32) {
        uint8_t* s = m_sal.get() + m_nsal;
        s[0] = static_cast<uint8_t>(m_acc);
        s[1] = static_cast<uint8_t>(m_acc >> 8);
        s[2] = static_cast<uint8_t>(m_acc >> 16);
        s[3] = static_cast<uint8_t>(m_acc >> 24);
        m_nsal += 4;
        m_acc >>= 32;
        m_nacc -= 32;
        if (m_nsal >= IMP_SALIDA)
            vacia();
    }
}

void Compresor::copia(const Coinc& m)
{
    const unsigned bajos = m.lon == 2 ? 2 : m_bits_dist;
    const unsigned d = m.dist - 1;
    const Codigo& cl = m_t.lon[m.lon];
    const Codigo& cd = m_t.dist[d >> bajos];
    // At most 1 + 7 + 8 + 8 + 6 = 30 bits.
    pon(cl.bits | (cd.bits | (d & ((1u << bajos) - 1)) << cd.n) << cl.n, cl.n + cd.n + bajos);
}

void Compresor::vacia()
{
    if (m_nsal > 0 && !m_cancelado && !m_graba(m_sal.get(), m_nsal))
        m_cancelado = true;
    m_nsal = 0;
    m_vaciado = true;
}

void Compresor::codifica()
{
    // Without more input to come, every byte is coded; otherwise the last match of the
    // block must find its whole look-ahead in the buffer.
    const int32_t lim = m_fin_ent ? m_lleno : m_lleno - MAX_LONG;
    int32_t p = m_pos;
    while (p < lim && !m_cancelado) {
        Coinc m = busca(p);
        if (m.lon == 0 || !conviene(m, p)) {
            const Codigo& c = m_lit[m_buf[p]];
            pon(c.bits, c.n);
            ++p;
            continue;
        }
        while (m.lon < IMP_PEREZA && p + 1 < lim) {
            const Coinc sig = busca(p + 1);
            if (sig.lon <= m.lon || !conviene(sig, p + 1))
                break;
            const Codigo& c = m_lit[m_buf[p]];
            pon(c.bits, c.n);
            ++p;
            m = sig;
        }
        copia(m);
        p += static_cast<int32_t>(m.lon);
    }
    m_pos = p;
}

// Moves the buffer down by a multiple of 4096 (the ring of chain links keeps its slots),
// keeping at least the last 4096 coded bytes and the look-ahead.
void Compresor::desliza()
{
    const int32_t d = (m_pos - IMP_HISTORIA) & ~IMP_MASCARA;
    if (d <= 0)
        return;
    std::memmove(m_buf.get(), m_buf.get() + d, static_cast<std::size_t>(m_lleno - d));
    m_lleno -= d;
    m_pos -= d;
    m_ins -= d;
    const auto rebaja = [d](std::vector<int32_t>& v) {
        for (int32_t& x : v)
            x = x >= d ? x - d : -1;
    };
    rebaja(m_cab);
    rebaja(m_cab2);
    rebaja(m_prev);
}

int Compresor::ejecuta()
{
    pon(m_texto ? TEXTO : BINARIO, 8);
    pon(m_bits_dist, 8);
    for (;;) {
        if (!llena())
            return CANCELADO;
        codifica();
        if (m_cancelado)
            return CANCELADO;
        if (m_fin_ent)
            break;
        desliza();
    }
    const Codigo& fin = m_t.lon[LONG_FIN];
    pon(fin.bits, fin.n);
    while (m_nacc > 0) {
        m_sal[m_nsal++] = static_cast<uint8_t>(m_acc);
        m_acc >>= 8;
        m_nacc = m_nacc > 8 ? m_nacc - 8 : 0;
    }
    // Only empty input gives a 4-byte stream, and decoders modelled on the original library
    // reject a first read of 4 bytes or fewer; a byte after the end code is ignored by all.
    if (!m_vaciado && m_nsal <= 4)
        m_sal[m_nsal++] = 0;
    vacia();
    return m_cancelado ? CANCELADO : CORRECTO;
}

} // namespace

int implode(const Lector& lee, const Escritor& graba, int tipo, int dicc)
{
    const int bits_dist = dicc == DICC_1024 ? 4 : dicc == DICC_2048 ? 5 : dicc == DICC_4096 ? 6 : 0;
    if (bits_dist == 0)
        return ERR_DICCIONARIO;
    if (tipo != BINARIO && tipo != TEXTO)
        return ERR_MODO;
    try {
        Compresor c(lee, graba, tipo, bits_dist);
        return c.ejecuta();
    } catch (const std::bad_alloc&) {
        return ERR_MEMORIA;
    } catch (...) {
        return CANCELADO; // a callback threw
    }
}

int implode(const uint8_t* datos, std::size_t n, std::vector<uint8_t>& sal, int tipo, int dicc)
{
    return procesa_memoria(datos, n, sal, n / 2 + 64, [&](const Lector& l, const Escritor& g) {
        return implode(l, g, tipo, dicc);
    });
}

int implode(std::string_view datos, std::string& sal, int tipo, int dicc)
{
    return procesa_memoria(
        reinterpret_cast<const uint8_t*>(datos.data()), datos.size(), sal, datos.size() / 2 + 64,
        [&](const Lector& l, const Escritor& g) { return implode(l, g, tipo, dicc); });
}

} // namespace dcl
