/*
 * Writes a two-page landscape A5 PDF to the temp folder and checks that it starts with the PDF
 * signature, then that an unwritable path fails and leaves no device. main forces the offscreen Qt
 * platform when none is set, so no display is needed.
 */
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/pdf/pdf.h"

namespace fs = std::filesystem;

TEST(Cdocumento_pdf, PagesGoToTheFileAndAnUnwritablePathFails)
{
    fs::path ruta = fs::temp_directory_path() / ("pdf_" + std::to_string(::getpid()) + ".pdf");
    {
        Cdocumento_pdf d;
        ASSERT_EQ(d.abre(ruta.string(), PDF_A5, true, 300), 0);
        QPainter p(d.dispositivo());
        p.drawRect(10, 10, 100, 100);
        ASSERT_EQ(d.nueva_pagina(), 0);
        p.drawRect(20, 20, 100, 100);
        // The painter ends before the document does, as termina requires.
        p.end();
        EXPECT_GT(d.dispositivo()->width(), d.dispositivo()->height()); // landscape
    }
    std::ifstream f(ruta, std::ios::binary);
    std::string cabeza(5, '\0');
    f.read(cabeza.data(), 5);
    EXPECT_EQ(cabeza, "%PDF-");
    fs::remove(ruta);
    Cdocumento_pdf d;
    EXPECT_NE(d.abre("/no/existe/carpeta/x.pdf", PDF_A4, false, 300), 0);
    EXPECT_EQ(d.dispositivo(), nullptr);
}

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
