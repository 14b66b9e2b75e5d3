// Credential masking of log lines, the sink, and detail lines.
#include <gtest/gtest.h>

#include "platform/Log.h"

namespace {

// Checks credential masking against a table of input and expected lines, then follows plain and
// detail lines to the sink and to stderr. The sink and the verbose switch are shared by the whole
// process, so the tests that set them put them back before they end. A sink left installed would
// keep a reference to a vector that is gone.
struct MaskCase {
    const char* in;
    const char* out;
};

class MaskCredentials : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskCredentials, HidesSecretValuesAndKeepsTheRest) {
    EXPECT_EQ(qv::MaskCredentials(GetParam().in), GetParam().out);
}

// The name decides what is masked: facebook_access_token is, my_access_token is not, so a match on
// the ending alone would fail. In the value a\"b the escaped quote must not end the match, or b
// would stay readable.
INSTANTIATE_TEST_SUITE_P(
    Lines, MaskCredentials,
    ::testing::Values(
        MaskCase{
            "http://h/rest.php?applicationKey=00000&user_id=7&access_token=abc123&methodName=x",
            "http://h/rest.php?applicationKey=***&user_id=7&access_token=***&methodName=x"},
        MaskCase{"?facebook_access_token=EAAB%20x&name=Zo%C3%AB",
                 "?facebook_access_token=***&name=Zo%C3%AB"},
        MaskCase{R"({"user_id":3,"access_token":"f00d","x":1})",
                 R"({"user_id":3,"access_token":"***","x":1})"},
        MaskCase{R"({"access_token" : "a\"b", "k":2})", R"({"access_token" : "***", "k":2})"},
        MaskCase{"access_token=&user_id=1", "access_token=&user_id=1"},  // empty stays empty
        MaskCase{"my_access_token=zzz", "my_access_token=zzz"},          // another name
        MaskCase{"no secrets here", "no secrets here"}));

TEST(Log, SinkReceivesLines) {
    std::vector<std::string> lines;
    qv::SetLogSink([&](std::string_view l) { lines.emplace_back(l); });
    qv::Log("one");
    qv::SetLogSink({});
    EXPECT_EQ(lines, std::vector<std::string>{"one"});
}

TEST(Log, DetailLinesReachTheTerminalOnlyWhenVerbose) {
    testing::internal::CaptureStderr();
    qv::LogDetail("REST GET quiet");
    qv::Log("a warning");
    // The captured text is compared as a whole, so a detail line written before this switch would
    // fail the test.
    qv::SetVerbose(true);
    qv::LogDetail("REST GET verbose");
    qv::SetVerbose(false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "a warning\nREST GET verbose\n");
    // An installed sink (the tests' own) sees every line.
    std::vector<std::string> lines;
    // Verbosity is off again here, so the line arrives only if the sink does not depend on that
    // switch.
    qv::SetLogSink([&](std::string_view l) { lines.emplace_back(l); });
    qv::LogDetail("detail");
    qv::SetLogSink({});
    EXPECT_EQ(lines, std::vector<std::string>{"detail"});
}

}  // namespace
