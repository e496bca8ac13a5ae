/*
 * Tests where launch logs live, how they are named and how they are read back: logsDirectory picks
 * the state folder, logFileURL names a file after the working folder's last part and the command,
 * and readLogTail returns the end of that file. The naming tests check which characters survive,
 * how long commands and folders are cut, and that every name stays inside logsDirectory and within
 * 255 bytes.
 */
#include "discovery/process_arguments.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using quaymark::ProcessArguments::logFileURL;
using quaymark::ProcessArguments::logsDirectory;
using quaymark::ProcessArguments::readLogTail;

namespace {

TEST(LogFiles, LiveInTheStateFolder) {
    quaymark::test::TempHome home;
    // When XDG_STATE_HOME is unset or relative, the default under home holds; an absolute value
    // replaces .local/state.
    EXPECT_EQ(logsDirectory(), home.path() / ".local/state/quaymark/logs");
    unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(logsDirectory(), home.path() / ".local/state/quaymark/logs");
    setenv("XDG_STATE_HOME", "relative/state", 1); // not absolute: ignored
    EXPECT_EQ(logsDirectory(), home.path() / ".local/state/quaymark/logs");
    setenv("XDG_STATE_HOME", "/var/tmp/qm-state", 1);
    EXPECT_EQ(logsDirectory(), fs::path("/var/tmp/qm-state/quaymark/logs"));
}

struct NameCase {
    std::string cwd;
    std::string command;
    std::string expected;
};

// A name is the folder's last part, a hyphen, then the command's letters and digits with every run
// of other characters turned into one hyphen and edge hyphens dropped, so an empty command gives
// "shop-.log".
TEST(LogFiles, AreNamedAfterFolderAndCommand) {
    quaymark::test::TempHome home;
    // Only the last 60 characters of the command part are kept, so the 20 a's fall away; in the
    // next case the spaces and && fall away too.
    const std::string long80 = std::string(20, 'a') + std::string(60, 'b');
    const NameCase cases[] = {
        {"/Users/dev/shop", "npm run dev", "shop-npm-run-dev.log"},
        {"/Users/dev/shop", "php artisan serve --port=8000", "shop-php-artisan-serve-port-8000.log"},
        {"/Users/dev/shop/", "", "shop-.log"},
        {"/srv/app", "  make build && ./run  ", "app-make-build-run.log"},
        {"/elsewhere/app", "make: build / run", "app-make-build-run.log"}, // shares the file above
        {"/srv/app", long80, "app-" + std::string(60, 'b') + ".log"},
        {"/srv/app", "a" + std::string(30, ' ') + "&&" + std::string(70, 'z'),
         "app-" + std::string(60, 'z') + ".log"},
        // Letters and numbers of any script stay, accents with their letter.
        {"/home/zoë/café", "grüße ½ Ⅻ ٣ 東京 e\u0301!", "café-grüße-½-Ⅻ-٣-東京-e\u0301.log"},
        {"relative", "go run .", "relative-go-run.log"},
        // The root folder must not put the file at the root of the file system.
        {"/", "npm run dev", "-npm-run-dev.log"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(logFileURL(c.cwd, c.command), logsDirectory() / c.expected) << c.cwd << " " << c.command;
        // No name, the root folder's included, may leave the logs folder.
        EXPECT_EQ(logFileURL(c.cwd, c.command).parent_path(), logsDirectory());
    }
}

// A 250-character folder plus the command would pass 255 bytes, so the folder part is shortened
// and the command part kept whole.
TEST(LogFiles, NamesStayWithinTheFileSystemLimit) {
    quaymark::test::TempHome home;
    const std::string longFolder(250, 'f');
    const std::string name = logFileURL("/x/" + longFolder, "npm run dev").filename().string();
    EXPECT_LE(name.size(), 255u);
    EXPECT_TRUE(name.ends_with("-npm-run-dev.log")) << name;

    // Sixty characters of three bytes each and a long folder still fit, whole characters only.
    std::string kanji;
    for (int i = 0; i < 70; ++i)
        kanji += "東";
    const std::string cut = logFileURL("/x/" + longFolder, kanji).filename().string();
    EXPECT_LE(cut.size(), 255u);
    // Seventy kanji are cut to the last 60, which take 180 bytes; as every character is the same,
    // the first 180 bytes of kanji equal them.
    EXPECT_TRUE(cut.ends_with(std::string(kanji, 0, 180) + ".log"));
}

TEST(LogFiles, TailReadsTheEndOfTheLog) {
    quaymark::test::TempHome home;
    const std::string cwd = "/srv/shop";
    const fs::path path = logFileURL(cwd, "npm run dev");
    fs::create_directories(path.parent_path());
    quaymark::test::TempDir scratch;

    // A missing file reads as empty.
    EXPECT_EQ(readLogTail(cwd, "npm run dev", 8192), ""); // missing

    std::string hundred(100, 'x');
    fs::copy_file(scratch.write("a", hundred), path);
    EXPECT_EQ(readLogTail(cwd, "npm run dev", 8192), hundred);

    std::string big;
    for (int i = 0; i < 10000; ++i)
        big += static_cast<char>('a' + i % 26);
    fs::copy_file(scratch.write("b", big), path, fs::copy_options::overwrite_existing);
    // With 10000 bytes and a limit of 8192, the bytes from offset 1808 onward come back; a limit
    // of 0 gives nothing.
    EXPECT_EQ(readLogTail(cwd, "npm run dev", 8192), big.substr(10000 - 8192));
    EXPECT_EQ(readLogTail(cwd, "npm run dev", 0), "");

    // A character cut by the window shows as replacement characters.
    fs::copy_file(scratch.write("c", "é!"), path, fs::copy_options::overwrite_existing);
    // é takes two bytes in UTF-8, so a 2-byte window holds only its second byte and "!".
    EXPECT_EQ(readLogTail(cwd, "npm run dev", 2), "\uFFFD!");
}

} // namespace
