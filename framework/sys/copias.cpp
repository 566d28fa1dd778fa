/*
 * Copies, splits, joins, filters and backs up files on top of Archivo, the path helpers and the
 * folder functions. Copies and in-place edits write to a seguro::Temporal and place it with coloca
 * only after the output is closed, so a failure leaves the target as it was. filtra is the shared
 * frame of the three text filters: it passes each block through a callback that keeps its own
 * state between blocks. The splitters share comprueba_division, abre_division and siguiente_parte,
 * and une_archivos joins their parts back. Backups are numbered "_bak_NNNN" files that
 * copias_intern::numeradas finds and orders by number; their folder, count and compression come
 * from the settings read through inilee.
 */
#include "framework/sys/copias.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/arczip.h"
#include "framework/sys/caminos.h"
#include "framework/sys/carpetas.h"
#include "framework/sys/intern/caminos.h"
#include "framework/sys/intern/listado.h"
#include "framework/sys/intern/nativo.h"
#include "framework/sys/regini.h"
#include "framework/sys/seguro.h"

namespace
{

constexpr int BLOQUE_COPIA = 4096;

int crea_carpeta_destino(const char* destino)
{
    auto c = caminos::carpeta_de(destino ? destino : "", true);
    // Nothing is made when the target has no folder part, when that part is a bare drive such as
    // "X:", or when the folder already exists. Otherwise only the last level is created, not its
    // parents.
    if (!c || c->empty() || (c->size() == 2 && (*c)[1] == ':') || direxiste(c->c_str()))
        return 0;
    return dircrea(c->c_str(), false);
}

// Copies all bytes from one open file to another; 0, or the failing status.
int copia_abiertos(Archivo& de, Archivo& a)
{
    char b[BLOQUE_COPIA];
    // Copies in 4096-byte blocks until a read returns 0. A negative read gives -1, and a failed
    // write gives its own status.
    for (;;) {
        const int64_t n = de.lee(b, sizeof b);
        if (n < 0)
            return -1;
        if (n == 0)
            return 0;
        if (int e = a.graba(b, n))
            return e;
    }
}

std::string parte(const char* archivo, int n)
{
    // An empty name stands for a part whose numbered name could not be formed.
    const char* p = camino_numerado(nullptr, archivo, nullptr, formatea("%d", n), nullptr);
    return p ? p : "";
}

// Common checks of the splitters: the size and the name.
int comprueba_division(const char* archivo, int32_t tam)
{
    const int64_t largo = arclongitud(archivo);
    if (largo < 0)
        return -1;
    // The file must be strictly larger than one part: a 1000-byte file with size 1000 is refused,
    // while size 999 lets it split.
    if (tam >= largo)
        return error_mensaje("%s (%s) %lld<=%d", LEN("Archivo de tamaño incorrecto o insuficiente"),
                             archivo, static_cast<long long>(largo), tam);
    const char* num = arcnumero(archivo);
    // A name whose number reads as nonzero is refused; a number of 0, or no number, passes.
    if (num && std::atol(num) != 0)
        return error_mensaje("%s (%s)", LEN("Nombre de archivo incorrecto"), archivo);
    return 0;
}

// Frame of the filters: the file read through `filtro` into a temporary file that
// replaces it at the end.
// Opens `archivo` to read and its first part to write, and announces the part. 0; 1 when the
// user cancels; -1 on error.
int abre_division(const char* archivo, Archivo& de, Archivo& a)
{
    // Part 1 is created before the source is opened. Announcing part 1 lets the person cancel,
    // which returns 1.
    if (a.crea(parte(archivo, 1).c_str(), false) || de.abre_lectura(archivo, true))
        return -1;
    return aviso_texto("%d", 1) ? 1 : 0;
}

// Closes the full part and opens the next one, announcing it. Statuses as abre_division.
int siguiente_parte(const char* archivo, Archivo& a, int& numero)
{
    // The number is raised before the name is formed, so after part 2 the next file is part 3.
    if (a.cierra() != 0 || a.crea(parte(archivo, ++numero).c_str(), false))
        return -1;
    return aviso_texto("%d", numero) ? 1 : 0;
}

template <class Filtro> int filtra(const char* archivo, int32_t& cuenta, Filtro filtro)
{
    // The count starts at zero on every run, even when the run then fails.
    cuenta = 0;
    Archivo de, a;
    if (de.abre_lectura(archivo, true))
        return -1;
    seguro::Temporal t(archivo);
    if (t.estado() || a.abre_nuevo(t.nombre(), false))
        return -1;
    const int64_t largo = de.longitud();
    int64_t leidos = 0;
    int lecturas = 0;
    char b[BLOQUE_COPIA];
    std::string salida;
    for (;;) {
        const int64_t n = de.lee(b, sizeof b);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        leidos += n;
        // Progress is shown every 1000 reads, about 4 MB of full blocks. Cancelling there returns
        // 1 and the file is not replaced.
        if (++lecturas % 1000 == 0 && aviso_texto("%lld  /  %lld", static_cast<long long>(leidos),
                                                  static_cast<long long>(largo)))
            return 1;
        salida.clear();
        // The filter is called once per block with fin false, and it may hold bytes back between
        // calls.
        filtro(b, n, salida, cuenta, false);
        if (int e = a.graba(salida.data(), static_cast<int64_t>(salida.size())))
            return e;
    }
    salida.clear();
    // A last call with no bytes and fin true lets the filter write what it held back, such as a
    // final line without a line end.
    filtro(b, 0, salida, cuenta, true);
    if (a.graba(salida.data(), static_cast<int64_t>(salida.size())) || a.cierra() != 0)
        return -1;
    de.cierra();
    // The original is replaced only here, after the output has closed without error.
    return t.coloca();
}

bool especial(unsigned char c)
{
    // Bytes below 32 other than tab, line feed and carriage return are special; 127 and above are
    // kept.
    return !(c == '\t' || c == '\n' || c == '\r' || c >= 32);
}

} // namespace

