// Percent-encoding of values, checked against curl's own escaping, and the query that the
// parameter list becomes.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "backend/BaseService.h"
#include "backend/PercentEncoding.h"
#include "backend/RESTApiService.h"
#include "backend/ServerConstants.h"
#include "tests/support/TestEngine.h"

namespace qvtest {
namespace {

using namespace com::Quorvelle::RESTApi;
using com::Quorvelle::ServerData::BaseService;

// Checks the path from a raw value to a finished query string. PercentEncode is compared with what
// curl produces for the same bytes, and text that is not UTF-8 must be refused by exception. The
// later tests join parameter lists into queries and fill BaseService's list from stored
// preferences, including the values it rejects. This helper supplies curl's side of the
// comparison.
std::string CurlEscape(const std::string& value) {
    CURL* curl = curl_easy_init();
    // The length is passed so that an embedded NUL does not end the value. For length 0 curl
    // measures the text itself, which still gives an empty result.
    char* escaped = curl_easy_escape(curl, value.data(), static_cast<int>(value.size()));
    std::string out = escaped ? escaped : "";
    curl_free(escaped);
    curl_easy_cleanup(curl);
    return out;
}

TEST(PercentEncodingTest, MatchesCurlsEscaping) {
    // The NUL case gives its length of 8 because building a string from the bare literal would
    // stop after "nul".
    const std::vector<std::string> values = {
        "",
        "plain",
        "AZaz09-._~",
        "a&b=c",
        "two words",
        "1+1",
        "100%",
        "?#[]@!$'()*,;:/",
        "\"<>\\^`{|}",
        "Zoë",
        "Ελένη",
        "李小龙",
        "😀🎉",
        "tab\tnew\nline\r",
        std::string("nul\0byte", 8),
        "\x7f",
        "ﬁ",  // a ligature, not decomposed
    };
    for (const std::string& v : values) {
        SCOPED_TRACE(v);
        EXPECT_EQ(PercentEncode(v), CurlEscape(v));
    }
    // Every single byte that forms UTF-8 text on its own.
    for (int c = 0; c < 0x80; ++c) {
        // The loop ends at 0x7f because a lone byte from 0x80 up is not UTF-8 and would make
        // PercentEncode throw.
        const std::string v(1, static_cast<char>(c));
        EXPECT_EQ(PercentEncode(v), CurlEscape(v)) << c;
    }
}

TEST(PercentEncodingTest, RefusesTextThatIsNotUtf8) {
    // The limits are exact: ED A0 80 would be U+D800, the first surrogate, and F4 90 80 80 would
    // be U+110000, one past the last code point. In the last entry a valid start does not save the
    // value.
    const std::vector<std::string> broken = {
        "\xff",
        "\xc0\xaf",  // overlong "/"
        "\xe0\x80\xaf",
        "\xed\xa0\x80",      // a surrogate
        "\xf4\x90\x80\x80",  // above U+10FFFF
        "\xc3",              // cut short
        "ok\x80",
    };
    for (const std::string& v : broken) {
        EXPECT_FALSE(IsWellFormedUtf8(v));
        EXPECT_THROW(PercentEncode(v), std::invalid_argument);
    }
    EXPECT_TRUE(IsWellFormedUtf8("\xf0\x9f\x98\x80"));
    // U+FFFF is a noncharacter but still well-formed, so it must pass.
    EXPECT_TRUE(IsWellFormedUtf8("\xef\xbf\xbf"));
}

TEST(PercentEncodingTest, TheQueryJoinsPairsInOrderWithoutATrailingAmpersand) {
    UrlParams params;
    EXPECT_EQ(RESTApiService::_ConstructParams(params), "");
    params.Add("applicationKey", "12345");
    EXPECT_EQ(RESTApiService::_ConstructParams(params), "applicationKey=12345");
    params.Add("user_id", "");
    params.Add("name", "A&B = C+D");
    params.Add("methodName", "user.login");
    // An empty value keeps its key and "=". In the name, "&" becomes %26 so that it cannot split
    // the pair, a space becomes %20, and "+" becomes %2B so that it cannot be read as a space.
    EXPECT_EQ(RESTApiService::_ConstructParams(params),
              "applicationKey=12345&user_id=&name=A%26B%20%3D%20C%2BD&methodName=user.login");
}

TEST(BaseServiceTest, FillsTheAuthenticatedAndThePreLoginForms) {
    TestEngine t;
    com::Quorvelle::Server::ServerConstants::Configure("http://example.test/", "54321");
    EXPECT_EQ(com::Quorvelle::Server::ServerConstants::BASE_URL(),
              "http://example.test/QUORVELLE/API/V2/rest.php?");
    BaseService service;
    service.InitParams();
    using Pairs = std::vector<UrlParams::Pair>;
    // With nothing stored yet, the user id and token are still sent, as empty values.
    EXPECT_EQ(service.urlParams.pairs(),
              (Pairs{{"applicationKey", "54321"}, {"user_id", ""}, {"access_token", ""}}));

    t.prefs.SetString("userId", "42");
    t.prefs.SetString("accessToken", "xyz");
    service.InitParams();  // clears what was there
    service.AddParam("coin", -250);
    // The explicit type keeps the choice of overload the same on platforms where the plain literal
    // would be long or long long.
    service.AddParam("facebook_id", std::int64_t{9007199254740993});
    service.AddParam("time", 12.5);
    service.AddParam("whole", 40.0);
    service.AddParam("tiny", 0.1);
    // Doubles are written without padding: 40.0 gives "40" and 0.1 gives "0.1".
    EXPECT_EQ(service.urlParams.pairs(), (Pairs{{"applicationKey", "54321"},
                                                {"user_id", "42"},
                                                {"access_token", "xyz"},
                                                {"coin", "-250"},
                                                {"facebook_id", "9007199254740993"},
                                                {"time", "12.5"},
                                                {"whole", "40"},
                                                {"tiny", "0.1"}}));

    service.InitPreLoginParams();
    EXPECT_EQ(service.urlParams.pairs(), (Pairs{{"applicationKey", "54321"}}));
}

TEST(BaseServiceTest, RefusesDuplicateKeysNullTextAndNonFiniteNumbers) {
    TestEngine t;
    BaseService service;
    service.InitParams();
    EXPECT_THROW(service.AddParam("user_id", "again"), std::invalid_argument);
    // The cast selects the text overload, so this tests a null pointer and not a number.
    EXPECT_THROW(service.AddParam("name", static_cast<const char*>(nullptr)),
                 std::invalid_argument);
    EXPECT_THROW(service.AddParam("time", std::nan("")), std::invalid_argument);
    EXPECT_THROW(service.AddParam("time", std::numeric_limits<double>::infinity()),
                 std::invalid_argument);
    // The three are the application key, user id and token from InitParams.
    EXPECT_EQ(service.urlParams.size(), 3u);  // nothing was added by the refused calls
}

}  // namespace
}  // namespace qvtest
