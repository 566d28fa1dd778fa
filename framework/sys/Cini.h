// Settings store: sorted lines "key=value" loaded from one settings file and written back
// when something changed; each user gets a file of his own, found through a shared
// "usuarios.ini" or a local "inis" folder and seeded from the program's default file.
// Keys are whole keys; the section wrappers are in regini.h. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Clis;
class Clistex;

class Cini
{
public:
    Cini();
    ~Cini(); // saves a modified store unless in library mode
    Cini(const Cini&) = delete;
    Cini& operator=(const Cini&) = delete;

    /// Loads the store from `nombre`, or, without a name, from the user's settings file
    /// (see the .cpp). A missing or unreadable file gives an empty store. 0.
    int abre(const char* nombre = nullptr);
    /// Writes the store to `nombre` (always) or, without a name, to its own file when
    /// modified (and to the local "inis" copy). Through a temporary file renamed over
    /// the old one. 0 with the change counter cleared, or -1 after recording the write
    /// failure; the store stays modified then.
    [[nodiscard]] int graba(const char* nombre = nullptr);
    /// graba() when modified and not in library mode.
    [[nodiscard]] int graba_si_modificado();

    /// Binary search for a line starting with key + "=": position + 1 with the position
    /// in `pos`, or 0 with the insertion position in `pos`.
    int busca_clave(const char* clave, int& pos) const;
    /// Value as a temporary text; the default when absent or empty.
    const char* lee(const char* clave, const char* defecto) const;
    int32_t lee_entero(const char* clave, int32_t defecto) const;
    double lee_real(const char* clave, double defecto) const;
    /// Blank-separated numbers into a list of int32 (int16, bytes): the list is replaced
    /// when the key exists, left as it was otherwise. 0.
    int lee_enteros(const char* clave, Clis& lista) const;
    int lee_cortos(const char* clave, Clis& lista) const;
    int lee_bytes(const char* clave, Clis& lista) const;
    /// Exactly n stored bytes into the buffer; "Fuera de límites" (buffer unchanged)
    /// when fewer are stored or the key is absent.
    int lee_datos(const char* clave, void* buffer, int n) const;
    int lee_datos_lista(const char* clave, Clis& lista) const;
    /// "name,number" pairs (or bare numbers) into names and int32 values.
    int lee_textos_enteros(const char* clave, Clistex& nombres, Clis& valores) const;

    /// Sets the line of the key (a null value leaves it empty); raises the change count.
    int pon(const char* clave, const char* valor);
    int pon_entero(const char* clave, int32_t valor);
    int pon_real(const char* clave, double valor);
    int pon_enteros(const char* clave, const Clis& lista);
    int pon_cortos(const char* clave, const Clis& lista);
    int pon_bytes(const char* clave, const Clis& lista);
    int pon_datos(const char* clave, const void* buffer, int n);
    int pon_datos_lista(const char* clave, const Clis& lista);
    int pon_textos_enteros(const char* clave, const Clistex& nombres, const Clis& valores);

    /// The keys that start with the prefix (ignoring case), without the prefix, in line
    /// order, into `salida` (emptied first). 0.
    int lista_claves(const char* prefijo, Clistex& salida) const;

    int numero() const { return static_cast<int>(m_lineas.size()); }
    const char* linea(int i) const { return m_lineas[i].c_str(); }
    /// Folder named by "dir_inis" when the store was found through "usuarios.ini".
    const char* carpeta() const { return m_carpeta.c_str(); }
    const char* archivo() const { return m_archivo.c_str(); }
    int32_t modificado() const { return m_modificado; }

private:
    int lee_lista(const char* clave, Clis& lista, int tam) const;
    int pon_lista(const char* clave, const Clis& lista, int tam);

    std::vector<std::string> m_lineas;
    std::string m_carpeta;
    std::string m_archivo;
    int32_t m_modificado = 0;
};

/// The program's store, opened by start-up and saved at exit.
Cini& ini_programa();
