/*
 * Turns the compact format text of report cells into the 47-integer element format, merges formats
 * through inheritance, and gives cells their visible and plain text. Cimpformato::lee walks the
 * text one modifier letter at a time, sometimes with a second letter, and hands the shared pointer
 * to the small readers below, which consume their digits and advance it. hereda and hereda_final
 * fill unset fields from a parent format, and hereda_final also supplies defaults, so a cell's
 * format is complete before it is measured or drawn. redondea_imp turns millimetre lengths, scaled
 * to device units, into clamped integers.
 */
#include "framework/script/informes/imp.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/rtf.h"
#include "framework/graphics/dibimp.h"
#include "framework/graphics/texto.h"

namespace
{

// Characters an integer field may start with and consumes. '.' and '-' are included, so "1.5" is
// skipped whole even though atol reads only 1.
const char* const DIGITOS_ENTERO = "0123456789.-";
// Adds the exponent letters for real fields, so "1e2" is consumed as a single number.
const char* const DIGITOS_REAL = "0123456789.-eE";

// With no number at p this returns defecto unclamped and leaves p where it is. Otherwise it skips
// every character of the set and clamps the value, so "c250" read for the range 0..100 gives 100.
int32_t lee_entero_fmt(const char*& p, int32_t defecto, int32_t minimo, int32_t maximo)
{
    if (!*p || !std::strchr(DIGITOS_ENTERO, *p))
        return defecto;
    long v = std::atol(p);
    while (*p && std::strchr(DIGITOS_ENTERO, *p))
        ++p;
    return static_cast<int32_t>(std::clamp<long>(v, minimo, maximo));
}

// The result is clamped to the largest float magnitude, so scaling it later stays finite. With no
// number at p it returns 0 and p does not move.
double lee_real_fmt(const char*& p)
{
    if (!*p || !std::strchr(DIGITOS_REAL, *p))
        return 0;
    double v = std::atof(p);
    while (*p && std::strchr(DIGITOS_REAL, *p))
        ++p;
    return std::clamp(v, -3.4028234663852886e38, 3.4028234663852886e38);
}

// A length in millimetres times escala device units per millimetre, rounded. "x12.5" at escala 4
// gives 50.
int32_t lee_longitud_fmt(const char*& p, double escala)
{
    return redondea_imp(lee_real_fmt(p) * escala);
}

// Up to six uppercase hex digits, two per channel, packed as red + green*256 + blue*65536. Reading
// stops at the first other character. "FF8000" gives 255 + 128*256 = 33023.
int32_t lee_color_fmt(const char*& p)
{
    if (*p == 'L') {
        ++p;
        return FMT_COLOR_FUENTE;
    }
    int canal[3] = {0, 0, 0};
    for (int i = 0; i < 6; ++i) {
        char c = *p;
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            break;
        canal[i / 2] = canal[i / 2] * 16 + v;
        ++p;
    }
    return canal[0] + canal[1] * 256 + canal[2] * 65536;
}

// Sets a group of sides at once: both horizontal, both vertical or all four.
void pon_varios(Cimpformato& f, std::initializer_list<int> indices, int32_t v)
{
    for (int i : indices)
        f.v[i] = v;
}

// Margins, border and outer spaces of one axis.
int32_t cero_si_nada(int32_t v)
{
    // Unset fields count as zero in the allowance sums.
    return v == FMT_NADA ? 0 : v;
}

} // namespace

int32_t redondea_imp(double x)
{
    // Rounds half away from zero: 2.5 gives 3 and -2.5 gives -floor(3.0) = -3. The clamp keeps the
    // cast inside the int32 range, without its minimum.
    double r = x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5);
    return static_cast<int32_t>(std::clamp(r, -2147483647.0, 2147483647.0));
}

// ---------------------------------------------------------------------------------------
// Element format

void Cimpformato::limpia()
{
    // Every field starts as FMT_NADA, the geometry included, so hereda can tell set fields from
    // unset ones.
    std::fill(v, v + FMT_CAMPOS, FMT_NADA);
}

