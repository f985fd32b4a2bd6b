/*
 * Writes a state out as one text key, field by field, behind a prefix with the renderer version, a
 * digest of the description texts and the transform length. The put helpers append to the same
 * string, and each ends its fields with a bar. The order of the calls is part of the key, so
 * moving one changes the keys of all states.
 */
#include "cabinet/BuildKey.h"

#include "cabinet/DescriptionTexts.h"
#include "cabinet/IrBuilder.h"

#include <algorithm>
#include <cstdio>

namespace cabir::synth
{
namespace
{
// Exact: a double's hexadecimal form gives back the same bits.
void putNumber (std::string& key, double x)
{
    // snprintf returns the length it wanted to write, which can exceed the buffer, so the append
    // is limited to the 63 characters that fit. The sign of zero is kept: 0.0 and -0.0 give
    // different keys.
    char text[64];
    const int length = std::snprintf (text, sizeof (text), "%a|", x);
    if (length > 0)
        key.append (text, static_cast<size_t> (std::min (length, static_cast<int> (sizeof (text)) - 1)));
}

// The text "ab" is written as "2:ab|", and an empty one as "0:|".
void putText (std::string& key, const std::string& text)
{
    // Length first, so no text can pass for a run of fields.
    key += std::to_string (text.size()) + ":" + text + "|";
}

void putMic (std::string& key, const State::Mic& mic)
{
    key += mic.on ? "1|" : "0|";
    putText (key, mic.model);
    for (const double x : { mic.x, mic.y, mic.distance, mic.angle })
        putNumber (key, x);
}

void putEq (std::string& key, const State::Eq& eq)
{
    key += eq.on ? "1|" : "0|";
    putNumber (key, eq.high_pass);
    putNumber (key, eq.low_pass);
    key += std::to_string (eq.high_pass_slope) + "|" + std::to_string (eq.low_pass_slope) + "|";
    for (const auto* bell : { &eq.bell1, &eq.bell2, &eq.bell3 })
        for (const double x : { bell->hz, bell->db, bell->q })
            putNumber (key, x);
}

uint64_t textsDigest()
{
    const auto bass = bassDescriptionText();
    const auto guitar = guitarDescriptionText();
    // The bass digest is the start value for the guitar text, so one number covers both texts and
    // depends on their order.
    return digest64 (guitar.data(), guitar.size(), digest64 (bass.data(), bass.size()));
}
} // namespace

uint64_t digest64 (const void* bytes, size_t size, uint64_t start)
{
    uint64_t h = start;
    const auto* p = static_cast<const unsigned char*> (bytes);
    // The exclusive or comes before the multiplication, as FNV-1a requires. The product wraps
    // modulo 2 to the 64, which is defined for unsigned numbers.
    for (size_t i = 0; i < size; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

std::string finalBuildKey (const State& state)
{
    // Computed on the first call only; C++ makes other threads wait for that initialisation.
    static const uint64_t texts = textsDigest();
    std::string key = "cabir-final|" + std::to_string (rendererVersion) + "|" + std::to_string (texts) + "|"
                    + std::to_string (finalTransformLength) + "|";
    // A state field that affects the build has to be appended here, or two states that differ only
    // in it would share a key.
    putText (key, state.box);
    key += std::to_string (state.back) + "|";
    putText (key, state.speaker);
    key += state.wall ? "1|" : "0|";
    putText (key, state.cone);
    putText (key, state.room);
    key += state.horn ? "1|" : "0|";
    putNumber (key, state.horn_db);
    putMic (key, state.micA);
    putMic (key, state.micB);
    putNumber (key, state.blend);
    key += state.align ? "1|" : "0|";
    key += state.invert ? "1|" : "0|";
    putNumber (key, state.shift);
    putEq (key, state.eq);
    return key;
}
} // namespace cabir::synth
