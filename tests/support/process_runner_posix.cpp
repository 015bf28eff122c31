/*
 * Starts a program with posix_spawn, polls it until it exits or its deadline passes, and returns
 * how it ended with what it wrote. The outputs go to two files in the scratch folder rather than
 * to pipes, so a talkative child cannot block on a full pipe while the parent only waits. They are
 * read and removed once the child has been reaped.
 */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "process_runner.h"
#include "temp_folder.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The pointers reach into Strings, which must outlive them and stay unchanged. The closing null
// tells posix_spawn where the array ends.
std::vector<char*> Pointers(std::vector<std::string>& Strings) {
    std::vector<char*> pointers;
    for (std::string& text : Strings) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ProgramRun RunProgram(const std::string& Program, const std::vector<std::string>& Arguments,
                      const std::vector<std::string>& Environment, const fs::path& Scratch,
                      std::chrono::milliseconds Timeout) {
    std::vector<std::string> args{Program};
    args.insert(args.end(), Arguments.begin(), Arguments.end());
    std::vector<std::string> environment = Environment;
    std::vector<char*> argv = Pointers(args), envp = Pointers(environment);

    const std::string out = (Scratch / ".stdout").string(), err = (Scratch / ".stderr").string();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    // The path is used as given, without a search of PATH. The result is an error number, 0 for
    // success, and errno is not the place to look.
    const int failed = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    ProgramRun run;
    if (failed != 0) return run;
    run.Started = true;

    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + Timeout;
    // With WNOHANG, 0 means that the child is still running.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            run.TimedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A child killed at the deadline by SIGKILL, signal 9, gets 128 + 9 = 137.
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.Out = ReadFile(out);
    run.Err = ReadFile(err);
    fs::remove(out);
    fs::remove(err);
    return run;
}

std::vector<std::string> CurrentEnvironment() {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) environment.emplace_back(*variable);
    return environment;
}
