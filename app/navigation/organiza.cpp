/*
 * Rebuilds a project's chapter tree from its concepts' codes, and copies ancestors from another
 * project. prefijo_nivel reads a mask whose runs of equal characters are the levels, and gives the
 * code one level up. organiza_por_mascara climbs that chain inside one transaction: capitulo makes
 * or creates each prefix as a type-1 chapter, and enlaza hangs concepts under it. ordena_lineas
 * rewrites the pos of a parent's lines in code order. The copy functions find an ancestor in the
 * source by dropping final characters, then follow the first parent in rcc; a list of visited ides
 * stops the walk at a cycle.
 */
#include "app/navigation/organiza.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "platform/ado/Valor.h"

namespace
{

constexpr int32_t TIPO_CAPITULO = 1;

// The string is built from the datum's own length, so the text need not end in a zero. A missing
// text gives an empty code.
std::string codigo_org(Cpresupuesto& doc, int32_t ide)
{
    const Cdato& d = doc.conceptos().lee_campo_ide_dato(ide, "cod");
    const char* t = d.texto();
    return t ? std::string(t, static_cast<size_t>(d.longitud() > 0 ? d.longitud() : 0)) : "";
}

// Matches the code alone, whatever the type or class. Callers treat a result of zero or less as no
// concept.
int32_t ide_de_codigo(Cpresupuesto& doc, const std::string& c)
{
    const ado::Valor p[] = {ado::Valor::texto(c)};
    return entero_sql(doc, "select ide from con where cod=?", p);
}

// Gives the lines (relation ides) order values by their components' codes, in the
// program's text order; equal codes keep their previous order.
int ordena_lineas(Cpresupuesto& doc, int32_t padre)
{
    // Each pair holds the child's ide and the line's ide. The rows arrive in their current order
    // (pos, then ide), and stable_sort keeps that order for equal codes. Example: lines with codes
    // B, A, B get A 50, first B 100, second B 150.
    Clis pares{8};
    const ado::Valor p[] = {ado::Valor(padre)};
    if (const int e =
            consulta_pares("select des,ide from rcc where com=? order by pos,ide", doc, pares, p))
        return e;
    struct Fila {
        std::string cod;
        int32_t ide;
    };
    std::vector<Fila> filas;
    for (int i = 0; i < pares.numero(); ++i) {
        const auto* q = pares.elemento<Cpar_ides>(i);
        filas.push_back({codigo_org(doc, q->primero), q->segundo});
    }
    std::stable_sort(filas.begin(), filas.end(), [](const Fila& a, const Fila& b) {
        return compara_texto(a.cod.c_str(), b.cod.c_str(), 0) < 0;
    });
    Ctabla* rcc = doc.tabla("rcc");
    if (!rcc)
        return error_mensaje("%s (%s)", LEN("Tabla no encontrada"), "rcc");
    int32_t pos = 0;
    for (const Fila& f : filas) {
        pos += PASO_ORDEN_CODIGO;
        if (const int e = rcc->graba_campo_ide(f.ide, "pos", Cdato::Cdato_entero(pos)))
            return e;
    }
    return 0;
}

// Adds the line parent -> child when missing.
int enlaza(Cpresupuesto& doc, int32_t padre, int32_t hijo)
{
    const ado::Valor p[] = {ado::Valor(padre), ado::Valor(hijo)};
    // An existing line between the pair counts as success, so linking twice gives one line.
    if (entero_sql(doc, "select ide from rcc where com=? and des=?", p) != 0)
        return 0;
    Ctabla* rcc = doc.tabla("rcc");
    if (!rcc || crea_registro_bd(*rcc, Cdato::Cdato_entero(padre), hijo) <= 0)
        return -1;
    return 0;
}

// The chapter of a code, made a chapter or created when needed.
int32_t capitulo(Cpresupuesto& doc, const std::string& c, Cpresupuesto* otro, bool& creados)
{
    Ccontab& con = doc.conceptos();
    // An existing concept is changed to chapter class 0 only when its type is not already chapter,
    // so an existing chapter keeps its class. A failed change or creation returns 0, which callers
    // take as failure.
    int32_t ide = ide_de_codigo(doc, c);
    if (ide > 0) {
        if (con.tip(ide) != TIPO_CAPITULO && con.cambia_tipo_clase(ide, TIPO_CAPITULO, 0) != 0)
            return 0;
        return ide;
    }
    ide = con.crea(TIPO_CAPITULO, 0, c.c_str());
    if (ide <= 0)
        return 0;
    // creados makes organiza_por_mascara read its list again, so the new chapters are seen by the
    // later passes.
    creados = true;
    if (otro) {
        const int32_t o = ide_de_codigo(*otro, c);
        if (o > 0)
            if (const char* r = otro->conceptos().res(o))
                if (con.pon_resumen(ide, r) != 0)
                    return 0;
    }
    return ide;
}

} // namespace

