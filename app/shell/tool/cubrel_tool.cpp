// cubrel-tool VERB ARGUMENTS: the headless verbs of the program for scripts, tests and
// people. Messages go to the standard error through the terminal person; what a verb
// produces goes to the standard output.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/db/Ctabla.h"
#include "app/shell/arranque.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona_terminal.h"
#include "framework/core/utf8.h"
#include "ordenes.h"

#ifndef CUBREL_INFORMES
// A build without the graphics layer has no reports: the verb says so.
int orden_informe(int, char**, std::FILE*)
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr,
                            LEN("Los informes no están disponibles en esta compilación "
                                "(sin capa gráfica)"));
    // Exits with SALIDA_FALLO so scripts can tell the report was not produced.
    return SALIDA_FALLO;
}
#endif

namespace
{

// The terminal person, with the text viewer's reports on the standard error.
class Cpersona_her : public Cpersona_terminal
{
public:
    // Reports are sent to the standard error, which keeps the standard output for what a verb
    // produces.
    int presenta_texto(const Clis& lineas) override
    {
        std::string t = a_utf8(lineas.texto());
        // Carriage returns are removed so that line ends are bare newlines.
        std::erase(t, '\r');
        // A final newline is added when missing, so the next message starts on its own line.
        if (!t.empty() && t.back() != '\n')
            t += '\n';
        std::fputs(t.c_str(), stderr);
        return 0;
    }
};

// One verb of the tool: its command-line name and the function that runs it.
struct Corden_her {
    const char* nombre;
    // The function receives only the arguments after the verb name and the stream for its output,
    // and returns the process exit code.
    int (*funcion)(int argc, char** argv, std::FILE* salida);
};

// Names are matched exactly and in order. The concept verbs share orden_concepto, and each lambda
// passes on its own name. Being captureless, these lambdas convert to plain function pointers,
// which lets the table stay constexpr.
constexpr Corden_her ORDENES[] = {
    {"recalc", orden_recalc},
    {"import", orden_import},
    {"dump", orden_dump},
    {"export", orden_export},
    {"fase", orden_fase},
    {"terminos", orden_terminos},
    {"hoja", orden_hoja},
    {"medicion", orden_medicion},
    {"nuevos", orden_nuevos},
    {"ajusta", orden_ajusta},
    {"param", orden_param},
    {"bdc", orden_bdc},
    {"convierte", orden_convierte},
    {"xca", orden_xca},
    {"bc4", orden_bc4},
    {"inx", orden_inx},
    {"informe", orden_informe},
    {"script", orden_script},
    {"parametricos", orden_parametricos},
    {"divide", orden_divide},
    {"une", orden_une},
    {"dibujo", orden_dibujo},
    {"grafico", orden_grafico},
    {"navega", orden_navega},
    {"busca", orden_busca},
    {"funde", [](int c, char** v, std::FILE* s) { return orden_concepto("funde", c, v, s); }},
    {"sustituye",
     [](int c, char** v, std::FILE* s) { return orden_concepto("sustituye", c, v, s); }},
    {"duplica", [](int c, char** v, std::FILE* s) { return orden_concepto("duplica", c, v, s); }},
    {"recodifica",
     [](int c, char** v, std::FILE* s) { return orden_concepto("recodifica", c, v, s); }},
    {"elimina", [](int c, char** v, std::FILE* s) { return orden_concepto("elimina", c, v, s); }},
    {"descuelga",
     [](int c, char** v, std::FILE* s) { return orden_concepto("descuelga", c, v, s); }},
    {"organiza", [](int c, char** v, std::FILE* s) { return orden_concepto("organiza", c, v, s); }},
    {"ordena", [](int c, char** v, std::FILE* s) { return orden_concepto("ordena", c, v, s); }},
    {"compacta", orden_compacta},
    {"comprueba", orden_comprueba},
    {"clases", orden_clases},
    {"repara", orden_repara},
    {"paralelo", orden_paralelo},
    {"expande", orden_expande},
    {"tesauro", orden_tesauro},
};

// Prints the summary of every verb and returns SALIDA_USO. It is used when no verb is given or the
// verb is unknown.
int uso_her()
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr,
                            LEN("uso: cubrel-tool ORDEN ARGUMENTOS\n"
                                "órdenes: recalc PROYECTO [--dump]\n"
                                "         import ARCHIVO --project PROYECTO [--log LOG]\n"
                                "         dump PROYECTO\n"
                                "         export PROYECTO ARCHIVO [--codes A,B] [--bcz]\n"
                                "         fase PROYECTO lista|crea|elimina|chequea|revision\n"
                                "         terminos PROYECTO indexa|desindexa [--mascara M] ...\n"
                                "         hoja PROYECTO [--res ARCHIVO]\n"
                                "         medicion PROYECTO PADRE HIJO [--fase N] [--lee ARCHIVO]\n"
                                "         medicion PROYECTO chequea\n"
                                "         nuevos PROYECTO CODIGO [--tipo N] [--clase N] "
                                "[--numero N] [--resumen TEXTO] [--modelo CODIGO] [--propone]\n"
                                "         ajusta PROYECTO tabla|total|seleccion|precio ...\n"
                                "         param PROYECTO FAMILIA OPCIONES...\n"
                                "         bdc LIBRERIA CODIGO [OPCIONES...] [--precios ARCHIVO]\n"
                                "         convierte mydas|fie1|epre ARCHIVO... [--out SALIDA]\n"
                                "         xca PROYECTO ARCHIVO...\n"
                                "         bc4 exporta PROYECTO ARCHIVO | importa ARCHIVO\n"
                                "         inx exporta PROYECTO ARCHIVO | importa PROYECTO "
                                "ARCHIVO...\n"
                                "         informe PROYECTO INFORME.xjs --destino "
                                "pdf|txt|rtf|html --salida ARCHIVO\n"
                                "         script PROYECTO GUION.xjs [--edicion] "
                                "[--salida ARCHIVO] [--respuesta TEXTO]...\n"
                                "         parametricos PROYECTO compila|chequea|compara|informe|"
                                "volcado|recalcula ...\n"
                                "         divide ARCHIVO.bc3 TAMAÑO_MÁXIMO\n"
                                "         une ARCHIVO_BASE\n"
                                "         dibujo orden|tema|envolvente|parte|empaqueta|amapas|"
                                "ortofoto|imagen ENTRADA SALIDA [ARGUMENTOS]\n"
                                "         grafico importa|exporta|previas|lista PROYECTO ...\n"
                                "         navega PROYECTO CAMINO [--respuesta TEXTO] [--confia]\n"
                                "         busca PROYECTO [--tipo N] [--codigo TEXTO] "
                                "[--condicion CAMINO OPERADOR VALOR]... [--programada N]\n"
                                "         funde|sustituye PROYECTO ORIGEN DESTINO\n"
                                "         duplica PROYECTO CONCEPTO NUEVO [PADRE]\n"
                                "         recodifica PROYECTO CONCEPTO \"[VIEJO] NUEVO\"\n"
                                "         elimina PROYECTO CONCEPTO... | descuelga PROYECTO "
                                "PADRE HIJO\n"
                                "         organiza PROYECTO MASCARA [CODIGO] | ordena PROYECTO "
                                "[CAPITULO]\n"
                                "         compacta PROYECTO\n"
                                "         comprueba PROYECTO\n"
                                "         clases PROYECTO\n"
                                "         repara PROYECTO|CARPETA...\n"
                                "         paralelo PROYECTO PARALELO FILTRO...\n"
                                "         expande PROYECTO ORIGEN FAMILIA\n"
                                "         tesauro PROYECTO \"PALABRAS\" [--extendida] "
                                "[--dic ARCHIVO]"));
    return SALIDA_USO;
}

} // namespace

// The terminal person is installed before anything else, so all messages from start-up and from
// the verbs go through it to the standard error.
int main(int argc, char** argv)
{
    Cpersona_her terminal;
    Cinstala_persona instala(terminal);
    interrupcion_pide_parada(terminal);
    // Wildcards are switched on for the whole run.
    comodines_activos = 1;
    inicia_sin_ventana(nullptr);

    // With no verb, only the usage summary is printed.
    if (argc < 2)
        return uso_her();
    // argv + 2 skips the program and verb names, so a verb's argv[0] is its first argument. The
    // verb's result is the exit code unchanged.
    for (const Corden_her& o : ORDENES)
        if (std::strcmp(argv[1], o.nombre) == 0)
            return o.funcion(argc - 2, argv + 2, stdout);
    // An unknown verb is reported by name and then followed by the full usage summary.
    const std::string orden = de_utf8(argv[1]);
    (void)error_mensaje("%s: %s", LEN("Orden desconocida"), orden.c_str());
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
    return uso_her();
}
