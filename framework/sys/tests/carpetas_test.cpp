/*
 * Checks the folder and file functions against real files in a CarpetaPrueba. It covers kinds,
 * sizes, dates, identity, creation, deletion, moves, renames, the working folder and listings.
 * Most paths are built by w in backslash form, often with a case that differs from the one on
 * disk, so lookups that ignore case are tested as well. A failure shows as -1 together with a
 * phrase in ultimo_error.
 */
#include "framework/sys/carpetas.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/sys/tests/carpeta_prueba.h"

namespace
{
// Builds a path under the test folder in backslash form, converting each forward slash.
std::string w(const CarpetaPrueba& t, const std::string& resto)
{
    std::string r = t.ruta() + "\\" + resto;
    for (char& c : r)
        if (c == '/')
            c = '\\';
    return r;
}
} // namespace

TEST(Carpetas, KindsSizesAndExistence)
{
    CarpetaPrueba t;
    t.escribe("Datos/a.txt", "12345");
    EXPECT_EQ(arctipo(w(t, "datos").c_str()), ARCTIPO_CARPETA);
    EXPECT_EQ(arctipo(w(t, "DATOS\\A.TXT").c_str()), ARCTIPO_ARCHIVO);
    EXPECT_EQ(arctipo(w(t, "nada").c_str()), -1);
    EXPECT_NE(std::string(ultimo_error).find("Al abrir archivo"), std::string::npos);
    EXPECT_EQ(arclongitud(w(t, "datos\\a.txt").c_str()), 5);
    EXPECT_EQ(arclongitud(""), 0);
    // A bare drive counts as an existing folder, and a trailing separator does not change the
    // answer.
    EXPECT_EQ(direxiste("C:"), 1);
    EXPECT_EQ(direxiste(w(t, "Datos\\").c_str()), direxiste(w(t, "Datos").c_str()));
    EXPECT_EQ(direxiste(w(t, "Datos").c_str()), 1);
    EXPECT_EQ(direxiste(w(t, "Datos\\a.txt").c_str()), 0);
    EXPECT_EQ(direxiste(""), 0);
}

TEST(Carpetas, DatesAndIdentity)
{
    CarpetaPrueba t;
    t.escribe("a", "x");
    t.escribe("b", "y");
    ASSERT_EQ(arcpon_fecha((t / "a").c_str(), 1000000000), 0);
    EXPECT_EQ(arcfecha_modificacion((t / "a").c_str()), 1000000000);
    ASSERT_EQ(arccopia_fecha((t / "a").c_str(), (t / "b").c_str()), 0);
    EXPECT_EQ(arcfecha_modificacion((t / "b").c_str()), 1000000000);
    // Copying the date onto a path whose folder does not exist fails.
    EXPECT_EQ(arccopia_fecha((t / "a").c_str(), (t / "nada/b").c_str()), -1);
    // Identities differ between two files, match when the same file is reached in other case, and
    // are null for a missing file.
    std::string ida = arcidentidad((t / "a").c_str()), idb = arcidentidad((t / "b").c_str());
    EXPECT_NE(ida, idb);
    EXPECT_EQ(ida, arcidentidad((t / "A").c_str())); // found ignoring case
    EXPECT_EQ(arcidentidad((t / "c").c_str()), nullptr);
    ASSERT_NE(arcfecha((t / "a").c_str()), nullptr);
    EXPECT_EQ(arcfecha((t / "a").c_str())->tm_year, 101);
}

TEST(Carpetas, CreateWithParentsAndRefuseFile)
{
    CarpetaPrueba t;
    // With the flag true, missing parents are created; without it a missing parent makes creation
    // fail, while an existing folder is accepted.
    EXPECT_EQ(dircrea(w(t, "a\\b\\c").c_str(), true), 0);
    EXPECT_EQ(direxiste(w(t, "a\\b\\c").c_str()), 1);
    EXPECT_EQ(dircrea(w(t, "a\\b\\c").c_str(), false), 0); // exists
    EXPECT_EQ(dircrea(w(t, "x\\y").c_str(), false), -1);   // no parent, not asked
    EXPECT_NE(std::string(ultimo_error).find("Al crear directorio"), std::string::npos);
    t.escribe("f", "");
    EXPECT_EQ(dircrea(w(t, "f").c_str(), true), -1);
    EXPECT_NE(std::string(ultimo_error).find("Existe y no es directorio"), std::string::npos);
}

TEST(Carpetas, DeleteModes)
{
    CarpetaPrueba t;
    t.escribe("d/1.txt", "");
    t.escribe("d/sub/2.txt", "");
    t.escribe("d/z.txt", "");
    // Mode 0 refuses a folder that is not empty, mode 1 fails on the sub-folder, and mode 2
    // removes the whole tree.
    EXPECT_EQ(direlimina((t / "d").c_str(), 0), -1); // not empty
    EXPECT_EQ(direlimina((t / "d").c_str(), 1), -1);
    EXPECT_NE(std::string(ultimo_error).find("no se pueden eliminar directorios"),
              std::string::npos);
    // Files met before the sub-folder are gone, later ones stay.
    EXPECT_FALSE(std::filesystem::exists(t / "d/1.txt"));
    EXPECT_TRUE(std::filesystem::exists(t / "d/z.txt"));
    EXPECT_EQ(direlimina((t / "d").c_str(), 2), 0);
    EXPECT_FALSE(std::filesystem::exists(t / "d"));
}

