// Database events: the handler list read from the user's events file ("eventos.xjs"),
// and the one interface through which an event calls its handler in the script host.
// Values reach a handler only as arguments, never as script source. Until a script host
// is installed the default host finds no handler and every change goes through. No Qt.
#pragma once
#include <span>
#include <string>

class Cdato;
class Cdocumento;

/// Answer of Canfitrion_eventos::ejecuta_funcion when no handler ran.
inline constexpr int EVENTO_SIN_MANEJADOR = 1;

/// What the events need of the script host.
class Canfitrion_eventos
{
public:
    virtual ~Canfitrion_eventos() = default;
    /// Calls function `funcion` of the script file `archivo` ("eventos") on the project
    /// `documento` with the values as arguments. 0 when it ran: `resultado` holds the value it returned (empty for none);
    /// EVENTO_SIN_MANEJADOR when there is no host or no such function; -1 after recording
    /// the error of a handler that failed (the text it gave to error(), or the script
    /// error). The default finds no handler.
    virtual int ejecuta_funcion(Cdocumento& documento, const char* archivo, const char* funcion,
                                std::span<const Cdato> argumentos, Cdato& resultado);
};

/// The installed host (borrowed; null restores the default one).
void pon_anfitrion_eventos(Canfitrion_eventos* anfitrion);
Canfitrion_eventos& anfitrion_eventos();

/// The events file: "eventos.xjs" of the reports folder unless set (tests); setting it
/// forgets the handler list, which is read again on the next question.
void pon_archivo_eventos(const char* ruta);
/// The events file in use (1252).
std::string archivo_eventos();
/// Reads the handler list once: every line that begins "function evento_" names one
/// handler (the text up to '(' trimmed). 0 or the read error (the list stays empty).
int carga_eventos();
/// 1 when the handler "<nombre>_<sub>" (or "<nombre>" without sub) exists and no event is
/// running, else 0.
int hay_evento(const char* nombre, const char* sub);
/// Calls "evento_<nombre>" on the project with the arguments, with further events held off
/// meanwhile.
/// 0 to go on; nonzero (the error recorded) when the handler refused: it returned a text
/// (the text is the message) or it failed.
[[nodiscard]] int ejecuta_evento(Cdocumento& documento, const std::string& nombre,
                                 std::span<const Cdato> argumentos);