int Cimpformato::lee(const char* texto, double escala)
{
    if (!texto)
        return 0;
    const char* p = texto;
    // A leading '.' is skipped. A number at the start is the width: scaled when it starts with a
    // digit, but taken as raw device units when it starts with '-'. At escala 4, "30" gives 120
    // while "-5" gives -5.
    if (*p == '.')
        ++p;
    if (*p >= '0' && *p <= '9')
        v[FANCHO] = lee_longitud_fmt(p, escala);
    else if (*p == '-')
        v[FANCHO] = redondea_imp(lee_real_fmt(p));
    // Blanks separate modifiers. Any other character is a modifier letter, sometimes followed by a
    // sub-letter, then its number.
    while (*p) {
        if (*p == ' ' || *p == '\t') {
            ++p;
            continue;
        }
        const char* letra = p;
        char c = *p++;
        char s = *p;
        // sub consumes the second letter only when it matches, so a bare letter falls through to
        // the last else of its case.
        auto sub = [&](char x) {
            if (s == x) {
                ++p;
                return true;
            }
            return false;
        };
        switch (c) {
        case 'x':
            v[FX] = lee_longitud_fmt(p, escala);
            break;
        case 'y':
            v[FY] = lee_longitud_fmt(p, escala);
            break;
        case 'v':
            v[FALTO] = lee_longitud_fmt(p, escala);
            break;
        case 'c':
            v[FTRAMO] = lee_entero_fmt(p, 0, 0, 100);
            break;
        case 'd':
            v[FOPCION_D] = lee_entero_fmt(p, -1, -1, 16);
            break;
        // The bare form packs both alignments into one number from 0 to 8: "a5" gives horizontal
        // 5%3 = 2 and vertical 5/3 = 1.
        case 'a':
            if (sub('h'))
                v[FAH] = lee_entero_fmt(p, 1, 0, 2);
            else if (sub('v'))
                v[FAV] = lee_entero_fmt(p, 1, 0, 2);
            else if (sub('r'))
                v[FESTIRA] = lee_entero_fmt(p, 1, 0, 1);
            else {
                int32_t n = lee_entero_fmt(p, 0, 0, 8);
                v[FAH] = n % 3;
                v[FAV] = n / 3;
            }
            break;
        // Each on/off flag defaults to 1 when no digit follows, so "ln" sets bold and "ln0" clears
        // it. A bare "l" picks font slot 0..4.
        case 'l':
            if (sub('n'))
                v[FNEGRITA] = lee_entero_fmt(p, 1, 0, 1);
            else if (sub('c'))
                v[FCURSIVA] = lee_entero_fmt(p, 1, 0, 1);
            else if (sub('s'))
                v[FSUBRAYA] = lee_entero_fmt(p, 1, 0, 1);
            else if (sub('t'))
                v[FTACHA] = lee_entero_fmt(p, 1, 0, 1);
            else if (sub('f'))
                v[FOPCION_F] = lee_entero_fmt(p, 1, 0, 1);
            else if (sub('o'))
                v[FOPACO] = lee_entero_fmt(p, 1, 0, 1);
            else if (sub('h'))
                v[FANCHO_CAR] = lee_longitud_fmt(p, escala);
            else if (sub('v')) {
                // The size is stored times ten and clamped to 10..1000, so "lv12" gives 120. "lv"
                // with no number stores 0, which selecciona_fuente ignores.
                if (*p && std::strchr(DIGITOS_REAL, *p))
                    v[FTAMANO] = std::clamp(redondea_imp(lee_real_fmt(p) * 10), 10, 1000);
                else
                    v[FTAMANO] = 0;
            } else if (sub('#'))
                v[FCOLOR] = lee_color_fmt(p);
            else if (sub('a'))
                v[FANGULO] = lee_entero_fmt(p, 0, -360, 360);
            else if (sub('r')) {
                // The character right after "lr" is the fill character itself, stored as its byte
                // value. At the end of the text this stores 0.
                v[FRELLENO] = static_cast<unsigned char>(*p);
                if (*p)
                    ++p;
            } else if (sub('j'))
                v[FJUSTIFICA] = lee_entero_fmt(p, 1, 0, 2);
            else if (sub('g'))
                v[FPARTE] = lee_entero_fmt(p, 1, 0, 2);
            else
                v[FLETRA] = lee_entero_fmt(p, 0, 0, 4);
            break;
        // Border styles run 0..3 per side. "bg" reads a width in millimetres; "bp" reads raw
        // device units from 0 to 100.
        case 'b':
            if (sub('i'))
                v[FBORDE_I] = lee_entero_fmt(p, 1, 0, 3);
            else if (sub('d'))
                v[FBORDE_D] = lee_entero_fmt(p, 1, 0, 3);
            else if (sub('s'))
                v[FBORDE_S] = lee_entero_fmt(p, 1, 0, 3);
            else if (sub('n'))
                v[FBORDE_N] = lee_entero_fmt(p, 1, 0, 3);
            else if (sub('h'))
                pon_varios(*this, {FBORDE_S, FBORDE_N}, lee_entero_fmt(p, 1, 0, 3));
            else if (sub('v'))
                pon_varios(*this, {FBORDE_I, FBORDE_D}, lee_entero_fmt(p, 1, 0, 3));
            else if (sub('#'))
                v[FBORDE_COLOR] = lee_color_fmt(p);
            else if (sub('g'))
                v[FBORDE_ANCHO] = lee_longitud_fmt(p, escala);
            else if (sub('p'))
                v[FBORDE_ANCHO] = lee_entero_fmt(p, 1, 0, 100);
            else
                pon_varios(*this, {FBORDE_I, FBORDE_D, FBORDE_S, FBORDE_N},
                           lee_entero_fmt(p, 1, 0, 3));
            break;
        // Inner rules mirror the border modifiers.
        case 'r':
            if (sub('i'))
                v[FRAYA_I] = lee_entero_fmt(p, 1, 0, 3);
            else if (sub('d'))
                v[FRAYA_D] = lee_entero_fmt(p, 1, 0, 3);
            else if (sub('s'))
                v[FRAYA_S] = lee_entero_fmt(p, 1, 0, 3);
            else if (sub('n'))
                v[FRAYA_N] = lee_entero_fmt(p, 1, 0, 3);
            else if (sub('h'))
                pon_varios(*this, {FRAYA_S, FRAYA_N}, lee_entero_fmt(p, 1, 0, 3));
            else if (sub('v'))
                pon_varios(*this, {FRAYA_I, FRAYA_D}, lee_entero_fmt(p, 1, 0, 3));
            else if (sub('#'))
                v[FRAYA_COLOR] = lee_color_fmt(p);
            else if (sub('g'))
                v[FRAYA_ANCHO] = lee_longitud_fmt(p, escala);
            else if (sub('p'))
                v[FRAYA_ANCHO] = lee_entero_fmt(p, 1, 0, 100);
            else {
                // The bare form may add ":left:right" counts of columns the rules skip. "r1:1:2"
                // sets all four rules to style 1 and skips 1 column on the left and 2 on the
                // right; ':' ends each number.
                pon_varios(*this, {FRAYA_I, FRAYA_D, FRAYA_S, FRAYA_N},
                           lee_entero_fmt(p, 1, 0, 3));
                if (*p == ':') {
                    ++p;
                    v[FRAYA_SALTA_I] = lee_entero_fmt(p, 0, 0, 100);
                    if (*p == ':') {
                        ++p;
                        v[FRAYA_SALTA_D] = lee_entero_fmt(p, 0, 0, 100);
                    }
                }
            }
            break;
        case 'm':
        case 'e': {
            // Margins and outer spaces share this code. Sides are at b..b+3 (left, right, top,
            // bottom) with the colour at b+4, matching both the FMARGEN and the FEXTERIOR runs of
            // indices.
            int b = c == 'm' ? FMARGEN_I : FEXTERIOR_I;
            if (sub('i'))
                v[b] = lee_longitud_fmt(p, escala);
            else if (sub('d'))
                v[b + 1] = lee_longitud_fmt(p, escala);
            else if (sub('s'))
                v[b + 2] = lee_longitud_fmt(p, escala);
            else if (sub('n'))
                v[b + 3] = lee_longitud_fmt(p, escala);
            else if (sub('h'))
                pon_varios(*this, {b, b + 1}, lee_longitud_fmt(p, escala));
            else if (sub('v'))
                pon_varios(*this, {b + 2, b + 3}, lee_longitud_fmt(p, escala));
            else if (sub('#'))
                v[b + 4] = lee_color_fmt(p);
            else
                pon_varios(*this, {b, b + 1, b + 2, b + 3}, lee_longitud_fmt(p, escala));
            break;
        }
        default:
            // The message quotes the text from the bad letter to the end.
            return error_mensaje("%s (%s)", LEN("Modificador incorrecto"), letra);
        }
    }
    return 0;
}

