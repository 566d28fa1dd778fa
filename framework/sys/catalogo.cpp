#include "framework/sys/catalogo.h"

#include <cstring>

#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"

namespace
{

constexpr const char* MARCA_CATALOGO = "CATDIS161294";
constexpr int CABECERA_CATALOGO = 64;

int fuera_de_limites()
{
    return error_mensaje("%s", LEN("Fuera de límites"));
}

void agrega_u32(std::vector<char>& b, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        b.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
}

uint32_t u32_de(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return u[0] | (u[1] << 8) | (u[2] << 16) | (static_cast<uint32_t>(u[3]) << 24);
}

} // namespace

int graba_imagen(const Clis& lista, Clis& buffer)
{
    const uint32_t bytes =
        static_cast<uint32_t>(lista.numero()) * static_cast<uint32_t>(lista.tam());
    std::vector<char> b;
    agrega_u32(b, bytes);
    if (buffer.escribe(b.data(), 4, -1))
        return -1;
    return bytes ? buffer.escribe(lista.datos(), static_cast<int>(bytes), -1) : 0;
}

int lee_imagen(Clis& lista, const Clis& buffer, int32_t& pos)
{
    const int64_t total = buffer.numero();
    if (pos < 0 || pos + 4 > total)
        return fuera_de_limites();
    const uint32_t bytes = u32_de(buffer.datos() + pos);
    if (static_cast<int64_t>(pos) + 4 + bytes > total)
        return fuera_de_limites();
    Clis nueva(lista.tam());
    if (nueva.numero(static_cast<int>(bytes / lista.tam())))
        return -1;
    if (nueva.numero() > 0)
        std::memcpy(nueva.datos(), buffer.datos() + pos + 4,
                    static_cast<size_t>(nueva.numero()) * lista.tam());
    lista.traspasa(nueva);
    pos += 4 + static_cast<int32_t>(bytes);
    return 0;
}

int graba_imagen_listas(const std::vector<Clis>& listas, Clis& buffer)
{
    std::vector<char> b;
    agrega_u32(b, static_cast<uint32_t>(listas.size()));
    if (buffer.escribe(b.data(), 4, -1))
        return -1;
    for (const Clis& l : listas)
        if (int e = graba_imagen(l, buffer))
            return e;
    return 0;
}

int lee_imagen_listas(std::vector<Clis>& listas, const Clis& buffer, int32_t& pos)
{
    if (pos < 0 || pos + 4 > buffer.numero())
        return fuera_de_limites();
    const uint32_t n = u32_de(buffer.datos() + pos);
    // Each image takes at least its 4-byte length: a count beyond that is corrupt.
    if (n > static_cast<uint32_t>(buffer.numero() - pos - 4) / 4)
        return fuera_de_limites();
    int32_t p = pos + 4;
    std::vector<Clis> leidas;
    for (uint32_t i = 0; i < n; ++i) {
        leidas.emplace_back(4);
        if (int e = lee_imagen(leidas.back(), buffer, p))
            return e;
    }
    listas = std::move(leidas);
    pos = p;
    return 0;
}

int graba_catalogo(const char* nombre, const std::vector<const char*>& textos)
{
    std::vector<char> b(CABECERA_CATALOGO, 0);
    std::memcpy(b.data(), MARCA_CATALOGO, std::strlen(MARCA_CATALOGO) + 1);
    std::vector<char> pool;
    std::vector<uint32_t> desplazamientos;
    for (const char* t : textos) {
        desplazamientos.push_back(static_cast<uint32_t>(pool.size()));
        const char* s = t ? t : "";
        pool.insert(pool.end(), s, s + std::strlen(s) + 1);
    }
    agrega_u32(b, static_cast<uint32_t>(textos.size()));
    agrega_u32(b, static_cast<uint32_t>(pool.size()));
    for (uint32_t d : desplazamientos)
        agrega_u32(b, d);
    b.insert(b.end(), pool.begin(), pool.end());
    return arcgraba_bytes(nombre, b.data(), static_cast<int64_t>(b.size()));
}

int Ccatalogo::abre(const char* nombre)
{
    cierra();
    if (m_archivo.abre_lectura(nombre, true))
        return -1;
    char cabecera[CABECERA_CATALOGO + 1] = {};
    if (m_archivo.lee_exacto(cabecera, CABECERA_CATALOGO))
        return -1;
    if (cabecera[0] != MARCA_CATALOGO[0] || compara_texto(cabecera, MARCA_CATALOGO, 0) != 0) {
        const int e =
            error_mensaje("%s (%s <> %s)", LEN("Dato fuera de límites"), MARCA_CATALOGO, cabecera);
        cierra();
        return e;
    }
    char nm[8];
    if (m_archivo.lee_exacto(nm, 8)) {
        cierra();
        return -1;
    }
    const uint32_t n = u32_de(nm), m = u32_de(nm + 4);
    // The counts must fit the file.
    if (static_cast<int64_t>(72) + 4LL * n + m > m_archivo.longitud() || n > 0x7FFFFFFF) {
        cierra();
        return error_mensaje("%s (%s)", LEN("Archivo de tamaño incorrecto o insuficiente"), nombre);
    }
    m_numero = static_cast<int>(n);
    m_pool = m;
    return 0;
}

int Ccatalogo::lee(int i, Clis& texto)
{
    if (!m_archivo.abierto() || i < 0 || i >= m_numero)
        return -1;
    char d[4];
    if (m_archivo.posiciona(72 + 4LL * i, SEEK_SET) || m_archivo.lee_exacto(d, 4))
        return -1;
    const uint32_t desp = u32_de(d);
    if (desp >= m_pool)
        return error_mensaje("%s", LEN("Fuera de límites"));
    if (m_archivo.posiciona(72 + 4LL * m_numero + desp, SEEK_SET))
        return -1;
    return m_archivo.lee_campo(texto, nullptr) < 0 ? -1 : 0;
}

const char* Ccatalogo::texto(int i)
{
    Clis t(1);
    if (lee(i, t))
        return "";
    return texto_temporal(t.texto());
}

void Ccatalogo::cierra()
{
    m_archivo.cierra();
    m_numero = 0;
    m_pool = 0;
}
