#!/usr/bin/env python3
"""Checks ParameterDictionary.json and generates the parameter server's tables from it.

Usage: generate_dictionary.py DATA_FILE SYSTEM_ENUMS TABLE_CPP PYTHON_OUT [CASES_CSV]

TABLE_CPP is the C++ table behind include/ParameterDictionary.h; PYTHON_OUT is the same data for
the tests' peers (every run expanded, one entry per number); CASES_CSV is the case table of every
number a PC or web client uses (number, name, kind, addressing, access), for the routes' tests. Any fault in the data file stops the
build with one line on standard error naming the row."""
import json
import math
import os
import re
import sys

LISTED_COMMANDS = 67
LISTED_PARAMETERS = 1078
STATUS_CODES = list(range(0, 26)) + list(range(28, 32))
OBJECT_NUMBERS = list(range(1, 8))

KINDS = ("int", "real", "flag", "char")
ADDRESSING = ("ignored", "channel", "index", "position", "item", "point", "slot", "table", "line", "peak", "row",
              "battery", "restart")
MODES = {"any": "Any", "service": "Service", "noRun": "NoRun", "idle": "Idle", "noSequence": "NoSequence"}
CLIENTS = ("pc", "web", "modbus", "lcd", "legacy", "archive")
# Units by name, each with the code the tables carry (0: none).
UNITS = {"degC": 1, "s": 2, "min": 3, "kPa": 4, "mol%": 5, "V": 6, "Pa": 7, "Pa/min": 8}
CLASSES = (0, 1, 2, 3, 4)
DEFAULT_WRITERS = [0, 2, 3]
INT32 = (-2147483648, 4294967295)  # unsigned readings (addresses) use the upper half
SERVED_KEYS = ("kind", "method", "channel", "step", "read", "write")
PARAMETER_KEYS = set(SERVED_KEYS) | {"number", "run", "stem", "less", "name", "listName", "limits", "limitSource",
                                     "default", "precision", "units", "writers", "readerPlus", "mode", "action",
                                     "secret", "logged", "clients"}
COMMAND_KEYS = {"number", "name", "listName", "route", "channel", "mode", "readerPlus"}
# Characters of a text parameter: 0 ends the text, 32-126 and 128-255 are characters.
CHAR_LIMITS = (0, 255)
NAME_RE = re.compile(r"^[A-Z][A-Z0-9_]*$")
GAIN_RE = re.compile(r"^PARM_DO_[A-Z0-9_]+_K[pid]$")
GAIN_NUMBERS = {400, 401, 402, 404, 405, 406, 408, 409, 410}


class Fault(Exception):
    pass


def fail(where, what):
    raise Fault("%s: %s" % (where, what))


def addressing(where, field, text):
    """'ignored' or 'MEANING LOW-HIGH' -> (meaning, low, high)."""
    if not isinstance(text, str):
        fail(where, "%s must be a text" % field)
    m = re.fullmatch(r"([a-z]+)(?: (-?\d+)-(\d+))?", text)
    if not m or m.group(1) not in ADDRESSING:
        fail(where, "%s '%s' is not one of %s [LOW-HIGH]" % (field, text, ", ".join(ADDRESSING)))
    meaning = m.group(1)
    if meaning == "ignored":
        if m.group(2) is not None:
            fail(where, "%s 'ignored' takes no range" % field)
        return (meaning, 0, 0)
    if m.group(2) is None:
        fail(where, "%s '%s' needs a range LOW-HIGH" % (field, meaning))
    low, high = int(m.group(2)), int(m.group(3))
    if low > high:
        fail(where, "%s range %d-%d is reversed" % (field, low, high))
    return (meaning, low, high)


def enum_values(enums, type_name):
    for enum in enums["enumerations"]:
        if enum["type"] == type_name:
            values, next_value = [], 0
            for item in enum["values"]:
                value = item[1] if isinstance(item, list) else next_value
                values.append(value)
                next_value = value + 1
            return sorted(values)
    return None


