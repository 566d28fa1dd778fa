// Photos of the drawing on screen and on disk: the cache of loaded photos, drawing one photo
// reference, cutting photos into tiles, and the drawing rendered into a raster picture.
#include "framework/drawing/pinta/fotos.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "framework/core/campos.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/drawing/pinta/ima.h"
#include "framework/sys/caminos.h"

namespace
{

// Number of pictures kept loaded at once for each drawing.
constexpr int HUECOS = 16;

// Slot 0 is the oldest; a miss reuses it and moves it to the end.
struct Ccache_fotos {
    // Parallel arrays. An empty key marks a slot that was never filled or whose load failed, and
    // such a slot is never matched.
    std::unique_ptr<Cima> hueco[HUECOS];
    std::string clave[HUECOS];
};

// Built on first use and kept in the drawing's generic pointer, so every call with the same
// drawing shares it. The pointer is read back as this type.
Ccache_fotos& cache(Cdibujo& d)
{
    if (!d.fotos)
        d.fotos = std::make_shared<Ccache_fotos>();
    return *static_cast<Ccache_fotos*>(d.fotos.get());
}

// Text after the last slash or backslash: "fotos\\a.jpg" gives "a.jpg". Null gives an empty
// string.
std::string sin_carpeta(const char* t)
{
    std::string s = t ? t : "";
    size_t b = s.find_last_of("/\\");
    return b == std::string::npos ? s : s.substr(b + 1);
}

// Device pixels of a drawing point in the view.
Cpun a_pixeles(const Cvista& v, Cpunto p)
{
    const double vw = double(v.visible.x1) - v.visible.x0, vh = double(v.visible.y1) - v.visible.y0;
    const double dw = double(v.dispositivo.der) - v.dispositivo.izq;
    const double dh = double(v.dispositivo.sup) - v.dispositivo.inf;
    return {vw ? redondea(v.dispositivo.izq + (double(p.x) - v.visible.x0) * dw / vw) : 0,
            vh ? redondea(v.dispositivo.inf + (double(p.y) - v.visible.y0) * dh / vh) : 0};
}

} // namespace

int lee_imagen(Cdibujo& d, Cima& ima, const char* texto)
{
    const std::string ruta = d.archivo_foto(texto);
    if (ruta.empty())
        return error_mensaje("%s (%s)", LEN("Ortofoto no encontrada"), texto ? texto : "");
    return ima.lee(ruta.c_str());
}

// Cache keyed by file name without folder. A hit does not move its slot, so slot order follows
// load time, not use.
Cima* foto_en_cache(Cdibujo& d, const char* texto)
{
    Ccache_fotos& c = cache(d);
    const std::string k = sin_carpeta(texto);
    for (int i = 0; i < HUECOS; ++i)
        if (c.hueco[i] && !c.clave[i].empty() && c.clave[i][0] == k[0] && c.clave[i] == k)
            return c.hueco[i].get();
    // The oldest Cima object is reused rather than freed, and the other slots shift down one
    // place.
    std::unique_ptr<Cima> ima = std::move(c.hueco[0]);
    if (!ima)
        ima = std::make_unique<Cima>();
    for (int i = 1; i < HUECOS; ++i) {
        c.hueco[i - 1] = std::move(c.hueco[i]);
        c.clave[i - 1] = std::move(c.clave[i]);
    }
    // The key stays empty until loading and filtering succeed, so a failed load is retried next
    // time instead of being found.
    c.clave[HUECOS - 1].clear();
    Cima* r = ima.get();
    c.hueco[HUECOS - 1] = std::move(ima);
    if (lee_imagen(d, *r, texto))
        return nullptr;
    if (!d.texto_ajustes.empty() && r->filtro(d.texto_ajustes.c_str()))
        return nullptr;
    c.clave[HUECOS - 1] = k;
    return r;
}

// Needs an 'F' entity with text and at least two points.
int pinta_foto(Cdibujo& d, Cvista& v, const Centidad& e, Cdibdc& dc)
{
    if (e.tip != 'F' || !e.texto() || e.punn() < 2)
        return 0;
    const Crecv caja = e.limite();
    const double vw = double(v.visible.x1) - v.visible.x0;
    // With mcal 0 the factor is 2, so a box narrower than half the visible width is reported as
    // too small and not loaded.
    if (double(ancho_rec(caja)) * (d.mcal + 2) < vw)
        return 2;
    if (!se_solapan(caja, v.visible))
        return 0;
    Cima* ima = foto_en_cache(d, e.texto());
    if (!ima)
        return -1;
    // Top-left and bottom-right corners of the box in device pixels. The picture is blitted in
    // pixel mapping, then the drawing mapping is restored for later entities.
    const Cpun a = a_pixeles(v, {caja.x0, caja.y1}), b = a_pixeles(v, {caja.x1, caja.y0});
    const Crec t = ima->tamano_rec();
    v.mapea_pixeles(&dc);
    ima->dibuja(dc, t, Crec(a.x, a.y, b.x, b.y));
    v.mapea_dibujo(&dc);
    return 1;
}

