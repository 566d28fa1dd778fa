// The paged devices: pages laid out on the measuring page, recorded once, and replayed into
// the preview, the printer job or the PDF writer.
#include "framework/script/informes/impdis.h"

#include <algorithm>
#include <cstring>

#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/graphics/texto.h"
#include "framework/script/incorporadas.h"
#include "framework/script/informes/imprtf.h"
#include "framework/sys/caminos.h"

namespace
{

// Set by pon_fabrica_previa. While it is null, preview pages are kept in paginas_previas.
Ffabrica_previa g_fabrica_previa = nullptr;

int estilo_pluma(int valor)
{
    // Style 2 is dotted, 3 is dashed, anything else is solid.
    return valor == 2 ? PS_DOT : (valor == 3 ? PS_DASH : PS_SOLID);
}

void pluma(Cdibdc& dc, int valor, int32_t ancho, int32_t color)
{
    // The width is at least 1, and a negative colour (such as an unset -1) becomes 0.
    dc.pen.alta(estilo_pluma(valor), std::max(1, ancho), static_cast<COLORREF>(std::max(0, color)),
                0);
}

void rellena(Cdibdc& dc, const Crec& r, int32_t color)
{
    Cbrocha_dc b;
    b.lb.lbColor = static_cast<COLORREF>(color);
    dc.hdc->FillRect(r, b);
}

// Cuts a plain-text cell after `n` lines; the rest goes to `resto`.
void parte_celda(Cimpcelda& c, int n, Cimpcelda& resto)
{
    // Keeps the first n lines. "a\nb\nc" with n 2 leaves "a\nb" and moves "c". With n 0 everything
    // moves; with fewer than n lines everything stays and the rest is empty.
    std::string t = c.texto();
    size_t pos = 0;
    for (int i = 0; i < n && pos != std::string::npos; ++i) {
        pos = t.find('\n', pos);
        if (pos != std::string::npos)
            ++pos;
    }
    std::string cabeza = pos == std::string::npos ? t : t.substr(0, pos);
    std::string cola = pos == std::string::npos ? std::string() : t.substr(pos);
    while (!cabeza.empty() && (cabeza.back() == '\n' || cabeza.back() == '\r'))
        cabeza.pop_back();
    c.valor.pon_texto(cabeza.c_str());
    // The continuation is wrapped again at the same width when it is measured.
    std::string limpio;
    for (size_t i = 0; i < cola.size(); ++i) {
        if (cola[i] == '\r' && i + 1 < cola.size() && cola[i + 1] == '\n') {
            limpio += "\r\n";
            ++i;
        } else if (cola[i] == '\n')
            limpio += ' ';
        else
            limpio += cola[i];
    }
    resto.valor.pon_texto(limpio.c_str());
}

} // namespace

void pon_fabrica_previa(Ffabrica_previa f)
{
    g_fabrica_previa = f;
}

CimpIMP::CimpIMP(Cscript* host, int modo) : Cimp(host)
{
    tipo = modo;
}

CimpIMP::~CimpIMP()
{
    vacia_y_cierra();
}

int CimpIMP::abre_trabajo()
{
    // A preview opens its job for information only. A printer job takes the pending print file
    // once, clearing it, before archivo_salida.
    if (tipo == IMP_PREVIA)
        return m_trabajo->abre(DIBIMP_INFORMACION);
    if (!archivo_impresion_pendiente().empty()) {
        m_trabajo->archivo_destino = archivo_impresion_pendiente();
        archivo_impresion_pendiente().clear();
    } else if (!archivo_salida.empty()) {
        m_trabajo->archivo_destino = archivo_salida;
    }
    return m_trabajo->abre(DIBIMP_TRABAJO);
}

int CimpIMP::inicia_registro()
{
    // The recording bounds sit one unit inside the page. The page is painted white first, so every
    // page starts blank.
    Crec p = m_medida->pagina;
    Crec marco_hoja(p.izq, p.sup, p.der - 1, p.inf - 1);
    HDC h = m_medida->emf.graba_inicio(nullptr, m_trabajo->hdc, &marco_hoja);
    if (!h)
        return error_mensaje("%s", LEN("Impresora incorrecta"));
    m_medida->hdc = h;
    m_medida->tipo = DC_METARCHIVO;
    m_registrando = true;
    Cbrocha_dc blanco;
    blanco.lb.lbColor = RGB(255, 255, 255);
    h->FillRect(p, blanco);
    return 0;
}

