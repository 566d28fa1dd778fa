/*
 * Builds and drives the undo history window, one per Cdeshacer. The window registers itself in the
 * history's vista field and unregisters on destruction. The grid is virtual: each cell is asked
 * for, and registro maps a row to the redo list and then to the undo list, each newest first.
 * Commands call deshaz, rehaz, pon_activo or vacia on the history and show any failure. Then
 * refresca redraws the grid, the three detail editors and the button states.
 */
#include "app/windows/deshacer.h"

#include <QWidget>
#include <string>

#include "app/db/Cdeshacer.h"
#include "app/db/Ctabla.h"
#include "framework/core/Cadena.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/sys/regini.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/sisven.h"
#include "framework/ui/ven.h"
#include "framework/ui/venVCAM.h"

namespace
{

constexpr int32_t REJILLA = 500;

// Also a Cvista_deshacer, so the history can reach the window through vista; m_h is borrowed and
// must still exist when the window is destroyed, since the destructor reads it.
class Cventana_deshacer : public Cventana, public Cvista_deshacer
{
public:
    explicit Cventana_deshacer(Cdeshacer& h) : m_h(h) {}
    ~Cventana_deshacer() override
    {
        if (m_h.vista == this)
            m_h.vista = nullptr;
    }
    std::intptr_t mensaje(Cmensaje& m) override;
    void refresca() override;
    void detalle();
    /// The record of a grid row, whether it is a redo record.
    const Ccambio* registro(int32_t fila, bool& rehacer) const;

    Cdeshacer& m_h;
};

// Rows 0..nr-1 are redo records, newest at row 0, and the undo records follow. With 2 redo and 3
// undo records: row 1 gives r[0], row 2 gives d[2], row 4 gives d[0], and row 5 gives null.
// rehacer is set before the negative check.
const Ccambio* Cventana_deshacer::registro(int32_t fila, bool& rehacer) const
{
    const auto& r = m_h.rehechos();
    const auto& d = m_h.deshechos();
    const int32_t nr = static_cast<int32_t>(r.size());
    const int32_t nd = static_cast<int32_t>(d.size());
    rehacer = fila < nr;
    if (fila < 0)
        return nullptr;
    if (fila < nr)
        return r[static_cast<size_t>(nr - 1 - fila)].get();
    if (fila < nr + nd)
        return d[static_cast<size_t>(nd - 1 - (fila - nr))].get();
    return nullptr;
}

std::intptr_t Cventana_deshacer::mensaje(Cmensaje& m)
{
    if (m.id == REJILLA && m.mensaje == WM_COMMAND) {
        const int codigo = palabra_alta(m.wparam);
        if (codigo == VCAM_CELDA) {
            // lparam carries the cell being asked for; a row with no record returns 1 without a
            // value written.
            Ccelda& c = *reinterpret_cast<Ccelda*>(m.lparam);
            bool rehacer = false;
            const Ccambio* r = registro(c.fila, rehacer);
            if (!r)
                return 1;
            // Redo rows take the text colour read from setting color1 of estado.
            if (rehacer)
                c.color_texto = color_de_texto(inilee("estado", "color1", "255:0:0"));
            const Ccampo& f = *r->campo;
            Ctabla* t = f.tabla;
            // Columns count from the grid id: clave 501 is the row number counted from 1, up to
            // 508, the recorded value as text.
            switch (c.clave - REJILLA) {
            case 1:
                c.valor.pon_entero(c.fila + 1);
                break;
            case 2:
                c.valor.pon_texto(t ? t->nombre_tabla() : "");
                break;
            case 3:
                c.valor.pon_texto(t && t->etiqueta() ? traduce(t->etiqueta()) : "");
                break;
            case 4:
                c.valor.pon_texto(f.nombre ? f.nombre : "");
                break;
            case 5:
                c.valor.pon_texto(f.etiqueta ? traduce(f.etiqueta) : "");
                break;
            case 6:
                c.valor.pon_entero(r->ide);
                break;
            case 7:
                c.valor.pon_texto(Cdeshacer::texto_clave(f, r->ide).c_str());
                break;
            case 8:
                c.valor.pon_texto(Cdeshacer::texto_valor(f, r->valor).c_str());
                break;
            default:
                return 1;
            }
            return 0;
        }
        // A change of current row refreshes the detail editors.
        if (codigo == VCAM_CAMBIO) {
            detalle();
            return 1;
        }
        return 1;
    }
    if (m.mensaje != WM_ORDEN)
        return 1;
    int e = 0;
    switch (m.id) {
    case 900:
        detalle();
        return 1;
    case 1000:
        e = m_h.deshaz(nullptr);
        break;
    case 1001:
        e = m_h.rehaz(nullptr);
        break;
    case 1002:
        // Recording follows the check state of button 1002.
        m_h.pon_activo(lee_marca_id(1002) != 0 ? 1 : 0);
        break;
    case 1003:
        m_h.vacia();
        break;
    case 1004:
        // Returns at once, without the refresh the other commands get.
        envia_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    default:
        return 1;
    }
    // An undo or redo failure shows the last error text; every handled command then refreshes, so
    // the grid matches the history.
    if (e)
        dialogo_error_cad(Cadena(ultimo_error));
    refresca();
    return 0;
}

// Editor 100 gets the recorded value of the current row. Editor 200 gets the field's present value
// read from its table, empty when there is no row, no table or the read fails. Editor 300 gets the
// counts of both lists.
void Cventana_deshacer::detalle()
{
    bool rehacer = false;
    const Ccambio* r = registro(lista_actual(REJILLA), rehacer);
    std::string historico, actual;
    if (r) {
        historico = Cdeshacer::texto_valor(*r->campo, r->valor);
        Cdato v;
        if (r->campo->tabla && r->campo->tabla->valor_campo(r->campo->nombre, r->ide, v) == 0)
            actual = Cdeshacer::texto_valor(*r->campo, v);
    }
    editor_pon_texto(100, historico.c_str());
    editor_pon_texto(200, actual.c_str());
    std::string contenido = formatea(LEN("Número de entradas a deshacer: %d"),
                                     static_cast<int>(m_h.deshechos().size()));
    contenido += "\n";
    contenido += formatea(LEN("Número de entradas a rehacer: %d"),
                          static_cast<int>(m_h.rehechos().size()));
    editor_pon_texto(300, contenido.c_str());
}

void Cventana_deshacer::refresca()
{
    if (!m_hwnd)
        return;
    // The grid is sized to DESHACER_MAXIMO rows, not to the record count; rows beyond the records
    // get no value from registro. The current row is kept, or 0 when there is none.
    lista_pon_numero(REJILLA, DESHACER_MAXIMO, lista_actual(REJILLA) < 0 ? 0 : lista_actual(REJILLA), 1);
    repinta_hijo(REJILLA, 1);
    detalle();
    // Undo and redo are enabled only while their list has records.
    habilita_hijo(1000, !m_h.deshechos().empty());
    habilita_hijo(1001, !m_h.rehechos().empty());
}

} // namespace

