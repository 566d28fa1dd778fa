// venVRTF (layout letters VRTF): a rich-text editor with its own formatting toolbar, a frame
// whose layout container holds a row of format buttons and the rich-edit control of letter R
// (`venR`, a QTextEdit). Toolbar clicks reach the editor as commands 8000-8017; the editor's
// keys and double clicks go on to the frame's owner under the frame's id. Inserting embedded
// objects cannot be offered here: there are no object servers on this platform.
#pragma once
#include <cstdint>

#include "framework/ui/interfaces.h"
#include "framework/ui/ven.h"

class QTextEdit;

/// The rich-edit control (letter R): formats the selection on commands 8000-8017 and clears
/// itself on 8800; its "R" interface reads and replaces the text (plain, 1252).
class venR : public Ccontrol, public Cinterfaz_editor
{
public:
    venR();
    ~venR() override;
    int crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo);
    void* interfaz(const char* clave) override;
    void habilita(int si) override;
    void mide() override;
    std::intptr_t procesa_ventana(Cmensaje& m);
    /// A format command (8000-8017, 8800); 0 when done.
    int orden(int id, std::intptr_t valor);

    // "R".
    int texto(char* salida, int n) override;
    int solo_lectura(int si) override;
    int pon_texto(const char* texto) override;

    QTextEdit* m_editor = nullptr;
};

class venVRTF : public Cmarco
{
public:
    venVRTF();
    ~venVRTF() override;
    /// 0, or 1 when the window or its content cannot be made.
    int crea(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo);
    void* interfaz(const char* clave) override;
    Ccontrol* busca_id(std::int32_t id) override;
    Ccontrol* busca_hwnd(Hventana h) override;
    void habilita(int si) override;
    void mide() override;
    std::intptr_t mensaje(Cmensaje& m) override;
    std::intptr_t procesa_ventana(Cmensaje& m);

    std::int32_t m_ole = 1; // option o: offered only where objects can be embedded
    venR* m_editor = nullptr;
    bool m_solo_lectura = false;
};

Ccontrol* nuevo_venR(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo);
Ccontrol* nuevo_venVRTF(Ccontenedor* padre, std::int32_t id, const char* letras,
                        const char* titulo);
int registra_venVRTF();
