/*
 * Converts MYDAS ASCII files into one FIEBDC-3 file written through conversor::Csalida, for
 * conversor::importa_convertido to import. convierte_mydas checks the names and writes a header
 * with the chapters U# and D#. It then hands every file to a single Cmydas, which reads lines
 * converted from code page 850. The first field of each line names a record, and registro turns it
 * into ~C, ~Y, ~D, ~T or ~N records, some of them reading a count and the lines after it. The code
 * and chapter of the last **PAR carry over to later **LIN records, across files too.
 */
#include "app/exchange/mydas.h"

#include <cmath>
#include <string>
#include <vector>

#include "app/exchange/intern/conversor.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/sys/programa.h"

#ifndef CUBREL_VERSION
// Fallback when the build supplies no version; it is written after the program name in the ~V
// header.
#define CUBREL_VERSION "0.1.0"
#endif

namespace
{

namespace cv = conversor;
using conversor::Clineas;
using conversor::Csalida;
using conversor::LINEA_FIN;
using conversor::LINEA_LEIDA;

// Statuses inside the conversion of one file.
constexpr int MYD_SIGUE = 0;
// A nonzero status ends the current file and the whole conversion; convierte_mydas turns
// MYD_PARADA into the "Proceso interrumpido" error.
constexpr int MYD_PARADA = 1; // the user stopped it
constexpr int MYD_ERROR = -1; // a write failed

class Cmydas
{
public:
    explicit Cmydas(Csalida& s) : m_s(s) {}
    int archivo(const char* ruta);

private:
    // Lines translated from code page 850 as they are read.
    int linea(std::string& l)
    {
        const int r = m_lin.siguiente(l);
        if (r == LINEA_LEIDA && !l.empty())
            oem_ansi(l.data(), static_cast<int>(l.size()), 1);
        return r;
    }
    // A quoted text line: its first character dropped, an apostrophe at its end removed.
    int texto(std::string& t)
    {
        std::string l;
        const int r = linea(l);
        if (r != LINEA_LEIDA)
            return r;
        t = l.empty() ? l : l.substr(1);
        if (!t.empty() && t.back() == '\'')
            t.pop_back();
        return r;
    }
    int escribe(const std::string& t) { return m_s.escribe(t) == 0 ? MYD_SIGUE : MYD_ERROR; }
    // A block's count line; -1 and the file abandoned when it cannot be read.
    int cuenta();
    int componentes(const std::string& codigo);
    int textos(const std::string& codigo);
    int registro(const std::vector<std::string>& c, const std::string& etiqueta);

