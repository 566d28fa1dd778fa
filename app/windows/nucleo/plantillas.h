// New project databases: the templates of the "Plantillas" folder of the program's data
// folder, the template remembered in the settings ("plantilla" of section "estado"), the
// steps of creating a new database in a document window, and the "base" template the build
// ships. Texts are 1252. No Qt.
#pragma once
#include <cstdint>
#include <functional>

class Cdocumento;
class Clistex;

/// The names of the files "Plantillas/*.qub" of the public data folder, sorted. 0 (an
/// absent folder gives an empty list).
int lista_plantillas(Clistex& nombres);
/// The row to select: the name equal to the remembered template (exact), else 0; -1 for
/// an empty list.
int32_t plantilla_inicial(const Clistex& nombres);
/// Remembers the template chosen last.
void recuerda_plantilla(const char* nombre);

/// What creating a new database asks of the document window.
struct Cnuevo_archivo {
    /// Closes the database the window shows (slot 53).
    std::function<int()> cierra;
    /// Refreshes the window at a level (slot 29).
    std::function<void(int)> actualiza;
    /// The template dialog: 0 accepted (the name, at most 255 bytes, into the text), else
    /// cancelled. Only called when a template is asked for.
    std::function<int32_t(const char* archivo, char* plantilla)> elige;
    /// Opens a file in the window with no navigation path (slot 52).
    std::function<int(const char* archivo)> abre;
};

/// Creates the database `archivo` in `doc` replacing the one the window shows: closes
/// it, refreshes at level 5, lets the user pick a template when `con_plantilla` (a cancel
/// reopens the previous file and answers that), creates the file from the template (an
/// empty name falls back to the remembered one) and refreshes at level 5. A failed creation
/// leaves the document closed with the failure as the last error. 0 or the error.
[[nodiscard]] int nuevo_archivo(Cdocumento& doc, const char* archivo, bool con_plantilla,
                                const Cnuevo_archivo& ventana);

/// Writes the "base" template: an empty project (root concept only) at `ruta`, through a
/// temporary file renamed into place. 0 or the error.
[[nodiscard]] int crea_plantilla_base(const char* ruta);
