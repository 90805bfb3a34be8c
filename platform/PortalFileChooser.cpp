// The portal's file chooser: a probe that never starts a bus, then one request run to its answer on a main
// context of the calling thread's own. GLib's warnings go to the log, not the terminal.
#include "platform/PortalFileChooser.h"

#include <libportal/portal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "core/Log.h"

namespace platform {
namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kFileChooserInterface = "org.freedesktop.portal.FileChooser";
// A portal that is installed starts on the first call; one that does not answer by then is not used.
constexpr int kProbeTimeoutMilliseconds = 3000;

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct VariantUnref {
    void operator()(GVariant* variant) const { g_variant_unref(variant); }
};
struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
struct ContextUnref {
    void operator()(GMainContext* context) const { g_main_context_unref(context); }
};
struct LoopUnref {
    void operator()(GMainLoop* loop) const { g_main_loop_unref(loop); }
};
struct Free {
    void operator()(gpointer memory) const { g_free(memory); }
};
template <typename T> using ObjectPointer = std::unique_ptr<T, ObjectUnref>;
using VariantPointer = std::unique_ptr<GVariant, VariantUnref>;
using ErrorPointer = std::unique_ptr<GError, ErrorFree>;

// The GError out-parameter of a GLib call, owned.
class ErrorSlot {
public:
    GError** Out() { return &error; }
    ~ErrorSlot() { ErrorPointer owned(error); }
    const char* Message() const { return error != nullptr ? error->message : "no reason given"; }
    bool Is(GQuark domain, int code) const { return g_error_matches(error, domain, code); }

private:
    GError* error = nullptr;
};

// The calling thread's own main context for as long as a request runs.
class ThreadContext {
public:
    ThreadContext() : context(g_main_context_new()) { g_main_context_push_thread_default(context.get()); }
    ~ThreadContext() { g_main_context_pop_thread_default(context.get()); }
    ThreadContext(const ThreadContext&) = delete;
    ThreadContext& operator=(const ThreadContext&) = delete;
    GMainContext* get() const { return context.get(); }

private:
    std::unique_ptr<GMainContext, ContextUnref> context;
};

void ForwardToLog(const gchar* domain, GLogLevelFlags, const gchar* message, gpointer) {
    core::LogLine("%s: %s", domain != nullptr ? domain : "GLib", message);
}

// Warnings and worse of the libraries behind the portal; their debug chatter stays GLib's business.
void RouteGLibMessagesToLog() {
    static std::once_flag routed;
    std::call_once(routed, [] {
        const auto levels =
            static_cast<GLogLevelFlags>(G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING |
                                        G_LOG_LEVEL_MESSAGE | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION);
        for (const char* domain : {"libportal", "GLib-GIO", "GLib"}) {
            g_log_set_handler(domain, levels, ForwardToLog, nullptr);
        }
    });
}

// GLib would otherwise try to start a bus through X11 (dbus-launch) when none is named: slow, and not ours
// to start.
bool SessionBusNamed() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && address[0] != '\0') {
        return true;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat status {};
    return runtime != nullptr && runtime[0] == '/' &&
           stat((std::string(runtime) + "/bus").c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// The filter list as the portal takes it, a(sa(us)) with 0 for glob patterns; nothing for no filters.
VariantPointer PortalFilters(const FileDialogOptions& options) {
    const auto filters = ParseFilter(options.filter);
    if (filters.empty()) {
        return nullptr;
    }
    GVariantBuilder list;
    g_variant_builder_init(&list, G_VARIANT_TYPE("a(sa(us))"));
    for (const auto& [description, patterns] : filters) {
        GVariantBuilder globs;
        g_variant_builder_init(&globs, G_VARIANT_TYPE("a(us)"));
        for (const std::string& pattern : patterns) {
            g_variant_builder_add(&globs, "(us)", 0u, pattern.c_str());
        }
        g_variant_builder_add(&list, "(sa(us))", description.c_str(), &globs);
    }
    return VariantPointer(g_variant_ref_sink(g_variant_builder_end(&list)));
}

struct PendingRequest {
    DialogPurpose purpose;
    GMainLoop* loop;
    VariantPointer reply;
    ErrorSlot error;
};

void RequestFinished(GObject* source, GAsyncResult* result, gpointer data) {
    auto* request = static_cast<PendingRequest*>(data);
    XdpPortal* portal = XDP_PORTAL(source);
    request->reply.reset(request->purpose == DialogPurpose::Open
                             ? xdp_portal_open_file_finish(portal, result, request->error.Out())
                             : xdp_portal_save_file_finish(portal, result, request->error.Out()));
    g_main_loop_quit(request->loop);
}

// The first of the reply's "uris" as a local path; empty when there is none.
std::string ChosenPath(GVariant* reply) {
    const gchar** uris = nullptr;
    if (!g_variant_lookup(reply, "uris", "^a&s", &uris)) {
        return {};
    }
    std::unique_ptr<const gchar*, Free> owned(uris);
    if (uris[0] == nullptr) {
        return {};
    }
    ErrorSlot error;
    std::unique_ptr<gchar, Free> path(g_filename_from_uri(uris[0], nullptr, error.Out()));
    if (!path) {
        core::LogLine("File dialog: the portal chose %s, which is no local file (%s)", uris[0],
                      error.Message());
        return {};
    }
    return path.get();
}

} // namespace

bool PortalFileChooserAvailable() {
    if (!SessionBusNamed()) {
        core::LogLine("File dialog: no session bus, so no desktop portal");
        return false;
    }
    RouteGLibMessagesToLog();
    ErrorSlot error;
    ObjectPointer<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, error.Out()));
    if (!bus) {
        core::LogLine("File dialog: the session bus cannot be reached (%s)", error.Message());
        return false;
    }
    // The tool runs on when the bus goes away; only the portal is lost.
    g_dbus_connection_set_exit_on_close(bus.get(), FALSE);
    VariantPointer version(g_dbus_connection_call_sync(
        bus.get(), kPortalName, kPortalPath, "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", kFileChooserInterface, "version"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NONE, kProbeTimeoutMilliseconds, nullptr, error.Out()));
    if (!version) {
        core::LogLine("File dialog: no desktop portal file chooser (%s)", error.Message());
        return false;
    }
    return true;
}

