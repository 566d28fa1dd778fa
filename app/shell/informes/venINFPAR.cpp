/*
 * Shows and edits the parameters of the report selected in the catalogue window. abre builds the
 * window from a layout text and calls carga, which takes the catalogue's first selected entry,
 * loads its parameters into m_parametros and sets the list's row count; the list then asks for its
 * texts cell by cell through mensaje. A double click goes through edita and order 1003 through
 * defectos; both write through m_parametros and then make the catalogue's program window reload.
 * Other orders go to the catalogue, with carga passed as the reload step.
 */
#include "app/shell/informes/venINFPAR.h"

#include <QWidget>
#include <cstring>

#include "app/shell/informes/venINF.h"
#include "app/shell/informes/venINFPRO.h"
#include "framework/core/Cadena.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"

namespace
{

// Id of the parameter list. Its columns have keys LISTA_PAR+1 to LISTA_PAR+4, which mensaje maps
// to name, description, shown value and program.
constexpr int32_t LISTA_PAR = 500;

} // namespace

venINFPAR::venINFPAR(venINF& catalogo) : m_catalogo(catalogo) {}

venINFPAR::~venINFPAR()
{
    // Tells the catalogue this window is closing, so it no longer treats it as a child window.
    m_catalogo.cierra_hija(this);
}

int venINFPAR::abre(Hventana dueno)
{
    std::string l = formatea("1  100:S,'%s',,:::60x\n", LEN("Informe"));
    l += "1  500:VCAMf,,:::64x,:::16Z\n";
    l += formatea("500  '%s',-12 '%s',-30 '%s',-12 '%s',-10\n", LEN("Parámetro"),
                  LEN("Descripción"), LEN("Valor"), LEN("Programa"));
    l += formatea("1  S,'%s'\n", LEN("Haga doble click sobre el parámetro para modificarlo"));
    l += formatea("1,Tl0,,:::1,1:m  1000:B,'>'::'%s' B,'<'::'%s' B,'%s' B,'%s' B,'%s' "
                  "B,'%s...' B,'%s' B,'%s'\n",
                  LEN("Siguiente"), LEN("Anterior"), LEN("Copia"), LEN("Defectos"),
                  LEN("Preliminar"), LEN("Impresora"), LEN("Cierra"), LEN("Ayuda"));
    // On failure no window exists and nothing is loaded; the caller gets 1.
    if (crea_ventana(dueno, "O", "panimppar-0", l.c_str(), 4) != 0)
        return 1;
    pon_icono("\xA1\xA1"
              "13021616BAR3",
              "\xA1\xA1"
              "13021616BAR3");
    // carga runs after crea_ventana, so m_hwnd is set and the title, buttons and row count are
    // filled in before the window shows.
    carga();
    muestra();
    // Enlarges the window to 620x420 at the same position, but only when it came out narrower than
    // 560 or lower than 360.
    if (QWidget* w = widget_ventana(m_hwnd); w && (w->width() < 560 || w->height() < 360))
        mueve(w->x(), w->y(), 620, 420, true, true);
    return 0;
}

void venINFPAR::carga()
{
    const std::vector<size_t> s = m_catalogo.seleccion();
    // Cleared first: with no selection, or with a folder selected, the code stays empty and the
    // list shows what loading with an empty code gives.
    m_codigo.clear();
    std::string descripcion;
    if (!s.empty() && !m_catalogo.entradas()[s[0]].carpeta()) {
        m_codigo = m_catalogo.entradas()[s[0]].codigo;
        descripcion = m_catalogo.entradas()[s[0]].descripcion;
    }
    // A load failure for a real report is shown in a dialog and not returned, since carga has no
    // result.
    if (!m_codigo.empty() &&
        m_parametros.carga(m_catalogo.carpeta().c_str(), m_codigo.c_str()) != 0)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    if (m_codigo.empty())
        (void)m_parametros.carga(m_catalogo.carpeta().c_str(), "");
    // The catalogue can call carga before abre; without a window only the data is loaded.
    if (!m_hwnd)
        return;
    pon_texto_id(100, formatea("%s: %s", LEN("Informe"), descripcion.c_str()));
    pon_texto_ventana_sis(m_hwnd, formatea("%s - %s%s", LEN("Parámetros"), m_codigo.c_str(),
                                           descripcion.empty() ? "" : (" " + descripcion).c_str()));
    // Buttons 1002 and 1003 (1003 is defectos in mensaje) need a writable reports folder and an
    // actual report code.
    const bool puede = m_catalogo.escribible() && !m_codigo.empty();
    habilita_hijo(1002, puede);
    habilita_hijo(1003, puede);
    // Only the row count is set here; the cell texts arrive later through VCAM_CELDA messages in
    // mensaje.
    lista_pon_numero(LISTA_PAR, static_cast<int32_t>(m_parametros.lista().size()), 0, 0);
    repinta_hijo(LISTA_PAR, 1);
}

