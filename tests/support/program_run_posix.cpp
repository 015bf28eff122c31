/*
 * Runs a program through posix_spawn with its outputs caught in a temporary folder of its own, and
 * polls until it exits or the time is up. The child's environment is this process's with the
 * caller's variables replacing those of the same name. Exit status and outputs are filled in only
 * for a program that ended by itself; otherwise the result keeps its initial values.
 */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string_view>
#include <thread>

#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace orvendel {

namespace {

// This process's environment with Overrides set over it, as NAME=VALUE strings.
std::vector<std::string> EnvironmentWith(const std::map<std::string, std::string>& Overrides) {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view entry(*variable);
        // An inherited variable that is overridden is left out here and added below, so its name
        // does not occur twice. An entry without '=' counts as a name in full.
        if (!Overrides.contains(std::string(entry.substr(0, entry.find('='))))) environment.emplace_back(entry);
    }
    for (const auto& [name, value] : Overrides) environment.push_back(name + "=" + value);
    return environment;
}

// The result points into Strings and ends with the null that posix_spawn looks for; Strings must
// stay alive and unchanged meanwhile.
std::vector<char*> Pointers(std::vector<std::string>& Strings) {
    std::vector<char*> pointers;
    for (std::string& text : Strings) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ProgramRun RunProgram(const std::string& Program, const std::vector<std::string>& Args,
                      const std::map<std::string, std::string>& Environment, std::chrono::seconds Timeout,
                      const std::filesystem::path& WorkingFolder) {
    // Its destructor removes the captured files on every way out.
    const TempFolder captured("orvendel-program-run");
    const std::string out = (captured / "stdout").string(), err = (captured / "stderr").string();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // File actions run in the order added, so the folder changes after the outputs are opened and
    // before the program is.
    if (!WorkingFolder.empty()) posix_spawn_file_actions_addchdir_np(&files, WorkingFolder.c_str());
    std::vector<std::string> args{Program};
    args.insert(args.end(), Args.begin(), Args.end());
    std::vector<std::string> environment = EnvironmentWith(Environment);
    pid_t pid = 0;
    const int failed =
        posix_spawn(&pid, Program.c_str(), &files, nullptr, Pointers(args).data(), Pointers(environment).data());
    posix_spawn_file_actions_destroy(&files);
    ProgramRun run;
    if (failed != 0) return run;

    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + Timeout;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            // The child has been reaped, but Status stays -1 and what it wrote is dropped.
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.Out = ReadFile(out);
    run.Err = ReadFile(err);
    return run;
}

}  // namespace orvendel