std::optional<FileDialogResult> RunPortalFileDialog(DialogPurpose purpose, const FileDialogOptions& options,
                                                    const std::filesystem::path& startFolder) {
    RouteGLibMessagesToLog();
    ThreadContext context;
    ObjectPointer<XdpPortal> portal(xdp_portal_new());
    std::unique_ptr<GMainLoop, LoopUnref> loop(g_main_loop_new(context.get(), FALSE));
    const VariantPointer filters = PortalFilters(options);
    PendingRequest request{purpose, loop.get(), nullptr, {}};
    if (purpose == DialogPurpose::Open) {
        xdp_portal_open_file(portal.get(), nullptr, kMessageCaption, filters.get(), nullptr, nullptr,
                             XDP_OPEN_FILE_FLAG_NONE, nullptr, RequestFinished, &request);
    } else {
        xdp_portal_save_file(portal.get(), nullptr, kMessageCaption, nullptr, startFolder.c_str(), nullptr,
                             filters.get(), nullptr, nullptr, XDP_SAVE_FILE_FLAG_NONE, nullptr,
                             RequestFinished, &request);
    }
    g_main_loop_run(loop.get());
    if (!request.reply) {
        if (request.error.Is(G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
            return FileDialogResult{};
        }
        core::LogLine("File dialog: the desktop portal failed (%s)", request.error.Message());
        return std::nullopt;
    }
    return ChosenFile(purpose, options, ChosenPath(request.reply.get()));
}

} // namespace platform
