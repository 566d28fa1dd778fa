/*
 * Builds message, question, input, error and text dialogs as framework windows described by layout
 * text, and runs them modally. Each dialog first offers its question to the answer point under a
 * window name ("dia" or "diatex") and builds a window only when that gives no answer. A button's
 * answer is its position, 0 to 3, and MODAL_DESAPARECE when the window goes without one. The
 * Cadena variants go through a fixed buffer into dialogo_mensaje. The fatal variants print to
 * stderr, show the dialog and end the process through sal_fatal.
 */
#include "framework/ui/dialogos.h"

#include <QApplication>
#include <QMessageBox>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/core/Cadena.h"
#include "framework/core/campos.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/parrafo.h"
#include "framework/core/utf8.h"
#include "framework/sys/Cini.h"
#include "framework/sys/programa.h"
#include "framework/ui/Cedita.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/bomba.h"
#include "framework/ui/colocacion.h"
#include "framework/ui/intern/pintura.h"
#include "framework/ui/marco.h"
#include "framework/ui/persona_ui.h"
#include "framework/ui/sisven.h"
#include "framework/ui/ven.h"

// Called first by sal_fatal, before the settings are saved and the process exits; null skips it.
void (*gancho_fatal)() = nullptr;

namespace
{

// The message dialog window: a framework window whose handler answers the buttons and
// keeps the input line's text.
class Cdialogo_mensaje : public Cventana
{
public:
    // Handles only messages at or above WM_USER and returns 1 for every message it does not
    // handle.
    std::intptr_t mensaje(Cmensaje& m) override
    {
        if (m.mensaje < WM_USER)
            return 1;
        // The input line reports its text through WM_ORDEN: it is copied into the caller's buffer
        // and truncated to m_tam bytes, so the buffer always holds the latest edit.
        if (m.id == 300 && m.mensaje == WM_ORDEN) {
            if (m_entrada && m_tam > 0) {
                const char* t = reinterpret_cast<const char*>(m.lparam);
                std::snprintf(m_entrada, static_cast<std::size_t>(m_tam), "%s", t ? t : "");
            }
            return 0;
        }
        if (m.id >= 1000 && m.id <= 1003) {
            // The input line's last edit counts whichever button ends the dialog.
            if (auto* e = dynamic_cast<Cedita*>(busca_id(300)))
                e->confirma(false);
            // Buttons 1000 to 1003 give answers 0 to 3; bucle_modal in dialogo_mensaje watches
            // this value.
            if (m_resultado)
                *m_resultado = m.id - 1000;
            return 0;
        }
        if (m.id == 1004) {
            if (!m_ayuda.empty())
                muestra_ayuda(m_ayuda.c_str());
            return 0;
        }
        return 1;
    }

    // Help page shown by button 1004; empty means that button does nothing.
    std::string m_ayuda;
    // Caller's buffer of m_tam bytes, or null when there is no input line.
    char* m_entrada = nullptr;
    int m_tam = 0;
    // Points at the local result in dialogo_mensaje; it is set to null before the window is
    // deleted so that no later button writes to it.
    std::int32_t* m_resultado = nullptr;
};

// The text dialog's window.
class Cdialogo_texto : public Cventana
{
public:
    std::intptr_t mensaje(Cmensaje& m) override
    {
        if (m.mensaje < WM_USER)
            return 1;
        // Each WM_ORDEN from the editor (id 500) writes its text into the caller's Clis, so the
        // list holds the edits even when the dialog is cancelled.
        if (m.id == 500 && m.mensaje == WM_ORDEN) {
            const char* t = reinterpret_cast<const char*>(m.lparam);
            if (m_texto && t)
                m_texto->escribe(t, static_cast<int>(std::strlen(t)), -2);
            return 0;
        }
        if (m.id == 1000 || m.id == 1001) {
            // Writes the global resultado_modal that ejecuta_modal in dialogo_texto waits on: 0
            // for the first button, 1 for the second.
            resultado_modal = m.id - 1000;
            return 0;
        }
        if (m.id == 1002) {
            if (!m_ayuda.empty())
                muestra_ayuda(m_ayuda.c_str());
            return 0;
        }
        return 1;
    }

