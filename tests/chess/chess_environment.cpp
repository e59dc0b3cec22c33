#include <gtest/gtest.h>

#include "chess/geometry.h"

// Builds the geometry tables once for every chess test, as start-up does for the program.
class ChessEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        initMasks();
        initGeometry();
    }
    void TearDown() override { freeMasks(); }
};

static ::testing::Environment* const chessEnvironment =
    ::testing::AddGlobalTestEnvironment(new ChessEnvironment);
