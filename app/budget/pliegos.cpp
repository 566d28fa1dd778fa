/*
 * Handles the sections of a specification and the references to concepts inside concept texts.
 * Sections are rows of rot with type TIPO_SECCION. The texts in tex are tied to a concept and,
 * through the field rot, to a section. A reference is the byte 0xAB, then type, class and code
 * separated by 0xB7, then the byte 0xBB. texto_referencia writes such a reference,
 * referencias_texto collects the concepts that a text refers to, and conceptos_que_refieren finds
 * the texts of a section that refer to a given concept.
 */
#include "app/budget/pliegos.h"

#include <cstdio>
#include <string>

#include "app/budget/textos.h"
#include "app/db/Cbasedatos.h"
#include "app/db/Ctabla.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "platform/ado/Valor.h"

int32_t busca_seccion(Cbasedatos& doc, const char* codigo, int modo)
{
    Ctabla* rot = doc.busca_tabla("rot");
    // A missing table or a null code gives 0, and so does a negative result of the search, so
    // callers only ever see 0 or an ide.
    if (!rot || !codigo)
        return 0;
    const int32_t ide = rot->busca_clave2(TIPO_SECCION, codigo, modo);
    return ide < 0 ? 0 : ide;
}

int lista_secciones(Cbasedatos& doc, Clis& lista)
{
    // The ides are returned in order of section code.
    return consulta_enterosf(lista, doc, "select ide from rot where tip=%d order by cod",
                             TIPO_SECCION);
}

void referencias_texto(const char* texto, Cbasedatos& doc, Clis& lista)
{
    if (!texto)
        return;
    const std::string s = texto;
    size_t pos = 0;
    for (;;) {
        // Each pass looks for an opening mark and the next closing mark after it. If either is
        // missing, the scan ends.
        const size_t i = s.find('\xAB', pos);
        if (i == std::string::npos)
            return;
        const size_t j = s.find('\xBB', i + 1);
        if (j == std::string::npos)
            return;
        // The scan moves on by one byte before the checks, so a span that is too long or does not
        // parse skips only its opening mark. A closing mark found later can then still pair with a
        // nearer opening mark.
        pos = i + 1;
        if (j - i > static_cast<size_t>(LARGO_REFERENCIA))
            continue;
        int32_t tipo = 0, clase = 0;
        std::string codigo;
        if (!lee_referencia(s.data() + i + 1, static_cast<int32_t>(j - i - 1), tipo, clase,
                            codigo))
            continue;
        const ado::Valor p[] = {ado::Valor(tipo), ado::Valor(clase), ado::Valor::texto(codigo)};
        Csilencio silencio;
        const int32_t ide = entero_sql(doc, "select ide from con where tip=? and cla=? and cod=?", p);
        // Only references that resolve to an existing concept, with an ide above 0, are added.
        if (ide > 0)
            lista.escribe(&ide, 1, -1);
        // After a match, the scan resumes past the closing mark.
        pos = j + 1;
    }
}

std::string texto_referencia(int32_t tipo, int32_t clase, const char* codigo)
{
    char buf[96];
    // With type 2, class 0 and code "A1", the reference is 0xAB "2" 0xB7 "0" 0xB7 "A1" 0xBB.
    // snprintf cuts off a code that would overflow the 96-byte buffer.
    std::snprintf(buf, sizeof buf, "\xAB%d\xB7%d\xB7%s\xBB", tipo, clase, codigo ? codigo : "");
    return buf;
}

int conceptos_que_refieren(Cbasedatos& doc, int32_t seccion, int32_t concepto, Clis& lista)
{
    Ctabla* con = doc.busca_tabla("con");
    if (!con)
        return 0;
    const int32_t tipo = con->lee_campo_ide_dato(concepto, "tip").entero();
    const int32_t clase = con->lee_campo_ide_dato(concepto, "cla").entero();
    const std::string codigo = con->texto_clave1(concepto);
    // The reference's start, bound as a LIKE pattern; the wildcards a code may hold are
    // checked again on the rows found.
    char buf[64];
    std::snprintf(buf, sizeof buf, "\xAB%d\xB7%d\xB7", tipo, clase);
    // The pattern is the reference without its closing mark. A '%' or '_' inside a code would act
    // as a wildcard in LIKE, so each row found is checked again below with a plain substring
    // search.
    const std::string inicio = std::string(buf) + codigo;
    const std::string patron = "%" + inicio + "%";
    const ado::Valor p[] = {ado::Valor(seccion), ado::Valor::texto(patron)};
    Clis pares(8);
    if (const int e = consulta_pares("select con.ide,tex.ide from tex,con where tex.rot=? and "
                                     "tex.tex like ? and con.ide=tex.con order by "
                                     "con.tip,con.cla,con.cod",
                                     doc, pares, p))
        return e;
    Ctabla* tex = doc.busca_tabla("tex");
    lista.inicia(4);
    // Each pair holds a concept's ide first and its text's ide second. Only the concept ide is
    // kept, in the query's order of type, class and code.
    for (int i = 0; i < pares.numero(); ++i) {
        const Cpar_ides* x = pares.elemento<Cpar_ides>(i);
        Cdato d;
        if (tex && tex->lee_valor("tex", x->segundo, d) == 0 && d.texto() &&
            std::string(d.texto(), static_cast<size_t>(d.longitud())).find(inicio) !=
                std::string::npos)
            lista.escribe(&x->primero, 1, -1);
    }
    return 0;
}

int mueve_texto_seccion(Cbasedatos& doc, int32_t concepto, int32_t desde, int32_t hacia)
{
    Ctabla* tex = doc.busca_tabla("tex");
    // Missing input, or moving to the same section, changes nothing and returns 0.
    if (!tex || concepto == 0 || desde == 0 || hacia == 0 || desde == hacia)
        return 0;
    const int32_t destino = tex->busca_relacion(concepto, hacia, BUSCA);
    // If the concept already has a text in the target section, both texts are left as they are.
    // The result is 0, or the search's error when that error is negative.
    if (destino != 0)
        return destino < 0 ? destino : 0;
    const int32_t origen = tex->busca_relacion(concepto, desde, BUSCA);
    // With no text in the source section the result is 0, or the search's negative error.
    if (origen <= 0)
        return origen;
    Cdato v = Cdato::Cdato_entero(hacia);
    // Any error from the update is returned as a negative number.
    if (const int e = tex->modifica_campo(origen, "rot", v, nullptr))
        return e < 0 ? e : -e;
    // 1 tells the caller that a text was actually moved.
    return 1;
}

int agrega_linea_texto(Cbasedatos& doc, int32_t concepto, int32_t seccion, const char* linea)
{
    Ctabla* tex = doc.busca_tabla("tex");
    if (!tex)
        return 0;
    Clis actual(1);
    if (const int e = lee_texto_concepto(*tex, concepto, seccion, "tex", actual))
        return e;
    std::string t(actual.datos() ? actual.datos() : "", static_cast<size_t>(actual.numero()));
    // Lines are joined with CRLF, and an empty text gets no leading break: "a" followed by "b"
    // gives "a\r\nb".
    if (!t.empty())
        t += "\r\n";
    t += linea ? linea : "";
    return pon_texto_concepto(*tex, concepto, seccion, "tex", t.data(),
                              static_cast<int32_t>(t.size()));
}
