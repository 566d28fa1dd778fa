// Spoken messages through espeak-ng: the installed voices, a voice chosen by name, texts read
// aloud without waiting, or written to a WAV file. There is no speech recogniser, so the
// dictation calls only report that dictation is not available. Texts are 1252. No Qt.
#pragma once
#include <string>
#include <vector>

class Clistex;

/// An installed voice.
struct Centrada_voz {
    std::string nombre;        // display name (1252)
    std::string identificador; // espeak-ng's voice file ("roa/es")
};

class Cvoz
{
public:
    Cvoz() = default;
    ~Cvoz();
    Cvoz(const Cvoz&) = delete;
    Cvoz& operator=(const Cvoz&) = delete;

    /// Starts the speech library (once per process) and lists the voices. 0, or -1 when it
    /// cannot start (later calls then do nothing).
    int inicia();
    /// Empties the list, starts, and appends every voice's name.
    void nombres(Clistex& lista);
    /// Starts; the current voice becomes the first whose name equals the given one ignoring
    /// case, or stays as it was when none does.
    void elige(const char* nombre);
    /// Starts; speaks the text with the current voice through the sound device, returning at
    /// once. 0, also when there is no voice or no sound device (then nothing is said).
    int habla(const char* texto);
    /// Speaks the text with the current voice into a WAV file (16-bit mono PCM). 0, or -1
    /// after recording the error.
    int habla_archivo(const char* texto, const char* archivo);

    int estado() const { return m_estado; }
    int actual() const { return m_actual; }
    const std::vector<Centrada_voz>& voces() const { return m_voces; }

private:
    int pon_voz();
    int salida(int modo);

    std::vector<Centrada_voz> m_voces;
    int m_actual = 0;
    int m_estado = 0; // 0 not started, 1 started, -1 cannot start
};

/// The program's voice.
Cvoz& voz();
/// elige then habla on the program's voice.
int habla(const char* texto, const char* nombre_voz);

/// Dictation needs a speech recogniser, which this system has not: each call records
/// "Dictado no disponible" and fails (-1, or null for the phrase); libera_dictado does nothing.
int inicia_dictado(void* ventana);
const char* lee_dictado();
void libera_dictado();
int prueba_dictado(char* buffer);
/// Writes the dictation test's message to the output channel.
void muestra_dictado();
