// The report host: the script host with the global `impresor` (also `Cimp`) that creates the
// output device chosen by `destino`, the page-range variables, and the two passes that give
// a report its page total. Also the headless runner behind the command-line verb.
#pragma once
#include <string>

#include "framework/script/Cscript.h"

class Cimp;

/// Name id of `impresor`.
constexpr int32_t ID_IMPRESOR = 2000;

class Cscrimp : public Cscript
{
public:
    Cscrimp();
    ~Cscrimp() override;

    int32_t busca_nombre(std::string_view nombre, int32_t& id) override;
    int32_t invoca_funcion_script(int32_t id, uint16_t modo, const Parametros& p,
                                  Variant* r) override;
    void fin_ejecucion() override;

    /// Runs a report: `codigo` (or, without it, the file `archivo` or "<name>.xjs" of the
    /// reports folder) after `preludio`; a report whose code holds "(pagtotal)" is first
    /// laid out once to count its pages. `paginas` (may be null) receives the page count.
    /// 0 or the error of the run (recorded).
    int ejecuta_informe(const char* nombre, const char* codigo, const char* preludio,
                        int32_t* paginas, const char* archivo);
    /// Releases the host's reference to the device.
    void libera_impresor();
    Cimp* impresor() const { return m_impresor; }

    /// Output file of the file and PDF devices (UTF-8 path); empty: the usual names.
    std::string archivo_salida;
    /// Pages of the last device closed.
    int32_t paginas_hechas = 0;

private:
    int32_t crea_impresor(const Parametros& p, Variant* r);
    Cimp* m_impresor = nullptr;
};

/// Runs a report text without a file through a fresh host (the list grids print through it).
/// `paginas` may be null. 0 or the error of the run.
int imprime_texto_informe(const char* codigo, const char* preludio, int32_t* paginas);
/// Runs a script file as Cscript::ejecuta_archivo does, on a fresh report host, so that the
/// file may use impresor. 0 or the error of the run.
int ejecuta_archivo_informe(const char* archivo, const char* codigo, const char* preludio,
                            const char* cierre, Cdato* resultado);

/// Runs the report file `guion` on the project `proyecto` (given to the script as the text
/// variable `proyecto`; may be empty) to `destino` ("pdf", "txt", "rtf", "html" or
/// "impresora") written to `salida`. 0, or nonzero with the error recorded.
int ejecuta_informe(const char* proyecto, const char* guion, const char* destino,
                    const char* salida);
/// The same on a host of the caller's (one that adds names of its own, as the application's
/// host adds the project's database object).
int ejecuta_informe(Cscrimp& host, const char* proyecto, const char* guion, const char* destino,
                    const char* salida);
