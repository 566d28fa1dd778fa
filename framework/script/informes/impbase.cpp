// The base of the output devices: page frame, page hooks, columns, forwarding to the tables.
#include <algorithm>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/graphics/dibimp.h"
#include "framework/script/informes/Cscrimp.h"
#include "framework/script/informes/imp.h"

// The body is the level 0 table and the header the level 1 table. Script calls reach one or the
// other depending on seccion.
Cimp::Cimp(Cscript* host) : Cbas("impIMP", host), cuerpo(this, 0), cabecera(this, 1)
{
    // The embedded tables are never handed out: they keep one reference of their own so
    // that nothing ever deletes them.
    cuerpo.agrega_ref();
    cabecera.agrega_ref();
}

Cimp::~Cimp()
{
    // Only the rows are cleared: both tables are members and end with the device.
    cuerpo.limpia();
    cabecera.limpia();
}

int Cimp::estado_host() const
{
    Cscript* h = dueno();
    // Without a host the state reads as 0, as when running.
    return h ? h->estado() : 0;
}

std::span<const Cbas::Miembro> Cimp::miembros() const
{
    // The device exposes the body table's members, so a script calls the same names on impresor as
    // on a table.
    return cuerpo.miembros();
}

int32_t Cimp::id_de_nombre(std::string_view nombre, int32_t& id)
{
    return cuerpo.id_de_nombre(nombre, id);
}

int32_t Cimp::invoca(int32_t id, uint16_t modo, const Parametros& p, Variant* r, Excepcion* e)
{
    // Once the host is leaving by code, every call fails.
    if (estado_host() == SCRIPT_SALIR_CODIGO)
        return E_FAIL;
    if (id == IMP_CIERRA) {
        if (p.numero() != 0)
            return DISP_E_BADPARAMCOUNT;
        // Only the host's current device is detached from the host. Any other device just closes.
        auto* host = dynamic_cast<Cscrimp*>(dueno());
        int st = 0;
        if (host && host->impresor() == this) {
            agrega_ref(); // keep this object alive while the host lets it go
            st = cierra();
            host->libera_impresor();
            libera();
        } else {
            st = cierra();
        }
        // A failed close stops the script with SCRIPT_FALLO.
        return st == 0 ? S_OK : (dueno() ? dueno()->interrumpe(SCRIPT_FALLO) : E_FAIL);
    }
    // seccion is 1 while paginicia runs and 2 or 3 while pagtermina runs. Their table calls
    // therefore build the header or footer, not the body.
    return (seccion != 0 ? cabecera : cuerpo).invoca(id, modo, p, r, e);
}

void Cimp::aplica_encuadernacion(int32_t& izq, int32_t& der) const
{
    // paginas counts completed pages. The first page (0) gets the gutter on the left, the second
    // on the right, and so on.
    if (paginas % 2 == 0)
        izq += encuadernacion;
    else
        der -= encuadernacion;
}

int Cimp::selecciona_fuente(const Cimpformato& f, Cdibdc& dc)
{
    Cdibimp* cfg = configuracion();
    // The slot defaults to 1 and is clamped to 0..4. The effects are coded as letters: bold,
    // italic and size 120 give "ncp12".
    int ranura = std::clamp(f.v[FLETRA] == FMT_NADA ? 1 : f.v[FLETRA], 0, 4);
    std::string efectos;
    if (f.v[FNEGRITA] > 0)
        efectos += "n";
    if (f.v[FCURSIVA] > 0)
        efectos += "c";
    if (f.v[FSUBRAYA] > 0)
        efectos += "u";
    if (f.v[FTACHA] > 0)
        efectos += "a";
    if (f.v[FOPCION_F] > 0)
        efectos += "f";
    char num[32];
    if (f.v[FANGULO] != 0 && f.v[FANGULO] != FMT_NADA) {
        std::snprintf(num, sizeof num, "i%d", f.v[FANGULO]);
        efectos += num;
    }
    if (f.v[FANCHO_CAR] > 0) {
        std::snprintf(num, sizeof num, "w%d", f.v[FANCHO_CAR]);
        efectos += num;
    }
    if (f.v[FTAMANO] > 0) {
        std::snprintf(num, sizeof num, "p%d", f.v[FTAMANO] / 10);
        efectos += num;
    }
    // Without a configuration, the font already in the context stays.
    if (cfg)
        dc.fon.copia(cfg->fuentes[ranura], efectos.c_str(), &dc, 0);
    if (dc.hdc) {
        int32_t color = f.v[FCOLOR];
        // An unset colour, or one taken from the font, uses the slot's font colour, or 0 without a
        // configuration.
        if (color == FMT_COLOR_FUENTE || color == FMT_NADA)
            color = static_cast<int32_t>(cfg ? cfg->fuentes[ranura].color : 0);
        dc.hdc->SetTextColor(static_cast<COLORREF>(color));
        dc.hdc->SetBkMode(f.v[FOPACO] > 0 ? OPAQUE : TRANSPARENT);
    }
    // The result is at least 1, so callers that divide space by it never divide by zero.
    if (dc.fon.interlinea == 0)
        dc.fon.metricas(dc.hdc);
    return std::max(1, dc.fon.interlinea);
}

int Cimp::linea()
{
    // Opens the page if needed, lays out all pending body rows at the current width and places
    // them at x1, y.
    if (int r = inicia_pagina(); r != 0)
        return r;
    if (cuerpo.mide() != 0)
        return -1;
    int32_t h = cuerpo.alto;
    if (cuerpo.imprime(x1, y) != 0)
        return -1;
    y += h;
    return 0;
}

