// Entry of every unit-test program: headless screen, and the host root as drive C: so that the
// tests' temporary folders keep their full names wherever they lie.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  setenv("DRAFTMILL_VIDEO", "headless", 0);
  setenv("DRAFTMILL_DRIVE_C", "/", 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
