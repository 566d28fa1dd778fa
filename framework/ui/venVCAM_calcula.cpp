// The field calculator and the column totals.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/core/Cadena.h"
#include "framework/core/busca.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/script/Cexpresion.h"
#include "framework/sys/regini.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/proceso.h"
#include "framework/ui/venVCAM.h"

// Declared here and defined in the search file, so the calculator and the totals read cells the
// same way.
std::string venVCAM_texto(venVCAM& g, std::int32_t fila, int columna, bool mapea);

namespace
{

// The evaluation context of the calculator: 'a' names column values of the row, 'i' the
// 1-based line.
class Ccalculo_vcam : public Cexpresion
{
public:
    Ccalculo_vcam(venVCAM& g, int columna, bool texto) : m_g(g), m_columna(columna), m_texto(texto)
    {
    }
    int variable_externa(const char* nombre) override
    {
        // Only the first letter of the name decides, folded so its case does not matter. Any name
        // starting with i gives the 1-based line, and names starting with neither letter get
        // EXP_NO_ES_MIO.
        const char c = static_cast<char>(tablas_comparacion[1][static_cast<unsigned char>(*nombre)]);
        if (c == 'i')
            return apila_entero(m_fila + 1) == 0 ? 0 : -1;
        if (c != 'a')
            return EXP_NO_ES_MIO;
        const char* resto = nombre + 1;
        // The digits after 'a' choose the step: 'a2' gives +2 and 'a_1' gives -1. A plain 'a', or
        // an 'a' followed by anything else, reads the field's own column.
        int paso = 0;
        if (*resto == '_')
            paso = -std::atoi(resto + 1);
        else if (*resto >= '0' && *resto <= '9')
            paso = std::atoi(resto);
        int col = m_columna;
        const std::vector<int> anchos = m_g.m_cabecera ? m_g.m_cabecera->posiciones(0)
                                                       : std::vector<int>{};
        const int n = static_cast<int>(anchos.size());
        // Each step skips columns of width 0. With widths [10, 0, 8] and column 0, 'a1' lands on
        // column 2.
        for (int k = 0; k < std::abs(paso); ++k) {
            do {
                col += paso > 0 ? 1 : -1;
            } while (col >= 0 && col < n && anchos[static_cast<std::size_t>(col)] == 0);
        }
        if (col < 0 || col >= n) {
            error_mensaje("%s (%s)", LEN("Fuera de límites"), nombre);
            return -1;
        }
        const std::string t = venVCAM_texto(m_g, m_fila, col, true);
        if (m_texto)
            return apila_texto(t.c_str()) == 0 ? 0 : -1;
        return apila_doble(texto_a_real(t.c_str())) == 0 ? 0 : -1;
    }

    venVCAM& m_g;
    // Set by calculadora before each evaluation; it is a displayed row.
    std::int32_t m_fila = 0;
    int m_columna = 0;
    bool m_texto = false;
};

std::string recorta_calc(std::string s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.erase(s.begin());
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    return s;
}

// Accepts digits, the signs and separators '.', ',', '+' and '-', and 'e' or 'E' after a digit. At
// least one digit is required: '1,5' passes, while 'e5' and an empty text fail.
bool es_numero_texto(const std::string& t)
{
    if (t.empty())
        return false;
    bool digito = false;
    for (char c : t) {
        if (c >= '0' && c <= '9')
            digito = true;
        else if ((c == 'e' || c == 'E') && digito)
            continue;
        else if (!std::strchr(".,+-", c))
            return false;
    }
    return digito;
}

bool es_fecha_calc(const std::string& t)
{
    int d = 0, m = 0, a = 0, n = 0;
    // A date counts only when the whole text is d/m/y and is 8 or 10 characters long. '01/02/2020'
    // and '1/2/2020' pass; '1/02/2020' (9 characters) fails.
    if (std::sscanf(t.c_str(), "%2d/%2d/%4d%n", &d, &m, &a, &n) != 3)
        return false;
    return static_cast<std::size_t>(n) == t.size() && (n == 8 || n == 10);
}

} // namespace

