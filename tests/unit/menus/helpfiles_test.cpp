// The shipped help texts fit the help box of their menus.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(HelpFiles, EverySubjectFitsItsBox) {
  const char* subjects[] = {"MAIN",    "UTIL",     "FILE",     "CUSTOM",   "ZOOM",     "POINT",   "LINE",
                            "ARC",     "EDIT",     "BREAK",    "TRIM",     "COPY",     "LAYER",   "COLOR",
                            "OTRCURV", "SPLINE",   "DIMEN",    "DATVER",   "THREED",   "SECTION", "SURFACE",
                            "DXF",     "NCFLOPEN", "REVABINC", "REVRLINT", "NCEDITOR", "MILLNC",  "TOOLUPDN"};
  for (const char* s : subjects) {
    const std::filesystem::path p =
        std::filesystem::path(DRAFTMILL_DATA_DIR) / "DHELP" / (std::string(s) + ".HLP");
    std::ifstream f(p);
    ASSERT_TRUE(f) << p;
    std::string line;
    int n = 0;
    while (std::getline(f, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      ++n;
      EXPECT_LE(line.size(), 65u) << s << " line " << n;
    }
    // the milling menu keeps the lowest rows of the screen free
    EXPECT_LE(n, std::string(s) == "MILLNC" ? 18 : 21) << s;
    EXPECT_GT(n, 2) << s;
  }
}

}  // namespace
