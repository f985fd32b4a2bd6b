#pragma once

#include "processor/Product.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tonewell
{
// An amp program's one product: a new processor (64-byte aligned) built from the record
// the accessor gives. A record filled on first use is filled then, once; a throwing fill or
// construction frees the storage and passes the exception on. The caller owns the result.
juce::AudioProcessor* createBoundProcessor (const Product& (*record)());
} // namespace tonewell