bool prefijo_nivel(const char* mascara, const char* codigo, std::string& prefijo)
{
    // Returns false for null input, for "." and for codes with '%'; this ends every climb. m is
    // the code length less one, less one more with '#'. When the mask is longer, n is cut to m and
    // moved back to the start of its run. Mask AABBB, code 01234: n becomes 4, then 2, giving
    // prefix 01. Code 01: n becomes 1, then 0, giving ".". When the code is longer than m, the
    // prefix is its first strlen(mascara) characters.
    if (!mascara || !codigo || std::strcmp(codigo, ".") == 0 || std::strchr(codigo, '%'))
        return false;
    int n = static_cast<int>(std::strlen(mascara));
    int m = static_cast<int>(std::strlen(codigo)) - 1;
    if (std::strchr(codigo, '#'))
        --m;
    if (n > m) {
        n = m;
        while (n > 0 && mascara[n] == mascara[n - 1])
            --n;
    }
    prefijo = n <= 0 ? std::string(".") : std::string(codigo, static_cast<size_t>(n));
    return true;
}

int ordena_por_codigo(Cpresupuesto& doc, int32_t padre)
{
    Ctransaccion tr(doc);
    if (tr.inicia() != 0)
        return -1;
    if (const int e = ordena_lineas(doc, padre))
        return e;
    return tr.confirma();
}

int ordena_estructura(Cpresupuesto& doc)
{
    // Each chapter is ordered in its own transaction, so chapters done before a stop or an error
    // stay ordered. A stop returns 0.
    Clis capitulos{4};
    if (const int e = consulta_enteros("select ide from con where tip=1", doc, capitulos))
        return e;
    Cproceso_persona proceso(LEN("Organizando estructura"));
    const int n = capitulos.numero();
    for (int i = 0; i < n; ++i) {
        if (aviso_avance(i, n, "%d / %d", i, n) != 0)
            return 0;
        if (const int e = ordena_por_codigo(doc, *capitulos.elemento<int32_t>(i)))
            return e;
    }
    return 0;
}

