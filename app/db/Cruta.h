// Record routes: a path from a table through reference fields to the field whose value a
// control shows or edits ("con.uni.res", "val|ALTURA.val1", "car.res#c"), parsed once against
// the database's dictionaries, then read, written, labelled and turned into the search of a
// filled-in search form. The search is built with bound parameters: what the person typed
// is never part of the statement's text, operators are checked against a fixed set and
// numbers are parsed. Controls are reached through Ccontroles_ruta, which the window layer
// implements. Texts are 1252. No Qt.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ado/Valor.h"

class Cbasedatos;
class Cdato;
class Ctabla;
struct Ccampo;

/// Display modes of a route.
inline constexpr int32_t RUTA_CODIGO_RESUMEN = 0;
inline constexpr int32_t RUTA_CODIGO = 1;
inline constexpr int32_t RUTA_RESUMEN = 2;

struct Cruta {
    int32_t numero = 0;                     // fields in the path
    std::array<Ccampo*, 4> pasos{};         // the first field first
    Ccampo* ultimo = nullptr;               // the field whose value is shown
    Ctabla* destino = nullptr;              // the table the last field references
    int32_t fijo = 0;                       // fixed record of the first step
    char letra = 0;                         // control letter ('C' a choice list)
    int32_t tipo_valor = 0;                 // valtip ide when the route names a value type
    int32_t modo = RUTA_CODIGO_RESUMEN;     // display mode
    int32_t tipo_eleccion = 0;              // concept type offered by the picker
    int32_t control = 0;                    // id of the bound control
    int32_t muestra_codigo = 0;             // option 'c'
    int32_t alineacion = -1;                // option 'a'
    Ctabla* inicio = nullptr;               // the table the route starts from

    /// Parses a route from the database. 0, or nonzero (count 0) when it is not one;
    /// "Campo no encontrado" and "Ruta incorrecta" are recorded.
    int analiza(Cbasedatos& bd, const char* texto, int32_t id);
    /// Parses a route relative to a table.
    int analiza_en(Ctabla& tabla, const char* texto, int32_t id);
    /// The route as text ("con.uni.res"); empty for an empty route.
    std::string texto() const;
    /// The labels of its fields joined by ". ".
    std::string etiqueta() const;
    /// The value type's name, else the label of the last field.
    std::string etiqueta_final() const;
    /// The value at the end of the route for a record (empty for key 0). 0 or the error.
    [[nodiscard]] int valor(int32_t clave, Cdato& salida) const;
    /// The value as the text a control shows (codes and summaries of references, the item
    /// of a choice). 0 or the error.
    [[nodiscard]] int texto_valor(int32_t clave, Cdato& salida) const;
    /// Writes through the route; `previo` (may be null) is the concurrency check.
    [[nodiscard]] int graba_texto(int32_t clave, const char* texto, const Cdato* previo) const;
    [[nodiscard]] int graba(int32_t clave, Cdato& valor, const Cdato* previo) const;
    /// The record a typed text names: its ide, 0 for none, -1 when the route does not end
    /// at a table it can be picked from.
    int32_t elige(const char* texto) const;
    /// Writes what the person typed, resolving references and choices. 0 or the error.
    [[nodiscard]] int pon_texto(int32_t clave, const char* texto, const Cdato* previo) const;
    /// Whether a write for the record can reach its field: a key, and every record the route
    /// passes through (a fixed relation is made by the write).
    bool escribible(int32_t clave) const;
    /// Whether the typed text of this route names a record (a reference shown as code and
    /// summary).
    bool es_referencia() const;

private:
    int analiza_fijo(Ctabla& inicio, const std::string& codigo, const char* texto);
    int32_t clave_inicial(int32_t clave, int modo) const;
};

/// A list cell filled from a route.
struct Ccelda_ruta {
    std::string texto;
    int32_t alineacion = -1;
    const char* icono = nullptr; // the check icons of a truth value
};
/// Fills a list cell. 0 or the read error.
[[nodiscard]] int celda(Ccelda_ruta& celda, const Cruta& ruta, int32_t clave);

/// The controls of the window a route list binds.
class Ccontroles_ruta
{
public:
    virtual ~Ccontroles_ruta() = default;
    /// The control's text.
    virtual std::string texto(int32_t id) = 0;
    /// Check state or selected item.
    virtual int32_t marca(int32_t id) = 0;
    virtual void pon_texto(int32_t id, const char* texto) = 0;
    virtual void pon_marca(int32_t id, int32_t valor) = 0;
    virtual void pon_seleccion(int32_t id, int32_t posicion) = 0;
    /// Hands the value to an edit field ("E" interface); false when the control has none.
    virtual bool pon_valor(int32_t id, const Cdato& valor) = 0;
    /// The value the edit field holds (the previous value of a write); false without one.
    virtual bool valor(int32_t id, Cdato& valor) = 0;
    /// Shows the recorded last error.
    virtual void muestra_error() = 0;
    /// Enables or disables the control.
    virtual void habilita(int32_t id, bool si) = 0;
};

/// A control's change notice.
struct Ccambio_control {
    int32_t id = 0;
    int32_t entero = 0;      // a check state or a selected item
    const char* texto = "";  // the text of any other control
    const void* bytes = nullptr; // the byte block of a long-binary control
    int32_t largo = 0;
};

/// The statement of a search with its parameters, in order, and its description lines.
struct Cfiltro_ruta {
    std::string sql;
    std::vector<ado::Valor> parametros;
    std::vector<std::string> descripcion;
};

class Crutas
{
public:
    Crutas(Ccontroles_ruta* ventana, int32_t valor) : ventana(ventana), valor(valor) {}

    /// The index of the route bound to the control, -1 when none.
    int busca(int32_t id) const;
    /// Sets the pick type of the route of a control; 1 with the internal check when none.
    int pon_tipo(int32_t tipo, int32_t id);
    /// Shows the route at an index in its control. 0 or the read error.
    int muestra(int indice, int32_t clave);
    /// Shows the route of a control with its code-and-summary partner.
    int muestra_control(int32_t id, int32_t clave);
    /// Enables the control of the route at an index when `si` and the route can be written
    /// for the record; disables it otherwise.
    void habilita(int indice, int32_t clave, bool si);
    /// Writes a control's change through its route and shows the stored value again. 0.
    int toma(const Ccambio_control& cambio, int32_t clave);
    /// Builds the search over the concept table from the controls. 0 (an empty `sql`
    /// when nothing was filled in), or -1 after recording a bad criterion.
    [[nodiscard]] int filtro(Cfiltro_ruta& salida);

    std::vector<Cruta> rutas;
    Ccontroles_ruta* ventana = nullptr;
    int32_t valor = 0;
    Ctabla* principal = nullptr; // the search's main table
};

/// Splits a leading comparison operator (<, >, =, <=, >=, <>) off a criterion; "" when it
/// has none. Anything else is left to the operand.
std::string separa_operador(std::string& texto);