int CimpIMP::abre()
{
    // Reopening closes the previous run first. m_medida measures and records each page; m_trabajo
    // receives the finished pages.
    if (abierto)
        cierra();
    abierto = true;
    m_medida = std::make_unique<Cdibimp>(nombre.c_str());
    m_trabajo = std::make_unique<Cdibimp>(nombre.c_str());
    if (int r = abre_trabajo(); r != 0)
        return r;
    if (int r = m_medida->abre(DIBIMP_MIDE); r != 0)
        return r;
    if (int r = inicia_registro(); r != 0)
        return r;
    escala = m_medida->ppmm_x;
    // hueco arrives in millimetres and is scaled here, once per open.
    hueco = static_cast<int>(escala * hueco);
    encuadernacion = redondea_imp(escala * m_medida->margenes[4] * 10);
    marco = m_medida->contenido;
    columnas = std::max(1, columnas);
    // Frame 0..2000, 2 columns, hueco 40 and no gutter give (2000 - 40 - 0) / 2 = 980.
    ancho_columna =
        (marco.der - (columnas - 1) * hueco - marco.izq - encuadernacion) / columnas;
    // A preview window exists only when a factory was set.
    if (tipo == IMP_PREVIA && g_fabrica_previa)
        m_previa = g_fabrica_previa(*this);
    return Cimp::abre();
}

int CimpIMP::inicia_pagina()
{
    bool estaba = pagina_abierta;
    if (int r = Cimp::inicia_pagina(); r != 0)
        return r;
    // When this call opened the page, header rows queued outside paginicia are placed under the
    // page header and then dropped. x2 is set back to one column's width.
    if (!estaba && pagina_abierta) {
        if (!cabecera.filas.empty()) {
            if (cabecera.mide() != 0)
                return -1;
            int32_t h = cabecera.alto;
            if (cabecera.imprime(x1, y) != 0)
                return -1;
            y += h;
        }
        cabecera.limpia_filas();
        x2 = x1 + ancho_columna;
    }
    return 0;
}

int CimpIMP::avanza()
{
    // Moves to the next column if there is one, otherwise ends the page and opens the next.
    if (columna < columnas)
        return pasa_columna();
    if (int r = pagtermina(0); r != 0)
        return r;
    return inicia_pagina();
}

