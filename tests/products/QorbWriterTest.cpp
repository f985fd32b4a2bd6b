/*
 * Packs JSON models into a QORB container and checks the bytes, the refusals and the way back.
 * Most tests run text through packText and cut the result with partsOf, which works by offsets and
 * without the reader, so a mistake shared by writer and reader still shows. The last test goes
 * through the reader instead. A refusal is an empty result, and partsOf checks no lengths, so it
 * needs the output of a pack that succeeded.
 */
#include "devices/QorbReader.h"
#include "products/QorbWriter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <string>

namespace
{
using Bytes = std::vector<std::uint8_t>;
using Json = nlohmann::json;

// With default options the values are stored as 32-bit floats, value after value.
Bytes packText (const std::string& text, const qorb::PackOptions& options = {})
{
    return qorb::pack (text.data(), text.size(), options);
}

// Low byte first on any machine. Each byte is widened before its shift, so a top byte of 0x80 or
// more can't run into a sign bit. The caller must make sure that four bytes exist at the offset.
std::uint32_t u32At (const Bytes& b, size_t at)
{
    return (std::uint32_t) b[at] | ((std::uint32_t) b[at + 1] << 8) | ((std::uint32_t) b[at + 2] << 16) | ((std::uint32_t) b[at + 3] << 24);
}

// The container's parts, read by offset.
struct Parts
{
    std::string metadata;
    // The model's JSON with each extracted list replaced by its index into counts.
    std::string config;
    // The length of each list, in the order of those indices. A list may have length 0.
    std::vector<std::uint32_t> counts;
    Bytes weights;
};

// Ten fixed bytes, the last two the metadata length l; the metadata; a 32-bit length j; the
// config; a 32-bit list count n; n lengths; then weights to the end. For {"weights":[1.0,2.0]} l
// is 0 and j is 13, so n lies at 27, its one length at 31, and the weights fill bytes 35 to 42.
Parts partsOf (const Bytes& b)
{
    Parts p;
    const size_t l = (size_t) b[8] | ((size_t) b[9] << 8);
    p.metadata.assign (b.begin() + 10, b.begin() + 10 + (long) l);
    const size_t j = u32At (b, 10 + l);
    p.config.assign (b.begin() + 14 + (long) l, b.begin() + 14 + (long) (l + j));
    const size_t n = u32At (b, 14 + l + j);
    for (size_t i = 0; i < n; ++i)
        p.counts.push_back (u32At (b, 18 + l + j + 4 * i));
    p.weights.assign (b.begin() + 18 + (long) (l + j + 4 * n), b.end());
    return p;
}

qorb::PackOptions withWidth (std::uint8_t width, bool planes)
{
    qorb::PackOptions options;
    // 0 stores 32-bit floats, 1 half floats; a test below has 2 refused.
    options.width = width;
    options.bytePlanes = planes;
    return options;
}

// The value passes through text, but dump writes enough digits to read back the same number, so
// limits such as 0x1p-25 arrive exact.
std::string halfModel (float value)
{
    return "{\"weights\":[" + Json (value).dump() + "]}";
}

// Returns the stored bits of a model's first weight, low byte first.
std::uint16_t halfOf (const std::string& text)
{
    const auto packed = packText (text, withWidth (1, false));
    EXPECT_FALSE (packed.empty()) << text;
    // The expectation above only records a failure and runs on, so this return keeps partsOf away
    // from an empty vector. 0xffff is a NaN pattern that no test expects.
    if (packed.empty())
        return 0xffff;
    const auto w = partsOf (packed).weights;
    return (std::uint16_t) (w[0] | (w[1] << 8));
}
} // namespace

