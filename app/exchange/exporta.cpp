// The FIEBDC-3 writer: the writer state, the choice of the concepts exchanged, the records in
// the order V K C D M P E T L A G, the graphic copies, the BCZ packing and the selection
// exports.
#include "app/exchange/exporta.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/graficos.h"
#include "app/budget/medlin.h"
#include "app/budget/tabmon.h"
#include "app/budget/traslada.h"
#include "app/db/Cconsulta.h"
#include "app/works/gesmed.h"
#include "framework/core/Cdato.h"
#include "framework/core/colacion.h"
#include "framework/core/fecha.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/arczip.h"
#include "framework/sys/caminos.h"
#include "framework/sys/carpetas.h"
#include "framework/sys/comprime.h"
#include "framework/sys/copias.h"
#include "framework/sys/csv.h"
#include "framework/sys/programa.h"
#include "framework/sys/seguro.h"
#include "platform/ado/Valor.h"

#ifndef CUBREL_VERSION
// This is the fallback version text, used only when the build defines none; it follows the program
// name in the ~V record.
#define CUBREL_VERSION "0.1.0"
#endif

namespace
{

constexpr char PUNTO_MEDIO_ESC = '\xB7';
constexpr char SUSTITUTO_ESC = '\xDE';
constexpr const char* RAIZ_ESC = "R_A_I_Z##";
// The threshold of cero_esc: values closer to zero than this count as zero.
constexpr double CERO_ESC = 0.00001;
// The depth limit shared by cierra_seleccion and dominado; deeper levels are neither descended nor
// checked.
constexpr int PROFUNDIDAD_ESC = 20;
// The buffer goes to the file in pieces of this size (code page 850 applied on the way).
constexpr size_t BLOQUE_ESC = 1 << 20;

bool cero_esc(double x)
{
    return std::fabs(x) < CERO_ESC;
}

// Shortest form, "" for 0.
std::string corto_esc(double x)
{
    // Only an exact 0 gives "", unlike decimales_esc, which also blanks values under CERO_ESC.
    return x == 0 ? std::string() : std::string(real_texto(x, -1));
}

std::string decimales_esc(double x, int n)
{
    // With n decimals, |x| < 0.00001 gives "", so a tiny rounding remainder is written as empty
    // rather than as zeros.
    return cero_esc(x) ? std::string() : std::string(real_texto(x, n));
}

std::string texto_valor(const ado::Valor& v)
{
    // Nulls become "" here, 0 in entero_valor and 0 in real_valor, so every column read below
    // tolerates null.
    return v.es_nulo() ? std::string() : v.bytes();
}

int32_t entero_valor(const ado::Valor& v)
{
    return v.es_nulo() ? 0 : static_cast<int32_t>(v.entero());
}

double real_valor(const ado::Valor& v)
{
    return v.es_nulo() ? 0 : v.real();
}

std::string sql_literal_esc(const std::string& s)
{
    // Doubles each single quote so the mask stays inside its SQL literal: a'b becomes a''b.
    std::string r;
    for (const char c : s) {
        r += c;
        if (c == '\'')
            r += '\'';
    }
    return r;
}

} // namespace

// Only type 7 with classes 1–4, and type 2 with classes 1 or 2, get a type text; every other pair
// gives "", the last field of ~C.
const char* tipo_bc3(int32_t tipo, int32_t clase)
{
    if (tipo == 7)
        switch (clase) {
        case 1:
            return "1";
        case 2:
            return "2";
        case 3:
            return "3";
        case 4:
            return "%";
        default:
            return "";
        }
    if (tipo == 2 && clase == 1)
        return "EU";
    if (tipo == 2 && clase == 2)
        return "EA";
    return "";
}

void limpia_separadores_bc3(std::string& texto)
{
    for (char& c : texto)
        if (c == '~' || c == '|')
            c = SUSTITUTO_ESC;
}

// Also replaces the backslash, because inside a list field the backslash separates subfields.
void limpia_separadores_lista_bc3(std::string& texto)
{
    for (char& c : texto)
        if (c == '~' || c == '|' || c == '\\')
            c = SUSTITUTO_ESC;
}

// Rearranges the digits: the two lowest move to the top, the middle two stay and the next two go
// to the bottom, so an eight-digit value loses its two highest digits. Zero or negative gives 0.
int32_t fecha_bc3(int32_t fecha)
{
    if (fecha <= 0)
        return 0;
    return fecha % 100 * 10000 + fecha / 100 % 100 * 100 + fecha / 10000 % 100;
}

// Each line of mcod is one code mask. Lines split on CR or on LF, so a CRLF pair leaves an empty
// line, which is skipped. The condition p <= size still processes a last line without a newline.
std::string filtro_codigos_sql(const Ctraslada& opciones, const char* alias)
{
    std::string condiciones;
    size_t p = 0;
    const std::string& f = opciones.mcod;
    while (p <= f.size()) {
        size_t fin = f.find_first_of("\r\n", p);
        if (fin == std::string::npos)
            fin = f.size();
        std::string linea = f.substr(p, fin - p);
        p = fin + 1;
        while (!linea.empty() && (linea.back() == ' ' || linea.back() == '\t'))
            linea.pop_back();
        while (!linea.empty() && (linea.front() == ' ' || linea.front() == '\t'))
            linea.erase(0, 1);
        if (linea.empty())
            continue;
        // Optional type and class, each followed by the middle dot.
        std::string cond;
        // Up to two leading numbers, each before a middle dot, become the type and class tests. A
        // non-numeric prefix stops this and stays in the mask. For example, "7·2·A*" gives
        // "con.tip=7 and con.cla=2 and con.cod like 'A%'".
        int campos = 0;
        for (size_t m; campos < 2 && (m = linea.find(PUNTO_MEDIO_ESC)) != std::string::npos;
             ++campos) {
            const std::string n = linea.substr(0, m);
            if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos)
                break;
            cond +=
                formatea("%s.%s=%d and ", alias, campos == 0 ? "tip" : "cla", std::atoi(n.c_str()));
            linea.erase(0, m + 1);
        }
        // A leading "!" negates only the code pattern, not the type and class tests.
        bool negado = false;
        if (!linea.empty() && linea[0] == '!') {
            negado = true;
            linea.erase(0, 1);
        }
        // The masks of the program ("*", "?") as SQL patterns.
        for (char& c : linea)
            if (c == '*')
                c = '%';
            else if (c == '?')
                c = '_';
        cond += std::string(alias) + ".cod " + (negado ? "not like '" : "like '") +
                sql_literal_esc(linea) + "'";
        // Masks are joined with "or" and wrapped as " and (...)" so the result can follow an
        // existing where condition; with no masks the result is "".
        if (!condiciones.empty())
            condiciones += " or ";
        condiciones += cond;
    }
    return condiciones.empty() ? std::string() : " and (" + condiciones + ")";
}

// Without mpar, codes ending in "$" are dropped; sin_entidades also drops type 5.
std::string filtro_exportacion_sql(const Ctraslada& opciones, const char* alias, bool sin_entidades)
{
    std::string f = filtro_codigos_sql(opciones, alias);
    if (!opciones.mpar)
        f += formatea(" and %s.cod not like '%%$'", alias);
    if (sin_entidades)
        f += formatea(" and %s.tip<>5", alias);
    return f;
}

/// The writer state; one per export.
class escBC3
{
public:
    // Holds references to the project and options, so both must outlive the writer.
    escBC3(Cpresupuesto& proyecto, Ctraslada& opciones) : m_doc(proyecto), m_op(opciones) {}

    int escribe_bc3(const char* ruta, double total);

    // These are set by exporta_bc3 before escribe_bc3. The excluded roots come from the codes
    // list. m_relaciones holds line ids aligned by index with m_conceptos.
    std::vector<int32_t> m_raices_excluidas;
    std::vector<int32_t> m_conceptos;
    std::vector<int32_t> m_relaciones;

private:
    // One row of codigos_intercambio's query.
    struct Cfila_con {
        int32_t ide, tip, cla;
        std::string cod;
    };

    int codigos_intercambio();
    int escribe_bc3_v();
    int escribe_bc3_c(double total);
    int escribe_bc3_d();
    int escribe_bc3_mediciones(double total);
    int escribe_bc3_m(int32_t padre, const std::string& codigo_padre, const std::string& prefijo);
    int escribe_bc3_m_sueltas();
    /// The `~M` line group of a stored measurement.
    int lineas_medicion(int32_t linea, const std::string& med, std::string& lineas);
    int escribe_bc3_p();
    int escribe_bc3_e();
    int escribe_bc3_t();
    int escribe_bc3_l();
    int escribe_bc3_a();
    int escribe_bc3_g(const char* ruta);

