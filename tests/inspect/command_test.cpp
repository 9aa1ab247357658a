// The gau-inspect command on files of every kind a user may name: modules,
// files that are no module, missing files, directories, devices, files past
// the size limit; its exit status, what it names on the error stream, and
// JSON that stays JSON whichever of the files could be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "command.h"
#include "image_builder.h"
#include "json_check.h"

namespace {

namespace fs = std::filesystem;

// What one run left behind. The status starts at -1, which matches neither of the two values the
// tests expect, 0 and 1.
struct Outcome {
    int         status = -1;
    std::string out, err;
};

// Runs the command inside the test process with string streams for its two outputs, so a test can
// tell the report from the error messages.
Outcome inspect(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    Outcome r;
    r.status = gau::inspectCommand(args, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
size_t occurrences(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

void writeFile(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    // The stream is a temporary, closed at the end of this statement, so the bytes are written out
    // before the command opens the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A folder of one file of each kind.
class Command : public testing::Test {
protected:
    void SetUp() override
    {
        // A run that was stopped before TearDown may have left its folder behind; the files must
        // be the ones made here.
        fs::remove_all(folder);
        // Makes the parent folder as well, which the files below need. The directory carries a
        // module's extension, so its name does not give it away.
        fs::create_directories(folder / "a-directory.gau");
        writeFile(good, test_image::smallModule(test_image::Version::v610).file);
        // The letters MZ stand at offset 3, not at the start where an executable has them.
        writeFile(notModule, {'n', 'o', ' ', 'M', 'Z', '\n'});
        // One byte past the limit, without the bytes on the disk.
        std::ofstream(tooLarge).close();
        // resize_file needs an existing file, hence the empty one made just before.
        fs::resize_file(tooLarge, gau::moduleFileLimit + 1);
    }
    void TearDown() override { fs::remove_all(folder); }

    // One folder per test: ctest runs them at the same time.
    const fs::path    folder    = fs::path(testing::TempDir()) /
                            ("inspect-command-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Members are initialised in the order they are declared, so folder must stay above the paths
    // built from it.
    const std::string good      = (folder / "good.gau").string();
    const std::string notModule = (folder / "text.gau").string();
    const std::string directory = (folder / "a-directory.gau").string();
    // SetUp never creates this one.
    const std::string missing   = (folder / "missing.gau").string();
    const std::string tooLarge  = (folder / "large.gau").string();
};

TEST_F(Command, RefusesWhatItCannotReadAsAFileAndGoesOnWithTheOthers)
{
    // Shared by the row for the large file, which puts the actual size in front of it, and the row
    // for /dev/zero, which has no size to give.
    const std::string limit = "more than the 64 MiB (67108864 bytes) gau-inspect reads of a module";
    const struct {
        std::vector<std::string> files;
        int                      status;
        std::string              err; // part of the error stream, "" for none
        bool                     goodReported;
        const char*              why;
    } rows[] = {
        {{good}, 0, "", true, "an intact module"},
        {{directory}, 1, "cannot read " + directory + ": a directory, not a file", false,
         "a directory opens, but reading it fails"},
        {{directory, good}, 1, "a directory, not a file", true, "the files after a directory are still read"},
        {{good, directory}, 1, "a directory, not a file", true, "and the ones before it"},
        {{missing, good}, 1, "cannot open " + missing + ": No such file or directory", true, "a missing file"},
        {{tooLarge}, 1, "cannot read " + tooLarge + ": 67108865 bytes, " + limit, false,
         "a file past the limit is refused by its size, unread"},
        {{"/dev/zero", good}, 1, "cannot read /dev/zero: " + limit, true,
         "a device tells no size: read up to the limit, then refused"},
        {{"/dev/null"}, 1, "", false, "an empty device is read, and is no module"},
        {{notModule}, 1, "", false, "a file that is no module is reported as such"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        const Outcome r = inspect(row.files);
        EXPECT_EQ(r.status, row.status) << r.err;
        // An empty string is found in any text, so a row without a message needs its own check
        // that the error stream stayed empty.
        if (row.err.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_NE(r.err.find(row.err), std::string::npos) << r.err;
        }
        // Compared both ways: a row with false also demands that no report of the good module
        // appears.
        EXPECT_EQ(r.out.find("gauge \"test.gauge\"") != std::string::npos, row.goodReported) << r.out;
    }
    EXPECT_NE(inspect({"/dev/null"}).out.find("cannot be read: "), std::string::npos)
        << "the empty device goes through the reader, not refused as no file";
}

TEST_F(Command, JsonIsValidForEveryMixOfGoodAndBadFiles)
{
    // Every sequence of one to three files of the four kinds; the ones that
    // can be read (a module or not) are one element each, in order.
    const std::vector<std::pair<std::string, bool>> kinds = {
        {good, true}, {notModule, true}, {missing, false}, {directory, false}};
    // With four kinds this makes 4 + 16 + 64 = 84 runs of the command.
    for (size_t count = 1; count <= 3; ++count) {
        size_t mixes = 1;
        for (size_t i = 0; i < count; ++i) mixes *= kinds.size();
        for (size_t mix = 0; mix < mixes; ++mix) {
            std::vector<std::string> args = {"--json"};
            std::string names;
            size_t readable = 0;
            bool allGood = true;
            // Reads mix as a number in base 4, lowest digit first, each digit choosing a kind. For
            // count 2, mix 6 gives 6 % 4 = 2, the missing file, then 6 / 4 = 1, the text file.
            for (size_t i = 0, m = mix; i < count; ++i, m /= kinds.size()) {
                const auto& [file, read] = kinds[m % kinds.size()];
                args.push_back(file);
                names += fs::path(file).filename().string() + " ";
                readable += read;
                // A text file counts as readable and still makes the status 1; only sequences made
                // of the good module alone expect 0.
                allGood = allGood && file == good;
            }
            SCOPED_TRACE(names);
            const Outcome r = inspect(args);
            EXPECT_EQ(r.status, allGood ? 0 : 1);
            // Empty output is not JSON, so this case has to leave before the checks below. Two or
            // three unreadable files do not leave here: they must still give a valid array, with
            // no elements.
            if (count == 1 && readable == 0) {
                EXPECT_EQ(r.out, "") << "one file that cannot be read: nothing to report, the error names it";
                continue;
            }
            EXPECT_TRUE(test_image::isJson(r.out)) << r.out.substr(0, 200);
            // The line break and the indent of two spaces are part of the pattern, so a "file" key
            // nested deeper is not counted.
            EXPECT_EQ(occurrences(r.out, "\n  \"file\": "), readable) << "one element per file read";
            if (count > 1) {
                EXPECT_EQ(r.out.substr(0, 2), "[\n") << "several files make an array";
            }
        }
    }
}

TEST_F(Command, PicturesThatCannotBeWrittenMakeTheExitStatusOne)
{
    const fs::path blocked = folder / "blocked";
    // A file cannot be renamed onto a directory, so this one blocks the contact sheet while the
    // rest of the folder stays writable.
    fs::create_directories(blocked / "good-bitmaps.png");
    const struct {
        std::string pictures;
        int         status;
        std::string err;
        const char* why;
    } rows[] = {
        {(folder / "pictures").string(), 0, "wrote " + (folder / "pictures" / "good-bitmaps.png").string(),
         "a fresh folder, made"},
        {(fs::path(good) / "pictures").string(), 1, "cannot create " + (fs::path(good) / "pictures").string(),
         "the folder cannot be made below a file"},
        {blocked.string(), 1, "could not write " + (blocked / "good-bitmaps.png").string(),
         "a directory stands where the contact sheet goes"},
    };
    // Each row gives the good module, so a status of 1 can come only from the pictures.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        const Outcome r = inspect({"--pictures", row.pictures, good});
        EXPECT_EQ(r.status, row.status) << r.err;
        EXPECT_NE(r.err.find(row.err), std::string::npos) << r.err;
        EXPECT_NE(r.out.find("gauge \"test.gauge\""), std::string::npos) << "the report comes out all the same";
    }
    // The order of a directory listing is unspecified, so the names are sorted before they are
    // compared.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(blocked)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    // The areas picture is expected beside the blocking directory: one picture that fails does not
    // keep the other from being written.
    EXPECT_EQ(left, (std::vector<std::string>{"good-bitmaps.png", "good-test.gauge-areas.png"}))
        << "the picture that could not be renamed into place leaves no temporary file";
}

} // namespace
