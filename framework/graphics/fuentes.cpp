/*
 * Maps a Windows face name, plus the pitch-and-family bits of a LOGFONT, to an installed Qt
 * family, and turns a LOGFONT height into an em size in pixels. familia_fuente tries three things
 * in turn: a fixed substitution table, then the name itself if Qt's font database knows it, then a
 * fallback chosen from the pitch and family bits. em_de_altura measures each family, style and
 * weight once at 1000 pixels and keeps the ratio of cell height to em in a static cache shared by
 * all calls.
 */
#include "framework/graphics/fuentes.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "framework/core/utf8.h"

namespace
{

const QString SANS = QStringLiteral("Liberation Sans");
const QString SERIF = QStringLiteral("Liberation Serif");
const QString MONO = QStringLiteral("Liberation Mono");
const QString ANCHA = QStringLiteral("DejaVu Sans");
const QString ESTRECHA = QStringLiteral("DejaVu Sans Condensed");

struct Csustituta {
    const char* cara; // lower case
    const QString* familia;
};

// Windows faces by the family whose widths match them best.
const Csustituta SUSTITUTAS[] = {
    {"arial", &SANS},
    {"arial narrow", &SANS},
    {"helvetica", &SANS},
    {"ms sans serif", &SANS},
    {"microsoft sans serif", &SANS},
    {"ms shell dlg", &SANS},
    {"ms shell dlg 2", &SANS},
    {"segoe ui", &SANS},
    {"calibri", &SANS},
    {"system", &SANS},
    {"verdana", &ANCHA},
    {"tahoma", &ESTRECHA},
    {"times new roman", &SERIF},
    {"times", &SERIF},
    {"ms serif", &SERIF},
    {"georgia", &SERIF},
    {"garamond", &SERIF},
    {"book antiqua", &SERIF},
    {"courier new", &MONO},
    {"courier", &MONO},
    {"lucida console", &MONO},
    {"consolas", &MONO},
    {"fixedsys", &MONO},
};

// FF_ROMAN, FF_MODERN of the pitch-and-family byte; FIXED_PITCH in its low bits.
constexpr int FF_ROMAN = 0x10;
constexpr int FF_MODERN = 0x30;
constexpr int FIXED_PITCH = 1;

} // namespace

QString familia_fuente(const char* cara, int tono_familia)
{
    // Trailing spaces are cut and the name is lower-cased, so "ARIAL " matches the table row
    // "arial".
    std::string c = cara ? cara : "";
    while (!c.empty() && c.back() == ' ')
        c.pop_back();
    std::string minus;
    for (char ch : c)
        minus += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // The table is checked before the font database, so a listed face maps to its substitute even
    // when a font of that very name is installed.
    for (const Csustituta& s : SUSTITUTAS)
        if (minus == s.cara)
            return *s.familia;
    if (!c.empty()) {
        // The 1252 name is converted to UTF-8 for Qt.
        QString q = QString::fromUtf8(a_utf8(c));
        if (QFontDatabase::hasFamily(q))
            return q;
    }
    // The low two bits are the pitch and the high nibble is the family. For example, 0x31 gives
    // the mono family, and 0x12 (not fixed, roman) gives the serif family.
    if ((tono_familia & 3) == FIXED_PITCH || (tono_familia & 0xF0) == FF_MODERN)
        return MONO;
    if ((tono_familia & 0xF0) == FF_ROMAN)
        return SERIF;
    return SANS;
}

int em_de_altura(const QString& familia, int peso, bool cursiva, int alto, int defecto)
{
    // A negative height is the character height, which is the em size itself: -16 gives 16.
    if (alto < 0)
        return -alto;
    if (alto == 0)
        return defecto;
    // Cell height over em size, from the design at a large size.
    static QHash<QString, double> razones;
    // The key joins family, 'c' or 'r' for italic, and the weight, so each style is measured only
    // once.
    QString clave = familia + QChar(cursiva ? 'c' : 'r') + QString::number(peso);
    auto it = razones.find(clave);
    double razon;
    if (it == razones.end()) {
        QFont f(familia);
        f.setPixelSize(1000);
        f.setWeight(static_cast<QFont::Weight>(peso > 0 ? peso : 400));
        f.setItalic(cursiva);
        f.setHintingPreference(QFont::PreferNoHinting);
        QFontMetricsF fm(f);
        // Measured at 1000 px without hinting, so that pixel rounding does not distort the ratio.
        razon = (fm.ascent() + fm.descent()) / 1000.0;
        // A non-positive ratio becomes 1, which avoids dividing by zero and lets the cell height
        // stand as the em.
        if (razon <= 0)
            razon = 1;
        razones.insert(clave, razon);
    } else {
        razon = it.value();
    }
    // For example, a ratio of 1.15 and a cell height of 23 give lround(20.0) = 20. The result is
    // never below 1.
    return std::max(1, static_cast<int>(std::lround(alto / razon)));
}
