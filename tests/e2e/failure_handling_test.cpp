// The built program under failures of its surroundings and on text in odd encodings: output that
// cannot be written, a reader that goes away, a name that is no file, a file that cannot be read,
// NUL bytes, CR-only line ends and names in UTF-8 and Latin-1.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// How one run of the program ended and what it wrote where the test could see it.
struct Outcome {
    int status = -1;  // exit status 0..255, or -1 when a signal ended it
    int signal = 0;   // the signal that ended it, or 0
    std::string out;  // standard output, when the test captured it
    std::string err;
};

// Where the child's standard output goes.
struct OutputTarget {
    enum Kind { Capture, Path, Closed, Descriptor } kind = Capture;
    std::string path;  // for Path
    int fd = -1;       // for Descriptor
};

std::string readAll(int fd) {
    std::string text;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            return text;
        }
    }
}

// A temporary file that the child writes into and the test reads afterwards.
int scratchFile() {
    char name[] = "/tmp/gamesift-failure-XXXXXX";
    int fd = ::mkstemp(name);
    if (fd >= 0) ::unlink(name);
    return fd;
}

// A started run of gamesift and the files that catch what it writes.
struct Child {
    pid_t pid = -1;
    int outFile = -1;
    int errFile = -1;
};

// Starts gamesift with arguments; standard input is empty unless inputFd is given. ignorePipe
// starts the program with SIGPIPE ignored (the disposition survives exec).
Child startGamesift(const std::vector<std::string>& arguments, const OutputTarget& target,
                    bool ignorePipe, int inputFd) {
    Child child;
    child.outFile = target.kind == OutputTarget::Capture ? scratchFile() : -1;
    child.errFile = scratchFile();
    std::vector<std::string> words = {GAMESIFT_BINARY};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    child.pid = ::fork();
    if (child.pid == 0) {
        int in = inputFd >= 0 ? inputFd : ::open("/dev/null", O_RDONLY);
        ::dup2(in, 0);
        switch (target.kind) {
            case OutputTarget::Capture:
                ::dup2(child.outFile, 1);
                break;
            case OutputTarget::Path:
                ::dup2(::open(target.path.c_str(), O_WRONLY), 1);
                break;
            case OutputTarget::Closed:
                ::close(1);
                break;
            case OutputTarget::Descriptor:
                ::dup2(target.fd, 1);
                break;
        }
        ::dup2(child.errFile, 2);
        // Nothing but the standard streams reaches the program.
        for (int fd = 3; fd < 1024; ++fd) ::close(fd);
        std::signal(SIGPIPE, ignorePipe ? SIG_IGN : SIG_DFL);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return child;
}

// Waits for the run to end and collects what it wrote.
Outcome finish(const Child& child) {
    Outcome outcome;
    int wstatus = 0;
    while (::waitpid(child.pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(wstatus)) outcome.status = WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) outcome.signal = WTERMSIG(wstatus);
    if (child.outFile >= 0) {
        ::lseek(child.outFile, 0, SEEK_SET);
        outcome.out = readAll(child.outFile);
        ::close(child.outFile);
    }
    ::lseek(child.errFile, 0, SEEK_SET);
    outcome.err = readAll(child.errFile);
    ::close(child.errFile);
    return outcome;
}

Outcome runGamesift(const std::vector<std::string>& arguments, const OutputTarget& target = {}) {
    return finish(startGamesift(arguments, target, false, -1));
}

// A directory under /tmp for one test's files, removed with them at the end.
class TempDir {
  public:
    TempDir() {
        char name[] = "/tmp/gamesift-failure-dir-XXXXXX";
        path_ = ::mkdtemp(name);
    }
    ~TempDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
    std::string file(const std::string& name, const std::string& content) const {
        std::string path = path_ + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
        return path;
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// Morphy against the Duke of Brunswick and Count Isouard, Paris 1858: 33 plies, so it is printed.
const std::string OperaMoves =
    "1. e4 e5 2. Nf3 d6 3. d4 Bg4 4. dxe5 Bxf3 5. Qxf3 dxe5 6. Bc4 Nf6 7. Qb3 Qe7\n"
    "8. Nc3 c6 9. Bg5 b5 10. Nxb5 cxb5 11. Bxb5+ Nbd7 12. O-O-O Rd8 13. Rxd7 Rxd7\n"
    "14. Rd1 Qe6 15. Bxd7+ Nxd7 16. Qb8+ Nxb8 17. Rd8# 1-0\n";

const std::string OperaLines =
    "e4 e5 Nf3 d6 d4 Bg4 dxe5 Bxf3 Qxf3 dxe5 Bc4 Nf6 Qb3 Qe7 Nc3 c6 Bg5 b5 Nxb5\n"
    "cxb5 Bxb5+ Nbd7 O-O-O Rd8 Rxd7 Rxd7 Rd1 Qe6 Bxd7+ Nxd7 Qb8+ Nxb8 Rd8#\n";

const std::string OperaGame =
    "[Event \"Casual game\"]\n[Site \"Paris\"]\n[Date \"1858.??.??\"]\n[White \"Morphy\"]\n"
    "[Black \"Allies\"]\n[Result \"1-0\"]\n\n" +
    OperaMoves;

// Byte 0 of the position-learning file beside the program (its format version, 8), or 8 when the
// file is not there.
int positionFileVersion() {
    std::string path = GAMESIFT_BINARY;
    path = path.substr(0, path.rfind('/') + 1) + "position.bin";
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return 8;
    int version = std::fgetc(f);
    std::fclose(f);
    return version;
}

}  // namespace

TEST(FailureHandling, UnwritableOutputIsAWriteError) {
    TempDir dir;
    std::string pgn = dir.file("opera.pgn", OperaGame);
    struct Case {
        const char* what;
        OutputTarget target;
        std::string expectedError;
    };
    const Case cases[] = {
        {"a full device",
         {OutputTarget::Path, "/dev/full", -1},
         std::string("write error: ") + std::strerror(ENOSPC) + "\n"},
        // The file then opens as descriptor 1, read-only: writing to it fails too.
        {"a closed standard output",
         {OutputTarget::Closed, "", -1},
         std::string("write error: ") + std::strerror(EBADF) + "\n"},
    };
    for (const Case& c : cases) {
        // The help and the version go to standard output too.
        for (const std::string& argument : {pgn, std::string("--help"), std::string("--version")}) {
            SCOPED_TRACE(std::string(c.what) + ", " + argument);
            Outcome run = runGamesift({argument}, c.target);
            EXPECT_EQ(run.signal, 0);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, c.expectedError);
            // The book source must not land in the position-learning file beside the program,
            // which a closed descriptor 1 would otherwise be given to.
            EXPECT_EQ(positionFileVersion(), 8);
        }
    }
}

// The reader of the output goes away after the first line, like head -1, while the input goes on
// without end. The program must end at its next write without a word: it then stops reading,
// having read no more than its buffers hold.
TEST(FailureHandling, AClosedPipeEndsTheRunQuietly) {
    std::signal(SIGPIPE, SIG_IGN);
    // Far more distinct games than any buffer holds (about 4.6 GB), made while they are read.
    constexpr std::size_t Limit = 200u << 20;
    for (bool ignorePipe : {false, true}) {
        SCOPED_TRACE(ignorePipe ? "SIGPIPE ignored" : "SIGPIPE default");
        // The maker of the games dies of SIGPIPE once the test stops reading it.
        std::signal(SIGPIPE, SIG_DFL);
        FILE* source = ::popen(RANDGAMES_BINARY " 10000000 1", "r");
        std::signal(SIGPIPE, SIG_IGN);
        ASSERT_NE(source, nullptr);
        int input[2], output[2];
        ASSERT_EQ(::pipe(input), 0);
        ASSERT_EQ(::pipe(output), 0);
        Child child = startGamesift({"/dev/stdin"}, {OutputTarget::Descriptor, "", output[1]},
                                    ignorePipe, input[0]);
        ::close(input[0]);
        ::close(output[1]);
        std::size_t written = 0;
        std::thread feeder([&] {
            // Ends when the program has gone (EPIPE), or after far more than it should read.
            char buffer[65536];
            std::size_t n;
            while (written < Limit && (n = std::fread(buffer, 1, sizeof buffer, source)) > 0) {
                std::size_t done = 0;
                while (done < n) {
                    const ssize_t put = ::write(input[1], buffer + done, n - done);
                    if (put <= 0) return;
                    done += static_cast<std::size_t>(put);
                }
                written += n;
            }
        });
        std::string firstLine;
        char c = 0;
        while (c != '\n' && ::read(output[0], &c, 1) == 1) firstLine += c;
        ::close(output[0]);
        Outcome run = finish(child);
        feeder.join();
        ::close(input[1]);
        ::pclose(source);

        EXPECT_EQ(firstLine, "-\n");
        EXPECT_EQ(run.err, "");
        EXPECT_LT(written, Limit) << "the program read on after its reader had gone";
        if (ignorePipe) {
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.signal, 0);
        } else {
            EXPECT_EQ(run.signal, SIGPIPE);
        }
    }
}

