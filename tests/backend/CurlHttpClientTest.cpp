// The libcurl client on its own: results and error flags, time-outs, the size cap, protocols,
// certificate verification, and callbacks delivered only from Poll.
#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/desktop/CurlHttpClient.h"
#include "tests/backend/LoopbackServer.h"

namespace qvtest {
namespace {

// Polls until `done` holds or `seconds` of real time pass.
bool Drive(qv::HttpClient& client, const std::function<bool()>& done, double seconds = 10) {
    // The steady clock keeps the limit independent of changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        // Wait blocks for at most 0.05 seconds, so the deadline is checked often, and Poll then
        // delivers the callbacks that can make `done` true.
        client.Wait(0.05);
        client.Poll();
    }
    return true;
}

// The callback writes to a local variable, so after an empty result the client must not be polled
// again: the request may still be pending. Callers assert on the result and leave at once.
std::optional<qv::HttpResponse> Fetch(qv::HttpClient& client, const std::string& url,
                                      double timeout = 5) {
    std::optional<qv::HttpResponse> got;
    client.Get(url, timeout, [&](const qv::HttpResponse& r) { got = r; });
    EXPECT_FALSE(got) << "delivered from inside Get";
    if (!Drive(client, [&] { return got.has_value(); })) return std::nullopt;
    EXPECT_EQ(client.InFlight(), 0u);
    return got;
}

TEST(CurlHttpClientTest, ReportsStatusBodyAndErrorFlags) {
    LoopbackServer server;
    server.SetApi([](const LoopbackServer::Seen& seen) {
        // The query arrives without its question mark, so "/x?a=1" is answered with "hello a=1".
        if (seen.query == "code=404") return LoopbackServer::Answer{404, "missing", 0};
        return LoopbackServer::Answer{200, "hello " + seen.query, 0};
    });
    qv::CurlHttpClient client;
    auto ok = Fetch(client, server.base() + "/x?a=1");
    ASSERT_TRUE(ok);
    EXPECT_FALSE(ok->networkError);
    EXPECT_FALSE(ok->httpError);
    EXPECT_EQ(ok->status, 200);
    EXPECT_EQ(ok->body, "hello a=1");
    EXPECT_TRUE(ok->error.empty());

    auto missing = Fetch(client, server.base() + "/x?code=404");
    ASSERT_TRUE(missing);
    // The two flags are kept apart: a 404 is a complete answer with an error status, not a failed
    // transfer.
    EXPECT_FALSE(missing->networkError);
    EXPECT_TRUE(missing->httpError);
    EXPECT_EQ(missing->status, 404);
}

TEST(CurlHttpClientTest, AnUnreachableServerIsANetworkError) {
    int port = 0;
    {
        // Starting a server and destroying it yields a port number on which nothing should be
        // listening any more.
        LoopbackServer gone;
        port = gone.port();
    }
    qv::CurlHttpClient client;
    auto r = Fetch(client, "http://127.0.0.1:" + std::to_string(port) + "/");
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->networkError);
    EXPECT_FALSE(r->error.empty());
    EXPECT_EQ(r->status, 0);
}

TEST(CurlHttpClientTest, TimesOutWithTheRequestsOrTheDefaultTimeOut) {
    LoopbackServer server;
    server.SetApi([](const LoopbackServer::Seen&) {
        // The delay of 20 is far beyond the 0.3 second limit, so the answer cannot arrive before
        // the time-out.
        return LoopbackServer::Answer{200, "late", 20};
    });
    qv::CurlHttpClient::Options options;
    options.defaultTimeoutSeconds = 0.3;
    qv::CurlHttpClient client(options);
    for (double timeout : {0.3, 0.0}) {  // 0: the client's default
        const auto start = std::chrono::steady_clock::now();
        auto r = Fetch(client, server.base() + "/?slow=1", timeout);
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->networkError);
        EXPECT_FALSE(r->error.empty());
        // Loose enough for a slow machine, yet well short of the delayed answer.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
}

TEST(CurlHttpClientTest, AnAnswerAboveTheSizeCapFails) {
    LoopbackServer server;
    // A body a hundred times the cap of 1000 bytes set below.
    server.AnswerApi(200, std::string(100000, 'x'));
    qv::CurlHttpClient::Options options;
    options.maxBodyBytes = 1000;
    qv::CurlHttpClient client(options);
    auto r = Fetch(client, server.base() + "/?big=1");
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->networkError);
    // The test accepts a dropped body or a partial one, as long as it stays within the cap.
    EXPECT_TRUE(r->body.empty() || r->body.size() <= 1000);
}

