/*
 * Maps four-character product codes to descriptors and product records, and builds the processor
 * for a code. A code is checked, packed into an integer and matched to a descriptor; then either
 * the registry or a record given by the caller supplies the product. Both ways share `open`, which
 * sets the wrapper type around the construction and turns a missing processor into OpenFailure.
 */
#include "products/ProductRegistry.h"

#include "processor/AmpProcessor.h"
#include "products/MossdenProduct.h"
#include "products/SolvaneProduct.h"
#include "products/WherryProducts.h"

#include <cstring>

namespace tonewell
{
namespace
{
// The null pointer at the end marks the end of the list for its readers.
const char* const ampFeatures[] = { "audio-effect", "guitar", "amplifier", nullptr };
constexpr const char* category = "Fx|Distortion";
} // namespace

const ProductDescriptor productDescriptors[6] = {
    { "Tonewell", "Twel", "com.quarrybell.tonewell", category, ampFeatures },
    { "MossdenAmp", "Mssd", "com.quarrybell.mossdenamp", category, ampFeatures },
    { "BrassLarkAmp", "Brlk", "com.quarrybell.brasslarkamp", category, ampFeatures },
    { "TinFinchAmp", "Tnfc", "com.quarrybell.tinfinchamp", category, ampFeatures },
    { "CopperWrenAmp", "Cpwr", "com.quarrybell.copperwrenamp", category, ampFeatures },
    { "MorrowgateAmp", "Slvn", "com.quarrybell.morrowgateamp", category, ampFeatures },
};

// Matched by code, not by position. A code in the descriptors but not here would give a null
// processor and so an OpenFailure.
const ProductEntry productRegistry[6] = {
    { "Twel", rigProduct },          { "Mssd", mossden::product },    { "Brlk", brasslark::product },
    { "Tnfc", tinfinch::product },   { "Cpwr", copperwren::product }, { "Slvn", solvane::product },
};

std::uint32_t subtypeOf (const char* code) noexcept
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
    {
        // The unsigned cast stops a byte above 127 from being sign-extended over the characters
        // already packed.
        const auto byte = static_cast<unsigned char> (code[i]);
        value = (value << 8) | byte;
        if (byte == 0)
        {
            // Short codes keep their zero bytes; they match no product.
            value <<= 8 * (3 - i);
            // Stopping here avoids reading past the terminator. "Tw" becomes 0x547700 at its zero
            // byte, and the shift by 8 makes it 0x54770000.
            break;
        }
    }
    return value;
}

const ProductDescriptor& productDescriptorForSubtype (std::uint32_t subtype)
{
    for (const auto& descriptor : productDescriptors)
        if (subtypeOf (descriptor.code) == subtype)
            return descriptor;
    throw OpenFailure();
}

juce::AudioProcessor* createAmpProcessorForCode (const ProductDescriptor& descriptor)
{
    for (const auto& entry : productRegistry)
        if (std::strcmp (entry.code, descriptor.code) == 0)
            return new AmpProcessor (entry.getter()); // 64-byte aligned by AmpProcessor's operator new

    return nullptr;
}

namespace products
{
namespace
{
// Opens the code's product with the processor `make` gives for its descriptor.
template <typename Make>
std::unique_ptr<juce::AudioProcessor> open (const char* code, juce::AudioProcessor::WrapperType wrapperType, Make&& make)
{
    // The length is checked first because the packed value covers four bytes: "Twelve" would
    // otherwise match "Twel".
    if (code == nullptr || std::strlen (code) != 4)
        throw OpenFailure();

    const auto& descriptor = productDescriptorForSubtype (subtypeOf (code));

    // JUCE's AudioProcessor takes its wrapper type in its constructor, so this must be set before
    // `make` runs.
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = wrapperType;
    juce::AudioProcessor::setTypeOfNextNewPlugin (wrapperType);

    std::unique_ptr<juce::AudioProcessor> processor;
    try
    {
        processor.reset (make (descriptor));
    }
    catch (...)
    {
        // The type is put back on failure as well as on success, or the next processor made on
        // this thread would take it over.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        throw;
    }
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

    if (processor == nullptr)
        throw OpenFailure();

    processor->enableAllBuses();
    return processor;
}
} // namespace

std::unique_ptr<juce::AudioProcessor> createForCode (const char* code, juce::AudioProcessor::WrapperType wrapperType)
{
    return open (code, wrapperType, [] (const ProductDescriptor& descriptor) { return createAmpProcessorForCode (descriptor); });
}

std::unique_ptr<juce::AudioProcessor> createForRecord (const char* code, const Product& (*record)(), juce::AudioProcessor::WrapperType wrapperType)
{
    return open (code, wrapperType, [record] (const ProductDescriptor& descriptor) -> juce::AudioProcessor* {
        // The record's name must equal the descriptor's, so "Mssd" with another product's record
        // gives null, which `open` turns into OpenFailure.
        if (record == nullptr || std::strcmp (record().name, descriptor.name) != 0)
            return nullptr;
        return new AmpProcessor (record()); // 64-byte aligned by AmpProcessor's operator new
    });
}
} // namespace products
} // namespace tonewell
