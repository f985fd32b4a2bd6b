#pragma once

#include <cstdint>

namespace cabir::toml
{
// Why a text did not parse, and where: the first error found, with its 1-based line and
// column (the column in UTF-8 lead bytes).
struct ParseError
{
    enum Kind : std::uint32_t
    {
        inputTooLong = 1,          // over 1 MiB, or a document the writer cannot write
        byteOrderMark = 2,
        malformedUtf8 = 3,
        controlCharacter = 4,
        bareCarriageReturn = 5,
        keyExpected = 6,
        keyTooLong = 7,
        keyTooDeep = 8,
        equalsExpected = 9,
        valueExpected = 10,
        badValueStart = 11,
        unterminatedString = 12,
        stringTooLong = 13,
        badEscape = 14,
        badUnicodeEscape = 15,
        badNumber = 16,
        integerOutOfRange = 17,
        tooManyDecimals = 18,
        mantissaTooLarge = 19,
        arraySeparatorExpected = 20,
        unterminatedArray = 21,
        mixedArray = 22,
        tooManyElements = 23,
        headerNotClosed = 24,
        lineEndExpected = 25,
        duplicateKey = 26,
        tableRedefined = 27,
        keyConflict = 28,
        tooManyItems = 29,
        inlineTableNotClosed = 30,
        inlineSeparatorExpected = 31
    };

    std::uint32_t kind = 0;
    std::uint32_t line = 0;
    std::uint32_t column = 0;
};
} // namespace cabir::toml
