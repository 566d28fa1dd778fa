/*
 * Checks the built-in schema: the table list and its lookup, the field dictionaries built for each
 * table with or without the project variant, the indexes those dictionaries declare, and the DDL
 * definition derived from them. diccionario_tabla builds a dictionary, and define_sql turns it
 * into a Cdeftabla that texto_create_table must accept for SQLite.
 */
#include "app/db/esquema.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "app/db/Cdeftabla.h"
#include "app/db/dialsql.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"

namespace
{

// Looks up the table and fills its dictionary, with proyecto choosing the project variant. An
// unknown name records a non-fatal failure and returns an empty dictionary, so the caller's own
// checks fail instead of reading through a null pointer.
Cdiccionario_campos dic(const char* tabla, bool proyecto = true)
{
    const Ctabla_esq* t = busca_tabla_esquema(tabla);
    EXPECT_NE(t, nullptr) << tabla;
    Cdiccionario_campos d;
    if (t)
        diccionario_tabla(*t, proyecto, d);
    return d;
}

// Matches the index name exactly. The pointer points into d, so a caller that passes a temporary
// dictionary may use it only within the same full expression.
const Cindice_def* indice(const Cdiccionario_campos& d, const char* nombre)
{
    for (const Cindice_def& i : d.indices)
        if (i.nombre == nombre)
            return &i;
    return nullptr;
}

} // namespace

TEST(Esquema, ThirtyFiveTablesInBuildOrderWithUniqueNames)
{
    const auto tablas = tablas_esquema();
    ASSERT_EQ(tablas.size(), 35u);
    EXPECT_STREQ(tablas.front().nombre(), "cab");
    EXPECT_STREQ(tablas[14].nombre(), "con");
    EXPECT_STREQ(tablas.back().nombre(), "tarpre");
    std::set<std::string> nombres;
    for (const Ctabla_esq& t : tablas)
        EXPECT_TRUE(nombres.insert(t.nombre()).second) << t.nombre();
    // The lookup ignores letter case and returns an element of the same list, here the fifteenth.
    EXPECT_EQ(busca_tabla_esquema("CON"), &tablas[14]);
    EXPECT_EQ(busca_tabla_esquema("nada"), nullptr);
}

TEST(Esquema, CodeLengthsAndReplacedDescriptors)
{
    struct Caso {
        const char* tabla;
        const char* campo;
        uint16_t clase;
        int32_t parametro;
        uint32_t atributos;
    };
    // Each case is checked after the replacing descriptors have been applied. For example, con.cod
    // ends as text of length 20, while rot, cab and valtip keep 16. The reference fields tex.rot,
    // rcc.com and banlin.ban are required integers.
    const Caso casos[] = {
        {"con", "cod", CAMPO_TEXTO, 20, ATR_CODIGO}, // the concept dictionary replaces 16
        {"con", "tip", CAMPO_CORTO, 0, ATR_REQUERIDO},
        {"con", "cla", CAMPO_CORTO, 0, 0},
        {"rot", "cod", CAMPO_TEXTO, 16, ATR_CODIGO},
        {"cab", "cod", CAMPO_TEXTO, 16, ATR_CODIGO},
        {"valtip", "cod", CAMPO_TEXTO, 16, ATR_CODIGO},
        {"gra", "cod", CAMPO_TEXTO, 64, 0},
        {"ter", "cod", CAMPO_TEXTO, 24, 0},
        {"tex", "rot", CAMPO_ENTERO, 10, ATR_REQUERIDO},
        {"rcc", "com", CAMPO_ENTERO, 0, ATR_REQUERIDO},
        {"banlin", "ban", CAMPO_ENTERO, 0, ATR_REQUERIDO},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tabla) + "." + c.campo);
        const Cdiccionario_campos d = dic(c.tabla);
        const Ccampo_def* f = d.busca(c.campo);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->clase, c.clase);
        EXPECT_EQ(f->parametro, c.parametro);
        EXPECT_EQ(f->atributos, c.atributos);
    }
    // rot has two fields labelled "Tipo": the key and ico.
    const Cdiccionario_campos rot = dic("rot");
    EXPECT_EQ(rot.busca("tip")->etiqueta, "Tipo");
    EXPECT_EQ(rot.busca("ico")->etiqueta, "Tipo");
}

