/*
 * Builds ready-made list and text windows from layout text: each public function writes its layout
 * as lines, joins them with une_lineas, creates a Cventana subclass from them, fills its controls
 * and then either runs a modal loop or shows the window and returns. The window classes answer
 * their messages in mensaje: they paint grid cells or rows, record the choice on accept, set the
 * modal result on cancel and open the help page. Modal callers read the choice the window
 * recorded, or the loop's own answer when no person is answering. Modeless windows can be kept in
 * a caller's holder pointer, which Cventana_texto clears when it is destroyed.
 */
#include "framework/ui/listas.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/campos.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/patron.h"
#include "framework/core/utf8.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/hdc.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"
#include "framework/sys/regini.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/diacom.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/intern/pintura.h"
#include "framework/ui/listado.h"
#include "framework/ui/marco.h"
#include "framework/ui/persona_ui.h"
#include "framework/ui/sisven.h"
#include "framework/ui/venVCAM.h"
#include "framework/ui/ven.h"

namespace
{

// Result of the last lista_seleccion call, negative modal results included; -1 before the first
// call.
std::int32_t g_ultima_seleccion = -1;

// Icon reference for rows that have no icon of their own.
const char* const ICONO_FILA = "\xA1\xA1"
                               "01001616BAR1";

// Each line is followed by a newline, so {"a","b"} gives "a\nb\n" and an empty vector gives an
// empty string.
std::string une_lineas(const std::vector<std::string>& l)
{
    std::string t;
    for (const std::string& s : l)
        t += s + "\n";
    return t;
}

// Draws the icon of a row in the cell and lends its text.
void celda_lista(Ccelda& c, const char* icono, const char* texto, std::int32_t columna_icono)
{
    // The icon column gets only the icon and no text; without a device context with a painter, or
    // without an icon, that cell stays blank.
    if (c.clave == columna_icono) {
        if (c.dc && c.dc->hdc && icono)
            if (QPainter* p = c.dc->hdc->pintor())
                dibuja_icono_ref(*p, icono, QRect(c.izq, c.sup, c.der - c.izq, c.inf - c.sup), 0);
        return;
    }
    // Every other column takes the row's text, and a null text shows as empty.
    c.valor.pon_texto(texto ? texto : "");
}

// ----------------------------------------------------------------------------------------
// "strsel".

class Cstrsel : public Cventana
{
public:
    // The texts and icon lists are held by reference and must outlive the dialog; seleccion, when
    // given, receives the chosen rows on accept.
    Cstrsel(const Clistex& t, const Clistex* i, Clis* s) : textos(t), iconos(i), seleccion(s) {}
    // Returns 0 for a message it handled and 1 to let it pass on.
    std::intptr_t mensaje(Cmensaje& m) override
    {
        // The notification code of grid 500 comes in the high word of wparam.
        const int codigo = palabra_alta(m.wparam);
        if (m.id == 500 && m.mensaje == WM_COMMAND && codigo == VCAM_CELDA) {
            Ccelda& c = *reinterpret_cast<Ccelda*>(m.lparam);
            // Cells of rows outside the texts are left unhandled.
            if (c.fila < 0 || c.fila >= textos.numero())
                return 1;
            // Rows past the end of iconos, or every row when iconos is null, fall back to
            // ICONO_FILA.
            const char* icono = iconos && c.fila < iconos->numero() ? iconos->texto(c.fila)
                                                                     : ICONO_FILA;
            celda_lista(c, icono, textos.texto(c.fila), 501);
            return 0;
        }
        if (m.id == 500 && m.mensaje == WM_COMMAND && codigo == VCAM_CAMBIO) {
            const auto& k = *reinterpret_cast<Ccambio_celda*>(m.lparam);
            // A change reported with column -1 accepts the dialog just as the accept button does.
            if (k.columna == -1)
                acepta();
            return 0;
        }
        if (m.mensaje == WM_ORDEN) {
            switch (m.id) {
            case 1000:
                acepta();
                return 0;
            case 1001:
                // MODAL_ESCAPE ends the modal loop as cancelled.
                resultado_modal = MODAL_ESCAPE;
                return 0;
            case 1002:
                muestra_ayuda("polsen/listaSelec.htm");
                return 0;
            default:
                break;
            }
        }
        return 1;
    }
    // Records the choice and ends the modal loop with the row as its result.
    void acepta()
    {
        const std::int32_t actual = lista_actual(500);
        // In multiple selection with no current row, the selection is emptied and the dialog ends
        // as cancelled.
        if (seleccion && actual < 0) {
            seleccion->numero(0);
            resultado_modal = MODAL_ESCAPE;
            return;
        }
        // The row is the current one, or else the first selected; a row outside the texts leaves
        // the dialog open.
        const std::int32_t fila = actual >= 0 ? actual : lista_primera_seleccion(500);
        if (fila < 0 || fila >= textos.numero())
            return;
        if (seleccion) {
            seleccion->numero(0);
            // The grid's own selection is copied element by element; if it holds nothing, the
            // accepted row alone is added.
            auto* l = static_cast<Cinterfaz_lista*>(interfaz_id(500, "L"));
            const Clis* s = l ? l->seleccion() : nullptr;
            for (int i = 0; s && i < s->numero(); ++i)
                seleccion->agrega(s->elemento(i));
            if (seleccion->numero() == 0)
                seleccion->agrega(&fila);
        }
        aceptada = true;
        // Setting resultado_modal to a row of 0 or more ends ejecuta_modal with that row.
        resultado_modal = fila;
    }
    const Clistex& textos;
    const Clistex* iconos;
    Clis* seleccion;
    bool aceptada = false;
};

// ----------------------------------------------------------------------------------------
// "dialissel".

class Cdialissel : public Cventana
{
public:
    explicit Cdialissel(const Clistex& t) : textos(t) {}
    std::intptr_t mensaje(Cmensaje& m) override
    {
        const int codigo = palabra_alta(m.wparam);
        if (m.id == 500 && m.mensaje == WM_COMMAND && codigo == VCAM_CELDA) {
            Ccelda& c = *reinterpret_cast<Ccelda*>(m.lparam);
            if (c.fila < 0 || c.fila >= textos.numero())
                return 1;
            const char* t = textos.texto(c.fila);
            // In column 502 a leading '+' or '*' picks the text colour and is not shown: "+Uno"
            // shows "Uno" in the colour of color0, "*Uno" in that of color1.
            if (c.clave == 502 && (*t == '+' || *t == '*')) {
                c.color_texto = lee_color_estado(*t == '+' ? 0 : 1);
                ++t;
            }
            celda_lista(c, ICONO_FILA, t, 501);
            return 0;
        }
        if (m.id == 500 && m.mensaje == WM_COMMAND && codigo == VCAM_CAMBIO) {
            // A change with column -1 takes the current row and ends the loop with 0, as the
            // accept button does.
            if (reinterpret_cast<Ccambio_celda*>(m.lparam)->columna == -1) {
                indice = lista_actual(500);
                resultado = 0;
            }
            return 0;
        }
        if (m.mensaje == WM_ORDEN) {
            if (m.id == 1000) {
                indice = lista_actual(500);
                resultado = 0;
                return 0;
            }
            if (m.id == 1001) {
                // Cancel leaves no index and ends the loop with 1.
                indice = -1;
                resultado = 1;
                return 0;
            }
            if (m.id == 1002) {
                muestra_ayuda("cubrel/lissel.htm");
                return 0;
            }
        }
        return 1;
    }
    // Reads "color0" (n is 0) or "color1" (any other n) from section "estado", falling back to the
    // default texts shown here.
    static std::uint32_t lee_color_estado(int n)
    {
        const char* defecto = n == 0 ? "128:0:128" : "255:0:0";
        return color_de_texto(inilee("estado", n == 0 ? "color0" : "color1", defecto));
    }
    const Clistex& textos;
    std::int32_t indice = -1;
    // The variable bucle_modal watches: it keeps waiting while this stays MODAL_PENDIENTE.
    std::int32_t resultado = MODAL_PENDIENTE;
};

} // namespace