def check_name(where, name, prefix, number):
    if not isinstance(name, str) or not name.startswith(prefix):
        fail(where, "name %r does not begin %s" % (name, prefix))
    if NAME_RE.match(name):
        return
    if prefix == "PARM_" and number in GAIN_NUMBERS and GAIN_RE.match(name):
        return
    fail(where, "name %s is outside the naming scheme" % name)


def expand(row, where):
    """(first, last) and a function number -> code name."""
    if "run" in row:
        if "number" in row or "name" in row:
            fail(where, "a run has no number or name of its own")
        run = row["run"]
        if not (isinstance(run, list) and len(run) == 2 and all(isinstance(v, int) for v in run) and run[0] < run[1]):
            fail(where, "run must be [FIRST, LAST] with FIRST < LAST")
        stem, less = row.get("stem"), row.get("less")
        if not isinstance(stem, str) or not isinstance(less, int) or less > run[0]:
            fail(where, "a run needs a stem and a 'less' no larger than its first number")
        return run[0], run[1], stem, less
    number = row.get("number")
    if not isinstance(number, int) or number < 0:
        fail(where, "row without a valid number")
    if "stem" in row or "less" in row:
        fail(where, "stem and less belong to runs")
    return number, number, row.get("name"), None


def name_of(first, stem, less, number):
    return stem if less is None else "%s%d" % (stem, number - less)


def check_table_numbers(rows, what):
    ordered = sorted(rows, key=lambda r: r["first"])
    for a, b in zip(ordered, ordered[1:]):
        if b["first"] <= a["last"]:
            if a["first"] == a["last"] and b["first"] == b["last"]:
                fail("%s %d" % (what, b["first"]), "number given twice")
            fail("%s %d-%d" % (what, b["first"], b["last"]),
                 "overlaps %d-%d" % (a["first"], a["last"]))
    return ordered


def check_names(rows, prefix, what):
    seen, listed = {}, {}
    for r in rows:
        for n in range(r["first"], r["last"] + 1):
            name = name_of(r["first"], r["stem"], r["less"], n)
            check_name("%s %d" % (what, n), name, prefix, n)
            if name in seen:
                fail("%s %d" % (what, n), "name %s also names %d" % (name, seen[name]))
            seen[name] = n
            if r["listName"] is not None:
                list_name = name if r["listName"] is True else r["listName"]
                check_name("%s %d" % (what, n), list_name, prefix, n)
                if list_name in listed:
                    fail("%s %d" % (what, n), "list name %s also names %d" % (list_name, listed[list_name]))
                listed[list_name] = n


