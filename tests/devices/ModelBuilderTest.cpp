/*
 * Builds networks from the same models given as JSON text and as binary containers, and checks
 * that both routes agree on sound, metadata and error messages. The build overloads hand either
 * kind of bytes to buildNetworks, which fills the caller's pair of networks and a ModelInfo and
 * returns how many networks it made. run resets a network and plays a fixed sine through it, while
 * buildError turns a thrown exception into text to compare. directBuildable and readModelMetadata
 * are also tested alone, on JSON values.
 */
#include "devices/ModelBuilder.h"
#include "devices/QorbReader.h"

#include "DeviceFixtures.h"
#include "QorbBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace vardo::nam::detail;
using devices_test::containerOf;
using nlohmann::json;
using Networks = std::unique_ptr<::nam::DSP>[2];

// count is what the caller asks for, and the result can be higher: a recurrent model gives two
// networks for a count of 1. The array is passed by reference, so the caller owns what is built.
int build (const std::vector<std::uint8_t>& bytes, int count, Networks& networks, ModelInfo& info)
{
    return buildNetworks (bytes.data(), bytes.size(), count, networks, info);
}

int build (const std::string& text, int count, Networks& networks, ModelInfo& info)
{
    return buildNetworks (text.data(), text.size(), count, networks, info);
}

// count must be a multiple of 64, because each pass reads and writes a full 64 samples; 4096 is 64
// such blocks.
std::vector<float> run (::nam::DSP& network, std::size_t count)
{
    const double rate = network.GetExpectedSampleRate();
    // Reset comes before the first process call and announces the block size of 64 used below. A
    // rate that is not positive means the model names none, so 48000 stands in.
    network.Reset (rate > 0 ? rate : 48000.0, 64);
    const auto input = devices_test::sine (220.0, 48000.0, count, 0.3f);
    std::vector<float> output (count);
    for (std::size_t done = 0; done < count; done += 64)
        network.process (input.data() + done, output.data() + done, 64);
    return output;
}

// The message an exception from building carries, or "" when it built.
template <class Bytes>
std::string buildError (const Bytes& bytes)
{
    Networks networks;
    ModelInfo info;
    try
    {
        // The type of bytes picks the overload, so one helper serves both containers and text.
        build (bytes, 1, networks, info);
        return {};
    }
    catch (const std::exception& e)
    {
        // what() points into the exception, which ends with this block, so the text is copied into
        // the returned string.
        return e.what();
    }
}

// Both submodels, a WaveNet and a Linear model, can be built directly, so the container can too.
// Its own weights list is empty, but the key must be there: without it the build fails, as a case
// below shows.
json plainContainer()
{
    json wavenet = devices_test::readModel ("wavenet");
    json linear = devices_test::readModel ("linear_direct");
    return { { "version", "0.7.0" },
             { "architecture", "SlimmableContainer" },
             { "sample_rate", 48000 },
             { "metadata", { { "loudness", -12.5 } } },
             { "config", { { "submodels", { { { "max_value", 0.5 }, { "model", wavenet } }, { { "max_value", 1.0 }, { "model", linear } } } } } },
             { "weights", json::array() } };
}

// The same model as .nam text and as a container plays the same samples, whichever way
// the container is built (straight from its tensors or through its unpacked text).
TEST (ModelBuilder, ContainerAndTextBuildTheSameNetwork)
{
    std::vector<std::pair<std::string, json>> models;
    for (const char* name : { "linear_direct", "wavenet", "wavenet_gated", "wavenet_posthead", "slimmable_wavenet",
                              "wavenet_condition_dsp", "convnet_bn", "lstm", "slimmable_container" })
        models.emplace_back (name, devices_test::readModel (name));
    models.emplace_back ("plain container", plainContainer());

    for (const auto& [name, model] : models)
    {
        Networks fromText, fromContainer;
        ModelInfo textInfo, containerInfo;
        const int textCount = build (model.dump(), 1, fromText, textInfo);
        // Recurrent state outlives a reset, so the text model runs once.
        const std::vector<float> textOutput = run (*fromText[0], 4096);
        // Both containers are compared with the one text result, and each build supplies a fresh
        // network, so no recurrent state carries over from the round before.
        for (const int flags : { 0, 1 })
        {
            const int containerCount = build (containerOf (model, flags), 1, fromContainer, containerInfo);
            // A fatal check, because the lines below dereference the first network.
            ASSERT_EQ (textCount, containerCount) << name;
            EXPECT_EQ (textInfo.prewarm, containerInfo.prewarm) << name;
            EXPECT_EQ (textInfo.signature, containerInfo.signature) << name;
            // Compares every sample for exact equality, with no tolerance, so both routes must end
            // up with identical weights and arithmetic.
            EXPECT_EQ (textOutput, run (*fromContainer[0], 4096)) << name;
            EXPECT_EQ (fromText[0]->HasLoudness(), fromContainer[0]->HasLoudness()) << name;
            EXPECT_EQ (fromText[0]->GetLoudness(), fromContainer[0]->GetLoudness()) << name;
        }
    }
}

