// The file class: a named C stream with the library's open modes, byte, line, field and
// list reading, writing, positioning and an optional DOS/Windows code-page translation
// of the bytes; the whole-file load and save (`arclee`, `arcgraba`), the scrambler and
// the current output file. Names are 1252 texts in the Windows forms. No Qt.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "framework/core/mem.h"

class Clis;
class Clistex;

/// Share flags of the C run-time: deny none (a shared file) and deny read. Linux has no
/// share-deny modes; the flag is kept for callers that read it.
constexpr int COMPARTE_NADA = 0x40;
constexpr int COMPARTE_LECTURA = 0x30;

/// A file is also a destination of the output channel (the current output file).
class Archivo : public Cdestino_salida
{
public:
    Archivo();
    ~Archivo() override; // closes the file
    Archivo(const Archivo&) = delete;
    Archivo& operator=(const Archivo&) = delete;

    /// Closes any open file and opens `nombre` with a C mode text ("rb", "r+b", "a+b",
    /// "w+b" ...). 0, or -1 with "Al abrir archivo".
    [[nodiscard]] int abre(const char* nombre, const char* modo, int comparte);
    [[nodiscard]] int abre_lectura(const char* nombre, bool compartido = true);
    [[nodiscard]] int abre_modifica(const char* nombre, bool compartido = true);
    [[nodiscard]] int abre_agrega(const char* nombre, bool compartido = true);
    /// Creates or truncates.
    [[nodiscard]] int abre_nuevo(const char* nombre, bool compartido = true);
    /// Fails with "Existe el archivo" when the file exists (an exclusive create).
    [[nodiscard]] int crea(const char* nombre, bool compartido = true);
    /// Opens for update, or creates the file when that fails.
    [[nodiscard]] int abre_o_crea(const char* nombre, bool compartido = true);
    /// Closes and resets the object (translation modes included); the close's result.
    int cierra();
    /// The output channel's writes: the text as it is, or raw bytes; the write's status.
    int escribe_salida(const char* texto) override;
    int escribe_salida_bytes(const void* datos, int n) override;

    /// Bytes read (translated in place), 0 at the end; -1 on a read error; 1 when closed.
    int64_t lee(void* buffer, int64_t n);
    /// 0 when exactly n bytes were read; nonzero otherwise ("Fin de archivo incorrecto").
    [[nodiscard]] int lee_exacto(void* buffer, int64_t n);
    /// int32 count, then count x element size bytes.
    [[nodiscard]] int lee_lista(Clis& lista);
    /// The offsets list, then the text pool; 0, or 1 on failure.
    [[nodiscard]] int lee_clistex(Clistex& lista);
    /// From the position to the end.
    [[nodiscard]] int lee_resto(Clis& lista);
    /// 0 with a line (CR LF or LF dropped) in the buffer, 1 at the end, -1 on failure
    /// ("Archivo de tamaño incorrecto o insuficiente" when it does not fit).
    int lee_linea(char* buffer, int tam);
    /// 0 with a trimmed line in a one-byte list, 1 at the end.
    int lee_linea_lista(Clis& lista);
    /// Reads up to one of the separators: the index of the one met (index 0 consumed,
    /// the others pushed back); the separators' count at the end of the file. A null
    /// separator text ends fields at a zero byte.
    int lee_campo(Clis& lista, const char* separadores);
    /// 0 with the text between two delimiters (the second pushed back), 1 at the end.
    int lee_delimitado(Clis& lista, char delimitador);
    /// Index of the separator met (pushed back unless 0); -1 at the end of the file.
    int salta_hasta(const char* separadores);
    /// Number of LF bytes in the whole file.
    int cuenta_lineas();

    /// Writes n bytes (translated on a copy); n <= 0 writes nothing. 0 or -1.
    [[nodiscard]] int graba(const void* buffer, int64_t n);
    [[nodiscard]] int graba_cadena(const char* texto);
    /// count x element size bytes, no count.
    [[nodiscard]] int graba_datos(const Clis& lista);
    /// int32 count, then the elements; 1 on failure.
    [[nodiscard]] int graba_lista(const Clis& lista);
    [[nodiscard]] int graba_clistex(const Clistex& lista);
    /// printf into at most 1023 characters.
    int imprime(const char* formato, ...) __attribute__((format(printf, 2, 3)));
    /// The formatted text (at most 4095 characters; unformatted when it holds no "%")
    /// and "\r\n".
    int imprime_linea(const char* formato, ...) __attribute__((format(printf, 2, 3)));
    /// Flushes and commits to disk; 0 or -1.
    [[nodiscard]] int vacia();

