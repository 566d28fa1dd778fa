/*
 * Evaluates one parametric code of a library for the command line and prints its parameters, its
 * options and the resulting code, summary, unit and price or breakdown. The optional --precios
 * exchange file is read first, because the gespar manager is built on it and later values the
 * components. The library is opened and a Cparametrico is given the DLL engine over it. Its family
 * is then resolved from the code and defined before the options are prepared. The result comes
 * either from the full derived code or from one option text per parameter.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/parametric/Cbdc.h"
#include "app/parametric/Cparametrico.h"
#include "app/parametric/fuente_bc3.h"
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

// Reports the message current in ultimo_error and returns SALIDA_FALLO.
int error_bdc()
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
    return SALIDA_FALLO;
}

// Prints the verb's usage line and returns SALIDA_USO.
int uso_bdc()
{
    (void)persona().mensaje(
        Ctipo_mensaje::error, nullptr,
        LEN("uso: cubrel-tool bdc LIBRERIA CODIGO [OPCIONES...] [--precios ARCHIVO.bc3]"));
    return SALIDA_USO;
}

// Splits a line on '|' and keeps empty fields, so "a||b" gives {"a","","b"} and an empty line
// gives one empty field. The result is never empty.
std::vector<std::string> campos_bdc(const std::string& l)
{
    std::vector<std::string> c;
    size_t i = 0;
    while (true) {
        const size_t g = l.find('|', i);
        c.push_back(l.substr(i, g == std::string::npos ? std::string::npos : g - i));
        if (g == std::string::npos)
            return c;
        i = g + 1;
    }
}

} // namespace

// --precios may appear anywhere among the arguments. Everything else stays in order: library,
// code, then one option text per parameter.
int orden_bdc(int argc, char** argv, std::FILE* salida)
{
    std::vector<std::string> args;
    std::string precios;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--precios") == 0) {
            // --precios with no following value is a usage error.
            if (i + 1 >= argc)
                return uso_bdc();
            precios = de_utf8(argv[++i]);
        } else
            args.push_back(de_utf8(argv[i]));
    }
    if (args.size() < 2)
        return uso_bdc();
    std::error_code ec;
    const std::filesystem::path absoluta = std::filesystem::absolute(argv[0], ec);
    // The absolute path is built from the raw argument. If that fails, the converted argument is
    // used as given.
    const std::string ruta = ec ? args[0] : de_utf8(absoluta.string());
    const std::string codigo = args[1];
    const std::vector<std::string> opciones(args.begin() + 2, args.end());

    // The prices of the components come from an exchange file when one is given.
    Cfuente_bc3 fuente;
    // A failing exchange file stops the run before the library is opened. Its error is copied
    // first so that the new message can quote it.
    if (!precios.empty() && fuente.lee(precios.c_str()) != 0) {
        const std::string texto = ultimo_error;
        (void)error_mensaje("%s (%s): %s", LEN("No se puede leer el archivo"), precios.c_str(),
                            texto.c_str());
        return error_bdc();
    }
    gespar gestor(fuente);
    Cbdc bdc;
    if (bdc.abre(ruta) != 0)
        return error_bdc();
    int estado = 0;
    {
        Cparametrico f(&gestor, 0);
        f.pon_codigo(codigo);
        f.pon_motor(std::make_unique<Cpardll>(f, bdc), MOTOR_DLL);
        // A derived code names its family by its longest known prefix.
        std::string familia = codigo;
        // Only a bare code, given without options, is mapped to its family through the library.
        // When options are given, the code is taken as the family itself.
        if (opciones.empty()) {
            const char* c = bdc.Familia(codigo.c_str());
            if (c)
                familia = c;
        }
        // Everything from the first '$' is dropped, so "ABC$01" gives family "ABC". A code without
        // '$' is kept whole.
        familia = familia.substr(0, familia.find('$'));
        // With an exchange file, the family's concept gives the unit the library leaves out.
        if (!precios.empty())
            f.pon_ide(fuente.ide_codigo(familia + "$"));
        f.pon_codigo(familia);
        // A definition failure or a family with no parameters is an error. "Código no encontrado"
        // is recorded only when nothing more specific has been set.
        if (f.define("DLL") != 0 || f.parametros() == 0) {
            if (!ultimo_error[0])
                (void)error_mensaje("%s (%s)", LEN("Código no encontrado"), codigo.c_str());
            return error_bdc();
        }
        f.prepara_opciones();
        std::string t = formatea("%s\t%s\n", LEN("Librería"), ruta.c_str());
        t += formatea("%s\t%s\n", LEN("Familia"), familia.c_str());
        // Options are lettered from letra_de_opcion(1) upwards, because option numbers are 1-based
        // while o counts from 0.
        for (int p = 0; p < f.parametros(); ++p) {
            t += formatea("%s\t%s:", LEN("Parámetro"), f.etiqueta(p).c_str());
            for (int o = 0; o < f.opciones(p); ++o)
                t += formatea(" %c=%s", letra_de_opcion(o + 1),
                              f.texto_opcion(f.indice_opcion(p, o)).c_str());
            t += "\n";
        }
        int r = 0;
        if (opciones.empty())
            r = f.calcula_codigo(codigo);
        else if (opciones.size() != static_cast<size_t>(f.parametros())) {
            (void)error_mensaje("%s (%d)", LEN("Número de parámetros incorrecto"), f.parametros());
            r = -1;
        } else {
            std::vector<int32_t> el;
            // The loop stops at the first option text that does not resolve to a number between 1
            // and that parameter's option count.
            for (int p = 0; p < f.parametros() && r == 0; ++p) {
                const int32_t o = opcion_de_texto(f, p, opciones[static_cast<size_t>(p)]);
                if (o < 1 || o > f.opciones(p))
                    r = error_mensaje("%s\n('%s': %s)", LEN("Número de opciones incorrectas"),
                                      f.etiqueta(p).c_str(), opciones[static_cast<size_t>(p)].c_str());
                el.push_back(o);
            }
            if (r == 0)
                r = f.pon_opciones(el);
        }
        // A successful call that still leaves the derivative uncalculated is turned into an error.
        if (r == 0 && f.estado() == PAR_SIN_CALCULAR)
            r = error_mensaje("%s", LEN("Se intentó acceder a datos de un derivado no calculado"));
        if (r == 0 && !precios.empty())
            r = f.valora(gestor);
        // On failure, the parameter listing built so far is printed before the error. This lets
        // the user see the valid options.
        if (r != 0) {
            std::fputs(a_utf8(t).c_str(), salida);
            return error_bdc();
        }
        const Cresultado_par& res = f.resultado();
        t += formatea("%s\t%s\n", LEN("Código"), res.codigo.c_str());
        t += formatea("%s\t%s\n", LEN("Resumen"), res.resumen.c_str());
        t += formatea("%s\t%s\n", LEN("Unidad"), res.unidad.c_str());
        if (!precios.empty()) {
            t += formatea("%s\t%s\n", LEN("Precio"), real_texto(f.precio(), fuente.decp()));
            if (!f.lineas().empty())
                t += formatea("%s\n", LEN("Descomposición"));
            for (const std::string& l : f.lineas()) {
                // code|yield|factor|ide|unit|summary|price
                std::vector<std::string> c = campos_bdc(l);
                // Padding to seven fields means a short line yields empty fields instead of
                // out-of-range reads. A factor of "0" is left out of the yield column.
                c.resize(7);
                // Columns are written as code, yield [x factor], unit, price, summary; field 3 is
                // not printed.
                t += c[0] + "\t" + c[1] + (c[2] == "0" ? "" : " x " + c[2]) + "\t" + c[4] + "\t" +
                     c[6] + "\t" + c[5] + "\n";
            }
        } else if (res.precio.find('|') == std::string::npos)
            t += formatea("%s\t%s\n", LEN("Precio"), res.precio.c_str());
        else {
            t += formatea("%s\n", LEN("Descomposición"));
            size_t i = 0;
            while (i <= res.precio.size()) {
                size_t g = res.precio.find('\n', i);
                if (g == std::string::npos)
                    g = res.precio.size();
                std::vector<std::string> c = campos_bdc(res.precio.substr(i, g - i));
                c.resize(3);
                // An empty or "0" factor is left out, so "M01|2|0" prints as "M01\t2".
                t += c[0] + "\t" + c[1] + (c[2] == "0" || c[2].empty() ? "" : " x " + c[2]) + "\n";
                i = g + 1;
            }
        }
        std::fputs(a_utf8(t).c_str(), salida);
        std::fflush(salida);
    }
    return estado;
}
