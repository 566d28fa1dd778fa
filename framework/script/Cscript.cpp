/*
 * Runs scripts on an embedded JavaScript engine (Duktape) on behalf of `Cscript`, and converts
 * between script arrays and the program's lists. `arranca_motor_script` creates a heap whose user
 * data is a `Cmotor_script` record, so that every callback can find the host again through
 * `motor_de`. `corre` then rewrites each text, declares the host names it uses as global C
 * functions that dispatch through `invoca_funcion_script`, compiles it, runs it and turns any
 * thrown error into a formatted message. A watchdog callback stops a run on request, on Escape or
 * when the time limit passes, and the `m_estado` values decide how every entry point reports the
 * outcome. The engine must be started before `ejecuta`, `evalua`, `llama` or `existe` can do
 * anything, and `cierra` destroys it again.
 */
#include "framework/script/Cscript.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "framework/core/campos.h"
#include "framework/core/colacion.h"
#include "framework/core/encripta.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/rtf.h"
#include "framework/core/utf8.h"
#include "platform/automation/Cvariante.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"
#include "framework/script/intern/motor.h"
#include "framework/script/intern/puente.h"
#include "framework/script/intern/reescribe.h"
#include "framework/script/objetos.h"

#include <unordered_map>

namespace
{
// The record travels as the `udata` of the heap's memory functions, set at heap creation, so any
// context of this heap leads back to its engine and host.
Cmotor_script* motor_de(duk_context* ctx)
{
    duk_memory_functions f;
    duk_get_memory_functions(ctx, &f);
    return static_cast<Cmotor_script*>(f.udata);
}

// Duktape's fatal handler must not return, so the process is aborted after printing the message.
void fatal_duk(void*, const char* msg)
{
    std::fprintf(stderr, "script engine: fatal: %s\n", msg ? msg : "");
    std::abort();
}

// Throws a plain Error "stop". Rewritten catch blocks call `sigue` first, which throws again while
// the host is still stopped, so a stop reaches the top of the script instead of being swallowed.
[[noreturn]] void lanza_parada(duk_context* ctx)
{
    duk_push_error_object(ctx, DUK_ERR_ERROR, "stop");
    duk_throw(ctx);
    std::abort(); // duk_throw does not return
}

// A built-in name: its id is ids[magic].
duk_ret_t incorporada(duk_context* ctx)
{
    Cmotor_script* m = motor_de(ctx);
    Cscript* host = m->host;
    if (host->estado() >= SCRIPT_PARADO)
        lanza_parada(ctx);
    // The function's magic is its index in `m->ids`, assigned when `corre` declared the name.
    int32_t id = m->ids[static_cast<size_t>(duk_get_current_magic(ctx))];
    duk_idx_t n = duk_get_top(ctx);
    std::vector<Variant> valores(static_cast<size_t>(n));
    // Arguments are stored last-first: for f(a, b, c), stack index 0 (a) goes to valores[2] and c
    // goes to valores[0].
    for (duk_idx_t i = 0; i < n; ++i)
        puente_lee(ctx, i, valores[static_cast<size_t>(n - 1 - i)]);
    Variant r;
    // Both method and property-get flags are passed, so a host name works whether the script calls
    // it or reads it as a value. The state is checked again after the call because the host
    // function itself may have stopped the script.
    int32_t hr = host->invoca_funcion_script(id, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                                             Parametros{valores}, &r);
    if (host->estado() >= SCRIPT_PARADO)
        lanza_parada(ctx);
    if (fallo_hr(hr))
        puente_lanza(ctx, hr, nullptr);
    puente_empuja(ctx, r);
    return 1;
}

// First statement of every catch block: a stop goes on through the script's handlers.
duk_ret_t sigue(duk_context* ctx)
{
    Cmotor_script* m = motor_de(ctx);
    if (m->host->estado() >= SCRIPT_PARADO)
        lanza_parada(ctx);
    return 0;
}

std::string linea_de(const std::string& texto, int32_t linea)
{
    if (linea < 0)
        return {};
    size_t pos = 0;
    for (int32_t i = 0; i < linea; ++i) {
        pos = texto.find('\n', pos);
        if (pos == std::string::npos)
            return {};
        ++pos;
    }
    size_t fin = texto.find('\n', pos);
    return recortado(texto.substr(pos, fin == std::string::npos ? std::string::npos : fin - pos));
}

// Quotes a text as a script literal, for the `var informe=...` prelude.
std::string literal(const char* texto)
{
    Cdato d = Cdato::Cdato_texto(texto);
    return d.literal_script();
}
} // namespace