int CimpIMP::linea()
{
    // Nothing pending opens no page: a report without lines has none.
    if (!m_medida || cuerpo.filas.empty())
        return 0;
    // Each pass opens a page if needed and measures rows until one would cross y2. If every row
    // fits, all are drawn and the call ends. The pass count is bounded, and running out is an
    // error.
    for (int vuelta = 0; vuelta < 100000; ++vuelta) {
        if (int r = inicia_pagina(); r != 0)
            return r;
        auto& filas = cuerpo.filas;
        if (filas.empty())
            return 0;
        int32_t acc = 0;
        size_t j = 0;
        for (; j < filas.size(); ++j) {
            if (cuerpo.mide_fila(*filas[j]) != 0)
                return -1;
            if (y + acc + filas[j]->alto > y2)
                break;
            acc += filas[j]->alto;
        }
        auto dibuja = [&](size_t hasta) {
            int32_t yy = y;
            for (size_t i = 0; i < hasta; ++i) {
                if (imprime_fila(x1, yy, *filas[i], cuerpo) != 0)
                    return -1;
                yy += filas[i]->alto;
            }
            // Drawn rows leave the queue, so the next pass starts with the first row not yet
            // placed.
            filas.erase(filas.begin(), filas.begin() + static_cast<long>(hasta));
            return 0;
        };
        if (j == filas.size()) {
            if (dibuja(j) != 0)
                return -1;
            y += acc;
            return 0;
        }
        // When the page already holds content and several rows wait, nothing is drawn here: all
        // pending rows start again in the next column or page.
        int32_t queda = y2 - y;
        int32_t alto_pagina = y2 - alto_cabecera - marco.sup;
        bool pagina_vacia = y <= marco.sup + alto_cabecera;
        if (!pagina_vacia && filas.size() > 1 && queda < alto_pagina) {
            if (int r = avanza(); r != 0)
                return r;
            continue;
        }
        Cimpfila& fila = *filas[j];
        int32_t cabe = queda - acc;
        // Row j is cut when it is at least a page body tall, or when the space left for it is at
        // least two thirds of the body. With a body of 900, a cabe of 650 is cut, since 650 >=
        // 600.
        bool partir = fila.alto >= alto_pagina || cabe >= alto_pagina * 2 / 3;
        if (partir && fila.tipo == 0 && !fila.celdas.empty()) {
            auto resto = std::make_unique<Cimpfila>();
            resto->f = fila.f;
            resto->tipo = fila.tipo;
            bool cortada = false, mover = false;
            Cdibdc& dc = *m_medida;
            // Each cell gets a continuation cell with the same format, a free height and a blank
            // text. This keeps every column in the continuation row even for cells that fit.
            for (auto& c : fila.celdas) {
                auto r = std::make_unique<Cimpcelda>();
                r->f = c->f;
                r->f.v[FALTO] = 0;
                r->valor.pon_texto(" ");
                int32_t hv = c->f.h_ver();
                if (c->alto > cabe) {
                    if (c->dibujable) {
                        // A graphic moves to the next page when less than four fifths of the page
                        // is left and the page is not empty; otherwise it is clipped to what fits.
                        if (cabe < (marco.inf - marco.sup - alto_cabecera) * 4 / 5 && !pagina_vacia)
                            mover = true;
                        else
                            c->alto = cabe;
                    } else if (c->es_rtf()) {
                        // The lines that fit stay; the rest heads the next page.
                        int ancho = c->f.v[FANCHO] - c->f.h_izq();
                        // corte_rtf gives the layout offset where the space left runs out. This
                        // cell then shows rtf_desde..corte and the continuation shows corte up to
                        // the old end.
                        int corte = corte_rtf(c->valor.texto(), ancho, dc, c->rtf_desde,
                                              cabe - hv);
                        r->valor.copia(c->valor);
                        r->rtf_desde = corte;
                        r->rtf_hasta = c->rtf_hasta;
                        c->rtf_hasta = corte;
                        c->alto = cabe;
                        cortada = true;
                    } else if (c->tabla) {
                        // Kept whole: drawn cut to the page when it cannot move.
                        if (!pagina_vacia)
                            mover = true;
                        else
                            c->alto = cabe;
                    } else {
                        int inter = selecciona_fuente(c->f, dc);
                        // With cabe 300, hv 20 and a line height of 50, five lines stay:
                        // (300-20)/50 = 5.
                        int n = std::max(0, (cabe - hv) / inter);
                        parte_celda(*c, n, *r);
                        c->alto = cabe;
                        cortada = true;
                    }
                }
                resto->celdas.push_back(std::move(r));
            }
            // When no cell asked to move, the row is drawn cut to the space left and y goes to the
            // page bottom. The continuation row, present only when some cell was cut, heads the
            // queue for the next page.
            if (!mover) {
                fila.alto = cabe;
                fila.f.v[FALTO] = 0;
                std::vector<std::unique_ptr<Cimpfila>> nuevas;
                if (cortada)
                    nuevas.push_back(std::move(resto));
                for (size_t i = j + 1; i < filas.size(); ++i)
                    nuevas.push_back(std::move(filas[i]));
                filas.resize(j + 1);
                if (dibuja(j + 1) != 0)
                    return -1;
                y += queda;
                filas = std::move(nuevas);
                if (int r = avanza(); r != 0)
                    return r;
                continue;
            }
        }
        if (pagina_vacia && j == 0) {
            // Nothing fits on an empty page and it cannot be cut: placed as it is.
            int32_t h = filas[0]->alto;
            if (dibuja(1) != 0)
                return -1;
            y += h;
            if (int r = avanza(); r != 0)
                return r;
            continue;
        }
        // The rows that fit are drawn; row j and the ones after it wait for the next column or
        // page.
        if (dibuja(j) != 0)
            return -1;
        y += acc;
        if (int r = avanza(); r != 0)
            return r;
    }
    return error_mensaje("%s", LEN("Informe: la fila no cabe en la página"));
}