    Clis* m_texto = nullptr;
    std::string m_ayuda;
};

// True for null as well as for an empty text.
bool vacio(const char* t)
{
    return !t || !*t;
}

// A copy with every apostrophe made the acute accent: apostrophes quote layout texts.
std::string sin_apostrofos(const char* t)
{
    std::string s = t ? t : "";
    for (char& c : s)
        if (c == '\'')
            c = static_cast<char>(0xB4);
    return s;
}

// Layout text for button n, with id 1000 + n; empty text gives no button. A "#" text is a
// ready-made control code, so "#PAC" at n = 0 gives "1000:PAC". Any other text becomes a labelled
// button, e.g. n = 2 and "Sí" gives "1002:B,'Sí':" followed by the fixed suffix.
std::string especificacion_boton(int n, const char* b)
{
    if (vacio(b))
        return "";
    if (b[0] == '#')
        return formatea("%d:%s", 1000 + n, b + 1);
    return formatea("%d:B,'%s':%s", 1000 + n, sin_apostrofos(b).c_str(), "¡¡12001616BAR2");
}

// Classes 0 to 4 map in order to none, information, warning, question and error; any other value
// gets no icon.
int icono_de_clase(int clase)
{
    static constexpr int ICONOS[5] = {ICONO_NINGUNO, ICONO_INFORMACION, ICONO_AVISO, ICONO_PREGUNTA,
                                      ICONO_ERROR};
    return clase >= 0 && clase <= 4 ? ICONOS[clase] : ICONO_NINGUNO;
}

// Translated caption used when the dialog has no text of its own, so the title becomes the body.
const char* titulo_de_clase(int clase)
{
    switch (clase) {
    case 1:
        return LEN("Informa");
    case 2:
        return LEN("Aviso");
    case 3:
        return LEN("Pregunta");
    case 4:
        return LEN("Entrada");
    default:
        return LEN("Diálogo");
    }
}

// The answer is ignored. The settings are saved only if they were modified, and a failure is
// printed to stderr because no dialog can be trusted to show at this point. The window frame is
// closed, all streams are flushed and the exit code is always -1.
[[noreturn]] void sal_fatal(int respuesta)
{
    (void)respuesta;
    if (gancho_fatal)
        gancho_fatal();
    if (ini_programa().graba_si_modificado() != 0)
        std::fprintf(stderr, "%s\n", a_utf8(ultimo_error).c_str());
    cierra_marco();
    std::fflush(nullptr);
    std::exit(-1);
}

} // namespace

