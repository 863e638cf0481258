// Sends recognition datagrams at a running Voxmira, paced or as fast as the network
// takes them, and watches the program meanwhile, once a second: resident memory, CPU
// use, and how long its window takes to answer the X window manager's ping
// (_NET_WM_PING, answered by the toolkit on the user-interface thread, so the time is
// what a user waits for the window to react). bench/datagram_flood.sh sets the stage.
//
//   bench_datagramflood --pid PID --to ADDR:PORT [--rate PER_SECOND] [--size BYTES]
//                       [--seconds S] [--after S] [--netns FILE]
//
// --rate 0 floods. --netns makes the sending socket in that network namespace (a file
// such as /run/netns/NAME), so the datagrams can come from another host. Each
// datagram is "P", a running number and letters up to --size bytes.

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Options
{
    int pid = 0;
    std::string address;
    int port = 0;
    double rate = 450;
    int size = 8000;
    double seconds = 10;
    double after = 30;
    std::string netns;
};

[[noreturn]] void usage(const char* message)
{
    std::fprintf(stderr, "bench_datagramflood: %s\n", message);
    std::fprintf(stderr, "usage: bench_datagramflood --pid PID --to ADDR:PORT [--rate N] [--size BYTES]"
                         " [--seconds S] [--after S] [--netns FILE]\n");
    std::exit(2);
}

Options parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string key = argv[i];
        if (i + 1 >= argc) usage("a switch lacks its value");
        const std::string value = argv[++i];
        if (key == "--pid") {
            o.pid = std::atoi(value.c_str());
        } else if (key == "--to") {
            const auto colon = value.rfind(':');
            if (colon == std::string::npos) usage("--to wants ADDR:PORT");
            o.address = value.substr(0, colon);
            o.port = std::atoi(value.c_str() + colon + 1);
        } else if (key == "--rate") {
            o.rate = std::atof(value.c_str());
        } else if (key == "--size") {
            o.size = std::max(2, std::atoi(value.c_str()));
        } else if (key == "--seconds") {
            o.seconds = std::atof(value.c_str());
        } else if (key == "--after") {
            o.after = std::atof(value.c_str());
        } else if (key == "--netns") {
            o.netns = value;
        } else {
            usage(("unknown switch " + key).c_str());
        }
    }
    if (o.pid <= 0 || o.address.empty() || o.port <= 0) usage("--pid and --to are needed");
    return o;
}

// A UDP socket made in the given network namespace (or the current one).
int makeSocket(const std::string& netns)
{
    int home = -1;
    if (!netns.empty()) {
        home = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        const int target = open(netns.c_str(), O_RDONLY | O_CLOEXEC);
        if (home < 0 || target < 0 || setns(target, CLONE_NEWNET) != 0) {
            std::perror("bench_datagramflood: network namespace");
            std::exit(1);
        }
        close(target);
    }
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (home >= 0) {
        setns(home, CLONE_NEWNET);
        close(home);
    }
    if (fd < 0) {
        std::perror("bench_datagramflood: socket");
        std::exit(1);
    }
    return fd;
}

struct SendCounts
{
    std::atomic<long> sent{0};
    std::atomic<long> failed{0};
    std::atomic<bool> done{false};
};

void sendDatagrams(const Options& o, int fd, SendCounts& counts)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(o.port));
    if (inet_pton(AF_INET, o.address.c_str(), &to.sin_addr) != 1) usage("--to wants an IPv4 address");

    const auto start = Clock::now();
    const auto end = start + std::chrono::duration<double>(o.seconds);
    for (long n = 0;; ++n) {
        const auto now = Clock::now();
        if (now >= end) break;
        if (o.rate > 0) {
            const auto due = start + std::chrono::duration<double>(n / o.rate);
            if (due > now) std::this_thread::sleep_until(due);
        }
        std::string datagram = "P" + std::to_string(n) + ' ';
        datagram.resize(static_cast<size_t>(o.size), static_cast<char>('a' + n % 26));
        if (sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0)
            counts.failed.fetch_add(1, std::memory_order_relaxed);
        else
            counts.sent.fetch_add(1, std::memory_order_relaxed);
    }
    counts.done = true;
}

