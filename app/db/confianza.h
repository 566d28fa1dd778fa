// Trust in the programs a project carries (user utilities, stored searches and program
// folders kept in the project): they run only after the person has said she trusts that project file; a yes is remembered in
// the settings (section "confianza") for that file, a no only while the program runs.
// Questions go through the person interface. No Qt.
#pragma once

class Cbdgen;

/// True when the programs stored in the project file `archivo` may run: remembered, or
/// the person answers yes now. False after recording "Programas del proyecto no
/// autorizados" when she declines (or nobody answers).
bool confia_proyecto(const char* archivo);
/// The same for an open database (its file; a server database by its connection text).
bool confia_proyecto(const Cbdgen& bd);
/// Trusts (or stops trusting) a project file for this run without asking (the tool's
/// --confia); not trusting also forgets a remembered yes.
void pon_confianza(const char* archivo, bool confia);
/// Forgets the answers of this run (tests).
void olvida_confianza_sesion();