std::int32_t ultima_seleccion()
{
    return g_ultima_seleccion;
}

std::int32_t lista_seleccion(const char* titulo, const Clistex& textos, const Clistex* iconos,
                             Clis* seleccion, bool primera, int* aceptado)
{
    // The dialog's loop overwrites resultado_modal, so the caller's value is put back at the end.
    const std::int32_t guardado = resultado_modal;
    // The window that had the focus gets it back after the dialog.
    const Hventana foco = foco_actual();
    auto* d = new Cstrsel(textos, iconos, seleccion);
    std::vector<std::string> l;
    l.push_back("1,Tm,,:m:d+m  300:SB,,20:4,16 Sl2j0,,:2 299:Sl0e1,,:m");
    // The line noting multiple selection is added only when seleccion is given.
    if (seleccion)
        l.push_back(formatea("1,T,,:m+20:d+m  310:Sl2j0c2,'(%s)',:2",
                             LEN("Permite selección múltiple")));
    l.push_back("1    595:Tm");
    // The options depend on primera, and the last number is 1 for single selection and 0 for
    // multiple.
    l.push_back(formatea("595\t   500:VCAMo0m0c299%sf1t%d*,,:::50x,:::20z",
                         primera ? "d1l2" : "d3", seleccion ? 0 : 1));
    l.push_back(formatea("500  '%s',1 '%s',5", LEN("Ico"), LEN("Valor")));
    l.push_back("1,THl0,,:m:m,:m:m  1000:PAC PCA PA");
    // When the window cannot be made, neither g_ultima_seleccion nor resultado_modal is changed.
    if (d->crea_ventana(nullptr, "Pm0s1", "strsel", une_lineas(l).c_str(), 4) != 0) {
        delete d;
        return MODAL_DESAPARECE;
    }
    const char* t = titulo ? titulo : "";
    // With multiple selection the system title is prefixed, e.g. "MULTIPLE: Colores".
    pon_texto_ventana_sis(d->m_hwnd, seleccion ? formatea("%s: %s", LEN("MULTIPLE"), t) : t);
    d->pon_texto_id(301, t);
    d->mensaje_hijo_texto(300, "\xA1\xA1"
                               "03001616LIBROS");
    // Row 0 is made current only with primera and at least one row; otherwise no row is current.
    d->lista_pon_numero(500, textos.numero(), primera && textos.numero() ? 0 : -1, 0);
    if (seleccion) {
        // The rows passed in are preselected, then seleccion is emptied so that it only holds what
        // acceptance puts in.
        for (int i = 0; i < seleccion->numero(); ++i)
            d->lista_selecciona(500, *seleccion->elemento<std::int32_t>(i), 1);
        seleccion->numero(0);
    }
    // With no rows the accept button is disabled.
    if (textos.numero() == 0)
        d->habilita_hijo(1000, 0);
    d->muestra();
    // With conserva_cursor true, bucle_modal also closes the window when it is still open.
    std::int32_t r = ejecuta_modal(d->m_hwnd, true);
    // An answer of the script is a row: it is accepted as such.
    if (r >= 0 && r < textos.numero() && seleccion && seleccion->numero() == 0)
        seleccion->agrega(&r);
    // aceptado is only ever set to 1, never cleared, so the caller must start it at 0.
    if (aceptado && r >= 0)
        *aceptado = 1;
    g_ultima_seleccion = r;
    resultado_modal = guardado;
    if (foco && es_ventana(foco))
        pon_foco(foco);
    return r;
}

