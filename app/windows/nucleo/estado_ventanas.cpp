/*
 * Converts window-state records to and from the ".mac" line format and reads and writes those
 * files. texto_posicion and posicion_de_texto turn a position into its four-number text and back,
 * and lineas_ventana uses the first to build a window's "PAN" line and its "VEN" lines.
 * graba_estado writes lines through a per-process temporary file renamed over the target.
 * lee_estado parses a file into ordered restoring steps plus the window to close. Writer and
 * reader share one grammar: kind word, window number, an optional panel code, then the position
 * text.
 */
#include "app/windows/nucleo/estado_ventanas.h"

#include <strings.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/rutanat.h"
#include "framework/core/utf8.h"

namespace fs = std::filesystem;

const char* const CODIGOS_DOCUMENTO[21] = {"TEX", "PLI", "VAL", "TER", "GRA", "PAR", "CFP",
                                           "INP", "CAT", "COE", "WEB", "MON", "IMP", "IFO",
                                           "BUS", "BUA", "BUC", "TES", "TIP", "ROT", "AUX"};
const char* const CODIGOS_PRESUPUESTO[12] = {"PAR", "MED", "CER", "AJU", "FAS", "AMB",
                                             "CUA", "MOD", "MODS", "RES", "CEN", "PLS"};
const char* const CODIGOS_MARCO[5] = {"TRA", "OPC", "UTI", "PIS", "ACT"};

std::string texto_posicion(const Cposicion_estado& p)
{
    // An empty position ends the line after the number or code; lee_estado then skips such "PAN"
    // lines.
    if (p.minimizada)
        return {};
    return formatea("%d %d %d %d", p.x, p.y, p.ancho, p.alto);
}

Cposicion_estado posicion_de_texto(const std::string& texto)
{
    Cposicion_estado p;
    // Fields are filled in this order; the first failed extraction zeroes that field and stops, so
    // "10 20" gives x 10, y 20, ancho 0 and alto 0.
    int* n[] = {&p.x, &p.y, &p.ancho, &p.alto};
    std::istringstream s(texto);
    for (int* v : n)
        if (!(s >> *v)) {
            *v = 0;
            break;
        }
    return p;
}

bool codigo_restaurable(const std::string& codigo)
{
    // The match ignores case, and an empty code is never restorable.
    for (const char* c : {"PLI", "WEB", "MODS", "ACT"})
        if (strcasecmp(codigo.c_str(), c) == 0)
            return false;
    return !codigo.empty();
}

void lineas_ventana(const Cventana_estado& v, std::vector<std::string>& lineas)
{
    lineas.push_back(formatea("PAN %d %s", v.numero, texto_posicion(v.posicion).c_str()));
    for (const Cpanel_estado& p : v.paneles)
        lineas.push_back(formatea("VEN %d %s %s", v.numero, p.codigo.c_str(),
                                  texto_posicion(p.posicion).c_str()));
}

std::string carpeta_pantalla(int ancho, int alto)
{
    std::string n = formatea("%dx%d", ancho, alto);
    // 1920x1080 gives "1920x1080", 9 characters, which becomes "1920x10" plus "X"; "800x600" (7)
    // stays as it is.
    if (n.size() > 8)
        n = n.substr(0, 7) + "X";
    return n;
}

int graba_estado(const char* archivo, const std::vector<std::string>& lineas)
{
    const fs::path destino(ruta_nativa(archivo ? archivo : ""));
    std::error_code e;
    if (destino.has_parent_path())
        fs::create_directories(destino.parent_path(), e);
    fs::path temporal = destino;
    // The process id keeps two processes saving the same file from sharing one temporary file.
    temporal += formatea(".%d.tmp", static_cast<int>(getpid()));
    {
        std::ofstream f(temporal, std::ios::binary | std::ios::trunc);
        for (const std::string& l : lineas)
            f << l.substr(0, 255) << "\r\n";
        f.flush();
        // Checked after the flush so buffered write errors count; the temporary file goes and the
        // target is not touched.
        if (!f) {
            fs::remove(temporal, e);
            return error_mensaje("%s (%s)", LEN("Error al grabar archivo"), archivo);
        }
    }
    // Only a successful rename replaces the target; on failure the old file stays and the
    // temporary one is removed.
    fs::rename(temporal, destino, e);
    if (e) {
        fs::remove(temporal, e);
        return error_mensaje("%s (%s)", LEN("Al renombrar archivo"), archivo);
    }
    return 0;
}

int lee_estado(const char* archivo, Clectura_estado& lectura)
{
    std::ifstream f(ruta_nativa(archivo ? archivo : ""), std::ios::binary);
    if (!f)
        return error_mensaje("%s (%s)", LEN("Al abrir archivo"), archivo);
    bool nombrada[2] = {false, false};
    std::string linea;
    while (std::getline(f, linea)) {
        // getline keeps the CR of a CR LF end, so trailing CR and LF are stripped after the
        // 255-byte cut.
        if (linea.size() > 255)
            linea.resize(255);
        while (!linea.empty() && (linea.back() == '\r' || linea.back() == '\n'))
            linea.pop_back();
        std::istringstream s(linea);
        std::string tipo, numero;
        if (!(s >> tipo >> numero))
            continue;
        for (char& c : tipo)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        Corden_estado o;
        // Any number other than 0 selects window 1: "PAN 7" gives 1, and a non-numeric "x" gives
        // atoi 0, so window 0.
        o.indice = std::atoi(numero.c_str()) == 0 ? 0 : 1;
        if (tipo == "PAN") {
            o.ventana = true;
        } else if (tipo == "VEN") {
            if (!(s >> o.codigo))
                continue;
        } else {
            continue;
        }
        // The rest of the line after the leading whitespace is the position; trailing spaces are
        // trimmed.
        std::getline(s >> std::ws, o.posicion);
        while (!o.posicion.empty() && o.posicion.back() == ' ')
            o.posicion.pop_back();
        if (o.ventana) {
            if (o.posicion.empty())
                continue;
            nombrada[o.indice] = true;
        }
        lectura.ordenes.push_back(std::move(o));
    }
    // Only when exactly one window had a positioned "PAN" line is the other closed: only window 0
    // named gives cierra 1, only window 1 gives 0; both or neither leave -1.
    if (nombrada[0] != nombrada[1])
        lectura.cierra = nombrada[0] ? 1 : 0;
    return 0;
}
