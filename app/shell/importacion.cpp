#include "app/shell/importacion.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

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
#include "framework/sys/seguro.h"
#include "platform/ado/bloqueo.h"

namespace fs = std::filesystem;

namespace
{

bool existe_imp(const fs::path& p)
{
    std::error_code ec;
    return fs::exists(p, ec);
}

// A folder to unpack an archive into: the one named after it, or when that exists the first
// free "NAME (N)", so that no file of the person's is ever overwritten.
fs::path carpeta_nueva_imp(const fs::path& fuente)
{
    const fs::path base = fuente.parent_path() / fuente.stem();
    if (!existe_imp(base))
        return base;
    for (int n = 2; n < 1000; ++n) {
        fs::path p = base;
        p += " (" + std::to_string(n) + ")";
        if (!existe_imp(p))
            return p;
    }
    return {};
}

// Puts the new project in place of `destino`: an existing project only when no other process
// has it open, its write-ahead log folded away first so that no stale log meets the new file.
int coloca_proyecto_imp(seguro::Temporal& temporal, const fs::path& destino, bool reemplaza)
{
    const std::string destino_1252 = de_utf8(destino.string());
    ado::Presencia anterior;
    if (existe_imp(destino)) {
        if (!reemplaza)
            return error_mensaje("%s\n%s", LEN("Existe el archivo"), destino_1252.c_str());
        if (seguro::comprueba_reemplazable(destino_1252.c_str()) != 0)
            return -1;
        std::string motivo;
        if (anterior.abre(destino.string(), motivo) != 0 || anterior.exclusiva(motivo) != 0)
            return error_mensaje("%s (%s)", LEN("No se puede reemplazar el proyecto"),
                                 motivo.c_str());
        ado::cierra_diario(destino.string());
    }
    return temporal.coloca(reemplaza);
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

    if (existe_imp(destino)) {
        if (!opciones.reemplaza)
            return error_mensaje("%s\n%s", LEN("Existe el archivo"), destino_1252.c_str());
        // A project that cannot be replaced stops the import before any work.
        if (seguro::comprueba_reemplazable(destino_1252.c_str()) != 0)
            return -1;
        ado::Presencia anterior;
        std::string motivo;
        if (anterior.abre(destino.string(), motivo) != 0 || anterior.exclusiva(motivo) != 0)
            return error_mensaje("%s (%s)", LEN("No se puede reemplazar el proyecto"),
                                 motivo.c_str());
    }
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

    // A packed file is unpacked into a new folder named after it and read there, beside the
    // files it carries.
    fs::path bc3 = fuente;
    Clistex rechazados; // items of the archive left out, for the log
    if (bcz) {
        const fs::path carpeta = carpeta_nueva_imp(fuente);
        std::string leido;
        if (carpeta.empty())
            return sin_log(error_mensaje("%s (%s)", LEN("Existe el archivo"),
                                         de_utf8(fuente.stem().string()).c_str()));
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

    // The project is made under a temporary name beside its place and put there only once
    // complete: an existing project stays as it was until then, and a crash leaves at most the
    // temporary one, which the next import removes.
    seguro::Temporal temporal(destino_1252.c_str(), true);
    if (temporal.estado() != 0)
        return sin_log(-1);
    const std::string temporal_1252 = temporal.nombre();

    Cpresupuesto doc;
    if (doc.crea(temporal_1252.c_str()) != 0 || doc.cierra() != 0 ||
        doc.abre(temporal_1252.c_str(), 1, 0) != 0) {
        const std::string e = ultimo_error;
        (void)doc.cierra();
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
    ultimo_error[0] = '\0';
    if (doc.cierra() != 0 && r == 0) {
        r = -1;
        error_texto = ultimo_error;
    }
    // The close writes the log into the file and removes it: a log left behind (a full disk)
    // means a project that is not whole by itself.
    if (r == 0 && existe_imp(fs::path(a_utf8(temporal_1252) + "-wal"))) {
        r = -1;
        error_texto = *ultimo_error ? ultimo_error : LEN("Error al escribir archivo");
    }
    if (registro && graba_log_imp(registro, log) != 0)
        (void)persona().mensaje(Ctipo_mensaje::error, nullptr, ultimo_error);
    if (r == 0 && coloca_proyecto_imp(temporal, destino, opciones.reemplaza) != 0) {
        r = -1;
        error_texto = ultimo_error;
    }
    if (r != 0) {
        quita_extraido();
        informe.clear();
        (void)error_pon(error_texto.c_str());
        return r;
    }
    if (proyecto)
        *proyecto = destino.string();
    return 0;
}