void Cimpformato::hereda(const Cimpformato& f)
{
    // Only fields unset here and set in the source are copied. The height is never inherited, so a
    // cell keeps its own measured or given height.
    for (int i = 0; i < FMT_CAMPOS; ++i)
        if (i != FALTO && v[i] == FMT_NADA && f.v[i] != FMT_NADA)
            v[i] = f.v[i];
}

void Cimpformato::hereda_final(const Cimpformato& f)
{
    // After inheriting, every field from FANCHO onward is set; FX and FY may stay FMT_NADA, which
    // the drawing code reads as "at the running position".
    hereda(f);
    if (v[FLETRA] == FMT_NADA)
        v[FLETRA] = 1;
    if (v[FOPCION_D] == FMT_NADA)
        v[FOPCION_D] = -1;
    if (v[FESTIRA] == FMT_NADA)
        v[FESTIRA] = 0;
    // -1 means no fill for the two background colours, and emite_celda reads it as alignment 0.
    for (int i : {FAH, FAV, FMARGEN_COLOR, FEXTERIOR_COLOR})
        if (v[i] == FMT_NADA)
            v[i] = -1;
    if (v[FCOLOR] == FMT_NADA)
        v[FCOLOR] = FMT_COLOR_FUENTE;
    for (int i = FANCHO; i < FMT_CAMPOS; ++i)
        if (v[i] == FMT_NADA)
            v[i] = 0;
}