// Under a limit on memory the run reads with the threads and chunks that fit, down to one thread,
// and gives the output of the reading on one thread. (The sanitizers' shadow memory does not fit
// under such limits.)
TEST(FailureHandling, AMemoryLimitReadsWithWhatFits) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers need more address space than the limits leave";
#endif
    TempDir dir;
    std::string games;
    FILE* source = ::popen(RANDGAMES_BINARY " 8000 3", "r");
    ASSERT_NE(source, nullptr);
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, source)) > 0;)
        games.append(buffer, n);
    ::pclose(source);
    std::vector<std::string> files = {dir.file("games.pgn", games)};
    const std::string masters = GAMESIFT_CORPUS_DIR "/masters.pgn";
    if (::access(masters.c_str(), R_OK) == 0) files.push_back(masters);
    for (const std::string& file : files) {
        ::setenv("GAMESIFT_THREADS", "1", 1);
        const Outcome expected = runGamesift({file});
        ::unsetenv("GAMESIFT_THREADS");
        ASSERT_EQ(expected.status, 0);
        for (const char* limit : {"60000", "200000", "25000"}) {
            SCOPED_TRACE(file + " under ulimit -v " + std::string(limit));
            const std::string script = std::string("ulimit -v ") + limit + " && exec \"$0\" \"$1\"";
            Child child;
            child.outFile = scratchFile();
            child.errFile = scratchFile();
            child.pid = ::fork();
            if (child.pid == 0) {
                ::dup2(child.outFile, 1);
                ::dup2(child.errFile, 2);
                ::execl("/bin/sh", "sh", "-c", script.c_str(), GAMESIFT_BINARY, file.c_str(),
                        static_cast<char*>(nullptr));
                ::_exit(127);
            }
            const Outcome run = finish(child);
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.err, expected.err);
            EXPECT_TRUE(run.out == expected.out) << "the output differs from one thread's";
        }
    }
}

