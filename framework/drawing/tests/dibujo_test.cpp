/*
 * Tests for Cdibujo covering new-drawing defaults, copy and transfer, slot reuse for layers, codes
 * and entities, block use counts, symbols and cycles, merging, reading VEK text, building text
 * layers and block files. Fixture drawings are found through dato_prueba, and failures are checked
 * through the message left in ultimo_error. The indices returned by crea_capa and crea_bloque are
 * 1-based, so the tests read capl[c - 1] and blol[b - 1]. Each test builds its own drawings, so no
 * state passes between tests.
 */
#include "framework/drawing/dibujo.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/mem.h"
#include "framework/drawing/tests/datos_prueba.h"

namespace
{

// Adds an 'L' entity on layer capa. A nonzero code from crea_entidad is returned unchanged and
// agrega_entidad is then skipped, so 0 means both steps succeeded.
int linea(Cdibujo& d, int capa, Cpuntos p, const char* texto = nullptr)
{
    Centidad e;
    if (int r = d.crea_entidad(e, 'L', 0, capa, 0, p, texto))
        return r;
    return d.agrega_entidad(e);
}

} // namespace

TEST(Cdibujo, NewDrawingDefaults)
{
    Cdibujo d;
    EXPECT_EQ(d.margen1, 2);
    EXPECT_EQ(d.margen2, 1);
    EXPECT_EQ(d.mbro + d.mtex + d.mrtf + d.mblo + d.iman, 5);
    EXPECT_EQ(d.modo_edicion, 2);
    EXPECT_EQ(d.mfon + d.rejx + d.modificado, 0);
}

TEST(Cdibujo, CopyRefusesItselfAndCountsOneChange)
{
    Cdibujo a;
    ASSERT_EQ(a.importa(dato_prueba("actual.vek").c_str(), nullptr, nullptr), 0);
    // Copying a drawing into itself fails and leaves its two layers in place.
    EXPECT_NE(a.copia(a), 0);
    EXPECT_EQ(a.capl.size(), 2u);
    Cdibujo b;
    ASSERT_EQ(b.copia(a), 0);
    // A successful copy counts as exactly one change on the target.
    EXPECT_EQ(b.modificado, 1);
    EXPECT_EQ(b.capl.size(), 2u);
    EXPECT_EQ(b.mfon, 1);
    Cdibujo c;
    // traspasa moves the content across, leaving the source with no layers.
    ASSERT_EQ(c.traspasa(b), 0);
    EXPECT_TRUE(b.capl.empty());
    EXPECT_EQ(c.capl.size(), 2u);
}

TEST(Cdibujo, RenamePrefixes)
{
    struct Caso {
        const char* prefijo;
        int selector;
        const char* capa;
    };
    // With arc "obra_norte": ">_" gives "norte_MUROS", "<_" gives "obra_MUROS", ">-" gives
    // "_MUROS" and plain "X" gives "X_MUROS". An empty prefix or selector 0 leaves the code as it
    // is.
    const Caso casos[] = {
        {">_", 1, "norte_MUROS"}, {">-", 1, "_MUROS"}, {"<_", 1, "obra_MUROS"},
        {"X", 1, "X_MUROS"},      {"", 1, "MUROS"},    {"X", 0, "MUROS"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.prefijo);
        Cdibujo d;
        d.arc = "C:\\planos\\obra_norte.vek";
        ASSERT_EQ(d.crea_capa("MUROS", nullptr, true), 1);
        int antes = d.modificado;
        d.renombra(c.prefijo, c.selector);
        EXPECT_EQ(d.capl[0].cod, c.capa);
        // modificado changes only when the code really changes.
        EXPECT_EQ(d.modificado != antes, std::string(c.capa) != "MUROS");
    }
}

