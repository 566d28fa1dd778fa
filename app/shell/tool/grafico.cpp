// The graphics verbs without a window: import files as graphics (optionally related to a
// concept), export the graphics of a code mask into a folder, rebuild or clear previews, and
// list the graphics with their previews.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/graficos.h"
#include "app/db/consultas.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/sys/diapositiva.h"
#include "ordenes.h"
#ifdef CUBREL_DIBUJO_PINTA
#include <memory>

#include "aplicacion_grafica.h"
#include "app/budget/pinta/rasterizador_qt.h"
#endif

namespace
{

// Shows ultimo_error and returns SALIDA_FALLO.
int falla_gra()
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
    return SALIDA_FALLO;
}

int uso_gra()
{
    (void)persona().mensaje(
        Ctipo_mensaje::error, nullptr,
        LEN("uso: cubrel-tool grafico importa PROYECTO ARCHIVO... [--concepto CODIGO] "
            "[--vinculo 0|1|2] [--respuesta TEXTO]...\n"
            "       cubrel-tool grafico exporta PROYECTO MASCARA [--carpeta CARPETA] "
            "[--vincula]\n"
            "       cubrel-tool grafico previas PROYECTO [MASCARA] [--diapositivas|--medias]\n"
            "       cubrel-tool grafico lista PROYECTO [MASCARA]"));
    return SALIDA_USO;
}

// Resolves the path with absoluta_orden_texto and, on failure, only builds the message and returns
// -1; the caller shows it through falla_gra.
int abre_gra(Cpresupuesto& doc, const char* ruta, int edicion)
{
    const std::string camino = absoluta_orden_texto(ruta);
    if (doc.abre(camino.c_str(), edicion, 0) != 0) {
        const std::string t = ultimo_error;
        (void)error_mensaje("%s (%s): %s", LEN("No se puede abrir el proyecto"), camino.c_str(),
                            t.c_str());
        return -1;
    }
    return 0;
}

// When r is already an error, the project is closed and the existing error is shown, ignoring the
// close result. Otherwise the close alone decides the result.
int cierra_gra(Cpresupuesto& doc, int r)
{
    if (r != 0) {
        (void)doc.cierra();
        return falla_gra();
    }
    return doc.cierra() == 0 ? 0 : falla_gra();
}

// Prints one tab-separated line per graphic: key, link, preview, size of the media data and
// summary. The preview is "estado:anchoxalto", such as "3:200x150", or "-" when the data is
// shorter than CABECERA_DIAPOSITIVA or cannot be read.
void linea_grafico(std::FILE* salida, Ctabgra& gra, int32_t ide)
{
    Clis pul(1), med(1);
    (void)gra.lee_diapositiva(ide, pul);
    (void)gra.lee_media(ide, med);
    Cdiapositiva d;
    std::string diapo = "-";
    if (pul.numero() >= CABECERA_DIAPOSITIVA && d.lee(pul) == 0)
        diapo = formatea("%d:%dx%d", d.estado, d.ancho, d.alto);
    const char* res = gra.lee_resumen(ide);
    std::fprintf(salida, "%s\t%d\t%s\t%d\t%s\n", a_utf8(gra.texto_clave1(ide)).c_str(),
                 gra.vinculo(ide), diapo.c_str(), med.numero(), a_utf8(res ? res : "").c_str());
}

// The concept is resolved before any file is imported, so an unknown code fails without adding
// anything. A negative vinculo takes the table's default.
int importa(Cpresupuesto& doc, Ctabgra& gra, const std::vector<const char*>& archivos,
            const char* concepto, int vinculo, std::FILE* salida)
{
    int32_t con = 0;
    if (concepto) {
        const std::string c = de_utf8(concepto);
        con = doc.conceptos().busca(c.c_str());
        if (con <= 0)
            return error_mensaje("%s (%s)", LEN("No existe"), c.c_str());
    }
    if (vinculo < 0)
        vinculo = gra.vinculo_defecto();
    // The same recuerda is passed for every file, so state one call leaves in it reaches the calls
    // that follow.
    int recuerda = 0;
    for (size_t i = 0; i < archivos.size(); ++i) {
        // Progress is shown as "1 / 3", "2 / 3" and so on; a non-zero return stops the loop as an
        // interruption.
        if (aviso_texto("%d / %d", static_cast<int>(i + 1), static_cast<int>(archivos.size())))
            return error_mensaje("%s", LEN("Proceso interrumpido"));
        const std::string ruta = absoluta_orden_texto(archivos[i]);
        const int32_t ide = importa_archivo_grafico(&recuerda, ruta.c_str(), gra, nullptr, vinculo);
        // A failed import or relation returns -1 and keeps the callee's ultimo_error. Files
        // already imported stay in the table.
        if (ide <= 0)
            return -1;
        if (con > 0 && relaciona_grafico(doc, con, ide) <= 0)
            return -1;
        linea_grafico(salida, gra, ide);
    }
    return 0;
}

} // namespace

