// What the live region tells of a run of announcements: node --test, no browser.
import assert from "node:assert/strict";
import { test } from "node:test";

import { afterQuiet, coalesced, quietMs } from "../../../src/frontends/web/page/speech.js";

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

test("what follows a run of keys runs once, a quiet after its last key, from one timer at a time", (t) => {
  t.mock.timers.enable({ apis: ["setTimeout"] });
  const armed = t.mock.method(globalThis, "setTimeout");
  // [the times of the restarts (a cancel where the time is negative), the times it runs]
  const cases = [
    [[0], [quietMs]],
    [[0, quietMs - 1], [2 * quietMs - 1]],
    [
      [0, quietMs + 100],
      [quietMs, 2 * quietMs + 100],
    ],
    // A run of a key every 20 ms for two seconds.
    [Array.from({ length: 101 }, (_, i) => 20 * i), [2000 + quietMs]],
    [[0, -50], []],
    [[0, -50, 60], [60 + quietMs]],
  ];
  for (const [restarts, expected] of cases) {
    let clock = 0;
    const ran = [];
    const quiet = afterQuiet(
      () => ran.push(clock),
      () => clock,
    );
    armed.mock.resetCalls();
    const end = Math.max(...restarts.map(Math.abs)) + 3 * quietMs;
    while (clock <= end) {
      for (const at of restarts) {
        if (at === clock) {
          quiet.restart();
        } else if (at === -clock) {
          quiet.cancel();
        }
      }
      clock++;
      t.mock.timers.tick(1);
    }
    assert.deepEqual(ran, expected, restarts.join(" "));
    // A timer at most for each quiet's length of the run, and one to wait out the rest.
    const runMs = Math.max(...restarts.map(Math.abs)) + quietMs;
    assert.ok(
      armed.mock.callCount() <= runMs / quietMs + 2,
      `${armed.mock.callCount()} timers for ${restarts.length} restarts`,
    );
  }
});
