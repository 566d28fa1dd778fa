// The script host: runs the system's script programs (".xjs" texts in the JScript dialect) on
// our Duktape build. It resolves the built-in names (without regard to case), runs texts and
// files against one engine whose globals stay from text to text, records script errors as
// one message with file and line, keeps the stop reason through which built-ins end a run
// (even inside the script's own try/catch), and collects the output of write/writeline.
// Derived hosts add names by overriding the name lookup and invoke operations. No Qt.
#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "framework/core/Cdato.h"
#include "framework/core/lis.h"
#include "platform/automation/Despacho.h"

class Clistex;
class Cscript;
struct Cmotor_script;

/// Stop reasons (the host's state).
constexpr int SCRIPT_CORRIENDO = 0;
constexpr int SCRIPT_ERROR = 1;        // a script error has been recorded
constexpr int SCRIPT_FALLO = 2;        // a built-in function or object failed
constexpr int SCRIPT_PARADO = 3;       // error(), a program that could not start, Escape, time
constexpr int SCRIPT_SALIR = 4;        // salir() or salir(0)
constexpr int SCRIPT_SALIR_CODIGO = 5; // salir(n), n != 0: the end-of-run step is skipped

/// What a script object keeps of the host that created it: the host while it lives.
class Cdueno_script
{
public:
    Cscript* host() const { return m_host ? *m_host : nullptr; }

private:
    friend class Cscript;
    friend class Cbas;
    std::shared_ptr<Cscript*> m_host;
};

/// The base of every object a script receives: a dispatch object with a kind tag and an
/// owner host. Names it does not know answer DISP_E_UNKNOWNNAME; members DISP_E_MEMBERNOTFOUND.
class Cbas : public Despacho
{
public:
    Cbas(const char* etiqueta, Cscript* dueno);
    const char* etiqueta() const { return m_etiqueta; }
    /// The owner host, or null once it is gone.
    Cscript* dueno() const { return m_dueno.host(); }

    int32_t id_de_nombre(std::string_view nombre, int32_t& id) override;
    int32_t invoca(int32_t id, uint16_t modo, const Parametros& parametros, Variant* resultado,
                   Excepcion* excepcion) override;

    /// A member table entry.
    struct Miembro {
        const char* nombre;
        int32_t id;
    };
    /// Looks a name up in a table without regard to case: S_OK with the id, or
    /// DISP_E_MEMBERNOTFOUND.
    static int32_t busca_miembro(std::span<const Miembro> tabla, std::string_view nombre,
                                 int32_t& id);
    /// The member table of an object that has one: the host then binds its members once
    /// and reads them without asking the object's name lookup.
    virtual std::span<const Miembro> miembros() const { return {}; }
    /// Makes a table's names known to the compiler of script texts, so that a member written
    /// in another case (o.HORS) is read as the table writes it. Hosts register the tables of
    /// their objects before running texts.
    static void registra_miembros(std::span<const Miembro> tabla);
    /// A member whose value the script reads where it names it (`base.con.res(1)`: the
    /// table `con` is an object, not a method): the bridge invokes it as a property get
    /// at the access.
    virtual bool miembro_es_valor(int32_t) const { return false; }

protected:
    /// E_FAIL while the owner's state is 5 (objects that stop with the script use it).
    bool dueno_terminado() const;

private:
    const char* m_etiqueta;
    Cdueno_script m_dueno;
};

class Cscript
{
public:
    Cscript();
    virtual ~Cscript();
    Cscript(const Cscript&) = delete;
    Cscript& operator=(const Cscript&) = delete;

    /// Starts a new engine (closing the one running). The VBScript flag fails with a message
    /// (-1): there is no such engine here. With `incorporadas` the built-in names (and those
    /// of a derived host) are reachable. 0, or -1.
    int arranca_motor_script(bool vbscript = false, bool incorporadas = true);
    /// Closes the engine; script objects it still held are released. The include names go.
    void cierra();
    bool hay_motor() const { return m_motor != nullptr; }

    /// Runs a text; 0, -1 when a built-in failed (state 2), -100 - line for a script error
    /// (the first line is 0). A run that error() or salir() stopped returns 0.
    int ejecuta(const char* texto, const char* fuente);
    /// Runs a text and gives the value of its last expression. 0 (also when stopped by salir),
    /// -1 for a script error or a stop by error() or a failed built-in.
    int evalua(const char* texto, Variant* resultado, const char* fuente);
    /// `evalua` into the result value.
    int evalua_texto(const char* texto, const char* fuente);
    /// 1 when the script has a global of that name, 0 when not, -1 without an engine.
    int existe(const char* nombre);
    /// Calls the script's global function `nombre` with the arguments (in script order):
    /// S_OK with its value in `resultado` (may be null); E_FAIL for a script error (recorded
    /// as a script error is), DISP_E_UNKNOWNNAME when there is no such function, -1 without
    /// an engine. A stop (error(), salir()) answers S_OK; look at the state.
    int32_t llama(const char* nombre, std::span<const Variant> argumentos, Variant* resultado);
    /// The value of a global (`propiedad`) or of calling it without arguments, as the
    /// result value (emptied first; left empty when the name is unknown).
    const Cdato& llama_texto(const char* nombre, bool propiedad);

