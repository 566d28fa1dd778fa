/*
 * Rewrites the text fields of the concepts in a budget document. The summary, long text and
 * `format` fields of each concept are read through lee_campo_ide_dato and written back with
 * graba_campo. convierte_caso and recorta_texto work on plain strings. copia_resumenes and
 * convierte_textos apply them across a list of ids, and pon_colores edits the colour pair kept in
 * `format`.
 */
#include "app/navigation/textos_conceptos.h"

#include "app/budget/Ccontab.h"
#include "app/budget/Cpresupuesto.h"
#include "app/db/Ctransaccion.h"
#include "framework/core/Cadena.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/parrafo.h"
#include "framework/core/persona.h"

namespace
{

// The conversion goes through Cadena so that its own upper- and lower-case tables apply; an empty
// text is returned without building one.
std::string caso(const std::string& t, bool mayusculas)
{
    if (t.empty())
        return t;
    Cadena c(t.c_str(), static_cast<int>(t.size()));
    if (mayusculas)
        c.mayusculas();
    else
        c.minusculas();
    return std::string(c.texto(), static_cast<size_t>(c.longitud()));
}

std::string campo_texto(Cpresupuesto& doc, int32_t ide, const char* campo)
{
    const Cdato& d = doc.conceptos().lee_campo_ide_dato(ide, campo);
    const char* t = d.texto();
    // The field's own length is used rather than a terminator, and a null text reads as empty, so
    // a missing field gives "".
    return t ? std::string(t, static_cast<size_t>(d.longitud() > 0 ? d.longitud() : 0)) : "";
}

} // namespace

std::string convierte_caso(const std::string& texto, int modo)
{
    if (modo == CASO_MAYUSCULAS)
        return caso(texto, true);
    // Capitalising starts from the whole text in lower case; CASO_MINUSCULAS ends at that point.
    std::string r = caso(texto, false);
    if (modo != CASO_CAPITALIZA)
        return r;
    bool sube = true;
    for (size_t i = 0; i < r.size(); ++i) {
        const char c = r[i];
        // Example: "uno. dos" raises 'u'; at '.' the next character is a blank, so `sube` is set
        // and the blank is skipped; 'd' is then raised, giving "Uno. Dos".
        if (sube) {
            r[i] = caso(std::string(1, c), true)[0];
            sube = false;
        }
        // The test uses `c`, the character before any raise, so a tab or line end always passes
        // the raise on to the character after it.
        if (c == '\t' || c == '\r' || c == '\n') {
            sube = true;
        } else if (c == '.' && i + 1 < r.size()) {
            const char s = r[i + 1];
            if (s == ' ' || s == '\t' || s == '\r' || s == '\n') {
                sube = true;
                if (s == ' ')
                    ++i; // the blank itself is passed over
            }
        }
    }
    return r;
}

std::string recorta_texto(const std::string& texto, int maximo, bool abrevia)
{
    // A negative maximum means no limit.
    if (maximo < 0 || static_cast<int>(texto.size()) <= maximo)
        return texto;
    if (abrevia) {
        const char* a = abrevia_palabras(texto.c_str(), maximo);
        // When abrevia_palabras returns null, a plain cut at the maximum is used.
        return a ? a : texto.substr(0, static_cast<size_t>(maximo));
    }
    std::string r = texto.substr(0, static_cast<size_t>(maximo));
    const size_t blanco = r.rfind(' ');
    // With no blank in the cut text, the cut stands as it is, with no "...".
    if (blanco != std::string::npos)
        r = r.substr(0, blanco) + "...";
    return r;
}

int copia_resumenes(Cpresupuesto& doc, const std::vector<int32_t>& ides, int maximo,
                    bool abrevia)
{
    if (!doc.modo_edicion)
        return error_mensaje("%s", LEN("La base de datos no está en edición"));
    if (maximo < 16)
        return error_mensaje("%s (>=16)", LEN("Tamaño demasiado pequeño"));
    Cproceso_persona proceso(formatea("%s...", LEN("Copiando")));
    // Ids that are not positive are skipped, and so are concepts with no long text. Their
    // summaries are left as they were.
    for (int32_t k : ides) {
        if (k <= 0)
            continue;
        const std::string t = campo_texto(doc, k, "tex");
        if (t.empty())
            continue;
        const std::string r = recorta_texto(t, maximo, abrevia);
        // The concept table keeps no separate short text: the summary takes it.
        if (const int e = doc.graba_campo("con", k, "res", Cdato::Cdato_texto(r.c_str())))
            return e;
    }
    return 0;
}

int convierte_textos(Cpresupuesto& doc, const std::vector<int32_t>& ides, int modo,
                     bool resumen, bool texto)
{
    if (ides.empty())
        return error_mensaje("%s", LEN("No se han seleccionado conceptos"));
    Cproceso_persona proceso(LEN("Convirtiendo textos"));
    const int n = static_cast<int>(ides.size());
    for (int i = 0; i < n; ++i) {
        // A nonzero answer from aviso_avance stops the loop, and the call still returns 0 for the
        // concepts done so far.
        if (aviso_avance(i, n, "%d / %d", i + 1, n))
            break;
        const int32_t k = ides[static_cast<size_t>(i)];
        if (k <= 0)
            continue;
        // Each concept gets its own transaction. An early return skips confirma, so only the
        // concept being converted is left unconfirmed.
        Ctransaccion tr(doc);
        if (const int e = tr.inicia())
            return e;
        if (resumen) {
            const std::string r = convierte_caso(campo_texto(doc, k, "res"), modo);
            if (const int e = doc.graba_campo("con", k, "res", Cdato::Cdato_texto(r.c_str())))
                return e;
        }
        if (texto) {
            const std::string t = convierte_caso(campo_texto(doc, k, "tex"), modo);
            if (const int e = doc.graba_campo("con", k, "tex", Cdato::Cdato_texto(t.c_str())))
                return e;
        }
        if (const int e = tr.confirma())
            return e;
    }
    return 0;
}

int pon_colores(Cpresupuesto& doc, const std::vector<int32_t>& ides, int modo,
                const std::string& color)
{
    for (int32_t k : ides) {
        if (k <= 0)
            continue;
        std::string nuevo;
        // Mode 3 writes an empty `format`, which clears both colours.
        if (modo != 3) {
            std::string letra, fondo;
            // Only one half of the pair is replaced. Mode 1 sets the text colour and any other
            // mode sets the background, with an empty colour given as "0". For example, with
            // "FF0000.0" and mode 2 set to "00FF00", the result is "FF0000.00FF00".
            lee_colores(campo_texto(doc, k, "format"), letra, fondo);
            (modo == 1 ? letra : fondo) = color.empty() ? "0" : color;
            nuevo = letra + "." + fondo;
        }
        if (const int e = doc.graba_campo("con", k, "format", Cdato::Cdato_texto(nuevo.c_str())))
            return e;
    }
    return 0;
}