int arccopia(const char* origen, const char* destino, int dos_a_windows, int windows_a_dos,
             bool agrega)
{
    // With no target, or an empty one, the conversions work on the source itself.
    const bool con_destino = destino && *destino;
    if (con_destino)
        if (int e = crea_carpeta_destino(destino))
            return e;

    // Without conversions or appending, a named target is copied in full through a temporary file.
    if (!dos_a_windows && !windows_a_dos && !agrega && con_destino) {
        // Plain copy, replacing the target whole or not at all.
        auto falla = [&] {
            const std::string t =
                formatea("%s (%s > %s)", LEN("Copiando"), origen ? origen : "", destino);
            return error_sistema(t.c_str(), 0);
        };
        Archivo de, a;
        bool sin_origen;
        {
            // The open runs inside a Csilencio scope so that its failure is reported once, through
            // falla, with both names.
            Csilencio s;
            sin_origen = de.abre_lectura(origen, true) != 0;
        }
        if (sin_origen)
            return falla();
        seguro::Temporal t(destino);
        if (t.estado() || a.abre_nuevo(t.nombre(), false) || copia_abiertos(de, a) ||
            a.cierra() != 0)
            return falla();
        de.cierra();
        // The source's times are put on the temporary file before it takes the target's place.
        if (arccopia_fecha(origen, t.nombre()) || t.coloca())
            return falla();
        struct stat st;
        const std::string n = nativo::ruta(destino);
        // A target without the owner's write bit gets that bit added, so it can be written or
        // deleted later.
        if (::stat(n.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR))
            ::chmod(n.c_str(), st.st_mode | S_IWUSR);
        return 0;
    }

    Archivo de, a;
    if (de.abre_lectura(origen, true))
        return -1;
    // The work is in place when converting with no target, or with a target that names the source
    // after normalising and ignoring case.
    const bool en_sitio = (dos_a_windows || windows_a_dos) &&
                          (!con_destino || nativo::igual_sin_caso(caminos::normaliza(destino),
                                                                  caminos::normaliza(origen)));
    if (en_sitio) {
        // The conversion goes to a temporary file that then takes the file's place.
        seguro::Temporal t(origen);
        if (t.estado() || a.abre_nuevo(t.nombre(), false))
            return -1;
        // The conversion flags are set on the output, so every byte written by copia_abiertos is
        // converted.
        a.modo_oem_ansi = dos_a_windows;
        a.modo_ansi_oem = windows_a_dos;
        if (int e = copia_abiertos(de, a))
            return e;
        if (a.cierra() != 0)
            return -1;
        de.cierra();
        return t.coloca();
    }
    if (agrega) {
        // Appending opens or creates the target and moves to its end; otherwise the target is
        // created fresh.
        if (a.abre_o_crea(destino, true) || a.posiciona(0, SEEK_END))
            return -1;
    } else if (a.crea(destino, true)) {
        return -1;
    }
    a.modo_oem_ansi = dos_a_windows;
    a.modo_ansi_oem = windows_a_dos;
    if (int e = copia_abiertos(de, a))
        return e;
    de.cierra();
    if (a.cierra() != 0)
        return -1;
    // After an append the target keeps its own times; a full copy takes the source's times.
    return agrega ? 0 : arccopia_fecha(origen, destino);
}

