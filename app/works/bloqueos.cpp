/*
 * Sets and clears the project lock, the phase lock and the concept lock system after asking the
 * person, and answers whether the project or the current phase is locked. Phase locking goes
 * through graba_bloqueo, which writes the header setting fasblo (the highest locked phase) and
 * stamps or clears blo of con rows with tip 9 by date in one transaction. The document's in-memory
 * copy is updated only after that write succeeds. Unlocking a phase or the project needs the right
 * BLO.
 */
#include "app/works/bloqueos.h"

#include <span>

#include "app/budget/Cpresupuesto.h"
#include "app/db/Cedicion.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "app/works/fases.h"
#include "framework/core/Cdato.h"
#include "framework/core/fecha.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "platform/ado/Valor.h"

namespace
{

bool acepta_bloqueo(const char* titulo, const char* texto)
{
    // True only when the question returns 0. Any other result counts as a no.
    return persona().mensaje(Ctipo_mensaje::pregunta, titulo, texto) == 0;
}

// Writes the setting and runs the stamping statement in one transaction.
int graba_bloqueo(Cpresupuesto& doc, const char* clave, int32_t valor, const char* sql,
                  std::span<const ado::Valor> p)
{
    // Any failure returns before confirma, so the transaction is left unconfirmed.
    Ctransaccion t(doc);
    if (t.inicia() != 0)
        return -1;
    if (const int e = doc.cabecera().pon_valor_entero(clave, valor))
        return e;
    if (sql)
        if (const int e = ejecuta_sql(sql, doc, p))
            return e;
    return t.confirma();
}

} // namespace

int bloquea_fase(Cpresupuesto& doc, int32_t k)
{
    // k may equal num_fases, so phases run from 1 to num_fases, with 0 standing for the project.
    if (!doc.modo_edicion || k < 0 || k > doc.num_fases())
        return 0;
    const int32_t ultima = doc.ultima_fase_bloqueada();
    // Locking, where k is above the last locked phase. Example: with the last locked phase at 2
    // and k at 4, every tip 9 con row dated before phase 4's closing date, which covers phases 1
    // to 4, gets the working date, and fasblo becomes 4.
    if (k >= 1 && k > ultima) {
        if (!acepta_bloqueo(LEN("Bloqueo de fase"),
                            LEN("QUIERE ACTIVAR EL BLOQUEO DE FASES HASTA LA FASE SELCCIONADA\n"
                                "Únicamente con permisos de administrador podrá "
                                "desbloquearlas.")))
            return 0;
        const ado::Valor p[] = {ado::Valor(static_cast<int>(fecha_trabajo())),
                                ado::Valor(static_cast<int>(fecha_fase(doc, k)))};
        if (const int e =
                graba_bloqueo(doc, "fasblo", k, "update con set blo=? where tip=9 and fec<?", p))
            return e;
        doc.pon_ultima_fase_bloqueada(k);
        return 0;
    }
    // Unlocking, where k runs from 1 to the last locked phase. Example: with the last locked phase
    // at 4 and k at 2, blo is cleared for rows dated from phase 1's closing date up to but not
    // including phase 4's, and fasblo becomes 1.
    if (k >= 1) {
        if (!tiene_permiso("BLO"))
            return error_pon(LEN("No tiene permisos para realizar esta acción"));
        if (!acepta_bloqueo(LEN("Desbloqueo de fase"),
                            LEN("QUIERE DESACTIVAR EL BLOQUEO DE FASES DESDE LA FASE "
                                "SELECCIONADA")))
            return 0;
        // The documents of phase k and above: from the closing date of phase k-1 on
        // (phase 1 has no lower bound).
        const ado::Valor p[] = {ado::Valor(static_cast<int>(k > 1 ? fecha_fase(doc, k - 1) : 0))};
        const int32_t techo = fecha_fase(doc, ultima);
        const ado::Valor p2[] = {p[0], ado::Valor(static_cast<int>(techo))};
        if (const int e = graba_bloqueo(
                doc, "fasblo", k - 1, "update con set blo=0 where tip=9 and fec>=? and fec<?", p2))
            return e;
        doc.pon_ultima_fase_bloqueada(k - 1);
        return 0;
    }
    // With k 0, the project lock toggles. It is stored in fasbloP with no statement to run, and
    // the header's bloqueo follows it.
    const bool bloqueado = doc.bloqueo_proyecto() != 0;
    if (bloqueado && !tiene_permiso("BLO"))
        return error_pon(LEN("No tiene permisos para realizar esta acción"));
    const bool si =
        bloqueado ? acepta_bloqueo(LEN("Desbloqueo de proyecto"),
                                   LEN("QUIERE DESACTIVAR EL BLOQUEO DEL PROYECTO"))
                  : acepta_bloqueo(LEN("Bloqueo de proyecto"),
                                   LEN("QUIERE ACTIVAR EL BLOQUEO DEL PROYECTO\nÚnicamente con "
                                       "permisos de administrador podrá desbloquearlo."));
    if (!si)
        return 0;
    if (const int e = graba_bloqueo(doc, "fasbloP", bloqueado ? 0 : 1, nullptr, {}))
        return e;
    doc.cabecera().bloqueo = bloqueado ? 0 : 1;
    return 0;
}

