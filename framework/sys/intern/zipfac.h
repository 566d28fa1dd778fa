// The zip facility: minizip with the system's rules (names as stored bytes, "/"
// separators, DOS times in local time, folder entries ending in "/"). Paths on the
// disk side are native UTF-8 names. Result codes are turned into text by `mensaje`.
#pragma once
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace zipfac
{

enum Codigo : int {
    ZF_OK = 0,
    ZF_ARGUMENTO = 1, // bad argument or no archive
    ZF_ABRIR = 2,     // the archive cannot be opened or created
    ZF_LEER = 3,      // a read of the archive or of a source file failed
    ZF_ESCRIBIR = 4,  // a write failed
    ZF_DATOS = 5,     // corrupt archive or CRC mismatch
    ZF_INDICE = 6,    // no item at that index
    ZF_CERRAR = 7,    // closing the archive failed
};

/// Spanish text of a result code.
std::string mensaje(int codigo);

/// One item as the archive holds it.
struct Item {
    int indice = 0;
    std::string nombre; // stored bytes (code page 850 for our archives), "/" separators
    uint32_t atributos = 0;
    std::tm hora{};          // local time, two-second grain
    uint64_t tamano = 0;     // bytes once extracted
    uint64_t comprimido = 0; // bytes stored in the archive
    bool carpeta = false;    // name ends in "/" or the directory attribute is set
};

class Escritor
{
public:
    Escritor();
    ~Escritor(); // closes the archive
    Escritor(const Escritor&) = delete;
    Escritor& operator=(const Escritor&) = delete;

    /// Creates (replacing) the archive at a native path.
    int crea(const std::string& nativo);
    /// Adds the file at a native path under the stored name, with its time.
    int agrega_archivo(const std::string& origen, const std::string& nombre);
    /// Adds a folder entry (the name gets a final "/"); the time is the folder's, or now.
    int agrega_carpeta(const std::string& origen, const std::string& nombre);
    int cierra();
    bool abierto() const;

private:
    void* m_zip = nullptr;
};

class Lector
{
public:
    Lector();
    ~Lector(); // closes the archive
    Lector(const Lector&) = delete;
    Lector& operator=(const Lector&) = delete;

    int abre(const std::string& nativo);
    int cierra();
    bool abierto() const;
    int numero() const { return static_cast<int>(m_posiciones.size()); }
    int item(int i, Item& salida);
    /// Extracts item i to a native path through a temporary file renamed at the end, so
    /// a failure leaves no partial file. The CRC is checked.
    int extrae(int i, const std::string& destino);
    /// Reads every item through to check its data and CRC.
    int verifica();

private:
    int situa(int i);
    void* m_unz = nullptr;
    struct Posicion {
        uint64_t directorio;
        uint64_t numero;
    };
    std::vector<Posicion> m_posiciones;
};

} // namespace zipfac
