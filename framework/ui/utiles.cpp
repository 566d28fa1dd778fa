/*
 * Text and control helpers for the UI layer. Strings are cut to a pixel width with a trailing
 * ellipsis. Spanish tax identifiers are normalised and bank account control digits computed.
 * Numbers become percentages or dotted thousands, comma lists are split into Clis or Clistex and
 * joined back, and numeric ranges are tested and expanded. sigue_goma tracks a rubber band with
 * the mouse, while dibuja_goma draws it on repaint from the same Csegmento; other helpers clear or
 * query controls through Ccontrol or post keystrokes.
 */
#include "framework/ui/utiles.h"

#include <QEventLoop>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/core/colacion.h"
#include "framework/core/fecha.h"
#include "framework/core/fectex.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/utf8.h"
#include "framework/sys/Archivo.h"
#include "framework/ui/bomba.h"
#include "framework/ui/sisven.h"
#include "framework/ui/ven.h"

namespace
{

int ancho_de(const QFontMetrics& fm, const std::string& t)
{
    // Widths are measured on the a_utf8 form of the text, since QString::fromStdString reads
    // UTF-8.
    return fm.horizontalAdvance(QString::fromStdString(a_utf8(t)));
}

std::string abrevia_linea(const QFontMetrics& fm, const std::string& t, int ancho)
{
    if (ancho_de(fm, t) <= ancho)
        return t;
    const int puntos = ancho_de(fm, "...");
    std::size_t n = t.size();
    // Bytes are dropped one at a time from the end, skipping trailing dots and spaces before each
    // test so that the ellipsis never follows them; the longest prefix that fits together with
    // "..." wins.
    while (n > 0) {
        --n;
        while (n > 0 && (t[n - 1] == '.' || t[n - 1] == ' '))
            --n;
        if (n == 0)
            break;
        if (ancho_de(fm, t.substr(0, n)) + puntos <= ancho)
            return t.substr(0, n) + "...";
    }
    // When no prefix fits, fewer dots are used: with "..." 12 pixels wide, a width of 9 gives ".."
    // (27 >= 24), 5 gives "." (15 >= 12), and 3 gives an empty text.
    if (ancho >= puntos)
        return "...";
    if (ancho * 3 >= puntos * 2)
        return "..";
    if (ancho * 3 >= puntos)
        return ".";
    return "";
}

} // namespace

const char* abrevia_texto(const QFont& letra, const char* texto, int ancho)
{
    // A null text gives an empty string, not null.
    if (!texto)
        return texto_temporal("");
    const QFontMetrics fm(letra);
    if (!std::strchr(texto, '\n'))
        return texto_temporal(abrevia_linea(fm, texto, ancho).c_str());
    std::string r;
    const char* p = texto;
    for (;;) {
        const char* fin = std::strchr(p, '\n');
        std::string linea = fin ? std::string(p, fin) : std::string(p);
        // Trailing blanks and control bytes, including the '\r' of a "\r\n" pair, are trimmed
        // before measuring; lines are rejoined with "\r\n", so input split by "\n" comes back with
        // "\r\n".
        while (!linea.empty() && static_cast<unsigned char>(linea.back()) <= ' ')
            linea.pop_back();
        if (!r.empty())
            r += "\r\n";
        r += abrevia_linea(fm, linea, ancho);
        if (!fin)
            break;
        p = fin + 1;
    }
    return texto_temporal(r.c_str());
}

int mide_texto_fuente(const QFont& letra, const char* texto, int& ancho, int& alto)
{
    // No text measures as one empty line.
    return mide_texto_lineas(letra, texto ? texto : "", ancho, alto);
}

double Csegmento::longitud() const
{
    // Differences are taken as double so large coordinates cannot overflow; (0,0) to (3,4) gives
    // 5.
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    return std::sqrt(dx * dx + dy * dy);
}

void Csegmento::punto(bool segundo, std::int32_t& x, std::int32_t& y) const
{
    x = segundo ? x2 : x1;
    y = segundo ? y2 : y1;
}