Cscript* puente_host(duk_context* ctx)
{
    return motor_de(ctx)->host;
}

// ---------------------------------------------------------------------------------------
// Objects

Cbas::Cbas(const char* etiqueta, Cscript* dueno) : m_etiqueta(etiqueta)
{
    // Keeps the owner's shared self cell, which `~Cscript` empties, so that an object outliving
    // its host can tell the host is gone.
    if (dueno)
        m_dueno.m_host = dueno->m_yo;
}

int32_t Cbas::id_de_nombre(std::string_view, int32_t&)
{
    return DISP_E_UNKNOWNNAME;
}

int32_t Cbas::invoca(int32_t, uint16_t, const Parametros&, Variant*, Excepcion*)
{
    return DISP_E_MEMBERNOTFOUND;
}

// The first entry whose name has the same length and compares equal through `compara_texto` (mode
// 1) wins. The length test skips most entries before a string is built.
int32_t Cbas::busca_miembro(std::span<const Miembro> tabla, std::string_view nombre, int32_t& id)
{
    for (const Miembro& m : tabla) {
        if (std::strlen(m.nombre) != nombre.size())
            continue;
        std::string n(nombre);
        if (compara_texto(m.nombre, n.c_str(), 1) == 0) {
            id = m.id;
            return S_OK;
        }
    }
    return DISP_E_MEMBERNOTFOUND;
}

namespace
{
// A function-local static, so it is built on first use and shared by every host. It maps a
// lowercase UTF-8 name to its registered spelling and is handed to `reescribe_guion`.
std::unordered_map<std::string, std::string>& miembros_conocidos()
{
    static std::unordered_map<std::string, std::string> m;
    return m;
}
} // namespace

// Lowercasing is done byte by byte. `emplace` keeps the first spelling registered for a lowercase
// key and ignores later duplicates.
void Cbas::registra_miembros(std::span<const Miembro> tabla)
{
    for (const Miembro& m : tabla) {
        std::string u8 = a_utf8(m.nombre);
        std::string minus = u8;
        for (char& c : minus)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        miembros_conocidos().emplace(minus, u8);
    }
}

bool Cbas::dueno_terminado() const
{
    Cscript* h = dueno();
    return h && h->estado() == SCRIPT_SALIR_CODIGO;
}

// ---------------------------------------------------------------------------------------
// Questions the person's messages do not offer

int Cscript::pide_texto(const char* titulo, const char* texto, std::string& entrada,
                        const char* const[4])
{
    // Returns 0 only for answer 0; any other answer, or a person that cannot answer, gives 1. The
    // input is kept only when non-empty and is cut to 255 bytes.
    Cpregunta p;
    p.ventana = "dia";
    p.titulo = titulo;
    p.texto = texto;
    std::int32_t v = RESPUESTA_CERRADA;
    std::string t;
    if (persona().responde(p, v, &t)) {
        if (v == 0 && !t.empty())
            entrada = t.substr(0, 255);
        return v == 0 ? 0 : 1;
    }
    // A person without the window dialogs has no input line to offer.
    return 1;
}

