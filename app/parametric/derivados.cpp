/*
 * Writes derived concepts of parametric families into a project, and walks the derived concepts
 * already there. crea_der does the core work: it calculates one code with its family through
 * gespar and Cparametrico. It then creates or updates the concept's type, family reference,
 * summary, text, unit, price or decomposition and specification sections, recursing for components
 * not yet present. recorre_derivados lists the project's concepts in collated code order and pairs
 * each derivative with the family row before it; derivados_de_familias and recalcula_derivados are
 * built on that walk. crea_derivado_parametrico wraps one crea_der in a transaction,
 * derivados_aleatorios creates randomly drawn candidates through it, and importa_pliego_familia
 * prices a code in one project and copies its specification sections into another.
 */
#include "app/parametric/derivados.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/Ctabrccpre.h"
#include "app/budget/pliegos.h"
#include "app/budget/textos.h"
#include "app/budget/traslada.h"
#include "app/db/Cconsulta.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "app/parametric/Cparametrico.h"
#include "app/parametric/fuente_proyecto.h"
#include "app/parametric/gespar.h"
#include "app/parametric/libreria.h"
#include "framework/core/Cdato.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"
#include "framework/core/persona.h"
#include "platform/ado/Valor.h"

namespace
{

// Derived components of derived components; deeper means a family that derives itself.
constexpr int MAX_NIVEL_DER = 32;

// Binds the value first and the ide second, so every statement passed here must have its value
// placeholder before the ide one, as in "update con set res=? where ide=?".
int escribe_der(Cpresupuesto& doc, const char* sql, const ado::Valor& valor, int32_t ide)
{
    const ado::Valor p[] = {valor, ado::Valor(static_cast<int>(ide))};
    return ejecuta_sql(sql, doc, p);
}

// The specification of a calculation: section codes and texts separated by "\\" (a
// leading one ignored); a part longer than 8 characters, or without a text after it, is a
// text of the default section. The (section, text) pairs with a text, line ends trimmed.
std::vector<std::pair<std::string, std::string>> partes_pliego(const std::string& pliego)
{
    std::vector<std::pair<std::string, std::string>> r;
    if (pliego.empty())
        return r;
    std::vector<std::string> partes;
    // A leading backslash is skipped so it yields no empty first part; each later backslash ends a
    // part, so \01\Text A\02\Text B splits into "01", "Text A", "02", "Text B".
    for (size_t i = pliego[0] == '\\' ? 1 : 0;;) {
        const size_t f = pliego.find('\\', i);
        partes.push_back(pliego.substr(i, f == std::string::npos ? f : f - i));
        if (f == std::string::npos)
            break;
        i = f + 1;
    }
    // Parts are taken in pairs (code, text) or singly as a text of SECCION_DEFECTO. With parts
    // "01", "", "02", "B" the pair ("01", "") is dropped as empty and ("02", "B") is kept; a final
    // lone part, or a part of 9 or more characters, becomes default-section text.
    for (size_t k = 0; k < partes.size();) {
        std::string seccion = partes[k], texto;
        if (seccion.size() > 8 || k + 1 >= partes.size()) {
            texto = seccion;
            seccion = SECCION_DEFECTO;
            k += 1;
        } else {
            texto = partes[k + 1];
            k += 2;
        }
        // Only trailing CR and LF are trimmed; leading spaces and inner line ends stay in the
        // text.
        while (!texto.empty() && (texto.back() == '\r' || texto.back() == '\n'))
            texto.pop_back();
        if (!texto.empty())
            r.emplace_back(std::move(seccion), std::move(texto));
    }
    return r;
}

// Writes each section of a calculated specification for the concept, its section label
// created when missing.
int escribe_pliego(Cpresupuesto& doc, int32_t ide, const std::string& pliego)
{
    // Without a tex table nothing is written and 0 is returned.
    Ctabla* tex = doc.busca_tabla("tex");
    if (!tex)
        return 0;
    for (const auto& [seccion, texto] : partes_pliego(pliego)) {
        // BUSCA_CREA finds or creates the section label by code; a non-positive result stops the
        // loop with -1, after the sections already written.
        const int32_t s = busca_seccion(doc, seccion.c_str(), BUSCA_CREA);
        if (s <= 0)
            return -1;
        if (const int e = pon_texto_concepto(*tex, ide, s, "tex", texto.c_str()))
            return e;
    }
    return 0;
}

// The transfer mode with which derived concepts are recalculated.
constexpr const char* MODO_RECALCULO_DER = "actual3";

// Calculates `codigo` with its family and writes it as a concept of `doc`, returning its ide in
// `ide_salida`. `nivel` counts the recursion through derived components; an empty `codpar` becomes
// the calculated family's code followed by "$". It runs inside the caller's transaction and
// returns at the first error, with whatever was written so far.
int crea_der(gespar& g, Cfuente_proyecto& fuente, Cpresupuesto& doc, const Ctraslada& op,
             const std::string& codigo, std::string codpar, int nivel, int32_t& ide_salida)
{
    if (nivel > MAX_NIVEL_DER)
        return error_mensaje("%s (%s)", LEN("Descomposición paramétrica circular"), codigo.c_str());
    const int32_t ide_fam = g.familia_de_codigo(codigo, nullptr);
    if (ide_fam <= 0)
        return error_mensaje("%s (%s)", LEN("Código no encontrado"), codigo.c_str());
    Cparametrico f(&g, 0);
    if (const int e = g.lee(f, ide_fam))
        return e;
    if (!f.motor())
        return -1;
    if (const int e = f.calcula_codigo(codigo))
        return e;
    // The calculation leaves PAR_SIN_CALCULAR for a code the family could not calculate, reported
    // as an incorrect derived code.
    if (f.estado() == PAR_SIN_CALCULAR)
        return error_mensaje("%s (%s)", LEN("Código derivado incorrecto"), codigo.c_str());
    const Cresultado_par r = f.resultado();
    Cconcepto_par fam;
    if (const int e = fuente.concepto(ide_fam, fam))
        return e;
    if (codpar.empty())
        codpar = f.codigo() + "$";

    Ccontab& con = doc.conceptos();
    int32_t ide = fuente.ide_codigo(codigo);
    // An existing concept keeps its ide, but its type and class are changed to the family
    // concept's when either differs; a new concept gets them at creation.
    if (ide) {
        if ((con.tip(ide) != fam.tipo || con.cla(ide) != fam.clase))
            if (const int e = con.cambia_tipo_clase(ide, fam.tipo, fam.clase))
                return e;
    } else {
        ide = con.crea(fam.tipo, fam.clase, codigo.c_str());
        if (!ide)
            return -1;
    }
    con.marca_cambio(ide);
    auto* rcc = dynamic_cast<Ctabrccpre*>(doc.tabla("rcc"));
    if (!rcc)
        return error_mensaje("%s (rcc)", LEN("No encontrada la tabla"));
    // The old decomposition is removed before any line is written, so a recalculation replaces the
    // component lines instead of adding to them, and a concept priced directly ends with none.
    if (const int e = rcc->elimina_descomposicion(ide))
        return e;
    if (const int e =
            escribe_der(doc, "update con set codpar=? where ide=?", ado::Valor::texto(codpar), ide))
        return e;
    // Summary and text are written only when calculated, so empty results keep the concept's
    // former values.
    if (!r.resumen.empty())
        if (const int e = escribe_der(doc, "update con set res=? where ide=?",
                                      ado::Valor::texto(r.resumen), ide))
            return e;
    if (!r.texto.empty())
        if (const int e = escribe_der(doc, "update con set tex=? where ide=?",
                                      ado::Valor::texto(r.texto), ide))
            return e;
    // The unit label of the calculated unit text (created when missing), else the family's.
    if (!r.unidad.empty()) {
        Ctabla* rot = doc.tabla("rot");
        const int32_t uni = rot ? rot->busca_clave2(1, r.unidad.c_str(), 1) : 0;
        if (uni <= 0)
            return error_mensaje("%s (%s)", LEN("No se puede crear la unidad"), r.unidad.c_str());
        if (const int e = escribe_der(doc, "update con set uni=? where ide=?",
                                      ado::Valor(static_cast<int>(uni)), ide))
            return e;
    } else {
        // With no calculated unit, the family concept's unit is copied through a subquery.
        const ado::Valor p[] = {ado::Valor(static_cast<int>(ide_fam)),
                                ado::Valor(static_cast<int>(ide))};
        if (const int e = ejecuta_sql(
                "update con set uni=(select uni from con where ide=?) where ide=?", doc, p))
            return e;
    }
    // A price without '|' is a single amount, read with atof (0 for text that isn't a number).
    // Otherwise each line is code|quantity|factor and becomes a decomposition line.
    if (r.precio.find('|') == std::string::npos) {
        if (const int e = escribe_der(doc, "update con set pre=? where ide=?",
                                      ado::Valor(std::atof(r.precio.c_str())), ide))
            return e;
    } else {
        size_t i = 0;
        while (i < r.precio.size()) {
            size_t fin = r.precio.find('\n', i);
            if (fin == std::string::npos)
                fin = r.precio.size();
            const std::string l = r.precio.substr(i, fin - i);
            i = fin + 1;
            std::vector<std::string> c;
            for (size_t k = 0;;) {
                const size_t g2 = l.find('|', k);
                c.push_back(l.substr(k, g2 == std::string::npos ? std::string::npos : g2 - k));
                if (g2 == std::string::npos)
                    break;
                k = g2 + 1;
            }
            // Splitting always yields at least one field, so c[0] exists; only the code loses a
            // trailing CR, and a blank line is skipped.
            while (!c.empty() && !c[0].empty() && c[0].back() == '\r')
                c[0].pop_back();
            if (c[0].empty())
                continue;
            // A missing quantity or factor reads as 0, and a factor within 0.00001 of 1 is stored
            // as 0 too: the line "EHA10|2.5|1" gives quantity 2.5 and factor 0.
            const double can = c.size() > 1 ? std::atof(c[1].c_str()) : 0;
            double fac = c.size() > 2 ? std::atof(c[2].c_str()) : 0;
            if (std::fabs(fac - 1) < 0.00001)
                fac = 0;
            // A component not yet in the project is created first, one level deeper and with its
            // own family reference; a code that keeps deriving itself ends past MAX_NIVEL_DER with
            // the circular error.
            int32_t hijo = fuente.ide_codigo(c[0]);
            if (!hijo)
                if (const int e =
                        crea_der(g, fuente, doc, op, c[0], std::string(), nivel + 1, hijo))
                    return e;
            // crea_relacion returns the new line's ide, 0 on failure; quantity and factor are then
            // set on that line.
            const int32_t linea = rcc->crea_relacion(ide, hijo);
            if (!linea)
                return -1;
            const ado::Valor p[] = {ado::Valor(can), ado::Valor(fac),
                                    ado::Valor(static_cast<int>(linea))};
            if (const int e = ejecuta_sql("update rcc set can=?, fac=? where ide=?", doc, p))
                return e;
        }
    }
    // Specification sections are written only when the transfer options ask for texts.
    if (op.mtex)
        if (const int e = escribe_pliego(doc, ide, r.pliego))
            return e;
    ide_salida = ide;
    return 0;
}

// One concept of the walk: ide, code, whether it has a family program.
struct Cfila_der {
    int32_t ide;
    std::string codigo;
    bool familia;
};

// Fills `filas` with every concept but the root (ide 1), marking those with a conpar row as
// families. The mask's '*' and '?' become LIKE's '%' and '_', so "EHA*" matches every code
// starting with EHA. The rows are then re-sorted with compara_texto, so the walk follows that
// collation; stable_sort keeps the SQL order among codes it holds equal.
int filas_derivados(Cpresupuesto& doc, const char* mascara, std::vector<Cfila_der>& filas)
{
    std::string sql = "select con.ide, con.cod, conpar.ide from con left join conpar on "
                      "conpar.ide=con.ide";
    std::vector<ado::Valor> p;
    if (mascara && *mascara) {
        std::string patron = mascara;
        for (char& c : patron)
            c = c == '*' ? '%' : c == '?' ? '_' : c;
        sql += " where con.cod like ?";
        p.push_back(ado::Valor::texto(patron));
    }
    Cconsulta q(doc);
    if (const int e = q.ejecuta((sql + " order by con.cod").c_str(), p))
        return e;
    for (; !q.fin(); (void)q.siguiente()) {
        Cdato i, c, f;
        // Any unreadable column ends the call with -1, leaving `filas` partly filled.
        if (q.lee_columna(0, i) != 0 || q.lee_columna(1, c) != 0 || q.lee_columna(2, f) != 0)
            return -1;
        if (i.entero() == 1)
            continue;
        filas.push_back({i.entero(), c.texto() ? c.texto() : "", f.entero() != 0});
    }
    std::stable_sort(filas.begin(), filas.end(), [](const Cfila_der& a, const Cfila_der& b) {
        return compara_texto(a.codigo.c_str(), b.codigo.c_str(), 0) < 0;
    });
    return 0;
}

// The walk: calls `visita(family ide, family code, derivative ide, derivative code)` for
// every derivative; false stops it.
template <class F> int recorre_derivados(Cpresupuesto& doc, const char* mascara, F visita)
{
    std::vector<Cfila_der> filas;
    if (const int e = filas_derivados(doc, mascara, filas))
        return e;
    int32_t familia = 0;
    std::string prefijo, codigo_familia;
    // A family row sets the current family and its prefix, the code up to its first '$' (the whole
    // code when it has none). A later row is a derivative only while its code is longer than the
    // prefix and starts with it: after family "EHA$", "EHA10" is visited, "EHA" is not, and "EHB1"
    // ends the family, so rows are skipped until the next family row.
    for (const Cfila_der& f : filas) {
        if (f.familia) {
            familia = f.ide;
            codigo_familia = f.codigo;
            prefijo = f.codigo.substr(0, f.codigo.find('$'));
            continue;
        }
        if (!familia || f.codigo.size() <= prefijo.size() ||
            f.codigo.compare(0, prefijo.size(), prefijo) != 0) {
            familia = 0;
            continue;
        }
        if (!visita(familia, codigo_familia, f.ide, f.codigo))
            break;
    }
    // Returns 0 also when `visita` stopped the walk.
    return 0;
}

} // namespace

