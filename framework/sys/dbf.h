// dBase III tables (.dbf) with their memo file (.dbt), read and written whole, and their
// "DBF|...", "C..|...", "R....|..." text form. Serves the script built-ins and the
// attribute tables of shapefiles, so it sits below both. Bytes are kept as they are (1252).
// No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/lis.h"

/// One field of a table.
struct Ccampodbf {
    char nombre[11];  // up to 10 characters
    char tipo;        // 'C', 'N', 'F', 'M'; others are kept as text
    int32_t longitud; // bytes in a record
    int32_t decimales;
    int32_t desplazamiento; // inside a record, after the deletion flag
};

/// Version bytes written: a plain table and one with a memo file.
constexpr uint8_t DBF_SIN_MEMO = 0x03;
constexpr uint8_t DBF_CON_MEMO = 0x8B;
/// Block size of the memo files written.
constexpr int32_t DBF_BLOQUE_MEMO = 512;

/// One table in memory.
class Cdbf
{
public:
    /// Reads the table file and, when its version byte asks for one, the memo file beside it
    /// (extension "dbt"). 0; -1 for a file shorter than 32 bytes or whose header counts,
    /// offsets or widths do not fit the file ("Archivo DBF corrupto"); the file layer's
    /// status when a file cannot be read.
    [[nodiscard]] int lee(const char* archivo);
    /// Appends the text form: the header line, one line per field, one per record that is not
    /// deleted; lines end with CR LF. 0, or -1 when memory fails.
    [[nodiscard]] int a_texto(Clis& texto) const;
    /// Builds the table and its memo from a text form (replacing what the object held).
    /// 0, or -1 for a field the format cannot hold.
    [[nodiscard]] int de_texto(const char* texto);
    /// Writes the table and, when there are memos, the memo file beside it. A table built
    /// from a text without fields writes nothing. 0 or the first failing write's status.
    [[nodiscard]] int graba(const char* archivo) const;

    /// The trimmed text of a field of a record (from 0); memo fields give the memo text.
    /// Empty when the record or field is out of range or lies beyond the file.
    std::string valor(int registro, int campo) const;
    /// True when the record's deletion flag is "*".
    bool borrado(int registro) const;

    uint8_t version = 0;
    int32_t fecha = 0; // yyyymmdd
    int32_t numero_campos = 0;
    int32_t longitud_registro = 0;
    int32_t numero_registros = 0;
    int32_t longitud_cabecera = 0;
    int32_t tamano_bloque = 0; // of the memo file; 0 without one
    Clis bytes{1};             // the whole table file
    Clis memo{1};              // the whole memo file
    std::vector<Ccampodbf> campos;

private:
    const unsigned char* registro(int r) const;
    std::string texto_memo(int32_t bloque) const;
    void vacia();
};

/// Reads a table into its text form, appended to `texto`. Cdbf::lee's statuses.
[[nodiscard]] int dbf_a_texto(const char* archivo, Clis& texto);
/// Writes a table (and its memo file) from a text form. Cdbf::de_texto's and graba's statuses.
[[nodiscard]] int texto_a_dbf(const char* texto, const char* archivo);