// Writes an expression's result into one column. The first button applies it from the current row
// down; the second applies it to the sorted selection. A leading '=' is dropped, and a leading
// operator gets 'a' put in front, so '*2 3' means a*2 on the current row and the next two. On an
// evaluation error it returns -1, and rows already written stay changed.
int venVCAM::calculadora(int columna)
{
    if (!m_edicion || !m_lista)
        return 0;
    std::vector<std::int32_t> sel(m_lista->m_seleccion.elemento<std::int32_t>(0),
                                  m_lista->m_seleccion.elemento<std::int32_t>(0) +
                                      m_lista->m_seleccion.numero());
    std::sort(sel.begin(), sel.end());
    char entrada[256] = {};
    copia_texto(entrada, inilee("estado", "venVCAMopera", ""), 255, true);
    const std::string seleccion =
        formatea("%s (%d)", LEN("Selección"), static_cast<int>(sel.size()));
    const int r = pregunta_entrada(
        raiz_ventana(m_hwnd), "Calculadora de campos",
        LEN("Se asigna a la variable 'a' el contenido del campo,\na 'a1','a2',.. los campos de "
            "las columnas siguientes,\na 'a_1','a_2',... los campos de las columnas anteriores,\ny "
            "a la variable 'i' el número de línea\n\nNOVEDAD: Puede aplicarse sobre la "
            "selección\n\n.¿[Operador(+*-/^=)]  Expresión  [Número_de_líneas]?"),
        entrada, "#PAC", seleccion.c_str(), "#PCA", nullptr, "cubrel/diacal.htm");
    if (r != 0 && r != 1)
        return 0;
    std::string respuesta = recorta_calc(entrada);
    inigraba("estado", "venVCAMopera", respuesta.c_str());
    if (!respuesta.empty() && respuesta[0] == '=')
        respuesta.erase(respuesta.begin());
    else if (!respuesta.empty() && std::strchr("+*-/^", respuesta[0]))
        respuesta = "a" + respuesta;
    const std::size_t blanco = respuesta.find_first_of(" \t");
    const std::string expresion = respuesta.substr(0, blanco);
    // The text after the first blank is the line count. A missing, zero or negative count means 1.
    int lineas = blanco == std::string::npos ? 1 : std::atoi(respuesta.c_str() + blanco + 1);
    if (lineas <= 0)
        lineas = 1;
    std::vector<std::int32_t> filas;
    if (r == 1) {
        filas = sel;
    } else {
        // Rows that would pass the end are cut off, and with no current row the negative rows are
        // skipped.
        for (int k = 0; k < lineas && m_actual + k < m_numero; ++k)
            if (m_actual + k >= 0)
                filas.push_back(m_actual + k);
    }
    std::string pliegue = expresion;
    for (char& c : pliegue)
        c = static_cast<char>(tablas_comparacion[1][static_cast<unsigned char>(c)]);
    // Quotes or '#' in the expression, or 'str' or 'sus' in its folded form, switch evaluation to
    // text. Otherwise the result is a number.
    const bool texto = expresion.find_first_of("\"#") != std::string::npos ||
                       pliegue.find("str") != std::string::npos ||
                       pliegue.find("sus") != std::string::npos;
    Ccalculo_vcam ctx(*this, columna, texto);
    const std::int32_t id = m_id + columna + 1;
    const std::string titulo = formatea("%s...", LEN("Operando"));
    Cproceso proceso(titulo.c_str(), nullptr);
    const int total = static_cast<int>(filas.size());
    for (int k = 0; k < total; ++k) {
        const std::int32_t f = filas[static_cast<std::size_t>(k)];
        // Interrupting stops the loop, but the rows already written stay changed.
        if (k % 10 == 0 && proceso_avance(k, total, "%d / %d", k + 1, total))
            break;
        ctx.m_fila = f;
        std::string resultado;
        if (texto) {
            char buffer[1024];
            if (ctx.evalua_texto_buffer(expresion.c_str(), buffer, sizeof buffer) != 0) {
                // The progress window is closed before the error dialog is shown.
                proceso.cierra_ambito();
                dialogo_error_cad(Cadena(ultimo_error));
                return -1;
            }
            resultado = buffer;
        } else {
            double x = 0;
            if (ctx.evalua_doble(expresion.c_str(), x) != 0) {
                proceso.cierra_ambito();
                dialogo_error_cad(Cadena(ultimo_error));
                return -1;
            }
            resultado = real_texto(x, -1);
            // real_texto writes a point, which is swapped for the local decimal separator before
            // storing.
            if (const std::size_t p = resultado.find('.'); p != std::string::npos)
                resultado[p] = separador_decimal;
        }
        if (cambia_celda(f, 0, id, resultado.c_str(), nullptr) != 0)
            break;
    }
    if (m_lista)
        invalida_ventana(m_lista->m_hwnd);
    carga_edicion();
    return 0;
}