int copia_ruta(const char* origen, const char* destino)
{
    return arccopia(origen, destino, 0, 0, false);
}

int copia_directorio(const char* origen, const char* destino)
{
    // The kind is asked under Csilencio because a missing target is expected here: it gives a
    // negative kind, which leads to creating the folder.
    const int tipo = [&] {
        Csilencio s;
        return arctipo(destino);
    }();
    if (tipo < 0) {
        if (int e = dircrea(destino, false))
            return e;
    } else if (tipo != ARCTIPO_CARPETA) {
        return error_mensaje("%s (%s)", LEN("No es directorio"), destino);
    }
    const char* nombre = arcnombre(origen, true);
    // Each entry is announced. Cancelling returns 1 and stops the whole walk.
    if (aviso_texto("%s: %s", LEN("Copiando"), nombre ? nombre : ""))
        return 1;
    const std::string o = origen ? origen : "";
    if (o.find_first_of("*?") == std::string::npos) {
        const std::string n = nombre ? nombre : "";
        if (nativo::tipo(o) == nativo::Tipo::CARPETA) {
            const std::string sub = caminos::absoluto(destino, n, nullptr);
            return copia_directorio((caminos::normaliza(o) + "/*").c_str(), sub.c_str());
        }
        const std::string d = caminos::absoluto(destino, n, nullptr);
        if (nativo::existe(d))
            if (int e = arcelimina(d.c_str()))
                return e;
        return arccopia(o.c_str(), d.c_str(), 0, 0, false);
    }
    const std::string carpeta = caminos::carpeta_de(o, true).value_or(".");
    const std::string patron = caminos::nombre_de(o, true).value_or("*");
    std::vector<listado::Entrada> entradas;
    listado::lee(carpeta, entradas);
    for (const listado::Entrada& e : entradas) {
        if (!listado::coincide(e.nombre, patron))
            continue;
        const std::string completo = carpeta + "/" + e.nombre;
        if (int r = copia_directorio(completo.c_str(), destino))
            return r;
    }
    return 0;
}

