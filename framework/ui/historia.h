// The list of recently opened files (at most 16 entries, most recent first), kept in the
// settings as "historia%d" of section "actual", relative to the user's private folder.
#pragma once
#include <cstdint>
#include <string>

class Cmenu;

class Chistoria
{
public:
    Chistoria();
    virtual ~Chistoria();
    Chistoria(const Chistoria&) = delete;
    Chistoria& operator=(const Chistoria&) = delete;

    /// Rebuilds the entries' items of a menu: every item from `primera` on goes, then one item
    /// per entry ("&%d %s", ids from `primera`, level 3).
    virtual void menu(Cmenu& menu, std::int32_t primera);
    /// The full path of the entry of a menu command id (temporary text); null outside.
    virtual const char* camino(std::int32_t orden);
    /// Loads the entries from the settings, dropping files that no longer exist.
    virtual void carga();
    /// Stores the entries in the settings and frees them.
    void graba();
    /// Puts a file at the head (an entry equal ignoring case moves up instead).
    void agrega(const char* camino);
    /// Resolves every entry against a folder and stores it again relative to the private
    /// folder.
    void rebasa(const char* carpeta);
    /// The menu texts of the entries ("&%d %s" with the short path), in order; the menu of
    /// the main frame shows them from `primera_orden` on.
    int textos_menu(std::string textos[16]) const;

    static constexpr int MAXIMO = 16;
    std::int32_t m_primera_orden = 0;
    std::string m_entradas[MAXIMO];
    int m_huecos = MAXIMO;
};
