/*
 * Edits a price-revision table kept in a CSV in a grid window; m_tabla selects either the formulas
 * or the indices of one region. The constructor registers the window in *registro and the
 * destructor unregisters it after saving, which lets abre_revision reuse an open window. crea lays
 * out the grid, loads the CSV and sizes the grid to the data rows plus one blank row for
 * appending. The grid asks for cell text through mensaje and celda, and reports edits through
 * cambio, which writes the CSV row and marks it modified. Saving happens on notifica(0) and in the
 * destructor.
 */
#include "app/windows/venREV.h"

#include <string>

#include "app/windows/ordenes_obra.h"
#include "app/works/revision.h"
#include "framework/core/Cadena.h"
#include "framework/core/fecha.h"
#include "framework/core/fectex.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/sys/csv.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/mensajes.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"

namespace
{
// The grid's child id. Column keys follow it, so data column k has key REJILLA + 1 + k.
constexpr std::int32_t REJILLA = 500;
constexpr const char* INDICES[] = {"Mano O.\nHt/Ho",   "Cemento\nCt/Co",    "Cerámica\nCrt/Cro",
                                   "Maderas\nMt/Mo",   "Acero\nSt/So",      "Energía\nEt/Eo",
                                   "Cobre\nCut/Cuo",   "Aluminio\nAlt/Alo", "Ligantes\nLt/Lo",
                                   "Explosivo\nDt/Do", "Carbur.\nGt/Go"};
// Light blue of the key columns: the grid's third background (tens of the colour code).
constexpr std::uint8_t FONDO_CLAVE = 30;

const char* region(int r)
{
    // Any table other than REGION_CANARIAS is labelled as the peninsula.
    return r == REGION_CANARIAS ? LEN("Canarias") : LEN("Península y Baleares");
}

} // namespace

venREV::venREV(int tabla, Cventana** registro)
    : m_tabla(tabla), m_registro(registro), m_csv(std::make_unique<Ccsv>())
{
    *m_registro = this;
}

venREV::~venREV()
{
    // Unsaved edits are written on destruction, and an error is only shown.
    if (graba() != 0)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    // The registry is cleared only if it still points to this window.
    if (*m_registro == this)
        *m_registro = nullptr;
}

int venREV::graba()
{
    // Nothing is written when the table is unmodified or has no file name; both cases return 0.
    if (!m_csv->modificado() || !m_csv->nombre() || !*m_csv->nombre())
        return 0;
    return m_csv->graba();
}

int venREV::filas() const
{
    // Data rows exclude the rows before primera(); for example, 13 rows with primera() of 1 give
    // 12.
    return m_csv->numero() - m_csv->primera();
}

int venREV::crea(Hventana dueno)
{
    const bool formulas = m_tabla == REV_FORMULAS;
    std::string l = formatea("1  Sl1,'%s'\n", formulas ? LEN("Fórmulas para revisión de precios")
                                                       : LEN("Índices para revisión de precios"));
    l += "1  500:VCAM,,,:n::12z\n500 ";
    // Formulas have two key columns (code, description) and indices three (year, month, BOE date);
    // both then take the index columns, and formulas add "Indep.".
    if (formulas)
        l += formatea(" '%s',4 '%s',12", LEN("Código"), LEN("Descripción"));
    else
        l += formatea(" '%s',2 '%s',2 '%s',4", LEN("Año"), LEN("Mes"), LEN("Fecha BOE"));
    for (const char* t : INDICES)
        l += formatea(" '%s',3", LEN(t));
    if (formulas)
        l += formatea(" '%s',3", LEN("Indep."));
    l += "\n1,Tl0,,:::1,:m  1000:PC 1001:PA\n";
    const std::string nombre =
        formulas ? std::string("pancoerevfor") : formatea("pancoerevind%d", m_tabla);
    // Each table has its own window name, one per indices region.
    if (crea_ventana(dueno, "O", nombre.c_str(), l.c_str(), 4) != 0)
        return 1;
    const std::string titulo =
        formulas ? formatea("%s", LEN("Revisión de precios: Fórmulas"))
                 : formatea("%s : %s", LEN("Revisión de precios: Índices"), region(m_tabla));
    pon_texto_ventana_sis(m_hwnd, titulo.c_str());
    const int e = formulas ? carga_formulas(*m_csv) : carga_indices(*m_csv, m_tabla);
    (void)lista_pon_numero(REJILLA, e == 0 ? filas() + 1 : 0, 0, 1);
    if (e != 0)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    return 0;
}

