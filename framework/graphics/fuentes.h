// The one place that decides which installed family stands in for each Windows face name the
// program and its files use: metric-compatible Liberation families for Arial, Times New Roman
// and Courier New, DejaVu for Verdana and Tahoma.
#pragma once
#include <QString>

#include "framework/graphics/gdi.h"

/// The installed family for a face name (1252) and the pitch-and-family bits of a LOGFONT.
QString familia_fuente(const char* cara, int tono_familia);
/// Em size in pixels of a font whose LOGFONT height, already in device pixels, is `alto`:
/// negative gives the character height, positive the cell height, 0 the default `defecto`.
int em_de_altura(const QString& familia, int peso, bool cursiva, int alto, int defecto);
