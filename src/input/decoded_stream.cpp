/*
 * Compressed bytes go from the input into in_, through the decoder into out_, and leave as windows
 * that point into out_ or, for the judged start, into start_. A window into out_ holds only until
 * the next decoding overwrites it, so readStart copies what it decodes. Once ended_ is set, no
 * more is decoded and error_ keeps the reason.
 */
#include "input/decoded_stream.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "input/read_failure.h"

DecodedStream::DecodedStream(DescriptorInput& input, std::unique_ptr<StreamDecoder> decoder)
    : input_(input),
      decoder_(std::move(decoder)),
      in_(new unsigned char[BufferSize]),
      out_(new unsigned char[BufferSize]) {}

const std::vector<unsigned char>& DecodedStream::readStart() {
    ByteWindow window;
    // As for the input's own start, the format is chosen only on text enough to tell it.
    while (judgeStart(start_.data(), start_.size()) == InputFormat::Undecided) {
        if (!decodeNext(window)) break;
        start_.insert(start_.end(), window.begin, window.end);
    }
    // An empty start counts as given, so that next() never hands out an empty window.
    startGiven_ = start_.empty();
    return start_;
}

bool DecodedStream::next(ByteWindow& window) {
    if (!startGiven_) {
        startGiven_ = true;
        window.begin = start_.data();
        window.end = start_.data() + start_.size();
        return true;
    }
    return decodeNext(window);
}

int DecodedStream::damage(const char* what) const {
    return describedFailure(std::string(decoder_->name()) + " stream: " + what);
}

void DecodedStream::end(int error) {
    ended_ = true;
    error_ = error;
}

bool DecodedStream::readMore() {
    // Moving the untaken bytes to the front keeps a unit split between two reads contiguous: with
    // 10 bytes left, the read fills in_ from index 10.
    const std::size_t left = inEnd_ - inBegin_;
    std::memmove(in_.get(), in_.get() + inBegin_, left);
    inBegin_ = 0;
    inEnd_ = left;
    const ssize_t n = input_.read(in_.get() + left, BufferSize - left);
    if (n < 0) {
        end(input_.error());
        return false;
    }
    if (n == 0) {
        end(decoder_->mayEnd(left) ? 0 : damage("cut short"));
        return false;
    }
    inEnd_ += static_cast<std::size_t>(n);
    return true;
}

bool DecodedStream::decodeNext(ByteWindow& window) {
    // The text before the failure went out with the previous call, so the failure may now end the
    // stream.
    if (failure_ != 0) end(failure_);
    while (!ended_) {
        // After a full output the decoder runs even without input: reading first could block on a
        // pipe while it still holds text.
        if (inBegin_ == inEnd_ && !outputHeld_) {
            if (!readMore()) return false;
        }
        const StreamDecoder::Step step =
            decoder_->decode(in_.get() + inBegin_, inEnd_ - inBegin_, out_.get(), BufferSize);
        inBegin_ += step.taken;
        outputHeld_ = step.written == BufferSize;
        if (step.outcome != StreamDecoder::Outcome::Going) {
            // The text decoded before the damage is handed out first.
            failure_ = step.outcome == StreamDecoder::Outcome::Damaged ? damage(decoder_->damage())
                                                                       : ENOMEM;
            if (step.written == 0) end(failure_);
        }
        if (step.written > 0) {
            window.begin = out_.get();
            window.end = out_.get() + step.written;
            // The ended_ check keeps readMore from replacing a failure just recorded.
            return true;
        }
        // No progress: the decoder needs more input than it was given.
        if (step.taken == 0 && !ended_ && !readMore()) return false;
    }
    return false;
}