def parameter(row, enums, index):
    where = "parameter row %d" % index
    unknown = set(row) - PARAMETER_KEYS
    if unknown:
        fail(where, "unknown field(s) %s" % ", ".join(sorted(unknown)))
    first, last, stem, less = expand(row, where)
    where = "parameter %d" % first if first == last else "parameters %d-%d" % (first, last)
    out = {"first": first, "last": last, "stem": stem, "less": less, "served": False}
    # listName absent: the name table holds the code name; null: no row in the name table; a text: its row.
    out["listName"] = row["listName"] if "listName" in row else True
    if out["listName"] is not None and out["listName"] is not True and first != last:
        fail(where, "a run's list names are its code names")
    present = [k for k in SERVED_KEYS if k in row]
    if not present:
        if out["listName"] is None:
            fail(where, "a row that is neither in the name table nor served")
        extra = set(row) - {"number", "run", "stem", "less", "name", "listName"}
        if extra:
            fail(where, "%s given without kind and addressing" % ", ".join(sorted(extra)))
        return out
    missing = [k for k in SERVED_KEYS if k not in row]
    if missing:
        fail(where, "served row without %s" % ", ".join(missing))
    out["served"] = True
    kind = row["kind"]
    values = None
    if isinstance(kind, str) and kind.startswith("enum "):
        values = enum_values(enums, kind[5:])
        if values is None:
            fail(where, "kind %s names no enumeration of SystemEnums.json" % kind)
        out["enum"] = kind[5:]
    elif kind not in KINDS:
        fail(where, "kind %r is not int, real, flag, char or 'enum TYPE'" % kind)
    out["kind"] = "enum" if values is not None else kind
    out["enumValues"] = values or []
    for field in ("method", "channel", "step"):
        out[field] = addressing(where, field, row[field])
    for field in ("read", "write"):
        if row[field] is not None and not (isinstance(row[field], str) and row[field]):
            fail(where, "%s route must be a key or null" % field)
        out[field] = row[field]
    writable = row["write"] is not None
    limits = row.get("limits")
    if limits is None:
        if kind == "flag":
            limits = [0, 1]
        elif kind == "char":
            limits = list(CHAR_LIMITS)
        elif values is not None:
            limits = [values[0], values[-1]]
        elif writable:
            fail(where, "writable row without limits")
        else:
            limits = [INT32[0], INT32[1]] if kind == "int" else [-sys.float_info.max, sys.float_info.max]
    if not (isinstance(limits, list) and len(limits) == 2 and all(isinstance(v, (int, float)) for v in limits)):
        fail(where, "limits must be [LOWER, UPPER]")
    lower, upper = limits
    if not (math.isfinite(lower) and math.isfinite(upper)):
        fail(where, "limits must be finite")
    if lower > upper:
        fail(where, "lower limit %s above upper limit %s" % (lower, upper))
    if kind in ("int", "flag", "char") or values is not None:
        if lower < INT32[0] or upper > INT32[1] or lower != int(lower) or upper != int(upper):
            fail(where, "integer limits must be whole and within 32 bits")
    if kind == "flag" and (lower < 0 or upper > 1):
        fail(where, "a flag's limits lie within 0-1")
    if kind == "char" and (lower < CHAR_LIMITS[0] or upper > CHAR_LIMITS[1]):
        fail(where, "a character's limits lie within 0-255")
    default = row.get("default", 0)
    if not isinstance(default, (int, float)) or not (lower <= default <= upper):
        fail(where, "default %r outside the limits %s-%s" % (default, lower, upper))
    if values is not None and default not in values:
        fail(where, "default %r is no value of %s" % (default, out["enum"]))
    unit = row.get("units")
    if unit is not None and unit not in UNITS:
        fail(where, "units %r is not one of %s" % (unit, ", ".join(UNITS)))
    out.update(lower=lower, upper=upper, default=default, limitSource=row.get("limitSource"),
               precision=row.get("precision", 0), units=UNITS.get(unit, 0), unitName=unit)
    if not isinstance(out["precision"], (int, float)):
        fail(where, "precision must be a number")
    if out["limitSource"] is not None and not isinstance(out["limitSource"], str):
        fail(where, "limitSource must be a key")
    writers = row.get("writers", DEFAULT_WRITERS if writable else [])
    if not writable and writers:
        fail(where, "writers on a read-only row")
    if not isinstance(writers, list) or any(c not in CLASSES or c in (1, 4) for c in writers):
        fail(where, "writers lists the classes 0, 2 and 3 only (4 goes by readerPlus)")
    reader_plus = row.get("readerPlus", False)
    if reader_plus and not writable:
        fail(where, "class 4 on a read-only row")
    mode = row.get("mode", "any")
    if mode not in MODES:
        fail(where, "mode %r is not one of %s" % (mode, ", ".join(MODES)))
    if not writable and mode != "any":
        fail(where, "a write mode on a read-only row")
    secret = row.get("secret", False)
    logged = row.get("logged", writable)
    if logged and not writable:
        fail(where, "logged on a read-only row")
    if secret and logged:
        fail(where, "a secret is never logged")
    if secret and kind != "char":
        fail(where, "only text parameters are secret")
    clients = row.get("clients", [])
    if not isinstance(clients, list) or any(c not in CLIENTS for c in clients) or len(set(clients)) != len(clients):
        fail(where, "clients are tags of %s, each once" % ", ".join(CLIENTS))
    action = row.get("action")
    if action is not None and (not isinstance(action, str) or not writable):
        fail(where, "an action is a text on a writable row")
    out.update(writers=writers, readerPlus=reader_plus, mode=mode, secret=secret, logged=logged, clients=clients,
               action=action)
    return out


