/*
 * A floating editor window for a drawing style record (Cestilo): pen type, width and colour, fill
 * colours, operation, pattern, font and heights. gestor_color either raises the window held in the
 * caller's slot or creates one from the layout text of lineas. inicia then fills the lists, sizes
 * both grids from the shared colour table and loads the style. Every edit goes through cambiado,
 * which reloads the controls and then sends GESCOL_CAMBIO with the style's address to the owner. A
 * GESCOL_CAMBIO sent to the editor with a record receives only the fields changed since the
 * previous such request. Palettes, grid rows and series slices set the pen on a left click and the
 * fill on a right click, and a double click sets both.
 */
#include "framework/ui/gestor_color.h"

#include <QPainter>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/dibobj.h"
#include "framework/graphics/hdc.h"
#include "framework/graphics/tramas.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/diacom.h"
#include "framework/ui/gescol.h"
#include "framework/ui/sisven.h"
#include "framework/ui/ven.h"
#include "framework/ui/venVCAM.h"

namespace
{

// These ids must match the numbers at the start of the lines in lineas, because controls are found
// by id.
constexpr std::int32_t GES_MUESTRA_GRIS = 400, GES_MUESTRA_COLOR = 401, GES_TIPO_BORDE = 200,
                       GES_GRUESO = 210, GES_COLOR_BORDE = 220, GES_BORDE_RELLENO = 230,
                       GES_COLOR_FORMA = 310, GES_COLOR_FONDO = 320, GES_OPERACION = 330,
                       GES_NO_ALTERNO = 340, GES_LETRA = 350, GES_ALTURA = 360, GES_COLORES = 500,
                       GES_TRAMAS = 600, GES_ARCO_IRIS = 610, GES_ACI = 620, GES_SERIES = 700,
                       GES_CIERRA = 1006, GES_AYUDA = 1007;
// The pattern palette's cells: the pattern strip's icon plus 8. The colour palettes spread
// their cells over the surface.
constexpr int LADO_TRAMA = 16 + 8;
// Rainbow 48 x 17 covers the column and row ranges of color_arco_iris. ACI 25 rows of 10 cover
// palette indices 0 to 249.
constexpr int FILAS_ARCO = 17, COLUMNAS_ARCO = 48, FILAS_ACI = 25, COLUMNAS_ACI = 10;

// The selected item's index is stored directly in pentip.
const char* const TIPOS_PLUMA[] = {"SOLID",      "DASH", "DOT",        "DASHDOT",
                                   "DASHDOTDOT", "NULL", "INSIDEFRAME"};
// The selected index plus 1 is stored in bruope and subtracted again when the list is loaded.
const char* const OPERACIONES[] = {"BLACK",      "NOTMERGEPEN", "MASKNOTPEN", "NOTCOPYPEN",
                                   "MASKPENNOT", "NOT",         "XORPEN",     "NOTMASKPEN",
                                   "MASKPEN*",   "NOTXORPEN",   "NOP",        "MERGENOTPEN",
                                   "COPYPEN",    "MERGEPENNOT", "MERGEPEN",   "WHITE"};

COLORREF de_html(std::uint32_t v)
{
    // Converts a table value to COLORREF: 0xFF8000 gives RGB(255, 128, 0).
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// What a click on a colour does: left the pen, right the fill, double the fill and, as
// pen, `oscuro` (the darkened colour unless said).
enum class Cpulsacion { izquierda, derecha, doble };

// The cell (column, row) of a grid of `columnas` x `filas` spread over `ancho` x `alto`
// pixels under a point; false on a cell border or outside.
bool celda_en(int x, int y, int ancho, int alto, int columnas, int filas, int& c, int& f)
{
    if (x < 0 || y < 0 || x >= ancho || y >= alto)
        return false;
    c = x * columnas / ancho;
    f = y * filas / alto;
    // A pixel on a cell's left or top edge is rejected. With 100 pixels and 10 columns, x = 25 is
    // column 2 and x = 20 is its border.
    return x != c * ancho / columnas && y != f * alto / filas;
}

class Cgestor_color : public Cventana
{
public:
    // The destructor clears the caller's slot only while it still points here, so the next
    // gestor_color call creates a fresh window.
    Cgestor_color(Cventana* dueno, Cventana** titular) : m_dueno(dueno), m_titular(titular) {}
    ~Cgestor_color() override
    {
        if (m_titular && *m_titular == this)
            *m_titular = nullptr;
    }

    // Builds the layout text given to crea_ventana, one control row per line, with container ids
    // (900, 905, 907) at the start of each line.
    static std::string lineas()
    {
        std::vector<std::string> l = {
            formatea("1  904:TVb1mr,'%s',,:::100", LEN("Muestra")),
            "904,T  400:Gbf0  N,,n  Gbf0",
            "1  TVb1m",
            formatea(",Tl0,,,1:0  S,'%s',,-1  N,,n  S,'%s (m,-p)' N,,n  S,'%s' N,,n  S,'%s'",
                     LEN("BORDE"), LEN("Grueso"), LEN("Relleno"), LEN("Tipo")),
            formatea(",Tl0,,,1:n  220:B,'%s',,-1  N,,n  210:E  N,,n  230:B,'%s'  N,,n  200:Cv",
                     LEN("Color Borde"), "=;C+;S-"),
            "1  TVb1m",
            formatea(",Tl0,,,1:0  S,'%s',,-1  N,,n  S,'%s'  N,,n  S,'%s' N,,n  S,'%s'",
                     LEN("RELLENO"), LEN("Fondo"), LEN("Modo"), LEN("Operación")),
            formatea(",Tl0,,,1:n  310:B,'%s',,-1  N,,n  320:B,'%s',,-1  N,,n  340:BCb0,'%s'  "
                     "N,,n  330:C",
                     LEN("Color Forma"), LEN("Color Fondo"), LEN("No alterno")),
            "1  TVb1m",
            formatea(",Tl0,,,1:0  S,'%s',,-1  N,,n  S,'%s (m,-p)'  N,,n  S,'%s'", LEN("LETRA"),
                     LEN("Altura"), LEN("Anchura")),
            ",Tl0,,,1:n  350:B,,,-1  N,,n  360:E  N,,n  362:E",
            "1  D",
            "1  900:TNm",
            formatea("900  600:GLz0b3,'%s'", LEN("Tramas")),
            formatea("900  610:GLz0b3,'%s'", LEN("Arco iris")),
            formatea("900  620:GLz0b3,'%s'", LEN("ACI (Autocad)")),
            formatea("900  907:TV,'%s'", LEN("Series")),
            "907  700:VCAMg0",
            formatea("700   '\xB7',-1 '%s',-1", LEN("Serie")),
            formatea("900  905:TV,'%s'", LEN("Colores")),
            "905  500:VCAMf1",
        };
        const char* const columnas[15] = {
            LEN("Color"),   LEN("Valor"),     LEN("R Rojo"),       LEN("G Verde"),
            LEN("B Azul"),  LEN("H Matíz"),   LEN("S Saturación"), LEN("V Luminosidad"),
            LEN("AutoCAD"), LEN("Subjetivo"), LEN("Seguro"),       LEN("Ingles"),
            LEN("Español"), LEN("Serie"),     LEN("Comentarios")};
        const char* const anchos[15] = {"-1",     "-2",     "-1",     "-1", "-1",
                                        "\xB7-1", "\xB7-1", "\xB7-1", "-1", "-1",
                                        "-1",     "\xB7-2", "-2",     "-2", "\xB7-2"};
        // The 15 grid column titles follow the order of the cell keys GES_COLORES + 1 to 15 in
        // celda_color. Reordering them here breaks that match.
        std::string c = "500  ";
        for (int i = 0; i < 15; ++i)
            c += formatea(" '%s',%s", columnas[i], anchos[i]);
        l.push_back(c);
        l.push_back("1,Tl0,,,:m  1006:PC  PA");
        std::string t;
        for (const std::string& x : l)
            t += x + "\n";
        return t;
    }

    void inicia(const Cestilo* estilo)
    {
        // Must run after crea_ventana, since every list and grid is looked up by id.
        Clistex t;
        for (const char* p : TIPOS_PLUMA)
            t.agrega(p);
        lista_pon_textos(GES_TIPO_BORDE, t, -1);
        Clistex o;
        for (const char* p : OPERACIONES)
            o.agrega(p);
        lista_pon_textos(GES_OPERACION, o, -1);
        Ctabla_colores& tabla = tabla_colores();
        (void)tabla.carga();
        // Starts with the identity order. Sort requests later rewrite it.
        m_orden.resize(static_cast<size_t>(tabla.numero()));
        for (size_t i = 0; i < m_orden.size(); ++i)
            m_orden[i] = static_cast<std::int32_t>(i);
        if (auto* g = dynamic_cast<venVCAM*>(busca_id(GES_COLORES)))
            g->pon_numero(tabla.numero(), 0, 0);
        if (auto* g = dynamic_cast<venVCAM*>(busca_id(GES_SERIES)))
            g->pon_numero(static_cast<std::int32_t>(tabla.series().size()), 0, 0);
        pon_estilo(estilo);
    }

    void pon_estilo(const Cestilo* estilo)
    {
        // A null style gives a default record. The snapshot equals it, so a query before any edit
        // reports no changes.
        m_estilo = estilo ? *estilo : Cestilo();
        m_notificado = m_estilo;
        carga();
    }

    /// The controls from the style.
    void carga()
    {
        // While this flag is set, mensaje ignores the events that setting the controls raises, so
        // loading never writes back into m_estilo or notifies.
        m_cargando = true;
        lista_pon_actual(GES_TIPO_BORDE, m_estilo.pentip);
        // A width of 0 shows as empty.
        pon_texto_id(GES_GRUESO, m_estilo.pengru ? medida(m_estilo.pengru).c_str() : "");
        pon_marca_id(GES_NO_ALTERNO, m_estilo.no_alterno != 0);
        lista_pon_actual(GES_OPERACION, m_estilo.bruope - 1);
        muestra_color(GES_COLOR_BORDE, m_estilo.penrgb);
        muestra_color(GES_COLOR_FORMA, m_estilo.brurgb1);
        muestra_color(GES_COLOR_FONDO, m_estilo.brurgb2);
        pon_texto_id(GES_LETRA, describe_fuente(m_estilo.fuente, m_estilo.tamano));
        pon_texto_id(GES_ALTURA, m_estilo.fonalt > 0 ? medida(m_estilo.fonalt).c_str() : "");
        // These three controls paint from m_estilo, so they are repainted after every load.
        for (std::int32_t id : {GES_MUESTRA_GRIS, GES_MUESTRA_COLOR, GES_TRAMAS})
            repinta_hijo(id, 1);
        m_cargando = false;
    }

    static std::string medida(std::int32_t v)
    {
        // A positive value is in thousandths: 1500 shows as the text of 1.5. Zero and negative
        // values show as plain integers, so -2 gives "-2".
        return v > 0 ? aplica_separadores(real_texto_corto(v / 1000.0), true) : formatea("%d", v);
    }

    void muestra_color(std::int32_t id, COLORREF c)
    {
        if (Ccontrol* b = busca_id(id)) {
            // Black (0) is stored as attribute 1, which as a COLORREF is red 1, green 0 and blue
            // 0.
            b->m_atributo = c ? static_cast<std::int32_t>(c) : 1;
            b->pon_texto(color_rgb_texto(c));
            b->repinta(1);
        }
    }

    /// Reloads the controls and tells the owner.
    void cambiado()
    {
        // The controls are reloaded before the owner hears of the change.
        carga();
        if (m_dueno)
            m_dueno->notifica(GESCOL_CAMBIO, reinterpret_cast<std::intptr_t>(&m_estilo));
    }

    void pulsa_color(COLORREF c, Cpulsacion p, COLORREF pluma)
    {
        // A left click sets the pen. A right click sets fill colour 1, and a double click also
        // sets the pen to pluma. Callers pass the darkened colour, or a series' next colour, as
        // pluma.
        if (p == Cpulsacion::izquierda) {
            m_estilo.penrgb = c;
        } else {
            m_estilo.brurgb1 = c;
            if (p == Cpulsacion::doble)
                m_estilo.penrgb = pluma;
        }
        cambiado();
    }

    static Cpulsacion pulsacion(std::uint32_t mensaje)
    {
        // The double click is checked first. Anything other than a right click counts as left.
        if (mensaje == WM_LBUTTONDBLCLK)
            return Cpulsacion::doble;
        return mensaje == WM_RBUTTONDOWN ? Cpulsacion::derecha : Cpulsacion::izquierda;
    }

    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor) override
    {
        // GESCOL_ESTILO replaces the edited style, and a 0 value loads the default record.
        if (codigo == GESCOL_ESTILO) {
            pon_estilo(reinterpret_cast<const Cestilo*>(valor));
            return 0;
        }
        if (codigo != GESCOL_CAMBIO || !valor)
            return 0;
        // The fields changed since the last time the owner asked.
        Cestilo& d = *reinterpret_cast<Cestilo*>(valor);
        const Cestilo& a = m_estilo;
        Cestilo& n = m_notificado;
        int cambios = 0;
        // Copies a field into the caller's record only when it differs from the snapshot, then
        // updates the snapshot. After one pen colour edit the first query returns 1 and the next
        // returns 0.
        auto copia = [&](auto& destino, const auto& actual, auto& ultimo) {
            if (!(actual == ultimo)) {
                destino = actual;
                ultimo = actual;
                ++cambios;
            }
        };
        copia(d.pentip, a.pentip, n.pentip);
        copia(d.pengru, a.pengru, n.pengru);
        copia(d.penrgb, a.penrgb, n.penrgb);
        copia(d.brutip, a.brutip, n.brutip);
        copia(d.bruope, a.bruope, n.bruope);
        copia(d.no_alterno, a.no_alterno, n.no_alterno);
        copia(d.brurgb1, a.brurgb1, n.brurgb1);
        copia(d.brurgb2, a.brurgb2, n.brurgb2);
        copia(d.fonalt, a.fonalt, n.fonalt);
        copia(d.tamano, a.tamano, n.tamano);
        copia(d.fuente, a.fuente, n.fuente);
        copia(d.color_texto, a.color_texto, n.color_texto);
        return cambios;
    }

    std::intptr_t mensaje(Cmensaje& m) override
    {
        // Paint and click messages for other ids, and all other messages, return 1. Only WM_ORDEN
        // reaches the code after this switch, carrying both sort requests and control events.
        switch (m.mensaje) {
        case WM_PAINT:
            return pinta(m) ? 0 : 1;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            return pulsa_paleta(m) ? 0 : 1;
        case WM_COMMAND:
            if (m.id == GES_COLORES || m.id == GES_SERIES)
                return rejilla(m);
            return 1;
        case WM_ORDEN:
            break;
        default:
            return 1;
        }
        // The grid sorts through vcam_llama using the current order. While m_ordenando is set,
        // color_fila reads rows as raw table indices. Only as many entries as both lists hold are
        // copied back.
        if (m.id == GES_COLORES && palabra_alta(m.wparam) == 1) {
            // A sort request: the editor's own row order.
            Clis orden(static_cast<int>(sizeof(std::int32_t)));
            for (std::int32_t i : m_orden)
                orden.agrega(&i);
            m_ordenando = true;
            vcam_llama(GES_COLORES, static_cast<std::int32_t>(m.lparam), &orden);
            m_ordenando = false;
            for (int i = 0; i < orden.numero() && i < static_cast<int>(m_orden.size()); ++i)
                m_orden[static_cast<size_t>(i)] = *orden.elemento<std::int32_t>(i);
            repinta_hijo(GES_COLORES, 1);
            return 0;
        }
        if (m_cargando)
            return 0;
        switch (m.id) {
        case GES_COLOR_BORDE: {
            COLORREF c = m_estilo.penrgb;
            // The colour is taken only when the dialog returns 0.
            if (dialogo_color(m_hwnd, &c, LEN("Color de borde"), "cubrel/gescol.htm", true) == 0) {
                m_estilo.penrgb = c;
                cambiado();
            }
            return 0;
        }
        case GES_COLOR_FORMA:
        case GES_COLOR_FONDO: {
            // Refers to the field itself, so accepting the dialog writes straight into the chosen
            // fill colour.
            COLORREF& c = m.id == GES_COLOR_FORMA ? m_estilo.brurgb1 : m_estilo.brurgb2;
            COLORREF nuevo = c;
            const std::string titulo =
                formatea("%s %d", LEN("Color de relleno"), m.id == GES_COLOR_FORMA ? 1 : 2);
            if (dialogo_color(m_hwnd, &nuevo, titulo.c_str(), "cubrel/gescol.htm", true) == 0) {
                c = nuevo;
                cambiado();
            }
            return 0;
        }
        case GES_BORDE_RELLENO:
            // Control darkens the pen by 32 per channel, and Shift lightens it. With no key, the
            // pen takes fill colour 1. Control wins when both keys are held.
            if (tecla_pulsada(VK_CONTROL))
                m_estilo.penrgb = color_oscuro(m_estilo.penrgb);
            else if (tecla_pulsada(VK_SHIFT))
                m_estilo.penrgb = color_claro(m_estilo.penrgb);
            else
                m_estilo.penrgb = m_estilo.brurgb1;
            cambiado();
            return 0;
        case GES_TIPO_BORDE:
            // No selection (-1) is stored as 0.
            m_estilo.pentip = std::max(0, lista_actual(GES_TIPO_BORDE));
            cambiado();
            return 0;
        case GES_OPERACION:
            m_estilo.bruope = std::max(0, lista_actual(GES_OPERACION)) + 1;
            cambiado();
            return 0;
        case GES_NO_ALTERNO:
            m_estilo.no_alterno = lee_marca_id(GES_NO_ALTERNO) != 0;
            cambiado();
            return 0;
        case GES_GRUESO:
        case GES_ALTURA: {
            const char* t = texto_id(m.id);
            const double v = texto_a_real(t ? t : "");
            // Inverse of medida: "0.25" becomes 250, and zero or negative values are truncated as
            // they are.
            const std::int32_t n = v > 0 ? static_cast<std::int32_t>(std::lround(v * 1000))
                                         : static_cast<std::int32_t>(v);
            (m.id == GES_GRUESO ? m_estilo.pengru : m_estilo.fonalt) = n;
            cambiado();
            return 0;
        }
        // Unlike the other edits this does not call cambiado. Only the font label is refreshed
        // before the owner is told.
        case GES_LETRA: {
            Cdescripcion_letra d;
            d.lf = m_estilo.fuente;
            d.color = m_estilo.color_texto;
            d.tamano = m_estilo.tamano;
            if (dialogo_letra(m_hwnd, nullptr, d, LEN("Letra"), "cubrel/gescol.htm", false) == 0) {
                m_estilo.fuente = d.lf;
                m_estilo.color_texto = d.color;
                m_estilo.tamano = d.tamano;
                pon_texto_id(GES_LETRA, describe_fuente(m_estilo.fuente, m_estilo.tamano));
                if (m_dueno)
                    m_dueno->notifica(GESCOL_CAMBIO, reinterpret_cast<std::intptr_t>(&m_estilo));
            }
            return 0;
        }
        case GES_CIERRA:
            // Posted rather than sent, so the window closes after this handler returns.
            publica_mensaje(m_hwnd, WM_CLOSE, 0, 0);
            return 0;
        case GES_AYUDA:
            muestra_ayuda("cubrel/geo/geocapcol.htm");
            return 0;
        default:
            return 1;
        }
    }

    // Grid cells and events.
    std::intptr_t rejilla(Cmensaje& m)
    {
        // VCAM_CELDA asks for a cell's content. VCAM_CAMBIO reports a click, with its kind given
        // in columna.
        const int codigo = palabra_alta(m.wparam);
        if (codigo == VCAM_CELDA) {
            auto& c = *reinterpret_cast<Ccelda*>(m.lparam);
            return m.id == GES_COLORES ? celda_color(c) : celda_serie(c);
        }
        if (codigo != VCAM_CAMBIO)
            return 1;
        auto& c = *reinterpret_cast<Ccambio_celda*>(m.lparam);
        Cpulsacion p;
        if (c.columna == VCAM_FILA)
            p = Cpulsacion::izquierda;
        else if (c.columna == VCAM_BOTON_DERECHO)
            p = Cpulsacion::derecha;
        else if (c.columna == VCAM_ACTIVA)
            p = Cpulsacion::doble;
        else
            return 1;
        if (m.id == GES_COLORES) {
            const Ccolor* k = color_fila(c.fila);
            if (k) {
                const COLORREF col = de_html(k->valor);
                // In the colours grid, a double click sets the pen to the darkened row colour.
                pulsa_color(col, p, color_oscuro(col));
            }
            return -1;
        }
        pulsa_serie(c.fila, p);
        return -1;
    }

    const Ccolor* color_fila(std::int32_t fila)
    {
        if (fila < 0 || fila >= static_cast<std::int32_t>(m_orden.size()))
            return nullptr;
        // Outside a sort, the displayed row goes through m_orden to the table index. Rows out of
        // range give null.
        return tabla_colores().color(m_ordenando ? fila : m_orden[static_cast<size_t>(fila)]);
    }

    std::intptr_t celda_color(Ccelda& c)
    {
        const Ccolor* k = color_fila(c.fila);
        if (!k)
            return 1;
        const COLORREF col = de_html(k->valor);
        const int r = GetRValue(col), g = GetGValue(col), b = GetBValue(col);
        int h = 0, s = 0, v = 0;
        rgb_hsv_255(r, g, b, h, s, v);
        // The key minus GES_COLORES is the column number from lineas. For 0xFF0000 the cells read
        // "FF0000", 255, 0, 0, hue 0, 255, 255, and luminance 76.
        switch (c.clave - GES_COLORES) {
        case 1:
            // Draws nothing while the grid is only measuring. The border is drawn one pixel in so
            // it stays inside the cell.
            if (c.dc && c.dc->hdc && !c.midiendo)
                if (QPainter* p = c.dc->hdc->pintor()) {
                    p->fillRect(c.izq, c.sup, c.der - c.izq, c.inf - c.sup, QColor(r, g, b));
                    p->setPen(Qt::white);
                    p->setBrush(Qt::NoBrush);
                    p->drawRect(c.izq, c.sup, c.der - c.izq - 1, c.inf - c.sup - 1);
                }
            return 0;
        case 2:
            c.valor.pon_texto(formatea("%06X", k->valor));
            return 0;
        case 3:
        case 4:
        case 5:
            c.valor.pon_entero(c.clave - GES_COLORES == 3 ? r : c.clave - GES_COLORES == 4 ? g : b);
            return 0;
        case 6:
        case 7:
        case 8:
            c.valor.pon_entero(c.clave - GES_COLORES == 6 ? h : c.clave - GES_COLORES == 7 ? s : v);
            return 0;
        case 9:
            c.valor.pon_entero(k->aci);
            return 0;
        case 10: {
            Cbgr bgr;
            bgr.rojo = static_cast<std::uint8_t>(r);
            bgr.verde = static_cast<std::uint8_t>(g);
            bgr.azul = static_cast<std::uint8_t>(b);
            c.valor.pon_entero(luminancia(bgr));
            return 0;
        }
        case 11:
            c.valor.pon_texto(k->seguro.c_str());
            return 0;
        case 12:
            c.valor.pon_texto(k->ingles.c_str());
            return 0;
        case 13:
            c.valor.pon_texto(k->espanol.c_str());
            return 0;
        case 14:
            c.valor.pon_texto(k->serie.c_str());
            return 0;
        case 15:
            c.valor.pon_texto(k->comentario.c_str());
            return 0;
        default:
            return 1;
        }
    }

    static std::string nombre_serie(const std::vector<int>& s)
    {
        // The series name is its first member's name up to the last blank: "Azul 2" gives "Azul".
        // An empty series uses colour 0.
        const Ccolor* k = tabla_colores().color(s.empty() ? 0 : s[0]);
        std::string n = k ? k->serie : "";
        if (const auto p = n.rfind(' '); p != std::string::npos)
            n.erase(p);
        return n;
    }

    std::intptr_t celda_serie(Ccelda& c)
    {
        const auto& series = tabla_colores().series();
        if (c.fila < 0 || c.fila >= static_cast<std::int32_t>(series.size()))
            return 1;
        const std::vector<int>& s = series[static_cast<size_t>(c.fila)];
        if (c.clave - GES_SERIES == 1) {
            c.ancho = 20;
            // Slice i spans from w*i/n to w*(i+1)/n, so the slices tile the cell exactly: w = 100
            // and n = 3 give 0-33, 33-66 and 66-100.
            if (c.dc && c.dc->hdc && !c.midiendo && !s.empty())
                if (QPainter* p = c.dc->hdc->pintor()) {
                    const int w = c.der - c.izq, n = static_cast<int>(s.size());
                    for (int i = 0; i < n; ++i) {
                        const COLORREF col =
                            de_html(tabla_colores().color(s[static_cast<size_t>(i)])->valor);
                        const int x0 = c.izq + i * w / n, x1 = c.izq + (i + 1) * w / n;
                        p->fillRect(x0, c.sup, x1 - x0, c.inf - c.sup,
                                    QColor(GetRValue(col), GetGValue(col), GetBValue(col)));
                    }
                }
            return 0;
        }
        if (c.clave - GES_SERIES == 2) {
            std::string n = nombre_serie(s);
            for (char& ch : n)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            c.valor.pon_texto(formatea(" %s %s", LEN("Serie"), n.c_str()));
            return 0;
        }
        return 1;
    }

    void pulsa_serie(std::int32_t fila, Cpulsacion p)
    {
        const auto& series = tabla_colores().series();
        if (fila < 0 || fila >= static_cast<std::int32_t>(series.size()))
            return;
        auto* g = dynamic_cast<venVCAM*>(busca_id(GES_SERIES));
        if (!g || !g->m_cabecera || !g->m_lista)
            return;
        // The slice under the pointer, in the first column only.
        int x = 0, y = 0;
        // A click event carries no x, so the pointer is read and mapped into the list's client
        // area. It must lie between 0 and the first value returned by posiciones(0).
        posicion_raton(x, y);
        pantalla_a_cliente(g->m_lista->m_hwnd, x, y);
        const std::vector<int> anchos = g->m_cabecera->posiciones(0);
        const int ancho = anchos.empty() ? 0 : anchos[0];
        if (ancho <= 0 || x < 0 || x >= ancho)
            return;
        const std::vector<int>& s = series[static_cast<size_t>(fila)];
        const int n = static_cast<int>(s.size());
        // Picks the slice under x: a width of 90, 3 colours and x = 50 give slice 1.
        const int i = x * n / ancho;
        const COLORREF c = de_html(tabla_colores().color(s[static_cast<size_t>(i)])->valor);
        // A double click sets the pen to the series' next colour, or to the darkened colour on the
        // last slice.
        const COLORREF siguiente =
            i + 1 < n ? de_html(tabla_colores().color(s[static_cast<size_t>(i + 1)])->valor)
                      : color_oscuro(c);
        pulsa_color(c, p, siguiente);
    }

    // The samples and palettes.
    bool pinta(Cmensaje& m)
    {
        if (m.id != GES_MUESTRA_GRIS && m.id != GES_MUESTRA_COLOR && m.id != GES_TRAMAS &&
            m.id != GES_ARCO_IRIS && m.id != GES_ACI)
            return false;
        QPainter* p = pintor_ventana(m.hwnd);
        // Without a painter the message still counts as handled.
        if (!p)
            return true;
        const Crect_sis r = rect_cliente(m.hwnd);
        if (m.id == GES_MUESTRA_GRIS || m.id == GES_MUESTRA_COLOR)
            pinta_muestra(*p, r.ancho, r.alto, m.id == GES_MUESTRA_COLOR);
        else if (m.id == GES_TRAMAS)
            pinta_tramas(*p, r.ancho);
        else
            pinta_paleta(*p, r.ancho, r.alto, m.id == GES_ARCO_IRIS);
        return true;
    }

    void pinta_muestra(QPainter& p, int ancho, int alto, bool colores)
    {
        // Draws 16 bands. In the grey sample band i is 255 - 15.9375 * i rounded, so band 0 is 255
        // and band 15 is 16. The colour sample takes COLORES_ESTANDAR[i].
        for (int i = 0; i < 16; ++i) {
            const int y0 = i * alto / 16, y1 = (i + 1) * alto / 16;
            COLORREF c;
            if (colores) {
                c = COLORES_ESTANDAR[i];
            } else {
                const int g = static_cast<int>(std::lround(255 - 15.9375 * i));
                c = RGB(g, g, g);
            }
            p.fillRect(0, y0, ancho, y1 - y0, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
        Cmetricas met;
        met.ancho = ancho;
        met.alto = alto;
        auto h = Chdc::de_pintor(&p, met);
        if (!h)
            return;
        Cdibdc dc(h.get());
        // Applies the edited style to a device context over the same painter, so the figure shows
        // the current pen and fill.
        m_estilo.aplica(dc);
        const int cx = ancho / 2, cy = alto / 2;
        // Two four-point diamonds. The outer one touches the edge midpoints and the inner one is
        // half its size.
        const Cpun puntos[8] = {{cx, 0},
                                {ancho, cy},
                                {cx, alto},
                                {0, cy},
                                {cx, cy - alto / 4},
                                {cx + ancho / 4, cy},
                                {cx, cy + alto / 4},
                                {cx - ancho / 4, cy}};
        const int cuentas[2] = {4, 4};
        dibuja_polipoligono(dc, puntos, 8, cuentas, 2, false);
        dc.libera_objetos();
    }

    // At least one column, so the divisions in painting and hit testing never divide by zero.
    int columnas_tramas(int ancho) const { return std::max(1, ancho / LADO_TRAMA); }

    void pinta_tramas(QPainter& p, int ancho)
    {
        Ctramas& t = tramas();
        const int columnas = columnas_tramas(ancho);
        const QImage& tira = t.tira();
        for (int n = 0; n < t.numero(); ++n) {
            // Patterns fill rows of the computed width: with width 100 there are 4 columns, and
            // pattern 5 lies at x 24, y 24.
            const int x = (n % columnas) * LADO_TRAMA, y = (n / columnas) * LADO_TRAMA;
            const COLORREF fondo =
                n == m_estilo.brutip ? GetSysColor(COLOR_HIGHLIGHT) : RGB(255, 255, 255);
            p.fillRect(x, y, LADO_TRAMA, LADO_TRAMA,
                       QColor(GetRValue(fondo), GetGValue(fondo), GetBValue(fondo)));
            p.setPen(Qt::black);
            p.setBrush(Qt::NoBrush);
            p.drawRect(x, y, LADO_TRAMA - 1, LADO_TRAMA - 1);
            // The 16 x 16 icon is taken from the strip's own layout and drawn 4 pixels in,
            // centring it in the 24-pixel cell.
            const int sx = (n % t.columnas()) * 16, sy = (n / t.columnas()) * 16;
            p.drawImage(x + 4, y + 4, tira, sx, sy, 16, 16);
        }
    }

    void pinta_paleta(QPainter& p, int ancho, int alto, bool arco)
    {
        const int columnas = arco ? COLUMNAS_ARCO : COLUMNAS_ACI;
        const int filas = arco ? FILAS_ARCO : FILAS_ACI;
        p.fillRect(0, 0, ancho, alto, Qt::white);
        for (int f = 0; f < filas; ++f)
            for (int c = 0; c < columnas; ++c) {
                // Computing the bounds with c * ancho / columnas makes the cells tile the surface
                // with no remainder.
                const int x0 = c * ancho / columnas, x1 = (c + 1) * ancho / columnas;
                const int y0 = f * alto / filas, y1 = (f + 1) * alto / filas;
                const COLORREF col = color_paleta(arco, c, f);
                p.setPen(Qt::black);
                p.setBrush(QColor(GetRValue(col), GetGValue(col), GetBValue(col)));
                p.drawRect(x0, y0, x1 - x0, y1 - y0);
                // Marks every fourth row and column with a cross, larger at every eighth. It is
                // black on rows 0-8 and white on the darker rows below.
                if (arco && f % 4 == 0 && c % 4 == 0) {
                    const int d = (f % 8 == 0 && c % 8 == 0) ? 3 : 1;
                    const int mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
                    p.setPen(f <= 8 ? Qt::black : Qt::white);
                    p.drawLine(mx - d, my, mx + d, my);
                    p.drawLine(mx, my - d, mx, my + d);
                }
            }
    }

    static COLORREF color_paleta(bool arco, int c, int f)
    {
        // ACI cells run row by row, so row 3, column 4 is index 34.
        return arco ? color_arco_iris(c, f) : paleta_aci()[(f * COLUMNAS_ACI + c) & 255];
    }

    bool pulsa_paleta(Cmensaje& m)
    {
        if (m.id != GES_TRAMAS && m.id != GES_ARCO_IRIS && m.id != GES_ACI)
            return false;
        const Crect_sis r = rect_cliente(m.hwnd);
        const int x = x_de(m.lparam), y = y_de(m.lparam);
        if (m.id == GES_TRAMAS) {
            const int columnas = columnas_tramas(r.ancho);
            if (x < 0 || y < 0 || x >= columnas * LADO_TRAMA)
                return true;
            // Columns 4, x = 30 and y = 50 give n = 2 * 4 + 1 = 9. Clicks past the last full
            // column or past the pattern count are ignored.
            const int n = (y / LADO_TRAMA) * columnas + x / LADO_TRAMA;
            if (n < tramas().numero()) {
                m_estilo.brutip = n;
                cambiado();
            }
            return true;
        }
        const bool arco = m.id == GES_ARCO_IRIS;
        int c = 0, f = 0;
        // Clicks on a cell border are ignored. Every click on these controls returns handled, even
        // when ignored.
        if (!celda_en(x, y, r.ancho, r.alto, arco ? COLUMNAS_ARCO : COLUMNAS_ACI,
                      arco ? FILAS_ARCO : FILAS_ACI, c, f))
            return true;
        const COLORREF col = color_paleta(arco, c, f);
        pulsa_color(col, pulsacion(m.mensaje), color_oscuro(col));
        return true;
    }

    // m_estilo is the record being edited. m_notificado is the snapshot of the values last handed
    // out through GESCOL_CAMBIO.
    Cestilo m_estilo, m_notificado;

private:
    Cventana* m_dueno;
    Cventana** m_titular;
    // Maps each displayed row of the colours grid to a table index.
    std::vector<std::int32_t> m_orden;
    bool m_cargando = false;
    // True only while a sort call is running.
    bool m_ordenando = false;
};

} // namespace

int gestor_color(Cventana* dueno, Cventana** titular, const Cestilo* estilo)
{
    // An existing editor is raised and focused, and it receives the new style through
    // GESCOL_ESTILO.
    if (titular && *titular) {
        Cventana* v = *titular;
        muestra_ventana_sis(v->m_hwnd, true);
        activa_ventana(v->m_hwnd);
        pon_foco(v->m_hwnd);
        v->notifica(GESCOL_ESTILO, reinterpret_cast<std::intptr_t>(estilo));
        return 0;
    }
    auto* v = new Cgestor_color(dueno, titular);
    // On failure the window is deleted and the caller's slot is left untouched.
    if (v->crea_ventana(dueno ? dueno->m_hwnd : nullptr, "Ot1", "gescol",
                        Cgestor_color::lineas().c_str(), 4) != 0) {
        delete v;
        return -1;
    }
    pon_texto_ventana_sis(v->m_hwnd, LEN("Gestor de color"));
    // inicia loads the controls before muestra, so the window first appears already filled. The
    // slot is set only after a successful creation.
    v->inicia(estilo);
    if (titular)
        *titular = v;
    v->muestra();
    return 0;
}
