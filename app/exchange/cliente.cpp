/*
 * Reads and writes the settings of ini section "Telm" and rebuilds paths for an output format. It
 * exports the budget for the client firm and runs its import script. exporta_telm checks the name
 * and format, then refuses when any component concept lacks a unit. For a workbook it then runs
 * "expTelm" with the variables from prefijo_telm. For FIEBDC-3 it takes the lines from
 * lineas_telm, has a writer produce a temporary file and moves that file onto the destination.
 * Scripts come from the "Macros" folder unless their text is given, and run through the handed
 * function or a plain Cscript host.
 */
#include "app/exchange/cliente.h"

#include <algorithm>
#include <filesystem>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/traslada.h"
#include "app/db/consultas.h"
#include "app/exchange/exporta.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/script/Cscript.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"
#include "framework/sys/programa.h"
#include "framework/sys/regini.h"
#include "platform/ado/Valor.h"

namespace
{

// Selects concepts of type 2 or 7 with uni=0 that are the component (des) of some decomposition
// line whose composite concept has tip=1.
constexpr const char* SQL_SIN_UNIDAD =
    "select c.ide from con c where exists (select a.des from rcc a, con con2 where "
    "c.ide=a.des and a.com=con2.ide and con2.tip=1) and c.uni=0 and (c.tip=2 or c.tip=7) "
    "order by c.tip,c.cla,c.cod";

// `estado` gets the query's status. The vector holds whatever the list received even when that
// status is an error, so callers check `estado` first.
std::vector<int32_t> enteros_telm(Cpresupuesto& doc, const char* sql, std::span<const ado::Valor> p,
                                  int& estado)
{
    Clis l(sizeof(int32_t));
    estado = consulta_enteros(sql, doc, l, p);
    std::vector<int32_t> v;
    for (int i = 0; i < l.numero(); ++i)
        v.push_back(*static_cast<const int32_t*>(l.elemento(i)));
    return v;
}

// The plain script host: the prefix, then the text.
int guion_simple_telm(Cpresupuesto&, const char* nombre, const std::string& codigo,
                      const std::string& prefijo)
{
    Cscript host;
    const int r = host.ejecuta_archivo(nombre, codigo.c_str(), prefijo.c_str(), nullptr, nullptr);
    // A run that returns 0 but leaves the host neither running nor exiting counts as a failure: -1
    // if an error was already recorded, otherwise "Proceso interrumpido".
    if (r == 0 && host.estado() != SCRIPT_CORRIENDO && host.estado() != SCRIPT_SALIR)
        return ultimo_error[0] ? -1 : error_pon(LEN("Proceso interrumpido"));
    return r;
}

// Runs a script of the "Macros" folder (or the given text) with the prefix before it.
int guion_telm(Cpresupuesto& doc, Cguion_telm ejecuta, const char* nombre,
               const std::string& codigo, const std::string& prefijo)
{
    std::string texto = codigo;
    if (texto.empty()) {
        // A missing path or a failed read records "No se puede abrir el archivo (nombre.xjs)".
        const char* ruta = camino_macros(nombre, "xjs");
        Clis bytes(1);
        if (!ruta || arclee(ruta, bytes) != 0)
            return error_mensaje("%s (%s.xjs)", LEN("No se puede abrir el archivo"), nombre);
        texto.assign(bytes.datos(), static_cast<size_t>(bytes.numero()));
    }
    return (ejecuta ? ejecuta : guion_simple_telm)(doc, nombre, texto, prefijo);
}

} // namespace

Cajustes_telm lee_ajustes_telm()
{
    Cajustes_telm a;
    // When the keys are absent, the defaults are no format, the folder that carpeta_publica gives,
    // and conImpCero 0.
    a.formatosalida = inilee_entero("Telm", "formatosalida", TELM_NINGUNO);
    a.dirdefecto = inilee("Telm", "dirdefecto", carpeta_publica());
    a.conImpCero = inilee_entero("Telm", "conImpCero", 0);
    return a;
}

void graba_ajustes_telm(const Cajustes_telm& a)
{
    (void)inigraba_entero("Telm", "formatosalida", a.formatosalida);
    (void)inigraba("Telm", "dirdefecto", a.dirdefecto.c_str());
    (void)inigraba_entero("Telm", "conImpCero", a.conImpCero);
}

const char* extension_telm(int32_t formato)
{
    // Any other value gives "", so the rebuilt path ends in a bare dot.
    return formato == TELM_FIEBDC ? "bc3" : formato == TELM_EXCEL ? "xls" : "";
}

