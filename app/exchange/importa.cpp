// The FIEBDC-3 importer: the record operation of the reader applied to a budget project
// (header, settings, concepts, code changes, entities, decompositions, descriptive texts,
// measurements, parametric programs and the private records), the log, the incidences,
// the recalculation and the amount check.
#include "app/exchange/importa.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <unistd.h>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/Ctabconpre.h"
#include "app/budget/Ctabrccpre.h"
#include "app/budget/conpar.h"
#include "app/budget/familias.h"
#include "app/budget/graficos.h"
#include "app/budget/pliegos.h"
#include "app/budget/tabmon.h"
#include "app/budget/tesauro.h"
#include "app/budget/textos.h"
#include "app/budget/traslada.h"
#include "app/db/Cconsulta.h"
#include "app/db/Cedicion.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "app/exchange/bcz.h"
#include "app/exchange/fieBC3base.h"
#include "app/works/fases.h"
#include "app/works/gesmed.h"
#include "framework/core/Cdato.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "framework/core/redondeo.h"
#include "framework/sys/caminos.h"
#include "framework/sys/csv.h"
#include "platform/ado/Valor.h"

namespace
{

// Separator that busca_concepto reads between a type, a class and the code in front of it, and
// that lee_T reads between the parts of a chapter's descriptive text.
constexpr char PUNTO_MEDIO = '\xB7';
// Tolerance of es_cero: 0.000005 counts as zero and 0.00002 does not. lee_D uses it to store a
// factor of 1 as 0, and fija_numero_clave uses it to add no line for a zero value.
constexpr double CERO = 0.00001;
// Concepts one decomposition record may create for children no record defined.
constexpr int32_t ALTAS_POR_REGISTRO = 10000;

bool es_cero(double x)
{
    return std::fabs(x) < CERO;
}

// Copy of a text without leading blanks and tabs and without trailing blanks, tabs, CR and LF. A
// null text gives an empty string. Example: two blanks, C01, a blank and CR LF give C01.
std::string recorta(const char* t)
{
    if (!t)
        return {};
    const char* a = t;
    while (*a == ' ' || *a == '\t')
        ++a;
    size_t n = std::strlen(a);
    while (n > 0 && (a[n - 1] == ' ' || a[n - 1] == '\t' || a[n - 1] == '\r' || a[n - 1] == '\n'))
        --n;
    return std::string(a, n);
}

// A number of a field: ',' read as '.', blanks ignored; what is not a finite number is 0.
double numero(const char* t)
{
    if (!t)
        return 0;
    // Blanks are dropped and commas become points before strtod, which reads the longest numeric
    // prefix. Example: "1 234,5" gives 1234.5, "12abc" gives 12, and a text with no number gives
    // 0.
    std::string s;
    for (const char* p = t; *p; ++p)
        if (*p != ' ')
            s += *p == ',' ? '.' : *p;
    // strtod gives infinity for a number such as 1e400 and NaN for nan; both become 0 here, so
    // this function never returns a non-finite value.
    const double x = std::strtod(s.c_str(), nullptr);
    return std::isfinite(x) ? x : 0;
}

// The first subfield of a record (split at bars and backslashes) written as a number too large
// for a double ("1e400"), or null.
const char* numero_desbordado(const char* t)
{
    // The found subfield is kept here so that the returned pointer stays valid after the return,
    // until the next call on the same thread.
    static thread_local std::string hallado;
    const char* inicio = t;
    // p walks to each bar, each backslash and the end; the subfield between inicio and p is then
    // examined. So every subfield of every field is checked, not only the first field.
    for (const char* p = t;; ++p) {
        if (*p && *p != '|' && *p != '\\')
            continue;
        std::string n;
        bool cifra = false, largo = false;
        for (const char* q = inicio; q < p; ++q) {
            if (*q == ' ')
                continue;
            // A subfield with any character other than digits, point, comma, exponent letters and
            // signs is no number and is passed over. Blanks are skipped.
            if (!std::strchr("0123456789.,eE+-", *q)) {
                n.clear();
                cifra = false;
                break;
            }
            cifra = cifra || (*q >= '0' && *q <= '9');
            largo = largo || *q == 'e' || *q == 'E';
            n += *q == ',' ? '.' : *q;
        }
        // Only a subfield with a digit and either an exponent or more than 300 characters is
        // parsed. Example: 1e400 parses to infinity and is returned; 1e5 is finite and passed
        // over. strtod must consume the whole text, so 1e400e is passed over too.
        if (cifra && (largo || n.size() > 300)) {
            char* fin = nullptr;
            const double x = std::strtod(n.c_str(), &fin);
            if (fin && *fin == '\0' && !std::isfinite(x)) {
                hallado = n;
                return hallado.c_str();
            }
        }
        if (!*p)
            return nullptr;
        // The next subfield starts after the separator just met.
        inicio = p + 1;
    }
}

// Case-insensitive substring test that lowers each byte with tolower; lee_V uses it on the name of
// the generator program.
bool contiene_sin_caso(const std::string& texto, const char* buscado)
{
    std::string a = texto, b = buscado;
    for (char& c : a)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : b)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return a.find(b) != std::string::npos;
}

// The n-th raw "|" field of a record text (1-based), without touching it.
std::string campo_crudo(const char* texto, int n)
{
    // Walks n-1 bars forward without cutting the text. Example: for A\B|m|Res, n 2 gives m and n 1
    // gives A\B, because subfields are not split. A field past the last bar gives an empty string.
    // lee_C uses this to read its sixth field before campo cuts and converts the fields in place.
    const char* p = texto;
    for (int i = 1; i < n && p; ++i) {
        p = std::strchr(p, '|');
        if (p)
            ++p;
    }
    if (!p)
        return {};
    const char* f = std::strchr(p, '|');
    return recorta(std::string(p, f ? static_cast<size_t>(f - p) : std::strlen(p)).c_str());
}

// A non-empty text without control characters (one the field check passes untouched).
bool texto_limpio(const char* t)
{
    // lee_C puts the unit and summary into the concept's insert only when both pass this test. A
    // text with CR, LF or other control bytes goes through the ordinary writes, where it is
    // checked and repaired.
    if (!t || !*t)
        return false;
    for (; *t; ++t)
        if (static_cast<unsigned char>(*t) < 32 && *t != '\t')
            return false;
    return true;
}

// The first subfield of a price field when it is plain digits with at most one decimal
// point or comma, read as the field check reads it; false for anything else.
bool numero_simple(const char* t, double& x)
{
    // Digits with at most one point or comma, up to the first backslash. Example: 12,50\13 gives
    // 12.5. An entry of 1.2.3, -5 or 1e3, or an empty first subfield, gives false, which sends
    // lee_C to the ordinary price write.
    std::string n;
    int marcas = 0;
    for (; *t && *t != '\\'; ++t) {
        if (*t == '.' || *t == ',') {
            if (++marcas > 1)
                return false;
            n += '.';
        } else if (*t >= '0' && *t <= '9') {
            n += *t;
        } else {
            return false;
        }
    }
    if (n.empty())
        return false;
    x = std::strtod(n.c_str(), nullptr);
    return true;
}

// Replaces or adds the line `clave="texto"` of a settings text.
void fija_texto_clave(std::string& ajustes, const char* clave, const char* texto)
{
    // Only a key at the start of a line counts, so a longer key ending in the same letters is not
    // matched. The text between the first two quotes on that line is replaced. Example: the line
    // propiedad="old" keeps its key and quotes and takes the new text.
    const std::string k = std::string(clave) + "=";
    size_t p = 0;
    while ((p = ajustes.find(k, p)) != std::string::npos) {
        if (p == 0 || ajustes[p - 1] == '\n') {
            const size_t q1 = ajustes.find('"', p + k.size());
            const size_t fin = ajustes.find('\n', p);
            if (q1 != std::string::npos && (fin == std::string::npos || q1 < fin)) {
                const size_t q2 = ajustes.find('"', q1 + 1);
                if (q2 != std::string::npos && (fin == std::string::npos || q2 < fin)) {
                    ajustes.replace(q1 + 1, q2 - q1 - 1, texto);
                    return;
                }
            }
        }
        p += k.size();
    }
    // A missing key with an empty text adds nothing, so an empty field never creates an empty
    // entry. A non-empty text is appended on a new CR LF line.
    if (!texto || !*texto)
        return;
    if (!ajustes.empty() && ajustes.back() != '\n')
        ajustes += "\r\n";
    ajustes += formatea("%s=\"%s\"", clave, texto);
}

// Same line search as fija_texto_clave, but the value runs unquoted to the line end. It is written
// with %.15g, so 0.1 stays 0.1 and 1e20 becomes 1e+20.
void fija_numero_clave(std::string& ajustes, const char* clave, double x)
{
    const std::string k = std::string(clave) + "=";
    const std::string v = formatea("%.15g", x);
    size_t p = 0;
    while ((p = ajustes.find(k, p)) != std::string::npos) {
        if (p == 0 || ajustes[p - 1] == '\n') {
            size_t fin = ajustes.find_first_of("\r\n", p);
            if (fin == std::string::npos)
                fin = ajustes.size();
            ajustes.replace(p + k.size(), fin - p - k.size(), v);
            return;
        }
        p += k.size();
    }
    // A zero value for a key that is not there adds no line; a key that is there is overwritten
    // even with zero.
    if (es_cero(x))
        return;
    if (!ajustes.empty() && ajustes.back() != '\n')
        ajustes += "\r\n";
    ajustes += k + v;
}

} // namespace

/// The importer: one per import.
class fieBC3 : public fieBC3base
{
public:
    // m_con and m_rcc are null when the project's concept table or line table is not the budget
    // kind. importa then refuses the import before anything is written.
    fieBC3(Cpresupuesto& proyecto, Ctraslada& opciones, bool nivel_actual, int32_t nivel)
        : m_doc(proyecto), m_op(opciones), m_nivel_actual(nivel_actual), m_nivel(nivel)
    {
        m_con = dynamic_cast<Ctabconpre*>(&proyecto.conceptos());
        m_rcc = dynamic_cast<Ctabrccpre*>(proyecto.tabla("rcc"));
    }

    int lee(char* texto) override;
    int importa(const Clistex& archivos, Clistex& log, Clistex* resultados,
                std::vector<Cincidencia>& incidencias, bool por_fases);

    /// The ide of the concept a FIEBDC-3 code names: mode 0 finds, 1 creates with a
    /// warning, 2 creates silently. 0 when not found or not created.
    int32_t busca_concepto(const char* codigo, int modo);
    // Adds an incidence with both texts cut to 255 bytes. The calls here use clase 1 and nivel 0
    // for information, 3 and 1 for warnings, 3 and 2 for errors, 1 and 1 for the amount alarm, and
    // 3 and 3 for its hint.
    void incidencia(const char* etiqueta, const char* texto, int clase, int nivel);
    static const char* nombre_decimal(int n, bool antiguo);

private:
    // An index entry. Several entries may share a code when their type or class differ, hence the
    // multimap.
    struct Centrada {
        int32_t tipo;
        int32_t clase;
        int32_t ide;
    };
    using Cindice = std::multimap<std::string, Centrada>;

    int lee_V(char* t);
    int lee_K(char* t);
    int lee_C(char* t);
    int lee_B(char* t);
    int lee_E(char* t);
    int lee_D(char* t, bool y);
    int lee_T(char* t);
    int lee_MN(char* t, bool n);
    int lee_P(char* t);
    int lee_L(char* t);
    int lee_J(char* t);
    int lee_Q(char* t);
    int lee_G(char* t);
    int lee_A(char* t);
    /// The path of a file a record names beside the FIEBDC-3 file (names that would leave
    /// that folder refused); a name whose case differs is found inside that folder. 0, or
    /// -1 after logging the error.
    int adjunto(const char* nombre, std::string& ruta);
    int32_t seccion_defecto();
    int lee_privado(char* t);

    /// valida_codigo (strict), but a root code ("...##") is never stored, so its length is
    /// not held against it.
    int valida(char* codigo);
    int carga_indice();
    void indexa(const std::string& codigo, int32_t tipo, int32_t clase, int32_t ide);
    int32_t crea_concepto(const std::string& codigo, int32_t tipo, int32_t clase);
    // The derived concept of a missing code whose parametric family is in the project; 0
    // when there is no family or it gives no concept.
    int32_t crea_derivado(const std::string& codigo);
    int graba(Ctabla& tabla, int32_t ide, const char* campo, const Cdato& valor);
    int graba_texto(Ctabla& tabla, int32_t ide, const char* campo, const char* texto);
    int graba_real(Ctabla& tabla, int32_t ide, const char* campo, double x);
    int graba_entero(Ctabla& tabla, int32_t ide, const char* campo, int32_t x);
    int32_t rotulo(int32_t tipo, const char* codigo);
    /// Logs every concept that takes part in a decomposition cycle (the recalculation
    /// cannot price them).
    void anota_ciclos();
    /// A number of a field or subfield, checked (",", read as "."); 0 for an empty or bad one.
    double lee_numero(char* texto);
    int ajuste_entero(const char* clave, int32_t valor);
    int32_t lee_medicion(gesmed& m, char* t, double& total);
    /// The lines of a parent in their order (relation, child), cached for the import.
    const std::vector<Cpar_ides>& lineas_de(int32_t padre);
    void olvida_lineas(int32_t padre) { m_lineas.erase(padre); }
    int32_t busca_relacion(int32_t padre, int32_t hijo);
    /// A new line; `tipo_padre` when the caller knows it (-1: read). With `valores` (factor,
    /// quantity, file quantity) the line takes them in its insert where it can, and
    /// `*con_valores` (when not null) says whether it did.
    int32_t crea_relacion(int32_t padre, int32_t hijo, int32_t tipo_padre = -1,
                          const double* valores = nullptr, bool* con_valores = nullptr);
    /// Type and class of an existing concept, kept for the import while the concept table
    /// changes no type or class (Ccontab::olvidos).
    void tipo_clase(int32_t ide, int32_t& tipo, int32_t& clase);

    Cpresupuesto& m_doc;
    Ctraslada& m_op;
    Ctabconpre* m_con = nullptr;
    Ctabrccpre* m_rcc = nullptr;
    bool m_nivel_actual;
    int32_t m_nivel;
    Cindice m_indice;
    bool m_indice_cargado = false;
    bool m_familias = false;         // the index holds a family code (ending in '$')
    int32_t m_tipo = 0, m_clase = 0; // wanted type and class of the next lookup
    std::string m_raiz;              // the file's root code
    // Scope ides in the order of the header's labels. The value 0 stands for the general scope,
    // whose name is taken from an unknown first label and stored as ambres.
    std::vector<int32_t> m_ambitos;
    std::string m_version;
    // Decimals of measurement units, set by the coefficients record. The value is -1 until one is
    // read, and lee_medicion rounds units only when it is 0 or more.
    int m_dn = -1;
    // Set when the generator program's name contains presto, in any case. lee_medicion then splits
    // subtotal lines that carry values.
    bool m_presto = false;
    // Set when the generator program's name contains qub5abc3. lee_E then gives an entity whose
    // code holds ## class 6.
    bool m_convertidor = false;
    // First price of the root concept's ~C, compared exactly with the calculated price after the
    // recalculation. It is -1 until read, and lee_K sets it back to -1.
    double m_importe = -1;
    std::vector<Cincidencia> m_incidencias;
    // Lines per parent as lineas_de read them. crea_relacion appends to a cached parent.
    // olvida_lineas, lee_B's delete and each per-phase file drop entries. A reference returned by
    // lineas_de is invalid once its entry is erased.
    std::unordered_map<int32_t, std::vector<Cpar_ides>> m_lineas;
    // Label lookups that found something, keyed by label type and text. Misses are not kept, so
    // they are asked again.
    std::map<std::pair<int32_t, std::string>, int32_t> m_rotulos;
    // Concept ANONIMO, which takes measurements that name no known concept. It is looked up or
    // created once per import.
    int32_t m_anonimo = 0;
    int32_t m_altas = 0; // concepts created for codes no record had defined
    int m_fichero = 0;   // the file's position in the per-phase mode
    int32_t m_seccion_defecto = 0;
    int m_recuerda_grafico = 2; // an existing graphic of the same code is overwritten
    // A writable empty text handed to campo in place of a missing field, so that subfield loops
    // find no subfields.
    char m_nada[1] = {};
    std::unordered_set<int32_t> m_nuevas;   // lines this import created (no stored measurement)
    std::unordered_set<int32_t> m_vistos_c; // concepts a "~C" of this import described
    std::unordered_map<int32_t, std::pair<int32_t, int32_t>> m_tipos; // see tipo_clase
    // The concept table's olvidos value when m_tipos was last known current; tipo_clase clears
    // m_tipos when it differs.
    uint32_t m_olvidos = 0;
};

