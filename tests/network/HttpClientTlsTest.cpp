// An https server on loopback whose certificate no authority signed: the client must refuse it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/base/AutoreleasePool.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "network/LoopbackServer.h"

using namespace engine;

namespace {

TEST(HttpClientTls, ACertificateNoAuthoritySignedIsRefused) {
    // mkdtemp writes the chosen name over the X's, so the template has to be a writable array and
    // not a string literal.
    char pattern[] = "/tmp/kolbaro-tls-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string cert = dir + "/cert.pem";
    const std::string key = dir + "/key.pem";
    const std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
        " -addext subjectAltName=IP:127.0.0.1 -keyout " +
        key + " -out " + cert + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0) << "openssl could not make a test certificate";

    bool handled = false;
    {
        httplib::SSLServer server(cert.c_str(), key.c_str());
        ASSERT_TRUE(server.is_valid());
        server.Get("/", [&](const httplib::Request&, httplib::Response& res) {
            handled = true;
            res.set_content("secret", "text/plain");
        });
        int port = server.bind_to_any_port("127.0.0.1");
        std::thread thread([&] { server.listen_after_bind(); });
        testing_support::waitUntilRunning(server);

        bool answered = false;
        bool succeed = true;
        std::string error;
        HttpRequest* request = HttpRequest::create();
        request->setUrl("https://127.0.0.1:" + std::to_string(port) + "/");
        request->setResponseCallback([&](HttpClient*, HttpResponse* response) {
            answered = true;
            succeed = response->isSucceed();
            error = response->getErrorBuffer();
        });
        HttpClient::getInstance()->send(request);
        EXPECT_TRUE(testing_support::pumpUntil([&] { return answered; }));
        EXPECT_FALSE(succeed);
        // A closed port or a timeout would also end in failure, so the error text has to name the
        // certificate.
        EXPECT_NE(error.find("certificate"), std::string::npos) << error;

        // stop() makes listen_after_bind() return, which lets the join finish. The join must come
        // before the scope ends, because destroying a joinable std::thread terminates the process.
        HttpClient::destroyInstance();
        server.stop();
        thread.join();
    }
    // Read only after the join, since the server thread is the one that writes it. False means the
    // request was never sent over the refused connection.
    EXPECT_FALSE(handled);
    AutoreleasePool::getInstance()->clear();
    std::filesystem::remove_all(dir);
}

}  // namespace
