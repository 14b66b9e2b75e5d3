// What a hostile or broken client can do to the front end and the store: oversized or endless
// headers and bodies, slow and idle connections by the thousand, pipelined floods, long-poll
// floods, unreadable request lines carrying secrets, disguised uploads, steady writes against
// the write-ahead log, and the development services asked for without the switch.
#include "ServerFixture.h"

#include "server/AvatarPainter.h"
#include "server/PictureCodec.h"
#include "server/PushChannel.h"

#include <png.h>

#include <cstring>
#include <thread>

namespace quorvelle::server::test {
namespace {

// A `width` x `height` grey PNG.
std::string PlainPng(int width, int height) {
    // libpng's simplified API wants the structure zeroed and the version set before any call, and
    // the format decides how the pixel buffer is read: one byte per pixel here.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_GRAY;
    std::vector<png_byte> pixels(static_cast<std::size_t>(width * height), 128);
    png_alloc_size_t size = 0;
    // Only measures: it works out how many bytes the PNG takes, so that the buffer can be
    // allocated. The row stride of 0 means rows lie tightly packed.
    png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, nullptr);
    std::string out(size, '\0');
    // Writes the PNG into the buffer and sets size to the bytes really used. The string is then
    // cut to that length so that no padding follows the image.
    png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
    out.resize(size);
    return out;
}

class HardeningTest : public ServerFixture {
  protected:
    // Limits are fixed when a server starts, so a test that needs others hands in a function that
    // edits a fresh copy of the base options. Players are created after this call in the tests
    // that use both.
    void Restart(const std::function<void(ServerOptions&)>& change) {
        StopServer();
        ServerOptions options = BaseOptions();
        change(options);
        StartServer(options);
    }

    // Builds the path for a signed-in user.getDetail call, ready for a raw request line as well as
    // for the client. An other of 0 leaves other_user_id out, so the player asks about themselves.
    std::string DetailTarget(const Player& p, std::int64_t other = 0) const {
        std::string t = std::string(kEndpoint) +
                        "?applicationKey=00000&user_id=" + std::to_string(p.id) +
                        "&access_token=" + p.token;
        if (other) t += "&other_user_id=" + std::to_string(other);
        return t + "&methodName=user.getDetail";
    }

