// Sorting through the row order map, type-ahead, find, incremental search and replace.
#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "framework/core/Cadena.h"
#include "framework/core/busca.h"
#include "framework/core/colacion.h"
#include "framework/core/fecha.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/patron.h"
#include "framework/sys/regini.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/proceso.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/marco.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"

namespace
{

// Base letters without accents, then small letters.
std::string pliega_busca(const std::string& t)
{
    // Only the first 255 characters are folded, so a longer cell text can never match a search
    // text that lies past that point.
    std::string r = t.substr(0, 255);
    for (char& c : r) {
        const auto u = static_cast<unsigned char>(c);
        c = static_cast<char>(tablas_comparacion[1][tablas_comparacion[3][u]]);
    }
    return r;
}

std::string recorta_busca(std::string s)
{
    // Only blanks and tabs are trimmed, from both ends; other white space such as line breaks
    // stays.
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.erase(s.begin());
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    return s;
}

std::string sin_comillas_busca(std::string s)
{
    s = recorta_busca(s);
    // One matching pair of double or single quotes around the trimmed text is removed; a lone
    // quote, or mismatched quotes, is kept as it is.
    if (s.size() >= 2 && ((s.front() == '"' && s.back() == '"') ||
                          (s.front() == '\'' && s.back() == '\'')))
        s = s.substr(1, s.size() - 2);
    return s;
}

// The title of a column, or null when the grid has no header or the column no title.
const char* titulo_columna(const Ccabecera_vcam* cabecera, int columna)
{
    // An empty title counts as no title, so callers can test a single pointer.
    const char* t = cabecera ? cabecera->titulo(columna) : nullptr;
    return t && *t ? t : nullptr;
}

} // namespace

// Reads the shown text of one cell, with column ids counted as m_id + columna + 1. Returns an
// empty string when pide_celda fails. With mapea set, fila is a displayed row; ordena_mapa passes
// false to reach source rows instead.
std::string venVCAM_texto(venVCAM& g, std::int32_t fila, int columna, bool mapea)
{
    if (g.pide_celda(fila, g.m_id + columna + 1, mapea) != 0)
        return {};
    std::string t = g.texto_celda(-1, &g.celda().valor);
    // Anything from the first '\1' on is cut, so searches and totals see only the part before it.
    if (const std::size_t u = t.find('\1'); u != std::string::npos)
        t.resize(u);
    return t;
}

int venVCAM::ordena_con_progreso(std::int32_t clave, Clis& mapa)
{
    // Maps under 1000 entries are sorted without a progress window. Larger ones keep a Cproceso
    // alive for the whole sort, so that proceso_avance reports inside ordena_mapa have a window to
    // update.
    if (mapa.numero() < 1000)
        return ordena_mapa(mapa, clave);
    const std::string titulo = formatea("%s...", LEN("Ordenando"));
    Cproceso proceso(titulo.c_str(), nullptr);
    return ordena_mapa(mapa, clave);
}