// Helpers of the importer.

void fieBC3::incidencia(const char* etiqueta, const char* texto, int clase, int nivel)
{
    Cincidencia i;
    i.clase = clase;
    i.nivel = nivel;
    // Texts longer than 255 bytes are cut; a null text gives an empty one.
    i.etiqueta = std::string(etiqueta ? etiqueta : "").substr(0, 255);
    i.texto = std::string(texto ? texto : "").substr(0, 255);
    m_incidencias.push_back(std::move(i));
}

const char* fieBC3::nombre_decimal(int n, bool antiguo)
{
    // Labels of the decimal positions of the coefficients record, used in its messages. The index
    // is the subfield's position in lee_K's loops: 8 positions in the old layout, 14 in the new.
    // An index out of range gives an empty label.
    static const char* const viejo[] = {"DN", "DD", "DS", "DR", "DI", "DP", "DC", "DM"};
    static const char* const nuevo[] = {"DRC", "DC",  "DRO", "DFS", "DRS", "[DFO]", "DUO",
                                        "DI",  "DES", "DN",  "DD",  "DS",  "DSP",   "DEC"};
    if (antiguo)
        return n >= 0 && n < 8 ? viejo[n] : "";
    return n >= 0 && n < 14 ? nuevo[n] : "";
}

int fieBC3::graba(Ctabla& tabla, int32_t ide, const char* campo, const Cdato& valor)
{
    // Through the table's own write, so that phases, locks and price rules apply.
    Cdato v;
    (void)v.copia(valor);
    const int e = tabla.modifica_campo(ide, campo, v, nullptr);
    // A failed write is logged against the current record with an empty message, and its status is
    // returned. Most callers ignore it and go on with the next field.
    if (e != 0)
        anota_error("%s", "");
    return e;
}

int fieBC3::graba_texto(Ctabla& tabla, int32_t ide, const char* campo, const char* texto)
{
    return graba(tabla, ide, campo, Cdato::Cdato_texto(texto ? texto : ""));
}

int fieBC3::graba_real(Ctabla& tabla, int32_t ide, const char* campo, double x)
{
    return graba(tabla, ide, campo, Cdato::Cdato_doble(x, -1));
}

int fieBC3::graba_entero(Ctabla& tabla, int32_t ide, const char* campo, int32_t x)
{
    return graba(tabla, ide, campo, Cdato::Cdato_entero(x));
}

double fieBC3::lee_numero(char* texto)
{
    if (!texto)
        return 0;
    // Commas become points in the field itself, then valida_numero judges it. Example: 3,5 gives
    // 3.5. An empty text gives 0 without a message; a bad one gives 0 after its error.
    for (char* p = texto; *p; ++p)
        if (*p == ',')
            *p = '.';
    return valida_numero(texto, false) > 0 ? std::strtod(texto, nullptr) : 0;
}

int fieBC3::ajuste_entero(const char* clave, int32_t valor)
{
    // Writes an integer setting of the project's header. A failure is logged and returned, and
    // lee_K and lee_V discard the status.
    const int e = m_doc.cabecera().pon_valor_entero(clave, valor);
    if (e != 0)
        anota_error("%s", "");
    return e;
}

int32_t fieBC3::rotulo(int32_t tipo, const char* codigo)
{
    const auto clave = std::make_pair(tipo, std::string(codigo));
    // Labels already found come from the cache; a label the table lacks is asked for again on each
    // call.
    if (auto it = m_rotulos.find(clave); it != m_rotulos.end())
        return it->second;
    Ctabla* rot = m_doc.tabla("rot");
    // Without a label table no label is found: 0.
    if (!rot)
        return 0;
    const int32_t ide = rot->busca_clave2(tipo, codigo, 1);
    if (ide > 0)
        m_rotulos[clave] = ide;
    return ide > 0 ? ide : 0;
}

int fieBC3::valida(char* codigo)
{
    const size_t n = std::strlen(codigo);
    // A code longer than LARGO_CODIGO that holds ## is a root code. If its first LARGO_CODIGO
    // bytes are judged fully valid (1), it is accepted as it stands and the original is not
    // touched. A cut copy that gets a warning or error sends the whole code through the ordinary
    // check, which may change it in place.
    if (n > LARGO_CODIGO && std::strstr(codigo, "##")) {
        std::string copia(codigo, LARGO_CODIGO);
        std::vector<char> c(copia.begin(), copia.end());
        c.push_back(0);
        if (valida_codigo(c.data(), true) > 0)
            return 1;
    }
    return valida_codigo(codigo, true);
}

int fieBC3::carga_indice()
{
    if (m_indice_cargado)
        return 0;
    // The flag is set before the query, so the load runs at most once per import, even when the
    // query fails part way.
    m_indice_cargado = true;
    // The types and classes read here seed tipo_clase.
    m_tipos.clear();
    // Snapshot of the table's olvidos; tipo_clase compares against it to know whether the types
    // seeded below are still current.
    m_olvidos = m_con->olvidos();
    Cconsulta q(m_doc);
    if (q.ejecuta("select cod,tip,cla,ide from con") != 0)
        return -1;
    while (!q.fin()) {
        ado::Valor cod, tip, cla, ide;
        if (q.valor_columna_n(0, cod) != 0 || q.valor_columna_n(1, tip) != 0 ||
            q.valor_columna_n(2, cla) != 0 || q.valor_columna_n(3, ide) != 0)
            return -1;
        // Each row read is indexed by code with its type and class, so a later lookup needs no
        // query.
        indexa(cod.bytes(), static_cast<int32_t>(tip.entero()), static_cast<int32_t>(cla.entero()),
               static_cast<int32_t>(ide.entero()));
        m_tipos.emplace(
            static_cast<int32_t>(ide.entero()),
            std::make_pair(static_cast<int32_t>(tip.entero()), static_cast<int32_t>(cla.entero())));
        if (q.siguiente() != 0)
            return -1;
    }
    return 0;
}

void fieBC3::indexa(const std::string& codigo, int32_t tipo, int32_t clase, int32_t ide)
{
    m_indice.emplace(codigo, Centrada{tipo, clase, ide});
    // A code ending in $ is a parametric family. Once one is indexed, busca_concepto lets
    // crea_derivado try the families for a missing code.
    if (!codigo.empty() && codigo.back() == '$')
        m_familias = true;
}

int32_t fieBC3::crea_derivado(const std::string& codigo)
{
    // Without any family code in the index, the family search is skipped at once.
    if (!m_familias)
        return 0;
    Cbusca_familias& f = busca_familias();
    const int32_t familia = f.busca_familia_parametrica(m_doc, codigo);
    if (familia <= 0)
        return 0;
    std::string cod_familia;
    // The family's code is found by scanning the whole index for its ide.
    for (const auto& [c, e] : m_indice)
        if (e.ide == familia) {
            cod_familia = c;
            break;
        }
    int32_t ide = 0;
    if (f.crea_derivado_parametrico(m_doc, codigo, cod_familia, ide) != 0 || ide <= 0) {
        anota_aviso("%s (%s)", LEN("Error al dar de alta"), codigo.c_str());
        return 0;
    }
    // The derived concept's type and class become the wanted ones, so the caller sees what was
    // created.
    int32_t t = 0, k = 0;
    tipo_clase(ide, t, k);
    indexa(codigo, t, k, ide);
    m_tipo = t;
    m_clase = k;
    return ide;
}

int32_t fieBC3::crea_concepto(const std::string& codigo, int32_t tipo, int32_t clase)
{
    std::string c = codigo;
    // A concept with that type, class and code exists: the trailing number goes up.
    for (int vuelta = 0; vuelta < 1000; ++vuelta) {
        bool ocupado = false;
        auto r = m_indice.equal_range(c);
        for (auto it = r.first; it != r.second; ++it)
            if (it->second.tipo == tipo && it->second.clase == clase)
                ocupado = true;
        if (!ocupado)
            break;
        size_t n = c.size();
        while (n > 0 && std::isdigit(static_cast<unsigned char>(c[n - 1])))
            --n;
        const long v = n < c.size() ? std::strtol(c.c_str() + n, nullptr, 10) + 1 : 1;
        c = c.substr(0, n) + std::to_string(v);
    }
    // The created concept is indexed under the code it got, which may differ from the one asked
    // for.
    const int32_t ide = m_con->crea(tipo, clase, c.c_str());
    if (ide > 0) {
        indexa(c, tipo, clase, ide);
        int32_t t = 0, k = 0;
        tipo_clase(ide, t, k); // kept by the creation: asks nothing
    }
    return ide > 0 ? ide : 0;
}

int32_t fieBC3::busca_concepto(const char* codigo_in, int modo)
{
    // An empty or null code finds nothing. An index that cannot load makes every lookup return 0.
    if (!codigo_in || !*codigo_in)
        return 0;
    if (carga_indice() != 0)
        return 0;
    std::string codigo = codigo_in;
    // Type and class in front.
    if (size_t p = codigo.find(PUNTO_MEDIO); p != std::string::npos) {
        m_tipo = std::atoi(codigo.substr(0, p).c_str());
        m_clase = 0;
        codigo.erase(0, p + 1);
        if (size_t q = codigo.find(PUNTO_MEDIO); q != std::string::npos) {
            m_clase = std::atoi(codigo.substr(0, q).c_str());
            codigo.erase(0, q + 1);
        }
    }
    // In an import at the current level the file's root is the level concept.
    const int32_t propia = m_nivel_actual && m_nivel > 0 ? m_nivel : 1;
    // The level concept stands for the file's root only while the wanted type is 0 (any) or 1.
    // Otherwise raiz gives -1.
    const auto raiz = [&]() -> int32_t { return m_tipo == 0 || m_tipo == 1 ? propia : -1; };
    // A code holding ## records its stem as the file's root and always resolves to the level
    // concept, or to 1. When raiz refuses, the code becomes the dot, and the dot returns the same
    // concept below.
    if (size_t p = codigo.find("##"); p != std::string::npos) {
        m_raiz = codigo.substr(0, p);
        if (const int32_t r = raiz(); r > 0)
            return r;
        codigo = ".";
    }
    // A code holding % or & is looked up, and created, as type 7 class 4.
    if (codigo.find_first_of("%&") != std::string::npos) {
        m_tipo = 7;
        m_clase = 4;
    }
    // A single trailing #, as in C01#, is dropped and sets the wanted type to 1 class 0, unless
    // that type is already 1 or 5.
    if (const size_t p = codigo.find('#'); p != std::string::npos && p + 1 == codigo.size()) {
        codigo.pop_back();
        if (m_tipo != 1 && m_tipo != 5) {
            m_tipo = 1;
            m_clase = 0;
        }
    }
    // A later record that names the root's stem without ## also reaches the level concept, while
    // the wanted type is 0 or 1.
    if (!m_raiz.empty() && codigo == m_raiz)
        if (const int32_t r = raiz(); r > 0)
            return r;
    if (codigo == ".")
        return propia;
    // How one entry is picked among entries of the same code. At the current level, a wanted type
    // 2 takes the first type-2 entry. A wanted type 0 takes the first entry, but passes over a
    // type-1 entry when another type shares the code. Otherwise the first entry of the wanted type
    // and class is taken; at the current level, with a type wanted, the class may differ.
    auto r = m_indice.equal_range(codigo);
    const Centrada* hallado = nullptr;
    if (r.first != r.second) {
        if (m_nivel_actual && m_tipo == 2) {
            for (auto it = r.first; it != r.second && !hallado; ++it)
                if (it->second.tipo == 2)
                    hallado = &it->second;
        }
        if (!hallado && m_tipo == 0) {
            hallado = &r.first->second;
            if (hallado->tipo == 1)
                for (auto it = r.first; it != r.second; ++it)
                    if (it->second.tipo != 1) {
                        hallado = &it->second;
                        break;
                    }
        }
        for (auto it = r.first; it != r.second && !hallado; ++it)
            if (it->second.tipo == m_tipo &&
                (it->second.clase == m_clase || (m_nivel_actual && m_tipo != 0)))
                hallado = &it->second;
    }
    // The found entry's type and class replace the wanted ones, so a caller that reads m_tipo
    // after the lookup sees the concept's own.
    if (hallado) {
        m_tipo = hallado->tipo;
        m_clase = hallado->clase;
        return hallado->ide;
    }
    if (modo == 0)
        return 0;
    // Mode 1 logs a warning and an incidence; mode 2 creates silently.
    if (modo == 1) {
        anota_aviso("%s (%s)", LEN("Concepto inexistente dado de alta"), codigo.c_str());
        incidencia(
            "AVISO:", formatea("%s (%s)", LEN("Concepto inexistente dado de alta"), codigo.c_str()),
            3, 1);
    }
    // Counted before the creation, whether it succeeds or not. lee_D compares this count to cap
    // the creations of one record.
    ++m_altas;
    if (const int32_t derivado = crea_derivado(codigo))
        return derivado;
    // A concept created with no wanted type becomes type 2 class 0.
    if (m_tipo == 0) {
        m_tipo = 2;
        m_clase = 0;
    }
    return crea_concepto(codigo, m_tipo, m_clase);
}

const std::vector<Cpar_ides>& fieBC3::lineas_de(int32_t padre)
{
    // The first call for a parent reads its lines, ordered by position and then ide, and caches
    // them. Later calls get the cache, which crea_relacion keeps current.
    auto it = m_lineas.find(padre);
    if (it != m_lineas.end())
        return it->second;
    // The entry is made before the query, so a failed query caches an empty list for that parent.
    std::vector<Cpar_ides>& v = m_lineas[padre];
    Clis lista(sizeof(Cpar_ides));
    const ado::Valor p[] = {ado::Valor(static_cast<int>(padre))};
    if (consulta_pares("select ide,des from rcc where com=? order by pos,ide", m_doc, lista, p) ==
        0)
        for (int i = 0; i < lista.numero(); ++i)
            v.push_back(*static_cast<const Cpar_ides*>(lista.elemento(i)));
    return v;
}

int32_t fieBC3::busca_relacion(int32_t padre, int32_t hijo)
{
    // The first line of the parent, in position order, whose child is the one asked for; 0 when
    // there is none.
    for (const Cpar_ides& l : lineas_de(padre))
        if (l.segundo == hijo)
            return l.primero;
    return 0;
}

int32_t fieBC3::crea_relacion(int32_t padre, int32_t hijo, int32_t tipo_padre,
                              const double* valores, bool* con_valores)
{
    // The types through the concept table's cache of the last concept: the import reads
    // them many times, and one short query costs less than three reads of whole rows.
    int32_t tipo_hijo = 0, clase_hijo = 0, clase_padre = 0;
    // The parent's type is read only when the caller passed -1; lee_D passes the type it already
    // has.
    if (tipo_padre < 0)
        tipo_clase(padre, tipo_padre, clase_padre);
    tipo_clase(hijo, tipo_hijo, clase_hijo);
    // A line to a chapter may get its quantity written after its insert: its values are
    // written after that, as a caller does.
    std::optional<Cvalores_alta> alta;
    // A type-1 child gets no values in the insert (see above). For it *con_valores ends false, and
    // lee_D then writes the values itself.
    if (valores && tipo_hijo != 1) {
        alta.emplace(*m_rcc, padre, hijo);
        alta->agrega("fac", Cdato::Cdato_doble(valores[0], -1));
        alta->agrega("can", Cdato::Cdato_doble(valores[1], -1));
        alta->agrega("bc3can", Cdato::Cdato_doble(valores[2], -1));
    }
    const int32_t r = m_rcc->crea_relacion_tipos(padre, hijo, tipo_padre, tipo_hijo, clase_hijo);
    // *con_valores is true only when the line was made and its insert took the prepared values.
    if (con_valores)
        *con_valores = r > 0 && alta && alta->tomado();
    if (r <= 0) {
        anota_error("%s", "");
        return 0;
    }
    // The line is appended only to a parent already cached. A parent not yet cached reads the new
    // line from the table on its first lineas_de.
    if (auto it = m_lineas.find(padre); it != m_lineas.end())
        it->second.push_back(Cpar_ides{r, hijo});
    // Lines made in this import. lee_MN writes their measurement in one update, as they have no
    // stored one.
    m_nuevas.insert(r);
    return r;
}

