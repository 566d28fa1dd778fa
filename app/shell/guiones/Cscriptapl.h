// The application's script host: the report host bound to one open project, with the
// application's globals (`base`, `screjecuta`, `dialogo`, `libro`, `RetVal` ...) and the
// globals an embedder adds. A build without the graphics layer binds the plain script host
// instead, where reports are not available. No Qt of its own.
#pragma once
#include <string>

#include "framework/core/Cdato.h"

#ifdef CUBREL_INFORMES
#include "framework/script/informes/Cscrimp.h"
using Cscript_base_apl = Cscrimp;
#else
#include "framework/script/Cscript.h"
using Cscript_base_apl = Cscript;
#endif

class Cdocumento;
class Cglobales_guion;
class docBAS;

/// Name ids of the host's globals.
inline constexpr int32_t ID_BASE = 3000;
inline constexpr int32_t ID_SCREJECUTA = 3001;
inline constexpr int32_t ID_DIALOGO = 3022;
inline constexpr int32_t ID_RETVAL = 3023;
inline constexpr int32_t ID_LIBRO = 3024;
/// Ids an embedder's globals may use (Cglobales_guion).
inline constexpr int32_t ID_GLOBAL_EXTRA_MIN = 50000;
inline constexpr int32_t ID_GLOBAL_EXTRA_MAX = 59999;

class Cscriptapl : public Cscript_base_apl
{
public:
    /// A host on `proyecto` (borrowed; must outlive it) whose file is `archivo` (1252).
    /// `extra` (borrowed, may be null) adds globals.
    Cscriptapl(Cdocumento& proyecto, std::string archivo, Cglobales_guion* extra = nullptr);
    /// Releases the project's database object.
    ~Cscriptapl() override;

    int32_t busca_nombre(std::string_view nombre, int32_t& id) override;
    int32_t invoca_funcion_script(int32_t id, uint16_t modo, const Parametros& p,
                                  Variant* r) override;
    /// `base` is also read as a value (`base.con`).
    bool global_es_valor(int32_t id) const override { return id == ID_BASE; }

    Cdocumento& proyecto() const { return m_proyecto; }
    const std::string& archivo() const { return m_archivo; }
    Cglobales_guion* globales() const { return m_extra; }

    /// The value of the last RetVal (1252 text) and whether one is set.
    const std::string& retval() const { return m_retval; }
    bool hay_retval() const { return m_hay_retval; }
    /// Output setting of reports run on this host (a file path for the file devices).
    std::string salida;

private:
    int32_t base(const Parametros& p, Variant* r);
    int32_t screjecuta(const Parametros& p, Variant* r);

    Cdocumento& m_proyecto;
    std::string m_archivo;
    Cglobales_guion* m_extra;
    docBAS* m_base = nullptr; // the project's database object, one per host (a reference)
    std::string m_retval;
    bool m_hay_retval = false;
};
