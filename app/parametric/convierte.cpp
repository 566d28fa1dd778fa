/*
 * Converts the project's parametric families that use the statement interpreter into script
 * programs. Their identifiers and codes are read first, optionally filtered by a mask. Each family
 * is then loaded through a gespar over the project and translated with traduce_familia_js, and its
 * new text keeps the old statements as a trailing comment. All the texts are written in one
 * transaction only after the loop, so interrupting or failing before then leaves the stored
 * programs unchanged.
 */
#include "app/parametric/convierte.h"

#include <string>
#include <utility>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Cconsulta.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "app/parametric/Cparint.h"
#include "app/parametric/fuente_proyecto.h"
#include "app/parametric/gespar.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "platform/ado/Valor.h"

int convierte_parametricos_js(Cpresupuesto& proyecto, const char* mascara, Clistex& log)
{
    std::vector<std::pair<int32_t, std::string>> familias;
    {
        Cconsulta q(proyecto);
        int e = 0;
        if (mascara && *mascara) {
            std::string patron = mascara;
            // "*" and "?" become the SQL LIKE wildcards: "AB*?" gives "AB%_".
            for (char& c : patron)
                c = c == '*' ? '%' : c == '?' ? '_' : c;
            const ado::Valor p[] = {ado::Valor::texto(patron)};
            e = q.ejecuta("select ide,cod from con where ide in (select ide from conpar) and "
                          "cod like ? order by cod",
                          p);
        } else
            e = q.ejecuta("select ide,cod from con where ide in (select ide from conpar) "
                          "order by cod");
        if (e != 0)
            return e;
        // The rows are collected first, and the query closes at the end of this scope.
        for (; !q.fin(); (void)q.siguiente()) {
            Cdato i, c;
            if (q.lee_columna(0, i) != 0 || q.lee_columna(1, c) != 0)
                return -1;
            familias.emplace_back(i.entero(), c.texto() ? c.texto() : "");
        }
    }
    Cfuente_proyecto fuente(proyecto);
    gespar gestor(fuente);
    if (const int e = gestor.carga_libreria())
        return e;
    Cproceso_persona proceso(LEN("Convirtiendo paramétricos a JS"));
    std::vector<std::pair<int32_t, std::string>> nuevos;
    for (size_t k = 0; k < familias.size(); ++k) {
        const auto& [ide, codigo] = familias[k];
        // Checked for each family; Escape returns before the transaction starts.
        if (persona().tecla_pulsada(TECLA_ESCAPE))
            return error_mensaje("%s", LEN("Proceso interrumpido por el usuario"));
        (void)persona().avance(static_cast<double>(k), static_cast<double>(familias.size()),
                               formatea("%s: %s (%d / %d)", LEN("Convirtiendo paramétricos a JS"),
                                        codigo.c_str(), static_cast<int>(k + 1),
                                        static_cast<int>(familias.size())));
        Cparametrico f(&gestor, 0);
        // A family that cannot be read or translated is logged and skipped; one that uses another
        // engine is skipped silently.
        if (gestor.lee(f, ide) != 0) {
            log.agrega_formato("%-16s ERROR: %s", codigo.c_str(), ultimo_error);
            continue;
        }
        if (f.tipo_motor() != MOTOR_FIEBDC)
            continue;
        std::string js;
        if (traduce_familia_js(f, js) != 0) {
            log.agrega_formato("%s ERROR %s", codigo.c_str(), ultimo_error);
            continue;
        }
        // The former statements stay as a comment; a "*/" in them would end it early.
        std::string antes = f.programa();
        for (size_t p = antes.find("*/"); p != std::string::npos; p = antes.find("*/", p))
            antes.replace(p, 2, "* /");
        nuevos.emplace_back(ide, js + "/*" + antes + "\r\n*/");
        log.agrega(codigo.c_str());
    }
    Ctransaccion t(proyecto);
    if (const int e = t.inicia())
        return e;
    for (const auto& [ide, pro] : nuevos) {
        const ado::Valor p[] = {ado::Valor::texto(pro), ado::Valor(static_cast<int>(ide))};
        // The first failed update ends the run without confirming.
        if (const int e = ejecuta_sql("update conpar set pro=? where ide=?", proyecto, p))
            return e;
    }
    return t.confirma();
}
