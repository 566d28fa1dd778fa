/*
 * Edits to a budget document's concepts: merging, substituting, duplicating and recoding them,
 * counting their uses, deleting concepts or decomposition lines, and changing type and class. Most
 * operations first require edit mode through en_edicion and report refusals through error_mensaje,
 * passing its value up. Writes are grouped in a Ctransaccion opened with inicia() and finished
 * with confirma(). An early return skips confirma(). recodifica runs every check before it opens
 * its transaction, then calls cambia_codigo once per planned change.
 */
#include "app/navigation/operaciones.h"

#include <cstring>
#include <set>
#include <utility>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/patron.h"
#include "framework/core/persona.h"
#include "platform/ado/Valor.h"

namespace
{

// The relation table's delete: the line only, its references rewritten.
constexpr int MODO_ELIMINA = ELIMINA_BD;
// Concept type whose class is always 1.
constexpr int32_t TIPO_CLASE_UNO = 8;

// Returns 0 only when modo_edicion is exactly 1; any other mode gives the error message's value.
int en_edicion(Cpresupuesto& doc)
{
    if (doc.modo_edicion != 1)
        return error_mensaje("%s", LEN("La base de datos no está en edición"));
    return 0;
}

// Copies exactly longitud() bytes of the "cod" field. A null text gives an empty string, and a
// negative length gives an empty copy.
std::string codigo_op(Cpresupuesto& doc, int32_t ide)
{
    const Cdato& d = doc.conceptos().lee_campo_ide_dato(ide, "cod");
    const char* t = d.texto();
    return t ? std::string(t, static_cast<size_t>(d.longitud() > 0 ? d.longitud() : 0)) : "";
}

// Builds "Ya existe <type summary> con código <c>" and returns error_mensaje's value, so callers
// can return it directly.
int existe_codigo(Cpresupuesto& doc, int32_t t, int32_t k, const std::string& c)
{
    return error_mensaje("%s %s %s %s", LEN("Ya existe"), doc.tipos().resumen(t, k, true),
                         LEN("con código"), c.c_str());
}

// The refusals of a pair: the same concept, different types, the type's table.
int comprueba_par(Cpresupuesto& doc, int32_t origen, int32_t destino, const char* mismo)
{
    // The checks run in order: edit mode, then both concepts selected, then distinct, then same
    // type. For example, origen 5 with destino 0 stops at the selection message.
    if (const int e = en_edicion(doc))
        return e;
    if (origen <= 0 || destino <= 0)
        return error_mensaje("%s", LEN("Esta función necesita tener dos conceptos "
                                       "seleccionados,\norigen y destino (seleccionados en ese "
                                       "orden)"));
    if (origen == destino)
        return error_mensaje("%s", mismo);
    Ccontab& con = doc.conceptos();
    if (con.tip(origen) != con.tip(destino))
        return error_mensaje("%s", LEN("Los conceptos seleccionados deben ser del mismo tipo"));
    return 0;
}

// In one transaction, moves the references of `origen` onto `destino` (`modo` as
// actualiza_referencias takes it) and, with `elimina`, deletes `origen` afterwards.
int pasa_referencias(Cpresupuesto& doc, int32_t origen, int32_t destino, int modo, bool elimina)
{
    // Type 0 skips the table check; any other type must have a table object.
    Ccontab& con = doc.conceptos();
    const int32_t t = con.tip(origen);
    if (t != 0 && !doc.tipos().objeto_tipo(t))
        return error_mensaje("%s", LEN("Tabla no encotrada"));
    Ctransaccion tr(doc);
    // A failed start returns -1 with no message of its own.
    if (tr.inicia() != 0)
        return -1;
    // References move before the optional delete, so origen is no longer referenced when it is
    // deleted.
    if (const int e = con.actualiza_referencias(origen, destino, modo))
        return e;
    con.marca_cambio(destino);
    if (elimina) {
        if (const int e = con.elimina(origen, ELIMINA_BD))
            return e;
        con.olvida();
    }
    return tr.confirma();
}

} // namespace

// Mode 0 moves the references and then deletes origen; sustituye_concepto uses mode 1 and keeps
// origen.
int funde_conceptos(Cpresupuesto& doc, int32_t origen, int32_t destino)
{
    if (const int e = comprueba_par(doc, origen, destino,
                                    LEN("No se puede fusionar el mismo "
                                        "concepto")))
        return e;
    Ccontab& con = doc.conceptos();
    // Every refusal of the deletion is known before any reference moves.
    if (origen == 1)
        return error_mensaje("%s", LEN("No se puede eliminar el concepto raíz"));
    // A nonzero blo() value refuses the merge before any reference has moved.
    if (con.blo(origen) != 0)
        return error_mensaje("%s", LEN("NO SE PUEDE ELIMINAR UN CONCEPTO BLOQUEADO"));
    return pasa_referencias(doc, origen, destino, 0, true);
}

