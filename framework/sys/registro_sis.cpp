/*
 * Reads, writes and deletes registry values named by one path text, on top of the registro()
 * layer, and builds file-type associations from those calls. divide splits each path at its last
 * backslash into a key path and a value name. Writers create that key with crea_clave_registro,
 * readers open it with abre_clave_registro, and both close the key again before they check the
 * call's status. Failures are recorded with error_mensaje or error_pon and returned as nonzero.
 * lee_registro turns a REG_SZ value into a temporary text, which programa_asociado, orden_abrir
 * and camino_aplicacion build on.
 */
#include "framework/sys/registro_sis.h"

#include <cstring>
#include <string>

#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/sys/intern/caminos.h"

namespace
{

// The key the create and open helpers return on failure; callers compare against it.
constexpr HKEY NULA{0};
constexpr const char* APP_PATHS = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
constexpr const char* FILE_EXTS =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\";

// Splits "a\b\valor" into the key path "a\b" and the value name "valor".
void divide(const char* camino, std::string& clave, std::string& valor)
{
    // A null path counts as empty. Example: "a\b\" gives key "a\b" and value "", which names the
    // key's default value.
    const std::string c = camino ? camino : "";
    const size_t k = c.rfind('\\');
    // With no backslash, the whole text is a value name in the root key itself, and the key path
    // is empty.
    if (k == std::string::npos) {
        clave.clear();
        valor = c;
    } else {
        clave = c.substr(0, k);
        valor = c.substr(k + 1);
    }
}

std::string quita_comillas_programa(std::string orden)
{
    // A leading quote marks the program. Only the text up to the closing quote is kept, so the
    // arguments after it are dropped.
    if (!orden.empty() && orden[0] == '"') {
        orden.erase(0, 1);
        const size_t q = orden.find('"');
        if (q != std::string::npos)
            orden.erase(q);
    }
    // Switches start with " /" here: a "/" alone separates folders.
    const size_t barra = orden.rfind(" /");
    if (barra != std::string::npos)
        orden.erase(barra);
    // Trims bytes up to 32 (blanks, tabs and control bytes) from both ends. The text is trimmed
    // again after the '%' cut, which leaves a trailing blank.
    auto recorta = [](std::string& s) {
        size_t i = 0, j = s.size();
        while (i < j && static_cast<unsigned char>(s[i]) <= 32)
            ++i;
        while (j > i && static_cast<unsigned char>(s[j - 1]) <= 32)
            --j;
        s = s.substr(i, j - i);
    };
    recorta(orden);
    const size_t ultima = orden.rfind('\\');
    // The '%' is searched only after the last backslash, so a '%' inside a folder name is kept.
    const size_t pct = orden.find('%', ultima == std::string::npos ? 0 : ultima);
    if (pct != std::string::npos)
        orden.erase(pct);
    recorta(orden);
    return orden;
}

// Removes a key, or a value of that name when there is no such key; what is already
// absent counts as removed.
int quita_entrada(HKEY raiz, const std::string& camino)
{
    // A key that cannot be opened returns 0, which is what makes an absent entry count as removed.
    std::string clave, ultima;
    divide(camino.c_str(), clave, ultima);
    HKEY k;
    if (registro().abre_clave(raiz, clave, KEY_ALL_ACCESS, k) != ERROR_SUCCESS)
        return 0;
    // The last component is tried as a subkey first. Only ERROR_FILE_NOT_FOUND makes it fall back
    // to a value of that name.
    int32_t r = registro().borra_arbol(k, ultima);
    if (r == ERROR_FILE_NOT_FOUND)
        r = registro().borra_valor(k, ultima);
    registro().cierra_clave(k);
    // A name that is neither a key nor a value ends as ERROR_FILE_NOT_FOUND and is accepted; any
    // other code is recorded with the system's text.
    if (r != ERROR_SUCCESS && r != ERROR_FILE_NOT_FOUND)
        return error_pon(texto_error_registro(r));
    return 0;
}

} // namespace

HKEY crea_clave_registro(HKEY raiz, const char* camino)
{
    HKEY k;
    // Opens or creates the key with KEY_ALL_ACCESS, so the writers can set values in it. A null
    // path is passed on as the empty text.
    if (registro().crea_clave(raiz, camino ? camino : "", KEY_ALL_ACCESS, k) != ERROR_SUCCESS) {
        error_mensaje("Al abrir registro (%s)", camino ? camino : "");
        return NULA;
    }
    return k;
}

