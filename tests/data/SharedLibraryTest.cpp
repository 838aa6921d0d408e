/*
 * Loads a shared library by name and checks that symbol lookup finds a known libc function,
 * returns null for unknown names, and that a failed load reports the library's name.
 */
#include <gtest/gtest.h>

#include "data/SharedLibrary.h"

namespace {

TEST(SharedLibraryTest, FindsTheFunctionsOfAnInstalledLibraryAndSaysWhyAMissingOneFails) {
    const data::SharedLibrary c("libc.so.6");
    EXPECT_TRUE(c.error().isEmpty());
    EXPECT_NE(c.symbol("strlen"), nullptr);
    EXPECT_EQ(c.symbol("tarnex_no_such_function"), nullptr);

    const data::SharedLibrary missing("libtarnex-no-such-library.so.1");
    EXPECT_TRUE(missing.error().contains("libtarnex-no-such-library.so.1"))
        << missing.error().constData();
    // A library that failed to load still answers lookups, with null.
    EXPECT_EQ(missing.symbol("strlen"), nullptr);
}

}  // namespace