TEST(Cdibujo, LayersReuseFreeSlotsAndRefuseRepeatedCodes)
{
    Cdibujo d;
    EXPECT_EQ(d.crea_capa("A", nullptr, true), 1);
    EXPECT_EQ(d.crea_capa("B", nullptr, true), 2);
    EXPECT_EQ(d.crea_capa("C", nullptr, true), 3);
    // Deleting layer 2 frees its slot, so the next layer created gets index 2 instead of 4.
    ASSERT_EQ(d.elimina_capa(2, false, true), 0);
    // Blanks around the code are trimmed before it is stored.
    EXPECT_EQ(d.crea_capa("  D  ", nullptr, true), 2);
    EXPECT_EQ(d.capl[1].cod, "D");
    // "d" clashes with the existing "D", so repeated codes are compared ignoring case. The message
    // names the rejected code in parentheses.
    EXPECT_EQ(d.crea_capa("d", nullptr, true), 0);
    EXPECT_NE(std::string(ultimo_error).find("(d)"), std::string::npos);
    EXPECT_EQ(d.crea_capa("   ", nullptr, true), 0);
    // Deleting an index past the end returns 1 rather than 0.
    EXPECT_EQ(d.elimina_capa(9, false, true), 1);
    EXPECT_EQ(d.mueve_capa(1, 2, "B NADA"), -1);
}

TEST(Cdibujo, CodesDropTrailingFreeSlots)
{
    Cdibujo d;
    d.crea_codigo("A");
    d.crea_codigo("B");
    d.crea_codigo("C");
    // Freeing the middle code keeps the list at 3 entries. Freeing the last code also drops the
    // free slot 2 behind it, leaving 1 entry.
    d.elimina_codigo(2);
    EXPECT_EQ(d.anal.size(), 3u);
    d.elimina_codigo(3);
    EXPECT_EQ(d.anal.size(), 1u);
}

TEST(Cdibujo, OrderListSync)
{
    // An entry with indice 0 is a heading carrying a name. sincroniza keeps the existing order 3,
    // 1, 2 after the heading and appends the missing 4 at the end.
    Corden o;
    Centrada h;
    h.indice = 0;
    h.nombre = "Grupo";
    o.agrega(h);
    for (int i : {3, 1, 2}) {
        Centrada e;
        e.indice = i;
        o.agrega(e);
    }
    o.sincroniza({1, 2, 3, 4});
    ASSERT_EQ(o.l.size(), 5u);
    EXPECT_EQ(o.l[0].nombre, "Grupo");
    EXPECT_EQ(o.l[0].expandido, 0);
    EXPECT_EQ(o.l[1].indice, 3);
    EXPECT_EQ(o.l[4].indice, 4);
}

TEST(Cdibujo, EntitiesReuseSlotsAndTextBoxes)
{
    Cdibujo d;
    int c = d.crea_capa("T", nullptr, true);
    // At a font height of 2500, "ABCD" gets a box 8000 wide (2000 per character) and 2500 high,
    // centred on (10000, 10000).
    d.capl[0].estilo.pon_fonalt(2500);
    Centidad e;
    ASSERT_EQ(d.crea_entidad(e, 'T', 0, c, 0, {{10000, 10000}}, "ABCD"), 0);
    EXPECT_EQ(e.punl, (Cpuntos{{6000, 8750}, {14000, 11250}}));
    ASSERT_EQ(d.agrega_entidad(e), 0);
    Centidad f;
    ASSERT_EQ(d.crea_entidad(f, 'T', 0, c, 0, {{0, 0}}, "X"), 0);
    ASSERT_EQ(d.agrega_entidad(f), 0);
    EXPECT_EQ(f.di, 2);
    ASSERT_EQ(d.elimina_entidad(e), 0);
    Centidad g;
    // The deleted entity leaves slot 1 empty, and reading it returns 1.
    EXPECT_EQ(d.lee_entidad(g, 1, 1, 1, 0, false), 1); // empty slot
    ASSERT_EQ(d.crea_entidad(g, 'T', 0, c, 0, {{0, 0}}, "Y"), 0);
    ASSERT_EQ(d.agrega_entidad(g), 0);
    EXPECT_EQ(g.di, 1); // the slot is reused
    d.capl[0].estilo.pon_fonalt(0);
    // With no font height on the layer, text creation returns -1.
    EXPECT_EQ(d.crea_entidad(g, 'T', 0, c, 0, {{0, 0}}, "Y"), -1);
    EXPECT_STREQ(ultimo_error, "Capa sin altura");
}

