// The automation call log "auto.log": one line per step of every automation call, in a
// folder of the temporary folder that only the user can enter. Credentials of connection
// texts never reach it. No Qt.
#pragma once
#include <string>

/// Appends "<d/m/a h:m:s> : <texto>\r\n" (1252) to the log; the first line of a run
/// replaces the file of an earlier run. Empty texts are not logged. Values of the keys
/// "PWD=" and "Password=" are masked. Failures to write are silent: the log never stops
/// a call.
void anota_auto(const std::string& texto);
/// The same with a printf format.
void anota_auto_formato(const char* formato, ...) __attribute__((format(printf, 1, 2)));
/// The log's path (UTF-8); empty when the temporary folder cannot be made.
std::string archivo_auto();
/// A connection or script text with the value of every "PWD=" and "Password=" key (letter
/// case ignored) replaced by "****", up to the next ';' or the end of the line.
std::string enmascara_claves(const std::string& texto);
/// Makes the next line start a new file (a new run).
void reinicia_auto();
