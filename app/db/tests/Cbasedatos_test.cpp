/*
 * Exercises the database layer on the test tables set up by PruebaTablas. It covers condition
 * expressions evaluated against one concept, relation lists between concepts, compaction into a
 * new file, file copies, and starting an external database program on a file. Each Base test runs
 * once per engine named by MOTORES_BD, while compaction runs on SQLite only. Cpersona_impaciente
 * and Cpersona_sgbd are installed through Cinstala_persona for the length of a test. They answer
 * the prompts that compaction and abre_en_sgbd raise, so stops and shown messages can be checked.
 */
#include "app/db/Cbasedatos.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/db/Ctabla.h"
#include "framework/core/Cdato.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/persona_terminal.h"
#include "framework/sys/regini.h"
#include "tablas_prueba.h"

namespace
{

class Base : public PruebaTablas
{
};
MOTORES_BD(Base);

TEST_P(Base, Conditions)
{
    // A gets relations to B and C, B gets a real pre and C an empty res, and the condition cases
    // below read these values.
    const int32_t a = concepto(m_db, "A"), b = concepto(m_db, "B"), c = concepto(m_db, "C");
    ASSERT_GT(m_db.rcc.busca_relacion(a, b, BUSCA_CREA), 0);
    ASSERT_GT(m_db.rcc.busca_relacion(a, c, BUSCA_CREA), 0);
    ASSERT_EQ(m_db.con.graba_campo_ide(b, "pre", Cdato::Cdato_doble(2.5, -1)), 0);
    ASSERT_EQ(m_db.con.graba_campo_ide(c, "res", Cdato::Cdato_texto("")), 0);
    struct Caso {
        const char* expresion;
        int32_t ide;
        int esperado;
    };
    // Each expression is table, column or side, then a test, and '!' negates and upper case is
    // accepted. The trailing digit behaves as an exact count: A has two outgoing relations, so
    // existe2 holds and existe1 fails, while B, destination of one, passes des.existe1. Malformed
    // text, an unknown table or an unknown test all give 0.
    const Caso casos[] = {
        {"rcc.com.existe", a, 1},  {"rcc.des.existe", a, 0},  {"rcc.des.!existe", a, 1},
        {"RCC.COM.EXISTE2", a, 1}, {"rcc.com.existe1", a, 0}, {"rcc.des.existe1", b, 1},
        {"con.pre.condato", b, 1}, {"con.pre.condato", a, 0}, {"con.res.condato", c, 0},
        {"con.res.condato", a, 1}, {"sinpuntos", a, 0},       {"zz.com.existe", a, 0},
        {"rcc.com.otro", a, 0},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(consulta_condicion(m_db, k.ide, k.expresion), k.esperado) << k.expresion;
}

TEST_P(Base, RelationLists)
{
    // The third argument of concepto shows up as tip: the tip=2 filter and count below pick out
    // only C.
    const int32_t a = concepto(m_db, "A"), b = concepto(m_db, "B", 1), c = concepto(m_db, "C", 2);
    const int32_t ab = m_db.rcc.busca_relacion(a, b, BUSCA_CREA);
    const int32_t ac = m_db.rcc.busca_relacion(a, c, BUSCA_CREA);
    // The same list is refilled by each call below, so counts and positions refer to the last
    // query only.
    Clis l(4);
    ASSERT_EQ(m_db.rcc.relaciones_de(a, l, nullptr, nullptr), 0) << ultimo_error;
    ASSERT_EQ(l.numero(), 2);
    EXPECT_EQ(*l.elemento<int32_t>(0), ab);
    ASSERT_EQ(m_db.rcc.destinos_de(a, l, nullptr), 0);
    EXPECT_EQ(*l.elemento<int32_t>(1), c);
    ASSERT_EQ(m_db.rcc.relaciones_hacia(c, l, nullptr, nullptr), 0);
    ASSERT_EQ(l.numero(), 1);
    EXPECT_EQ(*l.elemento<int32_t>(0), ac);
    // A condition on the referenced concept's column joins the concept table.
    ASSERT_EQ(m_db.rcc.relaciones_de(a, l, nullptr, "con.tip=2"), 0) << ultimo_error;
    ASSERT_EQ(l.numero(), 1);
    EXPECT_EQ(*l.elemento<int32_t>(0), ac);
    ASSERT_EQ(m_db.rcc.relaciones_de(a, l, "rcc.pos desc", nullptr), 0) << ultimo_error;
    EXPECT_EQ(*l.elemento<int32_t>(0), ac);
    ASSERT_EQ(m_db.rcc.hijos_de(a, l), 0);
    EXPECT_EQ(l.numero(), 2);
    EXPECT_EQ(m_db.rcc.cuenta_igual(b), 1);
    EXPECT_EQ(m_db.con.cuenta("tip=2"), 1);
}

class Compacta : public PruebaTablas
{
};
// Compaction makes a new database file: SQLite only.
INSTANTIATE_TEST_SUITE_P(Motores, Compacta, ::testing::Values("sqlite"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             return std::string(i.param);
                         });

// Every ide is kept; the database ends on the new file.
TEST_P(Compacta, KeepsEveryIde)
{
    // B is deleted before A-C is made, which leaves a gap in the ides that compaction must keep.
    const int32_t a = concepto(m_db, "A"), b = concepto(m_db, "B"), c = concepto(m_db, "C");
    ASSERT_EQ(m_db.con.elimina(b, ELIMINA_SIN_REFERENCIAS), 0);
    const int32_t ac = m_db.rcc.busca_relacion(a, c, BUSCA_CREA);
    const std::string nuevo = m_carpeta + "/compacta.qub";
    ASSERT_EQ(compacta_bd(m_db, nuevo.c_str()), 0) << ultimo_error;
    EXPECT_EQ(m_db.archivo, nuevo);
    // Two concepts remain, and the highest ide is still C's, so nothing was renumbered into the
    // gap.
    EXPECT_EQ(m_db.con.cuenta(nullptr), 2);
    EXPECT_STREQ(m_db.con.texto_clave1(c), "C");
    EXPECT_EQ(m_db.rcc.entero_clave2(ac), c);
    EXPECT_EQ(m_db.con.busca_clave3(0, "A", 0, BUSCA), a);
    EXPECT_EQ(m_db.con.ultimo_ide(), c);
}

// A table that cannot be copied keeps the database open on its old file, whole.
TEST_P(Compacta, FailedTableCopyKeepsTheOldFile)
{
    const int32_t a = concepto(m_db, "A");
    // The direct update goes around the field checks, so the copy into the new file meets a value
    // it refuses.
    sql(m_db, "update con set niv=300 where ide=" + std::to_string(a)); // out of a byte's range
    const std::string nuevo = m_carpeta + "/compacta.qub";
    // Cleared so that the message checked below can only come from this compaction.
    error_pon("");
    EXPECT_NE(compacta_bd(m_db, nuevo.c_str()), 0);
    EXPECT_NE(std::string(ultimo_error).find("No se ha podido compactar la base de datos"),
              std::string::npos)
        << ultimo_error;
    EXPECT_EQ(m_db.archivo, m_archivo);
    EXPECT_FALSE(std::filesystem::exists(nuevo));
    EXPECT_EQ(m_db.con.busca_clave3(0, "A", 0, BUSCA), a);
    EXPECT_GT(concepto(m_db, "B"), 0); // still open for writing

    // Copying a file onto itself is refused because the destination already exists.
    EXPECT_NE(copia_archivo_bd(m_archivo.c_str(), m_archivo.c_str()), 0);
    EXPECT_EQ(std::string(ultimo_error), "Existe archivo destino\n(" + m_archivo + ")");
    const std::string copia = m_carpeta + "/copia.qub";
    ASSERT_EQ(copia_archivo_bd(m_archivo.c_str(), copia.c_str()), 0) << ultimo_error;
    Cbd_prueba otra;
    // The copy opens as its own database and holds B, which was written after the failed
    // compaction.
    ASSERT_EQ(otra.abre(copia.c_str(), 0, 0), 0);
    EXPECT_EQ(otra.con.busca_clave3(0, "B", 0, BUSCA), m_db.con.busca_clave3(0, "B", 0, BUSCA));
}

// A person who asks every long operation to stop.
class Cpersona_impaciente : public Cpersona_terminal
{
public:
    int texto(const char*) override { return 1; }
    int avance(double, double, const char*) override { return 1; }
};

// Stopped by the user: the table copy answers -2, and compaction keeps the old file.
TEST_P(Compacta, StoppedByTheUser)
{
    const int32_t a = concepto(m_db, "A");
    const std::string nuevo = m_carpeta + "/compacta.qub";
    Cpersona_impaciente impaciente;
    Cinstala_persona instala(impaciente);
    // With the impatient person installed, both compaction and a direct table copy are stopped,
    // and -2 marks the stop by the user.
    const int r = compacta_bd(m_db, nuevo.c_str());
    Cbd_prueba otra;
    abre_archivo(otra, "otra.qub");
    const int copia = otra.con.copia_tabla(m_db, nullptr);
    EXPECT_EQ(r, -2);
    EXPECT_EQ(copia, -2);
    EXPECT_EQ(m_db.archivo, m_archivo);
    EXPECT_FALSE(std::filesystem::exists(nuevo));
    EXPECT_EQ(m_db.con.busca_clave3(0, "A", 0, BUSCA), a);
}

} // namespace

namespace
{
class Cpersona_sgbd : public Cpersona_terminal
{
public:
    // Keeps the text of the last message shown, or an empty string for a null text, so the test
    // can compare it.
    int mensaje(Ctipo_mensaje, const char*, const char* texto, const char*, const char*) override
    {
        visto = texto ? texto : "";
        return 0;
    }
    std::string visto;
};
} // namespace

// The database program receives the file as one argument, absolute; without a program the
// error is recorded; a program that cannot start is shown.
TEST(AbreSgbd, StartsTheProgramOnTheFileOrSaysWhyNot)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("cubrel_sgbd_" + std::to_string(getpid()));
    // The folder name holds a space, so a path passed unquoted would reach the program split into
    // two arguments.
    std::filesystem::create_directories(dir / "con espacio");
    const std::filesystem::path programa = dir / "sgbd.sh", salida = dir / "argumentos.txt";
    // The script writes its argument count and its first argument into salida, which the test
    // reads back.
    std::ofstream(programa) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << salida.string()
                            << "'\n";
    std::filesystem::permissions(programa, std::filesystem::perms::owner_all);
    const std::string base = (dir / "con espacio" / "obra.qub").string();
    std::ofstream(base) << "x";
    Cpersona_sgbd p;
    Cinstala_persona instala(p);
    // The program path is padded with spaces on both sides, and the start still succeeds.
    ASSERT_EQ(abre_en_sgbd(base.c_str(), (" " + programa.string() + " ").c_str()), 0)
        << ultimo_error;
    // The program runs on its own, so the test waits up to about two seconds (100 × 20 ms) for the
    // output, then a little longer so the write completes.
    for (int i = 0; i < 100 && !std::filesystem::exists(salida); ++i)
        usleep(20000);
    usleep(50000);
    std::ifstream f(salida);
    std::string t((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(t, "1|" + base);

    const char* antes = std::getenv("PATH");
    const std::string guardado = antes ? antes : "";
    ::setenv("PATH", dir.c_str(), 1); // no desktop tools: no associated program
    // With no program configured under pancoe/sgbd and no desktop tools on PATH, abre_en_sgbd has
    // nothing to run, so it returns -1 and records the error.
    inigraba("pancoe", "sgbd", "");
    EXPECT_EQ(abre_en_sgbd(base.c_str(), ""), -1);
    EXPECT_STREQ(ultimo_error, "¡No se encuentra instalado el SGBD!");
    ::setenv("PATH", guardado.c_str(), 1);
    // A program path that does not exist still returns 0, and the failure reaches the user as a
    // message, which Cpersona_sgbd captures.
    EXPECT_EQ(abre_en_sgbd(base.c_str(), (dir / "falta").string().c_str()), 0);
    EXPECT_EQ(p.visto, "¡No encontrado! Access='" + (dir / "falta").string() + "'");
    std::filesystem::remove_all(dir);
}
