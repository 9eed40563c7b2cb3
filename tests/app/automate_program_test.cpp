// Runs the built program as a script would: commands on standard input, JSON lines back.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace stunt {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A fresh folder under $STUNT_TEST_TMP (else the system's temp folder), removed after.
class ScratchDir {
  public:
    ScratchDir() {
        const char* base = std::getenv("STUNT_TEST_TMP");
        fs::path root = (base && *base) ? fs::path(base) : fs::temp_directory_path();
        path_ = root / "app" / ("automate." + std::to_string(::getpid()));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

struct ProgramRun {
    int status = -1;
    std::vector<json> answers;
};

// Spawns the program with an argument vector (no shell), stdin and stdout on files.
ProgramRun RunProgram(const ScratchDir& dir, std::vector<std::string> args,
                      const std::string& script) {
    const fs::path in = dir.path() / "script.txt";
    const fs::path out = dir.path() / "answers.jsonl";
    std::ofstream(in) << script;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    args.insert(args.begin(), STUNT_PROGRAM);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ProgramRun run;
    if (posix_spawn(&pid, STUNT_PROGRAM, &files, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&files);
    std::ifstream answers(out);
    for (std::string line; std::getline(answers, line);)
        run.answers.push_back(json::parse(line, nullptr, false));
    return run;
}

TEST(AutomateProgram, PlaysTheSceneThroughStandardInputAndKeepsTheProgress) {
    ScratchDir dir;
    const std::string data = (dir.path() / "data").string();
    const std::string script =
        "scene\n"
        "tap Canvas/Panel/PlayButton\n"
        "tap LockedButton\n"
        "events\n"
        "tap LinkButton\n"
        "opened\n"
        "slider Volume 0.3\n"
        "until Canvas/Banner inactive 5\n"
        "get Banner\n"
        "frames nan\n"
        "quit\n"
        "frames 10\n";
    ProgramRun run = RunProgram(dir, {"automate", "--data-dir", data, "--seed", "7"}, script);
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.answers.size(), 11u);
    for (const json& a : run.answers)
        ASSERT_FALSE(a.is_discarded());
    EXPECT_EQ(run.answers[0]["scene"], "Demo");
    EXPECT_EQ(run.answers[1]["ok"], true);
    EXPECT_EQ(run.answers[2]["ok"], false);
    EXPECT_EQ(run.answers[3]["events"], json::array({"DemoPlay"}));
    EXPECT_EQ(run.answers[5]["urls"], json::array({"https://example.com/stunt"}));
    EXPECT_EQ(run.answers[6]["value"], 0.3);
    EXPECT_EQ(run.answers[7]["reached"], true);
    EXPECT_EQ(run.answers[8]["text"], "GO");
    EXPECT_EQ(run.answers[8]["activeInHierarchy"], false);
    EXPECT_EQ(run.answers[9]["ok"], false);
    EXPECT_EQ(run.answers[10]["quit"], true);

    // The slider's volume reached the store in the data folder: a second run reads it back.
    ProgramRun again = RunProgram(dir, {"automate", "--data-dir", data}, "pref get Sound\n");
    ASSERT_EQ(again.answers.size(), 1u);
    EXPECT_EQ(again.answers[0]["float"], 0.3);
}

TEST(AutomateProgram, RefusesABadSeed) {
    ScratchDir dir;
    ProgramRun run = RunProgram(dir, {"automate", "--seed", "-3"}, "");
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(run.answers.empty());
}

}  // namespace
}  // namespace stunt
