// The database objects that scripts receive for a project: `docBAS` (the project; on a
// budget also its phase, scope, quantities and measurements), `docTAB` (one table: fields,
// "f" forms, header and value codes as members), `docREC` (the rows of a query) and the
// definition objects of tables, fields and indexes. Names compare without regard to case;
// arguments follow the automation rules (an integer is VT_I4, never a boolean). No Qt.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "framework/script/Cscript.h"

class Cconsulta;
class Cdato;
class Cdocumento;
class Cpresupuesto;
class Ctabla;
struct Ccampo;
struct Cindice;

class docBAS : public Cbas
{
public:
    /// An object on `proyecto` (borrowed) whose file is `archivo` (1252). `propio`, when
    /// given, is the same project opened by this object, which closes it when released.
    docBAS(Cscript* dueno, Cdocumento& proyecto, std::string archivo,
           std::unique_ptr<Cdocumento> propio);
    ~docBAS() override;

    int32_t id_de_nombre(std::string_view nombre, int32_t& id) override;
    int32_t invoca(int32_t id, uint16_t modo, const Parametros& p, Variant* r,
                   Excepcion* e) override;
    bool miembro_es_valor(int32_t id) const override;

    Cdocumento& proyecto() const { return m_proyecto; }
    /// The budget behind the project, when it is one (phase, scope, quantities).
    Cpresupuesto* presupuesto() const { return m_presupuesto; }
    int32_t defecto() const { return m_defecto; }
    bool bajo_nivel() const { return m_bajo_nivel != 0; }
    /// The script fails the call (reason 2): E_FAIL.
    int32_t falla();
    /// The script stops with `mensaje` (reason 3): S_OK.
    int32_t para(const char* mensaje);

    /// Field read in the object's currency (and, on a budget, its phase and scope). 0 or
    /// the error.
    [[nodiscard]] int lee_campo(Ctabla& t, const char* campo, int32_t ide, Cdato& valor);
    /// Checked field write (or the raw write with the low-level flag), in the object's
    /// phase and scope. 0 or the error.
    [[nodiscard]] int graba_campo(Ctabla& t, const char* campo, int32_t ide, Cdato& valor);

private:
    int32_t tabla(const Parametros& p, Variant* r);
    int32_t tabla_n(int32_t n, Variant* r);
    int32_t busca_n(const Parametros& p, Variant* r);
    int32_t moneda(const Parametros& p, Variant* r);
    int32_t edicion(uint16_t modo, const Parametros& p, Variant* r);
    int32_t invoca_presupuesto(int32_t id, uint16_t modo, const Parametros& p, Variant* r);
    int32_t cantidades(const Parametros& p, Variant* r, bool tendencias);
    int32_t mediciones(const Parametros& p, Variant* r);
    int32_t tipos(int32_t id, const Parametros& p, Variant* r);
    int32_t intercambio(bool importa, const Parametros& p, Variant* r);
    int32_t crea_por_resumen(int32_t id, const Parametros& p, Variant* r);
    int32_t graba_grafico(const Parametros& p, Variant* r);
    int32_t descompuestos(const Parametros& p, Variant* r);

    Cdocumento& m_proyecto;
    Cpresupuesto* m_presupuesto;
    std::unique_ptr<Cdocumento> m_propio;
    std::string m_archivo;
    int32_t m_defecto = 0;
    int32_t m_edicion = 0;
    int32_t m_exclusivo = 0;
    int32_t m_bajo_nivel = 0;
    int32_t m_moneda = 0;
    int32_t m_fase = 0;
    int32_t m_ambito = 0;
};

class docTAB : public Cbas
{
public:
    /// Table `tabla` of `base` (held with one reference while this lives).
    docTAB(Cscript* dueno, docBAS& base, Ctabla& tabla);
    ~docTAB() override;

    int32_t id_de_nombre(std::string_view nombre, int32_t& id) override;
    int32_t invoca(int32_t id, uint16_t modo, const Parametros& p, Variant* r,
                   Excepcion* e) override;

    /// The record a key gives (arguments from `desde`; none: the default record) in one of
    /// the lookup modes (BUSCA, BUSCA_CREA, CREA_SIEMPRE): its ide, 0 when missing, -1 when
    /// the arguments do not make a key of this table, -2 when one is neither an integer
    /// nor a text (the call is refused).
    int32_t clave(const Parametros& p, size_t desde, size_t hasta, int modo);

private:
    int32_t campo(int32_t indice, bool formato, bool por_nombre, uint16_t modo,
                  const Parametros& p, size_t desde, Variant* r);
    int32_t valor_codigo(int32_t id, uint16_t modo, const Parametros& p, Variant* r);
    int32_t crea(int32_t id, const Parametros& p, Variant* r);

    docBAS& m_base;
    Ctabla& m_tabla;
};

class docREC : public Cbas
{
public:
    /// Rows of a query of `base` (held with one reference while this lives).
    docREC(Cscript* dueno, docBAS& base);
    ~docREC() override;

    /// Opens the rows of `sql` (1252), read-only. 0 or -1 after recording the error.
    [[nodiscard]] int abre(const char* sql);

    int32_t id_de_nombre(std::string_view nombre, int32_t& id) override;
    int32_t invoca(int32_t id, uint16_t modo, const Parametros& p, Variant* r,
                   Excepcion* e) override;

private:
    // The column of an integer index or a text name; -1 when there is none.
    int columna(const Variant& v);
    // Value of column n of the current row; false when it cannot be read.
    bool lee(int n, Cdato& dato);

    docBAS& m_base;
    std::unique_ptr<Cconsulta> m_consulta;
    std::vector<std::string> m_nombres; // column names looked up, by id
};

/// A new database object (count 0) for a host: on a budget it carries the project members.
docBAS* crea_docbas(Cscript* dueno, Cdocumento& proyecto, std::string archivo,
                    std::unique_ptr<Cdocumento> propio);

/// Registers the member tables of the application's objects (Cbas::registra_miembros).
void registra_miembros_aplicacion();
/// The same for docTAB alone.
void registra_miembros_tab();

/// A field value as the "f" members write it: a reference as "code · summary", an
/// enumerated value as its domain entry, any other value as its text (1252).
std::string formatea_campo(Cdocumento& proyecto, const Ccampo& campo, const Cdato& valor);
/// The integer of an "integer" argument: VT_I4 only (scripts give integral numbers so).
bool es_entero_arg(const Variant& v);
/// A "number" argument: VT_I4 or VT_R8.
bool es_numero_arg(const Variant& v);
