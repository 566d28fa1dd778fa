/*
 * Builds, checks, compares and reports the parametric families of a project and the libraries made
 * from them. familias_proyecto lists the family concepts, and every other entry point starts from
 * that list or from a library's index. genera_dll_parametrica compiles the script families into a
 * catalogue appended to a template file. It writes the result to a temporary file, re-reads it to
 * verify it, then in one transaction marks the families as library-backed and renames the file
 * into place. The check functions run every combination of a family through Cparametrico::calcula
 * and store the outcome in conpar. The comparison runs the same combinations in two projects, and
 * the report and dump read a library file alone through Cfuente_libreria.
 */
#include "app/parametric/libreria.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/Ctabcab.h"
#include "app/db/Cconsulta.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "app/parametric/Cparametrico.h"
#include "app/parametric/catalogo.h"
#include "app/parametric/fuente_proyecto.h"
#include "app/parametric/gespar.h"
#include "framework/core/Cdato.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/caminos.h"
#include "platform/ado/Valor.h"

namespace
{

// A rule of 80 dashes that separates the sections of the library report and dump.
const std::string RAYA(80, '-');

// True when the program text starts with "js" in either case; "JSx" and "js" qualify, "DLL" and
// "j" do not. The builder compiles only such programs and drops these two characters before
// storing the script.
bool empieza_js(const std::string& pro)
{
    return pro.size() >= 2 && (pro[0] == 'j' || pro[0] == 'J') && (pro[1] == 's' || pro[1] == 'S');
}

// Polls the escape key on each call, so the long loops below call it once per family or once every
// tenth combination.
bool interrumpido()
{
    return persona().tecla_pulsada(TECLA_ESCAPE) != 0;
}

// Copies the text with every byte below 32 turned into a space, so a multi-line error stays on one
// report line; "a\r\nb" gives "a  b" and null gives "".
std::string sin_controles(const char* t)
{
    std::string r = t ? t : "";
    for (char& c : r)
        if (static_cast<unsigned char>(c) < 32)
            c = ' ';
    return r;
}

// Elapsed whole seconds since inicio, split into hours, minutes and seconds. For 3725 s: 3725/3600
// = 1, 3725/60 % 60 = 2, 3725 % 60 = 5, giving "1h2m5s". Hours are not wrapped.
std::string tiempo(std::chrono::steady_clock::time_point inicio)
{
    const auto s =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - inicio)
            .count();
    return formatea("%uh%um%us", static_cast<unsigned>(s / 3600),
                    static_cast<unsigned>(s / 60 % 60), static_cast<unsigned>(s % 60));
}

// Appends one line per non-zero derivative counter. The cache lines, shown as hits over searches,
// appear only when the cache was searched at least once.
void cuentas(Clistex& informe, const Ccuenta_chequeo& c, const Cparfam* cache)
{
    const std::pair<const char*, int32_t> filas[] = {
        {LEN("Derivados soportados"), c.soportados},
        {LEN("Derivados no soportados"), c.no_soportados},
        {LEN("Derivados con error interno"), c.internos},
        {LEN("Derivados con error de componentes"), c.componentes},
    };
    for (const auto& [t, n] : filas)
        if (n)
            informe.agrega_formato("%s (%d)", t, n);
    if (cache && cache->busquedas) {
        informe.agrega_formato("\r\n%s (%d/%d)", LEN("Número de subderivados calculados"),
                               cache->adiciones, cache->busquedas);
        informe.agrega_formato("%s (%d/%d)", LEN("Número de subfamilias calculadas"),
                               cache->familias_calculadas, cache->busquedas_familia);
    }
}

// The project seen from a parametric library alone: the root and one family concept per
// index entry, each answered by the library.
class Cfuente_libreria : public Cfuente_par
{
public:
    // Splits the path into folder and stem, e.g. "/x/lib/precios.so" gives "/x/lib" and "precios".
    // Puts "." first, so the root gets ide 1 and the requested codes get 2, 3, and so on in the
    // given order.
    Cfuente_libreria(const std::string& ruta, const std::vector<std::string>& codigos)
    {
        const std::filesystem::path p(ruta);
        m_carpeta = p.parent_path().string();
        m_nombre = p.stem().string();
        m_codigos.push_back(".");
        for (const std::string& c : codigos)
            m_codigos.push_back(c);
    }
    // Linear search giving the 1-based position; with duplicate codes the first one wins, and an
    // unknown code gives 0.
    int32_t ide_codigo(const std::string& codigo) override
    {
        for (size_t k = 0; k < m_codigos.size(); ++k)
            if (m_codigos[k] == codigo)
                return static_cast<int32_t>(k + 1);
        return 0;
    }
    // Returns 1 outside 1..size. Otherwise it clears every other field, makes ide 1 the root (type
    // 1) and every other ide a family (type 2).
    int concepto(int32_t ide, Cconcepto_par& c) override
    {
        if (ide < 1 || static_cast<size_t>(ide) > m_codigos.size())
            return 1;
        c = {};
        c.ide = ide;
        c.codigo = m_codigos[static_cast<size_t>(ide - 1)];
        c.tipo = ide == 1 ? 1 : 2;
        return 0;
    }
    // Every concept answers "DLL", so gespar takes each family from the library; pro is set even
    // when the ide is out of range and 1 is returned.
    int programa(int32_t ide, std::string& pro) override
    {
        pro = "DLL";
        return ide >= 1 && static_cast<size_t>(ide) <= m_codigos.size() ? 0 : 1;
    }
    std::vector<std::pair<int32_t, std::string>> familias(char) override { return {}; }
    // The library's stem is returned for par_dll, so gespar loads this same file; any other
    // setting is empty.
    std::string ajuste(const char* nombre) override
    {
        // The library carries its own script; the project's is not asked for.
        if (std::string(nombre) == "par_lib")
            return " ";
        return std::string(nombre) == "par_dll" ? m_nombre : std::string();
    }
    std::string carpeta() const override { return m_carpeta; }
    // No macro is ever found: the text is cleared and false returned.
    bool lee_macro(const char*, std::string& texto) override
    {
        texto.clear();
        return false;
    }

private:
    std::string m_carpeta, m_nombre;
    std::vector<std::string> m_codigos;
};

