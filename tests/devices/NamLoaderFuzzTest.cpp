#include "DeviceFixtures.h"
#include "QorbBytes.h"

#include "devices/NamStage.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace
{
using nlohmann::json;
using vardo::nam::NamStage;
using namespace devices_test;

const char* const exampleModels[] = {
    "convnet_bn",  "convnet_nobn",          "linear_direct",         "linear_fft",        "lstm",
    "lstm_2layer", "slimmable_container",   "slimmable_wavenet",     "wavenet",           "wavenet_a1_standard",
    "wavenet_condition_dsp", "wavenet_gated", "wavenet_lstm_cond", "wavenet_posthead",
};

void feed (const std::vector<std::uint8_t>& bytes)
{
    LLVMFuzzerTestOneInput (bytes.data(), bytes.size());
}

std::vector<std::uint8_t> textBytes (const std::string& text)
{
    return std::vector<std::uint8_t> (text.begin(), text.end());
}

// Builds a capture from bytes it alone holds, as a capture load does; the reason when refused.
std::string refusal (const std::vector<std::uint8_t>& data)
{
    const auto* first = reinterpret_cast<const std::byte*> (data.data());
    auto bytes = std::make_shared<const std::vector<std::byte>> (first, first + data.size());
    std::string failure;
    const auto model = NamStage::prepareModel (std::move (bytes), 48000.0, 64, 0.0f, 1, NamStage::Warm::Light, &failure);
    return model == nullptr ? failure : std::string();
}

// Mutates a model document where a file goes wrong: values of the wrong kind or size,
// missing or extra keys, weight lists too short, too long or empty.
class ModelMutator
{
public:
    explicit ModelMutator (std::uint32_t seed) : random (seed) {}

    json mutate (json model)
    {
        for (auto n = 1 + pick (3); n > 0; --n)
            mutateOnce (model);
        return model;
    }

    std::size_t pick (std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t> (random() % n); }

private:
    struct Place
    {
        json* value;
        json* parent;
        std::string key; // in an object parent
        std::size_t index = 0; // in an array parent
    };

    // Every value, but a long list of numbers (a weight list) counts as one.
    void collect (json& value, json* parent, const std::string& key, std::size_t index, std::vector<Place>& places)
    {
        places.push_back ({ &value, parent, key, index });
        if (value.is_object())
            for (auto it = value.begin(); it != value.end(); ++it)
                collect (it.value(), &value, it.key(), 0, places);
        else if (value.is_array() && ! (value.size() > 16 && value.front().is_number()))
            for (std::size_t i = 0; i < value.size(); ++i)
                collect (value[i], &value, {}, i, places);
    }

    json interesting()
    {
        static const json values[] = { 0, 1, -1, 2, 3, 8, 64, 65, 4096, 1000000, 2147483648LL, -2147483649LL, 0.5, -0.0,
                                       1e300, "", "x", "gated", "blended", "ReLU", "0.5.4", nullptr, true, false,
                                       json::array(), json::object(), json::array ({ 1, 2 }), json::object ({ { "active", true } }) };
        return values[pick (std::size(values))];
    }

    void mutateOnce (json& model)
    {
        std::vector<Place> places;
        collect (model, nullptr, {}, 0, places);
        Place& place = places[pick (places.size())];
        json& value = *place.value;
        static const char* const keys[] = { "weights", "gated", "gating_mode", "slimmable", "head", "layer1x1", "head1x1",
                                            "condition_dsp", "kernel_sizes", "bottleneck", "sample_rate", "metadata",
                                            "loudness", "submodels", "model", "max_value", "version", "in_channels",
                                            "groups_input", "conv_pre_film", "secondary_activation" };
        switch (pick (7))
        {
            case 0:
                value = interesting();
                break;
            case 1: // drop it
                if (place.parent != nullptr && place.parent->is_object())
                    place.parent->erase (place.key);
                else if (place.parent != nullptr && place.parent->is_array())
                    place.parent->erase (place.index);
                break;
            case 2: // shorter, longer or empty lists
                if (value.is_array() && ! value.empty())
                {
                    const auto choice = pick (3);
                    if (choice == 0)
                        value.erase (value.size() - 1);
                    else if (choice == 1)
                        value.push_back (value.back());
                    else
                        value = json::array();
                }
                break;
            case 3: // a key where one may or may not belong
                if (value.is_object())
                    value[keys[pick (std::size(keys))]] = interesting();
                break;
            case 4: // nearby numbers
                if (value.is_number_integer())
                    value = value.get<long long>() + static_cast<long long> (pick (5)) - 2;
                else if (value.is_number_float())
                    value = -value.get<double>() * 2.0;
                break;
            case 5: // a part of the model copied to another place
            {
                const json copy = *places[pick (places.size())].value;
                value = copy;
                break;
            }
            default: // the legacy gate switch, often the start of trouble
                if (value.is_object() && value.contains ("dilations"))
                    value["gated"] = ! value.value ("gated", false);
                break;
        }
    }

    std::mt19937 random;
};

// Byte damage after writing: cuts, flips and inserted bytes, also in a container's header.
void damage (std::vector<std::uint8_t>& bytes, ModelMutator& mutator)
{
    switch (mutator.pick (4))
    {
        case 0:
            bytes.resize (mutator.pick (bytes.size() + 1));
            break;
        case 1:
            if (! bytes.empty())
                bytes[mutator.pick (std::min<std::size_t> (bytes.size(), mutator.pick (2) == 0 ? 32 : bytes.size()))] ^=
                    static_cast<std::uint8_t> (1u << mutator.pick (8));
            break;
        case 2:
            bytes.insert (bytes.begin() + static_cast<std::ptrdiff_t> (mutator.pick (bytes.size() + 1)),
                          static_cast<std::uint8_t> (mutator.pick (256)));
            break;
        default:
            break;
    }
}

std::vector<json> seeds()
{
    std::vector<json> models;
    for (const char* name : exampleModels)
        models.push_back (readModel (name));
    return models;
}

TEST (NamLoaderFuzz, ExampleModelsLoadAsTextAndAsContainers)
{
    for (const json& model : seeds())
    {
        EXPECT_EQ (refusal (textBytes (model.dump())), "") << model.at ("architecture");
        EXPECT_EQ (refusal (containerOf (model)), "") << model.at ("architecture");
        feed (containerOf (model, 1));
    }
}

// One run of 1000 mutated documents from a fixed seed, fed in four shards that CTest runs
// as tests of their own: each shard replays the mutator over the cases before its own, so
// that every case is the one the whole run makes, and feeds only its own.
constexpr int mutatedRuns = 1000, mutatedShards = 4;

class NamLoaderFuzzRun : public ::testing::TestWithParam<int>
{
};

TEST_P (NamLoaderFuzzRun, MutatedCapturesNeverBreakTheLoaders)
{
    const int first = GetParam() * mutatedRuns / mutatedShards, end = (GetParam() + 1) * mutatedRuns / mutatedShards;
    const std::vector<json> models = seeds();
    ModelMutator mutator (0x4E414Du);
    for (int i = 0; i < end; ++i)
    {
        const json model = mutator.mutate (models[mutator.pick (models.size())]);
        // Every mutated document goes in as text and as a container, now and then damaged.
        std::vector<std::uint8_t> text = textBytes (model.dump());
        std::vector<std::uint8_t> container = containerOf (model, static_cast<int> (mutator.pick (2)));
        if (mutator.pick (4) == 0)
            damage (text, mutator);
        if (mutator.pick (4) == 0)
            damage (container, mutator);
        if (i < first)
            continue;
        feed (text);
        feed (container);
    }
}

INSTANTIATE_TEST_SUITE_P (Shards, NamLoaderFuzzRun, ::testing::Range (0, mutatedShards), [] (const auto& info) {
    return "cases" + std::to_string (info.param * mutatedRuns / mutatedShards) + "to"
           + std::to_string ((info.param + 1) * mutatedRuns / mutatedShards - 1);
});

// A broken capture larger than 128 KiB: its bytes are given back to the system as soon
// as they are freed, so reading them after a failed build crashed the program.
TEST (NamLoaderFuzz, LargeBrokenCaptureIsRefusedWithoutReadingFreedBytes)
{
    const std::string whole = readText (modelPath ("wavenet_a1_standard"));
    ASSERT_GT (whole.size() / 2, 128u * 1024u);
    EXPECT_EQ (refusal (textBytes (whole.substr (0, whole.size() / 2))), "nam: not a capture");

    auto container = containerOf (linearModel (std::vector<float> (40000, 0.001f)));
    container.pop_back();
    ASSERT_GT (container.size(), 128u * 1024u);
    EXPECT_EQ (refusal (container), "qorb: not a capture");
}

// A slimmable WaveNet whose weight list does not fit its layers is refused as a plain
// WaveNet is, as text and as a container.
TEST (NamLoaderFuzz, SlimmableWaveNetNeedsExactlyItsWeights)
{
    const json model = readModel ("slimmable_wavenet");
    const std::size_t count = model.at ("weights").size();
    struct Case
    {
        const char* name;
        std::function<void (json&)> change;
        std::string message;
    };
    const std::string expected = "expected " + std::to_string (count) + " weights, but the file has ";
    const Case cases[] = {
        { "no weights", [] (json& m) { m["weights"] = json::array(); }, expected + "0" },
        { "one weight short", [] (json& m) { m["weights"].erase (m["weights"].size() - 1); }, expected + std::to_string (count - 1) },
        // Gating doubles the dilated convolutions: more weights than the file has.
        { "gated", [] (json& m) { m["config"]["layers"][0]["gated"] = true; }, "weights, but the file has " + std::to_string (count) },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        json broken = model;
        c.change (broken);
        for (const auto& bytes : { textBytes (broken.dump()), containerOf (broken) })
        {
            const std::string reason = refusal (bytes);
            EXPECT_NE (reason.find (c.message), std::string::npos) << reason;
        }
    }
}
} // namespace
