#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book/tag_rule.h"
#include "book/time_control.h"
#include "engine/eco/eco_table.h"
#include "pgn/game_chooser.h"
#include "pgn/tags.h"

// EcoRange: a stretch of ECO codes, both ends included, each as its number (A00 = 0 ... E99 =
// 499).
struct EcoRange {
    int first = 0;
    int last = 0;
};

// Selection: the rules the command line gives for choosing games by their tags; a game must pass
// every rule given, and with no rule every game is chosen. All but the opening are told by the
// tags alone; the opening of a game without an ECO tag (or with one that holds no code) is the
// ECO table's code for the last position of the game found in the table, known at its end.
class Selection final : public GameChooser {
  public:
    // Whether a word of the command line is one of the options that give a rule; each takes the
    // next word as its value.
    static bool isOption(std::string_view word);
    // Takes the value of such an option. Empty when the value is accepted; else what the value
    // should have been, for the message that refuses it.
    std::string_view apply(std::string_view option, const char* value);

    // The ECO table that classifies games without an ECO tag; it must outlive the reading.
    void classifyWith(const EcoTable* table) { ecoTable_ = table; }

    // The chooser for the game reader: null when no rule is given, so that such a run asks
    // nothing.
    const GameChooser* chooser() const { return hasRules() ? this : nullptr; }
    bool hasRules() const;

    TagVerdict chooseByTags(const PgnTagList& tags) const override;
    std::uint32_t markOf(std::uint64_t hashCode) const override;
    bool chooseByMark(std::uint32_t lastMark) const override;

  private:
    bool inEcoRanges(int code) const;

    std::optional<long> minElo_;
    TimeClassSet timeClasses_ = 0;  // none: no rule
    std::optional<std::uint32_t> since_;
    std::optional<std::uint32_t> until_;
    std::vector<std::string> players_;
    std::uint8_t results_ = 0;  // one bit per result of ResultTexts; none: no rule
    std::vector<TagRule> tagRules_;
    std::vector<EcoRange> ecoRanges_;
    const EcoTable* ecoTable_ = nullptr;
};
