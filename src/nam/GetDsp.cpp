/*
 * Turns a model object, or a file holding one, into a network ready for Reset(). get_dsp() checks
 * the object's shape, reads its metadata, checks the version, parses the config into a ModelConfig
 * and passes that with the weights to create_dsp(), which picks the class. A container's submodels
 * and a WaveNet's condition model are whole model objects, so they go back through get_dsp() and
 * meet the same checks.
 */
#include "nam/GetDsp.h"

#include "nam/ContainerModel.h"
#include "nam/JsonAccess.h"
#include "nam/SlimmableWaveNet.h"
#include "nam/Version.h"
#include "nam/WaveNet.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace nam
{
using namespace json_access;

namespace
{
const char* const kModel = "model file";

// Keeps the list's order and does not check the count, so an empty list passes here.
std::vector<float> readWeights (const json& list)
{
    if (! list.is_array())
        fail (kModel, "\"weights\" must be a list of numbers");
    std::vector<float> weights;
    weights.reserve (list.size());
    for (const json& value : list)
    {
        if (! value.is_number())
            fail (kModel, "\"weights\" must be a list of numbers");
        const double number = value.get<double>();
        // The range is tested before the cast because converting a double beyond float's range is
        // undefined. 1e39 is finite as a double but above the largest float, about 3.4e38, so it
        // fails here.
        if (! std::isfinite (number) || std::fabs (number) > std::numeric_limits<float>::max())
            fail (kModel, "a weight is not a finite float");
        weights.push_back (static_cast<float> (number));
    }
    return weights;
}

template <class Net, class Config>
std::unique_ptr<DSP> make (const Config& config, const std::vector<float>& weights, double rate)
{
    return std::make_unique<Net> (config, weights, rate);
}

std::unique_ptr<DSP> makeWaveNet (const WaveNetConfig& config, std::vector<float> weights, double rate)
{
    // The lambda holds its own share of the condition JSON, so it can still run after config is
    // gone.
    std::shared_ptr<const json> conditionModel = config.conditionModel;
    auto makeCondition = [conditionModel]() -> std::unique_ptr<DSP> {
        return conditionModel != nullptr ? get_dsp (*conditionModel) : nullptr;
    };
    // The slimmable network receives the factory itself and can build condition networks as
    // needed; the plain one receives a single finished network, or null when the config has no
    // condition model.
    if (config.isSlimmable())
        return std::make_unique<SlimmableWaveNet> (config, std::move (weights), rate, makeCondition);
    return std::make_unique<WaveNet> (config, weights, rate, makeCondition());
}

// Submodels keep the config's order, and each brings its own weights, which is why this takes no
// weight list.
std::unique_ptr<DSP> makeContainer (const container::ContainerModel::Config& config, double rate)
{
    std::vector<container::Submodel> submodels;
    for (const auto& entry : config.submodels)
        submodels.push_back ({ entry.maxValue, get_dsp (entry.model) });
    return std::make_unique<container::ContainerModel> (std::move (submodels), rate);
}
} // namespace

// A present value must be a finite number but its sign is not checked, so a stored 0 or negative
// rate is returned as it stands.
double get_sample_rate_from_nam_file (const nlohmann::json& model)
{
    requireObject (model, kModel);
    const json* rate = find (model, "sample_rate");
    if (rate == nullptr || rate->is_null())
        return -1.0;
    return toNumber (*rate, kModel, "sample_rate");
}

ModelMetadata get_model_metadata (const nlohmann::json& model)
{
    ModelMetadata metadata;
    metadata.version = requireString (model, "version", kModel);
    metadata.expected_sample_rate = get_sample_rate_from_nam_file (model);
    const json* values = find (model, "metadata");
    // A "metadata" entry that is not an object counts as absent, yet inside a real one a level of
    // the wrong type throws.
    if (values == nullptr || ! values->is_object())
        return metadata;
    const std::string where = "model metadata";
    auto optional = [&] (const char* key) -> std::optional<double> {
        const json* value = find (*values, key);
        if (value == nullptr || value->is_null())
            return std::nullopt;
        return toNumber (*value, where, key);
    };
    metadata.loudness = optional ("loudness");
    metadata.input_level = optional ("input_level_dbu");
    metadata.output_level = optional ("output_level_dbu");
    return metadata;
}

// The name is matched exactly, including case: "convnet" throws. The branch taken decides which
// type settings holds, and create_dsp() later relies on that type, not on the name.
ModelConfig parse_model_config_json (const std::string& architecture, const nlohmann::json& config,
                                     double expectedSampleRate)
{
    ModelConfig result;
    result.architecture = architecture;
    result.expectedSampleRate = expectedSampleRate;
    if (architecture == "WaveNet")
        result.settings = WaveNetConfig::parse (config, expectedSampleRate);
    else if (architecture == "LSTM")
        result.settings = LSTM::parseConfig (config);
    else if (architecture == "ConvNet")
        result.settings = ConvNet::parseConfig (config);
    else if (architecture == "Linear")
        result.settings = Linear::parseConfig (config);
    else if (architecture == "SlimmableContainer")
        result.settings = container::ContainerModel::parseConfig (config, expectedSampleRate);
    else
        throw std::runtime_error ("No config parser registered for architecture: " + architecture);
    return result;
}

std::unique_ptr<DSP> create_dsp (const ModelConfig& config, std::vector<float> weights, const ModelMetadata& metadata)
{
    const double rate = metadata.expected_sample_rate;
    std::unique_ptr<DSP> dsp;
    if (const auto* c = std::get_if<WaveNetConfig> (&config.settings))
        dsp = makeWaveNet (*c, std::move (weights), rate);
    else if (const auto* c = std::get_if<LSTM::Config> (&config.settings))
        dsp = make<LSTM> (*c, weights, rate);
    else if (const auto* c = std::get_if<ConvNet::Config> (&config.settings))
        dsp = make<ConvNet> (*c, weights, rate);
    else if (const auto* c = std::get_if<Linear::Config> (&config.settings))
        dsp = make<Linear> (*c, weights, rate);
    else if (const auto* c = std::get_if<container::ContainerModel::Config> (&config.settings))
        dsp = makeContainer (*c, rate);
    // Tests presence, not value: a loudness of 0.0 is still set, while an absent one leaves
    // HasLoudness() false.
    if (metadata.loudness)
        dsp->SetLoudness (*metadata.loudness);
    if (metadata.input_level)
        dsp->SetInputLevel (*metadata.input_level);
    if (metadata.output_level)
        dsp->SetOutputLevel (*metadata.output_level);
    return dsp;
}

std::unique_ptr<DSP> get_dsp (const nlohmann::json& model, const DspLoadOptions& options)
{
    requireObject (model, kModel);
    // Runs before any parsing because nested models make the loader call itself; the limit bounds
    // that recursion.
    requireDepthWithinLimit (model, kModel);
    // Checking all four keys first means the at() calls below cannot throw the JSON library's own
    // exception for a missing key.
    for (const char* key : { "version", "architecture", "config", "weights" })
        require (model, key, kModel);
    const ModelMetadata metadata = get_model_metadata (model);
    // Comes before the config is parsed, so an unsupported version is reported as such and not as
    // some config error.
    verify_config_version (metadata.version);
    const std::string architecture = requireString (model, "architecture", kModel);
    const ModelConfig config = parse_model_config_json (architecture, model.at ("config"), metadata.expected_sample_rate);
    // A container's own weight list is required but not used.
    std::vector<float> weights;
    if (architecture != "SlimmableContainer")
        weights = readWeights (model.at ("weights"));
    std::unique_ptr<DSP> dsp = create_dsp (config, std::move (weights), metadata);
    // Only sets the flag; the prewarm itself waits for Reset().
    dsp->SetPrewarmOnReset (options.prewarm);
    return dsp;
}

std::unique_ptr<DSP> get_dsp (const std::filesystem::path& file, const DspLoadOptions& options)
{
    std::ifstream stream (file, std::ios::binary);
    if (! stream)
        throw std::runtime_error ("cannot open model file " + file.string());
    std::stringstream text;
    text << stream.rdbuf();
    // With exceptions off, bad JSON yields a discarded value, which becomes a std::runtime_error
    // below. An empty file ends there too.
    json model = json::parse (text.str(), nullptr, false);
    if (model.is_discarded())
        throw std::runtime_error ("model file " + file.string() + " is not valid JSON");
    return get_dsp (model, options);
}
} // namespace nam
