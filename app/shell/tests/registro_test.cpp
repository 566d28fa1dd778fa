// The update-check policy, the updater's arguments, forwarded call texts and where their
// scripts may come from, the launcher's quoting and the image command table.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/shell/ordenes_imagen.h"
#include "app/shell/registro.h"
#include "app/shell/utilidades.h"

namespace fs = std::filesystem;

TEST(Actualizacion, PoliticaDeComprobacion)
{
    struct Caso {
        int32_t politica, dia, hoy;
        bool comprueba;
    };
    // A recorded day of 0 or a day later than today is always due, as is any policy value other
    // than 2, 3 or 4. Policy 3 needs 15 days and 4 needs 30, and the cases that span a month end
    // show whole calendar days being counted.
    const Caso casos[] = {
        {1, 20260101, 20260101, true},  // every start
        {2, 20260310, 20260310, false}, // same day
        {2, 20260310, 20260311, true},  // next day
        {3, 20260301, 20260315, false}, // 14 days
        {3, 20260301, 20260316, true},  // 15 days
        {4, 20260101, 20260130, false}, // 29 days
        {4, 20260101, 20260131, true},  // 30 days
        {2, 0, 20260311, true},         // no recorded date: due
        {3, 0, 20260311, true},
        {4, 0, 20260311, true},
        {7, 20260311, 20260311, true}, // any other value checks
        {2, 20260312, 20260311, true}, // a date after today
    };
    for (const Caso& c : casos)
        EXPECT_EQ(toca_comprobar(c.politica, c.dia, c.hoy), c.comprueba)
            << c.politica << " " << c.dia << " " << c.hoy;
}

TEST(Actualizacion, ArgumentosDelActualizador)
{
    // Mode 0 adds "/version" first, 1 adds "/ftpdes" and 2 adds "/aplica"; other modes add
    // nothing. The path goes inside quotes, so one with spaces stays a single argument.
    EXPECT_EQ(argumentos_actualizador(0, "/opt/cu brel/cubrel", 4321),
              (std::vector<std::string>{"/version", "/modo=8pub", "/exe=\"/opt/cu brel/cubrel\"",
                                        "/hwnd=4321"}));
    EXPECT_EQ(argumentos_actualizador(1, "/p", 1)[0], "/ftpdes");
    EXPECT_EQ(argumentos_actualizador(2, "/p", 1)[0], "/aplica");
    EXPECT_EQ(argumentos_actualizador(5, "/p", 0),
              (std::vector<std::string>{"/modo=8pub", "/exe=\"/p\"", "/hwnd=0"}));
}

TEST(LlamadaReenviada, Elementos)
{
    Cllamada_guion l;
    // The first word is the script file, the second the function, and the rest are arguments.
    ASSERT_TRUE(analiza_llamada("t.xjs f 1 2", l));
    EXPECT_EQ(l.archivo, "t.xjs");
    EXPECT_EQ(l.funcion, "f");
    EXPECT_EQ(l.argumentos, (std::vector<std::string>{"1", "2"}));
    // Whitespace around and between words is ignored. Double quotes group words and are removed,
    // while backslashes and single quotes stay as written.
    ASSERT_TRUE(analiza_llamada("  t  g \"a b\" c\\d 'x'  ", l));
    EXPECT_EQ(l.argumentos, (std::vector<std::string>{"a b", "c\\d", "'x'"}));
    // A call is rejected when it is empty, has no function, or has a function name with
    // parentheses, a leading digit or a semicolon.
    for (const char* malo : {"", "t.xjs", "t.xjs f(1)", "t.xjs 1f", "t.xjs a;b"})
        EXPECT_FALSE(analiza_llamada(malo, l)) << malo;
}

TEST(LlamadaReenviada, SoloDeInformesYMacros)
{
    const fs::path d = fs::temp_directory_path() / ("cubrel_llamada_" + std::to_string(getpid()));
    fs::remove_all(d);
    fs::create_directories(d / "informes/sub");
    fs::create_directories(d / "Macros");
    fs::create_directories(d / "otra");
    for (const char* f : {"informes/t.xjs", "informes/sub/s.xjs", "Macros/m.xjs", "otra/o.xjs"})
        std::ofstream(d / f) << "function f(){}";
    // A link inside informes that points at a script outside both allowed folders.
    fs::create_symlink(d / "otra/o.xjs", d / "informes/enlace.xjs");
    const std::string inf = (d / "informes").string(), mac = (d / "Macros").string();
    EXPECT_EQ(archivo_llamada("t.xjs", inf, mac), (d / "informes/t.xjs").string());
    // A name without an extension is looked up with ".xjs" added.
    EXPECT_EQ(archivo_llamada("t", inf, mac), (d / "informes/t.xjs").string());
    EXPECT_EQ(archivo_llamada("sub/s.xjs", inf, mac), (d / "informes/sub/s.xjs").string());
    // A name not found under informes is looked up under Macros.
    EXPECT_EQ(archivo_llamada("m.xjs", inf, mac), (d / "Macros/m.xjs").string());
    // An outside absolute path, an escape through "..", the outward link, a missing name and an
    // empty name all give an empty result.
    for (const std::string& malo : {(d / "otra/o.xjs").string(), std::string("../otra/o.xjs"),
                                   std::string("enlace.xjs"), std::string("nada.xjs"),
                                   std::string("")})
        EXPECT_EQ(archivo_llamada(malo, inf, mac), "") << malo;
    fs::remove_all(d);
}

