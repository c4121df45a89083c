// Includes found as DOS found them, in a folder of the test's own.
#include "include_search.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class IncludeSearch : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/include-search.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        for (const char *file : {"user/GFXLIB.H", "user/Gfx/Colours.h", "user/exact.h", "sys/stdio.h", "sys/sys/stat.h",
                                 "user2/exact.h"}) {
            fs::create_directories((root_ / file).parent_path());
            std::ofstream(root_ / file) << "/* */\n";
        }
    }
    void TearDown() override { fs::remove_all(root_); }

    std::vector<vga_cc::SearchDir> dirs() const {
        return {{(root_ / "user").string(), vga_cc::Owner::User},
                {(root_ / "user2").string(), vga_cc::Owner::User},
                {(root_ / "sys").string(), vga_cc::Owner::System}};
    }
    fs::path root_;
};

TEST_F(IncludeSearch, NamesInAnyCaseAndWithBackslashes) {
    const struct {
        const char *spelled, *found;
    } cases[] = {{"gfxlib.h", "user/GFXLIB.H"},          {"GFX\\COLOURS.H", "user/Gfx/Colours.h"},
                 {"gfx/colours.H", "user/Gfx/Colours.h"}, {"STDIO.H", "sys/stdio.h"},
                 {"SYS\\STAT.H", "sys/sys/stat.h"},        {"C:\\TC\\INCLUDE\\STDIO.H", "sys/stdio.h"}};
    for (const auto &c : cases) {
        const auto found = vga_cc::find_include(dirs(), c.spelled);
        ASSERT_TRUE(found) << c.spelled;
        EXPECT_EQ(found->path, (root_ / c.found).string()) << c.spelled;
    }
    const auto system = vga_cc::find_include(dirs(), "SYS\\STAT.H");
    EXPECT_EQ(system->owner, vga_cc::Owner::System);
    EXPECT_EQ(system->relative, "sys/stat.h");
}

TEST_F(IncludeSearch, AnExactNameAnywhereComesBeforeAnyCaseEarlier) {
    // gcc finds exact.h in user/; a later folder's exact match beats an
    // earlier folder's match in another case only when the name differs.
    std::ofstream(root_ / "user" / "Stdio.h") << "/* */\n";
    const auto found = vga_cc::find_include(dirs(), "stdio.h");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path, (root_ / "sys/stdio.h").string());
    EXPECT_EQ(vga_cc::find_include(dirs(), "exact.h")->path, (root_ / "user/exact.h").string());
}

TEST_F(IncludeSearch, AFolderIsNotAFileAndAMissingNameIsNotFound) {
    EXPECT_FALSE(vga_cc::find_include(dirs(), "GFX"));
    EXPECT_FALSE(vga_cc::find_include(dirs(), "nowhere.h"));
    EXPECT_FALSE(vga_cc::find_include(dirs(), "gfx/nowhere.h"));
    EXPECT_FALSE(vga_cc::find_include(dirs(), ""));
}

}  // namespace
