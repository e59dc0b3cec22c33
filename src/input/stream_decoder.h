#pragma once

#include <cstddef>
#include <memory>

// StreamDecoder: one library's decoding of a compressed stream, a step at a time: zlib's of gzip
// (members one after another as one text, as `gzip -d` reads them) or libzstd's of zstd (frames
// one after another). Every byte that can be decoded from the input given so far comes out, so
// damage loses nothing of the text before it. After the last member or frame only zero bytes
// may follow (the padding of a block device or a tape); anything else is damage.
class StreamDecoder {
  public:
    // How a step ended: it went on (perhaps without progress, when the decoder needs more input
    // than it was given), or the input is damaged, or memory ran out.
    enum class Outcome { Going, Damaged, OutOfMemory };

    // What a step did: the input bytes it took and the text bytes it wrote.
    struct Step {
        std::size_t taken = 0;
        std::size_t written = 0;
        Outcome outcome = Outcome::Going;
    };

    virtual ~StreamDecoder() = default;

    // Decodes from [in, in + inSize) into [out, out + outSize). A step that fills the output
    // may leave decoded text inside the decoder: it comes out with the next step, also without
    // input. Input not taken is to be given again, with more after it.
    virtual Step decode(const unsigned char* in, std::size_t inSize, unsigned char* out,
                        std::size_t outSize) = 0;
    // Whether the input may end here, with `rest` (bytes given but not taken) left: after a whole
    // member or frame, not within one.
    virtual bool mayEnd(std::size_t rest) const = 0;

    // The format's name, as messages give it ("gzip").
    virtual const char* name() const = 0;
    // What is wrong, after a step that found damage (the library's words where it has them).
    virtual const char* damage() const = 0;
};

// The decoders, ready for a stream's first byte; null with `error` ENOMEM when memory ran out.
std::unique_ptr<StreamDecoder> makeGzipDecoder(int& error);
std::unique_ptr<StreamDecoder> makeZstdDecoder(int& error);