    std::string codigo_bc3(int32_t ide, int32_t tip, int32_t cla, const std::string& cod) const;
    // m_excluidos is filled during the C pass, so later passes only see the exclusions found
    // there.
    bool excluido(int32_t ide) const
    {
        return !m_raices_excluidas.empty() && m_excluidos.count(ide) != 0;
    }
    // An empty selection exports everything; otherwise only the closure built by cierra_seleccion
    // counts.
    bool seleccionado(int32_t ide) const { return m_conceptos.empty() || m_cierre.count(ide) != 0; }
    bool exporta_concepto(int32_t ide) const { return seleccionado(ide) && !excluido(ide); }
    /// A chapter without price left out by the client-firm flag.
    bool sin_precio(int32_t ide, int32_t tip);
    void cierra_seleccion(int32_t ide, int nivel);
    bool dominado(int32_t ide, int32_t raiz, int nivel);
    const std::vector<int32_t>& padres(int32_t ide);
    /// The progress text; 1 when the person asked to stop.
    int avisa(const char* formato, const std::string& codigo);
    /// Opens the record `~tipo|code|` of concept `ide` (columns 2 and 3 of `v` are its class
    /// and code) unless it is the one open, closing that first; 0 or the progress status.
    int abre_registro(char tipo, int32_t ide, int32_t tip, const ado::Valor* v, int32_t& abierto);
    void cierra_registro(int32_t abierto)
    {
        if (abierto != 0) {
            pon('|');
            fin_linea();
        }
    }
    // Runs a statement; the result is its status.
    int consulta(Cconsulta& q, const std::string& sql);
    /// 1 when the query gives rows, 0 when none, -1 when it fails.
    int hay_filas(const char* sql);

    void pon(const std::string& s) { m_buf += s; }
    void pon(const char* s) { m_buf += s; }
    void pon(char c) { m_buf += c; }
    void fin_linea() { m_buf += "\r\n"; }
    int vuelca(bool todo);

    Cpresupuesto& m_doc;
    Ctraslada& m_op;
    // Holds entries only for concepts whose codes clash; codigo_bc3 looks here first.
    std::unordered_map<int32_t, std::string> m_codigos; // exchange codes
    Archivo m_archivo;
    std::string m_buf;
    int m_error_escritura = 0;
    // The current phase; when positive, quantities, prices and measurements come from the fas*
    // tables.
    int32_t m_fase = 0;
    std::set<int32_t> m_excluidos;
    std::set<int32_t> m_cierre;
    std::set<int32_t> m_camino;  // chapters of the measurement walk from the start down
    std::set<int32_t> m_medidas; // lines whose measurement the walk wrote
    // Cached parents per concept, including empty results, so each concept is queried once.
    std::unordered_map<int32_t, std::vector<int32_t>> m_padres;
    std::unordered_map<int32_t, double> m_precios; // concept prices for the client-firm flag
    std::unordered_map<int32_t, std::pair<std::string, std::string>> m_rotulos; // code, summary
    bool m_rotulos_leidos = false;

    const std::pair<std::string, std::string>& rotulo(int32_t ide);
};

// Helpers.

int escBC3::consulta(Cconsulta& q, const std::string& sql)
{
    return q.ejecuta(sql.c_str());
}

// Flushes a full buffer before each progress message. The result is -1 on a write error,
// EXPORTA_INTERRUMPIDA when the person stops, else 0.
int escBC3::avisa(const char* formato, const std::string& codigo)
{
    if (vuelca(false) != 0)
        return -1;
    return persona().texto(formatea(formato, codigo.c_str())) != 0 ? EXPORTA_INTERRUMPIDA : 0;
}

int escBC3::abre_registro(char tipo, int32_t ide, int32_t tip, const ado::Valor* v,
                          int32_t& abierto)
{
    // Rows of the same concept append to its open record, so the callers' queries are ordered by
    // code to keep a concept's rows together.
    if (ide == abierto)
        return 0;
    cierra_registro(abierto);
    // Columns 2 and 3 of the row are the class and code.
    const std::string codigo = codigo_bc3(ide, tip, entero_valor(v[2]), texto_valor(v[3]));
    const std::string letra(1, tipo);
    if (const int e = avisa((letra + ": %s").c_str(), codigo))
        return e;
    pon("~" + letra + "|" + codigo + "|");
    abierto = ide;
    return 0;
}

int escBC3::hay_filas(const char* sql)
{
    Cconsulta q(m_doc);
    if (q.ejecuta(sql) != 0)
        return -1;
    return q.fin() ? 0 : 1;
}

int escBC3::vuelca(bool todo)
{
    // A write error is sticky: every later flush returns it without writing.
    if (m_error_escritura)
        return m_error_escritura;
    if (!todo && m_buf.size() < BLOQUE_ESC)
        return 0;
    // On failure the buffer is kept. A full disk gives -1 with no message; any other failure
    // records the file name.
    if (!m_buf.empty() && m_archivo.graba(m_buf.data(), static_cast<int64_t>(m_buf.size())) != 0) {
        const int codigo = errno;
        m_error_escritura =
            seguro::es_disco_lleno(codigo)
                ? -1
                : error_mensaje("%s (%s)", LEN("Error al escribir archivo"), m_archivo.nombre());
        return m_error_escritura;
    }
    m_buf.clear();
    return 0;
}

std::string escBC3::codigo_bc3(int32_t ide, int32_t tip, int32_t cla, const std::string& cod) const
{
    // Concept 1 is always written as the root code, even under mnoe.
    if (ide == 1)
        return RAIZ_ESC;
    // Type 1 class 0 appends "#" in every mode.
    if (tip == 1 && cla == 0)
        return cod + "#";
    // Without mnoe: a clashing code takes its qualified form from m_codigos. Type 7 classes 0–3,
    // type 5 classes 0–3 and type 2 classes 0–2 keep their code. Type 7 class 4 gets a leading "%"
    // unless it already holds one. Everything else falls through below.
    if (!m_op.mnoe) {
        if (auto it = m_codigos.find(ide); it != m_codigos.end())
            return it->second;
        if (tip == 7 && cla >= 0 && cla <= 3)
            return cod;
        if (tip == 7 && cla == 4)
            return cod.find('%') != std::string::npos ? cod : "%" + cod;
        if ((tip == 5 && cla >= 0 && cla <= 3) || (tip == 2 && cla >= 0 && cla <= 2))
            return cod;
    }
    // The qualified form is type, class and code joined by middle dots, with the class left out
    // when 0: type 3 class 0 "X" gives "3·X". m_codigos always keeps the class.
    std::string r = std::to_string(tip);
    if (cla != 0) {
        r += PUNTO_MEDIO_ESC;
        r += std::to_string(cla);
    }
    r += PUNTO_MEDIO_ESC;
    return r + cod;
}

bool escBC3::sin_precio(int32_t ide, int32_t tip)
{
    // Applies only with the flag and to type 1. The price is read once per concept and cached, and
    // only an exact 0 counts.
    if (!m_op.sin_capitulos_sin_precio || tip != 1)
        return false;
    auto it = m_precios.find(ide);
    if (it == m_precios.end())
        it = m_precios.emplace(ide, m_doc.conceptos().pre(ide)).first;
    return it->second == 0;
}

const std::pair<std::string, std::string>& escBC3::rotulo(int32_t ide)
{
    // The whole label table is loaded on the first call; the flag is set first, so a failed read
    // is not retried. Unknown ids get this empty pair.
    static const std::pair<std::string, std::string> vacio;
    if (!m_rotulos_leidos) {
        m_rotulos_leidos = true;
        Cconsulta q(m_doc);
        if (q.ejecuta("select ide,cod,res from rot") == 0)
            while (!q.fin()) {
                ado::Valor i, c, r;
                if (q.valor_columna_n(0, i) != 0 || q.valor_columna_n(1, c) != 0 ||
                    q.valor_columna_n(2, r) != 0)
                    break;
                m_rotulos[entero_valor(i)] = {texto_valor(c), texto_valor(r)};
                if (q.siguiente() != 0)
                    break;
            }
    }
    auto it = m_rotulos.find(ide);
    return it == m_rotulos.end() ? vacio : it->second;
}

const std::vector<int32_t>& escBC3::padres(int32_t ide)
{
    // Parents are the composite side of lines whose child is ide; the result, even empty, is
    // cached.
    auto it = m_padres.find(ide);
    if (it != m_padres.end())
        return it->second;
    std::vector<int32_t>& v = m_padres[ide];
    Cconsulta q(m_doc);
    if (q.ejecutaf("select com from rcc where des=%d", ide) == 0)
        while (!q.fin()) {
            ado::Valor c;
            if (q.valor_columna_n(0, c) != 0)
                break;
            v.push_back(entero_valor(c));
            if (q.siguiente() != 0)
                break;
        }
    return v;
}