// Each dialog in this file ends here. Apostrophes are replaced before any text enters the layout.
// The class comes from option 'i' and is then overridden by the last of the letters 'I', '!', '?'
// or 'E' that appears, in that checking order. The answer is the button index 0 to 3, the answer
// point's value, or MODAL_DESAPARECE.
int dialogo_mensaje(Hventana dueno, const char* tipo, const char* titulo, const char* cabecera,
                    const char* texto, const char* b0, const char* b1, const char* b2,
                    const char* b3, const char* ayuda, char* entrada, int tam_entrada)
{
    // Focus is taken before the dialog exists so that it can be given back afterwards.
    const Hventana foco = foco_actual();
    dueno = ventana_propietaria(dueno, false);
    std::string s_texto = sin_apostrofos(texto);
    std::string s_titulo = sin_apostrofos(titulo);
    std::string s_cabecera = sin_apostrofos(cabecera);
    bool hay_texto = !vacio(texto);
    bool hay_cabecera = !vacio(cabecera);
    const char* k = tipo ? tipo : "";
    int clase = lee_opcion(k, 'i', 0, 1, 0, 4);
    const int c = lee_opcion(k, 'c', 2, 1, 0, 3);
    const int l = lee_opcion(k, 'l', 1, 2, 0, 5);
    const int oculta = lee_opcion(k, 'k', 0, 1, 0, 1);
    const int multilinea = lee_opcion(k, 'm', 0, 1, 0, 1);
    const int editable = lee_opcion(k, 'a', 1, 1, 0, 1);
    const int solo_entrada = lee_opcion(k, 'x', 0, 1, 0, 1);
    if (std::strchr(k, 'I'))
        clase = 1;
    if (std::strchr(k, '!'))
        clase = 2;
    if (std::strchr(k, '?'))
        clase = 3;
    if (std::strchr(k, 'E'))
        clase = 4;
    std::string caption = s_titulo;
    // With no text, the title becomes the body and the caption is the class's word; for example,
    // informa(d, "Done", nullptr) shows "Done" under the caption "Informa". With text but no
    // header, the title serves as both caption and header.
    if (!hay_texto) {
        s_texto = s_titulo;
        hay_texto = !s_texto.empty();
        caption = titulo_de_clase(clase);
    } else if (!hay_cabecera) {
        s_cabecera = s_titulo;
        hay_cabecera = !s_cabecera.empty();
    }
    const char* botones[4] = {b0, b1, b2, b3};
    // Only b0 decides whether defaults apply, and only b0 and b1 are replaced: an input dialog
    // gets PAC/PCA, a question gets PS/PN, anything else gets PAC alone. b2 and b3 stay as given.
    if (vacio(b0)) {
        if (entrada) {
            botones[0] = "#PAC";
            botones[1] = "#PCA";
        } else if (clase == 3) {
            botones[0] = "#PS";
            botones[1] = "#PN";
        } else {
            botones[0] = "#PAC";
        }
    }
    // The answer point first: without a person the script answers.
    {
        Cpregunta p;
        p.ventana = "dia";
        p.titulo = caption.c_str();
        p.texto = s_texto.c_str();
        std::int32_t v = 0;
        std::string t;
        bool con_texto = false;
        std::string* pt = entrada ? &t : nullptr;
        // An answer skips the window entirely; the entry buffer is overwritten only when the
        // script supplies a non-empty text, otherwise it keeps what the caller put in.
        if (persona().responde(p, v, pt)) {
            con_texto = entrada && !t.empty();
            if (con_texto && tam_entrada > 0)
                std::snprintf(entrada, static_cast<std::size_t>(tam_entrada), "%s", t.c_str());
            return v;
        }
    }
    std::string lineas;
    // Option 'x' leaves out the icon, header and text, so only the input line and the buttons
    // remain.
    if (clase != 0 && !solo_entrada)
        lineas += "1  100:SI\n";
    if (hay_cabecera && !solo_entrada)
        lineas += formatea("1  200:Sl%dj,'%s',,:m\n", c, s_cabecera.c_str());
    if (!solo_entrada)
        lineas += formatea("1  201:Sl%dj,'%s',,:m\n", l, s_texto.c_str());
    if (entrada) {
        if (multilinea)
            lineas += formatea("1  300:EMl%dk%da%d,,:::60x,:m::8y\n", l, oculta, editable);
        else // at least 40 characters wide, whatever the texts above it
            lineas += formatea("1  300:El%dk%d,,:::40x,:m\n", l, oculta);
    }
    lineas += "1  SH,,,:m\n";
    // Button row: four button slots (empty specs add nothing), then help as 1004 only when a page
    // was given.
    std::string fila = "1,Tl0,,,:m ";
    for (int i = 0; i < 4; ++i) {
        fila += "  ";
        fila += especificacion_boton(i, botones[i]);
    }
    fila += "  ";
    if (!vacio(ayuda))
        fila += "1004:PA";
    lineas += fila;
    // Stays MODAL_DESAPARECE if the window is destroyed before any button sets it.
    std::int32_t resultado = MODAL_DESAPARECE;
    auto* d = new Cdialogo_mensaje;
    d->m_ayuda = ayuda ? ayuda : "";
    d->m_entrada = entrada;
    d->m_tam = tam_entrada;
    d->m_resultado = &resultado;
    if (d->crea_ventana(dueno, multilinea ? "Ps1" : "Pb1", "dia", lineas.c_str(), 8) != 0) {
        // No window: the question is not answered; a stale value must not read as "yes".
        delete d;
        return MODAL_DESAPARECE;
    }
    const Hventana h = d->m_hwnd;
    pon_texto_ventana_sis(h, caption.c_str());
    // Pre-filled input is shown only when non-empty.
    if (entrada && *entrada)
        d->pon_texto_id(300, entrada);
    if (QApplication::instance())
        QApplication::beep();
    if (Ccontrol* icono = d->busca_id(100))
        envia_mensaje(icono->m_hwnd, STM_SETICON,
                      static_cast<std::uintptr_t>(icono_de_clase(clase)), 0);
    // The window is deleted here only if h is still a window owned by d. The result pointer is cut
    // first because resultado is about to go out of scope.
    d->muestra();
    bucle_modal(resultado, h, true, nullptr);
    if (es_ventana(h) && control_de(h) == d) {
        d->m_resultado = nullptr;
        delete d;
    }
    if (foco && es_ventana(foco))
        pon_foco(foco);
    return resultado;
}

