// Pure parts of the server: strict number parsing, UTF-8 checks, log masking, the content
// scans, PNG checks, the option parser, the receipt format, the store catalogue and the
// gathering of hand-overs to other threads.
#include "server/AccessLog.h"
#include "server/AdCatalog.h"
#include "server/AvatarPainter.h"
#include "server/DatabasePool.h"
#include "server/EmbeddedServer.h"
#include "server/FormData.h"
#include "server/HandOff.h"
#include "server/PostgresDatabase.h"
#include "server/PuzzleCatalog.h"
#include "server/StoreKey.h"
#include "server/StoreProducts.h"
#include "server/StoreReceipt.h"
#include "server/Text.h"
#include "server/WalletService.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace quorvelle::server {
namespace {

// Checks parts of the server by calling them directly with fixed inputs, without starting a
// server. Many tests walk a table of inputs and expected results with EXPECT, so one run reports
// each wrong entry, and use ASSERT where later lines depend on the result. The HandOff tests watch
// the order in which pieces run and count hand-overs through small targets of their own. The
// catalogue and store tests read folders fixed at build time, and the option test sets environment
// variables for the whole process and clears them right after parsing.
TEST(TextTest, ParseIntIsStrict) {
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases = {
        {"0", 0},
        {"42", 42},
        {"-7", -7},
        {"007", 7},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1.0", std::nullopt},
        {"0x10", std::nullopt},
        {"1e3", std::nullopt},
        {std::string("1\0", 2), std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ParseInt(text), expected) << text;
}

// The fraction is dropped, not rounded: -3.5 gives -3 and not -4, and -0.5 gives 0. A point needs
// digits on both sides. The thirteen-digit number would fit 64 bits but is refused, so the range
// here is narrower than that of ParseInt.
TEST(TextTest, WholeSecondsTruncateTowardZero) {
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases = {
        {"12", 12},
        {"12.9", 12},
        {"-3.5", -3},
        {"-0.5", 0},
        {"0.0", 0},
        {"12.", std::nullopt},
        {".5", std::nullopt},
        {"-.5", std::nullopt},
        {"1e2", std::nullopt},
        {"NaN", std::nullopt},
        {"1.2.3", std::nullopt},
        {"9999999999999", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ParseWholeSeconds(text), expected) << text;
}

// Clean means well-formed UTF-8 without control characters, so a tab, a NUL and the C1 range are
// refused although their encoding is valid. Empty text is clean.
TEST(TextTest, CleanUtf8) {
    EXPECT_TRUE(IsCleanUtf8(""));
    EXPECT_TRUE(IsCleanUtf8("Asha Rao"));
    EXPECT_TRUE(IsCleanUtf8("\xE0\xA4\x86\xE0\xA4\xB6\xE0\xA4\xBE"));  // Devanagari
    EXPECT_TRUE(IsCleanUtf8("\xF0\x9F\x98\x80"));                      // emoji
    // C3 opens a two-byte character and needs a second byte from 80 to BF; 28 is a plain '('.
    EXPECT_FALSE(IsCleanUtf8("\xC3\x28"));                             // bad continuation
    // Decoded loosely these two bytes give 0x2F, a second spelling of '/' that a search for the
    // plain byte would miss.
    EXPECT_FALSE(IsCleanUtf8("\xC0\xAF"));                             // overlong '/'
    // Would decode to U+D800, half of a UTF-16 pair and not a character by itself.
    EXPECT_FALSE(IsCleanUtf8("\xED\xA0\x80"));                         // surrogate
    // Would decode to 0x110000, one past the last code point.
    EXPECT_FALSE(IsCleanUtf8("\xF4\x90\x80\x80"));                     // past U+10FFFF
    // E2 announces three bytes, but the text ends after two.
    EXPECT_FALSE(IsCleanUtf8("\xE2\x82"));                             // truncated
    EXPECT_FALSE(IsCleanUtf8("a\tb"));
    // The explicit length keeps the NUL inside the string; from the bare literal the text would be
    // just "a".
    EXPECT_FALSE(IsCleanUtf8(std::string("a\0b", 3)));
    EXPECT_FALSE(IsCleanUtf8("\xC2\x85"));  // C1 control
    // Counts characters, not bytes: three bytes for the first and one for the 'x' make 2.
    EXPECT_EQ(Utf8Length("\xE0\xA4\x86x"), 2u);
}

// Only the value is replaced; names and order stay, so the log still shows which parameters came.
// "access%5Ftoken" is access_token with an encoded underscore: the name has to be matched decoded
// but printed as it came.
TEST(AccessLogTest, CredentialsAreMaskedAndControlsEscaped) {
    const std::string masked = MaskTarget(
        "/QUORVELLE/API/V2/rest.php?applicationKey=12345&user_id=3&access_token=abcdef&"
        "facebook_access_token=EAAB&access%5Ftoken=zzz&account_id=EAAC&name=A%20B&methodName=x");
    EXPECT_EQ(
        masked,
        "/QUORVELLE/API/V2/rest.php?applicationKey=***&user_id=3&access_token=***&"
        "facebook_access_token=***&access%5Ftoken=***&account_id=***&name=A%20B&methodName=x");
    EXPECT_EQ(MaskTarget("/push/poll?token=secret&timeout=5"), "/push/poll?token=***&timeout=5");
    // A raw line break in the target would let one request write two log lines, and a raw space
    // would shift the fields after it. Both come out escaped.
    const std::string line = AccessLine("127.0.0.1", "GET", "/a\nb c", 200, 1, 0.5);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_NE(line.find("/a%0Ab%20c 200 code=1"), std::string::npos) << line;
}

// A name is recognised at the start of the text and after '?', '&' or ';', and a value ends at a
// space or line break as well as at a separator. In "name=access_token" the word is a value, not a
// name, so it stays. Line breaks and spaces come out as %0D%0A and %20.
TEST(AccessLogTest, SecretsAreMaskedWhateverSplitTheLine) {
    // What a parser that gave up leaves: a whole request line, pipelined lines, odd separators.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"GET /x?access_token=abc HTTP/1.1", "GET%20/x?access_token=***%20HTTP/1.1"},
        {"GET /x?device_token=dev&a=1\r\nGET /y?token=t",
         "GET%20/x?device_token=***&a=1%0D%0AGET%20/y?token=***"},
        {"/p;applicationKey=k;android_token=a", "/p;applicationKey=***;android_token=***"},
        {"/p?ios%5Ftoken=i&name=access_token", "/p?ios%5Ftoken=***&name=access_token"},
        {"access_token=first", "access_token=***"},
    };
    for (const auto& [raw, masked] : cases)
        EXPECT_EQ(MaskTarget(raw), masked) << raw;
}

// Counts its hand-overs (each a wake-up of its thread) and runs what it is handed at once.
class RecordingTarget final : public HandOffTarget {
  public:
    // With `fails` set, Run throws before it counts or runs anything, so handOvers stays 0 and the
    // piece is lost.
    explicit RecordingTarget(bool fails = false) : fails_(fails) {}
    void Run(std::function<void()> piece) override {
        if (fails_) throw std::runtime_error("no room");
        ++handOvers;
        piece();  // at once: the order is what matters here
    }
    // Counts calls of Run, not pieces: a batch that gathered four pieces for this target adds 1.
    int handOvers = 0;

  private:
    bool fails_;
};

// Without an open batch nothing is gathered, so two pieces cost two calls of Run, and each has run
// by the time Hand returns.
TEST(HandOffTest, WithoutABatchEachPieceIsHandedOverAtOnce) {
    std::vector<std::string> ran;
    RecordingTarget target;
    HandOffBatch::Hand(target, [&] { ran.push_back("a"); });
    EXPECT_EQ(ran, std::vector<std::string>{"a"});
    HandOffBatch::Hand(target, [&] { ran.push_back("b"); });
    EXPECT_EQ(target.handOvers, 2);
}

// Six pieces for two targets go out in two calls of Run. The order holds within a target, not
// across them: "2a" was handed second but runs after "1d", because all of the first target's
// pieces go together.
TEST(HandOffTest, ABatchHandsEachTargetItsPiecesInOrderOnceItCloses) {
    std::vector<std::string> ran;
    RecordingTarget first, second;
    {
        const HandOffBatch batch;
        for (const char* name : {"1a", "2a", "1b", "1c", "2b"}) {
            RecordingTarget& target = name[0] == '1' ? first : second;
            // The name is captured by value because the piece runs after the loop has ended; the
            // pointer stays good, as it points to a string literal.
            HandOffBatch::Hand(target, [&ran, name] { ran.emplace_back(name); });
        }
        {
            const HandOffBatch inner;  // joins the outer batch: closing it hands nothing over
            HandOffBatch::Hand(first, [&] { ran.emplace_back("1d"); });
        }
        // Checked after the inner batch has closed, so it also shows that only the outermost batch
        // hands anything over.
        EXPECT_TRUE(ran.empty()) << "nothing is handed over while the batch is open";
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"1a", "1b", "1c", "1d", "2a", "2b"}));
    EXPECT_EQ(first.handOvers, 1);
    EXPECT_EQ(second.handOvers, 1);
    // Closed: the next piece goes at once again.
    HandOffBatch::Hand(first, [&] { ran.emplace_back("1e"); });
    // The count goes from 1 to 2, so closing the batch left no gathering behind on this thread.
    EXPECT_EQ(first.handOvers, 2);
}

