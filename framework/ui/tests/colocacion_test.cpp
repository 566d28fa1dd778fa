/*
 * Checks that busca_servidor finds a shown window from the file name at the end of a path,
 * ignoring case, or from the name passed as the third argument. When nothing matches, it returns
 * null and sets ultimo_error.
 */
#include "framework/ui/colocacion.h"

#include <cstring>

#include <gtest/gtest.h>

#include "framework/core/mem.h"
#include "framework/ui/ven.h"

TEST(Colocacion, ACompanionsWindowIsFoundByItsFilesName)
{
    auto* v = new Cventana;
    ASSERT_EQ(v->crea_ventana(nullptr, "O", "Visor.exe", "1  S,'visor'", 4), 0);
    v->muestra();
    EXPECT_EQ(busca_servidor("/opt/visor/Visor.exe", nullptr, nullptr), v->m_hwnd);
    EXPECT_EQ(busca_servidor("/opt/visor/VISOR.EXE", nullptr, nullptr), v->m_hwnd);
    EXPECT_EQ(busca_servidor("/opt/visor/otro", nullptr, "Visor.exe"), v->m_hwnd);
    EXPECT_EQ(busca_servidor("/opt/visor/otro", nullptr, nullptr), nullptr);
    EXPECT_STREQ(ultimo_error, "Servidor no encontrado");
    delete v;
}
