// The /adnet/ routes of the development ad network on the httplib front end.
#include "server/HttpFrontend.h"

#include <httplib.h>

namespace quorvelle::server {
namespace {

void Send(httplib::Response& res, DevAdNetwork::Answer answer) {
    res.status = answer.status;
    res.set_content(std::move(answer.body), answer.contentType);
}

bool FromLoopback(const httplib::Request& req) {
    return req.remote_addr == "127.0.0.1" || req.remote_addr == "::1" ||
           req.remote_addr.rfind("::ffff:127.", 0) == 0 || req.remote_addr.rfind("127.", 0) == 0;
}

// Query parameters and plain form fields alike.
DevAdNetwork::Params ParamsOf(const httplib::Request& req) {
    DevAdNetwork::Params params(req.params.begin(), req.params.end());
    for (const auto& [key, part] : req.files)
        if (part.filename.empty()) params.emplace(key, part.content);
    return params;
}

}  // namespace

void HttpFrontend::InstallDevAdNetwork(httplib::Server& http) {
    http.Get("/adnet/ad", [this](const httplib::Request& req, httplib::Response& res) {
        Send(res, context_.adNetwork.Advert(ParamsOf(req), BaseUrlFor(req)));
    });
    http.Get(R"(/adnet/media/([A-Za-z0-9._-]{1,128}))",
             [this](const httplib::Request& req, httplib::Response& res) {
                 Send(res, context_.adNetwork.Media(req.matches[1]));
             });
    http.Get("/adnet/settings", [this](const httplib::Request& req, httplib::Response& res) {
        Send(res, context_.adNetwork.Settings(ParamsOf(req), false, FromLoopback(req)));
    });
    http.Post("/adnet/settings", [this](const httplib::Request& req, httplib::Response& res) {
        Send(res, context_.adNetwork.Settings(ParamsOf(req), true, FromLoopback(req)));
    });
}

}  // namespace quorvelle::server
