// Start-up of a run without windows (the program's import mode, cubrel-tool): where the
// program's shipped data lies, and the folders given on the command line. No Qt.
#pragma once

struct Clinea_ordenes;

/// Sets the public folder to the first of: the folder given with "pub=", the program's own
/// folder when it holds "Macros", "../share/cubrel" beside it, the data folder of the source
/// tree it was built from; and the private folder to the one given with "dir=" (else "pub=",
/// else the default). Given folders are made absolute against the working folder. `ordenes`
/// may be null.
void inicia_sin_ventana(const Clinea_ordenes* ordenes);

/// What every run of the program registers before it reads or imports anything: the
/// parametric family lookup of the import and the script host of the database events.
/// Called by inicia_sin_ventana and by the desktop start-up.
void registra_servicios();
