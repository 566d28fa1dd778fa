// The project's holiday list as the open project keeps it: dated entries with a comment,
// loaded once from the project and saved when an editing window changed it. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

/// One holiday: its date yyyymmdd (0 while being typed, -1 when the typed date was wrong).
struct Cfestivo {
    int32_t fecha = 0;
    std::string comentario; // 1252
};

struct Clista_festivos {
    std::vector<Cfestivo> lista; // in date order once loaded or saved
    bool cargada = false;
};
