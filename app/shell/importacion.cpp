#include "app/shell/importacion.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/traslada.h"
#include "app/exchange/bcz.h"
#include "app/exchange/importa.h"
#include "app/shell/censo.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"

namespace fs = std::filesystem;

namespace
{

// The files of an SQLite project besides the database itself.
constexpr const char* COMPANEROS_IMP[] = {"", "-wal", "-shm", "-journal"};

bool existe_imp(const fs::path& p)
{
    std::error_code ec;
    return fs::exists(p, ec);
}

void borra_proyecto_imp(const fs::path& p)
{
    std::error_code ec;
    for (const char* s : COMPANEROS_IMP)
        fs::remove(fs::path(p.string() + s), ec);
}

// Moves a project and its companion files to `destino`. 0, or -1 after recording the error
// (whatever moved is moved back).
int mueve_proyecto_imp(const fs::path& origen, const fs::path& destino)
{
    std::vector<const char*> movidos;
    for (const char* s : COMPANEROS_IMP) {
        const fs::path o(origen.string() + s);
        if (!existe_imp(o))
            continue;
        std::error_code ec;
        fs::rename(o, fs::path(destino.string() + s), ec);
        if (ec) {
            for (const char* m : movidos) {
                std::error_code ec2;
                fs::rename(fs::path(destino.string() + m), fs::path(origen.string() + m), ec2);
            }
            return error_mensaje("%s (%s): %s", LEN("Al renombrar archivo"),
                                 de_utf8(o.string()).c_str(), de_utf8(ec.message()).c_str());
        }
        movidos.push_back(s);
    }
    return 0;
}

// The log as a text file for a person: one line per entry of the list (an entry may end in
// its own line end, or hold several lines), LF line ends, UTF-8.
int graba_log_imp(const std::unique_ptr<std::FILE, int (*)(std::FILE*)>& f, const Clistex& log)
{
    std::string texto;
    for (int i = 0; i < log.numero(); ++i) {
        std::string linea = log.texto(i) ? log.texto(i) : "";
        while (!linea.empty() && (linea.back() == '\n' || linea.back() == '\r'))
            linea.pop_back();
        for (std::size_t p = 0; (p = linea.find("\r\n", p)) != std::string::npos;)
            linea.erase(p, 1);
        texto += linea + '\n';
    }
    const std::string utf8 = a_utf8(texto);
    if (std::fwrite(utf8.data(), 1, utf8.size(), f.get()) != utf8.size() ||
        std::fflush(f.get()) != 0)
        return error_pon(LEN("Al grabar archivo"));
    return 0;
}

// The log's summary: from its first rule (a line of 80 '-') to its end (records read and
// applied, errors, time, the amount alarm), LF line ends; empty without a rule.
std::string resumen_log_imp(const Clistex& log)
{
    const std::string regla(80, '-');
    std::string r;
    bool dentro = false;
    for (int i = 0; i < log.numero(); ++i) {
        std::string linea = log.texto(i) ? log.texto(i) : "";
        while (!linea.empty() && (linea.back() == '\n' || linea.back() == '\r'))
            linea.pop_back();
        dentro = dentro || linea == regla;
        if (dentro)
            r += linea + '\n';
    }
    return r.empty() ? r : r + '\n';
}

} // namespace

std::string ruta_cambia_extension(const std::string& ruta, const char* extension)
{
    fs::path p(ruta);
    p.replace_extension(extension);
    return p.string();
}