void escBC3::cierra_seleccion(int32_t ide, int nivel)
{
    // Inserted before the depth check, so concepts at depth 20 belong to the closure without being
    // descended. The children are collected and the query is closed before recursing, so no query
    // stays open down the recursion.
    m_cierre.insert(ide);
    if (nivel >= PROFUNDIDAD_ESC)
        return;
    std::vector<int32_t> hijos;
    {
        Cconsulta q(m_doc);
        if (q.ejecutaf("select des from rcc where com=%d", ide) != 0)
            return;
        while (!q.fin()) {
            ado::Valor d;
            if (q.valor_columna_n(0, d) != 0)
                break;
            hijos.push_back(entero_valor(d));
            if (q.siguiente() != 0)
                break;
        }
    }
    for (const int32_t h : hijos)
        cierra_seleccion(h, nivel + 1);
}

bool escBC3::dominado(int32_t ide, int32_t raiz, int nivel)
{
    // True only when every upward path reaches raiz. A concept with no parents, or one also placed
    // under a chapter outside raiz, stays exported, and paths deeper than 20 count as not
    // dominated.
    if (ide == raiz)
        return true;
    if (nivel > PROFUNDIDAD_ESC)
        return false;
    const std::vector<int32_t> p = padres(ide);
    if (p.empty())
        return false;
    for (const int32_t x : p)
        if (!dominado(x, raiz, nivel + 1))
            return false;
    return true;
}

// The driver.

int escBC3::escribe_bc3(const char* ruta, double total)
{
    Cproceso_persona proceso(LEN("Exportando FIEBDC-3"));
    // The phase is read once, so every section uses the same one.
    m_fase = m_doc.fase_actual();
    // The file is written beside its final name and put in place only when complete: a
    // failure or a stop leaves the old file as it was.
    if (seguro::comprueba_reemplazable(ruta) != 0)
        return -1;
    seguro::Temporal temporal(ruta);
    if (temporal.estado() != 0 || m_archivo.abre_nuevo(temporal.nombre()) != 0)
        return -1;
    // 1252 to 850 on every write.
    m_archivo.modo_ansi_oem = m_op.moem ? 1 : 0;
    // The extra room past BLOQUE_ESC lets a record end before the flush is triggered without
    // reallocating.
    m_buf.reserve(BLOQUE_ESC + 65536);
    int e = 0;
    // Keeps the first nonzero status; each later step is guarded by e == 0, so the sections stop
    // at the first failure or stop.
    const auto paso = [&](int estado) {
        if (e == 0)
            e = estado;
        return e == 0;
    };
    // Qualified codes are built only without mnoe, because codigo_bc3 ignores them under mnoe.
    if (!m_op.mnoe)
        paso(codigos_intercambio());
    if (e == 0)
        paso(escribe_bc3_v());
    // C runs before the others because it fills m_excluidos, which D, M, P, E, T, L, A and G test.
    if (e == 0 && (m_op.mres || m_op.mpre || m_op.mfec))
        paso(escribe_bc3_c(total));
    if (e == 0 && m_op.mdes)
        paso(escribe_bc3_d());
    if (e == 0 && m_op.mmed == 1)
        paso(escribe_bc3_mediciones(total));
    if (e == 0 && m_op.mpar)
        paso(escribe_bc3_p());
    if (e == 0 && m_op.mpro)
        paso(escribe_bc3_e());
    if (e == 0 && m_op.mdsc)
        paso(escribe_bc3_t());
    if (e == 0 && m_op.mtex)
        paso(escribe_bc3_l());
    if (e == 0 && m_op.mter)
        paso(escribe_bc3_a());
    if (e == 0 && m_op.mgra)
        paso(escribe_bc3_g(ruta));
    // The error text is copied before the final flush and close can replace ultimo_error; a stop
    // carries no message.
    const std::string error = e != 0 && e != EXPORTA_INTERRUMPIDA ? ultimo_error : "";
    // The remaining buffer is written only when every section succeeded.
    const int v = e == 0 ? vuelca(true) : 0;
    const std::string error_vuelca = v != 0 ? ultimo_error : "";
    // A close failure is returned only when nothing failed before it.
    if (m_archivo.cierra() != 0 && e == 0 && v == 0)
        return -1;
    // The first error is recorded again, so it is the one left after closing.
    if (!error.empty() || !error_vuelca.empty())
        (void)error_pon(!error.empty() ? error.c_str() : error_vuelca.c_str());
    if (e != 0 || v != 0)
        return e != 0 ? e : v;
    // Checked again just before the temporary file takes the final name.
    if (seguro::comprueba_reemplazable(ruta) != 0)
        return -1;
    return temporal.coloca();
}

int escBC3::codigos_intercambio()
{
    Cconsulta q(m_doc);
    // Only types 2, 5 and 7 take part, so a code shared with another type is not qualified. The
    // SQL order type, class breaks ties in the stable sort.
    if (q.ejecuta("select ide,tip,cla,cod from con where tip in (2,5,7) order by cod,tip,cla") != 0)
        return -1;
    std::vector<Cfila_con> filas;
    while (!q.fin()) {
        ado::Valor i, t, c, d;
        if (q.valor_columna_n(0, i) != 0 || q.valor_columna_n(1, t) != 0 ||
            q.valor_columna_n(2, c) != 0 || q.valor_columna_n(3, d) != 0)
            return -1;
        filas.push_back({entero_valor(i), entero_valor(t), entero_valor(c), texto_valor(d)});
        if (q.siguiente() != 0)
            return -1;
    }
    // The runs of equal codes in the program's own order.
    std::stable_sort(filas.begin(), filas.end(), [](const Cfila_con& a, const Cfila_con& b) {
        return compara_texto(a.cod.c_str(), b.cod.c_str(), 0) < 0;
    });
    // Finds runs of codes equal under compara_texto. In a run of two or more, each member gets
    // "type·class·code": type 2 class 1 "A" and type 7 class 1 "A" become "2·1·A" and "7·1·A".
    // Unique codes get no entry.
    for (size_t i = 0; i < filas.size();) {
        size_t j = i + 1;
        while (j < filas.size() &&
               compara_texto(filas[i].cod.c_str(), filas[j].cod.c_str(), 0) == 0)
            ++j;
        if (j - i >= 2)
            for (size_t k = i; k < j; ++k)
                m_codigos[filas[k].ide] =
                    formatea("%d%c%d%c%s", filas[k].tip, PUNTO_MEDIO_ESC, filas[k].cla,
                             PUNTO_MEDIO_ESC, filas[k].cod.c_str());
        i = j;
    }
    return 0;
}

