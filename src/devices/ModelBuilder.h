#pragma once

#include "devices/ModelInfo.h"
#include "devices/QorbDecoded.h"
#include "nam/DSP.h"
#include "nam/ModelMetadata.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <memory>

// Turns the bytes of a captured model (.nam JSON text or a QORB container) into ready
// networks. Off the audio thread only. Every failure throws with a short message, among
// them "qorb: not a capture" and "Corrupted model file is missing weights.".
namespace vardo::nam::detail
{
using json = nlohmann::json;

// Builds count networks (1 or 2; always 2 for a recurrent model) into networks, which
// are emptied first, fills info and returns the number built.
int buildNetworks (const void* data, std::size_t size, int count, std::unique_ptr<::nam::DSP> (&networks)[2],
                   ModelInfo& info);

// Containers of these architectures are built straight from their tensors, without
// writing the weights back into JSON text: Linear and WaveNet whose config holds no
// "weights" key, and slimmable containers made only of such models.
bool directBuildable (const json& config);

std::unique_ptr<::nam::DSP> buildDirect (const qorb::Decoded& decoded);

// One plain (non-container) model whose integer "weights" key names one of decoded's tensors.
std::unique_ptr<::nam::DSP> buildPlainModel (const json& model, const qorb::Decoded& decoded);

::nam::ModelMetadata readModelMetadata (const json& model);
} // namespace vardo::nam::detail
