/*
 * Turns the JSON of a WaveNet model into a checked WaveNetConfig and answers questions about its
 * sizes. parse() fills one LayerArraySpec per entry of "layers", adds the post-stack head and the
 * condition model, and only then compares the arrays with each other. tensors() is the single
 * description of the weight layout: weightCount(), requireWeightCount() and slimmed() rest on it,
 * so a change there changes which weight lists are accepted. slimmed() derives a narrower config,
 * checks its widths again and cuts the matching weights out of the full list.
 */
#include "nam/WaveNetConfig.h"

#include "nam/DSP.h"
#include "nam/GetDsp.h"
#include "nam/JsonAccess.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace nam
{
using namespace json_access;

namespace
{
// Indexed by film slot, so the order must follow the slot constants that filmRows() switches on.
// The same strings serve as JSON keys and in error messages.
const char* const kFilmKeys[kFilmSlotCount] = {
    "conv_pre_film",         "conv_post_film",      "input_mixin_pre_film", "input_mixin_post_film",
    "activation_pre_film",   "activation_post_film", "layer1x1_post_film",  "head1x1_post_film",
};

std::string arrayPlace (std::size_t index)
{
    return "WaveNet layer array " + std::to_string (index);
}

// A per-layer value given once for all layers or as a list of one per layer.
const json& perLayer (const json& value, int layer, int layers, const std::string& where, const char* key)
{
    // Being a list is what marks a value as per-layer. With 3 layers, a single object serves all
    // three, while a list of 2 is refused. The result refers into the caller's JSON, which has to
    // outlive it.
    if (! value.is_array())
        return value;
    if (static_cast<int> (value.size()) != layers)
        fail (where, std::string ("\"") + key + "\" lists " + std::to_string (value.size()) + " entries for "
                         + std::to_string (layers) + " layers");
    return value[static_cast<std::size_t> (layer)];
}

// Relies on fail() not returning, as no value is returned after either call.
GatingMode gatingFrom (const json& value, const std::string& where)
{
    if (value.is_string())
    {
        const std::string name = value.get<std::string>();
        if (name == "none")
            return GatingMode::None;
        if (name == "gated")
            return GatingMode::Gated;
        if (name == "blended")
            return GatingMode::Blended;
        fail (where, "unknown \"gating_mode\" \"" + name + "\"");
    }
    fail (where, "\"gating_mode\" must be \"none\", \"gated\" or \"blended\"");
}

FilmSpec filmFrom (const json& array, const char* key, const std::string& where)
{
    FilmSpec film;
    const json* value = find (array, key);
    // Absent, null or false: inactive.
    if (value == nullptr || value->is_null() || (value->is_boolean() && ! value->get<bool>()))
        return film;
    // Only true gets here, since false returned above. It switches the slot on and leaves shift
    // and groups at the FilmSpec defaults.
    if (value->is_boolean())
    {
        film.active = true;
        return film;
    }
    const std::string place = where + " " + key;
    requireObject (*value, place);
    // An object counts as active unless it says otherwise, so even an empty object turns the slot
    // on, with shift and one group.
    film.active = boolOr (*value, "active", true, place);
    film.shift = boolOr (*value, "shift", true, place);
    film.groups = intOr (*value, "groups", 1, place, 1, kMaxWidth);
    return film;
}

void parseHead (const json& array, LayerArraySpec& spec, const std::string& where)
{
    // The "head" object wins over the flat keys: when it is present, "head_size" and "head_bias"
    // are not read.
    const json* head = find (array, "head");
    if (head != nullptr && ! head->is_null())
    {
        const std::string place = where + " head";
        requireObject (*head, place);
        spec.headSize = requireInt (*head, "out_channels", place, 1, kMaxWidth);
        spec.headKernel = requireInt (*head, "kernel_size", place, 1, kMaxKernel);
        spec.headBias = requireBool (*head, "bias", place);
        spec.headDilation = intOr (*head, "head_dilation", 1, place, 1, kMaxDelay);
        return;
    }
    if (find (array, "head_size") == nullptr)
        fail (where, "needs a \"head\" object or \"head_size\" and \"head_bias\"");
    // The flat form can set only size and bias; kernel and dilation keep the defaults of
    // LayerArraySpec.
    spec.headSize = requireInt (array, "head_size", where, 1, kMaxWidth);
    spec.headBias = requireBool (array, "head_bias", where);
}

// Must run after spec.channels is set, because that is the upper limit for the allowed widths and
// the value the list has to end with.
void parseSlimmable (const json& array, LayerArraySpec& spec, const std::string& where)
{
    const json* slim = find (array, "slimmable");
    if (slim == nullptr || slim->is_null())
        return;
    const std::string place = where + " slimmable";
    requireObject (*slim, place);
    const json* method = find (*slim, "method");
    // A missing, null or empty method means the array keeps its full width; any other unknown
    // method is refused.
    if (method == nullptr || method->is_null() || (method->is_string() && method->get<std::string>().empty()))
        return;
    if (! method->is_string() || method->get<std::string>() != "slice_channels_uniform")
        fail (place, "unsupported slimming \"method\"");
    spec.slimmable = true;
    const json* kwargs = find (*slim, "kwargs");
    // Without an explicit list every width from 1 to channels is allowed, so 4 channels give 1, 2,
    // 3, 4.
    if (kwargs != nullptr && ! kwargs->is_null() && find (requireObject (*kwargs, place), "allowed_channels") != nullptr)
        spec.allowedChannels = requireIntList (*kwargs, "allowed_channels", place, 1, spec.channels);
    else
        for (int c = 1; c <= spec.channels; ++c)
            spec.allowedChannels.push_back (c);
    // less_equal makes equal neighbours count as out of order, so 2, 4, 4 is refused like 4, 2.
    // Ending at channels keeps the full network selectable, as slimmed() picks the last entry for
    // size 1.
    if (spec.allowedChannels.empty() || spec.allowedChannels.back() != spec.channels
        || ! std::is_sorted (spec.allowedChannels.begin(), spec.allowedChannels.end(), std::less_equal<int>()))
        fail (place, "\"allowed_channels\" must rise and end at \"channels\"");
}

void requireDivides (int groups, int a, int b, const std::string& where, const char* what)
{
    // groups is at least 1 here because the parser bounds it, so the remainder is defined.
    if (a % groups != 0 || b % groups != 0)
        fail (where, std::string (what) + " groups must divide its input and output widths");
}

// Needs gating, films and the 1x1 settings already parsed, since convRows() and filmRows() read
// them. It runs per layer because gating can differ: 3 bottleneck rows with 2 groups fail ungated,
// yet pass when gated, with 6 rows.
void checkGroups (const LayerArraySpec& s, const std::string& where)
{
    for (int l = 0; l < s.layerCount(); ++l)
    {
        requireDivides (s.groupsInput, s.channels, s.convRows (l), where, "\"groups_input\"");
        requireDivides (s.groupsMixin, s.conditionSize, s.convRows (l), where, "\"groups_input_mixin\"");
        if (s.layer1x1Active)
            requireDivides (s.layer1x1Groups, s.bottleneck, s.channels, where, "layer1x1");
        if (s.head1x1Active)
            requireDivides (s.head1x1Groups, s.bottleneck, s.head1x1Out, where, "head1x1");
        for (int slot = 0; slot < kFilmSlotCount; ++slot)
        {
            const FilmSpec& film = s.films[static_cast<std::size_t> (slot)];
            // A film with shift produces two values per modulated row, so its output width is
            // doubled: 8 rows need 16 outputs.
            if (film.active)
                requireDivides (film.groups, s.conditionSize, (film.shift ? 2 : 1) * s.filmRows (l, slot), where,
                                kFilmKeys[slot]);
        }
    }
}

// Reads one entry of "layers". The order matters: channels comes first as the default bottleneck,
// the dilations set the layer count that the per-layer lists are held to, and the group check runs
// last on the filled spec.
LayerArraySpec parseArray (const json& array, const std::string& where)
{
    requireObject (array, where);
    LayerArraySpec s;
    s.inputSize = requireInt (array, "input_size", where, 1, kMaxWidth);
    s.conditionSize = requireInt (array, "condition_size", where, 1, kMaxWidth);
    s.channels = requireInt (array, "channels", where, 1, kMaxWidth);
    s.bottleneck = intOr (array, "bottleneck", s.channels, where, 1, kMaxWidth);
    s.dilations = requireIntList (array, "dilations", where, 1, kMaxDelay);
    const int layers = s.layerCount();
    if (layers == 0)
        fail (where, "\"dilations\" must not be empty");

    const bool hasSize = find (array, "kernel_size") != nullptr;
    const bool hasSizes = find (array, "kernel_sizes") != nullptr;
    // The flags are equal both when the two keys are present and when neither is, so one test
    // refuses both cases.
    if (hasSize == hasSizes)
        fail (where, "needs exactly one of \"kernel_size\" and \"kernel_sizes\"");
    if (hasSize)
        s.kernelSizes.assign (static_cast<std::size_t> (layers), requireInt (array, "kernel_size", where, 1, kMaxKernel));
    else
    {
        s.kernelSizes = requireIntList (array, "kernel_sizes", where, 1, kMaxKernel);
        if (static_cast<int> (s.kernelSizes.size()) != layers)
            fail (where, "\"kernel_sizes\" needs one entry per layer");
    }

    const json& activation = require (array, "activation", where);
    const json* gatingMode = find (array, "gating_mode");
    const bool legacyGated = boolOr (array, "gated", false, where);
    const json* secondary = find (array, "secondary_activation");
    for (int l = 0; l < layers; ++l)
    {
        s.activations.push_back (Activation::fromJson (perLayer (activation, l, layers, where, "activation"), where));
        // The old flag is only a fallback. With "gated": true and "gating_mode": "none", the mode
        // is None.
        GatingMode mode = legacyGated ? GatingMode::Gated : GatingMode::None;
        if (gatingMode != nullptr && ! gatingMode->is_null())
            mode = gatingFrom (perLayer (*gatingMode, l, layers, where, "gating_mode"), where);
        s.gating.push_back (mode);
        // Ungated layers store an identity so that secondaryActivations stays aligned with the
        // layer index.
        Activation gate = Activation::identity();
        if (mode != GatingMode::None)
        {
            gate = Activation::fromJson ("Sigmoid", where);
            // The legacy "gated" flag always gates with a sigmoid.
            if (gatingMode != nullptr && ! gatingMode->is_null() && secondary != nullptr && ! secondary->is_null())
                gate = Activation::fromJson (perLayer (*secondary, l, layers, where, "secondary_activation"), where);
        }
        s.secondaryActivations.push_back (gate);
    }

    parseHead (array, s, where);
    s.groupsInput = intOr (array, "groups_input", 1, where, 1, kMaxWidth);
    s.groupsMixin = intOr (array, "groups_input_mixin", 1, where, 1, kMaxWidth);

    if (const json* layer1x1 = find (array, "layer1x1"); layer1x1 != nullptr && ! layer1x1->is_null())
    {
        const std::string place = where + " layer1x1";
        s.layer1x1Active = requireBool (*layer1x1, "active", place);
        s.layer1x1Groups = requireInt (*layer1x1, "groups", place, 1, kMaxWidth);
    }
    // With no 1x1 layer to change the width back, the layer's result must already have the width
    // of the residual path.
    if (! s.layer1x1Active && s.bottleneck != s.channels)
        fail (where, "without layer1x1 the bottleneck must equal the channels");
    if (const json* head1x1 = find (array, "head1x1"); head1x1 != nullptr && ! head1x1->is_null())
    {
        const std::string place = where + " head1x1";
        s.head1x1Active = requireBool (*head1x1, "active", place);
        s.head1x1Out = requireInt (*head1x1, "out_channels", place, 1, kMaxWidth);
        s.head1x1Groups = requireInt (*head1x1, "groups", place, 1, kMaxWidth);
    }
    for (int slot = 0; slot < kFilmSlotCount; ++slot)
        s.films[static_cast<std::size_t> (slot)] = filmFrom (array, kFilmKeys[slot], where);
    // This film modulates the output of the 1x1 layer, so without that layer it would have no
    // signal to work on. The head1x1 test below follows the same reasoning.
    if (s.films[kLayer1x1PostFilm].active && ! s.layer1x1Active)
        fail (where, "\"layer1x1_post_film\" needs an active layer1x1");
    if (s.films[kHead1x1PostFilm].active && ! s.head1x1Active)
        fail (where, "\"head1x1_post_film\" needs an active head1x1");
    parseSlimmable (array, s, where);
    checkGroups (s, where);
    return s;
}

PostHeadSpec parsePostHead (const json& config)
{
    // Returned with its defaults when the key is missing or null, and present is then what tells
    // callers to ignore the rest.
    PostHeadSpec head;
    const json* value = find (config, "head");
    if (value == nullptr || value->is_null())
        return head;
    const std::string where = "WaveNet post-stack head";
    requireObject (*value, where);
    head.present = true;
    head.channels = requireInt (*value, "channels", where, 1, kMaxWidth);
    // Bounded by kMaxChannels rather than kMaxWidth because this becomes the model's output
    // channel count, see outputChannels().
    head.outChannels = requireInt (*value, "out_channels", where, 1, kMaxChannels);
    head.kernelSizes = requireIntList (*value, "kernel_sizes", where, 1, kMaxKernel);
    if (head.kernelSizes.empty())
        fail (where, "\"kernel_sizes\" must not be empty");
    head.activation = Activation::fromJson (require (*value, "activation", where), where);
    return head;
}

// Width checks between arrays and against the model input and condition.
void checkWidths (const WaveNetConfig& c, const json* postHead)
{
    for (std::size_t i = 0; i < c.arrays.size(); ++i)
    {
        const LayerArraySpec& a = c.arrays[i];
        const std::string where = arrayPlace (i);
        if (i == 0 && a.inputSize != c.inChannels)
            fail (where, "\"input_size\" must equal the model's \"in_channels\"");
        if (i > 0)
        {
            const LayerArraySpec& previous = c.arrays[i - 1];
            if (a.inputSize != previous.channels)
                fail (where, "\"input_size\" must equal the previous array's \"channels\"");
            // The head output of one array feeds into the head input of the next, so the widths
            // must match exactly.
            if (a.headInput() != previous.headSize)
                fail (where, "its head input width must equal the previous array's head size");
        }
        // Without a condition model the raw input acts as the condition. With one, the width is
        // not checked here.
        if (c.conditionModel == nullptr && a.conditionSize != c.inChannels)
            fail (where, "\"condition_size\" must equal \"in_channels\" when there is no condition model");
    }
    // parse() passes the JSON so that an optional "in_channels" can be compared; slimmed() passes
    // null and skips this.
    if (c.head.present && postHead != nullptr)
    {
        const int expected = c.arrays.back().headSize;
        if (intOr (*postHead, "in_channels", expected, "WaveNet post-stack head", 1, kMaxWidth) != expected)
            fail ("WaveNet post-stack head", "\"in_channels\" must equal the last array's head size");
    }
}
} // namespace

int LayerArraySpec::convRows (int layer) const noexcept
{
    // Gated and blended layers need a second set of rows for the gate, so a bottleneck of 8 yields
    // 16 convolution rows.
    return gating[static_cast<std::size_t> (layer)] == GatingMode::None ? bottleneck : 2 * bottleneck;
}

// Width of the signal that a film slot modulates, before any doubling for shift. Slots around the
// convolution and before the activation see the doubled gated rows; after the activation only the
// bottleneck remains.
int LayerArraySpec::filmRows (int layer, int slot) const noexcept
{
    switch (slot)
    {
        case kConvPreFilm: return channels;
        case kConvPostFilm:
        case kInputMixinPostFilm:
        case kActivationPreFilm: return convRows (layer);
        case kInputMixinPreFilm: return conditionSize;
        case kActivationPostFilm: return bottleneck;
        case kLayer1x1PostFilm: return channels;
        case kHead1x1PostFilm: return head1x1Out;
        default: return 0;
    }
}

std::size_t TensorShape::count() const noexcept
{
    // Each output row sees only its own group's inputs. For 16 outputs, 8 inputs, kernel 3, 2
    // groups and bias this is 16 * 4 * 3 + 16 = 208.
    return static_cast<std::size_t> (out) * static_cast<std::size_t> (in / groups) * static_cast<std::size_t> (kernel)
           + (bias ? static_cast<std::size_t> (out) : 0);
}

bool WaveNetConfig::isSlimmable() const noexcept
{
    return std::any_of (arrays.begin(), arrays.end(), [] (const LayerArraySpec& a) { return a.slimmable; });
}

int WaveNetConfig::outputChannels() const noexcept
{
    return head.present ? head.outChannels : arrays.back().headSize;
}

// Sums the lookback of convolutions that run one after another. Dilations 1, 2, 4 with kernel 3
// give 2 + 4 + 8 = 14 frames, and a kernel of 1 adds nothing.
int WaveNetConfig::prewarmWithoutCondition() const noexcept
{
    long long total = 0;
    for (const LayerArraySpec& a : arrays)
    {
        for (int l = 0; l < a.layerCount(); ++l)
            total += static_cast<long long> (a.dilations[static_cast<std::size_t> (l)])
                     * (a.kernelSizes[static_cast<std::size_t> (l)] - 1);
        total += static_cast<long long> (a.headDilation) * (a.headKernel - 1);
    }
    if (head.present)
        for (int k : head.kernelSizes)
            total += k - 1;
    // Summed in 64 bits and capped so that the conversion to int cannot overflow.
    return static_cast<int> (std::min<long long> (total, 1000000000));
}

// Estimates history memory, so parse() can refuse a config before buffers are allocated for it. It
// counts twice the lookback per channel: 12 channels, dilation 512 and kernel 3 give 2 * 16 * 512
// * 2 = 32768 floats.
long long WaveNetConfig::historyFloats() const noexcept
{
    long long total = 0;
    for (const LayerArraySpec& a : arrays)
    {
        // Rounds up to a multiple of 8 to match padded rows: 12 becomes 16, and 16 stays 16.
        const long long channels = (a.channels + 7) / 8 * 8;
        for (int l = 0; l < a.layerCount(); ++l)
            total += 2 * channels * a.dilations[static_cast<std::size_t> (l)] * (a.kernelSizes[static_cast<std::size_t> (l)] - 1);
        total += 2LL * ((a.headInput() + 7) / 8 * 8) * a.headDilation * (a.headKernel - 1);
    }
    return total;
}

// Lists the weight tensors in the order their values lie in the weight vector. slimmed() steps
// through the vector by this list, so reordering entries would make it cut from the wrong places.
// The head scale is not a tensor and is handled apart.
std::vector<TensorShape> WaveNetConfig::tensors() const
{
    std::vector<TensorShape> list;
    for (const LayerArraySpec& a : arrays)
    {
        list.push_back ({ a.channels, a.inputSize, 1, 1, false });
        for (int l = 0; l < a.layerCount(); ++l)
        {
            const int rows = a.convRows (l);
            list.push_back ({ rows, a.channels, a.kernelSizes[static_cast<std::size_t> (l)], a.groupsInput, true });
            list.push_back ({ rows, a.conditionSize, 1, a.groupsMixin, false });
            if (a.layer1x1Active)
                list.push_back ({ a.channels, a.bottleneck, 1, a.layer1x1Groups, true });
            if (a.head1x1Active)
                list.push_back ({ a.head1x1Out, a.bottleneck, 1, a.head1x1Groups, true });
            for (int slot = 0; slot < kFilmSlotCount; ++slot)
            {
                const FilmSpec& film = a.films[static_cast<std::size_t> (slot)];
                if (film.active)
                    list.push_back ({ (film.shift ? 2 : 1) * a.filmRows (l, slot), a.conditionSize, 1, film.groups, true });
            }
        }
        list.push_back ({ a.headSize, a.headInput(), a.headKernel, 1, a.headBias });
    }
    if (head.present)
    {
        int in = arrays.back().headSize;
        for (std::size_t i = 0; i < head.kernelSizes.size(); ++i)
        {
            // Only the last convolution produces the output channels; the earlier ones share the
            // inner width. Kernel sizes of 3, 3 with last array head size 8, channels 16 and 1
            // output give 8 to 16, then 16 to 1.
            const int out = i + 1 == head.kernelSizes.size() ? head.outChannels : head.channels;
            list.push_back ({ out, in, head.kernelSizes[i], 1, true });
            in = out;
        }
    }
    return list;
}

std::size_t WaveNetConfig::weightCount() const
{
    std::size_t count = 1; // the head scale
    for (const TensorShape& t : tensors())
        count += t.count();
    return count;
}

void WaveNetConfig::requireWeightCount (std::size_t have) const
{
    const std::size_t expected = weightCount();
    if (have != expected)
        throw std::runtime_error ("WaveNet model: expected " + std::to_string (expected) + " weights, but the file has "
                                  + std::to_string (have));
}

WaveNetConfig WaveNetConfig::parse (const nlohmann::json& value, double expectedSampleRate)
{
    const std::string where = "WaveNet config";
    const json* config = &requireObject (value, where);
    // A slimmable model may wrap its config as {"model": {...}}.
    if (find (*config, "layers") == nullptr)
        if (const json* inner = find (*config, "model"); inner != nullptr && inner->is_object())
            config = inner;

    WaveNetConfig c;
    c.expectedSampleRate = expectedSampleRate;
    const json& layers = requireArray (*config, "layers", where);
    if (layers.empty())
        fail (where, "\"layers\" must not be empty");
    requireNumber (*config, "head_scale", where); // the value used is the last weight
    c.inChannels = intOr (*config, "in_channels", 1, where, 1, kMaxChannels);
    for (std::size_t i = 0; i < layers.size(); ++i)
        c.arrays.push_back (parseArray (layers[i], arrayPlace (i)));
    c.head = parsePostHead (*config);

    if (const json* condition = find (*config, "condition_dsp"); condition != nullptr && ! condition->is_null())
    {
        requireObject (*condition, "WaveNet condition_dsp");
        // Compared exactly, with no tolerance, since both models run on the same stream of frames.
        if (get_sample_rate_from_nam_file (*condition) != expectedSampleRate)
            fail (where, "the condition model's sample rate differs from the model's");
        // Stores a copy of the JSON, so the config does not depend on the caller's document.
        // Copies of the config share this one constant object.
        c.conditionModel = std::make_shared<const nlohmann::json> (*condition);
    }
    // Has to follow the condition model, because its absence is what ties "condition_size" to the
    // input channels.
    checkWidths (c, find (*config, "head"));
    if (c.historyFloats() > kMaxHistoryFloats)
        fail (where, "the dilations need more memory than a model may use");

    // Limits slimming to what slimmed() can cut: its index arithmetic assumes that every output
    // row holds weights for all inputs, which grouped tensors do not.
    if (c.isSlimmable())
    {
        if (c.head.present)
            fail (where, "a slimmable model cannot have a post-stack head");
        for (const LayerArraySpec& a : c.arrays)
        {
            if (a.headKernel != 1)
                fail (where, "a slimmable model needs head kernel size 1");
            bool grouped = a.groupsInput != 1 || a.groupsMixin != 1 || a.layer1x1Groups != 1 || a.head1x1Groups != 1;
            for (const FilmSpec& film : a.films)
                grouped = grouped || (film.active && film.groups != 1);
            if (grouped)
                fail (where, "a slimmable model cannot use grouped convolutions");
        }
    }
    return c;
}

WaveNetConfig WaveNetConfig::slimmed (double size, const std::vector<float>& weights,
                                      std::vector<float>& slimWeights) const
{
    // The cut below reads the full network's tensors in place.
    requireWeightCount (weights.size());
    // A copy, so the flags and layer counts stay as they are and both configs list the same
    // tensors in the same order.
    WaveNetConfig slim = *this;
    // Widths are chosen for the whole model before any array changes, because each array also
    // needs those of its neighbours.
    std::vector<int> widths;
    for (const LayerArraySpec& a : arrays)
    {
        if (! a.slimmable)
        {
            widths.push_back (a.channels);
            continue;
        }
        const int count = static_cast<int> (a.allowedChannels.size());
        // Maps size 0 to 1 onto the list: with 2, 4, 8 allowed, 0.5 gives floor (1.5) = 1 and thus
        // 4 channels. Size 1 gives 3, which is past the end and falls back to the last entry.
        // Negative sizes and NaN end up at 0, because std::max keeps its first argument when the
        // comparison is false.
        const double position = std::floor (std::max (0.0, size) * count);
        const int index = position >= count ? count - 1 : static_cast<int> (position);
        widths.push_back (a.allowedChannels[static_cast<std::size_t> (index)]);
    }
    for (std::size_t i = 0; i < slim.arrays.size(); ++i)
    {
        LayerArraySpec& a = slim.arrays[i];
        // Kept because channels is overwritten on the next line, while the bottleneck ratio needs
        // the old width.
        const int full = a.channels;
        a.channels = widths[i];
        // Scales the bottleneck with the channels, rounding down but never to zero: 5 at 8 to 4
        // channels gives 20 / 8 = 2, and 2 at 8 to 2 channels gives 1. Without layer1x1 it has to
        // equal the channels, the rule parseArray() also enforces.
        a.bottleneck = a.layer1x1Active ? std::max (1, a.bottleneck * a.channels / full) : a.channels;
        if (i > 0)
            a.inputSize = widths[i - 1];
        // The last array keeps its head size, so the slimmed model has the same number of outputs
        // as the full one.
        if (i + 1 < slim.arrays.size())
            a.headSize = widths[i + 1];
        // The result is a fixed-width network, so isSlimmable() is false for it.
        a.slimmable = false;
        for (Activation& activation : a.activations)
            activation.keepLeadingSlopes (a.bottleneck);
    }
    // The head widths set above follow the next array's channels, but its head input may be
    // another width, for instance through head1x1. Such a model is refused here, before weights
    // are cut.
    checkWidths (slim, nullptr);

    const std::vector<TensorShape> from = tensors();
    const std::vector<TensorShape> to = slim.tensors();
    slimWeights.clear();
    slimWeights.reserve (slim.weightCount());
    std::size_t position = 0;
    for (std::size_t t = 0; t < from.size(); ++t)
    {
        const TensorShape& f = from[t];
        const TensorShape& s = to[t];
        // Values lie by output, then input, then kernel tap, and the leading outputs and inputs
        // are kept. The stride uses the full sizes: with 4 inputs and kernel 3, output 1, input 1,
        // tap 2 is at (1 * 4 + 1) * 3 + 2 = 17.
        for (int o = 0; o < s.out; ++o)
            for (int i = 0; i < s.in; ++i)
                for (int k = 0; k < s.kernel; ++k)
                    slimWeights.push_back (weights[position + (static_cast<std::size_t> (o) * f.in + i) * f.kernel + k]);
        // Advances by the full tensor, not by the part copied, so that the bias and the next
        // tensor are found where the full network has them.
        position += static_cast<std::size_t> (f.out) * f.in * f.kernel;
        if (f.bias)
        {
            for (int o = 0; o < s.out; ++o)
                slimWeights.push_back (weights[position + static_cast<std::size_t> (o)]);
            position += static_cast<std::size_t> (f.out);
        }
    }
    // The head scale is the last weight and does not depend on width, so it is carried over
    // unchanged. This completes the count that weightCount() expects of the slim config.
    slimWeights.push_back (weights.back());
    return slim;
}
} // namespace nam
