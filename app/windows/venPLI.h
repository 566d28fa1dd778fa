// The specification-text panel of a document window ("panpli-N"): the sections (labels of
// type 10) with marks for those holding text for the current concept, a rich-text editor
// for the current concept's text in the current section, navigation by concept and by
// section, RTF import and export, the conversion of every stored text through the editor,
// the copy to the parallel window and the reference tools (concepts referring to this one,
// concepts this text refers to, expanded view, insert a reference). Window framework.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "framework/core/lis.h"
#include "framework/ui/ven.h"

class Ceditor;
class Cpresupuesto;
class Ctabtex;
class QObject;
class QTextEdit;
class venDOC;
struct Ccelda;

/// Largest file the editors import, in bytes.
inline constexpr std::int64_t MAXIMO_IMPORTA_TEXTO = 64000;

class venPLI : public Cventana
{
public:
    /// A panel of `ventana` (borrowed; it outlives the panel, which it deletes).
    explicit venPLI(venDOC& ventana);
    /// Clears the owner's pointer.
    ~venPLI() override;

    /// Builds the window and loads the current concept. 0, or 1 after recording the error
    /// (the caller deletes the panel).
    [[nodiscard]] int crea(const char* posicion);
    std::intptr_t mensaje(Cmensaje& m) override;
    /// Every notification of the owner refreshes the panel.
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor) override;

    /// The commands and notices of the controls: 0 when handled.
    int comando(Cmensaje& m);
    /// Takes the current concept from the owner, sets the header, the edit state and the
    /// buttons, and loads the text.
    void actualiza();
    /// Loads the current concept's text of the current section into the editor.
    void carga();
    /// Makes `seccion` current (written to `tex_actual` in edit mode) and reloads. 0, or 1
    /// when that write failed.
    int pon_seccion_actual(std::int32_t seccion);
    /// A notice of the section grid for row `fila`: kind -1 only makes it current, kind -4
    /// commits the pending edit first and reloads.
    void selecciona_seccion(std::int32_t fila, int clase);
    /// The text of a cell of the section grid: 0 when answered.
    int texto_celda(Ccelda& c);

    /// Imports a file into the editor (RTF, else plain text): a file above 64,000 bytes is
    /// refused with the size error (1, nothing changed). 0 when the editor took it and
    /// stored it, else nonzero with the error recorded.
    int importa(const char* archivo);
    /// Stores the editor's RTF, then writes it to the file. 0, or nonzero with the error.
    int exporta(const char* archivo);
    /// Puts every stored text through the editor so that its RTF is written again. 0, the
    /// read failure that stopped it, or 1 when the person stopped it.
    int convierte_todo();
    /// CTRL + export: the warning, then convierte_todo when accepted (edit mode only). Its
    /// result, 0 when not run.
    int convierte_con_aviso();
    /// Replaces the editor's selection by the reference to `concepto`, selected and
    /// underlined, and stores the text. 0, or nonzero with the error recorded.
    int inserta_referencia(std::int32_t concepto);
    /// The concept named by the first reference on the editor's line under the caret; 0
    /// when none or missing.
    std::int32_t concepto_linea() const;
    /// Copies the editor's text into the parallel window's panel and text table. 0, or
    /// nonzero with the error recorded.
    int copia_paralela();
    /// The editor's text stored for the current concept and section (as a change of the
    /// editor). 0, or nonzero with the error shown.
    int guarda_editor();

    std::int32_t concepto() const { return m_concepto; }
    bool editable() const { return m_editable; }
    bool expandida() const { return m_expandida; }
    const Clis& secciones() const { return m_secciones; }
    QTextEdit* editor() const;
    /// The editor control inside the rich-text frame 300.
    Ceditor* control_editor() const;
    venDOC& ventana() const { return *m_ventana; }

private:
    void lee_secciones();
    /// Loads a text into the editor without telling anyone it changed.
    void pon_texto_editor(const char* texto, int n);
    /// Marks the editor modified and lets it report its change (which stores it).
    void marca_modificado();
    Ctabtex* tabla() const;
    int previo_siguiente(bool siguiente);
    int seccion_vecina(bool siguiente);

    venDOC* m_ventana;
    Cpresupuesto* m_documento;
    std::int32_t m_concepto = 0;
    Clis m_copia{1}; // the text as loaded, for undo
    bool m_editable = false;
    Clis m_secciones{4};
    bool m_expandida = false;
    std::int32_t m_convirtiendo = 0; // the text row being re-saved by the conversion
    bool m_cargando = false;
    std::map<std::int32_t, std::int32_t> m_tam_tex, m_tam_rtf; // stored sizes by section
    QObject* m_filtro = nullptr;                               // double clicks of the editor
};

/// Opens (or brings up) the specification panel of a document window: the panel, or null
/// after recording the error.
venPLI* abre_panel_pliegos(venDOC& ventana);

/// Shows a list of concept ides as the selection of the parallel window, opening it (and
/// this database in it) when needed, with this document's current section and its text
/// panel. An empty list does nothing. 0, or 1 when the parallel window shows another
/// database.
int muestra_en_paralela(venDOC& ventana, const Clis& ides);
