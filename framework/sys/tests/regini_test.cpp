#include "framework/sys/regini.h"

#include <string>

#include <gtest/gtest.h>

#include "framework/core/Cadena.h"

TEST(Regini, StringIsStoredByItsOwnCharacters)
{
    // A borrowed string of 3 characters out of a longer text: only those 3 are stored.
    const char texto[] = "abcdef";
    const Cadena prestada(texto, 3, true);
    ASSERT_EQ(inigraba_cadena("prueba_regini", "prestada", prestada), 0);
    EXPECT_STREQ(inilee("prueba_regini", "prestada", "d"), "abc");
    // An empty string stores the empty text, which reads back as the default.
    ASSERT_EQ(inigraba_cadena("prueba_regini", "prestada", Cadena()), 0);
    EXPECT_STREQ(inilee("prueba_regini", "prestada", "d"), "d");
    char b[8] = "zzz";
    ASSERT_EQ(inilee_buffer("prueba_regini", "prestada", b, sizeof b), 0);
    EXPECT_STREQ(b, "");
}