    // "HTTP/1.1 " is nine characters long, so the number starts at offset 9: "HTTP/1.1 431 ..."
    // gives 431. An empty answer or anything else gives 0, which the retry loops below count as
    // not there yet.
    static int StatusOf(const std::string& answer) {
        return answer.rfind("HTTP/1.", 0) == 0 ? std::atoi(answer.c_str() + 9) : 0;
    }
};

TEST_F(HardeningTest, OversizedRequestsGetAClearStatusAndNothingMore) {
    // The limits are lowered so that small requests can cross them. Each request below is shaped
    // to break one limit or one parsing rule.
    Restart([](ServerOptions& o) {
        o.limits.maxHeaderBytes = 4096;
        o.limits.maxHeaderFields = 20;
        o.limits.maxBodyBytes = 64 * 1024;
    });
    const Player p = Guest("limits");
    std::string manyFields = "GET /health HTTP/1.1\r\nHost: x\r\n";
    // Thirty fields plus Host exceed the limit of 20 while taking up only about 500 bytes, far
    // below 4096, so the count is what gets refused and not the size.
    for (int i = 0; i < 30; ++i)
        manyFields += "X-Field-" + std::to_string(i) + ": 1\r\n";
    std::string endlessLines = "GET /health HTTP/1.1\r\n";
    // 200,000 lines of six bytes make 1.2 million bytes with no blank line to end the headers. The
    // server has to answer before the headers are complete, or it would go on collecting them.
    for (int i = 0; i < 200000; ++i)
        endlessLines += "a: b\r\n";
    std::string chunked =
        "POST /QUORVELLE/API/V2/rest.php HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n"
        "Content-Type: application/x-www-form-urlencoded\r\n\r\n";
    // The chunk size is hexadecimal: 1000 is 4096 bytes. Sixteen chunks fill the limit of 65,536
    // exactly, and the seventeenth crosses it. No length is declared, so the server has to count
    // as the data comes in.
    for (int i = 0; i < 100; ++i)
        chunked += "1000\r\n" + std::string(4096, 'a') + "\r\n";
    chunked += "0\r\n\r\n";
    struct Case {
        const char* what;
        std::string request;
        int status;
    };
    // The request with a declared length sends no body at all, so its 413 has to come from the
    // header alone. In the bad chunk case, "zz" is no hexadecimal number.
    const std::vector<Case> cases = {
        {"one huge header field",
         "GET /health HTTP/1.1\r\nX-Big: " + std::string(8000, 'x') + "\r\n\r\n", 431},
        {"too many header fields", manyFields + "\r\n", 431},
        {"header lines without end", endlessLines, 431},
        {"declared body over the limit",
         "POST /QUORVELLE/API/V2/rest.php HTTP/1.1\r\nContent-Length: 10000000\r\n\r\n", 413},
        {"chunked body over the limit", chunked, 413},
        {"unreadable request line", "NOT HTTP AT ALL\r\n\r\n", 400},
        {"bad chunk size", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
    };
    for (const auto& c : cases) {
        RawConnection raw(port_);
        ASSERT_TRUE(raw.ok());
        raw.Send(c.request);  // the server may close before it has read everything
        const std::string answer = raw.ReadUntilClosed(10);
        EXPECT_EQ(StatusOf(answer), c.status) << c.what << ": " << answer.substr(0, 200);
        // The rest of a refused request may still be on its way, so the connection cannot be used
        // again, and the answer has to say so.
        EXPECT_NE(answer.find("Connection: close"), std::string::npos) << c.what;
    }
    EXPECT_EQ(Coins(p), 1000);  // and the server still answers
}

TEST_F(HardeningTest, SlowAndIdleConnectionsDoNotStarveOthers) {
    const long files = RaiseFileLimit();
    // Each held connection takes up file descriptors, so the number follows the process limit:
    // 1000 when there are more than 2600, otherwise a third, such as 341 out of 1024.
    const int slow = files > 2600 ? 1000 : static_cast<int>(files / 3);
    // Two seconds is short enough for the held requests to run out of time within the test.
    Restart([](ServerOptions& o) { o.limits.requestSeconds = 2; });
    const Player p = Guest("patient");

    // Each sends one header line and then nothing, like a client trickling a line a second.
    std::vector<std::unique_ptr<RawConnection>> held;
    // The headers never end with a blank line, so each of these requests stays unfinished and
    // holds its connection.
    for (int i = 0; i < slow; ++i) {
        held.push_back(std::make_unique<RawConnection>(port_));
        ASSERT_TRUE(held.back()->ok()) << i;
        held.back()->Send("GET /health HTTP/1.1\r\nX-Slow: 1\r\n");
    }
    // Idle keep-alive connections, and long-polls, on top.
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 50; ++i)
        idle.push_back(std::make_unique<RawConnection>(port_));

    auto client = Client();
    client.set_keep_alive(true);
    // 200 requests in a row on one kept-alive connection must all succeed while the others are
    // held. ASSERT stops at the first failure instead of reporting each one.
    for (int i = 0; i < 200; ++i) {
        auto res = client.Get(DetailTarget(p).c_str());
        ASSERT_TRUE(res) << i;
        ASSERT_EQ(res->status, 200);
        ASSERT_EQ(Json::parse(res->body)["responseCode"], 1);
    }
    // A request that never finishes arriving is closed once its time is up.
    const auto start = std::chrono::steady_clock::now();
    // The expected text is empty: a request that runs out of time is closed without a status line.
    // The clock starts only here, after the held requests have already used up some of their time.
    EXPECT_EQ(held.front()->ReadUntilClosed(20), "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
}

TEST_F(HardeningTest, ConnectionsOverTheLimitAreTurnedAwayCleanly) {
    Restart([](ServerOptions& o) { o.limits.maxConnections = 20; });
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 20; ++i) {
        held.push_back(std::make_unique<RawConnection>(port_));
        held.back()->Send("GET /health HTTP/1.1\r\n");  // unfinished: holds its place
    }
    // Wait until the server has taken all twenty, then one more is refused with 503.
    std::string refused;
    // Connecting does not mean the server has counted the connection yet, so an extra client may
    // still find room at first. Each attempt uses a new connection, and the loop ends at the first
    // 503 or after 100 tries.
    for (int attempt = 0; attempt < 100 && StatusOf(refused) != 503; ++attempt) {
        RawConnection extra(port_);
        extra.Send("GET /health HTTP/1.1\r\n\r\n");
        refused = extra.ReadUntilClosed(5);
    }
    EXPECT_EQ(StatusOf(refused), 503) << refused;
    // Room again once they go.
    held.clear();
    std::string answer;
    // The server notices the closed connections in its own time, so the first tries may still be
    // refused. Connection: close makes a successful answer end at once instead of leaving
    // ReadUntilClosed to wait.
    for (int attempt = 0; attempt < 100 && StatusOf(answer) != 200; ++attempt) {
        RawConnection again(port_);
        again.Send("GET /health HTTP/1.1\r\nConnection: close\r\n\r\n");
        answer = again.ReadUntilClosed(5);
    }
    EXPECT_EQ(StatusOf(answer), 200) << answer;
}

TEST_F(HardeningTest, PipelinedRequestsAreAnsweredInOrder) {
    const Player a = Guest("pipe-a");
    const Player b = Guest("pipe-b");
    std::string burst;
    constexpr int kRequests = 1000;
    // Even requests ask about player a and odd ones about player b, so the answers must alternate
    // in the same way, and two neighbours that change places are caught.
    for (int i = 0; i < kRequests; ++i)
        burst += "GET " + DetailTarget(a, i % 2 ? b.id : a.id) + " HTTP/1.1\r\nHost: x\r\n\r\n";
    RawConnection raw(port_);
    ASSERT_TRUE(raw.Send(burst));  // one write
    const auto answers = raw.ReadAnswers(kRequests, 60);
    ASSERT_EQ(answers.size(), static_cast<std::size_t>(kRequests));
    for (int i = 0; i < kRequests; ++i) {
        const std::string& answer = answers[static_cast<std::size_t>(i)];
        ASSERT_EQ(StatusOf(answer), 200) << i;
        // The body starts after the blank line, four characters past where "\r\n\r\n" is found.
        const Json body = Json::parse(answer.substr(answer.find("\r\n\r\n") + 4));
        ASSERT_EQ(body["responseMsg"]["userId"], i % 2 ? b.id : a.id) << i;
    }
}

TEST_F(HardeningTest, LongPollsPerAddressAreBounded) {
    auto client = Client();
    const std::string token = Json::parse(client.Get("/push/register")->body)["token"];
    // The text stops after a complete header line, without the blank line that ends the request.
    // Callers add either that blank line or one more header first.
    const std::string poll =
        "GET /push/poll?timeout=30&token=" + token + " HTTP/1.1\r\nHost: x\r\n";
    std::vector<std::unique_ptr<RawConnection>> waiting;
    // Taken from the channel's own constant, so the test follows if the bound changes. Each poll
    // may wait 30 seconds, long enough to hold its place.
    for (int i = 0; i < PushChannel::kMaxPollsPerAddress; ++i) {
        waiting.push_back(std::make_unique<RawConnection>(port_));
        waiting.back()->Send(poll + "\r\n");
    }
    // The next one from the same address is refused at once (once the others are waiting).
    std::string answer;
    for (int attempt = 0; attempt < 200 && StatusOf(answer) != 429; ++attempt) {
        RawConnection extra(port_);
        extra.Send(poll + "Connection: close\r\n\r\n");
        // An extra poll that arrives before all places are taken is accepted and just waits, so
        // each try gives up after one second and closes. The last try waits ten, to have a real
        // answer to report.
        answer = extra.ReadUntilClosed(attempt < 199 ? 1 : 10);
    }
    EXPECT_EQ(StatusOf(answer), 429) << answer;
    // Behind a proxy on loopback, each client address counts on its own.
    RawConnection other(port_);
    // The test connects from loopback, where X-Real-IP is taken as the client's address. This poll
    // therefore counts under a new address, and its timeout of 0 brings the 200 at once.
    other.Send("GET /push/poll?timeout=0&token=" + token +
               " HTTP/1.1\r\nX-Real-IP: 198.51.100.7\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(StatusOf(other.ReadUntilClosed(10)), 200);
    // And the API answers everyone meanwhile.
    EXPECT_EQ(Coins(Guest("meanwhile")), 1000);
}

TEST_F(HardeningTest, StopEndsWithinTheDrainTimeWhateverClientsDo) {
    // The drain time is half a second, so the bound of three seconds below leaves room for slow
    // machines yet is far below the 30 seconds the polls ask for.
    Restart([](ServerOptions& o) { o.limits.drainMilliseconds = 500; });
    auto client = Client();
    const std::string token = Json::parse(client.Get("/push/register")->body)["token"];
    std::vector<std::unique_ptr<RawConnection>> clients;
    // The thirty clients come in three kinds of ten: an unfinished request, a waiting poll, and a
    // connection that sends nothing. Each poll names its own address, so the limit per address
    // does not refuse it.
    for (int i = 0; i < 30; ++i) {
        clients.push_back(std::make_unique<RawConnection>(port_));
        clients.back()->Send(i % 3 == 0   ? "GET /health HTTP/1.1\r\nX-Slow: 1\r\n"
                             : i % 3 == 1 ? "GET /push/poll?timeout=30&token=" + token +
                                                " HTTP/1.1\r\nX-Real-IP: 10.0.0." +
                                                std::to_string(i) + "\r\n\r\n"
                                          : std::string());
    }
    // Answered requests on a keep-alive connection, then idle.
    ASSERT_EQ(Coins(Guest("idle")), 1000);
    const auto start = std::chrono::steady_clock::now();
    StopServer();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    // The waiting polls were answered, not cut off.
    const std::string answer = clients[1]->ReadUntilClosed(5);
    EXPECT_EQ(StatusOf(answer), 200) << answer;
    EXPECT_NE(answer.find("{\"messages\":[]}"), std::string::npos) << answer;
}

TEST_F(HardeningTest, LogLinesAreMaskedWhateverTheParserMadeOfThem) {
    Restart([](ServerOptions& o) { o.accessLog = true; });
    // Capturing starts after the restart and before the first request, so it covers every log line
    // the checks below look for.
    testing::internal::CaptureStderr();
    auto client = Client();
    // An ordinary request that the parser accepts. It is the one that must leave device_token=***
    // in the log: the key stays and its value is masked.
    client.Get((std::string(kEndpoint) +
                "?applicationKey=00000&type=1&device_token=DEVICESECRET&methodName=user.login")
                   .c_str());
    const std::vector<std::string> raws = {
        // A target the parser refuses, secrets inside.
        "GET /QUORVELLE/API/V2/rest.php?applicationKey=KEYSECRET&access_token=TOKSECRET\x01 "
        "HTTP/1.1\r\n\r\n",
        // A request line without a version, then a pipelined one.
        "GET /x?facebook_access_token=FBSECRET\r\n\r\nGET /y?token=PUSHSECRET HTTP/1.1\r\n\r\n",
        // Percent-encoded key names.
        "BAD /z?access%5Ftoken=ENCSECRET HTTP/1.1 junk\r\n\r\n",
    };
    for (const auto& raw : raws) {
        RawConnection c(port_);
        c.Send(raw);
        // Waiting for the close gives the server time to deal with each request before the next is
        // sent.
        c.ReadUntilClosed(5);
    }
    // A compressed answer still logs its envelope code.
    const Player p = Guest("gzip");
    const Player sender = Guest("sender");
    // Eight invitations give the player a notification list long enough for the answer to be
    // compressed, which the last check confirms. At 100 coins each they come to 800, within the
    // 1000 a new guest starts with.
    for (int i = 0; i < 8; ++i)
        As(sender, "challenge.send",
           {{"friend_user_id", std::to_string(p.id)},
            {"coin", "100"},
            {"challenge_time", "30"},
            {"topic_id", "0"},
            {"puzzle_id", "0"},
            {"type", "1"}});
    httplib::Headers gzip = {{"Accept-Encoding", "gzip"}};
    auto res = client.Get(
        (std::string(kEndpoint) + "?applicationKey=00000&user_id=" + std::to_string(p.id) +
         "&access_token=" + p.token + "&methodName=notification.get&last_notification_id=0")
            .c_str(),
        gzip);
    ASSERT_TRUE(res);
    StopServer();  // flushes the log
    const std::string log = testing::internal::GetCapturedStderr();
    // The player's own token is on the list too, since it travelled in the query of the
    // notification request.
    for (const char* secret : {"DEVICESECRET", "KEYSECRET", "TOKSECRET", "FBSECRET", "PUSHSECRET",
                               "ENCSECRET", p.token.c_str()})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in\n" << log;
    EXPECT_NE(log.find("device_token=***"), std::string::npos) << log;
    // Rejected requests carry the client's address and a time of their own.
    EXPECT_NE(log.find("127.0.0.1 - "), std::string::npos) << log;
    // 200 is the HTTP status and code=1 comes from inside the JSON answer, so the code has to be
    // logged although the body was sent compressed.
    EXPECT_NE(log.find("notification.get&last_notification_id=0 200 code=1 "), std::string::npos)
        << log;
    EXPECT_EQ(res->get_header_value("Content-Encoding"), "gzip");
}

TEST_F(HardeningTest, UploadedPicturesAreDecodedAndStoredAfresh) {
    const Player p = Guest("pictures");
    // Sends the bytes as a form upload that always claims to be a PNG, by file name and by type,
    // so only the content can decide. Without an answer it returns an empty object, whose
    // responseCode matches no expected number.
    auto upload = [&](const std::string& bytes) {
        auto client = Client();
        httplib::MultipartFormDataItems items = {
            {"applicationKey", "00000", "", ""},
            {"user_id", std::to_string(p.id), "", ""},
            {"access_token", p.token, "", ""},
            {"methodName", "user.update", "", ""},
            {"profile_picture", bytes, "profile.png", "image/png"},
        };
        auto res = client.Post(kEndpoint, items);
        return res ? Json::parse(res->body) : Json::object();
    };
    // The first 33 bytes of a PNG are its 8-byte signature and the 25-byte header chunk, which is
    // why both altered files below start with that much of it.
    const std::string png = PaintAvatar(3, "Ada", 48);
    // A real PNG header and chunk, then a web page.
    std::string disguised = png.substr(0, 33) + "<html><script>alert(1)</script></html>";
    // A valid header that claims 14000 x 14000 pixels.
    std::string huge = png.substr(0, 33);
    // PNG stores numbers with the highest byte first: 0x36B0 is 54 * 256 + 176 = 14000.
    const unsigned char side[4] = {0x00, 0x00, 0x36, 0xB0};
    // Width is at offset 16, after the signature, the chunk length and the chunk type, and height
    // follows at 20.
    std::memcpy(huge.data() + 16, side, 4);
    std::memcpy(huge.data() + 20, side, 4);
    EXPECT_EQ(upload(disguised)["responseCode"], 211);
    EXPECT_EQ(upload(huge)["responseCode"], 211);
    // The two plain pictures mark the limit on a side: 1025 pixels is refused even at a height of
    // 4, while 1024 by 1024 is accepted.
    EXPECT_EQ(upload(PlainPng(1025, 4))["responseCode"], 211);
    EXPECT_EQ(upload(PlainPng(1024, 1024))["responseCode"], 1);

    const Json ok = upload(png);
    ASSERT_EQ(ok["responseCode"], 1) << ok.dump();
    const std::string url = ok["responseMsg"]["profile_pic"];
    auto client = Client();
    auto res = client.Get(url.substr(url.find("/pictures/")).c_str());
    ASSERT_TRUE(res);
    // nosniff tells browsers to keep to the declared type instead of guessing one from the
    // content.
    EXPECT_EQ(res->get_header_value("X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(res->get_header_value("Content-Type"), "image/png");
    // What is served is a picture of the same pixels, written by the server itself.
    EXPECT_EQ(CleanPicture(res->body, nullptr), CleanPicture(png, nullptr));
}

TEST_F(HardeningTest, WriteAheadLogStaysSmallUnderSteadyWrites) {
    if (OnPostgres()) GTEST_SKIP() << "the write-ahead log file is SQLite's";
    // A checkpoint size of 256 KiB is reached many times during the test, and eight workers let
    // the readers and writers below overlap.
    Restart([](ServerOptions& o) {
        o.walCheckpointBytes = 256 * 1024;
        o.sizing.workers = 8;
    });
    std::vector<Player> players;
    for (int i = 0; i < 8; ++i)
        players.push_back(Guest("wal-" + std::to_string(i)));
    const auto wal = dataDir_ / "server" / "quorvelle.sqlite-wal";
    std::atomic<bool> done{false};
    std::atomic<std::uintmax_t> largest{0};
    // Readers that never pause keep the log from restarting on its own.
    std::vector<std::thread> threads;
    // The readers come first and take places 0 to 3 in the vector; the writers take 4 to 11. The
    // joins at the end depend on that order. The loop variable is captured by value because it
    // changes while the threads run.
    for (int r = 0; r < 4; ++r)
        threads.emplace_back([&, r] {
            auto c = Client();
            c.set_keep_alive(true);
            while (!done)
                c.Get(DetailTarget(players[static_cast<std::size_t>(r)]).c_str());
        });
    for (int w = 0; w < 8; ++w)
        threads.emplace_back([&, w] {
            auto c = Client();
            c.set_keep_alive(true);
            const Player& me = players[static_cast<std::size_t>(w)];
            const std::string auth = std::string(kEndpoint) +
                                     "?applicationKey=00000&user_id=" + std::to_string(me.id) +
                                     "&access_token=" + me.token;
            // Two topics of twelve levels make 24 rounds for each writer. A round is one saved
            // level and twenty debits of one coin, so 480 debits per player.
            for (const int topic : {1, 6})
                for (int level = 1; level <= 12; ++level) {
                    c.Get((auth + "&methodName=coin.save&topic_id=" + std::to_string(topic) +
                           "&level_id=" + std::to_string(level) + "&mode_id=0")
                              .c_str());
                    for (int debit = 0; debit < 20; ++debit)
                        c.Get((auth + "&methodName=coin.update&type=1&coin=-1").c_str());
                    std::error_code ec;
                    // The form with an error code does not throw, so a log file that is missing at
                    // that moment just skips the sample.
                    const auto size = std::filesystem::file_size(wal, ec);
                    if (!ec && size > largest) largest = size;
                }
        });
    // Writers are joined first, while the readers still run, so the log is under pressure to the
    // end. Only then is done set. Joining the readers before that would wait forever, as nothing
    // else ends their loop.
    for (std::size_t i = 4; i < threads.size(); ++i)
        threads[i].join();
    done = true;
    for (std::size_t i = 0; i < 4; ++i)
        threads[i].join();
    // One row per debit, 2 * 12 * 20 = 480. A debit that was lost or refused under load would
    // lower the count, so the size check cannot pass merely because writes failed.
    EXPECT_EQ(LedgerCount(players[0].id, "adjust"), 480);
    // The bound is 4 MiB, sixteen times the checkpoint size, which leaves room for growth between
    // checkpoints.
    EXPECT_LT(largest.load(), 4u << 20) << "the write-ahead log grew to " << largest.load();
}

TEST_F(HardeningTest, DevelopmentServicesAreOffUnlessAskedFor) {
    // The token has to be fetched while the development network is still on; after the restart
    // there is nothing left to issue one.
    const std::string socialToken = SocialToken("Vera");
    Restart([](ServerOptions& o) { o.devServices = false; });
    auto client = Client();
    for (const char* path : {"/social/signin?name=Eve", "/push/register", "/push/poll?token=ab",
                             "/social/graph/me?access_token=x"}) {
        auto res = client.Get(path);
        ASSERT_TRUE(res) << path;
        // 404 means that the paths themselves are gone. With the services on, the sign-in would
        // succeed and the bad tokens would give 400.
        EXPECT_EQ(res->status, 404) << path;
    }
    // A social token is no way in without the development network behind it.
    const Json r = Call("user.login",
                        {{"type", "2"}, {"name", "Vera"}, {"facebook_access_token", socialToken}});
    // Signing in through the social network fails with an API error code, while the guest sign-in
    // on the next line still works.
    EXPECT_EQ(r["responseCode"], 211);
    EXPECT_EQ(Coins(Guest("guest")), 1000);
}

}  // namespace
}  // namespace quorvelle::server::test
