/*
 * Turns a plain description of a QORB container into bytes, laid out as header, config text,
 * tensor count, tensor sizes and one weight block. containerOf starts a step earlier: it moves the
 * number lists of a model document into a QorbSpec and passes that to buildQorb, which does all
 * the writing. Nothing is checked on the way, so a spec with an unknown version or width still
 * yields a file, and the refusal tests depend on that.
 */
#pragma once

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Hand-built QORB containers for the tests: every header field can be set, and the
// weight block is laid out by width and byte planes.
namespace devices_test
{
struct QorbSpec
{
    int version = 2;
    int reserved = 0;
    // The byte is stored as given, but buildQorb takes its weights from halves only for 1; a width
    // of 7 is written with 32-bit patterns from tensors.
    int width = 0; // 0 = 32-bit, 1 = 16-bit (raw patterns in halves)
    int flags = 0; // bit 0 = byte planes
    std::string metadata;
    std::string config;
    std::vector<std::vector<float>> tensors;          // width 0
    std::vector<std::vector<std::uint16_t>> halves;   // width 1
};

// Low byte first: 0x3C00 goes out as 00 3C.
inline void putU16 (std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back (static_cast<std::uint8_t> (v & 0xff));
    out.push_back (static_cast<std::uint8_t> ((v >> 8) & 0xff));
}

inline void putU32 (std::vector<std::uint8_t>& out, std::uint32_t v)
{
    putU16 (out, v & 0xffff);
    putU16 (out, v >> 16);
}

// Copying the bytes keeps the exact pattern, so NaN, infinity and -0 reach the file unchanged.
inline std::uint32_t bitsOf (float f)
{
    std::uint32_t bits;
    std::memcpy (&bits, &f, sizeof bits);
    return bits;
}

inline std::vector<std::uint8_t> buildQorb (const QorbSpec& spec)
{
    std::vector<std::uint8_t> out = { 'Q', 'O', 'R', 'B' };
    out.push_back (static_cast<std::uint8_t> (spec.version));
    out.push_back (static_cast<std::uint8_t> (spec.reserved));
    out.push_back (static_cast<std::uint8_t> (spec.width));
    out.push_back (static_cast<std::uint8_t> (spec.flags));
    // Version 1 has no length field here, not even a zero one, so its config length sits at offset
    // 8.
    if (spec.version >= 2)
    {
        putU16 (out, static_cast<std::uint32_t> (spec.metadata.size()));
        out.insert (out.end(), spec.metadata.begin(), spec.metadata.end());
    }
    putU32 (out, static_cast<std::uint32_t> (spec.config.size()));
    out.insert (out.end(), spec.config.begin(), spec.config.end());

    // One sequence of raw patterns, tensors in index order.
    std::vector<std::uint32_t> sequence;
    const bool half = spec.width == 1;
    const std::size_t tensorCount = half ? spec.halves.size() : spec.tensors.size();
    putU32 (out, static_cast<std::uint32_t> (tensorCount));
    for (std::size_t t = 0; t < tensorCount; ++t)
    {
        const std::size_t size = half ? spec.halves[t].size() : spec.tensors[t].size();
        putU32 (out, static_cast<std::uint32_t> (size));
        for (std::size_t i = 0; i < size; ++i)
            sequence.push_back (half ? spec.halves[t][i] : bitsOf (spec.tensors[t][i]));
    }
    const std::size_t k = sequence.size();
    const int bytes = half ? 2 : 4;
    // Only bit 0 counts, so 0xFE gives the plain layout. The planes run over all tensors together:
    // 0x1122 and 0x3344 become 22 44 11 33 in planes and 22 11 44 33 without.
    if ((spec.flags & 1) != 0)
    {
        for (int b = 0; b < bytes; ++b)
            for (std::size_t i = 0; i < k; ++i)
                out.push_back (static_cast<std::uint8_t> ((sequence[i] >> (8 * b)) & 0xff));
    }
    else
    {
        for (std::size_t i = 0; i < k; ++i)
            for (int b = 0; b < bytes; ++b)
                out.push_back (static_cast<std::uint8_t> ((sequence[i] >> (8 * b)) & 0xff));
    }
    return out;
}

// A model document turned into a 32-bit container the way the writer does it: every
// "weights" array of numbers becomes the next tensor, depth first, keys in order.
inline std::vector<std::uint8_t> containerOf (nlohmann::json model, int flags = 0, std::string metadata = {})
{
    QorbSpec spec;
    spec.flags = flags;
    spec.metadata = std::move (metadata);
    // A lambda cannot name itself, so it receives itself as the first argument.
    auto extract = [&spec] (auto& self, nlohmann::json& value) -> void {
        if (value.is_array())
        {
            for (auto& element : value)
                self (self, element);
            return;
        }
        if (! value.is_object())
            return;
        for (auto it = value.begin(); it != value.end(); ++it)
        {
            nlohmann::json& member = it.value();
            // An empty list also passes all_of and becomes a tensor of size 0.
            const bool numbers = member.is_array()
                                 && std::all_of (member.begin(), member.end(), [] (const nlohmann::json& v) { return v.is_number(); });
            if (it.key() == "weights" && numbers)
            {
                std::vector<float> tensor;
                for (const auto& v : member)
                    tensor.push_back (v.get<float>());
                // The index is taken before the push, so the first tensor gets 0. The numbers are
                // already copied, since this assignment replaces the list.
                member = spec.tensors.size();
                spec.tensors.push_back (std::move (tensor));
            }
            else
            {
                self (self, member);
            }
        }
    };
    extract (extract, model);
    // Dumped only after the walk, so {"weights":[1,2]} is stored as {"weights":0}.
    spec.config = model.dump();
    return buildQorb (spec);
}
} // namespace devices_test