int escBC3::escribe_bc3_v()
{
    if (persona().texto(LEN("Leyendo V")) != 0)
        return EXPORTA_INTERRUMPIDA;
    Ctabcab& cab = m_doc.cabecera();
    // Reads a header setting, "" when absent.
    const auto ajuste = [&](const char* clave) {
        const char* r = res(cab, clave);
        return std::string(r ? r : "");
    };
    // Header: the price scopes.
    std::string cabecera;
    const int32_t ambitos = m_doc.num_ambitos();
    // The scope list lists names 0 through ambitos, one more than the scope count, each ended by a
    // backslash; unnamed ones read "Ámbito n". Without it the field is a lone backslash.
    if (m_op.mamb && ambitos > 0) {
        cabecera = std::string(LEN("ÁMBITOS")) + "\\";
        for (int32_t i = 0; i <= ambitos; ++i) {
            std::string n = m_doc.ambitos().nombre_ambito(i);
            if (n.empty())
                n = formatea("%s %d", LEN("Ámbito"), i);
            limpia_separadores_lista_bc3(n);
            cabecera += n + "\\";
        }
    } else {
        cabecera = "\\";
    }
    std::string propietario;
    // coeprp holds a concept id whose description becomes the owner field; 0 leaves it empty.
    if (const int32_t p = std::atoi(ajuste("coeprp").c_str()); p != 0) {
        const char* d = m_doc.conceptos().descripcion(p, 0);
        propietario = d ? d : "";
        limpia_separadores_bc3(propietario);
    }
    // The comment is cut to 255 bytes before its separators are replaced.
    std::string comentario = ajuste("mailDestino").substr(0, 255);
    limpia_separadores_bc3(comentario);
    const int tipo = std::atoi(ajuste("tipoFichero").c_str());
    const std::string programa = std::string(nombre_programa()) + " " + CUBREL_VERSION;
    const int32_t fecha = fecha_bc3(fecha_trabajo());
    const char* juego = m_op.moem ? "850" : "ANSI";
    // The fields are owner, format with date, program and version, scope header, character set and
    // comment; type fields may follow before the line ends.
    pon(formatea("~V|%s|FIEBDC-3/2007\\%d|%s|%s|%s|%s|", propietario.c_str(), fecha,
                 programa.c_str(), cabecera.c_str(), juego, comentario.c_str()));
    // Type 3 adds the phase and its date as day, month and four-digit year. With no phase, or a
    // failed read, the date is all zeros.
    if (tipo == 3) {
        int32_t fec = 0;
        if (m_fase > 0) {
            Cconsulta q(m_doc);
            if (q.ejecutaf("select fec from fas where ide=%d", m_fase) == 0 && !q.fin()) {
                ado::Valor v;
                if (q.valor_columna_n(0, v) == 0)
                    fec = entero_valor(v);
            }
        }
        pon(formatea("%d|%d|%02d%02d%04d|", 3, m_fase, fec % 100, fec / 100 % 100, fec / 10000));
    } else if (tipo != 0) {
        pon(formatea("%d|", tipo));
    }
    fin_linea();

    // ~K: coefficients, the fourteen decimals of 2007 and the currency.
    const Cajustes& a = m_doc.ajustes();
    // The first field is empty. The second lists coeci, then four header coefficients read with
    // atof, so a missing one becomes 0.
    pon("~K||");
    pon(std::string(real_texto(a.coeci, -1)) + "\\");
    for (const char* k : {"coegg", "coebi", "coead", "coeiva"})
        pon(std::string(real_texto(std::atof(ajuste(k).c_str()), -1)) + "\\");
    pon('|');
    // -1 entries are written as empty subfields; decm fills both the first and the twelfth
    // positions.
    const int32_t decimales[14] = {a.decm, a.deci,   -1,      a.decdfs, a.decr, -1,     a.decu,
                                   a.decp, a.decdes, a.decdn, a.decd,   a.decm, a.decs, a.decdec};
    for (const int32_t d : decimales)
        pon(d < 0 ? std::string("\\") : std::to_string(d) + "\\");
    std::string divisa;
    // Uses the currency row of monb, or row 1 when monb is not positive; no row leaves the code
    // empty.
    if (Ccsvfila* f = fila_moneda(tabla_monedas(), a.monb > 0 ? a.monb : 1))
        divisa = f->texto(MON_CODIGO);
    pon(divisa + "\\|");
    fin_linea();
    return vuelca(false);
}

int escBC3::escribe_bc3_c(double total)
{
    if (persona().texto(LEN("Leyendo C")) != 0)
        return EXPORTA_INTERRUMPIDA;
    // Rebuilt on each export, so the selection and the exclusions of a previous call do not
    // linger.
    m_excluidos.clear();
    m_cierre.clear();
    for (const int32_t c : m_conceptos)
        cierra_seleccion(c, 0);
    // Entities (type 5) are left for ~E. The leading " and " is cut so the filter can follow
    // "where".
    std::string f = filtro_exportacion_sql(m_op, "con", true);
    if (f.compare(0, 5, " and ") == 0)
        f.erase(0, 5);
    std::string sql;
    // With a phase, prices and scopes come from fascon, and concepts with no fascon row in that
    // phase are not listed.
    if (m_fase > 0)
        sql = formatea(
            "select con.ide,tip,cla,cod,uni,res,fascon.pre,fascon.amb,fec,con.codpar "
            "from con,fascon where %s %s fascon.con=con.ide and fascon.fas=%d order by cod",
            f.c_str(), f.empty() ? "" : "and", m_fase);
    else
        sql = formatea("select ide,tip,cla,cod,uni,res,pre,amb,fec,con.codpar from con %s %s "
                       "order by cod",
                       f.empty() ? "" : "where", f.c_str());
    Cconsulta q(m_doc);
    if (consulta(q, sql) != 0)
        return -1;
    const int32_t ambitos = m_doc.num_ambitos();
    const int32_t actual = m_doc.ambito_actual();
    while (!q.fin()) {
        ado::Valor v[10];
        for (int i = 0; i < 10; ++i)
            if (q.valor_columna_n(i, v[i]) != 0)
                return -1;
        const int32_t ide = entero_valor(v[0]), tip = entero_valor(v[1]), cla = entero_valor(v[2]);
        const std::string cod = texto_valor(v[3]);
        const double precio = real_valor(v[6]);
        // Parts (codpar set) and zero-priced chapters under the flag are skipped before any
        // progress is shown.
        if (!texto_valor(v[9]).empty() ||
            (m_op.sin_capitulos_sin_precio && tip == 1 && precio == 0)) {
            if (q.siguiente() != 0)
                return -1;
            continue;
        }
        const std::string codigo = codigo_bc3(ide, tip, cla, cod);
        if (const int e = avisa("C: %s", codigo))
            return e;
        bool salta = false;
        // A concept under any excluded root is recorded in m_excluidos and left out here and in
        // the later sections.
        if (!m_raices_excluidas.empty()) {
            for (const int32_t r : m_raices_excluidas)
                if (dominado(ide, r, 0)) {
                    m_excluidos.insert(ide);
                    salta = true;
                    break;
                }
        }
        // With a selection, only the closure and the root are written.
        if (!salta && !m_conceptos.empty() && ide != 1 && m_cierre.count(ide) == 0)
            salta = true;
        if (salta) {
            if (q.siguiente() != 0)
                return -1;
            continue;
        }
        pon("~C|" + codigo + "|");
        const int32_t uni = entero_valor(v[4]);
        if (m_op.mres && uni != 0) {
            std::string u = rotulo(uni).first;
            limpia_separadores_bc3(u);
            pon(u);
        }
        pon('|');
        if (m_op.mres) {
            std::string r = texto_valor(v[5]);
            limpia_separadores_bc3(r);
            pon(r);
        }
        pon('|');
        if (m_op.mpre) {
            // The root takes the selection total computed by exporta_bc3 when it is positive.
            const double base = ide == 1 && total > 0 ? total : precio;
            const std::string amb = texto_valor(v[7]);
            // With scopes and a scope text: mamb writes the base, then prices 1..ambitos, where a
            // missing scope (NaN) is written empty. Otherwise only the current scope's price is
            // written, or nothing when no scope is current.
            if (ambitos > 0 && !amb.empty()) {
                const double nan = std::numeric_limits<double>::quiet_NaN();
                const auto de_ambito = [&](int32_t n) {
                    const double x = precio_ambito(amb.c_str(), n, nan);
                    return std::isnan(x) ? 0.0 : x;
                };
                if (m_op.mamb) {
                    pon(std::string(real_texto(base, -1)) + "\\");
                    for (int32_t n = 1; n <= ambitos; ++n)
                        pon(corto_esc(de_ambito(n)) + "\\");
                } else {
                    pon(actual > 0 ? corto_esc(de_ambito(actual)) : std::string());
                }
            } else {
                pon(corto_esc(base));
            }
        }
        pon('|');
        if (m_op.mfec) {
            const int32_t fec = entero_valor(v[8]);
            if (fec != 0)
                pon(std::to_string(fecha_bc3(fec)));
        }
        pon('|');
        pon(tipo_bc3(tip, cla));
        pon('|');
        fin_linea();
        if (q.siguiente() != 0)
            return -1;
    }
    return vuelca(false);
}

