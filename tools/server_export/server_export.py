#!/usr/bin/env python3
"""Dresses the games of randgames (read on standard input) as a game server exports them.

    randgames 100000 7 80 --weighted | tools/server_export/server_export.py 7 > export.pgn

Each game gets the tags servers write, in the forms they write them: ratings (now and then "?"
or missing), TimeControl as "300+2", "180", "-", "1/86400", "40/7200:3600", "*180" or "?", Date
and UTCDate with unknown parts, players from a fixed pool (no name the start of another), a
result, sometimes an ECO tag, and clock comments after the moves of some games. The same seed
gives the same file.
"""
import random
import sys

TIME_CONTROLS = ["60+0", "120+1", "180+0", "180+2", "300+0", "300+3", "600+0", "600+5",
                 "900+10", "1800+0", "1800+20", "300", "15+0", "-", "1/86400", "1/259200", "?",
                 "40/7200:3600", "*180", "40/5400+30:1800+30", "abc"]
PLAYERS = ["Player%02d" % n for n in range(40)] + ["Carlsen, Magnus", "Nakamura, Hikaru"]
RESULTS = ["1-0", "0-1", "1/2-1/2"]
ECO_CODES = ["A00", "A45", "B01", "B20", "B33", "B90", "B99", "C00", "C42", "C60", "C65", "C99",
             "D02", "D37", "E60", "E99", "?"]


def games(stream):
    """The games of a PGN text as (tags, move lines)."""
    tags, moves = [], []
    for line in stream:
        line = line.rstrip("\n")
        if line.startswith("["):
            if moves:
                yield tags, moves
                tags, moves = [], []
            tags.append(line)
        elif line.strip():
            moves.append(line)
    if tags or moves:
        yield tags, moves


def date_text(rng, year, month, day):
    roll = rng.random()
    if roll < 0.08:
        return "%04d.??.??" % year
    if roll < 0.13:
        return "%04d.%02d.??" % (year, month)
    if roll < 0.20:
        return "????.??.??"
    return "%04d.%02d.%02d" % (year, month, day)


def elo(rng):
    roll = rng.random()
    if roll < 0.04:
        return "?"
    if roll < 0.07:
        return None
    return str(int(rng.gauss(1800, 350)))


def with_clocks(rng, moves, result):
    words = " ".join(moves).split()
    out, seconds = [], rng.choice([60, 180, 300, 600])
    for word in words[:-1]:
        out.append(word)
        if not word[0].isdigit():
            seconds = max(0, seconds - rng.randint(0, 5))
            out.append("{ [%%clk 0:%02d:%02d] }" % (seconds // 60, seconds % 60))
    out.append(result)
    return out


def main():
    rng = random.Random(int(sys.argv[1]) if len(sys.argv) > 1 else 1)
    out = sys.stdout
    for number, (tags, moves) in enumerate(games(sys.stdin), 1):
        result = rng.choice(RESULTS)
        year, month = rng.randint(2014, 2023), rng.randint(1, 12)
        day = rng.randint(1, 28)
        white, black = rng.sample(PLAYERS, 2)
        tc = rng.choice(TIME_CONTROLS)
        lines = ['[Event "Rated game"]', '[Site "https://example.org/%08d"]' % number]
        lines.append('[Date "%s"]' % date_text(rng, year, month, day))
        lines += ['[Round "-"]', '[White "%s"]' % white, '[Black "%s"]' % black,
                  '[Result "%s"]' % result]
        if rng.random() < 0.9:
            lines.append('[UTCDate "%04d.%02d.%02d"]' % (year, month, day))
        for name in ("WhiteElo", "BlackElo"):
            value = elo(rng)
            if value is not None:
                lines.append('[%s "%s"]' % (name, value))
        if rng.random() < 0.97:
            lines.append('[TimeControl "%s"]' % tc)
        if rng.random() < 0.5:
            lines.append('[ECO "%s"]' % rng.choice(ECO_CODES))
        words = " ".join(moves).split()
        words[-1] = result
        if rng.random() < 0.3:
            words = with_clocks(rng, moves, result)
        out.write("\n".join(lines) + "\n\n")
        line = ""
        for word in words:
            if line and len(line) + 1 + len(word) > 79:
                out.write(line + "\n")
                line = word
            else:
                line = word if not line else line + " " + word
        out.write(line + "\n\n")


if __name__ == "__main__":
    main()