HKEY abre_clave_registro(HKEY raiz, const char* camino)
{
    HKEY k;
    // Opens with KEY_READ only; lee_registro_valor and borra_registro use this path.
    if (registro().abre_clave(raiz, camino ? camino : "", KEY_READ, k) != ERROR_SUCCESS) {
        error_mensaje("%s (%s)", LEN("Al abrir registro"), camino ? camino : "");
        return NULA;
    }
    return k;
}

int cierra_clave_registro(HKEY clave)
{
    if (registro().cierra_clave(clave) != ERROR_SUCCESS)
        return error_mensaje("%s", LEN("Al cerrar registro"));
    return 0;
}

int graba_registro(HKEY raiz, const char* camino, uint32_t tipo, const void* datos, uint32_t tam)
{
    std::string clave, valor;
    divide(camino, clave, valor);
    // On failure crea_clave_registro has already recorded the error, so this returns 1 without a
    // second message.
    HKEY k = crea_clave_registro(raiz, clave.c_str());
    if (k == NULA)
        return 1;
    const int32_t r = registro().pon_valor(k, valor, tipo, datos, tam);
    // The key is closed before the status is checked, so it is released on a failed write too.
    cierra_clave_registro(k);
    if (r != ERROR_SUCCESS)
        return error_mensaje("%s (%s)", LEN("Al grabar registro"), valor.c_str());
    return 0;
}

int graba_registro_texto(HKEY raiz, const char* camino, const char* texto, int n)
{
    const char* t = texto ? texto : "";
    // A negative n stores the text's length plus its terminator. Example: "ab" stores 3 bytes.
    const uint32_t tam =
        n < 0 ? static_cast<uint32_t>(std::strlen(t) + 1) : static_cast<uint32_t>(n);
    return graba_registro(raiz, camino, REG_SZ, t, tam);
}

int graba_registro_entero(HKEY raiz, const char* camino, int32_t valor)
{
    // Stores the four bytes of the int32_t exactly as they lie in memory.
    return graba_registro(raiz, camino, REG_DWORD, &valor, 4);
}

int lee_registro_valor(HKEY raiz, const char* camino, uint32_t tipo, void* buffer, uint32_t tam)
{
    std::string clave, valor;
    divide(camino, clave, valor);
    HKEY k = abre_clave_registro(raiz, clave.c_str());
    if (k == NULA)
        return 1;
    uint32_t t = 0;
    std::string datos;
    // Reads the value's type and bytes whatever the expected type is; the type is compared only
    // after REG_EXPAND_SZ has been converted.
    const int32_t r = registro().lee_valor(k, valor, t, datos);
    cierra_clave_registro(k);
    if (r != ERROR_SUCCESS)
        return error_mensaje("%s (%s)", LEN("Al leer registro"), valor.c_str());
    if (t == REG_EXPAND_SZ) {
        // c_str() stops at the first zero, which drops the stored terminator before expansion.
        // push_back adds it back, so the size counts it as a REG_SZ read would.
        std::string texto(datos.c_str());
        datos = expande_entorno(texto);
        datos.push_back('\0');
        t = REG_SZ;
    }
    if (t != tipo)
        return error_mensaje("%s (%s)", LEN("Diferentes tipos al leer registro"), valor.c_str());
    // Data longer than tam fails and leaves the buffer untouched; only exactly datos.size() bytes
    // are ever copied.
    if (datos.size() > tam)
        return error_mensaje("%s (%s)", LEN("Al leer registro"), valor.c_str());
    std::memcpy(buffer, datos.data(), datos.size());
    return 0;
}

int lee_registro_texto(HKEY raiz, const char* camino, const char* defecto, char* buffer, int tam)
{
    if (!buffer || tam <= 0)
        return -1;
    // The default is copied first, so on any failure the buffer holds it, cut to tam-1 characters.
    std::strncpy(buffer, defecto ? defecto : "", static_cast<size_t>(tam - 1));
    buffer[tam - 1] = 0;
    // The read goes into a zero-filled scratch text of tam bytes. A failure therefore leaves the
    // buffer alone, and copying all tam bytes after success brings the zeros behind a shorter
    // value along.
    std::string leido(static_cast<size_t>(tam), '\0');
    const int r =
        lee_registro_valor(raiz, camino, REG_SZ, leido.data(), static_cast<uint32_t>(tam));
    if (r == 0) {
        std::memcpy(buffer, leido.data(), static_cast<size_t>(tam));
        // Forces the terminator when the value filled all tam bytes.
        buffer[tam - 1] = 0;
    }
    return r;
}