// For example, margins 2 and 2, outer spaces 1 and 1 and border width 1 give 2+2+1+1+2 = 8.
int32_t Cimpformato::h_izq() const
{
    return cero_si_nada(v[FMARGEN_I]) + cero_si_nada(v[FMARGEN_D]) +
           cero_si_nada(v[FEXTERIOR_I]) + cero_si_nada(v[FEXTERIOR_D]) +
           2 * cero_si_nada(v[FBORDE_ANCHO]);
}

int32_t Cimpformato::h_ver() const
{
    return cero_si_nada(v[FMARGEN_S]) + cero_si_nada(v[FMARGEN_N]) +
           cero_si_nada(v[FEXTERIOR_S]) + cero_si_nada(v[FEXTERIOR_N]) +
           2 * cero_si_nada(v[FBORDE_ANCHO]);
}

// ---------------------------------------------------------------------------------------
// Cells

Cimpcelda::~Cimpcelda()
{
    // Each pointer holds one reference, given up here.
    if (tabla)
        tabla->libera();
    if (grafico)
        grafico->libera();
}

std::string Cimpcelda::texto() const
{
    // Text values are copied with their stored length. Other types go through their formatted
    // form, and an empty value gives an empty string.
    if (valor.tipo() == DATO_VACIO)
        return {};
    if (valor.tipo() == DATO_TEXTO) {
        const char* t = valor.texto();
        return t ? std::string(t, static_cast<size_t>(valor.longitud())) : std::string();
    }
    const char* t = valor.texto_formato(true, false, true);
    return t ? t : "";
}

std::string Cimpcelda::texto_plano() const
{
    // A nested table becomes its rows joined by CRLF and each row's cells joined by a blank. Each
    // cell's texto_plano is used, so deeper tables flatten the same way.
    if (tabla) {
        std::string t;
        for (auto& f : tabla->filas) {
            if (!t.empty())
                t += "\r\n";
            std::string linea;
            for (auto& c : f->celdas) {
                if (!linea.empty())
                    linea += ' ';
                linea += c->texto_plano();
            }
            t += linea;
        }
        return t;
    }
    // Rich text is reduced through texto_rtf, and trailing line breaks are trimmed so the cell
    // does not end in a blank line.
    if (es_rtf()) {
        Clis l = Clis::Clis_texto(valor.texto());
        const char* t = texto_rtf(l);
        std::string r = t ? t : "";
        while (!r.empty() && (r.back() == '\n' || r.back() == '\r'))
            r.pop_back();
        return r;
    }
    return texto();
}

bool Cimpcelda::es_rtf() const
{
    const char* t = valor.texto();
    // The length test keeps strncmp within a value shorter than five bytes.
    return t && valor.longitud() >= 5 && std::strncmp(t, "{\\rtf", 5) == 0;
}
