#include "framework/core/mem.h"
#include "framework/sys/carpetas.h"
#include "framework/sys/tests/carpeta_prueba.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{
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
    EXPECT_EQ(arccopia_fecha((t / "a").c_str(), (t / "nada/b").c_str()), -1);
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
    EXPECT_EQ(arcmueve((t / "a.txt").c_str(), (t / "b.txt").c_str(), false), -1);
    EXPECT_NE(std::string(ultimo_error).find("Moviendo"), std::string::npos);
    EXPECT_EQ(t.lee("b.txt"), "dos");
    EXPECT_EQ(arcmueve((t / "a.txt").c_str(), (t / "b.txt").c_str(), true), 0);
    EXPECT_EQ(t.lee("b.txt"), "uno");
    EXPECT_EQ(arcrenombra((t / "b.txt").c_str(), (t / "c.txt").c_str()), 0);
    EXPECT_EQ(arcrenombra((t / "b.txt").c_str(), (t / "d.txt").c_str()), -1);
    EXPECT_NE(std::string(ultimo_error).find("Al renombrar archivo"), std::string::npos);
    EXPECT_EQ(arcelimina((t / "C.TXT").c_str()), 0);
    EXPECT_EQ(arcelimina((t / "c.txt").c_str()), -1);
    EXPECT_EQ(arcelimina(""), -1);
}

TEST(Carpetas, ChangeDirScopeAndDiskSpace)
{
    CarpetaPrueba t;
    const std::string antes = std::filesystem::current_path().string();
    {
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
