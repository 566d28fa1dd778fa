/*
 * Spells a number's absolute value in Spanish capital words, each word passed through the active
 * language by LEN. letras_entero and letras_real split the magnitude into a count of billions
 * (units of 10^12), a count of millions, the units below a million and, for letras_real, a decimal
 * fraction. letras_grupos turns these parts into a word list through letras_millares,
 * letras_centenas and palabra_numero, then joins it with blanks into a temporary text. The sign is
 * dropped, and magnitudes of 10^18 or more give "********".
 */
#include "framework/core/letras.h"

#include <charconv>
#include <cmath>
#include <string>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/redondeo.h"

namespace
{

// Joins the words with single blanks and returns the result through texto_temporal; an empty list
// gives "".
const char* une_palabras(const Cpalabras& lista)
{
    std::string s;
    for (const char* p : lista) {
        if (!s.empty())
            s += ' ';
        s += p;
    }
    return texto_temporal(s.c_str());
}

// Adds the words for a count of billions or millions followed by its unit name. A zero count adds
// nothing, and only 1 takes the singular. The count is masculine and shortened, so 21 gives
// "VEINTIUN MILLONES" and 1 gives "UN MILLON".
void grupo_mayor(int32_t n, Cpalabras& lista, const char* singular, const char* plural)
{
    if (n == 0)
        return;
    letras_millares(true, n, lista, false);
    lista.push_back(n == 1 ? singular : plural);
}

} // namespace

