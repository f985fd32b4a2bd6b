/*
 * Feeds hand-built containers to the QORB reader and checks the weights, the JSON, the metadata,
 * the limits and the refusals. Many tests start from twoTensorSpec, change a field and send the
 * bytes from buildQorb on. qorb::decode should return the config with its indices and the tensors
 * beside it, while qorb::unpack should return one JSON text with the numbers back in place. Both
 * must agree on what they refuse, but qorb::readMeta is held to looser rules about the header.
 */
#include "devices/JsonDepth.h"
#include "devices/QorbReader.h"

#include "QorbBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using devices_test::buildQorb;
using devices_test::QorbSpec;
using json = nlohmann::json;

// A two-tensor model: one index at the top, one nested in a layer list.
const char* const twoTensorConfig = R"({"architecture":"Test","config":{"layers":[{"weights":1}]},"weights":0})";

// The tensors differ in length and the top-level index comes last in the config text, so a reader
// that numbered tensors by their place in the text would fail. All values are exact in binary,
// which lets the tests compare without a tolerance.
QorbSpec twoTensorSpec()
{
    QorbSpec spec;
    spec.metadata = R"({"name":"Clean"})";
    spec.config = twoTensorConfig;
    spec.tensors = { { 1.5f, -2.25f, 0.125f }, { 3.0f, -0.5f } };
    return spec;
}

// A refusal shows up as empty text and becomes a null value here. Text that is not valid JSON
// makes parse throw, which fails the calling test.
json unpackedJson (const std::vector<std::uint8_t>& bytes, std::size_t maxOut = 1 << 20)
{
    const auto text = qorb::unpack (bytes.data(), bytes.size(), maxOut);
    if (text.empty())
        return json();
    return json::parse (text.begin(), text.end());
}

// The limit of 1,048,576 is far above what these small containers need, so a refusal comes from
// the bytes and not from their size. If the two readers disagree, the expectation fails and the
// result is false.
bool refused (const std::vector<std::uint8_t>& bytes)
{
    const bool unpackRefuses = qorb::unpack (bytes.data(), bytes.size(), 1 << 20).empty();
    const bool decodeRefuses = ! qorb::decode (bytes.data(), bytes.size(), 1 << 20).ok;
    EXPECT_EQ (unpackRefuses, decodeRefuses) << "unpack and decode disagree";
    return unpackRefuses && decodeRefuses;
}

TEST (QorbReader, DecodesEveryFieldOfAVersion2Container)
{
    const auto bytes = buildQorb (twoTensorSpec());

    const qorb::Decoded decoded = qorb::decode (bytes.data(), bytes.size(), 1000);
    ASSERT_TRUE (decoded.ok);
    EXPECT_EQ (decoded.config, json::parse (twoTensorConfig)) << "indices stay in the config";
    ASSERT_EQ (decoded.tensors.size(), 2u);
    EXPECT_EQ (decoded.tensors[0], (std::vector<float> { 1.5f, -2.25f, 0.125f }));
    EXPECT_EQ (decoded.tensors[1], (std::vector<float> { 3.0f, -0.5f }));

    // Index 0 stands at the top and index 1 in the layer, so each list must land where its index
    // was, not in file order.
    const json unpacked = unpackedJson (bytes);
    EXPECT_EQ (unpacked["weights"], json ({ 1.5, -2.25, 0.125 }));
    EXPECT_EQ (unpacked["config"]["layers"][0]["weights"], json ({ 3.0, -0.5 }));
    EXPECT_EQ (unpacked["architecture"], "Test");

    EXPECT_EQ (qorb::readMeta (bytes.data(), bytes.size()), (std::map<std::string, std::string> { { "name", "Clean" } }));
}

// Widths and byte planes: the same weights come back from every layout.
class QorbLayouts : public testing::TestWithParam<std::tuple<int, int, int>>
{
};

