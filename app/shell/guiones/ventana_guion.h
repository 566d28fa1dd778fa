// What the script members that drive a project's document window need of it. The window
// registers itself in its project (Cdocumento::ventana_guion) while it shows it; a project
// open without a window has none, and those members answer bad parameters. Texts are 1252.
#pragma once
#include <cstdint>

#include "platform/automation/Despacho.h"

class Cdocumento;
class Cscript;

/// Ids of the host's members that need the document window ("pan..." and "manvenlee").
inline constexpr int32_t ID_PANROTCREA = 3010;
inline constexpr int32_t ID_PANAUXCREA = 3011;
inline constexpr int32_t ID_PANNUECREA = 3012;
inline constexpr int32_t ID_PANVENLEE = 3013;
inline constexpr int32_t ID_MANVENLEE = 3014;
inline constexpr int32_t ID_PANBUSQUEDA = 3015;
inline constexpr int32_t ID_PANDIBUJA = 3016;
inline constexpr int32_t ID_PANLINEA = 3017;
inline constexpr int32_t ID_PANABRE = 3018;
inline constexpr int32_t ID_PANPROFOCO = 3019;
inline constexpr int32_t ID_PANPROFORZADO = 3020;
inline constexpr int32_t ID_PANPROVIRTUAL = 3021;
inline constexpr int32_t ID_PANCIERRA = 30181;

class Cventana_guion
{
public:
    virtual ~Cventana_guion() = default;
    /// The project shown by the parallel window (borrowed), or null when there is none.
    virtual Cdocumento* proyecto_paralelo() = 0;
    /// A window member of the host (ID_PAN*): S_OK, DISP_E_BADPARAMCOUNT for wrong arguments
    /// (and for a window answer of 1111), or the failure of `host.interrumpe(...)`.
    virtual int32_t miembro_ventana(Cscript& host, int32_t id, const Parametros& p, Variant* r) = 0;
    /// Phase and scope operations that ask and refresh through the window. 0 (also when the
    /// person declines) or nonzero with the error recorded.
    virtual int elimina_fase(int32_t fase) = 0; // -1: every phase
    virtual int recrea_fase(int32_t fase) = 0;
    virtual int elimina_ambito(int32_t ambito) = 0;
    /// Brings the window up to date after a script changed the project (refresh level).
    virtual void refresca_ventana(int nivel) = 0;
};
