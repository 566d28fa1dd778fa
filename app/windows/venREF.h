// The reference panel: the concept panel of references (a category, a file and parameters)
// with a quick view of the reference's file. Text and HTML show in a text browser, pictures
// as an image; anything else, and web addresses, are offered to the desktop's program
// ("Abrir con…") as one http(s) or file URL. The file is kept relative to the project's
// folder when it lies below it; files are dropped on the panel only in edit mode. Window
// framework (Qt Widgets).
#pragma once
#include <cstdint>
#include <string>

#include "app/windows/venCON.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QTextBrowser;
class QWidget;

/// How the quick view shows a file or address.
enum class Cclase_vista {
    vacia,     // nothing to show
    texto,     // plain text in the browser
    html,      // a page in the browser
    imagen,    // a picture
    externa,   // offered to the desktop's program
    web,       // an http(s) address: offered to the desktop's browser
    rechazada, // an address of another scheme: never opened
};

/// The class of `archivo` (1252: a path or an address) for the quick view.
Cclase_vista clase_vista(const std::string& archivo);

class venREF : public venCON
{
public:
    static constexpr std::int32_t ID_ARCHIVO = 100;
    static constexpr std::int32_t PAGINA_VISTA = 902;

    /// The panel of type 3 of `ventana` (borrowed; it outlives the panel).
    explicit venREF(venDOC& ventana);
    ~venREF() override;

    /// Builds the window, takes the current reference and shows it with the show options
    /// text (may be null). 0, or 1 after recording the error (the caller deletes it).
    [[nodiscard]] int construye(const char* opciones);

    int cambio(Cmensaje& m) override;
    void refresca() override;

    /// Shows the current reference's file in the quick view (the blank page without one).
    void muestra_archivo();
    /// Whether a file dropped now would be taken: edit mode and a current reference.
    bool acepta_arrastre() const;
    /// Takes a dropped file into the current reference. 0, or the error recorded.
    [[nodiscard]] int suelta_archivo(const std::string& ruta);
    /// Writes the file field from a typed text (kept when the file exists, else asked for
    /// with the open dialog; empty clears it). 0, 1 when the dialog was cancelled, or the
    /// error recorded.
    [[nodiscard]] int pon_archivo(const char* texto);
    /// Offers the shown file or address to the desktop. 0, or the error recorded.
    [[nodiscard]] int abre_con();

    /// What the quick view shows now, and the full path or address of it.
    Cclase_vista clase_mostrada() const { return m_clase; }
    const std::string& mostrado() const { return m_mostrado; }
    /// The project's folder (1252), against which the file is kept.
    std::string carpeta_proyecto() const;

private:
    void crea_vista();
    QStackedWidget* m_pila = nullptr;
    QTextBrowser* m_navegador = nullptr;
    QLabel* m_imagen = nullptr;
    QLabel* m_aviso = nullptr;
    QPushButton* m_abre = nullptr;
    Cclase_vista m_clase = Cclase_vista::vacia;
    std::string m_mostrado;
};

/// Creates the reference panel of `ventana` and shows it. The panel, or null after
/// recording the error.
venREF* crea_vista_rapida(venDOC& ventana, const char* opciones);
