// The concept selection dialog ("panconsel") and the three ways a typed text becomes a
// concept: elige_concepto (a code, summary, combined text or query), elige_concepto_codigo
// (the code-entry form of the editing windows, with "++") and elige_de_lista (one id of a
// list). One match is taken at once, several go to the dialog, none looks into the parallel
// window and then creates the concept when allowed. Window framework (Qt Widgets).
#pragma once
#include <cstdint>

#include "framework/core/lis.h"
#include "framework/ui/ven.h"

class Cpresupuesto;
class venDOC;

/// Results of the dialog.
inline constexpr std::int32_t CONSEL_ACEPTA = 0;
inline constexpr std::int32_t CONSEL_NUEVO = 1;
inline constexpr std::int32_t CONSEL_CANCELA = 6;

class venCONSEL : public Cventana
{
public:
    /// `ides` and the two results are the caller's and outlive the dialog.
    venCONSEL(Cpresupuesto& documento, const Clis& ides, std::int32_t& elegido,
              std::int32_t& resultado)
        : m_documento(documento), m_ides(ides), m_elegido(elegido), m_resultado(resultado)
    {
    }
    std::intptr_t mensaje(Cmensaje& m) override;

private:
    std::int32_t id_fila(std::int32_t fila) const;
    Cpresupuesto& m_documento;
    const Clis& m_ides;
    std::int32_t& m_elegido;
    std::int32_t& m_resultado;
};

/// Shows the dialog over `ides` (type and class choose the title; `nuevo` offers the
/// new-concept button), standing on `elegido`. The result (CONSEL_ACEPTA with `elegido` set,
/// CONSEL_NUEVO, anything else a cancel). Without a person the script's answer is the row.
std::int32_t dialogo_elige_concepto(Hventana dueno, Cpresupuesto& doc, std::int32_t tipo,
                                    std::int32_t clase, const Clis& ides, std::int32_t& elegido,
                                    bool nuevo);

/// One id of the list: none 0, one at once, several through the dialog (0 on cancel).
std::int32_t elige_de_lista(Hventana dueno, const Clis& ides, Cpresupuesto& doc);

/// The concept a text names (modes of the searches: 0 code, 2 combined, other summary), 0
/// for none. `crea` allows a new concept (the typed code and summary); `extra` replaces the
/// type and class conditions.
std::int32_t elige_concepto(Hventana dueno, Cpresupuesto& doc, std::int32_t tipo,
                            std::int32_t clase, const char* texto, int modo, int crea,
                            const char* extra);

/// The code-entry search of an editing window: on entry the last element of `ides` is the
/// current concept; on exit `ides` holds the chosen or created concept(s). `crea`: 0 never, 1
/// and 2 one concept, 3 one concept also stored in `creado`. 0 done, 1 cancelled, else the
/// error of the query.
int elige_concepto_codigo(venDOC& ventana, const char* texto, int modo, Clis& ides, int crea,
                          Hventana dueno, bool sin_serie, std::int32_t* creado);
