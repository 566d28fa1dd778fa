/*
 * Builds a month calendar as layout text for any window, then keeps its 42 day cells coloured,
 * selected and in step with the month and year shown. compone writes the whole layout once, and
 * filas writes only the six grid rows; filas also fills the cell lists and m_dias, which the
 * colouring and date lookups read afterwards. A window must therefore call filas, directly or
 * through compone or reconstruye, before colorea, fecha or dia_celda can give results. The
 * calendar's controls are routed to evento, which rebuilds the grid and drops the selection when
 * the month or year changes. selecciona_fecha wraps a calendar in a modal dialog and remembers the
 * date chosen in g_ultima.
 */
#include "framework/ui/calendario.h"

#include <QDate>
#include <QFontMetrics>
#include <QLocale>
#include <string>

#include "framework/core/fecha.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/marco.h"
#include "framework/ui/sisven.h"
#include "framework/ui/ven.h"

namespace
{

// Last date accepted in the dialog, or returned by its modal run; shared by every call of
// selecciona_fecha.
std::int32_t g_ultima = 0;

constexpr const char* MESES =
    "Enero|Febrero|Marzo|Abril|Mayo|Junio|Julio|Agosto|Septiembre|Octubre|Noviembre|Diciembre";
constexpr std::int32_t FONDO_CABECERA = 0xc08000, LETRA_CABECERA = 0xffffff;
constexpr std::int32_t LETRA_VECINA = 0x808080, LETRA_FINDE = 0x0000c0;
constexpr std::int32_t FONDO_ELEGIDA = 0xc00000, LETRA_ELEGIDA = 0xc0ffff;

// Linear search of a list of four-byte cell ids.
bool en_lista(const Clis& l, std::int32_t v)
{
    for (int i = 0; i < l.numero(); ++i)
        if (*l.elemento<std::int32_t>(i) == v)
            return true;
    return false;
}

} // namespace

Ccalendario::Ccalendario(Ccontrol* ventana, std::int32_t contenedor, std::int32_t base,
                         std::int32_t ano, std::int32_t mes)
    : m_ventana(ventana), m_contenedor(contenedor), m_base(base), m_ano(ano), m_mes(mes)
{
    // Natural size: seven columns as wide as the "dom" heading plus a fixed margin, and eight text
    // lines plus a fixed margin.
    const QFontMetrics fm(letra_marco(0).fuente);
    const QString dom = QString::fromStdString(a_utf8(LEN("dom")));
    m_ancho = 7 * fm.horizontalAdvance(dom) + 68;
    m_alto = 8 * fm.height() + 52;
}

std::int32_t Ccalendario::dias_mes(std::int32_t mes, std::int32_t ano)
{
    if (mes < 1 || mes > 12)
        return 0;
    static const int DIAS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian leap rule: 2024 and 2000 give 29, but 1900 gives 28.
    if (mes == 2 && ano % 4 == 0 && (ano % 100 != 0 || ano % 400 == 0))
        return 29;
    return DIAS[mes - 1];
}

std::string Ccalendario::filas()
{
    // The three lists are rebuilt from empty on every call, so cells from an earlier month never
    // stay in them.
    m_vecinas.numero(0);
    m_finde.numero(0);
    m_del_mes.numero(0);
    // w is the column of day one, which is also how many cells of the previous month open the
    // first row.
    const int w = dia_semana(m_ano * 10000 + m_mes * 100 + 1);
    const int anterior = dias_mes(m_mes == 1 ? 12 : m_mes - 1, m_mes == 1 ? m_ano - 1 : m_ano);
    const int n = dias_mes(m_mes, m_ano);
    std::string r;
    for (int fila = 0; fila < 6; ++fila) {
        r += formatea("%d,T ", m_base + 15);
        for (int col = 0; col < 7; ++col) {
            const int k = fila * 7 + col;
            const std::int32_t id = m_base + 20 + k;
            // Cell k holds day k - w + 1. With w = 2 and a previous month of 31 days, k = 0 gives
            // d = -1 and shows 30, k = 1 shows 31, and k = 2 shows day 1.
            const int d = k - w + 1;
            if (d < 1 || d > n) {
                // Days past the end restart at 1 for the next month; these cells are listed as
                // neighbours.
                const int dia = d < 1 ? anterior + d : d - n;
                m_dias[k] = dia;
                r += formatea("%d:BPl0b0j1a0,'%d' ", id, dia);
                m_vecinas.agrega(&id);
            } else {
                m_dias[k] = d;
                r += formatea("%d:BPl0b2j1D1,'%d' ", id, d);
                m_del_mes.agrega(&id);
                // Columns 5 and 6 are Saturday and Sunday, because the grid starts on Monday.
                if (col >= 5)
                    m_finde.agrega(&id);
            }
        }
        r += "\n";
    }
    return r;
}