int pregunta(Hventana dueno, const char* titulo, const char* texto, const char* b0, const char* b1,
             const char* b2, const char* b3, const char* ayuda)
{
    // "?" makes this a question: class 3, and Sí/No buttons when b0 is empty.
    return dialogo_mensaje(dueno, "?", titulo, nullptr, texto, b0, b1, b2, b3, ayuda, nullptr, 0);
}

int informa(Hventana dueno, const char* titulo, const char* texto, const char* b0, const char* b1,
            const char* b2, const char* b3, const char* ayuda)
{
    return dialogo_mensaje(dueno, "I", titulo, nullptr, texto, b0, b1, b2, b3, ayuda, nullptr, 0);
}

int avisa(Hventana dueno, const char* titulo, const char* texto, const char* b0, const char* b1,
          const char* b2, const char* b3, const char* ayuda)
{
    return dialogo_mensaje(dueno, "!", titulo, nullptr, texto, b0, b1, b2, b3, ayuda, nullptr, 0);
}

int pregunta_texto(Hventana dueno, const char* titulo, const char* texto, char* entrada,
                   const char* b0, const char* b1, const char* b2, const char* b3,
                   const char* ayuda)
{
    // The caller's buffer must hold 256 bytes, since this is the size the dialog writes into.
    return dialogo_mensaje(dueno, "?", titulo, nullptr, texto, b0, b1, b2, b3, ayuda, entrada, 256);
}

int pregunta_entrada(Hventana dueno, const char* titulo, const char* texto, char* entrada,
                     const char* b0, const char* b1, const char* b2, const char* b3,
                     const char* ayuda)
{
    return dialogo_mensaje(dueno, "?s", titulo, nullptr, texto, b0, b1, b2, b3, ayuda, entrada,
                           256);
}

int pregunta_clave(Hventana dueno, const char* titulo, const char* texto, char* entrada,
                   const char* b0, const char* b1, const char* b2, const char* b3,
                   const char* ayuda)
{
    // Option 'k' sets the input line's k value in its layout.
    return dialogo_mensaje(dueno, "?k", titulo, nullptr, texto, b0, b1, b2, b3, ayuda, entrada,
                           256);
}

int pregunta_multilinea(Hventana dueno, const char* titulo, const char* texto, char* entrada,
                        const char* b0, const char* b1, const char* b2, const char* b3,
                        const char* ayuda, int tam)
{
    return dialogo_mensaje(dueno, "?m", titulo, nullptr, texto, b0, b1, b2, b3, ayuda, entrada,
                           tam);
}

int pregunta_multilinea_lectura(Hventana dueno, const char* titulo, const char* texto,
                                char* entrada, const char* b0, const char* b1, const char* b2,
                                const char* b3, const char* ayuda, int tam)
{
    // "a0" sets the editable option to 0 for the multiline input; the buffer still receives the
    // text reported by WM_ORDEN.
    return dialogo_mensaje(dueno, "?ma0", titulo, nullptr, texto, b0, b1, b2, b3, ayuda, entrada,
                           tam);
}