    /// Origin 0 start, 1 current, 2 end. 0 or nonzero.
    int posiciona(int64_t desplazamiento, int origen);
    int64_t posicion();
    /// Length in bytes; 0 when closed.
    int64_t longitud();

    /// Makes this object the output channel's file and creates the file.
    [[nodiscard]] int abre_actual(const char* nombre);
    /// Closes this object if an output file is registered and clears the channel.
    int cierra_actual();

    bool abierto() const { return m_fp != nullptr; }
    /// Name of the open file ("" when closed).
    const char* nombre() const { return m_nombre.c_str(); }
    const char* modo() const { return m_modo; }
    int comparte() const { return m_comparte; }
    FILE* fp() const { return m_fp; }

    /// Translation on read and write: positive converts DOS (850) to Windows, negative
    /// Windows to DOS; used before `modo_ansi_oem`, which converts Windows to DOS when
    /// nonzero. Reset by every close.
    int32_t modo_oem_ansi = 0;
    int32_t modo_ansi_oem = 0;

private:
    int sin_abrir(int linea);
    void traduce_bytes(char* texto, int64_t n);
    int lee_byte(unsigned char& c); // 0, 1 at the end, -1 on error
    int atras();

    std::string m_nombre;
    FILE* m_fp = nullptr;
    const char* m_modo = nullptr;
    int m_comparte = 0;
};

/// Saved state of the output channel around a nested output.
class Carchivos
{
public:
    Carchivos();
    ~Carchivos(); // restaura
    Carchivos(const Carchivos&) = delete;
    Carchivos& operator=(const Carchivos&) = delete;
    /// Saves the file, list and window slots and clears them.
    void guarda();
    /// Puts back the file and list slots; the window slot stays cleared.
    void restaura();

    Archivo archivo;

private:
    Cdestino_salida* m_archivo = nullptr;
    Clis* m_lista = nullptr;
    Cdestino_salida* m_ventana = nullptr;
    bool m_guardado = false;
};

/// Key modes of `arclee`.
constexpr int CLAVE_NINGUNA = 0;
constexpr int CLAVE_EXIGIDA = 1;  // 1 returned when the key check fails
constexpr int CLAVE_OPCIONAL = 2; // a file that is not scrambled is read as it is

/// Loads a whole file into a list (a one-byte list gets a terminator the count does not
/// include), checking a leading version text when given. 0; 1 when the key check failed
/// in mode 1; -1 on failure.
int arclee(const char* nombre, Clis& lista, int modo_clave = CLAVE_NINGUNA,
           const char* version = nullptr, int largo_version = 16);
int arclee_nombre(const char* nombre, Clis& lista);
/// Saves a list as a whole file (optionally header, then scrambled), through a temporary
/// file renamed over the old one, so a failed save leaves the old file whole. 0 or -1.
int arcgraba(const char* nombre, const Clis& lista, bool clave = false,
             const char* cabecera = nullptr, int largo_cabecera = 16);
/// n = -1: up to the terminator.
int arcgraba_bytes(const char* nombre, const void* bytes, int64_t n, bool clave = false,
                   const char* cabecera = nullptr, int largo_cabecera = 16);
int arcgraba_nombre(const char* nombre, const Clis& lista);
/// As arcgraba, appending.
int arcagrega(const char* nombre, const Clis& lista, bool clave = false,
              const char* cabecera = nullptr, int largo_cabecera = 16);
int arcagrega_bytes(const char* nombre, const void* bytes, int64_t n, bool clave = false,
                    const char* cabecera = nullptr, int largo_cabecera = 16);
/// Number of LF bytes; -1 when the file cannot be opened.
int arclineas(const char* nombre);
/// Weighted byte sum (weights 1..32 repeating); 0 for an empty name; -1 on failure.
int32_t arcsuma(const char* nombre);
/// Length of an open file descriptor; 0 for descriptor 0; -1 with "arctamano".
int64_t arctamano(int descriptor);
/// Scrambles a one-byte list in place and puts the key text in front (null: the
/// library key). 0.
int pon_clave(Clis& lista, const char* clave = nullptr);
/// Checks and removes the key (null: any known key) and unscrambles; 0, or -1 with
/// "Clave incorrecta" and the data unchanged.
int quita_clave(Clis& lista, const char* clave = nullptr);