TEST (ModelBuilder, ChoosesTheDirectPathForPlainArchitectures)
{
    // Sends the model through a container first, so directBuildable sees the config as the decoder
    // returns it and not the original JSON.
    auto decodedConfig = [] (const json& model) {
        const auto bytes = containerOf (model);
        return qorb::decode (bytes.data(), bytes.size(), 1 << 24).config;
    };
    EXPECT_TRUE (directBuildable (decodedConfig (devices_test::readModel ("wavenet"))));
    EXPECT_TRUE (directBuildable (decodedConfig (devices_test::readModel ("linear_direct"))));
    EXPECT_TRUE (directBuildable (decodedConfig (plainContainer())));
    EXPECT_FALSE (directBuildable (decodedConfig (devices_test::readModel ("lstm"))));
    EXPECT_FALSE (directBuildable (decodedConfig (devices_test::readModel ("convnet_bn"))));
    // A condition model keeps a "weights" key inside the config.
    EXPECT_FALSE (directBuildable (decodedConfig (devices_test::readModel ("wavenet_condition_dsp"))));
    // The first submodel is an LSTM.
    EXPECT_FALSE (directBuildable (decodedConfig (devices_test::readModel ("slimmable_container"))));
    // An empty submodel list leaves nothing to build. This JSON is passed as it is, without the
    // trip through a container.
    json empty = plainContainer();
    empty["config"]["submodels"] = json::array();
    EXPECT_FALSE (directBuildable (empty));
}

TEST (ModelBuilder, RecurrentModelsAlwaysGetTwoNetworks)
{
    // The second model is a WaveNet that is recurrent only through its condition model, so the
    // rule must follow the scan's flag and not the top-level architecture.
    for (const auto& bytes : { containerOf (devices_test::readModel ("lstm")),
                               containerOf (devices_test::readModel ("wavenet_lstm_cond")) })
    {
        // Declared inside the loop so that both pointers start null; a non-null second one then
        // comes from this build.
        Networks networks;
        ModelInfo info;
        EXPECT_EQ (build (bytes, 1, networks, info), 2);
        EXPECT_TRUE (info.recurrent);
        EXPECT_NE (networks[1], nullptr);
    }
    Networks networks;
    ModelInfo info;
    // A model that is not recurrent gets just the count asked for: first 1, with the second slot
    // null, then 2.
    EXPECT_EQ (build (devices_test::readText (devices_test::modelPath ("wavenet")), 1, networks, info), 1);
    EXPECT_EQ (networks[1], nullptr);
    EXPECT_EQ (build (devices_test::readText (devices_test::modelPath ("wavenet")), 2, networks, info), 2);
}

TEST (ModelBuilder, BadInputGivesPlainMessages)
{
    // linear_direct needs 49 weights, one more than its receptive field of 48. Dropping the first
    // leaves 48.
    json wrongCount = devices_test::readModel ("linear_direct");
    wrongCount["weights"].erase (wrongCount["weights"].begin());
    json newVersion = devices_test::readModel ("wavenet");
    newVersion["version"] = "0.9.0";
    // Only the container's own key goes; the submodels keep their weights.
    json noOwnWeights = plainContainer();
    noOwnWeights.erase ("weights");
    // The start of the container stays intact, so it is still taken for one and fails with the
    // qorb message, not a JSON parse error.
    auto truncated = containerOf (devices_test::readModel ("wavenet"));
    truncated.resize (truncated.size() - 3);

    struct Case
    {
        const char* what;
        std::string error;
        std::string expected;
    };
    // Input without the full magic goes to the JSON parser, hence "parse error" for the two short
    // strings. The 10,000 brackets are balanced and valid JSON, so they are refused for their
    // depth and get a different message. Weight count and version errors must read the same by
    // both routes.
    const Case cases[] = {
        { "truncated container", buildError (truncated), "qorb: not a capture" },
        { "container with a bad magic is text", buildError (std::string ("QORX\x01")), "parse error" },
        { "three bytes of the magic are text", buildError (std::string ("QOR")), "parse error" },
        { "nested 10,000 levels", buildError (std::string (10000, '[') + std::string (10000, ']')), "nam: not a capture" },
        { "wrong weight count (text)", buildError (wrongCount.dump()), "Linear model: expected 49 weights" },
        { "wrong weight count (container)", buildError (containerOf (wrongCount)), "Linear model: expected 49 weights" },
        { "unsupported version (text)", buildError (newVersion.dump()), "unsupported version 0.9.0" },
        { "unsupported version (container)", buildError (containerOf (newVersion)), "unsupported version 0.9.0" },
        { "container without its own weights", buildError (containerOf (noOwnWeights)), "Corrupted model file is missing weights." },
    };
    // Looks for a part of the message, so added detail is allowed. A model that built gives an
    // empty string, which contains none of the expected texts and fails.
    for (const Case& c : cases)
        EXPECT_NE (c.error.find (c.expected), std::string::npos) << c.what << ": " << c.error;

    // Text that does not start with a brace is still read as JSON.
    EXPECT_EQ (buildError ("  \n" + devices_test::readText (devices_test::modelPath ("wavenet"))), "");
}

TEST (ModelBuilder, ReadsMetadataLevels)
{
    json model = devices_test::readModel ("wavenet");
    // Covers three forms of a level: a float, an integer that is read as 12.0, and a null that
    // counts as not given.
    model["metadata"] = { { "loudness", -20.0 }, { "input_level_dbu", 12 }, { "output_level_dbu", nullptr } };
    const ::nam::ModelMetadata metadata = readModelMetadata (model);
    EXPECT_EQ (metadata.version, "0.5.4");
    EXPECT_EQ (metadata.expected_sample_rate, 48000.0);
    EXPECT_EQ (metadata.loudness, -20.0);
    EXPECT_EQ (metadata.input_level, 12.0);
    EXPECT_FALSE (metadata.output_level.has_value());

    // Metadata that is not an object is treated as absent and does not throw.
    model["metadata"] = "none";
    EXPECT_FALSE (readModelMetadata (model).loudness.has_value());
    // Inside a metadata object the rule is stricter: a level given as text throws, and is neither
    // converted nor skipped.
    model["metadata"] = { { "loudness", "-20" } };
    EXPECT_THROW (readModelMetadata (model), std::exception);
    model.erase ("version");
    EXPECT_THROW (readModelMetadata (model), std::exception);
}
} // namespace
