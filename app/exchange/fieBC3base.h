// The FIEBDC-3 record reader: the record table, the cutting of files into records in four
// passes, line-end repair, the character set of each file, the field validators and the log
// lines of a reading. It applies nothing: every record goes to the virtual record operation
// `lee`, which the importer supplies. No Qt, no project.
#pragma once
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/exchange/juegos.h"
#include "framework/sys/Archivo.h"

class Clis;
class Clistex;

/// A row of the record table: name, pass in which its records are applied, and the permitted
/// number of "|" after the name (the one that ends the name included).
struct Cregbc3 {
    const char* nombre;
    int pasada;
    int minimo;
    int maximo;
};

inline constexpr int NUM_REGISTROS_BC3 = 31;
/// The record table; a row's index is also the index of the counters.
extern const Cregbc3 TABLA_REGISTROS_BC3[NUM_REGISTROS_BC3];
/// Rows of the table by name (the index of TABLA_REGISTROS_BC3).
enum Cfila_bc3 : int {
    BC3_V,
    BC3_K,
    BC3_C,
    BC3_E,
    BC3_B,
    BC3_L,
    BC3_X,
    BC3_J,
    BC3_W,
    BC3_T,
    BC3_P,
    BC3_G,
    BC3_D,
    BC3_Y,
    BC3_O,
    BC3_A,
    BC3_M,
    BC3_N,
    BC3_Q,
    BC3_PK,
    BC3_PC,
    BC3_PD,
    BC3_PCNT,
    BC3_PFOR,
    BC3_PBUS,
    BC3_PREF,
    BC3_PFAC,
    BC3_PPED,
    BC3_PTRA,
    BC3_PRES,
    BC3_PORD,
};
/// Row of a name already in upper case without blanks: by whole name, else the first row
/// whose name begins with its first character; -1 when none.
int fila_registro_bc3(const char* nombre);

/// Answers of the record operation `lee`. Any other value ends the reading with it.
inline constexpr int BC3_APLICADO = 0;    // applied: counted in `aplicados`
inline constexpr int BC3_NO_APLICADO = 1; // read, not applied (logged, skipped by options ...)
/// Status of `lee_registro` when the person asked to stop.
inline constexpr int BC3_INTERRUMPIDO = -2;

/// `valida_fecha` of a text that is no date.
inline constexpr int32_t FECHA_BC3_ERRONEA = -1;

/// Reader of FIEBDC-3 files; one per reading, owned by its creator. The importer derives
/// from it and overrides `lee`.
class fieBC3base
{
public:
    fieBC3base();
    virtual ~fieBC3base();
    fieBC3base(const fieBC3base&) = delete;
    fieBC3base& operator=(const fieBC3base&) = delete;

    /// Reads the files (1252 paths) in passes 0 to 3, all files in each pass, and hands every
    /// record to `lee`. 0; the first status of `lee` other than BC3_APLICADO and
    /// BC3_NO_APLICADO; the status of a file that cannot be read (not found, empty, binary,
    /// without records: the error recorded); BC3_INTERRUMPIDO when the person asked to stop.
    [[nodiscard]] int lee_registro(const Clistex& archivos);

    /// The record operation, called once per record in pass order with the current record
    /// set (`registro`, `fila`, `linea`, `numero_campo` 1) and the text after the "|" that
    /// ends the name: the file's bytes with their line ends repaired, writable and
    /// zero-terminated, valid during the call only; `campo` takes its fields and converts
    /// each to 1252. Before a "~V" is handed over the base has taken its version and its
    /// character set (fifth field). Answers BC3_APLICADO, BC3_NO_APLICADO, or another status
    /// that ends the reading (after recording the error). The base takes every field and
    /// applies nothing (`comprueba_registro`).
    virtual int lee(char* texto);
    /// Takes every field of the record (so that each is converted); BC3_NO_APLICADO.
    int comprueba_registro(char* texto);

    /// Write one log line of the current record to the output channel (mem.h): "ERROR: " or
    /// "AVISO: ", file, line, record, field and the message (printf form, 1252). Both -1.
    int anota_error(const char* formato, ...) __attribute__((format(printf, 2, 3)));
    int anota_aviso(const char* formato, ...) __attribute__((format(printf, 2, 3)));

    /// Takes the next field at `posicion` ended by `separador` ('|' a field, '\\' or ';' a
    /// subfield of a field already taken): cuts it in place, right-trims blanks and control
    /// characters and moves `posicion` past it. For '|' it adds 1 to the field number and
    /// converts the field to 1252 from the file's character set. Null at the end (nothing but
    /// blanks left after the last separator).
    char* campo(char*& posicion, char separador);

    /// yyyymmdd of a DDMMYY or DDMMYYYY text (blanks removed in place); 0 for an empty text;
    /// FECHA_BC3_ERRONEA after logging an error.
    int32_t valida_fecha(char* texto);
    /// 1 valid; -1 after a warning (bad characters replaced by 0xB6 in place); 0 after an
    /// error (empty or longer than 20). Blanks are removed in place. `estricto` accepts one
    /// "%" or "&" (the first) in place of accent-free letters.
    int valida_codigo(char* codigo, bool estricto);
    /// 1 valid, 0 empty, -1 after an error. Blanks are removed in place.
    int valida_numero(char* texto, bool entero);
    /// 1 valid, 0 empty, -1 after an error (rejected bytes replaced by 0xB6 in place).
    /// Control characters are rejected except TAB, and CR LF unless `una_linea`.
    int valida_texto(char* texto, bool una_linea);
    /// Repairs the line ends of a record text (a one-byte list) in place: lone CR and lone LF
    /// become CR LF, a Ctrl-Z ends the text, other control characters become 0xB6; every
    /// fault logged (a lone CR or LF only the first time in a file). 0.
    int repara_saltos(Clis& texto);

