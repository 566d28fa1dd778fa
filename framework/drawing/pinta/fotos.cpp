#include "framework/drawing/pinta/fotos.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "framework/core/mem.h"
#include "framework/drawing/pinta/ima.h"
#include "framework/drawing/pinta/vista.h"

namespace
{

class Cfotos : public Ccache_fotos
{
public:
    struct Cranura {
        std::string clave;
        std::unique_ptr<Cima> ima;
    };
    Cranura ranuras[FOTOS_CACHE];
};

std::string clave_foto(const char* texto)
{
    std::string n = texto ? texto : "";
    const size_t b = n.find_last_of("/\\");
    return b == std::string::npos ? n : n.substr(b + 1);
}

Cfotos& cache_de(Cdibujo& d)
{
    if (!d.fotos)
        d.fotos = std::make_unique<Cfotos>();
    return static_cast<Cfotos&>(*d.fotos);
}

Crecv caja_esquinas(const Cpuntos& p)
{
    Crecv r{p[0].x, p[0].y, p[0].x, p[0].y};
    for (const Cpunto& q : p) {
        r.x0 = std::min(r.x0, q.x), r.y0 = std::min(r.y0, q.y);
        r.x1 = std::max(r.x1, q.x), r.y1 = std::max(r.y1, q.y);
    }
    return r;
}

} // namespace

int lee_imagen(const Cdibujo& d, Cima& ima, const char* texto)
{
    std::string ruta = d.archivo_foto(texto);
    if (ruta.empty()) // not found: the image object names the missing file
        ruta = texto ? texto : "";
    return ima.lee(ruta.c_str());
}

int pinta_foto(Cdibujo& d, Cvista& v, const Cpuntos& esquinas, const char* texto, Cdibdc& dc)
{
    if (!texto || !*texto || esquinas.empty())
        return 0;
    const Crecv caja = caja_esquinas(esquinas);
    if ((double(caja.x1) - caja.x0) * (double(d.mcal) + 2) < double(v.visible.x1) - v.visible.x0)
        return 2;
    if (caja.x1 < v.visible.x0 || caja.x0 > v.visible.x1 || caja.y1 < v.visible.y0 ||
        caja.y0 > v.visible.y1)
        return 0;
    Cfotos& c = cache_de(d);
    const std::string clave = clave_foto(texto);
    Cima* ima = nullptr;
    for (Cfotos::Cranura& r : c.ranuras)
        if (r.ima && !r.clave.empty() && r.clave[0] == clave[0] && r.clave == clave) {
            ima = r.ima.get();
            break;
        }
    if (!ima) {
        // The oldest slot's image is reused for the newcomer, which goes last; an image that
        // cannot be loaded goes back to the oldest place, so it never evicts a good one.
        Cfotos::Cranura nueva = std::move(c.ranuras[0]);
        if (!nueva.ima)
            nueva.ima = std::make_unique<Cima>();
        nueva.clave.clear();
        int e = lee_imagen(d, *nueva.ima, texto);
        if (e == 0 && !d.texto_ajustes.empty())
            e = nueva.ima->filtro(d.texto_ajustes.c_str()) ? -1 : 0;
        if (e) {
            nueva.ima->libera();
            c.ranuras[0] = std::move(nueva);
            return e;
        }
        std::move(c.ranuras + 1, c.ranuras + FOTOS_CACHE, c.ranuras);
        nueva.clave = clave;
        c.ranuras[FOTOS_CACHE - 1] = std::move(nueva);
        ima = c.ranuras[FOTOS_CACHE - 1].ima.get();
    }
    // The image's top row goes to the box's upper edge: in the drawing's y-up mapping that
    // is the larger y.
    const Crec t = ima->tamano_rec();
    ima->dibuja(dc, t, Crec(caja.x0, caja.y1, caja.x1, caja.y0));
    return 1;
}

std::vector<std::string> claves_fotos(const Cdibujo& d)
{
    std::vector<std::string> l;
    if (const auto* c = dynamic_cast<const Cfotos*>(d.fotos.get()))
        for (const Cfotos::Cranura& r : c->ranuras)
            l.push_back(r.ima ? r.clave : std::string());
    return l;
}

void numera_seleccion(Cdibujo& d, Cvista& v)
{
    if (!d.msel || d.seleccion.empty() || !v.dc || !v.dc->hdc)
        return;
    Cestilo s = v.sel;
    if (const Ccap* c = v.capa_especial("_SEL"); c && !c->estilo.texto.empty())
        s.de_texto(c->estilo.texto.c_str());
    s.fonalt = -10;
    v.estilo(s, s.fonalt, 0);
    Chdc& h = *v.dc->hdc;
    if (v.alto_capa > 0)
        v.dc->fon.alta_altura(v.fuente_capa, v.alto_capa);
    const uint32_t antes = h.SetTextAlign(TA_BOTTOM | TA_LEFT);
    Cpuntos pl;
    char n[16];
    for (const Centidad& e : d.seleccion) {
        const Crecv r = e.limite();
        if (r.x1 < v.visible.x0 || r.x0 > v.visible.x1 || r.y1 < v.visible.y0 ||
            r.y0 > v.visible.y1)
            continue;
        pl.clear();
        e.contorno(pl);
        for (size_t i = 0; i < pl.size(); ++i) {
            std::snprintf(n, sizeof n, "%d", static_cast<int>(i + 1));
            h.TextOut(pl[i].x, pl[i].y, n, -1);
        }
    }
    h.SetTextAlign(antes);
}
