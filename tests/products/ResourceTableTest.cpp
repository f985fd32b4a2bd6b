// Embedded resource tables: identifiers made from file names, numbered duplicates, lookup
// by identifier and the file a resource was made from.
#include "FixtureData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
std::string text (const char* name)
{
    int size = -1;
    const char* data = FixtureData::getNamedResource (name, size);
    return data != nullptr ? std::string (data, (size_t) size) : std::string ("<none:" + std::to_string (size) + ">");
}

TEST (ResourceTable, IdentifiersComeFromFileNames)
{
    // Dots become underscores, while hyphens, spaces and plus signs vanish; a leading digit gains
    // an underscore. Repeated file names count from 2, yet each still reports the plain
    // "sky.frag".
    const struct
    {
        const char* identifier;
        const char* file;
        const char* content;
    } cases[] = {
        { "sky_frag", "sky.frag", "first sky\n" },
        { "sky_frag2", "sky.frag", "second sky\n" },
        { "sky_frag3", "sky.frag", "third sky\n" },
        { "glassdrop_frag", "glass-drop.frag", "drop\n" },
        { "_1x12open_toml", "1x12-open.toml", "box = \"x\"\n" },
        { "oddname1_glsl", "odd name+1.glsl", "odd name\n" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (text (c.identifier), c.content) << c.identifier;
        const char* file = FixtureData::getNamedResourceOriginalFilename (c.identifier);
        ASSERT_NE (file, nullptr) << c.identifier;
        EXPECT_STREQ (file, c.file);
    }
}

TEST (ResourceTable, UnknownNamesFindNothing)
{
    // A file name is no identifier, and "sky_frag4" is one past the last duplicate.
    for (const char* name : { "missing_frag", "sky.frag", "", "sky_frag4" })
    {
        EXPECT_EQ (text (name), "<none:0>") << name;
        EXPECT_EQ (FixtureData::getNamedResourceOriginalFilename (name), nullptr) << name;
    }
    // Nonzero, so the zero expected below must come from the call.
    int size = 7;
    EXPECT_EQ (FixtureData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
    EXPECT_EQ (FixtureData::getNamedResourceOriginalFilename (nullptr), nullptr);
    // Duplicates count separately: three skies plus three others.
    EXPECT_EQ (FixtureData::namedResourceListSize, 6); // a listed file that is missing is left out
}
} // namespace
