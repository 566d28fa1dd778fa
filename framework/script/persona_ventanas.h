// What a script host asks of the person, answered by the window framework: the standard
// message dialogs (or the answer point in a run without a person), the progress window and
// its Escape, the text viewer and the desktop's programs. Needs framework/ui.
#pragma once
#include "framework/script/Cscript.h"

class Cpersona_ventanas : public Cscript::Cpersona_script
{
public:
    int pide_texto(const char* titulo, const char* texto, std::string& entrada,
                   const char* const botones[4]) override;
    int pregunta(const char* titulo, const char* texto, const char* const botones[4]) override;
    void informa(int tipo, const char* titulo, const char* texto) override;
    int progreso(const char* texto, bool titulo) override;
    int escape() override;
    int presenta_texto(const char* texto) override;
    int ejecuta_programa(const char* programa, const char* archivo) override;
    int abre_documento(const char* documento) override;
    int abre_notepad(const char* archivo) override;
};

/// The adapter every host of the program uses.
Cpersona_ventanas& persona_ventanas();
