/*
 * Reads a model's JSON and works out how long to pre-warm it, whether it needs a tail, whether it
 * is recurrent, and a signature of its structure. scanModelInfo drives this: receptiveField walks
 * the config for its reach, findInConfig searches it for an architecture, and hashJson folds it
 * into the signature. Values the readers cannot place go through scanUnread, which marks the
 * reading as unsure or searches them. The unsure flag is set but never reset, so one doubtful
 * value is enough to add pre-warm and a tail.
 */
#include "devices/ModelAnalysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace vardo::nam::detail
{
namespace
{
// Results stay within 32 bits but are held in 64, so adding or multiplying two of them cannot
// overflow before the clamp.
constexpr std::int64_t largest = std::numeric_limits<std::int32_t>::max();
// One second at 48 kHz: the pre-warm added when the reading is unsure.
constexpr std::int64_t unsurePrewarm = 48000;
constexpr int unsureTail = 2048;
constexpr int deepestSearch = 32;
constexpr std::uint32_t fnvOffset = 2166136261u;
constexpr std::uint32_t fnvPrime = 16777619u;

// Null for a missing key and for a value that is no object, so lookups need no type check first.
// The pointer refers into object and is valid only while that stays unchanged.
const json* member (const json& object, const char* key)
{
    if (! object.is_object())
        return nullptr;
    const auto found = object.find (key);
    return found == object.end() ? nullptr : &*found;
}

const json* memberOfType (const json& object, const char* key, json::value_t type)
{
    const json* value = member (object, key);
    return value != nullptr && value->type() == type ? value : nullptr;
}

const json* arrayMember (const json& object, const char* key)
{
    return memberOfType (object, key, json::value_t::array);
}

const json* objectMember (const json& object, const char* key)
{
    return memberOfType (object, key, json::value_t::object);
}

// A JSON number read as a whole number; false (and unsure) for anything else or a value
// outside the 32-bit range.
bool readInteger (const json& value, std::int64_t& out, bool& unsure)
{
    if (value.is_boolean())
    {
        out = value.get<bool>() ? 1 : 0;
        return true;
    }
    // Tested first, because is_number_integer is true for unsigned values too and a huge one could
    // turn negative as int64.
    if (value.is_number_unsigned())
    {
        const auto v = value.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t> (largest))
        {
            out = static_cast<std::int64_t> (v);
            return true;
        }
    }
    else if (value.is_number_integer())
    {
        const auto v = value.get<std::int64_t>();
        if (v >= std::numeric_limits<std::int32_t>::min() && v <= largest)
        {
            out = v;
            return true;
        }
    }
    else if (value.is_number_float())
    {
        const double v = value.get<double>();
        // The range test comes before the cast, which is undefined for values that do not fit; NaN
        // fails it as well. 3.9 gives 3.
        if (v >= -2147483648.0 && v <= 2147483647.0)
        {
            out = static_cast<std::int64_t> (std::trunc (v));
            return true;
        }
    }
    unsure = true;
    return false;
}

std::int64_t saturatedAdd (std::int64_t sum, std::int64_t term)
{
    return std::min (largest, sum + std::max<std::int64_t> (0, term));
}

// A kernel of k taps looks k - 1 samples back; below 2 it adds nothing.
std::int64_t kernelTerm (std::int64_t kernel)
{
    return kernel >= 2 ? kernel - 1 : 0;
}

// A summed field of taps: one more than the sum when there is any, saturating.
std::int64_t fieldOf (std::int64_t sum)
{
    // The one added below is the current sample. 0 stays 0, which callers take as nothing
    // described.
    if (sum <= 0)
        return 0;
    return sum >= largest - 1 ? largest : sum + 1;
}

std::int64_t layerHeadTerm (const json& layer, bool& unsure)
{
    const json* head = objectMember (layer, "head");
    const json* kernel = head != nullptr ? member (*head, "kernel_size") : nullptr;
    std::int64_t k = 0;
    return kernel != nullptr && readInteger (*kernel, k, unsure) ? kernelTerm (k) : 0;
}

std::int64_t layerDilations (const json& layer, bool& unsure)
{
    const json* dilations = arrayMember (layer, "dilations");
    if (dilations == nullptr)
        return 0;
    std::int64_t sum = 0;
    // Each dilation reaches dilation * (kernel - 1) samples back: kernel 3 with dilations 1, 2 and
    // 4 gives 2 + 4 + 8 = 14.
    auto addTap = [&] (const json& dilation, std::int64_t kernel) {
        std::int64_t d = 0;
        if (readInteger (dilation, d, unsure))
            sum = saturatedAdd (sum, std::max<std::int64_t> (0, d) * kernelTerm (kernel));
    };
    // A kernel_sizes list wins over kernel_size and pairs with dilations by index; entries past
    // the shorter list are ignored.
    if (const json* kernels = arrayMember (layer, "kernel_sizes"))
    {
        const std::size_t count = std::min (dilations->size(), kernels->size());
        for (std::size_t i = 0; i < count; ++i)
        {
            std::int64_t k = 0;
            if (readInteger ((*kernels)[i], k, unsure))
                addTap ((*dilations)[i], k);
        }
    }
    else if (const json* kernel = member (layer, "kernel_size"))
    {
        std::int64_t k = 0;
        if (readInteger (*kernel, k, unsure))
            for (const json& dilation : *dilations)
                addTap (dilation, k);
    }
    return sum;
}

std::int64_t configHeadTerm (const json& config, bool& unsure)
{
    const json* head = objectMember (config, "head");
    const json* kernels = head != nullptr ? arrayMember (*head, "kernel_sizes") : nullptr;
    std::int64_t sum = 0;
    if (kernels != nullptr)
        for (const json& kernel : *kernels)
        {
            std::int64_t k = 0;
            if (readInteger (kernel, k, unsure))
                sum = saturatedAdd (sum, kernelTerm (k));
        }
    return sum;
}

// WaveNet-style layer arrays.
std::int64_t layersField (const json& config, bool& unsure)
{
    const json* layers = arrayMember (config, "layers");
    if (layers == nullptr)
        return 0;
    std::int64_t sum = 0;
    for (const json& layer : *layers)
    {
        sum = saturatedAdd (sum, layerHeadTerm (layer, unsure));
        sum = saturatedAdd (sum, layerDilations (layer, unsure));
    }
    // The reaches of all layers and heads add up. 14 from the dilations and 2 from a head kernel
    // of 3 give 16, and fieldOf makes 17.
    return fieldOf (saturatedAdd (sum, configHeadTerm (config, unsure)));
}

// ConvNet-style dilation list.
std::int64_t dilationsField (const json& config, bool& unsure)
{
    const json* dilations = arrayMember (config, "dilations");
    if (dilations == nullptr)
        return 0;
    // No kernel is read here: each dilation adds itself, as with a kernel of 2. Dilations 1, 2 and
    // 4 give 7, and fieldOf makes 8.
    std::int64_t sum = 0;
    for (const json& dilation : *dilations)
    {
        std::int64_t d = 0;
        if (readInteger (dilation, d, unsure))
            sum = saturatedAdd (sum, d);
    }
    return fieldOf (sum);
}

std::int64_t declaredField (const json& config, bool& unsure)
{
    const json* declared = member (config, "receptive_field");
    std::int64_t v = 0;
    if (declared == nullptr || ! readInteger (*declared, v, unsure))
        return 0;
    return kernelTerm (v);
}

bool isArchitecture (const json& model, const char* name)
{
    const json* architecture = member (model, "architecture");
    return architecture != nullptr && architecture->is_string() && architecture->get_ref<const std::string&>() == name;
}

void hashByte (std::uint32_t& state, unsigned char byte)
{
    // FNV-1a: XOR first, then multiply, wrapping at 32 bits.
    state = (state ^ byte) * fnvPrime;
}

void hashBytes (std::uint32_t& state, const std::string& bytes)
{
    for (const char c : bytes)
        hashByte (state, static_cast<unsigned char> (c));
}

void hashMark (std::uint32_t& state, unsigned char mark)
{
    // 0xFF cannot occur in UTF-8 text, so it ends an item clearly and neighbours cannot run
    // together, as "ab", "c" and "a", "bc" would.
    hashByte (state, mark);
    hashByte (state, 0xFF);
}

// Hands a value on only when it may describe a model: it looks like one, it is an object under
// "config", or it is a list with elements that look like one. Nothing deeper is searched here.
void visitUnread (const std::string& key, const json& value, const ModelVisitor& visitor)
{
    if (looksLikeModel (value))
        visitor (value);
    else if (key == "config" && value.is_object())
        visitor (value);
    else if (value.is_array())
        for (const json& element : value)
            if (looksLikeModel (element))
                visitor (element);
}

template <class IsRead>
void visitUnreadKeysOf (const json& object, IsRead isRead, const ModelVisitor& visitor)
{
    for (auto it = object.begin(); it != object.end(); ++it)
        if (! isRead (it.key()))
            visitUnread (it.key(), it.value(), visitor);
}

template <class IsRead>
void visitUnreadKeysOfElements (const json* list, IsRead isRead, const ModelVisitor& visitor)
{
    if (list != nullptr)
        for (const json& element : *list)
            if (element.is_object())
                visitUnreadKeysOf (element, isRead, visitor);
}
} // namespace

