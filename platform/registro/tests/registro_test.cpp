/*
 * Exercises Registro through its public calls against real files in a fresh temporary folder for
 * each test. The fixture points the user and system trees at two subfolders of that folder. Its
 * helpers wrap open, act and close in one call; lee turns a failing status into "<code>" so status
 * and data compare in one EXPECT. Many tests build a second Registro on the same folders to check
 * that what one instance saved is what another loads. The falla hook makes a chosen save step fail
 * to show that the old file and tree survive.
 */
#include "platform/registro/registro.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace
{

std::string lee_archivo_prueba(const fs::path& p)
{
    // Binary mode, so the bytes compare exactly as saved, with no newline translation.
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void escribe_archivo_prueba(const fs::path& p, const std::string& texto)
{
    // The system folder does not exist until a test writes its file, so the folders on the way are
    // created first.
    fs::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary);
    f << texto;
}

template <size_t N> std::string crudo(const char (&s)[N])
{
    // N includes the compiler's terminator, so crudo("uno\0dos\0\0") keeps its inner zeros and is
    // nine bytes.
    return std::string(s, N - 1);
}

std::string sz(std::string_view s)
{
    // Appends the terminator a stored REG_SZ normally includes: sz("en") is three bytes, the size
    // passed with it in the system tree test.
    std::string r(s);
    r += '\0';
    return r;
}

} // namespace

// Outside the unnamed namespace: the tests derive from it.
class RegistroTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the XXXXXX in place and creates the folder, so it needs the writable
        // buffer of `plantilla`. The ASSERT stops the test before any Registro points at a folder
        // that failed.
        std::string plantilla = (fs::temp_directory_path() / "registro_XXXXXX").string();
        ASSERT_NE(mkdtemp(plantilla.data()), nullptr);
        m_raiz = plantilla;
        // Neither subfolder is made here. Saves succeed without the user folder existing, and the
        // system folder exists only when a test writes its file.
        m_opciones.carpeta_usuario = (m_raiz / "usuario").string();
        m_opciones.carpeta_sistema = (m_raiz / "sistema").string();
    }
    void TearDown() override { fs::remove_all(m_raiz); }

    // Registro names its file registro.txt in each folder; the corrupt-file test relies on the
    // same name plus ".danado".
    fs::path archivo_usuario() const { return m_raiz / "usuario" / "registro.txt"; }
    fs::path archivo_sistema() const { return m_raiz / "sistema" / "registro.txt"; }

    // Writes a text value under HKCU.
    int32_t pon_texto(Registro& r, std::string_view ruta, std::string_view nombre,
                      std::string_view texto)
    {
        HKEY k;
        // KEY_ALL_ACCESS and crea_clave, so missing keys on the path are created and the value can
        // be set. On failure no handle exists, so nothing is closed.
        int32_t e = r.crea_clave(HKEY_CURRENT_USER, ruta, KEY_ALL_ACCESS, k);
        if (e != ERROR_SUCCESS)
            return e;
        const std::string d = sz(texto);
        e = r.pon_valor(k, nombre, REG_SZ, d.data(), static_cast<uint32_t>(d.size()));
        // Closed even when pon_valor failed, so a failing case leaves no open handle; the first
        // failing status is returned.
        r.cierra_clave(k);
        return e;
    }

    // A value's bytes under a root, or "<code>" when it cannot be read.
    std::string lee(Registro& r, HKEY raiz, std::string_view ruta, std::string_view nombre)
    {
        // "<2>" is ERROR_FILE_NOT_FOUND, from either a missing key or a missing value.
        HKEY k;
        int32_t e = r.abre_clave(raiz, ruta, KEY_READ, k);
        if (e != ERROR_SUCCESS)
            return "<" + std::to_string(e) + ">";
        uint32_t tipo = 0;
        std::string datos;
        e = r.lee_valor(k, nombre, tipo, datos);
        r.cierra_clave(k);
        return e == ERROR_SUCCESS ? datos : "<" + std::to_string(e) + ">";
    }

    std::vector<std::string> subclaves(Registro& r, HKEY raiz, std::string_view ruta)
    {
        std::vector<std::string> v;
        HKEY k;
        if (r.abre_clave(raiz, ruta, KEY_READ, k) != ERROR_SUCCESS)
            return v;
        std::string n;
        // The loop ends on the first status other than success, which normally is
        // ERROR_NO_MORE_ITEMS. A key that cannot be opened gives an empty list.
        for (uint32_t i = 0; r.enumera_clave(k, i, n) == ERROR_SUCCESS; ++i)
            v.push_back(n);
        r.cierra_clave(k);
        return v;
    }

    std::vector<std::string> nombres_valores(Registro& r, HKEY raiz, std::string_view ruta)
    {
        std::vector<std::string> v;
        HKEY k;
        if (r.abre_clave(raiz, ruta, KEY_READ, k) != ERROR_SUCCESS)
            return v;
        std::string n;
        for (uint32_t i = 0; r.enumera_valor(k, i, n) == ERROR_SUCCESS; ++i)
            v.push_back(n);
        r.cierra_clave(k);
        return v;
    }

    fs::path m_raiz;
    OpcionesRegistro m_opciones;
};

