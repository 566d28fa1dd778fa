// Printing lists of reports on a project: the document window's "print reports"
// operation that the reports catalogue, the selection dialog and the program window use.
// Reports run on the application's script host; the PDF destination prints only the last
// report of a list into one file the person names. Qt Widgets (the save dialog).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/ui/mensajes.h"

class Cdocumento;

/// Where and how a list of reports runs.
struct Cimpresion_informes {
    Cdocumento* proyecto = nullptr; // borrowed; null: the reports run without `base`
    std::string base;               // the project's file (1252): names the proposed PDF
    std::string carpeta;            // the reports folder (1252)
    Hventana dueno = nullptr;       // owner of the questions
    /// Gets the line (from 0) of a script error of the report being run (the program
    /// window selects it in its editor); may be empty.
    std::function<void(int32_t linea)> error_en_linea;
};

/// Runs the reports `codigos` (file names without extension) with the prelude, which must
/// set "var destino="; destination 1 asks first, 2 prints only the last report into a PDF
/// file chosen in a save dialog and opens it when a person is there. 0 (also when nothing
/// was printed), or the first failure's status with its error recorded.
int imprime_informes(const Cimpresion_informes& c, const std::vector<std::string>& codigos,
                     const std::string& preludio);
/// The proposed PDF name: "<database>_<report>.pdf" in the database's folder, without ','
/// and '%'.
std::string pdf_propuesto(const std::string& base, const std::string& informe);
