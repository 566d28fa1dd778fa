// Structured storage: `Calmacen` is one storage of an OLE compound file (the root file or
// a sub-storage), `Cflujo` one stream in a storage. libgsf cannot update a compound file
// in place, so the root loads the whole file and writes it back whole when it is closed
// after a change (a temporary file renamed over the original). Paths use "\" (or "/")
// between storages. Names are 1252 texts. No Qt.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Clis;
class Clistex;

namespace compuesto
{
struct Nodo;
} // namespace compuesto

/// Open modes (STGM flags).
constexpr uint32_t STGM_LECTURA = 0x10;   // exclusive, read
constexpr uint32_t STGM_ESCRITURA = 0x12; // exclusive, read and write
constexpr uint32_t STGM_CREA = 0x1012;    // create or replace, read and write

/// Result of the last storage call (an STG_E code, 0 for success).
extern uint32_t resultado_almacen;

/// 1 when the file is a compound file, else 0.
int es_almacen(const char* nombre);
/// Records "<text of the last result> (name)" and returns -1.
int error_almacen(const char* nombre);

class Calmacen
{
public:
    /// A storage below `padre` (borrowed, must outlive this one), or a root file.
    explicit Calmacen(Calmacen* padre = nullptr);
    ~Calmacen(); // cierra
    Calmacen(const Calmacen&) = delete;
    Calmacen& operator=(const Calmacen&) = delete;

    /// Opens the sub-storage of that name, or without parent the compound file. 0 or -1.
    [[nodiscard]] int abre(const char* nombre, uint32_t modo);
    /// Creates the sub-storage or the compound file (replacing one with STGM_CREA). 0 or -1.
    [[nodiscard]] int crea(const char* nombre, uint32_t modo);
    [[nodiscard]] int crea_o_abre(const char* nombre);
    /// Releases the storage; a root changed since it was opened is written back. 0, or -1
    /// when that write failed.
    int cierra();
    bool abierto() const;

    int copia_a(Calmacen& otro);
    int copia_elemento(Calmacen& destino, const char* camino, const char* nuevo = nullptr);
    int mueve_elemento(Calmacen& destino, const char* camino, const char* nuevo = nullptr);
    int renombra(const char* camino, const char* nuevo);
    int elimina(const char* camino);
    /// 1 exists, 0 not, -1 on another failure (2, access denied, does not occur here).
    int existe(const char* camino, bool almacen);
    int64_t longitud_flujo(const char* camino);
    /// Names of the sub-storages (or streams) matching the pattern, in enumeration order.
    int lista(const char* patron, std::vector<std::string>& salida, bool almacenes);
    /// Whole stream into a list, checking a version text and the scrambler key when asked.
    int lee_flujo(const char* camino, Clis& lista, bool clave, const char* version = nullptr,
                  int largo_version = 16);
    /// The list as a new stream (header and scrambling as arcgraba), storages made as
    /// needed.
    int graba_flujo(const char* camino, const Clis& lista, bool clave,
                    const char* cabecera = nullptr, int largo_cabecera = 16);
    int lee_bytes(const char* camino, void* buffer, int64_t n, int64_t posicion = -1);
    int graba_bytes(const char* camino, const void* buffer, int64_t n, int64_t posicion = -1);

    const char* nombre() const { return m_nombre.c_str(); }

private:
    friend class Cflujo;
    struct Documento;
    compuesto::Nodo* nodo() const { return m_nodo; }
    void modificado();
    compuesto::Nodo* desciende(const std::string& camino, std::string& ultimo, bool crea);

    Calmacen* m_padre;
    std::string m_nombre;
    std::shared_ptr<Documento> m_documento;
    compuesto::Nodo* m_nodo = nullptr;
    uint32_t m_modo = 0;
};

class Cflujo
{
public:
    explicit Cflujo(Calmacen* padre);
    ~Cflujo();
    Cflujo(const Cflujo&) = delete;
    Cflujo& operator=(const Cflujo&) = delete;

    [[nodiscard]] int crea(const char* nombre, uint32_t modo);
    [[nodiscard]] int abre(const char* nombre, uint32_t modo);
    [[nodiscard]] int crea_o_abre(const char* nombre);
    int cierra();

    int posiciona(int64_t desplazamiento, int origen);
    int64_t posicion() const { return m_posicion; }
    int64_t longitud() const;
    int pon_longitud(int64_t tam);
    /// Bytes read at the position (-1: the current one), converted from code page 850 when
    /// the flag is set; -1 on failure.
    int64_t lee(void* buffer, int64_t n, int64_t posicion = -1);
    int lee_exacto(void* buffer, int64_t n, int64_t posicion = -1);
    /// 0 with a line, 1 at the end; a longer line is cut at tam - 1 bytes.
    int lee_linea(char* buffer, int tam, int64_t posicion = -1);
    int lee_resto(Clis& lista, int64_t posicion = -1);
    int lee_lista(Clis& lista, int64_t posicion = -1);
    int lee_campo(Clis& lista, const char* separadores, int64_t posicion = -1);
    int salta_hasta(const char* separadores, int64_t posicion = -1);
    /// Writes n bytes (a converted copy when the flag is set); 0 or -1.
    int graba(const void* buffer, int64_t n, int64_t posicion = -1);
    int graba_datos(const Clis& lista, int64_t posicion = -1);
    int graba_texto(const char* texto);
    int graba_lista(const Clis& lista, int64_t posicion = -1);
    int imprime(const char* formato, ...) __attribute__((format(printf, 2, 3)));

    bool abierto() const { return m_nodo != nullptr; }
    /// Nonzero: bytes go to code page 850 on writing and back to 1252 on reading.
    int32_t pagina_codigo = 0;

private:
    int cerrado();
    Calmacen* m_padre;
    std::string m_nombre;
    std::shared_ptr<Calmacen::Documento> m_documento;
    compuesto::Nodo* m_nodo = nullptr;
    uint32_t m_modo = 0;
    int64_t m_posicion = 0;
};
