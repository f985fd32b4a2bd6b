#pragma once

// Mutates texts for the bounded fuzz runs of the XML and JSON checks: bit flips, cut and
// repeated ranges, splices of two seeds and tokens of the grammar dropped in anywhere.
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace textfuzz
{
class Mutator
{
public:
    Mutator (std::uint32_t seed, std::vector<std::string> tokens) : random (seed), tokens (std::move (tokens)) {}

    std::string mutate (const std::vector<std::string>& from)
    {
        auto text = from[pick (from.size())];
        for (auto n = 1 + pick (4); n > 0; --n)
            mutateOnce (text, from);
        return text;
    }

private:
    std::size_t pick (std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t> (random() % n); }

    void mutateOnce (std::string& text, const std::vector<std::string>& from)
    {
        const auto at = pick (text.size() + 1);
        switch (pick (6))
        {
            case 0:
                if (! text.empty())
                    text[pick (text.size())] ^= static_cast<char> (1u << pick (8));
                break;
            case 1:
                text.insert (at, tokens[pick (tokens.size())]);
                break;
            case 2:
                text.erase (at, pick (16));
                break;
            case 3: // a range repeated: deeper nesting, more attributes or members
            {
                const auto length = pick (24);
                const auto piece = text.substr (at, length);
                for (auto n = 1 + pick (40); n > 0; --n)
                    text.insert (at, piece);
                break;
            }
            case 4:
            {
                const auto& other = from[pick (from.size())];
                text = text.substr (0, at) + other.substr (pick (other.size() + 1));
                break;
            }
            default:
                if (! text.empty())
                    text[pick (text.size())] = tokens[pick (tokens.size())][0];
                break;
        }
    }

    std::mt19937 random;
    std::vector<std::string> tokens;
};
} // namespace textfuzz