// The refusing target is handed its piece first, so "kept" shows that the batch goes on to the
// next target after a failure.
TEST(HandOffTest, ATargetThatRefusesCostsTheOthersNothing) {
    std::vector<std::string> ran;
    RecordingTarget refusing(/*fails=*/true), fine;
    {
        const HandOffBatch batch;
        HandOffBatch::Hand(refusing, [&] { ran.emplace_back("lost"); });
        HandOffBatch::Hand(fine, [&] { ran.emplace_back("kept"); });
    }  // the refusal is logged, not thrown out of the batch's end
    EXPECT_EQ(ran, std::vector<std::string>{"kept"});
}

// The three pieces reach the target as one call of Run, so an exception from the second could skip
// the third. The batch has to run them all and still let the failure out of Run's piece: "after"
// is there and `seen` is set.
TEST(HandOffTest, APieceThatThrowsCostsTheRestOfItsBatchNothing) {
    std::vector<std::string> ran;
    std::exception_ptr seen;
    struct Rethrowing final : HandOffTarget {  // runs pieces the way an event thread does
        // Keeps a reference to the test's own variable, so the failure can be read after the batch
        // has closed.
        explicit Rethrowing(std::exception_ptr& seen) : seen(seen) {}
        void Run(std::function<void()> piece) override {
            try {
                piece();
            } catch (...) {
                seen = std::current_exception();
            }
        }
        std::exception_ptr& seen;
    } thread(seen);
    {
        const HandOffBatch batch;
        HandOffBatch::Hand(thread, [&] { ran.emplace_back("first"); });
        // Stands between two good pieces on purpose: one shows what ran before the failure, the
        // other what ran after it.
        HandOffBatch::Hand(thread, [] { throw std::runtime_error("connection gone"); });
        HandOffBatch::Hand(thread, [&] { ran.emplace_back("after"); });
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "after"}));
    EXPECT_TRUE(seen) << "the thread still learns of the failure";
}

