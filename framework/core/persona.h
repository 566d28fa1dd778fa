// The one way the program reaches the person in front of it: progress and Escape, questions
// and messages with the answer point, the event pump, the busy pointer, the output channel
// and the desktop (clipboard, screen). The window framework installs its own at start-up;
// without one a headless person serves (see persona_terminal.h). Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

class Clis;

/// Virtual key codes asked of Cpersona::tecla_pulsada.
inline constexpr int TECLA_CANCELAR = 0x03; // Ctrl+Break
inline constexpr int TECLA_ESCAPE = 0x1B;

/// Answer of a question whose window went away (and of an unanswered scripted question).
inline constexpr std::int32_t RESPUESTA_CERRADA = -1;

/// A question as the answer point sees it (texts 1252, may be null).
struct Cpregunta {
    const char* ventana = nullptr; // window name ("dia", "strsel", an application name)
    const char* titulo = nullptr;
    const char* texto = nullptr;
};

/// Kinds of message; each shows its own icon and, in a run without a person, its own word.
enum class Ctipo_mensaje {
    informa, // "INFORMACIÓN"
    avisa,   // "AVISO"
    error,   // "ERROR"
    pregunta // a question: the answer point answers it without a person
};

class Cpersona
{
public:
    Cpersona();
    virtual ~Cpersona();
    Cpersona(const Cpersona&) = delete;
    Cpersona& operator=(const Cpersona&) = delete;

    // Progress of long operations. Every call answers 1 when the operation is to stop
    // (Escape, the interrupt button, the window closed), else 0.

    /// Opens a progress scope captioned `titulo` (nested scopes share the outermost one).
    virtual void abre_proceso(const char* titulo) = 0;
    /// Closes the innermost scope.
    virtual void cierra_proceso() = 0;
    /// Heading of the progress.
    virtual int titulo(const char* texto) = 0;
    /// Detail line.
    virtual int texto(const char* texto) = 0;
    /// Done of total (any unit), then the detail line (may be null).
    virtual int avance(double hecho, double total, const char* texto) = 0;
    /// 1 while the key (TECLA_ESCAPE, TECLA_CANCELAR) is held down or was asked for.
    virtual int tecla_pulsada(int tecla) = 0;

    // The event pump.

    /// Dispatches the pending paint messages, then the pending timers.
    virtual void bombea() = 0;
    /// Removes the pending keyboard messages.
    virtual void descarta_teclado() = 0;
    /// Shows (true) or ends (false) the busy pointer; calls nest.
    virtual void espera(bool activa) = 0;
    /// True while a key press or a mouse button waits in the input queue (idle work yields
    /// to it). Without a person nothing waits.
    virtual bool entrada_pendiente() { return false; }

    // Questions and messages.

    /// Shows a message (buttons b0, b1: null for the defaults) and answers the button chosen
    /// (0 the first); RESPUESTA_CERRADA when the window went away. A question goes through
    /// the answer point; the other kinds answer 0 without a person.
    virtual int mensaje(Ctipo_mensaje tipo, const char* titulo, const char* texto,
                        const char* b0 = nullptr, const char* b1 = nullptr) = 0;
    /// Shows a text report (a one-byte list), as in the system's text editor. 0, or nonzero.
    virtual int presenta_texto(const Clis& lineas) = 0;
    /// The date selector: the chosen date, 0 when cancelled, -1 after recording the error.
    virtual std::int32_t elige_fecha(std::int32_t inicial);

    // The output channel: where a log line goes when no slot of mem.h takes it.

    /// Takes a line (CR LF ends); answers 0 or the destination's status.
    virtual int salida(const char* linea) = 0;

    // The desktop. Without one, the clipboard fails with "Al abrir bandeja" and there is no
    // screen.

    /// Screen size in pixels; false without a screen.
    virtual bool resolucion(int& ancho, int& alto);
    /// Opens the clipboard for the window (may be null): 0, or nonzero.
    virtual int bandeja_abre(void* propietario);
    virtual void bandeja_cierra();
    virtual bool bandeja_disponible(std::uint32_t formato);
    /// Reads (writes) the bytes of a format: 0, or nonzero.
    virtual int bandeja_lee(std::uint32_t formato, Clis& bytes);
    virtual int bandeja_graba(std::uint32_t formato, const Clis& bytes);

    // The answer point. With a person at the screen a question waits for her; in a run
    // without one it takes its answer from a script of answers, and a question the script
    // does not answer fails loudly instead of blocking.

    /// True when questions wait for a person; false when the script answers them.
    virtual bool hay_persona() const = 0;
    /// Without a person: true, with the next answer in `valor` and `texto` (when the answer
    /// has one). When none fits, the question goes as "ERROR: Pregunta sin respuesta ..." to
    /// the standard error and the output channel, is recorded as the last error and counted,
    /// and `valor` is RESPUESTA_CERRADA. With a person: false, and the caller asks her.
    bool responde(const Cpregunta& pregunta, std::int32_t& valor, std::string* texto = nullptr);
    /// Appends an answer: the value (a button index, a list row, a modal result), an optional
    /// text (what an input line receives) and the window it is meant for (null or "*": any).
    void agrega_respuesta(std::int32_t valor, const char* texto = nullptr,
                          const char* ventana = nullptr);
    /// Appends the answers of a text, one a line: "ventana|valor|texto" (the window may be
    /// empty or "*"; the text and its bar may be missing). 0, or -1 after recording the first
    /// bad line (the lines before it are kept).
    int carga_respuestas(const char* texto);
    /// Empties the script and clears the count of unanswered questions.
    void vacia_respuestas();
    /// Answers left in the script.
    int respuestas_pendientes() const;
    /// Questions that found no answer since the last vacia_respuestas.
    int preguntas_sin_respuesta() const;

private:
    struct Cguion;
    std::unique_ptr<Cguion> m_guion;
};

/// The installed person; the headless one when none is installed.
Cpersona& persona();
/// Installs a person (borrowed: it must outlive its installation); null goes back to the
/// headless one. Answers the one installed before, null when it was the headless one.
Cpersona* instala_persona(Cpersona* nueva);

/// Installs a person while it lives, then gives the one before back.
class Cinstala_persona
{
public:
    explicit Cinstala_persona(Cpersona& p) : m_antes(instala_persona(&p)) {}
    ~Cinstala_persona() { instala_persona(m_antes); }
    Cinstala_persona(const Cinstala_persona&) = delete;
    Cinstala_persona& operator=(const Cinstala_persona&) = delete;

private:
    Cpersona* m_antes;
};

/// Formatted progress texts for the installed person; 1 when the operation is to stop.
int aviso_titulo(const char* formato, ...) __attribute__((format(printf, 1, 2)));
int aviso_texto(const char* formato, ...) __attribute__((format(printf, 1, 2)));
int aviso_avance(double hecho, double total, const char* formato, ...)
    __attribute__((format(printf, 3, 4)));

/// Shows the busy pointer while it lives.
class Cespera_persona
{
public:
    Cespera_persona() { persona().espera(true); }
    ~Cespera_persona() { persona().espera(false); }
    Cespera_persona(const Cespera_persona&) = delete;
    Cespera_persona& operator=(const Cespera_persona&) = delete;
};

/// A progress scope of the installed person while it lives.
class Cproceso_persona
{
public:
    explicit Cproceso_persona(const char* titulo) { persona().abre_proceso(titulo); }
    ~Cproceso_persona() { persona().cierra_proceso(); }
    Cproceso_persona(const Cproceso_persona&) = delete;
    Cproceso_persona& operator=(const Cproceso_persona&) = delete;
};