// The catalogue's own codes when none are asked for.
int codigos_libreria(const std::string& ruta, std::vector<std::string>& codigos)
{
    // A non-empty request is kept as given. Otherwise the catalogue is opened and every index code
    // except the root "." is appended in index order.
    if (!codigos.empty())
        return 0;
    Ccatalogo_par c;
    if (const int e = c.abre(ruta))
        return e;
    for (const auto& [cod, pos] : c.indice())
        if (cod != ".")
            codigos.push_back(cod);
    return 0;
}

// Writes the library's global parameters; a null g counts as zero parameters. The dump form writes
// key:value lines with 0-based indexes, e.g. "GloParRotulo(0):...". The readable form writes one
// line per parameter with 1-based numbers, e.g. "Parámetro 1: Material - (1)a (2)b".
void parametros_globales(const Cparametrico* g, Clistex& informe, bool volcado)
{
    const int n = g ? g->parametros() : 0;
    if (volcado)
        informe.agrega_formato("GloParNumero:%d", n);
    for (int p = 0; p < n; ++p) {
        if (volcado) {
            informe.agrega_formato("GloParRotulo(%d):%s", p, g->etiqueta(p).c_str());
            informe.agrega_formato("GloOpcNumero(%d):%d", p, g->opciones(p));
            // indice_opcion turns the (parameter, option) pair into the option index that
            // texto_opcion expects.
            for (int o = 0; o < g->opciones(p); ++o)
                informe.agrega_formato("GloOpcRotulo(%d,%d):%s", p, o,
                                       g->texto_opcion(g->indice_opcion(p, o)).c_str());
            continue;
        }
        std::string l = formatea("%s %d: %s -", LEN("Parámetro"), p + 1, g->etiqueta(p).c_str());
        for (int o = 0; o < g->opciones(p); ++o)
            l += formatea(" (%d)%s", o + 1, g->texto_opcion(g->indice_opcion(p, o)).c_str());
        informe.agrega(l.c_str());
    }
}

} // namespace

// Fills familias with the ide and code of every concept that has a conpar row, ordered by code.
// no_chequeadas keeps only rows whose valt is 0 or null. The mask uses file-style wildcards and is
// ANDed onto the query.
int familias_proyecto(Cpresupuesto& proyecto, const char* mascara, bool no_chequeadas,
                      std::vector<std::pair<int32_t, std::string>>& familias)
{
    familias.clear();
    std::string sql = std::string("select ide,cod from con where ide in (select ide from conpar") +
                      (no_chequeadas ? " where valt=0 or valt is null)" : ")");
    std::vector<ado::Valor> p;
    if (mascara && *mascara) {
        std::string patron = mascara;
        // Maps '*' to '%' and '?' to '_', so "E*0?" becomes "E%0_"; a '%' or '_' already in the
        // mask also acts as a LIKE wildcard.
        for (char& c : patron)
            c = c == '*' ? '%' : c == '?' ? '_' : c;
        sql += " and cod like ?";
        // The pattern is bound as a parameter, not spliced into the SQL text.
        p.push_back(ado::Valor::texto(patron));
    }
    Cconsulta q(proyecto);
    if (const int e = q.ejecuta((sql + " order by cod").c_str(), p))
        return e;
    for (; !q.fin(); (void)q.siguiente()) {
        Cdato i, c;
        // An unreadable column aborts with -1, leaving familias partly filled.
        if (q.lee_columna(0, i) != 0 || q.lee_columna(1, c) != 0)
            return -1;
        familias.emplace_back(i.entero(), c.texto() ? c.texto() : "");
    }
    // The framework's text order, whatever the database's collation.
    std::stable_sort(familias.begin(), familias.end(), [](const auto& a, const auto& b) {
        // Re-sorts by compara_texto in mode 0; being stable, codes that compare equal keep the
        // database's order.
        return compara_texto(a.second.c_str(), b.second.c_str(), 0) < 0;
    });
    return 0;
}

// --- Library builder ---

