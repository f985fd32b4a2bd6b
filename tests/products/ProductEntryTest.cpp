// Loads the bundle's C entry with dlopen, as a host without LV2 or VST3 would.
#include "products/ProductEntry.h"

#include "CheckoutPaths.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using Factory = TonewellProductInterface* (*) (const void*);

// Loads the library before each test and hands out its factories by exported name. A test owns the
// record a factory returns: it closes its instances through the record and frees the record last.
class ProductEntry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // RTLD_NOW binds all undefined symbols here, so a missing one fails the load with a
        // dlerror text and not a later call.
        library = dlopen (TONEWELL_PRODUCTS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (library, nullptr) << dlerror();
    }

    void TearDown() override
    {
        // JUCE's statics stay with the library: it is never unloaded, as hosts keep bundles.
    }

    // Gives null when the library exports no such name. The cast is unchecked, so Factory must
    // match the exported signature.
    Factory factory (const char* name) const
    {
        return reinterpret_cast<Factory> (dlsym (library, name));
    }

    // Never closed, so the next SetUp in this process gets the same loaded library, its statics as
    // they were left.
    void* library = nullptr;
};
} // namespace

TEST_F (ProductEntry, BothFactoriesGiveAWorkingRecordForAnyDescription)
{
    for (const char* name : { "TonewellProductFactory", "QuarrybellAmpsFactory" })
    {
        SCOPED_TRACE (name);
        auto make = factory (name);
        ASSERT_NE (make, nullptr);
        const int description = 7;
        // The argument is opaque: null and a pointer to an int must both do, so a factory can't
        // depend on what lies behind it.
        for (const void* argument : { static_cast<const void*> (nullptr), static_cast<const void*> (&description) })
        {
            auto* record = make (argument);
            ASSERT_NE (record, nullptr);
            ASSERT_NE (record->open, nullptr);
            void* instance = nullptr;
            EXPECT_EQ (record->open ("Twel", &instance), 0);
            EXPECT_NE (instance, nullptr);
            record->close (instance);
            // The caller frees the record with free, and only after close, which is called through
            // it.
            std::free (record);
        }
    }
}

TEST_F (ProductEntry, OpensEverySixProductsAndPlaysThem)
{
    auto* record = factory ("TonewellProductFactory") (nullptr);
    ASSERT_NE (record, nullptr);

    const std::pair<const char*, const char*> products[] = {
        { "Twel", "Tonewell" },       { "Mssd", "MossdenAmp" },    { "Brlk", "BrassLarkAmp" },
        { "Tnfc", "TinFinchAmp" },    { "Cpwr", "CopperWrenAmp" }, { "Slvn", "MorrowgateAmp" },
    };
    for (const auto& [code, expected] : products)
    {
        SCOPED_TRACE (code);
        void* instance = nullptr;
        ASSERT_EQ (record->open (code, &instance), 0);

        char name[64] = {};
        // The return value is the length without the terminator, 8 for Tonewell.
        EXPECT_EQ (record->name (instance, name, sizeof name), std::string (expected).size());
        EXPECT_STREQ (name, expected);
        EXPECT_GT (record->parameterCount (instance), 70);

        std::vector<float> left (512), right (512);
        // The phase runs on across the blocks: block 1 starts at sample 512, so the sine has no
        // jump at the seam.
        for (int block = 0; block < 4; ++block)
        {
            for (int i = 0; i < 512; ++i)
                left[(size_t) i] = right[(size_t) i] = 0.2f * std::sin (0.07f * (float) (block * 512 + i));
            // Works in place, both arrays being input and output, hence the refill before each
            // call. The sample rate comes with the call; there is no separate prepare step.
            ASSERT_EQ (record->process (instance, left.data(), right.data(), 512, 48000.0), 0);
            for (int i = 0; i < 512; ++i)
                ASSERT_TRUE (std::isfinite (left[(size_t) i]) && std::isfinite (right[(size_t) i])) << i;
        }
        EXPECT_GE (record->latency (instance), 0);
        record->close (instance);
    }

    // A short name buffer gets a cut, terminated copy and the full length.
    void* instance = nullptr;
    ASSERT_EQ (record->open ("Slvn", &instance), 0);
    // Filled with x, so the terminator has to come from the call. Five bytes hold "Morr" and the
    // zero, and the 13 returned tells the caller that the name was cut.
    char shortName[5] = { 'x', 'x', 'x', 'x', 'x' };
    EXPECT_EQ (record->name (instance, shortName, sizeof shortName), 13u);
    EXPECT_STREQ (shortName, "Morr");
    record->close (instance);
    std::free (record);
}

TEST_F (ProductEntry, UnknownCodesReportTheOpenStatusAndLeaveNoInstance)
{
    auto* record = factory ("QuarrybellAmpsFactory") (nullptr);
    ASSERT_NE (record, nullptr);
    for (const char* code : { "Twxl", "mssd", "Slv", "Slvnn", "", static_cast<const char*> (nullptr) })
    {
        // Starts as a non-null junk pointer, so the check below proves that a failed open clears
        // it.
        void* instance = reinterpret_cast<void*> (0x1);
        EXPECT_EQ (record->open (code, &instance), -10875) << (code != nullptr ? code : "(null)");
        EXPECT_EQ (instance, nullptr);
    }
    // Null pointers are part of the contract: open without a place for the instance and process
    // without an instance return the same status, and close accepts null.
    EXPECT_EQ (record->open ("Twel", nullptr), -10875);
    record->close (nullptr);
    EXPECT_EQ (record->process (nullptr, nullptr, nullptr, 16, 48000.0), -10875);
    std::free (record);
}
