// The record windows of the planning: tasks (with the dialog that divides a task), shifts,
// people, equipment, and the two windows of miscellaneous concepts (the unit window of the
// budget window and the lighter one of other document windows). Window framework (Qt
// Widgets).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/windows/venCON.h"
#include "app/works/planificacion.h"

class venPRE;

/// A read-only list of records shown in a grid of a record window: its ids and, per column,
/// the text of a record.
struct Clista_ficha {
    std::int32_t rejilla = 0;
    std::int32_t pagina = 0;
    std::vector<std::int32_t> ides;
    std::vector<std::function<std::string(std::int32_t)>> columnas;
};

/// Base of the planning record windows: lists filled from queries, drawn and opened.
class venFICHA : public venCON
{
public:
    venFICHA(venDOC& ventana, std::int32_t tipo, const char* ayuda);
    std::intptr_t mensaje(Cmensaje& m) override;
    void refresca() override;
    /// Fills a list with the ids of a query (the current concept as its one "%d"). 0 or error.
    int rellena(Clista_ficha& l, const char* consulta);
    /// The lists, and the refresh of those on the shown pages.
    std::vector<Clista_ficha*> listas_ficha;
    virtual void refresca_listas() {}
    Clista_ficha* lista_de(std::int32_t rejilla);

protected:
    /// A list layout: grid `rejilla` in container `padre` with the titles and weights.
    static std::string rejilla(std::int32_t padre, std::int32_t rejilla, const char* titulo,
                               const std::vector<std::pair<const char*, int>>& columnas);
    /// Standard columns of concepts: code and summary.
    void columnas_concepto(Clista_ficha& l);
};

class venTAR : public venFICHA
{
public:
    explicit venTAR(venDOC& ventana);
    [[nodiscard]] int construye(const char* opciones);
    std::intptr_t mensaje(Cmensaje& m) override;
    void refresca_listas() override;
    std::vector<Crecurso_cantidad>& consumos() { return m_consumos; }

private:
    Clista_ficha m_dependientes, m_dependencias, m_actividad, m_unidad, m_consumo;
    std::vector<Crecurso_cantidad> m_consumos;
};

class venTUR : public venFICHA
{
public:
    explicit venTUR(venDOC& ventana);
    ~venTUR() override;
    [[nodiscard]] int construye(const char* opciones);
    std::intptr_t mensaje(Cmensaje& m) override;
    int cambio(Cmensaje& m) override;
    void refresca_listas() override;
    /// The eight day lines of the shown shift.
    const std::vector<std::string>& lineas() const { return m_lineas; }
    /// Types the hours (`horario` false) or the timetable of day d (0..7) and writes `hor`.
    [[nodiscard]] int escribe_dia(int d, bool horario, const char* texto);
    /// Copies the holiday list into the parallel project, whose shift window must be open in
    /// edit mode on the same page. 0, or the error recorded.
    [[nodiscard]] int copia_festivos_paralelo();

private:
    void guarda_festivos_cambiados();
    Clista_ficha m_personas, m_equipos;
    std::vector<std::string> m_lineas;
    bool m_festivos_cambiados = false;
};

/// People (type 20, `tabla` "per") and equipment (type 25, "equ").
class venPER : public venFICHA
{
public:
    venPER(venDOC& ventana, bool equipos);
    [[nodiscard]] int construye(const char* opciones);
    std::intptr_t mensaje(Cmensaje& m) override;
    int cambio(Cmensaje& m) override;
    void refresca_listas() override;
    std::int32_t mes() const { return m_mes; }
    const double* horas() const { return m_horas; }

private:
    bool m_equipos;
    Clista_ficha m_turnos, m_partes;
    std::int32_t m_mes;
    std::int32_t m_semana = 0;
    char m_tipos[31] = {};
    double m_horas[31] = {};
};

/// The unit window of the budget window (`unidad`) or the lighter window of miscellaneous
/// concepts of other document windows.
class venVAR : public venFICHA
{
public:
    venVAR(venDOC& ventana, bool unidad);
    [[nodiscard]] int construye(const char* opciones);
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor) override;
    void refresca_listas() override;

private:
    bool m_unidad;
    std::int32_t m_clase_vista = -1;
    Clista_ficha m_descomposicion, m_padres, m_tareas, m_documentos;
};

/// Creates the planning record window of a concept type of `ventana` (12, 20, 25, 41, and 2
/// as the unit window of a budget window or the window of miscellaneous concepts
/// elsewhere). The window, or null for another type or after recording the error.
venCON* abre_ficha_planificacion(venDOC& ventana, std::int32_t tipo, const char* opciones);

/// The dialog that divides a task: asks the parts, the days between them and the
/// distribution, and divides. 0 when divided, 1 when cancelled.
int dialogo_divide_tarea(venCON& ventana, std::int32_t tarea);