int genera_dll_parametrica(Cpresupuesto& proyecto, Clistex& informe)
{
    // Every family of the project, with no mask and no check filter.
    std::vector<std::pair<int32_t, std::string>> todas;
    if (const int e = familias_proyecto(proyecto, nullptr, false, todas))
        return e;
    // Every code first: a code that cannot go into the index changes nothing.
    for (const auto& [ide, cod] : todas)
        if (codigo_catalogo(cod).size() > CAT_MAX_CODIGO)
            return error_mensaje(
                "%s (%s)",
                LEN("No se pueden utilizar familias paramétricas de más de 11 caracteres"),
                cod.c_str());
    Cfuente_proyecto fuente(proyecto);
    // The library-wide script comes from the par_lib setting, or else from the libpar.xjs macro;
    // the build fails when neither exists.
    std::string libreria = fuente.ajuste("par_lib");
    if (libreria.empty() && !fuente.lee_macro("libpar.xjs", libreria))
        return error_mensaje("%s (%s)", LEN("No se encuentra el archivo"), "libpar.xjs");
    // The template library: the shipped "libbase.so" (or a "base.dll"), copied whole and
    // never stripped, since the catalogue is found from the file's end. Without one the
    // catalogue stands alone in the file and is read as data.
    std::string bytes;
    std::string base;
    // The first of the two names that the macro path resolves to a regular file becomes the
    // template; "libbase.so" is tried before "base.dll".
    for (const char* nombre : {"libbase.so", "base.dll"})
        if (const char* c = camino_macros(nombre, nullptr)) {
            std::error_code ec_plantilla;
            if (std::filesystem::is_regular_file(c, ec_plantilla)) {
                base = c;
                break;
            }
        }
    if (!base.empty()) {
        const std::string ruta = base;
        Clis l{1};
        if (arclee(ruta.c_str(), l) != 0)
            return error_mensaje("%s (%s)", LEN("Al abrir librería"), ruta.c_str());
        // The whole template goes into bytes; escribe_catalogo later appends the catalogue after
        // it.
        bytes.assign(l.datos() ? l.datos() : "", static_cast<size_t>(l.numero()));
    }
    Cproceso_persona proceso(LEN("Compilando paramétricos desde JS"));
    std::vector<Cfamilia_cat> familias;
    std::vector<int32_t> ides;
    // Escape aborts the build before anything is written. Families whose program does not start
    // with "js", such as ones already set to "DLL", are skipped.
    for (size_t k = 0; k < todas.size(); ++k) {
        const auto& [ide, cod] = todas[k];
        if (interrumpido())
            return error_mensaje("%s", LEN("Proceso interrumpido por el usuario"));
        std::string pro;
        if (fuente.programa(ide, pro) != 0 || !empieza_js(pro))
            continue;
        Cfamilia_cat f;
        // Each compiled family stores its catalogue code, its script without the "js" prefix and
        // comments, and the list type and list from the source; the result of lista is ignored.
        f.codigo = codigo_catalogo(cod);
        f.guion = quita_comentarios(pro.substr(2));
        (void)fuente.lista(ide, f.tipo, f.lista);
        familias.push_back(std::move(f));
        // ides runs parallel to familias, so only the families placed in the catalogue are updated
        // afterwards.
        ides.push_back(ide);
        (void)persona().avance(static_cast<double>(k), static_cast<double>(todas.size()),
                               cod.c_str());
        informe.agrega(cod.c_str());
    }
    // Taken before escribe_catalogo extends bytes, so the final check can confirm the file still
    // begins with the unchanged template.
    const std::string plantilla = bytes;
    if (const int e = escribe_catalogo(bytes, quita_comentarios(libreria), familias))
        return e;

    const std::string nombre = fuente.archivo();
    if (nombre.empty())
        return error_mensaje("%s", LEN("El proyecto no tiene archivo"));
    // The library is named from the project's file and placed by ruta_libreria in the project's
    // folder; an empty path ends with -1.
    const std::string destino = ruta_libreria(fuente.carpeta(), nombre);
    if (destino.empty())
        return -1;
    // The new library goes to destino plus ".tmp"; the real file is replaced only after
    // verification and the database updates.
    const std::string temporal = destino + ".tmp";
    if (arcgraba_bytes(temporal.c_str(), bytes.data(), static_cast<int64_t>(bytes.size())) != 0)
        return -1;
    // Removes the temporary file and passes the error code through; every failure after the write
    // returns through it.
    const auto descarta = [&](int e) {
        std::error_code ec;
        std::filesystem::remove(temporal, ec);
        return e;
    };

    // Verification of the written file against what was meant.
    {
        // escrito parses the bytes as meant, and leido parses the file on disk. Positions, index
        // size, each entry's code and position, each family's script, type and list, and the
        // library script are compared. Each mismatch is logged as meant > read.
        Ccatalogo_par escrito, leido;
        if (escrito.abre_datos(bytes) != 0)
            return descarta(-1);
        int errores = 0;
        if (leido.abre(temporal) != 0) {
            informe.agrega_formato("ERROR: %s", ultimo_error);
            ++errores;
        } else {
            if (leido.posicion_libreria() != escrito.posicion_libreria()) {
                informe.agrega_formato("ERROR Datos: %d > %d", escrito.posicion_libreria(),
                                       leido.posicion_libreria());
                ++errores;
            }
            if (leido.posicion_indice() != escrito.posicion_indice()) {
                informe.agrega_formato("ERROR Índice: %d > %d", escrito.posicion_indice(),
                                       leido.posicion_indice());
                ++errores;
            }
            if (leido.indice().size() != escrito.indice().size()) {
                informe.agrega_formato("ERROR Número: %d > %d",
                                       static_cast<int>(escrito.indice().size()),
                                       static_cast<int>(leido.indice().size()));
                ++errores;
            } else
                for (size_t j = 0; j < escrito.indice().size(); ++j) {
                    const auto& a = escrito.indice()[j];
                    const auto& b = leido.indice()[j];
                    if (a.second != b.second) {
                        informe.agrega_formato("ERROR Posición(%d): %d > %d", static_cast<int>(j),
                                               a.second, b.second);
                        ++errores;
                    }
                    if (a.first != b.first) {
                        informe.agrega_formato("ERROR Código(%d): %s > %s", static_cast<int>(j),
                                               a.first.c_str(), b.first.c_str());
                        ++errores;
                    }
                    Cfamilia_cat fa, fb;
                    if (leido.familia_n(j, fb) != 0 || escrito.familia_n(j, fa) != 0 ||
                        fa.guion != fb.guion || fa.tipo != fb.tipo || fa.lista != fb.lista) {
                        informe.agrega_formato("ERROR %s(%d): %s", LEN("Familia"),
                                               static_cast<int>(j), a.first.c_str());
                        ++errores;
                    }
                }
            if (leido.libreria() != escrito.libreria()) {
                informe.agrega("ERROR Librería");
                ++errores;
            }
        }
        // Only when the catalogue matched: the file is read back raw. Its size must equal bytes
        // and its first plantilla.size() bytes must equal the template.
        Clis l{1};
        if (errores == 0 &&
            (arclee(temporal.c_str(), l) != 0 || static_cast<size_t>(l.numero()) != bytes.size() ||
             std::string_view(l.datos(), bytes.size()).compare(0, plantilla.size(), plantilla) !=
                 0)) {
            informe.agrega("ERROR Plantilla");
            ++errores;
        }
        // On any mismatch the temporary file is removed and the database is left untouched.
        if (errores)
            return descarta(error_mensaje("%s (%s)",
                                          LEN("Error de verificación de la librería paramétrica"),
                                          destino.c_str()));
    }

    // The switch: the families, the settings and the file, together.
    Ctransaccion t(proyecto);
    // The family updates, both settings and the rename all happen before confirma, so an error in
    // any of them returns without committing.
    if (const int e = t.inicia())
        return descarta(e);
    for (const int32_t ide : ides) {
        const ado::Valor p[] = {ado::Valor(static_cast<int>(ide))};
        // Each compiled family now points at the library, and its check result is reset (valt 0,
        // vall null), so a later check of unchecked families selects it again.
        if (const int e = ejecuta_sql("update conpar set pro='DLL', valt=0, vall=null where ide=?",
                                      proyecto, p))
            return descarta(e);
    }
    // par_dll names the new library, and par_lib is emptied because its script now lives inside
    // the library.
    if (const int e = proyecto.cabecera().pon_valor_texto("par_dll", nombre.c_str()))
        return descarta(e);
    if (const int e = proyecto.cabecera().pon_valor_texto("par_lib", ""))
        return descarta(e);
    std::error_code ec;
    // Replaces any existing library; the error_code form reports failure instead of throwing.
    std::filesystem::rename(temporal, destino, ec);
    if (ec)
        return descarta(error_mensaje("%s (%s: %s)", LEN("No se puede escribir el archivo"),
                                      destino.c_str(), ec.message().c_str()));
    // The commit's result is the build's result.
    return t.confirma();
}

