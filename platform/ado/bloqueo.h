// Advisory locks between processes on a database file: every process that has the file open
// holds a shared presence lock, the one process that writes holds the writers' lock, and a
// process that replaces or compacts the file holds the presence lock alone. The locks are
// open-file-description locks on two bytes of the file itself, away from the bytes SQLite
// locks, kept once per file in a process, so that connections of one process share them.
#pragma once
#include <string>

namespace ado
{

/// The text every refusal carries.
inline constexpr const char* TEXTO_EN_USO = "en uso por otro proceso";

/// One holder of a file's locks in this process. Released by the destructor.
class Presencia
{
public:
    Presencia() = default;
    ~Presencia();
    Presencia(const Presencia&) = delete;
    Presencia& operator=(const Presencia&) = delete;

    /// Marks this process as having `archivo` (a native path) open. 0, or -1 with `motivo`
    /// when the file cannot be opened or another process holds it alone.
    int abre(const std::string& archivo, std::string& motivo);
    /// Takes the writers' lock: no other process may write. 0, or -1 with `motivo`.
    int escribe(std::string& motivo);
    /// Takes the presence lock alone: no other process has the file open. 0, or -1 with
    /// `motivo`.
    int exclusiva(std::string& motivo);
    /// Releases everything this holder took.
    void suelta();
    /// Takes over what `otra` holds, leaving it empty.
    void toma(Presencia& otra);

    bool abierta() const { return m_entrada != nullptr; }
    bool escritor() const { return m_escritor; }

    struct Entrada; // one file's locks in this process

private:
    Entrada* m_entrada = nullptr;
    std::string m_archivo;
    bool m_escritor = false;
    bool m_exclusiva = false;
};

/// Folds the write-ahead log of the database `archivo` (a native path) into it and removes
/// the log and its index, so that the file stands alone; for a file held alone (`exclusiva`)
/// before it is replaced. A companion that no database takes is removed all the same.
void cierra_diario(const std::string& archivo);

} // namespace ado
