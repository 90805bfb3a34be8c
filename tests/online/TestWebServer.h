// A web server on 127.0.0.1 for the tests of the settings download: https with a certificate from a
// certificate authority made for the run (or plain http), answering each path as the test sets it, at once,
// never, or one byte a second.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testweb {

// A throwaway certificate authority: its key signs the servers' certificates; clients trust its PEM.
class TestAuthority {
public:
    TestAuthority();
    ~TestAuthority();
    TestAuthority(const TestAuthority&) = delete;
    TestAuthority& operator=(const TestAuthority&) = delete;

    const std::string& CertificatePem() const { return certificatePem_; }

    struct Opaque;
    const Opaque& opaque() const { return *opaque_; }

private:
    std::unique_ptr<Opaque> opaque_;
    std::string certificatePem_;
};

enum class Pace { AtOnce, Never, OneBytePerSecond };

struct TestResponse {
    int status = 200;
    std::string body;
    std::string location; // sent as Location when not empty
    Pace pace = Pace::AtOnce;
};

TestResponse Page(int status, std::string body);
TestResponse Redirect(int status, std::string location);
TestResponse Paced(std::string body, Pace pace);

class TestWebServer {
public:
    // https with a certificate for `certifiedHost` (an IP address or a DNS name) signed by `authority`.
    TestWebServer(const TestAuthority& authority, const std::string& certifiedHost = "127.0.0.1");
    // Plain http.
    TestWebServer();
    ~TestWebServer();
    TestWebServer(const TestWebServer&) = delete;
    TestWebServer& operator=(const TestWebServer&) = delete;

    // Paths not set are answered 404 with an HTML page.
    void Serve(const std::string& path, TestResponse response);
    // "https://127.0.0.1:<port><path>" (http for a plain server).
    std::string Address(const std::string& path) const;
    // The head of every request received, in order.
    std::vector<std::string> Requests() const;

private:
    struct Tls;
    void Listen();
    void Run();
    void HandleConnection(int socket);
    // True when the peer went away or the server stops within `milliseconds`.
    bool PeerGoneWithin(int socket, int milliseconds) const;

    std::unique_ptr<Tls> tls_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, TestResponse> responses_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// A port on 127.0.0.1 that is bound but where nothing listens, for as long as this lives.
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    std::string Address(const std::string& path) const;

private:
    int socket_ = -1;
    int port_ = 0;
};

} // namespace testweb
