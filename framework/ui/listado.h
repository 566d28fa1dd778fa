// The combo box `Ccombo` (layout letter C) and the list box `Clistado` (layout letter L), both
// answering the list-selection interface `Clista` for "L". A combo holds texts or `Cfila`
// rows (code, text, icon reference, colour) that it can draw itself with an icon and a code
// column; a list box holds texts or is virtual (its owner draws the rows), keeps its selected
// rows in the order they were selected, links a selection summary, drags rows to other
// controls and shows hover tips of cells that do not fit.
#pragma once
#include <QPointer>
#include <QRect>
#include <cstdint>
#include <vector>

#include "framework/core/Cdato.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/ui/lista.h"
#include "framework/ui/ven.h"

class QComboBox;
class QPainter;

/// The record of WM_DRAWITEM (lParam) for a list row: the control id, the row, the state
/// (1 selected, 2 focused), the rectangle and the painter.
struct Cdibuja_fila {
    std::int32_t id = 0;
    std::int32_t fila = -1;
    unsigned estado = 0;
    QRect rect;
    QPainter* pintor = nullptr;
};

/// The cell query of the hover tips (WM_COMMAND code 9, lParam): the owner fills the cell of
/// the row at the mouse x: its left x, its width and its value.
struct Cconsulta_celda {
    std::uint8_t con_texto = 0;
    std::uint8_t con_icono = 0;
    std::int32_t fila = 0;
    std::int32_t x = 0;
    std::int32_t ancho = 0;
    Cdato valor;
};

/// The row height query of a list of rows of their own heights (WM_MEASUREITEM, lParam): the
/// owner writes the height of row `fila`; 0 keeps the list's default height.
struct Cmide_fila {
    std::int32_t id = 0;
    std::int32_t fila = -1;
    std::int32_t alto = 0;
};

class Ccombo : public Ccontrol, public Clista
{
public:
    Ccombo();
    ~Ccombo() override;
    /// 0, or 1 when the window cannot be made.
    int crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo);

    void* interfaz(const char* clave) override;
    void habilita(int si) override;
    void mide() override;
    std::intptr_t lee_marca() override { return actual(); }
    std::intptr_t pon_marca(std::intptr_t fila) override
    {
        return pon_actual(static_cast<std::int32_t>(fila), 1);
    }

    // Clista.
    Ccontrol* control() override { return this; }
    int pon_actual(std::int32_t fila, int modo) override;
    std::int32_t actual() override;
    std::int32_t numero() override;
    const char* texto(std::int32_t fila) override;
    int pon_textos(const Clistex& textos, std::int32_t fila) override;
    int llena_tabla(const Centrada_fila* tabla, std::int32_t fila) override;
    int llena_filas(const Clis& filas, std::int32_t fila) override;
    int selecciona_codigo(const char* codigo) override;
    const char* codigo() override;
    std::intptr_t procesa_lista(Cmensaje& m) override;

    /// The record index of a combo row, -1 when it matches none.
    int registro_de(int fila) const;
    /// Paints row `fila` into the rectangle (the owner-drawn look).
    void dibuja_fila(QPainter& p, const QRect& r, int fila, bool seleccionada);

    Clis m_filas{static_cast<int>(sizeof(Cfila))};
    bool m_con_iconos = false;
    std::int32_t m_ancho_codigo = 0;
    std::int32_t m_fuente = 1;
    std::int32_t m_ordenada = 0, m_propio = 0, m_barra = 0, m_actividad = 2, m_columna_codigo = 0,
                 m_rueda = 0;
    QComboBox* m_combo = nullptr;

private:
    int rellena(std::int32_t fila);
    // The combo widget's event filter, told when this object goes (the widget may outlive it).
    QPointer<QObject> m_filtro;
    bool m_llenando = false;
};

