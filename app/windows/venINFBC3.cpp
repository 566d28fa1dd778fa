/*
 * Shows the result of an import in four tabbed grids: the importer's information messages, its
 * incidents, the project's decimal settings, and a census of its tables with a total row. The
 * constructor splits the incoming messages by class once. crea lays out the tabs and calls
 * notifica(1), which re-reads the decimals and the census from the open project, recomputes the
 * totals and sets each grid's row count. Each grid then asks celda for its cells through mensaje,
 * keyed by grid id. Activating a census row selects matching concepts in the document window.
 */
#include "app/windows/venINFBC3.h"

#include <cmath>

#include "app/budget/Cpresupuesto.h"
#include "app/windows/ordenes_obra.h"
#include "app/windows/venDOC.h"
#include "app/works/propiedades.h"
#include "framework/core/Cadena.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/mensajes.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"

namespace
{
// Each grid id appears in the layout text of crea and in the dispatch of mensaje. A cell's key is
// its grid id plus its column number.
constexpr std::int32_t REJILLA_INFORMACION = 600;
constexpr std::int32_t REJILLA_CENSO = 500;
constexpr std::int32_t REJILLA_DECIMALES = 400;
constexpr std::int32_t REJILLA_INCIDENCIAS = 700;
// Text colour codes of the grid (units of the colour code).
constexpr std::uint8_t COLOR_CLASE1 = 4;
constexpr std::uint8_t COLOR_CLASE2 = 3;
constexpr std::uint8_t COLOR_INCIDENCIA = 1;
constexpr std::uint8_t COLOR_NUMERO = 4;
constexpr std::uint8_t COLOR_TOTAL = 1;

// Each entry pairs a caption with a project property name. notifica reads the property named by
// the second string and shows its integer under the translated first.
constexpr const char* DECIMALES[][2] = {
    {"Importes capítulos y total presupuesto [DC] - deci", "deci"},
    {"Factor de mediciones [DFS] - *", "decdfs"},
    {"Rendimientos de auxiliares y recursos [DRS] - decr", "decr"},
    {"Precios de partidas [DUO] - decu", "decu"},
    {"Importes de auxiliares y recursos [DI] - decp", "decp"},
    {"Precios de recursos [DES] - *", "decdes"},
    {"Unidades de mediciones desglosadas [DN] - *", "decdn"},
    {"Dimensiones de mediciones desglosadas [DD] - decd", "decd"},
    {"Cantidades de capítulos (compatibilidad Cubrel 6 Y 7) - decc", "decc"},
    {"Mediciones de partidas [DS y DRC] - decm", "decm"},
    {"Subtotales de mediciones desglosadas [DSP] - dess", "decs"},
    {"Precios de auxiliares [DEC] - *", "decdec"},
};

} // namespace

venINFBC3::venINFBC3(venDOC& ventana, const std::vector<Cincidencia>& mensajes) : m_ventana(ventana)
{
    // Messages of class 1 go to the information list and every other class to the incidents list,
    // each keeping the input order.
    for (const Cincidencia& c : mensajes)
        (c.clase == 1 ? m_informacion : m_incidencias).push_back(c);
}

venINFBC3::~venINFBC3()
{
    // abre_informacion_bc3 relies on this reset both when it replaces a window and when crea
    // fails.
    Cventana*& p = m_ventana.panel(Cpanel_doc::otro26);
    if (p == this)
        p = nullptr;
}

int venINFBC3::crea()
{
    // Container 100 holds four pages, 101, 103, 104 and 105, each containing one grid; the last
    // line adds the close and help buttons.
    std::string l = "1  100:TNmt1,,,:0\n";
    l += formatea("100  101:TV,'%s'\n101  600:VCAM,,,:n::12z\n600  '%s',-8 '%s',-20\n",
                  LEN("Información"), LEN("Campo"), LEN("Info"));
    l += formatea("100  103:TV,'%s'\n103  500:VCAM,,,:n::12z\n", LEN("Conceptos"));
    l += formatea("500  '%s',-1 '%s',-4 '%s',-3 '%s',-10 '%s',-3 '%s',-3 '%s',-4 '%s',-3\n",
                  LEN("Tipo"), LEN("Código"), LEN("Padre"), LEN("Tabla"), LEN("Número"),
                  LEN("Tamaño"), LEN("Total"), "%");
    l += formatea("100  104:TV,'%s'\n104  400:VCAM,,,:n::12z\n400  '%s',-20 '%s',-4\n",
                  LEN("Decimales"), LEN("Número de decimales para:"), LEN("Valor"));
    l += formatea("100  105:TV,'%s'\n105  700:VCAM,,,:n::12z\n700  '%s',-8 '%s',-20\n",
                  LEN("Incidencias"), LEN("Campo"), LEN("Info"));
    l += "1,Tl0,,:::1,:m  N,,m 1000:PC 1001:PA\n";
    // The window key carries the document window's number, so each document window keeps its own
    // state.
    if (crea_ventana(nullptr, "O", formatea("paninfbc3-%d", m_ventana.numero()), l.c_str(), 4) != 0)
        return 1;
    pon_texto_ventana_sis(m_hwnd, m_ventana.titulo_panel(LEN("Información BC3")).c_str());
    pon_icono("\xA1\xA1"
              "06021616BAR1",
              "\xA1\xA1"
              "06021616BAR1");
    (void)contenedor_pon(100, 101);
    (void)notifica(1, 0);
    return 0;
}