// --- Checks ---

int chequea_familia(Cpresupuesto& proyecto, Cparametrico& f, Cparfam& cache, Clistex& informe,
                    bool silencioso, bool sin_precio, Ccuenta_chequeo& cuenta)
{
    // The owner may be null; prices then keep 2 decimals and decomposed prices count as component
    // errors.
    gespar* g = f.dueno();
    // The choices in place before the check, restored at the end if they were complete.
    const std::vector<int32_t> antes = f.elecciones();
    // Results are stored only when the project is in edit mode and the family has a positive ide.
    const bool guarda = proyecto.modo_edicion != 0 && f.ide() > 0;
    const int32_t dp = g ? g->fuente().decp() : 2;
    const int64_t n = f.combinaciones();
    const int np = f.parametros();
    std::vector<int8_t> validas, invalidas;
    bool error = false;
    for (int64_t k = 0; k < n; ++k) {
        // Every tenth combination updates progress and polls escape. Interruption returns 1 at
        // once, without restoring the choices or storing anything.
        if (k % 10 == 0) {
            (void)persona().avance(static_cast<double>(k), static_cast<double>(n),
                                   formatea("%d / %d", static_cast<int>(k), static_cast<int>(n)));
            if (interrumpido()) {
                informe.agrega(LEN("INTERRUPCIÓN"));
                return 1;
            }
        }
        f.pon_combinacion(k);
        // calcula returns 0 for a supported derivative and 1 for an unsupported one; any other
        // value is an internal error that ends the loop.
        const int e = f.calcula(0);
        // The result's own code, or else the code built from the option letters.
        const std::string codigo =
            f.resultado().codigo.empty() ? f.codigo_derivado() : f.resultado().codigo;
        std::vector<int8_t>* lista = nullptr;
        // Unsupported derivatives are listed unless silent, and their choices go to the invalid
        // list.
        if (e == 1) {
            ++cuenta.no_soportados;
            if (!silencioso)
                informe.agrega_formato("%-16s %s", codigo.c_str(), ultimo_error);
            lista = &invalidas;
        } else if (e != 0) {
            ++cuenta.internos;
            informe.agrega_formato("%-16s ERROR: %s", codigo.c_str(),
                                   sin_controles(ultimo_error).c_str());
            error = true;
            break;
        } else {
            const std::string& r = f.resultado().precio;
            std::string precio;
            double valor = 0;
            // A price without '|' is a plain number formatted with dp decimals. With '|' it is a
            // decomposition: sin_precio shows "sin" and leaves valor at 0, otherwise the lines are
            // priced through the shared cache.
            if (r.find('|') == std::string::npos) {
                valor = std::atof(r.c_str());
                precio = real_texto(valor, dp);
            } else if (sin_precio) {
                precio = "sin";
            } else {
                std::vector<std::string> lineas = lineas_precio(r);
                const std::string resumen = f.resultado().resumen;
                // A decomposition that cannot be priced counts as a component error and stops the
                // family.
                if (!g || g->precio_descompuesto(lineas, valor, 1, cache, false) != 0) {
                    ++cuenta.componentes;
                    informe.agrega_formato("%-16s %-64.64s ERROR: %s", codigo.c_str(),
                                           resumen.c_str(), ultimo_error);
                    error = true;
                    break;
                }
                precio = real_texto(valor, dp);
            }
            ++cuenta.soportados;
            // Every supported derivative is cached with its choices, code, summary and value.
            cache.derivados.push_back({f.elecciones(), codigo, f.resultado().resumen, valor});
            if (!silencioso)
                informe.agrega_formato("%-16s %-64.64s %s", codigo.c_str(),
                                       f.resultado().resumen.c_str(), precio.c_str());
            lista = &validas;
        }
        // Each choice is stored as its absolute value minus one, so a combination adds np 0-based
        // bytes; choices {2, -1, 3} add 1, 0, 2.
        for (const int32_t o : f.elecciones())
            lista->push_back(static_cast<int8_t>(std::abs(o) - 1));
    }
    // The earlier choices are reapplied only when every one is non-zero and there are exactly np
    // of them.
    bool completo = true;
    for (const int32_t o : antes)
        completo = completo && o != 0;
    if (completo && static_cast<int>(antes.size()) == np)
        (void)f.pon_opciones(antes);
    if (!guarda)
        return 0;
    int32_t tipo = LISTA_NINGUNA;
    std::vector<int8_t>* lista = nullptr;
    // The shorter list is stored with its type: 3 valid against 5 invalid stores LISTA_VALIDAS; a
    // tie stores the invalid list.
    if (!error) {
        const bool val = validas.size() < invalidas.size();
        tipo = val ? LISTA_VALIDAS : LISTA_INVALIDAS;
        lista = val ? &validas : &invalidas;
    }
    const std::string b = lista ? std::string(lista->begin(), lista->end()) : std::string();
    const ado::Valor p[] = {ado::Valor(static_cast<int>(tipo)), ado::Valor::binario(b),
                            ado::Valor(static_cast<int>(f.ide()))};
    // A failed update is reported but the check still returns 0.
    if (ejecuta_sql("update conpar set valt=?, vall=? where ide=?", proyecto, p) != 0)
        informe.agrega_formato("%s ERROR: %s", f.codigo().c_str(), ultimo_error);
    return 0;
}