TEST (QorbWriter, HeaderAndWeightSectionsHaveTheDocumentedBytes)
{
    const std::string model = "{\"weights\":[1.0,2.0]}";

    const auto plain = packText (model);
    ASSERT_GE (plain.size(), 10u);
    EXPECT_EQ (std::string (plain.begin(), plain.begin() + 4), "QORB");
    EXPECT_EQ (plain[4], 2);
    EXPECT_EQ (plain[5], 0);
    EXPECT_EQ (plain[6], 0);
    EXPECT_EQ (plain[7], 0);
    const auto parts = partsOf (plain);
    EXPECT_EQ (parts.metadata, "");
    EXPECT_EQ (parts.config, "{\"weights\":0}");
    EXPECT_EQ (parts.counts, std::vector<std::uint32_t> { 2 });
    // 1.0 is 0x3F800000 and 2.0 is 0x40000000, each with its low byte first.
    EXPECT_EQ (parts.weights, (Bytes { 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40 }));

    const auto planes32 = packText (model, withWidth (0, true));
    EXPECT_EQ (planes32[7], 1);
    // With planes, bytes of equal rank stand together: both lowest bytes, then the next two pairs,
    // and at the end the top bytes 3F and 40.
    EXPECT_EQ (partsOf (planes32).weights, (Bytes { 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x3F, 0x40 }));

    const auto planes16 = packText (model, withWidth (1, true));
    EXPECT_EQ (planes16[6], 1);
    // As halves the values are 0x3C00 and 0x4000: the low bytes 00 00 come first, then 3C 40.
    EXPECT_EQ (partsOf (planes16).weights, (Bytes { 0x00, 0x00, 0x3C, 0x40 }));

    const auto half = packText (model, withWidth (1, false));
    EXPECT_EQ (partsOf (half).weights, (Bytes { 0x00, 0x3C, 0x00, 0x40 }));

    EXPECT_TRUE (packText (model, withWidth (2, false)).empty());
}

TEST (QorbWriter, HalfWidthRoundsToNearestEvenAndRefusesOverflow)
{
    EXPECT_EQ (halfOf ("{\"weights\":[65504]}"), 0x7BFF);
    // The next step after 65504 would be 65536, with the midpoint at 65520. This lies just below
    // it and still rounds down to the largest half.
    EXPECT_EQ (halfOf ("{\"weights\":[65519.99]}"), 0x7BFF);
    // Half of the smallest subnormal, 2^-24, so a tie between 0 and 1 that goes to the even 0. The
    // negative one below keeps its sign bit.
    EXPECT_EQ (halfOf (halfModel (0x1p-25f)), 0x0000);
    EXPECT_EQ (halfOf (halfModel (-0x1p-25f)), 0x8000);
    EXPECT_EQ (halfOf (halfModel (0x1.8p-25f)), 0x0001); // above the tie
    EXPECT_EQ (halfOf (halfModel (0x1p-14f)), 0x0400);   // smallest normal
    EXPECT_EQ (halfOf (halfModel (0x1.ff8p-15f)), 0x03FF); // largest subnormal
    EXPECT_EQ (halfOf (halfModel (0x1.ffcp-15f)), 0x0400); // its tie with the smallest normal goes to even
    EXPECT_EQ (halfOf ("{\"weights\":[-0.0]}"), 0x8000);
    EXPECT_EQ (halfOf (halfModel (1.0f + 0x1p-11f)), 0x3C00); // tie to the even mantissa
    // One and a half steps above 1.0, a tie between 0x3C01 and 0x3C02. Even wins again, this time
    // upwards.
    EXPECT_EQ (halfOf (halfModel (1.0f + 3 * 0x1p-11f)), 0x3C02);
    EXPECT_EQ (halfOf ("{\"weights\":[-2.5]}"), 0xC100);

    // Exactly the midpoint, which would round up beyond the largest half. The whole model is
    // refused rather than stored with an infinity; at 32 bits the same value packs.
    EXPECT_TRUE (packText ("{\"weights\":[65520]}", withWidth (1, false)).empty());
    EXPECT_TRUE (packText ("{\"weights\":[-1e6]}", withWidth (1, false)).empty());
    EXPECT_FALSE (packText ("{\"weights\":[65520]}", withWidth (0, false)).empty());
}

