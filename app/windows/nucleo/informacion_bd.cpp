/*
 * Counts the records of each non-base table of an open budget with one "select count(*)" query per
 * table, and keeps the tables holding records as rows with category, concept type, labels and
 * record size. The rows are sorted with despues_informacion by a stable neighbour-exchange pass,
 * then a total row summing the records and bytes_fila is appended. A progress process shows each
 * table and lets the person stop the count.
 */
#include "app/windows/nucleo/informacion_bd.h"

#include <utility>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/tabtip.h"
#include "app/db/Ctabent.h"
#include "app/db/Ctabla.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"

namespace
{

// Whether a goes after b: higher categories first; entity tables by type; the others by
// their translated labels.
bool despues_informacion(const Cfila_informacion& a, const Cfila_informacion& b)
{
    if (a.categoria != b.categoria)
        return a.categoria < b.categoria;
    // Entity tables go by ascending concept type; the others by translated label in ascending text
    // order.
    if (a.categoria == 9)
        return a.tipo > b.tipo;
    const char* ea = a.etiqueta ? traduce(a.etiqueta) : "";
    const std::string ta = ea ? ea : "";
    const char* eb = b.etiqueta ? traduce(b.etiqueta) : "";
    return compara_texto(ta.c_str(), eb ? eb : "", 0) > 0;
}

} // namespace

std::int64_t bytes_fila(const Cfila_informacion& f)
{
    // The total row's tamano already holds bytes, so it is not multiplied.
    return f.total ? f.tamano : f.registros * f.tamano;
}

int cuenta_registros(std::vector<Cfila_informacion>& filas, Cpresupuesto& doc)
{
    filas.clear();
    // A closed document leaves `filas` empty and still answers 0.
    if (!doc.abierto)
        return 0;
    Cproceso_persona proceso(LEN("Contando registros de la base de datos"));
    const std::vector<Ctabla*> tablas = doc.tablas();
    const int n = static_cast<int>(tablas.size());
    for (int i = 0; i < n; ++i) {
        Ctabla& t = *tablas[static_cast<size_t>(i)];
        if (t.tipo() == TABLA_BASE)
            continue;
        const char* e = t.etiqueta() ? traduce(t.etiqueta()) : "";
        // A nonzero answer means the person stopped; the position i counts skipped base tables
        // too.
        if (aviso_texto("%s %d/%d %s", LEN("Calculando"), i, n, e ? e : "") != 0)
            return error_mensaje("%s", LEN("Cuenta interrumpida")), CUENTA_INTERRUMPIDA;
        Cdato& d = consulta_valorf(doc, "select count(*) from %s", t.nombre_tabla());
        // An empty result marks a failed query: logged and left out.
        const std::int64_t cuenta =
            d.tipo() == DATO_VACIO ? -1 : static_cast<std::int64_t>(d.real());
        if (cuenta < 0) {
            imprime_salida("panifobusca: %s\n", ultimo_error);
            continue;
        }
        // Tables without records get no row.
        if (cuenta == 0)
            continue;
        Cfila_informacion f;
        f.categoria = t.tipo_documento;
        if (f.categoria == 9)
            f.tipo = tipo_de_tabla(t);
        f.etiqueta = t.etiqueta();
        f.padre = t.definicion().tabla_base;
        f.tabla = t.nombre_tabla();
        f.registros = cuenta;
        f.tamano = t.tamano_registro();
        filas.push_back(f);
    }
    // Neighbours exchanged, stepping back after each exchange: equal keys keep their order.
    for (size_t i = 1; i < filas.size();) {
        if (despues_informacion(filas[i - 1], filas[i])) {
            std::swap(filas[i - 1], filas[i]);
            // Stepping back compares the moved row with its new predecessor, so each row sinks to
            // its place, as in an insertion sort.
            if (i > 1)
                --i;
        } else {
            ++i;
        }
    }
    Cfila_informacion total;
    total.total = true;
    for (const Cfila_informacion& f : filas) {
        total.registros += f.registros;
        total.tamano += bytes_fila(f);
    }
    // Rows exist only with records, so the total is appended exactly when any row was kept.
    if (total.registros != 0)
        filas.push_back(total);
    return 0;
}
