// What a FIEBDC-3 import brought into a project, as the text of the import information:
// the importer's information and incidences, the project's decimals and a census of its
// tables (record counts and sizes). Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/exchange/importa.h"

class Cpresupuesto;

/// One table of the census.
struct Cfila_censo {
    int32_t papel = 0;    // document table kind (1 and 7 relations, 4 lists, 9 typed concepts)
    int32_t tipo = -1;    // concept type of a table of typed concepts; -1 for the others
    std::string etiqueta; // translated label
    std::string base;     // base table; empty when none
    std::string tabla;    // table name
    int64_t numero = 0;   // records
    int32_t tamano = 0;   // bytes of one record
};

/// Counts the records of every table of the project that has a document table kind, under
/// the progress "Contando registros de la base de datos". Tables with records become rows,
/// sorted: higher kind first; typed concepts by concept type, the rest by label. A count
/// that fails skips its table. 0, or -2 when the person stopped it (the rows counted so far
/// are kept and the interruption recorded).
[[nodiscard]] int cuenta_registros(Cpresupuesto& doc, std::vector<Cfila_censo>& filas);

/// The import information as text (1252, LF line ends): the pages "Información",
/// "Conceptos" (the census with its total row), "Decimales" and "Incidencias".
std::string texto_informacion_bc3(Cpresupuesto& doc, const std::vector<Cincidencia>& incidencias,
                                  const std::vector<Cfila_censo>& censo);
