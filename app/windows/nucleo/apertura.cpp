/*
 * Opens a file by its extension for a window that lends its operations through Capertura:
 * abre_por_extension picks the route and asks the person before overwriting a project. A
 * compressed copy is unpacked into a temporary folder and moved over the target. An exchange file
 * is imported into a project with the same name and extension "qub". An old compound database
 * first goes through the external converter, alone or as a whole numbered series, and the FIEBDC-3
 * result is imported. Each route that builds a project first closes the window's project when it
 * is that same file, then opens the result through v.abre.
 */
#include "app/windows/nucleo/apertura.h"

#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/rutanat.h"
#include "framework/core/utf8.h"
#include "framework/sys/arczip.h"
#include "framework/sys/caminos.h"

namespace fs = std::filesystem;

namespace
{

// Null becomes the empty string, so null answers from the arc* helpers can still be joined and
// compared.
std::string texto_ap(const char* t) { return t ? t : ""; }

bool existe_ap(const std::string& archivo)
{
    std::error_code e;
    // An empty path counts as missing. A filesystem error is caught in e and also reads as
    // missing.
    return !archivo.empty() && fs::exists(fs::path(ruta_nativa(archivo)), e);
}

// Strips the old extension and its dot, then appends the new one; a name without an extension
// simply gains one. Example: "obra.quz" with "qub" gives "obra.qub".
std::string cambia_extension_ap(const std::string& archivo, const char* extension)
{
    const char* x = arcextension(archivo.c_str());
    const std::string base = x ? archivo.substr(0, archivo.size() - std::strlen(x) - 1) : archivo;
    return base + "." + extension;
}

// The question owned by the window: 0 for yes.
bool pregunta_ap(const char* titulo, const std::string& texto)
{
    return persona().mensaje(Ctipo_mensaje::pregunta, titulo, texto.c_str()) == 0;
}

bool mismo_archivo_ap(const std::string& a, const std::string& b)
{
    // Comparison ignores case. An empty a never matches, so a window with nothing open is never
    // taken for the target.
    return !a.empty() && strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Unpacks the archive into a private folder beside the target and moves the project over
// the target only once it came out whole: a damaged archive leaves the old file in place.
int descomprime_quz(const std::string& archivo, const std::string& destino)
{
    // The project's expected name inside the archive, matched without case against each extracted
    // entry.
    const std::string nombre = texto_ap(arcnombre(destino.c_str(), true));
    const std::string carpeta = texto_ap(arccamino(destino.c_str(), false));
    // mkdtemp fills in the XXXXXX in place, so afterwards plantilla holds the created folder's
    // path. Because the folder sits beside the target, the final rename stays within one folder
    // tree.
    std::string plantilla = ruta_nativa(carpeta) + "/.quzXXXXXX";
    if (!mkdtemp(plantilla.data()))
        return error_mensaje("%s (%s)", LEN("No se puede crear la carpeta temporal"),
                             carpeta.c_str());
    const fs::path temporal(plantilla);
    std::error_code e;
    int r = zip_extrae(archivo.c_str(), de_utf8(plantilla).c_str());
    fs::path sacado;
    if (r == 0) {
        // Only the top level of the extracted folder is searched, and a later case-insensitive
        // match replaces an earlier one.
        for (fs::directory_iterator i(temporal, e), fin; !e && i != fin; i.increment(e))
            if (strcasecmp(de_utf8(i->path().filename().string()).c_str(), nombre.c_str()) == 0)
                sacado = i->path();
        if (sacado.empty())
            r = error_mensaje("%s (%s)", LEN("El archivo comprimido no contiene el proyecto"),
                              nombre.c_str());
    }
    if (r == 0) {
        // On POSIX, rename replaces an existing target in one step. If the rename fails, the old
        // target stays as it was.
        fs::rename(sacado, fs::path(ruta_nativa(destino)), e);
        if (e)
            r = error_mensaje("%s (%s)\n%s", LEN("Al renombrar archivo"), destino.c_str(),
                              de_utf8(e.message()).c_str());
    }
    // Runs on every path once the folder exists, on success and on error; a failure to remove is
    // ignored.
    fs::remove_all(temporal, e);
    return r;
}

int abre_quz(const std::string& archivo, Capertura& v)
{
    // The project gets the archive's path with the extension "qub".
    const std::string d = cambia_extension_ap(archivo, "qub");
    if (existe_ap(d)) {
        // Declining either question returns 0 and changes nothing.
        if (!pregunta_ap(LEN("Existe archivo al descomprimir"),
                         formatea("%s\n%s", LEN("Existe el archivo. ¿Quiere sobreescribirlo?"),
                                  d.c_str())))
            return 0;
        if (mismo_archivo_ap(v.abierto, d)) {
            if (!pregunta_ap(
                    LEN("El archivo a abrir está en uso"),
                    formatea("%s\n\n%s",
                             LEN("Se ha detectado que el archivo a abrir está en uso,\n\n¿Está "
                                 "seguro de continuar con la operación?\n(el archivo se "
                                 "reemplazará por la versión descomprimida)"),
                             d.c_str())))
                return 0;
            // The window must release the file before it is replaced, and a failed close stops
            // here with its error. Clearing abierto means the window no longer counts as having
            // this file open.
            if (v.cierra)
                if (const int e = v.cierra())
                    return e;
            v.abierto.clear();
        }
    }
    if (const int e = descomprime_quz(archivo, d))
        return e;
    // Without an abre operation, the unpacked project stays on disk and the call reports success.
    return v.abre ? v.abre(d.c_str()) : 0;
}

int abre_intercambio(const std::string& archivo, Capertura& v)
{
    const std::string d = cambia_extension_ap(archivo, "qub");
    if (existe_ap(d)) {
        if (!pregunta_ap(LEN("Existe archivo"),
                         formatea("%s\n%s", LEN("Existe el archivo. ¿Quiere sobreescribirlo?"),
                                  d.c_str())))
            return 0;
        // Unlike abre_quz there is no second question: the open project is closed as soon as the
        // window can close it.
        if (mismo_archivo_ap(v.abierto, d) && v.cierra) {
            if (const int e = v.cierra())
                return e;
            v.abierto.clear();
        }
    }
    // Without an import operation the call reports an error, not a silent 0.
    if (!v.importa)
        return error_pon(LEN("Importación no disponible"));
    if (const int e = v.importa(archivo.c_str(), d.c_str()))
        return e;
    return v.abre ? v.abre(d.c_str()) : 0;
}

// The files of the series converted and imported into "<root>_v8_.qub".
int convierte_serie(const std::vector<std::string>& serie, const std::string& convertidor,
                    Capertura& v)
{
    // front() needs a non-empty series, and the only caller passes one with more than one file.
    const std::string& primero = serie.front();
    const std::string carpeta = texto_ap(arccamino(primero.c_str(), false));
    const std::string raiz = texto_ap(arcraiz(primero.c_str()));
    // Example: first file "/p/obra3.qub" with root "obra" gives "/p/obra_v8_.qub".
    const std::string destino = carpeta + "/" + raiz + "_v8_.qub";
    if (existe_ap(destino) &&
        !pregunta_ap(LEN("Existe archivo"),
                     formatea("%s\n%s", LEN("Existe el archivo. ¿Quiere sobreescribirlo?"),
                              destino.c_str())))
        return 0;
    if (!v.importa_serie)
        return error_pon(LEN("Importación no disponible"));
    std::vector<std::string> bc3;
    {
        Cproceso_persona proceso(LEN("Convirtiendo"));
        const int n = static_cast<int>(serie.size());
        for (int i = 0; i < n; ++i) {
            // Shows progress per file, e.g. "2 / 5" for the second of five. A nonzero answer stops
            // the loop and returns 0.
            if (aviso_texto("%d / %d", i + 1, n))
                return 0;
            if (const int e = ejecuta_convertidor(convertidor, serie[static_cast<size_t>(i)]))
                return e;
            // The converter writes its output beside the source with the extension bc3, and
            // ejecuta_convertidor has already checked that this file exists.
            bc3.push_back(cambia_extension_ap(serie[static_cast<size_t>(i)], "bc3"));
        }
    }
    if (mismo_archivo_ap(v.abierto, destino) && v.cierra) {
        if (const int e = v.cierra())
            return e;
        v.abierto.clear();
    }
    // The intermediate .bc3 files are removed before the import result is checked, whether it
    // worked or not.
    const int r = v.importa_serie(bc3, destino.c_str());
    std::error_code e;
    for (const std::string& b : bc3)
        fs::remove(fs::path(ruta_nativa(b)), e);
    if (r != 0)
        return r;
    return v.abre ? v.abre(destino.c_str()) : 0;
}

// One old database converted to "<root>_v8_<n>.bc3" and imported like any exchange file.
int convierte_uno(const std::string& archivo, const std::string& convertidor, Capertura& v)
{
    if (const int e = ejecuta_convertidor(convertidor, archivo))
        return e;
    const std::string carpeta = texto_ap(arccamino(archivo.c_str(), false));
    // Example: "/p/obra3.qub" with root "obra" and number "3" gives "/p/obra_v8_3.bc3".
    const std::string nuevo = carpeta + "/" + texto_ap(arcraiz(archivo.c_str())) + "_v8_" +
                              texto_ap(arcnumero(archivo.c_str())) + ".bc3";
    std::error_code e;
    // After the rename, abre_intercambio derives the project "obra_v8_3.qub" from the new name, so
    // the result stays apart from the source "obra3.qub".
    fs::rename(fs::path(ruta_nativa(cambia_extension_ap(archivo, "bc3"))),
               fs::path(ruta_nativa(nuevo)), e);
    if (e)
        return error_mensaje("%s (%s)\n%s", LEN("Al renombrar archivo"), nuevo.c_str(),
                             de_utf8(e.message()).c_str());
    return abre_intercambio(nuevo, v);
}

} // namespace

std::string ruta_convertidor()
{
    std::error_code e;
    // On Linux, /proc/self/exe resolves to the running program's path. If it cannot be read, no
    // converter is offered.
    const fs::path programa = fs::read_symlink("/proc/self/exe", e);
    if (e)
        return {};
    const fs::path c = programa.parent_path() / "qub5abc3";
    // access with X_OK requires the file to exist and to be executable by this process.
    if (::access(c.c_str(), X_OK) != 0)
        return {};
    return de_utf8(c.string());
}

int ejecuta_convertidor(const std::string& convertidor, const std::string& archivo)
{
    const std::string programa = ruta_nativa(convertidor);
    const std::string ruta = ruta_nativa(archivo);
    // argv holds the program path, then the file, then a terminating null. posix_spawn takes
    // non-const pointers, hence the casts; both strings live until the wait ends.
    std::vector<char*> argv{const_cast<char*>(programa.c_str()), const_cast<char*>(ruta.c_str()),
                            nullptr};
    pid_t pid = 0;
    // The child inherits this process's environment. A nonzero result means it could not be
    // started.
    if (posix_spawn(&pid, programa.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return error_mensaje("%s (%s)", LEN("No encontrado archivo o ejecutable"),
                             convertidor.c_str());
    int estado = 0;
    // The wait is retried when a signal interrupts it.
    while (waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
    }
    // An abnormal end, such as a signal, is reported with code -1; a nonzero exit code is reported
    // as it is.
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
        return error_mensaje("%s (%s: %d)", LEN("Error al convertir el archivo"), archivo.c_str(),
                             WIFEXITED(estado) ? WEXITSTATUS(estado) : -1);
    // A clean exit is not enough: the .bc3 twin must also exist.
    if (!existe_ap(cambia_extension_ap(archivo, "bc3")))
        return error_mensaje("%s (%s)", LEN("El conversor no escribió el archivo FIEBDC-3"),
                             archivo.c_str());
    return 0;
}

bool es_archivo_compuesto(const char* archivo)
{
    static constexpr unsigned char firma[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    unsigned char cabecera[8] = {};
    // A missing or unreadable file is simply not a compound file.
    std::FILE* f = std::fopen(ruta_nativa(texto_ap(archivo)).c_str(), "rb");
    if (!f)
        return false;
    const size_t n = std::fread(cabecera, 1, sizeof cabecera, f);
    std::fclose(f);
    // A file shorter than eight bytes can never match.
    return n == sizeof cabecera && std::memcmp(cabecera, firma, sizeof firma) == 0;
}

std::vector<std::string> lista_serie(const char* archivo)
{
    const std::string a = texto_ap(archivo);
    const std::string raiz = texto_ap(arcraiz(a.c_str()));
    const std::string extension = texto_ap(arcextension(a.c_str()));
    const std::string carpeta = texto_ap(arccamino(a.c_str(), false));
    std::vector<std::pair<long, std::string>> serie;
    std::error_code e;
    // A path without a folder is searched in the current folder.
    for (fs::directory_iterator i(fs::path(ruta_nativa(carpeta.empty() ? "." : carpeta)), e), fin;
         !e && i != fin; i.increment(e)) {
        if (!i->is_regular_file())
            continue;
        const std::string n = de_utf8(i->path().string());
        // Extension and root are both compared without case, so "OBRA2.QUB" belongs to the series
        // of "obra1.qub".
        if (strcasecmp(texto_ap(arcextension(n.c_str())).c_str(), extension.c_str()) != 0 ||
            strcasecmp(texto_ap(arcraiz(n.c_str())).c_str(), raiz.c_str()) != 0)
            continue;
        // The number is read with atol, so a name without trailing digits gets 0.
        serie.emplace_back(std::atol(texto_ap(arcnumero(n.c_str())).c_str()), n);
    }
    // Pairs sort by number, and by path when numbers are equal. So "obra10" comes after "obra9",
    // whereas a text sort would put it between "obra1" and "obra2".
    std::sort(serie.begin(), serie.end());
    std::vector<std::string> r;
    for (auto& [numero, ruta] : serie)
        r.push_back(std::move(ruta));
    return r;
}

int abre_por_extension(const char* archivo, Capertura& v)
{
    const std::string a = texto_ap(archivo);
    const std::string x = texto_ap(arcextension(a.c_str()));
    Cespera_persona espera;
    if (strcasecmp(x.c_str(), "qub") == 0) {
        if (!v.abre)
            return error_pon(LEN("No se puede abrir el proyecto"));
        const int r = v.abre(a.c_str());
        // A current project opens directly. Only a failed open of a file with the compound
        // signature goes on to conversion; any other failure returns its own error.
        if (r == 0 || !es_archivo_compuesto(a.c_str()))
            return r;
        // The databases of earlier versions need their own converter, which is not part
        // of this program: used only when it is installed beside it.
        const std::string convertidor = v.convertidor.empty() ? ruta_convertidor() : v.convertidor;
        if (convertidor.empty())
            return error_mensaje("%s\n(%s)",
                                 LEN("El archivo es una base de datos de una versión anterior del "
                                     "programa y no puede leerse aquí sin el conversor qub5abc3; "
                                     "conviértalo a FIEBDC-3 con la versión que lo creó"),
                                 a.c_str());
        const std::vector<std::string> serie = lista_serie(a.c_str());
        // The series question is asked only when other numbered files share the root. Answering
        // no, or having a single file, converts just this one.
        if (serie.size() > 1 &&
            pregunta_ap(LEN("Importación múltiple"),
                        formatea("%s\n(%s: %d)",
                                 LEN("El archivo seleccionado para abrir es de versiones "
                                     "anteriores y necesita conversión,\ntiene múltiples archivos "
                                     "de la misma serie, si la serie corresponde a "
                                     "certificaciones\npueden importarse todas ellas a un único "
                                     "archivo del programa actual.\n¿Quiere importar toda la "
                                     "serie a un único archivo?"),
                                 LEN("Archivos"), static_cast<int>(serie.size()))))
            return convierte_serie(serie, convertidor, v);
        return convierte_uno(a, convertidor, v);
    }
    if (strcasecmp(x.c_str(), "quz") == 0)
        return abre_quz(a, v);
    if (strcasecmp(x.c_str(), "bc3") == 0 || strcasecmp(x.c_str(), "bcz") == 0)
        return abre_intercambio(a, v);
    if (strcasecmp(x.c_str(), "quc") == 0)
        return error_mensaje("%s (%s)",
                             LEN("Los catálogos de proyectos se abren en el centro de proyectos, "
                                 "que esta versión aún no tiene"),
                             a.c_str());
    return error_pon(LEN("Extensión desconocida"));
}