// A batch belongs to the thread that opened it. The one here is open on the test's thread, yet the
// piece from the other thread runs at once.
TEST(HandOffTest, ABatchGathersOnlyWhatItsOwnThreadHands) {
    std::vector<std::string> ran;
    RecordingTarget target;
    // Stays open until the test ends, so "other" in the list cannot have come from its closing.
    const HandOffBatch batch;
    std::thread other([&] { HandOffBatch::Hand(target, [&] { ran.emplace_back("other"); }); });
    // The join comes before the read of `ran`, which both threads use without a lock.
    other.join();
    EXPECT_EQ(ran, std::vector<std::string>{"other"}) << "the other thread has no batch open";
}

TEST(FormDataTest, MultipartPartsAndBrokenForms) {
    // The line break before a delimiter belongs to the delimiter, so the contents are "42" and the
    // four bytes of the picture, without a trailing break.
    const std::string body =
        "--B\r\nContent-Disposition: form-data; name=\"user_id\"\r\n\r\n42\r\n"
        "--B\r\nContent-Disposition: form-data; name=\"profile_picture\"; "
        "filename=\"p.png\"\r\nContent-Type: image/png\r\n\r\n\x89PNG\r\n--B--\r\n";
    std::vector<MultipartPart> parts;
    ASSERT_TRUE(ParseMultipart("multipart/form-data; boundary=B", body, parts));
    // An ASSERT, because the lines below index both parts.
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].name, "user_id");
    EXPECT_EQ(parts[0].content, "42");
    EXPECT_EQ(parts[1].filename, "p.png");
    EXPECT_EQ(parts[1].content, "\x89PNG");
    // In turn: no boundary given, headers without their blank line, a part without a name, no
    // closing delimiter, and another media type. The first and last use the good body, so only the
    // content type can be the reason for the refusal.
    for (const auto& [type, broken] : std::vector<std::pair<std::string, std::string>>{
             {"multipart/form-data", body},
             {"multipart/form-data; boundary=B", "--B\r\nno headers end"},
             {"multipart/form-data; boundary=B", "--B\r\nX: y\r\n\r\nno name\r\n--B--"},
             {"multipart/form-data; boundary=B",
              "--B\r\nContent-Disposition: form-data; "
              "name=a\r\n\r\nno closing delimiter"},
             {"text/plain; boundary=B", body}}) {
        std::vector<MultipartPart> none;
        EXPECT_FALSE(ParseMultipart(type, broken, none)) << broken;
        // A refused form yields no parts at all, not the ones read before the error.
        EXPECT_TRUE(none.empty());
    }
    FormPairs pairs;
    // A pair with an empty name is dropped and a name without '=' gets an empty value. '+' and
    // "%20" both become spaces, while broken escapes such as "%zz" and "%4" stay as written.
    ParseUrlEncoded("a=1&=skipped&b=x%20y+z&c&%zz=%4", pairs);
    EXPECT_EQ(pairs, (FormPairs{{"a", "1"}, {"b", "x y z"}, {"c", ""}, {"%zz", "%4"}}));
}

