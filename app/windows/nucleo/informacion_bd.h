// The database information of the information panel: the tables of an open project with
// their number of records and an estimate of their size, sorted by table category, with a
// total row. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Cpresupuesto;

/// One table (or the total row: category 0, no names).
struct Cfila_informacion {
    std::int32_t categoria = 0; // the table's document kind: 10 concepts .. 0 others
    std::int32_t tipo = 0;      // concept type of an entity table (category 9)
    const char* etiqueta = nullptr;
    const char* padre = nullptr;
    const char* tabla = nullptr;
    std::int64_t registros = 0;
    std::int64_t tamano = 0; // record size; the total bytes on the total row
    bool total = false;
};

/// Status of an interrupted count.
inline constexpr int CUENTA_INTERRUMPIDA = -2;

/// Fills `filas` with the tables of `doc` that hold records (tables without keys skipped),
/// sorted, and the total row when any record was counted. A failed count is logged and left
/// out. 0, or CUENTA_INTERRUMPIDA (rows counted so far, unsorted, no total) when the person
/// stops the progress.
[[nodiscard]] int cuenta_registros(std::vector<Cfila_informacion>& filas, Cpresupuesto& doc);
/// The bytes of a row: records x record size, or the total's bytes.
std::int64_t bytes_fila(const Cfila_informacion& f);
