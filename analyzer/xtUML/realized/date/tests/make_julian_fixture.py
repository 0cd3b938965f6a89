#!/usr/bin/env python3
"""Writes julian_days.csv: month,day,year,julian day number, from Python's datetime (proleptic
Gregorian, so only dates from 15 October 1582 on). Rerun to regenerate; the output is deterministic."""
import datetime
import random

random.seed(20001)
first = datetime.date(1582, 10, 15).toordinal()
last = datetime.date(2136, 12, 31).toordinal()
days = {first, first + 1, datetime.date(1600, 2, 29).toordinal(), datetime.date(1700, 3, 1).toordinal(),
        datetime.date(1900, 2, 28).toordinal(), datetime.date(1900, 3, 1).toordinal(),
        datetime.date(2000, 1, 1).toordinal(), datetime.date(2000, 2, 29).toordinal(),
        datetime.date(2100, 3, 1).toordinal(), last}
while len(days) < 400:
    days.add(random.randint(first, last))
with open("julian_days.csv", "w") as out:
    out.write("# month,day,year,julian day number (date.toordinal() + 1721425)\n")
    for ordinal in sorted(days):
        d = datetime.date.fromordinal(ordinal)
        out.write(f"{d.month},{d.day},{d.year},{ordinal + 1721425}\n")
