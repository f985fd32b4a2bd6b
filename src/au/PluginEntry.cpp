// The entry of one plug-in of the bundle. Each LV2 and VST3 binary is built with its
// product's code and record (TONEWELL_PRODUCT_RECORD) and holds no other product.
#include "au/MessageThreadSleep.h"
#include "au/QuietAssertions.h"
#include "au/lv2/ProcessorHandOver.h"
#include "products/MossdenProduct.h"
#include "products/ProductRegistry.h"
#include "products/SolvaneProduct.h"
#include "products/WherryProducts.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    tonewell::au::QuietAssertions::installForRelease();
    tonewell::au::MessageThreadSleep::install();
    // The wrapper has already set its own type as the current one.
    auto* processor = tonewell::products::createForRecord (TONEWELL_PRODUCT_CODE, TONEWELL_PRODUCT_RECORD,
                                                                 juce::PluginHostType::jucePlugInClientCurrentWrapperType).release();
    tonewell::au::lv2::ProcessorHandOver::record (processor);
    return processor;
}