int CimpIMP::emite_celda(int x, int y0, Cimpcelda& c, int32_t alto_fila)
{
    Cimpformato& f = c.f;
    // A cell with no positive width draws nothing.
    if (f.v[FANCHO] <= 0)
        return 0;
    Cdibdc& dc = *m_medida;
    int32_t alto = c.alto > 0 ? c.alto : alto_fila;
    // Unless the cell has its own y, it stretches to at least the row's height.
    if (f.v[FY] == FMT_NADA || f.v[FY] == 0)
        alto = std::max(alto, alto_fila);
    if (alto <= 0)
        return 0;
    // A set, nonzero FX places the cell there instead of at the running x.
    int bx = f.v[FX] != FMT_NADA && f.v[FX] != 0 ? f.v[FX] : x;
    Crec caja(bx, y0, bx + f.v[FANCHO], y0 + alto);
    if (f.v[FEXTERIOR_COLOR] >= 0)
        rellena(dc, caja, f.v[FEXTERIOR_COLOR]);
    // The boxes nest inward: the cell box minus the outer spaces, minus the border width, minus
    // the margins gives the content box. Fill colours apply only when >= 0.
    Crec exterior(caja.izq + f.v[FEXTERIOR_I], caja.sup + f.v[FEXTERIOR_S],
                  caja.der - f.v[FEXTERIOR_D], caja.inf - f.v[FEXTERIOR_N]);
    int32_t b = f.v[FBORDE_ANCHO];
    Crec interior(exterior.izq + b, exterior.sup + b, exterior.der - b, exterior.inf - b);
    if (f.v[FMARGEN_COLOR] >= 0)
        rellena(dc, interior, f.v[FMARGEN_COLOR]);
    Crec contenido(interior.izq + f.v[FMARGEN_I], interior.sup + f.v[FMARGEN_S],
                   interior.der - f.v[FMARGEN_D], interior.inf - f.v[FMARGEN_N]);
    if (c.tabla) {
        if (c.tabla->imprime(contenido.izq, contenido.sup) != 0)
            return -1;
    } else if (c.dibujable) {
        selecciona_fuente(f, dc);
        int w = contenido.der - contenido.izq, h = contenido.inf - contenido.sup;
        int hi = c.dibujable->alto_para_ancho(dc, w);
        Crec r = contenido;
        // A graphic too tall for the box is narrowed in proportion and placed by FAH. With w 400,
        // h 200 and hi 400 it gets width 200, and centred it starts 100 in. A shorter graphic is
        // placed vertically by FAV.
        if (hi > h && hi > 0) {
            int nw = redondea_imp(static_cast<double>(w) * h / hi);
            int sobra = w - nw;
            r.izq += f.v[FAH] == 1 ? sobra / 2 : (f.v[FAH] == 2 ? sobra : 0);
            r.der = r.izq + nw;
        } else if (hi < h && hi > 0) {
            int sobra = h - hi;
            r.sup += f.v[FAV] == 1 ? sobra / 2 : (f.v[FAV] == 2 ? sobra : 0);
            r.inf = r.sup + hi;
        }
        // A graphic may leave clipping and colours behind: its drawing is fenced.
        int guardado = dc.hdc->SaveDC();
        c.dibujable->dibuja(dc, r);
        dc.hdc->RestoreDC(guardado);
        dc.libera_objetos();
    } else if (c.valor.tipo() != DATO_VACIO || f.v[FRELLENO] > 0) {
        if (c.es_rtf()) {
            dibuja_rtf(c.valor.texto(), dc, contenido, c.rtf_desde, c.rtf_hasta);
        } else {
            selecciona_fuente(f, dc);
            std::string t = c.texto();
            if (f.v[FANGULO] != 0)
                dc.hdc->TextOut(contenido.izq, contenido.sup, t.c_str(),
                                static_cast<int>(t.size()));
            else
                dc.fon.escribe_caja(contenido, t.c_str(), std::max(0, f.v[FAH]),
                                    std::max(0, f.v[FAV]), f.v[FJUSTIFICA],
                                    static_cast<char>(f.v[FRELLENO]));
        }
    }
    // Borders along the middle of the border band (or the outer box without one).
    Crec m = exterior;
    // With a border width of 10, the lines run 5 units inside the outer box.
    if (b > 0)
        m = Crec(exterior.izq + b / 2, exterior.sup + b / 2, exterior.der - b / 2,
                 exterior.inf - b / 2);
    auto lado = [&](int valor, int xa, int ya, int xb, int yb) {
        if (valor <= 0)
            return;
        pluma(dc, valor, b, f.v[FBORDE_COLOR]);
        dc.linea(xa, ya, xb, yb);
    };
    lado(f.v[FBORDE_I], m.izq, m.sup, m.izq, m.inf);
    lado(f.v[FBORDE_D], m.der, m.sup, m.der, m.inf);
    lado(f.v[FBORDE_S], m.izq, m.sup, m.der, m.sup);
    lado(f.v[FBORDE_N], m.izq, m.inf, m.der, m.inf);
    return 0;
}