TEST(Cdibujo, EntityMovesToAnotherLayer)
{
    Cdibujo d;
    int a = d.crea_capa("A", nullptr, true), b = d.crea_capa("B", nullptr, true);
    ASSERT_EQ(linea(d, a, {{0, 0}, {10, 0}}), 0);
    Centidad e;
    ASSERT_EQ(d.lee_entidad(e, a, 1, 1, 0, false), 0);
    ASSERT_EQ(d.cambia_capa(e, b), 0);
    EXPECT_EQ(e.ci, b);
    // Moving the only entity out of layer a empties its last slot.
    EXPECT_EQ(d.cuenta_capa(a, 1, false), 0); // the emptied last slot is dropped
    EXPECT_EQ(d.cuenta_capa(b, 2, false), 2);
    d.capl[b - 1].geol[0].geoi = 1;
    ASSERT_EQ(d.lee_entidad(e, b, 1, 1, 0, false), 0);
    EXPECT_EQ(d.cambia_capa(e, a), 0); // derived: nothing happens
    EXPECT_EQ(e.ci, b);
}

TEST(Cdibujo, BlockUsesThroughNestedBlocks)
{
    Cdibujo d;
    int a = d.crea_bloque("A", nullptr, nullptr, true);
    int b = d.crea_bloque("B", nullptr, nullptr, true);
    Cgeo g;
    g.tip = 'B';
    g.bloi = b;
    g.punl = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    g.datl = {2, 2};
    d.blol[a - 1].geol.push_back(g);
    int c = d.crea_capa("C", nullptr, true);
    Cgeo r = g;
    r.bloi = b;
    r.punl = {{0, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 0}, {1, 1}};
    r.datl = {2, 2, 2};
    d.capl[c - 1].geol.push_back(r);
    Cgeo ra = g;
    ra.bloi = a;
    d.capl[c - 1].geol.push_back(ra);
    std::vector<int32_t> usos;
    // Each datl entry counts as one use. A gets 2 from the layer reference. B gets 3 direct uses
    // plus the 2 inside A, multiplied by A's 2 uses: 3 + 4 = 7.
    d.usos_bloques(usos, true);
    EXPECT_EQ(usos[a - 1], 2);
    EXPECT_EQ(usos[b - 1], 3 + 2 * 2);
    // Deleting B clears the layer geometry naming it but not the reference inside A.
    ASSERT_EQ(d.elimina_bloque(b, false, true), 0);
    // tip 0 marks the cleared layer geometry.
    EXPECT_EQ(d.capl[c - 1].geol[0].tip, 0);
    EXPECT_EQ(d.blol[a - 1].geol[0].bloi, b);
}

TEST(Cdibujo, BlockSymbolsAndFitting)
{
    Cdibujo d;
    int b = d.crea_bloque("S", nullptr, "c2", true);
    // Without a property, the symbol becomes one geometry from (0, 0) to (2000, 2000).
    ASSERT_EQ(d.simbolo_bloque(b), 0);
    ASSERT_EQ(d.blol[0].geol.size(), 1u);
    EXPECT_EQ(d.blol[0].geol[0].punl, (Cpuntos{{0, 0}, {2000, 2000}}));
    EXPECT_TRUE(d.blol[0].pro.empty());
    d.pon_propiedad_bloque(b, "Z1");
    // After setting a property, regenerating the symbol leaves the block with no geometry.
    ASSERT_EQ(d.simbolo_bloque(b), 0);
    EXPECT_TRUE(d.blol[0].geol.empty());
    d.blol[0].rec = {0, 0, 20, 10};
    Cpuntos p{{0, 0}, {10, 0}, {10, 5}, {0, 5}};
    // The block extent is 20 x 10. The four-point outline is replaced by two corners matching that
    // extent, and the call returns 1.
    EXPECT_EQ(d.encaja_bloque(b, p), 1);
    EXPECT_EQ(p, (Cpuntos{{0, 0}, {20, 10}}));
}

TEST(Cdibujo, CyclicBlocksAreCutWhenCopied)
{
    Cdibujo o;
    ASSERT_EQ(o.importa(dato_prueba("ciclo.vek").c_str(), nullptr, nullptr), 0) << ultimo_error;
    EXPECT_TRUE(o.bloque_ciclico(1));
    Cdibujo d;
    // Copying the cyclic block succeeds and brings across two blocks.
    int k = d.copia_bloque(o, 1, false);
    ASSERT_GT(k, 0);
    EXPECT_EQ(d.blol.size(), 2u);
    Cdibujo x;
    ASSERT_EQ(o.exporta_bloque(1, x), 0);
    std::vector<int32_t> usos;
    // On the cyclic drawing, usos_bloques still stops and sizes its result to the two blocks.
    o.usos_bloques(usos, false); // ends after its rounds
    EXPECT_EQ(usos.size(), 2u);
}

