/*
 * Tests the report catalogue helpers on files in a scratch folder. It covers writing and reading
 * back the index, which index formats are accepted or refused, and merging the index with the
 * report files on disk. It also covers the favourites file and the turning of typed pages, dates,
 * root and mask into the variable declarations placed before a report.
 */
#include "app/shell/informes/catinf.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/mem.h"
#include "framework/sys/tests/carpeta_prueba.h"

namespace fs = std::filesystem;

namespace
{

// m_dir is built from m_tmp, so m_tmp must stay declared before it.
class Catalogo : public ::testing::Test
{
protected:
    void escribe(const char* nombre, const std::string& texto) { m_tmp.escribe(nombre, texto); }
    std::string lee(const char* nombre) { return m_tmp.lee(nombre); }
    std::string carpeta() const { return m_tmp.ruta(); }
    CarpetaPrueba m_tmp;
    fs::path m_dir{m_tmp.ruta()};
};

TEST_F(Catalogo, IndiceConBarraVuelveConParrafo)
{
    std::vector<Centrada_informe> l(3);
    // The first column is written as 1 for the folder and 2 for a report, and a folder's code is
    // empty; a bar inside a description is written as byte 0xB6 so it cannot split the line's
    // fields.
    l[0] = {1, 1, 0, "", "Presupuestos | mediciones"};
    l[1] = {2, -1, 5, "pre1", "Presupuesto a|b"};
    l[2] = {2, -1, 0, "", ""}; // nothing to write
    const std::string ruta = (m_dir / "carpetas.prg").string();
    ASSERT_EQ(graba_indice_informes(ruta.c_str(), l, false), 0);
    EXPECT_EQ(lee("carpetas.prg"), "IMPIND20010305\r\n1||Presupuestos \xB6 mediciones|0\r\n"
                                   "2|pre1|Presupuesto a\xB6"
                                   "b|5\r\n");
    std::vector<Centrada_informe> r;
    ASSERT_EQ(lee_indice_informes(ruta.c_str(), r), 0);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].descripcion, "Presupuesto a\xB6"
                                "b");
    EXPECT_EQ(r[1].icono, 5);
    EXPECT_TRUE(r[0].carpeta());
    // Favourites are written flat.
    ASSERT_EQ(graba_indice_informes(ruta.c_str(), l, true), 0);
    // Written flat, every entry takes 1 in the first column.
    EXPECT_NE(lee("carpetas.prg").find("\r\n1|pre1|"), std::string::npos);
}

TEST_F(Catalogo, FormatosDeIndice)
{
    struct Caso {
        const char* id;
        const char* texto;
        int estado;
        size_t entradas;
    };
    // Both headers are accepted, and blank lines and blanks around a line are ignored; another
    // header or an empty file gives -1 with nothing read.
    const Caso casos[] = {
        {"viejo", "IMPIND211097\n-1|x|saltada\n3|a|A\n|b\n", 0, 1}, // no third field: skipped
        {"vacias", "\n  IMPIND20010305  \n\n 2|a|A|1 \n", 0, 1},
        {"malo", "OTRA\n1|a|A|0\n", -1, 0},
        {"vacio", "", -1, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        escribe("i.prg", c.texto);
        std::vector<Centrada_informe> r;
        ASSERT_EQ(lee_indice_informes((m_dir / "i.prg").string().c_str(), r), c.estado);
        EXPECT_EQ(r.size(), c.entradas);
        if (c.estado != 0) {
            EXPECT_NE(std::string(ultimo_error).find("Formato incorrecto"), std::string::npos);
        }
    }
}

TEST_F(Catalogo, ArchivosNuevosYBorradosAlCargar)
{
    // The index lists x, which has no file, and leaves out a and c, which exist on disk.
    escribe("carpetas.prg", "IMPIND20010305\r\n1||Obras|0\r\n2|b|Informe B|0\r\n"
                            "2|x|Ya no existe|0\r\n2|d|Informe D|0\r\n");
    for (const char* n : {"b.xjs", "d.xjs"})
        escribe(n, "var x;\n");
    escribe("c.xjs", "////  Informe nuevo  \r\nvar y;\n");
    escribe("a.XJS", "var z;\n");
    std::vector<Centrada_informe> r;
    ASSERT_EQ(carga_catalogo(carpeta().c_str(), r), 0);
    std::string codigos;
    for (const Centrada_informe& e : r)
        codigos += (e.carpeta() ? "[" + e.descripcion + "]" : e.codigo + ":" + e.descripcion) + ";";
    // x is dropped and a and c are added, so the reports run a to d; c takes its description from
    // its first "////" line, trimmed, while a, with an upper-case extension, falls back to its
    // code.
    EXPECT_EQ(codigos, "[Obras];a:a;b:Informe B;c:Informe nuevo;d:Informe D;");
    // The added file a sits at level 0 although it follows the folder.
    EXPECT_EQ(r[1].nivel, 0);
}

TEST_F(Catalogo, Favoritos)
{
    std::vector<Centrada_informe> sel = {{2, -1, 3, "pre1", "Presupuesto"},
                                         {2, -1, 0, "med", "Mediciones"}};
    int n = -1;
    ASSERT_EQ(agrega_favoritos(carpeta().c_str(), sel, n), 0);
    // n counts the entries added; the second call adds none because both codes are already listed.
    EXPECT_EQ(n, 2);
    ASSERT_EQ(agrega_favoritos(carpeta().c_str(), sel, n), 0);
    EXPECT_EQ(n, 0); // already listed
    EXPECT_EQ(lee("favoritos.prg"),
              "IMPIND20010305\r\n1|pre1|Presupuesto|3\r\n1|med|Mediciones|0\r\n");
    ASSERT_EQ(elimina_favoritos(carpeta().c_str(), {sel[0]}, n), 0);
    EXPECT_EQ(n, 1);
    std::vector<Centrada_informe> f;
    ASSERT_EQ(carga_favoritos(carpeta().c_str(), f), 0);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].codigo, "med");
    // A folder stops the command.
    EXPECT_EQ(agrega_favoritos(carpeta().c_str(), {{1, 0, 0, "", "Carpeta"}}, n), -1);
    EXPECT_NE(std::string(ultimo_error).find("No se pueden seleccionar carpetas"),
              std::string::npos);
}

