// The navigation and concept-operation verbs: navega, funde, sustituye, duplica,
// recodifica, elimina, descuelga, organiza, ordena.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Creferencias.h"
#include "app/db/confianza.h"
#include "app/navigation/navegacion.h"
#include "app/navigation/operaciones.h"
#include "app/navigation/organiza.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "ordenes.h"

namespace
{

// Shows ultimo_error as an error and answers SALIDA_FALLO.
int falla_nav()
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
    return SALIDA_FALLO;
}

// Shows the given usage text and answers SALIDA_USO.
int uso_nav(const char* texto)
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr, texto);
    return SALIDA_USO;
}

// Opens the project of a command-line path (UTF-8), made absolute. 0 or the error shown.
int abre_nav(Cpresupuesto& doc, const char* ruta, int edicion)
{
    std::error_code ec;
    const std::filesystem::path a = std::filesystem::absolute(ruta, ec);
    // A path that cannot be made absolute is used as typed; `edicion` is passed straight to abre,
    // and 0 opens the project as read for navega.
    const std::string camino = de_utf8(ec ? std::string(ruta) : a.string());
    if (doc.abre(camino.c_str(), edicion, 0) != 0) {
        const std::string t = ultimo_error;
        (void)error_mensaje("%s (%s): %s", LEN("No se puede abrir el proyecto"), camino.c_str(),
                            t.c_str());
        return falla_nav();
    }
    return 0;
}

// The concept of a key text ("E01", "2·E01"), or 0 after recording "No existe".
int32_t concepto_nav(Cpresupuesto& doc, const char* clave_utf8)
{
    const std::string c = de_utf8(clave_utf8);
    const int32_t ide = doc.conceptos().busca(c.c_str());
    // Negative and zero results both become 0 after "No existe" is recorded, so callers test with
    // ! and leave the message for cierra_nav to show.
    if (ide <= 0)
        (void)error_mensaje("%s (%s)", LEN("No existe"), c.c_str());
    return ide > 0 ? ide : 0;
}

const char* nombre_modo(int32_t m)
{
    // PADRES and PADRES_2 share one label, and any mode not listed, including an unknown one,
    // prints as "conceptos".
    switch (m) {
    case Creferencias::HIJOS_ORDEN:
        return "hijos";
    case Creferencias::PADRES:
    case Creferencias::PADRES_2:
        return "padres";
    case Creferencias::HIJOS:
        return "relaciones";
    default:
        return "conceptos";
    }
}

// Closes an edited project: the operation's status, or the close's.
int cierra_nav(Cpresupuesto& doc, int r)
{
    // After a failed operation the close's own status is ignored and the recorded error is shown;
    // after a success the close decides the result.
    if (r != 0) {
        (void)doc.cierra();
        return falla_nav();
    }
    return doc.cierra() == 0 ? 0 : falla_nav();
}

} // namespace

