/*
 * Exercises the record set on SQLite and, when a server is configured, PostgreSQL: forward-only
 * reads, writable keyset sets, index-ordered table cursors with Seek and moves, refused
 * conversions, chunked long values, and closing through the connection. SetUp builds two tables:
 * con, with a unique code index, and rcc, with a composite (com, pos) index. Helper methods insert
 * rows and read the current ide or text. Each test opens its own Recordset on the fixture's m_con
 * and then checks the database with plain SQL through entero. Within a test the order of Open,
 * PutValue, Update and moves decides which record an edit lands on.
 */
#include "platform/ado/Recordset.h"

#include <algorithm>
#include <random>

#include <gtest/gtest.h>

#include "motores.h"
#include "platform/ado/Connection.h"

using namespace ado;

namespace
{

// Adds to the engine fixture the two tables every test here uses; column types come from tipo, so
// the same DDL runs on both engines.
class Registros : public PruebaMotor
{
protected:
    void SetUp() override
    {
        PruebaMotor::SetUp();
        // A skipped PostgreSQL run or a failed connection leaves no usable m_con to create tables
        // on, so setup stops here.
        if (IsSkipped() || HasFatalFailure())
            return;
        // tip and pre default to 0, which WritesThroughAnIndexCursor reads back after an AddNew
        // that leaves them unset; fec, tex and bin have no default and start null.
        ejecuta(
            "CREATE TABLE con (ide INTEGER PRIMARY KEY, cod VARCHAR(20) DEFAULT '' NOT NULL, tip " +
            tipo(Clase::entero_corto) + " DEFAULT 0, pre " + tipo(Clase::real) +
            " DEFAULT 0, fec " + tipo(Clase::fecha) + ", tex " + tipo(Clase::memo) + ", bin " +
            tipo(Clase::binario) + ")");
        // The unique index both orders CmdTableDirect cursors by code and makes Update refuse a
        // repeated code with ERR_INTEGRIDAD.
        ejecuta("CREATE UNIQUE INDEX con_cod ON con (cod)");
        ejecuta("CREATE TABLE rcc (ide INTEGER PRIMARY KEY, com INTEGER, pos INTEGER, can " +
                tipo(Clase::real) + ")");
        // A non-unique composite index, so that lineas can put duplicate keys on it and
        // SeekFirstEQ and SeekLastEQ land on different rows.
        ejecuta("CREATE INDEX rcc_compos ON rcc (com, pos)");
    }

    // A fatal assertion inside a helper only returns from the helper, so a failed insert is
    // reported but the calling test carries on.
    void concepto(int ide, const char* cod, int tip, double pre)
    {
        const Valor v[] = {Valor(ide), Valor::texto(cod), Valor(tip), Valor(pre)};
        ASSERT_EQ(m_con.Execute("INSERT INTO con (ide, cod, tip, pre) VALUES (?, ?, ?, ?)", v), 0)
            << error();
    }

    void linea(int ide, int com, int pos)
    {
        const Valor v[] = {Valor(ide), Valor(com), Valor(pos)};
        ASSERT_EQ(m_con.Execute("INSERT INTO rcc (ide, com, pos) VALUES (?, ?, ?)", v), 0)
            << error();
    }

    // Decomposition lines: (com, pos, ide); two share (2, 512).
    void lineas()
    {
        // Each row is {com, pos, ide}, reordered into linea's (ide, com, pos) arguments. In (com,
        // pos) order, with the tie broken by ide, the index walk is ides 1, 2, 3, 4, 5, 6, which
        // every seek case below relies on.
        const int filas[][3] = {{1, 512, 1}, {1, 1024, 2}, {2, 512, 3},
                                {2, 512, 4}, {2, 1024, 5}, {4, 512, 6}};
        for (const auto& f : filas)
            linea(f[2], f[0], f[1]);
    }

    // Returns 0 when there is no current record or the read fails; no row in these tests has ide
    // 0, so the seek table uses 0 to mean not found.
    static int64_t ide(Recordset& rs)
    {
        Valor v;
        if (rs.Eof() || rs.Bof() || rs.Fields("ide").Value(v) != 0)
            return 0;
        return v.entero();
    }