std::int32_t dialogo_lista(Hventana dueno, const Clistex& textos, std::int32_t* actual,
                           const char* cabecera)
{
    const Hventana foco = foco_actual();
    // Without an owner, the parent of the focused window's root window is used.
    if (!dueno)
        dueno = foco ? padre_ventana(raiz_ventana(foco)) : nullptr;
    std::size_t largo = cabecera ? std::strlen(cabecera) : 0;
    for (int i = 0; i < textos.numero(); ++i)
        largo = std::max(largo, std::strlen(textos.texto(i)));
    // Width is 1.2 times the longest text, header included, at most 48: a longest text of 30 gives
    // lround(36.0) = 36, one of 45 gives 54 and so 48.
    const int ancho = std::min(48, static_cast<int>(std::lround(1.2 * static_cast<double>(largo))));
    // One row more than the texts, at most 16: 5 texts give 6 rows.
    const int filas = std::min(16, textos.numero() + 1);
    auto* d = new Cdialissel(textos);
    std::vector<std::string> l;
    l.push_back(formatea("1  500:VCAM*,,:::%dx,:::%dZ", ancho, filas));
    l.push_back(formatea("500 '%s',\xB7-1 '%s',-5", LEN("."), cabecera ? cabecera : ""));
    l.push_back("1,Tl0,,:::1,:m  1000:PAC PCA PA");
    if (d->crea_ventana(dueno, "P", "dialissel", une_lineas(l).c_str(), 4) != 0) {
        delete d;
        // When the window cannot be made, -1 is returned and actual is left untouched.
        return -1;
    }
    pon_texto_ventana_sis(d->m_hwnd,
                          formatea("%s: %s", LEN("Selección de"), cabecera ? cabecera : ""));
    // Without actual the dialog starts on row 0.
    const std::int32_t inicial = actual ? *actual : 0;
    d->lista_pon_numero(500, textos.numero(), inicial, 0);
    d->muestra();
    // The loop watches d->resultado, which the window's handler sets to 0 on accept and 1 on
    // cancel.
    std::int32_t r = bucle_modal(d->resultado, d->m_hwnd, true);
    std::int32_t indice = d->indice;
    // Without a person the script's answer is the index (negative cancels).
    if (modo_respuestas() != Cmodo_respuestas::persona)
        indice = r >= 0 && r < textos.numero() ? r : -1;
    else if (r != 0)
        indice = -1;
    if (actual)
        *actual = indice;
    if (foco && es_ventana(foco))
        pon_foco(foco);
    return indice;
}

