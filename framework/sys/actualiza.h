// The update check: the update index "pomo/indice.txt" of the update server, the version
// comparison, the automatic-check state kept in the settings, the download and checking of
// the update package and the hand-over to the updater "pomo". Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>

class Clis;

/// What the deciding line of the update index offers.
struct Cactualizacion {
    int compilacion = 0; // its build number
    std::string archivo; // the line's file name
    std::string url;     // the server followed by "/pomo/" and the file name
    std::string version; // "major.minor.build"
    std::string sha256;  // the published SHA-256 of the file (64 small hex digits), or ""
};

/// Answer of actualiza_programa when the updater took over and the program is to close.
constexpr int ACTUALIZA_CIERRA = 1;

/// Reads a document into the one-byte list: a location with "://", or a "host/path" that is
/// no existing file, over HTTP(S) (Cinternet::httplee); otherwise a local file read whole.
/// An empty location reads nothing. 0, or the failing status.
int lee_url_o_archivo(const char* ubicacion, Clis& lista);
/// The update server: the setting "servidor" of section "actualiza" (a host, over HTTPS, or a
/// URL whose scheme says "http://" or "https://"); "" when none is set. The setting
/// "certificados" of the same section may name the PEM file of the authorities that its
/// certificate is checked against.
std::string servidor_actualizaciones();
/// Decides from the text of an index: each line is a file name "name_major_minor_build..."
/// optionally followed by a blank and its SHA-256; the first line whose name (ignoring case
/// and the first "_" of the program's name), major and minor match the running version
/// decides. Its build when greater than the running one (with `salida` filled), else 0.
int decide_actualizacion(const char* indice, const char* programa, const char* version,
                         const std::string& servidor, Cactualizacion* salida);
/// Reads the index of the update server and decides: the newer build number, or 0 when there
/// is none or the index cannot be read.
int comprueba_actualizaciones(const char* programa, const char* version,
                              Cactualizacion* salida = nullptr);
/// Downloads the update package over HTTPS and writes it to `destino` only when its SHA-256
/// is the published one. 0, or -1 after recording why ("Actualización sin comprobación",
/// "Actualización sin conexión segura", "Actualización alterada", the transfer's error).
int baja_actualizacion(const Cactualizacion& a, const char* destino);
/// The whole check and hand-over, forced or automatic (the state "internet" of section
/// "estado": 0 no automatic check, 1 check, 2 skip the next one). ACTUALIZA_CIERRA when the
/// updater was started (or failed to start after an update was found), else 0.
int actualiza_programa(bool forzado);
/// The running program's version "major.minor.build" from its own version note.
std::string version_programa();
