// The quick search of a document window: the condition over the concept table built from
// the typed code and summary, and the history of the last 25 searches kept in the settings
// (section pan, keys bushis1 to bushis25, "type~class~code~summary"). Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

/// Entries kept.
inline constexpr int MAX_HISTORIA_BUSQUEDA = 25;

/// One quick search.
struct Cbusqueda_rapida {
    int32_t tipo = 1;    // < 0: every type
    int32_t clase = 0;   // 0: every class of the type
    std::string codigo;  // code field
    std::string resumen; // summary field
};

/// The searches of the history, most recent first.
class Chistoria_busqueda
{
public:
    /// Reads the non-empty keys bushis1..25 of section pan.
    void lee();
    /// Writes the first 25 entries as bushis1 on. 0 or the store's error.
    [[nodiscard]] int graba() const;
    /// Puts the search at the head (an equal entry leaves its place), keeping 25.
    void agrega(const Cbusqueda_rapida& b);
    const std::vector<std::string>& entradas() const { return m_entradas; }

    /// "type~class~code~summary", cut at 255 characters.
    static std::string texto_entrada(const Cbusqueda_rapida& b);
    /// The four fields of an entry (missing ones empty or 0).
    static Cbusqueda_rapida lee_entrada(const std::string& entrada);

private:
    std::vector<std::string> m_entradas;
};

/// The settings of the quick search.
struct Cajustes_busqueda {
    bool codigo_y_resumen = true; // estado_buscodyres: code in cod and summary in res
    bool comodin = true;          // panbus_comodin: wildcards added to a text without any
};

/// The condition of a quick search as the program shows and keeps it: " where  tip=1 and
/// con.cod LIKE \"E0*\"" (file-style wildcards, texts between double quotes), with `b`'s
/// texts completed with wildcards as the settings say. Empty for no condition.
std::string condicion_busqueda(Cbusqueda_rapida& b, const Cajustes_busqueda& a);
/// The query text as the program shows it: the condition with SQL wildcards, then
/// "select ide from con %s order by cod,ide".
std::string texto_busqueda(const Cbusqueda_rapida& b, const Cajustes_busqueda& a);
/// The query that runs it: the same condition with the texts as '?' parameters (their
/// values in `valores`, SQL wildcards) and "order by cod,ide".
std::string consulta_busqueda(const Cbusqueda_rapida& b, const Cajustes_busqueda& a,
                              std::vector<std::string>& valores);
