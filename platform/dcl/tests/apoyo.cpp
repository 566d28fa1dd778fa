/*
 * Supports the codec tests with a plain expander and sample data. explode_lento reads the stream
 * one bit at a time through LectorBits and decodes each symbol with Canonico, which rebuilds the
 * codes from the length tables the codec also uses, so the two expanders can be compared. Bits
 * writes hand-made streams in the bit order LectorBits reads, and the three generators draw their
 * bytes from std::mt19937 seeded by the caller.
 */
#include "platform/dcl/tests/apoyo.h"

#include "platform/dcl/intern/tablas.h"

#include <algorithm>
#include <random>
#include <string>

namespace dcl_prueba
{

namespace
{

// Starts at byte 2, past the mode and dictionary bytes, and takes bits from bit 0 of each byte
// upward.
struct LectorBits {
    const std::vector<uint8_t>& ent;
    std::size_t pos = 2;
    unsigned bit = 0;

    // Puts `n` bits into `v`, the first one in bit 0. Returns false as soon as the bytes run out,
    // with `v` partly filled, so callers treat false as a fault.
    bool lee(unsigned n, unsigned& v)
    {
        v = 0;
        for (unsigned i = 0; i < n; ++i) {
            if (pos >= ent.size())
                return false;
            v |= ((ent[pos] >> bit) & 1u) << i;
            if (++bit == 8) {
                bit = 0;
                ++pos;
            }
        }
        return true;
    }
};

// Canonical code by counts per length and the symbols sorted by length.
struct Canonico {
    int cuenta[17] = {};
    std::vector<int> simbolos;

    Canonico(const uint8_t* bits, int n)
    {
        for (int i = 0; i < n; ++i)
            ++cuenta[bits[i]];
        for (int l = 1; l <= 16; ++l)
            for (int i = 0; i < n; ++i)
                if (bits[i] == l)
                    simbolos.push_back(i);
    }