TEST(Cdibujo, MergeMovesPointsOntoThisOrigin)
{
    Cdibujo a, b;
    ASSERT_EQ(a.importa(dato_prueba("fusion_a.vek").c_str(), nullptr, nullptr), 0);
    ASSERT_EQ(b.importa(dato_prueba("fusion_b.vek").c_str(), nullptr, nullptr), 0);
    ASSERT_EQ(a.fusiona(b), 0) << ultimo_error;
    ASSERT_EQ(a.capl.size(), 2u);
    ASSERT_EQ(a.capl[0].geol.size(), 2u);
    // B's points are shifted onto A's origin, which puts this point at (4000000, 10).
    EXPECT_EQ(a.capl[0].geol[1].punl[0], (Cpunto{4000000, 10}));
    // Block S exists in both: B's reference to its S (2) now names A's S (1).
    EXPECT_EQ(a.capl[1].geol[0].bloi, 1);
    EXPECT_EQ(a.blol.size(), 2u);
    // B arrives after an "Agregado" heading with its inactive and diffuse flags.
    const auto& oc = a.orden_capas.l;
    ASSERT_GE(oc.size(), 3u);
    EXPECT_EQ(oc[oc.size() - 2].indice, 0);
    EXPECT_EQ(oc.back().inactiva, 1);
    EXPECT_EQ(b.capl.size(), 2u); // fusiona leaves the other drawing
    // Merging a drawing into itself is refused. agrega, unlike fusiona, empties the other drawing.
    EXPECT_NE(a.fusiona(a), 0);
    ASSERT_EQ(a.agrega(b), 0);
    EXPECT_TRUE(b.capl.empty());
}

TEST(Cdibujo, MergeRefusesOffsetsBeyondTheLimits)
{
    Cdibujo a, b;
    ASSERT_EQ(a.importa(dato_prueba("fusion_a.vek").c_str(), nullptr, nullptr), 0);
    ASSERT_EQ(b.importa(dato_prueba("fusion_b.vek").c_str(), nullptr, nullptr), 0);
    a.refx = 3000;
    // A merge whose shift would leave the limits fails without adding geometry.
    EXPECT_NE(a.fusiona(b), 0);
    EXPECT_EQ(a.capl[0].geol.size(), 1u);
    a.refx = -1999;
    EXPECT_NE(a.fusiona(b), 0); // 5,000,000 + 1,999,000,000 is beyond 2,000,000,000
}

TEST(Cdibujo, CheckRemovesDataBeyondTheLimits)
{
    // The text geometry sits at x = -2100000000, past the limits, so lee_vek drops it and keeps
    // only the line.
    const char* t = "VEK20020929\nC|X|x|0|24||\nG|T|0;24;0;0|2;|-2100000000;0;5;5;|a|\n"
                    "G|L|0;24;0;0|2;|0;0;1;1;|\n";
    Cdibujo d;
    std::vector<std::string> inf;
    ASSERT_EQ(d.lee_vek(t, std::strlen(t)), 0);
    EXPECT_EQ(d.capl[0].geol.size(), 1u);
}

