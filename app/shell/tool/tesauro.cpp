// The thesaurus verb: a natural-language query of a project, its SQL and the concepts found.
#include "app/budget/tesauro.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Ctabla.h"
#include "app/db/consultas.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/sys/diccionario.h"
#include "ordenes.h"
#include "platform/ado/Valor.h"

namespace
{

int falla_tes()
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
    return SALIDA_FALLO;
}

} // namespace

int orden_tesauro(int argc, char** argv, std::FILE* salida)
{
    const char* proyecto = nullptr;
    const char* consulta = nullptr;
    std::string dic;
    bool extendida = false;
    // The options are --extendida and --dic FILE, and the first two bare arguments are the project
    // and then the query; a third bare argument clears the query and stops parsing, which ends in
    // usage.
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--extendida") == 0)
            extendida = true;
        else if (std::strcmp(argv[i], "--dic") == 0 && i + 1 < argc)
            dic = de_utf8(argv[++i]);
        else if (!proyecto)
            proyecto = argv[i];
        else if (!consulta)
            consulta = argv[i];
        else
            consulta = nullptr, i = argc;
    }
    if (!proyecto || !consulta) {
        (void)persona().mensaje(Ctipo_mensaje::error, nullptr,
                                LEN("Uso: tesauro PROYECTO \"PALABRAS\" [--extendida] [--dic "
                                    "ARCHIVO]"));
        return SALIDA_USO;
    }
    Cdiccionario d;
    if (dic.empty())
        dic = archivo_diccionario();
    // The dictionary is archivo_diccionario's unless --dic names another, and it is read before
    // the project is opened, so a bad dictionary fails without opening it.
    if (d.lee(dic.c_str()) != 0)
        return falla_tes();
    std::error_code ec;
    const std::filesystem::path a = std::filesystem::absolute(proyecto, ec);
    const std::string camino = de_utf8(ec ? std::string(proyecto) : a.string());
    Cpresupuesto doc;
    if (doc.abre(camino.c_str(), 0, 0) != 0) {
        const std::string t = ultimo_error;
        (void)error_mensaje("%s (%s): %s", LEN("No se puede abrir el proyecto"), camino.c_str(),
                            t.c_str());
        return falla_tes();
    }
    std::int32_t que = 0, qui = 0;
    lee_opciones_tesauro(doc, que, qui);
    std::vector<std::string> palabras, parametros;
    std::string sql;
    // Fills the recognised words, the SQL and its text parameters from the query, using the
    // project's que option, and wildcards when comodines_activos is 1.
    const bool hay = consulta_lenguaje_natural(d, de_utf8(consulta).c_str(), que, extendida,
                                               comodines_activos == 1, palabras, sql, parametros);
    std::string lista;
    for (const std::string& p : palabras)
        lista += p + " ";
    std::fprintf(salida, "%s: %s\n", a_utf8(LEN("Términos")).c_str(), a_utf8(lista).c_str());
    // The terms are printed before this check, so a failed query still shows which words were
    // recognised.
    if (!hay) {
        (void)doc.cierra();
        return falla_tes();
    }
    std::fprintf(salida, "%s\n", a_utf8(sql).c_str());
    std::vector<ado::Valor> valores;
    // Parameters are printed numbered from 1, as ?1 = "text", and bound as text values in the same
    // order.
    for (size_t i = 0; i < parametros.size(); ++i) {
        std::fprintf(salida, "?%zu = \"%s\"\n", i + 1, a_utf8(parametros[i]).c_str());
        valores.push_back(ado::Valor::texto(parametros[i]));
    }
    Clis ides{4};
    // A failing query closes the project and fails with ultimo_error.
    if (consulta_enteros(sql.c_str(), doc, ides, valores) != 0) {
        (void)doc.cierra();
        return falla_tes();
    }
    std::fprintf(salida, "%s: %d\n", a_utf8(LEN("Conceptos")).c_str(), ides.numero());
    // For each concept id found, the code comes from a query on con and the summary from
    // conceptos; a missing one prints as an empty field.
    for (int i = 0; i < ides.numero(); ++i) {
        const std::int32_t c = *ides.elemento<std::int32_t>(i);
        const ado::Valor p[] = {ado::Valor(c)};
        const char* cod = consulta_valor(doc, "select cod from con where ide=?", p).texto();
        const std::string codigo = cod ? cod : "";
        const char* res = doc.conceptos().res(c);
        std::fprintf(salida, "%s\t%s\n", a_utf8(codigo).c_str(), a_utf8(res ? res : "").c_str());
    }
    (void)doc.cierra();
    return 0;
}
