/*
 * Imports FIEBDC-3 data into a document window's project and reports the result.
 * dialogo_importa_bc3 picks the source: the clipboard's text saved to a temporary file, one file
 * handed to the window's own file opening, or files chosen in a multi-select dialog. It then
 * passes the list to importa_archivos, which runs importa_bc3 collecting a log, results and
 * incidents. A failure is shown in the window's error dialog; a success outside the current level
 * gets the log's summary and the import information presented by presenta_importacion. A temporary
 * clipboard file is deleted after the import, whatever its status.
 */
#include "app/windows/importa_ventana.h"

#include <cstdio>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/traslada.h"
#include "app/exchange/importa.h"
#include "app/navigation/portapapeles.h"
#include "app/shell/censo.h"
#include "app/windows/venDOC.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"
#include "framework/sys/carpetas.h"
#include "framework/sys/csv.h"
#include "framework/ui/diacom.h"
#include "framework/ui/dialogos.h"

namespace
{

constexpr const char* AYUDA_IMPORTA_BC3 = "cubrel/diaimpfie.htm";
// The clipboard's plain-text format.
constexpr std::uint32_t FORMATO_TEXTO_IMP = 1;

// The log's summary (from its first rule on) and the import information, as lines.
void presenta_importacion(Cpresupuesto& doc, const Clistex& log,
                          const std::vector<Cincidencia>& incidencias)
{
    // Lines before the first rule of 80 dashes are skipped; the rule and every later line are
    // kept, each with trailing CR/LF stripped and "\r\n" appended, e.g. log "a", rule, "b" gives
    // the rule and "b".
    Clis texto(1);
    const std::string regla(80, '-');
    bool dentro = false;
    for (int i = 0; i < log.numero(); ++i) {
        std::string linea = log.texto(i) ? log.texto(i) : "";
        while (!linea.empty() && (linea.back() == '\n' || linea.back() == '\r'))
            linea.pop_back();
        dentro = dentro || linea == regla;
        if (dentro)
            (void)texto.agrega_texto((linea + "\r\n").c_str());
    }
    std::vector<Cfila_censo> censo;
    {
        Csilencio silencio; // a count the person stopped shows the rows counted so far
        (void)cuenta_registros(doc, censo);
    }
    std::string info = texto_informacion_bc3(doc, incidencias, censo);
    // Each '\n' becomes "\r\n"; p then advances by 2 past the inserted pair, so the new '\n' is
    // not found again.
    for (size_t p = 0; (p = info.find('\n', p)) != std::string::npos; p += 2)
        info.replace(p, 1, "\r\n");
    (void)texto.agrega_texto(info.c_str());
    (void)persona().presenta_texto(texto);
}

// A name of the temporary folder for the clipboard's text: "tmp<yyyymmdd><n>.bc3".
std::string temporal_portapapeles()
{
    const std::time_t ahora = std::time(nullptr);
    std::tm t{};
    (void)localtime_r(&ahora, &t);
    std::random_device azar;
    char nombre[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets; the date is written as four,
    // two and two digits, then a random number below 100000.
    std::snprintf(nombre, sizeof nombre, "tmp%04d%02d%02d%u", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, static_cast<unsigned>(azar() % 100000u));
    const char* ruta = dirtemporal(nombre, "bc3");
    // An empty string when dirtemporal gives no path; the caller treats empty as failure.
    return ruta ? ruta : "";
}

} // namespace

int importa_archivos(venDOC& ventana, const Clistex& archivos, Ctraslada* opciones, bool por_fases,
                     bool nivel_actual, int32_t concepto_nivel)
{
    Cpresupuesto& doc = ventana.documento();
    Clistex log;
    Clistex resultados;
    std::vector<Cincidencia> incidencias;
    const int r = importa_bc3(doc, archivos, opciones, por_fases, false, &log, &resultados,
                              &incidencias, nivel_actual, concepto_nivel);
    // The error text is copied right after the import, before the window is refreshed, and put
    // back with error_pon just before the dialog, so the dialog shows the import's own error.
    const std::string error = r != 0 ? std::string(ultimo_error) : std::string();
    // With nivel_actual the window is refreshed with 3 and no summary is presented, even on
    // success; otherwise it is refreshed with 4 and the summary follows only a success.
    if (nivel_actual) {
        ventana.actualiza(3);
        if (r != 0) {
            (void)error_pon(error.c_str());
            (void)dialogo_error(ventana.m_hwnd, nullptr);
        }
        return r;
    }
    ventana.actualiza(4);
    if (r != 0) {
        (void)error_pon(error.c_str());
        (void)dialogo_error(ventana.m_hwnd, nullptr);
        return r;
    }
    presenta_importacion(doc, log, incidencias);
    return 0;
}

int importa_archivo_bc3(venDOC& ventana, const char* archivo, Ctraslada* opciones,
                        bool nivel_actual, int32_t concepto_nivel)
{
    Clistex uno;
    (void)uno.agrega(archivo ? archivo : "");
    return importa_archivos(ventana, uno, opciones, false, nivel_actual, concepto_nivel);
}

int dialogo_importa_bc3(venDOC& ventana, bool nivel_actual, int32_t concepto_nivel,
                        bool portapapeles, bool bcz, bool abre)
{
    Cpresupuesto& doc = ventana.documento();
    // Without an open database nothing is imported and -1 is returned after the error is shown.
    if (!doc.abierto) {
        (void)error_pon(LEN("No hay base de datos abierta"));
        (void)dialogo_error(ventana.m_hwnd, nullptr);
        return -1;
    }
    Clistex archivos;
    std::string temporal;
    if (portapapeles) {
        Clis texto(1);
        if (bandeja_lee(texto, FORMATO_TEXTO_IMP) != 0 || texto.numero() == 0) {
            // The generic message is set only for an empty clipboard with no error recorded, so an
            // error left by bandeja_lee is kept.
            if (texto.numero() == 0 && ultimo_error[0] == 0)
                (void)error_pon(LEN("No hay datos FIEBDC-3 en el portapapeles"));
            (void)dialogo_error(ventana.m_hwnd, nullptr);
            return -1;
        }
        temporal = temporal_portapapeles();
        // The text is written to a file because importa_archivos takes paths; a failure here
        // returns -1 before any import.
        if (temporal.empty() || arcgraba(temporal.c_str(), texto) != 0) {
            (void)dialogo_error(ventana.m_hwnd, nullptr);
            return -1;
        }
        (void)archivos.agrega(temporal.c_str());
    } else if (abre) {
        char archivo[256] = {};
        if (dialogo_abrir(ventana.m_hwnd, LEN("Importa FIEBDC-3"),
                          "FIEBDC-3 (*.bc3)|*.bc3|CUBREL *.bcz|*.bcz|#T (*.*)|*.*|", nullptr,
                          archivo, sizeof archivo, nullptr, false) != 0)
            return 1;
        // With abre nothing is imported here: the window's file opening handles the file and
        // returns 0 on success; a cancelled dialog returns 1.
        if (ventana.abre_archivo(archivo, "") == 0)
            return 0;
        (void)dialogo_error(ventana.m_hwnd, nullptr);
        return -1;
    } else {
        const std::string filtro =
            bcz ? formatea("#A (*.bcz)|*.bcz|%s (*.*)|*.*|", LEN("Todos los archivos"))
                : formatea("#A (*.bc3;*.bdc)|*.bc3;*.bdc|%s (*.*)|*.*|", LEN("Todos los archivos"));
        if (dialogo_abrir_varios(ventana.m_hwnd,
                                 bcz ? LEN("Importa formato BCZ sobre fase actual")
                                     : LEN("Importa FIEBDC-3 sobre fase actual"),
                                 filtro.c_str(), AYUDA_IMPORTA_BC3, archivos, nullptr) != 0)
            return 1;
    }
    const int r =
        importa_archivos(ventana, archivos, &modos_traslado(), false, nivel_actual, concepto_nivel);
    // The temporary file is deleted after the import inside a Csilencio scope, whether or not the
    // import succeeded.
    if (!temporal.empty()) {
        Csilencio silencio;
        (void)arcelimina(temporal.c_str());
    }
    return r;
}
