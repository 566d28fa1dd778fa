// Texts of dates, times and periods: patterns of repeated letters, fixed kinds (SQL date
// literals among them), single-letter patterns, period names and the stopwatch. Results are
// temporary texts (1252) of the scratch area; names pass through the translator. No Qt.
#pragma once
#include <cstdint>

/// Default patterns (settings "fechas" and "horas" of "estado", set at start-up); null or
/// empty restores "dd/mm/aaaa" and "h:mm".
void pon_patron_fecha(const char* patron);
void pon_patron_hora(const char* patron);
const char* patron_fecha();
const char* patron_hora();
/// Reads the settings "fec2" (completion mode, `pon_modo_fecha`), "fechas" and "horas" of
/// "estado" through the installed store (entorno.h); absent ones give mode 0 and the default
/// patterns. Called by the start-up and again when the options change them.
void inicia_fechas();

/// Translated weekday name of 0-6 (0 Monday); another value is a date whose weekday is used.
const char* nombre_dia(int32_t n);
/// Translated month name of 1-12; another value is a date (`fecha_de_numero`); "" without month.
const char* nombre_mes(int32_t n);

/// The date by a pattern of runs of d, m and a (null or empty: the default pattern);
/// "" for 0, "ERROR" for a negative date.
const char* fecha_texto(int32_t fecha, const char* patron = nullptr);
/// The time by a pattern of runs of h, m and s (null or empty: the default); "" for 0.
const char* hora_texto(int32_t hora, const char* patron = nullptr);
/// A day number by fixed kind: 0-5 day/month/year and time forms, 10 "#y/m/d h:m:s#" and
/// 11 "'y/m/d h:m:s'"; "" for no date or another kind.
const char* fecha_hora_texto(double x, int32_t tipo);
/// Date and time by a pattern of single letters with modifiers (null: "d/m/a"); "" for date 0.
const char* fecha_hora_patron(const char* patron, int32_t fecha, int32_t hora);
const char* fecha_hora_formato(double x, const char* patron);
/// Numeric short forms 1-5 of a date for the period texts.
const char* fecha_corta(int32_t fecha, const char* separador, int32_t tipo);
/// Name of the period (`PERIODO_*` of fecha.h) that holds the date, in form 0-4.
const char* periodo_texto(int32_t fecha, int32_t periodo, int32_t forma);
/// yymmdd turned into ddmmyy and back.
int32_t invierte_fecha_corta(int32_t n);

/// Stopwatch: started when created.
class Ccronometro
{
public:
    Ccronometro();
    /// Restarts the count.
    void inicia();
    /// Elapsed time "h:mm:ss" or "mm:ss" ("hh:mm:ss" with `completo`), ".mmm" appended with
    /// `milisegundos`.
    const char* texto(bool completo = false, bool milisegundos = false) const;

    /// The tick source in milliseconds; tests install their own, null restores the clock.
    using Ftic = uint32_t (*)();
    static void pon_tic(Ftic tic);

private:
    uint32_t m_inicio;
};
