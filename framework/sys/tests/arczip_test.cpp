/*
 * Tests the zip helpers. zip_modificados packs a folder or a single file into an archive, taking
 * only the files newer than a reference archive when one is given and skipping excluded paths.
 * zip_extrae and Carczip read archives back, nombre_zip_seguro vets item names, and zip_verifica
 * checks an archive. zipfac::Lector and zipfac::Escritor are used directly to see the raw stored
 * names and to build an archive with a name that leaves the target folder. The checks that call
 * the unzip tool are skipped when it is not installed.
 */
#include "framework/sys/arczip.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/sys/carpetas.h"
#include "framework/sys/intern/zipfac.h"
#include "framework/sys/tests/carpeta_prueba.h"

namespace
{
// Empty exclusion list for the calls that skip nothing.
const std::vector<std::string> SIN;

// Runs a shell command and returns everything it printed on standard output, or "" when popen
// fails.
std::string ejecuta(const std::string& orden)
{
    std::string r;
    if (FILE* p = ::popen(orden.c_str(), "r")) {
        char b[512];
        size_t n;
        while ((n = std::fread(b, 1, sizeof b, p)) > 0)
            r.append(b, n);
        ::pclose(p);
    }
    return r;
}

// Names of the items in an archive, or an empty list when it cannot be opened.
std::vector<std::string> nombres(const std::string& zip)
{
    Carczip z;
    std::vector<std::string> n;
    if (z.abre(zip.c_str()) == 0)
        z.lista(n);
    return n;
}

} // namespace

TEST(Zip, NamesAreStoredInCodePage850)
{
    CarpetaPrueba t;
    t.escribe("d/a\xC3\xB1o.txt", "contenido"); // "año.txt" on disk (UTF-8)
    t.escribe("d/LEEME", "sin extension");      // a file, not a folder
    t.escribe("d/sub/x.bc3", "~V|");
    ASSERT_EQ(zip_modificados((t / "p.zip").c_str(), (t / "d").c_str(), std::vector<std::string>{},
                              nullptr, false),
              0);
    // The stored bytes: 0xA4 is ñ in code page 850.
    zipfac::Lector u;
    ASSERT_EQ(u.abre(t / "p.zip"), 0);
    std::vector<std::string> crudos;
    for (int i = 0; i < u.numero(); ++i) {
        zipfac::Item it;
        ASSERT_EQ(u.item(i, it), 0);
        crudos.push_back(it.nombre);
        if (it.nombre == "LEEME") {
            EXPECT_FALSE(it.carpeta);
        }
    }
    // Names use "/" as separator, the folder is stored as its own "sub/" item, and the UTF-8 name
    // from disk is stored with its code page 850 byte.
    EXPECT_EQ(crudos, (std::vector<std::string>{"LEEME", "a\xA4o.txt", "sub/", "sub/x.bc3"}));
    // unzip reads the DOS-made name as code page 850 and prints it in Latin-1 (0xF1).
    if (ejecuta("command -v unzip").empty())
        GTEST_SKIP() << "unzip not installed";
    const std::string listado = ejecuta("unzip -Z -1 '" + (t / "p.zip") + "'");
    EXPECT_NE(listado.find("a\xF1o.txt\n"), std::string::npos) << listado;
    // unzip's " fat " marks the archive as made on a DOS file system, which is why the stored
    // names are read as code page 850.
    EXPECT_NE(ejecuta("unzip -Z '" + (t / "p.zip") + "'").find(" fat "), std::string::npos);
}

TEST(Zip, OnlyChangedFilesAgainstAReference)
{
    CarpetaPrueba t;
    t.escribe("d/uno.txt", "1");
    t.escribe("d/dos.txt", "2");
    // Items keep times at a two-second grain: even seconds compare equal.
    for (const char* f : {"d/uno.txt", "d/dos.txt"})
        ASSERT_EQ(arcpon_fecha((t / f).c_str(), 1700000000), 0);
    ASSERT_EQ(zip_modificados((t / "ref.zip").c_str(), (t / "d").c_str(), SIN, nullptr, false), 0);
    // Nothing changed: no archive at all.
    ASSERT_EQ(zip_modificados((t / "nada.zip").c_str(), (t / "d").c_str(), {},
                              (t / "ref.zip").c_str(), false),
              0);
    // When no file changed, no archive is created at all.
    EXPECT_FALSE(std::filesystem::exists(t / "nada.zip"));
    // A newer file and a new one go in; the unchanged one stays out.
    t.escribe("d/tres.txt", "3");
    ASSERT_EQ(arcpon_fecha((t / "d/dos.txt").c_str(), 1700000010), 0);
    ASSERT_EQ(zip_modificados((t / "mod.zip").c_str(), (t / "d").c_str(), {},
                              (t / "ref.zip").c_str(), false),
              0);
    // Only the file with a newer time and the file missing from the reference are packed.
    EXPECT_EQ(nombres(t / "mod.zip"), (std::vector<std::string>{"dos.txt", "tres.txt"}));
    // A reference whose extension is not exactly "zip" does not count.
    std::filesystem::copy_file(t / "ref.zip", t / "copia.ZIP");
    ASSERT_EQ(zip_modificados((t / "todo.zip").c_str(), (t / "d").c_str(), {},
                              (t / "copia.ZIP").c_str(), false),
              0);
    // The reference is ignored for "copia.ZIP", so all three files go in.
    EXPECT_EQ(nombres(t / "todo.zip").size(), 3u);
    // An odd second always counts as newer than its item.
    ASSERT_EQ(arcpon_fecha((t / "d/uno.txt").c_str(), 1700000001), 0);
    ASSERT_EQ(zip_modificados((t / "impar.zip").c_str(), (t / "d").c_str(), SIN,
                              (t / "ref.zip").c_str(), false),
              0);
    EXPECT_EQ(nombres(t / "impar.zip"),
              (std::vector<std::string>{"dos.txt", "tres.txt", "uno.txt"}));
    // Excluded paths are skipped.
    ASSERT_EQ(zip_modificados((t / "ex.zip").c_str(), (t / "d").c_str(),
                              std::vector<std::string>{t / "d/UNO.txt"}, nullptr, false),
              0);
    EXPECT_EQ(nombres(t / "ex.zip"), (std::vector<std::string>{"dos.txt", "tres.txt"}));
}

