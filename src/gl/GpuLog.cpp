/*
 * Appends single-line entries to a log of bounded size. gpuLog builds the line first, then under
 * the mutex checks the size, has cutToLastPart shorten the file if the line would overfill it, and
 * appends.
 */
#include "gl/GpuLog.h"

#include "appkit/AppSupport.h"
#include "gl/OneLine.h"

#include <mutex>

namespace tonewell
{
namespace
{
constexpr juce::int64 largestLog = 262144;
constexpr juce::int64 keptPart = 131072;

std::mutex& logMutex()
{
    // A local static is built on first use, and C++ makes that thread-safe.
    static std::mutex mutex;
    return mutex;
}

juce::String entryLine (const juce::String& what, const std::string& gl, const std::string& detail)
{
    const auto renderer = gl.empty() ? juce::String ("no context") : juce::String::fromUTF8 (gl.c_str());
    // Each field is flattened and shortened on its own, then the joined entry once more: three
    // full fields of about 3000 characters still end as one entry of 3003, dots included.
    const auto entry = oneLine (oneLine (what) + "  |  GL: " + oneLine (renderer) + "  |  "
                                + oneLine (juce::String::fromUTF8 (detail.c_str())));
    return juce::Time::getCurrentTime().formatted ("%Y-%m-%d %H:%M:%S") + "  " + entry + "\n";
}

// Keeps the last part of the log that starts at a line and is at most 128 KiB.
void cutToLastPart (const juce::File& log, juce::int64 size)
{
    juce::MemoryBlock bytes;
    if (! log.loadFileAsData (bytes) || (juce::int64) bytes.getSize() <= keptPart)
        return;

    const auto* data = static_cast<const char*> (bytes.getData());
    const auto total = (juce::int64) bytes.getSize();
    juce::int64 from = total;
    // Starts one byte before the kept part, so a line that begins exactly there survives whole.
    // With size 262000 the search starts at 130927, and a break there keeps 131072 bytes. If no
    // break is found, nothing is kept.
    for (auto i = juce::jmax ((juce::int64) 0, size - keptPart - 1); i <= juce::jmin (size - 3, total - 1); ++i)
        if (data[i] == '\n')
        {
            from = i + 1;
            break;
        }

    // The tail goes to a temporary file first, so a failed write leaves the old log as it was.
    juce::TemporaryFile temp (log);
    {
        juce::FileOutputStream out (temp.getFile());
        if (! out.openedOk() || ! out.write (data + from, (size_t) (total - from)))
            return;
        out.flush();
        if (out.getStatus().failed())
            return;
    }
    // The inner block has closed the stream by now, before the file is moved into place.
    temp.overwriteTargetFileWithTemporary();
}
} // namespace

juce::File gpuLogFile()
{
    return juce::File (vardo::appkit::makerDir().string()).getChildFile ("gpu.log");
}

void gpuLog (const juce::String& what, const std::string& gl, const std::string& detail)
{
    try
    {
        const auto line = entryLine (what, gl, detail);
        const std::lock_guard<std::mutex> lock (logMutex());

        const auto log = gpuLogFile();
        if (! log.getParentDirectory().createDirectory())
            return;

        const auto size = log.existsAsFile() ? log.getSize() : 0;
        // The limit is in bytes, hence the UTF-8 count: 262100 plus a 100-byte line exceeds 262144
        // and triggers the cut.
        if (size + (juce::int64) line.getNumBytesAsUTF8() > largestLog)
            cutToLastPart (log, size);

        // JUCE opens an existing file with the position at its end, so this appends.
        juce::FileOutputStream out (log, 16384);
        if (out.openedOk())
            out.writeText (line, false, false, nullptr);
    }
    catch (...)
    {
        // A log line is never worth a failed render.
    }
}
} // namespace tonewell
