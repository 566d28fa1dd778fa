// The concept search verb: the query the search panel composes from criteria and field paths
// (or a programmed search of the searches file), and its rows.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/navigation/busqueda_conceptos.h"
#include "app/navigation/navegacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/sys/regini.h"
#include "ordenes.h"

namespace
{

// Prints the verb's usage line and returns SALIDA_USO.
int uso_busca()
{
    (void)persona().mensaje(
        Ctipo_mensaje::error, nullptr,
        LEN("uso: cubrel-tool busca PROYECTO [--tipo N] [--clase N] [--codigo TEXTO] "
            "[--resumen TEXTO] [--fecha TEXTO] [--precio TEXTO] [--condicion CAMINO OPERADOR "
            "VALOR]... [--orden CAMINO [--desc]]... [--programada N]"));
    return SALIDA_USO;
}

// Reports the message current in ultimo_error and returns SALIDA_FALLO.
int falla_busca()
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
    return SALIDA_FALLO;
}

// Returns the index of the operator text in OPERADORES_BUSQUEDA, matched exactly, or -1 when none
// matches.
int operador_busca(const char* t)
{
    for (int i = 0; i < NUM_OPERADORES_BUSQUEDA; ++i)
        if (std::strcmp(t, OPERADORES_BUSQUEDA[i]) == 0)
            return i;
    return -1;
}

} // namespace

int orden_busca(int argc, char** argv, std::FILE* salida)
{
    Ccriterios_busqueda c;
    // Wildcard use follows the "comodin" entry of the "panbus" section, with 1 as the default when
    // it is absent.
    c.comodines = inilee_entero("panbus", "comodin", 1) != 0;
    const char* proyecto = nullptr;
    int condiciones = 0, ordenes = 0, programada = 0;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        const bool sigue = i + 1 < argc;
        // Options needing a value are only accepted when one follows. Otherwise they fall to the
        // last branch and are reported as usage.
        if (a == "--tipo" && sigue)
            c.tipo = std::atoi(argv[++i]);
        else if (a == "--clase" && sigue)
            c.eleccion_clase = std::atoi(argv[++i]) + 1;
        else if (a == "--codigo" && sigue)
            c.codigo = de_utf8(argv[++i]);
        else if (a == "--resumen" && sigue)
            c.resumen = de_utf8(argv[++i]);
        else if (a == "--fecha" && sigue)
            c.fecha = de_utf8(argv[++i]);
        else if (a == "--precio" && sigue)
            c.precio = de_utf8(argv[++i]);
        else if (a == "--condicion" && i + 3 < argc && condiciones < 2) {
            Ccriterios_busqueda::Ccondicion& k = c.condiciones[condiciones++];
            k.campo = de_utf8(argv[++i]);
            k.operador = operador_busca(argv[++i]);
            k.valor = de_utf8(argv[++i]);
            // An operator not in the list is rejected after its value has been consumed.
            if (k.operador < 0)
                return uso_busca();
            c.avanzada = true;
        } else if (a == "--orden" && sigue && ordenes < 2) {
            c.ordenes[ordenes++].campo = de_utf8(argv[++i]);
            c.avanzada = true;
        } else if (a == "--desc" && ordenes > 0)
            c.ordenes[ordenes - 1].descendente = true;
        else if (a == "--programada" && sigue)
            programada = std::atoi(argv[++i]);
        else if (!proyecto && a.rfind("--", 0) != 0)
            proyecto = argv[i];
        else
            return uso_busca();
    }
    if (!proyecto)
        return uso_busca();
    std::error_code ec;
    const std::filesystem::path ruta = std::filesystem::absolute(proyecto, ec);
    const std::string camino = de_utf8(ec ? std::string(proyecto) : ruta.string());
    Cpresupuesto doc;
    if (doc.abre(camino.c_str(), 0, 0) != 0) {
        const std::string t = ultimo_error;
        (void)error_mensaje("%s (%s): %s", LEN("No se puede abrir el proyecto"), camino.c_str(),
                            t.c_str());
        return falla_busca();
    }
    Cconsulta_busqueda q;
    // Programmed searches are numbered from 1, so --programada 1 selects p[0]. Zero, or text that
    // atoi reads as 0, uses the criteria instead.
    if (programada > 0) {
        const std::vector<Cbusqueda_programada> p = busquedas_programadas(false);
        if (programada > static_cast<int>(p.size())) {
            (void)error_mensaje("%s: %d", LEN("No existe la búsqueda programada"), programada);
            (void)doc.cierra();
            return falla_busca();
        }
        // A programmed search supplies its SQL directly as both the shown text and the filter.
        q.texto = q.filtro.sql = p[static_cast<size_t>(programada - 1)].consulta;
    } else if (compone_sql(doc, c, q) != 0) {
        (void)doc.cierra();
        return falla_busca();
    }
    Clis ides{4};
    if (ejecuta_busqueda(doc, q.filtro, ides) != 0) {
        (void)doc.cierra();
        return falla_busca();
    }
    // Output is the query text, a blank line, one row per result, then the row count.
    std::fprintf(salida, "%s\n\n", a_utf8(q.texto).c_str());
    Ccontab& con = doc.conceptos();
    Ctabla* rcc = doc.tabla("rcc");
    for (int i = 0; i < ides.numero(); ++i) {
        const std::int32_t k = *ides.elemento<std::int32_t>(i);
        // When the query selects relations and the document has an rcc table, each id is a
        // relation. Its row shows the id, the parent's path and the child's path.
        if (q.relaciones && rcc) {
            const std::int32_t padre = rcc->lee_campo(k, "com").entero();
            const std::int32_t hijo = rcc->lee_campo(k, "des").entero();
            std::fprintf(salida, "%d\t%s\t%s\n", k, a_utf8(elemento_camino(doc, padre)).c_str(),
                         a_utf8(elemento_camino(doc, hijo)).c_str());
            continue;
        }
        // A concept with no summary prints an empty field.
        const char* res = con.res(k);
        std::fprintf(salida, "%s\t%s\n", a_utf8(elemento_camino(doc, k)).c_str(),
                     a_utf8(res ? res : "").c_str());
    }
    std::fprintf(salida, "%s: %d\n", a_utf8(LEN("Filas")).c_str(), ides.numero());
    std::fflush(salida);
    // A failing close turns a completed search into a failure.
    return doc.cierra() == 0 ? 0 : falla_busca();
}
