// The key tree that stands in for the Windows registry: predefined roots, keys named by
// backslash paths, typed values and the Win32 return codes. Kept in text files: the user's
// tree over a read-only system-wide tree. Names and text data are 1252. No Qt.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// Return codes, with the Win32 numbers.
constexpr int32_t ERROR_SUCCESS = 0;
constexpr int32_t ERROR_FILE_NOT_FOUND = 2;
constexpr int32_t ERROR_ACCESS_DENIED = 5;
constexpr int32_t ERROR_INVALID_HANDLE = 6;
constexpr int32_t ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr int32_t ERROR_INVALID_PARAMETER = 87;
constexpr int32_t ERROR_DISK_FULL = 112;
constexpr int32_t ERROR_BAD_PATHNAME = 161;
constexpr int32_t ERROR_MORE_DATA = 234;
constexpr int32_t ERROR_NO_MORE_ITEMS = 259;
constexpr int32_t ERROR_CANTREAD = 1012;
constexpr int32_t ERROR_CANTWRITE = 1013;
constexpr int32_t ERROR_REGISTRY_CORRUPT = 1015;
constexpr int32_t ERROR_KEY_DELETED = 1018;

/// A key handle: a predefined root or a key opened by `Registro::abre_clave`/`crea_clave`.
enum class HKEY : uint32_t {};
constexpr HKEY HKEY_CLASSES_ROOT{0x80000000u};
constexpr HKEY HKEY_CURRENT_USER{0x80000001u};
constexpr HKEY HKEY_LOCAL_MACHINE{0x80000002u};
constexpr HKEY HKEY_USERS{0x80000003u};
constexpr HKEY HKEY_CURRENT_CONFIG{0x80000005u};

// Access rights, as RegOpenKeyEx takes them.
constexpr uint32_t KEY_QUERY_VALUE = 0x0001;
constexpr uint32_t KEY_SET_VALUE = 0x0002;
constexpr uint32_t KEY_CREATE_SUB_KEY = 0x0004;
constexpr uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr uint32_t KEY_READ = 0x20019;
constexpr uint32_t KEY_WRITE = 0x20006;
constexpr uint32_t KEY_ALL_ACCESS = 0xF003F;

// Value types.
constexpr uint32_t REG_NONE = 0;
constexpr uint32_t REG_SZ = 1;
constexpr uint32_t REG_EXPAND_SZ = 2;
constexpr uint32_t REG_BINARY = 3;
constexpr uint32_t REG_DWORD = 4;
constexpr uint32_t REG_DWORD_BIG_ENDIAN = 5;
constexpr uint32_t REG_MULTI_SZ = 7;
constexpr uint32_t REG_QWORD = 11;

// What `Registro::crea_clave` did.
constexpr uint32_t REG_CREATED_NEW_KEY = 1;
constexpr uint32_t REG_OPENED_EXISTING_KEY = 2;

/// The steps of saving the user's tree, for tests that make one of them fail.
enum class PasoGrabacion { CREA_TEMPORAL, ESCRIBE, SINCRONIZA, RENOMBRA };

struct OpcionesRegistro {
    /// Folder of the user's tree (UTF-8); empty: $XDG_CONFIG_HOME/cubrel, else ~/.config/cubrel.
    std::string carpeta_usuario;
    /// Folder of the read-only system tree (UTF-8); empty: $CUBREL_REGISTRO_SISTEMA, else
    /// /etc/xdg/cubrel.
    std::string carpeta_sistema;
    /// Called before each step of a save; a nonzero errno makes that step fail with it.
    std::function<int(PasoGrabacion)> falla;
};

/// The registry. Every root reads the user's tree first and the system tree under it; every
/// change goes to the user's tree, which is saved at once (temporary file, fsync, rename) under
/// a lock on its folder, and read again when another process changed it. What the system tree
/// holds cannot be deleted (ERROR_ACCESS_DENIED). Subkeys enumerate in case-insensitive order,
/// values in the order they were first set. All operations are thread-safe.
class Registro
{
public:
    explicit Registro(OpcionesRegistro opciones = {});
    ~Registro();
    Registro(const Registro&) = delete;
    Registro& operator=(const Registro&) = delete;

    /// Loads both trees, which the first operation otherwise does. ERROR_SUCCESS;
    /// ERROR_REGISTRY_CORRUPT when a file cannot be parsed (a user file is renamed to
    /// "registro.txt.danado" and its tree starts empty); ERROR_CANTREAD when the user file
    /// exists but cannot be read (changes then fail with that code, so it is never overwritten).
    [[nodiscard]] int32_t abre();

