// The document's own table classes over the table layer: the extension tables of a concept
// type with their composed fields (class, postal addresses, bank account and its control
// digits), and the two relation classes from concepts that cache the last relation's keys
// and the type, class and lock of the concepts it joins. Texts are 1252. No Qt.
#pragma once
#include <array>
#include <cstdint>

#include "app/db/Ctabrel.h"

class Ctabent : public Ctabext
{
public:
    /// An extension table of concepts of type `tipo` (document table kind 9); the caller
    /// attaches the dictionaries.
    Ctabent(Cbasedatos& bd, const Cdeftab& def, int32_t tipo);
    int32_t tipo_concepto() const { return m_tipo_concepto; }

    /// `_cla` (the concept's class), `_dir`, `_dir2`, `_dir3` (street, then postcode and
    /// town, then the province in brackets), `_ban`, `_banctl`, `_banccc`; else stored.
    int valor_descriptor(int32_t clave, Ccampo& campo, Cdato& valor) override;
    /// `_cla` writes the concept's class; `_dir*` splits into street and locality (whose
    /// province follows); `_ban` into bank label, branch and account; writing a locality
    /// fills its province. 0 or the error of the stored write.
    int graba_descriptor(int32_t ide, Ccampo& campo, Cdato& valor) override;

private:
    int32_t m_tipo_concepto;
};

/// The two control digits of a Spanish bank account code (CCC) from the bank and branch
/// (8 digits) and the account (10 digits); empty when they are not digits of that length.
std::string digitos_ccc(const std::string& entidad_oficina, const std::string& cuenta);

/// The relation from concepts to an attached record (texts, values, terms, graphics,
/// labels): a unique pair, document table kind 1, with a cache of the last relation.
class Ctabrelcon : public Ctabrel
{
public:
    Ctabrelcon(Cbasedatos& bd, const Cdeftab& def);
    int reabre() override;
    int graba_descriptor(int32_t ide, Ccampo& campo, Cdato& valor) override;
    /// Keys of relation `ide`, and the lock date of its concept (0 for ide 0).
    int32_t clave1_actual(int32_t ide);
    int32_t clave2_actual(int32_t ide);
    int32_t bloqueo1(int32_t ide);

private:
    void vacia() { m_cache.fill(-1); }
    std::array<int32_t, 4> m_cache{-1, -1, -1, -1}; // ide, key 1, key 2, lock of key 1
};

/// The ordered relation between two concepts (decomposition lines, related concepts,
/// document lines): not a unique pair, document table kind 7, with a cache of the last
/// line and of its concepts' type, class and lock.
class Ctabrellin : public Ctabrel
{
public:
    Ctabrellin(Cbasedatos& bd, const Cdeftab& def);
    int reabre() override;
    int graba_descriptor(int32_t ide, Ccampo& campo, Cdato& valor) override;
    int32_t com_actual(int32_t ide);
    int32_t des_actual(int32_t ide);
    int32_t tipo_com(int32_t ide);
    int32_t tipo_des(int32_t ide);
    int32_t clase_com(int32_t ide);
    int32_t clase_des(int32_t ide);
    int32_t bloqueo_com(int32_t ide);

private:
    void vacia() { m_cache.fill(-1); }
    // ide, com, des, type of com, type of des, class of com, class of des, lock of com
    std::array<int32_t, 8> m_cache{-1, -1, -1, -1, -1, -1, -1, -1};
};