int escBC3::escribe_bc3_d()
{
    if (persona().texto(LEN("Leyendo D")) != 0)
        return EXPORTA_INTERRUMPIDA;
    const std::string f1 = filtro_exportacion_sql(m_op, "con1", false);
    const std::string f2 = filtro_exportacion_sql(m_op, "con2", false);
    // mdes 2 keeps only decompositions of type 1 parents.
    const char* carpetas = m_op.mdes == 2 ? "and con1.tip=1 " : "";
    std::string sql;
    // Lines are ordered by parent type, class and code, then position, so each parent's lines are
    // contiguous and form one ~D.
    if (m_fase > 0)
        sql = formatea("select fasrcc.can, fasrcc.fac, con1.ide,con1.tip,con1.cla,con1.cod, "
                       "con2.ide,con2.tip,con2.cla,con2.cod, rcc.ide, con1.codpar "
                       "from rcc, fasrcc, con as con1, con as con2 "
                       "where con1.ide=rcc.com %s %sand con2.ide=rcc.des %s "
                       "and fasrcc.rcc=rcc.ide and fasrcc.fas=%d "
                       "order by con1.tip, con1.cla, con1.cod, rcc.pos",
                       f1.c_str(), carpetas, f2.c_str(), m_fase);
    else
        sql = formatea("select rcc.can, fac, con1.ide,con1.tip,con1.cla,con1.cod, "
                       "con2.ide,con2.tip,con2.cla,con2.cod, rcc.ide,con1.codpar "
                       "from rcc, con as con1, con as con2 "
                       "where con1.ide=rcc.com %s %sand con2.ide=rcc.des %s "
                       "order by con1.tip, con1.cla, con1.cod, rcc.pos",
                       f1.c_str(), carpetas, f2.c_str());
    Cconsulta q(m_doc);
    if (consulta(q, sql) != 0)
        return -1;
    const int decr = m_doc.ajustes().decr;
    // A selection that includes lines puts the chosen lines under the root. A selection of
    // concepts alone lists those concepts in a root ~D after the loop.
    const bool por_lineas =
        !m_conceptos.empty() &&
        std::any_of(m_relaciones.begin(), m_relaciones.end(), [](int32_t r) { return r != 0; });
    const std::set<int32_t> elegidas(m_relaciones.begin(), m_relaciones.end());
    int32_t abierto = 0; // parent of the open line
    bool raiz_abierta = false;
    while (!q.fin()) {
        ado::Valor v[12];
        for (int i = 0; i < 12; ++i)
            if (q.valor_columna_n(i, v[i]) != 0)
                return -1;
        double can = real_valor(v[0]), fac = real_valor(v[1]);
        const int32_t p = entero_valor(v[2]), pt = entero_valor(v[3]), pc = entero_valor(v[4]);
        const int32_t h = entero_valor(v[6]), ht = entero_valor(v[7]), hc = entero_valor(v[8]);
        const int32_t linea = entero_valor(v[10]);
        bool salta = excluido(p) || excluido(h) || sin_precio(p, pt) || sin_precio(h, ht) ||
                     !texto_valor(v[11]).empty();
        bool raiz = false;
        // A chosen line goes under the root; any other line needs both ends in the closure.
        if (!salta && !m_conceptos.empty() && !m_relaciones.empty()) {
            if (elegidas.count(linea) != 0 && linea != 0)
                raiz = true;
            else if (!(seleccionado(p) && seleccionado(h)))
                salta = true;
        }
        if (!salta) {
            // Without measurements, a chapter's non-chapter lines are written with empty factor
            // and quantity, since corto_esc and decimales_esc give "" for 0.
            if (m_op.mmed == 0 && pt == 1 && ht != 1)
                can = fac = 0;
            // Lines of the selection become the decomposition of the file's root.
            const int32_t clave = raiz ? -1 : p;
            // Opens a new ~D when the parent changes, or at the first root line. abierto starts at
            // 0, and the -1 root key still closes properly.
            if (clave != abierto || (raiz && !raiz_abierta)) {
                if (abierto != 0) {
                    pon('|');
                    fin_linea();
                }
                const std::string cp = codigo_bc3(p, pt, pc, texto_valor(v[5]));
                if (const int e = avisa("D: %s", cp))
                    return e;
                pon("~D|" + (raiz ? std::string(RAIZ_ESC) : cp) + "|");
                abierto = clave;
                raiz_abierta = raiz;
            }
            // Each child entry is "code\factor\quantity\", with the quantity at decr decimals.
            pon(codigo_bc3(h, ht, hc, texto_valor(v[9])) + "\\" + corto_esc(fac) + "\\" +
                decimales_esc(can, decr) + "\\");
        }
        if (q.siguiente() != 0)
            return -1;
    }
    if (abierto != 0) {
        pon('|');
        fin_linea();
    }
    // Each selected concept goes under the root with empty factor and quantity; its code is read
    // by its own query.
    if (!m_conceptos.empty() && !por_lineas) {
        Ccontab& con = m_doc.conceptos();
        pon(std::string("~D|") + RAIZ_ESC + "|");
        for (const int32_t c : m_conceptos) {
            Cconsulta qc(m_doc);
            std::string codigo;
            if (qc.ejecutaf("select cod from con where ide=%d", c) == 0 && !qc.fin()) {
                ado::Valor x;
                if (qc.valor_columna_n(0, x) == 0)
                    codigo = texto_valor(x);
            }
            pon(codigo_bc3(c, con.tip(c), con.cla(c), codigo) + "\\\\\\");
        }
        pon('|');
        fin_linea();
    }
    return vuelca(false);
}

int escBC3::escribe_bc3_mediciones(double total)
{
    if (persona().texto(LEN("Leyendo M")) != 0)
        return EXPORTA_INTERRUMPIDA;
    // Without a phase, the section ends early: 0 when no line stores a measurement, -1 when the
    // query fails. With a phase the walk always runs.
    if (m_fase == 0) {
        if (const int h = hay_filas("select ide from rcc where med is not null"); h <= 0)
            return h;
    }
    // A selection of lines writes the measurements of the concept they come from (the one
    // open in the budget window when they were picked).
    int32_t inicio = 1;
    // total is nonzero only for a selection. The parent of the first nonzero line becomes the
    // start, and later lines are not looked at.
    if (total != 0)
        for (const int32_t r : m_relaciones)
            if (r != 0) {
                Cconsulta q(m_doc);
                if (q.ejecutaf("select com from rcc where ide=%d", r) == 0 && !q.fin()) {
                    ado::Valor v;
                    if (q.valor_columna_n(0, v) == 0 && entero_valor(v) > 0)
                        inicio = entero_valor(v);
                }
                break;
            }
    // The start is marked as on the path so a cycle cannot re-enter it.
    m_camino = {inicio};
    // The root code names the parent even when the walk starts at another concept.
    if (const int e = escribe_bc3_m(inicio, RAIZ_ESC, ""))
        return e;
    // Only a whole export adds the loose lines.
    return total == 0 ? escribe_bc3_m_sueltas() : 0;
}

int escBC3::lineas_medicion(int32_t linea, const std::string& med, std::string& lineas)
{
    // The stored bytes are copied into a list, decompressed in place and parsed for this line and
    // phase. The text from exporta_bc3 is appended to lineas, and its status is ignored.
    Clis b(1);
    if (b.inserta(-1, static_cast<int>(med.size()), med.data()) != 0)
        return -1;
    if (const int e = descomprime_lista(b))
        return e;
    gesmed m(&m_doc, m_fase);
    m.pon_relacion(linea);
    if (b.numero() > 0)
        if (const int e = m.analiza(std::string_view(b.datos(), static_cast<size_t>(b.numero()))))
            return e;
    (void)m.exporta_bc3(lineas, false);
    return 0;
}

int escBC3::escribe_bc3_m_sueltas()
{
    // The walk from the root only goes down through chapters: the measured lines of unit
    // items, and those of branches outside the root's tree, follow without positions (their
    // parent and child name the line), so that no measurement is lost.
    const std::string f1 = filtro_exportacion_sql(m_op, "con1", false);
    // The loose pass reads every measured line in parent-code and position order. With a phase,
    // only phase rows with a nonzero quantity are kept, and column 2 is the phase row that holds
    // the measurement.
    const std::string f2 = filtro_exportacion_sql(m_op, "con2", false);
    std::string sql;
    if (m_fase > 0)
        sql =
            formatea("select rcc.ide, fasrcc.can, fasrcc.ide, con1.ide,con1.tip,con1.cla,con1.cod, "
                     "con2.ide,con2.tip,con2.cla,con2.cod, con1.codpar "
                     "from rcc, fasrcc, con as con1, con as con2 where fasrcc.med is not null "
                     "and con1.ide=rcc.com %s and con2.ide=rcc.des %s and fasrcc.rcc=rcc.ide "
                     "and fasrcc.fas=%d and fasrcc.can<>0 order by con1.cod, rcc.pos",
                     f1.c_str(), f2.c_str(), m_fase);
    else
        sql = formatea("select rcc.ide, rcc.can, rcc.ide, con1.ide,con1.tip,con1.cla,con1.cod, "
                       "con2.ide,con2.tip,con2.cla,con2.cod, con1.codpar "
                       "from rcc, con as con1, con as con2 where rcc.med is not null "
                       "and con1.ide=rcc.com %s and con2.ide=rcc.des %s order by con1.cod, rcc.pos",
                       f1.c_str(), f2.c_str());
    Cconsulta q(m_doc);
    if (consulta(q, sql) != 0)
        return -1;
    const int decm = m_doc.ajustes().decm;
    while (!q.fin()) {
        ado::Valor v[12];
        for (int i = 0; i < 12; ++i)
            if (q.valor_columna_n(i, v[i]) != 0)
                return -1;
        const int32_t linea = entero_valor(v[0]);
        const int32_t p = entero_valor(v[3]), pt = entero_valor(v[4]);
        const int32_t h = entero_valor(v[7]), ht = entero_valor(v[8]);
        // Lines the walk already wrote (m_medidas), parts, excluded or unselected ends and
        // zero-priced chapters are skipped.
        if (m_medidas.count(linea) == 0 && texto_valor(v[11]).empty() && exporta_concepto(p) &&
            exporta_concepto(h) && !sin_precio(p, pt) && !sin_precio(h, ht)) {
            const std::string cp = codigo_bc3(p, pt, entero_valor(v[5]), texto_valor(v[6]));
            const std::string ch = codigo_bc3(h, ht, entero_valor(v[9]), texto_valor(v[10]));
            if (const int e = avisa("M: %s", ch))
                return e;
            // The stored lines are read only for the few lines the walk missed.
            std::string med;
            {
                // Reads the stored measurement from the phase table when a phase is set, otherwise
                // from the line table.
                Cconsulta qm(m_doc);
                if (qm.ejecutaf("select med from %s where ide=%d", m_fase > 0 ? "fasrcc" : "rcc",
                                entero_valor(v[2])) != 0)
                    return -1;
                ado::Valor x;
                if (!qm.fin() && qm.valor_columna_n(0, x) == 0)
                    med = texto_valor(x);
            }
            std::string lineas;
            if (!med.empty()) {
                if (const int e = lineas_medicion(linea, med, lineas))
                    return e;
                // The position field stays empty, and the quantity is written at decm decimals.
                pon("~M|" + cp + "\\" + ch + "||" + decimales_esc(real_valor(v[1]), decm) + "|");
                pon(lineas);
                pon('|');
                fin_linea();
            }
        }
        if (q.siguiente() != 0)
            return -1;
    }
    return vuelca(false);
}

