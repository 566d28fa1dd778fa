/*
 * Keeps each issued bitmap in one process-wide map from handle number to image, so a number is
 * usable only while its entry exists. crea_mapa hands out the next number; lookups, the text
 * parser and the copy all go through the map, so an unknown number gives null or 0. A selection
 * count blocks borra_mapa until every selection is released.
 */
#include "framework/graphics/mapa.h"

#include <cstdlib>
#include <map>
#include <memory>

namespace
{

struct Cmapa_vivo {
    std::unique_ptr<QImage> imagen;
    int seleccionado = 0;
    bool efimero = false;
};

struct Cregistro_mapas {
    std::map<HBITMAP, Cmapa_vivo> vivos;
    HBITMAP siguiente = 1;
};

Cregistro_mapas& registro_mapas()
{
    // Built on first use and shared by every function here.
    static Cregistro_mapas r;
    return r;
}

} // namespace

HBITMAP crea_mapa(QImage imagen)
{
    Cregistro_mapas& r = registro_mapas();
    // Post-increment hands out the current number; the counter skips 0 when it wraps, since 0
    // means no bitmap.
    HBITMAP h = r.siguiente++;
    if (r.siguiente == 0)
        r.siguiente = 1;
    r.vivos[h].imagen = std::make_unique<QImage>(std::move(imagen));
    return h;
}

QImage* imagen_mapa(HBITMAP h)
{
    Cregistro_mapas& r = registro_mapas();
    auto it = r.vivos.find(h);
    return it == r.vivos.end() ? nullptr : it->second.imagen.get();
}

int borra_mapa(HBITMAP h)
{
    Cregistro_mapas& r = registro_mapas();
    auto it = r.vivos.find(h);
    if (it == r.vivos.end() || it->second.seleccionado > 0)
        return -1;
    r.vivos.erase(it);
    return 0;
}

HBITMAP copia_mapa_bits(HBITMAP h)
{
    QImage* i = imagen_mapa(h);
    return i ? crea_mapa(i->copy()) : 0;
}

HBITMAP mapa_de_texto(const char* texto)
{
    if (!texto)
        return 0;
    char* fin = nullptr;
    // Base 10, parsing stops at the first non-digit, so "12abc" reads as 12; zero and values
    // beyond 32 bits are refused before the cast, so nothing is truncated into another handle.
    unsigned long long v = std::strtoull(texto, &fin, 10);
    if (fin == texto || v == 0 || v > 0xFFFFFFFFull)
        return 0;
    HBITMAP h = static_cast<HBITMAP>(v);
    return imagen_mapa(h) ? h : 0;
}

void marca_mapa_seleccionado(HBITMAP h, bool seleccionado)
{
    Cregistro_mapas& r = registro_mapas();
    auto it = r.vivos.find(h);
    if (it == r.vivos.end())
        return;
    // A count rather than a flag, so nested selections each need their own release; clamping at 0
    // keeps an extra release harmless.
    it->second.seleccionado += seleccionado ? 1 : -1;
    if (it->second.seleccionado < 0)
        it->second.seleccionado = 0;
}

void marca_mapa_efimero(HBITMAP h)
{
    Cregistro_mapas& r = registro_mapas();
    auto it = r.vivos.find(h);
    if (it != r.vivos.end())
        it->second.efimero = true;
}

bool mapa_efimero(HBITMAP h)
{
    Cregistro_mapas& r = registro_mapas();
    auto it = r.vivos.find(h);
    return it != r.vivos.end() && it->second.efimero;
}

int mapas_vivos()
{
    return static_cast<int>(registro_mapas().vivos.size());
}
