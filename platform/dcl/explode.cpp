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

constexpr std::size_t EXP_ENTRADA = 1 << 16; // input read per call of the reader
constexpr std::size_t EXP_HISTORIA = 4096;   // largest dictionary
constexpr std::size_t EXP_BLOQUE = 1 << 16;  // output handed to the writer per call
// Window: history, one block, one copy that starts at the block's end, 8 bytes that the
// word-wise copy may write past it.
constexpr std::size_t EXP_VENTANA = EXP_HISTORIA + EXP_BLOQUE + MAX_LONG + 8;

constexpr int BITS_TAB_LIT = 13; // longest text-literal code
constexpr int BITS_TAB_LONG = 7;
constexpr int BITS_TAB_DIST = 8;
// Most bits one symbol takes: flag, length code and extra bits, distance code, 6 low bits.
constexpr unsigned MAX_BITS_SIMBOLO = 1 + 7 + 8 + 8 + 6;

struct EntLong {
    uint8_t bits;  // code bits, 0 for none
    uint8_t extra; // extra bits after the code
    uint16_t base;
};

struct EntDist {
    uint8_t bits;
    uint8_t simbolo;
};

// Lookup tables indexed by the next stream bits (first bit in bit 0): every index whose low
// bits are a symbol's pattern holds that symbol.
struct TablasExp {
    uint16_t lit[1 << BITS_TAB_LIT]; // code bits << 8 | byte
    EntLong lon[1 << BITS_TAB_LONG];
    EntDist dist[1 << BITS_TAB_DIST];

    TablasExp()
    {
        uint16_t pat[N_LIT];
        patrones(BITS_LIT, N_LIT, pat);
        for (int s = 0; s < N_LIT; ++s)
            for (int i = pat[s]; i < (1 << BITS_TAB_LIT); i += 1 << BITS_LIT[s])
                lit[i] = static_cast<uint16_t>(BITS_LIT[s] << 8 | s);
        patrones(BITS_LONG, N_LONG, pat);
        for (int s = 0; s < N_LONG; ++s)
            for (int i = pat[s]; i < (1 << BITS_TAB_LONG); i += 1 << BITS_LONG[s])
                lon[i] = {BITS_LONG[s], EXTRA_LONG[s], BASE_LONG[s]};
        patrones(BITS_DIST, N_DIST, pat);
        for (int s = 0; s < N_DIST; ++s)
            for (int i = pat[s]; i < (1 << BITS_TAB_DIST); i += 1 << BITS_DIST[s])
                dist[i] = {BITS_DIST[s], static_cast<uint8_t>(s)};
    }
};

const TablasExp& tablas_exp()
{
    static const TablasExp t;
    return t;
}

class Expansor
{
public:
    Expansor(const Lector& lee, const Escritor& graba)
        : m_lee(lee), m_graba(graba), m_ent(std::make_unique_for_overwrite<uint8_t[]>(EXP_ENTRADA)),
          m_ven(std::make_unique_for_overwrite<uint8_t[]>(EXP_VENTANA))
    {
        m_p = m_fin = m_ent.get();
    }

    int ejecuta();

private:
    template <bool TEXTO> int bucle();
    template <bool TEXTO, bool SEGURO> int simbolo(bool& fin);
    void rellena();
    bool carga();
    bool vacia();

    const Lector& m_lee;
    const Escritor& m_graba;
    std::unique_ptr<uint8_t[]> m_ent;
    std::unique_ptr<uint8_t[]> m_ven;
    const uint8_t* m_p;   // next input byte
    const uint8_t* m_fin; // end of the bytes read
    bool m_agotado = false;
    bool m_cancelado = false;
    // Bit buffer: bits below m_nb are the next stream bits; above them only zeros or the
    // true bits that follow, so reloading a byte there is harmless.
    uint64_t m_bb = 0;
    unsigned m_nb = 0;
    std::size_t m_o = 0;       // next output position in the window
    std::size_t m_escrito = 0; // first window byte not yet written
    unsigned m_bits_dist = 0;
    const TablasExp& m_t = tablas_exp();
};

bool Expansor::carga()
{
    if (m_agotado)
        return false;
    const std::ptrdiff_t n = m_lee(m_ent.get(), EXP_ENTRADA);
    if (n <= 0) {
        m_agotado = true;
        m_cancelado = n < 0;
        return false;
    }
    m_p = m_ent.get();
    m_fin = m_p + (static_cast<std::size_t>(n) < EXP_ENTRADA ? n : EXP_ENTRADA);
    return true;
}

// Tops the bit buffer up to at least 57 bits while input lasts.
void Expansor::rellena()
{
    if (m_fin - m_p >= 8) {
        m_bb |= carga64(m_p) << m_nb;
        m_p += (63 - m_nb) >> 3;
        m_nb |= 56;
        return;
    }
    while (m_nb <= 56) {
        if (m_p == m_fin && !carga())
            return;
        m_bb |= static_cast<uint64_t>(*m_p++) << m_nb;
        m_nb += 8;
    }
}

