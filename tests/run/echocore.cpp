// A speech core that hears nothing and tells what it was given, for the tests of what
// the scoring run and vxscore hand the core. Each start appends two lines to
// "<its path>.calls" in one write: its arguments separated by tabs, then the expected
// text of "/expect:" with its line breaks as "|" ("-" without the switch, "?" when the
// file cannot be read). It reports two final sentences to "/port:N": the expected
// text's first line (or "plain recognition"), then "heard " and the sound file's path,
// and ends with status 0. Given "/words:PATH", it writes the word record of those two
// sentences there as the real core does (through a temporary file and a rename): each
// word the n-th of the recording starts at n seconds and lasts half a second. With
// VX_ECHO_WORDS=none in its environment it writes no record, with =garbage a file
// that is no word record. Built under the core's file name into a folder of its own.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string valueOf(int argc, char* argv[], const char* prefix)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0) return argv[i] + std::strlen(prefix);
    return {};
}

// The word record of the sentences, or what VX_ECHO_WORDS asks for in its place.
void writeWordTimes(const std::string& path, const std::vector<std::string>& sentences)
{
    const char* asked = std::getenv("VX_ECHO_WORDS");
    const std::string kind = asked ? asked : "";
    if (path.empty() || kind == "none") return;
    std::string record;
    int n = 0;
    for (std::size_t s = 0; s < sentences.size(); ++s) {
        std::istringstream words(sentences[s]);
        for (std::string word; words >> word; ++n)
            record += std::to_string(s + 1) + "\t" + word + "\t" + std::to_string(1000 * n) + "\t" +
                      std::to_string(1000 * n + 500) + "\t0.900\n";
    }
    if (kind == "garbage") record = "not\ta word record\n";
    const std::string temporary = path + ".part";
    std::ofstream(temporary, std::ios::binary) << record;
    std::rename(temporary.c_str(), path.c_str());
}

} // namespace

int main(int argc, char* argv[])
{
    std::string call;
    for (int i = 1; i < argc; ++i)
        call += (i > 1 ? "\t" : "") + std::string(argv[i]);
    const std::string expectPath = valueOf(argc, argv, "/expect:");
    std::string expected = "-";
    if (!expectPath.empty()) {
        std::ifstream file(expectPath, std::ios::binary);
        std::ostringstream content;
        content << file.rdbuf();
        expected = file ? content.str() : "?";
    }
    std::string shown = expected;
    for (char& c : shown)
        if (c == '\n') c = '|';
    const std::string record = call + "\n" + shown + "\n";
    const int log = open((std::string(argv[0]) + ".calls").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (log >= 0) {
        (void)!write(log, record.data(), record.size());
        close(log);
    }

    const std::string firstLine = expected.size() > 1 && expected != "-"
                                      ? expected.substr(0, expected.find('\n'))
                                      : "plain recognition";
    const int sock = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<unsigned short>(std::atoi(valueOf(argc, argv, "/port:").c_str())));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::vector<std::string> sentences = {firstLine, "heard " + valueOf(argc, argv, "/filename:")};
    for (const std::string& sentence : sentences) {
        const std::string text = "F" + sentence;
        sendto(sock, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    writeWordTimes(valueOf(argc, argv, "/words:"), sentences);
    return 0;
}
