/*
 * Handles concept texts. Reading `rtf` from Ctabtex decompresses the stored bytes and turns RTF
 * hex escapes into characters. Reading `_tex` and `_rtf` also runs expande over the text, with the
 * chain of visited concepts starting at the row's own concept. Writing `tex` also writes its
 * compressed copy into `rtf`, and writing `rtf` also puts its plain text (reduced from RTF when it
 * starts with "{\rtf") into `tex`. expande finds «…» references, parses each with lee_referencia,
 * finds the concept by type, class and code, and substitutes that concept's text for the same
 * section, expanded recursively. The current section lives in m_seccion and, in edit mode, in the
 * project setting tex_actual.
 */
#include "app/budget/textos.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/budget/Ctabcab.h"
#include "app/db/Cbasedatos.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/campos.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/rtf.h"
#include "framework/sys/comprime.h"
#include "platform/ado/Valor.h"
#include "app/budget/intern/comun.h"

using namespace presupuesto_intern;

namespace
{

// The reference delimiters as single Windows-1252 bytes.
constexpr char ABRE = '\xAB';   // «
constexpr char CIERRA = '\xBB'; // »

// RTF hex escapes (backslash, apostrophe, two hex digits) made the characters they encode.
std::string sin_escapes(const std::string& s)
{
    // For example, the four characters \'e9 become the single byte 0xE9. A backslash not followed
    // by an apostrophe and two hex digits is copied unchanged.
    std::string r;
    r.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // An escape needs four bytes, so s[i + 3] must exist.
        if (s[i] == '\\' && i + 3 < s.size() + 0 && s[i + 1] == '\'' && valor_hex(s[i + 2]) >= 0 &&
            valor_hex(s[i + 3]) >= 0) {
            r += static_cast<char>(valor_hex(s[i + 2]) * 16 + valor_hex(s[i + 3]));
            i += 3;
        } else
            r += s[i];
    }
    return r;
}

// The stored `rtf` bytes decompressed and unescaped.
std::string rtf_legible(const std::string& almacenado)
{
    Clis l(1);
    pon_bytes(l, almacenado);
    (void)descomprime_lista(l); // a plain list stays as it is
    return sin_escapes(de_lis(l));
}

// Only spaces and tabs are trimmed. An all-blank input gives "".
std::string recorta(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t'))
        ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t'))
        --b;
    return s.substr(a, b - a);
}

// The ide of the concept with that type, class and code. Callers treat values of 0 or below as not
// found.
int32_t concepto_clave(Cbasedatos& doc, int32_t tipo, int32_t clase, const std::string& codigo)
{
    const ado::Valor p[] = {ado::Valor(tipo), ado::Valor(clase), ado::Valor::texto(codigo)};
    Csilencio silencio;
    return entero_sql(doc, "select ide from con where tip=? and cla=? and cod=?", p);
}

bool en_cadena(const Clis& cadena, int32_t ide)
{
    for (int i = 0; i < cadena.numero(); ++i)
        if (*cadena.elemento<int32_t>(i) == ide)
            return true;
    return false;
}

// Scans from pos for each « and the next ». For example, with concept A holding "x", "ver «7·A»
// hoy" becomes "ver x hoy". When a reference is unparsed, unknown, has no text row, or spans more
// than LARGO_REFERENCIA bytes, pos moves one past its «, so it stays as written and the scan goes
// on.
std::string expande(Cbasedatos& doc, Ctabla& tex, int32_t seccion, std::string texto,
                    Clis& cadena, bool rtf)
{
    size_t pos = 0;
    for (;;) {
        const size_t i = texto.find(ABRE, pos);
        if (i == std::string::npos)
            return texto;
        const size_t j = texto.find(CIERRA, i + 1);
        if (j == std::string::npos || j - i > static_cast<size_t>(LARGO_REFERENCIA)) {
            pos = i + 1;
            continue;
        }
        int32_t tipo = 0, clase = 0;
        std::string codigo;
        if (!lee_referencia(texto.data() + i + 1, static_cast<int32_t>(j - i - 1), tipo, clase,
                            codigo)) {
            pos = i + 1;
            continue;
        }
        const int32_t ide = concepto_clave(doc, tipo, clase, codigo);
        if (ide <= 0) {
            pos = i + 1;
            continue;
        }
        std::string sustituto;
        // The mark replaces the reference instead of expanding it again, which ends the recursion.
        if (en_cadena(cadena, ide)) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "\xA1\xA1\xA1%s (%d\xB7%d\xB7%s)!!!",
                          LEN("REFERENCIA CIRCULAR"), tipo, clase, codigo.c_str());
            sustituto = buf;
        } else {
            // The ide joins the chain before recursing, so any nested reference back to it gets
            // the mark. It is never removed, so a second reference to the same concept later in
            // the same text is also marked as circular.
            cadena.escribe(&ide, 1, -1);
            const int32_t fila = tex.busca_relacion(ide, seccion, BUSCA);
            Cdato d;
            if (fila <= 0 || tex.lee_valor("tex", fila, d) != 0) {
                pos = i + 1;
                continue;
            }
            // The nested text is expanded for the same section with the same chain.
            sustituto = expande(doc, tex, seccion, bytes_dato(d), cadena, rtf);
        }
        // Only CR LF pairs become "\par ". A lone CR or LF is copied as it is.
        if (rtf) {
            std::string r;
            for (size_t k = 0; k < sustituto.size(); ++k) {
                if (sustituto[k] == '\r' && k + 1 < sustituto.size() && sustituto[k + 1] == '\n') {
                    r += "\\par ";
                    ++k;
                } else
                    r += sustituto[k];
            }
            sustituto.swap(r);
        }
        texto.replace(i, j - i + 1, sustituto);
        // The scan resumes after the replacement, so an already expanded text is not scanned
        // twice.
        pos = i + sustituto.size();
    }
}

} // namespace

