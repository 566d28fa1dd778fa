// Drawing a DXF image directly into a drawing context: one block (model space or a named
// block) with its nested blocks, each entity with its layer or block colour and line type.
// Qt Gui through the drawing context.
#pragma once
#include "framework/drawing/dxf.h"
#include "framework/graphics/Cdibdc.h"

class Clis;

/// Draws block `bloque` (-1 or 0: model space, whose hidden and frozen layers are skipped) so
/// that the world window (xmin, ymin, xmax, ymax) fills the device rectangle, keeping the
/// proportions, over the background of the image's extents (or of `recorte`, may be null)
/// on screens. Printers draw on white, and with the setting "dxf_byn" in the darker colours
/// of a white background. 0, 1 when the person stopped it.
int dibuja_dxf(Cdxf& d, Cdibdc& dc, const double ventana[4], const Crec& destino, int bloque,
               const Crec* recorte = nullptr);
/// The background mode and monochrome value the image draws with on `dc`; 1 when a
/// background is drawn (screens), 0 on printers and plotters.
int modo_fondo_dxf(const Cdxf& d, Cdibdc& dc, int& fondo, int& byn);
/// Renders the model space's extents into a picture `ancho` pixels wide and saves it as PNG
/// at `archivo` (UTF-8). 0, or -1 after recording the error.
int graba_png_dxf(Cdxf& d, int ancho, const char* archivo);
/// Records block `bloque` (-1: model space) into an enhanced metafile whose bytes go to
/// `bytes`, over the background colour when `fondo` is set. 0, or the first failure.
int bytes_emf_dxf(Cdxf& d, Clis& bytes, int bloque, bool fondo);
/// Reads a DXF text and records its model space into metafile bytes, frozen layers hidden.
int dxf_a_emf(const Clis& texto, Clis& bytes, int bloque, bool fondo);
