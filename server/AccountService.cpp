// Login, user records, profile updates and friends.
#include "server/AccountService.h"

#include "server/ApiRequest.h"
#include "server/ChallengeService.h"
#include "server/CoinLedger.h"
#include "server/Crypto.h"
#include "server/DatabasePool.h"
#include "server/DevSocialNetwork.h"
#include "server/PictureCodec.h"
#include "server/Text.h"

#include <array>
#include <charconv>
#include <random>

namespace quorvelle::server {
namespace {

// Serves the account calls from the users table and its neighbours: login, profile, pictures,
// friends, a random opponent and social linking. Calls that change rows do so inside a Write
// callback that ends in Commit, and refuse by throwing ApiError before it. A session is a random
// token given to the client; IssueToken stores its TokenHash over the previous one, and
// SessionCheck hashes the presented token and compares. The helpers in the unnamed namespace take
// the caller's connection, so their statements belong to whatever transaction the caller has open
// on it.
constexpr std::size_t kMaxNameChars = 64;
constexpr std::size_t kMaxDeviceTokenChars = 256;

// A push token is printable ASCII; empty clears it.
bool IsPushToken(const std::string& token) {
    // The range 0x21 to 0x7e leaves out the space and control characters. Bytes of 0x80 and above
    // fail whether char is signed (negative, below 0x21) or unsigned (above 0x7e).
    for (char c : token)
        if (c < 0x21 || c > 0x7e) return false;
    return true;
}

// Both callers pass either a device or a social id and leave the other empty. Call it inside a
// write transaction, so that the new row and its start coins are committed together or not at all.
std::int64_t CreateUser(Database& db, const std::string& name, std::optional<std::string> device,
                        std::optional<std::int64_t> socialId, const ServerContext& context,
                        std::int64_t now) {
    std::int64_t id = 0;
    {
        auto st = db.Prepare(
            "INSERT INTO users (device_token, social_id, name, coins, created_at) "
            "VALUES (?1, ?2, ?3, 0, ?4) RETURNING id");
        st.BindAll(device, socialId, name, now);
        if (st.Step()) id = st.Int(0);
        st.Run();
    }
    // The row is inserted with 0 coins and the start amount is added through MoveCoins, which gets
    // the kind kStart. Putting the amount in the INSERT as well would credit it twice.
    if (context.options.startCoins > 0)
        MoveCoins(db, id, context.options.startCoins, ledger_kind::kStart, now);
    return id;
}

// Overwriting the single token_hash column is what ends the previous session: the old token no
// longer matches in SessionCheck once this is committed. The plain token exists only in the return
// value, so the caller has to put it in the reply.
std::string IssueToken(Database& db, std::int64_t userId) {
    const std::string token = RandomHex(16);
    db.Prepare("UPDATE users SET token_hash = ?2 WHERE id = ?1")
        .BindAll(userId, TokenHash(token))
        .Run();
    return token;
}

// Counts only rows of mode 0, so progress in other modes does not raise the level. MAX over no
// rows is NULL, which COALESCE turns into 0 for a player without progress.
std::int64_t CurrentLevel(Database& db, std::int64_t userId) {
    auto st =
        db.Prepare("SELECT COALESCE(MAX(level), 0) FROM progress WHERE user_id = ?1 AND mode = 0");
    st.BindAll(userId);
    return st.Step() ? st.Int(0) : 0;
}

// One row of a friend or opponent list.
nlohmann::json PlayerSummary(Database& db, std::int64_t id, const std::string& baseUrl) {
    // A user without a social identity has a NULL social_id, which is reported as facebook_id 0.
    auto st = db.Prepare(
        "SELECT name, COALESCE(social_id, 0), picture_version, coins FROM users WHERE id = ?1");
    st.BindAll(id);
    // An unknown id gives a JSON null rather than an object. Both callers pass an id they have
    // just read from users.
    if (!st.Step()) return {};
    return {{"user_id", id},
            {"user_name", st.Text(0)},
            {"facebook_id", st.Int(1)},
            {"profile_picture", AccountService::PictureUrl(baseUrl, id, st.Int(2))},
            {"current_level", CurrentLevel(db, id)},
            {"total_coin", st.Int(3)}};
}

}  // namespace

std::string AccountService::PictureUrl(const std::string& baseUrl, std::int64_t userId,
                                       std::int64_t version) {
    // Version 0 means that no picture was uploaded. Otherwise the version is part of the link:
    // user 42 at version 3 gets "/pictures/42.png?v=3" after the base URL, and the next upload
    // changes it to v=4, so a copy cached under the old URL is not shown.
    if (version <= 0) return {};
    return baseUrl + "/pictures/" + std::to_string(userId) + ".png?v=" + std::to_string(version);
}

bool AccountService::SessionIsLive(std::int64_t userId, const std::string& accessToken) {
    // Checked first, so an overlong token costs neither a connection nor a hash.
    if (!IsPlausibleToken(accessToken)) return false;
    auto db = context_.db->Acquire();
    return SessionCheck(*db, userId, accessToken).Step();
}

// Only bounds the length that SessionCheck will hash; an empty token passes too. Whether the token
// belongs to a session is decided by the hash comparison alone.
bool AccountService::IsPlausibleToken(const std::string& accessToken) {
    return accessToken.size() <= 256;
}

// The statement belongs to `db`, so the caller must keep that connection for as long as it holds
// the statement. A user whose token_hash is NULL matches no token, because an SQL comparison with
// NULL is never true.
Statement AccountService::SessionCheck(Database& db, std::int64_t userId,
                                       const std::string& accessToken) {
    auto st = db.Prepare("SELECT 1 FROM users WHERE id = ?1 AND token_hash = ?2");
    st.BindAll(userId, TokenHash(accessToken));
    return st;
}

// Type 1 finds or creates a guest by device token, type 2 a player by social identity. In both
// branches the lookup, the possible creation and the new token share one transaction, so a failure
// leaves no user without a session and the old session stays valid.
ApiReply AccountService::Login(const ApiCall& call) {
    const auto& p = call.params;
    const std::int64_t type = p.Int("type", 1, 2);
    auto db = context_.db->Acquire();
    std::int64_t userId = 0;
    std::string token;
    if (type == 1) {
        const std::string device = p.Text("device_token", kMaxDeviceTokenChars);
        context_.db->Write(db, [&](WriteTransaction& tx) {
            {
                auto st = db->Prepare("SELECT id FROM users WHERE device_token = ?1");
                st.BindAll(device);
                if (st.Step()) userId = st.Int(0);
            }
            // Zero stands for "no such user" here and in the social branch, which relies on real
            // ids being above 0.
            if (userId == 0) {
                // The final name contains the id, which is known only after the insert, so the row
                // starts as "Guest" and is then renamed, for example to "Guest 17" for id 17. A
                // returning guest skips this block and keeps the stored name.
                userId = CreateUser(*db, "Guest", device, std::nullopt, context_, call.now);
                db->Prepare("UPDATE users SET name = ?2 WHERE id = ?1")
                    .BindAll(userId, "Guest " + std::to_string(userId))
                    .Run();
            }
            token = IssueToken(*db, userId);
            tx.Commit();
        });
    } else {
        const std::string& socialToken = p.Required("facebook_access_token");
        const std::string name = p.Text("name", kMaxNameChars);
        context_.db->Write(db, [&](WriteTransaction& tx) {
            // The social provider is the development network; without it no social token is live.
            const auto identity = context_.options.devServices
                                      ? DevSocialNetwork::Verify(*db, socialToken)
                                      : std::nullopt;
            if (!identity)
                throw ApiError{code::kInvalid, "facebook_access_token is not a live token"};
            {
                auto st = db->Prepare("SELECT id FROM users WHERE social_id = ?1");
                st.BindAll(identity->socialId);
                if (st.Step()) userId = st.Int(0);
            }
            if (userId == 0) {
                userId =
                    CreateUser(*db, name, std::nullopt, identity->socialId, context_, call.now);
            } else {
                // The name comes from the request and replaces the stored one at each social
                // login, unlike LinkAccount, which stores the name of the verified identity.
                db->Prepare("UPDATE users SET name = ?2 WHERE id = ?1").BindAll(userId, name).Run();
            }
            token = IssueToken(*db, userId);
            tx.Commit();
        });
    }
    return Reply({{"user_id", userId}, {"access_token", token}});
}

ApiReply AccountService::Detail(const ApiCall& call) {
    // Without other_user_id the caller's own record is returned. The reply has the same fields for
    // another player, coins included.
    const std::int64_t target =
        call.params.OptionalInt("other_user_id", 1, INT32_MAX).value_or(call.userId);
    auto db = context_.db->Acquire();
    // The most frequent call of the game: written by hand rather than through a JSON DOM.
    std::string out;
    out.reserve(1024);
    auto number = [&out](std::int64_t value) {
        // The longest 64-bit value, -9223372036854775808, has 20 characters, so to_chars cannot
        // run out of room and its error code needs no check.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        out.append(digits, static_cast<std::size_t>(end - digits));
    };
    // Each call leaves a trailing comma, so another member must follow it before the closing
    // brace. Keys are copied without escaping and must be plain literals.
    auto field = [&out, &number](std::string_view key, std::int64_t value) {
        out += '"';
        out += key;
        out += "\":";
        number(value);
        out += ',';
    };
    // One statement: the user's row (tag 0), then the highest level per topic and mode (tag 1).
    auto st = db->Prepare(
        "SELECT 0, name, coins, difficulty_level, theme, played, won, draw, lost, picture_version "
        "FROM users WHERE id = ?1 "
        "UNION ALL "
        "SELECT 1, NULL, topic_id, mode, MAX(level), 0, 0, 0, 0, 0 FROM progress "
        "WHERE user_id = ?1 GROUP BY topic_id, mode");
    st.BindAll(target);
    std::array<std::int64_t, PuzzleCatalog::kTopics> normal{}, memory{};
    bool found = false;
    std::string name;
    std::array<std::int64_t, 8> numbers{};
    // The two halves of the UNION share columns by position: column 2 is coins in the user row but
    // topic_id in a progress row, and column 3 is difficulty_level or mode. The tag in column 0
    // therefore has to be tested first. The loop accepts the rows in any order, since UNION ALL
    // promises none.
    while (st.Step()) {
        if (st.Int(0) == 0) {
            found = true;
            name = st.Text(1);
            // numbers[i] holds column i + 2, so numbers[0] is coins and numbers[7] is
            // picture_version. A change to the SELECT list must be matched in the indexes used
            // below.
            for (std::size_t i = 0; i < numbers.size(); ++i)
                numbers[i] = st.Int(static_cast<int>(i) + 2);
            continue;
        }
        const std::int64_t topic = st.Int(2);
        // Topics count from 1 and the arrays from 0, so topic 1 goes to slot 0. A stored topic
        // outside the catalogue is skipped, as it would write past the arrays.
        if (topic < 1 || topic > PuzzleCatalog::kTopics) continue;
        (st.Int(3) == 0 ? normal : memory)[static_cast<std::size_t>(topic - 1)] = st.Int(4);
    }
    // Tested on the user row and not on the number of rows, since only the row with tag 0 proves
    // that the player exists.
    if (!found) throw ApiError{code::kInvalid, "other_user_id is not a player"};
    out += '{';
    field("userId", target);
    out += "\"userName\":";
    AppendJsonString(out, name);
    out += ',';
    field("totalCoin", numbers[0]);
    field("difficultyLevel", numbers[1]);
    field("theme", numbers[2]);
    field("total_challenge_played", numbers[3]);
    field("total_challenge_won", numbers[4]);
    field("total_challenge_draw", numbers[5]);
    field("total_challenge_lost", numbers[6]);
    out += "\"profile_pic\":";
    AppendJsonString(out, PictureUrl(call.baseUrl, target, numbers[7]));
    out += ',';
    // The best level over the normal topics: levels 3, 7 and 0 give 7. Memory mode does not count
    // towards it.
    std::int64_t current = 0;
    for (const auto level : normal)
        current = std::max(current, level);
    field("currentLevel", current);
    // Writes an entry for each topic, with level 0 where the player has no progress row, so the
    // array length is fixed. The comma goes before all entries but the first, and the caller adds
    // the one after the list.
    auto list = [&out, &number](std::string_view key, const auto& levels) {
        out += '"';
        out += key;
        out += "\":[";
        for (std::size_t t = 0; t < levels.size(); ++t) {
            if (t) out += ',';
            out += "{\"topicId\":";
            number(static_cast<std::int64_t>(t + 1));
            out += ",\"highestLevel\":";
            number(levels[t]);
            out += '}';
        }
        out += ']';
    };
    list("topic", normal);
    out += ',';
    list("memoryModeTopics", memory);
    out += '}';
    return ApiReply{std::move(out)};
}

ApiReply AccountService::Update(const ApiCall& call) {
    const auto& p = call.params;
    const std::string* picture = p.File("profile_picture");
    // The picture may arrive as an uploaded file or as an ordinary parameter; the file wins when
    // both are present.
    if (!picture) picture = p.Find("profile_picture");
    const auto android = p.OptionalText("android_token", kMaxTokenChars);
    const auto ios = p.OptionalText("ios_token", kMaxTokenChars);
    // An empty token still counts as given, because it is the request to clear the stored one.
    if (!picture && !android && !ios) throw ApiError{code::kMissing, "android_token is missing"};
    if ((android && !IsPushToken(*android)) || (ios && !IsPushToken(*ios)))
        throw ApiError{code::kInvalid, "not a push token"};

    // The picture is checked and converted before a connection is acquired, so this work holds up
    // neither the pool nor a write transaction. The size limit comes before CleanPicture, which
    // therefore never receives more than 1048576 bytes.
    std::string png;
    if (picture) {
        if (picture->empty()) throw ApiError{code::kEmpty, "profile_picture is empty"};
        if (picture->size() > kMaxPictureBytes)
            throw ApiError{code::kInvalid, "profile_picture is larger than 1 MiB"};
        std::string why;
        auto clean = CleanPicture(*picture, &why);
        if (!clean) throw ApiError{code::kInvalid, "profile_picture: " + why};
        png = std::move(*clean);
    }

    auto db = context_.db->Acquire();
    ApiReply reply;
    context_.db->Write(db, [&](WriteTransaction& tx) {
        if (android) {
            // A device's token belongs to the account that registered it last.
            if (!android->empty())
                db->Prepare(
                      "UPDATE users SET android_token = NULL WHERE android_token = ?1 AND id <> ?2")
                    .BindAll(*android, call.userId)
                    .Run();
            // An empty token is stored as NULL, so a cleared account looks the same as one that
            // never registered a token.
            db->Prepare("UPDATE users SET android_token = ?2 WHERE id = ?1")
                .BindAll(call.userId, android->empty() ? std::optional<std::string>() : android)
                .Run();
        }
        if (ios)
            db->Prepare("UPDATE users SET ios_token = ?2 WHERE id = ?1")
                .BindAll(call.userId, ios->empty() ? std::optional<std::string>() : ios)
                .Run();
        // The increment happens in the database and the new number is read back: version 2 becomes
        // 3, and the same 3 goes into the pictures row and the returned URL. The insert replaces
        // the user's existing row, so only the latest picture is kept.
        std::int64_t version = 0;
        if (picture) {
            auto st = db->Prepare(
                "UPDATE users SET picture_version = picture_version + 1 WHERE id = ?1 "
                "RETURNING picture_version");
            st.BindAll(call.userId);
            if (st.Step()) version = st.Int(0);
            st.Run();
            db->Prepare(
                  "INSERT INTO pictures (user_id, version, png) VALUES (?1, ?2, ?3) "
                  "ON CONFLICT (user_id) DO UPDATE SET version = excluded.version, "
                  "png = excluded.png")
                .BindAll(call.userId, version, Blob{png})
                .Run();
        }
        tx.Commit();
        nlohmann::json answer = {{"user_id", call.userId}};
        if (picture) answer["profile_pic"] = PictureUrl(call.baseUrl, call.userId, version);
        reply = Reply(answer);
    });
    return reply;
}

ApiReply AccountService::FriendList(const ApiCall& call) {
    const auto ids = call.params.IntList("fb_friend_list", kMaxFriendIds);
    auto db = context_.db->Acquire();
    nlohmann::json friends = nlohmann::json::array();
    for (const std::int64_t socialId : ids) {
        std::int64_t id = 0;
        {
            auto st = db->Prepare("SELECT id FROM users WHERE social_id = ?1");
            st.BindAll(socialId);
            if (st.Step()) id = st.Int(0);
        }
        // Social ids without an account here are left out silently, and so is the caller.
        if (id == 0 || id == call.userId) continue;
        auto row = PlayerSummary(*db, id, call.baseUrl);
        // PlayerSummary includes the coins for the random opponent; the friend list does not show
        // them.
        row.erase("total_coin");
        friends.push_back(std::move(row));
    }
    return Reply({{"fb_friends", std::move(friends)}});
}

ApiReply AccountService::SetFriendList(const ApiCall& call) {
    const auto ids = call.params.IntList("fb_friend_list", kMaxFriendIds);
    auto db = context_.db->Acquire();
    ApiReply reply;
    // The request replaces the whole stored list, so an id missing from it is dropped. Delete and
    // inserts share a transaction, so a failed insert leaves the old list in place. The ids are
    // stored without checking that they have an account.
    context_.db->Write(db, [&](WriteTransaction& tx) {
        db->Prepare("DELETE FROM social_friend_lists WHERE user_id = ?1")
            .BindAll(call.userId)
            .Run();
        for (const std::int64_t socialId : ids)
            db->Prepare("INSERT INTO social_friend_lists (user_id, social_id) VALUES (?1, ?2)")
                .BindAll(call.userId, socialId)
                .Run();
        tx.Commit();
        reply = Reply({{"count", ids.size()}});
    });
    return reply;
}

ApiReply AccountService::Random(const ApiCall& call) {
    auto db = context_.db->Acquire();
    if (ChallengeService::HasOpenRandomChallenge(*db, call.userId))
        throw ApiError{code::kRandomWaiting, "your random challenge is still waiting"};
    std::int64_t count = 0;
    {
        auto st = db->Prepare("SELECT COUNT(*) FROM users WHERE has_played = 1 AND id <> ?1");
        st.BindAll(call.userId);
        if (st.Step()) count = st.Int(0);
    }
    if (count == 0) throw ApiError{code::kNoOpponent, "no opponent available"};
    // One generator per thread, seeded once, so concurrent calls need no lock.
    thread_local std::mt19937_64 random{std::random_device{}()};
    // The distribution includes both ends, hence count - 1: with 5 candidates the offset is 0 to
    // 4. The check for 0 above must stay in front, or the upper end would be -1.
    const auto offset = std::uniform_int_distribution<std::int64_t>(0, count - 1)(random);
    std::int64_t id = 0;
    {
        // The WHERE clause must stay the same as in the count, otherwise the offset could point
        // past the last row or leave some players out.
        auto st = db->Prepare(
            "SELECT id FROM users WHERE has_played = 1 AND id <> ?1 ORDER BY id "
            "LIMIT 1 OFFSET ?2");
        st.BindAll(call.userId, offset);
        if (st.Step()) id = st.Int(0);
    }
    if (id == 0) throw ApiError{code::kNoOpponent, "no opponent available"};
    return Reply(PlayerSummary(*db, id, call.baseUrl));
}

ApiReply AccountService::LinkAccount(const ApiCall& call) {
    call.params.Int("type", 1, 1);
    const std::string& socialToken = call.params.Required("account_id");
    call.params.OptionalInt("force_link", 0, 1);
    auto db = context_.db->Acquire();
    ApiReply reply;
    context_.db->Write(db, [&](WriteTransaction& tx) {
        // The social provider is the development network; without it no social token is live.
        const auto identity = context_.options.devServices
                                  ? DevSocialNetwork::Verify(*db, socialToken)
                                  : std::nullopt;
        if (!identity) throw ApiError{code::kInvalid, "account_id is not a live social token"};
        {
            auto st = db->Prepare("SELECT id FROM users WHERE social_id = ?1");
            st.BindAll(identity->socialId);
            // Linking again to the caller's own identity is allowed; it refreshes the name and
            // issues a new token.
            if (st.Step() && st.Int(0) != call.userId)
                throw ApiError{code::kInvalid, "that social account belongs to another player"};
        }
        {
            auto st = db->Prepare("SELECT social_id FROM users WHERE id = ?1");
            st.BindAll(call.userId);
            // A guest's social_id is NULL and must be let through, so IsNull is tested before the
            // value is compared.
            if (st.Step() && !st.IsNull(0) && st.Int(0) != identity->socialId)
                throw ApiError{code::kInvalid, "this account is linked to another social account"};
        }
        db->Prepare("UPDATE users SET social_id = ?2, name = ?3 WHERE id = ?1")
            .BindAll(call.userId, identity->socialId, identity->name)
            .Run();
        // This replaces the token the call itself was made with, so the client has to continue
        // with the one in the reply.
        const std::string token = IssueToken(*db, call.userId);
        tx.Commit();
        reply = Reply({{"userId", call.userId}, {"accessToken", token}});
    });
    return reply;
}

}  // namespace quorvelle::server
