/*
 * Converts EPRE dBase price tables into one FIEBDC-3 file, then hands that file to the shared
 * import routine. abre_epre reads a table and accepts it only when the record count in its header
 * matches the byte size. campo_epre finds the four needed fields by name, ignoring case and
 * blanks. convierte_epre writes, per table, a root ~C record named after the file, then one ~C
 * record and an optional ~T text per row. Every code is prefixed with the file's first letter, and
 * a code equal to the one written just before gets a B.
 */
#include "app/exchange/epre.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/exchange/intern/conversor.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/sys/dbf.h"

namespace
{

namespace cv = conversor;
using conversor::Clineas;
using conversor::Csalida;
using conversor::LINEA_FIN;
using conversor::LINEA_LEIDA;

// Drops every blank and upper-cases ASCII a–z only, so "dCod i" gives "DCODI"; a null pointer
// gives "".
std::string normaliza_nombre(const char* t)
{
    std::string r;
    for (; t && *t; ++t)
        if (*t != ' ')
            r += (*t >= 'a' && *t <= 'z') ? static_cast<char>(*t - 'a' + 'A') : *t;
    return r;
}

// Field separators inside a text would split the record: they become 0xDE, as the FIEBDC-3
// writer does with texts.
std::string texto_epre(std::string t, size_t largo)
{
    // Truncates before replacing, so the limit counts bytes of the raw field.
    if (t.size() > largo)
        t.resize(largo);
    for (char& c : t)
        if (c == '~' || c == '|')
            c = static_cast<char>(0xDE);
    return t;
}

// The leading decimal integer of the price text (0 when none).
long precio_entero(const std::string& t)
{
    // strtol skips leading whitespace and stops at the first non-digit: "12.50" gives 12, "-1"
    // gives -1, and "abc" gives 0.
    return std::strtol(t.c_str(), nullptr, 10);
}

// The leading word when a blank lies among the first three characters: cut from the text.
bool corta_unidad(std::string& texto, std::string& unidad)
{
    // Only the first three characters are searched. With "m2 Solera", b is 2, the unit becomes
    // "m2" and the text " Solera" keeps its blank for sin_blancos_iniciales. A text with no blank
    // there is left unchanged. A text starting with a blank yields an empty unit and still returns
    // true.
    const size_t b = texto.substr(0, 3).find(' ');
    if (b == std::string::npos)
        return false;
    unidad = texto.substr(0, b);
    texto = texto.substr(b);
    return true;
}

std::string sin_blancos_iniciales(const std::string& t)
{
    // An empty or all-blank text gives "".
    const size_t p = t.find_first_not_of(' ');
    return p == std::string::npos ? std::string() : t.substr(p);
}

} // namespace

int abre_epre(const char* archivo, Cdbf& tabla)
{
    // A nonzero status from the dBase reading is passed back unchanged.
    if (const int e = tabla.lee(archivo))
        return e;
    const auto* b = reinterpret_cast<const unsigned char*>(tabla.bytes.datos());
    // The header is read little-endian: bytes 4–5 hold the count, 8–9 the header length and 10–11
    // the record length. For example, header 97, record 50, 10 records and a 598-byte buffer give
    // (598 − 97 + 2) / 50 = 10, which is accepted.
    const int16_t cuenta = static_cast<int16_t>(b[4] | (b[5] << 8));
    const int64_t cabecera = b[8] | (b[9] << 8);
    const int64_t largo = b[10] | (b[11] << 8);
    // Only the low half of the count is kept; a table of 32,768 records or more is refused.
    if (largo <= 0 || (tabla.bytes.numero() - cabecera + 2) / largo != cuenta)
        return error_mensaje("%s (%s)", LEN("Archivo DBF corrupto"), archivo);
    return 0;
}

int campo_epre(const Cdbf& tabla, const char* nombre)
{
    // The wanted name is normalised once and compared against each field's normalised name; the
    // first match wins.
    const std::string buscado = normaliza_nombre(nombre);
    for (size_t i = 0; i < tabla.campos.size(); ++i)
        if (normaliza_nombre(tabla.campos[i].nombre) == buscado)
            return static_cast<int>(i);
    return -1;
}

