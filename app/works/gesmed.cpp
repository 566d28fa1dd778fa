/*
 * Keeps the lines of one measurement in memory and moves them to and from the relation's stored
 * field. lee decompresses the field `med`, and analiza parses a header "count|mask|" followed by
 * lines "kind;colour;phase|text|v1|v2|v3|v4". texto_guardado and formatea write the same form
 * back, and graba stores it inside one transaction. calcula walks the lines in order with running
 * sums and evaluates formulas through Cexpmed, which reads the list's own columns and partials.
 * The editing methods share `lineas` and `mascara`. graba writes whatever `total` holds, so
 * calcula must run first for `can` to match the lines.
 */
#include "app/works/gesmed.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/fases_relacion.h"
#include "app/db/Ctransaccion.h"
#include "app/works/intern/medtexto.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/redondeo.h"
#include "framework/script/Cexpresion.h"
#include "framework/sys/comprime.h"

namespace
{

// Tolerance below which the stored `fac` or `can` counts as unchanged and is not rewritten.
constexpr double CERO_MED = 0.00001;

// Control characters made blanks and trailing blanks cut, as stored texts are read.
std::string normaliza_texto_med(std::string_view t)
{
    std::string r(t);
    for (char& c : r)
        if (static_cast<unsigned char>(c) < 32)
            c = ' ';
    while (!r.empty() && r.back() == ' ')
        r.pop_back();
    return r;
}

// The '|'-separated field `n` of a line; empty when missing.
std::string_view campo_med(std::string_view linea, int n, char sep = '|')
{
    // Skips `n` separators; when there are fewer, the field is missing. Example: campo_med("a|b",
    // 2) drops "a|", then finds no second '|' and returns empty.
    for (int i = 0; i < n; ++i) {
        const size_t p = linea.find(sep);
        if (p == std::string_view::npos)
            return {};
        linea.remove_prefix(p + 1);
    }
    // The last field runs to the end of the line when no separator follows it.
    return linea.substr(0, linea.find(sep));
}

// The formula language with the measurement's variables: a..d the columns of the current
// line (a1: one line above), p pi, s1 the partial of the line above.
class Cexpmed : public Cexpresion
{
public:
    Cexpmed(const gesmed& m, int decd) : m_med(m), m_decd(decd) {}
    // Index of the line being evaluated; calcula sets it before each evaluation, and digit
    // suffixes count back from it.
    int linea = 0;

    int variable_externa(const char* nombre) override
    {
        const char letra = static_cast<char>(std::tolower(static_cast<unsigned char>(nombre[0])));
        const char* resto = nombre + 1;
        for (const char* c = resto; *c; ++c)
            if (*c < '0' || *c > '9')
                return EXP_NO_ES_MIO;
        // The cap keeps `linea - n` from overflowing for a very long digit string.
        const long long n = *resto ? std::min(std::atoll(resto), 1LL << 40) : 0;
        const long long j = linea - n;
        const bool fuera = j < 0 || j >= static_cast<long long>(m_med.lineas.size());
        if (letra >= 'a' && letra <= 'd') {
            const int col = letra - 'a';
            // A column outside the mask, or a line outside the list, reads as 0.
            if (!(m_med.mascara & (1 << col)) || fuera)
                return apila_entero(0) ? -1 : 0;
            return apila_doble(redondea(m_med.lineas[static_cast<size_t>(j)].valor[col], m_decd),
                               -1)
                       ? -1
                       : 0;
        }
        // Only a bare "p" is pi; "p1" is not handled here.
        if (letra == 'p' && !*resto)
            return apila_doble(3.141592653589793, -1) ? -1 : 0;
        if (letra == 's') {
            // A bare "s" reads as 0, so only lines above can be named.
            if (!*resto || fuera)
                return apila_entero(0) ? -1 : 0;
            // Unrounded partial. Lines above already hold this pass's partial, because calcula
            // goes forward.
            return apila_doble(m_med.lineas[static_cast<size_t>(j)].parcial, -1) ? -1 : 0;
        }
        return EXP_NO_ES_MIO;
    }

private:
    const gesmed& m_med;
    int m_decd;
};

// Any of these letters anywhere in the text, in either case, makes calcula keep an 'E' text as the
// running formula instead of a one-line one.
bool usa_variables_med(const std::string& f)
{
    return f.find_first_of("abcdABCD") != std::string::npos;
}

// Rebuilds the lines in the order of a permutation (element ids of the old list).
void reordena_med(std::vector<gesmed::Clinmed>& lineas, const Clis& orden)
{
    // Each element of `orden` is an index into the old list. A repeated index copies the line,
    // which is how a duplication grows the list.
    std::vector<gesmed::Clinmed> r;
    r.reserve(static_cast<size_t>(orden.numero()));
    for (int i = 0; i < orden.numero(); ++i)
        r.push_back(lineas[static_cast<size_t>(*orden.elemento<int32_t>(i))]);
    lineas = std::move(r);
}

// The identity order 0..n-1 as 4-byte elements, which Clis then rearranges.
Clis permutacion_med(size_t n)
{
    Clis p(4);
    for (size_t i = 0; i < n; ++i) {
        const int32_t v = static_cast<int32_t>(i);
        (void)p.agrega(&v);
    }
    return p;
}

// Out-of-range indices are dropped; order and repeats are kept.
Clis seleccion_med(const std::vector<int32_t>& s, size_t n)
{
    Clis r(4);
    for (int32_t i : s)
        if (i >= 0 && static_cast<size_t>(i) < n)
            (void)r.agrega(&i);
    return r;
}

} // namespace

