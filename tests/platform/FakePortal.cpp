// The test bus and the portal stand-in: requests answered at once, as a chooser would after the player.
#include "tests/platform/FakePortal.h"

#include <signal.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/ProgramRunner.h"

namespace platformtest {
namespace {

// Runs a private D-Bus session bus and answers file chooser calls on it from a thread of its own.
// The FakePortal constructor starts Serve on that thread and waits on a promise until the portal's
// name has been asked for. From then on a GLib main loop hands incoming calls to HandleCall, until
// the destructor quits the loop and joins the thread. The prepared answer and the list of seen
// requests are shared between the test's thread and the serving one, so both sides take the mutex.
// The bus has to be running before a portal is made on its address.
constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
// GDBus checks calls against this description before handing them on, so HandleCall can unpack its
// parameters with one fixed format for both methods.
constexpr const char* kIntrospection = R"(
<node>
  <interface name="org.freedesktop.portal.FileChooser">
    <method name="OpenFile">
      <arg type="s" name="parent_window" direction="in"/><arg type="s" name="title" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/><arg type="o" name="handle" direction="out"/>
    </method>
    <method name="SaveFile">
      <arg type="s" name="parent_window" direction="in"/><arg type="s" name="title" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/><arg type="o" name="handle" direction="out"/>
    </method>
    <property name="version" type="u" access="read"/>
  </interface>
</node>)";

// Owns nothing and activates nothing: only what the test puts on it answers.
constexpr const char* kBusConfiguration = R"(<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

constexpr const char* kDaemon = "/usr/bin/dbus-daemon";

} // namespace

PrivateSessionBus::PrivateSessionBus(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const std::filesystem::path configuration = folder / "bus.conf";
    std::ofstream(configuration) << kBusConfiguration;
    // With --fork the daemon detaches and the started process ends, so the run returns while the
    // bus lives on. The printed process id is then the means of ending it.
    const platform::ProgramRun run = platform::RunAndCapture(
        {kDaemon, "--config-file=" + configuration.string(), "--fork", "--print-address=1", "--print-pid=1"});
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        // The two printed lines are told apart by content, not by order: an address like
        // "unix:path=/tmp/dbus-x" has a colon, a process id like "4711" is digits throughout.
        if (line.find(':') != std::string::npos) {
            address = line;
        } else if (!line.empty() && std::all_of(line.begin(), line.end(), ::isdigit)) {
            processId = std::stoi(line);
        }
    }
    // A run without an exit status also differs from 0 and counts as a failure, shown as -1. The
    // process id is kept, so the destructor still ends a daemon that reported one.
    if (run.exitCode != 0 || address.empty() || processId == 0) {
        problem = std::string(kDaemon) + " gave no bus (start error " + std::to_string(run.startError) +
                  ", exit status " + std::to_string(run.exitCode.value_or(-1)) + ")";
        address.clear();
    }
}

PrivateSessionBus::~PrivateSessionBus() {
    // kill with 0 would signal the test's whole process group, so a bus that never started must
    // not get that far.
    if (processId > 0) {
        kill(processId, SIGTERM);
    }
}

FakePortal::FakePortal(const std::string& busAddress)
    : context(g_main_context_new()), loop(g_main_loop_new(context, FALSE)) {
    std::promise<bool> started;
    std::future<bool> result = started.get_future();
    server = std::thread(&FakePortal::Serve, this, busAddress, std::move(started));
    // Blocks until Serve has reported; it sets the promise on its early return as well, so a
    // failed connection cannot leave the constructor waiting.
    ready = result.get();
}

FakePortal::~FakePortal() {
    // Through the context, so that a loop not yet running still ends once it runs.
    g_main_context_invoke(
        context,
        [](gpointer data) {
            g_main_loop_quit(static_cast<GMainLoop*>(data));
            return G_SOURCE_REMOVE;
        },
        loop);
    // Serve uses the loop and context until it returns, so both may be released after the join and
    // not before.
    server.join();
    g_main_loop_unref(loop);
    g_main_context_unref(context);
}

void FakePortal::SetAnswer(unsigned newResponse, std::vector<std::string> newUris) {
    std::lock_guard lock(mutex);
    // Code and uris change under one lock, so HandleCall cannot pair a new code with old uris.
    response = newResponse;
    uris = std::move(newUris);
}

std::vector<PortalRequest> FakePortal::Requests() const {
    std::lock_guard lock(mutex);
    return requests;
}