int dialogo_entrada(Hventana dueno, const char* titulo, bool editable, char* entrada,
                    const char* b0, const char* b1, const char* b2, const char* b3,
                    const char* ayuda, int tam)
{
    // 'E' makes class 4, 'x' drops the icon, header and text lines, and 'm' makes the input
    // multiline. With no text, the caption is the class word for 'E'.
    return dialogo_mensaje(dueno, editable ? "Exm" : "Exma0", titulo, nullptr, nullptr, b0, b1, b2,
                           b3, ayuda, entrada, tam);
}

namespace
{

// An empty Cadena becomes null, so dialogo_mensaje treats it as missing.
const char* o_nulo(const Cadena& c)
{
    return c.no_vacia() ? c.texto() : nullptr;
}

// The entry goes through a 1024-byte buffer, so at most 1023 bytes are kept. The buffer is copied
// back whatever the answer. With no header Cadena, "" is passed, which also counts as missing.
int con_cadena(Hventana dueno, const char* tipo, const Cadena& titulo, const Cadena* cabecera,
               const Cadena& texto, Cadena* entrada, const char* b0, const char* b1, const char* b2,
               const char* b3, const char* ayuda)
{
    char buffer[1024];
    buffer[0] = 0;
    if (entrada)
        entrada->copia_a(buffer, 1023);
    const int r = dialogo_mensaje(dueno, tipo, o_nulo(titulo), cabecera ? o_nulo(*cabecera) : "",
                                  o_nulo(texto), b0, b1, b2, b3, ayuda, entrada ? buffer : nullptr,
                                  entrada ? 1024 : 0);
    if (entrada)
        entrada->asigna(buffer);
    return r;
}

} // namespace

int dialogo_mensaje_cad(Hventana dueno, const Cadena& tipo, const Cadena& titulo,
                        const Cadena& cabecera, const Cadena& texto, Cadena* entrada,
                        const char* b0, const char* b1, const char* b2, const char* b3,
                        const char* ayuda)
{
    return con_cadena(dueno, tipo.texto(), titulo, &cabecera, texto, entrada, b0, b1, b2, b3,
                      ayuda);
}

int pregunta_entrada_cad(Hventana dueno, const Cadena& titulo, const Cadena& texto, Cadena& entrada,
                         const char* b0, const char* b1, const char* b2, const char* b3,
                         const char* ayuda)
{
    return con_cadena(dueno, "?s", titulo, nullptr, texto, &entrada, b0, b1, b2, b3, ayuda);
}

int pregunta_cadena(Hventana dueno, const Cadena& titulo, const Cadena& texto, Cadena& entrada,
                    const char* b0, const char* b1, const char* b2, const char* b3,
                    const char* ayuda)
{
    return con_cadena(dueno, "?k", titulo, nullptr, texto, &entrada, b0, b1, b2, b3, ayuda);
}

int pregunta_texto_cad(Hventana dueno, const Cadena& titulo, const Cadena& texto, Cadena& entrada,
                       const char* b0, const char* b1, const char* b2, const char* b3,
                       const char* ayuda)
{
    return con_cadena(dueno, "?", titulo, nullptr, texto, &entrada, b0, b1, b2, b3, ayuda);
}

int pregunta_cad(Hventana dueno, const Cadena& titulo, const Cadena& texto, const char* b0,
                 const char* b1, const char* b2, const char* b3, const char* ayuda)
{
    return con_cadena(dueno, "?", titulo, nullptr, texto, nullptr, b0, b1, b2, b3, ayuda);
}

int informa_cad(Hventana dueno, const Cadena& titulo, const Cadena& texto, const char* b0,
                const char* b1, const char* b2, const char* b3, const char* ayuda)
{
    return con_cadena(dueno, "I", titulo, nullptr, texto, nullptr, b0, b1, b2, b3, ayuda);
}

