// generate in process: every puzzle analysed again and taken through export and import, the same
// bytes for the same seed with one thread or four, file names, refusals and the limit.
#include "support.h"

#include "cli/batch.h"
#include "cli/command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <thread>

namespace kovra::clitest {
namespace {

// Splits text at each blank line. Every block keeps its own closing newline, the blank line itself
// is dropped, and whatever follows the last blank line becomes the final block, so text with no
// blank line is one block. Example: "ab\n\ncd" finds "\n\n" at 2, takes substr(0, 3) = "ab\n",
// moves start to 4 and ends with "cd".
std::vector<std::string> blocks(const std::string& text)
{
    std::vector<std::string> all;
    std::size_t start = 0;
    // blank + 1 keeps the first newline inside the block, and blank + 2 starts the next block just
    // after the second newline.
    for (std::size_t blank; (blank = text.find("\n\n", start)) != std::string::npos; start = blank + 2)
        all.push_back(text.substr(start, blank + 1 - start));
    all.push_back(text.substr(start));
    return all;
}

// Returns plain file names directly inside dir/folder, sorted so that tests do not depend on the
// order the directory iterator yields them. The iterator throws if the folder does not exist, so a
// call also requires that the folder was made.
std::vector<std::string> sortedNames(const TempDir& dir, const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir / folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Makes three puzzles per grade into a folder and the same three as typed pictures on standard
// output. Each file is then analysed, exported and imported again.
TEST(Generate, EveryPuzzleIsUniqueAtItsGradeAndGoesThroughExportAndImport)
{
    TempDir dir;
    struct Case {
        const char* size;
        const char* grade;
    } cases[] = {{"9x8", "deduction"}, {"12x10", "trial"}, {"12x12", "search"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.size) + " " + c.grade);
        // The folder is two levels deep under the temporary folder, so generate must create the
        // missing parent as well as the folder itself.
        const std::string folder = std::string(c.grade) + "/new";  // made with its parent
        const Outcome files = runTool({"generate", c.size, "--grade", c.grade, "--seed", "7", "--count", "3", "-o",
                                       dir / folder});
        ASSERT_EQ(files.status, cli::exitSolved) << files.err;
        // With -o every puzzle goes to a file and nothing is printed.
        EXPECT_EQ(files.out, "");
        const std::vector<std::string> names = sortedNames(dir, folder);
        // Names follow size-grade-seed-index with a four-digit index, for example
        // 9x8-deduction-7-0001.blg. The zero padding also makes sorted order the same as index
        // order.
        const std::string stem = std::string(c.size) + "-" + c.grade + "-7-";
        ASSERT_EQ(names, (std::vector<std::string>{stem + "0001.blg", stem + "0002.blg", stem + "0003.blg"}));

        // The same arguments without -o print the three puzzles as pictures separated by blank
        // lines, which blocks() splits. The same seed must give the same puzzles as the files.
        const Outcome pictures = runTool({"generate", c.size, "--grade", c.grade, "--seed", "7", "--count", "3"});
        ASSERT_EQ(pictures.status, cli::exitSolved) << pictures.err;
        const std::vector<std::string> typed = blocks(pictures.out);
        ASSERT_EQ(typed.size(), 3u);
        // names[i] and typed[i] are the same puzzle only because the sorted names run 0001, 0002,
        // 0003.
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string path = dir / folder + "/" + names[i];
            const Outcome analyzed = runTool({"analyze", path});
            // analyze must report the puzzle as unique and of exactly the grade that was asked
            // for.
            EXPECT_EQ(analyzed.out, path + ": unique (" + c.grade + ")\n");
            const Outcome exported = runTool({"export", path});
            // Exporting the file must give, byte for byte, the picture generate printed for it.
            EXPECT_EQ(exported.out, typed[i]);
            // Importing that picture back must write the same bytes as the generated file, closing
            // the round trip. typed.txt and back.blg are overwritten on each pass.
            writeFile(dir / "typed.txt", typed[i]);
            ASSERT_EQ(runTool({"import", dir / "typed.txt", "-o", dir / "back.blg"}).status, cli::exitSolved);
            EXPECT_EQ(readFile(dir / "back.blg"), readFile(path)) << "not what import writes";
        }
    }
    // One puzzle without --count: -o is the file itself.
    const Outcome one = runTool({"generate", "8x11", "--seed", "3", "-o", dir / "one.blg"});
    ASSERT_EQ(one.status, cli::exitSolved) << one.err;
    // No --grade is given, and analyze reports trial, the grade generate falls back to.
    EXPECT_EQ(runTool({"analyze", dir / "one.blg"}).out, dir / "one.blg" + ": unique (trial)\n");
    // The same seed is printed to standard output; importing it back must rebuild the file that -o
    // wrote.
    writeFile(dir / "one.txt", runTool({"generate", "8x11", "--seed", "3"}).out);
    ASSERT_EQ(runTool({"import", dir / "one.txt", "-o", dir / "one-back.blg"}).status, cli::exitSolved);
    EXPECT_EQ(readFile(dir / "one-back.blg"), readFile(dir / "one.blg"));
}

// Makes two puzzles per level into a folder named after the level, which generate has to create.
// It checks that analyze succeeds and that explain names the level asked for.
TEST(Generate, EveryPuzzleIsOfTheLevelAsked)
{
    TempDir dir;
    struct Case {
        const char* size;
        const char* level;
    } cases[] = {{"7x7", "easy"}, {"10x10", "medium"}, {"8x9", "hard"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.size) + " " + c.level);
        const Outcome made = runTool({"generate", c.size, "--level", c.level, "--seed", "5", "--count", "2", "-o",
                                      dir / c.level});
        ASSERT_EQ(made.status, cli::exitSolved) << made.err;
        // With --level, the level takes the grade's place in file names, for example
        // 7x7-easy-5-0001.blg.
        const std::string stem = std::string(c.size) + "-" + c.level + "-5-";
        const std::vector<std::string> names = sortedNames(dir, c.level);
        ASSERT_EQ(names, (std::vector<std::string>{stem + "0001.blg", stem + "0002.blg"}));
        for (const std::string& name : names) {
            const std::string path = dir / c.level + "/" + name;
            EXPECT_EQ(runTool({"analyze", path}).status, cli::exitSolved);
            const Outcome explained = runTool({"explain", path});
            // Only the start of explain's line is fixed; whatever follows the opening parenthesis
            // is not checked.
            EXPECT_TRUE(explained.out.starts_with(path + ": unique, level " + c.level + " (")) << explained.out;
        }
    }
}