int Cscript::pregunta(const char* titulo, const char* texto, const char* const b[4])
{
    Cpregunta p;
    p.ventana = "dia";
    p.titulo = titulo;
    p.texto = texto;
    std::int32_t v = RESPUESTA_CERRADA;
    if (persona().responde(p, v))
        return v;
    // Without the window dialog, falls back to a plain question offering the first two buttons.
    return persona().mensaje(Ctipo_mensaje::pregunta, titulo, texto, b[0], b[1]);
}

// ---------------------------------------------------------------------------------------
// Host

Cscript::Cscript() : m_yo(std::make_shared<Cscript*>(this)) {}

// The self cell is emptied after the engine is gone, so objects that still hold it see no host.
Cscript::~Cscript()
{
    cierra();
    *m_yo = nullptr;
}

int Cscript::arranca_motor_script(bool vbscript, bool incorporadas)
{
    // Starting always discards any previous engine and its list of included files.
    cierra();
    if (vbscript) {
        ultimo_codigo = E_NOTIMPL;
        error_pon(LEN("No hay motor de VBScript: los guiones se escriben en JScript"));
        return -1;
    }
    auto* m = new Cmotor_script;
    m->host = this;
    // The watchdog: a nonzero answer makes the engine stop. It answers 1 at once once the state is
    // stopped or later. Otherwise the keyboard is polled for Escape at most every 100 ms, and a
    // time limit of 0 or less means none.
    m->parar = [](cubrel_vigia* v) -> int {
        auto* mm = static_cast<Cmotor_script*>(v);
        Cscript* h = mm->host;
        if (h->m_estado >= SCRIPT_PARADO)
            return 1;
        auto ahora = std::chrono::steady_clock::now();
        if (ahora - mm->ultimo_bombeo > std::chrono::milliseconds(100)) {
            mm->ultimo_bombeo = ahora;
            if (persona().tecla_pulsada(TECLA_ESCAPE))
                h->m_parada_pedida.store(true);
        }
        const char* motivo = nullptr;
        if (h->m_parada_pedida.load())
            motivo = LEN("Ejecución interrumpida por el usuario");
        else if (h->m_limite_ms > 0 &&
                 ahora - mm->inicio > std::chrono::milliseconds(h->m_limite_ms))
            motivo = LEN("Tiempo de ejecución agotado");
        if (!motivo)
            return 0;
        // Only the first detection while running records the reason and moves to SCRIPT_PARADO;
        // later checks just keep answering 1.
        if (h->m_estado == SCRIPT_CORRIENDO) {
            error_pon(motivo);
            h->m_estado = SCRIPT_PARADO;
        }
        return 1;
    };
    // The record is passed as heap user data, which `motor_de` relies on. If the heap cannot be
    // created, the error is E_OUTOFMEMORY with an empty message.
    m->ctx = duk_create_heap(nullptr, nullptr, nullptr, m, fatal_duk);
    if (!m->ctx) {
        delete m;
        ultimo_codigo = E_OUTOFMEMORY;
        error_pon("");
        return -1;
    }
    m_motor = m;
    m_incorporadas = incorporadas;
    registra_miembros_objetos();
    puente_inicia(m->ctx);
    // Installs the two globals that the rewritten text calls: the catch-block guard and the
    // bridge's marker setter.
    duk_push_c_function(m->ctx, sigue, 0);
    duk_put_global_string(m->ctx, REESCRIBE_SIGUE);
    duk_push_c_function(m->ctx, puente_marca_pon, 1);
    duk_put_global_string(m->ctx, REESCRIBE_PON);
    ultimo_codigo = S_OK;
    return 0;
}

void Cscript::cierra()
{
    if (m_motor) {
        Cmotor_script* m = m_motor;
        // The pointer is cleared before the heap is destroyed, so `m_motor` is already null while
        // the heap is being torn down.
        m_motor = nullptr;
        duk_destroy_heap(m->ctx);
        delete m;
    }
    incluidos.clear();
}