int avisa_cad(Hventana dueno, const Cadena& titulo, const Cadena& texto, const char* b0,
              const char* b1, const char* b2, const char* b3, const char* ayuda)
{
    return con_cadena(dueno, "!", titulo, nullptr, texto, nullptr, b0, b1, b2, b3, ayuda);
}

// A null format shows ultimo_error instead. The result is always -1, whatever the dialog answered,
// so callers can return it directly.
int dialogo_error_va(Hventana dueno, const char* formato, va_list argumentos)
{
    char buffer[1024];
    if (formato)
        std::vsnprintf(buffer, sizeof buffer, formato, argumentos);
    else
        std::snprintf(buffer, sizeof buffer, "%s", ultimo_error);
    std::string texto = buffer;
    // Only long single-line texts, over 80 characters with no line break, go through
    // formatea_parrafo; a null result leaves the text unchanged.
    if (texto.size() > 80 && texto.find('\n') == std::string::npos) {
        if (const char* f =
                formatea_parrafo(texto.c_str(), static_cast<int>(texto.size()), 0, 0, 80, 0))
            texto = f;
    }
    const std::string caption = formatea("%s - %s", nombre_programa(), LEN("ERROR"));
    // "i4" gives class 4 and its error icon, with a single "#PC" button.
    dialogo_mensaje(dueno, "i4", caption.c_str(), LEN("ERROR"), texto.c_str(), "#PC", nullptr,
                    nullptr, nullptr, nullptr, nullptr, 0);
    return -1;
}

int dialogo_error(Hventana dueno, const char* formato, ...)
{
    va_list a;
    va_start(a, formato);
    const int r = dialogo_error_va(dueno, formato, a);
    va_end(a);
    return r;
}

int dialogo_error_cad(Hventana dueno, const Cadena& texto)
{
    // An empty Cadena falls back to ultimo_error, as a null format does in dialogo_error_va.
    const std::string t = texto.no_vacia() ? texto.texto() : ultimo_error;
    const std::string caption = std::string(nombre_programa()) + " - " + LEN("ERROR");
    dialogo_mensaje(dueno, "i4", caption.c_str(), LEN("ERROR"), t.c_str(), "#PC", nullptr, nullptr,
                    nullptr, nullptr, nullptr, 0);
    return -1;
}

void dialogo_fatal_va(Hventana dueno, const char* formato, va_list argumentos)
{
    char buffer[1024];
    if (formato)
        std::vsnprintf(buffer, sizeof buffer, formato, argumentos);
    else
        std::snprintf(buffer, sizeof buffer, "%s", ultimo_error);
    const std::string caption = formatea("%s - %s", nombre_programa(), LEN("FATAL"));
    // The message goes to stderr before the dialog, so it is kept even when no window can be shown
    // or the answer point answers.
    std::fprintf(stderr, "%s: %s\n", a_utf8(caption).c_str(), a_utf8(buffer).c_str());
    const int r = dialogo_mensaje(dueno, "E", caption.c_str(), LEN("FATAL"), buffer, "#PC", nullptr,
                                  nullptr, nullptr, nullptr, nullptr, 0);
    sal_fatal(r);
}

void dialogo_fatal(Hventana dueno, const char* formato, ...)
{
    va_list a;
    va_start(a, formato);
    dialogo_fatal_va(dueno, formato, a);
}

void dialogo_fatal_cad(Hventana dueno, const Cadena& texto)
{
    // Unlike dialogo_error_cad, an empty Cadena shows empty text rather than ultimo_error.
    const std::string t = texto.no_vacia() ? texto.texto() : "";
    const std::string caption = formatea("%s - %s", nombre_programa(), LEN("FATAL"));
    std::fprintf(stderr, "%s: %s\n", a_utf8(caption).c_str(), a_utf8(t).c_str());
    dialogo_mensaje(dueno, "E", caption.c_str(), LEN("FATAL"), t.c_str(), "#PC", nullptr, nullptr,
                    nullptr, nullptr, nullptr, 0);
    sal_fatal(1);
}

