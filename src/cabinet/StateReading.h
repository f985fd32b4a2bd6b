#pragma once

#include "cabinet/State.h"
#include "cabinet/TomlIssue.h"
#include "cabinet/TomlParseError.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace cabir
{
// What reading a cabinet text found: the state when the text was accepted, otherwise why
// not, both as the reader's records and as one sentence a user can be shown.
struct StateReading
{
    std::optional<State> state;
    std::optional<toml::ParseError> parseError; // the text is not a TOML document we read
    std::vector<toml::Issue> issues;           // everything the typed reader met, tolerated or not
    std::string problem;                       // empty when accepted

    // Reads a cab TOML text: fromToml with its findings.
    static StateReading ofToml (const char* bytes, std::size_t length);

    // Reads a preset text: parsePreset with its findings (a box or microphone the
    // catalogues do not offer is a problem too).
    static StateReading ofPreset (const std::string& text);

    // The sentence for a text that did not parse, or for the first issue that is not tolerated.
    static std::string describe (const toml::ParseError& error);
    static std::string describe (const toml::Issue& issue);
};
} // namespace cabir
