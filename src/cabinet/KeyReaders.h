#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Value readers of the cabinet description format. Values stay text in the tables and
// are converted only here, always with "." as the decimal point whatever the locale.
namespace cabir::synth
{
// One description section's keys (byte strings, case-sensitive).
using Keys = std::map<std::string, std::string>;

struct Xy
{
    double x = 0.0;
    double y = 0.0;
};

// An equaliser band (Hz, Q, dB) or a resonance (Hz, Q, signed linear amplitude).
struct Peak
{
    double freqHz = 0.0;
    double q = 0.0;
    double gain = 0.0;
};

// The longest leading decimal number of the text (after white space), 0 when there is none.
double parseNumber (std::string_view text);

// Number key: the default when missing or empty.
double readNumber (const Keys& keys, const std::string& key, double fallback);

// Integer key: the Number truncated toward zero.
long long readInteger (const Keys& keys, const std::string& key, long long fallback);

// Word key: the value, or the default word when the key is missing.
std::string readWord (const Keys& keys, const std::string& key, const std::string& fallback);

bool hasKey (const Keys& keys, const std::string& key);

// Numbers separated by spaces, "," or "/" in any mix.
std::vector<double> readNumbers (std::string_view value);

// The numbers of a key (empty when missing).
std::vector<double> readNumberList (const Keys& keys, const std::string& key);

std::vector<Xy> readPairs (const Keys& keys, const std::string& key);
std::vector<Peak> readTriples (const Keys& keys, const std::string& key);

// "lo..hi", or one number for both ends; (low, high) when missing; (0, 0) when empty.
std::pair<double, double> readRange (const Keys& keys, const std::string& key, double low, double high);
} // namespace cabir::synth