int orden_navega(int argc, char** argv, std::FILE* salida)
{
    const char* uso = LEN("uso: cubrel-tool navega PROYECTO CAMINO [--respuesta TEXTO]... "
                          "[--confia]");
    std::vector<const char*> libres;
    bool confia = false;
    // Flags may appear anywhere among the arguments; each --respuesta is queued in persona before
    // the project opens. A --respuesta in last position has no value and counts as a free
    // argument.
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--confia") == 0)
            confia = true;
        else if (std::strcmp(argv[i], "--respuesta") == 0 && i + 1 < argc)
            persona().agrega_respuesta(0, de_utf8(argv[++i]).c_str(), "dia");
        else
            libres.push_back(argv[i]);
    }
    // Exactly two free arguments must remain: the project and the path.
    if (libres.size() != 2)
        return uso_nav(uso);
    Cpresupuesto doc;
    if (abre_nav(doc, libres[0], 0) != 0)
        return SALIDA_FALLO;
    // Trust is set for the opened file before the path is loaded, since loading may run its stored
    // searches.
    if (confia)
        pon_confianza(doc.archivo.c_str(), true);
    Creferencias lista(doc);
    Cnavegador n(doc, lista);
    std::string camino = de_utf8(libres[1]);
    const int r = n.carga_camino(camino);
    // CAMINO_RECORTADO is not a failure: the list is still printed after a warning with
    // ultimo_error. Any other nonzero result closes the project and fails.
    if (r != 0 && r != CAMINO_RECORTADO) {
        if (r == CAMINO_SIN_CONCEPTO)
            (void)error_mensaje("%s (%s)", LEN("No existe"), camino.c_str());
        (void)doc.cierra();
        return falla_nav();
    }
    if (r == CAMINO_RECORTADO)
        (void)persona().mensaje(Ctipo_mensaje::avisa, nullptr, ultimo_error);
    Ccontab& con = doc.conceptos();
    // Four header lines (camino, lista, sujeto, filas) precede the rows, each a tab-separated pair
    // or triple.
    std::fprintf(salida, "camino\t%s\n", a_utf8(camino).c_str());
    std::fprintf(salida, "lista\t%d\t%s\n", lista.modo, nombre_modo(lista.modo));
    std::fprintf(salida, "sujeto\t%s\n",
                 lista.dueno > 0 ? a_utf8(elemento_camino(doc, lista.dueno)).c_str() : "");
    std::fprintf(salida, "filas\t%d\n", lista.entradas.numero());
    // Each row prints its index, "rel" for a decomposition line or "con" for a bare concept, the
    // concept's key, the line's quantity and the summary; missing parts print empty.
    for (int i = 0; i < lista.entradas.numero(); ++i) {
        const int32_t c = lista.concepto(i);
        const char* res = c > 0 ? con.res(c) : nullptr;
        const std::string rs = res ? res : "";
        const std::string cod = c > 0 ? elemento_camino(doc, c) : std::string();
        std::string can;
        // The quantity is read from the rcc field can only for rows with a line ide, and formatted
        // with real_volcado.
        if (const int32_t l = lista.ide(i); l > 0)
            can = real_volcado(doc.tabla("rcc")->lee_campo_ide_dato(l, "can").real());
        std::fprintf(salida, "%d\t%s\t%s\t%s\t%s\n", i, lista.ide(i) > 0 ? "rel" : "con",
                     a_utf8(cod).c_str(), a_utf8(can).c_str(), a_utf8(rs).c_str());
    }
    std::fflush(salida);
    // The project was only read, so the exit status depends just on the close.
    return doc.cierra() == 0 ? 0 : falla_nav();
}

