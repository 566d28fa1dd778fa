// The registry of concept types and classes of an open project document: for every type
// and class its number, code, summary, icon, the table object of its entities and the panel
// registered for it; built from the document's entity tables and the icon setting. Texts
// are 1252. Headless: a panel is only a borrowed pointer. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Cdocumento;
class Ctabla;
class venCON;

/// Icon setting used when section tabtipcla, key ico is absent.
inline constexpr const char* ICONOS_DEFECTO =
    "1;0;2|1;1;3|1;2;4|2;0;49|2;1;43|2;2;44|3;0;596|3;1;597|3;2;600|";

/// A registered type: its entity table (owned by the document) and its panel (borrowed).
struct Ctipo_reg {
    int32_t tipo = 0;
    Ctabla* tabla = nullptr;
    venCON* ventana = nullptr;
};

/// A class of a type; class 0 is the entry of the type itself.
struct Cclase_reg {
    int32_t tipo = 0;
    int32_t clase = 0;
    std::string codigo;  // at most 255 characters
    std::string resumen; // at most 255 characters
    int32_t icono = 0;   // 0: none of its own
    int32_t cuenta = 0;  // valid after Ctabtip::cuenta_conceptos
    Ctabla* tabla = nullptr;
};

class Ctabtip
{
public:
    explicit Ctabtip(Cdocumento* documento = nullptr) : m_documento(documento) {}

    /// Empties and rebuilds the registry from the owner document.
    void carga();
    /// Fills the lists from the tables of `documento` and applies the icon setting.
    static void construye(std::vector<Ctipo_reg>& tipos, Cdocumento& documento,
                          std::vector<Cclase_reg>& clases);
    void libera();

    const std::vector<Ctipo_reg>& tipos() const { return m_tipos; }
    const std::vector<Cclase_reg>& clases() const { return m_clases; }

    /// Index of the type entry (class entry); -1 when not registered.
    int indice_tipo(int32_t tipo) const;
    int indice_clase(int32_t tipo, int32_t clase) const;
    /// Class entries of the type with a nonzero class.
    int num_clases(int32_t tipo) const;
    /// The class's icon, else the type's, else 0.
    int32_t icono_numero(int32_t tipo, int32_t clase) const;
    /// The icon reference text of `icono_numero` (1 in place of 0); size 0 small, 4 large,
    /// 2 the small one in overlay form. Temporary text.
    const char* icono(int32_t tipo, int32_t clase, int tamano) const;
    /// Class summary (joined: "type · class"), or the type's summary, or "Desconocido".
    /// Temporary text.
    const char* resumen(int32_t tipo, int32_t clase, bool junto) const;
    /// Class code (joined: "type · class"), or the type's code; null for an unknown type.
    /// Temporary text.
    const char* codigo(int32_t tipo, int32_t clase, bool junto) const;
    /// The type's table; null when not registered.
    Ctabla* objeto_tipo(int32_t tipo) const;
    /// The class table; null when none.
    Ctabla* tabla_clase(int32_t tipo, int32_t clase) const;
    /// Registers (null: unregisters) the type's panel. 0, or 1 for an unknown type.
    [[nodiscard]] int pon_ventana(int32_t tipo, venCON* ventana);
    venCON* ventana(int32_t tipo) const;

    /// A type number from a number or a table name (ignoring case); 0 when none.
    int32_t tipo_de_texto(const char* texto) const;
    /// Index of the class entry a text names ("9.3", "9", "ped", "doc·..."), -1 when none.
    int clase_de_texto(const char* texto) const;
    /// The same with the pair: 0 and -1 in both when not found.
    int tipo_clase_de_texto(const char* texto, int32_t& tipo, int32_t& clase) const;

    /// Stores every icon as the setting. 0 or the store's error.
    [[nodiscard]] int graba_iconos() const;
    /// Applies the icon setting (or its default) over the present icons.
    void lee_iconos();
    /// Stores the default setting and applies it. 0 or the store's error.
    [[nodiscard]] int iconos_defecto();

    /// Counts the concepts of every pair (type entries count the whole type). Null, or the
    /// error text of the failed query (then every count is 0).
    const char* cuenta_conceptos(Cdocumento& documento);

private:
    static void aplica_iconos(std::vector<Cclase_reg>& clases, const char* texto);

    Cdocumento* m_documento;
    std::vector<Ctipo_reg> m_tipos;   // sorted by type
    std::vector<Cclase_reg> m_clases; // sorted by type, then class; class 0 first
};

/// The icon reference text of an icon number of the concept-type strips; null for 0.
const char* texto_icono_tipo(int32_t icono, int tamano);
/// The concept type of a type or class table; 0 for any other table.
int32_t tipo_de_tabla(const Ctabla& tabla);
/// The small icon text of exactly that pair in `documento` (own icon, 1 when 0); null with
/// "No encontrado" recorded when the pair does not exist.
const char* icono_de_documento(Cdocumento& documento, int32_t tipo, int32_t clase);
/// The pair of the class entry at `indice` in `documento`: 0, or 1 with "No encontrado".
[[nodiscard]] int clase_de_indice(int32_t& clase, int32_t& tipo, Cdocumento& documento, int indice);

/// The class check: every concept whose class is negative or above the classes of its type
/// (for type 0, the number of registered types) is reported to the output channel as
/// "Clase incorrecta (ide: type.class)" and given class 0 ("Corregido.", or "ERROR: ..." when
/// the write fails, and the check goes on). The number of concepts repaired, or -1 when the
/// concepts cannot be read (the error recorded).
int comprueba_clases(const Ctabtip& tipos, Cdocumento& documento);
