// The parametric catalogue appended to a parametric library file: the library script, one
// block per family (script, kind of its combination list, the list), the index of families
// and the trailer. All integers are u32 little-endian and offsets absolute in the file.
// A block is a u32 byte count and its bytes; bytes that begin with CAT_COMPRIMIDO are a DCL
// implode stream. Catalogues are read as data: nothing in them is loaded as code, their
// scripts run in the restricted family script engine. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

/// First u32 of a compressed block.
inline constexpr uint32_t CAT_COMPRIMIDO = 123456789;
/// Longest family code of the index (12-byte field with its terminator).
inline constexpr size_t CAT_MAX_CODIGO = 11;
/// Largest block once expanded; a bigger one is taken for a damaged catalogue.
inline constexpr size_t CAT_MAX_EXPANDIDO = 64u << 20;

/// One family of a catalogue: its index code (cut at "$"), its script without the leading
/// "js", the kind of its combination list and the list (one byte per parameter).
struct Cfamilia_cat {
    std::string codigo;
    std::string guion;
    int32_t tipo = 0;
    std::vector<int8_t> lista;
};

/// The script without its comments: block and line comments are removed outside string
/// literals (double or single quotes, backslash escapes) and regular expression literals;
/// the line feed after a line comment stays, and so does an unclosed block comment.
std::string quita_comentarios(const std::string& guion);

/// The index code of a concept code: up to its first "$".
std::string codigo_catalogo(const std::string& codigo);

/// Appends to `salida` (the bytes of the template library) the catalogue of `libreria` and
/// `familias`, these in index order (their scripts and the library as given: the caller
/// removes comments). 0, or the error for a code longer than CAT_MAX_CODIGO or a failed
/// compression; `salida` is untouched on failure.
[[nodiscard]] int escribe_catalogo(std::string& salida, const std::string& libreria,
                                   const std::vector<Cfamilia_cat>& familias);

/// A catalogue read from a library file.
class Ccatalogo_par
{
public:
    /// Reads the file and checks its trailer, index and library block. 0 or the error.
    [[nodiscard]] int abre(const std::string& ruta);
    /// The same over bytes in memory.
    [[nodiscard]] int abre_datos(std::string datos);
    void cierra();
    bool abierto() const { return m_abierto; }
    const std::string& ruta() const { return m_ruta; }

    /// The library script (expanded).
    const std::string& libreria() const { return m_libreria; }
    /// The index: codes with their family offsets, in file order.
    const std::vector<std::pair<std::string, uint32_t>>& indice() const { return m_indice; }
    uint32_t posicion_libreria() const { return m_l; }
    uint32_t posicion_indice() const { return m_i; }

    /// The family of a code (cut at "$"): 0 with it; 1 when the index does not hold it
    /// (nothing recorded); -1 after recording a damaged block.
    [[nodiscard]] int familia(const std::string& codigo, Cfamilia_cat& f) const;
    /// The family of index entry n. 0 or -1 after recording.
    [[nodiscard]] int familia_n(size_t n, Cfamilia_cat& f) const;

private:
    int dano(const char* parte) const;
    /// The block at `pos` (expanded when compressed), and the position after it.
    int bloque(uint32_t pos, std::string& salida, uint32_t& siguiente, const char* parte) const;
    bool u32(uint32_t pos, uint32_t& v) const;

    std::string m_datos, m_ruta, m_libreria;
    std::vector<std::pair<std::string, uint32_t>> m_indice;
    uint32_t m_l = 0, m_i = 0;
    bool m_abierto = false;
};
