/*
 * Feeds small JSON rigs to readRigJson and checks which of three things happens: the whole text is
 * refused, a section or blend is dropped while the rest loads, or the values are stored in a
 * normalized form. The helpers splice JSON fragments into a single chain entry, toneCases pairs
 * each text with its expected outcome, and the parameterized test runs one row at a time. A
 * refused row must leave the chain empty, while an accepted row hands its only rig to the row's
 * own check.
 */
#include "devices/RigFile.h"
#include "devices/RigJsonReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using tonewell::device::readRigJson;
using tonewell::device::RigFile;
using namespace vardo::rigplayer;

namespace
{
// A "nam" entry with the given "tone" and "blend" arrays.
std::string entry (const std::string& tone, const std::string& blend = "[]")
{
    // The closing characters end the entry, the chain array and the root object in that order, so
    // both arguments must be complete JSON arrays.
    return R"({"format":"toneset","chain":[{"kind":"nam","files":[{"file":"a.nam"}],"tone":)" + tone
           + R"(,"blend":)" + blend + "}]}";
}

// One row of the table. The check is called only for accepted rows, so refused rows carry a null
// function.
struct ToneCase
{
    // Doubles as the test's name once punctuation is replaced, so two rows may not differ in
    // punctuation alone.
    const char* what;
    std::string text;
    bool accepted;
    std::function<void (const Rig&)> check;
};

auto sectionCount (size_t n)
{
    // The count is captured by value because the lambda is stored in the table and runs long after
    // this call has returned.
    return [n] (const Rig& rig) { EXPECT_EQ (rig.sections.size(), n); };
}

// A band-range section "b" whose bass band takes its frequency from section "mid".
const std::string linkedBand = R"({"name":"b","sweep":4,"reference":"2","sections":[{"type":"bell","hz":500,"q":1,"range_db":[-6,6],"hz_by":"mid"}]})";

// Builds the section that drives the linked band. Its reference is fixed at "1", so the position
// with value "1" supplies the frequency that must equal the band's 500 Hz. Any extra text is
// spliced in after a complete member and has to begin with a comma.
std::string midPoints (const std::string& positions, const std::string& extra = "")
{
    return R"({"name":"mid","reference":"1")" + extra + R"(,"positions":)" + positions + "}";
}

// Position "2" has two values on a three-point grid and is therefore incomplete. A section whose
// reference is "2" loses its anchor and is dropped, while one with reference "3" survives with
// positions "1" and "3". The fragment begins with a comma and closes the section's brace itself,
// so callers add only the array's end.
const std::string curves3 = R"(,"grid":{"points":3},"positions":[{"value":"1","db":[0,1,2]},{"value":"2","db":[0,1]},{"value":"3","db":[1,1,1]}]})";

std::vector<ToneCase> toneCases()
{
    // A false third field means the whole text is refused. A true one with sectionCount (0) means
    // that the rig still loads and just the faulty section is gone. A rule should therefore be
    // tested with the outcome it really has, since a dropped section and a refusal look alike if
    // only the sections are counted.
    return {
        { "positions and sections together refuse", entry (R"([{"name":"bass","positions":[],"sections":[]}])"), false, nullptr },
        { "hz and db in one object refuse", entry (R"([{"name":"x","positions":[{"value":"1","hz":100},{"value":"2","db":[0]}]}])"), false, nullptr },
        { "hz and db in one position refuse", entry (R"([{"name":"x","positions":[{"value":"1","hz":100,"db":[0]}]}])"), false, nullptr },
        { "band list with range keys refuses", entry (R"([{"name":"x","positions":[{"value":"1","sections":[{"type":"bell","hz":1,"q":1,"range_db":[0,1]}]}]}])"), false, nullptr },
        { "curve section with a missing reference is dropped", entry (R"([{"name":"c","reference":"2")" + curves3 + "]"), true, sectionCount (0) },
        { "curve section keeps complete positions", entry (R"([{"name":"c","reference":"3")" + curves3 + "]"), true,
          [] (const Rig& rig)
          {
              // These two are assertions because the line after them indexes the second position,
              // which would read out of range if the count were smaller.
              ASSERT_EQ (rig.sections.size(), 1u);
              ASSERT_EQ (rig.sections[0].positions.size(), 2u);
              EXPECT_EQ (rig.sections[0].positions[1].value, "3");
          } },
        { "curves without grid store nothing", entry (R"([{"name":"c","reference":"1","positions":[{"value":"1","db":[]},{"value":"2","db":[]}]}])"), true, sectionCount (0) },
        { "sweep with norms is read", entry (R"([{"name":"c","sweep":2,"reference":"1","grid":{"points":1},"positions":[{"value":"1","norm":0,"db":[0]},{"value":"2","norm":0.5,"db":[1]},{"value":"3","norm":1,"db":[2]}]}])"), true,
          [] (const Rig& rig) { ASSERT_EQ (rig.sections.size(), 1u); EXPECT_EQ (rig.sections[0].positions[1].norm, 0.5); } },
        { "sweep with a missing norm refuses", entry (R"([{"name":"c","sweep":2,"positions":[{"value":"1","norm":0},{"value":"2"}]}])"), false, nullptr },
        { "no sweep with a norm refuses", entry (R"([{"name":"c","positions":[{"value":"1","norm":0}]}])"), false, nullptr },
        { "band sets with sweep refuse", entry (R"([{"name":"c","sweep":1,"positions":[{"value":"1","norm":0,"sections":[]}]}])"), false, nullptr },
        { "unlinked frequency points refuse", entry ("[" + midPoints (R"([{"value":"1","hz":100},{"value":"2","hz":200}])") + "]"), false, nullptr },
        { "frequency points named twice refuse", entry ("[" + midPoints (R"([{"value":"1","hz":500},{"value":"2","hz":200}])") + "," + linkedBand + "," + linkedBand + "]"), false, nullptr },
        { "frequency points with equal values refuse", entry ("[" + midPoints (R"([{"value":"1","hz":500},{"value":"1","hz":200}])") + "," + linkedBand + "]"), false, nullptr },
        { "unnamed frequency points are only dropped", entry (R"([{"positions":[{"value":"1","hz":100},{"value":"1","hz":200}]}])"), true, sectionCount (0) },
        { "linked band with another hz refuses", entry ("[" + midPoints (R"([{"value":"1","hz":400},{"value":"2","hz":800}])") + "," + linkedBand + "]"), false, nullptr },
        { "linked band with matching hz is read", entry ("[" + midPoints (R"([{"value":"1","hz":500},{"value":"2","hz":800}])", R"(,"placement":"pre","grid":{"points":9})") + "," + linkedBand + "]"), true,
          [] (const Rig& rig)
          {
              // Sections keep the order in which they were written, so "mid" is at index 0 and the
              // linked band's section at index 1.
              ASSERT_EQ (rig.sections.size(), 2u);
              // The text asks for "pre" and a nine-point grid, but a section of frequency points
              // keeps neither: it reads back as "post" with 0 points.
              EXPECT_EQ (rig.sections[0].placement, "post");
              EXPECT_EQ (rig.sections[0].grid.points, 0);
              EXPECT_EQ (rig.sections[1].bands[0].hzBy, "mid");
          } },
        { "linked band must match the driving q", entry ("[" + midPoints (R"([{"value":"1","hz":500,"q":2},{"value":"2","hz":800,"q":2}])") + "," + linkedBand + "]"), false, nullptr },
        { "frequency points with q on one position fail the section", entry ("[" + midPoints (R"([{"value":"1","hz":500,"q":2},{"value":"2","hz":800}])") + "," + linkedBand + "]"), true,
          [] (const Rig& rig)
          {
              // Only position "1" has a q, which drops "mid" but not the section that refers to
              // it. The one section left is "b".
              ASSERT_EQ (rig.sections.size(), 1u);
              EXPECT_EQ (rig.sections[0].bands[0].hzBy, "") << "a link to a dropped section is emptied";
          } },
        { "frequency point norms must rise", entry ("[" + midPoints (R"([{"value":"1","hz":500,"norm":0.2},{"value":"2","hz":800,"norm":0.2}])", R"(,"sweep":1)") + "," + linkedBand + "]"), true, sectionCount (1) },
        { "hz_at end equal to hz is stored as 0", entry (R"([{"name":"b","sweep":4,"reference":" 3 ","sections":[{"type":"bell","hz":1000,"q":1,"range_db":[-6,6],"hz_at":[1000,2000]}]}])"), true,
          [] (const Rig& rig)
          {
              // The reference is written with spaces around it and still counts as 3, which lies
              // within the sweep of 4. Had it been rejected, the section would be missing here.
              ASSERT_EQ (rig.sections.size(), 1u);
              // The range 1000 to 2000 starts at the band's own 1000 Hz, so the lower end becomes
              // 0 and the upper end stays as written.
              EXPECT_EQ (rig.sections[0].bands[0].hzAt[0], 0.0);
              EXPECT_EQ (rig.sections[0].bands[0].hzAt[1], 2000.0);
          } },
        { "empty hz_by refuses", entry (R"([{"name":"b","sweep":4,"reference":"1","sections":[{"type":"bell","hz":1,"q":1,"range_db":[0,1],"hz_by":""}]}])"), false, nullptr },
        { "hz_by with hz_at refuses", entry ("[" + midPoints (R"([{"value":"1","hz":500},{"value":"2","hz":800}])") + R"(,{"name":"b","sweep":4,"reference":"1","sections":[{"type":"bell","hz":500,"q":1,"range_db":[0,1],"hz_by":"mid","hz_at":[100,200]}]}])"), false, nullptr },
        { "reference beyond the sweep drops", entry (R"([{"name":"b","sweep":4,"reference":"5","sections":[{"type":"bell","hz":1,"q":1,"range_db":[0,1]}]}])"), true, sectionCount (0) },
        { "reference 3.0 drops", entry (R"([{"name":"b","sweep":4,"reference":"3.0","sections":[{"type":"bell","hz":1,"q":1,"range_db":[0,1]}]}])"), true, sectionCount (0) },
        { "reference of seven digits drops", entry (R"([{"name":"b","sweep":4,"reference":"1234567","sections":[{"type":"bell","hz":1,"q":1,"range_db":[0,1]}]}])"), true, sectionCount (0) },
        { "bands without sweep drop", entry (R"([{"name":"b","reference":"0","sections":[{"type":"bell","hz":1,"q":1,"range_db":[0,1]}]}])"), true, sectionCount (0) },
        { "tilt pivots: position clamped, range as written", entry (R"([{"name":"p","reference":"1","positions":[{"value":"1","sections":[{"type":"tilt","hz":1,"q":1,"gain_db":3,"pivot":2}]},{"value":"2","sections":[]}]},
              {"name":"r","sweep":1,"reference":"1","sections":[{"type":"tilt","hz":1,"q":1,"range_db":[0,1],"pivot":2}]}])"), true,
          [] (const Rig& rig)
          {
              ASSERT_EQ (rig.sections.size(), 2u);
              // Both bands ask for a pivot of 2. The one inside a position is limited to 1, the
              // one with a gain range keeps its 2.
              EXPECT_EQ (rig.sections[0].positions[0].bands[0].pivot, 1.0);
              EXPECT_EQ (rig.sections[1].bands[0].pivot, 2.0);
          } },
        { "unknown band type drops the section", entry (R"([{"name":"b","sweep":4,"reference":"1","sections":[{"type":"notch","hz":1,"q":1,"range_db":[0,1]}]}])"), true, sectionCount (0) },
        { "default emptied when no position has it", entry (R"([{"name":"c","reference":"1","default":"9","grid":{"points":1},"positions":[{"value":"1","db":[0]},{"value":"2","db":[1]}]}])"), true,
          [] (const Rig& rig) { ASSERT_EQ (rig.sections.size(), 1u); EXPECT_EQ (rig.sections[0].defaultValue, ""); } },
        { "blend without wet_db dropped alone", entry ("[]", R"([{"name":"a","positions":[{"value":"1","dry_db":0}]},{"name":"b","polarity":0,"positions":[{"value":"1","dry_db":-3,"wet_db":0}]},{"name":"c","polarity":-5,"sweep":1,"positions":[{"value":"1","norm":7}]}])"), true,
          [] (const Rig& rig)
          {
              // Blend "a" has a dry level without a wet one and disappears, so index 0 is "b" and
              // index 1 is "c".
              ASSERT_EQ (rig.blends.size(), 2u);
              EXPECT_EQ (rig.blends[0].name, "b");
              // Polarity is reduced to a sign: 0 counts as positive and gives 1, and -5 gives -1.
              EXPECT_EQ (rig.blends[0].polarity, 1);
              EXPECT_EQ (rig.blends[0].positions[0].dryDb, -3.0);
              EXPECT_EQ (rig.blends[1].polarity, -1);
              // This position names neither level and is still kept, with a dry level of -120 dB.
              // Leaving out both is accepted where leaving out one is not.
              EXPECT_EQ (rig.blends[1].positions[0].dryDb, -120.0);
              EXPECT_EQ (rig.blends[1].law, "linear");
          } },
        { "blend norm must match its sweep", entry ("[]", R"([{"name":"a","positions":[{"value":"1","norm":0,"dry_db":0,"wet_db":0}]}])"), false, nullptr },
    };
}

