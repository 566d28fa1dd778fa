/*
 * Term lookup and term-link creation used by the indexing, the thesaurus settings tabter.que and
 * tabter.qui kept in the document's cab table, and the building of the concept search from words.
 * consulta_lenguaje_natural normalises a free text into words and passes them to
 * consulta_terminos, which returns SQL together with its bound parameters. archivo_diccionario
 * chooses the dictionary file from the language setting.
 */
#include "app/budget/tesauro.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/budget/Ctabcab.h"
#include "app/budget/intern/comun.h"
#include "app/db/Cbasedatos.h"
#include "app/db/Ctabla.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/sys/caminos.h"
#include "framework/sys/diccionario.h"
#include "framework/sys/regini.h"

using namespace presupuesto_intern;

namespace
{

// The values used when a setting is absent or stored as 0.
constexpr int32_t QUE_DEFECTO = 15;
constexpr int32_t QUI_DEFECTO = 2;

// A missing code is read without an error message; a non-numeric text gives 0, which the caller
// treats as unset.
int32_t entero_ajuste(Ctabcod& cab, const char* codigo)
{
    Csilencio silencio;
    const char* t = res(cab, codigo);
    return t ? static_cast<int32_t>(std::atol(t)) : 0;
}

} // namespace

int32_t busca_termino(Cbasedatos& doc, const char* codigo, int modo)
{
    Ctabla* ter = doc.busca_tabla("ter");
    if (!ter || !codigo || !*codigo)
        return 0;
    const int32_t ide = ter->busca_codigo(codigo, modo);
    // A negative result from busca_codigo becomes 0, so callers test for 0 or less.
    return ide < 0 ? 0 : ide;
}

int32_t pon_termino_concepto(Cbasedatos& doc, int32_t concepto, int32_t termino, int32_t tipo)
{
    Ctabla* rct = doc.busca_tabla("rct");
    if (!rct || concepto <= 0 || termino <= 0)
        return 0;
    const int32_t hay = rct->busca_relacion(concepto, termino, BUSCA);
    // An existing link is returned unchanged, its tip kept. Only a new link gets `tipo`, and a
    // `tipo` of 0 writes no tip.
    if (hay != 0)
        return hay < 0 ? 0 : hay;
    const int32_t ide = rct->busca_relacion(concepto, termino, BUSCA_CREA);
    if (ide <= 0)
        return 0;
    if (tipo != 0) {
        Cdato t = Cdato::Cdato_entero(tipo);
        if (rct->modifica_campo(ide, "tip", t, nullptr) != 0)
            return 0;
    }
    return ide;
}

void lee_opciones_tesauro(Cbasedatos& doc, int32_t& que, int32_t& qui)
{
    que = QUE_DEFECTO;
    qui = QUI_DEFECTO;
    auto* cab = dynamic_cast<Ctabcod*>(doc.busca_tabla("cab"));
    if (!cab)
        return;
    // A stored 0 cannot be told from an absent setting, so it falls back to the default.
    if (const int32_t n = entero_ajuste(*cab, "tabter.que"))
        que = n;
    if (const int32_t n = entero_ajuste(*cab, "tabter.qui"))
        qui = n;
}

int graba_opciones_tesauro(Cbasedatos& doc, int32_t que, int32_t qui)
{
    auto* cab = dynamic_cast<Ctabcod*>(doc.busca_tabla("cab"));
    // Without a cab table, nothing is stored and 0 is returned.
    if (!cab)
        return 0;
    if (const int e = cab->pon_valor_entero("tabter.que", que))
        return e;
    return cab->pon_valor_entero("tabter.qui", qui);
}

bool consulta_terminos(const std::vector<std::string>& palabras, bool extendida, bool comodines,
                       std::string& sql, std::vector<std::string>& parametros)
{
    if (palabras.empty()) {
        error_mensaje("%s", LEN("No encontrados términos"));
        return false;
    }
    std::string s = "select ide from con";
    std::vector<std::string> p;
    // Each word appends one comparison and one parameter, keeping the two in the same order.
    auto compara = [&](const std::string& w) {
        s += comodines && tiene_comodin(w) ? " like ?" : "=?";
        std::string valor = w;
        if (comodines && tiene_comodin(w))
            for (char& c : valor) // file wildcards as LIKE wildcards
                c = c == '*' ? '%' : (c == '?' || c == '#') ? '_' : c;
        p.push_back(valor);
    };
    size_t i = 0;
    bool primero = true;
    while (i < palabras.size()) {
        // The words "a o b c" give one condition matching a or b, joined by and to a second
        // condition matching c.
        s += primero ? "\nwhere" : "\nand";
        primero = false;
        s += " ide in (select con from rct where ter in (select ide from ter where cod";
        compara(palabras[i]);
        ++i;
        while (i + 1 < palabras.size() && palabras[i] == "o") {
            s += " or cod";
            compara(palabras[i + 1]);
            i += 2;
        }
        // Without `extendida`, links whose tip is 101 are left out of the match.
        s += extendida ? "))" : ") and tip<>101)";
    }
    s += "\norder by cod";
    // The outputs change only on success.
    sql.swap(s);
    parametros.swap(p);
    return true;
}

bool consulta_lenguaje_natural(const Cdiccionario& dic, const char* texto, int32_t que,
                               bool extendida, bool comodines, std::vector<std::string>& palabras,
                               std::string& sql, std::vector<std::string>& parametros)
{
    Clistex l;
    dic.normaliza(texto ? texto : "", que, l, true);
    palabras.clear();
    for (int i = 0; i < l.numero(); ++i)
        palabras.emplace_back(l.texto(i));
    return consulta_terminos(palabras, extendida, comodines, sql, parametros);
}

std::string archivo_diccionario()
{
    const char* lengua = inilee("estado", "lenguaje", "");
    if (lengua && *lengua) {
        std::string ruta = lengua;
        // The .tes extension is added when it is missing.
        if (ruta.size() < 4 || ruta.compare(ruta.size() - 4, 4, ".tes") != 0)
            ruta += ".tes";
        if (!std::filesystem::path(ruta).is_absolute()) {
            // A relative name is resolved from the bare language value through camino_util.
            const char* u = camino_util(lengua, "tes");
            ruta = u ? u : ruta;
        }
        if (std::filesystem::exists(a_utf8(ruta)))
            return ruta;
    }
    // Used when the setting is empty or its file does not exist.
    const char* u = camino_util("español", "tes");
    return u ? u : "";
}