int derivados_de_familias(Cpresupuesto& proyecto, const char* mascara, bool con_familias,
                          std::vector<int32_t>& ides)
{
    ides.clear();
    // `ultima` holds the family of the previous derivative, so with `con_familias` each family's
    // ide is pushed once, just before its first derivative; a family without derivatives adds
    // nothing.
    int32_t ultima = 0;
    return recorre_derivados(proyecto, mascara,
                             [&](int32_t fam, const std::string&, int32_t ide, const std::string&) {
                                 if (con_familias && fam != ultima)
                                     ides.push_back(fam);
                                 ultima = fam;
                                 ides.push_back(ide);
                                 return true;
                             });
}

int recalcula_derivados(Cpresupuesto& proyecto, const char* mascara, Clistex& informe)
{
    Cfuente_proyecto fuente(proyecto);
    gespar g(fuente);
    // The library must load before any family is read; its error ends the call before anything is
    // written.
    if (const int e = g.carga_libreria())
        return e;
    // Existing concepts are never rewritten by the copies of a recalculation.
    Ctraslada op(MODO_RECALCULO_DER);
    op.mexi = 0;
    Cproceso_persona proceso(LEN("Recalculando derivados"));
    // One Cparametrico serves the whole walk; `cargada` and `valida` record which family it holds
    // and whether it loaded with an engine. Each family is therefore read once, and one that fails
    // is reported once while its derivatives are skipped.
    Cparametrico f(&g, 0);
    int32_t cargada = 0;
    bool valida = false;
    return recorre_derivados(
        proyecto, mascara,
        [&](int32_t fam, const std::string& cod_fam, int32_t ide, const std::string& codigo) {
            (void)persona().avance(0, 0, codigo.c_str());
            // Escape stops the walk between derivatives; those already done stay committed and the
            // call still returns 0.
            if (persona().tecla_pulsada(TECLA_ESCAPE))
                return false;
            if (fam != cargada) {
                cargada = fam;
                valida = g.lee(f, fam) == 0 && f.motor();
                if (!valida)
                    informe.agrega_formato("%s ERROR: %s", cod_fam.c_str(), ultimo_error);
            }
            // Only codes exactly as long as the family code plus its parameter count are
            // recalculated: with a 3-character family code and 2 parameters, a 5-character code is
            // recalculated and a 6-character one is skipped.
            if (!valida || codigo.size() != f.codigo().size() + static_cast<size_t>(f.parametros()))
                return true;
            // The former family reference is read before rewriting, so only derivatives whose
            // reference changes are reported.
            const std::string antes =
                proyecto.conceptos().lee_campo_ide_dato(ide, "codpar").texto()
                    ? proyecto.conceptos().lee_campo_ide_dato(ide, "codpar").texto()
                    : "";
            // Each derivative has its own transaction, so a failure is logged and the walk goes on
            // without touching earlier derivatives.
            Ctransaccion t(proyecto);
            int32_t nuevo = 0;
            if (t.inicia() != 0 || crea_der(g, fuente, proyecto, op, codigo, "", 0, nuevo) != 0 ||
                t.confirma() != 0) {
                informe.agrega_formato("%s ERROR: %s", codigo.c_str(), ultimo_error);
                return true;
            }
            // crea_der got an empty reference and so wrote the family's code with "$"; the same
            // text is compared here.
            const std::string ahora = f.codigo() + "$";
            if (antes != ahora)
                informe.agrega_formato("%s %s (%s)", codigo.c_str(),
                                       LEN("Actualizado derivado paramétrico"), ahora.c_str());
            return true;
        });
}