// Colour, phase and partial are not checked, so a trailing line with only a colour is still
// trimmed when saving.
bool gesmed::Clinmed::vacia() const
{
    return tipo == 0 && texto.empty() && valor[0] == 0 && valor[1] == 0 && valor[2] == 0 &&
           valor[3] == 0;
}

gesmed::gesmed(Cpresupuesto* doc, int32_t fase) : m_doc(doc), m_fase(fase) {}

// `m_relacion` and `m_fase` are untouched.
void gesmed::limpia()
{
    lineas.clear();
    m_numero_guardado = 0;
    mascara = MED_TODAS;
    factor = 0;
    total = 0;
}

int gesmed::decimales_dimension() const
{
    // -1 when there is no document.
    return m_doc ? m_doc->ajustes().decd : -1;
}

int gesmed::decimales_subtotal() const
{
    return m_doc ? m_doc->ajustes().decs : -1;
}

// Reading and writing.

int gesmed::lee(int32_t relacion, int proyecto)
{
    // The phase stays 0 after this call, for later reads and writes too.
    if (proyecto)
        m_fase = 0;
    // Cleared first, so any failure below leaves an empty list.
    limpia();
    // Relation 0 returns the empty list and keeps the remembered relation.
    if (relacion == 0)
        return 0;
    m_relacion = relacion;
    if (!m_doc)
        return error_pon("gesmed::lee:!doc");
    Cfase_temporal fase(*m_doc, m_fase);
    Ctabla* t = nullptr;
    int32_t ide = 0;
    if (const int e = medicion::fila_medicion(*m_doc, relacion, t, ide))
        return e;
    Clis b(1);
    // A failed field read is reported as -1.
    if (t->lee_campo_lis(ide, "med", b) != 0)
        return -1;
    if (const int e = descomprime_lista(b))
        return e;
    // An empty field leaves no lines and the mask at 15 from limpia.
    if (b.numero() > 0)
        if (const int e = analiza(std::string_view(b.datos(), static_cast<size_t>(b.numero()))))
            return e;
    // Only the factor is read back; `total` waits for calcula.
    factor = t->lee_campo(ide, "fac").real();
    return 0;
}

