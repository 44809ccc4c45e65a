// Another program run by a test, as a separate process: a given environment
// and nothing else, its standard input and output pipes of the test's.
// Everything that waits for it waits for the event itself, within a
// generous limit, never by sleeping.
#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace standin::testing {

class ChildProgram {
public:
    // How long a wait for the program may take before the test gives up:
    // programs start slowly on a busy machine, under the emulator most of all.
    static constexpr int kWaitSeconds = 120;

    ChildProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment) {
        // A program that stops reading its input must not end the test.
        std::signal(SIGPIPE, SIG_IGN);
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0) return;
        if (pipe2(out, O_CLOEXEC) != 0) {
            close(in[0]);
            close(in[1]);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        std::vector<std::string> argStorage{program};
        argStorage.insert(argStorage.end(), arguments.begin(), arguments.end());
        std::vector<std::string> envStorage = environment;
        std::vector<char*> argv, envp;
        for (std::string& a : argStorage) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : envStorage) envp.push_back(e.data());
        envp.push_back(nullptr);
        int status = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        if (status != 0) {
            pid_ = -1;
            close(in[1]);
            close(out[0]);
            return;
        }
        input_ = in[1];
        output_ = out[0];
    }
    ~ChildProgram() {
        if (pid_ > 0) Kill(SIGKILL);
        CloseInput();
        if (output_ >= 0) close(output_);
    }
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    bool started() const { return pid_ > 0 || exitCode_ != kNotEnded; }

    // The next line of its output, without its line end (LF or CR LF);
    // false when it ended its output or did not write a line in time.
    bool ReadLine(std::string& line) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kWaitSeconds);
        for (;;) {
            size_t end = pending_.find('\n');
            if (end != std::string::npos) {
                line = pending_.substr(0, end);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                pending_.erase(0, end + 1);
                return true;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                              std::chrono::steady_clock::now());
            if (output_ < 0 || left.count() <= 0) return false;
            pollfd p{output_, POLLIN, 0};
            int ready = poll(&p, 1, int(left.count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0 || !ReadSome()) return false;
        }
    }

    bool Write(const std::string& bytes) {
        for (size_t at = 0; at < bytes.size();) {
            ssize_t n = input_ >= 0 ? write(input_, bytes.data() + at, bytes.size() - at) : -1;
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            at += size_t(n);
        }
        return true;
    }

    void CloseInput() {
        if (input_ >= 0) close(input_);
        input_ = -1;
    }

    // Feeds the input and collects the output together, so that neither
    // side waits for the other, until the program closes its output; then
    // everything it wrote that was not read as lines.
    std::string Communicate(const std::string& input) {
        size_t written = 0;
        if (input.empty()) CloseInput();
        while (output_ >= 0) {
            pollfd fds[2] = {{output_, POLLIN, 0}, {input_, POLLOUT, 0}};
            int count = poll(fds, input_ >= 0 ? 2 : 1, -1);
            if (count < 0 && errno == EINTR) continue;
            if (count < 0) break;
            if (input_ >= 0 && fds[1].revents != 0) {
                ssize_t n = (fds[1].revents & POLLOUT) ? write(input_, input.data() + written, input.size() - written)
                                                       : -1;
                if (n > 0) written += size_t(n);
                if (n <= 0 || written == input.size()) CloseInput();
            }
            if (fds[0].revents != 0 && !ReadSome()) break;
        }
        CloseInput();
        std::string rest;
        rest.swap(pending_);
        return rest;
    }

    // Ends it with a signal and waits until it has ended.
    void Kill(int signal) {
        if (pid_ > 0) kill(pid_, signal);
        Wait();
    }

    // Waits until it has ended: its exit code, or -1 when it did not exit
    // normally.
    int Wait() {
        if (pid_ > 0) {
            int status = 0;
            while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            pid_ = -1;
        }
        return exitCode_ == kNotEnded ? -1 : exitCode_;
    }

private:
    static constexpr int kNotEnded = -2;

    // Reads what is there; false at the end of the output.
    bool ReadSome() {
        char buffer[4096];
        ssize_t n;
        while ((n = read(output_, buffer, sizeof buffer)) < 0 && errno == EINTR) {
        }
        if (n <= 0) {
            close(output_);
            output_ = -1;
            return false;
        }
        pending_.append(buffer, size_t(n));
        return true;
    }

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    int exitCode_ = kNotEnded;
    std::string pending_;
};

}  // namespace standin::testing