int Cscript::corre(const char* texto, const char* fuente, bool expresion, Variant* resultado,
                   int32_t* codigo)
{
    Cmotor_script* m = m_motor;
    duk_context* ctx = m->ctx;
    std::string fuente_s = fuente ? fuente : "";
    // The original text is kept under its source name so that `registra_error` can quote the
    // failing line later.
    m->textos[fuente_s] = texto;
    Creescrito r = reescribe_guion(a_utf8(texto), &miembros_conocidos());
    // Host names the text uses, in whatever case, become globals of that spelling.
    if (m_incorporadas) {
        for (const std::string& n : r.nombres) {
            // Each name is tried once per engine, and names already defined as globals are left
            // alone. The 32000 cap keeps the index inside the range of a function's magic.
            if (!m->probados.insert(n).second)
                continue;
            if (duk_get_global_lstring(ctx, n.data(), n.size()) || !duk_is_undefined(ctx, -1)) {
                duk_pop(ctx);
                continue;
            }
            duk_pop(ctx);
            int32_t id = 0;
            if (fallo_hr(busca_nombre(de_utf8(n), id)) || m->ids.size() >= 32000)
                continue;
            duk_push_c_function(ctx, incorporada, DUK_VARARGS);
            duk_set_magic(ctx, -1, static_cast<duk_int_t>(m->ids.size()));
            m->ids.push_back(id);
            if (global_es_valor(id))
                puente_global_valor(ctx);
            duk_put_global_lstring(ctx, n.data(), n.size());
        }
    }
    // `hondo` counts nested runs. Only the outermost run resets the start time and the stop
    // request, so a run nested inside a host call neither extends the time limit nor clears a
    // pending stop.
    if (m->hondo++ == 0) {
        m->inicio = std::chrono::steady_clock::now();
        m->ultimo_bombeo = m->inicio;
        m_parada_pedida.store(false);
    }
    duk_push_lstring(ctx, r.texto.data(), r.texto.size());
    std::string fuente_u8 = a_utf8(fuente_s);
    duk_push_lstring(ctx, fuente_u8.data(), fuente_u8.size());
    bool compilado = false;
    // `duk_pcompile` takes the source at -2 and the file name at -1. Eval mode makes the value of
    // the last statement the result.
    duk_int_t rc = duk_pcompile(ctx, expresion ? DUK_COMPILE_EVAL : 0);
    if (rc == 0) {
        compilado = true;
        rc = duk_pcall(ctx, 0);
    }
    --m->hondo;
    if (rc == 0) {
        if (resultado)
            puente_lee(ctx, -1, *resultado);
        duk_pop(ctx);
        // A run that ends stopped marks the engine closed, and later `ejecuta`, `evalua` and
        // `llama` calls refuse to run.
        if (m_estado >= SCRIPT_PARADO)
            m->cerrado = true;
        *codigo = S_OK;
        return 0;
    }
    *codigo = E_FAIL;
    // A stop is not reported as a script error; the watchdog has already recorded its reason.
    if (m_estado >= SCRIPT_PARADO) {
        m->cerrado = true;
        duk_pop(ctx);
        return -1;
    }
    // The error's description and position.
    std::string descripcion, archivo = fuente_s;
    int32_t linea = -1;
    if (duk_is_error(ctx, -1)) {
        // Keys starting with byte 0xFF are Duktape hidden properties. When the error carries them,
        // they give the line and file; otherwise the standard lineNumber and fileName are used.
        // Lines become 0-based, and a missing line becomes 0.
        if (duk_get_prop_string(ctx, -1, "\xFF" "linea")) {
            linea = duk_get_int(ctx, -1) - 1;
            duk_pop(ctx);
            duk_get_prop_string(ctx, -1, "\xFF" "archivo");
            archivo = de_utf8(duk_get_string_default(ctx, -1, ""));
            duk_pop(ctx);
            duk_get_prop_string(ctx, -1, "message");
            descripcion = de_utf8(duk_safe_to_string(ctx, -1));
            duk_pop(ctx);
        } else {
            duk_pop(ctx);
            if (duk_get_prop_string(ctx, -1, "lineNumber") && duk_is_number(ctx, -1))
                linea = duk_get_int(ctx, -1) - 1;
            duk_pop(ctx);
            if (duk_get_prop_string(ctx, -1, "fileName") && duk_is_string(ctx, -1) &&
                *duk_get_string(ctx, -1))
                archivo = de_utf8(duk_get_string(ctx, -1));
            duk_pop(ctx);
            descripcion = de_utf8(duk_safe_to_string(ctx, -1));
        }
    } else
        descripcion = de_utf8(duk_safe_to_string(ctx, -1));
    duk_pop(ctx);
    if (linea < 0)
        linea = 0;
    // Whether compilation succeeded decides between the compile-error and run-error headings.
    registra_error(compilado ? LEN("Error de ejecución del guion") : LEN("Error de compilación del guion"),
                   descripcion.c_str(), archivo.c_str(), linea);
    return -1;
}