using Nombres = std::vector<std::string>;

TEST_F(RegistroTest, EveryKindRoundTripsThroughTheFile)
{
    std::string todos;
    for (int c = 0; c < 256; ++c)
        todos += static_cast<char>(c);
    struct Caso {
        const char* nombre;
        uint32_t tipo;
        std::string datos;
    };
    // Covers a REG_SZ with no terminator, empty REG_SZ data, REG_BINARY with every byte, and the
    // default value, whose name is "".
    const Caso casos[] = {
        {"texto", REG_SZ, sz("Año € · \\ \"x\"\r\n")},
        {"expandible", REG_EXPAND_SZ, sz("%HOME%\\cubrel")},
        {"entero", REG_DWORD, crudo("\xFF\xFF\xFF\x7F")},
        {"binario", REG_BINARY, todos},
        {"lista", REG_MULTI_SZ, crudo("uno\0dos\0\0")},
        {"qword", REG_QWORD, crudo("\1\2\3\4\5\6\7\x80")},
        {"texto sin fin", REG_SZ, "abc"},
        {"vacío", REG_SZ, ""},
        {"", REG_SZ, sz("defecto")},
    };
    {
        // The inner block destroys this instance before the second is made, so the second sees
        // only what the file holds.
        Registro r(m_opciones);
        ASSERT_EQ(r.abre(), ERROR_SUCCESS);
        HKEY k;
        ASSERT_EQ(r.crea_clave(HKEY_CURRENT_USER, "Software\\Cubrel\\prueba", KEY_ALL_ACCESS, k),
                  ERROR_SUCCESS);
        for (const Caso& c : casos)
            ASSERT_EQ(r.pon_valor(k, c.nombre, c.tipo, c.datos.data(),
                                  static_cast<uint32_t>(c.datos.size())),
                      ERROR_SUCCESS)
                << c.nombre;
        EXPECT_EQ(r.cierra_clave(k), ERROR_SUCCESS);
    }
    Registro r(m_opciones);
    ASSERT_EQ(r.abre(), ERROR_SUCCESS);
    HKEY k;
    ASSERT_EQ(r.abre_clave(HKEY_CURRENT_USER, "Software\\Cubrel\\prueba", KEY_READ, k),
              ERROR_SUCCESS);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        uint32_t tipo = 0;
        std::string datos;
        ASSERT_EQ(r.lee_valor(k, c.nombre, tipo, datos), ERROR_SUCCESS);
        EXPECT_EQ(tipo, c.tipo);
        EXPECT_EQ(datos, c.datos);
    }
    // The count matching the cases shows no value was added or lost on the way.
    EXPECT_EQ(nombres_valores(r, HKEY_CURRENT_USER, "Software\\Cubrel\\prueba").size(),
              std::size(casos));
}

