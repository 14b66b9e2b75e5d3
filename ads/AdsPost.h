// AdsPost: the advertise-with-us panel, shown after every tenth image ad of this device. Its
// buttons write to the advertising contact (a mail with the subject "Request for an
// Advertisement") or call its phone number, both settings of the build (AdSettings); its close
// button and the back key hide it.
#pragma once

#include <string>
#include <string_view>

#include "platform/Component.h"

class AdsPost : public qv::Component {
  public:
    static constexpr std::string_view kSubject = "Request for an Advertisement";

    void SendGmail();
    void SendDialer();
    void ExitPanel();

    static std::string MailUrl(std::string_view address);
    static std::string DialerUrl(std::string_view phone);
    // Form escaping, then every "+" as "%20" (how mail programs want a subject).
    static std::string MyEscapeURL(std::string_view text);
};