int crea_derivado_parametrico(Cpresupuesto& proyecto, const std::string& codigo,
                              const std::string& codpar, int32_t& ide)
{
    Cfuente_proyecto fuente(proyecto);
    gespar g(fuente);
    if (const int e = g.carga_libreria())
        return e;
    // Default transfer options with mexi cleared. The transaction is confirmed only after crea_der
    // succeeds, and on any error `ide` is left as it was.
    Ctraslada op;
    op.mexi = 0;
    Ctransaccion t(proyecto);
    if (const int e = t.inicia())
        return e;
    int32_t nuevo = 0;
    if (const int e = crea_der(g, fuente, proyecto, op, codigo, codpar, 0, nuevo))
        return e;
    if (const int e = t.confirma())
        return e;
    ide = nuevo;
    return 0;
}

int derivados_aleatorios(Cpresupuesto& proyecto, const std::vector<int32_t>& familias, int n,
                         bool destacados, unsigned semilla, Clistex& informe)
{
    // An n outside 1 to 99999 and an empty family list are rejected before anything is written.
    if (n < 1 || n > 99999)
        return error_mensaje("%s", LEN("Debe indicar un número válido de combinaciones"));
    if (familias.empty())
        return error_mensaje("%s", LEN("No se encontraron paramétricos con dicha máscara"));
    // One generator seeded with `semilla` serves all families, so the same seed, families and
    // project give the same draws.
    std::mt19937 azar(semilla);
    Cproceso_persona proceso(LEN("Generando derivados aleatorios"));
    if (!destacados) {
        informe.agrega(LEN("Derivados generados aleatoriamente:\n"));
        informe.agrega("");
        informe.agrega_formato("%-35.35s %-16.16s %-60.60s %-10.10s", LEN("Destino"), LEN("Codigo"),
                               LEN("Resumen"), LEN("Precio"));
        // The rule is as wide as the row format: 35 + 16 + 60 + 10 columns plus 3 spaces make 124.
        informe.agrega(std::string(124, '-').c_str());
    }
    Cfuente_proyecto fuente(proyecto);
    for (const int32_t fam : familias) {
        // A fresh gespar, with its library loaded, is built for each family.
        gespar g(fuente);
        if (const int e = g.carga_libreria())
            return e;
        Cparametrico f(&g, 1);
        // A family that cannot be read or has no engine is logged and skipped; the remaining
        // families go on.
        if (g.lee(f, fam) != 0 || !f.motor()) {
            informe.agrega_formato("%s ERROR: %s", f.codigo().c_str(), ultimo_error);
            continue;
        }
        Cconcepto_par cf;
        if (const int e = fuente.concepto(fam, cf))
            return e;
        Cparfam cache(g);
        Clistex silencio;
        Ccuenta_chequeo cuenta;
        // The check fills `cache` with the family's derivatives, and its report goes to a
        // discarded list; a failing check ends the loop over families, and the call returns 0.
        if (chequea_familia(proyecto, f, cache, silencio, true, false, cuenta) != 0)
            break;
        const ado::Valor pf[] = {ado::Valor(static_cast<int>(fam))};
        // The parent chapter is the `com` of the family's first rcc line by ide, or 0 when the
        // family sits under none.
        const int32_t capitulo =
            entero_sql(proyecto, "select com from rcc where des=? order by ide", pf);
        std::string fav;
        if (destacados) {
            const Cdato& d = consulta_valor(proyecto, "select fav from conpar where ide=?", pf);
            fav = d.texto() ? d.texto() : "";
        }
        std::vector<const Cparfam::Cderivado*> candidatos;
        for (const Cparfam::Cderivado& d : cache.derivados) {
            // Featured mode excludes codes already in `fav`, a ';'-terminated list searched with a
            // ';' in front so that its first entry also matches: "A1;B2;" becomes ";A1;B2;", which
            // contains ";B2;". Normal mode excludes codes already in the project.
            const bool fuera = destacados
                                   ? (";" + fav).find(";" + d.codigo + ";") != std::string::npos
                                   : fuente.ide_codigo(d.codigo) != 0;
            if (!fuera)
                candidatos.push_back(&d);
        }
        Cconcepto_par cap;
        const bool hay_capitulo = capitulo > 0 && fuente.concepto(capitulo, cap) == 0;
        // Drawing is without replacement: the chosen candidate is removed and the distribution is
        // rebuilt over those left, so at most n are drawn and never more than there are
        // candidates.
        for (int k = 0; k < n && !candidatos.empty(); ++k) {
            std::uniform_int_distribution<size_t> elige(0, candidatos.size() - 1);
            const size_t i = elige(azar);
            // Copied before its pointer is erased from the list.
            const Cparfam::Cderivado d = *candidatos[i];
            candidatos.erase(candidatos.begin() + static_cast<std::ptrdiff_t>(i));
            if (destacados) {
                fav += d.codigo + ";";
                continue;
            }
            int32_t ide = 0;
            // The family concept's code is written as the family reference, and each derivative
            // gets its own transaction.
            if (crea_derivado_parametrico(proyecto, d.codigo, cf.codigo, ide) != 0) {
                informe.agrega_formato("%s ERROR: %s", d.codigo.c_str(), ultimo_error);
                continue;
            }
            if (!hay_capitulo)
                continue;
            const ado::Valor pr[] = {ado::Valor(static_cast<int>(ide)),
                                     ado::Valor(static_cast<int>(capitulo))};
            // A derivative already under the chapter gets no second line and no report line.
            if (entero_sql(proyecto, "select ide from rcc where des=? and com=? order by ide", pr))
                continue;
            auto* rcc = dynamic_cast<Ctabrccpre*>(proyecto.tabla("rcc"));
            if (!rcc || !rcc->crea_relacion(capitulo, ide)) {
                informe.agrega_formato("%s ERROR: %s", d.codigo.c_str(), ultimo_error);
                continue;
            }
            const std::string destino = cap.codigo + " - " + cap.resumen;
            informe.agrega_formato("%-35.35s %-16.16s %-60.60s %-10.10s", destino.c_str(),
                                   d.codigo.c_str(), d.resumen.c_str(),
                                   real_texto_miles(d.precio, fuente.decp()));
        }
        // The featured list is written once per family, after all its draws.
        if (destacados) {
            const ado::Valor p[] = {ado::Valor::texto(fav), ado::Valor(static_cast<int>(fam))};
            if (const int e = ejecuta_sql("update conpar set fav=? where ide=?", proyecto, p))
                return e;
        }
    }
    return 0;
}