bool fase_bloqueada(Cpresupuesto& doc, int32_t k)
{
    // Negative k and phases above the last locked one count as unlocked.
    if (k == 0)
        return doc.bloqueo_proyecto() != 0;
    return k >= 1 && k <= doc.ultima_fase_bloqueada();
}

int comprueba_bloqueo_relacion(Cpresupuesto& doc)
{
    if (doc.bloqueo_proyecto() && doc.fase_actual() == 0)
        return error_pon(LEN("No se pueden modificar relaciones en el proyecto, está bloqueado"));
    // Any locked phase freezes phase 0 too: the base budget feeds every phase.
    if (doc.ultima_fase_bloqueada() != 0 && doc.fase_actual() <= doc.ultima_fase_bloqueada())
        return error_pon(LEN("No se pueden modificar relaciones en fases bloqueadas"));
    return 0;
}

bool documentos_solo_lectura(Cpresupuesto& doc)
{
    if (doc.bloqueo_proyecto())
        return true;
    // Unlike comprueba_bloqueo_relacion, phase 0 is read-only only through the project lock, not
    // through a locked phase.
    return doc.fase_actual() != 0 && doc.fase_actual() <= doc.ultima_fase_bloqueada();
}

int32_t fecha_limite_bloqueo(Cpresupuesto& doc)
{
    const int32_t k = doc.ultima_fase_bloqueada();
    return k > 0 ? fecha_fase(doc, k) : 0;
}

int cambia_sistema_bloqueo(Cpresupuesto& doc)
{
    if (!tiene_permiso("BLO"))
        return error_pon(LEN("No tiene permisos para realizar esta acción"));
    const bool activo = doc.bloqueo != 0;
    const char* texto =
        activo ? LEN("QUIERE DESACTIVAR EL SISTEMA DE BLOQUEO")
               : LEN("QUIERE ACTIVAR EL SISTEMA DE BLOQUEO\nEste sistema le permitirá a cualquier "
                     "usuario bloquear conceptos individuales.\nÚnicamente con permisos de "
                     "administrador podrá desbloquearlos.");
    if (!acepta_bloqueo(LEN("Sistema de bloqueo"), texto))
        return 0;
    // When the system is on, the setting holds the working date on which it was switched on rather
    // than a flag.
    const int32_t nuevo = activo ? 0 : fecha_trabajo();
    if (const int e = doc.cabecera().pon_valor_entero("bloqueo", nuevo))
        return e;
    doc.bloqueo = nuevo;
    return 0;
}

int bloquea_concepto(Cpresupuesto& doc, int32_t ide)
{
    if (!doc.modo_edicion || doc.bloqueo == 0 || ide <= 0)
        return 0;
    const bool bloqueado = doc.concepto_bloqueado(ide);
    if (!(bloqueado
              ? acepta_bloqueo(LEN("DESBLOQUEAR"), LEN("QUIERE DESBLOQUEAR EL CONCEPTO ACTUAL"))
              : acepta_bloqueo(LEN("BLOQUEAR"), LEN("QUIERE BLOQUEAR EL CONCEPTO ACTUAL"))))
        return 0;
    // blo of a locked concept holds the working date, and 0 unlocks it. The change goes through
    // modifica_campo, and olvida runs only once that succeeds.
    Cdato v = Cdato::Cdato_entero(bloqueado ? 0 : fecha_trabajo());
    if (const int e = doc.conceptos().modifica_campo(ide, "blo", v, nullptr))
        return e;
    doc.conceptos().olvida();
    return 0;
}