int escBC3::escribe_bc3_m(int32_t padre, const std::string& codigo_padre,
                          const std::string& prefijo)
{
    const std::string f = filtro_exportacion_sql(m_op, "con", false);
    std::string sql;
    // Reads the children of padre in position order; with a phase, only rows with a nonzero phase
    // quantity.
    if (m_fase > 0)
        sql = formatea("select rcc.ide, des, tip, cla, cod, fasrcc.can, fasrcc.med, con.ide from "
                       "rcc,con,fasrcc where com=%d and con.ide=des %s and fasrcc.rcc=rcc.ide and "
                       "fasrcc.fas=%d and fasrcc.can<>0 order by pos",
                       padre, f.c_str(), m_fase);
    else
        sql = formatea("select rcc.ide, des, tip, cla, cod, can, med, con.ide from rcc,con where "
                       "com=%d and con.ide=des %s order by pos",
                       padre, f.c_str());
    // All rows are read and the query is closed before writing and recursing, so only one query is
    // open at a time.
    struct Cfila_m {
        int32_t linea, hijo, tip, cla;
        std::string cod;
        double can;
        std::string med;
    };
    std::vector<Cfila_m> filas;
    {
        Cconsulta q(m_doc);
        if (consulta(q, sql) != 0)
            return -1;
        while (!q.fin()) {
            ado::Valor v[7];
            for (int i = 0; i < 7; ++i)
                if (q.valor_columna_n(i, v[i]) != 0)
                    return -1;
            filas.push_back({entero_valor(v[0]), entero_valor(v[1]), entero_valor(v[2]),
                             entero_valor(v[3]), texto_valor(v[4]), real_valor(v[5]),
                             texto_valor(v[6])});
            if (q.siguiente() != 0)
                return -1;
        }
    }
    const int decm = m_doc.ajustes().decm;
    // Counts every row, including skipped ones, so a written line keeps its place: if the first
    // row is skipped, the second is still written as "2".
    int contador = 1;
    for (const Cfila_m& r : filas) {
        const int posicion = contador++;
        if (!exporta_concepto(r.hijo) || sin_precio(r.hijo, r.tip))
            continue;
        const std::string codigo = codigo_bc3(r.hijo, r.tip, r.cla, r.cod);
        if (const int e = avisa("M: %s", codigo))
            return e;
        // The path is "parent\child", and positions nest with backslashes: "2\3" is the third line
        // under the second line.
        const std::string camino = codigo_padre + "\\" + codigo;
        const std::string pos = prefijo + (prefijo.empty() ? "" : "\\") + std::to_string(posicion);
        // A stored measurement writes the full record and marks the line in m_medidas, so the
        // loose pass skips it.
        if (!r.med.empty()) {
            std::string lineas;
            if (const int e = lineas_medicion(r.linea, r.med, lineas))
                return e;
            pon("~M|" + camino + "|" + pos + "|" + decimales_esc(r.can, decm) + "|");
            pon(lineas);
            pon('|');
            fin_linea();
            m_medidas.insert(r.linea);
        } else if (r.tip != 1 && m_op.mdes == 0) {
            pon("~M|" + camino + "|" + pos + "|" + decimales_esc(r.can, decm) + "||");
            fin_linea();
        }
        // Every chapter is walked, also one of quantity 0 (files of other programs leave the
        // quantities of chapters empty, and their measurements would be lost); a chapter
        // already on the way down is not walked again.
        if (r.tip == 1 && m_camino.insert(r.hijo).second) {
            // m_camino holds just the current path: a chapter reached through two branches is
            // walked in each, while a cycle is cut.
            const int e = escribe_bc3_m(r.hijo, codigo, pos);
            m_camino.erase(r.hijo);
            if (e)
                return e;
        }
    }
    return vuelca(false);
}

int escBC3::escribe_bc3_p()
{
    if (persona().texto(LEN("Leyendo P")) != 0)
        return EXPORTA_INTERRUMPIDA;
    // No parametric concepts: 0 with nothing written; -1 when the query fails.
    if (const int h = hay_filas("select ide from conpar"); h <= 0)
        return h;
    bool biblioteca = false;
    // With par_dll, a ~P with empty code carries the absolute path with a "dll" extension. The
    // root's own ~P is then skipped, and the other ~P records carry no program text.
    if (const char* dll = res(m_doc.cabecera(), "par_dll"); dll && *dll) {
        std::string ruta = camino_absoluto("", dll, "dll");
        limpia_separadores_bc3(ruta);
        pon("~P|||" + ruta + "|");
        fin_linea();
        biblioteca = true;
    }
    Cconsulta q(m_doc);
    if (consulta(q, "select con.ide, tip,cla,cod,uni, pro from conpar,con where "
                    "con.ide=conpar.ide " +
                        filtro_exportacion_sql(m_op, "con", false) + " order by cod") != 0)
        return -1;
    while (!q.fin()) {
        ado::Valor v[6];
        for (int i = 0; i < 6; ++i)
            if (q.valor_columna_n(i, v[i]) != 0)
                return -1;
        const int32_t ide = entero_valor(v[0]), tip = entero_valor(v[1]);
        if (exporta_concepto(ide) && !sin_precio(ide, tip) && !(ide == 1 && biblioteca)) {
            // The root's ~P has an empty code.
            const std::string codigo =
                ide == 1 ? std::string()
                         : codigo_bc3(ide, tip, entero_valor(v[2]), texto_valor(v[3]));
            if (const int e = avisa("P: %s", codigo))
                return e;
            pon("~P|" + codigo + "|");
            if (!biblioteca) {
                std::string pro = texto_valor(v[5]);
                limpia_separadores_bc3(pro);
                pon(pro);
            }
            pon('|');
            fin_linea();
        }
        if (q.siguiente() != 0)
            return -1;
    }
    return vuelca(false);
}

