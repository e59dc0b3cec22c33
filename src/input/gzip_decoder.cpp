#include <cerrno>
#include <new>

#include <zlib.h>

#include "input/stream_decoder.h"

namespace {

// Where a gzip stream's decoding stands: in a member, after one, or in the zero bytes after the
// last.
enum class GzipPlace { InMember, AfterMember, Padding };

// GzipDecoder: zlib's inflate over gzip members. After a member, the next one begins where the
// bytes 1f 8b follow, or zero bytes run to the end; anything else there is damage (a member whose
// first bytes were hit, say), which `gzip -d` warns of too. A lone 1f at the end is a member cut
// short.
class GzipDecoder final : public StreamDecoder {
  public:
    GzipDecoder() = default;
    ~GzipDecoder() override {
        if (ready_) ::inflateEnd(&stream_);
    }
    GzipDecoder(const GzipDecoder&) = delete;
    GzipDecoder& operator=(const GzipDecoder&) = delete;

    // Whether zlib took the stream: false when memory ran out.
    bool start() {
        ready_ = ::inflateInit2(&stream_, GzipWindow) == Z_OK;
        return ready_;
    }

    Step decode(const unsigned char* in, std::size_t inSize, unsigned char* out,
                std::size_t outSize) override {
        if (place_ != GzipPlace::InMember) {
            std::size_t zeros = 0;
            while (zeros < inSize && in[zeros] == 0) ++zeros;
            if (zeros > 0) place_ = GzipPlace::Padding;
            if (zeros == inSize) return {inSize, 0, Outcome::Going};
            if (place_ == GzipPlace::Padding) return damaged(zeros, AfterEnd);
            if (in[0] == MagicFirst && inSize < 2) return {};
            if (in[0] != MagicFirst || in[1] != MagicSecond) return damaged(0, AfterEnd);
            if (::inflateReset(&stream_) != Z_OK) return damaged(0, "damaged data");
            place_ = GzipPlace::InMember;
        }
        // zlib counts in unsigned int; the buffers given are far smaller.
        stream_.next_in = const_cast<unsigned char*>(in);
        stream_.avail_in = static_cast<uInt>(inSize);
        stream_.next_out = out;
        stream_.avail_out = static_cast<uInt>(outSize);
        const int status = ::inflate(&stream_, Z_NO_FLUSH);
        Step step{inSize - stream_.avail_in, outSize - stream_.avail_out, Outcome::Going};
        if (status == Z_STREAM_END) {
            place_ = GzipPlace::AfterMember;
        } else if (status == Z_MEM_ERROR) {
            step.outcome = Outcome::OutOfMemory;
        } else if (status != Z_OK && status != Z_BUF_ERROR) {
            step.outcome = Outcome::Damaged;
            damage_ = stream_.msg != nullptr ? stream_.msg : "damaged data";
        }
        return step;
    }

    bool mayEnd(std::size_t rest) const override {
        return place_ != GzipPlace::InMember && rest == 0;
    }

    const char* name() const override { return "gzip"; }
    const char* damage() const override { return damage_; }

  private:
    static constexpr const char* AfterEnd = "data after its end";

    Step damaged(std::size_t taken, const char* what) {
        damage_ = what;
        return {taken, 0, Outcome::Damaged};
    }

    static constexpr int GzipWindow = 15 + 16;  // the largest window, gzip's wrapper only
    static constexpr unsigned char MagicFirst = 0x1f;
    static constexpr unsigned char MagicSecond = 0x8b;

    z_stream stream_{};
    bool ready_ = false;
    GzipPlace place_ = GzipPlace::InMember;
    const char* damage_ = "";
};

}  // namespace

std::unique_ptr<StreamDecoder> makeGzipDecoder(int& error) {
    auto decoder = std::unique_ptr<GzipDecoder>(new (std::nothrow) GzipDecoder());
    if (decoder == nullptr || !decoder->start()) {
        error = ENOMEM;
        return nullptr;
    }
    return decoder;
}
