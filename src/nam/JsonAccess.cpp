/*
 * Typed, checked reads from JSON whose failures all leave through fail() as one kind of exception.
 * The require functions insist that a key exists, the Or functions accept a fallback, and both
 * pass the value to the same kind of type and range test. The where text names the place in the
 * message.
 */
#include "nam/JsonAccess.h"

#include <cmath>
#include <stdexcept>

namespace nam::json_access
{
// Throws on every call, so callers can use a value right after its check. A message reads like:
// model file: missing key "config".
void fail (const std::string& where, const std::string& what)
{
    throw std::runtime_error (where + ": " + what);
}

void requireDepthWithinLimit (const json& value, const std::string& where)
{
    // An explicit stack replaces recursion, so deep input cannot exhaust the call stack. The root
    // has depth 1: in {"a": [[1]]} the inner list has depth 3 and the number is not counted.
    std::vector<std::pair<const json*, int>> pending { { &value, 1 } };
    while (! pending.empty())
    {
        // Copies the entry, since pop_back() destroys the original.
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (! node->is_structured())
            continue;
        if (depth > kMaxDepth)
            fail (where, "nests too deeply");
        // Plain values are never queued, so a long weight list adds no entries.
        for (const json& child : *node)
            if (child.is_structured())
                pending.emplace_back (&child, depth + 1);
    }
}

const json& requireObject (const json& value, const std::string& where)
{
    if (! value.is_object())
        fail (where, "must be a JSON object");
    return value;
}

// The pointer refers into object and is valid only while that stays alive and unchanged.
const json* find (const json& object, const char* key)
{
    const auto it = object.find (key);
    return it == object.end() ? nullptr : &*it;
}

// A key whose value is null counts as present here; the typed readers then reject it.
const json& require (const json& object, const char* key, const std::string& where)
{
    requireObject (object, where);
    const json* value = find (object, key);
    if (value == nullptr)
        fail (where, std::string ("missing key \"") + key + "\"");
    return *value;
}

int toInt (const json& value, const std::string& where, const char* key, int minimum, int maximum)
{
    const std::string range = " must be a whole number from " + std::to_string (minimum) + " to "
                              + std::to_string (maximum);
    if (! value.is_number())
        fail (where, std::string ("\"") + key + "\"" + range);
    const double number = value.get<double>();
    // Written as a negated range test so that NaN fails as well. 16.0 passes and 2.5 does not.
    // Since both bounds are ints, the cast below cannot overflow.
    if (! (number >= minimum && number <= maximum) || std::floor (number) != number)
        fail (where, std::string ("\"") + key + "\"" + range);
    return static_cast<int> (number);
}

int requireInt (const json& object, const char* key, const std::string& where, int minimum, int maximum)
{
    return toInt (require (object, key, where), where, key, minimum, maximum);
}

// Null is treated like an absent key. The fallback is returned without a range check, so it may
// lie outside minimum to maximum.
int intOr (const json& object, const char* key, int fallback, const std::string& where, int minimum,
           int maximum)
{
    requireObject (object, where);
    const json* value = find (object, key);
    if (value == nullptr || value->is_null())
        return fallback;
    return toInt (*value, where, key, minimum, maximum);
}

double toNumber (const json& value, const std::string& where, const char* key)
{
    if (! value.is_number())
        fail (where, std::string ("\"") + key + "\" must be a number");
    const double number = value.get<double>();
    if (! std::isfinite (number))
        fail (where, std::string ("\"") + key + "\" must be a finite number");
    return number;
}

double requireNumber (const json& object, const char* key, const std::string& where)
{
    return toNumber (require (object, key, where), where, key);
}

// The fallback skips the finite-number test that a stored value must pass.
double numberOr (const json& object, const char* key, double fallback, const std::string& where)
{
    requireObject (object, where);
    const json* value = find (object, key);
    if (value == nullptr || value->is_null())
        return fallback;
    return toNumber (*value, where, key);
}

bool requireBool (const json& object, const char* key, const std::string& where)
{
    const json& value = require (object, key, where);
    // No conversion takes place: 0, 1 and "true" are all rejected.
    if (! value.is_boolean())
        fail (where, std::string ("\"") + key + "\" must be true or false");
    return value.get<bool>();
}

bool boolOr (const json& object, const char* key, bool fallback, const std::string& where)
{
    requireObject (object, where);
    const json* value = find (object, key);
    if (value == nullptr || value->is_null())
        return fallback;
    if (! value->is_boolean())
        fail (where, std::string ("\"") + key + "\" must be true or false");
    return value->get<bool>();
}

std::string requireString (const json& object, const char* key, const std::string& where)
{
    const json& value = require (object, key, where);
    if (! value.is_string())
        fail (where, std::string ("\"") + key + "\" must be text");
    return value.get<std::string>();
}

const json& requireArray (const json& object, const char* key, const std::string& where)
{
    const json& value = require (object, key, where);
    if (! value.is_array())
        fail (where, std::string ("\"") + key + "\" must be a list");
    return value;
}

// Keeps order and duplicates, and an empty list gives an empty result. One bad item fails the
// whole list, with a message that names the key and not the item.
std::vector<int> requireIntList (const json& object, const char* key, const std::string& where,
                                 int minimum, int maximum)
{
    std::vector<int> result;
    for (const json& item : requireArray (object, key, where))
        result.push_back (toInt (item, where, key, minimum, maximum));
    return result;
}
} // namespace nam::json_access
