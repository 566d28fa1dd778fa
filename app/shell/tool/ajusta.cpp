// cubrel-tool ajusta: the budget, selection and decomposition price adjustments from the
// command line.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/db/consultas.h"
#include "app/windows/nucleo/copia_auto.h"
#include "app/works/ajuste.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "ordenes.h"
#include "platform/ado/Valor.h"

namespace
{

// Prints the verb's usage line as an error message and returns SALIDA_USO, which orden_ajusta
// passes out as the exit code both for too few arguments and for an unknown action or option.
int uso_ajusta()
{
    (void)persona().mensaje(
        Ctipo_mensaje::error, nullptr,
        LEN("uso: cubrel-tool ajusta PROYECTO tabla [--naturalezas] | total IMPORTE [--ambos] "
            "[--naturalezas] [--copia ARCHIVO.quz] | seleccion PADRE HIJO IMPORTE | precio "
            "CONCEPTO PRECIO [--precios MASCARA] [--rendimientos MASCARA] [--coste]"));
    return SALIDA_USO;
}

// Reports whatever message is current in ultimo_error, so every failing path must have recorded
// its message before calling this.
int error_ajusta()
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
    return SALIDA_FALLO;
}

std::string absoluta_aj(const char* ruta)
{
    // The error_code overload of std::filesystem::absolute reports failure through ec instead of
    // throwing.
    std::error_code ec;
    const std::filesystem::path a = std::filesystem::absolute(ruta, ec);
    // When absolute fails, the path is kept as typed. Either way it is converted from the command
    // line's UTF-8 with de_utf8.
    return de_utf8(ec ? std::string(ruta) : a.string());
}

void escribe_tabla_aj(const Cajuste_presupuesto& t, std::FILE* salida)
{
    // Writes one tab-separated row per adjustment row: tipo, clase, label, number, budget and
    // modified amounts with two decimals, then the price and yield factors with six.
    for (const Cfila_ajuste& f : t.filas)
        std::fprintf(salida, "%d\t%d\t%s\t%d\t%.2f\t%.2f\t%.6f\t%.6f\n", f.tipo, f.clase,
                     a_utf8(f.rotulo).c_str(), f.numero, f.presupuesto, f.modificado(), f.fac_pre,
                     f.fac_ren);
    // The four empty fields after TOTAL put the two totals under the budget and modified columns
    // of the rows above.
    std::fprintf(salida, "TOTAL\t\t\t\t%.2f\t%.2f\n", t.total_presupuesto(), t.total_modificado());
}

// A number of the command line with either decimal sign.
double numero_aj(std::string t)
{
    // Comma and point are both accepted as the decimal sign, so "1,5" and "1.5" both give 1.5.
    for (char& c : t)
        if (c == ',')
            c = '.';
    // std::from_chars leaves x untouched on failure, so unparseable text gives 0. Anything after
    // the leading number is ignored, so "12abc" gives 12.
    double x = 0;
    (void)std::from_chars(t.data(), t.data() + t.size(), x);
    return x;
}

// The relation from the parent's to the child's key texts; 0 after recording the error.
int32_t relacion_aj(Cpresupuesto& doc, const std::string& padre, const std::string& hijo)
{
    // Both keys are resolved to concept ides first. A key that is not found stops the query from
    // running and gives 0.
    const int32_t com = doc.conceptos().busca(padre.c_str());
    const int32_t des = doc.conceptos().busca(hijo.c_str());
    const ado::Valor p[] = {ado::Valor(static_cast<int>(com)), ado::Valor(static_cast<int>(des))};
    // The query is ordered by pos, so among repeated relations between the same pair the earliest
    // by position comes first.
    const int32_t r =
        com > 0 && des > 0
            ? entero_sql(doc, "select ide from rcc where com=? and des=? order by pos", p)
            : 0;
    // The error is recorded here, so callers only check for a result of zero or less.
    if (r <= 0)
        (void)error_mensaje("%s (%s - %s)", LEN("No encontrada la relación"), padre.c_str(),
                            hijo.c_str());
    return r;
}