namespace copias_intern
{

std::vector<std::string> numeradas(const char* plantilla, bool todas)
{
    std::vector<std::string> r;
    const std::string p = plantilla ? plantilla : "";
    // The template's folder, root and extension decide which files count: a name must match the
    // root, then anything, then the template's extension, or any extension when all kinds are
    // asked for.
    const std::string carpeta = caminos::carpeta_de(p, true).value_or(".");
    const std::string raiz = caminos::raiz_de(p).value_or("");
    const std::string ext = caminos::extension_de(p).value_or("");
    std::vector<listado::Entrada> entradas;
    listado::lee(carpeta, entradas);
    struct Numerada {
        long numero;
        std::string ruta;
    };
    std::vector<Numerada> halladas;
    for (const listado::Entrada& e : entradas) {
        if (e.carpeta)
            continue;
        const std::string patron = raiz + "*." + (todas ? std::string("*") : ext);
        if (!listado::coincide(e.nombre, patron))
            continue;
        // The root of each match must equal the template's root exactly, which keeps out names
        // that only start with it.
        if (caminos::raiz_de(e.nombre).value_or("") != raiz)
            continue;
        const std::string x = caminos::extension_de(e.nombre).value_or("");
        // When all kinds are asked for, only the extensions qub and quz are kept.
        if (todas && !nativo::igual_sin_caso(x, "qub") && !nativo::igual_sin_caso(x, "quz"))
            continue;
        halladas.push_back({std::atol(caminos::numero_de(e.nombre).value_or("0").c_str()),
                            carpeta + "/" + e.nombre});
    }
    // Sorted by the number in the name, not as text, so 2, 7 and 10 come in that order. The stable
    // sort keeps equal numbers in listing order.
    std::stable_sort(halladas.begin(), halladas.end(),
                     [](const Numerada& a, const Numerada& b) { return a.numero < b.numero; });
    for (Numerada& h : halladas)
        r.push_back(std::move(h.ruta));
    return r;
}

} // namespace copias_intern

int copia_seguridad(const char* archivo, std::string& salida, Fcopia_seguridad copia)
{
    // Taken before anything is written, to compare with the last backup's time.
    const int64_t hora = arcfecha_modificacion(archivo);
    std::string carpeta = inilee("copSegur", "directorio", "");
    if (carpeta.empty())
        carpeta = caminos::carpeta_de(archivo ? archivo : "", true).value_or(".");
    carpeta = caminos::normaliza(carpeta);
    if (carpeta.empty() || carpeta.back() != '/')
        carpeta += '/';
    const std::string nombre = caminos::nombre_de(archivo ? archivo : "", false).value_or("");
    std::string plantilla = carpeta + caminos::nombre_de(archivo ? archivo : "", true).value_or("");
    // ".qub" searched from the end, ignoring case
    size_t corte = std::string::npos;
    // The last ".qub" in the path, in any case, is where the number is cut in; a path without one
    // is refused.
    for (size_t i = plantilla.size(); i-- > 0;)
        if (plantilla.size() - i >= 4 && nativo::igual_sin_caso(plantilla.substr(i, 4), ".qub")) {
            corte = i;
            break;
        }
    if (corte == std::string::npos)
        return error_mensaje("%s", LEN("Error en el nombre del archivo"));
    // For example, "d/obra.qub" gives the template "d/obra_bak_0000.qub".
    plantilla = plantilla.substr(0, corte) + "_bak_0000.qub";

    const std::vector<std::string> previas = copias_intern::numeradas(plantilla.c_str(), true);
    long n = 0;
    // The last entry holds the highest number: with "obra_bak_0007.quz" last, the new copy is
    // "obra_bak_0008.qub".
    if (!previas.empty()) {
        n = std::atol(caminos::numero_de(previas.back()).value_or("0").c_str());
        int64_t ultima;
        {
            Csilencio s;
            ultima = arcfecha_modificacion(previas.back().c_str());
        }
        // A source whose modification time equals the last backup's is taken as unchanged and
        // refused. A source time that cannot be read skips this check.
        if (hora >= 0 && ultima == hora)
            return error_pon(LEN("Archivo idéntico al de la última copia de seguridad."));
    }
    const std::string nueva = carpeta + nombre + formatea("_bak_%04ld.qub", n + 1);
    // Nothing is copied when the source does not exist. When the caller gives a copy function, it
    // is used instead of copia_ruta.
    if (nativo::existe(archivo ? archivo : ""))
        if (int e = copia ? copia(archivo, nueva.c_str()) : copia_ruta(archivo, nueva.c_str()))
            return e;

    const int32_t maximo = inilee_entero("copSegur", "numMaxCopias", 20);
    // Counted from the backups found before this one: with 22 found and a maximum of 20, the two
    // with the lowest numbers are deleted.
    const long sobran = static_cast<long>(previas.size()) - maximo;
    for (long i = 0; i < sobran; ++i)
        if (int e = arcelimina(previas[static_cast<size_t>(i)].c_str()))
            return e;

    if (inilee_entero("copSegur", "copComprimida", 0)) {
        // The archive's name is the new copy's with "qub" replaced by "quz", for example
        // "obra_bak_0008.quz".
        const std::string zip = nueva.substr(0, nueva.size() - 3) + "quz";
        if (zip_modificados(zip.c_str(), nueva.c_str(), std::vector<std::string>{}, nullptr, false))
            return -1;
        // The plain backup goes only once the archive reads back whole.
        if (zip_verifica(zip.c_str()))
            return -1;
        // The archive takes the source's times.
        arccopia_fecha(archivo, zip.c_str());
        if (int e = arcelimina(nueva.c_str()))
            return e;
    }
    // salida is set only when every step before it has succeeded.
    salida = nueva;
    return 0;
}