// Fills one entry per visible column whose title is not one of the excluded names, with totals
// over all rows and over the selected rows. Returns false when there is no list or header, or when
// the user interrupts; the dialog is then not shown.
bool calcula_totales(venVCAM& g, int pulsada, std::vector<Ctotal_columna>& totales,
                     std::int32_t& seleccionadas)
{
    totales.clear();
    seleccionadas = 0;
    if (!g.m_lista || !g.m_cabecera)
        return false;
    std::vector<std::int32_t> sel(g.m_lista->m_seleccion.elemento<std::int32_t>(0),
                                  g.m_lista->m_seleccion.elemento<std::int32_t>(0) +
                                      g.m_lista->m_seleccion.numero());
    // Selected rows outside the grid are dropped. The rest are sorted so binary_search can test
    // each row.
    sel.erase(std::remove_if(sel.begin(), sel.end(),
                             [&](std::int32_t f) { return f < 0 || f >= g.numero(); }),
              sel.end());
    std::sort(sel.begin(), sel.end());
    seleccionadas = static_cast<std::int32_t>(sel.size());
    const std::vector<int> anchos = g.m_cabecera->posiciones(0);
    for (std::size_t j = 0; j < anchos.size(); ++j) {
        if (anchos[j] == 0)
            continue;
        const char* t = g.m_cabecera->titulo(static_cast<int>(j));
        bool excluida = false;
        for (const char* x : {"Tipo", "Marca", "Código", "Ud"})
            if (compara_texto(t, LEN(x), 3) == 0)
                excluida = true;
        if (excluida)
            continue;
        Ctotal_columna c;
        // The column number is stored 1-based, so m_id + columna below reaches the same id as m_id
        // + j + 1.
        c.columna = static_cast<std::int32_t>(j) + 1;
        copia_texto(c.titulo, t, 255, true);
        c.pulsada = static_cast<int>(j) == pulsada ? 1 : 0;
        totales.push_back(c);
    }
    Cproceso proceso(LEN("Calculando"), LEN("Calculando totales"));
    for (std::int32_t f = 0; f < g.numero(); ++f) {
        if (f % 1000 == 0) {
            const std::string a = entero_texto_miles(f), b = entero_texto_miles(g.numero());
            if (proceso_avance(f, g.numero(), "%s / %s", a.c_str(), b.c_str()))
                return false;
        }
        const bool en_sel = std::binary_search(sel.begin(), sel.end(), f);
        for (Ctotal_columna& c : totales) {
            if (g.pide_celda(f, g.m_id + c.columna, true) != 0)
                continue;
            const Ccelda& celda = g.celda();
            std::string t = g.texto_celda(g.indice_clave(celda.clave), &celda.valor);
            if (const std::size_t u = t.find('\1'); u != std::string::npos)
                t.resize(u);
            // The decimals shown are the most digits found after a comma: '1.234,56' gives 2. Only
            // tails that pass es_numero_texto count.
            if (const std::size_t coma = t.find(','); coma != std::string::npos) {
                const std::string parte = t.substr(coma + 1);
                if (es_numero_texto(parte))
                    c.decimales = std::max(c.decimales, static_cast<std::int32_t>(parte.size()));
            }
            if (celda.alineacion == 2)
                ++c.numeros;
            else if (!t.empty())
                ++c.textos;
            if (es_fecha_calc(t))
                ++c.fechas;
            // Text values are parsed; other types give their real value directly.
            double x = celda.valor.tipo() == DATO_TEXTO ? texto_a_real(t.c_str()) : celda.valor.real();
            c.total += x;
            if (en_sel)
                c.total_seleccion += x;
            if (std::fabs(x) >= 0.00001)
                ++c.valores;
        }
    }
    // Goes backwards so erasing keeps the remaining indices valid. The clicked column is always
    // kept. Others are dropped if any cell looked like a date, or if no cell was number-aligned
    // and both totals are near zero.
    for (std::size_t k = totales.size(); k-- > 0;) {
        const Ctotal_columna& c = totales[k];
        if (c.pulsada)
            continue;
        if (c.fechas || (!c.numeros && std::fabs(c.total) < 0.00001 &&
                         std::fabs(c.total_seleccion) < 0.00001))
            totales.erase(totales.begin() + static_cast<std::ptrdiff_t>(k));
    }
    return true;
}

