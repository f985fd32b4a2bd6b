/*
 * Turns the activation entry of a model file into parameters for the kernels, in two steps.
 * fromJson picks the kind by name and reads the numbers that kind uses. Once the channel count is
 * known, prepare lays out the PReLU slopes in padded storage, which the kernels reach through
 * params.rowSlopes; for other kinds it does nothing.
 */
#include "nam/Activation.h"

#include "nam/JsonAccess.h"

namespace nam
{
using namespace json_access;
using kernels::ActivationKind;

namespace
{
// The match is exact, including case, and two spellings lead to LeakyHardtanh. An unknown name
// returns false and leaves kind as it was.
bool kindFromName (const std::string& name, ActivationKind& kind)
{
    static const struct
    {
        const char* name;
        ActivationKind kind;
    } names[] = {
        { "Tanh", ActivationKind::Tanh },
        { "Fasttanh", ActivationKind::Fasttanh },
        { "Hardtanh", ActivationKind::Hardtanh },
        { "ReLU", ActivationKind::ReLU },
        { "LeakyReLU", ActivationKind::LeakyReLU },
        { "PReLU", ActivationKind::PReLU },
        { "Sigmoid", ActivationKind::Sigmoid },
        { "SiLU", ActivationKind::SiLU },
        { "Hardswish", ActivationKind::Hardswish },
        { "LeakyHardtanh", ActivationKind::LeakyHardtanh },
        { "LeakyHardTanh", ActivationKind::LeakyHardtanh },
        { "Softsign", ActivationKind::Softsign },
    };
    for (const auto& entry : names)
        if (name == entry.name)
        {
            kind = entry.kind;
            return true;
        }
    return false;
}
} // namespace

Activation Activation::fromJson (const nlohmann::json& value, const std::string& where)
{
    Activation result;
    std::string name;
    if (value.is_string())
        name = value.get<std::string>();
    else if (value.is_object())
        name = requireString (value, "type", where + " activation");
    else
        fail (where, "an activation must be a name or an object with a \"type\"");

    if (! kindFromName (name, result.params.kind))
        fail (where, "unknown activation \"" + name + "\"");

    // A bare name keeps the default parameters. For PReLU this leaves the slope list empty, which
    // prepare fills in.
    if (! value.is_object())
        return result;

    const std::string place = where + " activation " + name;
    auto slopeOr = [&] (const char* key, double fallback) {
        return static_cast<float> (numberOr (value, key, fallback, place));
    };
    switch (result.params.kind)
    {
        case ActivationKind::LeakyReLU: result.params.slope = slopeOr ("negative_slope", 0.01); break;
        case ActivationKind::PReLU:
            // The list wins over a single "negative_slope", and a null list counts as absent. Its
            // length cannot be judged here, as the channel count is not known yet; prepare checks
            // it.
            if (const json* list = find (value, "negative_slopes"); list != nullptr && ! list->is_null())
            {
                if (! list->is_array() || list->empty())
                    fail (place, "\"negative_slopes\" must be a non-empty list of numbers");
                for (const json& slope : *list)
                    result.slopes.push_back (static_cast<float> (toNumber (slope, place, "negative_slopes")));
            }
            else
                result.slopes.push_back (slopeOr ("negative_slope", 0.01));
            break;
        case ActivationKind::LeakyHardtanh:
            result.params.low = slopeOr ("min_val", -1.0);
            result.params.high = slopeOr ("max_val", 1.0);
            result.params.lowSlope = slopeOr ("min_slope", 0.01);
            result.params.highSlope = slopeOr ("max_slope", 0.01);
            break;
        default: break;
    }
    return result;
}

void Activation::prepare (int rows, int rowsPadded, const std::string& where)
{
    if (params.kind != ActivationKind::PReLU)
        return;
    // A PReLU given by name alone gets the same slope that fromJson falls back to for an object
    // without one.
    if (slopes.empty())
        slopes.push_back (0.01f);
    if (slopes.size() != 1 && static_cast<int> (slopes.size()) != rows)
        fail (where, "PReLU has " + std::to_string (slopes.size()) + " slopes for "
                         + std::to_string (rows) + " channels");
    paddedSlopes.resize (static_cast<std::size_t> (rowsPadded));
    // One slope is spread over the channels. With 3 rows padded to 8 and the single slope 0.1, the
    // first three entries become 0.1 and the other five keep the zeros from resize.
    for (int r = 0; r < rows; ++r)
        paddedSlopes[static_cast<std::size_t> (r)] = slopes.size() == 1 ? slopes[0] : slopes[static_cast<std::size_t> (r)];
    // Set last because resize replaces the storage. The pointer refers to this object's own
    // buffer, so a copy has to point at its own, as the assignment operator does.
    params.rowSlopes = paddedSlopes.data();
}
} // namespace nam
