/*
 * Builds the program's list of concept types and their classes from the schema's extension tables
 * that have a positive concept type and exist in the document. Each type gets one record with its
 * table and window. Its class list starts with a class-0 row holding the table's name and label,
 * then one row per item of the class field's domain. Both lists are sorted by type, then class,
 * and get icon numbers from the "tabtipcla"/"ico" setting or ICONOS_DEFECTO. Lookups scan the
 * lists in order and hand back temporary texts. The free functions build their own lists from a
 * document and use no Ctabtip object.
 */
#include "app/budget/tabtip.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <strings.h>

#include "app/db/Cconsulta.h"
#include "app/db/Cdocumento.h"
#include "app/db/Ctabent.h"
#include "app/db/esquema.h"
#include "framework/core/Cdato.h"
#include "framework/core/entorno.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"

namespace
{

constexpr unsigned char PUNTO_MEDIO = 0xB7;
// The type strips hold 30 cells per row (480 by 16 pixels, 960 by 32).
constexpr int CELDAS_POR_FILA = 30;

// Trims spaces, tabs, CR and LF at both ends; a text of blanks only gives an empty string.
std::string recorta_tt(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Empty pieces are kept: "a||b" gives {"a","","b"} and "" gives {""}. The result is never empty,
// so callers may read [0].
std::vector<std::string> parte_tt(const std::string& s, char sep)
{
    std::vector<std::string> r;
    size_t i = 0;
    for (;;) {
        size_t j = s.find(sep, i);
        r.push_back(s.substr(i, j == std::string::npos ? std::string::npos : j - i));
        if (j == std::string::npos)
            return r;
        i = j + 1;
    }
}

// A nonzero decimal number at the start of the text (blanks skipped); 0 otherwise.
int32_t numero_tt(const char* t)
{
    return static_cast<int32_t>(std::strtol(t, nullptr, 10));
}

// The class field of an entity table, whatever the case of its name.
const Ccampo* campo_clase_tt(Ctabla& t)
{
    return t.busca_campo("_cla");
}

const char* unidos_tt(const std::string& a, const std::string& b)
{
    // Longer joins are cut to the buffer by snprintf.
    char buf[600];
    std::snprintf(buf, sizeof buf, "%s %c %s", a.c_str(), static_cast<char>(PUNTO_MEDIO),
                  b.c_str());
    return texto_temporal(buf);
}

} // namespace

void Ctabtip::carga()
{
    // Emptied first, so an object with no document is left with empty lists.
    libera();
    if (m_documento)
        construye(m_tipos, *m_documento, m_clases);
}

void Ctabtip::construye(std::vector<Ctipo_reg>& tipos, Cdocumento& documento,
                        std::vector<Cclase_reg>& clases)
{
    tipos.clear();
    clases.clear();
    for (const Ctabla_esq& e : tablas_esquema()) {
        if (e.clase != Clase_tabla::extension || e.tipo_concepto <= 0)
            continue;
        Ctabla* t = documento.tabla(e.nombre());
        if (!t)
            continue;
        const int32_t tipo = tipo_de_tabla(*t);
        if (tipo == 0)
            continue;
        tipos.push_back({tipo, t, nullptr});
        // Class 0 stands for the type itself: the code is the table name, the summary is its
        // label.
        Cclase_reg c0;
        c0.tipo = tipo;
        c0.codigo = t->nombre_tabla();
        c0.resumen = traduce_marcado(t->etiqueta());
        clases.push_back(c0);
        const Ccampo* cla = campo_clase_tt(*t);
        if (!cla || !cla->dominio)
            continue;
        // The domain item at 0 is skipped, so class numbers are domain positions from 1. Each item
        // splits at its last ';': " Muro ; M " gives summary "Muro" and code "M". Without a ';'
        // the whole item is the summary and the code is empty.
        const std::vector<std::string> items = parte_tt(traduce_marcado(cla->dominio), '|');
        for (size_t i = 1; i < items.size(); ++i) {
            const std::string item = recorta_tt(items[i]);
            const size_t p = item.rfind(';');
            Cclase_reg c;
            c.tipo = tipo;
            c.clase = static_cast<int32_t>(i);
            c.resumen = recorta_tt(item.substr(0, p));
            c.codigo = p == std::string::npos ? std::string() : recorta_tt(item.substr(p + 1));
            clases.push_back(c);
        }
    }
    // No document of this system declares class tables, so every class table stays null.
    std::stable_sort(tipos.begin(), tipos.end(),
                     [](const Ctipo_reg& a, const Ctipo_reg& b) { return a.tipo < b.tipo; });
    std::stable_sort(clases.begin(), clases.end(), [](const Cclase_reg& a, const Cclase_reg& b) {
        return a.tipo != b.tipo ? a.tipo < b.tipo : a.clase < b.clase;
    });
    const char* ajuste = lee_ajuste("tabtipcla", "ico");
    aplica_iconos(clases, ajuste && *ajuste ? ajuste : ICONOS_DEFECTO);
}

void Ctabtip::libera()
{
    m_tipos.clear();
    m_clases.clear();
}

int Ctabtip::indice_tipo(int32_t tipo) const
{
    for (size_t i = 0; i < m_tipos.size(); ++i)
        if (m_tipos[i].tipo == tipo)
            return static_cast<int>(i);
    return -1;
}

int Ctabtip::indice_clase(int32_t tipo, int32_t clase) const
{
    for (size_t i = 0; i < m_clases.size(); ++i)
        if (m_clases[i].tipo == tipo && m_clases[i].clase == clase)
            return static_cast<int>(i);
    return -1;
}

int Ctabtip::num_clases(int32_t tipo) const
{
    int n = 0;
    for (const Cclase_reg& c : m_clases)
        n += c.tipo == tipo && c.clase != 0;
    return n;
}

int32_t Ctabtip::icono_numero(int32_t tipo, int32_t clase) const
{
    const int i = indice_clase(tipo, clase);
    if (i >= 0 && m_clases[i].icono)
        return m_clases[i].icono;
    // A missing class, or one with no icon, falls back to the type's class-0 icon, and then to 0.
    const int t = indice_clase(tipo, 0);
    return t >= 0 ? m_clases[t].icono : 0;
}

const char* Ctabtip::icono(int32_t tipo, int32_t clase, int tamano) const
{
    const int32_t n = icono_numero(tipo, clase);
    // Icon 0 is shown as icon 1.
    return texto_icono_tipo(n ? n : 1, tamano);
}

const char* Ctabtip::resumen(int32_t tipo, int32_t clase, bool junto) const
{
    const int t = indice_clase(tipo, 0);
    // A class that is given but not found falls back to the type's summary. An unknown type gives
    // the translated "Desconocido".
    const int i = clase ? indice_clase(tipo, clase) : -1;
    if (i >= 0)
        return junto && t >= 0 ? unidos_tt(m_clases[t].resumen, m_clases[i].resumen)
                               : texto_temporal(m_clases[i].resumen.c_str());
    return t >= 0 ? texto_temporal(m_clases[t].resumen.c_str()) : LEN("Desconocido");
}

const char* Ctabtip::codigo(int32_t tipo, int32_t clase, bool junto) const
{
    const int t = indice_clase(tipo, 0);
    if (t < 0)
        return nullptr;
    // With junto, the code joins the type's code and the class's code, just as resumen joins the
    // two summaries.
    const int i = clase ? indice_clase(tipo, clase) : -1;
    if (i >= 0)
        return junto ? unidos_tt(m_clases[t].codigo, m_clases[i].codigo)
                     : texto_temporal(m_clases[i].codigo.c_str());
    return texto_temporal(m_clases[t].codigo.c_str());
}

Ctabla* Ctabtip::objeto_tipo(int32_t tipo) const
{
    const int i = indice_tipo(tipo);
    return i >= 0 ? m_tipos[i].tabla : nullptr;
}

Ctabla* Ctabtip::tabla_clase(int32_t tipo, int32_t clase) const
{
    const int i = indice_clase(tipo, clase);
    return i >= 0 ? m_clases[i].tabla : nullptr;
}

int Ctabtip::pon_ventana(int32_t tipo, venCON* ventana)
{
    const int i = indice_tipo(tipo);
    // Only a type already in the list can take a window; any other gives 1 and a message.
    if (i < 0) {
        error_mensaje("%s\n%s : %d", "i<0", "tabtip", 254);
        return 1;
    }
    m_tipos[i].ventana = ventana;
    return 0;
}

venCON* Ctabtip::ventana(int32_t tipo) const
{
    const int i = indice_tipo(tipo);
    return i >= 0 ? m_tipos[i].ventana : nullptr;
}

int32_t Ctabtip::tipo_de_texto(const char* texto) const
{
    if (!texto)
        return 0;
    // A leading number is taken as it is, even if no such type exists ("7x" gives 7). Otherwise
    // the table names are compared without regard to case.
    if (const int32_t n = numero_tt(texto))
        return n;
    for (const Ctipo_reg& t : m_tipos)
        if (t.tabla && strcasecmp(t.tabla->nombre_tabla(), texto) == 0)
            return t.tipo;
    return 0;
}

// Answers a position in the class list, not a class number. "3.2" looks up type 3 class 2, and "3"
// looks up the class-0 row. Other text is cut at the middle point, trimmed and compared with the
// codes, so "M · Muro" matches code "M" and a table name matches its class-0 row.
int Ctabtip::clase_de_texto(const char* texto) const
{
    if (!texto || !*texto)
        return -1;
    if (const int32_t tipo = numero_tt(texto)) {
        const char* p = std::strchr(texto, '.');
        return indice_clase(tipo, p ? numero_tt(p + 1) : 0);
    }
    std::string t = texto;
    const size_t p = t.find(static_cast<char>(PUNTO_MEDIO));
    if (p != std::string::npos)
        t.resize(p);
    t = recorta_tt(t);
    for (size_t i = 0; i < m_clases.size(); ++i)
        if (strcasecmp(m_clases[i].codigo.c_str(), t.c_str()) == 0)
            return static_cast<int>(i);
    return -1;
}

int Ctabtip::tipo_clase_de_texto(const char* texto, int32_t& tipo, int32_t& clase) const
{
    const int i = clase_de_texto(texto);
    // Not found sets both to 0 and returns -1.
    tipo = i >= 0 ? m_clases[i].tipo : 0;
    clase = i >= 0 ? m_clases[i].clase : 0;
    return i;
}

int Ctabtip::graba_iconos() const
{
    std::string t;
    char buf[48];
    for (const Cclase_reg& c : m_clases) {
        // One "tipo;clase;icono|" item per record, the form aplica_iconos reads back.
        std::snprintf(buf, sizeof buf, "%d;%d;%d|", c.tipo, c.clase, c.icono);
        t += buf;
    }
    return pon_ajuste("tabtipcla", "ico", t.c_str());
}

void Ctabtip::lee_iconos()
{
    const char* ajuste = lee_ajuste("tabtipcla", "ico");
    aplica_iconos(m_clases, ajuste && *ajuste ? ajuste : ICONOS_DEFECTO);
}

int Ctabtip::iconos_defecto()
{
    // The setting is written first; if that fails, the icons in use stay unchanged.
    if (const int r = pon_ajuste("tabtipcla", "ico", ICONOS_DEFECTO))
        return r;
    aplica_iconos(m_clases, ICONOS_DEFECTO);
    return 0;
}

void Ctabtip::aplica_iconos(std::vector<Cclase_reg>& clases, const char* texto)
{
    // "5;2;17|6;9" gives type 5 class 2 icon 17, and type 6 class 0 icon 9. Items whose icon reads
    // as 0 are skipped, and so is the empty piece after a trailing '|'.
    for (const std::string& item : parte_tt(texto ? texto : "", '|')) {
        const std::vector<std::string> f = parte_tt(item, ';');
        const int32_t tipo = numero_tt(f[0].c_str());
        const int32_t clase = f.size() >= 3 ? numero_tt(f[1].c_str()) : 0;
        const int32_t icono = f.size() >= 3   ? numero_tt(f[2].c_str())
                              : f.size() == 2 ? numero_tt(f[1].c_str())
                                              : 0;
        if (icono == 0)
            continue;
        for (Cclase_reg& c : clases)
            if (c.tipo == tipo && c.clase == clase)
                c.icono = icono;
    }
}

// Null when the counts are filled in, else a temporary copy of the last error; on error some
// counts may already be reset to 0.
const char* Ctabtip::cuenta_conceptos(Cdocumento& documento)
{
    for (Cclase_reg& c : m_clases)
        c.cuenta = 0;
    struct Fila {
        int32_t tipo, clase, n;
    };
    std::vector<Fila> filas;
    {
        Cconsulta q(documento);
        if (q.ejecuta("select tip,cla,count(*) from con group by tip,cla order by tip,cla") != 0)
            return texto_temporal(ultimo_error);
        for (; !q.fin(); (void)q.siguiente()) {
            Cdato a, b, n;
            if (q.lee_columna(0, a) || q.lee_columna(1, b) || q.lee_columna(2, n))
                return texto_temporal(ultimo_error);
            filas.push_back({a.entero(), b.entero(), n.entero()});
        }
    }
    // Both the query rows and m_clases are sorted by type and class, so one forward pass pairs
    // them. Rows with no matching record are dropped.
    size_t i = 0;
    for (const Fila& f : filas) {
        while (i < m_clases.size() && m_clases[i].tipo < f.tipo)
            ++i;
        while (i < m_clases.size() && m_clases[i].tipo == f.tipo && m_clases[i].clase < f.clase)
            ++i;
        if (i < m_clases.size() && m_clases[i].tipo == f.tipo && m_clases[i].clase == f.clase)
            m_clases[i].cuenta = f.n;
    }
    // Class counts are then added to their type's class-0 row. Type 5 with 3 concepts of class 0
    // and 2 of class 1 ends with 5 on its type row.
    for (Cclase_reg& c : m_clases)
        if (c.clase != 0)
            if (const int t = indice_clase(c.tipo, 0); t >= 0)
                m_clases[t].cuenta += c.cuenta;
    return nullptr;
}

const char* texto_icono_tipo(int32_t icono, int tamano)
{
    if (icono <= 0)
        return nullptr;
    // Size 4 gives 32-pixel sides and any other size 16; size 2 adds a leading "*". Icon 47 is
    // cell column 17, row 1 of the strip.
    const int lado = tamano == 4 ? 32 : 16;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s\xA1\xA1%02d%02d%02d%02dicotip%d", tamano == 2 ? "*" : "",
                  icono % CELDAS_POR_FILA, (icono / CELDAS_POR_FILA) % 100, lado, lado, lado);
    return texto_temporal(buf);
}

