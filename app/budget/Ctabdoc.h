// The works-control tables with rules of their own: documents (doc), contracts (cnt), cost
// centres (cec, with the project's five default cost centres) and the lines of documents
// and contracts (doclin): computed values, the rules of a written field and the totals of
// their parents. Every rule runs from the checked field write (Ctabla::modifica_campo).
// Texts are 1252. No Qt.
#pragma once
#include <array>
#include <cstdint>

#include "app/db/Ctabent.h"

class Cpresupuesto;

// Concept types of works control.
inline constexpr int32_t TIPO_ENTIDAD = 5;
inline constexpr int32_t TIPO_CEC = 6;
inline constexpr int32_t TIPO_RECURSO = 7;
inline constexpr int32_t TIPO_CONTRATO = 8;
inline constexpr int32_t TIPO_DOCUMENTO = 9;
inline constexpr int32_t TIPO_BANCO = 11;
inline constexpr int32_t TIPO_TAREA = 12;
inline constexpr int32_t TIPO_PERSONA = 20;
inline constexpr int32_t TIPO_EQUIPO = 25;

// Document classes.
inline constexpr int32_t DOC_SOLICITUD = 1;
inline constexpr int32_t DOC_OFERTA = 2;
inline constexpr int32_t DOC_PEDIDO = 3;
inline constexpr int32_t DOC_ALBARAN = 4;
inline constexpr int32_t DOC_FACTURA = 5;
inline constexpr int32_t DOC_OFERTA_VENTA = 6;
inline constexpr int32_t DOC_PEDIDO_VENTA = 7;
inline constexpr int32_t DOC_ALBARAN_VENTA = 8;
inline constexpr int32_t DOC_FACTURA_VENTA = 9;
inline constexpr int32_t DOC_MOVIMIENTO = 10;
inline constexpr int32_t DOC_PARTE = 11;

/// Whether documents of the class follow a contract (orders, delivery notes, invoices).
bool clase_sigue_contrato(int32_t clase);
/// Whether contract prices are never imposed on lines of the class (requests and offers).
bool clase_oferta(int32_t clase);
/// The default cost-centre position of a component: resources of class 1 to 4 their class
/// less one (labour, machinery, material, auxiliary means), anything else 4.
int posicion_cec(int32_t tipo, int32_t clase);

/// Writes a currency code into a document or contract (`tabla` doc or cnt): asks before
/// changing it on a parent with lines, "*" chooses from the currency table, the code goes
/// to upper case and a code of the table brings its factor into `monfac`. 0 (also when
/// declined or cancelled) or the error.
[[nodiscard]] int graba_divisa(Ctabla& tabla, int32_t ide, Ccampo& campo, Cdato& valor);

class Ctabdoc : public Ctabent
{
public:
    Ctabdoc(Cbasedatos& bd, const Cdeftab& def, int32_t tipo) : Ctabent(bd, def, tipo) {}
    /// `_ent`: the document's entity, else its contract's.
    int valor_descriptor(int32_t clave, Ccampo& campo, Cdato& valor) override;
    /// `_ent` (ignored on a document with a contract) and `moncod`.
    int graba_descriptor(int32_t ide, Ccampo& campo, Cdato& valor) override;
};

class Ctabcnt : public Ctabent
{
public:
    Ctabcnt(Cbasedatos& bd, const Cdeftab& def, int32_t tipo) : Ctabent(bd, def, tipo) {}
    int graba_descriptor(int32_t ide, Ccampo& campo, Cdato& valor) override;
};

class Ctabcec : public Ctabent
{
public:
    Ctabcec(Cbasedatos& bd, const Cdeftab& def, int32_t tipo) : Ctabent(bd, def, tipo) {}
    /// Loads the defaults at every open.
    int reabre() override;
    /// Reads the defaults from the setting "tabcecdef" (a missing one is 0).
    void carga();
    /// The default cost centre of a position (0..4); 0 when none.
    int32_t defecto(int posicion) const;
    /// Sets a position and stores the five as "%d " items. 0 or the error.
    [[nodiscard]] int pon_defecto(int posicion, int32_t cec);

private:
    std::array<int32_t, 5> m_defectos{};
};

class Ctabdoclin : public Ctabrellin
{
public:
    Ctabdoclin(Cbasedatos& bd, const Cdeftab& def) : Ctabrellin(bd, def) {}

    /// The computed values (`_net`, `_imp`, `_cancnt`, `_canori`, `_pla`, `_monpre`, `_poe`)
    /// and the shown price and cost centres.
    int valor_descriptor(int32_t clave, Ccampo& campo, Cdato& valor) override;
    /// A text "=amount" typed into `pre` or `can` becomes amount / the other factor.
    int prepara_valor(int32_t clave, Ccampo& campo, Cdato& valor) override;
    /// The line rules, then the parent's total after `pre`, `can` or `dsc`.
    int graba_descriptor(int32_t ide, Ccampo& campo, Cdato& valor) override;
    /// A new line with its defaults (crea_linea).
    int32_t crea_relacion(int32_t padre, int32_t componente) override;
    /// Deletes, then the parent's total.
    int elimina(int32_t ide, int modo) override;

    /// A line of `padre` for `componente` with the text, price, currency price, term,
    /// default cost centre and contract price it takes; the new ide or 0.
    int32_t crea_linea(int32_t padre, int32_t componente);
    /// Works out and stores the total of a parent of lines (its concept price). 0 or the
    /// error.
    [[nodiscard]] int recalcula_documento(int32_t padre);
    /// The totals of every parent of lines in one pass. 0 or the first error.
    [[nodiscard]] int recalcula_documentos();

private:
    Cpresupuesto& proyecto();
};