// Runs chequea_familia silently over every family matching the mask, then writes a summary. One
// gespar, one Cparametrico, one cache and one set of counters serve every family.
int chequea_parametricos(Cpresupuesto& proyecto, const char* mascara, Clistex& informe,
                         bool no_chequeadas, bool sin_precio)
{
    const auto inicio = std::chrono::steady_clock::now();
    std::vector<std::pair<int32_t, std::string>> familias;
    if (const int e = familias_proyecto(proyecto, mascara, no_chequeadas, familias))
        return e;
    Cfuente_proyecto fuente(proyecto);
    gespar g(fuente);
    // The project's library is loaded once, before any family is read.
    if (const int e = g.carga_libreria())
        return e;
    Cparametrico f(&g, 1);
    Cparfam cache(g);
    Ccuenta_chequeo cuenta;
    Cproceso_persona proceso(LEN("Chequeando paramétricos"));
    int hechas = 0, correctas = 0, erroneas = 0;
    for (size_t k = 0; k < familias.size(); ++k) {
        const auto& [ide, cod] = familias[k];
        // A family that cannot be read, or has no engine, counts as done and erroneous.
        if (g.lee(f, ide) != 0 || !f.motor()) {
            informe.agrega_formato("%s ERROR: %s", cod.c_str(), ultimo_error);
            ++erroneas;
            ++hechas;
            continue;
        }
        (void)persona().avance(static_cast<double>(k), static_cast<double>(familias.size()),
                               formatea("%s: %s (%d / %d)", LEN("Chequeando paramétricos"),
                                        cod.c_str(), static_cast<int>(k + 1),
                                        static_cast<int>(familias.size())));
        // The counters before this family; it is erroneous if its internal or component errors
        // grew. Unsupported derivatives alone leave it correct.
        const Ccuenta_chequeo previa = cuenta;
        // Non-zero only on interruption, which skips the remaining families; the summary is still
        // written.
        if (chequea_familia(proyecto, f, cache, informe, true, sin_precio, cuenta) != 0)
            break;
        ++hechas;
        if (cuenta.internos != previa.internos || cuenta.componentes != previa.componentes)
            ++erroneas;
        else
            ++correctas;
    }
    informe.agrega_formato("\r\n%s (%s)\r\n", LEN("CHEQUEO DE PARAMÉTRICOS"),
                           tiempo(inicio).c_str());
    informe.agrega_formato("%s (%s)", LEN("Archivo origen"), proyecto.archivo.c_str());
    informe.agrega_formato("\r\n%s (%d/%d)", LEN("PARAMÉTRICOS CHEQUEADOS"), hechas,
                           static_cast<int>(familias.size()));
    if (correctas)
        informe.agrega_formato("%s (%d)", LEN("Paramétricos correctos"), correctas);
    if (erroneas)
        informe.agrega_formato("%s (%d)", LEN("Paramétricos erróneos"), erroneas);
    // The total comes from the shared counters, so it covers every family checked.
    informe.agrega_formato("\r\n%s (%d)", LEN("DERIVADOS CHEQUEADOS"), cuenta.total());
    cuentas(informe, cuenta, &cache);
    return 0;
}