TEST(Esquema, ReferenceIndexesOnlyForNewStoredReferences)
{
    // Reference indexes are declared only for stored reference fields. A computed field such as
    // ent's family, or a field whose descriptor is replaced, as with tex.rot, gets none.
    const Cdiccionario_campos con = dic("con");
    ASSERT_NE(indice(con, "induni"), nullptr);
    EXPECT_EQ(indice(con, "induni")->atributos, IND_REFERENCIA);
    EXPECT_NE(indice(con, "indcod"), nullptr); // the project's
    EXPECT_EQ(indice(dic("con", false), "indcod"), nullptr);
    EXPECT_EQ(indice(con, "indtipclacod")->atributos, IND_UNICO);
    EXPECT_EQ(indice(dic("tex"), "indrot"), nullptr);  // rot replaces the key descriptor
    EXPECT_EQ(indice(dic("ent"), "ind_fam"), nullptr); // computed
    EXPECT_NE(indice(dic("doclin"), "indpoe"), nullptr);
    EXPECT_EQ(indice(dic("fascon"), "indide1ide2")->atributos, IND_UNICO);
    EXPECT_EQ(indice(dic("rcc"), "indide1ide2")->atributos, 0); // lines may repeat
    // An index's field list joins the field names with '|' in key order.
    EXPECT_EQ(indice(dic("rcg"), "indpos")->campos, "con|pos");
    EXPECT_EQ(indice(dic("car"), "indtip")->atributos, IND_REFERENCIA);
}

TEST(Esquema, ProjectReplacesFolderAndUnitDictionaries)
{
    // Without the project, car and var keep the price-database dictionaries. car is labelled
    // "Carpeta", and var has neither the cec field nor its index.
    const Cdiccionario_campos precio = dic("car", false);
    const Cdiccionario_campos proyecto = dic("car", true);
    EXPECT_EQ(precio.etiqueta, "Carpeta");
    EXPECT_EQ(proyecto.etiqueta, "Capítulo");
    EXPECT_EQ(precio.busca("_cla")->etiqueta, "Clase de carpeta");
    EXPECT_EQ(proyecto.busca("_cla")->etiqueta, "Clase de capítulo");
    // Options are separated by '|' and each has the form label;code, so the text starts with an
    // empty entry.
    EXPECT_EQ(proyecto.busca("_cla")->dominio,
              "|Búsqueda SQL;sql|Programa JavaScript;xjs|Capítulo neto;net|Capítulo actividad;act");
    const Cdiccionario_campos var = dic("var");
    EXPECT_EQ(var.etiqueta, "Elemento constructivo");
    ASSERT_NE(var.busca("cec"), nullptr);
    EXPECT_NE(indice(var, "indcec"), nullptr);
    EXPECT_EQ(dic("var", false).busca("cec"), nullptr);
}

TEST(Esquema, DdlHasStoredFieldsOnlyAndNoIdeIndex)
{
    // For every table the definition must start with ide, leave out every field whose name starts
    // with '_', pass only base kinds below 1000 to the DDL, declare no index on ide alone, and
    // give a CREATE TABLE text for SQLite without an error.
    for (const Ctabla_esq& t : tablas_esquema()) {
        SCOPED_TRACE(t.nombre());
        Cdiccionario_campos d;
        diccionario_tabla(t, true, d);
        Cdeftabla def(nullptr, t.nombre());
        define_sql(t.nombre(), d, def);
        ASSERT_FALSE(def.campos.empty());
        EXPECT_EQ(def.campos.front().nombre, "ide");
        for (const Cdefcampo& c : def.campos) {
            EXPECT_NE(c.nombre[0], '_');
            EXPECT_LT(c.clase, 1000) << c.nombre; // the DDL sees base kinds
        }
        for (const Cdefindice& i : def.indices)
            EXPECT_NE(i.columnas, "ide");
        Clis texto(1);
        EXPECT_EQ(texto_create_table(texto, def, DIALECTO_SQLITE), 0) << texto.texto();
    }
    Cdiccionario_campos d;
    diccionario_tabla(*busca_tabla_esquema("con"), true, d);
    Cdeftabla def(nullptr, "con");
    define_sql("con", d, def);
    // indice_campo counts from 1, hence the -1 before indexing campos. con.cod keeps its
    // dictionary length of 20 as the column size.
    EXPECT_EQ(def.campos[static_cast<size_t>(def.indice_campo("fec") - 1)].clase, 4);
    EXPECT_EQ(def.campos[static_cast<size_t>(def.indice_campo("pre") - 1)].clase, 7);
    EXPECT_EQ(def.campos[static_cast<size_t>(def.indice_campo("cod") - 1)].tamano, 20);
}
