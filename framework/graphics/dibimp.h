// The printer page: a drawing context bound to a print configuration (printer, the public
// settings of its device mode, five fonts, five margins) kept as a ".cni" file in the reports
// folder; it measures pages, runs print jobs on a printer, a file-backed printer or a PDF
// writer, and prints recorded pages. Where no printer is installed the measuring page is a
// virtual page of the configured paper at 600 points per inch.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "framework/core/lis.h"
#include "framework/graphics/Cdibdc.h"

class Clistex;
class QPagedPaintDevice;
class QPageSize;

/// Resolution of the virtual page and of PDF jobs.
constexpr int PPP_PAGINA_VIRTUAL = 600;

/// Results of `Cdibimp::lee_configuracion` besides 0.
enum : int { CNI_DEFECTO = -1, CNI_ERROR = 1 };

/// How the job of `Cdibimp::abre` opens.
enum : int { DIBIMP_TRABAJO = 0, DIBIMP_MIDE = 1, DIBIMP_INFORMACION = 2 };

class Cdibimp : public Cdibdc
{
public:
    /// Loads the configuration (defaults when it cannot be read).
    explicit Cdibimp(const char* configuracion);
    ~Cdibimp();

    /// Reads "<name>.cni" of the reports folder (no name: the last one chosen, setting
    /// "impresora"/"config", else the first file there): 0 read, CNI_DEFECTO defaults made
    /// (and saved), CNI_ERROR after recording why ("CNI: Versiones distintas", end of file).
    int lee_configuracion(const char* nombre);
    /// Writes the configuration under the name (null: the current one). 0 or the error.
    int graba_configuracion(const char* nombre);
    /// The defaults of a new configuration.
    void pon_defecto(const char* nombre);

    /// Takes the context: 0 a job (document started), 1 measuring (released again), 2 an
    /// information context kept. 0 or -1 after recording why.
    int abre(int modo);
    /// A job on a PDF writer to `ruta` (UTF-8) with the measuring page's size. 0 or -1.
    int abre_pdf(const std::string& ruta);
    int inicia_pagina();
    int termina_pagina();
    /// Ends the document (the file of a file job is written). 0 or -1.
    int termina();
    /// termina, then gives the context back.
    int libera_impresora();
    /// Prints a recorded page as one page of the job. 0 or -1.
    int imprime_objeto(Cemf& pagina);

    std::string configuracion;
    std::string nombre_impresora;
    Cdibfon fuentes[5];
    Cmodo_impresora modo;
    std::string archivo_destino; // a job printed into this file (PDF) instead of the printer
    double margenes[5] = {};     // cm: top, bottom, left, right, binding
    Crec contenido;
    bool documento_abierto = false;
    bool pagina_abierta = false;

private:
    struct Trabajo;
    std::unique_ptr<Trabajo> m_trabajo;
    int calcula_contenido();
};

/// The Qt page size of a DMPAPER_ number (1 letter, 5 legal, 8 A3, 11 A5); A4 otherwise.
QPageSize papel_qt(int16_t papel);
/// The paper number of a Qt page size (9, A4, for one without a number here).
int16_t papel_de_qt(const QPageSize& papel);
/// The default printer's name ("" when none is installed).
std::string impresora_defecto();
/// The installed printers' names into `nombres` (emptied first); their count.
int lista_impresoras(Clistex& nombres);
/// Position + 1 of the printer named (ignoring case), with its starting public settings in
/// `modo` when not null; 0 when there is none (with `defecto`, the default printer is looked
/// up instead, once).
int busca_impresora(const char* nombre, Cmodo_impresora* modo, bool defecto);
/// Prints a text of lines (1252, LF or CR LF) on the default configuration within its
/// margins, in font 1, breaking pages before a line that would not fit; progress and Escape
/// through the person. 0 or the first error (recorded).
int imprime_texto(const char* texto);
/// Prints a recorded page as one page of a job on the default configuration. 0 or the first
/// error (recorded).
int imprime_objeto_defecto(Cemf& hoja);
/// A job on the default configuration of one blank page. 0 or the first error (recorded).
int imprime_pagina_blanca();
/// Length typed in the configuration dialog, in centimetres ("3cm", "1in", "10pt", "2lines").
double lee_longitud(const char* texto);
/// The output file of the next job (`imparcdes`) and of the next PDF (`imparcpdf`).
std::string& destino_pendiente();
/// Public settings read from device-mode bytes: ours, or the public part of an old file's.
/// 0, or -1 when the bytes hold neither.
int modo_de_bytes(const Clis& bytes, Cmodo_impresora& modo);
/// Our own settings record.
void bytes_de_modo(const Cmodo_impresora& modo, Clis& bytes);
