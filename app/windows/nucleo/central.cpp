/*
 * Reads, writes and refreshes the project centre's catalogue, a text file whose first line is a
 * magic, whose second line is a title and whose further lines are entries of '|'-separated fields.
 * lee_central parses into a fresh Ccentral and replaces the caller's one only on success.
 * graba_central always writes the current layout. actualiza_central opens each project entry to
 * refresh its summary, price, date and works type, and agrega_archivos inserts entries and
 * refreshes just those. ruta_entrada resolves relative entry paths against the catalogue file's
 * folder.
 */
#include "app/windows/nucleo/central.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/budget/Cpresupuesto.h"
#include "framework/core/Cdato.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/sys/Archivo.h"

namespace
{

constexpr const char* MAGICA = "QUC20011217";
constexpr const char* MAGICA_ANTIGUA = "QUC20010502";
constexpr char PILCROW = '\xB6';

// Trims blanks at both ends and caps the result at 255 bytes; all-blank input gives the empty
// string.
std::string recorta(std::string s)
{
    const size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return {};
    s = s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
    if (s.size() > 255)
        s.resize(255);
    return s;
}

// An unescaped '|' would split the field when read back, so it is stored as the pilcrow byte;
// lee_campo reverses this after trimming.
std::string guarda_campo(const std::string& s)
{
    std::string r = s;
    for (char& c : r)
        if (c == '|')
            c = PILCROW;
    return r;
}

std::string lee_campo(const std::string& s)
{
    std::string r = recorta(s);
    for (char& c : r)
        if (c == PILCROW)
            c = '|';
    return r;
}

// Folder of a '/'-separated path, or "." when there is none: "a/b.qub" gives "a".
std::string carpeta_de(const std::string& archivo)
{
    const size_t b = archivo.find_last_of('/');
    return b == std::string::npos ? std::string(".") : archivo.substr(0, b);
}

bool existe(const std::string& ruta)
{
    std::error_code e;
    // The 1252 path is converted to UTF-8 for the filesystem. Folders and errors count as missing.
    return std::filesystem::is_regular_file(a_utf8(ruta.c_str()), e);
}

bool es_proyecto(const std::string& ruta)
{
    const size_t p = ruta.find_last_of('.');
    // A name without a dot is never a project.
    return p != std::string::npos && compara_texto(ruta.c_str() + p + 1, "qub", 1) == 0;
}

} // namespace

const char* texto_estado_central(int32_t estado)
{
    // Any state other than the two named ones, including CENTRAL_BLOQUEADO, reads "Bloqueado".
    switch (estado) {
    case CENTRAL_ACTIVO:
        return LEN("Activo");
    case CENTRAL_NO_ENCONTRADO:
        return LEN("No encontrado");
    default:
        return LEN("Bloqueado");
    }
}

std::string ruta_entrada(const Ccentral& c, const Centrada_central& e)
{
    // Absolute and empty paths come back unchanged; others are joined to the catalogue's folder:
    // "/c/x.quc" with "obras/a.qub" gives "/c/obras/a.qub".
    if (e.arc.empty() || e.arc[0] == '/')
        return e.arc;
    return carpeta_de(c.archivo) + "/" + e.arc;
}

