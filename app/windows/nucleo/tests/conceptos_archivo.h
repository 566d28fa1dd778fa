// Counting the concepts of a closed project file straight from SQLite.
#pragma once
#include <sqlite3.h>

#include <cstdint>
#include <string>

/// Rows of table "con" in the file; -1 when it cannot be read.
inline int32_t conceptos_archivo(const std::string& archivo)
{
    sqlite3* bd = nullptr;
    int32_t n = -1;
    if (sqlite3_open_v2(archivo.c_str(), &bd, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(bd, "select count(*) from con", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
    }
    sqlite3_close(bd);
    return n;
}