int venVCAM::totales(int columna)
{
    std::vector<Ctotal_columna> t;
    std::int32_t n = 0;
    if (!calcula_totales(*this, columna, t, n))
        return 0;
    // Returns the dialog's modal result, or 0 when the totals were not computed.
    return dialogo_acumulados(raiz_ventana(m_hwnd), t, n);
}

int venVCAM::suma_columna(int columna)
{
    if (!m_cabecera || !m_lista)
        return 0;
    const char* titulo = m_cabecera->titulo(columna);
    if (!titulo || !*titulo)
        return 0;
    double total = 0, total_sel = 0;
    for (std::int32_t f = 0; f < m_numero; ++f) {
        // Each cell is parsed as text, so cells that do not parse add whatever texto_a_real
        // returns for them.
        const double x = texto_a_real(venVCAM_texto(*this, f, columna, true).c_str());
        total += x;
        if (m_lista->seleccionada(f))
            total_sel += x;
    }
    const std::string a = real_texto_miles(total_sel, -1);
    const std::string b = real_texto_miles(total, -1);
    const std::string cab = formatea("%s %s", LEN("Sumatorio campo"), titulo);
    const std::string texto =
        formatea("%s : %s\n%s : %s", LEN("Selección"), a.c_str(), LEN("Total"), b.c_str());
    return informa(raiz_ventana(m_hwnd), cab.c_str(), texto.c_str(), "#PAC");
}

// ---------------------------------------------------------------------------------------
// The sum dialog

#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/hdc.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/bomba.h"
#include "framework/ui/marco.h"
#include "framework/ui/sisven.h"

#include <QPainter>