void dibuja_goma(QPainter& p, const Csegmento& s, int tipo, const Clis* puntos, const Clis* cuentas)
{
    p.setBrush(Qt::NoBrush);
    switch (tipo) {
    case 1:
        p.drawLine(s.x1, s.y1, s.x2, s.y2);
        break;
    case 2:
        // Corners are ordered first, so a band dragged up or left still draws.
        p.drawRect(QRect(QPoint(std::min(s.x1, s.x2), std::min(s.y1, s.y2)),
                         QPoint(std::max(s.x1, s.x2), std::max(s.y1, s.y2))));
        break;
    case 3:
        // Each count in cuentas takes that many points from puntos in order, each shifted by the
        // drag offset x2 - x1, y2 - y1; no more points are taken once puntos runs out.
        if (puntos && cuentas) {
            const int dx = s.x2 - s.x1;
            const int dy = s.y2 - s.y1;
            int k = 0;
            for (int i = 0; i < cuentas->numero(); ++i) {
                const int n = *cuentas->elemento<std::int32_t>(i);
                QPolygon poli;
                for (int j = 0; j < n && k < puntos->numero(); ++j, ++k) {
                    const auto* pt = static_cast<const std::int32_t*>(puntos->elemento(k));
                    poli << QPoint(pt[0] + dx, pt[1] + dy);
                }
                p.drawPolyline(poli);
            }
        }
        break;
    case 4:
        // Type 4 draws a fan from each stored point to the moving end; any other type draws
        // nothing.
        if (puntos)
            for (int i = 0; i < puntos->numero(); ++i) {
                const auto* pt = static_cast<const std::int32_t*>(puntos->elemento(i));
                p.drawLine(pt[0], pt[1], s.x2, s.y2);
            }
        break;
    default:
        break;
    }
}

int sigue_goma(Hventana ventana, Csegmento& s, Hventana ventana_longitud, double escala, int tipo,
               Ccursor cursor, const Clis* puntos, const Clis* cuentas)
{
    (void)puntos;
    (void)cuentas;
    // A window that is gone returns 1 at once, the same as a cancel.
    if (!es_ventana(ventana))
        return 1;
    // Qt has no drawing outside paint events: the band is tracked through the mouse state
    // and the owner repaints from the segment it reads back. Escape is seen as the pump
    // takes it from the queue.
    bool escape = false;
    const Cobservador antes = pon_observador(
        Cobservador{[](Hventana, std::uint32_t m, std::uintptr_t w, std::intptr_t, void* datos) {
                        if (m == WM_KEYDOWN && w == static_cast<std::uintptr_t>(VK_ESCAPE))
                            *static_cast<bool*>(datos) = true;
                    },
                    &escape});
    captura_raton(ventana);
    pon_cursor(cursor);
    int resultado = -1;
    // The loop ends with 1 on Escape or when the window disappears, and with 0 once the left
    // button is released; the end point read on the last pass is kept in every case.
    while (resultado < 0) {
        procesa_eventos(true, 20);
        if (escape || !es_ventana(ventana)) {
            resultado = 1;
            break;
        }
        int x = 0, y = 0;
        posicion_raton(x, y);
        pantalla_a_cliente(ventana, x, y);
        // Only a moved end point triggers a repaint and, when ventana_longitud is given, the
        // length times escala shown with 3 decimals.
        if (x != s.x2 || y != s.y2) {
            s.x2 = x;
            s.y2 = y;
            invalida_ventana(ventana);
            if (ventana_longitud) {
                const double l = s.longitud() * escala;
                pon_texto_ventana_sis(ventana_longitud, real_texto_miles(l, 3));
            }
        }
        if (!tecla_pulsada(VK_LBUTTON))
            resultado = 0;
    }
    // Cursor, capture and observer are restored on every exit before the segment is adjusted.
    pon_cursor(Ccursor::flecha);
    libera_raton();
    pon_observador(antes);
    // Type 2 returns an ordered rectangle, also on cancel: (10,20)-(4,30) becomes (4,20)-(10,30).
    if (tipo == 2) {
        const Csegmento o = s;
        s.x1 = std::min(o.x1, o.x2);
        s.x2 = std::max(o.x1, o.x2);
        s.y1 = std::min(o.y1, o.y2);
        s.y2 = std::max(o.y1, o.y2);
    }
    return resultado;
}