namespace
{

// What the list dialog leaves for its caller: the window object goes when it closes.
struct Celegido_dialis {
    // Filled from the list's selection only on accept.
    Clis seleccion{4};
    // Stays -1 unless accept finds the list and reads its current row.
    std::int32_t actual = -1;
};

// The list dialog with icons: draws its rows and answers its buttons.
class Cdialis : public Cventana
{
public:
    Cdialis(const Clistex& t, const char* i, const char* a, Celegido_dialis& e)
        : textos(t), icono(i), ayuda(a), elegido(e)
    {
    }
    std::intptr_t mensaje(Cmensaje& m) override
    {
        if (m.mensaje == WM_DRAWITEM && m.id == 500) {
            auto* d = reinterpret_cast<Cdibuja_fila*>(m.lparam);
            // Draw requests without a painter or for rows outside the texts are left unhandled.
            if (!d || !d->pintor || d->fila < 0 || d->fila >= textos.numero())
                return 1;
            // Text begins 4 px in; with an icon, the icon is drawn at 16×16 and centred vertically
            // (a 20 px row puts it 2 px down), and the text moves to 24 px.
            int x = d->rect.left() + 4;
            if (icono && *icono) {
                dibuja_icono_ref(*d->pintor, icono,
                                 QRect(x, d->rect.top() + (d->rect.height() - 16) / 2, 16, 16), 0);
                x = d->rect.left() + 24;
            }
            std::string sin_tab;
            for (const char* c = textos.texto(d->fila); *c; ++c)
                sin_tab += *c == '\t' ? std::string("    ") : std::string(1, *c);
            d->pintor->drawText(QRect(x, d->rect.top(), d->rect.right() - x, d->rect.height()),
                                Qt::AlignLeft | Qt::AlignVCenter,
                                QString::fromStdString(a_utf8(sin_tab)));
            return 0;
        }
        if (m.mensaje == WM_ORDEN) {
            // The list's own order (id 500) accepts just like button 1000: current row and
            // selection are copied into elegido before the loop ends with 0.
            if (m.id == 1000 || m.id == 500) {
                if (Clista* l = clista_de(busca_id(500))) {
                    elegido.actual = l->actual();
                    if (l->seleccion())
                        (void)elegido.seleccion.copia_de(*l->seleccion());
                }
                resultado_modal = 0;
                return 0;
            }
            if (m.id == 1001) {
                resultado_modal = 1;
                return 0;
            }
            if (m.id == 1002) {
                muestra_ayuda(ayuda ? ayuda : "");
                return 0;
            }
        }
        return 1;
    }
    const Clistex& textos;
    const char* icono;
    const char* ayuda;
    Celegido_dialis& elegido;
};

} // namespace