int sustituye_concepto(Cpresupuesto& doc, int32_t origen, int32_t destino)
{
    if (const int e = comprueba_par(doc, origen, destino,
                                    LEN("No se puede sustituir el mismo "
                                        "concepto")))
        return e;
    return pasa_referencias(doc, origen, destino, 1, false);
}

// Returns the new concept's ide, or 0 on any refusal; the reason goes only to the message.
int32_t duplica_concepto(Cpresupuesto& doc, int32_t ide, const char* codigo, int32_t padre)
{
    if (en_edicion(doc) != 0)
        return 0;
    if (ide <= 0) {
        (void)error_mensaje("%s", LEN("No hay concepto seleccionado"));
        return 0;
    }
    Ccontab& con = doc.conceptos();
    const int32_t t = con.tip(ide), k = con.cla(ide);
    std::string c = codigo ? codigo : "";
    int32_t t2 = t, k2 = k;
    // Only the copies t2 and k2 are passed to normalization, so the lookup and the copy keep the
    // source's own type and class.
    if (con.normaliza_codigo(c, t2, k2, false) != 0)
        return 0;
    // Any nonzero lookup result is reported as an existing code.
    if (con.busca_clave3(t, c.c_str(), k, BUSCA) != 0) {
        (void)existe_codigo(doc, t, k, c);
        return 0;
    }
    Ctransaccion tr(doc);
    if (tr.inicia() != 0)
        return 0;
    Copciones_traslado op;
    op.crea = 1;
    const int32_t nuevo = con.copia_codigo(con, ide, op, c.c_str(), t, k);
    if (nuevo <= 0) {
        // The generic message is added only when the copy left no error text of its own.
        if (!*ultimo_error)
            (void)error_mensaje("%s (%s)", LEN("No se puede duplicar el concepto"), c.c_str());
        return 0;
    }
    // With a parent, the copy is attached through a new rcc record built from padre and the new
    // ide. A failure returns 0 before confirma().
    if (padre > 0) {
        Ctabla* rcc = doc.tabla("rcc");
        if (!rcc || crea_registro_bd(*rcc, Cdato::Cdato_entero(padre), nuevo) <= 0)
            return 0;
    }
    return tr.confirma() == 0 ? nuevo : 0;
}

// Does not check edit mode; recodifica checks it before calling here.
int cambia_codigo(Cpresupuesto& doc, int32_t ide, const char* codigo)
{
    Ccontab& con = doc.conceptos();
    const int32_t t = con.tip(ide), k = con.cla(ide);
    std::string c = codigo ? codigo : "";
    int32_t t2 = t, k2 = k;
    if (const int e = con.normaliza_codigo(c, t2, k2, false))
        return e;
    const int32_t hallado = con.busca_clave3(t, c.c_str(), k, BUSCA);
    // A negative lookup is an error; the concept's own ide means the code is unchanged and returns
    // 0 before any transaction.
    if (hallado < 0)
        return -1;
    if (hallado == ide)
        return 0;
    if (hallado > 0)
        return existe_codigo(doc, t, k, c);
    // The old code is kept before the write because the parametric family step below needs it.
    const char* antes = con.texto_clave1(ide);
    const std::string viejo = antes ? antes : "";
    Ctransaccion tr(doc);
    if (tr.inicia() != 0)
        return -1;
    Cdato v = Cdato::Cdato_texto(c.c_str());
    if (const int e = con.modifica_campo(ide, "cod", v, nullptr)) {
        con.olvida();
        return e;
    }
    con.olvida();
    // A parametric family ("ABC$") lends its code to its derivatives ("ABC..."): they follow it.
    if (viejo.size() > 1 && viejo.back() == '$' && c.size() > 1 && c.back() == '$') {
        // Example: old "ABC$" and new "XY$" give pv "ABC" and pn "XY"; a derivative "ABC12"
        // becomes "XY12".
        const std::string pv = viejo.substr(0, viejo.size() - 1), pn = c.substr(0, c.size() - 1);
        Clis derivados{4};
        const ado::Valor p[] = {ado::Valor::texto(viejo), ado::Valor(ide)};
        // Derivatives are the concepts whose codpar is the old family code, excluding the family
        // itself.
        if (const int e = consulta_enteros("select ide from con where codpar=? and ide<>?", doc,
                                           derivados, p))
            return e;
        for (int i = 0; i < derivados.numero(); ++i) {
            const int32_t d = *derivados.elemento<int32_t>(i);
            const char* cd = con.texto_clave1(d);
            const std::string cod = cd ? cd : "";
            // Only codes that start with the old prefix are renamed, but every derivative gets its
            // codpar set to the new code.
            if (cod.compare(0, pv.size(), pv) == 0) {
                // The value borrows its text: keep it alive until the write.
                const std::string nuevo = pn + cod.substr(pv.size());
                Cdato n = Cdato::Cdato_texto(nuevo.c_str());
                if (const int e = con.modifica_campo(d, "cod", n, nullptr))
                    return e;
            }
            Cdato f = Cdato::Cdato_texto(c.c_str());
            if (const int e = con.modifica_campo(d, "codpar", f, nullptr))
                return e;
            con.olvida();
        }
    }
    return tr.confirma();
}

