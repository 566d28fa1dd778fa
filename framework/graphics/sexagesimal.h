// Hours (or degrees), minutes and seconds: a duration that may pass a day and be negative, or a
// time of day wrapped into one day. No Qt.
#pragma once
#include <cstdint>

struct Csexagesimal {
    int32_t horas = 0;
    int32_t minutos = 0;
    int32_t segundos = 0;
    int32_t intervalo = 0; // nonzero: a duration; 0: a time of day

    /// Carries and wraps the fields: an interval ends with one sign on all three, a time of day
    /// within 0:00:00 and 24:00:00.
    void normaliza();
    /// From an integer written hhmmss (its sign goes to each field).
    void de_entero(int32_t n);
    /// From decimal hours, seconds rounded half away from zero.
    void de_decimal(double x);
    int32_t a_entero() const;
    double a_decimal() const;
    /// A temporary text (overwritten by later scratch requests), null for a zero value. Forms:
    /// 0 automatic, 2 hours and minutes, 3 hours, any other hours, minutes and seconds. The
    /// separator is ':' when NUL.
    const char* texto(int forma, char separador) const;
};
