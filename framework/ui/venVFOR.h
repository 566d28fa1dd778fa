// venVFOR (layout letters VFOR): the form designer. Shows one page of a printable form (its
// picture and its fields, framework/graphics/formulario.h) at any zoom, lets the person fill
// the fields in place (texts, numbers, amounts and dates in an editor laid over the field;
// check and option boxes by a click) and, in design mode, move the fields' edges with the
// mouse; prints the page on show. The page is recorded once on the print configuration's
// measuring page and played at the window's scale, so the screen shows what prints.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/dibimp.h"
#include "framework/graphics/emf.h"
#include "framework/graphics/formulario.h"
#include "framework/ui/ven.h"

class Cedita;

/// Interface 'V' of the designer, in slot order.
class Cvista_formulario
{
public:
    virtual ~Cvista_formulario() = default;
    /// Loads the print configuration (null or empty: the current one) and refits. 0 or error.
    virtual int configura(const char* nombre) = 0;
    virtual void pon_edicion(bool si) = 0;
    virtual void pon_diseno(bool si) = 0;
    /// Four "fondo,forma" pairs separated by "|" (designer, editors, buttons, statics).
    virtual void pon_colores(const char* texto) = 0;
    virtual void pon_marcos(bool si) = 0;
    /// With `si` prints the page on show; then the print configuration's printer settings.
    /// 0 or the error.
    virtual int imprime(bool si) = 0;
    /// Shows a page: its fields (borrowed; they must outlive the page on show) and its picture
    /// file (1252; empty for none).
    virtual void pon_campos(std::vector<Ccampo_formulario*> campos, const char* imagen) = 0;
    /// Fits: 1 the page width, 2 the whole sheet, 3 by height, 4 by width, 5 natural size.
    virtual void ajusta(int modo) = 0;
};

class venVFOR : public Ccontenedor, public Cvista_formulario
{
public:
    venVFOR();
    ~venVFOR() override;

    /// Options: b border (3), c the status control's id. 0, or 1 when it cannot be made.
    int crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo);
    /// "V...": the form interface.
    void* interfaz(const char* clave) override;
    void mide() override;
    /// Records of the children (the editor).
    std::intptr_t mensaje(Cmensaje& m) override;
    /// The window procedure's handling.
    std::intptr_t procesa_ventana(Cmensaje& m);

    int configura(const char* nombre) override;
    void pon_edicion(bool si) override { m_edicion = si; }
    void pon_diseno(bool si) override;
    void pon_colores(const char* texto) override;
    void pon_marcos(bool si) override;
    int imprime(bool si) override;
    void pon_campos(std::vector<Ccampo_formulario*> campos, const char* imagen) override;
    void ajusta(int modo) override;

    /// Selects the editable field `i` (-1 none), telling the owner when `avisa`.
    void selecciona(int i, bool avisa);
    int seleccion() const { return m_seleccion; }
    const Crec& visible() const { return m_visible; }
    size_t historia() const { return m_historia.size(); }
    /// A field's rectangle in window pixels.
    Crec rect_pantalla(const Ccampo_formulario& c) const;
    /// A window point in tenths of a millimetre of the sheet.
    Cpun punto_hoja(int x, int y) const;

private:
    void coloca();
    void graba_pagina();
    void pinta();
    void coloca_editor(bool foco);
    void confirma_editor();
    void pulsa_izquierdo(int x, int y, bool arrastre, std::uintptr_t teclas);
    void pulsa_derecho(int x, int y, std::uintptr_t teclas);
    /// A scroll bar's code: a line is an eighth of the visible size, a page half.
    void desplaza(int barra, int codigo, int posicion);
    void avisa_dueno(std::int32_t codigo, std::int32_t posicion);
    Crec cliente() const;

    Cdibimp m_medida{"Formulario"};
    std::string m_configuracion = "Formulario";
    std::string m_imagen;
    std::vector<Ccampo_formulario*> m_campos;
    std::vector<Ccampo_formulario*> m_editables, m_pulsables, m_fijos;
    int m_seleccion = -1;
    Cedita* m_editor = nullptr; // a child of this container
    Cemf m_pagina;              // the page recorded on the measuring page
    Crec m_hoja, m_contenido, m_total, m_visible;
    std::vector<Crec> m_historia;
    bool m_valida = false;
    COLORREF m_colores[8] = {};
    std::int32_t m_id_estado = 0;
    bool m_edicion = false, m_diseno = false, m_marcos = false;
    // The zoom drag, in window pixels.
    bool m_arrastrando = false;
    Cpun m_desde{}, m_hasta{};
};

int registra_venVFOR();
/// Writes the form's definition file ("<name>.mac" of the reports folder) and opens it in the
/// text editor. 0, or -1 after recording the error.
int edita_formulario(const Cformulario& f);
