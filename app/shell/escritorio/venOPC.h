// The configuration dialog: the program options, each written to the settings the moment
// its control changes (there is no accept step), and applied at once: the program-wide
// value, then the windows redrawn, refreshed or rebuilt through the main frame. One at a
// time, owned by the main frame. Controls carry their number as object name.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

class QLabel;
class QTabWidget;

class venOPC : public QDialog
{
public:
    explicit venOPC(QWidget* padre = nullptr);
    QTabWidget* paginas() const { return m_paginas; }

    /// The custom-colour buttons (3100 + 10 x row: the colour dialog; + 1 "-", + 2 "+";
    /// `fino` the small step). Nothing unless the theme is a user one (100 and above).
    void ajusta_color_usuario(int id, bool fino);
    /// Every swatch of the custom-colour page from the current style.
    void pon_colores_usuario();

private:
    QWidget* pagina_configuracion();
    QWidget* pagina_visualizacion();
    QWidget* pagina_personalizar();
    QWidget* pagina_directorios();
    QWidget* pagina_copias();
    QWidget* pagina_sistema();
    QTabWidget* m_paginas = nullptr;
    QLabel* m_muestras[71] = {};
    // Reference saturation and value of the "+" and "-" steps (0-255), taken at the first
    // step and after each colour chosen in the dialog.
    bool m_primer_ajuste = true;
    int m_ref_s = 0;
    int m_ref_v = 0;
};

/// Opens the dialog, or brings the open one forward.
venOPC* abre_opciones();
/// The open dialog, or null.
venOPC* opciones_abierto();

/// One "+" (`mas`) or "-" step of a custom colour (COLORREF): "+" saturates up to the
/// reference saturation, then darkens while the value stays above 0; "-" brightens up to
/// the reference value, then pales. The hue is kept.
std::uint32_t paso_color_usuario(std::uint32_t color, bool mas, int paso, int ref_s, int ref_v);

/// The text unchanged when empty, quoted already or without blanks; else in double quotes.
std::string entrecomilla(const std::string& texto);
/// A full client: the whole installation copied into a folder chosen in the save dialog,
/// the settings saved and copied there, and a launcher that runs that copy. 0 (also when
/// cancelled), or nonzero after recording the error.
int instala_cliente_completo();
/// A light client: a folder (with "Temporal") holding the settings and a launcher that runs
/// the shared program with that folder as its private folder. Same result.
int instala_cliente();