int gesmed::analiza(std::string_view texto)
{
    // The header is the first text line, with leading blanks and control bytes skipped.
    size_t fin = texto.find('\n');
    std::string_view cab = texto.substr(0, fin);
    while (!cab.empty() && static_cast<unsigned char>(cab.front()) <= ' ')
        cab.remove_prefix(1);
    // Negative counts are taken as 0.
    const int32_t n = std::max(0, medicion::lee_entero(campo_med(cab, 0)));
    // The current lines are still unchanged here, because they are replaced only at the end.
    if (n > MED_LINEAS_MAXIMO)
        return error_mensaje("%s (%d)", LEN("Medición incorrecta"), n);
    // Only the low 8 bits of the mask are kept.
    const uint8_t m = static_cast<uint8_t>(medicion::lee_entero(campo_med(cab, 1)));
    // The declared count only caps the lines read: the ones present are kept, so a short
    // text cannot make a long list.
    std::vector<Clinmed> l;
    size_t pos = fin == std::string_view::npos ? texto.size() : fin + 1;
    // Every text line up to the count gives one line, even an empty text line (kind 0, all values
    // 0).
    while (static_cast<int32_t>(l.size()) < n && pos < texto.size()) {
        Clinmed& x = l.emplace_back();
        fin = texto.find('\n', pos);
        std::string_view linea =
            texto.substr(pos, fin == std::string_view::npos ? std::string_view::npos : fin - pos);
        pos = fin == std::string_view::npos ? texto.size() : fin + 1;
        // texto_guardado ends lines with "\r\n".
        if (!linea.empty() && linea.back() == '\r')
            linea.remove_suffix(1);
        const std::string_view cabeza = campo_med(linea, 0);
        // Example: a head "E;3;2" gives kind 'E', colour 3 and phase 2; only the first byte of the
        // kind is used.
        const std::string_view tipo = campo_med(cabeza, 0, ';');
        x.tipo = tipo.empty() ? 0 : tipo[0];
        x.color = static_cast<char>(medicion::lee_entero(campo_med(cabeza, 1, ';')));
        x.fase = medicion::lee_entero(campo_med(cabeza, 2, ';'));
        x.texto = normaliza_texto_med(campo_med(linea, 1));
        for (int j = 0; j < 4; ++j)
            x.valor[j] = medicion::lee_real(campo_med(linea, 2 + j));
    }
    lineas = std::move(l);
    mascara = m;
    return 0;
}

std::string gesmed::texto_guardado()
{
    size_t n = lineas.size();
    // Trailing empty lines are not stored. Example: 5 lines whose last two are vacia give n = 3
    // and the header "3|mask|".
    while (n > 0 && lineas[n - 1].vacia())
        --n;
    m_numero_guardado = static_cast<int32_t>(n);
    // No lines give an empty text and a stored count of 0.
    if (n == 0)
        return {};
    std::string s = std::to_string(n) + "|" + std::to_string(mascara) + "|\r\n";
    for (size_t i = 0; i < n; ++i) {
        const Clinmed& l = lineas[i];
        if (l.tipo)
            s += l.tipo;
        s += ';';
        if (l.color)
            s += std::to_string(static_cast<int>(l.color));
        // The phase field is written only when nonzero.
        if (l.fase)
            s += ";" + std::to_string(l.fase);
        s += '|';
        // A separator or a line break inside a text would split the stored line.
        for (char c : l.texto)
            s += c == '|' ? '\xDE' : static_cast<unsigned char>(c) < 32 ? ' ' : c;
        // Four values, each after a '|', matching fields 2..5 in analiza.
        for (double v : l.valor)
            s += "|" + medicion::real_g15(v);
        s += "\r\n";
    }
    return s;
}

int gesmed::formatea(Clis& salida)
{
    const std::string s = texto_guardado();
    Clis b(1);
    // An empty text gives an empty byte list, uncompressed.
    if (!s.empty()) {
        if (b.numero(static_cast<int>(s.size())) != 0)
            return -1;
        std::memcpy(b.datos(), s.data(), s.size());
        if (const int e = comprime_lista(b, 0))
            return e;
    }
    // `salida` drops its old bytes and takes over `b`'s buffer.
    salida.libera();
    return salida.traspasa(b);
}

