// Icons named by reference texts: a cell of an icon strip ("¡¡ccrrwwhhNAME"), a whole bitmap
// ("|NAME"), a bitmap handle the program issued (">>" or two at signs and the cell digits,
// then the number) or an image file; the strips and pointers are the program's own artwork,
// compiled in, with magenta as the transparent colour.
#pragma once
#include <QCursor>
#include <QImage>

#include "framework/graphics/mapa.h"

class Clis;

/// A strip or bitmap of the program's artwork ("NAME_A" first while the setting
/// estado/iconos_alta is 1). A new handle the caller deletes; 0 when there is none.
HBITMAP carga_mapa(const char* nombre);
/// Forgets the cached estado/iconos_alta so the next load reads it again.
void reinicia_iconos_alta();
/// The bitmap of a reference and its source rectangle (the cell for strips; the whole bitmap
/// otherwise). 0 when it cannot be loaded. Release it with `libera_mapa_de_icono`.
HBITMAP mapa_de_icono(const char* ref, int* sx, int* sy, int* ancho, int* alto, const Clis* datos);
/// Deletes what `mapa_de_icono` gave unless the reference keeps it: handles given with ">>"
/// (or a leading '>' or '»') stay; with two at signs only bitmaps handed over for one drawing
/// are deleted.
void libera_mapa_de_icono(const char* ref, HBITMAP m);
/// Size of the icon: the cell, the image, the bitmap; 0 and 0 when nothing loads. Leading
/// badge marks ("*", "#") are skipped as when drawing.
int mide_icono(const char* ref, int* ancho, int* alto, const Clis* datos);
/// The icon of the file's type among the desktop's MIME icons (by the name's extension),
/// `lado` pixels square; an empty picture when the type has none.
QImage icono_tipo_archivo(const char* archivo, int lado = 32);
/// The icon of the program that opens the file (its desktop entry's icon), `lado` pixels
/// square; an empty picture when there is none.
QImage icono_asociado(const char* archivo, int lado = 32);
/// A picture of the artwork by name (empty when missing).
QImage imagen_recurso(const char* nombre);
/// A pointer of the artwork by name ("SPLITH", "CABECERA.CUR", "cruz" ...); the arrow when
/// missing.
QCursor cursor_recurso(const char* nombre);