def command(row, index):
    where = "command row %d" % index
    unknown = set(row) - COMMAND_KEYS
    if unknown:
        fail(where, "unknown field(s) %s" % ", ".join(sorted(unknown)))
    number = row.get("number")
    if not isinstance(number, int) or number < 0:
        fail(where, "command without a valid number")
    where = "command %d" % number
    for field in ("route", "channel", "mode"):
        if field not in row:
            fail(where, "command row without %s" % field)
    if row["route"] is not None and not (isinstance(row["route"], str) and row["route"]):
        fail(where, "route must be a key or null (listed without an effect)")
    mode = row["mode"]
    if mode not in MODES:
        fail(where, "mode %r is not one of %s" % (mode, ", ".join(MODES)))
    reader_plus = row.get("readerPlus", False)
    if reader_plus and row["route"] is None:
        fail(where, "class 4 on a command without an effect")
    return {"first": number, "last": number, "stem": row.get("name"), "less": None,
            "listName": row["listName"] if "listName" in row else True,
            "route": row["route"], "channel": addressing(where, "channel", row["channel"]), "mode": mode,
            "readerPlus": reader_plus}


def load(data, enums):
    statuses = data.get("statuses", [])
    if sorted(s["code"] for s in statuses) != STATUS_CODES:
        fail("statuses", "codes must be 0-25 and 28-31, each once")
    for s in statuses:
        check_name("status %d" % s["code"], s["name"], "ISRV_", -1)
    objects = data.get("objects", [])
    if sorted(o["number"] for o in objects) != OBJECT_NUMBERS:
        fail("objects", "numbers must be 1-7, each once")
    params = [parameter(r, enums, i) for i, r in enumerate(data["parameters"])]
    commands = [command(r, i) for i, r in enumerate(data["commands"])]
    params = check_table_numbers(params, "parameter")
    commands = check_table_numbers(commands, "command")
    check_names(params, "PARM_", "parameter")
    check_names(commands, "CMD_", "command")
    listed = sum(r["last"] - r["first"] + 1 for r in params if r["listName"] is not None)
    if listed != LISTED_PARAMETERS:
        fail("parameters", "%d rows in the name table, it holds %d" % (listed, LISTED_PARAMETERS))
    listed = sum(1 for r in commands if r["listName"] is not None)
    if listed != LISTED_COMMANDS:
        fail("commands", "%d rows in the name table, it holds %d" % (listed, LISTED_COMMANDS))
    return statuses, objects, params, commands


def c_text(value):
    if value is None:
        return "nullptr"
    return json.dumps(value)  # JSON's escapes are valid C++ for the ASCII texts of this file


def c_real(value):
    return repr(float(value)) if abs(value) != sys.float_info.max else (
        "std::numeric_limits<double>::max()" if value > 0 else "std::numeric_limits<double>::lowest()")


def c_addressing(a):
    return "{Address::%s, %d, %d}" % (a[0].capitalize(), a[1], a[2])


# The served fields of a row that is only named.
UNSERVED_TAIL = ("Kind::Int, {Address::Ignored, 0, 0}, {Address::Ignored, 0, 0}, {Address::Ignored, 0, 0}, nullptr, "
                 "nullptr, 0.0, 0.0, 0.0, 0.0, 0, false, false, 0, Mode::Any, nullptr, false, false, 0, nullptr, 0, nullptr, nullptr")


def list_name(r):
    if r["listName"] is None:
        return None
    return r["stem"] if r["listName"] is True else r["listName"]


