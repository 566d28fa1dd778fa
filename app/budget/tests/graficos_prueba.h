// Fixture of the graphics tests: a project whose graphics table keeps linked files in the
// project's folder.
#pragma once
#include <gtest/gtest.h>

#include "app/budget/graficos.h"
#include "app/budget/tests/proyecto_prueba.h"

class ProyectoGraficos : public ProyectoPrueba
{
protected:
    void SetUp() override
    {
        ProyectoPrueba::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gra = tabla_graficos(m_doc);
        ASSERT_NE(gra, nullptr);
        gra->pon_carpeta(m_dir.string());
    }
    Ctabgra* gra = nullptr;
};
