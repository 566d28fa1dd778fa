/*
 * Tests the registry emulation. Before each test, registro_inicia is pointed at fresh user and
 * system folders, so the keys written here live in those temporary folders. The tests cover text,
 * integer and expandable values, and the default value named by a trailing backslash. They also
 * cover fallbacks on missing keys or mismatched types, deletion, and file-type associations.
 */
#include "framework/sys/registro_sis.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "framework/core/mem.h"
#include "framework/sys/tests/carpeta_prueba.h"

class RegistroSis : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OpcionesRegistro o;
        o.carpeta_usuario = m_usuario.ruta();
        o.carpeta_sistema = m_sistema.ruta();
        ASSERT_EQ(registro_inicia(o), ERROR_SUCCESS);
    }
    CarpetaPrueba m_usuario, m_sistema;
};

TEST_F(RegistroSis, PathsNameValuesAndDefaults)
{
    ASSERT_EQ(graba_registro_texto(HKEY_CURRENT_USER, "Software\\Cubrel\\ruta", "C:\\datos"), 0);
    // A path ending in a backslash names the key's default value.
    ASSERT_EQ(graba_registro_texto(HKEY_CURRENT_USER, "Software\\Cubrel\\", "defecto"), 0);
    ASSERT_EQ(graba_registro_entero(HKEY_CURRENT_USER, "Software\\Cubrel\\n", 42), 0);
    EXPECT_STREQ(lee_registro(HKEY_CURRENT_USER, "Software\\Cubrel\\ruta"), "C:\\datos");
    EXPECT_STREQ(lee_registro(HKEY_CURRENT_USER, "Software\\Cubrel\\"), "defecto");
    EXPECT_EQ(lee_registro_entero(HKEY_CURRENT_USER, "Software\\Cubrel\\n", 7), 42);
    EXPECT_EQ(lee_registro_entero(HKEY_CURRENT_USER, "Software\\Cubrel\\nada", 7), 7);
    int32_t v = 0;
    // With an output pointer, a missing key returns 1 and stores the default there.
    EXPECT_EQ(lee_registro_entero(HKEY_CURRENT_USER, "Software\\Falta\\n", 9, &v), 1);
    EXPECT_EQ(v, 9);
    char b[16];
    // The value n holds an integer, so reading it as text fails with -1 and copies the default
    // into the buffer.
    EXPECT_EQ(lee_registro_texto(HKEY_CURRENT_USER, "Software\\Cubrel\\n", "def", b, sizeof b), -1);
    EXPECT_NE(std::string(ultimo_error).find("Diferentes tipos al leer registro"),
              std::string::npos);
    EXPECT_STREQ(b, "def");
    EXPECT_EQ(borra_registro(HKEY_CURRENT_USER, "Software\\Cubrel"), 0);
    EXPECT_EQ(lee_registro(HKEY_CURRENT_USER, "Software\\Cubrel\\ruta"), nullptr);
}

TEST_F(RegistroSis, ExpandStringsReadAsText)
{
    ::setenv("CUBREL_PRUEBA", "/opt/x", 1);
    const char v[] = "%CUBREL_PRUEBA%\\datos";
    // The size includes the terminating null. %NAME% is expanded from the environment on reading,
    // while the backslash stays.
    ASSERT_EQ(graba_registro(HKEY_CURRENT_USER, "S\\e", REG_EXPAND_SZ, v, sizeof v), 0);
    EXPECT_STREQ(lee_registro(HKEY_CURRENT_USER, "S\\e"), "/opt/x\\datos");
}

TEST_F(RegistroSis, AssociationsRoundTrip)
{
    ASSERT_EQ(asocia_extension("/opt/cubrel/cubrel", "qub", false, nullptr, 0), 0);
    EXPECT_STREQ(lee_registro(HKEY_CLASSES_ROOT, ".qub\\"), "cubrel");
    EXPECT_STREQ(lee_registro(HKEY_CLASSES_ROOT, "cubrel\\"), "Archivos de cubrel");
    EXPECT_STREQ(programa_asociado("obra.qub", nullptr), "/opt/cubrel/cubrel");
    EXPECT_STREQ(camino_aplicacion("cubrel"), "/opt/cubrel/cubrel");
    EXPECT_STREQ(orden_abrir("/home/u/mis obras/a.qub", nullptr, nullptr),
                 "/opt/cubrel/cubrel \"/home/u/mis obras/a.qub\"");
    EXPECT_EQ(programa_asociado("a.xyz", nullptr), nullptr);
    // With true, the same call removes the association, and the extension is also accepted with
    // its leading dot.
    ASSERT_EQ(asocia_extension("/opt/cubrel/cubrel", ".qub", true, nullptr, 0), 0);
    EXPECT_EQ(programa_asociado("obra.qub", nullptr), nullptr);
}
