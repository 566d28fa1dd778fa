// The class check of the concepts of a project.
#include <vector>

#include "app/budget/tabtip.h"
#include "app/db/Cconsulta.h"
#include "app/db/Cdocumento.h"
#include "app/db/Ctabla.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"

// Sets to 0 the class of every concept whose class is out of range for its type; returns the
// number corrected, or -1 when the query fails.
int comprueba_clases(const Ctabtip& tipos, Cdocumento& documento)
{
    Cproceso_persona proceso(LEN("Comprobando tipos de conceptos"));
    struct Fila {
        int32_t ide, tipo, clase;
    };
    // The bad rows are gathered first and written only after the query's scope closes.
    std::vector<Fila> malas;
    {
        Cconsulta q(documento);
        // Ordered by type so the limit is worked out once for each run of rows of one type.
        if (q.ejecuta("select ide,tip,cla from con where cla<>0 order by tip") != 0)
            return -1;
        int32_t tipo_visto = -1, limite = 0;
        for (; !q.fin(); (void)q.siguiente()) {
            Cdato a, b, c;
            if (q.lee_columna(0, a) || q.lee_columna(1, b) || q.lee_columna(2, c))
                return -1;
            const Fila f{a.entero(), b.entero(), c.entero()};
            if (f.tipo != tipo_visto) {
                tipo_visto = f.tipo;
                // Type 0 is checked against the number of types, others against their class count:
                // type 3 with 4 classes accepts classes 1 to 4.
                limite = f.tipo == 0 ? static_cast<int32_t>(tipos.tipos().size())
                                     : tipos.num_clases(f.tipo);
            }
            if (f.clase < 0 || f.clase > limite)
                malas.push_back(f);
        }
    }
    Ctabla* con = documento.tabla("con");
    int corregidos = 0;
    for (const Fila& f : malas) {
        imprime_salida("%s (%d: %d.%d)\n", LEN("Clase incorrecta"), f.ide, f.tipo, f.clase);
        Cdato cero;
        (void)cero.pon_entero(0);
        if (con && con->graba_campo_ide(f.ide, "cla", cero) == 0) {
            imprime_salida("%s.\n", LEN("Corregido"));
            ++corregidos;
        } else {
            // Without the con table the message says so; otherwise the last recorded error is
            // shown.
            imprime_salida("ERROR: %s\n", con ? ultimo_error : LEN("No encontrada tabla"));
        }
    }
    return corregidos;
}
