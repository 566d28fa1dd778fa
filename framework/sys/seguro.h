// Saving whole files safely: the new contents go to a temporary file beside the target,
// are flushed to disk, and the temporary file is renamed over the target, so a failed or
// interrupted save leaves the old file whole. A temporary file is named after its target and
// the process that writes it (`TARGET.~cubrel-PID-XXXXXX`, a file or a folder); one whose process
// is gone is removed the next time its target is written. No Qt.
#pragma once
#include <string>

namespace seguro
{

class Temporal
{
public:
    /// Makes an empty temporary file beside `destino` (1252 path in the Windows forms),
    /// after removing the ones that dead processes left for it. With `en_carpeta` the file
    /// keeps the target's own name inside a temporary folder beside it (for a file whose
    /// name is part of what it holds, such as a project); the name is then free: the file
    /// is not made.
    explicit Temporal(const char* destino, bool en_carpeta = false);
    ~Temporal(); // removes the temporary file (and its database companions) unless placed
    Temporal(const Temporal&) = delete;
    Temporal& operator=(const Temporal&) = delete;

    /// 0 when the temporary file exists; -1 after recording the error.
    int estado() const { return m_estado; }
    /// Its name as a 1252 text, to open with Archivo.
    const char* nombre() const { return m_nombre.c_str(); }
    /// The target (1252).
    std::string destino() const;
    /// Syncs the temporary file, gives it the target's mode (or the ordinary one), renames it
    /// over the target and syncs the folder. With `reemplaza` false an existing target stays
    /// ("Existe el archivo"). 0, or -1 after recording the error.
    int coloca(bool reemplaza = true);

private:
    std::string m_destino; // native
    std::string m_nativo;  // native name of the temporary file
    std::string m_nombre;  // 1252
    std::string m_carpeta; // native temporary folder, empty for a file beside the target
    int m_estado = 0;
    bool m_colocado = false;
};

/// Removes the temporary files of `destino` (1252) whose process is gone. Files of a running
/// process, this one included, stay.
void limpia_temporales(const char* destino);

/// 0 when `destino` (1252) is absent or may be replaced; -1 after recording "Archivo de solo
/// lectura" when it has no write permission for anyone: a person's read-only file is not
/// replaced by an export or an import.
int comprueba_reemplazable(const char* destino);

/// True for the errno values of a full disk or a file-size limit.
bool es_disco_lleno(int codigo);

/// Records the failed write of `archivo` (1252) for `codigo`: "Disco lleno" for a full disk,
/// the system's text otherwise. Returns -1.
int error_escritura(const char* archivo, int codigo);

} // namespace seguro
