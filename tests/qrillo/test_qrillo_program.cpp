// The real Qrillo program in an X server of the test's own (Xvfb): its first argument
// is its text, whatever it looks like, as the window caption shows.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;

pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& extraEnvironment,
            posix_spawn_file_actions_t* actions = nullptr)
{
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> environment(extraEnvironment);
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) && std::strncmp(*e, "QT_QPA_PLATFORM=", 16))
            environment.emplace_back(*e);
    std::vector<char*> envp;
    for (const std::string& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), envp.data()) == 0 ? pid : -1;
}

void end(pid_t pid)
{
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// An X server of the test's own, ended with the test.
class OwnXServer
{
public:
    OwnXServer()
    {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        // -noreset: a server reset would write the display number again, to a closed pipe.
        pid_ =
            spawn({"Xvfb", "-displayfd", "3", "-noreset", "-screen", "0", "800x600x24", "-nolisten", "tcp"},
                  {}, &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        // The number comes once the server listens, ended by a line break.
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (pid_ > 0 && c == '\n') display_ = ":" + number;
    }
    ~OwnXServer() { end(pid_); }

    const std::string& display() const { return display_; } // empty when none could be started

private:
    pid_t pid_ = -1;
    std::string display_;
};

// The caption (_NET_WM_NAME) of the shown window of a process, once it has one.
std::optional<std::string> captionOf(const std::string& display, pid_t pid)
{
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return std::nullopt;
    }
    auto atom = [&](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return a;
    };
    const xcb_atom_t pidAtom = atom("_NET_WM_PID"), nameAtom = atom("_NET_WM_NAME"),
                     utf8 = atom("UTF8_STRING");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    std::optional<std::string> caption;
    for (auto deadline = std::chrono::steady_clock::now() + 20s;
         !caption && std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(100ms)) {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
        for (int i = 0; tree && i < xcb_query_tree_children_length(tree) && !caption; ++i) {
            const xcb_window_t window = xcb_query_tree_children(tree)[i];
            auto property = [&](xcb_atom_t name, xcb_atom_t type) {
                return xcb_get_property_reply(
                    connection, xcb_get_property(connection, 0, window, name, type, 0, 1 << 20), nullptr);
            };
            xcb_get_property_reply_t* owner = property(pidAtom, XCB_ATOM_CARDINAL);
            xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, window), nullptr);
            if (owner && xcb_get_property_value_length(owner) == 4 &&
                *static_cast<uint32_t*>(xcb_get_property_value(owner)) == uint32_t(pid) && attributes &&
                attributes->map_state == XCB_MAP_STATE_VIEWABLE) {
                xcb_get_property_reply_t* name = property(nameAtom, utf8);
                if (name)
                    caption = std::string(static_cast<char*>(xcb_get_property_value(name)),
                                          size_t(xcb_get_property_value_length(name)));
                std::free(name);
            }
            std::free(owner);
            std::free(attributes);
        }
        std::free(tree);
    }
    xcb_disconnect(connection);
    return caption;
}

} // namespace

TEST(QrilloProgram, TheFirstArgumentIsTheTextWhateverItLooksLike)
{
    const OwnXServer x;
    if (x.display().empty()) GTEST_SKIP() << "no X server of the test's own could be started (Xvfb missing?)";
    const struct
    {
        std::vector<std::string> arguments;
        std::string caption;
    } cases[] = {
        {{"-reverse"}, "二维码 -reverse"},
        {{"-platform", "offscreen"}, "二维码 -platform"},
        {{"-qwindowtitle", "other"}, "二维码 -qwindowtitle"},
        {{"-style=windows"}, "二维码 -style=windows"},
        {{"r\xe9ponse"}, "二维码 r\xef\xbf\xbdponse"}, // a byte that is no UTF-8 shows as U+FFFD
        {{}, "二维码 "},
    };
    for (const auto& c : cases) {
        std::vector<std::string> command{VX_PROGRAM_DIR "/qrillo"};
        command.insert(command.end(), c.arguments.begin(), c.arguments.end());
        const pid_t qrillo = spawn(command, {"DISPLAY=" + x.display(), "QT_QPA_PLATFORM=xcb"});
        ASSERT_GT(qrillo, 0);
        const std::optional<std::string> caption = captionOf(x.display(), qrillo);
        end(qrillo);
        EXPECT_EQ(caption.value_or("(no window)"), c.caption) << command.back();
    }
}