std::int32_t dialogo_lista_texto(Hventana dueno, const char* titulo, const char* cabecera,
                                 const Clistex& textos, Clis* seleccion, const char* icono,
                                 const char* ayuda, const char* opciones)
{
    // The width counts at least 8 characters, or the length of the longest text.
    std::size_t largo = 8;
    for (int i = 0; i < textos.numero(); ++i)
        largo = std::max(largo, std::strlen(textos.texto(i)));
    // Between 2 and 12 rows are shown: 20 texts give 12, none or one give 2.
    const int filas = std::clamp(textos.numero(), 2, 12);
    if (seleccion)
        seleccion->libera();
    const bool con_icono = icono && *icono;
    std::vector<std::string> l;
    l.push_back(formatea("1,T  100:Sl2,'%s'  Sl0b2e", cabecera ? cabecera : (titulo ? titulo : "")));
    l.push_back("1  SH,,,:m");
    // The list code depends on whether seleccion is given, and the left inset, 24 or 4, matches
    // the text offset the drawing uses with and without an icon.
    l.push_back(formatea("1  500:%s%s%s*,%d+%dx,-%dz:m", seleccion ? "LMo" : "LSo",
                         opciones ? opciones : "", con_icono ? "l1:16" : "l1:0",
                         con_icono ? 24 : 4, static_cast<int>(largo), filas));
    l.push_back("1  SH,,,:m");
    l.push_back("1,Tl0,,:m  1000:PAC PCA PA");
    // On the stack so the window's handler can write into it during the loop and it is still here
    // once the window is gone.
    Celegido_dialis elegido;
    auto* d = new Cdialis(textos, icono, ayuda, elegido); // the window deletes it when it closes
    if (d->crea_ventana(dueno, "P", "dialis", une_lineas(l).c_str(), 4) != 0) {
        delete d;
        return -1;
    }
    pon_texto_ventana_sis(d->m_hwnd, titulo ? titulo : "");
    // The list starts with no current row.
    d->lista_pon_numero(500, textos.numero(), -1, 0);
    if (Clista* lista = clista_de(d->busca_id(500)))
        (void)lista->enlaza_texto(101, 0);
    d->muestra();
    // resultado_modal is saved, reset to MODAL_PENDIENTE for this loop and put back afterwards.
    const std::int32_t antes = resultado_modal;
    resultado_modal = MODAL_PENDIENTE;
    std::int32_t r = bucle_modal(resultado_modal, d->m_hwnd, true);
    resultado_modal = antes;
    if (modo_respuestas() != Cmodo_respuestas::persona) {
        // Without a person the script's answer is the chosen row (negative cancels).
        const bool vale = r >= 0 && r < textos.numero();
        if (seleccion && vale)
            (void)seleccion->agrega(&r);
        return seleccion ? (vale ? 0 : 1) : (vale ? r : -1);
    }
    // With a person, the rows chosen are copied only on accept (result 0).
    if (r == 0 && seleccion)
        (void)seleccion->copia_de(elegido.seleccion);
    if (seleccion)
        return r == 0 ? 0 : 1;
    // In single selection the current row is returned, which can be -1 when none was current.
    return r == 0 ? elegido.actual : -1;
}

std::int32_t selecciona_patron(Hventana dueno, const Clistex& textos, const char* patron,
                               const char* cabecera, bool primera)
{
    if (textos.numero() == 0)
        return -1;
    const std::string p = patron ? patron : "";
    std::vector<std::string> intentos;
    // A pattern with wildcards is tried only as given; otherwise "ab" is tried as "ab", then
    // "ab*", then "*ab*".
    if (p.find_first_of("*?[]") != std::string::npos)
        intentos = {p};
    else
        intentos = {p, p + "*", "*" + p + "*"};
    for (const std::string& e : intentos) {
        Clistex halladas;
        std::vector<std::int32_t> indices;
        for (int i = 0; i < textos.numero(); ++i)
            if (coincide_expresion(textos.texto(i), e.c_str(), false) == 0) {
                halladas.agrega(textos.texto(i));
                indices.push_back(i);
            }
        // Only when an attempt matches nothing is the next one tried; the first attempt with
        // matches decides.
        if (indices.empty())
            continue;
        // A single match, or primera, returns the first matching index without any dialog.
        if (indices.size() == 1 || primera)
            return indices[0];
        std::int32_t actual = 0;
        // The dialog shows only the matches, starting on the first, and its answer is mapped back:
        // matches at 2, 5 and 9 with answer 1 give 5.
        const std::int32_t r = dialogo_lista(dueno, halladas, &actual, cabecera);
        return r >= 0 && r < static_cast<std::int32_t>(indices.size())
                   ? indices[static_cast<std::size_t>(r)]
                   : -1;
    }
    return -1;
}