const char* normaliza_nif(const char* texto)
{
    if (!texto)
        return nullptr;
    std::string t = texto;
    while (!t.empty() && static_cast<unsigned char>(t.back()) <= ' ')
        t.pop_back();
    std::size_t i = 0;
    while (i < t.size() && static_cast<unsigned char>(t[i]) <= ' ')
        ++i;
    t.erase(0, i);
    // A leading '-' returns the rest untouched, skipping all formatting.
    if (!t.empty() && t[0] == '-')
        return texto_temporal(t.c_str() + 1);
    std::string s;
    // Inner blanks are removed and every other byte goes through tablas_comparacion[2].
    for (char c : t)
        if (static_cast<unsigned char>(c) > ' ')
            s += static_cast<char>(tablas_comparacion[2][static_cast<unsigned char>(c)]);
    if (s.empty())
        return nullptr;
    std::string prefijo;
    const std::size_t guion = s.find('-');
    // Text with a hyphen is returned as mapped unless it starts with "ES-"; that prefix is kept
    // and the rest formatted, and "ES-" alone returns just the prefix.
    if (guion != std::string::npos) {
        if (s.compare(0, 3, "ES-") != 0)
            return texto_temporal(s.c_str());
        prefijo = "ES-";
        s = s.substr(3);
        if (s.empty())
            return texto_temporal(prefijo.c_str());
    }
    auto letra = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    // final_l needs at least two characters, so a single letter is never both first and last.
    const bool inicial = letra(s.front());
    const bool final_l = s.size() > 1 && letra(s.back());
    std::string cifras;
    // Only digits between the leading and trailing letters count; other bytes are dropped.
    for (std::size_t k = inicial ? 1 : 0; k < s.size() - (final_l ? 1 : 0); ++k)
        if (std::isdigit(static_cast<unsigned char>(s[k])))
            cifras += s[k];
    const long numero = cifras.empty() ? 0 : std::strtol(cifras.c_str(), nullptr, 10);
    // Leading and trailing letters give letter, 7 digits, letter; a leading letter alone gives
    // letter plus 8 digits.
    if (inicial && final_l)
        return formatea("%s%c%07ld%c", prefijo.c_str(), s.front(), numero, s.back());
    if (inicial)
        return formatea("%s%c%08ld", prefijo.c_str(), s.front(), numero);
    // The identity-card letter: the number modulo 23 into the published table.
    static constexpr char LETRAS[] = "TRWAGMYFPDXBNJZSQVHLCKE";
    // A trailing letter is dropped and recomputed: "12345678A" gives 12345678 % 23 = 14,
    // LETRAS[14] is 'Z', so the result is "12345678Z".
    return formatea("%s%08ld%c", prefijo.c_str(), numero, LETRAS[numero % 23]);
}

const char* digitos_control_ccc(const char* entidad_oficina, const char* cuenta)
{
    // Null input, lengths other than 8 and 10, or any non-digit gives null.
    if (!entidad_oficina || !cuenta || std::strlen(entidad_oficina) != 8 ||
        std::strlen(cuenta) != 10 || !solo_digitos(entidad_oficina) || !solo_digitos(cuenta))
        return nullptr;
    // The published rule for Spanish bank account numbers.
    static constexpr int PESOS[10] = {1, 2, 4, 8, 5, 10, 9, 7, 3, 6};
    auto digito = [](int suma) {
        // 11 - remainder is folded so that 11 becomes 0 and 10 becomes 1.
        int r = 11 - suma % 11;
        if (r == 11)
            r = 0;
        if (r == 10)
            r = 1;
        return static_cast<char>('0' + r);
    };
    int s1 = 0;
    // The eight entity and office digits use the weights from the third on: 4, 8, 5, 10, 9, 7, 3,
    // 6.
    for (int i = 0; i < 8; ++i)
        s1 += (entidad_oficina[i] - '0') * PESOS[i + 2];
    int s2 = 0;
    // The ten account digits use all ten weights; "0000000001" sums 6, so its digit is 11 - 6 = 5.
    for (int i = 0; i < 10; ++i)
        s2 += (cuenta[i] - '0') * PESOS[i];
    return formatea("%c%c", digito(s1), digito(s2));
}

