/*
 * Converts a selection of FIE-1 text files into one FIEBDC-3 file and hands that file to the
 * converted-file import. Each file's kind comes from the first three letters of its name.
 * convierte_fie1 first runs comprueba_fie1 and writes the ~V header. It then reads each file line
 * by line through Clineas and writes records through Csalida. Labour, machinery and material files
 * go through basico. Auxiliary and decomposed files go through descompuesto. A chapter file gives
 * a title concept, then one medicion line per remaining line. Fields come from cv::campos and are
 * cleaned with cv::limpia before they are written.
 */
#include "app/exchange/fie1.h"

#include <cmath>
#include <string>
#include <vector>

#include "app/exchange/intern/conversor.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"

namespace
{

namespace cv = conversor;
using conversor::Clineas;
using conversor::Csalida;
using conversor::LINEA_FIN;
using conversor::LINEA_LEIDA;

// The enumerators follow the order of PREFIJOS in clase_fie, so a matched prefix's index casts
// straight to its class; ninguna stays last as the no-match value.
enum class Cclase_fie { mdo, maq, mat, aux, des, cap, ninguna };

Cclase_fie clase_fie(const std::string& ruta)
{
    static const char* const PREFIJOS[] = {"mdo", "maq", "mat", "aux", "des", "cap"};
    // Only the first three characters of the lowercased name count, so "MAT01.FIE" gives "mat". A
    // name shorter than three characters matches nothing.
    const std::string n = cv::minusculas(cv::nombre_archivo(ruta)).substr(0, 3);
    for (int i = 0; i < 6; ++i)
        if (n == PREFIJOS[i])
            return static_cast<Cclase_fie>(i);
    return Cclase_fie::ninguna;
}

// Code, unit and summary of a concept line, with the long text when the text is long.
struct Cconcepto_fie {
    std::string codigo, unidad, resumen, largo;
};

// Fields 0, 1 and 2 are code, unit and text. A text of up to 32 characters is the summary alone. A
// longer one keeps its first 39 characters as summary and goes whole into largo, so a 40-character
// text gives a 39-character summary plus a ~T record.
Cconcepto_fie concepto_fie(const std::vector<std::string>& c)
{
    Cconcepto_fie r;
    r.codigo = cv::limpia(cv::campo(c, 0));
    r.unidad = cv::limpia(cv::campo(c, 1));
    // "*", "**" and "***" mark a chapter.
    if (r.unidad == "*" || r.unidad == "**" || r.unidad == "***") {
        r.codigo += "#";
        r.unidad.clear();
    }
    const std::string texto = cv::limpia(cv::campo(c, 2));
    if (texto.size() <= 32)
        r.resumen = texto;
    else {
        r.resumen = texto.substr(0, 39);
        r.largo = texto;
    }
    return r;
}

std::string texto_largo(const Cconcepto_fie& k)
{
    // An empty string when the summary holds the whole text, so callers can always append the
    // result.
    return k.largo.empty() ? std::string() : "~T|" + k.codigo + "|" + k.largo + "|\r\n";
}

// What comes after the third field, as it stands.
std::string resto_linea(const std::string& l)
{
    // Each pass skips one bar, and fewer than three bars give an empty rest; for "A|h|Peon|10|12"
    // the rest is "10|12".
    size_t p = 0;
    for (int k = 0; k < 3; ++k) {
        p = l.find('|', p);
        if (p == std::string::npos)
            return std::string();
        ++p;
    }
    return l.substr(p);
}

// Builds the ~C record of a simple resource, with tipo as its type (1, 2 or 3 from
// convierte_fie1). Prices are the fields after the third, up to any "~", cleaned and joined with
// backslashes: "A|h|Peon|10|12" gives "10\12".
std::string basico(const std::string& l, int tipo)
{
    const auto c = cv::campos(l);
    const Cconcepto_fie k = concepto_fie(c);
    std::string precios = resto_linea(l);
    precios = precios.substr(0, precios.find('~'));
    std::string p;
    const auto partes = cv::campos(precios);
    for (size_t i = 0; i < partes.size(); ++i)
        p += (i ? "\\" : "") + cv::limpia(partes[i]);
    // A line with no price fields gets an empty price, whatever cv::campos returned for the empty
    // text.
    if (precios.empty())
        p.clear();
    return formatea("~C|%s|%s|%s|%s||%d|\r\n", k.codigo.c_str(), k.unidad.c_str(),
                    k.resumen.c_str(), p.c_str(), tipo) +
           texto_largo(k);
}

// Builds a ~C record, with type 10 for an auxiliary concept and no type otherwise. When there is a
// component or a percentage, it adds a ~D record whose components come as code and factor pairs
// from field 4 on.
std::string descompuesto(const std::string& l, bool auxiliar)
{
    const auto c = cv::campos(l);
    const Cconcepto_fie k = concepto_fie(c);
    std::string r = formatea("~C|%s|%s|%s|||%s|\r\n", k.codigo.c_str(), k.unidad.c_str(),
                             k.resumen.c_str(), auxiliar ? "10" : "") +
                    texto_largo(k);
    const std::string porcentaje = cv::campo(c, 3);
    // Four fields or fewer and no percentage: a concept without decomposition.
    if (c.size() <= 4 && porcentaje.empty())
        return r;
    std::string d = "~D|" + k.codigo + "|";
    for (size_t i = 4; i < c.size(); i += 2) {
        std::string cod = cv::limpia(c[i]);
        // A trailing bar leaves an empty pair: no component.
        if (cod.empty())
            continue;
        if (cod == "MAUX")
            cod = "%";
        d += cod + "\\\\" + cv::limpia(cv::campo(c, i + 1)) + "\\";
    }
    // A percentage in field 3 becomes a "%" component whose factor is divided by 100, so 3 gives
    // "%\\0.03\". Magnitudes below 0.00001 add nothing.
    const double x = cv::numero_cnv(porcentaje);
    if (std::fabs(x) >= 0.00001)
        d += formatea("%%\\\\%.15g\\", x / 100);
    return r + d + "|\r\n";
}

std::string codigo_capitulo(const std::string& ruta)
{
    // The name after its three-letter prefix, up to the first dot, trimmed and given a "#" if it
    // has none: "cap01.fie" gives "01#". clase_fie has already matched "cap", so the name has at
    // least three characters.
    std::string n = cv::nombre_archivo(ruta).substr(3);
    n = cv::recorta(n.substr(0, n.find('.')));
    if (n.find('#') == std::string::npos)
        n += "#";
    return cv::limpia(n);
}

// Builds a ~M record for line n of chapter capitulo, with field 1 as the concept. From field 2 on,
// each run of five fields becomes a group of backslash-led values closed by a backslash; fields
// past the end read as empty.
std::string medicion(const std::string& l, const std::string& capitulo, int n)
{
    const auto c = cv::campos(l);
    std::string r =
        formatea("~M|%s\\%s|%d||", capitulo.c_str(), cv::limpia(cv::campo(c, 1)).c_str(), n);
    for (size_t i = 2; i < c.size(); i += 5) {
        std::string grupo;
        bool vacio = true;
        for (size_t k = i; k < i + 5; ++k) {
            const std::string v = cv::limpia(cv::campo(c, k));
            vacio = vacio && v.empty();
            grupo += "\\" + v;
        }
        // Only a trailing bar: no measurement line.
        if (vacio && i + 5 >= c.size())
            break;
        r += grupo + "\\";
    }
    return r + "|\r\n";
}

} // namespace

