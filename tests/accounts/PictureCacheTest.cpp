// The shared picture cache: what is fetched and kept, what counts as no picture, the codec it
// reads pictures with, and the pictures kept on disk.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "accounts/PictureDiskCache.h"
#include "accounts/PictureDownload.h"
#include "accounts/ProfilePictureController.h"
#include "platform/ImageCodec.h"
#include "server/AvatarPainter.h"
#include "tests/session/HomeFixture.h"

namespace qvtest {
namespace {

namespace fs = std::filesystem;

// Checks the way of a player's picture from the user id through user.getDetail and the download to
// a PNG kept in memory and on disk, shown under a name such as photo:5. The fixture's tests put
// addresses in pictureOf and bytes in api.files, then fetch and wait for the answers. The last two
// tests use the disk cache and the codec directly, with no engine. Folders carry the process id
// and the test's name and are emptied first, so runs side by side do not share files and nothing
// is left over from an earlier one.
fs::path FreshDir(const std::string& tag) {
    const fs::path dir = fs::temp_directory_path() /
                         ("quorvelle-pictures-" + std::to_string(::getpid()) + "-" + tag + "-" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The same side and seed give the same pixels, so a test can build the expected picture again
// instead of keeping it. Random bytes hardly compress, which lets the side set the size of the
// PNG: 600 x 600 x 4 is 1,440,000 bytes before encoding.
qv::RgbaImage Noise(int side, unsigned seed) {
    qv::RgbaImage image;
    image.width = image.height = side;
    image.pixels.resize(static_cast<size_t>(side) * side * 4);
    std::mt19937 random(seed);
    for (auto& p : image.pixels)
        p = static_cast<std::uint8_t>(random());
    return image;
}

// A fresh data folder, made before the fixture's engine and removed after it.
struct DataFolder {
    DataFolder() : dir_(FreshDir("data")) {}
    ~DataFolder() { fs::remove_all(dir_); }
    fs::path dir_;
};

// Bases are built in the order written and destroyed in reverse, so dir_ exists when HomeFixture's
// constructor takes it and the folder goes last. With the two swapped, HomeFixture would be given
// a path not yet constructed.
class PictureCacheTest : public DataFolder, public HomeFixture {
  protected:
    PictureCacheTest() : HomeFixture(dir_) {
        api.answers["user.getDetail"] = [this](const std::string& url) {
            const int id = std::stoi(FakeApi::Param(url, "other_user_id"));
            ++detailCalls;
            auto it = pictureOf.find(id);
            return FakeApi::Detail(answerAs ? answerAs : id, 1000, 0,
                                   it == pictureOf.end() ? "" : it->second());
        };
    }

    ProfilePictureController& cache() { return *ProfilePictureController::Instance(); }
    // FetchImage, settled; the sprite names it delivered.
    std::vector<std::string> Fetch(std::int32_t uid) {
        // Held by a shared pointer, as the callback may be kept beyond this call if an answer is
        // still to come.
        auto got = std::make_shared<std::vector<std::string>>();
        cache().FetchImage(uid, [got](const std::string& sprite) { got->push_back(sprite); });
        Settle();
        return *got;
    }
    std::string Url(const std::string& file) const {
        return std::string(kFakeServer) + "/pictures/" + file;
    }
    std::optional<qv::RgbaImage> Decoded(std::int32_t uid) {
        auto it = cache().storeData.find(uid);
        if (it == cache().storeData.end()) return std::nullopt;
        return codec.Decode(it->second);
    }

    // Functions rather than addresses, run at each detail request, so that one player's address
    // can change between requests.
    std::map<int, std::function<std::string()>> pictureOf;
    int detailCalls = 0;
    // When not 0, the user id that answers carry in place of the one asked about.
    int answerAs = 0;
};

TEST_F(PictureCacheTest, APictureIsFetchedOnceAndKeptForTheRun) {
    api.files[Url("5.png")] = PngBytes();
    pictureOf[5] = [this] { return Url("5.png"); };
    EXPECT_EQ(Fetch(5), std::vector<std::string>{"photo:5"});
    ASSERT_TRUE(cache().HasPicture(5));
    EXPECT_EQ(cache().storeData.at(5), PngBytes());  // re-encoded, the same picture
    ASSERT_NE(pictures.Find("photo:5"), nullptr);    // the renderer can show it
    EXPECT_EQ(cache().Convert(5), "photo:5");
    EXPECT_EQ(cache().Convert(6), "");
    // A second fetch answers at once, with no request.
    const size_t requests = api.urls.size();
    std::vector<std::string> again;
    // No Settle follows: the callback must have run by the time this returns, so capturing a local
    // by reference is enough.
    cache().FetchImage(5, [&](const std::string& s) { again.push_back(s); });
    EXPECT_EQ(again, std::vector<std::string>{"photo:5"});
    EXPECT_EQ(api.urls.size(), requests);
}

TEST_F(PictureCacheTest, OfTwoFetchesForOnePlayerTheFirstAnswerIsKept) {
    api.files[Url("first.png")] = codec.EncodePng(Noise(8, 1));
    api.files[Url("late.png")] = codec.EncodePng(Noise(16, 2));
    int asked = 0;
    // The first detail request is given the 8-pixel picture and the second the 16-pixel one, so
    // the width tells which was kept.
    pictureOf[5] = [this, &asked] { return Url(asked++ == 0 ? "first.png" : "late.png"); };
    auto first = std::make_shared<int>(0);
    auto late = std::make_shared<int>(0);
    cache().FetchImage(5, [first](const std::string&) { ++*first; });
    cache().FetchImage(5, [late](const std::string&) { ++*late; });
    Settle();
    EXPECT_EQ(*first, 1);
    EXPECT_EQ(*late, 0);  // the late answer found the entry and stopped
    ASSERT_TRUE(Decoded(5));
    EXPECT_EQ(Decoded(5)->width, 8);
}

TEST_F(PictureCacheTest, AJpegPictureIsKeptAsPng) {
    api.files[Url("5.jpg")] =
        quorvelle::server::PaintAvatar(5, "Chloe", 64, quorvelle::server::AvatarFormat::Jpeg);
    pictureOf[5] = [this] { return Url("5.jpg"); };
    EXPECT_EQ(Fetch(5).size(), 1u);
    ASSERT_TRUE(cache().HasPicture(5));
    EXPECT_TRUE(ProfilePictureController::LooksLikePng(cache().storeData.at(5)));
    EXPECT_EQ(Decoded(5)->width, 64);
}

TEST_F(PictureCacheTest, ALargePictureIsScaledDownWhenKept) {
    api.files[Url("big.png")] = codec.EncodePng(Noise(300, 3));
    ASSERT_LT(api.files[Url("big.png")].size(), PictureDownload::kMaxBytes);
    // Only a start; size and pixels are replaced. One flat value compresses to little, so the byte
    // limit plays no part and only the width of 1024 does.
    qv::RgbaImage wide = Noise(1, 0);
    wide.width = 1024;
    wide.height = 256;
    wide.pixels.assign(1024 * 256 * 4, 90);
    api.files[Url("wide.png")] = codec.EncodePng(wide);
    pictureOf[5] = [this] { return Url("wide.png"); };
    Fetch(5);
    ASSERT_TRUE(Decoded(5));
    // 1024 x 256 is 4 to 1, so a width cut to kMaxSide leaves a quarter of it as height.
    EXPECT_EQ(Decoded(5)->width, PictureDownload::kMaxSide);
    EXPECT_EQ(Decoded(5)->height, PictureDownload::kMaxSide / 4);
}

TEST_F(PictureCacheTest, WhatIsNotAFetchablePictureIsNoPicture) {
    const std::string tooLarge = codec.EncodePng(Noise(600, 4));
    ASSERT_GT(tooLarge.size(), PictureDownload::kMaxBytes);  // 1.4 MB of noise
    api.files[Url("big.png")] = tooLarge;
    api.files[Url("page.html")] = "<html>not a picture</html>";
    // Forty bytes hold the PNG signature (8) and the header chunk (25) and stop 7 bytes into the
    // next chunk, so the file starts as a PNG but has no complete pixel data.
    api.files[Url("broken.png")] = PngBytes().substr(0, 40);
    struct Case {
        std::string url;
        bool requested;  // whether the address may be asked for at all
    };
    const Case cases[] = {
        {"file:///etc/passwd", false},
        {"ftp://" + std::string(kFakeServer).substr(7) + "/pictures/5.png", false},
        {"javascript:alert(1)", false},
        {"http://", false},
        {"http://backend.test/pictures/a b.png", false},
        {Url("big.png"), true},
        {Url("missing.png"), true},  // HTTP 404
        {Url("page.html"), true},
        {Url("broken.png"), true},
    };
    // Each case takes a new id, 41 to 49, so that no state kept for one player reaches the next.
    int uid = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        ++uid;
        pictureOf[uid] = [url = c.url] { return url; };
        api.urls.clear();
        EXPECT_TRUE(Fetch(uid).empty());
        EXPECT_FALSE(cache().HasPicture(uid));
        EXPECT_EQ(std::count(api.urls.begin(), api.urls.end(), c.url), c.requested ? 1 : 0);
    }
    // A player without a picture is never called back, and nothing is downloaded.
    api.urls.clear();
    EXPECT_TRUE(Fetch(60).empty());
    EXPECT_EQ(api.Calls("user.getDetail").size(), 1u);
    for (const std::string& url : api.urls)
        EXPECT_EQ(url.find("/pictures/"), std::string::npos) << url;
    // An answer about another player is dropped.
    api.files[Url("5.png")] = PngBytes();
    pictureOf[61] = [this] { return Url("5.png"); };
    // The answer to a question about 61 names 62; the picture is kept for neither.
    answerAs = 62;
    EXPECT_TRUE(Fetch(61).empty());
    EXPECT_FALSE(cache().HasPicture(61));
    EXPECT_FALSE(cache().HasPicture(62));
}

TEST_F(PictureCacheTest, AFailedDownloadKeepsNothingSoALaterTrySucceeds) {
    pictureOf[5] = [this] { return Url("5.png"); };
    EXPECT_TRUE(Fetch(5).empty());  // 404
    EXPECT_FALSE(cache().HasPicture(5));
    // The same address now has a file; had the 404 been remembered, this fetch would deliver
    // nothing.
    api.files[Url("5.png")] = PngBytes();
    EXPECT_EQ(Fetch(5), std::vector<std::string>{"photo:5"});
}

TEST_F(PictureCacheTest, PicturesOnDiskShowOfflineAndAreRefreshedForTheNextRun) {
    const fs::path folder = dir_ / "pictures";
    // A picture kept by an earlier run.
    PictureDiskCache(folder).Save(9, PngBytes());
    // With no network the only source is the file saved above by a separate cache object on the
    // same folder.
    api.online = false;
    EXPECT_EQ(Fetch(9), std::vector<std::string>{"photo:9"});
    EXPECT_EQ(cache().storeData.at(9), PngBytes());
    // Online, the network's newer picture goes to disk; this run keeps the one it showed.
    api.online = true;
    const std::string newer = codec.EncodePng(Noise(8, 5));
    api.files[Url("9.png")] = newer;
    pictureOf[9] = [this] { return Url("9.png"); };
    EXPECT_EQ(Fetch(9), std::vector<std::string>{"photo:9"});
    EXPECT_EQ(cache().storeData.at(9), PngBytes());
    EXPECT_EQ(PictureDiskCache(folder).Load(9), newer);
    // Refreshed once per run.
    const int calls = detailCalls;
    Fetch(9);
    EXPECT_EQ(detailCalls, calls);
    // A download is kept on disk too.
    api.files[Url("10.png")] = PngBytes();
    pictureOf[10] = [this] { return Url("10.png"); };
    Fetch(10);
    EXPECT_TRUE(fs::exists(folder / "10.png"));
}

TEST_F(PictureCacheTest, ADamagedPictureOnDiskIsRemovedAndFetchedAgain) {
    const fs::path folder = dir_ / "pictures";
    fs::create_directories(folder);
    // The stream is a temporary, closed at the end of the statement, so the bytes are on disk
    // before the fetch. Thirty of them end inside the header chunk, which runs to byte 33.
    std::ofstream(folder / "9.png", std::ios::binary) << PngBytes().substr(0, 30);
    api.files[Url("9.png")] = PngBytes();
    pictureOf[9] = [this] { return Url("9.png"); };
    EXPECT_EQ(Fetch(9), std::vector<std::string>{"photo:9"});
    EXPECT_EQ(cache().storeData.at(9), PngBytes());
    EXPECT_EQ(PictureDiskCache(folder).Load(9), PngBytes());
}

TEST(PictureDiskCache, KeepsAtMostItsBoundDroppingTheLeastRecentlyUsed) {
    const fs::path folder = FreshDir("bound");
    const std::string png = qv::PngJpegCodec().EncodePng(Noise(4, 7));
    PictureDiskCache disk(folder, 3);
    const auto now = fs::file_time_type::clock::now();
    for (int id = 1; id <= 3; ++id) {
        disk.Save(id, png);
        // Times are set by hand because saves this close together could get equal ones. Ids 1, 2
        // and 3 become 9, 8 and 7 hours old.
        fs::last_write_time(folder / (std::to_string(id) + ".png"),
                            now - std::chrono::hours(10 - id));
    }
    // Reading renews the place of 1, so 2, at 8 hours, is now the oldest and the fourth save drops
    // it.
    EXPECT_TRUE(disk.Load(1));  // now the most recently used
    disk.Save(4, png);
    EXPECT_EQ(disk.Count(), 3u);
    EXPECT_TRUE(disk.Load(1));
    EXPECT_FALSE(disk.Load(2));  // the oldest went
    EXPECT_TRUE(disk.Load(3));
    EXPECT_TRUE(disk.Load(4));
    // What is not a PNG is not kept, and a file that is not one is removed when read.
    disk.Save(5, "not a picture at all");
    std::ofstream(folder / "6.png") << "<html>";
    EXPECT_FALSE(disk.Load(6));
    EXPECT_FALSE(fs::exists(folder / "6.png"));
    EXPECT_FALSE(PictureDiskCache({}).Load(1));  // no folder: no cache
    fs::remove_all(folder);
}

TEST(ImageCodec, ReadsPngAndJpegAndRefusesTheRest) {
    qv::PngJpegCodec codec;
    const std::string png = codec.EncodePng(Noise(5, 6));
    ASSERT_FALSE(png.empty());
    const auto decoded = codec.Decode(png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixels, Noise(5, 6).pixels);  // lossless
    const auto jpeg = codec.Decode(
        quorvelle::server::PaintAvatar(1, "A", 32, quorvelle::server::AvatarFormat::Jpeg));
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->width, 32);
    // A header that claims a picture too large is refused before decoding.
    std::string huge = png;
    // Bytes 16 to 19 of a PNG are the width, high byte first; 0x7F7F in the upper half makes it at
    // least 2,139,029,504.
    huge[16] = huge[17] = '\x7F';  // width 0x7F7F....
    // A chunk that claims more bytes than follow it, and pixel data cut short, are refused.
    std::string overlong = png;
    // A chunk's 4-byte length stands just before its type, so idat - 4 is where the length is
    // replaced, by 0x7FFFFFF0.
    const size_t idat = overlong.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    overlong.replace(idat - 4, 4, "\x7F\xFF\xFF\xF0", 4);
    // The cut at 20 bytes falls in the header, after the width; idat + 10 keeps the chunk's type
    // and 6 bytes after it.
    for (const std::string& bad :
         {std::string(), std::string("GIF89a...."), png.substr(0, 20), huge, overlong,
          png.substr(0, idat + 10), std::string("\xFF\xD8\xFF\xE0garbage", 11)})
        EXPECT_FALSE(codec.Decode(bad));
    EXPECT_TRUE(codec.EncodePng(qv::RgbaImage{}).empty());
    // Scaling down keeps the aspect and averages.
    qv::RgbaImage grey = Noise(1, 0);
    grey.width = 8;
    grey.height = 4;
    grey.pixels.assign(8 * 4 * 4, 100);
    // 8 x 4 fitted to 4 is halved to 4 x 2, and the average of equal values stays 100.
    const qv::RgbaImage small = qv::ScaledToFit(grey, 4);
    EXPECT_EQ(small.width, 4);
    EXPECT_EQ(small.height, 2);
    EXPECT_EQ(small.pixels[0], 100);
    EXPECT_EQ(qv::ScaledToFit(grey, 8).width, 8);
}

}  // namespace
}  // namespace qvtest
