// Copies of phases between two open projects: one concept or line, a whole phase walked
// along the decomposition trees, the parallel file and the mounting of numbered files.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/fases_relacion.h"
#include "app/db/Cconsulta.h"
#include "app/db/Cedicion.h"
#include "app/db/consultas.h"
#include "app/works/fases.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "platform/ado/Valor.h"

namespace
{

// pre and amb of a concept's row in the current phase; 1 when it has none.
int lee_fila_fase(Cpresupuesto& doc, int32_t ide, std::vector<ado::Valor>& v)
{
    // Phase 0 is the base budget, whose prices live in the con row itself; phases 1..n keep their
    // own copy in fascon, so the query and the parameter count (1 or 2) follow k.
    const int32_t k = doc.fase_actual();
    const char* sql = k == 0 ? "select pre,amb from con where ide=?"
                             : "select pre,amb from fascon where con=? and fas=?";
    const ado::Valor p[] = {ado::Valor(static_cast<int>(ide)), ado::Valor(static_cast<int>(k))};
    Cconsulta q(doc);
    if (const int e = q.ejecuta(sql, std::span(p, k == 0 ? 1 : 2)))
        return e;
    // No row matched: the concept has no row in this phase. This is reported as 1 rather than an
    // error code.
    if (q.fin())
        return 1;
    // v is cleared only once a row exists, so on the 1 return the caller's vector is untouched.
    v.clear();
    for (int i = 0; i < 2; ++i) {
        Cdato d;
        if (const int e = q.lee_columna(i, d))
            return e;
        v.push_back(valor_de_dato(d));
    }
    return 0;
}

// v is taken by value because ide, and in phases above 0 the phase, are appended after pre and amb
// to match the placeholder order.
int graba_fila_fase(Cpresupuesto& doc, int32_t ide, std::vector<ado::Valor> v)
{
    const int32_t k = doc.fase_actual();
    const char* sql = k == 0 ? "update con set pre=?,amb=? where ide=?"
                             : "update fascon set pre=?,amb=? where con=? and fas=?";
    v.push_back(ado::Valor(static_cast<int>(ide)));
    if (k != 0)
        v.push_back(ado::Valor(static_cast<int>(k)));
    int32_t filas = 0;
    if (const int e = doc.ejecuta(sql, &filas, false, false, v))
        return e;
    // An update that touches no row means the concept, or its fascon row in phase k, is missing;
    // this gives 1, as in lee_fila_fase.
    return filas == 0 ? 1 : 0;
}

struct Par_copia {
    int32_t destino;
    int32_t origen;
};

// Walks the source's lines of `o` with the destination's concept `d`; `camino` holds the
// source concepts above, so that a circular structure ends instead of looping.
int copia_rama(Cpresupuesto& origen, Cpresupuesto& destino, int32_t o, int32_t d,
               std::vector<int32_t>& camino, std::vector<Par_copia>& hojas)
{
    Clis lineas(8);
    const ado::Valor p[] = {ado::Valor(static_cast<int>(o))};
    // Lines of o come in position then id order, so the copies follow the source order; each pair
    // is the line id and its child concept.
    if (const int e = consulta_pares("select ide,des from rcc where com=? order by pos,ide", origen,
                                     lineas, p))
        return e;
    // A concept without lines is a leaf: only its pairing is recorded here, and its price is
    // copied by copia_fase after the whole walk.
    if (lineas.numero() == 0) {
        hojas.push_back({d, o});
        return 0;
    }
    // Checked only for concepts with lines. Example: root 1 holds 5 and 5 holds 1; the walk 1 > 5
    // > 1 finds 1 in camino and fails.
    if (std::find(camino.begin(), camino.end(), o) != camino.end())
        return error_pon(LEN("La estructura de conceptos tiene referencias circulares"));
    camino.push_back(o);
    for (int i = 0; i < lineas.numero(); ++i) {
        const Cpar_ides par = *lineas.elemento<Cpar_ides>(i);
        // A nonzero return from aviso_texto, which shows each child's code, is taken as a request
        // to stop.
        if (aviso_texto("%s", origen.conceptos().texto_clave1(par.segundo)))
            return error_pon(LEN("Proceso interrumpido"));
        Copciones_traslado op;
        op.crea = 1;
        // copia_registro with crea set finds or copies the concept in the destination; a result of
        // 0 or below is returned as 1.
        const int32_t hijo =
            destino.conceptos().copia_registro(origen.conceptos(), par.segundo, op);
        if (hijo <= 0)
            return 1;
        // BUSCA_CREA reuses the destination line from d to hijo or creates it, then the source
        // line's phase values are copied onto it.
        const int32_t rel = destino.tabla("rcc")->busca_relacion(d, hijo, BUSCA_CREA);
        if (rel <= 0)
            return 1;
        if (const int e = copia_fases_relacion(destino, rel, origen, par.primero, false))
            return e;
        // Recursing before the next sibling makes the walk depth-first.
        if (const int e = copia_rama(origen, destino, par.segundo, hijo, camino, hojas))
            return e;
    }
    // o leaves the path once its subtree is done, so a concept shared by two branches is walked
    // again instead of being taken as circular.
    camino.pop_back();
    return 0;
}

// The number that ends a file's stem after the stem of the project, or -1 when it does not
// continue it with digits only.
int numero_fase_archivo(const std::string& tronco, const std::string& base)
{
    if (tronco.size() <= base.size() || tronco.compare(0, base.size(), base) != 0)
        return -1;
    const std::string resto = tronco.substr(base.size());
    if (!std::all_of(resto.begin(), resto.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::atoi(resto.c_str());
}

} // namespace

int copia_concepto_fase(Cpresupuesto& destino, int32_t con_destino, Cpresupuesto& origen,
                        int32_t con_origen, bool todas)
{
    std::vector<ado::Valor> v;
    // The source row is read first; when it is missing, 1 returns before anything in the
    // destination changes.
    if (const int e = lee_fila_fase(origen, con_origen, v))
        return e;
    if (!todas)
        return graba_fila_fase(destino, con_destino, v);
    const int32_t actual = destino.fase_actual();
    int r = 0;
    // With todas, the same pre and amb go into phases 0..num_fases by switching the destination's
    // current phase; the loop stops at the first nonzero result.
    for (int32_t k = 0; k <= destino.num_fases() && r == 0; ++k) {
        destino.pon_fase_actual(k);
        r = graba_fila_fase(destino, con_destino, v);
    }
    // The original phase is restored even after a failed write.
    destino.pon_fase_actual(actual);
    return r;
}

int copia_fase(Cpresupuesto& origen, Cpresupuesto& destino, int32_t fase_destino,
               int32_t fase_origen)
{
    // Both phases are made current first, because the row and line copies read and write each
    // project's current phase.
    if (const int e = pon_fase_actual(destino, fase_destino))
        return e;
    if (const int e = pon_fase_actual(origen, fase_origen))
        return e;
    std::vector<int32_t> camino;
    std::vector<Par_copia> hojas;
    // Both walks start at concept 1 in each project, the root.
    if (const int e = copia_rama(origen, destino, 1, 1, camino, hojas))
        return e;
    // Leaf prices go into the destination's current phase only (todas false); the first failure
    // ends the copy.
    for (const Par_copia& h : hojas)
        if (const int e = copia_concepto_fase(destino, h.destino, origen, h.origen, false))
            return e;
    destino.conceptos().olvida();
    return 0;
}

int traslada_fase(Cpresupuesto& doc, Cpresupuesto* paralelo)
{
    // Both checks come before the question, so nothing is asked when the copy cannot run.
    if (!paralelo || !paralelo->abierto)
        return error_pon(LEN("No está abierto el archivo paralelo"));
    if (!paralelo->modo_edicion)
        return error_pon(LEN("El archivo paralelo no está en edición"));
    const std::string esta = descripcion_fase(doc, doc.fase_actual());
    const std::string otra = descripcion_fase(*paralelo, paralelo->fase_actual());
    const std::filesystem::path a = doc.archivo, b = paralelo->archivo;
    std::string texto = LEN("Quiere trasladar la fase");
    // File names are shown only when they differ.
    if (a.filename() != b.filename())
        texto += formatea("\n(%s: %s > %s: %s)", a.filename().string().c_str(), esta.c_str(),
                          b.filename().string().c_str(), otra.c_str());
    else
        texto += formatea("\n(%s > %s)", esta.c_str(), otra.c_str());
    // Any nonzero answer counts as "no": 0 is returned with nothing copied.
    if (persona().mensaje(Ctipo_mensaje::pregunta, LEN("Trasladar fase"), texto.c_str()) != 0)
        return 0;
    Cproceso_persona proceso(LEN("Trasladando"));
    // Source is doc and destination is the parallel project, each in its own current phase.
    return copia_fase(doc, *paralelo, paralelo->fase_actual(), doc.fase_actual());
}

int monta_fases(Cpresupuesto& doc)
{
    const std::filesystem::path ruta = doc.archivo;
    const std::string base = ruta.stem().string();
    std::vector<std::pair<int, std::filesystem::path>> archivos;
    std::error_code ec;
    // Without a folder part nothing is scanned, and the error below follows; a directory error
    // ends the loop without throwing.
    if (!ruta.parent_path().empty())
        for (const auto& e : std::filesystem::directory_iterator(ruta.parent_path(), ec)) {
            const std::filesystem::path& p = e.path();
            if (p.extension() != ruta.extension())
                continue;
            // The project itself is skipped: its stem equals base, and numero_fase_archivo gives
            // -1 for a stem of the same length.
            const int n = numero_fase_archivo(p.stem().string(), base);
            if (n >= 0)
                archivos.emplace_back(n, p);
        }
    // Pairs sort by the number in the name, so obra3 and obra7 become phases 1 and 2: phases
    // follow order, not the number itself.
    std::sort(archivos.begin(), archivos.end());
    if (archivos.empty())
        return error_pon(LEN("No hay archivos de fase"));
    Cedicion edicion(doc);
    // Exclusive edit is taken before the question, so a failure ends before asking.
    if (const int e = edicion.exclusiva())
        return e;
    const std::string pregunta =
        formatea("%s\r\n(%d %s)",
                 LEN("Esta función monta como fases del archivo actual, los archivos\nen el mismo "
                     "directorio y con el mismo nombre seguido de un número.\n¿Esta seguro que "
                     "quiere montar todas las fases?"),
                 static_cast<int>(archivos.size()), LEN("Fases"));
    if (persona().mensaje(Ctipo_mensaje::pregunta, LEN("Montar todas las fases"),
                          pregunta.c_str()) != 0)
        return 0;
    Cproceso_persona proceso(LEN("Trasladando"));
    for (size_t i = 0; i < archivos.size(); ++i) {
        const int32_t m = static_cast<int32_t>(i) + 1;
        const std::string nombre = archivos[i].second.filename().string();
        if (aviso_titulo("%s: %s", LEN("Trasladando"), nombre.c_str()))
            return error_pon(LEN("Proceso interrumpido"));
        Cpresupuesto otro;
        if (const int e = otro.abre(archivos[i].second.string().c_str(), 0, 0))
            return e;
        // Phase m is made to exist and current before phase 0 of the file, its base budget, is
        // copied into it.
        if (const int e = crea_fases_hasta(doc, m))
            return e;
        if (const int e = copia_fase(otro, doc, m, 0))
            return e;
        // Phase m's closing date becomes the date of the mounted file's root concept.
        const int32_t fecha = entero_sql(otro, "select fec from con where ide=1");
        if (const int e = doc.tabla("fas")->graba_campo_ide(m, "fec", Cdato::Cdato_entero(fecha)))
            return e;
    }
    return 0;
}
