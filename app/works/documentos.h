// The purchase and sales chain of works control: the state of a contract (contracted,
// ordered, delivered and invoiced quantities), documents mounted with what is pending of a
// contract, the next or previous document mounted from another, the lines moved between
// parents, an offer awarded and prices copied between a contract and its resources. Every
// mount is one transaction: a failure leaves nothing of it. The new concept comes from a
// creator (the "Nuevo" dialog in the program, crea_automatico without one). Texts are 1252.
// No Qt.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "app/works/nuevos.h"

class Cpresupuesto;

/// Makes the concepts of a request and answers the last one made, 0 when none.
using Ccreador = std::function<int32_t(Celige&)>;
/// The creator without a dialog: the request's concepts made at once.
int32_t crea_automatico(Celige& e);

/// The next (`siguiente`) or previous class of the chain of a document class; 0 when none.
int32_t clase_contigua(int32_t clase, bool siguiente);

/// One component of a contract's state.
struct Cestado_contrato {
    int32_t componente = 0;
    int32_t plazo = 0;
    double precio = 0, descuento = 0;
    double contratado = 0, pedido = 0, albaranado = 0, facturado = 0;
};

/// The state of a contract: its lines in order, then the components found only in its
/// documents; ordered, delivered and invoiced from its documents of classes 3-5 and 7-9.
/// 0 or the error of a query (the list keeps what was read).
[[nodiscard]] int estado_contrato(Cpresupuesto& doc, int32_t contrato,
                                  std::vector<Cestado_contrato>& lista);
/// What is pending of an entry for a document of class `clase`: orders contracted less
/// ordered, delivery notes ordered less delivered, invoices delivered less invoiced;
/// requests and offers the contracted quantity.
double pendiente_contrato(const Cestado_contrato& e, int32_t clase);

/// A document of class `clase` with the positive pending quantities of the state (asks
/// first when nothing is pending), tied to the contract and its entity; its id in `nuevo`
/// (0 when none was made). 0 or the error.
[[nodiscard]] int monta_pendiente(Cpresupuesto& doc, int32_t contrato,
                                  const std::vector<Cestado_contrato>& estado, int32_t clase,
                                  const Ccreador& crea, int32_t& nuevo);
/// The next or previous document of the chain from `documento` (its record and lines
/// copied; the default cost centre of each line's position given to delivery notes), with
/// the entity `entidad` when not 0. Its id in `nuevo` (0 when none). 0 or the error.
[[nodiscard]] int monta_documento(Cpresupuesto& doc, int32_t documento, bool siguiente,
                                  int32_t entidad, const Ccreador& crea, int32_t& nuevo);
/// Moves the lines of the components from one parent to another and recalculates both.
/// 0 or the first error (nothing moved then).
[[nodiscard]] int mueve_lineas(Cpresupuesto& doc, const std::vector<int32_t>& componentes,
                               int32_t origen, int32_t destino);
/// Awards an offer: the contract takes its entity and, for the same components, its
/// lines' price, discount, term, quantity and text. 0 or the error (nothing changed).
[[nodiscard]] int adjudica_oferta(Cpresupuesto& doc, int32_t contrato, int32_t oferta);
/// Copies the components' prices into the contract's lines (`a_contrato`), or the lines'
/// nonzero prices into the components through the checked write. 0 or the error.
[[nodiscard]] int copia_precios_contrato(Cpresupuesto& doc, int32_t contrato, bool a_contrato);

/// A concept and a quantity.
struct Ccantidad_recurso {
    int32_t concepto = 0;
    double cantidad = 0;
};
/// The resources of the budget whose total quantity is not yet in purchase contracts, with
/// what is left rounded up. 0 or the error.
[[nodiscard]] int recursos_sin_contratar(Cpresupuesto& doc, std::vector<Ccantidad_recurso>& lista);
/// The resources of the budget without quantity. 0 or the error.
[[nodiscard]] int recursos_sin_utilizar(Cpresupuesto& doc, std::vector<int32_t>& lista);
/// Raises (never lowers) the quantities of a purchase contract to what the budget needs
/// less what other purchase contracts hold. 0, or the error (nothing changed).
[[nodiscard]] int recalcula_pendiente_contratar(Cpresupuesto& doc, int32_t contrato);
/// Splits the lines `lineas` of a contract into a new contract, with a document for each
/// of the contract's documents holding the lines of those components. The new contract in
/// `nuevo` (0 when none was made). 0, or the error (nothing changed).
[[nodiscard]] int desglosa_contrato(Cpresupuesto& doc, int32_t contrato,
                                    const std::vector<int32_t>& lineas, const Ccreador& crea,
                                    int32_t& nuevo);
/// The resources in more than one contract of class `clase`, by class and code. 0 or the
/// error.
[[nodiscard]] int recursos_multicontratados(Cpresupuesto& doc, int32_t clase,
                                            std::vector<int32_t>& lista);
