// The tests' web server on OpenSSL and plain sockets; one connection at a time on one thread.
#include "TestWebServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <stdexcept>
#include <utility>

namespace testweb {

namespace {

// Run and PeerGoneWithin look at the stop flag between polls of this length, so it decides how
// long a server's destructor may wait for an idle thread.
constexpr int kPollSliceMs = 20;
// Stops a request that never sends its blank line from growing without end: reading ends once the
// head holds 65,536 bytes or more.
constexpr std::size_t kMaxRequestHead = 64 * 1024;

// Throws, so it belongs in setup code on the test's own thread. Inside Run an exception would
// leave the server thread and end the whole test program.
void Require(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string("test web server: ") + what);
    }
}

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertificateDeleter {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using Certificate = std::unique_ptr<X509, CertificateDeleter>;

// The value uses OpenSSL's configuration syntax. Some values are worked out from the certificates
// in the context: "hash" needs the certificate's public key to be set already, and "keyid" copies
// the issuer's subject key identifier, so the issuer must have one.
void AddExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    Require(extension != nullptr, "certificate extension");
    // The certificate receives its own copy, so the extension made here still has to be freed.
    // Position -1 appends it.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// A certificate for `subject` over `key`, valid for a day around now; its own issuer when `issuer` is null.
Certificate MakeCertificate(EVP_PKEY* key, const char* subject, X509* issuer, long serial) {
    Certificate certificate(X509_new());
    X509* made = certificate.get();
    // The version field counts from zero, so 2 means X.509 version 3, the one that allows
    // extensions.
    X509_set_version(made, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(made), serial);
    X509_gmtime_adj(X509_getm_notBefore(made), -3600);
    X509_gmtime_adj(X509_getm_notAfter(made), 24 * 3600);
    X509_set_pubkey(made, key);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(made), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(subject), -1, -1, 0);
    // A self-signed certificate takes its issuer name from its own subject, so the subject must be
    // filled in first.
    X509_set_issuer_name(made, X509_get_subject_name(issuer ? issuer : made));
    return certificate;
}

// Must come after the last change to the certificate, since the signature covers the extensions
// too. X509_sign returns the signature's size, or 0 on failure.
void Sign(X509* certificate, EVP_PKEY* key) {
    Require(X509_sign(certificate, key, EVP_sha256()) > 0, "signing");
}

std::string ToPem(X509* certificate) {
    BIO* memory = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(memory, certificate);
    char* data = nullptr;
    const long length = BIO_get_mem_data(memory, &data);
    // The data pointer leads into the BIO's own memory, so the text is copied before the BIO is
    // freed.
    std::string pem(data, static_cast<std::size_t>(length));
    BIO_free(memory);
    return pem;
}

// Recognises IPv4 in dotted form only; any other text is treated as a DNS name.
bool IsIpAddress(const std::string& host) {
    in_addr address{};
    return inet_pton(AF_INET, host.c_str(), &address) == 1;
}

const char* ReasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// The length comes from the body, so a redirect announces 0. Connection: close matches
// HandleConnection, which answers one request and then ends the connection.
std::string Render(const TestResponse& response) {
    std::string text =
        "HTTP/1.1 " + std::to_string(response.status) + " " + ReasonPhrase(response.status) +
        "\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(response.body.size()) +
        "\r\nConnection: close\r\n";
    if (!response.location.empty()) {
        text += "Location: " + response.location + "\r\n";
    }
    return text + "\r\n" + response.body;
}

