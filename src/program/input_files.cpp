/*
 * Turns a list of named files into one continuous stream of bytes. The files are opened first, all
 * or none; a source is then chosen for each from its first bytes, and next() drains the sources in
 * order, moving on when one has no more to give. The calls share current_, the index of the part
 * being read, and ended_, which must be checked before that part is touched.
 */
#include "program/input_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "book/line_output.h"
#include "input/decompressed_source.h"
#include "input/descriptor_read.h"
#include "input/input_start.h"
#include "input/mapped_source.h"
#include "platform/memory_limit.h"
#include "platform/open_file.h"

std::optional<std::vector<OpenedFile>> openInputFiles(const std::vector<const char*>& names,
                                                      FILE* err) {
    std::vector<OpenedFile> files;
    bool allOpened = true;
    for (const char* name : names) {
        struct stat info;
        const int fd = openExistingFile(name, O_RDONLY, info);
        if (fd < 0) {
            writeLine(err, "file not found: ", name);
            allOpened = false;
            continue;
        }
        files.push_back({name, fd, S_ISREG(info.st_mode), info.st_size});
    }
    if (allOpened) return files;
    closeInputFiles(files);
    return std::nullopt;
}

void closeInputFiles(const std::vector<OpenedFile>& files) {
    for (const OpenedFile& file : files) ::close(file.fd);
}

InputFiles::InputFiles(const std::vector<OpenedFile>& files, bool readAhead, std::size_t stackSize)
    : readAhead_(readAhead),
      stackSize_(stackSize),
      blocks_(std::make_shared<BufferPool>(ReadAheadSource::BlockSize)) {
    parts_.reserve(files.size());
    for (const OpenedFile& file : files) parts_.push_back({file, nullptr, nullptr});
    // A regular file tells at once what it holds, so its decoder can start early; a pipe is asked
    // only when its turn comes, and its producer is not kept waiting before.
    for (Part& part : parts_) {
        if (part.file.regular) prepare(part);
    }
    // next() and setWaitHook() use the current part's source without a null check, so the first
    // part needs one even when it is a pipe.
    if (!parts_.empty() && !parts_.front().source) prepare(parts_.front());
    startReadingAhead();
}

InputFiles::~InputFiles() = default;

FileSource sourceOfFile(const OpenedFile& file, bool mapped) {
    const bool waitsForData = !file.regular;
    if (waitsForData) widenPipe(file.fd);
    // The bytes taken to tell the format are handed to whichever source is made, so none are lost
    // from the stream.
    const InputStart start = readInputStart(file.fd);
    if (isPacked(start))
        return {std::make_unique<DecompressedSource>(file.fd, start, waitsForData), true};
    if (mapped && file.regular) {
        // Unless a limit on memory leaves too little room for the mapping.
        const auto size = static_cast<std::uint64_t>(file.size);
        const std::uint64_t left = memoryLeft();
        std::unique_ptr<MappedSource> mapping;
        // The file must be smaller than a quarter of the memory left: with 4 GiB left, a file of 1
        // GiB is read through its descriptor instead. A null mapping ends up there too.
        if (left == UINT64_MAX || size < left / 4)
            mapping = MappedSource::map(file.fd, start, size);
        if (mapping) return {std::move(mapping), false};
    }
    return {std::make_unique<DescriptorSource>(file.fd, start, waitsForData), false};
}

void InputFiles::prepare(Part& part) {
    FileSource opened = sourceOfFile(part.file);
    part.plain = !opened.packed;
    if (opened.packed && readAhead_ && part.file.regular) {
        auto ahead = std::make_unique<ReadAheadSource>(std::move(opened.source), blocks_);
        // A plain pointer beside the owning one, valid only while part.source lives; advance()
        // clears both together.
        part.ahead = ahead.get();
        part.source = std::move(ahead);
    } else {
        part.source = std::move(opened.source);
    }
}

void InputFiles::startReadingAhead() {
    std::size_t decoding = 0;
    // The count begins at the current part, so with ten packed files parts 0 to 5 are started
    // first, and the next advance() adds part 6. Parts already started are asked again, and parts
    // not read ahead take no place in the count.
    for (std::size_t k = current_; k < parts_.size() && decoding < MostDecodingAhead; ++k) {
        ReadAheadSource* ahead = parts_[k].ahead;
        if (ahead == nullptr) continue;
        ahead->startReading(stackSize_);
        ++decoding;
    }
}

// Sizes are those found at opening; a list of empty files also gives 0.
std::uint64_t InputFiles::plainSize() const {
    std::uint64_t size = 0;
    for (const Part& part : parts_) {
        if (!part.file.regular || !part.plain) return 0;
        size += static_cast<std::uint64_t>(part.file.size);
    }
    return size;
}

bool InputFiles::advance() {
    Part& done = parts_[current_];
    if (done.source) done.source->setWaitHook(nullptr);
    done.source.reset();  // its memory and its decoder's thread go at once
    done.ahead = nullptr;
    if (++current_ == parts_.size()) return false;
    Part& part = parts_[current_];
    // The constructor prepared the regular files, so only others still lack a source here.
    if (!part.source) prepare(part);
    part.source->setWaitHook(hook_);
    startReadingAhead();
    return true;
}

bool InputFiles::next(ByteWindow& window) {
    while (!ended_) {
        ByteSource& source = *parts_[current_].source;
        if (source.next(window)) {
            // Replaces the source's offset by the place in the whole stream: after a first file of
            // 100 bytes, the second begins at 100.
            window.offset = offset_;
            offset_ += static_cast<std::uint64_t>(window.end - window.begin);
            return true;
        }
        error_ = source.error();
        // An error is tested first, so no later file is begun after a failure.
        if (error_ != 0 || !advance()) ended_ = true;
    }
    return false;
}

void InputFiles::setWaitHook(WaitHook* hook) {
    hook_ = hook;
    if (!ended_) parts_[current_].source->setWaitHook(hook);
}

std::uint64_t InputFiles::partSerial() const {
    if (ended_) return 0;
    // The file's index sits above the low 40 bits, so equal serials from two files stay distinct:
    // serial 3 in the second file gives 2^40 + 3.
    return (static_cast<std::uint64_t>(current_) << 40) + parts_[current_].source->partSerial();
}

std::string InputFiles::partName() const {
    if (ended_) return {};
    std::string name = parts_[current_].source->partName();
    return name.empty() ? std::string(parts_[current_].file.name) : name;
}
