// cubrel-tool medicion: the measurement lines of one decomposition line, as FIEBDC-3 text,
// read from a file or shown.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "app/works/chequeo_med.h"
#include "app/works/gesmed.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "ordenes.h"
#include "platform/ado/Valor.h"

namespace
{

// Prints both accepted forms as the usage error and answers SALIDA_USO.
int uso_medicion()
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr,
                            LEN("uso: cubrel-tool medicion PROYECTO PADRE HIJO [--fase N] "
                                "[--lee ARCHIVO] | medicion PROYECTO chequea"));
    return SALIDA_USO;
}

// Shows ultimo_error and answers SALIDA_FALLO; it is called after the failure has been recorded.
int error_medicion()
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
    return SALIDA_FALLO;
}

// The measurement check with its findings to the output.
int chequea_medicion(const char* proyecto, std::FILE* salida)
{
    std::error_code ec;
    const std::filesystem::path absoluta = std::filesystem::absolute(proyecto, ec);
    const std::string camino = de_utf8(ec ? std::string(proyecto) : absoluta.string());
    Cpresupuesto doc;
    if (doc.abre(camino.c_str(), 1, 0) != 0) {
        const std::string t = ultimo_error;
        (void)error_mensaje("%s (%s): %s", LEN("No se puede abrir el proyecto"), camino.c_str(),
                            t.c_str());
        return error_medicion();
    }
    // Findings are captured by pointing salida_lista at hallazgos during the check and restoring
    // the previous list right after.
    Clis hallazgos(1);
    Clis* antes = salida_lista;
    salida_lista = &hallazgos;
    const int r = chequea_mediciones(doc, true);
    salida_lista = antes;
    // texto() can be null when nothing was captured, so an empty string stands in; the length
    // comes from numero.
    std::string t = a_utf8(std::string(hallazgos.texto() ? hallazgos.texto() : "",
                                       static_cast<size_t>(hallazgos.numero())));
    std::erase(t, '\r');
    std::fputs(t.c_str(), salida);
    // Flushed so the findings are out before any error message that follows.
    std::fflush(salida);
    if (r != 0) {
        // The check's error is saved, the project is closed, and the error is set again with
        // error_pon, so the message shown is the check's rather than anything the close records.
        const std::string m = ultimo_error;
        (void)doc.cierra();
        (void)error_pon(m.c_str());
        return error_medicion();
    }
    return doc.cierra() != 0 ? error_medicion() : 0;
}

} // namespace

int orden_medicion(int argc, char** argv, std::FILE* salida)
{
    // The two-argument chequea form is tested before the argc < 3 check, which would otherwise
    // reject it.
    if (argc == 2 && std::string(argv[1]) == "chequea")
        return chequea_medicion(argv[0], salida);
    if (argc < 3)
        return uso_medicion();
    int32_t fase = 0;
    const char* archivo = nullptr;
    // Options start after PADRE and HIJO; an unknown word or an option with no value left is a
    // usage error. A non-numeric --fase reads as 0 through atol.
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--fase" && i + 1 < argc)
            fase = static_cast<int32_t>(std::atol(argv[++i]));
        else if (a == "--lee" && i + 1 < argc)
            archivo = argv[++i];
        else
            return uso_medicion();
    }
    std::error_code ec;
    const std::filesystem::path absoluta = std::filesystem::absolute(argv[0], ec);
    const std::string camino = de_utf8(ec ? std::string(argv[0]) : absoluta.string());
    std::string texto;
    if (archivo) {
        std::ifstream f(archivo, std::ios::binary);
        // Comma expression: error_mensaje records the message, its result is discarded, and
        // error_medicion's status is returned.
        if (!f)
            return error_mensaje("%s (%s)", LEN("No se puede abrir el archivo"),
                                 de_utf8(archivo).c_str()),
                   error_medicion();
        std::stringstream s;
        s << f.rdbuf();
        texto = de_utf8(s.str()); // the file is UTF-8, like every text the tool reads
    }

    Cpresupuesto doc;
    if (doc.abre(camino.c_str(), 1, 0) != 0) {
        const std::string t = ultimo_error;
        (void)error_mensaje("%s (%s): %s", LEN("No se puede abrir el proyecto"), camino.c_str(),
                            t.c_str());
        return error_medicion();
    }
    const std::string padre = de_utf8(argv[1]), hijo = de_utf8(argv[2]);
    // busca answers a positive ide when the key exists; either key missing leaves rcc at 0 without
    // running the query.
    const int32_t com = doc.conceptos().busca(padre.c_str());
    const int32_t des = doc.conceptos().busca(hijo.c_str());
    const ado::Valor p[] = {ado::Valor(static_cast<int>(com)), ado::Valor(static_cast<int>(des))};
    // When several lines join the same parent and child, ordering by pos picks the line with the
    // lowest position.
    const int32_t rcc =
        com > 0 && des > 0
            ? entero_sql(doc, "select ide from rcc where com=? and des=? order by pos", p)
            : 0;
    int r = 0;
    if (rcc <= 0) {
        r = error_mensaje("%s (%s - %s)", LEN("No encontrada la relación"), padre.c_str(),
                          hijo.c_str());
    } else if (fase < 0 || fase > doc.num_fases()) {
        r = error_mensaje("%s (%d)", LEN("No hay fase seleccionada"), fase);
    } else {
        gesmed med(&doc, fase);
        // With a file, the ~M record replaces the line's measurements, which are calculated and
        // written to line rcc; the lines are then read back from the line, so the output shows
        // what was stored.
        if (archivo) {
            r = med.importa_bc3(texto, true);
            if (r == 0) {
                med.calcula();
                r = med.graba(rcc);
            }
        }
        if (r == 0)
            r = med.lee(rcc);
        if (r == 0) {
            med.calcula();
            std::string bc3;
            (void)med.exporta_bc3(bc3, true);
            std::string t = a_utf8(bc3);
            std::erase(t, '\r');
            if (!t.empty() && t.back() != '\n')
                t += '\n';
            std::fputs(t.c_str(), salida);
            // The total uses %.6g: 1234.5 prints as 1234.5 and 0.1234567 as 0.123457.
            std::fprintf(salida, "%s\t%.6g\n", a_utf8(LEN("Total")).c_str(), med.total);
        }
    }
    // On failure the project is still closed, ignoring the close's status, before the error is
    // shown.
    if (r != 0) {
        (void)doc.cierra();
        return error_medicion();
    }
    if (doc.cierra() != 0)
        return error_medicion();
    return 0;
}