int escBC3::escribe_bc3_e()
{
    if (persona().texto(LEN("Leyendo E")) != 0)
        return EXPORTA_INTERRUMPIDA;
    Cconsulta q(m_doc);
    if (consulta(q, "select con.ide, cla,cod,res,tex, cif,nom,per,tel,fax,ele,web, "
                    "dir,dirloc,dirpro from ent,con where con.ide=ent.ide " +
                        filtro_exportacion_sql(m_op, "con", false) + " order by cod") != 0)
        return -1;
    while (!q.fin()) {
        ado::Valor v[15];
        for (int i = 0; i < 15; ++i)
            if (q.valor_columna_n(i, v[i]) != 0)
                return -1;
        const int32_t ide = entero_valor(v[0]), cla = entero_valor(v[1]);
        if (exporta_concepto(ide)) {
            // Written with type 5, matching how entities are coded elsewhere.
            const std::string codigo = codigo_bc3(ide, 5, cla, texto_valor(v[2]));
            if (const int e = avisa("E: %s", codigo))
                return e;
            // Classes 1, 2 and 3 map to C, D and R; any other class leaves the subfield empty.
            const char* letra = cla == 1 ? "C" : cla == 2 ? "D" : cla == 3 ? "R" : "";
            std::string r = texto_valor(v[3]), t = texto_valor(v[4]);
            limpia_separadores_bc3(r);
            limpia_separadores_bc3(t);
            pon("~E|" + codigo + "|" + r + "|" + t + "|");
            // Each subfield has list separators replaced and is ended by a backslash.
            const auto sub = [&](std::string s) {
                limpia_separadores_lista_bc3(s);
                pon(s + "\\");
            };
            // The locality and province columns are label ids resolved through rotulo; 0 leaves
            // the subfield empty.
            const int32_t loc = entero_valor(v[13]), pro = entero_valor(v[14]);
            sub(letra);
            sub(texto_valor(v[6]));
            sub(texto_valor(v[12]));
            sub(loc ? rotulo(loc).first : std::string());
            sub(loc ? rotulo(loc).second : std::string());
            // A province read from a file is a label named by its text, without summary.
            sub(!pro                          ? std::string()
                : !rotulo(pro).second.empty() ? rotulo(pro).second
                                              : rotulo(pro).first);
            sub("");
            sub(texto_valor(v[8]));
            sub(texto_valor(v[9]));
            sub(texto_valor(v[7]));
            pon('|');
            sub(texto_valor(v[5]));
            sub(texto_valor(v[11]));
            sub(texto_valor(v[10]));
            pon('|');
            fin_linea();
        }
        if (q.siguiente() != 0)
            return -1;
    }
    return vuelca(false);
}

int escBC3::escribe_bc3_t()
{
    if (persona().texto(LEN("Leyendo T")) != 0)
        return EXPORTA_INTERRUMPIDA;
    const std::string f = filtro_exportacion_sql(m_op, "con", false);
    {
        Cconsulta q(m_doc);
        // Entities are excluded, their text goes in ~E. Parts, excluded concepts, zero-priced
        // chapters and empty texts are skipped.
        if (consulta(q, "select ide,tip,cla,cod,tex,codpar from con where tip<>5 and tex is not "
                        "null " +
                            f + " order by cod") != 0)
            return -1;
        while (!q.fin()) {
            ado::Valor v[6];
            for (int i = 0; i < 6; ++i)
                if (q.valor_columna_n(i, v[i]) != 0)
                    return -1;
            const int32_t ide = entero_valor(v[0]), tip = entero_valor(v[1]);
            std::string tex = texto_valor(v[4]);
            if (texto_valor(v[5]).empty() && exporta_concepto(ide) && !sin_precio(ide, tip) &&
                !tex.empty()) {
                const std::string codigo =
                    codigo_bc3(ide, tip, entero_valor(v[2]), texto_valor(v[3]));
                if (const int e = avisa("T: %s", codigo))
                    return e;
                limpia_separadores_bc3(tex);
                pon("~T|" + codigo + "|");
                pon(tex);
                pon('|');
                fin_linea();
            }
            if (q.siguiente() != 0)
                return -1;
        }
    }
    // Folders: header, folder text and concept text joined by middle dots.
    Cconsulta q(m_doc);
    // A folder concept with text of its own gets a ~T in both passes.
    if (consulta(q, "select con.ide,cla,cod, cab,car.tex,con.tex from con,car where con.tip=1 "
                    "and cla>0 " +
                        f + " and car.ide=con.ide order by cod") != 0)
        return -1;
    while (!q.fin()) {
        ado::Valor v[6];
        for (int i = 0; i < 6; ++i)
            if (q.valor_columna_n(i, v[i]) != 0)
                return -1;
        const int32_t ide = entero_valor(v[0]);
        if (exporta_concepto(ide)) {
            const std::string codigo = codigo_bc3(ide, 1, entero_valor(v[1]), texto_valor(v[2]));
            if (const int e = avisa("T: %s", codigo))
                return e;
            std::string a = texto_valor(v[3]), b = texto_valor(v[4]), c = texto_valor(v[5]);
            limpia_separadores_bc3(a);
            limpia_separadores_bc3(b);
            limpia_separadores_bc3(c);
            pon("~T|" + codigo + "|" + a + PUNTO_MEDIO_ESC + b + PUNTO_MEDIO_ESC + c + "|");
            fin_linea();
        }
        if (q.siguiente() != 0)
            return -1;
    }
    return vuelca(false);
}

int escBC3::escribe_bc3_l()
{
    if (persona().texto(LEN("Leyendo L")) != 0)
        return EXPORTA_INTERRUMPIDA;
    // Labels are written only when some text exists.
    if (const int h = hay_filas("select ide from tex"); h <= 0)
        return h;
    {
        Cconsulta q(m_doc);
        // Type 10 labels go in one ~L record with an empty code, as "code\summary\" pairs.
        if (q.ejecutaf("select cod,res from rot where tip=%d order by cod", 10) != 0)
            return -1;
        pon("~L||");
        while (!q.fin()) {
            ado::Valor c, r;
            if (q.valor_columna_n(0, c) != 0 || q.valor_columna_n(1, r) != 0)
                return -1;
            std::string a = texto_valor(c), b = texto_valor(r);
            limpia_separadores_lista_bc3(a);
            limpia_separadores_lista_bc3(b);
            pon(a + "\\" + b + "\\");
            if (q.siguiente() != 0)
                return -1;
        }
        pon('|');
        fin_linea();
    }
    Cconsulta q(m_doc);
    // Each concept's texts share one ~L record through abre_registro. The label code is cut to 255
    // bytes and written without separator replacement, and the text follows with separators
    // replaced.
    if (consulta(q, "select con.ide,con.tip,con.cla,con.cod, rot.cod, tex.tex, con.codpar from "
                    "tex,con,rot where con.ide=tex.con and rot.ide=tex.rot " +
                        filtro_exportacion_sql(m_op, "con", false) + " order by con.cod") != 0)
        return -1;
    int32_t abierto = 0;
    while (!q.fin()) {
        ado::Valor v[7];
        for (int i = 0; i < 7; ++i)
            if (q.valor_columna_n(i, v[i]) != 0)
                return -1;
        const int32_t ide = entero_valor(v[0]), tip = entero_valor(v[1]);
        if (texto_valor(v[6]).empty() && exporta_concepto(ide) && !sin_precio(ide, tip)) {
            if (const int e = abre_registro('L', ide, tip, v, abierto))
                return e;
            std::string t = texto_valor(v[5]);
            limpia_separadores_lista_bc3(t);
            pon(texto_valor(v[4]).substr(0, 255) + "\\");
            pon(t);
            pon('\\');
        }
        if (q.siguiente() != 0)
            return -1;
    }
    // Closes the record of the last concept, if one was opened.
    cierra_registro(abierto);
    return vuelca(false);
}

int escBC3::escribe_bc3_a()
{
    if (persona().texto(LEN("Leyendo A")) != 0)
        return EXPORTA_INTERRUMPIDA;
    // No term links: 0 with nothing written.
    if (const int h = hay_filas("select ide from rct"); h <= 0)
        return h;
    Cconsulta q(m_doc);
    if (consulta(q, "select con.ide, con.tip, con.cla, con.cod, ter.cod from rct,con,ter where "
                    "con.ide=rct.con and ter.ide=rct.ter " +
                        filtro_exportacion_sql(m_op, "con", false) + " order by con.cod") != 0)
        return -1;
    int32_t abierto = 0;
    while (!q.fin()) {
        ado::Valor v[5];
        for (int i = 0; i < 5; ++i)
            if (q.valor_columna_n(i, v[i]) != 0)
                return -1;
        const int32_t ide = entero_valor(v[0]), tip = entero_valor(v[1]);
        if (exporta_concepto(ide) && !sin_precio(ide, tip)) {
            // The terms of one concept share a single ~A record, each followed by a backslash.
            if (const int e = abre_registro('A', ide, tip, v, abierto))
                return e;
            std::string t = texto_valor(v[4]);
            limpia_separadores_lista_bc3(t);
            pon(t + "\\");
        }
        if (q.siguiente() != 0)
            return -1;
    }
    cierra_registro(abierto);
    return vuelca(false);
}