int orden_grafico(int argc, char** argv, std::FILE* salida)
{
    if (argc < 2)
        return uso_gra();
    const std::string que = argv[0];
    std::vector<const char*> libres;
    const char* concepto = nullptr;
    const char* carpeta = nullptr;
    int vinculo = -1;
    bool vincula = false, diapositivas = true, medias = true;
    // Options start at index 2 because argv[1] is the project. Other arguments are collected in
    // libres.
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--concepto" && i + 1 < argc)
            concepto = argv[++i];
        else if (a == "--vinculo" && i + 1 < argc)
            vinculo = std::atoi(argv[++i]);
        else if (a == "--carpeta" && i + 1 < argc)
            carpeta = argv[++i];
        else if (a == "--respuesta" && i + 1 < argc)
            persona().agrega_respuesta(0, de_utf8(argv[++i]).c_str(), "gra");
        else if (a == "--vincula")
            vincula = true;
        else if (a == "--diapositivas")
            medias = false;
        else if (a == "--medias")
            diapositivas = false;
        else if (a.size() > 2 && a.compare(0, 2, "--") == 0)
            return uso_gra();
        else
            libres.push_back(argv[i]);
    }
    // -1 means "use the table's default"; otherwise the value must lie between 0 and
    // VINCULO_CARPETA.
    if (vinculo < -1 || vinculo > VINCULO_CARPETA)
        return uso_gra();
    // Free argument counts: importa needs at least one file, exporta exactly one mask, and previas
    // and lista at most one.
    if ((que == "importa" && libres.empty()) || (que == "exporta" && libres.size() != 1) ||
        ((que == "previas" || que == "lista") && libres.size() > 1))
        return uso_gra();
    if (que != "importa" && que != "exporta" && que != "previas" && que != "lista")
        return uso_gra();
#ifdef CUBREL_DIBUJO_PINTA
    // Previews are drawn with Qt Gui, off screen.
    std::unique_ptr<QGuiApplication> app = aplicacion_grafica();
    (void)instala_rasterizador_qt();
#endif
    Cpresupuesto doc;
    // lista opens the project with edicion 0 and the other actions with 1.
    if (abre_gra(doc, argv[1], que == "lista" ? 0 : 1) != 0)
        return falla_gra();
    Ctabgra* gra = tabla_graficos(doc);
    // The message built by error_mensaje becomes r, so cierra_gra closes the project and shows it.
    if (!gra)
        return cierra_gra(doc, error_mensaje("%s", LEN("No existe la tabla de gráficos")));
    const std::string mascara = libres.empty() ? std::string() : de_utf8(libres[0]);
    int r = 0;
    if (que == "importa") {
        r = importa(doc, *gra, libres, concepto, vinculo, salida);
    } else if (que == "exporta") {
        // The folder is set on the table before the export, and the folder printed afterwards is
        // read back from the table.
        if (carpeta)
            gra->pon_carpeta(absoluta_orden_texto(carpeta));
        r = exporta_graficos_mascara(*gra, mascara.c_str(), vincula);
        if (r == 0)
            std::fprintf(salida, "%s\n", a_utf8(gra->carpeta()).c_str());
    } else if (que == "previas") {
        if (medias)
            r = monta_medias_mascara(mascara.c_str(), *gra);
        if (r == 0 && diapositivas)
            r = monta_diapositivas_mascara(mascara.c_str(), *gra);
    }
    // After exporta, previas or lista the mask is selected, with "*" when none was given. For
    // exporta this selection runs but prints nothing.
    if (r == 0 && que != "importa") {
        Clis ides(4);
        r = selecciona_graficos(*gra, mascara.empty() ? "*" : mascara.c_str(), ides);
        // The selected identifiers are read as int32_t elements of the list.
        for (int i = 0; r == 0 && que != "exporta" && i < ides.numero(); ++i)
            linea_grafico(salida, *gra, *ides.elemento<int32_t>(i));
    }
    return cierra_gra(doc, r);
}
