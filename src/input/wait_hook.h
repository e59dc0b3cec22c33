#pragma once

// WaitHook: told that a reading waits for input that has not come (a pipe gone silent, a chunk
// not yet filled), so that what was made of the input so far goes on meanwhile: the output
// gathered, the chunk being filled, a worker's games. Its answer is whether the reading goes on
// waiting; a reading told to stop ends as if its input failed.
class WaitHook {
  public:
    virtual bool waiting() = 0;

  protected:
    ~WaitHook() = default;
};