TEST(CurlHttpClientTest, SpeaksOnlyHttpAndHttps) {
    qv::CurlHttpClient client;
    for (const char* url :
         {"file:///etc/hostname", "ftp://127.0.0.1/", "gopher://127.0.0.1/", ""}) {
        SCOPED_TRACE(url);
        // Refusals take the same path as other results, delivered by Poll and not from inside Get.
        // That includes the empty address.
        auto r = Fetch(client, url);
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->networkError);
        EXPECT_TRUE(r->body.empty());
    }
}

TEST(CurlHttpClientTest, CallbacksMayStartNewRequests) {
    LoopbackServer server;
    qv::CurlHttpClient client;
    std::vector<long> statuses;
    client.Get(server.base() + "/?first=1", 5, [&](const qv::HttpResponse& r) {
        statuses.push_back(r.status);
        // This Get runs while Poll is delivering the first answer, so the client has to accept a
        // new request in the middle of a delivery.
        client.Get(server.base() + "/?second=1", 5,
                   [&](const qv::HttpResponse& r2) { statuses.push_back(r2.status); });
    });
    ASSERT_TRUE(Drive(client, [&] { return statuses.size() == 2; }));
    EXPECT_EQ(client.InFlight(), 0u);
}

TEST(CurlHttpClientTest, DestroyingTheClientDropsUnfinishedRequests) {
    LoopbackServer server;
    server.SetApi([](const LoopbackServer::Seen&) { return LoopbackServer::Answer{200, "", 20}; });
    // Declared outside the client's scope, so that a callback made by its destructor would still
    // be noticed.
    bool called = false;
    {
        qv::CurlHttpClient client;
        client.Get(server.base() + "/?pending=1", 30,
                   [&](const qv::HttpResponse&) { called = true; });
        // One Poll lets the transfer get under way; the count of 1 then proves that it is
        // unfinished when the client goes.
        client.Poll();
        EXPECT_EQ(client.InFlight(), 1u);
    }
    EXPECT_FALSE(called);
}

// ------------------------------------------------------------------------------------- TLS

// A self-signed certificate for 127.0.0.1, made for the test.
struct TestCertificate {
    TestCertificate() {
        key = EVP_RSA_gen(2048);
        cert = X509_new();
        // The version field counts from zero, so 2 means X.509 version 3, the one that allows the
        // extensions added below.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from a minute ago until an hour from now, which leaves some room at the start.
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same name, which makes the certificate self-signed.
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        // The alternative name covers the address the client connects to. CA:TRUE lets the same
        // certificate serve as the authority in the client's bundle.
        for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                  std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            // X509_add_ext stores a copy, so the extension is still ours to free. The -1 appends
            // it at the end.
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
        // Signing comes last because the signature covers all fields set above; a later change
        // would invalidate it.
        X509_sign(cert, key, EVP_sha256());

        // The process id keeps test processes running side by side from sharing a file.
        pemPath = std::filesystem::temp_directory_path() /
                  ("quorvelle-test-ca-" + std::to_string(::getpid()) + ".pem");
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_X509(bio, cert);
        char* data = nullptr;
        // `data` points into the BIO's own buffer, so the file is written before the BIO is freed.
        const long length = BIO_get_mem_data(bio, &data);
        std::ofstream(pemPath, std::ios::binary).write(data, length);
        BIO_free(bio);
    }
    ~TestCertificate() {
        std::filesystem::remove(pemPath);
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    std::filesystem::path pemPath;
};

TEST(CurlHttpClientTest, HttpsVerifiesTheServersCertificate) {
    TestCertificate certificate;
    httplib::SSLServer server(certificate.cert, certificate.key);
    server.Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("secure", "text/plain");
    });
    // Binding before the thread starts makes the port known here.
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread thread([&] { server.listen_after_bind(); });
    // Requests and the final stop need a server that is already accepting.
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/";

    {  // Not trusted: refused.
        qv::CurlHttpClient client;
        auto r = Fetch(client, url);
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->networkError);
        EXPECT_TRUE(r->body.empty());
    }
    {  // Trusted: accepted.
        qv::CurlHttpClient::Options options;
        options.caBundle = certificate.pemPath.string();
        qv::CurlHttpClient client(options);
        auto r = Fetch(client, url);
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->networkError) << r->error;
        EXPECT_EQ(r->body, "secure");
    }
    {  // Trusted, but reached under another name: the host name is checked too.
        qv::CurlHttpClient::Options options;
        options.caBundle = certificate.pemPath.string();
        qv::CurlHttpClient client(options);
        auto r = Fetch(client, "https://localhost:" + std::to_string(port) + "/");
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->networkError);
    }
    // Stopping makes listen_after_bind return; without it the join would wait forever.
    server.stop();
    thread.join();
}

}  // namespace
}  // namespace qvtest
