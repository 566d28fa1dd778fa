// The program's command line: the switches of the automation server, the import mode with
// its letters, the folder keys and the file argument. Items are the program's arguments as
// the system hands them over (UTF-8). No Qt.
#pragma once
#include <cstdint>
#include <string>

/// Registration switch found on the command line.
enum class Cregistro_servidor {
    ninguno,
    registra, // "RegServer"
    elimina,  // "UnregServer"
};

/// What the command line asks of the program.
struct Clinea_ordenes {
    bool automatizacion = false; // "Embedding": started by the bus
    Cregistro_servidor registro = Cregistro_servidor::ninguno;
    bool importa = false;  // import mode ("/importa", "/importa_...")
    int32_t letra_d = 1;   // decompositions: 1 all, 2 only those of folders
    int32_t letra_m = 1;   // measurements: 1 broken down, 2 totals only, 3 none
    std::string documento; // the file argument; empty when none
    std::string publica;   // "pub=" value; empty when not given
    std::string privada;   // "dir=" value; empty when not given
    std::string lenguaje;  // "len=" value; empty when not given
};

/// The registration or start switch of an item: a '-' or '/' followed by "Embedding",
/// "UnregServer" or "RegServer" (case ignored). Answers 0 for none, 1 Embedding, 2
/// RegServer, 3 UnregServer.
int interruptor_servidor(const char* item);
/// Whether an item is the import switch: "/importa" alone or followed by '_' and the option
/// letters (case ignored); the letters then go to `d` and `m` (1 when absent or bare; d
/// bounded to 1..2, m to 1..3), which are left alone for a plain "/importa".
bool interruptor_importa(const char* item, int32_t& d, int32_t& m);

/// Reads the items after the program name. Only the last item can be a server switch (it
/// must be the last thing on the line); after "Embedding" the rest of the line is not read
/// (the program was started by the bus, without a file). Fills `ordenes` from scratch.
void lee_linea_ordenes(int argc, const char* const* argv, Clinea_ordenes& ordenes);
