// OLE Automation dates (VT_DATE): a day number counted from 30 December 1899, whose
// fraction is the time of day (for days before that date the fraction still adds time: -1.25
// is 29 December 1899 at 06:00). Valid from 1 January 100 to 31 December 9999. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct FechaOle {
    int32_t anio = 1899;
    int32_t mes = 12;
    int32_t dia = 30;
    int32_t hora = 0;
    int32_t minuto = 0;
    int32_t segundo = 0;
};

/// First and last day numbers that hold a date (day numbers in between may carry any fraction).
constexpr double FECHA_OLE_MIN = -657434.0; // 1 January 100
constexpr double FECHA_OLE_MAX = 2958465.0; // 31 December 9999

/// SystemTimeToVariantTime: the day number of a date and time. E_INVALIDARG for a day
/// that does not exist, a time out of range or a year outside 100-9999.
[[nodiscard]] int32_t fecha_ole_de_partes(const FechaOle& f, double& dia);
/// VariantTimeToSystemTime: the date and time of a day number, rounded to the nearest
/// second. E_INVALIDARG outside the valid range or for NaN.
[[nodiscard]] int32_t partes_de_fecha_ole(double dia, FechaOle& f);

/// The text of a date as the system writes it for the user: "dd/mm/aaaa", "H:mm:ss", or
/// both with a blank between; the date alone at midnight, the time alone on day 0.
std::string fecha_ole_a_texto(double dia);
/// Reads "d/m/a", "d-m-a" or "d.m.a" (day first; years of two digits 00-29 are 2000-2029,
/// 30-99 are 1930-1999), or ISO "aaaa-mm-dd", each optionally followed by a blank or "T" and
/// a time "h:mm" or "h:mm:ss"; or a time alone (day 0). DISP_E_TYPEMISMATCH for anything else.
[[nodiscard]] int32_t fecha_ole_de_texto(std::string_view texto, double& dia);
