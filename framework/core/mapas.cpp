#include "framework/core/mapas.h"

#include "framework/core/colacion.h"
#include "framework/core/mem.h"

namespace
{

// The order of the text-pointer key of keyed sorts (CLAVE_PUNTERO_TEXTO): collation order,
// so a map sorted by Clis::ordena is searched here alike.
int compara_texto_mapa(const char* a, const char* b)
{
    return compara_texto(a, b, 0);
}

// Binary search: position + 1 when found (position in `pos`), else 0 (insertion place).
template <class F> int busca_mapa(const Clis& mapa, int& pos, F compara)
{
    int bajo = 0;
    int alto = mapa.numero();
    const Centero_texto* r = reinterpret_cast<const Centero_texto*>(mapa.datos());
    while (bajo < alto) {
        const int medio = bajo + (alto - bajo) / 2;
        const int c = compara(r[medio]);
        if (c == 0) {
            pos = medio;
            return medio + 1;
        }
        if (c < 0)
            bajo = medio + 1;
        else
            alto = medio;
    }
    pos = bajo;
    return 0;
}

// As Clis::inserta_entero_texto, but an empty text is kept as "" rather than null, so that
// texto_de_entero never answers a present value as absent.
int inserta_mapa(Clis& mapa, int pos, int32_t valor, const char* texto)
{
    Centero_texto r{valor, duplica_texto(texto ? texto : "", true)};
    if (!r.texto)
        return -1;
    if (const int e = mapa.inserta(pos, 1, &r); e != 0) {
        alibera(&r.texto);
        return e;
    }
    return 0;
}

} // namespace

const char* texto_de_entero(int32_t valor, const Clis& mapa)
{
    int pos = 0;
    if (!busca_mapa(mapa, pos, [valor](const Centero_texto& r) {
            return r.valor < valor ? -1 : r.valor > valor ? 1 : 0;
        }))
        return nullptr;
    return reinterpret_cast<const Centero_texto*>(mapa.datos())[pos].texto;
}

int agrega_entero_unico(int32_t valor, Clis& mapa, const char* texto)
{
    int pos = 0;
    if (busca_mapa(mapa, pos, [valor](const Centero_texto& r) {
            return r.valor < valor ? -1 : r.valor > valor ? 1 : 0;
        }))
        return 1;
    return inserta_mapa(mapa, pos, valor, texto);
}

int pon_entero_de_texto(const char* texto, int32_t valor, Clis& mapa)
{
    int pos = 0;
    if (busca_mapa(mapa, pos, [texto](const Centero_texto& r) {
            return compara_texto_mapa(r.texto, texto);
        })) {
        reinterpret_cast<Centero_texto*>(mapa.datos())[pos].valor = valor;
        return 1;
    }
    return inserta_mapa(mapa, pos, valor, texto);
}

void libera_mapa(Clis& mapa)
{
    mapa.libera_entero_texto();
}

void Cdoblelis::vacia()
{
    libera_mapa(lista1);
    libera_mapa(lista2);
    numero1 = 0;
    numero2 = 0;
}
