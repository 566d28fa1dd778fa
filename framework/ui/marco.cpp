/*
 * Starts and stops the program's frame: inicia_marco splits the program path into base folder and
 * name, reads the command line for folders, language and document, settles the folders through
 * pon_programa, reads the settings, installs the environment the lower layers use and registers
 * the window classes. The frame's state lives in one Cmarco_global reached through g(), beside the
 * globals resultado_modal and ventana_modal shared with every window. bucle_modal runs nested
 * modal loops, first asking the answering person so that a script can answer without waiting.
 * cierra_marco does its work only once.
 */
#include "framework/ui/marco.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/core/colacion.h"
#include "framework/core/entorno.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/sys/Cini.h"
#include "framework/sys/caminos.h"
#include "framework/sys/carpetas.h"
#include "framework/sys/programa.h"
#include "framework/sys/regini.h"
#include "framework/ui/aspecto.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/bomba.h"
#include "framework/ui/controles.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/estilos.h"
#include "framework/ui/persona_ui.h"
#include "framework/ui/proceso.h"
#include "framework/ui/sisven.h"
#include "framework/ui/ven.h"

#ifndef CUBREL_VERSION
// Version used when the build defines none and the caller gives none.
#define CUBREL_VERSION "0.1.0"
#endif

// Result ejecuta_modal watches: a window ends the loop by setting it to anything other than
// MODAL_PENDIENTE.
std::int32_t resultado_modal = 0;
// Window of the innermost running modal loop; each loop restores the previous one when it ends.
Hventana ventana_modal = nullptr;
// Called each time the event dispatcher is about to block inside bucle_principal.
void (*gancho_ocioso)() = nullptr;

