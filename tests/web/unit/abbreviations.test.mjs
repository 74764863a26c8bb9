// How the text view finds the screen's abbreviations in a text: node --test, no browser.
import assert from "node:assert/strict";
import { test } from "node:test";

import { abbreviatedPieces } from "../../../src/frontends/web/page/abbreviations.js";

const sqmi = { letters: "sq.mi.", words: "square miles" };
const pgdn = { letters: "PgDn", words: "Page Down" };
const pages = { letters: "PgDn/PgUp", words: "Page Down, Page Up" };
const ft = { letters: "ft", words: "feet" };
const democrat = { letters: "(D)", words: "(Democrat)" };
const offered = [sqmi, pgdn, pages, ft, democrat];

test("an abbreviation is found where it stands whole, the longest at each place", () => {
  // [text, its pieces]
  const cases = [
    ["268,601 sq.mi.", ["268,601 ", sqmi]],
    ["PgDn/PgUp: page", [pages, ": page"]],
    ["PgDn: page 2", [pgdn, ": page 2"]],
    ["20,320 ft", ["20,320 ", ft]],
    ["2,380 ft (south slope)", ["2,380 ", ft, " (south slope)"]],
    ["Harry Reid (D)", ["Harry Reid ", democrat]],
    ["(D)(D)", [democrat, democrat]],
    // Inside a word, or against a letter beyond ASCII, it is no abbreviation.
    ["Aircraft", ["Aircraft"]],
    ["fter", ["fter"]],
    ["Soft drinks", ["Soft drinks"]],
    ["éft", ["éft"]],
    ["", []],
  ];
  for (const [text, pieces] of cases) {
    assert.deepEqual(abbreviatedPieces(text, offered), pieces, text);
  }
});

test("nothing is marked where the program offered no abbreviation", () => {
  assert.deepEqual(abbreviatedPieces("268,601 sq.mi.", []), ["268,601 sq.mi."]);
});
