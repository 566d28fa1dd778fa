// The script dialog shown to a person: a framework window built from the object's layout
// text, run modally; its handler keeps the values and performs the file buttons.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/shell/guiones/dialogo.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/bomba.h"
#include "framework/ui/diacom.h"
#include "framework/ui/marco.h"
#include "framework/ui/sisven.h"
#include "framework/ui/ven.h"

namespace
{

// Field ids the window updates (others keep what the script gave them).
bool editable_dv(int32_t id)
{
    // These are the same two ranges the answer-point muestra accepts, so both ways of showing the
    // dialog update the same fields.
    return (id >= 1 && id <= 999) || (id >= 1051 && id <= 4999);
}

// Handler of the shown dialog window. It reads the controls into the script object's fields and
// runs the file buttons' actions.
class Cventana_dialogo : public Cventana
{
public:
    explicit Cventana_dialogo(Cdialogo_script& dialogo) : m_dialogo(dialogo) {}

    std::intptr_t mensaje(Cmensaje& m) override
    {
        // Messages below WM_USER are not handled here and return 1.
        if (m.mensaje < WM_USER)
            return 1;
        // Id 1000 collects the controls into the fields and sets the result to 0. Id 1001 sets the
        // result to 1 and leaves the fields as they were. Once the dialog has returned,
        // m_resultado is null and nothing is written.
        if (m.id == 1000 || m.id == 1001) {
            if (m.id == 1000)
                recoge();
            if (m_resultado)
                *m_resultado = m.id - 1000;
            return 0;
        }
        // Id 1002 opens help, but only when the script set a help text.
        if (m.id == 1002) {
            if (!m_dialogo.ayuda().empty())
                muestra_ayuda(m_dialogo.ayuda().c_str());
            return 0;
        }
        // Any other id that belongs to a registered button runs that button's action; all other
        // commands return 1.
        Cdialogo_script::Campo* c = m_dialogo.campo(m.id);
        if (c && c->tipo == Cdialogo_script::BOTON)
            accion(*c);
        return 1;
    }

    // Copies every editable field's control into its value.
    void recoge()
    {
        for (const Cdialogo_script::Campo& f : m_dialogo.campos()) {
            if (!editable_dv(f.id))
                continue;
            // The list is read as const and then written through campo. This lookup cannot fail,
            // because the id came from that same list.
            Cdialogo_script::Campo& c = *m_dialogo.campo(f.id);
            switch (c.tipo) {
            case Cdialogo_script::TEXTO: {
                const char* t = texto_id(c.id);
                c.valor = std::string(t ? t : "").substr(0, 2047);
                break;
            }
            case Cdialogo_script::MARCA:
                c.valor = formatea("%d", static_cast<int>(lee_marca_id(c.id)));
                break;
            case Cdialogo_script::OPCIONES:
                // The option group's consecutive ids are scanned while controls exist, up to 50 of
                // them. The value becomes the index of the last checked one; if none is checked,
                // the old value stays.
                for (int32_t k = 0; k < 50 && busca_id(c.id + k); ++k)
                    if (lee_marca_id(c.id + k))
                        c.valor = formatea("%d", k);
                break;
            case Cdialogo_script::LISTA: {
                // lee_marca_id gives the selected item's index, and that item's text is stored.
                const char* t = lista_texto(c.id, static_cast<int32_t>(lee_marca_id(c.id)));
                c.valor = std::string(t ? t : "").substr(0, 2047);
                break;
            }
            default:
                break;
            }
        }
    }

