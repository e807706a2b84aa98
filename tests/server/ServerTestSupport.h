// What the server's tests share: a temporary folder, a throw-away PostgreSQL (scripts/pg-temp)
// started by the test, the database address of a backend by name, and a kolbaro-server process
// started on a free port of 127.0.0.1.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace servertest {

inline std::string repoRoot() {
    return std::filesystem::path(KOLBARO_TEST_FIXTURES).parent_path().parent_path().string();
}

class TempFolder {
  public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kolbaro-server-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        path_ = made ? made : "";
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// Runs a command, its standard output as text; *status its exit status.
inline std::string runCommand(const std::string& command, int* status) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        *status = -1;
        return out;
    }
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    const int raw = pclose(pipe);
    *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// A PostgreSQL 15 of its own in a temporary folder, stopped and removed with the object.
class PostgresTemp {
  public:
    // False when PostgreSQL is not installed (*missing) or did not start.
    bool start(bool* missing) {
        int status = 0;
        // The database goes with this process also when it is killed before its destructor.
        url_ = runCommand(script() + " start " + folder_.path() + "/pg " + std::to_string(getpid()),
                          &status);
        *missing = status == 3;
        started_ = status == 0 && !url_.empty();
        return started_;
    }
    bool restart() {
        int status = 0;
        runCommand(script() + " restart " + folder_.path() + "/pg", &status);
        return status == 0;
    }
    ~PostgresTemp() {
        int status = 0;
        if (started_) runCommand(script() + " stop " + folder_.path() + "/pg", &status);
    }
    const std::string& url() const { return url_; }

  private:
    static std::string script() { return repoRoot() + "/scripts/pg-temp"; }
    TempFolder folder_;
    std::string url_;
    bool started_ = false;
};

// The database address of a backend ("sqlite" or "postgresql"), made for this test; skips the
// test with one line when PostgreSQL cannot be had here.
class Backend {
  public:
    explicit Backend(const std::string& name) : name_(name) {}
    // Call through ASSERT_NO_FATAL_FAILURE / check IsSkipped() after.
    void open() {
        if (name_ == "sqlite") {
            address_ = folder_.path() + "/scores.db";
            return;
        }
        bool missing = false;
        if (!postgres_.start(&missing)) {
            if (missing) GTEST_SKIP() << "PostgreSQL 15 is not installed: PostgreSQL case skipped";
            FAIL() << "the test's PostgreSQL did not start";
        }
        address_ = postgres_.url();
    }
    const std::string& address() const { return address_; }
    PostgresTemp& postgres() { return postgres_; }
    const std::string& folder() const { return folder_.path(); }

  private:
    std::string name_;
    TempFolder folder_;
    PostgresTemp postgres_;
    std::string address_;
};

// A kolbaro-server process on a free port; SIGTERM (and a wait) when the object goes.
class ServerProcess {
  public:
    bool start(const std::string& database, const std::string& folder,
               const std::vector<std::string>& extra = {}) {
        portFile_ = folder + "/port-" + std::to_string(++counter());
        std::vector<std::string> args = {std::string(KOLBARO_BIN_DIR) + "/kolbaro-server",
                                         "--database",
                                         database,
                                         "--port-file",
                                         portFile_,
                                         "--no-access-log"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
        // Up to two minutes for its port (a guard: a server that ends is seen at once).
        for (int i = 0; i < 12000; ++i) {
            std::ifstream file(portFile_);
            if (file >> port_ && port_ > 0) return true;
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    void kill(int signal) {
        if (pid_ <= 0) return;
        ::kill(pid_, signal);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
    }
    ~ServerProcess() { kill(SIGTERM); }
    int port() const { return port_; }
    // A client of this server whose time-outs only guard against a hung test: cpp-httplib's own
    // (5 s to read an answer or write a request) can pass on a loaded machine or under the
    // sanitizers.
    httplib::Client client() const {
        httplib::Client c("127.0.0.1", port_);
        c.set_read_timeout(120, 0);
        c.set_write_timeout(120, 0);
        return c;
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    pid_t pid_ = 0;
    int port_ = 0;
    std::string portFile_;
};

}  // namespace servertest
