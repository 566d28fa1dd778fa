// cubrel-tool fase: the phases of a project from the command line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/budget/Cpresupuesto.h"
#include "app/works/fases.h"
#include "app/works/revision.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "ordenes.h"

namespace
{

// Shows the usage for every action and returns SALIDA_USO.
int uso_fase()
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr,
                            LEN("uso: cubrel-tool fase PROYECTO lista | crea [NOMBRE [AAAAMMDD]] "
                                "| elimina N|todas | chequea | revision N"));
    return SALIDA_USO;
}

int error_fase()
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
    return SALIDA_FALLO;
}

// Converts to UTF-8 and removes every '\r', so each output line ends with a bare '\n'.
void escribe_fase(std::FILE* salida, const std::string& texto)
{
    std::string t = a_utf8(texto);
    std::erase(t, '\r');
    std::fputs(t.c_str(), salida);
}

// k runs from 0 up to num_fases inclusive, so phase 0 is listed as well; a project with 3 phases
// gives four lines, 0 to 3. Each line holds index, date and description separated by tabs.
int lista_fases(Cpresupuesto& doc, std::FILE* salida)
{
    for (int32_t k = 0; k <= doc.num_fases(); ++k)
        escribe_fase(salida, formatea("%d\t%d\t%s\n", k, fecha_fase(doc, k),
                                      descripcion_fase(doc, k).c_str()));
    return 0;
}

} // namespace

int orden_fase(int argc, char** argv, std::FILE* salida)
{
    // Both the project and the action are required; everything after them depends on the action.
    if (argc < 2)
        return uso_fase();
    std::error_code ec;
    const std::filesystem::path absoluta = std::filesystem::absolute(argv[0], ec);
    const std::string camino = de_utf8(ec ? std::string(argv[0]) : absoluta.string());
    const std::string accion = argv[1];
    // std::atol turns a non-numeric argument into 0, which the elimina and revision branches
    // reject unless the text is "todas".
    const int32_t n = argc > 2 ? static_cast<int32_t>(std::atol(argv[2])) : 0;
    Cpresupuesto doc;
    if (doc.abre(camino.c_str(), 1, 0) != 0) {
        const std::string texto = ultimo_error;
        (void)error_mensaje("%s (%s): %s", LEN("No se puede abrir el proyecto"), camino.c_str(),
                            texto.c_str());
        return error_fase();
    }
    int r = 0;
    // Each action checks its exact argument count. Any mismatch falls to the last branch, which
    // closes the project before showing usage.
    if (accion == "lista" && argc == 2) {
        r = lista_fases(doc, salida);
    } else if (accion == "crea" && argc <= 4) {
        const std::string nombre = argc > 2 ? de_utf8(argv[2]) : std::string();
        // An omitted name is passed as nullptr and an omitted date as 0.
        r = crea_fase(doc, argc > 2 ? nombre.c_str() : nullptr,
                      argc > 3 ? static_cast<int32_t>(std::atol(argv[3])) : 0);
        if (r == 0)
            r = lista_fases(doc, salida);
    } else if (accion == "elimina" && argc == 3 && (n > 0 || !std::strcmp(argv[2], "todas"))) {
        // "elimina 2" passes 2, and "elimina todas" leaves n at 0 and passes -1. "elimina 0" never
        // gets here.
        r = elimina_fase(doc, n > 0 ? n : -1, false);
        if (r == 0)
            r = lista_fases(doc, salida);
    } else if (accion == "chequea" && argc == 2) {
        // The findings are captured by pointing the global salida_lista at a local list and
        // restoring the previous pointer right after the check, so they can be written to salida.
        Clis hallazgos(1);
        Clis* antes = salida_lista;
        salida_lista = &hallazgos;
        r = chequea_fases(doc);
        salida_lista = antes;
        // A null text is written as empty; otherwise exactly numero() bytes are taken.
        escribe_fase(salida, std::string(hallazgos.texto() ? hallazgos.texto() : "",
                                         static_cast<size_t>(hallazgos.numero())));
    } else if (accion == "revision" && argc == 3 && n > 0) {
        std::string informe, datos;
        double k = 0;
        // After the phase is set, fase_actual is compared with n, and a mismatch is turned into an
        // error instead of a report on another phase.
        r = pon_fase_actual(doc, n);
        if (r == 0 && doc.fase_actual() != n)
            r = error_pon(LEN("No hay fase seleccionada"));
        if (r == 0)
            r = coeficiente_revision(doc, informe, k, datos, false);
        if (r == 0)
            escribe_fase(salida, informe);
    } else {
        (void)doc.cierra();
        return uso_fase();
    }
    // Output is flushed before any error handling, so what was written stays on the output even
    // when the verb fails.
    std::fflush(salida);
    if (r != 0) {
        // The error text is copied before the close, which runs even on failure.
        const std::string texto = ultimo_error;
        (void)doc.cierra();
        (void)error_pon(texto.c_str());
        return error_fase();
    }
    return doc.cierra() != 0 ? error_fase() : 0;
}