int gesmed::graba(int32_t relacion, bool sin_referencias, bool sin_totales)
{
    if (relacion)
        m_relacion = relacion;
    if (!m_doc)
        return error_pon("gesmed::graba:!doc");
    Ctransaccion tr(*m_doc);
    if (const int e = tr.inicia())
        return e;
    // Reference maintenance updates and drops back-references in this list; a write that
    // is rolled back leaves the list as the caller had it.
    std::vector<Clinmed> antes;
    if (!sin_referencias)
        antes = lineas;
    int e;
    // For a list bound to a phase, the write runs with a Cfase_temporal of that phase alive and
    // `m_fase` set to -1, then restored. In this branch the totals are written even when
    // `sin_totales` is set.
    if (m_fase >= 0) {
        Cfase_temporal fase(*m_doc, m_fase);
        const int32_t propia = m_fase;
        m_fase = -1;
        e = graba_fase_actual(sin_referencias, false);
        m_fase = propia;
    } else {
        e = graba_fase_actual(sin_referencias, sin_totales);
    }
    if (e != 0) {
        // Keep the message of the failure over whatever the rollback records.
        const std::string mensaje = ultimo_error;
        tr.deshace();
        error_pon(mensaje.c_str());
        if (!sin_referencias)
            lineas = std::move(antes);
        return e;
    }
    // The commit's own status is what the caller gets.
    return tr.confirma();
}

int gesmed::graba_fase_actual(bool sin_referencias, bool sin_totales)
{
    // Without a relation, nothing is written and 1 is returned.
    if (!m_relacion) {
        error_mensaje("%s\n%s : %d", "!rccide", "gesmed.cpp", 542);
        return 1;
    }
    // References are brought up to date first, because that can change `lineas` before they are
    // formatted.
    if (!sin_referencias)
        if (const int e = mantiene_referencias(m_relacion))
            return e;
    Ctabla* t = nullptr;
    int32_t ide = 0;
    if (const int e = medicion::fila_medicion(*m_doc, m_relacion, t, ide))
        return e;
    Clis b(1);
    // formatea also updates the stored count.
    if (const int e = formatea(b))
        return e;
    Cdato v;
    if (v.pon_memoria(b.datos(), b.numero()) != 0)
        return error_pon("Error memoria");
    if (const int e = t->modifica_campo(ide, "med", v, nullptr))
        return e;
    if (sin_totales)
        return 0;
    // Each total is written only when it differs from the stored one. Example: stored 2.000001
    // against 2.0 differs by 1e-6, which is below CERO_MED, so it is skipped.
    const std::pair<const char*, double> campos[] = {{"fac", factor}, {"can", total}};
    for (const auto& [campo, x] : campos) {
        const double guardado = t->lee_campo(ide, campo).real();
        if (std::fabs(guardado - x) < CERO_MED)
            continue;
        Cdato d;
        d.pon_real(x, -1);
        if (const int e = t->modifica_campo(ide, campo, d, nullptr))
            return e;
    }
    return 0;
}

// Calculation.