int32_t lee_registro_entero(HKEY raiz, const char* camino, int32_t defecto, int32_t* salida)
{
    int32_t v = defecto;
    const int r = lee_registro_valor(raiz, camino, REG_DWORD, &v, 4);
    // Makes sure any failed read yields the default.
    if (r != 0)
        v = defecto;
    // With salida the status is returned, so a stored value that equals a status code cannot be
    // mistaken for one.
    if (salida) {
        *salida = v;
        return r;
    }
    return v;
}

const char* lee_registro(HKEY raiz, const char* camino)
{
    // With 256 bytes, a value longer than 255 characters plus its terminator fails the size check
    // and gives null. An empty REG_SZ value gives "".
    char b[256];
    if (lee_registro_texto(raiz, camino, "", b, sizeof b) != 0)
        return nullptr;
    return texto_temporal(b);
}

int borra_registro(HKEY raiz, const char* camino)
{
    std::string clave, ultima;
    divide(camino, clave, ultima);
    HKEY k = abre_clave_registro(raiz, clave.c_str());
    if (k == NULA)
        return 1;
    // Unlike quita_entrada, a missing key or subkey here is reported as a failure.
    const int32_t r = registro().borra_arbol(k, ultima);
    cierra_clave_registro(k);
    if (r != ERROR_SUCCESS)
        return error_pon(texto_error_registro(r));
    return 0;
}

int asocia_extension(const char* programa, const char* extension, bool quita, const char* clase,
                     int icono)
{
    // A null extension does nothing and reports success.
    if (!extension)
        return 0;
    // "txt" and ".txt" both become ".txt".
    const std::string e = extension[0] == '.' ? extension : std::string(".") + extension;
    const std::string p = programa ? programa : "";
    // An empty or null class name is replaced by what caminos::nombre_de gives for the program
    // path, or by "".
    const std::string c = clase && *clase ? clase : caminos::nombre_de(p, false).value_or("");
    // Each of these deletions runs inside a Csilencio, and its status is ignored, so keys that are
    // not there do not stop the registration.
    auto borra = [](HKEY raiz, const std::string& camino) {
        Csilencio s;
        return borra_registro(raiz, camino.c_str());
    };
    if (quita) {
        // Entries ending in a backslash lose it below, so divide puts the key's name in the last
        // component and quita_entrada deletes it as a subkey. "...\Path" has no backslash:
        // borra_arbol finds no such key, and the named value is removed instead.
        const std::string caminos_quita[][2] = {{"M", std::string(APP_PATHS) + c + ".exe\\Path"},
                                                {"M", std::string(APP_PATHS) + c + ".exe\\"},
                                                {"R", c + "\\shell\\open\\command\\"},
                                                {"R", c + "\\DefaultIcon\\"},
                                                {"R", c + "\\"},
                                                {"R", e + "\\"}};
        for (const auto& q : caminos_quita) {
            std::string camino = q[1];
            if (camino.back() == '\\')
                camino.pop_back();
            // Stops at the first failing status. Entries that are already absent count as removed.
            if (int r = quita_entrada(q[0] == "M" ? HKEY_LOCAL_MACHINE : HKEY_CLASSES_ROOT, camino))
                return r;
        }
        return 0;
    }
    borra(HKEY_CLASSES_ROOT, c + "\\shell\\open\\command");
    borra(HKEY_CLASSES_ROOT, c + "\\DefaultIcon");
    borra(HKEY_CLASSES_ROOT, c);
    borra(HKEY_CLASSES_ROOT, e);
    borra(HKEY_CURRENT_USER, std::string(FILE_EXTS) + e + "\\UserChoice");
    // Example: p "C:\P\x.exe" gives "\"C:\P\x.exe\" \"%1\"", which quita_comillas_programa reduces
    // back to the path.
    const std::string orden = "\"" + p + "\" \"%1\"";
    const std::string carpeta = caminos::carpeta_de(p, true).value_or("");
    struct Escritura {
        HKEY raiz;
        std::string camino;
        std::string valor;
    };
    // Paths ending in a backslash set the key's default value; "...\Progid" and "...\Path" name a
    // value. The writes go in order, and the first failure returns its status, leaving the earlier
    // writes in place.
    const Escritura escrituras[] = {
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\" + e + "\\", c},
        {HKEY_CURRENT_USER, std::string(FILE_EXTS) + e + "\\Progid", c},
        {HKEY_CURRENT_USER, std::string(FILE_EXTS) + e + "\\", c},
        {HKEY_CURRENT_USER, std::string(FILE_EXTS) + e + "\\UserChoice\\", c},
        {HKEY_CLASSES_ROOT, e + "\\", c},
        {HKEY_CLASSES_ROOT, c + "\\", std::string(LEN("Archivos de")) + " " + c},
        {HKEY_CLASSES_ROOT, c + "\\DefaultIcon\\", p + "," + std::to_string(icono)},
        {HKEY_CLASSES_ROOT, c + "\\shell\\open\\command\\", orden},
        {HKEY_LOCAL_MACHINE, std::string(APP_PATHS) + c + ".exe\\", p},
        {HKEY_LOCAL_MACHINE, std::string(APP_PATHS) + c + ".exe\\Path", carpeta},
        {HKEY_CLASSES_ROOT, "Applications\\" + c + ".exe\\shell\\open\\command\\", orden},
    };
    for (const Escritura& w : escrituras)
        if (int r = graba_registro_texto(w.raiz, w.camino.c_str(), w.valor.c_str()))
            return r;
    return 0;
}

