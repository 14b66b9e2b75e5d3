// The parsing files of JSONTestSuite served as answer bodies: none may crash or hang the client;
// every file that is not JSON (n_) fails with -1, and valid JSON (y_) takes the envelope's path:
// an object without a payload reports 12, anything else is not an envelope and reports -1.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "backend/EnvelopeDecoder.h"
#include "backend/JsonDom.h"
#include "backend/RestApiMethods.h"
#include "tests/backend/BackendFixture.h"
#include "tests/support/TestData.h"

namespace qvtest {
namespace {

using namespace com::Quorvelle::RESTApi;

struct SuiteFile {
    std::string name;
    std::string body;
};

std::filesystem::path SuiteDir() {
    return qvtest::TestDataDir() / "jsontestsuite" / "test_parsing";
}

std::vector<SuiteFile> LoadSuite() {
    const std::filesystem::path dir = SuiteDir();
    std::vector<SuiteFile> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files.push_back({entry.path().filename().string(),
                         std::string(std::istreambuf_iterator<char>(in), {})});
    }
    std::sort(files.begin(), files.end(),
              [](const SuiteFile& a, const SuiteFile& b) { return a.name < b.name; });
    return files;
}

// What a valid document leads to, judged without a JSON parser: no file of the suite carries
// `responseMsg`, so an object is an envelope without payload and anything else is no envelope.
int ExpectedForValid(const std::string& body) {
    const size_t first = body.find_first_not_of(" \t\r\n");
    return (first != std::string::npos && body[first] == '{') ? 12 : -1;
}

class JsonTestSuiteTest : public BackendFixture {};

TEST_F(JsonTestSuiteTest, EveryParsingFileTakesItsPathThroughTheTransport) {
    if (!std::filesystem::is_directory(SuiteDir()))
        GTEST_SKIP() << "no test data at " << SuiteDir();
    const std::vector<SuiteFile> files = LoadSuite();
    ASSERT_GT(files.size(), 300u);
    size_t invalid = 0;
    for (const SuiteFile& file : files) {
        SCOPED_TRACE(file.name);
        server.AnswerApi(200, file.body);
        failures.clear();
        successes.clear();
        RestApiMethods::getInstance().GetNotification(
            0, RecordFailure(),
            [this](const UserGetNotificationResponse&) { successes.push_back("record"); });
        ASSERT_TRUE(Settle(20));
        const char kind = file.name[0];
        if (kind == 'n') {
            ++invalid;
            EXPECT_EQ(failures, std::vector<int>{-1});
        } else if (kind == 'y') {
            EXPECT_EQ(failures, std::vector<int>{ExpectedForValid(file.body)});
        } else {
            // Implementation-defined: either way, exactly one report.
            EXPECT_EQ(failures.size() + successes.size(), 1u);
        }
        EXPECT_TRUE(successes.empty());
        EXPECT_FALSE(Shown("HandleAuth"));
    }
    EXPECT_GT(invalid, 150u);
}

TEST(JsonTestSuiteDecodeTest, EveryParsingFileDecodesSafelyAsEveryKindOfRecord) {
    if (!std::filesystem::is_directory(SuiteDir()))
        GTEST_SKIP() << "no test data at " << SuiteDir();
    for (const SuiteFile& file : LoadSuite()) {
        SCOPED_TRACE(file.name);
        const auto a = DecodeEnvelope<UserGetDetailResponse>(file.body);
        const auto b = DecodeEnvelope<UserGetNotificationResponse>(file.body);
        const auto c = DecodeEnvelope<ResponseObj>(file.body);
        if (file.name[0] == 'n') {
            EXPECT_EQ(a.outcome, EnvelopeOutcome::Undecodable);
            EXPECT_EQ(b.outcome, EnvelopeOutcome::Undecodable);
            EXPECT_EQ(c.outcome, EnvelopeOutcome::Undecodable);
            EXPECT_FALSE(JsonDom::Parse(file.body).ok());
        } else if (file.name[0] == 'y') {
            EXPECT_TRUE(JsonDom::Parse(file.body).ok());
            const auto expected = ExpectedForValid(file.body) == 12 ? EnvelopeOutcome::NoPayload
                                                                    : EnvelopeOutcome::Undecodable;
            EXPECT_EQ(a.outcome, expected);
            EXPECT_EQ(b.outcome, expected);
        }
    }
}

}  // namespace
}  // namespace qvtest