// Builds "heading\r\ndescription\r\n\"line text\"\r\nArchivo:'name' Línea:n Carácter:0", with the
// same line index it was given. Nothing is recorded while stopped. A second error in an error or
// failure state is appended to the first.
void Cscript::registra_error(const char* fuente_error, const char* descripcion,
                             const char* archivo, int32_t linea)
{
    error_linea = linea;
    error_caracter = 0;
    std::string texto_linea;
    if (m_motor) {
        auto it = m_motor->textos.find(archivo ? archivo : "");
        if (it != m_motor->textos.end())
            texto_linea = linea_de(it->second, linea);
    }
    const char* nombre = archivo && *archivo ? arcnombre(archivo, false) : nullptr;
    std::string ubicacion = formatea("Archivo:'%s' Línea:%d Carácter:%d", nombre ? nombre : "",
                                     linea, error_caracter);
    std::string piezas = std::string(fuente_error ? fuente_error : "") + "\r\n" +
                         (descripcion ? descripcion : "") + "\r\n" +
                         (texto_linea.empty() ? "" : "\"" + texto_linea + "\"\r\n") + ubicacion;
    if (m_estado >= SCRIPT_PARADO)
        return;
    if (m_estado == SCRIPT_ERROR || m_estado == SCRIPT_FALLO) {
        std::string previo = ultimo_error;
        error_pon((previo + "\r\n" + piezas).c_str());
        return;
    }
    error_pon(piezas.c_str());
    m_estado = SCRIPT_ERROR;
}

int Cscript::ejecuta(const char* texto, const char* fuente)
{
    // An empty text or a missing engine counts as success without running anything.
    if (!texto || !*texto || !m_motor)
        return 0;
    m_estado = SCRIPT_CORRIENDO;
    if (m_motor->cerrado) {
        ultimo_codigo = E_FAIL;
        error_mensaje("des:%s\nsrc:%s", "", "");
        return -1;
    }
    int32_t codigo;
    int r = corre(texto, fuente, false, nullptr, &codigo);
    ultimo_codigo = codigo;
    if (r != 0 && m_estado < SCRIPT_PARADO)
        return m_estado == SCRIPT_FALLO ? -1 : -100 - error_linea;
    return 0;
}

