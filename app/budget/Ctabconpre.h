// The budget's concept table: the plain concept table plus the phase rows of every concept
// (`fascon`), prices read and written per phase and per price scope, the price rules, the
// deletion cascade, the recalculation queues and the computed concept columns of the
// budget lists. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <vector>

#include "app/budget/Ccontab.h"

class Cpresupuesto;

/// Entries a phase queue holds before it asks for a full recalculation of the phase.
inline constexpr size_t MAXIMO_COLA = 50;

class Ctabconpre : public Ccontab
{
public:
    Ctabconpre(Cbasedatos& bd, const Cdeftab& def) : Ccontab(bd, def) {}

    /// Frees the queues and the cached phase row, then the plain concept table's start.
    int inicia() override;
    int reabre() override;
    /// The guards of the plain deletion first; then the price cleared, the relations, the
    /// phase rows and (modo != 0) the parametric definition deleted, and the concept, all
    /// in one transaction. 0 or the first failing status (nothing changed then).
    int elimina(int32_t ide, int modo) override;
    /// Prices per phase, scope and display currency; the computed budget columns.
    int valor_descriptor(int32_t clave, Ccampo& campo, Cdato& valor) override;
    /// The price rules (documents, decomposed and percentage concepts), phase values, and
    /// the recalculation marks. 0 or the error.
    int graba_descriptor(int32_t ide, Ccampo& campo, Cdato& valor) override;
    /// The plain creation, then one phase row for every phase 1..N, in one transaction.
    int32_t crea(int32_t tipo, int32_t clase, const char* codigo) override;
    /// In a budget a code names one concept: the first with that code, whatever the type
    /// and class the key gives. 0 when none.
    int32_t busca(const char* clave) override;
    /// Copy from another document (copia_de): with phases an existing concept of that key
    /// is answered as it is; a copied concept gets its phase rows and phase values.
    int32_t copia_codigo(Ctabla& origen, int32_t ide_origen, Copciones_traslado& opciones,
                         const char* codigo, int32_t tipo, int32_t clase) override;
    /// The recalculation command: 0 switches automatic calculation (on through a full
    /// recalculation), 1 logs differences, 2 traces, 3 traces without showing. 0 or error.
    int recalcula_todo(int modo = 0) override;

    void marca_cambio(int32_t concepto, int32_t fase = -1) override;
    void marca_padres(int32_t concepto, int32_t fase) override;
    void marca_relacion(int32_t relacion, int32_t fase = -1) override;

    /// Forgets the cached concept and phase row (callers that write tip, cla or fascon
    /// rows by plain SQL).
    void olvida();
    /// The `fascon` row of a concept in the current phase (0 in the budget, or when it has
    /// none), cached for the last concept and phase asked.
    int32_t fila_fase_concepto(int32_t concepto);

    /// Pending recalculation queues, one per phase (0 the budget).
    std::vector<std::vector<int32_t>>& colas() { return m_colas; }
    Cpresupuesto& documento();

private:
    int32_t m_fila_con = -1, m_fila_fas = -1, m_fila = 0;
    std::vector<std::vector<int32_t>> m_colas;
};

/// Writes a price into a concept or phase row: scope 0 writes `pre` (and `bc3pre` when
/// `bc3`); another scope edits its entry "a<n>v" of `amb` ("r" for a decomposed concept),
/// removed when the value is empty or equals `pre`. 0 or the error of the write.
[[nodiscard]] int graba_precio(const Cdato& valor, Ctabla& tabla, int32_t registro, int32_t ambito,
                               bool descompuesto, bool bc3);