// The config stays the same for both widths, so the shapes must match too: three values in tensor
// 0 and two in tensor 1.
TEST_P (QorbLayouts, WeightsComeBackFromEveryLayout)
{
    const auto [version, width, flags] = GetParam();
    QorbSpec spec = twoTensorSpec();
    spec.version = version;
    spec.width = width;
    spec.flags = flags;
    std::vector<std::vector<float>> expected = spec.tensors;
    if (width == 1)
    {
        // 1, -2, 65504 (largest half), 2^-24 (smallest subnormal), -0.
        spec.halves = { { 0x3C00, 0xC000, 0x7BFF }, { 0x0001, 0x8000 } };
        spec.tensors.clear();
        expected = { { 1.0f, -2.0f, 65504.0f }, { std::ldexp (1.0f, -24), -0.0f } };
    }
    const auto bytes = buildQorb (spec);

    const qorb::Decoded decoded = qorb::decode (bytes.data(), bytes.size(), 1000);
    ASSERT_TRUE (decoded.ok);
    EXPECT_EQ (decoded.tensors, expected);
    // -0 and 0 compare equal, so the comparison of the vectors cannot see a lost sign. With 32-bit
    // weights the same element is -0.5, whose sign bit is set as well.
    EXPECT_TRUE (std::signbit (decoded.tensors[1][1])) << "the sign of zero is kept";

    const json unpacked = unpackedJson (bytes);
    // Stops here on a refusal, because reading a key from a constant null value would throw.
    ASSERT_FALSE (unpacked.is_null());
    EXPECT_EQ (unpacked["weights"].get<std::vector<float>>(), expected[0]);
    EXPECT_EQ (unpacked["config"]["layers"][0]["weights"].get<std::vector<float>>(), expected[1]);
}

// Twelve layouts. Flags of 0xFE set every bit but the plane bit, so the reader must take the
// weights as not split and ignore the other bits.
INSTANTIATE_TEST_SUITE_P (VersionWidthPlanes, QorbLayouts,
                          testing::Combine (testing::Values (1, 2), testing::Values (0, 1), testing::Values (0, 1, 0xFE)));

TEST (QorbReader, BytePlanesSpanTheWholeWeightBlock)
{
    // Two 16-bit tensors {1.0} and {-2.0, 0.5} written by hand: all low bytes, then all
    // high bytes (0x3C00, 0xC000, 0x3800).
    const std::string config = R"({"a":{"weights":0},"b":{"weights":1}})";
    // Version 1, reserved 0, 16-bit width, planes on. Version 1 has no metadata length, so the
    // config length follows at once.
    std::vector<std::uint8_t> bytes = { 'Q', 'O', 'R', 'B', 1, 0, 1, 1 };
    devices_test::putU32 (bytes, static_cast<std::uint32_t> (config.size()));
    bytes.insert (bytes.end(), config.begin(), config.end());
    // The tensor count, then the sizes 1 and 2; all sizes stand before the first weight byte.
    devices_test::putU32 (bytes, 2);
    devices_test::putU32 (bytes, 1);
    devices_test::putU32 (bytes, 2);
    // The high byte of value i lies three places after its low byte, because the block holds three
    // values. A reader that split planes per tensor would take the first two bytes as 0x0000 and
    // get 0 for the first weight instead of 1.
    bytes.insert (bytes.end(), { 0x00, 0x00, 0x00, 0x3C, 0xC0, 0x38 });

    const qorb::Decoded decoded = qorb::decode (bytes.data(), bytes.size(), 10);
    ASSERT_TRUE (decoded.ok);
    EXPECT_EQ (decoded.tensors[0], (std::vector<float> { 1.0f }));
    EXPECT_EQ (decoded.tensors[1], (std::vector<float> { -2.0f, 0.5f }));
}

