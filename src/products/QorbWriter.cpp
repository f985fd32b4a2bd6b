/*
 * Turns the JSON text of a model into one binary container in memory. The text is checked for
 * depth and parsed, the caller's metadata is merged in, and numeric "weights" lists are moved out
 * of the tree, leaving their index behind. What remains is stored as compact JSON, followed by the
 * list sizes and the weight bytes. Merging comes before the dump, so the entries reach the stored
 * model as well as the header. Helpers refuse input by exception or flag, and pack turns both into
 * an empty vector.
 */
#include "products/QorbWriter.h"

#include "devices/JsonDepth.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace qorb
{
namespace
{
using Json = nlohmann::json;
using Tensors = std::vector<std::vector<float>>;

// Thrown inside the guarded part of pack for input the format refuses.
struct Refused
{
};

std::string compact (const Json& value)
{
    // The strict handler throws on invalid UTF-8. The parser has already checked the model text,
    // so what can still fail here is the caller's metadata.
    return value.dump (-1, ' ', false, Json::error_handler_t::strict);
}

// "true", "false" and plain decimal integers become typed values; all else stays text.
Json typedValue (const std::string& text)
{
    if (text == "true")
        return true;
    if (text == "false")
        return false;

    const bool digits = ! text.empty() && text.find_first_not_of ("0123456789") == std::string::npos;
    // "0" becomes the number 0, but "007" stays text, since a number would lose its zeros. A minus
    // sign is no digit, so "-5" stays text too.
    if (digits && (text.size() == 1 || text[0] != '0'))
    {
        std::int64_t value = 0;
        for (char c : text)
        {
            const int digit = c - '0';
            // Tested before multiplying, because signed overflow is undefined. After
            // 922337203685477580 a final 7 gives exactly the largest value and passes, while an 8
            // lowers the limit to 922337203685477579 and the text is returned.
            if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10)
                return text; // too large for 64 bits
            value = value * 10 + digit;
        }
        return value;
    }
    return text;
}

// Merges the entries into the model's "metadata" and returns the header text.
std::string mergeMetadata (Json& root, const std::map<std::string, std::string>& entries)
{
    if (root.is_null())
        root = Json::object();
    if (! root.is_object())
        throw Refused {};

    // Indexing adds a null member when the key is absent, so absent and non-object metadata are
    // both replaced; an existing object keeps its other keys.
    auto& metadata = root["metadata"];
    if (! metadata.is_object())
        metadata = Json::object();

    Json header = Json::object();
    for (const auto& [key, text] : entries)
    {
        const auto value = typedValue (text);
        metadata[key] = value;
        header[key] = value;
    }

    auto headerText = compact (header);
    if (headerText.size() >= 65536)
        return {}; // too long for the header; the model keeps the entries
    return headerText;
}

bool allNumbers (const Json& array)
{
    // An empty list passes and becomes a tensor without weights.
    for (const auto& element : array)
        if (! element.is_number())
            return false;
    return true;
}

float toFloat (const Json& number)
{
    float value;
    // Unsigned is tested first because is_number_integer is true for unsigned values too, and one
    // above the signed range must not be read as signed.
    if (number.is_number_unsigned())
        value = static_cast<float> (number.get<std::uint64_t>());
    else if (number.is_number_integer())
        value = static_cast<float> (number.get<std::int64_t>());
    else
    {
        const double d = number.get<double>();
        // Beyond the float range the conversion is not defined: treat it as not finite.
        if (! std::isfinite (d) || std::fabs (d) > static_cast<double> (std::numeric_limits<float>::max()) * (1.0 + 0x1p-24))
            throw Refused {};
        value = static_cast<float> (d);
    }
    // A double slightly above the largest float can pass the range test and still round to
    // infinity.
    if (! std::isfinite (value))
        throw Refused {};
    return value;
}

// Depth first, arrays in element order and objects in key order: every "weights" list of
// numbers becomes a tensor and its index.
void extractWeights (Json& node, Tensors& tensors)
{
    if (node.is_array())
    {
        for (auto& element : node)
            extractWeights (element, tensors);
        return;
    }
    if (! node.is_object())
        return;

    for (auto it = node.begin(); it != node.end(); ++it)
    {
        auto& value = it.value();
        if (it.key() == "weights")
        {
            if (value.is_number_integer())
                throw Refused {}; // already packed
            if (value.is_array() && allNumbers (value))
            {
                std::vector<float> tensor;
                tensor.reserve (value.size());
                for (const auto& element : value)
                    tensor.push_back (toFloat (element));
                if (tensor.size() > std::numeric_limits<std::uint32_t>::max())
                    throw Refused {};
                tensors.push_back (std::move (tensor));
                // The walk order fixes the order of the stored weights:
                // {"b":{"weights":[1,2]},"a":{"weights":[3]}} visits "a" first, so "a" gets 0 and
                // "b" gets 1.
                value = static_cast<std::uint64_t> (tensors.size() - 1);
                continue;
            }
        }
        extractWeights (value, tensors);
    }
}

// IEEE binary16 of a float, rounded to nearest with ties to even; none when the rounded
// magnitude is not finite.
std::optional<std::uint16_t> toHalf (float value)
{
    if (! std::isfinite (value))
        return std::nullopt;

    std::uint32_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    const auto sign = static_cast<std::uint16_t> ((bits >> 16) & 0x8000u);
    const float magnitude = std::fabs (value);

    // 65520 lies halfway between 65504, the largest finite half, and 65536; the tie would round up
    // to infinity.
    if (magnitude >= 65520.0f)
        return std::nullopt;

    if (magnitude < 0x1p-14f)
    {
        // Subnormal: a whole number of 2^-24 steps (exact scaling, nearest-even rounding).
        const auto steps = static_cast<std::uint16_t> (std::nearbyint (magnitude * 0x1p24f));
        // Rounding up to 1024 steps gives 0x0400, which is already the bit pattern of the smallest
        // normal half, 2^-14.
        return static_cast<std::uint16_t> (sign | steps);
    }

    // The magnitude is at least 2^-14 and below 65520 here, so the rebased exponent lies in 1 to
    // 30. For 1.0 it is 15, giving 0x3C00.
    const auto exponent = static_cast<std::uint32_t> (((bits >> 23) & 0xffu) - 127 + 15);
    std::uint32_t mantissa = (bits & 0x7fffffu) >> 13;
    const std::uint32_t rest = bits & 0x1fffu;
    std::uint32_t half = (exponent << 10) | mantissa;
    // Of the 13 dropped bits, 0x1000 is exactly half a step. 1 + 2^-11 has the even mantissa 0 and
    // stays 0x3C00; 1 + 3 * 2^-11 has the odd mantissa 1 and becomes 0x3C02.
    if (rest > 0x1000u || (rest == 0x1000u && (mantissa & 1u) != 0))
        ++half; // a mantissa overflow carries into the exponent
    return static_cast<std::uint16_t> (sign | half);
}

void appendU32 (std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back (static_cast<std::uint8_t> (value >> (8 * i)));
}

// Each weight's bytes, least significant first, `width` bytes a weight.
std::vector<std::uint8_t> weightBytes (const Tensors& tensors, std::uint8_t widthCode, bool& ok)
{
    const int bytesPerWeight = widthCode == 0 ? 4 : 2;
    std::size_t total = 0;
    for (const auto& tensor : tensors)
        total += tensor.size();

    std::vector<std::uint8_t> bytes;
    bytes.reserve (total * (std::size_t) bytesPerWeight);
    for (const auto& tensor : tensors)
        for (float weight : tensor)
        {
            std::uint32_t word;
            if (widthCode == 0)
                std::memcpy (&word, &weight, sizeof word);
            else if (auto half = toHalf (weight))
                word = *half;
            else
            {
                // The flag is needed because a model without weights gives an empty result as
                // well.
                ok = false;
                return {};
            }
            for (int b = 0; b < bytesPerWeight; ++b)
                bytes.push_back (static_cast<std::uint8_t> (word >> (8 * b)));
        }
    return bytes;
}

// Byte k of every weight together, plane after plane.
std::vector<std::uint8_t> toPlanes (const std::vector<std::uint8_t>& interleaved, int bytesPerWeight)
{
    const std::size_t count = interleaved.size() / (std::size_t) bytesPerWeight;
    std::vector<std::uint8_t> planes (interleaved.size());
    // Two weights of two bytes go from a0 a1 b0 b1 to a0 b0 a1 b1.
    for (std::size_t i = 0; i < count; ++i)
        for (int b = 0; b < bytesPerWeight; ++b)
            planes[(std::size_t) b * count + i] = interleaved[i * (std::size_t) bytesPerWeight + (std::size_t) b];
    return planes;
}
} // namespace