// Eight puzzles from one seed, made by one worker and by four, must have the same names and
// identical bytes. So the output cannot depend on which thread finished first.
TEST(Generate, TheSameSeedGivesTheSameBytesWithOneJobOrFour)
{
    TempDir dir;
    const std::vector<std::string> base = {"generate", "14x12", "--seed", "99", "--count", "8"};
    // Each copy gets its own --jobs value and its own output folder.
    std::vector<std::string> one = base, four = base;
    one.insert(one.end(), {"--jobs", "1", "-o", dir / "one"});
    four.insert(four.end(), {"--jobs", "4", "-o", dir / "four"});
    ASSERT_EQ(runTool(one).status, cli::exitSolved);
    ASSERT_EQ(runTool(four).status, cli::exitSolved);
    const std::vector<std::string> names = sortedNames(dir, "one");
    ASSERT_EQ(names.size(), 8u);
    EXPECT_EQ(sortedNames(dir, "four"), names);
    for (const std::string& name : names)
        EXPECT_EQ(readFile(dir / "one/" + name), readFile(dir / "four/" + name)) << name;

    // Builds generate 14x12 --seed 99 --grade search --count 1 --jobs 1. Appending puts the new
    // options at indices 6 to 9, erasing indices 4 and 5 drops the original --count 8, and --jobs
    // 1 then goes at the end.
    std::vector<std::string> text = base;
    text.insert(text.end(), {"--grade", "search", "--count", "1"});
    text.erase(text.begin() + 4, text.begin() + 6);  // the first --count
    text.insert(text.end(), {"--jobs", "1"});
    const Outcome a = runTool(text);
    // Only the --jobs value changes, to 4. A single search-grade puzzle printed to standard output
    // must come out the same either way.
    text.back() = "4";
    const Outcome b = runTool(text);
    ASSERT_EQ(a.status, cli::exitSolved) << a.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(a.err, "");  // nothing but the puzzle when the seed is given
}

