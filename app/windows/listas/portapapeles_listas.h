// The program's internal clipboard of rows as the list models use it: source and drop
// grids, paste position, the source project's path and table name, the row ids and the
// ids of the concepts they refer to. And the copy map: records already copied from another
// project in this run, so that two pasted rows that refer to one record copy it once.
// Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "framework/core/lis.h"

class Ctabla;

struct Cportapapeles_filas {
    const void* origen = nullptr;  // the grid where the copy or the drag began
    const void* destino = nullptr; // the grid rows were dropped on (null: paste by command)
    int32_t posicion = -1;         // the drop row, -1 when none
    std::string ruta;              // the source project's file path
    std::string tabla;             // the source table name
    Clis ides{4};                  // rows
    Clis ides2{4};                 // concepts the rows refer to

    /// Frees texts and lists, resets the grids and the position.
    void limpia();
};

/// The one clipboard of the program.
Cportapapeles_filas& portapapeles_filas();

/// The copy map: (source path, table, source id) to the id in the destination project.
class Cmapa_copias
{
public:
    /// The destination id of a record already copied into `destino`'s file, 0 when none or
    /// when that record no longer exists.
    int32_t busca(const std::string& origen, Ctabla& tabla, int32_t ide, const std::string& destino);
    void anota(const std::string& origen, Ctabla& tabla, int32_t ide, const std::string& destino,
               int32_t nuevo);
    void limpia() { m_mapa.clear(); }

private:
    std::map<std::tuple<std::string, std::string, std::string, int32_t>, int32_t> m_mapa;
};
Cmapa_copias& mapa_copias();