TEST(Zip, ExtractionMakesFoldersKeepsFilesWithoutExtension)
{
    CarpetaPrueba t;
    t.escribe("d/docs/readme", "r");
    t.escribe("d/docs/a.txt", "a");
    ASSERT_EQ(zip_modificados((t / "p.zip").c_str(), (t / "d").c_str(), SIN, nullptr, false), 0);
    ASSERT_EQ(zip_extrae((t / "p.zip").c_str(), (t / "salida").c_str()), 0);
    EXPECT_EQ(t.lee("salida/docs/a.txt"), "a");
    EXPECT_EQ(t.lee("salida/docs/readme"), "r");

    Carczip z;
    ASSERT_EQ(z.abre((t / "p.zip").c_str()), 0);
    // busca ignores case and accepts backslashes, returning the item's index or -1 when it is
    // missing.
    EXPECT_GE(z.busca("DOCS\\A.TXT"), 0);
    EXPECT_EQ(z.busca("docs/b.txt"), -1);
    // An index past the last item fails with -1 and a message in ultimo_error.
    EXPECT_EQ(z.extrae(99, (t / "x").c_str()), -1);
    EXPECT_NE(std::string(ultimo_error).find("Índice de elemento inexistente"), std::string::npos);
    ASSERT_EQ(z.extrae_nombre("docs/a.txt", (t / "otra/a.txt").c_str()), 0);
    EXPECT_EQ(t.lee("otra/a.txt"), "a");
    z.cierra();
    // After cierra the archive reports no items and sets "No hay zip abierto" in ultimo_error.
    EXPECT_EQ(z.numero(), 0);
    EXPECT_NE(std::string(ultimo_error).find("No hay zip abierto"), std::string::npos);
}

TEST(Zip, NamesLeavingTheFolderAreRefused)
{
    struct Caso {
        const char* nombre;
        bool seguro;
    };
    // Names going above the folder with "..", absolute paths, drive letters and leading
    // backslashes are refused, while ".." inside a longer part ("a..b") is accepted.
    const Caso casos[] = {{"a/b.txt", true}, {"../x", false},  {"a/../../x", false},
                          {"/etc/x", false}, {"C:\\x", false}, {"\\x", false},
                          {"a..b/c", true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(nombre_zip_seguro(c.nombre), c.seguro);
    }
    CarpetaPrueba t;
    t.escribe("x.txt", "malo");
    {
        zipfac::Escritor w;
        ASSERT_EQ(w.crea(t / "malo.zip"), 0);
        ASSERT_EQ(w.agrega_archivo(t / "x.txt", "../fuera.txt"), 0);
        ASSERT_EQ(w.agrega_archivo(t / "x.txt", "bien.txt"), 0);
        ASSERT_EQ(w.cierra(), 0);
    }
    Clis errores(1);
    // zip_extrae returns -1 because of the refused item but still extracts the others, and adds
    // each error's text to errores.
    EXPECT_EQ(zip_extrae((t / "malo.zip").c_str(), (t / "dentro").c_str(), &errores), -1);
    EXPECT_FALSE(std::filesystem::exists(t / "fuera.txt"));
    EXPECT_EQ(t.lee("dentro/bien.txt"), "malo"); // the walk goes on past the refused item
    EXPECT_NE(std::string(errores.texto()).find("Nombre de elemento no válido"), std::string::npos);
}

TEST(Zip, OpenFailuresAndVerification)
{
    CarpetaPrueba t;
    EXPECT_EQ(zip_extrae((t / "falta.zip").c_str(), t.ruta().c_str()), -1);
    EXPECT_NE(std::string(ultimo_error).find("Error al abrir archivo"), std::string::npos);
    t.escribe("a.txt", std::string(3000, 'z'));
    ASSERT_EQ(zip_modificados((t / "p.zip").c_str(), (t / "a.txt").c_str(), SIN, nullptr, false),
              0);
    EXPECT_EQ(zip_verifica((t / "p.zip").c_str()), 0);
    std::string b = t.lee("p.zip");
    // Flips bits in one byte of the archive, so verification must fail with -1.
    b[45] ^= 0x3C;
    t.escribe("p.zip", b);
    EXPECT_EQ(zip_verifica((t / "p.zip").c_str()), -1);
}

TEST(Zip, TextListForms)
{
    CarpetaPrueba t;
    t.escribe("d/a.txt", "a");
    t.escribe("d/b.txt", "b");
    Clistex fuera;
    fuera.agrega((t / "d/b.txt").c_str());
    // The exclusions can also be given as a Clistex pointer; b.txt is left out, so a.txt is the
    // only item.
    ASSERT_EQ(zip_modificados((t / "p.zip").c_str(), (t / "d").c_str(), &fuera, nullptr, false), 0);
    Carczip z;
    ASSERT_EQ(z.abre((t / "p.zip").c_str()), 0);
    Clistex n;
    ASSERT_EQ(z.lista(n), 0);
    ASSERT_EQ(n.numero(), 1);
    EXPECT_STREQ(n.texto(0), "a.txt");
}