// Seeds 1 and 2 must give different puzzles. Five puzzles from one seed must be five different
// pictures, which the size of the set of blocks checks.
TEST(Generate, DifferentSeedsGiveDifferentPuzzlesAndAChosenSeedIsShown)
{
    const Outcome first = runTool({"generate", "10x10", "--seed", "1"});
    const Outcome second = runTool({"generate", "10x10", "--seed", "2"});
    EXPECT_NE(first.out, second.out);
    const std::vector<std::string> batch = blocks(runTool({"generate", "10x10", "--seed", "1", "--count", "5"}).out);
    EXPECT_EQ(std::set<std::string>(batch.begin(), batch.end()).size(), 5u);

    // Without --seed one is chosen, shown, and makes the same puzzle again.
    const Outcome chosen = runTool({"generate", "10x10"});
    ASSERT_EQ(chosen.status, cli::exitSolved);
    // A chosen seed is reported on standard error as "seed: ", then the number, then a newline; 6
    // is the length of that prefix. Example: "seed: 42\n" has its newline at 8, so substr(6, 2)
    // gives "42".
    ASSERT_TRUE(chosen.err.starts_with("seed: ")) << chosen.err;
    const std::string seed = chosen.err.substr(6, chosen.err.find('\n') - 6);
    // Passing the reported seed back must reproduce the puzzle exactly.
    EXPECT_EQ(runTool({"generate", "10x10", "--seed", seed}).out, chosen.out);
}

