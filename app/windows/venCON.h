// The concept panel base: the property window of a concept type owned by a document window
// and registered as its type's panel. It decides which concept it shows when the document
// window notifies it, builds its window from the derived panel's layout (the concept page,
// the toolbar and the bottom bar around it), writes edited fields through the property form,
// and gives every derived panel the modes (search in properties, field codes), locks, follow-up
// tags, the repeat of a field over the selected rows, printing, the transfer to the parallel
// window, and the list models it registers. Window framework (Qt Widgets).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/db/Cruta.h"
#include "app/windows/listas_ventana.h"
#include "app/windows/nucleo/panel_concepto.h"
#include "app/windows/rutas_ventana.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/ui/iconos.h"
#include "framework/ui/ven.h"

class Cpresupuesto;
class Ctabla;
class venDOC;

class venCON : public Cventana
{
public:
    /// The window kind list models recognise a concept panel by.
    static constexpr int CLASE_VENTANA = 11;

    /// A panel of type `tipo` of the window `ventana` (borrowed; it outlives the panel), with
    /// the help page `ayuda` (may be null). Registers itself as the type's panel.
    venCON(venDOC& ventana, std::int32_t tipo, const char* ayuda);
    /// Unregisters from the type registry and clears nothing else of the owner.
    ~venCON() override;

    /// Appends the concept page (code, summary, class and logo box) to a layout text.
    void cabecera_concepto(std::string& disposicion);
    /// Registers a list model (borrowed: the derived panel owns it). Its messages, refresh
    /// and selection then go through the panel.
    void agrega_lista(Clisreg* lista);
    /// Builds the window from the derived panel's layout. 0, or 1 after recording the error:
    /// the caller then deletes the panel (it never deletes itself).
    [[nodiscard]] int crea(const std::string& disposicion);
    /// Enables the first shown page and buttons 1004 and 1005 (`forzado`: as if a concept
    /// were shown).
    void habilita(int forzado);
    /// Asks the owner window to show a concept as its current relation. 0 for no concept.
    int cambia_concepto(std::int32_t concepto, bool muestra, bool crea);
    /// Asks the owner window to show a concept in its type's panel.
    int muestra(std::int32_t concepto);
    using Cventana::muestra;
    /// Opens the record's web address (field web) as an http(s) or file URL. 0 or the error.
    [[nodiscard]] int abre_web();
    /// Writes a mail to the record's address (field ele), named by the concept's summary,
    /// through the system's mail layer. 0 or the error.
    [[nodiscard]] int envia_correo();
    /// Copies the shown record into the concept of the parallel window's panel of the same
    /// type. 0, or nonzero with the error recorded.
    [[nodiscard]] int traslada_paralelo();
    /// Modes: 0 normal, 1 search in properties, 2 field codes.
    void pon_modo(int modo);

    std::intptr_t mensaje(Cmensaje& m) override;
    /// 1111 refresh, 2222 show a concept, 3333 show a relation (argument: its key first),
    /// other codes follow the owner window.
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor) override;

    /// Fills the fields of a page from the shown record.
    virtual void carga_pagina(std::int32_t pagina);
    /// A field control changed: writes it. 0 or the error (shown).
    virtual int cambio(Cmensaje& m);
    /// Reloads the registered lists of the shown pages and the enabled states.
    virtual void refresca();
    /// Read hook: the derived panel reads its own data and may set `editable`.
    virtual void lee(std::int32_t /*concepto*/) {}
    /// Search hooks: conditions added to the search in properties, lines added to its report.
    virtual int filtro_busqueda(Cfiltro_ruta& /*filtro*/) { return 0; }
    virtual int informe_busqueda(Clistex& /*lineas*/) { return 0; }

    int clase_ventana() const { return CLASE_VENTANA; }
    /// The panel as its list models see it, and the models it registered.
    Cpanel_lista& panel_lista() { return m_panel_lista; }
    const std::vector<Clisreg*>& listas() const { return m_listas; }
    void pon_ocupado(bool si) { m_ocupado = si; }
    Cpresupuesto& documento() const { return *m_documento; }
    venDOC& ventana() const { return *m_ventana; }
    std::int32_t tipo() const { return m_tipo; }
    std::int32_t clase() const { return m_clase; }
    std::int32_t concepto() const { return m_estado.concepto; }
    std::int32_t concepto_fijo() const { return m_estado.concepto_fijo; }
    std::int32_t relacion_fija() const { return m_estado.relacion_fija; }
    int editable() const { return m_editable; }
    int modo() const { return m_modo; }
    bool ocupado() const { return m_ocupado; }
    std::int32_t id_logotipo() const { return m_id_logotipo; }
    const Clis& usos() const { return m_usos; }
    std::int32_t uso_actual() const { return m_uso_actual; }
    Crutas& formulario() { return m_formulario; }
    Clistex& textos() { return m_textos; }

protected:
    /// Shows the state of the concept chosen by a notification (steps after the rule).
    int muestra_estado(std::uintptr_t codigo);
    /// The route of the focused control, -1 when the focus is not on a field.
    int campo_enfocado();
    int bloquea();
    /// Opens the icon dialog for the concept of the owner window's current row; the owner
    /// writes the choice.
    int cambia_icono();
    int repite_campo();
    int pon_marcas(std::int32_t orden);
    int busca(std::int32_t orden);
    int imprime_ficha();
    int sigue_referencia(int ruta, bool f9);
    void menu_opciones();
    void menu_seguimiento();
    /// Runs a command of the owner window.
    void orden_ventana(std::int32_t id);
    /// Whether a list's page container is among the shown pages.
    bool pagina_mostrada(std::int32_t id) const;
    /// Shows a panel with a text page; one left smaller than 520x420 grows to 560x460.
    void muestra_amplia(const char* opciones);

    Cpresupuesto* m_documento;
    venDOC* m_ventana;
    std::int32_t m_tipo;
    std::int32_t m_clase = -1;
    int m_editable = 0;
    Cestado_panel m_estado;
    std::int32_t m_uso_actual = 0;
    Clis m_usos{4};
    Ctabla* m_objeto_tipo = nullptr;
    Ccontroles_ventana m_controles{*this};
    Crutas m_formulario{&m_controles, 0};
    std::vector<Clisreg*> m_listas;
    Cpanel_venCON m_panel_lista{*this};
    int m_modo = 0;
    std::string m_ayuda;
    int m_con_clases = 0;
    std::int32_t m_id_logotipo = 0;
    Clistex m_textos;
    bool m_ocupado = false;
    std::int32_t m_clase_mostrada = -1;
    Ciconos m_iconos; // the type icon strip the icon dialog shows
};
