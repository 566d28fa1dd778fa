// Workbooks (.xlsx): one written cell by cell through libxlsxwriter, and the cells of one read
// back from its zip and XML parts (shared and inline strings, numbers, booleans, formula
// results). Texts cross this layer as 1252; rows and columns count from 0. No Qt.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

/// Cell styles of the writer.
enum class Cestilo_libro : int32_t {
    normal = 0,
    negrita = 1,         // bold text
    importe = 2,         // number "#,##0.00"
    importe_negrita = 3, // bold number "#,##0.00"
    cantidad = 4,        // number "#,##0.000"
};

/// A workbook being written; nothing reaches the disk before `cierra`.
class Clibro_escritura
{
public:
    Clibro_escritura();
    ~Clibro_escritura(); // an unclosed workbook is dropped without writing
    Clibro_escritura(const Clibro_escritura&) = delete;
    Clibro_escritura& operator=(const Clibro_escritura&) = delete;

    /// Starts a workbook for the path (1252). 0, or nonzero with the error recorded.
    [[nodiscard]] int crea(const char* ruta);
    /// Adds a sheet (an empty name: the default one) and makes it current. 0 or the error.
    [[nodiscard]] int hoja(const char* nombre);
    /// Writes into the current sheet (one is added when there is none). 0 or the error.
    [[nodiscard]] int texto(int32_t fila, int32_t columna, const char* texto,
                            Cestilo_libro estilo = Cestilo_libro::normal);
    [[nodiscard]] int numero(int32_t fila, int32_t columna, double valor,
                             Cestilo_libro estilo = Cestilo_libro::normal);
    /// Width of a column of the current sheet in characters. 0 or the error.
    [[nodiscard]] int ancho(int32_t columna, double ancho);
    /// Writes the file. 0, or nonzero with the error recorded.
    [[nodiscard]] int cierra();
    bool abierto() const;

private:
    struct Cimpl;
    std::unique_ptr<Cimpl> m;
};

/// One cell read back.
struct Ccelda_libro {
    bool numero = false; // a number (booleans read as 0 and 1)
    double valor = 0;
    std::string texto; // 1252; a number's text as written in the file
};

/// The cells of a workbook read from its file.
class Clibro_lectura
{
public:
    /// Reads the workbook's sheet list. 0, or nonzero with the error recorded
    /// ("El archivo no es un libro de cálculo válido" for anything that is not one).
    [[nodiscard]] int abre(const char* ruta);
    /// Sheet names (1252), in the workbook's order.
    const std::vector<std::string>& hojas() const { return m_hojas; }
    /// Loads sheet `i`'s cells. 0 or the error.
    [[nodiscard]] int elige(int i);
    /// Rows and columns of the loaded sheet (one past the last cell that holds something).
    int32_t filas() const { return m_filas; }
    int32_t columnas() const { return m_columnas; }
    /// The cell; null when it is empty.
    const Ccelda_libro* celda(int32_t fila, int32_t columna) const;

private:
    std::string m_ruta; // native path of the file
    std::vector<std::string> m_hojas;
    std::vector<std::string> m_partes; // each sheet's part name
    std::vector<std::string> m_compartidos;
    std::map<uint64_t, Ccelda_libro> m_celdas;
    int32_t m_filas = 0, m_columnas = 0;
};

/// Whether the writer is built in.
bool libro_disponible();