int ejecuta_aj(Cpresupuesto& doc, const std::string& camino, int argc, char** argv,
               std::FILE* salida)
{
    // argv[0] is the project and argv[1] the action, so options and positional arguments start at
    // index 2.
    const std::string accion = argv[1];
    bool naturalezas = false, ambos = false, coste = false;
    std::string copia, precios, rendimientos;
    std::vector<std::string> pos;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that needs a value but comes last fails this test. It then falls to the "--"
        // branch and is reported as usage.
        const bool valor = i + 1 < argc;
        if (a == "--naturalezas")
            naturalezas = true;
        else if (a == "--ambos")
            ambos = true;
        else if (a == "--coste")
            coste = true;
        else if (a == "--copia" && valor)
            copia = de_utf8(argv[++i]);
        else if (a == "--precios" && valor)
            precios = de_utf8(argv[++i]);
        else if (a == "--rendimientos" && valor)
            rendimientos = de_utf8(argv[++i]);
        else if (a.rfind("--", 0) == 0)
            return -SALIDA_USO;
        else
            pos.push_back(de_utf8(argv[i]));
    }
    // Each action also requires an exact count of positional arguments. A wrong count falls
    // through to the usage return at the end.
    if (accion == "tabla" && pos.empty()) {
        Cajuste_presupuesto t(doc);
        t.naturalezas = naturalezas;
        if (const int e = t.construye())
            return e;
        escribe_tabla_aj(t, salida);
        return 0;
    }
    if (accion == "total" && pos.size() == 1) {
        Cajuste_presupuesto t(doc);
        t.naturalezas = naturalezas;
        if (const int e = t.construye())
            return e;
        // With --ambos, every row's price and yield factors are reset to 1 before the total is
        // solved.
        if (ambos)
            for (Cfila_ajuste& f : t.filas)
                f.fac_pre = f.fac_ren = 1;
        // The factor found for the requested total is printed before anything is written, so it
        // appears even if the later steps fail.
        const double c = t.ajusta_total(numero_aj(pos[0].c_str()));
        std::fprintf(salida, "c\t%.6f\n", c);
        // The compressed copy is made before t.ajusta() runs. If the copy fails, the verb returns
        // without applying the adjustment.
        if (!copia.empty()) {
            Cproceso_persona p(LEN("Realizando copia de seguridad"));
            if (const int e =
                    copia_comprimida(camino.c_str(), absoluta_orden(copia.c_str()).c_str()))
                return e;
        }
        if (const int e = t.ajusta())
            return e;
        escribe_tabla_aj(t, salida);
        return 0;
    }
    if (accion == "seleccion" && pos.size() == 3) {
        const int32_t r = relacion_aj(doc, pos[0], pos[1]);
        // relacion_aj has already recorded the message. Any nonzero value makes orden_ajusta
        // report it.
        if (r <= 0)
            return -1;
        std::string traza;
        // The child's concept ide is looked up again here, because relacion_aj returns only the
        // relation.
        if (const int e = ajusta_seleccion(doc, doc.conceptos().busca(pos[1].c_str()), r,
                                           numero_aj(pos[2].c_str()), traza))
            return e;
        std::fputs(a_utf8(traza).c_str(), salida);
        return 0;
    }
    if (accion == "precio" && pos.size() == 2) {
        const int32_t con = doc.conceptos().busca(pos[0].c_str());
        if (con <= 0)
            return error_mensaje("%s (%s)", LEN("No encontrado el concepto"), pos[0].c_str());
        std::vector<Ccambio_ajuste> cambios;
        if (const int e = calcula_ajuste_precio(doc, con, precios, rendimientos,
                                                numero_aj(pos[1].c_str()), coste, cambios))
            return e;
        // The computed changes are printed before graba_ajuste_precio saves them. The listing
        // therefore appears even when saving fails.
        std::string t = a_utf8(texto_cambios_ajuste(doc, cambios));
        std::fprintf(salida, "%s\n", t.c_str());
        return graba_ajuste_precio(doc, cambios);
    }
    return -SALIDA_USO;
}

} // namespace

// argv[0] is the project path and argv[1] the action.
int orden_ajusta(int argc, char** argv, std::FILE* salida)
{
    if (argc < 2)
        return uso_ajusta();
    const std::string camino = absoluta_aj(argv[0]);
    Cpresupuesto doc;
    if (doc.abre(camino.c_str(), 1, 0) != 0) {
        // The open error is copied first, because the message built next replaces ultimo_error.
        const std::string t = ultimo_error;
        (void)error_mensaje("%s (%s): %s", LEN("No se puede abrir el proyecto"), camino.c_str(),
                            t.c_str());
        return error_ajusta();
    }
    const int r = ejecuta_aj(doc, camino, argc, argv, salida);
    std::fflush(salida);
    // A usage result still closes the project before printing the usage text.
    if (r == -SALIDA_USO) {
        (void)doc.cierra();
        return uso_ajusta();
    }
    if (r != 0) {
        // The verb's message is saved before closing and put back with error_pon afterwards. This
        // way any message from cierra does not replace it in the report.
        const std::string m = ultimo_error;
        (void)doc.cierra();
        (void)error_pon(m.c_str());
        return error_ajusta();
    }
    // A failed close also makes the run fail, even after the verb itself succeeded.
    return doc.cierra() != 0 ? error_ajusta() : 0;
}