    // A file button: "A" open, "G" save, "D" folder, then the id of the target field.
    void accion(Cdialogo_script::Campo& boton)
    {
        const std::string& a = boton.accion;
        // The action is one letter followed by the target field's id: "A12" opens a file into
        // field 12. A one-letter action gives target 0, which is reported as not found unless a
        // field 0 exists.
        const int32_t destino = a.size() > 1 ? std::atoi(a.c_str() + 1) : 0;
        Cdialogo_script::Campo* f = m_dialogo.campo(destino);
        if (!f) {
            error_mensaje("%s (%s)", LEN("No encontrado campo destino"), a.c_str());
            (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
            return;
        }
        const char* actual = texto_id(destino);
        char camino[1024];
        // The starting path is the target control's current text, or the field's value when the
        // control has none. It is cut to the buffer's 1024 bytes.
        std::snprintf(camino, sizeof camino, "%s", actual ? actual : f->valor.c_str());
        int r = 1;
        switch (a.empty() ? 0 : a[0]) {
        case 'A':
            r = dialogo_abrir(m_hwnd, LEN("Seleccione archivo"), boton.filtro.c_str(), nullptr,
                              camino, sizeof camino, nullptr, false);
            break;
        case 'G':
            r = dialogo_grabar(m_hwnd, LEN("Seleccione archivo destino"), boton.filtro.c_str(),
                               nullptr, camino, sizeof camino, nullptr);
            break;
        case 'D': {
            char carpeta[260];
            // The folder picker works in its own 260-byte buffer, seeded with at most 259
            // characters of the path. The result is copied back into camino.
            std::snprintf(carpeta, sizeof carpeta, "%s", std::string(camino).substr(0, 259).c_str());
            r = selecciona_directorio(m_hwnd, LEN("Seleccione archivo"), carpeta);
            std::snprintf(camino, sizeof camino, "%s", carpeta);
            break;
        }
        default:
            break;
        }
        // Zero means a choice was made. The control and the field value change at once, so the
        // choice stays even if the dialog is later cancelled.
        if (r == 0) {
            pon_texto_id(destino, camino);
            f->valor = camino;
        }
    }

    int32_t* m_resultado = nullptr;

private:
    Cdialogo_script& m_dialogo;
};

class Cdialogo_ventana : public Cdialogo_script
{
public:
    explicit Cdialogo_ventana(Cscript* dueno) : Cdialogo_script(dueno) {}

    int muestra(const std::string& titulo) override
    {
        // Without a person the answer point answers, as in the base object.
        if (!persona().hay_persona())
            return Cdialogo_script::muestra(titulo);
        // The handler overwrites this value; if the window goes away without a button, the value
        // stays as set here and counts as cancelled below.
        int32_t resultado = MODAL_DESAPARECE;
        auto* v = new Cventana_dialogo(*this);
        v->m_resultado = &resultado;
        // A window that cannot be made is deleted and reported as -1.
        if (v->crea_ventana(nullptr, "Pm4s1", nombre().c_str(), disposicion().c_str(), 8) != 0) {
            delete v;
            return -1;
        }
        const Hventana h = v->m_hwnd;
        pon_texto_ventana(h, titulo.c_str());
        // Controls start from the field values. An option group checks the control at its id plus
        // the stored index. A list selects the first of up to 1000 items whose text matches,
        // stopping at the first empty item.
        for (const Campo& c : campos()) {
            switch (c.tipo) {
            case TEXTO:
                v->pon_texto_id(c.id, c.valor.c_str());
                break;
            case MARCA:
                v->pon_marca_id(c.id, std::atoi(c.valor.c_str()));
                break;
            case OPCIONES:
                v->pon_marca_id(c.id + std::atoi(c.valor.c_str()), 1);
                break;
            case LISTA:
                for (int32_t i = 0; i < 1000; ++i) {
                    const char* t = v->lista_texto(c.id, i);
                    if (!t || !*t)
                        break;
                    if (c.valor == t) {
                        v->lista_pon_actual(c.id, i);
                        break;
                    }
                }
                break;
            default:
                break;
            }
        }
        v->muestra();
        bucle_modal(resultado, h, true, nullptr);
        // The window object is deleted here only while its window still exists and is still bound
        // to it. Its result pointer is cleared first, because resultado lives on this stack frame.
        if (es_ventana(h) && control_de(h) == v) {
            v->m_resultado = nullptr;
            delete v;
        }
        // Only 0 means accepted; any other result, including the initial one, means cancelled.
        return resultado == 0 ? 0 : 1;
    }
};

} // namespace

// In window builds the factory gives the variant that shows a window to a person and falls back to
// the answer point otherwise.
Cdialogo_script* crea_dialogo_script(Cscript* dueno)
{
    return new Cdialogo_ventana(dueno);
}