    /// A built-in stops the run: only with an engine and the state 0 the state becomes the
    /// reason; reasons 3 and up end the script quietly (S_OK), others answer E_FAIL, which
    /// the built-in returns so that the script stops with an error.
    int32_t interrumpe(int razon);
    int estado() const { return m_estado; }
    /// Clears the last error and the state.
    void limpia_error();

    /// Runs a script file: `codigo` (or, without it, the file "<name>.xjs" of the reports
    /// folder), after `preludio` and "var informe='<name>';", then evaluates `cierre`. The
    /// end-of-run step follows unless the state is 5; the closing value goes to `resultado`.
    /// 0, or the first failing status (the engine then stays open).
    int ejecuta_archivo(const char* archivo, const char* codigo, const char* preludio,
                        const char* cierre, Cdato* resultado);
    /// The same, the closing value being an array whose elements go to `enteros` (int32).
    int ejecuta_archivo_valor(const char* archivo, const char* codigo, const char* preludio,
                              const char* cierre, Clis& enteros);

    /// Stop requests from outside the script (Escape, a watchdog; any thread): the running
    /// script stops at its next check with state 3. `limite_ms` > 0: a run (each outermost
    /// text) may last at most that long; 0 none.
    void pide_parada() { m_parada_pedida.store(true); }
    void pon_limite(int32_t limite_ms) { m_limite_ms = limite_ms; }

    /// Name lookup of the built-ins (a derived host looks its own names up first and sends
    /// the rest here): S_OK with the id, or DISP_E_MEMBERNOTFOUND.
    virtual int32_t busca_nombre(std::string_view nombre, int32_t& id);
    /// Runs the built-in of `id`: S_OK, DISP_E_BADPARAMCOUNT, E_FAIL or the result of
    /// `interrumpe`.
    virtual int32_t invoca_funcion_script(int32_t id, uint16_t modo, const Parametros& parametros,
                                          Variant* resultado);
    /// A global whose value the script may also name without calling it (`base.tabla(..)`
    /// beside `base()`): property reads on the name go to its value.
    virtual bool global_es_valor(int32_t) const { return false; }
    /// End-of-run step of a file run: the base shows the output list when it holds text.
    virtual void fin_ejecucion();

    /// The text question (diaedita) and the question with more than two buttons
    /// (diapregunta), which the person's messages do not offer. The base asks the answer
    /// point (a run without a person: an unanswered question is said and taken as cancelled)
    /// and, with a person, the person's two-button question; a host with windows shows the
    /// window dialogs. pide_texto: 0 accepted (entrada holds the text), else cancelled.
    virtual int pide_texto(const char* titulo, const char* texto, std::string& entrada,
                           const char* const botones[4]);
    /// The answer of the question: the button index, RESPUESTA_CERRADA when none.
    virtual int pregunta(const char* titulo, const char* texto, const char* const botones[4]);

    // State shared with built-ins and objects.
    int32_t error_linea = -1;
    int32_t error_caracter = -1;
    Cdato resultado;       // value of the last closing expression
    Clis salida{1};        // text of write and writeline
    char nombre_script[256] = {};
    /// Copies of the included file names (the source names of their texts).
    std::deque<std::string> incluidos;
    /// Result code of the last engine step.
    int32_t ultimo_codigo = 0;

protected:
    /// Records a script error (the engine's error value on top of its stack).
    void registra_error(const char* fuente_error, const char* descripcion, const char* archivo,
                        int32_t linea);

private:
    friend struct Cmotor_script;
    friend class Cbas;
    int corre(const char* texto, const char* fuente, bool expresion, Variant* resultado,
              int32_t* codigo);
    friend int32_t incluye(Cscript& host, const Parametros& p, Variant* r);

    Cmotor_script* m_motor = nullptr;
    std::shared_ptr<Cscript*> m_yo;
    int m_estado = SCRIPT_CORRIENDO;
    std::atomic<bool> m_parada_pedida{false};
    int32_t m_limite_ms = 0;
    bool m_incorporadas = false;
};

/// The elements of a script array (a VT_DISPATCH that enumerates, as the host gives arrays)
/// appended to a list of int32, a text list or a list of doubles. Nested arrays and objects
/// are skipped. 1 when the value is not an object, E_FAIL when it does not enumerate, -1 for
/// a real above 3.4028235e38 ("Valor fuera de rango"); 0.
int script_a_enteros(const Variant& valor, Clis& enteros);
int script_a_textos(const Variant& valor, Clistex& textos);
int script_a_reales(const Variant& valor, Clis& reales);
/// A list of int32 as a script array (built as a value, never as script text).
void enteros_a_script(const Clis& enteros, Variant& resultado);
