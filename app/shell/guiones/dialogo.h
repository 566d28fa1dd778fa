// The script dialog object: a script adds labels, edit fields, check boxes, option groups,
// lists and file buttons; the object writes them as dialog-layout text, shows the dialog
// modally and keeps what was entered. In a run without a person the answer point answers
// it (window name the dialog's name; value 0 accepted, 1 cancelled; text "id=value" pairs
// separated by tabs). No Qt.
#pragma once
#include <string>
#include <vector>

#include "framework/script/Cscript.h"

class Cdialogo_script : public Cbas
{
public:
    explicit Cdialogo_script(Cscript* dueno);

    int32_t id_de_nombre(std::string_view nombre, int32_t& id) override;
    std::span<const Miembro> miembros() const override;
    int32_t invoca(int32_t id, uint16_t modo, const Parametros& p, Variant* r,
                   Excepcion* e) override;

    /// Field kinds.
    enum Tipo : int32_t { TEXTO = 0, MARCA = 1, OPCIONES = 2, LISTA = 3, BOTON = 4 };
    struct Campo {
        int32_t tipo = TEXTO;
        int32_t id = 0;
        std::string valor, seleccion, accion, filtro;
    };
    /// The layout text written so far (lines ended by CR LF).
    const std::string& disposicion() const { return m_disposicion; }
    const std::vector<Campo>& campos() const { return m_campos; }
    const std::string& ayuda() const { return m_ayuda; }
    /// The dialog's name (the window name, and the settings section "dia_<name>").
    const std::string& nombre() const { return m_nombre; }
    /// The field with that id; null when none.
    Campo* campo(int32_t id);

    /// Runs the dialog (the answer point, or a window where one can be shown): 0 accepted,
    /// 1 cancelled, -1 when no dialog could be made (error recorded).
    [[nodiscard]] virtual int muestra(const std::string& titulo);

private:
    Campo& registra(int32_t tipo, int32_t id, const std::string& accion,
                    const std::string& filtro);
    int32_t padre() const;
    int32_t crea(const Parametros& p, Variant* r);
    int32_t valor(const Parametros& p, Variant* r);

    std::string m_disposicion;
    int32_t m_etiqueta = 20000;
    std::string m_ayuda;
    std::vector<Campo> m_campos;
    std::vector<int32_t> m_grupos;
    int32_t m_guarda = 0;
    std::string m_nombre = "dialogo";
};

/// Registers the member table (Cbas::registra_miembros).
void registra_miembros_dialogo();
/// A new dialog object (count 0): with the window layer, one that shows a window to a
/// person.
Cdialogo_script* crea_dialogo_script(Cscript* dueno);
