/*
 * Builds a project's mail attachment in a per-process temporary folder and sends it.
 * carpeta_adjuntos creates "cubrel_correo_<pid>" once per process, first removing such folders
 * whose process no longer runs; a static guard deletes the folder at program exit. adjunto_correo
 * writes into that folder according to the mode: a copy of the database, that copy zipped as .quz,
 * a PDF through the caller's print callback, or a FIEBDC-3 export left as .bc3 or zipped as .bcz.
 * envia_correo_proyecto takes the address, subject and body from datos_correo and sends the given
 * file through Cmapi with the texts converted to UTF-8.
 */
#include "app/navigation/correo.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/traslada.h"
#include "app/db/Cbasedatos.h"
#include "app/exchange/exporta.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/sys/arczip.h"
#include "framework/sys/caminos.h"
#include "platform/mail/Cmapi.h"

namespace fs = std::filesystem;

namespace
{

constexpr const char* PREFIJO_ADJUNTOS = "cubrel_correo_";

// Removes this run's folder when the program ends.
struct Cborra_adjuntos {
    std::string carpeta;
    // Runs when the function-static guard is destroyed at normal program exit; removal errors are
    // swallowed through the error_code.
    ~Cborra_adjuntos()
    {
        if (!carpeta.empty()) {
            std::error_code e;
            fs::remove_all(carpeta, e);
        }
    }
};

// Folders of earlier runs whose process is gone.
void limpia_antiguos(const fs::path& base)
{
    std::error_code e;
    for (const fs::directory_entry& d : fs::directory_iterator(base, e)) {
        const std::string n = d.path().filename().string();
        if (n.rfind(PREFIJO_ADJUNTOS, 0) != 0 || !d.is_directory(e))
            continue;
        // Example: "cubrel_correo_4321" gives pid 4321. Signal 0 only tests whether the process
        // exists, and only ESRCH leads to removal, so the folders of running processes, or of ones
        // not permitted to signal, stay.
        const long pid = std::atol(n.c_str() + std::char_traits<char>::length(PREFIJO_ADJUNTOS));
        if (pid > 0 && pid != getpid() && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            fs::remove_all(d.path(), e);
    }
}

std::string nombre_proyecto(Cpresupuesto& doc)
{
    // A null or empty name becomes "obra", which then names every attachment file.
    const char* n = arcnombre(doc.archivo.c_str(), false);
    return n && *n ? n : "obra";
}

} // namespace

std::string carpeta_adjuntos()
{
    static Cborra_adjuntos propia;
    // The folder is reused while it exists; if something deleted it, it is recreated on the next
    // call.
    if (!propia.carpeta.empty() && fs::is_directory(propia.carpeta))
        return propia.carpeta;
    const char* t = dirtemporal("x", nullptr);
    std::error_code e;
    // The parent of the temporary path made for "x" is the base; without one, the system temporary
    // directory is used.
    const fs::path base = t && *t ? fs::path(t).parent_path() : fs::temp_directory_path(e);
    limpia_antiguos(base);
    const fs::path c = base / (PREFIJO_ADJUNTOS + std::to_string(getpid()));
    fs::create_directories(c, e);
    if (e) {
        (void)error_mensaje("%s (%s)", LEN("No se puede crear la carpeta temporal"),
                            c.string().c_str());
        return {};
    }
    // The permissions are replaced by owner read, write and execute, so other users get no access.
    fs::permissions(c, fs::perms::owner_all, e);
    propia.carpeta = c.string();
    return propia.carpeta;
}

int adjunto_correo(Cpresupuesto& doc, const Cpeticion_correo& p, Ctraslada& modos,
                   std::string& adjunto)
{
    adjunto.clear();
    // The range test depends on the modes running from CORREO_PROYECTO to CORREO_SELECCION_BCZ
    // with no gaps.
    if (p.modo < CORREO_PROYECTO || p.modo > CORREO_SELECCION_BCZ)
        return error_mensaje("%s (%d)", LEN("Modo de envío desconocido"), p.modo);
    const std::string carpeta = carpeta_adjuntos();
    if (carpeta.empty())
        return -1;
    const std::string nombre = nombre_proyecto(doc);
    const std::string base = carpeta + "/" + nombre;
    std::error_code e;
    switch (p.modo) {
    case CORREO_PROYECTO:
    case CORREO_QUZ: {
        // A consistent copy of the open database, never the live file.
        const std::string copia = base + ".qub";
        // A file left by an earlier send under the same name is removed first.
        fs::remove(copia, e);
        if (const int r = copia_archivo_bd(doc.archivo.c_str(), copia.c_str()))
            return r;
        if (p.modo == CORREO_PROYECTO) {
            adjunto = copia;
            return 0;
        }
        const std::string quz = base + ".quz";
        fs::remove(quz, e);
        // The copy is stored in the zip as "<name>.qub" and then removed. On a zip failure the
        // result is -1 with no message, and the copy stays.
        Carczip z;
        if (z.crea(quz.c_str()) != 0 || z.agrega(copia.c_str(), (nombre + ".qub").c_str()) != 0 ||
            z.cierra() != 0)
            return -1;
        fs::remove(copia, e);
        adjunto = quz;
        return 0;
    }
    case CORREO_PDF: {
        if (!p.imprime)
            return error_mensaje("%s", LEN("No se puede imprimir el informe"));
        // Example: project "obra1" with report "medic" gives "<folder>/obra1_medic.pdf"; the
        // result is the callback's.
        adjunto = base + "_" + p.informe + ".pdf";
        return p.imprime(adjunto);
    }
    default:
        break;
    }
    // The FIEBDC-3 modes: exported into a folder of its own, packed when asked.
    const bool seleccion = p.modo == CORREO_SELECCION || p.modo == CORREO_SELECCION_BCZ;
    const bool empaqueta = p.modo == CORREO_BCZ || p.modo == CORREO_SELECCION_BCZ;
    const std::string carpeta_bc3 = base;
    // The export folder is the base path without extension and is wiped each time, so only this
    // export's files get packed.
    fs::remove_all(carpeta_bc3, e);
    fs::create_directories(carpeta_bc3, e);
    const std::string bc3 = carpeta_bc3 + "/" + nombre + ".bc3";
    // The caller's `modos` keeps mbcz at 0 after the call.
    modos.mbcz = 0;
    const int r = seleccion ? exporta_bc3(doc, bc3.c_str(), &modos, nullptr, &p.lineas, &p.conceptos)
                            : exporta_bc3(doc, bc3.c_str(), &modos);
    if (r != 0)
        return r;
    if (!empaqueta) {
        adjunto = base + ".bc3";
        // The .bc3 is moved out of the export folder to "<name>.bc3" beside it.
        fs::rename(bc3, adjunto, e);
        if (e)
            return error_mensaje("%s (%s)", LEN("No se puede grabar el archivo"), adjunto.c_str());
        return 0;
    }
    const std::string bcz = base + ".bcz";
    fs::remove(bcz, e);
    if (const int z = zip_modificados(bcz.c_str(), carpeta_bc3.c_str(), nullptr, nullptr, false))
        return z;
    // Catches a packing call that returned 0 but left no file.
    if (!fs::exists(bcz))
        return error_mensaje("%s (%s)", LEN("Error al crear zip"), bcz.c_str());
    adjunto = bcz;
    return 0;
}

void datos_correo(Cpresupuesto& doc, std::string& destino, std::string& asunto, std::string& cuerpo)
{
    const char* d = doc.lee_cabecera("mailDestino");
    // Without a mailDestino header value the address is the literal text "address".
    destino = d && *d ? d : "address";
    asunto = nombre_proyecto(doc);
    cuerpo = formatea("%s\n\n%s", LEN("Este archivo ha sido generado con Cubrel."),
                      LEN("Si no dispone del programa, puede descargar un visor gratuito desde la "
                          "página del producto."));
}

int envia_correo_proyecto(Cpresupuesto& doc, const std::string& adjunto,
                          const Cconfig_correo& config)
{
    std::string destino, asunto, cuerpo;
    datos_correo(doc, destino, asunto, cuerpo);
    Cmapi mapi(config);
    std::string error;
    // The destination text is passed as both of the first two arguments of envia.
    const int32_t r = mapi.envia(a_utf8(destino), a_utf8(destino), a_utf8(asunto), a_utf8(cuerpo),
                                 adjunto, error);
    if (r == MAPI_CORRECTO)
        return 0;
    // Only a missing attachment gets its own message; any other failure carries Cmapi's error
    // text, converted from UTF-8.
    if (r == MAPI_E_ATTACHMENT_NOT_FOUND)
        return error_mensaje("%s (%s)", LEN("No se encuentra el archivo adjunto"), adjunto.c_str());
    return error_mensaje("%s: %s", LEN("No se pudo enviar el correo"), de_utf8(error).c_str());
}
