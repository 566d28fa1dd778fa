// What the file services need of a person: the progress window of long operations and
// showing a text report. The window layer installs these at start-up; without it the
// progress calls do nothing and never ask to stop, and reports are left unshown. No Qt.
#pragma once

class Clis;

struct Cganchos_sistema {
    /// Heading of the progress window; answers 1 when the user asked to stop.
    int (*titulo)(const char* texto) = nullptr;
    /// Detail line; answers 1 to stop.
    int (*texto)(const char* texto) = nullptr;
    /// Progress as done of total, then the detail line; answers 1 to stop.
    int (*avance)(int hecho, int total, const char* texto) = nullptr;
    /// Shows a text report (a one-byte list) to the user, as in the system's text editor.
    int (*presenta_texto)(const Clis& lineas) = nullptr;
};
extern Cganchos_sistema ganchos_sistema;

/// Progress heading, formatted; 1 when the operation is to stop.
int aviso_titulo(const char* formato, ...) __attribute__((format(printf, 1, 2)));
/// Progress detail, formatted; 1 when the operation is to stop.
int aviso_texto(const char* formato, ...) __attribute__((format(printf, 1, 2)));
/// Progress bar and detail, formatted; 1 when the operation is to stop.
int aviso_avance(int hecho, int total, const char* formato, ...)
    __attribute__((format(printf, 3, 4)));
