// Semicolon-separated text tables (`Ccsv`) and the clipboard ("bandeja") service, whose
// platform side is the installed person's desktop (persona.h). Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/Cadena.h"

class Clis;
class Clistex;

/// One row: a default text and the fields.
class Ccsvfila
{
public:
    Ccsvfila() = default;
    Ccsvfila(const Ccsvfila&) = delete;
    Ccsvfila& operator=(const Ccsvfila&) = delete;

    /// Field i ("" beyond the row's end); with a text, field i is set first (the row
    /// grows as needed).
    const char* texto(int i, const char* nuevo = nullptr);
    /// atol of field i; with a value, the field is set to its decimal text first.
    int32_t entero(int i, const int32_t* nuevo = nullptr);
    /// Field i read as a number text (texto_a_real); with a value, the field is set first to
    /// its shortest text with the user's separators (real_texto_miles).
    double doble(int i, const double* nuevo = nullptr);
    int numero() const { return m_campos.numero(); }
    Ccadenas& campos() { return m_campos; }

private:
    Cadena m_defecto;
    Ccadenas m_campos;
};

class Ccsv
{
public:
    Ccsv();
    ~Ccsv(); // cierra
    Ccsv(const Ccsv&) = delete;
    Ccsv& operator=(const Ccsv&) = delete;

    /// Reads and parses a file; the first field's leading number, when there is one, is
    /// the number of header rows. On success the table takes the name. 0 or the
    /// reading's status.
    int lee(const char* nombre);
    /// Writes every row (a given name replaces the table's); the write's status.
    int graba(const char* nombre = nullptr);
    /// Writes the table when modified, then frees its rows and name. The write's status.
    int cierra();
    /// The row at first data row + n (index wrapped); null when there are no rows.
    Ccsvfila* fila(int n);
    /// The first data row whose second field equals the text: its position from the
    /// first data row plus one, or 0.
    int busca(const char* texto);
    /// Appends an empty row and marks the table modified.
    Ccsvfila* nueva_fila();
    /// Inserts an empty data row before data row n (n = the data rows: appends) and marks
    /// the table modified; null outside.
    Ccsvfila* inserta_fila(int n);
    /// Removes data row n and marks the table modified. 0, or -1 outside.
    int elimina_fila(int n);
    /// Marks the table modified (after a row was edited in place).
    void marca_modificada() { m_modificado = true; }

    int numero() const { return static_cast<int>(m_filas.size()); }
    int primera() const { return m_primera; }
    bool modificado() const { return m_modificado; }
    const char* nombre() const { return m_nombre.texto(); }

private:
    Cadena m_nombre;
    std::vector<std::unique_ptr<Ccsvfila>> m_filas;
    int m_primera = 0;
    bool m_modificado = false;
};

/// The text itself when it needs no quotes, else its quoted form (quotes doubled, CR
/// removed) as a temporary text.
const char* campo_csv(const char* texto);
/// Appends one row to a file (created when missing): the fields quoted as needed, joined
/// by ";" and ended by CR LF. 0, or the status of the failing open or write.
[[nodiscard]] int graba_linea_csv(const char* nombre, const Clistex& campos);

/// Clipboard scope of the person's desktop (persona.h): closes the clipboard when it opened
/// it. Without a desktop every call fails with "Al abrir bandeja".
class Cbandeja
{
public:
    Cbandeja() = default;
    ~Cbandeja();
    Cbandeja(const Cbandeja&) = delete;
    Cbandeja& operator=(const Cbandeja&) = delete;
    int abre(void* propietario = nullptr);
    /// The list emptied and filled with the format's bytes; "No hay información en la
    /// bandeja" when the format is not there.
    int lee(Clis& bytes, uint32_t formato);
    int graba(const Clis& bytes, uint32_t formato);

private:
    bool m_abierta = false;
};

int bandeja_lee(Clis& bytes, uint32_t formato);
int bandeja_graba(const Clis& bytes, uint32_t formato);
