// Fixture schema of the table tests: units by code (`uni`), labels by type and code
// (`rot`), concepts by type, class and code (`con`), the ordered concept relation (`rcc`,
// grouped by its parent `com`) and measurement lines of a relation (`lin`). Each test runs
// on a database file of SQLite and on a schema of the PostgreSQL server (motores_bd.h); a
// second database is always an SQLite file.
#pragma once
#include <memory>
#include <string>

#include "app/db/Cbasedatos.h"
#include "app/db/Ctabcod.h"
#include "app/db/Ctabrel.h"
#include "motores_bd.h"

class Cbd_prueba : public Cbasedatos
{
public:
    Cbd_prueba();
    ~Cbd_prueba() override;
    std::unique_ptr<Cbasedatos> nuevo_proyecto() override;
    /// Creates every table. 0 or the error.
    int crea_tablas();

    Ctabcod uni;
    Ctabtipcod rot;
    Ctabtipcla con;
    Ctabrel rcc;
    Ctablin lin;
};

class PruebaTablas : public PruebaBd
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// A new SQLite file of the fixture schema in this test's folder, opened in `bd`.
    void abre_archivo(Cbd_prueba& bd, const char* nombre);
    /// A second connection to this test's database (the same file or schema).
    void abre_misma(Cbd_prueba& bd);
    /// Runs a statement on `bd` that must work.
    void sql(Cbasedatos& bd, const std::string& texto);
    /// A concept by (type, class, code) with a summary; its ide.
    int32_t concepto(Cbd_prueba& bd, const char* codigo, int tipo = 0, int clase = 0);

    Cbd_prueba m_db;
    std::string m_carpeta; // SQLite files of the test
    std::string m_archivo; // m_db's file (SQLite runs)
};
