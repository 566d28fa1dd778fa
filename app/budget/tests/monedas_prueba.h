// The shipped data folder as the program's public folder, so that the currency table of
// the tests is the one the program ships.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/budget/tabmon.h"
#include "framework/core/mem.h"
#include "framework/sys/programa.h"

/// Points the public folder at CUBREL_DATOS_PRUEBA and an empty private folder, then reads
/// the currency table again. False (with a failure) when the folder is not given.
inline bool usa_datos_programa()
{
    const char* d = std::getenv("CUBREL_DATOS_PRUEBA");
    if (!d || !*d) {
        ADD_FAILURE() << "CUBREL_DATOS_PRUEBA not set";
        return false;
    }
    const std::filesystem::path privada =
        std::filesystem::temp_directory_path() / ("cubrel_mon_" + std::to_string(getpid()));
    std::filesystem::create_directories(privada);
    pon_programa(d, privada.string().c_str(), "cubrel");
    if (recarga_monedas() != 0) {
        ADD_FAILURE() << ultimo_error;
        return false;
    }
    return true;
}