int CimpIMP::imprime_fila(int x, int y0, Cimpfila& fila, impTAB& tabla)
{
    Cdibdc& dc = *m_medida;
    // No drawing handle means no page is being recorded, so nothing is drawn.
    if (!dc.hdc)
        return 0;
    Cimpformato& f = fila.f;
    const std::vector<int32_t>& p = fila.posiciones;
    auto item = [&](size_t i) { return i < p.size() ? p[i] : 0; };
    // Horizontal rules use p0 as the start, p1 as the end, p2 as the first y and any further
    // entries as more y values. A negative start, or an end <= 0, counts from the width: width
    // 1000 with end -100 ends at x+900.
    if (fila.tipo == 1) {
        pluma(dc, f.v[FBORDE_I], f.v[FBORDE_ANCHO], f.v[FBORDE_COLOR]);
        int32_t ancho = f.v[FANCHO];
        int32_t e = item(0), g = p.size() > 2 ? item(2) : y0;
        int32_t fi = item(1);
        if (e < 0)
            e += ancho;
        if (fi <= 0)
            fi += ancho;
        if (p.size() <= 2)
            g = y0;
        dc.linea(x + e, g, x + fi, g);
        for (size_t i = 3; i < p.size(); ++i)
            dc.linea(x + e, p[i], x + fi, p[i]);
        return 0;
    }
    // Vertical rules run from p0 to p1 (negative: y2 and the current y). Positive offsets add up
    // from the left edge: 100 and 200 give lines at x+100 and x+300. Negative ones add up from the
    // right edge plus one millimetre.
    if (fila.tipo == 2) {
        pluma(dc, f.v[FBORDE_I], f.v[FBORDE_ANCHO], f.v[FBORDE_COLOR]);
        int32_t ya = item(0) < 0 ? y2 : item(0);
        int32_t yb = item(1) < 0 ? y : item(1);
        int32_t pos = x;
        for (size_t i = 2; i < p.size(); ++i)
            if (p[i] >= 0) {
                pos += p[i];
                dc.linea(pos, ya, pos, yb);
            }
        int32_t atras = x + f.v[FANCHO] + redondea_imp(escala);
        for (size_t i = p.size(); i-- > 2;)
            if (p[i] < 0) {
                atras += p[i];
                dc.linea(atras, ya, atras, yb);
            }
        return 0;
    }
    // Cells go left to right, each moved on by its width, and shifted down by the rule width.
    int fx = f.v[FX] != FMT_NADA ? f.v[FX] : x;
    int fy = f.v[FY] != FMT_NADA ? f.v[FY] : y0;
    if (f.v[FANCHO] <= 0)
        return 0;
    int cx = fx;
    for (auto& c : fila.celdas) {
        if (emite_celda(cx, fy + std::max(0, f.v[FRAYA_ANCHO]), *c, fila.alto) != 0)
            return -1;
        cx += c->f.v[FANCHO];
    }
    int32_t rg = f.v[FRAYA_ANCHO];
    Crec r(fx, fy, fx + f.v[FANCHO], fy + fila.alto);
    if (rg > 0)
        r = Crec(r.izq + rg / 2, r.sup + rg / 2, r.der - rg / 2, r.inf - rg / 2);
    // The row's rules are inset by half their width and skip the widths of the first and last
    // columns given by the skip counts.
    size_t n = tabla.columnas.size();
    for (int i = 0; i < f.v[FRAYA_SALTA_I] && static_cast<size_t>(i) < n; ++i)
        r.izq += tabla.columnas[static_cast<size_t>(i)].v[FANCHO];
    for (int i = 0; i < f.v[FRAYA_SALTA_D] && static_cast<size_t>(i) < n; ++i)
        r.der -= tabla.columnas[n - 1 - static_cast<size_t>(i)].v[FANCHO];
    auto raya = [&](int valor, int xa, int ya, int xb, int yb) {
        if (valor <= 0)
            return;
        pluma(dc, valor, rg, f.v[FRAYA_COLOR]);
        dc.linea(xa, ya, xb, yb);
    };
    raya(f.v[FRAYA_I], r.izq, r.sup, r.izq, r.inf);
    raya(f.v[FRAYA_D], r.der, r.sup, r.der, r.inf);
    raya(f.v[FRAYA_S], r.izq, r.sup, r.der, r.sup);
    raya(f.v[FRAYA_N], r.izq, r.inf, r.der, r.inf);
    return 0;
}

