/*
 * Runs the app without a window, behind a loopback HTTP server. run_http binds the port, attaches
 * the backend operations, initialises plugins, runs set-up, then blocks in the server loop until a
 * signal or the app's exit operation stops it. A POST under /__invoke/ becomes a command for the
 * App, whose result comes back through the reply callback, while GET and HEAD fetch the bridge
 * script or an asset. The signal handler reaches the server through g_server, set just for the
 * time the loop runs.
 */
#include <csignal>
#include <cstdio>

#include <fmt/format.h>

#include "common/json_read.hpp"
#include "shell/asset_request.hpp"
#include "shell/backend.hpp"
#include "shell/bridge_script.hpp"
#include "shell/http_server.hpp"

namespace app_lib::shell {

namespace {
HttpServer* g_server = nullptr;  // for the signal handler only

extern "C" void stop_on_signal(int) {
    // stop() just stores an atomic flag and writes to an eventfd, so it takes no lock that the
    // interrupted code might hold.
    if (g_server) g_server->stop();
}

HttpResponse json_response(int status, std::string body) {
    HttpResponse r;
    r.status = status;
    r.content_type = "application/json";
    r.body = std::move(body);
    return r;
}

// Calls may come only from the page this server serves: a foreign Origin or Host (another site, or a
// name rebound to 127.0.0.1) is refused.
bool from_own_origin(const HttpRequest& request, std::uint16_t port) {
    auto own = [port](std::string_view value, std::string_view scheme) {
        return value == fmt::format("{}127.0.0.1:{}", scheme, port) || value == fmt::format("{}localhost:{}", scheme, port);
    };
    if (auto origin = request.header("Origin"); origin && !own(*origin, "http://")) return false;
    if (auto host = request.header("Host"); host && !own(*host, "")) return false;
    return true;
}

void serve_invoke(App& app, HttpRequest&& request, HttpReply reply, std::uint16_t port) {
    std::string name = percent_decode(request.path().substr(std::string_view("/__invoke/").size()));
    if (!from_own_origin(request, port))
        return reply(json_response(403, json::compact(json::Json(fmt::format("Command {} not allowed by ACL", name)))));
    Payload payload;
    // Tested before the empty body, so an empty octet-stream stays an empty byte payload instead
    // of becoming a JSON object.
    if (request.header("Content-Type").value_or("").starts_with("application/octet-stream")) {
        payload = Bytes(request.body.begin(), request.body.end());
    } else if (request.body.empty()) {
        // Empty text is not valid JSON, so a command sent without arguments gets an empty object
        // here.
        payload = json::Json::object();
    } else {
        auto parsed = json::parse_value(request.body);
        if (!parsed)
            return reply(json_response(400, json::compact(json::Json(fmt::format("the body of {} is not valid JSON", name)))));
        payload = std::move(*parsed);
    }
    // The callback owns the reply, so the command may finish after this function has returned; the
    // server queues the response and wakes its loop.
    app.invoke(Invoke{std::move(name), std::move(payload), "main", true, [reply = std::move(reply)](CommandResult result) mutable {
                          if (result) reply(json_response(200, json::compact(*result)));
                          else reply(json_response(400, json::compact(json::Json(result.error()))));
                      }});
}
}  // namespace

RunResult run_http(std::shared_ptr<App> app, std::uint16_t port) {
    auto server = HttpServer::bind_loopback(port);
    if (!server) return std::unexpected(run_error_message(server.error()));
    // Read back from the socket, because port 0 lets the system choose one.
    const std::uint16_t bound = (*server)->port();

    // Stays 0 when a signal ends the loop; the exit operation overwrites it.
    int exit_status = 0;
    // Kept until the process ends: task replies may still arrive after the loop has stopped.
    HttpServer& srv = *server->release();
    app->attach(BackendOps{
        .has_window = [](std::string_view) { return false; },  // no window: "show" finds none
        .show_window = {},
        .focus_window = {},
        .add_tray_icon = [](const TrayIcon&) { return Status{}; },
        .exit = [&](int status) { exit_status = status, srv.stop(); },
    });
    if (auto started = app->initialise_plugins(); !started) return std::unexpected(run_error_message(started.error()));
    if (auto setup = app->run_setup(); !setup) return std::unexpected(setup_error_message(setup.error()));
    // Only now is the server up: a script waiting for this line must not be told so before a start-up
    // failure ends the process.
    std::fputs(fmt::format("listening on http://127.0.0.1:{}\n", bound).c_str(), stdout);
    // Stdout is fully buffered when piped, so without the flush a waiting script would not see the
    // line.
    std::fflush(stdout);

    // Set before the handlers are installed, so the first signal already finds the server.
    g_server = &srv;
    struct sigaction action {};
    action.sa_handler = stop_on_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    const std::string origin = fmt::format("http://127.0.0.1:{}", bound);
    const std::string bridge = bridge_script(BridgeTransport::HttpInvoke) + app->page_scripts();
    srv.run([&](HttpRequest&& request, HttpReply reply) {
        const bool head = request.method == "HEAD";
        // Comes before the method check, so a POST to another path falls through to the 405.
        if (request.method == "POST" && request.path().starts_with("/__invoke/"))
            return serve_invoke(*app, std::move(request), std::move(reply), bound);
        if (request.method != "GET" && !head) {
            HttpResponse r;
            r.status = 405;
            r.headers.emplace_back("Allow", "GET, HEAD, POST");
            r.body = "method not allowed";
            return reply(std::move(r));
        }
        HttpResponse r;
        if (request.path() == "/__bridge.js") {
            r.content_type = "text/javascript";
            r.body = bridge;
        } else {
            auto asset = answer_asset_request(app->context().assets, request.path(), origin);
            r.status = asset.status;
            r.content_type = std::move(asset.content_type);
            r.headers = std::move(asset.headers);
            r.body = std::move(asset.body);
        }
        // The body is still filled in for HEAD, so Content-Length gives the size a GET would
        // return.
        r.head_only = head;
        reply(std::move(r));
    });
    g_server = nullptr;
    return exit_status;
}

}  // namespace app_lib::shell