TEST(Cdibujo, TextLayerFromDatumTexts)
{
    Cdibujo d;
    int c = d.crea_capa("PARCELAS", "Parcelas", true);
    ASSERT_EQ(linea(d, c, {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}, {0, 0}}, "P12 Huerta vieja"),
              0);
    ASSERT_EQ(linea(d, c, {{5000, 0}, {6000, 0}}, "P13"), 0);
    d.calcula();
    // Mode 3 splits each line's text at the first blank. The first word goes to PARCELAS_COD and
    // the rest to PARCELAS_RES, whose description is the source's plus ". Códigos".
    ASSERT_EQ(d.analiza_capa(c, 3, 0, nullptr), 0);
    int cod = d.busca_capa("PARCELAS_COD", 0, false), res = d.busca_capa("PARCELAS_RES", 0, false);
    ASSERT_GT(cod, 0);
    ASSERT_GT(res, 0);
    EXPECT_EQ(d.capl[cod - 1].res, "Parcelas. C\xF3"
                                   "digos");
    const Cgeo& t = d.capl[cod - 1].geol[0];
    ASSERT_EQ(t.numero_datos(), 2);
    EXPECT_STREQ(t.texto(0), "P12");
    EXPECT_STREQ(d.capl[res - 1].geol[0].texto(0), "Huerta vieja");
    EXPECT_EQ(d.capl[res - 1].geol[0].numero_datos(), 1); // "P13" has no second part
    // The order list gets the new layers right after the source.
    ASSERT_GE(d.orden_capas.l.size(), 3u);
    EXPECT_EQ(d.orden_capas.l[1].indice == cod || d.orden_capas.l[1].indice == res, true);
}

TEST(Cdibujo, PhotoReferencesNeedTheirFile)
{
    Cdibujo d;
    // Setting arc lets the photo file names be looked up beside the drawing's file.
    d.arc = dato_prueba("actual.vek");
    int c = d.crea_capa("FOTOS", nullptr, true);
    Centidad e;
    // A missing photo file makes creation fail with -1.
    EXPECT_EQ(d.crea_entidad(e, 'F', 0, c, 0, {{0, 0}, {10, 10}}, "no_existe.jpg"), -1);
    EXPECT_NE(std::string(ultimo_error).find("Ortofoto no encontrada"), std::string::npos);
    EXPECT_EQ(d.crea_entidad(e, 'F', 0, c, 0, {{0, 0}, {10, 10}}, "actual.png"), 0) << ultimo_error;
}

TEST(Cdibujo, SelectionDrags)
{
    Cdibujo d;
    Cpunto ancla;
    // With nothing selected, every point returns 2.
    EXPECT_EQ(d.toca_seleccion({0, 0}, 5, ancla), 2);
    int c = d.crea_capa("T", nullptr, true);
    Centidad e;
    ASSERT_EQ(e.crea('T', 0, c, 0, {{0, 0}, {100, 50}}, "a"), 0);
    d.seleccion.push_back(e);
    EXPECT_EQ(d.toca_seleccion({1, 49}, 5, ancla), 8); // corner 2 grabbed
    EXPECT_EQ(ancla, (Cpunto{100, 0}));                // corner 4
    // A point inside the box returns 3, and a point far away returns 2.
    EXPECT_EQ(d.toca_seleccion({50, 25}, 5, ancla), 3);
    EXPECT_EQ(d.toca_seleccion({500, 500}, 5, ancla), 2);
    d.modo_edicion = 1;
    // In edit mode 1, the corner that was grabbed before is no longer taken.
    EXPECT_EQ(d.toca_seleccion({1, 49}, 5, ancla), 2);
}

TEST(Cdibujo, BlockGeometriesAsText)
{
    Cdibujo d;
    ASSERT_EQ(d.importa(dato_prueba("actual.vek").c_str(), nullptr, nullptr), 0);
    std::string t = d.texto_geometrias_bloque(1);
    // Each geometry becomes one VEK "G|" record ending in CR LF. Reading the text back into block
    // 2 gives it the same two geometries.
    EXPECT_EQ(t, "G|L|0;24;0;0|2;|0;0;1000;1000;|\r\nG|B|0;24;2;0|2;|0;0;500;500;|\r\n");
    ASSERT_EQ(d.lee_geometrias_bloque(2, t.c_str()), 0);
    EXPECT_EQ(d.blol[1].geol.size(), 2u);
    std::string f = ::testing::TempDir() + "PUERTA Puerta doble.vek";
    ASSERT_EQ(d.graba_bloque(1, f.c_str()), 0) << ultimo_error;
    Cdibujo n;
    // lee_bloque takes the first word of the file name as the block code and the rest as its
    // description.
    int b = n.lee_bloque(f.c_str(), 0);
    ASSERT_GT(b, 0) << ultimo_error;
    EXPECT_EQ(n.blol[b - 1].cod, "PUERTA");
    EXPECT_EQ(n.blol[b - 1].res, "Puerta doble");
}
