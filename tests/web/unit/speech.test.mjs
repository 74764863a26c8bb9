// What the live region tells of a run of announcements: node --test, no browser.
import assert from "node:assert/strict";
import { test } from "node:test";

import { coalesced } from "../../../src/frontends/web/page/speech.js";

test("a run is told as its last screen, with the bell's reason after it where the run ends on the bell", () => {
  const reason = "No state that way.";
  // [the announcements of a run, each [words, reason], what waits to be told after them]
  const cases = [
    [[["New Mexico.", ""]], "New Mexico."],
    [
      [
        ["New Mexico.", ""],
        [reason, reason],
      ],
      "New Mexico. No state that way.",
    ],
    [
      [
        ["New Mexico.", ""],
        [reason, reason],
        [reason, reason],
      ],
      "New Mexico. No state that way.",
    ],
    [
      [
        [reason, reason],
        ["New Mexico.", ""],
      ],
      "New Mexico.",
    ],
    [[[reason, reason]], reason],
    [
      [
        ["Arizona.", ""],
        ["New Mexico.", ""],
        ["Not a key here.", "Not a key here."],
      ],
      "New Mexico. Not a key here.",
    ],
    // One announcement that holds both its reason and a new screen is told as the program said it.
    [[[`${reason} Oregon.`, reason]], `${reason} Oregon.`],
    [
      [
        ["Texas.", ""],
        [`${reason} Oregon.`, reason],
      ],
      `${reason} Oregon.`,
    ],
  ];
  for (const [run, told] of cases) {
    let waiting = null;
    for (const [words, why] of run) {
      waiting = coalesced(waiting, words, why);
    }
    assert.equal(waiting.words, told, run.map(([words]) => words).join(" | "));
  }
});
