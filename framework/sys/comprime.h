// Compressed blocks and files: the PKWARE implode stream (dictionary 1024, binary or text
// coding) behind the int32 magic number 123456789 (bytes 15 CD 5B 07), so that a reader
// expands only what carries it. No Qt.
#pragma once
#include <cstdint>

class Clis;

constexpr int32_t MAGICO_COMPRIMIDO = 123456789;

/// Process-wide error of the wrappers: 6 when a write of the output failed; it takes
/// precedence over the library's code in `error_pk`.
extern int32_t error_envoltorio_pk;

/// 1 when the block is at least 4 bytes long and starts with the magic number, else 0.
int es_comprimido(const void* bytes, int64_t tam);
/// Replaces the list's bytes by their compressed form unless already compressed (mode
/// nonzero: text coding). 0, or nonzero with the list unchanged.
int comprime_lista(Clis& lista, int modo);
/// Replaces a compressed list's bytes by the expanded ones; a plain list stays. 0, or
/// nonzero with the list unchanged (also when the expanded size does not fit the
/// list's element size).
int descomprime_lista(Clis& lista);
/// The compressed form in `salida` (a copy when the input is already compressed).
int comprime_bytes(const void* bytes, int64_t tam, Clis& salida, int modo);
/// The expanded bytes in `salida` (a copy when the input is plain).
int descomprime_bytes(const void* bytes, int64_t tam, Clis& salida);
/// File forms; the destination is written whole or not at all (through a temporary file),
/// and may be the source itself.
int comprime_archivo(const char* origen, const char* destino, int modo);
int descomprime_archivo(const char* origen, const char* destino);
int comprime_archivo_en_sitio(const char* nombre, int modo);
int descomprime_archivo_en_sitio(const char* nombre);
/// 1 when the file starts with the magic number, 0 when not, -1 when it cannot be opened
/// or holds fewer than 4 bytes.
int es_archivo_comprimido(const char* nombre);
/// 0 for 0; otherwise records "pk: <text>" (unless the wrapper error already recorded the
/// failing write) and returns -1.
int error_pk(int codigo);
