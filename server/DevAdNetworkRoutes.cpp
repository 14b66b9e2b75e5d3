// The /adnet/ routes of the development ad network on the front end.
#include "server/FormData.h"
#include "server/HttpFrontend.h"

namespace quorvelle::server {
namespace {

// Connects the /adnet/ addresses to the ad network object in the server context, which produces
// the answers. The handlers gather the query and form fields, the base address or the loopback
// check as needed, and Send copies the answer's status, body and content type into the response.
// Reading and changing the settings share one call, told apart by its second argument.
void Send(HttpResponse& res, DevAdNetwork::Answer answer) {
    res.status = answer.status;
    res.Set(std::move(answer.body), answer.contentType);
}

bool FromLoopback(const HttpRequest& req) {
    const std::string& a = req.remoteAddress;
    return a == "::1" || a.rfind("::ffff:127.", 0) == 0 || a.rfind("127.", 0) == 0;
}

// Query parameters and plain form fields alike.
DevAdNetwork::Params ParamsOf(const HttpRequest& req) {
    DevAdNetwork::Params params(req.params.begin(), req.params.end());
    const std::string* type = req.Header("content-type");
    if (req.method != "POST" || !type) return params;
    std::vector<MultipartPart> parts;
    if (ParseMultipart(*type, req.body, parts)) {
        // Parts with a file name are uploads and do not become parameters.
        for (auto& part : parts)
            if (part.filename.empty())
                params.emplace(std::move(part.name), std::move(part.content));
    } else if (type->rfind("application/x-www-form-urlencoded", 0) == 0) {
        FormPairs pairs;
        ParseUrlEncoded(req.body, pairs);
        params.insert(pairs.begin(), pairs.end());
    }
    return params;
}

}  // namespace

void HttpFrontend::InstallDevAdNetwork() {
    Add("GET", "/adnet/ad", [this](HttpRequest& req, HttpResponse& res) {
        Send(res, context_.adNetwork.Advert(ParamsOf(req), BaseUrlFor(req)));
    });
    Add("GET", R"(/adnet/media/([A-Za-z0-9._-]{1,128}))",
        [this](HttpRequest& req, HttpResponse& res) {
            // The captured name has 1 to 128 characters and cannot contain a slash.
            Send(res, context_.adNetwork.Media(req.matches[1]));
            res.compressible = false;
        });
    Add("GET", "/adnet/settings", [this](HttpRequest& req, HttpResponse& res) {
        Send(res, context_.adNetwork.Settings(ParamsOf(req), false, FromLoopback(req)));
    });
    Add("POST", "/adnet/settings", [this](HttpRequest& req, HttpResponse& res) {
        Send(res, context_.adNetwork.Settings(ParamsOf(req), true, FromLoopback(req)));
    });
}

}  // namespace quorvelle::server
