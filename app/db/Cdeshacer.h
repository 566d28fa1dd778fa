// The undo and redo history of field changes of one document window: every outermost field
// write of its database (Ctabla::modifica_campo) records the field, the record and the value
// before the change; undo writes that value back and keeps the replaced one for redo. The
// history window (a view installed by the window layer) is told to refresh on every change.
// Switched on by the setting "activado" of section "deshace". Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/Cdato.h"

class Cbasedatos;
class Clistex;
class Ctabla;
struct Ccampo;

/// Most changes the undo list keeps (and rows of the history grid).
inline constexpr int DESHACER_MAXIMO = 100;

/// One recorded change: the value before the change (undo list) or before the undo (redo).
struct Ccambio {
    const Ccampo* campo = nullptr;
    int32_t ide = 0;
    Cdato valor;
};

/// What the history window offers the history: a refresh after every change.
class Cvista_deshacer
{
public:
    virtual ~Cvista_deshacer() = default;
    virtual void refresca() = 0;
};

class Cdeshacer
{
public:
    Cdeshacer() = default;
    ~Cdeshacer();
    Cdeshacer(const Cdeshacer&) = delete;
    Cdeshacer& operator=(const Cdeshacer&) = delete;

    /// Joins a database: its field writes are recorded here while active (null leaves it).
    void vincula(Cbasedatos* bd);

    /// The active flag, read from the settings on first use (default 0).
    int activo();
    /// Sets the flag, keeps it in the settings and empties the history.
    void pon_activo(int si);
    /// Records a change (the value copied). Nothing while replaying or without an owning
    /// table.
    void anota(const Ccampo& campo, int32_t ide, const Cdato& anterior);
    /// Forgets the undo records of a deleted row.
    void olvida(const Ctabla& tabla, int32_t ide);
    /// Empties both lists and refreshes the window.
    void vacia();
    /// One undo (redo) step; with `descripcion` only the description of the step is
    /// appended. 0 (also with nothing to do), or the error of the write (lists unchanged).
    [[nodiscard]] int deshaz(Clistex* descripcion);
    [[nodiscard]] int rehaz(Clistex* descripcion);
    /// The user commands: offer to activate, describe the step and ask. 0, -1 with
    /// "No Hay nada que deshacer" (rehacer) recorded, or the error of the step. `historia`
    /// is set when the person asked for the history window.
    [[nodiscard]] int deshacer(bool* historia = nullptr);
    [[nodiscard]] int rehacer(bool* historia = nullptr);

    /// The description of a record: the key text, an empty line and the value.
    static void describe(const Ccambio& c, Clistex& lineas);
    /// The value as the history shows it: "Binario" for long binary, plain text cut at the
    /// first line break and to 60 characters plus "..." beyond 66.
    static std::string texto_valor(const Ccampo& campo, const Cdato& valor);
    /// The record's key text: the code of keyed tables, else the ide.
    static std::string texto_clave(const Ccampo& campo, int32_t ide);

    const std::vector<std::unique_ptr<Ccambio>>& deshechos() const { return m_deshacer; }
    const std::vector<std::unique_ptr<Ccambio>>& rehechos() const { return m_rehacer; }
    bool repitiendo() const { return m_repitiendo != 0; }
    /// The open history window (borrowed), or null.
    Cvista_deshacer* vista = nullptr;

private:
    int paso(std::vector<std::unique_ptr<Ccambio>>& desde,
             std::vector<std::unique_ptr<Ccambio>>& hacia, Clistex* descripcion);
    int orden(bool rehace, bool* historia);
    void refresca();

    std::vector<std::unique_ptr<Ccambio>> m_deshacer; // oldest first
    std::vector<std::unique_ptr<Ccambio>> m_rehacer;  // in the order undone
    int32_t m_activo = -1;
    int32_t m_repitiendo = 0;
    Cbasedatos* m_bd = nullptr;
};