int organiza_por_mascara(Cpresupuesto& doc, const char* mascara, const char* codigo,
                         Cpresupuesto* otro)
{
    if (!doc.en_uso())
        return error_mensaje("%s", LEN("No hay base de datos abierta"));
    if (!mascara || !*mascara)
        return error_mensaje("%s", LEN("Máscara vacía"));
    const bool todos = !codigo || !*codigo;
    Ccontab& con = doc.conceptos();
    Ctabla* rcc = doc.tabla("rcc");
    if (!rcc)
        return error_mensaje("%s (%s)", LEN("Tabla no encontrada"), "rcc");
    Clis lista{4};
    if (todos) {
        if (const int e = consulta_enteros("select ide from con order by ide", doc, lista))
            return e;
    } else {
        const int32_t ide = ide_de_codigo(doc, codigo);
        if (ide <= 0)
            return error_mensaje("%s (%s)", LEN("No existe"), codigo);
        (void)lista.agrega(&ide);
    }
    // From here on everything is one transaction. Every error return below, including a stop by
    // the person, leaves it unconfirmed.
    Ctransaccion tr(doc);
    if (tr.inicia() != 0)
        return -1;
    Cproceso_persona proceso(LEN("Organizando estructura"));
    bool creados = false;
    const int n = lista.numero();
    // First pass: each concept unhooked as the mode says, then its chain of prefixes.
    for (int i = 0; i < n; ++i) {
        const int32_t ide = *lista.elemento<int32_t>(i);
        const std::string c = codigo_org(doc, ide);
        if (todos && aviso_texto("%d / %d", i + 1, n) != 0)
            return error_mensaje("%s", LEN("Proceso interrumpido"));
        if (c.find('%') != std::string::npos)
            continue;
        Clis lineas{4};
        const ado::Valor p[] = {ado::Valor(ide)};
        // In the all-concepts run each chapter loses its own decomposition, and the later passes
        // rebuild the tree; other concepts keep theirs. With one code, the concept is unhooked
        // from all its parents and hung again below.
        if (todos && con.tip(ide) == TIPO_CAPITULO) {
            if (const int e = consulta_enteros("select ide from rcc where com=?", doc, lineas, p))
                return e;
        } else if (!todos) {
            if (const int e = consulta_enteros("select ide from rcc where des=?", doc, lineas, p))
                return e;
        }
        for (int j = 0; j < lineas.numero(); ++j)
            if (const int e = rcc->elimina(*lineas.elemento<int32_t>(j), ELIMINA_BD))
                return e;
        std::string hijo = c, prefijo;
        int32_t ide_hijo = ide;
        // Climbs prefix by prefix, making each one a chapter. With one code, each level is linked
        // under the next at once; the all-concepts run leaves linking to the later passes. The
        // root "." becomes a chapter too and ends the climb.
        while (prefijo_nivel(mascara, hijo.c_str(), prefijo)) {
            const int32_t padre = capitulo(doc, prefijo, otro, creados);
            if (padre <= 0)
                return -1;
            if (!todos)
                if (const int e = enlaza(doc, padre, ide_hijo))
                    return e;
            if (prefijo == ".")
                break;
            hijo = prefijo;
            ide_hijo = padre;
        }
    }
    // Chapters created in the first pass were not in the list read at the start, so the list is
    // queried again.
    if (creados && todos)
        if (const int e = consulta_enteros("select ide from con order by ide", doc, lista))
            return e;
    // Second pass: every chapter under the chapter of its prefix.
    for (int i = 0; i < lista.numero(); ++i) {
        const int32_t ide = *lista.elemento<int32_t>(i);
        if (con.tip(ide) != TIPO_CAPITULO)
            continue;
        std::string prefijo;
        if (!prefijo_nivel(mascara, codigo_org(doc, ide).c_str(), prefijo))
            continue;
        // The parent is only looked up here, never created, so a chapter whose prefix has no
        // concept stays unlinked. padre != ide keeps a concept from hanging from itself.
        const int32_t padre = ide_de_codigo(doc, prefijo);
        if (padre > 0 && padre != ide)
            if (const int e = enlaza(doc, padre, ide))
                return e;
    }
    // Third pass: a concept that hangs from no chapter goes under its prefix's chapter.
    for (int i = 0; i < lista.numero(); ++i) {
        const int32_t ide = *lista.elemento<int32_t>(i);
        const std::string c = codigo_org(doc, ide);
        if (con.tip(ide) == TIPO_CAPITULO || c.find('%') != std::string::npos)
            continue;
        Clis padres{4};
        const ado::Valor p[] = {ado::Valor(ide)};
        if (const int e = consulta_enteros("select com from rcc where des=?", doc, padres, p))
            return e;
        // A concept already under some chapter stays where it is. Any other concept goes under its
        // prefix's chapter, which is created when needed.
        bool bajo_capitulo = false;
        for (int j = 0; j < padres.numero() && !bajo_capitulo; ++j)
            bajo_capitulo = con.tip(*padres.elemento<int32_t>(j)) == TIPO_CAPITULO;
        if (bajo_capitulo)
            continue;
        std::string prefijo;
        if (!prefijo_nivel(mascara, c.c_str(), prefijo))
            break;
        const int32_t padre = capitulo(doc, prefijo, otro, creados);
        if (padre <= 0)
            return -1;
        if (const int e = enlaza(doc, padre, ide))
            return e;
    }
    return tr.confirma();
}

int copia_ascendientes(Cpresupuesto& origen, const char* codigo, Cpresupuesto& destino, bool textos)
{
    // Drops one final character at a time until a non-empty code names a concept in origen; for
    // 0123 it tries 012, then 01, then 0. With no match, nothing is done and 0 is returned.
    std::string c = codigo ? codigo : "";
    int32_t a = 0;
    while (!c.empty()) {
        c.pop_back();
        if (!c.empty() && (a = ide_de_codigo(origen, c)) > 0)
            break;
    }
    if (c.empty() || a <= 0)
        return 0;
    Ctransaccion tr(destino);
    if (tr.inicia() != 0)
        return -1;
    Ccontab& co = origen.conceptos();
    Ccontab& cd = destino.conceptos();
    Ctabla* tex_o = origen.tabla("tex");
    Ctabla* tex_d = destino.tabla("tex");
    std::vector<int32_t> vistos;
    while (a > 0 && std::find(vistos.begin(), vistos.end(), a) == vistos.end()) {
        vistos.push_back(a);
        const std::string cod = codigo_org(origen, a);
        const char* r = co.res(a);
        const std::string res = r ? r : "";
        // Only code, type, class and summary reach destino; no lines are made between the copied
        // concepts.
        if (cd.busca_crea(cod.c_str(), co.tip(a), co.cla(a), res.c_str(), BUSCA_CREA) <= 0)
            return -1;
        if (textos && tex_o && tex_d) {
            Clis t{4};
            const ado::Valor p[] = {ado::Valor(a)};
            if (const int e = consulta_enteros("select ide from tex where con=?", origen, t, p))
                return e;
            Copciones_traslado op;
            op.crea = 1;
            op.sigue_referencias = 1;
            for (int i = 0; i < t.numero(); ++i)
                (void)tex_d->copia_registro(*tex_o, *t.elemento<int32_t>(i), op);
        }
        const ado::Valor p[] = {ado::Valor(a)};
        a = entero_sql(origen, "select com from rcc where des=?", p);
    }
    return tr.confirma();
}

