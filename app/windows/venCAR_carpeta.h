// The folder property window: the concept panel of folders. It shows the document window's
// current folder (or, with none, the selection the window shows), edits its record, writes
// and runs its command text in a code editor coloured as SQL or as a script, associates it
// with a concept type and edits the project's and the common column-header lines. Window
// framework (Qt Widgets).
#pragma once
#include <cstdint>
#include <string>

#include "app/windows/venCON.h"
#include "framework/core/lis.h"

namespace carpeta
{

/// Control ids of the window.
inline constexpr std::int32_t ID_EDITOR = 300;
inline constexpr std::int32_t ID_RUTULO_EDITOR = 310;
inline constexpr std::int32_t ID_CABECERAS = 580;
inline constexpr std::int32_t ID_CABECERAS_COMUNES = 680;
inline constexpr std::int32_t ID_EJECUTA = 1008;
inline constexpr std::int32_t ID_DESHACE = 1009;
inline constexpr std::int32_t ID_ASOCIA = 1010;
inline constexpr std::int32_t PAGINA_CARPETA = 901;
inline constexpr std::int32_t PAGINA_CABECERAS = 905;
inline constexpr std::int32_t PAGINA_COMUNES = 906;

class venCAR : public venCON
{
public:
    /// The panel of type 1 of `ventana` (borrowed; it outlives the panel).
    explicit venCAR(venDOC& ventana);

    /// Builds the window, takes the current folder and shows it with the show options
    /// text (may be null). 0, or 1 after recording the error (the caller deletes it).
    [[nodiscard]] int construye(const char* opciones);

    std::intptr_t mensaje(Cmensaje& m) override;
    int cambio(Cmensaje& m) override;
    void refresca() override;
    void lee(std::int32_t concepto) override;

    /// The command text typed into the editor: stored, the class of a plain folder set
    /// from it, recoloured. 0, or the error recorded (the window keeps its text).
    [[nodiscard]] int cambia_texto(const char* texto);
    /// The project's (comunes false) or the common header lines. 0 or the error.
    [[nodiscard]] int cambia_cabeceras(bool comunes, const char* texto);
    /// "Ejecuta": runs the editor's text as the folder's class says. 0, or the error
    /// recorded (shown by the caller).
    [[nodiscard]] int ejecuta();
    /// Stores the associated type and class (type x 1000000 + class). 0 or the error.
    [[nodiscard]] int asocia_tipo(std::int32_t tipo, std::int32_t clase);

    const std::string& texto() const { return m_texto; }
    std::int32_t clase_carpeta() const { return m_clase_carpeta; }
    std::int32_t tipo_asociado() const { return m_tipo_asociado; }

private:
    void colorea();
    void pide_tipo();
    std::string m_texto;
    Clis m_segunda{4}; // kept for the record's layout; not used here
    std::int32_t m_clase_carpeta = 0;
    std::int32_t m_tipo_asociado = 0;
    int m_salta = 0;
};

/// Creates the folder window of `ventana` and shows it (in viewer mode there is none). The
/// window, or null (viewer mode, or after recording the error).
venCAR* crea_venCAR(venDOC& ventana, const char* opciones);

} // namespace carpeta