// Every invalid command line must exit with the usage status, print nothing on standard output and
// put the expected words somewhere in standard error. The shorter strings only check the end of a
// message that an earlier case shows whole.
TEST(Generate, RefusesWhatItCannotMake)
{
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"generate"}, "no size given: generate takes WIDTHxHEIGHT, for example 15x15"},
        {{"generate", "5x10"}, "6 to 30 columns and 6 to 40 rows, not 5x10"},
        {{"generate", "31x10"}, "not 31x10"},
        {{"generate", "10x41"}, "not 10x41"},
        {{"generate", "10x5"}, "not 10x5"},
        {{"generate", "ten"}, "the size is WIDTHxHEIGHT, for example 15x15, not 'ten'"},
        {{"generate", "10x"}, "not '10x'"},
        {{"generate", "10x10x2"}, "not '10x10x2'"},
        {{"generate", "10x10", "12x12"}, "one size only, not '10x10' and '12x12'"},
        {{"generate", "10x10", "--grade", "hard"}, "--grade takes deduction, trial or search, not 'hard'"},
        {{"generate", "10x10", "--level", "hardest"}, "--level takes easy, medium, hard or expert, not 'hardest'"},
        {{"generate", "10x10", "--level", "hard", "--grade", "trial"}, "--level and --grade are two ways"},
        {{"generate", "7x7", "--level", "expert"}, "the expert level is not offered on 7x7"},
        {{"generate", "11x9", "--level", "expert"}, "not offered on 11x9: it is made only on boards of 100 to 400 cells"},
        {{"generate", "30x40", "--level", "expert"}, "the expert level is not offered on 30x40"},
        {{"generate", "10x10", "--count", "0"}, "--count takes a whole number from 1 to 1000000, not '0'"},
        {{"generate", "10x10", "--count", "-2"}, "not '-2'"},
        {{"generate", "10x10", "--islands", "1"}, "--islands takes a whole number from 2 to 25 on 10x10, not '1'"},
        {{"generate", "10x10", "--islands", "26"}, "not '26'"},
        {{"generate", "10x10", "--seed", "x1"}, "--seed takes a whole number from 0 to 18446744073709551615"},
        {{"generate", "10x10", "--seed", "18446744073709551616"}, "not '18446744073709551616'"},
        {{"generate", "10x10", "--jobs", "0"}, "--jobs takes a whole number from 1 to 256, not '0'"},
        {{"generate", "10x10", "--limit", "0"}, "--limit takes a decimal number of seconds above 0, not '0'"},
        {{"generate", "10x10", "--limit", "0x10"}, "not '0x10'"},
        {{"generate", "10x10", "--limit", "1e3"}, "not '1e3'"},
        {{"generate", "10x10", "--limit", " 5"}, "not ' 5'"},
        {{"generate", "10x10", "--limit", "+5"}, "not '+5'"},
        {{"generate", "10x10", "--limit", "inf"}, "not 'inf'"},
        {{"generate", "10x10", "--limit", "."}, "not '.'"},
        // What cannot exist is refused at once, not searched for until the limit.
        {{"generate", "10x10", "--islands", "2", "--grade", "trial"},
         "a puzzle of 2 islands is always of the deduction grade (the auto-solver's sweeps solve every one); "
         "the trial grade needs --islands 4 or more"},
        {{"generate", "30x40", "--grade", "search", "--islands", "3"}, "the search grade needs --islands 4 or more"},
        {{"generate", "10x10", "--islands", "3"}, "the trial grade needs --islands 4 or more"},  // the default grade
        {{"generate", "10x10", "--count", "2", "-o", "-"}, "with --count, -o names a folder"},
        {{"generate", "10x10", "--colour", "red"}, "unknown option '--colour'"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = runTool(c.args);
        EXPECT_EQ(outcome.status, cli::exitUsage) << c.says;
        // This uses find rather than equality, so the message may carry more text around the
        // expected words.
        EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
}

// secondsValue is called directly, and value_or(0) turns a refusal into 0, which is why the table
// marks refused texts with 0 seconds. With 1e6 as the second argument, "1000000" is accepted and
// "1000001" refused.
TEST(Generate, TakesDecimalLimitsAndFewIslandsWhereThePuzzleCanExist)
{
    const struct {
        const char* text;
        double seconds;  // 0: refused
    } limits[] = {
        {"10", 10}, {"2.5", 2.5}, {".5", 0.5}, {"5.", 5}, {"007", 7}, {"1000000", 1e6},
        {"0", 0}, {"0.0", 0}, {"1000001", 0}, {"0x10", 0}, {"1e3", 0}, {"-1", 0}, {"+1", 0}, {" 1", 0},
        {"1 ", 0}, {"inf", 0}, {"nan", 0}, {".", 0}, {"", 0}, {"1.2.3", 0}, {"1,5", 0},
    };
    for (const auto& c : limits)
        EXPECT_EQ(cli::secondsValue(c.text, 1e6).value_or(0), c.seconds) << c.text;

    // These are the fewest islands each grade allows by the refusal messages above: 2 at deduction
    // and 4 at trial. Each must now be made, with a decimal limit given on the command line.
    for (const std::vector<std::string>& args : {
             std::vector<std::string>{"generate", "6x6", "--islands", "2", "--grade", "deduction"},
             std::vector<std::string>{"generate", "10x10", "--islands", "4", "--grade", "trial"},
         }) {
        std::vector<std::string> seeded = args;
        seeded.insert(seeded.end(), {"--seed", "3", "--limit", "600.5"});
        const Outcome outcome = runTool(seeded);
        EXPECT_EQ(outcome.status, cli::exitSolved) << outcome.err;
    }
    // -o - is the puzzle file on standard output, the one -o writes.
    TempDir dir;
    // -o - must print exactly the bytes that -o writes to a file for the same seed, not the typed
    // picture.
    ASSERT_EQ(runTool({"generate", "8x8", "--seed", "5", "-o", dir / "p.blg"}).status, cli::exitSolved);
    EXPECT_EQ(runTool({"generate", "8x8", "--seed", "5", "-o", "-"}).out, readFile(dir / "p.blg"));
}

