// The project's script services: a script text or file, a report, or an sqljs text run on
// an open project, each on a fresh application host that is released after the run; and
// the hook through which an embedder (the automation object) adds globals of its own.
// Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/core/Cdato.h"
#include "platform/automation/Despacho.h"

class Cdocumento;
class Cpresupuesto;
class Cscript;

/// Globals an embedder adds to every host it runs: looked up after the application's
/// own names (without regard to case), called with the automation rules of script
/// members. Ids must lie in ID_GLOBAL_EXTRA_MIN..ID_GLOBAL_EXTRA_MAX (Cscriptapl.h).
class Cglobales_guion
{
public:
    virtual ~Cglobales_guion() = default;
    /// S_OK with the id, or DISP_E_MEMBERNOTFOUND.
    virtual int32_t busca(std::string_view nombre, int32_t& id) = 0;
    /// S_OK, DISP_E_BADPARAMCOUNT, or the failure of `host.interrumpe(...)`.
    virtual int32_t invoca(Cscript& host, int32_t id, uint16_t modo, const Parametros& p,
                           Variant* r) = 0;
};

/// What to run.
struct Cguion_opciones {
    /// The script's file (path, or a name looked up in the reports folder) and label; a
    /// text run gives it as its label only ("COM").
    const char* archivo = nullptr;
    /// The text to run; null reads `archivo`.
    const char* codigo = nullptr;
    /// Script text run first (report variables); trusted text of the caller.
    const char* preludio = nullptr;
    /// File runs: the expression evaluated at the end (its value goes to `valor`).
    const char* cierre = nullptr;
    /// Reports: the output setting (the file path that the file and PDF devices write).
    const char* salida = nullptr;
    /// Globals of the embedder (borrowed; may be null).
    Cglobales_guion* globales = nullptr;
};

/// What a run leaves.
struct Cguion_resultado {
    Cdato valor;             // the closing value of a file run
    std::string retval;      // the last RetVal of the script (1252)
    bool hay_retval = false; // RetVal was called with a value (and not cleared)
    int32_t paginas = 0;     // pages a report printed
    int estado = 0;          // the host's stop reason at the end (SCRIPT_*)
};

/// Runs a script file or text on the project (Cscript::ejecuta_archivo on a fresh host).
/// 0, or the failing status with the error recorded (a stop by error() is 0 with
/// `estado` 3; look at the recorded error).
[[nodiscard]] int ejecuta_guion_proyecto(Cdocumento& proyecto, const Cguion_opciones& o,
                                         Cguion_resultado* resultado);
/// Runs a script text (labelled `nombre`) on the project after the prefix of variables that
/// an exchange command hands it (the client-firm export and import take it as their script
/// run). 0, or nonzero with the error recorded, a stop by error() included.
[[nodiscard]] int ejecuta_guion_intercambio(Cpresupuesto& proyecto, const char* nombre,
                                            const std::string& codigo,
                                            const std::string& prefijo);
/// Runs a report on the project (Cscrimp::ejecuta_informe on a fresh host). 0, or the
/// status of the run with the error recorded; a build without the graphics layer answers
/// "Los informes no están disponibles en esta versión".
[[nodiscard]] int ejecuta_informe_proyecto(Cdocumento& proyecto, const Cguion_opciones& o,
                                           Cguion_resultado* resultado);
/// Runs `texto` under the label "sqljs " and evaluates "sqljs()" into `valor`. 0 or the
/// status of the run.
[[nodiscard]] int evalua_sqljs(Cdocumento& proyecto, const char* texto, Cdato& valor);

/// Whether `sql` is one read-only query, as the query text stored in a project (a concept's
/// text) must be before a report runs it: a single SELECT (comments and a final ";" allowed),
/// no second statement, no INTO. 0, or nonzero with "La consulta debe ser una única
/// selección de solo lectura" recorded.
[[nodiscard]] int valida_consulta_lectura(const char* sql);