// Port 0 is left in the address, so the system picks a free port and getsockname reads it back.
// The socket is bound but not listening; Listen takes that step itself.
int LoopbackSocket(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    Require(fd >= 0, "socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Require(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0, "bind");
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

} // namespace

TestResponse Page(int status, std::string body) {
    TestResponse response;
    response.status = status;
    response.body = std::move(body);
    return response;
}

TestResponse Redirect(int status, std::string location) {
    TestResponse response;
    response.status = status;
    response.location = std::move(location);
    return response;
}

// The pace applies to the whole rendered reply, so with one byte a second the status line trickles
// out as well.
TestResponse Paced(std::string body, Pace pace) {
    TestResponse response = Page(200, std::move(body));
    response.pace = pace;
    return response;
}

// Defined here so that the header needs no OpenSSL types. The destructor is defaulted below this
// point because unique_ptr needs the complete type to delete it.
struct TestAuthority::Opaque {
    Key key;
    Certificate certificate;
};

// The order matters: the key comes first, the extensions go in before signing, and the PEM is
// taken last so that it holds the signature. The subject key identifier is what the server
// certificates later refer to.
TestAuthority::TestAuthority() : opaque_(std::make_unique<Opaque>()) {
    opaque_->key.reset(EVP_EC_gen("P-256"));
    Require(opaque_->key != nullptr, "authority key");
    opaque_->certificate = MakeCertificate(opaque_->key.get(), "Orvix test authority", nullptr, 1);
    X509* made = opaque_->certificate.get();
    AddExtension(made, made, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(made, made, NID_key_usage, "critical,keyCertSign,cRLSign");
    AddExtension(made, made, NID_subject_key_identifier, "hash");
    Sign(made, opaque_->key.get());
    certificatePem_ = ToPem(made);
}

TestAuthority::~TestAuthority() = default;

struct TestWebServer::Tls {
    SSL_CTX* context = nullptr;
    ~Tls() { SSL_CTX_free(context); }
};

TestWebServer::TestWebServer(const TestAuthority& authority, const std::string& certifiedHost)
    : tls_(std::make_unique<Tls>()) {
    // Each server certificate gets its own number, the first being 101, so none repeats another or
    // the authority's 1.
    static long serial = 100;
    Key key(EVP_EC_gen("P-256"));
    Require(key != nullptr, "server key");
    X509* issuer = authority.opaque().certificate.get();
    Certificate certificate = MakeCertificate(key.get(), certifiedHost.c_str(), issuer, ++serial);
    const std::string alternativeName = (IsIpAddress(certifiedHost) ? "IP:" : "DNS:") + certifiedHost;
    AddExtension(certificate.get(), issuer, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(certificate.get(), issuer, NID_subject_alt_name, alternativeName.c_str());
    AddExtension(certificate.get(), issuer, NID_ext_key_usage, "serverAuth");
    AddExtension(certificate.get(), issuer, NID_authority_key_identifier, "keyid");
    Sign(certificate.get(), authority.opaque().key.get());

    tls_->context = SSL_CTX_new(TLS_server_method());
    Require(tls_->context != nullptr, "TLS context");
    // The context takes its own references to the certificate and key, so the local owners may
    // free theirs when the constructor ends.
    Require(SSL_CTX_use_certificate(tls_->context, certificate.get()) == 1, "server certificate");
    Require(SSL_CTX_use_PrivateKey(tls_->context, key.get()) == 1, "server key");
    // Comes last because it starts the thread, which uses the TLS context for its first
    // connection.
    Listen();
}

// The TLS member stays null, which is how Address and HandleConnection know that this server
// speaks plain http.
TestWebServer::TestWebServer() {
    Listen();
}

void TestWebServer::Listen() {
    // A client that gives up mid-answer must not end the test run.
    std::signal(SIGPIPE, SIG_IGN);
    listener_ = LoopbackSocket(port_);
    Require(listen(listener_, 8) == 0, "listen");
    // The socket listens before the thread exists, so a client may connect as soon as the
    // constructor returns; it waits in the backlog until Run accepts it.
    thread_ = std::thread([this] { Run(); });
}

// The flag ends both the accept loop and a paced answer in progress. The listener is closed only
// after the join, so the thread never polls a closed descriptor, and the TLS context outlives the
// thread as well.
TestWebServer::~TestWebServer() {
    stopping_ = true;
    thread_.join();
    close(listener_);
}

// Locked because the server thread looks up paths meanwhile. It may be called at any time and
// takes effect from the next request handled.
void TestWebServer::Serve(const std::string& path, TestResponse response) {
    std::lock_guard lock(mutex_);
    responses_[path] = std::move(response);
}

std::string TestWebServer::Address(const std::string& path) const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> TestWebServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void TestWebServer::Run() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        // A timeout and an error both lead back to the check of the stop flag.
        if (poll(&waiting, 1, kPollSliceMs) <= 0) {
            continue;
        }
        const int socket = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0) {
            continue;
        }
        // A client that stalls in the handshake or stops reading cannot hold the server.
        timeval limit{2, 0};
        setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        // Runs to its end before the next accept, so a connection that is never answered holds up
        // all others until its client leaves or the server stops.
        HandleConnection(socket);
        close(socket);
    }
}

