#include <cerrno>
#include <new>

#include <zstd.h>
#include <zstd_errors.h>

#include "input/stream_decoder.h"

namespace {

// ZstdDecoder: libzstd's streaming decoder over frames one after another (skippable frames
// among them are skipped); whatever follows a frame must be another, or zero bytes to the end.
//
// A step that fails reports none of the text it decoded before the failure, so a step is given
// one piece of a frame at most: a header, or a block's compressed bytes. The size the library
// asks for next is the rest of the piece, and, while that is a block (but the last), the next
// block's header as well: that is left for a step of its own. A block's text (128 KiB at most)
// fits the output given, so no step leaves text inside the library.
class ZstdDecoder final : public StreamDecoder {
  public:
    ZstdDecoder(ZSTD_DStream* stream, std::size_t firstAsked)
        : stream_(stream), firstAsked_(firstAsked), asked_(firstAsked) {}
    ~ZstdDecoder() override { ::ZSTD_freeDStream(stream_); }
    ZstdDecoder(const ZstdDecoder&) = delete;
    ZstdDecoder& operator=(const ZstdDecoder&) = delete;

    Step decode(const unsigned char* in, std::size_t inSize, unsigned char* out,
                std::size_t outSize) override {
        if (padding_ || (frameEnded_ && inSize > 0 && in[0] == 0)) {
            padding_ = true;
            std::size_t zeros = 0;
            while (zeros < inSize && in[zeros] == 0) ++zeros;
            if (zeros == inSize) return {inSize, 0, Outcome::Going};
            damage_ = "data after its end";
            return {zeros, 0, Outcome::Damaged};
        }
        // The last block's size asked for holds no header after it; given less, the library
        // keeps the bytes and asks for the rest.
        const std::size_t piece = asked_ > BlockHeader ? asked_ - BlockHeader : asked_;
        ZSTD_inBuffer input{in, inSize < piece ? inSize : piece, 0};
        ZSTD_outBuffer output{out, outSize, 0};
        const std::size_t status = ::ZSTD_decompressStream(stream_, &output, &input);
        Step step{input.pos, output.pos, Outcome::Going};
        if (::ZSTD_isError(status)) {
            step.outcome = ::ZSTD_getErrorCode(status) == ZSTD_error_memory_allocation
                               ? Outcome::OutOfMemory
                               : Outcome::Damaged;
            damage_ = ::ZSTD_getErrorName(status);
        } else if (input.pos > 0 || output.pos > 0) {
            // 0: a frame decoded and all of its text given out. A step without progress says
            // nothing about where the stream stands.
            frameEnded_ = status == 0;
            asked_ = frameEnded_ ? firstAsked_ : status;
        }
        return step;
    }

    bool mayEnd(std::size_t rest) const override { return (frameEnded_ || padding_) && rest == 0; }

    const char* name() const override { return "zstd"; }
    const char* damage() const override { return damage_; }

  private:
    static constexpr std::size_t BlockHeader = 3;  // the bytes of a block's header

    ZSTD_DStream* stream_;
    const std::size_t firstAsked_;  // what a frame's start is read in
    std::size_t asked_;             // what the library asked for next
    bool frameEnded_ = false;
    bool padding_ = false;  // in the zero bytes after the last frame
    const char* damage_ = "";
};

}  // namespace

std::unique_ptr<StreamDecoder> makeZstdDecoder(int& error) {
    ZSTD_DStream* stream = ::ZSTD_createDStream();
    ZstdDecoder* decoder = nullptr;
    const std::size_t firstAsked = stream != nullptr ? ::ZSTD_initDStream(stream) : 0;
    if (stream != nullptr && !::ZSTD_isError(firstAsked))
        decoder = new (std::nothrow) ZstdDecoder(stream, firstAsked);
    if (decoder == nullptr) {
        if (stream != nullptr) ::ZSTD_freeDStream(stream);
        error = ENOMEM;
    }
    return std::unique_ptr<StreamDecoder>(decoder);
}