// Splits on PUNTO and keeps at most four trimmed parts, while k counts all of them. For example,
// "7·A" gives type 7, class 0, code "A", and "7·1·A·x" gives 7, 1, "A". atol turns non-numeric
// type or class text into 0.
bool lee_referencia(const char* cuerpo, int32_t n, int32_t& tipo, int32_t& clase,
                    std::string& codigo)
{
    const std::string s(cuerpo, static_cast<size_t>(n < 0 ? 0 : n));
    std::string partes[4];
    int k = 0;
    size_t a = 0;
    for (;;) {
        const size_t b = s.find(PUNTO, a);
        if (k < 4)
            partes[k] = recorta(s.substr(a, b == std::string::npos ? std::string::npos : b - a));
        ++k;
        if (b == std::string::npos)
            break;
        a = b + 1;
    }
    if (k < 2)
        return false;
    tipo = static_cast<int32_t>(std::atol(partes[0].c_str()));
    if (k == 2) {
        clase = 0;
        codigo = partes[1];
    } else {
        clase = static_cast<int32_t>(std::atol(partes[1].c_str()));
        codigo = partes[2];
    }
    return true;
}

// The text is left untouched when the project has no `tex` table or when the chain list does not
// hold 4-byte elements.
void expande_referencias(Cbasedatos& doc, int32_t seccion, Clis& texto, Clis& cadena, bool rtf)
{
    Ctabla* tex = doc.busca_tabla("tex");
    if (!tex || cadena.tam() != 4)
        return;
    pon_bytes(texto, expande(doc, *tex, seccion, de_lis(texto), cadena, rtf));
}

// Ctabtex

int Ctabtex::inicia()
{
    // Sets the current section to 0.
    m_seccion = 0;
    return 0;
}

// The base reopen status is ignored. The section is 0 unless the `cab` table exists and its
// tex_actual setting reads as a number.
int Ctabtex::reabre()
{
    (void)Ctabrelcon::reabre();
    m_seccion = 0;
    if (auto* cab = dynamic_cast<Ctabcod*>(base().busca_tabla("cab"))) {
        Csilencio silencio;
        if (const char* t = res(*cab, "tex_actual"))
            m_seccion = static_cast<int32_t>(std::atol(t));
    }
    return 0;
}

// The section in memory changes even outside edit mode or without a `cab` table. Only the status
// of the setting write is ever returned.
int Ctabtex::pon_seccion_actual(int32_t seccion)
{
    m_seccion = seccion;
    if (!base().edicion())
        return 0;
    auto* cab = dynamic_cast<Ctabcod*>(base().busca_tabla("cab"));
    if (!cab)
        return 0;
    return cab->pon_valor_entero("tex_actual", seccion);
}

// Only `rtf`, `_tex` and `_rtf` are computed here. `_tex` starts from stored `tex`, and the other
// two start from stored `rtf`.
int Ctabtex::valor_descriptor(int32_t clave, Ccampo& campo, Cdato& valor)
{
    const char* n = campo.nombre;
    const bool rtf = compara_texto(n, "rtf", 1) == 0;
    const bool xtex = compara_texto(n, "_tex", 1) == 0;
    const bool xrtf = compara_texto(n, "_rtf", 1) == 0;
    if (!rtf && !xtex && !xrtf)
        return Ctabrelcon::valor_descriptor(clave, campo, valor);
    valor.libera();
    Cdato d;
    if (const int e = lee_valor(xtex ? "tex" : "rtf", clave, d))
        return e;
    std::string texto = xtex ? bytes_dato(d) : rtf_legible(bytes_dato(d));
    // The expansion uses the row's `rot` as the section. The row's own `con` seeds the chain, so a
    // text that references its own concept shows the circular mark.
    if (xtex || xrtf) {
        Clis cadena(4);
        const int32_t con = lee_campo_ide_dato(clave, "con").entero();
        cadena.escribe(&con, 1, -1);
        const int32_t seccion = lee_campo_ide_dato(clave, "rot").entero();
        texto = expande(base(), *this, seccion, texto, cadena, xrtf);
    }
    return valor.pon_memoria(texto.data(), static_cast<int32_t>(texto.size()));
}

