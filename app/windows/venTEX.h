// The descriptive-text panel "Ventana de textos" of a document window: the long text (`tex`)
// of the current concept in a multi-line editor that writes every change, with import and
// export of plain-text files, undo of the changes since the load, the copy to the parallel
// window's panel and the page buttons. Window framework (Qt Widgets).
#pragma once
#include <cstdint>
#include <string>

#include "framework/ui/ven.h"

class venDOC;

/// Largest text the editor takes from a file.
inline constexpr std::int64_t TEXTO_MAXIMO = 64000;

class venTEX : public Cventana
{
public:
    explicit venTEX(venDOC& ventana);
    ~venTEX() override;

    /// Builds the window and loads the current concept. 0, or 1 after recording the error.
    [[nodiscard]] int crea();
    std::intptr_t mensaje(Cmensaje& m) override;
    /// Every notification reloads the current concept.
    std::intptr_t notifica(std::uintptr_t codigo, std::intptr_t valor) override;
    void carga();
    /// The editor's text written into the current concept. 0 or the error (shown).
    int graba(const char* texto);
    /// Puts a file's text into the editor and writes it; above TEXTO_MAXIMO bytes the size
    /// error. 0 or the error recorded.
    int importa_archivo(const char* archivo);
    /// Writes the editor's text to a file. 0 or the error recorded.
    int exporta_archivo(const char* archivo);
    /// Puts the text loaded at the last change of concept back. 0 or the error.
    int deshace();
    /// Copies the editor's text into the parallel window's panel. 0 or the error recorded.
    int traslada_paralelo();

    std::int32_t concepto() const { return m_concepto; }
    bool editable() const { return m_editable; }
    std::string texto_editor();

private:
    void pon_texto(const std::string& texto, bool graba_cambio);
    void mueve(std::int32_t orden);

    venDOC& m_ventana;
    std::int32_t m_concepto = 0;
    std::string m_original;
    bool m_editable = false;
};

/// Shows, restores and focuses the descriptive-text panel of a document window, or creates
/// it at `posicion`. The panel, or null after recording the error.
venTEX* abre_panel_texto(venDOC& ventana, const char* posicion);