    Csalida& m_s;
    Clineas m_lin;
    std::string m_cap_par, m_cod_par; // chapter text and code of the last "**PAR"
    bool m_abandona = false;          // a block's count line could not be read
};

// A blank code is built from the letter, chapter and number: U, 3 and 7 give U03007, and a
// percentage gives %03007. A given code is kept, with % put in front for a percentage that has
// none, so A12 becomes %A12.
std::string cod_mydas(const std::string& dado, char letra, int cap, int num, bool porcentaje)
{
    std::string c = cv::limpia(cv::sin_blancos(dado));
    if (c.empty())
        return formatea("%c%02d%03d", porcentaje ? '%' : letra, cap, num);
    if (porcentaje && c.find('%') == std::string::npos)
        c = "%" + c;
    return c;
}

int entero(const std::string& t)
{
    return static_cast<int>(cv::numero_cnv(t));
}

// The count is the first field of the next line. Callers treat zero or less as an empty block and
// write nothing; the -1 of an unreadable line also sets m_abandona, which **DES checks to skip its
// text block.
int Cmydas::cuenta()
{
    std::string l;
    if (linea(l) != LINEA_LEIDA) {
        m_abandona = true;
        return -1;
    }
    return entero(cv::campo(cv::campos(l), 0));
}

int Cmydas::componentes(const std::string& codigo)
{
    const int n = cuenta();
    if (n <= 0)
        return MYD_SIGUE;
    std::string l;
    std::string d = "~D|" + codigo + "|";
    for (int i = 0; i < n; ++i) {
        const int r = linea(l);
        if (r == LINEA_FIN)
            break;
        if (r != LINEA_LEIDA)
            continue;
        const auto c = cv::campos(l);
        const std::string clase = cv::campo(c, 3);
        // An A in field 3 takes the letter D, a % stays %, and anything else takes U; the letter
        // only shows in the code when field 2 is blank.
        const char letra = clase == "A" ? 'D' : clase == "%" ? '%' : 'U';
        // The quantity is the rest of the line after the fourth field.
        size_t p = 0;
        // Four bars are skipped: for 01|002|COD|%|5 the quantity text is 5, and as a percentage it
        // becomes 0.05. A line with fewer than four bars gives 0.
        for (int k = 0; k < 4 && p != std::string::npos; ++k) {
            p = l.find('|', p);
            if (p != std::string::npos)
                ++p;
        }
        double cantidad = p == std::string::npos ? 0 : cv::numero_cnv(cv::recorta(l.substr(p)));
        if (letra == '%')
            cantidad /= 100;
        const std::string cod = cod_mydas(cv::campo(c, 2), letra, entero(cv::campo(c, 0)),
                                          entero(cv::campo(c, 1)), letra == '%');
        // Each component adds its code, two backslashes, the quantity and one backslash, so the
        // line above adds %COD\\0.05\.
        d += formatea("%s\\\\%.15g\\", cod.c_str(), cantidad);
    }
    // The ~D record is written even when no component line could be read, with an empty list.
    return escribe(d + "|\r\n");
}

int Cmydas::textos(const std::string& codigo)
{
    const int n = cuenta();
    if (n <= 0)
        return MYD_SIGUE;
    std::string t;
    for (int i = 0; i < n; ++i) {
        std::string parte;
        const int r = texto(parte);
        if (r == LINEA_FIN)
            break;
        if (r == LINEA_LEIDA)
            t += parte;
    }
    // Long texts are written whole: a cut record would lose its text and its closing bar.
    return escribe(formatea("~T|%s|", codigo.c_str()) + cv::limpia(cv::colapsa(t)) + "|\r\n");
}

int Cmydas::registro(const std::vector<std::string>& c, const std::string& etiqueta)
{
    // **REM and **OBR match on their first five characters, so longer labels starting with them
    // count; the other labels must match exactly.
    const std::string et5 = etiqueta.substr(0, 5);
    if (et5 == "**REM")
        return MYD_SIGUE;
    // A work record takes up to three quoted lines after it as the text of the root ##.
    if (et5 == "**OBR") {
        std::string t;
        for (int i = 0; i < 3; ++i) {
            std::string parte;
            const int r = texto(parte);
            if (r == LINEA_FIN)
                break;
            if (r == LINEA_LEIDA)
                t += parte;
        }
        return escribe("~T|##|" + cv::limpia(cv::colapsa(t)) + "|\r\n");
    }
    if (etiqueta == "**CUNI" || etiqueta == "**CDES" || etiqueta == "**COBR") {
        const int n = entero(cv::campo(c, 1));
        // The title is the rest of the line after the number.
        std::string titulo;
        // Fields from 2 on are joined again with bars, restoring any bar the split took out of the
        // title.
        for (size_t i = 2; i < c.size(); ++i)
            titulo += (i > 2 ? "|" : "") + c[i];
        titulo = cv::limpia(cv::recorta(titulo));
        // For number 4, **CUNI gives chapter U04# under U# and **CDES gives D04# under D#. **COBR
        // gives 04# under ##, with 1 where the others leave that field empty.
        if (etiqueta == "**CUNI")
            return escribe(
                formatea("~C|U%02d#||%s|\r\n~Y|U#|U%02d#\\\\\\|\r\n", n, titulo.c_str(), n));
        if (etiqueta == "**CDES")
            return escribe(
                formatea("~C|D%02d#||%s|\r\n~Y|D#|D%02d#\\\\\\|\r\n", n, titulo.c_str(), n));
        return escribe(formatea("~C|%02d#||%s|\r\n~Y|##|%02d#\\\\1\\|\r\n", n, titulo.c_str(), n));
    }
    if (etiqueta == "**UNI") {
        const int cap = entero(cv::campo(c, 1)), num = entero(cv::campo(c, 2));
        const std::string unidad = cv::limpia(cv::campo(c, 3));
        const std::string codigo =
            cod_mydas(cv::campo(c, 6), 'U', cap, num, unidad.find('%') != std::string::npos);
        const double p1 = cv::numero_cnv(cv::campo(c, 7)), p2 = cv::numero_cnv(cv::campo(c, 8));
        const std::string segundo =
            std::fabs(p1 - p2) < 0.00001 ? std::string() : cv::real_campo(p2) + "\\";
        if (escribe(formatea("~C|%s|%s|%s|%s\\%s|\r\n", codigo.c_str(), unidad.c_str(),
                             cv::limpia(cv::campo(c, 4)).c_str(), cv::real_campo(p1).c_str(),
                             segundo.c_str())) != MYD_SIGUE ||
            escribe(formatea("~Y|U%02d#|%s\\\\\\|\r\n", cap, codigo.c_str())) != MYD_SIGUE)
            return MYD_ERROR;
        // Progress is checked after both records are written, so a stop leaves this unit written
        // but its text block unread.
        if (cv::progreso("MYDAS: " + codigo))
            return MYD_PARADA;
        return textos(codigo);
    }
    if (etiqueta == "**DES") {
        const int cap = entero(cv::campo(c, 1)), num = entero(cv::campo(c, 2));
        const std::string unidad = cv::limpia(cv::campo(c, 3));
        const std::string codigo =
            cod_mydas(cv::campo(c, 5), 'D', cap, num, unidad.find('%') != std::string::npos);
        if (escribe(formatea("~C|%s|%s|%s|%s|\r\n", codigo.c_str(), unidad.c_str(),
                             cv::limpia(cv::campo(c, 4)).c_str(),
                             cv::real_campo(cv::numero_cnv(cv::campo(c, 6))).c_str())) !=
                MYD_SIGUE ||
            escribe(formatea("~Y|D%02d#|%s\\\\\\|\r\n", cap, codigo.c_str())) != MYD_SIGUE)
            return MYD_ERROR;
        if (cv::progreso("MYDAS: " + codigo))
            return MYD_PARADA;
        // Reset here so that only this record's count line decides. When that line fails,
        // componentes answers MYD_SIGUE and the flag alone skips textos.
        m_abandona = false;
        if (const int r = componentes(codigo); r != MYD_SIGUE || m_abandona)
            return r;
        return textos(codigo);
    }
    if (etiqueta == "**PAR") {
        const int cap = entero(cv::campo(c, 1)), grupo = entero(cv::campo(c, 2));
        const int num = entero(cv::campo(c, 3));
        const std::string unidad = cv::limpia(cv::campo(c, 5));
        // The code is numbered with the group, while the chapter number goes into m_cap_par, for
        // the ~Y record and for the **LIN records that follow.
        const std::string codigo =
            cod_mydas(cv::campo(c, 4), 'D', grupo, num, unidad.find('%') != std::string::npos);
        m_cap_par = formatea("%02d#", cap);
        m_cod_par = codigo;
        if (escribe(formatea("~C|%s|%s|%s|%s|\r\n", codigo.c_str(), unidad.c_str(),
                             cv::limpia(cv::campo(c, 6)).c_str(),
                             cv::real_campo(cv::numero_cnv(cv::campo(c, 13))).c_str())) !=
                MYD_SIGUE ||
            escribe(formatea("~Y|%s|%s\\\\\\|\r\n", m_cap_par.c_str(), codigo.c_str())) !=
                MYD_SIGUE)
            return MYD_ERROR;
        return cv::progreso("MYDAS: " + codigo) ? MYD_PARADA : MYD_SIGUE;
    }
    if (etiqueta == "**LIN") {
        // Each of the four lines after the label gives one number from its first field; an
        // unreadable line drops the record with no message. Before any **PAR, the chapter and code
        // written are empty.
        double v[4];
        for (double& x : v) {
            std::string l;
            if (linea(l) != LINEA_LEIDA)
                return MYD_SIGUE; // the record is abandoned
            x = cv::numero_cnv(cv::campo(cv::campos(l), 0));
        }
        return escribe(formatea("~N|%s\\%s|||\\%s\\%s\\%s\\%s\\%s\\|\r\n", m_cap_par.c_str(),
                                m_cod_par.c_str(), cv::limpia(cv::campo(c, 1)).c_str(),
                                cv::real_campo(v[0]).c_str(), cv::real_campo(v[1]).c_str(),
                                cv::real_campo(v[2]).c_str(), cv::real_campo(v[3]).c_str()));
    }
    // Unknown labels are skipped, and the lines after them are then read as records in their own
    // right.
    return MYD_SIGUE;
}

int Cmydas::archivo(const char* ruta)
{
    // The open status passes through unchanged, so a failure here ends convierte_mydas with it.
    if (const int e = m_lin.abre(ruta))
        return e;
    if (cv::progreso(std::string("MYDAS: ") + cv::nombre_archivo(ruta)))
        return MYD_PARADA;
    std::string l;
    // A record line that cannot be read ends this file.
    while (linea(l) == LINEA_LEIDA) {
        const auto c = cv::campos(l);
        if (const int r = registro(c, cv::campo(c, 0)); r != MYD_SIGUE)
            return r;
    }
    return MYD_SIGUE;
}

std::string extension_cnv(const std::string& nombre)
{
    const size_t p = nombre.rfind('.');
    return p == std::string::npos ? std::string() : nombre.substr(p + 1);
}

std::string sin_extension_cnv(const std::string& nombre)
{
    const size_t p = nombre.rfind('.');
    return p == std::string::npos ? nombre : nombre.substr(0, p);
}

} // namespace

