/*
 * Maintains a project file: compaction, a structure check with a log, and the repair of a folder's
 * projects. compacta_proyecto derives a temporary name with nombre_compactacion, closes the
 * document, and runs compacta_sqlite, which takes exclusive presence, writes a VACUUM INTO copy,
 * syncs it and renames it over the file. It then measures sizes and time and reopens the project
 * in its former modes. chequea_proyecto redirects salida_archivo to a temporary log during the
 * check, reads it back and formats it with texto_chequeo. archivos_proyecto lists the ".qub" files
 * that repara_archivos opens one by one with fresh project objects.
 */
#include "app/windows/nucleo/mantenimiento.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Cdocumento.h"
#include "app/db/chequeo.h"
#include "app/db/dialsql.h"
#include "app/windows/nucleo/apertura.h"
#include "app/works/chequeo_med.h"
#include "app/works/fases.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/rutanat.h"
#include "framework/core/utf8.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"
#include "framework/sys/programa.h"
#include "framework/sys/seguro.h"
#include "platform/ado/bloqueo.h"

namespace fs = std::filesystem;

namespace
{

int64_t tamano_ma(const std::string& archivo)
{
    std::error_code e;
    const auto n = fs::file_size(fs::path(ruta_nativa(archivo)), e);
    // A missing or unreadable file measures 0 bytes, so measuring never fails.
    return e ? 0 : static_cast<int64_t>(n);
}

void elimina_ma(const char* archivo)
{
    std::error_code e;
    // Errors are ignored; a file already gone is fine.
    fs::remove(fs::path(ruta_nativa(archivo)), e);
}

} // namespace

std::string nombre_compactacion(const char* archivo, int64_t segundos)
{
    const std::string a = archivo ? archivo : "";
    size_t p = std::string::npos;
    // The loop keeps the last match: "obra.QUB" with segundos 1700 gives "obra_tmp1700.qub", and
    // text after the match is kept.
    for (size_t i = 0; i + 4 <= a.size(); ++i)
        if (strncasecmp(a.c_str() + i, ".qub", 4) == 0)
            p = i;
    if (p == std::string::npos)
        return {};
    char sufijo[40];
    // 40 bytes hold "_tmp", a 20-character 64-bit number and ".qub".
    std::snprintf(sufijo, sizeof sufijo, "_tmp%lld.qub", static_cast<long long>(segundos));
    return a.substr(0, p) + sufijo + a.substr(p + 4);
}

