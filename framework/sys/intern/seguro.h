// Saving whole files safely: the new contents go to a temporary file beside the target,
// are flushed to disk, and the temporary file is renamed over the target, so a failed or
// interrupted save leaves the old file whole. No Qt.
#pragma once
#include <string>

namespace seguro
{

class Temporal
{
public:
    /// Makes an empty temporary file beside `destino` (1252 path in the Windows forms).
    explicit Temporal(const char* destino);
    ~Temporal(); // removes the temporary file unless it was put in place
    Temporal(const Temporal&) = delete;
    Temporal& operator=(const Temporal&) = delete;

    /// 0 when the temporary file exists; -1 after recording the error.
    int estado() const { return m_estado; }
    /// Its name as a 1252 text, to open with Archivo.
    const char* nombre() const { return m_nombre.c_str(); }
    /// Syncs the temporary file, gives it the target's mode (or the ordinary one) and
    /// renames it over the target. 0, or -1 after recording the error.
    int coloca();

private:
    std::string m_destino; // native
    std::string m_nativo;  // native name of the temporary file
    std::string m_nombre;  // 1252
    int m_estado = 0;
    bool m_colocado = false;
};

} // namespace seguro
