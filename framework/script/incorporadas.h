// Built-in names shared with the print layer: the output file of the next print job, as
// scripts set it with imparcpdf and imparcdes. No Qt.
#pragma once
#include <string>

/// The name kept by imparcpdf (printed as "<name>.eps" then converted), or "".
std::string& archivo_pdf_pendiente();
/// The name kept by imparcdes, or "".
std::string& archivo_impresion_pendiente();
