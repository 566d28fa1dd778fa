// The relation list (Clisrel: the records of a two-reference table whose one side is the
// owner) and the priced-line list (Clislin: document and contract lines, with prices and
// amounts in the document's currency beside the project's and the total in the counter).
// Texts are 1252. No Qt.
#pragma once
#include "app/windows/listas/Clisreg.h"

class Clisrel : public Clisreg
{
public:
    /// `inverso`: 0 the owner is the first reference, 1 the second, 2 as 1 showing both
    /// reference columns and never creating from the grid.
    Clisrel(Ctabla& relacion, Cventana_lista& ventana, Cpanel_lista& panel, int32_t inverso,
            int32_t tipo, int32_t clase);
    int solo_lectura() override;
    int copia(int todas) override;
    int pega(int por_comando) override;
    int lista(int32_t propietario, const char* consulta) override;
    /// Fills with an extra filter: the relation's field `campo` must hold `valor`. 0, or
    /// the error "Campo no encotrado (x)" / "El campo definido no es índice (x)".
    virtual int lista_por_campo(int32_t propietario, int32_t valor, const char* campo,
                                const char* consulta);
    virtual int disposicion_columnas(Clis& salida, int32_t id_padre, int32_t id_rejilla,
                                     const char* titulo, const char* especificacion,
                                     int32_t opciones);

    int32_t inverso = 0;
    Ctabla* relacion = nullptr;
    std::string condicion;
    int32_t valor_filtro = 0;
    Ccampo* campo_filtro = nullptr;

protected:
    int repite_en(int32_t concepto, const Clis& ids) override;
    int borra(Cevento_celda& e, int32_t id) override;
    int activa(Cevento_celda& e, int32_t id) override;
    void cambia_fila(Cevento_celda& e, int32_t id) override;
    int edita(Cevento_celda& e, int32_t id) override;
    void fuera_de_lista(Cevento_celda& e) override;
    /// Creates the relation (primero, segundo) of the new row at `fila`; nothing when an
    /// id is missing. 0, or the error (shown).
    int crea_fila(int32_t fila, int32_t primero, int32_t segundo);
    /// The record a typed text names: by concept selection, or through the route.
    int32_t elige(Cruta& ruta, const char* texto, bool conceptos, int modo);
    const char* campo_primero() const;
    const char* campo_segundo() const;
};

class Clislin : public Clisrel
{
public:
    using Clisrel::Clisrel;
    int celda(Csolicitud_celda& s) override;
    int evento(Cevento_celda& e) override;
    int lista(int32_t propietario, const char* consulta) override;
    int mensaje(Cmensaje_lista& registro) override;
    /// The default specification when `especificacion` is null.
    int disposicion_columnas(Clis& salida, int32_t id_padre, int32_t id_rejilla, const char* titulo,
                             const char* especificacion, int32_t opciones) override;
    /// Shows the owner's total in the counter static.
    virtual void muestra_total();
};

/// The currency code of a works document or contract (null when it has none) and its
/// exchange factor in `factor` (0 when none).
const char* moneda_documento(Cpresupuesto& documento, int32_t propietario, double& factor);
/// The project's currency symbol: "e" for an index outside the table, else column 0 of
/// its row, or the euro sign (0x80) when that is empty.
const char* simbolo_moneda(Cpresupuesto& documento);
