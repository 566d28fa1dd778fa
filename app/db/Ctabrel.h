// The table classes keyed by references: extensions of another table (Ctabext, sharing
// its records' ides), lines of one owner record (Ctablin) and relations between two
// records (Ctabrel), with their creation and transfer rules. No Qt.
#pragma once
#include "app/db/Ctabla.h"

class Ctabext : public Ctabla
{
public:
    Ctabext(Cbasedatos& bd, const Cdeftab& def);
    int32_t copia_ide(Ctabla& origen, int32_t ide_origen, Copciones_traslado& opciones,
                      int32_t ide_destino) override;
};

class Ctablin : public Ctabla
{
public:
    /// Adds the owner field (the first key) and "indide1".
    Ctablin(Cbasedatos& bd, const Cdeftab& def);
    /// The argument is the owner of the new line: crea_linea.
    int32_t crea_ide(int32_t dueno) override { return crea_linea(dueno); }
    int32_t copia_registro(Ctabla& origen, int32_t ide_origen,
                           Copciones_traslado& opciones) override;
    int32_t traslada_linea(Ctabla& origen, int32_t ide_origen, Copciones_traslado& opciones,
                           int32_t dueno) override;
    /// A new line under the owner; "Campo índice 0" for owner 0.
    int32_t crea_linea(int32_t dueno);
};

class Ctabrel : public Ctabla
{
public:
    /// Adds both references and "indide1ide2" (unique when `unica`), "indide1", "indide2".
    Ctabrel(Cbasedatos& bd, const Cdeftab& def, bool unica);
    int32_t copia_registro(Ctabla& origen, int32_t ide_origen,
                           Copciones_traslado& opciones) override;
    int32_t crea_relacion(int32_t primero, int32_t segundo) override;
    int32_t traslada_relacion(Ctabla& origen, int32_t ide_origen, Copciones_traslado& opciones,
                              int32_t primero, int32_t segundo) override;
    bool unica() const { return m_unica; }

private:
    bool m_unica;
};