std::string ruta_formato_telm(const std::string& ruta, int32_t formato)
{
    const size_t barra = ruta.find_last_of("/\\");
    const std::string carpeta = barra == std::string::npos ? std::string() : ruta.substr(0, barra);
    std::string nombre = barra == std::string::npos ? ruta : ruta.substr(barra + 1);
    nombre = nombre.substr(0, nombre.rfind('.'));
    const char sep = barra == std::string::npos ? '\\' : ruta[barra];
    // "C:\obras\p.xls" becomes "C:\obras\p.bc3", and "p.tar.gz" keeps "p.tar". A name without a
    // dot is kept whole because rfind gives npos. A path without a separator gets a leading
    // backslash, so "p.xls" becomes "\p.bc3".
    return formatea("%s%c%s.%s", carpeta.c_str(), sep, nombre.c_str(), extension_telm(formato));
}

int conceptos_sin_unidad_telm(Cpresupuesto& doc, std::vector<int32_t>& conceptos)
{
    int e = 0;
    // `conceptos` is replaced only when the query succeeds.
    std::vector<int32_t> v = enteros_telm(doc, SQL_SIN_UNIDAD, {}, e);
    if (e == 0)
        conceptos = std::move(v);
    return e;
}

int lineas_telm(Cpresupuesto& doc, const Cexportacion_telm& e, std::vector<int32_t>& lineas,
                std::vector<int32_t>& conceptos, std::string& codigo_padre)
{
    int r = 0;
    std::vector<int32_t> l;
    std::string padre;
    // With all chapters chosen, or an empty selection, the lines exported are those of concept
    // "1".
    if (e.contenido == TELM_TODOS || e.seleccion.empty()) {
        int32_t uno = entero_sql(doc, "select ide from con where cod='1'");
        // A budget without chapter "1" (one read from another program's file) exports
        // the chapters of its root.
        if (uno == 0)
            uno = doc.conceptos().busca(".");
        const ado::Valor p[] = {ado::Valor(static_cast<int>(uno))};
        l = enteros_telm(doc, "select ide from rcc where rcc.com=? order by pos", p, r);
    } else if (e.seleccion.size() == 1) {
        const ado::Valor p[] = {ado::Valor(static_cast<int>(e.seleccion[0]))};
        const int32_t des = entero_sql(doc, "select rcc.des from rcc where ide=?", p);
        const ado::Valor q[] = {ado::Valor(static_cast<int>(des))};
        l = enteros_telm(doc, "select ide from rcc where rcc.com=? order by pos", q, r);
        padre = doc.conceptos().texto_clave1(des);
    } else
        l = e.seleccion;
    // `r` is the status of the line query. On failure none of the outputs is touched.
    if (r != 0)
        return r;
    std::vector<int32_t> c;
    Ctabla* rcc = doc.tabla("rcc");
    for (int32_t x : l)
        c.push_back(rcc ? rcc->lee_campo_ide_dato(x, "des").entero() : 0);
    lineas = std::move(l);
    conceptos = std::move(c);
    codigo_padre = padre;
    return 0;
}

