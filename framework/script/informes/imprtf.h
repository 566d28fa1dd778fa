// Rich-text report cells: an RTF text read by the system's RTF reader, laid out with
// QTextDocument at the page's resolution, measured for a width and drawn into a box.
#pragma once
#include "framework/graphics/Cdibdc.h"

/// Height in device units of the RTF text laid out `ancho` units wide on the context, from
/// the layout offset `desde` (device units from the top of the text) to its end.
int alto_rtf(const char* rtf, int ancho, Cdibdc& dc, int desde);
/// Where to cut the text, laid out `ancho` wide, so that the part from `desde` fits in
/// `alto`: the offset of the end of the last whole line that fits (at least one line).
int corte_rtf(const char* rtf, int ancho, Cdibdc& dc, int desde, int alto);
/// Draws the lines of the RTF text between the offsets `desde` and `hasta` (-1: to the end)
/// into the box, as text of the context. 0, or -1 when it is not RTF.
int dibuja_rtf(const char* rtf, Cdibdc& dc, const Crec& caja, int desde, int hasta);