// ----------------------------------------------------------------------------------------
// Modeless text windows.

namespace
{

class Cventana_texto : public Cventana
{
public:
    // m_tipo is 'f' for the file viewer, 'd' for the data display and 'i' for the information
    // window.
    Cventana_texto(Cventana** titular, const char* ayuda, char tipo)
        : m_titular(titular), m_ayuda(ayuda ? ayuda : ""), m_tipo(tipo)
    {
    }
    ~Cventana_texto() override
    {
        // The holder is cleared only if it still points to this window, so a holder already reused
        // for another window keeps that one.
        if (m_titular && *m_titular == this)
            *m_titular = nullptr;
    }
    std::intptr_t mensaje(Cmensaje& m) override
    {
        if (m.mensaje != WM_ORDEN)
            return 1;
        // The file viewer's buttons are 1000 read, 1001 save, 1002 close and 1003 help; the other
        // kinds use 1000 close and 1001 help.
        const int cierra = m_tipo == 'f' ? 1002 : 1000;
        const int ayuda = m_tipo == 'f' ? 1003 : 1001;
        if (m.id == cierra) {
            // Close is posted rather than sent, so the window closes after this handler has
            // returned.
            publica_mensaje(m_hwnd, WM_CLOSE, 0, 0);
            return 0;
        }
        if (m.id == ayuda) {
            muestra_ayuda(m_ayuda.c_str());
            return 0;
        }
        if (m_tipo == 'f' && m.id == 1000) {
            char nombre[1024] = "";
            // The open dialog uses the window's title and the extension filter, and loads the file
            // on success.
            if (dialogo_abrir(m_hwnd, texto_ventana_sis(m_hwnd).c_str(), filtro().c_str(), nullptr,
                              nombre, sizeof nombre, nullptr, false) == 0)
                carga(nombre);
            return 0;
        }
        if (m_tipo == 'f' && m.id == 1001) {
            char nombre[1024] = "";
            // The save dialog starts with the current file's name, cut to 1023 characters.
            std::snprintf(nombre, sizeof nombre, "%s", m_archivo.c_str());
            if (dialogo_grabar(m_hwnd, LEN("Graba"), filtro().c_str(), nullptr, nombre,
                               sizeof nombre, nullptr) == 0) {
                Clis l(1);
                // The edit control's text is written as lines; a write error shows the error
                // dialog, while success puts the new name in the title.
                texto_hijo_lis(200, l);
                if (arcgraba(nombre, l) != 0)
                    ::dialogo_error(m_hwnd, nullptr);
                else
                    titulo(nombre);
            }
            return 0;
        }
        return 1;
    }
    // Offers the current file's extension only when its last dot comes after every path separator:
    // "a/b.txt" adds a "*.txt" entry before the all-files one, "dir.x/file" adds none.
    std::string filtro() const
    {
        const auto p = m_archivo.rfind('.');
        std::string f;
        if (p != std::string::npos && m_archivo.find_first_of("/\\", p) == std::string::npos) {
            const std::string e = m_archivo.substr(p + 1);
            f += formatea("%s (*.%s)|*.%s|", LEN("Extensión de defecto"), e.c_str(), e.c_str());
        }
        f += formatea("%s (*.*)|*.*|", LEN("Otras extensiones"));
        return f;
    }
    // Everything from the first " - " on is dropped before the new name is appended, so "Visor -
    // old.txt" becomes "Visor - new.txt"; the name is relative to the base folder when arcrelativo
    // gives one.
    void titulo(const std::string& archivo)
    {
        std::string t = texto_ventana_sis(m_hwnd);
        if (const auto p = t.find(" - "); p != std::string::npos)
            t.erase(p);
        const char* rel = arcrelativo(archivo.c_str(), carpeta_base());
        pon_texto_ventana_sis(m_hwnd, formatea("%s - %s", t.c_str(), rel ? rel : archivo.c_str()));
    }
    // On a read error the error dialog's result is returned and the previous file, text and title
    // stay.
    int carga(const std::string& archivo)
    {
        Clis l(1);
        if (arclee(archivo.c_str(), l) != 0)
            return ::dialogo_error(m_hwnd, nullptr);
        m_archivo = archivo;
        pon_texto_id(200, l.texto());
        titulo(archivo);
        pon_foco(m_hwnd);
        return 0;
    }

