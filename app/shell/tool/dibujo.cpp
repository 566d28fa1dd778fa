// The batch operations of the drawing engine without a window: a drawing file read, one
// operation run on it (edit command, theme topology, envelope, line splitting, packing, files
// by value, orthophotos, picture), the result saved and its statistics printed.
#include "framework/drawing/dibujo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "ordenes.h"
#ifdef CUBREL_DIBUJO_PINTA
#include <memory>

#include "aplicacion_grafica.h"
#include "framework/drawing/pinta/fotos.h"
#endif

namespace
{

// Reports the message current in ultimo_error and returns SALIDA_FALLO.
int error_dib()
{
    (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
    return SALIDA_FALLO;
}

// Prints the verb's usage line and returns SALIDA_USO.
int uso_dib()
{
    (void)persona().mensaje(
        Ctipo_mensaje::error, nullptr,
        LEN("uso: cubrel-tool dibujo orden|tema|envolvente|parte|empaqueta|amapas|ortofoto|imagen "
            "ENTRADA SALIDA [ARGUMENTOS]"));
    return SALIDA_USO;
}

// Parses decimal integers separated by ',' or ':' and succeeds only with exactly n of them.
// "10,20" gives {10,20} for n 2, and "10,,20" fails at the empty field. A trailing separator is
// accepted, so "10,20," still gives two. Any other character makes it fail.
bool lee_enteros(const std::string& t, std::vector<long long>& v, size_t n)
{
    v.clear();
    const char* p = t.c_str();
    while (*p) {
        char* f;
        long long x = std::strtoll(p, &f, 10);
        if (f == p)
            return false;
        v.push_back(x);
        p = f;
        if (*p == ',' || *p == ':')
            ++p;
        else if (*p)
            return false;
    }
    return v.size() == n;
}

// Narrows a parsed value to a 32-bit coordinate through acota.
int32_t coordenada(long long v)
{
    return acota(v);
}

void imprime(std::FILE* salida, const std::vector<std::string>& l)
{
    for (const std::string& x : l)
        std::fprintf(salida, "%s\n", a_utf8(x).c_str());
}

// The edit state and selection from the options, then the command.
int orden_edicion(Cdibujo& d, int argc, char** argv, std::FILE* salida)
{
    // argv[0] is the edit command's name. Every later word is an option followed by its value.
    if (argc < 1)
        return uso_dib();
    const std::string nombre = de_utf8(argv[0]);
    std::vector<long long> v;
    for (int i = 1; i < argc; ++i) {
        const std::string op = argv[i];
        // An option without a value is a usage error.
        if (i + 1 >= argc)
            return uso_dib();
        const std::string valor = de_utf8(argv[++i]);
        if (op == "--capa") {
            // An unknown layer or block records its message and fails. The comma operator returns
            // error_dib()'s code.
            if (!(d.capa_actual = d.busca_capa(valor.c_str(), 0, false)))
                return error_mensaje("%s (%s)", LEN("Capa no encontrada"), valor.c_str()),
                       error_dib();
        } else if (op == "--bloque") {
            if (!(d.bloque_actual = d.busca_bloque(valor.c_str(), 0, false)))
                return error_mensaje("%s (%s)", LEN("Bloque no encontrado"), valor.c_str()),
                       error_dib();
        } else if (op == "--texto") {
            d.texto_actual = valor;
        } else if (op == "--punto" && lee_enteros(valor, v, 2)) {
            // Each --punto adds one more point, while --zoom replaces the previous view.
            d.puntos_actuales.push_back({coordenada(v[0]), coordenada(v[1])});
        } else if (op == "--zoom" && lee_enteros(valor, v, 4)) {
            d.zoom_actual = {coordenada(v[0]), coordenada(v[1]), coordenada(v[2]),
                             coordenada(v[3])};
        } else if (op == "--sel") {
            // CAPA:GEOMETRIA:DATO[:VERTICE]
            const size_t dos = valor.find(':');
            // Without a ':' the layer is 0. The !capa test then rejects it before the substring
            // after the separator is read.
            const int capa =
                dos == std::string::npos ? 0 : d.busca_capa(valor.substr(0, dos).c_str(), 0, false);
            std::vector<long long> w;
            // Accepts GEOMETRIA:DATO or GEOMETRIA:DATO:VERTICE after the layer. A missing vertex
            // means 0.
            if (!capa || !(lee_enteros(valor.substr(dos + 1), w, 2) ||
                           lee_enteros(valor.substr(dos + 1), w, 3)))
                return uso_dib();
            Centidad e;
            if (d.lee_entidad(e, capa, static_cast<int>(w[0]), static_cast<int>(w[1]),
                              w.size() > 2 ? static_cast<int>(w[2]) : 0, false))
                return error_dib();
            // Entities are added to the selection in the order given, one per --sel.
            d.seleccion.push_back(e);
        } else {
            return uso_dib();
        }
    }
    // The command runs on the state built above. Its selection afterwards is printed, and
    // orden_dibujo then saves the drawing like the other verbs.
    if (d.ejecuta_orden(nombre.c_str()))
        return error_dib();
    std::vector<std::string> l;
    d.describe_seleccion(l);
    imprime(salida, l);
    return 0;
}

} // namespace

int orden_dibujo(int argc, char** argv, std::FILE* salida)
{
    // Needs the verb, the input and the output path. The arguments after them are shifted down, so
    // each branch sees its own first argument at argv[0].
    if (argc < 3)
        return uso_dib();
    const std::string verbo = argv[0];
    const std::string entrada = de_utf8(argv[1]), destino = de_utf8(argv[2]);
    argc -= 3;
    argv += 3;
#ifdef CUBREL_DIBUJO_PINTA
    // Pictures are drawn with fonts.
    std::unique_ptr<QGuiApplication> aplicacion;
    // The application object lives until the function returns, so it outlasts the drawing done by
    // these two verbs.
    if (verbo == "imagen" || verbo == "ortofoto")
        aplicacion = aplicacion_grafica();
#endif
    Cdibujo d;
    // "ortofoto" skips this import and imports inside its own branch, so that import's result
    // becomes r.
    if (verbo != "ortofoto" && d.importa(entrada.c_str(), nullptr, nullptr))
        return error_dib();
    std::vector<std::string> informe;
    int r = 0;
    if (verbo == "orden") {
        if (int e = orden_edicion(d, argc, argv, salida))
            return e;
    } else if (verbo == "tema") {
        const int t = argc > 0 ? std::atoi(argv[0]) : 0;
        const int a = d.monta_tema(t), b = d.poligonos_tema(), c = d.textos_tema();
        informe.push_back(formatea("%s: %d %d %d", LEN("Tema"), a, b, c));
        // The text count becomes r. "tema" is left out of the error check below, so a nonzero
        // count alone never fails it.
        r = c;
    } else if (verbo == "envolvente") {
        if (argc == 2 && std::strcmp(argv[0], "--variable") == 0)
            r = d.envolventes_variable(de_utf8(argv[1]).c_str());
        else if (argc == 2 || argc == 3)
            r = d.envolvente(de_utf8(argv[0]).c_str(), de_utf8(argv[1]).c_str(),
                             argc == 3 ? de_utf8(argv[2]).c_str() : nullptr);
        else
            return uso_dib();
    } else if (verbo == "parte") {
        if (argc != 1)
            return uso_dib();
        r = d.parte_curvas(informe, std::atoi(argv[0]));
    } else if (verbo == "empaqueta") {
        const std::string modo = argc > 0 ? argv[0] : "";
        // An unknown mode prints usage and yields -2, which ends the run with SALIDA_USO without
        // saving.
        r = modo == "equilibra" ? d.equilibra(informe)
            : modo == "une"     ? d.une(informe)
            : modo == "escala"  ? d.escala(informe)
            : modo.empty()      ? d.empaqueta(informe)
                                : (uso_dib(), -2);
        if (r == -2)
            return SALIDA_USO;
    } else if (verbo == "amapas") {
        if (argc != 1)
            return uso_dib();
        r = d.variable_a_mapas(de_utf8(argv[0]).c_str());
    } else if (verbo == "ortofoto") {
        r = d.importa(entrada.c_str(), nullptr, nullptr);
#ifdef CUBREL_DIBUJO_PINTA
        int b = 0, c = 0;
        // Cutting happens only after a successful import and with an argument like "4x3", read as
        // the two piece counts.
        if (r == 0 && argc == 2 && std::strcmp(argv[0], "--trocea") == 0 &&
            std::sscanf(argv[1], "%dx%d", &b, &c) == 2)
            r = trocea_fotos(d, d.busca_capa("ortofotos", 0, false), b, c);
#endif
    } else if (verbo == "imagen") {
#ifdef CUBREL_DIBUJO_PINTA
        // A picture is written straight to the output path and the run ends. The drawing itself is
        // not saved and no statistics are printed.
        if (graba_imagen(d, destino.c_str(), argc > 0 ? argv[0] : "", 0))
            return error_dib();
        std::fprintf(salida, "%s\n", a_utf8(destino).c_str());
        return 0;
#else
        error_pon(LEN("Las imágenes no están disponibles en esta compilación (sin capa gráfica)"));
        return error_dib();
#endif
    } else {
        return uso_dib();
    }
    // The report is printed before the result is checked, so partial output still appears when the
    // operation fails.
    imprime(salida, informe);
    // A negative result always fails. A positive one fails only when an error message was
    // recorded, except for "tema".
    if (r < 0 || (r > 0 && ultimo_error[0] && verbo != "tema"))
        return error_dib();
    // The drawing is saved to the output path, and its statistics are printed only after saving
    // succeeds.
    if (d.graba(destino.c_str()))
        return error_dib();
    std::vector<std::string> estadistica;
    d.informe_estadistica(estadistica, false);
    imprime(salida, estadistica);
    return 0;
}