int gesmed::calcula(int inicio, bool siguientes)
{
    const int decd = decimales_dimension();
    const int decs = decimales_subtotal();
    Cexpmed x(*this, decd);
    // A zero mask is rebuilt from the columns that hold any nonzero value. Example: a line with
    // units 2 and length 3 gives mask 3.
    if (mascara == 0)
        for (const Clinmed& l : lineas)
            for (int j = 0; j < 4; ++j)
                if (l.valor[j] != 0)
                    mascara |= static_cast<uint8_t>(1 << j);
    const int n = static_cast<int>(lineas.size());
    // A start outside the list returns 0 before `total` is reset; this includes an empty list.
    if (inicio < 0 || inicio >= n)
        return 0;
    const bool todas = inicio == 0 && siguientes;
    total = 0;
    double T = 0, S = 0, P = 0;
    // X stays in force for this line and every following one until an empty 'E' line. Y applies
    // only to the 'E' line that set it and is cleared at the end of that line.
    std::string X, Y;
    int estado = 0;
    for (int i = 0; i < n; ++i) {
        Clinmed& l = lineas[static_cast<size_t>(i)];
        double v = 0;
        switch (l.tipo) {
        // Headers, groups and back-references contribute nothing.
        case 'C':
        case 'G':
        case 'r':
            l.parcial = 0;
            continue;
        case 'R':
            // A reference's value is the number in its text; it feeds P and T but is never
            // recalculated.
            v = medicion::lee_real(l.texto);
            P += v;
            T += v;
            l.parcial = v;
            continue;
        case 'P':
            S += P;
            l.parcial = P;
            P = 0;
            continue;
        case 'S':
            l.parcial = S + P;
            S = 0;
            P = 0;
            continue;
        case 'T':
            // Shows the running total without resetting anything.
            l.parcial = T;
            continue;
        case 'E':
            if (l.texto.empty())
                X.clear();
            else if (usa_variables_med(l.texto))
                X = l.texto;
            else
                Y = l.texto;
            break;
        default:
            break;
        }
        // A line outside the range keeps its stored partial but still feeds the sums.
        v = l.parcial;
        if (todas || i == inicio || (i > inicio && siguientes)) {
            const std::string* f = !Y.empty() ? &Y : !X.empty() ? &X : nullptr;
            if (f) {
                x.linea = i;
                const int e = x.evalua_doble(f->c_str(), v);
                x.limpia_pila();
                // A failed formula contributes 0, and its status adds to the result.
                if (e != 0) {
                    v = 0;
                    estado += e;
                }
            } else {
                // Product of the columns in use. Units are taken unrounded and even when zero;
                // other columns are rounded to `decd`, and a zero one is skipped. Example: units 2
                // and length 3.456 with decd 2 give 2 × 3.46 = 6.92.
                double p = 1;
                bool aporta = false;
                for (int j = 0; j < 4; ++j) {
                    if (!(mascara & (1 << j)))
                        continue;
                    if (j == 0) {
                        p *= l.valor[0];
                        aporta = true;
                        continue;
                    }
                    const double r = redondea(l.valor[j], decd);
                    if (r != 0) {
                        p *= r;
                        aporta = true;
                    }
                }
                // No column in use and contributing gives 0, not the empty product 1.
                v = aporta ? p : 0;
            }
            v = redondea(v, decs);
            l.parcial = v;
        }
        Y.clear();
        P += v;
        T += v;
    }
    total = T;
    return estado;
}

// Lines.

int gesmed::inserta(Clinmed& linea, int posicion, bool mueve)
{
    // The position is clamped: a negative one inserts at the front, and a large one appends.
    const size_t p = posicion < 0 ? 0 : std::min(static_cast<size_t>(posicion), lineas.size());
    if (mueve) {
        // Only the text is cleared in the caller's line; its other fields keep their values.
        Clinmed l = std::move(linea);
        linea.texto.clear();
        lineas.insert(lineas.begin() + static_cast<std::ptrdiff_t>(p), std::move(l));
    } else {
        lineas.insert(lineas.begin() + static_cast<std::ptrdiff_t>(p), linea);
    }
    return 0;
}

int gesmed::elimina(int indice)
{
    if (indice >= 0 && static_cast<size_t>(indice) < lineas.size())
        lineas.erase(lineas.begin() + indice);
    return 0;
}

int gesmed::copia_en(gesmed& destino, int posicion, bool mueve)
{
    // Consecutive positions keep the source order in `destino`.
    int p = posicion;
    for (Clinmed& l : lineas)
        if (const int e = destino.inserta(l, p++, mueve))
            return e;
    return 0;
}

int gesmed::copia(const gesmed& origen)
{
    // Copying onto itself would assign `lineas` to itself, so it returns at once.
    if (&origen == this)
        return 0;
    m_numero_guardado = origen.m_numero_guardado;
    mascara = origen.mascara;
    factor = origen.factor;
    total = origen.total;
    lineas = origen.lineas;
    return 0;
}

