// Cedita, the text field of the layout language (letter E): single-line (kind S) or
// multi-line (kind M) on a standard text field. It keeps the value before the edit so that
// Escape restores it, commits the new value to its owner with message 1297, remembers the
// last values of each field for the run, filters typed characters, opens the enlarged text
// dialog and shows a select button beside itself while focused.
#pragma once
#include <cstdint>

#include "framework/core/Cadena.h"
#include "framework/core/Cdato.h"
#include "framework/ui/sisven.h"
#include "framework/ui/ven.h"

class Cedita : public Ccontrol
{
public:
    Cedita();
    ~Cedita() override;

    /// 0, or 1 when the window cannot be made.
    int crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo);
    void* interfaz(const char* clave) override;
    void habilita(int si) override;
    void mide() override;

    /// Commits a modified (or, forced, any) text: history, 1297 to the owner with the id and
    /// the text, the next field when the maximum length is reached. The owner's answer, or 1
    /// when there was nothing to commit.
    std::intptr_t confirma(bool forzado);
    /// Runs a context-menu command on the field.
    void orden(int id);
    /// The field's value.
    Cdato& valor() { return m_valor; }
    /// Takes the value over, leaving `valor` empty (or copies it with `copia`), and shows its
    /// text (its own decimals with option v). 0, or nonzero when it could not be copied.
    [[nodiscard]] int pon_valor(Cdato& valor, bool copia);
    /// Opens the enlarged text dialog ("Edición ampliada").
    void ampliada();
    /// The history of a field's values, newest first (texts joined by "|¨|").
    static const char* historial(const char* nombre);
    void agrega_historial(const char* texto);

    std::int32_t m_fuente = 1;
    std::int32_t m_justifica = 0;
    std::int32_t m_horizontal = 0;
    std::int32_t m_tabulador = 0;
    std::int32_t m_clave = 0;
    std::int32_t m_vivo = 0;
    std::int32_t m_editable = 2;
    std::int32_t m_maximo = 0;
    std::int32_t m_ampliada_x = 0;
    std::int32_t m_selecciona = 1;
    std::int32_t m_filtro = 0;
    std::int32_t m_avanza = 0;
    std::int32_t m_boton = 0;
    std::int32_t m_rejilla = 0;
    std::int32_t m_html = 0; // option H: HTML editing in the context menu
    Cdato m_valor;
    Cadena m_anterior; // the text before the edit
    bool m_solo_lectura = false;
    bool m_traga_punto = false;

    static std::intptr_t subclase(Hventana h, std::uint32_t m, std::uintptr_t w, std::intptr_t l);

private:
    std::intptr_t procesa_ventana(Hventana h, std::uint32_t m, std::uintptr_t w, std::intptr_t l);
    void menu_contextual();
    void muestra_boton(bool si);
    Fprocedimiento m_sistema = nullptr;
    Ccontrol* m_boton_sel = nullptr;
};

Ccontrol* nuevo_Cedita(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo);
int registra_Cedita();

/// Whether fields in mode A show their select button (the main program turns it on).
extern bool botones_seleccion;
/// The calculator (installed by the script layer): the value to write or null.
extern const char* (*gancho_calculadora)(Hventana dueno);
/// The grid told that a field of its edit row gained (0) or lost (1) the focus.
extern void (*gancho_foco_celda)(Ccontrol* rejilla, std::int32_t id, int perdido);