const char* ccc_completo(const char* entidad_oficina, const char* cuenta)
{
    const char* d = digitos_control_ccc(entidad_oficina, cuenta);
    // Missing parts and digits that cannot be computed print as "-", so there are always three
    // space-separated fields.
    return formatea("%s %s %s", entidad_oficina && *entidad_oficina ? entidad_oficina : "-",
                    d ? d : "-", cuenta && *cuenta ? cuenta : "-");
}

const char* texto_porcentaje(double valor, int decimales)
{
    // The value is a fraction: 0.125 is passed as 12.5 to real_texto_miles and '%' is appended.
    return formatea("%s%%", real_texto_miles(valor * 100, decimales));
}

const char* texto_porcentaje_vacio(double valor, int decimales)
{
    // Magnitudes below 0.00001 give an empty text instead of a zero percentage.
    if (std::fabs(valor) < 0.00001)
        return texto_temporal("");
    return texto_porcentaje(valor, decimales);
}

double porcentaje_texto(const char* texto)
{
    // atof reads the leading number and stops at a trailing '%': "12.5%" gives 0.125; null gives
    // 0.
    return texto ? std::atof(texto) / 100.0 : 0;
}

std::string texto_miles(long v)
{
    // Digits are grouped in threes from the right with '.': 1234567 gives "1.234.567", -1000 gives
    // "-1.000".
    std::string s = std::to_string(std::labs(v)), r;
    for (size_t i = 0; i < s.size(); ++i) {
        if (i && (s.size() - i) % 3 == 0)
            r += '.';
        r += s[i];
    }
    return v < 0 ? "-" + r : r;
}

bool solo_digitos(const char* texto)
{
    if (!texto || !*texto)
        return false;
    for (const char* p = texto; *p; ++p)
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return false;
    return true;
}

bool solo_caracter(const char* texto, char c)
{
    if (!texto || !*texto)
        return false;
    for (const char* p = texto; *p; ++p)
        if (*p != c)
            return false;
    return true;
}

bool empieza_por_digito(const char* texto)
{
    // True only when the first byte is a digit and no '-' appears anywhere: "12-3" is false.
    return texto && std::isdigit(static_cast<unsigned char>(texto[0])) && !std::strchr(texto, '-');
}

int cuenta_apariciones(const char* texto, char c)
{
    int n = 0;
    for (const char* p = texto; p && *p; ++p)
        n += *p == c;
    return n;
}

const char* primero_fuera_de(const char* texto, const char* conjunto)
{
    if (!texto || !conjunto)
        return nullptr;
    // Returns a pointer into texto at the first byte not in conjunto, or null when every byte is
    // in it or texto is empty.
    for (const char* p = texto; *p; ++p)
        if (!std::strchr(conjunto, *p))
            return p;
    return nullptr;
}

const char* quita_digitos_finales(const char* texto)
{
    // Only the first 255 bytes are kept before stripping: "abc123" gives "abc", "123" gives "".
    std::string t = texto ? std::string(texto).substr(0, 255) : std::string();
    while (!t.empty() && std::isdigit(static_cast<unsigned char>(t.back())))
        t.pop_back();
    return texto_temporal(t.c_str());
}

const char* corta_en_texto(const char* texto, const char* marca)
{
    if (!texto || !marca || !*marca)
        return texto;
    const char* p = std::strstr(texto, marca);
    if (!p)
        return texto;
    return texto_temporal(std::string(texto, p).c_str());
}

