/*
 * Updates concepts of a project from a parallel project. consulta_filtro turns the filter lines in
 * modos.mcod into one select over con. actualiza_con_paralelo runs that select and passes each ide
 * to actualiza_concepto. That function overwrites the concept from the parallel concept with the
 * same type, class and code or, failing that, derives it from a parametric family found by prefix.
 * Each concept adds one report line, with either a result or an error.
 */
#include "app/navigation/paralelo.h"

#include <algorithm>

#include "app/budget/Ccontab.h"
#include "app/budget/Cpresupuesto.h"
#include "app/budget/traslada.h"
#include "app/db/Cconsulta.h"
#include "app/db/consultas.h"
#include "app/parametric/derivados.h"
#include "app/parametric/fuente_proyecto.h"
#include "app/parametric/gespar.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "platform/ado/Valor.h"

namespace
{

// Separator counted in filter lines to decide whether a class is given, and written between type,
// class and code in report lines.
constexpr char PUNTO = '\xB7';

std::string sin_blancos_extremos(const std::string& t)
{
    const size_t a = t.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return {};
    return t.substr(a, t.find_last_not_of(" \t\r\n") - a + 1);
}

std::string codigo_paralelo(Cpresupuesto& doc, int32_t ide)
{
    const ado::Valor p[] = {ado::Valor(ide)};
    Clistex t;
    if (consulta_textos("select cod from con where ide=?", doc, t, p) != 0 || t.numero() == 0)
        return {};
    return t.texto(0);
}

} // namespace

int consulta_filtro(Cpresupuesto& doc, const std::string& filtro, std::string& sql,
                    std::vector<ado::Valor>& parametros)
{
    parametros.clear();
    std::string condiciones;
    size_t i = 0;
    // The <= lets a last line without a final newline be read. Each line adds one group, and
    // groups are joined with or, which binds looser than the and inside each group.
    while (i <= filtro.size()) {
        size_t f = filtro.find('\n', i);
        if (f == std::string::npos)
            f = filtro.size();
        const std::string linea = sin_blancos_extremos(filtro.substr(i, f - i));
        i = f + 1;
        if (linea.empty())
            continue;
        int32_t tipo = 0, clase = 0;
        std::string mascara;
        if (const int e = lee_tipo_clase(linea.c_str(), tipo, clase, mascara, &doc.tipos()))
            return e;
        // Adds a class condition only for "." or for a line with two or more separators, and a
        // type condition only for a nonzero type. Parameters are pushed in placeholder order.
        const bool con_clase =
            linea == "." || std::count(linea.begin(), linea.end(), PUNTO) >= 2;
        std::string c;
        if (tipo != 0) {
            c += "tip=? and ";
            parametros.push_back(ado::Valor(tipo));
        }
        if (con_clase) {
            c += "cla=? and ";
            parametros.push_back(ado::Valor(clase));
        }
        // '*' becomes the SQL wildcard, so A* selects codes starting with A.
        std::replace(mascara.begin(), mascara.end(), '*', '%');
        c += "cod like ? ";
        parametros.push_back(ado::Valor::texto(mascara));
        condiciones += (condiciones.empty() ? "" : "or ") + c;
    }
    if (condiciones.empty())
        return error_mensaje("%s", LEN("No hay filtro definido"));
    sql = "select ide from con where " + condiciones + "order by tip,cla,cod";
    return 0;
}

int actualiza_concepto(Cpresupuesto& doc, int32_t ide, Cpresupuesto& paralelo, Ctraslada& modos,
                       Clistex& informe)
{
    Ccontab& con = doc.conceptos();
    const int32_t tipo = con.tip(ide), clase = con.cla(ide);
    const std::string codigo = codigo_paralelo(doc, ide);
    const ado::Valor p[] = {ado::Valor(tipo), ado::Valor(clase), ado::Valor::texto(codigo)};
    const int32_t otro =
        entero_sql(paralelo, "select ide from con where tip=? and cla=? and cod=?", p);
    const char* resultado = nullptr;
    if (otro > 0) {
        // mdes is zeroed only while the options are built, and restored before the error check, so
        // modos is unchanged for the next concept.
        const int32_t antes = modos.mdes;
        if (tipo == 1)
            modos.mdes = 0; // a chapter takes no decomposition
        Copciones_traslado op = opciones_traslado(modos);
        op.sobrescribe = 1;
        const int e = con.traslada(ide, paralelo.conceptos(), otro, op, nullptr);
        modos.mdes = antes;
        // Positive errors become -1. A failure writes no report line; the caller adds one.
        if (e != 0)
            return e < 0 ? e : -1;
        resultado = LEN("Actualizado");
    } else {
        Cfuente_proyecto fuente(paralelo);
        const int32_t familia = familia_por_prefijo(fuente, codigo, nullptr);
        if (familia > 0) {
            // The family comes over when this project lacks it, then the derivative is
            // calculated here.
            Cfuente_proyecto propia(doc);
            if (familia_por_prefijo(propia, codigo, nullptr) <= 0) {
                Copciones_traslado op = opciones_traslado(modos);
                op.crea = 1;
                if (con.copia_registro(paralelo.conceptos(), familia, op) <= 0)
                    return -1;
            }
            int32_t nuevo = 0;
            if (const int e = crea_derivado_parametrico(doc, codigo, "", nuevo))
                return e;
            resultado = LEN("Actualizado derivado");
        } else {
            resultado = LEN("No encontrado");
        }
    }
    (void)informe.agrega_formato("%d\xB7%d\xB7%s: %s", tipo, clase, codigo.c_str(), resultado);
    return 0;
}

int actualiza_con_paralelo(Cpresupuesto& doc, Cpresupuesto& paralelo, Ctraslada& modos,
                           Clistex& informe)
{
    if (!doc.modo_edicion)
        return error_mensaje("%s", LEN("La base de datos no está en edición"));
    std::string sql;
    std::vector<ado::Valor> p;
    if (const int e = consulta_filtro(doc, sin_blancos_extremos(modos.mcod), sql, p))
        return e;
    Clis ides{4};
    if (const int e = consulta_enteros(sql.c_str(), doc, ides, p))
        return e;
    Cproceso_persona proceso(LEN("Actualizando"));
    const int n = ides.numero();
    for (int i = 0; i < n; ++i) {
        // A stop ends the loop, yet 0 is still returned. With no transaction here, concepts
        // already updated stay updated, and a failing one adds an ERROR line.
        if (aviso_avance(i, n, "%d / %d", i + 1, n))
            break;
        if (actualiza_concepto(doc, *ides.elemento<int32_t>(i), paralelo, modos, informe) != 0)
            (void)informe.agrega_formato("ERROR: %s", ultimo_error);
    }
    return 0;
}
