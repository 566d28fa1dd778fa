/*
 * Tests how connection texts are built and read. Cconexion turns its kind, server, base, user and
 * password into a provider text and a display text, and valor_clave and nombre_odbc read keys out
 * of such texts. tipo_de_proveedor and tipo_de_conexion map a provider and DBMS name to a kind and
 * an SQL dialect. Every case works on text alone except the last, which opens an in-memory SQLite
 * connection.
 */
#include "app/db/Cconexion.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/db/dialsql.h"
#include "platform/ado/Connection.h"

namespace
{

// Turns a null result into "(nulo)" so that a comparison failure can print it.
std::string o_nulo(const char* t)
{
    return t ? t : "(nulo)";
}

TEST(Cconexion, ConnectionTextsByKind)
{
    Cconexion sql;
    sql.tipo = BD_SQLSERVER;
    sql.servidor = "srv";
    sql.base = "obra";
    // Neither user nor password: the trusted connection.
    EXPECT_STREQ(sql.texto_conexion(),
                 "Provider=SQLOLEDB;Data Source=srv;Initial Catalog=obra;Trusted_Connection=yes;");
    sql.usuario = "ana"; // a user alone already selects the login form
    // An empty password still appears, as "Password=".
    EXPECT_STREQ(sql.texto_conexion(),
                 "Provider=SQLOLEDB;Data Source=srv;Initial Catalog=obra;User ID=ana;Password=;");

    Cconexion ora;
    ora.tipo = BD_ORACLE;
    ora.servidor = "xe";
    ora.usuario = "obra";
    ora.clave = "k";
    // For BD_ORACLE the user and the data source are quoted but the password is not.
    EXPECT_STREQ(ora.texto_conexion(), "Provider=OraOLEDB.Oracle;Persist Security Info=True;User "
                                       "ID=\"obra\";Data Source=\"xe\";Password=k;");

    // A file path is made absolute.
    Cconexion jet("/datos/obra.qub", "", "");
    EXPECT_STREQ(
        jet.texto_conexion(),
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/datos/obra.qub;User Id=;Password=;");

    Cconexion odbc;
    odbc.tipo = BD_ODBC;
    odbc.odbc = "DSN=obra;UID=ana";
    // The ODBC kind passes its odbc text through unchanged.
    EXPECT_STREQ(odbc.texto_conexion(), "DSN=obra;UID=ana");
    Cconexion nada;
    // This kind has no connection text, so the result is null.
    nada.tipo = 3;
    EXPECT_EQ(nada.texto_conexion(), nullptr);
}

TEST(Cconexion, DisplayTexts)
{
    Cconexion c;
    c.tipo = BD_SQLSERVER;
    // The text is trimmed and split at " - " into server and base.
    c.asigna_texto(BD_SQLSERVER, "  srv1 - obra nueva ");
    EXPECT_EQ(c.servidor, "srv1");
    EXPECT_EQ(c.base, "obra nueva");
    EXPECT_STREQ(c.texto(), "srv1 - obra nueva");
    EXPECT_STREQ(c.descripcion(), "srv1 - obra nueva (SQLSERVER)");
    c.usuario = "ana";
    c.clave = "secreta";
    // A user adds "<user>" to the description, while the password never appears.
    EXPECT_STREQ(c.descripcion(), "srv1 - obra nueva (SQLSERVER  <ana>)");
    // Without a separator the whole text becomes the server and base is cleared.
    c.asigna_texto(BD_SQLSERVER, "srv2");
    EXPECT_EQ(c.servidor, "srv2");
    EXPECT_EQ(c.base, "");

    Cconexion j;
    j.tipo = BD_JET;
    j.asigna_texto(BD_JET, "obra.qub");
    EXPECT_STREQ(j.texto(), "obra.qub");
    EXPECT_STREQ(j.descripcion(), "obra.qub (SQLITE)");

    Cconexion o;
    o.tipo = BD_ODBC;
    // A text that starts with the ODBC provider shows as its Description and SERVER values
    // followed by "(ODBC)".
    o.asigna_texto(BD_ODBC, "Provider=MSDASQL;Description=Obras;SERVER=central;DSN=x;");
    EXPECT_STREQ(o.texto(), "Obras central (ODBC)");
    EXPECT_STREQ(o.descripcion(), "Obras central (ODBC)");
    o.asigna_texto(BD_ODBC, "DSN=x;Description=Obras");
    // Any other ODBC text is shown as it stands.
    EXPECT_STREQ(o.texto(), "DSN=x;Description=Obras"); // no MSDASQL provider first
    // With no kind both texts are null.
    o.tipo = 0;
    EXPECT_EQ(o.texto(), nullptr);
    EXPECT_EQ(o.descripcion(), nullptr);
}

TEST(ValorClave, Cases)
{
    struct Caso {
        const char* id;
        const char* texto;
        const char* clave;
        const char* valor;
    };
    const Caso casos[] = {
        {"1", "DSN=x", "DSN", ""}, // the value ends the text
        {"2", "DSN=x;", "DSN", "x"},
        {"3", "uid=a;dsn=obra;", "DSN", "obra"},
        {"4", "Data Source=\"xe\";", "Data Source", ""}, // a quote ends the value too
        {"5", "DSN=x;", "UID", ""},
        {"6", "Provider=MSDASQL;Description=Obras 2024;", "description", "Obras 2024"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        // The cases show that keys match without regard to case and that a value counts only when
        // a ';' ends it.
        EXPECT_STREQ(valor_clave(c.texto, c.clave), c.valor);
    }
    // nombre_odbc joins Description and SERVER with a space and adds "(ODBC)", and null input
    // gives null.
    EXPECT_EQ(o_nulo(nombre_odbc("provider=msdasql;Description=A;SERVER=b;")), "A b (ODBC)");
    EXPECT_EQ(nombre_odbc(nullptr), nullptr);
}

TEST(TipoDeProveedor, PrefixOfTheProviderThenTheServer)
{
    struct Caso {
        const char* proveedor;
        const char* dbms;
        int32_t tipo;
        int dialecto;
    };
    // The provider name is matched by its prefix. For the ODBC provider the DBMS name decides, and
    // an unknown DBMS stays ODBC with the generic dialect. An unknown provider gives no kind and
    // dialect 0.
    const Caso casos[] = {
        {"SQLITE", "SQLite", BD_JET, DIALECTO_SQLITE},
        {"MSJETOLEDB40.DLL", "", BD_JET, DIALECTO_SQLITE},
        {"sqloledb.dll", "", BD_SQLSERVER, DIALECTO_SQLSERVER}, // a suffix after the name
        {"OraOLEDB", "", BD_ORACLE, DIALECTO_ORACLE},
        {"MSDASQL", "PostgreSQL", BD_ODBC, DIALECTO_POSTGRESQL},
        {"MSDASQL", "Microsoft SQL Server", BD_SQLSERVER, DIALECTO_SQLSERVER},
        {"MSDASQL", "Oracle", BD_ORACLE, DIALECTO_ORACLE},
        {"MSDASQL", "MySQL", BD_ODBC, DIALECTO_ODBC},
        {"OTRO", "", BD_NINGUNA, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.proveedor) + " " + c.dbms);
        // Starting at -1 shows that the dialect is written even when no kind is found.
        int d = -1;
        EXPECT_EQ(tipo_de_proveedor(c.proveedor, c.dbms, &d), c.tipo);
        EXPECT_EQ(d, c.dialecto);
    }
}

TEST(Cconexion, ReadFromAnSqliteConnectionIsAFileWithoutPassword)
{
    auto c = std::make_shared<ado::Connection>();
    // The password in the text is not read back, because an SQLite connection counts as a file
    // kind without one.
    ASSERT_EQ(c->Open("Provider=SQLite;Data Source=:memory:;Password=no"), 0);
    int dialecto = 0;
    EXPECT_EQ(tipo_de_conexion(c.get(), &dialecto), BD_JET);
    EXPECT_EQ(dialecto, DIALECTO_SQLITE);
    Cconexion d;
    d.lee_de(c.get(), 0);
    EXPECT_EQ(d.tipo, BD_JET);
    EXPECT_EQ(d.base, ":memory:");
    EXPECT_EQ(d.clave, "");
    c->Close();
    // Reading from a closed connection resets the kind to 0.
    d.lee_de(c.get(), 0);
    EXPECT_EQ(d.tipo, 0);
    EXPECT_EQ(tipo_de_conexion(c.get(), nullptr), BD_NINGUNA);
}

} // namespace
