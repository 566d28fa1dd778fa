// cubrel-tool terminos: the automatic thesaurus indexing of a project from the command line.
#include "app/budget/terminos.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/tesauro.h"
#include "app/db/consultas.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/sys/caminos.h"
#include "framework/sys/diccionario.h"
#include "ordenes.h"

namespace
{

int uso_terminos()
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr,
                            LEN("uso: cubrel-tool terminos PROYECTO indexa [--dic ARCHIVO] "
                                "[--mascara TIPO\xB7"
                                "PATRON] [--modo N] [--fuentes N] | "
                                "desindexa [--mascara TIPO\xB7"
                                "PATRON] [--todos]"));
    return SALIDA_USO;
}

// Shows ultimo_error as it stands, so callers run it before anything else can set a message.
int error_terminos()
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
    return SALIDA_FALLO;
}

// How many links of each origin the project holds, and its terms.
void resumen_terminos(Cpresupuesto& doc, std::FILE* salida)
{
    // Links with tip 97 are printed as automaticos, with 101 as extendidos, and with any other tip
    // as manuales, after the count of terms.
    const int32_t ter = entero_sql(doc, "select count(*) from ter");
    const int32_t a = entero_sql(doc, "select count(*) from rct where tip=97");
    const int32_t e = entero_sql(doc, "select count(*) from rct where tip=101");
    const int32_t m = entero_sql(doc, "select count(*) from rct where tip not in (97,101)");
    std::fprintf(salida, "terminos\t%d\nautomaticos\t%d\nextendidos\t%d\nmanuales\t%d\n", ter, a, e,
                 m);
}

} // namespace

int orden_terminos(int argc, char** argv, std::FILE* salida)
{
    if (argc < 2)
        return uso_terminos();
    const std::string accion = argv[1];
    const bool indexa = accion == "indexa";
    if (!indexa && accion != "desindexa")
        return uso_terminos();
    std::string mascara, dic_ruta;
    // -1 means not given, so the project's thesaurus options apply.
    int32_t modo = -1, fuentes = -1;
    bool todos = false;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        const bool valor = i + 1 < argc;
        if (a == "--mascara" && valor)
            mascara = de_utf8(argv[++i]);
        else if (a == "--dic" && valor && indexa)
            dic_ruta = de_utf8(absoluta_orden(argv[++i]));
        else if (a == "--modo" && valor && indexa)
            modo = static_cast<int32_t>(std::atol(argv[++i]));
        else if (a == "--fuentes" && valor && indexa)
            fuentes = static_cast<int32_t>(std::atol(argv[++i]));
        else if (a == "--todos" && !indexa)
            todos = true;
        else
            return uso_terminos();
    }
    const std::string camino = de_utf8(absoluta_orden(argv[0]));
    Cpresupuesto doc;
    // Both actions open the project with the edition flag set.
    if (doc.abre(camino.c_str(), 1, 0) != 0) {
        const std::string texto = ultimo_error;
        (void)error_mensaje("%s (%s): %s", LEN("No se puede abrir el proyecto"), camino.c_str(),
                            texto.c_str());
        return error_terminos();
    }
    int r = 0;
    if (indexa) {
        int32_t que = 0, qui = 0;
        lee_opciones_tesauro(doc, que, qui);
        if (dic_ruta.empty()) // the usual dictionary of the data folder
            dic_ruta = camino_util("espa\xF1ol", "tes");
        Cdiccionario dic;
        // A dictionary that can't be read skips indexing and fails the command with its error.
        r = dic.lee(dic_ruta.c_str());
        if (r == 0) {
            Cproceso_persona proceso(LEN("Indizar Tesauro"));
            // A given value overrides the project's, even 0 from atol on non-numeric text: --modo
            // 2 with que 1 indexes in mode 2, and no --modo uses 1.
            r = indiza_terminos(doc, dic, mascara.c_str(), modo >= 0 ? modo : que,
                                fuentes >= 0 ? fuentes : qui);
        }
    } else {
        Cproceso_persona proceso(LEN("Desindizar Tesauro"));
        r = desindiza_terminos(doc, mascara.c_str(), todos);
    }
    if (r != 0) {
        // The error is shown before cierra, so the failure's own message is shown rather than
        // anything closing leaves.
        const int e = error_terminos();
        (void)doc.cierra();
        return e;
    }
    // The summary is printed only on success and before closing; a failed close still fails the
    // command after the summary is out.
    resumen_terminos(doc, salida);
    return doc.cierra() != 0 ? error_terminos() : 0;
}