// `capi` is 1-based. Returns 1 when the target layer "<code>-<b>x<c>" or its 'F' geometry is not
// found.
int trocea_fotos(Cdibujo& d, int capi, int b, int c)
{
    if (capi < 1 || capi > static_cast<int>(d.capl.size()))
        return condicion_rota("capi<1 || capi>capl.num()", "vekfot", __LINE__);
    if (b < 1 || c < 1)
        return error_mensaje("%s (%dx%d)", LEN("División incorrecta"), b, c);
    const std::string cod = d.capl[capi - 1].cod + formatea("-%dx%d", b, c);
    const int destino = d.busca_capa(cod.c_str(), 1, true);
    if (!destino)
        return 1;
    const int gd = d.busca_geometria(destino, 'F', 0, true, nullptr);
    if (gd < 1)
        return 1;
    // The source data are read first: the target may be the same list.
    std::vector<Centidad> fotos;
    for (const Cgeo& g : d.capl[capi - 1].geol) {
        if (g.tip != 'F')
            continue;
        Centidad e;
        for (int k = 0; k < g.numero_datos(); ++k)
            if (e.lee(g, k) == 0 && e.punn() == 2 && e.texto())
                fotos.push_back(e);
    }
    for (const Centidad& e : fotos) {
        Cima foto;
        if (int r = lee_imagen(d, foto, e.texto()))
            return r;
        const int32_t W = foto.ancho(), H = foto.alto();
        // The box from bottom to top: row 1 is the lowest strip, the last pixel rows.
        const Crecv r = e.limite();
        // Keeps the source's corner order, so each tile reference has the same orientation as its
        // photo.
        const bool arriba_primero = e.punl[0].y > e.punl[1].y;
        const int64_t x0 = r.x0, y0 = r.y0, dx = ancho_rec(r), dy = alto_rec(r);
        for (int k = 0; k < b; ++k)
            for (int l = 1; l <= c; ++l) {
                // A nonzero answer from the progress message ends the cut with that value.
                if (int s = aviso_texto("%s: %dx%d", e.texto(), k + 1, l))
                    return s;
                const std::string nombre = nombre_tesela(e.texto(), k + 1, l);
                if (nombre.empty())
                    return error_mensaje("%s (%s)", LEN("Nombre de archivo no válido"), e.texto());
                Cima tesela;
                tesela.copia(foto);
                // Pixel rows count from the top, so tile row l (from the bottom) takes rows
                // H/c*(c-l)..H/c*(c-l+1). With W=1000, H=600, b=2, c=3, k=0, l=1 this is "recorta
                // 0 400 500 600". Integer division leaves any remainder pixels out.
                const std::string filtro =
                    formatea("recorta %d %d %d %d", W / b * k, H / c * (c - l), W / b * (k + 1),
                             H / c * (c - l + 1));
                if (int s = tesela.filtro(filtro.c_str()))
                    return s;
                const std::string ruta = d.ruta_dibujo(nombre.c_str());
                if (ruta.empty())
                    return error_mensaje("%s (%s)", LEN("Nombre de archivo no válido"),
                                         nombre.c_str());
                if (int s = tesela.graba(ruta.c_str(), ""))
                    return s;
                const int32_t xa = acota(x0 + dx / b * k), xb = acota(x0 + dx / b * (k + 1));
                const int32_t ya = acota(y0 + dy / c * (l - 1)), yb = acota(y0 + dy / c * l);
                Cpuntos pl =
                    arriba_primero ? Cpuntos{{xa, yb}, {xb, ya}} : Cpuntos{{xa, ya}, {xb, yb}};
                // Fetched for each tile. Only the cached copies in `fotos` are read, so appending
                // here does not disturb them.
                Cgeo& g = d.capl[destino - 1].geol[gd - 1];
                g.tip = 'F';
                g.punl.insert(g.punl.end(), pl.begin(), pl.end());
                g.datl.push_back(2);
                // One text for each data entry, holding the tile's file name.
                g.texl.resize(g.datl.size());
                g.texl.back() = nombre;
                ++d.modificado;
            }
    }
    // The extent is recomputed once, after all tiles are appended.
    d.capl[destino - 1].geol[gd - 1].extension();
    return 0;
}

int mapa_bits(Cdibujo& d, Cima& sal, const char* opciones, int tipo)
{
    sal.libera();
    int x = lee_opcion(opciones, 'x', 0, 1), y = lee_opcion(opciones, 'y', 0, 1);
    const double w = double(ancho_rec(d.rec)), h = double(alto_rec(d.rec));
    // Sizes past the int range, and NaN from an empty extent, become INT_MAX, which then fails the
    // pixel limit below.
    auto lado = [](double v) { return v > 2147483647.0 || v != v ? 2147483647 : redondea(v); };
    // Only x or only y derives the other from the aspect. With neither, an extent of 2000x1000
    // gives 512x256.
    if (x != 0)
        y = lado(h * x / w);
    else if (y != 0)
        x = lado(w * y / h);
    else {
        x = 512;
        y = lado(h * x / w);
    }
    if (x <= 0 || y <= 0 || int64_t(x) * y > MAXIMO_PIXELES)
        return error_mensaje("%s (%dx%d)", LEN("CreateCompatibleBitmap"), x, y), -1;
    Cdibdc dc;
    if (dc.bitmap(x, y, true, 96))
        return -1;
    // White background when `mfon` is set, black otherwise. The view maps the whole drawing extent
    // onto the bitmap.
    dc.hdc->FillRect(Crec(0, 0, x, y),
                     Cbrocha_dc{{BS_SOLID, d.mfon ? RGB(255, 255, 255) : RGB(0, 0, 0), 0}, {}});
    Cvista v(&d);
    v.dc = &dc;
    v.dispositivo = Crec(0, 0, x, y);
    v.visible = d.rec;
    pinta(d, v, tipo);
    return sal.de_mapa_bits(dc.mapa) ? -1 : 0;
}

// The same options string gives both the size and the save options.
int graba_imagen(Cdibujo& d, const char* archivo, const char* opciones, int tipo)
{
    Cima ima;
    if (int r = mapa_bits(d, ima, opciones, tipo))
        return r;
    return ima.graba(archivo, opciones);
}