int32_t tipo_de_tabla(const Ctabla& tabla)
{
    // Only entity tables carry a concept type; any other table gives 0.
    if (const auto* e = dynamic_cast<const Ctabent*>(&tabla))
        return e->tipo_concepto();
    return 0;
}

const char* icono_de_documento(Cdocumento& documento, int32_t tipo, int32_t clase)
{
    std::vector<Ctipo_reg> tipos;
    std::vector<Cclase_reg> clases;
    // Builds fresh lists on every call, so icons come from the setting as it stands now; the text
    // uses size 0.
    Ctabtip::construye(tipos, documento, clases);
    for (const Cclase_reg& c : clases)
        if (c.tipo == tipo && c.clase == clase)
            return texto_icono_tipo(c.icono ? c.icono : 1, 0);
    error_mensaje("%s", LEN("No encontrado"));
    return nullptr;
}

int clase_de_indice(int32_t& clase, int32_t& tipo, Cdocumento& documento, int indice)
{
    std::vector<Ctipo_reg> tipos;
    std::vector<Cclase_reg> clases;
    Ctabtip::construye(tipos, documento, clases);
    // The index is a position in the sorted class list, as clase_de_texto returns it.
    if (indice < 0 || static_cast<size_t>(indice) >= clases.size()) {
        error_mensaje("%s", LEN("No encontrado"));
        return 1;
    }
    clase = clases[indice].clase;
    tipo = clases[indice].tipo;
    return 0;
}