int venINFPAR::edita(size_t i)
{
    // An index past the list does nothing and counts as success.
    if (i >= m_parametros.lista().size())
        return 0;
    if (!m_catalogo.escribible())
        return error_mensaje("%s", LEN("No se puede escribir en la carpeta de informes"));
    const Cparametro_informe& p = m_parametros.lista()[i];
    std::string nuevo;
    // Yes/no parameters toggle without a dialog: a shown value equal to LEN("Si") becomes "0",
    // anything else becomes "1".
    if (p.tipo == PARAMETRO_SINO)
        nuevo = Cparametros_informe::muestra(p) == LEN("Si") ? "0" : "1";
    else {
        char entrada[256];
        // The input starts as the current shown value; snprintf cuts it to 255 bytes so it fits
        // the buffer.
        std::snprintf(entrada, sizeof entrada, "%s", Cparametros_informe::muestra(p).c_str());
        // A nonzero answer is taken as cancel and returns 0, so the caller shows no error.
        if (pregunta_texto(m_hwnd, LEN("Cambiar parámetro"), p.descripcion.c_str(), entrada) != 0)
            return 0;
        // escribe turns the typed text into the stored form for this parameter's type.
        nuevo = Cparametros_informe::escribe(p, entrada);
    }
    if (m_parametros.cambia(i, nuevo) != 0)
        return -1;
    repinta_hijo(LISTA_PAR, 1);
    // When the program window is open, it reloads so that it shows the file after the change.
    if (m_catalogo.programa())
        m_catalogo.programa()->carga();
    return 0;
}

int venINFPAR::defectos()
{
    const int b = pregunta(LEN("Restaurar parámetros de defecto"),
                           LEN("Al ejecutar esta función se restaurarán los parámetros por "
                               "defecto\ndel informe/s sobre todas las variables o sobre solo las "
                               "seleccionadas"),
                           LEN("Todas"), LEN("Selección"));
    // A negative answer cancels. 0 means Todas and 1 means Selección.
    if (b < 0)
        return 0;
    Cproceso_persona proceso(formatea("%s...", LEN("Restaurando parámetros")));
    // For Selección only the first selected row counts; if sel matches no index, no parameter
    // changes.
    const int32_t sel = lista_primera_seleccion(LISTA_PAR);
    for (size_t i = 0; i < m_parametros.lista().size(); ++i) {
        if (b == 1 && static_cast<int32_t>(i) != sel)
            continue;
        // An empty value with the flag set asks cambia for the default. The first failure stops
        // the loop, and rows before it stay reset.
        if (m_parametros.cambia(i, {}, true) != 0)
            return -1;
    }
    repinta_hijo(LISTA_PAR, 1);
    if (m_catalogo.programa())
        m_catalogo.programa()->carga();
    return 0;
}

std::intptr_t venINFPAR::mensaje(Cmensaje& m)
{
    if (m.id == LISTA_PAR && m.mensaje == WM_COMMAND) {
        const int codigo = palabra_alta(m.wparam);
        if (codigo == VCAM_CELDA) {
            // For VCAM_CELDA, lparam points at the cell being asked for, and the answer is written
            // into it in place.
            Ccelda& c = *reinterpret_cast<Ccelda*>(m.lparam);
            if (c.fila < 0 || static_cast<size_t>(c.fila) >= m_parametros.lista().size())
                return 1;
            const Cparametro_informe& p = m_parametros.lista()[static_cast<size_t>(c.fila)];
            // The value slot is filled from valor, a local string that stays alive until the cell
            // text is set below.
            const char* t[] = {p.nombre.c_str(), p.descripcion.c_str(), nullptr,
                               p.programa.c_str()};
            const std::string valor = Cparametros_informe::muestra(p);
            t[2] = valor.c_str();
            // Example: clave 503 gives k 3, which selects the shown value.
            const int32_t k = c.clave - LISTA_PAR;
            if (k >= 1 && k <= 4)
                c.valor.pon_texto(t[k - 1]);
            // Parameters of included programs in a colour of their own.
            if (p.programa != m_codigo)
                c.color_texto = 0x800000;
            return 0;
        }
        if (codigo == VCAM_CAMBIO) {
            const auto& c = *reinterpret_cast<Ccambio_celda*>(m.lparam);
            // Only VCAM_ACTIVA edits. edita's -1 is shown here; its 0 on cancel is not.
            if (c.columna == VCAM_ACTIVA && c.fila >= 0 && edita(static_cast<size_t>(c.fila)) != 0)
                (void)dialogo_error_cad(Cadena(ultimo_error));
            // Other columns return 1, as other unhandled messages do in this method.
            return c.columna == VCAM_ACTIVA ? 0 : 1;
        }
        return 1;
    }
    if (m.mensaje != WM_ORDEN)
        return 1;
    int r = 0;
    switch (m.id) {
    case 1003:
        r = defectos();
        break;
    case 1006:
        envia_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    default:
        // Remaining orders go to the catalogue. A false result means it did not take the id, and
        // the lambda lets it reload this window when it needs to.
        if (!m_catalogo.orden_hija(m.id, [this] { carga(); }, r))
            return 1;
        break;
    }
    // Any nonzero r, whether from defectos or from the catalogue, is shown with the last error
    // text.
    if (r != 0)
        (void)dialogo_error_cad(Cadena(ultimo_error));
    return 0;
}