// Checks one family with every derivative listed, under a code, summary and price header.
int chequea_parametrico(Cpresupuesto& proyecto, int32_t ide, Clistex& informe, bool sin_precio)
{
    const auto inicio = std::chrono::steady_clock::now();
    Cfuente_proyecto fuente(proyecto);
    gespar g(fuente);
    if (const int e = g.carga_libreria())
        return e;
    Cparametrico f(&g, 1);
    if (const int e = g.lee(f, ide))
        return e;
    if (!f.motor())
        return -1;
    Cconcepto_par c;
    (void)fuente.concepto(ide, c);
    informe.agrega_formato("%s (%s)\r\n", LEN("CHEQUEO DE PARAMÉTRICOS"), c.codigo.c_str());
    informe.agrega_formato("%-16s %-64s %s", LEN("Código"), LEN("Resumen"), LEN("Precio"));
    Cproceso_persona proceso(LEN("Chequeando paramétrico"));
    Cparfam cache(g);
    Ccuenta_chequeo cuenta;
    (void)chequea_familia(proyecto, f, cache, informe, false, sin_precio, cuenta);
    informe.agrega_formato("\r\n%s (%d) %s", LEN("DERIVADOS CHEQUEADOS"), cuenta.total(),
                           tiempo(inicio).c_str());
    cuentas(informe, cuenta, &cache);
    return 0;
}

// --- Comparison with the parallel project ---