const char* ajusta_longitud(const char* texto, int longitud, const char* relleno, bool al_principio)
{
    if (longitud < 1)
        return nullptr;
    // Lengths are capped at 8191, and longer texts are truncated.
    longitud = std::min(longitud, 8191);
    std::string t = texto ? texto : "";
    if (static_cast<int>(t.size()) >= longitud)
        return texto_temporal(t.substr(0, static_cast<std::size_t>(longitud)).c_str());
    std::string r;
    const std::string f = relleno ? relleno : " ";
    // relleno is appended once per missing byte, so a longer filler goes past the length: "ab" to
    // 5 with "xy" gives "abxyxyxy".
    for (int i = static_cast<int>(t.size()); i < longitud; ++i)
        r += f;
    return texto_temporal(al_principio ? (r + t).c_str() : (t + r).c_str());
}

const char* fecha_hora_sencilla(std::int32_t fecha, std::int32_t hora)
{
    std::string r;
    if (fecha)
        r = fecha_texto(fecha);
    if (hora) {
        if (!r.empty())
            r += ' ';
        // hora is HHMMSS: 93005 gives "09:30:05"; a zero date or time is left out.
        r += formatea("%02d:%02d:%02d", hora / 10000, hora / 100 % 100, hora % 100);
    }
    return texto_temporal(r.c_str());
}

std::int32_t fecha_extremo_mes(std::int32_t ano, std::int32_t mes, bool ultimo)
{
    // Dates are yyyymmdd integers: month 4 gives day 01 of that month, and the last day adds
    // dias_mes instead of 1.
    const std::int32_t primero = ano * 10000 + mes * 100 + 1;
    if (!ultimo)
        return primero;
    return ano * 10000 + mes * 100 + dias_mes(mes, ano);
}

void lista_enteros_texto(const Clis& lista, Clis& salida)
{
    for (int i = 0; i < lista.numero(); ++i) {
        // Every value after the first is preceded by a comma; an empty list writes nothing.
        const char* t = formatea("%s%d", i ? "," : "", *lista.elemento<std::int32_t>(i));
        salida.escribe(t, static_cast<int>(std::strlen(t)), -1);
    }
}

const char* enteros_texto(const Clis& lista)
{
    Clis s(1);
    lista_enteros_texto(lista, s);
    return texto_temporal(s.texto());
}

void enteros_en_lineas(const Clis& lista, Clistex& salida, int por_linea)
{
    // A count under 1 is treated as 1; five values at 2 per line give "a,b", "c,d" and a final
    // partial "e".
    if (por_linea < 1)
        por_linea = 1;
    std::string linea;
    int n = 0;
    for (int i = 0; i < lista.numero(); ++i) {
        if (n)
            linea += ',';
        linea += formatea("%d", *lista.elemento<std::int32_t>(i));
        if (++n == por_linea) {
            salida.agrega(linea.c_str());
            linea.clear();
            n = 0;
        }
    }
    if (n)
        salida.agrega(linea.c_str());
}

void texto_enteros(Clis& salida, const char* texto, char separador, bool recorta)
{
    (void)recorta;
    if (!texto)
        return;
    const char* p = texto;
    // Each field is read with strtol, so an empty or non-numeric field gives 0; a trailing
    // separator adds nothing, so "1,2," yields two values.
    while (*p) {
        const char* fin = std::strchr(p, separador);
        const std::string campo = fin ? std::string(p, fin) : std::string(p);
        const std::int32_t v = static_cast<std::int32_t>(std::strtol(campo.c_str(), nullptr, 10));
        salida.agrega(&v);
        if (!fin)
            break;
        p = fin + 1;
    }
}

const char* textos_texto(const Clistex& textos, bool entre_comillas)
{
    std::string r;
    for (int i = 0; i < textos.numero(); ++i) {
        if (i)
            r += ',';
        r += entre_comillas ? formatea("'%s'", textos.texto(i)) : textos.texto(i);
    }
    return texto_temporal(r.c_str());
}