int Cscript::evalua(const char* texto, Variant* resultado, const char* fuente)
{
    if (!texto || !*texto || !m_motor)
        return 0;
    m_estado = SCRIPT_CORRIENDO;
    if (m_motor->cerrado) {
        ultimo_codigo = E_FAIL;
        error_mensaje("des:%s\nsrc:%s", "", "");
        return E_FAIL;
    }
    // Protected sections are unscrambled first.
    Clis plano(1);
    // Protected sections are decoded first. If decoding fails or yields nothing, the text is run
    // as given.
    if (std::strstr(texto, "/*ENCRIPTA_INICIO_")) {
        if (descifra_secciones(texto, plano) == 0 && plano.numero() > 0)
            texto = plano.texto();
    }
    int32_t codigo;
    Variant v;
    corre(texto, fuente, true, &v, &codigo);
    ultimo_codigo = codigo;
    if (resultado)
        *resultado = std::move(v);
    // Returns -1 for error, failure or stop states, 0 for success or an exit state, and E_FAIL
    // otherwise.
    if (m_estado == SCRIPT_ERROR || m_estado == SCRIPT_FALLO || m_estado == SCRIPT_PARADO)
        return -1;
    if (codigo == S_OK || m_estado >= SCRIPT_SALIR)
        return 0;
    error_mensaje("des:%s\nsrc:%s", "", "");
    return E_FAIL;
}

int Cscript::evalua_texto(const char* texto, const char* fuente)
{
    Variant v;
    int r = evalua(texto, &v, fuente);
    // The member result is always cleared and is filled only when the evaluation succeeds.
    resultado.libera();
    if (r == 0)
        resultado.de_variante(v);
    return r;
}

int Cscript::existe(const char* nombre)
{
    if (!m_motor)
        return -1;
    std::string n = a_utf8(nombre ? nombre : "");
    duk_context* ctx = m_motor->ctx;
    duk_push_global_object(ctx);
    // `duk_has_prop` also finds inherited properties, like the script's `in`. The answer is -1
    // when there is no engine.
    bool hay = duk_has_prop_lstring(ctx, -1, n.data(), n.size());
    duk_pop(ctx);
    return hay ? 1 : 0;
}

int32_t Cscript::llama(const char* nombre, std::span<const Variant> argumentos, Variant* res)
{
    if (!m_motor)
        return -1;
    if (m_motor->cerrado)
        return E_FAIL;
    duk_context* ctx = m_motor->ctx;
    std::string n = a_utf8(nombre ? nombre : "");
    duk_get_global_lstring(ctx, n.data(), n.size());
    // A missing global reads as undefined, so this one test covers both a missing name and a name
    // that is no function.
    if (!duk_is_function(ctx, -1)) {
        duk_pop(ctx);
        return DISP_E_UNKNOWNNAME;
    }
    m_estado = SCRIPT_CORRIENDO;
    for (const Variant& a : argumentos)
        puente_empuja(ctx, a);
    if (m_motor->hondo++ == 0) {
        m_motor->inicio = std::chrono::steady_clock::now();
        m_parada_pedida.store(false);
    }
    duk_int_t rc = duk_pcall(ctx, static_cast<duk_idx_t>(argumentos.size()));
    --m_motor->hondo;
    if (rc == 0) {
        if (res)
            puente_lee(ctx, -1, *res);
        duk_pop(ctx);
        return S_OK;
    }
    // A call that ends because the script was stopped reports success.
    if (m_estado >= SCRIPT_PARADO) {
        duk_pop(ctx);
        return S_OK;
    }
    std::string descripcion = de_utf8(duk_safe_to_string(ctx, -1));
    int32_t linea = 0;
    std::string archivo;
    if (duk_is_error(ctx, -1)) {
        // Each branch leaves one value above the error, which the pop that follows removes.
        if (duk_get_prop_string(ctx, -1, "\xFF" "linea"))
            linea = duk_get_int(ctx, -1) - 1;
        else {
            duk_pop(ctx);
            duk_get_prop_string(ctx, -1, "lineNumber");
            linea = duk_get_int(ctx, -1) - 1;
        }
        duk_pop(ctx);
        duk_get_prop_string(ctx, -1, "fileName");
        if (duk_is_string(ctx, -1))
            archivo = de_utf8(duk_get_string(ctx, -1));
        duk_pop(ctx);
    }
    duk_pop(ctx);
    registra_error(LEN("Error de ejecución del guion"), descripcion.c_str(), archivo.c_str(),
                   linea < 0 ? 0 : linea);
    return E_FAIL;
}