// Names the keys the readers handle themselves, as do the two lists below. A key that becomes read
// must be added, or its value is also visited as unread.
bool isReadConfigKey (const std::string& key)
{
    return key == "layers" || key == "dilations" || key == "head" || key == "receptive_field"
           || key == "condition_dsp" || key == "submodels";
}

bool isReadLayerKey (const std::string& key)
{
    return key == "dilations" || key == "kernel_sizes" || key == "kernel_size" || key == "head";
}

bool isReadSubmodelKey (const std::string& key)
{
    return key == "model";
}

bool isLinearArchitecture (const json& model)
{
    return isArchitecture (model, "Linear");
}

bool isLstmArchitecture (const json& model)
{
    return isArchitecture (model, "LSTM");
}

// One telling key is enough. receptive_field counts with a value of any type, the others only as
// an object or array.
bool looksLikeModel (const json& value)
{
    return objectMember (value, "config") != nullptr || objectMember (value, "model") != nullptr
           || arrayMember (value, "layers") != nullptr || arrayMember (value, "dilations") != nullptr
           || arrayMember (value, "submodels") != nullptr || objectMember (value, "condition_dsp") != nullptr
           || member (value, "receptive_field") != nullptr;
}

void scanUnread (const json& config, const ModelVisitor& visitor)
{
    if (! config.is_object())
        return;
    // Covers three places: the config's own keys, those of each layer and those of each submodel
    // entry.
    visitUnreadKeysOf (config, isReadConfigKey, visitor);
    visitUnreadKeysOfElements (arrayMember (config, "layers"), isReadLayerKey, visitor);
    visitUnreadKeysOfElements (arrayMember (config, "submodels"), isReadSubmodelKey, visitor);
}