int lee_central(Ccentral& c, const char* archivo)
{
    // A null or blank name loads nothing and returns 0, leaving c as it was.
    const std::string nombre = recorta(archivo ? archivo : "");
    if (nombre.empty())
        return 0;
    Clis bytes(1);
    // A read failure returns -1.
    if (arclee(nombre.c_str(), bytes) != 0)
        return -1;
    const std::string texto(static_cast<const char*>(bytes.datos()),
                            static_cast<size_t>(bytes.numero()));
    std::vector<std::string> lineas;
    size_t i = 0;
    // Splits on LF and drops a trailing CR, so both CR LF and LF files read. The <= keeps a last
    // line that has no newline; text ending in a newline yields a final empty line, which is
    // skipped for having too few fields.
    while (i <= texto.size()) {
        size_t f = texto.find('\n', i);
        if (f == std::string::npos)
            f = texto.size();
        std::string l = texto.substr(i, f - i);
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        lineas.push_back(l);
        i = f + 1;
    }
    const std::string magica = lineas.empty() ? std::string() : recorta(lineas[0]);
    const bool antigua = magica == MAGICA_ANTIGUA;
    if (magica != MAGICA && !antigua)
        return error_mensaje("%s", LEN("Archivo de versión incorrecta"));
    Ccentral nueva;
    nueva.archivo = nombre;
    nueva.titulo = lineas.size() > 1 ? recorta(lineas[1]) : std::string();
    for (size_t n = 2; n < lineas.size(); ++n) {
        std::vector<std::string> campos;
        size_t a = 0;
        const std::string& l = lineas[n];
        // An empty remainder after the last '|' is not a field, so a line written by
        // graba_central, which ends in '|', gives exactly eight fields.
        while (a <= l.size()) {
            size_t b = l.find('|', a);
            if (b == std::string::npos) {
                if (a < l.size())
                    campos.push_back(l.substr(a));
                break;
            }
            campos.push_back(l.substr(a, b - a));
            a = b + 1;
        }
        // Lines with fewer than five fields are ignored, blank lines included.
        if (campos.size() < 5)
            continue;
        Centrada_central e;
        e.arc = lee_campo(campos[0]);
        e.res = lee_campo(campos[1]);
        // strtod and atol read non-numeric text as 0.
        e.pre = std::strtod(campos[2].c_str(), nullptr);
        e.fec = static_cast<int32_t>(std::atol(campos[3].c_str()));
        e.niv = static_cast<int32_t>(std::atol(campos[4].c_str()));
        e.abi = campos.size() > 5 ? static_cast<int32_t>(std::atol(campos[5].c_str())) : 0;
        // Older lines have no class field; their description is copied from the summary in field
        // 1.
        if (antigua) {
            e.des = e.res;
        } else {
            e.cla = campos.size() > 6 ? lee_campo(campos[6]) : std::string();
            e.des = campos.size() > 7 ? lee_campo(campos[7]) : std::string();
        }
        // The level is clamped to 1..7: 0 becomes 1 and 9 becomes 7.
        if (e.niv < 1)
            e.niv = 1;
        if (e.niv > 7)
            e.niv = 7;
        e.est = CENTRAL_ACTIVO;
        // An entry with a file is not a folder, so its expansion is forced to -1 and its state
        // depends on whether the resolved path is a regular file. Folders stay Activo.
        if (!e.arc.empty()) {
            e.abi = -1;
            e.est = existe(ruta_entrada(nueva, e)) ? CENTRAL_ACTIVO : CENTRAL_NO_ENCONTRADO;
        }
        nueva.entradas.push_back(std::move(e));
    }
    if (nueva.titulo.empty()) {
        // With no title, the file name without its extension is used: "/c/obras.quc" gives
        // "obras".
        std::string t = nombre.substr(nombre.find_last_of('/') + 1);
        nueva.titulo = t.substr(0, t.find_last_of('.'));
    }
    // The caller's catalogue is replaced only here, so a version error leaves it untouched.
    c = std::move(nueva);
    return 0;
}

int graba_central(Ccentral& c)
{
    // The current magic is always written, so an older catalogue is upgraded on its first save.
    // The title is written as it is, without the '|' substitution.
    std::string t = std::string(MAGICA) + "\r\n" + c.titulo + "\r\n";
    for (const Centrada_central& e : c.entradas) {
        char numero[64];
        // %.15g keeps up to 15 significant digits; 1234.5 is written as "1234.5".
        std::snprintf(numero, sizeof numero, "%.15g", e.pre);
        t += guarda_campo(e.arc) + "|" + guarda_campo(e.res) + "|" + numero + "|" +
             std::to_string(e.fec) + "|" + std::to_string(e.niv) + "|" + std::to_string(e.abi) +
             "|" + guarda_campo(e.cla) + "|" + guarda_campo(e.des) + "|\r\n";
    }
    Clis l(1);
    // Inserting at -1 appends the whole text; a failure returns -1.
    if (l.inserta(-1, static_cast<int>(t.size()), t.data()) != 0)
        return -1;
    if (const int e = arcgraba(c.archivo.c_str(), l))
        return e;
    // Cleared only after a successful write, so a failed save leaves the catalogue marked
    // modified.
    c.modificado = 0;
    return 0;
}