bool TestWebServer::PeerGoneWithin(int socket, int milliseconds) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < deadline) {
        // Stopping counts as the peer being gone, so the paced answers need only one condition to
        // end on.
        if (stopping_) {
            return true;
        }
        // The client sends nothing after its request; anything readable is its close.
        pollfd waiting{socket, POLLIN, 0};
        if (poll(&waiting, 1, kPollSliceMs) > 0) {
            return true;
        }
    }
    return stopping_;
}

void TestWebServer::HandleConnection(int socket) {
    std::unique_ptr<SSL, decltype(&SSL_free)> ssl(nullptr, SSL_free);
    if (tls_) {
        ssl.reset(SSL_new(tls_->context));
        SSL_set_fd(ssl.get(), socket);
        // Fails, for example, when the client refuses the certificate; the request is then not
        // recorded. Clearing the error queue keeps the failure from lingering on this thread for
        // the next connection.
        if (SSL_accept(ssl.get()) != 1) {
            ERR_clear_error();
            return;
        }
    }
    const auto receive = [&](char* buffer, int size) {
        return ssl ? SSL_read(ssl.get(), buffer, size) : static_cast<int>(recv(socket, buffer, size, 0));
    };
    const auto send = [&](const char* data, std::size_t size) {
        return ssl ? SSL_write(ssl.get(), data, static_cast<int>(size)) > 0
                   : ::send(socket, data, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
    };

    std::string head;
    char buffer[4096];
    // The whole text so far is searched each time, since the blank line may be split between two
    // reads.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxRequestHead) {
        const int got = receive(buffer, sizeof buffer);
        if (got <= 0) {
            return;
        }
        head.append(buffer, static_cast<std::size_t>(got));
    }
    // In "GET /a HTTP/1.1" the first space is at 3, so the path starts at 4; the next space is at
    // 6, which gives two characters, "/a".
    const std::size_t pathStart = head.find(' ') + 1;
    const std::string path = head.substr(pathStart, head.find(' ', pathStart) - pathStart);
    TestResponse response = Page(404, "<html><body><h1>404 Not Found</h1></body></html>");
    {
        // The request is recorded before any answer goes out, so a client that has its reply will
        // find it in Requests. The response is copied so that the lock is not held during a slow
        // send.
        std::lock_guard lock(mutex_);
        requests_.push_back(head);
        if (const auto found = responses_.find(path); found != responses_.end()) {
            response = found->second;
        }
    }
    const std::string reply = Render(response);
    switch (response.pace) {
    case Pace::AtOnce:
        send(reply.data(), reply.size());
        break;
    case Pace::Never:
        // The wait happens in the condition: each round lasts up to a second and ends early when
        // the client leaves or the server stops.
        while (!PeerGoneWithin(socket, 1000)) {
        }
        break;
    case Pace::OneBytePerSecond:
        for (const char byte : reply) {
            // One call serves as both the pause between bytes and the check that the client is
            // still there.
            if (!send(&byte, 1) || PeerGoneWithin(socket, 1000)) {
                break;
            }
        }
        break;
    }
    if (ssl) {
        SSL_shutdown(ssl.get());
    }
}

ClosedPort::ClosedPort() : socket_(LoopbackSocket(port_)) {}

ClosedPort::~ClosedPort() {
    close(socket_);
}

std::string ClosedPort::Address(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
}

} // namespace testweb
