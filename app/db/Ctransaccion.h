// Transaction scope: begins a transaction on a connection unless one begun by another
// scope is already pending there, commits it on request and rolls it back on every other
// way out. The pending flag belongs to the connection, so scopes on two databases never
// disturb each other. No Qt.
#pragma once
#include <cstdint>

class Cbd;

class Ctransaccion
{
public:
    /// States.
    static constexpr int32_t LIBRE = 0;     // nothing pending
    static constexpr int32_t PENDIENTE = 1; // begun here, not yet committed
    static constexpr int32_t ANIDADA = 2;   // another scope's transaction was pending
    static constexpr int32_t FALLIDA = -1;  // the begin failed

    /// `bd` is borrowed and must outlive the scope.
    explicit Ctransaccion(Cbd& bd);
    /// Rolls back a transaction still pending (cancela).
    ~Ctransaccion();
    Ctransaccion(const Ctransaccion&) = delete;
    Ctransaccion& operator=(const Ctransaccion&) = delete;

    /// Begins. 0 (also when nested or already begun); -1 after a failed begin, now or
    /// before (the error recorded by the connection).
    [[nodiscard]] int inicia();
    /// Commits what this scope began. 0 when there is nothing to commit; -1 after a
    /// failed begin; the commit's status (a failed commit is rolled back).
    [[nodiscard]] int confirma();
    /// Rolls back what this scope began, then lets the database reread its tables
    /// (Cbd::tras_deshacer, errors silenced). 0 when nothing is pending; -1 after a failed
    /// begin; the rollback's status.
    int deshace();
    /// deshace as the clean-up of every way out: nothing after a commit.
    int cancela() { return deshace(); }
    int32_t estado() const { return m_estado; }

private:
    Cbd& m_bd;
    int32_t m_estado;
};