int gesmed::elimina_seleccion(const std::vector<int32_t>& seleccion)
{
    // Clis applies the selection to an identity permutation, and the lines are then rebuilt from
    // the resulting ids.
    Clis orden = permutacion_med(lineas.size());
    Clis s = seleccion_med(seleccion, lineas.size());
    if (const int e = orden.elimina_seleccion(s))
        return e;
    reordena_med(lineas, orden);
    return 0;
}

int gesmed::mueve_seleccion(const std::vector<int32_t>& seleccion)
{
    Clis orden = permutacion_med(lineas.size());
    Clis s = seleccion_med(seleccion, lineas.size());
    if (const int e = orden.mueve_seleccion(s))
        return e;
    reordena_med(lineas, orden);
    return 0;
}

int gesmed::duplica_seleccion(const std::vector<int32_t>& seleccion)
{
    Clis orden = permutacion_med(lineas.size());
    Clis s = seleccion_med(seleccion, lineas.size());
    if (const int e = orden.copia_seleccion(s))
        return e;
    reordena_med(lineas, orden);
    return 0;
}

void gesmed::cambia_formato(uint8_t nueva)
{
    // Swaps the values of two columns in every line. In 'E' texts, only the lowercase letter of
    // the old column is rewritten as the new one.
    const auto cambia = [&](int de, int a) {
        for (Clinmed& l : lineas) {
            if (l.tipo == 'E')
                std::replace(l.texto.begin(), l.texto.end(), static_cast<char>('a' + de),
                             static_cast<char>('a' + a));
            std::swap(l.valor[de], l.valor[a]);
        }
    };
    // Pending unpaired columns: `caida` is dropped and waiting for a new one, `nueva_col` is new
    // and waiting for a dropped one. Example: mask 3 to 5 drops column 1 and adds column 2, so
    // lengths move to widths and 'b' becomes 'c'.
    int caida = -1, nueva_col = -1;
    for (int i = 0; i < 4; ++i) {
        const bool antes = mascara & (1 << i), ahora = nueva & (1 << i);
        if (antes && !ahora) {
            if (nueva_col >= 0) {
                cambia(i, nueva_col);
                nueva_col = -1;
            } else {
                // A second dropped column before any pairing zeros the values of the earlier one.
                // A dropped column still unpaired at the end keeps its values.
                if (caida >= 0)
                    for (Clinmed& l : lineas)
                        l.valor[caida] = 0;
                caida = i;
            }
        } else if (!antes && ahora) {
            if (caida >= 0) {
                cambia(caida, i);
                caida = -1;
            } else {
                nueva_col = i;
            }
        }
    }
    mascara = nueva;
}

// Text functions.

uint8_t formato_unidad(const char* unidad)
{
    // Blanks and control bytes are removed and the rest lowercased. Example: "M 2" becomes "m2".
    std::string u;
    for (const char* c = unidad ? unidad : ""; *c; ++c)
        if (static_cast<unsigned char>(*c) > ' ')
            u += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    struct Par {
        const char* u;
        uint8_t m;
    };
    // The masks are combinations of the column bits: 1 units, 3 with length, 7 with width, 11 with
    // height instead of width, 15 all four.
    static constexpr Par PARES[] = {{"m0", 1},  {"ud", 1},  {"m1", 3},    {"ml", 3},
                                    {"m", 3},   {"m2", 7},  {"m\xB2", 7}, {"mh", 7},
                                    {"mv", 11}, {"m3", 15}, {"m\xB3", 15}};
    for (const Par& p : PARES)
        if (u == p.u)
            return p.m;
    // An unknown or empty unit gives units and length.
    return 3;
}

void punto_a_decimal(std::string& texto)
{
    std::replace(texto.begin(), texto.end(), '.', separador_decimal);
}

void decimal_a_punto(std::string& texto)
{
    std::replace(texto.begin(), texto.end(), separador_decimal, '.');
}

void limpia_separadores(std::string& texto)
{
    for (char& c : texto)
        if (c == '~' || c == '|' || c == '\\')
            c = '\xDE';
}