TEST(StoreTest, PlaceholdersAndUrls) {
    // "?1" becomes "$1" with its number kept, also with two digits as in "?12". Question marks
    // inside quoted strings and quoted names are text and must not change.
    EXPECT_EQ(
        PostgresDatabase::ToDollarPlaceholders("SELECT ?1, '?2', \"a?\" FROM t WHERE x = ?12"),
        "SELECT $1, '?2', \"a?\" FROM t WHERE x = $12");
    // A password can stand in the user part or among the query parameters, and both places are
    // masked. A URL without one comes back unchanged.
    EXPECT_EQ(MaskDatabaseUrl("postgresql://u:secret@db/q?password=also&x=1"),
              "postgresql://u:***@db/q?password=***&x=1");
    EXPECT_EQ(MaskDatabaseUrl("postgresql:///q?host=/tmp"), "postgresql:///q?host=/tmp");
    EXPECT_TRUE(IsPostgresUrl("postgres://h/db"));
    EXPECT_FALSE(IsPostgresUrl("mysql://h/db"));
    StoreSettings settings;
    settings.database = "mysql://user:pw@h/db";
    // OpenStore has to throw for a kind of database it does not know. The message may end up in a
    // log, so the password "pw" must not be in it.
    try {
        OpenStore(settings);
        ADD_FAILURE() << "opened a store it cannot speak to";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()).find("pw"), std::string::npos) << e.what();
    }
}

TEST(PuzzleCatalogTest, CountsLevelElementsOnly) {
    // Empty text counts 0. The next text has the three ways to write an element: self-closing,
    // with an end tag, and with a line break after the name.
    EXPECT_EQ(PuzzleCatalog::CountPuzzles(""), 0);
    EXPECT_EQ(PuzzleCatalog::CountPuzzles("<r><crossword_puzzle number='1'/><crossword_puzzle>"
                                          "</crossword_puzzle>\n<crossword_puzzle\n tag='x'/></r>"),
              3);
    // Elements in a comment, a CDATA block or a processing instruction are not real ones, and a
    // longer name that merely starts with crossword_puzzle is another element.
    EXPECT_EQ(
        PuzzleCatalog::CountPuzzles("<r><!-- <crossword_puzzle/> --><![CDATA[<crossword_puzzle/>]]>"
                                    "<?pi <crossword_puzzle/> ?><crossword_puzzles/>"
                                    "<crossword_puzzle_x/></r>"),
        0);
    // A comment that never ends swallows the rest of the text.
    EXPECT_EQ(PuzzleCatalog::CountPuzzles("<r><!-- unterminated <crossword_puzzle/>"), 0);
}