TEST(Registro, ComillasDelLanzador)
{
    EXPECT_EQ(argumento_exec("/usr/bin/cubrel"), "\"/usr/bin/cubrel\"");
    // The whole path is quoted. Each of $, " and ` gets two backslashes before it, a backslash
    // becomes four, and % becomes %%.
    EXPECT_EQ(argumento_exec("/a b/c$\"%`\\"), "\"/a b/c\\\\$\\\\\"%%\\\\`\\\\\\\\\"");
}

TEST(OrdenesImagen, Tabla)
{
    // The table is filled by this call before any lookup.
    inicia_ordenes_imagen();
    int filas = 0;
    // Counts rows until column 0 gives nullptr.
    while (orden_imagen(filas, 0))
        ++filas;
    EXPECT_EQ(filas, 25);
    EXPECT_STREQ(orden_imagen(1, 0), "ROTA \xE1ngulo");
    EXPECT_STREQ(orden_imagen(1, 1), "90");
    EXPECT_STREQ(orden_imagen(4, 0), "BLANCOYNEGRO m\xE9todo(0-2) [nivel])");
    EXPECT_STREQ(orden_imagen(16, 1), "");
    // These rows have no column 1 at all, unlike row 16, whose text there is empty.
    for (int f : {2, 3, 20, 21, 22, 23})
        EXPECT_EQ(orden_imagen(f, 1), nullptr) << f;
    EXPECT_STREQ(orden_imagen(24, 2),
                 "Difumina peque\xF1os defectos cogiendo los puntos de la zona dada");
    // Past the last row, or past column 2, the result is nullptr.
    EXPECT_EQ(orden_imagen(25, 0), nullptr);
    EXPECT_EQ(orden_imagen(0, 3), nullptr);
}

TEST(Utilidades, RenombraPorPatrones)
{
    const fs::path d = fs::temp_directory_path() / ("cubrel_ren_" + std::to_string(getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    for (const char* f : {"obra1.txt", "obra2.txt", "otra.bc3"})
        std::ofstream(d / f) << f;
    std::vector<std::string> lista;
    const std::string o = (d / "obra*.txt").string(), n = (d / "copia*.bak").string();
    // In test mode it only lists "old > new" pairs, each "*" in the new pattern taking what it
    // matched in the old one.
    ASSERT_EQ(renombra_archivos(o.c_str(), n.c_str(), true, lista), 0);
    EXPECT_EQ(lista, (std::vector<std::string>{
                         (d / "obra1.txt").string() + " > " + (d / "copia1.bak").string(),
                         (d / "obra2.txt").string() + " > " + (d / "copia2.bak").string()}));
    EXPECT_TRUE(fs::exists(d / "obra1.txt")); // a test renames nothing
    ASSERT_EQ(renombra_archivos(o.c_str(), n.c_str(), false, lista), 0);
    EXPECT_TRUE(fs::exists(d / "copia1.bak") && fs::exists(d / "copia2.bak"));
    EXPECT_FALSE(fs::exists(d / "obra1.txt"));
    // Nothing matches: an empty list, and nothing done.
    ASSERT_EQ(renombra_archivos(o.c_str(), n.c_str(), true, lista), 0);
    EXPECT_TRUE(lista.empty());
    fs::remove_all(d);
}

TEST(Utilidades, ConvierteDosWindowsYVuelta)
{
    const fs::path f = fs::temp_directory_path() / ("cubrel_cp_" + std::to_string(getpid()) + ".txt");
    std::ofstream(f, std::ios::binary) << "a\xA4o";          // "año" in code page 850
    // True converts one way and false converts back, rewriting the file in place.
    ASSERT_EQ(convierte_archivos({f.string()}, true), 0);
    std::ifstream a(f, std::ios::binary);
    std::string t((std::istreambuf_iterator<char>(a)), {});
    EXPECT_EQ(t, "a\xF1o"); // 1252
    ASSERT_EQ(convierte_archivos({f.string()}, false), 0);
    std::ifstream b(f, std::ios::binary);
    std::string u((std::istreambuf_iterator<char>(b)), {});
    EXPECT_EQ(u, "a\xA4o");
    // A missing file gives a nonzero result.
    EXPECT_NE(convierte_archivos({f.string() + ".nada"}, true), 0);
    fs::remove(f);
}
