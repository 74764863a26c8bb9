// What a screen reader is told as the screen changes: one polite live region, coalesced so that a run of
// keys is told only the screen it ends on, and never added to, so that a screen reader that queues polite
// messages has no backlog to read. A key that only rings the bell (no state that way) while the screen
// before it still waits to be told is told after it, so that neither the place nor the reason is lost.

import { made } from "./dom.js";

// The quiet that ends a run of keys, after which the screen it ended on is told.
export const quietMs = 200;

// Runs run once the restarts have paused for quietMs. One timer serves a whole run of keys: a restart only
// notes its time, and the timer, where it comes early, waits out the rest. (A timer set and cleared at
// every key is an object of the browser's that its collector frees only much later: a run of keys left
// several megabytes of them behind.) now: the clock, in milliseconds.
export function afterQuiet(run, now = () => performance.now()) {
  let timer = null;
  let lastAt = 0;
  function due() {
    const left = lastAt + quietMs - now();
    if (left > 0) {
      timer = setTimeout(due, left);
      return;
    }
    timer = null;
    run();
  }
  return {
    restart() {
      lastAt = now();
      if (timer === null) {
        timer = setTimeout(due, quietMs);
      }
    },
    // What waited is not run (the caller runs it at once where it must).
    cancel() {
      clearTimeout(timer);
      timer = null;
    },
  };
}

// What waits to be told, from what waited and the newest words: the newest screen's words, or, where the
// newest words are only the bell's reason, the screen's words that waited followed by the reason (the
// latest reason, never a pile of them). words as the program said them; reason the part of them that is
// the bell's meaning ("" for none).
export function coalesced(waiting, words, reason) {
  const onlyReason = reason !== "" && words === reason;
  if (onlyReason && waiting !== null && waiting.screen !== "") {
    return { screen: waiting.screen, words: `${waiting.screen} ${reason}` };
  }
  return { screen: onlyReason ? "" : words, words };
}

export function createSpeech(region, statistics) {
  let pending = null;

  // Replaces what the region says, as a new paragraph (so that the same words twice are read twice).
  function tell() {
    if (pending === null) {
      return;
    }
    region.replaceChildren(made("p", pending.words));
    pending = null;
    statistics.liveChanges++;
  }
  const quiet = afterQuiet(tell);

  return {
    // words: empty when nothing changed; the words waiting are then told as they would have been.
    announce(words, reason = "") {
      if (words) {
        pending = coalesced(pending, words, reason);
      }
      if (pending === null) {
        return;
      }
      quiet.restart();
    },
    // The closing screen is told at once, before the page's status region tells the end of the run.
    flush() {
      quiet.cancel();
      tell();
    },
  };
}