    /// The summary of the reading to the output channel: a rule, "Encontrados los siguientes
    /// registros:", one line per kind read (records read and applied), a rule.
    void escribe_resumen() const;

    // The current record and file.
    const char* registro() const { return m_registro; }
    int fila() const { return m_fila; }
    /// Line of the record's "~", from 0.
    int linea() const { return m_linea; }
    int numero_campo() const { return m_campo; }
    /// Sets the field the next messages name (a reader that reads ahead of a message).
    void pon_numero_campo(int n) { m_campo = n; }
    /// Name of the file being read without folder and extension; its path; its index.
    const char* nombre_archivo() const { return m_nombre.c_str(); }
    const char* ruta_archivo() const { return m_ruta.c_str(); }
    int indice_archivo() const { return m_indice; }

    /// Records read of a row; a negative value (set before the reading) skips that kind,
    /// and goes further below 0 with each record skipped.
    int32_t contador(int fila) const;
    void pon_contador(int fila, int32_t valor);
    /// Records of a row for which `lee` answered BC3_APLICADO.
    int32_t aplicados(int fila) const;

    /// 437 at construction and while fields are converted from a DOS code page, 850 after a
    /// header that names 850, 0 when fields are 1252 ("ANSI") or UTF-8.
    int codigo_pagina() const { return m_codigo_pagina; }
    /// How the fields of the current file become 1252.
    Cjuego juego() const { return m_juego; }
    /// The bytes of the current file are UTF-8 (found by reading them, whatever declared).
    bool contenido_utf8() const { return m_contenido_utf8; }
    /// Year of the header's "FIEBDC-3/YYYY" (two digits widened: 95 is 1995); 0 without it.
    int anio_version() const { return m_anio; }
    /// The third field of the coefficients record is read: the header says 2002, 2004, 2007
    /// or a later year (later files keep the layout of 2007).
    bool k_formato_moderno() const { return m_anio == 2002 || m_anio == 2004 || m_anio >= 2007; }
    /// That field holds the 14 decimals of 2007 (2002 and 2004 hold 12).
    bool k_formato_2007() const { return m_anio >= 2007; }
    /// Number of price scopes (1 at construction; the coefficients record may set more).
    int32_t ambitos() const { return m_ambitos; }
    void pon_ambitos(int32_t n) { m_ambitos = n; }

    /// The file being read.
    Archivo& archivo() { return m_archivo; }

private:
    // A record of a later pass: where its text starts (after its "~") and its context.
    struct Cpendiente {
        int64_t posicion;
        int32_t archivo;
        int32_t linea;
        int32_t fila;
    };
    // The character set a file ended its pass 0 with, for its later passes.
    struct Cestado {
        Cjuego juego = Cjuego::oem850;
        int codigo_pagina = 437;
        bool declarado = false;
        bool utf8 = false;
        int anio = 0;
    };
    struct Clector;

    int lee_pasada0(int indice, const char* ruta);
    int lee_pasada(int pasada, int indice, const char* ruta);
    int abre(int indice, const char* ruta, bool primera);
    int lee_texto(Clis& texto, bool& sigue);
    int analiza_nombre(Clis& texto, char*& resto, bool anota);
    void lee_cabecera(const char* resto);
    void pon_juego_caracteres(const char* declarado);
    int anota(const char* clase, const char* formato, va_list args);
    int llama(char* resto);

    Archivo m_archivo;
    std::unique_ptr<Clector> m_lector;
    std::string m_ruta;
    std::string m_nombre;
    int m_indice = 0;
    int m_codigo_pagina = 437;
    bool m_declarado = false; // the header named the character set
    Cjuego m_juego = Cjuego::oem850;
    bool m_contenido_utf8 = false;
    bool m_aviso_utf8 = false;     // the UTF-8 finding was logged for this file
    bool m_aviso_cr = false;       // a lone CR was logged for this file
    bool m_aviso_lf = false;       // a lone LF was logged for this file
    bool m_registra_saltos = true; // later passes repair without logging again
    int m_anio = 0;
    int32_t m_ambitos = 1;
    int32_t m_contadores[NUM_REGISTROS_BC3] = {};
    int32_t m_aplicados[NUM_REGISTROS_BC3] = {};
    char m_registro[32] = {};
    int m_fila = -1;
    int m_linea = 0;
    int m_campo = 0;
    char m_vacio[1] = {};              // the text of an empty record
    std::vector<Cpendiente> m_cola[4]; // passes 1 to 3 (0 unused)
    std::vector<Cestado> m_estados;    // one per file
};

/// The record reader under the name of its state record.
using fieREG = fieBC3base;

/// `valida_texto` with the single-line flag and `valida_codigo` with the strict flag.
int comprueba_texto_estricto(char* texto, fieBC3base& lector);
int comprueba_codigo_estricto(char* codigo, fieBC3base& lector);