int quita_caracteres_especiales(const char* archivo, int32_t& cuenta)
{
    return filtra(archivo, cuenta, [](const char* b, int64_t n, std::string& s, int32_t& c, bool) {
        for (int64_t i = 0; i < n; ++i) {
            // Each special byte is dropped and counted; every other byte passes unchanged.
            if (especial(static_cast<unsigned char>(b[i])))
                ++c;
            else
                s += b[i];
        }
    });
}

int quita_escapes_pcl(const char* archivo, int32_t& cuenta)
{
    // The state lives outside the callback, so an escape split across two 4096-byte blocks carries
    // on where it stopped.
    enum { FUERA, ANTES_DIGITOS, DIGITOS } estado = FUERA;
    return filtra(archivo, cuenta,
                  [&estado](const char* b, int64_t n, std::string& s, int32_t& c, bool) {
                      for (int64_t i = 0; i < n; ++i) {
                          const unsigned char x = static_cast<unsigned char>(b[i]);
                          const bool digito = x >= '0' && x <= '9';
                          switch (estado) {
                          case FUERA:
                              // ESC opens a sequence, and every byte of it, ESC included, is
                              // dropped and counted.
                              if (x == 27) {
                                  estado = ANTES_DIGITOS;
                                  ++c;
                              } else if (especial(x)) {
                                  ++c;
                              } else {
                                  s += static_cast<char>(x);
                              }
                              break;
                          // Bytes after ESC are dropped until a digit appears. For example, ESC &
                          // l 2 6 A x drops six bytes and keeps only x.
                          case ANTES_DIGITOS:
                              ++c;
                              if (digito)
                                  estado = DIGITOS;
                              break;
                          // Digits are dropped; the first byte that is not a digit ends the
                          // sequence and is dropped as well.
                          case DIGITOS:
                              ++c;
                              if (!digito)
                                  estado = FUERA;
                              break;
                          }
                      }
                  });
}

int quita_lineas_duplicadas(const char* archivo, int32_t& cuenta)
{
    // A line equal to the one before it (ignoring case) goes; line ends are kept as read.
    std::string pendiente, anterior;
    bool hay_anterior = false;
    // Line ends are stripped only for the comparison, and a kept line is written with its own
    // ends, so "A\r\n" followed by "a\n" leaves only "A\r\n".
    auto cierra_linea = [&](std::string& s, int32_t& c) {
        std::string cuerpo = pendiente;
        while (!cuerpo.empty() && (cuerpo.back() == '\n' || cuerpo.back() == '\r'))
            cuerpo.pop_back();
        if (hay_anterior && compara_texto(cuerpo.c_str(), anterior.c_str(), 2) == 0) {
            ++c;
        } else {
            s += pendiente;
            anterior = cuerpo;
            hay_anterior = true;
        }
        pendiente.clear();
    };
    return filtra(archivo, cuenta,
                  [&](const char* b, int64_t n, std::string& s, int32_t& c, bool fin) {
                      for (int64_t i = 0; i < n; ++i) {
                          // Bytes collect across blocks until a line feed, so a line cut by the
                          // block size is still compared whole.
                          pendiente += b[i];
                          if (b[i] == '\n')
                              cierra_linea(s, c);
                      }
                      // A final line without a line end is flushed only on the closing call.
                      if (fin && !pendiente.empty())
                          cierra_linea(s, c);
                  });
}

