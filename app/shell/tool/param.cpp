/*
 * Implements the param verb, which prices one parametric family with options given on the command
 * line and prints the result. orden_param picks a bc3 source or a project source from the path's
 * extension and hands it to calcula_par. calcula_par loads the library through gespar, finds the
 * family, turns each option argument into a 1-based choice with opcion_de_texto, evaluates the
 * family and writes tab-separated UTF-8 text. Failures show ultimo_error and return SALIDA_FALLO;
 * a missing argument or a wrong count of options returns SALIDA_USO.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/parametric/Cparametrico.h"
#include "app/parametric/fuente_bc3.h"
#include "app/parametric/fuente_proyecto.h"
#include "app/parametric/gespar.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "ordenes.h"

namespace
{

int error_par(const char* texto)
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr, texto);
    return SALIDA_FALLO;
}

int uso_par()
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr,
                            LEN("uso: cubrel-tool param PROYECTO FAMILIA OPCIONES..."));
    return SALIDA_USO;
}

bool termina_en(const std::string& s, const char* fin)
{
    const size_t n = std::strlen(fin);
    // The length check keeps the pointer inside s; the ending is compared with compara_texto in
    // mode 1, the same comparison opcion_de_texto uses for option texts.
    return s.size() >= n && compara_texto(s.c_str() + s.size() - n, fin, 1) == 0;
}

void escribe_utf8(std::FILE* salida, const std::string& texto)
{
    std::fputs(a_utf8(texto).c_str(), salida);
}

int calcula_par(Cfuente_par& fuente, const std::string& familia,
                const std::vector<std::string>& opciones, std::FILE* salida)
{
    gespar gestor(fuente);
    if (gestor.carga_libreria() != 0)
        return error_par(ultimo_error);
    // The family is first looked up with a trailing '$', so "EHA" is tried as "EHA$"; if that code
    // is unknown, the name as typed is tried.
    std::string codigo = familia;
    if (codigo.empty() || codigo.back() != '$')
        codigo += '$';
    int32_t ide = fuente.ide_codigo(codigo);
    if (!ide)
        ide = fuente.ide_codigo(familia);
    if (!ide) {
        (void)error_mensaje("%s (%s)", LEN("Código no encontrado"), familia.c_str());
        return error_par(ultimo_error);
    }
    Cparametrico f(&gestor, 0);
    if (gestor.lee(f, ide) != 0 || !f.motor())
        return error_par(ultimo_error);
    // A count mismatch lists every parameter with its options numbered from 1, e.g. "Thickness:
    // 1=10 2=15", and is reported as a usage error.
    if (opciones.size() != static_cast<size_t>(f.parametros())) {
        std::string t = formatea("%s (%d)", LEN("Número de parámetros incorrecto"), f.parametros());
        for (int p = 0; p < f.parametros(); ++p) {
            t += formatea("\n%s:", f.etiqueta(p).c_str());
            for (int o = 0; o < f.opciones(p); ++o)
                t += formatea(" %d=%s", o + 1, f.texto_opcion(f.indice_opcion(p, o)).c_str());
        }
        (void)error_pon(t.c_str());
        (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
        return SALIDA_USO;
    }
    std::vector<int32_t> elecciones;
    for (int p = 0; p < f.parametros(); ++p) {
        // opcion_de_texto does not range-check numbers, so 0 or a number above the option count is
        // refused here.
        const int32_t o = opcion_de_texto(f, p, opciones[static_cast<size_t>(p)]);
        if (o < 1 || o > f.opciones(p)) {
            (void)error_mensaje("%s\n('%s': %s)", LEN("Número de opciones incorrectas"),
                                f.etiqueta(p).c_str(), opciones[static_cast<size_t>(p)].c_str());
            return error_par(ultimo_error);
        }
        elecciones.push_back(o);
    }
    // A family still in PAR_SIN_CALCULAR after its choices are set fails before valora is called.
    if (f.pon_opciones(elecciones) != 0 || f.estado() == PAR_SIN_CALCULAR)
        return error_par(ultimo_error);
    if (f.valora(gestor) != 0)
        return error_par(ultimo_error);
    const int32_t dp = fuente.decp();
    const Cresultado_par& r = f.resultado();
    std::string t = formatea("%s\t%s\n", LEN("Código"), r.codigo.c_str());
    t += formatea("%s\t%s\n", LEN("Resumen"), r.resumen.c_str());
    t += formatea("%s\t%s\n", LEN("Unidad"), r.unidad.c_str());
    t += formatea("%s\t%s\n", LEN("Precio"), real_texto(f.precio(), dp));
    if (!f.lineas().empty()) {
        t += formatea("%s\n", LEN("Descomposición"));
        for (const std::string& l : f.lineas()) {
            // code|yield|factor|ide|unit|summary|price
            std::vector<std::string> c;
            // Splits on '|': "a|b" pushes "a", moves past the bar, finds none and pushes "b"; a
            // line without bars gives one field.
            size_t i = 0;
            while (true) {
                const size_t g = l.find('|', i);
                c.push_back(l.substr(i, g == std::string::npos ? std::string::npos : g - i));
                if (g == std::string::npos)
                    break;
                i = g + 1;
            }
            // Padding to seven fields lets a short line print with empty columns instead of
            // indexing out of range; extra fields are dropped.
            c.resize(7);
            // The columns are code, yield with " x factor" unless the factor is "0", unit, price
            // and summary, so "E01|2|3|17|m2|Wall|9.5" prints E01, "2 x 3", m2, 9.5 and Wall.
            t += c[0] + "\t" + c[1] + (c[2] == "0" ? "" : " x " + c[2]) + "\t" + c[4] + "\t" +
                 c[6] + "\t" + c[5] + "\n";
        }
    }
    escribe_utf8(salida, t);
    std::fflush(salida);
    return 0;
}

} // namespace

int32_t opcion_de_texto(const Cparametrico& f, int p, const std::string& t)
{
    // An all-digit text is always taken as the option number, never as option text, so an option
    // whose text is "10" can only be chosen by its position.
    if (!t.empty() && t.find_first_not_of("0123456789") == std::string::npos)
        return std::atoi(t.c_str());
    for (int o = 0; o < f.opciones(p); ++o)
        if (compara_texto(f.texto_opcion(f.indice_opcion(p, o)).c_str(), t.c_str(), 1) == 0)
            return o + 1;
    // A single character that matched no option text is tried as a letter and kept only within the
    // option count; 0 means not found.
    if (t.size() == 1)
        if (const int32_t o = opcion_de_letra(t[0]); o >= 1 && o <= f.opciones(p))
            return o;
    return 0;
}

int orden_param(int argc, char** argv, std::FILE* salida)
{
    if (argc < 2)
        return uso_par();
    std::error_code ec;
    const std::filesystem::path absoluta = std::filesystem::absolute(argv[0], ec);
    const std::string camino = de_utf8(ec ? std::string(argv[0]) : absoluta.string());
    const std::string familia = de_utf8(argv[1]);
    std::vector<std::string> opciones;
    for (int i = 2; i < argc; ++i)
        opciones.push_back(de_utf8(argv[i]));
    // An exchange file is priced as read, without a project.
    if (termina_en(camino, ".bc3") || termina_en(camino, ".bdc")) {
        Cfuente_bc3 fuente;
        if (fuente.lee(camino.c_str()) != 0) {
            // The read error is copied first because error_mensaje composes the new message into
            // ultimo_error, which error_par then shows.
            const std::string texto = ultimo_error;
            (void)error_mensaje("%s (%s): %s", LEN("No se puede leer el archivo"), camino.c_str(),
                                texto.c_str());
            return error_par(ultimo_error);
        }
        return calcula_par(fuente, familia, opciones, salida);
    }
    Cpresupuesto doc;
    // The project is opened with 0 as the edition argument; it is closed whatever the pricing
    // returns, and the closing result is not reported.
    if (doc.abre(camino.c_str(), 0, 0) != 0) {
        const std::string texto = ultimo_error;
        (void)error_mensaje("%s (%s): %s", LEN("No se puede abrir el proyecto"), camino.c_str(),
                            texto.c_str());
        return error_par(ultimo_error);
    }
    Cfuente_proyecto fuente(doc);
    const int r = calcula_par(fuente, familia, opciones, salida);
    (void)doc.cierra();
    return r;
}