    Cventana** m_titular;
    std::string m_ayuda;
    char m_tipo;
    std::string m_archivo;
    int m_modo = 0;
};

// A size of 0 gives an empty text so the layout keeps its default: 40, 2 and 'x' give ":::40x2".
std::string medida_texto(int v, int l, char letra)
{
    return v ? formatea(":::%d%c%d", v, letra, l) : std::string();
}

} // namespace

int ventana_datos(Cventana** titular, Hventana dueno, const char* titulo, const char* cabecera,
                  int ancho, int alto, const char* ayuda, const char* opciones, const char* texto)
{
    // An open display is only updated (title, header, text, focus); sizes and options are then
    // ignored.
    if (titular && *titular) {
        Cventana* v = *titular;
        pon_texto_ventana_sis(v->m_hwnd, titulo ? titulo : "");
        v->pon_texto_id(100, cabecera ? cabecera : "");
        v->pon_texto_id(200, texto ? texto : "");
        pon_foco(v->m_hwnd);
        return 0;
    }
    const int l = lee_opcion(opciones, 'l', 1, 2, 0, 3);
    const int h = lee_opcion(opciones, 'h', 0, 1, 0, 2);
    const std::string t = texto ? texto : "";
    std::vector<std::string> ls;
    if (cabecera && *cabecera)
        ls.push_back(formatea("1  100:Sj1l2,'%s'", cabecera));
    // Texts under 4096 bytes go into the layout; longer ones are set once the window exists.
    ls.push_back(formatea("1  200:EMh%dl%d,'%s',%s,%s", h, l, t.size() < 4096 ? t.c_str() : "",
                          medida_texto(ancho, l, 'x').c_str(), medida_texto(alto, l, 'z').c_str()));
    ls.push_back("1  SH,,,:m");
    ls.push_back("1,Tl0  1000:PC  PA");
    auto* v = new Cventana_texto(titular, ayuda, 'd');
    if (v->crea_ventana(dueno, "O", "diadat", une_lineas(ls).c_str(), 4) != 0) {
        delete v;
        return -1;
    }
    pon_texto_ventana_sis(v->m_hwnd, titulo ? titulo : "");
    if (t.size() >= 4096)
        v->pon_texto_id(200, t.c_str());
    // The holder is set only after the window was made.
    if (titular)
        *titular = v;
    v->muestra();
    return 0;
}

int ventana_datos_texto(Cventana* ventana, const char* texto)
{
    if (!ventana)
        return -1;
    ventana->pon_texto_id(200, texto ? texto : "");
    return 0;
}

int ventana_informa(Hventana dueno, const char* titulo, const char* texto, const char* ayuda,
                    const char* opciones)
{
    std::vector<std::string> ls = {
        "1  100:SI", formatea("1  200:S%s,'%s'", opciones ? opciones : "", texto ? texto : ""),
        "1  SH,,,:m", "1,Tl0  1000:PC  PA"};
    // Not kept in any holder.
    auto* v = new Cventana_texto(nullptr, ayuda, 'i');
    if (v->crea_ventana(dueno, "Ob1", "diainf", une_lineas(ls).c_str(), 4) != 0) {
        delete v;
        return -1;
    }
    pon_texto_ventana_sis(v->m_hwnd, titulo ? titulo : "");
    v->muestra();
    return 0;
}