int separa_en_lista(Clistex& salida, const char* texto, char separador, bool recorta)
{
    if (!texto)
        return 0;
    const char* p = texto;
    for (;;) {
        const char* fin = std::strchr(p, separador);
        std::string campo = fin ? std::string(p, fin) : std::string(p);
        // Fields are cut to 255 bytes before trimming; empty fields are kept, and a trailing
        // separator adds a final empty one, so "a,b," gives three entries.
        campo = campo.substr(0, 255);
        if (recorta) {
            while (!campo.empty() && static_cast<unsigned char>(campo.back()) <= ' ')
                campo.pop_back();
            std::size_t i = 0;
            while (i < campo.size() && static_cast<unsigned char>(campo[i]) <= ' ')
                ++i;
            campo.erase(0, i);
        }
        // A failed add returns -1, with the earlier fields left in salida.
        if (salida.agrega(campo.c_str()) < 0)
            return -1;
        if (!fin)
            break;
        p = fin + 1;
    }
    return 0;
}

int separa_campos(const char* texto, Clistex& salida, char separador)
{
    // Unlike separa_en_lista, the list is emptied first and fields are always trimmed.
    salida.numero(0);
    return separa_en_lista(salida, texto, separador, true);
}

int lee_lista_texto(const char* archivo, Clistex& salida, char separador)
{
    Clis datos(1);
    if (arclee_nombre(archivo, datos) != 0)
        return -1;
    // The whole file is split without trimming, so blanks around fields stay; a failed read gives
    // -1.
    return separa_en_lista(salida, datos.texto(), separador, false);
}

bool en_rangos(const char* rangos, int n)
{
    if (!rangos)
        return false;
    const char* p = rangos;
    while (*p) {
        const char* fin = std::strchr(p, ',');
        const std::string item = fin ? std::string(p, fin) : std::string(p);
        // The hyphen is searched from the second byte, so a leading '-' is a sign: "-5" is the
        // single value -5, "-5-2" covers -5 to 2, and "7-3" covers the same as "3-7"; empty items
        // match nothing.
        const std::size_t guion = item.find('-', 1);
        if (guion != std::string::npos) {
            const int a = std::atoi(item.substr(0, guion).c_str());
            const int b = std::atoi(item.substr(guion + 1).c_str());
            if (n >= std::min(a, b) && n <= std::max(a, b))
                return true;
        } else if (!item.empty() && std::atoi(item.c_str()) == n) {
            return true;
        }
        if (!fin)
            break;
        p = fin + 1;
    }
    return false;
}

const char* expande_rangos(const char* rangos)
{
    std::string r;
    // Only 0 to 100 are tested, so values outside them never appear.
    for (int i = 0; i <= 100; ++i)
        if (en_rangos(rangos, i)) {
            if (!r.empty())
                r += ',';
            r += entero_texto_miles(i);
        }
    return texto_temporal(r.c_str());
}

bool en_lista(const char* lista, const char* texto, int modo)
{
    if (!lista || !texto)
        return false;
    const char* p = lista;
    const std::size_t lt = std::strlen(texto);
    while (*p) {
        const char* fin = std::strchr(p, ',');
        const std::string item = fin ? std::string(p, fin) : std::string(p);
        if (compara_texto(item.c_str(), texto, 1) == 0)
            return true;
        // Mode 1 also accepts an item that begins texto, comparing the item's length; mode 2
        // accepts an item that begins with texto, comparing texto's length.
        if (modo == 1 && !item.empty() && item.size() <= lt &&
            compara_texto(item.c_str(), texto, 1, static_cast<int>(item.size())) == 0)
            return true;
        if (modo == 2 && lt > 0 && item.size() >= lt &&
            compara_texto(item.c_str(), texto, 1, static_cast<int>(lt)) == 0)
            return true;
        if (!fin)
            break;
        p = fin + 1;
    }
    return false;
}

std::int32_t lista_selecciona_texto(Hventana ventana, std::int32_t id, const char* texto)
{
    Ccontrol* raiz = control_de(ventana);
    if (!raiz || !texto)
        return -1;
    const std::int32_t n = raiz->lista_numero(id);
    for (std::int32_t i = 0; i < n; ++i) {
        const char* t = raiz->lista_texto(id, i);
        // Matching is exact, and the first matching row becomes current; -1 when nothing matches
        // or the window has no controls.
        if (t && std::strcmp(t, texto) == 0) {
            (void)raiz->lista_pon_actual(id, i);
            return i;
        }
    }
    return -1;
}

