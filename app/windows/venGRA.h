// The graphics panel of a document window: the graphics of the current concept (relation
// mode) or of a search (graphics mode) as thumbnails and as a list, the current picture,
// the utilities page (settings, previews and deletions by mask, searches) and the commands
// on the selection (import, drop, paste, export, embed and link, rotate, open, delete,
// reorder, filters, relate, copy to the parallel window, reports). Qt Widgets.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/lis.h"
#include "framework/drawing/pinta/ima.h"
#include "framework/ui/mosaico.h"
#include "framework/ui/ven.h"

class Cpresupuesto;
class Ctabgra;
class Ctabla;
class venDOC;
class Csoltado_graficos;

class venGRA : public Cventana, public Cdueno_mosaico
{
public:
    /// The panel of `ventana` (borrowed; it outlives the panel). The window comes with crea.
    explicit venGRA(venDOC& ventana);
    /// Clears the document window's pointer to it.
    ~venGRA() override;

    /// Builds the window (reduced layout when the visual setting is 2) at `posicion` and
    /// lists. 0, or 1 after recording the error: the caller deletes the object.
    [[nodiscard]] int crea(const char* posicion);

    std::intptr_t mensaje(Cmensaje& m) override;
    /// Relists when the code is nonzero or in relation mode; 1111 lists the concept given.
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor) override;

    // The thumbnail grid's owner.
    void dibuja_celda(QPainter& p, const QRect& celda, std::int32_t numero) override;
    void seleccion_cambiada() override;
    void activa_celda(std::int32_t numero) override;

    /// Refreshes the picture and the status texts.
    void muestra_actual();
    /// 0 after a change of the left page, 1 of the right one, 2 after a listing.
    void actualiza_paginas(int que);
    /// Graphics mode with a search (a code mask or a SELECT) and its caption; "" returns to
    /// relation mode. Relists.
    void pon_busqueda(const char* texto, const char* rotulo);

    // Commands: 0, or the error recorded (the message handler shows it).
    /// Imports a graphic and puts it at a row position (relation mode: related to the
    /// concept there). The graphic's id, 0 when nothing was imported.
    std::int32_t inserta_importado(const char* codigo, const char* ruta, const Clis& bytes,
                                   int vinculo, int* recuerda, std::int32_t posicion,
                                   bool refresca);
    int importa_archivos();
    /// Files dropped (1252 paths) on control `control` at a client point.
    int suelta_archivos(const std::vector<std::string>& rutas, std::int32_t control, int x, int y);
    int pega();
    int exporta();
    int copia();
    int elimina();
    int cambia_vinculo();
    int rota(int grados);
    int abre_editor();
    int asocia_conceptos();
    int traslada();
    int informes();
    /// A drop of the selection on the thumbnail grid (cell `destino`) or the list.
    int reordena(std::int32_t destino);
    /// The commands of the utilities page (ids 600 to 697).
    int utilidades(std::int32_t id);
    /// The filters page (ids 400 to 498).
    int filtros(std::int32_t id);

    /// The selected graphics (the `gra` of the selected relation rows in relation mode).
    Clis graficos_seleccionados();
    void pon_seleccion(const std::vector<std::int32_t>& posiciones);

    bool modo_graficos() const { return !m_busqueda.empty(); }
    bool editable() const { return m_editable; }
    std::int32_t concepto() const { return m_concepto; }
    std::int32_t grafico_actual() const { return m_grafico; }
    const Clis& filas() const { return m_filas; }
    const Clis& seleccion() const { return m_seleccion; }
    Cima& imagen() { return m_imagen; }
    venDOC& ventana_doc() const { return *m_ventana; }
    Cmosaico& mosaico() { return m_mosaico; }
    /// The reduced layout (visual setting 2).
    bool reducida() const { return m_visual == 2; }

private:
    void lista();
    void sincroniza_actual();
    std::int32_t grafico_fila(std::int32_t fila);
    void habilita_controles();
    void llena_utilidades();
    int mensaje_lista(Cmensaje& m);
    /// The list's selected rows (its current row when none) become the selection.
    void lee_seleccion_lista();
    int mensaje_mosaico(Cmensaje& m);
    void pinta_vista();
    int pagina_izquierda();
    int pagina_derecha();
    int importa_rutas(const std::vector<std::string>& rutas, std::int32_t posicion);
    int cambia_carpeta(const char* texto);
    int previas(bool medias);
    int borra_mascara(std::int32_t id);
    int muestra_error(int estado);
    std::string disposicion();
    std::string disposicion_utilidades();
    std::string disposicion_filtros();

    venDOC* m_ventana;
    Cpresupuesto* m_documento;
    Ctabgra* m_gra = nullptr;
    Ctabla* m_rcg = nullptr;
    std::int32_t m_concepto = 0, m_grafico = 0, m_relacion = 0, m_tipo = 0;
    Clis m_filas{4};
    Clis m_seleccion{4};
    bool m_editable = false;
    bool m_alta = false, m_ajusta = true;
    std::string m_busqueda, m_rotulo;
    Cima m_imagen;
    Cmosaico m_mosaico;
    int m_visual = 0;
    std::unique_ptr<Csoltado_graficos> m_soltado_mosaico, m_soltado_vista;
    std::vector<std::string> m_filtros; // command names of the filter buttons
};

/// Opens the graphics panel of a document window, or brings up the open one.
void abre_panel_graficos(venDOC& ventana);
/// Opens the panel on a concept's graphics (nothing for concept 0).
void muestra_graficos_concepto(std::int32_t concepto, venDOC& ventana);
