// The worked example of docs/automation.md runs as documented, so the document cannot go stale.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/program_run.h"

namespace stunt::testing {
namespace {

using nlohmann::json;

// The text of the first fenced block after `marker`; empty when there is none.
std::string BlockAfter(const std::string& text, const std::string& marker) {
    const std::size_t at = text.find(marker);
    if (at == std::string::npos) return {};
    const std::size_t open = text.find("```\n", at);
    if (open == std::string::npos) return {};
    const std::size_t start = open + 4;
    const std::size_t close = text.find("```", start);
    return close == std::string::npos ? std::string() : text.substr(start, close - start);
}

// Answer fields that a script is about; frame counts, clocks and poses follow the tuning.
constexpr const char* kComparedFields[] = {
    "ok",        "path", "key",      "int",        "value",        "window",    "reached",
    "quit",      "clip", "volume",   "loop",       "playing",      "animator",  "picture",
    "materials", "sky",  "rotation", "components", "farClipPlane", "mainCamera"};

TEST(DocumentedExample, EveryWorkedExampleAnswersAsTheDocumentShows) {
    std::ifstream file(STUNT_AUTOMATION_DOC);
    const std::string doc{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    int examples = 0;
    // Each script is introduced by its file name: "`name.txt`:".
    for (std::size_t at = doc.find(".txt`:"); at != std::string::npos;
         at = doc.find(".txt`:", at + 1)) {
        const std::size_t start = doc.rfind('`', at);
        ASSERT_NE(start, std::string::npos);
        SCOPED_TRACE(doc.substr(start, at + 5 - start));
        const std::string rest = doc.substr(start);
        const std::string script = BlockAfter(rest, "`");
        const std::vector<json> documented = JsonLines(BlockAfter(rest, "Its answers"));
        ASSERT_FALSE(script.empty());
        ASSERT_FALSE(documented.empty());
        ++examples;

        ScratchDir dir("e2e_documented_example");
        const std::string data = (dir.path() / "data").string();
        const ProgramRun run =
            RunProgram(STUNT_PROGRAM, {"automate", "--data-dir", data, "--seed", "1"}, script, dir);
        EXPECT_EQ(run.status, 0);
        const std::vector<json> answers = JsonLines(run.output);
        ASSERT_EQ(answers.size(), documented.size()) << run.output;
        for (std::size_t i = 0; i < answers.size(); ++i) {
            SCOPED_TRACE(documented[i].dump());
            for (const char* field : kComparedFields)
                EXPECT_EQ(answers[i].value(field, json()), documented[i].value(field, json()))
                    << field;
        }
    }
    EXPECT_GE(examples, 3);
}

}  // namespace
}  // namespace stunt::testing