void fieBC3::tipo_clase(int32_t ide, int32_t& tipo, int32_t& clase)
{
    // A concept's lines are made long after it was read: the table's cache of the last
    // concept has moved on by then.
    if (m_con->olvidos() != m_olvidos) {
        m_tipos.clear();
        m_olvidos = m_con->olvidos();
    }
    if (auto it = m_tipos.find(ide); it != m_tipos.end()) {
        tipo = it->second.first;
        clase = it->second.second;
        return;
    }
    tipo = m_con->tip(ide);
    clase = m_con->cla(ide);
    // A pair is kept only when reading it caused no forget; otherwise it might already be out of
    // date.
    if (m_con->olvidos() == m_olvidos)
        m_tipos.emplace(ide, std::make_pair(tipo, clase));
}

// The record operation.

int fieBC3::lee(char* texto)
{
    // Each record starts with no wanted type or class, so a lookup never inherits those of the
    // previous record.
    m_tipo = m_clase = 0;
    const char* nombre = registro();
    // A number no double holds would be stored as infinity: the record is refused whole.
    if (const char* n = texto ? numero_desbordado(texto) : nullptr) {
        const std::string error = formatea("%s (%s)", LEN("Número fuera de rango"), n);
        anota_error("%s", error.c_str());
        incidencia("ERROR:", error.c_str(), 3, 2);
        // The record is left out with an error line and an incidence, before any field is cut or
        // converted.
        return BC3_NO_APLICADO;
    }
    // Dispatch by the first letter of the record name. D and Y share lee_D (Y only adds lines). M
    // and N share lee_MN (N appends to a stored measurement). Every name that begins with ? goes
    // to lee_privado.
    switch (nombre[0]) {
    case 'V':
        return lee_V(texto);
    case 'K':
        return lee_K(texto);
    case 'C':
        return lee_C(texto);
    case 'B':
        return lee_B(texto);
    case 'E':
        return lee_E(texto);
    case 'D':
        return lee_D(texto, false);
    case 'Y':
        return lee_D(texto, true);
    case 'T':
        return lee_T(texto);
    case 'M':
        return lee_MN(texto, false);
    case 'N':
        return lee_MN(texto, true);
    case 'P':
        return lee_P(texto);
    case 'L':
        return lee_L(texto);
    case 'J':
        return lee_J(texto);
    case 'Q':
        return lee_Q(texto);
    case 'G':
        return lee_G(texto);
    case 'A':
        return lee_A(texto);
    case '?':
        return lee_privado(texto);
    default:
        // W, X and O are never applied.
        comprueba_registro(texto);
        return BC3_NO_APLICADO;
    }
}

int fieBC3::lee_V(char* t)
{
    // Order checks run only on the first file, and in a per-phase import only on the first phase
    // file. A second V, or any other kind already counted, is logged with an incidence, and the
    // header is still applied.
    if (m_fichero == 0 && indice_archivo() == 0) {
        const char* error = nullptr;
        if (contador(BC3_V) >= 2)
            error = LEN("Múltiples registros 'V'");
        else
            for (int i = 0; i < NUM_REGISTROS_BC3; ++i)
                if (i != BC3_V && contador(i) > 0)
                    error = LEN("El registro 'V' debe ser el primero");
        if (error) {
            anota_error("%s", error);
            incidencia("ERROR:", error, 3, 2);
        }
    }
    // Fields in order: owner, version and date, generator program, header with the scope labels,
    // character set, comment, file type, certification number and certification date.
    char* p = t;
    std::string propiedad = recorta(campo(p, '|'));
    char* version_fecha = campo(p, '|');
    std::string programa = recorta(campo(p, '|'));
    char* cabecera = campo(p, '|');
    std::string juego = recorta(campo(p, '|'));
    std::string comentario = recorta(campo(p, '|'));
    std::string tipo = recorta(campo(p, '|'));
    std::string certificado = recorta(campo(p, '|'));
    std::string fecha_cert = recorta(campo(p, '|'));
    // A missing field is replaced by the empty m_nada, so the subfield calls give null, and
    // recorta turns null into an empty string.
    char* vf = version_fecha ? version_fecha : m_nada;
    char* v = campo(vf, '\\');
    char* f = campo(vf, '\\');
    m_version = recorta(v);
    if (!propiedad.empty()) {
        imprime_salida("[INFO] - Propiedad de: %s\n", propiedad.c_str());
        incidencia("Propiedad de:", propiedad.c_str(), 1, 0);
    }
    if (!programa.empty()) {
        imprime_salida("[INFO] - Programa generador: %s\n", programa.c_str());
        incidencia("Programa generador:", programa.c_str(), 1, 0);
    }
    if (!m_version.empty())
        incidencia("Versión:", m_version.c_str(), 1, 0);
    std::string fecha = recorta(f);
    if (!fecha.empty()) {
        std::vector<char> copia(fecha.begin(), fecha.end());
        copia.push_back(0);
        // valida_fecha removes blanks in place, hence the copy. Its yyyymmdd result is shown as
        // dd/mm/yyyy using d % 100, d / 100 % 100 and d / 10000.
        const int32_t d = valida_fecha(copia.data());
        if (d > 0)
            incidencia("Fecha:", formatea("%02d/%02d/%04d", d % 100, d / 100 % 100, d / 10000), 1,
                       0);
    }
    imprime_salida("[INFO] - Version de BC3: %s\n", m_version.c_str());
    if (!juego.empty())
        incidencia("Juego de caracteres:", juego.c_str(), 1, 0);
    if (!comentario.empty()) {
        incidencia("Comentario:", comentario.c_str(), 1, 0);
        (void)m_doc.cabecera().pon_valor_texto("mailDestino", comentario.c_str());
    }
    {
        // File types 1 to 4 are named and stored as tipoFichero. Any other number, or a text that
        // atoi reads as 0, is shown as unknown and not stored. Type 3 also adds the certification
        // number and date as incidences.
        const int n = std::atoi(tipo.c_str());
        static const char* const nombres[] = {"Base de datos", "Presupuesto",
                                              "Certificación (a origen)",
                                              "Actualización de base de datos"};
        const char* nombre = n >= 1 && n <= 4 ? LEN(nombres[n - 1]) : LEN("Desconocido");
        if (n >= 1 && n <= 4)
            (void)ajuste_entero("tipoFichero", n);
        if (!tipo.empty()) {
            imprime_salida("[INFO] - Tipo de BC3: %s\n", nombre);
            incidencia("Tipo de fichero:", nombre, 1, 0);
        }
        if (n == 3) {
            incidencia("Nº Certificación:", certificado.c_str(), 1, 0);
            incidencia("Fecha certificación:", fecha_cert.c_str(), 1, 0);
        }
    }
    // These flags change how later records are read: m_presto changes lee_medicion's subtotals,
    // and m_convertidor changes lee_E's class.
    if (contiene_sin_caso(programa, "presto"))
        m_presto = true;
    if (contiene_sin_caso(programa, "qub5abc3"))
        m_convertidor = true;
    {
        // The owner goes into the informes settings text under propiedad. An empty owner empties
        // an existing value but adds no line. A failed write ends the reading with its status.
        const char* previo = res(m_doc.cabecera(), "informes");
        std::string informes = previo ? previo : "";
        fija_texto_clave(informes, "propiedad", propiedad.c_str());
        if (!informes.empty())
            if (const int e = m_doc.cabecera().pon_valor_texto("informes", informes.c_str()))
                return e;
    }
    // A version that does not begin with FIEBDC-3 only gets a warning; the header is still
    // applied.
    if (m_version.compare(0, 8, "FIEBDC-3") != 0) {
        anota_aviso("%s (%s)", LEN("Versión formato incorrecta"), m_version.c_str());
        incidencia("AVISO:",
                   formatea("%s (%s)", LEN("Versión formato incorrecta"), m_version.c_str()), 3, 1);
    }
    // Price scopes: the labels after the header.
    m_ambitos.clear();
    // The first subfield of the header field is passed over; each later subfield is a scope label.
    char* c = cabecera ? cabecera : m_nada;
    (void)campo(c, '\\');
    // Without the mamb option the loop runs once and takes the first label, even an absent one;
    // with it, every label present is taken. Example with mamb and labels A and B: an unknown A
    // renames the general scope 0 through ambres, and B becomes a new scope or gets its existing
    // ide.
    for (int n = 0;; ++n) {
        char* r = campo(c, '\\');
        // Without the option the first label is taken even when absent; with it only the
        // labels there are.
        if (!r && (n > 0 || m_op.mamb))
            break;
        if (n > 0 && !m_op.mamb)
            break;
        std::string etiqueta = recorta(r);
        // An empty or missing label is an error and gets the name Ámbito followed by its position.
        // So without mamb, a header with no label logs this error too.
        if (etiqueta.empty()) {
            anota_error("%s", LEN("Rótulo vacio"));
            incidencia("ERROR:", LEN("Rótulo vacio"), 3, 2);
            etiqueta = formatea("%s %d", LEN("Ámbito"), n);
        }
        const ado::Valor p1[] = {ado::Valor::texto(etiqueta)};
        int32_t ide = entero_sql(m_doc, "select ide from amb where res=?", p1);
        // A label that names an existing scope uses its ide. An unknown first label names the
        // general scope (0). An unknown later label creates a scope, and a failed creation leaves
        // that position out.
        if (ide > 0) {
            m_ambitos.push_back(ide);
        } else if (n == 0) {
            (void)m_doc.cabecera().pon_valor_texto("ambres", etiqueta.c_str());
            m_ambitos.push_back(0);
        } else {
            ide = m_doc.ambitos().anade(etiqueta.c_str());
            if (ide > 0)
                m_ambitos.push_back(ide);
            else
                anota_error("%s", "");
        }
        if (!r)
            break;
    }
    return BC3_APLICADO;
}

int fieBC3::lee_K(char* t)
{
    // m_importe goes back to -1 here; only a root ~C sets it.
    m_importe = -1;
    const bool nuevo = k_formato_2007();
    char* p = t;
    // Fields: old decimals, coefficients, and the decimals laid out as k_formato_moderno
    // describes.
    char* antiguo = campo(p, '|');
    char* coef = campo(p, '|');
    char* moderno = campo(p, '|');
    // The third field is read only when it has text and the header's year allows it.
    const bool usa_moderno = moderno && *moderno && k_formato_moderno();
    std::string divisa;
    // Reads one decimal subfield. An empty, non-integer (a sign is allowed) or negative subfield
    // gives 2 and marks defecto; only the first two cases warn, and only when avisa is set. Above
    // 9 is warned and clamped. Example: 12 gives 9, +4 gives 4, and -3 gives 2 silently.
    const auto lee_dec = [&](char* s, const char* nom, bool avisa, bool& defecto) -> int32_t {
        defecto = false;
        std::string v = recorta(s);
        if (v.empty()) {
            defecto = true;
            if (avisa) {
                anota_aviso("%s: Campo [%s]: No tiene información", LEN("Decimales"), nom);
                incidencia("Decimales:", formatea("El campo [%s] no tiene información", nom), 3, 1);
            }
            return 2;
        }
        const bool entero =
            std::all_of(v.begin() + (v[0] == '-' || v[0] == '+' ? 1 : 0), v.end(),
                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }) &&
            v.size() > (v[0] == '-' || v[0] == '+' ? 1u : 0u);
        if (!entero) {
            if (avisa) {
                anota_aviso("%s: Campo [%s]: No es número entero(%s)", LEN("Decimales"), nom,
                            v.c_str());
                incidencia("Decimales:",
                           formatea("El campo [%s] no es número entero (%s)", nom, v.c_str()), 3,
                           1);
            }
            defecto = true;
            return 2;
        }
        int32_t x = std::atoi(v.c_str());
        if (x < 0) {
            defecto = true;
            return 2;
        }
        if (x > 9) {
            anota_aviso("%s: Campo [%s] >9 (%s)", LEN("Decimales"), nom, v.c_str());
            incidencia("Decimales:", formatea("Campo [%s] >9 (%s)", nom, v.c_str()), 3, 1);
            x = 9;
        }
        return x;
    };
    // The old decimals are read only when the third field is empty. When there is a third field
    // but the year does not allow it, neither set is read: the record ends after the coefficients,
    // and the currency is left unchanged.
    if (!usa_moderno && !(moderno && *moderno)) {
        char* a = antiguo ? antiguo : m_nada;
        // Old positions: 0 sets m_dn only. 1 sets decd, decs and decdn, and also decdfs (3 when
        // defaulted). 2 sets decm and 3 sets decr (3 when defaulted). 4 sets decp, decdec and
        // decdes. 5 sets nothing. 6 sets decu and 7 sets deci. The subfield after them is the
        // currency.
        for (int n = 0; n < 8; ++n) {
            bool def = false;
            char* s = campo(a, '\\');
            const int32_t x = lee_dec(s, nombre_decimal(n, true), true, def);
            switch (n) {
            case 0:
                m_dn = x;
                break;
            case 1:
                (void)ajuste_entero("decd", x);
                (void)ajuste_entero("decs", x);
                (void)ajuste_entero("decdn", x);
                (void)ajuste_entero("decdfs", def ? 3 : x);
                break;
            case 2:
                (void)ajuste_entero("decm", def ? 3 : x);
                break;
            case 3:
                (void)ajuste_entero("decr", def ? 3 : x);
                break;
            case 4:
                (void)ajuste_entero("decp", x);
                (void)ajuste_entero("decdec", x);
                (void)ajuste_entero("decdes", x);
                break;
            case 6:
                (void)ajuste_entero("decu", x);
                break;
            case 7:
                (void)ajuste_entero("deci", x);
                break;
            default:
                break;
            }
        }
        divisa = recorta(campo(a, '\\'));
    }
    // Coefficients.
    {
        // Five percentages in this order, each from 0 to 100 (13,5 reads as 13.5). An empty one
        // leaves its setting unchanged; one out of range is warned and not stored.
        static const char* const claves[] = {"coeci", "coegg", "coebi", "coead", "coeiva"};
        static const char* const nombres[] = {"Costes indirectos", "Gastos generales",
                                              "Beneficio industrial", "Baja", "IVA"};
        char* c = coef ? coef : m_nada;
        for (int i = 0; i < 5; ++i) {
            std::string v = recorta(campo(c, '\\'));
            if (v.empty())
                continue;
            const double x = numero(v.c_str());
            if (x >= 0 && x <= 100) {
                if (m_doc.cabecera().pon_valor_doble(claves[i], x) != 0)
                    anota_error("%s", "");
            } else {
                anota_aviso("%s <0 o >100 (%s)", LEN(nombres[i]), v.c_str());
                incidencia(formatea("%s:", LEN(nombres[i])), formatea("<0 o >100 (%s)", v.c_str()),
                           3, 1);
            }
        }
    }
    if (moderno && *moderno) {
        if (!usa_moderno)
            return BC3_APLICADO;
        const bool es2007 = nuevo;
        // 2007 files have 14 decimal positions; 2002 and 2004 files have 12.
        const int ultimo = es2007 ? 14 : 12;
        char* m = moderno;
        bool con_divisa = false;
        for (int n = 0; n < ultimo; ++n) {
            bool def = false;
            char* s = campo(m, '\\');
            // Files that leave out the last decimals put the currency sooner.
            if (s && std::any_of(s, s + std::strlen(s), [](char c) {
                    return std::isalpha(static_cast<unsigned char>(c)) != 0;
                })) {
                divisa = recorta(s);
                con_divisa = true;
                break;
            }
            // In the 12-position layout only positions 2 and 5 warn when empty or bad; every other
            // position falls to its default silently.
            const bool avisa = !es2007 && (n == 2 || n == 5);
            const int32_t x = lee_dec(s, nombre_decimal(n, false), avisa, def);
            // New positions: 1 sets deci. 3 sets decdfs and 4 sets decr (3 when defaulted). 6 sets
            // decu, 7 decp, 8 decdes. 9 sets decdn and m_dn. 10 sets decd, 11 decm, 12 decs and 13
            // decdec. Positions 0, 2 and 5 are read and stored nowhere.
            switch (n) {
            case 1:
                (void)ajuste_entero("deci", x);
                break;
            case 3:
                (void)ajuste_entero("decdfs", def ? 3 : x);
                break;
            case 4:
                (void)ajuste_entero("decr", def ? 3 : x);
                break;
            case 6:
                (void)ajuste_entero("decu", x);
                break;
            case 7:
                (void)ajuste_entero("decp", x);
                break;
            case 8:
                (void)ajuste_entero("decdes", x);
                break;
            case 9:
                (void)ajuste_entero("decdn", x);
                m_dn = x;
                break;
            case 10:
                (void)ajuste_entero("decd", x);
                break;
            case 11:
                // decm can only grow here: a smaller value keeps the project's current one.
                if (x > m_doc.ajustes().decm)
                    (void)ajuste_entero("decm", x);
                break;
            case 12:
                (void)ajuste_entero("decs", x);
                break;
            case 13:
                (void)ajuste_entero("decdec", x);
                break;
            default:
                break;
            }
        }
        // Without an early currency, the subfield after the last position is the currency.
        if (!con_divisa)
            divisa = recorta(campo(m, '\\'));
        // Without their own decimals, subtotals follow the dimensions and auxiliary prices
        // the amounts.
        if (!es2007) {
            (void)ajuste_entero("decs", m_doc.ajustes().decd);
            (void)ajuste_entero("decdec", m_doc.ajustes().decp);
        }
    }
    // Currency.
    Ccsv& monedas = tabla_monedas();
    int32_t hallada = 0;
    // Currency rows are numbered from 1, and the code is compared with compara_texto's case flag
    // set.
    const auto busca = [&](const std::string& cod) {
        for (int32_t i = 1; i <= num_monedas(monedas); ++i)
            if (Ccsvfila* f = fila_moneda(monedas, i))
                if (compara_texto(f->texto(MON_CODIGO), cod.c_str(), 1) == 0)
                    return i;
        return int32_t{0};
    };
    if (!divisa.empty()) {
        hallada = busca(divisa);
        if (!hallada) {
            anota_aviso("%s (%s)", LEN("Divisa no encontrada"), divisa.c_str());
            incidencia("Divisa:", formatea("No encontrada (%s)", divisa.c_str()), 3, 1);
        }
    }
    // An unknown or absent currency falls back to EUR; if EUR is missing too, monb is left
    // unchanged.
    if (!hallada)
        hallada = busca("EUR");
    if (hallada)
        (void)ajuste_entero("monb", hallada);
    return BC3_APLICADO;
}