class Clistado : public Ccontrol, public Clista
{
public:
    Clistado();
    ~Clistado() override;
    int crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo);

    void* interfaz(const char* clave) override;
    void habilita(int si) override;
    void mide() override;
    std::intptr_t lee_marca() override { return actual(); }
    std::intptr_t pon_marca(std::intptr_t fila) override
    {
        return pon_actual(static_cast<std::int32_t>(fila), 1);
    }

    // Clista.
    Ccontrol* control() override { return this; }
    int pon_actual(std::int32_t fila, int modo) override;
    std::int32_t actual() override;
    int anterior() override;
    int siguiente() override;
    const char* texto(std::int32_t fila) override;
    int pon_textos(const Clistex& textos, std::int32_t fila) override;
    std::int32_t numero() override { return m_numero; }
    int pon_numero(std::int32_t n, std::int32_t actual, std::int32_t conserva) override;
    int repinta_fila(std::int32_t fila, int hasta_fin) override;
    int enlaza_texto(std::int32_t id, std::int32_t desplazamiento) override;
    bool modo() override { return m_modo_alt || m_modo_variable; }
    /// 1 the alternate font, 0 the normal one, 2 rows of their own heights (the owner
    /// answers each row's height to WM_MEASUREITEM with a Cmide_fila).
    int pon_modo(int si) override;
    const Clis* seleccion() override { return m_seleccion; }
    int pon_seleccion(Clis* lista) override;
    int pon_zona(std::int32_t x1, std::int32_t x2) override;
    int selecciona(std::int32_t fila, int modo) override { return pon_actual(fila, modo); }
    std::intptr_t procesa_lista(Cmensaje& m) override;

    /// The row under a client point (the count past the last row).
    std::int32_t fila_en(int x, int y) const;
    /// The default row height.
    std::int32_t alto_fila() const;
    /// The height of one row (the owner's answer for rows of their own heights).
    std::int32_t alto_de(std::int32_t fila) const;
    /// The top of a row in client coordinates (negative above the first shown row).
    int y_de_fila(std::int32_t fila) const;
    /// Rows shown whole from the first shown one (at least 1).
    std::int32_t filas_visibles() const;
    std::int32_t primera() const { return m_primera; }
    bool seleccionada(std::int32_t fila) const;
    /// Rebuilds the selection list after the box's selection changed (Ctrl state).
    void reconstruye_seleccion(bool control);

    std::int32_t m_fuente = 1, m_alto = 0, m_fuente_alt = -1, m_alto_alt = 0;
    std::int32_t m_ordenada = 0, m_virtual = 0, m_barra = 1, m_id_texto = 0, m_desp_texto = 0,
                 m_actividad = 2, m_toma_foco = 1;
    bool m_modo_alt = false;
    bool m_modo_variable = false;
    bool m_multiple = false;
    // Hover tips.
    std::int32_t m_cuenta_tip = 0, m_fila_tip = -1, m_x_tip = -1;
    Clis m_propia{4};
    Clis* m_seleccion = &m_propia;
    Hventana m_resumen = nullptr;
    std::int32_t m_numero = 0;
    std::int32_t m_zona1 = 0, m_zona2 = 0;
    Clistex m_textos;

private:
    void pinta();
    void ajusta_barra();
    void a_la_vista(std::int32_t fila);
    void refresca_resumen();
    void pon_primera(std::int32_t fila);
    void marca_fila(std::int32_t fila, bool si);
    void limpia_marcas();
    std::intptr_t pulsacion(Cmensaje& m);
    std::intptr_t tecla(Cmensaje& m);
    std::intptr_t arrastre(Cmensaje& m);
    std::intptr_t logica_tip(Cmensaje& m);
    void cierra_tip_fila();
    std::vector<char> m_marcas; // selected state of each row
    std::int32_t m_cursor = -1; // caret row
    std::int32_t m_ancla = -1;  // anchor of a Shift extension
    std::int32_t m_primera = 0;
    bool m_arrastrando = false;
    bool m_en_zona = false;
    std::uintptr_t m_temporizador = 0;

    friend std::intptr_t Clistado_wndproc(Hventana, std::uint32_t, std::uintptr_t, std::intptr_t);
};

Ccontrol* nuevo_Ccombo(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo);
Ccontrol* nuevo_Clistado(Ccontenedor* padre, std::int32_t id, const char* letras,
                         const char* titulo);
int registra_listados();