int escBC3::escribe_bc3_g(const char* ruta)
{
    if (persona().texto(LEN("Leyendo G")) != 0)
        return EXPORTA_INTERRUMPIDA;
    if (const int h = hay_filas("select ide from rcg"); h <= 0)
        return h;
    // The copies go beside the file, or for a BCZ to the folder named after the project.
    std::string carpeta;
    // For a BCZ, the folder sits beside the project file and is named after it, the same folder
    // exporta_bcz packs.
    if (m_op.mbcz) {
        const char* c = arccamino(m_doc.archivo.c_str(), true);
        const char* n = arcnombre(m_doc.archivo.c_str(), false);
        carpeta = std::string(c && *c ? c : ".") + "/" + (n ? n : "");
    } else {
        const char* c = arccamino(ruta, true);
        carpeta = c && *c ? c : ".";
    }
    // When there is no graphics table, only the names are written.
    Ctabgra* gra = tabla_graficos(m_doc);
    Cconsulta q(m_doc);
    if (consulta(q, "select con.ide, con.tip, con.cla, con.cod, gra.ide, gra.cod from rcg,con,gra "
                    "where con.ide=rcg.con and gra.ide=rcg.gra " +
                        filtro_exportacion_sql(m_op, "con", false) + " order by con.cod,rcg.pos") !=
        0)
        return -1;
    int32_t abierto = 0;
    while (!q.fin()) {
        ado::Valor v[6];
        for (int i = 0; i < 6; ++i)
            if (q.valor_columna_n(i, v[i]) != 0)
                return -1;
        const int32_t ide = entero_valor(v[0]), tip = entero_valor(v[1]);
        if (exporta_concepto(ide) && !sin_precio(ide, tip)) {
            if (const int e = abre_registro('G', ide, tip, v, abierto))
                return e;
            const std::string cod = texto_valor(v[5]);
            std::string t = cod;
            limpia_separadores_lista_bc3(t);
            pon(t + "\\");
            // A copy of the graphic; a name that would leave the folder is not written.
            if (gra) {
                std::string nombre;
                Clis bytes(1);
                Csilencio silencio;
                if (nombre_grafico(*gra, entero_valor(v[4]), nombre, bytes, GRAFICO_COMPLETO) ==
                        0 &&
                    bytes.numero() > 0) {
                    // The write status is ignored, so a copy that cannot be written does not stop
                    // the export.
                    const std::string destino = une_ruta_segura(carpeta, cod.c_str());
                    if (!destino.empty())
                        (void)arcgraba(destino.c_str(), bytes);
                }
            }
        }
        if (q.siguiente() != 0)
            return -1;
    }
    cierra_registro(abierto);
    return vuelca(false);
}

// Entries.

int exporta_bc3(Cpresupuesto& proyecto, const char* ruta, Ctraslada* opciones, const char* codigos,
                const std::vector<int32_t>* relaciones, const std::vector<int32_t>* conceptos)
{
    // Null options run the export with a default-built Ctraslada.
    if (!opciones) {
        Ctraslada propias;
        return exporta_bc3(proyecto, ruta, &propias, codigos, relaciones, conceptos);
    }
    escBC3 esc(proyecto, *opciones);
    double total = 0;
    // Chapters add their price. Other concepts add price times the quantity of the line at the
    // same index, or times 1 when there is none. A chapter of 100 plus an item of 5 on a line of
    // quantity 3 gives 115.
    if (conceptos) {
        Ccontab& con = proyecto.conceptos();
        for (size_t i = 0; i < conceptos->size(); ++i) {
            const int32_t c = (*conceptos)[i];
            if (con.tip(c) == 1) {
                total += con.pre(c);
                continue;
            }
            double can = 1;
            if (relaciones && i < relaciones->size() && (*relaciones)[i] != 0) {
                Cconsulta q(proyecto);
                if (q.ejecutaf("select can from rcc where ide=%d", (*relaciones)[i]) == 0 &&
                    !q.fin()) {
                    ado::Valor v;
                    if (q.valor_columna_n(0, v) == 0)
                        can = real_valor(v);
                }
            }
            total += con.pre(c) * can;
        }
    }
    // A comma-separated list of chapter codes, trimmed of blanks. Each is looked up as type 1;
    // codes not found are ignored without a message.
    if (codigos && *codigos) {
        std::string s = codigos;
        size_t p = 0;
        while (p <= s.size()) {
            size_t c = s.find(',', p);
            if (c == std::string::npos)
                c = s.size();
            std::string cod = s.substr(p, c - p);
            p = c + 1;
            while (!cod.empty() && cod.back() == ' ')
                cod.pop_back();
            while (!cod.empty() && cod.front() == ' ')
                cod.erase(0, 1);
            if (cod.empty())
                continue;
            Csilencio silencio;
            if (const int32_t ide = proyecto.conceptos().busca_tipo_codigo(1, cod.c_str()); ide > 0)
                esc.m_raices_excluidas.push_back(ide);
        }
    }
    if (relaciones)
        esc.m_relaciones = *relaciones;
    if (conceptos)
        esc.m_conceptos = *conceptos;
    return esc.escribe_bc3(ruta, total);
}

int exporta_bc3_carpeta(Cpresupuesto& proyecto, const char* elegido, Ctraslada& opciones,
                        std::string* escrito)
{
    // The plain BC3 is written into a folder beside the chosen name, as "folder/name/name.bc3".
    // The folder's creation status is ignored.
    opciones.mbcz = 0;
    const char* c = arccamino(elegido, true);
    const std::string carpeta = std::string(c && *c ? c : ".") + "/" + arcnombre(elegido, false);
    (void)dircrea(carpeta.c_str(), false);
    const std::string ruta = carpeta + "/" + arcnombre(elegido, false) + ".bc3";
    // The path is reported even when the export fails.
    if (escrito)
        *escrito = ruta;
    return exporta_bc3(proyecto, ruta.c_str(), &opciones);
}

int exporta_bcz(Cpresupuesto& proyecto, const char* bcz, Ctraslada& opciones, int* error_exporta)
{
    const std::string nombre = arcnombre(bcz, false);
    // The folder sits beside the project file, named after the archive; the BC3 and graphic copies
    // go there.
    const char* c = arccamino(proyecto.archivo.c_str(), true);
    const std::string carpeta = std::string(c && *c ? c : ".") + "/" + nombre;
    (void)dircrea(carpeta.c_str(), false);
    // The archive itself is written once, whole, by the packing below.
    if (seguro::comprueba_reemplazable(bcz) != 0)
        return -1;
    // mbcz sends the graphic copies to that folder and is reset afterwards.
    opciones.mbcz = 1;
    const int e = exporta_bc3(proyecto, (carpeta + "/" + nombre + ".bc3").c_str(), &opciones);
    opciones.mbcz = 0;
    // The export status is reported separately, because packing runs even after a failed export
    // and its status is what is returned.
    if (error_exporta)
        *error_exporta = e;
    persona().espera(true);
    const int z = zip_modificados(bcz, carpeta.c_str(), nullptr, nullptr, false);
    persona().espera(false);
    return z;
}

int exporta_seleccion_bc3(Cpresupuesto& proyecto, Ctraslada& opciones, Csalida_seleccion modo,
                          const char* ruta, const std::vector<int32_t>& relaciones,
                          const std::vector<int32_t>& conceptos, std::string& salida,
                          std::string* texto)
{
    std::string camino;
    // archivo uses the given path. bandeja uses a temporary name from today's value and a random
    // number. temporal uses a temporary name from the project name and today's value.
    switch (modo) {
    case Csalida_seleccion::archivo:
        camino = ruta ? ruta : "";
        break;
    case Csalida_seleccion::bandeja:
        camino = dirtemporal(formatea("tmp%d%d", fecha_hoy(), std::rand() % 100000), "bc3");
        break;
    case Csalida_seleccion::temporal:
        camino = dirtemporal(
            formatea("%s%4d", arcnombre(proyecto.archivo.c_str(), false), fecha_hoy()), "bc3");
        break;
    }
    opciones.mbcz = 0;
    const int e =
        exporta_bc3(proyecto, camino.c_str(), &opciones, nullptr, &relaciones, &conceptos);
    // For the file modes, the written path is returned in salida.
    if (modo != Csalida_seleccion::bandeja) {
        salida = camino;
        return e;
    }
    // The error text is saved before the read and the delete, and recorded again at the end, since
    // they may record messages of their own.
    const std::string error = e != 0 ? std::string(ultimo_error) : std::string();
    salida.clear();
    Clis bytes(1);
    // For bandeja, the file's bytes go into texto when asked for, the temporary file is deleted
    // and salida stays empty.
    if (arclee(camino.c_str(), bytes) == 0 && texto)
        texto->assign(bytes.datos(), static_cast<size_t>(bytes.numero()));
    (void)arcelimina(camino.c_str());
    if (e != 0)
        (void)error_pon(error.c_str());
    return e;
}