int ventana_archivo(Cventana** titular, Hventana dueno, const char* titulo, const char* cabecera,
                    int ancho, int alto, const char* ayuda, const char* opciones,
                    const char* archivo, int modo)
{
    if (titular && *titular) {
        // The holder must hold a window made by ventana_archivo, as the cast is unchecked.
        auto* v = static_cast<Cventana_texto*>(*titular);
        pon_texto_ventana_sis(v->m_hwnd, titulo ? titulo : "");
        v->pon_texto_id(100, cabecera ? cabecera : "");
        v->m_modo = modo;
        // Errors from the load are shown by carga, but 0 is returned all the same.
        v->carga(archivo ? archivo : "");
        return 0;
    }
    const int l = lee_opcion(opciones, 'l', 1, 2, 0, 3);
    const int h = lee_opcion(opciones, 'h', 0, 1, 0, 2);
    const char* icono = "\xA1\xA1"
                        "12001616BAR2";
    std::vector<std::string> ls = {
        formatea("1  100:Sj1l2,'%s'", cabecera ? cabecera : ""),
        formatea("1  200:EMh%dl%d,'',%s,%s", h, l, medida_texto(ancho, l, 'x').c_str(),
                 medida_texto(alto, l, 'z').c_str()),
        "1  SH,,,:m",
        formatea("1,Tl0  1000:B,'%s...',%s  B,'%s...',%s  PC  PA", LEN("Lee"), icono,
                 LEN("Graba"), icono)};
    auto* v = new Cventana_texto(titular, ayuda, 'f');
    // The mode is set before the window is created.
    v->m_modo = modo;
    if (v->crea_ventana(dueno, "O", "diafil", une_lineas(ls).c_str(), 4) != 0) {
        delete v;
        return -1;
    }
    pon_texto_ventana_sis(v->m_hwnd, titulo ? titulo : "");
    if (titular)
        *titular = v;
    v->muestra();
    // The file is loaded after the window is shown; an empty name loads nothing.
    if (archivo && *archivo)
        v->carga(archivo);
    return 0;
}

int ventana_archivo_lee(Cventana* ventana, const char* archivo, int modo)
{
    // -1 for a null window or one not made by these functions; otherwise the result of the load.
    auto* v = dynamic_cast<Cventana_texto*>(ventana);
    if (!v)
        return -1;
    v->m_modo = modo;
    return v->carga(archivo ? archivo : "");
}

namespace
{

class Cseguimiento : public Cventana
{
public:
    explicit Cseguimiento(const char* ayuda) : m_ayuda(ayuda ? ayuda : "") {}
    std::intptr_t mensaje(Cmensaje& m) override
    {
        if (m.mensaje != WM_ORDEN)
            return 1;
        if (m.id == 1000 || m.id == 1001) {
            // Next (1000) ends the loop with 0, Close (1001) with 1.
            resultado_modal = m.id - 1000;
            return 0;
        }
        if (m.id == 1002) {
            muestra_ayuda(m_ayuda.c_str());
            return 0;
        }
        return 1;
    }
    // Shows the text passed in valor, then blocks in a modal loop until a button answers and
    // returns that answer; since the cursor is not kept, bucle_modal leaves the window open for
    // the next step and restores the wait cursor.
    std::intptr_t notifica(std::uintptr_t, std::intptr_t valor) override
    {
        pon_texto_id(200, reinterpret_cast<const char*>(valor));
        return ejecuta_modal(m_hwnd, false);
    }

private:
    std::string m_ayuda;
};

} // namespace

Hventana ventana_seguimiento(Hventana dueno, const char* titulo, const char* cabecera, int ancho,
                             int alto, const char* ayuda, const char* opciones)
{
    const int l = lee_opcion(opciones, 'l', 1, 2, 0, 3);
    const int h = lee_opcion(opciones, 'h', 0, 1, 0, 2);
    std::vector<std::string> ls = {
        formatea("1  100:S,'%s'", cabecera ? cabecera : ""),
        formatea("1  200:EMh%dl%d,,:::%dx%d,:m::%dy%d", h, l, ancho, l, alto, l), "1  SH,,,:m",
        "1,Tl0,,,:m  1000:PSIG  PC  PA"};
    auto* v = new Cseguimiento(ayuda);
    if (v->crea_ventana(dueno, "P", "diasig", une_lineas(ls).c_str(), 4) != 0) {
        delete v;
        // Null when the window could not be made.
        return nullptr;
    }
    pon_texto_ventana_sis(v->m_hwnd, titulo ? titulo : "");
    // Clears any leftover result before the first step.
    resultado_modal = MODAL_PENDIENTE;
    pon_cursor(Ccursor::espera);
    v->muestra();
    return v->m_hwnd;
}

int cierra_ventana_guardada(Cventana** titular)
{
    if (titular && *titular) {
        Cventana* v = *titular;
        *titular = nullptr;
        delete v;
    }
    return 0;
}
