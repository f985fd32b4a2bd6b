/*
 * Turns the text values of a description section into numbers, words, lists, points and ranges.
 * Every numeric conversion ends in parseNumber, which reports no errors: text without a leading
 * number gives 0, so the fallback of readNumber covers a missing or empty key but not a misspelt
 * value. The list readers split the text at separators first, then group the numbers in twos or
 * threes and drop an incomplete group at the end. No state is kept between calls.
 */
#include "cabinet/KeyReaders.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace cabir::synth
{
namespace
{
bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

bool isBlank (char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Length of the digit run starting at i.
size_t digitsFrom (std::string_view s, size_t i) noexcept
{
    // A start at or past the end gives 0, so callers may pass i + 1 without checking it first.
    size_t n = 0;
    while (i + n < s.size() && isDigit (s[i + n]))
        ++n;
    return n;
}
} // namespace

double parseNumber (std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && isBlank (text[i]))
        ++i;

    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }

    const size_t bodyStart = i;
    const size_t whole = digitsFrom (text, i);
    i += whole;
    size_t fraction = 0;
    if (i < text.size() && text[i] == '.')
    {
        fraction = digitsFrom (text, i + 1);
        // The point belongs to the number only with a digit on at least one side: "5." and ".5"
        // count, while a lone "." leads to the 0 below.
        if (whole > 0 || fraction > 0)
            i += 1 + fraction;
    }
    if (whole == 0 && fraction == 0)
        return 0.0;

    // An exponent counts only when it has digits.
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        size_t j = i + 1;
        const bool sign = j < text.size() && (text[j] == '+' || text[j] == '-');
        if (sign)
            ++j;
        const size_t expDigits = digitsFrom (text, j);
        if (expDigits > 0)
        {
            negativeExponent = sign && text[i + 1] == '-';
            i = j + expDigits;
        }
    }

    // from_chars takes no leading '+', so the sign is applied here.
    std::string body (text.substr (bodyStart, i - bodyStart));
    // At least one digit was found above, so body is not empty and front() is valid.
    if (body.front() == '.')
        body.insert (body.begin(), '0');
    double value = 0.0;
    const auto result = std::from_chars (body.data(), body.data() + body.size(), value);
    // from_chars leaves value untouched when the result does not fit, so the exponent's sign picks
    // the outcome: "1e999" becomes infinity and "1e-999" becomes 0.
    if (result.ec == std::errc::result_out_of_range)
        value = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
    return negative ? -value : value;
}

double readNumber (const Keys& keys, const std::string& key, double fallback)
{
    const auto it = keys.find (key);
    if (it == keys.end() || it->second.empty())
        return fallback;
    return parseNumber (it->second);
}

long long readInteger (const Keys& keys, const std::string& key, long long fallback)
{
    const double v = readNumber (keys, key, static_cast<double> (fallback));
    if (! std::isfinite (v))
        return v > 0 ? std::numeric_limits<long long>::max() : std::numeric_limits<long long>::min();
    // Casting a double outside the range of long long is undefined, and 2^63 is about 9.223e18, so
    // values from 9.2e18 up saturate before the cast. The cast itself drops the fraction: -2.7
    // gives -2.
    if (v >= 9.2e18)
        return std::numeric_limits<long long>::max();
    if (v <= -9.2e18)
        return std::numeric_limits<long long>::min();
    return static_cast<long long> (v);
}

std::string readWord (const Keys& keys, const std::string& key, const std::string& fallback)
{
    // Unlike readNumber, a key that is present but empty returns its empty value, not the
    // fallback.
    const auto it = keys.find (key);
    return it == keys.end() ? fallback : it->second;
}

bool hasKey (const Keys& keys, const std::string& key)
{
    return keys.find (key) != keys.end();
}

std::vector<double> readNumbers (std::string_view value)
{
    std::vector<double> numbers;
    std::string token;
    auto flush = [&]
    {
        // Neighbouring separators leave the token empty and add nothing, so "1, 2/3" gives 1, 2,
        // 3. A token that is not a number still adds a 0, which keeps the later numbers in their
        // positions.
        if (! token.empty())
            numbers.push_back (parseNumber (token));
        token.clear();
    };
    for (const char c : value)
    {
        if (c == ' ' || c == ',' || c == '/')
            flush();
        else
            token.push_back (c);
    }
    // The last number has no separator after it, so it is stored here.
    flush();
    return numbers;
}

std::vector<double> readNumberList (const Keys& keys, const std::string& key)
{
    const auto it = keys.find (key);
    return it == keys.end() ? std::vector<double>() : readNumbers (it->second);
}

std::vector<Xy> readPairs (const Keys& keys, const std::string& key)
{
    const auto numbers = readNumberList (keys, key);
    std::vector<Xy> pairs;
    // Testing i + 1 keeps both reads in range, also for an empty list; "1 2 3" gives the one pair
    // (1, 2).
    for (size_t i = 0; i + 1 < numbers.size(); i += 2)
        pairs.push_back ({ numbers[i], numbers[i + 1] });
    return pairs;
}

std::vector<Peak> readTriples (const Keys& keys, const std::string& key)
{
    const auto it = keys.find (key);
    if (it == keys.end() || it->second == "none")
        return {};
    const auto numbers = readNumbers (it->second);
    std::vector<Peak> triples;
    for (size_t i = 0; i + 2 < numbers.size(); i += 3)
        triples.push_back ({ numbers[i], numbers[i + 1], numbers[i + 2] });
    return triples;
}

std::pair<double, double> readRange (const Keys& keys, const std::string& key, double low, double high)
{
    const auto it = keys.find (key);
    if (it == keys.end())
        return { low, high };
    const std::string& value = it->second;
    if (value.empty())
        return { 0.0, 0.0 };
    // The split has to come before parsing, because parseNumber stops at the second point and
    // would lose the upper end. "80..120" splits at index 2 into 80 and 120; an end left blank
    // reads as 0, and the ends are not put in order.
    const auto dots = value.find ("..");
    if (dots == std::string::npos)
    {
        const double v = parseNumber (value);
        return { v, v };
    }
    return { parseNumber (std::string_view (value).substr (0, dots)),
             parseNumber (std::string_view (value).substr (dots + 2)) };
}
} // namespace cabir::synth