int comprueba_fie1(const Clistex& archivos)
{
    if (archivos.numero() == 0)
        return error_pon(LEN("No hay archivos"));
    // The required ending comes from the first file: a dot plus up to three lowercased characters
    // after its last dot. A first name without a dot leaves a lone "." that every name must end
    // with.
    const std::string primero = cv::nombre_archivo(archivos.texto(0));
    const size_t p = primero.rfind('.');
    const std::string final =
        "." + cv::minusculas(p == std::string::npos ? std::string() : primero.substr(p + 1, 3));
    for (int i = 0; i < archivos.numero(); ++i) {
        const std::string n = cv::minusculas(cv::nombre_archivo(archivos.texto(i)));
        const bool termina = n.size() >= final.size() &&
                             n.compare(n.size() - final.size(), final.size(), final) == 0;
        if (!termina || clase_fie(n) == Cclase_fie::ninguna)
            return error_pon(LEN("Algún archivo seleccionado es incorrecto"));
    }
    return 0;
}

int convierte_fie1(const Clistex& archivos, const char* salida)
{
    if (const int e = comprueba_fie1(archivos))
        return e;
    Csalida s;
    if (const int e = s.crea(salida))
        return e;
    // Every converted file is declared as FIEBDC-3/95 with code page 850.
    if (const int e = s.escribe("~V||FIEBDC-3/95|CUBREL4||850|\r\n"))
        return e;
    for (int i = 0; i < archivos.numero(); ++i) {
        const std::string ruta = archivos.texto(i);
        Clineas lin;
        if (const int e = lin.abre(ruta.c_str()))
            return e;
        // A nonzero answer from cv::progreso stops the conversion with the interrupted-process
        // error.
        if (cv::progreso("FIE: " + ruta))
            return error_pon(LEN("Proceso interrumpido"));
        const Cclase_fie clase = clase_fie(ruta);
        std::string l;
        if (clase == Cclase_fie::cap) {
            // Without its title line a chapter file ends the conversion: what came before
            // is imported.
            if (lin.siguiente(l) != LINEA_LEIDA)
                return s.cierra();
            // The first line titles the chapter. It gets a ~C record and a ~Y hanging it from
            // raiz## with factor 1, and each later line becomes measurement n, counted from 1.
            const std::string cap = codigo_capitulo(ruta);
            if (const int e =
                    s.escribe(formatea("~C|%s||%s|\r\n~Y|raiz##|%s\\\\1\\|\r\n", cap.c_str(),
                                       cv::limpia(cv::recorta(l)).c_str(), cap.c_str())))
                return e;
            for (int n = 1; lin.siguiente(l) == LINEA_LEIDA; ++n)
                if (const int e = s.escribe(medicion(l, cap, n)))
                    return e;
            continue;
        }
        while (lin.siguiente(l) == LINEA_LEIDA) {
            std::string r;
            switch (clase) {
            case Cclase_fie::mdo:
                r = basico(l, 1);
                break;
            case Cclase_fie::maq:
                r = basico(l, 2);
                break;
            case Cclase_fie::mat:
                r = basico(l, 3);
                break;
            case Cclase_fie::aux:
                r = descompuesto(l, true);
                break;
            // Only des files reach default, since cap files took the branch above.
            default:
                r = descompuesto(l, false);
                break;
            }
            if (const int e = s.escribe(r))
                return e;
        }
    }
    return s.cierra();
}

int importa_fie1(Cpresupuesto& doc, const Clistex& archivos, Clistex* log)
{
    // convierte_fie1 is passed as the converter callback that importa_convertido runs before
    // importing.
    return conversor::importa_convertido(doc, archivos, log, &convierte_fie1,
                                         LEN("Importando FIE-1"));
}
