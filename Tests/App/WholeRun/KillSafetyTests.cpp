// Kill safety: the real executable, playing runs on one profile, is killed with SIGKILL at
// seeded pseudo-random moments, again and again. After every kill wallet.json (when there is
// one) must still parse, and its gold balance must hold at least every run's gold that the
// killed processes reported as finished, and at least the last balance they reported: a
// completed run's gold is never lost, whenever the process dies.
//
// The moments are spread over the whole life of a child and gathered round the end of its
// first run, where the wallet is written. The first child is let run to its first report to
// learn how long a run takes on this machine and build.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int Kills = 24;
constexpr double FirstReportLimitSeconds = 30.0;  // the first child's run, at most
constexpr double StartNoKillAfterSeconds = 40.0;  // no new child after this much of the test
constexpr uint32_t MomentsSeed = 20260611u;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The game's executable, built beside the test binaries in the build folder.
fs::path OrvantaExecutable() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self.parent_path() / "orvanta";
}

// One `orvanta` process with its standard output read through a pipe and its standard error
// sent to a file.
class Child {
public:
    Child(const fs::path& executable, const std::vector<std::string>& args, const fs::path& errorFile) {
        int fds[2];
        if (pipe(fds) != 0) return;
        std::vector<std::string> argv{executable.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> cargv;
        for (std::string& a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        const std::string errorPath = errorFile.string();

        _pid = fork();
        if (_pid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            const int err = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err >= 0) dup2(err, STDERR_FILENO);
            const int in = open("/dev/null", O_RDONLY);
            if (in >= 0) dup2(in, STDIN_FILENO);
            close(fds[0]);
            close(fds[1]);
            execv(cargv[0], cargv.data());
            _exit(127);
        }
        close(fds[1]);
        _out = fds[0];
        _started = Clock::now();
    }
    ~Child() {
        if (_pid > 0 && !_reaped) Kill();
        if (_out >= 0) close(_out);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return _pid > 0 && _out >= 0; }
    double Age() const { return SecondsSince(_started); }
    bool Exited() const { return _reaped; }
    int Status() const { return _status; }

    // Reads what arrives within `milliseconds`; false once the output is closed.
    bool Read(int milliseconds) {
        if (_eof) return false;
        pollfd p{_out, POLLIN, 0};
        if (poll(&p, 1, milliseconds) <= 0) return true;
        char buffer[4096];
        const ssize_t n = read(_out, buffer, sizeof buffer);
        if (n <= 0) {
            _eof = true;
            Reap();
            return false;
        }
        _output.append(buffer, static_cast<size_t>(n));
        return true;
    }

    // Reads until `seconds` of the child's life have passed or it has ended by itself.
    void ReadUntilAge(double seconds) {
        while (Age() < seconds && Read(5)) {
        }
    }

    // SIGKILL, then everything it wrote before it died.
    void Kill() {
        if (_reaped) return;
        kill(_pid, SIGKILL);
        while (Read(1000)) {
        }
        Reap();
    }

    // The complete lines written so far that parse as JSON objects; a line cut by the kill is not one.
    std::vector<nlohmann::json> Reports() const {
        std::vector<nlohmann::json> reports;
        size_t begin = 0;
        for (size_t end = _output.find('\n'); end != std::string::npos; end = _output.find('\n', begin)) {
            auto line = nlohmann::json::parse(_output.substr(begin, end - begin), nullptr, false);
            if (!line.is_discarded() && line.is_object()) reports.push_back(std::move(line));
            begin = end + 1;
        }
        return reports;
    }

private:
    void Reap() {
        if (_reaped || _pid <= 0) return;
        waitpid(_pid, &_status, 0);
        _reaped = true;
    }

    pid_t _pid = -1;
    int _out = -1;
    bool _eof = false;
    bool _reaped = false;
    int _status = 0;
    std::string _output;
    Clock::time_point _started;
};

std::string Tail(const fs::path& file, size_t chars = 2000) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    return all.size() > chars ? all.substr(all.size() - chars) : all;
}

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "orvanta-killsafety-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!keep && !path.empty()) fs::remove_all(path, ignored);
    }
    fs::path path;
    bool keep = false;
};