int recodifica(Cpresupuesto& doc, int32_t actual, const char* respuesta, int32_t* cambiados)
{
    if (const int e = en_edicion(doc))
        return e;
    Ccontab& con = doc.conceptos();
    const int32_t t = con.tip(actual), k = con.cla(actual);
    std::vector<std::string> campos;
    // Splits the answer on spaces and tabs. One word is the new code for `actual`; two words are
    // the old code and the new code.
    for (const char* p = respuesta ? respuesta : ""; *p;) {
        while (*p == ' ' || *p == '\t')
            ++p;
        const char* f = p;
        while (*f && *f != ' ' && *f != '\t')
            ++f;
        if (f > p)
            campos.emplace_back(p, static_cast<size_t>(f - p));
        p = f;
    }
    // An empty answer, or more than two words, is refused as a null code.
    if (campos.empty() || campos.size() > 2)
        return error_mensaje("%s", LEN("Código nulo"));
    const std::string viejo = campos.size() == 2 ? campos[0] : std::string();
    const std::string nuevo = campos.back();
    std::vector<std::pair<int32_t, std::string>> cambios;
    // Mask mode needs two words and a '*', '?' or '[' in the new code. One word with wildcards is
    // taken literally. Only '*' is translated for LIKE, so "A*" becomes "A%".
    if (!viejo.empty() && nuevo.find_first_of("*?[") != std::string::npos) {
        std::string like = viejo;
        for (char& c : like)
            if (c == '*')
                c = '%';
        Clis ides{4};
        const ado::Valor p[] = {ado::Valor(t), ado::Valor(k), ado::Valor::texto(like)};
        if (const int e = consulta_enteros("select ide from con where tip=? and cla=? and cod "
                                           "like ? order by ide",
                                           doc, ides, p))
            return e;
        std::set<std::string> destinos;
        for (int i = 0; i < ides.numero(); ++i) {
            const int32_t ide = *ides.elemento<int32_t>(i);
            const std::string cod = codigo_op(doc, ide);
            const char* m = aplica_comodines(viejo.c_str(), nuevo.c_str(), cod.c_str());
            // A code the mask cannot apply to aborts the whole recoding before anything is
            // written.
            if (!m)
                return error_mensaje("%s (%s %s %s)", LEN("Máscara incorrecta"), viejo.c_str(),
                                     nuevo.c_str(), cod.c_str());
            std::string c = m;
            int32_t t2 = t, k2 = k;
            if (const int e = con.normaliza_codigo(c, t2, k2, false))
                return e;
            // Codes the mask leaves unchanged are skipped, not counted.
            if (c == cod)
                continue;
            // Each target is refused if two sources map onto it, or if it already exists among the
            // codes as they stand before any change.
            if (!destinos.insert(c).second || con.busca_clave3(t, c.c_str(), k, BUSCA) != 0)
                return existe_codigo(doc, t, k, c);
            cambios.emplace_back(ide, c);
        }
    } else {
        int32_t ide = actual;
        if (!viejo.empty()) {
            // With an old code, that concept is recoded instead of `actual` and must exist with
            // the same type and class.
            ide = con.busca_clave3(t, viejo.c_str(), k, BUSCA);
            if (ide <= 0)
                return error_mensaje("%s %s %s %s", LEN("No existe"),
                                     doc.tipos().resumen(t, k, true), LEN("con código"),
                                     viejo.c_str());
        }
        std::string c = nuevo;
        int32_t t2 = t, k2 = k;
        if (const int e = con.normaliza_codigo(c, t2, k2, false))
            return e;
        const int32_t h = con.busca_clave3(t, c.c_str(), k, BUSCA);
        // Finding the concept itself is allowed; cambia_codigo then returns 0 without writing.
        if (h != 0 && h != ide)
            return existe_codigo(doc, t, k, c);
        cambios.emplace_back(ide, c);
    }
    // Every refusal above happens before this point, so a refused recoding writes nothing.
    Ctransaccion tr(doc);
    if (tr.inicia() != 0)
        return -1;
    {
        Cproceso_persona proceso(LEN("Cambiando códigos"));
        const double total = static_cast<double>(cambios.size());
        for (size_t i = 0; i < cambios.size(); ++i) {
            // Progress is reported and interruption checked only every 64 changes (i = 0, 64, 128,
            // ...); an interruption returns before confirma().
            if (i % 64 == 0 && aviso_avance(static_cast<double>(i), total, "%d / %d",
                                            static_cast<int>(i), static_cast<int>(total)) != 0)
                return error_mensaje("%s", LEN("Proceso interrumpido"));
            if (const int e = cambia_codigo(doc, cambios[i].first, cambios[i].second.c_str()))
                return e;
        }
    }
    if (const int e = tr.confirma())
        return e;
    if (cambiados)
        *cambiados = static_cast<int32_t>(cambios.size());
    return 0;
}