TEST (QorbReader, RefusesDamagedContainers)
{
    const auto good = buildQorb (twoTensorSpec());
    // The unedited file must pass first, or the refusals below would prove nothing about the
    // edits.
    ASSERT_FALSE (refused (good));

    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // Patches one byte of the finished file and leaves the rest as it was, so lengths can be made
    // to contradict the content. Offsets 0 to 3 hold the magic, 4 the version, 5 the reserved
    // byte, 6 the width, 7 the flags, and 8 and 9 the metadata length.
    auto edited = [&good] (std::size_t at, std::uint8_t value) {
        auto bytes = good;
        bytes[at] = value;
        return bytes;
    };
    // Changes the spec before the file is built, so all lengths fit and only the content can be
    // the reason for a refusal.
    auto withSpec = [] (auto change) {
        QorbSpec spec = twoTensorSpec();
        change (spec);
        return buildQorb (spec);
    };
    // Eight header bytes and two length bytes come before the metadata. With its 16 characters the
    // config length starts at 26, and its highest byte is at 29.
    const std::size_t configLengthAt = 10 + twoTensorSpec().metadata.size();
    // Setting byte 9 to 0xff raises the metadata length from 16 to 65,296, and 0x10 in the top
    // byte of the config length adds 268,435,456. The cut at 12 falls inside the metadata, which
    // starts at 10, and the cut at 40 inside the config, which starts at 30. Index 2 is one past
    // the end, as the spec has two tensors.
    std::vector<Case> cases = {
        { "empty", {} },
        { "bad magic", edited (0, 'X') },
        { "magic only", { 'Q', 'O', 'R', 'B' } },
        { "seven bytes", { 'Q', 'O', 'R', 'B', 2, 0, 0 } },
        { "version 0", edited (4, 0) },
        { "version 3", edited (4, 3) },
        { "reserved byte set", edited (5, 1) },
        { "width code 2", edited (6, 2) },
        { "metadata longer than the file", edited (9, 0xff) },
        { "config longer than the file", edited (configLengthAt + 3, 0x10) },
        { "one trailing byte", [&] { auto b = good; b.push_back (0); return b; }() },
        { "one byte missing", std::vector<std::uint8_t> (good.begin(), good.end() - 1) },
        { "truncated in the header", std::vector<std::uint8_t> (good.begin(), good.begin() + 12) },
        { "truncated in the config", std::vector<std::uint8_t> (good.begin(), good.begin() + 40) },
        { "not finite (32-bit)", withSpec ([] (QorbSpec& s) { s.tensors[1][0] = INFINITY; }) },
        { "NaN (32-bit)", withSpec ([] (QorbSpec& s) { s.tensors[0][2] = NAN; }) },
        { "exponent 31 (16-bit)", withSpec ([] (QorbSpec& s) { s.width = 1; s.halves = { { 0, 0, 0 }, { 0x7C00, 0 } }; }) },
        { "index -1", withSpec ([] (QorbSpec& s) { s.config = R"({"weights":-1})"; }) },
        { "index equal to the count", withSpec ([] (QorbSpec& s) { s.config = R"({"weights":2})"; }) },
        { "config not JSON", withSpec ([] (QorbSpec& s) { s.config = R"({"weights":0)"; }) },
        { "config with a comment", withSpec ([] (QorbSpec& s) { s.config = R"({"weights":0 /* x */})"; }) },
        { "config nested 129 deep", withSpec ([] (QorbSpec& s) { s.config = std::string (129, '[') + std::string (129, ']'); }) },
    };
    for (const Case& c : cases)
        EXPECT_TRUE (refused (c.bytes)) << c.what;
}

TEST (QorbReader, NestingIsCountedOutsideStringsOnly)
{
    // 128 levels is the deepest that passes; one more pair of brackets must fail.
    const std::string deepest = std::string (128, '[') + std::string (128, ']');
    EXPECT_TRUE (qorb::jsonDepthOk (deepest.data(), deepest.size()));
    const std::string tooDeep = "[" + deepest + "]";
    EXPECT_FALSE (qorb::jsonDepthOk (tooDeep.data(), tooDeep.size()));

    // Brackets inside strings, also after an escaped quote, do not count.
    const std::string quoted = std::string (127, '[') + R"(["\"[[[[", "{{{\\"])" + std::string (127, ']');
    // The 127 brackets and the list itself already make 128, so a single bracket counted from a
    // string would refuse the text. The second string ends in an escaped backslash, so the quote
    // after it does close the string.
    EXPECT_TRUE (qorb::jsonDepthOk (quoted.data(), quoted.size()));
    // Closing brackets never take the count below 0.
    const std::string closers = std::string (200, ']') + deepest;
    // An unsigned count that wrapped below 0 would be far over the limit here. The text is not
    // valid JSON, which shows that only the depth is judged.
    EXPECT_TRUE (qorb::jsonDepthOk (closers.data(), closers.size()));

    QorbSpec spec;
    // The object is the 128th level, so braces count like square brackets.
    spec.config = std::string (127, '[') + R"({"weights":0})" + std::string (127, ']');
    spec.tensors = { { 1.0f } };
    const auto bytes = buildQorb (spec);
    EXPECT_TRUE (qorb::decode (bytes.data(), bytes.size(), 10).ok) << "128 levels are accepted";
}

TEST (QorbReader, WeightLimitsCountTheFileAndEveryReference)
{
    QorbSpec spec;
    spec.config = R"({"a":{"weights":0},"b":{"weights":0}})";
    spec.tensors = { { 1.0f, 2.0f, 3.0f } };
    const auto bytes = buildQorb (spec);
    // Two references to a tensor of three weights make 6, which just fits. A limit of 5 fails
    // although the file itself stores only 3.
    EXPECT_TRUE (qorb::decode (bytes.data(), bytes.size(), 6).ok);
    EXPECT_FALSE (qorb::decode (bytes.data(), bytes.size(), 5).ok) << "a tensor referenced twice counts twice";
    EXPECT_FALSE (qorb::decode (bytes.data(), bytes.size(), 2).ok) << "three weights in the file";
}

