/*
 * Takes one of two routes from bytes to finished networks. A container whose config passes
 * directBuildable is built from its decoded tensors; other containers are unpacked to JSON text
 * and join the plain text route, where get_dsp loads the parsed document. Both routes run
 * scanModelInfo before building, because its recurrent flag decides how many networks are made.
 * Nothing is kept between calls, and failures leave as exceptions for the caller to catch.
 */
#include "devices/ModelBuilder.h"

#include "devices/JsonDepth.h"
#include "devices/ModelAnalysis.h"
#include "devices/QorbReader.h"
#include "nam/ContainerModel.h"
#include "nam/GetDsp.h"
#include "nam/Version.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vardo::nam::detail
{
namespace
{
constexpr std::size_t maxContainerWeights = 16777216;   // 2^24
constexpr std::size_t maxUnpackedText = 67108864;       // 64 MiB
const char* const notAContainer = "qorb: not a capture";
const char* const notAModelText = "nam: not a capture";
const char* const missingWeights = "Corrupted model file is missing weights.";

// Searches arrays and objects at every depth and matches the key whatever its value is; scalars
// and null hold nothing.
bool holdsWeightsKey (const json& value)
{
    if (value.is_array())
    {
        for (const json& element : value)
            if (holdsWeightsKey (element))
                return true;
        return false;
    }
    if (! value.is_object())
        return false;
    for (auto it = value.begin(); it != value.end(); ++it)
        if (it.key() == "weights" || holdsWeightsKey (it.value()))
            return true;
    return false;
}

bool isPlainDirect (const json& model)
{
    if (! model.is_object())
        return false;
    const auto architecture = model.find ("architecture");
    const auto config = model.find ("config");
    if (architecture == model.end() || ! architecture->is_string() || config == model.end() || ! config->is_object())
        return false;
    const auto& name = architecture->get_ref<const std::string&>();
    // buildPlainModel passes create_dsp just the one tensor of the model itself, so a config with
    // weights further inside cannot take the direct route.
    return (name == "Linear" || name == "WaveNet") && ! holdsWeightsKey (*config);
}

// Metadata levels are optional; present ones must be numbers.
std::optional<double> optionalLevel (const json& metadata, const char* key)
{
    const auto found = metadata.find (key);
    // An explicit null counts as absent: a loudness of null gives no level, while a loudness given
    // as a string throws.
    if (found == metadata.end() || found->is_null())
        return std::nullopt;
    if (! found->is_number())
        throw std::runtime_error (std::string ("model metadata: \"") + key + "\" must be a number");
    return found->get<double>();
}

int buildFromText (const char* text, std::size_t size, int count, std::unique_ptr<::nam::DSP> (&networks)[2],
                   ModelInfo& info)
{
    // Exceptions are on and comments are refused, so malformed text throws here, before info is
    // touched.
    const json document = json::parse (text, text + size, nullptr, true, false);
    info = scanModelInfo (document);
    // A count of 1 with a recurrent model gives 2, so a caller must go by the returned number, not
    // by what it asked for.
    const int built = info.recurrent ? 2 : count;
    for (int i = 0; i < built; ++i)
        networks[i] = ::nam::get_dsp (document, ::nam::DspLoadOptions {});
    return built;
}
} // namespace

::nam::ModelMetadata readModelMetadata (const json& model)
{
    ::nam::ModelMetadata metadata;
    metadata.version = model.at ("version").get<std::string>();
    metadata.expected_sample_rate = ::nam::get_sample_rate_from_nam_file (model);
    const json values = model.value ("metadata", json());
    // Absent metadata arrives here as null; null or any other non-object leaves the three levels
    // unset instead of throwing.
    if (values.is_object())
    {
        metadata.loudness = optionalLevel (values, "loudness");
        metadata.input_level = optionalLevel (values, "input_level_dbu");
        metadata.output_level = optionalLevel (values, "output_level_dbu");
    }
    return metadata;
}

bool directBuildable (const json& config)
{
    if (isPlainDirect (config))
        return true;
    if (! config.is_object())
        return false;
    const auto architecture = config.find ("architecture");
    const auto inner = config.find ("config");
    // An architecture that is not a string compares unequal instead of throwing, so it ends here
    // as false.
    if (architecture == config.end() || *architecture != "SlimmableContainer" || inner == config.end()
        || ! inner->is_object())
        return false;
    const auto submodels = inner->find ("submodels");
    if (submodels == inner->end() || ! submodels->is_array() || submodels->empty())
        return false;
    // One unsuitable submodel rejects the whole container. A slimmable container nested as a
    // submodel is rejected too, since isPlainDirect accepts only Linear and WaveNet.
    for (const json& element : *submodels)
    {
        if (! element.is_object())
            return false;
        const auto model = element.find ("model");
        if (model == element.end() || ! isPlainDirect (*model))
            return false;
    }
    return true;
}

std::unique_ptr<::nam::DSP> buildPlainModel (const json& model, const qorb::Decoded& decoded)
{
    ::nam::verify_config_version (model.at ("version").get<std::string>());
    const ::nam::ModelMetadata metadata = readModelMetadata (model);
    const std::vector<float>* weights = decoded.weightsOf (model);
    if (weights == nullptr)
        throw std::runtime_error (missingWeights);
    const auto architecture = model.at ("architecture").get<std::string>();
    const ::nam::ModelConfig config =
        ::nam::parse_model_config_json (architecture, model.at ("config"), metadata.expected_sample_rate);
    return ::nam::create_dsp (config, *weights, metadata);
}

std::unique_ptr<::nam::DSP> buildDirect (const qorb::Decoded& decoded)
{
    const json& c = decoded.config;
    if (c.at ("architecture").get<std::string>() != "SlimmableContainer")
        return buildPlainModel (c, decoded);

    ::nam::verify_config_version (c.at ("version").get<std::string>());
    // The container's own weights are only checked for presence; the submodels take theirs through
    // buildPlainModel.
    if (decoded.weightsOf (c) == nullptr)
        throw std::runtime_error (missingWeights);
    const ::nam::ModelMetadata metadata = readModelMetadata (c);
    std::vector<::nam::container::Submodel> submodels;
    // Submodels keep the order of the JSON array, each paired with its max_value.
    for (const json& element : c.at ("config").at ("submodels"))
        submodels.push_back ({ element.at ("max_value").get<double>(), buildPlainModel (element.at ("model"), decoded) });

    auto container = std::make_unique<::nam::container::ContainerModel> (std::move (submodels),
                                                                         metadata.expected_sample_rate);
    // Tests presence, not value: a stated loudness of 0 is still passed on.
    if (metadata.loudness)
        container->SetLoudness (*metadata.loudness);
    if (metadata.input_level)
        container->SetInputLevel (*metadata.input_level);
    if (metadata.output_level)
        container->SetOutputLevel (*metadata.output_level);
    return container;
}

int buildNetworks (const void* data, std::size_t size, int count, std::unique_ptr<::nam::DSP> (&networks)[2],
                   ModelInfo& info)
{
    // Emptied before anything can throw, so a failed call leaves no network from an earlier one.
    // If the second build throws, the first new network stays in its slot.
    networks[0].reset();
    networks[1].reset();
    if (qorb::isQorb (data, size))
    {
        const qorb::Decoded decoded = qorb::decode (data, size, maxContainerWeights);
        if (! decoded.ok)
            throw std::runtime_error (notAContainer);
        if (directBuildable (decoded.config))
        {
            info = scanModelInfo (decoded.config);
            const int built = info.recurrent ? 2 : count;
            for (int i = 0; i < built; ++i)
                networks[i] = buildDirect (decoded);
            return built;
        }
        const std::vector<std::uint8_t> text = qorb::unpack (data, size, maxUnpackedText);
        if (text.empty())
            throw std::runtime_error (notAContainer);
        return buildFromText (reinterpret_cast<const char*> (text.data()), text.size(), count, networks, info);
    }

    // A null pointer becomes empty text of length 0, whatever size says, so the pointer arithmetic
    // in buildFromText stays valid. Empty text is not JSON and ends in an exception.
    const char* text = data != nullptr ? static_cast<const char*> (data) : "";
    const std::size_t length = data != nullptr ? size : 0;
    // The analysis and the loader walk the document recursively: refuse deep nesting
    // before parsing, as the container reader does.
    if (! qorb::jsonDepthOk (text, length))
        throw std::runtime_error (notAModelText);
    return buildFromText (text, length, count, networks, info);
}
} // namespace vardo::nam::detail