TEST(FailureHandling, ADirectoryIsAFileNotFound) {
    TempDir dir;
    Outcome run = runGamesift({dir.path()});
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "file not found: " + dir.path() + "\n");
}

TEST(FailureHandling, AFileWithoutReadPermissionIsAFileNotFound) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    TempDir dir;
    std::string pgn = dir.file("locked.pgn", OperaGame);
    ASSERT_EQ(::chmod(pgn.c_str(), 0), 0);
    Outcome run = runGamesift({pgn});
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.err, "file not found: " + pgn + "\n");
}

// /proc/self/mem opens, and reading it from offset 0 fails with EIO (nothing is mapped there).
TEST(FailureHandling, AFailingReadIsAReadError) {
    Outcome run = runGamesift({"/proc/self/mem"});
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string("read error: ") + std::strerror(EIO) + "\n");
}

// Tag values reach the description byte for byte, whatever their encoding and line ends; a NUL
// ends the value it stands in.
TEST(FailureHandling, OddBytesPassThroughTagValues) {
    struct Case {
        const char* what;
        std::string file;
        std::string description;
    };
    const std::string nulWhite("[White \"Ab\0cd\"]\n", 16);
    const std::string crMoves = [] {
        std::string text = OperaMoves;
        for (char& c : text)
            if (c == '\n') c = '\r';
        return text;
    }();
    const Case cases[] = {
        {"UTF-8",
         "[Event \"Caf\xc3\xa9\"]\n[White \"M\xc3\xbcller\"]\n[Black \"\xe6\x9d\x8e\"]\n\n" +
             OperaMoves,
         "; M\xc3\xbcller-\xe6\x9d\x8e Caf\xc3\xa9 (1-0)"},
        {"Latin-1",
         "[Event \"Caf\xe9\"]\n[White \"M\xfcller\"]\n[Black \"G\xf6\xdf\"]\n\n" + OperaMoves,
         "; M\xfcller-G\xf6\xdf Caf\xe9 (1-0)"},
        {"NUL in a value", "[Event \"E\"]\n" + nulWhite + "[Black \"B\"]\n\n" + OperaMoves,
         "; Ab-B E (1-0)"},
        {"CR-only line ends", "[Event \"E\"]\r[White \"W\"]\r[Black \"B\"]\r\r" + crMoves,
         "; W-B E (1-0)"},
        {"bytes 0x1A and 0x7F to 0xFF",
         "[Event \"\x1a\x7f\x80\xff\"]\n[White \"\xa0\"]\n[Black \"\xfe\"]\n\n" + OperaMoves,
         "; \xa0-\xfe \x1a\x7f\x80\xff (1-0)"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome run = runGamesift({dir.file("game.pgn", c.file)});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, "-\n" + c.description + "\n" + OperaLines);
    }
}