namespace
{

// The project's type, class and subclass for a FIEBDC-3 concept type, and whether the type text
// was refused.
struct Ctipo_bc3 {
    int32_t tipo = 0;
    int32_t clase = 0;
    int32_t subclase = 0;
    bool error = false;
};

Ctipo_bc3 tipo_de_bc3(const std::string& t)
{
    Ctipo_bc3 r;
    // An empty type gives type 0 class 0 without error, so busca_concepto then accepts any type.
    if (t.empty())
        return r;
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(t[0])));
    // A numeric type must be all digits. Examples: 21 gives type 5 class 4, 40 gives type 1, and 1
    // to 3 give type 7 with that class. An unlisted number such as 12 gives 0 and 0 without error,
    // while 1x is an error.
    if (std::isdigit(static_cast<unsigned char>(t[0]))) {
        char* fin = nullptr;
        const long n = std::strtol(t.c_str(), &fin, 10);
        if (*fin) {
            r.error = true;
            return r;
        }
        switch (n) {
        case 1:
        case 2:
        case 3:
            r.tipo = 7;
            r.clase = static_cast<int32_t>(n);
            break;
        case 5:
        case 6:
            r.tipo = 2;
            break;
        case 21:
            r.tipo = 5;
            r.clase = 4;
            break;
        case 22:
            r.tipo = 7;
            r.clase = 3;
            break;
        case 23:
            r.tipo = 7;
            r.clase = 5;
            break;
        case 24:
            r.tipo = 7;
            r.clase = 4;
            break;
        case 40:
            r.tipo = 1;
            break;
        case 41:
            r.tipo = 1;
            r.clase = 1;
            break;
        case 42:
            r.tipo = 3;
            break;
        default:
            break;
        }
        return r;
    }
    // A letter type is judged by its first letter, in any case. The rest matters only after M,
    // where it picks the subclass with exact case. Example: MA gives type 7 class 3 subclass 7,
    // while Mcr gets no subclass. O and % give type 0; any other letter, or a sign, is an error.
    switch (c) {
    case 'H':
        r.tipo = 7;
        r.clase = 1;
        break;
    case 'Q':
        r.tipo = 7;
        r.clase = 2;
        break;
    case 'M': {
        r.tipo = 7;
        r.clase = 3;
        const std::string s = t.substr(1);
        static const std::pair<const char*, int> sub[] = {{"A", 7}, {"C", 1}, {"Cr", 2}, {"Cu", 6},
                                                          {"E", 5}, {"L", 8}, {"M", 3},  {"S", 4}};
        for (const auto& [k, v] : sub)
            if (s == k)
                r.subclase = v;
        break;
    }
    case 'E':
    case 'P':
        r.tipo = 2;
        break;
    case 'O':
    case '%':
        break;
    default:
        r.error = true;
        break;
    }
    return r;
}

} // namespace

int fieBC3::lee_C(char* t)
{
    // The type is read from the raw sixth field before campo cuts the text. A refused type is
    // logged, and the record goes on with type 0.
    const std::string tipo_texto = campo_crudo(t, 6);
    const Ctipo_bc3 tb = tipo_de_bc3(tipo_texto);
    if (tb.error) {
        anota_error("%s (%s)", LEN("Tipo incorrecto"), tipo_texto.c_str());
        incidencia("ERROR:", formatea("%s (%s)", LEN("Tipo incorrecto"), tipo_texto.c_str()), 3, 2);
    }
    char* p = t;
    // The code field may list several codes separated by backslashes; only the first is taken.
    char* codigos = campo(p, '|');
    char* cs = codigos ? codigos : m_nada;
    char* codigo = campo(cs, '\\');
    std::string copia = codigo ? codigo : "";
    // Only an error (0) from valida refuses the record; after a warning (-1) it goes on with the
    // repaired code.
    if (!codigo || valida(codigo) == 0) {
        incidencia("ERROR:", formatea("%s (%s)", LEN("Código no valido"), copia.c_str()), 3, 2);
        return BC3_NO_APLICADO;
    }
    m_tipo = tb.tipo;
    m_clase = tb.clase;
    // The code's field number is kept so that the lookup's messages name it and not a field read
    // after it.
    const int campo_codigo = numero_campo();
    char* unidad = campo(p, '|');
    char* resumen = campo(p, '|');
    char* precios = campo(p, '|');
    char* fechas = campo(p, '|');
    // A concept this record creates takes its unit, summary and single price in its own
    // insert when they need no repair or message and the unit's label is known already
    // (finding it creates nothing then); otherwise they are written after it, below.
    std::optional<Cvalores_alta> alta;
    double precio_alta = 0;
    const bool un_ambito = m_ambitos.empty() || (m_ambitos.size() == 1 && m_ambitos[0] == 0);
    // The fast path needs the creation, summary and price options on, no families, one general
    // scope, a clean unit and summary, and a plain first price. Example: a unit m already looked
    // up as a label, a plain summary and a price of 12,50. A concept the lookup creates then takes
    // the unit, the summary and 12.5 in its insert.
    if (m_op.mcre && m_op.mres && m_op.mpre && !m_familias && un_ambito && texto_limpio(unidad) &&
        texto_limpio(resumen) && precios && numero_simple(precios, precio_alta)) {
        const auto u = m_rotulos.find(std::make_pair(1, recorta(unidad)));
        // Only a unit already in m_rotulos qualifies; a unit not yet looked up in this import
        // takes the ordinary write below.
        if (u != m_rotulos.end() && u->second > 0) {
            // busca_concepto gives an untyped new concept type 2.
            alta.emplace(*m_con, std::string(codigo), tb.tipo ? tb.tipo : 2);
            alta->agrega("uni", Cdato::Cdato_entero(u->second));
            alta->agrega("res", Cdato::Cdato_texto(resumen));
            alta->agrega("bc3pre", Cdato::Cdato_doble(precio_alta, -1));
            alta->agrega("pre", Cdato::Cdato_doble(precio_alta, -1));
        }
    }
    // Messages of the lookup name the code's field, read before the fields above.
    const int campo_leido = numero_campo();
    pon_numero_campo(campo_codigo);
    const int32_t ide = busca_concepto(codigo, m_op.mcre ? 2 : 0);
    // The prepared values live only during the lookup; alta.reset() drops them right after. They
    // count only when the lookup took them for a concept other than 1.
    const bool creado_con_valores = alta && alta->tomado() && ide > 1;
    alta.reset();
    // When the concept is not found, creation on means an error; without it, the record is left
    // out silently.
    if (!ide) {
        if (m_op.mcre)
            anota_error("%s", "");
        pon_numero_campo(campo_leido);
        return BC3_NO_APLICADO;
    }
    // A second ~C for the same concept in this import is warned and still applied.
    if (!m_vistos_c.insert(ide).second)
        anota_aviso("%s (%s)", LEN("Concepto repetido"), copia.c_str());
    pon_numero_campo(campo_leido);
    // The root is concept 1, or the level concept at the current level.
    const bool raiz = ide == 1 || (m_nivel_actual && m_nivel > 0 && ide == m_nivel);
    // The root's first price, up to the first backslash, is kept for the amount check. Example:
    // 1234,56\1300 gives 1234.56.
    if (raiz && precios) {
        char* pc = precios;
        std::string primero = recorta(pc);
        if (size_t b = primero.find('\\'); b != std::string::npos)
            primero.resize(b);
        m_importe = numero(primero.c_str());
    }
    // The file's root never rewrites the level concept it stands for.
    if (raiz && ide != 1) {
        // The remaining fields are taken so each is converted, and the record counts as applied
        // without any write.
        while (campo(p, '|')) {
        }
        return BC3_APLICADO;
    }
    Ctabla& con = *m_con;
    // The subclass of an M type is written only when the concept's type matches the record's; a
    // concept found with another type keeps its own.
    if (tb.subclase && m_con->tip(ide) == tb.tipo)
        if (Ctabla* rec = m_doc.tabla("rec"))
            (void)rec->graba_campo_ide(ide, "sub", Cdato::Cdato_entero(tb.subclase));
    int32_t uni = 0;
    // A unit that is empty or fails the single-line check leaves the concept's unit as it is.
    // Otherwise its label is looked up with label type 1.
    if (unidad && *unidad && valida_texto(unidad, true) > 0) {
        const std::string u = recorta(unidad);
        if (!u.empty())
            uni = rotulo(1, u.c_str());
    }
    // An empty summary passes the check (0) and so clears the stored one; only an error (-1) skips
    // it.
    const bool con_resumen = m_op.mres && resumen && valida_texto(resumen, true) >= 0;
    const bool con_precios = m_op.mpre && precios && *precios;
    bool precio_escrito = false;
    // When the insert took the values there is nothing more to write for them, including the
    // price.
    if (creado_con_valores) {
        precio_escrito = true;
    } else if (uni && con_resumen && ide != 1) {
        // Both plain columns of the concept in one write, and with a single price (no
        // scopes, or only the general one) its two price columns too, as graba_precio
        // writes them and as the loops below read it.
        const bool sin_ambitos = m_ambitos.empty();
        const bool un_precio =
            con_precios && (sin_ambitos || (m_ambitos.size() == 1 && m_ambitos[0] == 0));
        char* pc = precios;
        char* s = un_precio ? campo(pc, '\\') : nullptr;
        precio_escrito = un_precio; // a scope without its price writes none
        // With only the general scope and no first subfield, nothing is written, yet the price
        // counts as written. Without scopes, a missing subfield writes 0.
        if (un_precio && (s || sin_ambitos)) {
            const double x = sin_ambitos || !recorta(s).empty() ? lee_numero(s) : 0;
            const ado::Valor v[] = {ado::Valor(static_cast<int>(uni)), ado::Valor::texto(resumen),
                                    ado::Valor(x), ado::Valor(x),
                                    ado::Valor(static_cast<int>(ide))};
            if (m_doc.ejecuta("update con set uni=?,res=?,bc3pre=?,pre=? where ide=?", nullptr,
                              false, false, v) != 0)
                anota_error("%s", "");
        } else {
            const ado::Valor v[] = {ado::Valor(static_cast<int>(uni)), ado::Valor::texto(resumen),
                                    ado::Valor(static_cast<int>(ide))};
            if (m_doc.ejecuta("update con set uni=?,res=? where ide=?", nullptr, false, false, v) !=
                0)
                anota_error("%s", "");
        }
    } else {
        if (uni)
            (void)graba_entero(con, ide, "uni", uni);
        if (con_resumen)
            (void)graba_texto(con, ide, "res", resumen);
    }
    // Per-scope prices: an empty subfield repeats the previous scope's price, or 0 before the
    // first. Example with three scopes and the subfields 10, empty and 12: the prices are 10, 10
    // and 12. Fewer subfields than scopes leave the remaining scopes unchanged.
    if (con_precios && !precio_escrito) {
        char* pc = precios;
        double anterior = 0;
        // A price read from a file is not one the person typed: no scope entry gets "r".
        const bool descompuesto = false;
        // Without scopes only the first subfield is read, as the price of scope 0.
        if (m_ambitos.empty()) {
            const double x = lee_numero(campo(pc, '\\'));
            if (graba_precio(Cdato::Cdato_doble(x, -1), con, ide, 0, descompuesto, true) != 0)
                anota_error("%s", "");
        } else {
            for (size_t i = 0; i < m_ambitos.size(); ++i) {
                char* s = campo(pc, '\\');
                if (!s)
                    break;
                const double x = recorta(s).empty() ? anterior : lee_numero(s);
                anterior = x;
                if (graba_precio(Cdato::Cdato_doble(x, -1), con, ide, m_ambitos[i], descompuesto,
                                 true) != 0)
                    anota_error("%s", "");
            }
        }
    }
    // Only the first date subfield is used. An empty or invalid one writes nothing; valida_fecha
    // logs the invalid one.
    if (m_op.mfec && fechas && *fechas) {
        char* fc = fechas;
        char* f = campo(fc, '\\');
        const int32_t d = f ? valida_fecha(f) : 0;
        if (d > 0) {
            Cdato v;
            v.pon_sin_signo(d);
            // In a phased project, concept 1's date goes to the current phase's fec. Every other
            // concept's date goes to its own column.
            if (ide == 1 && m_doc.fase_actual() > 0) {
                if (graba_campo_fase(m_doc, m_doc.fase_actual(), "fec", v) != 0)
                    anota_error("%s", "");
            } else {
                (void)graba(con, ide, "fec", v);
            }
        }
    }
    return BC3_APLICADO;
}