// The word for 1 to 99 or for a whole hundred from 100 to 900; any other value gives "".
// `femenino` outranks `apocope` and only changes the forms ending in one and the hundreds from 200
// up. 100 gives "CIENTO", the form used before a remainder.
const char* palabra_numero(int32_t valor, bool femenino, bool apocope)
{
    switch (valor) {
    case 1:
        return femenino ? LEN("UNA") : apocope ? LEN("UN") : LEN("UNO");
    case 2:
        return LEN("DOS");
    case 3:
        return LEN("TRES");
    case 4:
        return LEN("CUATRO");
    case 5:
        return LEN("CINCO");
    case 6:
        return LEN("SEIS");
    case 7:
        return LEN("SIETE");
    case 8:
        return LEN("OCHO");
    case 9:
        return LEN("NUEVE");
    case 10:
        return LEN("DIEZ");
    case 11:
        return LEN("ONCE");
    case 12:
        return LEN("DOCE");
    case 13:
        return LEN("TRECE");
    case 14:
        return LEN("CATORCE");
    case 15:
        return LEN("QUINCE");
    case 16:
        return LEN("DIECISEIS");
    case 17:
        return LEN("DIECISIETE");
    case 18:
        return LEN("DIECIOCHO");
    case 19:
        return LEN("DIECINUEVE");
    case 20:
        return LEN("VEINTE");
    case 21:
        return femenino ? LEN("VEINTIUNA") : apocope ? LEN("VEINTIUN") : LEN("VEINTIUNO");
    case 22:
        return LEN("VEINTIDOS");
    case 23:
        return LEN("VEINTITRES");
    case 24:
        return LEN("VEINTICUATRO");
    case 25:
        return LEN("VEINTICINCO");
    case 26:
        return LEN("VEINTISEIS");
    case 27:
        return LEN("VEINTISIETE");
    case 28:
        return LEN("VEINTIOCHO");
    case 29:
        return LEN("VEINTINUEVE");
    case 30:
        return LEN("TREINTA");
    case 31:
        return femenino  ? LEN("TREINTA Y UNA")
               : apocope ? LEN("TREINTA Y UN")
                         : LEN("TREINTA Y UNO");
    case 32:
        return LEN("TREINTA Y DOS");
    case 33:
        return LEN("TREINTA Y TRES");
    case 34:
        return LEN("TREINTA Y CUATRO");
    case 35:
        return LEN("TREINTA Y CINCO");
    case 36:
        return LEN("TREINTA Y SEIS");
    case 37:
        return LEN("TREINTA Y SIETE");
    case 38:
        return LEN("TREINTA Y OCHO");
    case 39:
        return LEN("TREINTA Y NUEVE");
    case 40:
        return LEN("CUARENTA");
    case 41:
        return femenino  ? LEN("CUARENTA Y UNA")
               : apocope ? LEN("CUARENTA Y UN")
                         : LEN("CUARENTA Y UNO");
    case 42:
        return LEN("CUARENTA Y DOS");
    case 43:
        return LEN("CUARENTA Y TRES");
    case 44:
        return LEN("CUARENTA Y CUATRO");
    case 45:
        return LEN("CUARENTA Y CINCO");
    case 46:
        return LEN("CUARENTA Y SEIS");
    case 47:
        return LEN("CUARENTA Y SIETE");
    case 48:
        return LEN("CUARENTA Y OCHO");
    case 49:
        return LEN("CUARENTA Y NUEVE");
    case 50:
        return LEN("CINCUENTA");
    case 51:
        return femenino  ? LEN("CINCUENTA Y UNA")
               : apocope ? LEN("CINCUENTA Y UN")
                         : LEN("CINCUENTA Y UNO");
    case 52:
        return LEN("CINCUENTA Y DOS");
    case 53:
        return LEN("CINCUENTA Y TRES");
    case 54:
        return LEN("CINCUENTA Y CUATRO");
    case 55:
        return LEN("CINCUENTA Y CINCO");
    case 56:
        return LEN("CINCUENTA Y SEIS");
    case 57:
        return LEN("CINCUENTA Y SIETE");
    case 58:
        return LEN("CINCUENTA Y OCHO");
    case 59:
        return LEN("CINCUENTA Y NUEVE");
    case 60:
        return LEN("SESENTA");
    case 61:
        return femenino  ? LEN("SESENTA Y UNA")
               : apocope ? LEN("SESENTA Y UN")
                         : LEN("SESENTA Y UNO");
    case 62:
        return LEN("SESENTA Y DOS");
    case 63:
        return LEN("SESENTA Y TRES");
    case 64:
        return LEN("SESENTA Y CUATRO");
    case 65:
        return LEN("SESENTA Y CINCO");
    case 66:
        return LEN("SESENTA Y SEIS");
    case 67:
        return LEN("SESENTA Y SIETE");
    case 68:
        return LEN("SESENTA Y OCHO");
    case 69:
        return LEN("SESENTA Y NUEVE");
    case 70:
        return LEN("SETENTA");
    case 71:
        return femenino  ? LEN("SETENTA Y UNA")
               : apocope ? LEN("SETENTA Y UN")
                         : LEN("SETENTA Y UNO");
    case 72:
        return LEN("SETENTA Y DOS");
    case 73:
        return LEN("SETENTA Y TRES");
    case 74:
        return LEN("SETENTA Y CUATRO");
    case 75:
        return LEN("SETENTA Y CINCO");
    case 76:
        return LEN("SETENTA Y SEIS");
    case 77:
        return LEN("SETENTA Y SIETE");
    case 78:
        return LEN("SETENTA Y OCHO");
    case 79:
        return LEN("SETENTA Y NUEVE");
    case 80:
        return LEN("OCHENTA");
    case 81:
        return femenino  ? LEN("OCHENTA Y UNA")
               : apocope ? LEN("OCHENTA Y UN")
                         : LEN("OCHENTA Y UNO");
    case 82:
        return LEN("OCHENTA Y DOS");
    case 83:
        return LEN("OCHENTA Y TRES");
    case 84:
        return LEN("OCHENTA Y CUATRO");
    case 85:
        return LEN("OCHENTA Y CINCO");
    case 86:
        return LEN("OCHENTA Y SEIS");
    case 87:
        return LEN("OCHENTA Y SIETE");
    case 88:
        return LEN("OCHENTA Y OCHO");
    case 89:
        return LEN("OCHENTA Y NUEVE");
    case 90:
        return LEN("NOVENTA");
    case 91:
        return femenino  ? LEN("NOVENTA Y UNA")
               : apocope ? LEN("NOVENTA Y UN")
                         : LEN("NOVENTA Y UNO");
    case 92:
        return LEN("NOVENTA Y DOS");
    case 93:
        return LEN("NOVENTA Y TRES");
    case 94:
        return LEN("NOVENTA Y CUATRO");
    case 95:
        return LEN("NOVENTA Y CINCO");
    case 96:
        return LEN("NOVENTA Y SEIS");
    case 97:
        return LEN("NOVENTA Y SIETE");
    case 98:
        return LEN("NOVENTA Y OCHO");
    case 99:
        return LEN("NOVENTA Y NUEVE");
    case 100:
        return LEN("CIENTO");
    case 200:
        return femenino ? LEN("DOSCIENTAS") : LEN("DOSCIENTOS");
    case 300:
        return femenino ? LEN("TRESCIENTAS") : LEN("TRESCIENTOS");
    case 400:
        return femenino ? LEN("CUATROCIENTAS") : LEN("CUATROCIENTOS");
    case 500:
        return femenino ? LEN("QUINIENTAS") : LEN("QUINIENTOS");
    case 600:
        return femenino ? LEN("SEISCIENTAS") : LEN("SEISCIENTOS");
    case 700:
        return femenino ? LEN("SETECIENTAS") : LEN("SETECIENTOS");
    case 800:
        return femenino ? LEN("OCHOCIENTAS") : LEN("OCHOCIENTOS");
    case 900:
        return femenino ? LEN("NOVECIENTAS") : LEN("NOVECIENTOS");
    default:
        return "";
    }
}

// Words for 1 to 999 (letras_millares passes only this range); zero or a negative count adds
// nothing. Exactly 100 is "CIEN", otherwise the hundreds word comes before the remainder, so 121
// gives "CIENTO VEINTIUNO". The hundreds word never needs `apocope`.
void letras_centenas(int32_t n, Cpalabras& lista, bool femenino, bool apocope)
{
    if (n <= 0)
        return;
    if (n == 100) {
        lista.push_back(LEN("CIEN"));
        return;
    }
    if (n / 100 > 0)
        lista.push_back(palabra_numero(n / 100 * 100, femenino, false));
    if (n % 100 != 0)
        lista.push_back(palabra_numero(n % 100, femenino, apocope));
}