// The answer is a reference to the member `resultado`, so the next call overwrites it. It is left
// empty when there is no engine, the engine is closed, the global is missing or the call fails.
const Cdato& Cscript::llama_texto(const char* nombre, bool propiedad)
{
    resultado.libera();
    if (!m_motor || m_motor->cerrado)
        return resultado;
    duk_context* ctx = m_motor->ctx;
    std::string n = a_utf8(nombre ? nombre : "");
    if (!duk_get_global_lstring(ctx, n.data(), n.size())) {
        duk_pop(ctx);
        return resultado;
    }
    Variant v;
    // A property request, or a global that is no function, is read as a value instead of being
    // called.
    if (propiedad || !duk_is_function(ctx, -1)) {
        puente_lee(ctx, -1, v);
        duk_pop(ctx);
    } else {
        duk_pop(ctx);
        if (llama(nombre, {}, &v) != S_OK)
            return resultado;
    }
    resultado.de_variante(v);
    return resultado;
}

int32_t Cscript::interrumpe(int razon)
{
    // Works only while running. A reason at or beyond SCRIPT_PARADO makes the watchdog stop the
    // engine at its next check and answers S_OK.
    if (!m_motor || m_estado != SCRIPT_CORRIENDO)
        return E_FAIL;
    m_estado = razon;
    return razon >= SCRIPT_PARADO ? S_OK : E_FAIL;
}

void Cscript::limpia_error()
{
    error_pon("");
    m_estado = SCRIPT_CORRIENDO;
}

namespace
{
// A file beginning with "{\rtf" is treated as RTF and converted to plain text.
int lee_codigo(const char* archivo, std::string& codigo)
{
    Clis l(1);
    int r = arclee(archivo, l);
    if (r != 0)
        return r;
    if (std::strncmp(l.texto(), "{\\rtf", 5) == 0)
        codigo = texto_rtf(l);
    else
        codigo = l.texto();
    return 0;
}

// Names the script after the file (`nombre`), reads its code from the reports folder into
// `leido` unless `codigo` is given, and writes the prelude that declares `informe`.
int prepara_archivo(char (&nombre)[256], const char* archivo, const char*& codigo,
                    const char* preludio, std::string& leido, std::string& pre)
{
    // The script is named after the file's base name. Its code is read from the reports folder
    // with extension xjs, or from the name itself when that folder gives no path.
    const char* n = archivo ? arcnombre(archivo, false) : nullptr;
    std::snprintf(nombre, sizeof nombre, "%s", n ? n : "");
    if (!codigo && *nombre) {
        const char* ruta = camino_informes(nombre, "xjs");
        if (const int r = lee_codigo(ruta ? ruta : nombre, leido))
            return r;
        codigo = leido.c_str();
    }
    pre = std::string(preludio ? preludio : "") + "var informe=" + literal(nombre) + ";";
    return 0;
}
} // namespace

// The steps run in order: prelude, code, then the closing expression. The first nonzero status is
// returned and leaves the engine started. The closing value reaches `res` through `resultado`.
int Cscript::ejecuta_archivo(const char* archivo, const char* codigo, const char* preludio,
                             const char* cierre, Cdato* res)
{
    std::string leido, pre;
    int r = prepara_archivo(nombre_script, archivo, codigo, preludio, leido, pre);
    if (r != 0)
        return r;
    r = arranca_motor_script(false, true);
    if (r != 0)
        return r;
    resultado.libera();
    if ((r = ejecuta(pre.c_str(), nombre_script)) != 0)
        return r;
    if ((r = ejecuta(codigo, nombre_script)) != 0)
        return r;
    if ((r = evalua_texto(cierre, nombre_script)) != 0)
        return r;
    // Output is shown unless the script ended by its own exit request.
    if (m_estado != SCRIPT_SALIR_CODIGO)
        fin_ejecucion();
    if (res)
        res->copia(resultado);
    cierra();
    return 0;
}