// Sorts the row indices held in mapa by one column. A positive key sorts ascending and a negative
// one descending. Returns 1 if the user stops it, otherwise 0.
int venVCAM::ordena_mapa(Clis& mapa, std::int32_t clave)
{
    const int n = mapa.numero();
    // A zero key or an empty map leaves the map untouched.
    if (clave == 0 || n == 0)
        return 0;
    const int d = clave > 0 ? 1 : -1;
    const int idx = indice_clave(clave < 0 ? -clave : clave);
    // When the key is not found by indice_clave, its absolute value is used directly as the column
    // id. When it is found, the id is built like the one in venVCAM_texto.
    const std::int32_t columna = idx >= 0 ? m_id + idx + 1 : (clave < 0 ? -clave : clave);
    std::vector<std::string> textos(static_cast<std::size_t>(n));
    int tipo = 0;
    // Starting 50 ms in the past makes the check at i = 0 report at once.
    std::uint32_t ultimo_aviso = milisegundos() - 50;
    for (int i = 0; i < n; ++i) {
        // The progress window is told at most every 50 ms: each report pumps messages.
        if (i % 10 == 0 && milisegundos() - ultimo_aviso >= 50) {
            ultimo_aviso = milisegundos();
            if (proceso_avance(i, n, "%d / %d", i, n))
                return 1; // interrupted: the map stays as it was
        }
        const std::int32_t s = *mapa.elemento<std::int32_t>(i);
        std::string t;
        // The map holds source rows: ask for them as they are.
        if (s >= 0 && s < m_numero && pide_celda(s, columna, false) == 0) {
            t = texto_celda(-1, &m_celda.valor);
            if (const std::size_t u = t.find('\1'); u != std::string::npos)
                t.resize(u);
        }
        // Any character outside the number set marks the text as other. It stays a date candidate
        // (tipo 1) only if every such character is '/'; otherwise it is text (tipo 2). tipo is set
        // by the last row that has other characters, and rows holding only number characters leave
        // it unchanged.
        bool otros = false, solo_barra = true;
        for (char c : t) {
            if (!std::strchr(" -+.,0123456789eE%", c) || c == 0) {
                otros = true;
                if (c != '/')
                    solo_barra = false;
            }
        }
        if (otros)
            tipo = solo_barra ? 1 : 2;
        textos[static_cast<std::size_t>(i)] = std::move(t);
    }
    std::vector<int> pos(static_cast<std::size_t>(n));
    std::iota(pos.begin(), pos.end(), 0);
    std::vector<double> numeros;
    // For numbers and dates, each text is converted once before sorting, so the comparator never
    // parses.
    if (tipo != 2) {
        numeros.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            numeros[static_cast<std::size_t>(i)] =
                tipo == 0 ? texto_a_real(textos[static_cast<std::size_t>(i)].c_str())
                          : static_cast<double>(lee_fecha(textos[static_cast<std::size_t>(i)].c_str()));
    }
    auto compara = [&](int p, int q) {
        int r = 0;
        if (tipo == 2) {
            r = compara_texto(textos[static_cast<std::size_t>(p)].c_str(),
                              textos[static_cast<std::size_t>(q)].c_str(), 1);
        } else {
            const double a = numeros[static_cast<std::size_t>(p)];
            const double b = numeros[static_cast<std::size_t>(q)];
            r = a < b ? -1 : a > b ? 1 : 0;
        }
        // Equal keys fall back to the original map position, which keeps the order fully defined.
        // Multiplying by d also reverses this tie order for descending keys: with key -3, two
        // equal rows at positions 4 and 7 come out as 7 then 4.
        if (r == 0)
            r = p < q ? -1 : p > q ? 1 : 0;
        return r * d < 0;
    };
    std::sort(pos.begin(), pos.end(), compara);
    // The sorted positions index the old map, so it is copied before being overwritten in place.
    std::vector<std::int32_t> viejo(mapa.elemento<std::int32_t>(0), mapa.elemento<std::int32_t>(0) + n);
    for (int i = 0; i < n; ++i)
        *mapa.elemento<std::int32_t>(i) = viejo[static_cast<std::size_t>(pos[static_cast<std::size_t>(i)])];
    if (m_lista)
        invalida_ventana(m_lista->m_hwnd);
    return 0;
}