// One number per puzzle, counting the clue elements inside it. The clue before the first puzzle,
// the one in the comment and the element named clues do not count, which leaves 2, 0 and 1.
TEST(PuzzleCatalogTest, CountsTheWordsOfEachLevel) {
    EXPECT_EQ(
        PuzzleCatalog::WordsPerPuzzle("<r><clue/><crossword_puzzle><across><clue number='1'>"
                                      "<primary>a</primary></clue><clue\nnumber='2'/></across>"
                                      "<!-- <clue/> --><clues/></crossword_puzzle>"
                                      "<crossword_puzzle/><crossword_puzzle><down><clue>"
                                      "</clue></down></crossword_puzzle></r>"),
        (std::vector<int>{2, 0, 1}));
    std::vector<std::string> warnings;
    const auto catalog =
        PuzzleCatalog::Load(std::filesystem::path(QUORVELLE_FIXTURE_DIR) / "puzzles", &warnings);
    EXPECT_EQ(catalog.WordCount(6, 3), 5);
    EXPECT_EQ(catalog.WordCount(6, 0), 0);
    EXPECT_EQ(catalog.WordCount(6, 12), 0);
    // A topic past the last one, like a negative level below, reads as 0 words and is not an
    // error.
    EXPECT_EQ(catalog.WordCount(12, 0), 0);
    EXPECT_EQ(catalog.WordCount(6, -1), 0);
}

// Topics run from 1 to 11; the numbers on either side, 0 and 12, give no levels.
TEST(PuzzleCatalogTest, LoadsTheFixtureFolder) {
    std::vector<std::string> warnings;
    const auto catalog =
        PuzzleCatalog::Load(std::filesystem::path(QUORVELLE_FIXTURE_DIR) / "puzzles", &warnings);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(catalog.LevelCount(1), 12);
    EXPECT_EQ(catalog.LevelCount(2), 3);
    EXPECT_EQ(catalog.LevelCount(11), 1);
    EXPECT_EQ(catalog.LevelCount(0), 0);
    EXPECT_EQ(catalog.LevelCount(12), 0);
    EXPECT_EQ(catalog.BonusMaxScore(), 60);
    // A missing folder is no error: it adds warnings, has no levels and falls back to the default
    // bonus limit. The list was empty until here, so what it holds afterwards comes from this
    // load.
    const auto missing = PuzzleCatalog::Load("/nonexistent/puzzles", &warnings);
    EXPECT_FALSE(warnings.empty());
    EXPECT_EQ(missing.LevelCount(1), 0);
    EXPECT_EQ(missing.BonusMaxScore(), PuzzleCatalog::kDefaultBonusMaxScore);
}

// The number in front of the name counts from 0 and topics from 1, so "00-first.xml" is topic 1
// and "10-last.xml" topic 11. README.xml holds nine levels to show that a file without a number is
// passed over.
TEST(PuzzleCatalogTest, NumberedFileNamesChooseTheTopic) {
    // The process id keeps test programs that run at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("quorvelle-catalog-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The stream closes when the lambda returns, so each file is complete on disk before Load
    // reads it.
    auto write = [&](const char* name, int levels) {
        std::ofstream out(dir / name);
        for (int i = 0; i < levels; ++i)
            out << "<crossword_puzzle number='" << i + 1 << "'/>";
    };
    write("README.xml", 9);
    write("10-last.xml", 4);
    write("00-first.xml", 2);
    std::vector<std::string> warnings;
    const auto catalog = PuzzleCatalog::Load(dir, &warnings);
    // Removed before the checks, since the catalogue has already read its files; a failed check
    // then leaves no folder behind.
    std::filesystem::remove_all(dir);
    EXPECT_EQ(catalog.LevelCount(1), 2);
    EXPECT_EQ(catalog.LevelCount(2), 0);
    EXPECT_EQ(catalog.LevelCount(11), 4);
    EXPECT_EQ(warnings.size(), 9u);  // topics 2..10 have no file
}