std::intptr_t venINFBC3::notifica(std::uintptr_t codigo, std::intptr_t)
{
    // Other codes, and calls made before the window exists, change nothing.
    if (codigo != 1 || !m_hwnd)
        return 0;
    Cpresupuesto& doc = m_ventana.documento();
    // The decimals are rebuilt on each call, so repeated refreshes never add duplicate rows.
    m_decimales.clear();
    // Census and decimals are read only from an open project. A failed count shows the recorded
    // error, and the totals are then taken from whatever m_censo holds.
    if (doc.abierto) {
        if (cuenta_registros(doc, m_censo) != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        for (const auto& d : DECIMALES) {
            Cdato v;
            (void)lee_propiedad(doc, d[1], v);
            m_decimales.emplace_back(LEN(d[0]), v.entero());
        }
    }
    // For example, tables of 3 records × 100 bytes and 2 × 50 give 5 records and 400 bytes, so
    // their rows show shares of 75.00 and 25.00.
    m_total_numero = 0;
    m_total_bytes = 0;
    for (const Cfila_censo& f : m_censo) {
        m_total_numero += f.numero;
        // The product is formed in double, so large counts times sizes are not multiplied as
        // integers.
        m_total_bytes += static_cast<double>(f.numero) * f.tamano;
    }
    const auto filas = [](size_t n) { return static_cast<std::int32_t>(n); };
    (void)lista_pon_numero(REJILLA_INFORMACION, filas(m_informacion.size()), 0, 1);
    (void)lista_pon_numero(REJILLA_INCIDENCIAS, filas(m_incidencias.size()), 0, 1);
    (void)lista_pon_numero(REJILLA_DECIMALES, filas(m_decimales.size()), 0, 1);
    (void)lista_pon_numero(REJILLA_CENSO, filas(m_censo.size()) + (m_total_numero ? 1 : 0), 0, 1);
    for (std::int32_t id :
         {REJILLA_INFORMACION, REJILLA_INCIDENCIAS, REJILLA_DECIMALES, REJILLA_CENSO})
        (void)repinta_hijo(id, 1);
    return 0;
}

int venINFBC3::celda(Ccelda& c, std::int32_t rejilla)
{
    const int columna = c.clave - rejilla;
    const size_t fila = static_cast<size_t>(c.fila);
    std::string t;
    std::uint8_t color = 0;
    // Negative rows are rejected here, before the unsigned fila above is used for any lookup.
    if (c.fila < 0)
        return 1;
    if (rejilla == REJILLA_INFORMACION || rejilla == REJILLA_INCIDENCIAS) {
        const auto& v = rejilla == REJILLA_INFORMACION ? m_informacion : m_incidencias;
        if (fila >= v.size())
            return 1;
        // Column 1 shows the label and any other column the text.
        t = columna == 1 ? v[fila].etiqueta : v[fila].texto;
        // Information rows are coloured by levels 1 and 2, and incident rows by level 3. Other
        // levels keep the grid's default colour.
        if (rejilla == REJILLA_INFORMACION && v[fila].nivel == 1)
            color = COLOR_CLASE1;
        else if (rejilla == REJILLA_INFORMACION && v[fila].nivel == 2)
            color = COLOR_CLASE2;
        else if (rejilla == REJILLA_INCIDENCIAS && v[fila].nivel == 3)
            color = COLOR_INCIDENCIA;
    } else if (rejilla == REJILLA_DECIMALES) {
        if (fila >= m_decimales.size())
            return 1;
        // The second column holds the number and is right-aligned.
        t = columna == 1 ? m_decimales[fila].first : std::to_string(m_decimales[fila].second);
        if (columna == 2)
            c.alineacion = 2;
    } else {
        // A row equal to the census size is the total row, which exists only when notifica added
        // it; any row past it returns 1.
        const bool total = fila == m_censo.size();
        if (fila > m_censo.size())
            return 1;
        Ctabtip& tipos = m_ventana.documento().tipos();
        const Cfila_censo* f = total ? nullptr : &m_censo[fila];
        switch (columna) {
        case 1:
            if (f) {
                // The icon depends on the table's role. Role 9 uses the type's icon, except for
                // the conpar table, which has its own. Other roles keep the first icon.
                const char* icono = "\xA1\xA1"
                                    "01001616BAR1";
                if (f->papel == 1 || f->papel == 7)
                    icono = "\xA1\xA1"
                            "17001616LETRAS";
                else if (f->papel == 4)
                    icono = "\xA1\xA1"
                            "00001616LETRAS";
                else if (f->papel == 9)
                    icono = f->tabla == "conpar" ? "\xA1\xA1"
                                                   "03041616ACAD"
                                                 : tipos.icono(f->tipo, 0, 0);
                else if (f->papel == 10)
                    icono = "\xA1\xA1"
                            "02001616LETRAS";
                t = formatea("\1%s", icono);
            }
            break;
        case 2:
            t = f ? f->tabla : "";
            break;
        case 3:
            t = f ? f->base : "";
            break;
        case 4:
            // The total row has no table or base, only this label.
            t = f ? f->etiqueta : LEN("Total");
            break;
        case 5:
            // The total row shows the summed records in its own colour.
            t = std::to_string(f ? f->numero : m_total_numero);
            color = f ? COLOR_NUMERO : COLOR_TOTAL;
            break;
        case 6:
            t = std::to_string(f ? f->tamano : 0);
            break;
        case 7:
            t = real_texto_miles(f ? static_cast<double>(f->numero) * f->tamano : m_total_bytes, 0);
            break;
        // The share divides by m_total_bytes only when that total is not near zero. The total row,
        // and an empty project, show 0.00.
        case 8:
            t = real_texto_miles(f && std::fabs(m_total_bytes) >= 0.00001
                                     ? static_cast<double>(f->numero) * f->tamano * 100 /
                                           m_total_bytes
                                     : 0,
                                 2);
            break;
        default:
            break;
        }
        // Columns 5 to 8 are numeric and are right-aligned.
        if (columna >= 5)
            c.alineacion = 2;
    }
    (void)c.valor.pon_texto(t.c_str());
    // The colour attribute is set only when one of the rules above chose a colour.
    if (color)
        c.valor.pon_atributo2(color);
    return 0;
}

std::intptr_t venINFBC3::mensaje(Cmensaje& m)
{
    // lparam is checked for null before it is read as a cell or change record.
    if (m.mensaje == WM_COMMAND && m.lparam &&
        (m.id == REJILLA_INFORMACION || m.id == REJILLA_INCIDENCIAS || m.id == REJILLA_CENSO ||
         m.id == REJILLA_DECIMALES)) {
        const int codigo = palabra_alta(m.wparam);
        if (codigo == VCAM_CELDA)
            return celda(*reinterpret_cast<Ccelda*>(m.lparam), m.id);
        // Only the activation of an existing census row acts; other changes and out-of-range rows
        // return 1 untouched.
        if (codigo == VCAM_CAMBIO && m.id == REJILLA_CENSO) {
            const auto& c = *reinterpret_cast<Ccambio_celda*>(m.lparam);
            if (c.columna == VCAM_ACTIVA && c.fila >= 0 &&
                static_cast<size_t>(c.fila) < m_censo.size()) {
                const Cfila_censo& f = m_censo[static_cast<size_t>(c.fila)];
                // For conpar, the selection is every concept that has rows in that table. For
                // other tables it is the concepts of the row's type, ordered by class and code,
                // and rows with a negative type select nothing. The row's label goes with the
                // selection.
                if (f.tabla == "conpar")
                    m_ventana.pon_seleccion_sql("select ide from con where ide in (select ide "
                                                "from conpar) order by tip,cla,cod",
                                                f.etiqueta.c_str());
                else if (f.tipo >= 0)
                    m_ventana.pon_seleccion_sql(
                        formatea("select ide from con where tip=%d order by cla,cod", f.tipo),
                        f.etiqueta.c_str());
            }
            // Returns 1 even after selecting, as for unhandled messages.
            return 1;
        }
        return 1;
    }
    if (m.mensaje != WM_ORDEN)
        return 1;
    switch (m.id) {
    case 1000:
        (void)publica_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1001:
        muestra_ayuda("cubrel/diaimpfie.htm#resimp");
        return 0;
    default:
        return 1;
    }
}

venINFBC3* abre_informacion_bc3(venDOC& ventana, const std::vector<Cincidencia>& mensajes)
{
    // One per document window: a new import replaces the shown one.
    delete ventana.panel(Cpanel_doc::otro26);
    auto* v = new venINFBC3(ventana, mensajes); // the window deletes itself when it closes
    // Deleting the old window first lets its destructor clear the slot before the new one is
    // stored. Storing it before crea means that a failed crea's delete clears the slot again.
    ventana.panel(Cpanel_doc::otro26) = v;
    if (v->crea() != 0) {
        delete v;
        return nullptr;
    }
    // Places the window using a fixed position text.
    muestra_ventana_obra(*v, "60 60 760 460");
    return v;
}