TEST_F(RegistroTest, QueryFollowsTheWin32BufferRules)
{
    // No abre() call: the first operation loads the trees.
    Registro r(m_opciones);
    ASSERT_EQ(pon_texto(r, "Software\\Cubrel", "nombre", "Cubrel"), ERROR_SUCCESS);
    HKEY k;
    ASSERT_EQ(r.abre_clave(HKEY_CURRENT_USER, "Software\\Cubrel", KEY_READ, k), ERROR_SUCCESS);

    uint32_t tipo = 0, tamano = 0;
    // With null data, only the type and size are reported: "Cubrel" plus its terminator is 7
    // bytes.
    EXPECT_EQ(r.lee_valor(k, "nombre", &tipo, nullptr, &tamano), ERROR_SUCCESS);
    EXPECT_EQ(tipo, REG_SZ);
    EXPECT_EQ(tamano, 7u);

    char buf[8] = "xxxxxxx";
    tamano = 3;
    // A 3-byte buffer is too small for 7, so the call returns ERROR_MORE_DATA, sets the size
    // needed, and writes nothing into the buffer.
    EXPECT_EQ(r.lee_valor(k, "nombre", nullptr, buf, &tamano), ERROR_MORE_DATA);
    EXPECT_EQ(tamano, 7u);
    EXPECT_STREQ(buf, "xxxxxxx"); // untouched
    tamano = sizeof buf;
    EXPECT_EQ(r.lee_valor(k, "nombre", nullptr, buf, &tamano), ERROR_SUCCESS);
    EXPECT_STREQ(buf, "Cubrel");
    EXPECT_EQ(tamano, 7u);

    EXPECT_EQ(r.lee_valor(k, "otro", &tipo, nullptr, &tamano), ERROR_FILE_NOT_FOUND);
    // A data buffer with no size pointer is refused, since the buffer's size is unknown.
    EXPECT_EQ(r.lee_valor(k, "nombre", nullptr, buf, nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistroTest, NamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    Registro r(m_opciones);
    ASSERT_EQ(pon_texto(r, "Software\\Cubrel\\Año", "Lenguaje", "es"), ERROR_SUCCESS);
    // The same path and name in other capitals reach the same key and value. Case folding includes
    // ñ/Ñ, so "AÑO" matches "Año".
    ASSERT_EQ(pon_texto(r, "SOFTWARE\\CUBREL\\AÑO", "LENGUAJE", "en"), ERROR_SUCCESS);

    // The second write replaced the data, while the enumerations below still show the first
    // spellings, "Año" and "Lenguaje".
    EXPECT_EQ(lee(r, HKEY_CURRENT_USER, "software\\cubrel\\año", "lenguaje"), sz("en"));
    EXPECT_EQ(subclaves(r, HKEY_CURRENT_USER, "SOFTWARE\\CUBREL"), Nombres{"Año"});
    EXPECT_EQ(nombres_valores(r, HKEY_CURRENT_USER, "software\\cubrel\\AñO"), Nombres{"Lenguaje"});
    EXPECT_EQ(subclaves(r, HKEY_CURRENT_USER, "software"), Nombres{"Cubrel"});
}

TEST_F(RegistroTest, PathsAndDefaultValue)
{
    Registro r(m_opciones);
    HKEY k;
    uint32_t hecho = 0;
    // A trailing backslash is accepted, and ".bc3" is created at the top of HKCR.
    ASSERT_EQ(r.crea_clave(HKEY_CLASSES_ROOT, ".bc3\\", KEY_ALL_ACCESS, k, &hecho), ERROR_SUCCESS);
    EXPECT_EQ(hecho, REG_CREATED_NEW_KEY);
    const std::string d = sz("Cubrel.bc3");
    ASSERT_EQ(r.pon_valor(k, "", REG_SZ, d.data(), static_cast<uint32_t>(d.size())), ERROR_SUCCESS);
    EXPECT_EQ(r.cierra_clave(k), ERROR_SUCCESS);
    // The first close freed the handle, so the second one fails.
    EXPECT_EQ(r.cierra_clave(k), ERROR_INVALID_HANDLE);

    ASSERT_EQ(r.crea_clave(HKEY_CLASSES_ROOT, ".BC3", KEY_ALL_ACCESS, k, &hecho), ERROR_SUCCESS);
    EXPECT_EQ(hecho, REG_OPENED_EXISTING_KEY);
    r.cierra_clave(k);
    EXPECT_EQ(lee(r, HKEY_CLASSES_ROOT, ".bc3", ""), d);
    EXPECT_EQ(lee(r, HKEY_CURRENT_USER, ".bc3", ""), "<2>"); // roots are separate trees

    struct Caso {
        const char* id;
        const char* ruta;
        int32_t estado;
    };
    // An empty path opens the root itself. A leading or doubled backslash is a bad path, and a
    // missing last or middle part is not found.
    const Caso casos[] = {
        {"1", "", ERROR_SUCCESS},
        {"2", ".bc3", ERROR_SUCCESS},
        {"3", "\\.bc3", ERROR_BAD_PATHNAME},
        {"4", ".bc3\\\\x", ERROR_BAD_PATHNAME},
        {"5", ".bc4", ERROR_FILE_NOT_FOUND},
        {"6", ".bc3\\no", ERROR_FILE_NOT_FOUND},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        // Preset to HKEY{} so a failed open can be shown not to write the handle.
        HKEY h = HKEY{};
        EXPECT_EQ(r.abre_clave(HKEY_CLASSES_ROOT, c.ruta, KEY_READ, h), c.estado);
        if (c.estado == ERROR_SUCCESS)
            EXPECT_EQ(r.cierra_clave(h), ERROR_SUCCESS);
        else
            EXPECT_EQ(h, HKEY{}); // written only on success
    }
    EXPECT_EQ(r.abre_clave(HKEY{12345}, "", KEY_READ, k), ERROR_INVALID_HANDLE);
    // A 256-character key name is refused as a parameter error, not a path error.
    EXPECT_EQ(r.crea_clave(HKEY_CURRENT_USER, std::string(256, 'x'), KEY_ALL_ACCESS, k),
              ERROR_INVALID_PARAMETER);
}

TEST_F(RegistroTest, BadValuesAndAccessAreRefused)
{
    Registro r(m_opciones);
    ASSERT_EQ(pon_texto(r, "Software\\Cubrel", "x", "1"), ERROR_SUCCESS);
    HKEY k;
    ASSERT_EQ(r.abre_clave(HKEY_CURRENT_USER, "Software\\Cubrel", KEY_READ, k), ERROR_SUCCESS);
    const uint32_t n = 7;
    // KEY_READ lacks KEY_SET_VALUE and KEY_CREATE_SUB_KEY, so setting, deleting and creating under
    // this handle are refused.
    EXPECT_EQ(r.pon_valor(k, "n", REG_DWORD, &n, 4), ERROR_ACCESS_DENIED);
    EXPECT_EQ(r.borra_valor(k, "x"), ERROR_ACCESS_DENIED);
    HKEY hija;
    EXPECT_EQ(r.crea_clave(k, "hija", KEY_ALL_ACCESS, hija), ERROR_ACCESS_DENIED);
    r.cierra_clave(k);

    ASSERT_EQ(r.abre_clave(HKEY_CURRENT_USER, "Software\\Cubrel", KEY_WRITE, k), ERROR_SUCCESS);
    // REG_DWORD needs exactly 4 bytes and REG_QWORD 8. The QWORD case is refused on size before
    // the 4-byte `n` could be read as 8. Null data with a nonzero size is refused.
    EXPECT_EQ(r.pon_valor(k, "n", REG_DWORD, &n, 3), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(r.pon_valor(k, "n", REG_QWORD, &n, 4), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(r.pon_valor(k, "n", REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(r.pon_valor(k, "n", REG_DWORD, &n, 4), ERROR_SUCCESS);
    std::string nombre;
    // KEY_WRITE lacks KEY_QUERY_VALUE, so enumeration is refused.
    EXPECT_EQ(r.enumera_valor(k, 0, nombre), ERROR_ACCESS_DENIED); // no query right
    r.cierra_clave(k);
}

TEST_F(RegistroTest, EnumerationOrder)
{
    Registro r(m_opciones);
    for (const char* n : {"zeta", "Beta", "alfa", "_x", "ALFA2", "Ñu", "Nube"})
        ASSERT_EQ(pon_texto(r, std::string("Software\\Orden\\") + n, "v", "1"), ERROR_SUCCESS);
    ASSERT_EQ(pon_texto(r, "Software\\Orden\\Beta\\nieta", "v", "1"), ERROR_SUCCESS);
    // Subkeys by their capitals, as Windows lists them; grandchildren are not listed.
    EXPECT_EQ(subclaves(r, HKEY_CURRENT_USER, "Software\\Orden"),
              (Nombres{"alfa", "ALFA2", "Beta", "Nube", "zeta", "_x", "Ñu"}));

    for (const char* n : {"c", "a", "b"})
        ASSERT_EQ(pon_texto(r, "Software\\Orden", n, "1"), ERROR_SUCCESS);
    // "A" matches "a", so it replaces that value in its place, keeps the spelling "a", and adds no
    // fourth name.
    ASSERT_EQ(pon_texto(r, "Software\\Orden", "A", "2"), ERROR_SUCCESS); // replaced in place
    EXPECT_EQ(nombres_valores(r, HKEY_CURRENT_USER, "Software\\Orden"), (Nombres{"c", "a", "b"}));

    // The same order after reading the file back.
    Registro otro(m_opciones);
    EXPECT_EQ(nombres_valores(otro, HKEY_CURRENT_USER, "Software\\Orden"),
              (Nombres{"c", "a", "b"}));
    // Seven subkeys: creating Beta\nieta neither lists the grandchild nor adds a second Beta.
    EXPECT_EQ(subclaves(otro, HKEY_CURRENT_USER, "Software\\Orden").size(), 7u);
    uint32_t nsub = 0, nval = 0;
    HKEY k;
    ASSERT_EQ(otro.abre_clave(HKEY_CURRENT_USER, "Software\\Orden", KEY_READ, k), ERROR_SUCCESS);
    EXPECT_EQ(otro.info_clave(k, &nsub, &nval), ERROR_SUCCESS);
    EXPECT_EQ(nsub, 7u);
    EXPECT_EQ(nval, 3u);
    std::string nombre = "previo";
    // Index 7 is one past the last (0 to 6). The name is left as it was.
    EXPECT_EQ(otro.enumera_clave(k, 7, nombre), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(nombre, "previo");
}

TEST_F(RegistroTest, Deletions)
{
    {
        Registro r(m_opciones);
        ASSERT_EQ(pon_texto(r, "Software\\Cubrel\\a\\b", "v", "1"), ERROR_SUCCESS);
        ASSERT_EQ(pon_texto(r, "Software\\Cubrel\\a", "v", "1"), ERROR_SUCCESS);
        ASSERT_EQ(pon_texto(r, "Software\\Cubrel\\c", "v", "1"), ERROR_SUCCESS);
        ASSERT_EQ(pon_texto(r, "Software\\Cubrel", "v", "1"), ERROR_SUCCESS);
        ASSERT_EQ(pon_texto(r, "Software\\Cubrel", "w", "2"), ERROR_SUCCESS);

        HKEY cub, b;
        ASSERT_EQ(r.abre_clave(HKEY_CURRENT_USER, "Software\\Cubrel", KEY_ALL_ACCESS, cub),
                  ERROR_SUCCESS);
        ASSERT_EQ(r.abre_clave(cub, "a\\b", KEY_ALL_ACCESS, b), ERROR_SUCCESS);

        // Names ignore case, so "V" deletes "v" and a second delete finds nothing.
        EXPECT_EQ(r.borra_valor(cub, "V"), ERROR_SUCCESS);
        EXPECT_EQ(r.borra_valor(cub, "v"), ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(r.borra_clave(cub, "a"), ERROR_ACCESS_DENIED); // it has a subkey
        EXPECT_EQ(r.borra_clave(cub, "A\\B"), ERROR_SUCCESS);
        EXPECT_EQ(r.borra_clave(cub, "a\\b"), ERROR_FILE_NOT_FOUND);
        uint32_t tipo;
        std::string d;
        // The handle to the deleted key answers ERROR_KEY_DELETED to queries but can still be
        // closed.
        EXPECT_EQ(r.lee_valor(b, "v", tipo, d), ERROR_KEY_DELETED);
        EXPECT_EQ(r.cierra_clave(b), ERROR_SUCCESS);
        EXPECT_EQ(r.borra_clave(cub, "a"), ERROR_SUCCESS);
        // A root itself cannot be deleted.
        EXPECT_EQ(r.borra_clave(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED);

        HKEY c;
        ASSERT_EQ(r.abre_clave(cub, "c", KEY_ALL_ACCESS, c), ERROR_SUCCESS);
        // An empty subkey deletes the handle's own key, allowed here because c has no subkeys.
        EXPECT_EQ(r.borra_clave(c, ""), ERROR_SUCCESS); // the key of the handle itself
        r.cierra_clave(c);
        r.cierra_clave(cub);
    }
    Registro r(m_opciones);
    // A fresh instance reads the file: a, its child b and c are gone, and of the two values only
    // "w" is left.
    EXPECT_EQ(subclaves(r, HKEY_CURRENT_USER, "Software\\Cubrel"), Nombres{});
    EXPECT_EQ(nombres_valores(r, HKEY_CURRENT_USER, "Software\\Cubrel"), Nombres{"w"});
}

TEST_F(RegistroTest, DeleteTree)
{
    Registro r(m_opciones);
    ASSERT_EQ(pon_texto(r, "Software\\Cubrel\\a\\b\\c", "v", "1"), ERROR_SUCCESS);
    ASSERT_EQ(pon_texto(r, "Software\\Cubrel\\a", "v", "1"), ERROR_SUCCESS);
    ASSERT_EQ(pon_texto(r, "Software\\Cubrel\\ab", "v", "1"), ERROR_SUCCESS);
    ASSERT_EQ(pon_texto(r, "Software\\Cubrel", "v", "1"), ERROR_SUCCESS);

    // "A" deletes a and everything under it, but not "ab", which only shares its first letter.
    EXPECT_EQ(r.borra_arbol(HKEY_CURRENT_USER, "Software\\Cubrel\\A"), ERROR_SUCCESS);
    EXPECT_EQ(subclaves(r, HKEY_CURRENT_USER, "Software\\Cubrel"), Nombres{"ab"});
    EXPECT_EQ(r.borra_arbol(HKEY_CURRENT_USER, "Software\\Cubrel\\a"), ERROR_FILE_NOT_FOUND);

    HKEY k;
    ASSERT_EQ(r.abre_clave(HKEY_CURRENT_USER, "Software\\Cubrel", KEY_ALL_ACCESS, k),
              ERROR_SUCCESS);
    // An empty subkey empties Cubrel of subkeys and values but keeps the key, as info_clave and
    // the fresh instance below show.
    EXPECT_EQ(r.borra_arbol(k, ""), ERROR_SUCCESS);
    uint32_t nsub = 9, nval = 9;
    EXPECT_EQ(r.info_clave(k, &nsub, &nval), ERROR_SUCCESS); // emptied but kept
    EXPECT_EQ(nsub, 0u);
    EXPECT_EQ(nval, 0u);
    r.cierra_clave(k);

    Registro otro(m_opciones);
    EXPECT_EQ(lee(otro, HKEY_CURRENT_USER, "Software\\Cubrel", "v"), "<2>");
    EXPECT_EQ(subclaves(otro, HKEY_CURRENT_USER, "Software"), Nombres{"Cubrel"});
}

TEST_F(RegistroTest, SystemTreeIsReadUnderTheUsersAndNeverWritten)
{
    // The sections use both the full root name and HKLM. Modulos has no section of its own and
    // exists only as the parent of base.
    const std::string sistema = "Registro de Cubrel 1\n"
                                "[HKEY_LOCAL_MACHINE\\Software\\Cubrel]\n"
                                "\"carpeta\"=\"/opt/cubrel\"\n"
                                "\"idioma\"=\"es\"\n"
                                "[HKLM\\Software\\Cubrel\\Modulos\\base]\n";
    escribe_archivo_prueba(archivo_sistema(), sistema);
    Registro r(m_opciones);
    ASSERT_EQ(r.abre(), ERROR_SUCCESS);
    EXPECT_EQ(lee(r, HKEY_LOCAL_MACHINE, "SOFTWARE\\CUBREL", "carpeta"), sz("/opt/cubrel"));

    HKEY k;
    // Opening a system key with full access succeeds; every change it makes goes to the user's
    // tree.
    ASSERT_EQ(r.crea_clave(HKEY_LOCAL_MACHINE, "software\\cubrel", KEY_ALL_ACCESS, k),
              ERROR_SUCCESS);
    const std::string en = sz("en");
    ASSERT_EQ(r.pon_valor(k, "IDIOMA", REG_SZ, en.data(), 3), ERROR_SUCCESS);
    ASSERT_EQ(r.pon_valor(k, "propio", REG_SZ, en.data(), 3), ERROR_SUCCESS);
    EXPECT_EQ(lee(r, HKEY_LOCAL_MACHINE, "Software\\Cubrel", "idioma"), en);
    // User values come first in the order they were set, then the system values they do not cover.
    // The system's "idioma" shows only once, with the user's spelling "IDIOMA".
    EXPECT_EQ(nombres_valores(r, HKEY_LOCAL_MACHINE, "Software\\Cubrel"),
              (Nombres{"IDIOMA", "propio", "carpeta"}));

    // What the system tree holds cannot go.
    EXPECT_EQ(r.borra_valor(k, "carpeta"), ERROR_ACCESS_DENIED);
    // idioma is still in the system tree, so deleting it is refused even though the user tree has
    // its own copy; "propio" exists only in the user tree and goes.
    EXPECT_EQ(r.borra_valor(k, "idioma"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(r.borra_valor(k, "propio"), ERROR_SUCCESS);
    EXPECT_EQ(r.borra_clave(k, "Modulos\\base"), ERROR_ACCESS_DENIED);
    // Both refusals come from Modulos\base being in the system tree.
    EXPECT_EQ(r.borra_arbol(k, "Modulos"), ERROR_ACCESS_DENIED);
    HKEY hija;
    ASSERT_EQ(r.crea_clave(k, "Modulos\\propio", KEY_ALL_ACCESS, hija), ERROR_SUCCESS);
    r.cierra_clave(hija);
    // A user key under a system key lists together with the system's own subkeys.
    EXPECT_EQ(subclaves(r, HKEY_LOCAL_MACHINE, "Software\\Cubrel\\Modulos"),
              (Nombres{"base", "propio"}));
    EXPECT_EQ(r.borra_clave(k, "Modulos\\propio"), ERROR_SUCCESS);
    r.cierra_clave(k);

    // The system file is byte for byte what was written.
    EXPECT_EQ(lee_archivo_prueba(archivo_sistema()), sistema);
    // The user's file keeps the spelling of the system's keys it sits over.
    EXPECT_NE(lee_archivo_prueba(archivo_usuario()).find("[HKEY_LOCAL_MACHINE\\Software\\Cubrel]"),
              std::string::npos);
}

TEST_F(RegistroTest, FailedSaveLeavesTheOldFileAndTree)
{
    {
        Registro r(m_opciones);
        // Leaves a saved user file holding "viejo" for each failing case to compare against.
        ASSERT_EQ(pon_texto(r, "Software\\Cubrel", "v", "viejo"), ERROR_SUCCESS);
    }
    const std::string antes = lee_archivo_prueba(archivo_usuario());
    ASSERT_FALSE(antes.empty());

    struct Caso {
        const char* id;
        PasoGrabacion paso;
        int err;
        int32_t estado;
    };
    const Caso casos[] = {
        {"crea", PasoGrabacion::CREA_TEMPORAL, EACCES, ERROR_ACCESS_DENIED},
        {"escribe", PasoGrabacion::ESCRIBE, ENOSPC, ERROR_DISK_FULL},
        {"sincroniza", PasoGrabacion::SINCRONIZA, EIO, ERROR_CANTWRITE},
        {"renombra", PasoGrabacion::RENOMBRA, EIO, ERROR_CANTWRITE},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        OpcionesRegistro op = m_opciones;
        // Captures the case by reference, which stays valid because `r` dies within the same
        // iteration.
        op.falla = [&c](PasoGrabacion p) { return p == c.paso ? c.err : 0; };
        Registro r(op);
        EXPECT_EQ(pon_texto(r, "Software\\Cubrel", "v", "nuevo"), c.estado);
        EXPECT_FALSE(r.detalle_error().empty());
        // The failed change is undone in memory too, so the value still reads "viejo".
        EXPECT_EQ(lee(r, HKEY_CURRENT_USER, "Software\\Cubrel", "v"), sz("viejo"));
        HKEY k;
        EXPECT_EQ(r.abre_clave(HKEY_CURRENT_USER, "Software\\Otra", KEY_READ, k),
                  ERROR_FILE_NOT_FOUND);
        // Here crea_clave must create Software\Otra and save, so the failure comes from crea_clave
        // and pon_texto returns before setting the value.
        EXPECT_EQ(pon_texto(r, "Software\\Otra", "v", "x"), c.estado);
        EXPECT_EQ(r.abre_clave(HKEY_CURRENT_USER, "Software\\Otra", KEY_READ, k),
                  ERROR_FILE_NOT_FOUND); // the key made on the way is gone too
        EXPECT_EQ(lee_archivo_prueba(archivo_usuario()), antes);
        size_t archivos = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(m_raiz / "usuario"))
            ++archivos;
        // Only registro.txt remains in the folder.
        EXPECT_EQ(archivos, 1u); // no temporary file left
    }
    Registro r(m_opciones);
    // Without the hook, the same folder saves normally.
    EXPECT_EQ(pon_texto(r, "Software\\Cubrel", "v", "nuevo"), ERROR_SUCCESS);
    EXPECT_EQ(lee(r, HKEY_CURRENT_USER, "Software\\Cubrel", "v"), sz("nuevo"));
}

TEST_F(RegistroTest, CorruptUserFileIsKeptAsideAndReported)
{
    const std::string malo = "Registro de Cubrel 1\n[HKCU\\Software]\n\"v\"=dword:xx\n";
    escribe_archivo_prueba(archivo_usuario(), malo);
    Registro r(m_opciones);
    EXPECT_EQ(r.abre(), ERROR_REGISTRY_CORRUPT);
    EXPECT_NE(r.detalle_error().find("línea 3"), std::string::npos);
    // The unreadable file is renamed aside unchanged, and the user tree starts empty.
    EXPECT_EQ(lee_archivo_prueba(m_raiz / "usuario" / "registro.txt.danado"), malo);
    EXPECT_EQ(lee(r, HKEY_CURRENT_USER, "Software", "v"), "<2>");
    EXPECT_EQ(pon_texto(r, "Software", "v", "1"), ERROR_SUCCESS);
    // The next save writes a new registro.txt and leaves the renamed copy alone.
    EXPECT_EQ(lee_archivo_prueba(m_raiz / "usuario" / "registro.txt.danado"), malo);
}

TEST_F(RegistroTest, CorruptOrForeignSystemFileIsAnErrorNotACrash)
{
    // A text with no valid header, a root name that names no root, and a hex byte with one digit
    // and no final newline.
    const char* malos[] = {
        "\x01\x02\xFF garbage",
        "Registro de Cubrel 1\n[HKEY_NADA\\x]\n",
        "Registro de Cubrel 1\n[HKLM\\x]\n\"v\"=hex:0",
    };
    for (const char* malo : malos) {
        SCOPED_TRACE(malo);
        escribe_archivo_prueba(archivo_sistema(), malo);
        Registro r(m_opciones);
        EXPECT_EQ(r.abre(), ERROR_REGISTRY_CORRUPT);
        EXPECT_EQ(lee(r, HKEY_LOCAL_MACHINE, "x", "v"), "<2>");
        // Unlike the user file, the system file is neither renamed nor rewritten, and its tree
        // stays empty.
        EXPECT_EQ(lee_archivo_prueba(archivo_sistema()), malo);
    }
}

TEST_F(RegistroTest, ChangesOfAnotherProcessAreSeenAndKept)
{
    Registro a(m_opciones);
    Registro b(m_opciones);
    ASSERT_EQ(pon_texto(a, "Software\\Cubrel", "de_a", "1"), ERROR_SUCCESS);
    // b sees a's value because it reloads the file a changed.
    EXPECT_EQ(lee(b, HKEY_CURRENT_USER, "Software\\Cubrel", "de_a"), sz("1"));
    ASSERT_EQ(pon_texto(b, "Software\\Cubrel", "de_b", "2"), ERROR_SUCCESS);
    // a reloads before saving, so saving its own value keeps b's "de_b" instead of overwriting it.
    ASSERT_EQ(pon_texto(a, "Software\\Cubrel", "otra_de_a", "3"), ERROR_SUCCESS);

    Registro c(m_opciones);
    // A third instance reads all three values, in the order they were first set across both
    // writers.
    EXPECT_EQ(nombres_valores(c, HKEY_CURRENT_USER, "Software\\Cubrel"),
              (Nombres{"de_a", "de_b", "otra_de_a"}));
}

TEST(RegistroRaices, NamesAndAbbreviations)
{
    struct Caso {
        const char* texto;
        bool ok;
        HKEY raiz;
    };
    const Caso casos[] = {
        {"HKEY_CURRENT_USER", true, HKEY_CURRENT_USER},
        {"hkcu", true, HKEY_CURRENT_USER},
        {"HKLM", true, HKEY_LOCAL_MACHINE},
        {"hkey_classes_root", true, HKEY_CLASSES_ROOT},
        {"HKCR", true, HKEY_CLASSES_ROOT},
        {"HKU", true, HKEY_USERS},
        {"HKCC", true, HKEY_CURRENT_CONFIG},
        {"HKEY_CURRENT_USERS", false, HKEY{}},
        {"", false, HKEY{}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        HKEY r{};
        EXPECT_EQ(raiz_de_nombre(c.texto, r), c.ok);
        EXPECT_EQ(r, c.raiz);
    }
    EXPECT_STREQ(nombre_raiz(HKEY_LOCAL_MACHINE), "HKEY_LOCAL_MACHINE");
    // 7 is no root handle, so its name is "".
    EXPECT_STREQ(nombre_raiz(HKEY{7}), "");
}

TEST(RegistroEntorno, ExpandsSetVariablesOnly)
{
    // The variable holds UTF-8 while the expected results in this source are 1252 text, so the
    // expansion converts between them.
    setenv("REG_PRUEBA_A", "/home/a\xC3\xB1o", 1); // UTF-8 outside
    unsetenv("REG_PRUEBA_NADA");
    struct Caso {
        const char* texto;
        const char* esperado;
    };
    const Caso casos[] = {
        {"%REG_PRUEBA_A%\\x", "/home/año\\x"},
        {"a%REG_PRUEBA_A%%REG_PRUEBA_A%b", "a/home/año/home/añob"},
        {"%REG_PRUEBA_NADA%", "%REG_PRUEBA_NADA%"},
        {"%REG_PRUEBA_NADA%REG_PRUEBA_A%", "%REG_PRUEBA_NADA/home/año"},
        {"100%", "100%"},
        {"%%", "%%"},
        {"", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(expande_entorno(c.texto), c.esperado) << c.texto;
}
