// Ceditor, the multi-line editor of the layout language (letter R): a code editor on
// QScintilla with the colouring of the statement language (mode 1) or the script language
// (modes 2 to 4) and the member lists after "bas." and "imp.", or, in mode 0, a rich-text
// editor on QTextEdit. Both share the context menu, the shortcuts, the keys offered to the
// owner and the commit notification (message 1297 with the id and the whole text).
#pragma once
#include <cstdint>
#include <string>

#include "framework/ui/interfaces.h"
#include "framework/ui/ven.h"

class QTextEdit;
class QWidget;
class QsciScintilla;
class Cdialogo_busca;

/// Code-editor modes (option S).
inline constexpr int EDITOR_RICO = 0;
inline constexpr int EDITOR_SQL = 1;
inline constexpr int EDITOR_GUION = 2;
inline constexpr int EDITOR_PARAMETRICO = 4;

class Ceditor : public Ccontrol, public Cinterfaz_editor
{
public:
    Ceditor();
    ~Ceditor() override;

    /// 0, or 1 when the window cannot be made.
    int crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo);
    void* interfaz(const char* clave) override;
    void habilita(int si) override;
    void mide() override;
    const char* texto() override;
    int pon_texto(const char* texto) override;

    // "R" interface.
    int texto(char* salida, int n) override;
    int solo_lectura(int si) override;

    /// The whole text (plain), the selected text.
    std::string texto_plano() const;
    std::string seleccion() const;
    /// Sets the code-editor mode (takes effect on the code editor only); the previous one.
    int pon_codigo(int modo);
    int pon_editable(int si);
    bool editable() const { return m_editable_bandera != 0; }
    /// Commits a modified (or, forced, any) text to the owner. The owner's answer, or 1.
    std::intptr_t confirma(bool forzado);
    /// Runs a command of the menu or the shortcuts (8000 to 8800).
    void orden(int id);
    /// Handles a key before the editor does; true when it was swallowed.
    bool tecla(int vk, bool ctrl, bool mayus, bool alt, const std::string& caracter);
    /// Shows the member list when the three characters before the caret are "bas" or
    /// "imp" after a non-word character; whether it was shown.
    bool lista_miembros();
    /// The member list last shown (tests and the offscreen checks).
    const std::string& ultima_lista() const { return m_ultima_lista; }
    bool modificado() const;

    QsciScintilla* codigo() const { return m_sci; }
    QTextEdit* rico() const { return m_rico; }

    std::int32_t m_fuente = 1;
    std::int32_t m_justifica = 0;
    std::int32_t m_horizontal = 0;
    std::int32_t m_tabulador = 0;
    std::int32_t m_editable = 2;
    std::int32_t m_id_lineas = 0;
    std::int32_t m_modo = 0;
    std::int32_t m_ajusta = 0;
    std::int32_t m_cambio = 0; // 0 after a commit, 1 once the owner was told

private:
    void menu_contextual(int x, int y);
    void configura_codigo();
    void avanza_cursor(int n);
    std::intptr_t ofrece(int vk);

    QWidget* m_caja = nullptr;
    QsciScintilla* m_sci = nullptr;
    QTextEdit* m_rico = nullptr;
    Cdialogo_busca* m_busca = nullptr;
    std::int32_t m_editable_bandera = 1;
    std::string m_texto;
    std::string m_ultima_lista;
    class Cfiltro_editor* m_filtro = nullptr;
    friend class Cfiltro_editor;
};

Ccontrol* nuevo_Ceditor(Ccontenedor* padre, std::int32_t id, const char* letras,
                        const char* titulo);
int registra_Ceditor();
/// The editor that has the focus commits (0 when none has it).
int confirma_editor_foco();

/// The keyword lists (words separated by blanks).
const char* palabras_sql();
const char* palabras_guion();
const char* palabras_programa();
const char* palabras_parametricas();
