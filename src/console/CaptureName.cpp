/*
 * Builds a file name from a capture's sweep label in two stages: clockHours turns the label into a
 * clock position, and clockSuffix turns that into text for fileName. An hour value of 0 means no
 * known position and travels through as an empty suffix.
 */
#include "console/CaptureName.h"

#include <cmath>

namespace tonewell::face::captureName
{
namespace
{
// Only digits and dots pass, so a sign, a space or a unit rules the label out.
bool isPlainNumber (const std::string& label)
{
    return ! label.empty() && label.find_first_not_of ("0123456789.") == std::string::npos;
}

// The record's sweep label when it may place the knob; empty otherwise.
std::string usableLabel (const vardo::rigplayer::Capture& record, const std::string& file, const std::string& sweepName)
{
    if (record.file != file || std::abs (record.inputDb) > 0.0005)
        return {};
    const auto label = record.settings.find (sweepName);
    if (label == record.settings.end() || ! isPlainNumber (label->second))
        return {};
    return label->second;
}
} // namespace

double clockHours (const std::vector<vardo::rigplayer::Capture>& records, const std::string& file, const std::string& sweepName,
                   int span)
{
    if (span < 1)
        return 0.0;
    for (const auto& record : records)
    {
        const auto label = usableLabel (record, file, sweepName);
        if (label.empty())
            continue;
        const double q = juce::String (label).getDoubleValue();
        // With a span of 300, label 75 gives (75 - 150) / 30 + 12 = 9.5, or half past nine.
        double h = std::fmod ((q - span * 0.5) / 30.0 + 12.0, 12.0);
        // fmod keeps the sign, and 12 o'clock comes out as 0. Adding 12 brings both cases into
        // range, so a found position is never the 0 that means none.
        if (h <= 0.0)
            h += 12.0;
        return h;
    }
    return 0.0;
}

juce::String clockSuffix (double hours)
{
    // Written as a negation so that NaN is turned away too.
    if (! (hours > 0.0))
        return {};
    // Rounding the total minutes lets them carry: 9.995 hours is 599.7 minutes, which becomes 600
    // and reads "-10h".
    const auto k = static_cast<long long> (std::nearbyint (hours * 60.0)); // ties to even
    const auto hour = (k / 60 + 11) % 12 + 1;
    const auto minutes = k % 60;
    auto suffix = "-" + juce::String (hour) + "h";
    if (minutes > 0)
        suffix << juce::String (minutes).paddedLeft ('0', 2);
    return suffix;
}

juce::String baseOf (const juce::String& file)
{
    const auto legal = juce::File::createLegalFileName (file);
    return legal.containsChar ('.') ? legal.upToLastOccurrenceOf (".", false, false) : legal;
}

juce::String fileName (const juce::String& product, const juce::String& file, double hours)
{
    return product + "-NamA2-" + baseOf (file) + clockSuffix (hours) + ".nam";
}
} // namespace tonewell::face::captureName
