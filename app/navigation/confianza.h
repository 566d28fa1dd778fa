// Trust in a project's stored code: search folders, program folders and utilities kept in
// a project database run only after the person trusted that project. One question per
// project path and process. Texts are 1252. No Qt.
#pragma once

class Cbasedatos;

/// Whether the stored searches and programs of `bd` may run; asks the person the first
/// time (through the answer point), and remembers a yes for the project's path.
bool confia_proyecto(Cbasedatos& bd);
/// Marks a project path as trusted (or not) without asking (the tool's --confia).
void pon_confianza(const char* ruta, bool confia);