int fieBC3::lee_B(char* t)
{
    char* p = t;
    // A ~B renames the concept of the first field to the second field's code, or deletes the
    // concept when the second field is empty.
    char* codigo = campo(p, '|');
    if (!codigo || valida(codigo) == 0)
        return BC3_NO_APLICADO;
    // The concept must exist: mode 0 creates nothing.
    const int32_t ide = busca_concepto(codigo, 0);
    if (!ide) {
        anota_error("%s (%s)", LEN("No existe código"), codigo);
        return BC3_NO_APLICADO;
    }
    std::string nuevo = recorta(campo(p, '|'));
    if (!nuevo.empty()) {
        std::vector<char> c(nuevo.begin(), nuevo.end());
        c.push_back(0);
        // The new code gets the strict check. Blanks it removes and bytes it replaces change the
        // code that is written; only an error refuses it.
        if (valida_codigo(c.data(), true) == 0)
            return BC3_NO_APLICADO;
        nuevo = c.data();
        // A code that any index entry already has is refused, whatever that entry's type.
        if (m_indice.count(nuevo)) {
            anota_error("%s (%s)", LEN("Existe código"), nuevo.c_str());
            incidencia("ERROR:", formatea("%s (%s)", LEN("Existe código"), nuevo.c_str()), 3, 2);
            return BC3_NO_APLICADO;
        }
        if (graba_texto(*m_con, ide, "cod", nuevo.c_str()) != 0)
            return BC3_NO_APLICADO;
        // The table forgets its cached concept after the rename. The index entry moves to the new
        // code and keeps its type and class; only the first entry with that ide is moved.
        m_con->olvida();
        for (auto it = m_indice.begin(); it != m_indice.end(); ++it)
            if (it->second.ide == ide) {
                const Centrada e = it->second;
                m_indice.erase(it);
                indexa(nuevo, e.tipo, e.clase, e.ide);
                break;
            }
        return BC3_APLICADO;
    }
    // The concept is deleted through the concept table (mode 1). Its index entry then goes, and
    // every cached line list is dropped, since any parent may have had a line to it.
    if (m_con->elimina(ide, 1) != 0) {
        anota_error("%s", "");
        return BC3_NO_APLICADO;
    }
    for (auto it = m_indice.begin(); it != m_indice.end(); ++it)
        if (it->second.ide == ide) {
            m_indice.erase(it);
            break;
        }
    m_lineas.clear();
    return BC3_APLICADO;
}

int fieBC3::lee_E(char* t)
{
    // Entities need both the summary option and the mpro option; otherwise the record is only
    // taken.
    if (!m_op.mres || !m_op.mpro) {
        comprueba_registro(t);
        return BC3_NO_APLICADO;
    }
    char* p = t;
    char* codigo = campo(p, '|');
    if (!codigo || valida(codigo) == 0)
        return BC3_NO_APLICADO;
    m_tipo = 5;
    // Entities are type 5; they get class 6 only for a code holding ## in a file whose generator
    // lee_V marked.
    m_clase = m_convertidor && std::strstr(codigo, "##") ? 6 : 0;
    const int32_t ide = busca_concepto(codigo, m_op.mcre ? 2 : 0);
    if (!ide) {
        if (m_op.mcre)
            anota_error("%s", "");
        return BC3_NO_APLICADO;
    }
    Ctabla* ent = m_doc.tabla("ent");
    char* resumen = campo(p, '|');
    char* nombre = campo(p, '|');
    // With a summary, the name goes to tex; without one, the name takes the summary's place in
    // res.
    const bool hay_resumen = resumen && *resumen && valida_texto(resumen, false) >= 0;
    if (hay_resumen)
        (void)graba_texto(*m_con, ide, "res", resumen);
    if (nombre && *nombre && valida_texto(nombre, false) >= 0)
        (void)graba_texto(*m_con, ide, hay_resumen ? "tex" : "res", nombre);
    char* direcciones = campo(p, '|');
    // Address groups have ten subfields: type, name, address, postal code, locality, province,
    // country (taken and dropped), phone, fax and contact. Every group writes the same entity
    // columns, so a later group's non-empty values overwrite an earlier group's.
    if (ent && direcciones) {
        char* d = direcciones;
        for (;;) {
            char* tipo = campo(d, '\\');
            if (!tipo)
                break;
            char* subnombre = campo(d, '\\');
            char* direccion = campo(d, '\\');
            char* cp = campo(d, '\\');
            char* localidad = campo(d, '\\');
            char* provincia = campo(d, '\\');
            (void)campo(d, '\\'); // country
            char* telefono = campo(d, '\\');
            char* fax = campo(d, '\\');
            char* contacto = campo(d, '\\');
            const std::string tp = recorta(tipo);
            // A type of C, D or R sets the concept's class to 1, 2 or 3. Any other non-empty type
            // is an error, and the group goes on.
            if (tp == "C" || tp == "D" || tp == "R")
                (void)graba_entero(*m_con, ide, "cla", tp == "C" ? 1 : tp == "D" ? 2 : 3);
            else if (!tp.empty())
                anota_error("%s (%s)", LEN("Tipo incorrecto"), tp.c_str());
            if (subnombre && *subnombre && valida_texto(subnombre, false) >= 0)
                (void)graba_texto(*ent, ide, "nom", subnombre);
            if (direccion && *direccion && valida_texto(direccion, false) >= 0)
                (void)graba_texto(*ent, ide, "dir", direccion);
            const std::string cps = recorta(cp), loc = recorta(localidad);
            // The postal code is a label of type 30, and the locality becomes that label's res.
            // The province is a label of type 33. A label that is not found writes nothing.
            if (!cps.empty()) {
                if (const int32_t r = rotulo(30, cps.c_str())) {
                    (void)graba_entero(*ent, ide, "dirloc", r);
                    if (!loc.empty())
                        if (Ctabla* rot = m_doc.tabla("rot"))
                            (void)graba_texto(*rot, r, "res", loc.c_str());
                }
            }
            const std::string pro = recorta(provincia);
            if (!pro.empty())
                if (const int32_t r = rotulo(33, pro.c_str()))
                    (void)graba_entero(*ent, ide, "dirpro", r);
            if (telefono && *telefono)
                (void)graba_texto(*ent, ide, "tel", telefono);
            if (fax && *fax)
                (void)graba_texto(*ent, ide, "fax", fax);
            if (contacto && *contacto)
                (void)graba_texto(*ent, ide, "per", contacto);
            // Another group follows only while text is left in the address field.
            if (!d || !*d)
                break;
        }
    }
    char* fiscal = campo(p, '|');
    if (ent && fiscal) {
        char* f = fiscal;
        // The three subfields go to cif, web and ele in that order; each is written only when it
        // is non-empty and passes the text check.
        static const char* const campos[] = {"cif", "web", "ele"};
        for (const char* c : campos) {
            char* s = campo(f, '\\');
            if (s && *s && valida_texto(s, false) >= 0)
                (void)graba_texto(*ent, ide, c, s);
        }
    }
    return BC3_APLICADO;
}

int fieBC3::lee_D(char* t, bool y)
{
    // Decompositions need the mdes option and a line table.
    if (!m_op.mdes || !m_rcc) {
        comprueba_registro(t);
        return BC3_NO_APLICADO;
    }
    char* p = t;
    char* codigo = campo(p, '|');
    if (!codigo || valida(codigo) == 0)
        return BC3_NO_APLICADO;
    // With creation on, a missing parent is created with a warning (mode 1); otherwise it is an
    // error.
    int32_t padre = busca_concepto(codigo, m_op.mcre ? 1 : 0);
    if (!padre) {
        anota_error("%s", "");
        return BC3_NO_APLICADO;
    }
    // In an import at the current level, concept 1's lines are written on m_nivel instead.
    if (m_nivel_actual && m_nivel >= 0 && padre == 1)
        padre = m_nivel;
    int32_t tipo_padre = 0, clase_padre = 0;
    tipo_clase(padre, tipo_padre, clase_padre);
    // With mdes 2 only decompositions of type-1 parents are taken; a record of any other parent is
    // only read.
    if (m_op.mdes == 2 && tipo_padre != 1) {
        comprueba_registro(p);
        return BC3_NO_APLICADO;
    }
    char* lineas = campo(p, '|');
    // Later versions add a field of percentage codes: taken, not used.
    while (campo(p, '|')) {
    }
    const bool en_fase = m_doc.fase_actual() > 0;
    // In a phase the parent's lines stay; each triple takes its line (the one at the same
    // position first) and writes the phase's values.
    std::vector<Cpar_ides> previas;
    if (en_fase)
        previas = lineas_de(padre);
    size_t posicion = 0;
    // A D record, outside phases and not at the current level, replaces the decomposition: a
    // parent with lines loses them all first. If the delete fails, the record stops and the
    // parent's cache is dropped.
    if (!en_fase && !y && !m_nivel_actual && !lineas_de(padre).empty()) {
        if (m_rcc->elimina_descomposicion(padre) != 0) {
            anota_error("%s", "");
            olvida_lineas(padre);
            return BC3_NO_APLICADO;
        }
        olvida_lineas(padre);
    }
    // Y- adds no line to a child that already has one, even with the mdup option.
    const bool sin_duplicados = std::strcmp(registro(), "Y-") == 0;
    char* l = lineas ? lineas : m_nada;
    // One record creates at most ALTAS_POR_REGISTRO missing children; the rest are left out
    // and counted in one error line.
    const int32_t altas_antes = m_altas;
    int32_t omitidos = 0;
    // Triples of child, factor and yield. An invalid or empty child skips its triple after its two
    // numbers are taken.
    for (;;) {
        char* hijo_codigo = campo(l, '\\');
        if (!hijo_codigo)
            break;
        const double factor_leido = lee_numero(campo(l, '\\'));
        const double rendimiento_leido = lee_numero(campo(l, '\\'));
        if (!*hijo_codigo || valida(hijo_codigo) == 0)
            continue;
        m_tipo = m_clase = 0;
        // After ALTAS_POR_REGISTRO creation attempts in this record, missing children are only
        // looked up and counted, and the count is logged once after the loop. Example: with 10002
        // unknown children, 10000 are created and 2 reported.
        const bool tope = m_altas - altas_antes >= ALTAS_POR_REGISTRO;
        const int32_t hijo = busca_concepto(hijo_codigo, tope ? 0 : 1);
        if (!hijo) {
            if (tope)
                ++omitidos;
            else
                anota_error("%s", "");
            continue;
        }
        // A factor within CERO of 1 is stored as 0: 1 gives 0, and 1.5 stays 1.5.
        double factor = es_cero(factor_leido - 1) ? 0 : factor_leido;
        double rendimiento = rendimiento_leido;
        // With mmed 0, a line from a type-1 parent to a child of another type gets factor and
        // yield 0.
        if (m_op.mmed == 0 && tipo_padre == 1 && m_con->tip(hijo) != 1)
            factor = rendimiento = 0;
        int32_t relacion = 0;
        // In a phase, the line at the same position is reused when its child is this one.
        // Otherwise the first line to the child is used, or a new line when there is none.
        // posicion advances with each triple whose child was found.
        if (en_fase) {
            if (posicion < previas.size() && previas[posicion].segundo == hijo)
                relacion = previas[posicion].primero;
            else
                relacion = busca_relacion(padre, hijo);
            ++posicion;
        } else if (y) {
            if (busca_relacion(padre, hijo) && (!m_op.mdup || sin_duplicados))
                continue;
        }
        // At the current level, except on the level concept itself, an existing line to the child
        // is reused rather than a second one added.
        if (!relacion && m_nivel_actual && padre != m_nivel)
            relacion = busca_relacion(padre, hijo);
        // Without phases the three values are plain columns of the line: a new line takes
        // them in its insert.
        const double valores[] = {factor, rendimiento, rendimiento};
        bool con_valores = false;
        // A new line takes the values in its insert only when there are no phases; with phases the
        // values go through the table below.
        if (!relacion)
            relacion = crea_relacion(padre, hijo, tipo_padre,
                                     m_doc.num_fases() == 0 ? valores : nullptr, &con_valores);
        // Nothing more is written when there is no line or when the line already took its values.
        if (!relacion || con_valores)
            continue;
        if (m_doc.num_fases() == 0) {
            const ado::Valor v[] = {ado::Valor(factor), ado::Valor(rendimiento),
                                    ado::Valor(rendimiento),
                                    ado::Valor(static_cast<int>(relacion))};
            if (m_doc.ejecuta("update rcc set fac=?,can=?,bc3can=? where ide=?", nullptr, false,
                              false, v) != 0)
                anota_error("%s", "");
            continue;
        }
        // With phases each value goes through the table's write; the first failure leaves the
        // triple's later values unwritten.
        Ctabla& rcc = *m_rcc;
        if (graba_real(rcc, relacion, "fac", factor) != 0 ||
            graba_real(rcc, relacion, "can", rendimiento) != 0 ||
            graba_real(rcc, relacion, "bc3can", rendimiento) != 0)
            continue;
    }
    // Children left out by the cap are reported with their count in one error line and one
    // incidence.
    if (omitidos > 0) {
        const std::string t = formatea("%s (%s): %d", LEN("Demasiados conceptos inexistentes"),
                                       codigo, static_cast<int>(omitidos));
        anota_error("%s", t.c_str());
        incidencia("ERROR:", t.c_str(), 3, 2);
    }
    return BC3_APLICADO;
}

int fieBC3::lee_T(char* t)
{
    if (!m_op.mdsc) {
        comprueba_registro(t);
        return BC3_NO_APLICADO;
    }
    char* p = t;
    char* codigo = campo(p, '|');
    if (!codigo || valida(codigo) == 0)
        return BC3_NO_APLICADO;
    const int32_t ide = busca_concepto(codigo, m_op.mcre ? 1 : 0);
    if (!ide) {
        if (m_op.mcre)
            anota_error("%s", "");
        return BC3_NO_APLICADO;
    }
    char* texto = campo(p, '|');
    if (!texto || valida_texto(texto, false) < 0)
        return BC3_NO_APLICADO;
    Ctabla* car = m_doc.tabla("car");
    int32_t tipo = 0, clase = 0;
    tipo_clase(ide, tipo, clase);
    if (car && tipo == 1 && clase > 0) {
        std::string s = texto;
        const size_t a = s.find(PUNTO_MEDIO);
        const size_t b = a == std::string::npos ? a : s.find(PUNTO_MEDIO, a + 1);
        (void)graba_texto(*car, ide, "cab", s.substr(0, a).c_str());
        if (a != std::string::npos)
            (void)graba_texto(*car, ide, "tex",
                              s.substr(a + 1, b == std::string::npos ? b : b - a - 1).c_str());
        if (b != std::string::npos)
            (void)graba_texto(*m_con, ide, "tex", s.substr(b + 1).c_str());
        return BC3_APLICADO;
    }
    // The descriptive text is a plain column of the concept.
    const ado::Valor v[] = {ado::Valor::texto(texto), ado::Valor(static_cast<int>(ide))};
    if (m_doc.ejecuta("update con set tex=? where ide=?", nullptr, false, false, v) != 0) {
        anota_error("%s", "");
        return BC3_NO_APLICADO;
    }
    return BC3_APLICADO;
}