TEST(Carpetas, RenameDeleteMove)
{
    CarpetaPrueba t;
    t.escribe("a.txt", "uno");
    t.escribe("b.txt", "dos");
    // Without the overwrite flag, an existing target makes the move fail and stays untouched; with
    // it, the target is replaced.
    EXPECT_EQ(arcmueve((t / "a.txt").c_str(), (t / "b.txt").c_str(), false), -1);
    EXPECT_NE(std::string(ultimo_error).find("Moviendo"), std::string::npos);
    EXPECT_EQ(t.lee("b.txt"), "dos");
    EXPECT_EQ(arcmueve((t / "a.txt").c_str(), (t / "b.txt").c_str(), true), 0);
    EXPECT_EQ(t.lee("b.txt"), "uno");
    EXPECT_EQ(arcrenombra((t / "b.txt").c_str(), (t / "c.txt").c_str()), 0);
    EXPECT_EQ(arcrenombra((t / "b.txt").c_str(), (t / "d.txt").c_str()), -1);
    EXPECT_NE(std::string(ultimo_error).find("Al renombrar archivo"), std::string::npos);
    // A name in other case deletes the file, and a second delete or an empty name returns -1.
    EXPECT_EQ(arcelimina((t / "C.TXT").c_str()), 0);
    EXPECT_EQ(arcelimina((t / "c.txt").c_str()), -1);
    EXPECT_EQ(arcelimina(""), -1);
}

TEST(Carpetas, ChangeDirScopeAndDiskSpace)
{
    CarpetaPrueba t;
    const std::string antes = std::filesystem::current_path().string();
    {
        // Ccambiadir sets the working folder for its lifetime and restores the previous one when
        // its scope ends.
        Ccambiadir c(t.ruta().c_str());
        EXPECT_EQ(c.estado(), 0);
        EXPECT_EQ(std::filesystem::current_path().string(),
                  std::filesystem::canonical(t.ruta()).string());
    }
    EXPECT_EQ(std::filesystem::current_path().string(), antes);
    int32_t total = -1, libre = -1;
    EXPECT_EQ(espacio_disco(t.ruta().c_str(), total, libre), 0);
    EXPECT_GT(total, 0);
    EXPECT_GE(libre, 0);
}

TEST(Carpetas, ListingsWithWildcardsAndKinds)
{
    CarpetaPrueba t;
    t.escribe("d/a.txt", "");
    t.escribe("d/B.Txt", "");
    t.escribe("d/c.bc3", "");
    t.escribe("d/sub/x.txt", "");
    Clistex l;
    // The wildcard matches ignoring case, and names come back without extension.
    ASSERT_EQ(dirlee(w(t, "d\\*.TXT").c_str(), l, 0, 0), 0);
    ASSERT_EQ(l.numero(), 2);
    EXPECT_STREQ(l.texto(0), "B");
    EXPECT_STREQ(l.texto(1), "a");
    ASSERT_EQ(dirlee(w(t, "d\\nada.txt").c_str(), l, 1, 0), 0); // no wildcard: the name
    ASSERT_EQ(l.numero(), 1);
    EXPECT_STREQ(l.texto(0), "nada.txt");
    ASSERT_EQ(dirlee((t / "d/*").c_str(), l, 1, 1), 0);
    ASSERT_EQ(l.numero(), 1);
    EXPECT_STREQ(l.texto(0), "sub");
    Clistex todos;
    ASSERT_EQ(dirlee((t / "d/*.txt").c_str(), todos, 2, 3), 0);
    EXPECT_EQ(todos.numero(), 3);
    Clis r(sizeof(Cbusqueda));
    // Each Cbusqueda record holds a name and attributes, and the fourth is the sub-folder with
    // ATRIBUTO_CARPETA set.
    ASSERT_EQ(dirlee_registros((t / "d/").c_str(), r, 2), 0);
    ASSERT_EQ(r.numero(), 4);
    EXPECT_STREQ(r.elemento<Cbusqueda>(3)->nombre, "sub");
    EXPECT_TRUE(r.elemento<Cbusqueda>(3)->atributos & ATRIBUTO_CARPETA);
    Cbusqueda b;
    // arcbusca fills b with a match and returns -1 when nothing matches.
    ASSERT_EQ(arcbusca((t / "d/*.bc3").c_str(), b), 0);
    EXPECT_STREQ(b.nombre, "c.bc3");
    EXPECT_EQ(arcbusca((t / "d/*.qub").c_str(), b), -1);
}
