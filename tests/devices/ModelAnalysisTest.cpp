/*
 * Scans hand-written JSON models and stored example models with scanModelInfo, then compares the
 * reported prewarm, tail, recurrent flag and signature with values worked out by hand. waveNet
 * wraps one layer in a model, and the tests edit copies of that JSON, so many inline cases are a
 * known prewarm of 31 plus one change. In the cases where the scan is unsure, 48000 is added to
 * prewarm and the tail is 2048. The key predicates and looksLikeModel are called directly at the
 * end, without a scan.
 */
#include "devices/ModelAnalysis.h"

#include "DeviceFixtures.h"

#include <gtest/gtest.h>

namespace
{
using namespace vardo::nam::detail;
using nlohmann::json;

// json::array keeps "layers" an array holding one object; with bare braces the library would have
// to guess between an array and an object.
json waveNet (json layer)
{
    return { { "architecture", "WaveNet" }, { "config", { { "layers", json::array ({ std::move (layer) }) } } } };
}

// Each dilation adds dilation × (kernel − 1), so this layer gives 2·(1+2+4+8) = 30, and one more
// sample makes the prewarm 31. The channel count plays no part.
const json plainLayer = { { "dilations", { 1, 2, 4, 8 } }, { "kernel_size", 3 }, { "channels", 4 } };

TEST (ModelAnalysis, ReadsTheReceptiveFieldOfEachForm)
{
    struct Case
    {
        const char* what;
        json model;
        int prewarm;
        int tail;
    };
    // An empty "layers" list under an unread key is enough to raise doubt. The part that was
    // understood still counts: 31 + 48000 = 48031.
    json unreadKey = waveNet (plainLayer);
    unreadKey["config"]["extra"] = { { "layers", json::array() } };
    // The layers give 31 and the declared field would give 10 − 1 = 9. The 31 stays, and having
    // both adds the 48000.
    json twoDescriptions = waveNet (plainLayer);
    twoDescriptions["config"]["receptive_field"] = 10;
    // The text "2" is not converted to a number. Only dilation 1 counts, 1·2 + 1 = 3, and the
    // doubt makes it 48003.
    json textDilation = waveNet ({ { "dilations", { 1, "2" } }, { "kernel_size", 3 } });
    // Kernels pair with dilations by position, so the third dilation, 9, has no partner and adds
    // nothing.
    json kernelList = waveNet ({ { "dilations", { 1, 3, 9 } }, { "kernel_sizes", { 2, 3 } }, { "head", { { "kernel_size", 3 } } } });
    // In this head the 2 adds one sample, while the 1 and the boolean add none.
    kernelList["config"]["head"] = { { "kernel_sizes", { 2, 1, true } } };
    // A boolean raises no doubt, unlike text. The sum is 0, and then the extra sample is left out
    // too, so prewarm is 0 and not 1.
    json booleanKernel = waveNet ({ { "dilations", { 5 } }, { "kernel_size", true } });
    // ConvNet dilations count without a kernel factor: −4 gives 0, 2 gives 2, 3.9 is cut to 3, and
    // 5 + 1 = 6.
    json negatives = { { "architecture", "ConvNet" }, { "config", { { "dilations", { -4, 2, 3.9 } } } } };
    // The value is above 2147483647, the largest 32-bit int. It is dropped as unsure, which leaves
    // 0 + 48000.
    json hugeDeclared = { { "architecture", "Linear" }, { "config", { { "receptive_field", 3000000000.0 } } } };
    json conditioned = waveNet (plainLayer);
    conditioned["config"]["condition_dsp"] = { { "architecture", "WaveNet" }, { "config", waveNet (plainLayer)["config"] } };
    // The larger submodel counts, not the sum: max (31, 100 − 1) = 99. The second one names no
    // architecture, and its declared field brings no tail, unlike the Linear case below.
    json container = { { "architecture", "SlimmableContainer" },
                       { "config", { { "submodels", { { { "max_value", 0.5 }, { "model", waveNet (plainLayer) } },
                                                      { { "max_value", 1.0 }, { "model", { { "config", { { "receptive_field", 100 } } } } } } } } } } };

    const Case cases[] = {
        { "dilations 1,2,4,8, kernel 3", waveNet (plainLayer), 31, 0 },
        { "an unread key holding a model", unreadKey, 48031, 2048 },
        { "layers and a declared field", twoDescriptions, 48031, 2048 },
        { "a dilation given as text", textDilation, 48003, 2048 },
        { "kernel list, layer head, config head", kernelList, 11, 0 }, // 1·1 + 3·2, + 2, + 1, + 1
        { "a boolean kernel", booleanKernel, 0, 0 },
        { "ConvNet dilations, negatives count 0", negatives, 6, 0 },
        { "Linear receptive field", { { "architecture", "Linear" }, { "config", { { "receptive_field", 48 } } } }, 47, 2048 },
        { "a declared field out of range", hugeDeclared, 48000, 2048 },
        { "a condition model adds its field", conditioned, 62, 0 },
        { "a container takes its largest submodel", container, 99, 0 },
        { "no config", { { "architecture", "WaveNet" } }, 0, 0 },
        { "not an object", json::array ({ 1, 2 }), 0, 0 },
    };
    for (const Case& c : cases)
    {
        const ModelInfo info = scanModelInfo (c.model);
        EXPECT_EQ (info.prewarm, c.prewarm) << c.what;
        EXPECT_EQ (info.tail, c.tail) << c.what;
        // This holds even for the input without a config and for the bare array, where both counts
        // are 0.
        EXPECT_NE (info.signature, 0u) << c.what;
    }
}

TEST (ModelAnalysis, FindsRecurrentAndLinearModelsInside)
{
    const json lstm = { { "architecture", "LSTM" }, { "config", { { "hidden_size", 3 } } } };
    EXPECT_TRUE (scanModelInfo (lstm).recurrent);

    json container = { { "architecture", "SlimmableContainer" },
                       { "config", { { "submodels", { { { "max_value", 1.0 }, { "model", lstm } } } } } } };
    EXPECT_TRUE (scanModelInfo (container).recurrent);

    // The outer WaveNet has no recurrence of its own, so the flag can only come from the condition
    // model.
    json conditioned = waveNet (plainLayer);
    conditioned["config"]["condition_dsp"] = lstm;
    EXPECT_TRUE (scanModelInfo (conditioned).recurrent);

    // Under a key the reading does not know, a model is still found (and makes it unsure).
    json hidden = waveNet (plainLayer);
    // The Linear model is wrapped in an array, so the scan must go through its elements. Its field
    // of 2 is not added: the result is 31 + 48000 exactly.
    hidden["config"]["helpers"] = json::array ({ { { "architecture", "Linear" }, { "config", { { "receptive_field", 2 } } } } });
    const ModelInfo info = scanModelInfo (hidden);
    EXPECT_FALSE (info.recurrent);
    EXPECT_EQ (info.tail, 2048);
    EXPECT_EQ (info.prewarm, 48031);

    EXPECT_FALSE (scanModelInfo (waveNet (plainLayer)).recurrent);
}

TEST (ModelAnalysis, SignatureFollowsStructureNotTrainedValues)
{
    json a = waveNet (plainLayer);
    a["config"]["head_scale"] = 0.02;
    a["weights"] = { 1.0, 2.0 };
    a["metadata"] = { { "loudness", -18.0 } };
    a["sample_rate"] = 48000;
    // Changes a float in the config, the number of weights and the metadata keys. None of them may
    // move the signature.
    json floatChanged = a;
    floatChanged["config"]["head_scale"] = 0.5;
    floatChanged["weights"] = { 3.0 };
    floatChanged["metadata"] = { { "name", "other" } };
    // Turning 8 into 16 keeps the array's length, so this shows that integer values in the config
    // are hashed, not just the shape.
    json dilationChanged = a;
    dilationChanged["config"]["layers"][0]["dilations"][3] = 16;
    json rateChanged = a;
    rateChanged["sample_rate"] = 44100;

    const auto signature = [] (const json& m) { return scanModelInfo (m).signature; };
    EXPECT_EQ (signature (a), signature (floatChanged));
    EXPECT_NE (signature (a), signature (dilationChanged));
    EXPECT_NE (signature (a), signature (rateChanged));

    // FNV-1a of the marks: an empty array hashes as mark 0x5B then mark 0x5D.
    std::uint32_t state = 2166136261u;
    // hashJson continues from the state it is given, so the caller must seed it first.
    hashJson (state, json::array());
    std::uint32_t expected = 2166136261u;
    // A 0xFF byte follows each mark, so two marks feed four bytes. The unsigned product wraps
    // modulo 2^32, as FNV-1a requires.
    for (unsigned char byte : { 0x5B, 0xFF, 0x5D, 0xFF })
        expected = (expected ^ byte) * 16777619u;
    EXPECT_EQ (state, expected);
}

// The example models: receptive fields worked out by hand from their configs.
TEST (ModelAnalysis, ExampleModels)
{
    struct Case
    {
        const char* name;
        int prewarm;
        int tail;
        bool recurrent;
    };
    // Prewarm and the recurrent flag combine differently. An LSTM adds no samples, so
    // wavenet_lstm_cond keeps its own 15, yet one LSTM submodel marks the whole
    // slimmable_container as recurrent.
    const Case cases[] = {
        { "convnet_bn", 64, 0, false },          // 1+2+…+32 = 63, + 1
        { "convnet_nobn", 16, 0, false },        // 1+2+4+8 = 15, + 1
        { "linear_direct", 47, 2048, false },    // receptive_field 48
        { "linear_fft", 2999, 2048, false },     // receptive_field 3000
        { "lstm", 0, 0, true },
        { "lstm_2layer", 0, 0, true },
        { "wavenet", 23, 0, false },             // 2·(1+2) + 2·8, + 1
        { "wavenet_gated", 255, 0, false },      // 2·(1+2+4+8) + 2·(16+32+64), + 1
        { "wavenet_a1_standard", 4093, 0, false }, // two arrays of 2·1023, + 1
        { "slimmable_wavenet", 2047, 0, false }, // 2·1023, + 1
        { "slimmable_container", 4093, 0, true }, // largest submodel; the first is an LSTM
        { "wavenet_condition_dsp", 46, 0, false }, // condition model 23 + own 23
        { "wavenet_lstm_cond", 15, 0, true },    // 2·(1+2+4), + 1; LSTM condition model
        { "wavenet_posthead", 38, 0, false },    // 1·1+3·2+9·3, layer head 2, config head 1, + 1
    };
    for (const Case& c : cases)
    {
        const ModelInfo info = scanModelInfo (devices_test::readModel (c.name));
        EXPECT_EQ (info.prewarm, c.prewarm) << c.name;
        EXPECT_EQ (info.tail, c.tail) << c.name;
        EXPECT_EQ (info.recurrent, c.recurrent) << c.name;
    }
}

TEST (ModelAnalysis, ReadKeysAndModelLikeValues)
{
    for (const char* key : { "layers", "dilations", "head", "receptive_field", "condition_dsp", "submodels" })
        EXPECT_TRUE (isReadConfigKey (key)) << key;
    // Each level has its own key set: kernel sizes belong to a layer, not the config, and "layers"
    // is the reverse.
    EXPECT_FALSE (isReadConfigKey ("kernel_size"));
    EXPECT_TRUE (isReadLayerKey ("kernel_sizes"));
    EXPECT_FALSE (isReadLayerKey ("layers"));
    EXPECT_TRUE (isReadSubmodelKey ("model"));
    EXPECT_FALSE (isReadSubmodelKey ("max_value"));

    // For "receptive_field" the key alone is enough, even with null, while "model" must hold an
    // object. An array is not a model itself, whatever its elements hold.
    EXPECT_TRUE (looksLikeModel (json::parse (R"({"receptive_field":null})")));
    EXPECT_TRUE (looksLikeModel (json::parse (R"({"model":{}})")));
    EXPECT_FALSE (looksLikeModel (json::parse (R"({"model":[]})")));
    EXPECT_FALSE (looksLikeModel (json::parse (R"({"active":true,"groups":1})")));
    EXPECT_FALSE (looksLikeModel (json::parse (R"([{"config":{}}])")));
}
} // namespace