TEST(KillSafetyTest, KilledAtAnyMomentTheWalletParsesAndKeepsEveryFinishedRunsGold) {
    const fs::path executable = OrvantaExecutable();
    ASSERT_TRUE(fs::exists(executable)) << executable << " is missing: build the orvanta target in this build folder";
    TempFolder data;
    TempFolder logs;
    ASSERT_FALSE(data.path.empty());
    const fs::path wallet = data.path / "wallet.json";
    const fs::path errorFile = logs.path / "stderr.txt";

    std::mt19937 moments(MomentsSeed);
    const auto testStarted = Clock::now();
    long long owedGold = 0;  // every finished run's gold, as the children reported it
    long long lastReportedBalance = 0;
    int finishedRuns = 0;
    int kills = 0;
    double runSeconds = 0.0;  // wall time from a child's start to its first report

    for (int k = 0; k < Kills && SecondsSince(testStarted) < StartNoKillAfterSeconds; ++k) {
        const uint32_t seed = 1000u + static_cast<uint32_t>(k);
        Child child(executable,
                    // Ten frames a second keep a run short in a sanitizer build, where the screens' layout is
                    // dear, so that the kills fit the time the test allows.
                    {"--headless", "--data-dir", data.path.string(), "--runs", "3", "--dt", "0.1", "--seed",
                     std::to_string(seed), "--json"},
                    errorFile);
        ASSERT_TRUE(child.Started()) << "could not start " << executable;

        double killAt = 0.0;
        if (k == 0) {
            while (child.Age() < FirstReportLimitSeconds && child.Reports().empty() && child.Read(5)) {
            }
            runSeconds = child.Age();
            killAt = runSeconds + std::uniform_real_distribution<double>(0.0, 0.5)(moments) * runSeconds;
        } else if (k % 2 == 1) {
            // Round the end of the first run, where its gold is paid and the wallet written.
            killAt = std::uniform_real_distribution<double>(0.85, 1.15)(moments) * runSeconds;
        } else {
            // Anywhere from the boot to well into the second run.
            killAt = std::uniform_real_distribution<double>(0.0, 1.6)(moments) * runSeconds;
        }
        child.ReadUntilAge(killAt);
        const bool endedByItself = child.Exited();
        child.Kill();
        if (!endedByItself) ++kills;

        const std::string where = "child " + std::to_string(k) + " (seed " + std::to_string(seed) + ", " +
                                  (endedByItself ? "ended by itself" : "killed") + " at " + std::to_string(killAt) +
                                  " s)";
        if (endedByItself) {
            EXPECT_TRUE(WIFEXITED(child.Status()) && WEXITSTATUS(child.Status()) == 0)
                << where << " ended with status " << child.Status() << "\n"
                << Tail(errorFile);
        }
        for (const auto& report : child.Reports()) {
            if (report.value("result", std::string()) == "finished") {
                owedGold += report.value("gold_earned", 0);
                ++finishedRuns;
            }
            lastReportedBalance = report.value("wallet_gold", 0LL);
        }

        // A wallet that could not be read at start is moved aside; none may ever be.
        for (const auto& entry : fs::directory_iterator(data.path))
            EXPECT_EQ(entry.path().filename().string().rfind("wallet.json.corrupt", 0), std::string::npos)
                << where << ": a child found an unreadable wallet and moved it aside: " << entry.path();

        if (!fs::exists(wallet)) {
            EXPECT_EQ(owedGold, 0) << where << ": runs were reported finished but there is no wallet.json";
            continue;
        }
        std::ifstream in(wallet);
        std::stringstream text;
        text << in.rdbuf();
        const auto parsed = nlohmann::json::parse(text.str(), nullptr, false);
        ASSERT_FALSE(parsed.is_discarded()) << where << ": wallet.json does not parse:\n" << text.str();
        ASSERT_TRUE(parsed.is_object() && parsed.contains("GoldBalance") && parsed["GoldBalance"].is_number_integer())
            << where << ": wallet.json has no integer GoldBalance:\n"
            << text.str();
        const long long balance = parsed["GoldBalance"].get<long long>();
        EXPECT_GE(balance, owedGold) << where << ": finished runs' gold was lost";
        EXPECT_GE(balance, lastReportedBalance) << where << ": the balance fell below the last one reported";
        if (::testing::Test::HasFailure()) {
            data.keep = true;
            logs.keep = true;
            ADD_FAILURE() << "data folder kept: " << data.path << "\nlast child's log:\n" << Tail(errorFile);
            return;
        }
    }
    EXPECT_GE(kills, 3) << "too few kills in the time available";
    EXPECT_GT(finishedRuns, 0) << "no child ever reported a finished run, so nothing was proved";
    std::cout << "[ KillSafety ] " << kills << " kills, " << finishedRuns << " finished runs reported, " << owedGold
              << " gold owed; a run took " << runSeconds << " s\n";
}

}  // namespace
