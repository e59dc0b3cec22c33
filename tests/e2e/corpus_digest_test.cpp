// gamesift's whole output on the real collections beside the project must stay byte for byte
// what it was before the program was made faster: the recorded SHA-256 digests of standard
// output and standard error, per file and command line, are compared with a fresh run.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_program.h"

namespace {

// SHA-256 of a byte string, as a lower-case hex text.
std::string sha256(const std::string& data) {
    static constexpr std::array<uint32_t, 64> K = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4,
        0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe,
        0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f,
        0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7,
        0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc,
        0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b,
        0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116,
        0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
        0xc67178f2};
    // The running state: each block starts from the value left by the block before it, and the
    // digest is its final value.
    std::array<uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    // The count n must stay between 1 and 31, since a count of 0 would shift by the full 32 bits,
    // which is undefined. The calls below use 2 to 25.
    auto rotr = [](uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };
    std::string m = data;
    // Taken from data and not from m, because the length that is appended must not count the
    // padding.
    const uint64_t bits = static_cast<uint64_t>(data.size()) * 8;
    // The marker byte and the zeros fill up to 56 bytes modulo 64, leaving eight for the length.
    // For "abc" that is 3 + 1 + 52 + 8 = 64, one block. A text of 56 bytes is already past the
    // mark once the marker is added, so it grows to 120 + 8 = 128, two blocks.
    m.push_back(static_cast<char>(0x80));
    while (m.size() % 64 != 56) m.push_back('\0');
    // The length goes in with its most significant byte first.
    for (int i = 7; i >= 0; --i) m.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
    for (std::size_t block = 0; block < m.size(); block += 64) {
        uint32_t w[64];
        for (int i = 0; i < 16; ++i) {
            w[i] = 0;
            // Four bytes form one big-endian word. The cast to unsigned char matters: a negative
            // char such as 0x80 would be sign-extended and set all the higher bits of the word.
            for (int j = 0; j < 4; ++j)
                w[i] = (w[i] << 8) | static_cast<unsigned char>(m[block + 4 * i + j]);
        }
        // Each new word depends on words 2, 7, 15 and 16 places back, so the loop has to run
        // upwards.
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        // The rounds work on a copy because the old state is added back to the result after them.
        std::array<uint32_t, 8> v = h;
        for (int i = 0; i < 64; ++i) {
            const uint32_t s1 = rotr(v[4], 6) ^ rotr(v[4], 11) ^ rotr(v[4], 25);
            const uint32_t ch = (v[4] & v[5]) ^ (~v[4] & v[6]);
            const uint32_t t1 = v[7] + s1 + ch + K[i] + w[i];
            const uint32_t s0 = rotr(v[0], 2) ^ rotr(v[0], 13) ^ rotr(v[0], 22);
            const uint32_t maj = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
            const uint32_t t2 = s0 + maj;
            // The right-hand side is built completely from the old v before the assignment, so no
            // element is read after it has changed.
            v = {t1 + t2, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
        }
        for (int i = 0; i < 8; ++i) h[i] += v[i];
    }
    std::string hex;
    // Eight hex digits and the terminating NUL.
    char digits[9];
    for (uint32_t x : h) {
        // The zero padding keeps each word at eight digits; without it a word with leading zeros
        // would shorten the digest.
        std::snprintf(digits, sizeof digits, "%08x", x);
        hex += digits;
    }
    return hex;
}

// Checks the digest function on its own, so that a mismatch in the corpus tests can be told apart
// from a mistake in sha256.
TEST(Sha256, KnownDigests) {
    EXPECT_EQ(sha256(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Two blocks of padding.
    EXPECT_EQ(sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

// One recorded run: the corpus file, the arguments before it and the two digests.
struct RecordedRun {
    std::string file;
    std::vector<std::string> arguments;
    std::string outDigest;
    std::string errDigest;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RecordedRun. Failures then show the file and its arguments instead of raw bytes.
void PrintTo(const RecordedRun& run, std::ostream* os) {
    *os << run.file;
    for (const std::string& a : run.arguments) *os << " " << a;
}

// Each record is one line of the form file|arguments|output digest|error digest. A missing file
// gives an empty list, not an error.
std::vector<RecordedRun> recordedRuns() {
    std::ifstream in(std::string(GAMESIFT_SOURCE_DIR) +
                     "/tests/e2e/data/corpus_output_digests.txt");
    std::vector<RecordedRun> runs;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream fieldStream(line);
        for (std::string field; std::getline(fieldStream, field, '|');) fields.push_back(field);
        // A line with another number of fields is passed over silently; the count in
        // DigestsAreRecorded is what reveals it.
        if (fields.size() != 4) continue;
        RecordedRun run{fields[0], {}, fields[2], fields[3]};
        std::stringstream words(fields[1]);
        // Arguments are split at white space, so one argument cannot contain a space. An empty
        // field gives no arguments.
        for (std::string word; words >> word;) run.arguments.push_back(word);
        runs.push_back(run);
    }
    return runs;
}

bool readable(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// One test per recorded run, so that the runner can spread them.
class CorpusOutput : public ::testing::TestWithParam<RecordedRun> {};

TEST_P(CorpusOutput, MatchesTheRecordedDigests) {
    const RecordedRun& recorded = GetParam();
    const std::string path = std::string(GAMESIFT_CORPUS_DIR) + "/" + recorded.file;
    // The collections may be absent, in which case the test is skipped and does not fail.
    if (!readable(path)) GTEST_SKIP() << "no " << path;
    std::vector<std::string> arguments = recorded.arguments;
    arguments.push_back(path);
    // Both ways of reading a file: ahead on several threads (the default), and in order on one.
    for (const char* threads : {"", "1"}) {
        SCOPED_TRACE(std::string("GAMESIFT_THREADS=") + threads);
        ::setenv("GAMESIFT_THREADS", threads, 1);
        // Each run gets a new directory, so nothing left by the first thread setting can affect
        // the second.
        const std::string work = makeTempDirectory();
        const ProgramRun run = runProgram(GAMESIFT_BINARY, arguments, work);
        removeTree(work);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(sha256(run.out), recorded.outDigest) << "standard output";
        EXPECT_EQ(sha256(run.err), recorded.errDigest) << "standard error";
    }
    ::unsetenv("GAMESIFT_THREADS");
}

// Without this, a lost record would only mean fewer generated tests and no failure. The number has
// to change whenever a record is added or removed.
TEST(CorpusOutput, DigestsAreRecorded) { EXPECT_EQ(recordedRuns().size(), 12u); }

INSTANTIATE_TEST_SUITE_P(Recorded, CorpusOutput, ::testing::ValuesIn(recordedRuns()),
                         [](const ::testing::TestParamInfo<RecordedRun>& param) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique. The name is the file name up to its first dot plus the
                             // letters and digits of the arguments: games.pgn with -p 10 gives
                             // gamesp10. The file part is copied unfiltered.
                             std::string name =
                                 param.param.file.substr(0, param.param.file.find('.'));
                             for (const std::string& a : param.param.arguments)
                                 for (char ch : a)
                                     if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                             return name;
                         });

}  // namespace