int compara_parametricos(Cpresupuesto& proyecto, const char* mascara, Clistex& informe,
                         Cpresupuesto& paralelo)
{
    // The families come from the first project only, all of them regardless of check state.
    std::vector<std::pair<int32_t, std::string>> familias;
    if (const int e = familias_proyecto(proyecto, mascara, false, familias))
        return e;
    Cfuente_proyecto f1(proyecto), f2(paralelo);
    gespar g1(f1), g2(f2);
    if (const int e = g1.carga_libreria())
        return e;
    if (const int e = g2.carga_libreria())
        return e;
    // The project's global choices in both.
    if (g1.global() && g2.global() && g1.global()->parametros() == g2.global()->parametros() &&
        g1.global()->parametros() > 0)
        (void)const_cast<Cparametrico*>(g2.global())->pon_opciones(g1.global()->elecciones());
    // Families are compared one by one; escape stops the loop and returns 0.
    Cproceso_persona proceso(LEN("Comparando paramétricos"));
    const int total = static_cast<int>(familias.size());
    for (int k = 0; k < total; ++k) {
        const auto& [ide, cod] = familias[static_cast<size_t>(k)];
        (void)persona().avance(k, total, formatea("%d / %d : %s", k + 1, total, cod.c_str()));
        if (interrumpido())
            break;
        Cconcepto_par c1;
        // A family is skipped silently if the parallel project lacks the code or its concept
        // differs in type or class.
        if (f1.concepto(ide, c1) != 0)
            continue;
        const int32_t ide2 = f2.ide_codigo(cod);
        Cconcepto_par c2;
        if (!ide2 || f2.concepto(ide2, c2) != 0 || c2.tipo != c1.tipo || c2.clase != c1.clase)
            continue;
        // Fresh engines for each family, one per project.
        Cparametrico a(&g1, 0), b(&g2, 0);
        if (g1.lee(a, ide) != 0 || !a.motor()) {
            informe.agrega_formato("%s(1) ERROR: %s", cod.c_str(), ultimo_error);
            continue;
        }
        if (g2.lee(b, ide2) != 0 || !b.motor()) {
            informe.agrega_formato("%s(2) ERROR: %s", cod.c_str(), ultimo_error);
            continue;
        }
        // A different number of combinations is reported and no derivative is compared.
        if (a.combinaciones() != b.combinaciones()) {
            informe.agrega_formato(
                "%s ERROR: %s (%d<>%d)", cod.c_str(), LEN("Nº de opciones diferente"),
                static_cast<int>(a.combinaciones()), static_cast<int>(b.combinaciones()));
            continue;
        }
        bool iguales = true;
        // For ide 1 only codes, summaries and texts are compared, never prices.
        const bool global = ide == 1;
        // Stops at the first difference found in any combination.
        for (int64_t n = 0; n < a.combinaciones() && iguales; ++n) {
            a.pon_combinacion(n);
            b.pon_combinacion(n);
            const std::string dc = a.codigo_derivado();
            if (n % 10 == 0)
                (void)persona().avance(static_cast<double>(n),
                                       static_cast<double>(a.combinaciones()),
                                       formatea("%d / %d : %s", static_cast<int>(n),
                                                static_cast<int>(a.combinaciones()), dc.c_str()));
            // Differing return codes are reported. When both fail with the same code the
            // combination counts as equal.
            const int ea = a.calcula(0), eb = b.calcula(0);
            if (ea != eb) {
                informe.agrega_formato("%s ERROR: %s (%s %d<>%d)", cod.c_str(),
                                       LEN("Resultado del cálculo diferente"), dc.c_str(), ea, eb);
                iguales = false;
                break;
            }
            if (ea != 0)
                continue;
            const Cresultado_par &ra = a.resultado(), &rb = b.resultado();
            const std::pair<const char*, std::pair<const std::string*, const std::string*>>
                textos[] = {{LEN("Códigos diferentes"), {&ra.codigo, &rb.codigo}},
                            {LEN("Resúmenes diferentes"), {&ra.resumen, &rb.resumen}},
                            {LEN("Textos diferentes"), {&ra.texto, &rb.texto}}};
            // Only the first differing text among code, summary and text is reported.
            for (const auto& [msg, par] : textos)
                if (*par.first != *par.second) {
                    informe.agrega_formato("%s ERROR: %s (%s)\r\n\t%s\r\n\t%s", cod.c_str(), msg,
                                           dc.c_str(), par.first->c_str(), par.second->c_str());
                    iguales = false;
                    break;
                }
            if (!iguales || global)
                continue;
            // Two decompositions are compared line by line over the lines both have. Otherwise the
            // prices are compared as plain text.
            const bool da = ra.precio.find('|') != std::string::npos;
            const bool db = rb.precio.find('|') != std::string::npos;
            if (da && db) {
                const std::vector<std::string> la = lineas_precio(ra.precio),
                                               lb = lineas_precio(rb.precio);
                for (size_t i = 0; i < la.size() && i < lb.size() && iguales; ++i) {
                    // Splits a line at '|' and keeps exactly three fields (code, yield, factor):
                    // "MO01|2.5|1" gives {"MO01", "2.5", "1"}, and "X" gives {"X", "", ""}.
                    const auto campos = [](const std::string& l) {
                        std::vector<std::string> r;
                        for (size_t k2 = 0;;) {
                            const size_t g = l.find('|', k2);
                            r.push_back(l.substr(k2, g == std::string::npos ? g : g - k2));
                            if (g == std::string::npos)
                                break;
                            k2 = g + 1;
                        }
                        r.resize(3);
                        return r;
                    };
                    const auto ca = campos(la[i]), cb = campos(lb[i]);
                    // The component code must match exactly; yield and factor may differ by up to
                    // 0.00001.
                    if (ca[0] != cb[0]) {
                        informe.agrega_formato("%s ERROR: %s (%s: %s<>%s)", cod.c_str(),
                                               LEN("Descompuesto diferente"), dc.c_str(),
                                               ca[0].c_str(), cb[0].c_str());
                        iguales = false;
                    } else
                        for (int j = 1; j <= 2 && iguales; ++j) {
                            const double x = std::atof(ca[static_cast<size_t>(j)].c_str()),
                                         y = std::atof(cb[static_cast<size_t>(j)].c_str());
                            if (std::fabs(x - y) > 0.00001) {
                                informe.agrega_formato(
                                    "%s ERROR: %s (%s: %s: %s<>%s)", cod.c_str(),
                                    j == 1 ? LEN("Rendimiento diferente") : LEN("Factor diferente"),
                                    dc.c_str(), ca[0].c_str(), ca[static_cast<size_t>(j)].c_str(),
                                    cb[static_cast<size_t>(j)].c_str());
                                iguales = false;
                            }
                        }
                }
            } else if (ra.precio != rb.precio) {
                informe.agrega_formato("%s ERROR: %s (%s)\r\n\t%s\r\n\t%s", cod.c_str(),
                                       LEN("Precios diferentes"), dc.c_str(), ra.precio.c_str(),
                                       rb.precio.c_str());
                iguales = false;
            }
        }
        // Reported as identical only when every combination matched.
        if (iguales)
            informe.agrega_formato("%s: %s", cod.c_str(), LEN("IDÉNTICOS"));
    }
    return 0;
}

// --- Library report and dump ---

