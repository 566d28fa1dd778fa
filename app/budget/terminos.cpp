/*
 * Builds and removes the links between concepts and thesaurus terms in rct. indiza_terminos clears
 * the automatic links of the masked concepts, stores the settings, and hands each concept to
 * indiza_fuentes. That function gathers the texts of the sources chosen in `fuentes` and passes
 * each to indiza_texto. indiza_texto normalises the text with the dictionary, finds or creates
 * each term, and sets the link's tip without lowering a higher origin. pon_terminos replaces a
 * concept's links with manual ones from a word list, asking before creating a term, and
 * texto_terminos lists the codes back.
 */
#include "app/budget/terminos.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/tesauro.h"
#include "app/db/Ctabla.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/sys/diccionario.h"
#include "platform/ado/Valor.h"

namespace
{

// A mask "<type>·<pattern>": false with "Sin tipo (%s)" recorded when the separator or the
// type number is missing.
bool lee_mascara_ter(const char* mascara, int32_t& tipo, std::string& patron)
{
    // "2·E0%" gives type 2 and pattern "E0%". Blanks between the number and the separator are
    // allowed, while "12x·A" fails.
    const char* s = std::strchr(mascara, SEPARADOR_MASCARA);
    char* fin = nullptr;
    // Without a separator, t stays 0 and the mask is rejected.
    const long t = s ? std::strtol(mascara, &fin, 10) : 0;
    if (!s || fin == mascara || t <= 0) {
        error_mensaje(LEN("Sin tipo (%s)"), mascara);
        return false;
    }
    while (fin && fin < s && (*fin == ' ' || *fin == '\t'))
        ++fin;
    if (fin != s) {
        error_mensaje(LEN("Sin tipo (%s)"), mascara);
        return false;
    }
    tipo = static_cast<int32_t>(t);
    patron = s + 1;
    return true;
}

// Records the stop and returns the status the callers pass upwards.
int interrumpido_ter()
{
    error_mensaje("%s", LEN("Proceso interrumpido"));
    return TERMINOS_INTERRUMPIDO;
}

// Only a text value yields a string; any other value gives "", which the indexing lambda skips.
std::string texto_valor_ter(const Cdato& d)
{
    return d.tipo() == DATO_TEXTO && d.texto()
               ? std::string(d.texto(), static_cast<size_t>(d.longitud()))
               : std::string();
}

// Precedence of the origins a link keeps: by hand, then automatic, then extended. A later
// source never lowers a link, so words of the summary stay visible to the normal query.
int rango_tip(int32_t tip)
{
    // An existing manual link (3) is never turned into automatic (2); an extended one (1) is
    // raised to automatic when a normal source has the word.
    return tip == CLAVE_MANUAL ? 3 : tip == CLAVE_AUTOMATICA ? 2 : tip == CLAVE_EXTENDIDA ? 1 : 0;
}

int indiza_fuentes(Cpresupuesto& doc, const Cdiccionario& dic, int modo, int fuentes, int32_t c)
{
    Ccontab& con = doc.conceptos();
    const int32_t tipo = con.tip(c), clase = con.cla(c);
    // An empty text returns 0 without reaching indiza_texto.
    const auto texto = [&](const std::string& t, bool ext) {
        return t.empty() ? 0 : indiza_texto(doc, dic, modo, c, t.c_str(), ext);
    };
    if (fuentes & INDIZA_RESUMENES) {
        Cdato d;
        if (const int e = con.valor_campo("res", c, d))
            return e;
        if (const int e = texto(texto_valor_ter(d), false))
            return e;
    }
    if (fuentes & INDIZA_DESCRIPCIONES) {
        Cdato d;
        if (const int e = con.valor_campo("tex", c, d))
            return e;
        if (const int e = texto(texto_valor_ter(d), false))
            return e;
        // Parametric texts are read only when the conpar table exists; each pro text is indexed as
        // a normal source.
        if (doc.busca_tabla("conpar")) {
            Clistex pro;
            const ado::Valor p[] = {ado::Valor(static_cast<int>(c))};
            if (const int e = consulta_textos("select pro from conpar where ide=?", doc, pro, p))
                return e;
            for (int i = 0; i < pro.numero(); ++i)
                if (const int e = texto(pro.texto(i), false))
                    return e;
        }
    }
    if (fuentes & INDIZA_TIPOS) {
        // The type's summary comes from its class 0 entry; a nonzero class adds its own summary as
        // well.
        if (const int e = texto(doc.tipos().resumen(tipo, 0, false), false))
            return e;
        if (clase != 0)
            if (const int e = texto(doc.tipos().resumen(tipo, clase, false), false))
                return e;
    }
    Ctabla* propia = doc.tipos().objeto_tipo(tipo);
    if ((fuentes & INDIZA_CLASIFICACIONES) && propia) {
        Ctabla* rot = doc.busca_tabla("rot");
        // Only stored (not computed) fields of the concept's type table that reference rot
        // contribute: the code of the referenced label, with 0 meaning no label.
        for (const Ccampo& f : propia->diccionario()) {
            if (!rot || f.calculado() || !f.es_referencia() || strcasecmp(f.tabla_ref, "rot") != 0)
                continue;
            const int32_t r = propia->lee_campo_ide_dato(c, f.nombre).entero();
            if (r == 0)
                continue;
            const char* cod = rot->texto_clave1(r);
            if (const int e = texto(cod ? cod : "", false))
                return e;
        }
    }
    if (fuentes & INDIZA_TEXTOS) {
        Clistex textos;
        const ado::Valor p[] = {ado::Valor(static_cast<int>(c))};
        if (const int e =
                consulta_textos("select tex from tex where con=? order by ide", doc, textos, p))
            return e;
        // Texts of the tex table are indexed as extended, in ide order.
        for (int i = 0; i < textos.numero(); ++i)
            if (const int e = texto(textos.texto(i), true))
                return e;
    }
    if ((fuentes & INDIZA_PROPIEDADES) && propia) {
        for (const Ccampo& f : propia->diccionario()) {
            // Properties are stored, non-reference fields of class TC_TEXTO_N or TC_MEMO, indexed
            // as extended.
            if (f.calculado() || f.es_referencia() || (f.clase != TC_TEXTO_N && f.clase != TC_MEMO))
                continue;
            Cdato d;
            if (const int e = propia->valor_campo(f.nombre, c, d))
                return e;
            if (const int e = texto(texto_valor_ter(d), true))
                return e;
        }
    }
    return 0;
}

} // namespace