int orden_concepto(const char* nombre, int argc, char** argv, std::FILE* salida)
{
    const std::string verbo = nombre;
    Cpresupuesto doc;
    // Every verb opens for editing; the argc test stops an open with no project path, although
    // each branch checks its count first.
    auto abre = [&]() { return argc >= 1 && abre_nav(doc, argv[0], 1) == 0; };
    if (verbo == "funde" || verbo == "sustituye") {
        if (argc != 3)
            return uso_nav(LEN("uso: cubrel-tool funde|sustituye PROYECTO ORIGEN DESTINO"));
        if (!abre())
            return SALIDA_FALLO;
        const int32_t o = concepto_nav(doc, argv[1]), d = concepto_nav(doc, argv[2]);
        // Either unknown key closes the project with status -1, so cierra_nav shows the recorded
        // "No existe".
        if (!o || !d)
            return cierra_nav(doc, -1);
        return cierra_nav(doc, verbo == "funde" ? funde_conceptos(doc, o, d)
                                                : sustituye_concepto(doc, o, d));
    }
    if (verbo == "duplica") {
        if (argc != 3 && argc != 4)
            return uso_nav(LEN("uso: cubrel-tool duplica PROYECTO CONCEPTO NUEVO [PADRE]"));
        if (!abre())
            return SALIDA_FALLO;
        const int32_t o = concepto_nav(doc, argv[1]);
        // PADRE is optional: 0 means none, while a given but unknown PADRE fails.
        const int32_t p = argc == 4 ? concepto_nav(doc, argv[3]) : 0;
        if (!o || (argc == 4 && !p))
            return cierra_nav(doc, -1);
        const int32_t n = duplica_concepto(doc, o, de_utf8(argv[2]).c_str(), p);
        // A positive result is the new concept's ide, whose key is printed before closing.
        if (n > 0)
            std::fprintf(salida, "%s\n", a_utf8(elemento_camino(doc, n)).c_str());
        return cierra_nav(doc, n > 0 ? 0 : -1);
    }
    if (verbo == "recodifica") {
        if (argc != 3)
            return uso_nav(LEN("uso: cubrel-tool recodifica PROYECTO CONCEPTO \"[VIEJO] "
                               "NUEVO\""));
        if (!abre())
            return SALIDA_FALLO;
        const int32_t a = concepto_nav(doc, argv[1]);
        if (!a)
            return cierra_nav(doc, -1);
        int32_t n = 0;
        const int r = recodifica(doc, a, de_utf8(argv[2]).c_str(), &n);
        if (r == 0)
            std::fprintf(salida, "%s: %d\n", a_utf8(LEN("Códigos cambiados")).c_str(), n);
        return cierra_nav(doc, r);
    }
    if (verbo == "elimina" || verbo == "descuelga") {
        // elimina takes one or more concepts; descuelga takes exactly a parent and a child.
        if (verbo == "elimina" ? argc < 2 : argc != 3)
            return uso_nav(LEN("uso: cubrel-tool elimina PROYECTO CONCEPTO... | descuelga "
                               "PROYECTO PADRE HIJO"));
        if (!abre())
            return SALIDA_FALLO;
        std::vector<int32_t> ides;
        if (verbo == "elimina") {
            // Every key is resolved before anything is deleted, so one unknown key stops the verb
            // with no deletion.
            for (int i = 1; i < argc; ++i) {
                const int32_t c = concepto_nav(doc, argv[i]);
                if (!c)
                    return cierra_nav(doc, -1);
                ides.push_back(c);
            }
            return cierra_nav(doc, elimina_conceptos(doc, ides));
        }
        const int32_t p = concepto_nav(doc, argv[1]), h = concepto_nav(doc, argv[2]);
        if (!p || !h)
            return cierra_nav(doc, -1);
        // The decomposition line joining parent and child; a non-positive ide means they are not
        // related.
        const int32_t l = doc.tabla("rcc")->busca_relacion(p, h, BUSCA);
        if (l <= 0) {
            (void)error_mensaje("%s", LEN("No existe la relación"));
            return cierra_nav(doc, -1);
        }
        ides.push_back(l);
        return cierra_nav(doc, descuelga_lineas(doc, ides));
    }
    if (verbo == "organiza") {
        if (argc != 2 && argc != 3)
            return uso_nav(LEN("uso: cubrel-tool organiza PROYECTO MASCARA [CODIGO]"));
        if (!abre())
            return SALIDA_FALLO;
        const std::string m = de_utf8(argv[1]);
        const std::string c = argc == 3 ? de_utf8(argv[2]) : std::string();
        // Without CODIGO an empty string is passed, not a null pointer.
        return cierra_nav(doc, organiza_por_mascara(doc, m.c_str(), c.c_str(), nullptr));
    }
    if (verbo == "ordena") {
        if (argc != 1 && argc != 2)
            return uso_nav(LEN("uso: cubrel-tool ordena PROYECTO [CAPITULO]"));
        if (!abre())
            return SALIDA_FALLO;
        if (argc == 2) {
            const int32_t c = concepto_nav(doc, argv[1]);
            // With a chapter only that chapter is ordered; an unknown chapter gives -1 after "No
            // existe" is recorded.
            return cierra_nav(doc, c ? ordena_por_codigo(doc, c) : -1);
        }
        return cierra_nav(doc, ordena_estructura(doc));
    }
    // An unrecognised verb answers SALIDA_USO with no message.
    return SALIDA_USO;
}