int copia_textos_ascendientes(Cpresupuesto& origen, const char* codigo, Cpresupuesto& destino)
{
    Ccontab& co = origen.conceptos();
    Ccontab& cd = destino.conceptos();
    Ctabla* tex_o = origen.tabla("tex");
    Ctabla* tex_d = destino.tabla("tex");
    Ctabla* par_o = origen.tabla("conpar");
    Ctabla* par_d = destino.tabla("conpar");
    const auto con_textos = [&](int32_t a) {
        const ado::Valor p[] = {ado::Valor(a)};
        return entero_sql(origen, "select count(*) from tex where con=?", p) > 0;
    };
    std::string c = codigo ? codigo : "";
    int32_t a = 0;
    while (!c.empty()) {
        c.pop_back();
        if (c.empty())
            break;
        const int32_t k = ide_de_codigo(origen, c);
        if (k <= 0)
            continue;
        a = k;
        if (co.tip(k) == 1 && con_textos(k))
            break;
        break; // a concept that is not such a chapter is taken as it is
    }
    if (a <= 0)
        return 0;
    Ctransaccion tr(destino);
    if (tr.inicia() != 0)
        return -1;
    // Creates the concept in the destination; copies its definition and, with it, its texts.
    const auto copia = [&](int32_t k) -> int {
        const std::string cod = codigo_org(origen, k);
        const char* r = co.res(k);
        const std::string res = r ? r : "";
        const int32_t d = cd.busca_crea(cod.c_str(), co.tip(k), co.cla(k), res.c_str(), BUSCA_CREA);
        if (d <= 0)
            return -1;
        const ado::Valor p[] = {ado::Valor(k)};
        // A concept with no definition in conpar, or when either project lacks that table, is only
        // created. Its texts travel only with a definition.
        if (!par_o || !par_d || entero_sql(origen, "select count(*) from conpar where ide=?", p) == 0)
            return 0;
        Copciones_traslado op;
        op.crea = 1;
        op.sobrescribe = 1;
        if (par_d->copia_ide(*par_o, k, op, d) <= 0)
            return -1;
        if (!tex_o || !tex_d)
            return 0;
        Clis t{4};
        if (const int e = consulta_enteros("select ide from tex where con=?", origen, t, p))
            return e;
        // Each text is made for the destination concept and takes the source's fields.
        Copciones_traslado ot;
        ot.sobrescribe = 1;
        for (int i = 0; i < t.numero(); ++i) {
            const int32_t x = *t.elemento<int32_t>(i);
            const ado::Valor px[] = {ado::Valor(x)};
            // Each text record is created for d with the source's rot, then filled with the
            // source's fields.
            const int32_t rot = entero_sql(origen, "select rot from tex where ide=?", px);
            const int32_t n = crea_registro_bd(*tex_d, Cdato::Cdato_entero(d), rot);
            if (n <= 0)
                return -1;
            if (const int e = tex_d->traslada(n, *tex_o, x, ot, nullptr))
                return e;
        }
        return 0;
    };
    if (const int e = copia(a))
        return e;
    // Parents without long texts are passed over, but the climb goes on above them.
    std::vector<int32_t> vistos{a};
    for (;;) {
        const ado::Valor p[] = {ado::Valor(a)};
        a = entero_sql(origen, "select com from rcc where des=?", p);
        if (a <= 0 || std::find(vistos.begin(), vistos.end(), a) != vistos.end())
            break;
        vistos.push_back(a);
        if (!con_textos(a))
            continue;
        if (const int e = copia(a))
            return e;
    }
    return tr.confirma();
}

int copia_con_componentes(Cpresupuesto& destino, Cpresupuesto& origen, const char* codigo,
                          const char* mascara, bool textos)
{
    // The codes are codigo itself plus, when destino has it, its components' codes as they are in
    // destino.
    const std::string k = codigo ? codigo : "";
    std::vector<std::string> codigos{k};
    const int32_t ide = ide_de_codigo(destino, k);
    if (ide > 0) {
        Clis hijos{4};
        const ado::Valor p[] = {ado::Valor(ide)};
        if (const int e = consulta_enteros("select des from rcc where com=?", destino, hijos, p))
            return e;
        for (int i = 0; i < hijos.numero(); ++i)
            codigos.push_back(codigo_org(destino, *hijos.elemento<int32_t>(i)));
    }
    // Each call runs its own transaction, so codes done before an error keep their changes. origen
    // also supplies summaries for chapters the mask creates.
    for (const std::string& c : codigos) {
        if (const int e = copia_ascendientes(origen, c.c_str(), destino, textos))
            return e;
        if (mascara && *mascara)
            if (const int e = organiza_por_mascara(destino, mascara, c.c_str(), &origen))
                return e;
    }
    return 0;
}
