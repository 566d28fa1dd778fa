// The dialog-layout language: control specifications "id:letters,caption,geometry" whose
// geometry numbers are formulas with layout units, predefined buttons, and the control
// factory that creates a control by its letter. Windows are made from a style text and
// layout lines by Cventana::crea_ventana (ven.h).
#pragma once
#include <cstdint>

#include "framework/ui/mensajes.h"

class Ccontrol;
class Ccontenedor;
class Cadena;

/// A control creation function: (parent, id, the letters after the class letter or word,
/// caption) gives the control or null (having deleted what it made).
using Fcrea_control = Ccontrol* (*)(Ccontenedor* padre, std::int32_t id, const char* letras,
                                    const char* titulo);

/// Creates a control by its letters: B button, E edit, N filler, O scroll bar, S static,
/// T layout container, W block bar, and whatever other modules registered (C, D, G, H, L,
/// R, "VCAM", "VFOR", "VRTF"); other letters go to the creation callback with all their
/// letters. Null for a null parent, id 0, null letters, or when creation fails. The control
/// is not added to the parent's list.
Ccontrol* crea_control(Ccontenedor* padre, std::int32_t id, const char* letras, const char* titulo);
/// Registers the creation function of a letter or a word of up to 8 letters (the longest
/// registered word that begins a control's letters wins); the framework registers its own at
/// start-up.
void registra_creador(const char* letras, Fcrea_control funcion);
/// The application's callback for letters nobody registered (null: none).
extern Fcrea_control retrollamada_creacion;

/// Geometry of one specification: requested width, height, content width, height; and the
/// left, top, right, bottom margins. -9999 unset.
struct Cgeometria {
    std::int32_t ancho = -9999, alto = -9999, ancho_contenido = -9999, alto_contenido = -9999;
    std::int32_t izq = -9999, sup = -9999, der = -9999, inf = -9999;
};

/// Splits one specification at *cursor (advanced past it): its id (left as it was when the
/// specification has none), letters (a predefined button expanded), caption and geometry,
/// evaluating the numbers with the margin unit. 0, or -1 at the end of the text.
int analiza_control(char** cursor, std::int32_t& id, Cadena& letras, Cadena& titulo,
                    Cgeometria& geometria, int margen);
/// Expands a predefined button ("P" + code + '@' + '.' + rest): the letters become
/// "B[C]<rest>" and the caption "'<name>[...]':'<icon>'". 1 when expanded, 0 when the letters
/// are left as they were.
int expande_boton_predefinido(Cadena& letras, Cadena& titulo);
/// One geometry number: a formula whose names are layout units ("50x", "d+m", "2y1").
/// SIN_MEDIDA for an empty text; 0 after recording the error of a bad formula.
std::int32_t evalua_medida(const char* texto, int margen);
/// The value of one unit name (a number, a unit letter, a font digit): true when `nombre`
/// is one; a name that is neither evaluates to its number, or 1.
double valor_unidad(const char* nombre, int margen);
/// Destroys a window (DestroyWindow of sisven.h, which records and prints the failure). 1 for
/// a null window, 0 when done, -1 for a handle of no window.
int destruye_hwnd(Hventana h);
