// cubrel-tool compacta, comprueba and repara: the maintenance of project files.
#include "app/windows/nucleo/mantenimiento.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/tabtip.h"
#include "app/db/Cdocumento.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "ordenes.h"

namespace
{

// Shows the text held in ultimo_error as an error through persona and answers SALIDA_FALLO, so it
// is only meaningful right after a call that recorded its failure there.
int falla_ma()
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
    return SALIDA_FALLO;
}

// Shows the usage text given as an error and answers SALIDA_USO, the status for bad arguments.
int uso_ma(const char* texto)
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr, texto);
    return SALIDA_USO;
}

// When std::filesystem::absolute fails, the argument is kept as typed rather than refused; either
// way the result is converted from UTF-8 into the program's text encoding.
std::string absoluta_ma(const char* argumento)
{
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(argumento, ec);
    return de_utf8(ec ? std::string(argumento) : p.string());
}

// Converts back to UTF-8, drops every carriage return so CR LF ends become LF, and adds a final
// newline when missing; an empty text writes nothing.
void escribe_ma(std::FILE* salida, const std::string& texto)
{
    std::string t = a_utf8(texto);
    std::erase(t, '\r');
    if (!t.empty() && t.back() != '\n')
        t += '\n';
    std::fputs(t.c_str(), salida);
}

// Opens for editing with exclusive set to 1; any failure is recorded by abre_proyecto_orden, so
// callers only need falla_ma.
int abre_ma(Cproyecto& doc, const std::string& camino)
{
    return abre_proyecto_orden(doc, camino, 1, 1);
}

} // namespace

int orden_compacta(int argc, char** argv, std::FILE* salida)
{
    // argc counts only the arguments after the verb, so exactly one project path is accepted.
    if (argc != 1)
        return uso_ma(LEN("uso: cubrel-tool compacta PROYECTO"));
    Cproyecto doc;
    Ccompactacion m;
    // The || short-circuit runs the compaction only on a project that opened; either failure shows
    // ultimo_error.
    if (abre_ma(doc, absoluta_ma(argv[0])) != 0 || compacta_proyecto(doc, false, &m) != 0)
        return falla_ma();
    escribe_ma(salida, formatea("%s (%s)\n%s \t%s KB\n%s \t%s KB",
                                LEN("La compactación terminó correctamente"), m.tiempo.c_str(),
                                LEN("Tamaño antes:   "), kb_miles(m.antes).c_str(),
                                LEN("Tamaño después:"), kb_miles(m.despues).c_str()));
    return 0;
}

int orden_comprueba(int argc, char** argv, std::FILE* salida)
{
    if (argc != 1)
        return uso_ma(LEN("uso: cubrel-tool comprueba PROYECTO"));
    Cproyecto doc;
    Cchequeo r;
    if (abre_ma(doc, absoluta_ma(argv[0])) != 0 || chequea_proyecto(doc, r) != 0)
        return falla_ma();
    escribe_ma(salida, r.texto);
    // The log is written only when the check sets abre; otherwise only the result text is printed.
    if (r.abre)
        escribe_ma(salida, r.log);
    return 0;
}

int orden_clases(int argc, char** argv, std::FILE* salida)
{
    if (argc != 1)
        return uso_ma(LEN("uso: cubrel-tool clases PROYECTO"));
    Cpresupuesto doc;
    const std::string camino = absoluta_ma(argv[0]);
    if (doc.abre(camino.c_str(), 1, 0) != 0) {
        // The reason is copied before error_mensaje runs, so the composed message can include it
        // whatever that call does to ultimo_error.
        const std::string texto = ultimo_error;
        (void)error_mensaje("%s (%s): %s", LEN("No se puede abrir el proyecto"), camino.c_str(),
                            texto.c_str());
        return falla_ma();
    }
    Clis lineas(1);
    Clis* antes = salida_lista;
    // Redirects the list output into lineas for the check; the previous target is restored right
    // after, before any return.
    salida_lista = &lineas;
    const int n = comprueba_clases(doc.tipos(), doc);
    salida_lista = antes;
    // The captured text is taken by its length from numero, and only when there is some.
    if (lineas.numero() > 0)
        escribe_ma(salida, std::string(lineas.datos(), static_cast<size_t>(lineas.numero())));
    // A negative count is a failure, but the captured lines have already been printed.
    if (n < 0)
        return falla_ma();
    escribe_ma(salida, formatea("%s: %d", LEN("Conceptos corregidos"), n));
    return 0;
}

int orden_repara(int argc, char** argv, std::FILE* salida)
{
    if (argc < 1)
        return uso_ma(LEN("uso: cubrel-tool repara PROYECTO|CARPETA..."));
    std::vector<std::string> archivos;
    for (int i = 0; i < argc; ++i) {
        const std::string a = absoluta_ma(argv[i]);
        std::error_code ec;
        // Tested on the raw argument; an error makes is_directory answer false, so the argument is
        // then treated as a single file.
        if (std::filesystem::is_directory(argv[i], ec)) {
            const std::vector<std::string> c = archivos_proyecto(a.c_str());
            archivos.insert(archivos.end(), c.begin(), c.end());
        } else {
            archivos.push_back(a);
        }
    }
    std::vector<std::string> informe;
    const int r = repara_archivos(archivos, informe);
    bool fallo = false;
    for (const std::string& l : informe) {
        escribe_ma(salida, l);
        // Lines that start with a tab are per-file results; any result other than the tab plus
        // "Reparado" marks a failure. An empty line gives '\0' at index 0 and does not count.
        fallo = fallo || (l[0] == '\t' && l != formatea("\t%s", LEN("Reparado")));
    }
    // Every report line is written first; the status is SALIDA_FALLO when repara_archivos failed
    // or any result did.
    return r != 0 || fallo ? SALIDA_FALLO : 0;
}