namespace unplaced
{
ModelVisitor scanAny (bool& unsure)
{
    return [&unsure] (const json&) { unsure = true; };
}

ModelVisitor scanPred (ModelPredicate predicate, int depth, bool& found)
{
    return [predicate, depth, &found] (const json& value) {
        // Stops after the first hit and bounds the recursion: depth grows by one for each step
        // into an unread value, up to 32.
        if (found || depth >= deepestSearch)
            return;
        found = predicate (value) || findInConfig (value, predicate, depth + 1);
    };
}
} // namespace unplaced

bool findInConfig (const json& config, ModelPredicate predicate, int depth)
{
    // Like receptiveField, follows condition_dsp only beside a layers array. The model that owns
    // config is not tested here; the caller does that.
    if (arrayMember (config, "layers") != nullptr)
        if (const json* condition = objectMember (config, "condition_dsp"))
        {
            if (predicate (*condition))
                return true;
            if (const json* inner = member (*condition, "config"); inner != nullptr && findInConfig (*inner, predicate, depth))
                return true;
        }
    if (const json* submodels = arrayMember (config, "submodels"))
        for (const json& element : *submodels)
        {
            const json* model = member (element, "model");
            if (model == nullptr)
                continue;
            if (predicate (*model))
                return true;
            if (const json* inner = member (*model, "config"); inner != nullptr && findInConfig (*inner, predicate, depth))
                return true;
        }
    bool found = false;
    scanUnread (config, unplaced::scanPred (predicate, depth, found));
    return found;
}