// Resident memory in MB and CPU time in seconds of the process.
double residentMb(int pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

double cpuSeconds(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoul(field);
        if (i == 15) stime = std::stoul(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// Pings the program's window through the X server and collects the answers.
class WindowPinger
{
public:
    explicit WindowPinger(int pid) : pid_(pid)
    {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_)) {
            std::fprintf(stderr, "bench_datagramflood: no X display, pings are left out\n");
            connection_ = nullptr;
            return;
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY; // the toolkit answers with this mask
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        protocols_ = atom("WM_PROTOCOLS");
        ping_ = atom("_NET_WM_PING");
        pidAtom_ = atom("_NET_WM_PID");
    }

    ~WindowPinger()
    {
        if (connection_) xcb_disconnect(connection_);
    }

    bool findWindow(double timeoutSeconds)
    {
        if (!connection_) return false;
        const auto end = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
        while (Clock::now() < end) {
            if (auto window = programWindow()) {
                window_ = *window;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return false;
    }

    void ping(long number)
    {
        if (!window_) return;
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window_;
        event.type = protocols_;
        event.data.data32[0] = ping_;
        event.data.data32[1] = static_cast<uint32_t>(number);
        event.data.data32[2] = window_;
        sentAt_[number] = Clock::now();
        xcb_send_event(connection_, 0, window_, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(connection_);
    }

    // Waits until the deadline for answers; returns the answer times in ms by ping number.
    std::map<long, double> collect(Clock::time_point deadline)
    {
        std::map<long, double> answered;
        if (!connection_) {
            std::this_thread::sleep_until(deadline);
            return answered;
        }
        pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                    auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                    const long number = message->data.data32[1];
                    if (message->type == protocols_ && message->data.data32[0] == ping_ &&
                        sentAt_.count(number)) {
                        answered[number] =
                            std::chrono::duration<double, std::milli>(Clock::now() - sentAt_[number]).count();
                        sentAt_.erase(number);
                    }
                }
                std::free(event);
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return answered;
            poll(&fd, 1, static_cast<int>(left));
        }
    }

    size_t unanswered() const { return sentAt_.size(); }
    bool ready() const { return window_ != 0; }

private:
    xcb_atom_t atom(const char* name)
    {
        auto cookie = xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookie, nullptr);
        const xcb_atom_t result = reply ? reply->atom : 0;
        std::free(reply);
        return result;
    }

    // The largest viewable top-level window whose _NET_WM_PID is the program's.
    std::optional<xcb_window_t> programWindow()
    {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr);
        if (!tree) return std::nullopt;
        std::optional<xcb_window_t> best;
        int bestArea = 0;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            auto* property = xcb_get_property_reply(
                connection_, xcb_get_property(connection_, 0, children[i], pidAtom_, XCB_ATOM_CARDINAL, 0, 1),
                nullptr);
            const bool ours = property && xcb_get_property_value_length(property) == 4 &&
                              *static_cast<uint32_t*>(xcb_get_property_value(property)) == uint32_t(pid_);
            std::free(property);
            if (!ours) continue;
            auto* attributes = xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, children[i]), nullptr);
            auto* geometry =
                xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, children[i]), nullptr);
            if (attributes && geometry && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                geometry->width * geometry->height > bestArea) {
                bestArea = geometry->width * geometry->height;
                best = children[i];
            }
            std::free(attributes);
            std::free(geometry);
        }
        std::free(tree);
        return best;
    }

    int pid_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_window_t window_ = 0;
    xcb_atom_t protocols_ = 0, ping_ = 0, pidAtom_ = 0;
    std::map<long, Clock::time_point> sentAt_;
};

double percentile(std::vector<double> values, double p)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * double(values.size())))];
}

} // namespace

int main(int argc, char** argv)
{
    const Options o = parse(argc, argv);
    WindowPinger pinger(o.pid);
    if (!pinger.findWindow(20))
        std::fprintf(stderr, "bench_datagramflood: no window of process %d found, pings are left out\n",
                     o.pid);

    const int fd = makeSocket(o.netns);
    const double rssStart = residentMb(o.pid);
    double cpuBefore = cpuSeconds(o.pid);
    const std::string pace =
        o.rate > 0 ? std::to_string(static_cast<long>(o.rate)) + " per second" : "as fast as they go";
    std::printf("%d-byte datagrams to %s:%d, %s, for %.0f s, then %.0f s of watching\n", o.size,
                o.address.c_str(), o.port, pace.c_str(), o.seconds, o.after);
    std::printf("%6s %10s %9s %6s %9s\n", "t(s)", "sent", "RSS(MB)", "CPU%", "ping(ms)");

    SendCounts counts;
    std::thread sender(sendDatagrams, std::cref(o), fd, std::ref(counts));

    std::vector<double> pingsDuring, pingsAfter;
    double rssPeak = rssStart;
    double rssAtStop = rssStart;
    const auto start = Clock::now();
    const long samples = static_cast<long>(o.seconds + o.after);
    for (long second = 1; second <= samples; ++second) {
        const bool sending = !counts.done;
        pinger.ping(second);
        const auto answers = pinger.collect(start + std::chrono::seconds(second));
        for (const auto& [number, ms] : answers)
            (number <= static_cast<long>(o.seconds) ? pingsDuring : pingsAfter).push_back(ms);
        const double rss = residentMb(o.pid);
        if (rss < 0) {
            std::printf("process %d has ended\n", o.pid);
            break;
        }
        const double cpu = cpuSeconds(o.pid);
        rssPeak = std::max(rssPeak, rss);
        if (sending) rssAtStop = rss;
        const auto own = answers.find(second);
        std::printf("%6ld %10ld %9.1f %6.0f %9s\n", second, counts.sent.load(), rss, 100 * (cpu - cpuBefore),
                    own != answers.end() ? std::to_string(static_cast<int>(own->second)).c_str()
                    : pinger.ready()     ? "waiting"
                                         : "-");
        std::fflush(stdout);
        cpuBefore = cpu;
    }
    sender.join();
    close(fd);

    std::printf("\nsent %ld datagrams (%ld refused by the sending host)\n", counts.sent.load(),
                counts.failed.load());
    std::printf("RSS: %.1f MB at start, %.1f MB when sending stopped, %.1f MB peak, %.1f MB at the end\n",
                rssStart, rssAtStop, rssPeak, residentMb(o.pid));
    if (pinger.ready()) {
        std::printf("window ping while sending: median %.0f ms, 95%% %.0f ms, max %.0f ms (%zu answered)\n",
                    percentile(pingsDuring, 0.5), percentile(pingsDuring, 0.95), percentile(pingsDuring, 1.0),
                    pingsDuring.size());
        std::printf(
            "window ping afterwards:    median %.0f ms, max %.0f ms (%zu answered), %zu pings unanswered\n",
            percentile(pingsAfter, 0.5), percentile(pingsAfter, 1.0), pingsAfter.size(), pinger.unanswered());
    }
    return 0;
}