int Cimp::mide_cabecera_pagina()
{
    // seccion stays 1 while paginicia runs so its calls fill the header table. Every exit puts it
    // back to 0.
    seccion = 1;
    Cscript* h = dueno();
    if (h && h->existe("paginicia") == 1) {
        h->llama("paginicia", {}, nullptr);
        if (h->estado() != 0) {
            seccion = 0;
            return -1;
        }
    }
    seccion = 0;
    if (cabecera.mide() != 0)
        return -1;
    alto_cabecera = cabecera.alto;
    return 0;
}

int Cimp::ejecuta_paginicia()
{
    if (mide_cabecera_pagina() != 0)
        return -1;
    // The header goes at the top of the frame, and the body starts right under it.
    y = marco.sup;
    if (cabecera.imprime(x1, y) != 0)
        return -1;
    y += alto_cabecera;
    return 0;
}

int Cimp::ejecuta_pagtermina(bool mide)
{
    // This runs twice per page. At page start (mide) the script fills the footer and its height
    // lowers y2, then its rows are dropped. At page end it runs again and is printed at y2. With a
    // frame bottom of 1000 and a 40-unit footer, the body stops at 960.
    seccion = 2;
    int32_t gx1 = x1, gx2 = x2;
    // At the real page end, unless each column is a page, the footer spans the whole frame with
    // the gutter, in section 3.
    if (!mide && !por_columna) {
        gx1 = marco.izq;
        gx2 = marco.der;
        aplica_encuadernacion(gx1, gx2);
        seccion = 3;
    }
    Cscript* h = dueno();
    if (h && h->existe("pagtermina") == 1) {
        // x1 and x2 hold the footer span while the script runs, so a script that reads them sees
        // that span. They are restored afterwards.
        int32_t sx1 = x1, sx2 = x2;
        x1 = gx1;
        x2 = gx2;
        h->llama("pagtermina", {}, nullptr);
        x1 = sx1;
        x2 = sx2;
        if (h->estado() != 0) {
            seccion = 0;
            return -1;
        }
    }
    seccion = 0;
    if (cabecera.mide() != 0)
        return -1;
    if (mide) {
        y2 -= cabecera.alto;
        cabecera.limpia_filas();
        return 0;
    }
    int r = cabecera.imprime(gx1, y2);
    cabecera.limpia();
    return r;
}

int Cimp::inicia_pagina()
{
    // Does nothing when the device is closed or a page is already open.
    if (!abierto || pagina_abierta)
        return 0;
    pagina_abierta = true;
    x1 = marco.izq;
    y = marco.sup;
    x2 = marco.der;
    y2 = marco.inf;
    columna = 1;
    aplica_encuadernacion(x1, x2);
    // With columns, the page starts as its first column.
    if (columnas > 1 || por_columna)
        x2 = x1 + ancho_columna;
    if (estado_host() == 0) {
        // The footer is measured before the header so y2 is known before any body row is placed.
        // Each step is skipped once the script is no longer running.
        if (int r = ejecuta_pagtermina(true); r != 0)
            return r;
    }
    if (estado_host() == 0) {
        if (int r = ejecuta_paginicia(); r != 0)
            return r;
    }
    return 0;
}

int Cimp::pagtermina(int)
{
    return 0;
}

int Cimp::siguiente_columna()
{
    // Text and HTML devices have no columns: any break ends the page.
    if (tipo == IMP_TXT || tipo == IMP_HTM)
        return pagina_abierta ? pagtermina(0) : 0;
    if (!pagina_abierta)
        return 0;
    if (columna >= columnas)
        return pagtermina(0);
    return pasa_columna();
}

int Cimp::pasa_columna()
{
    // When each column is a page, the footer and header run around each column. Otherwise the body
    // restarts under the header of the same page.
    if (por_columna && columnas > 1) {
        if (int r = ejecuta_pagtermina(false); r != 0)
            return r;
    } else {
        y = marco.sup + alto_cabecera;
    }
    ++columna;
    // With x2 500, hueco 20 and ancho_columna 480, the next column spans 520 to 1000.
    x1 = x2 + hueco;
    x2 = x1 + ancho_columna;
    if (por_columna && columnas > 1)
        return ejecuta_paginicia();
    return 0;
}

int Cimp::abre()
{
    x1 = marco.izq;
    y = marco.sup;
    x2 = marco.der;
    y2 = marco.inf;
    // The header spans the page width less the gutter, unless each column is a page. The body
    // takes the column width when there are several columns, except on RTF, where it takes the
    // header's width.
    int32_t pagina = marco.der - marco.izq - encuadernacion;
    cabecera.ancho = por_columna ? ancho_columna : pagina;
    cuerpo.ancho = tipo == IMP_RTF ? cabecera.ancho : (columnas > 1 ? ancho_columna : pagina);
    return 0;
}

int Cimp::cierra()
{
    if (!abierto)
        return 0;
    // Ends the last page with kind 1. abierto is then cleared, so a second call returns 0.
    int r = pagtermina(1);
    abierto = false;
    return r;
}

int Cimp::vacia_y_cierra()
{
    // Pending rows are dropped first, so closing prints nothing left over.
    cuerpo.limpia();
    cabecera.limpia();
    return cierra();
}
