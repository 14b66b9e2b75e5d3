// The server over TLS: a self-signed certificate made here with OpenSSL, the https base URL,
// and a call through it.
#include "ServerFixture.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>

namespace quorvelle::server::test {
namespace {

// Writes a self-signed certificate for 127.0.0.1 and its key as PEM files.
bool WriteSelfSigned(const std::filesystem::path& certFile, const std::filesystem::path& keyFile) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    bool ok = key && cert;
    if (ok) {
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        // Valid from now for 3600 seconds, which is ample for one test run.
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Naming the subject as its own issuer is what makes the certificate self-signed. Signing
        // has to come last because the signature covers the fields set above.
        X509_set_issuer_name(cert, name);
        // X509_sign returns the size of the signature, or 0 when it fails.
        ok = X509_sign(cert, key, EVP_sha256()) > 0;
    }
    if (ok) {
        FILE* c = std::fopen(certFile.c_str(), "w");
        FILE* k = std::fopen(keyFile.c_str(), "w");
        ok = c && k && PEM_write_X509(c, cert) == 1 &&
             PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
        // Either file may have failed to open, so each is closed only if it exists. This also
        // flushes the PEM text before the server reads it.
        if (c) std::fclose(c);
        if (k) std::fclose(k);
    }
    // Both free functions accept null, so this also serves the case where creating the key or
    // certificate failed.
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

class TlsTest : public ServerFixture {};

TEST_F(TlsTest, ServesTheApiOverHttps) {
    const auto cert = dataDir_ / "cert.pem";
    const auto key = dataDir_ / "key.pem";
    ASSERT_TRUE(WriteSelfSigned(cert, key));
    StopServer();
    auto options = BaseOptions();
    options.tlsCert = cert;
    options.tlsKey = key;
    StartServer(options);
    EXPECT_EQ(server_->BaseUrl(), "https://127.0.0.1:" + std::to_string(port_));

    httplib::SSLClient client("127.0.0.1", port_);
    // A self-signed certificate has no issuer the client trusts, so verification would end the
    // handshake before the call under test.
    client.enable_server_certificate_verification(false);
    auto res = client.Get((std::string(kEndpoint) +
                           "?applicationKey=00000&type=1&device_token=tls&methodName=user.login")
                              .c_str());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    const Json body = Json::parse(res->body);
    EXPECT_EQ(body["responseCode"], 1);
    // Plain HTTP on the TLS port gets no answer.
    httplib::Client plain("127.0.0.1", port_);
    // Limits the wait to 2 seconds in case the server leaves the plain request hanging.
    plain.set_read_timeout(2, 0);
    auto refused = plain.Get(kEndpoint);
    // A closed connection and an error status both pass; only a normal 200 answer fails.
    EXPECT_TRUE(!refused || refused->status != 200);
}

}  // namespace
}  // namespace quorvelle::server::test