void actualiza_central(Ccentral& c, size_t desde, size_t hasta)
{
    Cproceso_persona proceso(LEN("Actualizando"));
    // hasta is cut at the list's size.
    for (size_t i = desde; i < hasta && i < c.entradas.size(); ++i) {
        Centrada_central& e = c.entradas[i];
        // Before the snapshot is cleared, an empty caption takes the old summary so the entry
        // keeps a name.
        if (e.des.empty())
            e.des = e.res;
        e.pre = 0;
        e.fec = 0;
        e.cla.clear();
        e.res.clear();
        // Folders and non-project files keep their cleared snapshot and their current state.
        if (e.arc.empty() || !es_proyecto(e.arc))
            continue;
        (void)aviso_texto("%s", e.arc.c_str());
        // Checked after this entry's snapshot was cleared, so stopping leaves this entry and all
        // later ones without a refreshed snapshot.
        if (persona().tecla_pulsada(TECLA_ESCAPE))
            break;
        const std::string ruta = ruta_entrada(c, e);
        if (!existe(ruta)) {
            e.est = CENTRAL_NO_ENCONTRADO;
            continue;
        }
        Cpresupuesto doc;
        {
            Csilencio silencio;
            // A failed open marks the entry Bloqueado, and cierra is still called on the document.
            if (doc.abre(ruta.c_str(), 0, 0) != 0) {
                e.est = CENTRAL_BLOQUEADO;
                (void)doc.cierra();
                continue;
            }
        }
        Ctabla& con = *doc.tabla("con");
        // Row 1 of the "con" table supplies summary, price and date; a null summary becomes empty.
        const char* res = con.lee_campo_ide_dato(1, "res").texto();
        e.res = res ? res : "";
        e.pre = con.lee_campo_ide_dato(1, "pre").real();
        e.fec = con.lee_campo_ide_dato(1, "fec").entero();
        const char* coetip = doc.lee_cabecera("coetip");
        // The works type is the header "coetip" read as an integer. Only a positive value is
        // looked up in "rot", giving code and summary joined by the 1252 middle dot, e.g.
        // "A1·Vivienda".
        const int32_t tipo = coetip ? static_cast<int32_t>(std::atol(coetip)) : 0;
        if (tipo > 0)
            if (Ctabla* rot = doc.tabla("rot")) {
                const char* cod = rot->texto_clave1(tipo);
                const std::string codigo = cod ? cod : "";
                const char* resumen = rot->lee_resumen(tipo);
                e.cla = codigo + "\xB7" + (resumen ? resumen : "");
            }
        if (e.des.empty())
            e.des = e.res;
        e.est = CENTRAL_ACTIVO;
        (void)doc.cierra();
    }
    // Counts as a change even when the range was empty or Escape stopped early.
    c.modificado++;
}

int agrega_archivos(Ccentral& c, const std::vector<std::string>& archivos, int fila)
{
    const std::string carpeta = carpeta_de(c.archivo) + "/";
    std::vector<Centrada_central> nuevas;
    for (const std::string& a : archivos) {
        // A path inside the catalogue's folder becomes relative: with the catalogue in "/c",
        // "/c/obras/a.qub" becomes "obras/a.qub". Other paths stay as they are, capped at 255
        // bytes.
        std::string rel = a.compare(0, carpeta.size(), carpeta) == 0 ? a.substr(carpeta.size()) : a;
        if (rel.size() > 255)
            rel.resize(255);
        bool esta = false;
        // Duplicates are looked for among the existing entries and among those already taken in
        // this call.
        for (const Centrada_central& e : c.entradas)
            esta = esta || compara_texto(e.arc.c_str(), rel.c_str(), 1) == 0;
        for (const Centrada_central& e : nuevas)
            esta = esta || compara_texto(e.arc.c_str(), rel.c_str(), 1) == 0;
        if (esta)
            continue;
        Centrada_central e;
        e.arc = rel;
        // Projects get their caption from their summary during the refresh; other files take their
        // file name without extension now.
        if (!es_proyecto(rel)) {
            std::string n = rel.substr(rel.find_last_of('/') + 1);
            e.des = n.substr(0, n.find_last_of('.'));
        }
        const size_t i = fila >= 0 && static_cast<size_t>(fila) < c.entradas.size()
                             ? static_cast<size_t>(fila)
                             : c.entradas.size();
        // A new entry takes the level of the entry at fila, or 1 when appending.
        e.niv = i < c.entradas.size() ? c.entradas[i].niv : 1;
        nuevas.push_back(std::move(e));
    }
    if (nuevas.empty())
        return 0;
    const size_t i = fila >= 0 && static_cast<size_t>(fila) < c.entradas.size()
                         ? static_cast<size_t>(fila)
                         : c.entradas.size();
    // All new entries go in together before fila's entry, in their given order; a fila outside the
    // list appends them.
    c.entradas.insert(c.entradas.begin() + static_cast<std::ptrdiff_t>(i), nuevas.begin(),
                      nuevas.end());
    // Only the inserted range is refreshed, and the count excludes skipped duplicates.
    actualiza_central(c, i, i + nuevas.size());
    return static_cast<int>(nuevas.size());
}
