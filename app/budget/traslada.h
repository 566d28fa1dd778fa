// The transfer options record that steers copies of concepts between projects, imports and
// exports, with its transfer-mode files ("<name>.tra" of the Macros data folder: lines of a
// key, '=' and a value, groups separated by "//"). Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class Ctraslada
{
public:
    /// The defaults of a new record.
    Ctraslada() = default;
    /// The defaults, then the transfer-mode file `modo` when it can be read.
    explicit Ctraslada(const char* modo);

    int32_t mexi = 1;    // rewrite existing
    int32_t mcre = 1;    // create missing
    int32_t meli = 1;    // delete previous relations
    int32_t cargado = 1; // loaded (no key)
    int32_t mrep = 0;
    int32_t mdup = 1;                        // allow duplicate relations
    std::vector<std::string> filtro_codigos; // code-filter lines (no key)
    std::string mcod;                        // concept filter, at most 255 characters, lines CR LF
    int32_t moem = 0;                        // DOS-to-Windows conversion
    int32_t mnoe = 0;                        // non-standard format
    std::string mmascara;                    // organisation mask, at most 255 characters
    int32_t mres = 1;                        // summaries
    int32_t mdsc = 1;                        // descriptions
    int32_t mtex = 1;                        // specification texts
    int32_t mval = 1;                        // values
    int32_t mgra = 1;                        // graphics
    int32_t mter = 1;                        // thesaurus terms
    int32_t mpre = 1;                        // prices
    int32_t mfec = 1;                        // dates
    int32_t mamb = 1;                        // price scopes
    int32_t mpar = 1;                        // parametric definitions
    int32_t mgeo = 0;
    int32_t mpro = 1;                 // properties
    int32_t capitulos_por_codigo = 0; // no key
    int32_t derivados = 0;            // no key
    int32_t mdes = 1;                 // decompositions: 1 all, 2 only of folders, 0 none
    int32_t mmed = 1;                 // measurements: 1 itemised, 2 totals only, 0 none
    int32_t mrel = 1;
    int32_t mfil = 0;
    int32_t mfas = 1;
    int32_t mimp = 0; // drop import: 0 ask, 1 into the current level, 2 new file
    uint8_t mbcz = 0; // BCZ
    uint8_t sin_capitulos_sin_precio = 0; // no key
    std::string texto;                    // at most 255 characters (no key)

    /// The initial values again ("Lee originales"); the chapters-by-code and derived
    /// flags and mgeo stay as they are.
    void inicia();
    /// Loads the transfer-mode file `modo` ("<modo>.tra" of the Macros data folder).
    /// 0, or nonzero when the file cannot be read (the record is then unchanged).
    [[nodiscard]] int lee_modo(const char* modo);
    /// Stores the record into that file. 0 or the error.
    [[nodiscard]] int graba_modo(const char* modo) const;
    /// The same on a program path (1252).
    [[nodiscard]] int lee_archivo(const std::string& ruta);
    [[nodiscard]] int graba_archivo(const std::string& ruta) const;
    /// The lines of a transfer-mode file; applies the lines whose key is known.
    std::string texto_modo() const;
    void aplica_modo(const std::string& contenido);
};

/// The program path of the transfer-mode file of a mode name.
std::string ruta_modo(const char* modo);
