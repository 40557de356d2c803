#!/usr/bin/env python3
"""Makes the readable sources of the demonstration database in this folder from the public
reference data (the project's shared data folder, given as the only argument).

Deterministic: the same data give the same files. What it changes is listed in README.md:
typographic quotes become ASCII apostrophes, US ZIP+4 postcodes keep their five-digit ZIP,
e-mail and web addresses with a national domain take its ASCII form (IDNA: the record keeps
these addresses without a language, and mail servers need them in ASCII), and the towns and countries are cut down to those the companies use; countries get the
currency of their companies' money fields.
"""
import csv
import sys
from pathlib import Path

QUOTES = str.maketrans({"\u2018": "'", "\u2019": "'"})
# Currency of the capital and turnover of a country's companies (written for this project).
CURRENCIES = {"AT": "EUR", "DE": "EUR", "GB": "GBP", "IE": "EUR", "RU": "RUB", "US": "USD"}


def ascii_address(address):
    """An e-mail or web address with its domain in ASCII ("xn--" labels for national ones)."""
    if address.isascii():
        return address
    user, at, domain = address.rpartition("@")
    return user + at + domain.encode("idna").decode("ascii")


def read(path):
    with open(path, encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f, delimiter="\t", quoting=csv.QUOTE_NONE))
    return rows[0], rows[1:]


def write(path, header, rows):
    with open(path, "w", encoding="utf-8", newline="") as f:
        for row in [header] + rows:
            f.write("\t".join(row) + "\n")


def main():
    data = Path(sys.argv[1])
    here = Path(__file__).resolve().parent
    used_towns, used_countries = set(), set()
    for lang in ("ru", "en", "de"):
        header, rows = read(data / f"companies-{lang}.tsv")
        postcode = header.index("postcode")
        addresses = (header.index("email"), header.index("www"))
        out = []
        for row in rows:
            row = [field.translate(QUOTES) for field in row]
            for column in addresses:
                row[column] = ascii_address(row[column])
            if len(row[postcode]) > 9 and row[postcode][5:6] == "-":
                row[postcode] = row[postcode][:5]
            used_towns.add((row[header.index("country")], row[header.index("admin1")],
                            row[header.index("town")]))
            used_countries.add(row[header.index("country")])
            out.append(row)
        write(here / f"companies-{lang}.tsv", header, out)

    header, rows = read(data / "towns.tsv")
    towns = [[f.translate(QUOTES) for f in r] for r in rows]
    towns = [r for r in towns if (r[2], r[3], r[1]) in used_towns]
    write(here / "towns.tsv", header, towns)

    header, rows = read(data / "industries.tsv")
    write(here / "industries.tsv", header, [[f.translate(QUOTES) for f in r] for r in rows])

    header, rows = read(data / "regions.tsv")
    names = {}
    for r in rows:
        if r[0] in used_countries:
            names.setdefault(r[0], r[1])
    write(here / "countries.tsv", ["country", "country_name", "currency"],
          [[code, name, CURRENCIES[code]] for code, name in sorted(names.items())])


if __name__ == "__main__":
    main()
