// Price scopes: the scope table `amb` with the current scope and the count, the scope price
// texts ("a1v10.5a3vr12": scope 1 at 10.5, scope 3 typed by hand at 12) of the four price
// tables and the operations that create, delete, clear, exchange and check scopes. Scope 0
// is the base price; its name is the setting `ambres`. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>

#include "app/db/Ctabla.h"

class Cbasedatos;
class Cpresupuesto;
class Ctabcod;

class Ctabamb : public Ctabla
{
public:
    /// Key 0 addresses scope 0 (its name is a setting).
    Ctabamb(Cbasedatos& bd, const Cdeftab& def);

    /// The current scope from the setting `ambact` and the count of rows. 0.
    int inicia() override;
    int reabre() override { return inicia(); }
    /// `res` of scope 0 is the setting `ambres`.
    int valor_descriptor(int32_t clave, Ccampo& campo, Cdato& valor) override;
    int graba_descriptor(int32_t ide, Ccampo& campo, Cdato& valor) override;

    /// Adds scope count+1 named `nombre`. Its number, or 0 with the error recorded.
    int32_t anade(const char* nombre);
    /// Makes a scope current (outside 0..count: 0); in edit mode a change is written to the
    /// setting `ambact`. 0 or the error of that write.
    [[nodiscard]] int pon_actual(int32_t ambito);
    /// Sets the current scope in memory only (a scope taken for a moment).
    void fija_actual(int32_t ambito) { m_actual = ambito; }
    int32_t actual() const { return m_actual; }
    /// Scopes 1..n.
    int32_t numero() const { return m_numero; }
    void pon_numero(int32_t n) { m_numero = n; }
    /// The name of a scope (scope 0: the setting `ambres`).
    std::string nombre_ambito(int32_t ambito);

private:
    Ctabcod* cabecera();
    int32_t m_actual = 0;
    int32_t m_numero = 0;
};

// Price texts, rewritten in place. A token whose number is not above every number before
// it is dropped with its value.

/// Removes scope n and numbers the scopes above it one lower.
void ambito_elimina_texto(std::string& texto, int32_t n);
/// Removes scope n; the others keep their numbers.
void ambito_quita_texto(std::string& texto, int32_t n);
/// Exchanges the prices of scopes a and b (a scope without price takes part as none).
void ambito_intercambia_texto(std::string& texto, int32_t a, int32_t b);

// One price table (con, rcc, fascon, fasrcc): every row holding a price text is rewritten.
// 0 or the first failing status.

[[nodiscard]] int ambito_elimina_tabla(Cbasedatos& bd, const char* tabla, int32_t n);
/// Only the rows of phase `fase` when it is not 0.
[[nodiscard]] int ambito_quita_tabla(Cbasedatos& bd, const char* tabla, int32_t n, int32_t fase);
[[nodiscard]] int ambito_intercambia_tabla(Cbasedatos& bd, const char* tabla, int32_t a, int32_t b);

// Project operations. Each failure is recorded and answered nonzero; a refused question
// answers 0 and changes nothing.

/// Exchanges the prices of scopes a and b in the four price tables.
[[nodiscard]] int ambito_intercambia(int32_t a, Cpresupuesto& doc, int32_t b);
/// Removes the prices of scope n in a phase (0: the budget itself; below 0: the current
/// phase), in one transaction.
[[nodiscard]] int ambito_borra_fase(Cpresupuesto& doc, int32_t n, int32_t fase);
/// Deletes scope n after asking: its prices go and the scopes above move down one.
[[nodiscard]] int ambito_elimina(Cpresupuesto& doc, int32_t n);
/// Creates a scope with the name the person gives and makes it current.
[[nodiscard]] int ambito_nuevo(Cpresupuesto& doc);
/// Asks, then ambito_borra_fase.
[[nodiscard]] int ambito_borra_en_fase(Cpresupuesto& doc, int32_t n, int32_t fase);
/// Exchanges two scopes (prices and names) after asking, in one transaction.
[[nodiscard]] int ambito_cambia_posicion(Cpresupuesto& doc, int32_t a, int32_t b);
/// Renumbers the scope rows 1..n, moving the prices of a renumbered scope with it (log
/// lines to the output channel). 0 or the error.
[[nodiscard]] int comprueba_ambitos(Cpresupuesto& doc);