TEST (QorbWriter, ExtractsOnlyListsOfNumbersInWalkOrder)
{
    // The parsed object is walked in key order, so a comes before b whatever the text says: a's
    // lists get 0 and 1, b's gets 2 and the one inside d gets 3. Lists with a string or a boolean
    // stay in the config, while an empty list is extracted.
    const std::string model = R"({"b":{"weights":[3,4.5]},"a":[{"weights":[1]},{"weights":[]}],)"
                              R"("c":{"weights":[1,"x"]},"d":{"weights":[{"weights":[7,8,9]}]},"e":{"weights":[true]}})";
    const auto packed = packText (model);
    ASSERT_FALSE (packed.empty());
    const auto parts = partsOf (packed);
    EXPECT_EQ (parts.config, R"({"a":[{"weights":0},{"weights":1}],"b":{"weights":2},"c":{"weights":[1,"x"]},)"
                             R"("d":{"weights":[{"weights":3}]},"e":{"weights":[true]}})");
    EXPECT_EQ (parts.counts, (std::vector<std::uint32_t> { 1, 0, 2, 3 }));
    // 1 + 0 + 2 + 3 values of four bytes each.
    EXPECT_EQ (parts.weights.size(), 6u * 4u);

    const auto none = partsOf (packText ("[1, {\"x\": 2}]"));
    EXPECT_EQ (none.config, "[1,{\"x\":2}]");
    EXPECT_TRUE (none.counts.empty());
    EXPECT_TRUE (none.weights.empty());
}

TEST (QorbWriter, RefusesWhatTheReaderCouldNotRead)
{
    // Opens and closes the given number of arrays; 128 levels are the most that pack accepts.
    auto nested = [] (int depth) { return std::string ((size_t) depth, '[') + std::string ((size_t) depth, ']'); };
    EXPECT_FALSE (packText (nested (128)).empty());
    EXPECT_TRUE (packText (nested (129)).empty());
    // Brackets inside a string are text and don't count as depth.
    EXPECT_FALSE (packText ("{\"s\":\"" + std::string (200, '[') + "\"}").empty());

    // Broken, trailing or commented JSON, invalid UTF-8, and numbers beyond the 32-bit float
    // range, as 1e39 is. A bare number under weights is refused too, since it would read as the
    // index of an extracted list.
    for (const std::string bad : { "", "{", "{} x", "{/* c */}", "{\"a\":1} // c", "{\"a\":\"\xff\"}", "{\"weights\":[1e39]}",
                                   "{\"weights\":[-1e300]}", "{\"weights\":3}", "{\"w\":{\"weights\":0}}" })
        EXPECT_TRUE (packText (bad).empty()) << bad;

    // A container's own config is already packed.
    const auto parts = partsOf (packText ("{\"weights\":[1,2]}"));
    EXPECT_TRUE (packText (parts.config).empty());

    qorb::PackOptions withMeta;
    withMeta.metadata["a"] = "1";
    // Metadata is merged into the root, so the root must be an object. An array or a number
    // refuses it, while null turns into an object.
    EXPECT_TRUE (packText ("[1]", withMeta).empty());
    EXPECT_TRUE (packText ("3", withMeta).empty());
    EXPECT_EQ (partsOf (packText ("null", withMeta)).config, "{\"metadata\":{\"a\":1}}");
    // The first byte of a two-byte UTF-8 sequence with nothing after it.
    withMeta.metadata["b"] = "\xc3";
    EXPECT_TRUE (packText ("{}", withMeta).empty());
    EXPECT_TRUE (qorb::pack (nullptr, 3, {}).empty());
}

TEST (QorbWriter, MetadataIsTypedAndMergedIntoBothPlaces)
{
    qorb::PackOptions options;
    // Text turns into a number or boolean only in its plain form: 007, -18.5 and True stay
    // strings. The value of j is the largest signed 64-bit integer; k is one more and stays a
    // string, so no digit is lost.
    options.metadata = { { "a", "42" }, { "b", "0" }, { "c", "007" }, { "d", "-18.5" }, { "e", "true" }, { "f", "True" },
                         { "g", "1234567890123456789012345" }, { "h", "false" }, { "i", "" }, { "j", "9223372036854775807" },
                         { "k", "9223372036854775808" } };
    const auto packed = packText (R"({"metadata":{"z":"kept","a":"old"},"weights":[1]})", options);
    ASSERT_FALSE (packed.empty());
    const auto parts = partsOf (packed);

    const auto header = Json::parse (parts.metadata);
    EXPECT_EQ (parts.metadata, R"({"a":42,"b":0,"c":"007","d":"-18.5","e":true,"f":"True","g":"1234567890123456789012345",)"
                               R"("h":false,"i":"","j":9223372036854775807,"k":"9223372036854775808"})");
    const auto config = Json::parse (parts.config);
    EXPECT_EQ (config["metadata"]["z"], "kept");
    // Includes a, so the new 42 must have replaced "old", while z, which the options don't name,
    // was kept.
    for (const auto& [key, value] : header.items())
        EXPECT_EQ (config["metadata"][key], value) << key;

    // A metadata member of another kind is replaced by an object.
    qorb::PackOptions one;
    one.metadata["x"] = "y";
    EXPECT_EQ (partsOf (packText (R"({"metadata":5})", one)).config, R"({"metadata":{"x":"y"}})");
}