void Ccalendario::compone(Clistex& lineas)
{
    const int c = m_contenedor, b = m_base;
    lineas.agrega(formatea("%d,T\t\t%d:CLl0,'%s',-3 %d:ESl0,,-2:m %d:BP,:'%s',18,18 %d:BP,:'%s',18,18",
                           c, b, MESES, b + 1, b + 3,
                           "\xA1\xA1"
                           "02031010BAR10",
                           b + 2,
                           "\xA1\xA1"
                           "03031010BAR10"));
    lineas.agrega(formatea("%d,T\t\t%d:Sl0j1,'%s' Sl0j1,'%s' Sl0j1,'%s' Sl0j1,'%s' Sl0j1,'%s' "
                           "Sl0j1,'%s' Sl0j1,'%s'",
                           c, b + 4, LEN("lun"), LEN("mar"), LEN("mié"), LEN("jue"), LEN("vie"),
                           LEN("sáb"), LEN("dom")));
    lineas.agrega(formatea("%d\t\t\t%d:TV", c, b + 15));
    const std::string f = filas();
    // Every row from filas ends with a newline, so find always succeeds inside this loop and each
    // row becomes one layout line.
    for (std::size_t a = 0; a < f.size();) {
        const std::size_t z = f.find('\n', a);
        lineas.agrega(f.substr(a, z - a).c_str());
        a = z + 1;
    }
}

std::int32_t Ccalendario::celda_dia(std::int32_t dia) const
{
    const int w = dia_semana(m_ano * 10000 + m_mes * 100 + 1);
    // The row is the day's offset from the grid start, divided by 7; the column is the day's own
    // weekday. With w = 2, day 10 is in row (2 + 9) / 7 = 1.
    return m_base + 20 + 7 * ((w + dia - 1) / 7) + dia_semana(m_ano * 10000 + m_mes * 100 + dia);
}

std::int32_t Ccalendario::dia_celda(std::int32_t celda) const
{
    const int k = celda - m_base - 20;
    // Ids outside the 42 cells give 0.
    return k >= 0 && k < 42 ? m_dias[k] : 0;
}

void Ccalendario::marca(std::int32_t celda, bool elegida)
{
    // Id 0 means that no cell is selected.
    if (!m_ventana || !celda)
        return;
    if (elegida) {
        m_ventana->pon_estilo_hijo(celda, FONDO_ELEGIDA);
        m_ventana->pon_estilo2_hijo(celda, LETRA_ELEGIDA);
        return;
    }
    // An unselected cell gets the grey neighbour text, the weekend text, or the default colour, in
    // that order of checks.
    m_ventana->pon_estilo_hijo(celda, -1);
    m_ventana->pon_estilo2_hijo(celda, en_lista(m_vecinas, celda) ? LETRA_VECINA
                                       : en_lista(m_finde, celda) ? LETRA_FINDE
                                                            : -1);
}

void Ccalendario::colorea()
{
    if (!m_ventana)
        return;
    m_ventana->lista_pon_actual(m_base, m_mes - 1);
    m_ventana->pon_texto_formato_id(m_base + 1, "%d", m_ano);
    for (int i = 0; i < 7; ++i) {
        m_ventana->pon_estilo_hijo(m_base + 4 + i, FONDO_CABECERA);
        m_ventana->pon_estilo2_hijo(m_base + 4 + i, LETRA_CABECERA);
    }
    // The tooltips of days in the month are long Spanish dates built from the cell's own day.
    const QLocale es(QLocale::Spanish, QLocale::Spain);
    for (std::int32_t id = m_base + 20; id <= m_base + 61; ++id) {
        marca(id, false);
        if (en_lista(m_del_mes, id)) {
            const QDate d(m_ano, m_mes, dia_celda(id));
            const std::string tip =
                de_utf8(es.toString(d, "dddd',' d 'de' MMMM 'de' yyyy").toStdString());
            m_ventana->mensaje_hijo(id, WM_TEXTO_TIP, reinterpret_cast<std::uintptr_t>(tip.c_str()),
                                    0);
        }
    }
    if (m_seleccion)
        marca(m_seleccion, true);
}

void Ccalendario::reconstruye()
{
    // With a window, the new rows replace the grid container's content; without one, only the
    // lists and m_dias are refreshed.
    if (m_ventana)
        m_ventana->contenedor_llama(m_base + 15, filas().c_str(), 1);
    else
        filas();
    colorea();
}

void Ccalendario::pon_fecha(std::int32_t f)
{
    if (m_seleccion)
        marca(m_seleccion, false);
    m_seleccion = 0;
    if (!f)
        return;
    const std::int32_t ano = f / 10000, mes = f / 100 % 100;
    // The grid is also built when it has never been filled, even if the month matches. For
    // example, 20240315 gives year 2024, month 3 and day 15.
    if (ano != m_ano || mes != m_mes || !m_del_mes.numero()) {
        m_ano = ano;
        m_mes = mes;
        reconstruye();
    }
    m_seleccion = celda_dia(f % 100);
    marca(m_seleccion, true);
}