int convierte_epre(const Clistex& archivos, const char* salida)
{
    // An empty list is refused before any output file is created.
    if (archivos.numero() == 0)
        return error_pon(LEN("No hay archivos"));
    Csalida s;
    // One output file receives every table, in list order; any failure returns at once with that
    // status.
    if (const int e = s.crea(salida))
        return e;
    std::string anterior; // not reset between files
    for (int a = 0; a < archivos.numero(); ++a) {
        const std::string ruta = archivos.texto(a);
        Cdbf t;
        if (const int e = abre_epre(ruta.c_str(), t))
            return e;
        // Indices are kept in the order code, long text, summary, price, and ic[0..3] is used in
        // that order below.
        static const char* const NOMBRES[] = {"DCODI", "DTXTC", "DTXTR", "PRIXDE"};
        const char* const FALTAS[] = {LEN("No existe campo DCODI"), LEN("No existe campo DTXTC"),
                                      LEN("No existe campo DTXTR"), LEN("No existe campo PRIXDE")};
        int ic[4];
        for (int k = 0; k < 4; ++k)
            if ((ic[k] = campo_epre(t, NOMBRES[k])) < 0)
                return error_pon(FALTAS[k]);
        // rfind returning npos makes substr keep the whole name; an empty name gives a blank as
        // the code letter.
        std::string nombre = cv::nombre_archivo(ruta);
        nombre = nombre.substr(0, nombre.rfind('.'));
        const char letra = nombre.empty() ? ' ' : nombre[0];
        std::string mayus = nombre;
        for (char& c : mayus)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        // Each table opens with a root record: its code is the letter plus "#", and its summary is
        // the upper-cased name cut to 255.
        if (const int e =
                s.escribe(formatea("~C|%c#||%s|\r\n", letra, texto_epre(mayus, 255).c_str())))
            return e;
        for (int j = 0; j < t.numero_registros; ++j) {
            std::string codigo = texto_epre(t.valor(j, ic[0]), 255);
            std::string largo = texto_epre(t.valor(j, ic[1]), 2047);
            std::string resumen = texto_epre(t.valor(j, ic[2]), 255);
            std::string precio = texto_epre(t.valor(j, ic[3]), 15);
            // The progress callback runs every 100 rows with that row's code; a stop is recorded
            // and returns 1.
            if (j % 100 == 0 && cv::progreso(codigo)) {
                (void)error_pon(LEN("Proceso interrumpido"));
                return 1;
            }
            // A unit is taken only for a positive price whose long text starts with a short word.
            // If the summary also starts with one, that word replaces the unit and is cut from the
            // summary: "m3 Excavación" and "m3 Excav." both yield "m3".
            const long p = precio_entero(precio);
            std::string unidad;
            if (p > 0 && corta_unidad(largo, unidad)) {
                std::string u;
                if (corta_unidad(resumen, u))
                    unidad = u;
            }
            largo = sin_blancos_iniciales(largo);
            resumen = sin_blancos_iniciales(resumen);
            // Zero-priced codes such as "01.0000" become "01#".
            if (p == 0 && codigo.size() >= 2 && codigo.substr(2) == ".0000")
                codigo = codigo.substr(0, 2) + "#";
            // A price of -1 leaves the price field empty and appends "A". If that equals the
            // previous code, the A turns into B: previous "X1A" makes "X1" become "X1B". Any other
            // repeat of the previous code gets "B" appended.
            if (p == -1) {
                precio.clear();
                codigo += "A";
                if (codigo == anterior)
                    codigo.back() = 'B';
            } else if (codigo == anterior)
                codigo += "B";
            // The fields are letter plus code, unit, summary and price.
            if (const int e = s.escribe(formatea("~C|%c%s|%s|%s|%s|\r\n", letra, codigo.c_str(),
                                                 unidad.c_str(), resumen.c_str(), precio.c_str())))
                return e;
            // A ~T record follows only when the long text is non-empty after its leading blanks
            // are removed.
            if (!largo.empty())
                if (const int e =
                        s.escribe(formatea("~T|%c%s|", letra, codigo.c_str()) + largo + "|\r\n"))
                    return e;
            // The previous code is compared with the next row, even across table boundaries.
            anterior = codigo;
        }
    }
    // The result is the closing status of the output file.
    return s.cierra();
}

int importa_epre(Cpresupuesto& doc, const Clistex& archivos, Clistex* log)
{
    // The conversion routine is passed by pointer, so the shared import drives it.
    return conversor::importa_convertido(doc, archivos, log, &convierte_epre,
                                         LEN("Importando EPRE"));
}
