#include "program/game_writer.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#include "book/line_output.h"
#include "input/read_failure.h"

namespace {

// Standard output is written once this much has gathered.
constexpr std::size_t GatherLimit = 128 * 1024;

// Whether two streams write into one file: the same stream, or descriptors of the same file. A
// stream without a descriptor is taken to share, which keeps the order in any case.
bool sameFile(FILE* out, FILE* err) {
    if (out == err) return true;
    const int outFd = ::fileno(out);
    const int errFd = ::fileno(err);
    struct stat a, b;
    if (outFd < 0 || errFd < 0 || ::fstat(outFd, &a) != 0 || ::fstat(errFd, &b) != 0) return true;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

GameWriter::GameWriter(const Settings& settings, FILE* out, FILE* err, std::uint64_t totalBytes)
    : filter_(settings.samplePercent, settings.rememberedGames, settings.minPlies),
      sourceWanted_(settings.source),
      out_(outputOf(out)),
      err_(outputOf(err)),
      statsWanted_(settings.stats),
      quiet_(settings.quiet),
      oneFile_(sameFile(out, err)),
      start_(ProgressClock::now()),
      progress_(::fileno(err), wantsProgressLine(settings.progress, ::fileno(out)), totalBytes,
                start_),
      lines_(settings.locations ? settings.lines : nullptr) {
    gathered_.reserve(GatherLimit);
    if (settings.polyglotFile != nullptr || settings.pgnFile != nullptr) {
        BookFilesPlan plan;
        plan.polyglotFile = settings.polyglotFile;
        plan.pgnFile = settings.pgnFile;
        plan.rules = settings.bookRules;
        const int megabytes = settings.bookMemoryMb < 1 ? 1 : settings.bookMemoryMb;
        plan.bookMemory = static_cast<std::size_t>(megabytes) << 20;
        files_ = std::make_unique<BookFiles>(plan);
    }
}

void GameWriter::writeOut(const char* text, std::size_t length) {
    if (failed() || length == 0) return;
    errno = 0;
    if (!writeText(out_, text, length)) writeError_ = errno != 0 ? errno : EIO;
}

void GameWriter::flush() {
    writeOut(gathered_.data(), gathered_.size());
    gathered_.clear();
}

void GameWriter::gather(const char* text, std::size_t length) {
    // Without the book source nothing gathers, so nothing reaches writeOut.
    if (!sourceWanted_) return;
    if (gathered_.size() + length > GatherLimit) {
        flush();
        // Text larger than the gathering goes out by itself.
        if (length > GatherLimit) return writeOut(text, length);
    }
    gathered_.append(text, length);
}

void GameWriter::endGameText() {
    // The first text goes out at once: an output that refuses every write (closed, full) is
    // found there, at the same game however the games were read.
    if (!written_) {
        written_ = true;
        flush();
    }
}

void GameWriter::writeErr(const char* head, std::size_t headLength, const char* text,
                          std::size_t length) {
    // What standard output gathered was made before this line, and goes first where both share
    // a file. Once the output has refused it, nothing more is written: the lines on standard
    // error then end where the output failed, whenever that was found.
    if (oneFile_) flush();
    if (!failed()) progress_.writeDiagnostic(err_, head, headLength, text, length);
}

// "NAME:LINE: " for a place of the input.
static void writeLocation(std::string& text, const Location& location) {
    text = location.name;
    text += ':';
    text += std::to_string(location.line);
    text += ": ";
}

void GameWriter::writeNote(const char* head, std::size_t headLength, const char* text,
                           std::size_t length, std::uint64_t offset) {
    if (lines_ == nullptr) return writeErr(head, headLength, text, length);
    writeLocation(located_, lines_->locate(offset));
    located_.append(head, headLength);
    writeErr(located_.data(), located_.size(), text, length);
}

void GameWriter::note(NoteKind kind, const char* text, std::size_t length, std::uint64_t offset) {
    if (failed()) return;
    if (kind == NoteKind::Annotation && quiet_) {
        ++stats_.annotationsSilenced;
        return;
    }
    if (kind != NoteKind::IllegalMove) {
        ++stats_.unrecognizedCharacters;
        writeNote(UnrecognizedTextNote, sizeof UnrecognizedTextNote - 1, text, length, offset);
        return;
    }
    // The same line on both streams, standard error first; standard output's has no place.
    constexpr std::size_t EchoLength = sizeof IllegalMoveEcho - 1;
    writeNote(IllegalMoveEcho, EchoLength, text, length, offset);
    if (failed()) return;
    gather(IllegalMoveEcho, EchoLength);
    gather(text, length);
    gather("\n", 1);
    endGameText();
}

void GameWriter::game(const GameRecord& record, const char* entry, std::size_t length,
                      const char* outputs, std::size_t outputsLength) {
    if (failed()) return;
    // The text after the last game is read as one more game without tags or moves; it is no game
    // to count, and with nothing after it, what the filter would make of it changes nothing.
    countRead(record, record.trailing ? 0 : 1);
    if (record.trailing) return;
    if (record.cut) ++stats_.cutAtIllegalMove;
    // A game left out touches neither the duplicate filter nor the sampling.
    if (record.leftOut) {
        ++stats_.leftOut;
        return;
    }
    // So does one the command line's rules did not choose.
    if (record.notChosen) {
        ++stats_.notChosen;
        return;
    }
    switch (filter_.choose(record.signature, record.moveCount)) {
        case GameChoice::Duplicate:
            ++stats_.duplicates;
            return;
        case GameChoice::TooShort:
            ++stats_.under30Plies;
            return;
        case GameChoice::SampledOut:
            ++stats_.sampledOut;
            return;
        case GameChoice::Kept:
            break;
    }
    ++stats_.gamesPrinted;
    stats_.pliesPrinted += static_cast<std::uint64_t>(record.printedPlies);
    if (files_ != nullptr) files_->add(outputs, outputsLength);
    gather(entry, length);
    endGameText();
}

void GameWriter::notChosen(const GameRecord& run, std::uint64_t games) {
    if (failed()) return;
    countRead(run, games);
    stats_.notChosen += games;
}

void GameWriter::countRead(const GameRecord& record, std::uint64_t games) {
    // Its notes are written: the places before it are not asked again.
    if (lines_ != nullptr) lines_->forgetBefore(record.start);
    stats_.bytesRead = record.end;
    if (games == 0) return;
    stats_.gamesRead += games;
    progress_.update({stats_.bytesRead, stats_.gamesRead, stats_.gamesPrinted});
}

void GameWriter::writeStats() {
    if (!statsWanted_) return;
    stats_.seconds = std::chrono::duration<double>(ProgressClock::now() - start_).count();
    stats_.gamesRemembered = filter_.recordedGames();
    stats_.filterBytes = filter_.memoryBytes();
    writeRunStats(stats_, err_.stream);
}

bool GameWriter::finishFiles() {
    if (files_ == nullptr || files_->finish()) return true;
    if (const auto failure = files_->failure())
        writeLine(err_.stream,
                  "write error: ", (failure->name + ": " + std::strerror(failure->error)).c_str());
    return false;
}

int GameWriter::finish(int readError) {
    flush();
    progress_.finish();
    int status = 0;
    if (writeError_ == 0 && files_ != nullptr && files_->failed()) {
        finishFiles();
        status = 1;
    } else if (failed()) {
        // A reader that went away (a closed pipe) wants no more output and no complaint.
        if (writeError_ != EPIPE)
            writeLine(err_.stream, "write error: ", std::strerror(writeError_));
        status = 1;
    } else if (readError != 0) {
        // With --locations, the read error is about where the input's text stops.
        located_.clear();
        if (lines_ != nullptr) writeLocation(located_, lines_->locateEnd());
        located_ += "read error: ";
        writeLine(err_.stream, located_.c_str(), readFailureText(readError).c_str());
        status = 1;
    } else if (!finishFiles()) {
        status = 1;
    }
    writeStats();
    return status;
}

int GameWriter::finishOutOfMemory() {
    flush();
    progress_.finish();
    writeLine(err_.stream, "out of memory");
    return 1;
}