TEST(VariablesInforme, PaginasYFechas)
{
    int32_t p = -1, u = -1;
    // A range fills both pages; a single number leaves the last page at 0.
    lee_paginas("5-9", p, u);
    EXPECT_EQ(p, 5);
    EXPECT_EQ(u, 9);
    lee_paginas("7", p, u);
    EXPECT_EQ(p, 7);
    EXPECT_EQ(u, 0);

    struct Caso {
        const char* texto;
        int32_t inicio, fin;
    };
    // Dates come as yyyymmdd with an exclusive end: a month runs to the first of the next, a day
    // to the next day, a year to 1 January of the next, across year ends and leap days.
    const Caso casos[] = {
        {"3/2024", 20240301, 20240401},    {"12/2024", 20241201, 20250101},
        {"15/3/2024", 20240315, 20240316}, {"29/2/2024", 20240229, 20240301},
        {"2023", 20230101, 20240101},      {"31/12/2023", 20231231, 20240101},
    };
    for (const Caso& c : casos) {
        int32_t i = 0, f = 0;
        ASSERT_TRUE(lee_periodo(c.texto, i, f)) << c.texto;
        EXPECT_EQ(i, c.inicio) << c.texto;
        EXPECT_EQ(f, c.fin) << c.texto;
    }
    int32_t i = 0, f = 0;
    EXPECT_FALSE(lee_periodo("30/2/2024", i, f));
    EXPECT_FALSE(lee_periodo("abc", i, f));
}

TEST(VariablesInforme, Preludios)
{
    Cvariables_informe v;
    // The root is trimmed, the mask's "*" becomes "%", 3/2024 becomes 20240301, an empty end date
    // becomes 0 and an empty current page is left out.
    v.raiz = " 01 ";
    v.mascara = "A*";
    v.fecini = "3/2024";
    v.paginas = "5-9";
    EXPECT_EQ(preludio_catalogo(2, v),
              "var destino=2;\r\nvar raiz=\"01\";\r\nvar mascara=\"A%\";\r\n"
              "var fecini=20240301;\r\nvar fecfin=0;\r\nvar pagpri=5;\r\nvar pagult=9;\r\n");
    // Quotes typed in a field stay text.
    v.raiz = "x\";salir();\"";
    v.pagact = "3";
    const std::string p = preludio_catalogo(0, v);
    // Each typed quote is escaped with a backslash, so the field stays inside its string literal.
    EXPECT_NE(p.find("var raiz=\"x\\\";salir();\\\"\";"), std::string::npos) << p;
    EXPECT_NE(p.find("var pagact=3;"), std::string::npos);
    v.pagact.clear();
    // The selection prelude starts with a line break, keeps "*" in the mask, defaults the current
    // page to 1 and ends with the caller's text.
    const std::string s = preludio_seleccion(1, v, "var actual=5;");
    EXPECT_EQ(s.rfind("\r\nvar destino=1;\r\n", 0), 0u);
    EXPECT_NE(s.find("var mascara=\"A*\";"), std::string::npos);
    EXPECT_NE(s.find("var pagact=1;"), std::string::npos);
    EXPECT_EQ(s.substr(s.size() - 13), "var actual=5;");
}

TEST(Descripciones, ColaDeGuionesSinTraducir)
{
    // Descriptions ending in dashes, or made only of tildes and a dash, come back unchanged.
    EXPECT_EQ(traduce_descripcion("Presupuesto ----"), "Presupuesto ----");
    EXPECT_EQ(traduce_descripcion("~~ -"), "~~ -");
}

} // namespace
