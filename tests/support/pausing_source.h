#pragma once

#include <cerrno>
#include <cstddef>
#include <string_view>

#include "input/byte_source.h"

// PausingSource: text handed out `piece` bytes at a time, the way a pipe gives it whose writer
// pauses after every piece: its wait hook is told before each piece after the first, so that the
// filler of the parallel reading hands on what came (a chunk ends at every piece's end, or
// sooner). The input then ends with `error`. The text must outlive the source.
class PausingSource final : public ByteSource {
  public:
    PausingSource(std::string_view text, std::size_t piece, int error = 0)
        : text_(text), piece_(piece), error_(error) {}

    bool next(ByteWindow& window) override {
        if (at_ == text_.size()) {
            ended_ = true;
            return false;
        }
        if (at_ > 0 && hook_ != nullptr && !hook_->waiting()) {
            ended_ = true;
            error_ = ECANCELED;
            return false;
        }
        const std::size_t rest = text_.size() - at_;
        const std::size_t n = rest < piece_ ? rest : piece_;
        const auto* bytes = reinterpret_cast<const unsigned char*>(text_.data());
        window = {bytes + at_, bytes + at_ + n, at_};
        at_ += n;
        return true;
    }
    int error() const override { return ended_ ? error_ : 0; }
    void setWaitHook(WaitHook* hook) override { hook_ = hook; }

  private:
    std::string_view text_;
    std::size_t piece_;
    int error_;
    std::size_t at_ = 0;
    bool ended_ = false;
    WaitHook* hook_ = nullptr;
};