int informe_libreria(const std::string& ruta, const std::vector<std::string>& pedidos,
                     Clistex& informe)
{
    // The requested codes, or every code in the library's index when none were requested.
    std::vector<std::string> codigos = pedidos;
    if (const int e = codigos_libreria(ruta, codigos))
        return e;
    // The project is just the library file, so every family is read from its catalogue.
    Cfuente_libreria fuente(ruta, codigos);
    gespar g(fuente);
    if (const int e = g.carga_libreria())
        return e;
    // Families of a catalogue decode their own letters and carry no specification.
    informe.agrega_formato("Codificación: (%d)%s", 0, LEN("Independiente"));
    // Fixed values: a library's families decode their own letters and carry no specification.
    informe.agrega_formato("TipoPliego: (%d)%s", 0, LEN("No"));
    parametros_globales(g.global(), informe, false);
    informe.agrega(RAYA.c_str());
    informe.agrega_formato("%s\t%s\t%s\t%s", LEN("Código"), LEN("Parámetros"), LEN("Opciones"),
                           LEN("Validas"));
    informe.agrega(RAYA.c_str());
    Cproceso_persona proceso(LEN("Información DLL"));
    int64_t total = 0, validas = 0;
    int familias = 0;
    for (size_t k = 0; k < codigos.size(); ++k) {
        const std::string& cod = codigos[k];
        (void)persona().avance(static_cast<double>(k), static_cast<double>(codigos.size()),
                               formatea("%s: %d / %d", cod.c_str(), static_cast<int>(k + 1),
                                        static_cast<int>(codigos.size())));
        if (interrumpido())
            break;
        // A fresh engine for each family; an unknown code gives ide 0 and is reported as a read
        // error.
        Cparametrico f(&g, 1);
        if (g.lee(f, fuente.ide_codigo(cod)) != 0 || !f.motor()) {
            informe.agrega_formato("ERROR: lee() (%s)", ultimo_error);
            continue;
        }
        const int64_t n = f.combinaciones();
        // Allowed combinations: the stored valid ones, or all but the stored invalid ones.
        const int np = std::max(1, f.parametros());
        Cfamilia_cat fc;
        // Defaults to every combination when the catalogue has no entry or list type for the code.
        int64_t v = n;
        if (g.catalogo().familia(cod, fc) == 0) {
            // Combinations stored = list bytes / parameters, with at least 1 parameter. With 12
            // bytes and 3 parameters that is 4: valid lists give 4, invalid lists with 20
            // combinations give 16.
            const int64_t m = static_cast<int64_t>(fc.lista.size()) / np;
            if (fc.tipo == LISTA_VALIDAS)
                v = m;
            else if (fc.tipo == LISTA_INVALIDAS)
                v = n - m;
        }
        informe.agrega_formato("%s\t%s\t%s\t%s", cod.c_str(), entero_texto_miles(f.parametros()),
                               std::string(entero64_texto_miles(n)).c_str(),
                               std::string(entero64_texto_miles(v)).c_str());
        total += n;
        validas += v;
        ++familias;
    }
    informe.agrega(RAYA.c_str());
    // Totals cover only the families that were read.
    informe.agrega_formato("TOTAL\t%d\t%s\t%s", familias,
                           std::string(entero64_texto_miles(total)).c_str(),
                           std::string(entero64_texto_miles(validas)).c_str());
    return 0;
}

// Dumps the globals, then each family's parameters and options, then one code:lines entry per
// supported derivative.
int volcado_libreria(const std::string& ruta, const std::vector<std::string>& pedidos,
                     Clistex& informe)
{
    std::vector<std::string> codigos = pedidos;
    if (const int e = codigos_libreria(ruta, codigos))
        return e;
    Cfuente_libreria fuente(ruta, codigos);
    gespar g(fuente);
    if (const int e = g.carga_libreria())
        return e;
    informe.agrega_formato("Codificación:%d", 0);
    informe.agrega_formato("TipoPliego:%d", 0);
    parametros_globales(g.global(), informe, true);
    Cproceso_persona proceso(LEN("Volcando paramétricos"));
    for (size_t i = 0; i < codigos.size(); ++i) {
        const std::string& cod = codigos[i];
        informe.agrega_formato("%d: %s %s", static_cast<int>(i), cod.c_str(), RAYA.c_str());
        // Same engine setup as the comparison; each family gets a new one.
        Cparametrico f(&g, 0);
        if (g.lee(f, fuente.ide_codigo(cod)) != 0 || !f.motor()) {
            informe.agrega_formato("ERROR: lee() (%s)", ultimo_error);
            continue;
        }
        informe.agrega_formato("ParNumero:%d", f.parametros());
        for (int p = 0; p < f.parametros(); ++p) {
            informe.agrega_formato("ParRotulo(%d):%s", p, f.etiqueta(p).c_str());
            informe.agrega_formato("OpcNumero(%d):%d", p, f.opciones(p));
            for (int o = 0; o < f.opciones(p); ++o)
                informe.agrega_formato("OpcRotulo(%d,%d):%s", p, o,
                                       f.texto_opcion(f.indice_opcion(p, o)).c_str());
        }
        // Every tenth combination polls escape; unlike the report, an interruption here ends with
        // an error.
        for (int64_t n = 0; n < f.combinaciones(); ++n) {
            if (n % 10 == 0 && interrumpido())
                return error_mensaje("%s", LEN("Proceso interrumpido por el usuario"));
            f.pon_combinacion(n);
            // Combinations that fail to calculate are left out of the dump silently.
            if (f.calcula(0) != 0)
                continue;
            const std::string& r = f.resultado().precio;
            // 0 for a plain price, or else the number of decomposed lines; "code:3" means three
            // component lines.
            const size_t lineas = r.find('|') == std::string::npos ? 0 : lineas_precio(r).size();
            informe.agrega_formato(
                "%s:%d",
                (f.resultado().codigo.empty() ? f.codigo_derivado() : f.resultado().codigo).c_str(),
                static_cast<int>(lineas));
        }
    }
    return 0;
}
