/*
 * Checks the lookup functions and parallel lists of three embedded resource sets. The first three
 * tests use the small TestResources set, whose contents are known, to pin down identifiers,
 * misses, a hash collision and list order. The last walks the BinaryData and GuitarCabData lists,
 * looks up each identifier and compares the size found with that of the file in the source tree,
 * so it needs the resources folder at run time.
 */
#include "processor/NamedResources.h"

#include "BinaryData.h"
#include "GuitarCabData.h"
#include "TestResources.h"
#include "CheckoutPaths.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstring>

namespace tw = tonewell;

TEST (Resources, LookupByIdentifierNotByFileName)
{
    // Starting at -1 shows that the lookup itself writes the size.
    int size = -1;
    const char* data = TestResources::getNamedResource ("blues011x15fliptop_toml", size);
    ASSERT_NE (data, nullptr);
    // The 27 counts the 26 visible characters and the newline; the terminating zero lies just past
    // it.
    EXPECT_EQ (size, 27);
    EXPECT_EQ (std::string (data, static_cast<size_t> (size)), "# fixture: a styled preset\n");
    EXPECT_EQ (data[size], 0); // readable as a zero-terminated text

    const struct
    {
        // Two original file names, the identifier of an entry without data, an empty and a null
        // name, and one that shares its hash with a real entry.
        const char* name;
    } misses[] = { { "blues-01-1x15-fliptop.toml" }, { "2x12-ported.toml" }, { "missing_txt" }, { "" }, { nullptr }, { "BB_txt" } };
    for (const auto& miss : misses)
    {
        size = -1;
        EXPECT_EQ (TestResources::getNamedResource (miss.name, size), nullptr) << (miss.name ? miss.name : "null");
        EXPECT_EQ (size, 0);
    }
}

// With 31 h + b, "Aa" gives 65 * 31 + 97 = 2112 and "BB" gives 66 * 31 + 66 = 2112; the shared
// "_txt" suffix keeps them equal.
TEST (Resources, ANameWithTheSameHashIsNotTakenForAnother)
{
    // "Aa" and "BB" hash alike under 31 h + b; only the real name finds the resource.
    EXPECT_EQ (tw::resourceNameHash ("Aa_txt"), tw::resourceNameHash ("BB_txt"));
    int size = 0;
    EXPECT_NE (TestResources::getNamedResource ("Aa_txt", size), nullptr);
    EXPECT_EQ (TestResources::getNamedResource ("BB_txt", size), nullptr);
}

TEST (Resources, TheListsRunInParallelInSetOrder)
{
    ASSERT_EQ (TestResources::namedResourceListSize, 3);
    // Dots become underscores, dashes vanish, and a name starting with a digit gains a leading
    // underscore to be a valid C++ identifier.
    const char* const expectedIds[] = { "blues011x15fliptop_toml", "_2x12ported_toml", "Aa_txt" };
    const char* const expectedFiles[] = { "blues-01-1x15-fliptop.toml", "2x12-ported.toml", "Aa.txt" };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_STREQ (TestResources::namedResourceList[i], expectedIds[i]);
        EXPECT_STREQ (TestResources::originalFilenames[i], expectedFiles[i]);
    }
    // An entry of size 0 still has a symbol pointing at a readable zero, though it is absent from
    // the list above.
    EXPECT_EQ (TestResources::missing_txtSize, 0);
    EXPECT_EQ (TestResources::missing_txt[0], 0);
    EXPECT_EQ (TestResources::_2x12ported_tomlSize, 26);
}

TEST (Resources, TheProductSetsAnswerForTheFilesTheRepositoryCarries)
{
    // The number picks the resource set and also the row of folders searched below.
    for (auto set : { 0, 1 })
    {
        const int count = set == 0 ? BinaryData::namedResourceListSize : GuitarCabData::namedResourceListSize;
        for (int i = 0; i < count; ++i)
        {
            const char* id = set == 0 ? BinaryData::namedResourceList[i] : GuitarCabData::namedResourceList[i];
            const char* file = set == 0 ? BinaryData::originalFilenames[i] : GuitarCabData::originalFilenames[i];
            int size = 0;
            const char* data = set == 0 ? BinaryData::getNamedResource (id, size) : GuitarCabData::getNamedResource (id, size);
            ASSERT_NE (data, nullptr) << id;
            EXPECT_EQ (data[size], 0) << id;
            // The set's own folders, in the order the build searches them.
            const auto root = juce::File (tonewell::test::sourceDir()).getChildFile ("resources");
            // The second set has two folders, so an empty File pads its row and the search skips
            // it.
            const juce::File folders[2][3] = { { root, root.getChildFile ("cabinets"), root.getChildFile ("cabinets/presets/bass") },
                                               { root.getChildFile ("cabinets"), root.getChildFile ("cabinets/presets/guitar"), {} } };
            // Stays empty until the first folder holding the file is found; later matches are
            // ignored.
            juce::File onDisk;
            for (const auto& folder : folders[set])
                if (onDisk == juce::File() && folder != juce::File() && folder.getChildFile (file).existsAsFile())
                    onDisk = folder.getChildFile (file);
            ASSERT_NE (onDisk, juce::File()) << file;
            juce::MemoryBlock bytes;
            onDisk.loadFileAsData (bytes);
            EXPECT_EQ (static_cast<size_t> (size), bytes.getSize()) << file;
        }
    }

    // The description texts are in the repository; a set never answers for the other's name.
    int size = 0;
    EXPECT_NE (BinaryData::getNamedResource ("cabinets_txt", size), nullptr);
    EXPECT_EQ (size, BinaryData::cabinets_txtSize);
    EXPECT_EQ (BinaryData::getNamedResource ("cabinets.txt", size), nullptr);
    EXPECT_NE (GuitarCabData::getNamedResource ("guitarcabinets_txt", size), nullptr);
    EXPECT_EQ (BinaryData::getNamedResource ("guitarcabinets_txt", size), nullptr);
}
