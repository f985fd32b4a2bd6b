#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// Typed reads of model-file JSON that fail with a short plain message naming the place
// and the key, instead of the JSON library's generic errors or undefined behaviour.
namespace nam::json_access
{
using json = nlohmann::json;

// Largest channel count, kernel size and similar widths a model may state.
constexpr int kMaxWidth = 4096;
// Largest convolution kernel (taps).
constexpr int kMaxKernel = 64;
// Largest dilation (and similar delays) in samples.
constexpr int kMaxDelay = 1 << 22;

// Deepest nesting of objects and lists a model document may have.
constexpr int kMaxDepth = 128;
// Most floats the convolution histories of one network may take.
constexpr long long kMaxHistoryFloats = 1LL << 25;

// Throws when `value` nests deeper than kMaxDepth (checked without recursion, so a hostile
// document cannot exhaust the stack of the code that walks it afterwards).
void requireDepthWithinLimit (const json& value, const std::string& where);

[[noreturn]] void fail (const std::string& where, const std::string& what);

const json& requireObject (const json& value, const std::string& where);
// Null when the key is absent (value must be an object).
const json* find (const json& object, const char* key);
const json& require (const json& object, const char* key, const std::string& where);

int toInt (const json& value, const std::string& where, const char* key, int minimum, int maximum);
int requireInt (const json& object, const char* key, const std::string& where, int minimum, int maximum);
int intOr (const json& object, const char* key, int fallback, const std::string& where, int minimum,
           int maximum);
double toNumber (const json& value, const std::string& where, const char* key);
double requireNumber (const json& object, const char* key, const std::string& where);
double numberOr (const json& object, const char* key, double fallback, const std::string& where);
bool requireBool (const json& object, const char* key, const std::string& where);
bool boolOr (const json& object, const char* key, bool fallback, const std::string& where);
std::string requireString (const json& object, const char* key, const std::string& where);
const json& requireArray (const json& object, const char* key, const std::string& where);
std::vector<int> requireIntList (const json& object, const char* key, const std::string& where,
                                 int minimum, int maximum);
} // namespace nam::json_access
