// A session bus of the test's own (dbus-daemon with a configuration that activates nothing) and a stand-in
// for the desktop portal's file chooser on it, answering every request the same way.
#pragma once

#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gio/gio.h>

namespace platformtest {

class PrivateSessionBus {
public:
    // Starts the daemon; Address() stays empty when it cannot be started.
    explicit PrivateSessionBus(const std::filesystem::path& folder);
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;
    const std::string& Address() const { return address; }
    const std::string& Problem() const { return problem; }

private:
    std::string address;
    std::string problem;
    int processId = 0;
};

struct PortalRequest {
    std::string method; // "OpenFile" or "SaveFile"
    std::string title;
    std::string currentFolder; // SaveFile's current_folder, when given
    std::string filters;       // the filters option as GVariant text, when given
};

class FakePortal {
public:
    explicit FakePortal(const std::string& busAddress);
    ~FakePortal();
    FakePortal(const FakePortal&) = delete;
    FakePortal& operator=(const FakePortal&) = delete;

    // False when the portal's name could not be taken on the bus.
    bool Ready() const { return ready; }
    // The next requests are answered with this response code (0 chosen, 1 cancelled, 2 failed) and these
    // uris; until then, with a cancel.
    void SetAnswer(unsigned response, std::vector<std::string> uris);
    std::vector<PortalRequest> Requests() const;

private:
    void Serve(const std::string& busAddress, std::promise<bool> started);
    static void HandleCall(GDBusConnection* connection, const gchar* sender, const gchar* objectPath,
                           const gchar* interfaceName, const gchar* methodName, GVariant* parameters,
                           GDBusMethodInvocation* invocation, gpointer self);
    static GVariant* GetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                 GError**, gpointer);

    unsigned response = 1;
    std::vector<std::string> uris;
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    bool ready = false;
    mutable std::mutex mutex;
    std::vector<PortalRequest> requests;
    std::thread server;
};

} // namespace platformtest
