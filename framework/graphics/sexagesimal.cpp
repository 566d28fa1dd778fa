/*
 * Converts hours (or degrees), minutes and seconds between fields, hhmmss integers, decimal hours
 * and text. Every setter writes the three fields with one sign and then calls normaliza. normaliza
 * carries overflowing seconds and minutes through 64-bit locals and then either settles a signed
 * duration or wraps a time of day. The readers take the size of each field and take the sign from
 * es_negativo, where the first nonzero field, hours first, decides. The helpers in the unnamed
 * namespace do the carrying and clamp results to the int32 range.
 */
#include "framework/graphics/sexagesimal.h"

#include <cmath>
#include <cstdlib>

#include "framework/core/mem.h"
#include "framework/graphics/rec.h"

namespace
{

// The carrying loops of the rules, done by division so that huge fields do not spin: `bajo`
// (seconds or minutes) is brought into 0..59 (positive) or -59..0 (negative), `alto` takes the
// carry.
void acarrea_campo_positivo(int64_t& bajo, int64_t& alto)
{
    if (bajo < 0) {
        // Rounds up, so a negative field lands in 0..59: -61 seconds gives k = 2, leaving 59
        // seconds and borrowing two minutes.
        int64_t k = (-bajo + 59) / 60;
        bajo += 60 * k;
        alto -= k;
    }
    if (bajo > 59) {
        // Plain division leaves the remainder: 125 seconds gives k = 2, leaving 5 seconds and
        // adding two minutes.
        int64_t k = bajo / 60;
        bajo -= 60 * k;
        alto += k;
    }
}

void acarrea_campo_negativo(int64_t& bajo, int64_t& alto)
{
    if (bajo > 0) {
        // Mirror of the positive case: 0:-2:30 has seconds 30, k = 1, so seconds become -30 and
        // minutes -1, giving 0:-1:-30, still -90 seconds.
        int64_t k = (bajo + 59) / 60;
        bajo -= 60 * k;
        alto += k;
    }
    if (bajo < -59) {
        int64_t k = -bajo / 60;
        bajo += 60 * k;
        alto -= k;
    }
}

void acarrea_positivo(int64_t& h, int64_t& m, int64_t& s)
{
    // Seconds go first so that their carry into minutes is itself carried on into hours.
    acarrea_campo_positivo(s, m);
    acarrea_campo_positivo(m, h);
}

void acarrea_negativo(int64_t& h, int64_t& m, int64_t& s)
{
    acarrea_campo_negativo(s, m);
    acarrea_campo_negativo(m, h);
}

bool es_negativo(int64_t h, int64_t m, int64_t s)
{
    // The first nonzero field sets the sign, so 0:-5:10 counts as negative.
    return h < 0 || (h == 0 && m < 0) || (h == 0 && m == 0 && s < 0);
}

int32_t a_int32(int64_t v)
{
    // Clamps to the same bound either way, so this never yields INT32_MIN.
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < -INT32_MAX)
        return -INT32_MAX;
    return static_cast<int32_t>(v);
}

} // namespace

void Csexagesimal::normaliza()
{
    int64_t h = horas, m = minutos, s = segundos;
    // Worked cases: 1:-30:00 is not negative by its hours, so the positive carry gives 0:30:00 and
    // the loop stops; 0:-90:00 is negative and becomes -1:-30:00.
    if (intervalo) {
        bool negativo = es_negativo(h, m, s);
        // Each pass settles the sign; a turn from negative to positive cannot turn back.
        for (int pasada = 0; pasada < 3; ++pasada) {
            if (negativo) {
                acarrea_negativo(h, m, s);
                // Hours of 0 or less mean the negative carry left one sign; a positive hour means
                // the value is really positive, and the next pass carries it that way.
                if (h < 1)
                    break;
                negativo = false;
            } else {
                acarrea_positivo(h, m, s);
                if (h >= 0)
                    break;
                negativo = true;
            }
        }
    } else {
        acarrea_positivo(h, m, s);
        // Negative hours wrap into 0..23, so -1 becomes 23.
        if (h < 0)
            h = ((h % 24) + 24) % 24;
        if (m == 0 && s == 0) {
            // Whole hours keep 24 as the end of the day: 24 stays, 48 becomes 24 and 25 becomes 1.
            if (h > 24)
                h = (h - 1) % 24 + 1; // 24:00:00 stays as the end of the day
        } else if (h > 23) {
            // With minutes or seconds left over, 24:10 is past the day and becomes 0:10.
            h %= 24;
        }
    }
    horas = a_int32(h);
    minutos = static_cast<int32_t>(m);
    segundos = static_cast<int32_t>(s);
}

void Csexagesimal::de_entero(int32_t n)
{
    int32_t signo = n < 0 ? -1 : 1;
    // Integer division truncates toward zero, so each part keeps n's sign and abs takes its size:
    // -13045 gives -1, -30 and -45.
    horas = signo * std::abs(n / 10000);
    minutos = signo * std::abs((n / 100) % 100);
    segundos = signo * std::abs(n % 100);
    normaliza();
}

void Csexagesimal::de_decimal(double x)
{
    int32_t signo = x < 0 ? -1 : 1;
    // For -1.51, h = 1, f = 30.6, m = 30 and s = round(36.0) = 36, stored as -1:-30:-36. A second
    // count rounded up to 60 is carried by normaliza.
    double h = std::fabs(std::trunc(x));
    double f = (signo * x - h) * 60;
    double m = std::fabs(std::trunc(f));
    double s = std::fabs(static_cast<double>(entero_redondo((f - m) * 60)));
    // Clamping in double first keeps the cast to int64 in range for huge inputs.
    horas = signo * a_int32(static_cast<int64_t>(std::fmin(h, 2147483647.0)));
    minutos = signo * static_cast<int32_t>(m);
    segundos = signo * static_cast<int32_t>(s);
    normaliza();
}

int32_t Csexagesimal::a_entero() const
{
    // Sizes are summed in 64 bits before clamping: -1:-30:-45 gives 13045, which is returned as
    // -13045.
    int64_t v = std::llabs(segundos) + std::llabs(horas) * 10000LL + std::llabs(minutos) * 100LL;
    return a_int32(es_negativo(horas, minutos, segundos) ? -v : v);
}

double Csexagesimal::a_decimal() const
{
    double v = std::abs(segundos) / 3600.0 + std::abs(minutos) / 60.0 + std::fabs(double(horas));
    return es_negativo(horas, minutos, segundos) ? -v : v;
}

const char* Csexagesimal::texto(int forma, char separador) const
{
    // A zero value gives no text at all, so callers must test for null.
    if (a_decimal() == 0)
        return nullptr;
    char sep = separador ? separador : ':';
    // A value that is not negative gets a space where the minus would go.
    char signo = es_negativo(horas, minutos, segundos) ? '-' : ' ';
    int h = std::abs(horas), m = std::abs(minutos), s = std::abs(segundos);
    // The automatic form drops trailing zero fields: 1:30:00 gives " 1:30" and 2:00:00 gives " 2".
    if (forma == 0) {
        if (m == 0 && s == 0)
            forma = 3;
        else if (s == 0)
            forma = 2;
        else
            forma = 1;
    }
    if (forma == 2)
        return formatea("%c%d%c%02d", signo, h, sep, m);
    if (forma == 3)
        return formatea("%c%d", signo, h);
    return formatea("%c%d%c%02d%c%02d", signo, h, sep, m, sep, s);
}
