// The sixteen works-control tables built from their dictionaries, against the golden list
// of their stored columns and indexes in build order.
#include <string>

#include <gtest/gtest.h>

#include "app/db/esquema.h"

namespace
{

// Golden row: table name, then space-separated stored column names and index names in the order
// the dictionary builds them.
struct Tabla_oro {
    const char* nombre;
    const char* columnas;
    const char* indices;
};

// Sixteen tables; any change to a dictionary's fields or indexes must be mirrored here in the same
// order.
const Tabla_oro TABLAS_ORO[] = {
    {"amb", "ide res", "indide"},
    {"fas", "ide res fec cac hof fecpre fecdir fecpro fecfac", "indide"},
    {"ban", "ide banide bansuc bandir bancue", "indide indbanide"},
    {"banlin", "ide ban fec fecval conide claide com imp docide",
     "indide indide1 indconide indclaide inddocide indfec"},
    {"cec", "ide ana anacon uni per coe", "indide indana indanacon induni"},
    {"cnt",
     "ide ent docsol docori docaplpat docaplmov coegg coebi coead coeret coeiva moncod monfac ref "
     "fecofe fecadj fecrev fecini fecpro fecdef",
     "indide indent"},
    {"doc", "ide cnt ent obs inc moncod monfac est pag env ref fecreg feccnf feccnt fecven",
     "indide indcnt indent indest indpag indenv"},
    {"doclin", "ide pos com des tex can pla pre dsc cecori cecdes poe premon",
     "indide indpos indide1ide2 indide1 indide2 indcecori indcecdes indpoe"},
    {"ent",
     "ide nom per cif tel fax ele web obs dir dirloc dirpro rotcla dir2 dirloc2 dirpro2 dir3 "
     "dirloc3 dirpro3 pag env iva req cue banide bansuc bandir bancue",
     "indide inddirloc inddirpro indrotcla inddirloc2 inddirpro2 inddirloc3 inddirpro3 indpag "
     "indenv indcue indbanide"},
    {"rec", "ide sub nat fam cue pla iva", "indide indnat indfam indcue"},
    {"equ", "ide adqide prcide prvide maride mod ser rec",
     "indide indadqide indprcide indprvide indmaride indrec"},
    {"per", "ide rec dni dir dirloc dirpro tel", "indide indrec inddirloc inddirpro"},
    {"tur", "ide hor", "indide"},
    {"contur", "ide pos con tur ini fin com", "indide indpos indide1ide2 indide1 indide2"},
    {"tar", "ide ini fin rcc pes", "indide indrcc"},
    {"tarpre", "ide pos com des pre pla", "indide indpos indide1ide2 indide1 indide2"},
};

} // namespace

TEST(TablasObra, ColumnsAndIndexesFollowTheDictionaries)
{
    for (const Tabla_oro& t : TABLAS_ORO) {
        SCOPED_TRACE(t.nombre);
        const Ctabla_esq* e = busca_tabla_esquema(t.nombre);
        ASSERT_NE(e, nullptr);
        Cdiccionario_campos d;
        // Builds the dictionary for the table; calculated fields are then skipped so only stored
        // columns are compared.
        diccionario_tabla(*e, true, d);
        std::string columnas, indices;
        for (const Ccampo_def& c : d.campos)
            if (!c.calculado())
                columnas += (columnas.empty() ? "" : " ") + c.nombre;
        for (const Cindice_def& i : d.indices)
            indices += (indices.empty() ? "" : " ") + i.nombre;
        EXPECT_EQ(columnas, t.columnas);
        EXPECT_EQ(indices, t.indices);
    }
}

TEST(TablasObra, OrderedRelationsIndexTheirGroupAndNoRelationIsUnique)
{
    // doclin, contur and tarpre are the tables whose golden rows carry indpos and indide1ide2.
    for (const char* n : {"doclin", "contur", "tarpre"}) {
        SCOPED_TRACE(n);
        Cdiccionario_campos d;
        diccionario_tabla(*busca_tabla_esquema(n), true, d);
        for (const Cindice_def& i : d.indices) {
            if (i.nombre == "indpos") {
                // The position index spans the group column then pos: contur groups by con, the
                // other two by com.
                EXPECT_EQ(i.campos,
                          std::string(n == std::string("contur") ? "con" : "com") + "|pos");
            }
            if (i.nombre == "indide1ide2") {
                // indide1ide2 must not carry the unique flag, so one pair may appear on several
                // rows.
                EXPECT_EQ(i.atributos & IND_UNICO, 0);
            }
        }
    }
    // The enumerated options keep their item 0: "Final-Principio" is stored as 0.
    Cdiccionario_campos d;
    diccionario_tabla(*busca_tabla_esquema("tarpre"), true, d);
    // Item 0 of the pre options must be "Final-Principio", so a stored 0 keeps that meaning.
    EXPECT_EQ(d.busca("pre")->dominio.rfind("Final-Principio|", 0), 0u);
    diccionario_tabla(*busca_tabla_esquema("rec"), true, d);
    // The sub domain starts with an empty item 0, so the first named option is item 1.
    EXPECT_EQ(d.busca("sub")->dominio.rfind("|Cemento (C)|", 0), 0u);
    diccionario_tabla(*busca_tabla_esquema("doclin"), true, d);
    // Pins the attributes of field _poe to exactly 2.
    EXPECT_EQ(d.busca("_poe")->atributos, 2u);
}
