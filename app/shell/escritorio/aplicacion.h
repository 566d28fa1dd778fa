// The desktop run of the program: framework, main frame, session-bus service, splash,
// first document window, the automatic update check and the main loop.
#pragma once

struct Clinea_ordenes;

/// Runs the program with its windows; `argv` are the program's own arguments (UTF-8). In a
/// run started by the bus the command line is not read. The exit status.
int inicia_aplicacion(int argc, char** argv, const Clinea_ordenes& ordenes);

/// What the desktop program installs besides registra_servicios: the report preview window
/// and the edit fields' calculator.
void instala_servicios_escritorio();