// Words for 0 to 999999. From 1000 to 1999 only "MIL" is written, with no word for one before it.
// `apocope` applies only to the last three digits: 21001 gives "VEINTIUN MIL UNO", or "VEINTIUN
// MIL UN" when shortened. With `femenino`, the female form outranks the short one, so 21000 gives
// "VEINTIUNA MIL".
void letras_millares(bool apocope, int32_t n, Cpalabras& lista, bool femenino)
{
    // The count of thousands always takes the short form: VEINTIUN MIL, also before CON.
    if (n >= 2000)
        letras_centenas(n / 1000, lista, femenino, true);
    if (n >= 1000)
        lista.push_back(LEN("MIL"));
    if (n % 1000 > 0)
        letras_centenas(n % 1000, lista, femenino, apocope);
}

// Builds the list from billions, millions, units and fraction. `cifras` is the number of decimal
// digits the fraction was written with. All zero gives "". The units are shortened only when there
// is no fraction, so 21 gives "VEINTIUN" but 21.5 gives "VEINTIUNO CON CINCO".
const char* letras_grupos(int32_t billones, int32_t millones, int32_t unidades, int32_t fraccion,
                          int32_t cifras, bool masculino)
{
    Cpalabras lista;
    grupo_mayor(billones, lista, LEN("BILLON"), LEN("BILLONES"));
    grupo_mayor(millones, lista, LEN("MILLON"), LEN("MILLONES"));
    if (unidades != 0)
        letras_millares(fraccion == 0, unidades, lista, !masculino);
    if (fraccion != 0) {
        // With no whole part, the fraction still needs a leading "CERO" before "CON".
        if (billones == 0 && millones == 0 && unidades == 0)
            lista.push_back(LEN("CERO"));
        lista.push_back(LEN("CON"));
        // One "CERO" is written for each leading zero of the fraction. `potencia` starts at
        // 10^(cifras-1) and drops by tens while it exceeds the fraction. For example, cifras 3 and
        // fraccion 5 write two "CERO" before "CINCO".
        int64_t potencia = 1;
        for (int32_t i = 1; i < cifras; ++i)
            potencia *= 10;
        for (; fraccion < potencia; potencia /= 10)
            lista.push_back(LEN("CERO"));
        letras_millares(true, fraccion, lista, !masculino);
    }
    return une_palabras(lista);
}

// Integer form. The magnitude is negated as unsigned, so the most negative value does not
// overflow; it falls in the asterisk case anyway. For example, 1234567 splits into 0 billions, 1
// million and 234567 units, giving "UN MILLON DOSCIENTOS TREINTA Y CUATRO MIL QUINIENTOS SESENTA Y
// SIETE".
const char* letras_entero(int64_t n, bool masculino)
{
    const uint64_t v = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    if (v >= 1000000000000000000ULL)
        return "********";
    return letras_grupos(static_cast<int32_t>(v / 1000000000000ULL),
                         static_cast<int32_t>(v / 1000000 % 1000000),
                         static_cast<int32_t>(v % 1000000), 0, 0, masculino);
}

// Decimal form with at most `decimales` fraction digits. Rounding uses the value as passed, and an
// out-of-range count is then clamped to 6 digits. The comparison is written as a negation so that
// NaN also gives the asterisks.
const char* letras_real(double x, int32_t decimales, bool masculino)
{
    x = std::fabs(redondea(x, decimales));
    if (!(x < 1e18))
        return "********";
    if (decimales < 0 || decimales > 6)
        decimales = 6;
    // Written without the process locale: its decimal point is always ".".
    char b[64];
    // Any value below 10^18 needs at most 18 integer digits, the point and 6 decimals, well inside
    // the buffer.
    const auto fin = std::to_chars(b, b + sizeof b, x, std::chars_format::fixed, 6);
    const std::string texto(b, fin.ptr);
    const size_t punto = texto.find('.');
    // Keeps the first `decimales` digits and drops their trailing zeros, so the digit count passed
    // on counts only significant places. For example, 3.50 with 2 decimals keeps "5" and gives
    // "TRES CON CINCO", while 3.05 keeps "05" and gives "TRES CON CERO CINCO". With 0 decimals
    // nothing is kept and the fraction is 0.
    std::string decimal = texto.substr(punto + 1, static_cast<size_t>(decimales));
    while (!decimal.empty() && decimal.back() == '0')
        decimal.pop_back();
    const int32_t fraccion = decimal.empty() ? 0 : std::stoi(decimal);
    // The whole part is read back from the digits before the point, so it matches the written,
    // rounded text.
    uint64_t entero = 0;
    for (size_t i = 0; i < punto; ++i)
        if (texto[i] >= '0' && texto[i] <= '9')
            entero = entero * 10 + static_cast<uint64_t>(texto[i] - '0');
    return letras_grupos(static_cast<int32_t>(entero / 1000000000000ULL),
                         static_cast<int32_t>(entero / 1000000 % 1000000),
                         static_cast<int32_t>(entero % 1000000), fraccion,
                         static_cast<int32_t>(decimal.size()), masculino);
}