std::int64_t receptiveField (const json& config, bool& unsure)
{
    // Submodels count as alternatives, so the largest field wins instead of the sum.
    std::int64_t fromSubmodels = 0;
    if (const json* submodels = arrayMember (config, "submodels"))
        for (const json& element : *submodels)
        {
            const json* model = objectMember (element, "model");
            if (const json* inner = model != nullptr ? member (*model, "config") : nullptr)
                fromSubmodels = std::max (fromSubmodels, receptiveField (*inner, unsure));
        }

    bool u = false;
    const std::int64_t layers = layersField (config, u);
    const std::int64_t declared = std::max (dilationsField (config, u), declaredField (config, u));
    // Two descriptions of one model: the reading cannot tell which is right.
    if (layers > 0 && declared > 0)
        unsure = true;
    if (u)
        unsure = true;
    // A value that looks like a model in an unread place may add reach that is not counted, so it
    // makes the reading unsure.
    scanUnread (config, unplaced::scanAny (unsure));

    std::int64_t field = 0;
    if (arrayMember (config, "layers") != nullptr)
        if (const json* condition = objectMember (config, "condition_dsp"))
            if (const json* inner = member (*condition, "config"))
                field = receptiveField (*inner, unsure);
    // A condition model's field is added to that of the layers, not compared: 8 and 17 give 25.
    // With a submodel of 40 the result is 40.
    field = std::clamp<std::int64_t> (field + (layers > 0 ? layers : declared), 0, largest);
    return std::max (field, fromSubmodels);
}

void hashJson (std::uint32_t& state, const json& value)
{
    switch (value.type())
    {
        // Float values are left out and only their presence counts, so 0.1 and 0.2 hash alike.
        case json::value_t::number_float: hashMark (state, 0x66); return;
        case json::value_t::array:
            hashMark (state, 0x5B);
            for (const json& element : value)
                hashJson (state, element);
            hashMark (state, 0x5D);
            return;
        case json::value_t::object:
            hashMark (state, 0x7B);
            for (auto it = value.begin(); it != value.end(); ++it)
            {
                // Skipped at every depth, so models that differ only in weights or metadata share
                // a signature.
                if (it.key() == "weights" || it.key() == "metadata")
                    continue;
                hashBytes (state, it.key());
                hashByte (state, 0xFF);
                hashJson (state, it.value());
            }
            hashMark (state, 0x7D);
            return;
        default:
            // dump keeps the quotes of a string, so "1" and the number 1 differ; the replace
            // handler substitutes bad UTF-8 instead of throwing.
            hashBytes (state, value.dump (-1, ' ', false, json::error_handler_t::replace));
            hashByte (state, 0xFF);
            return;
    }
}

ModelInfo scanModelInfo (const json& model)
{
    ModelInfo info;
    const json* config = member (model, "config");

    bool unsure = false;
    if (config != nullptr)
    {
        std::int64_t field = receptiveField (*config, unsure);
        // A field of 17 becomes 48017 when unsure; the clamp below keeps the result within int.
        if (unsure)
            field += unsurePrewarm;
        info.prewarm = static_cast<int> (std::clamp<std::int64_t> (field, 0, largest));
    }

    const bool linear = isLinearArchitecture (model) || (config != nullptr && findInConfig (*config, isLinearArchitecture, 0));
    info.tail = linear || unsure ? unsureTail : 0;
    info.recurrent = isLstmArchitecture (model) || (config != nullptr && findInConfig (*config, isLstmArchitecture, 0));

    std::uint32_t state = fnvOffset;
    // The key name is hashed before its value, so a missing key cannot make one value pass for
    // another. Other top-level keys do not count.
    for (const char* key : { "architecture", "config", "sample_rate" })
        if (const json* value = member (model, key))
        {
            hashJson (state, json (key));
            hashJson (state, *value);
        }
    // Keeps 0 from ever being handed out as a signature.
    info.signature = state == 0 ? 1 : state;
    return info;
}
} // namespace vardo::nam::detail
