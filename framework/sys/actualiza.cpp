/*
 * Checks an update server for a newer build of the running program and hands the downloaded
 * package to the updater. comprueba_actualizaciones reads the server's index through
 * lee_url_o_archivo and gives its text to decide_actualizacion, which fills a Cactualizacion.
 * baja_actualizacion then fetches that file over HTTPS and keeps it only when its SHA-256 equals
 * the one in the index. actualiza_programa runs these steps in that order, keeps the
 * automatic-check state in the value "internet" of section "estado", and ends by starting "pomo"
 * with the running program's path and the package path.
 */
#include "framework/sys/actualiza.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/core/Cadena.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/rutanat.h"
#include "framework/core/utf8.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"
#include "framework/sys/escritorio.h"
#include "framework/sys/intern/proceso.h"
#include "framework/sys/internet.h"
#include "framework/sys/programa.h"
#include "framework/sys/regini.h"

namespace
{
constexpr const char* CARPETA_POMO = "pomo";

// Maps each byte through row 1 of tablas_comparacion; both sides of every name comparison below
// are folded this way.
std::string minusculas_act(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(tablas_comparacion[1][static_cast<unsigned char>(c)]);
    return s;
}

// Strips every byte at or below 32 (space and control characters) from both ends; an all-blank
// text gives "".
std::string recorta_act(const std::string& s)
{
    size_t i = 0, f = s.size();
    while (i < f && static_cast<unsigned char>(s[i]) <= 32)
        ++i;
    while (f > i && static_cast<unsigned char>(s[f - 1]) <= 32)
        --f;
    return s.substr(i, f - i);
}

// The integer at the start of a field (as atol reads it), held to the 32-bit range so that an
// overlong number cannot turn negative.
long numero_campo(const char* t)
{
    // strtoll skips leading blanks and reads an optional sign; a text without digits gives 0, and
    // "99999999999" is held at 2147483647.
    const long long v = std::strtoll(t, nullptr, 10);
    return static_cast<long>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

bool es_sha256(const std::string& s)
{
    // Exactly 64 hex digits of either case; the case is folded before the text is compared with
    // sha256_hex, whose digits sodium_bin2hex writes in small letters.
    if (s.size() != 64)
        return false;
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

std::string sha256_hex(const char* datos, size_t n)
{
    unsigned char h[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(h, reinterpret_cast<const unsigned char*>(datos), n);
    // Two digits per hash byte plus the terminating zero that sodium_bin2hex writes.
    char hex[2 * crypto_hash_sha256_BYTES + 1];
    sodium_bin2hex(hex, sizeof hex, h, sizeof h);
    return hex;
}

bool existe_archivo_act(const char* camino)
{
    struct stat s;
    return ::stat(ruta_nativa(camino).c_str(), &s) == 0;
}

// The program file that runs: the updater replaces it.
std::string programa_en_curso()
{
    char b[4096];
    // readlink does not terminate the text, so the string is built from the returned length; a
    // failure gives "" and the UTF-8 path is converted to 1252.
    const ssize_t n = ::readlink("/proc/self/exe", b, sizeof b - 1);
    return n > 0 ? de_utf8(std::string(b, static_cast<size_t>(n))) : std::string();
}

void graba_estado(int32_t estado)
{
    (void)inigraba_entero("estado", "internet", estado);
}
} // namespace

int lee_url_o_archivo(const char* ubicacion, Clis& lista)
{
    // A null location is treated as an empty one.
    const std::string l = recorta_act(ubicacion ? ubicacion : "");
    if (l.empty())
        return 0;
    // "host/path" is remote; a path from the root, or one that exists here, is a file.
    const bool remoto =
        l.find("://") != std::string::npos || (l.find('/') != std::string::npos && l[0] != '/' &&
                                               l[0] != '.' && !existe_archivo_act(l.c_str()));
    if (!remoto)
        return arclee(l.c_str(), lista);
    Cinternet i;
    i.pon_certificados(inilee("actualiza", "certificados", ""));
    // The connection is closed before the status is returned, whatever the status.
    const int r = i.httplee(l.c_str(), lista);
    i.cierra();
    return r;
}

std::string servidor_actualizaciones()
{
    // Trailing slashes are dropped so the built URLs have a single slash: "srv/" gives
    // "srv/pomo/indice.txt".
    std::string s = recorta_act(inilee("actualiza", "servidor", ""));
    while (!s.empty() && s.back() == '/')
        s.pop_back();
    return s;
}

int decide_actualizacion(const char* indice, const char* programa, const char* version,
                         const std::string& servidor, Cactualizacion* salida)
{
    // Index names are cut at their first "_", so the program's own first "_" is removed to match:
    // "Mi_Prog" becomes "miprog".
    std::string p = minusculas_act(recorta_act(programa ? programa : ""));
    if (const size_t g = p.find('_'); g != std::string::npos)
        p.erase(g, 1);
    // "3.2.15" gives 3, 2 and 15; missing parts read 0, so "3" is 3.0.0.
    long mayor = 0, menor = 0, compilacion = 0;
    {
        const char* v = version ? version : "";
        mayor = numero_campo(v);
        const char* punto = std::strchr(v, '.');
        menor = punto ? numero_campo(punto + 1) : 0;
        punto = punto ? std::strchr(punto + 1, '.') : nullptr;
        compilacion = punto ? numero_campo(punto + 1) : 0;
    }
    Clistex lineas;
    lineas.separa(indice ? indice : "", 0);
    for (int i = 0; i < lineas.numero(); ++i) {
        const std::string linea = lineas.texto(i);
        // The file name ends at the first blank or tab; the trimmed rest is the checksum text, and
        // a line without a blank has none.
        const size_t blanco = linea.find_first_of(" \t");
        const std::string archivo = linea.substr(0, blanco);
        const std::string suma =
            blanco == std::string::npos ? "" : recorta_act(linea.substr(blanco + 1));
        const size_t g1 = archivo.find('_');
        if (compara_texto(minusculas_act(recorta_act(archivo.substr(0, g1))).c_str(), p.c_str(),
                          0) != 0)
            continue;
        // A name without "_" carries no version and is skipped even when it matches.
        if (g1 == std::string::npos)
            continue;
        const char* f = archivo.c_str() + g1 + 1;
        // Example: running 3.2.15 and the line "miprog_3_2_17.zip": major 3 and minor 2 match,
        // numero_campo reads "17.zip" as 17, and 17 is returned.
        if (numero_campo(f) != mayor)
            continue;
        const char* g2 = std::strchr(f, '_');
        if (!g2 || numero_campo(g2 + 1) != menor)
            continue;
        const char* g3 = std::strchr(g2 + 1, '_');
        const long nueva = g3 ? numero_campo(g3 + 1) : 0;
        // The first matching line decides even when it is not newer; later lines are never looked
        // at, so the order of the index matters.
        if (nueva <= compilacion)
            return 0;
        if (salida) {
            salida->compilacion = static_cast<int>(nueva);
            salida->archivo = archivo;
            salida->url = servidor + "/" + CARPETA_POMO + "/" + archivo;
            salida->version = formatea("%ld.%ld.%ld", mayor, menor, nueva);
            // A checksum that is not 64 hex digits is left "", which baja_actualizacion refuses.
            salida->sha256 = es_sha256(suma) ? minusculas_act(suma) : "";
        }
        return static_cast<int>(nueva);
    }
    return 0;
}

int comprueba_actualizaciones(const char* programa, const char* version, Cactualizacion* salida)
{
    const std::string servidor = servidor_actualizaciones();
    if (servidor.empty())
        return 0;
    Clis indice(1);
    {
        Csilencio s;
        // Any read failure answers 0, the same as no newer build.
        if (lee_url_o_archivo((servidor + "/" + CARPETA_POMO + "/indice.txt").c_str(), indice) != 0)
            return 0;
    }
    return decide_actualizacion(indice.texto(), programa, version, servidor, salida);
}

int baja_actualizacion(const Cactualizacion& a, const char* destino)
{
    // Refused before any transfer when the index gave no usable checksum.
    if (a.sha256.empty())
        return error_mensaje("%s (%s)", LEN("Actualización sin comprobación"), a.archivo.c_str());
    // The index may come over plain HTTP where the setting says so; code never does.
    std::string url = a.url;
    if (url.compare(0, 7, "http://") == 0 || url.compare(0, 7, "HTTP://") == 0)
        return error_mensaje("%s (%s)", LEN("Actualización sin conexión segura"), url.c_str());
    // A location without a scheme is fetched over HTTPS.
    if (url.find("://") == std::string::npos)
        url = "https://" + url;
    Clis datos(1);
    Cinternet i;
    i.pon_certificados(inilee("actualiza", "certificados", ""));
    if (const int r = i.httplee(url.c_str(), datos); r != 0)
        return r < 0 ? r : -1;
    // The hash covers every downloaded byte; an empty download hashes the empty input.
    if (sha256_hex(datos.datos() ? datos.datos() : "", static_cast<size_t>(datos.numero())) !=
        a.sha256)
        return error_mensaje("%s (%s)", LEN("Actualización alterada"), a.archivo.c_str());
    // Reached only after the hashes match, so a mismatching download never reaches `destino`.
    return arcgraba(destino, datos);
}

std::string version_programa()
{
    const std::string p = programa_en_curso();
    Csilencio s;
    const char* v = p.empty() ? nullptr : texto_version(Cadena(p.c_str()), 1);
    // Without a path or a version note the version is "0.0.0".
    return v ? v : "0.0.0";
}

int actualiza_programa(bool forzado)
{
    int32_t estado = inilee_entero("estado", "internet", 0);
    Cactualizacion a;
    if (forzado) {
        // A forced check ignores the state; when it finds something, state 1 becomes 2 so the next
        // automatic check is skipped.
        if (!comprueba_actualizaciones(nombre_programa(), version_programa().c_str(), &a)) {
            persona().mensaje(Ctipo_mensaje::informa, nullptr,
                              LEN("No hay actualizaciones pendientes"));
            return 0;
        }
        if (estado == 1)
            graba_estado(2);
    } else {
        if (estado == 0)
            return 0;
        // State 2 is turned back to 1 and this call does nothing, so automatic checks happen on
        // every other call.
        if (estado == 2) {
            graba_estado(1);
            return 0;
        }
        if (!comprueba_actualizaciones(nombre_programa(), version_programa().c_str(), &a))
            return 0;
        // A found update sets 2, which skips the next automatic check.
        graba_estado(2);
    }
    // The file name comes from the server: it names a file of the temporary folder only.
    if (a.archivo.find_first_of("/\\") != std::string::npos || a.archivo[0] == '.') {
        error_mensaje("%s (%s)", LEN("Actualización alterada"), a.archivo.c_str());
        persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
        return 0;
    }
    // The package is placed in the temporary folder under the server's file name; no folder means
    // failure.
    const char* temporal = dirtemporal(a.archivo.c_str(), nullptr);
    const std::string paquete = temporal ? temporal : "";
    if (paquete.empty() || baja_actualizacion(a, paquete.c_str()) != 0) {
        persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
        return 0;
    }
    // The updater may have left its own new version beside it: it takes the name first.
    const std::string pomo = camino_util("pomo", nullptr);
    const std::string pomo1 = camino_util("pomo1", nullptr);
    // The results of unlink and rename are not checked; the existence test below reports a missing
    // "pomo".
    if (existe_archivo_act(pomo1.c_str())) {
        ::unlink(ruta_nativa(pomo).c_str());
        ::rename(ruta_nativa(pomo1).c_str(), ruta_nativa(pomo).c_str());
    }
    if (!existe_archivo_act(pomo.c_str())) {
        error_mensaje("%s\n(%s)", LEN("No encontrado programa"), pomo.c_str());
        persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
    } else if (proceso::lanza({pomo, programa_en_curso(), paquete}) != 0) {
        persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
    }
    return ACTUALIZA_CIERRA;
}