int compacta_sqlite(const char* archivo, const char* temporal)
{
    const std::string origen = ruta_nativa(archivo), destino = ruta_nativa(temporal);
    std::error_code ex;
    // A file already under the temporary name is not ours: neither overwritten nor deleted.
    if (fs::exists(fs::path(destino), ex) || ex)
        return error_mensaje("%s (%s)", LEN("Existe el archivo"), temporal);
    // No other process may have the file open while it is copied and replaced: its writes
    // would go to the old file, or its log would meet the new one.
    ado::Presencia presencia;
    std::string motivo;
    // Both the opening and the exclusive claim must succeed; `motivo` carries the reason shown on
    // failure.
    if (presencia.abre(origen, motivo) != 0 || presencia.exclusiva(motivo) != 0)
        return error_mensaje("%s (%s)\n%s", LEN("Error al compactar la base de datos"), archivo,
                             motivo.c_str());
    sqlite3* bd = nullptr;
    int r = sqlite3_open_v2(origen.c_str(), &bd, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* s = nullptr;
    if (r == SQLITE_OK) {
        // A locked database is waited on for up to 5 seconds before the step fails.
        sqlite3_busy_timeout(bd, 5000);
        // The target is bound, never formatted into the statement.
        r = sqlite3_prepare_v2(bd, "VACUUM INTO ?", -1, &s, nullptr);
    }
    if (r == SQLITE_OK) {
        sqlite3_bind_text(s, 1, destino.c_str(), -1, SQLITE_TRANSIENT);
        r = sqlite3_step(s);
        // SQLITE_DONE is the success of a statement that returns no rows, so it is folded into
        // SQLITE_OK.
        if (r == SQLITE_DONE)
            r = SQLITE_OK;
    }
    // The message is read before the connection closes; bd stays null only when the open could not
    // allocate one.
    std::string causa = r == SQLITE_OK ? "" : de_utf8(bd ? sqlite3_errmsg(bd) : "");
    // Both calls accept null, so they run on every path.
    sqlite3_finalize(s);
    sqlite3_close_v2(bd);
    if (r != SQLITE_OK) {
        elimina_ma(temporal);
        return error_mensaje("%s (%s)\n%s", LEN("Error al compactar la base de datos"), archivo,
                             causa.c_str());
    }
    // The copy reaches the disk before it takes the file's place.
    if (const int fd = ::open(destino.c_str(), O_RDONLY); fd >= 0) {
        const bool sincronizado = ::fsync(fd) == 0;
        ::close(fd);
        if (!sincronizado) {
            elimina_ma(temporal);
            return error_sistema_formato("%s (%s)", LEN("Error al compactar la base de datos"),
                                         archivo);
        }
    }
    ado::cierra_diario(origen);
    std::error_code e;
    // The temporary name comes from nombre_compactacion in the same folder, so the rename replaces
    // the file in one step.
    fs::rename(fs::path(destino), fs::path(origen), e);
    if (e) {
        elimina_ma(temporal);
        return error_mensaje("%s (%s)\n%s", LEN("Al renombrar archivo"), temporal,
                             de_utf8(e.message()).c_str());
    }
    return 0;
}

std::string kb_miles(int64_t bytes)
{
    // 1234567890 bytes give 1205632 KB, and a dot goes before every group of three digits counted
    // from the right: "1.205.632".
    std::string d = std::to_string(bytes / 1024), r;
    for (size_t i = 0; i < d.size(); ++i) {
        if (i && (d.size() - i) % 3 == 0)
            r += '.';
        r += d[i];
    }
    return r;
}

int compacta_proyecto(Cdocumento& doc, bool pregunta, Ccompactacion* medida, int64_t segundos,
                      const Capertura* ventana)
{
    if (!doc.abierta())
        return error_pon(LEN("No hay base de datos abierta"));
    // Only documents of type BD_JET are compacted; any other type is refused before the person is
    // asked.
    if (doc.tipo() != BD_JET)
        return error_pon(LEN("La compactación solo es posible en bases de datos Jet (Access)"));
    // A nonzero answer is a refusal: 0 with nothing closed.
    if (pregunta &&
        persona().mensaje(Ctipo_mensaje::pregunta, LEN("Confirmación"),
                          LEN("Se va a compactar la base de datos actual.\nEsta operación puede "
                              "tardar algún tiempo en completarse.\nEs muy recomendable que "
                              "nadie trabaje en la base de datos durante el proceso\n\n¿Desea "
                              "continuar con la operación?")) != 0)
        return 0;
    const std::string archivo = doc.archivo.substr(0, 255);
    const std::string temporal = nombre_compactacion(
        archivo.c_str(), segundos < 0 ? static_cast<int64_t>(std::time(nullptr)) : segundos);
    if (temporal.empty())
        return error_pon(LEN("Error en el nombre del archivo"));
    // The modes are saved before closing so the project reopens as it was.
    const int edicion = doc.modo_edicion, exclusivo = doc.modo_exclusivo;
    // A failed close answers at once, before the file is touched.
    if (const int e = ventana && ventana->cierra ? ventana->cierra() : doc.cierra())
        return e;
    Ccompactacion m;
    m.antes = tamano_ma(archivo);
    const int64_t inicio = reloj_ms();
    persona().bombea();
    int r;
    {
        Cproceso_persona proceso(LEN("Compactando base de datos..."));
        (void)aviso_texto("%s", LEN("... espere por favor ..."));
        r = compacta_sqlite(archivo.c_str(), temporal.c_str());
    }
    m.tiempo = tiempo_transcurrido(inicio);
    m.despues = tamano_ma(archivo);
    if (medida)
        *medida = m;
    // The sizes are shown only after a success and only when the person was asked.
    if (r == 0 && pregunta) {
        const std::string antes = kb_miles(m.antes), despues = kb_miles(m.despues);
        (void)persona().mensaje(Ctipo_mensaje::informa, LEN("Compactación correcta"),
                                formatea("%s (%s)\n\n%s \t%s KB\n%s \t%s KB\n",
                                         LEN("La compactación terminó correctamente"),
                                         m.tiempo.c_str(), LEN("Tamaño antes:   "), antes.c_str(),
                                         LEN("Tamaño después:"), despues.c_str()));
    }
    // The project comes back whatever happened; a failure of the compaction is the answer.
    char error[sizeof ultimo_error];
    // The compaction's message is saved before reopening and restored when the compaction failed,
    // so that message is the one reported.
    std::snprintf(error, sizeof error, "%s", ultimo_error);
    const int a = ventana && ventana->abre ? ventana->abre(archivo.c_str())
                                           : doc.abre(archivo.c_str(), edicion, exclusivo);
    // A failed compaction outranks the reopening's result; otherwise the reopening decides.
    if (r != 0) {
        (void)error_pon(error);
        return r;
    }
    return a;
}

std::string texto_chequeo(int64_t segundos, const char* relativa, int lineas,
                          const std::string& contenido, const char* log, bool& abre)
{
    // With fewer than 5 lines the log's text is shown inline; from 5 on only its path and count,
    // and "Abre" is offered: 3 lines inline, 12 give "Avisos en: <log> (12)".
    abre = lineas >= 5;
    std::string resultado;
    if (lineas == 0)
        resultado = LEN("¡CORRECTO!");
    else if (lineas < 5)
        resultado = contenido;
    else
        resultado = formatea("%s: %s (%d)", LEN("Avisos en"), log, lineas);
    // 125 seconds print as "2m5s".
    return formatea("%s: %lldm%llds\n(%s)\n\n%s", LEN("CHEQUEADO ARCHIVO"),
                    static_cast<long long>(segundos / 60), static_cast<long long>(segundos % 60),
                    relativa ? relativa : "", resultado.c_str());
}

int chequea_proyecto(Cdocumento& doc, Cchequeo& resultado)
{
    if (!doc.abierta())
        return error_pon(LEN("No hay base de datos abierta"));
    const int64_t inicio = std::time(nullptr);
    Archivo log;
    std::string ruta;
    // "chequea1" is tried only when "chequea" cannot be created; with neither the check does not
    // run and -1 is answered.
    for (const char* nombre : {"chequea", "chequea1"}) {
        const char* r = dirtemporal(nombre, "log");
        if (r && log.abre_nuevo(r) == 0) {
            ruta = r;
            break;
        }
    }
    if (ruta.empty())
        return -1;
    int e;
    {
        // Everything the check prints goes to the log until salida_archivo is restored at the end
        // of this block.
        Cdestino_salida* antes = salida_archivo;
        salida_archivo = &log;
        Cproceso_persona proceso(LEN("Chequeo"));
        (void)aviso_titulo("%s", LEN("Chequeando estructura de base de datos"));
        e = doc.chequea_bajo_nivel(false);
        // A budget project: its phase tables and every stored measurement too.
        if (auto* p = dynamic_cast<Cpresupuesto*>(&doc); p && e >= 0 && p->modo_edicion) {
            int f = chequea_fases(*p);
            if (f == 0)
                f = chequea_mediciones(*p, true);
            if (f != 0)
                e = -1;
        }
        salida_archivo = antes;
    }
    (void)log.cierra();
    if (e < 0)
        return e;
    std::string contenido;
    int lineas = 0;
    if (Archivo l; l.abre_lectura(ruta.c_str()) == 0) {
        char linea[1024];
        while (l.lee_linea(linea, sizeof linea) == 0) {
            if (lineas++)
                contenido += "\n";
            contenido += linea;
        }
    }
    resultado.log = ruta;
    resultado.lineas = lineas;
    // Elapsed time in whole seconds from std::time.
    resultado.texto = texto_chequeo(std::time(nullptr) - inicio,
                                    arcrelativo(doc.archivo.c_str(), carpeta_privada()), lineas,
                                    contenido, ruta.c_str(), resultado.abre);
    return 0;
}

std::vector<std::string> archivos_proyecto(const char* carpeta)
{
    std::vector<std::string> r;
    std::error_code e;
    // An iteration error ends the listing quietly, keeping the files found so far.
    for (fs::directory_iterator i(fs::path(ruta_nativa(carpeta ? carpeta : "")), e), fin;
         !e && i != fin; i.increment(e)) {
        const std::string n = de_utf8(i->path().string());
        const char* x = arcextension(n.c_str());
        if (i->is_regular_file() && x && strcasecmp(x, "qub") == 0)
            r.push_back(n);
    }
    std::sort(r.begin(), r.end());
    return r;
}

int repara_archivos(const std::vector<std::string>& archivos, std::vector<std::string>& informe)
{
    Cproceso_persona proceso(LEN("Reparando"));
    for (const std::string& a : archivos) {
        const std::string linea =
            formatea("%s: %s", LEN("Reparando"), arcrelativo(a.c_str(), carpeta_privada()));
        informe.push_back(linea);
        imprime_salida("%s\n", linea.c_str());
        // A nonzero answer stops the work: -2, later files untouched.
        if (aviso_titulo("%s", linea.c_str())) {
            informe.push_back(formatea("\t%s", LEN("INTERRUPCIÓN")));
            return -2;
        }
        // A file that may not be written cannot be repaired; one whose version could not be
        // made current cannot be read.
        if (seguro::comprueba_reemplazable(a.c_str()) != 0) {
            informe.push_back(formatea("\t%s", ultimo_error));
            continue;
        }
        std::unique_ptr<Cproyecto> p = nuevo_proyecto();
        // Cleared so that a failure leaving no message, or a file still being updated, reports
        // "Versión desconocida".
        ultimo_error[0] = '\0';
        if (p->abre(a.c_str(), 1, 1) != 0 || p->actualizando()) {
            informe.push_back(
                formatea("\t%s", *ultimo_error ? ultimo_error : LEN("Versión desconocida")));
            (void)p->cierra();
            continue;
        }
        // Each project is closed on every path before the next file.
        if (p->chequea_bajo_nivel(false) < 0) {
            informe.push_back(formatea("\t%s", ultimo_error));
            (void)p->cierra();
            continue;
        }
        (void)p->cierra();
        informe.push_back(formatea("\t%s", LEN("Reparado")));
    }
    return 0;
}
