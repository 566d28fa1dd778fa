/*
 * Tests the desktop helpers against fake xdg-open and xdg-mime scripts put first in PATH. It
 * covers reading a program's version note, opening documents and starting programs, finding a
 * file's associated program through its desktop entry, writing launcher files, and treating
 * folders as item lists. Launches run in the background, so the tests poll for a file the fake
 * tool writes. Failures are read from ultimo_error.
 */
#include "framework/sys/escritorio.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "framework/core/Cadena.h"
#include "framework/core/mem.h"
#include "framework/sys/tests/carpeta_prueba.h"

namespace
{

// Puts a folder of fake desktop tools first in the PATH while it lives.
class PathPrueba
{
public:
    // Saves the current PATH (empty when unset) and prepends the folder with a colon, so its
    // scripts are found before system tools of the same name.
    explicit PathPrueba(const std::string& carpeta)
    {
        const char* p = std::getenv("PATH");
        m_antes = p ? p : "";
        ::setenv("PATH", (carpeta + ":" + m_antes).c_str(), 1);
    }
    ~PathPrueba() { ::setenv("PATH", m_antes.c_str(), 1); }

private:
    std::string m_antes;
};

// Writes a /bin/sh script and marks it 0755, so it can run from PATH or by its own path.
void guion(const CarpetaPrueba& t, const std::string& nombre, const std::string& cuerpo)
{
    t.escribe(nombre, "#!/bin/sh\n" + cuerpo);
    ::chmod((t / nombre).c_str(), 0755);
}

} // namespace

TEST(Escritorio, VersionNoteOfAProgramFile)
{
    int a = -1, b = -1, c = -1, d = -1;
    ASSERT_EQ(version_archivo_partes(Cadena(VERSION_PRUEBA), a, b, c, d), 0) << ultimo_error;
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 10);
    EXPECT_EQ(d, 3);
    EXPECT_STREQ(texto_version(Cadena(VERSION_PRUEBA), 1), "5.2.10");
    EXPECT_STREQ(texto_version(Cadena(VERSION_PRUEBA), 0x100), "5.2.10.3");

    CarpetaPrueba t;
    t.escribe("texto.txt", "no es un programa");
    EXPECT_EQ(texto_version(Cadena((t / "texto.txt").c_str()), 1), nullptr);
    // On failure the four parts are reset, so they add to 0 instead of keeping the 5, 2, 10 and 3
    // from the call above.
    EXPECT_EQ(version_archivo_partes(Cadena((t / "texto.txt").c_str()), a, b, c, d), -1);
    EXPECT_EQ(a + b + c + d, 0);
    EXPECT_EQ(texto_version(Cadena((t / "falta").c_str()), 1), nullptr);
}

