/*
 * Defines a single empty test case that passes without checking anything.
 */
#include <gtest/gtest.h>
TEST(Nada, Nada) {}