int desindiza_terminos(Cpresupuesto& doc, const char* mascara, bool todos)
{
    // A null mask counts as empty, which selects every concept.
    const char* m = mascara ? mascara : "";
    int32_t tipo = 0;
    std::string patron;
    if (*m && !lee_mascara_ter(m, tipo, patron))
        return -1;
    Ctransaccion tr(doc);
    if (tr.inicia() != 0)
        return -1;
    // A nonzero answer from the progress notice ends with TERMINOS_INTERRUMPIDO.
    if (aviso_texto("%s...", LEN("Borrando relaciones de términos automáticos")))
        return interrumpido_ter();
    const char* solo_auto = todos ? "" : " and tip in (97,101)";
    if (*m) {
        // The type and the like pattern are bound as parameters, never pasted into the SQL.
        const std::string sql = std::string("delete from rct where con in (select ide from con "
                                            "where tip=? and cod like ?)") +
                                solo_auto;
        const ado::Valor p[] = {ado::Valor(static_cast<int>(tipo)), ado::Valor::texto(patron)};
        if (const int e = ejecuta_sql(sql.c_str(), doc, p))
            return e;
    } else if (const int e = ejecuta_sql(
                   todos ? "delete from rct" : "delete from rct where tip in (97,101)", doc)) {
        return e;
    }
    if (aviso_texto("%s...", LEN("Borrando términos automáticos")))
        return interrumpido_ter();
    // Removes only terms no longer in rct, so terms still linked from other concepts survive.
    if (const int e = ejecuta_sql("delete from ter where ide not in (select ter from rct)", doc))
        return e;
    return tr.confirma();
}

int indiza_terminos(Cpresupuesto& doc, const Cdiccionario& dic, const char* mascara, int modo,
                    int fuentes)
{
    const char* m = mascara ? mascara : "";
    int32_t tipo = 0;
    std::string patron;
    if (*m && !lee_mascara_ter(m, tipo, patron))
        return -1;
    if (const int e = desindiza_terminos(doc, m, false))
        return e;
    {
        Csilencio silencio; // the indexing goes on without the stored options
        (void)graba_opciones_tesauro(doc, modo, fuentes);
    }
    Clis conceptos(4);
    if (*m) {
        const ado::Valor p[] = {ado::Valor(static_cast<int>(tipo)), ado::Valor::texto(patron)};
        if (const int e = consulta_enteros("select ide from con where tip=? and cod like ?", doc,
                                           conceptos, p))
            return e;
    } else if (const int e = consulta_enteros("select ide from con", doc, conceptos)) {
        return e;
    }
    const int n = conceptos.numero();
    for (int i = 0; i < n; ++i) {
        // Shows i + 1 of n before each concept, so the person can stop between concepts.
        if (aviso_avance(i, n, "%d / %d", i + 1, n))
            return interrumpido_ter();
        // No transaction covers this loop, so a failure leaves the links of the earlier concepts
        // written.
        if (const int e = indiza_fuentes(doc, dic, modo, fuentes, *conceptos.elemento<int32_t>(i)))
            return e;
    }
    return 0;
}