std::vector<std::uint8_t> pack (const void* json, std::size_t size, const PackOptions& options)
{
    if (json == nullptr && size != 0)
        return {};
    // Has to come before the walk: extractWeights calls itself for each nesting level, so the
    // depth must be bounded first.
    if (! jsonDepthOk (json, size))
        return {};

    std::string metadataText;
    std::string configText;
    Tensors tensors;
    try
    {
        const auto* text = static_cast<const char*> (json);
        auto root = Json::parse (text, text + size, nullptr, true, false);
        if (! options.metadata.empty())
            metadataText = mergeMetadata (root, options.metadata);
        extractWeights (root, tensors);
        configText = compact (root);
    }
    catch (const std::bad_alloc&)
    {
        return {};
    }
    catch (const Json::exception&)
    {
        return {};
    }
    catch (const Refused&)
    {
        return {};
    }

    // weightBytes takes each non-zero code as 16-bit, so other codes are turned away here.
    if (options.width > 1)
        return {};
    if (configText.size() > std::numeric_limits<std::uint32_t>::max() || tensors.size() > std::numeric_limits<std::uint32_t>::max())
        return {};

    bool ok = true;
    auto weights = weightBytes (tensors, options.width, ok);
    if (! ok)
        return {};
    if (options.bytePlanes)
        weights = toPlanes (weights, options.width == 0 ? 4 : 2);

    std::vector<std::uint8_t> body;
    appendU32 (body, static_cast<std::uint32_t> (configText.size()));
    body.insert (body.end(), configText.begin(), configText.end());
    appendU32 (body, static_cast<std::uint32_t> (tensors.size()));
    // The weight block has no length of its own; its size follows from these counts times the
    // bytes per weight.
    for (const auto& tensor : tensors)
        appendU32 (body, static_cast<std::uint32_t> (tensor.size()));
    body.insert (body.end(), weights.begin(), weights.end());

    std::vector<std::uint8_t> out { 'Q', 'O', 'R', 'B', 2, 0, options.width, static_cast<std::uint8_t> (options.bytePlanes ? 1 : 0) };
    // Low byte first: 300 is stored as 2C 01. mergeMetadata keeps the size below 65536, and
    // without entries it is 0.
    out.push_back (static_cast<std::uint8_t> (metadataText.size() & 0xff));
    out.push_back (static_cast<std::uint8_t> (metadataText.size() >> 8));
    out.insert (out.end(), metadataText.begin(), metadataText.end());
    out.insert (out.end(), body.begin(), body.end());
    return out;
}
} // namespace qorb