int importa_archivo_nuevo(const std::string& archivo, const Copciones_importacion& opciones,
                          std::string& informe, std::string* proyecto)
{
    std::error_code ec;
    const fs::path fuente = fs::absolute(archivo, ec);
    if (ec || !fs::is_regular_file(fuente, ec))
        return error_mensaje("%s (%s)", LEN("No encontrado archivo"), de_utf8(archivo).c_str());
    const std::string ext = de_utf8(fuente.extension().string());
    const bool bcz = compara_texto(ext.c_str(), ".bcz", 1) == 0;
    if (!bcz && compara_texto(ext.c_str(), ".bc3", 1) != 0)
        return error_mensaje("%s (%s)", LEN("Extensión desconocida"), de_utf8(archivo).c_str());

    const fs::path destino = opciones.proyecto.empty()
                                 ? fs::path(ruta_cambia_extension(fuente.string(), ".qub"))
                                 : fs::absolute(opciones.proyecto, ec);
    if (ec)
        return error_mensaje("%s (%s)", LEN("Nombre de archivo no permitido"),
                             de_utf8(opciones.proyecto).c_str());
    const std::string destino_1252 = de_utf8(destino.string());

    if (existe_imp(destino) && !opciones.reemplaza)
        return error_mensaje("%s\n%s", LEN("Existe el archivo"), destino_1252.c_str());
    if (!opciones.log.empty()) {
        // The log never takes the place of the file read or of the project.
        const fs::path log = fs::weakly_canonical(fs::absolute(opciones.log, ec), ec);
        if (ec || log == fs::weakly_canonical(fuente, ec) ||
            log == fs::weakly_canonical(destino, ec))
            return error_mensaje("%s (%s)", LEN("Nombre de archivo no permitido"),
                                 de_utf8(opciones.log).c_str());
    }

    // The log file is opened first, so that a log that cannot be written stops the import
    // before anything is made.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> registro(nullptr, &std::fclose);
    if (!opciones.log.empty()) {
        registro.reset(std::fopen(opciones.log.c_str(), "wb"));
        if (!registro)
            return error_mensaje("%s (%s)", LEN("Al grabar archivo"),
                                 de_utf8(opciones.log).c_str());
    }
    // Until the importer runs there is nothing to log: a failure takes the empty log away.
    const auto sin_log = [&](int estado) {
        if (registro) {
            registro.reset();
            std::error_code e;
            fs::remove(opciones.log, e);
        }
        return estado;
    };

    // A packed file is unpacked into the folder named after it and read there, beside the
    // files it carries.
    fs::path bc3 = fuente;
    Clistex rechazados; // items of the archive left out, for the log
    if (bcz) {
        const fs::path carpeta = fuente.parent_path() / fuente.stem();
        std::string leido;
        if (extrae_bcz(de_utf8(fuente.string()).c_str(), de_utf8(carpeta.string()).c_str(), leido,
                       &rechazados) != 0)
            return sin_log(-1);
        bc3 = fs::path(a_utf8(leido));
    }
    // A failed import takes away the FIEBDC-3 file it extracted.
    const auto quita_extraido = [&]() {
        if (bcz) {
            std::error_code e;
            fs::remove(bc3, e);
        }
    };

    // An existing project waits aside until the import has succeeded.
    fs::path aparte;
    if (existe_imp(destino)) {
        aparte = fs::path(destino.string() + ".anterior-" + std::to_string(getpid()));
        if (mueve_proyecto_imp(destino, aparte) != 0)
            return sin_log(-1);
    }
    const auto deshaz = [&]() {
        borra_proyecto_imp(destino);
        if (!aparte.empty())
            (void)mueve_proyecto_imp(aparte, destino);
    };

    Cpresupuesto doc;
    if (doc.crea(destino_1252.c_str()) != 0 || doc.cierra() != 0 ||
        doc.abre(destino_1252.c_str(), 1, 0) != 0) {
        const std::string e = ultimo_error;
        (void)doc.cierra();
        deshaz();
        quita_extraido();
        return sin_log(error_mensaje("%s (%s): %s", LEN("No se puede crear el proyecto"),
                                     destino_1252.c_str(), e.c_str()));
    }

    Ctraslada modos = opciones.modos_programa ? Ctraslada("actual") : Ctraslada();
    modos.mdes = opciones.letra_d;
    modos.mmed = opciones.letra_m == 3 ? 0 : opciones.letra_m;

    Clistex archivos;
    (void)archivos.agrega(de_utf8(bc3.string()).c_str());
    Clistex log;
    Clistex resultados;
    std::vector<Cincidencia> incidencias;
    int r = opciones.importador(doc, archivos, &modos, false, false, &log, &resultados,
                                &incidencias, false, 0);
    std::string error_texto = r != 0 ? std::string(ultimo_error) : std::string();
    for (int i = 0; i < rechazados.numero(); ++i)
        (void)log.agrega(formatea("AVISO: %s", rechazados.texto(i)));
    if (r == 0) {
        // An interrupted count keeps the import: the rows counted so far are shown.
        std::vector<Cfila_censo> censo;
        if (cuenta_registros(doc, censo) != 0)
            (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
        informe = a_utf8(resumen_log_imp(log) + texto_informacion_bc3(doc, incidencias, censo));
    }
    if (doc.cierra() != 0 && r == 0) {
        r = -1;
        error_texto = ultimo_error;
    }
    if (registro && graba_log_imp(registro, log) != 0)
        (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
    if (r != 0) {
        deshaz();
        quita_extraido();
        informe.clear();
        (void)error_pon(error_texto.c_str());
        return r;
    }
    if (!aparte.empty())
        borra_proyecto_imp(aparte);
    if (proyecto)
        *proyecto = destino.string();
    return 0;
}
