#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "input/byte_source.h"
#include "input/descriptor_input.h"
#include "input/stream_decoder.h"

// DecodedStream: the text of a gzip or zstd stream, decoded as its compressed bytes come and
// handed out in windows: what was decoded is handed out before more input is read, so the
// text before damage comes out whole and the text of a slow pipe as soon as its bytes came.
class DecodedStream {
  public:
    static constexpr std::size_t BufferSize = 256 * 1024;

    // Reads the stream from input (which must outlive it); `decoder` must not be null.
    DecodedStream(DescriptorInput& input, std::unique_ptr<StreamDecoder> decoder);

    // Decodes the text's first bytes until they tell whether they are packed themselves (an
    // archive, or compressed again; see judgeStart) or the text ends or fails, however slowly
    // the input comes. The first window hands them out again.
    const std::vector<unsigned char>& readStart();

    // The next decoded bytes (never empty); false at the text's end, or when reading failed.
    bool next(ByteWindow& window);
    // A described failure for damaged or truncated data (see read_failure.h), ENOMEM, the
    // input's error; 0 after a clean end.
    int error() const { return error_; }

  private:
    // Decodes the next bytes after the start.
    bool decodeNext(ByteWindow& window);
    // Reads more input behind what the decoder has not taken; false at its end or a failure.
    bool readMore();
    void end(int error);
    // The failure of damage to the stream: what is wrong, after the format's name.
    int damage(const char* what) const;

    DescriptorInput& input_;
    std::unique_ptr<StreamDecoder> decoder_;
    std::unique_ptr<unsigned char[]> in_;
    std::unique_ptr<unsigned char[]> out_;
    std::size_t inBegin_ = 0;  // the input not yet taken: [inBegin_, inEnd_)
    std::size_t inEnd_ = 0;
    bool outputHeld_ = false;  // the last step filled the output: the decoder may hold more
    int failure_ = 0;          // the failure that follows the window last handed out

    std::vector<unsigned char> start_;
    bool startGiven_ = true;
    bool ended_ = false;
    int error_ = 0;
};