// The writer takes the puzzles in order; workers that are a few ahead of it wait, rather than
// keep every finished puzzle while a slow output (a pipe into a pager) holds the writer up.
TEST(Generate, WorkersWaitWhenTheyAreAFewPuzzlesAheadOfTheWriter)
{
    using Batch = cli::OrderedBatch<std::uint64_t>;
    // 300 puzzles from 4 workers. ahead is the test's bound on how far past the writer's count a
    // worker may start.
    constexpr std::uint64_t count = 300;
    constexpr unsigned jobs = 4;
    const std::uint64_t ahead = Batch::aheadFor(jobs);
    // taken is the number of puzzles the writer has finished; furthest is the highest index any
    // worker has started on.
    std::atomic<std::uint64_t> taken{0}, furthest{0};
    // The producer gets each index and a stop flag, unused here, and returns index * 7. That lets
    // take() check it received the value for the right index.
    Batch batch(count, [&](std::uint64_t index, const std::atomic<bool>&) {
        // Handed over ones are counted after take() returns, so one more may be under way.
        std::uint64_t seen = furthest.load();
        // Raises furthest to index unless it is already higher. A failed compare_exchange_weak
        // reloads seen, so the loop ends once index is no longer above it or the store succeeds.
        while (index > seen && !furthest.compare_exchange_weak(seen, index)) {
        }
        EXPECT_LE(index, taken.load() + ahead) << "a worker ran ahead of the writer";
        return index * 7;
    });
    std::string refusal;
    // start must launch all four workers; if it does not, refusal says why.
    ASSERT_EQ(batch.start(jobs, refusal), jobs) << refusal;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (i % 50 == 0)  // a writer that stalls now and then, as a full pipe does
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // take is called in index order and must return the producer's value for that very index.
        EXPECT_EQ(batch.take(i), i * 7);
        taken = i + 1;
    }
    // The highest index produced is the last one, so the workers reached the end even though they
    // were held back.
    EXPECT_EQ(furthest.load(), count - 1);
}

TEST(Generate, GivesUpAtTheLimitAndCannotWriteWhereAFileIsInTheWay)
{
    TempDir dir;
    // A 30x40 search-grade puzzle is expected not to be found within a thousandth of a second. The
    // run gives up on the first of three, exits with the unsolved status and leaves the output
    // folder empty; the folder must still exist, or sortedNames would throw.
    const Outcome late = runTool({"generate", "30x40", "--grade", "search", "--seed", "1", "--limit", "0.001",
                                  "--count", "3", "-o", dir / "late"});
    EXPECT_EQ(late.status, cli::exitUnsolved);
    EXPECT_NE(late.err.find("no 30x40 puzzle of the search grade found within 0.001 s (puzzle 1 of 3)"),
              std::string::npos) << late.err;
    EXPECT_TRUE(sortedNames(dir, "late").empty());

    // A plain file sits where a folder is wanted. With --count, generate must fail to make the
    // folder, and a single puzzle path beneath the file must fail too; both give the cannot-write
    // status and leave the file's content as it was.
    writeFile(dir / "taken", "a file");
    const Outcome blocked = runTool({"generate", "10x10", "--seed", "1", "--count", "2", "-o", dir / "taken"});
    EXPECT_EQ(blocked.status, cli::exitCannotWrite);
    EXPECT_NE(blocked.err.find("cannot make the folder " + dir / "taken"), std::string::npos) << blocked.err;
    const Outcome under = runTool({"generate", "10x10", "--seed", "1", "-o", dir / "taken/x.blg"});
    EXPECT_EQ(under.status, cli::exitCannotWrite);
    EXPECT_EQ(readFile(dir / "taken"), "a file");
}

}  // namespace
}  // namespace kovra::clitest