TEST(Escritorio, DamagedElfFilesGiveNoVersion)
{
    std::string elf(64, '\0');
    std::memcpy(elf.data(),
                "\x7f"
                "ELF\x02\x01",
                6);
    // Both start at 7, and each failing case still expects them to add to 14.
    std::uint32_t alto = 7, bajo = 7;
    struct Caso {
        const char* id;
        std::string bytes;
    };
    std::string sin_secciones = elf;
    // In the ELF64 header, 0x28 holds the section header offset, 0x3A the entry size and 0x3C the
    // count. Five 64-byte entries are therefore claimed past the end of the 64-byte buffer.
    sin_secciones[0x28] = '\x40'; // section headers right after the header, none there
    sin_secciones[0x3A] = '\x40';
    sin_secciones[0x3C] = '\x05';
    std::string enorme = sin_secciones;
    // Puts the offset near the top of the signed 64-bit range; this case too must give -1.
    enorme.replace(0x28, 8, "\xff\xff\xff\xff\xff\xff\xff\x7f");
    const Caso casos[] = {
        {"vacio", ""},
        {"cabecera", elf},
        {"sin_secciones", sin_secciones},
        {"enorme", enorme},
        {"corto", elf.substr(0, 10)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(
            lee_nota_version(c.bytes.data(), static_cast<std::int64_t>(c.bytes.size()), alto, bajo),
            -1);
        EXPECT_EQ(alto + bajo, 14u);
    }
}

TEST(Escritorio, AbreAsociadoOpensDocumentsAndStartsPrograms)
{
    CarpetaPrueba t;
    // The fake opener writes its arguments joined by | to a temporary file and then renames it, so
    // the poll below never reads a half-written list.
    guion(t, "xdg-open",
          "printf '%s|' \"$@\" > \"" + t / "abierto.tmp" + "\"\nmv \"" + t / "abierto.tmp" +
              "\" \"" + t / "abierto" + "\"\n");
    guion(t, "prog.sh",
          "printf '%s|' \"$@\" > \"" + t / "prog.tmp" + "\"\nmv \"" + t / "prog.tmp" + "\" \"" +
              t / "prog" + "\"\n");
    PathPrueba path(t.ruta());
    t.escribe("con blanco.txt", "x");

    // A name with a blank reaches the desktop as one argument, quoted or not.
    for (const std::string& nombre : {t / "con blanco.txt", "\"" + t / "con blanco.txt" + "\""}) {
        SCOPED_TRACE(nombre);
        std::remove((t / "abierto").c_str());
        ASSERT_EQ(abre_asociado(Cadena(nombre.c_str()), nullptr, "open"), 0) << ultimo_error;
        std::string a;
        // abre_asociado returns before the launched tool finishes, so the test waits up to five
        // seconds for its output.
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while ((a = t.lee("abierto")).empty() && std::chrono::steady_clock::now() < limite)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(a, t / "con blanco.txt|");
    }

    // Parameters are split like a command line: quotes group words, while $HOME and ; pass through
    // literally because no shell starts the program.
    ASSERT_EQ(abre_asociado(Cadena((t / "prog.sh").c_str()), "uno \"dos tres\" $HOME;x", nullptr),
              0);
    std::string p;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((p = t.lee("prog")).empty() && std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(p, "uno|dos tres|$HOME;x|"); // no shell between

    EXPECT_EQ(abre_asociado(Cadena(""), nullptr, nullptr), 0);
    EXPECT_NE(abre_asociado(Cadena((t / "falta.txt").c_str()), nullptr, nullptr), 0);
    EXPECT_EQ(std::string(ultimo_error),
              "No encontrado archivo o ejecutable (" + t / "falta.txt" + ")");
}

TEST(Escritorio, EjecutableAsociadoThroughTheDesktopEntry)
{
    CarpetaPrueba t;
    guion(
        t, "xdg-mime",
        "case \"$2\" in filetype) echo 'text/x-prueba';; default) echo 'editor.desktop';; esac\n");
    guion(t, "editor", "exit 0\n");
    t.escribe("datos/applications/editor.desktop",
              "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor %f\n");
    t.escribe("nota.txt", "x");
    PathPrueba path(t.ruta());
    // XDG_DATA_HOME points the lookup at the test's applications folder; the old value is put
    // back, or unset, at the end.
    const char* antes = std::getenv("XDG_DATA_HOME");
    const std::string guardado = antes ? antes : "";
    ::setenv("XDG_DATA_HOME", (t / "datos").c_str(), 1);

    const char* e = ejecutable_asociado(Cadena((t / "nota.txt").c_str()));
    EXPECT_STREQ(e, (t / "editor").c_str());
    e = ejecutable_asociado(Cadena((t / "editor").c_str()));
    EXPECT_STREQ(e, (t / "editor").c_str()); // a program opens itself
    EXPECT_EQ(ejecutable_asociado(Cadena((t / "falta").c_str())), nullptr);

    if (antes)
        ::setenv("XDG_DATA_HOME", guardado.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

TEST(Escritorio, CreaAccesoWritesADesktopEntry)
{
    CarpetaPrueba t;
    ASSERT_EQ(crea_acceso("/opt/cubrel/bin/cubrel", (t / "Cubrel.lnk").c_str(),
                          "/importa \"obra 1.bc3\" 100%", "/opt/cubrel/cubrel.png"),
              0)
        << ultimo_error;
    // The .lnk name becomes a .desktop file with the same stem. Each argument is quoted on its
    // own, % is doubled as desktop entries require, and Path is the program's folder.
    EXPECT_EQ(t.lee("Cubrel.desktop"),
              "[Desktop Entry]\nType=Application\nName=Cubrel\n"
              "Exec=\"/opt/cubrel/bin/cubrel\" \"/importa\" \"obra 1.bc3\" \"100%%\"\n"
              "Path=/opt/cubrel/bin\nIcon=/opt/cubrel/cubrel.png\nTerminal=false\n");
    struct stat s;
    ASSERT_EQ(::stat((t / "Cubrel.desktop").c_str(), &s), 0);
    EXPECT_TRUE(s.st_mode & S_IXUSR);
}

TEST(Escritorio, FoldersStandForItemLists)
{
    CarpetaPrueba t;
    t.escribe("sub/x", "");
    // A folder's item list is its canonical path, so sub/../sub comes back as sub, and a missing
    // path gives null.
    EXPECT_STREQ(pidl_de_camino((t / "sub/../sub").c_str()), (t / "sub").c_str());
    EXPECT_EQ(pidl_de_camino((t / "falta").c_str()), nullptr);
    EXPECT_EQ(camino_de_pidl(""), nullptr);
    EXPECT_STREQ(ultimo_error, "Error al seleccionar directorio");
    EXPECT_STREQ(camino_de_pidl("/tmp"), "/tmp");
}
