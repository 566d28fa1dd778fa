// The code-keyed table classes: by a code (Ctabcod), by a type and a code (Ctabtipcod,
// the label table) and by a type, a class and a code (Ctabtipcla, the concept table). They
// normalise codes (blanks removed, apostrophes made acute accents, wildcard codes expanded
// to the next free code), create records by code and copy them by code. Texts are 1252.
// No Qt.
#pragma once
#include <string>

#include "app/db/Ctabla.h"

class Ctabcod : public Ctabla
{
public:
    /// Adds "Código" (the first key field, kind 10 of 16) and the unique index "indcod".
    Ctabcod(Cbasedatos& bd, const Cdeftab& def);

    int32_t copia_registro(Ctabla& origen, int32_t ide_origen,
                           Copciones_traslado& opciones) override;
    int graba_descriptor(int32_t ide, Ccampo& campo, Cdato& valor) override;
    /// The computed columns of the code tables keyed by a code or by a type and a code:
    /// `_codres` ("code · summary", the code alone without a summary) and, for the second,
    /// `_tipcod` ("type·code"; empty without a code). Other names as the base.
    int valor_calculado(int32_t clave, const char* nombre, Cdato& valor) override;
    int normaliza_codigo(std::string& codigo, int32_t& tipo, int32_t& clase, bool expande) override;
    int32_t crea_codigo(const char* codigo, int32_t tipo, int32_t clase) override;
    int32_t copia_codigo(Ctabla& origen, int32_t ide_origen, Copciones_traslado& opciones,
                         const char* codigo, int32_t tipo, int32_t clase) override;
    int32_t duplica(int32_t ide, Copciones_traslado& opciones) override;

    /// Writes a value into the field "_val" of the row with that code, creating the row
    /// when missing (the project settings of the header table). 0 or the error.
    [[nodiscard]] int pon_valor(const char* codigo, Cdato& valor);
    [[nodiscard]] int pon_valor_doble(const char* codigo, double x);
    [[nodiscard]] int pon_valor_entero(const char* codigo, int32_t i);
    [[nodiscard]] int pon_valor_texto(const char* codigo, const char* texto);

protected:
    struct Sin_clave {
    };
    /// The ordered table only: the type and class tables add their own code field.
    Ctabcod(Cbasedatos& bd, const Cdeftab& def, Sin_clave);
    /// Which keys the class reads with a code: 0 code, 1 type, 2 type and class.
    virtual int claves() const { return 0; }
    /// The type and class stored in a record (as the class keeps them).
    void lee_tipo_clase(int32_t ide, int32_t& tipo, int32_t& clase);
    int32_t busca_normalizado(const std::string& codigo, int32_t tipo, int32_t clase) override;
    /// The pattern's next free code, or the code made from the pattern. 0 or the error.
    int expande_patron(std::string& codigo, int32_t tipo, int32_t clase);
};

class Ctabtipcod : public Ctabcod
{
public:
    /// The label table: "Código" `cod`, "Tipo" `tip`, "indtipcod" and "indtip".
    Ctabtipcod(Cbasedatos& bd, const Cdeftab& def);

    int normaliza_codigo(std::string& codigo, int32_t& tipo, int32_t& clase, bool expande) override;

protected:
    int claves() const override { return 1; }
    int32_t busca_normalizado(const std::string& codigo, int32_t tipo, int32_t clase) override;
};

class Ctabtipcla : public Ctabcod
{
public:
    /// The concept table: `cod`, `tip`, `cla`, "indtipclacod", "indtipcla", "indtip".
    Ctabtipcla(Cbasedatos& bd, const Cdeftab& def);

    int normaliza_codigo(std::string& codigo, int32_t& tipo, int32_t& clase, bool expande) override;

protected:
    int claves() const override { return 2; }
    int32_t busca_normalizado(const std::string& codigo, int32_t tipo, int32_t clase) override;
};

/// A pattern code made a code: '*' dropped, '?' 'A', '#' '0', a bracketed set 'X'.
std::string patron_a_codigo(const std::string& patron);
