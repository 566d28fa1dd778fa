// The decomposition lines of a database document (table `rcc`): ordered lines from a parent
// concept to its components with a quantity and a factor, typed quantities ("2x3", "=150",
// formulas), the computed quantity and amount columns, the line caption and the copy of
// lines between documents. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>

#include "app/db/Ctabent.h"

struct Cajustes;

/// Display tags that the line columns put in a value read for display (its second
/// attribute byte; the first one flags the read for display).
inline constexpr uint8_t ETIQUETA_LINEA_CANTIDAD = 1; // quantities
inline constexpr uint8_t ETIQUETA_LINEA_IMPORTE = 2;  // amounts and computed values
inline constexpr uint8_t ETIQUETA_LINEA_AMBITO = 3;   // a price from a price scope
inline constexpr uint8_t ETIQUETA_LINEA_PREVISTA = 4; // a trend amount taken from the budget

/// A line with its two concepts' types and classes.
struct Clinea_rcc {
    int32_t ide = 0;
    int32_t com = 0, des = 0; // parent and child
    int32_t tp = 0, cp = 0;   // type and class of the parent
    int32_t tc = 0, cc = 0;   // type and class of the child
};

class Ctabrcc : public Ctabrellin
{
public:
    Ctabrcc(Cbasedatos& bd, const Cdeftab& def) : Ctabrellin(bd, def) {}

    /// The generic copy; then, under a chapter, `med` is cleared unless the options' mmed is
    /// 1, and `can` too when it is 0.
    int traslada(int32_t ide_destino, Ctabla& origen, int32_t ide_origen,
                 Copciones_traslado& opciones, const Clistex* salta) override;
    /// `_can`, `_bc3can`, `_imp`, `_bc3imp`, `_canf`, `can`, `bc3can`; the rest as stored
    /// (tagged as quantities when read for display, but for the keys).
    int valor_descriptor(int32_t clave, Ccampo& campo, Cdato& valor) override;
    /// `_can` and `_canf` take a typed quantity (factor and quantity); other fields are
    /// written as they come. 0 or the error of the evaluation or of the write.
    int graba_descriptor(int32_t ide, Ccampo& campo, Cdato& valor) override;

    /// The line's keys and its concepts' types and classes (zeros for a missing line).
    Clinea_rcc lee_linea(int32_t ide);

protected:
    /// The settings of the document: the budget's, or those of a plain database document.
    const Cajustes& ajustes();
    /// A stored number of a record of another table of the document (0 when missing).
    double real_tabla(const char* tabla, int32_t ide, const char* campo);
    /// Queues the line's parent for recalculation when the document has a concept table
    /// that keeps a queue.
    void marca_linea(int32_t ide);
    /// Splits a typed quantity into factor and quantity; `=amount` is divided by `precio`
    /// when it is not zero. 0, or -1 when a formula cannot be evaluated.
    [[nodiscard]] int lee_tecleada(const Cdato& valor, double precio, double& factor,
                                   double& cantidad);
};

/// The caption of a line: "parent code - child code", or with `con_descripcion` the child's
/// description (Ccontab::descripcion with `banderas`) in place of its code.
std::string texto_relacion(Ctabla& tabla, int32_t linea, bool con_descripcion, int banderas);