bool Expansor::vacia()
{
    if (m_o > m_escrito && !m_graba(m_ven.get() + m_escrito, m_o - m_escrito)) {
        m_cancelado = true;
        return false;
    }
    m_escrito = m_o;
    return true;
}

// Decodes one symbol. SEGURO: the buffer may hold fewer bits than a symbol can take, so the
// symbol is decoded from the zeros above them and rejected when it needed more bits.
template <bool TEXTO, bool SEGURO> int Expansor::simbolo(bool& fin)
{
    uint64_t bb = m_bb;
    unsigned k;
    if (!(bb & 1)) {
        unsigned byte;
        if constexpr (TEXTO) {
            const unsigned e = m_t.lit[(bb >> 1) & ((1u << BITS_TAB_LIT) - 1)];
            byte = e & 0xFF;
            k = 1 + (e >> 8);
        } else {
            byte = (bb >> 1) & 0xFF;
            k = 9;
        }
        if (SEGURO && k > m_nb)
            return ERR_DATOS;
        m_bb = bb >> k;
        m_nb -= k;
        m_ven[m_o++] = static_cast<uint8_t>(byte);
        return CORRECTO;
    }
    const EntLong el = m_t.lon[(bb >> 1) & ((1u << BITS_TAB_LONG) - 1)];
    k = 1 + el.bits;
    const unsigned lon = el.base + static_cast<unsigned>((bb >> k) & ((1u << el.extra) - 1));
    k += el.extra;
    if (lon == LONG_FIN) {
        if (SEGURO && k > m_nb)
            return ERR_DATOS;
        m_bb = bb >> k;
        m_nb -= k;
        fin = true;
        return CORRECTO;
    }
    bb >>= k;
    const EntDist ed = m_t.dist[bb & ((1u << BITS_TAB_DIST) - 1)];
    const unsigned bajos = lon == 2 ? 2 : m_bits_dist;
    bb >>= ed.bits;
    const std::size_t dist = ((static_cast<std::size_t>(ed.simbolo) << bajos) |
                              static_cast<std::size_t>(bb & ((1u << bajos) - 1))) +
                             1;
    k += ed.bits + bajos;
    if (SEGURO && k > m_nb)
        return ERR_DATOS;
    m_bb = bb >> bajos;
    m_nb -= k;
    // The window keeps the last 4096 bytes, so a reach beyond it is one before the start.
    if (dist > m_o)
        return ERR_DATOS;
    uint8_t* d = m_ven.get() + m_o;
    const uint8_t* s = d - dist;
    if (dist >= 8) {
        for (unsigned i = 0; i < lon; i += 8)
            std::memcpy(d + i, s + i, 8);
    } else if (dist == 1) {
        std::memset(d, *s, lon);
    } else {
        for (unsigned i = 0; i < lon; ++i)
            d[i] = s[i];
    }
    m_o += lon;
    return CORRECTO;
}

template <bool TEXTO> int Expansor::bucle()
{
    bool fin = false;
    while (!fin) {
        if (m_nb < MAX_BITS_SIMBOLO) {
            rellena();
            if (m_cancelado)
                return CANCELADO;
        }
        const int r =
            m_nb >= MAX_BITS_SIMBOLO ? simbolo<TEXTO, false>(fin) : simbolo<TEXTO, true>(fin);
        if (r != CORRECTO) {
            vacia();
            return r;
        }
        if (m_o >= EXP_HISTORIA + EXP_BLOQUE) {
            if (!vacia())
                return CANCELADO;
            std::memmove(m_ven.get(), m_ven.get() + m_o - EXP_HISTORIA, EXP_HISTORIA);
            m_o = m_escrito = EXP_HISTORIA;
        }
    }
    return vacia() ? CORRECTO : CANCELADO;
}

int Expansor::ejecuta()
{
    uint8_t cab[2];
    for (int i = 0; i < 2; ++i) {
        if (m_p == m_fin && !carga())
            return m_cancelado ? CANCELADO : ERR_DATOS;
        cab[i] = *m_p++;
    }
    if (cab[1] < 4 || cab[1] > 6)
        return ERR_DICCIONARIO;
    m_bits_dist = cab[1];
    switch (cab[0]) {
    case BINARIO:
        return bucle<false>();
    case TEXTO:
        return bucle<true>();
    default:
        return ERR_MODO;
    }
}

} // namespace

int explode(const Lector& lee, const Escritor& graba)
{
    try {
        Expansor e(lee, graba);
        return e.ejecuta();
    } catch (const std::bad_alloc&) {
        return ERR_MEMORIA;
    } catch (...) {
        return CANCELADO; // a callback threw
    }
}

int explode(const uint8_t* datos, std::size_t n, std::vector<uint8_t>& sal)
{
    return procesa_memoria(datos, n, sal, n * 3,
                           [](const Lector& l, const Escritor& g) { return explode(l, g); });
}

int explode(std::string_view datos, std::string& sal)
{
    return procesa_memoria(reinterpret_cast<const uint8_t*>(datos.data()), datos.size(), sal,
                           datos.size() * 3,
                           [](const Lector& l, const Escritor& g) { return explode(l, g); });
}

} // namespace dcl
