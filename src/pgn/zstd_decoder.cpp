#include <cerrno>
#include <new>

#include "pgn/decoder_calls.h"
#include "pgn/stream_decoder.h"

namespace {

// ZstdDecoder: libzstd's streaming decoder over frames one after another (skippable frames
// among them are skipped); whatever follows a frame must be another.
class ZstdDecoder final : public StreamDecoder {
  public:
    ZstdDecoder(const ZstdCalls& calls, ZSTD_DStream* stream) : calls_(calls), stream_(stream) {}
    ~ZstdDecoder() override { calls_.freeDStream(stream_); }
    ZstdDecoder(const ZstdDecoder&) = delete;
    ZstdDecoder& operator=(const ZstdDecoder&) = delete;

    Step decode(const unsigned char* in, std::size_t inSize, unsigned char* out,
                std::size_t outSize) override {
        ZSTD_inBuffer input{in, inSize, 0};
        ZSTD_outBuffer output{out, outSize, 0};
        const std::size_t status = calls_.decompressStream(stream_, &output, &input);
        Step step{input.pos, output.pos, Outcome::Going};
        if (calls_.isError(status)) {
            step.outcome = calls_.getErrorCode(status) == ZSTD_error_memory_allocation
                               ? Outcome::OutOfMemory
                               : Outcome::Damaged;
        } else if (input.pos > 0 || output.pos > 0) {
            // 0: a frame decoded and all of its text given out. A step without progress says
            // nothing about where the stream stands.
            frameEnded_ = status == 0;
        }
        return step;
    }

    bool mayEnd(std::size_t rest) const override { return frameEnded_ && rest == 0; }

  private:
    const ZstdCalls& calls_;
    ZSTD_DStream* stream_;
    bool frameEnded_ = false;
};

}  // namespace

std::unique_ptr<StreamDecoder> makeZstdDecoder(int& error) {
    const ZstdCalls* calls = zstdCalls();
    if (calls == nullptr) {
        error = ELIBACC;
        return nullptr;
    }
    ZSTD_DStream* stream = calls->createDStream();
    ZstdDecoder* decoder = nullptr;
    if (stream != nullptr && !calls->isError(calls->initDStream(stream)))
        decoder = new (std::nothrow) ZstdDecoder(*calls, stream);
    if (decoder == nullptr) {
        if (stream != nullptr) calls->freeDStream(stream);
        error = ENOMEM;
    }
    return std::unique_ptr<StreamDecoder>(decoder);
}
