// Bitmap handles: images the program issued, by number. A number read from a text (an icon
// reference written by a script or kept in data) is accepted only when the program issued it
// and has not deleted it, so no text can reach memory the program does not own.
#pragma once
#include <QImage>
#include <cstdint>

/// A bitmap handle; 0 is none.
using HBITMAP = uint32_t;

/// Registers an image and returns its new handle (handles are never reused).
HBITMAP crea_mapa(QImage imagen);
/// The image of a handle, null for 0 and for handles not issued or already deleted. Valid until
/// the handle is deleted.
QImage* imagen_mapa(HBITMAP h);
/// Deletes a bitmap. 0; -1 for a handle not issued, already deleted or selected into a context.
int borra_mapa(HBITMAP h);
/// A new handle holding a deep copy of the bitmap; 0 for an unknown handle.
HBITMAP copia_mapa_bits(HBITMAP h);
/// The handle written as a decimal number at the start of the text, when it is a live handle
/// the program issued; 0 otherwise.
HBITMAP mapa_de_texto(const char* texto);
/// Marks a bitmap as selected into a context (deletion refused meanwhile), or releases the mark.
void marca_mapa_seleccionado(HBITMAP h, bool seleccionado);
/// Marks a bitmap as handed over for one drawing: a reference text that asks for its handle to
/// be deleted after drawing may delete only such bitmaps.
void marca_mapa_efimero(HBITMAP h);
bool mapa_efimero(HBITMAP h);
/// Number of live handles (for leak checks).
int mapas_vivos();
