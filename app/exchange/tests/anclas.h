// The folder of the real FIEBDC-3 files of other programs for the tests: the environment's
// CUBREL_ANCLAS_BC3, else the one the build found (ANCLAS_BC3); empty when there is none.
#pragma once
#include <cstdlib>
#include <string>

inline std::string carpeta_anclas()
{
    if (const char* e = std::getenv("CUBREL_ANCLAS_BC3"); e && *e)
        return e;
    return ANCLAS_BC3;
}
