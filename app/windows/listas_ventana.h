// The list models' view of the real windows: a grid control of a window, a concept panel
// and a document window, each as the small interface the models use; and the traffic of a
// grid's messages (cell requests and cell events of venVCAM) into the models' records.
// Window framework (Qt Widgets).
#pragma once
#include <cstdint>
#include <map>
#include <memory>

#include "app/windows/listas/Clisreg.h"
#include "framework/ui/mensajes.h"

class Ccontrol;
class venCON;
class venDOC;

/// A grid control (found by its id in a window) as a list model sees it.
class Crejilla_ventana : public Crejilla_lista
{
public:
    /// `ventana` is borrowed and outlives the object.
    Crejilla_ventana(Ccontrol& ventana, std::int32_t id) : m_v(ventana), m_id(id) {}
    const Clis* seleccion() override;
    std::int32_t actual() override;
    void pon_numero(std::int32_t n, std::int32_t actual, std::int32_t conserva) override;
    void repinta(std::int32_t fila) override;
    void selecciona(std::int32_t fila) override;
    void pon_modo(int si) override;
    void pon_valores(std::int32_t a, std::int32_t b) override;
    std::int32_t cabecera_valor() override { return 0; }
    int llama(std::intptr_t parametro, Clis& filas) override;

private:
    Ccontrol& m_v;
    std::int32_t m_id;
};

/// A concept panel as its list models see it.
class Cpanel_venCON : public Cpanel_lista
{
public:
    explicit Cpanel_venCON(venCON& panel) : m_p(panel) {}
    std::int32_t clase_panel() override;
    std::int32_t tipo_concepto() override;
    void pon_cambiando(bool si) override;
    Crejilla_lista* rejilla(std::int32_t id) override;
    void pon_texto(std::int32_t id, const char* texto) override;
    void muestra_error() override;
    int cambia_concepto(std::int32_t id, int muestra, int crea) override;
    std::int32_t pagina() override;
    Clisreg* modelo(std::int32_t id_rejilla) override;
    std::int32_t concepto_actual() override;
    void notifica(std::int32_t codigo, std::int32_t valor) override;

private:
    venCON& m_p;
    std::map<std::int32_t, std::unique_ptr<Crejilla_ventana>> m_rejillas;
};

/// A document window as the list models see it.
class Cventana_venDOC : public Cventana_lista
{
public:
    explicit Cventana_venDOC(venDOC& ventana) : m_v(ventana) {}
    Cpresupuesto& documento() override;
    int muestra_relacion(std::int32_t id, int muestra, int crea) override;
    const Clis* seleccion() override;
    std::int32_t concepto_posicion(std::int32_t posicion) override;
    Cventana_lista* paralela() override;
    Cpanel_lista* panel_tipo(std::int32_t tipo) override;
    /// Without the concept selection dialog: the concept of that type with the code typed
    /// (mode 1: with that summary); 0 when none.
    std::int32_t elige_concepto(std::int32_t tipo, std::int32_t clase, const char* texto, int modo,
                                int crea, const char* condicion) override;
    void pon_seleccion_lista(const Clis& ides, const char* titulo) override;
    int abre_registro(const Cruta& ruta, std::int32_t clave, int muestra, int crea) override;

private:
    venDOC& m_v;
};

/// Hands a message of a grid to its model, turning the grid's cell request (notification 6)
/// and cell event (7) into the model's records and the answers back. 0 handled, 1 not.
int mensaje_a_lista(Clisreg& lista, Cmensaje& m);