TEST (QorbWriter, HeaderTextKeepsBelowSixtyFourKilobytes)
{
    // {"k":"<v>"} is 8 bytes around the value.
    qorb::PackOptions fits;
    // 65527 letters and the 8 bytes around them make 65535, the most that the 16-bit length at
    // bytes 8 and 9 can hold.
    fits.metadata["k"] = std::string (65535 - 8, 'v');
    const auto a = packText ("{}", fits);
    ASSERT_FALSE (a.empty());
    EXPECT_EQ ((size_t) a[8] | ((size_t) a[9] << 8), 65535u);

    qorb::PackOptions tooLong;
    tooLong.metadata["k"] = std::string (65536 - 8, 'v');
    const auto b = packText ("{}", tooLong);
    ASSERT_FALSE (b.empty());
    // One letter more no longer fits, so the header text is dropped and its length is 0. Packing
    // still succeeds, and the config keeps the full value.
    EXPECT_EQ (b[8], 0);
    EXPECT_EQ (b[9], 0);
    EXPECT_EQ (Json::parse (partsOf (b).config)["metadata"]["k"].get<std::string>().size(), 65528u);
}

TEST (QorbWriter, EveryLayoutReadsBackThroughTheReader)
{
    const std::string model = R"({"architecture":"WaveNet","config":{"layers":[{"weights":[0.5,-0.25,3]},)"
                              R"({"weights":[1e-3,-7,0.125,2]}]},"weights":[0.1,0.2,-0.3],"metadata":{"name":"amp"}})";
    const auto original = Json::parse (model);

    for (std::uint8_t width : { 0, 1 })
        for (bool planes : { false, true })
        {
            SCOPED_TRACE (testing::Message() << "width " << (int) width << " planes " << planes);
            auto options = withWidth (width, planes);
            options.metadata["gain"] = "3";
            const auto packed = packText (model, options);
            ASSERT_FALSE (packed.empty());
            EXPECT_TRUE (qorb::isQorb (packed.data(), packed.size()));

            const auto decoded = qorb::decode (packed.data(), packed.size(), 1000);
            ASSERT_TRUE (decoded.ok);
            ASSERT_EQ (decoded.tensors.size(), 3u);
            // A copy, in which the weights are still indices until refill puts the numbers back.
            auto config = decoded.config;
            ASSERT_TRUE (decoded.refill (config));

            auto expected = original;
            expected["metadata"]["gain"] = 3;
            // Scaled by the value once that exceeds 1: at half width -7 may be off by 0.014, and
            // 0.125 by 0.002.
            const double tolerance = width == 0 ? 1e-7 : 2e-3;
            const auto& layers = config["config"]["layers"];
            for (size_t l = 0; l < 2; ++l)
            {
                const auto& want = expected["config"]["layers"][l]["weights"];
                ASSERT_EQ (layers[l]["weights"].size(), want.size());
                for (size_t i = 0; i < want.size(); ++i)
                    EXPECT_NEAR (layers[l]["weights"][i].get<double>(), want[i].get<double>(),
                                 tolerance * std::max (1.0, std::fabs (want[i].get<double>())));
            }
            EXPECT_EQ (config["metadata"], expected["metadata"]);
            EXPECT_EQ (config["architecture"], "WaveNet");

            const auto meta = qorb::readMeta (packed.data(), packed.size());
            // The reader's metadata is text again, although the header stores the number 3.
            EXPECT_EQ (meta.at ("gain"), "3");

            const auto unpacked = qorb::unpack (packed.data(), packed.size(), 1 << 20);
            ASSERT_FALSE (unpacked.empty());
            // The unpacked bytes are JSON text with the lists back in place, so the second layer
            // has its four weights and not an index.
            EXPECT_EQ (Json::parse (unpacked.begin(), unpacked.end())["config"]["layers"][1]["weights"].size(), 4u);
        }
}
