// A shift's stored timetable ("hours|h:m-h:m;..." lines) as a project from elsewhere holds it:
// the eight hours read from it, and each line's timetable read and rebuilt. Hours are finite
// and a rebuilt timetable reads back the same hours and text.
#include <cmath>
#include <cstdint>
#include <string>

#include "app/works/turnos.h"
#include "fuzz/apoyo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam)
{
    const std::string texto(reinterpret_cast<const char*>(datos), tam);
    const std::string hor = texto.c_str(); // stored texts end at the first zero
    double horas[8];
    horas_turno(hor.c_str(), horas);
    size_t i = 0;
    while (i <= hor.size()) {
        size_t f = hor.find('\n', i);
        if (f == std::string::npos)
            f = hor.size();
        const std::string linea = hor.substr(i, f - i);
        i = f + 1;
        std::string r, r2;
        const double h = horas_horario(horario_linea(linea).c_str(), r);
        if (!std::isfinite(h))
            fuzz::fallo("timetable hours are not finite");
        if (std::fabs(horas_horario(r.c_str(), r2) - h) > 1e-9 || r2 != r)
            fuzz::fallo("a rebuilt timetable does not read back the same");
    }
    return 0;
}
