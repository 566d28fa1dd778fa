// The ERP link window "Conexión ERP" of a budget window: every exchange with the ERP goes
// through the script "polsen.xjs" (else "erp.xjs") of the reports folder, run on the
// project after the person trusts it, with a generated function variables() that hands it
// the connection settings; the script answers in its global `datos`. Window framework (Qt
// Widgets).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/ui/ven.h"

class Cpresupuesto;
class venPRE;
struct Ccelda;
struct Ccambio_celda;

/// The connection settings handed to the script.
struct Cvariables_erp {
    std::string archivo, motordat, ccoste, usuario, clave;
};

/// The generated function: each value a script string literal (so no text can break out of
/// it), lines ended CR LF.
std::string funcion_variables_erp(const Cvariables_erp& v);
/// Runs one call of the ERP script on the project and gives its `datos`. Refused (nothing
/// run) unless the person trusts the project. 0, or the error of the file, the engine or
/// the script.
[[nodiscard]] int ejecuta_erp(Cpresupuesto& doc, const Cvariables_erp& v,
                              const std::string& llamada, std::string& datos);

class venERP : public Cventana
{
public:
    explicit venERP(venPRE& ventana);
    ~venERP() override;

    [[nodiscard]] int crea();
    std::intptr_t mensaje(Cmensaje& m) override;
    /// Disconnects and brings the connection page forward.
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor) override;
    bool conectado() const { return m_conectado; }
    const std::vector<std::string>& filas() const { return m_filas; }

private:
    int llama(const std::string& llamada, std::string& datos);
    void refresca();
    int consulta(int direccion, std::int32_t numero);
    int traslada(int direccion, bool prueba);
    int celda(Ccelda& c, std::int32_t rejilla);

    venPRE& m_ventana;
    bool m_conectado = false;
    std::string m_conexion;
    std::vector<std::string> m_filas;
    std::int32_t m_consulta[2] = {}; // query chosen on "Cubrel > ERP" (0) and "ERP > Cubrel" (1)
};

/// Opens the window of a budget window, or brings the open one forward. Null after recording
/// the error.
venERP* abre_erp(venPRE& ventana);
