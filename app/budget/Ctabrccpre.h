// The decomposition lines of a budget: the line table with a row per line in every phase
// (`fasrcc`), the locks of the project and of the phases, typed quantities stored per phase
// and accumulated from the start of the works, the price of a line, and the computed columns
// of the budget, phase, certification and trend lists. Texts are 1252. No Qt.
#pragma once
#include <cstdint>

#include "app/budget/Ctabrcc.h"

class Cpresupuesto;
struct Cvalor_linea;

class Ctabrccpre : public Ctabrcc
{
public:
    Ctabrccpre(Cbasedatos& bd, const Cdeftab& def) : Ctabrcc(bd, def) {}

    /// Deletes a line with its phase rows in one transaction, queueing its parent when the
    /// budget calculates automatically. 0 (also for line 0), ELIMINA_RECHAZADO, or the
    /// error; a line that is not deleted keeps its phase rows.
    int elimina(int32_t ide, int modo) override;
    /// The computed columns of the budget lists (partial, budget, realised, pending,
    /// accumulated, indirect and trend values) and the fields that follow the phase; the
    /// value's first attribute byte flags a read for display, its second gets the tag.
    int valor_descriptor(int32_t clave, Ccampo& campo, Cdato& valor) override;
    /// Writes with the locks, typed quantities per phase, line prices written to the child
    /// concept, trend quantities and the phase fields. 0 or the error (refusals record
    /// their message and write nothing).
    int graba_descriptor(int32_t ide, Ccampo& campo, Cdato& valor) override;
    /// A chapter only hangs from a chapter; the line gets its phase rows, and quantity 1
    /// (budget and phases) for a plain or net chapter child. The new ide, or 0.
    int32_t crea_relacion(int32_t padre, int32_t hijo) override;
    /// As crea_relacion, for a caller that already knows the parent's type and the child's
    /// type and class (a bulk import), which spares reading them back.
    int32_t crea_relacion_tipos(int32_t padre, int32_t hijo, int32_t tipo_padre, int32_t tipo_hijo,
                                int32_t clase_hijo);
    /// The copy of the relation tables runs through copia_relacion.
    int32_t traslada_relacion(Ctabla& origen, int32_t ide_origen, Copciones_traslado& opciones,
                              int32_t padre, int32_t hijo) override
    {
        return copia_relacion(origen, ide_origen, opciones, padre, hijo);
    }

    /// Copies a line from another document (`sobrescribe` of the options is the "rewrite
    /// existing" mode, `mmed` the measurement mode) with its phase rows and, itemising
    /// measurements, its phase values; queues the parent. The new line's ide, or 0.
    int32_t copia_relacion(Ctabla& origen, int32_t ide_origen, Copciones_traslado& opciones,
                           int32_t padre, int32_t hijo);
    /// Deletes every line of a parent through elimina (phase rows included) with that
    /// mode (the row only by default, as a plain delete of the lines). 0 or the first
    /// error.
    [[nodiscard]] int elimina_descomposicion(int32_t padre, int modo = ELIMINA_FILA);

private:
    Cpresupuesto* presupuesto();
    // The stored value of the line in the current phase (its phase row, or the rcc row).
    double dato_fase(const Clinea_rcc& l, const char* campo);
    int32_t fila_lectura(int32_t ide);
    bool desglosada(const Clinea_rcc& l);
    uint8_t etiqueta_can(const Clinea_rcc& l);
    uint8_t etiqueta_precio(const Clinea_rcc& l, int ambito, bool con_ambito);
    Cvalor_linea col_can(const Clinea_rcc& l, const char* campo);
    Cvalor_linea col_can_fase(const Clinea_rcc& l, int32_t fase);
    Cvalor_linea col_pre(const Clinea_rcc& l, bool ver);
    Cvalor_linea col_bc3pre(const Clinea_rcc& l, bool ver);
    Cvalor_linea col_imp(const Clinea_rcc& l);
    Cvalor_linea col_canacu(const Clinea_rcc& l);
    Cvalor_linea col_imp_fase(const Clinea_rcc& l, int32_t fase);
    Cvalor_linea col_cant(const Clinea_rcc& l);
    Cvalor_linea col_impt(const Clinea_rcc& l);
    int texto_canf(const Clinea_rcc& l, bool ver, Cdato& valor);
    int texto_pref(const Clinea_rcc& l, bool ver, Cdato& valor);
    int graba_cantidad(const Clinea_rcc& l, const char* campo, Cdato& valor);
    int graba_precio(const Clinea_rcc& l, Cdato& valor);
    int graba_fase(const Clinea_rcc& l, const char* campo, const Cdato& valor);

    int m_sumas_abiertas = 0; // nested chapter trend sums
};

/// The price of a line with its scope tag (0 none, 1 scope price, 2 hand-typed scope price):
/// a percentage child's line keeps its own price (the rcc row in the budget, its phase row
/// in a phase), in the active scope and the display currency; any other line shows its
/// child's price.
double precio_relacion(int32_t linea, Cpresupuesto& doc, int& etiqueta);