int comprueba_mydas(const Clistex& archivos)
{
    if (archivos.numero() == 0)
        return error_pon(LEN("No hay archivos"));
    const std::string primera =
        extension_cnv(conversor::nombre_archivo(archivos.texto(0))).substr(0, 3);
    for (int i = 0; i < archivos.numero(); ++i) {
        const std::string n = conversor::nombre_archivo(archivos.texto(i));
        const std::string base = conversor::minusculas(sin_extension_cnv(n));
        const bool asci = base.size() >= 4 && base.compare(base.size() - 4, 4, "asci") == 0;
        if (!asci || (i > 0 && extension_cnv(n) != primera))
            return error_pon(LEN("Algún archivo seleccionado es incorrecto"));
    }
    return 0;
}

int convierte_mydas(const Clistex& archivos, const char* salida)
{
    if (const int e = comprueba_mydas(archivos))
        return e;
    conversor::Csalida s;
    if (const int e = s.crea(salida))
        return e;
    // The header names the program and version and declares ANSI, matching the 850-to-1252
    // conversion of every line. Its U# and D# chapters are the parents that the ~Y records for
    // units and breakdowns name.
    const std::string cabecera =
        formatea("~V|MYDAS ASCII|FIEBDC-3/95|%s %s|PRECIOS\\PRECIO1\\PRECIO2\\|ANSI|\r\n"
                 "~C|U#||UNITARIOS    |~Y|##|U#\\\\\\|\r\n"
                 "~C|D#||DESCOMPUESTOS|~Y|##|D#\\\\\\|\r\n",
                 nombre_programa(), CUBREL_VERSION);
    if (const int e = s.escribe(cabecera))
        return e;
    Cmydas m(s);
    for (int i = 0; i < archivos.numero(); ++i) {
        const int r = m.archivo(archivos.texto(i));
        if (r == MYD_PARADA)
            return error_pon(LEN("Proceso interrumpido"));
        if (r != 0)
            return r;
    }
    return s.cierra();
}

int importa_mydas(Cpresupuesto& doc, const Clistex& archivos, Clistex* log)
{
    return conversor::importa_convertido(doc, archivos, log, &convierte_mydas,
                                         LEN("Importando Mydas"));
}
