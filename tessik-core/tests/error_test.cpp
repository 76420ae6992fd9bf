// Every error reads as one line of text, whatever it records.
#include "tessik_core/error.hpp"

#include <gtest/gtest.h>

namespace {

namespace error = tessik_core::error;

TEST(Error, MessageOfEachKind) {
    struct Case {
        tessik_core::TessikError error;
        std::string text;
    };
    const Case cases[] = {
        {error::Pattern{"missing ) at offset 3"}, "missing ) at offset 3"},
        {error::Json{101, "parse error"}, "parse error"},
        {error::TotalBudgetExceeded{600, 512}, "total budget exceeded: 600 of 512 bytes"},
        {error::ComponentBudgetExceeded{"ids_cache", 9, 8}, "component ids_cache over its budget: 9 of 8 bytes"},
        {error::NotInitialized{}, "not initialized"},
        {error::Io{std::make_error_code(std::errc::no_such_file_or_directory)}, "No such file or directory"},
    };
    for (const auto& c : cases) EXPECT_EQ(error::message_of(c.error), c.text);
}

}  // namespace