// Edits a Clis in a multiline editor (id 500) sized to its contents. The answer point replaces the
// text only on answer 0 with a non-empty text.
int dialogo_texto(Hventana dueno, const char* titulo, const char* cabecera, Clis& texto,
                  const char* ayuda, const char* opciones)
{
    {
        Cpregunta p;
        p.ventana = "diatex";
        p.titulo = titulo;
        p.texto = texto.texto();
        std::int32_t v = 0;
        std::string t;
        if (persona().responde(p, v, &t)) {
            if (v == 0 && !t.empty())
                texto.escribe(t.data(), static_cast<int>(t.size()), -2);
            return v;
        }
    }
    // The rows count line breaks plus one; the columns are the longest line in bytes, with '\r'
    // not counted.
    int corta = 0, larga = 0;
    int lineas = 1;
    for (const char* q = texto.texto(); *q; ++q)
        lineas += *q == '\n';
    {
        int ancho = 0, actual = 0;
        for (const char* q = texto.texto(); *q; ++q) {
            if (*q == '\n') {
                ancho = std::max(ancho, actual);
                actual = 0;
            } else if (*q != '\r') {
                ++actual;
            }
        }
        larga = std::max(ancho, actual);
        (void)corta;
    }
    // Example: 3 lines with the longest at 200 bytes give 4 rows and 160 columns; 20 short lines
    // give 16 rows and 64 columns.
    const int filas = std::clamp(lineas, 4, 16);
    const int columnas = std::clamp(larga, 64, 160);
    const int l = lee_opcion(opciones ? opciones : "", 'l', 1, 2, 0, 3);
    std::string lineas_t;
    if (!vacio(cabecera))
        lineas_t += formatea("1 100:Sl2,'%s'\n", sin_apostrofos(cabecera).c_str());
    lineas_t += formatea("1  500:EM%s,,:::%dx%d,:::%dy%d:m\n", opciones ? opciones : "", columnas,
                         l, filas, l);
    lineas_t += formatea("1,Tl0,,,:m  1000:PAC PCA %s", vacio(ayuda) ? "" : " PA");
    auto* d = new Cdialogo_texto;
    d->m_texto = &texto;
    d->m_ayuda = ayuda ? ayuda : "";
    if (d->crea_ventana(ventana_propietaria(dueno, false), "P", "diatex", lineas_t.c_str(), 4) !=
        0) {
        delete d;
        return MODAL_DESAPARECE;
    }
    const Hventana h = d->m_hwnd;
    pon_texto_ventana_sis(h, titulo ? titulo : "");
    if (Ccontrol* e = d->busca_id(500))
        pon_texto_ventana(e->m_hwnd, texto.texto());
    d->muestra();
    // The window's buttons write the global resultado_modal, so the value of any enclosing modal
    // loop is saved and restored around this one.
    const std::int32_t guardado = resultado_modal;
    const std::int32_t r = ejecuta_modal(h, true);
    resultado_modal = guardado;
    // As in dialogo_mensaje, the object is deleted only while h is still its window.
    if (es_ventana(h) && control_de(h) == d)
        delete d;
    return r;
}

// A null handle starts from the active window; if there is none, the result is null. With padre,
// the result is the direct parent, or h itself when it has none. Otherwise the parents are climbed
// to the first window that indice_ventana recognises, or to the topmost one.
Hventana ventana_propietaria(Hventana h, bool padre)
{
    if (!h)
        h = ventana_activa();
    if (!h)
        return nullptr;
    if (padre) {
        const Hventana p = padre_ventana(h);
        return p ? p : h;
    }
    Hventana ultimo = h;
    for (Hventana x = h; x; x = padre_ventana(x)) {
        ultimo = x;
        if (indice_ventana(x))
            return x;
    }
    return ultimo;
}

// Does nothing without a QApplication; otherwise it shows a blocking Qt critical box with both
// texts converted by a_utf8.
void dialogo_sistema(const char* titulo, const char* texto)
{
    if (!QApplication::instance())
        return;
    QMessageBox::critical(nullptr, QString::fromStdString(a_utf8(titulo ? titulo : "")),
                          QString::fromStdString(a_utf8(texto ? texto : "")));
}