// A write to `tex` or `rtf` also writes the other column. When that column is not defined, only
// the plain base write happens.
int Ctabtex::graba_descriptor(int32_t ide, Ccampo& campo, Cdato& valor)
{
    const char* n = campo.nombre;
    const bool tex = compara_texto(n, "tex", 1) == 0;
    const bool rtf = compara_texto(n, "rtf", 1) == 0;
    if (!tex && !rtf)
        return Ctabrelcon::graba_descriptor(ide, campo, valor);
    Ccampo* otro = busca_campo(tex ? "rtf" : "tex");
    if (!otro)
        return Ctabrelcon::graba_descriptor(ide, campo, valor);
    // The other field is given this table before being written through the base.
    if (!otro->tabla)
        otro->tabla = this;
    const std::string bytes = bytes_dato(valor);
    if (tex) {
        if (const int e = Ctabrelcon::graba_descriptor(ide, campo, valor))
            return e;
        Clis l(1);
        pon_bytes(l, bytes);
        // An empty value is stored without compressing. When compression fails, -1 is returned
        // after `tex` has already been written.
        if (l.numero() > 0 && comprime_lista(l, 1) != 0)
            return -1;
        Cdato c;
        c.pon_memoria(l.datos(), l.numero());
        return Ctabrelcon::graba_descriptor(ide, *otro, c);
    }
    Clis l(1);
    pon_bytes(l, bytes);
    if (l.numero() > 0 && comprime_lista(l, 1) != 0)
        return -1;
    Cdato c;
    c.pon_memoria(l.datos(), l.numero());
    if (const int e = Ctabrelcon::graba_descriptor(ide, campo, c))
        return e;
    // The plain text of the value: a stored compressed value is expanded first.
    Clis plano(1);
    pon_bytes(plano, bytes);
    (void)descomprime_lista(plano);
    std::string texto = de_lis(plano);
    // Only text starting with "{\rtf" is reduced to plain text through texto_rtf. Any other text
    // goes into `tex` as it is, and a null reduction result gives an empty `tex`.
    if (texto.compare(0, 5, "{\\rtf") == 0) {
        plano.escribe("", 1, -1); // terminated for the reduction
        plano.numero(plano.numero() - 1);
        const char* t = texto_rtf(plano);
        texto = t ? t : "";
    }
    Cdato p;
    p.pon_memoria(texto.data(), static_cast<int32_t>(texto.size()));
    return Ctabrelcon::graba_descriptor(ide, *otro, p);
}

// Null when the document has no `tex` table or when that table is not a Ctabtex.
Ctabtex* tabla_textos(Cbasedatos& doc)
{
    return dynamic_cast<Ctabtex*>(doc.busca_tabla("tex"));
}

int pon_texto_concepto(Ctabla& tabla, int32_t concepto, int32_t seccion, const char* campo,
                       const char* valor, int32_t n)
{
    if (concepto == 0 || seccion == 0)
        return 0;
    // For example, with n < 0 and valor "abc", largo is 3, and a null valor gives 0, which takes
    // the delete path.
    const int32_t largo = n < 0 ? static_cast<int32_t>(valor ? std::strlen(valor) : 0) : n;
    if (largo == 0) {
        const int32_t ide = tabla.busca_relacion(concepto, seccion, BUSCA);
        // A failed search returns -1. A row that does not exist needs no delete and returns 0.
        if (ide == BUSQUEDA_FALLIDA)
            return -1;
        if (ide > 0)
            return elimina_registro_bd(tabla, ide);
        return 0;
    }
    // BUSCA_CREA creates the row when it is missing.
    const int32_t ide = tabla.busca_relacion(concepto, seccion, BUSCA_CREA);
    if (ide <= 0)
        return 1;
    Cdato v;
    v.pon_memoria(valor, largo);
    return tabla.modifica_campo(ide, campo, v, nullptr);
}

int lee_texto_concepto(Ctabla& tabla, int32_t concepto, int32_t seccion, const char* campo,
                       Clis& salida)
{
    if (concepto != 0 && seccion != 0) {
        const int32_t ide = tabla.busca_relacion(concepto, seccion, BUSCA);
        if (ide > 0) {
            Cdato d;
            const int e = tabla.valor_campo(campo, ide, d);
            // The bytes are copied out even when the read fails, and its status is returned.
            pon_bytes(salida, bytes_dato(d));
            return e;
        }
    }
    // Resets the output to an empty list of one-byte elements.
    salida.inicia(1);
    return 0;
}
