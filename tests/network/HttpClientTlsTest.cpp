// https servers on loopback with certificates made here: one no authority signed, and three a
// private authority made here signed (a good one, an expired one, one for another host). The
// client refuses the first always, trusts the private authority only when the configuration or
// SSL_CERT_FILE / CURL_CA_BUNDLE names it, and refuses the expired certificate and the wrong host
// whatever it trusts. Every refusal is logged as a TLS failure.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/platform/Config.h"
#include "network/LoopbackServer.h"

using namespace engine;

namespace {

// A folder of keys and certificates made with openssl, removed when it goes.
class Certificates {
  public:
    Certificates() {
        char pattern[] = "/tmp/kolbaro-tls-XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    ~Certificates() { std::filesystem::remove_all(dir_); }
    std::string file(const std::string& name) const { return dir_ + "/" + name; }

    // A certificate that signs itself, for 127.0.0.1.
    bool selfSigned(const std::string& name) const {
        return run(
            "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
            " -addext subjectAltName=IP:127.0.0.1 -keyout " +
            file(name + ".key") + " -out " + file(name + ".pem"));
    }
    // The private authority "ca".
    bool authority() const {
        return run(
            "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=Kolbaro Test CA'"
            " -keyout " +
            file("ca.key") + " -out " + file("ca.pem"));
    }
    // A certificate the authority signs for the given subjectAltName, valid for days (negative:
    // it expired that many days ago).
    bool signedFor(const std::string& name, const std::string& altName, int days) const {
        const std::string ext = file(name + ".ext");
        std::ofstream(ext) << "subjectAltName=" << altName << "\n";
        return run("openssl req -newkey rsa:2048 -nodes -subj /CN=" + name + " -keyout " +
                   file(name + ".key") + " -out " + file(name + ".csr")) &&
               run("openssl x509 -req -in " + file(name + ".csr") + " -CA " + file("ca.pem") +
                   " -CAkey " + file("ca.key") + " -CAcreateserial -days " + std::to_string(days) +
                   " -extfile " + ext + " -out " + file(name + ".pem"));
    }

  private:
    static bool run(const std::string& command) {
        return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
    }
    std::string dir_;
};

// An https server on an ephemeral port of 127.0.0.1 that answers "secret" at "/".
class TlsServer {
  public:
    TlsServer(const std::string& cert, const std::string& key)
        : server_(cert.c_str(), key.c_str()) {
        server_.Get("/", [this](const httplib::Request&, httplib::Response& res) {
            ++handled_;
            res.set_content("secret", "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        testing_support::waitUntilRunning(server_);
    }
    ~TlsServer() {
        HttpClient::destroyInstance();  // its kept-alive connections first
        server_.stop();
        thread_.join();
    }
    bool valid() const { return server_.is_valid() && port_ > 0; }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/"; }
    int handled() const { return handled_; }

  private:
    httplib::SSLServer server_;
    int port_ = 0;
    std::atomic<int> handled_{0};
    std::thread thread_;
};

struct Outcome {
    bool answered = false;
    bool succeed = false;
    std::string body;
    std::string error;
};

Outcome fetch(const std::string& url) {
    Outcome outcome;
    HttpRequest* request = HttpRequest::create();
    request->setUrl(url);
    request->setResponseCallback([&](HttpClient*, HttpResponse* response) {
        outcome.answered = true;
        outcome.succeed = response->isSucceed();
        const auto* data = response->getResponseData();
        outcome.body.assign(data->begin(), data->end());
        outcome.error = response->getErrorBuffer();
    });
    HttpClient::getInstance()->send(request);
    testing_support::pumpUntil([&] { return outcome.answered; });
    // Each case on fresh connections: a kept-alive one was verified under other trust.
    HttpClient::destroyInstance();
    return outcome;
}

class HttpClientTls : public ::testing::Test {
  protected:
    void TearDown() override {
        unsetenv("SSL_CERT_FILE");
        unsetenv("CURL_CA_BUNDLE");
        Config::getInstance()->reset();
        HttpClient::destroyInstance();
        AutoreleasePool::getInstance()->clear();
    }
};

TEST_F(HttpClientTls, ACertificateNoAuthoritySignedIsRefused) {
    Certificates certificates;
    ASSERT_TRUE(certificates.selfSigned("self")) << "openssl could not make a test certificate";
    TlsServer server(certificates.file("self.pem"), certificates.file("self.key"));
    ASSERT_TRUE(server.valid());

    LogCapture log;
    Outcome outcome = fetch(server.url());
    EXPECT_TRUE(outcome.answered);
    EXPECT_FALSE(outcome.succeed);
    EXPECT_NE(outcome.error.find("certificate"), std::string::npos) << outcome.error;
    EXPECT_TRUE(log.contains("HttpClient: a request failed (TLS: "));
    EXPECT_EQ(server.handled(), 0);
}

// How the private authority is named to the client: not at all, by the configuration, or by
// either environment variable.
enum class Trust { NONE, CONFIG, SSL_CERT_FILE, CURL_CA_BUNDLE };

void trust(Trust how, const std::string& caFile) {
    unsetenv("SSL_CERT_FILE");
    unsetenv("CURL_CA_BUNDLE");
    Config::getInstance()->reset();
    if (how == Trust::CONFIG) Config::getInstance()->setOverride(HttpClient::kCaFileKey, caFile);
    if (how == Trust::SSL_CERT_FILE) setenv("SSL_CERT_FILE", caFile.c_str(), 1);
    if (how == Trust::CURL_CA_BUNDLE) setenv("CURL_CA_BUNDLE", caFile.c_str(), 1);
}

TEST_F(HttpClientTls, APrivateAuthorityIsTrustedOnlyWhenNamedAndNeverForABadCertificate) {
    Certificates certificates;
    ASSERT_TRUE(certificates.authority() && certificates.signedFor("good", "IP:127.0.0.1", 1) &&
                certificates.signedFor("expired", "IP:127.0.0.1", -1) &&
                certificates.signedFor("elsewhere", "DNS:elsewhere.example,IP:127.0.0.2", 1))
        << "openssl could not make the test certificates";
    const std::string ca = certificates.file("ca.pem");

    struct Case {
        const char* certificate;
        Trust trust;
        bool accepted;
    };
    const Case cases[] = {
        {"good", Trust::NONE, false},
        {"good", Trust::CONFIG, true},
        {"good", Trust::SSL_CERT_FILE, true},
        {"good", Trust::CURL_CA_BUNDLE, true},
        {"expired", Trust::NONE, false},
        {"expired", Trust::CONFIG, false},
        {"expired", Trust::SSL_CERT_FILE, false},
        {"elsewhere", Trust::NONE, false},
        {"elsewhere", Trust::CONFIG, false},
        {"elsewhere", Trust::CURL_CA_BUNDLE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.certificate) + " trusted " +
                     std::to_string(static_cast<int>(c.trust)));
        TlsServer server(certificates.file(std::string(c.certificate) + ".pem"),
                         certificates.file(std::string(c.certificate) + ".key"));
        ASSERT_TRUE(server.valid());
        trust(c.trust, ca);
        LogCapture log;
        Outcome outcome = fetch(server.url());
        ASSERT_TRUE(outcome.answered);
        EXPECT_EQ(outcome.succeed, c.accepted) << outcome.error;
        EXPECT_EQ(outcome.body == "secret", c.accepted);
        EXPECT_EQ(server.handled(), c.accepted ? 1 : 0);
        EXPECT_EQ(log.contains("HttpClient: a request failed (TLS: "), !c.accepted);
    }
}

}  // namespace
