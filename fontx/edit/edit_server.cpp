#include "edit_server.h"

#include "verbs.h"

#include <httplib.h>

#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/random.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <regex>
#include <string>
#include <thread>

extern "C" char **environ;

// The page, built into the program from page/.
extern const unsigned char EDIT_PAGE_HTML[], EDIT_PAGE_CSS[], EDIT_PAGE_JS[];
extern const std::size_t EDIT_PAGE_HTML_SIZE, EDIT_PAGE_CSS_SIZE, EDIT_PAGE_JS_SIZE;

namespace {

using httplib::Request;
using httplib::Response;
using httplib::Server;

// What every handler shares, under one lock.
struct S_SERVING {
    std::vector<S_EDIT_FONT> *fonts;
    std::mutex lock;
    std::string token;
    // The browser's address carries this instead of the token, which then
    // is in no command line; the page trades it once for the token.
    std::string launch;
    bool launched = false;
    std::vector<std::string> hosts; // the Host headers of this server's own addresses
};

// 128 bits from the system's random source, in hexadecimal.
bool make_token(std::string *token)
{
    unsigned char bits[16];
    std::size_t got = 0;
    while (got < sizeof bits) {
        ssize_t n = getrandom(bits + got, sizeof bits - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    if (got < sizeof bits) {
        int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        got = 0;
        while (got < sizeof bits) {
            ssize_t n = read(fd, bits + got, sizeof bits - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        close(fd);
        if (got < sizeof bits)
            return false;
    }
    static const char digits[] = "0123456789abcdef";
    token->clear();
    for (unsigned char b : bits) {
        *token += digits[b >> 4];
        *token += digits[b & 15];
    }
    return true;
}

// Compared in a time that does not tell how much of it matched.
bool token_matches(const std::string &given, const std::string &token)
{
    unsigned char differ = given.size() == token.size() ? 0 : 1;
    for (std::size_t i = 0; i < token.size(); i++)
        differ |= static_cast<unsigned char>(token[i] ^ (i < given.size() ? given[i] : 0));
    return differ == 0;
}

void send(Response &res, const S_ANSWER &a)
{
    res.status = a.status;
    res.set_content(a.body, a.type);
}

void send_error(Response &res, int status, const std::string &message) { send(res, error_answer(status, message)); }

// The font of the path's ID, or nullptr having answered 404.
S_EDIT_FONT *font_of(S_SERVING &s, const std::string &id, Response &res)
{
    long n;
    if (!parse_whole(id, 0, static_cast<long>(s.fonts->size()) - 1, &n)) {
        send_error(res, 404, "there is no font " + id);
        return nullptr;
    }
    return &(*s.fonts)[static_cast<std::size_t>(n)];
}

void serve_page(Server &server, const char *path, const unsigned char *bytes, std::size_t size, const char *type)
{
    std::string content(reinterpret_cast<const char *>(bytes), size);
    server.Get(path, [content, type](const Request &, Response &res) {
        // Nothing but this server's own files, nothing framed, no referrer
        // that would carry the token elsewhere.
        res.set_header("Content-Security-Policy", "default-src 'none'; script-src 'self'; style-src 'self'; "
                                                  "img-src 'self' blob: data:; connect-src 'self'; frame-ancestors 'none'");
        res.set_content(content, type);
    });
}

// The routes of the API whose requests carry a body.
const char *const LAUNCH_ROUTE = "/api/launch";
const char *const GLYPH_ROUTE = R"(/api/fonts/([^/]+)/glyphs/([^/]+))";
const char *const SAVE_ROUTE = R"(/api/fonts/([^/]+)/save)";

bool takes_body(const Request &req)
{
    static const std::regex glyph(GLYPH_ROUTE), save(SAVE_ROUTE);
    return (req.method == "PUT" && std::regex_match(req.path, glyph)) ||
           (req.method == "POST" && std::regex_match(req.path, save));
}

std::string lower(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The media type of a Content-Type, without its parameters, in lower case.
std::string media_type(const std::string &type)
{
    std::string t = type.substr(0, type.find(';'));
    std::size_t first = t.find_first_not_of(" \t"), last = t.find_last_not_of(" \t");
    return first == std::string::npos ? "" : lower(t.substr(first, last - first + 1));
}

// Whether req is refused before its body is read, having answered why: a
// Host not this server's (no DNS rebinding), an API request without the
// token, and a body where none is taken, sent in chunks or of no length
// given, too large, or not JSON. The library reads a body whole, chunks
// without end, before any route sees it; and a refused body stays unread,
// its connection closed after the answer.
bool refused(const S_SERVING &s, const Request &req, Response &res)
{
    std::string host = lower(req.get_header_value("Host"));
    bool own = false;
    for (const std::string &h : s.hosts)
        own = own || host == h;
    if (!own) {
        send_error(res, 403, "the Host header is not this server's address");
        return true;
    }
    if (req.path.compare(0, 5, "/api/") == 0 && !(req.method == "POST" && req.path == LAUNCH_ROUTE) &&
        !token_matches(req.get_header_value("X-Fontx-Token"), s.token)) {
        send_error(res, 403, "the X-Fontx-Token header does not hold this server's token");
        return true;
    }
    bool chunked = req.has_header("Transfer-Encoding");
    std::string length = req.get_header_value("Content-Length");
    bool body = chunked || (!length.empty() && length.find_first_not_of('0') != std::string::npos);
    if (body && !takes_body(req)) {
        send_error(res, 400, req.method + " " + req.path + " takes no body");
        return true;
    }
    if (chunked) {
        send_error(res, 411, "give the body's length (Content-Length), not a body sent in chunks");
        return true;
    }
    if (length.empty() && (req.method == "POST" || req.method == "PUT")) {
        send_error(res, 411, "give the body's length: Content-Length, 0 for none");
        return true;
    }
    if (!length.empty() && length.find_first_not_of("0123456789") != std::string::npos) {
        send_error(res, 400, "the Content-Length is not a number");
        return true;
    }
    std::size_t digits = length.size() - std::min(length.size(), length.find_first_not_of('0'));
    if (digits > 7 || (digits > 0 && std::stoul(length) > EDIT_BODY_MAX)) {
        send_error(res, 413, "the body is larger than " + std::to_string(EDIT_BODY_MAX >> 20) + " MiB");
        return true;
    }
    std::string type = media_type(req.get_header_value("Content-Type"));
    if (body && !type.empty() && type != "application/json") {
        send_error(res, 415, "the body is " + type + ": give it as JSON, with Content-Type: application/json");
        return true;
    }
    return false;
}

void routes(Server &server, S_SERVING &s)
{
    server.set_payload_max_length(EDIT_BODY_MAX);
    server.set_keep_alive_timeout(1); // a stop waits for the connections kept open
    // One request a connection: the body of a request refused unread is
    // never read as the next request, and no idle connection holds one of
    // the library's threads.
    server.set_keep_alive_max_count(1);
    // The library's default shares the port (SO_REUSEPORT) with any other
    // server of this user on it, which would take some of the requests. An
    // answer goes out at once, not after the client's delayed ACK: the
    // connections accepted inherit TCP_NODELAY.
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    });
    // Every request is judged on its headers, before its body is read; a
    // client that asks first (Expect: 100-continue) hears of a refusal
    // before it sends the body.
    server.set_expect_100_continue_handler([&s](const Request &req, Response &res) {
        return refused(s, req, res) ? res.status : 100;
    });
    server.set_pre_routing_handler([&s](const Request &req, Response &res) -> Server::HandlerResponse {
        // Nothing that lets another origin read an answer.
        res.set_header("Cache-Control", "no-store");
        res.set_header("X-Content-Type-Options", "nosniff");
        res.set_header("Referrer-Policy", "no-referrer");
        return refused(s, req, res) ? Server::HandlerResponse::Handled : Server::HandlerResponse::Unhandled;
    });
    // What an answer took goes back to the system once it is sent: a large
    // one (the list of a font's glyphs) would stay with the heap.
    server.set_post_routing_handler([](const Request &, Response &) { malloc_trim(0); });
    server.set_error_handler(Server::HandlerWithResponse([](const Request &, Response &res) {
        if (!res.body.empty())
            return Server::HandlerResponse::Unhandled;
        if (res.status == 413)
            send_error(res, 413, "the body is larger than " + std::to_string(EDIT_BODY_MAX >> 20) + " MiB");
        else if (res.status == 404)
            send_error(res, 404, "nothing is here");
        else
            send_error(res, res.status, "the request was refused");
        return Server::HandlerResponse::Handled;
    }));

    serve_page(server, "/", EDIT_PAGE_HTML, EDIT_PAGE_HTML_SIZE, "text/html; charset=utf-8");
    serve_page(server, "/edit.css", EDIT_PAGE_CSS, EDIT_PAGE_CSS_SIZE, "text/css; charset=utf-8");
    serve_page(server, "/edit.js", EDIT_PAGE_JS, EDIT_PAGE_JS_SIZE, "text/javascript; charset=utf-8");

    server.Get("/api/fonts", [&s](const Request &, Response &res) {
        std::lock_guard<std::mutex> hold(s.lock);
        send(res, fonts_answer(*s.fonts));
    });
    server.Get(R"(/api/fonts/([^/]+)/bitmaps)", [&s](const Request &req, Response &res) {
        std::lock_guard<std::mutex> hold(s.lock);
        if (S_EDIT_FONT *f = font_of(s, req.matches[1], res))
            send(res, bitmaps_answer(*f));
    });
    const char *glyph = GLYPH_ROUTE;
    server.Get(glyph, [&s](const Request &req, Response &res) {
        std::lock_guard<std::mutex> hold(s.lock);
        if (S_EDIT_FONT *f = font_of(s, req.matches[1], res))
            send(res, glyph_answer(*f, req.matches[2]));
    });
    server.Put(glyph, [&s](const Request &req, Response &res) {
        std::lock_guard<std::mutex> hold(s.lock);
        if (S_EDIT_FONT *f = font_of(s, req.matches[1], res))
            send(res, put_glyph(*f, req.matches[2], req.body));
    });
    server.Delete(glyph, [&s](const Request &req, Response &res) {
        std::lock_guard<std::mutex> hold(s.lock);
        if (S_EDIT_FONT *f = font_of(s, req.matches[1], res))
            send(res, delete_glyph(*f, req.matches[2]));
    });
    server.Get(R"(/api/fonts/([^/]+)/code)", [&s](const Request &req, Response &res) {
        std::lock_guard<std::mutex> hold(s.lock);
        if (S_EDIT_FONT *f = font_of(s, req.matches[1], res))
            send(res, code_answer(*f, req.get_param_value("char")));
    });
    server.Post(SAVE_ROUTE, [&s](const Request &req, Response &res) {
        std::lock_guard<std::mutex> hold(s.lock);
        if (S_EDIT_FONT *f = font_of(s, req.matches[1], res))
            send(res, save_font(*f, req.body));
    });
    server.Get("/api/render", [&s](const Request &req, Response &res) {
        std::lock_guard<std::mutex> hold(s.lock);
        send(res, render_answer(*s.fonts, req.get_param_value("text"), req.get_param_value("scale")));
    });
    // The launch code of the browser's address, in X-Fontx-Launch, gives
    // the token, once.
    server.Post(LAUNCH_ROUTE, [&s](const Request &req, Response &res) {
        std::lock_guard<std::mutex> hold(s.lock);
        if (s.launched || !token_matches(req.get_header_value("X-Fontx-Launch"), s.launch)) {
            send_error(res, 403,
                       s.launched ? "this launch code was used already: open the address fontx edit printed"
                                  : "the X-Fontx-Launch header does not hold this server's launch code");
            return;
        }
        s.launched = true;
        res.set_content("{\"token\":\"" + s.token + "\"}", "application/json");
    });
    // Quit stops the server as SIGTERM does: the watcher takes the signal.
    server.Post("/api/quit", [](const Request &, Response &res) {
        res.set_content("{\"quitting\":true}", "application/json");
        kill(getpid(), SIGTERM);
    });
}

// Opens url in the desktop's browser through xdg-open, without a shell,
// its output kept off ours; a failure is said, and the address stands.
// It and the browser it may start are a session of their own, out of our
// terminal's reach (a Ctrl-C meant for fontx), with the signals' default
// actions, not the SIGPIPE ignored that the server's library set.
void open_in_browser(const std::string &url)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP})
        sigaddset(&defaults, sig);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
    char *args[] = {const_cast<char *>("xdg-open"), const_cast<char *>(url.c_str()), nullptr};
    pid_t pid;
    int err = posix_spawnp(&pid, "xdg-open", &actions, &attr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (err != 0) {
        say("cannot run xdg-open (" + std::string(std::strerror(err)) + "): open the address above in a browser");
        return;
    }
    // xdg-open may wait for the browser: it is reaped aside.
    std::thread([pid]() {
        int status;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

} // namespace

int serve_fonts(std::vector<S_EDIT_FONT> &fonts, int port, bool open_browser)
{
    S_SERVING s;
    s.fonts = &fonts;
    if (!make_token(&s.token) || !make_token(&s.launch)) {
        say("the system's random source cannot be read: no token for the page");
        return 1;
    }
    // One heap for the server's threads, which take turns at the fonts
    // anyway: a heap of each thread's own would keep the buffers of the
    // large answers it made, and the memory grow with the threads.
    mallopt(M_ARENA_MAX, 1);
    // The signals that stop the server are taken by a watcher thread, never
    // by a handler: every thread, the server's own among them, blocks them.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);

    Server v4, v6;
    routes(v4, s);
    routes(v6, s);
    if (port == 0) {
        port = v4.bind_to_any_port("127.0.0.1");
        if (port < 0) {
            say("cannot listen on 127.0.0.1: " + std::string(std::strerror(errno)));
            return 1;
        }
    } else if (!v4.bind_to_port("127.0.0.1", port)) {
        say("cannot listen on 127.0.0.1 port " + std::to_string(port) + ": it may be in use; try another --port");
        return 1;
    }
    // ::1 on the same port where the machine has it; 127.0.0.1 serves alone
    // where it has not, or where the port is taken there.
    bool six = v6.bind_to_port("::1", port);
    std::string p = std::to_string(port);
    s.hosts = {"127.0.0.1:" + p, "localhost:" + p, "[::1]:" + p};
    // A browser sends no port in Host for port 80, HTTP's own.
    if (port == 80)
        s.hosts.insert(s.hosts.end(), {"127.0.0.1", "localhost", "[::1]"});

    std::string url = "http://127.0.0.1:" + p + "/?token=" + s.token;
    std::printf("fontx edit: %s\n", url.c_str());
    std::fflush(stdout);
    if (open_browser)
        open_in_browser("http://127.0.0.1:" + p + "/?launch=" + s.launch);

    std::atomic<bool> done(false), stopping(false);
    std::thread watcher([&]() {
        int sig;
        while (sigwait(&stops, &sig) != 0) {
        }
        stopping = true;
        // A stop before a server runs would be lost: it is given until both end.
        while (!done) {
            v4.stop();
            v6.stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    std::thread listen6;
    if (six)
        listen6 = std::thread([&v6]() { v6.listen_after_bind(); });
    bool listened = v4.listen_after_bind();
    if (!stopping) {
        // The server ended by itself: the watcher is woken to end too.
        v6.stop();
        kill(getpid(), SIGTERM);
    }
    if (listen6.joinable())
        listen6.join();
    done = true;
    watcher.join();
    if (!listened && !stopping)
        say("the server stopped: " + std::string(std::strerror(errno)));

    int status = 0;
    for (const S_EDIT_FONT &f : fonts)
        if (f.unsaved) {
            say(f.path, "has edits that were not saved");
            status = 1;
        }
    return status;
}
