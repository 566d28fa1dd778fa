/*
 * Implements Cvoz on espeak-ng. The library is started once per process through the shared
 * Cmotor_voz, whose destructor ends it at exit; each Cvoz then lists the voices for itself. The
 * output mode is shared as well: habla switches to audio output, and habla_archivo switches to
 * synchronous synthesis. In that mode recoge_muestras appends the samples to the vector passed as
 * user data, wav wraps them in a RIFF header, and the bytes are written to the file. The dictation
 * functions only report that dictation is not available.
 */
#include "framework/sys/voz.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/sys/Archivo.h"

namespace
{
// Synthesis callback: appends the n samples when user_data points at a vector, which only
// habla_archivo passes; returning 0 lets synthesis go on.
int recoge_muestras(short* muestras, int n, espeak_EVENT* sucesos)
{
    if (muestras && n > 0 && sucesos && sucesos->user_data) {
        auto* destino = static_cast<std::vector<std::int16_t>*>(sucesos->user_data);
        destino->insert(destino->end(), muestras, muestras + n);
    }
    return 0;
}

// Appends the lowest `bytes` bytes of v, least significant first; for example v 0x1234 with 2
// bytes appends 0x34, then 0x12.
void agrega_le(std::string& s, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A RIFF WAVE file of 16-bit mono PCM.
std::string wav(const std::vector<std::int16_t>& muestras, std::uint32_t frecuencia)
{
    // Two bytes per sample; the RIFF size 36 + datos counts everything after the first 8 of the 44
    // header bytes.
    const std::uint32_t datos = static_cast<std::uint32_t>(muestras.size() * 2);
    std::string s = "RIFF";
    agrega_le(s, 36 + datos, 4);
    s += "WAVEfmt ";
    agrega_le(s, 16, 4);
    agrega_le(s, 1, 2); // PCM
    agrega_le(s, 1, 2); // mono
    agrega_le(s, frecuencia, 4);
    // Byte rate is frequency times 2 for 16-bit mono; block alignment is 2 and bits per sample 16.
    agrega_le(s, frecuencia * 2, 4);
    agrega_le(s, 2, 2);
    agrega_le(s, 16, 2);
    s += "data";
    agrega_le(s, datos, 4);
    for (std::int16_t m : muestras)
        agrega_le(s, static_cast<std::uint16_t>(m), 2);
    return s;
}
// The speech library is one per process: started once for every Cvoz, ended at exit.
struct Cmotor_voz {
    int estado = 0; // 0 not started, 1 started, -1 cannot start
    int salida = 0; // output mode in use (0 none)
    // Set once audio output could not start; from then on habla says nothing.
    bool sin_sonido = false;
    ~Cmotor_voz()
    {
        // The library is ended only if it was started.
        if (estado == 1)
            espeak_ng_Terminate();
    }
};

Cmotor_voz& motor_voz()
{
    // Built on first use and destroyed at program exit, so the library is ended after every Cvoz
    // has been used.
    static Cmotor_voz m;
    return m;
}
} // namespace

Cvoz::~Cvoz() = default;

int Cvoz::inicia()
{
    // The outcome of the first call is kept: later calls only report 0 when started or -1 when
    // not.
    if (m_estado)
        return m_estado == 1 ? 0 : -1;
    // Marked failed before trying, so an early return leaves it failed.
    m_estado = -1;
    Cmotor_voz& m = motor_voz();
    if (m.estado == 0) {
        // The shared state is also marked failed first, so a failed initialisation is never
        // retried by any Cvoz.
        m.estado = -1;
        espeak_ng_InitializePath(nullptr);
        espeak_ng_ERROR_CONTEXT contexto = nullptr;
        if (espeak_ng_Initialize(&contexto) != ENS_OK) {
            espeak_ng_ClearErrorContext(&contexto);
            return error_pon(LEN("Voz no disponible"));
        }
        m.estado = 1;
        // The callback is installed once for every Cvoz.
        espeak_SetSynthCallback(recoge_muestras);
    }
    // Another Cvoz already failed to start the library.
    if (m.estado != 1)
        return error_pon(LEN("Voz no disponible"));
    m_estado = 1;
    if (const espeak_VOICE** v = espeak_ListVoices(nullptr)) {
        for (; *v; ++v) {
            if (!(*v)->name || !(*v)->identifier)
                continue;
            // Voices without a name or an identifier are skipped; names go from UTF-8 to 1252 and
            // identifiers are kept as given.
            m_voces.push_back({de_utf8((*v)->name), (*v)->identifier});
        }
    }
    return 0;
}

void Cvoz::nombres(Clistex& lista)
{
    // The list is emptied even when the library cannot start.
    lista.libera();
    inicia();
    for (const Centrada_voz& v : m_voces)
        lista.agrega(v.nombre.c_str());
}

void Cvoz::elige(const char* nombre)
{
    if (inicia() != 0)
        return;
    for (size_t i = 0; i < m_voces.size(); ++i) {
        // A null name compares as an empty one, so only an exact match moves m_actual.
        if (compara_texto(m_voces[i].nombre.c_str(), nombre ? nombre : "", 1) == 0) {
            m_actual = static_cast<int>(i);
            return;
        }
    }
}

int Cvoz::salida(int modo)
{
    Cmotor_voz& m = motor_voz();
    // An unchanged mode needs no reinitialisation.
    if (m.salida == modo)
        return 0;
    if (m.salida == ENOUTPUT_MODE_SPEAK_AUDIO)
        espeak_ng_Cancel(); // the speech still queued would run in the new mode
    // On failure m.salida keeps the old mode.
    if (espeak_ng_InitializeOutput(static_cast<espeak_ng_OUTPUT_MODE>(modo), 0, nullptr) != ENS_OK)
        return -1;
    m.salida = modo;
    return 0;
}

int Cvoz::pon_voz()
{
    if (m_actual < 0 || m_actual >= static_cast<int>(m_voces.size()))
        return -1;
    const Centrada_voz& v = m_voces[static_cast<size_t>(m_actual)];
    // The identifier is tried first, then the display name converted back to UTF-8.
    if (espeak_SetVoiceByName(v.identificador.c_str()) == EE_OK)
        return 0;
    return espeak_SetVoiceByName(a_utf8(v.nombre).c_str()) == EE_OK ? 0 : -1;
}

int Cvoz::habla(const char* texto)
{
    // Every failure is silent and returns 0, as is empty or null text.
    if (inicia() != 0 || motor_voz().sin_sonido || !texto || !*texto)
        return 0;
    if (salida(ENOUTPUT_MODE_SPEAK_AUDIO) != 0) {
        motor_voz().sin_sonido = true; // no sound device: say nothing from now on
        return 0;
    }
    if (pon_voz() != 0)
        return 0;
    const std::string t = a_utf8(texto);
    // The size includes the terminating null; in audio mode the call queues the text and returns.
    espeak_Synth(t.c_str(), t.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    return 0;
}

int Cvoz::habla_archivo(const char* texto, const char* archivo)
{
    if (inicia() != 0)
        return -1;
    if (salida(ENOUTPUT_MODE_SYNCHRONOUS) != 0)
        return error_pon(LEN("Voz no disponible"));
    if (pon_voz() != 0)
        return error_mensaje("%s (%d)", LEN("Voz no disponible"), m_actual);
    // The vector is passed as user data so recoge_muestras fills it, and Synchronize waits until
    // synthesis ends, so it is complete before wav reads it.
    std::vector<std::int16_t> muestras;
    const std::string t = a_utf8(texto ? texto : "");
    if (espeak_Synth(t.c_str(), t.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                     &muestras) != EE_OK ||
        espeak_ng_Synchronize() != ENS_OK)
        return error_pon(LEN("Voz no disponible"));
    // The header uses the library's own sample rate.
    const std::string w = wav(muestras, static_cast<std::uint32_t>(espeak_ng_GetSampleRate()));
    return arcgraba_bytes(archivo, w.data(), static_cast<std::int64_t>(w.size()));
}

Cvoz& voz()
{
    static Cvoz v;
    return v;
}

int habla(const char* texto, const char* nombre_voz)
{
    // elige keeps the current voice when the name is unknown.
    voz().elige(nombre_voz);
    return voz().habla(texto);
}

int inicia_dictado(void*)
{
    return error_pon(LEN("Dictado no disponible"));
}

const char* lee_dictado()
{
    error_pon(LEN("Dictado no disponible"));
    return nullptr;
}

void libera_dictado() {}

int prueba_dictado(char* buffer)
{
    if (buffer)
        *buffer = 0;
    return error_pon(LEN("Dictado no disponible"));
}

void muestra_dictado()
{
    imprime_salida("\n%s\n", LEN("Dictado no disponible"));
}
