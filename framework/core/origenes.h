// Data origins: named files that the measurement subsystem reads data from, kept in the
// settings (section "origenData", keys "data<n>" = "name|path|third|fourth"), paths relative
// to the data folder. Texts are 1252. No Qt.
#pragma once
#include <string>
#include <vector>

/// The origins, position by position.
class Ctextos
{
public:
    /// Loads the origin of position n from the settings. 0 whether it was accepted or not;
    /// -1 when the setting is missing or empty.
    int lee(int posicion);
    /// An origin from "name|path|third|fourth": appended (position -1, or at or beyond the
    /// count) or replacing the texts of the origin at that position, whose path must be the
    /// same. -1 after recording the error when the path is empty or no file is there, or when
    /// the path differs from the one at the position.
    [[nodiscard]] int pon(const char* linea, int posicion = -1);
    /// Writes the origin of a position to the settings and saves the settings file. 0, or
    /// the store's nonzero status (its error recorded) when either step fails.
    [[nodiscard]] int graba(int posicion);
    /// Position of the first origin with that path (made relative to the data folder), or -1.
    int busca(const char* camino) const;
    int numero() const { return static_cast<int>(m_caminos.size()); }
    /// Path (relative to the data folder), name, third and fourth texts; "" beyond the end.
    const char* camino(int posicion) const;
    const char* texto2(int posicion) const;
    const char* texto3(int posicion) const;
    const char* texto4(int posicion) const;
    /// Empties the lists. 0.
    int libera();
    /// Writes every origin to the settings, then empties the lists.
    void cierra();

private:
    std::vector<std::string> m_caminos;
    std::vector<std::string> m_nombres;
    std::vector<std::string> m_terceros;
    std::vector<std::string> m_cuartos;
};

/// A path relative to the data folder when it lies inside it; the path itself otherwise.
std::string camino_relativo_datos(const char* camino);