// The longest set decides, not the sum: sets of two and three questions give 3 x 10 = 30, not 50.
// The differing spellings of the list's key show that case is ignored. Text that is not JSON, or a
// set that is not a list, gives 0.
TEST(PuzzleCatalogTest, BonusLimitIsTenPointsPerQuestionOfTheLongestSet) {
    EXPECT_EQ(PuzzleCatalog::BonusMaxScoreOf(
                  R"({"Set":[{"QuestionList":[1,2]},{"questionlist":[1,2,3]}]})"),
              30);
    EXPECT_EQ(PuzzleCatalog::BonusMaxScoreOf("not json"), 0);
    EXPECT_EQ(PuzzleCatalog::BonusMaxScoreOf(R"({"set":3})"), 0);
}

// The names cover an upper-case and a lower-case letter, digits, a non-Latin letter and no name at
// all; each must still give a picture.
TEST(AvatarTest, PaintsAPngThePngCheckAccepts) {
    for (const char* name : {"Asha", "zed", "42", "\xE0\xA4\x86", ""}) {
        const std::string png = PaintAvatar(9, name, 256);
        EXPECT_TRUE(LooksLikePng(png)) << name;
        EXPECT_LT(png.size(), 64u * 1024) << name;
    }
    // The same name with another first argument has to look different.
    EXPECT_NE(PaintAvatar(1, "A", 64), PaintAvatar(2, "A", 64));
    EXPECT_FALSE(LooksLikePng(""));
    // The correct eight-byte signature followed by zeros is refused, so the check reads past the
    // signature.
    EXPECT_FALSE(LooksLikePng(std::string("\x89PNG\r\n\x1a\n", 8) + std::string(40, '\0')));
}

// Refuses the empty name, a leading dot, both kinds of slash, spaces and bytes outside ASCII.
// Without separators and leading dots, a name cannot lead out of its folder.
TEST(AdCatalogTest, OnlyPlainFileNames) {
    for (const char* ok : {"banner.png", "clip_2-a.mp4"})
        EXPECT_TRUE(AdCatalog::IsPlainFileName(ok));
    for (const char* bad :
         {"", ".hidden", "../x.png", "a/b.png", "a\\b", "x y.png", "\xC3\xA9.png"})
        EXPECT_FALSE(AdCatalog::IsPlainFileName(bad)) << bad;
}

