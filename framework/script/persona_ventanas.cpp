/*
 * Answers the script host's requests to the person by passing each one to the window framework's
 * global functions for dialogs, progress, Escape, the text viewer and opening programs and
 * documents, with a null owner window where the function takes one. persona_ventanas hands out one
 * function-local static instance, built on its first call and shared by every caller.
 */
#include "framework/script/persona_ventanas.h"

#include <cstring>

#include "framework/core/lis.h"
#include "framework/ui/ayuda.h"
#include "framework/ui/bomba.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/proceso.h"

int Cpersona_ventanas::pide_texto(const char* titulo, const char* texto, std::string& entrada,
                                  const char* const b[4])
{
    // The entry goes through a 256-byte buffer, so at most 255 bytes of it are shown and it is
    // always terminated.
    char buffer[256];
    std::strncpy(buffer, entrada.c_str(), sizeof buffer - 1);
    buffer[sizeof buffer - 1] = 0;
    int r = ::pregunta_texto(nullptr, titulo, texto, buffer, b[0], b[1], b[2], b[3]);
    // The entry is written back only when the dialog returns 0; any other answer leaves it as it
    // was.
    if (r == 0)
        entrada = buffer;
    return r;
}

int Cpersona_ventanas::pregunta(const char* titulo, const char* texto, const char* const b[4])
{
    return ::pregunta(nullptr, titulo, texto, b[0], b[1], b[2], b[3]);
}

void Cpersona_ventanas::informa(int tipo, const char* titulo, const char* texto)
{
    // Type 0 informs, 1 warns and any other value raises the error dialog, which shows the title
    // as its message and not texto.
    if (tipo == 0)
        ::informa(nullptr, titulo, texto);
    else if (tipo == 1)
        ::avisa(nullptr, titulo, texto);
    else
        ::dialogo_error(nullptr, "%s", titulo ? titulo : "");
}

int Cpersona_ventanas::progreso(const char* texto, bool titulo)
{
    return titulo ? proceso_titulo_fijo(texto) : proceso_texto_fijo(texto);
}

int Cpersona_ventanas::escape()
{
    return escape_pendiente(nullptr);
}

int Cpersona_ventanas::presenta_texto(const char* texto)
{
    // The viewer works on a list, so the text is first turned into one.
    Clis l = Clis::Clis_texto(texto);
    return ::presenta_texto(l);
}

int Cpersona_ventanas::ejecuta_programa(const char* programa, const char* archivo)
{
    return ::ejecuta_programa(programa, archivo, true, false);
}

int Cpersona_ventanas::abre_documento(const char* documento)
{
    return ::abre_documento(documento);
}

int Cpersona_ventanas::abre_notepad(const char* archivo)
{
    return ::abre_notepad(archivo);
}

Cpersona_ventanas& persona_ventanas()
{
    static Cpersona_ventanas p;
    return p;
}