std::int32_t Ccalendario::fecha() const
{
    if (!m_seleccion)
        return 0;
    const std::int32_t d = dia_celda(m_seleccion);
    if (d <= 0)
        return 0;
    // A grey cell is a day of the month before (first row) or after, not of this month.
    std::int32_t ano = m_ano, mes = m_mes;
    if (en_lista(m_vecinas, m_seleccion)) {
        // Grey cells in the first seven are in the month before; later grey cells are in the month
        // after, with the year wrapping at December and January.
        mes += m_seleccion - m_base - 20 < 7 ? -1 : 1;
        if (mes < 1) {
            mes = 12;
            --ano;
        } else if (mes > 12) {
            mes = 1;
            ++ano;
        }
    }
    return ano * 10000 + mes * 100 + d;
}

int Ccalendario::evento(const Cmensaje& m)
{
    const std::int32_t id = m.id;
    // A day click moves the selection and tells the owning window the base id and the cell id.
    if (id >= m_base + 20 && id <= m_base + 61) {
        if (m_seleccion)
            marca(m_seleccion, false);
        m_seleccion = id;
        marca(id, true);
        if (m_ventana)
            m_ventana->envia_mensaje_id(m_ventana->m_hwnd, 78, static_cast<std::uintptr_t>(m_base),
                                        id);
        return 0;
    }
    auto ano_campo = [&] {
        const char* t = m_ventana ? m_ventana->texto_id(m_base + 1) : nullptr;
        // An empty or unreadable year field falls back to the year shown.
        return t && *t ? std::atoi(t) : m_ano;
    };
    if (id == m_base) {
        // The month list is zero-based, hence the + 1.
        m_mes = m_ventana ? m_ventana->lista_actual(m_base) + 1 : m_mes;
    } else if (id == m_base + 1) {
        m_ano = ano_campo();
    } else if (id == m_base + 3) {
        m_ano = ano_campo() - 1;
    } else if (id == m_base + 2) {
        m_ano = ano_campo() + 1;
    } else {
        return 1;
    }
    if (m_mes < 1 || m_mes > 12)
        m_mes = 1;
    // The grid changes month: a day kept from the old grid would make an impossible date, so
    // the selection goes.
    if (m_seleccion)
        marca(m_seleccion, false);
    m_seleccion = 0;
    reconstruye();
    return 0;
}

std::int32_t ultima_fecha_elegida()
{
    return g_ultima;
}

namespace
{

class Cdialogo_fecha : public Cventana
{
public:
    // The layout container is 1 and the calendar ids start at 2100, so commands 2100 to 2200
    // belong to it.
    Cdialogo_fecha(std::int32_t ano, std::int32_t mes) : calendario(this, 1, 2100, ano, mes) {}
    std::intptr_t mensaje(Cmensaje& m) override
    {
        if (m.mensaje == WM_KEYDOWN && m.wparam == VK_RETURN) {
            acepta();
            return 0;
        }
        if (m.mensaje == WM_ORDEN) {
            if (m.id == 1000) {
                acepta();
                return 0;
            }
            if (m.id == 1001) {
                resultado_modal = MODAL_ESCAPE;
                return 0;
            }
            if (m.id == 1002) {
                muestra_ayuda("polsen/listaSelec.htm");
                return 0;
            }
            if (m.id >= 2100 && m.id <= 2200)
                return calendario.evento(m);
        }
        return 1;
    }
    void acepta()
    {
        const std::int32_t f = calendario.fecha();
        // The remembered date is replaced even when nothing is selected and f is 0.
        g_ultima = f;
        resultado_modal = f > 0 ? f : 0;
    }
    Ccalendario calendario;
};

} // namespace

std::int32_t selecciona_fecha(Hventana dueno, std::int32_t fecha)
{
    // The global modal result and the focus are saved here and restored after the modal run, so an
    // enclosing modal loop or field is left as it was.
    const std::int32_t guardado = resultado_modal;
    const Hventana foco = foco_actual();
    if (!fecha)
        fecha = g_ultima ? g_ultima : fecha_trabajo();
    auto* d = new Cdialogo_fecha(fecha / 10000, fecha / 100 % 100);
    Clistex lineas;
    d->calendario.compone(lineas);
    lineas.agrega("1,THl0,,:m:m,:m:m  1000:PAC PCA PA");
    std::string texto;
    for (int i = 0; i < lineas.numero(); ++i)
        texto += std::string(lineas.texto(i)) + "\n";
    // If the window fails, the dialog object is deleted and the answer is 0.
    if (d->crea_ventana(dueno, "Pm0s1b3", "fecsel2", texto.c_str(), 4) != 0) {
        delete d;
        return 0;
    }
    pon_texto_ventana_sis(d->m_hwnd, LEN("Seleccione una fecha"));
    d->calendario.colorea();
    d->calendario.pon_fecha(fecha);
    d->muestra();
    if (Ccontrol* c = d->busca_id(d->calendario.m_seleccion))
        pon_foco(c->m_hwnd);
    std::int32_t r = ejecuta_modal(d->m_hwnd, true);
    if (r > 0)
        g_ultima = r; // also a date the answer point gave
    resultado_modal = guardado;
    if (foco && es_ventana(foco))
        pon_foco(foco);
    return r > 0 ? r : 0;
}