void FakePortal::Serve(const std::string& busAddress, std::promise<bool> started) {
    // GDBus delivers calls to the context that is the thread's default at registration. Without
    // this they would go to the global context, which this loop does not run.
    g_main_context_push_thread_default(context);
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        busAddress.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (connection == nullptr) {
        started.set_value(false);
        g_main_context_pop_thread_default(context);
        return;
    }
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    GDBusInterfaceVTable vtable{};
    vtable.method_call = &FakePortal::HandleCall;
    vtable.get_property = &FakePortal::GetProperty;
    // The object is registered before the name is requested, so a client that sees the name
    // already finds the file chooser there.
    const guint registration = g_dbus_connection_register_object(connection, kPortalPath, node->interfaces[0],
                                                                 &vtable, this, nullptr, nullptr);
    constexpr guint kDoNotQueue = 4;
    constexpr guint kPrimaryOwner = 1;
    GVariant* reply = g_dbus_connection_call_sync(
        connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", kPortalName, kDoNotQueue), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1,
        nullptr, nullptr);
    // Stays 0 when the request itself fails, which reports not ready just like a name held by
    // someone else.
    guint owner = 0;
    if (reply != nullptr) {
        g_variant_get(reply, "(u)", &owner);
        g_variant_unref(reply);
    }
    started.set_value(owner == kPrimaryOwner);
    // Runs even when the name was not obtained, so the destructor ends the thread in the same way.
    // Calls that arrive before this point wait in the context.
    g_main_loop_run(loop);
    g_dbus_connection_unregister_object(connection, registration);
    g_dbus_node_info_unref(node);
    g_dbus_connection_close_sync(connection, nullptr, nullptr);
    g_object_unref(connection);
    g_main_context_pop_thread_default(context);
}

void FakePortal::HandleCall(GDBusConnection* connection, const gchar* sender, const gchar*, const gchar*,
                            const gchar* methodName, GVariant* parameters, GDBusMethodInvocation* invocation,
                            gpointer self) {
    auto* portal = static_cast<FakePortal*>(self);
    const gchar* parent = nullptr;
    const gchar* title = nullptr;
    GVariant* options = nullptr;
    // The "&s" strings are borrowed from parameters, while "@a{sv}" hands over a reference that
    // has to be released below.
    g_variant_get(parameters, "(&s&s@a{sv})", &parent, &title, &options);
    PortalRequest seen{methodName, title, "", ""};
    if (GVariant* folder = g_variant_lookup_value(options, "current_folder", G_VARIANT_TYPE_BYTESTRING)) {
        seen.currentFolder = g_variant_get_bytestring(folder);
        g_variant_unref(folder);
    }
    if (GVariant* filters = g_variant_lookup_value(options, "filters", nullptr)) {
        gchar* text = g_variant_print(filters, FALSE);
        seen.filters = text;
        g_free(text);
        g_variant_unref(filters);
    }
    const gchar* token = "t";
    g_variant_lookup(options, "handle_token", "&s", &token);
    // The request's path is the portal's rule: the caller's unique name without ':' and with '_' for '.'.
    std::string caller = sender + 1;
    std::replace(caller.begin(), caller.end(), '.', '_');
    // Sender ":1.42" with token "abc" gives "/org/freedesktop/portal/desktop/request/1_42/abc".
    // The token may point into options, so the path is built before options is released.
    const std::string handle = std::string(kPortalPath) + "/request/" + caller + "/" + token;
    g_variant_unref(options);
    // The handle goes out before the Response signal on the same connection, so the caller knows
    // which request the signal belongs to.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", handle.c_str()));

    std::lock_guard lock(portal->mutex);
    portal->requests.push_back(seen);
    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
    // Other codes are sent with an empty dictionary, even if uris were set.
    if (portal->response == 0) {
        std::vector<const gchar*> uris;
        for (const std::string& uri : portal->uris) {
            uris.push_back(uri.c_str());
        }
        // The length -1 below makes GLib count up to this null.
        uris.push_back(nullptr);
        g_variant_builder_add(&results, "{sv}", "uris", g_variant_new_strv(uris.data(), -1));
    }
    g_dbus_connection_emit_signal(connection, sender, handle.c_str(), "org.freedesktop.portal.Request",
                                  "Response", g_variant_new("(ua{sv})", portal->response, &results), nullptr);
}

GVariant* FakePortal::GetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                  const gchar* propertyName, GError**, gpointer) {
    return std::string(propertyName) == "version" ? g_variant_new_uint32(3) : nullptr;
}

} // namespace platformtest
