/*
 * Edits one of two lists belonging to a measurement window: the catalogue (code and value per
 * entry) or the line headers (six text fields each). The constructor's flag picks the list, and
 * the list is read at construction. Grid 500 asks for each cell's text through `celda` and reports
 * edits through `cambio`, which grows the list as needed and counts each change in `cambios`. The
 * destructor writes the list only when `cambios` is positive. In the headers window, activating a
 * row or pressing command 1000 passes the current header to `venMED::inserta_cabecera`.
 * `elige_catalogo` is a separate modal choice among catalogue entries.
 */
#include "app/windows/venMEDCAT.h"

#include <algorithm>
#include <string>

#include "app/windows/venMED.h"
#include "framework/core/Cadena.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/sys/programa.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/marco.h"
#include "framework/ui/mensajes.h"
#include "framework/ui/persona_ui.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"

namespace
{

// Grid id. Cell keys and change columns are offsets from it: key 503 is column 3.
constexpr std::int32_t REJILLA_MC = 500;

} // namespace

// The read's result is ignored, so the window opens whatever the read left in the list.
venMEDCAT::venMEDCAT(venMED& medicion, bool cabeceras_) : m_med(medicion), m_cabeceras(cabeceras_)
{
    if (m_cabeceras)
        (void)lee_medcab(cabeceras);
    else
        (void)lee_medcat(catalogo);
}