int32_t fieBC3::lee_medicion(gesmed& m, char* t, double& total)
{
    char* p = t;
    char* primero = campo(p, '|');
    int32_t padre = 0, hijo = 0;
    // The layout is chosen in this order. A backslash in the first field puts parent and child
    // both there. Otherwise four bars in the record text (five fields) put them in separate
    // fields. Otherwise the first field is the child alone.
    int separadores = 0;
    for (const char* s = t; *s; ++s)
        separadores += *s == '|';
    char* f = primero ? primero : m_nada;
    // Each code is checked and looked up as any type, and created with a warning when missing. A
    // miss is logged and gives 0.
    const auto busca = [&](char* c) -> int32_t {
        if (!c || !*c || valida(c) == 0)
            return 0;
        m_tipo = m_clase = 0;
        const int32_t r = busca_concepto(c, 1);
        if (!r)
            anota_error("%s", "");
        return r;
    };
    char* posiciones_campo = nullptr;
    if (primero && std::strchr(primero, '\\')) {
        padre = busca(campo(f, '\\'));
        hijo = busca(campo(f, '\\'));
    } else if (separadores + 1 == 5) {
        padre = busca(primero);
        hijo = busca(campo(p, '|'));
    } else {
        hijo = busca(primero);
    }
    posiciones_campo = campo(p, '|');
    std::string posiciones = recorta(posiciones_campo);
    if (!posiciones.empty() && posiciones.back() == '\\')
        posiciones.pop_back();
    int32_t relacion = 0;
    // With parent and child, only the last position counts: 3\2 gives 2, and the parent's second
    // line is used when its child is this one. A position that does not match is logged, and the
    // line is then found by child.
    if (padre && hijo) {
        const size_t b = posiciones.rfind('\\');
        const int pos = std::atoi(posiciones.c_str() + (b == std::string::npos ? 0 : b + 1));
        const auto& ls = lineas_de(padre);
        if (pos >= 1 && pos <= static_cast<int>(ls.size()) && ls[pos - 1].segundo == hijo) {
            relacion = ls[pos - 1].primero;
        } else {
            if (!posiciones.empty())
                anota_error("%s (%d)", LEN("Posición incorrecta"), pos);
            relacion = busca_relacion(padre, hijo);
        }
    } else if (hijo && !posiciones.empty()) {
        int32_t actual = 1;
        std::string resto = posiciones;
        while (!resto.empty()) {
            const size_t b = resto.find('\\');
            const int pos = std::atoi(resto.substr(0, b).c_str());
            resto = b == std::string::npos ? "" : resto.substr(b + 1);
            const auto& ls = lineas_de(actual);
            if (pos < 1 || pos > static_cast<int>(ls.size())) {
                anota_error("%s (%s)", LEN("Posición incorrecta"), posiciones.c_str());
                incidencia(
                    "ERROR:",
                    formatea("%s (%s)", LEN("[Medición] Posición incorrecta"), posiciones.c_str()),
                    3, 2);
                break;
            }
            if (ls[pos - 1].segundo == hijo) {
                relacion = ls[pos - 1].primero;
                break;
            }
            actual = ls[pos - 1].segundo;
        }
    }
    // When no line was found: with parent and child, the first line between them or a new one.
    // With the child alone, the lowest-ide line to it anywhere, or a new one under concept 1. With
    // no child, a line to ANONIMO under the parent or under concept 1.
    if (!relacion) {
        if (padre && hijo) {
            relacion = busca_relacion(padre, hijo);
            if (!relacion)
                relacion = crea_relacion(padre, hijo);
        } else if (hijo) {
            const ado::Valor pr[] = {ado::Valor(static_cast<int>(hijo))};
            relacion = entero_sql(m_doc, "select min(ide) from rcc where des=?", pr);
            if (!relacion)
                relacion = crea_relacion(1, hijo);
        } else {
            if (!m_anonimo) {
                m_tipo = 2;
                m_clase = 0;
                // ANONIMO is looked up, or created silently as type 2, once per import.
                m_anonimo = busca_concepto("ANONIMO", 2);
            }
            const int32_t de = padre ? padre : 1;
            if (m_anonimo) {
                relacion = busca_relacion(de, m_anonimo);
                if (!relacion)
                    relacion = crea_relacion(de, m_anonimo);
            }
        }
    }
    // After the positions come the total and the measurement lines; the rest of the fields are
    // taken.
    total = lee_numero(campo(p, '|'));
    char* lineas = campo(p, '|');
    while (campo(p, '|')) {
    }
    // The measurement lines are parsed into m; a failure logs an error, and the record gets no
    // line.
    if (m.importa_bc3(lineas ? lineas : "", false) != 0) {
        anota_error("%s", "");
        return 0;
    }
    // An empty UNITS is a magnitude the line does not have: with dimensions given it counts
    // as 1 (the measurement's own rule multiplies by stored units even when they are 0).
    {
        // The group is split again alongside m.lineas, six subfields per line, to see whether each
        // line's third subfield (units) was empty. Example: a line with empty units and a length
        // of 2 gets units 1, so it counts 2 and not 0.
        const std::string grupo = lineas ? lineas : "";
        size_t ini = 0;
        for (gesmed::Clinmed& l : m.lineas) {
            std::string sub[6];
            for (std::string& s : sub) {
                const size_t fin = grupo.find('\\', ini);
                s = recorta(grupo.substr(ini, fin == std::string::npos ? fin : fin - ini).c_str());
                ini = fin == std::string::npos ? grupo.size() : fin + 1;
            }
            if (sub[2].empty() && l.tipo != 'E' &&
                (l.valor[1] != 0 || l.valor[2] != 0 || l.valor[3] != 0))
                l.valor[0] = 1;
        }
    }
    // Units are rounded to the DN decimals when the coefficients record gave them.
    if (m_dn >= 0)
        for (gesmed::Clinmed& l : m.lineas)
            l.valor[0] = redondea(l.valor[0], m_dn);
    if (m_presto) {
        for (size_t i = 0; i < m.lineas.size(); ++i) {
            gesmed::Clinmed& l = m.lineas[i];
            // In Presto files, a P or T line that carries values becomes a line of type 0, and an
            // empty line of the same kind is inserted after it; ++i steps over the inserted line.
            // Example: A followed by P holding 5 becomes A, a type-0 line holding 5, and an empty
            // P.
            if ((l.tipo == 'P' || l.tipo == 'T') &&
                (l.valor[0] != 0 || l.valor[1] != 0 || l.valor[2] != 0 || l.valor[3] != 0)) {
                gesmed::Clinmed vacia;
                vacia.tipo = l.tipo;
                l.tipo = 0;
                m.inserta(vacia, static_cast<int>(i + 1), false);
                ++i;
            }
        }
    }
    // The line's stored factor becomes the measurement's factor.
    if (relacion) {
        Cdato fac;
        if (m_rcc->lee_valor("fac", relacion, fac) == 0)
            m.factor = fac.real();
    }
    return relacion;
}

int fieBC3::lee_MN(char* t, bool n)
{
    // Measurements need mmed 1 and a line table.
    if (m_op.mmed != 1 || !m_rcc) {
        comprueba_registro(t);
        return BC3_NO_APLICADO;
    }
    gesmed m(&m_doc);
    double total = 0;
    const int32_t relacion = lee_medicion(m, t, total);
    if (!relacion)
        return BC3_NO_APLICADO;
    // For N, the line's stored measurement is read. m's lines are copied into it at its end, then
    // the result replaces m. The factor read for the new record is kept.
    if (n) {
        gesmed previa(&m_doc);
        if (previa.lee(relacion) != 0) {
            anota_error("%s", "");
            return BC3_NO_APLICADO;
        }
        const double factor = m.factor;
        (void)m.copia_en(previa, static_cast<int>(previa.lineas.size()), true);
        (void)m.copia(previa);
        m.factor = factor;
    }
    m.pon_relacion(relacion);
    (void)m.calcula();
    // After the calculation, trailing empty lines are dropped. A measurement with no lines left
    // writes only the record's total, and only when the total is not zero.
    while (!m.lineas.empty() && m.lineas.back().vacia())
        m.lineas.pop_back();
    if (m.lineas.empty()) {
        if (!es_cero(total))
            if (graba_real(*m_rcc, relacion, "can", total) != 0)
                return BC3_NO_APLICADO;
        return BC3_APLICADO;
    }
    // A line this import created has no stored measurement whose references need care.
    const bool nueva = m_nuevas.count(relacion) != 0;
    // Fast path for a line this import created, in a project with no phases and no lock. The
    // formatted lines, total and factor go in one update, and an empty formatted result stores
    // null.
    if (nueva && m_doc.num_fases() == 0 && m_doc.bloqueo_proyecto() == 0) {
        // Without phases, the stored lines, quantity and factor are plain columns of the
        // new line: one write, with no reads of the line through the table.
        Clis b(1);
        if (m.formatea(b) != 0) {
            anota_error("%s", "");
            return BC3_NO_APLICADO;
        }
        const ado::Valor v[] = {
            b.numero() > 0
                ? ado::Valor::binario(std::string_view(b.datos(), static_cast<size_t>(b.numero())))
                : ado::Valor(),
            ado::Valor(m.total), ado::Valor(m.factor), ado::Valor(static_cast<int>(relacion))};
        if (m_doc.ejecuta("update rcc set med=?,can=?,fac=? where ide=?", nullptr, false, false,
                          v) != 0) {
            anota_error("%s", "");
            return BC3_NO_APLICADO;
        }
        return BC3_APLICADO;
    }
    // Any other line goes through the measurement's own write, which is told whether the line is
    // new.
    if (m.graba(relacion, nueva) != 0) {
        anota_error("%s", "");
        return BC3_NO_APLICADO;
    }
    return BC3_APLICADO;
}

int fieBC3::lee_P(char* t)
{
    // Parametric programs need the mpar option.
    if (!m_op.mpar) {
        comprueba_registro(t);
        return BC3_NO_APLICADO;
    }
    char* p = t;
    // The program text is the raw rest after the code (converted below like a field).
    char* barra = std::strchr(t, '|');
    std::string resto = barra ? std::string(barra + 1) : std::string();
    char* codigo = campo(p, '|');
    // Programs are written to the parametric table; if that table is missing, the record fails
    // with an error.
    const auto graba_programa = [&](int32_t ide, const std::string& programa) -> int {
        Ctabpar* conpar = tabla_parametricos(m_doc);
        if (!conpar)
            return error_mensaje("%s (conpar)", LEN("No encontrada tabla"));
        return graba_programa_parametrico(*conpar, ide, programa.c_str());
    };
    if (codigo && *codigo) {
        if (valida(codigo) == 0)
            return BC3_NO_APLICADO;
        const int32_t ide = busca_concepto(codigo, m_op.mcre ? 1 : 0);
        if (!ide) {
            if (m_op.mcre)
                anota_error("%s", "");
            return BC3_NO_APLICADO;
        }
        std::vector<char> b(resto.begin(), resto.end());
        b.push_back(0);
        // campo did not convert the raw rest, so it is converted here unless the file is already
        // in 1252; n is the converted length.
        const int n = juego() == Cjuego::ansi
                          ? static_cast<int>(resto.size())
                          : convierte_juego(b.data(), static_cast<int>(resto.size()), juego());
        std::string programa(b.data(), static_cast<size_t>(n));
        // Blanks and trailing bars are trimmed in turn until neither is left. Example: a text
        // ending in a bar, a blank and a bar loses all three.
        for (;;) {
            programa = recorta(programa.c_str());
            if (!programa.empty() && programa.back() == '|')
                programa.pop_back();
            else
                break;
        }
        // An empty program is stored as DLL.
        if (programa.empty())
            programa = "DLL";
        // Each byte 0xDE in the program becomes a bar.
        for (char& c : programa)
            if (c == '\xDE')
                c = '|';
        if (graba_programa(ide, programa) != 0) {
            anota_error("%s", "");
            return BC3_NO_APLICADO;
        }
        // The fields after the code are taken so that the record is read to its end.
        while (campo(p, '|')) {
        }
        return BC3_APLICADO;
    }
    // Without a code, the second field is a global program, stored on concept 1, and the third
    // field names a library.
    std::string global = recorta(campo(p, '|'));
    std::string biblioteca = recorta(campo(p, '|'));
    while (campo(p, '|')) {
    }
    if (!global.empty()) {
        std::vector<char> c(global.begin(), global.end());
        c.push_back(0);
        // A global program that fails the single-line check is left out, and the record does not
        // fail.
        if (valida_texto(c.data(), true) >= 0 && graba_programa(1, c.data()) != 0) {
            anota_error("%s", "");
            return BC3_NO_APLICADO;
        }
    }
    // The library is only named; it is never loaded from here.
    if (!biblioteca.empty())
        if (m_doc.cabecera().pon_valor_texto("par_dll", biblioteca.c_str()) != 0) {
            anota_error("%s", "");
            return BC3_NO_APLICADO;
        }
    return BC3_APLICADO;
}

int fieBC3::lee_privado(char* t)
{
    // Private records need the mpro option.
    if (!m_op.mpro) {
        comprueba_registro(t);
        return BC3_NO_APLICADO;
    }
    const std::string nombre = registro();
    char* p = t;
    // ?D checks that a line from the first code to the second exists; a missing concept is created
    // with a warning. With the line, the record is applied; without it, a warning is logged.
    if (nombre == "?D") {
        char* f = campo(p, '|');
        char* s = f ? f : m_nada;
        char* a = campo(s, '\\');
        char* b = campo(s, '\\');
        while (campo(p, '|')) {
        }
        int32_t padre = 0, hijo = 0;
        if (a && *a && valida(a) != 0)
            padre = busca_concepto(a, 1);
        // The wanted type is cleared between the two lookups, so the child does not inherit the
        // parent's.
        m_tipo = m_clase = 0;
        if (b && *b && valida(b) != 0)
            hijo = busca_concepto(b, 1);
        if (padre && hijo && busca_relacion(padre, hijo))
            return BC3_APLICADO;
        anota_aviso("%s", LEN("No encontrada relación"));
        incidencia("AVISO:", LEN("No encontrada relación"), 3, 1);
        return BC3_NO_APLICADO;
    }
    // ?ORD renumbers a concept's lines by their children's codes, giving positions 10, 20, 30 and
    // so on in code order, then drops the cached lines. The first failed write stops it.
    if (nombre == "?ORD") {
        char* codigo = campo(p, '|');
        while (campo(p, '|')) {
        }
        if (!codigo || valida(codigo) == 0)
            return BC3_NO_APLICADO;
        const int32_t ide = busca_concepto(codigo, 1);
        if (!ide)
            return BC3_NO_APLICADO;
        Clis lista(4);
        const ado::Valor a[] = {ado::Valor(static_cast<int>(ide))};
        if (consulta_enteros("select rcc.ide from rcc,con where com=? and con.ide=des order by cod",
                             m_doc, lista, a) != 0) {
            anota_error("%s", "");
            return BC3_NO_APLICADO;
        }
        for (int i = 0; i < lista.numero(); ++i)
            if (graba_entero(*m_rcc, *static_cast<const int32_t*>(lista.elemento(i)), "pos",
                             10 * (i + 1)) != 0)
                return BC3_NO_APLICADO;
        olvida_lineas(ide);
        return BC3_APLICADO;
    }
    // In ?K, the second field's subfields go to informes: subfield 0 to situacion, 1 to 3 are
    // skipped, and 4 to 9 go to the six firma keys. The fourth field's coefficients go to the
    // header.
    if (nombre == "?K") {
        const char* previo = res(m_doc.cabecera(), "informes");
        std::string informes = previo ? previo : "";
        (void)campo(p, '|');
        char* datos = campo(p, '|');
        (void)campo(p, '|');
        char* coef = campo(p, '|');
        while (campo(p, '|')) {
        }
        static const char* const claves[] = {"situacion", nullptr,   nullptr,   nullptr,
                                             "firma1c",   "firma2c", "firma3c", "firma1p",
                                             "firma2p",   "firma3p"};
        char* d = datos ? datos : m_nada;
        for (const char* clave : claves) {
            char* s = campo(d, '\\');
            if (!s)
                break;
            if (clave)
                fija_texto_clave(informes, clave, s);
        }
        char* c = coef ? coef : m_nada;
        // Coefficients are read as fractions and stored times 100: 0.13 gives 13. coeac is (ac -
        // 1) * 100, so 1.05 gives 5. coead is (1 - ad) * 100, so 0.9 gives 10. coegg is written
        // only when its value is not zero.
        const double gg = numero(campo(c, '\\'));
        const double bi = numero(campo(c, '\\'));
        const double ac = numero(campo(c, '\\'));
        const double ad = numero(campo(c, '\\'));
        const double iva = numero(campo(c, '\\'));
        Ctabcab& cab = m_doc.cabecera();
        if (!es_cero(gg))
            (void)cab.pon_valor_doble("coegg", gg * 100);
        (void)cab.pon_valor_doble("coebi", bi * 100);
        (void)cab.pon_valor_doble("coeac", (ac - 1) * 100);
        (void)cab.pon_valor_doble("coead", (1 - ad) * 100);
        (void)cab.pon_valor_doble("coeiva", iva * 100);
        // Up to four more numbers go to informes as coe0 to coe3. A zero value only replaces a key
        // that is already there.
        for (int i = 0; i < 4; ++i) {
            char* s = campo(c, '\\');
            if (!s)
                break;
            fija_numero_clave(informes, formatea("coe%d", i), numero(s));
        }
        // A failed write of informes ends the reading with its status.
        if (const int e = cab.pon_valor_texto("informes", informes.c_str()))
            return e;
        return BC3_APLICADO;
    }
    // ?BUS: after the code, three fields are taken and dropped. The trimmed raw rest, bars
    // included, becomes the concept's tex in car.
    if (nombre == "?BUS") {
        char* codigo = campo(p, '|');
        if (!codigo || valida(codigo) == 0)
            return BC3_NO_APLICADO;
        const int32_t ide = busca_concepto(codigo, 1);
        for (int i = 0; i < 3; ++i)
            (void)campo(p, '|');
        const std::string resto = recorta(p);
        Ctabla* car = m_doc.tabla("car");
        if (!ide || !car || graba_texto(*car, ide, "tex", resto.c_str()) != 0)
            return BC3_NO_APLICADO;
        return BC3_APLICADO;
    }
    // ?RES: the raw text up to its last bar is stored as the current phase's hof, with each
    // backslash-t pair turned into backslash-b. The fields are then taken as usual.
    if (nombre == "?RES") {
        std::string resto = t;
        const size_t ultima = resto.rfind('|');
        if (ultima != std::string::npos)
            resto.resize(ultima);
        for (size_t i = 0; (i = resto.find("\\t", i)) != std::string::npos; i += 2)
            resto[i + 1] = 'b';
        Cdato v;
        (void)v.pon_texto(resto.c_str());
        if (graba_campo_fase(m_doc, m_doc.fase_actual(), "hof", v) != 0) {
            anota_aviso("%s", "");
            return BC3_NO_APLICADO;
        }
        comprueba_registro(t);
        return BC3_APLICADO;
    }
    // ?C, ?CNT, ?FOR, ?REF, ?FAC, ?PED, ?TRA are read and counted, not applied.
    comprueba_registro(t);
    return BC3_NO_APLICADO;
}

