#!/usr/bin/env python3
"""The games of a PGN file (each opening with an [Event tag) whose tags pass the rules given,
written out as they stand: a second reading of gamesift's rules for choosing games, made apart
from its code, for the end-to-end tests to compare with.

    choose_games.py FILE [--min-elo N] [--time-control LIST] [--since D] [--until D]
                         [--player NAME]... [--result LIST] [--tag 'NAME OP VALUE']...
                         [--eco RANGES] [--has-eco]

--has-eco keeps only games whose ECO tag holds a code (gamesift would classify the others).
--first N keeps only the first N games; --untag-openings writes each game without its ECO tag
and with the Site tag "gI", I its number from 0, so that a classification can be told by game.
"""
import calendar
import re
import sys

TAG = re.compile(r'^\[(\S+)\s+"(.*)"\]\s*$')


def split_games(text):
    starts = [m.start() for m in re.finditer(r'^\[Event ', text, re.M)]
    for i, start in enumerate(starts):
        yield text[start:starts[i + 1] if i + 1 < len(starts) else len(text)]


def tags_of(game):
    tags = {}
    for line in game.split("\n"):
        m = TAG.match(line)
        if not m:
            if line.strip():
                break
            continue
        tags.setdefault(m.group(1), m.group(2))
    return tags


def time_class(value):
    value = value.strip()
    if value == "-":
        return "correspondence"
    period = value.split(":")[0]
    m = re.fullmatch(r"\*?(?:(\d+)/)?(\d+)(?:\+(\d+))?", period)
    if not m or (m.group(1) is not None and int(m.group(1)) == 0):
        return None
    moves = int(m.group(1)) if m.group(1) else 40
    seconds = int(m.group(2))
    if m.group(1) and seconds / moves >= 86400:
        return "correspondence"
    total = seconds * 40 / moves + 40 * int(m.group(3) or 0)
    return "bullet" if total < 180 else "blitz" if total < 480 else "rapid" if total < 1500 else "classical"


def date_span(value):
    m = re.fullmatch(r"(\d{4}|\?{4})(?:[.-](\d\d|\?\?)(?:[.-](\d\d|\?\?))?)?", value or "")
    if not m or m.group(1) == "????" or int(m.group(1)) == 0:
        return None
    year = int(m.group(1))
    month = None if m.group(2) in (None, "??") else int(m.group(2))
    day = None if m.group(3) in (None, "??") else int(m.group(3))
    if month is not None and not 1 <= month <= 12:
        return None
    longest = 31 if month is None else calendar.monthrange(year, month)[1]
    if day is not None and not 1 <= day <= longest:
        return None
    first = (year, month or 1, day or 1)
    last_month = month or 12
    last = (year, last_month, day or calendar.monthrange(year, last_month)[1])
    return first, last


def option_date(text, end):
    m = re.fullmatch(r"(\d{4})(?:[.-](\d\d)(?:[.-](\d\d))?)?", text)
    year, month, day = int(m.group(1)), m.group(2), m.group(3)
    if month is None:
        return (year, 12, 31) if end else (year, 1, 1)
    month = int(month)
    if day is None:
        return (year, month, calendar.monthrange(year, month)[1]) if end else (year, month, 1)
    return (year, month, int(day))


def is_number(text):
    return re.fullmatch(r"[+-]?\d+(\.\d+)?", text) is not None


def tag_rule(text):
    m = re.fullmatch(r'\s*([^\s=!<>~]+)\s*(!=|<=|>=|=|<|>|~)\s*(.*?)\s*', text)
    value = m.group(3)
    if len(value) >= 2 and value[0] == value[-1] == '"':
        value = value[1:-1]
    return m.group(1), m.group(2), value


def passes_rule(tags, rule):
    name, op, value = rule
    if name not in tags:
        return False
    have = tags[name]
    if op == "~":
        return value in have
    if is_number(have) and is_number(value):
        a, b = float(have), float(value)
    else:
        a, b = have.encode("latin-1", "replace"), value.encode("latin-1", "replace")
    return {"=": a == b, "!=": a != b, "<": a < b, "<=": a <= b, ">": a > b, ">=": a >= b}[op]


def eco_number(text):
    m = re.match(r"([A-Ea-e])(\d\d)", text or "")
    return None if not m else (ord(m.group(1).upper()) - ord("A")) * 100 + int(m.group(2))


def eco_ranges(text):
    ranges = []
    for item in text.split(","):
        first, _, last = item.partition("-")
        ranges.append((eco_number(first.strip()), eco_number((last or first).strip())))
    return ranges


def chosen(tags, rules):
    if "min_elo" in rules:
        for name in ("WhiteElo", "BlackElo"):
            if not re.fullmatch(r"\d+", tags.get(name, "")) or int(tags[name]) < rules["min_elo"]:
                return False
    if "classes" in rules:
        if time_class(tags.get("TimeControl", "?")) not in rules["classes"]:
            return False
    if "since" in rules or "until" in rules:
        span = date_span(tags.get("Date")) or date_span(tags.get("UTCDate"))
        if span is None:
            return False
        if "since" in rules and span[0] < rules["since"]:
            return False
        if "until" in rules and span[1] > rules["until"]:
            return False
    if rules["players"] and tags.get("White") not in rules["players"] and \
            tags.get("Black") not in rules["players"]:
        return False
    if "results" in rules and tags.get("Result") not in rules["results"]:
        return False
    if not all(passes_rule(tags, rule) for rule in rules["tags"]):
        return False
    code = eco_number(tags.get("ECO"))
    if rules.get("has-eco") and code is None:
        return False
    if "eco" in rules:
        if code is None:
            raise SystemExit("choose_games.py: a game without an ECO code")
        if not any(first <= code <= last for first, last in rules["eco"]):
            return False
    return True


def main(argv):
    path, args = argv[1], argv[2:]
    rules = {"players": [], "tags": []}
    i = 0
    while i < len(args):
        option = args[i]
        if option in ("--has-eco", "--untag-openings"):
            rules[option[2:]] = True
            i += 1
            continue
        value = args[i + 1]
        i += 2
        if option == "--min-elo":
            rules["min_elo"] = int(value)
        elif option == "--time-control":
            rules["classes"] = value.split(",")
        elif option == "--since":
            rules["since"] = option_date(value, False)
        elif option == "--until":
            rules["until"] = option_date(value, True)
        elif option == "--player":
            rules["players"].append(value)
        elif option == "--result":
            rules["results"] = value.split(",")
        elif option == "--tag":
            rules["tags"].append(tag_rule(value))
        elif option == "--eco":
            rules["eco"] = eco_ranges(value)
        elif option == "--first":
            rules["first"] = int(value)
        else:
            raise SystemExit("choose_games.py: unknown option " + option)
    with open(path, encoding="latin-1") as f:
        text = f.read()
    out = sys.stdout
    for number, game in enumerate(split_games(text)):
        if number == rules.get("first", -1):
            break
        if rules.get("untag-openings"):
            game = re.sub(r'^\[(ECO|Site) .*\n', '', game, flags=re.M)
            game = game.replace('\n', '\n[Site "g%d"]\n' % number, 1)
        if chosen(tags_of(game), rules):
            out.write(game)


if __name__ == "__main__":
    sys.stdout.reconfigure(encoding="latin-1")
    main(sys.argv)
