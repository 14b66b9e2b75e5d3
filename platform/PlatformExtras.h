// PlatformExtras: the stand-ins of the outside SDKs the game talks to, handed to the engine by the
// app wiring (Engine::extras()). Plain pointers; the app wiring owns what they point at, and any
// of them may be null in a build or test that has no such SDK.
#pragma once

namespace qv {

class Purchasing;
class Social;
class ImageCodec;
class PictureStore;
class ShareSheet;
class VideoAdNetwork;
class MobileAdsNetwork;
class VideoPlayerFactory;
class PushMessaging;
class LocalNotifications;

class PlatformExtras {
  public:
    Purchasing* purchasing = nullptr;  // the in-app-purchase store (coin packs)

    Social* social = nullptr;  // the social network (log-in, Graph reads)

    // Players' pictures: decoding and encoding, and the pictures the renderer can show.
    ImageCodec* images = nullptr;
    PictureStore* pictures = nullptr;
    ShareSheet* share = nullptr;  // the device's share sheet (the desktop's clipboard)
    // Advertising: the two ad networks and the video player.
    VideoAdNetwork* videoAds = nullptr;
    MobileAdsNetwork* mobileAds = nullptr;
    VideoPlayerFactory* video = nullptr;
    // Push messages and the device's local reminders.
    PushMessaging* push = nullptr;
    LocalNotifications* localNotifications = nullptr;
};

}  // namespace qv
