// The JSON mapper's matching rules, the DOM reader, and the envelope outcomes of decoded bodies.
#include <gtest/gtest.h>

#include "backend/EnvelopeDecoder.h"
#include "backend/JsonDom.h"
#include "backend/JsonMapper.h"
#include "backend/ResponseRecords.h"

namespace qvtest {
namespace {

using namespace com::Quorvelle::RESTApi;

// Decodes literal JSON bodies and compares the resulting fields, outcomes and error texts with
// fixed expectations. This helper wraps json::DecodeText, which fills a record and returns a bool,
// so that a refused text becomes nullopt and a test can check one value. The first tests cover the
// mapping alone; those that call DecodeEnvelope also cover how the response code, the payload's
// presence and the required members combine into one outcome. The last test reads bodies by member
// name, without a record type. Each test builds its own input and shares no state with the others.
template <class T>
std::optional<T> Decoded(std::string_view text) {
    T out;
    // On failure the record may be partly filled, so it is dropped here rather than handed to the
    // test.
    if (!json::DecodeText(text, out)) return std::nullopt;
    return out;
}

TEST(JsonMapperTest, MatchesNamesWithoutCaseIgnoresUnknownsAndKeepsDefaults) {
    const auto r = Decoded<RandomPlayerResponse>(
        R"({"USER_ID":5,"User_Name":"Kim","unknown":[{"deep":true}],"facebook_id":9007199254740993})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->user_id, 5);
    EXPECT_EQ(r->user_name, "Kim");
    // 9007199254740993 is 2^53 + 1, which a double cannot hold. A mapper that went through
    // floating point would yield ...992, so this equality holds only if the id is read as a 64-bit
    // integer.
    EXPECT_EQ(r->facebook_id, 9007199254740993);
    EXPECT_EQ(r->current_level, 0);     // missing: default
    EXPECT_EQ(r->profile_picture, "");  // missing: default
}

TEST(JsonMapperTest, NestedRecordsListsAndEnums) {
    const auto n = Decoded<UserGetNotificationResponse>(R"({
        "last_notification_id": 12,
        "content": [
            {"notification_id": 12, "notification_type": 1, "message": "Ann challenged you",
             "data": {"challenge_id": 3, "user_id": 8, "coin": 500, "challenge_time": 75,
                      "topic_id": 2, "puzzle_id": 4, "user_name": "Ann", "difficulty_level": 1}},
            {"notification_id": 11, "notification_type": 3, "data": null}
        ]})");
    ASSERT_TRUE(n);
    EXPECT_EQ(n->last_notification_id, 12);
    ASSERT_EQ(n->content.size(), 2u);
    EXPECT_EQ(n->content[0].data.coin, 500);
    EXPECT_EQ(n->content[0].data.user_name, "Ann");
    EXPECT_EQ(n->content[0].message, "Ann challenged you");
    // The second row sends null where a nested record belongs. That is accepted and leaves the
    // defaults, whereas null for a plain integer fails the decode.
    EXPECT_EQ(n->content[1].data.challenge_id, 0);  // null record: defaults

    const auto levels = Decoded<CompleteUserLevelDetails>(
        R"({"user_level":[{"topic_id":1,"level_completed":[1,2,5]},{"topic_id":2,"level_completed":null}]})");
    ASSERT_TRUE(levels);
    ASSERT_EQ(levels->user_level.size(), 2u);
    EXPECT_EQ(levels->user_level[0].level_completed, (std::vector<int>{1, 2, 5}));
    // Null for a list also counts as empty, and the entry that holds it is kept: the size checked
    // above is still 2.
    EXPECT_TRUE(levels->user_level[1].level_completed.empty());

    const auto detail = Decoded<UserGetDetailResponse>(R"({"difficultyLevel":1,"theme":2,
        "topic":[{"topicId":11,"highestLevel":3}]})");
    ASSERT_TRUE(detail);
    // Enum members arrive as plain integers and are matched by value, so difficultyLevel 1 must
    // stay Rookie and topicId 11 must stay MathsHard. Renumbering an enumerator would break the
    // reading of answers.
    EXPECT_EQ(detail->difficultyLevel, DifficultyLevel::Rookie);
    EXPECT_EQ(detail->theme, Theme::Theme2);
    // The list's size is not asserted first, so at() is used: on an empty list it throws and fails
    // the test instead of reading out of bounds.
    EXPECT_EQ(detail->topic.at(0).topicId, TopicId::MathsHard);
    EXPECT_TRUE(detail->memoryModeTopics.empty());  // a missing list is empty
}

TEST(JsonMapperTest, AValueOfTheWrongTypeFailsTheDecode) {
    // Each text has one bad member, and that alone must fail the whole record. The range cases
    // would look plausible if they were narrowed silently: 4294967296 is 2^32 and would wrap to 0,
    // the same as a missing id; -2147483649 would wrap to 2147483647; 18446744073709551615 would
    // become -1 in a signed 64-bit field.
    const std::vector<const char*> wrong = {
        R"({"user_id":"5"})",              // text for an integer
        R"({"user_id":5.5})",              // a fraction for an integer
        R"({"user_id":4294967296})",       // out of int32
        R"({"user_id":-2147483649})",      // out of int32
        R"({"user_id":true})",             // a boolean for an integer
        R"({"user_id":null})",             // null for an integer
        R"({"user_name":5})",              // a number for text
        R"({"user_name":{"first":"A"}})",  // an object for text
        R"({"facebook_id":1e30})",         // out of int64
        R"({"facebook_id":18446744073709551615})",
    };
    for (const char* text : wrong) {
        SCOPED_TRACE(text);
        // The text and the record are new for each case, so a non-empty reason must come from this
        // decode and not from an earlier one.
        std::string why;
        RandomPlayerResponse r;
        EXPECT_FALSE(json::DecodeText(text, r, &why));
        EXPECT_FALSE(why.empty());
    }
    // The type check reaches every level used here: an object in place of the list, a number in
    // place of a row, and a text inside a row's integer list.
    for (const char* text : {R"({"user_level":{}})", R"({"user_level":[1]})",
                             R"({"user_level":[{"level_completed":["1"]}]})"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Decoded<CompleteUserLevelDetails>(text));
    }
    EXPECT_FALSE(Decoded<UserVersionChecker>(R"({"versions":"1.3.5"})"));
}

TEST(JsonMapperTest, WholeFloatsAndLimitsAreIntegers) {
    const auto r = Decoded<RandomPlayerResponse>(
        R"({"user_id":2147483647,"current_level":-2147483648,"total_coin":12.0,"facebook_id":-9223372036854775808})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->user_id, 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would not give an int expression.
    EXPECT_EQ(r->current_level, -2147483647 - 1);
    EXPECT_EQ(r->total_coin, 12);
    EXPECT_EQ(r->facebook_id, std::numeric_limits<std::int64_t>::min());
    // A fraction of zero is not enough. 12.0 is accepted above, but 2147483648.0 is one past the
    // int32 maximum and must be refused, not clamped or wrapped.
    EXPECT_FALSE(Decoded<RandomPlayerResponse>(R"({"user_id":2147483648.0})"));
}

TEST(JsonMapperTest, RefusesTextThatIsNotOneObject) {
    // The parser takes strict JSON and exactly one object. A second document, a trailing comma,
    // single quotes and a comment each cause a refusal, as does valid JSON whose top level is an
    // array, null, a number or a text.
    for (const char* text : {"", " ", "[]", "null", "1", "\"x\"", "{", "{} {}", "{\"a\":1,}",
                             "{'a':1}", "{\"a\":1} // comment"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Decoded<UserLoginResponse>(text));
    }
    // Nesting past the limit is refused before parsing; within it, unknown depth is ignored.
    const std::string deep = "{\"x\":" + std::string(600, '[') + std::string(600, ']') + "}";
    // Both texts have balanced brackets and differ only in depth, so depth is the sole reason for
    // the refusal. The limit lies somewhere between these two sizes.
    EXPECT_FALSE(Decoded<UserLoginResponse>(deep));
    const std::string fine = "{\"x\":" + std::string(100, '[') + std::string(100, ']') + "}";
    // This succeeds although user_id and access_token are absent: DecodeText applies defaults, and
    // required members are judged by DecodeEnvelope.
    EXPECT_TRUE(Decoded<UserLoginResponse>(fine));
    // Brackets inside strings do not count.
    EXPECT_TRUE(Decoded<UserLoginResponse>("{\"access_token\":\"" + std::string(600, '[') + "\"}"));
}

TEST(JsonMapperTest, TheEnvelopeOutcomes) {
    struct Case {
        const char* body;
        EnvelopeOutcome outcome;
        int code;
    };
    // The rows fix the order of the checks. A body that does not decode comes first and reports
    // code 0, even if it held responseCode 1. Code 204 comes next, so it is InvalidAuth with or
    // without a payload. A missing or null payload follows, so 250 without one is NoPayload, not
    // ServerCode. Then any code other than 1 is ServerCode, and a missing code reads as 0. Last,
    // code 1 with a required member absent or null is Incomplete.
    const std::vector<Case> cases = {
        {R"({"responseCode":1,"responseMsg":{"user_id":3,"access_token":"t"}})",
         EnvelopeOutcome::Success, 1},
        {R"({"responseCode":1,"responseMsg":{}})", EnvelopeOutcome::Incomplete, 1},
        {R"({"responseCode":1,"responseMsg":{"user_id":3}})", EnvelopeOutcome::Incomplete, 1},
        {R"({"responseCode":1,"responseMsg":{"user_id":3,"access_token":null}})",
         EnvelopeOutcome::Incomplete, 1},
        {R"({"responseCode":1,"RESPONSEMSG":{"USER_ID":3,"Access_Token":"t"}})",
         EnvelopeOutcome::Success, 1},
        {R"({"responseCode":250,"responseMsg":{}})", EnvelopeOutcome::ServerCode, 250},
        {R"({"responseCode":0,"responseMsg":{}})", EnvelopeOutcome::ServerCode, 0},
        {R"({"responseMsg":{}})", EnvelopeOutcome::ServerCode, 0},
        {R"({"responseCode":1,"responseMsg":null})", EnvelopeOutcome::NoPayload, 1},
        {R"({"responseCode":250})", EnvelopeOutcome::NoPayload, 250},
        {R"({})", EnvelopeOutcome::NoPayload, 0},
        {R"({"responseCode":204})", EnvelopeOutcome::InvalidAuth, 204},
        {R"({"responseCode":204,"responseMsg":null})", EnvelopeOutcome::InvalidAuth, 204},
        {R"({"responseCode":1,"responseMsg":[]})", EnvelopeOutcome::Undecodable, 0},
        {R"({"responseCode":1,"responseMsg":{"user_id":"3"}})", EnvelopeOutcome::Undecodable, 0},
        {R"({"responseCode":1.5,"responseMsg":{}})", EnvelopeOutcome::Undecodable, 0},
        {R"({"responseCode":1,"responseInfo":7,"responseMsg":{}})", EnvelopeOutcome::Undecodable,
         0},
        {"", EnvelopeOutcome::Undecodable, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const auto d = DecodeEnvelope<UserLoginResponse>(c.body);
        EXPECT_EQ(d.outcome, c.outcome);
        EXPECT_EQ(d.code, c.code);
    }
    // The table compares outcome and code only; this checks that the decoded record is handed over
    // as well.
    EXPECT_EQ(DecodeEnvelope<UserLoginResponse>(
                  R"({"responseCode":1,"responseMsg":{"user_id":3,"access_token":"t"}})")
                  .record.user_id,
              3);
}

// What each record must carry, and what it may lack: a success without a required member is
// Incomplete and names the member; the same payload under an error code is still that code.
template <class T>
std::string Missing(const std::string& payload) {
    // The payload is spliced in as raw text, so callers must pass valid JSON. The code is fixed at
    // 1 because completeness is judged for successes.
    const auto d = DecodeEnvelope<T>(R"({"responseCode":1,"responseMsg":)" + payload + "}");
    if (d.outcome == EnvelopeOutcome::Success) return "";
    // The prefix keeps any other outcome from matching an expected message or the empty text that
    // stands for success.
    if (d.outcome != EnvelopeOutcome::Incomplete) return "not incomplete: " + d.error;
    return d.error;
}

TEST(JsonMapperTest, ASuccessRecordMustCarryWhatItIsAbout) {
    // Builds the exact error text. Members inside lists are named by path with indexes from 0, so
    // topic[1].highestLevel is the second topic's member.
    auto lacks = [](const std::string& member) {
        return "the answer's record lacks \"" + member + "\"";
    };
    // user.login: the id and token the game keeps.
    EXPECT_EQ(Missing<UserLoginResponse>(R"({"user_id":4,"access_token":"t"})"), "");
    EXPECT_EQ(Missing<UserLoginResponse>(R"({"access_token":"t"})"), lacks("user_id"));
    // user.getDetail: the id and the balance; names, levels, lists and the picture may be absent.
    EXPECT_EQ(Missing<UserGetDetailResponse>(R"({"userId":4,"totalCoin":0})"), "");
    // The line above passes with totalCoin 0, so the rule is about presence, not value: a zero
    // balance is complete, an absent one is not.
    EXPECT_EQ(Missing<UserGetDetailResponse>(R"({"userId":4})"), lacks("totalCoin"));
    EXPECT_EQ(Missing<UserGetDetailResponse>(R"({"totalCoin":10,"userName":"A"})"),
              lacks("userId"));
    // ...but a topic entry that is there must say which topic and how far.
    EXPECT_EQ(
        Missing<UserGetDetailResponse>(
            R"({"userId":4,"totalCoin":0,"topic":[{"topicId":1,"highestLevel":2},{"topicId":2}]})"),
        lacks("topic[1].highestLevel"));
    EXPECT_EQ(Missing<UserGetDetailResponse>(
                  R"({"userId":4,"totalCoin":0,"memoryModeTopics":[{"highestLevel":2}]})"),
              lacks("memoryModeTopics[0].topicId"));
    // coin.save: the balance and the status the completion acts on; the coin id may be absent.
    EXPECT_EQ(Missing<UserCoinSaveResponse>(R"({"total_coin":1250,"status":1})"), "");
    EXPECT_EQ(Missing<UserCoinSaveResponse>(R"({"coin_id":9,"status":1})"), lacks("total_coin"));
    EXPECT_EQ(Missing<UserCoinSaveResponse>(R"({"total_coin":1250})"), lacks("status"));
    // coin.update and dailyReward.get: the balance after the change.
    EXPECT_EQ(Missing<UserCoinUpdateResponse>(R"({"total_coin":1025})"), "");
    EXPECT_EQ(Missing<UserDailyRewardResponse>(R"({"user_id":4,"coin":250})"), lacks("total_coin"));
    // Nested rows: a friend, a notification, an ad.
    EXPECT_EQ(Missing<UserGetFriendListResponse>(R"({})"), "");  // no friends
    EXPECT_EQ(Missing<UserGetFriendListResponse>(R"({"fb_friends":[{"user_name":"B"}]})"),
              lacks("fb_friends[0].user_id"));
    EXPECT_EQ(Missing<UserGetNotificationResponse>(
                  R"({"last_notification_id":3,"content":[{"notification_id":3}]})"),
              lacks("content[0].notification_type"));
    // An empty content list is fine, since there are no rows to judge, but the record's own member
    // is still required.
    EXPECT_EQ(Missing<UserGetNotificationResponse>(R"({"content":[]})"),
              lacks("last_notification_id"));
    EXPECT_EQ(Missing<CustomAdResponse>(R"({"custom_ad_list":[{"custom_ad_id":1,"ad_type":1}]})"),
              lacks("custom_ad_list[0].url"));
    EXPECT_EQ(Missing<UserVersionChecker>(R"({"server_time":"now"})"), lacks("versions"));
    EXPECT_EQ(Missing<UserChallengeResultResponse>(
                  R"({"user_id":1,"friend_user_id":2,"coin":200,"status":3})"),
              lacks("winner_user_id"));
    // An error answer carries no record to judge: its code passes through.
    const auto refused =
        DecodeEnvelope<UserCoinSaveResponse>(R"({"responseCode":250,"responseMsg":{}})");
    // The empty payload lacks total_coin and status, yet the outcome is not Incomplete, because
    // the code is weighed before completeness.
    EXPECT_EQ(refused.outcome, EnvelopeOutcome::ServerCode);
    EXPECT_EQ(refused.code, 250);
}

TEST(JsonMapperTest, ResponseObjKeepsThePayloadAsText) {
    const auto obj = Decoded<ResponseObj>(
        R"({"responseCode":1,"responseInfo":"hi","responseMsg":{"b":[1,2],"a":"x"}})");
    ASSERT_TRUE(obj);
    EXPECT_TRUE(obj->responseMsg.present);
    // Both sides are parsed before comparing, since the kept text need not preserve the server's
    // member order or spacing.
    EXPECT_EQ(json::Json::parse(obj->responseMsg.text),
              json::Json::parse(R"({"a":"x","b":[1,2]})"));
    EXPECT_EQ(obj->responseInfo, "hi");
    const auto none = Decoded<ResponseObj>(R"({"responseCode":1,"responseMsg":null})");
    ASSERT_TRUE(none);
    // A null payload still decodes; the flag is what tells it from a payload that arrived.
    EXPECT_FALSE(none->responseMsg.present);
}

TEST(JsonDomTest, ReadsMembersOfRawAnswers) {
    const JsonDom dom = JsonDom::Parse(
        R"({"responseCode":1,"responseMsg":{"list":[{"id":4}],"ok":true},"responseInfo":"fine"})");
    ASSERT_TRUE(dom.ok());
    EXPECT_TRUE(dom.IsObject());
    EXPECT_EQ(dom.GetInt("responseCode"), 1);
    EXPECT_EQ(dom.GetInt("RESPONSECODE"), 1);  // exact first, then without case
    EXPECT_EQ(dom.GetString("responseInfo"), "fine");
    // A member of another type gives nullopt; the number is not turned into the text "1".
    EXPECT_EQ(dom.GetString("responseCode"), std::nullopt);  // not text
    EXPECT_EQ(dom.Member("responseMsg").Member("list").At(0).GetInt("id"), 4);
    EXPECT_EQ(dom.Member("responseMsg").Member("ok").AsBool(), true);
    EXPECT_EQ(dom.Member("responseMsg").Member("list").Size(), 1u);
    EXPECT_FALSE(dom.Member("missing").ok());
    // A missing member yields a node that is not ok but can still be asked for members, so a chain
    // needs one check at its end. An index past the end behaves the same way below.
    EXPECT_FALSE(dom.Member("missing").Member("deeper").ok());
    EXPECT_EQ(dom.Member("responseMsg").Member("list").At(5).GetInt("id"), std::nullopt);

    EXPECT_FALSE(JsonDom::Parse("not json").ok());
    EXPECT_EQ(JsonDom::Parse("not json").GetInt("responseCode"), std::nullopt);

    EXPECT_EQ(ReadResponseCode(R"({"responseCode":204})"), 204);
    EXPECT_EQ(ReadResponseCode(R"({"responseCode":250.0})"), 250);
    EXPECT_EQ(ReadResponseCode(R"({"responseCode":"1"})"), std::nullopt);
    // 99999999999 does not fit an int, so there is no code at all rather than a truncated one. The
    // quoted "1" is likewise not converted, while the whole number 250.0 is accepted.
    EXPECT_EQ(ReadResponseCode(R"({"responseCode":99999999999})"), std::nullopt);
    EXPECT_EQ(ReadResponseCode(R"([1])"), std::nullopt);
    EXPECT_EQ(ReadResponseCode(""), std::nullopt);
}

}  // namespace
}  // namespace qvtest