namespace
{

class Cdialogo_acumulados : public Cventana
{
public:
    std::intptr_t mensaje(Cmensaje& m) override
    {
        // The grid 500 asks for each cell through this message with a Ccelda in lparam. The row
        // indexes m_totales; key 501 is the title, 502 the total, and any other key the selection
        // total.
        if (m.mensaje == WM_COMMAND && m.id == 500 && palabra_alta(m.wparam) == VCAM_CELDA) {
            auto* c = reinterpret_cast<Ccelda*>(m.lparam);
            if (!c || c->fila < 0 || c->fila >= static_cast<std::int32_t>(m_totales->size()))
                return 1;
            const Ctotal_columna& t = (*m_totales)[static_cast<std::size_t>(c->fila)];
            if (c->clave == 501) {
                c->valor.pon_texto(t.titulo);
                c->alineacion = 0;
            } else {
                const double x = c->clave == 502 ? t.total : t.total_seleccion;
                c->valor.pon_texto(real_texto_miles(x, t.decimales));
                c->alineacion = 2;
            }
            // Selected cells keep the grid's own drawing; other cells are filled by hand.
            if (c->dc && c->dc->hdc && !c->seleccionada) {
                if (QPainter* p = c->dc->hdc->pintor()) {
                    // The low byte is taken as red, then green, then blue. The clicked column's
                    // row gets one fill across all its cells; otherwise the title cell and the
                    // value cells differ.
                    const std::uint32_t color = t.pulsada ? 0xFFA4C0
                                                : c->clave == 501 ? 0xD8FEFE
                                                                  : 0xFFDCDC;
                    const int ultima =
                        c->fila == static_cast<std::int32_t>(m_totales->size()) - 1 ? 1 : 0;
                    p->setPen(QColor(0x80, 0x80, 0x80));
                    p->setBrush(QColor(static_cast<int>(color & 0xFF),
                                       static_cast<int>((color >> 8) & 0xFF),
                                       static_cast<int>((color >> 16) & 0xFF)));
                    // The last row's box is one pixel shorter.
                    p->drawRect(c->izq, c->sup, c->der - c->izq - 1, c->inf - c->sup - 1 - ultima);
                    p->setBrush(Qt::NoBrush);
                }
            }
            return 0;
        }
        if (m.mensaje == WM_ORDEN && m.id == 1000) {
            resultado_modal = 0;
            return 0;
        }
        if (m.mensaje == WM_ORDEN && m.id == 1001) {
            muestra_ayuda("cubrel/pancab.htm#ctt");
            return 0;
        }
        return 1;
    }
    // Borrowed from the caller; it must outlive the modal loop.
    const std::vector<Ctotal_columna>* m_totales = nullptr;
};

} // namespace

// Shows the totals in a modal grid whose row count is the number of totals. Returns
// ejecuta_modal's result, or MODAL_DESAPARECE if the window cannot be created.
int dialogo_acumulados(Hventana dueno, const std::vector<Ctotal_columna>& totales,
                       std::int32_t seleccionadas)
{
    std::string lineas;
    lineas += formatea("1,TH,,:m:d+m,:n\t1:SB,%s Sl2,'%s'\n", "¡¡10021616BAR3",
                       LEN("Acumulados de la lista actual (incluye selección)"));
    lineas += "1,TH,,,:2m SH\n";
    lineas += "1,TH,,,:m  500:VCAMc599f1,,:::-70x,:::15y\n";
    // The third header title shows the count of selected rows.
    lineas += formatea("500  '%s',8 '%s',5 '%s (%d sel.)',5\n", LEN("Columna"), LEN("TOTAL"),
                       LEN("Selección"), seleccionadas);
    lineas += "1,THl0,,,:2m  1000:PC PA";
    auto* d = new Cdialogo_acumulados;
    d->m_totales = &totales;
    const Hventana foco = foco_actual();
    if (d->crea_ventana(dueno, "Pm4b4", "diaVCAMsuma", lineas.c_str(), 4) != 0) {
        delete d;
        return MODAL_DESAPARECE;
    }
    const Hventana h = d->m_hwnd;
    pon_texto_ventana_sis(h, LEN("Acumulados"));
    d->vcam_pon_modo(500, 0);
    d->lista_pon_numero(500, static_cast<std::int32_t>(totales.size()), -1, 0);
    d->pon_estilo_hijo(500, 0xD8FEFE);
    d->muestra();
    // The handler's close writes resultado_modal, so the caller's value is kept and put back.
    const std::int32_t guardado = resultado_modal;
    const std::int32_t r = ejecuta_modal(h, true);
    resultado_modal = guardado;
    // The object is deleted only when its window still exists and still belongs to it.
    if (es_ventana(h) && control_de(h) == d)
        delete d;
    if (foco && es_ventana(foco))
        pon_foco(foco);
    return r;
}