const char* programa_asociado(const char* archivo, const char* verbo)
{
    // Everything from the last dot on is taken as the extension; a name with no dot gives null.
    const char* punto = archivo ? std::strrchr(archivo, '.') : nullptr;
    if (!punto)
        return nullptr;
    Csilencio s;
    // The extension key's default value is the class name. If it is missing or empty, there is no
    // association.
    const char* c = lee_registro(HKEY_CLASSES_ROOT, (std::string(punto) + "\\").c_str());
    if (!c || !*c)
        return nullptr;
    // Copied, because each lee_registro result is a temporary text.
    const std::string clase = c;
    const char* orden = nullptr;
    if (verbo && *verbo)
        orden =
            lee_registro(HKEY_CLASSES_ROOT, (clase + "\\shell\\" + verbo + "\\command\\").c_str());
    // If the verb has no command, the lookup goes on to the class's default verb (the shell key's
    // default value) and then to "open".
    if (!orden) {
        const char* defecto = lee_registro(HKEY_CLASSES_ROOT, (clase + "\\shell\\").c_str());
        if (defecto && *defecto)
            orden = lee_registro(HKEY_CLASSES_ROOT,
                                 (clase + "\\shell\\" + defecto + "\\command\\").c_str());
    }
    if (!orden)
        orden = lee_registro(HKEY_CLASSES_ROOT, (clase + "\\shell\\open\\command\\").c_str());
    if (!orden)
        return nullptr;
    // The result is only the program's path; see quita_comillas_programa.
    return texto_temporal(quita_comillas_programa(orden).c_str());
}

const char* orden_abrir(const char* archivo, const char* verbo, const char* programa)
{
    // When programa is given, its own extension's association is looked up instead of the file's.
    const char* p = programa_asociado(programa ? programa : archivo, verbo);
    const std::string prog = p ? p : "";
    if (!archivo)
        return texto_temporal(prog.c_str());
    // Example: "C:\Mis programas\x.exe" and "a.txt" give "\"C:\Mis programas\x.exe\" a.txt". With
    // no association, the program part is empty and the result starts with a blank.
    auto cita = [](const std::string& t) {
        return t.find(' ') != std::string::npos ? "\"" + t + "\"" : t;
    };
    return texto_temporal((cita(prog) + " " + cita(archivo)).c_str());
}

const char* camino_aplicacion(const char* programa)
{
    Csilencio s;
    // Reads the default value of "App Paths\<programa>.exe\". The program is named without ".exe".
    return lee_registro(HKEY_LOCAL_MACHINE,
                        (std::string(APP_PATHS) + (programa ? programa : "") + ".exe\\").c_str());
}

int graba_clsid(const char* clsid, const char* subclave, const char* texto)
{
    // Null parts become empty. The final backslash makes the write set the subkey's default value.
    const std::string camino =
        std::string("CLSID\\") + (clsid ? clsid : "") + "\\" + (subclave ? subclave : "") + "\\";
    return graba_registro_texto(HKEY_CLASSES_ROOT, camino.c_str(), texto);
}