    // Each code bit arrives inverted.
    int decodifica(LectorBits& lb) const
    {
        // codigo holds the bits read so far, primero the first code of length l, and indice where
        // that code's symbol sits in simbolos. Example: length code 11011 arrives as 00100; after
        // five bits codigo is 27, primero 26 and indice 7, which gives simbolos[8], symbol 8.
        int codigo = 0, primero = 0, indice = 0;
        for (int l = 1; l <= 16; ++l) {
            unsigned b;
            if (!lb.lee(1, b))
                return -1;
            codigo |= static_cast<int>(b ^ 1u);
            if (codigo - primero < cuenta[l])
                return simbolos[indice + codigo - primero];
            indice += cuenta[l];
            primero = (primero + cuenta[l]) << 1;
            codigo <<= 1;
        }
        return -1;
    }
};

} // namespace

int explode_lento(const std::vector<uint8_t>& ent, std::vector<uint8_t>& sal)
{
    using namespace dcl::intern;
    static const Canonico lit(BITS_LIT, N_LIT), lon(BITS_LONG, N_LONG), dist(BITS_DIST, N_DIST);
    // The mode must be 0 (raw literals) or 1 (coded literals), and the dictionary byte must be 4
    // to 6.
    if (ent.size() < 2 || ent[0] > 1 || ent[1] < 4 || ent[1] > 6)
        return -1;
    const unsigned bits_dist = ent[1];
    LectorBits lb{ent};
    std::vector<uint8_t> res;
    for (;;) {
        unsigned marca, v;
        if (!lb.lee(1, marca))
            return -1;
        if (marca == 0) {
            if (ent[0] == 1) {
                const int s = lit.decodifica(lb);
                if (s < 0)
                    return -1;
                res.push_back(static_cast<uint8_t>(s));
            } else {
                if (!lb.lee(8, v))
                    return -1;
                res.push_back(static_cast<uint8_t>(v));
            }
            continue;
        }
        const int s = lon.decodifica(lb);
        if (s < 0 || !lb.lee(EXTRA_LONG[s], v))
            return -1;
        const unsigned l = BASE_LONG[s] + v;
        if (l == LONG_FIN)
            break;
        const int d = dist.decodifica(lb);
        // A length-2 copy carries two low distance bits; longer copies carry as many as the
        // dictionary byte says.
        const unsigned bajos = l == 2 ? 2 : bits_dist;
        if (d < 0 || !lb.lee(bajos, v))
            return -1;
        // Example with dictionary byte 4: symbol 0 and low bits 0001 give reach 2. The reach may
        // pass neither the bytes already written nor the window of 64 << bits_dist, that is 1024,
        // 2048 or 4096.
        const std::size_t reach = (static_cast<std::size_t>(d) << bajos | v) + 1;
        if (reach > res.size() || reach > (64u << bits_dist))
            return -1;
        // Byte by byte, so a reach shorter than the length repeats bytes this same copy just
        // wrote.
        for (unsigned i = 0; i < l; ++i)
            res.push_back(res[res.size() - reach]);
    }
    sal = std::move(res);
    return 0;
}

// Writes the low `cuantos` bits of `valor`, bit 0 first. A zero byte is appended whenever n is a
// multiple of 8, so the unused high bits stay 0.
void Bits::pon(uint32_t valor, unsigned cuantos)
{
    for (unsigned i = 0; i < cuantos; ++i) {
        if (n % 8 == 0)
            bytes.push_back(0);
        bytes.back() |= static_cast<uint8_t>(((valor >> i) & 1u) << (n % 8));
        ++n;
    }
}

std::vector<uint8_t> aleatorio(std::size_t n, uint32_t semilla)
{
    std::mt19937 g(semilla);
    std::vector<uint8_t> v(n);
    for (uint8_t& b : v)
        b = static_cast<uint8_t>(g());
    return v;
}

// Each record has a ~C line with a code, one of the units at PALABRAS[15..18], two to six words
// and a price. A random half of the records add a ~D line reusing the code. The text is cut to
// exactly n bytes.
std::vector<uint8_t> texto_bc3(std::size_t n, uint32_t semilla)
{
    static const char* const PALABRAS[] = {
        "EXCAVACIÓN", "ZANJA",   "TERRENO", "FLOJO",  "HORMIGÓN",  "armado",   "cimentación",
        "de",         "en",      "con",     "medios", "mecánicos", "incluso",  "transporte",
        "vertedero",  "m3",      "m2",      "ud",     "kg",        "ladrillo", "tabique",
        "enfoscado",  "mortero", "cemento", "peón",   "oficial",   "año",      "según",
    };
    constexpr std::size_t NP = sizeof(PALABRAS) / sizeof(PALABRAS[0]);
    std::mt19937 g(semilla);
    std::string s;
    while (s.size() < n) {
        const std::string cod = "E0" + std::to_string(g() % 10) + "AM0" + std::to_string(g() % 100);
        s += "~C|" + cod + "|" + PALABRAS[15 + g() % 4] + "|";
        for (unsigned i = 0, k = 2 + g() % 5; i < k; ++i)
            s += std::string(i ? " " : "") + PALABRAS[g() % NP];
        s += "|" + std::to_string(g() % 10000) + "." + std::to_string(g() % 100) + "|010101|0|\r\n";
        if (g() % 2)
            s += "~D|" + cod + "|O01OA0" + std::to_string(g() % 100) + "\\1\\" +
                 std::to_string(g() % 1000) + "\\|\r\n";
    }
    s.resize(n);
    return {s.begin(), s.end()};
}

std::vector<uint8_t> repeticiones(std::size_t n, uint32_t semilla)
{
    std::mt19937 g(semilla);
    std::vector<uint8_t> v;
    v.reserve(n);
    while (v.size() < n) {
        switch (g() % 4) {
        case 0: // a run of one byte
            v.insert(v.end(), 1 + g() % 1200, static_cast<uint8_t>(g()));
            break;
        case 1: // fresh bytes
            for (unsigned i = 0, k = 1 + g() % 40; i < k; ++i)
                v.push_back(static_cast<uint8_t>(g()));
            break;
        // Cases 2 and 3 both end up here. Reaches up to 5000 pass the largest window, and lengths
        // up to 701 pass the longest copy. Nothing is added while v is empty.
        default: // a repeat from anywhere in the last 5000 bytes, overlapping or not
            if (!v.empty()) {
                const std::size_t reach = 1 + g() % std::min<std::size_t>(v.size(), 5000);
                for (unsigned i = 0, k = 2 + g() % 700; i < k; ++i)
                    v.push_back(v[v.size() - reach]);
            }
        }
    }
    v.resize(n);
    return v;
}

} // namespace dcl_prueba
