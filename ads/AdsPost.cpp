// The advertise-with-us panel.
#include "ads/AdsPost.h"

#include "ads/AdSettings.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "session/AudioManager.h"

// Builds the mail and phone links and opens them through the shell. Escaping takes two passes: "a
// b+c" first becomes "a+b%2Bc", then "a%20b%2Bc". A plus sign in the text is already "%2B" by the
// second pass, so only former spaces turn into "%20".
std::string AdsPost::MyEscapeURL(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string form;
    // The bytes are read as unsigned so that the shift gives an index from 0 to 15. A UTF-8 "é" is
    // two bytes and becomes "%C3%A9"; a signed value would index before the table.
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '*';
        if (plain) {
            form.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            form.push_back('+');
        } else {
            form.push_back('%');
            form.push_back(kHex[c >> 4]);
            form.push_back(kHex[c & 15]);
        }
    }
    std::string out;
    for (char c : form)
        out += c == '+' ? std::string("%20") : std::string(1, c);
    return out;
}

std::string AdsPost::MailUrl(std::string_view address) {
    return "mailto:" + std::string(address) + "?subject=" + MyEscapeURL(kSubject) + "&body=";
}

std::string AdsPost::DialerUrl(std::string_view phone) {
    return "tel://" + std::string(phone);
}

void AdsPost::SendGmail() {
    PlayTapSound();
    engine().shell().OpenURL(MailUrl(AdSettings::Current().contactAddress));
}

void AdsPost::SendDialer() {
    PlayTapSound();
    engine().shell().OpenURL(DialerUrl(AdSettings::Current().contactPhone));
}

void AdsPost::ExitPanel() {
    PlayTapSound();
    node().SetActive(false);
}