int importa_pliego_familia(Cpresupuesto& origen, const std::string& codigo, Cpresupuesto& destino)
{
    Cfuente_proyecto fuente(origen);
    gespar g(fuente);
    if (const int e = g.carga_libreria())
        return e;
    // -1 for a code that no family of the source claims and 1 when the source has no concept of
    // that code, both before any write.
    if (g.familia_de_codigo(codigo, nullptr) <= 0) {
        (void)error_mensaje("%s (%s)", LEN("Código no encontrado"), codigo.c_str());
        return -1;
    }
    if (fuente.ide_codigo(codigo) <= 0)
        return 1;
    Cparametrico f(&g, 0);
    if (const int e = g.lee_derivado(f, codigo))
        return e;
    const auto partes = partes_pliego(f.resultado().pliego);
    const int32_t ide = Cfuente_proyecto(destino).ide_codigo(codigo);
    Ctabla* tex = destino.busca_tabla("tex");
    Ctabla* rot = origen.busca_tabla("rot");
    // Returns 0 without writing when the specification has no sections, the target lacks the
    // concept or a tex table, or the source has no rot table.
    if (partes.empty() || ide <= 0 || !tex || !rot)
        return 0;
    // The catalogues list no sections of their own: the source's sections are tried.
    Clis secciones(sizeof(int32_t));
    // The source's section list decides which parts are written and in what order; a part whose
    // section code the source doesn't list is not written.
    if (const int e = lista_secciones(origen, secciones))
        return e;
    // All target writes share one transaction; an error inside the loop returns before confirma.
    Ctransaccion t(destino);
    if (const int e = t.inicia())
        return e;
    for (int i = 0; i < secciones.numero(); ++i) {
        const int32_t s = *secciones.elemento<int32_t>(i);
        const Cdato& cod = rot->lee_campo_ide_dato(s, "cod");
        const std::string seccion = cod.texto() ? cod.texto() : "";
        // Only the first part with the section's code is used.
        const auto p = std::find_if(partes.begin(), partes.end(),
                                    [&](const auto& x) { return x.first == seccion; });
        if (seccion.empty() || p == partes.end())
            continue;
        const Cdato& res = rot->lee_campo_ide_dato(s, "res");
        const std::string rotulo = res.texto() ? res.texto() : "";
        // A section label found in the target keeps its text; a label created here gets the source
        // label's text when that text is not empty.
        int32_t d = busca_seccion(destino, seccion.c_str(), BUSCA);
        if (d <= 0) {
            d = busca_seccion(destino, seccion.c_str(), BUSCA_CREA);
            if (d <= 0)
                return -1;
            if (!rotulo.empty()) {
                const ado::Valor v[] = {ado::Valor::texto(rotulo), ado::Valor(static_cast<int>(d))};
                if (const int e = ejecuta_sql("update rot set res=? where ide=?", destino, v))
                    return e;
            }
        }
        if (const int e = pon_texto_concepto(*tex, ide, d, "tex", p->second.c_str()))
            return e;
    }
    return t.confirma();
}
