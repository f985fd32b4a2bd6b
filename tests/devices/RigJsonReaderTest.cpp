/*
 * Reads small JSON rig documents with readRigJson and compares the verdict and the stored fields
 * with a table. Each row of documentCases gives a text, whether it is accepted and, if needed, a
 * check on the result; RigJsonDocument runs the rows one by one. The table separates faults that
 * refuse the whole document from those that only drop a field, an element or a group of fields.
 */
#include "devices/RigFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using tonewell::device::readRigJson;
using tonewell::device::RigFile;
using namespace vardo::rigplayer;

namespace
{
// Both arguments are pasted in as raw text. top must be empty or begin with a comma, as it follows
// rig_id, and chain is the inside of the list without its brackets: doc ("{}") ends in
// "chain":[{}]}.
std::string doc (const std::string& chain, const std::string& top = "")
{
    return R"({"format":"toneset","name":"Top","rig_id":"rid")" + top + R"(,"chain":[)" + chain + "]}";
}

// As with top in doc, members must be empty or begin with a comma.
std::string nam (const std::string& members)
{
    return R"({"kind":"nam","files":[{"file":"a.nam"}])" + members + "}";
}

// The old name is there to be cleared: a refusal that left the file untouched would keep "stale"
// and fail in expectRefused.
RigFile read (const std::string& text, bool& ok)
{
    RigFile file;
    file.name = "stale";
    readRigJson (file, text, &ok);
    return file;
}

// what also becomes the test's name, so two rows must still differ once signs and blanks are
// replaced. An empty check means that only the verdict is compared.
struct Case
{
    const char* what;
    std::string text;
    bool accepted;
    std::function<void (const RigFile&)> check;
};

// Used for refusals that must leave nothing behind, neither texts nor chain.
void expectRefused (const RigFile& file)
{
    EXPECT_TRUE (file.name.empty() && file.rigId.empty() && file.chain.empty());
}

// With an empty chain the checks get a default rig and fail on their values, where front() on an
// empty vector would be undefined. Otherwise the reference points into the file and lasts no
// longer than it.
const Rig& first (const RigFile& file)
{
    static const Rig none;
    return file.chain.empty() ? none : file.chain.front();
}

std::vector<Case> documentCases()
{
    // The format and schema rows carry a chain with one object, so a missing chain cannot be what
    // refuses them. A false verdict has two forms: a bad format, schema or syntax clears
    // everything, while a good document without a chain keeps its name and rig id.
    return {
        { "format differs in letter case", R"({"format":"TONESET","chain":[{}]})", false, expectRefused },
        { "format with a trailing blank", R"({"format":"toneset ","chain":[{}]})", false, expectRefused },
        { "schema 5 accepted", R"({"format":"toneset","schema":5,"chain":[{}]})", true, nullptr },
        { "schema 6 refused", R"({"format":"toneset","schema":6,"chain":[{}]})", false, expectRefused },
        { "schema 0 refused", R"({"format":"toneset","schema":0,"chain":[{}]})", false, expectRefused },
        { "schema 2.0 refused", R"({"format":"toneset","schema":2.0,"chain":[{}]})", false, expectRefused },
        { "schema as text refused", R"({"format":"toneset","schema":"2","chain":[{}]})", false, expectRefused },
        { "a comment is refused", "{\"format\":\"toneset\", /* c */ \"chain\":[]}", false, expectRefused },
        { "a second value is refused", R"({"format":"toneset","chain":[]} {})", false, expectRefused },
        { "not JSON at all", "rig", false, expectRefused },
        { "top value not an object", "[1,2]", false, expectRefused },
        { "deep nesting is refused, not a crash", R"({"format":"toneset","x":)" + std::string (5000, '[') + std::string (5000, ']') + R"(,"chain":[{}]})", false, expectRefused },
        { "no chain keeps the texts", R"({"format":"toneset","name":"N","rig_id":"R"})", false,
          [] (const RigFile& f) { EXPECT_EQ (f.name, "N"); EXPECT_EQ (f.rigId, "R"); EXPECT_TRUE (f.chain.empty()); } },
        { "non-object chain elements skipped", R"({"format":"toneset","chain":[1,"x",{}]})", true,
          [] (const RigFile& f)
          {
              // Of the three elements only the empty object becomes a rig, so the values below are
              // the defaults. ASSERT_EQ leaves just this function, which it can do because the
              // function returns nothing.
              ASSERT_EQ (f.chain.size(), 1u);
              EXPECT_EQ (first (f).kind, RigKind::None);
              EXPECT_EQ (first (f).highPass.placement, "post");
              EXPECT_EQ (first (f).lowPass.hz, 0.0);
              EXPECT_TRUE (first (f).showCurve);
          } },
        { "plain http url stored empty", doc ("{}", R"(,"url":"http://x.org")"), true, [] (const RigFile& f) { EXPECT_EQ (f.url, ""); } },
        { "https:/ stored empty", doc ("{}", R"(,"url":"https:/")"), true, [] (const RigFile& f) { EXPECT_EQ (f.url, ""); } },
        { "https:// alone stored", doc ("{}", R"(,"url":"https://")"), true, [] (const RigFile& f) { EXPECT_EQ (f.url, "https://"); } },
        { "gear as a string is ignored", doc (R"({"kind":"ir","gear":"amp"})"), true, [] (const RigFile& f) { EXPECT_EQ (first (f).make, ""); } },
        { "fractional year leaves 0", doc (R"({"gear":{"year":1968.0}})"), true, [] (const RigFile& f) { EXPECT_EQ (first (f).year, 0); } },
        { "integer year stored", doc (R"({"gear":{"year":1968,"url":"http://a.b"}})"), true,
          [] (const RigFile& f) { EXPECT_EQ (first (f).year, 1968); EXPECT_EQ (first (f).url, ""); } },
        { "low 32 bits of a large integer", doc (R"({"gear":{"year":4294967297}})"), true, [] (const RigFile& f) { EXPECT_EQ (first (f).year, 1); } },
        { "input_db numbers only", doc (R"({"input_db":-6.5,"output_db":"-6"})"), true,
          [] (const RigFile& f) { EXPECT_EQ (first (f).inputDb, -6.5); EXPECT_EQ (first (f).outputDb, 0.0); } },
        { "cut filter with all three", doc (R"({"high_pass":{"hz":80,"db_per_oct":12,"placement":"pre"}})"), true,
          [] (const RigFile& f)
          {
              // A cut filter is stored whole or not at all. In the next row the slope is 12.0, not
              // a JSON integer, so the frequency stays 0 and the placement stays "post" although
              // the text says "pre".
              EXPECT_EQ (first (f).highPass.hz, 80.0);
              EXPECT_EQ (first (f).highPass.dbPerOct, 12);
              EXPECT_EQ (first (f).highPass.placement, "pre");
          } },
        { "cut filter with fractional slope stays off", doc (R"({"high_pass":{"hz":80,"db_per_oct":12.0,"placement":"pre"}})"), true,
          [] (const RigFile& f) { EXPECT_EQ (first (f).highPass.hz, 0.0); EXPECT_EQ (first (f).highPass.placement, "post"); } },
        { "cut filter without slope stays off", doc (R"({"low_pass":{"hz":80}})"), true, [] (const RigFile& f) { EXPECT_EQ (first (f).lowPass.hz, 0.0); } },
        { "eq flags and defaults", doc (R"({"kind":"eq","show_curve":0,"tone_only":"yes","defaults":{"gain":5,"mode":"hi","on":true,"curve":[1,2],"x":null,"f":2.0},"hidden":["a",1]})"), true,
          [] (const RigFile& f)
          {
              const auto& rig = first (f);
              // 0 and "yes" are not JSON booleans, so both flags keep their defaults, true for the
              // curve and false for tone_only.
              EXPECT_TRUE (rig.showCurve);
              EXPECT_FALSE (rig.toneOnly);
              // The list under "curve" is dropped, while null is kept as a word and 2.0 keeps its
              // decimal.
              EXPECT_EQ (rig.defaults, (TextMap { { "gain", "5" }, { "mode", "hi" }, { "on", "true" }, { "x", "null" }, { "f", "2.0" } }));
              EXPECT_EQ (rig.hidden, std::vector<std::string> { "a" });
          } },
        { "ir entry keeps its files only", doc (R"({"kind":"ir","files":["a.wav",2,"b.wav"],"controls":[{"name":"g","values":["1"]}]})"), true,
          [] (const RigFile& f)
          {
              // The number between the two names is skipped. The controls are well formed, but
              // this kind of entry does not take them.
              EXPECT_EQ (first (f).irFiles, (std::vector<std::string> { "a.wav", "b.wav" }));
              EXPECT_TRUE (first (f).captures.controls.empty());
          } },
        { "controls filtered and values as text", doc (nam (R"(,"controls":[{"name":"drive","values":[]},{"values":["1"]},{"name":"gain","role":"gain","values":[1,"2",true,0.5,{"a":1}]}])")), true,
          [] (const RigFile& f)
          {
              const auto& set = first (f).captures;
              // There is no gear model here, so the set takes the document's name; in the row on
              // capture ranges the model "M" takes its place.
              EXPECT_EQ (set.name, "Top");
              EXPECT_EQ (set.rigId, "rid");
              // "drive" has no values and the second control has no name, so only "gain" is left.
              ASSERT_EQ (set.controls.size(), 1u);
              EXPECT_EQ (set.controls[0].role, ControlRole::Gain);
              // Numbers and flags turn into text, and the object at the end of the list is left
              // out.
              EXPECT_EQ (set.controls[0].values, (std::vector<std::string> { "1", "2", "true", "0.5" }));
          } },
        { "capture ranges", doc (R"({"kind":"nam","gear":{"model":"M"},"files":[{"file":""},
              {"file":"a","lag_samples":48000,"input_lag_samples":-48000,"polarity":-1,"epochs":2147483647,"esr":0},
              {"file":"b","lag_samples":48001,"input_lag_samples":12.0,"polarity":0,"epochs":2147483648,"esr":-0.5},
              {"file":"c","lag_samples":-48001,"epochs":-1}]})"), true,
          [] (const RigFile& f)
          {
              const auto& set = first (f).captures;
              EXPECT_EQ (set.name, "M");
              // The first of the four files has an empty name and is skipped, so a, b and c move
              // up to 0, 1 and 2.
              ASSERT_EQ (set.captures.size(), 3u);
              const auto& a = set.captures[0];
              // The values of a lie on the edges of what is accepted: 48,000 either way for the
              // lags, 2^31 - 1 for the epochs and 0 for the error.
              EXPECT_EQ (a.lagSamples, 48000);
              EXPECT_EQ (a.inputLagSamples, -48000);
              EXPECT_EQ (a.polarity, -1);
              EXPECT_EQ (a.epochs, 2147483647);
              EXPECT_EQ (a.esr, 0.0);
              const auto& b = set.captures[1];
              // Each value of b is just outside or of the wrong form: 48,001 is one too many, 12.0
              // is not an integer, polarity 0 is neither 1 nor -1, 2^31 is one over the largest
              // epoch count and the error is negative. Only the fields are dropped; the capture
              // stays.
              EXPECT_FALSE (b.lagSamples || b.inputLagSamples || b.polarity || b.epochs || b.esr);
              EXPECT_FALSE (set.captures[2].lagSamples || set.captures[2].epochs);
          } },
        { "clean match stored only when whole", doc (R"({"kind":"nam","files":[
              {"file":"a","clean_match":{"lag_samples":0,"polarity":-1}},
              {"file":"b","clean_match":{"lag_samples":0,"polarity":-1,"allpass_hz":[0.5]}},
              {"file":"c","clean_match":{"lag_samples":10,"polarity":1,"allpass_hz":[100,200,300]}},
              {"file":"d","clean_match":{"lag_samples":10,"polarity":1,"allpass_hz":100}},
              {"file":"e","clean_match":{"lag_samples":10,"polarity":0}},
              {"file":"f","clean_match":{"lag_samples":10,"polarity":1,"allpass_hz":[50,2000]}}]})"), true,
          [] (const RigFile& f)
          {
              const auto& captures = first (f).captures.captures;
              ASSERT_EQ (captures.size(), 6u);
              // Checked with ASSERT because the next lines look inside the match. A match without
              // an allpass list is whole and gets an empty one.
              ASSERT_TRUE (captures[0].cleanMatch);
              EXPECT_EQ (captures[0].cleanMatch->polarity, -1);
              EXPECT_TRUE (captures[0].cleanMatch->allpassHz.empty());
              // b has a frequency of 0.5, c has three frequencies, d has a bare number in place of
              // a list and e has polarity 0. One bad part drops the whole match, even where the
              // lag and polarity are good, but the capture itself remains.
              for (int k = 1; k <= 4; ++k)
                  EXPECT_FALSE (captures[k].cleanMatch) << k;
              ASSERT_TRUE (captures[5].cleanMatch);
              // Two frequencies are accepted, and integers in the text are stored as doubles.
              EXPECT_EQ (captures[5].cleanMatch->allpassHz, (std::vector<double> { 50, 2000 }));
          } },
    };
}

class RigJsonDocument : public ::testing::TestWithParam<Case>
{
};

TEST_P (RigJsonDocument, ReadsAsDescribed)
{
    const auto& c = GetParam();
    // Starts as the opposite of the expected verdict, so a reader that never sets the flag fails
    // in both directions.
    bool ok = ! c.accepted;
    const auto file = read (c.text, ok);
    EXPECT_EQ (ok, c.accepted);
    if (c.check)
        c.check (file);
}

// ValuesIn copies the rows, so the temporary vector may go away afterwards.
INSTANTIATE_TEST_SUITE_P (Cases, RigJsonDocument, ::testing::ValuesIn (documentCases()),
                          [] (const auto& info)
                          {
                              std::string name;
                              // GoogleTest wants names of letters, digits and underscores: "schema
                              // 2.0 refused" becomes schema_2_0_refused. The cast is needed
                              // because isalnum is undefined for negative char values.
                              for (const char* p = info.param.what; *p != 0; ++p)
                                  name += std::isalnum (static_cast<unsigned char> (*p)) ? *p : '_';
                              return name;
                          });
} // namespace