def cpp_table(statuses, objects, params, commands):
    out = ["// Generated from ParameterDictionary.json by tools/generate_dictionary.py: edit the data file.",
           '#include "ParameterDictionary.h"', "", "#include <limits>", "", "namespace pd {", "namespace {", ""]
    for r in params:
        if r["served"] and r["enumValues"]:
            out.append("const std::int32_t kEnum%d[] = {%s};" % (r["first"], ", ".join(map(str, r["enumValues"]))))
    out += ["", "const Parameter kParameters[] = {"]
    for r in params:
        less = r["less"] if r["less"] is not None else r["first"]
        run = r["less"] is not None
        head = "{%d, %d, %s, %d, %s, %s, %s" % (r["first"], r["last"], c_text(r["stem"]), less, "true" if run else "false",
                                              c_text(list_name(r)), "true" if r["served"] else "false")
        if not r["served"]:
            out.append("    %s, %s}," % (head, UNSERVED_TAIL))
            continue
        writers = sum(1 << c for c in r["writers"])
        clients = sum(1 << CLIENTS.index(c) for c in r["clients"])
        enum = ("kEnum%d, %d" % (r["first"], len(r["enumValues"]))) if r["enumValues"] else "nullptr, 0"
        out.append("    %s, Kind::%s, %s, %s, %s, %s, %s, %s, %s, %s, %s, %d, %s, %s, 0x%02x, Mode::%s, %s, %s, %s, 0x%02x, %s, %s, %s}," % (
            head, r["kind"].capitalize(), c_addressing(r["method"]), c_addressing(r["channel"]),
            c_addressing(r["step"]), c_text(r["read"]), c_text(r["write"]), c_real(r["lower"]), c_real(r["upper"]),
            c_real(r["default"]), c_real(r["precision"]), r["units"], "true" if r["write"] else "false",
            "true" if r["readerPlus"] else "false", writers, MODES[r["mode"]], c_text(r["action"]),
            "true" if r["secret"] else "false", "true" if r["logged"] else "false", clients, enum,
            c_text(r["limitSource"]), c_text(r["unitName"])))
    out += ["};", "", "const Command kCommands[] = {"]
    for c in commands:
        out.append("    {%d, %s, %s, %s, %s, Mode::%s, %s}," % (
            c["first"], c_text(c["stem"]), c_text(list_name(c)), c_text(c["route"]), c_addressing(c["channel"]),
            MODES[c["mode"]], "true" if c["readerPlus"] else "false"))
    out += ["};", "", "const Status kStatuses[] = {"]
    for s in sorted(statuses, key=lambda s: s["code"]):
        out.append("    {%d, %s, %s}," % (s["code"], c_text(s["name"]), c_text(s["meaning"])))
    out += ["};", "", "const Object kObjects[] = {"]
    for o in sorted(objects, key=lambda o: o["number"]):
        out.append("    {%d, %s, %s}," % (o["number"], c_text(o["name"]), c_text(o["builder"])))
    out += ["};", "", "}  // namespace", "",
            "Table<Parameter> parameterRows() { return {kParameters, sizeof kParameters / sizeof kParameters[0]}; }",
            "Table<Command> commandRows() { return {kCommands, sizeof kCommands / sizeof kCommands[0]}; }",
            "Table<Status> statusRows() { return {kStatuses, sizeof kStatuses / sizeof kStatuses[0]}; }",
            "Table<Object> objectRows() { return {kObjects, sizeof kObjects / sizeof kObjects[0]}; }",
            "", "}  // namespace pd", ""]
    return "\n".join(out)


