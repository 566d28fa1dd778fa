/*
 * Tests bookmarks. crea_marcador stores each bookmark as a type 2 concept with its path, inside a
 * folder concept whose summary is MARCADORES and which is made on first use. lista_marcadores and
 * camino_marcador read the bookmarks back in the folder's line order.
 */
#include "app/navigation/marcadores.h"

#include <gtest/gtest.h>

#include "framework/core/Cdato.h"
#include "framework/core/mem.h"
#include "navegacion_prueba.h"

using Marcadores = Obra;

TEST_P(Marcadores, SavedInTheFolderAndListedInItsOrder)
{
    // Before any bookmark exists there is no folder: the lookup gives 0, camino_marcador returns
    // 1, and camino is left as it was.
    EXPECT_EQ(carpeta_marcadores(m_doc), 0);
    std::string camino = "sin tocar";
    EXPECT_EQ(camino_marcador(m_doc, 0, camino), 1) << "no folder: nothing";
    ASSERT_EQ(crea_marcador(m_doc, "Demoliciones", "C01"), 0) << ultimo_error;
    const int32_t carpeta = carpeta_marcadores(m_doc);
    ASSERT_GT(carpeta, 0);
    EXPECT_STREQ(m_doc.conceptos().res(carpeta), "MARCADORES");
    ASSERT_EQ(crea_marcador(m_doc, "Firmes", "C02\\E020"), 0) << ultimo_error;
    ASSERT_EQ(crea_marcador(m_doc, "Lejos", "GEO 1 2 3 4"), 0) << ultimo_error;
    EXPECT_EQ(carpeta_marcadores(m_doc), carpeta) << "the folder is made once";
    EXPECT_EQ(cuenta("select count(*) from rcc where com=" + std::to_string(carpeta)), 3);

    std::vector<Cmarcador> l;
    ASSERT_EQ(lista_marcadores(m_doc, l), 0);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].nombre, "Demoliciones");
    EXPECT_EQ(l[1].camino, "C02\\E020");
    EXPECT_EQ(m_doc.conceptos().tip(l[0].ide), 2);

    ASSERT_EQ(camino_marcador(m_doc, 1, camino), 0);
    EXPECT_EQ(camino, "C02\\E020");
    camino = "sin tocar";
    // A GEO bookmark and index 3, one past the last, both return 1 without touching camino.
    EXPECT_EQ(camino_marcador(m_doc, 2, camino), 1) << "a GEO bookmark moves nothing";
    EXPECT_EQ(camino_marcador(m_doc, 3, camino), 1);
    EXPECT_EQ(camino, "sin tocar");

    // Reordered in the folder, reordered in the list.
    Clis mover{4};
    // Moves the rcc line of the third bookmark before the line of the first. The list then follows
    // the new line order.
    const int32_t linea = cuenta("select ide from rcc where des=" + std::to_string(l[2].ide));
    (void)mover.agrega(&linea);
    ASSERT_EQ(m_doc.tabla("rcc")->mueve_antes(
                  cuenta("select ide from rcc where des=" + std::to_string(l[0].ide)), mover),
              0);
    ASSERT_EQ(lista_marcadores(m_doc, l), 0);
    EXPECT_EQ(l[0].nombre, "Lejos");
}

MOTORES_BD(Marcadores);
