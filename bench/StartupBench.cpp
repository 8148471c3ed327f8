// What a command of r27ctl costs to start and finish, next to a process that does nothing (/bin/true):
// r27ctl is run from scripts and completions, so its start-up is what a user waits for. Each iteration runs
// the trivial process and the command one after the other, so that a busy machine slows both alike; the
// counter `ratio` is the command's time over the trivial one's, the figure the README gives.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "model/KeytableFile.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

double Run(const std::vector<std::string>& words, const fs::path& output) {
    std::vector<char*> argv;
    for (const std::string& word : words) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The output is the command's business, not the benchmark's.
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::abort();
    }
    int status = 0;
    waitpid(child, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::abort();
    }
    return std::chrono::duration<double>(end - start).count();
}

// A keytable file that the command reads, and its output, in a folder of the benchmark's own.
class Keytable {
public:
    Keytable() : folder(fs::temp_directory_path() / ("r27-startup-bench-" + std::to_string(::getpid()))) {
        fs::create_directories(folder);
        const std::vector<std::uint8_t> bytes = r27::SerializeKeytable(r27::KeytableData{});
        std::ofstream(path(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ~Keytable() { fs::remove_all(folder); }
    Keytable(const Keytable&) = delete;
    Keytable& operator=(const Keytable&) = delete;
    fs::path path() const { return folder / "start.r27"; }
    fs::path output() const { return folder / "output"; }

private:
    fs::path folder;
};

// `withFile` tells whether the command names the keytable file as its last word.
void AgainstTrue(benchmark::State& bench, std::vector<std::string> command, bool withFile) {
    const Keytable folder;
    if (withFile) {
        command.push_back(folder.path().string());
    }
    double trivial = 0;
    double measured = 0;
    for (auto _ : bench) {
        trivial += Run({"/bin/true"}, folder.output());
        const double seconds = Run(command, folder.output());
        measured += seconds;
        bench.SetIterationTime(seconds);
    }
    bench.counters["ratio"] = measured / trivial;
}

void Show(benchmark::State& bench) {
    AgainstTrue(bench, {R27CTL_PROGRAM, "show"}, true);
}
BENCHMARK(Show)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

void Help(benchmark::State& bench) {
    AgainstTrue(bench, {R27CTL_PROGRAM, "--help"}, false);
}
BENCHMARK(Help)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

BENCHMARK_MAIN();
