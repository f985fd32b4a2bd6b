#pragma once

#include "devices/ModelInfo.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>

// Reads pre-warm length, tail, recurrence and an architecture signature from a model's
// JSON. Never builds a network and never throws for odd content: whatever cannot be read
// with certainty sets an "unsure" flag, which makes pre-warm and tail generous.
namespace vardo::nam::detail
{
using json = nlohmann::json;
using ModelPredicate = bool (*) (const json& model);
using ModelVisitor = std::function<void (const json& value)>;

ModelInfo scanModelInfo (const json& model);

// Samples a network needs to see before its output depends on no earlier state.
std::int64_t receptiveField (const json& config, bool& unsure);

bool isLinearArchitecture (const json& model);
bool isLstmArchitecture (const json& model);

// Whether a model nested in config (condition model, submodel, or one under a key the
// reading does not understand) satisfies the predicate. Unread keys are followed only
// below depth 32.
bool findInConfig (const json& config, ModelPredicate predicate, int depth);

bool looksLikeModel (const json& value);

// Shows the visitor every model-like value under keys the receptive-field reading does
// not understand: in the config, in its "layers" elements and its "submodels" elements.
void scanUnread (const json& config, const ModelVisitor& visitor);

bool isReadConfigKey (const std::string& key);
bool isReadLayerKey (const std::string& key);
bool isReadSubmodelKey (const std::string& key);

// 32-bit FNV-1a over the structure of value; floating numbers, "weights" and "metadata"
// leave only a mark, so models that differ only in trained values hash alike.
void hashJson (std::uint32_t& state, const json& value);

namespace unplaced
{
// Visitor that marks the reading unsure.
ModelVisitor scanAny (bool& unsure);
// Visitor that looks for a model satisfying the predicate, while nothing was found and
// depth is below 32.
ModelVisitor scanPred (ModelPredicate predicate, int depth, bool& found);
} // namespace unplaced
} // namespace vardo::nam::detail