int divide_fiebdc(const char* archivo, int32_t tam)
{
    if (int e = comprueba_division(archivo, tam))
        return e;
    int numero = 1;
    Archivo de, a;
    if (const int e = abre_division(archivo, de, a))
        return e;
    Clis campo(1);
    // The text before the first "~" goes whole into part 1. lee_campo returns 1 when the file has
    // no more fields.
    int r = de.lee_campo(campo, "~");
    if (r < 0 || a.graba(campo.datos(), campo.numero()))
        return -1;
    if (r == 1)
        return a.cierra() ? -1 : 0; // no record at all
    int64_t en_parte = campo.numero();
    for (;;) {
        r = de.lee_campo(campo, "~");
        if (r < 0)
            return -1;
        // Each record counts its own bytes plus one for the "~" written before it.
        const int64_t medida = campo.numero() + 1;
        // A record that would overflow the part opens a new one unless the part is empty. Records
        // are therefore never cut, and one longer than the size gets a part of its own. With size
        // 100, 90 bytes used and a 15-byte record (16 with its "~"), the record starts part 2.
        if (en_parte + medida > tam && en_parte > 0) {
            if (const int e = siguiente_parte(archivo, a, numero))
                return e;
            en_parte = 0;
        }
        if (a.graba("~", 1) || a.graba(campo.datos(), campo.numero()))
            return -1;
        en_parte += medida;
        if (r == 1)
            break;
    }
    return a.cierra() ? -1 : 0;
}

int divide_texto(const char* archivo, int32_t tam)
{
    if (int e = comprueba_division(archivo, tam))
        return e;
    int numero = 1;
    Archivo de, a;
    if (const int e = abre_division(archivo, de, a))
        return e;
    int64_t en_parte = 0;
    // Lines are read into a 4096-byte buffer.
    std::vector<char> linea(4096);
    for (;;) {
        const int r = de.lee_linea(linea.data(), static_cast<int>(linea.size()));
        if (r < 0)
            return -1;
        if (r == 1)
            break;
        // Each line counts two more bytes for its line end, and a new part starts under the same
        // rule as in divide_fiebdc.
        const int64_t medida = static_cast<int64_t>(std::strlen(linea.data())) + 2;
        if (en_parte + medida > tam && en_parte > 0) {
            if (const int e = siguiente_parte(archivo, a, numero))
                return e;
            en_parte = 0;
        }
        if (a.imprime_linea("%s", linea.data()))
            return -1;
        en_parte += medida;
    }
    return a.cierra() ? -1 : 0;
}

int divide_binario(const char* archivo, int32_t tam)
{
    if (int e = comprueba_division(archivo, tam))
        return e;
    // A size of zero or less cannot make progress, so it is refused here.
    if (tam <= 0)
        return error_mensaje("%s (%s)", LEN("Archivo de tamaño incorrecto o insuficiente"),
                             archivo);
    int numero = 1;
    Archivo de, a;
    if (const int e = abre_division(archivo, de, a))
        return e;
    // The buffer holds one part, or 1 MiB when a part is larger.
    std::vector<char> b(static_cast<size_t>(std::min<int32_t>(tam, 1 << 20)));
    int64_t en_parte = 0;
    for (;;) {
        // A read never asks past the end of the part, so every part except the last is exactly tam
        // bytes.
        const int64_t pide = std::min<int64_t>(static_cast<int64_t>(b.size()), tam - en_parte);
        const int64_t n = de.lee(b.data(), pide);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        if (a.graba(b.data(), n))
            return -1;
        en_parte += n;
        // When a part is full, one byte is read to see whether more remains, so no empty part is
        // made at the end. Ten bytes in parts of 4 give parts of 4, 4 and 2; in parts of 5 they
        // give exactly two parts.
        if (en_parte == tam) {
            char prueba;
            if (de.lee(&prueba, 1) <= 0)
                break;
            // The probe byte is given back so that it starts the next part.
            de.posiciona(-1, SEEK_CUR);
            if (const int e = siguiente_parte(archivo, a, numero))
                return e;
            en_parte = 0;
        }
    }
    return a.cierra() ? -1 : 0;
}