int texto_seleccionado(Hventana ventana, std::int32_t id, Clis& salida)
{
    Ccontrol* raiz = control_de(ventana);
    Ccontrol* c = raiz ? raiz->busca_id(id) : nullptr;
    if (!c || !c->m_hwnd)
        return 1;
    std::uint32_t desde = 0, hasta = 0;
    envia_mensaje(c->m_hwnd, EM_GETSEL, reinterpret_cast<std::uintptr_t>(&desde),
                  reinterpret_cast<std::intptr_t>(&hasta));
    const std::string t = texto_ventana_sis(c->m_hwnd);
    // The end offset is clamped to the text length; an empty selection appends nothing but still
    // returns 0, while a missing control returns 1.
    hasta = std::min<std::uint32_t>(hasta, static_cast<std::uint32_t>(t.size()));
    if (hasta > desde)
        salida.escribe(t.data() + desde, static_cast<int>(hasta - desde), -1);
    return 0;
}

void limpia_contenedor(Hventana ventana, Ccontrol* contenedor)
{
    // With no container given, the content of the window's root frame is used.
    if (!contenedor) {
        auto* m = dynamic_cast<Cmarco*>(control_de(ventana));
        contenedor = m ? m->m_contenido : nullptr;
    }
    auto* t = dynamic_cast<Ccontenedor*>(contenedor);
    if (!t)
        return;
    for (int i = 0; i < t->numero_hijos(); ++i) {
        Ccontrol* h = t->hijo_en(i);
        if (!h)
            continue;
        // Nested containers are cleared recursively; controls with letter 'E' or 'R' lose their
        // text, 'B' controls of type 'C' or 'R' are unchecked, and others are left alone.
        if (dynamic_cast<Ccontenedor*>(h))
            limpia_contenedor(ventana, h);
        else if (h->m_letra == 'E' || h->m_letra == 'R')
            h->pon_texto("");
        else if (h->m_letra == 'B' && (h->m_tipo == 'C' || h->m_tipo == 'R'))
            h->pon_marca(0);
    }
}

void limpia_controles(Hventana ventana, std::int32_t id)
{
    Ccontrol* raiz = control_de(ventana);
    Ccontrol* c = raiz ? raiz->busca_id(id) : nullptr;
    // The whole parent container of the control is cleared, not only the control.
    if (c && c->m_padre)
        limpia_contenedor(ventana, c->m_padre);
}

std::uint32_t color_de_hexadecimal(const char* texto)
{
    // Fewer than six characters give 0, the same value as black.
    if (!texto || std::strlen(texto) < 6)
        return 0;
    auto par = [&](int i) {
        char b[3] = {texto[i], texto[i + 1], 0};
        return static_cast<std::uint32_t>(std::strtoul(b, nullptr, 16));
    };
    // Pairs are read as red, green, blue and packed with red lowest: "FF8000" gives 0x0080FF.
    return par(0) | (par(2) << 8) | (par(4) << 16);
}

void envia_teclas(const char* texto)
{
    for (const char* p = texto; p && *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        // Letters are posted as their upper-case key, with MK_SHIFT for upper-case input;
        // characters not listed are skipped.
        if (std::isalpha(c))
            publica_tecla(std::toupper(c), std::isupper(c) ? MK_SHIFT : 0);
        else if (std::isdigit(c))
            publica_tecla(c);
        else if (c == ' ')
            publica_tecla(VK_SPACE);
        else if (c == '\r' || c == '\n')
            publica_tecla(VK_RETURN);
        else if (c == '\t')
            publica_tecla(VK_TAB);
        else if (c == 27)
            publica_tecla(VK_ESCAPE);
    }
}

void pulsa_atajo()
{
    publica_tecla(VK_MULTIPLY);
    publica_tecla(VK_RETURN);
}