int fieBC3::adjunto(const char* nombre, std::string& ruta)
{
    // The name is trimmed and joined to the FIEBDC-3 file's folder by ruta_adjunta, which refuses
    // a name that would leave that folder.
    std::string n = recorta(nombre);
    if (ruta_adjunta(ruta_archivo(), n.c_str(), ruta) != 0) {
        anota_error("%s", "");
        return -1;
    }
    std::error_code ec;
    // A path that exists is used as it is.
    if (std::filesystem::exists(ruta, ec))
        return 0;
    // Windows names ignore case: look for the name inside that same folder only.
    const std::filesystem::path p(ruta);
    // Otherwise the folder is scanned for a name that matches ignoring case. Finding none still
    // gives 0 with the joined path; the caller's read then fails and logs the missing file. A
    // missing folder gives an empty scan.
    for (const auto& e : std::filesystem::directory_iterator(p.parent_path(), ec))
        if (compara_texto(e.path().filename().string().c_str(), p.filename().string().c_str(), 1) ==
            0) {
            ruta = e.path().string();
            return 0;
        }
    return 0;
}

int32_t fieBC3::seccion_defecto()
{
    // The default section is found or created on first use and cached; a 0 result is asked for
    // again on the next call.
    if (!m_seccion_defecto)
        m_seccion_defecto = busca_seccion(m_doc, SECCION_DEFECTO, BUSCA_CREA);
    return m_seccion_defecto;
}

namespace
{

// The whole of a file; false when it cannot be read.
bool lee_todo(const std::string& ruta, Clis& bytes)
{
    // Reads the file whole in 64 KiB blocks, then sizes bytes to it and copies the data in. An
    // empty file gives true and no bytes; a read error gives false.
    std::FILE* f = std::fopen(ruta.c_str(), "rb");
    if (!f)
        return false;
    std::string t;
    char b[65536];
    size_t n;
    while ((n = std::fread(b, 1, sizeof b, f)) > 0)
        t.append(b, n);
    const bool bien = !std::ferror(f);
    std::fclose(f);
    if (!bien || bytes.numero(static_cast<int>(t.size())) != 0)
        return false;
    if (!t.empty())
        std::memcpy(bytes.datos(), t.data(), t.size());
    return true;
}

} // namespace

int fieBC3::lee_L(char* t)
{
    Ctabtex* tex = tabla_textos(m_doc);
    // Texts need the mtex option and a text table.
    if (!m_op.mtex || !tex) {
        comprueba_registro(t);
        return BC3_NO_APLICADO;
    }
    char* p = t;
    char* codigo = campo(p, '|');
    // An empty code field makes the record the section dictionary: pairs of section code and label
    // in the second field. An invalid code skips its pair, and a label is written only when it
    // passes the single-line check with text.
    if (!codigo || !*codigo) {
        // The dictionary of sections: code and label pairs.
        char* d = campo(p, '|');
        while (campo(p, '|')) {
        }
        char* s = d ? d : m_nada;
        Ctabla* rot = m_doc.tabla("rot");
        for (;;) {
            char* sc = campo(s, '\\');
            if (!sc)
                break;
            char* rotulo_texto = campo(s, '\\');
            if (!*sc || valida_codigo(sc, false) == 0)
                continue;
            const int32_t seccion = busca_seccion(m_doc, sc, BUSCA_CREA);
            if (!seccion) {
                anota_error("%s", "");
                continue;
            }
            if (rot && rotulo_texto && valida_texto(rotulo_texto, true) > 0)
                (void)graba_texto(*rot, seccion, "res", rotulo_texto);
        }
        return BC3_APLICADO;
    }
    if (valida(codigo) == 0)
        return BC3_NO_APLICADO;
    const int32_t ide = busca_concepto(codigo, m_op.mcre ? 1 : 0);
    if (!ide) {
        if (m_op.mcre)
            anota_error("%s", "");
        return BC3_NO_APLICADO;
    }
    // Of the three fields after the code, the first non-empty one decides. The first holds texts;
    // the other two hold names of files beside the FIEBDC-3 file. When all three are empty, the
    // record is applied with nothing written.
    char* campos[3] = {campo(p, '|'), campo(p, '|'), campo(p, '|')};
    while (campo(p, '|')) {
    }
    int cual = -1;
    for (int i = 0; i < 3 && cual < 0; ++i)
        if (campos[i] && *campos[i])
            cual = i;
    if (cual < 0)
        return BC3_APLICADO;
    char* s = campos[cual];
    // A leading backslash is skipped so that the first subfield is the first entry.
    if (*s == '\\')
        ++s;
    for (;;) {
        char* a = campo(s, '\\');
        if (!a)
            break;
        std::string seccion_codigo = ".";
        char* texto = a;
        const std::string ta = recorta(a);
        // A subfield shorter than 9 characters once trimmed is a section code, followed by its
        // text; a longer one is a text for the dot section. An empty or invalid code also skips
        // the subfield after it.
        if (ta.size() < 9) {
            std::vector<char> c(ta.begin(), ta.end());
            c.push_back(0);
            if (!c[0] || valida_codigo(c.data(), false) == 0) {
                (void)campo(s, '\\');
                continue;
            }
            seccion_codigo = c.data();
            texto = campo(s, '\\');
        }
        if (!texto)
            break;
        const int32_t seccion = busca_seccion(m_doc, seccion_codigo.c_str(), BUSCA_CREA);
        if (!seccion) {
            anota_error("%s", "");
            continue;
        }
        // Texts are stored as tex only when they pass the text check, which logs any failure
        // itself.
        if (cual == 0) {
            if (valida_texto(texto, false) >= 0 &&
                pon_texto_concepto(*tex, ide, seccion, "tex", texto) != 0)
                anota_error("%s", "");
            continue;
        }
        // For a file field, the named file's bytes are stored whole as rtf. An unreadable file is
        // an error with an incidence.
        std::string ruta;
        if (adjunto(texto, ruta) != 0)
            continue;
        Clis bytes(1);
        if (!lee_todo(ruta, bytes)) {
            const char* nombre = arcnombre(ruta.c_str(), true);
            anota_error("%s (%s)", LEN("No encontrado archivo"), nombre);
            incidencia("ERROR:", formatea("%s (%s)", LEN("No encontrado archivo"), nombre), 3, 2);
            continue;
        }
        if (pon_texto_concepto(*tex, ide, seccion, "rtf", bytes.datos(), bytes.numero()) != 0)
            anota_error("%s", "");
    }
    return BC3_APLICADO;
}

int fieBC3::lee_J(char* t)
{
    Ctabtex* tex = tabla_textos(m_doc);
    if (!m_op.mtex || !tex) {
        comprueba_registro(t);
        return BC3_NO_APLICADO;
    }
    char* p = t;
    char* codigo = campo(p, '|');
    if (!codigo || valida(codigo) == 0)
        return BC3_NO_APLICADO;
    // ~J's concept is type 3, created silently when missing; its text and rtf fields go to the
    // default section.
    m_tipo = 3;
    m_clase = 0;
    const int32_t ide = busca_concepto(codigo, m_op.mcre ? 2 : 0);
    if (!ide) {
        if (m_op.mcre)
            anota_error("%s", "");
        return BC3_NO_APLICADO;
    }
    // Without a default section the record fails.
    const int32_t seccion = seccion_defecto();
    if (!seccion) {
        anota_error("%s", "");
        return BC3_NO_APLICADO;
    }
    char* texto = campo(p, '|');
    char* rtf = campo(p, '|');
    while (campo(p, '|')) {
    }
    if (texto && *texto && valida_texto(texto, false) >= 0 &&
        pon_texto_concepto(*tex, ide, seccion, "tex", texto) != 0)
        anota_error("%s", "");
    if (rtf && *rtf && valida_texto(rtf, false) >= 0 &&
        pon_texto_concepto(*tex, ide, seccion, "rtf", rtf) != 0)
        anota_error("%s", "");
    return BC3_APLICADO;
}

int fieBC3::lee_Q(char* t)
{
    // ~Q needs the mtex option and a text table.
    if (!m_op.mtex || !tabla_textos(m_doc)) {
        comprueba_registro(t);
        return BC3_NO_APLICADO;
    }
    char* p = t;
    char* codigos = campo(p, '|');
    char* grupos = campo(p, '|');
    while (campo(p, '|')) {
    }
    std::vector<int32_t> conceptos;
    // An empty code list means concept 1. Otherwise each valid code is looked up as any type, and
    // created with a warning when missing.
    if (!codigos || !*codigos) {
        conceptos.push_back(1);
    } else {
        char* c = codigos;
        for (char* cod; (cod = campo(c, '\\'));) {
            if (!*cod || valida(cod) == 0)
                continue;
            m_tipo = m_clase = 0;
            if (const int32_t ide = busca_concepto(cod, m_op.mcre ? 1 : 0))
                conceptos.push_back(ide);
            else if (m_op.mcre)
                anota_error("%s", "");
        }
    }
    char* g = grupos ? grupos : m_nada;
    // Groups of three subfields: section, paragraph code and scopes. A section that cannot be
    // made, or a missing paragraph while creation is on, fails the record part way, after the
    // earlier groups were applied.
    for (;;) {
        char* sc = campo(g, '\\');
        if (!sc)
            break;
        char* parrafo = campo(g, '\\');
        char* ambitos = campo(g, '\\');
        if (!*sc || valida_codigo(sc, false) == 0)
            continue;
        const int32_t seccion = busca_seccion(m_doc, sc, BUSCA_CREA);
        if (!seccion) {
            anota_error("%s", "");
            return BC3_NO_APLICADO;
        }
        if (!parrafo || !*parrafo || valida_codigo(parrafo, false) == 0)
            continue;
        m_tipo = 3;
        m_clase = 0;
        // The paragraph is a type-3 concept, created silently when missing.
        const int32_t ide = busca_concepto(parrafo, m_op.mcre ? 2 : 0);
        if (!ide) {
            if (m_op.mcre) {
                anota_error("%s", "");
                return BC3_NO_APLICADO;
            }
            continue;
        }
        std::string ambito;
        // Only the first scope before a semicolon is used, and only when a scope label with that
        // code exists.
        if (ambitos && *ambitos) {
            char* a = ambitos;
            char* primero = campo(a, ';');
            if (primero && *primero && valida_codigo(primero, false) != 0 &&
                rotulo(TIPO_AMBITO_TEXTO, primero))
                ambito = primero;
        }
        // The paragraph's text moves from the default section to the group's section; a negative
        // result is logged.
        if (mueve_texto_seccion(m_doc, ide, seccion_defecto(), seccion) < 0)
            anota_error("%s", "");
        // The reference line is the type, a middle dot and the code, plus a middle dot and the
        // scope when one was kept, all between the bytes 0xAB and 0xBB. It is added to each listed
        // concept's text in that section.
        const std::string linea =
            formatea("\xAB%d\xB7%s%s\xBB", m_con->tip(ide), m_con->texto_clave1(ide),
                     ambito.empty() ? "" : formatea("\xB7%s", ambito.c_str()));
        for (const int32_t c : conceptos)
            if (agrega_linea_texto(m_doc, c, seccion, linea.c_str()) != 0)
                anota_error("%s", "");
    }
    return BC3_APLICADO;
}

int fieBC3::lee_G(char* t)
{
    Ctabgra* gra = tabla_graficos(m_doc);
    // Graphics need the mgra option and a graphics table.
    if (!m_op.mgra || !gra) {
        comprueba_registro(t);
        return BC3_NO_APLICADO;
    }
    char* p = t;
    char* codigo = campo(p, '|');
    if (!codigo || valida(codigo) == 0)
        return BC3_NO_APLICADO;
    const int32_t ide = busca_concepto(codigo, m_op.mcre ? 1 : 0);
    if (!ide) {
        if (m_op.mcre)
            anota_error("%s", "");
        return BC3_NO_APLICADO;
    }
    char* archivos = campo(p, '|');
    while (campo(p, '|')) {
    }
    char* a = archivos ? archivos : m_nada;
    // Each non-empty backslash subfield names a graphic file beside the FIEBDC-3 file.
    for (char* nombre; (nombre = campo(a, '\\'));) {
        if (!*nombre)
            continue;
        std::string ruta;
        if (adjunto(nombre, ruta) != 0)
            continue;
        const std::string archivo = arcnombre(ruta.c_str(), true);
        Clis bytes(1);
        int32_t grafico = 0;
        // An unreadable file is an error with an incidence, but still gives a linked graphic. The
        // link is the file name, or, with the mbcz option and a Jet database, the database's name,
        // a backslash and the file name.
        if (!lee_todo(ruta, bytes)) {
            anota_error("%s (%s)", LEN("No encontrado archivo"), archivo.c_str());
            incidencia("ERROR:", formatea("%s (%s)", LEN("No encontrado archivo"), archivo.c_str()),
                       3, 2);
            const char* bd = m_doc.archivo_jet();
            const std::string vinculo =
                m_op.mbcz && bd ? formatea("%s\\%s", arcnombre(bd, false), archivo.c_str())
                                : archivo;
            grafico = grafico_vinculado(*gra, archivo.c_str(), vinculo.c_str());
        } else {
            // A readable file is imported with the table's default link. m_recuerda_grafico is
            // passed on each call, so every graphic of the import shares it.
            grafico = importa_grafico(archivo.c_str(), *gra, ruta.c_str(), bytes,
                                      gra->vinculo_defecto(), &m_recuerda_grafico);
        }
        if (!grafico) {
            anota_error("%s", "");
            continue;
        }
        // The graphic is related to the concept; a failure is logged, and the next file goes on.
        if (!relaciona_grafico(m_doc, ide, grafico))
            anota_error("%s", "");
    }
    return BC3_APLICADO;
}

int fieBC3::lee_A(char* t)
{
    // ~A needs the mter option. Each valid key subfield is found or created as a term and related
    // to the concept.
    if (!m_op.mter) {
        comprueba_registro(t);
        return BC3_NO_APLICADO;
    }
    char* p = t;
    char* codigo = campo(p, '|');
    if (!codigo || valida(codigo) == 0)
        return BC3_NO_APLICADO;
    const int32_t ide = busca_concepto(codigo, m_op.mcre ? 1 : 0);
    if (!ide) {
        if (m_op.mcre)
            anota_error("%s", "");
        return BC3_NO_APLICADO;
    }
    char* claves = campo(p, '|');
    while (campo(p, '|')) {
    }
    char* c = claves ? claves : m_nada;
    for (char* clave; (clave = campo(c, '\\'));) {
        if (!*clave || valida_codigo(clave, false) == 0)
            continue;
        const int32_t termino = busca_termino(m_doc, clave, BUSCA_CREA);
        if (!termino || !pon_termino_concepto(m_doc, ide, termino, 0))
            anota_error("%s", "");
    }
    return BC3_APLICADO;
}

