// Rich-text report cells: an RTF text read by the system's RTF reader, laid out with
// QTextDocument at the page's resolution, measured for a width and drawn into a box.
#pragma once
#include "framework/graphics/Cdibdc.h"

/// Height in device units of the RTF text laid out `ancho` units wide on the context.
int alto_rtf(const char* rtf, int ancho, Cdibdc& dc, int desde, int* siguiente);
/// Draws the RTF text into the box. 0, or -1 when it is not RTF.
int dibuja_rtf(const char* rtf, Cdibdc& dc, const Crec& caja);