TEST (QorbReader, UnpackKeepsItsOutputLimit)
{
    const auto bytes = buildQorb (twoTensorSpec());
    // Measured under a wide limit first. The exact length must then pass, and one byte less must
    // give nothing at all, not a shortened text.
    const std::size_t length = qorb::unpack (bytes.data(), bytes.size(), 1 << 20).size();
    ASSERT_GT (length, 0u);
    EXPECT_EQ (qorb::unpack (bytes.data(), bytes.size(), length).size(), length);
    EXPECT_TRUE (qorb::unpack (bytes.data(), bytes.size(), length - 1).empty());

    // The file after its header may exceed the limit by at most 4096 bytes: a large
    // tensor that the config never names makes the file big and the text small.
    QorbSpec big;
    big.config = R"({"weights":0})";
    big.tensors = { { 0.0f }, std::vector<float> (2000, 0.0f) };
    const auto file = buildQorb (big);
    // The 10 bytes taken off are the fixed header and the length of the empty metadata. What
    // remains is 4 + 13 for the config, 4 for the count, 8 for the sizes and 8,004 for the
    // weights, 8,033 in all. A limit of 3,937 is exceeded by exactly 4,096 and passes; 3,936 is
    // one too small. The unpacked text fits either limit easily.
    const std::size_t rest = file.size() - 10;
    EXPECT_FALSE (qorb::unpack (file.data(), file.size(), rest - 4096).empty());
    EXPECT_TRUE (qorb::unpack (file.data(), file.size(), rest - 4097).empty());
}

TEST (QorbReader, OnlyIntegerWeightsAreIndices)
{
    QorbSpec spec;
    // 2.0 is a number but not a JSON integer, so it stays as it is, like the text and the
    // ready-made list. Only 1 and 0 are indices here.
    spec.config = R"({"float":{"weights":2.0},"text":{"weights":"0"},"empty":{"weights":1},"list":{"weights":[7]},"used":{"weights":0}})";
    spec.tensors = { { 0.5f }, {} };
    const auto bytes = buildQorb (spec);
    const json unpacked = unpackedJson (bytes);
    EXPECT_EQ (unpacked["float"]["weights"], 2.0);
    EXPECT_EQ (unpacked["text"]["weights"], "0");
    EXPECT_EQ (unpacked["empty"]["weights"], json::array()) << "a tensor of size 0 refills as an empty list";
    EXPECT_EQ (unpacked["list"]["weights"], json ({ 7 }));
    EXPECT_EQ (unpacked["used"]["weights"], json ({ 0.5 }));

    const qorb::Decoded decoded = qorb::decode (bytes.data(), bytes.size(), 10);
    ASSERT_TRUE (decoded.ok);
    // Comparing addresses shows that weightsOf points into the decoded tensors and makes no copy,
    // so the pointer is good only while those tensors are.
    EXPECT_EQ (decoded.weightsOf (decoded.config["used"]), &decoded.tensors[0]);
    EXPECT_EQ (decoded.weightsOf (decoded.config["empty"]), &decoded.tensors[1]);
    // No index gives a null pointer, and so does a value that is not an object or an index outside
    // 0 and 1.
    for (const char* key : { "float", "text", "list" })
        EXPECT_EQ (decoded.weightsOf (decoded.config[key]), nullptr) << key;
    EXPECT_EQ (decoded.weightsOf (json::array()), nullptr);
    EXPECT_EQ (decoded.weightsOf (json::parse (R"({"weights":-1})")), nullptr);
    EXPECT_EQ (decoded.weightsOf (json::parse (R"({"weights":2})")), nullptr);

    // refill changes its argument in place, so it works on a copy; the result must equal what
    // unpack wrote.
    json config = decoded.config;
    EXPECT_TRUE (decoded.refill (config));
    EXPECT_EQ (config, unpacked);
    // Index 5 sits inside a list, so the refusal also shows that refill walks into lists.
    json bad = json::parse (R"({"x":[{"weights":5}]})");
    EXPECT_FALSE (decoded.refill (bad));
}