int venREV::celda(Ccelda& c)
{
    const int columna = c.clave - REJILLA - 1;
    // The extra append row and out-of-range cells show empty text.
    if (c.fila < 0 || c.fila >= filas() || columna < 0)
        return c.valor.pon_texto(""), 0;
    Ccsvfila* f = m_csv->fila(c.fila);
    const bool formulas = m_tabla == REV_FORMULAS;
    const int claves = formulas ? 2 : 3;
    std::string t;
    // In indices, column 2 holds a date stored as an integer and is formatted with fecha_texto.
    if (!formulas && columna == 2)
        t = fecha_texto(f->entero(2));
    else if (columna < claves)
        t = f->texto(columna);
    else
        t = real_texto_miles(f->doble(columna), -1);
    // Value columns get alignment 2; key columns get the light-blue background.
    if (columna >= claves)
        c.alineacion = 2;
    (void)c.valor.pon_texto(t.c_str());
    if (columna < claves)
        c.valor.pon_atributo2(FONDO_CLAVE);
    return 0;
}

int venREV::cambio(Ccambio_celda& c)
{
    const int n = filas();
    if (c.columna == VCAM_INSERTA) {
        // Insertion is allowed at n, which appends; deletion only applies to existing rows. The
        // grid is recounted after either.
        if (c.fila >= 0 && c.fila <= n && m_csv->inserta_fila(c.fila))
            (void)lista_pon_numero(REJILLA, filas() + 1, c.fila, 1);
        return 1;
    }
    if (c.columna == VCAM_ELIMINA) {
        if (c.fila >= 0 && c.fila < n && m_csv->elimina_fila(c.fila) == 0)
            (void)lista_pon_numero(REJILLA, filas() + 1, c.fila, 1);
        return 1;
    }
    const int columna = c.columna - REJILLA - 1;
    if (columna < 0 || c.fila < 0 || c.fila > n)
        return 1;
    // Editing the blank row n creates a new CSV row.
    Ccsvfila* f = c.fila == n ? m_csv->nueva_fila() : m_csv->fila(c.fila);
    if (!f)
        return 1;
    const char* texto = c.texto ? c.texto : "";
    const bool formulas = m_tabla == REV_FORMULAS;
    if (!formulas && columna <= 1) {
        // Year and month are parsed as reals and truncated, so "2023.7" is stored as 2023.
        const std::int32_t v = static_cast<std::int32_t>(texto_a_real(texto));
        (void)f->entero(columna, &v);
    } else if (!formulas && columna == 2) {
        const std::int32_t v = lee_fecha(texto);
        (void)f->entero(2, &v);
    } else if (formulas && columna <= 1) {
        (void)f->texto(columna, texto);
    } else {
        const double v = texto_a_real(texto);
        (void)f->doble(columna, &v);
    }
    m_csv->marca_modificada();
    // The row count changes only when a row was appended.
    if (c.fila == n)
        (void)lista_pon_numero(REJILLA, filas() + 1, c.fila, 1);
    (void)repinta_hijo(REJILLA, 1);
    return 0;
}

std::intptr_t venREV::mensaje(Cmensaje& m)
{
    // Grid notifications carry their code in the high word of wparam and the cell data in lparam.
    if (m.id == REJILLA && m.mensaje == WM_COMMAND && m.lparam) {
        const int codigo = palabra_alta(m.wparam);
        if (codigo == VCAM_CELDA)
            return celda(*reinterpret_cast<Ccelda*>(m.lparam));
        if (codigo == VCAM_CAMBIO)
            return cambio(*reinterpret_cast<Ccambio_celda*>(m.lparam));
        return 1;
    }
    if (m.mensaje != WM_ORDEN)
        return 1;
    switch (m.id) {
    case 1000:
        (void)publica_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1001:
        muestra_ayuda("sinayuda.htm");
        return 0;
    default:
        return 1;
    }
}

std::intptr_t venREV::notifica(std::uintptr_t codigo, std::intptr_t valor)
{
    // Code 0 asks for a save; any other code enables the grid when valor is nonzero and disables
    // it otherwise.
    if (codigo == 0) {
        if (graba() != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        return 0;
    }
    (void)habilita_hijo(REJILLA, valor ? 1 : 0);
    return 0;
}

venREV* abre_revision(int tabla, Cventana** registro, Hventana dueno, bool edita)
{
    // An open window found in the registry is brought forward and gets the new edit state instead
    // of a second window being created.
    if (auto* v = dynamic_cast<venREV*>(*registro)) {
        muestra_ventana_sis(v->m_hwnd, true, true);
        (void)v->notifica(1, edita ? 1 : 0);
        return v;
    }
    auto* v = new venREV(tabla, registro); // the window deletes itself when it closes
    // If creation fails the window is deleted here and null is returned.
    if (v->crea(dueno) != 0) {
        delete v;
        return nullptr;
    }
    (void)v->notifica(1, edita ? 1 : 0);
    muestra_ventana_obra(*v, "80 80 980 420");
    return v;
}
