// Bad model files: each is built from a shared model with one fault and must fail to load
// with a short message that names the fault.
#include "NamFixtures.h"

#include "nam/GetDsp.h"
#include "nam/Version.h"

#include <functional>
#include <stdexcept>

namespace
{
using nlohmann::json;

// Checks how loading fails, mostly from a table of faults. Each entry names a shared model, a
// function that alters its JSON and a piece of the error text; the parameterized test shows that
// the untouched model loads, applies the change and looks for that piece in the
// std::runtime_error. Two further tests cover the accepted version strings and files on disk that
// are absent or cut off.
struct Fault
{
    // Becomes the test's name suffix, so it must be unique in the table and hold only characters
    // GoogleTest accepts in names.
    const char* name;
    // Passed to nam_test::readModel, so it names a shared model and not a path.
    const char* model;
    // Edits the parsed model in place. It may reach into nested models too, as the container and
    // condition entries do.
    std::function<void (json&)> change;
    const char* message; // part of the error text
};

// Cuts from the end of the list, so the head of the weight order stays as it was. The count must
// not exceed the list's length, or the erased range would start before its beginning. Any object
// with a "weights" list will do, including a container's submodel.
void dropWeights (json& m, std::size_t count)
{
    auto& w = m["weights"];
    w.erase (w.end() - static_cast<std::ptrdiff_t> (count), w.end());
}

// The counts in the messages belong to the shared model files: "wavenet" holds 131 weights, so
// dropping one gives 130. Changing such a file means changing its entries here.
// SlimmableGatedTooFew works the other way round: the file keeps its 457 weights while gating
// changes how many the config asks for, so its message pins only the count found. A message should
// be specific enough that a different fault in the same model cannot satisfy it.
const Fault kFaults[] = {
    { "WaveNetShort", "wavenet", [] (json& m) { dropWeights (m, 1); }, "expected 131 weights, but the file has 130" },
    { "WaveNetLong", "wavenet", [] (json& m) { m["weights"].push_back (0.5); }, "expected 131 weights" },
    { "A1Short", "wavenet_a1_standard", [] (json& m) { dropWeights (m, 100); }, "expected 13802 weights" },
    { "LstmShort", "lstm", [] (json& m) { dropWeights (m, 5); }, "expected 70 weights" },
    { "LstmLong", "lstm", [] (json& m) { m["weights"].push_back (1.0); }, "expected 70 weights" },
    { "ConvNetShort", "convnet_bn", [] (json& m) { dropWeights (m, 1); }, "expected 529 weights" },
    { "LinearLong", "linear_direct", [] (json& m) { m["weights"].push_back (1.0); }, "expected 49 weights" },
    { "WeightNotNumber", "wavenet", [] (json& m) { m["weights"][3] = "x"; }, "\"weights\" must be a list of numbers" },
    { "WeightOverflow", "wavenet", [] (json& m) { m["weights"][3] = 1e300; }, "not a finite float" },
    { "MissingWeights", "wavenet", [] (json& m) { m.erase ("weights"); }, "missing key \"weights\"" },
    { "MissingConfig", "lstm", [] (json& m) { m.erase ("config"); }, "missing key \"config\"" },
    { "MissingVersion", "lstm", [] (json& m) { m.erase ("version"); }, "missing key \"version\"" },
    { "RootNotObject", "lstm", [] (json& m) { m = json::array(); }, "must be a JSON object" },
    { "MissingHeadScale", "wavenet", [] (json& m) { m["config"].erase ("head_scale"); }, "missing key \"head_scale\"" },
    { "HeadScaleText", "wavenet", [] (json& m) { m["config"]["head_scale"] = "0.02"; }, "\"head_scale\" must be a number" },
    { "MissingNumLayers", "lstm", [] (json& m) { m["config"].erase ("num_layers"); }, "missing key \"num_layers\"" },
    { "HiddenSizeText", "lstm", [] (json& m) { m["config"]["hidden_size"] = "3"; }, "\"hidden_size\" must be a whole number" },
    { "LstmInChannels", "lstm", [] (json& m) { m["config"]["in_channels"] = 2; }, "larger than \"input_size\"" },
    { "ActivationWithoutType", "wavenet", [] (json& m) { m["config"]["layers"][0]["activation"] = json::object(); }, "missing key \"type\"" },
    { "UnknownActivation", "wavenet", [] (json& m) { m["config"]["layers"][0]["activation"] = "Swish"; }, "unknown activation \"Swish\"" },
    { "UnknownConvNetActivation", "convnet_bn", [] (json& m) { m["config"]["activation"] = "tanh"; }, "unknown activation \"tanh\"" },
    { "UnknownArchitecture", "wavenet", [] (json& m) { m["architecture"] = "Transformer"; }, "No config parser registered for architecture: Transformer" },
    { "ArchitectureNotText", "wavenet", [] (json& m) { m["architecture"] = 3; }, "\"architecture\" must be text" },
    { "InputSizeMismatch", "wavenet_a1_standard", [] (json& m) { m["config"]["layers"][1]["input_size"] = 15; }, "\"input_size\" must equal the previous array's \"channels\"" },
    { "HeadSizeMismatch", "wavenet_a1_standard", [] (json& m) { m["config"]["layers"][0]["head_size"] = 7; }, "head input width must equal the previous array's head size" },
    { "ConditionSizeMismatch", "wavenet", [] (json& m) { m["config"]["layers"][0]["condition_size"] = 2; }, "\"condition_size\" must equal \"in_channels\"" },
    { "ZeroChannels", "wavenet", [] (json& m) { m["config"]["layers"][0]["channels"] = 0; }, "\"channels\" must be a whole number" },
    { "EmptyDilations", "wavenet", [] (json& m) { m["config"]["layers"][0]["dilations"] = json::array(); }, "\"dilations\" must not be empty" },
    { "BothKernelKeys", "wavenet", [] (json& m) { m["config"]["layers"][0]["kernel_sizes"] = { 3, 3 }; }, "exactly one of \"kernel_size\" and \"kernel_sizes\"" },
    { "KernelListLength", "wavenet_posthead", [] (json& m) { m["config"]["layers"][0]["kernel_sizes"] = { 2, 3 }; }, "\"kernel_sizes\" needs one entry per layer" },
    { "ActivationListLength", "wavenet_posthead", [] (json& m) { m["config"]["layers"][0]["activation"].erase (0); }, "\"activation\" lists 2 entries for 3 layers" },
    { "UnknownGating", "wavenet_posthead", [] (json& m) { m["config"]["layers"][0]["gating_mode"] = "maybe"; }, "unknown \"gating_mode\"" },
    { "MissingHead", "wavenet", [] (json& m) { m["config"]["layers"][0].erase ("head_size"); }, "needs a \"head\" object" },
    { "Layer1x1WithoutActive", "wavenet_posthead", [] (json& m) { m["config"]["layers"][0]["layer1x1"].erase ("active"); }, "missing key \"active\"" },
    { "FilmOnInactiveLayer1x1", "wavenet_posthead", [] (json& m) { m["config"]["layers"][0]["layer1x1_post_film"] = json::object(); }, "needs an active layer1x1" },
    { "GroupsDoNotDivide", "wavenet", [] (json& m) { m["config"]["layers"][0]["groups_input"] = 2; }, "groups must divide" },
    { "SlimmableShort", "slimmable_wavenet", [] (json& m) { dropWeights (m, 1); }, "expected 457 weights, but the file has 456" },
    { "SlimmableNoWeights", "slimmable_wavenet", [] (json& m) { m["weights"] = json::array(); }, "expected 457 weights, but the file has 0" },
    { "SlimmableGatedTooFew", "slimmable_wavenet", [] (json& m) { m["config"]["layers"][0]["gated"] = true; }, "weights, but the file has 457" },
    { "BadSlimmingMethod", "slimmable_wavenet", [] (json& m) { m["config"]["layers"][0]["slimmable"]["method"] = "other"; }, "unsupported slimming \"method\"" },
    { "PostHeadInChannels", "wavenet_posthead", [] (json& m) { m["config"]["head"]["in_channels"] = 5; }, "\"in_channels\" must equal the last array's head size" },
    { "ConditionRateDiffers", "wavenet_condition_dsp", [] (json& m) { m["config"]["condition_dsp"]["sample_rate"] = 44100; }, "condition model's sample rate differs" },
    { "ConditionRateMissing", "wavenet_condition_dsp", [] (json& m) { m["config"]["condition_dsp"].erase ("sample_rate"); }, "condition model's sample rate differs" },
    { "ConditionWithoutWeights", "wavenet_condition_dsp", [] (json& m) { m["config"]["condition_dsp"].erase ("weights"); }, "missing key \"weights\"" },
    { "ConditionOutputWidth", "wavenet_lstm_cond", [] (json& m) { m["config"]["condition_dsp"]["config"]["out_channels"] = 3; m["config"]["condition_dsp"]["weights"].push_back (0.0); m["config"]["condition_dsp"]["weights"].push_back (0.0); m["config"]["condition_dsp"]["weights"].push_back (0.0); m["config"]["condition_dsp"]["weights"].push_back (0.0); }, "outputs differ from \"condition_size\"" },
    { "ConditionVersion", "wavenet_lstm_cond", [] (json& m) { m["config"]["condition_dsp"]["version"] = "0.4.0"; }, "unsupported version 0.4.0" },
    { "LoudnessText", "lstm", [] (json& m) { m["metadata"]["loudness"] = "-20"; }, "\"loudness\" must be a number" },
    { "SampleRateText", "lstm", [] (json& m) { m["sample_rate"] = "48000"; }, "\"sample_rate\" must be a number" },
    { "ContainerNotRising", "slimmable_container", [] (json& m) { m["config"]["submodels"][1]["max_value"] = 0.2; }, "\"max_value\" must rise" },
    { "ContainerEndsBelowOne", "slimmable_container", [] (json& m) { m["config"]["submodels"][2]["max_value"] = 0.9; }, "at least 1" },
    { "ContainerEmpty", "slimmable_container", [] (json& m) { m["config"]["submodels"] = json::array(); }, "\"submodels\" must not be empty" },
    { "ContainerSubmodelRate", "slimmable_container", [] (json& m) { m["config"]["submodels"][0]["model"]["sample_rate"] = 44100; }, "sample rate differs from the container's" },
    { "ContainerSubmodelShort", "slimmable_container", [] (json& m) { dropWeights (m["config"]["submodels"][1]["model"], 1); }, "expected 131 weights" },
    { "ContainerWithoutWeights", "slimmable_container", [] (json& m) { m.erase ("weights"); }, "missing key \"weights\"" },
    { "LinearUnknownImplementation", "linear_fft", [] (json& m) { m["config"]["implementation"] = "magic"; }, "unknown \"implementation\"" },
    { "ConvNetGroups", "convnet_nobn", [] (json& m) { m["config"]["groups"] = 3; }, "\"groups\" must divide" },
    { "HugeDilation", "wavenet", [] (json& m) { m["config"]["layers"][0]["dilations"][0] = 4000000; }, "need more memory than a model may use" },
    { "HugeConvNetDilation", "convnet_nobn", [] (json& m) { m["config"]["dilations"][0] = 4000000; }, "need more memory than a model may use" },
    { "DeepNesting", "lstm", [] (json& m) {
          // Builds the nest from the inside out: each pass wraps what exists in one more array, so
          // 1000 passes around the first empty array give 1001 levels.
          json deep = json::array();
          for (int i = 0; i < 1000; ++i)
          {
              json outer = json::array();
              // Moving hands over the nest built so far; a copy would duplicate every level again
              // on each pass.
              outer.push_back (std::move (deep));
              deep = std::move (outer);
          }
          // Placed under the metadata so that config and weights stay valid and the depth is the
          // only fault.
          m["metadata"]["deep"] = std::move (deep);
      }, "nests too deeply" },
    { "KernelTooLong", "wavenet", [] (json& m) { m["config"]["layers"][0]["kernel_size"] = 65; }, "\"kernel_size\" must be a whole number from 1 to 64" },
    { "PReLUSlopeCount", "wavenet", [] (json& m) { m["config"]["layers"][0]["activation"] = { { "type", "PReLU" }, { "negative_slopes", { 0.1, 0.2 } } }; }, "PReLU has 2 slopes for 3 channels" },
};

// Holds no state of its own; it only ties the test body to a Fault parameter.
class NamMalformed : public testing::TestWithParam<Fault>
{
};

TEST_P (NamMalformed, FailsWithAClearMessage)
{
    const Fault& fault = GetParam();
    // Each test parses its own copy, so one entry's change cannot reach another.
    json model = nam_test::readModel (fault.model);
    // Without this check, a shared model that is already broken could throw a matching error and
    // let the entry pass for the wrong reason. The assertion ends the test here if loading fails.
    ASSERT_NO_THROW (nam::get_dsp (model)) << "the unchanged model must load";
    fault.change (model);
    // Only std::runtime_error is caught. An exception of the JSON library derives from
    // std::exception instead, so if one escaped the loader it would pass this handler by and
    // GoogleTest would report the test as failed.
    try
    {
        nam::get_dsp (model);
        // Reached only when loading succeeded; FAIL records the failure and returns from the test.
        FAIL() << "loaded a bad model";
    }
    catch (const std::runtime_error& e)
    {
        // A substring match, so the loader may put context around the piece in the table. The full
        // text is printed on a mismatch.
        EXPECT_NE (std::string (e.what()).find (fault.message), std::string::npos) << "message: " << e.what();
        // Keeps messages short even when the fault itself is large, such as the nest of 1000
        // arrays.
        EXPECT_LT (std::string (e.what()).size(), 200u);
    }
}

// Names each test after its entry, so a single fault can be picked out with a test filter.
INSTANTIATE_TEST_SUITE_P (Faults, NamMalformed, testing::ValuesIn (kFaults),
                          [] (const testing::TestParamInfo<Fault>& info) { return std::string (info.param.name); });

TEST (NamVersion, FollowsTheSupportedRange)
{
    // Covers versions below and above the range, too few or too many parts, text before or after
    // the numbers, and a first part too large for a 32-bit integer.
    for (const char* refused : { "0.4.9", "0.7", "v0.5.0", "0.5.0-beta", "0.8.0", "1.0.0", "", "0.5.0.1", "99999999999.1.0" })
        EXPECT_THROW (nam::verify_config_version (refused), std::runtime_error) << refused;
    // "0.07.0" belongs here because the parts count as numbers: 07 is 7, which makes it 0.7.0.
    for (const char* full : { "0.5.0", "0.5.4", "0.6.0", "0.7.0", "0.07.0" })
    {
        EXPECT_NO_THROW (nam::verify_config_version (full)) << full;
        EXPECT_EQ (nam::version_support (full), nam::VersionSupport::Full) << full;
    }
    // A later patch of the newest minor version is neither refused nor fully supported; the model
    // test below shows that it still loads.
    EXPECT_EQ (nam::version_support ("0.7.5"), nam::VersionSupport::Partial);
    // The first loop already requires 0.8.0 to throw; this block pins the wording, compared as a
    // whole and not by a piece.
    try
    {
        nam::verify_config_version ("0.8.0");
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ (e.what(), "Model config is an unsupported version 0.8.0.");
    }

    // Repeats the rule through the whole loader. Only the version changes between the two calls,
    // so the refusal of 0.4.9 must come from the version and not from the rest of the model.
    json model = nam_test::readModel ("lstm");
    model["version"] = "0.7.5";
    EXPECT_NO_THROW (nam::get_dsp (model));
    model["version"] = "0.4.9";
    EXPECT_THROW (nam::get_dsp (model), std::runtime_error);
}

TEST (NamFiles, MissingOrBrokenFilesFailClearly)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "nam_malformed_test";
    // Succeeds as well when the folder is left over from an earlier run.
    std::filesystem::create_directories (folder);
    const std::filesystem::path broken = folder / "broken.nam";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // get_dsp opens the file. The text stops after a comma inside an object, which no JSON parser
    // can accept.
    std::ofstream (broken) << "{\"version\": \"0.5.4\", ";
    // Nothing creates absent.nam, so this covers a path that cannot be opened, as opposed to
    // content that cannot be parsed.
    EXPECT_THROW (nam::get_dsp (folder / "absent.nam"), std::runtime_error);
    try
    {
        nam::get_dsp (broken);
        FAIL();
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_NE (std::string (e.what()).find ("is not valid JSON"), std::string::npos);
    }
    // Removes the folder together with broken.nam.
    std::filesystem::remove_all (folder);
}
} // namespace
