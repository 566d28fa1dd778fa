// dxf2vek IN.dxf OUT.vek: converts a DXF file into a native drawing and prints the import
// log and the statistics report. dxf2vek --lista IN.dxf prints the entities of a DXF file,
// one line each, as the writer's round-trip check compares them. dxf2vek --sombreado IN.dxf
// prints, for each patterned hatch, the number of pattern pieces and their total length.
// Names are UTF-8.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/drawing/dibujo.h"
#include "framework/drawing/dxf.h"
#include "framework/sys/programa.h"

namespace
{

int fallo(const char* que)
{
    std::fprintf(stderr, "dxf2vek: %s: %s\n", que, a_utf8(ultimo_error).c_str());
    return 1;
}

std::string n3(double v)
{
    char b[48];
    std::snprintf(b, sizeof b, "%.3f", v == 0 ? 0.0 : v);
    return std::string(b) == "-0.000" ? "0.000" : b;
}

/// The entities of each block: kind, layer, points (and block name or text).
int lista(const char* nombre)
{
    Cdxf d;
    if (d.lee_archivo(nombre))
        return fallo(nombre);
    for (const Cdxfblo& b : d.blol) {
        for (const Cdxfent& e : b.entl) {
            std::string l = (b.nombre == "#" ? std::string("*") : b.nombre) + " ";
            l += nombre_entidad_dxf(e.tip, 0);
            l += " ";
            l += e.capa >= 1 ? d.capl[e.capa - 1].nombre : "";
            if (e.tip == DXF_POLYLINE) {
                l += (e.flags & 1) ? " cerrada" : " abierta";
                for (const Cdxfver& v : e.ver)
                    l += " " + n3(v.x) + "," + n3(v.y);
            } else if (e.tip == DXF_INSERT) {
                l += " " + e.nombre + " " + n3(e.x[0]) + "," + n3(e.y[0]);
            } else {
                l += " " + n3(e.x[0]) + "," + n3(e.y[0]);
                if (e.tip == DXF_TEXT)
                    l += " " + a_utf8(e.texto);
            }
            std::printf("%s\n", l.c_str());
        }
    }
    return 0;
}

void suma_pieza(void* dato, const Cpuntod& a, const Cpuntod& b)
{
    double* t = static_cast<double*>(dato);
    t[0] += 1;
    t[1] += std::hypot(b.x - a.x, b.y - a.y);
}

/// Pieces of pattern line of each hatch of the model space, and their length.
int sombreados(const char* nombre)
{
    Cdxf d;
    if (d.lee_archivo(nombre))
        return fallo(nombre);
    for (const Cdxfent& e : d.blol[0].entl) {
        if (e.tip != DXF_HATCH || e.patron.empty() || e.nombre == "SOLID")
            continue;
        std::vector<Cpuntosd> contornos;
        for (const Cdxfent& p : e.bordes) {
            contornos.emplace_back();
            puntos_polilinea(p, contornos.back());
        }
        double t[2] = {0, 0};
        for (const Cdxflinpat& l : e.patron)
            (void)trazos_patron(contornos, l, 1000000, suma_pieza, t);
        std::printf("%s %d %.3f\n", e.nombre.c_str(), static_cast<int>(t[0]), t[1]);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    pon_modo_biblioteca(true);
    if (argc == 3 && !std::strcmp(argv[1], "--lista"))
        return lista(de_utf8(argv[2]).c_str());
    if (argc == 3 && !std::strcmp(argv[1], "--sombreado"))
        return sombreados(de_utf8(argv[2]).c_str());
    if (argc != 3) {
        std::fputs("uso: dxf2vek ENTRADA.dxf SALIDA.vek | dxf2vek --lista ENTRADA.dxf\n", stderr);
        return 2;
    }
    const std::string entrada = de_utf8(argv[1]), salida = de_utf8(argv[2]);
    Cdibujo d;
    std::vector<std::string> registro;
    if (importa_dxf(d, entrada.c_str(), nullptr, nullptr, &registro))
        return fallo(argv[1]);
    for (const std::string& l : registro)
        std::printf("%s\n", a_utf8(l).c_str());
    if (d.graba(salida.c_str()))
        return fallo(argv[2]);
    std::vector<std::string> informe;
    d.informe_estadistica(informe, true);
    for (const std::string& l : informe)
        std::printf("%s\n", a_utf8(l).c_str());
    return 0;
}