// The listen address is set both ways, so its value shows that the flag wins. The app key and
// start coins come only from the environment and replace the defaults, and versionIos is set
// nowhere and keeps its own.
TEST(OptionsTest, FlagsOverTheEnvironmentOverDefaults) {
    ::setenv("QUORVELLE_APP_KEY", "55555", 1);
    ::setenv("QUORVELLE_START_COINS", "12", 1);
    ::setenv("QUORVELLE_LISTEN", "127.0.0.1:9000", 1);
    // Uses both spellings of a flag, the value as the next argument and the value after '='.
    std::vector<std::string> args = {"quorvelle-server",  "--listen",          "127.0.0.1:0",
                                     "--data-dir=/tmp/q", "--version-android", "2.0"};
    // The pointers lead into `args`, which therefore has to outlive the parsing. There is no null
    // at the end; the count passed along is the limit.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    std::string error;
    const auto o = ParseOptions(static_cast<int>(argv.size()), argv.data(), &error);
    ::unsetenv("QUORVELLE_APP_KEY");
    ::unsetenv("QUORVELLE_START_COINS");
    ::unsetenv("QUORVELLE_LISTEN");
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(o.listen, "127.0.0.1:0");
    EXPECT_EQ(o.appKey, "55555");
    EXPECT_EQ(o.startCoins, 12);
    EXPECT_EQ(o.dataDir, "/tmp/q");
    EXPECT_EQ(o.versionAndroid, "2.0");
    EXPECT_EQ(o.versionIos, "1.3.5");

    // With a count of 1 only the program name is seen, although argv still holds the flags from
    // before.
    const auto defaults = ParseOptions(1, argv.data(), &error);
    EXPECT_EQ(defaults.listen, "127.0.0.1:8080");
    EXPECT_EQ(defaults.appKey, "00000");
    EXPECT_EQ(defaults.startCoins, 1000);

    // An unknown flag, a flag whose value is missing, a negative number of coins and an argument
    // that belongs to no flag.
    for (std::vector<std::string> bad :
         {std::vector<std::string>{"x", "--nope"}, std::vector<std::string>{"x", "--listen"},
          std::vector<std::string>{"x", "--start-coins", "-1"},
          std::vector<std::string>{"x", "stray"}}) {
        std::vector<char*> v;
        for (auto& a : bad)
            v.push_back(a.data());
        ParseOptions(static_cast<int>(v.size()), v.data(), &error);
        EXPECT_FALSE(error.empty()) << bad[1];
    }
    // These defaults were parsed before the two variables below are set, so they show the state
    // without them.
    EXPECT_FALSE(defaults.devServices);
    EXPECT_TRUE(defaults.database.empty());
    ::setenv("QUORVELLE_DEV_SERVICES", "1", 1);
    ::setenv("QUORVELLE_DATABASE", "postgresql:///q", 1);
    const auto fromEnv = ParseOptions(1, argv.data(), &error);
    ::unsetenv("QUORVELLE_DEV_SERVICES");
    ::unsetenv("QUORVELLE_DATABASE");
    EXPECT_TRUE(fromEnv.devServices);
    EXPECT_EQ(fromEnv.database, "postgresql:///q");
    // A bare --dev-services means on, and it must not take the following --workers for its value.
    std::vector<std::string> toggles = {"x", "--dev-services", "--workers", "3"};
    std::vector<char*> tv;
    for (auto& a : toggles)
        tv.push_back(a.data());
    const auto flagged = ParseOptions(static_cast<int>(tv.size()), tv.data(), &error);
    // The bad command lines above left their text in `error`, so this also shows that a good parse
    // clears it.
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_TRUE(flagged.devServices);
    EXPECT_EQ(flagged.workers, 3);
    // The switch does take a value after '=', but not this one, and there must be at least one
    // worker.
    for (std::vector<std::string> bad : {std::vector<std::string>{"x", "--dev-services=maybe"},
                                         std::vector<std::string>{"x", "--workers", "0"}}) {
        std::vector<char*> v;
        for (auto& a : bad)
            v.push_back(a.data());
        ParseOptions(static_cast<int>(v.size()), v.data(), &error);
        EXPECT_FALSE(error.empty()) << bad[1];
    }

    // Keeps the help text in step with the parser; a new flag or variable belongs in this list
    // too.
    const std::string usage = UsageText();
    for (const char* flag : {"--listen",
                             "--data-dir",
                             "--puzzles",
                             "--ads",
                             "--app-key",
                             "--start-coins",
                             "--version-android",
                             "--version-ios",
                             "--tls-cert",
                             "--tls-key",
                             "QUORVELLE_APP_KEY",
                             "--store-catalog",
                             "--store-key",
                             "--dev-store",
                             "QUORVELLE_STORE_KEY",
                             "--database",
                             "QUORVELLE_DATABASE",
                             "--dev-services",
                             "QUORVELLE_DEV_SERVICES",
                             "--workers"})
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
}

// Lengths 0 to 4 cover each remainder of a division by three, where the encoding ends differently,
// and the last string has a NUL and high bytes. Decoding is strict: "Zg" is "f", and "Zh" would
// give "f" as well if its unused low bits were ignored, so it is refused.
TEST(StoreReceiptTest, Base64UrlIsCanonical) {
    for (const std::string& bytes :
         std::vector<std::string>{"", "f", "fo", "foo", "foob", std::string("\0\xff\x80", 3)}) {
        const std::string text = Base64Url(bytes);
        // These three characters have a meaning of their own in URLs, so the text must do without
        // them, padding included.
        EXPECT_EQ(text.find_first_of("+/="), std::string::npos) << text;
        EXPECT_EQ(FromBase64Url(text), bytes) << text;
    }
    // One text per byte string: stray bits, an impossible length or a foreign letter fail.
    for (const char* bad : {"Zh", "Zm9", "Z", "Zm+v", "Zm/v", "Zm9v=", "Zm 9"})
        EXPECT_EQ(FromBase64Url(bad), std::nullopt) << bad;
}

