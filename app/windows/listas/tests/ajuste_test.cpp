#include <gtest/gtest.h>
TEST(Nada2, Nada) {}