void fieBC3::anota_ciclos()
{
    // Every line of the project is read as a parent and child pair to build each parent's list of
    // children.
    Clis pares(sizeof(Cpar_ides));
    if (consulta_pares("select com,des from rcc", m_doc, pares) != 0)
        return;
    std::unordered_map<int32_t, std::vector<int32_t>> hijos;
    for (int i = 0; i < pares.numero(); ++i) {
        const auto* p = static_cast<const Cpar_ides*>(pares.elemento(i));
        hijos[p->primero].push_back(p->segundo);
    }
    // Iterative depth-first search: 1 on the path, 2 done.
    std::unordered_map<int32_t, int> estado;
    // Codes are kept in a set, so each concept of a cycle is logged once, in code order.
    std::set<std::string> en_ciclo;
    std::vector<std::pair<int32_t, size_t>> pila;
    std::vector<int32_t> camino;
    // Only parents start a search, and each node is finished once. Meeting a child that is on the
    // current path marks the path from its end back to that child. Example: A to B to C to A marks
    // C, B and A. A child finished earlier is not entered again.
    for (const auto& [raiz, _] : hijos) {
        if (estado[raiz])
            continue;
        pila.push_back({raiz, 0});
        camino.push_back(raiz);
        estado[raiz] = 1;
        while (!pila.empty()) {
            // The references into pila are used only before a push_back, which may move the
            // elements.
            auto& [nodo, siguiente] = pila.back();
            const auto it = hijos.find(nodo);
            if (it != hijos.end() && siguiente < it->second.size()) {
                const int32_t h = it->second[siguiente++];
                const int e = estado[h];
                if (e == 1) {
                    for (auto c = camino.rbegin(); c != camino.rend(); ++c) {
                        en_ciclo.insert(m_con->texto_clave1(*c));
                        if (*c == h)
                            break;
                    }
                } else if (e == 0) {
                    estado[h] = 1;
                    pila.push_back({h, 0});
                    camino.push_back(h);
                }
                continue;
            }
            estado[nodo] = 2;
            pila.pop_back();
            camino.pop_back();
        }
    }
    // One ERROR line, ended by CR LF, for each concept in a cycle.
    for (const std::string& c : en_ciclo)
        imprime_salida("ERROR: %s (%s)\r\n", LEN("Referencia circular"), c.c_str());
}

// The import.

int fieBC3::importa(const Clistex& archivos, Clistex& log, Clistex* resultados,
                    std::vector<Cincidencia>& incidencias, bool por_fases)
{
    // Start time, for the duration shown at the end.
    const auto inicio = std::chrono::steady_clock::now();
    // Both budget tables are needed; this check comes before any change.
    if (!m_con || !m_rcc)
        return error_mensaje("%s", LEN("El proyecto no es un presupuesto"));
    // Edition starts before anything is written; a failure returns its status.
    Cedicion edicion(m_doc);
    if (const int e = edicion.inicia())
        return e;
    // With automatic calculation, the project is marked not calculated before the reading.
    if (m_doc.calculo_automatico())
        if (const int e = m_doc.cabecera().pon_valor_entero("calculado", 0))
            return e;
    // A project without decimals (a new one) starts from those of an empty settings record,
    // so that a file without one is not priced in whole units.
    if (!res(m_doc.cabecera(), "decu") && !res(m_doc.cabecera(), "deci")) {
        static const std::pair<const char*, int32_t> defecto[] = {
            {"deci", 2},   {"decp", 2},   {"decu", 2},  {"decm", 2}, {"decr", 3}, {"decdfs", 3},
            {"decdec", 2}, {"decdes", 2}, {"decdn", 2}, {"decd", 2}, {"decs", 2}};
        for (const auto& [clave, valor] : defecto)
            if (const int e = m_doc.cabecera().pon_valor_entero(clave, valor))
                return e;
    }
    // Kinds the options leave out.
    for (int i = 0; i < NUM_REGISTROS_BC3; ++i) {
        bool fuera = false;
        switch (i) {
        case BC3_T:
            fuera = !m_op.mdsc;
            break;
        case BC3_L:
        case BC3_J:
        case BC3_Q:
            fuera = !m_op.mtex;
            break;
        case BC3_G:
            fuera = !m_op.mgra;
            break;
        case BC3_A:
            fuera = !m_op.mter;
            break;
        case BC3_P:
            fuera = !m_op.mpar;
            break;
        case BC3_D:
        case BC3_Y:
        case BC3_O:
            fuera = !m_op.mdes;
            break;
        case BC3_M:
        case BC3_N:
            fuera = m_op.mmed != 1;
            break;
        case BC3_E:
            fuera = !(m_op.mres && m_op.mpro);
            break;
        case BC3_W:
        case BC3_X:
            fuera = true;
            break;
        default:
            fuera = TABLA_REGISTROS_BC3[i].nombre[0] == '?' && !m_op.mpro;
            break;
        }
        // A counter set to -1 before the reading makes the base skip that kind. W and X are always
        // skipped, and private kinds follow mpro.
        if (fuera)
            pon_contador(i, -1);
    }
    // The progress title names BCZ when the first file is one.
    const bool es_bcz =
        archivos.numero() > 0 && compara_texto(arcextension(archivos.texto(0)), "bcz", 1) == 0;
    Cproceso_persona proceso(es_bcz ? LEN("Importando BCZ") : LEN("Importando FIEBDC-3"));
    (void)persona().texto(formatea("%s...", LEN("Importando")));

    // The output channel is redirected into salida for the import, so every log line can become
    // both an incidence and a log line. antes is put back before the function returns.
    Clis salida(1);
    Clis* antes = salida_lista;
    salida_lista = &salida;
    Clistex lista;
    std::vector<std::string> finales;
    std::vector<std::filesystem::path> temporales;
    int estado = 0;
    for (int i = 0; i < archivos.numero(); ++i) {
        const char* a = archivos.texto(i);
        imprime_salida("Al importar: %s\n", a);
        // A BCZ is extracted to a temporary folder named from the process id and the file's index,
        // emptied first. Its FIEBDC-3 file joins the list after all plain files. A failed
        // extraction sets the status, so no file is read.
        if (compara_texto(arcextension(a), "bcz", 1) == 0) {
            std::error_code ec;
            std::filesystem::path carpeta =
                std::filesystem::temp_directory_path(ec) /
                formatea("cubrel_bcz_%d_%d", static_cast<int>(::getpid()), i);
            std::filesystem::remove_all(carpeta, ec);
            temporales.push_back(carpeta);
            Clistex rechazados;
            std::string bc3;
            if (extrae_bcz(a, carpeta.string().c_str(), bc3, &rechazados) != 0) {
                estado = -1;
                break;
            }
            // Entries the extraction refused only get a warning.
            for (int r = 0; r < rechazados.numero(); ++r)
                imprime_salida("AVISO: %s\r\n", rechazados.texto(r));
            finales.push_back(bc3);
        } else {
            (void)lista.agrega(a);
        }
    }
    for (const std::string& f : finales)
        (void)lista.agrega(f.c_str());
    if (estado == 0 && por_fases) {
        // One file per phase: the digits that end its name say which.
        for (int i = 0; i < lista.numero() && estado == 0; ++i) {
            m_fichero = i;
            const std::string nombre = arcnombre(lista.texto(i), false);
            size_t n = nombre.size();
            while (n > 0 && std::isdigit(static_cast<unsigned char>(nombre[n - 1])))
                --n;
            const int32_t fase = n < nombre.size() ? std::atoi(nombre.c_str() + n) : 0;
            // A phase failure returns at once, with the output channel restored.
            estado = fase > 0 ? crea_fases_hasta(m_doc, fase) : pon_fase_actual(m_doc, 0);
            if (estado != 0) {
                salida_lista = antes;
                return estado;
            }
            // The line cache is dropped for each file, as each phase reads its lines afresh.
            m_lineas.clear();
            Clistex uno;
            (void)uno.agrega(lista.texto(i));
            Ctransaccion tr(m_doc);
            estado = tr.inicia();
            if (estado == 0) {
                estado = lee_registro(uno);
                // The transaction is confirmed even after a failed reading; the confirmation's
                // status counts only when the reading succeeded.
                const int c = tr.confirma();
                if (estado == 0)
                    estado = c;
            }
        }
    } else if (estado == 0) {
        Ctransaccion tr(m_doc);
        estado = tr.inicia();
        if (estado == 0) {
            estado = lee_registro(lista);
            const int c = tr.confirma();
            if (estado == 0)
                estado = c;
        }
    }
    // Temporary BCZ folders are removed, and any errors are ignored.
    for (const auto& t : temporales) {
        std::error_code ec;
        std::filesystem::remove_all(t, ec);
    }
    // The reading's last error is kept before the steps below can replace it.
    const std::string error_lectura = ultimo_error;
    anota_ciclos();
    // The derived concepts follow the family programs just read.
    for (int i = 0; i < NUM_REGISTROS_BC3; ++i)
        if (std::strcmp(TABLA_REGISTROS_BC3[i].nombre, "P") == 0 && contador(i) > 0) {
            (void)aviso_titulo("%s", LEN("Recalculando derivados paramétricos"));
            // This runs when any P record was counted; the derived concepts the recalculation
            // reports are logged.
            imprime_salida("%s:\r\n", LEN("Recalculando derivados paramétricos"));
            Clistex derivados;
            if (busca_familias().recalcula_derivados(m_doc, nullptr, derivados) != 0)
                imprime_salida("%s\r\n", ultimo_error);
            for (int k = 0; k < derivados.numero(); ++k)
                imprime_salida("%s\r\n", derivados.texto(k));
        }
    // Incidences from the log lines so far: the label up to the first ':', the text after
    // it and one more character.
    {
        const std::string todo(static_cast<const char*>(salida.datos()),
                               static_cast<size_t>(salida.numero()));
        for (size_t ini = 0; ini < todo.size();) {
            size_t fin = todo.find('\n', ini);
            if (fin == std::string::npos)
                fin = todo.size();
            std::string linea = todo.substr(ini, fin - ini);
            ini = fin + 1;
            if (!linea.empty() && linea.back() == '\r')
                linea.pop_back();
            const size_t dp = linea.find(':');
            // A line holding a colon becomes a warning-level incidence: for ERROR: and a message,
            // the label is ERROR: and the text is the message. Lines without a colon are left out.
            if (dp != std::string::npos)
                incidencia(linea.substr(0, dp + 1).c_str(),
                           dp + 2 <= linea.size() ? linea.substr(dp + 2).c_str() : "", 3, 1);
        }
    }
    // The summary goes to the output channel after the incidences were taken, so it reaches the
    // log only, as do the error and time lines below.
    escribe_resumen();
    // One information incidence per kind read. The label pads the count into a column: for a
    // one-letter name the count takes 9 characters.
    for (int i = 0; i < NUM_REGISTROS_BC3; ++i) {
        if (contador(i) <= 0)
            continue;
        const char* nombre = TABLA_REGISTROS_BC3[i].nombre;
        const std::string leidos = entero_texto_miles(contador(i));
        const std::string aplicados_texto = entero_texto_miles(aplicados(i));
        incidencia(formatea("%s '%s':%*s", LEN("Registros"), nombre,
                            10 - static_cast<int>(std::strlen(nombre)), leidos.c_str()),
                   formatea("%s:%8s", LEN("Leídos"), aplicados_texto.c_str()), 1, 0);
    }
    // A failed reading adds its kept error to the log and to the incidences.
    if (estado != 0) {
        imprime_salida("ERROR: %s\r\n", error_lectura.c_str());
        incidencia("ERROR:", error_lectura.c_str(), 3, 2);
    }
    const auto segundos =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - inicio)
            .count();
    // Elapsed time in minutes and seconds: 125 seconds give (2m5s).
    const std::string tiempo = formatea("(%um%us)", static_cast<unsigned>(segundos / 60),
                                        static_cast<unsigned>(segundos % 60));
    imprime_salida("%s\r\n", tiempo.c_str());
    incidencia("Tiempo:", tiempo.c_str(), 1, 0);
    {
        // Every line of salida so far, without its CR, becomes a log line; salida is then emptied.
        const std::string todo(static_cast<const char*>(salida.datos()),
                               static_cast<size_t>(salida.numero()));
        for (size_t ini = 0; ini < todo.size();) {
            size_t fin = todo.find('\n', ini);
            if (fin == std::string::npos)
                fin = todo.size();
            std::string linea = todo.substr(ini, fin - ini);
            ini = fin + 1;
            if (!linea.empty() && linea.back() == '\r')
                linea.pop_back();
            (void)log.agrega(linea.c_str());
        }
    }
    (void)salida.numero(0);
    // Recalculation and the amount check.
    (void)m_doc.ambitos().inicia();
    // The recalculation's own output still goes into salida, which is not copied again. A failure
    // is added to the log directly, with the channel switched back for that one line.
    if (m_con->recalcula_todo(0) != 0) {
        salida_lista = antes;
        (void)log.agrega(formatea("ERROR: %s", ultimo_error));
        salida_lista = &salida;
    }
    // The table forgets its cache, so the price read is the recalculated one, of concept 1 or of
    // the level concept.
    m_con->olvida();
    const double calculado = m_con->pre(m_nivel_actual && m_nivel > 0 ? m_nivel : 1);
    salida_lista = antes;
    // The comparison is exact. Any difference raises the alarm in the log and two incidences. A
    // file with no root price leaves m_importe at -1, which any other calculated price does not
    // match.
    if (calculado != m_importe) {
        (void)log.agrega("");
        (void)log.agrega("[ALARMA] El importe calculado y del fichero NO COINCIDEN");
        incidencia("[ALARMA]:",
                   "El importe calculado y del fichero NO COINCIDEN. Consulte la pestaña de "
                   "incidencias",
                   1, 1);
        incidencia("AVISO",
                   "Para conocer donde se ha producido la diferencia, muestre las columnas de "
                   "Precio, Medicion e Importe BC3",
                   3, 3);
    }
    // Both amounts are given to the caller, written with %.15g.
    if (resultados) {
        (void)resultados->agrega(formatea("importe_fichero=%.15g", m_importe));
        (void)resultados->agrega(formatea("importe_calculado=%.15g", calculado));
    }
    // The import's incidences are appended to the caller's list.
    incidencias.insert(incidencias.end(), m_incidencias.begin(), m_incidencias.end());
    // A failed reading sets its kept error as the current error before its status is returned.
    if (estado != 0)
        (void)error_pon(error_lectura.c_str());
    return estado;
}

int importa_bc3(Cpresupuesto& proyecto, const Clistex& archivos, Ctraslada* opciones,
                bool por_fases, bool /*reservado*/, Clistex* log, Clistex* resultados,
                std::vector<Cincidencia>* incidencias, bool nivel_actual, int32_t concepto_nivel)
{
    // Null options use a default Ctraslada. A null log or incidence list collects into locals that
    // are discarded.
    Ctraslada propias;
    Clistex log_local;
    std::vector<Cincidencia> inc_local;
    fieBC3 importador(proyecto, opciones ? *opciones : propias, nivel_actual, concepto_nivel);
    return importador.importa(archivos, log ? *log : log_local, resultados,
                              incidencias ? *incidencias : inc_local, por_fases);
}

int escribe_log_bc3(const Clistex& log, const char* ruta)
{
    // Binary mode, so each log line is followed by CR LF with no translation. A failure to open,
    // write or close gives an error naming the path.
    std::FILE* f = std::fopen(ruta, "wb");
    if (!f)
        return error_mensaje("%s (%s)", LEN("No se puede crear el archivo"), ruta);
    bool bien = true;
    for (int i = 0; i < log.numero(); ++i) {
        const char* l = log.texto(i);
        bien = bien && std::fputs(l, f) >= 0 && std::fputs("\r\n", f) >= 0;
    }
    if (std::fclose(f) != 0 || !bien)
        return error_mensaje("%s (%s)", LEN("Error al escribir el archivo"), ruta);
    return 0;
}