// Type-ahead on the sorted column. Pressing a letter or digit moves to the next row whose text
// starts with that byte, going in the sort direction and wrapping around. Returns the row + 1 when
// one is found, 0 when none is, and -1 when the key is ignored.
int venVCAM::busca_inicial(int vk)
{
    if (tecla_pulsada(VK_CONTROL) || tecla_pulsada(VK_MENU))
        return -1;
    if (!((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')))
        return -1;
    if (!m_cabecera || m_cabecera->m_ordenada == 0 || m_numero == 0)
        return -1;
    const int columna = std::abs(m_cabecera->m_ordenada) - 1;
    const bool sube = m_cabecera->m_ordenada > 0;
    // With no current row, an ascending search starts at row 0 and a descending one at the last
    // row.
    const std::int32_t inicio = m_actual < 0 ? (sube ? -1 : m_numero) : m_actual;
    for (std::int32_t k = 1; k <= m_numero; ++k) {
        std::int32_t f = sube ? inicio + k : inicio - k;
        // The double modulo wraps negative rows too: with m_numero 5 and f = -1, it gives 4.
        f = ((f % m_numero) + m_numero) % m_numero;
        // Coming back to the current row ends the scan, so that row is never tested itself.
        if (f == m_actual)
            break;
        const std::string t = venVCAM_texto(*this, f, columna, true);
        if (!t.empty() && static_cast<unsigned char>(t[0]) == static_cast<unsigned char>(vk)) {
            pon_actual(f);
            return f + 1;
        }
    }
    return 0;
}

// The dialog's first three buttons search from row 0, downward from the row after the current one,
// or upward from the row before it. Any other answer is returned as r - 2. The last search text is
// kept in the ini file between calls.
int venVCAM::busca_texto(int columna)
{
    const char* titulo = titulo_columna(m_cabecera, columna);
    if (!titulo)
        return 0;
    char entrada[256] = {};
    copia_texto(entrada, inilee("estado", "venVCAMbusca", ""), 255, true);
    const std::string texto =
        formatea("%s (%s)", LEN("Introduzca el texto o parte del texto\na buscar en el campo"), titulo);
    const int r = pregunta_entrada(raiz_ventana(m_hwnd), "Búscar texto", texto.c_str(), entrada,
                                   "Inicio", "Abajo", "Arriba", "#PCA");
    if (r < 0 || r > 2)
        return r - 2;
    const std::string respuesta = recorta_busca(entrada);
    inigraba("estado", "venVCAMbusca", respuesta.c_str());
    const std::string buscado = pliega_busca(respuesta);
    // The upward search runs down to row 0 (paso -1). With no current row (m_actual -1), desde is
    // -2, so the loop stops at once and the not-found message is shown.
    std::int32_t desde = 0, hasta = m_numero - 1, paso = 1;
    if (r == 1)
        desde = m_actual + 1;
    if (r == 2) {
        desde = m_actual - 1;
        hasta = 0;
        paso = -1;
    }
    for (std::int32_t f = desde; paso > 0 ? f <= hasta : f >= hasta; f += paso) {
        if (f < 0 || f >= m_numero)
            break;
        // Both sides are folded, so the match ignores accents and case and can occur anywhere in
        // the cell.
        if (pliega_busca(venVCAM_texto(*this, f, columna, true)).find(buscado) != std::string::npos) {
            pon_actual(f);
            return 0;
        }
    }
    dialogo_error("%s", LEN("No se ha encontrado el texto especificado"));
    return 0;
}

// Finds the first row, starting at desde and wrapping past the end, whose folded cell text matches
// the folded search text over the search text's length. That row is made current and announced.
// Returns the row, or -1 if none matches or the grid is empty.
std::int32_t venVCAM::busca_prefijo(int columna, const char* texto, std::int32_t desde)
{
    pon_cursor(Ccursor::espera);
    const std::string buscado = pliega_busca(texto ? texto : "");
    // An empty search text moves to row 0 rather than failing.
    if (buscado.empty()) {
        if (m_numero > 0) {
            pon_actual(0);
            avisa_fila(0);
            return 0;
        }
        return -1;
    }
    for (std::int32_t k = 0; k < m_numero; ++k) {
        const std::int32_t f = (desde + k) % m_numero;
        const std::string t = pliega_busca(venVCAM_texto(*this, f, columna, true));
        if (compara_texto(t.c_str(), buscado.c_str(), 1, static_cast<int>(buscado.size())) == 0) {
            pon_actual(f);
            avisa_fila(f);
            pon_cursor(Ccursor::flecha);
            return f;
        }
    }
    pon_cursor(Ccursor::flecha);
    return -1;
}

namespace
{

// The incremental search window: every change of the field searches from row 0, "Siguiente"
// from the row after the current one.
class Cbusqueda_incremental : public Cventana
{
public:
    std::intptr_t mensaje(Cmensaje& m) override
    {
        // Message 100 carries the edited field's text in lparam. Each change restarts the search
        // from row 0, so a longer prefix can land on an earlier row.
        if (m.mensaje == WM_ORDEN && m.id == 100) {
            m_texto = m.lparam ? reinterpret_cast<const char*>(m.lparam) : "";
            m_rejilla->busca_prefijo(m_columna, m_texto.c_str(), 0);
            return 1;
        }
        if (m.mensaje == WM_ORDEN && m.id == 1000) {
            m_texto = texto_id(100) ? texto_id(100) : "";
            const std::int32_t n = m_rejilla->numero();
            if (n > 0)
                m_rejilla->busca_prefijo(m_columna, m_texto.c_str(),
                                         (std::max(m_rejilla->actual(), -1) + 1) % n);
            return 0;
        }
        if (m.mensaje == WM_ORDEN && m.id == 1001) {
            // Setting resultado_modal to 0 is what ends the modal loop run by
            // busqueda_incremental.
            resultado_modal = 0;
            return 0;
        }
        if (m.mensaje == WM_ORDEN && m.id == 1002) {
            muestra_ayuda("Dorvexa/Listas.htm#BIncre");
            return 0;
        }
        return 1;
    }
    // The grid is borrowed and must stay alive while the window is open; the window only calls
    // busca_prefijo on it.
    venVCAM* m_rejilla = nullptr;
    int m_columna = 0;
    std::string m_texto;
};

} // namespace

int venVCAM::busqueda_incremental(int columna)
{
    (void)columna;
    // The argument is ignored. The search always uses the column the header is sorted by, and only
    // an ascending sort is accepted.
    if (!m_cabecera || m_cabecera->m_ordenada <= 0) {
        avisa(raiz_ventana(m_hwnd), "Aviso",
              LEN("Para realizar una búsqueda incremental es necesario\nque una columna esté "
                  "ordenada ascendentemente"));
        return 0;
    }
    std::string lineas;
    lineas += formatea("1,TH,,,:0\tSl2,'%s :'\n", LEN("Cadena de búsqueda"));
    lineas += "1,TH,,,:2m:m\t100:El4v1,,:::25x4\n";
    lineas += formatea("1,THl0,,,:0   1000:B,'%s':%s PC PA", LEN("Siguiente"), "¡¡05001616BAR1");
    // The window object is deleted here only if its window still exists and still belongs to it.
    // Otherwise the object is left alone.
    auto* d = new Cbusqueda_incremental;
    d->m_rejilla = this;
    d->m_columna = m_cabecera->m_ordenada - 1;
    const Hventana foco = foco_actual();
    if (d->crea_ventana(raiz_ventana(m_hwnd), "Pm4s1b3", "buscaincremental", lineas.c_str(), 4) !=
        0) {
        delete d;
        return 0;
    }
    const Hventana h = d->m_hwnd;
    pon_texto_ventana_sis(h, "Búsqueda incremental");
    d->muestra();
    // The window's handler writes resultado_modal, so the caller's value is saved and put back
    // after the modal loop.
    const std::int32_t guardado = resultado_modal;
    ejecuta_modal(h, true);
    resultado_modal = guardado;
    if (es_ventana(h) && control_de(h) == d)
        delete d;
    if (foco && es_ventana(foco))
        pon_foco(foco);
    return 0;
}

// Replaces text in one column for every row. The dialog takes a source and a target separated by a
// blank; quotes let the source contain blanks. A source with '?' or '*' goes through
// aplica_comodines, and a null result skips the row. Otherwise only the first plain occurrence in
// each cell is replaced.
int venVCAM::reemplaza(int columna)
{
    const char* titulo = titulo_columna(m_cabecera, columna);
    if (!titulo)
        return 0;
    char entrada[256] = {};
    const std::string texto =
        formatea("%s %s:\n%s", LEN("Sustituir en el campo"), titulo,
                 LEN("texto_origen texto_destino\n(entre comillas si hay espacios)"));
    const int r = pregunta_entrada(raiz_ventana(m_hwnd), "Reemplaza", texto.c_str(), entrada);
    if (r != 0)
        return 0;
    // The first element (quotes keep blanks together) and the rest.
    std::string todo = recorta_busca(entrada);
    std::string origen, destino;
    // A quoted source runs to the matching quote. For '"a b" c' the source is '"a b"' and the
    // target ' c', and both are unquoted and trimmed below. Without quotes, 'foo bar baz' gives
    // source 'foo' and target 'bar baz'.
    if (!todo.empty() && (todo[0] == '"' || todo[0] == '\'')) {
        const std::size_t fin = todo.find(todo[0], 1);
        origen = todo.substr(0, fin == std::string::npos ? todo.size() : fin + 1);
        destino = fin == std::string::npos ? "" : todo.substr(fin + 1);
    } else {
        const std::size_t b = todo.find_first_of(" \t");
        origen = todo.substr(0, b);
        destino = b == std::string::npos ? "" : todo.substr(b + 1);
    }
    origen = sin_comillas_busca(origen);
    destino = sin_comillas_busca(destino);
    if (origen.empty())
        return 0;
    const bool comodines = origen.find_first_of("?*") != std::string::npos;
    const std::int32_t id = m_id + columna + 1;
    for (std::int32_t f = 0; f < m_numero; ++f) {
        const std::string viejo = venVCAM_texto(*this, f, columna, true);
        std::string nuevo;
        if (comodines) {
            const char* a = aplica_comodines(origen.c_str(), destino.c_str(), viejo.c_str());
            if (!a)
                continue;
            nuevo = a;
        } else {
            const std::size_t p = viejo.find(origen);
            if (p == std::string::npos)
                continue;
            nuevo = viejo.substr(0, p) + destino + viejo.substr(p + origen.size());
        }
        // The first failed write stops the loop; rows already changed keep their new text.
        if (cambia_celda(f, 0, id, nuevo.c_str(), nullptr) != 0) {
            dialogo_error("%s (%s > %s)", ultimo_error, viejo.c_str(), nuevo.c_str());
            break;
        }
    }
    if (m_lista)
        m_lista->redibuja(0, true);
    return 0;
}