    /// RegOpenKeyEx: opens `subclave` (backslash path, may be empty) under `raiz`. The
    /// handle is written only on success. ERROR_FILE_NOT_FOUND when the key does not exist,
    /// ERROR_BAD_PATHNAME for a path that starts with or doubles a backslash.
    [[nodiscard]] int32_t abre_clave(HKEY raiz, std::string_view subclave, uint32_t acceso,
                                     HKEY& clave);
    /// RegCreateKeyEx: opens the key, creating it and the keys on the way; `disposicion`
    /// (optional) receives REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY.
    [[nodiscard]] int32_t crea_clave(HKEY raiz, std::string_view subclave, uint32_t acceso,
                                     HKEY& clave, uint32_t* disposicion = nullptr);
    /// RegCloseKey. Closing a root is allowed; an unknown handle is ERROR_INVALID_HANDLE.
    int32_t cierra_clave(HKEY clave);

    /// RegQueryValueEx. `nombre` "" is the key's default value. `tipo`, `datos` and `tamano`
    /// may be null; with `datos`, `*tamano` is the buffer size in, the data size out, and a
    /// small buffer gives ERROR_MORE_DATA with the size needed. ERROR_FILE_NOT_FOUND when absent.
    [[nodiscard]] int32_t lee_valor(HKEY clave, std::string_view nombre, uint32_t* tipo,
                                    void* datos, uint32_t* tamano);
    /// The same into a byte string; out-parameters written only on success.
    [[nodiscard]] int32_t lee_valor(HKEY clave, std::string_view nombre, uint32_t& tipo,
                                    std::string& datos);
    /// RegSetValueEx: stores `tamano` bytes as they are (a REG_SZ normally includes its
    /// terminator). REG_DWORD needs 4 bytes and REG_QWORD 8, else ERROR_INVALID_PARAMETER.
    [[nodiscard]] int32_t pon_valor(HKEY clave, std::string_view nombre, uint32_t tipo,
                                    const void* datos, uint32_t tamano);
    /// RegDeleteValue.
    [[nodiscard]] int32_t borra_valor(HKEY clave, std::string_view nombre);
    /// RegDeleteKey: deletes `subclave` (empty: the key itself), which must have no subkeys
    /// (else ERROR_ACCESS_DENIED). Open handles to it then answer ERROR_KEY_DELETED.
    [[nodiscard]] int32_t borra_clave(HKEY clave, std::string_view subclave);
    /// RegDeleteTree: deletes `subclave` with everything under it; an empty `subclave` empties
    /// the key itself (its subkeys and values) and keeps it.
    [[nodiscard]] int32_t borra_arbol(HKEY clave, std::string_view subclave);

    /// RegEnumKeyEx: the name of subkey `indice`; ERROR_NO_MORE_ITEMS past the last.
    [[nodiscard]] int32_t enumera_clave(HKEY clave, uint32_t indice, std::string& nombre);
    /// RegEnumValue: name, and optionally type and data, of value `indice`.
    [[nodiscard]] int32_t enumera_valor(HKEY clave, uint32_t indice, std::string& nombre,
                                        uint32_t* tipo = nullptr, std::string* datos = nullptr);
    /// RegQueryInfoKey: the number of subkeys and of values (either pointer may be null).
    [[nodiscard]] int32_t info_clave(HKEY clave, uint32_t* subclaves, uint32_t* valores);

    /// The last file failure in words (path and system message, 1252), for the log.
    std::string detalle_error() const;
    /// The user's file (UTF-8 path).
    std::string archivo_usuario() const;

private:
    struct Estado;
    std::unique_ptr<Estado> m_estado;
};

/// The process-wide registry, made with the default folders on first use.
Registro& registro();
/// Replaces the process-wide registry (its open handles become invalid) and loads it; the
/// status of `Registro::abre`.
[[nodiscard]] int32_t registro_inicia(OpcionesRegistro opciones);

/// The root named by `nombre`: the full names ("HKEY_CURRENT_USER") and the abbreviations
/// HKCR, HKCU, HKLM, HKU and HKCC, in any case. False when it names no root.
bool raiz_de_nombre(std::string_view nombre, HKEY& raiz);
/// The full name of a root ("HKEY_LOCAL_MACHINE"); "" for any other handle.
const char* nombre_raiz(HKEY raiz);

/// ExpandEnvironmentStrings: every "%NAME%" replaced by that environment variable (1252);
/// names that are not set, and a lone "%", are kept as they are.
std::string expande_entorno(std::string_view texto);

/// The Spanish system message for one of the codes above (1252).
const char* texto_error_registro(int32_t codigo);
