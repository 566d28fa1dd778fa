/*
 * Table-driven checks of the connection-text helpers: each test walks an array of cases and tags
 * failures with the case's id through SCOPED_TRACE, so one run reports every failing case. Key
 * lookup, password hiding and removal, and the choice of engine and target are each compared with
 * literal expected texts. The last test writes a braced value and reads it back through
 * clave_conexion.
 */
#include "platform/ado/textocon.h"

#include <gtest/gtest.h>

using namespace ado;

namespace
{

TEST(ClaveConexion, ReadsKeysWithoutRegardToCaseAndQuotes)
{
    struct Caso {
        const char* id;
        const char* texto;
        const char* clave;
        const char* valor;
    };
    // Cases 1.x find a value and 2.x expect an empty result. In 2.3 neither piece has an '='
    // before its ';', so both pieces are skipped and the key does not exist. Case 1.4 reads a
    // doubled '}' inside braces as one literal '}'.
    const Caso casos[] = {
        {"1.1", "Provider=SQLOLEDB;Data Source=srv;Initial Catalog=obra;", "data source", "srv"},
        {"1.2", "DSN=x", "DSN", "x"}, // a value that ends the text
        {"1.3", "dsn = x ; uid=u", "DSN", "x"},
        {"1.4", "Driver={PostgreSQL Unicode};Pwd={a;b}}c}", "PWD", "a;b}c"},
        {"1.5", "Extended Properties=\"DSN=a;UID=b\";Provider=MSDASQL", "Extended Properties",
         "DSN=a;UID=b"},
        {"2.1", "DSN=x;", "UID", ""},
        {"2.2", "", "DSN", ""},
        {"2.3", "solo texto;sin igual", "solo texto", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(clave_conexion(c.texto, c.clave), c.valor);
    }
}

TEST(OcultaClave, PasswordsNeverShow)
{
    struct Caso {
        const char* id;
        const char* texto;
        const char* oculto;
        const char* sin_clave;
    };
    // A null sin_clave skips the quita_clave check, because quita_clave drops only top-level
    // password pairs and case 3 keeps its password inside Extended Properties. Case 4 removes the
    // pair together with its ';'.
    const Caso casos[] = {
        {"1", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.qub;User Id=ana;Password=s3creto;",
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.qub;User Id=ana;Password=****;",
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.qub;User Id=ana;"},
        {"2", "DSN=obra;UID=ana;PWD={pa;ss}", "DSN=obra;UID=ana;PWD=****", "DSN=obra;UID=ana;"},
        {"3", "Provider=MSDASQL;Extended Properties=\"DSN=obra;pwd=xx\"",
         "Provider=MSDASQL;Extended Properties=\"DSN=obra;pwd=****\"", nullptr},
        {"4", "Jet OLEDB:Database Password=zz;Data Source=b",
         "Jet OLEDB:Database Password=****;Data Source=b", "Data Source=b"},
        {"5", "DSN=obra", "DSN=obra", "DSN=obra"},
        // Text after a quoted value, up to the pair's end, is hidden with it.
        {"6", "DSN=obra;PWD={pa;ss}ss};UID=ana", "DSN=obra;PWD=****;UID=ana", "DSN=obra;UID=ana"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(oculta_clave(c.texto), c.oculto);
        if (c.sin_clave) {
            EXPECT_EQ(quita_clave(c.texto), c.sin_clave);
        }
    }
}

TEST(AnalizaConexion, ChoosesTheEngine)
{
    struct Caso {
        const char* id;
        const char* texto;
        int estado;
        Motor motor;
        const char* destino; // file or ODBC text
    };
    // In "sqlserver" the ';' in "x;y" ends the password, and "y" is a key without '=' that is
    // dropped, so PWD is only x. "llaves" loses "ra" the same way. Failing cases expect
    // Motor::ninguno because analiza_conexion leaves destino untouched on error.
    const Caso casos[] = {
        {"jet",
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/obras/a.qub;User Id=admin;Password=;", 0,
         Motor::sqlite, "/obras/a.qub"},
        {"sqlite", "Provider=SQLite;Data Source=:memory:", 0, Motor::sqlite, ":memory:"},
        {"ruta", "Data Source=b.qub", 0, Motor::sqlite, "b.qub"},
        {"dsn", "DSN=obra;UID=ana", 0, Motor::odbc, "DSN=obra;UID=ana"},
        {"msdasql", "Provider=MSDASQL.1;Persist Security Info=False;DSN=obra;", 0, Motor::odbc,
         "DSN=obra;"},
        {"sqlserver",
         "Provider=SQLOLEDB;Data Source=srv;Initial Catalog=obra;User ID=ana;Password=x;y;", 0,
         Motor::odbc, "Driver=FreeTDS;Server=srv;Database=obra;UID=ana;PWD=x;"},
        {"confianza",
         "Provider=SQLOLEDB;Data Source=srv;Initial Catalog=obra;Trusted_Connection=yes;", 0,
         Motor::odbc, "Driver=FreeTDS;Server=srv;Database=obra;Trusted_Connection=yes;"},
        {"oracle",
         "Provider=OraOLEDB.Oracle;Persist Security Info=True;User ID=\"ana\";Data "
         "Source=\"orcl\";Password=p;",
         0, Motor::odbc, "Driver=Oracle;DBQ=orcl;UID=ana;PWD=p;"},
        {"llaves", "Provider=SQLOLEDB;Data Source=srv;Initial Catalog=ob;ra;User ID=a", 0,
         Motor::odbc, "Driver=FreeTDS;Server=srv;Database=ob;UID=a;"},
        {"sin archivo", "Provider=Microsoft.Jet.OLEDB.4.0;User Id=admin", ERR_TEXTO_CONEXION,
         Motor::ninguno, ""},
        {"proveedor", "Provider=Otro;Data Source=x", ERR_TEXTO_CONEXION, Motor::ninguno, ""},
        {"vacío", "", ERR_TEXTO_CONEXION, Motor::ninguno, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        DestinoConexion d;
        std::string motivo;
        // ASSERT ends the whole test on a wrong status, since the checks that follow depend on
        // which branch ran.
        ASSERT_EQ(analiza_conexion(c.texto, Controladores(), d, motivo), c.estado);
        EXPECT_EQ(d.motor, c.motor);
        // The file is compared for SQLite and the ODBC text otherwise. motivo must be empty
        // exactly when the status is 0.
        EXPECT_EQ(d.motor == Motor::sqlite ? d.archivo : d.odbc, c.destino);
        EXPECT_EQ(motivo.empty(), c.estado == 0);
    }
}

TEST(AnalizaConexion, ValuesWithSemicolonsGetBraces)
{
    DestinoConexion d;
    std::string motivo;
    // The '"'-quoted password holds ';' and '}', so it is written again in braces with its '}'
    // doubled.
    ASSERT_EQ(analiza_conexion("Provider=SQLOLEDB;Data Source=srv;Password=\"a;b}\"",
                               Controladores(), d, motivo),
              0);
    EXPECT_EQ(d.odbc, "Driver=FreeTDS;Server=srv;PWD={a;b}}};");
    EXPECT_EQ(clave_conexion(d.odbc, "PWD"), "a;b}");
}

} // namespace