int32_t usos_concepto(Cpresupuesto& doc, int32_t ide)
{
    const ado::Valor p[] = {ado::Valor(ide), ado::Valor(ide)};
    // A line whose com and des are both `ide` counts once, since count(*) counts rows.
    return entero_sql(doc, "select count(*) from rcc where com=? or des=?", p);
}

// Opens no transaction. Deletions stop at the first error or interruption, and those done before
// it are not undone here.
int elimina_conceptos(Cpresupuesto& doc, const std::vector<int32_t>& ides)
{
    if (const int e = en_edicion(doc))
        return e;
    Cproceso_persona proceso(LEN("Eliminando conceptos"));
    const int n = static_cast<int>(ides.size());
    for (int i = 0; i < n; ++i) {
        if (aviso_texto("%d / %d", i + 1, n) != 0)
            return 1;
        // Entries of zero or below are skipped.
        if (ides[static_cast<size_t>(i)] <= 0)
            continue;
        if (const int e = doc.conceptos().elimina(ides[static_cast<size_t>(i)], ELIMINA_BD))
            return e;
    }
    return 0;
}

// Deletes rcc lines one by one with the table's own delete mode. It returns 1 on interruption,
// like elimina_conceptos.
int descuelga_lineas(Cpresupuesto& doc, const std::vector<int32_t>& lineas)
{
    if (const int e = en_edicion(doc))
        return e;
    Ctabla* rcc = doc.tabla("rcc");
    if (!rcc)
        return error_mensaje("%s (%s)", LEN("Tabla no encontrada"), "rcc");
    Cproceso_persona proceso(LEN("Descolgando"));
    const int n = static_cast<int>(lineas.size());
    for (int i = 0; i < n; ++i) {
        if (aviso_texto("%d / %d", i + 1, n) != 0)
            return 1;
        if (lineas[static_cast<size_t>(i)] <= 0)
            continue;
        if (const int e = rcc->elimina(lineas[static_cast<size_t>(i)], MODO_ELIMINA))
            return e;
    }
    return 0;
}

int aplica_tipo_clase(Cpresupuesto& doc, const std::vector<int32_t>& ides, int32_t tipo,
                      int32_t clase, int32_t* par)
{
    if (const int e = en_edicion(doc))
        return e;
    const int32_t previo = par ? *par : 0;
    // The pair is stored as tipo*100 + clase before the class is forced. Example: tipo 8 with
    // clase 5 stores 805 in *par while each concept gets class 1.
    const int32_t nuevo = tipo * 100 + clase;
    if (par)
        *par = nuevo;
    if (tipo == TIPO_CLASE_UNO)
        clase = 1;
    for (int32_t ide : ides)
        if (ide > 0)
            if (const int e = doc.conceptos().cambia_tipo_clase(ide, tipo, clase))
                return e;
    // New chapters change the structure the calculated totals came from.
    if (nuevo != previo && tipo == 1 && doc.calculo_automatico())
        if (const int e = doc.cabecera().pon_valor_entero("calculado", 0))
            return e;
    return 0;
}
