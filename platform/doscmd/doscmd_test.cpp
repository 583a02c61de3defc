#include <gtest/gtest.h>
TEST(Doscmd, Placeholder) {}
