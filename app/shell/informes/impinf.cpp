/*
 * Runs a list of report scripts for printing. imprime_informes reads the destination from the
 * prelude, asks for confirmation or for a PDF name, then runs each report through corre_informe on
 * a script host. The PDF path reaches the output through archivo_pdf_pendiente, cleared before the
 * list, set before each run and cleared again after it.
 */
#include "app/shell/informes/impinf.h"

#include <cstdlib>

#include "app/db/Cdocumento.h"
#include "app/shell/guiones/Cscriptapl.h"
#include "framework/core/Cadena.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/script/incorporadas.h"
#include "framework/sys/caminos.h"
#include "framework/sys/escritorio.h"
#include "framework/ui/diacom.h"

namespace
{

// Drops the same two characters the save dialog loop refuses.
std::string sin_prohibidos(std::string t)
{
    std::string r;
    for (char c : t)
        if (c != ',' && c != '%')
            r += c;
    return r;
}

// An empty folder gives an empty path, which corre_informe passes on as null.
std::string ruta_informe(const std::string& carpeta, const std::string& codigo)
{
    if (carpeta.empty())
        return {};
    std::string r = carpeta;
    if (r.back() != '/' && r.back() != '\\')
        r += '/';
    return r + codigo + ".xjs";
}

// Runs one report; the failing line goes to the caller's editor.
int corre_informe(const Cimpresion_informes& c, const std::string& codigo,
                  const std::string& preludio)
{
    // A Cscriptapl on the project when one is given, otherwise a plain Cscrimp; the error line is
    // handed on only when the run failed, a callback is set and the line is not negative.
    std::unique_ptr<Cscrimp> host;
    if (c.proyecto)
        host = std::make_unique<Cscriptapl>(*c.proyecto, c.base);
    else
        host = std::make_unique<Cscrimp>();
    const std::string ruta = ruta_informe(c.carpeta, codigo);
    const int r = host->ejecuta_informe(codigo.c_str(), nullptr, preludio.c_str(), nullptr,
                                        ruta.empty() ? nullptr : ruta.c_str());
    if (r != 0 && c.error_en_linea && host->error_linea >= 0)
        c.error_en_linea(host->error_linea);
    return r;
}

} // namespace

// The folder part keeps its trailing separator, and a base without one gives a name with no
// folder.
std::string pdf_propuesto(const std::string& base, const std::string& informe)
{
    const size_t b = base.find_last_of("/\\");
    const std::string carpeta = b == std::string::npos ? std::string() : base.substr(0, b + 1);
    return carpeta +
           sin_prohibidos(nombre_sin_extension(base) + "_" + nombre_sin_extension(informe)) +
           ".pdf";
}

int imprime_informes(const Cimpresion_informes& c, const std::vector<std::string>& codigos,
                     const std::string& preludio)
{
    if (codigos.empty())
        return 0;
    const size_t d = preludio.find("var destino=");
    if (d == std::string::npos)
        return 0;
    // The number is read with atoi just after the 12 characters of "var destino="; a prelude
    // without it runs nothing and returns 0.
    const int destino = std::atoi(preludio.c_str() + d + 12);
    if (destino == 1 && persona().mensaje(Ctipo_mensaje::pregunta, LEN("Imprimir por Impresora"),
                                          LEN("¿Quiere imprimir los informes seleccionados?")) != 0)
        return 0;
    archivo_pdf_pendiente().clear();
    std::vector<std::string> lista = codigos;
    std::string pdf;
    if (destino == 2) {
        // One file: only the last report of the list.
        lista.erase(lista.begin(), lista.end() - 1);
        pdf = pdf_propuesto(c.base, lista.back());
        // Repeats until the name has no ',' or '%'; cancelling or an empty name returns 0 with
        // nothing run.
        while (true) {
            Cadena nombre(pdf.c_str());
            if (dialogo_grabar_cad(c.dueno, LEN("Archivo de salida"), "#A (.pdf)|*.pdf|", nombre,
                                   nullptr) != 0 ||
                nombre.longitud() == 0)
                return 0;
            pdf = nombre.texto();
            if (pdf.find_first_of(",%") == std::string::npos)
                break;
            (void)persona().mensaje(Ctipo_mensaje::avisa, nullptr,
                                    formatea("%s ',%%'", LEN("No se admiten los caracteres")));
        }
    }
    int r = 0;
    for (const std::string& codigo : lista) {
        if (!pdf.empty())
            archivo_pdf_pendiente() = a_utf8(pdf); // the device takes UTF-8 paths
        r = corre_informe(c, codigo, preludio);
        if (r != 0)
            break;
    }
    archivo_pdf_pendiente().clear();
    // The PDF is opened only after every report succeeded and when a person is there to see it.
    if (r == 0 && !pdf.empty() && persona().hay_persona())
        (void)abre_asociado(Cadena(pdf.c_str()), nullptr, nullptr);
    return r;
}
