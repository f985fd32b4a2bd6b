#pragma once

#include "processor/Product.h"

#include <cstdint>
#include <memory>
#include <stdexcept>

namespace tonewell
{
// How one plug-in of the bundle presents itself. Only `code` selects the product.
struct ProductDescriptor
{
    const char* name;
    const char* code;
    const char* bundleId;
    const char* category;
    const char* const* features;
};

// The bundle's six products, in registration order.
extern const ProductDescriptor productDescriptors[6];

// A product code and the getter of its static record.
struct ProductEntry
{
    const char* code;
    const Product& (*getter)();
};

extern const ProductEntry productRegistry[6];

// The status a host gets for a plug-in code the bundle does not know.
constexpr int failedInitialization = -10875;

// Opening a product failed; nothing of it remains.
class OpenFailure : public std::runtime_error
{
public:
    OpenFailure() : std::runtime_error ("unknown product code") {}
    int status() const noexcept { return failedInitialization; }
};

// The four-character code read big-endian ("Twel" = 'T' << 24 | 'w' << 16 | 'e' << 8 | 'l').
std::uint32_t subtypeOf (const char* code) noexcept;

// The descriptor of a component subtype; throws OpenFailure for any other subtype.
const ProductDescriptor& productDescriptorForSubtype (std::uint32_t subtype);

// A new processor for the descriptor's product (owned by the caller), or null for a code
// outside the registry.
juce::AudioProcessor* createAmpProcessorForCode (const ProductDescriptor& descriptor);

namespace products
{
// Opens the product of a four-character code the way a plug-in wrapper does: the
// processor reports the given wrapper type, and one created next on this thread reports
// none. Throws OpenFailure for an unknown code (nothing is created then).
std::unique_ptr<juce::AudioProcessor> createForCode (const char* code, juce::AudioProcessor::WrapperType wrapperType);

// The same for a binary of one product: opens `record`'s product under its code, reaching
// no other record, so the link keeps only that product. Throws OpenFailure for an unknown
// code, or a record that is not the code's product.
std::unique_ptr<juce::AudioProcessor> createForRecord (const char* code, const Product& (*record)(), juce::AudioProcessor::WrapperType wrapperType);
} // namespace products
} // namespace tonewell
