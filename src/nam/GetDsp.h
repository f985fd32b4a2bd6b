#pragma once

#include "nam/DSP.h"
#include "nam/DspLoadOptions.h"
#include "nam/ModelConfig.h"
#include "nam/ModelMetadata.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Loading .nam model files. Every failure throws std::runtime_error with a short message
// (a bad file, a missing or mistyped key, a wrong weight count, an unsupported version).
namespace nam
{
// The model's "sample_rate", or -1 when absent or null.
double get_sample_rate_from_nam_file (const nlohmann::json& model);

// Version, rate and the optional "metadata" levels of a model object.
ModelMetadata get_model_metadata (const nlohmann::json& model);

ModelConfig parse_model_config_json (const std::string& architecture, const nlohmann::json& config,
                                     double expectedSampleRate);

// Builds the network and gives it the metadata's loudness and levels.
std::unique_ptr<DSP> create_dsp (const ModelConfig& config, std::vector<float> weights, const ModelMetadata& metadata);

// Loads a whole model object: {"version", "architecture", "config", "weights", ...}.
std::unique_ptr<DSP> get_dsp (const nlohmann::json& model, const DspLoadOptions& options = {});
// Reads, parses and loads a .nam file.
std::unique_ptr<DSP> get_dsp (const std::filesystem::path& file, const DspLoadOptions& options = {});
} // namespace nam