def python_table(statuses, objects, params, commands):
    parameters = {}
    for r in params:
        for n in range(r["first"], r["last"] + 1):
            entry = {"name": name_of(r["first"], r["stem"], r["less"], n),
                     "listName": None if r["listName"] is None else (
                         name_of(r["first"], r["stem"], r["less"], n) if r["listName"] is True else r["listName"]),
                     "served": r["served"]}
            if r["served"]:
                for key in ("kind", "read", "write", "lower", "upper", "default", "precision", "units", "unitName", "writers",
                            "readerPlus", "mode", "secret", "logged", "clients", "action", "enumValues"):
                    entry[key] = r[key]
                if "enum" in r:
                    entry["enum"] = r["enum"]
                for field in ("method", "channel", "step"):
                    entry[field] = list(r[field])
            parameters[n] = entry
    cmds = {c["first"]: {"name": c["stem"], "listName": list_name(c), "route": c["route"],
                         "channel": list(c["channel"]), "mode": c["mode"], "readerPlus": c["readerPlus"]}
            for c in commands}
    out = ['"""Generated from ParameterDictionary.json by tools/generate_dictionary.py: edit the data file."""',
           "PARAMETERS = %r" % parameters,
           "COMMANDS = %r" % cmds,
           "STATUSES = %r" % {s["code"]: s["name"] for s in statuses},
           "OBJECTS = %r" % {o["number"]: o["name"] for o in objects},
           "PARAMETER_NUMBERS = {v['name']: k for k, v in PARAMETERS.items()}",
           "COMMAND_NUMBERS = {v['name']: k for k, v in COMMANDS.items()}", ""]
    return "\n".join(out)


def case_table(statuses, objects, params, commands):
    out = ["number,name,kind,method,channel,step,read,write,lower,upper,readerPlus,mode,clients,action,secret,values,"
           "logged"]
    for r in params:
        if not r["served"] or not ({"pc", "web"} & set(r["clients"])):
            continue
        kind = "enum " + r["enum"] if r["kind"] == "enum" else r["kind"]
        address = ["%s %d-%d" % a if a[0] != "ignored" else "ignored" for a in (r["method"], r["channel"], r["step"])]
        for n in range(r["first"], r["last"] + 1):
            out.append(",".join(str(v) for v in (
                n, name_of(r["first"], r["stem"], r["less"], n), kind, *address, r["read"] or "", r["write"] or "",
                repr(r["lower"]), repr(r["upper"]), int(r["readerPlus"]), r["mode"], " ".join(r["clients"]),
                int(r["action"] is not None), int(r["secret"]), " ".join(map(str, r["enumValues"])),
                int(r["logged"]))))
    # Served commands (kind "command": the channel field is the command's, read and write its route) and
    # the objects (kind "object", the name their builder returns).
    for c in commands:
        if c["route"] is None:
            continue
        a = c["channel"]
        channel = "%s %d-%d" % a if a[0] != "ignored" else "ignored"
        out.append(",".join(str(v) for v in (
            c["first"], c["stem"], "command", "ignored", channel, "ignored", c["route"], c["route"], 0, 0,
            int(c["readerPlus"]), c["mode"], "", 1, 0, "", 0)))
    for o in objects:
        out.append(",".join(str(v) for v in (
            o["number"], o["name"], "object", "ignored", "ignored", "ignored", o["name"], "", 0, 0, 0, "any", "", 0, 0,
            "", 0)))
    return "\n".join(out) + "\n"


def main(argv):
    if len(argv) not in (5, 6):
        sys.exit("usage: generate_dictionary.py DATA_FILE SYSTEM_ENUMS TABLE_CPP PYTHON_OUT [CASES_CSV]")
    try:
        with open(argv[1]) as f:
            data = json.load(f)
        with open(argv[2]) as f:
            enums = json.load(f)
        tables = load(data, enums)
    except (OSError, ValueError) as e:
        sys.exit("%s: %s" % (argv[1], e))
    except Fault as e:
        sys.exit("%s: %s" % (argv[1], e))
    except (KeyError, TypeError) as e:
        sys.exit("%s: malformed data file (%s %s)" % (argv[1], type(e).__name__, e))
    outputs = [(argv[3], cpp_table(*tables)), (argv[4], python_table(*tables))]
    if len(argv) == 6:
        outputs.append((argv[5], case_table(*tables)))
    for path, text in outputs:
        with open(path + ".tmp", "w") as f:
            f.write(text)
        os.replace(path + ".tmp", path)


if __name__ == "__main__":
    main(sys.argv)
