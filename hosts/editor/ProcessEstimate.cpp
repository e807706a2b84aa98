/*
 * Runs the simulator as a child process and turns its output into an estimate. Starting a run
 * writes a playable copy of the level and spawns the child with both output streams piped back;
 * the owner then calls poll repeatedly, which drains the pipes, updates the progress and, once
 * both have ended, has finish reap the child and read the report. A positive pid_ marks a live
 * run, and the pipes and temporary folder belong to it. Cancelling gives all of these back, and
 * happens before each start and on destruction.
 */
#include "hosts/editor/ProcessEstimate.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

extern char** environ;

namespace editor {

ProcessEstimate::ProcessEstimate(std::string sim, int seeds, int jobs)
    : DifficultyEstimate(seeds), sim_(std::move(sim)), jobs_(jobs) {}

ProcessEstimate::~ProcessEstimate() {
    cancel();
}

bool ProcessEstimate::start(const LevelDocument& level) {
    cancel();
    clearResult();
    outText_.clear();
    errText_.clear();
    char folder[] = "/tmp/kolbaro-estimate-XXXXXX";
    if (!mkdtemp(folder)) {
        error_ = std::string("no temporary folder: ") + strerror(errno);
        return false;
    }
    folder_ = folder;
    const int number = writePlayCopy(level, folder_);
    int out[2], err[2];
    // Close-on-exec keeps the original pipe ends out of the child; the copies made by dup2 onto
    // stdout and stderr do not carry the flag. Together with closing the write ends here after the
    // spawn, this lets the pipes reach their end when the simulator and its workers are gone,
    // which is what poll waits for.
    if (pipe2(out, O_CLOEXEC) != 0) {
        error_ = "no pipe";
        return false;
    }
    if (pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        error_ = "no pipe";
        return false;
    }
    std::vector<std::string> args = {sim_,       "difficulty",
                                     "--levels", std::to_string(number),
                                     "--seeds",  std::to_string(seeds_),
                                     "--jobs",   std::to_string(jobs_),
                                     "--assets", folder_,
                                     "--quiet"};
    std::vector<char*> argv;
    // These pointers reach into the strings of args, which must not be changed or resized before
    // the spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own group, so that a stop or a pause reaches the workers it forks as well.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Zero makes the child's own pid the group's id, which is why the signals below go to -pid_.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    // posix_spawn returns the error number itself instead of setting errno.
    const int failed = posix_spawn(&pid, sim_.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(out[1]);
    ::close(err[1]);
    if (failed != 0) {
        ::close(out[0]);
        ::close(err[0]);
        error_ = "cannot run " + sim_ + ": " + strerror(failed);
        std::filesystem::remove_all(folder_);
        folder_.clear();
        return false;
    }
    pid_ = pid;
    out_ = out[0];
    err_ = err[0];
    fcntl(out_, F_SETFL, O_NONBLOCK);
    fcntl(err_, F_SETFL, O_NONBLOCK);
    // A run started while the estimate is paused is stopped at once, so the pause carries over to
    // it.
    if (paused_) holdRun();
    return true;
}

void ProcessEstimate::holdRun() {
    kill(-pid_, SIGSTOP);
}

void ProcessEstimate::releaseRun() {
    kill(-pid_, SIGCONT);
}

// Reads until the pipe is empty for now. At the end of the text it closes fd and sets the caller's
// member to -1, the mark by which poll knows that this stream is over.
void ProcessEstimate::readFrom(int& fd, std::string& buffer) {
    if (fd < 0) return;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) {
            buffer.append(chunk, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
        ::close(fd);  // the end of the text, or an error
        fd = -1;
        return;
    }
}

void ProcessEstimate::poll() {
    if (pid_ <= 0) return;
    readFrom(out_, outText_);
    readFrom(err_, errText_);
    // The progress bar's last "k/n games".
    const size_t bar = errText_.rfind(" games");
    if (bar != std::string::npos) {
        // In "[##  ] 12/40 games" the search goes back from " games" to the bracket and reads 12
        // and 40 after it. Taking the last match skips older states of the bar.
        const size_t from = errText_.rfind(']', bar);
        int k = 0, n = 0;
        if (from != std::string::npos &&
            sscanf(errText_.c_str() + from + 1, " %d/%d", &k, &n) == 2 && n > 0) {
            played_ = k;
            total_ = n;
        }
        // Only the tail is needed to find the latest count, so a long run does not let the buffer
        // grow without limit.
        if (errText_.size() > 8192) errText_.erase(0, errText_.size() - 4096);
    }
    // Both streams must have ended: the report on stdout may still be arriving after stderr is
    // closed, or the other way round.
    if (out_ < 0 && err_ < 0) finish();
}

void ProcessEstimate::wait() {
    resume();
    while (pid_ > 0) {
        // The system poll ignores a negative descriptor, so a stream already finished does not
        // wake the loop; the timeout is 200 ms.
        pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        ::poll(fds, 2, 200);
        poll();
    }
}

void ProcessEstimate::finish() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    readReport(outText_);
    // An error that is already set is kept, being more telling than the exit status.
    if (error_.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        error_ = "the simulator ended with status " + std::to_string(status);
    done_ = error_.empty();
    std::filesystem::remove_all(folder_);
    folder_.clear();
}

// May be called with nothing running, as each part is released only if held. The wait after the
// signals reaps the child, and blocks until it has ended.
void ProcessEstimate::cancel() {
    if (pid_ > 0) {
        kill(-pid_, SIGTERM);
        kill(-pid_, SIGCONT);  // a stopped group takes its SIGTERM only once it goes on
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    if (out_ >= 0) ::close(out_);
    if (err_ >= 0) ::close(err_);
    out_ = err_ = -1;
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
    folder_.clear();
}

}  // namespace editor