// Adds nothing to the parameterized base; it exists so that every row runs and fails as a test of
// its own.
class RigToneSection : public ::testing::TestWithParam<ToneCase>
{
};

TEST_P (RigToneSection, ReadsAsDescribed)
{
    const auto& c = GetParam();
    RigFile file;
    // Starts as the opposite of the expected result, so a reader that never writes the flag fails
    // in either direction.
    bool ok = ! c.accepted;
    // Starts non-empty, so an accepted read has to clear it.
    std::string refusal = "unset";
    readRigJson (file, c.text, &ok, &refusal);
    ASSERT_EQ (ok, c.accepted);
    EXPECT_EQ (refusal, c.accepted ? "" : "has tone settings this program cannot read");
    // A refusal must not leave a partly read chain behind.
    if (! c.accepted)
        EXPECT_TRUE (file.chain.empty());
    else if (c.check)
    {
        // Must stop the test on failure, because the check is handed the first chain entry.
        ASSERT_EQ (file.chain.size(), 1u);
        c.check (file.chain[0]);
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, RigToneSection, ::testing::ValuesIn (toneCases()),
                          [] (const auto& info)
                          {
                              // Letters and digits are kept and everything else becomes an
                              // underscore: "reference 3.0 drops" turns into
                              // "reference_3_0_drops". GoogleTest requires these names to be
                              // unique within the suite.
                              std::string name;
                              // The cast is needed because isalnum is undefined for negative char
                              // values.
                              for (const char* p = info.param.what; *p != 0; ++p)
                                  name += std::isalnum (static_cast<unsigned char> (*p)) ? *p : '_';
                              return name;
                          });
} // namespace
