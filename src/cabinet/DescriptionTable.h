#pragma once

#include "cabinet/KeyReaders.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Cabinet description texts: line-oriented sections of key = value lines; a section may
// inherit the keys of others ("inherit = a, b"), and "[option label: target]" sections
// lay their keys over a target section while the text is parsed.
namespace cabir::synth
{
// Sections in text order; two sections may share a name.
using Table = std::vector<std::pair<std::string, Keys>>;

// Never fails: lines that are not headers or key lines are ignored. Options whose label
// is in switchedOff are not applied.
Table parseTable (std::string_view text, const std::vector<std::string>& switchedOff = {});

// The keys of every section called name with its parents laid under them; empty when no
// section has that name. Parents are followed to depth 7, which also ends cycles.
Keys resolve (const Table& table, const std::string& name, int depth = 0);

// Sets every key of upper in lower, replacing values already there.
void layOver (Keys& lower, const Keys& upper);

bool hasSection (const Table& table, const std::string& name);

// Plain-language notes on a text that the parser would silently work around: ignored
// lines, keys before the first section, repeated sections or keys, inherit targets and
// option targets that no section carries. Empty for a clean text.
std::vector<std::string> lintDescription (std::string_view text);
} // namespace cabir::synth