namespace
{

// cerrado keeps cierra_marco from running twice; the folders stay empty until the command line or
// pon_programa fills them.
struct Cmarco_global {
    std::string base;
    std::string datos;
    std::string nombre;
    std::string version;
    std::string documento;
    bool biblioteca = false;
    bool cerrado = false;
};

Cmarco_global& g()
{
    // Built on first use.
    static Cmarco_global e;
    return e;
}

// Folder and program name of a program file: the name without extension, cut at the last
// "dll" (ignoring case), or else at the last "$".
void divide_programa(const std::string& camino, std::string& carpeta, std::string& nombre)
{
    // Only the first 255 characters of the path are used.
    std::string c = camino.substr(0, 255);
    const std::size_t barra = c.find_last_of("/\\");
    // A bare name without separators has folder ".".
    carpeta = barra == std::string::npos ? "." : c.substr(0, barra);
    nombre = barra == std::string::npos ? c : c.substr(barra + 1);
    // The extension is removed unless the dot is the name's first character.
    if (const std::size_t punto = nombre.rfind('.'); punto != std::string::npos && punto > 0)
        nombre.erase(punto);
    std::size_t corte = std::string::npos;
    // The last "dll" wins: "progdll32.exe" gives "prog"; without one, "a$b" gives "a".
    for (std::size_t i = 0; i + 3 <= nombre.size(); ++i)
        if (compara_texto(nombre.c_str() + i, "dll", 1, 3) == 0)
            corte = i;
    if (corte == std::string::npos)
        corte = nombre.rfind('$');
    // A cut at position 0 is not made, so "dllx" stays whole.
    if (corte != std::string::npos && corte > 0)
        nombre.erase(corte);
}

std::string quita_comillas(std::string v)
{
    // Only a matching pair of quotes is removed: "'a b'" gives "a b", while a lone quote character
    // stays.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// Keys "pub", "dir" and "len" are compared with compara_texto's flag 1, as in divide_programa;
// later items override earlier ones.
void lee_linea_ordenes(const std::vector<std::string>& items, std::string& lenguaje)
{
    Cmarco_global& e = g();
    bool datos_dados = false;
    for (const std::string& item : items) {
        const std::size_t igual = item.find('=');
        const std::string clave = item.substr(0, igual);
        const std::string valor =
            igual == std::string::npos ? "" : quita_comillas(item.substr(igual + 1));
        if (igual != std::string::npos && compara_texto(clave.c_str(), "pub", 1) == 0) {
            // "pub" resolves against the current base and moves the data folder with it.
            e.base = camino_absoluto(e.base.c_str(), valor.c_str(), nullptr);
            e.datos = e.base;
            datos_dados = true;
        } else if (igual != std::string::npos && compara_texto(clave.c_str(), "dir", 1) == 0) {
            // "dir" resolves against the base, so after "pub" it is relative to the new base.
            e.datos = camino_absoluto(e.base.c_str(), valor.c_str(), nullptr);
            datos_dados = true;
        } else if (igual != std::string::npos && compara_texto(clave.c_str(), "len", 1) == 0) {
            lenguaje = valor;
        } else if (!item.empty() && item[0] != '/') {
            e.documento = quita_comillas(clave);
        }
    }
    // A data folder that is still the base folder moves into its "Base" folder when there is
    // one, also after "pub" or a "dir" that names the base itself.
    const std::string base_datos = e.base + "/Base";
    if ((!datos_dados || e.datos == e.base) && direxiste(base_datos.c_str()))
        e.datos = base_datos;
    else if (!datos_dados)
        e.datos.clear();
}

// Resets the state so a second start keeps no earlier data folder or document.
void inicia_comun(const std::string& programa, const char* version, bool biblioteca)
{
    Cmarco_global& e = g();
    e.biblioteca = biblioteca;
    e.cerrado = false;
    divide_programa(programa, e.base, e.nombre);
    e.datos.clear();
    e.documento.clear();
    e.version = version && *version ? version : CUBREL_VERSION;
    pon_modo_biblioteca(biblioteca);
}

// The folders are handed over and then read back, so later steps use what pon_programa settled.
void fija_carpetas()
{
    Cmarco_global& e = g();
    pon_programa(e.base.c_str(), e.datos.c_str(), e.nombre.c_str());
    e.base = carpeta_publica();
    e.datos = carpeta_privada();
}

void lee_ajustes(const std::string& lenguaje)
{
    Cmarco_global& e = g();
    Cini& ini = ini_programa();
    ini.abre();
    // When "visual" in "actual" is nonzero, the settings reopen from "<data>/<name>v.ini".
    if (inilee_entero("actual", "visual", 0) != 0) {
        const std::string visual = e.datos + "/" + e.nombre + "v.ini";
        ini.abre(visual.c_str());
    }
    // A language from the command line is written to the settings, and the version is recorded on
    // each start.
    if (!lenguaje.empty())
        inigraba("estado", "lenguaje", lenguaje.c_str());
    pon_carpeta_informes(inilee("imprime", "directorio", "Informes"));
    inigraba("actual", "version", e.version.c_str());
}

const char* lee_ajuste_ini(const char* seccion, const char* clave)
{
    return inilee(seccion, clave, "");
}

int pon_ajuste_ini(const char* seccion, const char* clave, const char* valor)
{
    return inigraba(seccion, clave, valor);
}

int graba_ajustes_ini()
{
    return ini_programa().graba();
}

// Qt's own texts (file dialogs, standard buttons) in the program's language, Spanish.
void traduce_qt()
{
    // Installed once; when loading fails nothing is kept and a later call tries again.
    static QTranslator* traductor = nullptr;
    if (!qApp || traductor)
        return;
    auto* t = new QTranslator(qApp);
    if (!t->load(QLocale(QLocale::Spanish, QLocale::Spain), "qt", "_",
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return;
    }
    QCoreApplication::installTranslator(t);
    traductor = t;
}

// What the layers below reach the user and the settings through.
void instala_entorno(bool biblioteca)
{
    Cmarco_global& e = g();
    // In library mode the settings hooks are not installed.
    if (!biblioteca) {
        entorno_nucleo.lee_ajuste = lee_ajuste_ini;
        entorno_nucleo.pon_ajuste = pon_ajuste_ini;
        entorno_nucleo.graba_ajustes = graba_ajustes_ini;
    }
    entorno_nucleo.carpeta_util = e.datos + "/Util";
    entorno_nucleo.carpeta_datos = e.datos;
    entorno_nucleo.carpeta_base = e.base;
    instala_persona(&persona_ventanas());
    conserva_numeros_c();
    inicia_separadores();
    inicia_lengua();
    traduce_qt();
}

} // namespace

// Must run before the QApplication is made; returns true only when it chose "offscreen" because no
// display or platform was set.
bool elige_plataforma_grafica()
{
    auto hay = [](const char* v) {
        const char* e = std::getenv(v);
        return e && *e;
    };
    if (hay("QT_QPA_PLATFORM") || hay("DISPLAY") || hay("WAYLAND_DISPLAY"))
        return false;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return true;
}

// The order matters: folders must be settled before the settings are read, and the environment
// before the classes and the look.
int inicia_marco(int argc, char** argv, const char* version, bool biblioteca)
{
    const std::string programa = argc > 0 && argv && argv[0] ? de_utf8(argv[0]) : "cubrel";
    inicia_comun(programa, version, biblioteca);
    std::vector<std::string> items;
    for (int i = 1; i < argc; ++i)
        if (argv[i])
            items.push_back(de_utf8(argv[i]));
    std::string lenguaje;
    lee_linea_ordenes(items, lenguaje);
    fija_carpetas();
    if (!biblioteca)
        lee_ajustes(lenguaje);
    instala_entorno(biblioteca);
    registra_clases();
    lee_aspecto();
    if (!biblioteca)
        lee_estilo_visual();
    return 0;
}

// No command line is read, but the Base folder rule still applies; the environment is always
// installed as in library mode and no classes are registered.
int inicia_marco_dll(const char* camino_modulo, const char* version, bool biblioteca)
{
    inicia_comun(camino_modulo ? camino_modulo : "cubrel", version, biblioteca);
    std::string lenguaje;
    lee_linea_ordenes({}, lenguaje);
    fija_carpetas();
    instala_entorno(true);
    lee_aspecto();
    return 0;
}

int registra_clases()
{
    // The windows' icon: the program's ".ico" file of the data folder when there is one.
    const std::string icono = std::string(carpeta_datos()) + "/" + nombre_clase_marco() + ".ico";
    if (qApp && QFile::exists(QString::fromStdString(a_utf8(icono))))
        QApplication::setWindowIcon(QIcon(QString::fromStdString(a_utf8(icono))));
    // r is the OR of both results, nonzero when either fails.
    int r = registra_clase(nombre_clase_marco(), ventana_wndproc, 0);
    r |= registra_controles();
    return r;
}

int bucle_principal()
{
    int codigo = 0;
    if (qApp) {
        QMetaObject::Connection c;
        if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
            c = QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, d, []() {
                if (gancho_ocioso)
                    gancho_ocioso();
            });
        codigo = QApplication::exec();
        // The idle hook is disconnected after exec, and cierra_marco runs even without an
        // application.
        QObject::disconnect(c);
    }
    cierra_marco();
    return codigo;
}

std::int32_t bucle_modal(std::int32_t& resultado, Hventana ventana, bool conserva_cursor,
                         Hventana ventana_mensajes)
{
    if (!conserva_cursor)
        pon_cursor(Ccursor::flecha);
    const Hventana anterior = ventana_modal;
    ventana_modal = ventana;
    // The watched result is reset so that a value left by an earlier loop cannot end this one at
    // once.
    resultado = MODAL_PENDIENTE;
    std::int32_t guion = 0;
    Cpregunta p;
    std::string titulo;
    if (ventana) {
        auto* v = dynamic_cast<Cventana*>(control_de(ventana));
        p.ventana = v ? v->m_nombre.texto() : "";
        titulo = texto_ventana(ventana);
        p.titulo = titulo.c_str();
    }
    // When the person answers, pending messages are handled once and the answer becomes the result
    // without waiting for the user.
    if (persona().responde(p, guion)) {
        atiende_mensajes(ventana, ventana_mensajes);
        resultado = guion;
    } else {
        if (ventana)
            QTimer::singleShot(0, [ventana]() {
                if (es_ventana(ventana))
                    avisa_gancho_modal(ventana);
            });
        int espera = 0;
        for (;;) {
            // The first pass waits 0, later ones 100 ms; a nonzero return from the wait ends the
            // loop with that value.
            const int r = atiende_mensajes_espera(ventana, ventana_mensajes, espera);
            if (r) {
                resultado = r;
                break;
            }
            if (resultado != MODAL_PENDIENTE)
                break;
            espera = 100;
        }
    }
    ventana_modal = anterior;
    // Without conserva_cursor the window is left open and the wait cursor set, which the step
    // window relies on between steps.
    if (!conserva_cursor) {
        pon_cursor(Ccursor::espera);
        return resultado;
    }
    // Otherwise the window is closed, unless the result says it was already closed, closed by the
    // system or gone.
    if (ventana && resultado != MODAL_CERRADA && resultado != MODAL_SISTEMA &&
        resultado != MODAL_DESAPARECE && es_ventana(ventana))
        envia_mensaje(ventana, WM_CLOSE, 0, 0);
    return resultado;
}

std::int32_t ejecuta_modal(Hventana ventana, bool conserva_cursor)
{
    return bucle_modal(resultado_modal, ventana, conserva_cursor, nullptr);
}

void procesa_pintado()
{
    procesa_pinturas();
}

void procesa_pintado_temporizador()
{
    procesa_pinturas();
    if (qApp)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void procesa_teclado()
{
    procesa_eventos(false, 0);
}

void procesa_mensajes()
{
    procesa_eventos(false, 0);
}

void cierra_marco()
{
    Cmarco_global& e = g();
    if (e.cerrado)
        return;
    // Set before the teardown so a nested call returns at once.
    e.cerrado = true;
    instala_persona(nullptr);
    termina_lengua();
    elimina_clase(nombre_clase_marco());
}

void fin_fatal(bool muestra)
{
    if (muestra) {
        const char* t = formatea("%s (%s)", LEN("FATAL"), ultimo_error);
        std::int32_t v = 0;
        Cpregunta p;
        p.ventana = "fin";
        p.titulo = "fin";
        p.texto = t;
        // The person may answer the fatal message; otherwise a system dialog shows it, and it
        // always goes to stderr.
        if (!persona().responde(p, v))
            dialogo_sistema("fin", t);
        std::fprintf(stderr, "fin: %s\n", a_utf8(t).c_str());
    }
    cierra_marco();
}

const char* carpeta_base()
{
    // These accessors fall back to the platform's folders, the program name and the default
    // version while the frame's own values are empty.
    return g().base.empty() ? carpeta_publica() : g().base.c_str();
}

const char* carpeta_datos()
{
    return g().datos.empty() ? carpeta_privada() : g().datos.c_str();
}

const char* nombre_clase_marco()
{
    return g().nombre.empty() ? nombre_programa() : g().nombre.c_str();
}

const char* version_marco()
{
    return g().version.empty() ? CUBREL_VERSION : g().version.c_str();
}

const char* argumento_documento()
{
    return g().documento.c_str();
}

bool modo_biblioteca_marco()
{
    return g().biblioteca;
}
