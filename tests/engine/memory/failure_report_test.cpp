/*
 * Each test makes a death-test child call reportAssertionFailure and checks two things: that
 * SIGABRT ended the child, and that its whole stderr matches a pattern anchored at both ends.
 */
#include "engine/memory/failure_report.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// If this ran, its line would follow the report and the pattern's closing $ would no longer match.
void announceExit() { std::fputs("at-exit routine ran\n", stderr); }

TEST(FailureReportDeathTest, ShowsOneBugLineAndAbortsWithoutAtExitRoutines) {
    EXPECT_EXIT(
        {
            std::atexit(announceExit);
            reportAssertionFailure("probe < my_size", "HASH", 137);
        },
        testing::KilledBySignal(SIGABRT),
        "^Bug!: Assertion failed: probe < my_size at HASH line 137\n$");
}

TEST(FailureReportDeathTest, PercentSignsInTheTextsArePrintedAsTheyStand) {
    // Used as a format, these texts would lose their %s, %n and %d.
    EXPECT_EXIT(reportAssertionFailure("width%s%n", "file%d", -7), testing::KilledBySignal(SIGABRT),
                "^Bug!: Assertion failed: width%s%n at file%d line -7\n$");
}

TEST(FailureReportDeathTest, LongTextIsCutToTheBuffer) {
    // 199 characters fit with the terminating zero; "Assertion failed: " takes 18 of them.
    const std::string expression(400, 'x');
    EXPECT_EXIT(reportAssertionFailure(expression.c_str(), "HASH", 159),
                testing::KilledBySignal(SIGABRT), "^Bug!: Assertion failed: x{181}\n$");
}

}  // namespace