TEST (QorbReader, HalvesDecodeExactly)
{
    struct Case
    {
        std::uint16_t half;
        float value;
    };
    // Below 0x0400 a half is its low ten bits times 2^-24, so 0x03FF is 1023 * 2^-24; 0x0400 is
    // the first normal value. 0x3555 has exponent 13 and fraction 341, which gives 2^-2 * (1 +
    // 341/1024) = 0.333251953125. Each half fits a float exactly, so no tolerance is needed.
    const Case cases[] = {
        { 0x0001, std::ldexp (1.0f, -24) }, { 0x03FF, 1023.0f * std::ldexp (1.0f, -24) },
        { 0x0400, std::ldexp (1.0f, -14) }, { 0x3555, 0.333251953125f },
        { 0x7BFF, 65504.0f },              { 0x8001, -std::ldexp (1.0f, -24) },
        { 0x2E66, 0.0999755859375f },      { 0xFBFF, -65504.0f },
    };
    QorbSpec spec;
    spec.width = 1;
    spec.config = R"({"weights":0})";
    spec.halves.emplace_back();
    for (const Case& c : cases)
        spec.halves[0].push_back (c.half);
    const auto bytes = buildQorb (spec);
    const qorb::Decoded decoded = qorb::decode (bytes.data(), bytes.size(), 100);
    ASSERT_TRUE (decoded.ok);
    for (std::size_t i = 0; i < std::size (cases); ++i)
        EXPECT_EQ (decoded.tensors[0][i], cases[i].value) << std::hex << cases[i].half;
}

TEST (QorbReader, MetadataReadsAsText)
{
    QorbSpec spec = twoTensorSpec();
    // Covers each kind of JSON value. Fractions come out with six decimals, strings lose their
    // quotes, and lists, flags and null keep their JSON form. The value of "big" is 2^64 - 1,
    // which a signed 64-bit conversion could not hold.
    spec.metadata = R"({"loudness":-18.5,"count":3,"flag":true,"list":["a"],"none":null,"name":"Brit 800","big":18446744073709551615,"low":-7})";
    const auto bytes = buildQorb (spec);
    const std::map<std::string, std::string> expected = {
        { "loudness", "-18.500000" }, { "count", "3" },     { "flag", "true" },
        { "list", R"(["a"])" },       { "none", "null" },   { "name", "Brit 800" },
        { "big", "18446744073709551615" }, { "low", "-7" },
    };
    EXPECT_EQ (qorb::readMeta (bytes.data(), bytes.size()), expected);

    auto metaOf = [] (QorbSpec s) {
        const auto b = buildQorb (s);
        return qorb::readMeta (b.data(), b.size());
    };
    // buildQorb leaves the metadata out for version 1, although the spec still carries it.
    QorbSpec v1 = twoTensorSpec();
    v1.version = 1;
    EXPECT_TRUE (metaOf (v1).empty()) << "version 1 has no metadata";
    QorbSpec empty = twoTensorSpec();
    empty.metadata.clear();
    EXPECT_TRUE (metaOf (empty).empty());
    QorbSpec notObject = twoTensorSpec();
    notObject.metadata = "[1]";
    EXPECT_TRUE (metaOf (notObject).empty());
    QorbSpec tooDeep = twoTensorSpec();
    // The object adds a level to the 128 lists, one more than the limit.
    tooDeep.metadata = R"({"a":)" + std::string (128, '[') + std::string (128, ']') + "}";
    EXPECT_TRUE (metaOf (tooDeep).empty());

    // A newer version or odd header bytes do not stop the metadata from being read.
    QorbSpec v3 = twoTensorSpec();
    // The version decides only whether the metadata field is written, and it sits at the same
    // place for 3 as for 2. The same bytes must still be refused as a model below.
    v3.version = 3;
    v3.width = 7;
    v3.reserved = 9;
    EXPECT_EQ (metaOf (v3), (std::map<std::string, std::string> { { "name", "Clean" } }));
    const auto v3bytes = buildQorb (v3);
    EXPECT_TRUE (refused (v3bytes));
}

TEST (QorbReader, RecognisesTheMagic)
{
    const char text[] = "QORB";
    // The length is checked as well as the letters, a null pointer gives false, and the magic
    // counts only at the very start.
    EXPECT_TRUE (qorb::isQorb (text, 4));
    EXPECT_FALSE (qorb::isQorb (text, 3));
    EXPECT_FALSE (qorb::isQorb (nullptr, 4));
    EXPECT_FALSE (qorb::isQorb ("{\"QORB", 6));
}
} // namespace