int CimpIMP::emite_pagina(bool final)
{
    // A preview page goes to the preview window or is stored. A printer or PDF page updates the
    // progress window, which opens once; Escape aborts, and otherwise the recorded page is played
    // into the job.
    if (tipo == IMP_PREVIA) {
        HENHMETAFILE hoja = m_medida->emf.metarchivo();
        if (m_previa)
            return m_previa->pagina(hoja, paginas, final, dueno() ? dueno()->nombre_script : "");
        paginas_previas.push_back(hoja);
        return 0;
    }
    if (!m_proceso) {
        persona().abre_proceso(tipo == IMP_PDF ? LEN("Procesando archivo PDF")
                                               : LEN("Procesando impresora"));
        m_proceso = true;
    }
    persona().texto(formatea("%d", paginas));
    if (persona().tecla_pulsada(TECLA_ESCAPE))
        return error_mensaje("%s", LEN("Proceso interrumpido"));
    return m_trabajo->imprime_objeto(m_medida->emf);
}

int CimpIMP::pagtermina(int clase)
{
    // Kind 0 always ends a page. Once the script is neither running nor leaving normally, the page
    // is dropped. Kind 2 is not counted, and reaching pagult turns the page into the last one.
    if (pagina_abierta || clase == 0) {
        pagina_abierta = false;
        int est = estado_host();
        if (est != SCRIPT_CORRIENDO && est != SCRIPT_SALIR)
            return 0;
        if (int r = ejecuta_pagtermina(false); r != 0)
            return r;
        if (clase != 2)
            ++paginas;
        if (pagult > 0 && paginas >= pagult)
            clase = 1;
        m_medida->emf.cierra();
        m_medida->hdc = nullptr;
        m_medida->tipo = DC_NINGUNO;
        m_registrando = false;
        // Pages outside pagpri..pagult are recorded but not output; a pagult <= 0 means no upper
        // bound. A failed output stops the script by code.
        if (paginas >= pagpri && (pagult <= 0 || paginas <= pagult)) {
            if (int r = emite_pagina(clase == 1); r != 0) {
                if (dueno())
                    dueno()->interrumpe(SCRIPT_SALIR_CODIGO);
                return r;
            }
        }
        // The next page is recorded whatever the kind: a script may write on after the
        // last page of its range, and those pages are counted but not output.
        if (int r = inicia_registro(); r != 0)
            return r;
        return 0;
    }
    // With no page to end, a final kind finishes the preview.
    if (clase != 0 && tipo == IMP_PREVIA && m_previa)
        return m_previa->termina();
    return 0;
}

int CimpIMP::cierra()
{
    if (!abierto)
        return 0;
    // Pending rows are placed before the last page ends. The first error of the three steps is the
    // result.
    int r = linea();
    int r2 = Cimp::cierra();
    if (m_medida) {
        m_medida->emf.libera();
        m_medida->hdc = nullptr;
        m_medida->tipo = DC_NINGUNO;
    }
    if (tipo == IMP_PREVIA && m_previa) {
        m_previa->termina();
        m_previa.reset();
    }
    if (m_proceso) {
        persona().cierra_proceso();
        m_proceso = false;
    }
    int r3 = m_trabajo ? m_trabajo->termina() : 0;
    m_trabajo.reset();
    return r ? r : (r2 ? r2 : r3);
}

CimpPDF::CimpPDF(Cscript* host) : CimpIMP(host, IMP_PDF) {}

int CimpPDF::abre_trabajo()
{
    // A pending PDF path is taken once, then archivo_salida, then a temporary file named after the
    // job ("defecto" when it has no name). The chosen path is written back to archivo_salida.
    std::string ruta = archivo_salida;
    if (!archivo_pdf_pendiente().empty()) {
        ruta = archivo_pdf_pendiente();
        archivo_pdf_pendiente().clear();
    }
    if (ruta.empty()) {
        const char* c = dirtemporal(nombre.empty() ? "defecto" : nombre.c_str(), "pdf");
        ruta = c ? c : "defecto.pdf";
    }
    archivo_salida = ruta;
    return m_trabajo->abre_pdf(ruta);
}

Cimp* crea_dispositivo(Cscript& host, int destino)
{
    // Preview and printer share CimpIMP. An unknown destino records an error and gives null.
    switch (destino) {
    case IMP_PREVIA:
    case IMP_IMPRESORA:
        return new CimpIMP(&host, destino);
    case IMP_PDF:
        return new CimpPDF(&host);
    case IMP_TXT:
        return new CimpTXT(&host);
    case IMP_RTF:
        return new CimpRTF(&host);
    case IMP_HTM:
        return new CimpHTM(&host);
    default:
        error_mensaje("%s", LEN("Impresor: Destino desconocido"));
        return nullptr;
    }
}