int Cscript::ejecuta_archivo_valor(const char* archivo, const char* codigo, const char* preludio,
                                   const char* cierre, Clis& enteros)
{
    std::string leido, pre;
    int r = prepara_archivo(nombre_script, archivo, codigo, preludio, leido, pre);
    if (r != 0)
        return r;
    r = arranca_motor_script(false, true);
    if (r != 0)
        return r;
    if ((r = ejecuta(pre.c_str(), nombre_script)) != 0)
        return r;
    if ((r = ejecuta(codigo, nombre_script)) != 0)
        return r;
    // Unlike `ejecuta_archivo`, output is shown before the closing expression runs, and that
    // expression's value becomes a list of integers.
    if (m_estado != SCRIPT_SALIR_CODIGO)
        fin_ejecucion();
    Variant v;
    if ((r = evalua(cierre, &v, nombre_script)) != 0)
        return r;
    if ((r = script_a_enteros(v, enteros)) != 0)
        return r;
    cierra();
    return 0;
}

void Cscript::fin_ejecucion()
{
    if (salida.numero() > 0)
        persona().presenta_texto(Clis::Clis_texto(salida.texto()));
}

// ---------------------------------------------------------------------------------------
// Arrays

namespace
{
// Answers 1 when the value is no object. Otherwise the enumerator is fetched through
// DISPID_NEWENUM, object elements are skipped, and the first nonzero answer of the callback ends
// the walk and is returned.
template <class F> int recorre(const Variant& valor, F&& f)
{
    if (valor.tipo() != VT_DISPATCH || !valor.despacho())
        return 1;
    Variant e;
    if (fallo_hr(valor.despacho()->invoca(DISPID_NEWENUM, DISPATCH_PROPERTYGET, Parametros{}, &e,
                                          nullptr)))
        return E_FAIL;
    auto* en = dynamic_cast<Enumerador*>(e.tipo() == VT_UNKNOWN ? e.desconocido()
                                                                : static_cast<Objeto*>(e.despacho()));
    if (!en)
        return E_FAIL;
    Variant x;
    while (en->siguiente(x) == S_OK) {
        if (x.tipo() == VT_DISPATCH)
            continue;
        Cdato d = Cdato::Cdato_variant(x);
        int r = f(d);
        if (r != 0)
            return r;
    }
    return 0;
}
} // namespace

int script_a_enteros(const Variant& valor, Clis& enteros)
{
    return recorre(valor, [&](const Cdato& d) {
        int32_t i = d.entero();
        return enteros.agrega(&i) < 0 ? -1 : 0;
    });
}

int script_a_textos(const Variant& valor, Clistex& textos)
{
    return recorre(valor, [&](const Cdato& d) {
        textos.agrega(d.texto_formato(false, false, false));
        return 0;
    });
}

int script_a_reales(const Variant& valor, Clis& reales)
{
    return recorre(valor, [&](const Cdato& d) {
        double x = d.real();
        // Values outside the range of a single-precision float are refused with a recorded
        // message.
        if (x > 3.4028235e38 || x < -3.4028235e38)
            return error_pon(LEN("Valor fuera de rango"));
        return reales.agrega(&x) < 0 ? -1 : 0;
    });
}

void enteros_a_script(const Clis& enteros, Variant& resultado)
{
    // The array is sized from the list and filled in the same order.
    Arreglo a(VT_I4, static_cast<size_t>(enteros.numero()));
    for (int i = 0; i < enteros.numero(); ++i) {
        Variant v = Variant::de_i4(*enteros.elemento<int32_t>(i));
        (void) a.pon(i, v);
    }
    resultado.pon_arreglo(std::move(a));
}
