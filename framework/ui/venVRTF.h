// venVRTF (layout letters VRTF): a rich-text editor with its own formatting toolbar, a frame
// whose layout container holds a row of format buttons and the editor control of letter R
// in its rich-text mode. Toolbar clicks reach the editor as commands 8000-8017; the editor's
// keys and double clicks go on to the frame's owner under the frame's id. Inserting embedded
// objects cannot be offered here: there are no object servers on this platform.
#pragma once
#include <cstdint>

#include "framework/ui/interfaces.h"
#include "framework/ui/ven.h"

class Ceditor;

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
    Ceditor* m_editor = nullptr; // the rich-edit control of letter R
    bool m_solo_lectura = false;
};

Ccontrol* nuevo_venVRTF(Ccontenedor* padre, std::int32_t id, const char* letras,
                        const char* titulo);
int registra_venVRTF();