int une_archivos(const char* archivo)
{
    // Part 0 names the joined file, and it must not exist yet.
    const std::string unido = parte(archivo, 0);
    if (unido.empty() || nativo::existe(unido))
        return error_mensaje("%s (%s)", LEN("Existe el archivo"), unido.c_str());
    seguro::Temporal t(unido.c_str());
    Archivo a;
    if (t.estado() || a.abre_nuevo(t.nombre(), false))
        return -1;
    const std::vector<std::string> todas =
        copias_intern::numeradas(parte(archivo, 1).c_str(), false);
    // The highest part number present, so that a gap below it is reported instead of joining only
    // the parts before the gap.
    long mayor = 0;
    for (const std::string& p : todas)
        mayor = std::max(mayor, std::atol(caminos::numero_de(p).value_or("0").c_str()));
    for (int n = 1;; ++n) {
        if (aviso_texto("%s %d ...", LEN("Leyendo"), n))
            return 1;
        const std::string p = parte(archivo, n);
        // The first missing part ends the join. A missing part 1 is an error, and so is any
        // missing number up to the highest found; above that the join is complete. With parts 1, 2
        // and 4 present, the join stops at 3 with "Falta la parte".
        if (!nativo::existe(p)) {
            if (n == 1)
                return error_mensaje("%s (%s)", LEN("Archivo no encontrado"), p.c_str());
            if (n <= mayor)
                return error_mensaje("%s %d (%s)", LEN("Falta la parte"), n, p.c_str());
            break;
        }
        Clis datos(1);
        // Each part is read whole into memory before it is appended.
        if (arclee(p.c_str(), datos))
            return -1;
        if (aviso_texto("%s %d ...", LEN("Grabando"), n))
            return 1;
        if (int e = a.graba_datos(datos))
            return e;
    }
    if (a.cierra() != 0)
        return -1;
    // The joined file appears only after every part has been written and the output closed.
    return t.coloca();
}

namespace
{

int a_clistex(const std::vector<std::string>& v, Clistex& lista)
{
    // Stops at the first failed add; names added before it stay in the list.
    for (const std::string& s : v)
        if (int e = lista.agrega(s.c_str()))
            return e;
    return 0;
}

} // namespace

int dirlee_copias(const char* plantilla, Clistex& lista)
{
    // Only files with the template's own extension.
    return a_clistex(copias_intern::numeradas(plantilla, false), lista);
}

int dirlee_copias_todas(const char* plantilla, Clistex& lista)
{
    // Only files whose extension is qub or quz.
    return a_clistex(copias_intern::numeradas(plantilla, true), lista);
}

int lista_copias_seguridad(const char* archivo, Clistex& lista)
{
    std::string carpeta = inilee("copSegur", "directorio", "");
    // With no folder in the settings, nothing is added and 0 is returned; the file's own folder is
    // not searched.
    if (carpeta.empty())
        return 0;
    carpeta = caminos::normaliza(carpeta);
    if (carpeta.back() != '/')
        carpeta += '/';
    // The template is built from the name without its extension, followed by "_bak_0000.qub".
    const std::string plantilla =
        carpeta + caminos::nombre_de(archivo ? archivo : "", false).value_or("") + "_bak_0000.qub";
    return dirlee_copias_todas(plantilla.c_str(), lista);
}