venMEDCAT::~venMEDCAT()
{
    // A failed write is only reported to the person, and destruction goes on.
    if (cambios > 0) {
        const int e = m_cabeceras ? graba_medcab(cabeceras) : graba_medcat(catalogo);
        if (e != 0)
            (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
    }
    // Clears the measurement window's pointer so it no longer reaches this window once it is
    // deleted.
    m_med.olvida_lista(this);
}

int32_t venMEDCAT::numero() const
{
    return static_cast<int32_t>(m_cabeceras ? cabeceras.size() : catalogo.size());
}

int venMEDCAT::crea(bool editable)
{
    const char* titulo =
        m_cabeceras ? LEN("Cabeceras de mediciones") : LEN("Catálogo de mediciones");
    // Only the headers layout has button 1000 (transfer). Both layouts have 1001 (close) and 1002
    // (help), which `mensaje` handles.
    std::string l = formatea("1  S,'%s'\n", titulo);
    l += "1    500:VCAMc101,,,:n::12z\n";
    if (m_cabeceras) {
        l += formatea("500  '%s',2 '%s',1 '%s',1 '%s',1 '%s',1 '%s',2\n", LEN("Comentario"),
                      LEN("NºUds"), LEN("Largo"), LEN("Ancho"), LEN("Alto"), LEN("Expresión"));
        l += formatea("1,Tl0,,:::1,:m  1000:B,'%s':'%s' 1001:PC 1002:PA\n", LEN("Traslada"),
                      "\xA1\xA1"
                      "09011616BAR1");
    } else {
        l += formatea("500  '%s',3 '%s',2\n", LEN("Código"), LEN("Valor"));
        l += "1,Tl0,,:::1,:m  1001:PC 1002:PA\n";
    }
    if (crea_ventana(nullptr, "O", m_cabeceras ? "panmedcab" : "panmedcat", l.c_str(), 4) != 0)
        return 1;
    pon_texto_ventana_sis(m_hwnd, formatea("%s - %s", nombre_programa(), titulo));
    muestra();
    (void)lista_pon_numero(REJILLA_MC, numero(), numero() > 0 ? 0 : -1, 0);
    pon_editable(editable);
    return 0;
}

void venMEDCAT::pon_editable(bool si)
{
    (void)vcam_pon_modo(REJILLA_MC, si ? 1 : 0);
    (void)habilita_hijo(1000, si ? 1 : 0);
}

int venMEDCAT::celda(void* p)
{
    Ccelda& c = *static_cast<Ccelda*>(p);
    // Rows outside the list, or unknown columns, return 1 with no value set. Header columns 1 to 6
    // map to fields 0 to 5.
    const int columna = c.clave - REJILLA_MC;
    if (c.fila < 0 || c.fila >= numero())
        return 1;
    if (m_cabeceras) {
        if (columna < 1 || columna > 6)
            return 1;
        const Ccabecera_med& h = cabeceras[static_cast<size_t>(c.fila)];
        (void)c.valor.pon_texto(h.texto(static_cast<Ccampo_medcab>(columna - 1)).c_str());
        return 0;
    }
    const Centrada_medcat& e = catalogo[static_cast<size_t>(c.fila)];
    if (columna == 1)
        (void)c.valor.pon_texto(e.codigo().c_str());
    else if (columna == 2)
        (void)c.valor.pon_real(e.valor(), 3);
    else
        return 1;
    return 0;
}

int venMEDCAT::cambio(void* p)
{
    const Ccambio_celda& c = *static_cast<Ccambio_celda*>(p);
    const int32_t n = numero();
    switch (c.columna) {
    case VCAM_ELIMINA:
        // Out-of-range deletes return 0 without counting a change.
        if (c.fila < 0 || c.fila >= n)
            return 0;
        if (m_cabeceras)
            cabeceras.erase(cabeceras.begin() + c.fila);
        else
            catalogo.erase(catalogo.begin() + c.fila);
        break;
    case VCAM_INSERTA: {
        // An out-of-range insert position appends: with n = 4 and fila 7, f = 4.
        const int32_t f = c.fila < 0 || c.fila > n ? n : c.fila;
        if (m_cabeceras)
            cabeceras.insert(cabeceras.begin() + f, Ccabecera_med());
        else
            catalogo.insert(catalogo.begin() + f, Centrada_medcat());
        break;
    }
    case VCAM_ACTIVA:
        // Activation transfers a header and returns without counting a change or refreshing the
        // grid.
        if (m_cabeceras)
            return aplica_cabecera();
        return 0;
    default: {
        const int columna = c.columna - REJILLA_MC;
        // A null text is treated as empty.
        const std::string t = c.texto ? c.texto : "";
        if (c.fila < 0 || columna < 1)
            return 1;
        if (m_cabeceras) {
            if (columna > 6)
                return 1;
            // Typing into a row past the end appends empty entries until the row exists, so
            // editing the blank row n adds one entry.
            while (c.fila >= static_cast<int32_t>(cabeceras.size()))
                cabeceras.emplace_back();
            cabeceras[static_cast<size_t>(c.fila)].pon_texto(
                static_cast<Ccampo_medcab>(columna - 1), t);
        } else {
            if (columna > 2)
                return 1;
            while (c.fila >= static_cast<int32_t>(catalogo.size()))
                catalogo.emplace_back();
            Centrada_medcat& e = catalogo[static_cast<size_t>(c.fila)];
            if (columna == 1)
                e.pon_codigo(t);
            else
                e.pon_valor(texto_a_real(t.c_str()));
        }
    }
    }
    // Each accepted delete, insert or edit lands here. The count makes the destructor write the
    // list, and the grid is resized keeping its current row.
    ++cambios;
    (void)lista_pon_numero(REJILLA_MC, numero(), lista_actual(REJILLA_MC), 1);
    repinta_hijo(REJILLA_MC, 1);
    return 0;
}

int venMEDCAT::aplica_cabecera()
{
    // Uses the grid's current row. It returns 0 with nothing done in the catalogue window or when
    // no row is current.
    const int32_t f = lista_actual(REJILLA_MC);
    if (!m_cabeceras || f < 0 || f >= static_cast<int32_t>(cabeceras.size()))
        return 0;
    return m_med.inserta_cabecera(cabeceras[static_cast<size_t>(f)]);
}

std::intptr_t venMEDCAT::mensaje(Cmensaje& m)
{
    if (m.id == REJILLA_MC && m.mensaje == WM_COMMAND) {
        const int codigo = palabra_alta(m.wparam);
        if (codigo == VCAM_CELDA)
            return celda(reinterpret_cast<void*>(m.lparam));
        if (codigo == VCAM_CAMBIO)
            return cambio(reinterpret_cast<void*>(m.lparam));
        // Other grid notifications are left unhandled.
        return 1;
    }
    if (m.mensaje != WM_ORDEN)
        return 1;
    switch (m.id) {
    case 1000:
        if (aplica_cabecera() != 0)
            (void)dialogo_error_cad(Cadena(ultimo_error));
        return 0;
    case 1001:
        envia_mensaje(m_hwnd, WM_CLOSE, 0, 0);
        return 0;
    case 1002:
        muestra_ayuda(m_cabeceras ? "cubrel/medcab.htm" : "cubrel/med.htm");
        return 0;
    default:
        return 1;
    }
}

int elige_catalogo(Hventana dueno, const std::vector<Centrada_medcat>& entradas)
{
    Clistex textos;
    for (const Centrada_medcat& e : entradas)
        (void)textos.agrega(formatea("%s\t%s", e.codigo().c_str(), real_texto(e.valor(), 3)));
    Cpregunta p;
    p.ventana = "panmedcatsel";
    p.titulo = LEN("Catálogo de mediciones");
    std::int32_t valor = RESPUESTA_CERRADA;
    // A scripted answer skips the dialog. Indices outside the entries become -1.
    if (persona().responde(p, valor))
        return valor >= 0 && valor < static_cast<std::int32_t>(entradas.size()) ? valor : -1;
    // With a person: a modal list of the entries.
    class Celige_cat : public Cventana
    {
    public:
        explicit Celige_cat(std::int32_t& elegida) : m_elegida(elegida) {}
        std::intptr_t mensaje(Cmensaje& m) override
        {
            if (m.mensaje == WM_ORDEN && (m.id == 1000 || m.id == 1001)) {
                // 1000 takes the list's current row and 1001 means none. Setting `resultado_modal`
                // to 0 ends the modal loop.
                m_elegida = m.id == 1000 ? lista_actual(200) : -1;
                resultado_modal = 0;
                return 0;
            }
            if (m.mensaje == WM_ORDEN && m.id == 1002) {
                muestra_ayuda("cubrel/med.htm");
                return 0;
            }
            return 1;
        }

    private:
        std::int32_t& m_elegida;
    };
    std::int32_t elegida = -1;
    auto* d = new Celige_cat(elegida); // the window deletes it when it closes
    const std::string l = formatea("1  200:CLv1l2,,,:::%dy\n1,Tl0,,,:2m  1000:PAC PCA PA\n",
                                   static_cast<int>(std::min<size_t>(entradas.size() + 1, 16)));
    if (d->crea_ventana(dueno, "Pb1", "panmedcatsel", l.c_str(), 4) != 0) {
        delete d;
        return -1;
    }
    pon_texto_ventana_sis(d->m_hwnd, LEN("Catálogo de mediciones"));
    (void)d->lista_pon_textos(200, textos, 0);
    d->muestra();
    // Saves and restores the shared `resultado_modal` so an enclosing modal loop's value survives
    // this one.
    const std::int32_t antes = resultado_modal;
    resultado_modal = MODAL_PENDIENTE;
    bucle_modal(resultado_modal, d->m_hwnd, true); // closes the dialog
    resultado_modal = antes;
    // Closing by any other path leaves `elegida` at -1.
    return elegida >= 0 && elegida < static_cast<std::int32_t>(entradas.size()) ? elegida : -1;
}