// Returns null when setting visual of actual is non-zero. An open window of this history is shown
// and reused. Otherwise one is built from a layout text named pandeshace<numero>, registered as
// the history's view, refreshed and shown.
Hventana ventana_deshacer(Cdeshacer& h, int32_t numero, const char* titulo)
{
    if (inilee_entero("actual", "visual", 0) != 0)
        return nullptr;
    (void)h.activo();
    if (auto* v = dynamic_cast<Cventana_deshacer*>(h.vista)) {
        muestra_ventana_sis(v->m_hwnd, true, true);
        return v->m_hwnd;
    }
    auto* v = new Cventana_deshacer(h);
    std::string l = "1    500:VCAMf,,:::40x,:::16Z\n";
    // Column widths in characters of the grid's header.
    l += formatea("500  '%s',\xB7-6 '%s',-6 '%s',\xB7-14 '%s',-6 '%s',\xB7-16 '%s',\xB7-6 '%s',-12 "
                  "'%s',-40\n",
                  LEN("Num"), LEN("Tab"), LEN("Tabla"), LEN("Cam"), LEN("Campo"), LEN("Ide"),
                  LEN("Registro"), LEN("Valor"));
    l += "1 D\n";
    l += "1 900:TNm\n";
    l += formatea("900 901:TV,'%s'\n", LEN("Valor histórico"));
    l += "901 100:RMa0\n";
    l += formatea("900 902:TV,'%s'\n", LEN("Valor actual"));
    l += "902 200:RMa0\n";
    l += formatea("900 903:TV,'%s'\n", LEN("Contenido"));
    l += "903 300:RMa0\n";
    l += formatea("1,Tl0,,:::1,:m  1000:B,'%s'::'%s' B,'%s'::'%s' B,'%s'::'%s' BC,'%s'::'%s' "
                  "B,'%s'::'%s'\n",
                  LEN("Deshacer"), LEN("Deshace la primera línea a deshacer"), LEN("Rehacer"),
                  LEN("Rehace la primera línea a rehacer"), LEN("Activado"),
                  LEN("Activa o desactiva la grabación de cambios"), LEN("Limpia"),
                  LEN("Elimina el histórico de cambios"), LEN("Cierra"), LEN("Cierra la ventana"));
    // On a failed build the object is deleted here, before it is ever registered in h.vista.
    if (v->crea_ventana(nullptr, "O", formatea("pandeshace%d", numero), l.c_str(), 4) != 0) {
        delete v;
        return nullptr;
    }
    pon_texto_ventana_sis(v->m_hwnd, titulo && *titulo ? titulo : LEN("Deshacer"));
    v->pon_icono("\xA1\xA1" "15001616BAR2", "\xA1\xA1" "15001616BAR2");
    v->lista_pon_numero(REJILLA, DESHACER_MAXIMO, 0, 0);
    v->pon_marca_id(1002, h.activo());
    h.vista = v;
    v->refresca();
    v->muestra();
    // Without a saved place the grid gets room for its eight columns.
    if (QWidget* w = widget_ventana(v->m_hwnd); w && (w->width() < 640 || w->height() < 420))
        v->mueve(w->x(), w->y(), 860, 520, true, true);
    return v->m_hwnd;
}
