// cubrel-tool nuevos: concepts created in series from the command line.
#include "app/works/nuevos.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Creferencias.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "ordenes.h"

namespace
{

// Prints the full option list as the usage error and answers SALIDA_USO.
int uso_nuevos()
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr,
                            LEN("uso: cubrel-tool nuevos PROYECTO CODIGO [--tipo N] [--clase N] "
                                "[--numero N] [--resumen TEXTO] [--fecha AAAAMMDD] "
                                "[--modelo CODIGO] [--cuelga PADRE] [--propone]"));
    return SALIDA_USO;
}

// Shows ultimo_error and answers SALIDA_FALLO.
int error_nuevos()
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
    return SALIDA_FALLO;
}

} // namespace

int orden_nuevos(int argc, char** argv, std::FILE* salida)
{
    // The project and the code are required; options follow from the third argument.
    if (argc < 2)
        return uso_nuevos();
    std::string codigo = de_utf8(argv[1]), resumen, modelo, padre;
    int32_t tipo = 0, clase = 0, numero = 1, fecha = 0;
    bool propone = false;
    // An option needing a value is accepted only when a value follows; anything else is a usage
    // error. Numbers go through atol, so a non-numeric value reads as 0.
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        const bool valor = i + 1 < argc;
        if (a == "--tipo" && valor)
            tipo = static_cast<int32_t>(std::atol(argv[++i]));
        else if (a == "--clase" && valor)
            clase = static_cast<int32_t>(std::atol(argv[++i]));
        else if (a == "--numero" && valor)
            numero = static_cast<int32_t>(std::atol(argv[++i]));
        else if (a == "--fecha" && valor)
            fecha = static_cast<int32_t>(std::atol(argv[++i]));
        else if (a == "--resumen" && valor)
            resumen = de_utf8(argv[++i]);
        else if (a == "--modelo" && valor)
            modelo = de_utf8(argv[++i]);
        else if (a == "--cuelga" && valor)
            padre = de_utf8(argv[++i]);
        else if (a == "--propone")
            propone = true;
        else
            return uso_nuevos();
    }
    std::error_code ec;
    const std::filesystem::path absoluta = std::filesystem::absolute(argv[0], ec);
    const std::string camino = de_utf8(ec ? std::string(argv[0]) : absoluta.string());
    Cpresupuesto doc;
    if (doc.abre(camino.c_str(), 1, 0) != 0) {
        const std::string t = ultimo_error;
        (void)error_mensaje("%s (%s): %s", LEN("No se puede abrir el proyecto"), camino.c_str(),
                            t.c_str());
        return error_nuevos();
    }
    Celige e(&doc, tipo, clase);
    e.automatico = 1;
    // The count is kept at least 1: --numero 0 or --numero -3 both create one concept.
    e.numero = numero < 1 ? 1 : numero;
    e.resumen = resumen;
    if (fecha > 0)
        e.fecha = fecha;
    int r = 0;
    // The model is looked up only when given; when it is not found the error is recorded in r and
    // e.modelo stays non-positive.
    if (!modelo.empty() && (e.modelo = doc.conceptos().busca(modelo.c_str())) <= 0)
        r = error_mensaje("%s (%s)", LEN("No encontrado el concepto"), modelo.c_str());
    // With a model, a type or class left at 0 is taken from the model's concept.
    if (e.modelo > 0) {
        e.tipo = e.tipo ? e.tipo : doc.conceptos().tip(e.modelo);
        e.clase = e.clase ? e.clase : doc.conceptos().cla(e.modelo);
    }
    // The unique_ptr keeps the references alive to the end of the function, so e.referencias stays
    // valid through crea_nuevos.
    std::unique_ptr<Creferencias> refs;
    if (r == 0 && !padre.empty()) {
        refs = std::make_unique<Creferencias>(doc);
        refs->dueno = doc.conceptos().busca(padre.c_str());
        // An unknown parent records the error but still sets e.referencias, so e.cuelga becomes
        // true while r blocks creation.
        if (refs->dueno <= 0)
            r = error_mensaje("%s (%s)", LEN("No encontrado el concepto"), padre.c_str());
        e.referencias = refs.get();
    }
    e.copia = e.modelo > 0;
    e.cuelga = refs != nullptr;
    if (r == 0) {
        // "*" asks for the proposed code: it is cleared here, and prepara_nuevo fills it because
        // it is empty.
        e.codigo = codigo == "*" ? std::string() : codigo;
        if (propone || e.codigo.empty())
            prepara_nuevo(e);
        // With --propone only the code is printed and nothing is created.
        if (propone) {
            std::fprintf(salida, "%s\n", a_utf8(e.codigo).c_str());
        } else {
            r = crea_nuevos(e);
            // Concepts listed in e.creados are printed even when crea_nuevos answered an error.
            for (const int32_t ide : e.creados) {
                const Cdato& c = doc.conceptos().lee_campo(ide, "cod");
                const std::string cod = c.texto() ? c.texto() : ""; // before the next read
                const char* res = doc.conceptos().res(ide);
                std::fprintf(salida, "%s\t%s\n", a_utf8(cod).c_str(),
                             a_utf8(res ? res : "").c_str());
            }
        }
    }
    std::fflush(salida);
    if (r != 0) {
        // The failure's message is saved, the project is closed, and the message is set again with
        // error_pon, so the one shown is the failure's and not any error from the close.
        const std::string m = ultimo_error;
        (void)doc.cierra();
        (void)error_pon(m.c_str());
        return error_nuevos();
    }
    return doc.cierra() != 0 ? error_nuevos() : 0;
}