int indiza_texto(Cpresupuesto& doc, const Cdiccionario& dic, int modo, int32_t concepto,
                 const char* texto, bool extendida)
{
    Ctabla* rct = doc.busca_tabla("rct");
    if (!rct)
        return 1;
    Clistex terminos;
    dic.normaliza(texto, modo, terminos, false);
    const int32_t tip = extendida ? CLAVE_EXTENDIDA : CLAVE_AUTOMATICA;
    for (int i = 0; i < terminos.numero(); ++i) {
        const char* t = terminos.texto(i);
        if (!t || !*t)
            continue;
        // Each normalised word is found or created as a term; a failure ends with 1.
        const int32_t ter = busca_termino(doc, t, BUSCA_CREA);
        if (ter <= 0)
            return 1;
        // A negative result is an error, 0 means no link yet, and a positive one is the existing
        // link.
        const int32_t hay = rct->busca_relacion(concepto, ter, BUSCA);
        if (hay < 0)
            return 1;
        const int32_t k = hay ? hay : rct->busca_relacion(concepto, ter, BUSCA_CREA);
        if (k <= 0)
            return 1;
        // The previous tip is copied before the write, because for an existing link it goes to
        // modifica_campo as the old value; a new link passes null.
        Cdato previo = Cdato::Cdato_copia(rct->lee_campo_ide_dato(k, "tip"));
        if (hay && rango_tip(previo.entero()) >= rango_tip(tip))
            continue;
        Cdato v = Cdato::Cdato_entero(tip);
        if (const int e = rct->modifica_campo(k, "tip", v, hay ? &previo : nullptr))
            return e;
    }
    return 0;
}

int pon_terminos(const char* texto, Cpresupuesto& doc, int32_t concepto)
{
    Ctabla* rct = doc.busca_tabla("rct");
    if (!rct || concepto <= 0)
        return 1;
    Ctransaccion tr(doc);
    if (tr.inicia() != 0)
        return 1;
    const ado::Valor p[] = {ado::Valor(static_cast<int>(concepto))};
    // Every link of the concept, manual or automatic, is deleted before the words are added.
    if (ejecuta_sql("delete from rct where con=?", doc, p) != 0)
        return 1;
    const char* c = texto ? texto : "";
    while (*c) {
        while (*c == ' ' || *c == '\t' || *c == '\r' || *c == '\n')
            ++c;
        const char* i = c;
        while (*c && *c != ' ' && *c != '\t' && *c != '\r' && *c != '\n')
            ++c;
        // Only reached after trailing blanks at the end of the text, where the outer loop then
        // stops.
        if (c == i)
            continue;
        const std::string palabra(i, c);
        int32_t ter = 0;
        {
            Csilencio silencio; // a word that is no valid code is simply not a term yet
            // A word that is not found comes back as 0 or less, which leads to the question below.
            ter = busca_termino(doc, palabra.c_str(), BUSCA);
        }
        if (ter <= 0) {
            const char* pregunta =
                formatea("%s\n(%s)", LEN("No existe el término ¿Quiere crearlo?"), palabra.c_str());
            // A nonzero answer (no) skips the word and goes on with the next.
            if (persona().mensaje(Ctipo_mensaje::pregunta, LEN("Nuevo término"), pregunta) != 0)
                continue;
            ter = busca_termino(doc, palabra.c_str(), BUSCA_CREA);
            if (ter <= 0)
                return 1;
        }
        // A repeated word finds its existing link and returns it, so it links once.
        const int32_t k = pon_termino_concepto(doc, concepto, ter, CLAVE_MANUAL);
        if (k <= 0)
            return 1;
    }
    // A failed confirmation also returns 1.
    return tr.confirma() != 0 ? 1 : 0;
}

std::string texto_terminos(Cpresupuesto& doc, int32_t concepto)
{
    Ctabla* rct = doc.busca_tabla("rct");
    Ctabla* ter = doc.busca_tabla("ter");
    Clis lista(4);
    // destinos_de fills the list ordered by ter.cod, which gives the code order of the result.
    if (!rct || !ter || concepto <= 0 || rct->destinos_de(concepto, lista, "ter.cod") != 0)
        return {};
    std::string s;
    for (int i = 0; i < lista.numero(); ++i) {
        // A term without a code adds only the two-blank separator.
        const char* cod = ter->texto_clave1(*lista.elemento<int32_t>(i));
        if (!s.empty())
            s += "  ";
        s += cod ? cod : "";
    }
    return s;
}
