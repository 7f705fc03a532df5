// A codec library that is missing, or older than the functions a decoder calls, refuses the picture
// with a line that names what is missing; it never stops the program.

#include <gtest/gtest.h>

#include <cmath>

#include "imaging/CodecLibrary.h"

namespace imaging {
namespace {

struct MathApi {
    double (*cos)(double) = nullptr;
    double (*noSuchFunction)(double) = nullptr;
};

TEST(CodecLibrary, AMissingLibraryIsRefusedWithItsName) {
    const auto opened = CodecLibrary::open("libtrevanic-no-such-codec.so.7", "HEIF");
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.code(), Status::Unsupported);
    EXPECT_EQ(opened.message().rfind("HEIF pictures need libtrevanic-no-such-codec.so.7, which cannot be loaded", 0), 0u)
        << opened.message();
}

TEST(CodecLibrary, FunctionsAreFoundAndTheFirstMissingOneIsNamed) {
    auto opened = CodecLibrary::open("libm.so.6", "JPEG XL");
    ASSERT_TRUE(opened.ok()) << opened.message();
    MathApi api;
    opened->bind(api.cos, "cos");
    ASSERT_NE(api.cos, nullptr);
    EXPECT_DOUBLE_EQ(api.cos(0.0), 1.0);
    EXPECT_TRUE(opened->complete().ok());

    opened->bind(api.noSuchFunction, "trevanic_no_such_function");
    opened->bind(api.cos, "also_missing");
    const auto complete = opened->complete();
    ASSERT_FALSE(complete.ok());
    EXPECT_EQ(complete.code(), Status::Unsupported);
    EXPECT_EQ(complete.message(), "JPEG XL pictures need libm.so.6 with the function trevanic_no_such_function, which this version lacks");
}

}  // namespace
}  // namespace imaging