    // The ides from the current record to the end, or back to the start.
    static std::vector<int64_t> recorre(Recordset& rs, bool adelante = true)
    {
        std::vector<int64_t> r;
        // The ide is taken before each move, so the starting record is included and a set already
        // at EOF (or BOF going back) yields an empty vector.
        while (adelante ? !rs.Eof() : !rs.Bof()) {
            r.push_back(ide(rs));
            // A move that failed would leave the cursor where it is and loop forever, so the
            // failure is recorded and the walk stops.
            if ((adelante ? rs.MoveNext() : rs.MovePrevious()) != 0) {
                ADD_FAILURE() << "el movimiento falla";
                break;
            }
        }
        return r;
    }

    static std::string texto(Recordset& rs, const char* campo)
    {
        Valor v;
        // A failed read returns "<error>", which no expected code equals, so it shows up as a
        // mismatch rather than as an empty text.
        return rs.Fields(campo).Value(v) == 0 ? v.bytes() : std::string("<error>");
    }
};
MOTORES(Registros);

TEST_P(Registros, ForwardOnlyStreamsRows)
{
    concepto(1, "A", 0, 1);
    concepto(2, "B", 0, 2);
    Recordset rs(m_con);
    ASSERT_EQ(rs.Open("SELECT ide, cod FROM con ORDER BY ide"), 0);
    // A forward-only set does not know its size ahead of time, so RecordCount gives -1.
    EXPECT_EQ(rs.RecordCount(), -1);
    EXPECT_FALSE(rs.Bof());
    EXPECT_EQ(ide(rs), 1);
    ASSERT_EQ(rs.MoveNext(), 0);
    EXPECT_EQ(texto(rs, "COD"), "B"); // names without regard to case
    // Going back is unavailable on a forward-only set, a different status from running out of
    // records.
    EXPECT_EQ(rs.MovePrevious(), ERR_NO_DISPONIBLE);
    ASSERT_EQ(rs.MoveNext(), 0);
    EXPECT_TRUE(rs.Eof());
    // Moving past EOF and reading a field at EOF both give ERR_SIN_REGISTRO.
    EXPECT_EQ(rs.MoveNext(), ERR_SIN_REGISTRO);
    Valor v;
    EXPECT_EQ(rs.Fields(0).Value(v), ERR_SIN_REGISTRO);
    ASSERT_EQ(rs.MoveFirst(), 0); // runs again
    EXPECT_EQ(ide(rs), 1);
    // Opened with the default lock, the set is read-only, so any write gives ERR_PERMISO.
    EXPECT_EQ(rs.Fields(0).PutValue(Valor(5)), ERR_PERMISO);

    ASSERT_EQ(rs.Close(), 0);
    // The same object reopens after Close; an empty result is both at BOF and at EOF.
    ASSERT_EQ(rs.Open("SELECT ide FROM con WHERE ide > 10"), 0);
    EXPECT_TRUE(rs.Bof() && rs.Eof());
}

TEST_P(Registros, FieldsReportKindsAndKeepValues)
{
    // 20000 bytes with a 0xB7 byte at every seventh position, so the memo must come back intact
    // and ActualSize must report 20000.
    std::string largo(20000, 'x');
    for (size_t i = 0; i < largo.size(); i += 7)
        largo[i] = static_cast<char>(0xB7); // middle dot, two bytes in UTF-8
    // Embedded zeros and high bytes, so a read that stopped at a zero or changed a byte would
    // differ.
    const std::string bytes("\x00\x01\xFF\x80\x00", 5);
    // v follows the column order of the SELECT below, and casos follows the same order, so v[i] is
    // the expected value of casos[i].
    const Valor v[] = {Valor(1),
                       Valor::texto("Año"),
                       Valor(2),
                       Valor(12.5),
                       Valor::fecha(45292.75),
                       Valor::texto(largo),
                       Valor::binario(bytes)};
    ASSERT_EQ(
        m_con.Execute(
            "INSERT INTO con (ide, cod, tip, pre, fec, tex, bin) VALUES (?, ?, ?, ?, ?, ?, ?)", v),
        0)
        << error();
    Recordset rs(m_con);
    ASSERT_EQ(rs.Open("SELECT ide, cod, tip, pre, fec, tex, bin FROM con"), 0);
    struct Caso {
        const char* campo;
        Clase clase;
        bool largo;
    };
    // largo marks the two long kinds, memo and binary, for which EsLargo must be true.
    const Caso casos[] = {
        {"ide", Clase::entero, false},       {"cod", Clase::texto, false},
        {"tip", Clase::entero_corto, false}, {"pre", Clase::real, false},
        {"fec", Clase::fecha, false},        {"tex", Clase::memo, true},
        {"bin", Clase::binario, true},
    };
    for (size_t i = 0; i < std::size(casos); ++i) {
        SCOPED_TRACE(casos[i].campo);
        Field f = rs.Fields(casos[i].campo);
        EXPECT_EQ(f.clase(), casos[i].clase);
        EXPECT_EQ(f.EsLargo(), casos[i].largo);
        Valor leido;
        ASSERT_EQ(f.Value(leido), 0);
        EXPECT_EQ(leido, v[i]);
        EXPECT_EQ(f.BaseTableName(), "con");
    }
    // DefinedSize is the declared VARCHAR(20) length, while ActualSize is the stored length of
    // this row's value.
    EXPECT_EQ(rs.Fields("cod").DefinedSize(), 20);
    EXPECT_EQ(rs.Fields("tex").ActualSize(), 20000);
    // An unknown name still yields a Field object; it reports that it does not exist, and reading
    // it gives ERR_NO_ENCONTRADO.
    EXPECT_FALSE(rs.Fields("nada").existe());
    Valor nada;
    EXPECT_EQ(rs.Fields("nada").Value(nada), ERR_NO_ENCONTRADO);
}

TEST_P(Registros, StaticSetAddsUpdatesAndDeletesByIde)
{
    concepto(1, "A", 1, 1);
    concepto(2, "B", 1, 2);
    concepto(3, "C", 2, 3);
    Recordset rs(m_con);
    // A keyset set with an optimistic lock over a SELECT that includes ide is writable and knows
    // its count: 2, the rows with tip = 1.
    ASSERT_EQ(rs.Open("select * from con where tip = 1 order by ide", CursorType::OpenKeyset,
                      LockType::LockOptimistic),
              0)
        << error();
    EXPECT_EQ(rs.RecordCount(), 2);

    // The inserted row gets tip's default of 0, which does not match the filter, yet it stays in
    // the open set and the count becomes 3.
    ASSERT_EQ(rs.AddNew(), 0);
    ASSERT_EQ(rs.Fields("ide").PutValue(Valor(10)), 0);
    ASSERT_EQ(rs.Fields("cod").PutValue(Valor::texto("NUEVO")), 0);
    ASSERT_EQ(rs.Update(), 0) << error();
    EXPECT_EQ(texto(rs, "cod"), "NUEVO"); // the new record is current
    EXPECT_EQ(rs.RecordCount(), 3);

    ASSERT_EQ(rs.MoveFirst(), 0);
    // PutValue outside AddNew starts an edit of the current record (ide 1); nothing is written
    // until Update or a move.
    ASSERT_EQ(rs.Fields("pre").PutValue(Valor(7.25)), 0);
    EXPECT_TRUE(rs.EditMode());
    ASSERT_EQ(rs.MoveNext(), 0); // a move writes the pending edit
    ASSERT_EQ(rs.Fields("pre").PutValue(Valor(99.0)), 0);
    // This drops the 99.0 edit on ide 2 before Delete removes that row, so the cancelled value
    // never reaches the database.
    ASSERT_EQ(rs.CancelUpdate(), 0);
    ASSERT_EQ(rs.Delete(), 0);
    Valor v;
    // After Delete the cursor still sits on the removed record, so reads fail until a move;
    // MoveNext then reaches ide 10.
    EXPECT_EQ(rs.Fields("cod").Value(v), ERR_SIN_REGISTRO);
    ASSERT_EQ(rs.MoveNext(), 0);
    EXPECT_EQ(ide(rs), 10);

    // Expected state: ide 2 deleted, ide 3 untouched, ide 1 with pre 7.25, ide 10 inserted, giving
    // 3 rows.
    EXPECT_EQ(entero("SELECT count(*) FROM con"), 3);
    EXPECT_EQ(entero("SELECT count(*) FROM con WHERE ide = 2"), 0);
    EXPECT_EQ(entero("SELECT count(*) FROM con WHERE ide = 1 AND pre = 7.25"), 1);
    EXPECT_EQ(entero("SELECT count(*) FROM con WHERE ide = 10 AND cod = 'NUEVO'"), 1);
}

TEST_P(Registros, SetsWithoutTheirTableIdeAreReadOnly)
{
    concepto(1, "A", 1, 1);
    // Neither source carries the table's ide (one is an aggregate, the other a projection), so no
    // row can be addressed and both refuse writes even with an optimistic lock.
    const char* fuentes[] = {"SELECT count(*) AS n FROM con", "SELECT cod, pre FROM con"};
    for (const char* f : fuentes) {
        SCOPED_TRACE(f);
        Recordset rs(m_con);
        ASSERT_EQ(rs.Open(f, CursorType::OpenStatic, LockType::LockOptimistic), 0);
        EXPECT_EQ(rs.Fields(0).PutValue(Valor(1)), ERR_PERMISO);
        EXPECT_EQ(rs.AddNew(), ERR_PERMISO);
    }
}

TEST_P(Registros, ValuesThatDoNotFitAreRefusedNotCut)
{
    concepto(1, "A", 1, 1);
    Recordset rs(m_con);
    ASSERT_EQ(rs.Open("SELECT * FROM con", CursorType::OpenKeyset, LockType::LockOptimistic), 0);
    struct Caso {
        const char* id;
        const char* campo;
        Valor valor;
        int estado;
        int64_t guardado;
    };
    // Small integers: TINYINT holds a byte read either way; PostgreSQL's SMALLINT 16 bits.
    const int64_t fuera = es_pg() ? 40000 : 300;
    // guardado is the value read back after an accepted PutValue, and 0 skips that check. Traced:
    // 2.5 is stored as 3, " 7 " is trimmed to 7, 3000000000 is past ide's 32-bit range, and 21
    // characters are one past VARCHAR(20).
    const Caso casos[] = {
        {"1.1", "tip", Valor(fuera), ERR_DESBORDAMIENTO, 0},
        {"1.2", "tip", Valor(es_pg() ? -40000 : -129), ERR_DESBORDAMIENTO, 0},
        {"1.3", "tip", Valor(127), 0, 127},
        {"1.4", "tip", Valor(2.5), 0, 3}, // half away from zero
        {"1.5", "tip", Valor::texto(" 7 "), 0, 7},
        {"1.6", "tip", Valor::texto("7x"), ERR_CONVERSION, 0},
        {"1.7", "ide", Valor(int64_t{3000000000}), ERR_DESBORDAMIENTO, 0},
        {"1.8", "pre", Valor::texto("1,5"), 0, 0},
        {"1.9", "fec", Valor::texto("ayer"), ERR_CONVERSION, 0},
        {"2.1", "cod", Valor::texto(std::string(21, 'c')), ERR_DESBORDAMIENTO, 0},
        {"2.2", "cod", Valor::texto(std::string(20, 'c')), 0, 0},
        {"2.3", "bin", Valor(5), ERR_CONVERSION, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(rs.Fields(c.campo).PutValue(c.valor), c.estado);
        if (c.estado) {
            // A refused value also leaves an error on the connection whose Number is the HRESULT
            // of the returned status.
            EXPECT_EQ(m_con.Errors()[0].Number, hresult(c.estado));
        } else if (c.guardado) {
            Valor v;
            ASSERT_EQ(rs.Fields(c.campo).Value(v), 0);
            EXPECT_EQ(v.entero(), c.guardado);
        }
    }
    // Only accepted values are pending at Update: the last accepted tip is 7 (case 1.6 was
    // refused), pre is 1.5 from "1,5", and ide keeps 1 because 3000000000 was refused.
    ASSERT_EQ(rs.Update(), 0) << error();
    EXPECT_EQ(entero("SELECT tip FROM con"), 7);
    EXPECT_EQ(entero("SELECT pre * 10 FROM con"), 15);
    EXPECT_EQ(entero("SELECT ide FROM con"), 1);
}

// One seek: the option, a key that may be shorter than the index, and the expected ide.
struct CasoBusca {
    const char* id;
    SeekOption opcion;
    std::vector<int> clave;
    int64_t ide; // 0: not found (EOF)
};

TEST_P(Registros, SeeksFindInIndexOrder)
{
    lineas();
    Recordset rs(m_con);
    ASSERT_EQ(rs.PutIndex("rcc_compos"), 0);
    // CmdTableDirect opens the table by name, ordered by the index that PutIndex set before Open;
    // Seek works only on such a set.
    ASSERT_EQ(rs.Open("rcc", CursorType::OpenKeyset, LockType::LockOptimistic,
                      CommandType::CmdTableDirect),
              0)
        << error();
    using S = SeekOption;
    // Traced over the order 1..6 from lineas. SeekLastEQ {2} lands on 5. SeekAfterEQ {2, 600}
    // passes (2, 512) and stops on (2, 1024), ide 5. SeekAfter {2} skips every com 2 row and
    // reaches 6. SeekBefore {2, 0} takes the last smaller key, (1, 1024), ide 2. A miss returns 0
    // and leaves the cursor at EOF.
    const CasoBusca casos[] = {
        {"1.1", S::SeekFirstEQ, {2}, 3},     {"1.2", S::SeekFirstEQ, {2, 512}, 3},
        {"1.3", S::SeekFirstEQ, {3}, 0},     {"1.4", S::SeekFirstEQ, {5}, 0},
        {"2.1", S::SeekLastEQ, {2, 512}, 4}, {"2.2", S::SeekLastEQ, {2}, 5},
        {"3.1", S::SeekAfterEQ, {3}, 6},     {"3.2", S::SeekAfterEQ, {2, 600}, 5},
        {"3.3", S::SeekAfterEQ, {9}, 0},     {"4.1", S::SeekAfter, {2, 512}, 5},
        {"4.2", S::SeekAfter, {2}, 6},       {"5.1", S::SeekBefore, {2, 0}, 2},
        {"5.2", S::SeekBefore, {1, 0}, 0},   {"6.1", S::SeekBeforeEQ, {2, 512}, 4},
        {"6.2", S::SeekBeforeEQ, {0}, 0},
    };
    for (const CasoBusca& c : casos) {
        SCOPED_TRACE(c.id);
        std::vector<Valor> clave;
        for (int k : c.clave)
            clave.emplace_back(k);
        ASSERT_EQ(rs.Seek(clave, c.opcion), 0) << error();
        EXPECT_EQ(rs.Eof(), c.ide == 0);
        EXPECT_EQ(ide(rs), c.ide);
    }
}

TEST_P(Registros, MovesAfterASeekFollowTheIndex)
{
    lineas();
    Recordset rs(m_con);
    ASSERT_EQ(rs.PutIndex("rcc_compos"), 0);
    ASSERT_EQ(
        rs.Open("rcc", CursorType::OpenKeyset, LockType::LockReadOnly, CommandType::CmdTableDirect),
        0);
    // The open places the cursor on the first row in index order, and the count of a table cursor
    // is known: 6.
    EXPECT_EQ(ide(rs), 1); // opened on the first record
    EXPECT_EQ(rs.RecordCount(), 6);
    const Valor dos[] = {Valor(2)};
    ASSERT_EQ(rs.Seek(dos), 0);
    // Moves after a seek continue in index order from the record that was found.
    EXPECT_EQ(recorre(rs), (std::vector<int64_t>{3, 4, 5, 6}));
    EXPECT_EQ(rs.MoveNext(), ERR_SIN_REGISTRO);
    ASSERT_EQ(rs.MovePrevious(), 0); // from EOF to the last
    EXPECT_EQ(recorre(rs, false), (std::vector<int64_t>{6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(rs.MovePrevious(), ERR_SIN_REGISTRO);
    ASSERT_EQ(rs.MoveNext(), 0);
    EXPECT_EQ(ide(rs), 1);

    // Counting equal keys: seek, then forward while the key holds.
    ASSERT_EQ(rs.Seek(dos), 0);
    int iguales = 0;
    // The loop stops at the first com other than 2, counting ides 3, 4 and 5.
    for (Valor com; !rs.Eof() && rs.Fields("com").Value(com) == 0 && com.entero() == 2; ++iguales)
        ASSERT_EQ(rs.MoveNext(), 0);
    EXPECT_EQ(iguales, 3);
}

TEST_P(Registros, LongWalksMatchTheIndexOrder)
{
    // More rows than one batch of a server cursor, with repeated keys.
    std::mt19937 azar(7);
    // A fixed seed gives the same 150 rows on every run: com from 0 to 11 and pos one of 0, 512,
    // 1024 or 1536, so many keys repeat.
    ASSERT_EQ(m_con.BeginTrans(), 0);
    for (int i = 1; i <= 150; ++i)
        linea(i, static_cast<int>(azar() % 12), static_cast<int>(azar() % 4) * 512);
    ASSERT_EQ(m_con.CommitTrans(), 0);
    std::vector<int64_t> esperados;
    {
        Recordset q(m_con);
        // The expected order breaks ties by ide, so the index cursor must return rows with equal
        // keys in ide order as well.
        ASSERT_EQ(q.Open("SELECT ide FROM rcc ORDER BY com, pos, ide"), 0);
        esperados = recorre(q);
    }
    Recordset rs(m_con);
    // The index name is given in upper case, while the index was created in lower case.
    ASSERT_EQ(rs.PutIndex("RCC_COMPOS"), 0);
    ASSERT_EQ(
        rs.Open("rcc", CursorType::OpenKeyset, LockType::LockReadOnly, CommandType::CmdTableDirect),
        0);
    EXPECT_EQ(recorre(rs), esperados);
    // The backward walk from the last row, once reversed, must match the forward order exactly.
    ASSERT_EQ(rs.MoveLast(), 0);
    std::vector<int64_t> atras = recorre(rs, false);
    std::reverse(atras.begin(), atras.end());
    EXPECT_EQ(atras, esperados);
}

TEST_P(Registros, SeekFailuresAreNotNotFound)
{
    lineas();
    Recordset rs(m_con);
    ASSERT_EQ(rs.PutIndex("rcc_compos"), 0);
    ASSERT_EQ(
        rs.Open("rcc", CursorType::OpenKeyset, LockType::LockReadOnly, CommandType::CmdTableDirect),
        0);
    const Valor tres[] = {Valor(1), Valor(512), Valor(1)};
    EXPECT_EQ(rs.Seek(tres), ERR_ARGUMENTO); // longer than the index
    const Valor texto[] = {Valor::texto("dos")};
    // A text key for an integer column and an empty key are errors, distinct from the status 0 and
    // EOF of a key that matches nothing.
    EXPECT_EQ(rs.Seek(texto), ERR_CONVERSION);
    EXPECT_EQ(rs.Seek({}), ERR_ARGUMENTO);

    Recordset q(m_con);
    ASSERT_EQ(q.Open("SELECT * FROM rcc"), 0);
    const Valor uno[] = {Valor(1)};
    // A plain SELECT has no index, so Seek is unavailable; once the set is closed the same call
    // gives ERR_CERRADO.
    EXPECT_EQ(q.Seek(uno), ERR_NO_DISPONIBLE);
    q.Close();
    EXPECT_EQ(q.Seek(uno), ERR_CERRADO);

    struct Caso {
        const char* tabla;
        const char* indice;
        int estado;
    };
    // An unknown index or table gives ERR_NO_ENCONTRADO, and names that are not plain identifiers
    // give ERR_ARGUMENTO. After each failed Open the set stays closed, and the final count shows
    // that rcc still holds its 6 rows.
    const Caso aperturas[] = {
        {"rcc", "rcc_nada", ERR_NO_ENCONTRADO},
        {"nada", "", ERR_NO_ENCONTRADO},
        {"rcc; DROP TABLE rcc", "", ERR_ARGUMENTO},
        {"\"rcc\"", "", ERR_ARGUMENTO},
    };
    for (const Caso& c : aperturas) {
        SCOPED_TRACE(c.tabla);
        Recordset t(m_con);
        ASSERT_EQ(t.PutIndex(c.indice), 0);
        EXPECT_EQ(t.Open(c.tabla, CursorType::OpenKeyset, LockType::LockReadOnly,
                         CommandType::CmdTableDirect),
                  c.estado);
        EXPECT_FALSE(t.IsOpen());
    }
    EXPECT_EQ(entero("SELECT count(*) FROM rcc"), 6);
}

TEST_P(Registros, WritesThroughAnIndexCursor)
{
    concepto(1, "A", 0, 1);
    concepto(3, "C", 0, 3);
    Recordset rs(m_con);
    ASSERT_EQ(rs.PutIndex("con_cod"), 0);
    ASSERT_EQ(rs.Open("con", CursorType::OpenKeyset, LockType::LockOptimistic,
                      CommandType::CmdTableDirect),
              0);
    // Code B is inserted between A and C, and after Update it is current, so MoveNext in code
    // order reaches C.
    ASSERT_EQ(rs.AddNew(), 0);
    ASSERT_EQ(rs.Fields("ide").PutValue(Valor(2)), 0);
    ASSERT_EQ(rs.Fields("cod").PutValue(Valor::texto("B")), 0);
    ASSERT_EQ(rs.Update(), 0) << error();
    Valor v;
    ASSERT_EQ(rs.Fields("pre").Value(v), 0); // read back: the column's default
    EXPECT_EQ(v.real(), 0);
    ASSERT_EQ(rs.MoveNext(), 0);
    EXPECT_EQ(texto(rs, "cod"), "C");

    const Valor b[] = {Valor::texto("B")};
    ASSERT_EQ(rs.Seek(b), 0);
    // Renaming B to D moves the row to the end of the code order, leaving A, C, D; after the
    // delete of C, A and D remain, hence the count of 2.
    ASSERT_EQ(rs.Fields("cod").PutValue(Valor::texto("D")), 0);
    ASSERT_EQ(rs.Update(), 0);
    ASSERT_EQ(rs.MovePrevious(), 0); // the record moved with its key
    EXPECT_EQ(texto(rs, "cod"), "C");
    ASSERT_EQ(rs.Delete(), 0);
    ASSERT_EQ(rs.MoveNext(), 0);
    EXPECT_EQ(texto(rs, "cod"), "D");
    ASSERT_EQ(rs.MoveFirst(), 0);
    EXPECT_EQ(texto(rs, "cod"), "A");

    // A unique index refuses a repeated code; the edit stays pending until cancelled.
    ASSERT_EQ(rs.Fields("cod").PutValue(Valor::texto("D")), 0);
    EXPECT_EQ(rs.Update(), ERR_INTEGRIDAD);
    EXPECT_TRUE(rs.EditMode());
    ASSERT_EQ(rs.CancelUpdate(), 0);
    EXPECT_EQ(texto(rs, "cod"), "A");
    EXPECT_EQ(entero("SELECT count(*) FROM con"), 2);
}

TEST_P(Registros, PrimaryKeyIsFoundByItsConstraintName)
{
    // The primary key is declared through a named constraint, which PutIndex then uses as an index
    // name.
    ejecuta("CREATE TABLE cab (ide INTEGER NOT NULL, cla VARCHAR(10), CONSTRAINT cab_indide "
            "PRIMARY KEY (ide))");
    ejecuta("INSERT INTO cab VALUES (5, 'x'), (2, 'y'), (9, 'z')");
    Recordset rs(m_con);
    ASSERT_EQ(rs.PutIndex("cab_indide"), 0);
    ASSERT_EQ(
        rs.Open("cab", CursorType::OpenKeyset, LockType::LockReadOnly, CommandType::CmdTableDirect),
        0)
        << error();
    // In key order the first row is ide 2, although it was inserted second.
    EXPECT_EQ(ide(rs), 2);
    const Valor cinco[] = {Valor(5)};
    ASSERT_EQ(rs.Seek(cinco), 0);
    EXPECT_EQ(texto(rs, "cla"), "x");
    // Reordering an open table moves to its first record.
    ASSERT_EQ(rs.PutIndex(""), 0);
    EXPECT_EQ(ide(rs), 2);
}

TEST_P(Registros, TablesWithoutIdeAreWrittenByRowidOnSqliteOnly)
{
    // val has no ide column; in code order 'a' comes first, although it was inserted second.
    ejecuta("CREATE TABLE val (cod VARCHAR(10), num INTEGER)");
    ejecuta("CREATE INDEX val_cod ON val (cod)");
    ejecuta("INSERT INTO val VALUES ('b', 2)");
    ejecuta("INSERT INTO val VALUES ('a', 1)");
    Recordset rs(m_con);
    ASSERT_EQ(rs.PutIndex("val_cod"), 0);
    ASSERT_EQ(rs.Open("val", CursorType::OpenKeyset, LockType::LockOptimistic,
                      CommandType::CmdTableDirect),
              0);
    EXPECT_EQ(texto(rs, "cod"), "a");
    EXPECT_EQ(rs.FieldCount(), 2); // SQLite's rowid stays hidden
    // On PostgreSQL nothing identifies a row of val, so the set refuses writes; on SQLite the
    // hidden rowid serves.
    if (es_pg()) {
        EXPECT_EQ(rs.Fields("num").PutValue(Valor(5)), ERR_PERMISO);
        return;
    }
    ASSERT_EQ(rs.Fields("num").PutValue(Valor(5)), 0);
    ASSERT_EQ(rs.Update(), 0);
    ASSERT_EQ(rs.AddNew(), 0);
    ASSERT_EQ(rs.Fields("cod").PutValue(Valor::texto("c")), 0);
    ASSERT_EQ(rs.Update(), 0);
    // The new 'c' is current, so going back in code order reaches 'b'.
    ASSERT_EQ(rs.MovePrevious(), 0);
    EXPECT_EQ(texto(rs, "cod"), "b");
    EXPECT_EQ(entero("SELECT num FROM val WHERE cod = 'a'"), 5);
    EXPECT_EQ(entero("SELECT count(*) FROM val"), 3);
}

TEST_P(Registros, LongValuesGoInChunks)
{
    concepto(1, "A", 0, 0);
    std::string texto_largo;
    // The text spans many 10000-byte chunks, and the binary goes in three 30000-byte chunks:
    // 30000, 30000 and 10000.
    for (int i = 0; i < 5000; ++i)
        texto_largo += "línea " + std::to_string(i) + "\r\n";
    std::string binario;
    for (int i = 0; i < 70000; ++i)
        binario += static_cast<char>(i * 7);
    Recordset rs(m_con);
    ASSERT_EQ(rs.PutIndex("con_cod"), 0);
    ASSERT_EQ(rs.Open("con", CursorType::OpenKeyset, LockType::LockOptimistic,
                      CommandType::CmdTableDirect),
              0);
    // The set opens on con's only row, A, and each AppendChunk adds to what earlier calls put in
    // the same field before Update writes it.
    for (size_t i = 0; i < texto_largo.size(); i += 10000)
        ASSERT_EQ(rs.Fields("tex").AppendChunk(std::string_view(texto_largo).substr(i, 10000)), 0);
    for (size_t i = 0; i < binario.size(); i += 30000)
        ASSERT_EQ(rs.Fields("bin").AppendChunk(std::string_view(binario).substr(i, 30000)), 0);
    ASSERT_EQ(rs.Update(), 0) << error();

    Recordset lee(m_con);
    ASSERT_EQ(lee.Open("SELECT tex, bin FROM con"), 0);
    for (const auto& [campo, esperado] :
         {std::pair{"tex", &texto_largo}, std::pair{"bin", &binario}}) {
        SCOPED_TRACE(campo);
        std::string todo, trozo;
        int trozos = 0;
        // Each GetChunk continues where the last one ended, and an empty chunk marks the end. For
        // the binary value that is ten chunks of 7000 bytes plus the empty one, hence the check
        // for more than two.
        do {
            ASSERT_EQ(lee.Fields(campo).GetChunk(7000, trozo), 0);
            todo += trozo;
            ++trozos;
        } while (!trozo.empty());
        EXPECT_EQ(todo, *esperado);
        EXPECT_GT(trozos, 2);
    }
}

TEST_P(Registros, ClosingTheConnectionClosesItsRecordSets)
{
    concepto(1, "A", 0, 0);
    // A second connection, so closing it leaves the fixture's m_con open.
    auto con = std::make_unique<Connection>();
    ASSERT_EQ(con->Open(m_texto), 0);
    if (!es_pg()) { // a new memory database: give it the table
        ASSERT_EQ(con->Execute("CREATE TABLE con (ide INTEGER)"), 0);
    }
    Recordset rs(*con);
    ASSERT_EQ(rs.Open("SELECT * FROM con"), 0);
    // Closing the connection also closes the set opened on it; the set keeps answering
    // ERR_CERRADO, even after the connection object is gone.
    con->Close();
    EXPECT_FALSE(rs.IsOpen());
    EXPECT_EQ(rs.MoveNext(), ERR_CERRADO);
    con.reset(); // the record set outlives its connection object
    EXPECT_EQ(rs.Open("SELECT 1"), ERR_CERRADO);
}

} // namespace
