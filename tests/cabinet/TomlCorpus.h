#pragma once

#include <string>
#include <vector>

namespace cabir::toml::test
{
// Valid documents with the model each must parse to (in the notation of dump()). The
// parser tests check the models; the round-trip and fuzz tests use the texts as seeds.
struct ValidSample
{
    std::string text;
    std::string model;
};

const std::vector<ValidSample>& validSamples();
} // namespace cabir::toml::test
