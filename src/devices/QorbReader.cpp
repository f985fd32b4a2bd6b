/*
 * Turns container bytes into plain JSON text, a config with separate tensors, or metadata texts.
 * unpack and decode both let QorbLayout check the bytes, parse the config behind the nesting guard
 * and resolve each index through walkWeightIndices; unpack then writes the values into the
 * document, while decode keeps the indices and puts the weights into vectors of their own.
 * readMeta reads just the metadata block and skips the layout checks. These three catch what the
 * inner functions throw, such as a failed allocation, and return an empty result.
 */
#include "devices/QorbReader.h"

#include "devices/JsonDepth.h"
#include "devices/QorbLayout.h"
#include "devices/QorbRefill.h"
#include "devices/QorbWeightWalk.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

namespace qorb
{
namespace
{
using json = nlohmann::json;
using detail::QorbLayout;

// Strict parse (no comments) of a text already checked by the nesting guard.
std::optional<json> parseGuarded (const char* text, std::size_t size)
{
    if (! jsonDepthOk (text, size))
        return std::nullopt;
    // With exceptions off, a syntax error comes back as a discarded value.
    json value = json::parse (text, text + size, nullptr, false, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

std::vector<std::uint8_t> unpackChecked (const void* data, std::size_t size, std::size_t maxOut)
{
    QorbLayout layout;
    if (! layout.read (data, size, QorbLayout::Reader::unpack, maxOut))
        return {};

    std::vector<float> sequence (static_cast<std::size_t> (layout.weightCount));
    if (! layout.decode (0, layout.weightCount, sequence.data()))
        return {};
    std::vector<TensorView> tensors (layout.tensorCount);
    std::size_t offset = 0;
    for (std::uint32_t t = 0; t < layout.tensorCount; ++t)
    {
        // Tensors lie back to back in sequence: sizes 2 and 3 give views starting at 0 and 2.
        // sequence must outlive the refill.
        tensors[t] = { sequence.data() + offset, layout.tensorSize (t) };
        offset += tensors[t].size;
    }

    std::optional<json> document = parseGuarded (layout.config, layout.configSize);
    if (! document || ! refillWeights (*document, tensors))
        return {};

    // The file size checked by read does not bound this text, because one tensor can be named by
    // several layers and is written out for each.
    const std::string text = document->dump();
    if (text.size() > maxOut)
        return {};
    return std::vector<std::uint8_t> (text.begin(), text.end());
}

Decoded decodeChecked (const void* data, std::size_t size, std::size_t maxWeights)
{
    QorbLayout layout;
    if (! layout.read (data, size, QorbLayout::Reader::decode, maxWeights))
        return {};
    std::optional<json> config = parseGuarded (layout.config, layout.configSize);
    if (! config)
        return {};

    std::uint64_t referenced = 0;
    auto check = [&] (const json& value) {
        std::size_t index = 0;
        if (! detail::tensorIndexOf (value, layout.tensorCount, index))
            return false;
        // A tensor counts once per reference, as refill would write it out each time: with
        // maxWeights 100, a tensor of 60 named twice gives 120 and is refused.
        referenced += layout.tensorSize (static_cast<std::uint32_t> (index));
        return referenced <= maxWeights;
    };
    if (! detail::walkWeightIndices (std::as_const (*config), check))
        return {};

    Decoded decoded;
    decoded.tensors.resize (layout.tensorCount);
    std::uint64_t offset = 0;
    for (std::uint32_t t = 0; t < layout.tensorCount; ++t)
    {
        std::vector<float>& tensor = decoded.tensors[t];
        tensor.resize (layout.tensorSize (t));
        if (! layout.decode (offset, tensor.size(), tensor.data()))
            return {};
        offset += tensor.size();
    }
    decoded.config = std::move (*config);
    decoded.ok = true;
    return decoded;
}

std::string metaText (const json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_boolean())
        return value.get<bool>() ? "true" : "false";
    // Unsigned comes first because is_number_integer is true for it too, and a value above
    // INT64_MAX would turn negative as int64_t.
    if (value.is_number_unsigned())
        return std::to_string (value.get<std::uint64_t>());
    if (value.is_number_integer())
        return std::to_string (value.get<std::int64_t>());
    if (value.is_number_float())
    {
        const double number = value.get<double>();
        // The first call only measures: 1.5 prints as "1.500000", so length is 8, the buffer takes
        // 9 with the terminator, and the resize drops that again.
        const int length = std::snprintf (nullptr, 0, "%.6f", number);
        std::string text (static_cast<std::size_t> (length) + 1, '\0');
        std::snprintf (text.data(), text.size(), "%.6f", number);
        text.resize (static_cast<std::size_t> (length));
        return text;
    }
    // Null, arrays and objects stay JSON text, such as "[1,2]".
    return value.dump();
}
} // namespace

std::vector<std::uint8_t> unpack (const void* data, std::size_t size, std::size_t maxOut)
{
    try
    {
        return unpackChecked (data, size, maxOut);
    }
    catch (...)
    {
        return {};
    }
}

Decoded decode (const void* data, std::size_t size, std::size_t maxWeights)
{
    try
    {
        return decodeChecked (data, size, maxWeights);
    }
    catch (...)
    {
        return {};
    }
}

std::map<std::string, std::string> readMeta (const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*> (data);
    if (bytes == nullptr || size < 10 || std::memcmp (bytes, "QORB", 4) != 0 || bytes[4] < 2)
        return {};
    const std::size_t length = detail::readU16 (bytes + 8);
    // A block cut off by the end of the data is refused as a whole.
    if (length == 0 || 10 + length > size)
        return {};
    try
    {
        const std::optional<json> block = parseGuarded (reinterpret_cast<const char*> (bytes + 10), length);
        if (! block || ! block->is_object())
            return {};
        std::map<std::string, std::string> entries;
        for (auto it = block->begin(); it != block->end(); ++it)
            entries.emplace (it.key(), metaText (it.value()));
        return entries;
    }
    catch (...)
    {
        return {};
    }
}

bool isQorb (const void* data, std::size_t size) noexcept
{
    return data != nullptr && size > 3 && std::memcmp (data, "QORB", 4) == 0;
}
} // namespace qorb