TEST(StoreReceiptTest, OnlyTheKeysSignatureOverTheWholePayloadCounts) {
    const auto key = StoreKey::Generate();
    const auto other = StoreKey::Generate();
    const Receipt r{"abc123", "pack_100", 100, 17, 1700000000};
    const std::string text = SignReceipt(*key, r);
    const auto read = VerifyReceipt(*key, text);
    // An ASSERT, because the lines below read through the optional.
    ASSERT_TRUE(read);
    EXPECT_EQ(read->transactionId, "abc123");
    EXPECT_EQ(read->productId, "pack_100");
    EXPECT_EQ(read->coins, 100);
    EXPECT_EQ(read->account, 17);
    EXPECT_FALSE(VerifyReceipt(*other, text));
    // Starts at 4, behind the "qv1." in front, and takes every seventh letter, which reaches into
    // both the payload and the signature.
    for (size_t i = 4; i < text.size(); i += 7) {  // any one letter changed
        std::string changed = text;
        // Picks 'R' where the letter already is 'Q'; otherwise the text would stay the same and
        // rightly verify.
        changed[i] = changed[i] == 'Q' ? 'R' : 'Q';
        EXPECT_FALSE(VerifyReceipt(*key, changed)) << i;
    }
    // Nothing at all, the prefix alone, the prefix missing, another version in front, an extra
    // section at the end, and a text cut short.
    for (const std::string& bad : std::vector<std::string>{
             "", "qv1.", text.substr(4), "qv2." + text.substr(4), text + ".x", text.substr(0, 60)})
        EXPECT_FALSE(VerifyReceipt(*key, bad)) << bad;
    // Signed, but not a receipt of this store.
    const std::string foreign = "qv1." + Base64Url(R"({"store":"elsewhere"})") + "." +
                                Base64Url(key->Sign(R"({"store":"elsewhere"})"));
    // The signature here is valid, so the refusal has to come from the payload: a good signature
    // alone does not make a receipt.
    EXPECT_FALSE(VerifyReceipt(*key, foreign));
}

TEST(StoreProductsTest, TheShippedCatalogueAndWalletTiersAreTheServers) {
    std::vector<std::string> warnings;
    const auto shipped =
        StoreProducts::Load(std::filesystem::path(QUORVELLE_CONTENT_DIR) / "store.json", &warnings);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    // Over an empty catalogue the loop below would pass without having checked anything.
    ASSERT_FALSE(shipped.all().empty());
    for (const StoreProduct& p : shipped.all()) {
        if (p.type == "consumable") {
            EXPECT_GT(p.coins, 0) << p.id;
        }
    }
    // The game shows the wallet's tiers from the same file; they must be the ones paid out.
    std::ifstream in(std::filesystem::path(QUORVELLE_CONTENT_DIR) / "store.json");
    // Read as plain JSON beside StoreProducts, so the tiers are compared as the file states them.
    const auto json = nlohmann::json::parse(in);
    const auto& tiers = json["wallet"]["tiers"];
    ASSERT_EQ(tiers.size(), 3u);
    for (const auto& tier : tiers) {
        const WalletService::Tier* paid = WalletService::TierOf(tier["type"].get<int>());
        // A type the wallet does not know gives null, so the test stops here before the pointer is
        // used.
        ASSERT_NE(paid, nullptr);
        EXPECT_EQ(paid->coins, tier["coins"].get<int>());
        EXPECT_EQ(paid->rupees, tier["rupees"].get<int>());
    }
    // A consumable that grants 0 coins is refused, and so is a file whose top level is a list
    // instead of an object.
    StoreProducts out;
    std::string error;
    EXPECT_FALSE(StoreProducts::Parse(R"({"products":[{"id":"a","name":"A","type":"consumable",
        "price":"1","coins":0}]})",
                                      &out, &error));
    EXPECT_FALSE(StoreProducts::Parse("[]", &out, &error));
}

}  // namespace
}  // namespace quorvelle::server