std::string prefijo_telm(Cpresupuesto& doc, const Cexportacion_telm& e)
{
    const bool todos = e.contenido == TELM_TODOS;
    std::string sels;
    if (!todos) {
        // The selected lines in the order of their positions.
        std::vector<std::pair<int32_t, int32_t>> orden;
        Ctabla* rcc = doc.tabla("rcc");
        for (int32_t x : e.seleccion)
            orden.push_back({rcc ? rcc->lee_campo_ide_dato(x, "pos").entero() : 0, x});
        std::stable_sort(orden.begin(), orden.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        sels = "var sels=[";
        for (size_t i = 0; i < orden.size(); ++i)
            sels += (i ? "," : "") + std::to_string(orden[i].second);
        sels += "];";
    }
    // Texts go in as escaped literals: a quote or a line break in the path or in a code
    // (which comes from the project's data) cannot change the script.
    const std::string fichero = Cdato::Cdato_texto(e.destino.c_str()).literal_script();
    std::string padre;
    if (!todos && e.seleccion.size() == 1) {
        const ado::Valor p[] = {ado::Valor(static_cast<int>(e.seleccion[0]))};
        padre =
            doc.conceptos().texto_clave1(entero_sql(doc, "select rcc.des from rcc where ide=?", p));
    }
    const std::string codigo = Cdato::Cdato_texto(padre.c_str()).literal_script();
    return formatea("var nocap0=%d; opcExc=%d; var todo=%d; var miFile=%s; var codPadExe=%s; %s",
                    e.con_cero ? 0 : 1, 3, e.contenido, fichero.c_str(), codigo.c_str(),
                    sels.c_str());
}

namespace
{
// The selection written by the FIEBDC-3 writer into the project's temporary file; without
// "Incluir capítulos con importe a cero", chapters without price are left out.
int seleccion_bc3_telm(Cpresupuesto& doc, const std::vector<int32_t>& lineas,
                       const std::vector<int32_t>& conceptos, bool con_cero, std::string& ruta)
{
    Ctraslada modos;
    modos.sin_capitulos_sin_precio = con_cero ? 0 : 1;
    return exporta_seleccion_bc3(doc, modos, Csalida_seleccion::temporal, nullptr, lineas,
                                 conceptos, ruta);
}
} // namespace

int exporta_telm(Cpresupuesto& doc, const Cexportacion_telm& e, std::vector<int32_t>* sin_unidad)
{
    // Without a separator, npos+1 wraps to 0 and the whole path is the name. A path ending in a
    // separator, or a name that starts with a dot, is refused.
    const std::string nombre = e.destino.substr(e.destino.find_last_of("/\\") + 1);
    if (nombre.empty() || nombre[0] == '.')
        return error_pon(LEN("Necesita especificar un nombre"));
    if (e.formato != TELM_FIEBDC && e.formato != TELM_EXCEL)
        return error_pon(LEN("Debe especificar un formato de salida"));
    std::vector<int32_t> faltan;
    if (const int r = conceptos_sin_unidad_telm(doc, faltan))
        return r;
    // The unit check runs for both formats before anything is written. The offending concepts go
    // to the caller, a warning is shown and the error is recorded.
    if (!faltan.empty()) {
        if (sin_unidad)
            *sin_unidad = faltan;
        const char* texto = LEN("Se han encontrado conceptos sin unidad de medida\nDeben estar "
                                "rellenos para la exportación");
        (void)persona().mensaje(Ctipo_mensaje::avisa, LEN("Exportación BRUX - Telm"), texto);
        return error_pon(texto);
    }
    if (e.formato == TELM_EXCEL)
        return guion_telm(doc, e.ejecuta_guion, "expTelm", e.guion_exportacion,
                          prefijo_telm(doc, e));

    namespace fs = std::filesystem;
    const fs::path destino(a_utf8(e.destino));
    std::error_code ec;
    // The error-code overload keeps a failing check from throwing; it then counts as the file not
    // existing. Only the first button, "SI", gives 0.
    if (fs::exists(destino, ec)) {
        const int b =
            persona().mensaje(Ctipo_mensaje::pregunta, LEN("Fichero existente"),
                              LEN("El fichero especificado ya existe.\n¿Quiere sobreescribirlo?"),
                              LEN("SI"), LEN("NO"));
        if (b != 0)
            return error_pon(LEN("Exportación cancelada"));
    }
    std::vector<int32_t> lineas, conceptos;
    std::string padre, temporal;
    if (const int r = lineas_telm(doc, e, lineas, conceptos, padre))
        return r;
    // The handed writer gets the parent code; the project's own writer uses only the zero-price
    // chapter option.
    const int r = e.exporta_seleccion
                      ? e.exporta_seleccion(doc, lineas, conceptos, padre, temporal)
                      : seleccion_bc3_telm(doc, lineas, conceptos, e.con_cero, temporal);
    if (r != 0)
        return r;
    // The old file goes only once the new one exists.
    fs::remove(destino, ec);
    fs::rename(fs::path(a_utf8(temporal)), destino, ec);
    // When the rename fails, for instance across volumes, the temporary file is copied over the
    // destination and then removed.
    if (ec) {
        fs::copy_file(fs::path(a_utf8(temporal)), destino, fs::copy_options::overwrite_existing,
                      ec);
        if (ec)
            return error_mensaje("%s (%s)", LEN("Al grabar archivo"), e.destino.c_str());
        fs::remove(fs::path(a_utf8(temporal)), ec);
    }
    return 0;
}

int importa_telm(Cpresupuesto& doc, const char* codigo, Cguion_telm ejecuta)
{
    // An empty text makes guion_telm read imptelm.xjs, and the import gets no prefix variables.
    return guion_telm(doc, ejecuta, "imptelm", codigo ? codigo : "", "");
}
